// After a PDF or a workbook is written, the message offers to open the file or its folder; both go
// through the opener the forms use, which the fixture records.
#include "app/app.h"
#include "app/export/export_frame.h"
#include "app/orders/orders_frame.h"
#include "app/proposals/proposals_frame.h"
#include "base/app_paths.h"
#include "base/clock.h"
#include "documents/excel_export.h"
#include "documents/pdf_export.h"
#include "store/database.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/gui_fixture.h"
#include "tests/test_support/real_input.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <gtest/gtest.h>

#ifndef _WIN32
namespace {

using namespace real_input;

// Prints a page as the browser would: a small PDF where it is told to.
const char* const FAKE_BROWSER = "#!/bin/sh\n"
                                 "for a; do case \"$a\" in --print-to-pdf=*) printf '%%PDF-1.4 test' > "
                                 "\"${a#--print-to-pdf=}\";; esac; done\n";

// Runs the real save paths without a browser or a file dialog: a shell script writes the PDF, and
// the save function returns a fixed path. One order and one proposal exist, so the first row of
// each list is known.
class SavedFileButtonsTest : public test_support::GuiFixture
{
protected:
    SavedFileButtonsTest() : GuiFixture({}) {}
    void SetUp() override
    {
        GuiFixture::SetUp();
        ASSERT_TRUE(m_tools.isValid());
        const QString browser = m_tools.filePath("browser.sh");
        test_support::write_file(browser, FAKE_BROWSER);
        // The script is started as a program, so its owner needs the execute bit besides read and
        // write.
        QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The path is captured by value because the lambda is called long after SetUp has
        // returned.
        order_form::set_pdf_browser_finder([browser] { return browser; });
        m_price_list = m_tools.filePath("prices.xlsx");
        // Captures the fixture itself and reads m_price_list when called, so TearDown has to
        // replace this function before the fixture is gone.
        ExportFrame::set_save_file_function(
            [this](QWidget*, const QString&, const QString&, const QString&) { return m_price_list; });
        database::sql::Connection db = database::connect();
        database::execute(db, "INSERT INTO customers (name, phone) VALUES ('Анна', '1')");
        // Taken right after the customer's insert, since the next insert would change the last id.
        const qint64 customer = db.last_insert_id();
        database::execute(db,
                          "INSERT INTO orders (order_number, order_date, status, customer_id, total) VALUES "
                          "('UV-2026-0005', '18-12-2026', 'новый', ?, 100)",
                          {customer});
        database::execute(
            db,
            "INSERT INTO proposals (proposal_number, proposal_date, status, customer_id, total) "
            "VALUES ('KP-2026-0003', '18-12-2026', 'черновик', ?, 100)",
            {customer});
        // Shown last, so the functions and the rows are in place before a screen can ask for them.
        show_main_window({1366, 768});
    }
    void TearDown() override
    {
        // Empty functions replace both lambdas, so that neither outlives this test and reaches
        // into a destroyed fixture or a removed directory. The window is destroyed before the base
        // class tears down what it set up.
        order_form::set_pdf_browser_finder({});
        ExportFrame::set_save_file_function({});
        m_window.reset();
        GuiFixture::TearDown();
    }

public:
    // Public because the lambdas in the test's table call it through a SavedFileButtonsTest
    // reference, and protected access from the class that TEST_F derives does not cover that type.
    void click_first_row(QWidget* screen, const char* view_name)
    {
        auto* view = screen->findChild<QTreeView*>(view_name);
        ASSERT_NE(view, nullptr);
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // view around it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, 0)).center());
    }
    void press(QWidget* screen, const char* button)
    {
        auto* found = screen->findChild<QPushButton*>(button);
        ASSERT_NE(found, nullptr) << button;
        click(found);
    }

    // Holds the script and the price list; QTemporaryDir deletes both when the fixture is
    // destroyed.
    QTemporaryDir m_tools;
    QString m_price_list;
};

struct Offer
{
    const char* name;
    // The tab's position in the notebook, so reordering the tabs means changing these numbers.
    int tab;
    std::function<void(SavedFileButtonsTest&)> act;
    // A function and not a plain path, because it is asked after act has run, when the fixture's
    // own path and the current day can be read.
    std::function<QString(SavedFileButtonsTest&)> file;
    QString title;
    // Just the start is compared; what follows the line break is left out of the check.
    QString text_start;
};

TEST_F(SavedFileButtonsTest, TheMessageOffersTheFileAndItsFolder)
{
    using T = SavedFileButtonsTest;
    const QString exports = app_paths::EXPORTS_DIR();
    const Offer offers[] = {
        {"Список заказов: Сохранить PDF", 1,
         [](T& t) {
             t.click_first_row(t.m_app->orders, "orders_view");
             t.press(t.m_app->orders, "save_pdf_button");
         },
         [exports](T&) { return QDir(exports).filePath("blank_UV-2026-0005.pdf"); }, "Бланк",
         "PDF сохранён:\n"},
        {"КП: Сохранить PDF", 2,
         [](T& t) {
             t.click_first_row(t.m_app->proposals, "proposals_view");
             t.press(t.m_app->proposals, "save_pdf_button");
         },
         [exports](T&) { return QDir(exports).filePath("proposal_KP-2026-0003.pdf"); }, "Бланк",
         "PDF сохранён:\n"},
        {"Экспорт списка заказов", 6, [](T& t) { t.press(t.m_app->export_, "export_orders_button"); },
         [](T&) { return excel_export::orders_export_path(app_clock::today()); }, "Экспорт",
         "Файл сохранён:\n"},
        {"Экспорт прайс-листа", 6, [](T& t) { t.press(t.m_app->export_, "export_prices_button"); },
         [](T& t) { return t.m_price_list; }, "Экспорт", "Файл сохранён:\n"},
    };
    for (const Offer& offer : offers) {
        // Four offers with three answers each make twelve runs. The empty choice means closing the
        // message with OK, without either extra button.
        for (const QString& choice : {QString(), QString("Открыть"), QString("Открыть папку")}) {
            SCOPED_TRACE(offer.name);
            SCOPED_TRACE(choice.isEmpty() ? "OK" : choice.toStdString());
            click_tab(m_app->notebook(), offer.tab);
            // Cleared before each run, since the checks below count exactly one message and at
            // most one opened address. The answer is set before act, because the message comes up
            // while act runs.
            m_messages.clear();
            m_opened.clear();
            m_button_choice = choice;

            offer.act(*this);

            const QString file = offer.file(*this);
            ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages[0].kind, app::MessageKind::Information);
            EXPECT_EQ(m_messages[0].title, offer.title);
            EXPECT_TRUE(m_messages[0].text.startsWith(offer.text_start)) << m_messages[0].text.toStdString();
            EXPECT_EQ(m_messages[0].extra_buttons, (QStringList{"Открыть", "Открыть папку"}));
            if (choice.isEmpty()) {
                EXPECT_TRUE(m_opened.empty());
                continue;
            }
            ASSERT_EQ(m_opened.size(), 1u);
            // Both sides go through QFileInfo, so that two spellings of the same path compare
            // equal. For the order's PDF, "Открыть" expects blank_UV-2026-0005.pdf and "Открыть
            // папку" the directory that holds it.
            const QString opened = QFileInfo(m_opened[0].toLocalFile()).absoluteFilePath();
            EXPECT_EQ(
                opened,
                QFileInfo(choice == "Открыть" ? file : QFileInfo(file).absolutePath()).absoluteFilePath());
        }
    }
}

} // namespace
#endif
