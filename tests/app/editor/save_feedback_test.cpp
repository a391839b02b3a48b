/*
 * Checks what is said after a document is saved: the message, the tracked event, the log line and
 * the note beside the form. fill_and_save takes a new editor from empty to saved with simulated
 * keys and clicks, and KINDS holds what an order and a proposal should each produce. Tests that
 * loop over both kinds release the frame at the end of a round, so the next kind starts with its
 * own editor.
 */
#include "base/app_paths.h"
#include "base/log.h"
#include "documents/order_form.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/gui_input.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace editor_test {
namespace {

using namespace real_input;

class SaveFeedbackTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        app_logging::setup_logging();
    }
    // Enters one item and a customer name, then saves. Checking the outcome is left to the caller,
    // since a message is expected in one test and not in the others.
    void fill_and_save(const QString& kind)
    {
        make_editor(kind);
        show_active(m_editor);
        choose_with_keys(find<QComboBox>("catalog_combo"), AREA_WORK);
        real_input::click(find<QPushButton>("add_item_button"));
        retype(find<QLineEdit>("customer_name_entry"), "Иван");
        real_input::click(find<QPushButton>("save_button"));
    }
    static QString log_text()
    {
        // Returns the whole log, so the proposal's round may still see the order's lines. The
        // checks therefore search for keys that begin with the kind.
        return QString::fromUtf8(
            test_support::read_file(QDir(app_paths::LOGS_DIR()).filePath("uv_vestra.log")));
    }
    QStringList event_names() const
    {
        QStringList names;
        for (const TrackedEvent& event : m_events) {
            names.append(event.name);
        }
        return names;
    }
};

struct KindCase
{
    const char* kind;
    QString form;
    QString saved_event;
    QString note;
};

// Both kinds expect 0001 although they are saved one after the other in the same test, because
// orders and proposals are numbered separately.
const KindCase KINDS[] = {
    {"order", "blank_UV-2026-0001.html", "order_saved", "Заказ UV-2026-0001 сохранён."},
    {"proposal", "proposal_KP-2026-0001.html", "proposal_saved", "КП KP-2026-0001 сохранено."},
};

TEST_F(SaveFeedbackTest, AFormNoBrowserTookIsReportedWithItsPathAndNotLoggedAsOpened)
{
    for (const KindCase& row : KINDS) {
        SCOPED_TRACE(row.kind);
        // Returning false plays a system where no browser takes the form. It must be set before
        // the save, which is when the form is opened.
        order_form::set_browser_opener([](const QUrl&) { return false; });
        m_messages.clear();
        m_events.clear();
        fill_and_save(row.kind);

        // The message shows the path with the platform's separators, so the expected one is
        // converted in the same way.
        const QString path = QDir::toNativeSeparators(QDir(app_paths::EXPORTS_DIR()).filePath(row.form));
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages.front().kind, app::MessageKind::Warning);
        EXPECT_EQ(m_messages.front().title, "Бланк");
        EXPECT_EQ(m_messages.front().text,
                  "Бланк сохранён: " + path + ". Открыть его в браузере не удалось.");
        EXPECT_TRUE(QFile::exists(path));
        // Compares the full list, so an extra event fails the test as surely as a missing one.
        EXPECT_EQ(event_names(), QStringList{row.saved_event})
            << "no blank_opened for a form that did not open";
        const QString log = log_text();
        EXPECT_TRUE(log.contains(QString(row.kind) + ".blank.open_failed"));
        EXPECT_FALSE(log.contains(QString(row.kind) + ".blank.opened_after_save"));
        EXPECT_EQ(text_of("saved_label"), row.note) << "the document is saved all the same";
        m_frame.reset();
    }
}

TEST_F(SaveFeedbackTest, TheSavedNoteStaysUntilTheNextEdit)
{
    for (const KindCase& row : KINDS) {
        SCOPED_TRACE(row.kind);
        fill_and_save(row.kind);
        ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
        EXPECT_EQ(text_of("saved_label"), row.note);
        m_editor->refresh(); // what selecting the tab again does
        EXPECT_EQ(text_of("saved_label"), row.note);
        EXPECT_FALSE(m_editor->has_unsaved_changes());

        auto* comment = find<QLineEdit>("comment_entry");
        comment->setFocus(Qt::MouseFocusReason);
        test_support::type_text(comment, "x");
        // A single typed character is enough to drop the note and mark the document as changed.
        EXPECT_EQ(text_of("saved_label"), "");
        EXPECT_TRUE(m_editor->has_unsaved_changes());
        m_frame.reset();
    }
}

TEST_F(SaveFeedbackTest, ASavedProposalLosesItsNoteWhenAnItemIsAdded)
{
    fill_and_save("proposal");
    EXPECT_EQ(text_of("saved_label"), "КП KP-2026-0001 сохранено.");
    // Covers an edit made without typing in a field: a change to the items must clear the note as
    // well.
    real_input::click(find<QPushButton>("add_item_button"));
    EXPECT_EQ(text_of("saved_label"), "");
}

} // namespace
} // namespace editor_test
