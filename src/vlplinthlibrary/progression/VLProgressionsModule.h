// VLProgressionsModule: makers of progression functions, from an index (a
// level or step number) to a value, for callers that grow a quantity level
// by level.
#pragma once

#include <functional>
#include <vector>

namespace vl {

using Progression = std::function<double(double index)>;

class VLProgressionsModule {
public:
    VLProgressionsModule() = delete;

    // Entry `index` (from 1) of the table; any index that names no entry
    // (past the end, say) gives the last entry. Throws vl::Error for an empty table.
    static Progression tableProgression(std::vector<double> progressionTable);
    // index!, each value computed once from the one before and remembered.
    // Throws vl::Error for a negative or fractional index.
    static Progression factorial();
    static Progression constant(double value);
    static Progression linear(double a = 1, double b = 0);
    static Progression exponential(double base);
};

}  // namespace vl
