/*
 * Builds and opens ZIP packages through libzip, with the whole archive in memory in both
 * directions. _zip_members writes named byte arrays into a memory source, closes the archive and
 * reads the finished bytes back from that source. PackageReader wraps an existing package and
 * hands out inflated members by name, adding the bytes of each read to one running total. Write
 * failures become std::runtime_error and read failures WorkbookError; libzip's reason text is
 * copied out before its owner is released.
 */
#include "documents/zip_package.h"

#include "documents/excel_export.h"

#include <memory>
#include <zip.h>

namespace excel_export {

namespace {

// 64-bit from the first factor on. The limits are divided by it for the messages, so a limit of 3
// * MEBIBYTE is printed as 3.
constexpr qint64 MEBIBYTE = qint64(1024) * 1024;

// The text belongs to the error object, so it is copied into a QString before that object is
// finalised.
QString error_text(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

[[noreturn]] void fail_write(const QString& reason)
{
    throw std::runtime_error(QStringLiteral("Не удалось собрать книгу Excel: %1").arg(reason).toStdString());
}

// Ties zip_error_fini to the scope, so the error's storage is also released when an exception
// unwinds the stack. Copying is off because two holders would finalise the same error.
struct ErrorHolder
{
    zip_error_t error;
    ErrorHolder() { zip_error_init(&error); }
    ~ErrorHolder() { zip_error_fini(&error); }
    ErrorHolder(const ErrorHolder&) = delete;
    ErrorHolder& operator=(const ErrorHolder&) = delete;
};

struct SourceDeleter
{
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

} // namespace

QByteArray _zip_members(const QList<std::pair<QString, QByteArray>>& members)
{
    ErrorHolder holder;
    std::unique_ptr<zip_source_t, SourceDeleter> target(
        zip_source_buffer_create(nullptr, 0, 0, &holder.error));
    if (!target) {
        fail_write(error_text(&holder.error));
    }
    // Takes over the source only on success; after a failure target still owns it and frees it
    // during unwinding.
    zip_t* archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &holder.error);
    if (archive == nullptr) {
        fail_write(error_text(&holder.error));
    }
    // The archive releases its source on close; the buffer must outlive it to be read back.
    zip_source_keep(target.get());
    for (const auto& [name, content] : members) {
        // The final 0 tells libzip not to free content. It reads these bytes in place, so the
        // caller's list must stay unchanged until zip_close is done.
        zip_source_t* source =
            zip_source_buffer(archive, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
        const QByteArray member = name.toUtf8();
        // zip_file_add takes the source only when it succeeds, so a negative index leaves it to be
        // freed here. Without an overwrite flag, a repeated name is such a failure.
        const zip_int64_t index =
            source == nullptr ? -1 : zip_file_add(archive, member.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            if (source != nullptr) {
                zip_source_free(source);
            }
            // Read before zip_discard, which frees the archive that holds this text.
            const QString reason = QString::fromLocal8Bit(zip_strerror(archive));
            zip_discard(archive);
            fail_write(reason);
        }
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0) {
            const QString reason = QString::fromLocal8Bit(zip_strerror(archive));
            zip_discard(archive);
            fail_write(reason);
        }
    }
    // The members are compressed and written into target here. A failed close leaves the archive
    // allocated, hence the discard.
    if (zip_close(archive) != 0) {
        const QString reason = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        fail_write(reason);
    }

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target.get(), &stat) != 0 || zip_source_open(target.get()) != 0) {
        fail_write(error_text(zip_source_error(target.get())));
    }
    // Left uninitialised because the read must fill all of it; a different count is treated as a
    // failure.
    QByteArray package(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(target.get(), package.data(), stat.size);
    zip_source_close(target.get());
    if (read != static_cast<zip_int64_t>(stat.size)) {
        fail_write(error_text(zip_source_error(target.get())));
    }
    return package;
}

// libzip reads the bytes of m_package in place, so they must not change while the archive is open.
// A negative limit selects the default, while 0 is a real limit that refuses the first non-empty
// chunk.
PackageReader::PackageReader(const QByteArray& package, qint64 member_limit, qint64 package_limit)
    : m_package(package), m_member_limit(member_limit < 0 ? MAX_MEMBER_BYTES : member_limit),
      m_package_limit(package_limit < 0 ? MAX_PACKAGE_BYTES : package_limit)
{
    ErrorHolder holder;
    zip_source_t* source = zip_source_buffer_create(
        m_package.constData(), static_cast<zip_uint64_t>(m_package.size()), 0, &holder.error);
    if (source == nullptr) {
        throw WorkbookError(
            QStringLiteral("Файл не является книгой Excel: %1").arg(error_text(&holder.error)));
    }
    m_archive = zip_open_from_source(source, ZIP_RDONLY, &holder.error);
    if (m_archive == nullptr) {
        // The source changes owner only with a successful open, and a constructor that throws
        // never gets its destructor run.
        zip_source_free(source);
        throw WorkbookError(
            QStringLiteral("Файл не является книгой Excel: %1").arg(error_text(&holder.error)));
    }
}

PackageReader::~PackageReader()
{
    // Runs before the members are destroyed, so the archive is gone before m_package lets go of
    // its bytes.
    zip_discard(m_archive);
}

bool PackageReader::contains(const QString& name) const
{
    return zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
}

QByteArray PackageReader::read(const QString& name)
{
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), 0);
    if (index < 0) {
        throw WorkbookError(QStringLiteral("В файле Excel нет части «%1».").arg(name));
    }
    zip_file_t* file = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) {
        throw WorkbookError(QStringLiteral("Не удалось открыть часть «%1» файла Excel: %2")
                                .arg(name, QString::fromLocal8Bit(zip_strerror(m_archive))));
    }
    // Sizes are counted here, as the data comes out of the inflater; the sizes the
    // archive declares are not trusted.
    QByteArray content;
    char buffer[65536];
    // Reads on to a zero count because libzip compares the checksum on reaching the end of the
    // data.
    for (;;) {
        const zip_int64_t count = zip_fread(file, buffer, sizeof(buffer));
        if (count < 0) {
            zip_error_t* error = zip_file_get_error(file);
            const bool crc = zip_error_code_zip(error) == ZIP_ER_CRC;
            // Copied before zip_fclose, because the error lives inside file.
            const QString reason = error_text(error);
            zip_fclose(file);
            if (crc) {
                throw WorkbookError(
                    QStringLiteral("Часть «%1» файла Excel повреждена: контрольная сумма не совпадает.")
                        .arg(name));
            }
            throw WorkbookError(
                QStringLiteral("Не удалось прочитать часть «%1» файла Excel: %2").arg(name, reason));
        }
        if (count == 0) {
            break;
        }
        // Adds up over all read calls and is never reset: with a package limit of 100 bytes,
        // reading a 60-byte member twice reaches 120 and throws. Both checks come before append,
        // so content never grows past the member limit.
        m_inflated += count;
        if (content.size() + count > m_member_limit) {
            zip_fclose(file);
            throw WorkbookError(
                QStringLiteral(
                    "Часть «%1» файла Excel после распаковки больше %2 МБ: такой файл не принимается.")
                    .arg(name)
                    .arg(m_member_limit / MEBIBYTE));
        }
        if (m_inflated > m_package_limit) {
            zip_fclose(file);
            throw WorkbookError(
                QStringLiteral("Файл Excel после распаковки больше %1 МБ: такой файл не принимается.")
                    .arg(m_package_limit / MEBIBYTE));
        }
        content.append(buffer, static_cast<qsizetype>(count));
    }
    const int closed = zip_fclose(file);
    if (closed == ZIP_ER_CRC) {
        throw WorkbookError(
            QStringLiteral("Часть «%1» файла Excel повреждена: контрольная сумма не совпадает.").arg(name));
    }
    if (closed != 0) {
        throw WorkbookError(QStringLiteral("Не удалось прочитать часть «%1» файла Excel.").arg(name));
    }
    return content;
}

} // namespace excel_export
