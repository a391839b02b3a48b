/*
 * Implements the connection and statement drivers on SQLite's C API. A connection opens the
 * database and prepares statements that borrow its handle; a statement is bound, stepped row by
 * row, read, and reset before it can run again. Failed opens, prepares, binds, steps and execs
 * become Error, with the code and message read from the handle. The server-side features of the
 * interface, notifications and statement timeouts, do nothing here.
 */
#include "store/sql/connection_options.h"
#include "store/sql/driver.h"
#include "store/sql/error.h"
#include "store/sql/value_kind.h"

#include <sqlite3.h>
#include <utility>

namespace database::sql {

namespace {

// SQLite counts its memory use under one lock for the whole process, taken on every allocation
// (Debian's build has no per-connection lookaside). The program never asks for the counts, and reads
// on several threads would queue on that lock. The switch only takes before SQLite's first use.
void skip_memory_statistics()
{
    // The static's initializer runs once per process, even when several threads open their first
    // connections together.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
}

[[noreturn]] void throw_sqlite_error(sqlite3* db)
{
    // Reads the handle's most recent error, so call it before anything else uses the connection.
    throw Error(Backend::SQLite, sqlite3_extended_errcode(db), {}, QString::fromUtf8(sqlite3_errmsg(db)));
}

// Owns the compiled statement but only borrows the connection handle. m_done and m_has_row record
// where the run stands, and reset() clears both.
class SqliteStatement final : public StatementDriver
{
public:
    SqliteStatement(sqlite3* db, const std::string& sql) : m_db(db)
    {
        // Only the first statement of the text is compiled, as SQLiteCpp did; an empty text leaves
        // no statement, which then runs as one without rows.
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_statement, nullptr) !=
            SQLITE_OK) {
            // The destructor does not run when a constructor throws; SQLite leaves the statement
            // null on failure, so nothing is left to finalize.
            throw_sqlite_error(db);
        }
    }
    ~SqliteStatement() override { sqlite3_finalize(m_statement); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // This is the highest parameter number, not the number of placeholders: ?1 and ?3 alone give
    // 3.
    int parameter_count() const override { return sqlite3_bind_parameter_count(m_statement); }

    // SQLite refuses to bind while a run is under way or finished but not reset, so call reset()
    // before giving new values.
    void bind(int index, const QVariant& value) override
    {
        int result = SQLITE_OK;
        switch (_value_kind(value)) {
        case ValueKind::Null:
            result = sqlite3_bind_null(m_statement, index);
            break;
        case ValueKind::Integer:
            result = sqlite3_bind_int64(m_statement, index, value.toLongLong());
            break;
        case ValueKind::Real:
            result = sqlite3_bind_double(m_statement, index, value.toDouble());
            break;
        case ValueKind::Blob: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; the local array is
            // gone before the statement runs.
            result = sqlite3_bind_blob64(m_statement, index, bytes.constData(),
                                         static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case ValueKind::Text: {
            const QByteArray text = value.toString().toUtf8();
            result =
                sqlite3_bind_text64(m_statement, index, text.constData(),
                                    static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
        if (result != SQLITE_OK) {
            throw_sqlite_error(m_db);
        }
    }

    bool step() override
    {
        // After the end, another sqlite3_step would start the statement over, and an INSERT would
        // insert its row twice. Staying at the end until reset() prevents that.
        if (m_done || m_statement == nullptr) {
            return false;
        }
        const int result = sqlite3_step(m_statement);
        m_has_row = result == SQLITE_ROW;
        if (result == SQLITE_ROW) {
            return true;
        }
        // Set before the throw, so a failed run, a busy database included, also needs reset()
        // before it can be tried again.
        m_done = true;
        if (result != SQLITE_DONE) {
            throw_sqlite_error(m_db);
        }
        return false;
    }

    bool has_row() const override { return m_has_row; }

    QVariant column(int index) const override
    {
        // The same typing as store/sql_values.cpp's column_value.
        switch (sqlite3_column_type(m_statement, index)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_statement, index)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_statement, index));
        case SQLITE_TEXT: {
            // The text first, then its length, as SQLite asks.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
            // The length is in bytes, so text holding a zero character is kept whole. Reading the
            // text in its own statement fixes the order, which C++ leaves open between arguments.
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, index)));
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, index));
            // SQLite returns a null pointer for a zero-length blob; with length 0 that makes an
            // empty array.
            return QVariant(QByteArray(data, sqlite3_column_bytes(m_statement, index)));
        }
        default:
            return {};
        }
    }

    bool column_is_null(int index) const override
    {
        return sqlite3_column_type(m_statement, index) == SQLITE_NULL;
    }

    // The types a list reads most are read directly; any other goes through column() so that it
    // converts exactly as the QVariant would.
    QString column_text(int index) const override
    {
        switch (sqlite3_column_type(m_statement, index)) {
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
            return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, index));
        }
        case SQLITE_NULL:
            return {};
        default:
            // QVariant and SQLite write some numbers differently: the real 1.0 is "1" here, while
            // SQLite's own text would be "1.0".
            return column(index).toString();
        }
    }

    qint64 column_int64(int index) const override
    {
        switch (sqlite3_column_type(m_statement, index)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(m_statement, index);
        case SQLITE_NULL:
            return 0;
        default:
            // Text must be a whole number to count: "12abc" gives 0 here, where SQLite's own
            // conversion would give 12.
            return column(index).toLongLong();
        }
    }

    double column_double(int index) const override
    {
        switch (sqlite3_column_type(m_statement, index)) {
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_statement, index);
        case SQLITE_INTEGER:
            return static_cast<double>(sqlite3_column_int64(m_statement, index));
        case SQLITE_NULL:
            return 0.0;
        default:
            return column(index).toDouble();
        }
    }

    int column_count() override { return sqlite3_column_count(m_statement); }

    QString column_name(int index) override
    {
        return QString::fromUtf8(sqlite3_column_name(m_statement, index));
    }

    void reset() override
    {
        // The code returned repeats the last step's failure, reported then already.
        sqlite3_reset(m_statement);
        m_done = false;
        m_has_row = false;
    }

    void clear_bindings() override
    {
        if (m_statement != nullptr) {
            // Finalize and reset accept a null statement as a no-op; this call makes no such
            // promise, hence the test.
            sqlite3_clear_bindings(m_statement);
        }
    }

private:
    sqlite3* m_db;
    // Null when the SQL text held no statement; step() then reports the end at once.
    sqlite3_stmt* m_statement = nullptr;
    bool m_has_row = false;
    bool m_done = false;
};

// Owns the database handle. SQLite keeps a pointer to this object once a commit hook is set, so it
// must stay at one address.
class SqliteConnection final : public ConnectionDriver
{
public:
    explicit SqliteConnection(const ConnectionOptions& options) : m_path(options.path)
    {
        skip_memory_statistics();
        const int result =
            sqlite3_open_v2(options.path.toUtf8().constData(), &m_db, options.open_flags, nullptr);
        if (result != SQLITE_OK) {
            // A failed open usually still returns a handle that holds the details; it is null when
            // SQLite could not allocate one, and then only the result code is known.
            const int code = m_db != nullptr ? sqlite3_extended_errcode(m_db) : result;
            const QString message =
                QString::fromUtf8(m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(result));
            // The message has been copied by now. The handle must be closed here because the
            // destructor will not run after this throw.
            sqlite3_close_v2(m_db);
            throw Error(Backend::SQLite, code, {}, m_path + QStringLiteral(": ") + message);
        }
        // UNIQUE apart from NOT NULL, and the other detail Error's helpers look at.
        sqlite3_extended_result_codes(m_db, 1);
        set_busy_timeout(options.busy_timeout_ms);
    }
    // _v2: a statement still open keeps the connection until it is finalized.
    ~SqliteConnection() override { sqlite3_close_v2(m_db); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    Backend backend() const override { return Backend::SQLite; }
    QString description() const override { return m_path; }

    // Runs every statement in the text, unlike prepare(). It stops at the first failure, and what
    // earlier statements did is not undone here.
    int exec(const std::string& sql) override
    {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message != nullptr ? message : sqlite3_errmsg(m_db));
            // SQLite allocated the message, so it is released here, after the copy and before the
            // throw.
            sqlite3_free(message);
            throw Error(Backend::SQLite, sqlite3_extended_errcode(m_db), {}, text);
        }
        // Counts the rows of the latest INSERT, UPDATE or DELETE; a CREATE TABLE leaves the
        // earlier count in place.
        return sqlite3_changes(m_db);
    }

    std::unique_ptr<StatementDriver> prepare(const std::string& sql) override
    {
        return std::make_unique<SqliteStatement>(m_db, sql);
    }

    qint64 last_insert_id() override { return sqlite3_last_insert_rowid(m_db); }
    int changes() const override { return sqlite3_changes(m_db); }
    // BEGIN switches autocommit off, and COMMIT or ROLLBACK switches it on again.
    bool in_transaction() const override { return sqlite3_get_autocommit(m_db) == 0; }
    void set_busy_timeout(int milliseconds) override { sqlite3_busy_timeout(m_db, milliseconds); }
    void set_statement_timeout(int) override {}
    QList<Notification> poll_notifications() override { return {}; }
    int notification_socket() const override { return -1; }
    sqlite3* sqlite_handle() const override { return m_db; }

    void set_commit_hook(std::function<void()> hook) override
    {
        m_commit_hook = std::move(hook);
        // SQLite calls the hook only for transactions that wrote.
        sqlite3_commit_hook(m_db, m_commit_hook ? &SqliteConnection::on_commit : nullptr, this);
    }

private:
    // Runs inside the COMMIT, before it is complete, so the hook must not run SQL on this
    // connection, and other connections may not see the changes yet.
    static int on_commit(void* connection)
    {
        static_cast<SqliteConnection*>(connection)->m_commit_hook();
        // Any other value would turn the commit into a rollback.
        return 0;
    }

    QString m_path;
    sqlite3* m_db = nullptr;
    std::function<void()> m_commit_hook;
};

} // namespace

std::unique_ptr<ConnectionDriver> _open_sqlite(const ConnectionOptions& options)
{
    return std::make_unique<SqliteConnection>(options);
}

} // namespace database::sql
