/*
 * Exercises the action buttons of the orders list: status changes, opening an order for editing,
 * opening its form and saving it as PDF. Each test starts with one order in work and one ready
 * order, selects a row, triggers an action and then compares the stored rows, the shown list, and
 * the recorded messages, opened addresses and usage events. Several tests alter the database
 * behind the list's back or replace the browser lookup to reach the failure paths.
 */
#include "app/app.h"
#include "app/editor/new_order_frame.h"
#include "app/orders/orders_table_model.h"
#include "base/app_paths.h"
#include "documents/order_form.h"
#include "documents/pdf_export.h"
#include "store/database.h"
#include "tests/app/orders/orders_fixture.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace orders_gui {
namespace {

class OrdersActionsTest : public OrdersGuiTest
{
protected:
    void SetUp() override
    {
        OrdersGuiTest::SetUp();
        // The customer goes in first because both orders refer to its id, and the orders go in
        // before the frame is made so that they are there when it reads the list.
        m_customer = insert_customer("Смирнова Анна", "89005556677");
        m_in_work =
            insert_order({"UV-2026-0007", "18-12-2026", "22-12-2026", "в работе", m_customer, 900.0, 100.0});
        m_ready = insert_order({"UV-2026-0008", "19-12-2026", "10-12-2026", "готов", m_customer, 400.0, 0.0});
        make_frame();
        m_frame->sort_by_column("number"); // rows: 0 = in work, 1 = ready
    }

    QList<database::Row> history(qint64 order_id) const
    {
        // Ordering by id gives the entries in the order they were written, so index 0 is the
        // oldest.
        return rows("SELECT action, details FROM order_history WHERE order_id = ? ORDER BY id", {order_id});
    }

    QString stored_status(qint64 order_id) const
    {
        // Reads the database and not the list, so a test can tell a stored status from a shown
        // one. An order that no longer exists gives an empty string.
        return rows("SELECT status FROM orders WHERE id = ?", {order_id}).value(0).value("status").toString();
    }

    qint64 m_customer = 0;
    qint64 m_in_work = 0;
    qint64 m_ready = 0;
};

TEST_F(OrdersActionsTest, ActionsWithoutSelectionWarnOrDoNothing)
{
    click("open_blank_button");
    click("issued_button");
    click("edit_button");
    // Three clicks give two messages: the edit button stays silent without a selection. The
    // assertion also guards the indexing below.
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0].title, "Бланк");
    EXPECT_EQ(m_messages[0].text, "Выберите заказ.");
    EXPECT_EQ(m_messages[1].title, "Статус");
    EXPECT_EQ(m_messages[1].text, "Выберите заказ.");
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(m_events.empty());
    EXPECT_TRUE(history(m_in_work).isEmpty());
    EXPECT_FALSE(m_app->new_order->editing_order_id().has_value());
}

TEST_F(OrdersActionsTest, StatusButtonWritesStatusAndOneHistoryEntryThenRefreshes)
{
    select_row(0);
    click("issued_button");
    EXPECT_EQ(stored_status(m_in_work), "выдан");
    const QList<database::Row> entries = history(m_in_work);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].value("action").toString(), "status");
    EXPECT_EQ(entries[0].value("details").toString(), "в работе -> выдан");
    EXPECT_EQ(m_frame->model()->index(0, 3).data().toString(), "выдан");
    // Column 3 shows the status text, while the tag role gives a separate key for the same status,
    // here "issued" for "выдан".
    EXPECT_EQ(m_frame->model()->index(0, 3).data(OrdersTableModel::TAG_ROLE).toString(), "issued");

    // Cancelled orders may go back to work from the list.
    select_row(1);
    click("cancelled_button");
    // The row is selected again because the status change before it refreshed the list; the second
    // click must not depend on the selection surviving that.
    select_row(1);
    click("in_work_button");
    EXPECT_EQ(stored_status(m_ready), "в работе");
    const QList<database::Row> back = history(m_ready);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].value("details").toString(), "готов -> отменён");
    EXPECT_EQ(back[1].value("details").toString(), "отменён -> в работе");
}

TEST_F(OrdersActionsTest, FailedHistoryEntryRollsTheStatusBack)
{
    {
        // The trigger makes every insert into the history fail, so the status can only stay
        // unchanged if both writes stand or fall together. The inner scope closes this connection
        // before the action runs.
        database::sql::Connection connection = database::connect();
        connection.exec("CREATE TRIGGER refuse_history BEFORE INSERT ON order_history "
                        "BEGIN SELECT RAISE(ABORT, 'history refused'); END;");
    }
    select_row(0);
    // Called directly and not through a click, so the exception reaches the test without passing
    // through Qt's event handling.
    EXPECT_ANY_THROW(m_frame->set_selected_status("готов"));
    EXPECT_EQ(stored_status(m_in_work), "в работе");
    EXPECT_EQ(m_frame->model()->index(0, 3).data().toString(), "в работе");
}

TEST_F(OrdersActionsTest, StatusOfAVanishedOrderIsRefusedWithoutHistory)
{
    select_row(1);
    {
        // The row is deleted after it was selected, so the list still offers an order that the
        // database no longer has.
        database::sql::Connection connection = database::connect();
        database::execute(connection, "DELETE FROM orders WHERE id = ?", {m_ready});
    }
    EXPECT_ANY_THROW(m_frame->set_selected_status("выдан"));
    EXPECT_TRUE(rows("SELECT id FROM order_history").isEmpty());
}

// The other counter saves the order after the list read it: the status change is refused with
// nothing written, and the list read again lets it through.
TEST_F(OrdersActionsTest, StatusOfAnOrderChangedAtAnotherCounterIsRefusedUntilTheListIsReadAgain)
{
    select_row(0);
    {
        database::sql::Connection other = database::connect();
        // The status itself is left alone here, so the refusal cannot come from a different
        // status, only from the row being newer than the list's copy.
        database::execute(other,
                          "UPDATE orders SET comment = 'звонили', row_version = row_version + 1 WHERE id = ?",
                          {m_in_work});
    }
    click("issued_button");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].title, "Статус");
    EXPECT_EQ(m_messages[0].text, "Заказ UV-2026-0007 изменён на другом рабочем месте. Откройте его заново.");
    EXPECT_EQ(stored_status(m_in_work), "в работе");
    EXPECT_TRUE(history(m_in_work).isEmpty());

    // Nothing refreshes the list explicitly: the refused click has already had it read again. The
    // message count staying at 1 shows that the second attempt passed without a warning.
    select_row(0);
    click("issued_button");
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(stored_status(m_in_work), "выдан");
}

// The order is open in the editor while its status changes in the list. Saving the editor
// afterwards must neither be refused as a change from elsewhere nor write back the "в работе" it
// was loaded with.
TEST_F(OrdersActionsTest, AStatusChangedAtThisCounterLeavesTheOpenOrderSavable)
{
    select_row(0);
    click("edit_button");
    ASSERT_EQ(m_app->new_order->editing_order_id(), std::optional<qint64>(m_in_work));
    m_app->notebook()->setCurrentWidget(m_app->orders);
    select_row(0);
    click("ready_button");
    ASSERT_EQ(stored_status(m_in_work), "готов");

    m_app->notebook()->setCurrentWidget(m_app->new_order);
    NewOrderFrame* editor = m_app->new_order;
    // The fixture inserts only the order row, without items, so one item of 100 by 100 is added
    // before saving.
    real_input::choose_with_keys(editor->findChild<QComboBox*>("catalog_combo"), "Прямая УФ - по площади");
    real_input::retype(editor->findChild<QLineEdit*>("width_entry"), "100");
    real_input::retype(editor->findChild<QLineEdit*>("height_entry"), "100");
    real_input::click(editor->findChild<QPushButton*>("add_item_button"));
    real_input::retype(editor->findChild<QLineEdit*>("comment_entry"), "позвонить");
    real_input::click(editor->findChild<QPushButton*>("save_button"));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    database::sql::Connection db = database::connect();
    const database::Row stored =
        database::query_rows(db, "SELECT status, comment FROM orders WHERE id = ?", {m_in_work}).value(0);
    EXPECT_EQ(stored.value("comment").toString(), "позвонить");
    EXPECT_EQ(stored.value("status").toString(), "готов") << "the status reached here stays";
}

TEST_F(OrdersActionsTest, EditingAReadyOrderIsRefused)
{
    QTabWidget* notebook = m_app->notebook();
    notebook->setCurrentWidget(m_app->orders);
    // Row 1 is the ready order, whose status is not among the three named in the message. The
    // refusal must leave both the editor and the current tab as they were.
    select_row(1);
    click("edit_button");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].title, "Редактирование");
    EXPECT_EQ(m_messages[0].text,
              "Редактировать можно только заказы в статусе: новый, в работе, ожидает согласования.");
    EXPECT_FALSE(m_app->new_order->editing_order_id().has_value());
    EXPECT_EQ(notebook->currentWidget(), m_app->orders);
}

TEST_F(OrdersActionsTest, EditingAnOrderInWorkLoadsItAndSwitchesToTheEditor)
{
    auto* view = m_frame->findChild<QTreeView*>("orders_view");
    // Three ways to open an order, all held to the same checks in the loop below.
    const std::pair<const char*, std::function<void()>> triggers[] = {
        {"button", [this] { click("edit_button"); }},
        {"double-click",
         [&] {
             // Qt drops a double click on a window that is not exposed yet, and QTest's first
             // double click of a run unless a click comes before it.
             ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
             // visualRect() answers in viewport coordinates, so the mouse events have to go to the
             // viewport and not to the view.
             const QPoint row = view->visualRect(view->model()->index(0, 1)).center();
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row);
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row);
         }},
        {"Enter on the row",
         [&] {
             // A failed assertion inside a lambda leaves only the lambda; the checks in the loop
             // still run.
             ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                               view->visualRect(view->model()->index(0, 1)).center());
             QTest::keyClick(view, Qt::Key_Return);
         }},
    };
    for (const auto& [name, act] : triggers) {
        SCOPED_TRACE(name);
        // Each pass begins with a new order and the orders tab in front. Otherwise the order id
        // and tab left by the previous pass would satisfy the checks even if the trigger did
        // nothing.
        m_app->new_order->start_new_order();
        m_app->notebook()->setCurrentWidget(m_app->orders);
        select_row(0);
        act();
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(m_app->new_order->editing_order_id(), std::optional<qint64>(m_in_work));
        EXPECT_EQ(m_app->notebook()->currentWidget(), m_app->new_order);
    }
}

TEST_F(OrdersActionsTest, OpenBlankOpensTheOrderFormAndRecordsTheEvent)
{
    select_row(1);
    click("open_blank_button");
    ASSERT_EQ(m_opened.size(), 1u);
    // Only the file name is compared, built from the order number, since the folder depends on the
    // data root of the run.
    EXPECT_TRUE(m_opened[0].toLocalFile().endsWith("blank_UV-2026-0008.html"))
        << m_opened[0].toString().toStdString();
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0].name, "blank_opened");
    // Exactly one pair is expected, so the event carries the kind of document and nothing about
    // the order or customer.
    ASSERT_EQ(m_events[0].payload.size(), 1u);
    EXPECT_EQ(m_events[0].payload[0].first, "document_kind");
    EXPECT_EQ(m_events[0].payload[0].second.toString(), "order");
    EXPECT_TRUE(m_messages.empty());

    // No browser takes it: the user hears where the form is, and nothing is counted as opened.
    order_form::set_browser_opener([](const QUrl&) { return false; });
    click("open_blank_button");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].title, "Бланк");
    EXPECT_EQ(m_messages[0].text, "Бланк сохранён: " + QDir::toNativeSeparators(m_opened[0].toLocalFile()) +
                                      ". Открыть его в браузере не удалось.");
    // The one event is still that of the first, successful opening.
    EXPECT_EQ(m_events.size(), 1u);
}

// The browser lookup is the test's own for as long as it lives.
struct PdfBrowserOverride
{
    explicit PdfBrowserOverride(const QString& browser)
    {
        // The path is captured by value, because the finder is called after the constructor's
        // argument may be gone.
        order_form::set_pdf_browser_finder([browser] { return browser; });
    }
    ~PdfBrowserOverride() { order_form::set_pdf_browser_finder({}); }
    // A copy's destructor would clear the finder while the first object still counts on it.
    PdfBrowserOverride(const PdfBrowserOverride&) = delete;
    PdfBrowserOverride& operator=(const PdfBrowserOverride&) = delete;
};

TEST_F(OrdersActionsTest, SavePdfWithoutABrowserSaysSoAndWritesNothing)
{
    // An empty path stands for no browser found. The first click has no selection and gets the
    // selection message, which shows that the selection is checked before the browser.
    const PdfBrowserOverride none{QString()};
    click("save_pdf_button");
    select_row(1);
    click("save_pdf_button");
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0].text, "Выберите заказ.");
    EXPECT_EQ(m_messages[1].kind, app::MessageKind::Warning);
    EXPECT_EQ(m_messages[1].title, "Бланк");
    EXPECT_TRUE(m_messages[1].text.startsWith("Не найден браузер для сохранения PDF: нужен Chromium"))
        << m_messages[1].text.toStdString();
    EXPECT_TRUE(QDir(app_paths::EXPORTS_DIR()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(m_events.empty());
    // A null override cursor means that no busy cursor is left behind on this path.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

#ifndef _WIN32
TEST_F(OrdersActionsTest, FailedPrintIsShownAsAnErrorAndLeavesNoPdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString browser = dir.filePath("browser.sh");
    test_support::write_file(browser, "#!/bin/sh\necho 'profile locked' >&2\nexit 3\n");
    // The script can be started only with the execute permission, which a newly written file
    // normally lacks.
    QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const PdfBrowserOverride failing{browser};
    select_row(1);
    click("save_pdf_button");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].kind, app::MessageKind::Error);
    EXPECT_EQ(m_messages[0].text,
              "Не удалось сохранить PDF:\nБраузер завершился с ошибкой (код 3): profile locked");
    EXPECT_FALSE(QFile::exists(QDir(app_paths::EXPORTS_DIR()).filePath("blank_UV-2026-0008.pdf")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
#endif

TEST_F(OrdersActionsTest, SavePdfPrintsTheFormIntoTheExportsFolder)
{
    // This test prints with a real browser, so it is skipped on machines where the lookup finds
    // none.
    const QString browser = order_form::find_pdf_browser();
    if (browser.isEmpty()) {
        GTEST_SKIP() << "no Chromium-family browser installed";
    }
    select_row(1);
    click("save_pdf_button");
    const QString pdf = QDir(app_paths::EXPORTS_DIR()).filePath("blank_UV-2026-0008.pdf");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].kind, app::MessageKind::Information);
    EXPECT_EQ(m_messages[0].text, "PDF сохранён:\n" + QDir::toNativeSeparators(pdf));
    // A PDF file begins with this marker, so the check covers the content and not only the
    // existence of the file.
    EXPECT_TRUE(test_support::read_file(pdf).startsWith("%PDF-"));
    // Saved, not shown: the browser is not asked to open anything.
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace orders_gui
