// VLExperienceManagerFilePersistent: experience state kept in the settings
// file under the subject's id, as the record {level, experience}.
#pragma once

#include "vlplinthlibrary/persistence/VLExperienceManager/VLExperienceManager.h"

namespace vl {

class VLExperienceManagerFilePersistent : public VLExperiencePersistentModel {
public:
    explicit VLExperienceManagerFilePersistent(Context& context) : context_(context) {}
    std::unique_ptr<VLExperienceState> create(const VLExperienceManagerParams& params) override;

private:
    Context& context_;
};

}  // namespace vl
