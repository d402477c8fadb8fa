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
/// The content description object holds the byte counts of its fields, then their texts.
constexpr std::string_view kContentDescriptionId("\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C",
                                                 16);
constexpr std::string_view kEmptyText("\0\0", 2);
/// The header extension object holds objects after its own start, a reserved id, two bytes and the size of those.
constexpr std::string_view kHeaderExtensionId("\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65", 16);
constexpr std::size_t kExtensionDataSizeAt = 42;
constexpr std::size_t kExtensionDataAt = 46;
/// These objects count their records in the two bytes after their start.
constexpr std::string_view kMetadataId("\xEA\xCB\xF8\xC5\xAF\x5B\x77\x48\x84\x67\xAA\x8C\x44\xFA\x4C\xCA", 16);
constexpr std::string_view kMetadataLibraryId("\x94\x1C\x23\x44\x98\x94\xD1\x49\xA1\x41\x1D\x13\x4E\x45\x70\x54", 16);
/// Readers pass over the zero bytes of a padding object.
constexpr std::string_view kPaddingId("\x74\xD4\x06\x18\xDF\xCA\x09\x45\xA4\xBA\x9A\xAB\xCB\x96\xAA\xE8", 16);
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

/// The objects that follow each other from `at` and fill the bytes to their end exactly; none when they don't.
std::optional<std::vector<HeaderObject>> ObjectsFrom(std::string_view bytes, std::size_t at) {
    std::vector<HeaderObject> objects;
    while (at < bytes.size()) {
        const std::uint64_t size = at + kObjectStart <= bytes.size() ? ReadLittleEndian(bytes, at + kSizeAt, 8) : 0;
        if (size < kObjectStart || size > bytes.size() - at) {
            return std::nullopt;
        }
        objects.push_back({at, static_cast<std::size_t>(size)});
        at += size;
    }
    return at == bytes.size() ? std::optional(std::move(objects)) : std::nullopt;
}

/// The objects of the header, in their order; none when they don't fill it exactly, as many as it counts.
std::optional<std::vector<HeaderObject>> Objects(std::string_view header) {
    std::optional<std::vector<HeaderObject>> objects = ObjectsFrom(header, kFirstObjectAt);
    return objects && objects->size() == ReadLittleEndian(header, kCountAt, 4) ? objects : std::nullopt;
}

std::optional<HeaderObject> FindObject(std::string_view header, std::string_view id) {
    for (const HeaderObject& object : Objects(header).value_or(std::vector<HeaderObject>())) {
        if (header.substr(object.at, id.size()) == id) {
            return object;
        }
    }
    return std::nullopt;
}

/// Puts the object's new bytes in its place, and gives both their sizes.
void ReplaceObject(std::string& header, const HeaderObject& object, std::string bytes) {
    WriteLittleEndian(bytes, kSizeAt, 8, bytes.size());
    header.replace(object.at, object.size, bytes);
    WriteLittleEndian(header, kSizeAt, 8, header.size());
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
    ReplaceObject(header, *object, std::move(rebuilt));
}

/// TagLib adds a metadata object and a metadata library object to the header extension, with no records when every
/// tag fits among the attributes; FFmpeg writes neither. They are left out, so that the header has room to keep its
/// size.
void LeaveOutEmptyMetadata(std::string& header) {
    const std::optional<HeaderObject> extension = FindObject(header, kHeaderExtensionId);
    if (!extension || extension->size < kExtensionDataAt) {
        return;
    }
    const std::string_view bytes = std::string_view(header).substr(extension->at, extension->size);
    const std::optional<std::vector<HeaderObject>> objects = ObjectsFrom(bytes, kExtensionDataAt);
    if (!objects) {
        return;
    }
    std::string rebuilt(bytes.substr(0, kExtensionDataAt));
    for (const HeaderObject& object : *objects) {
        const std::string_view contained = bytes.substr(object.at, object.size);
        const bool empty = contained.size() == kObjectStart + 2 && ReadLittleEndian(contained, kObjectStart, 2) == 0;
        if (!empty || (!contained.starts_with(kMetadataId) && !contained.starts_with(kMetadataLibraryId))) {
            rebuilt += contained;
        }
    }
    WriteLittleEndian(rebuilt, kExtensionDataSizeAt, 4, rebuilt.size() - kExtensionDataAt);
    ReplaceObject(header, *extension, std::move(rebuilt));
}

/// Fills the header up to `size` with a padding object, so that it takes the old one's place and the sound, and every
/// offset into the file, stay where they are. False when the header is larger, or the room left is too small for one.
bool PadTo(std::string& header, std::uint64_t size) {
    if (header.size() == size) {
        return true;
    }
    if (header.size() + kObjectStart > size) {
        return false;
    }
    std::string padding(size - header.size(), '\0');
    padding.replace(0, kPaddingId.size(), kPaddingId);
    WriteLittleEndian(padding, kSizeAt, 8, padding.size());
    header += padding;
    WriteLittleEndian(header, kCountAt, 4, ReadLittleEndian(header, kCountAt, 4) + 1);
    WriteLittleEndian(header, kSizeAt, 8, header.size());
    return true;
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
    // TagLib reads and writes only the header, in memory; the sound after it is not touched.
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
    LeaveOutEmptyMetadata(header);
    // The header is written over the old one, so that finishing a take doesn't wait longer the longer it is.
    return PadTo(header, headerSize) && os::OverwriteFileHead(file, header);
} catch (const std::exception&) {
    return false;
}

} // namespace mivo
