/*
 * Drives the editor through complete saves and compares its entries, the database rows, the opened
 * form and the recorded events. An order typed from phone to save leaves the form empty with the
 * next number, while a proposal stays open and is updated by a second save. ValidationTest feeds a
 * list of steps, each mending one mistake, to show which check speaks first; EditorSnapshot holds
 * the editor's state so that a failed save can be compared before and after. Rows a test needs
 * beforehand are written with SQL before make_editor.
 */
#include "app/widgets/form_values.h"
#include "base/app_paths.h"
#include "pricing/pricing_engine.h"
#include "store/price_rules_store.h"
#include "tests/app/editor/editor_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace editor_test {
namespace {

using pricing_engine::_money_text;

TEST_F(EditorTest, TypicalOrderFromPhoneToSavedFormAndNextNumber)
{
    const QString work = "Прямая УФ - по площади";
    rows("UPDATE catalog_items SET allow_mockup = 1 WHERE name = ?", {work});
    const qint64 customer = insert_customer("Анна Смирнова", "+7 (912) 000-00-01", 10.0);
    rows("INSERT INTO orders (order_number, order_date, due_date, status, customer_id, total) "
         "VALUES ('UV-2025-0042', '01-11-2025', '', 'выдан', ?, 1500)",
         {customer});
    make_editor();
    // The stored 0042 belongs to 2025, so the numbers of 2026 still begin at 0001.
    EXPECT_EQ(text_of("number_entry"), "UV-2026-0001");
    EXPECT_EQ(text_of("date_entry"), "20-12-2026");
    EXPECT_EQ(text_of("due_date_entry"), "23-12-2026");
    EXPECT_EQ(find<QComboBox>("employee_combo")->currentText(), "Администратор");

    set_text("customer_phone_entry", "+7 (912) 000-00-01");
    // Leaving the field is what finds the customer by phone and fills in the name, the discount
    // and the history.
    leave_field("customer_phone_entry");
    EXPECT_EQ(m_editor->current_customer_id(), customer);
    EXPECT_EQ(text_of("customer_name_entry"), "Анна Смирнова");
    EXPECT_EQ(text_of("discount_label"), "Спецскидка клиента: 10% (минимум сохраняется)");
    auto* history = find<QTreeWidget>("history_tree");
    ASSERT_EQ(history->topLevelItemCount(), 1);
    EXPECT_EQ(history->topLevelItem(0)->text(0), "UV-2025-0042");
    EXPECT_EQ(history->topLevelItem(0)->text(1), "01-11-2025");
    EXPECT_EQ(history->topLevelItem(0)->text(3), "1500.00");

    choose_catalog(work);
    EXPECT_FALSE(m_editor->zone_mode_multiple());
    set_text("width_entry", "210");
    set_text("height_entry", "297");
    set_text("quantity_entry", "2");
    choose("white_combo", "сплошная");
    QTest::keyClick(find<QCheckBox>("artwork_prep_check"), Qt::Key_Space);
    ASSERT_TRUE(find<QCheckBox>("artwork_prep_check")->isChecked());
    // Has to be arranged before the click: it supplies the mockup, one zone of 210 x 297, that
    // opening the mockup window would hand back.
    hand_back_mockups_on_open({QVariantMap{{"name", "Зона 1"}, {"width_mm", 210.0}, {"height_mm", 297.0}}});
    click("mockup_button");
    EXPECT_EQ(m_editor->pending_mockups().size(), 1);
    click("add_item_button");
    ASSERT_EQ(m_editor->items().size(), 1);
    // Adding the item takes the mockup with it, so the next item starts with none.
    EXPECT_TRUE(m_editor->pending_mockups().isEmpty());

    const pricing_engine::ItemRecord item = m_editor->items().first();
    // The expected figures come from the pricing engine, run on the editor's own item with the
    // customer's 10 percent. The test therefore fixes no price of its own; it checks that the
    // label and the database agree with the engine.
    const auto expected =
        pricing_engine::calculate_order_with_discount({item}, database::get_price_rules(), 10.0);
    // Without this, a discount lost to the minimum price would leave the discount checks below
    // comparing zeros.
    EXPECT_GT(expected.discount_amount, 0.0);
    EXPECT_EQ(text_of("total_label"),
              QString("Итого: %1 руб.  Скидка: %2 руб.")
                  .arg(_money_text(expected.total), _money_text(expected.discount_amount)));
    // Selecting the row is what fills details_text with the item's price explanation.
    find<QTableView>("items_view")->selectRow(0);
    const QString explanation = find<QPlainTextEdit>("details_text")->toPlainText();
    EXPECT_EQ(explanation, item.value("pricing_details").toString());
    EXPECT_TRUE(explanation.contains("Белая подложка")) << explanation.toStdString();

    click("save_button");
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    // Still the one customer inserted above: the save reused the row found by phone.
    EXPECT_EQ(count("customers"), 1);
    const QList<database::Row> orders = rows("SELECT * FROM orders WHERE order_number = 'UV-2026-0001'");
    ASSERT_EQ(orders.size(), 1);
    const database::Row& order = orders.first();
    const qint64 order_id = order.value("id").toLongLong();
    EXPECT_EQ(order.value("customer_id").toLongLong(), customer);
    EXPECT_EQ(order.value("order_date").toString(), "20-12-2026");
    EXPECT_EQ(order.value("status").toString(), "новый");
    EXPECT_DOUBLE_EQ(order.value("total").toDouble(), expected.total);
    EXPECT_DOUBLE_EQ(order.value("customer_discount_percent").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(order.value("customer_discount_amount").toDouble(), expected.discount_amount);
    EXPECT_FALSE(order.value("employee_id").isNull());

    const QList<database::Row> items = rows("SELECT * FROM order_items WHERE order_id = ?", {order_id});
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().value("catalog_item_id").toLongLong(), catalog_id(work));
    EXPECT_EQ(items.first().value("white_underbase").toString(), "сплошная");
    EXPECT_EQ(items.first().value("artwork_prep").toLongLong(), 1);
    EXPECT_EQ(items.first().value("urgency_level").toString(), "нет");
    EXPECT_EQ(items.first().value("material").toString(), work);
    EXPECT_DOUBLE_EQ(items.first().value("price").toDouble(), item.value("price").toDouble());
    EXPECT_EQ(items.first().value("pricing_details").toString(), explanation);
    const qint64 item_id = items.first().value("id").toLongLong();
    const QList<database::Row> zones =
        rows("SELECT * FROM order_item_zones WHERE order_item_id = ?", {item_id});
    ASSERT_EQ(zones.size(), 1);
    EXPECT_EQ(zones.first().value("name").toString(), "Зона 1");
    EXPECT_DOUBLE_EQ(zones.first().value("width_mm").toDouble(), 210.0);
    EXPECT_EQ(zones.first().value("sort_order").toLongLong(), 1);
    EXPECT_EQ(rows("SELECT * FROM order_item_mockups WHERE order_item_id = ?", {item_id}).size(), 1);
    const QList<database::Row> history_rows =
        rows("SELECT * FROM order_history WHERE order_id = ?", {order_id});
    ASSERT_EQ(history_rows.size(), 1);
    EXPECT_EQ(history_rows.first().value("action").toString(), "save");
    EXPECT_EQ(history_rows.first().value("details").toString(),
              "Заказ сохранён, итог " + _money_text(expected.total) + " руб.");

    const QString form = app_paths::EXPORTS_DIR() + "/blank_UV-2026-0001.html";
    EXPECT_TRUE(QFileInfo::exists(form)) << form.toStdString();
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(QFileInfo(m_opened.front().toLocalFile()).fileName(), "blank_UV-2026-0001.html");
    QStringList event_names;
    for (const TrackedEvent& event : m_events) {
        event_names.append(event.name);
    }
    // The sequence matters twice: it is the order things happen in, and the indexes 1 and 2 below
    // pick order_saved and blank_opened from it.
    EXPECT_EQ(event_names, (QStringList{"visualization_saved", "order_saved", "blank_opened"}));
    EXPECT_EQ(m_events[1].values,
              (usage_telemetry::Payload{{"items_count", 1}, {"zones_count", 1}, {"has_mockup", true}}));
    EXPECT_EQ(m_events[2].values, (usage_telemetry::Payload{{"document_kind", "order"}}));

    // From here on the form must be that of a fresh order, with nothing left of the customer or
    // items just saved.
    EXPECT_EQ(text_of("number_entry"), "UV-2026-0002");
    EXPECT_EQ(text_of("mode_label"), "Новый заказ");
    EXPECT_EQ(text_of("customer_name_entry"), "");
    EXPECT_EQ(text_of("discount_label"), "");
    EXPECT_TRUE(m_editor->items().isEmpty());
    EXPECT_FALSE(m_editor->current_customer_id().has_value());
    EXPECT_EQ(history->topLevelItemCount(), 0);
    EXPECT_EQ(text_of("total_label"), "Итого: 0.00 руб.");
}

// One save that must be refused: the change made before it and the single message it should bring.
// The steps build on each other, because the editor is not reset between them.
struct ValidationStep
{
    const char* name;
    std::function<void(EditorTest&)> change; // fixes the previous problem (and may add the next)
    app::MessageKind kind;
    QString title;
    QString text;
};

// Shows the order of the editor's checks by starting with several mistakes at once and mending
// them one at a time. Each refused save must give exactly one message, about the first mistake
// left, and write nothing.
class ValidationTest : public EditorTest
{
protected:
    void run(const QString& kind, const std::vector<ValidationStep>& steps)
    {
        make_editor(kind);
        // Number, date and, for an order, prepayment are all wrong before the first step, yet that
        // step expects only the message about missing items.
        set_text("number_entry", "");
        set_text("date_entry", "31-02-2026");
        if (kind == "order") {
            set_text("prepayment_entry", "сто");
        }
        for (const ValidationStep& step : steps) {
            SCOPED_TRACE(step.name);
            step.change(*this);
            // Cleared after the change, so that only messages of the save are counted.
            m_messages.clear();
            click("save_button");
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages.front().kind, step.kind);
            EXPECT_EQ(m_messages.front().title, step.title);
            EXPECT_EQ(m_messages.front().text, step.text);
            // Checked after every step, as a customer row written before a later check refused the
            // document would stay behind.
            EXPECT_EQ(count("orders") + count("proposals") + count("customers"), 0);
        }
    }
};

// Declared ahead because the step lists below use it as a change; it is defined after them.
void add_one_item(EditorTest& test);

TEST_F(ValidationTest, OrderChecksComeInTheirOrderAndSaveNothing)
{
    using K = app::MessageKind;
    run("order", {
                     {"no items", [](EditorTest&) {}, K::Warning, "Заказ", "Добавьте хотя бы одну позицию."},
                     {"no customer", add_one_item, K::Warning, "Клиент", "Укажите имя или телефон клиента."},
                     {"no number", [](EditorTest& t) { t.set_text("customer_phone_entry", " 555 "); },
                      K::Warning, "Заказ", "Укажите номер заказа."},
                     {"bad prepayment", [](EditorTest& t) { t.set_text("number_entry", "UV-2026-0007"); },
                      K::Error, "Заказ", "Предоплата должна быть числом."},
                     {"bad date", [](EditorTest& t) { t.set_text("prepayment_entry", "1,5"); }, K::Error,
                      "Дата", "Дата заказа: введите дату в виде ДД-ММ-ГГГГ"},
                     {"bad due date",
                      [](EditorTest& t) {
                          // A valid date in a looser form mends the first mistake, and month 13
                          // plants the next one in a field that held a good default.
                          t.set_text("date_entry", "5.7.2026");
                          t.set_text("due_date_entry", "2026-13-01");
                      },
                      K::Error, "Дата", "Срок выполнения: введите дату в виде ДД-ММ-ГГГГ"},
                 });
    // The due date may be left empty, and this was the last mistake, so the save goes through and
    // stores an empty text.
    set_text("due_date_entry", "");
    m_messages.clear();
    click("save_button");
    EXPECT_TRUE(m_messages.empty());
    const QList<database::Row> saved = rows("SELECT * FROM orders");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().value("order_number").toString(), "UV-2026-0007");
    EXPECT_EQ(saved.first().value("order_date").toString(), "05-07-2026");
    EXPECT_EQ(saved.first().value("due_date").toString(), "");
    // The comma typed in 1,5 counts as a decimal point.
    EXPECT_DOUBLE_EQ(saved.first().value("prepayment").toDouble(), 1.5);
    // Only a phone was typed, so the customer gets a name that says there is none.
    EXPECT_EQ(rows("SELECT name FROM customers").first().value("name").toString(), "Без имени");
}

TEST_F(ValidationTest, ProposalChecksUseTheirOwnTitles)
{
    using K = app::MessageKind;
    // Proposals have no prepayment step, so the date message follows right after the one about the
    // number.
    run("proposal",
        {
            {"no items", [](EditorTest&) {}, K::Warning, "КП", "Добавьте хотя бы одну позицию."},
            {"no customer", add_one_item, K::Warning, "Клиент", "Укажите имя или телефон клиента."},
            {"no number", [](EditorTest& t) { t.set_text("customer_name_entry", "Иван"); }, K::Warning, "КП",
             "Укажите номер КП."},
            {"bad date", [](EditorTest& t) { t.set_text("number_entry", "KP-2026-0003"); }, K::Error, "Дата",
             "Дата КП: введите дату в виде ДД-ММ-ГГГГ"},
            {"bad valid-until date",
             [](EditorTest& t) {
                 t.set_text("date_entry", "20-12-2026");
                 t.set_text("due_date_entry", "32.12.2026");
             },
             K::Error, "Дата", "Действует до: введите дату в виде ДД-ММ-ГГГГ"},
        });
}

void add_one_item(EditorTest& test)
{
    test.add_catalog_item("Прямая УФ - по площади", "100", "100", "1");
}

// The editor's visible state, compared before and after a save that fails.
struct EditorSnapshot
{
    QList<pricing_engine::ItemRecord> items;
    double discount = 0;
    std::optional<qint64> customer;
    QStringList texts;

    // The texts come through a function because text_of belongs to the fixture, while the rest is
    // read from the editor itself.
    static EditorSnapshot of(const NewOrderFrame& editor, const std::function<QString(const QString&)>& text)
    {
        EditorSnapshot snapshot;
        snapshot.items = editor.items();
        snapshot.discount = editor.customer_discount_percent();
        snapshot.customer = editor.current_customer_id();
        for (const char* name : {"number_entry", "customer_name_entry", "customer_phone_entry",
                                 "discount_label", "total_label", "mode_label", "save_button"}) {
            snapshot.texts.append(text(name));
        }
        return snapshot;
    }
    bool operator==(const EditorSnapshot& other) const
    {
        // Exact comparison of the doubles fits here: both snapshots read the same value, and a
        // save that changed nothing leaves it bit for bit the same.
        return items == other.items && discount == other.discount && customer == other.customer &&
               texts == other.texts;
    }
};

TEST_F(EditorTest, SaveFailingInsideTheTransactionChangesNeitherDatabaseNorEditor)
{
    // The typed phone belongs to a stored customer with a discount, so the save would rename that
    // customer and re-price with the discount before the taken number makes it fail.
    const qint64 customer = insert_customer("Пётр", "8-900-111", 10.0);
    // Takes the number UV-2026-0001, which the test types in again further down to make the save
    // fail.
    rows("INSERT INTO orders (order_number, order_date, status, customer_id, total) "
         "VALUES ('UV-2026-0001', '01-12-2026', 'новый', ?, 100)",
         {customer});
    make_editor();
    EXPECT_EQ(text_of("number_entry"), "UV-2026-0002");
    add_catalog_item("Прямая УФ - по площади", "100", "100", "3");
    set_text("customer_name_entry", "Пётр Иванович");
    // No leave_field follows, unlike in the typical order, so finding the customer is left to the
    // save.
    set_text("customer_phone_entry", "8-900-111");
    set_text("number_entry", "UV-2026-0001");
    const auto text = [this](const QString& name) { return text_of(name); };
    // Taken after the last change to the form; anything that differs later was done by the save.
    const EditorSnapshot before = EditorSnapshot::of(*m_editor, text);
    const QMap<QString, qint64> counts = table_counts();

    click("save_button");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().kind, app::MessageKind::Error);
    EXPECT_EQ(m_messages.front().title, "Сохранение");
    // Only the start is compared, as the rest is the reason the failed save reports.
    EXPECT_TRUE(m_messages.front().text.startsWith("Не удалось сохранить заказ: "))
        << m_messages.front().text.toStdString();
    // Equal row counts would miss a changed row, so the customer's name is checked as well.
    EXPECT_EQ(table_counts(), counts);
    EXPECT_EQ(rows("SELECT name FROM customers WHERE id = ?", {customer}).first().value("name").toString(),
              "Пётр");
    EXPECT_TRUE(EditorSnapshot::of(*m_editor, text) == before);
    EXPECT_TRUE(m_opened.empty());

    // With a free number the same editor saves, taking the discount of the customer found by phone.
    set_text("number_entry", "UV-2026-0002");
    m_messages.clear();
    click("save_button");
    EXPECT_TRUE(m_messages.empty());
    const database::Row saved = rows("SELECT * FROM orders WHERE order_number = 'UV-2026-0002'").first();
    EXPECT_EQ(saved.value("customer_id").toLongLong(), customer);
    EXPECT_DOUBLE_EQ(saved.value("customer_discount_percent").toDouble(), 10.0);
    // The item's own price carries no customer discount, so the saved total has to be lower.
    const double undiscounted = before.items.first().value("price").toDouble();
    EXPECT_LT(saved.value("total").toDouble(), undiscounted);
    EXPECT_EQ(rows("SELECT name FROM customers WHERE id = ?", {customer}).first().value("name").toString(),
              "Пётр Иванович");
}

TEST_F(EditorTest, NewProposalSavedTwiceIsUpdatedTheSecondTime)
{
    make_editor("proposal");
    EXPECT_EQ(text_of("number_entry"), "KP-2026-0001");
    // Fourteen days on from 20-12-2026.
    EXPECT_EQ(text_of("due_date_entry"), "03-01-2027");
    add_catalog_item("Прямая УФ - по площади", "100", "100", "1");
    set_text("customer_name_entry", "Иван");
    set_text("comment_entry", "первый вариант");
    click("save_button");
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    // Unlike an order, a saved proposal stays in the editor, so the next save updates it.
    EXPECT_EQ(text_of("mode_label"), "Редактирование КП KP-2026-0001");
    EXPECT_EQ(text_of("save_button"), "Сохранить КП");
    EXPECT_EQ(m_editor->items().size(), 1);
    EXPECT_EQ(m_saved_callbacks, 1);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(QFileInfo(m_opened.front().toLocalFile()).fileName(), "proposal_KP-2026-0001.html");

    add_catalog_item("Прямая УФ - по площади", "50", "50", "2");
    set_text("comment_entry", "второй вариант");
    click("save_button");
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    const QList<database::Row> proposals = rows("SELECT * FROM proposals");
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_EQ(proposals.first().value("comment").toString(), "второй вариант");
    EXPECT_EQ(proposals.first().value("status").toString(), "черновик");
    // The one item kept and the one added. Had the update left the old rows in place, there would
    // be three.
    EXPECT_EQ(count("proposal_items"), 2);
    EXPECT_EQ(count("proposal_item_zones"), 2);
    EXPECT_EQ(count("customers"), 2); // no phone: every save writes a new customer row
    // A proposal leaves no row in the history of orders.
    EXPECT_EQ(count("order_history"), 0);
    EXPECT_EQ(m_saved_callbacks, 2);
    QStringList event_names;
    for (const TrackedEvent& event : m_events) {
        event_names.append(event.name);
    }
    // Each save records its own pair; the update uses the same event name as the first save.
    EXPECT_EQ(event_names, (QStringList{"proposal_saved", "blank_opened", "proposal_saved", "blank_opened"}));
}

} // namespace
} // namespace editor_test
