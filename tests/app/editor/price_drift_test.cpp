/*
 * Checks how a reopened document reports that its prices have moved since it was saved. The first
 * test covers the comparison and text helpers with plain numbers. The editor tests save a
 * document, double a price rule directly in the database and load the document again, then look at
 * the notice, the marked price cells and the unsaved-changes flag. Loading changes only what is
 * shown; saving again is what stores today's prices and ends the notice.
 */
#include "app/editor/items_table_model.h"
#include "app/editor/price_drift.h"
#include "tests/app/editor/editor_fixture.h"

#include <QApplication>
#include <QBrush>
#include <QDir>
#include <QLabel>
#include <QTableView>

namespace editor_test {
namespace {

TEST(PriceDrift, TotalsAndItemsDifferingByAKopeckOrMore)
{
    struct Case
    {
        const char* name;
        double stored;
        double current;
        bool differs;
    };
    const Case cases[] = {
        {"same", 1500, 1500, false},
        {"below half a kopeck", 1500, 1500.004, false},
        {"one kopeck up", 1500, 1500.01, true},
        {"one kopeck down", 1500.01, 1500, true},
        {"doubled", 700, 1400, true},
    };
    // The text must be empty exactly when the amounts count as equal. The 0.004 between 1500 and
    // 1500.004 is ignored, while a difference of 0.01 in either direction is reported.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(app::money_differs(row.stored, row.current), row.differs);
        EXPECT_EQ(app::price_drift_text(row.stored, row.current).isEmpty(), !row.differs);
    }
    EXPECT_EQ(app::price_drift_text(1500, 1725.5),
              "Цены изменились после сохранения: было 1500.00 руб., сейчас 1725.50 руб.");

    QList<pricing_engine::ItemRecord> items = {{{"price", 700.0}}, {{"price", 1025.5}}};
    // The totals are the sums of the items: 700 + 800 = 1500 before and 700 + 1025.5 = 1725.5 now.
    // Only the second item moved, so one is marked.
    EXPECT_EQ(app::mark_price_drift(items, {700.0, 800.0}, 1500, 1725.5), 1);
    EXPECT_EQ(app::price_before_text(items[0]), "");
    EXPECT_EQ(app::price_before_text(items[1]), "было 800.00");
    // Items that moved against each other leave the total as it was: nothing to report.
    EXPECT_EQ(app::mark_price_drift(items, {800.0, 925.5}, 1725.5, 1725.5), 0);
    // The mark left by the earlier call must be cleared too, or an old price would stay on the
    // item.
    EXPECT_EQ(app::price_before_text(items[1]), "");
}

// An order of an area print and a mug, saved from the editor; returns its id.
qint64 save_order(EditorTest& test)
{
    // The order of the two items matters to the caller, which reads the print as row 0 and the mug
    // as row 1.
    test.make_editor();
    test.add_catalog_item(AREA_WORK, "100", "100", "2");
    test.add_catalog_item(MUG_WORK, "90", "50", "3");
    test.set_text("customer_name_entry", "Фирма");
    test.set_text("customer_phone_entry", "+7 000");
    test.click("save_button");
    EXPECT_TRUE(test.m_messages.empty());
    // Takes the first row without a filter, so this has to run while no other order exists.
    return test.rows("SELECT id FROM orders").first().value("id").toLongLong();
}

// Reads the cell through the model the view really uses, so it sees what the user sees. A role
// with no data gives an invalid QVariant, which is how an unmarked background is recognised.
QVariant price_cell(NewOrderFrame* editor, int row, int role)
{
    auto* view = editor->findChild<QTableView*>("items_view");
    return view->model()->data(view->model()->index(row, ItemsTableModel::PRICE_COLUMN), role);
}

TEST_F(EditorTest, ReopeningAfterAPriceChangeShowsTheDriftUntilTheNextReset)
{
    const qint64 order_id = save_order(*this);
    auto* drift = find<QLabel>("price_drift_label");
    ASSERT_NE(drift, nullptr);

    // Unchanged prices: nothing to say, nothing marked.
    m_editor->load_order_for_edit(order_id);
    ASSERT_EQ(m_editor->items().size(), 2);
    EXPECT_FALSE(drift->isVisible());
    EXPECT_TRUE(drift->text().isEmpty());
    // On an unmarked row the tooltip just repeats the price; on a marked one it gives the earlier
    // price.
    for (int row = 0; row < 2; ++row) {
        EXPECT_FALSE(price_cell(m_editor, row, Qt::BackgroundRole).isValid());
        EXPECT_EQ(price_cell(m_editor, row, Qt::ToolTipRole), price_cell(m_editor, row, Qt::DisplayRole));
    }
    EXPECT_FALSE(m_editor->has_unsaved_changes());

    // Taken before the rule changes, to serve both as the old prices in the expected texts and as
    // proof that loading writes nothing.
    const QList<database::Row> stored = rows("SELECT price FROM order_items ORDER BY id");
    const double stored_total = rows("SELECT total FROM orders").first().value("total").toDouble();
    rows("UPDATE price_rules SET value = value * 2 WHERE code = 'direct_product_mug'");
    click("new_document_button");
    m_editor->load_order_for_edit(order_id);
    const double mug_price = m_editor->items()[1].value("price").toDouble();
    // Asks only for a rise, not for a doubling, so the test does not depend on how the rule's
    // value enters the final price.
    ASSERT_GT(mug_price, stored[1].value("price").toDouble());
    // The line names the total shown below it.
    const QString total = text_of("total_label");
    ASSERT_TRUE(total.startsWith("Итого: ") && total.endsWith(" руб.")) << total.toStdString();
    // Cuts the amount out of the label: 7 is the length of "Итого: " and 5 that of " руб.". For
    // "Итого: 1500.00 руб.", 19 characters long, mid(7, 7) leaves "1500.00".
    const QString new_total = total.mid(7, total.size() - 7 - 5);
    EXPECT_NE(new_total, QString::number(stored_total, 'f', 2));
    EXPECT_TRUE(drift->isVisible());
    EXPECT_EQ(drift->text(), QString("Цены изменились после сохранения: было %1 руб., сейчас %2 руб.")
                                 .arg(QString::number(stored_total, 'f', 2), new_total));
    // Only the mug's price moved.
    EXPECT_FALSE(price_cell(m_editor, 0, Qt::BackgroundRole).isValid());
    EXPECT_TRUE(price_cell(m_editor, 1, Qt::BackgroundRole).isValid());
    EXPECT_EQ(price_cell(m_editor, 1, Qt::ToolTipRole).toString(),
              QString("было %1").arg(stored[1].value("price").toDouble(), 0, 'f', 2));
    EXPECT_EQ(price_cell(m_editor, 1, Qt::DisplayRole).toString(), QString::number(mug_price, 'f', 2));
    // Opening is no edit of the user's, and the stored rows stay as they were.
    EXPECT_FALSE(m_editor->has_unsaved_changes());
    EXPECT_EQ(rows("SELECT price FROM order_items ORDER BY id"), stored);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Runs only when the variable names a folder; the picture is for looking at, and no check
    // depends on it.
    if (const QByteArray folder = qgetenv("UV_SCREENSHOT_DIR"); !folder.isEmpty()) {
        auto* view = find<QTableView>("items_view");
        view->setFocus();
        m_editor->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("price_drift.png"));
    }

    // "Новый заказ" resets it.
    click("new_document_button");
    EXPECT_FALSE(drift->isVisible());
    EXPECT_TRUE(m_editor->items().isEmpty());

    // Saved at today's prices, the order reopens quietly again.
    m_editor->load_order_for_edit(order_id);
    // The reset only emptied the editor, so the stored prices are still the old ones and the
    // notice comes back.
    EXPECT_TRUE(drift->isVisible());
    // This save writes the new prices, so the load after it finds nothing to compare as different.
    click("save_button");
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    EXPECT_FALSE(drift->isVisible());
    m_editor->load_order_for_edit(order_id);
    EXPECT_FALSE(drift->isVisible());
    EXPECT_FALSE(price_cell(m_editor, 1, Qt::BackgroundRole).isValid());
}

TEST_F(EditorTest, AReopenedProposalShowsTheDriftUntilItIsSavedAgain)
{
    make_editor("proposal");
    add_catalog_item(MUG_WORK, "90", "50", "3");
    set_text("customer_name_entry", "Покупатель");
    click("save_button");
    ASSERT_TRUE(m_messages.empty());
    const qint64 proposal_id = rows("SELECT id FROM proposals").first().value("id").toLongLong();
    rows("UPDATE price_rules SET value = value * 2 WHERE code = 'direct_product_mug'");

    // Loaded over the proposal already on screen, with no reset in between, unlike the order
    // above.
    m_editor->load_proposal_for_edit(proposal_id);
    auto* drift = find<QLabel>("price_drift_label");
    EXPECT_TRUE(drift->isVisible());
    EXPECT_TRUE(drift->text().startsWith("Цены изменились после сохранения: было "));
    EXPECT_TRUE(price_cell(m_editor, 0, Qt::BackgroundRole).isValid());

    // The proposal stays on screen after its save, now at today's prices.
    click("save_button");
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    // The same id shows that the save updated the open proposal and did not start another.
    EXPECT_EQ(m_editor->editing_proposal_id(), proposal_id);
    EXPECT_FALSE(drift->isVisible());
    EXPECT_FALSE(price_cell(m_editor, 0, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m_editor->has_unsaved_changes());
}

} // namespace
} // namespace editor_test
