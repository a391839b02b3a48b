#pragma once

#include "base/app_paths.h"
#include "base/clock.h"
#include "store/database.h"
#include "store/sql/connection.h"
#include "store/sql_values.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/store_backend.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable failure messages for Qt values.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << "[\n  " << list.join("\n  ").toStdString() << "\n]";
}

// A null value prints as NULL, so a failure message tells it from an empty string, which prints as
// nothing.
inline void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << (value.isNull() ? std::string("NULL") : value.toString().toStdString());
}

namespace store_test {

// SetUp writes one fake file for each of these names. The logo it also writes is not listed, so
// loops over the list see only the photos.
inline const QStringList SHIPPED_PHOTOS = {"pen.jpg",       "keychain.jpg", "phone-case.jpg",
                                           "mug.jpg",       "bottle.jpg",   "thermos.jpg",
                                           "powerbank.jpg", "notebook.jpg", "plate.jpg"};

// A fixed, old modification time for the fake shipped files, so a copy that loses it shows.
inline QDateTime shipped_file_time()
{
    return QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53));
}

// ASSERT_TRUE returns only from the function it stands in, so a failure here is recorded but the
// caller runs on.
inline void set_file_time(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // ReadWrite keeps the existing content, where WriteOnly alone would truncate the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Each test gets an empty data root and its own shipped mockup folder of small fake JPEG files, and
// an empty database: the SQLite file, or with StoreBackendTest also a PostgreSQL database.
class StoreTest : public test_support::DataRootTest
{
protected:
    virtual test_support::Backend backend() const { return test_support::Backend::SQLite; }
    bool on_postgres() const { return backend() == test_support::Backend::PostgreSQL; }

    void SetUp() override
    {
        DataRootTest::SetUp();
        m_backend = std::make_unique<test_support::ScopedStoreBackend>();
        m_backend->start(backend());
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        m_had_resource_root = qEnvironmentVariableIsSet("UV_VESTRA_RESOURCE_ROOT");
        m_previous_resource_root = qgetenv("UV_VESTRA_RESOURCE_ROOT");
        m_resources = std::make_unique<QTemporaryDir>();
        qputenv("UV_VESTRA_RESOURCE_ROOT", m_resources->path().toUtf8());
        for (const QString& photo : SHIPPED_PHOTOS) {
            write_shipped(photo, QByteArray("\xFF\xD8\xFF\xE0 fake ") + photo.toUtf8() + "\xFF\xD9");
        }
        write_shipped("your-logo.png", QByteArray("\x89PNG fake logo"));
    }

    void TearDown() override
    {
        if (m_had_resource_root) {
            qputenv("UV_VESTRA_RESOURCE_ROOT", m_previous_resource_root);
        } else {
            qunsetenv("UV_VESTRA_RESOURCE_ROOT");
        }
        m_resources.reset();
        m_backend.reset();
        DataRootTest::TearDown();
    }

    QString shipped(const QString& file) const
    {
        return QDir(m_resources->path()).filePath("assets/mockups/" + file);
    }

    // The content goes first, because a write after the time was set would renew it.
    void write_shipped(const QString& file, const QByteArray& content)
    {
        test_support::write_file(shipped(file), content);
        set_file_time(shipped(file), shipped_file_time());
    }

    static QString product_photo(const QString& file)
    {
        return QFileInfo(QDir(app_paths::MOCKUP_PRODUCT_DIR()).filePath(file)).absoluteFilePath();
    }
    // The photo's path as a view row keeps it: relative to the data root.
    static QString stored_product_photo(const QString& file) { return "assets/mockups/products/" + file; }

    // Each reading of this clock is one second after the last, so copies taken in a row get their own names.
    static void use_ticking_clock(const QDateTime& start)
    {
        // The callback may be copied and its captures are const inside the lambda, so a shared
        // pointer holds the one moving time. A start of 12:00:00 yields 12:00:00, then 12:00:01.
        auto next = std::make_shared<QDateTime>(start);
        app_clock::set_now_function([next] {
            const QDateTime current = *next;
            *next = next->addSecs(1);
            return current;
        });
    }

    static void use_fixed_clock(const QDateTime& time)
    {
        app_clock::set_now_function([time] { return time; });
    }

private:
    std::unique_ptr<test_support::ScopedStoreBackend> m_backend;
    std::unique_ptr<QTemporaryDir> m_resources;
    QByteArray m_previous_resource_root;
    bool m_had_resource_root = false;
};

// The cases of a fixture derived from this run on SQLite and on PostgreSQL
// (UV_INSTANTIATE_STORE_BACKENDS).
class StoreBackendTest : public StoreTest, public ::testing::WithParamInterface<test_support::Backend>
{
protected:
    test_support::Backend backend() const override { return GetParam(); }
};

inline QVariant scalar(database::sql::Connection& connection, const QString& sql,
                       const QVariantList& values = {})
{
    const QList<database::Row> rows = database::query_rows(connection, sql, values);
    if (rows.isEmpty() || rows.first().isEmpty()) {
        return QVariant();
    }
    return rows.first().first();
}

inline qlonglong count_rows(database::sql::Connection& connection, const QString& table)
{
    return scalar(connection, QString("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
}

inline QString setting(database::sql::Connection& connection, const QString& key)
{
    return scalar(connection, "SELECT value FROM settings WHERE key = ?", {key}).toString();
}

inline bool has_setting(database::sql::Connection& connection, const QString& key)
{
    return !database::query_rows(connection, "SELECT 1 FROM settings WHERE key = ?", {key}).isEmpty();
}

// Schema and every row of every table as text, for comparing whole databases. Settings whose key is in
// `skip_settings` are left out.
inline QStringList dump_database(database::sql::Connection& connection, const QStringList& skip_settings = {})
{
    QStringList lines;
    // PostgreSQL keeps no creation text: the columns with their types, nulls and defaults stand for it.
    const QList<database::Row> tables = database::query_rows(
        connection,
        connection.backend() == database::sql::Backend::SQLite
            ? "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER "
              "BY name"
            : "SELECT table_name AS name, (SELECT string_agg(column_name || ' ' || data_type || ' ' || "
              "is_nullable || ' ' || COALESCE(column_default, ''), ', ' ORDER BY ordinal_position) FROM "
              "information_schema.columns c WHERE c.table_schema = t.table_schema AND c.table_name = "
              "t.table_name) AS sql FROM information_schema.tables t WHERE table_schema = current_schema() "
              "AND table_type = 'BASE TABLE' ORDER BY table_name COLLATE \"C\"");
    for (const database::Row& table : tables) {
        const QString name = table.value("name").toString();
        if (name == "data_changes") {
            continue; // the server's write counter: it moves with every write statement, even one that
                      // changes nothing
        }
        lines.append("schema " + table.value("sql").toString());
        const QString order = name == "schema_migrations" ? "version"
                              : name == "stored_files"    ? "path"
                              : name == "deleted_rows"    ? "seq, table_name, row_id"
                                                          : "id";
        for (const database::Row& row :
             database::query_rows(connection, QString("SELECT * FROM %1 ORDER BY %2").arg(name, order))) {
            if (name == "settings" && skip_settings.contains(row.value("key").toString())) {
                continue;
            }
            QStringList cells;
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                cells.append(it.key() + "=" + (it.value().isNull() ? "NULL" : it.value().toString()));
            }
            lines.append(name + ": " + cells.join("; "));
        }
    }
    return lines;
}

inline QStringList dump_file(const QString& path, const QStringList& skip_settings = {})
{
    database::sql::Connection connection(
        database::sql::ConnectionOptions::sqlite_file(path, database::sql::OPEN_READONLY));
    return dump_database(connection, skip_settings);
}

// Backup file names in the backups folder, sorted (so by time).
inline QStringList backup_files()
{
    // The time in the name runs from year to second with zero padding, so name order is time
    // order.
    return QDir(app_paths::BACKUPS_DIR()).entryList({"*.sqlite3"}, QDir::Files, QDir::Name);
}

// The reason part of each backup file name, in time order.
inline QStringList backup_reasons()
{
    QStringList reasons;
    // Only the length of the sample prefix matters: 30 characters go from the front and 8 from the
    // end, so uv_vestra_2026-12-20_14-03-05_before_catalog_item_delete.sqlite3 gives
    // before_catalog_item_delete.
    for (const QString& file : backup_files()) {
        // uv_vestra_YYYY-MM-DD_HH-MM-SS_<reason>.sqlite3
        reasons.append(
            file.mid(QString("uv_vestra_2026-01-01_00-00-00_").size()).chopped(QString(".sqlite3").size()));
    }
    return reasons;
}

inline void remove_backups()
{
    for (const QString& file : backup_files()) {
        QFile::remove(QDir(app_paths::BACKUPS_DIR()).filePath(file));
    }
}

} // namespace store_test
