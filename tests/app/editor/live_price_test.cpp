/*
 * Checks that the price line under the item form agrees with what the items table shows once the
 * item is added, and that the prepayment's remainder follows the total. LivePriceTest reads the
 * shown texts, and a table of PriceCase rows fills the form with real input. Each row reads the
 * line first, then presses the add button and compares the two. The rows share one editor and run
 * in order, so each starts from the form the one before it left.
 */
#include "app/editor/items_table_model.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <functional>

namespace editor_test {
namespace {

using namespace real_input;

// The helpers are public because the lambdas of PriceCase call them from outside the class.
class LivePriceTest : public EditorTest
{
public:
    // The line once the change has been taken in, as the user sees it a moment later.
    QString price_line()
    {
        // The line is brought up to date through the event loop; read straight after a key press
        // it could still show the previous state.
        QApplication::processEvents();
        return text_of("item_price_label");
    }
    QString price_cell(int row) const
    {
        const QAbstractItemModel* model = find<QTableView>("items_view")->model();
        return model->index(row, ItemsTableModel::PRICE_COLUMN).data().toString();
    }
    QLineEdit* entry(const char* name) const { return find<QLineEdit>(name); }
    // The amount of "Итого: {total} руб." and of "Итого: {total} руб.  Скидка: ..."
    double shown_total() const
    {
        const QString text = text_of("total_label");
        EXPECT_TRUE(text.startsWith("Итого: ")) << text.toStdString();
        // "Итого: " is 7 characters long. In "Итого: 1234.50 руб." the unit starts at 14, so 14 -
        // 7 = 7 characters are taken: "1234.50". A discount after the unit does not matter.
        return text.mid(7, text.indexOf(" руб.") - 7).toDouble();
    }
};

struct PriceCase
{
    const char* name;
    // Changes just the fields this case is about; the rest stays as the previous case left it.
    std::function<void(LivePriceTest&)> fill;
    QString message; // empty: the item can be priced
};

// The line under the form says before "Добавить позицию" what the table then shows for the item, or
// the message the button would give.
TEST_F(LivePriceTest, TheLineShowsThePriceTheTableThenGivesOrWhyThereIsNone)
{
    // The order matters: the priced cases come first, and a refused case is followed by one that
    // first mends the refused field.
    const PriceCase cases[] = {
        {"a print by area",
         [](LivePriceTest& t) {
             choose_with_keys(t.find<QComboBox>("catalog_combo"), AREA_WORK);
             retype(t.entry("width_entry"), "120");
             retype(t.entry("height_entry"), "80");
             retype(t.entry("quantity_entry"), "30");
         },
         ""},
        {"urgency, varnish and a test print on top",
         [](LivePriceTest& t) {
             choose_with_keys(t.find<QComboBox>("urgency_combo"), "сегодня");
             choose_with_keys(t.find<QComboBox>("varnish_combo"), "сплошной");
             real_input::click(t.find<QCheckBox>("test_print_check"));
         },
         ""},
        {"our own product with its cost, a quantity of 2,7",
         [](LivePriceTest& t) {
             choose_with_keys(t.find<QComboBox>("product_source_combo"), "изделие наше");
             retype(t.entry("product_cost_entry"), "150,5");
             // Whatever the form makes of 2,7, the line and the table have to agree on it.
             retype(t.entry("quantity_entry"), "2,7");
         },
         ""},
        {"a mug with a second zone",
         [](LivePriceTest& t) {
             choose_with_keys(t.find<QComboBox>("catalog_combo"), MUG_WORK);
             retype(t.entry("zone_width_entry"), "40");
             real_input::click(t.find<QPushButton>("add_zone_button"));
         },
         ""},
        {"a quantity of 0", [](LivePriceTest& t) { retype(t.entry("quantity_entry"), "0"); },
         "Количество должно быть больше нуля."},
        {"a size that is no number",
         [](LivePriceTest& t) {
             choose_with_keys(t.find<QComboBox>("catalog_combo"), AREA_WORK);
             // Replaces the 0 of the case before, so that the size is the one thing wrong.
             retype(t.entry("quantity_entry"), "1");
             retype(t.entry("width_entry"), "широкий");
         },
         "Укажите размер печати больше нуля."},
        {"a discount that is no number",
         [](LivePriceTest& t) {
             // Mends the width left as "широкий", so that the discount is what gets refused.
             retype(t.entry("width_entry"), "50");
             retype(t.entry("manual_discount_entry"), "много");
         },
         "Скидка и надбавка должны быть числами."},
    };
    make_editor();
    // Empty at first, so the first case also proves that the line shows something.
    QString previous;
    for (const PriceCase& row : cases) {
        SCOPED_TRACE(row.name);
        row.fill(*this);
        // Read before the button is pressed: the line has to announce the price, not repeat it
        // from the table.
        const QString shown = price_line();
        EXPECT_NE(shown, previous) << "the line follows the fields";
        previous = shown;
        const qsizetype items = m_editor->items().size();
        m_messages.clear();
        real_input::click(find<QPushButton>("add_item_button"));
        if (row.message.isEmpty()) {
            // The old count is the index of the new row: with 2 items before, the new one is row
            // 2. ASSERT keeps price_cell from reading a row that is not there.
            ASSERT_EQ(m_editor->items().size(), items + 1);
            EXPECT_EQ(shown, "Цена позиции: " + price_cell(static_cast<int>(items)) + " руб.");
            EXPECT_TRUE(m_messages.empty());
        } else {
            EXPECT_EQ(m_editor->items().size(), items);
            EXPECT_EQ(shown, row.message);
            // The button gives the same words as the line, once, and adds nothing.
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages.front().text, row.message);
        }
    }

    // An item opened for changes shows its own price until the form is changed.
    double_click_row(find<QTableView>("items_view"), 0);
    ASSERT_EQ(m_editor->editing_item_index(), 0);
    EXPECT_EQ(price_line(), "Цена позиции: " + price_cell(0) + " руб.");
}

// The prepayment's remainder follows the total, also when a customer's discount changes it.
TEST_F(LivePriceTest, ThePrepaymentLeavesTheRemainderUnderTheTotal)
{
    insert_customer("Анна", "+7 900 000-00-01", 10.0);
    make_editor();
    auto* remainder = find<QLabel>("remainder_label");
    ASSERT_NE(remainder, nullptr);
    EXPECT_FALSE(remainder->isVisible()) << "no prepayment yet";
    add_catalog_item(AREA_WORK, "200", "150", "10");
    const double total = shown_total();
    // A prepayment of 1000 must leave something over, or the remainder below would be held at
    // zero.
    ASSERT_GT(total, 1000.0);

    retype(entry("prepayment_entry"), "1000");
    EXPECT_TRUE(remainder->isVisible());
    EXPECT_EQ(remainder->text(), QString("Остаток: %1 руб.").arg(total - 1000.0, 0, 'f', 2));

    // The customer's discount lowers the total, and the remainder with it.
    retype(entry("customer_phone_entry"), "+7 900 000-00-01");
    // The stored customer is taken when the phone field is left, so the total is read after this,
    // not after the typing.
    leave_field("customer_phone_entry");
    const double discounted = shown_total();
    ASSERT_LT(discounted, total);
    // The prepayment was not typed again; the remainder moved because the total did.
    EXPECT_EQ(remainder->text(), QString("Остаток: %1 руб.").arg(discounted - 1000.0, 0, 'f', 2));

    // Zero, an empty field and a word all count as no prepayment and hide the line. The valid
    // amount comes last, because the check after the loop reads its remainder.
    const struct
    {
        const char* typed;
        bool shown;
    } prepayments[] = {{"0", false}, {"", false}, {"аванс", false}, {"250,5", true}};
    for (const auto& row : prepayments) {
        SCOPED_TRACE(row.typed);
        retype(entry("prepayment_entry"), row.typed);
        EXPECT_EQ(remainder->isVisible(), row.shown);
    }
    EXPECT_EQ(remainder->text(), QString("Остаток: %1 руб.").arg(discounted - 250.5, 0, 'f', 2));
    // 100 more than the total would give -100.00; the line stops at zero.
    retype(entry("prepayment_entry"), QString::number(discounted + 100));
    EXPECT_EQ(remainder->text(), "Остаток: 0.00 руб.") << "an overpaid order owes nothing";

    // A proposal takes no prepayment, so it has no remainder either.
    make_editor("proposal");
    // The label does not exist here at all, while an order's editor has it and hides it.
    EXPECT_EQ(m_editor->findChild<QLabel*>("remainder_label"), nullptr);
    EXPECT_FALSE(text_of("item_price_label").isEmpty());
}

} // namespace
} // namespace editor_test
