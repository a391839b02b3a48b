#pragma once

#include "base/app_paths.h"
#include "base/clock.h"
#include "base/log.h"
#include "support/usage_telemetry.h"
#include "tests/support/local_http_server.h"
#include "tests/test_support/data_root.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>

// A fresh data root with the log attached, a fixed clock, a settable device token
// and a fixed device description.
class ReportingTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // Follows the base SetUp because the log has to go into the fresh data root.
        app_logging::setup_logging();
        app_clock::set_now_function(
            [] { return QDateTime(QDate(2026, 6, 27), QTime(8, 15, 30, 123), QTimeZone::utc()); });
    }

    usage_telemetry::TokenProvider token_provider()
    {
        // Reads m_token at every call, so a test may change the token after building a sender. The
        // function holds this and must not be called once the fixture is gone.
        return [this] { return m_token; };
    }
    static usage_telemetry::DeviceDescription device()
    {
        return {{"os_name", "TestOS 1"}, {"locale", "ru_RU"}};
    }
    std::unique_ptr<usage_telemetry::UsageTelemetry> make_telemetry(const QString& url)
    {
        return std::make_unique<usage_telemetry::UsageTelemetry>(url, token_provider(),
                                                                 &ReportingTest::device);
    }
    static QString log_text() { return QString::fromUtf8(test_support::read_file(app_paths::LOG_PATH())); }
    static QByteArrayList file_lines(const QString& path)
    {
        // Splitting "a\nb\n" gives a third, empty piece, which is dropped below; blank lines in
        // the middle are kept.
        QByteArrayList lines = test_support::read_file(path).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) {
            lines.removeLast();
        }
        return lines;
    }

    QString m_token = "tok-1";
};
