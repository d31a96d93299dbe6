/*
 * Scripts the server side of an enciphered message connection, with m_server doing the transport
 * and the cipher. A test registers how client messages are laid out, by schema, by reader function
 * or through a resolver, and then runs a script on a thread of its own that calls Accept,
 * Handshake, Read and Send in that order. Read splits a message into raw fields, while
 * CGcMsgBuilder assembles the replies. Join returns the script's result, and Failure gives the
 * first recorded reason for a failure.
 */
#include "Tests/Peers/GcServer/GcServer.h"

#include <cstring>
#include <utility>

namespace Peers {

namespace {

// A schema word holds the type in bits 0 to 3, a shift in bits 4 to 7 and a count above them.
// 0x1204 is type 4 with count 18, so ReadField reads 18 bytes; 0x2B is type 11 with shift 2.
uint32_t FieldType(uint32_t cmd) {
    return cmd & 0xF;
}
uint32_t FieldLog2(uint32_t cmd) {
    return (cmd >> 4) & 0xF;
}
uint32_t FieldCount(uint32_t cmd) {
    return cmd >> 8;
}

}  // namespace

uint32_t GcWireMsg::U32(size_t field) const {
    uint32_t value = 0;
    // A field shorter than four bytes fills the low end on a little-endian host and leaves the
    // rest zero; of a longer one the first four bytes count. A missing field gives 0.
    if (field < fields.size())
        memcpy(&value, fields[field].data(), fields[field].size() < 4 ? fields[field].size() : 4);
    return value;
}

std::u16string GcWireMsg::Text(size_t field) const {
    std::u16string text;
    if (field >= fields.size())
        return text;
    const std::vector<uint8_t>& bytes = fields[field];
    // Joins byte pairs, low byte first; an odd byte at the end is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return text;
}

CGcMsgBuilder::CGcMsgBuilder(uint32_t id) {
    // The id goes in first, so the message begins with the two bytes that identify it.
    U16(id);
}

CGcMsgBuilder& CGcMsgBuilder::U8(uint32_t value) {
    m_bytes.push_back(static_cast<uint8_t>(value));
    return *this;
}

// Low byte first; the cast in U8 cuts off the higher bits. U32 builds on this, so 0x01020304 is
// written as 04 03 02 01.
CGcMsgBuilder& CGcMsgBuilder::U16(uint32_t value) {
    U8(value);
    return U8(value >> 8);
}

CGcMsgBuilder& CGcMsgBuilder::U32(uint32_t value) {
    U16(value);
    return U16(value >> 16);
}

CGcMsgBuilder& CGcMsgBuilder::Block(const void* data, size_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + bytes);
    return *this;
}

CGcMsgBuilder& CGcMsgBuilder::Zeros(size_t bytes) {
    m_bytes.insert(m_bytes.end(), bytes, 0);
    return *this;
}

CGcMsgBuilder& CGcMsgBuilder::Buffer(const void* data, size_t bytes, size_t unitBytes) {
    // The prefix counts units, not bytes: 12 bytes in units of 4 are written as the count 3 and
    // then the 12 bytes. unitBytes must not be zero, and the count has to fit in 16 bits.
    U16(static_cast<uint32_t>(bytes / unitBytes));
    return Block(data, bytes);
}

CGcMsgBuilder& CGcMsgBuilder::Text(const std::u16string& text) {
    // Counts UTF-16 units, so a character outside the basic plane counts as two. No terminator
    // follows, unlike in TextEnded, which writes a zero and no count.
    U16(static_cast<uint32_t>(text.size()));
    for (char16_t ch : text)
        U16(ch);
    return *this;
}

CGcMsgBuilder& CGcMsgBuilder::TextEnded(const std::u16string& text) {
    for (char16_t ch : text)
        U16(ch);
    return U16(0);
}

CGcMsgBuilder& CGcMsgBuilder::Err(uint32_t error, uint32_t product, uint32_t module, uint32_t line) {
    return U16(error).U16(product).U16(module).U16(line);
}

CGcServer::CGcServer() = default;

CGcServer::CGcServer(uint32_t hostAddress, uint16_t port) : m_server(hostAddress, port) {}

CGcServer::~CGcServer() {
    // The script thread uses this object, so it must finish before the members go. Destruction
    // therefore waits for the script to return by itself.
    if (m_thread.joinable())
        m_thread.join();
    Close();
}

void CGcServer::SetClientSchema(uint32_t id, const std::vector<uint32_t>& fields) {
    m_schemas[id] = fields;
}

void CGcServer::SetClientReader(uint32_t id, FieldsReader reader) {
    m_readers[id] = std::move(reader);
}

void CGcServer::SetSchemaResolver(SchemaResolver resolver) {
    m_resolver = std::move(resolver);
}

bool CGcServer::Accept(uint32_t openingBytes, std::vector<uint8_t>* opening, uint32_t timeoutMs) {
    if (!m_server.Accept(0, timeoutMs))
        return false;
    std::vector<uint8_t> record;
    if (!m_server.ReadRaw(openingBytes, timeoutMs, &record))
        return false;
    // Filled once the whole opening has arrived; on failure the caller's vector stays as it was.
    if (opening)
        *opening = record;
    return true;
}

bool CGcServer::Handshake(const std::vector<std::vector<uint8_t>>& first, uint32_t timeoutMs) {
    if (!m_server.ReadConnect(timeoutMs))
        return false;
    // The encrypt packet comes first in the buffer, with the enciphered messages right behind it.
    // One Send carries them together, so the client must cope with messages that arrive along with
    // the packet.
    std::vector<uint8_t> write = m_server.MakeEncryptPacket();
    for (const std::vector<uint8_t>& plain : first) {
        const std::vector<uint8_t> wire = m_server.Encipher(plain);
        write.insert(write.end(), wire.begin(), wire.end());
    }
    return m_server.Send(write);
}

// Reads one field as its type demands and appends its bytes to the message. Types 6 and 10 take
// their length from the last type 11 field, so that state is passed from call to call by the
// caller.
bool CGcServer::ReadField(uint32_t cmd, uint32_t* pendingCount, uint32_t pendingLog2, GcWireMsg* out,
                          uint32_t timeoutMs) {
    std::vector<uint8_t> bytes;
    switch (FieldType(cmd)) {
        case 0:
        case 1:
            if (!m_server.ReadPlain(4, timeoutMs, &bytes))
                return false;
            break;
        case 2:
        case 3:
            // The type doubles as the number of 32-bit values: type 2 reads 8 bytes and type 3
            // reads 12.
            if (!m_server.ReadPlain(FieldType(cmd) * 4, timeoutMs, &bytes))
                return false;
            break;
        case 4:
        case 8:
        case 5:
        case 9:
            if (!m_server.ReadPlain(FieldCount(cmd), timeoutMs, &bytes))
                return false;
            break;
        case 11: {
            // This count is also stored as a field of its own, so it takes up an index in the
            // message before the data it describes.
            if (!m_server.ReadPlain(2, timeoutMs, &bytes))
                return false;
            *pendingCount = bytes[0] | (bytes[1] << 8);
            break;
        }
        case 6:
        case 10:
            // A count of 5 with shift 2 reads 20 bytes. The count is then cleared, so it applies
            // to one data field.
            if (!m_server.ReadPlain(*pendingCount << pendingLog2, timeoutMs, &bytes))
                return false;
            *pendingCount = 0;
            break;
        case 7: {
            std::vector<uint8_t> count;
            if (!m_server.ReadPlain(2, timeoutMs, &count))
                return false;
            // Counts characters of two bytes. The prefix is not stored, and an empty text yields
            // an empty field, so later indexes do not move.
            const uint32_t chars = count[0] | (count[1] << 8);
            if (chars && !m_server.ReadPlain(chars * 2, timeoutMs, &bytes))
                return false;
            break;
        }
        default:
            return false;
    }
    out->fields.push_back(bytes);
    return true;
}

bool CGcServer::Read(GcWireMsg* out, uint32_t timeoutMs) {
    std::vector<uint8_t> id;
    if (!m_server.ReadPlain(2, timeoutMs, &id))
        return false;
    out->id = id[0] | (id[1] << 8);
    out->fields.clear();
    // The resolver is asked about ids that have neither a reader nor a schema. Its answer is kept,
    // so later messages with that id do not ask again.
    if (m_resolver && !m_readers.count(out->id) && !m_schemas.count(out->id)) {
        std::vector<uint32_t> schema;
        FieldsReader reader;
        if (m_resolver(out->id, &schema, &reader)) {
            if (reader)
                m_readers[out->id] = std::move(reader);
            else
                m_schemas[out->id] = schema;
        }
    }
    // A reader takes precedence over a schema for the same id. It receives a function that reads
    // deciphered bytes, so it can choose each length from what it has read before.
    if (auto reader = m_readers.find(out->id); reader != m_readers.end())
        return reader->second(
            [this, timeoutMs](uint32_t bytes, std::vector<uint8_t>* got) {
                return m_server.ReadPlain(bytes, timeoutMs, got);
            },
            out);
    auto schema = m_schemas.find(out->id);
    if (schema == m_schemas.end()) {
        // Nothing read so far tells how long the message is, so it cannot be skipped to reach the
        // next one.
        Fail("no schema for client message " + std::to_string(out->id));
        return false;
    }
    uint32_t pendingCount = 0;
    uint32_t pendingLog2 = 0;
    for (uint32_t cmd : schema->second) {
        // The shift stands in the schema word of the count, not in that of the data, so it is
        // remembered for the fields that follow.
        if (FieldType(cmd) == 11)
            pendingLog2 = FieldLog2(cmd);
        if (!ReadField(cmd, &pendingCount, pendingLog2, out, timeoutMs))
            return false;
    }
    return true;
}

bool CGcServer::ReadUntil(uint32_t id, GcWireMsg* out, std::vector<GcWireMsg>* skipped, uint32_t timeoutMs) {
    for (;;) {
        // The timeout applies to each message anew, so a client that keeps sending others can
        // prolong the whole wait.
        if (!Read(out, timeoutMs))
            return false;
        if (out->id == id)
            return true;
        if (skipped)
            skipped->push_back(*out);
    }
}

bool CGcServer::Send(const CGcMsgBuilder& msg) {
    return m_server.Send(m_server.Encipher(msg.Bytes()));
}

bool CGcServer::SendAll(const std::vector<std::vector<uint8_t>>& plain) {
    std::vector<uint8_t> write;
    // Messages are enciphered in list order and leave in one Send, which lets a test deliver
    // several at once.
    for (const std::vector<uint8_t>& msg : plain) {
        const std::vector<uint8_t> wire = m_server.Encipher(msg);
        write.insert(write.end(), wire.begin(), wire.end());
    }
    return m_server.Send(write);
}

void CGcServer::Close() {
    m_server.Close();
}

void CGcServer::Run(std::function<bool(CGcServer&)> script) {
    // Both flags are reset before the thread exists, so a result from an earlier run cannot be
    // mistaken for this one. That earlier run must have been joined: assigning to a running
    // std::thread ends the program.
    m_ok = false;
    m_ended = false;
    // The script is captured by copy because the thread outlives this call.
    m_thread = std::thread([this, script] {
        m_ok = script(*this);
        m_ended = true;
    });
}

bool CGcServer::Join() {
    // The check allows repeated calls, which return the same result again.
    if (m_thread.joinable())
        m_thread.join();
    return m_ok;
}

std::string CGcServer::Failure() {
    // The script thread may be recording a failure at this moment, so the text is copied under the
    // lock.
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_failure;
}

void CGcServer::Fail(const std::string& what) {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Keeps the first message, since later failures are often just its consequences.
    if (m_failure.empty())
        m_failure = what;
}

}  // namespace Peers
