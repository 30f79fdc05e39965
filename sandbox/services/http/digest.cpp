/*
 * Wraps OpenSSL's MD5 and HMAC-SHA1 and writes the digests as text. The raw digest goes into a
 * stack buffer, and the public functions turn it into hexadecimal or Base64; no state is kept
 * between calls.
 */
#include "sandbox/services/http/digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace quillon::sandbox {
namespace {

std::string base64(const unsigned char* data, std::size_t size) {
    // Every started group of three bytes gives four characters, so a 16-byte MD5 takes 4 * 6 = 24.
    // The encoder also writes a closing zero, which lands on the string's own terminator.
    std::string out(4 * ((size + 2) / 3), '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

void md5(const void* data, std::size_t size, unsigned char* digest) {
    unsigned int length = 0;
    EVP_Digest(data, size, digest, &length, EVP_md5(), nullptr);
}

}  // namespace

std::string md5Hex(std::string_view text) {
    unsigned char digest[16];
    md5(text.data(), text.size(), digest);
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : digest) {
        // High half first: 0xA5 becomes "a5".
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

std::string md5Base64(std::span<const std::uint8_t> bytes) {
    unsigned char digest[16];
    md5(bytes.data(), bytes.size(), digest);
    return base64(digest, sizeof digest);
}

std::string hmacSha1Base64(std::string_view key, std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length);
    // SHA-1 fills 20 bytes of the larger buffer, so only those are encoded.
    return base64(digest, length);
}

}  // namespace quillon::sandbox
