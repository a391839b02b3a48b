/*
 * Throws exceptions out of Qt event handlers and checks that the installed handler logs them,
 * passes their type name to a callback and lets event processing continue. Each test installs it
 * with a local window and callback, so it has to be removed at the end.
 */
#include "app/shell/gui_application.h"
#include "base/app_paths.h"
#include "base/log.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/qstring_printer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class BrokenWidget : public QWidget
{
protected:
    void customEvent(QEvent* /*event*/) override { throw std::runtime_error("обработчик упал"); }
};

class GuiHookTest : public test_support::DataRootTest
{
protected:
    void TearDown() override
    {
        // The handler was given the test's local window and a callback over its locals, which are
        // gone by now.
        install_gui_exception_handler(nullptr, {});
        DataRootTest::TearDown();
    }
};

TEST_F(GuiHookTest, EscapingFailureIsLoggedReportedAndTheLoopGoesOn)
{
    app_logging::setup_logging();
    BrokenWidget window;
    QStringList reported;
    ASSERT_TRUE(install_gui_exception_handler(&window, [&](const QString& type) { reported << type; }));
    // The counter belongs to the application shared by the tests, so the difference is checked:
    // two failures give before + 2.
    const int before = qobject_cast<GuiApplication*>(QCoreApplication::instance())->failure_count();

    QEventLoop loop;
    bool later_event_ran = false;
    QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
    QTimer::singleShot(0, &loop, [] { throw std::logic_error("таймер упал"); });
    // Runs after both failures and is what ends the loop, so reaching it shows that the loop
    // survived them.
    QTimer::singleShot(20, &loop, [&] {
        later_event_ran = true;
        loop.quit();
    });
    loop.exec();

    EXPECT_TRUE(later_event_ran);
    EXPECT_EQ(reported, (QStringList{"runtime_error", "logic_error"}));
    EXPECT_EQ(qobject_cast<GuiApplication*>(QCoreApplication::instance())->failure_count(), before + 2);
    const QByteArray log = test_support::read_file(app_paths::LOG_PATH());
    EXPECT_TRUE(log.contains(" ERROR uv_vestra.gui: Unhandled exception in a GUI event handler\n"
                             "runtime_error: обработчик упал\n"));
    EXPECT_TRUE(log.contains("logic_error: таймер упал\n"));
}

TEST_F(GuiHookTest, FailingCallbackIsSwallowed)
{
    app_logging::setup_logging();
    BrokenWidget window;
    int calls = 0;
    install_gui_exception_handler(&window, [&](const QString&) {
        ++calls;
        throw std::runtime_error("report failed");
    });
    QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
    // The posted event is delivered directly, without a loop, so an exception escaping the
    // callback would surface here.
    EXPECT_NO_THROW(QCoreApplication::sendPostedEvents(&window, QEvent::User));
    EXPECT_EQ(calls, 1);
}

} // namespace
