// DrawStats: the frame summary of the debug log.
#include "platform/display/DrawStats.h"

#include <algorithm>
#include <cstdio>

namespace platform {

void FrameStatsSummary::add(double frameMs, double cpuMs, const DrawStats& stats) {
    // The index is taken before frames_ grows, so the first frame is 0. The strict comparison
    // keeps the earliest of equally long frames.
    if (cpuMs > longestCpuMs_) {
        longestCpuMs_ = cpuMs;
        longestCpuFrame_ = frames_;
    }
    ++frames_;
    // Only CPU time decides, and a frame exactly at the limit is not slow: a 30 ms frame that used
    // 5 ms of CPU does not count.
    if (cpuMs > slowFrameMs_) ++slowFrames_;
    longestMs_ = std::max(longestMs_, frameMs);
    totalMs_ += frameMs;
    totalCpuMs_ += cpuMs;
    total_.drawCalls += stats.drawCalls;
    total_.textureSwitches += stats.textureSwitches;
    total_.culledDraws += stats.culledDraws;
    total_.pixels += stats.pixels;
    // Each maximum is kept on its own, so the four may come from different frames.
    most_.drawCalls = std::max(most_.drawCalls, stats.drawCalls);
    most_.textureSwitches = std::max(most_.textureSwitches, stats.textureSwitches);
    most_.culledDraws = std::max(most_.culledDraws, stats.culledDraws);
    most_.pixels = std::max(most_.pixels, stats.pixels);
}

std::string FrameStatsSummary::describe(double windowPixels) const {
    // With no frames the divisor is 1, so the means print as 0 rather than dividing by zero.
    const double n = frames_ > 0 ? static_cast<double>(frames_) : 1;
    char line[480];
    int length = std::snprintf(line, sizeof line,
                               "%ld frames, %ld over %.1f ms of main-thread CPU, CPU mean %.2f ms, longest %.2f ms "
                               "(frame %ld); wall mean %.2f ms, longest %.1f ms",
                               frames_, slowFrames_, slowFrameMs_, totalCpuMs_ / n, longestCpuMs_, longestCpuFrame_,
                               totalMs_ / n, longestMs_);
    // snprintf returns the length the full text needs, or a negative value on error, so the draws
    // are appended only if the first part fitted whole.
    if (windowPixels > 0 && length > 0 && static_cast<std::size_t>(length) < sizeof line) {
        // Writing starts on the first part's terminator, and text beyond the buffer is cut. Two
        // frames totalling 3,000,000 pixels in a 1,000,000-pixel window give a mean overdraw of
        // 1.50.
        std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                      "; a frame (mean / most): %.1f / %ld draw calls, %.1f / %ld texture switches, "
                      "%.1f / %ld culled draws, overdraw %.2f / %.2f x the window",
                      total_.drawCalls / n, most_.drawCalls, total_.textureSwitches / n, most_.textureSwitches,
                      total_.culledDraws / n, most_.culledDraws, total_.pixels / n / windowPixels,
                      most_.pixels / windowPixels);
    }
    return line;
}

}  // namespace platform
