#include "media/probe/format_fixers.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>

#include "media/catalogue/media_strings.h"
#include "media/probe/media_info.h"
#include "media/probe/stream_util.h"

namespace mivo {
namespace {

constexpr int kAdtsHeaderSize = 7;
constexpr int kAdtsFrameSamples = 1024;
constexpr std::array<int, 16> kAdtsSampleRates = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                                  22050, 16000, 12000, 11025, 8000,  7350};
constexpr int kId3HeaderSize = 10;
constexpr int kId3FooterFlag = 0x10;

std::string PathOf(const AVFormatContext& context) {
    const std::string url = context.url != nullptr ? context.url : "";
    const std::string scheme = FileUrl("");
    return url.starts_with(scheme) ? url.substr(scheme.size()) : url;
}

template <std::size_t Size>
bool Read(std::istream& file, std::array<std::uint8_t, Size>& bytes) {
    return !file.read(reinterpret_cast<char*>(bytes.data()), Size).fail();
}

bool IsAdtsSync(int first, int second) {
    return first == 0xFF && (second & 0xF6) == 0xF0;
}

/// A tag can hold any bytes, a picture's for one, so a sync inside it means nothing.
void SkipId3Tags(std::istream& file) {
    std::streamoff offset = 0;
    std::array<std::uint8_t, kId3HeaderSize> header{};
    while (Read(file.seekg(offset), header) && std::equal(header.begin(), header.begin() + 3, "ID3")) {
        std::streamoff size = 0;
        for (const std::uint8_t sevenBits : std::span(header).last(4)) {
            size = size << 7 | (sevenBits & 0x7F);
        }
        offset += size + ((header[5] & kId3FooterFlag) != 0 ? 2 : 1) * kId3HeaderSize;
    }
    file.clear();
    file.seekg(offset);
}

void SeekFirstSync(std::istream& file) {
    for (int previous = 0, byte = 0; (byte = file.get()) != EOF; previous = byte) {
        if (IsAdtsSync(previous, byte)) {
            file.seekg(-2, std::ios::cur);
            return;
        }
    }
}

/// In microseconds; 0 when the file has no frames.
std::int64_t MeasureAdts(std::istream& file) {
    SkipId3Tags(file);
    SeekFirstSync(file);
    std::int64_t frames = 0;
    int sampleRate = 0;
    std::array<std::uint8_t, kAdtsHeaderSize> header{};
    while (Read(file, header) && IsAdtsSync(header[0], header[1])) {
        const int length = (header[3] & 0x03) << 11 | header[4] << 3 | header[5] >> 5;
        if (length < kAdtsHeaderSize) {
            break;
        }
        ++frames;
        sampleRate = kAdtsSampleRates[header[2] >> 2 & 0x0F];
        file.ignore(length - kAdtsHeaderSize);
    }
    return sampleRate == 0 ? 0 : frames * av_rescale_rnd(kAdtsFrameSamples, AV_TIME_BASE, sampleRate, AV_ROUND_UP);
}

bool SetDurations(AVFormatContext& context, std::int64_t microseconds) {
    if (microseconds <= 0) {
        return false;
    }
    context.duration = microseconds;
    for (AVStream* stream : StreamsOf(context)) {
        if (!IsCover(stream)) {
            stream->duration = av_rescale_q(microseconds, kMicroseconds, stream->time_base);
        }
    }
    return true;
}

template <class Fixer>
std::unique_ptr<IFmtBugfixer> MakeFixer() {
    return std::make_unique<Fixer>();
}

} // namespace

bool MCaacFmtBugfixer::FixFormat(AVFormatContext& context) const {
    std::ifstream file(PathOf(context), std::ios::binary);
    return context.iformat != nullptr && file && SetDurations(context, MeasureAdts(file));
}

bool MCswfFmtBugfixer::FixFormat(AVFormatContext& context) const {
    if (context.iformat == nullptr) {
        return false;
    }
    const auto seconds = static_cast<std::int64_t>(MediaInfoGetDuration(MediaUtf8ToWide(PathOf(context))));
    return SetDurations(context, seconds * AV_TIME_BASE);
}

std::unique_ptr<IFmtBugfixer> MCFmtBugfixerRegistry::Create(std::string_view formatName) {
    static const std::map<std::string_view, std::unique_ptr<IFmtBugfixer> (*)()> factories = {
        {"aac", MakeFixer<MCaacFmtBugfixer>},
        {"swf", MakeFixer<MCswfFmtBugfixer>},
    };
    const auto factory = factories.find(formatName);
    return factory != factories.end() ? factory->second() : nullptr;
}

} // namespace mivo
