// Random: the runtime's random source; tests seed it for repeatable draws.
// Its engine is a 64-bit Mersenne Twister whose draws are those of
// std::mt19937_64 for every seed, with a refill written as straight loops
// the compiler turns into vector code, and the tempering done there too.
// It is kept in place of the standard engine only for that speed: bench/random
// (EngineBesideStandard) measures its time per draw beside std::mt19937_64's;
// should the ratio reach 1, the standard engine takes its place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>

namespace platform {

// A uniform random bit generator: std distributions draw from it as from
// std::mt19937_64 with the same seed, value for value.
class MersenneTwister64 {
public:
    using result_type = std::uint64_t;
    static constexpr std::size_t kWords = 312;
    static constexpr result_type default_seed = 5489u;

    explicit MersenneTwister64(result_type value = default_seed) { seed(value); }
    void seed(result_type value);
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type{0}; }
    result_type operator()() {
        if (next_ >= kWords) refill();
        return tempered_[next_++];
    }

private:
    // Renews the whole state and tempers every new word into tempered_.
    void refill();
    std::array<std::uint64_t, kWords> state_;
    std::array<std::uint64_t, kWords> tempered_;  // the draws of the current state, in order
    std::size_t next_ = kWords;                   // next draw in tempered_; kWords: refill first
};

class Random {
public:
    explicit Random(std::uint64_t seed = std::random_device{}()) : engine_(seed) {}
    void seed(std::uint64_t seed) { engine_.seed(seed); }
    // [0, 1): the value std::uniform_real_distribution<double>(0, 1) draws
    // from the engine, bit for bit (64 bits over 2^64, kept below 1),
    // without its generic steps, as particle births draw many at a time.
    double next() {
        // The two halves convert exactly, and their sum rounds once, as the
        // whole number's conversion would, without its branch on the top bit.
        const std::uint64_t bits = engine_();
        const double value = static_cast<double>(static_cast<std::uint32_t>(bits >> 32)) * 0x1p-32 +
                             static_cast<double>(static_cast<std::uint32_t>(bits)) * 0x1p-64;
        return value < 1 ? value : kBelowOne;
    }
    // Integer in [1, m], like math.random(m).
    long long next(long long m) { return next(1, m); }
    // Integer in [m, n], like math.random(m, n).
    long long next(long long m, long long n) {
        if (n < m) std::swap(m, n);
        return std::uniform_int_distribution<long long>(m, n)(engine_);
    }
    MersenneTwister64& engine() { return engine_; }

private:
    static constexpr double kBelowOne = 1 - 0x1p-53;  // the largest double under 1
    MersenneTwister64 engine_;
};

}  // namespace platform
