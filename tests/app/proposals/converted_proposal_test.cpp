/*
 * Checks what the editors show after "Создать заказ" turns a proposal into an order. The first
 * test keeps a proposal open in the editor beside the list, converts it from the list and saves it
 * afterwards, comparing list, editor and database at each stage. The second test leaves text in
 * the main window's order editor and checks which fields the new order clears. Both move the
 * proposals' validity past the fixture's today before building the tab, so that no expiry question
 * comes up.
 */
#include "app/editor/new_order_frame.h"
#include "tests/app/proposals/proposals_fixture.h"
#include "tests/test_support/real_input.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <functional>

namespace proposals_gui {
namespace {

using namespace real_input;

// The helpers are public because the lambdas in the case table call them through a
// ConvertedProposalTest reference, which protected access would not allow from the test's derived
// class.
class ConvertedProposalTest : public ProposalsTest
{
public:
    // A click on the row showing the number, as the user selects it.
    void click_row(const QString& number)
    {
        auto* view = find<QTreeView>("proposals_view");
        const QList<database::ProposalListRow> shown = m_frame->shown_rows();
        for (int row = 0; row < shown.size(); ++row) {
            if (shown[row].proposal_number == number) {
                const QRect cell = view->visualRect(view->model()->index(row, 0));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
                return;
            }
        }
        // This records a failure without stopping the test, which then goes on with whatever row
        // was selected before.
        ADD_FAILURE() << "not listed: " << number.toStdString();
    }
    QString shown_status(const QString& number) const
    {
        for (const database::ProposalListRow& row : m_frame->shown_rows()) {
            if (row.proposal_number == number) {
                return row.status;
            }
        }
        // An unlisted number gives an empty status, which no expected status equals.
        return {};
    }
    QString stored(const char* column, const QString& number) const
    {
        // A column name cannot be bound as a value, so it is spliced into the text while the
        // number is bound. first() needs a row, so the proposal must exist.
        return rows(QString("SELECT %1 FROM proposals WHERE proposal_number = ?").arg(column), {number})
            .first()
            .value(column)
            .toString();
    }
    template <typename T> T* in_editor(const QString& name) const
    {
        // The search starts at the embedded editor, not the whole tab, so widgets of the list side
        // are never returned. A missing widget is reported but still returned as null.
        T* widget = m_frame->editor->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
};

struct ConvertCase
{
    // Shown by SCOPED_TRACE to tell which case failed.
    const char* name;
    // What the user did in the editor beside the list before "Создать заказ".
    std::function<void(ConvertedProposalTest&)> before;
    QString status_shown;  // in the editor after the conversion
    QString comment_shown; // the same; empty: the stored one
    QString status_stored; // after "Сохранить КП"
    bool unsaved;
};

// "Создать заказ" names the order it made, and the proposal open beside the list shows the status
// it got; saving it afterwards does not take the proposal back to the status it was opened in.
TEST_F(ConvertedProposalTest, TheEditorBesideTheListShowsAndKeepsTheStatusOfAConvertedProposal)
{
    const ConvertCase cases[] = {
        {"opened and left as it was", [](ConvertedProposalTest&) {}, "принято", "", "принято", false},
        {"a comment typed, not saved",
         [](ConvertedProposalTest& t) { retype(t.in_editor<QLineEdit>("comment_entry"), "к пятнице"); },
         "принято", "к пятнице", "принято", true},
        {"a status chosen, not saved",
         [](ConvertedProposalTest& t) {
             // A choice made by hand outlives the conversion: list and database get "принято", the
             // editor keeps "отклонено", and the later save writes "отклонено".
             choose_with_keys(t.in_editor<QComboBox>("status_combo"), "отклонено");
         },
         "отклонено", "", "отклонено", true},
    };
    const qint64 customer = insert_customer("Петрова", "+7 911 000-00-01");
    for (int index = 0; index < 3; ++index) {
        // One proposal for each case, so no case starts from a converted one: index 0 gives
        // KP-2026-0001 created on 2026-12-01, index 2 gives KP-2026-0003 created on 2026-12-03.
        insert_proposal(QString("KP-2026-000%1").arg(index + 1), customer, "черновик", 1500,
                        QString("2026-12-0%1 09:00:00").arg(index + 1));
    }
    // insert_proposal() stores 15-12-2026, which is past for drafts when today is 20-12-2026; the
    // conversion would then ask first.
    execute("UPDATE proposals SET valid_until = '31-12-2026'");
    make_frame();
    show_active(m_frame);
    int orders = 0;
    for (const ConvertCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The count of orders made so far picks the proposal and, once raised, the expected order
        // number: the second case starts with 1, uses KP-2026-0002 and expects UV-2026-0002.
        const QString number = QString("KP-2026-000%1").arg(orders + 1);
        click_row(number);
        real_input::click(find<QPushButton>("edit_button"));
        ASSERT_EQ(m_frame->editor->editing_proposal_id().has_value(), true);
        ASSERT_EQ(in_editor<QComboBox>("status_combo")->currentText(), "черновик");
        // Read before the case's edit and the conversion, so the later checks compare with the
        // comment as it was first stored.
        const QString comment = row.comment_shown.isEmpty() ? stored("comment", number) : row.comment_shown;
        row.before(*this);
        // From here on the recorded messages belong to the conversion and the save alone.
        m_messages.clear();

        click_row(number);
        real_input::click(find<QPushButton>("create_order_button"));
        ++orders;
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages.front().kind, app::MessageKind::Information);
        EXPECT_EQ(m_messages.front().title, "КП");
        EXPECT_EQ(m_messages.front().text, QString("Создан заказ UV-2026-000%1.").arg(orders));
        EXPECT_EQ(shown_status(number), "принято");
        EXPECT_EQ(stored("status", number), "принято");

        // Taken before the save, so this is what the conversion itself left in the open editor.
        EXPECT_EQ(in_editor<QComboBox>("status_combo")->currentText(), row.status_shown);
        EXPECT_EQ(in_editor<QLineEdit>("comment_entry")->text(), comment);
        EXPECT_EQ(m_frame->editor->has_unsaved_changes(), row.unsaved);

        real_input::click(in_editor<QPushButton>("save_button"));
        // The count is still the one from the conversion, because a successful save adds no
        // message.
        ASSERT_EQ(m_messages.size(), 1u) << m_messages.back().text.toStdString();
        EXPECT_EQ(stored("status", number), row.status_stored);
        EXPECT_EQ(stored("comment", number), comment);
        EXPECT_EQ(in_editor<QComboBox>("status_combo")->currentText(), row.status_stored);
        EXPECT_FALSE(m_frame->editor->has_unsaved_changes());
    }
}

// The order editor that takes the new order starts its item form without the last item's notes.
TEST_F(ConvertedProposalTest, TheOrderMadeOfAProposalOpensWithoutTheLastItemsNotes)
{
    const qint64 customer = insert_customer("Петрова", "+7 911 000-00-01");
    insert_proposal("KP-2026-0001", customer, "отправлено", 1500, "2026-12-01 09:00:00");
    execute("UPDATE proposals SET valid_until = '31-12-2026'");
    make_frame();
    show_active(m_window.get());
    // This editor belongs to the main window and is separate from m_frame->editor, the one beside
    // the list.
    NewOrderFrame* orders_editor = m_app->new_order;
    auto* note = orders_editor->findChild<QLineEdit*>("material_note_entry");
    auto* comment = orders_editor->findChild<QLineEdit*>("item_comment_entry");
    auto* quantity = orders_editor->findChild<QLineEdit*>("quantity_entry");
    retype(note, "белая кружка 330 мл");
    retype(comment, "логотип с двух сторон");
    retype(quantity, "12");

    show_active(m_frame);
    click_row("KP-2026-0001");
    real_input::click(find<QPushButton>("create_order_button"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().text, "Создан заказ UV-2026-0001.");
    const qint64 order_id = rows("SELECT id FROM orders").first().value("id").toLongLong();
    EXPECT_EQ(orders_editor->editing_order_id(), order_id);
    EXPECT_EQ(note->text(), "");
    EXPECT_EQ(comment->text(), "");
    // The proposal's item has quantity 3, so the typed 12 shows that the quantity field is neither
    // cleared with the notes nor filled from the converted item.
    EXPECT_EQ(quantity->text(), "12");
}

} // namespace
} // namespace proposals_gui
