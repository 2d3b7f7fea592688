// DummyCloudSave: the simulator's cloud-save back-end, a file
// "DummyCloudSave.sav" in the caches directory. A load answers one second
// after it was asked, like a remote store.
#pragma once

#include <memory>

#include "vlplinthlibrary/persistence/VLCloudSave.h"

namespace vl {

class DummyCloudSave : public CloudSaveBackend {
public:
    static constexpr const char* kFileName = "DummyCloudSave.sav";
    static constexpr double kLoadDelayMs = 1000;

    explicit DummyCloudSave(Context& context);
    ~DummyCloudSave() override;

    std::string name() const override { return "dummy"; }
    void save(const std::string& data) override;
    void load(std::function<void(bool success, std::optional<std::string> data)> callback) override;
    bool isAvailableForThisPlatform() const override;
    bool isAvailable() const override { return true; }
    std::string getStringFor(const std::string& key) const override;

private:
    Context& context_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
