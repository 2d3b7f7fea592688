// Sanitizers: whether this test build runs under AddressSanitizer, whose
// processes run several times slower, so that tests that repeat a costly
// round many times (kill tests) can run fewer rounds there.
#pragma once

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif
#else
inline constexpr bool kUnderSanitizers = false;
#endif

// `rounds` in the plain build, a fifth of them (at least one) under the sanitizers.
constexpr int roundsForThisBuild(int rounds) { return kUnderSanitizers ? (rounds + 4) / 5 : rounds; }

}  // namespace testsupport
