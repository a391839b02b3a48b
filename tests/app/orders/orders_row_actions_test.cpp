// The actions on a chosen row of "Список заказов" as the user gives them: the status buttons one
// after another, the question before a cancellation, and the row's own menu.
#include "app/app.h"
#include "app/editor/new_order_frame.h"
#include "app/orders/orders_table_model.h"
#include "tests/app/orders/orders_fixture.h"
#include "tests/test_support/real_input.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace orders_gui {
namespace {

// Works on two new orders of one customer in a visible tab, through mouse and key events. The
// helpers read the result from three places: the view's selection, the stored status and the
// order's history.
class OrdersRowActionsTest : public OrdersGuiTest
{
protected:
    void SetUp() override
    {
        OrdersGuiTest::SetUp();
        const qint64 customer = insert_customer("Смирнова Анна", "89005556677");
        m_first = insert_order({"UV-2026-0007", "18-12-2026", "22-12-2026", "новый", customer, 900.0, 100.0});
        m_second = insert_order({"UV-2026-0008", "19-12-2026", "24-12-2026", "новый", customer, 400.0, 0.0});
        make_frame();
        // Clicks are aimed at positions in the view, so the window has to be on screen and laid
        // out first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        m_view = m_frame->findChild<QTreeView*>("orders_view");
    }

    // The point is in viewport coordinates, as visualRect gives them, so the clicks must be sent
    // to the viewport and not to the view itself.
    QPoint row_centre(int row) const { return m_view->visualRect(m_view->model()->index(row, 0)).center(); }
    void click_row(int row) { QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, row_centre(row)); }
    std::optional<qint64> selected_order() const
    {
        const QModelIndexList rows = m_view->selectionModel()->selectedRows();
        // No selection and a selection of several rows both count as no chosen order.
        if (rows.size() != 1) {
            return std::nullopt;
        }
        return m_frame->row_ids().value(rows.first().row());
    }
    // Reads the database rather than the table cell, so a button that only repainted the row would
    // be caught.
    QString stored_status(qint64 order_id) const
    {
        return rows("SELECT status FROM orders WHERE id = ?", {order_id}).value(0).value("status").toString();
    }
    // Gives the details of the order's changes, oldest first, each in the form "old -> new". An
    // empty list means no change was recorded.
    QStringList history(qint64 order_id) const
    {
        QStringList details;
        for (const database::Row& row :
             rows("SELECT details FROM order_history WHERE order_id = ? ORDER BY id", {order_id})) {
            details.append(row.value("details").toString());
        }
        return details;
    }

    qint64 m_first = 0;
    qint64 m_second = 0;
    QTreeView* m_view = nullptr;
};

// Sorted by status, every change moves the order to another row: the selection goes with it.
TEST_F(OrdersRowActionsTest, StatusButtonsOneAfterAnotherActOnTheSameOrder)
{
    m_frame->sort_by_column("status");
    // The row is looked up by order id, because its place depends on the status sort.
    click_row(static_cast<int>(m_frame->row_ids().indexOf(m_first)));
    for (const char* button : {"in_work_button", "ready_button", "issued_button"}) {
        SCOPED_TRACE(button);
        real_input::click(m_frame->findChild<QPushButton*>(button));
        EXPECT_EQ(selected_order(), m_first);
        // Qt keeps the current index apart from the selection, so both have to follow the order to
        // its new row. If either stayed behind, the next button or key could act on the neighbour.
        ASSERT_EQ(m_view->currentIndex().row(), m_frame->row_ids().indexOf(m_first));
    }
    // The text after the check is evaluated only when the check fails, and then the list has a
    // first element, so front() is not called on an empty one.
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    EXPECT_EQ(history(m_first), (QStringList{"новый -> в работе", "в работе -> готов", "готов -> выдан"}));
    EXPECT_TRUE(history(m_second).isEmpty());

    // Filtered out of the list by its new status, the order is chosen no more.
    set_filter("", "новый", "", "");
    click("apply_button");
    // The first order is "выдан" by now, so the filter leaves the second order alone in row 0.
    click_row(0);
    ASSERT_EQ(selected_order(), m_second);
    real_input::click(m_frame->findChild<QPushButton*>("in_work_button"));
    EXPECT_EQ(selected_order(), std::nullopt);
    EXPECT_EQ(stored_status(m_second), "в работе");
}

TEST_F(OrdersRowActionsTest, CancellingAsksFirstAndNoIsTheDefault)
{
    // The list is sorted by date here, so a status change does not move the row and the number
    // holds for both rounds.
    const int row = static_cast<int>(m_frame->row_ids().indexOf(m_second));
    // "Нет" has to come first: it must leave the order "новый" with no history, which is also the
    // start the "Да" round needs to record "новый -> отменён".
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Да" : "Нет");
        m_questions.clear();
        m_question_answer = yes;
        click_row(row);
        real_input::click(m_frame->findChild<QPushButton*>("cancelled_button"));
        ASSERT_EQ(m_questions.size(), 1u);
        EXPECT_EQ(m_questions[0].title, "Статус");
        EXPECT_EQ(m_questions[0].text, "Отменить заказ UV-2026-0008?");
        EXPECT_EQ(m_questions[0].buttons, app::MessageButtons::YesNo);
        EXPECT_EQ(m_questions[0].default_answer, app::Answer::No);
        EXPECT_EQ(stored_status(m_second), yes ? "отменён" : "новый");
        EXPECT_EQ(history(m_second), yes ? QStringList{"новый -> отменён"} : QStringList{});
    }
    // The other statuses go through without a question.
    m_questions.clear();
    // The order is still chosen after its cancellation, so no new click on the row is needed.
    real_input::click(m_frame->findChild<QPushButton*>("in_work_button"));
    EXPECT_TRUE(m_questions.empty());
    EXPECT_EQ(stored_status(m_second), "в работе");
}

TEST_F(OrdersRowActionsTest, TheRowMenuHoldsTheRowsActions)
{
    QMenu* menu = m_frame->context_menu();
    QStringList entries;
    for (QAction* action : menu->actions()) {
        entries.append(action->isSeparator() ? "-" : action->text());
    }
    EXPECT_EQ(entries, (QStringList{"Редактировать", "Открыть бланк", "Сохранить PDF", "-", "В работу",
                                    "Готов", "Выдан", "Отменён"}));
    EXPECT_FALSE(menu->isTearOffEnabled());

    // Beside the rows the right button does nothing.
    click_row(0);
    // The point is five pixels above the bottom of the viewport, well below the two rows.
    QTest::mouseClick(m_view->viewport(), Qt::RightButton, {}, QPoint(20, m_view->viewport()->height() - 5));
    EXPECT_FALSE(menu->isVisible());

    struct Case
    {
        const char* entry;
        qint64 order;
        std::function<void()> expect;
    };
    // Each entry is paired with the order it should act on and a check of its effect: a stored
    // status, a page opened in the recorded browser, or the order loaded in the editor tab.
    const Case cases[] = {
        {"Готов", m_second, [this] { EXPECT_EQ(stored_status(m_second), "готов"); }},
        {"Открыть бланк", m_first,
         [this] {
             ASSERT_EQ(m_opened.size(), 1u);
             EXPECT_TRUE(m_opened[0].toLocalFile().endsWith("blank_UV-2026-0007.html"));
         }},
        {"Редактировать", m_first,
         [this] { EXPECT_EQ(m_app->new_order->editing_order_id(), std::optional<qint64>(m_first)); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.entry);
        // The row under the pointer is the one acted on, whichever was chosen before.
        click_row(static_cast<int>(m_frame->row_ids().indexOf(row.order == m_first ? m_second : m_first)));
        QTest::mouseClick(m_view->viewport(), Qt::RightButton, {},
                          row_centre(static_cast<int>(m_frame->row_ids().indexOf(row.order))));
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(selected_order(), row.order);
        // Down walks the actions and passes over the separator.
        const int index = static_cast<int>(entries.filter(QRegularExpression("^[^-]")).indexOf(row.entry));
        // The first press of Down lands on the first action, so an entry at index i needs i + 1
        // presses. For "Готов" the separator is left out of the count, which gives index 4 and
        // five presses.
        for (int step = 0; step <= index; ++step) {
            QTest::keyClick(menu, Qt::Key_Down);
        }
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_FALSE(menu->isVisible());
        row.expect();
    }
    EXPECT_TRUE(m_messages.empty());
}

} // namespace
} // namespace orders_gui
