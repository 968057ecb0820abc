/*
 * Fetches a URL with curl on the calling thread, Write gathering the body as it arrives;
 * WebRequest::Get runs the same call on a detached thread. The worker and the request share one
 * State, whose done flag tells the poller that the response is complete.
 */
#include "services/web/HttpGet.h"

#include <curl/curl.h>

#include <mutex>
#include <thread>

namespace kravix {
namespace {

struct Sink {
    std::string* body;
    size_t limit;
    bool overflow = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // A body of exactly limit bytes still passes: with 65536 allowed, one byte more ends the
    // transfer.
    if (sink->body->size() + n > sink->limit) {
        sink->overflow = true;
        return 0;  // makes curl stop with a write error
    }
    sink->body->append(data, n);
    return n;
}

bool WebScheme(const std::string& url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

}  // namespace

HttpResponse HttpGet(const std::string& url, const HttpGetOptions& options) {
    HttpResponse r;
    if (!WebScheme(url)) {
        r.error = "not an http or https URL";
        return r;
    }
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "curl could not start";
        return r;
    }
    Sink sink{&r.body, options.maxBody};
    char message[CURL_ERROR_SIZE] = {};
    const long ms = static_cast<long>(options.timeout.count());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Worker threads must not get curl's timeout signals.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    // A 404 also ends in CURLE_OK, so received says nothing about success; the status does.
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        r.received = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    } else {
        // Overflow is asked first because curl itself would report only a failed write. An empty
        // buffer means curl left no detail, so the code's general text is used.
        r.error = sink.overflow ? "the answer is too long"
                                : (message[0] ? message : curl_easy_strerror(code));
        r.body.clear();
    }
    curl_easy_cleanup(curl);
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, HttpGetOptions options) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest());
    // The thread holds the state, not the request, so a dropped request still leaves it a valid
    // place to write.
    std::thread([state = request->state_, url = std::move(url), options] {
        state->response = HttpGet(url, options);
        // Must come after the response is stored: the release pairs with the acquire in isDone().
        state->done.store(true, std::memory_order_release);
    }).detach();
    return request;
}

}  // namespace kravix
