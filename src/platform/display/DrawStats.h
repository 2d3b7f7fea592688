// DrawStats: what one frame sent to the graphics driver, and a summary of a
// run's frames (how many used more of the main thread's CPU than a frame
// has, the longest, the mean and largest draw counts) for the debug log.
// Nothing here allocates per frame.
#pragma once

#include <string>

namespace platform {

struct DrawStats {
    long drawCalls = 0;        // geometry submissions to the driver
    long textureSwitches = 0;  // submissions whose texture differs from the previous one's (plain colour counts as one)
    long culledDraws = 0;      // draws skipped as wholly outside the view or clip
    double pixels = 0;         // area of the triangles drawn, clipped to the view (when the renderer counts it); over the window's area: overdraw
};

class FrameStatsSummary {
public:
    // A frame whose main-thread CPU is over `slowFrameMs` counts as slow
    // (by default the 16.7 ms a frame has at 60 frames a second).
    explicit FrameStatsSummary(double slowFrameMs = 1000.0 / 60.0) : slowFrameMs_(slowFrameMs) {}
    // One frame: its wall time, the CPU the main thread spent on it (ms)
    // and what it drew (nothing for a frame not drawn).
    void add(double frameMs, double cpuMs, const DrawStats& stats = {});
    long frames() const { return frames_; }
    long slowFrames() const { return slowFrames_; }
    double longestMs() const { return longestMs_; }
    double longestCpuMs() const { return longestCpuMs_; }
    // The frame (counted from 0) that used the most CPU.
    long longestCpuFrame() const { return longestCpuFrame_; }
    // One line: frames, slow frames, the longest, and the per-frame means and
    // maxima of the draws; `windowPixels` turns the pixels into an overdraw
    // factor (0: a run that drew no frame, whose draws are left out).
    std::string describe(double windowPixels) const;

private:
    double slowFrameMs_;
    long frames_ = 0;
    long slowFrames_ = 0;
    double longestMs_ = 0;
    double totalMs_ = 0;
    double longestCpuMs_ = 0;
    long longestCpuFrame_ = 0;
    double totalCpuMs_ = 0;
    DrawStats total_;
    DrawStats most_;
};

}  // namespace platform
