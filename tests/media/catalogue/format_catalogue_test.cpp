/*
 * Pins down the format catalogue: which ids exist, which formats each category lists and in which
 * order, and how lookups by extension, id or preset name behave when nothing fits. The last test
 * covers the text helpers that handle names and paths. The counts are exact, so adding a format
 * means changing them here as well.
 */
#include "media/catalogue/format_catalogue.h"

#include <gmock/gmock.h>

#include <set>

#include "media/catalogue/media_strings.h"

namespace mivo {
namespace {

using testing::ElementsAre;

std::wstring Extensions(const std::vector<CFormatInfo>& formats) {
    std::wstring text;
    for (const CFormatInfo& format : formats) {
        text += format.extension + L" ";
    }
    return text;
}

TEST(FormatCatalogue, HasEveryIdOnceButThatOfM4v) {
    // A multiset, so that an id entered twice is counted twice.
    std::multiset<FormatId> ids;
    for (const CFormatInfo& format : GetFormatCatalogue()) {
        ids.insert(format.id);
    }
    // 70 ids from 0 to 69, 42 different ones above 1000, and the second entry of 1036.
    EXPECT_EQ(ids.size(), 113U);
    for (FormatId id = 0; id <= kFormatUnknown; ++id) {
        const bool used = id < 70 || (id > 1000 && id < kFormatUnknown && id != 1011);
        // kFormatUnknown itself is part of the loop and must not occur in the catalogue.
        EXPECT_EQ(ids.count(id), id == 1036 ? 2U : used) << id;
    }
}

TEST(FormatCatalogue, ListsFormatsByCategory) {
    using enum FormatCategory;
    EXPECT_EQ(Extensions(GetOutputFormatList(Audio, false)), L"mp3 wav au ogg flac mp2 m4a m4r aac ac3 amr wma aiff ");
    EXPECT_EQ(Extensions(GetOutputFormatList(Video, true)), L"同源文件 mp4 avi wmv flv mkv mov ");
    // The 13 audio and 6 video formats; the flag that is false here would add the entry at the
    // front of the video list.
    EXPECT_EQ(GetOutputFormatList(All, false).size(), 19U);
    EXPECT_TRUE(GetOutputFormatList(FormatCategory{3}, true).empty());
    EXPECT_EQ(GetInputFormatList(Audio).size(), 69U);
    EXPECT_EQ(GetExtensionSet(All, true, false).size(), 110U);
    EXPECT_EQ(GetExtensionSet(Audio, false, false).size(), 1U);
    EXPECT_TRUE(GetExtensionSet(All, false, false).empty());
}

TEST(FormatCatalogue, FindsEntriesAndPresets) {
    EXPECT_EQ(FindFormatByExtension(L"XMFLAC").displayName, L"FLAC");
    EXPECT_EQ(FindFormatById(1005).displayName, L"M4B");
    // An id that is not in the catalogue gives an entry with kFormatUnknown.
    EXPECT_EQ(FindFormatById(1011).id, kFormatUnknown);
    EXPECT_EQ(GetFormatIdByExtension(L"/music/a.b.Mp3"), kFormatMp3);
    // No dot, nothing after the dot, and a dot that belongs to a folder.
    for (const wchar_t* name : {L"mp3", L"take.", L"/music.mp3/take"}) {
        EXPECT_EQ(GetFormatIdByExtension(name), kFormatUnknown);
    }
    EXPECT_STREQ(GetEncoderNameByFormatId(kFormatAu), "pcm_s16be");
    EXPECT_EQ(GetEncoderNameByFormatId(11), nullptr);
    EXPECT_EQ(FindAudioPresetByName(L"libopus")->name, L"opus");
    // A name without a preset of its own falls back to the automatic one.
    EXPECT_EQ(FindAudioPresetByName(L"aiff")->name, L"自动");

    const CAudioPreset& mp3 = *FindAudioPresetByName(L"mp3");
    EXPECT_EQ(mp3.qualities[mp3.defaultQuality].label, L"256kbps");
    EXPECT_EQ(FindAudioPresetByName(L"amr")->qualities[2].label, L"5.90kbps");
}

TEST(MediaStrings, SplitsAndConverts) {
    // Four separators make five parts, so those at the ends and side by side yield empty ones.
    // Empty text is one empty part, but an empty separator gives no parts.
    EXPECT_THAT(SplitText(L",a,,b,", L","), ElementsAre(L"", L"a", L"", L"b", L""));
    EXPECT_THAT(SplitText(L"", L","), ElementsAre(L""));
    EXPECT_TRUE(SplitText(L"a", L"").empty());
    EXPECT_EQ(GetFileExtensionNarrow("/a/back\\slash.tar.GZ"), "GZ");
    // The text ends at the first zero byte, although the string has 5.
    EXPECT_EQ(MediaUtf8ToWide(std::string("歌\0b", 5)), L"歌");
    // The two bytes are this character in GBK.
    EXPECT_EQ(MediaOemToWide("\xB8\xE8"), L"歌");
    EXPECT_EQ(MediaFileSize(L"/"), 0);
}

} // namespace
} // namespace mivo
