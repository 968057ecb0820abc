#pragma once
// Plain HTTP GET requests through libcurl: a blocking call for worker threads and a request that
// runs on a worker thread of its own and is polled from the main thread.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace kravix {

struct HttpResponse {
    // True when a response with a status line arrived, whatever the status.
    bool received = false;
    long status = 0;
    std::string body;
    // Why nothing arrived (curl's message), or why the body was cut off.
    std::string error;

    bool succeeded() const { return received && status >= 200 && status < 300; }
};

struct HttpGetOptions {
    std::chrono::milliseconds timeout{4000};
    // A longer body is refused: the game only asks for short answers.
    size_t maxBody = 64 * 1024;
};

// Only http:// and https:// URLs are fetched; redirects are not followed.
HttpResponse HttpGet(const std::string& url, const HttpGetOptions& options = {});

// One GET on a worker thread. The main thread polls isDone() between frames and then reads the
// response. Dropping the request never waits: the worker finishes on its own within the timeout.
class WebRequest {
  public:
    static std::shared_ptr<WebRequest> Get(std::string url, HttpGetOptions options = {});

    bool isDone() const { return state_->done.load(std::memory_order_acquire); }
    // Valid once isDone() is true.
    const HttpResponse& response() const { return state_->response; }

  private:
    struct State {
        std::atomic<bool> done{false};
        HttpResponse response;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace kravix
