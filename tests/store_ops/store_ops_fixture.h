#pragma once

#include "store/database.h"
#include "store/sql/connection.h"
#include "store/sql_values.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/store_backend.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

namespace store_ops_test {

// A fresh, initialised database with every table emptied, so each test inserts exactly the
// rows it talks about; the clock stands at a fixed moment.
class StoreOpsTest : public test_support::DataRootTest
{
protected:
    // SQLite unless a fixture runs its cases on both backends (StoreOpsBackendTest).
    virtual test_support::Backend backend() const { return test_support::Backend::SQLite; }
    bool on_postgres() const { return backend() == test_support::Backend::PostgreSQL; }

    void SetUp() override;
    void TearDown() override;

    static void set_clock(const QDateTime& moment);
    static QList<database::Row> rows(const QString& sql, const QVariantList& values = {});
    static QVariant scalar(const QString& sql, const QVariantList& values = {});
    static void run(const QString& sql, const QVariantList& values = {});

    // The default note is an invalid QVariant, which is distinct from an empty string.
    static qint64 add_rule(const QString& code, double value, const QVariant& note = QVariant(),
                           int sort_order = 0, const QString& name = QString());
    static qint64 add_customer(const QString& name, const QString& phone = QString(),
                               const QString& organization = QString(),
                               const QString& created_at = QStringLiteral("2026-12-01 10:00:00"));
    // The two dates differ in form: date is day first, created_at is year first with a time. Both
    // defaults name the same day, 19 days after the default created_at of a customer.
    static qint64 add_order(const QString& number, qint64 customer_id,
                            const QString& date = QStringLiteral("20-12-2026"),
                            const QString& created_at = QStringLiteral("2026-12-20 10:00:00"));
    static qint64 add_proposal(const QString& number, qint64 customer_id,
                               const QString& date = QStringLiteral("20-12-2026"),
                               const QString& created_at = QStringLiteral("2026-12-20 10:00:00"));
    // The item reference is a QVariant, so a call can also pass an empty value.
    static qint64 add_order_item(qint64 order_id, const QVariant& catalog_item_id);
    static qint64 add_proposal_item(qint64 proposal_id, const QVariant& catalog_item_id);

private:
    std::unique_ptr<test_support::ScopedStoreBackend> m_backend;
};

// The cases of a fixture derived from this run on SQLite and on PostgreSQL
// (UV_INSTANTIATE_STORE_BACKENDS).
class StoreOpsBackendTest : public StoreOpsTest, public ::testing::WithParamInterface<test_support::Backend>
{
protected:
    test_support::Backend backend() const override { return GetParam(); }
};

} // namespace store_ops_test

// Readable failure output for Qt text (found by argument-dependent lookup).
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
// The items share one pair of brackets: {"a", "b"} prints as [a | b].
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}
