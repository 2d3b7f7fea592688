// VLExperienceManager: a level and the experience collected towards the next
// one for a named subject, with a caller-given curve, a maximum level and
// chained level-ups when a large amount arrives at once. Each level reached
// is posted as {id, "VLExperienceLevelChanged"} with that level (and an
// optional "VL-Experience" hit); other changes post
// {id, "VLExperienceExperienceChanged"}. The state lives in a persistence
// model (settings file or a database record).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vl {

class Context;
struct VLExperienceManagerParams;

// The stored state of one subject: setters change memory, save makes durable.
class VLExperienceState {
public:
    virtual ~VLExperienceState() = default;
    virtual int getLevel() const = 0;
    virtual void setLevel(int level) = 0;
    virtual double getExperience() const = 0;
    virtual void setExperience(double experience) = 0;
    virtual void save() = 0;
};

class VLExperiencePersistentModel {
public:
    virtual ~VLExperiencePersistentModel() = default;
    virtual std::unique_ptr<VLExperienceState> create(const VLExperienceManagerParams& params) = 0;
};

struct VLExperienceManagerParams {
    std::shared_ptr<VLExperiencePersistentModel> persistentModel;  // required
    std::string id;                                                // required
    int initialLevel = 1;
    int maxLevel = 100;
    std::function<double(int level)> experienceFunction = [](int) { return 100.0; };
    std::optional<std::string> analyticsEventAction;
};

class VLExperienceManager {
public:
    static constexpr const char* kLevelChanged = "VLExperienceLevelChanged";
    static constexpr const char* kExperienceChanged = "VLExperienceExperienceChanged";

    static std::unique_ptr<VLExperienceManager> create(Context& context, VLExperienceManagerParams params);

    int getLevel() const { return state_->getLevel(); }
    double getExperience() const { return state_->getExperience(); }
    void setLevel(int level);
    void increaseLevel() { setLevel(getLevel() + 1); }
    void setExperience(double amount);
    void increaseExperience(double amount) { setExperience(getExperience() + amount); }
    double getExperienceForLevel(int level) const { return params_.experienceFunction(level); }
    double getAccumulatedExperience() const;
    bool isMaxed() const { return getLevel() >= params_.maxLevel; }
    int getMaxLevel() const { return params_.maxLevel; }
    void reset() { setLevel(params_.initialLevel); }
    void update(bool notify);

private:
    VLExperienceManager(Context& context, VLExperienceManagerParams params);

    Context& context_;
    VLExperienceManagerParams params_;
    std::unique_ptr<VLExperienceState> state_;
};

}  // namespace vl
