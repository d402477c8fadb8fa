#include "foundation/data/base64_ex.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>

#include "foundation/files/file_contents.h"
#include "foundation/text/encoding.h"

namespace mivo {
namespace {

constexpr std::size_t kGroupBytes = 3;
constexpr std::size_t kGroupCharacters = 4;
constexpr unsigned kBitsPerCharacter = 6;

constexpr auto kDecodeTable = [] {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<std::uint8_t, 'z' + 1> table{};
    for (std::uint8_t value = 0; const unsigned char c : kAlphabet) {
        table[c] = value++;
    }
    return table;
}();

} // namespace

std::string CBase64Ex::EncodeBytes(const void* bytes, std::size_t count) {
    constexpr std::size_t kPieceGroups = 1024; // OpenSSL counts in int.
    std::array<unsigned char, kPieceGroups * kGroupCharacters + 1> piece;
    std::string text;
    for (std::size_t done = 0; done < count; done += kPieceGroups * kGroupBytes) {
        const int size = static_cast<int>(std::min(count - done, kPieceGroups * kGroupBytes));
        const int length = EVP_EncodeBlock(piece.data(), static_cast<const unsigned char*>(bytes) + done, size);
        text.append(piece.begin(), piece.begin() + length);
    }
    return text;
}

std::wstring CBase64Ex::EncodeBuffer(const void* bytes, std::size_t count) {
    return Utf8ToWide(EncodeBytes(bytes, count));
}

std::wstring CBase64Ex::EncodeText(const std::wstring& text) {
    const std::string bytes = WideToUtf8(text);
    return EncodeBuffer(bytes.data(), bytes.size());
}

std::wstring CBase64Ex::EncodeFile(const std::wstring& path) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) {
        errText_.setFormatted(GetFileSize64(path) < 0 ? L"Err:FileGetSize,%s" : L"Err:FileRead,%s", path);
    }
    return EncodeBuffer(bytes.data(), bytes.size());
}

std::string CBase64Ex::DecodeBytes(const char* characters, std::size_t count) {
    const std::string_view text(characters, count);
    std::string bytes;
    std::size_t inGroup = 0;
    unsigned bits = 0;
    for (const unsigned char c : text.substr(0, text.find('='))) {
        if (inGroup == 0 && (c == '\r' || c == '\n')) {
            continue;
        }
        if (c >= kDecodeTable.size()) {
            errText_.setFormatted(L"Err:DecodeTable 索引越界,%d,%d", c, kDecodeTable.size());
            return {};
        }
        bits = bits << kBitsPerCharacter | kDecodeTable[c];
        if (inGroup > 0) { // Each character but the first completes a byte, and has 4, 2 or 0 bits to spare.
            bytes += static_cast<char>(bits >> (kBitsPerCharacter - 2 * inGroup));
        }
        inGroup = (inGroup + 1) % kGroupCharacters;
    }
    if (inGroup == 1) {
        bytes += static_cast<char>(bits << 2);
    }
    return bytes;
}

std::wstring CBase64Ex::DecodeBuffer(const char* characters, std::size_t count) {
    return Utf8ToWide(DecodeBytes(characters, count).c_str());
}

std::wstring CBase64Ex::DecodeText(const std::wstring& base64) {
    const std::string characters = WideToUtf8(base64);
    return DecodeBuffer(characters.data(), characters.size());
}

bool CBase64Ex::DecodeToFile(const std::wstring& base64, const std::wstring& path) {
    const std::string characters = WideToUtf8(base64);
    const std::string bytes = DecodeBytes(characters.data(), characters.size());
    if (bytes.empty()) {
        return false;
    }
    const bool written = WriteWholeFile(path, bytes.data(), bytes.size());
    if (!written) {
        errText_.setFormatted(L"Err:FileUpdate,%s", path);
    }
    return written;
}

} // namespace mivo
