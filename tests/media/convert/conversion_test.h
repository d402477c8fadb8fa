#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "media/convert/converter.h"
#include "support/media_file.h"
#include "support/sound_file.h"
#include "support/temp_dir.h"

namespace mivo::test {

class ConversionTest : public testing::Test {
protected:
    using Path = std::filesystem::path;

    Path Make(std::string_view name, std::string_view ffmpegOptions, const Arguments& more = {}) const {
        return MakeMedia(dir / name, ffmpegOptions, more);
    }

    Path Make(std::string_view name, const Sound& sound, const Arguments& more = {}) const {
        Encode(sound, dir / name, more);
        return dir / name;
    }

    /// Converts with `options` into the temporary folder, and returns the result.
    int TryConvert(const Path& source, std::string_view name) const {
        return MCConverter().Convert(source, dir / name, &options, (dir / "log").c_str());
    }

    /// The same, where it should succeed. Returns the new file.
    Path Convert(const Path& source, std::string_view name) const {
        EXPECT_EQ(TryConvert(source, name), 0) << name << ": " << Log();
        return dir / name;
    }

    std::string Log() const { return ReadFile(dir / "log"); }

    const TempDir dir;
    MCConvertOption options;
};

} // namespace mivo::test
