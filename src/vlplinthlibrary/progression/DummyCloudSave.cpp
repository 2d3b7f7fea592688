// DummyCloudSave: the simulator's file back-end (see the header).
#include "vlplinthlibrary/progression/DummyCloudSave.h"

#include "platform/Device.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLIO.h"

namespace vl {

// Keeps the save data in one cache file that each save writes and load reads, with the loaded
// result handed over later by a timer.
DummyCloudSave::DummyCloudSave(Context& context) : context_(context) {}

// A pending timer holds only a weak pointer to this flag, so it finds the flag gone and drops its
// callback.
DummyCloudSave::~DummyCloudSave() { *alive_ = false; }

void DummyCloudSave::save(const std::string& data) {
    context_.get<VLIO>().writeContentsToFile(kFileName, platform::Directory::Caches, data);
}

void DummyCloudSave::load(std::function<void(bool success, std::optional<std::string> data)> callback) {
    // The file is read now and only the answer is delayed, so a save made during the wait is not
    // in it.
    platform::ReadResult read = context_.get<VLIO>().readContentsOfFile(kFileName, platform::Directory::Caches);
    std::optional<std::string> data;
    if (read.ok()) data = std::move(read.contents);
    if (!callback) return;
    std::weak_ptr<bool> alive = alive_;
    context_.runtime().performWithDelay(kLoadDelayMs, [alive, callback, data](const platform::TimerEvent&) {
        if (alive.lock()) callback(data.has_value(), data);
    });
}

bool DummyCloudSave::isAvailableForThisPlatform() const {
    const auto* device = context_.find<platform::DeviceInfo>();
    // Without a device service the answer is no.
    return device != nullptr && device->isSimulator;
}

std::string DummyCloudSave::getStringFor(const std::string& key) const {
    return key == "UnavailableReasons" ? "Weird, on simulator it's always available..." : std::string();
}

}  // namespace vl
