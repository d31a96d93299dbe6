#pragma once
// IoSocket: Tovek sockets behind one plain notify procedure per connection,
// with numbered outgoing connections and a cancellable pending-connect list.
//
// The socket handle that the procedure receives, and that the write,
// disconnect, delay and destroy operations take, is the connection's record.
// A record lives from IoSocketConnect (or the accept) until its failed event,
// which deletes it, or until its owner calls IoSocketDestroy after the
// disconnected event. Events arrive on the platform's I/O threads; the reads
// of one connection come one at a time.

#include "Core/Basics/Types.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/TovekSocket/TovekSocket.h"

namespace Io {
class CIoSocketThunkNotify;
class CPortListenerNotify;
class CTovekListenerNotify;
}  // namespace Io

using IoSocket = Io::CIoSocketThunkNotify;
// Never 0 for an outgoing connection; 0 for accepted ones.
using IoSocketConnectionId = uint32_t;

enum EIoSocketEvent : uint32_t {
    IO_SOCKET_EVENT_CONNECT_FAILED = 0,  // socket null, connect record; result unused
    IO_SOCKET_EVENT_CONNECTED = 1,       // connect record; nonzero starts reading
    IO_SOCKET_EVENT_DISCONNECTED = 2,    // no record; result unused
    IO_SOCKET_EVENT_ACCEPTED = 3,        // accept record; nonzero keeps the connection
    IO_SOCKET_EVENT_READ = 4,            // read record; nonzero keeps reading
};

// Events 0 and 1.
struct IoSocketConnectInfo {
    void* userValue;
    IoSocketConnectionId connectionId;
    NetAddress remoteAddress;
    uint32_t connType;
};

// Event 3. data and bytes are what followed the connection header; the
// procedure stores in consumed (0 on entry) how many of them it used.
struct IoSocketAcceptInfo {
    void* userValue;
    IoSocketConnectionId connectionId;  // 0
    NetAddress remoteAddress;
    uint32_t connType;
    uint32_t buildId;
    uint32_t programId;
    uint32_t listenerValue;  // the listening port
    const uint8_t* data;
    uint32_t bytes;
    uint32_t consumed;
};

// Event 4. Bytes not consumed come again, first, with the next read.
struct IoSocketReadInfo {
    void* reserved0;  // 0
    uint32_t reserved1;  // 0
    const uint8_t* data;
    uint32_t bytes;
    uint32_t consumed;
};

union IoSocketEventInfo {
    IoSocketConnectInfo connect;
    IoSocketAcceptInfo accept;
    IoSocketReadInfo read;
};

// userWord is the record's own word, null at creation: the procedure may
// keep its connection object there and find it again in later events.
using IoSocketNotifyProc = int32_t (*)(IoSocket* socket, uint32_t event, IoSocketEventInfo* info, void** userWord);

// Writes the new connection id, then starts the connect; the connect data
// (the Tovek connection header and the first bytes of the protocol) goes out
// with it. localAddress (null or all zero: any) is the bind address; the
// option words pass unchanged to the platform connect (time-out, send and
// receive buffer sizes, flags; 0 for defaults). The outcome arrives as
// IO_SOCKET_EVENT_CONNECTED or IO_SOCKET_EVENT_CONNECT_FAILED.
void IoSocketConnect(IoSocketConnectionId* connectionId, const NetAddress* remoteAddress, IoSocketNotifyProc notifyProc,
                     void* userValue, const void* connectData, uint32_t connectDataBytes,
                     const NetAddress* localAddress, uint32_t option0, uint32_t option1, uint32_t option2,
                     uint32_t option3);
// Cancels the pending connects of notifyProc with that id (all of them for
// id 0); each then ends in its failed event.
void IoSocketCancelConnect(IoSocketNotifyProc notifyProc, IoSocketConnectionId connectionId);
int IoSocketWrite(IoSocket* socket, const void* data, uint32_t bytes);
// The disconnected event follows.
void IoSocketDisconnect(IoSocket* socket);
// 0 sends small writes at once (TCP no-delay), 1 lets the system coalesce
// them.
void IoSocketSetDelay(IoSocket* socket, int delay);
// Deletes the record; null is ignored. Only after the disconnected event.
void IoSocketDestroy(IoSocket* socket);

// Listens on port (0: one the system picks) of bindAddress (null: every
// address). Accepted connections are reported to notifyProc as
// IO_SOCKET_EVENT_ACCEPTED; without a procedure they must announce
// themselves with the Tovek connection header and go to the in-process
// listener of their connection type. Null when the platform cannot listen.
Io::CPortListenerNotify* IoSocketListen(uint32_t port, IoSocketNotifyProc notifyProc, uint32_t sendBufferBytes,
                                        uint32_t recvBufferBytes, const NetAddress* bindAddress);
// Closes the platform listener and deletes the object; null is ignored.
void IoSocketListenStop(Io::CPortListenerNotify* listener);
// The port the listener listens on.
uint32_t IoSocketListenGetPort(const Io::CPortListenerNotify* listener);

namespace Io {

// Accept routes: a Tovek notify that hands an accepted connection to the
// first route whose connection type equals the connection's and whose build
// and program ids are 0 or equal to the connection's. The service holds one
// (IoSocketGetAcceptRoutes); this program adds no route to it.
class CTovekListenerNotify final : public ITovekSocketNotify {
public:
    CTovekListenerNotify();
    ~CTovekListenerNotify() override;
    CTovekListenerNotify(const CTovekListenerNotify&) = delete;
    CTovekListenerNotify& operator=(const CTovekListenerNotify&) = delete;

    // Routes are tried in the order they were added.
    void AddRoute(uint8_t connType, uint32_t buildId, uint32_t programId, IoSocketNotifyProc notifyProc,
                  void* userValue);
    // A new socket record with the route's procedure receives the accepted
    // event; without a route the connection is refused.
    int OnAccept(ITovekSocket* socket, const TovekAcceptInfo* info) override;

private:
    struct Route {
        TLink<Route> link;
        uint8_t connType;
        uint32_t buildId;
        uint32_t programId;
        IoSocketNotifyProc notifyProc;
        void* userValue;
    };
    CCritSect m_lock;
    TList<Route> m_routes;
};

}  // namespace Io

Io::CTovekListenerNotify* IoSocketGetAcceptRoutes();

// Test seam: the next connection id is value + 1 (0 skipped).
void IoSocketSetConnectionIdForTest(uint32_t value);
