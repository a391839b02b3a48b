/*
 * Exercises the main window on an initialised database: the tabs and their order, the refresh when
 * a tab is selected, fonts that follow the window width, the icon, the scroll bar look and
 * maximising. The fixture owns a bare window, and a test that needs the tabs builds an App inside
 * it. Fonts, the icon and environment variables belong to the whole process, so they are put back
 * after use. To observe a refresh, a counting probe takes the place of a real screen.
 */
#include "app/adaptive_fonts.h"
#include "app/app.h"
#include "app/customers/customers_frame.h"
#include "app/editor/new_order_frame.h"
#include "app/orders/orders_frame.h"
#include "app/prices/price_list_frame.h"
#include "app/proposals/proposals_frame.h"
#include "app/reports/reports_frame.h"
#include "app/settings/settings_frame.h"
#include "app/window_setup.h"
#include "base/app_paths.h"
#include "base/log.h"
#include "store/database.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/qstring_printer.h"

#include <QApplication>
#include <QImage>
#include <QImageWriter>
#include <QLayout>
#include <QMainWindow>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A screen that counts its refreshes.
class ProbeScreen : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    int refreshed = 0;

public Q_SLOTS:
    // The App sees the probe as a plain QWidget and can reach this slot only through the
    // meta-object system, hence Q_OBJECT and the .moc file included at the end.
    void refresh() { ++refreshed; }
};

class MainWindowTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The screens read the database when they are built.
        database::init_db();
        // Kept because the fonts test changes the application font, which would otherwise carry
        // over into later tests.
        m_saved_font = QApplication::font();
        window = std::make_unique<QMainWindow>();
        window->resize(1180, 760);
    }
    void TearDown() override
    {
        // The window and the App in it are destroyed before the font is restored, so they do not
        // react to that change.
        window.reset();
        QApplication::setFont(m_saved_font);
        DataRootTest::TearDown();
    }

    // Puts a probe in place of the screen at `index`, keeping caption and position. The App's
    // typed member for that screen is left alone; tests select the probe itself.
    ProbeScreen* replace_page(App* shell, int index)
    {
        QTabWidget* notebook = shell->notebook();
        const QString caption = notebook->tabText(index);
        QWidget* old = notebook->widget(index);
        auto* probe = new ProbeScreen(notebook);
        // Removing and inserting a tab can change the current one. With signals blocked, this swap
        // sets off no refresh that would spoil the probe's count.
        const QSignalBlocker quiet(notebook);
        // Qt does not delete a page taken out of a tab widget, so the App's pointer to the old
        // screen stays valid.
        notebook->removeTab(index);
        old->hide();
        notebook->insertTab(index, probe, caption);
        return probe;
    }

    std::unique_ptr<QMainWindow> window;

private:
    QFont m_saved_font;
};

TEST_F(MainWindowTest, EightTabsInOrder)
{
    auto* shell = new App(window.get());
    EXPECT_EQ(window->centralWidget(), shell);
    EXPECT_EQ(shell->top_level(), window.get());
    QTabWidget* notebook = shell->notebook();
    QStringList captions;
    for (int index = 0; index < notebook->count(); ++index) {
        captions << notebook->tabText(index);
    }
    EXPECT_EQ(captions, (QStringList{"Новый заказ", "Список заказов", "КП", "Клиенты", "Прайс-лист",
                                     "Настройки", "Экспорт", "Отчёты"}));
    // Compared by position with the notebook, in the same order as the captions: index 3, for
    // instance, must be both "Клиенты" and the customers screen.
    const QWidget* screens[] = {shell->new_order, shell->orders,   shell->proposals, shell->customers,
                                shell->prices,    shell->settings, shell->export_,   shell->reports};
    for (int index = 0; index < 8; ++index) {
        EXPECT_EQ(notebook->widget(index), screens[index]);
    }
    EXPECT_EQ(notebook->currentIndex(), 0);
    const QMargins margins = shell->layout()->contentsMargins();
    EXPECT_EQ(margins, QMargins(10, 10, 10, 10));
}

TEST_F(MainWindowTest, SelectingATabRefreshesItsScreenExceptExport)
{
    auto* shell = new App(window.get());
    ProbeScreen* orders = replace_page(shell, 1);
    ProbeScreen* customers = replace_page(shell, 3);
    ProbeScreen* exporter = replace_page(shell, 6);
    // The member is moved along with the page, so that the App takes the probe for its export
    // screen.
    shell->export_ = exporter;

    shell->select_tab(orders);
    shell->select_tab(customers);
    shell->select_tab(orders);
    shell->select_tab(exporter);
    // Switching the notebook directly counts as well: customers reach 2 by one select_tab and this
    // one change, orders by two select_tab calls.
    shell->notebook()->setCurrentIndex(3);
    EXPECT_EQ(orders->refreshed, 2);
    EXPECT_EQ(customers->refreshed, 2);
    EXPECT_EQ(exporter->refreshed, 0);
    // Plain pages without a refresh slot are simply shown.
    EXPECT_NO_THROW(shell->select_tab(shell->prices));
}

TEST_F(MainWindowTest, FontsFollowTheWindowWidthBands)
{
    QFont base = QApplication::font();
    base.setPointSize(12);
    QApplication::setFont(base);
    QFont header_base = base;
    header_base.setPointSize(11);
    // Has to follow the general font, because setting that one drops the fonts set for single
    // widget classes.
    QApplication::setFont(header_base, "QHeaderView");

    auto* shell = new App(window.get());
    app::AdaptiveFonts* fonts = shell->adaptive_fonts();
    // No delta exists until the first update has run, which differs from a delta of 0.
    EXPECT_EQ(fonts->applied_delta(), std::nullopt);
    window->show();
    QCoreApplication::processEvents(); // the update scheduled for idle
    EXPECT_EQ(fonts->applied_delta(), 0);
    EXPECT_EQ(QApplication::font().pointSize(), 12);

    struct Step
    {
        int width;
        int delta;
    };
    // The widths sit on both sides of each limit: below 1050 the delta is -2, from 1050 to 1139 it
    // is -1, and from 1140 it is 0. The last two jump across bands to show that deltas are taken
    // from the base size and do not add up: 12 becomes 10 and then 12 again.
    const Step steps[] = {{1000, -2}, {1049, -2}, {1050, -1}, {1139, -1}, {1140, 0}, {1000, -2}, {1300, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.width);
        window->resize(step.width, 700);
        QCoreApplication::processEvents(); // Qt hands font changes on to the widgets as events
        // A minimum size of the contents could hold the window wider than asked, and the delta
        // would then be checked for the wrong width.
        EXPECT_EQ(window->width(), step.width);
        EXPECT_EQ(fonts->applied_delta(), step.delta);
        EXPECT_EQ(QApplication::font().pointSize(), 12 + step.delta);
        EXPECT_EQ(QApplication::font("QHeaderView").pointSize(), 11 + step.delta);
        EXPECT_EQ(shell->notebook()->tabBar()->font().pointSize(), 12 + step.delta);
    }
}

TEST_F(MainWindowTest, WindowIcon)
{
    // An empty resource folder comes first, so the icon file is absent; the same path then holds a
    // damaged file and at last a real one. Absence passes silently, while damage is logged.
    QTemporaryDir resources;
    qputenv("UV_VESTRA_RESOURCE_ROOT", resources.path().toUtf8());
    const QString icon_path = resources.filePath("assets/branding/korvana_icon.ico");
    app_logging::setup_logging();

    app::_apply_window_icon(window.get());
    EXPECT_TRUE(window->windowIcon().isNull());
    EXPECT_FALSE(test_support::read_file(app_paths::LOG_PATH()).contains("ui.icon"));

    test_support::write_file(icon_path, "not an icon");
    app::_apply_window_icon(window.get());
    EXPECT_TRUE(test_support::read_file(app_paths::LOG_PATH())
                    .contains(("ui.icon.load_failed | path=" + icon_path).toUtf8()));

    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor("#2a6f97"));
    // Replaces the damaged file at the same path. It needs Qt's ico image plugin, without which
    // the test stops here.
    ASSERT_TRUE(QImageWriter(icon_path, "ico").write(image));
    app::_apply_window_icon(window.get());
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    qunsetenv("UV_VESTRA_RESOURCE_ROOT");
    QApplication::setWindowIcon(QIcon());
}

TEST_F(MainWindowTest, ScrollbarsGetTheirLookWithoutAnApplicationStyleSheet)
{
    new App(window.get());
    // Made after the App and without a parent, so the look must reach scroll bars the App never
    // handled. ensurePolished brings on the styling that would otherwise wait for the first show.
    QScrollBar later(Qt::Vertical);
    later.ensurePolished();
    EXPECT_TRUE(later.styleSheet().contains("width: 18px"));
    EXPECT_TRUE(later.styleSheet().contains("#c7d0d8"));
    // An application-wide sheet would keep widgets from following the adaptive fonts.
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(MainWindowTest, MaximiseIsAskedFor)
{
    app::_maximize_window(window.get());
    // The window is never shown here, so this checks the requested state and not its size on
    // screen.
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_NO_THROW(app::_maximize_window(nullptr));
}

} // namespace

#include "main_window_test.moc"
