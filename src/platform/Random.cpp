// The 64-bit Mersenne Twister behind Random: seeding and the refill of its
// 312 words, with the parameters of std::mt19937_64, so that every seed
// draws what the standard engine draws.
#include "platform/Random.h"

#include <random>

namespace platform {

// Standard distributions, shuffles and the like take it.
static_assert(std::uniform_random_bit_generator<MersenneTwister64>);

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

namespace {
// Renews the 312 words and tempers each into `tempered`. The loops run
// whole groups of four words, so that vector registers of two or four words
// take them without a scalar tail; the functions below compile it for the
// processor at hand.
[[gnu::always_inline]] inline void renewWords(std::uint64_t* __restrict words, std::uint64_t* __restrict tempered) {
    constexpr std::size_t kWords = MersenneTwister64::kWords;
    // The first half mixes with words of the second, all still old.
    for (std::size_t k = 0; k < kWords - kShift; ++k) words[k] = twist(words[k], words[k + 1], words[k + kShift]);
    // The second half mixes with words of the first, all renewed already:
    // 152 words in the loop, three after it, and the last one wraps around
    // to the renewed first word.
    constexpr std::size_t kGroupedEnd = kWords - 4;
    for (std::size_t k = kWords - kShift; k < kGroupedEnd; ++k) {
        words[k] = twist(words[k], words[k + 1], words[k - kShift]);
    }
    for (std::size_t k = kGroupedEnd; k < kWords - 1; ++k) words[k] = twist(words[k], words[k + 1], words[k - kShift]);
    words[kWords - 1] = twist(words[kWords - 1], words[0], words[kWords - 1 - kShift]);
    for (std::size_t k = 0; k < kWords; ++k) tempered[k] = temper(words[k]);
}

void renewWithBaseline(std::uint64_t* words, std::uint64_t* tempered) { renewWords(words, tempered); }

#if defined(__x86_64__) && defined(__GNUC__)
// Four words a step where the processor has AVX2, chosen once at run time;
// SSE2 (two a step) is the baseline every x86-64 processor has.
[[gnu::target("avx2")]] void renewWithAvx2(std::uint64_t* words, std::uint64_t* tempered) {
    renewWords(words, tempered);
}

using Renew = void (*)(std::uint64_t*, std::uint64_t*);
Renew chooseRenew() { return __builtin_cpu_supports("avx2") ? renewWithAvx2 : renewWithBaseline; }
#endif
}  // namespace

void MersenneTwister64::refill() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const Renew renew = chooseRenew();
    renew(state_.data(), tempered_.data());
#else
    renewWithBaseline(state_.data(), tempered_.data());
#endif
    next_ = 0;
}

}  // namespace platform
