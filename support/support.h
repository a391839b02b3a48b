#pragma once

// The support archive.
namespace support {
} // namespace support
