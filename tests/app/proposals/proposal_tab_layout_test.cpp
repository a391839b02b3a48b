// The "КП" tab in the real main window on a laptop and a wide screen: the list's texts are read
// whole beside the editor.
#include "app/editor/new_order_frame.h"
#include "tests/app/proposals/proposals_fixture.h"
#include "tests/test_support/list_texts.h"
#include "tests/test_support/real_input.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

namespace proposals_gui {
namespace {

// Below this the view draws a cell's text elided.
constexpr int TEXT_PADDING = 8;

using test_support::widest_text;

TEST_F(ProposalsTest, ListShowsItsNumbersDatesStatusesAndCustomersWholeBesideTheEditor)
{
    insert_proposal("KP-2026-0001", insert_customer("Ольга Смирнова", "+7 (900) 123-45-67"), "отправлено",
                    12450, "2026-12-01 10:00:00");
    insert_proposal("KP-2026-0002", insert_customer("ООО «Ромашка»", ""), "черновик", 1000,
                    "2026-12-02 10:00:00");
    // Client areas of a maximised window on a laptop and on a wide screen.
    for (const QSize size : {QSize(1366, 745), QSize(1920, 1057)}) {
        SCOPED_TRACE(size.width());
        m_window->resize(size);
        real_input::show_active(m_window.get());
        real_input::click_tab(m_app->notebook(), m_app->notebook()->indexOf(m_app->proposals));
        QTest::qWait(400); // the divider is placed at idle and after 300 ms

        auto* list = m_app->proposals->findChild<QTreeView*>("proposals_view");
        ASSERT_EQ(list->model()->rowCount(), 2);
        for (int column = 0; column < list->model()->columnCount(); ++column) {
            SCOPED_TRACE(list->model()->headerData(column, Qt::Horizontal).toString().toStdString());
            EXPECT_GE(list->header()->sectionSize(column), widest_text(list, column) + TEXT_PADDING);
        }
        EXPECT_LE(list->header()->length(), list->viewport()->width());
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        QWidget* list_pane = m_app->proposals->findChild<QWidget*>("list_pane");
        const QWidget* editor = m_app->proposals->editor;
        EXPECT_LE(list_pane->mapTo(m_app->proposals, QPoint(list_pane->width(), 0)).x(),
                  editor->mapTo(m_app->proposals, QPoint(0, 0)).x())
            << "the list stands beside the editor";
    }
}

} // namespace
} // namespace proposals_gui
