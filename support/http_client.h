#pragma once

#include <QString>

#include <atomic>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A synchronous JSON POST over libcurl for the reporting service.
namespace usage_telemetry {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse
{
    long status = 0;
    std::string body;
};

// The service could not be reached (refused, unknown host, broken connection).
class NetworkError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The service did not answer within the time-out.
class RequestTimeout : public NetworkError
{
public:
    using NetworkError::NetworkError;
};

// The service answered with a status outside 2xx; the text is the response body,
// or the status line when the body is empty.
class HttpStatusError : public std::runtime_error
{
public:
    HttpStatusError(long status, const std::string& text) : std::runtime_error(text), m_status(status) {}
    long status() const { return m_status; }

private:
    long m_status;
};

// The service answered, but not in the form agreed (for example not a JSON object).
class InvalidResponse : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Posts body with the given headers (the library adds only its transport headers);
// returns the 2xx response or throws one of the errors above. When `cancel` is given and becomes
// true, the request gives up within about a second with a NetworkError.
HttpResponse post_json(const QString& url, const std::string& body, const HttpHeaders& headers,
                       int timeout_ms, const std::atomic_bool* cancel = nullptr);

} // namespace usage_telemetry
