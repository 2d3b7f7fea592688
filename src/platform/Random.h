// Random: the runtime's random source; tests seed it for repeatable draws.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    explicit Random(std::uint64_t seed = std::random_device{}()) : engine_(seed) {}
    void seed(std::uint64_t seed) { engine_.seed(seed); }
    // [0, 1)
    double next() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    // Integer in [1, m], like math.random(m).
    long long next(long long m) { return next(1, m); }
    // Integer in [m, n], like math.random(m, n).
    long long next(long long m, long long n) {
        if (n < m) std::swap(m, n);
        return std::uniform_int_distribution<long long>(m, n)(engine_);
    }
    std::mt19937_64& engine() { return engine_; }

private:
    std::mt19937_64 engine_;
};

}  // namespace platform
