// Crypto: SHA-1, HMAC-SHA1, Base64 and Ed25519 signatures (OpenSSL 3 EVP).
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
// An Ed25519 key pair as PEM texts (PKCS#8 private key, SubjectPublicKeyInfo
// public key); nothing when OpenSSL cannot make one.
struct SigningKeyPair {
    std::string privatePem;
    std::string publicPem;
};
std::optional<SigningKeyPair> makeSigningKeyPair();
// The public key (PEM) of a private key; nothing for one that does not decode.
std::optional<std::string> publicKeyOf(std::string_view privatePem);
// The Base64 Ed25519 signature of `data`; nothing for a key that does not decode.
std::optional<std::string> signWithPrivateKey(std::string_view privatePem, std::string_view data);
// True only for a signature of exactly `data` made with the key of `publicPem`.
bool verifyWithPublicKey(std::string_view publicPem, std::string_view data, std::string_view signatureBase64);

// Compares in time that does not depend on where the texts differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace platform
