#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The two JSON text forms of the reporting records: compact for the outbox files,
// spaced (a blank after each comma and colon) for request bodies. Both keep key order
// and write non-ASCII characters as they are.
namespace usage_telemetry {

std::string to_compact_json(const nlohmann::ordered_json& value);
std::string to_spaced_json(const nlohmann::ordered_json& value);

} // namespace usage_telemetry
