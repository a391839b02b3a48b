#include "support/outbox_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace usage_telemetry {

namespace {

std::runtime_error file_error(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

} // namespace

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

void _write_outbox_lines(const QString& path, const QByteArrayList& lines)
{
    _ensure_folder(QFileInfo(path).absolutePath());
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
    if (!file.commit()) {
        throw file_error("Не удалось записать файл " + QDir::toNativeSeparators(path) + ": " +
                         file.errorString());
    }
}

} // namespace usage_telemetry
