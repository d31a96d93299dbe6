// HTTP requests: the request queue, the connection pool and the reply
// parser with chunked decoding.

#include "Services/HttpRequest/HttpRequest.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Lookup.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Socket.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/InetMsg/InetMsgOut.h"

#include <new>

namespace {

constexpr char HTTP_COOKIE_PREFIX[] = "sqfjDjiwzj=cnfwjj=/jjqieo/*!/wzkwdkmb/obiwver/*!/program/*~md5=";

enum EReplyState : uint32_t {
    REPLY_HEAD = 0,
    REPLY_BODY = 1,
    REPLY_CHUNK_SIZE = 2,
    REPLY_CHUNK_EXT = 3,
    REPLY_CHUNK_SIZE_LF = 4,
    REPLY_CHUNK_DATA = 5,
    REPLY_CHUNK_DATA_CR = 6,
    REPLY_CHUNK_DATA_LF = 7,
    REPLY_TRAILER = 8,
    REPLY_TRAILER_LF = 9,
    REPLY_LINE_START = 10,
    REPLY_END_LF = 11,
    // A body with neither a length nor chunks: it ends when the server
    // closes the connection.
    REPLY_BODY_TO_CLOSE = 12,
};

// Larger chunk sizes are refused rather than overflowing.
constexpr uint32_t CHUNK_SIZE_MAX = 0x0FFFFFFFu;

struct RequestRecord {
    TLink<RequestRecord> link;
    uint32_t length;
    IHttpRequestNotify* notify;
    // Sent once already on a connection that closed before any byte of
    // the reply came.
    bool resent;

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this + 1); }
};

class CHttpSocket;

// A connection's place in the service's list.
struct ConnectionNode {
    TLink<ConnectionNode> link;
    CHttpSocket* socket = nullptr;
};

struct Service {
    CCritSect lock;
    wchar host[HTTP_SERVER_CHARS + 1] = {};
    HttpFailureProc onFailure = nullptr;
    bool newConnection = false;
    TList<RequestRecord> queue{ListLinkOffset(&RequestRecord::link)};
    TList<ConnectionNode> connections{ListLinkOffset(&ConnectionNode::link)};
    uint32_t connectionCount = 0;
    char token[HTTP_ACCESS_TOKEN_CHARS + 1] = {};
};

Service& Svc() {
    static Service s_service;
    return s_service;
}

// The record holds the access token: wiped before it is freed.
void FreeRecord(RequestRecord* record) {
    MemWipe(record->Bytes(), record->length);
    record->~RequestRecord();
    MemFree(record);
}

void FailRecord(RequestRecord* record, uint32_t code) {
    NetErrInfo info;
    NetErrInfoInit(&info, code);
    record->notify->OnError(&info);
    record->notify->Release();
    FreeRecord(record);
}

void Pump();

class CHttpSocket final : public ISocketNotify, public IAddressNotify {
public:
    explicit CHttpSocket(const wchar* host) {
        m_node.socket = this;
        StrCopy(m_host, host, HTTP_SOCKET_HOST_CHARS + 1);
        AddressClear(&m_address);
        m_request = InetMsgCreate(INET_MSG_SPARE_BYTES, INET_MSG_POOL_CHUNK_BYTES);
        m_reply = InetMsgCreate(INET_MSG_SPARE_BYTES, INET_MSG_POOL_CHUNK_BYTES);
        m_buffer.Init(sizeof(m_bufferStorage), m_bufferStorage, 0);
    }
    ~CHttpSocket() override = default;
    CHttpSocket(const CHttpSocket&) = delete;
    CHttpSocket& operator=(const CHttpSocket&) = delete;

    void AddRef() { AtomicIncrement(&m_refCount); }
    void Release() {
        if (AtomicDecrement(&m_refCount) == 0)
            Destroy();
    }

    // Under the lock: joins the list and starts the lookup.
    void Start() {
        Service& svc = Svc();
        m_refCount = 1;  // the list's reference
        svc.connections.InsertTail(&m_node);
        ++svc.connectionCount;
        AddRef();  // the lookup's reference
        AddressLookupAsync(&m_lookupId, m_host, HTTP_DEFAULT_PORT, this);
    }

    bool IsConnected() const { return m_socket != nullptr; }
    bool IsClosing() const { return m_closing; }
    bool IsBusy() const { return m_current != nullptr; }

    void Disconnect() {
        if (m_closing)
            return;
        m_closing = true;
        if (m_socket)
            m_socket->Close();
    }

    // Under the lock.
    void SendNext() {
        Service& svc = Svc();
        while (m_socket && !m_current && !m_closing) {
            RequestRecord* record = svc.queue.Head();
            if (!record)
                return;
            svc.queue.Unlink(record);
            m_request->Reset();
            int complete = 0;
            uint32_t used = 0;
            if (!m_request->Parse(&complete, &used, record->Bytes(), record->length) || !complete ||
                used != record->length) {
                LogPrintf(LOG_ERROR, "Invalid HTTP request!");
                record->notify->Release();
                FreeRecord(record);
                continue;
            }
            CInetMsgOut out(m_request, INET_OUT_HTTP);
            uint32_t count = 0;
            const ChunkedSpan* pieces = out.GetSpans(&count);
            TFArray<SocketBuffer> buffers;
            for (uint32_t i = 0; i < count; ++i)
                buffers.Add(SocketBuffer{pieces[i].length, pieces[i].data});
            m_current = record;
            m_replyStarted = false;
            LogPrintf(LOG_DEBUG, "HTTP GET %s", m_request->GetUri());
            if (buffers.Count())
                m_socket->SendBuffers(buffers.Count(), buffers.Ptr());
            // The request message holds the cookie: nothing of it stays.
            m_request->Reset();
        }
    }

    // ISocketNotify
    int OnConnect(ISocket* socket, const NetAddress*) override {
        CCritSectLock lock(Svc().lock);
        socket->AddRef();
        if (m_socket)
            m_socket->Release();
        m_socket = socket;
        if (m_closing) {
            socket->Close();
            return 0;
        }
        SendNext();
        return 1;
    }

    void OnConnectFailed(const NetAddress*) override {
        HttpFailureProc onFailure = nullptr;
        {
            CCritSectLock lock(Svc().lock);
            m_closing = true;
            RemoveFromList();
            onFailure = Svc().onFailure;
            if (onFailure)
                onFailure();
        }
        Release();  // the connect's reference
    }

    void OnClose(ISocket*) override {
        {
            CCritSectLock lock(Svc().lock);
            // The server closed (not we): that ends a body without length,
            // and a GET that got no byte of its reply goes out once more,
            // since a server may close an idle connection just as a request
            // is on its way.
            if (m_current && !m_closing) {
                if (m_state == REPLY_BODY_TO_CLOSE) {
                    Deliver(nullptr, 0, HTTP_DATA_COMPLETE);
                    m_closing = true;
                    CompleteReply();
                } else if (!m_replyStarted && !m_current->resent) {
                    RequestRecord* record = m_current;
                    m_current = nullptr;
                    record->resent = true;
                    Svc().queue.InsertHead(record);
                }
            }
            m_closing = true;
            RemoveFromList();
        }
        Release();  // the connect's reference
    }

    int OnRead(ISocket*, uint32_t bytes, const void* data, uint32_t* bytesProcessed) override {
        CCritSectLock lock(Svc().lock);
        *bytesProcessed = bytes;
        return ParseReply(static_cast<const uint8_t*>(data), bytes);
    }

    // IAddressNotify
    void OnLookup(const wchar*, uint32_t addressCount, const NetAddress* addresses) override {
        bool failed = false;
        {
            CCritSectLock lock(Svc().lock);
            if (addressCount && addresses)
                m_address = addresses[0];
            else if (!AddressParse(&m_address, m_host, HTTP_DEFAULT_PORT))
                failed = true;
            if (failed) {
                m_lookupFailed = true;
                RemoveFromList();
                if (HttpFailureProc onFailure = Svc().onFailure)
                    onFailure();
            } else if (m_closing) {
                // Closed while its address was looked up: it never connects.
                RemoveFromList();
            } else {
                AddRef();  // the connect's reference
                SocketConnect(&m_connectId, &m_address, this, 0, nullptr, 0, nullptr, 0, 0, 0, 0);
            }
        }
        Release();  // the lookup's reference
    }

    // Under the lock: leaves the list once, giving up the list's reference.
    void RemoveFromList() {
        Service& svc = Svc();
        if (!m_node.link.IsLinked())
            return;
        svc.connections.Unlink(&m_node);
        --svc.connectionCount;
        if (svc.queue.Head())
            Pump();
        Release();
    }

private:
    int Fail(const char* text) {
        LogPrintf(LOG_ERROR, "%s", text);
        return 0;
    }

    void Deliver(const void* data, uint32_t length, uint32_t flags) {
        m_current->notify->OnData(&m_buffer, m_reply, data, length, flags);
    }

    // Whether the connection ends with this reply: "Connection: close", or
    // an HTTP/1.0 reply without "keep-alive".
    bool ClosesAfterReply() const {
        bool close = m_reply->GetMajorVersion() == 1 && m_reply->GetMinorVersion() == 0;
        if (IInetHeader* connection = m_reply->FindHeader("Connection")) {
            for (IInetValue* value = connection->GetFirstValue(); value; value = value->GetNext()) {
                if (StrCmpI(value->GetText(), "close") == 0)
                    return true;
                if (StrCmpI(value->GetText(), "keep-alive") == 0)
                    close = false;
            }
        }
        return close;
    }

    // The current request is done: the next may go out.
    void CompleteReply() {
        const bool close = ClosesAfterReply();
        m_reply->Reset();
        m_buffer.Clear();
        m_state = REPLY_HEAD;
        RequestRecord* record = m_current;
        m_current = nullptr;
        record->notify->Release();
        FreeRecord(record);
        if (close)
            Disconnect();
        else
            SendNext();
    }

    // Under the lock; 0 ends the connection.
    int ParseReply(const uint8_t* data, uint32_t bytes) {
        uint32_t p = 0;
        while (p < bytes) {
            if (!m_current)
                return 0;
            m_replyStarted = true;
            const uint8_t ch = data[p];
            switch (m_state) {
                case REPLY_HEAD: {
                    int complete = 0;
                    uint32_t used = 0;
                    if (!m_reply->ParseHead(&complete, &used, data + p, bytes - p)) {
                        LogPrintf(LOG_ERROR, "Invalid HTTP response from server [%s]", m_reply->GetError());
                        return 0;
                    }
                    p += used;
                    if (!complete)
                        break;
                    bool chunked = false;
                    if (IInetHeader* encoding = m_reply->FindHeader(INET_TRANSFER_ENCODING)) {
                        const IInetValue* last = encoding->GetLastValue();
                        chunked = last && StrCmpI(last->GetText(), "chunked") == 0;
                    }
                    m_chunkSize = 0;
                    const uint32_t status = m_reply->GetStatusCode();
                    if (chunked) {
                        m_state = REPLY_CHUNK_SIZE;
                        Deliver(nullptr, 0, HTTP_DATA_HEAD);
                    } else if (!m_reply->HasContentLength() && status != 204 && status != 304) {
                        m_state = REPLY_BODY_TO_CLOSE;
                        Deliver(nullptr, 0, HTTP_DATA_HEAD);
                    } else {
                        m_state = REPLY_BODY;
                        m_remaining = static_cast<uint32_t>(m_reply->GetContentLength());
                        if (!m_remaining) {
                            Deliver(nullptr, 0, HTTP_DATA_HEAD | HTTP_DATA_COMPLETE);
                            CompleteReply();
                        } else {
                            Deliver(nullptr, 0, HTTP_DATA_HEAD);
                        }
                    }
                    break;
                }
                case REPLY_BODY_TO_CLOSE:
                    Deliver(data + p, bytes - p, 0);
                    p = bytes;
                    break;
                case REPLY_BODY: {
                    const uint32_t n = bytes - p < m_remaining ? bytes - p : m_remaining;
                    m_remaining -= n;
                    Deliver(data + p, n, m_remaining ? 0 : HTTP_DATA_COMPLETE);
                    p += n;
                    if (!m_remaining)
                        CompleteReply();
                    break;
                }
                case REPLY_CHUNK_SIZE: {
                    int digit = -1;
                    if (ch >= '0' && ch <= '9')
                        digit = ch - '0';
                    else if (ch >= 'a' && ch <= 'f')
                        digit = ch - 'a' + 10;
                    else if (ch >= 'A' && ch <= 'F')
                        digit = ch - 'A' + 10;
                    if (digit >= 0) {
                        if (m_chunkSize > CHUNK_SIZE_MAX >> 4)
                            return Fail("HTTP - invalid chunk size");
                        m_chunkSize = m_chunkSize * 16 + static_cast<uint32_t>(digit);
                    } else if (ch == ';' || ch == ' ') {
                        m_state = REPLY_CHUNK_EXT;
                    } else if (ch == '\r') {
                        m_state = REPLY_CHUNK_SIZE_LF;
                    } else {
                        return Fail("HTTP - invalid chunk size");
                    }
                    ++p;
                    break;
                }
                case REPLY_CHUNK_EXT:
                    if (ch == '\r')
                        m_state = REPLY_CHUNK_SIZE_LF;
                    ++p;
                    break;
                case REPLY_CHUNK_SIZE_LF:
                    if (ch != '\n')
                        return Fail("HTTP - invalid chunk size line ending");
                    m_remaining = m_chunkSize;
                    m_state = m_chunkSize ? REPLY_CHUNK_DATA : REPLY_LINE_START;
                    ++p;
                    break;
                case REPLY_CHUNK_DATA: {
                    const uint32_t n = bytes - p < m_remaining ? bytes - p : m_remaining;
                    m_remaining -= n;
                    Deliver(data + p, n, 0);
                    p += n;
                    if (!m_remaining)
                        m_state = REPLY_CHUNK_DATA_CR;
                    break;
                }
                case REPLY_CHUNK_DATA_CR:
                    if (ch != '\r')
                        return Fail("HTTP - invalid chunk data");
                    m_state = REPLY_CHUNK_DATA_LF;
                    ++p;
                    break;
                case REPLY_CHUNK_DATA_LF:
                    if (ch != '\n')
                        return Fail("HTTP - invalid chunk data");
                    m_chunkSize = 0;
                    m_state = REPLY_CHUNK_SIZE;
                    ++p;
                    break;
                case REPLY_TRAILER:
                    if (ch == '\r')
                        m_state = REPLY_TRAILER_LF;
                    ++p;
                    break;
                case REPLY_TRAILER_LF:
                    if (ch != '\n')
                        return Fail("HTTP - invalid chunk trailer");
                    m_state = REPLY_LINE_START;
                    ++p;
                    break;
                case REPLY_LINE_START:
                    m_state = ch == '\r' ? REPLY_END_LF : REPLY_TRAILER;
                    ++p;
                    break;
                case REPLY_END_LF:
                    if (ch != '\n')
                        return Fail("HTTP - invalid chunk trailer");
                    ++p;
                    Deliver(nullptr, 0, HTTP_DATA_COMPLETE);
                    CompleteReply();
                    break;
                default:
                    return 0;
            }
        }
        return 1;
    }

    void Destroy() {
        {
            CCritSectLock lock(Svc().lock);
            delete m_request;
            delete m_reply;
            m_request = m_reply = nullptr;
            if (RequestRecord* record = m_current) {
                m_current = nullptr;
                FailRecord(record, NET_ERR_DISCONNECTED);
            }
            m_buffer.Destroy();
        }
        if (m_socket)
            m_socket->Release();
        MemDelete(this);
    }

    ConnectionNode m_node;
    volatile uint32_t m_refCount = 0;
    wchar m_host[HTTP_SOCKET_HOST_CHARS + 1];
    NetAddress m_address;
    uint32_t m_lookupId = 0;
    uint32_t m_connectId = 0;
    ISocket* m_socket = nullptr;
    bool m_lookupFailed = false;
    bool m_closing = false;
    // A byte of the current request's reply has come.
    bool m_replyStarted = false;
    IInetMsg* m_request = nullptr;
    IInetMsg* m_reply = nullptr;
    uint32_t m_state = REPLY_HEAD;
    RequestRecord* m_current = nullptr;
    CChunkedBuffer m_buffer;
    uint32_t m_remaining = 0;
    uint32_t m_chunkSize = 0;
    alignas(16) uint8_t m_bufferStorage[HTTP_REPLY_BUFFER_BYTES];
};

void CreateConnection() {
    Service& svc = Svc();
    if (!svc.host[0])
        return;
    CHttpSocket* socket = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, CHttpSocket)(svc.host);
    socket->Start();
}

// Under the lock, after every new request and whenever a connection ends.
void Pump() {
    Service& svc = Svc();
    uint32_t waiting = 0;
    for (ConnectionNode* node = svc.connections.Head(); node;) {
        CHttpSocket* socket = node->socket;
        node = svc.connections.Next(node);
        if (!socket->IsBusy())
            socket->SendNext();
        if (!socket->IsConnected() && !socket->IsClosing())
            ++waiting;
    }
    uint32_t queued = 0;
    for (RequestRecord* record = svc.queue.Head(); record; record = svc.queue.Next(record))
        ++queued;
    // A connection still on its way takes the next request when it is up;
    // more are made only for requests beyond those.
    if (queued > waiting && svc.connectionCount < HTTP_MAX_CONNECTIONS)
        CreateConnection();
}

bool IsLowerHex(const char* text, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const char ch = text[i];
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')))
            return false;
    }
    return text[count] == 0;
}

}  // namespace

void HttpRequestSetServer(const wchar* hostName, HttpFailureProc onFailure) {
    Service& svc = Svc();
    CCritSectLock lock(svc.lock);
    StrCopy(svc.host, hostName ? hostName : u"", HTTP_SERVER_CHARS + 1);
    svc.onFailure = onFailure;
    if (svc.newConnection || !svc.connections.Head())
        CreateConnection();
    svc.newConnection = false;
}

void HttpRequestGet(const char* host, const char* path, IHttpRequestNotify* notify) {
    ASSERT(host && path && notify);
    Service& svc = Svc();
    CCritSectLock lock(svc.lock);
    CInetMsgOut out(INET_OUT_HTTP);
    out.StartRequestLine("GET", path, nullptr);
    out.AddHeaderLine("Host", host);
    out.AddHeaderLine("Connection", "keep-alive");
    char cookie[sizeof(HTTP_COOKIE_PREFIX) + HTTP_ACCESS_TOKEN_CHARS];
    StrPrintf(cookie, sizeof(cookie), "%s%s", HTTP_COOKIE_PREFIX, svc.token);
    out.AddHeaderLine("Cookie", cookie);
    MemWipe(cookie, sizeof(cookie));
    out.EndHead();
    const uint32_t length = out.TotalBytes();
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(sizeof(RequestRecord)) + length,
                             MEM_CATEGORY_NETWORKING);
    RequestRecord* record = ::new (memory) RequestRecord();
    record->length = length;
    record->notify = notify;
    record->resent = false;
    out.CopyOut(record->Bytes(), length);
    svc.queue.InsertTail(record);
    Pump();
}

void HttpRequestFailAll() {
    Service& svc = Svc();
    CCritSectLock lock(svc.lock);
    while (RequestRecord* record = svc.queue.Head()) {
        svc.queue.Unlink(record);
        FailRecord(record, NET_ERR_DISCONNECTED);
    }
    HttpRequestCloseAll();
    svc.newConnection = true;
}

void HttpRequestCloseAll() {
    Service& svc = Svc();
    CCritSectLock lock(svc.lock);
    for (ConnectionNode* node = svc.connections.Head(); node;) {
        CHttpSocket* socket = node->socket;
        node = svc.connections.Next(node);
        // Connections still on their way close as soon as they connect.
        if (!socket->IsClosing())
            socket->Disconnect();
    }
}

void HttpRequestGatherReply(IHttpRequestNotify* notify, CChunkedBuffer* buffer, IInetMsg* response,
                            const void* data, uint32_t length, uint32_t flags) {
    ASSERT(notify && buffer && response);
    if (flags & HTTP_DATA_HEAD)
        buffer->Clear();
    if (length)
        buffer->Append(data, length);
    if (!(flags & HTTP_DATA_COMPLETE))
        return;
    if (response->GetStatusCode() == 200) {
        notify->OnResponse(response, buffer);
        return;
    }
    LogPrintf(LOG_DEBUG, "HTTP error status code %u [%s]", response->GetStatusCode(), response->GetReason());
    NetErrInfo info;
    NetErrInfoInit(&info, NET_ERR_BAD_DATA);
    info.text = "server replied with an error status code";
    notify->OnError(&info);
}

bool HttpRequestHasAccessToken() {
    Service& svc = Svc();
    CCritSectLock lock(svc.lock);
    return svc.token[0] != 0;
}

int HttpRequestSetAccessToken(const char* token) {
    Service& svc = Svc();
    CCritSectLock lock(svc.lock);
    if (!token) {
        MemWipe(svc.token, sizeof(svc.token));
        return 1;
    }
    if (StrLen(token) != HTTP_ACCESS_TOKEN_CHARS || !IsLowerHex(token, HTTP_ACCESS_TOKEN_CHARS)) {
        LogPrintf(LOG_ERROR, "HttpRequest: the access token must be %u lower-case hexadecimal digits",
                  HTTP_ACCESS_TOKEN_CHARS);
        return 0;
    }
    StrCopy(svc.token, token, sizeof(svc.token));
    return 1;
}

uint32_t HttpRequestConnectionCount() {
    Service& svc = Svc();
    CCritSectLock lock(svc.lock);
    return svc.connectionCount;
}
