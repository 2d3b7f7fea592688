// VLFBCommon: the picture, filter and time-out helpers of the social clients.
#include "vlplinthlibrary/social/VLFBCommon.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <filesystem>

#include "platform/Crypto.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/Url.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"

namespace vl::fbcommon {

using json = nlohmann::json;

namespace {

// Text goes out bare, because JSON encoding would wrap it in quotes; a number such as 100 becomes
// the text 100.
std::string fbParameterText(const json& value) {
    return value.is_string() ? value.get<std::string>() : platform::encodeJson(value);
}

// The address's extension, kept only when it names a picture format.
std::string fbPictureExtension(const std::string& url) {
    // Only the address's path is searched, so a query after it cannot hide or fake an extension. A
    // path ending in "photo.PNG" gives ".png". In "/v2.0/photo" the last dot yields ".0/photo",
    // which matches no known format, so the result is ".jpg". An address that cannot be parsed
    // ends there too.
    auto parsed = platform::parseUrl(url);
    const std::string path = parsed ? parsed->path : std::string();
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : {".png", ".jpg", ".jpeg", ".gif"}) {
        if (extension == known) return extension;
    }
    return ".jpg";
}

}  // namespace

std::string pictureCacheId(const json& requestParams) {
    std::string id = "pictureURL";
    if (!requestParams.is_object()) return id;
    // A type wins over any size, and a width without a height (or the reverse) leaves the bare
    // key. Width 100 and height 50 give "pictureURL_100x50".
    if (requestParams.contains("type")) return id + "_" + fbParameterText(requestParams["type"]);
    if (requestParams.contains("width") && requestParams.contains("height")) {
        id += "_" + fbParameterText(requestParams["width"]) + "x" + fbParameterText(requestParams["height"]);
    }
    return id;
}

std::string picturePath(Context& context, const std::string& userId, const json& requestParams) {
    const auto* device = context.find<platform::DeviceInfo>();
    // A missing device or a scale that is not positive counts as 1.0, which keeps the division
    // below from dividing by zero.
    const double scale = device != nullptr && device->contentScale > 0 ? device->contentScale : 1.0;
    json query = requestParams.is_object() ? requestParams : json::object();
    for (const char* size : {"width", "height"}) {
        if (query.contains(size) && query[size].is_number()) {
            // Only numbers are scaled; a size given as text passes unchanged. With a scale of 0.5,
            // user "me" and a width and height of 100, the result is
            // "me/picture?redirect=false&height=200&width=200&", the names being in the JSON
            // object's sorted order.
            query[size] = static_cast<long long>(std::llround(query[size].get<double>() / scale));
        }
    }
    std::string path = platform::urlEscape(userId) + "/picture?redirect=false";
    for (const auto& [name, value] : query.items()) {
        path += "&" + platform::urlEscape(name) + "=" + platform::urlEscape(fbParameterText(value));
    }
    return path + "&";
}

std::string pictureFileName(std::string_view folder, const std::string& url) {
    return std::string(folder) + "/" + platform::sha1Hex(url) + fbPictureExtension(url);
}

void downloadPicture(Context& context, PictureDownload download, const json& address) {
    // Each outcome below ends in this one function, so a missing callback and a throwing one are
    // handled in a single place.
    auto deliver = [&context, callback = std::move(download.callback)](const json& picture) {
        if (!callback) return;
        try {
            callback(picture);
        } catch (const std::exception& error) {
            context.get<VLLogger>().printLine(std::string("Failed in downloadPictureCallback callback: ") + error.what());
        }
    };
    if (!address.is_object() || !address.contains("url") || !address["url"].is_string()) {
        deliver(nullptr);
        return;
    }
    const std::string url = address["url"].get<std::string>();
    PictureFiles& pictures = *download.files;
    // Forgetting the record makes the lookup below miss, which forces a new download.
    if (download.invalidateCache) pictures.erase(url);
    const platform::Files& files = context.files();
    // The record alone is not enough: a file in the temporary directory can vanish during the run,
    // and then the picture is fetched again.
    if (auto cached = pictures.find(url); cached != pictures.end() &&
        files.exists(cached->second.value("filename", std::string()), platform::Directory::Temporary)) {
        deliver(cached->second);
        return;
    }
    platform::HttpClient* http = context.http();
    if (http == nullptr) {
        deliver(nullptr);
        return;
    }
    const std::string filename = pictureFileName(download.folder, url);
    const auto target = files.pathFor(filename, platform::Directory::Temporary);
    std::error_code ignored;
    // The error code overload keeps a failure to create the folder from throwing here.
    std::filesystem::create_directories(target.parent_path(), ignored);
    platform::HttpRequest request;
    request.url = url;
    request.downloadTo = target;
    http->request(std::move(request), [alive = download.clientAlive, &pictures, url, filename,
                                       deliver](const platform::HttpResponse& response) {
        // This check must come first: `pictures` is a reference to the client's own map and may
        // dangle once the client is gone.
        if (auto living = alive.lock(); !living || !*living) return;
        if (response.isError || !response.file) {
            deliver(nullptr);
            return;
        }
        json picture = {{"filename", filename}, {"baseDirectory", "TemporaryDirectory"}};
        pictures[url] = picture;
        deliver(picture);
    });
}

bool matchesFilters(const json& entry, const json& filters) {
    if (!filters.is_object()) return true;
    // An entry that is not an object has no fields, so it passes only an empty filter.
    if (!entry.is_object()) return filters.empty();
    for (const auto& [field, value] : filters.items()) {
        // Values compare as JSON, type included: the text "1" does not match the number 1.
        if (!entry.contains(field) || entry[field] != value) return false;
    }
    return true;
}

platform::TimerId startRequestTimer(Context& context, double ms, std::weak_ptr<bool> clientAlive,
                                    std::function<void()> expire) {
    return context.runtime().performWithDelay(
        ms, [alive = std::move(clientAlive), expire = std::move(expire)](const platform::TimerEvent&) {
            if (auto living = alive.lock(); living && *living) expire();
        });
}

void cancelRequestTimer(Context& context, platform::TimerId& timer) {
    // Zero stands for no timer, and resetting the id makes a second cancel harmless.
    if (timer != 0) context.runtime().cancelTimer(timer);
    timer = 0;
}

}  // namespace vl::fbcommon
