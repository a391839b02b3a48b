/*
 * Checks how order and proposal forms are written to disk and passed to a browser. The build
 * functions write HTML to a given path, or to a default name in the exports folder when the path
 * is empty; the open functions also read the stored settings and hand a file URL to the opener.
 * The fixture swaps in an opener that records URLs, so no browser starts.
 */
#include "base/app_paths.h"
#include "documents/order_form.h"
#include "store/database.h"
#include "store/settings_store.h"
#include "tests/documents/form_fixtures.h"
#include "tests/test_support/data_root.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace order_form;
using namespace form_fixtures;

class FormFilesTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, before this one adds its own opener on top.
        DataRootTest::SetUp();
        // The lambda holds this and reads m_browser_takes_it at call time, so a test can change
        // the answer between two opens.
        set_browser_opener([this](const QUrl& url) {
            m_opened << url;
            return m_browser_takes_it;
        });
    }
    void TearDown() override
    {
        // The opener outlives the fixture object, so it is reset here; otherwise a later open
        // would call a lambda whose this is gone.
        set_browser_opener({});
        DataRootTest::TearDown();
    }

    // URLs in the order the opener received them, including those it refused.
    QList<QUrl> m_opened;
    bool m_browser_takes_it = true;
};

TEST_F(FormFilesTest, SafeDefaultFileNames)
{
    struct Case
    {
        const char* number;
        const char* order_file;
        const char* proposal_file;
    };
    // Letters, Cyrillic ones too, digits and hyphens stay, while dots, slashes and spaces each
    // become one underscore. "../../" thus gives six underscores after the one in "blank_", and
    // the number cannot lead out of the exports folder.
    const Case cases[] = {
        {"UV-2025-0007", "blank_UV-2025-0007.html", "proposal_UV-2025-0007.html"},
        {"KP 12/3", "blank_KP_12_3.html", "proposal_KP_12_3.html"},
        {"../../Заказ 5", "blank_______Заказ_5.html", "proposal_______Заказ_5.html"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.number);
        Record order = sample_order();
        order["order_number"] = QString::fromUtf8(row.number);
        Record proposal = sample_proposal();
        proposal["proposal_number"] = QString::fromUtf8(row.number);
        const QString order_path =
            build_order_html(order, sample_customer(), "", {sample_item()}, {}, Settings());
        const QString proposal_path = build_proposal_html(proposal, {}, "", {}, {}, Settings());
        EXPECT_EQ(order_path, QDir(app_paths::EXPORTS_DIR()).filePath(QString::fromUtf8(row.order_file)));
        EXPECT_EQ(proposal_path,
                  QDir(app_paths::EXPORTS_DIR()).filePath(QString::fromUtf8(row.proposal_file)));
        // The file must hold exactly what the renderer returns for the same input and empty
        // settings.
        EXPECT_EQ(QString::fromUtf8(test_support::read_file(order_path)),
                  render_order_html(order, sample_customer(), "", {sample_item()}, {}));
        EXPECT_TRUE(QFileInfo::exists(proposal_path));
    }
}

TEST_F(FormFilesTest, GivenPathCreatedAndOverwritten)
{
    const QString target = QDir(m_root->base()).filePath("deep/er/form.html");
    // Filler much longer than a short form: if the file were overwritten without being truncated,
    // a run of x would remain after the HTML.
    test_support::write_file(target, QByteArray(100000, 'x'));
    EXPECT_EQ(build_order_html(sample_order(), {}, "", {}, target, Settings()), target);
    const QByteArray written = test_support::read_file(target);
    EXPECT_TRUE(written.startsWith("<!doctype html>"));
    EXPECT_FALSE(written.contains("xxxx"));
}

TEST_F(FormFilesTest, OpenWritesWithStoredSettingsAndHandsUrlToOpener)
{
    // The tables must exist before settings can be stored.
    database::init_db();
    database::update_settings(
        {{"company_name", "Студия Печати"}, {"blank_show_order_terms", "0"}, {"order_terms", "Условия"}});
    const OpenedForm order = open_order_html(sample_order(), sample_customer(), "Анна", {sample_item()});
    // From here the opener reports failure, which must show in the result's opened flag but must
    // not prevent the file from being written.
    m_browser_takes_it = false;
    const OpenedForm proposal = open_proposal_html(sample_proposal(), sample_customer(), "Анна", {});
    EXPECT_TRUE(order.opened);
    EXPECT_FALSE(proposal.opened);
    const QString& order_path = order.path;
    const QString& proposal_path = proposal.path;
    EXPECT_TRUE(QFileInfo::exists(proposal_path)) << "a form the browser refused is still written";
    // Fatal on a mismatch, because the lines below index both entries.
    ASSERT_EQ(m_opened.size(), 2);
    EXPECT_EQ(m_opened.at(0), QUrl::fromLocalFile(QFileInfo(order_path).absoluteFilePath()));
    EXPECT_EQ(m_opened.at(1), QUrl::fromLocalFile(QFileInfo(proposal_path).absoluteFilePath()));
    EXPECT_TRUE(m_opened.at(0).toString().startsWith("file:///"));
    const QString html = QString::fromUtf8(test_support::read_file(order_path));
    EXPECT_TRUE(html.contains("<div class=\"company-name\">Студия Печати</div>"));
    // The terms text is stored, but its switch is "0", so it must not reach the page.
    EXPECT_FALSE(html.contains("Условия"));
}

TEST_F(FormFilesTest, UnwritableTargetRaises)
{
    // A plain file stands where the target needs a folder, so the folder can't be created.
    const QString blocker = QDir(m_root->base()).filePath("file");
    test_support::write_file(blocker, "x");
    EXPECT_THROW(build_order_html(sample_order(), {}, "", {}, blocker + "/form.html", Settings()),
                 std::runtime_error);
    EXPECT_TRUE(m_opened.isEmpty());
}

} // namespace
