/*
 * Translates placeholders in one pass from left to right. At each position the loop in
 * _postgres_placeholders() works out what begins there, and a helper finds where a quoted text or
 * comment ends. That whole span is copied unchanged, so a '?' inside it is never looked at; only a
 * '?' outside is rewritten. The running parameter_count both numbers a bare '?' and tells the
 * caller how many parameters there are.
 */
#include "store/sql/placeholders.h"

#include <algorithm>

namespace database::sql {

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Bytes from 0x80 are parts of UTF-8 letters, which PostgreSQL allows in identifiers.
bool is_identifier_start(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool is_identifier_char(char c)
{
    return is_identifier_start(c) || is_digit(c) || c == '$';
}

// The end (one past) of the quoted text that starts at `begin` with `quote`.
std::size_t quoted_end(std::string_view sql, std::size_t begin, char quote, bool backslash_escapes)
{
    std::size_t at = begin + 1;
    while (at < sql.size()) {
        const char c = sql[at];
        if (backslash_escapes && c == '\\') {
            // Steps over the escaped character too, so \' does not close the text. A backslash at
            // the very end moves `at` past the size, which ends the loop.
            at += 2;
            continue;
        }
        ++at;
        if (c == quote) {
            // A doubled quote stands for itself and the text goes on.
            if (at < sql.size() && sql[at] == quote) {
                ++at;
                continue;
            }
            return at;
        }
    }
    return sql.size();
}

std::size_t block_comment_end(std::string_view sql, std::size_t begin)
{
    // PostgreSQL's block comments nest.
    int depth = 0;
    std::size_t at = begin;
    while (at + 1 < sql.size()) {
        if (sql[at] == '/' && sql[at + 1] == '*') {
            ++depth;
            at += 2;
        } else if (sql[at] == '*' && sql[at + 1] == '/') {
            at += 2;
            if (--depth == 0) {
                return at;
            }
        } else {
            ++at;
        }
    }
    return sql.size();
}

// The end of a $tag$ ... $tag$ string starting at `begin`, or 0 when no such tag starts there.
std::size_t dollar_quoted_end(std::string_view sql, std::size_t begin)
{
    std::size_t at = begin + 1;
    if (at < sql.size() && is_identifier_start(sql[at])) {
        // '$' has to be excluded here, as is_identifier_char() accepts it and the tag would run
        // past its own end.
        while (at < sql.size() && is_identifier_char(sql[at]) && sql[at] != '$') {
            ++at;
        }
    }
    if (at >= sql.size() || sql[at] != '$') {
        return 0;
    }
    // The tag includes both dollar signs. For "$a$x$a$" it is "$a$", found again at 4, so the end
    // is 7; "$$" works the same way with an empty name.
    const std::string_view tag = sql.substr(begin, at + 1 - begin);
    const std::size_t close = sql.find(tag, at + 1);
    return close == std::string_view::npos ? sql.size() : close + tag.size();
}

} // namespace

PostgresSql _postgres_placeholders(std::string_view sql)
{
    PostgresSql result;
    result.text.reserve(sql.size() + 8);
    std::size_t at = 0;
    while (at < sql.size()) {
        const char c = sql[at];
        // A '$' within a name, as in a$1, belongs to that name and starts neither a parameter nor
        // a string.
        const bool after_identifier = at > 0 && is_identifier_char(sql[at - 1]);
        std::size_t end = at + 1;
        if (c == '\'') {
            // E'...' is the one string form with backslash escapes (standard_conforming_strings on).
            const bool escapes = at > 0 && (sql[at - 1] == 'E' || sql[at - 1] == 'e') &&
                                 (at == 1 || !is_identifier_char(sql[at - 2]));
            // The E counts only as a word of its own: in date'...' it ends a longer word, so
            // backslashes there are ordinary characters.
            end = quoted_end(sql, at, '\'', escapes);
        } else if (c == '"') {
            end = quoted_end(sql, at, '"', false);
        } else if (c == '-' && at + 1 < sql.size() && sql[at + 1] == '-') {
            // find() gives npos, the largest value, when no newline follows; min() turns that into
            // the end of the SQL.
            end = std::min(sql.find('\n', at), sql.size());
        } else if (c == '/' && at + 1 < sql.size() && sql[at + 1] == '*') {
            end = block_comment_end(sql, at);
        } else if (c == '$' && !after_identifier) {
            if (at + 1 < sql.size() && is_digit(sql[at + 1])) {
                // Already PostgreSQL's $N.
                int number = 0;
                while (end < sql.size() && is_digit(sql[end])) {
                    number = number * 10 + (sql[end] - '0');
                    ++end;
                }
                result.parameter_count = std::max(result.parameter_count, number);
            } else if (const std::size_t quoted = dollar_quoted_end(sql, at); quoted != 0) {
                end = quoted;
            }
        } else if (c == '?') {
            int number = 0;
            while (end < sql.size() && is_digit(sql[end])) {
                number = number * 10 + (sql[end] - '0');
                ++end;
            }
            // No digits followed, so this is a bare '?': "?2 ?" becomes "$2 $3", while "?1 ?1"
            // stays "$1 $1" with a count of 1.
            if (end == at + 1) {
                number = result.parameter_count + 1;
            }
            result.parameter_count = std::max(result.parameter_count, number);
            result.text += '$';
            result.text += std::to_string(number);
            at = end;
            continue;
        }
        result.text.append(sql.substr(at, end - at));
        at = end;
    }
    return result;
}

} // namespace database::sql
