// Crypto: SHA-1, HMAC-SHA1 and Base64 through OpenSSL 3's EVP interfaces
// (strict Base64 decoding: malformed text is refused, not guessed at).
#include "platform/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/pem.h>

#include <array>
#include <limits>
#include <memory>
#include <stdexcept>

namespace platform {

namespace {

constexpr size_t kSha1Size = 20;

// These deleters let unique_ptr release the OpenSSL objects on each way out, including the
// exception from cryptoFailure().
struct MdContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct MacDeleter {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
};
struct MacContextDeleter {
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

// Does not return, so code after a failed check can rely on the check having passed.
[[noreturn]] void cryptoFailure(const char* what) {
    throw std::runtime_error(std::string("ERROR : Crypto : ") + what + " failed");
}

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string sha1(std::string_view data) {
    std::unique_ptr<EVP_MD_CTX, MdContextDeleter> context(EVP_MD_CTX_new());
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    // The || chain stops at the first failure, so a null context never reaches OpenSSL and a
    // digest is used only after each step succeeded. The buffer has room for the largest digest;
    // size tells how much of it was filled.
    if (!context || EVP_DigestInit_ex2(context.get(), EVP_sha1(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &size) != 1 || size != kSha1Size) {
        cryptoFailure("SHA-1");
    }
    return std::string(reinterpret_cast<const char*>(digest.data()), size);
}

std::string hmacSha1(std::string_view key, std::string_view data) {
    std::unique_ptr<EVP_MAC, MacDeleter> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac) cryptoFailure("HMAC fetch");
    std::unique_ptr<EVP_MAC_CTX, MacContextDeleter> context(EVP_MAC_CTX_new(mac.get()));
    // A writable array, because the parameter constructor takes a non-const char*. The length 0
    // passed with it makes OpenSSL measure the string itself.
    char digestName[] = "SHA1";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                           OSSL_PARAM_construct_end()};
    // An empty key needs a valid pointer: OpenSSL refuses a null one.
    static const unsigned char kNoKey = 0;
    const auto* keyBytes = key.empty() ? &kNoKey : reinterpret_cast<const unsigned char*>(key.data());
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    size_t size = 0;
    // The digest name in params must be given at init, before any data goes in; the final call
    // gets the buffer's capacity and sets size to the bytes written.
    if (!context || EVP_MAC_init(context.get(), keyBytes, key.size(), params) != 1 ||
        EVP_MAC_update(context.get(), reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1 ||
        EVP_MAC_final(context.get(), digest.data(), &size, digest.size()) != 1 || size != kSha1Size) {
        cryptoFailure("HMAC-SHA1");
    }
    return std::string(reinterpret_cast<const char*>(digest.data()), size);
}

std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Reading each char as unsigned keeps both table indexes within 0 to 15. Byte 0xAF gives 10
    // and 15, hence "af"; a negative char would shift to a negative index.
    for (unsigned char byte : bytes) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0f]);
    }
    return hex;
}

std::string sha1Hex(std::string_view data) { return toHex(sha1(data)); }

std::string hmacSha1Hex(std::string_view key, std::string_view data) { return toHex(hmacSha1(key, data)); }

std::string base64Encode(std::string_view bytes) {
    if (bytes.empty()) return {};
    // EVP_EncodeBlock takes and returns int. The limit is 536870911 * 3 bytes, whose encoding of
    // 536870911 * 4 characters still fits in one.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()) / 4 * 3) cryptoFailure("Base64 encoding");
    // Each started group of three bytes takes four characters: 5 bytes need (5 + 2) / 3 * 4 = 8,
    // plus 1 for the NUL that the resize below cuts off.
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');  // EVP_EncodeBlock ends it with a NUL
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(written));
    return text;
}

// Accepts padded Base64 with optional line breaks (as MIME writers wrap it);
// refuses other characters, bad lengths, misplaced padding and non-zero
// trailing bits. EVP_DecodeBlock alone is lenient (it skips outer spaces and
// reads '=' anywhere as zero bits), so the result is encoded again and must
// give back exactly the text it came from.
std::optional<std::string> base64Decode(std::string_view text) {
    std::string symbols;
    symbols.reserve(text.size());
    for (char c : text) {
        if (!isLineBreak(c)) symbols.push_back(c);
    }
    // Empty text, or text of line breaks alone, is valid and decodes to an empty string, which
    // differs from the nullopt for malformed input.
    if (symbols.empty()) return std::string();
    if (symbols.size() % 4 != 0 || symbols.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    // Counts at most two closing '=' signs. The checks above leave at least four symbols, so the
    // index cannot run below zero.
    size_t padding = 0;
    while (padding < 2 && symbols[symbols.size() - 1 - padding] == '=') ++padding;

    // Sized for whole groups, as EVP_DecodeBlock writes three bytes for every four symbols and
    // counts padding as zero bytes. "QQ==" fills 3 bytes, and dropping the 2 for padding leaves
    // "A".
    std::string bytes(symbols.size() / 4 * 3, '\0');
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                        reinterpret_cast<const unsigned char*>(symbols.data()),
                                        static_cast<int>(symbols.size()));
    // Catches both the -1 for a bad character and a shorter result after outer spaces were
    // skipped.
    if (decoded != static_cast<int>(bytes.size())) return std::nullopt;
    bytes.resize(bytes.size() - padding);
    // "QR==" also decodes to "A", but "A" encodes to "QQ==", so it is refused here.
    if (base64Encode(bytes) != symbols) return std::nullopt;
    return bytes;
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp takes one length for both texts, so the sizes must agree first. Only the
    // comparison of contents is independent of where they differ.
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace {

struct SigningKeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct SigningContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct SigningBioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using SigningKeyPtr = std::unique_ptr<EVP_PKEY, SigningKeyFree>;

// Returns an empty string on failure, which the callers turn into nullopt. The private key is
// written without encryption, as no cipher or passphrase is passed.
std::string signingPemOf(EVP_PKEY* key, bool privatePart) {
    std::unique_ptr<BIO, SigningBioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio) return {};
    const int written = privatePart ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
                                    : PEM_write_bio_PUBKEY(bio.get(), key);
    if (written != 1) return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // data points into memory the BIO owns, so the text is copied out before the BIO is freed.
    return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

SigningKeyPtr signingKeyOf(std::string_view pem, bool privatePart) {
    // The upper bound also keeps the cast of the size to int exact.
    if (pem.empty() || pem.size() > 16384) return nullptr;
    // The BIO reads the caller's bytes in place without copying them, so pem must stay alive until
    // the key is parsed.
    std::unique_ptr<BIO, SigningBioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    SigningKeyPtr key(privatePart ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                           : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // A well-formed key of another type, such as RSA, is refused too, so signing and verifying
    // meet only Ed25519 keys.
    if (key && EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

}  // namespace

std::optional<SigningKeyPair> makeSigningKeyPair() {
    SigningKeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key) return std::nullopt;
    SigningKeyPair pair{signingPemOf(key.get(), true), signingPemOf(key.get(), false)};
    // A pair is returned only when both halves were written.
    if (pair.privatePem.empty() || pair.publicPem.empty()) return std::nullopt;
    return pair;
}

std::optional<std::string> publicKeyOf(std::string_view privatePem) {
    SigningKeyPtr key = signingKeyOf(privatePem, true);
    if (!key) return std::nullopt;
    std::string pem = signingPemOf(key.get(), false);
    if (pem.empty()) return std::nullopt;
    return pem;
}

std::optional<std::string> signWithPrivateKey(std::string_view privatePem, std::string_view data) {
    SigningKeyPtr key = signingKeyOf(privatePem, true);
    std::unique_ptr<EVP_MD_CTX, SigningContextFree> context(EVP_MD_CTX_new());
    // Ed25519 does its own hashing, so the digest argument stays null and the data goes through
    // the one-shot EVP_DigestSign instead of update calls.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return std::nullopt;
    size_t size = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // With a null buffer this call only reports the signature size; the second one signs.
    if (EVP_DigestSign(context.get(), nullptr, &size, bytes, data.size()) != 1) return std::nullopt;
    std::string signature(size, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size, bytes, data.size()) != 1)
        return std::nullopt;
    signature.resize(size);
    return base64Encode(signature);
}

bool verifyWithPublicKey(std::string_view publicPem, std::string_view data, std::string_view signatureBase64) {
    std::optional<std::string> signature = base64Decode(signatureBase64);
    // An Ed25519 signature is 64 bytes, or 88 characters in Base64. Malformed text and wrong sizes
    // end here, before any key is parsed.
    if (!signature || signature->size() != 64) return false;
    SigningKeyPtr key = signingKeyOf(publicPem, false);
    std::unique_ptr<EVP_MD_CTX, SigningContextFree> context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // The result must equal 1: a mismatch gives 0, but other errors may give a negative value,
    // which a plain truth test would accept.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

}  // namespace platform
