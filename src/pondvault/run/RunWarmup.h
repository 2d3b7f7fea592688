// RunWarmup: reads ahead what building a process's first run would read in
// the frame that builds it: the stages' pattern sets with their filtered
// layers, the physics shapes and the descriptions of the sheets the stages
// stream in. Started from the home screen, it reads one
// piece a frame until all are kept in their context services, so the run's
// scene is made from them instead. A piece that cannot be read is left for
// the run itself, which reports it as it always has.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/Runtime.h"

namespace vl {
class Context;
}

namespace pv {

class RunWarmup {
public:
    explicit RunWarmup(vl::Context& context);
    ~RunWarmup();
    RunWarmup(const RunWarmup&) = delete;
    RunWarmup& operator=(const RunWarmup&) = delete;

    // Reads the pieces left, one at the end of each frame from the next one
    // on; nothing when reading already or finished.
    void start();
    // Reads the next piece now; false once none is left.
    bool step();
    bool finished() const { return next_ >= pieces_.size(); }

private:
    void stopReading();

    vl::Context& context_;
    std::vector<std::function<void()>> pieces_;
    std::size_t next_ = 0;
    platform::ListenerId hook_ = 0;
};

}  // namespace pv
