#include "app/app.h"
#include "app/customers/customers_frame.h"
#include "app/editor/new_order_frame.h"
#include "app/orders/orders_frame.h"
#include "app/prices/price_list_frame.h"
#include "app/proposals/proposals_frame.h"
#include "app/reports/reports_frame.h"
#include "app/settings/settings_frame.h"
#include "store/database.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/list_texts.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Below this the view draws an amount elided (the text margins of a cell or a heading).
constexpr int MINIMUM_PADDING = 8;
// The least width of a search field: room for a name or an order number.
constexpr int SEARCH_MIN_WIDTH = 160;

class LaptopListsTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        database::init_db();
        database::sql::Connection db = database::connect();
        database::execute(
            db, "INSERT INTO customers (name, phone) VALUES "
                "('Общество с ограниченной ответственностью Длинное название', '+7 900 000-00-00')");
        const qint64 customer = db.last_insert_id();
        for (int index = 1; index <= 3; ++index) {
            const double total = index == 1 ? 1234567.89 : 90.5 * index;
            database::execute(db,
                              "INSERT INTO orders (order_number, order_date, due_date, status, customer_id, "
                              "total, prepayment, created_at) VALUES (?, '01-12-2026', '05-12-2026', "
                              "'ожидает согласования', ?, ?, ?, '2026-12-01 10:00:00')",
                              {QString("UV-2026-000%1").arg(index), customer, total, total / 2});
            database::execute(db,
                              "INSERT INTO proposals (proposal_number, proposal_date, valid_until, status, "
                              "customer_id, total, created_at) VALUES (?, '01-12-2026', '15-12-2026', "
                              "'отправлено', ?, ?, '2026-12-01 10:00:00')",
                              {QString("KP-2026-000%1").arg(index), customer, total});
        }
    }
    void TearDown() override
    {
        m_window.reset();
        DataRootTest::TearDown();
    }

    std::unique_ptr<QMainWindow> m_window;
};

using test_support::widest_text;

TEST_F(LaptopListsTest, AmountsAndTheProposalCustomerStayWholeAt1366)
{
    m_window = std::make_unique<QMainWindow>();
    auto* shell = new App(m_window.get());
    m_window->resize(1366, 768);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

    struct ListCase
    {
        const char* tab;
        QWidget* screen;
        const char* view;
        QStringList amounts;
    };
    const ListCase lists[] = {
        {"orders", static_cast<QWidget*>(shell->orders), "orders_view", {"Итого", "Предоплата"}},
        {"proposals", static_cast<QWidget*>(shell->proposals), "proposals_view", {"Итого"}},
        {"prices", static_cast<QWidget*>(shell->prices), "table", {"Значение"}},
    };
    for (const ListCase& list : lists) {
        SCOPED_TRACE(list.tab);
        shell->notebook()->setCurrentWidget(list.screen);
        QTest::qWait(400); // the proposals divider is placed at idle and after 300 ms
        auto* view = list.screen->findChild<QTreeView*>(list.view);
        ASSERT_NE(view, nullptr);
        ASSERT_GT(view->model()->rowCount(), 0);
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            const QString heading = view->model()->headerData(column, Qt::Horizontal).toString();
            if (!list.amounts.contains(heading.section(' ', 0, 0))) {
                continue;
            }
            SCOPED_TRACE(heading.toStdString());
            EXPECT_GE(view->header()->sectionSize(column), widest_text(view, column) + MINIMUM_PADDING);
            const int right =
                view->header()->sectionViewportPosition(column) + view->header()->sectionSize(column);
            EXPECT_LE(right, view->viewport()->width()) << "the amount is out of sight";
        }
    }

    // The proposals list: customer and total in sight without scrolling sideways.
    auto* proposals = shell->proposals->findChild<QTreeView*>("proposals_view");
    EXPECT_FALSE(proposals->horizontalScrollBar()->isVisible());
    const int customer = 4;
    EXPECT_GT(proposals->header()->sectionSize(customer),
              proposals->fontMetrics().horizontalAdvance("Общество"));
}

// What a widget needs to show its text whole, or 0 when it has no such need.
int needed_width(QWidget* widget)
{
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo != nullptr) {
        // A box sized to its contents measures its longest item with the box's own style and font.
        QComboBox probe;
        probe.setFont(combo->font());
        probe.setStyle(combo->style());
        probe.setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (int index = 0; index < combo->count(); ++index) {
            probe.addItem(combo->itemText(index));
        }
        return probe.sizeHint().width();
    }
    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr) {
        return label->wordWrap() || label->text().isEmpty() ? 0 : label->minimumSizeHint().width();
    }
    if (auto* button = qobject_cast<QPushButton*>(widget); button != nullptr) {
        // The text and the bevel; the style's 80 px minimum is only a preference.
        const QStyle* style = button->style();
        return button->fontMetrics().horizontalAdvance(button->text()) +
               style->pixelMetric(QStyle::PM_ButtonMargin) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    }
    if (auto* box = qobject_cast<QAbstractButton*>(widget); box != nullptr) {
        return box->text().isEmpty() ? 0 : box->sizeHint().width();
    }
    return 0;
}

// The screens of the lists, the settings pages and the export, each with the part that is ours.
struct Screen
{
    const char* name;
    QWidget* screen;
    int page;          // the settings page, or -1
    const char* scope; // the part of the screen that is ours, or none for all of it
};

QList<Screen> list_screens(App* shell)
{
    return {
        {"orders", shell->orders, -1, nullptr},
        {"proposals list", shell->proposals, -1, "list_pane"},
        {"customers", shell->customers, -1, nullptr},
        {"prices", shell->prices, -1, nullptr},
        {"settings: form", shell->settings, 0, nullptr},
        {"settings: employees", shell->settings, 1, nullptr},
        {"settings: catalog", shell->settings, 2, nullptr},
        {"settings: maintenance", shell->settings, 3, nullptr},
        {"export", shell->export_, -1, nullptr},
        {"reports", shell->reports, -1, nullptr},
    };
}

// Shows the screen (and page) and returns the part of it that is ours.
QWidget* show_screen(App* shell, const Screen& row)
{
    shell->notebook()->setCurrentWidget(row.screen);
    QWidget* scope = row.scope != nullptr ? row.screen->findChild<QWidget*>(row.scope) : row.screen;
    if (row.page >= 0) {
        auto* pages = row.screen->findChild<QTabWidget*>("pages");
        pages->setCurrentIndex(row.page);
        scope = pages->currentWidget();
    }
    QTest::qWait(400); // the proposals divider is placed at idle and after 300 ms
    return scope;
}

// No text of a label, box, button or heading is cut.
void expect_nothing_cut(QWidget* scope)
{
    for (QWidget* widget : scope->findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        const int needed = needed_width(widget);
        EXPECT_GE(widget->width(), needed)
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
    for (QTreeView* view : scope->findChildren<QTreeView*>()) {
        if (!view->isVisible()) {
            continue;
        }
        SCOPED_TRACE(view->objectName().toStdString());
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            const QString heading = view->model()->headerData(column, Qt::Horizontal).toString();
            EXPECT_GE(view->header()->sectionSize(column),
                      view->header()->fontMetrics().horizontalAdvance(heading) + MINIMUM_PADDING)
                << heading.toStdString();
        }
    }
}

TEST_F(LaptopListsTest, NoLabelBoxOrHeadingIsCutAt1366)
{
    m_window = std::make_unique<QMainWindow>();
    auto* shell = new App(m_window.get());
    m_window->resize(1366, 768);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

    for (const Screen& row : list_screens(shell)) {
        SCOPED_TRACE(row.name);
        expect_nothing_cut(show_screen(shell, row));
    }

    // With room to spare the short text columns show their texts whole: the longest status (shown
    // or not), the phone, the price sections, rule names and units.
    shell->notebook()->setCurrentWidget(shell->orders);
    auto* orders = shell->orders->findChild<QTreeView*>("orders_view");
    const int status = 3;
    const int phone = 5;
    EXPECT_GE(orders->header()->sectionSize(status),
              orders->fontMetrics().horizontalAdvance("ожидает согласования") + MINIMUM_PADDING);
    EXPECT_GE(orders->header()->sectionSize(phone), widest_text(orders, phone) + MINIMUM_PADDING);
    shell->notebook()->setCurrentWidget(shell->prices);
    QTest::qWait(50);
    auto* prices = shell->prices->findChild<QTreeView*>("table");
    for (const int column : {0, 1, 3}) {
        SCOPED_TRACE(column);
        EXPECT_GE(prices->header()->sectionSize(column), widest_text(prices, column) + MINIMUM_PADDING);
    }
}

// The client area of a maximised window on the smallest screen the shop uses (980x650 less the
// title bar): nothing scrolls sideways, nothing is cut, and a field the user types into keeps
// room to type.
TEST_F(LaptopListsTest, NothingScrollsSidewaysOrIsCutAtTheMinimumSize)
{
    m_window = std::make_unique<QMainWindow>();
    auto* shell = new App(m_window.get());
    m_window->resize(980, 625);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QTest::qWait(50); // the narrow window's fonts are set at idle
    ASSERT_EQ(m_window->width(), 980) << "the window cannot be as narrow as the smallest screen";

    for (const Screen& row : list_screens(shell)) {
        SCOPED_TRACE(row.name);
        QWidget* scope = show_screen(shell, row);
        expect_nothing_cut(scope);
        QList<QAbstractScrollArea*> areas = scope->findChildren<QAbstractScrollArea*>();
        for (QWidget* parent = scope; parent != nullptr; parent = parent->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(parent); area != nullptr) {
                areas.append(area);
            }
        }
        for (QAbstractScrollArea* area : std::as_const(areas)) {
            if (area->isVisible()) {
                EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
                    << "scrolls sideways: " << area->metaObject()->className() << " "
                    << area->objectName().toStdString();
            }
        }
        // Every field and button is wholly in sight (none runs out under the edge of its page).
        for (QWidget* widget : scope->findChildren<QWidget*>()) {
            const bool field = qobject_cast<QLineEdit*>(widget) != nullptr ||
                               qobject_cast<QComboBox*>(widget) != nullptr ||
                               qobject_cast<QAbstractButton*>(widget) != nullptr;
            if (field && widget->isVisible()) {
                EXPECT_EQ(widget->visibleRegion().boundingRect().width(), widget->width())
                    << "cut: " << widget->metaObject()->className() << " "
                    << widget->objectName().toStdString();
                EXPECT_EQ(widget->visibleRegion().boundingRect().height(), widget->height())
                    << "cut: " << widget->metaObject()->className() << " "
                    << widget->objectName().toStdString();
            }
        }
    }

    // The fields a user types into keep room: a search for a name or a number, a date field for
    // a whole date.
    struct Entry
    {
        const char* name;
        QWidget* screen;
        const char* entry;
        bool date;
    };
    const Entry entries[] = {
        {"orders: search", shell->orders, "search_entry", false},
        {"orders: from", shell->orders, "from_date_entry", true},
        {"orders: to", shell->orders, "to_date_entry", true},
        {"proposals: search", shell->proposals, "search_entry", false},
        {"customers: search", shell->customers, "search_entry", false},
        {"prices: search", shell->prices, "search_entry", false},
    };
    for (const Entry& row : entries) {
        SCOPED_TRACE(row.name);
        shell->notebook()->setCurrentWidget(row.screen);
        QTest::qWait(50);
        auto* entry = row.screen->findChild<QLineEdit*>(row.entry);
        ASSERT_NE(entry, nullptr);
        const int least = row.date ? entry->fontMetrics().horizontalAdvance("00-00-0000") + MINIMUM_PADDING
                                   : SEARCH_MIN_WIDTH;
        EXPECT_GE(entry->width(), least);
    }

    // Where a list has room beside an empty column, a short text column shows its texts whole.
    shell->notebook()->setCurrentWidget(shell->customers);
    QTest::qWait(50);
    auto* customers = shell->customers->findChild<QTreeView*>("table");
    ASSERT_NE(customers, nullptr);
    const int phone = 1;
    EXPECT_GE(customers->header()->sectionSize(phone), widest_text(customers, phone) + MINIMUM_PADDING);
}

// Where the tab cannot hold the proposals list's headings beside the editor, the list stands above
// it, and goes back beside it when the window widens again.
TEST_F(LaptopListsTest, ProposalListStandsAboveItsEditorOnlyWhenTheWindowIsTooNarrow)
{
    m_window = std::make_unique<QMainWindow>();
    auto* shell = new App(m_window.get());
    m_window->resize(1366, 743);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    shell->notebook()->setCurrentWidget(shell->proposals);
    auto* list = shell->proposals->findChild<QWidget*>("list_pane");
    QWidget* editor = shell->proposals->editor;

    const struct
    {
        int width;
        bool above;
    } sizes[] = {{1366, false}, {980, true}, {1366, false}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        m_window->resize(size.width, size.width == 980 ? 625 : 743);
        QTest::qWait(400);
        const QRect list_area(list->mapTo(shell->proposals, QPoint()), list->size());
        const QRect editor_area(editor->mapTo(shell->proposals, QPoint()), editor->size());
        if (size.above) {
            EXPECT_LE(list_area.bottom(), editor_area.top());
            EXPECT_GT(editor_area.height(), list_area.height()) << "the editor keeps most of the height";
        } else {
            EXPECT_LE(list_area.right(), editor_area.left());
        }
        expect_nothing_cut(list);
    }
}

} // namespace
