#include "store/database.h"
#include "store/text_limits.h"
#include "tests/app/editor/editor_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using editor_test::EditorTest;

// A page of text pasted into an entry stops at the entry's limit: the order number, which names the
// form's file, stays short, and the comment keeps room for a real comment.
TEST_F(EditorTest, LongPasteIsCutByTheEntrysLimit)
{
    make_editor();
    const struct
    {
        const char* entry;
        int limit;
    } cases[] = {
        {"number_entry", database::TEXT_LIMIT_CODE},
        {"comment_entry", database::TEXT_LIMIT_LONG},
    };
    const QString page(32767, QLatin1Char('7'));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.entry);
        auto* entry = find<QLineEdit>(row.entry);
        ASSERT_NE(entry, nullptr);
        entry->setFocus();
        entry->selectAll();
        QApplication::clipboard()->setText(page);
        QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(entry->text(), page.left(row.limit));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A value stored longer than its entry's limit (by an earlier version, or another program) is shown
// whole and saved back whole; typing at its end adds nothing, deleting still works.
TEST_F(EditorTest, StoredTextLongerThanTheLimitIsKeptWholeOnReopenAndSave)
{
    make_editor();
    set_text("customer_name_entry", "Фирма");
    set_text("width_entry", "100");
    set_text("height_entry", "100");
    click("add_item_button");
    click("save_button");
    ASSERT_TRUE(m_messages.empty());
    const QString number = "UV-" + QString(90, QLatin1Char('9'));
    const QString name = "ООО " + QString(300, QChar(0x0416));
    {
        database::sql::Connection db = database::connect();
        database::execute(db, "UPDATE orders SET order_number = ?", {number});
        database::execute(db, "UPDATE customers SET name = ?", {name});
    }
    const qint64 order_id = rows("SELECT id FROM orders").first().value("id").toLongLong();

    m_editor->load_order_for_edit(order_id);
    auto* number_entry = find<QLineEdit>("number_entry");
    EXPECT_EQ(number_entry->text(), number);
    EXPECT_EQ(find<QLineEdit>("customer_name_entry")->text(), name);
    number_entry->setFocus();
    number_entry->end(false);
    QTest::keyClick(number_entry, Qt::Key_5);
    EXPECT_EQ(number_entry->text(), number);
    QTest::keyClick(number_entry, Qt::Key_Backspace);
    EXPECT_EQ(number_entry->text(), number.chopped(1));
    QTest::keyClick(number_entry, Qt::Key_9);
    EXPECT_EQ(number_entry->text(), number);

    click("save_button");
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    EXPECT_EQ(rows("SELECT order_number FROM orders").first().value("order_number").toString(), number);
    EXPECT_EQ(rows("SELECT name FROM customers").first().value("name").toString(), name);

    // A new document gives the entry its own limit back.
    click("new_document_button");
    number_entry->selectAll();
    QApplication::clipboard()->setText(QString(500, QLatin1Char('1')));
    QTest::keyClick(number_entry, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(number_entry->text().size(), database::TEXT_LIMIT_CODE);
}

} // namespace
