/*
 * Checks that a status button updates the list by reading just the changed order, and that the
 * result equals a full read. The list as shown is turned into strings and compared with that of a
 * second tab that reads everything afresh under the same sort and filter, while the count of list
 * reads shows which way was taken. When another connection has written in between, the short way
 * is no longer valid and the whole list must be read once.
 */
#include "app/app.h"
#include "app/orders/orders_table_model.h"
#include "store/database.h"
#include "store/list_reads.h"
#include "tests/app/orders/orders_fixture.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>
#include <memory>

namespace orders_gui {
namespace {

// Every cell of every shown row (text and colour tag), then the totals line.
QStringList shown_state(OrdersFrame* frame)
{
    // Each row becomes one string, so a comparison covers row order, texts and colour tags at
    // once, and a failure prints the differing row.
    QStringList state;
    OrdersTableModel* model = frame->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            cells.append(model->index(row, column).data().toString());
        }
        cells.append(model->index(row, 0).data(OrdersTableModel::TAG_ROLE).toString());
        state.append(cells.join(" | "));
    }
    state.append(frame->findChild<QLabel*>("totals_label")->text());
    // What the columns are sized by: a row changed in place must count as a fresh read would.
    for (int column = 0; column < model->columnCount(); ++column) {
        QStringList samples =
            model->headerData(column, Qt::Horizontal, app::COLUMN_TEXT_SAMPLES_ROLE).toStringList();
        // A patched row may leave the samples in another order than a fresh read, so only their
        // content is compared.
        samples.sort();
        state.append(samples.join(" / "));
    }
    return state;
}

// Five orders with mixed statuses, due dates and totals, so that one changed status can move a
// row, recolour it or drop it from the filter.
class OrdersStatusRereadTest : public OrdersGuiTest
{
protected:
    void SetUp() override
    {
        OrdersGuiTest::SetUp();
        const qint64 anna = insert_customer("Смирнова Анна", "89005556677");
        const qint64 petr = insert_customer("Петров Пётр", "+7 (912) 000-11-22");
        insert_order({"UV-2026-0010", "10-12-2026", "19-12-2026", "в работе", anna, 900.0, 100.0});
        insert_order({"UV-2026-0002", "11-12-2026", "20-12-2026", "новый", petr, 1500.5, 500.0});
        insert_order({"UV-2026-0011", "12-12-2026", "", "в работе", petr, 300.0, 0.0});
        insert_order({"UV-2026-0003", "12-12-2026", "25-12-2026", "ожидает согласования", anna, 75.25, 0.0});
        insert_order({"UV-2026-0004", "13-12-2026", "18-12-2026", "готов", anna, 1200.0, 1200.0});
        make_frame();
    }

    // Puts the starting statuses back with direct writes, so each case begins with the same data
    // whatever the previous button did.
    void restore_statuses()
    {
        database::sql::Connection connection = database::connect();
        const char* const statuses[][2] = {{"UV-2026-0010", "в работе"},
                                           {"UV-2026-0002", "новый"},
                                           {"UV-2026-0011", "в работе"},
                                           {"UV-2026-0003", "ожидает согласования"},
                                           {"UV-2026-0004", "готов"}};
        for (const auto& [number, status] : statuses) {
            database::execute(connection, "UPDATE orders SET status = ? WHERE order_number = ?",
                              {QString::fromUtf8(status), QString::fromUtf8(number)});
        }
    }

    // A frame that reads everything afresh, arranged like the one under test.
    std::unique_ptr<OrdersFrame> fresh_frame(const QStringList& sort_clicks, const QString& search,
                                             const QString& status)
    {
        auto frame = std::make_unique<OrdersFrame>(nullptr, m_app);
        frame->resize(1400, 900);
        frame->show();
        // The clicks are replayed from the default sort, because a second click on a column turns
        // its direction and the two tabs would otherwise differ.
        for (const QString& column : sort_clicks) {
            frame->sort_by_column(column);
        }
        frame->findChild<QLineEdit*>("search_entry")->setText(search);
        real_input::choose_with_keys(frame->findChild<QComboBox*>("status_combo"), status);
        // Filling the entries does not apply them, so the list is refreshed once more after the
        // filter is set.
        frame->refresh();
        return frame;
    }
};

TEST_F(OrdersStatusRereadTest, StatusButtonShowsWhatAFullReadShowsWithoutReadingTheList)
{
    struct Case
    {
        const char* name;
        QStringList sort_clicks;
        QString search;
        QString status;
        int row;
        const char* button;
    };
    // The row numbers follow from sort and filter. With "в работе" sorted by number the rows are
    // 0010 and 0011, so row 1 is 0011, which leaves the filter once issued. By total, descending,
    // row 4 is 0003 with 75.25. By date it is 0010, the oldest order.
    const Case cases[] = {
        {"status order changes", {"number", "status"}, "", "все", 0, "ready_button"},
        {"leaves the status filter", {"number"}, "", "в работе", 1, "issued_button"},
        {"leaves a search that matched the status", {"customer"}, "работ", "все", 0, "cancelled_button"},
        {"overdue turns cancelled, date order", {}, "", "все", 4, "cancelled_button"},
        {"approval goes to work, sorted by total", {"total"}, "", "все", 4, "in_work_button"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The statuses go back before the tab is rebuilt, since the tab fills itself while it is
        // being built. The new tab also drops the sort left by the last case.
        restore_statuses();
        make_frame();
        for (const QString& column : test.sort_clicks) {
            m_frame->sort_by_column(column);
        }
        set_filter(test.search, test.status, "", "");
        click("apply_button");
        const QStringList before = shown_state(m_frame.get());
        select_row(test.row);
        // Taken after the filter was applied, so that only reads caused by the button are counted.
        const quint64 reads = database::_list_reads();

        click(test.button);

        EXPECT_EQ(database::_list_reads(), reads) << "only the changed order is read";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(m_frame->findChild<QLineEdit*>("search_entry")->text(), test.search) << "filters kept";
        const QStringList after = shown_state(m_frame.get());
        // Makes sure the button changed something, as otherwise the comparison with a fresh tab
        // could hold for a list that nobody touched.
        EXPECT_NE(after, before);
        EXPECT_EQ(after, shown_state(fresh_frame(test.sort_clicks, test.search, test.status).get()));
    }
}

TEST_F(OrdersStatusRereadTest, WritesOfAnotherConnectionAreSeenOnTheNextRead)
{
    m_frame->sort_by_column("number"); // 0002, 0003, 0004, 0010, 0011
    const quint64 reads = database::_list_reads();
    {
        // The inner block ends the other connection before the button is pressed, so its commit
        // lies between the tab's last read and the button's own write.
        database::sql::Connection other = database::connect();
        database::execute(other, "UPDATE orders SET total = 4321 WHERE order_number = 'UV-2026-0011'");
    }
    select_row(0);
    click("ready_button");
    EXPECT_EQ(database::_list_reads(), reads + 1) << "another commit came first: everything is read";
    // Row 4 is 0011, which the button did not touch, so its new total can only come from the full
    // read. Row 0 shows that the button's own change arrived with it.
    EXPECT_EQ(m_frame->model()->index(4, 6).data().toString(), "4321.00");
    EXPECT_EQ(m_frame->model()->index(0, 3).data().toString(), "готов");

    // The cache patched by a status button is still replaced after a later write elsewhere.
    select_row(1);
    click("in_work_button");
    // No foreign write came in between this time, so the count stays where it was and 0003 is
    // patched in place.
    EXPECT_EQ(database::_list_reads(), reads + 1);
    {
        database::sql::Connection other = database::connect();
        // The write touches the customers table and no order, yet the cached rows hold customer
        // names and are out of date as well.
        database::execute(other,
                          "UPDATE customers SET name = 'Смирнова-Котова Анна' WHERE phone = '89005556677'");
    }
    click("apply_button");
    EXPECT_EQ(database::_list_reads(), reads + 2);
    // Row 1 is 0003, an order of the renamed customer. The next check makes sure that the status
    // set through the patch is still there after the full read.
    EXPECT_EQ(m_frame->model()->index(1, 4).data().toString(), "Смирнова-Котова Анна");
    EXPECT_EQ(m_frame->model()->index(1, 3).data().toString(), "в работе");
    EXPECT_EQ(shown_state(m_frame.get()), shown_state(fresh_frame({"number"}, "", "все").get()));
}

} // namespace
} // namespace orders_gui
