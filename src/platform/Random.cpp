// The 64-bit Mersenne Twister behind Random: seeding and the refill of its
// 312 words, with the parameters of std::mt19937_64, so that every seed
// draws what the standard engine draws.
#include "platform/Random.h"

namespace platform {

namespace {
constexpr std::size_t kShift = 156;  // the twist mixes word k with word k + 156 (mod 312)
constexpr std::uint64_t kMatrix = 0xB5026F5AA96619E9ull;
constexpr std::uint64_t kUpperBits = ~std::uint64_t{0} << 31;
constexpr std::uint64_t kLowerBits = ~kUpperBits;
constexpr std::uint64_t kSeedFactor = 6364136223846793005ull;

// The new word k from the old word k, the old word k + 1 and the word
// kShift places on. The matrix is added by a mask, not a branch, so that
// the loops below stay straight.
inline std::uint64_t twist(std::uint64_t word, std::uint64_t nextWord, std::uint64_t far) {
    const std::uint64_t joined = (word & kUpperBits) | (nextWord & kLowerBits);
    return far ^ (joined >> 1) ^ ((std::uint64_t{0} - (joined & 1)) & kMatrix);
}

inline std::uint64_t temper(std::uint64_t word) {
    word ^= (word >> 29) & 0x5555555555555555ull;
    word ^= (word << 17) & 0x71D67FFFEDA60000ull;
    word ^= (word << 37) & 0xFFF7EEE000000000ull;
    return word ^ (word >> 43);
}
}  // namespace

void MersenneTwister64::seed(result_type value) {
    state_[0] = value;
    for (std::size_t i = 1; i < kWords; ++i) {
        const std::uint64_t previous = state_[i - 1];
        state_[i] = kSeedFactor * (previous ^ (previous >> 62)) + i;
    }
    next_ = kWords;
}

void MersenneTwister64::refill() {
    std::uint64_t* const words = state_.data();
    // The first half mixes with words of the second, all still old.
    for (std::size_t k = 0; k < kWords - kShift; ++k) words[k] = twist(words[k], words[k + 1], words[k + kShift]);
    // The second half mixes with words of the first, all renewed already.
    // Its loop stops two short, so both loops run an even count of steps
    // (whole pairs of words in vector registers); the last word wraps
    // around to the renewed first one.
    constexpr std::size_t kPairedEnd = kWords - 2;
    for (std::size_t k = kWords - kShift; k < kPairedEnd; ++k) {
        words[k] = twist(words[k], words[k + 1], words[k - kShift]);
    }
    words[kWords - 2] = twist(words[kWords - 2], words[kWords - 1], words[kWords - 2 - kShift]);
    words[kWords - 1] = twist(words[kWords - 1], words[0], words[kWords - 1 - kShift]);
    for (std::size_t k = 0; k < kWords; ++k) tempered_[k] = temper(words[k]);
    next_ = 0;
}

}  // namespace platform
