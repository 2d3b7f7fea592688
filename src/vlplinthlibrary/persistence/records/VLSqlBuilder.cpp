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

std::string joinSqlParts(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

std::string joinSortedAssignments(const SqlAssignments& record, std::string_view separator) {
    std::vector<std::string> parts;
    parts.reserve(record.size());
    for (const auto& [column, value] : record) parts.push_back(quoteIdentifier(column) + "=" + quote(value));
    std::sort(parts.begin(), parts.end());
    return joinSqlParts(parts, separator);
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

bool isPlainName(std::string_view name) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (name.empty() || !letter(name.front())) return false;
    return std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || digit(c); });
}

void requirePlainName(std::string_view name, std::string_view what) {
    if (!isPlainName(name)) {
        throw NameError(fmt::format("Not a plain SQL {} name (letters, digits and '_', not starting with a digit): '{}'",
                                    what, name));
    }
}

namespace bound {

platform::SqlValue value(const nlohmann::json& value) {
    if (value.is_null()) return platform::SqlNull{};
    if (value.is_boolean()) return std::string(value.get<bool>() ? "true" : "false");
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer() || value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_float()) return value.get<double>();
    return platform::encodeJson(value);
}

namespace {

// `"column"=?N` for every entry (in column order), each value added to `out`.
std::vector<std::string> boundAssignments(const Values& record, Statement& out) {
    std::vector<std::string> parts;
    parts.reserve(record.size());
    for (const auto& [column, data] : record) {
        requirePlainName(column, "column");
        out.params.push_back(value(data));
        parts.push_back(quoteIdentifier(column) + "=?" + std::to_string(out.params.size()));
    }
    return parts;
}

void appendBoundWhere(const Values& equal, Statement& out) {
    if (!equal.empty()) out.text += " where " + joinSqlParts(boundAssignments(equal, out), " AND ");
}

std::string boundTable(std::string_view table) {
    requirePlainName(table, "table");
    return quoteIdentifier(table);
}

}  // namespace

Statement select(std::string_view columns, std::string_view table, const Values& equal) {
    Statement out{fmt::format("select {} from {}", columns, boundTable(table)), {}};
    appendBoundWhere(equal, out);
    return out;
}

Statement selectWhere(std::string_view columns, std::string_view table, std::optional<std::string_view> condition,
                      const std::vector<nlohmann::json>& params) {
    Statement out{fmt::format("select {} from {}", columns, boundTable(table)), {}};
    if (condition) out.text += fmt::format(" where {}", *condition);
    for (const auto& data : params) out.params.push_back(value(data));
    return out;
}

Statement insert(std::string_view table, const Values& record) {
    Statement out{"insert into " + boundTable(table), {}};
    if (record.empty()) {
        out.text += " default values";
        return out;
    }
    std::string columns;
    std::string markers;
    for (const auto& [column, data] : record) {
        requirePlainName(column, "column");
        out.params.push_back(value(data));
        if (!columns.empty()) {
            columns += ",";
            markers += ",";
        }
        columns += quoteIdentifier(column);
        markers += "?" + std::to_string(out.params.size());
    }
    out.text += fmt::format(" ({}) values ({})", columns, markers);
    return out;
}

Statement update(std::string_view table, const Values& record, const Values& equal) {
    Statement out{"update " + boundTable(table), {}};
    if (!record.empty()) out.text += " set " + joinSqlParts(boundAssignments(record, out), ",");
    appendBoundWhere(equal, out);
    return out;
}

Statement deleteFrom(std::string_view table, const Values& equal) {
    Statement out{"delete from " + boundTable(table), {}};
    appendBoundWhere(equal, out);
    return out;
}

}  // namespace bound

}  // namespace vl::sql
