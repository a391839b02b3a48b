#pragma once

#include "app/settings/settings_frame.h"
#include "app/widgets/message_boxes.h"
#include "store/sql_values.h"
#include "tests/test_support/data_root.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTreeWidgetItem;

namespace settings_gui {

struct Message
{
    app::MessageKind kind;
    QString title;
    QString text;
};

struct Question
{
    QString title;
    QString text;
};

// A fresh data root with the default database, a fixed "now" (20-12-2026 10:15:00), message boxes,
// questions and file dialogs answered by the fixture, and a settings tab without a main window.
class SettingsGuiTest : public test_support::DataRootTest
{
protected:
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
    std::vector<Message> m_messages;
    std::vector<Question> m_questions;
    bool m_answer = true;
    QString m_open_answer;
    QStringList m_open_titles;
    QStringList m_open_dirs;
    QStringList m_initial_backups;
};

} // namespace settings_gui
