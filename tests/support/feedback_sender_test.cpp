/*
 * Checks how feedback is delivered, queued on failure and sent again later, using a local HTTP
 * server and the outbox file as evidence. submit_feedback makes one attempt and on failure appends
 * the record to the outbox with an empty token; flush_feedback_outbox later fills in the current
 * token and removes what was delivered. Expected bodies are compared as exact text, so key order
 * and spacing are part of what is tested. Log and outbox files outlive a single table row, so the
 * loops clear or rewrite the outboxes, while the log adds up over a whole test.
 */
#include "support/feedback_sender.h"
#include "tests/support/reporting_fixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using usage_telemetry::FEEDBACK_OUTBOX_PATH;
using usage_telemetry::FeedbackData;
using usage_telemetry::FeedbackSender;

namespace {

// The spaces, tab and newline around the values are deliberate: sample_body has the same texts
// without them, so a match proves that the fields are trimmed.
FeedbackData sample_feedback()
{
    FeedbackData data;
    data.category = " ошибка ";
    data.area = "заказ\n";
    data.severity = "критично";
    data.subject = "  Не считается скидка ";
    data.message = "\tСекретный текст сообщения  ";
    return data;
}

// The record as sent, with the given token.
std::string sample_body(const std::string& token, bool contact_allowed = true)
{
    // The feedback JSON has a space after each colon and comma, unlike the usage events, which are
    // written compactly. An empty token still leaves the device_token key in place.
    return R"({"device_token": ")" + token +
           R"(", "device": {"os_name": "TestOS 1", "locale": "ru_RU"}, "category": "ошибка", "area": "заказ", )"
           R"("severity": "критично", "subject": "Не считается скидка", "message": "Секретный текст сообщения", )"
           R"("contact_allowed": )" +
           (contact_allowed ? "true" : "false") + "}";
}

} // namespace

class FeedbackSenderTest : public ReportingTest
{
protected:
    std::unique_ptr<FeedbackSender> make_sender(const QString& url)
    {
        // This destroys the telemetry object given to an earlier sender, so a test must be done
        // with that sender before it asks for another.
        m_telemetry = make_telemetry(url);
        return std::make_unique<FeedbackSender>(url, token_provider(), &ReportingTest::device, *m_telemetry);
    }

    // Held by the fixture because make_sender returns only the sender, which is built from
    // *m_telemetry.
    std::unique_ptr<usage_telemetry::UsageTelemetry> m_telemetry;
};

TEST_F(FeedbackSenderTest, DeliveredFeedbackAsTheServerReceivesIt)
{
    struct Case
    {
        const char* name;
        std::string answer;
        QString id;
        bool contact_allowed;
    };
    // A numeric id comes back as text, 17 as "17". An answer without an id still counts as
    // delivered and gives an empty id.
    const Case cases[] = {
        {"text id", R"({"id": "fb-42", "status": "ok"})", "fb-42", true},
        {"number id, no contact", R"({"id": 17})", "17", false},
        {"object without id", R"({})", "", true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each delivery appends an event, so without this the second row would find two lines
        // where one is expected.
        QFile::remove(usage_telemetry::OUTBOX_PATH());
        test_http::LocalServer server;
        server.respond(201, row.answer);
        // The extra slash must not show up in the request path, which is checked below.
        auto sender = make_sender(server.base_url() + "/");
        FeedbackData data = sample_feedback();
        data.contact_allowed = row.contact_allowed;

        const usage_telemetry::FeedbackResult result = sender->submit_feedback(data);
        EXPECT_TRUE(result.sent);
        EXPECT_EQ(result.id, row.id);
        // One request only: the feedback_sent event is written to the usage outbox and not sent
        // along.
        ASSERT_EQ(server.requests().size(), 1u);
        const test_http::ReceivedRequest request = server.requests()[0];
        EXPECT_EQ(request.path, "/api/v1/beta/feedback");
        EXPECT_EQ(request.body, sample_body("tok-1", row.contact_allowed));
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("User-Agent"), "UV Vestra/0.8.5-beta");
        EXPECT_FALSE(QFileInfo::exists(FEEDBACK_OUTBOX_PATH()));
        EXPECT_TRUE(log_text().contains("feedback.submit.success | server_id=" + row.id));

        const QByteArrayList events = file_lines(usage_telemetry::OUTBOX_PATH());
        ASSERT_EQ(events.size(), 1);
        EXPECT_TRUE(events[0].startsWith(R"({"event_name":"feedback_sent",)"));
        // The payload holds the area alone, already trimmed; subject and message stay out of the
        // event.
        EXPECT_TRUE(events[0].endsWith(R"("payload":{"area":"заказ"}})"));
    }
    const QString log = log_text();
    EXPECT_TRUE(log.contains("feedback.submit.begin | category=ошибка area=заказ severity=критично "
                             "subject=Не считается скидка"));
    // The subject may appear in the log, but the message text and the token may not.
    EXPECT_FALSE(log.contains("Секретный"));
    EXPECT_FALSE(log.contains("tok-1"));
}

TEST_F(FeedbackSenderTest, FailedFeedbackIsQueuedWithoutTheDeviceToken)
{
    struct Case
    {
        const char* name;
        int status;
        std::string answer;
        int url_kind; // 0 server, 1 refused port, 2 no service
        QString error_part;
        const char* error_type;
    };
    // With url_kind 1 or 2 the request never reaches this server, so the status and answer in
    // those rows have no effect. For an HTTP error the text shown comes from the body, or contains
    // the status code when the body is empty. A 200 whose JSON is an array is a failure too.
    const Case cases[] = {
        {"HTTP 500 with a body", 500, "сервер упал", 0, "сервер упал", "HttpStatusError"},
        {"HTTP 503 without a body", 503, "", 0, "503", "HttpStatusError"},
        {"answer is not an object", 200, "[1]", 0, "JSON", "InvalidResponse"},
        {"refused port", 200, "{}", 1, "Нет связи с сервером", "NetworkError"},
        {"no service address", 200, "{}", 2, "не настроен", "NetworkError"},
    };
    m_token = "tok-secret";
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QFile::remove(FEEDBACK_OUTBOX_PATH());
        test_http::LocalServer server;
        server.respond(row.status, row.answer);
        const QString url = row.url_kind == 0   ? server.base_url()
                            : row.url_kind == 1 ? test_http::refused_url()
                                                : "";
        auto sender = make_sender(url);
        QStringList reported;
        // Collects each report as type/area, for example "NetworkError/feedback". The list belongs
        // to this row, and the next row installs a reporter with its own.
        app_logging::set_error_reporter(
            [&reported](const QString& type, const QString& area) { reported << type + "/" + area; });

        const usage_telemetry::FeedbackResult first = sender->submit_feedback(sample_feedback());
        EXPECT_FALSE(first.sent);
        EXPECT_TRUE(first.queued);
        EXPECT_TRUE(first.error.contains(row.error_part)) << first.error.toStdString();
        // Checked before the second submit, so exactly one report belongs to one failed attempt.
        EXPECT_EQ(reported, QStringList({QString(row.error_type) + "/feedback"}));
        // The same feedback again: equal records must not be merged in the outbox.
        sender->submit_feedback(sample_feedback());

        // One line per press, the token never stored.
        const QByteArrayList lines = file_lines(FEEDBACK_OUTBOX_PATH());
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].toStdString(), sample_body(""));
        EXPECT_EQ(lines[1], lines[0]);
        EXPECT_FALSE(QFileInfo::exists(usage_telemetry::OUTBOX_PATH())) << "no feedback_sent event";
    }
    const QString log = log_text();
    // Five rows with two submits each; the log is not cleared between rows.
    EXPECT_EQ(log.count("feedback.submit.failed_queued"), 10);
    EXPECT_FALSE(log.contains("tok-secret"));
    EXPECT_FALSE(log.contains("Секретный"));
}

TEST_F(FeedbackSenderTest, QueuedFeedbackIsSentWithTheCurrentToken)
{
    test_http::LocalServer server;
    const QByteArray without_token = QByteArray::fromStdString(sample_body(""));
    const QByteArray missing_token = R"({"category": "вопрос по расчёту", "message": "Почему так"})";
    const QByteArray own_token = QByteArray::fromStdString(sample_body("old-tok"));
    // Six lines: an empty token, damaged JSON, a blank line, no token key, a token of its own, and
    // an array. Only the first, fourth and fifth can be sent, which gives the count of 3.
    test_support::write_file(FEEDBACK_OUTBOX_PATH(), without_token + "\n{damaged\n\n" + missing_token + "\n" +
                                                         own_token + "\n[1, 2]\n");
    // The surrounding spaces must be gone in the bodies sent.
    m_token = " tok-now ";
    auto sender = make_sender(server.base_url());

    EXPECT_EQ(sender->flush_feedback_outbox(), 3);
    const std::vector<test_http::ReceivedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].body, sample_body("tok-now"));
    // A missing device_token is inserted as the first key, and the rest of the record keeps its
    // order.
    EXPECT_EQ(requests[1].body,
              R"({"device_token": "tok-now", "category": "вопрос по расчёту", "message": "Почему так"})");
    // A token already present in the record wins over the current one.
    EXPECT_EQ(requests[2].body, sample_body("old-tok"));
    EXPECT_EQ(requests[0].header("User-Agent"), "UV Vestra/0.8.5-beta");
    // Lines that cannot be parsed or sent stay as they were read.
    EXPECT_EQ(test_support::read_file(FEEDBACK_OUTBOX_PATH()), "{damaged\n[1, 2]\n");
    EXPECT_TRUE(log_text().contains("feedback.outbox.flushed | count=3"));
    EXPECT_FALSE(QFileInfo::exists(usage_telemetry::OUTBOX_PATH())) << "queued deliveries record no event";

    // With no unsendable line left over, the flush deletes the file instead of writing an empty
    // one.
    test_support::write_file(FEEDBACK_OUTBOX_PATH(), without_token + "\n");
    EXPECT_EQ(sender->flush_feedback_outbox(), 1);
    EXPECT_FALSE(QFileInfo::exists(FEEDBACK_OUTBOX_PATH()));
}

TEST_F(FeedbackSenderTest, QueuedFeedbackStaysWhenItCannotBeDelivered)
{
    // One record that could be sent and one damaged line: after a failed flush the file must be
    // byte for byte the same, with no token filled in.
    const QByteArray outbox = QByteArray::fromStdString(sample_body("")) + "\n{damaged\n";
    struct Case
    {
        const char* name;
        int status;
        int url_kind; // 0 server, 1 refused port, 2 no service
    };
    const Case cases[] = {{"HTTP 500", 500, 0}, {"refused port", 200, 1}, {"no service address", 200, 2}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        test_http::LocalServer server;
        server.respond(row.status, "{}");
        test_support::write_file(FEEDBACK_OUTBOX_PATH(), outbox);
        const QString url = row.url_kind == 0   ? server.base_url()
                            : row.url_kind == 1 ? test_http::refused_url()
                                                : "";
        EXPECT_EQ(make_sender(url)->flush_feedback_outbox(), 0);
        EXPECT_EQ(test_support::read_file(FEEDBACK_OUTBOX_PATH()), outbox);
    }
    // A flush that delivers nothing writes no such log line.
    EXPECT_FALSE(log_text().contains("feedback.outbox.flushed"));

    QFile::remove(FEEDBACK_OUTBOX_PATH());
    test_http::LocalServer server;
    // A missing outbox is not an error. The address works, so the absence of requests shows that
    // there was nothing to send.
    EXPECT_EQ(make_sender(server.base_url())->flush_feedback_outbox(), 0);
    EXPECT_TRUE(server.requests().empty());
}
