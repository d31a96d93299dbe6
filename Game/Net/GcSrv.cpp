// The server records: on the client thread, one record per connected
// socket, which hands the socket's events to the procedure of its protocol.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Event/Event.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcTrans.h"

#include <cstring>

namespace {

using GcConnProc = int32_t (*)(uint32_t code, IoSocket* socket, uint32_t bytes, const void* data, void** record);

// A record lives from the connected event until Destroy. While it lives, conn holds the reference
// claimed at connect, which Destroy gives back.
struct ServerRecord {
    TLink<ServerRecord> link;
    uint32_t connId;
    // Null when the event context has flag 4. The procedure then gets a null socket, and no
    // disconnect is asked for.
    IoSocket* socket;
    Gc::GcServerConn* conn;
    // Belongs to the procedure, which gets its address with each call: what it stores there on
    // connect comes back with later events.
    void* handlerData;
    GcConnProc proc;
};

TList<ServerRecord>& Records() {
    static TList<ServerRecord> s_records(ListLinkOffset(&ServerRecord::link));
    return s_records;
}

GcConnProc ProcOf(uint32_t protocol) {
    switch (protocol) {
        case Gc::GC_PROTOCOL_AUTH:
            return GcAuthConnProc;
        case Gc::GC_PROTOCOL_GAME:
            return GcGameConnProc;
        default:
            DEFAULT_FATAL(protocol);
            return nullptr;
    }
}

// Null is an ordinary result: an event for a connection whose record is gone is dropped by the
// callers.
ServerRecord* Find(uint32_t connId) {
    for (ServerRecord* record = Records().Head(); record; record = Records().Next(record)) {
        if (record->connId == connId)
            return record;
    }
    return nullptr;
}

void Destroy(ServerRecord* record) {
    // The procedure's last call comes first, while the connection reference is still held, so it
    // can free its handlerData.
    record->proc(GC_PROC_DESTROYED, record->socket, 0, nullptr, &record->handlerData);
    if (record->conn)
        GcConnRelease(record->conn);
    Records().Unlink(record);
    delete record;
}

}  // namespace

// True means the code is one of this layer's, even when the event is malformed or finds no record;
// false is only for unknown codes. For the disconnect, destroy and data events word is the
// connection id, while the two connect events carry what they need in data.
bool GcSrvOnEvent(uint32_t code, uint32_t word, const void* data, uint32_t bytes) {
    switch (code) {
        case GC_EVENT_CONNECT_FAILED: {
            uint32_t protocol = 0;
            if (bytes < sizeof(protocol))
                return true;
            memcpy(&protocol, data, sizeof(protocol));
            if (GcConnProc proc = ProcOf(protocol)) {
                // A failed connection has no record, so the procedure gets a temporary slot; a
                // pointer stored there is lost after the call.
                void* none = nullptr;
                proc(GC_PROC_CONNECT_FAILED, nullptr, 0, nullptr, &none);
            }
            return true;
        }
        case GC_EVENT_CONNECTED: {
            GcConnectEvent event;
            if (bytes != sizeof(event))
                return true;
            memcpy(&event, data, sizeof(event));
            // A connection that went away while its event waited leaves nothing.
            const uint32_t claim = GcConnClaimRecordRef(event.connId, event.conn);
            if (claim == GC_CLAIM_NONE)
                return true;
            ServerRecord* record = new ServerRecord;
            record->connId = event.connId;
            record->socket = EventContextHasFlag4() ? nullptr : event.socket;
            record->conn = event.conn;
            record->handlerData = nullptr;
            record->proc = ProcOf(event.protocol);
            // Linked before the procedure runs, so the record can already be found by its id
            // during that call.
            Records().InsertTail(record);
            const int32_t kept =
                record->proc(GC_PROC_CONNECTED, record->socket, sizeof(event), &event, &record->handlerData);
            // A procedure that needs the random bytes later must copy them during the connected
            // call.
            MemWipe(event.random, sizeof(event.random));
            // A socket already disconnected has its event 6 queued behind this one.
            if (!kept && record->socket && claim == GC_CLAIM_OK)
                IoSocketDisconnect(record->socket);
            return true;
        }
        case GC_EVENT_DISCONNECTED:
            if (ServerRecord* record = Find(word)) {
                record->proc(GC_PROC_DISCONNECTED, record->socket, 0, nullptr, &record->handlerData);
                // Destruction waits for a second event; until that is handled Find still returns
                // the record, and its handlerData stays valid.
                GcPostEvent(GC_EVENT_DESTROY, nullptr, 0, word);
            }
            return true;
        case GC_EVENT_DESTROY:
            if (ServerRecord* record = Find(word))
                Destroy(record);
            return true;
        case GC_EVENT_DATA:
            if (ServerRecord* record = Find(word)) {
                // A zero return asks for the socket to be disconnected. The record itself stays
                // until the destroy event.
                if (!record->proc(GC_PROC_DATA, record->socket, bytes, data, &record->handlerData) && record->socket)
                    IoSocketDisconnect(record->socket);
            }
            return true;
        case GC_EVENT_LOOKUP_DONE:
            return true;
        default:
            return false;
    }
}

// Only asks the sockets to disconnect; no record is removed here.
void GcSrvDisconnectAll() {
    for (ServerRecord* record = Records().Head(); record; record = Records().Next(record)) {
        if (record->socket)
            IoSocketDisconnect(record->socket);
    }
}

// Reads the head anew each round, since Destroy frees it. The procedures get GC_PROC_DESTROYED
// without a GC_PROC_DISCONNECTED from here.
void GcSrvDestroyAll() {
    while (ServerRecord* record = Records().Head())
        Destroy(record);
}

