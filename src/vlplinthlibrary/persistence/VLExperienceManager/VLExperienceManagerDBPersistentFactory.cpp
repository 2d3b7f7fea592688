// VLExperienceManagerDBPersistentFactory: experience state in a database record.
#include "vlplinthlibrary/persistence/VLExperienceManager/VLExperienceManagerDBPersistentFactory.h"

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/persistence/records/VLRecord.h"

namespace vl {

namespace {

// Keeps a subject's level and experience in a database record, so that the experience manager
// works on it through the VLExperienceState interface. RecordModel looks the record up by the
// subject's id, or makes and saves a new one, and hands it to a RecordState that reads and writes
// it directly. Both hold the record class by shared pointer. The factory does not declare the
// stored attributes itself; VLExperienceSaveModel does that on the record class.
class RecordState : public VLExperienceState {
public:
    RecordState(std::shared_ptr<VLRecordClass> recordClass, VLRecordPtr record)
        : class_(std::move(recordClass)), record_(std::move(record)) {}
    int getLevel() const override { return record_->get("level").get<int>(); }
    void setLevel(int level) override { record_->set("level", level); }
    double getExperience() const override { return record_->get("experience").get<double>(); }
    void setExperience(double experience) override { record_->set("experience", experience); }
    void save() override { class_->save(*record_); }

private:
    std::shared_ptr<VLRecordClass> class_;
    VLRecordPtr record_;
};

class RecordModel : public VLExperiencePersistentModel {
public:
    explicit RecordModel(std::shared_ptr<VLRecordClass> recordClass) : class_(std::move(recordClass)) {}
    std::unique_ptr<VLExperienceState> create(const VLExperienceManagerParams& params) override {
        // The key must have the type of the class's primary key: with a Number key the id "42"
        // becomes 42.0, otherwise it stays the string "42". An id that does not start with a
        // number makes std::stod throw here.
        nlohmann::json key = class_->primaryKeyType() == AttributeType::Number ? nlohmann::json(std::stod(params.id))
                                                                                 : nlohmann::json(params.id);
        auto found = class_->find(key);
        VLRecordPtr record = found.empty() ? nullptr : found.front();
        if (!record) {
            record = class_->make({{class_->primaryKey(), key}, {"level", params.initialLevel}, {"experience", 0}});
            // Saved at once, so the record exists even if the subject's level never changes.
            class_->save(*record);
        }
        return std::make_unique<RecordState>(class_, record);
    }

private:
    std::shared_ptr<VLRecordClass> class_;
};

}  // namespace

std::shared_ptr<VLExperiencePersistentModel> VLExperienceManagerDBPersistentFactory::createDBPersistent(
    std::shared_ptr<VLRecordClass> persistent) {
    return std::make_shared<RecordModel>(std::move(persistent));
}

std::shared_ptr<VLRecordClass> VLExperienceSaveModel(std::shared_ptr<VLRecordClass> recordClass) {
    recordClass->hasP("level", {AttributeType::Number});
    recordClass->hasP("experience", {AttributeType::Number});
    return recordClass;
}

}  // namespace vl
