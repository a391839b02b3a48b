/*
 * Runs a table of cases through the editor's new-document button and checks whether the save
 * question appears, what it says, what gets stored and whether the form is emptied or kept. Each
 * row brings a change to make, the answer to give and the expected results. The loop makes an
 * editor, applies the change, clears the recorded boxes, notes the state, clicks and compares. The
 * order matters: the notes must be taken after the change and before the click.
 */
#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <optional>

namespace editor_test {
namespace {

using namespace real_input;

// The save question is answered here, every other box by the editor's fixture ("Нет").
class NewDocumentQuestionTest : public EditorTest
{
public:
    app::Answer answer_box(const app::MessageRequest& request) override
    {
        // The set of buttons tells the save question apart: a box with Yes, No and Cancel gets the
        // row's answer and is recorded in m_asked, and the rest go to the base fixture.
        if (request.buttons != app::MessageButtons::YesNoCancel) {
            return EditorTest::answer_box(request);
        }
        m_asked.push_back({request.title, request.text, request.buttons, request.default_answer});
        return m_answer;
    }
    // Enough input for a save to go through. The refused-save row adds the item but leaves out the
    // customer name.
    void add_item_and_customer()
    {
        choose_with_keys(find<QComboBox>("catalog_combo"), AREA_WORK);
        real_input::click(find<QPushButton>("add_item_button"));
        retype(find<QLineEdit>("customer_name_entry"), "Иван");
    }

    app::Answer m_answer = app::Answer::Cancel;
    std::vector<test_support::RecordedQuestion> m_asked;
};

struct QuestionCase
{
    const char* name;
    const char* kind;
    std::function<void(NewDocumentQuestionTest&)> change;
    app::Answer answer;
    // Separate from starts_anew, because an unchanged document starts anew without a question,
    // while Cancel asks and keeps the work.
    bool asked;
    bool starts_anew;
    qint64 stored; // orders or proposals stored by the answer
};

// The editor's own "Новый заказ" / "Новое КП" asks before it drops unsaved work, and does what the
// answer says.
TEST_F(NewDocumentQuestionTest, ANewDocumentAsksAboutUnsavedWorkFirst)
{
    using A = app::Answer;
    const auto add = [](NewDocumentQuestionTest& t) { t.add_item_and_customer(); };
    const QuestionCase cases[] = {
        {"nothing changed", "order", [](NewDocumentQuestionTest&) {}, A::Cancel, false, true, 0},
        {"Отмена keeps everything", "order", add, A::Cancel, true, false, 0},
        {"Нет drops the order", "order", add, A::No, true, true, 0},
        {"Да saves the order, then starts anew", "order", add, A::Yes, true, true, 1},
        {"Да with a save that is refused keeps everything", "order",
         [](NewDocumentQuestionTest& t) {
             // An item without a customer name: the answer is Yes, yet nothing is stored and the
             // form must keep its contents.
             choose_with_keys(t.find<QComboBox>("catalog_combo"), AREA_WORK);
             real_input::click(t.find<QPushButton>("add_item_button"));
         },
         A::Yes, true, false, 0},
        {"Нет drops a placement with the rest, without a second question", "order",
         [](NewDocumentQuestionTest& t) {
             t.add_item_and_customer();
             // The placement to hand back is set up before the click on the mockup button that
             // opens the window.
             t.hand_back_mockups_on_open(
                 {QVariantMap{{"name", "Зона 1"}, {"width_mm", 100.0}, {"height_mm", 100.0}}});
             choose_with_keys(t.find<QComboBox>("catalog_combo"), MUG_WORK);
             real_input::click(t.find<QPushButton>("mockup_button"));
             // Confirms that a placement is waiting outside the items already added; without it
             // this row would test no more than "Нет drops the order".
             ASSERT_FALSE(t.m_editor->pending_mockups().isEmpty());
         },
         A::No, true, true, 0},
        {"Да saves the proposal, then starts anew", "proposal", add, A::Yes, true, true, 1},
        {"Отмена keeps the proposal", "proposal", add, A::Cancel, true, false, 0},
    };
    for (const QuestionCase& row : cases) {
        SCOPED_TRACE(row.name);
        const bool proposal = QString(row.kind) == "proposal";
        make_editor(row.kind);
        row.change(*this);
        // Forgets the boxes raised while the change was made, so the checks below count those from
        // the click alone.
        m_asked.clear();
        m_questions.clear();
        m_messages.clear();
        m_answer = row.answer;
        const QList<pricing_engine::ItemRecord> items = m_editor->items();
        const QString name = text_of("customer_name_entry");
        const QString number = text_of("number_entry");
        const QString table = proposal ? "proposals" : "orders";
        // Stored documents are compared as a difference, so orders saved by an earlier row cannot
        // shift the result. A Yes row expects the count to grow by 1, a No or Cancel row by 0.
        const qint64 before = count(table);

        real_input::click(find<QPushButton>("new_document_button"));

        if (row.asked) {
            // An assertion rather than an expectation, because front() on an empty vector is
            // undefined.
            ASSERT_EQ(m_asked.size(), 1u);
            EXPECT_EQ(m_asked.front().title, proposal ? "КП" : "Новый заказ");
            EXPECT_EQ(m_asked.front().text,
                      proposal ? "Сохранить изменения в КП?" : "Сохранить изменения в заказе?");
        } else {
            EXPECT_TRUE(m_asked.empty());
        }
        // No other question may follow the save question. The streamed text is evaluated only when
        // the check fails, so front() is not called on an empty list.
        EXPECT_TRUE(m_questions.empty()) << m_questions.front().text.toStdString();
        EXPECT_EQ(count(table) - before, row.stored);
        if (row.starts_anew) {
            EXPECT_TRUE(m_editor->items().isEmpty());
            EXPECT_TRUE(m_editor->pending_mockups().isEmpty());
            EXPECT_EQ(text_of("customer_name_entry"), "");
            EXPECT_FALSE(m_editor->editing_proposal_id().has_value());
            EXPECT_FALSE(m_editor->has_unsaved_changes());
        } else {
            // Reached after Cancel and after a refused save: the items and the name must equal the
            // notes taken before the click, and the work still counts as unsaved.
            EXPECT_EQ(m_editor->items(), items);
            EXPECT_EQ(text_of("customer_name_entry"), name);
            EXPECT_TRUE(m_editor->has_unsaved_changes());
        }
        if (row.stored > 0) {
            // The save's own note stays in sight over the new document.
            EXPECT_EQ(text_of("saved_label"),
                      proposal ? "КП " + number + " сохранено." : "Заказ " + number + " сохранён.");
            // The label names the number just saved, while the number field must already show a
            // different one for the new document.
            EXPECT_NE(text_of("number_entry"), number);
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Drops this row's frame before the next row calls make_editor().
        m_frame.reset();
    }
}

} // namespace
} // namespace editor_test
