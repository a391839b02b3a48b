/*
 * Guards how the Return key behaves in the application's dialogs. A table of cases says how to
 * open each dialog and in which entries Return is meant to save and close it. One test looks for
 * buttons that became the default unintentionally, the other presses Return in each line edit of
 * each dialog and checks whether it closed. The fixture provides what the dialogs need: a database
 * with one customer, a parent window, and a hook that records message boxes.
 */
#include "app/customers/customer_edit_dialog.h"
#include "app/editor/catalog_picker.h"
#include "app/editor/customer_picker.h"
#include "app/editor/zone_edit_dialog.h"
#include "app/export/price_import_preview.h"
#include "app/settings/beta_feedback_dialog.h"
#include "app/widgets/calendar_popup.h"
#include "app/widgets/message_boxes.h"
#include "store/database.h"
#include "support/feedback_sender.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/default_buttons.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class DialogKeysTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, so that the database is created in the test's own data
        // root.
        DataRootTest::SetUp();
        database::init_db();
        {
            database::sql::Connection db = database::connect();
            // Return in the customer card really saves, and that only succeeds for a customer that
            // exists in the table.
            database::execute(db, "INSERT INTO customers (name, phone) VALUES ('Анна', '1')");
            m_customer_id = db.last_insert_id();
        }
        // Answering at once keeps a message box from waiting for a user and stopping the run. The
        // text is kept so that an unexpected box can be reported.
        app::set_message_box_hook([this](const app::MessageRequest& request) {
            m_messages.push_back(request.title + ": " + request.text);
            return app::Answer::Ok;
        });
        const auto token = [] { return QString("tok-1"); };
        const auto device = [] { return usage_telemetry::DeviceDescription{{"os_name", "TestOS"}}; };
        m_telemetry = std::make_unique<usage_telemetry::UsageTelemetry>("", token, device);
        // The sender is given a reference to the telemetry object, so it is created after it and
        // reset before it in TearDown.
        m_sender = std::make_unique<usage_telemetry::FeedbackSender>("", token, device, *m_telemetry);
        m_window.setGeometry(100, 40, 1180, 760);
        m_window.show();
        m_work.addItems({"Кружка"});
    }
    void TearDown() override
    {
        // Dialogs left open by a failed test are removed first, while the sender and the widgets
        // they were given still exist.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(widget) != nullptr) {
                delete widget;
            }
        }
        // The hook captures this fixture and must not remain set once the fixture is gone.
        app::set_message_box_hook({});
        m_sender.reset();
        m_telemetry.reset();
        DataRootTest::TearDown();
    }

    struct Case
    {
        const char* name;
        // A factory and not a ready dialog, because Return may close a dialog and each entry needs
        // a fresh one.
        std::function<QDialog*()> open;
        QStringList allowed_defaults;
        // Return in the entry closes the dialog (its job is to save).
        QStringList entries_that_close;
    };

    // The lists are captured by value because the factories run after this function has returned;
    // the widgets are reached through this and live as long as the fixture.
    std::vector<Case> cases()
    {
        const QList<database::Row> customers = {{{"name", "Анна"}, {"phone", "1"}}, {{"name", "Борис"}}};
        const QList<database::Row> catalog = {
            {{"id", 1}, {"name", "Кружка"}, {"is_folder", 0}, {"print_type", "прямая УФ"}}};
        const QList<database::Row> changes = {
            {{"code", "c1"}, {"name", "Правило"}, {"old_value", 1.0}, {"new_value", 2.0}}};
        return {
            {"zone",
             [this] {
                 // Both sizes are filled in with valid numbers, so Return can save the zone
                 // without running into a message.
                 return new ZoneEditDialog(&m_window,
                                           {{"name", "Зона 1"}, {"width_mm", 10.0}, {"height_mm", 20.0}}, {});
             },
             {},
             {"name_entry", "width_entry", "height_entry"}},
            {"customer picker",
             [this, customers] { return new CustomerPicker(&m_window, customers, {}); },
             {},
             {}},
            {"catalog picker",
             [this, catalog] { return new CatalogPicker(&m_window, catalog, &m_work, {}); },
             {},
             {}},
            {"customer card",
             [this] {
                 return new CustomerEditDialog(&m_window,
                                               {{"id", m_customer_id}, {"name", "Анна"}, {"phone", "1"}}, {});
             },
             {},
             {"name_entry", "phone_entry", "messenger_entry", "organization_entry", "comment_entry",
              "discount_entry", "discount_note_entry"}},
            {"calendar", [this] { return new CalendarPopup(&m_date, &m_date); }, {}, {}},
            {"feedback", [this] { return new BetaFeedbackDialog(&m_window, *m_sender); }, {}, {}},
            {"price import",
             [this, changes] { return new PriceImportPreview(&m_window, changes, 0, &m_status); },
             {},
             {}},
        };
    }

    // The window is declared before its child widgets. Members are destroyed in reverse order, so
    // the children detach themselves first; otherwise the window would try to delete objects that
    // are not on the heap.
    QWidget m_window;
    QComboBox m_work{&m_window};
    QLineEdit m_date{&m_window};
    QLabel m_status{&m_window};
    qint64 m_customer_id = 0; // the card's customer: Enter saves it
    std::vector<QString> m_messages;
    std::unique_ptr<usage_telemetry::UsageTelemetry> m_telemetry;
    std::unique_ptr<usage_telemetry::FeedbackSender> m_sender;
};

TEST_F(DialogKeysTest, NoDialogButtonBecomesTheDefaultByAccident)
{
    for (const Case& row : cases()) {
        SCOPED_TRACE(row.name);
        QDialog* dialog = row.open();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // Comparing with an empty list makes a failure print what was found.
        EXPECT_EQ(test_support::accidental_default_buttons(dialog, row.allowed_defaults), QStringList());
        dialog->close();
    }
}

TEST_F(DialogKeysTest, ReturnInAnEntryOnlySavesWhereThatIsItsJob)
{
    for (const Case& row : cases()) {
        SCOPED_TRACE(row.name);
        // Opened only to collect the entry names, then deleted before the real passes start.
        QPointer<QDialog> probe = row.open();
        probe->show();
        QStringList names;
        for (const QLineEdit* entry : probe->findChildren<QLineEdit*>()) {
            names.append(entry->objectName());
        }
        delete probe;
        // Each pass opens a new dialog and finds its entry again by name, which cannot work for an
        // unnamed one.
        ASSERT_FALSE(names.contains(QString())) << "every entry has a name";
        for (const QString& name : std::as_const(names)) {
            SCOPED_TRACE(name.toStdString());
            m_messages.clear();
            // QPointer turns null if closing also deletes the dialog, so the check below can tell
            // without touching freed memory.
            QPointer<QDialog> dialog = row.open();
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            auto* field = dialog->findChild<QLineEdit*>(name);
            ASSERT_NE(field, nullptr);
            field->setFocus();
            const QString before = field->text();
            QTest::keyClick(field, Qt::Key_Return);
            const bool closes = row.entries_that_close.contains(name);
            // A dialog counts as closed whether it was deleted or only hidden.
            EXPECT_EQ(!dialog.isNull() && dialog->isVisible(), !closes);
            // The text after << is evaluated only when the check fails, so front() is never called
            // on an empty list.
            EXPECT_TRUE(m_messages.empty()) << m_messages.front().toStdString();
            QWidget* modal = QApplication::activeModalWidget();
            // Catches a Return that pressed some button and opened a further modal window over the
            // dialog.
            EXPECT_TRUE(modal == nullptr || modal == dialog) << "another box opened";
            if (!closes) {
                // Where Return is not meant to save, it must also leave the typed text alone.
                EXPECT_EQ(field->text(), before);
                dialog->close();
            }
        }
    }
}

} // namespace
