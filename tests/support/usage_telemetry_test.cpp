/*
 * Checks the usage event path from end to end: track() cleans an event and appends it to the
 * outbox file as one JSON line, and flush() posts the oldest lines to a server and removes them
 * once it accepts. The tests share the outbox file, the clock, the token and the log with the code
 * under test. Tests driven by a table therefore write or remove the outbox before each row. Outbox
 * lines and request bodies are mostly compared as exact text, so key order, spacing and escaping
 * belong to the contract.
 */
#include "support/json_writer.h"
#include "support/usage_telemetry.h"
#include "tests/support/reporting_fixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using usage_telemetry::OUTBOX_PATH;
using usage_telemetry::Payload;
using usage_telemetry::UsageTelemetry;

namespace {

// Builds a stored line by hand in the compact form track() writes, so that a test can fill the
// outbox without hundreds of calls. The index in the name (e0, e1, ...) makes order and losses
// visible.
QByteArray event_line(int index)
{
    return QString(R"({"event_name":"e%1","occurred_at":"2026-06-27T08:15:30+00:00","payload":{}})")
        .arg(index)
        .toUtf8();
}

// Ends every line with a line feed, the last one included, so the result can be compared with the
// outbox file byte for byte.
QByteArray joined(const QByteArrayList& lines)
{
    QByteArray out;
    for (const QByteArray& line : lines) {
        out += line + "\n";
    }
    return out;
}

// Keeps the order of the events array. A body that is not JSON or lacks a key throws here and so
// fails the calling test.
QStringList sent_event_names(const test_http::ReceivedRequest& request)
{
    QStringList names;
    const nlohmann::json body = nlohmann::json::parse(request.body);
    for (const auto& event : body.at("events")) {
        names << QString::fromStdString(event.at("event_name").get<std::string>());
    }
    return names;
}

} // namespace

TEST(JsonWriter, SpacedAndCompactFormsKeepOrderAndUnicode)
{
    // An ordered object keeps insertion order. The default nlohmann::json sorts its keys and would
    // put "a" before "z".
    nlohmann::ordered_json value = nlohmann::ordered_json::object();
    value["z"] = "Заказ \"№1\"\n";
    value["a"] = nlohmann::ordered_json::array({1, true, nullptr});
    value["empty"] = nlohmann::ordered_json::object();
    value["list"] = nlohmann::ordered_json::array();
    EXPECT_EQ(usage_telemetry::to_spaced_json(value),
              R"({"z": "Заказ \"№1\"\n", "a": [1, true, null], "empty": {}, "list": []})");
    EXPECT_EQ(usage_telemetry::to_compact_json(value),
              R"({"z":"Заказ \"№1\"\n","a":[1,true,null],"empty":{},"list":[]})");
}

class UsageTelemetryTest : public ReportingTest
{
};

TEST_F(UsageTelemetryTest, EventNamesAreTrimmedLowerCasedAndLimitedTo64Characters)
{
    struct Case
    {
        const char* name;
        QString input;
        QString stored; // empty: dropped
    };
    // The limit counts characters after trimming, not bytes, and a longer name is dropped instead
    // of cut. 64 Cyrillic letters take 128 bytes and pass; 65 letters b with a blank on each side
    // are 67 characters, trimmed to 65, and are dropped.
    const Case cases[] = {
        {"mixed case with blanks", "  Order_Saved \t", "order_saved"},
        {"empty", "", ""},
        {"blanks only", "   ", ""},
        {"64 characters", QString(64, 'a'), QString(64, 'a')},
        {"65 characters", QString(65, 'a'), ""},
        {"64 Cyrillic characters (128 bytes)", QString(64, QChar(0x44F)), QString(64, QChar(0x44F))},
        {"65 characters after trimming 2 blanks", " " + QString(65, 'b') + " ", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row starts without a file, so the line count below is the count for this row alone.
        QFile::remove(OUTBOX_PATH());
        make_telemetry("")->track(row.input);
        const QByteArrayList lines = file_lines(OUTBOX_PATH());
        if (row.stored.isEmpty()) {
            EXPECT_TRUE(lines.isEmpty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(QString::fromStdString(nlohmann::json::parse(lines[0]).at("event_name").get<std::string>()),
                  row.stored);
    }
}

TEST_F(UsageTelemetryTest, PayloadKeepsOnlySafeKeysWithClampedValues)
{
    struct Case
    {
        const char* name;
        Payload payload;
        std::string expected;
    };
    // 60 + 7 = 67 characters, of which 64 may stay: the 60 x and four Cyrillic letters. A limit in
    // bytes would leave only two of those letters.
    const QString long_text = QString(60, 'x') + "абвгдеж";
    // Whole numbers are clamped to 0..10000, so 20000 becomes 10000 and -3 becomes 0. The value
    // 2^63 does not fit a signed 64-bit integer: read as signed it would turn negative and end up
    // as 0 instead of 10000. Booleans must not fall into the number branch, or true would be
    // stored as 1. Fractions are refused by type, which is why 3.0 goes as well.
    const Case cases[] = {
        {"number above the limit", {{"items_count", 20000}}, R"({"items_count":10000})"},
        {"negative number", {{"items_count", -3}}, R"({"items_count":0})"},
        {"64-bit numbers",
         {{"zones_count", qlonglong(1) << 40}, {"changes_count", qulonglong(1) << 63}},
         R"({"zones_count":10000,"changes_count":10000})"},
        {"boolean stays a boolean",
         {{"has_mockup", true}, {"result", false}},
         R"({"has_mockup":true,"result":false})"},
        {"key outside the safe list",
         {{"customer_name", "Иванов"}, {"area", "order"}},
         R"({"area":"order"})"},
        {"fraction dropped, even a whole one", {{"zones_count", 2.5}, {"items_count", 3.0}}, R"({})"},
        {"none and lists dropped", {{"area", QVariant()}, {"feature", QStringList{"a"}}}, R"({})"},
        {"text cut to 64 characters",
         {{"error_type", long_text}},
         R"({"error_type":")" + (QString(60, 'x') + "абвг").toStdString() + R"("})"},
        {"caller's order kept",
         {{"zones_count", 2}, {"document_kind", "order"}, {"area", "заказ"}},
         R"({"zones_count":2,"document_kind":"order","area":"заказ"})"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(usage_telemetry::to_compact_json(UsageTelemetry::_sanitize_payload(row.payload)),
                  row.expected);
    }
}

TEST_F(UsageTelemetryTest, OutboxLineIsCompactUtf8WithUtcTimeInMicroseconds)
{
    struct Case
    {
        const char* name;
        QDateTime now;
        const char* occurred_at;
    };
    // QTime resolves milliseconds, so the last three of the six digits are zeros: 5 ms gives
    // .005000. The fraction disappears when it is zero. In the last row 02:00 at UTC+3 is 23:00 of
    // the previous day, which also changes the year.
    const Case cases[] = {
        {"milliseconds", QDateTime(QDate(2026, 6, 27), QTime(8, 15, 30, 123), QTimeZone::utc()),
         "2026-06-27T08:15:30.123000+00:00"},
        {"no fraction when zero", QDateTime(QDate(2026, 6, 27), QTime(8, 15, 30), QTimeZone::utc()),
         "2026-06-27T08:15:30+00:00"},
        {"local time converted to UTC", QDateTime(QDate(2026, 1, 1), QTime(2, 0, 0, 5), QTimeZone(3 * 3600)),
         "2025-12-31T23:00:00.005000+00:00"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QFile::remove(OUTBOX_PATH());
        // The clock holds a reference to row, so it may be read only while cases exists. Each
        // round replaces it.
        app_clock::set_now_function([&row] { return row.now; });
        make_telemetry("")->track("Order_Saved",
                                  {{"area", "заказ"}, {"has_mockup", true}, {"items_count", 3}});
        // Comparing the whole file also fixes the order of the three keys and the single line feed
        // at the end.
        EXPECT_EQ(test_support::read_file(OUTBOX_PATH()),
                  QByteArray(R"({"event_name":"order_saved","occurred_at":")") + row.occurred_at +
                      R"(","payload":{"area":"заказ","has_mockup":true,"items_count":3}})" + "\n");
    }
}

TEST_F(UsageTelemetryTest, OutboxKeepsTheNewest1000Events)
{
    QByteArrayList lines;
    for (int index = 0; index < 1000; ++index) {
        lines << event_line(index);
    }
    // The two blank lines at the end must not count as events. The outbox is full, so the new
    // event pushes out e0 alone; if blank lines counted, e1 and e2 would be lost too.
    test_support::write_file(OUTBOX_PATH(), joined(lines) + "\n  \n");
    make_telemetry("")->track("e1000");

    const QByteArrayList stored = file_lines(OUTBOX_PATH());
    ASSERT_EQ(stored.size(), 1000);
    EXPECT_EQ(stored.first(), event_line(1));
    EXPECT_EQ(stored[998], event_line(999));
    EXPECT_TRUE(stored.last().startsWith(R"({"event_name":"e1000",)"));
}

TEST_F(UsageTelemetryTest, FlushSendsOneBatchOf100AndKeepsTheRestInOrder)
{
    test_http::LocalServer server;
    QByteArrayList lines;
    for (int index = 0; index < 250; ++index) {
        lines << event_line(index);
    }
    test_support::write_file(OUTBOX_PATH(), joined(lines));
    auto telemetry = make_telemetry(server.base_url());

    // One call sends at most one batch and returns the number of events sent, so 250 lines take
    // three calls: 100, 100 and 50.
    EXPECT_EQ(telemetry->flush(), 100);
    ASSERT_EQ(server.requests().size(), 1u);
    QStringList expected;
    for (int index = 0; index < 100; ++index) {
        expected << QString("e%1").arg(index);
    }
    EXPECT_EQ(sent_event_names(server.requests()[0]), expected);
    // The other 150 lines stay exactly as they were.
    EXPECT_EQ(test_support::read_file(OUTBOX_PATH()), joined(lines.mid(100)));
    EXPECT_TRUE(log_text().contains("telemetry.flush.success | count=100"));

    EXPECT_EQ(telemetry->flush(), 100);
    EXPECT_EQ(telemetry->flush(), 50);
    // When the last batch has gone, the file is deleted, not left empty.
    EXPECT_FALSE(QFileInfo::exists(OUTBOX_PATH()));
    EXPECT_EQ(sent_event_names(server.requests()[2]).first(), "e200");
}

TEST_F(UsageTelemetryTest, DamagedLinesGoAfterSuccessAndStayAfterFailure)
{
    // Three good events among four damaged lines: JSON cut short, an array where an object is
    // expected, an empty event name, and bytes that are not UTF-8. The good lines stand between
    // the damaged ones, so reading must go on after each bad line.
    const QByteArray outbox = event_line(1) + "\n{\"event_name\": \"broken\n" + event_line(2) + "\n[1, 2]\n" +
                              R"({"event_name":""})" + "\n" + "\xff\xfe not json\n" + event_line(3) + "\n";
    struct Case
    {
        const char* name;
        int status;
        int delay_ms;
        bool refused;
        int sent;
        const char* deferred_error; // nullptr: success
    };
    // The last row answers 200, but 1500 ms after the client's time limit, so the delivery must
    // count as failed.
    const Case cases[] = {
        {"success", 200, 0, false, 3, nullptr},
        {"HTTP 500", 500, 0, false, 0, "HttpStatusError"},
        {"refused port", 200, 0, true, 0, "NetworkError"},
        {"server answers after the time-out", 200, usage_telemetry::USAGE_TIMEOUT_MS + 1500, false, 0,
         "RequestTimeout"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new server for each row keeps the request count and the delayed answer of one row out
        // of the next.
        test_http::LocalServer server;
        server.respond(row.status, "{}", row.delay_ms);
        test_support::write_file(OUTBOX_PATH(), outbox);
        auto telemetry = make_telemetry(row.refused ? test_http::refused_url() : server.base_url());

        EXPECT_EQ(telemetry->flush(), row.sent);
        if (row.deferred_error == nullptr) {
            EXPECT_FALSE(QFileInfo::exists(OUTBOX_PATH()));
            ASSERT_EQ(server.requests().size(), 1u);
            EXPECT_EQ(sent_event_names(server.requests()[0]), QStringList({"e1", "e2", "e3"}));
        } else {
            // A failed delivery leaves every byte in place, damaged lines included, so a later
            // flush can send the same events again.
            EXPECT_EQ(test_support::read_file(OUTBOX_PATH()), outbox);
            // The log grows over the rows, but each failing row expects a different error name, so
            // an earlier row cannot satisfy this check.
            EXPECT_TRUE(
                log_text().contains(QString("telemetry.flush.deferred | error=") + row.deferred_error))
                << log_text().toStdString();
        }
    }
}

TEST_F(UsageTelemetryTest, EventsWaitForATokenAndDamagedLinesGoWithTheFirstTokenedFlush)
{
    test_http::LocalServer server;
    // None of these lines yields an event: the first is not JSON, the second is not an object and
    // the third has no event name.
    const QByteArray damaged = "not json\n[]\n{\"payload\":{}}\n";
    const QByteArray with_event = damaged + event_line(7) + "\n";
    struct Case
    {
        const char* name;
        QString token;
        QByteArray outbox;
        bool kept;
    };
    // A token made of blanks counts as no token, and without one the outbox is not cleaned at all.
    // With a token and no good line there is nothing to send, so the file is deleted without a
    // request.
    const Case cases[] = {
        {"no token keeps events", "", with_event, true},
        {"blank token keeps events", "  \t", with_event, true},
        {"no token keeps damaged lines", "", damaged, true},
        {"token deletes an outbox of damaged lines", "tok-1", damaged, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        m_token = row.token;
        test_support::write_file(OUTBOX_PATH(), row.outbox);
        // The result is 0 in all four rows, so only the state of the file tells keeping from
        // deleting.
        EXPECT_EQ(make_telemetry(server.base_url())->flush(), 0);
        EXPECT_EQ(QFileInfo::exists(OUTBOX_PATH()), row.kept);
        if (row.kept) {
            EXPECT_EQ(test_support::read_file(OUTBOX_PATH()), row.outbox);
        }
    }
    EXPECT_TRUE(server.requests().empty());

    // Without a service address nothing leaves and nothing is deleted.
    m_token = "tok-1";
    test_support::write_file(OUTBOX_PATH(), with_event);
    EXPECT_EQ(make_telemetry("")->flush(), 0);
    EXPECT_EQ(test_support::read_file(OUTBOX_PATH()), with_event);
}

TEST_F(UsageTelemetryTest, BatchRequestAsTheServerReceivesIt)
{
    test_http::LocalServer server;
    // The blanks around the token and the slashes after the address must both vanish: the body
    // below holds "tok-1" and the path starts with a single slash.
    m_token = "  tok-1 \n";
    auto telemetry = make_telemetry(server.base_url() + "//");
    // This event takes its time from the clock as it stands before the change below, which the
    // request shows as 08:15:30.123000.
    telemetry->track("app_start");
    app_clock::set_now_function(
        [] { return QDateTime(QDate(2026, 6, 27), QTime(8, 15, 31), QTimeZone::utc()); });
    telemetry->track("order_saved", {{"area", "заказ"}, {"has_mockup", true}, {"items_count", 3}});

    ASSERT_EQ(telemetry->flush(), 2);
    ASSERT_EQ(server.requests().size(), 1u);
    const test_http::ReceivedRequest request = server.requests()[0];
    EXPECT_EQ(request.path, "/api/v1/usage/events");
    // The outbox holds compact JSON, but the request uses the spaced form, so stored events are
    // written anew with their key order kept.
    EXPECT_EQ(
        request.body,
        R"({"device_token": "tok-1", "device": {"os_name": "TestOS 1", "locale": "ru_RU"}, "events": [)"
        R"({"event_name": "app_start", "occurred_at": "2026-06-27T08:15:30.123000+00:00", "payload": {}}, )"
        R"({"event_name": "order_saved", "occurred_at": "2026-06-27T08:15:31+00:00", )"
        R"("payload": {"area": "заказ", "has_mockup": true, "items_count": 3}}]})");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // The length must count UTF-8 bytes. Each Cyrillic letter takes two, so a count of characters
    // would come out too small.
    EXPECT_EQ(request.header("Content-Length"), std::to_string(request.body.size()));
    // Only the transport's own headers besides Content-Type: no User-Agent, nothing of ours.
    for (const auto& [name, value] : request.headers) {
        SCOPED_TRACE(name);
        const QString lowered = QString::fromStdString(name).toLower();
        EXPECT_TRUE(lowered == "host" || lowered == "accept" || lowered == "content-type" ||
                    lowered == "content-length" || lowered == "remote_addr" || lowered == "remote_port" ||
                    lowered == "local_addr" || lowered == "local_port");
    }
    EXPECT_FALSE(request.has_header("User-Agent"));
    // The token belongs in the request only and must not reach the log.
    EXPECT_FALSE(log_text().contains("tok-1"));
}

TEST_F(UsageTelemetryTest, FailingOutboxLogsOncePerEventAndNeverLoops)
{
    // Running as root, permissions cannot make the file unwritable; a folder in its place can.
    ASSERT_TRUE(QDir().mkpath(OUTBOX_PATH()));
    auto telemetry = make_telemetry("");
    int reports = 0;
    // Plays the part of a hook that turns a logged error into another event. This is the path that
    // could recurse: track() fails, logs, reports, and is called again from inside the report.
    app_logging::set_error_reporter([&](const QString& error_type, const QString& area) {
        ++reports;
        telemetry->track("app_error", {{"error_type", error_type}, {"area", area}});
    });

    EXPECT_NO_THROW(telemetry->track("order_saved", {{"items_count", 1}}));
    // One record for the event, one for the app_error it reported; the reporter is not re-entered.
    EXPECT_EQ(log_text().count("telemetry.queue.failed"), 2);
    EXPECT_EQ(reports, 1);

    // A second event adds two records and one report again, which shows that the guard against
    // re-entry is released after each failure.
    EXPECT_NO_THROW(telemetry->track("blank_opened", {{"document_kind", "order"}}));
    EXPECT_EQ(log_text().count("telemetry.queue.failed"), 4);
    EXPECT_EQ(reports, 2);
    // A failed write must not remove or replace what stands at the outbox path.
    EXPECT_TRUE(QFileInfo(OUTBOX_PATH()).isDir());
}
