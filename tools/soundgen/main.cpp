// pv_soundgen SOURCE_ASSETS BUILD_ASSETS: synthesises every sound of
// SOURCE_ASSETS/Sounds/sound_list.json into BUILD_ASSETS/Sounds/ as Ogg
// Vorbis, so the repository keeps no audio binaries. Each file is written
// beside its final name and renamed over it when complete.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "Synth.h"

namespace fs = std::filesystem;

namespace {

// Returns the exit status, so main can report and stop in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "ERROR : pv_soundgen : %s\n", message.c_str());
    return 1;
}

// Answers false when `name` could reach outside the output folder.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != ".." && name.ends_with(".ogg");
}

}  // namespace

int main(int argc, char** argv) {
    // The program name counts as the first argument, hence 3 for two folders.
    if (argc != 3) {
        return fail("usage: pv_soundgen SOURCE_ASSETS BUILD_ASSETS");
    }
    const fs::path listPath = fs::path(argv[1]) / "Sounds" / "sound_list.json";
    const fs::path outDir = fs::path(argv[2]) / "Sounds";
    std::ifstream in(listPath);
    if (!in) {
        return fail("cannot read " + listPath.string());
    }
    nlohmann::json list;
    try {
        list = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        return fail(listPath.string() + " is not valid JSON: " + e.what());
    }
    std::error_code ec;
    // A folder that already exists is not an error, so repeated runs pass.
    fs::create_directories(outDir, ec);
    if (ec) {
        return fail("cannot create " + outDir.string() + ": " + ec.message());
    }
    // Both settings apply to the whole list; a single sound cannot override them.
    const int rate = list.value("sampleRate", 22050);
    const float quality = list.value("quality", 0.3f);
    int written = 0;
    for (const auto& sound : list.value("sounds", nlohmann::json::array())) {
        const std::string name = sound.value("file", std::string());
        // Checked before the name becomes part of a path: "hit.ogg" passes, while "fx/hit.ogg" and
        // an entry without a file name stop the run.
        if (!isPlainFileName(name)) {
            return fail("sound file names must be plain .ogg names, not '" + name + "'");
        }
        std::string error;
        // Failures arrive in two ways: renderSound throws for a bad description, writeOggVorbis
        // returns false and fills error. Either ends the run at the first bad sound, and files
        // finished before it stay in place.
        try {
            const auto samples = soundgen::renderSound(sound, rate);
            const fs::path temporary = outDir / (name + ".tmp");
            if (!soundgen::writeOggVorbis(temporary, samples, rate, quality, &error)) {
                return fail(error);
            }
            // Source and target share a folder, so this is a plain rename that replaces an older
            // file of that name. If two entries use the same name, the later one wins.
            fs::rename(temporary, outDir / name, ec);
            if (ec) {
                return fail("cannot rename " + temporary.string() + ": " + ec.message());
            }
        } catch (const std::exception& e) {
            return fail(name + ": " + e.what());
        }
        ++written;
    }
    std::printf("pv_soundgen: %d sounds in %s\n", written, outDir.string().c_str());
    return 0;
}
