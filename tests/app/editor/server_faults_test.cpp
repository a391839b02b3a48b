// Saving while the server cannot be reached or another counter holds the data: the user hears why,
// the editor keeps everything typed, and the next save goes through without a restart.
#include "store/database.h"
#include "store/sql/transaction.h"
#include "store/store_errors.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/gui_input.h"
#include "tests/test_support/postgres_server.h"
#include "tests/test_support/real_input.h"
#include "tests/test_support/scoped_env.h"
#include "tests/test_support/store_backend.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <functional>
#include <memory>

namespace editor_test {
namespace {

using namespace real_input;

// One fault met while saving one kind of document. The fault and its expected text are functions
// because the table is built before a test has started its server; both must run inside the test.
struct FaultCase
{
    const char* name;
    const char* kind;
    // Breaks the store until the returned guard goes.
    std::function<std::shared_ptr<void>()> break_store;
    // The text after "Не удалось сохранить заказ: " or "... КП: ".
    std::function<QString()> expected;
    // Still number 0001, so the failed attempt must not use up a number.
    QString saved_text;
};

// The store pointed at a port of this computer nothing listens on.
std::shared_ptr<void> unreachable_server()
{
    // The guard is made before the variable is overwritten, so that it holds the working address
    // to put back.
    auto moved = std::make_shared<test_support::ScopedEnv>(database::DATABASE_URL_VARIABLE);
    qputenv(database::DATABASE_URL_VARIABLE,
            test_support::unreachable_url(qEnvironmentVariable(database::DATABASE_URL_VARIABLE)).toUtf8());
    return moved;
}

// Reads the variable when called, so it names the unreachable port only while the guard from
// unreachable_server is alive.
QString unreachable_text()
{
    const QUrl url(qEnvironmentVariable(database::DATABASE_URL_VARIABLE));
    return database::server_unreachable_text(QStringLiteral("%1:%2").arg(url.host()).arg(url.port()));
}

// The other counter's transaction holds both document tables.
std::shared_ptr<void> tables_held()
{
    // Member order matters: the transaction is built on the connection and, being declared after
    // it, is destroyed first, while the connection is still open.
    struct Holder
    {
        database::sql::Connection connection = database::connect();
        database::sql::Transaction transaction{connection};
    };
    auto holder = std::make_shared<Holder>();
    // This mode conflicts with every other lock, even that of a plain SELECT, so any use of these
    // tables from another connection has to wait. The lock lasts until the holder goes and its
    // transaction ends.
    holder->connection.exec("LOCK TABLE orders, proposals IN ACCESS EXCLUSIVE MODE");
    // Converted to shared_ptr<void>, the pointer still destroys a Holder, so dropping it releases
    // the tables.
    return holder;
}

const FaultCase FAULT_CASES[] = {
    {"order_unreachable", "order", unreachable_server, unreachable_text, "Заказ UV-2026-0001 сохранён."},
    {"proposal_unreachable", "proposal", unreachable_server, unreachable_text, "КП KP-2026-0001 сохранено."},
    {"order_busy", "order", tables_held, [] { return QString::fromUtf8(database::SERVER_BUSY_TEXT); },
     "Заказ UV-2026-0001 сохранён."},
    {"proposal_busy", "proposal", tables_held, [] { return QString::fromUtf8(database::SERVER_BUSY_TEXT); },
     "КП KP-2026-0001 сохранено."},
};

// Runs the editor against PostgreSQL, since both faults need a server: one an address to miss, the
// other table locks.
class ServerFaultsTest : public EditorTest, public ::testing::WithParamInterface<FaultCase>
{
protected:
    void SetUp() override
    {
        // Before the fixture's init_db, which then sets up this database on the server.
        m_backend.start(test_support::Backend::PostgreSQL);
        // A fatal failure or a skip inside start() returns only from start(), so it has to be
        // checked here before the fixture touches the database.
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        EditorTest::SetUp();
    }

    // Held as a member so that the server's database lasts through the test body and TearDown.
    test_support::ScopedStoreBackend m_backend;
};

TEST_P(ServerFaultsTest, TheSaveFailsWithTheReasonAndKeepsTheEditorForTheNextSave)
{
    const FaultCase& row = GetParam();
    const bool proposal = QString(row.kind) == "proposal";
    make_editor(row.kind);
    choose_with_keys(find<QComboBox>("catalog_combo"), AREA_WORK);
    real_input::click(find<QPushButton>("add_item_button"));
    retype(find<QLineEdit>("customer_name_entry"), "Иван");
    retype(find<QLineEdit>("customer_phone_entry"), "+7 900 111-22-33");
    retype(find<QLineEdit>("comment_entry"), "срочно к пятнице");
    const QString number = find<QLineEdit>("number_entry")->text();
    // Counted before the fault begins, because counting locked tables would itself have to wait.
    const QMap<QString, qint64> before = table_counts();

    {
        // The block limits the fault to the first save. The guard is released at its end, and also
        // if the ASSERT inside returns early, so the tables can be read again below.
        const std::shared_ptr<void> fault = row.break_store();
        const QString reason = row.expected();
        real_input::click(find<QPushButton>("save_button"));
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages.front().text,
                  (proposal ? "Не удалось сохранить КП: " : "Не удалось сохранить заказ: ") + reason);
    }
    // Equal counts in the tables show that the failed save left no part of the document behind.
    EXPECT_EQ(table_counts(), before);
    EXPECT_EQ(find<QLineEdit>("customer_name_entry")->text(), "Иван");
    EXPECT_EQ(find<QLineEdit>("customer_phone_entry")->text(), "+7 900 111-22-33");
    EXPECT_EQ(find<QLineEdit>("comment_entry")->text(), "срочно к пятнице");
    EXPECT_EQ(find<QLineEdit>("number_entry")->text(), number);
    EXPECT_EQ(m_editor->items().size(), 1);
    EXPECT_TRUE(find<QLabel>("saved_label")->text().isEmpty());

    // Without this the first save's message would still be there and the check for an empty list
    // would fail.
    m_messages.clear();
    real_input::click(find<QPushButton>("save_button"));
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    EXPECT_EQ(find<QLabel>("saved_label")->text(), row.saved_text);
    // Exactly one row: the retry stored the document, and the failed attempt added none.
    EXPECT_EQ(count(proposal ? "proposals" : "orders"), 1);
}

// The case name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores; hence names like order_busy.
INSTANTIATE_TEST_SUITE_P(Cases, ServerFaultsTest, ::testing::ValuesIn(FAULT_CASES),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

} // namespace
} // namespace editor_test
