#pragma once

#include <QByteArrayList>
#include <QString>

// Line files of the reporting outboxes, always rewritten whole.
namespace usage_telemetry {

// The non-blank lines of the file, without their line ends; false when it is missing or unreadable.
bool _read_outbox_lines(const QString& path, QByteArrayList& lines);
// Writes the lines, each ended by a line feed, through a temporary file renamed over the old one;
// no lines delete the file. Throws std::runtime_error on failure.
void _write_outbox_lines(const QString& path, const QByteArrayList& lines);
// Creates the folder when missing; throws when it cannot.
void _ensure_folder(const QString& folder);

} // namespace usage_telemetry
