#include "media/catalogue/asf_tags.h"

#include <taglib/asffile.h>
#include <taglib/tbytevectorstream.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

extern "C" {
#include <libavutil/avstring.h>
}

#include "platform/os/file_io.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using TagLib::ASF::Tag;

/// The header object: its id, its size in bytes and its count of objects, then two reserved bytes. Every object starts
/// with its id and its size.
constexpr std::string_view kHeaderId("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
constexpr std::size_t kSizeAt = 16;
constexpr std::size_t kCountAt = 24;
constexpr std::size_t kFirstObjectAt = 30;
constexpr std::size_t kObjectStart = 24;
/// The file properties object holds the size of the whole file after its own start and the file's id.
constexpr std::string_view kFilePropertiesId("\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);
constexpr std::size_t kFileSizeAt = 40;
/// The content description object holds the byte counts of its fields, then their texts.
constexpr std::string_view kContentDescriptionId("\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C",
                                                 16);
constexpr std::string_view kEmptyText("\0\0", 2);
/// More than a header with a cover picture needs.
constexpr std::uint64_t kLargestHeader = std::uint64_t{1} << 26;

/// The fields of the content description, in their order, where readers look for these tags.
struct DescriptionField {
    const char* name;
    TagLib::String (Tag::*get)() const;
    void (Tag::*set)(const TagLib::String&);
};

constexpr DescriptionField kDescription[] = {
    {"Title", &Tag::title, &Tag::setTitle},
    {"Author", &Tag::artist, &Tag::setArtist},
    {"Copyright", &Tag::copyright, &Tag::setCopyright},
    {"Description", &Tag::comment, &Tag::setComment},
    {"Rating", &Tag::rating, &Tag::setRating},
};

std::uint64_t ReadLittleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t index = size; index-- > 0;) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + index]);
    }
    return value;
}

void WriteLittleEndian(std::string& bytes, std::size_t at, std::size_t size, std::uint64_t value) {
    for (std::size_t index = 0; index < size; ++index, value >>= 8) {
        bytes[at + index] = static_cast<char>(value & 0xFF);
    }
}

/// Drops each attribute that repeats a field of the content description, whatever its case; its text fills the field
/// where that is empty. Returns whether any was dropped.
bool DropRepeatedAttributes(Tag& tag) {
    std::vector<TagLib::String> repeated;
    for (const auto& [name, attributes] : tag.attributeListMap()) {
        const auto field = std::ranges::find_if(kDescription, [&](const DescriptionField& candidate) {
            return av_strcasecmp(candidate.name, name.toCString(true)) == 0;
        });
        if (field == std::end(kDescription)) {
            continue;
        }
        if ((tag.*field->get)().isEmpty() && !attributes.isEmpty()) {
            (tag.*field->set)(attributes.front().toString());
        }
        repeated.push_back(name);
    }
    for (const TagLib::String& name : repeated) {
        tag.removeItem(name);
    }
    return !repeated.empty();
}

struct HeaderObject {
    std::size_t at;
    std::size_t size;
};

/// The objects of the header, in their order; none when they don't fill it exactly.
std::optional<std::vector<HeaderObject>> Objects(std::string_view header) {
    std::vector<HeaderObject> objects;
    std::size_t at = kFirstObjectAt;
    for (std::uint64_t count = ReadLittleEndian(header, kCountAt, 4); count > 0; --count) {
        const std::uint64_t size = at + kObjectStart <= header.size() ? ReadLittleEndian(header, at + kSizeAt, 8) : 0;
        if (size < kObjectStart || size > header.size() - at) {
            return std::nullopt;
        }
        objects.push_back({at, static_cast<std::size_t>(size)});
        at += size;
    }
    return at == header.size() ? std::optional(std::move(objects)) : std::nullopt;
}

std::optional<HeaderObject> FindObject(std::string_view header, std::string_view id) {
    for (const HeaderObject& object : Objects(header).value_or(std::vector<HeaderObject>())) {
        if (header.substr(object.at, id.size()) == id) {
            return object;
        }
    }
    return std::nullopt;
}

/// TagLib writes an empty field of the content description as a lone terminator, which other readers show as a tag
/// with no text. It becomes a field of no bytes, as FFmpeg writes it.
void LeaveOutEmptyFields(std::string& header) {
    constexpr std::size_t kFields = std::size(kDescription);
    const std::optional<HeaderObject> object = FindObject(header, kContentDescriptionId);
    if (!object || object->size < kObjectStart + 2 * kFields) {
        return;
    }
    std::string rebuilt = header.substr(object->at, kObjectStart + 2 * kFields);
    std::size_t text = object->at + rebuilt.size();
    for (std::size_t field = 0; field < kFields; ++field) {
        const std::size_t lengthAt = kObjectStart + 2 * field;
        const std::size_t length = ReadLittleEndian(rebuilt, lengthAt, 2);
        if (text + length > object->at + object->size) {
            return;
        }
        const std::string_view bytes = std::string_view(header).substr(text, length);
        if (bytes == kEmptyText) {
            WriteLittleEndian(rebuilt, lengthAt, 2, 0);
        } else {
            rebuilt += bytes;
        }
        text += length;
    }
    WriteLittleEndian(rebuilt, kSizeAt, 8, rebuilt.size());
    header.replace(object->at, object->size, rebuilt);
    WriteLittleEndian(header, kSizeAt, 8, header.size());
}

/// The file properties object tells the size of the whole file, which changes with the header's.
void SetFileSize(std::string& header, std::uint64_t fileSize) {
    if (const std::optional<HeaderObject> object = FindObject(header, kFilePropertiesId);
        object && object->size >= kFileSizeAt + 8) {
        WriteLittleEndian(header, object->at + kFileSizeAt, 8, fileSize);
    }
}

} // namespace

bool WriteAsfTagsOnce(const fs::path& file) try {
    std::ifstream in(file, std::ios::binary);
    std::string start(kFirstObjectAt, '\0');
    if (!in.read(start.data(), std::ssize(start)) || !start.starts_with(kHeaderId)) {
        return false;
    }
    const std::uint64_t headerSize = ReadLittleEndian(start, kSizeAt, 8);
    if (headerSize < kFirstObjectAt || headerSize > kLargestHeader) {
        return false;
    }
    // TagLib reads and writes only the header, in memory; the sound after it is copied as it is.
    TagLib::ByteVector bytes(static_cast<unsigned>(headerSize));
    std::ranges::copy(start, bytes.begin());
    if (!in.read(bytes.data() + kFirstObjectAt, static_cast<std::streamsize>(headerSize - kFirstObjectAt))) {
        return false;
    }
    // TagLib would take the header's size on trust. The objects must fill it exactly, so that no sound is taken for it.
    if (!Objects(std::string_view(bytes.data(), bytes.size()))) {
        return false;
    }
    TagLib::ByteVectorStream stream(bytes);
    TagLib::ASF::File asf(&stream, /*readProperties=*/false);
    if (!asf.isValid()) {
        return false;
    }
    if (!DropRepeatedAttributes(*asf.tag())) {
        return true;
    }
    if (!asf.save()) {
        return false;
    }
    std::string header(stream.data()->data(), stream.data()->size());
    LeaveOutEmptyFields(header);
    SetFileSize(header, fs::file_size(file) - headerSize + header.size());
    return os::ReplaceFileHead(file, headerSize, header);
} catch (const std::exception&) {
    return false;
}

} // namespace mivo
