// VLExperienceManagerFilePersistent: experience state in the settings file.
#include "vlplinthlibrary/persistence/VLExperienceManager/VLExperienceManagerFilePersistent.h"

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace vl {

namespace {

// Keeps a subject's level and experience in members that are loaded from the settings file once,
// at construction. Setters touch only these members, so a change reaches the settings file through
// save() alone, which writes both values as one entry.
class FileState : public VLExperienceState {
public:
    FileState(VLSettingsFile& settings, std::string key, int initialLevel) : settings_(settings), key_(std::move(key)) {
        nlohmann::json stored = settings.read(key_);
        // An entry that is not an object, such as null for a new subject, gives the initial level
        // and zero experience; an object lacking one key gets the default for that key only.
        level_ = stored.is_object() ? stored.value("level", initialLevel) : initialLevel;
        experience_ = stored.is_object() ? stored.value("experience", 0.0) : 0.0;
    }
    int getLevel() const override { return level_; }
    void setLevel(int level) override { level_ = level; }
    double getExperience() const override { return experience_; }
    void setExperience(double experience) override { experience_ = experience; }
    void save() override { settings_.write(key_, {{"level", level_}, {"experience", experience_}}); }

private:
    // Held by reference, so the settings file must outlive this state.
    VLSettingsFile& settings_;
    std::string key_;
    int level_ = 1;
    double experience_ = 0;
};

}  // namespace

std::unique_ptr<VLExperienceState> VLExperienceManagerFilePersistent::create(const VLExperienceManagerParams& params) {
    return std::make_unique<FileState>(context_.get<VLSettingsFile>(), params.id, params.initialLevel);
}

}  // namespace vl
