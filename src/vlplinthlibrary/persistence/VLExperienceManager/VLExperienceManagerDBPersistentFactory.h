// VLExperienceManagerDBPersistentFactory: experience state kept in a record
// of a database record class whose primary key is the subject's id; the
// record is made (and saved) on first use. VLExperienceSaveModel declares the
// stored attributes `level` and `experience` on such a class.
#pragma once

#include <memory>

#include "vlplinthlibrary/persistence/VLExperienceManager/VLExperienceManager.h"

namespace vl {

class VLRecordClass;

class VLExperienceManagerDBPersistentFactory {
public:
    static std::shared_ptr<VLExperiencePersistentModel> createDBPersistent(std::shared_ptr<VLRecordClass> persistent);
};

// Declares `level` and `experience` (numbers) on the record class and answers it.
std::shared_ptr<VLRecordClass> VLExperienceSaveModel(std::shared_ptr<VLRecordClass> recordClass);

}  // namespace vl
