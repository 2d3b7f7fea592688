// DrawStats: what one frame sent to the graphics driver, and a summary of a
// window's frames (how many took longer than a frame budget, the mean and
// largest counts) for the debug log. Nothing here allocates per frame.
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
    // A frame over `slowFrameMs` counts as slow.
    explicit FrameStatsSummary(double slowFrameMs = 20) : slowFrameMs_(slowFrameMs) {}
    void add(double frameMs, const DrawStats& stats);
    long frames() const { return frames_; }
    long slowFrames() const { return slowFrames_; }
    double longestMs() const { return longestMs_; }
    // One line: frames, slow frames, longest, and the per-frame means and maxima;
    // `windowPixels` turns the pixels into an overdraw factor.
    std::string describe(double windowPixels) const;

private:
    double slowFrameMs_;
    long frames_ = 0;
    long slowFrames_ = 0;
    double longestMs_ = 0;
    double totalMs_ = 0;
    DrawStats total_;
    DrawStats most_;
};

}  // namespace platform
