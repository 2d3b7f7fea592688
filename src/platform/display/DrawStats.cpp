// DrawStats: the window's frame summary.
#include "platform/display/DrawStats.h"

#include <algorithm>
#include <cstdio>

namespace platform {

void FrameStatsSummary::add(double frameMs, const DrawStats& stats) {
    ++frames_;
    if (frameMs > slowFrameMs_) ++slowFrames_;
    longestMs_ = std::max(longestMs_, frameMs);
    totalMs_ += frameMs;
    total_.drawCalls += stats.drawCalls;
    total_.textureSwitches += stats.textureSwitches;
    total_.culledDraws += stats.culledDraws;
    total_.pixels += stats.pixels;
    most_.drawCalls = std::max(most_.drawCalls, stats.drawCalls);
    most_.textureSwitches = std::max(most_.textureSwitches, stats.textureSwitches);
    most_.culledDraws = std::max(most_.culledDraws, stats.culledDraws);
    most_.pixels = std::max(most_.pixels, stats.pixels);
}

std::string FrameStatsSummary::describe(double windowPixels) const {
    const double n = frames_ > 0 ? static_cast<double>(frames_) : 1;
    const double area = windowPixels > 0 ? windowPixels : 1;
    char line[400];
    std::snprintf(line, sizeof line,
                  "%ld frames, %ld over %.0f ms, mean %.2f ms, longest %.1f ms; a frame (mean / most): "
                  "%.1f / %ld draw calls, %.1f / %ld texture switches, %.1f / %ld culled draws, "
                  "overdraw %.2f / %.2f x the window",
                  frames_, slowFrames_, slowFrameMs_, totalMs_ / n, longestMs_, total_.drawCalls / n,
                  most_.drawCalls, total_.textureSwitches / n, most_.textureSwitches, total_.culledDraws / n,
                  most_.culledDraws, total_.pixels / n / area, most_.pixels / area);
    return line;
}

}  // namespace platform
