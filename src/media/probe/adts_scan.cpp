/*
 * Counts the ADTS frames of an AAC stream by hopping from header to header, without decoding.
 * ScanAdts first passes the ID3 tags, then searches for a sync, and from there trusts the frame
 * lengths.
 */
#include "media/probe/adts_scan.h"

#include <algorithm>
#include <array>
#include <istream>
#include <span>

namespace mivo {
namespace {

constexpr int kAdtsHeaderSize = 7;
constexpr std::array<int, 16> kAdtsSampleRates = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                                  22050, 16000, 12000, 11025, 8000,  7350};
constexpr int kId3HeaderSize = 10;
constexpr int kId3FooterFlag = 0x10;

template <std::size_t Size>
bool Read(std::istream& file, std::array<std::uint8_t, Size>& bytes) {
    // Zeroing first means that after a short read the array holds the bytes that were left,
    // followed by zeros. ScanAdts relies on this to recognise a header cut off by the end of the
    // file.
    bytes = {};
    return !file.read(reinterpret_cast<char*>(bytes.data()), Size).fail();
}

bool IsAdtsSync(int first, int second) {
    // The mask ignores the MPEG version and the checksum bit, but requires the layer bits to be 0:
    // F0, F1, F8 and F9 pass.
    return first == 0xFF && (second & 0xF6) == 0xF0;
}

} // namespace

void SkipId3Tags(std::istream& file) {
    std::streamoff offset = 0;
    std::array<std::uint8_t, kId3HeaderSize> header{};
    while (Read(file.seekg(offset), header) && std::equal(header.begin(), header.begin() + 3, "ID3")) {
        std::streamoff size = 0;
        for (const std::uint8_t sevenBits : std::span(header).last(4)) {
            // Size bytes carry seven bits each: 00 00 02 01 means 2 * 128 + 1 = 257.
            size = size << 7 | (sevenBits & 0x7F);
        }
        // The stored size excludes the header and the optional footer, 10 bytes each, so 257
        // advances by 267 or 277.
        offset += size + ((header[5] & kId3FooterFlag) != 0 ? 2 : 1) * kId3HeaderSize;
    }
    // The read that ended the loop may have hit the end of the file, and seekg does nothing while
    // the fail bit is set.
    file.clear();
    file.seekg(offset);
}

namespace {

void SeekFirstSync(std::istream& file) {
    for (int previous = 0, byte = 0; (byte = file.get()) != EOF; previous = byte) {
        if (IsAdtsSync(previous, byte)) {
            file.seekg(-2, std::ios::cur);
            return;
        }
    }
}

} // namespace

AdtsScan ScanAdts(std::istream& file) {
    SkipId3Tags(file);
    SeekFirstSync(file);
    AdtsScan scan;
    std::array<std::uint8_t, kAdtsHeaderSize> header{};
    while (Read(file, header) && IsAdtsSync(header[0], header[1])) {
        // The 13-bit length spans three bytes and includes the header: 80 20 1F in bytes 3 to 5
        // gives 256, so 249 bytes follow.
        const int bodySize = ((header[3] & 0x03) << 11 | header[4] << 3 | header[5] >> 5) - kAdtsHeaderSize;
        if (bodySize < 0) {
            return scan;
        }
        ++scan.frames;
        // Four bits can't leave the 16-entry table; its last three entries are 0.
        scan.sampleRate = kAdtsSampleRates[header[2] >> 2 & 0x0F];
        scan.isCut = file.ignore(bodySize).gcount() < bodySize;
    }
    // What is left may be the beginning of a header.
    scan.isCut = scan.isCut || IsAdtsSync(header[0], header[1]);
    return scan;
}

} // namespace mivo
