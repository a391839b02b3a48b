/*
 * Checks the price list and order workbooks against the database and the reader. Price rules are
 * exported, read back as records and given to the store's preview, which reports changes and
 * counts skipped rows; an untouched export must give neither. Orders are exported and read back to
 * check how the cells are formatted. The fixture prepares a fresh database and a target path for
 * the price tests.
 */
#include "base/app_paths.h"
#include "documents/excel_export.h"
#include "store/database.h"
#include "store/price_import_store.h"
#include "store/price_rules_store.h"
#include "tests/test_support/data_root.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace excel_export;

class PriceWorkbookTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        // The order matters: the data root is set up first, then the database is created, and
        // m_path is built from m_root.
        DataRootTest::SetUp();
        database::init_db();
        m_path = QDir(m_root->base()).filePath("Desktop/" + price_list_file_name(QDate(2026, 12, 20)));
    }

    QString m_path;
};

TEST_F(PriceWorkbookTest, UnchangedRoundTripHasNoChanges)
{
    const QList<database::Row> rules = database::list_price_rules();
    // With no rules the round trip would prove nothing, and first() below needs an element.
    ASSERT_FALSE(rules.isEmpty());
    EXPECT_TRUE(m_path.endsWith("/Desktop/price_list_2026-12-20.xlsx"));
    export_price_list_xlsx(m_path, rules);

    const QList<SheetRecord> records = import_xlsx(m_path);
    ASSERT_EQ(records.size(), rules.size());
    // The expected keys are in alphabetical order, so this checks which columns arrive, not where
    // they stand in the sheet.
    EXPECT_EQ(records.first().keys(),
              QStringList({"category", "code", "name", "note", "unit", "value", "value_type"}));
    EXPECT_EQ(records.first().value("code"), rules.first().value("code").toString());
    const database::PriceRulePreview preview = database::preview_price_rule_updates(records);
    // Values come back from the sheet as text, so the preview has to see "1500.0" and a stored
    // 1500 as equal, or an untouched file would be full of changes.
    EXPECT_TRUE(preview.changes.isEmpty());
    EXPECT_EQ(preview.skipped, 0);
}

TEST_F(PriceWorkbookTest, EditedSheetsAsTheStoreSeesThem)
{
    // A code taken from the database, so the edited rows refer to a rule that exists.
    const QString code = database::list_price_rules().first().value("code").toString();
    struct Case
    {
        const char* name;
        QStringList headers;
        QList<CellRow> rows;
        int changes;
        int skipped;
    };
    // Headers match regardless of case and outer blanks. In the first sheet the known code with a
    // number is the one change, the blank row counts as nothing, and the unknown code and the
    // value that isn't a number make two skipped. Without a code column no row can be matched, so
    // both are skipped.
    const Case cases[] = {
        {"Russian headers in other case and blanks",
         {"КОД", " Значение ", "Примечание"},
         {{code, 123456.5, "новое"}, {"", "", "  "}, {"no_such_rule", 1, ""}, {code, "не число", ""}},
         1,
         2},
        {"English headers", {"Code", "Value"}, {{code, 654321}}, 1, 0},
        {"no code column", {"Название", "Значение"}, {{"x", 1}, {"y", 2}}, 0, 2},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        export_xlsx(m_path, row.headers, row.rows);
        const database::PriceRulePreview preview = database::preview_price_rule_updates(import_xlsx(m_path));
        EXPECT_EQ(preview.changes.size(), row.changes);
        EXPECT_EQ(preview.skipped, row.skipped);
    }
}

TEST_F(PriceWorkbookTest, OrdersWorkbookRows)
{
    // Values chosen for their edge cases: a due date that isn't a date, two nulls, a whole-number
    // prepayment and a control character in the comment.
    const QVariantMap order = {{"order_number", "UV-2026-0001"},
                               {"order_date", "2026-12-20"},
                               {"due_date", "завтра"},
                               {"status", "новый"},
                               {"customer_name", "Иван"},
                               {"phone", "+7 900"},
                               {"organization", QVariant()},
                               {"employee_name", QVariant()},
                               {"total", 1500.0},
                               {"prepayment", 0},
                               {"comment", "Позвонить\x01"}};
    const QString path = orders_export_path(QDate(2026, 12, 20));
    EXPECT_EQ(path, QDir(app_paths::EXPORTS_DIR()).filePath("orders_2026-12-20.xlsx"));
    export_orders_xlsx(path, {order});
    const QList<SheetRecord> records = import_xlsx(path);
    ASSERT_EQ(records.size(), 1);
    // The ISO order date is turned round to 20-12-2026, while "завтра" passes through because it
    // can't be read as a date. Nulls become empty text, the integer 0 is written as a float and
    // reads "0.0", and \x01 is dropped. Keys are the column headers in lower case.
    EXPECT_EQ(records[0], SheetRecord({{"номер", "UV-2026-0001"},
                                       {"дата", "20-12-2026"},
                                       {"срок", "завтра"},
                                       {"статус", "новый"},
                                       {"клиент", "Иван"},
                                       {"телефон", "+7 900"},
                                       {"организация", ""},
                                       {"сотрудник", ""},
                                       {"итого", "1500.0"},
                                       {"предоплата", "0.0"},
                                       {"комментарий", "Позвонить"}}));
}

} // namespace
