// A screen that would put another document into an editor asks first about what was typed there,
// as closing the window does; the tests answer through the one message-box hook.
#include "app/app.h"
#include "app/customers/customers_frame.h"
#include "app/editor/new_order_frame.h"
#include "app/orders/orders_frame.h"
#include "app/proposals/proposals_frame.h"
#include "store/database.h"
#include "tests/test_support/gui_fixture.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using app::Answer;
using namespace real_input;

// Positions in the main notebook. Index 0 holds the order editor and has no constant; the first
// two tests pass it to type_comment() as a bare 0.
constexpr int ORDERS_TAB = 1;
constexpr int PROPOSALS_TAB = 2;
constexpr int CUSTOMERS_TAB = 3;
// Differs from the comments SetUp() stores ("старый комментарий" and empty ones), so finding it in
// a field or a row means the typed text got there, and its absence means it was dropped.
const QString TYPED = "к празднику";
const QString ORDER_QUESTION = "Сохранить изменения в заказе?";
const QString PROPOSAL_QUESTION = "Сохранить изменения в КП?";

// The real main window, shown and active, over a database with one customer, two orders (the first
// with an item) and one proposal.
class UnsavedReplaceTest : public test_support::GuiFixture
{
protected:
    UnsavedReplaceTest() : GuiFixture({}) {}

    void SetUp() override
    {
        GuiFixture::SetUp();
        // The customer goes in first: insert_order() and the proposal below bind m_customer, which
        // is 0 until this line.
        m_customer = run("INSERT INTO customers (name, phone) VALUES ('Иван Петров', '+7 900 1')");
        m_first_order = insert_order("UV-2026-0001", "старый комментарий", "2026-12-01 09:00:01");
        // One item on the first order gives the save something to lose or to double; the Да case
        // counts the order's items afterwards.
        run("INSERT INTO order_items (order_id, print_type, product_source, width_mm, height_mm, quantity, "
            "price, pricing_details) VALUES (?, 'прямая УФ', 'изделие клиента', 80, 60, 3, 1500, '')",
            {m_first_order});
        m_second_order = insert_order("UV-2026-0002", "", "2026-12-01 09:00:02");
        m_proposal =
            run("INSERT INTO proposals (proposal_number, proposal_date, status, customer_id, total, comment) "
                "VALUES ('KP-2026-0001', '01-12-2026', 'черновик', ?, 0, '')",
                {m_customer});
        // Opened after the inserts, so the screens are built over a database that already holds
        // every row.
        open_window();
    }
    void TearDown() override
    {
        m_window.reset();
        close_top_level_windows();
        GuiFixture::TearDown();
    }

public:
    // Open to the case tables' lambdas.
    void open_window() { show_main_window({1366, 768}); }

    // Returns the id of the new row, which means something for an INSERT alone; callers that
    // UPDATE, DROP or create a trigger ignore it.
    qint64 run(const QString& sql, const QVariantList& values = {}) const
    {
        database::sql::Connection db = database::connect();
        database::execute(db, sql, values);
        return db.last_insert_id();
    }
    // Reads the tables directly, so a check on the result is about what was stored, not about what
    // a screen shows.
    QList<database::Row> rows(const QString& sql, const QVariantList& values = {}) const
    {
        database::sql::Connection db = database::connect();
        return database::query_rows(db, sql, values);
    }
    qint64 insert_order(const QString& number, const QString& comment, const QString& created_at) const
    {
        return run(
            "INSERT INTO orders (order_number, order_date, due_date, status, customer_id, total, "
            "prepayment, comment, created_at) VALUES (?, '18-12-2026', '28-12-2026', 'новый', ?, 1500, "
            "0, ?, ?)",
            {number, m_customer, comment, created_at});
    }
    QString stored_comment(qint64 order_id) const
    {
        // value(0) yields an empty row when the id matches nothing, where at(0) would stop the
        // whole test program.
        return rows("SELECT comment FROM orders WHERE id = ?", {order_id})
            .value(0)
            .value("comment")
            .toString();
    }
    // The document tables, for "nothing half-saved".
    QList<QList<database::Row>> stored_documents() const
    {
        QList<QList<database::Row>> tables;
        // The fixed ORDER BY makes two snapshots comparable with ==. Table names are pasted in
        // with arg() because SQL cannot bind a table name as a parameter.
        for (const char* table :
             {"customers", "orders", "order_items", "order_item_zones", "order_history", "proposals"}) {
            tables.append(rows(QString("SELECT * FROM %1 ORDER BY id").arg(table)));
        }
        return tables;
    }

    // The getters go through m_app on each call instead of caching, since the looping tests call
    // open_window() again. Don't keep their results across such a call.
    NewOrderFrame* order_editor() const { return m_app->new_order; }
    NewOrderFrame* proposal_editor() const { return m_app->proposals->editor; }
    QTabWidget* notebook() const { return m_app->notebook(); }
    // Both editors are NewOrderFrame objects with a field of this name, so the search has to start
    // from one editor and not from the window.
    static QLineEdit* comment_of(NewOrderFrame* editor)
    {
        return editor->findChild<QLineEdit*>("comment_entry");
    }

    // The tab must be the one that shows the editor, because the text is entered as real input
    // into a visible field.
    void type_comment(NewOrderFrame* editor, int tab)
    {
        click_tab(notebook(), tab);
        retype(comment_of(editor), TYPED);
        // Without unsaved changes no question would be due, and the later checks would fail for
        // the wrong reason. A fatal assertion in a helper leaves the helper alone; the calling
        // test runs on.
        ASSERT_TRUE(editor->has_unsaved_changes());
    }
    void click_button(QWidget* screen, const char* name)
    {
        auto* button = screen->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        real_input::click(button);
    }
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view around it. Column 0 is enough to pick the row.
    void click_row(QTreeView* view, int row)
    {
        ASSERT_LT(row, view->model()->rowCount());
        const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    // Finds the row by id, so the tests don't depend on how the list is sorted. The result is -1
    // when the order is not listed.
    int order_row(qint64 order_id) const
    {
        return static_cast<int>(m_app->orders->row_ids().indexOf(order_id));
    }
    QTreeView* view(QWidget* screen, const char* name) const { return screen->findChild<QTreeView*>(name); }

    qint64 m_customer = 0;
    qint64 m_first_order = 0;
    qint64 m_second_order = 0;
    qint64 m_proposal = 0;
};

// One user action that puts another document into an editor. The fixture is passed to both
// functions as an argument, so the table's lambdas need no captures.
struct Trigger
{
    const char* name;
    bool proposal_editor; // the editor holding the typed work
    int tab;              // where the user acts
    // Runs with the notebook already on `tab` and the answer already set; it has to cause exactly
    // one question.
    std::function<void(UnsavedReplaceTest&)> act;
    // What the editor holds once replaced.
    std::function<void(UnsavedReplaceTest&, NewOrderFrame*)> replaced;
};

// Runs eight triggers with two answers each, 16 rounds over one database, so the row counts at the
// end speak for all of them. Да is left to TheAnswerDecidesWhatIsStoredOfTheOrderBeingEdited,
// which compares stored rows.
TEST_F(UnsavedReplaceTest, EveryScreenAsksBeforeReplacingAnEditorsTypedWork)
{
    using T = UnsavedReplaceTest;
    // A document newly begun for a customer carries the customer but no order id, which tells it
    // from a stored order of the same customer.
    const auto new_for_customer = [](T& t, NewOrderFrame* editor) {
        EXPECT_EQ(editor->current_customer_id(), t.m_customer);
        EXPECT_FALSE(editor->editing_order_id().has_value());
    };
    // An empty optional equals no id, so this comparison also proves that a stored order is open.
    const auto second_order = [](T& t, NewOrderFrame* editor) {
        EXPECT_EQ(editor->editing_order_id(), t.m_second_order);
    };
    const auto the_proposal = [](T& t, NewOrderFrame* editor) {
        EXPECT_EQ(editor->editing_proposal_id(), t.m_proposal);
    };
    const Trigger triggers[] = {
        {"Клиенты: double-click", false, CUSTOMERS_TAB,
         [](T& t) { double_click_row(t.view(t.m_app->customers, "table"), 0); }, new_for_customer},
        {"Клиенты: Новый заказ для клиента", false, CUSTOMERS_TAB,
         [](T& t) {
             t.click_row(t.view(t.m_app->customers, "table"), 0);
             t.click_button(t.m_app->customers, "new_order_button");
         },
         new_for_customer},
        {"Клиенты: right-click, Создать КП", true, CUSTOMERS_TAB,
         [](T& t) {
             QTreeView* table = t.view(t.m_app->customers, "table");
             QTest::mouseClick(table->viewport(), Qt::RightButton, {},
                               table->visualRect(table->model()->index(0, 0)).center());
             // The menu is already up when the mouse click returns, so the same function can go on
             // and send it keys.
             QMenu* menu = t.m_app->customers->context_menu();
             ASSERT_TRUE(menu->isVisible());
             // The entry is chosen by position, two steps down and Return. Adding or moving
             // entries above it changes which action runs here.
             QTest::keyClick(menu, Qt::Key_Down);
             QTest::keyClick(menu, Qt::Key_Down);
             QTest::keyClick(menu, Qt::Key_Return);
         },
         new_for_customer},
        {"Список заказов: Редактировать", false, ORDERS_TAB,
         [](T& t) {
             t.click_row(t.view(t.m_app->orders, "orders_view"), t.order_row(t.m_second_order));
             t.click_button(t.m_app->orders, "edit_button");
         },
         second_order},
        {"Список заказов: Enter on a row", false, ORDERS_TAB,
         [](T& t) {
             QTreeView* orders = t.view(t.m_app->orders, "orders_view");
             // The click selects the row for the Enter that follows. Mouse events go to the
             // viewport, but the key goes to the view itself.
             t.click_row(orders, t.order_row(t.m_second_order));
             QTest::keyClick(orders, Qt::Key_Return);
         },
         second_order},
        {"КП: Редактировать", true, PROPOSALS_TAB,
         [](T& t) {
             t.click_row(t.view(t.m_app->proposals, "proposals_view"), 0);
             t.click_button(t.m_app->proposals, "edit_button");
         },
         the_proposal},
        {"КП: double-click", true, PROPOSALS_TAB,
         [](T& t) { double_click_row(t.view(t.m_app->proposals, "proposals_view"), 0); }, the_proposal},
        {"КП: the list's Новое КП", true, PROPOSALS_TAB,
         [](T& t) { t.click_button(t.m_app->proposals, "new_proposal_button"); },
         [](T&, NewOrderFrame* editor) { EXPECT_FALSE(editor->has_unsaved_changes()); }},
    };
    for (const Trigger& trigger : triggers) {
        for (const Answer answer : {Answer::Cancel, Answer::No}) {
            SCOPED_TRACE(trigger.name);
            SCOPED_TRACE(answer == Answer::Cancel ? "Отмена" : "Нет");
            // Each round needs a new window: Отмена leaves the typed text in the editor, and Нет
            // leaves the replacement document there.
            open_window();
            NewOrderFrame* editor = trigger.proposal_editor ? proposal_editor() : order_editor();
            type_comment(editor, trigger.proposal_editor ? PROPOSALS_TAB : 0);
            click_tab(notebook(), trigger.tab);
            // Cleared after the typing and tab changes, so what is counted below comes from the
            // trigger alone.
            m_questions.clear();
            m_messages.clear();
            // Must be set before the action, because the question is answered while act() is still
            // running.
            m_save_answer = answer;

            trigger.act(*this);

            // Exactly one: none would lose the work silently, and two would ask about the same
            // text again. The assertion is fatal because the lines below index element 0.
            ASSERT_EQ(m_questions.size(), 1u);
            EXPECT_EQ(m_questions[0].title, trigger.proposal_editor ? "КП" : "Новый заказ");
            EXPECT_EQ(m_questions[0].text, trigger.proposal_editor ? PROPOSAL_QUESTION : ORDER_QUESTION);
            EXPECT_EQ(m_questions[0].buttons, app::MessageButtons::YesNoCancel);
            EXPECT_TRUE(m_messages.empty());
            if (answer == Answer::Cancel) {
                EXPECT_EQ(comment_of(editor)->text(), TYPED) << "the typed work stays";
                EXPECT_TRUE(editor->has_unsaved_changes());
                EXPECT_EQ(notebook()->currentIndex(), trigger.tab) << "nothing else moved";
            } else {
                EXPECT_NE(comment_of(editor)->text(), TYPED);
                trigger.replaced(*this, editor);
            }
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
    }
    // The typed text sat in a new, unstored document in each round, so a save would have added a
    // row to the two orders or the one proposal from SetUp().
    EXPECT_EQ(rows("SELECT id FROM orders").size(), 2) << "no answer saved anything";
    EXPECT_EQ(rows("SELECT id FROM proposals").size(), 1);
}

// Нет drops the whole document, a placed mockup no item carries included: one question, not two.
TEST_F(UnsavedReplaceTest, NoAlsoDropsAPlacedMockupWithoutAskingAgain)
{
    type_comment(order_editor(), 0);
    // The mockup refers to its zone by order 1 and name. No item is added to the order, so the
    // mockup stays pending, a second reason to ask besides the typed comment.
    order_editor()->_apply_item_mockups(
        {QVariantMap{{"name", "Зона 1"}, {"width_mm", 50.0}, {"height_mm", 50.0}}},
        {QVariantMap{{"zone_sort_order", 1}, {"zone_name", "Зона 1"}, {"view_name", "Лицевая сторона"}}});
    ASSERT_FALSE(order_editor()->pending_mockups().isEmpty());
    click_tab(notebook(), ORDERS_TAB);
    m_questions.clear();
    m_save_answer = Answer::No;

    click_row(view(m_app->orders, "orders_view"), order_row(m_second_order));
    click_button(m_app->orders, "edit_button");

    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0].text, ORDER_QUESTION);
    EXPECT_EQ(order_editor()->editing_order_id(), m_second_order);
    EXPECT_TRUE(order_editor()->pending_mockups().isEmpty());
}

// The counterpart of the first trigger above: the same double-click on a clean editor must go
// straight through and switch to the editor's tab.
TEST_F(UnsavedReplaceTest, NothingTypedMeansNoQuestion)
{
    click_tab(notebook(), CUSTOMERS_TAB);
    double_click_row(view(m_app->customers, "table"), 0);
    EXPECT_TRUE(m_questions.empty());
    EXPECT_EQ(order_editor()->current_customer_id(), m_customer);
    EXPECT_EQ(notebook()->currentWidget(), order_editor());
}

// One answer and its outcome. `replaced` is false both for Отмена and for a save that fails, since
// in either case the first order must stay open.
struct EditCase
{
    const char* name;
    Answer answer;
    bool save_fails; // the store refuses the save's last write
    bool replaced;
    QString first_comment_after;
};

// The first order is open with a comment typed over its stored one; "Редактировать" on the second
// asks, and the stored rows show what each answer did.
TEST_F(UnsavedReplaceTest, TheAnswerDecidesWhatIsStoredOfTheOrderBeingEdited)
{
    const EditCase cases[] = {
        {"Отмена: the order stays open as typed", Answer::Cancel, false, false, "старый комментарий"},
        {"Нет: the typed comment is dropped", Answer::No, false, true, "старый комментарий"},
        {"Да: saved, then the other order opens", Answer::Yes, false, true, TYPED},
        {"Да with a failed save: nothing half-saved, nothing replaced", Answer::Yes, true, false,
         "старый комментарий"},
    };
    for (const EditCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The database outlives each round, so the round starts by undoing the last one: the
        // trigger would block later saves, and the Да case leaves "к празднику" stored where the
        // next case expects "старый комментарий".
        run("DROP TRIGGER IF EXISTS refuse_history");
        run("UPDATE orders SET comment = 'старый комментарий' WHERE id = ?", {m_first_order});
        m_questions.clear();
        // Opened after the reset, so the editor loads the restored comment. The view pointer below
        // belongs to this window and is looked up anew each round.
        open_window();
        click_tab(notebook(), ORDERS_TAB);
        QTreeView* orders = view(m_app->orders, "orders_view");
        click_row(orders, order_row(m_first_order));
        click_button(m_app->orders, "edit_button");
        ASSERT_EQ(order_editor()->editing_order_id(), m_first_order);
        // Opening the first order into a clean editor must not ask; otherwise the count after the
        // second click would be unclear.
        ASSERT_TRUE(m_questions.empty());
        retype(comment_of(order_editor()), TYPED);
        if (row.save_fails) {
            // ABORT undoes just the refused statement. Whatever the save wrote before it
            // disappears only if the whole save is rolled back, which the snapshot comparison
            // below checks.
            run("CREATE TRIGGER refuse_history BEFORE INSERT ON order_history "
                "BEGIN SELECT RAISE(ABORT, 'история недоступна'); END");
        }
        const QList<QList<database::Row>> before = stored_documents();
        // Редактировать moved the notebook to the editor, so the list has to be brought back
        // before a row can be clicked.
        click_tab(notebook(), ORDERS_TAB);
        m_questions.clear();
        m_messages.clear();
        m_save_answer = row.answer;

        click_row(orders, order_row(m_second_order));
        click_button(m_app->orders, "edit_button");

        ASSERT_EQ(m_questions.size(), 1u);
        EXPECT_EQ(m_questions[0].text, ORDER_QUESTION);
        EXPECT_EQ(stored_comment(m_first_order), row.first_comment_after);
        EXPECT_EQ(order_editor()->editing_order_id(), row.replaced ? m_second_order : m_first_order);
        // The cast gives both branches of the conditional a common type; the two frame classes are
        // unrelated pointers otherwise.
        EXPECT_EQ(notebook()->currentWidget(),
                  row.replaced ? static_cast<QWidget*>(order_editor()) : m_app->orders);
        if (!row.replaced) {
            EXPECT_EQ(comment_of(order_editor())->text(), TYPED);
        }
        if (row.save_fails) {
            EXPECT_EQ(stored_documents(), before) << "the failed save left no trace";
            ASSERT_EQ(m_messages.size(), 1u);
            // The database's own error text has to reach the user, not just a general notice that
            // saving failed.
            EXPECT_TRUE(m_messages[0].text.contains("история недоступна"))
                << m_messages[0].text.toStdString();
        }
        // Saving an edited order must keep its single item, neither dropping it nor writing it
        // twice.
        if (row.answer == Answer::Yes && !row.save_fails) {
            EXPECT_EQ(rows("SELECT id FROM order_items WHERE order_id = ?", {m_first_order}).size(), 1);
        }
    }
}

} // namespace
