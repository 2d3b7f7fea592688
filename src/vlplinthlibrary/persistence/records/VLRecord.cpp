// VLRecord: record classes over SQLite tables (see the header).
#include "vlplinthlibrary/persistence/records/VLRecord.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "platform/Json.h"
#include "vlplinthlibrary/persistence/records/VLSqlBuilder.h"

namespace vl {

using nlohmann::json;
using platform::SqlValue;

namespace {

// Maps JSON-valued records to SQLite rows. A record class turns its declared attributes into bound
// statements, runs them through a per-connection statement cache, and converts the returned rows
// back into records. Relations are resolved by class name through the registry, which also owns
// the connections, so classes on the same path share one. Classes and their relations have to be
// declared before records use them; a closed connection is reopened by the next query. Failures
// surface as RecordError, carrying the SQLite code when a database call caused them.
const char* typeName(AttributeType type) {
    switch (type) {
        case AttributeType::Text: return "string";
        case AttributeType::Number: return "number";
        case AttributeType::Serializable: return "serializable";
        case AttributeType::Bool: return "bool";
        case AttributeType::Any: break;
    }
    return "any";
}

// Null fits every type, so an attribute can be emptied whatever its declaration says. A Number
// accepts both integers and reals.
bool valueFitsType(const json& value, AttributeType type) {
    if (value.is_null()) return true;  // the null marker
    switch (type) {
        case AttributeType::Text: return value.is_string();
        case AttributeType::Number: return value.is_number();
        case AttributeType::Serializable: return value.is_object() || value.is_array();
        case AttributeType::Bool: return value.is_boolean();
        case AttributeType::Any: return true;
    }
    return true;
}

json rawJson(const SqlValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    // Blob bytes are put in a JSON string unchanged. If they are not valid UTF-8, nlohmann's dump
    // throws on that string by default.
    if (const auto* blob = std::get_if<platform::SqlBlob>(&value)) return std::string(blob->begin(), blob->end());
    return nullptr;
}

std::string lowerCase(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Converts a column's value to the attribute's type, as the object model's
// coercion from text does.
json fromSqlValue(const SqlValue& value, const AttributeOptions& options, const std::string& attribute) {
    json raw = rawJson(value);
    // Null stays null for each type, and an attribute without coercion keeps the form the column
    // had, such as 1 for a stored true.
    if (raw.is_null() || !options.coerce) return raw;
    switch (options.type) {
        case AttributeType::Serializable:
            if (raw.is_string()) {
                auto decoded = platform::decodeJson(raw.get<std::string>());
                if (!decoded.value) {
                    throw RecordError(fmt::format("Attribute '{}' is not serializable: {}", attribute, decoded.error));
                }
                return *decoded.value;
            }
            return raw;
        case AttributeType::Bool:
            // For text only "true" in any letter case reads as true, so the text "1" gives false,
            // while the number 1 in the branch below gives true.
            if (raw.is_string()) return lowerCase(raw.get<std::string>()) == "true";
            if (raw.is_number()) return raw.get<double>() != 0;
            return raw;
        case AttributeType::Number:
            if (raw.is_string()) {
                // Decoding the text as JSON keeps integers and reals apart: "12" becomes an
                // integer and "12.5" a real. Text that decodes to something else, such as "true",
                // throws.
                auto decoded = platform::decodeJson(raw.get<std::string>());
                if (decoded.value && decoded.value->is_number()) return *decoded.value;
                throw RecordError(fmt::format("Attribute '{}' expects a number", attribute));
            }
            return raw;
        case AttributeType::Text:
            if (!raw.is_string()) return sql::valueText(raw);
            return raw;
        case AttributeType::Any: break;
    }
    return raw;
}

}  // namespace

// The low byte of an extended SQLite code is its primary code, so 267 (256 + 11) counts as
// corrupt. The symlink case is compared in full, because its primary code 14 also covers ordinary
// failures to open a file.
bool RecordError::isDamagedDatabase() const {
    int primary = sqliteCode_ & 0xff;
    // A link in a database's place is kept aside like a damaged file.
    return primary == 11 /* SQLITE_CORRUPT */ || primary == 26 /* SQLITE_NOTADB */ ||
           sqliteCode_ == 1550 /* SQLITE_CANTOPEN_SYMLINK */;
}

std::string sqliteResultMessage(int code) {
    static const std::map<int, const char*> messages = {
        {0, "Successful result"}, {1, "SQL error or missing database"}, {2, "Internal logic error in SQLite"},
        {3, "Access permission denied"}, {4, "Callback routine requested an abort"},
        {5, "The database file is locked"}, {6, "A table in the database is locked"}, {7, "A malloc() failed"},
        {8, "Attempt to write a readonly database"}, {9, "Operation terminated by sqlite3_interrupt()"},
        {10, "Some kind of disk I/O error occurred"}, {11, "The database disk image is malformed"},
        {12, "Unknown opcode in sqlite3_file_control()"}, {13, "Insertion failed because database is full"},
        {14, "Unable to open the database file"}, {15, "Database lock protocol error"}, {16, "Database is empty"},
        {17, "The database schema changed"}, {18, "String or BLOB exceeds size limit"},
        {19, "Abort due to constraint violation"}, {20, "Data type mismatch"}, {21, "Library used incorrectly"},
        {22, "Uses OS features not supported on host"}, {23, "Authorization denied"},
        {24, "Auxiliary database format error"}, {25, "2nd parameter to sqlite3_bind out of range"},
        {26, "File opened that is not a database file"}, {27, "Notifications from sqlite3_log()"},
        {28, "Warnings from sqlite3_log()"}, {100, "sqlite3_step() has another row ready"},
        {101, "sqlite3_step() has finished executing"}};
    // Extended codes share the text of their primary code: 1550 is 6 * 256 + 14 and gives the
    // message for 14.
    auto it = messages.find(code & 0xff);
    return it == messages.end() ? "Unknown error" : it->second;
}

// --- VLRecord ---

json VLRecord::get(const std::string& name) const {
    auto it = fields.find(name);
    return it == fields.end() ? json() : *it;
}

// Only declared attributes are type-checked. An undeclared name is accepted and can be read back,
// but save does not write it, because it gathers only the names the class declared.
void VLRecord::set(const std::string& name, json value) {
    if (const AttributeOptions* options = class_->attribute(name)) {
        if (!valueFitsType(value, options->type)) {
            throw RecordError(fmt::format("Attribute '{}' of class {} expects a {} (got {})", name, class_->name(),
                                          typeName(options->type), value.type_name()));
        }
    }
    fields[name] = std::move(value);
}

// Stores the other record's primary key, not the record itself. A record whose key is generated
// must therefore be saved first, or the foreign key set here is null.
void VLRecord::setOne(const std::string& attribute, const VLRecord& other) {
    auto it = class_->ones_.find(attribute);
    if (it == class_->ones_.end()) throw RecordError("Unknown has_one attribute " + attribute);
    set(it->second.foreignKey, other.get(other.recordClass().primaryKey()));
}

// Each call queries the owned class again and returns a new record, so changes made to an earlier
// result show up only after that one was saved. An empty foreign key gives null without a query.
VLRecordPtr VLRecord::getOne(const std::string& attribute) const {
    auto it = class_->ones_.find(attribute);
    if (it == class_->ones_.end()) throw RecordError("Unknown has_one attribute " + attribute);
    json key = get(it->second.foreignKey);
    if (key.is_null()) return nullptr;
    auto owned = class_->registry_.findClass(it->second.ownedClass);
    if (!owned) throw RecordError("Unknown class " + it->second.ownedClass);
    auto found = owned->find(key);
    return found.empty() ? nullptr : found.front();
}

// Nothing is written here: the records wait in the pending list until this record is saved, when
// they receive its key.
void VLRecord::setMany(const std::string& attribute, const VLRecordList& records) {
    auto it = class_->manys_.find(attribute);
    if (it == class_->manys_.end()) throw RecordError("Unknown has_many attribute " + attribute);
    auto owned = class_->registry_.findClass(it->second.ownedClass);
    for (const auto& element : records) {
        // Class objects are compared, not names, so a record made before its class was declared
        // again is refused. An unknown owned class is refused here too, as soon as the list has an
        // element.
        if (!element || element->class_ != owned) {
            throw RecordError(fmt::format("Not an object of class {} (got {})", it->second.ownedClass,
                                          element ? element->recordClass().name() : std::string("nil")));
        }
        pending_.push_back(element);
    }
}

// Looks for the column made of this table's name and primary key, for example "shop_id" for table
// "shop" with key "id". A record without a key yet makes findBy throw, so save it first.
VLRecordList VLRecord::getMany(const std::string& attribute) const {
    auto it = class_->manys_.find(attribute);
    if (it == class_->manys_.end()) throw RecordError("Unknown has_many attribute " + attribute);
    auto owned = class_->registry_.findClass(it->second.ownedClass);
    if (!owned) throw RecordError("Unknown class " + it->second.ownedClass);
    return owned->findBy(class_->tableName() + "_" + class_->primaryKey(), get(class_->primaryKey()));
}

// --- VLRecordClass ---

VLRecordClass::VLRecordClass(VLRecords& registry, std::string name, RecordClassOptions options)
    : registry_(registry), name_(std::move(name)), options_(std::move(options)) {
    // Dots are replaced because the name goes into SQL text, where a dot would separate a schema
    // from a table: "shop.Item" becomes "shop_item".
    std::string table = options_.tableName.value_or(name_);
    std::replace(table.begin(), table.end(), '.', '_');
    tableName_ = lowerCase(table);
    sql::requirePlainName(tableName_, "table");
    // The primary key is an attribute like the others, which is how it gets loaded from rows and
    // included in the values save writes.
    declare(options_.primaryKey, AttributeOptions{options_.primaryKeyType, true});
}

const AttributeOptions* VLRecordClass::attribute(const std::string& name) const {
    auto it = attributes_.find(name);
    return it == attributes_.end() ? nullptr : &it->second;
}

// Declaring a name again replaces its options but keeps its one place in the column list. The name
// check belongs here because column names become part of SQL text and cannot be bound as
// parameters.
void VLRecordClass::declare(const std::string& name, AttributeOptions options) {
    sql::requirePlainName(name, "column");
    if (attributes_.count(name) == 0) stored_.push_back(name);
    attributes_[name] = options;
}

// The path is remembered before opening, so after a failed attempt the next query tries the same
// place again. If the path is already open, that connection is used and the time-out given here
// has no effect.
platform::SqlDatabase& VLRecordClass::establishConnection(const std::filesystem::path& path, int busyTimeoutMs) {
    path_ = path;
    return *registry_.open(path, busyTimeoutMs).database;
}

// Closes the connection for every class on the same path. The path is kept, so a later query opens
// it again.
int VLRecordClass::closeConnection() {
    if (!path_) return 0;
    return registry_.close(*path_);
}

platform::SqlDatabase* VLRecordClass::connection() const {
    if (!path_) return nullptr;
    auto* connection = registry_.connectionFor(*path_);
    return connection ? connection->database.get() : nullptr;
}

// Callers should ask here for each use instead of keeping the reference, which ends when the
// registry closes the path. A class that was never given a path throws.
platform::SqlDatabase& VLRecordClass::requireConnection() {
    if (auto* open = connection()) return *open;
    if (path_) return establishConnection(*path_);
    throw RecordError("No connection for class " + name_);
}

// Statements are cached per connection under their exact SQL text. Values travel as bound
// parameters, so finding keys 7 and 8 reuses one statement, whereas values written into the text
// would add an entry for each. The returned reference lasts until the connection is closed.
platform::SqlStatement& VLRecordClass::prepared(const std::string& sql) {
    requireConnection();
    auto& connection = *registry_.connectionFor(*path_);
    auto it = connection.statements.find(sql);
    if (it != connection.statements.end()) return *it->second;
    platform::SqlError error;
    auto statement = connection.database->prepare(sql, &error);
    if (!statement) {
        throw RecordError(fmt::format("exec failed: {} - {}", error.code, sqliteResultMessage(error.code)), error.code);
    }
    return *connection.statements.emplace(sql, std::move(statement)).first->second;
}

platform::SqlRows VLRecordClass::runPrepared(const std::string& sql, const std::vector<SqlValue>& params) {
    if (registry_.trace) {
        registry_.trace("#");
        registry_.trace(sql);
    }
    // Binding comes before running because the cached statement may last have served other
    // parameters. Preparing, binding and running each throw with the SQLite code, so a caller can
    // test for a damaged database.
    auto& statement = prepared(sql);
    if (auto status = statement.bind(params); !status) {
        throw RecordError(
            fmt::format("exec failed: {} - {}", status.error.code, sqliteResultMessage(status.error.code)),
            status.error.code);
    }
    platform::SqlRows rows = statement.run();
    if (!rows.status) {
        throw RecordError(fmt::format("exec failed: {} - {}", rows.status.error.code,
                                      sqliteResultMessage(rows.status.error.code)),
                          rows.status.error.code);
    }
    return rows;
}

void VLRecordClass::execute(const std::string& sql) {
    if (registry_.trace) {
        registry_.trace("#");
        registry_.trace(sql);
    }
    if (auto status = requireConnection().exec(sql); !status) {
        throw RecordError(
            fmt::format("exec failed: {} - {}", status.error.code, sqliteResultMessage(status.error.code)),
            status.error.code);
    }
}

platform::SqlRows VLRecordClass::nrows(const std::string& sql, const std::vector<SqlValue>& params) {
    return runPrepared(sql, params);
}

VLRecordPtr VLRecordClass::recordFromRow(const platform::SqlRow& row) {
    auto record = std::make_shared<VLRecord>(shared_from_this());
    if (row.columns) {
        for (size_t i = 0; i < row.columns->size() && i < row.values.size(); ++i) {
            const std::string& column = (*row.columns)[i];
            const AttributeOptions* options = attribute(column);
            if (options == nullptr) continue;  // columns the class does not declare
            json value = fromSqlValue(row.values[i], *options, column);
            // Null columns are left out, so a later save of the loaded record does not include
            // them unless they were set meanwhile. Writing to the fields directly skips the type
            // check in set, which matters for attributes loaded without coercion.
            if (!value.is_null()) record->fields[column] = std::move(value);
        }
    }
    // Marks the row as existing, which makes save issue an update rather than a second insert.
    record->stored_ = true;
    return record;
}

VLRecordList VLRecordClass::findBySql(const std::string& sql, const std::vector<SqlValue>& params) {
    platform::SqlRows rows = runPrepared(sql, params);
    VLRecordList records;
    records.reserve(rows.rows.size());
    for (const auto& row : rows.rows) records.push_back(recordFromRow(row));
    return records;
}

VLRecordList VLRecordClass::findBound(const sql::bound::Statement& statement) {
    return findBySql(statement.text, statement.params);
}

VLRecordList VLRecordClass::find() { return findBound(sql::bound::select("*", tableName_)); }

// The key's declared type decides how text is read. With a number key, 7 looks up one key while
// "price > 3" is taken as a condition; with a text key, that same string is looked up as a key.
// Null returns the whole table.
VLRecordList VLRecordClass::find(const json& key) {
    if (key.is_null()) return find();
    bool keyFits = primaryKeyType() == AttributeType::Text ? key.is_string() : key.is_number();
    if (keyFits) return findBy(primaryKey(), key);
    // Another text is the caller's own where clause, as findWhere takes it.
    if (key.is_string()) return findWhere(key.get<std::string>());
    throw RecordError(fmt::format("bad argument #2 to 'find' (number or string expected, got {})", key.type_name()));
}

VLRecordList VLRecordClass::findWhere(const std::string& condition, const std::vector<json>& params) {
    return findBound(sql::bound::selectWhere("*", tableName_, condition, params));
}

VLRecordList VLRecordClass::findBy(const std::string& attribute, const json& value) {
    // In SQL a comparison with NULL is not true for a row, so a null value is refused here instead
    // of giving an empty result.
    if (value.is_null()) throw RecordError("Cannot find without a value");
    return findBound(sql::bound::select("*", tableName_, {{attribute, value}}));
}

std::int64_t VLRecordClass::getNumberOfRow(const std::optional<std::string>& condition,
                                           const std::vector<json>& params) {
    std::optional<std::string_view> where;
    // The view points into the condition parameter, which outlives the statement built from it.
    if (condition) where = *condition;
    auto statement = sql::bound::selectWhere("COUNT(*) AS count", tableName_, where, params);
    platform::SqlRows rows = runPrepared(statement.text, statement.params);
    if (rows.rows.empty()) return 0;
    const SqlValue* count = rows.rows.front().get("count");
    if (count == nullptr) return 0;
    if (const auto* integer = std::get_if<std::int64_t>(count)) return *integer;
    return 0;
}

// Names the class does not declare are dropped, so a larger JSON object can be passed in. Declared
// ones go through set and throw on a wrong type. The record has no row until it is saved.
VLRecordPtr VLRecordClass::make(const json& fields) {
    auto record = std::make_shared<VLRecord>(shared_from_this());
    if (fields.is_object()) {
        for (const auto& [name, value] : fields.items()) {
            if (attribute(name) != nullptr) record->set(name, value);
        }
    }
    return record;
}

json VLRecordClass::save(VLRecord& record) {
    // The stored attributes that have a value.
    sql::bound::Values values;
    // Walking the declared names keeps undeclared fields out of the SQL. A field that was never
    // set is left out of the statement, while one set to null is passed on with the others.
    for (const auto& name : stored_) {
        auto it = record.fields.find(name);
        if (it != record.fields.end()) values.emplace(name, *it);
    }
    if (record.stored_) {
        auto statement = sql::bound::update(tableName_, values, {{primaryKey(), record.get(primaryKey())}});
        runPrepared(statement.text, statement.params);
    } else {
        auto statement = sql::bound::insert(tableName_, values);
        runPrepared(statement.text, statement.params);
        if (primaryKeyType() == AttributeType::Number) {
            // This has to be read before the sub-records are saved, because their inserts on the
            // same connection would change the last row id.
            record.fields[primaryKey()] = requireConnection().lastInsertRowId();
        }
        record.stored_ = true;
    }
    // The list is taken off the record first. If a sub-record leads back to this record, the
    // nested save finds nothing pending and the recursion ends.
    auto pending = std::move(record.pending_);
    record.pending_.clear();
    for (auto& sub : pending) {
        // The sub-record refers to this one through its foreign key, known now.
        VLRecordClass& subClass = sub->recordClass();
        // Without a has_one on the sub-record's class, table "shop" with key "id" gives "shop_id".
        // That name must be declared on the sub-record's class, or its save leaves the link out.
        std::string foreignKey = tableName_ + "_" + primaryKey();
        if (!subClass.accessor_.empty()) foreignKey = subClass.ones_.at(subClass.accessor_).foreignKey;
        sub->fields[foreignKey] = record.get(primaryKey());
        subClass.save(*sub);
    }
    return record.get(primaryKey());
}

// Deletes by primary key and answers 0 whether or not a row matched. Related records are not
// touched.
int VLRecordClass::remove(VLRecord& record) {
    auto statement = sql::bound::deleteFrom(tableName_, {{primaryKey(), record.get(primaryKey())}});
    runPrepared(statement.text, statement.params);
    return 0;
}

VLRecordPtr VLRecordClass::create(const json& fields) {
    auto record = make(fields);
    save(*record);
    return record;
}

// Records are saved one by one in list order, so a failure throws after the earlier ones were
// already written, unless the caller opened a transaction.
VLRecordList VLRecordClass::createAll(const json& list) {
    VLRecordList records;
    for (const auto& fields : list) records.push_back(create(fields));
    return records;
}

void VLRecordClass::hasP(const std::string& name, AttributeOptions options) {
    if (name.empty()) throw RecordError("bad argument #1 to 'has_p' (string expected)");
    declare(name, options);
}

// The owned class must already be registered when a relation is declared, since its table name and
// key type are needed then. Without a class name, the relation's name serves as one.
std::shared_ptr<VLRecordClass> VLRecordClass::ownedClass(const std::string& name,
                                                         std::optional<std::string> className,
                                                         const char* operation) const {
    if (name.empty()) throw RecordError(fmt::format("bad argument #1 to '{}' (string expected)", operation));
    std::string ownedName = className.value_or(name);
    auto owned = registry_.findClass(ownedName);
    if (!owned) throw RecordError("Unknown class " + ownedName);
    if (owned->primaryKey().empty()) throw RecordError("The class " + ownedName + " has not a primary key.");
    return owned;
}

// For a class "Shop" with table "shop" and key "id", hasOne("Shop") gives attribute "shop" and
// column "shop_id". Passing the name "home" with class "Shop" changes the attribute only, so two
// relations to one class need separate foreign keys to avoid sharing a column.
std::string VLRecordClass::hasOne(const std::string& name, std::optional<std::string> className,
                                  std::optional<std::string> foreignKey) {
    auto owned = ownedClass(name, className, "has_one");
    std::string attributeName = className ? name : owned->tableName();
    std::string key = foreignKey.value_or(owned->tableName() + "_" + owned->primaryKey());
    // The foreign key takes the type of the owned key, so setOne passes the type check and getOne
    // looks the value up as a key.
    declare(key, AttributeOptions{owned->primaryKeyType(), true});
    ones_[attributeName] = OneRelation{owned->name(), key};
    accessor_ = attributeName;
    return attributeName;
}

// Adds no column to this class, because the link is stored on the owned side. Without a class name
// the attribute is the owned table's name plus "s", so "item" gives "items".
std::string VLRecordClass::hasMany(const std::string& name, std::optional<std::string> className) {
    auto owned = ownedClass(name, className, "has_many");
    std::string attributeName = className ? name : owned->tableName() + "s";
    manys_[attributeName] = ManyRelation{owned->name()};
    return attributeName;
}

// --- VLRecords ---

VLRecords::~VLRecords() { closeAll(); }

// The class keeps a reference to this registry, which must outlive it. Registering a name again
// replaces the entry, while records made earlier stay with their old class object.
std::shared_ptr<VLRecordClass> VLRecords::persistent(const std::string& className, RecordClassOptions options) {
    auto recordClass = std::make_shared<VLRecordClass>(*this, className, std::move(options));
    classes_[className] = recordClass;
    return recordClass;
}

std::shared_ptr<VLRecordClass> VLRecords::findClass(const std::string& className) const {
    auto it = classes_.find(className);
    return it == classes_.end() ? nullptr : it->second;
}

VLRecords::Connection* VLRecords::connectionFor(const std::filesystem::path& path) {
    auto it = connections_.find(path);
    return it == connections_.end() ? nullptr : &it->second;
}

VLRecords::Connection& VLRecords::open(const std::filesystem::path& path, int busyTimeoutMs) {
    if (auto* existing = connectionFor(path)) return *existing;
    platform::SqlError error;
    platform::SqlOpenOptions options;
    options.busyTimeoutMs = busyTimeoutMs;
    auto database = platform::SqlDatabase::open(path, &error, options);
    if (!database) {
        throw RecordError(fmt::format("Failed to establish_connection: Code: {}, Message: {}", error.code,
                                      error.message),
                          error.code);
    }
    // The entry is created only after the open succeeded, so a failure leaves no connection
    // without a database for close to run into.
    Connection& connection = connections_[path];
    connection.database = std::move(database);
    return connection;
}

// Takes over a database opened elsewhere and closes one already held for that path. Pass a real
// database: the closing code uses the pointer without testing it.
VLRecords::Connection& VLRecords::adopt(const std::filesystem::path& path,
                                        std::unique_ptr<platform::SqlDatabase> database) {
    close(path);
    Connection& connection = connections_[path];
    connection.database = std::move(database);
    return connection;
}

// Ends the pointers and references handed out for this connection, cached statements included. A
// path that is not open also answers 0.
int VLRecords::close(const std::filesystem::path& path) {
    auto it = connections_.find(path);
    if (it == connections_.end()) return 0;
    // SQLite's plain close refuses while statements are still unfinalised, hence this order;
    // closeAll follows it too.
    it->second.statements.clear();  // finalise the prepared statements first
    it->second.database->close();
    connections_.erase(it);
    return 0;
}

void VLRecords::checkpointAll() {
    for (auto& [path, connection] : connections_) {
        // TRUNCATE moves the write-ahead log into the database file and cuts the log to zero
        // bytes. The result is not examined, so callers cannot tell from here whether a busy
        // reader prevented it.
        connection.database->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
}

void VLRecords::closeAll() {
    for (auto& [path, connection] : connections_) {
        connection.statements.clear();
        connection.database->close();
    }
    connections_.clear();
}

}  // namespace vl
