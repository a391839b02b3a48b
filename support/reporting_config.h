#pragma once

#include "support/usage_telemetry.h"

#include <QString>

// Where the reporting components get their three inputs at start-up.
namespace usage_telemetry {

inline constexpr const char* REPORTING_URL_VARIABLE = "UV_VESTRA_REPORTING_URL";
inline constexpr const char* DEVICE_TOKEN_FILE_NAME = "device_token";

// The service base address: the environment variable UV_VESTRA_REPORTING_URL when it is set
// (even empty), otherwise the address compiled in. Empty means there is no service.
QString reporting_url();
// telemetry/device_token under the data root, trimmed; empty when absent.
QString DEVICE_TOKEN_PATH();
QString read_device_token();
// Operating system, architecture, program, Qt version and interface locale.
DeviceDescription describe_device();

} // namespace usage_telemetry
