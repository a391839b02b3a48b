/*
 * Drives the feedback dialog with mouse and keyboard against a local HTTP server, or with an empty
 * address for the offline case. The fixture builds the telemetry and sender objects that the
 * dialog works with, and MessageBoxCatcher closes the modal boxes that would otherwise hold up a
 * click. Results are read from four places: the dialog's widgets, the caught boxes, the requests
 * the server received and the outbox file on disk.
 */
#include "app/settings/beta_feedback_dialog.h"
#include "base/log.h"
#include "support/feedback_sender.h"
#include "support/usage_telemetry.h"
#include "tests/support/local_http_server.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/gui_input.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Answers every message box that opens and remembers what it said.
class MessageBoxCatcher
{
public:
    // A modal box runs its own event loop inside the click that opened it, so the test cannot go
    // on to close it. The timer keeps firing in that loop and closes the box from within, which is
    // why the catcher must exist before the click.
    MessageBoxCatcher()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The feedback dialog is modal too, so the active modal widget may be the dialog
            // itself. The cast gives null for it and the tick does nothing.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            texts << box->windowTitle() + ": " + box->text();
            icons << box->icon();
            // Comes after the text and icon are read, because the box may be gone once it is
            // closed. A closed box is no longer the active one, so it is recorded once.
            box->done(QMessageBox::Ok);
        });
        m_timer.start();
    }

    QStringList texts;
    QList<QMessageBox::Icon> icons;

private:
    QTimer m_timer;
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing widget
// is reported by name, yet null still goes back to the caller.
template <typename T> T* child(QWidget& parent, const char* name)
{
    T* widget = parent.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QStringList items_of(QComboBox* combo)
{
    QStringList items;
    for (int index = 0; index < combo->count(); ++index) {
        items << combo->itemText(index);
    }
    return items;
}

const QString OFFLINE_LINE =
    "Сейчас нет связи с сервером. Отзыв сохранён локально и будет отправлен автоматически "
    "при следующем запуске с интернетом.";

} // namespace

class BetaFeedbackDialogTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        app_logging::setup_logging();
        // A fixed position and size, from which the centring test works out where the dialog must
        // appear.
        m_window.setGeometry(100, 40, 1180, 760);
        m_window.show();
    }

    // Each call replaces the objects of the call before, so the returned reference is good until
    // the next call. A dialog built on it has to be gone by then, as in the loop where each round
    // has its own dialog.
    usage_telemetry::FeedbackSender& sender(const QString& url)
    {
        const auto token = [] { return QString("tok-1"); };
        const auto device = [] { return usage_telemetry::DeviceDescription{{"os_name", "TestOS"}}; };
        m_telemetry = std::make_unique<usage_telemetry::UsageTelemetry>(url, token, device);
        m_sender = std::make_unique<usage_telemetry::FeedbackSender>(url, token, device, *m_telemetry);
        return *m_sender;
    }

    void fill(QWidget& dialog, const QString& subject, const QString& details)
    {
        test_support::type_text(child<QLineEdit>(dialog, "subject"), subject);
        test_support::type_text(child<QPlainTextEdit>(dialog, "details"), details);
    }

    QWidget m_window;
    // Declared before the sender, which is built on it; members are destroyed in reverse order, so
    // the sender goes first.
    std::unique_ptr<usage_telemetry::UsageTelemetry> m_telemetry;
    std::unique_ptr<usage_telemetry::FeedbackSender> m_sender;
};

TEST_F(BetaFeedbackDialogTest, OpensCentredWithItsChoicesAndDefaults)
{
    BetaFeedbackDialog dialog(&m_window, sender(""));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    EXPECT_EQ(dialog.windowTitle(), "Отправить отзыв beta");
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.size(), QSize(660, 560));
    EXPECT_EQ(dialog.minimumSize(), QSize(560, 460));
    // Centred over the parent window: 100 + (1180 - 660) / 2 = 360 across and 40 + (760 - 560) / 2
    // = 140 down.
    EXPECT_EQ(dialog.pos(), QPoint(100 + (1180 - 660) / 2, 40 + (760 - 560) / 2));

    struct Combo
    {
        const char* name;
        QStringList values;
    };
    // The order matters as well as the words: the first value is the default, and the sending test
    // picks its values by index.
    const Combo combos[] = {
        {"category", {"ошибка", "неудобство", "предложение", "вопрос по расчёту", "другое"}},
        {"area", {"заказ", "КП", "прайс", "клиенты", "визуализация", "бланк", "настройки", "другое"}},
        {"severity", {"не критично", "мешает работе", "критично"}},
    };
    for (const Combo& row : combos) {
        SCOPED_TRACE(row.name);
        QComboBox* combo = child<QComboBox>(dialog, row.name);
        ASSERT_NE(combo, nullptr);
        EXPECT_FALSE(combo->isEditable());
        EXPECT_EQ(items_of(combo), row.values);
        EXPECT_EQ(combo->currentIndex(), 0);
    }
    EXPECT_TRUE(child<QCheckBox>(dialog, "contact_allowed")->isChecked());
    EXPECT_EQ(child<QCheckBox>(dialog, "contact_allowed")->text(), "Можно связаться со мной для уточнения");
    EXPECT_TRUE(child<QLabel>(dialog, "status")->text().isEmpty());
    EXPECT_EQ(child<QLabel>(dialog, "heading")->text(), "Отзыв по beta-версии");
    EXPECT_EQ(child<QPushButton>(dialog, "send_button")->text(), "Отправить");
    EXPECT_EQ(child<QPushButton>(dialog, "close_button")->text(), "Закрыть");

    QTest::mouseClick(child<QPushButton>(dialog, "close_button"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Closing without sending must leave nothing queued on disk.
    EXPECT_FALSE(QFileInfo::exists(usage_telemetry::FEEDBACK_OUTBOX_PATH()));
}

TEST_F(BetaFeedbackDialogTest, ChecksKeepTheDialogOpenAndSendNothing)
{
    // A reachable server, so an empty request list shows that the checks stopped the sending and
    // not a lost connection.
    test_http::LocalServer server;
    struct Case
    {
        const char* name;
        QString subject;
        QString details;
        QString warning;
    };
    // Each case breaks one field and fills the other properly, so the warning can be matched to
    // its check. The subject is blanks only; the details are six characters long with their spaces
    // and two without.
    const Case cases[] = {
        {"no subject", "   ", "Не сохраняется заказ", "Отзыв: Укажите короткую тему отзыва."},
        {"details too short", "Тема", "  ок  ",
         "Отзыв: Напишите, пожалуйста, что именно нужно проверить или исправить."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        BetaFeedbackDialog dialog(&m_window, sender(server.base_url()));
        dialog.show();
        fill(dialog, row.subject, row.details);
        // Created after the typing and just before the click, so it catches what the button brings
        // up.
        MessageBoxCatcher catcher;
        QTest::mouseClick(child<QPushButton>(dialog, "send_button"), Qt::LeftButton);
        EXPECT_EQ(catcher.texts, QStringList({row.warning}));
        EXPECT_EQ(catcher.icons, QList<QMessageBox::Icon>({QMessageBox::Warning}));
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(BetaFeedbackDialogTest, CtrlEnterSendsAndClosesOnDelivery)
{
    test_http::LocalServer server;
    server.respond(200, R"({"id": "fb-7"})");
    BetaFeedbackDialog dialog(&m_window, sender(server.base_url()));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The first element spells out std::pair, which gives the list its type; the other two then
    // need only braces. The indexes stand for "предложение", "КП" and "мешает работе", as seen in
    // the body below.
    for (const auto& [name, index] : {std::pair{"category", 2}, {"area", 1}, {"severity", 1}}) {
        auto* combo = child<QComboBox>(dialog, name);
        real_input::choose_with_keys(combo, combo->itemText(index));
    }
    ASSERT_TRUE(child<QCheckBox>(dialog, "contact_allowed")->isChecked());
    // The box starts checked, so one press of the space bar clears it and the body must say false.
    QTest::keyClick(child<QCheckBox>(dialog, "contact_allowed"), Qt::Key_Space);
    ASSERT_FALSE(child<QCheckBox>(dialog, "contact_allowed")->isChecked());
    // The spaces around the subject and after the details are there to be trimmed; the body below
    // has neither.
    fill(dialog, "  Скидка  ", "Скидка клиента не применяется к КП ");

    MessageBoxCatcher catcher;
    QPlainTextEdit* details = child<QPlainTextEdit>(dialog, "details");
    // The focus is put in the multi-line field on purpose, as Return alone would start a new line
    // there and the shortcut has to win over that.
    details->setFocus();
    QTest::keyClick(details, Qt::Key_Return, Qt::ControlModifier);

    EXPECT_EQ(catcher.texts, QStringList({"Отзыв: Спасибо! Отзыв отправлен разработчику."}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(server.requests().size(), 1u);
    // Compared as exact text, so the order of the keys and the spaces between them count too.
    EXPECT_EQ(server.requests()[0].body,
              R"({"device_token": "tok-1", "device": {"os_name": "TestOS"}, "category": "предложение", )"
              R"("area": "КП", "severity": "мешает работе", "subject": "Скидка", )"
              R"("message": "Скидка клиента не применяется к КП", "contact_allowed": false})");
    EXPECT_FALSE(QFileInfo::exists(usage_telemetry::FEEDBACK_OUTBOX_PATH()));
}

TEST_F(BetaFeedbackDialogTest, OfflineKeepsTheDialogAndQueuesEachPress)
{
    BetaFeedbackDialog dialog(&m_window, sender(""));
    dialog.show();
    fill(dialog, "Тема", "Подробное описание");
    MessageBoxCatcher catcher;
    QPushButton* send = child<QPushButton>(dialog, "send_button");

    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(dialog, "status")->text(), OFFLINE_LINE);
    EXPECT_TRUE(dialog.isVisible());
    // The second press sends the same fields again, and the file check below expects a record for
    // each press.
    QTest::mouseClick(send, Qt::LeftButton);

    // Being offline is told in the status line alone, without a box.
    EXPECT_TRUE(catcher.texts.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(child<QLineEdit>(dialog, "subject")->text(), "Тема");
    EXPECT_EQ(child<QPlainTextEdit>(dialog, "details")->toPlainText(), "Подробное описание");
    const QList<QByteArray> lines =
        test_support::read_file(usage_telemetry::FEEDBACK_OUTBOX_PATH()).split('\n');
    ASSERT_EQ(lines.size(), 3); // two records and the end after the last line feed
    // The queued record holds an empty token, although the sender was given one that returns
    // "tok-1".
    EXPECT_TRUE(lines[0].startsWith(R"({"device_token": "", )"));
    // Equal lines mean that a record carries nothing that differs between two presses, such as a
    // time or a number of its own.
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_TRUE(lines[2].isEmpty());
}
