#include <gmock/gmock.h>

#include "support/program/program_rig.h"
#include "support/sound_file.h"
#include "support/temp_dir.h"

namespace mivo::test {
namespace {

class Installed : public ProgramRig, public testing::Test {};

TEST_F(Installed, TheProgramRecordsWithItsOwnModules) {
    const TempDir root;
    const auto prefix = root / "some place";
    RunCommand({MIVO_CMAKE, "--install", MIVO_BUILD_DIR, "--prefix", prefix});
    EXPECT_EQ(RunCommand({"desktop-file-validate", prefix / "share/applications/mivo-recorder.desktop"}), "");
    EXPECT_TRUE(exists(prefix / "share/icons/hicolor/scalable/apps/mivo-recorder.svg"));

    Start({}, prefix / "bin/mivo-recorder");
    const std::string mapped = ReadFile("/proc/" + std::to_string(Program().Id()) + "/maps");
    EXPECT_THAT(mapped, testing::HasSubstr(prefix / "lib/mivo-recorder/libcatchhelper.so"));
    StartRecording();
    WaitForClock(1);
    Terminate();
    EXPECT_GT(Probe(Recordings().at(0)).seconds, 0.9);
}

} // namespace
} // namespace mivo::test
