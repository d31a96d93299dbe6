// HTTP requests against a local test server and a real HTTP/1.0 server:
// the wire form of a GET, the connection limit, keep-alive, "Connection:
// close" and HTTP/1.0 closes, the one retry of an unanswered GET, body,
// chunk and close-delimited decoding, malformed replies and connection
// failures.

#include "Services/HttpRequest/HttpRequest.h"

#include "Core/Platform/Common/Log.h"
#include "Tests/Peers/ChildServer/ChildServer.h"
#include "Tests/Peers/HttpServer/HttpServer.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// An upper limit, not a delay: the waits that use it return as soon as their condition holds, so a
// passing run rarely comes near it.
constexpr uint32_t WAIT_MS = 5000;
// Has the form HttpRequestSetAccessToken accepts, 32 lower-case hexadecimal digits.
// GetWireFormAndTrace searches the log for its first 16 digits, so a change here has to be made
// there too.
constexpr char TOKEN[] = "0123456789abcdef0123456789abcdef";

// One OnData call as it came. The bytes are copied, so a test can look at them after the service's
// own buffer has moved on.
struct DataCall {
    uint32_t flags;
    std::string data;
};

// Records what the service tells one request.
class CRecorder final : public IHttpRequestNotify {
public:
    // With gather set, OnData also passes its calls to HttpRequestGatherReply, so the recorder
    // gets OnResponse or OnError at the end of a reply, as a real requester does. Without it only
    // the raw calls are kept.
    explicit CRecorder(bool gather = false) : m_gather(gather) {}

    void OnResponse(IInetMsg* response, CChunkedBuffer* buffer) override {
        std::string body(buffer->GetCount(), '\0');
        buffer->Read(body.data(), 0, buffer->GetCount());
        std::lock_guard<std::mutex> lock(m_lock);
        m_response = body;
        m_status = response->GetStatusCode();
        ++m_responses;
    }
    void OnError(const NetErrInfo* info) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_errors.push_back(info->code);
        m_errorText = info->text ? info->text : "";
    }
    // Signals while still holding the lock. A waiter cannot leave WaitReleased before the lock is
    // free, so a recorder on the test's stack is not destroyed while notify_all still uses its
    // condition variable.
    void Release() override {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_released;
        m_signal.notify_all();
    }
    void OnData(CChunkedBuffer* buffer, IInetMsg* response, const void* data, uint32_t length,
                uint32_t flags) override {
        {
            // This lock has its own block because HttpRequestGatherReply below calls OnResponse or
            // OnError on this same object. Both take m_lock, which is not recursive, so holding it
            // across the call would deadlock.
            std::lock_guard<std::mutex> lock(m_lock);
            // The head and end calls pass null with length 0, which gives an empty string. Body
            // can therefore join all calls without leaving any out.
            m_calls.push_back(DataCall{flags, std::string(static_cast<const char*>(data), length)});
            if (flags & HTTP_DATA_HEAD)
                m_status = response->GetStatusCode();
        }
        if (m_gather)
            HttpRequestGatherReply(this, buffer, response, data, length, flags);
    }

    // Checks the count and not just the signal, so a Release that came before the wait still
    // counts. False means the time ran out.
    bool WaitReleased(uint32_t ms = WAIT_MS) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_signal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_released > 0; });
    }
    std::vector<DataCall> Calls() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }
    // Joins the data of all calls so far, because the split into calls depends on how the bytes
    // arrived. It may be called while a reply is still coming in and then gives the part received
    // up to now.
    std::string Body() {
        std::lock_guard<std::mutex> lock(m_lock);
        std::string body;
        for (const DataCall& call : m_calls)
            body += call.data;
        return body;
    }
    std::vector<uint32_t> Errors() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_errors;
    }
    int Released() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_released;
    }

    // The public fields are written under the lock but read without it. Read them only after
    // WaitReleased has returned true, or when the calls were made on the test's own thread.
    std::string m_response;
    uint32_t m_status = 0;
    int m_responses = 0;
    std::string m_errorText;

private:
    bool m_gather;
    std::mutex m_lock;
    std::condition_variable m_signal;
    std::vector<DataCall> m_calls;
    std::vector<uint32_t> m_errors;
    int m_released = 0;
};

// Atomic because the failure callback can run on an I/O thread while the test reads the count. It
// is shared by all tests, so SetUp sets it back to zero.
std::atomic<int> g_failures{0};
void CountFailure() {
    ++g_failures;
}
// Gives up after a failure, as a requester does.
void FailAllOnFailure() {
    ++g_failures;
    // Ends the waiting request with OnError and Release, so a test with an unreachable server gets
    // a result instead of waiting for a connection that cannot be made.
    HttpRequestFailAll();
}

std::u16string Host(uint16_t port) {
    const std::string text = "127.0.0.1:" + std::to_string(port);
    return std::u16string(text.begin(), text.end());
}

// Builds a reply with a matching Content-Length and leaves the connection open. Each header line
// in extra must bring its own line end: body "abc" with no extra gives the status line,
// "Content-Length: 3", an empty line and "abc".
Peers::HttpServerReply Ok(const std::string& body, const std::string& extra = "",
                          const std::string& version = "HTTP/1.1") {
    return {version + " 200 OK\r\n" + extra + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
            false};
}

// Bytes that differ from one offset to the next, so a lost or repeated piece
// shows.
std::string Pattern(size_t bytes, uint32_t seed = 1) {
    std::string text(bytes, '\0');
    uint32_t x = seed;
    for (size_t i = 0; i < bytes; ++i) {
        // Unsigned arithmetic wraps, so the same seed gives the same text on every platform and a
        // test can build it again to compare. The letter comes from the upper bits, as the low
        // bits of such a generator repeat quickly. Seed 1 gives x = 1103527590, x >> 16 = 16838,
        // 16838 % 26 = 16, so the first letter is 'q'.
        x = x * 1103515245u + 12345u;
        text[i] = static_cast<char>('a' + (x >> 16) % 26);
    }
    return text;
}

// Every request gets the same bytes.
Peers::CHttpServer::Handler Always(const std::string& bytes, bool closeAfter = false) {
    // Captures by value, so the handler keeps its own bytes after the caller's string, often a
    // temporary, is gone.
    return [bytes, closeAfter](const Peers::HttpServerRequest&) { return Peers::HttpServerReply{bytes, closeAfter}; };
}

// A new server takes effect only when no connection exists or after HttpRequestFailAll. Tests that
// loop over several servers therefore call HttpRequestFailAll and wait for the count to reach zero
// before they come back here.
void UseServer(uint16_t port) {
    HttpRequestSetServer(Host(port).c_str(), CountFailure);
}

// "/1", and "/2" once the first has ended.
void GetOneAfterTheOther(CRecorder& first, CRecorder& second) {
    // The second request is queued only after the first was released, so the first connection is
    // free by then if the service kept it. The connection number of "/2" then shows whether it was
    // reused. The assertions need a function that returns void.
    HttpRequestGet("h", "/1", &first);
    ASSERT_TRUE(first.WaitReleased());
    HttpRequestGet("h", "/2", &second);
    ASSERT_TRUE(second.WaitReleased());
}

// Waits up to WAIT_MS, or limit, for done.
template <typename Pred>
bool WaitFor(Pred done, std::chrono::milliseconds limit = std::chrono::milliseconds(WAIT_MS)) {
    // The limit is a parameter because a failing host lookup can take longer than WAIT_MS.
    return TestSupport::WaitUntil(done, limit);
}

// The service's state is global, so each test starts with a known token and failure count and ends
// with no connections. The locals of a test body are destroyed before TearDown runs, so a test
// must itself wait until its recorders are released.
class HttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_failures = 0;
        ASSERT_EQ(HttpRequestSetAccessToken(TOKEN), 1);
    }
    // Every test leaves no connection behind.
    void TearDown() override {
        HttpRequestFailAll();
        EXPECT_TRUE(WaitFor([] {
            // Asked again at each check, so a connection that turns up after the first call is
            // closed as well.
            HttpRequestCloseAll();
            return HttpRequestConnectionCount() == 0;
        }));
    }
};

}  // namespace

// Compares the whole request head byte for byte, including the escaped space and the cookie line
// with the token. The log recorder is set up before the first service call so that it sees the
// trace of the request.
TEST_F(HttpRequestTest, GetWireFormAndTrace) {
    TestSupport::CLogLines log;
    Peers::CHttpServer server([](const Peers::HttpServerRequest&) { return Ok("abc"); });
    ASSERT_TRUE(server.IsListening());
    UseServer(server.GetPort());
    CRecorder recorder(true);
    HttpRequestGet("cdn.test", "/manifest/a b.txt", &recorder);
    ASSERT_TRUE(recorder.WaitReleased());
    const std::vector<std::u16string> lines = log.Texts();

    const auto requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].head,
              std::string("GET /manifest/a%20b.txt HTTP/1.1\r\nHost: cdn.test\r\nConnection: keep-alive\r\n"
                          "Cookie: sqfjDjiwzj=cnfwjj=/jjqieo/*!/wzkwdkmb/obiwver/*!/program/*~md5=") +
                  TOKEN + "\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(recorder.m_responses, 1);
    EXPECT_EQ(recorder.m_response, "abc");
    // The request is traced, the cookie never.
    bool traced = false;
    // The cookie must be missing from every line, while the path has to appear in just one of
    // them, hence the flag gathered over the loop.
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(u"0123456789abcdef"), std::u16string::npos);
        EXPECT_EQ(line.find(u"Cookie"), std::u16string::npos);
        traced = traced || line.find(u"/manifest/a%20b.txt") != std::u16string::npos;
    }
    EXPECT_TRUE(traced);
}

// The three refused tokens fail for one reason each: upper-case digits, 16 digits, and 33 digits.
// The accepted one replaces the token, which SetUp sets again for the next test.
TEST_F(HttpRequestTest, AccessTokenMustBeLowerCaseHex) {
    EXPECT_EQ(HttpRequestSetAccessToken("0123456789ABCDEF0123456789abcdef"), 0);
    EXPECT_EQ(HttpRequestSetAccessToken("0123456789abcdef"), 0);
    EXPECT_EQ(HttpRequestSetAccessToken("0123456789abcdef0123456789abcdefa"), 0);
    EXPECT_EQ(HttpRequestSetAccessToken("fedcba98765432100123456789abcdef"), 1);
}

TEST_F(HttpRequestTest, SixRequestsUseAtMostFiveConnections) {
    // No reply goes out before five requests are in, so five connections
    // are busy at once and the sixth request has to wait for one of them.
    Peers::CHttpServer server([](const Peers::HttpServerRequest& r) { return Ok("r" + std::to_string(r.connection)); },
                              5);
    UseServer(server.GetPort());
    CRecorder recorders[6];
    for (CRecorder& recorder : recorders)
        HttpRequestGet("h", "/f", &recorder);
    EXPECT_LE(HttpRequestConnectionCount(), HTTP_MAX_CONNECTIONS);
    for (CRecorder& recorder : recorders)
        ASSERT_TRUE(recorder.WaitReleased());
    // Exactly five, not just at most five: the server holds its replies until five requests are
    // in, so with fewer connections nothing would be answered and the waits above would fail.
    EXPECT_EQ(server.GetAcceptedCount(), 5u);
    const auto requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_LT(requests[5].connection, 5u);  // sent on a connection already used
    for (CRecorder& recorder : recorders) {
        EXPECT_TRUE(recorder.Errors().empty());
        EXPECT_EQ(recorder.Body().substr(0, 1), "r");
    }
    EXPECT_EQ(g_failures, 0);
}

TEST_F(HttpRequestTest, BodiesAndChunks) {
    // The reply may arrive in several reads, so data calls are joined; the
    // head call comes first, and the last call carries the end flag.
    struct Case {
        const char* name;
        std::string reply;
        // 0x01 is HTTP_DATA_HEAD alone, with more calls to follow. 0x03 adds HTTP_DATA_COMPLETE:
        // the head already says that the body is empty, so this one call is the whole reply.
        uint32_t headFlags;
        std::string body;
        // A chunked body ends with a call of its own without data, because the last chunk and the
        // trailer come after the last body byte. With a Content-Length the call with the last
        // bytes carries the end flag itself.
        bool emptyEndCall;
    } cases[] = {
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 0x01, "hello",
         true},
        {"empty", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 0x03, "", false},
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody", 0x01, "body", false},
        {"a transfer coding that is not chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 0\r\n\r\n", 0x03, "", false},
        {"hex cases, extensions and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\nContent-Length: 99\r\n\r\n"
         "A;name=v\r\n0123456789\r\nb \r\nabcdefghijk\r\n0\r\nX-Trailer: 1\r\n\r\n",
         0x01, "0123456789abcdefghijk", true},
    };
    // In the last case "A;name=v" announces 10 bytes and "b " 11, so the body has 21. The
    // Content-Length of 99 has to be ignored; if it counted, the request would wait for bytes that
    // never come.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peers::CHttpServer server(Always(c.reply));
        UseServer(server.GetPort());
        CRecorder recorder;
        HttpRequestGet("h", "/f", &recorder);
        ASSERT_TRUE(recorder.WaitReleased());
        const auto calls = recorder.Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().flags, c.headFlags);
        EXPECT_EQ(calls.front().data, "");
        if (c.headFlags != 0x03) {
            ASSERT_GE(calls.size(), 2u);
            EXPECT_EQ(calls.back().flags, HTTP_DATA_COMPLETE);
            EXPECT_EQ(calls.back().data.empty(), c.emptyEndCall);
            // Looks only at the calls between the first and the last. Writing i + 1 < size avoids
            // subtracting from an unsigned size.
            for (size_t i = 1; i + 1 < calls.size(); ++i)
                EXPECT_EQ(calls[i].flags, 0u) << i;
        } else {
            EXPECT_EQ(calls.size(), 1u);
        }
        EXPECT_EQ(recorder.Body(), c.body);
        EXPECT_TRUE(recorder.Errors().empty());
        HttpRequestFailAll();
        ASSERT_TRUE(WaitFor([] { return HttpRequestConnectionCount() == 0; }));
    }
}

// The first reply asks for the close in its header while the server leaves the connection open, so
// it is the client that must act on "Connection: close".
TEST_F(HttpRequestTest, KeepAliveAndConnectionClose) {
    Peers::CHttpServer server([](const Peers::HttpServerRequest& r) {
        // The first connection's first reply closes it.
        if (r.connection == 0)
            return Peers::HttpServerReply{Ok("one", "Connection: close\r\n").bytes, false};
        return Ok("more");
    });
    UseServer(server.GetPort());
    CRecorder first;
    HttpRequestGet("h", "/1", &first);
    ASSERT_TRUE(first.WaitReleased());
    EXPECT_EQ(first.Body(), "one");
    // The closed connection has to leave the list before "/2" is queued, so that "/2" needs a new
    // one and the accepted count is certain to be 2.
    ASSERT_TRUE(WaitFor([] { return HttpRequestConnectionCount() == 0; }));

    CRecorder second, third;
    HttpRequestGet("h", "/2", &second);
    ASSERT_TRUE(second.WaitReleased());
    HttpRequestGet("h", "/3", &third);
    ASSERT_TRUE(third.WaitReleased());
    EXPECT_EQ(second.Body(), "more");
    EXPECT_EQ(third.Body(), "more");
    EXPECT_EQ(server.GetAcceptedCount(), 2u);  // a new one for /2, kept for /3
    const auto requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].connection, 1u);
    EXPECT_EQ(requests[2].connection, 1u);
}

// Each reply breaks one rule of the format: the version, a size digit, or a line end after the
// size, the data or the trailer. FFFFFFFFFF needs 40 bits, and 10000000 is one more than the
// largest size read, FFFFFFF. The request fails with a single error and is not sent again, since
// bytes of a reply had arrived.
TEST_F(HttpRequestTest, BadRepliesEndTheConnection) {
    struct Case {
        const char* name;
        std::string reply;
    } cases[] = {
        {"not HTTP", "HTTP/2.0 200 OK\r\n\r\n"},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nZ\r\n"},
        {"bad chunk size line", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\rX"},
        {"bad chunk data end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabX"},
        {"bad trailer end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\rX"},
        {"huge chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFF\r\n"},
        {"chunk size past 28 bits", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peers::CHttpServer server(Always(c.reply));
        UseServer(server.GetPort());
        CRecorder recorder;
        HttpRequestGet("h", "/f", &recorder);
        ASSERT_TRUE(recorder.WaitReleased());
        EXPECT_EQ(recorder.Errors(), std::vector<uint32_t>({NET_ERR_DISCONNECTED}));
        EXPECT_EQ(recorder.Released(), 1);
        // Waited for before HttpRequestFailAll, to show that the bad reply alone ended the
        // connection.
        ASSERT_TRUE(WaitFor([] { return HttpRequestConnectionCount() == 0; }));
        HttpRequestFailAll();
    }
}

// The largest chunk size read is 28 bits: its data flows until the server
// closes.
TEST_F(HttpRequestTest, ChunkSizeOfTwentyEightBitsIsRead) {
    Peers::CHttpServer server(
        Always("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFF\r\nabc", true));
    UseServer(server.GetPort());
    CRecorder recorder;
    HttpRequestGet("h", "/f", &recorder);
    ASSERT_TRUE(recorder.WaitReleased());
    // FFFFFFF announces 268435455 bytes and only three come before the close. They are still
    // handed over as they arrive, and then the request fails because the chunk is incomplete.
    EXPECT_EQ(recorder.Body(), "abc");
    EXPECT_EQ(recorder.Errors(), std::vector<uint32_t>({NET_ERR_DISCONNECTED}));
}

// The collector starts each reply with an empty buffer and, at its end,
// hands the whole body to the requester.
TEST(HttpRequestGatherTest, HeadCallEmptiesTheBuffer) {
    std::unique_ptr<IInetMsg> response(InetMsgCreate(4096, 16384));
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n";
    int complete = 0;
    uint32_t used = 0;
    ASSERT_EQ(response->ParseHead(&complete, &used, head.data(), static_cast<uint32_t>(head.size())), 1);
    ASSERT_EQ(complete, 1);
    alignas(16) uint8_t storage[256];
    CChunkedBuffer buffer;
    buffer.Init(sizeof(storage), storage, 0);
    buffer.Append("stale", 5);
    CRecorder recorder;
    // Passes data together with the head flag to show the order inside the collector: first empty
    // the buffer, then append. The result is "abc"; if the old bytes stayed it would be
    // "staleabc".
    HttpRequestGatherReply(&recorder, &buffer, response.get(), "ab", 2, HTTP_DATA_HEAD);
    EXPECT_EQ(recorder.m_responses, 0);
    HttpRequestGatherReply(&recorder, &buffer, response.get(), "c", 1, HTTP_DATA_COMPLETE);
    EXPECT_EQ(recorder.m_responses, 1);
    EXPECT_EQ(recorder.m_response, "abc");
    buffer.Destroy();
}

// The reply is followed by the start of another that nobody asked for. The request itself must
// still succeed, but the connection can no longer be matched to requests and has to close without
// any help from the test.
TEST_F(HttpRequestTest, BytesBehindAReplyWithNoRequestEndTheConnection) {
    Peers::CHttpServer server(Always(Ok("ok").bytes + "HTTP/1.1 200 OK\r\n"));
    UseServer(server.GetPort());
    CRecorder recorder;
    HttpRequestGet("h", "/f", &recorder);
    ASSERT_TRUE(recorder.WaitReleased());
    EXPECT_EQ(recorder.Body(), "ok");
    EXPECT_TRUE(recorder.Errors().empty());
    EXPECT_TRUE(WaitFor([] { return HttpRequestConnectionCount() == 0; }));
    EXPECT_TRUE(WaitFor([&] { return server.GetOpenCount() == 0; }));
}

// The body "nope" arrives in full, yet the collector decides by the status at the end: 404 gives
// OnError with NET_ERR_BAD_DATA and no OnResponse.
TEST_F(HttpRequestTest, ErrorStatusReachesTheRequester) {
    Peers::CHttpServer server(Always("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope"));
    UseServer(server.GetPort());
    CRecorder recorder(true);
    HttpRequestGet("h", "/missing", &recorder);
    ASSERT_TRUE(recorder.WaitReleased());
    EXPECT_EQ(recorder.m_responses, 0);
    EXPECT_EQ(recorder.Errors(), std::vector<uint32_t>({NET_ERR_BAD_DATA}));
    EXPECT_EQ(recorder.m_errorText, "server replied with an error status code");
}

// Covers both ways to fail: the lookup succeeds but nobody listens, or the lookup itself fails.
// Names under ".invalid" are reserved and never resolve.
TEST_F(HttpRequestTest, ConnectionFailures) {
    // A port nobody listens on: take one from a server that is gone.
    uint16_t deadPort = 0;
    {
        Peers::CHttpServer gone([](const Peers::HttpServerRequest&) { return Ok(""); });
        deadPort = gone.GetPort();
    }
    struct Case {
        const char* name;
        std::u16string host;
    } cases[] = {
        {"refused", Host(deadPort)},
        {"unknown host", u"no-such-host.invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_failures = 0;
        // Starts a connection before the request exists, so its failure may be counted before or
        // after the request is queued. That is why the number of failures below is a range.
        HttpRequestSetServer(c.host.c_str(), FailAllOnFailure);
        CRecorder recorder;
        HttpRequestGet("h", "/f", &recorder);
        ASSERT_TRUE(recorder.WaitReleased(10000));
        EXPECT_EQ(recorder.Errors(), std::vector<uint32_t>({NET_ERR_DISCONNECTED}));
        ASSERT_TRUE(WaitFor([] { return HttpRequestConnectionCount() == 0; }, std::chrono::seconds(10)));
        // One call per attempt (the connection set up with the server, and
        // at most two made for the waiting request), and none once nothing
        // waits.
        const int failures = g_failures;
        EXPECT_GE(failures, 1);
        EXPECT_LE(failures, 3);
        // Time for a further attempt to show itself, if the service kept trying with an empty
        // queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(g_failures, failures);
        EXPECT_EQ(HttpRequestConnectionCount(), 0u);
    }
}

TEST_F(HttpRequestTest, FailAllFailsQueuedRequests) {
    // Requests still queued, and any already sent, fail as disconnected.
    Peers::CHttpServer server([](const Peers::HttpServerRequest&) { return Ok("x"); }, 100);
    UseServer(server.GetPort());
    CRecorder recorders[7];
    for (CRecorder& recorder : recorders)
        HttpRequestGet("h", "/f", &recorder);
    HttpRequestFailAll();
    for (CRecorder& recorder : recorders) {
        ASSERT_TRUE(recorder.WaitReleased());
        EXPECT_EQ(recorder.Errors(), std::vector<uint32_t>({NET_ERR_DISCONNECTED}));
        EXPECT_EQ(recorder.Released(), 1);
    }
}

TEST_F(HttpRequestTest, WhichRepliesKeepTheirConnection) {
    // The server never closes: whether the second request goes out on the
    // first connection is the client's choice.
    struct Case {
        const char* name;
        std::string version;
        std::string extra;
        bool kept;
    } cases[] = {
        {"HTTP/1.1", "HTTP/1.1", "", true},
        {"HTTP/1.1 with close in capitals", "HTTP/1.1", "Connection: Close\r\n", false},
        {"HTTP/1.0", "HTTP/1.0", "", false},
        {"HTTP/1.0 with keep-alive", "HTTP/1.0", "Connection: Keep-Alive\r\n", true},
        {"HTTP/1.0 with another option", "HTTP/1.0", "Connection: x-other\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Case copy = c;
        Peers::CHttpServer server([copy](const Peers::HttpServerRequest&) { return Ok("x", copy.extra, copy.version); });
        UseServer(server.GetPort());
        CRecorder first, second;
        GetOneAfterTheOther(first, second);
        EXPECT_EQ(first.Body(), "x");
        EXPECT_EQ(second.Body(), "x");
        EXPECT_TRUE(second.Errors().empty());
        const auto requests = server.GetRequests();
        ASSERT_EQ(requests.size(), 2u);
        // Connections are numbered from 0 in the order they were accepted: 0 means that "/2"
        // reused the first one, 1 that the client had closed it and made another.
        EXPECT_EQ(requests[1].connection, c.kept ? 0u : 1u);
        HttpRequestFailAll();
        ASSERT_TRUE(WaitFor([] { return HttpRequestConnectionCount() == 0; }));
    }
}

TEST_F(HttpRequestTest, AnUnansweredGetIsSentOnceMore) {
    // The first connection answers one request and then closes on the next
    // without a byte, as a server does that ends an idle keep-alive
    // connection while the request is on its way.
    {
        // Shared, because the handler has to be copyable and an atomic is not.
        auto count = std::make_shared<std::atomic<int>>(0);
        Peers::CHttpServer server([count](const Peers::HttpServerRequest& r) {
            // The count rises only for requests on connection 0. The first sees 0 and gets
            // "first"; the second sees 1 and gets a close without a byte. The repeat arrives on
            // connection 1 and gets "again", which makes three requests in all.
            if (r.connection == 0 && (*count)++ > 0)
                return Peers::HttpServerReply{"", true};
            return Ok(r.connection ? "again" : "first");
        });
        UseServer(server.GetPort());
        CRecorder first, second;
        GetOneAfterTheOther(first, second);
        EXPECT_EQ(first.Body(), "first");
        EXPECT_TRUE(second.Errors().empty());
        EXPECT_EQ(second.Body(), "again");
        const auto requests = server.GetRequests();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[2].connection, 1u);
        EXPECT_EQ(requests[2].head, requests[1].head);
        HttpRequestFailAll();
        ASSERT_TRUE(WaitFor([] { return HttpRequestConnectionCount() == 0; }));
    }
    // Once only: a server that never answers fails the request after two
    // connections; one that closes inside a reply fails it at once.
    struct Case {
        const char* name;
        std::string reply;
        // Used for both requests and connections, since the server closes after each reply and
        // every attempt needs a new connection.
        size_t attempts;
    } cases[] = {
        {"no byte twice", "", 2},
        {"closed inside the head", "HTTP/1.1 200 OK\r\nContent-", 1},
        {"closed inside the body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peers::CHttpServer server(Always(c.reply, true));
        UseServer(server.GetPort());
        CRecorder recorder;
        HttpRequestGet("h", "/f", &recorder);
        ASSERT_TRUE(recorder.WaitReleased());
        EXPECT_EQ(recorder.Errors(), std::vector<uint32_t>({NET_ERR_DISCONNECTED}));
        ASSERT_TRUE(WaitFor([] { return HttpRequestConnectionCount() == 0; }));
        // Gives a wrong extra attempt time to reach the server before the requests are counted.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(server.GetRequests().size(), c.attempts);
        EXPECT_EQ(server.GetAcceptedCount(), c.attempts);
        HttpRequestFailAll();
    }
}

TEST_F(HttpRequestTest, ABodyWithoutLengthEndsAtClose) {
    // Four times HTTP_REPLY_BUFFER_BYTES, so the body cannot arrive in one read.
    const std::string big = Pattern(200000);
    struct Case {
        const char* name;
        std::string head;
        std::string body;
        bool close;
        uint32_t headFlags;
    } cases[] = {
        {"HTTP/1.0", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n", "short body", true, HTTP_DATA_HEAD},
        {"HTTP/1.1, many reads", "HTTP/1.1 200 OK\r\n\r\n", big, true, HTTP_DATA_HEAD},
        {"nothing before the close", "HTTP/1.0 200 OK\r\n\r\n", "", true, HTTP_DATA_HEAD},
        // These have no body whatever the server does next.
        {"204", "HTTP/1.1 204 No Content\r\n\r\n", "", false, HTTP_DATA_HEAD | HTTP_DATA_COMPLETE},
        {"304", "HTTP/1.1 304 Not Modified\r\n\r\n", "", false, HTTP_DATA_HEAD | HTTP_DATA_COMPLETE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peers::CHttpServer server(Always(c.head + c.body, c.close));
        UseServer(server.GetPort());
        CRecorder recorder;
        HttpRequestGet("h", "/f", &recorder);
        ASSERT_TRUE(recorder.WaitReleased());
        EXPECT_TRUE(recorder.Errors().empty());
        const auto calls = recorder.Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().flags, c.headFlags);
        // The close ends the body: an empty call with the end flag.
        EXPECT_EQ(calls.back().flags, c.headFlags == HTTP_DATA_HEAD ? HTTP_DATA_COMPLETE : c.headFlags);
        EXPECT_TRUE(calls.back().data.empty());
        EXPECT_EQ(recorder.Body().size(), c.body.size());
        // Compares inside EXPECT_TRUE so that a mismatch does not print 200000 characters; the
        // size check above gives a readable hint.
        EXPECT_TRUE(recorder.Body() == c.body);
        HttpRequestFailAll();
        ASSERT_TRUE(WaitFor([] { return HttpRequestConnectionCount() == 0; }));
    }
}

TEST_F(HttpRequestTest, OurOwnCloseDoesNotEndABodyWithoutLength) {
    // The server sends part of a close-delimited body and waits; the client
    // gives up, which must not pass the part off as the whole reply.
    Peers::CHttpServer server(Always("HTTP/1.0 200 OK\r\n\r\npart of it"));
    UseServer(server.GetPort());
    CRecorder recorder(true);
    HttpRequestGet("h", "/f", &recorder);
    // Waits until the part has been delivered, so that the close falls inside the body and not
    // before the head.
    ASSERT_TRUE(WaitFor([&] { return recorder.Body() == "part of it"; }));
    HttpRequestFailAll();
    ASSERT_TRUE(recorder.WaitReleased());
    EXPECT_EQ(recorder.Errors(), std::vector<uint32_t>({NET_ERR_DISCONNECTED}));
    EXPECT_EQ(recorder.m_responses, 0);
    for (const DataCall& call : recorder.Calls())
        EXPECT_EQ(call.flags & HTTP_DATA_COMPLETE, 0u);
}

TEST_F(HttpRequestTest, AgainstPythonsHttpServer) {
    // Python's server speaks HTTP/1.0 and closes after every reply; its CGI
    // replies carry no Content-Length.
    Peers::CChildServer python;
    constexpr int FILES = 30;
    // The sizes run from 1000 to 29913 bytes and each file has its own seed, so a reply given to
    // the wrong request is noticed.
    for (int i = 0; i < FILES; ++i)
        ASSERT_TRUE(python.WriteFile("www/f" + std::to_string(i) + ".txt", Pattern(1000 + 997 * i, i + 1)));
    const std::string cgiBody = Pattern(70000, 99);
    ASSERT_TRUE(python.WriteFile("www/cgi-bin/body.py",
                                 "#!/usr/bin/python3\n"
                                 "import sys\n"
                                 "sys.stdout.buffer.write(b'Content-Type: text/plain\\r\\n\\r\\n')\n"
                                 "sys.stdout.buffer.write(open('cgi.txt', 'rb').read())\n",
                                 true));
    ASSERT_TRUE(python.WriteFile("cgi.txt", cgiBody));
    ASSERT_TRUE(python.Start({"/usr/bin/python3", "-m", "http.server", "--bind", "127.0.0.1", "--cgi", "--directory",
                              "{dir}/www", "{port}"}))
        << python.Log();
    UseServer(python.GetPort());

    // Back to back, each request once the one before has ended.
    int failed = 0;
    // The server closes after each reply, so each request needs a new connection. This repeats the
    // moment when one request ends and the next is queued while the old connection is still going
    // away.
    for (int i = 0; i < FILES; ++i) {
        CRecorder recorder(true);
        HttpRequestGet("127.0.0.1", ("/f" + std::to_string(i) + ".txt").c_str(), &recorder);
        ASSERT_TRUE(recorder.WaitReleased());
        if (!recorder.Errors().empty() || recorder.m_response != Pattern(1000 + 997 * i, i + 1))
            ++failed;
    }
    EXPECT_EQ(failed, 0);

    // All at once, over the five connections.
    {
        // Thirty requests for five connections, so at least 25 wait in the queue at first. These
        // recorders do not gather, so the check uses Body and not m_response.
        CRecorder recorders[FILES];
        for (int i = 0; i < FILES; ++i)
            HttpRequestGet("127.0.0.1", ("/f" + std::to_string(i) + ".txt").c_str(), &recorders[i]);
        for (int i = 0; i < FILES; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(recorders[i].WaitReleased(20000));
            EXPECT_TRUE(recorders[i].Errors().empty());
            EXPECT_TRUE(recorders[i].Body() == Pattern(1000 + 997 * i, i + 1));
        }
    }

    // With no Content-Length, only the server's close ends these 70000 bytes. OnResponse must
    // still come with the whole body.
    CRecorder cgi(true);
    HttpRequestGet("127.0.0.1", "/cgi-bin/body.py", &cgi);
    ASSERT_TRUE(cgi.WaitReleased(20000));
    EXPECT_TRUE(cgi.Errors().empty()) << python.Log();
    EXPECT_EQ(cgi.m_status, 200u);
    EXPECT_EQ(cgi.m_response.size(), cgiBody.size());
    EXPECT_TRUE(cgi.m_response == cgiBody);

    CRecorder missing(true);
    HttpRequestGet("127.0.0.1", "/no-such-file", &missing);
    ASSERT_TRUE(missing.WaitReleased());
    EXPECT_EQ(missing.Errors(), std::vector<uint32_t>({NET_ERR_BAD_DATA}));
    EXPECT_EQ(g_failures, 0);
}

TEST_F(HttpRequestTest, AConnectionClosedBeforeItConnectsLeaves) {
    Peers::CHttpServer server([](const Peers::HttpServerRequest&) { return Ok("abc"); });
    ASSERT_TRUE(server.IsListening());
    // The connection is still looking up or connecting when it is closed.
    UseServer(server.GetPort());
    // Called right after the server is set, with no request queued. The connection has to leave
    // the list by itself once its lookup or connect ends, so the wait does not call
    // HttpRequestCloseAll.
    HttpRequestFailAll();
    EXPECT_TRUE(WaitFor([] { return HttpRequestConnectionCount() == 0; }));
}
