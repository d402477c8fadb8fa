/*
 * Installs or packages the build into temporary folders and checks what a user would get: desktop
 * file, icon, manual, modules, stripped binaries and crash reports. The package tests share one
 * CPack run through a static folder, and each unpacks into a root of its own. Where the program
 * has to run, ProgramRig starts it from the unpacked or installed place instead of the build
 * folder.
 */
#include <gmock/gmock.h>

#include <csignal>
#include <regex>

#include "support/program/program_rig.h"
#include "support/sound_file.h"
#include "support/temp_dir.h"

namespace mivo::test {
namespace {

using Path = std::filesystem::path;
using testing::HasSubstr;

class Installed : public ProgramRig, public testing::Test {};

TEST_F(Installed, TheProgramRecordsWithItsOwnModules) {
    const TempDir root;
    // The blank in the name shows that the installed program copes with one in its path.
    const auto prefix = root / "some place";
    RunCommand({MIVO_CMAKE, "--install", MIVO_BUILD_DIR, "--prefix", prefix});
    EXPECT_EQ(RunCommand({"desktop-file-validate", prefix / "share/applications/mivo-recorder.desktop"}), "");
    EXPECT_TRUE(exists(prefix / "share/icons/hicolor/scalable/apps/mivo-recorder.svg"));

    Start({}, prefix / "bin/mivo-recorder");
    // The maps file lists each file mapped into the process. The full path shows that the library
    // came from the installation and not from the build folder.
    const std::string mapped = ReadFile("/proc/" + std::to_string(Program().Id()) + "/maps");
    EXPECT_THAT(mapped, HasSubstr(prefix / MIVO_INSTALL_DIR / "libcatchhelper.so"));
    StartRecording();
    WaitForClock(1);
    Terminate();
    // The program was terminated while recording, so the file must still be readable. 0.9 leaves
    // room for a clock that shows 1 slightly before a full second of sound is stored.
    EXPECT_GT(Probe(Recordings().at(0)).seconds, 0.9);
}

TEST(InstalledManual, RendersWithoutWarnings) {
    const TempDir root;
    RunCommand({MIVO_CMAKE, "--install", MIVO_BUILD_DIR, "--prefix", root.Path()});
    // Width and locale are fixed because the text search below depends on the line breaks and on
    // the Chinese characters. Warnings go to the error output, hence the check that it is empty.
    Process man({"man", "--warnings", "-l", root / "share/man/man1/mivo-recorder.1.gz"},
                {.environment = {"MANWIDTH=80", "LC_ALL=C.UTF-8"}});
    EXPECT_EQ(man.Wait(), 0);
    EXPECT_EQ(man.Errors(), "");
    for (const char* text : {"MIVO_DEBUG", "MivoSoundRecorderLumoFw", "Ctrl+F2", "Mivo电脑录音软件(Fenwa版)"}) {
        EXPECT_THAT(man.Output(), HasSubstr(text));
    }
}

/// The package and its debug symbols, made once for the suite as `make deb` makes them. A test unpacks them into a
/// folder of its own.
class Package : public testing::Test {
protected:
    static void SetUpTestSuite() {
        packages_ = new TempDir;
        RunCommand({MIVO_CPACK, "-B", packages_->Path(), "--config", MIVO_BUILD_DIR "/CPackConfig.cmake"});
    }
    // Leaves null behind, so the next suite that uses this fixture can set the pointer again.
    static void TearDownTestSuite() { delete std::exchange(packages_, nullptr); }

    /// The one file of the packages' folder whose name ends so.
    static Path Built(const std::string& ending) {
        // A wrong number of matches fails the test but does not stop it; with none, the caller
        // gets an empty path. ".deb" does not match a ".ddeb" file, as the dot is part of the
        // ending.
        std::vector<Path> found;
        for (const auto& entry : std::filesystem::directory_iterator(packages_->Path())) {
            if (entry.path().string().ends_with(ending)) {
                found.push_back(entry.path());
            }
        }
        EXPECT_EQ(found.size(), 1U) << ending;
        return found.empty() ? Path() : found.front();
    }

    // Each call unpacks into the same root, so the debug package lands beside the program.
    Path Unpack(const Path& package) const {
        RunCommand({"dpkg-deb", "-x", package, root_.Path()});
        return root_.Path();
    }

    // The match points into `notes`, which must outlive it until the id is copied out. Without an
    // id the result is empty.
    static std::string BuildId(const Path& binary) {
        std::smatch id;
        const std::string notes = RunCommand({"readelf", "-n", binary});
        return std::regex_search(notes, id, std::regex("Build ID: ([0-9a-f]+)")) ? id[1].str() : "";
    }

    static inline TempDir* packages_ = nullptr;
    const TempDir root_;
};

// GoogleTest sets up each suite separately, so the packages are made again for this one.
class PackagedProgram : public Package, public ProgramRig {};

TEST_F(Package, HasNoErrorThatLintianKnows) {
    Process lintian({"lintian", "--fail-on", "error", "--tag-display-limit", "0", Built(".deb"), Built(".ddeb")});
    EXPECT_EQ(lintian.Wait(std::chrono::minutes(2)), 0) << lintian.Output();
    // Looks for error tags at the start of a line, in addition to the exit status.
    EXPECT_THAT(lintian.Output(), testing::Not(testing::ContainsRegex("(^|\n)E: ")));
}

TEST_F(Package, ShipsStrippedBinariesWhoseSymbolsTheDebugPackageHoldsByBuildId) {
    const Path root = Unpack(Built(".deb"));
    Unpack(Built(".ddeb"));
    int binaries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root / "usr" / MIVO_INSTALL_DIR)) {
        SCOPED_TRACE(entry.path());
        ++binaries;
        // The comma matters: an unstripped file is described as ", not stripped", which contains
        // "stripped" too.
        EXPECT_THAT(RunCommand({"file", "-b", entry.path()}), HasSubstr(", stripped"));
        const std::string id = BuildId(entry.path());
        // Has to stop the test here, since the cuts below need more than two characters. An id
        // abcdef leads to ab/cdef.debug.
        ASSERT_GT(id.size(), 2U);
        const Path symbols = root / "usr/lib/debug/.build-id" / id.substr(0, 2) / (id.substr(2) + ".debug");
        EXPECT_THAT(RunCommand({"readelf", "-S", "-W", symbols}),
                    testing::AllOf(HasSubstr(".debug_line"), HasSubstr(".symtab")));
    }
    // Without the count, a folder that lacks a module would pass the loop.
    EXPECT_EQ(binaries, 4);
}

/// The report of a crash of the packaged program, with its debug symbols where the system keeps such files, or
/// without them. Those are put in place in a mount namespace of the program's own, which leaves the system untouched.
std::string CrashReport(ProgramRig& rig, const Path& root, bool withSymbols) {
    const Path program = root / "usr/bin/mivo-recorder";
    const Path symbols = root / "usr/lib/debug/.build-id";
    const Path start = root / "start";
    // The inner shell gets the symbols as $0 and the program as $1. Each step replaces the one
    // before by exec, so the process id stays the same and the signal below hits the program
    // itself. The folder /usr/lib/debug/.build-id must exist to be mounted over, and the user must
    // be allowed to unshare and mount.
    WriteFile(start,
              "#!/bin/sh\nexec unshare --mount sh -c 'mount --bind \"$0\" /usr/lib/debug/.build-id && exec \"$1\"' \"" +
                  symbols.string() + "\" \"" + program.string() + "\"\n");
    std::filesystem::permissions(start, std::filesystem::perms::owner_all);
    rig.Start({}, withSymbols ? start : program);
    rig.Program().Signal(SIGSEGV);
    // An end by a signal is reported as 128 plus its number, 139 for SIGSEGV.
    EXPECT_EQ(rig.Program().Wait(), 128 + SIGSEGV);
    return ReadFile(ProgramRig::DataFolder() / "crash.log");
}

TEST_F(PackagedProgram, ACrashReportNamesItsLinesOnlyWithTheDebugPackage) {
    const Path root = Unpack(Built(".deb"));
    Unpack(Built(".ddeb"));
    const std::string without = CrashReport(*this, root, false);
    // A frame of the program shows its module; one of a library, its function.
    EXPECT_THAT(without, testing::ContainsRegex("\n \\(0\\) : mivo-recorder at \\?\\(\\)\n"));
    EXPECT_THAT(without, HasSubstr(" : libQt6Core.so.6"));
    EXPECT_THAT(without, testing::Not(testing::ContainsRegex("\\) : mivo-recorder at mivo::")));

    // The first report must be gone, or it could be taken for the second.
    std::filesystem::remove(DataFolder() / "crash.log");
    const std::string with = CrashReport(*this, root, true);
    EXPECT_THAT(with, testing::ContainsRegex("\n[^\n]*/main\\.cpp\\([1-9][0-9]*\\) : mivo-recorder at mivo::"));
}

} // namespace
} // namespace mivo::test
