// VLFBCommon: what the social-network client (VLFB) shares with its earlier
// versions (old/VLFBV1, old/VLFBV2): the profile-picture request and download,
// the list answers' filter, and the requests' time-outs. The rest of the old
// clients repeats the current one's code on purpose.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"

namespace vl {

class Context;

namespace fbcommon {

// The cache key of a picture request: "pictureURL", then "_" and the type,
// or "_", the width, "x" and the height.
std::string pictureCacheId(const nlohmann::json& requestParams);
// The graph path of a picture request ("ID/picture?redirect=false&...&"),
// the width and height turned from content units into device pixels.
std::string picturePath(Context& context, const std::string& userId, const nlohmann::json& requestParams);
// A downloaded picture's file in `folder` of the temporary directory: a hash
// of its address with a picture extension, so nothing remote becomes part of
// a path.
std::string pictureFileName(std::string_view folder, const std::string& url);

// Downloaded pictures by address: {"filename", "baseDirectory"}.
using PictureFiles = std::map<std::string, nlohmann::json>;

struct PictureDownload {
    std::string folder;                 // in the temporary directory
    PictureFiles* files = nullptr;      // the client's, for the run
    std::weak_ptr<bool> clientAlive;    // nothing is answered once it is gone
    bool invalidateCache = false;
    std::function<void(const nlohmann::json&)> callback;  // the picture record, or null
};

// Answers the picture at the address record's `url` from its file when it was
// downloaded this run and is still there, else downloads it; null when there
// is no address, no HTTP client or the download fails. A callback that throws
// is reported, not passed on.
void downloadPicture(Context& context, PictureDownload download, const nlohmann::json& address);

// Whether a list entry has every field of `filters` (an object) at its value.
bool matchesFilters(const nlohmann::json& entry, const nlohmann::json& filters);

// A request's time-out: `expire` runs after `ms` unless cancelled, and only
// while the client lives.
platform::TimerId startRequestTimer(Context& context, double ms, std::weak_ptr<bool> clientAlive,
                                    std::function<void()> expire);
// Cancels the timer, if any, and clears the id.
void cancelRequestTimer(Context& context, platform::TimerId& timer);

}  // namespace fbcommon
}  // namespace vl
