#include "base/app_paths.h"
#include "base/clock.h"
#include "base/log.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/qstring_printer.h"

#include <QFile>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using test_support::read_file;
using test_support::write_file;

namespace shop {
struct PrinterJammed : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
} // namespace shop

class LogFileTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        app_clock::set_now_function([] { return QDateTime(QDate(2026, 7, 10), QTime(14, 3, 22, 517)); });
    }

    static QByteArray log_text() { return read_file(app_paths::LOG_PATH()); }
};

TEST_F(LogFileTest, RecordsHaveTheFixedLayout)
{
    app_logging::setup_logging();
    app_logging::log_action("startup.begin");
    app_logging::log_action("order.save.begin",
                            app_logging::format_details({{"number", "UV-2026-0007"}, {"items", 3}}));
    app_logging::log_exception("order.save.failed",
                               std::make_exception_ptr(std::runtime_error("диск переполнен")));
    try {
        throw shop::PrinterJammed("лист застрял");
    } catch (...) {
        app_logging::log_exception("print.job.failed");
    }
    app_logging::log_exception("backup.restore.failed");
    app_clock::set_now_function([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)); });
    app_logging::log_gui_failure(std::make_exception_ptr(std::logic_error("x")));

    EXPECT_EQ(
        log_text().toStdString(),
        "2026-07-10 14:03:22,517 INFO uv_vestra.action: startup.begin\n"
        "2026-07-10 14:03:22,517 INFO uv_vestra.action: order.save.begin | number=UV-2026-0007 items=3\n"
        "2026-07-10 14:03:22,517 ERROR uv_vestra.error: order.save.failed\n"
        "runtime_error: диск переполнен\n"
        "2026-07-10 14:03:22,517 ERROR uv_vestra.error: print.job.failed\n"
        "PrinterJammed: лист застрял\n"
        "2026-07-10 14:03:22,517 ERROR uv_vestra.error: backup.restore.failed\n"
        "UnhandledError: no failure is being handled\n"
        "2026-01-02 03:04:05,006 ERROR uv_vestra.gui: Unhandled exception in a GUI event handler\n"
        "logic_error: x\n");
}

// Whatever raised the failure, a connection address in its text loses its password on the way to the
// file; other text is left as it is.
TEST_F(LogFileTest, PasswordsOfConnectionAddressesNeverReachTheFile)
{
    struct Case
    {
        const char* name;
        QString text;
        QString written;
    };
    const Case cases[] = {
        {"URI", "connect postgresql://vestra:Pa55-word@db.shop.local:5432/uv failed",
         "connect postgresql://vestra:***@db.shop.local:5432/uv failed"},
        {"URI without a password", "postgresql://vestra@db.shop.local/uv",
         "postgresql://vestra@db.shop.local/uv"},
        {"keyword", "host=db port=5432 password=Pa55-word user=vestra",
         "host=db port=5432 password=*** user=vestra"},
        {"quoted keyword with spaces and a quote", "password = 'a b\\'c' user=vestra",
         "password = *** user=vestra"},
        {"upper case", "PASSWORD=Pa55-word", "PASSWORD=***"},
        {"e-mail stays", "ivanov@mail.ru", "ivanov@mail.ru"},
        {"the word alone stays", "Неверный password для пользователя", "Неверный password для пользователя"},
    };
    app_logging::setup_logging();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(app_logging::_without_passwords(row.text), row.written);
        app_logging::log_exception("settings.connection.check_failed",
                                   std::make_exception_ptr(std::runtime_error(row.text.toStdString())));
    }
    const QString written = QString::fromUtf8(log_text());
    EXPECT_FALSE(written.contains("Pa55-word")) << written.toStdString();
    EXPECT_FALSE(written.contains("b\\'c")) << written.toStdString();
}

TEST_F(LogFileTest, SecondSetupAttachesNothingTwice)
{
    app_logging::setup_logging();
    app_logging::setup_logging();
    app_logging::log_action("ui.once");
    EXPECT_EQ(log_text().count("ui.once"), 1);
}

TEST_F(LogFileTest, NewStartAppendsToTheSameFile)
{
    app_logging::setup_logging();
    app_logging::log_action("first.start");
    app_logging::shutdown_logging();
    app_logging::setup_logging();
    app_logging::log_action("second.start");
    const QByteArray text = log_text();
    EXPECT_TRUE(text.contains("first.start"));
    EXPECT_TRUE(text.contains("second.start"));
}

// An action record is 48 bytes of frame (stamp, level, logger, line end) plus the action.
QString action_of_record_size(qint64 bytes)
{
    return QString(bytes - 48, 'a');
}

TEST_F(LogFileTest, RotatesWhenTheNextRecordWouldReachTheLimit)
{
    struct Case
    {
        const char* name;
        qint64 existing;
        qint64 record;
        bool rotated;
    };
    const Case cases[] = {
        {"one byte short of the limit", 999'900, 99, false},
        {"exactly the limit", 999'900, 100, true},
        {"beyond the limit", 999'999, 60, true},
        {"an empty file never rotates", 0, 1'000'050, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        test_support::ScopedDataRoot root;
        write_file(app_paths::LOG_PATH(), QByteArray(row.existing, 'x'));
        app_logging::setup_logging();
        app_logging::log_action(action_of_record_size(row.record));
        const bool rotated = QFile::exists(app_paths::LOG_PATH() + ".1");
        EXPECT_EQ(rotated, row.rotated);
        EXPECT_EQ(QFile(app_paths::LOG_PATH()).size(), rotated ? row.record : row.existing + row.record);
        if (rotated) {
            EXPECT_EQ(QFile(app_paths::LOG_PATH() + ".1").size(), row.existing);
        }
        app_logging::shutdown_logging();
    }
}

TEST_F(LogFileTest, RotationKeepsSixFilesNewestFirst)
{
    const QString log = app_paths::LOG_PATH();
    for (int index = 1; index <= 5; ++index) {
        write_file(log + "." + QString::number(index), "old" + QByteArray::number(index));
    }
    write_file(log, QByteArray(999'990, 'c'));
    app_logging::setup_logging();
    app_logging::log_action("after.rotation");

    EXPECT_TRUE(log_text().endsWith("after.rotation\n"));
    EXPECT_EQ(QFile(log + ".1").size(), 999'990);
    for (int index = 2; index <= 5; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(read_file(log + "." + QString::number(index)), "old" + QByteArray::number(index - 1));
    }
    EXPECT_FALSE(QFile::exists(log + ".6"));
}

TEST_F(LogFileTest, ReporterGetsTypeAndAreaOnly)
{
    struct Case
    {
        const char* title;
        std::exception_ptr failure;
        QString type;
        QString area;
    };
    const Case cases[] = {
        {"support.archive.failed", std::make_exception_ptr(std::runtime_error("нет места")), "runtime_error",
         "support"},
        {"import.prices.apply_failed", std::make_exception_ptr(shop::PrinterJammed("x")), "PrinterJammed",
         "import"},
        {"crashed", std::make_exception_ptr(std::invalid_argument("x")), "invalid_argument", "crashed"},
        {"order.save.failed", nullptr, "UnhandledError", "order"},
    };
    QStringList received;
    app_logging::set_error_reporter(
        [&](const QString& type, const QString& area) { received << type + "|" + area; });
    app_logging::setup_logging();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.title);
        received.clear();
        app_logging::log_exception(row.title, row.failure);
        EXPECT_EQ(received, QStringList{row.type + "|" + row.area});
    }
}

TEST_F(LogFileTest, FailingReporterIsSwallowedAndNeverReentered)
{
    app_logging::setup_logging();
    int calls = 0;
    app_logging::set_error_reporter([&](const QString&, const QString&) {
        ++calls;
        // The outbox cannot be written: the reporter logs its own failure and throws.
        app_logging::log_exception("telemetry.queue.failed",
                                   std::make_exception_ptr(std::runtime_error("outbox is read-only")));
        throw std::runtime_error("reporter broke");
    });
    EXPECT_NO_THROW(
        app_logging::log_exception("order.save.failed", std::make_exception_ptr(std::runtime_error("disk"))));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log_text().contains("ERROR uv_vestra.error: telemetry.queue.failed\n"));

    // The slot is free again for the next failure.
    EXPECT_NO_THROW(
        app_logging::log_exception("order.save.failed", std::make_exception_ptr(std::runtime_error("disk"))));
    EXPECT_EQ(calls, 2);
}

TEST_F(LogFileTest, NothingIsWrittenBeforeSetup)
{
    EXPECT_NO_THROW(app_logging::log_action("too.early"));
    EXPECT_FALSE(QFile::exists(app_paths::LOG_PATH()));
}

} // namespace
