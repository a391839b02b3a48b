#pragma once

#include "store/sql/backend.h"
#include "store/sql/notification.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>

struct sqlite3;

// What each backend implements behind Connection and Statement; only this folder sees it.
namespace database::sql {

struct ConnectionOptions;

class StatementDriver
{
public:
    virtual ~StatementDriver() = default;

    virtual int parameter_count() const = 0;
    // index is 1-based and in range.
    virtual void bind(int index, const QVariant& value) = 0;
    // False at the end, and again on every call until reset().
    virtual bool step() = 0;
    virtual bool has_row() const = 0;
    // index is in range and a row is there.
    virtual QVariant column(int index) const = 0;
    // The same cell as column(index) would give it, converted as QVariant converts it, without
    // making the QVariant where the cell's type allows.
    virtual bool column_is_null(int index) const = 0;
    virtual QString column_text(int index) const = 0;
    virtual qint64 column_int64(int index) const = 0;
    virtual double column_double(int index) const = 0;
    virtual int column_count() = 0;
    virtual QString column_name(int index) = 0;
    // Back to before the first step; the bound values stay.
    virtual void reset() = 0;
    virtual void clear_bindings() = 0;
};

class ConnectionDriver
{
public:
    virtual ~ConnectionDriver() = default;

    virtual Backend backend() const = 0;
    virtual QString description() const = 0;
    virtual int exec(const std::string& sql) = 0;
    virtual std::unique_ptr<StatementDriver> prepare(const std::string& sql) = 0;
    virtual qint64 last_insert_id() = 0;
    virtual int changes() const = 0;
    virtual bool in_transaction() const = 0;
    virtual void set_busy_timeout(int milliseconds) = 0;
    virtual void set_statement_timeout(int milliseconds) = 0;
    virtual QList<Notification> poll_notifications() = 0;
    virtual int notification_socket() const = 0;
    virtual sqlite3* sqlite_handle() const = 0;
    virtual void set_commit_hook(std::function<void()> hook) = 0;
};

std::unique_ptr<ConnectionDriver> _open_sqlite(const ConnectionOptions& options);
std::unique_ptr<ConnectionDriver> _open_postgres(const ConnectionOptions& options);

} // namespace database::sql
