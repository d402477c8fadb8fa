#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct evp_md_ctx_st;

// MD5 (RFC 1321), for telling contents apart; it is no protection against an attacker. The functions throw
// `std::runtime_error` on a system whose cryptography policy forbids MD5.
namespace mivo {

using Md5Digest = std::array<std::uint8_t, 16>;

struct Md5ContextDeleter {
    void operator()(evp_md_ctx_st* context) const noexcept;
};
using Md5Context = std::unique_ptr<evp_md_ctx_st, Md5ContextDeleter>;

void Md5Begin(Md5Context& context);
void Md5Add(Md5Context& context, const void* data, std::size_t size);

/// Leaves the context empty.
void Md5End(Md5Digest& digest, Md5Context& context);

void MD5Buffer(const void* data, std::size_t size, Md5Digest& digest);

/// False, with the digest untouched, when the file can't be read to its end.
bool MD5File(const std::wstring& path, Md5Digest& digest);

/// 32 hexadecimal digits.
std::string MD5DigestText(const Md5Digest& digest, bool lowerCase);

std::string Md5HexOfBytes(const void* data, std::size_t size, bool lowerCase);
std::string Md5HexOfText(const std::string& text, bool lowerCase);
std::wstring Md5HexOfWideText(const std::wstring& text, bool lowerCase);

/// Empty when the file can't be read.
std::wstring Md5HexOfFile(const std::wstring& path, bool lowerCase);

/// False when either file can't be read.
bool FilesHaveSameContent(const std::wstring& first, const std::wstring& second);

} // namespace mivo
