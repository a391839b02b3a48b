#pragma once

#include "app/settings/settings_frame.h"
#include "store/sql_values.h"
#include "tests/test_support/gui_fixture.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTreeWidgetItem;

namespace settings_gui {

// A fresh data root with the default database, a fixed "now" (20-12-2026 10:15:00), message boxes,
// questions and file dialogs answered by the fixture, and a settings tab without a main window.
class SettingsGuiTest : public test_support::GuiFixture
{
protected:
    SettingsGuiTest() : GuiFixture({.now = QTime(10, 15, 0), .logging = true}) {}
    void SetUp() override;
    void TearDown() override;

    void click(const char* button_name);
    template <class T> T* child(const char* name) const
    {
        T* widget = m_frame->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The backup files made since the set-up.
    QStringList new_backup_files() const;
    QString setting(const QString& key) const;
    QString log_text() const;
    QStringList employee_names() const;
    // Selects the row of the named entry in the catalog tree; false when it is not shown.
    bool select_catalog(const QString& name);
    std::vector<database::Row> catalog_rows(const QString& where, const QVariantList& values = {}) const;
    qint64 add_catalog_entry(const database::Row& record) const;

    std::unique_ptr<SettingsFrame> m_frame;
    QString m_open_answer;
    QStringList m_open_titles;
    QStringList m_open_dirs;
    QStringList m_initial_backups;
};

} // namespace settings_gui
