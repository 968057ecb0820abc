// HTTP GET against a loopback server: answers, error statuses, silence and refused URLs.
#include "services/web/HttpGet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/services/web/LoopbackHttp.h"

namespace kravix {
namespace {

using namespace std::chrono_literals;

// Being received and having succeeded are separate: the 500 and 404 answers count as received and
// keep their status and body, but succeeded() is false for them.
TEST(HttpGetTest, TheAnswerComesWithItsStatus) {
    const struct {
        int status;
        const char* body;
        bool succeeded;
    } cases[] = {{200, "16", true}, {200, "", true}, {500, "oops", false}, {404, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        LoopbackHttp server(LoopbackHttp::Mode::Answer, c.status, c.body);
        const HttpResponse r = HttpGet(server.url());
        EXPECT_TRUE(r.received);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.succeeded(), c.succeeded);
        EXPECT_EQ(r.body, c.body);
    }
}

TEST(HttpGetTest, NothingAtAllOrSilenceIsAnErrorWithinTheTimeout) {
    {
        // The connection is accepted and then closed without a reply, so the failure must show as
        // an error text and not as an empty answer.
        LoopbackHttp server(LoopbackHttp::Mode::Close);
        const HttpResponse r = HttpGet(server.url());
        EXPECT_FALSE(r.received);
        EXPECT_FALSE(r.error.empty());
    }
    LoopbackHttp server(LoopbackHttp::Mode::Silent);
    HttpGetOptions o;
    // The lower bound of 250 ms below shows that the call really waited for an answer, while the
    // upper bound of 3 s leaves a slow machine plenty of room.
    o.timeout = 300ms;
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse r = HttpGet(server.url(), o);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(r.received);
    EXPECT_LT(took, 3s);
    EXPECT_GE(took, 250ms);
}

TEST(HttpGetTest, OnlyWebUrlsAreFetchedAndLongAnswersAreRefused) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "gopher://x"}) {
        const HttpResponse r = HttpGet(url);
        EXPECT_FALSE(r.received) << url;
        EXPECT_FALSE(r.error.empty()) << url;
    }
    // The body of 5000 bytes is over the limit of 1000. The answer must be dropped whole, not cut
    // to 1000 bytes, even though its status is 200.
    LoopbackHttp server(LoopbackHttp::Mode::Answer, 200, std::string(5000, '7'));
    HttpGetOptions o;
    o.maxBody = 1000;
    const HttpResponse r = HttpGet(server.url(), o);
    EXPECT_FALSE(r.received);
    EXPECT_TRUE(r.body.empty());
}

TEST(HttpGetTest, ARequestRunsOnItsOwnThreadAndIsPolled) {
    LoopbackHttp server(LoopbackHttp::Mode::Answer, 200, "15");
    auto request = WebRequest::Get(server.url());
    // Waits up to 500 times 10 ms, about five seconds, and the response is read only once isDone()
    // holds.
    for (int i = 0; i < 500 && !request->isDone(); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->response().body, "15");
    // Dropping a request that has not finished does not wait for it.
    LoopbackHttp silent(LoopbackHttp::Mode::Silent);
    HttpGetOptions o;
    o.timeout = 200ms;
    const auto start = std::chrono::steady_clock::now();
    // The limit of 100 ms is half the request's timeout, so a reset that waited for the request to
    // time out would fail.
    WebRequest::Get(silent.url(), o).reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    // Outlasts the 200 ms timeout, so the dropped request has time to end while the silent server
    // still exists.
    std::this_thread::sleep_for(400ms);
}

}  // namespace
}  // namespace kravix
