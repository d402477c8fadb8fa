/*
 * Runs the tag writer on a short WMA file made by ffmpeg and compares the bytes before and after.
 * A success may change only the header, which keeps its size so that the sound stays at its
 * offset. A failure has to leave the file byte for byte as it was. In both cases no second file
 * may remain in the folder, which is why the tests count its entries.
 */
#include "media/catalogue/asf_tags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "support/full_disk.h"
#include "support/media_file.h"
#include "support/process.h"
#include "support/tag_reader.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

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

    // An ASF file starts with a 16-byte object id, followed by the object's size as a 64-bit
    // little-endian number in bytes 16 to 23. Reading from the highest byte down lets each step
    // shift the earlier ones up: 0x34, 0x12 and six zeros give 0x1234. The text must hold at least
    // 24 bytes.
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

TEST_F(AsfTags, TheNewHeaderTakesTheOldOnesPlaceAndTheSoundStaysAsItWas) {
    const std::string duration = ProbeEntries(file, "format=duration");
    {
        // No room is needed beside the file's own.
        const FullDisk disk(whole.size() / 2);
        ASSERT_TRUE(WriteAsfTagsOnce(file));
    }
    const std::string tidied = ReadFile(file);
    EXPECT_EQ(tidied.size(), whole.size());
    EXPECT_EQ(HeaderSize(tidied), HeaderSize(whole));
    // Compared inside EXPECT_TRUE, so that a failure doesn't print the binary content.
    EXPECT_TRUE(tidied.substr(HeaderSize(tidied)) == whole.substr(HeaderSize(whole)));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
    const NativeTags tags = ReadWithMutagen(file);
    // Exactly one name may hold each text, so a title stored twice would fail here.
    EXPECT_THAT(NamesHolding(tags, "标题"), testing::ElementsAre("Title"));
    EXPECT_THAT(NamesHolding(tags, "张三"), testing::ElementsAre("Author"));
    EXPECT_EQ(ProbeEntries(file, "format=duration"), duration);
}

TEST_F(AsfTags, WhatCannotBeTidiedIsLeftAsItWas) {
    // The reverse of HeaderSize: the lowest byte goes to index 16, and the shift in the loop
    // brings up the next one.
    const auto withHeaderSize = [&](std::size_t size) {
        std::string content = whole;
        for (int index = 16; index < 24; ++index, size >>= 8) {
            content[index] = static_cast<char>(size & 0xFF);
        }
        return content;
    };
    // Without the repeated title, whose text is short, the header is smaller by less than a padding object takes.
    const fs::path shortTitle = folder / "short.wma";
    RunCommand({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=d=1", "-metadata", "title=x", shortTitle});
    const struct {
        const char* name;
        std::string content;
        // Without a value no limit is set on writing.
        std::optional<rlim_t> room;
        bool writable = true;
    } cases[] = {
        {"a write that falls short", whole, 100},
        {"a write-protected file", whole, std::nullopt, false},
        {"a header with too little room for padding", ReadFile(shortTitle), std::nullopt},
        {"no ASF file", "RIFF" + whole.substr(4), std::nullopt},
        {"a header that is cut", whole.substr(0, 200), std::nullopt},
        {"a header larger than the file", withHeaderSize(whole.size() + 1), std::nullopt},
        {"a header that takes in sound", withHeaderSize(HeaderSize(whole) + 50), std::nullopt},
    };
    // Its content is already in the table, and the loop below expects a single file in the folder.
    fs::remove(shortTitle);
    for (const auto& [name, content, room, writable] : cases) {
        SCOPED_TRACE(name);
        WriteFile(file, content);
        fs::permissions(file, writable ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::owner_read,
                        fs::perm_options::replace);
        {
            // The inner scope lifts the limit before the file is read back and the folder counted.
            std::optional<FullDisk> disk;
            if (room) {
                disk.emplace(*room);
            }
            // Root may write to a read-only file, so the write-protected case can fail only
            // without those rights.
            RunUnprivileged([&] { EXPECT_FALSE(WriteAsfTagsOnce(file)); });
        }
        // For the write that falls short this means that no half-written header may remain.
        EXPECT_TRUE(ReadFile(file) == content);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
    }
}

} // namespace
} // namespace mivo::test
