// VLSqlBuilder: builds the SQL statement texts of the record layer (quoting,
// equality conditions, select, insert, update, delete). It executes nothing.
// Values are always written as quoted SQL literals; only SqlExpression values
// (sub-selects, or "?N" parameter markers of the record layer) pass unchanged.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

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

}  // namespace vl::sql
