/*
 * Checks that queued feedback and usage events survive, or leave, their outbox files correctly
 * while a send runs on another thread. The fixture's own m_telemetry and m_queue have an empty
 * address and serve to fill the two files; a second set of senders, given the address of a local
 * server, reads the same files and delivers them. The tests synchronise on the number of requests
 * the server has recorded, then compare the files and requests with what should remain or arrive.
 */
#include "support/background_sender.h"
#include "support/feedback_sender.h"
#include "support/outbox_file.h"
#include "tests/support/reporting_fixture.h"

#include <QFileInfo>

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using usage_telemetry::FEEDBACK_OUTBOX_PATH;
using usage_telemetry::OUTBOX_PATH;

namespace {

// Polls until the condition holds or about 20 s have passed.
bool wait_for(const std::function<bool()>& condition)
{
    for (int step = 0; step < 2000; ++step) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more check after the last sleep, so a condition that came true during those 10 ms still
    // counts.
    return condition();
}

usage_telemetry::FeedbackData feedback(const QString& subject)
{
    usage_telemetry::FeedbackData data;
    data.category = "ошибка";
    data.area = "заказ";
    data.severity = "критично";
    data.subject = subject;
    data.message = "подробности";
    return data;
}

} // namespace

class BackgroundSenderTest : public ReportingTest
{
protected:
    void SetUp() override
    {
        // The base step comes first: it sets up the data root, the log and the clock that the
        // objects below work with.
        ReportingTest::SetUp();
        m_telemetry = make_telemetry(QString());
        m_queue = std::make_unique<usage_telemetry::FeedbackSender>(QString(), token_provider(),
                                                                    &ReportingTest::device, *m_telemetry);
    }
    // Queues a record as a failed send would.
    void queue(const QString& subject)
    {
        m_queue->_queue_feedback(m_queue->_build_record(feedback(subject)));
    }

    // Declared before m_queue, which is built from *m_telemetry: members are destroyed in reverse
    // order, so m_queue goes first.
    std::unique_ptr<usage_telemetry::UsageTelemetry> m_telemetry;
    std::unique_ptr<usage_telemetry::FeedbackSender> m_queue;
};

TEST_F(BackgroundSenderTest, DeliveredLinesLeaveTheOutboxOneForOne)
{
    // Each removed entry takes away at most one equal line: {"a", "a", "b"} without {"a"} keeps
    // {"a", "b"}. The order of the removed entries does not matter, and an entry with no match
    // changes nothing.
    const struct
    {
        const char* name;
        QByteArrayList current;
        QByteArrayList removed;
        QByteArrayList kept;
    } cases[] = {
        {"new lines after the sent ones", {"a", "b", "c"}, {"a", "b"}, {"c"}},
        {"a repeated record is two records", {"a", "a", "b"}, {"a"}, {"a", "b"}},
        {"order of the rest kept", {"x", "a", "y", "b", "z"}, {"b", "a"}, {"x", "y", "z"}},
        {"a line no longer there", {"c"}, {"a"}, {"c"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(usage_telemetry::_without_lines(row.current, row.removed), row.kept);
    }
}

// The window keeps recording while the start-up batch is on its way; a flush that wrote back only
// what it had read would throw those events away.
TEST_F(BackgroundSenderTest, WhatIsQueuedDuringASendStays)
{
    test_http::LocalServer server;
    // The server records a request before it waits, so each answer stays open for 700 ms after the
    // request becomes visible. The test adds its new records in that gap.
    server.respond(200, R"({"id": "fb-1"})", 700);
    m_telemetry->track("app_start");
    queue("первый");
    auto sending_telemetry = make_telemetry(server.base_url());
    usage_telemetry::FeedbackSender sending_feedback(server.base_url(), token_provider(),
                                                     &ReportingTest::device, *sending_telemetry);
    // One thread runs both flushes in turn, so request 1 is the feedback record and request 2 the
    // usage batch.
    std::thread sends([&] {
        sending_feedback.flush_feedback_outbox();
        sending_telemetry->flush();
    });
    ASSERT_TRUE(wait_for([&] { return server.requests().size() == 1; }));
    // The first record is still unanswered here, so this line is appended to a file the running
    // flush has already read.
    queue("второй");
    ASSERT_TRUE(wait_for([&] { return server.requests().size() == 2; }));
    m_telemetry->track("order_saved");
    // Both flushes must have finished rewriting their files before these are read below.
    sends.join();

    const QByteArrayList queued = file_lines(FEEDBACK_OUTBOX_PATH());
    ASSERT_EQ(queued.size(), 1);
    EXPECT_TRUE(queued[0].contains(R"("subject": "второй")"));
    const QByteArrayList events = file_lines(OUTBOX_PATH());
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events[0].startsWith(R"({"event_name":"order_saved")"));
}

// Quitting while the service holds a request open: the sender gives up within the quit wait, and
// every record is still queued exactly as it was, without the token.
TEST_F(BackgroundSenderTest, StoppingDuringAHangingSendLosesNothing)
{
    test_http::LocalServer server;
    // The delay is far longer than the test. The server's destructor wakes the waiting handler, so
    // the minute is not spent.
    server.respond(200, R"({"id": "late"})", 60000);
    queue("раз");
    queue("два");
    queue("три");
    m_telemetry->track("app_start");
    const QByteArray feedback_before = test_support::read_file(FEEDBACK_OUTBOX_PATH());
    const QByteArray events_before = test_support::read_file(OUTBOX_PATH());

    usage_telemetry::BackgroundSender sender(server.base_url(), token_provider(), &ReportingTest::device);
    sender.start();
    // Waiting for the request makes sure that stop interrupts a send in progress and not a thread
    // that has yet to begin.
    ASSERT_TRUE(wait_for([&] { return server.requests().size() == 1; }));
    EXPECT_FALSE(sender.finished());
    EXPECT_TRUE(sender.stop(usage_telemetry::QUIT_WAIT_MS));

    EXPECT_TRUE(sender.finished());
    // The other two feedback records and the usage batch are not attempted once the first send is
    // given up.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(test_support::read_file(FEEDBACK_OUTBOX_PATH()), feedback_before);
    EXPECT_FALSE(feedback_before.contains("tok-1"));
    EXPECT_EQ(test_support::read_file(OUTBOX_PATH()), events_before);
}

TEST_F(BackgroundSenderTest, QueuedFeedbackThenTheBatchAreDeliveredInOrder)
{
    test_http::LocalServer server;
    queue("раз");
    queue("два");
    queue("три");
    m_telemetry->track("app_start");

    usage_telemetry::BackgroundSender sender(server.base_url(), token_provider(), &ReportingTest::device);
    sender.start();
    ASSERT_TRUE(wait_for([&] { return sender.finished(); }));

    const std::vector<test_http::ReceivedRequest> requests = server.requests();
    // Three feedback records and one batch. This has to be an ASSERT, because the helper below
    // indexes the vector up to element 3 without checking its size.
    ASSERT_EQ(requests.size(), 4u);
    test_http::expect_feedback_then_batch(requests, {"раз", "два", "три"}, "tok-1");
    // An outbox with nothing left in it is deleted, not kept as an empty file.
    EXPECT_FALSE(QFileInfo::exists(FEEDBACK_OUTBOX_PATH()));
    EXPECT_FALSE(QFileInfo::exists(OUTBOX_PATH()));
}
