#include "media/probe/truncation.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>

#include "media/probe/adts_scan.h"

namespace mivo {
namespace {

using enum std::endian;

/// What a 32-bit size field holds until the writer knows better.
constexpr std::uint64_t kUnknownSize = 0xFFFFFFFF;

/// Reads the fields of a file. What lies past its end reads as nothing, and as the number 0.
class Fields {
public:
    explicit Fields(std::istream& file)
        : file_(file), size_(std::max<std::streamoff>(file.seekg(0, std::ios::end).tellg(), 0)) {}

    std::string Bytes(std::uint64_t offset, std::size_t count) {
        std::string bytes(count, '\0');
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(std::min(offset, size_))).read(bytes.data(), std::ssize(bytes));
        bytes.resize(file_.gcount());
        return bytes;
    }

    std::uint64_t Number(std::uint64_t offset, std::size_t width, std::endian order) {
        std::string bytes = Bytes(offset, width);
        if (order == little) {
            std::ranges::reverse(bytes);
        }
        std::uint64_t number = 0;
        for (const char byte : bytes) {
            number = number << 8 | static_cast<std::uint8_t>(byte);
        }
        return bytes.size() == width ? number : 0;
    }

    bool Holds(std::uint64_t offset, std::uint64_t count) const { return offset <= size_ && count <= size_ - offset; }

private:
    std::istream& file_;
    std::uint64_t size_;
};

/// WAV and AIFF are rows of chunks, each with a name and a size.
bool IsSoundChunkCut(Fields fields, std::string_view soundChunk, std::endian order) {
    constexpr int kFirstChunk = 12;
    constexpr int kChunkHeaderSize = 8;
    std::uint64_t rf64SoundSize = 0;
    for (std::uint64_t chunk = kFirstChunk; fields.Holds(chunk, kChunkHeaderSize);) {
        const std::string name = fields.Bytes(chunk, 4);
        const std::uint64_t size = fields.Number(chunk + 4, 4, order);
        const std::uint64_t body = chunk + kChunkHeaderSize;
        if (name == soundChunk) {
            return !fields.Holds(body, size == kUnknownSize ? rf64SoundSize : size);
        }
        if (name == "ds64") {
            rf64SoundSize = fields.Number(body + 8, 8, little);
        }
        chunk = body + size + size % 2;
    }
    return false;
}

bool IsWavCut(std::istream& file) {
    Fields fields(file);
    const std::string magic = fields.Bytes(0, 4);
    return (magic == "RIFF" || magic == "RF64") && IsSoundChunkCut(fields, "data", little);
}

bool IsAiffCut(std::istream& file) {
    Fields fields(file);
    return fields.Bytes(0, 4) == "FORM" && IsSoundChunkCut(fields, "SSND", big);
}

bool IsAuCut(std::istream& file) {
    Fields fields(file);
    const std::uint64_t soundSize = fields.Number(8, 4, big);
    return fields.Bytes(0, 4) == ".snd" && soundSize != kUnknownSize &&
           !fields.Holds(fields.Number(4, 4, big), soundSize);
}

/// The header object is followed by the data object, whose size counts only its own head until it is finished.
bool IsAsfCut(std::istream& file) {
    constexpr std::string_view kDataObjectId = "\x36\x26\xB2\x75\x8E\x66\xCF\x11";
    constexpr int kIdSize = 16;
    Fields fields(file);
    const std::uint64_t data = fields.Number(kIdSize, 8, little);
    return fields.Bytes(data, kDataObjectId.size()) == kDataObjectId &&
           !fields.Holds(data, fields.Number(data + kIdSize, 8, little));
}

/// MP4 is a row of boxes. A size of 1 stands for the 64-bit one behind the name, and 0 for the rest of the file.
bool IsMp4Cut(std::istream& file) {
    constexpr int kBoxHeaderSize = 8;
    Fields fields(file);
    for (std::uint64_t box = 0;;) {
        const std::uint64_t shortSize = fields.Number(box, 4, big);
        const std::uint64_t size = shortSize == 1 ? fields.Number(box + kBoxHeaderSize, 8, big) : shortSize;
        if (size < kBoxHeaderSize) {
            return false;
        }
        if (!fields.Holds(box, size)) {
            return fields.Bytes(box + 4, 4) == "mdat";
        }
        box += size;
    }
}

/// A page's header ends with the number of its segments and their sizes.
bool IsOggCut(std::istream& file) {
    constexpr int kFixedHeaderSize = 27;
    Fields fields(file);
    for (std::uint64_t page = 0; fields.Bytes(page, 4) == "OggS";) {
        const std::uint64_t segments = fields.Number(page + kFixedHeaderSize - 1, 1, big);
        std::uint64_t size = kFixedHeaderSize + segments;
        for (const char segmentSize : fields.Bytes(page + kFixedHeaderSize, segments)) {
            size += static_cast<std::uint8_t>(segmentSize);
        }
        if (!fields.Holds(page, size)) {
            return true;
        }
        page += size;
    }
    return false;
}

bool IsAdtsCut(std::istream& file) {
    return ScanAdts(file).isCut;
}

struct Check {
    std::string_view formatName;
    bool (*isCut)(std::istream& file);
};

constexpr Check kChecks[] = {
    {"wav", IsWavCut},
    {"aiff", IsAiffCut},
    {"au", IsAuCut},
    {"asf", IsAsfCut},
    {"ogg", IsOggCut},
    {"aac", IsAdtsCut},
    {"mov,mp4,m4a,3gp,3g2,mj2", IsMp4Cut},
};

} // namespace

bool IsCutShort(const std::string& path, std::string_view formatName) {
    const Check* check = std::ranges::find(kChecks, formatName, &Check::formatName);
    if (check == std::end(kChecks)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    return file && check->isCut(file);
}

} // namespace mivo
