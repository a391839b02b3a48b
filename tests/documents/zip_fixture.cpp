/*
 * Writes and reads ZIP packages through libzip for tests. Building goes through a file in a
 * temporary folder whose bytes are then returned, while reading works directly on the bytes in
 * memory. Trouble is recorded as a test failure, and an archive that cannot be opened gives an
 * empty result.
 */
#include "tests/documents/zip_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

namespace zip_fixture {

QByteArray build(const Members& members, bool stored)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("fixture.zip").toUtf8();
    int error = 0;
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    if (archive == nullptr) {
        return QByteArray();
    }
    for (const auto& [name, content] : members) {
        // The source only points at the content, and libzip reads it in zip_close, so members must
        // stay alive and unchanged until then.
        zip_source_t* source =
            zip_source_buffer(archive, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(index, 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // Compression and writing happen here; the file must not be read earlier.
    EXPECT_EQ(zip_close(archive), 0);
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QList<Entry> entries(const QByteArray& package)
{
    QList<Entry> result;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(package.constData(), static_cast<zip_uint64_t>(package.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    EXPECT_NE(archive, nullptr);
    if (archive == nullptr) {
        // The archive takes over the source only when opening succeeds, so after a failure it is
        // still ours to free.
        zip_source_free(source);
        return result;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat);
        QByteArray content(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
        EXPECT_EQ(zip_fread(file, content.data(), stat.size), static_cast<zip_int64_t>(stat.size));
        zip_fclose(file);
        result.append({QString::fromUtf8(stat.name), stat.comp_method, content});
    }
    // Names and contents were copied into result, so nothing there refers to the archive being
    // dropped.
    zip_discard(archive);
    return result;
}

} // namespace zip_fixture
