// The HTTP reply parser of the request service, fed by a loopback server
// that answers one GET with the input's bytes and closes. Whatever the
// server sends, the request ends (data or error) and is released once.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/HttpRequest/HttpRequest.h"
#include "Tests/Peers/HttpServer/HttpServer.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace {

// Guards s_reply, which FuzzOne writes and the server's handler reads.
std::mutex s_lock;
std::string s_reply;
std::unique_ptr<Peers::CHttpServer> s_server;

// Counts the callbacks of one request, so that FuzzOne can tell how it ended. The lock covers the
// counters, as callbacks may arrive on another thread than the one waiting.
class CNotify final : public IHttpRequestNotify {
public:
    void OnResponse(IInetMsg* response, CChunkedBuffer* buffer) override {
        // Only a 200 may arrive here; any other status, such as the 404 seed, has to end
        // elsewhere.
        FUZZ_CHECK(response->GetStatusCode() == 200);
        // Reads the whole body, so the count the buffer reports must be backed by bytes it can
        // deliver.
        std::string body(buffer->GetCount(), '\0');
        buffer->Read(body.data(), 0, buffer->GetCount());
        std::lock_guard<std::mutex> lock(m_lock);
        FUZZ_CHECK(!m_released);
        ++m_ends;
    }
    void OnError(const NetErrInfo*) override {
        std::lock_guard<std::mutex> lock(m_lock);
        FUZZ_CHECK(!m_released);
        ++m_ends;
    }
    void Release() override {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_released;
        // Signalled with the lock held: the waiter cannot return, and so end the life of this
        // stack object, while notify_all still runs.
        m_signal.notify_all();
    }
    void OnData(CChunkedBuffer* buffer, IInetMsg* response, const void* data, uint32_t length,
                uint32_t flags) override {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            FUZZ_CHECK(!m_released);
            FUZZ_CHECK((data != nullptr) == (length != 0));
            // Adds 0 or 1, so the head may be announced once at most.
            m_heads += (flags & HTTP_DATA_HEAD) != 0;
            FUZZ_CHECK(m_heads <= 1);
        }
        // Called after the inner block has dropped the lock. It receives this object, and a call
        // back into OnResponse or OnError would otherwise block on the same mutex.
        HttpRequestGatherReply(this, buffer, response, data, length, flags);
    }

    bool WaitReleased(uint32_t ms) {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate covers a Release that came before the wait as well as spurious wake-ups;
        // false means the time ran out.
        return m_signal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_released > 0; });
    }
    int Released() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_released;
    }
    int Ends() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_ends;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_signal;
    int m_released = 0;
    int m_ends = 0;
    int m_heads = 0;
};

void StopServer() {
    HttpRequestFailAll();
    s_server.reset();
}

}  // namespace

void FuzzInit() {
    s_server = std::make_unique<Peers::CHttpServer>([](const Peers::HttpServerRequest&) {
        std::lock_guard<std::mutex> lock(s_lock);
        return Peers::HttpServerReply{s_reply, true};
    });
    FUZZ_CHECK(s_server->IsListening());
    const std::string host = "127.0.0.1:" + std::to_string(s_server->GetPort());
    HttpRequestSetServer(std::u16string(host.begin(), host.end()).c_str(), nullptr);
    // Exit handlers run in reverse order of registration, so the server stops before the statics
    // its handler uses are destroyed.
    atexit(StopServer);
}

void FuzzOne(const uint8_t* data, size_t size) {
    {
        // The block ends before the request starts, because the handler needs this lock to answer.
        std::lock_guard<std::mutex> lock(s_lock);
        s_reply.assign(reinterpret_cast<const char*>(data), size);
    }
    CNotify notify;
    HttpRequestGet("127.0.0.1", "/fuzz", &notify);
    // Every reply ends: the server closes after it.
    const bool released = notify.WaitReleased(15000);
    // Ends what is pending, since the request still refers to the local notify. The result of the
    // wait is kept, so a release forced here does not count as success.
    if (!released)
        HttpRequestFailAll();
    FUZZ_CHECK(released);
    FUZZ_CHECK(notify.Ends() <= 1);
    // Nothing reaches the notify after its release.
    FUZZ_CHECK(notify.Released() == 1);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"length", FuzzText("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello")});
    // Chunks of 4 and 5 bytes make a body of 9, with a chunk extension and a trailer to skip.
    seeds->push_back({"chunked", FuzzText("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                          "4\r\nWiki\r\n5;ext=1\r\npedia\r\n0\r\nTrailer: x\r\n\r\n")});
    seeds->push_back({"http10-close", FuzzText("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nbody to close")});
    seeds->push_back({"not-found", FuzzText("HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 3\r\n\r\nno!")});
    // Promises 50 bytes but sends 3 before the close.
    seeds->push_back({"short-body", FuzzText("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\ncut")});
    // The length of 1 ends the body at "a"; the second status line follows it directly.
    seeds->push_back({"two-replies", FuzzText("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\naHTTP/1.1 200 OK\r\n\r\n")});
}
