// ContentSettings: the platform's content settings of the game (the global
// record `application`): a 320 by 480 portrait content area, letterbox
// scaling centred, 60 frames per second, image variants by scale, the authored
// background size and the notification kinds.
#pragma once

#include <string>
#include <vector>

namespace pv {

struct ImageVariant {
    std::string suffix;
    double fromScale;  // imageSuffix: the variant is used from this scale factor
    double factor;     // imageFactor
};

struct ContentSettings {
    double width = 320;
    double height = 480;
    std::string scale = "letterbox";
    std::string xAlign = "center";
    std::string yAlign = "center";
    int fps = 60;
    std::vector<ImageVariant> imageVariants{{"-ipad", 1.5, 2}, {"-ipadhd", 4, 4}};
    double bgWidth = 512;
    double bgHeight = 384;
    std::vector<std::string> notificationTypes{"badge", "sound", "alert"};
};

// The image suffix for a scale factor, or empty below every variant.
std::string imageSuffixFor(const ContentSettings& settings, double scaleFactor);

}  // namespace pv
