/*
 * Checks hashing, text encoding, comparison and signing by feeding each function fixed inputs and
 * comparing the results with known answers. The hash, HMAC and Base64 tests loop over tables, with
 * the failing input or its size in the message. Signing has no fixed answer here because its keys
 * are made during the test, so a signature is made and then verified with one thing changed at a
 * time. Refusals show up as an empty optional or as false.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>

using platform::base64Decode;
using platform::base64Encode;

TEST(Crypto, Sha1MatchesPublishedVectors) {
    struct Case {
        std::string input;
        const char* hex;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::sha1Hex(c.input), c.hex) << "input of " << c.input.size() << " bytes";
        // The raw digest is 20 bytes; its hex form above has two digits for each, 40 in all.
        EXPECT_EQ(platform::sha1(c.input).size(), 20u);
    }
}

TEST(Crypto, HmacSha1MatchesRfc2202) {
    struct Case {
        std::string key;
        std::string data;
        const char* hex;
    };
    // HMAC works on SHA-1 blocks of 64 bytes. Shorter keys, the empty one included, are padded
    // with zeros, while the 80-byte key is longer than a block and is hashed first, so the table
    // reaches both paths.
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {"", "", "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::hmacSha1Hex(c.key, c.data), c.hex) << "key of " << c.key.size() << " bytes";
    }
}

TEST(Crypto, Base64RoundTripsRfc4648Vectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64Encode(plain), encoded);
        EXPECT_EQ(base64Decode(encoded), std::optional<std::string>(plain)) << encoded;
    }
    // Every byte value makes the trip once, including zero, which would end a C string, and those
    // above 127, which are negative where char is signed.
    std::string allBytes;
    for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<char>(i));
    EXPECT_EQ(base64Decode(base64Encode(allBytes)), allBytes);
    // Wrapped text, as MIME writers produce it.
    EXPECT_EQ(base64Decode("Zm9v\r\nYmFy\n"), std::optional<std::string>("foobar"));
}

TEST(Crypto, MalformedBase64IsRefused) {
    // "Zh==" has the right length and padding, but h stands for 33 (100001) and its low four bits
    // belong to no byte. They must be zero, as in "Zg==", or two texts would decode to the same
    // byte.
    for (const char* text : {"Zm9", "Zm9v!", "Z===", "=Zm9", "Zm=v", "Zh==", "Zm9v YmFy", "Zm9vYmFy=", "====", "%%%%",
                             // Loose forms a lenient decoder would take: outer spaces, padding inside.
                             " Zm9v", "Zm9v\t", "Zg=a", "Zm9v====", "Zm9v\r\n Zg=="}) {
        EXPECT_EQ(base64Decode(text), std::nullopt) << text;
    }
}

TEST(Crypto, ConstantTimeEqualsComparesWholeTexts) {
    EXPECT_TRUE(platform::constantTimeEquals("", ""));
    EXPECT_TRUE(platform::constantTimeEquals("signature", "signature"));
    EXPECT_FALSE(platform::constantTimeEquals("signature", "signaturE"));
    // A text that merely begins the other must not pass, so the lengths count too.
    EXPECT_FALSE(platform::constantTimeEquals("sig", "signature"));
    // The length is given because the literal starts with a zero byte. Small bytes keep their
    // leading zero: 0x00 becomes "00".
    EXPECT_EQ(platform::toHex(std::string("\x00\xff\x10", 3)), "00ff10");
}

// Ed25519 signatures: only the key pair's own signature of exactly the data
// verifies; foreign keys, changed data, cut signatures and garbage do not.
TEST(Crypto, SignaturesVerifyOnlyWithTheirPublicKeyAndData) {
    const auto pair = platform::makeSigningKeyPair();
    const auto other = platform::makeSigningKeyPair();
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(pair && other);
    EXPECT_EQ(platform::publicKeyOf(pair->privatePem), pair->publicPem);
    const std::string data = R"({"productId":"coins","orderId":"7"})";
    const auto signature = platform::signWithPrivateKey(pair->privatePem, data);
    ASSERT_TRUE(signature);
    EXPECT_TRUE(platform::verifyWithPublicKey(pair->publicPem, data, *signature));
    EXPECT_FALSE(platform::verifyWithPublicKey(other->publicPem, data, *signature)) << "foreign key";
    EXPECT_FALSE(platform::verifyWithPublicKey(pair->publicPem, data + " ", *signature)) << "changed data";
    // An Ed25519 signature is 64 bytes, so 40 characters cannot hold one in any text form.
    EXPECT_FALSE(platform::verifyWithPublicKey(pair->publicPem, data, signature->substr(0, 40))) << "cut";
    EXPECT_FALSE(platform::verifyWithPublicKey(pair->publicPem, data, "not base64 !")) << "garbage";
    EXPECT_FALSE(platform::verifyWithPublicKey("-----BEGIN PUBLIC KEY-----\nAAAA\n", data, *signature)) << "bad key";
    EXPECT_FALSE(platform::signWithPrivateKey(pair->publicPem, data)) << "a public key cannot sign";
    EXPECT_FALSE(platform::signWithPrivateKey("", data));
}
