// VLSqlBuilder: builds the SQL statement texts of the record layer (quoting,
// equality conditions, select, insert, update, delete). It executes nothing.
// The text forms write values as quoted SQL literals; only SqlExpression
// values (sub-selects) pass unchanged. The bound forms (namespace `bound`),
// which the record layer runs, write every value as a parameter ?N and hand
// the values over for platform::SqlStatement::bind; their names must be plain.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Sql.h"

namespace vl::sql {

// SQL text that quote() writes as it is.
struct SqlExpression {
    std::string text;
};

// A value for a statement: data (json: null is SQL NULL) or SQL text.
using SqlArgument = std::variant<nlohmann::json, SqlExpression>;
// Column name to value; std::map keeps the columns sorted.
using SqlAssignments = std::map<std::string, SqlArgument>;

// "NULL" for null, the expression's text, or `quoteChar` + value text (each
// quoteChar prefixed by `replacement`) + `quoteChar`.
std::string quote(const SqlArgument& value, char quoteChar = '\'', std::string_view replacement = "'");
// A table or column name as SQLite quotes identifiers: in double quotes,
// each double quote doubled. Every statement built here quotes its names.
std::string quoteIdentifier(std::string_view name);
// The text with `replacement` put in front of every `character`.
std::optional<std::string> escape(const std::optional<std::string>& text, char character,
                                  std::string_view replacement);
// "col='v' AND col2='w'" with the column texts sorted.
std::string AND(const SqlAssignments& record);
std::string select(std::string_view columns, std::optional<std::string_view> table = {},
                   std::optional<std::string_view> condition = {}, std::optional<std::string_view> extra = {});
SqlExpression subselect(std::string_view columns, std::optional<std::string_view> table = {},
                        std::optional<std::string_view> condition = {},
                        std::optional<std::string_view> extra = {});
std::string insert(std::string_view table, const SqlAssignments& record);
std::string update(std::string_view table, const SqlAssignments* record = nullptr,
                   std::optional<std::string_view> condition = {});
std::string deleteFrom(std::string_view table, std::optional<std::string_view> condition = {});

// The value as statement text before quoting: texts as they are, numbers in
// their shortest form, booleans "true"/"false", records as JSON text.
std::string valueText(const nlohmann::json& value);

// A table or column name that is not a plain name.
class NameError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Letters, digits and '_', not starting with a digit.
bool isPlainName(std::string_view name);
// Throws NameError naming `what` ("table", "column") and the name.
void requirePlainName(std::string_view name, std::string_view what);

namespace bound {

// Statement text with ?1..?n where the values go, and the values in order.
struct Statement {
    std::string text;
    std::vector<platform::SqlValue> params;
};

// Column name to value (json null is SQL NULL); kept sorted by column.
using Values = std::map<std::string, nlohmann::json>;

// The value as bound: integers and reals as numbers, texts as they are,
// booleans "true"/"false", records as JSON text.
platform::SqlValue value(const nlohmann::json& value);

// "select columns from table" with, when `equal` is not empty, a where clause
// of "column"=?N joined with " AND ".
Statement select(std::string_view columns, std::string_view table, const Values& equal = {});
// The caller's own condition (SQL text with ?1..?n) and its values.
Statement selectWhere(std::string_view columns, std::string_view table, std::optional<std::string_view> condition,
                      const std::vector<nlohmann::json>& params);
// An empty record inserts a row of defaults.
Statement insert(std::string_view table, const Values& record);
Statement update(std::string_view table, const Values& record, const Values& equal);
Statement deleteFrom(std::string_view table, const Values& equal);

}  // namespace bound

}  // namespace vl::sql
