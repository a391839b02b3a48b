#pragma once

#include <QByteArrayList>
#include <QString>

#include <functional>
#include <mutex>

// Line files of the reporting outboxes, always rewritten whole.
namespace usage_telemetry {

// The non-blank lines of the file, without their line ends; false when it is missing or unreadable.
bool _read_outbox_lines(const QString& path, QByteArrayList& lines);
// Writes the lines, each ended by a line feed, through a temporary file renamed over the old one;
// no lines delete the file. Throws std::runtime_error on failure.
void _write_outbox_lines(const QString& path, const QByteArrayList& lines);
// Creates the folder when missing; throws when it cannot.
void _ensure_folder(const QString& folder);

// Held around every read-change-write of an outbox: the start-up sends run on a thread of their own
// while the window keeps queueing.
std::recursive_mutex& _outbox_mutex();
// `current` without one occurrence of each line of `removed`, in the order of `current`.
QByteArrayList _without_lines(const QByteArrayList& current, const QByteArrayList& removed);
// Under the outbox lock, rereads the outbox at path and hands `write` what is left once the lines
// of `removed` are taken out, so lines queued since they were read stay. An outbox that cannot be
// read is left alone.
void _remove_outbox_lines(const QString& path, const QByteArrayList& removed,
                          const std::function<void(const QByteArrayList&)>& write);

} // namespace usage_telemetry
