/*
 * Sends a bug report to the game server as text messages, after uploading its screenshot over HTTP
 * if it has one. The upload is a chain of steps on the client thread: address lookup, connect,
 * then one request per piece, the next going out when the last answer is accepted. A
 * reference-counted link turns platform callbacks into posted events that carry the submitter's
 * id, and the event handler looks that id up in a shared map. Success, refusal, a lost connection
 * and a timeout meet in one finishing step, which stops the link, sends the report and deletes the
 * submitter.
 */
#include "Game/Qa/QaCliBugSubmitter.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Socket.h"
#include "Engine/Event/Event.h"
#include "Game/Net/GcApi.h"
#include "Services/IoAddress/IoAddress.h"
#include "Services/Msg/MsgPack.h"
#include "Services/WorldState/WorldState.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace QualityAssuranceClient {

namespace {

constexpr uint16_t MSG_BUG_REPORT_TEXT = 0x85;
constexpr uint32_t UPLOAD_EVENT_CODE = 0x51415542;  // "QAUB"
constexpr char STATUS_LINE[] = "HTTP/1.1 200 OK\r\n";
// The leading line break ties the name to the start of a header line, so
// "X-VLM-Screenshot-Identifier" does not match.
constexpr char IDENTIFIER_HEADER[] = "\r\nVLM-Screenshot-Identifier: ";
constexpr char HEAD_END[] = "\r\n\r\n";

enum EUploadEvent : uint32_t {
    UPLOAD_EVENT_LOOKUP,
    UPLOAD_EVENT_CONNECTED,
    UPLOAD_EVENT_DATA,
    UPLOAD_EVENT_ENDED,
};

#pragma pack(push, 1)
// Packed, so the pointer follows the part byte at offset 3 without padding; sizeof(msg) is handed
// to MsgSendRaw.
struct MsgBugReportText {
    uint16_t msgId;
    uint8_t part;
    const wchar* text;
    uint8_t last;
};
#pragma pack(pop)

// Empty means no host is set. It is read when a lookup starts and again for the Host header of
// each request.
wchar s_uploadHost[UPLOAD_HOST_CHARS];

// An accepted identifier becomes part of the next request's path, so a slash, space or percent
// sign must not pass.
bool IsIdentifierChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Checks characters, not form. Spaces, line breaks and slashes fail, since the text is written
// into the Host header.
bool IsHostChar(wchar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' ||
           c == u'-' || c == u':' || c == u'[' || c == u']';
}

// Submitters by id, on the client thread.
std::map<uint32_t, CBugSubmitter*>& Live() {
    static std::map<uint32_t, CBugSubmitter*> s_live;
    return s_live;
}
// Incremented before use, so the first id is 1; Start also steps over 0 when the counter wraps.
uint32_t s_nextId = 0;
// Uploads in flight; the first takes the posted events, the last lets go.
uint32_t s_uploads = 0;

void OnEventMessage(const EventInfo* info, const void* data);
void OnTimeout(const EventInfo* info, const void* data);

CBugSubmitter* Find(uint32_t id) {
    auto found = Live().find(id);
    return found == Live().end() ? nullptr : found->second;
}

}  // namespace

// Expects the answer from its first byte on. The status is not judged until the blank line has
// come, and the identifier is written only on ACCEPTED.
EUploadAnswer UploadAnswerParse(const uint8_t* data, uint32_t bytes, std::string* identifier) {
    const std::string_view text(reinterpret_cast<const char*>(data), bytes);
    const size_t end = text.find(HEAD_END);
    if (end == std::string_view::npos)
        return EUploadAnswer::INCOMPLETE;
    // Keeps the line break that ends the last header, so that header is found and ended like the
    // others. Whatever follows the head is not searched.
    const std::string_view head = text.substr(0, end + 2);
    if (head.substr(0, sizeof(STATUS_LINE) - 1) != STATUS_LINE)
        return EUploadAnswer::REFUSED;
    const size_t name = head.find(IDENTIFIER_HEADER);
    if (name == std::string_view::npos)
        return EUploadAnswer::REFUSED;
    const size_t start = name + sizeof(IDENTIFIER_HEADER) - 1;
    const size_t stop = head.find("\r\n", start);
    // The header must end in a line break and hold 1 to 128 characters; a longer value is refused,
    // not cut.
    if (stop == std::string_view::npos || stop == start || stop - start > SCREENSHOT_IDENTIFIER_MAX)
        return EUploadAnswer::REFUSED;
    for (size_t i = start; i < stop; ++i)
        if (!IsIdentifierChar(head[i]))
            return EUploadAnswer::REFUSED;
    identifier->assign(head.substr(start, stop - start));
    return EUploadAnswer::ACCEPTED;
}

// The old host is cleared first, so a rejected text leaves none set, and passing null is a way to
// unset it.
bool BugSubmitterSetUploadHost(const wchar* host) {
    s_uploadHost[0] = 0;
    if (!host || !*host || StrLen(host) >= UPLOAD_HOST_CHARS)
        return false;
    for (const wchar* c = host; *c; ++c)
        if (!IsHostChar(*c))
            return false;
    StrCopy(s_uploadHost, host, UPLOAD_HOST_CHARS);
    return true;
}

const wchar* BugSubmitterGetUploadHost() {
    return s_uploadHost;
}

// The platform side of an upload: the lookup's user data and the socket's
// notify. It holds one reference for the submitter, one for a pending
// lookup and one for a connect until its socket is gone; it posts to the
// client thread while the submitter is attached.
class CUploadLink final : public ISocketNotify {
public:
    CUploadLink(Event::CContext* events, uint32_t submitterId) : m_events(events), m_submitterId(submitterId) {}

    void AddRef() { m_refs.fetch_add(1); }
    void Release() {
        // fetch_sub returns the count before the subtraction, so 1 means this was the last
        // reference.
        if (m_refs.fetch_sub(1) == 1)
            delete this;
    }

    // Posts just the first address. With none, the event holds its kind alone, which OnLookup
    // recognises by the missing bytes.
    static void OnLookupDone(void* userData, const wchar*, uint32_t addressCount, const NetAddress* addresses) {
        auto* link = static_cast<CUploadLink*>(userData);
        link->Post(UPLOAD_EVENT_LOOKUP, addressCount ? addresses : nullptr, addressCount ? sizeof(NetAddress) : 0);
        link->Release();
    }

    void StartLookup(const wchar* host) {
        // Taken before the lookup starts, because the callback may run on another thread and
        // release it before the call returns. The lock is not held over the call, since the
        // callback's Post takes it too.
        AddRef();
        uint32_t id = 0;
        IoAddressLookupStart(&id, OnLookupDone, host, UPLOAD_PORT, this);
        std::lock_guard<std::mutex> lock(m_lock);
        m_lookupId = id;
    }

    void StartConnect(const NetAddress& address) {
        AddRef();
        uint32_t id = 0;
        SocketConnect(&id, &address, this, 0, nullptr, 0, nullptr, 0, 0, 0, 0);
        std::lock_guard<std::mutex> lock(m_lock);
        m_connectId = id;
    }

    int OnConnect(ISocket* socket, const NetAddress*) override {
        bool attached;
        {
            // Checking m_events and storing the socket under one lock leaves no gap: either Detach
            // finds the socket here, or this method sees the detach and closes it.
            std::lock_guard<std::mutex> lock(m_lock);
            attached = m_events != nullptr;
            if (attached) {
                socket->AddRef();
                m_socket = socket;
            }
        }
        if (!attached) {
            socket->Close();
            return 0;
        }
        Post(UPLOAD_EVENT_CONNECTED, nullptr, 0);
        return 1;
    }

    void OnConnectFailed(const NetAddress*) override {
        Post(UPLOAD_EVENT_ENDED, nullptr, 0);
        Release();
    }

    void OnClose(ISocket* socket) override {
        ISocket* held = nullptr;
        {
            // The pointer is taken out under the lock and released outside it. It does not match
            // if OnConnect found the link detached and never stored the socket.
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_socket == socket) {
                held = m_socket;
                m_socket = nullptr;
            }
        }
        if (held)
            held->Release();
        Post(UPLOAD_EVENT_ENDED, nullptr, 0);
        Release();
    }

    int OnRead(ISocket*, uint32_t bytes, const void* data, uint32_t* bytesProcessed) override {
        *bytesProcessed = bytes;
        return Post(UPLOAD_EVENT_DATA, data, bytes) ? 1 : 0;
    }

    void Send(const std::string& head, const uint8_t* body, uint32_t bodyBytes) {
        // The extra reference keeps the socket alive through the send even if OnClose drops the
        // link's own on another thread. With no socket nothing is sent.
        ISocket* socket = HoldSocket();
        if (!socket)
            return;
        const SocketBuffer buffers[2] = {{static_cast<uint32_t>(head.size()), head.data()}, {bodyBytes, body}};
        // The announce request has no body, so its head goes out as a single buffer.
        socket->SendBuffers(bodyBytes ? 2 : 1, buffers);
        socket->Release();
    }

    // The submitter is gone: nothing is posted any more and the upload stops.
    void Detach() {
        uint32_t lookupId = 0, connectId = 0;
        {
            // Once m_events is null under the lock, Post refuses everything. The cancels and the
            // close come after the lock is let go, as their callbacks take it themselves.
            std::lock_guard<std::mutex> lock(m_lock);
            m_events = nullptr;
            lookupId = m_lookupId;
            connectId = m_connectId;
        }
        if (lookupId)
            IoAddressLookupCancel(OnLookupDone, lookupId);
        if (connectId)
            SocketCancelConnect(connectId);
        if (ISocket* socket = HoldSocket()) {
            socket->Close();
            socket->Release();
        }
    }

private:
    ~CUploadLink() override = default;

    ISocket* HoldSocket() {
        std::lock_guard<std::mutex> lock(m_lock);
        // The reference is added under the lock, so OnClose cannot release the socket between the
        // read and the AddRef.
        if (m_socket)
            m_socket->AddRef();
        return m_socket;
    }

    bool Post(uint32_t kind, const void* data, uint32_t bytes) {
        // Held over the whole post, so Detach cannot return while an event is still being posted
        // to the context.
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_events)
            return false;
        const void* parts[2] = {&kind, data};
        const uint32_t sizes[2] = {sizeof(kind), bytes};
        return EventPostToContext(m_events, m_submitterId, UPLOAD_EVENT_CODE, data ? 2 : 1, parts, sizes) != 0;
    }

    std::atomic<int> m_refs{1};
    std::mutex m_lock;
    Event::CContext* m_events;
    uint32_t m_submitterId;
    uint32_t m_lookupId = 0;
    uint32_t m_connectId = 0;
    ISocket* m_socket = nullptr;
};

namespace {

void OnEventMessage(const EventInfo* info, const void* data) {
    // The handler is registered for EVENT_MESSAGE in general, so it first checks the size, then
    // the code, then whether the id is still live.
    if (!data || info->bytes < sizeof(EventMessageHead) + sizeof(uint32_t))
        return;
    const auto* head = static_cast<const EventMessageHead*>(data);
    if (head->code != UPLOAD_EVENT_CODE)
        return;
    CBugSubmitter* submitter = Find(head->word);
    if (!submitter)
        return;
    const uint8_t* payload = static_cast<const uint8_t*>(data) + sizeof(EventMessageHead);
    uint32_t bytes = head->bytes;
    // The stated length is cut to what arrived. The size check above guarantees at least four
    // bytes after the head, so the subtraction cannot wrap.
    if (bytes > info->bytes - sizeof(EventMessageHead))
        bytes = info->bytes - static_cast<uint32_t>(sizeof(EventMessageHead));
    if (bytes < sizeof(uint32_t))
        return;
    uint32_t kind;
    std::memcpy(&kind, payload, sizeof(kind));
    payload += sizeof(kind);
    bytes -= sizeof(kind);
    // These calls may finish and delete the submitter, so it is not touched after the switch.
    switch (kind) {
        case UPLOAD_EVENT_LOOKUP:
            submitter->OnLookup(payload, bytes);
            break;
        case UPLOAD_EVENT_CONNECTED:
            submitter->OnConnected();
            break;
        case UPLOAD_EVENT_DATA:
            submitter->OnData(payload, bytes);
            break;
        default:
            submitter->OnEnded();
            break;
    }
}

void OnTimeout(const EventInfo*, const void* data) {
    if (!data)
        return;
    EventTimerData timer;
    std::memcpy(&timer, data, sizeof(timer));
    if (CBugSubmitter* submitter = Find(timer.param)) {
        LogPrintf(LOG_ERROR, "Qa: the screenshot upload did not end in time; the report is sent without it");
        submitter->Finish();
    }
}

}  // namespace

// The submission may be over before this returns: without a screenshot, or when the upload cannot
// start, Finish deletes it here and Get gives null for the returned id.
uint32_t CBugSubmitter::Start(const wchar* subject, const wchar* description, const wchar* reproductionSteps,
                          const wchar* expectedResults, const uint8_t* screenshot, uint32_t screenshotBytes,
                          uint32_t timeoutMs) {
    uint32_t id = ++s_nextId;
    if (!id)
        id = ++s_nextId;
    auto* submitter = new CBugSubmitter(id, subject, description, reproductionSteps, expectedResults, screenshot,
                                        screenshotBytes);
    // Entered before the upload starts, since events and the timer reach the submitter through
    // this map.
    Live()[id] = submitter;
    if (submitter->m_screenshotChunks.empty() || !submitter->StartUpload(timeoutMs))
        submitter->Finish();
    return id;
}

CBugSubmitter* CBugSubmitter::Get(uint32_t id) {
    return Find(id);
}

uint32_t CBugSubmitter::GetLiveCount() {
    return static_cast<uint32_t>(Live().size());
}

void CBugSubmitter::AbandonAll(const PropContext* prop) {
    // Collected first, because each delete erases its entry from the map and would break an
    // iteration over it.
    std::vector<CBugSubmitter*> abandoned;
    for (const auto& live : Live())
        if (!prop || live.second->m_prop == prop)
            abandoned.push_back(live.second);
    for (CBugSubmitter* submitter : abandoned) {
        LogPrintf(LOG_ERROR, "Qa: a bug report was still uploading its screenshot and is not sent");
        delete submitter;
    }
}

// Texts and screenshot are copied, so the caller's buffers need not outlive the call. A null text
// becomes empty and sends no message.
CBugSubmitter::CBugSubmitter(uint32_t id, const wchar* subject, const wchar* description,
                             const wchar* reproductionSteps, const wchar* expectedResults, const uint8_t* screenshot,
                             uint32_t screenshotBytes)
    : m_id(id),
      m_prop(PropContextGet()),
      m_subject(subject ? subject : u""),
      m_description(description ? description : u""),
      m_reproductionSteps(reproductionSteps ? reproductionSteps : u""),
      m_expectedResults(expectedResults ? expectedResults : u"") {
    if (!screenshot || !screenshotBytes)
        return;
    m_screenshot.assign(screenshot, screenshot + screenshotBytes);
    // The empty first piece is the announce request, whose answer supplies the identifier for the
    // first real piece. A screenshot of 32769 bytes gives {0,0}, {0,32768} and {32768,1}.
    m_screenshotChunks.push_back(Piece{0, 0});
    for (uint32_t at = 0; at < screenshotBytes; at += SCREENSHOT_CHUNK_BYTES)
        m_screenshotChunks.push_back(Piece{at, std::min(screenshotBytes - at, SCREENSHOT_CHUNK_BYTES)});
}

CBugSubmitter::~CBugSubmitter() {
    if (m_timerSet)
        EventTimerDestroy(OnTimeout, m_id);
    if (m_link) {
        m_link->Detach();
        m_link->Release();
        m_link = nullptr;
    }
    Live().erase(m_id);
    // m_timerSet also records that this submitter was counted in s_uploads, so one that never
    // began an upload leaves the count alone.
    if (m_timerSet && --s_uploads == 0)
        EventUnregister(EVENT_MESSAGE, OnEventMessage);
}

// Both false returns come before a timer, link or count exists, so the destructor has nothing of
// the upload to undo.
bool CBugSubmitter::StartUpload(uint32_t timeoutMs) {
    if (!s_uploadHost[0]) {
        static bool s_logged = false;
        if (!s_logged)
            LogPrintf(LOG_ERROR, "Qa: no upload host is set; bug reports go out without their screenshot");
        s_logged = true;
        return false;
    }
    Event::CContext* events = PropContextGet() ? EventContextGetActive() : nullptr;
    if (!events) {
        LogPrintf(LOG_ERROR, "Qa: no client event context; the report goes out without its screenshot");
        return false;
    }
    if (s_uploads++ == 0)
        EventRegister(EVENT_MESSAGE, OnEventMessage, 0);
    // The timer takes seconds: 60000 ms becomes 60.0. It covers the whole upload, not a single
    // request.
    EventTimerCreate(OnTimeout, m_id, static_cast<float>(timeoutMs) / 1000.0f);
    m_timerSet = true;
    m_link = new CUploadLink(events, m_id);
    m_link->StartLookup(s_uploadHost);
    return true;
}

void CBugSubmitter::OnLookup(const void* address, uint32_t bytes) {
    if (bytes < sizeof(NetAddress)) {
        LogPrintf(LOG_ERROR, "Qa: the upload host has no address; the report goes out without its screenshot");
        Finish();
        return;
    }
    NetAddress remote;
    std::memcpy(&remote, address, sizeof(remote));
    m_link->StartConnect(remote);
}

void CBugSubmitter::OnConnected() {
    SendPiece();
}

void CBugSubmitter::SendPiece() {
    if (m_screenshotChunks.empty())
        return;
    // The piece stays at the front until its answer is accepted, so a non-empty list means an
    // unfinished upload.
    const Piece& piece = m_screenshotChunks.front();
    char host[UPLOAD_HOST_CHARS * 3];
    StrPrintf(host, sizeof(host), "%S", s_uploadHost);
    // Room for the host, the longest identifier, and 256 more for the fixed text and two numbers
    // of at most ten digits.
    char head[sizeof(host) + SCREENSHOT_IDENTIFIER_MAX + 256];
    StrPrintf(head, sizeof(head),
              "POST /screenshot/post/%s/%u/ HTTP/1.1\r\nHost: %s\r\nContent-Type: application/octet-stream\r\n"
              "Content-Length: %u\r\n\r\n",
              m_screenshotIdentifier.c_str(), piece.offset, host, piece.bytes);
    m_link->Send(head, m_screenshot.data() + piece.offset, piece.bytes);
}

void CBugSubmitter::OnData(const uint8_t* data, uint32_t bytes) {
    // An answer may come in several reads, so they are joined and parsed again from the start each
    // time.
    m_answer.append(reinterpret_cast<const char*>(data), bytes);
    std::string identifier;
    switch (UploadAnswerParse(reinterpret_cast<const uint8_t*>(m_answer.data()),
                              static_cast<uint32_t>(m_answer.size()), &identifier)) {
        case EUploadAnswer::INCOMPLETE:
            if (m_answer.size() <= UPLOAD_ANSWER_HEAD_MAX)
                return;
            LogPrintf(LOG_ERROR, "Qa: the upload server's answer head is longer than %u bytes", UPLOAD_ANSWER_HEAD_MAX);
            Finish();
            return;
        case EUploadAnswer::REFUSED:
            LogPrintf(LOG_ERROR, "Qa: the upload server refused the screenshot or gave no usable identifier");
            Finish();
            return;
        case EUploadAnswer::ACCEPTED:
            break;
    }
    m_answer.clear();
    // The newest identifier replaces the one before: it goes into the next request's path, and the
    // last one goes into the report.
    m_screenshotIdentifier = identifier;
    m_screenshotChunks.erase(m_screenshotChunks.begin());
    if (m_screenshotChunks.empty())
        Finish();
    else
        SendPiece();
}

void CBugSubmitter::OnEnded() {
    Finish();
}

// Deletes the submitter, so callers must return without touching a member. Detaching first stops
// further upload events before the report goes out.
void CBugSubmitter::Finish() {
    if (m_finished)
        return;
    m_finished = true;
    if (m_link)
        m_link->Detach();
    SendReport();
    delete this;
}

namespace {

// Sends the text in pieces of at most 383 characters; only the final piece
// carries the caller's last flag.
void SendText(MsgConn* conn, uint8_t part, const wchar* text, uint32_t length, bool last) {
    constexpr uint32_t PIECE = LARGE_STRING_PARTITION_SIZE - 1;
    // An empty text sends no message at all. 384 characters make two: 383, then 1.
    for (uint32_t at = 0; at < length; at += PIECE) {
        const uint32_t count = std::min(length - at, PIECE);
        wchar piece[LARGE_STRING_PARTITION_SIZE];
        std::memcpy(piece, text + at, count * sizeof(wchar));
        piece[count] = 0;
        const MsgBugReportText msg{MSG_BUG_REPORT_TEXT, part, piece,
                                   static_cast<uint8_t>(last && at + count == length ? 1 : 0)};
        MsgSendRaw(conn, sizeof(msg), &msg);
    }
}

void SendText(MsgConn* conn, uint8_t part, const std::u16string& text) {
    SendText(conn, part, text.c_str(), static_cast<uint32_t>(text.size()), false);
}

}  // namespace

// With no game connection the report is dropped with a log line, and Finish still deletes the
// submitter.
void CBugSubmitter::SendReport() {
    MsgConn* conn = GcApiGetGameConn();
    if (!conn) {
        LogPrintf(LOG_ERROR, "Qa: no game connection; the bug report is not sent");
        return;
    }
    SendText(conn, BUG_PART_SUBJECT, m_subject);
    SendText(conn, BUG_PART_DESCRIPTION, m_description);
    SendText(conn, BUG_PART_REPRODUCTION_STEPS, m_reproductionSteps);
    SendText(conn, BUG_PART_EXPECTED_RESULTS, m_expectedResults);
    // An unfinished upload sends no identifier.
    std::u16string identifier;
    // The list is also empty when there was no screenshot, but then so is the identifier. Its
    // characters are plain ASCII, so widening them one by one is exact.
    if (m_screenshotChunks.empty())
        identifier.assign(m_screenshotIdentifier.begin(), m_screenshotIdentifier.end());
    SendText(conn, BUG_PART_SCREENSHOT_IDENTIFIER, identifier);
    TFArray<wchar> worldState;
    WorldStateWrite(WORLD_STATE_FLAGS, &worldState);
    const uint32_t length = worldState.Count() ? StrLen(worldState.Ptr()) : 0;
    // The world state goes last because it is the one text sent with the last flag.
    SendText(conn, BUG_PART_WORLD_STATE, worldState.Ptr(), length, true);
}

}  // namespace QualityAssuranceClient
