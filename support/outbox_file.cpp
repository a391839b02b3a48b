/*
 * Reads and rewrites outbox files that hold one record per line. A change is a read of the whole
 * file, an edit of the list and a write of the whole file, so callers must hold the shared lock
 * across all three; _remove_outbox_lines takes it itself, while the plain read and write do not.
 */
#include "support/outbox_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <stdexcept>

namespace usage_telemetry {

namespace {

std::runtime_error file_error(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

} // namespace

// False for a missing file as for an unreadable one, with lines left empty; a caller that must not
// overwrite data has to check existence itself.
bool _read_outbox_lines(const QString& path, QByteArrayList& lines)
{
    lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (!line.trimmed().isEmpty()) {
            lines.append(line);
        }
    }
    return true;
}

void _ensure_folder(const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        throw file_error("Не удалось создать папку " + QDir::toNativeSeparators(folder));
    }
}

std::recursive_mutex& _outbox_mutex()
{
    // Recursive, so the write callback that _remove_outbox_lines runs under the lock may take it
    // again on the same thread.
    static std::recursive_mutex mutex;
    return mutex;
}

// With A, A, B in the file and one A removed, the first A is dropped and A, B stay.
QByteArrayList _without_lines(const QByteArrayList& current, const QByteArrayList& removed)
{
    // A count per text: two identical lines (the same feedback sent twice) are two records.
    QHash<QByteArray, int> pending;
    for (const QByteArray& line : removed) {
        ++pending[line];
    }
    QByteArrayList kept;
    for (const QByteArray& line : current) {
        const auto found = pending.find(line);
        if (found != pending.end() && found.value() > 0) {
            --found.value();
            continue;
        }
        kept.append(line);
    }
    return kept;
}

void _remove_outbox_lines(const QString& path, const QByteArrayList& removed,
                          const std::function<void(const QByteArrayList&)>& write)
{
    const std::lock_guard lock(_outbox_mutex());
    QByteArrayList current;
    // An outbox that cannot be read is left as it is.
    if (_read_outbox_lines(path, current)) {
        write(_without_lines(current, removed));
    }
}

void _write_outbox_lines(const QString& path, const QByteArrayList& lines)
{
    _ensure_folder(QFileInfo(path).absolutePath());
    // An empty outbox is a missing file, not one of zero length.
    if (lines.isEmpty()) {
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            throw file_error("Не удалось удалить файл " + QDir::toNativeSeparators(path));
        }
        return;
    }
    // A crash while writing must never leave half an outbox behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw file_error("Не удалось записать файл " + QDir::toNativeSeparators(path) + ": " +
                         file.errorString());
    }
    for (const QByteArray& line : lines) {
        file.write(line);
        file.write("\n", 1);
    }
    // QSaveFile remembers a failed write, so commit reports it here, and the old file then stays
    // in place.
    if (!file.commit()) {
        throw file_error("Не удалось записать файл " + QDir::toNativeSeparators(path) + ": " +
                         file.errorString());
    }
}

} // namespace usage_telemetry
