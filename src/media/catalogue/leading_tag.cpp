#include "media/catalogue/leading_tag.h"

#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

extern "C" {
#include <libavformat/version.h>
#include <libavutil/avstring.h>
}

namespace mivo {
namespace {

/// The frames that FFmpeg's MP3 muxer writes for its tag names; it writes any other name as a TXXX frame.
struct TextFrame {
    const char* name;
    const char* id;
};

constexpr TextFrame kTextFrames[] = {
    {"title", "TIT2"},    {"artist", "TPE1"},    {"album", "TALB"},     {"genre", "TCON"},     {"album_artist", "TPE2"},
    {"composer", "TCOM"}, {"disc", "TPOS"},      {"track", "TRCK"},     {"copyright", "TCOP"}, {"encoded_by", "TENC"},
    {"language", "TLAN"}, {"publisher", "TPUB"}, {"performer", "TPE3"}, {"encoder", "TSSE"},
};
constexpr char kDate[] = "date";
constexpr char kYearFrame[] = "TYER";

bool IsYear(std::string_view text) {
    return text.size() == 4 && std::ranges::all_of(text, [](unsigned char c) { return std::isdigit(c) != 0; });
}

TagLib::String Utf8(std::string_view text) {
    return {std::string(text), TagLib::String::UTF8};
}

/// TagLib stores text in Latin-1 where it can, and in UTF-16 where it can't, as ID3v2.3 has it.
void AddFrame(TagLib::ID3v2::Tag& tag, const char* name, std::string_view text) {
    const auto known =
        std::ranges::find_if(kTextFrames, [&](const TextFrame& frame) { return av_strcasecmp(frame.name, name) == 0; });
    const bool isYear = av_strcasecmp(name, kDate) == 0 && IsYear(text);
    std::unique_ptr<TagLib::ID3v2::TextIdentificationFrame> frame;
    if (known != std::end(kTextFrames) || isYear) {
        frame = std::make_unique<TagLib::ID3v2::TextIdentificationFrame>(isYear ? kYearFrame : known->id,
                                                                         TagLib::String::Latin1);
        frame->setText(Utf8(text));
    } else {
        frame = std::make_unique<TagLib::ID3v2::UserTextIdentificationFrame>(Utf8(name), Utf8(text),
                                                                             TagLib::String::Latin1);
    }
    tag.addFrame(frame.release());
}

TagLib::ByteVector RenderTag(const AVDictionary* tags) {
    TagLib::ID3v2::Tag tag;
    for (const AVDictionaryEntry* entry = nullptr;
         (entry = av_dict_get(tags, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr;) {
        // As in an MP3 file: an empty tag is left out, and the encoder is the one that writes this file.
        if (*entry->value != '\0' && av_strcasecmp(entry->key, "encoder") != 0) {
            AddFrame(tag, entry->key, entry->value);
        }
    }
    AddFrame(tag, "encoder", LIBAVFORMAT_IDENT);
    return tag.render(TagLib::ID3v2::v3);
}

} // namespace

int WriteLeadingTag(AVFormatContext& output) {
    if (std::string_view(output.oformat->name) != "adts") {
        return 0;
    }
    try {
        const TagLib::ByteVector bytes = RenderTag(output.metadata);
        avio_write(output.pb, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    } catch (const std::bad_alloc&) {
        return AVERROR(ENOMEM);
    }
    return output.pb->error;
}

} // namespace mivo
