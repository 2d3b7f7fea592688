// LaunchArt: the launch images the loading screen shows while the first
// scene loads ("Default.png" and its variants for taller phones and
// tablets), drawn from the list in the assets' "launch-images.json": the
// game's name over the frog on its lily pad in the pond. A phone's image is
// portrait-shaped and holds the landscape picture turned a quarter clockwise,
// as the loading screen turns it back by -90 degrees on a landscape screen.
#pragma once

#include <filesystem>

namespace artgen {

// Draws every image of the list into `buildRoot`; answers false on any failure.
bool generateLaunchImages(const std::filesystem::path& description, const std::filesystem::path& sourceRoot,
                          const std::filesystem::path& buildRoot);

}  // namespace artgen
