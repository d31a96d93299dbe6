#pragma once
// A fake authentication or game server for the game client's tests: one
// connection on loopback, its opening record, the message connection's
// handshake, and messages read and written by their field commands (the
// schema words of the message layer: integers, fixed blocks, counted
// buffers, 16-bit strings). A script runs on the server's own thread while
// the test's thread drives the client. Every wait is bounded.

#include "Tests/Peers/MsgServer/MsgServer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Peers {

// One message: its id and each field's bytes as they travel after their
// count (a string's UTF-16 units, a buffer's bytes).
struct GcWireMsg {
    uint32_t id = 0;
    std::vector<std::vector<uint8_t>> fields;

    uint32_t U32(size_t field) const;
    std::u16string Text(size_t field) const;
};

// Builds a message's plain bytes.
class CGcMsgBuilder {
public:
    explicit CGcMsgBuilder(uint32_t id);
    CGcMsgBuilder& U8(uint32_t value);
    CGcMsgBuilder& U16(uint32_t value);
    CGcMsgBuilder& U32(uint32_t value);
    CGcMsgBuilder& Block(const void* data, size_t bytes);
    CGcMsgBuilder& Zeros(size_t bytes);
    // A u16 count of units, then the units.
    CGcMsgBuilder& Buffer(const void* data, size_t bytes, size_t unitBytes = 1);
    CGcMsgBuilder& Text(const std::u16string& text);
    // The units, then a zero unit (the older definitions' text).
    CGcMsgBuilder& TextEnded(const std::u16string& text);
    // The record as four u16 fields.
    CGcMsgBuilder& Err(uint32_t error, uint32_t product, uint32_t module, uint32_t line);
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

class CGcServer {
public:
    CGcServer();
    // A server on that port of that loopback address (host order).
    CGcServer(uint32_t hostAddress, uint16_t port);
    ~CGcServer();
    CGcServer(const CGcServer&) = delete;
    CGcServer& operator=(const CGcServer&) = delete;

    uint16_t GetPort() const { return m_server.GetPort(); }
    uint32_t GetAddress() const { return m_server.GetAddress(); }
    bool IsListening() const { return m_server.IsListening(); }
    const uint8_t* GetKeyParams() const { return m_server.GetKeyParams(); }

    // The schemas of what the client sends, by id (the words after the id).
    void SetClientSchema(uint32_t id, const std::vector<uint32_t>& fields);
    // A client message read by a reader of its own: read gives the next
    // bytes of the message (false on time-out or close), and the reader
    // fills the fields after the id.
    using ByteReader = std::function<bool(uint32_t bytes, std::vector<uint8_t>* out)>;
    using FieldsReader = std::function<bool(const ByteReader& read, GcWireMsg* out)>;
    void SetClientReader(uint32_t id, FieldsReader reader);
    // Asked for a client message of an id without a schema or a reader: it
    // fills one of the two and answers true when it knows the id (called on
    // the script's thread; what it answers is kept).
    using SchemaResolver = std::function<bool(uint32_t id, std::vector<uint32_t>* schema, FieldsReader* reader)>;
    void SetSchemaResolver(SchemaResolver resolver);

    // Accepts the connection and reads its opening record.
    bool Accept(uint32_t openingBytes, std::vector<uint8_t>* opening, uint32_t timeoutMs = 5000);
    // Reads the connect packet and answers with the encrypt packet (and the
    // given plain messages enciphered in the same write).
    bool Handshake(const std::vector<std::vector<uint8_t>>& first = {}, uint32_t timeoutMs = 5000);
    // Reads one whole message; false on time-out, close or an id without a
    // schema.
    bool Read(GcWireMsg* out, uint32_t timeoutMs = 5000);
    // Reads until a message of that id, keeping the others in skipped.
    bool ReadUntil(uint32_t id, GcWireMsg* out, std::vector<GcWireMsg>* skipped = nullptr,
                   uint32_t timeoutMs = 5000);
    // A server that takes one client after another: whether another waits
    // to be accepted, whether one is connected, and whether the connected
    // one has sent something (or closed) within the time.
    bool ConnectionWaiting() const { return m_server.ConnectionWaiting(); }
    bool IsConnected() const { return m_server.IsConnected(); }
    bool WaitReadable(uint32_t timeoutMs) const { return m_server.WaitReadable(timeoutMs); }
    bool Send(const CGcMsgBuilder& msg);
    bool SendAll(const std::vector<std::vector<uint8_t>>& plain);
    void Close();

    // Runs the script on the server's thread; Join waits for it and tells
    // whether it ran to its end (a script returns false where it failed).
    void Run(std::function<bool(CGcServer&)> script);
    bool Join();
    // Whether the script has returned (Join then does not block).
    bool Ended() const { return m_ended.load(); }
    // What the script noted where it failed.
    std::string Failure();
    void Fail(const std::string& what);

private:
    bool ReadField(uint32_t cmd, uint32_t* pendingCount, uint32_t pendingLog2, GcWireMsg* out, uint32_t timeoutMs);

    CMsgServer m_server;

    std::map<uint32_t, std::vector<uint32_t>> m_schemas;
    std::map<uint32_t, FieldsReader> m_readers;
    SchemaResolver m_resolver;
    std::thread m_thread;
    bool m_ok = false;
    std::atomic<bool> m_ended{false};
    std::mutex m_mutex;
    std::string m_failure;
};

}  // namespace Peers
