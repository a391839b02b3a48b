// Screenshots of the real window at the size of the current screen. The steps run on timers, so
// they go on inside the nested event loops of modal windows and boxes.
#include "app/app.h"
#include "app/editor/new_order_frame.h"
#include "app/shell/gui_application.h"
#include "app/shell/qt_translations.h"
#include "app/window_setup.h"
#include "base/app_paths.h"
#include "base/log.h"
#include "store/database.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Both globals are filled in by main before the event loop starts, and the helpers below rely on
// that: find and screen use g_window without a null check. It points at a local of main, so it's
// valid only while main runs.
QMainWindow* g_window = nullptr;
QString g_out;

// Searches all descendants of root, or of the main window when root is null. Callers pass a root
// because names such as customer_name_entry are used in both the order and the proposal editor. A
// missing widget is reported on stderr and comes back as null, which type_into, choose, click and
// click_first_row accept, so the tour goes on without that action.
template <typename T> T* find(const QString& name, QWidget* root = nullptr)
{
    QWidget* base = root ? root : g_window;
    T* widget = base->findChild<T*>(name);
    if (!widget) {
        std::fprintf(stderr, "screen_tour: no widget %s\n", qPrintable(name));
    }
    return widget;
}

void shoot(const QString& name)
{
    // Lets pending paint and layout events run, so the picture shows the result of the step
    // before.
    QApplication::processEvents();
    const QString path = QDir(g_out).filePath(name + ".png");
    // Window id 0 means the whole screen, so dialogs and message boxes on top of the main window
    // are in the picture too.
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    std::printf("%s\n", qPrintable(path));
}

void type_into(QLineEdit* entry, const QString& text)
{
    if (!entry) {
        return;
    }
    entry->setFocus();
    // Select all and Delete empty the field first, so the text replaces an earlier value instead
    // of joining it.
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Delete);
    for (const QChar character : text) {
        // The character travels as the event's text with key code 0, because Cyrillic letters have
        // no place in QTest's char-based key helpers. The line edit handles it as typing, so
        // validators and edit signals take part, which setText would partly bypass.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(entry, &press);
    }
}

// As the keyboard chooses on a closed combo box: from the top, Down until the text shows.
void choose(QComboBox* combo, const QString& text)
{
    // findText gives -1 when no entry matches exactly. Checking first keeps the selection
    // untouched for an unknown text.
    if (!combo || combo->findText(text) < 0) {
        std::fprintf(stderr, "screen_tour: no choice %s\n", qPrintable(text));
        return;
    }
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    // For an entry at index 2, Home selects index 0 and two Down presses reach it. The bound on
    // count ends the loop even if the selection stops moving.
    for (int step = 0; step < combo->count() && combo->currentText() != text; ++step) {
        QTest::keyClick(combo, Qt::Key_Down);
    }
}

// A click on the first row of a list, as the user picks it.
void click_first_row(QAbstractItemView* view)
{
    if (view && view->model() && view->model()->rowCount() > 0) {
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // view itself. The cell hit is row 0, column 1.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, 1)).center());
    }
}

// Null and disabled widgets are skipped silently. If the click opens a modal loop, this call
// returns only after that loop ends.
void click(QWidget* widget)
{
    if (widget && widget->isEnabled()) {
        QTest::mouseClick(widget, Qt::LeftButton);
    }
}

// Closes whatever modal window is open: boxes answer with their escape button.
void close_modal()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        QTest::keyClick(modal, Qt::Key_Escape);
        QApplication::processEvents();
        // The old pointer is only compared here, so it doesn't matter if Escape has already
        // destroyed the window. A different modal that has appeared meanwhile is left for another
        // call.
        if (QApplication::activeModalWidget() == modal) {
            modal->close();
        }
    }
}

QWidget* screen(const char* name)
{
    return g_window->findChild<QWidget*>(name);
}

QWidget* proposal_editor()
{
    QWidget* proposals = screen("proposals");
    return proposals ? proposals->findChild<QWidget*>("editor") : nullptr;
}

// The index counts from 0. The tour passes 1 to 3, having shot the settings screen as it first
// opens.
void settings_page(int index)
{
    if (QWidget* settings = screen("settings")) {
        if (auto* pages = find<QTabWidget>("pages", settings)) {
            pages->setCurrentIndex(index);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    GuiApplication application(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // Creates missing parent folders as well, since saving an image doesn't create any.
    QDir().mkpath(g_out);
    app_logging::setup_logging();
    app::install_qt_translations(application);
    database::init_db();
    QMainWindow window;
    g_window = &window;
    window.setWindowTitle(QString::fromUtf8(app_paths::APP_BETA_DISPLAY_NAME) + " " + app_paths::APP_VERSION);
    window.resize(1180, 760);
    window.setMinimumSize(980, 650);
    app::_maximize_window(&window);
    auto* app_widget = new App(&window);
    window.show();

    const std::vector<std::function<void()>> steps = {
        [&] {
            // A typical order: a known kind of customer, a mug printed on two sides, a pen.
            QWidget* editor = app_widget->new_order;
            type_into(find<QLineEdit>("customer_name_entry", editor), "Иван Петров");
            type_into(find<QLineEdit>("customer_phone_entry", editor), "+7 (912) 555-12-34");
            choose(find<QComboBox>("catalog_combo", editor), "Прямая УФ - кружка");
            type_into(find<QLineEdit>("zone_width_entry", editor), "80");
            type_into(find<QLineEdit>("zone_height_entry", editor), "60");
            click(find<QPushButton>("add_zone_button", editor));
            type_into(find<QLineEdit>("quantity_entry", editor), "25");
            choose(find<QComboBox>("white_combo", editor), "сплошная");
            click(find<QPushButton>("add_item_button", editor));
            choose(find<QComboBox>("catalog_combo", editor), "Прямая УФ - ручка");
            type_into(find<QLineEdit>("quantity_entry", editor), "100");
            click(find<QPushButton>("add_item_button", editor));
            // Puts the catalogue choice back on the mug after the pen was added, so the next
            // picture and the mockup button work with the mug.
            choose(find<QComboBox>("catalog_combo", editor), "Прямая УФ - кружка");
        },
        [&] { shoot("editor"); },
        [&] { click(find<QPushButton>("mockup_button", app_widget->new_order)); },
        [&] { shoot("mockup_editor"); },
        [&] {
            // Finds the mockup window by object name, so it's closed whether modal or not.
            // close_modal then dismisses a modal that is still open.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() == "mockup_editor" && top->isVisible()) {
                    top->close();
                }
            }
            close_modal();
        },
        [&] { click(find<QPushButton>("save_button", app_widget->new_order)); },
        [&] { shoot("after_save"); },
        [&] { close_modal(); },
        [&] { app_widget->notebook()->setCurrentIndex(1); },
        [&] { shoot("orders_list"); },
        // Two status buttons one after the other: the order stays selected between them.
        [&] {
            // The page is the one selected two steps earlier, so these steps can't be reordered
            // freely.
            QWidget* orders = app_widget->notebook()->currentWidget();
            click_first_row(find<QAbstractItemView>("orders_view", orders));
            click(find<QPushButton>("in_work_button", orders));
            click(find<QPushButton>("ready_button", orders));
        },
        [&] { shoot("orders_after_status"); },
        [&] { app_widget->notebook()->setCurrentIndex(2); },
        [&] {
            // One proposal saved, so that the list has a row, and a second one begun.
            if (QWidget* editor = proposal_editor()) {
                type_into(find<QLineEdit>("customer_name_entry", editor), "Ольга Смирнова");
                type_into(find<QLineEdit>("customer_phone_entry", editor), "+7 (900) 123-45-67");
                click(find<QPushButton>("add_item_button", editor));
                // Saving comes last because it may open a box; the next step, run by its own
                // timer, closes it.
                click(find<QPushButton>("save_button", editor));
            }
        },
        [&] { close_modal(); },
        [&] {
            if (QWidget* editor = proposal_editor()) {
                type_into(find<QLineEdit>("customer_name_entry", editor), "ООО «Ромашка»");
                choose(find<QComboBox>("catalog_combo", editor), "Прямая УФ - кружка");
                click(find<QPushButton>("add_zone_button", editor));
                click(find<QPushButton>("add_item_button", editor));
                click(find<QPushButton>("add_item_button", editor));
            }
        },
        [&] { shoot("proposals"); },
        [&] { app_widget->notebook()->setCurrentIndex(3); },
        [&] { shoot("customers"); },
        [&] { app_widget->notebook()->setCurrentIndex(4); },
        [&] { shoot("price_list"); },
        [&] { click_first_row(find<QAbstractItemView>("table", app_widget->notebook()->currentWidget())); },
        [&] { shoot("price_list_rule"); },
        [&] { app_widget->notebook()->setCurrentIndex(5); },
        [&] { shoot("settings_form"); },
        [&] { settings_page(1); },
        [&] { shoot("settings_employees"); },
        [&] { settings_page(2); },
        [&] { shoot("settings_catalog"); },
        [&] { settings_page(3); },
        [&] { shoot("settings_maintenance"); },
        [&] { app_widget->notebook()->setCurrentIndex(6); },
        [&] { shoot("export"); },
        [&] {
            // Something unsaved in the order editor, so closing has a question to ask.
            app_widget->notebook()->setCurrentIndex(0);
            type_into(find<QLineEdit>("customer_name_entry", app_widget->new_order), "Мария");
            // If a question opens inside close(), this step stays suspended here while later
            // timers take the picture and dismiss it.
            window.close();
        },
        [&] { shoot("close_question"); },
        [&] { close_modal(); },
        [&] { QApplication::exit(0); },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // All timers start before the loop runs, so a step held up in a modal window doesn't stop
        // the next from firing. Step 0 is due at 2000 ms, step 1 at 3200 ms, and the last, index
        // 36, at 45200 ms. Actions and their pictures are separate steps, which gives windows time
        // to appear. The lambdas refer to main's locals, which live until exec returns.
        QTimer::singleShot(2000 + static_cast<int>(i) * 1200, &application, steps[i]);
    }
    return application.exec();
}
