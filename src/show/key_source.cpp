#include "show/key_source.h"

#include <chrono>
#include <memory>
#include <random>

KeySource MakeClockKeySource() {
    // Seeded once, here, from two clocks (nanoseconds) and, where it works, the system's
    // entropy source: two runs differ even when started within the same clock tick.
    const auto steady = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto system = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::uint32_t device = 0;
    try {
        std::random_device rd;
        device = rd();
    } catch (...) {
        // No entropy source: the clocks alone seed the generator.
    }
    std::seed_seq seq{static_cast<std::uint32_t>(steady), static_cast<std::uint32_t>(steady >> 32),
                      static_cast<std::uint32_t>(system), static_cast<std::uint32_t>(system >> 32), device};
    auto engine = std::make_shared<std::mt19937>(seq);
    auto dist = std::make_shared<std::uniform_int_distribution<std::int32_t>>(0, 9999);
    return [engine, dist]() { return (*dist)(*engine); };
}
