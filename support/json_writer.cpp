/*
 * Writes a JSON value as a single line of text, compact or with blanks after commas and colons.
 * The library writes the compact form; for the spaced one a recursive walk places brackets and
 * separators itself and leaves keys and scalars to the library, so both forms escape alike.
 */
#include "support/json_writer.h"

namespace usage_telemetry {

namespace {

std::string scalar_text(const nlohmann::ordered_json& value)
{
    // Text that is not valid UTF-8 cannot stop a report; it is replaced, not thrown.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Nested values recurse into the same out, so {"a":[1,2]} becomes {"a": [1, 2]}.
void write_spaced(const nlohmann::ordered_json& value, std::string& out)
{
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) {
                out += ", ";
            }
            first = false;
            // The key is wrapped as a JSON string to get its quotes and escapes.
            out += scalar_text(nlohmann::ordered_json(key));
            out += ": ";
            write_spaced(member, out);
        }
        out += '}';
        return;
    }
    if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) {
                out += ", ";
            }
            first = false;
            write_spaced(element, out);
        }
        out += ']';
        return;
    }
    out += scalar_text(value);
}

} // namespace

std::string to_compact_json(const nlohmann::ordered_json& value)
{
    return scalar_text(value);
}

std::string to_spaced_json(const nlohmann::ordered_json& value)
{
    std::string out;
    write_spaced(value, out);
    return out;
}

} // namespace usage_telemetry
