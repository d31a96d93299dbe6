/*
 * Takes in new text connections, reads the first message of each and hands the connection to a
 * registered service. ListenOpen registers the shared s_listen, whose OnAccept gives every socket
 * its own CStsInetListenNotify; that object's OnRead parses until one message is complete,
 * establishes who the peer is and calls TovekListenerDispatch. The parser travels in a
 * StsInetDispatchData, and a null parser in it afterwards means that the service took it. Opens
 * and closes are counted under s_listenLock, so each ListenOpen needs a ListenClose with the same
 * arguments.
 */
#include "Services/StsInetSocket/StsInetSocketInternal.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Services/StsLib/StsServerConfig.h"

#include <cstdarg>
#include <cstring>

namespace StsInet {

namespace {

constexpr uint32_t LISTEN_PARSER_FIRST_BLOCK = 4000;

void ReportListenError(IInetMsg* msg, const NetErrInfo& error, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReportProtocolError(msg, error, format, args);
    va_end(args);
}
// OnAccept tests for the same three letters, so the two places have to change together.
constexpr uint32_t TEXT_CONN_TYPES[] = {'G', 'P', 'D'};

// One accepted text connection until the service takes it over.
class CStsInetListenNotify final : public ITovekSocketNotify {
public:
    // Copies the fields it needs, since the object outlives the accept call. The rest of m_info
    // stays zero until ReadConnInfo fills it.
    explicit CStsInetListenNotify(const TovekAcceptInfo* accept) {
        m_parser = InetMsgCreate(LISTEN_PARSER_FIRST_BLOCK, STS_INET_PARSER_CHUNK_BYTES);
        memset(&m_info, 0, sizeof(m_info));
        m_info.remote = accept->remote;
        m_info.local = accept->local;
        m_info.connType = accept->connType;
        m_info.buildId = accept->buildId;
        m_info.programId = accept->programId;
    }
    ~CStsInetListenNotify() override { delete m_parser; }
    CStsInetListenNotify(const CStsInetListenNotify&) = delete;
    CStsInetListenNotify& operator=(const CStsInetListenNotify&) = delete;

    // The object belongs to its socket and ends itself here, or in OnRead after a takeover, so it
    // has to be created with new.
    void OnDisconnect(ITovekSocket*) override { delete this; }

    // Returns 0 to refuse the connection and 1 to wait for more data; after a dispatch that found
    // a service it returns the service's result. The bytes taken by the parser are reported
    // through used.
    int OnRead(ITovekSocket* socket, uint32_t bytes, const void* data, uint32_t* used) override {
        *used = 0;
        int complete = 0;
        uint32_t taken = 0;
        if (!m_parser->Parse(&complete, &taken, data, bytes))
            return 0;
        *used = taken;
        // The parser keeps the part read so far, and the next read goes on from there.
        if (!complete)
            return 1;
        if (!ReadConnInfo())
            return 0;
        StsInetDispatchData dispatch;
        dispatch.parser = m_parser;
        dispatch.info = m_info;
        // What follows the first message goes along to the service: of 100 bytes with 60 taken, it
        // gets 40, starting at offset 60.
        dispatch.bytes = bytes - taken;
        dispatch.data = static_cast<const uint8_t*>(data) + taken;
        // The service gets the caller's own counter, which already holds the bytes of the first
        // message.
        dispatch.consumed = used;
        TovekAcceptInfo handOver;
        memset(&handOver, 0, sizeof(handOver));
        handOver.remote = m_info.remote;
        handOver.local = m_info.local;
        handOver.buildId = m_info.buildId;
        handOver.programId = m_info.programId;
        handOver.connType = m_info.connType;
        handOver.listenerValue = AddressGetPort(&m_info.identity.address);
        handOver.bytes = sizeof(dispatch);
        // The payload is the dispatch structure itself, not bytes from the peer. It lives on this
        // stack frame, so it is valid only during the call below.
        handOver.data = reinterpret_cast<const uint8_t*>(&dispatch);
        uint32_t handOverConsumed = 0;
        handOver.consumed = &handOverConsumed;
        int result = 0;
        SetCurrentDispatch(&dispatch);
        ITovekSocketNotify* target = TovekListenerDispatch(&result, socket, &handOver);
        // Cleared at once, because the pointer would dangle as soon as this method returns.
        SetCurrentDispatch(nullptr);
        // The parser is still owned here in this case and goes when the object is deleted.
        if (!target) {
            NetErrInfo error;
            NetErrInfoInit(&error, NET_ERR_BAD_PARAM);
            error.module = STS_INET_MODULE_LISTEN;
            ReportListenError(m_parser, error,
                              "StsInetListen: StsInetListen: no registered service, connType %d, program %d, build %d",
                              static_cast<int>(m_info.connType), static_cast<int>(m_info.programId),
                              static_cast<int>(m_info.buildId));
            return 0;
        }
        // If the service left the parser in place, this object stays with it. Otherwise m_parser
        // is cleared before the delete, as the destructor would free the service's parser, and
        // after the delete only the local result is used.
        if (!dispatch.parser) {
            // The service owns the parser and the connection now.
            m_parser = nullptr;
            delete this;
        }
        return result;
    }

private:
    // Fills m_info from one of three sources: an Sts Connect message, a connect header in another
    // message, or, with neither, the socket's own address. Returns 0 when the connection must be
    // refused.
    int ReadConnInfo() {
        const uint32_t ownProgram = StsServerGetProgramId();
        IInetMsg* msg = m_parser;
        if (!msg->IsHttp() && !StrCmp(msg->GetService(), "Sts") && !StrCmp(msg->GetRequest(), "Connect")) {
            if (!StsInetReadConnect(msg, &m_info, ownProgram))
                return 0;
            m_info.firstMsg = msg;
        } else {
            // Three results: positive when the header gave an identity, 0 when the connection is
            // to be refused, negative when the peer is treated as a plain client.
            const int read = StsInetReadConnectHeader(msg, &m_info, ownProgram);
            if (!read)
                return 0;
            if (read < 0) {
                // A plain HTTP client: it names no identity of its own.
                m_info.connType = STS_INET_CONNTYPE_HTTP;
                // The identity is the remote address itself, so this branch returns before the
                // comparison below.
                m_info.identity.address = m_info.remote;
                m_info.notifyFlags = msg->IsHttp() ? STS_INET_NOTIFY_HTTP : 0;
                return 1;
            }
        }
        // The peer's claimed address must be the one it connects from.
        NetAddress claimed = m_info.identity.address;
        NetAddress actual = m_info.remote;
        // Both sides are normalized so that they are compared in the same form.
        AddressNormalize(&claimed, &claimed);
        AddressNormalize(&actual, &actual);
        if (!AddressEqual(&claimed, &actual)) {
            char claimedText[ADDRESS_V6_TEXT_CHARS + 8];
            char actualText[ADDRESS_V6_TEXT_CHARS + 8];
            AddressToString8(&claimed, sizeof(claimedText), claimedText, ADDRESS_FORMAT_ADDRESS);
            AddressToString8(&actual, sizeof(actualText), actualText, ADDRESS_FORMAT_ADDRESS);
            LogPrintf(LOG_ERROR, "StsInetListen: peer claims address %s but connects from %s", claimedText,
                      actualText);
            return 0;
        }
        return 1;
    }

    // Owned until a service takes it over, then null.
    IInetMsg* m_parser;
    StsInetConnInfo m_info;
};

// The process-wide front door for text connections.
class CStsInetListen final : public ITovekSocketNotify {
public:
    int OnAccept(ITovekSocket* socket, const TovekAcceptInfo* accept) override {
        // SetNotify ties the new object to the socket, whose disconnect deletes it.
        CStsInetListenNotify* notify = new CStsInetListenNotify(accept);
        socket->SetNotify(notify);
        const uint32_t type = accept->connType;
        // For these types the letter is also the start of the message: "GET /" arrives as type G
        // with the data "ET /". The letter is parsed first, then the rest.
        if (type == 'D' || type == 'G' || type == 'P') {
            // The socket library took the first byte as the connection type.
            const uint8_t first = static_cast<uint8_t>(type);
            // A separate counter, because the replayed byte is not part of accept->data and must
            // not count as consumed from it.
            uint32_t used = 0;
            // One byte does not complete a message, so nothing is dispatched here and notify still
            // exists for the second call.
            if (!notify->OnRead(socket, 1, &first, &used))
                return 0;
        }
        return notify->OnRead(socket, accept->bytes, accept->data, accept->consumed);
    }
};

// Holds no state of its own, so one object can serve every connection type.
CStsInetListen s_listen;
constinit CriticalSection s_listenLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
uint32_t s_openListeners;

}  // namespace

void ListenOpen(uint32_t connType, uint32_t managerFlags) {
    CriticalSectionEnter(&s_listenLock);
    // Only the first open registers the shared types; after two opens and one close they are still
    // registered.
    if (s_openListeners++ == 0) {
        for (uint32_t type : TEXT_CONN_TYPES)
            TovekListenerRegister(type, &s_listen, 0, 0);
    }
    if (managerFlags & STS_MGR_FLAG_CONNTYPE_PREFIX) {
        // The type must have something above its low byte, and only that byte is registered: 0x105
        // is listened for as 0x05.
        ASSERTMSG(connType > 0xFF, "connType > MAX_BYTE");
        TovekListenerRegister(connType & 0xFF, &s_listen, 0, 0);
    }
    CriticalSectionLeave(&s_listenLock);
}

void ListenClose(uint32_t connType, uint32_t managerFlags) {
    CriticalSectionEnter(&s_listenLock);
    // The count is unsigned, so a close without an open would wrap it around instead of reaching
    // 0.
    ASSERTMSG(s_openListeners, "s_openListeners");
    if (--s_openListeners == 0) {
        for (uint32_t type : TEXT_CONN_TYPES)
            TovekListenerUnregister(type, &s_listen, 0, 0);
    }
    // Undoes the registration made for the prefix byte, so connType and the flag have to match
    // those given to ListenOpen.
    if (managerFlags & STS_MGR_FLAG_CONNTYPE_PREFIX)
        TovekListenerUnregister(connType & 0xFF, &s_listen, 0, 0);
    CriticalSectionLeave(&s_listenLock);
}

}  // namespace StsInet
