// Random: the runtime's random source; tests seed it for repeatable draws.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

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
    std::mt19937_64& engine() { return engine_; }

private:
    static constexpr double kBelowOne = 1 - 0x1p-53;  // the largest double under 1
    std::mt19937_64 engine_;
};

}  // namespace platform
