#include "store/text_limits.h"
#include "tests/editor/editor_fixture.h"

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

} // namespace
