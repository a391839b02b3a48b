/*
 * Sends one blocking POST through libcurl and turns its outcome into a response or an exception.
 * post_json sets up a handle of its own for each call, and during the transfer curl calls back to
 * collect the body, note the status line and ask whether to cancel. Afterwards the curl code is
 * judged first, then the HTTP status, so a status error means that an answer did arrive.
 */
#include "support/http_client.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace usage_telemetry {

namespace {

void ensure_curl_initialised()
{
    // Two threads may make their first request together; call_once lets one initialise curl and
    // holds the other until it is ready.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Curl hands over the body in pieces, so each is appended; returning a count other than the one
// received would make curl abort the transfer.
size_t append_body(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Keeps the last status line, so an interim "100 Continue" does not hide the real one.
size_t remember_status_line(char* data, size_t size, size_t count, void* target)
{
    const std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        std::string trimmed = line;
        while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == '\n')) {
            trimmed.pop_back();
        }
        *static_cast<std::string*>(target) = trimmed;
    }
    return size * count;
}

// Curl calls this at least about once a second, even while the server stays silent.
int check_cancel(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero answer ends curl_easy_perform with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<const std::atomic_bool*>(flag)->load() ? 1 : 0;
}

struct CurlDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

struct HeaderListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

HttpResponse post_json(const QString& url, const std::string& body, const HttpHeaders& headers,
                       int timeout_ms, const std::atomic_bool* cancel)
{
    ensure_curl_initialised();
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        throw NetworkError("Не удалось подготовить HTTP-запрос");
    }
    curl_slist* raw_list = nullptr;
    for (const auto& [name, value] : headers) {
        raw_list = curl_slist_append(raw_list, (name + ": " + value).c_str());
    }
    // Without this curl adds "Expect: 100-continue" to larger bodies and waits for the reply.
    raw_list = curl_slist_append(raw_list, "Expect:");
    std::unique_ptr<curl_slist, HeaderListDeleter> header_list(raw_list);

    const std::string address = url.toStdString();
    std::string response_body;
    std::string status_line;
    char error_buffer[CURL_ERROR_SIZE] = {};
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // Curl keeps this pointer and does not copy, so body must stay alive and unchanged until
    // curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, header_list.get());
    // Signals are unsafe in a GUI process; the time-outs then rely on curl's own timers.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // This limit covers the whole request, connecting included, and not each step of it.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_ms));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout_ms));
    // Loopback never goes through a proxy; other hosts follow the environment's proxy settings.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response_body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, remember_status_line);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &status_line);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
    if (cancel != nullptr) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, check_cancel);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool*>(cancel));
        // Progress reports are off by default, and while they are off check_cancel is not called.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        // The buffer starts zeroed, so a zero first byte means curl left no message of its own.
        const std::string reason = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code);
        if (code == CURLE_ABORTED_BY_CALLBACK) {
            throw NetworkError("Отправка прервана при выходе из программы");
        }
        if (code == CURLE_OPERATION_TIMEDOUT) {
            throw RequestTimeout("Сервер не ответил вовремя: " + reason);
        }
        throw NetworkError("Нет связи с сервером: " + reason);
    }
    HttpResponse response;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(response_body);
    // Redirects are not followed, curl's default, so a 302 also ends here as an HttpStatusError.
    if (response.status < 200 || response.status > 299) {
        std::string text = response.body;
        if (text.empty()) {
            // With an empty body a 503 reads "HTTP/1.1 503 Service Unavailable", or "HTTP 503" if
            // no status line came.
            text = status_line.empty() ? "HTTP " + std::to_string(response.status) : status_line;
        }
        throw HttpStatusError(response.status, text);
    }
    return response;
}

} // namespace usage_telemetry
