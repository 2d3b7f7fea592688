// VLSettingsFile: the settings table and its saves (see the header).
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

#include "platform/Json.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"

namespace vl {

using nlohmann::json;

// Holds the settings as one JSON object in memory and writes it back whole. The constructor loads
// the defaults, then the stored file, and only then registers the suspend, exit and commit
// listeners that call save, so no signal can save a table that is not loaded yet. Two members
// guard the disk: keepsFileIntact_ blocks saving until settleStoredFile clears it, and onDisk_
// remembers the last known file content so that unchanged tables are not written.
VLSettingsFile::VLSettingsFile(Context& context) : context_(context) {
    loadDefaults();
    TableRead stored = context.get<VLTableToDisk>().readTable(kFileName, platform::Directory::Documents);
    if (stored.ok() && stored.table.is_object()) {
        settings_ = std::move(stored.table);
        // Remembering the table as read lets the first save skip the write when nothing has
        // changed.
        onDisk_ = settings_;
    } else if (stored.ok()) {
        // Well-formed but not a record (an array, null): as unusable as a
        // damaged file, and kept aside the same way before saving again.
        unreadable_ = true;
        keepsFileIntact_ = !context.get<VLTableToDisk>().keepAsideUnusable(kFileName, platform::Directory::Documents);
        storageReporter(context).error("VLSettingsFile: the settings file is not a record; running on defaults");
    } else if (stored.status == TableReadStatus::Failed) {
        unreadable_ = true;
        keepsFileIntact_ = true;  // not damaged, only out of reach: read again at the next save
        storageReporter(context).error("VLSettingsFile: the settings file could not be read just now; running on defaults");
    } else if (stored.status != TableReadStatus::Absent) {
        unreadable_ = true;
        // While the player's file could not be moved aside, saving would replace it.
        keepsFileIntact_ = !stored.keptAside;
        storageReporter(context).error("VLSettingsFile: the settings file could not be read; running on defaults");
    }
    auto& runtime = context.runtime();
    systemListener_ = platform::ScopedListener(
        runtime.events(), runtime.events().addListener("system", [this](const platform::Event& event) {
            std::string type = event.data.value("type", std::string());
            if (type == platform::system_event::kSuspend || type == platform::system_event::kExit) save();
        }));
    commitToken_ = context.get<VLNotification>().registerListener(kCommitSignal, [this](VLNotification&, const json&) { save(); });
}

VLSettingsFile::~VLSettingsFile() {
    // The listener captured this, so it must be gone before the object is. The center may no
    // longer be there at teardown, hence find and the null check.
    if (auto* center = context_.find<VLNotification>()) center->deregister(commitToken_);
}

// A game without defaults has none; a broken defaults file is reported.
void VLSettingsFile::loadDefaults() {
    std::string problem;
    json defaults = configurationModule(context_, kDefaultsConfig, &problem);
    if (defaults.is_object()) {
        defaults_ = std::move(defaults);
    } else if (!problem.empty()) {
        storageReporter(context_).error("VLSettingsFile: " + problem);
    }
}

json VLSettingsFile::read(const std::string& key, const std::optional<json>& fallback) const {
    if (auto it = settings_.find(key); it != settings_.end()) return *it;
    // A null fallback counts as none given, so the game's default is still tried.
    if (fallback && !fallback->is_null()) return *fallback;
    if (auto it = defaults_.find(key); it != defaults_.end()) return *it;
    return nullptr;
}

bool VLSettingsFile::readBool(const std::string& key, bool fallback) const {
    // The fallback passed on is not null, so the game's defaults are not consulted here: with a
    // default of true, an unset key and fallback false, the answer is false. A stored value of
    // another type also gives the fallback.
    json value = read(key, json(fallback));
    return value.is_boolean() ? value.get<bool>() : fallback;
}

double VLSettingsFile::readNumber(const std::string& key, double fallback) const {
    json value = read(key, json(fallback));
    return value.is_number() ? value.get<double>() : fallback;
}

std::string VLSettingsFile::readString(const std::string& key, const std::string& fallback) const {
    json value = read(key, json(fallback));
    return value.is_string() ? value.get<std::string>() : fallback;
}

void VLSettingsFile::write(const std::string& key, json value, bool dontSave) {
    if (value.is_null()) {
        settings_.erase(key);
    } else {
        settings_[key] = std::move(value);
    }
    if (!dontSave) save();
}

// Runs before every save. With nothing to protect it answers true at once; otherwise it reads the
// file again, and saving goes on when the file reads, is gone, or has been moved aside.
bool VLSettingsFile::settleStoredFile() {
    if (!keepsFileIntact_) return true;
    auto& store = context_.get<VLTableToDisk>();
    TableRead again = store.readTable(kFileName, platform::Directory::Documents);
    if (again.ok() && again.table.is_object()) {
        // The player's settings, with what this run wrote on top.
        json merged = std::move(again.table);
        // Must be the table as read, before the merge, or save would take the merged table for one
        // already on disk and skip the write.
        onDisk_ = merged;
        // Top-level keys of this run win: a file {a:1, b:2} and a run holding {b:3} give {a:1,
        // b:3}.
        merged.update(settings_);
        settings_ = std::move(merged);
        keepsFileIntact_ = false;
    } else if (again.status == TableReadStatus::Absent ||
               (again.status == TableReadStatus::Unreadable && again.keptAside) ||
               (again.ok() && store.keepAsideUnusable(kFileName, platform::Directory::Documents))) {
        keepsFileIntact_ = false;
    }
    if (!keepsFileIntact_) storageReporter(context_).error("VLSettingsFile: the settings file is settled; saving goes on");
    return !keepsFileIntact_;
}

bool VLSettingsFile::save() {
    if (!settleStoredFile()) {
        storageReporter(context_).failedSave("VLSettingsFile: not saved: the settings file can neither be read nor moved out of the way yet");
        return false;
    }
    auto& tables = context_.get<VLTableToDisk>();
    // Unchanged: no write; while writes are ignored (after a restore) each
    // save still goes through, to say it was ignored.
    if (onDisk_ == settings_ && !tables.isIgnoringWrites()) return true;
    const bool saved = tables.write(settings_, kFileName, platform::Directory::Documents);
    if (saved) {
        onDisk_ = settings_;
    } else {
        // After a failed write the file's content is not known; forgetting it makes the next save
        // try again even if the settings stay the same.
        onDisk_.reset();
    }
    return saved;
}

// Settles the settings file first, so when that fails none of the other tables is written either.
// There is no unchanged check as in save: the other tables need writing even when the settings are
// the same.
bool VLSettingsFile::saveWith(const std::vector<std::pair<std::string, json>>& others) {
    if (!settleStoredFile()) {
        storageReporter(context_).failedSave("VLSettingsFile: not saved: the settings file can neither be read nor moved out of the way yet");
        return false;
    }
    std::vector<std::pair<std::string, json>> tables = others;
    tables.emplace_back(kFileName, settings_);
    const bool saved = context_.get<VLTableToDisk>().writeTogether(tables, platform::Directory::Documents);
    if (saved) {
        onDisk_ = settings_;
    } else {
        onDisk_.reset();
    }
    return saved;
}

}  // namespace vl
