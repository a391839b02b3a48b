#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A real HTTP server on 127.0.0.1 for the reporting tests: records every request and
// answers with a chosen status and body, optionally after a delay.
namespace test_http {

struct ReceivedRequest
{
    std::string path;
    std::string body;
    httplib::Headers headers;

    std::string header(const std::string& name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
    bool has_header(const std::string& name) const { return headers.find(name) != headers.end(); }
};

class LocalServer
{
public:
    LocalServer()
    {
        m_server.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(m_mutex);
            m_requests.push_back({request.path, request.body, request.headers});
            if (m_delay_ms > 0) {
                m_wake.wait_for(lock, std::chrono::milliseconds(m_delay_ms), [this] { return m_stopping; });
            }
            response.status = m_status;
            response.set_content(m_body, "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~LocalServer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_server.stop();
        m_thread.join();
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    void respond(int status, const std::string& body, int delay_ms = 0)
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_body = body;
        m_delay_ms = delay_ms;
    }
    std::vector<ReceivedRequest> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    QString base_url() const { return QString("http://127.0.0.1:%1").arg(m_port); }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<ReceivedRequest> m_requests;
    int m_status = 200;
    std::string m_body = R"({"id": "fb-1"})";
    int m_delay_ms = 0;
    bool m_stopping = false;
};

// An address on 127.0.0.1 where nothing listens: a port taken and released again. A whole server,
// started and stopped at the end of the block, so its socket is closed for certain.
inline QString refused_url()
{
    QString url;
    {
        LocalServer server;
        url = server.base_url();
    }
    return url;
}

// The requests of a start-up send, their number checked by the caller: one per queued feedback
// record, in the order of `subjects` and each with device_token, then the usage batch.
inline void expect_feedback_then_batch(const std::vector<ReceivedRequest>& requests,
                                       const std::vector<const char*>& subjects,
                                       const std::string& device_token)
{
    for (size_t index = 0; index < subjects.size(); ++index) {
        SCOPED_TRACE(subjects[index]);
        EXPECT_EQ(requests[index].path, "/api/v1/beta/feedback");
        EXPECT_NE(requests[index].body.find(std::string(R"("subject": ")") + subjects[index] + "\""),
                  std::string::npos);
        EXPECT_EQ(requests[index].body.rfind(R"({"device_token": ")" + device_token + "\"", 0), 0u);
    }
    EXPECT_EQ(requests[subjects.size()].path, "/api/v1/usage/events");
}

} // namespace test_http
