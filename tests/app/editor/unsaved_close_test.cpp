/*
 * Drives the real main window with simulated typing and clicks, closes it, and checks whether a
 * save question appears and what the given answer does to the window and the database. A case
 * opens a window with open_app, makes its change through the widgets, sets m_answer and calls
 * close(). During that call the app's question lands in answer_box, which records it in m_asked
 * and returns m_answer, so nothing waits for a person. The table-driven test runs its cases
 * against one database, so each round ends by deleting the order rows.
 */
#include "app/app.h"
#include "app/proposals/proposals_frame.h"
#include "app/widgets/message_boxes.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/gui_input.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <optional>

namespace editor_test {
namespace {

using namespace real_input;

// Used both for what was asked and for what a case expects; the fields are compared one by one.
struct SaveQuestion
{
    QString title;
    QString text;
    // Index of the notebook tab in front at the moment of asking, not at the moment of the edit.
    int tab;
};

// The real main window, shown and active, with the save question answered by the test.
class UnsavedCloseTest : public EditorTest
{
public:
    // The editor pointer is set again on each call because every window gets its own App. Clearing
    // m_asked last keeps a question from an earlier window, or from start-up, out of the next
    // check.
    void open_app()
    {
        m_window = std::make_unique<QMainWindow>();
        m_window->resize(1366, 768);
        m_app = new App(m_window.get());
        m_editor = m_app->new_order;
        show_active(m_window.get());
        m_asked.clear();
    }
    // The save question is answered here, every other box by the editor's fixture.
    app::Answer answer_box(const app::MessageRequest& request) override
    {
        // The three-button set is what marks the save question. Other boxes go to the base
        // fixture, so m_messages never holds the save question and a refused save can be counted
        // there on its own.
        if (request.buttons != app::MessageButtons::YesNoCancel) {
            return EditorTest::answer_box(request);
        }
        // The tab has to be read now: once the answer is returned, the window may close.
        m_asked.push_back({request.title, request.text, m_app->notebook()->currentIndex()});
        return m_answer;
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down. After the table test it is already
        // null, and resetting it again does nothing.
        m_window.reset();
        EditorTest::TearDown();
    }

    NewOrderFrame* proposal_editor() const { return m_app->proposals->editor; }
    // A failed assertion here leaves only this helper, not the calling test, which then goes on
    // without the text typed.
    void type_into(NewOrderFrame* editor, const QString& entry_name, const QString& text)
    {
        auto* entry = editor->findChild<QLineEdit*>(entry_name);
        ASSERT_NE(entry, nullptr) << entry_name.toStdString();
        entry->setFocus(Qt::MouseFocusReason);
        test_support::type_text(entry, text);
    }
    // Enough for a save to be accepted. With the customer alone the save is refused for want of an
    // item, which another case relies on.
    void add_item_and_customer()
    {
        choose_with_keys(find<QComboBox>("catalog_combo"), AREA_WORK);
        real_input::click(find<QPushButton>("add_item_button"));
        type_into(m_editor, "customer_name_entry", "Иван");
    }

    app::Answer m_answer = app::Answer::Cancel;
    std::vector<SaveQuestion> m_asked;
};

const QString ORDER_QUESTION = "Сохранить изменения в заказе перед закрытием?";
const QString PROPOSAL_QUESTION = "Сохранить изменения в КП перед закрытием?";

struct CloseCase
{
    const char* name;
    // Runs after open_app, so it acts on a window that is already showing.
    std::function<void(UnsavedCloseTest&)> change;
    app::Answer answer;
    std::optional<SaveQuestion> asked; // none: the window closes at once
    bool closes;
    // Counts the whole table, including an order the change itself inserted or saved before the
    // close.
    qint64 orders_after;
};

TEST_F(UnsavedCloseTest, ClosingAsksOnlyAboutUnsavedWorkAndDoesWhatTheAnswerSays)
{
    using A = app::Answer;
    const SaveQuestion order_question{"Новый заказ", ORDER_QUESTION, 0};
    const CloseCase cases[] = {
        {"nothing changed", [](UnsavedCloseTest&) {}, A::Cancel, std::nullopt, true, 0},
        {"tabs switched away and back: the new proposed number is no edit",
         [](UnsavedCloseTest& t) {
             // The row goes in while the window is already open. It takes 0001, so coming back to
             // the tab must propose 0002; the field then changes without a keystroke, and closing
             // must still ask nothing.
             t.rows("INSERT INTO orders (order_number, order_date, status, customer_id, total) VALUES "
                    "('UV-2026-0001', '01-12-2026', 'новый', ?, 0)",
                    {t.insert_customer("Пётр", "1")});
             click_tab(t.m_app->notebook(), 1);
             click_tab(t.m_app->notebook(), 0);
             EXPECT_EQ(t.text_of("number_entry"), "UV-2026-0002");
         },
         A::Cancel, std::nullopt, true, 1},
        {"customer typed, Отмена keeps the window",
         [](UnsavedCloseTest& t) { t.type_into(t.m_editor, "customer_name_entry", "Иван"); }, A::Cancel,
         order_question, false, 0},
        {"number typed by hand, Нет closes without saving",
         [](UnsavedCloseTest& t) { retype(t.find<QLineEdit>("number_entry"), "UV-2026-0100"); }, A::No,
         order_question, true, 0},
        {"item and customer, Да saves and closes", [](UnsavedCloseTest& t) { t.add_item_and_customer(); },
         A::Yes, order_question, true, 1},
        {"Да with a save that is refused keeps the window",
         [](UnsavedCloseTest& t) { t.type_into(t.m_editor, "customer_name_entry", "Иван"); }, A::Yes,
         order_question, false, 0},
        {"saved just before: nothing to ask",
         [](UnsavedCloseTest& t) {
             // The one order expected afterwards comes from this click on save, not from the
             // close.
             t.add_item_and_customer();
             real_input::click(t.find<QPushButton>("save_button"));
         },
         A::Cancel, std::nullopt, true, 1},
        {"proposal comment typed, Нет",
         [](UnsavedCloseTest& t) {
             // The edit is made on tab 2, but tab 0 is in front when the window closes. Expecting
             // the question on tab 2 shows that the app brings the edited editor forward before
             // asking.
             click_tab(t.m_app->notebook(), 2);
             t.type_into(t.proposal_editor(), "comment_entry", "к празднику");
             click_tab(t.m_app->notebook(), 0);
         },
         A::No, SaveQuestion{"КП", PROPOSAL_QUESTION, 2}, true, 0},
    };
    for (const CloseCase& row : cases) {
        SCOPED_TRACE(row.name);
        open_app();
        row.change(*this);
        // Must be set before close(), which asks and acts on the answer before it returns.
        m_answer = row.answer;
        // Boxes raised by the change itself are dropped, so the later count covers the close
        // alone.
        m_messages.clear();
        const QString name = text_of("customer_name_entry");

        EXPECT_EQ(m_window->close(), row.closes);
        EXPECT_EQ(m_window->isVisible(), !row.closes);
        if (row.asked) {
            ASSERT_EQ(m_asked.size(), 1u);
            EXPECT_EQ(m_asked.front().title, row.asked->title);
            EXPECT_EQ(m_asked.front().text, row.asked->text);
            EXPECT_EQ(m_asked.front().tab, row.asked->tab) << "asked in front of that editor";
        } else {
            EXPECT_TRUE(m_asked.empty());
        }
        EXPECT_EQ(count("orders"), row.orders_after);
        if (!row.closes) {
            EXPECT_EQ(text_of("customer_name_entry"), name) << "the work stays as it was";
        }
        // Picks out the refused save: the answer was to save, yet the window stayed open.
        if (row.answer == A::Yes && !row.closes) {
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages.front().text, "Добавьте хотя бы одну позицию.");
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The app is closed down before its tables are emptied. Detail rows are deleted ahead of
        // the orders, and customers may stay because only orders are counted.
        m_window.reset();
        rows("DELETE FROM order_history");
        rows("DELETE FROM order_item_zones");
        rows("DELETE FROM order_items");
        rows("DELETE FROM orders");
    }
}

TEST_F(UnsavedCloseTest, ALoadedOrderIsUnchangedUntilEdited)
{
    const qint64 customer = insert_customer("Пётр", "8-900");
    rows("INSERT INTO orders (order_number, order_date, status, customer_id, total, prepayment) VALUES "
         "('UV-2026-0042', '01-12-2026', 'новый', ?, 0, 0)",
         {customer});
    open_app();
    ASSERT_TRUE(
        m_editor->load_order_for_edit(rows("SELECT id FROM orders").first().value("id").toLongLong()));
    EXPECT_FALSE(m_editor->has_unsaved_changes());
    type_into(m_editor, "comment_entry", "!");
    EXPECT_TRUE(m_editor->has_unsaved_changes());
    // The inserted order has no items, and a save without one is refused, so this click is what
    // lets the Yes below succeed.
    real_input::click(find<QPushButton>("add_item_button"));
    m_answer = app::Answer::Yes;
    EXPECT_TRUE(m_window->close());
    ASSERT_EQ(m_asked.size(), 1u);
    // The save question goes to m_asked, so an empty list here means the save raised no complaint.
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(rows("SELECT comment FROM orders").first().value("comment").toString(), "!");
    EXPECT_EQ(count("order_items"), 1);
}

} // namespace
} // namespace editor_test
