// Crypto: SHA-1, HMAC-SHA1 and Base64 (OpenSSL 3 EVP).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Raw 20-byte digests.
std::string sha1(std::string_view data);
std::string hmacSha1(std::string_view key, std::string_view data);
// Lower-case hexadecimal of any bytes.
std::string toHex(std::string_view bytes);
std::string sha1Hex(std::string_view data);
std::string hmacSha1Hex(std::string_view key, std::string_view data);
std::string base64Encode(std::string_view bytes);
// Nothing on malformed input.
std::optional<std::string> base64Decode(std::string_view text);
// Compares in time that does not depend on where the texts differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace platform
