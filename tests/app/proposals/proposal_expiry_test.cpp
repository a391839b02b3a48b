/*
 * Checks when a proposal counts as expired and what the proposals tab does about it. A table of
 * statuses and dates tests the rule directly with a fixed today; the two fixture tests then follow
 * it into the editor's expiry label and into the question asked before an order is made. Those two
 * rely on insert_proposal() storing 15-12-2026 as the last valid day, which lies before the
 * fixture's today.
 */
#include "app/documents/proposal_expiry.h"
#include "app/editor/new_order_frame.h"
#include "tests/app/proposals/proposals_fixture.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace proposals_gui {
namespace {

// Needs no window or database, since status, date and today are all passed in.
TEST(ProposalExpiry, OnlyOpenProposalsPastTheirDateExpire)
{
    const QDate today(2026, 12, 20);
    struct Case
    {
        const char* name;
        const char* status;
        QVariant valid_until;
        bool expired;
    };
    // Expiry takes both an open status ("черновик" or "отправлено") and a readable date strictly
    // before today: with today 20-12-2026, the 19th has expired and the 20th is still valid. A
    // missing, blank or unreadable date never expires.
    const Case cases[] = {
        {"draft past its date", "черновик", QString("15-12-2026"), true},
        {"sent past its date, stored as ISO", "отправлено", QString("2026-12-19"), true},
        {"last valid day is today", "черновик", QString("20-12-2026"), false},
        {"still valid", "отправлено", QString("21-12-2026"), false},
        {"accepted", "принято", QString("15-12-2026"), false},
        {"declined", "отклонено", QString("15-12-2026"), false},
        {"archived", "архив", QString("15-12-2026"), false},
        {"no date", "черновик", QVariant(), false},
        {"blank date", "черновик", QString(" "), false},
        {"unreadable date", "черновик", QString("скоро"), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<QDate> expired =
            app::proposal_expired_on(QString::fromUtf8(row.status), row.valid_until, today);
        EXPECT_EQ(expired.has_value(), row.expired);
    }
    // The day is padded to two digits: 5 becomes 05.
    EXPECT_EQ(app::proposal_expired_text(QDate(2026, 12, 5)), "Срок действия КП истёк 05-12-2026");
    EXPECT_EQ(app::proposal_expired_question(QDate(2026, 12, 5)),
              "Срок действия КП истёк 05-12-2026. Всё равно создать заказ?");
}

// The fixture's proposals are valid until 15-12-2026; today is 20-12-2026.
struct Proposals
{
    // Row ids in the proposals table, 0 until insert_proposals() fills them.
    qint64 draft = 0;
    qint64 sent = 0;
    qint64 accepted = 0;
};

// All three share the same past date, so only the status tells them apart: the draft and the sent
// one are expired, the accepted one is not.
Proposals insert_proposals(ProposalsTest& test)
{
    const qint64 customer = test.insert_customer("Иванов Пётр", "+7 900 111-22-33");
    Proposals ids;
    ids.draft = test.insert_proposal("KP-2026-0001", customer, "черновик", 1500, "2026-12-01 09:00:00");
    ids.sent = test.insert_proposal("KP-2026-0002", customer, "отправлено", 1500, "2026-12-02 09:00:00");
    ids.accepted = test.insert_proposal("KP-2026-0003", customer, "принято", 1500, "2026-12-03 09:00:00");
    return ids;
}

TEST_F(ProposalsTest, AnExpiredProposalSaysSoInTheEditorAndTheListStaysUncoloured)
{
    insert_proposals(*this);
    // One proposal still valid.
    execute("UPDATE proposals SET valid_until = '20-12-2026' WHERE proposal_number = 'KP-2026-0002'");
    make_frame();
    auto* expiry = m_frame->editor->findChild<QLabel*>("expiry_label");
    ASSERT_NE(expiry, nullptr);
    // No proposal is open yet. isVisible() also depends on the parents being shown, which
    // make_frame() has seen to; otherwise this would hold for any label.
    EXPECT_FALSE(expiry->isVisible());

    const struct
    {
        const char* number;
        const char* line;
    } cases[] = {
        {"KP-2026-0001", "Срок действия КП истёк 15-12-2026"},
        {"KP-2026-0002", ""},
        {"KP-2026-0003", ""},
    };
    // The order matters: the expired proposal comes first, so the next one also shows that the
    // label is emptied and hidden again.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.number);
        ASSERT_TRUE(select_number(row.number));
        click("edit_button");
        // The expected visibility follows from the text: an empty line means a hidden label.
        EXPECT_EQ(expiry->isVisible(), row.line[0] != '\0');
        EXPECT_EQ(expiry->text(), QString::fromUtf8(row.line));
    }
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(m_questions.empty());

    // Extended and saved, the proposal is valid again.
    ASSERT_TRUE(select_number("KP-2026-0001"));
    click("edit_button");
    ASSERT_TRUE(expiry->isVisible());
    real_input::retype(m_frame->editor->findChild<QLineEdit*>("due_date_entry"), "31-12-2026");
    QTest::mouseClick(m_frame->editor->findChild<QPushButton*>("save_button"), Qt::LeftButton);
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    EXPECT_EQ(rows("SELECT valid_until FROM proposals WHERE proposal_number = 'KP-2026-0001'")
                  .first()
                  .value("valid_until"),
              "31-12-2026");
    // The proposal has not been reopened, so the save itself has to update the label.
    EXPECT_FALSE(expiry->isVisible());

    // A new proposal has nothing to say.
    click("new_proposal_button");
    EXPECT_FALSE(expiry->isVisible());

    auto* view = find<QTreeView>("proposals_view");
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            const QModelIndex index = view->model()->index(row, column);
            // An invalid variant means the model sets no colour and leaves it to the view.
            EXPECT_FALSE(view->model()->data(index, Qt::BackgroundRole).isValid());
            EXPECT_FALSE(view->model()->data(index, Qt::ForegroundRole).isValid());
        }
    }
}

TEST_F(ProposalsTest, CreatingAnOrderOfAnExpiredProposalAsksFirst)
{
    const Proposals ids = insert_proposals(*this);
    make_frame();
    // Taken once the data and the tab are in place, so a later difference can only come from the
    // conversion attempt.
    const auto before = snapshot();

    // The fixture answers each question with this value and records it, so no box waits for a
    // user.
    m_question_answer = false;
    ASSERT_TRUE(select_number("KP-2026-0002"));
    click("create_order_button");
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0].title, "КП");
    EXPECT_EQ(m_questions[0].text, "Срок действия КП истёк 15-12-2026. Всё равно создать заказ?");
    EXPECT_TRUE(m_messages.empty());
    // Answering no leaves the document tables as they were, the proposal's status included.
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(m_app->new_order->editing_order_id().has_value());

    m_question_answer = true;
    // The row is not selected again: the refusal has to leave the selection in place for a second
    // try.
    click("create_order_button");
    // m_questions is not cleared between the attempts, so 2 means one question for each.
    ASSERT_EQ(m_questions.size(), 2u);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "Создан заказ UV-2026-0001.");
    EXPECT_EQ(rows("SELECT status FROM proposals WHERE id = ?", {ids.sent}).first().value("status"),
              "принято");
    EXPECT_TRUE(m_app->new_order->editing_order_id().has_value());
    // The order keeps the proposal's 1500 although today's list prices the item otherwise: that is
    // the conversion's intent, not news.
    ASSERT_EQ(m_app->new_order->items().size(), 1);
    // An empty drift label proves something only if the editor's price really differs from the
    // stored 1500.
    EXPECT_NE(m_app->new_order->items()[0].value("price").toDouble(), 1500.0);
    auto* drift = m_app->new_order->findChild<QLabel*>("price_drift_label");
    ASSERT_NE(drift, nullptr);
    EXPECT_TRUE(drift->text().isEmpty());
    // isVisibleTo() asks whether the label would show if the editor did, so the result does not
    // depend on the editor being on screen.
    EXPECT_FALSE(drift->isVisibleTo(m_app->new_order));

    // An accepted one has had its answer: no question.
    m_messages.clear();
    ASSERT_TRUE(select_number("KP-2026-0003"));
    click("create_order_button");
    // Still the two earlier questions. This proposal's date has passed as well, so it is the
    // status "принято" that spares it one.
    EXPECT_EQ(m_questions.size(), 2u);
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace proposals_gui
