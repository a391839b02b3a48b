/*
 * Runs a price sheet import through the export window and checks the preview dialog and what its
 * buttons do. Before each test the fixture copies the stored rules, writes a workbook built from
 * them, starts the import and keeps the dialog that opens. The tests then compare the database
 * with that copy plus the expected changes, and look at the status line, messages, telemetry
 * events and log.
 */
#include "app/export/price_import_preview.h"
#include "base/app_paths.h"
#include "store/database.h"
#include "store/price_rules_store.h"
#include "store/sql_values.h"
#include "tests/app/export/export_fixture.h"
#include "tests/test_support/data_root.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace export_gui {
namespace {

// Imports a sheet that changes the first rule's value and the second rule's note, keeps the third
// as it is and has two rows that are skipped; opens the preview.
class PreviewTest : public ExportGuiTest
{
protected:
    void SetUp() override
    {
        ExportGuiTest::SetUp();
        const QList<database::Row> rules = database::list_price_rules();
        // The sheet needs three rules: a new value, a new note and one left alone. A fatal failure
        // in SetUp makes gtest skip the test body.
        ASSERT_GE(rules.size(), 3);
        for (int index = 0; index < 3; ++index) {
            m_codes << rules[index].value("code").toString();
            m_names << rules[index].value("name").toString();
        }
        m_values = stored_values();
        m_notes = stored_notes();
        // The sum always differs from the stored value, so the row counts as a change.
        // QString::number keeps six significant digits, so the sum has to fit in six to come back
        // equal: 1512.5 does, 123456.5 would not.
        m_new_value = m_values.value(m_codes[0]).toDouble() + 12.5;
        // The first value is text with a decimal comma, so 1512,5 must be read as 1512.5. The
        // third row equals the stored rule and is neither a change nor a skip. The last row reuses
        // a valid code, so only its value can be the reason for skipping it.
        m_open_answer = write_price_workbook(
            {"Код", "Значение", "Примечание"},
            {
                {m_codes[0], QString::number(m_new_value).replace('.', ','), m_notes.value(m_codes[0])},
                {m_codes[1], m_values.value(m_codes[1]), "новое примечание"},
                {m_codes[2], m_values.value(m_codes[2]), m_notes.value(m_codes[2])},
                {"no_such_rule", 10, ""},
                {m_codes[2], "много", ""},
            });
        click("import_prices_button");
        m_dialog = open_preview();
        ASSERT_NE(m_dialog, nullptr);
    }

    // The ASSERT leaves only this helper, so after a missing button the calling test still runs
    // on.
    void press(const char* name)
    {
        auto* button = m_dialog->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QString status() const { return m_frame->findChild<QLabel*>("status_label")->text(); }
    // The outcome, in the status line and in one information box.
    void expect_told(const QString& text) const
    {
        EXPECT_EQ(status(), text);
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].kind, app::MessageKind::Information);
        EXPECT_EQ(m_messages[0].title, "Импорт прайса");
        EXPECT_EQ(m_messages[0].text, text);
    }

    QStringList m_codes;
    QStringList m_names;
    // Maps rule code to stored value, as m_notes does for notes. Comparing whole maps also reveals
    // a write to a rule that should have stayed as it was.
    QVariantMap m_values;
    QVariantMap m_notes;
    double m_new_value = 0.0;
    QPointer<PriceImportPreview> m_dialog;
};

TEST_F(PreviewTest, ListsEveryChangeWithTheSkippedCount)
{
    EXPECT_EQ(m_dialog->windowTitle(), "Предпросмотр импорта прайса");
    EXPECT_TRUE(m_dialog->isModal());
    EXPECT_EQ(m_dialog->size(), QSize(900, 460));
    auto* table = m_dialog->findChild<QTreeWidget*>("table");
    ASSERT_NE(table, nullptr);
    const QStringList headers = {"Код", "Правило", "Было", "Стало", "Примечание было", "Примечание стало"};
    ASSERT_EQ(table->columnCount(), headers.size());
    for (int column = 0; column < headers.size(); ++column) {
        EXPECT_EQ(table->headerItem()->text(column), headers[column]);
    }
    // Both the old and the new side are filled even where they agree: the first rule repeats its
    // note, the second its value.
    const QList<QStringList> rows = {
        {m_codes[0], m_names[0], PriceImportPreview::_value_text(m_values.value(m_codes[0])),
         PriceImportPreview::_value_text(m_new_value), m_notes.value(m_codes[0]).toString(),
         m_notes.value(m_codes[0]).toString()},
        {m_codes[1], m_names[1], PriceImportPreview::_value_text(m_values.value(m_codes[1])),
         PriceImportPreview::_value_text(m_values.value(m_codes[1])), m_notes.value(m_codes[1]).toString(),
         "новое примечание"},
    };
    ASSERT_EQ(table->topLevelItemCount(), rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < headers.size(); ++column) {
            EXPECT_EQ(table->topLevelItem(row)->text(column), rows[row][column]) << row << ", " << column;
        }
    }
    EXPECT_EQ(m_dialog->findChild<QLabel*>("summary")->text(),
              "Изменений: 2. Пропущено строк: 2. Перед применением будет создан бэкап.");
    EXPECT_TRUE(
        log_text().contains("import.prices.preview_ready | path=" + m_open_answer + " changes=2 skipped=2"));
}

TEST_F(PreviewTest, ValueTextIsTheShortestExactForm)
{
    // 0.15 has no exact binary form, so the text must be the short one and not the long expansion.
    // An empty variant gives empty text, and text that is no number passes through unchanged.
    const struct
    {
        QVariant value;
        const char* text;
    } cases[] = {{1500.0, "1500"}, {0.15, "0.15"}, {1200.5, "1200.5"}, {QVariant(), ""}, {"abc", "abc"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(PriceImportPreview::_value_text(row.value), row.text);
    }
}

TEST_F(PreviewTest, ApplyTakesABackupWritesTheRulesAndCloses)
{
    press("apply_button");

    const QStringList backups = new_backup_files();
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(backups[0].contains("before_price_import")) << backups[0].toStdString();
    QVariantMap expected_values = m_values;
    expected_values[m_codes[0]] = m_new_value;
    QVariantMap expected_notes = m_notes;
    expected_notes[m_codes[1]] = "новое примечание";
    EXPECT_EQ(stored_values(), expected_values);
    EXPECT_EQ(stored_notes(), expected_notes);

    const QString text = "Обновлено правил: 2. Бэкап создан.";
    expect_told(text);
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0].name, "price_import");
    // The count is of rules written, not of changes previewed; the next test gets 1 from the same
    // two changes.
    EXPECT_EQ(m_events[0].payload, (usage_telemetry::Payload{{"changes_count", 2}}));
    EXPECT_TRUE(log_text().contains("import.prices.apply.begin | changes=2 skipped=2"));
    EXPECT_TRUE(log_text().contains("import.prices.apply.success | updated=2 changes=2"));
    EXPECT_EQ(open_preview(), nullptr);
}

TEST_F(PreviewTest, ARuleChangedAtAnotherCounterAfterThePreviewIsSkippedAndCounted)
{
    {
        database::sql::Connection other = database::connect();
        database::execute(other, "UPDATE price_rules SET value = value + 1 WHERE code = ?", {m_codes[0]});
    }

    press("apply_button");

    QVariantMap expected_values = m_values;
    // With 1500 stored at first, the preview offers 1512.5 while the database now has 1501, and
    // 1501 must stay. The second rule has not moved and is still written.
    expected_values[m_codes[0]] = m_values.value(m_codes[0]).toDouble() + 1; // the other counter's value
    QVariantMap expected_notes = m_notes;
    expected_notes[m_codes[1]] = "новое примечание";
    EXPECT_EQ(stored_values(), expected_values);
    EXPECT_EQ(stored_notes(), expected_notes);
    const QString text = "Обновлено правил: 1. Пропущено (изменены после просмотра): 1.";
    expect_told(text);
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0].payload, (usage_telemetry::Payload{{"changes_count", 1}}));
    EXPECT_TRUE(
        log_text().contains("import.prices.apply.success | updated=1 changes=2 changed_since_preview=1"));
    EXPECT_EQ(open_preview(), nullptr);
}

TEST_F(PreviewTest, ApplyWithoutPossibleBackupSaysSo)
{
    // A file where the backups folder belongs makes every copy fail.
    QDir(app_paths::BACKUPS_DIR()).removeRecursively();
    test_support::write_file(app_paths::BACKUPS_DIR(), "not a folder");

    press("apply_button");

    QVariantMap expected_values = m_values;
    expected_values[m_codes[0]] = m_new_value;
    EXPECT_EQ(stored_values(), expected_values);
    // A failed backup does not stop the import: the rules are written and only the wording and the
    // log tell of it.
    EXPECT_EQ(status(), "Обновлено правил: 2. Бэкап не создан.");
    EXPECT_TRUE(log_text().contains("import.prices.backup_failed"));
}

TEST_F(PreviewTest, CancelAppliesNothing)
{
    press("cancel_button");

    EXPECT_EQ(open_preview(), nullptr);
    EXPECT_TRUE(new_backup_files().isEmpty());
    EXPECT_EQ(stored_values(), m_values);
    EXPECT_EQ(stored_notes(), m_notes);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(status(), "Готово к экспорту и импорту.");
    // This prefix also matches the begin, success and apply_failed entries, so one check rules out
    // all three.
    EXPECT_FALSE(log_text().contains("import.prices.apply"));
}

TEST_F(PreviewTest, FailedApplyKeepsTheDialogOpenAndTheRulesUnchanged)
{
    {
        // The trigger is not TEMP, so it lives in the database and fires for other connections
        // too. Its WHEN text must equal the new note in the SetUp sheet, or nothing would fail.
        database::sql::Connection db = database::connect();
        // The first change goes through and the second fails, so a partial write would show.
        database::execute(
            db, "CREATE TRIGGER refuse_note BEFORE UPDATE OF note ON price_rules "
                "WHEN NEW.note = 'новое примечание' BEGIN SELECT RAISE(ABORT, 'правило занято'); END");
    }

    press("apply_button");

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].kind, app::MessageKind::Error);
    EXPECT_EQ(m_messages[0].title, "Импорт");
    EXPECT_TRUE(m_messages[0].text.startsWith("Не удалось применить изменения:\n"))
        << m_messages[0].text.toStdString();
    EXPECT_TRUE(m_messages[0].text.contains("правило занято"));
    EXPECT_EQ(open_preview(), m_dialog.data());
    // RAISE(ABORT) undoes only the failing statement, not earlier ones in the same transaction.
    // The first rule's value is unchanged only if the apply rolls back the whole set.
    EXPECT_EQ(stored_values(), m_values);
    EXPECT_EQ(stored_notes(), m_notes);
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(status(), "Готово к экспорту и импорту.");
    EXPECT_TRUE(log_text().contains("import.prices.apply_failed"));
    EXPECT_FALSE(log_text().contains("import.prices.apply.success"));

    // Once the cause is gone the same dialog applies.
    {
        database::sql::Connection db = database::connect();
        database::execute(db, "DROP TRIGGER refuse_note");
    }
    press("apply_button");
    // expect_told does not fit here, because m_messages already holds the error from the first
    // try.
    EXPECT_EQ(status(), "Обновлено правил: 2. Бэкап создан.");
    EXPECT_EQ(open_preview(), nullptr);
}

} // namespace
} // namespace export_gui
