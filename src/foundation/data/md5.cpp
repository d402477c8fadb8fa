/*
 * Computes MD5 digests through OpenSSL, either in steps over a context (begin, add, end) or in one
 * call over a buffer. The file functions feed the steps piece by piece, and the helpers that
 * return text turn the finished digest into hexadecimal.
 */
#include "foundation/data/md5.h"

#include <openssl/evp.h>

#include <fstream>
#include <vector>

#include "foundation/text/encoding.h"
#include "foundation/text/format.h"

namespace mivo {
namespace {

constexpr std::streamsize kReadSize = 64 * 1024;

// Turns a failed OpenSSL call or an empty context into an exception, so that no caller goes on
// with a half-made digest.
void Require(bool succeeded) {
    if (!succeeded) {
        throw std::runtime_error("MD5 is not available");
    }
}

} // namespace

void Md5ContextDeleter::operator()(evp_md_ctx_st* context) const noexcept {
    EVP_MD_CTX_free(context);
}

void Md5Begin(Md5Context& context) {
    // Replaces what the context held, so one may be used again even when its last digest was never
    // finished.
    context.reset(EVP_MD_CTX_new());
    Require(context && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr));
}

void Md5Add(Md5Context& context, const void* data, std::size_t size) {
    Require(context && EVP_DigestUpdate(context.get(), data, size));
}

void Md5End(Md5Digest& digest, Md5Context& context) {
    Require(context && EVP_DigestFinal_ex(context.get(), digest.data(), nullptr));
    // From here on, adding to this context throws until Md5Begin is called again.
    context.reset();
}

void MD5Buffer(const void* data, std::size_t size, Md5Digest& digest) {
    Require(EVP_Digest(data, size, digest.data(), nullptr, EVP_md5(), nullptr));
}

bool MD5File(const std::wstring& path, Md5Digest& digest) {
    std::ifstream file(ToPath(path), std::ios::binary);
    std::vector<char> piece(kReadSize);
    Md5Context context;
    Md5Begin(context);
    // The count is tested, not the stream, because a short last read already marks the stream as
    // failed. A file of 100,000 bytes gives 65,536, then 34,464, then 0.
    while (file.read(piece.data(), kReadSize).gcount() > 0) {
        Md5Add(context, piece.data(), static_cast<std::size_t>(file.gcount()));
    }
    // A file that could not be opened never reaches its end and fails here. An empty one does
    // reach it and gets the digest of no bytes.
    if (file.bad() || !file.eof()) {
        return false;
    }
    Md5End(digest, context);
    return true;
}

std::string MD5DigestText(const Md5Digest& digest, bool lowerCase) {
    std::string text;
    for (const unsigned byte : digest) {
        text += FormatString(lowerCase ? "%02x" : "%02X", byte);
    }
    return text;
}

std::string Md5HexOfBytes(const void* data, std::size_t size, bool lowerCase) {
    Md5Digest digest{};
    MD5Buffer(data, size, digest);
    return MD5DigestText(digest, lowerCase);
}

std::string Md5HexOfText(const std::string& text, bool lowerCase) {
    return Md5HexOfBytes(text.data(), text.size(), lowerCase);
}

std::wstring Md5HexOfWideText(const std::wstring& text, bool lowerCase) {
    // The digest covers the UTF-8 bytes, not the wide characters in memory, so it equals that of
    // the same text held as UTF-8.
    return Utf8ToWide(Md5HexOfText(WideToUtf8(text), lowerCase));
}

std::wstring Md5HexOfFile(const std::wstring& path, bool lowerCase) {
    Md5Digest digest{};
    return MD5File(path, digest) ? Utf8ToWide(MD5DigestText(digest, lowerCase)) : L"";
}

bool FilesHaveSameContent(const std::wstring& first, const std::wstring& second) {
    Md5Digest firstDigest{};
    Md5Digest secondDigest{};
    // The digests count only once both files were read; two unread ones would both be zero and
    // look equal.
    return MD5File(first, firstDigest) && MD5File(second, secondDigest) && firstDigest == secondDigest;
}

} // namespace mivo
