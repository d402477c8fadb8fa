#include "media/catalogue/asf_tags.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "support/full_disk.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

class AsfTags : public testing::Test {
protected:
    AsfTags() {
        RunCommand({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=d=2", "-metadata", "title=标题", "-metadata",
                    "AUTHOR=张三", file});
        whole = ReadFile(file);
    }

    std::size_t HeaderSize(const std::string& bytes) const {
        std::size_t size = 0;
        for (int index = 23; index >= 16; --index) {
            size = size << 8 | static_cast<unsigned char>(bytes[index]);
        }
        return size;
    }

    TempDir folder;
    const fs::path file = folder / "take.wma";
    std::string whole;
};

TEST_F(AsfTags, TheSoundAfterTheHeaderStaysAsItWas) {
    ASSERT_TRUE(WriteAsfTagsOnce(file));
    const std::string tidied = ReadFile(file);
    EXPECT_TRUE(tidied.substr(HeaderSize(tidied)) == whole.substr(HeaderSize(whole)));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST_F(AsfTags, WhatCannotBeTidiedIsLeftAsItWas) {
    const auto withHeaderSize = [&](std::size_t size) {
        std::string content = whole;
        for (int index = 16; index < 24; ++index, size >>= 8) {
            content[index] = static_cast<char>(size & 0xFF);
        }
        return content;
    };
    const struct {
        const char* name;
        std::string content;
        std::optional<rlim_t> room;
    } cases[] = {
        {"a full disk", whole, whole.size() / 2},
        {"no ASF file", "RIFF" + whole.substr(4), std::nullopt},
        {"a header that is cut", whole.substr(0, 200), std::nullopt},
        {"a header larger than the file", withHeaderSize(whole.size() + 1), std::nullopt},
        {"a header that takes in sound", withHeaderSize(HeaderSize(whole) + 50), std::nullopt},
    };
    for (const auto& [name, content, room] : cases) {
        SCOPED_TRACE(name);
        WriteFile(file, content);
        {
            std::optional<FullDisk> disk;
            if (room) {
                disk.emplace(*room);
            }
            EXPECT_FALSE(WriteAsfTagsOnce(file));
        }
        EXPECT_TRUE(ReadFile(file) == content);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
    }
}

} // namespace
} // namespace mivo::test
