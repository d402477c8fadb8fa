#include "media/probe/truncation.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string_view>

#include "media/probe/adts_scan.h"

extern "C" {
#include <libavutil/crc.h>
}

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
    std::uint64_t Size() const { return size_; }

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
/// Whichever box runs past the end, the sound or its index, was cut; so was a file that ends inside a box's head.
bool IsMp4Cut(std::istream& file) {
    constexpr int kBoxHeaderSize = 8;
    constexpr int kLongHeaderSize = 16;
    Fields fields(file);
    for (std::uint64_t box = 0; box < fields.Size();) {
        const std::uint64_t shortSize = fields.Number(box, 4, big);
        if (!fields.Holds(box, shortSize == 1 ? kLongHeaderSize : kBoxHeaderSize)) {
            return true;
        }
        const std::uint64_t size = shortSize == 1 ? fields.Number(box + kBoxHeaderSize, 8, big) : shortSize;
        if (size < kBoxHeaderSize) {
            return false; // The rest of the file, or something that is no box at all.
        }
        if (!fields.Holds(box, size)) {
            return true;
        }
        box += size;
    }
    return false;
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

/// Whether `bytes`, ending in their own check sum, hold together: FLAC's check of frame headers and of frames.
bool HoldsTogether(std::string_view bytes, AVCRCId kind) {
    return av_crc(av_crc_get_table(kind), 0, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) == 0;
}

/// The samples of one FLAC frame.
struct FlacBlock {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
};

/// Reads the frame header at the start of `bytes`, if there is one whose check sum holds. A stream of fixed blocks
/// numbers its frames, one of variable blocks its samples.
std::optional<FlacBlock> ReadFlacFrameHeader(std::string_view bytes, std::uint64_t fixedBlockSize) {
    // Past the end it reads zeros; the check sum's byte must be there.
    const auto byte = [&](std::size_t index) {
        return index < bytes.size() ? static_cast<std::uint8_t>(bytes[index]) : std::uint8_t{0};
    };
    if (byte(0) != 0xFF || (byte(1) & 0xFE) != 0xF8) {
        return std::nullopt;
    }
    const int sizeCode = byte(2) >> 4;
    const int rateCode = byte(2) & 0x0F;
    if (sizeCode == 0 || rateCode == 0x0F || (byte(3) >> 4) > 10 || (byte(3) & 0x01) != 0) {
        return std::nullopt;
    }
    // The number is coded as UTF-8 is, with up to seven bytes.
    const int length = byte(4) < 0x80 ? 1 : std::countl_one(byte(4));
    if (byte(4) >= 0x80 && (length < 2 || length > 7)) {
        return std::nullopt;
    }
    std::uint64_t number = byte(4) & (length == 1 ? 0x7F : 0x7F >> length);
    std::size_t next = 5;
    for (; next < static_cast<std::size_t>(4 + length); ++next) {
        if ((byte(next) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        number = number << 6 | (byte(next) & 0x3F);
    }
    const auto readExtra = [&](int width) {
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            value = value << 8 | byte(next++);
        }
        return value;
    };
    const std::uint64_t count = sizeCode == 1   ? 192
                                : sizeCode <= 5 ? 576U << (sizeCode - 2)
                                : sizeCode <= 7 ? readExtra(sizeCode - 5) + 1
                                                : 256U << (sizeCode - 8);
    readExtra(rateCode == 12 ? 1 : rateCode == 13 || rateCode == 14 ? 2 : 0);
    if (next >= bytes.size() || !HoldsTogether(bytes.substr(0, next + 1), AV_CRC_8_ATM)) {
        return std::nullopt;
    }
    const bool variable = (byte(1) & 0x01) != 0;
    return FlacBlock{.first = variable ? number : number * fixedBlockSize, .count = count};
}

/// The stream information promises a number of samples, unless it is 0. The frames that carry them have no sizes,
/// so the check walks back from the end to the last frame that ends there, and asks whether that frame is the last.
bool IsFlacCut(std::istream& file) {
    constexpr int kBlockHeaderSize = 4;
    constexpr int kStreamInfoSize = 34;
    constexpr int kId3v1Size = 128;
    constexpr std::uint64_t kLargestFrame = 4 << 20;
    SkipId3Tags(file);
    const std::uint64_t magic = static_cast<std::uint64_t>(std::max<std::streamoff>(file.tellg(), 0));
    Fields fields(file);
    if (fields.Bytes(magic, 4) != "fLaC") {
        return false;
    }
    const std::uint64_t info = magic + 4 + kBlockHeaderSize;
    const std::uint64_t maxBlockSize = fields.Number(info + 2, 2, big);
    const std::uint64_t maxFrameSize = fields.Number(info + 7, 3, big);
    const std::uint64_t samples = fields.Number(info + 13, 5, big) & 0xF'FFFF'FFFF;
    if (!fields.Holds(info, kStreamInfoSize) || samples == 0) {
        return false;
    }
    std::uint64_t frames = magic + 4;
    for (bool last = false; !last;) {
        if (!fields.Holds(frames, kBlockHeaderSize)) {
            return true;
        }
        last = (fields.Number(frames, 1, big) & 0x80) != 0;
        frames += kBlockHeaderSize + (fields.Number(frames + 1, 3, big));
    }
    std::uint64_t end = fields.Size();
    if (end >= frames + kId3v1Size && fields.Bytes(end - kId3v1Size, 3) == "TAG") {
        end -= kId3v1Size;
    }
    if (end < frames) {
        return true;
    }
    const std::uint64_t reach = std::min(end - frames, maxFrameSize > 0 ? maxFrameSize : kLargestFrame);
    const std::string tail = fields.Bytes(end - reach, reach);
    const std::string_view view = tail;
    for (std::size_t start = tail.size(); start-- > 0;) {
        const std::optional<FlacBlock> block = ReadFlacFrameHeader(view.substr(start), maxBlockSize);
        const std::string_view frame = view.substr(start);
        if (block && frame.size() > 2 && HoldsTogether(frame, AV_CRC_16_ANSI)) {
            return block->first + block->count < samples;
        }
    }
    return true;
}

/// The parts of an MPEG audio frame header that stay the same from frame to frame: sync, version, layer and rate.
constexpr std::uint32_t kMpegStreamBits = 0xFFFE0C00;
constexpr std::uint32_t kMpegLayer3 = 0x00020000;

/// The size of a Layer III frame in bytes; 0 for a header of another kind or a bad one.
std::uint64_t Mp3FrameSize(std::uint32_t header) {
    constexpr int kMpeg1Rates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    constexpr int kMpeg2Rates[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    constexpr int kSampleRates[] = {44100, 48000, 32000};
    const int version = header >> 19 & 3; // 3 is MPEG-1, 2 MPEG-2 and 0 MPEG-2.5.
    const int rateIndex = header >> 12 & 0x0F;
    const int sampleRateIndex = header >> 10 & 3;
    if (header >> 21 != 0x7FF || version == 1 || (header & 0x00060000) != kMpegLayer3 || rateIndex == 0 ||
        rateIndex == 0x0F || sampleRateIndex == 3) {
        return 0;
    }
    const bool mpeg1 = version == 3;
    const int sampleRate = kSampleRates[sampleRateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int kilobits = (mpeg1 ? kMpeg1Rates : kMpeg2Rates)[rateIndex];
    return static_cast<std::uint64_t>((mpeg1 ? 144000 : 72000) * kilobits / sampleRate + (header >> 9 & 1));
}

/// The Xing (or Info) frame at the start of the sound counts the frames behind it and the bytes of all of them. A
/// file whose writer has not finished it counts nothing yet. The walk ends at the first thing that is no frame of
/// the same stream, such as the tag at the end.
bool IsMp3Cut(std::istream& file) {
    SkipId3Tags(file);
    const std::uint64_t first = static_cast<std::uint64_t>(std::max<std::streamoff>(file.tellg(), 0));
    Fields fields(file);
    const std::uint32_t header = static_cast<std::uint32_t>(fields.Number(first, 4, big));
    if (Mp3FrameSize(header) == 0) {
        return false;
    }
    const bool mpeg1 = (header >> 19 & 3) == 3;
    const bool mono = (header >> 6 & 3) == 3;
    const std::uint64_t xing = first + 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    const std::string name = fields.Bytes(xing, 4);
    if (name != "Xing" && name != "Info") {
        return false;
    }
    const std::uint64_t flags = fields.Number(xing + 4, 4, big);
    const std::uint64_t frames = (flags & 1) != 0 ? fields.Number(xing + 8, 4, big) : 0;
    const std::uint64_t bytes = (flags & 2) != 0 ? fields.Number(xing + ((flags & 1) != 0 ? 12 : 8), 4, big) : 0;
    if (frames == 0 && bytes == 0) {
        return false;
    }
    if (!fields.Holds(first, bytes)) {
        return true;
    }
    std::uint64_t found = 0;
    for (std::uint64_t frame = first + Mp3FrameSize(header);; ++found) {
        const std::uint32_t next = static_cast<std::uint32_t>(fields.Number(frame, 4, big));
        const std::uint64_t size = (next & kMpegStreamBits) == (header & kMpegStreamBits) ? Mp3FrameSize(next) : 0;
        if (size == 0) {
            break;
        }
        if (!fields.Holds(frame, size)) {
            return true;
        }
        frame += size;
    }
    return found < frames;
}

bool IsAdtsCut(std::istream& file) {
    return ScanAdts(file).isCut;
}

struct Check {
    std::string_view formatName;
    bool (*isCut)(std::istream& file);
};

constexpr Check kChecks[] = {
    {"wav", IsWavCut}, {"aiff", IsAiffCut}, {"au", IsAuCut},
    {"asf", IsAsfCut}, {"flac", IsFlacCut}, {"mp3", IsMp3Cut},
    {"ogg", IsOggCut}, {"aac", IsAdtsCut},  {"mov,mp4,m4a,3gp,3g2,mj2", IsMp4Cut},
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
