// VLProgressionsModule: progression-function makers (see the header).
#include "vlplinthlibrary/progression/VLProgressionsModule.h"

#include <cmath>
#include <limits>
#include <memory>

#include <fmt/format.h>

#include "vlplinthlibrary/core/VLError.h"

namespace vl {

// Each maker returns a closure that owns its data, so a progression outlives the call that made
// it. Checks run when the closure is called, so an empty table throws at the first lookup and not
// in the maker. Only the factorial closure changes state between calls; the others compute from
// captured values alone.
Progression VLProgressionsModule::tableProgression(std::vector<double> progressionTable) {
    return [table = std::move(progressionTable)](double index) {
        if (table.empty()) throw Error("ERROR : VLProgressionsModule : tableProgression - the table is empty");
        const bool present = index >= 1 && std::floor(index) == index && index <= static_cast<double>(table.size());
        // With three entries, 2 gives the second, while 0, 1.5 and 7 give the third.
        return present ? table[static_cast<size_t>(index) - 1] : table.back();
    };
}

// Copies of the returned function share one table through the shared_ptr, so a value found by one
// serves the others.
Progression VLProgressionsModule::factorial() {
    auto known = std::make_shared<std::vector<double>>(std::vector<double>{1});  // known[n] = n!
    return [known](double index) {
        if (index < 0 || std::floor(index) != index)
            throw Error(fmt::format(
                "ERROR : VLProgressionsModule : factorial - expected a whole number from 0, got {}", index));
        // 170! is the largest a double holds: every later one is infinity, and
        // is answered without a table of a billion steps.
        constexpr double kLargestFinite = 170;
        if (index > kLargestFinite) return std::numeric_limits<double>::infinity();
        const auto n = static_cast<size_t>(index);
        while (known->size() <= n) known->push_back(known->back() * static_cast<double>(known->size()));
        // Index 4 grows the table from {1} to {1, 1, 2, 6, 24} and returns 24.
        return (*known)[n];
    };
}

Progression VLProgressionsModule::constant(double value) {
    return [value](double) { return value; };
}

Progression VLProgressionsModule::linear(double a, double b) {
    return [a, b](double index) { return a * index + b; };
}

Progression VLProgressionsModule::exponential(double base) {
    return [base](double index) { return std::pow(base, index); };
}

}  // namespace vl
