// VLRecord: the object-relational layer. A record class (VLRecordClass) maps
// to one table of an SQLite file; its records are json field sets with a
// "stored" mark. Classes are declared once through VLRecords::persistent and
// share one connection per database path. Every value from data is bound as a
// statement parameter; statements are prepared once per connection. Table and
// attribute names must be plain names (sql::NameError otherwise).
// Failures raise RecordError with the layer's messages.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Sql.h"
#include "vlplinthlibrary/persistence/records/VLSqlBuilder.h"

namespace vl {

class Context;
class VLRecords;
class VLRecordClass;

class RecordError : public std::runtime_error {
public:
    explicit RecordError(const std::string& message, int sqliteCode = 0)
        : std::runtime_error(message), sqliteCode_(sqliteCode) {}
    // SQLite's (extended) result code when SQLite raised it, else 0.
    int sqliteCode() const { return sqliteCode_; }
    // True when SQLite found the file is not a database or is damaged, the
    // only failures after which a database file may be moved aside.
    bool isDamagedDatabase() const;

private:
    int sqliteCode_;
};

// Attribute types of the object model: `Serializable` stores a record as JSON
// text, `Bool` stores "true"/"false"; `Any` keeps what the column holds.
enum class AttributeType { Any, Text, Number, Serializable, Bool };

struct AttributeOptions {
    AttributeType type = AttributeType::Any;
    bool coerce = true;  // convert texts read back from the database
};

struct RecordClassOptions {
    std::string primaryKey = "id";
    AttributeType primaryKeyType = AttributeType::Number;  // Number or Text
    std::optional<std::string> tableName;                  // default: the class name, "." as "_"
    std::string dbFilename;                                // for VLTableToDiskCommon
    std::string sqlCreate;                                 // create statement of the table
};

class VLRecord {
public:
    explicit VLRecord(std::shared_ptr<VLRecordClass> recordClass) : class_(std::move(recordClass)) {}

    // Declared attribute values; absent keys have no value. A json null is
    // the null marker (stored as SQL NULL).
    nlohmann::json fields = nlohmann::json::object();

    nlohmann::json get(const std::string& name) const;
    // Checks the value against the attribute's declared type.
    void set(const std::string& name, nlohmann::json value);
    bool has(const std::string& name) const { return fields.contains(name); }
    bool isStored() const { return stored_; }
    VLRecordClass& recordClass() const { return *class_; }
    const std::shared_ptr<VLRecordClass>& recordClassPtr() const { return class_; }

    // has_one: stores the other record's key in the foreign key.
    void setOne(const std::string& attribute, const VLRecord& other);
    std::shared_ptr<VLRecord> getOne(const std::string& attribute) const;
    // has_many: the records are saved (referring to this one) by the next save.
    void setMany(const std::string& attribute, const std::vector<std::shared_ptr<VLRecord>>& records);
    std::vector<std::shared_ptr<VLRecord>> getMany(const std::string& attribute) const;

private:
    friend class VLRecordClass;
    std::shared_ptr<VLRecordClass> class_;
    bool stored_ = false;
    std::vector<std::shared_ptr<VLRecord>> pending_;
};

using VLRecordPtr = std::shared_ptr<VLRecord>;
using VLRecordList = std::vector<VLRecordPtr>;

class VLRecordClass : public std::enable_shared_from_this<VLRecordClass> {
public:
    VLRecordClass(VLRecords& registry, std::string name, RecordClassOptions options);

    const std::string& name() const { return name_; }
    const std::string& tableName() const { return tableName_; }
    const std::string& primaryKey() const { return options_.primaryKey; }
    AttributeType primaryKeyType() const { return options_.primaryKeyType; }
    const std::string& dbFilename() const { return options_.dbFilename; }
    const std::string& sqlCreate() const { return options_.sqlCreate; }
    const std::vector<std::string>& storedAttributes() const { return stored_; }
    const AttributeOptions* attribute(const std::string& name) const;
    const std::string& accessor() const { return accessor_; }

    // --- connections (shared per path) ---
    platform::SqlDatabase& establishConnection(const std::filesystem::path& path, int busyTimeoutMs = 2000);
    // SQLite's result code of the close (0 when nothing was open).
    int closeConnection();
    // The open connection of the class's path, or null.
    platform::SqlDatabase* connection() const;
    const std::optional<std::filesystem::path>& connectionPath() const { return path_; }

    // --- statements: `sql` is the library's own constant text ---
    void execute(const std::string& sql);
    platform::SqlRows nrows(const std::string& sql, const std::vector<platform::SqlValue>& params = {});
    VLRecordList findBySql(const std::string& sql, const std::vector<platform::SqlValue>& params = {});

    // --- finders ---
    VLRecordList find();                          // every row
    // By primary key (bound) when `key` has the key's type; another text is
    // the caller's own where clause (constant SQL text, as for findWhere).
    VLRecordList find(const nlohmann::json& key);
    // Rows matching the condition; use ?1..?n for values, bound from `params`.
    VLRecordList findWhere(const std::string& condition, const std::vector<nlohmann::json>& params = {});
    // find_by_<attribute>: rows whose column equals the value (bound).
    VLRecordList findBy(const std::string& attribute, const nlohmann::json& value);
    std::int64_t getNumberOfRow(const std::optional<std::string>& condition = {},
                                const std::vector<nlohmann::json>& params = {});

    // --- records ---
    VLRecordPtr make(const nlohmann::json& fields = nlohmann::json::object());
    nlohmann::json save(VLRecord& record);
    int remove(VLRecord& record);
    VLRecordPtr create(const nlohmann::json& fields);
    VLRecordList createAll(const nlohmann::json& list);

    // --- declarations ---
    void hasP(const std::string& name, AttributeOptions options);
    // Answers the attribute's name.
    std::string hasOne(const std::string& name, std::optional<std::string> className = {},
                       std::optional<std::string> foreignKey = {});
    std::string hasMany(const std::string& name, std::optional<std::string> className = {});

private:
    friend class VLRecord;
    struct OneRelation {
        std::string ownedClass;
        std::string foreignKey;
    };
    struct ManyRelation {
        std::string ownedClass;
    };

    platform::SqlDatabase& requireConnection();
    platform::SqlStatement& prepared(const std::string& sql);
    platform::SqlRows runPrepared(const std::string& sql, const std::vector<platform::SqlValue>& params);
    VLRecordPtr recordFromRow(const platform::SqlRow& row);
    VLRecordList findBound(const sql::bound::Statement& statement);
    std::shared_ptr<VLRecordClass> ownedClass(const std::string& name, std::optional<std::string> className,
                                              const char* operation) const;
    void declare(const std::string& name, AttributeOptions options);

    VLRecords& registry_;
    std::string name_;
    RecordClassOptions options_;
    std::string tableName_;
    std::vector<std::string> stored_;
    std::map<std::string, AttributeOptions> attributes_;
    std::map<std::string, OneRelation> ones_;
    std::map<std::string, ManyRelation> manys_;
    std::string accessor_;
    std::optional<std::filesystem::path> path_;
};

// The registry of record classes by name and of open connections by path.
class VLRecords {
public:
    explicit VLRecords(Context&) {}
    VLRecords() = default;
    ~VLRecords();

    std::shared_ptr<VLRecordClass> persistent(const std::string& className, RecordClassOptions options = {});
    std::shared_ptr<VLRecordClass> findClass(const std::string& className) const;

    // Receives each statement text before it runs, when set.
    std::function<void(std::string_view)> trace;

    struct Connection {
        std::unique_ptr<platform::SqlDatabase> database;
        std::unordered_map<std::string, std::unique_ptr<platform::SqlStatement>> statements;
    };
    Connection* connectionFor(const std::filesystem::path& path);
    Connection& open(const std::filesystem::path& path, int busyTimeoutMs);
    // Makes `database` the connection of `path` (one opened on another file,
    // such as a database being made under a temporary name).
    Connection& adopt(const std::filesystem::path& path, std::unique_ptr<platform::SqlDatabase> database);
    int close(const std::filesystem::path& path);
    // Moves every open WAL into its main file, so the files on disk are whole.
    void checkpointAll();
    void closeAll();

private:
    std::map<std::string, std::shared_ptr<VLRecordClass>> classes_;
    std::map<std::filesystem::path, Connection> connections_;
};

// The text of an SQLite result code as the layer reports it.
std::string sqliteResultMessage(int code);

}  // namespace vl
