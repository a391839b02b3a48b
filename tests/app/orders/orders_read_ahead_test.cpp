/*
 * Checks that an orders tab can read its list before it is shown and use that result at the first
 * showing. A tab is built hidden and told to read ahead, then shown, and the global count of list
 * reads tells whether the showing read again. Unchanged data must cost no second read, while a
 * write made in between, through the program's own connection or a separate one, must cost exactly
 * one.
 */
#include "app/orders/orders_table_model.h"
#include "base/app_paths.h"
#include "store/database.h"
#include "store/list_reads.h"
#include "store/sql/connection.h"
#include "tests/app/orders/orders_fixture.h"

#include <QLabel>
#include <QTest>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace orders_gui {
namespace {

class OrdersReadAheadTest : public OrdersGuiTest
{
protected:
    void SetUp() override
    {
        OrdersGuiTest::SetUp();
        m_anna = insert_customer("Смирнова Анна", "89005556677");
        insert_order({"UV-2026-0001", "10-12-2026", "19-12-2026", "в работе", m_anna, 900.0, 100.0});
        insert_order({"UV-2026-0002", "11-12-2026", "", "готов", m_anna, 1500.5, 500.0});
    }

    // An orders tab built but not shown, reading ahead.
    std::unique_ptr<OrdersFrame> reading_frame()
    {
        // The tab comes back hidden, since showing it is the step under test. The caller owns it
        // and can drop it between cases.
        auto frame = std::make_unique<OrdersFrame>(nullptr, nullptr);
        frame->resize(1400, 900);
        frame->read_ahead();
        return frame;
    }

    static QStringList numbers_of(OrdersFrame* frame)
    {
        QStringList numbers;
        for (int row = 0; row < frame->model()->rowCount(); ++row) {
            numbers.append(frame->model()->index(row, 0).data().toString());
        }
        return numbers;
    }

    // Gives one string per column from the sample texts that the column widths are based on.
    // Samples are sorted because their order may differ between two reads that are otherwise
    // equal.
    static QStringList samples_of(OrdersFrame* frame)
    {
        QStringList columns;
        for (int column = 0; column < frame->model()->columnCount(); ++column) {
            QStringList samples = frame->model()
                                      ->headerData(column, Qt::Horizontal, app::COLUMN_TEXT_SAMPLES_ROLE)
                                      .toStringList();
            samples.sort();
            columns.append(samples.join(" / "));
        }
        return columns;
    }

    qint64 m_anna = 0;
};

TEST_F(OrdersReadAheadTest, TheFirstShowingTakesTheOrdersReadAhead)
{
    const quint64 before = database::_list_reads();
    std::unique_ptr<OrdersFrame> frame = reading_frame();
    // The wait runs the event loop, which lets the tab take over the finished result. The ten
    // seconds are only a limit for a read that never ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->reading_ahead(); }, 10000));
    EXPECT_EQ(database::_list_reads(), before + 1);

    frame->show();
    EXPECT_EQ(database::_list_reads(), before + 1) << "shown without reading again";
    EXPECT_EQ(numbers_of(frame.get()), (QStringList{"UV-2026-0002", "UV-2026-0001"}));
    EXPECT_EQ(plain_totals(frame.get()),
              "Найдено: 2   Итого: 2400.50 руб.   Предоплата: 600.00 руб.   Остаток: 1800.50 руб.");
    // The column widths go by the texts' shapes, made on the reading thread: as a read here makes them.
    OrdersFrame fresh(nullptr, nullptr);
    fresh.resize(1400, 900);
    fresh.show();
    EXPECT_EQ(samples_of(frame.get()), samples_of(&fresh));
    frame->read_ahead();
    EXPECT_FALSE(frame->reading_ahead()) << "nothing to read ahead once read";
}

TEST_F(OrdersReadAheadTest, AReadAheadOutOfDateIsMadeAgainWhenShown)
{
    const struct
    {
        const char* name;
        bool other_program;
    } cases[] = {{"this program", false}, {"another program", true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::unique_ptr<OrdersFrame> frame = reading_frame();
        // Read but not taken yet (no events run): the write comes after the read.
        while (!frame->read_ahead_done()) {
            // A plain sleep is used because a Qt wait would run events, and the tab could then
            // take the result before the write below.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Counted after the read-ahead is done, so the one extra read expected below belongs to
        // the showing alone.
        const quint64 reads = database::_list_reads();
        {
            // The second case opens the database file directly instead of through
            // database::connect(). The inner block closes the connection, so the write is finished
            // before the tab is shown.
            std::unique_ptr<database::sql::Connection> connection =
                test.other_program ? std::make_unique<database::sql::Connection>(
                                         database::sql::ConnectionOptions::sqlite_file(
                                             app_paths::DB_PATH(), database::sql::OPEN_READWRITE))
                                   : std::make_unique<database::sql::Connection>(database::connect());
            database::execute(*connection,
                              "UPDATE orders SET status = 'выдан' WHERE order_number = 'UV-2026-0001'");
        }
        frame->show();
        EXPECT_EQ(database::_list_reads(), reads + 1);
        // Order 0001 is in row 1 because its date, 10-12, is older than that of 0002. Column 3
        // holds the status.
        EXPECT_EQ(frame->model()->index(1, 3).data().toString(), "выдан");
        frame.reset();
        database::sql::Connection connection = database::connect();
        // Puts the old status back, so the update in the next case changes the row again and the
        // stale text can be told from the new one.
        database::execute(connection,
                          "UPDATE orders SET status = 'в работе' WHERE order_number = 'UV-2026-0001'");
    }
}

} // namespace
} // namespace orders_gui
