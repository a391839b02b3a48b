/*
 * Puts a settings tab over a fresh data root and lets tests press its buttons by object name.
 * Results are read from two sides: the settings and catalog rows come from the database, while
 * employee names come from the tree on screen. SetUp must run before the helpers, since they work
 * through m_frame and the backup list taken there.
 */
#include "tests/app/settings/settings_fixture.h"

#include "base/app_paths.h"
#include "store/catalog_store.h"
#include "store/database.h"
#include "store/settings_store.h"
#include "tests/test_support/data_root.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace settings_gui {

void SettingsGuiTest::SetUp()
{
    GuiFixture::SetUp();
    // Taken before the tab exists, so files already in the folder do not count as made by the
    // test.
    m_initial_backups = QDir(app_paths::BACKUPS_DIR()).entryList(QDir::Files, QDir::Name);
    SettingsFrame::set_open_file_function(
        [this](QWidget*, const QString& title, const QString& start_dir, const QString&) {
            m_open_titles.append(title);
            m_open_dirs.append(start_dir);
            return m_open_answer;
        });
    m_frame = std::make_unique<SettingsFrame>(nullptr, nullptr);
    m_frame->resize(1400, 900);
    m_frame->show();
}

void SettingsGuiTest::TearDown()
{
    // The tab goes first, then the deletions it left pending are delivered, since no event loop
    // runs here to do it. The dialog function is cleared because its lambda holds this fixture.
    m_frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SettingsFrame::set_open_file_function({});
    GuiFixture::TearDown();
}

void SettingsGuiTest::click(const char* button_name)
{
    auto* button = m_frame->findChild<QPushButton*>(button_name);
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_NE(button, nullptr) << button_name;
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList SettingsGuiTest::new_backup_files() const
{
    QStringList files = QDir(app_paths::BACKUPS_DIR()).entryList(QDir::Files, QDir::Name);
    for (const QString& file : m_initial_backups) {
        files.removeAll(file);
    }
    return files;
}

QString SettingsGuiTest::setting(const QString& key) const
{
    // A missing key reads as an empty string, the same as a stored empty value.
    return database::get_settings().value(key);
}

QString SettingsGuiTest::log_text() const
{
    return QString::fromUtf8(test_support::read_file(app_paths::LOG_PATH()));
}

QStringList SettingsGuiTest::employee_names() const
{
    auto* tree = m_frame->findChild<QTreeWidget*>("employees_tree");
    QStringList names;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        names.append(tree->topLevelItem(row)->text(0));
    }
    return names;
}

bool SettingsGuiTest::select_catalog(const QString& name)
{
    auto* tree = m_frame->findChild<QTreeWidget*>("catalog_tree");
    // Searches column 0 at every depth; of several equal names the first is taken.
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    if (found.isEmpty()) {
        return false;
    }
    tree->setCurrentItem(found.first());
    return true;
}

std::vector<database::Row> SettingsGuiTest::catalog_rows(const QString& where,
                                                         const QVariantList& values) const
{
    database::sql::Connection connection = database::connect();
    // The condition is joined in as text, so it must not be empty; the values are passed
    // separately for its placeholders.
    const QList<database::Row> rows =
        database::query_rows(connection, "SELECT * FROM catalog_items WHERE " + where, values);
    return {rows.begin(), rows.end()};
}

qint64 SettingsGuiTest::add_catalog_entry(const database::Row& record) const
{
    return database::save_catalog_item(record);
}

} // namespace settings_gui
