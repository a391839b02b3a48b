/*
 * Exercises the proposals tab the way a user meets it: listing, filtering, editing, the context
 * menu, conversion into an order, and output as HTML or PDF. Most tests insert the same three
 * proposals, build the tab and then act through buttons, mouse or keys. Results are read from the
 * widgets, the database and the recorded messages, opened links and events. Data has to be
 * inserted before make_frame(), as the tests expect the list to be filled without a refresh.
 */
#include "app/editor/new_order_frame.h"
#include "base/app_paths.h"
#include "documents/order_form.h"
#include "documents/pdf_export.h"
#include "tests/app/proposals/proposals_fixture.h"
#include "tests/test_support/gui_input.h"
#include "tests/test_support/real_input.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

namespace proposals_gui {
namespace {

const QString SELECT_TEXT = "Выберите коммерческое предложение.";

// Three proposals of two customers, created in the order 0001, 0002, 0003.
struct ThreeProposals
{
    // Ids of the two customers, then of the proposals in the order of their numbers;
    // insert_three() fills them.
    qint64 ivanov = 0;
    qint64 petrova = 0;
    qint64 first = 0;
    qint64 second = 0;
    qint64 third = 0;
};

// The rows differ where the tests need it: two customers for searching, three statuses for
// filtering, and totals that show rounding and padding to two decimals. The first and third
// proposals belong to the same customer.
ThreeProposals insert_three(ProposalsTest& test)
{
    ThreeProposals ids;
    ids.ivanov = test.insert_customer("Иванов Пётр", "+7 900 111-22-33");
    ids.petrova = test.insert_customer("Петрова", "+7 911 000-00-01");
    ids.first = test.insert_proposal("KP-2026-0001", ids.ivanov, "черновик", 1500, "2026-12-01 09:00:00");
    ids.second =
        test.insert_proposal("KP-2026-0002", ids.petrova, "отправлено", 12345.5, "2026-12-02 09:00:00");
    ids.third = test.insert_proposal("KP-2026-0003", ids.ivanov, "принято", 99.999, "2026-12-03 09:00:00");
    return ids;
}

TEST_F(ProposalsTest, ListShowsEveryProposalNewestFirstWithItsColumns)
{
    insert_three(*this);
    make_frame();
    // The three share one proposal date, so this order has to come from the creation stamps, which
    // run from 1 to 3 December.
    EXPECT_EQ(shown_numbers(), (QStringList{"KP-2026-0003", "KP-2026-0002", "KP-2026-0001"}));
    EXPECT_EQ(find<QLabel>("count_label")->text(), "Найдено КП: 3");

    auto* view = find<QTreeView>("proposals_view");
    const QAbstractItemModel* model = view->model();
    QStringList headings;
    for (int column = 0; column < model->columnCount(); ++column) {
        headings.append(model->headerData(column, Qt::Horizontal).toString());
    }
    EXPECT_EQ(headings, (QStringList{"Номер", "Дата", "До", "Статус", "Клиент", "Итого"}));
    QStringList second_row;
    for (int column = 0; column < model->columnCount(); ++column) {
        second_row.append(model->index(1, column).data().toString());
    }
    // Model row 1 is the middle proposal in display order. Its 12345.5 is padded to two decimals.
    EXPECT_EQ(second_row,
              (QStringList{"KP-2026-0002", "01-12-2026", "15-12-2026", "отправлено", "Петрова", "12345.50"}));
    // Row 0 holds KP-2026-0003, whose 99.999 is rounded to 100.00 and not cut to 99.99.
    EXPECT_EQ(model->index(0, 5).data().toString(), "100.00");
    // The role combines horizontal and vertical flags; the mask leaves only the one being checked.
    EXPECT_EQ(model->index(0, 5).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(model->index(0, 4).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft, Qt::AlignLeft);
}

TEST_F(ProposalsTest, SearchAndStatusFilterKeepMatchingRowsAndResetClearsThem)
{
    insert_three(*this);
    make_frame();
    // The less plain cases: "  ИВАНОВ " needs trimming and case folding of Cyrillic, and "пётр +7
    // 900" lies in neither the name nor the phone alone. In the combined case "иванов" matches
    // 0003 and 0001, and the status "черновик" leaves 0001.
    const struct
    {
        const char* name;
        QString search;
        QString status;
        QStringList shown;
    } cases[] = {
        {"empty search, all", "", "все", {"KP-2026-0003", "KP-2026-0002", "KP-2026-0001"}},
        {"Cyrillic upper case", "  ИВАНОВ ", "все", {"KP-2026-0003", "KP-2026-0001"}},
        {"spans name and phone", "пётр +7 900", "все", {"KP-2026-0003", "KP-2026-0001"}},
        {"number", "0002", "все", {"KP-2026-0002"}},
        {"status text", "отправ", "все", {"KP-2026-0002"}},
        {"status filter", "", "принято", {"KP-2026-0003"}},
        {"search and filter", "иванов", "черновик", {"KP-2026-0001"}},
        {"status with no rows", "", "архив", {}},
        {"no match", "сидоров", "все", {}},
    };
    // Each round sets both the search and the status, so nothing carries over from the case before
    // it.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        find<QLineEdit>("search_entry")->setText(row.search);
        auto* combo = find<QComboBox>("status_filter_combo");
        real_input::choose_with_keys(combo, row.status);
        click("apply_button");
        EXPECT_EQ(shown_numbers(), row.shown);
        EXPECT_EQ(find<QLabel>("count_label")->text(), QString("Найдено КП: %1").arg(row.shown.size()));
    }
    // The last case left "сидоров" in the search and no rows in the list, so three rows afterwards
    // show that the reset also reloads the list without a press of the apply button.
    click("reset_button");
    EXPECT_EQ(find<QLineEdit>("search_entry")->text(), "");
    EXPECT_EQ(find<QComboBox>("status_filter_combo")->currentText(), "все");
    EXPECT_EQ(shown_numbers().size(), 3);
}

TEST_F(ProposalsTest, ActionsWithoutSelectionWarnAndAnEmptyListCountsZero)
{
    make_frame();
    EXPECT_TRUE(m_frame->shown_rows().isEmpty());
    EXPECT_EQ(find<QLabel>("count_label")->text(), "Найдено КП: 0");
    for (const char* button :
         {"edit_button", "open_blank_button", "save_pdf_button", "create_order_button"}) {
        SCOPED_TRACE(button);
        // Cleared for each button, so that the count of one proves that this very button warned.
        m_messages.clear();
        click(button);
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].kind, app::MessageKind::Warning);
        EXPECT_EQ(m_messages[0].title, "КП");
        EXPECT_EQ(m_messages[0].text, SELECT_TEXT);
    }
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(rows("SELECT id FROM orders").isEmpty());
    m_messages.clear();
    // Unlike the four buttons, starting a new proposal needs no selection: it gives no warning and
    // leaves the editor without a customer.
    m_frame->new_proposal_for_selected_customer();
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(m_frame->editor->current_customer_id().has_value());
}

TEST_F(ProposalsTest, EditingAndDoubleClickOpenTheProposalInTheEmbeddedEditor)
{
    const ThreeProposals ids = insert_three(*this);
    make_frame();
    NewOrderFrame* editor = m_frame->editor;
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->is_proposal());
    // The tab has an editor of its own, and the checks below depend on the two being different
    // objects.
    EXPECT_NE(m_app->new_order, editor);

    ASSERT_TRUE(select_number("KP-2026-0002"));
    click("edit_button");
    EXPECT_TRUE(m_messages.empty());
    // The getter returns an optional, which compares unequal to any id while it is empty, so this
    // also proves that a proposal is open.
    EXPECT_EQ(editor->editing_proposal_id(), ids.second);
    EXPECT_EQ(editor->current_customer_id(), ids.petrova);
    EXPECT_EQ(editor->items().size(), 1);
    // The main window's order editor must stay untouched by editing in the tab.
    EXPECT_FALSE(m_app->new_order->editing_proposal_id().has_value());

    // A double-click on the first row edits the newest proposal; an accepted one opens too.
    m_frame->show();
    auto* view = find<QTreeView>("proposals_view");
    // visualRect() is in viewport coordinates, so the mouse events go to the viewport and not to
    // the view.
    const QPoint first_row = view->visualRect(view->model()->index(0, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, first_row);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, first_row);
    // The editor still held the second proposal, so the double-click also has to replace what is
    // open.
    EXPECT_EQ(editor->editing_proposal_id(), ids.third);
}

TEST_F(ProposalsTest, SavingInTheEmbeddedEditorRefreshesTheList)
{
    const ThreeProposals ids = insert_three(*this);
    make_frame();
    ASSERT_TRUE(select_number("KP-2026-0001"));
    m_frame->edit_selected_proposal();
    auto* status = m_frame->editor->findChild<QComboBox*>("status_combo");
    ASSERT_NE(status, nullptr);
    real_input::choose_with_keys(status, "отклонено");
    auto* save = m_frame->editor->findChild<QPushButton*>("save_button");
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    // The streamed text is evaluated only when the assertion fails, that is, when there is a
    // message to read.
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    EXPECT_EQ(rows("SELECT status FROM proposals WHERE id = ?", {ids.first}).first().value("status"),
              "отклонено");
    // The newest comes first, so the last row is KP-2026-0001. Nothing here asks for a refresh;
    // the save has to cause it.
    EXPECT_EQ(m_frame->shown_rows().last().status, "отклонено");
}

TEST_F(ProposalsTest, RightClickSelectsTheRowUnderThePointerAndOpensTheMenu)
{
    const ThreeProposals ids = insert_three(*this);
    make_frame();
    m_frame->show();
    auto* view = find<QTreeView>("proposals_view");
    // Starts on row 0, so the later right-click on row 1 has a selection to change.
    ASSERT_TRUE(select_number("KP-2026-0003"));

    QStringList entries;
    // The entries are read without opening the menu; a separator has no useful text and is written
    // as "-".
    for (QAction* action : m_frame->context_menu()->actions()) {
        entries.append(action->isSeparator() ? "-" : action->text());
    }
    EXPECT_EQ(entries,
              (QStringList{"Создать новое КП", "-", "Редактировать", "Открыть КП", "Создать заказ"}));
    EXPECT_FALSE(m_frame->context_menu()->isTearOffEnabled());

    // Below the last row: nothing changes and no menu appears.
    const QPoint below = view->visualRect(view->model()->index(2, 0)).bottomLeft() + QPoint(5, 40);
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, below);
    EXPECT_FALSE(m_frame->context_menu()->isVisible());
    EXPECT_EQ(m_frame->selected_proposal_id(), ids.third);

    const QPoint second_row = view->visualRect(view->model()->index(1, 0)).center();
    // The click has to return while the menu is still open, because the checks and key presses
    // that follow act on it. A menu that blocked until closed would hang the test here.
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, second_row);
    EXPECT_EQ(m_frame->selected_proposal_id(), ids.second);
    ASSERT_TRUE(m_frame->context_menu()->isVisible());

    // "Создать новое КП", chosen with the keyboard, starts a new proposal for that row's customer.
    QTest::keyClick(m_frame->context_menu(), Qt::Key_Down);
    // One Down lands on the first entry, and Return triggers it and closes the menu.
    QTest::keyClick(m_frame->context_menu(), Qt::Key_Return);
    EXPECT_FALSE(m_frame->context_menu()->isVisible());
    EXPECT_FALSE(m_frame->editor->editing_proposal_id().has_value());
    EXPECT_EQ(m_frame->editor->current_customer_id(), ids.petrova);
    auto* name = m_frame->editor->findChild<QLineEdit*>("customer_name_entry");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Петрова");
}

TEST_F(ProposalsTest, CreatingAnOrderCopiesTheProposalAndOpensItInTheOrderEditor)
{
    const ThreeProposals ids = insert_three(*this);
    make_frame();
    // Sets a known tab before the conversion, which has to end with the order editor in front.
    m_app->notebook()->setCurrentIndex(2);
    ASSERT_TRUE(select_number("KP-2026-0002"));
    // KP-2026-0002 is "отправлено" and past its date, so the tab asks before converting; the test
    // relies on the fixture's default answer letting it go on.
    click("create_order_button");

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].kind, app::MessageKind::Information);
    EXPECT_EQ(m_messages[0].title, "КП");
    EXPECT_EQ(m_messages[0].text, "Создан заказ UV-2026-0001.");
    const QList<database::Row> orders = rows("SELECT * FROM orders");
    ASSERT_EQ(orders.size(), 1);
    const qint64 order_id = orders[0].value("id").toLongLong();
    EXPECT_EQ(orders[0].value("order_number").toString(), "UV-2026-0001");
    EXPECT_EQ(orders[0].value("customer_id").toLongLong(), ids.petrova);
    // The proposal's total is carried over as stored. Its only item is priced 1500, so a sum over
    // the items would not give 12345.5.
    EXPECT_DOUBLE_EQ(orders[0].value("total").toDouble(), 12345.5);
    EXPECT_EQ(rows("SELECT price FROM order_items WHERE order_id = ?", {order_id}).size(), 1);
    const database::Row proposal = rows("SELECT * FROM proposals WHERE id = ?", {ids.second}).first();
    EXPECT_EQ(proposal.value("status").toString(), "принято");
    EXPECT_EQ(proposal.value("converted_order_id").toLongLong(), order_id);
    // The list was refreshed and the main editor holds the new order in front.
    EXPECT_EQ(m_frame->shown_rows()[1].status, "принято");
    EXPECT_EQ(m_app->new_order->editing_order_id(), order_id);
    EXPECT_EQ(m_app->notebook()->currentWidget(), m_app->new_order);
    // The new order belongs in the main editor; the one beside the list must not take it.
    EXPECT_FALSE(m_frame->editor->editing_order_id().has_value());

    // A second conversion makes another order and relinks the proposal to it.
    m_messages.clear();
    // The proposal is already "принято" now, which does not prevent another conversion.
    ASSERT_TRUE(select_number("KP-2026-0002"));
    click("create_order_button");
    // Descending ids put the order just made at index 0.
    const QList<database::Row> newest = rows("SELECT id, order_number FROM orders ORDER BY id DESC");
    ASSERT_EQ(newest.size(), 2);
    EXPECT_EQ(newest[0].value("order_number").toString(), "UV-2026-0002");
    EXPECT_EQ(rows("SELECT converted_order_id FROM proposals WHERE id = ?", {ids.second})
                  .first()
                  .value("converted_order_id")
                  .toLongLong(),
              newest[0].value("id").toLongLong());
}

// The trigger aborts the change of the proposal's status, a late step of the conversion, so an
// order already written has to be rolled back with it.
TEST_F(ProposalsTest, AFailedConversionReportsTheErrorAndChangesNothing)
{
    insert_three(*this);
    // Fails after the order and its items have been written inside the transaction.
    execute("CREATE TRIGGER refuse_accept BEFORE UPDATE OF status ON proposals "
            "BEGIN SELECT RAISE(ABORT, 'сбой записи'); END");
    make_frame();
    m_app->notebook()->setCurrentIndex(2);
    // Taken after the trigger and the tab are in place, to be compared with the tables after the
    // failed attempt.
    const auto before = snapshot();
    ASSERT_TRUE(select_number("KP-2026-0001"));
    click("create_order_button");

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].kind, app::MessageKind::Error);
    EXPECT_EQ(m_messages[0].title, "КП");
    // Only the beginning and the trigger's own words are checked, since the rest of the text comes
    // from the database error.
    EXPECT_TRUE(m_messages[0].text.startsWith("Не удалось создать заказ из КП: "))
        << m_messages[0].text.toStdString();
    EXPECT_TRUE(m_messages[0].text.contains("сбой записи"));
    EXPECT_EQ(snapshot(), before);
    // A failure neither changes the tab nor loads an order, and the selection survives so that the
    // user can try again.
    EXPECT_EQ(m_app->notebook()->currentIndex(), 2);
    EXPECT_FALSE(m_app->new_order->editing_order_id().has_value());
    EXPECT_TRUE(m_frame->selected_proposal_id().has_value());
}

TEST_F(ProposalsTest, OpenKpWritesTheFormOpensItAndRecordsTheEvent)
{
    insert_three(*this);
    make_frame();
    ASSERT_TRUE(select_number("KP-2026-0002"));
    click("open_blank_button");
    EXPECT_TRUE(m_messages.empty());
    // The fixture records the address instead of starting a browser.
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_TRUE(m_opened[0].isLocalFile());
    EXPECT_TRUE(m_opened[0].toLocalFile().endsWith("proposal_KP-2026-0002.html"));
    EXPECT_TRUE(QFile::exists(m_opened[0].toLocalFile()));
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0].name, "blank_opened");
    // The payload is a sequence of name and value pairs; here it holds just the document kind.
    ASSERT_EQ(m_events[0].payload.size(), 1u);
    EXPECT_EQ(m_events[0].payload[0].first, "document_kind");
    EXPECT_EQ(m_events[0].payload[0].second.toString(), "proposal");

    // Replaces the recording opener with one that refuses. m_opened therefore keeps its single
    // entry from the first click, and the message below can be compared with that path, since the
    // same proposal gives the same file name.
    order_form::set_browser_opener([](const QUrl&) { return false; });
    click("open_blank_button");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].title, "Бланк");
    EXPECT_EQ(m_messages[0].text, "Бланк сохранён: " + QDir::toNativeSeparators(m_opened[0].toLocalFile()) +
                                      ". Открыть его в браузере не удалось.");
    // Still the one event from the first click: a form that was written but could not be opened is
    // not counted as opened.
    EXPECT_EQ(m_events.size(), 1u);
}

TEST_F(ProposalsTest, SavePdfPrintsTheProposalIntoTheExportsFolder)
{
    // Printing needs a real browser, so the test is skipped on a machine without one and does not
    // fail there.
    if (order_form::find_pdf_browser().isEmpty()) {
        GTEST_SKIP() << "no Chromium-family browser installed";
    }
    insert_three(*this);
    make_frame();
    ASSERT_TRUE(select_number("KP-2026-0002"));
    click("save_pdf_button");
    const QString pdf = QDir(app_paths::EXPORTS_DIR()).filePath("proposal_KP-2026-0002.pdf");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].kind, app::MessageKind::Information);
    EXPECT_EQ(m_messages[0].text, "PDF сохранён:\n" + QDir::toNativeSeparators(pdf));
    // PDF files begin with this signature, so the check shows that a document was written and not
    // just an empty file.
    EXPECT_TRUE(test_support::read_file(pdf).startsWith("%PDF-"));
    // Saving a PDF neither opens it nor records the event that opening the form does.
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ProposalsTest, TheListTakesAQuarterOfTheWidthOnceShown)
{
    make_frame();
    // Wide enough for the quarter to hold the list's columns (narrower, the list takes what they need).
    m_frame->resize(1900, 900);
    m_frame->show();
    auto* pane = find<QSplitter>("pane");
    ASSERT_EQ(pane->sizes().size(), 2);
    // Placed at idle and again after 300 ms; a loaded machine may take longer to get there.
    QTest::qWait(400);
    // Polls for up to five seconds until the list is within 2 pixels of a quarter: for a splitter
    // 1900 wide the target is 475, and 473 to 477 pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(pane->sizes()[0] - pane->width() / 4) <= 2; }, 5000));
    // Repeats the condition so that a failure prints the actual widths.
    EXPECT_NEAR(pane->sizes()[0], pane->width() / 4, 2);
    EXPECT_EQ(pane->widget(1), m_frame->editor);
}

} // namespace
} // namespace proposals_gui

namespace proposals_gui {
namespace {

// Return must act on the filter alone. It could also reach a default button or the selected row,
// so the checks at the end rule out a dialog, a message and an opened proposal.
TEST_F(ProposalsTest, ReturnInTheSearchAppliesItAndNothingElse)
{
    insert_three(*this);
    make_frame();
    auto* search = find<QLineEdit>("search_entry");
    search->setFocus();
    test_support::type_text(search, "петрова");
    // All three rows are still listed, so the narrowing below can only come from Return.
    EXPECT_EQ(shown_numbers().size(), 3) << "typing alone does not filter";
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(shown_numbers(), QStringList{"KP-2026-0002"});
    EXPECT_EQ(search->text(), "петрова");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(m_frame->editor->editing_proposal_id().has_value());
}

} // namespace
} // namespace proposals_gui
