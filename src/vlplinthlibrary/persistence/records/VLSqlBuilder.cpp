// VLSqlBuilder: statement texts for the record layer (see the header).
#include "vlplinthlibrary/persistence/records/VLSqlBuilder.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "platform/Json.h"

namespace vl::sql {

std::string valueText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_float()) {
        double number = value.get<double>();
        return fmt::format("{}", number);
    }
    return platform::encodeJson(value);
}

std::string quote(const SqlArgument& value, char quoteChar, std::string_view replacement) {
    if (const auto* expression = std::get_if<SqlExpression>(&value)) return expression->text;
    const auto& data = std::get<nlohmann::json>(value);
    if (data.is_null()) return "NULL";
    std::string text = valueText(data);
    std::string out;
    out.reserve(text.size() + 2);
    out += quoteChar;
    for (char c : text) {
        if (c == quoteChar) out += replacement;
        out += c;
    }
    out += quoteChar;
    return out;
}

std::string quoteIdentifier(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 2);
    out += '"';
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::optional<std::string> escape(const std::optional<std::string>& text, char character,
                                  std::string_view replacement) {
    if (!text) return std::nullopt;
    std::string out;
    for (char c : *text) {
        if (c == character) out += replacement;
        out += c;
    }
    return out;
}

namespace {

std::string joinSortedAssignments(const SqlAssignments& record, std::string_view separator) {
    std::vector<std::string> parts;
    parts.reserve(record.size());
    for (const auto& [column, value] : record) parts.push_back(quoteIdentifier(column) + "=" + quote(value));
    std::sort(parts.begin(), parts.end());
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

}  // namespace

std::string AND(const SqlAssignments& record) { return joinSortedAssignments(record, " AND "); }

std::string select(std::string_view columns, std::optional<std::string_view> table,
                   std::optional<std::string_view> condition, std::optional<std::string_view> extra) {
    std::string out = "select ";
    out += columns;
    if (table) out += " from " + quoteIdentifier(*table);
    if (condition) out += fmt::format(" where {}", *condition);
    if (extra) out += fmt::format(" {}", *extra);
    return out;
}

SqlExpression subselect(std::string_view columns, std::optional<std::string_view> table,
                        std::optional<std::string_view> condition, std::optional<std::string_view> extra) {
    return SqlExpression{"(" + select(columns, table, condition, extra) + ")"};
}

std::string insert(std::string_view table, const SqlAssignments& record) {
    std::string columns;
    std::string values;
    for (const auto& [column, value] : record) {
        if (!columns.empty()) {
            columns += ",";
            values += ",";
        }
        columns += quoteIdentifier(column);
        values += quote(value);
    }
    return fmt::format("insert into {} ({}) values ({})", quoteIdentifier(table), columns, values);
}

std::string update(std::string_view table, const SqlAssignments* record, std::optional<std::string_view> condition) {
    std::string out = "update " + quoteIdentifier(table);
    if (record) out += " set " + joinSortedAssignments(*record, ",");
    if (condition) out += fmt::format(" where {}", *condition);
    return out;
}

std::string deleteFrom(std::string_view table, std::optional<std::string_view> condition) {
    std::string out = "delete from " + quoteIdentifier(table);
    if (condition) out += fmt::format(" where {}", *condition);
    return out;
}

}  // namespace vl::sql
