/*
 * A listener and a sender on separate connections show when a notification arrives: after its
 * transaction commits, at once without a transaction, and not at all after a rollback. On SQLite
 * the same calls go through, but nothing is delivered.
 */
#include "store/sql/transaction.h"
#include "tests/store/sql/backend_fixture.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

namespace sql_test {

namespace {

using database::sql::Transaction;

class NotificationTest : public BackendTest
{
};

UV_INSTANTIATE_BACKENDS(NotificationTest);

// The payloads that arrive until `last` does (or a few seconds pass).
QStringList payloads_until(Connection& listener, const QString& last)
{
    QStringList payloads;
    const QDeadlineTimer deadline(5000);
    // After five seconds the loop gives up and returns what has come so far, so the caller's
    // comparison shows which payloads are absent.
    while (!payloads.contains(last) && !deadline.hasExpired()) {
        for (const auto& notification : listener.poll_notifications()) {
            EXPECT_EQ(notification.channel, QStringLiteral("orders_changed"));
            payloads.append(notification.payload);
        }
        QThread::msleep(5);
    }
    return payloads;
}

TEST_P(NotificationTest, ArriveOnlyAfterCommit)
{
    Connection listener = open();
    Connection sender = open();
    // PostgreSQL delivers only to sessions that are already listening, so this has to come before
    // the first notify.
    listener.listen("orders_changed");
    {
        Transaction transaction(sender);
        sender.notify("orders_changed", "committed");
        // A round trip of the listener's own gives the server its chance to deliver.
        listener.exec("SELECT 1");
        EXPECT_TRUE(listener.poll_notifications().isEmpty());
        transaction.commit();
    }
    {
        Transaction transaction(sender);
        sender.notify("orders_changed", "rolled back");
    }
    // Sent last, it marks the end: once it is here, a rolled back payload would have arrived
    // before it.
    sender.notify("orders_changed", QString::fromUtf8("без транзакции"));
    if (on_postgres()) {
        EXPECT_EQ(payloads_until(listener, QString::fromUtf8("без транзакции")),
                  (QStringList{"committed", QString::fromUtf8("без транзакции")}));
    } else {
        EXPECT_TRUE(listener.poll_notifications().isEmpty());
        EXPECT_EQ(listener.notification_socket(), -1);
    }
}

} // namespace

} // namespace sql_test
