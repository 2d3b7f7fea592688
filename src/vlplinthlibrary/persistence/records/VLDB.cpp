// VLDB: the object database's place and its default copy.
#include "vlplinthlibrary/persistence/records/VLDB.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"

namespace vl {

// Locates the object database and can replace it with a shipped copy, going through the record
// registry so that no open connection keeps using the old file.
std::filesystem::path VLDB::path() const { return context_.files().pathFor(kFileName, platform::Directory::Documents); }

bool VLDB::copyDefaultDB(platform::Directory srcFolder, std::string_view srcFile) {
    // The source is read first, so a missing one leaves the current database and its connections
    // untouched.
    platform::ReadResult source = context_.files().read(srcFile, srcFolder);
    if (!source.ok()) {
        storageReporter(context_).error("VLDB: cannot read the default database '" + std::string(srcFile) + "'");
        return false;
    }
    context_.get<VLRecords>().close(path());
    // These side files belong to the old database; SQLite could otherwise apply a leftover log to
    // the new one.
    for (const char* suffix : {"-wal", "-shm"}) {
        context_.files().remove(std::string(kFileName) + suffix, platform::Directory::Documents);
    }
    std::string error;
    if (!platform::writeFileAtomically(path(), source.contents, &error)) {
        storageReporter(context_).error("VLDB: cannot copy the default database: " + error);
        return false;
    }
    return true;
}

}  // namespace vl
