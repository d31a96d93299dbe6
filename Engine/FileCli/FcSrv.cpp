/*
 * Finds file servers by name, connects to several and keeps the quickest as the current one, whose
 * file packets are put together and passed to the file client. Lookups fill the server list,
 * attempts open sockets, and a greeting leads to SelectLocked, which picks one and closes the
 * others. All state is global behind s_lock: entry points and callbacks take a CLockScope, and
 * functions ending in Locked expect it held. Configuration comes before FcSrvInitialize, then
 * timer ticks keep things going until FcSrvShutdown has waited for sockets, attempts and lookups
 * to end.
 */
#include "Engine/FileCli/FcSrv.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/FileCli/FileCli.h"
#include "Services/DnsName/DnsName.h"
#include "Services/IoAddress/IoAddress.h"
#include "Services/IoSocket/IoSocket.h"
#include "Services/IoTimer/IoTimer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace FileCli {

namespace {

constexpr uint32_t SERVER_ANSWERED = 1u << 0;
constexpr uint32_t SERVER_LAST_FAILED = 1u << 2;
// Timer ticks from a change of port to its save. A further change restarts the count, so quick
// changes end in one write.
constexpr uint32_t PORT_SAVE_TICKS = 17;
// Indexed by s_mode, like START_WINDOW. A round trip up to the threshold is quick and one of twice
// the threshold or more is slow: in mode 1 that is up to 500 ms and from 1000 ms.
constexpr uint32_t THRESHOLD_MS[2] = {10000, 500};
constexpr uint32_t START_WINDOW[2] = {16384, 512};
constexpr uint32_t SAME_ROUND_TRIPS = 4;

// The group of a name, indexed by its number less one: name 10 is entry 9 and belongs to group 2.
const uint32_t s_dns2dc[FCSRV_NAMES] = {0, 1, 2, 0, 0, 0, 1, 1, 1, 2, 2, 2};

// One known address. The entry outlives its connections and is freed at shutdown, because sockets
// and pending attempts carry a pointer to it.
struct Server {
    NetAddress address;  // as found; the key
    uint16_t port = 0;   // of the next attempt
    uint32_t group = 0;
    uint32_t flags = 0;
    // Time from the start of the attempt to the greeting; the choice between servers rests on it.
    uint32_t answerMs = 0;
    uint32_t attemptMs = 0;
    uint32_t attempts = 0;
    bool attemptPending = false;
    // Set once a disconnect is asked for, until its event arrives. Meanwhile nothing is sent and
    // incoming bytes are thrown away.
    bool dropping = false;
    IoSocketConnectionId connectId = 0;
    IoSocket* socket = nullptr;
    // File bytes received since the last acknowledgement.
    uint32_t unacked = 0;
    uint32_t recvMs = 0;
    uint32_t sendMs = 0;
    uint32_t greeting[3] = {};
    // Equal to recvSeq when no probe is out and one ahead of it while one is.
    uint8_t sendSeq = FCSRV_FIRST_SEQUENCE;
    uint8_t recvSeq = FCSRV_FIRST_SEQUENCE;
    uint32_t fast = 0;
    uint32_t slow = 0;
    uint32_t probeMs = 0;
    uint32_t window = START_WINDOW[0];
    // The size reached in each mode; window is the one last put in force for the connection.
    uint32_t modeWindow[2] = {START_WINDOW[0], START_WINDOW[1]};
    CFcPacketReader reader;
};

// The file being received. Its buffer is a plain pointer, so a copy shares it and just one holder
// may free it or pass it on.
struct Reception {
    uint32_t fileId = 0;
    uint32_t outputBytes = 0;
    uint32_t compressedBytes = 0;
    uint32_t checksum = 0;
    uint32_t received = 0;
    uint8_t* data = nullptr;
    bool active = false;
};

CCritSect s_lock;
FcSrvConfig s_config;
wchar s_host[FCSRV_HOST_CHARS] = {};
bool s_shutdown = true;
bool s_active = false;
uint32_t s_mode = 0;
Server* s_current = nullptr;
std::vector<Server*> s_servers;
// The same pointers as in s_servers, which owns them, with the most recently tried at the back.
std::vector<Server*> s_groups[FCSRV_GROUPS];
// Attempts not yet finished in each group; ConnectLocked starts no more once two are counted.
uint32_t s_groupAttempts[FCSRV_GROUPS] = {};
uint32_t s_attempts = 0;
uint32_t s_lookupsPending = 0;  // bit per name number; bit 0 the explicit host
// Bit n is set once name n has given an address, and discovery then leaves that name out.
uint32_t s_resolved = 0;
uint32_t s_lookupsInFlight = 0;
uint32_t s_lastDiscoveryMs = 0;
bool s_discoveredOnce = false;
bool s_noBaseLogged = false;
Reception s_file;
uint64_t s_totalBytes = 0;
uint32_t s_clientPort = FCSRV_PORT_PRIMARY;
uint32_t s_portSaveCountdown = 0;
IoTimer* s_timer = nullptr;
// Sockets between their connected and disconnected events; shutdown waits for this to reach 0.
uint32_t s_liveSockets = 0;
uint32_t s_gathered = 0;
// Counts changes of the current server, never 0 once counted.
uint32_t s_generation = 0;

// Calls into the file client made after the lock is released.
thread_local std::vector<std::function<void()>>* s_deferred = nullptr;

// Works just inside a CLockScope, since s_deferred is null on a thread that has none.
void Defer(std::function<void()> call) {
    s_deferred->push_back(std::move(call));
}

// Takes the lock for one entry point and runs what it deferred afterwards.
class CLockScope {
public:
    CLockScope() {
        s_lock.Enter();
        // A nested scope on the same thread finds the outer list and adds to it, so the calls wait
        // until the outermost scope has left the lock.
        m_outer = s_deferred;
        if (!m_outer)
            s_deferred = &m_calls;
    }
    ~CLockScope() {
        // Cleared before the calls run, so a call that comes back into this code opens a scope
        // with a list of its own.
        if (!m_outer)
            s_deferred = nullptr;
        s_lock.Leave();
        for (std::function<void()>& call : m_calls)
            call();
    }
    CLockScope(const CLockScope&) = delete;
    CLockScope& operator=(const CLockScope&) = delete;

private:
    std::vector<std::function<void()>>* m_outer = nullptr;
    std::vector<std::function<void()>> m_calls;
};

int32_t SocketNotify(IoSocket* socket, uint32_t event, IoSocketEventInfo* info, void** userWord);
void SelectLocked();
void ConnectLocked(uint32_t group);

bool SameHost(const NetAddress* a, const NetAddress* b) {
    return AddressEqualHost(a, b) != 0;
}

// Compares the port as found, not Server::port, which changes from attempt to attempt.
Server* FindLocked(const NetAddress* address) {
    for (Server* server : s_servers) {
        if (SameHost(&server->address, address) && AddressGetPort(&server->address) == AddressGetPort(address))
            return server;
    }
    return nullptr;
}

Server* FindHostLocked(const NetAddress* address) {
    for (Server* server : s_servers) {
        if (SameHost(&server->address, address))
            return server;
    }
    return nullptr;
}

// A repeated address is ignored, so a server reached through two names stays in the group that
// found it first.
void AddAddressLocked(const NetAddress* address, uint32_t group) {
    if (FindLocked(address))
        return;
    Server* server = new Server;
    server->address = *address;
    server->port = AddressGetPort(address);
    server->group = group;
    // A new entry may be tried at once.
    server->attemptMs = TimeGetMs() - (FCSRV_ATTEMPT_SPACING_MS + 1);
    s_servers.push_back(server);
    s_groups[group].push_back(server);
}

bool SendLocked(Server* server, const std::vector<uint8_t>& bytes) {
    if (!server->socket || server->dropping || bytes.empty())
        return false;
    // Noted for whatever is sent, so ordinary traffic puts off the keepalive.
    server->sendMs = TimeGetMs();
    return IoSocketWrite(server->socket, bytes.data(), static_cast<uint32_t>(bytes.size())) != 0;
}

void SendWindowLocked(Server* server) {
    std::vector<uint8_t> bytes;
    uint8_t payload[8] = {4, 0, 0, 0};
    const uint32_t window = server->window;
    memcpy(payload + 4, &window, 4);
    FcPacketAppend(&bytes, server->sendSeq, FCSRV_CLI_WINDOW, payload, 8);
    SendLocked(server, bytes);
}

// Starts timing a round trip by raising the sequence, unless one is already being timed. With both
// at 0xF1 the next packet carries 0xF2, and the clock stops when the server uses 0xF2 too. Call it
// before building the packet, which reads sendSeq.
void StartProbeLocked(Server* server) {
    if (server->sendSeq != server->recvSeq)
        return;
    ++server->sendSeq;
    server->probeMs = TimeGetMs();
}

// With nothing to acknowledge no packet is added. The count goes back to 0 as soon as the packet
// is built.
void AppendAckLocked(Server* server, std::vector<uint8_t>* bytes) {
    if (!server->unacked)
        return;
    FcPacketAppendU32(bytes, server->sendSeq, FCSRV_CLI_ACK, server->unacked);
    server->unacked = 0;
}

// Frees a partly received file; without one the pointer is null and the delete does nothing.
void DropReceptionLocked() {
    delete[] s_file.data;
    s_file = Reception();
}

// Asks for the disconnect once. The socket pointer stays until the disconnected event clears it,
// so a null check alone does not tell whether the server is usable.
void DisconnectLocked(Server* server) {
    if (server->socket && !server->dropping) {
        server->dropping = true;
        IoSocketDisconnect(server->socket);
    }
}

// The current server is gone: the file client hears that none is current.
void LoseCurrentLocked() {
    s_current = nullptr;
    DropReceptionLocked();
    // Numbered while the lock is held, because deferred calls from two threads can arrive in
    // either order.
    const uint32_t generation = ++s_generation;
    Defer([generation] { FcOnServer(0, 0, 0, generation); });
}

// Leaves no current server if it was this one, so callers go on to SelectLocked.
void DropServerLocked(Server* server) {
    if (server == s_current)
        LoseCurrentLocked();
    DisconnectLocked(server);
}

std::string PortFilePath() {
    // One UTF-16 unit takes at most three bytes in UTF-8, so the converted path fits.
    char path[arrsize(s_config.portFile) * 3];
    StrUtf16ToUtf8(path, s_config.portFile, sizeof(path));
    return path;
}

// An empty file name turns saving off.
void SavePortLocked() {
    if (!s_config.portFile[0])
        return;
    const std::string path = PortFilePath();
    wchar folder[arrsize(s_config.portFile)];
    PathGetDirectory(folder, s_config.portFile, arrsize(folder));
    if (folder[0])
        PathCreateDirectoryTree(folder, 0, PATH_DIR_MODE_PRIVATE);
    if (FILE* file = fopen(path.c_str(), "w")) {
        fprintf(file, "[File]\nClientPort=%u\n", s_clientPort);
        fclose(file);
    } else {
        LogPrintf(LOG_ERROR, "FcSrv: unable to save the client port to %s", path.c_str());
    }
}

// Falls back to the primary port when there is no file or no usable line. Values 0 and 65536 are
// refused, and the last good line wins.
void LoadPortLocked() {
    s_clientPort = FCSRV_PORT_PRIMARY;
    if (!s_config.portFile[0])
        return;
    const std::string path = PortFilePath();
    FILE* file = fopen(path.c_str(), "r");
    if (!file)
        return;
    char line[128];
    while (fgets(line, sizeof(line), file)) {
        unsigned port = 0;
        if (sscanf(line, "ClientPort=%u", &port) == 1 && port && port < 65536)
            s_clientPort = port;
    }
    fclose(file);
}

void LookupDone(void* userData, const wchar* hostText, uint32_t count, const NetAddress* addresses) {
    (void)hostText;
    const uint32_t number = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(userData));
    CLockScope scope;
    // The bookkeeping comes before the shutdown test, since FcSrvShutdown waits for the count to
    // fall to 0.
    s_lookupsPending &= ~(1u << number);
    --s_lookupsInFlight;
    if (s_shutdown)
        return;
    // Number 0 is the explicit host, whose addresses go into group 0.
    const uint32_t group = number ? s_dns2dc[number - 1] : 0;
    for (uint32_t i = 0; i < count; ++i)
        AddAddressLocked(&addresses[i], group);
    if (count && number)
        s_resolved |= 1u << number;
    ConnectLocked(group);
    SelectLocked();
}

void StartLookupLocked(uint32_t number, const wchar* host) {
    if (s_lookupsPending & (1u << number))
        return;
    // Marked before the lookup starts: one that completes inside the call clears the bit, and
    // marking it afterwards would leave it set for good.
    s_lookupsPending |= 1u << number;
    ++s_lookupsInFlight;
    uint32_t id = 0;
    // A numeric address completes inside the call, which takes the lock
    // again: the lock is recursive.
    IoAddressLookupStart(&id, LookupDone, host, static_cast<uint16_t>(s_clientPort),
                         reinterpret_cast<void*>(static_cast<uintptr_t>(number)));
}

// The explicit host is looked up on each call unless that lookup is still pending. The numbered
// names wait for FCSRV_DISCOVERY_MS to pass, unless forced.
void DiscoverLocked(bool force) {
    if (s_host[0])
        StartLookupLocked(0, s_host);
    const uint32_t now = TimeGetMs();
    if (!force && s_discoveredOnce && now - s_lastDiscoveryMs < FCSRV_DISCOVERY_MS)
        return;
    s_discoveredOnce = true;
    s_lastDiscoveryMs = now;
    if (!DnsNameGetBase(DNS_NAME_BASE_GAME)[0]) {
        if (!s_host[0] && !s_noBaseLogged) {
            s_noBaseLogged = true;
            LogPrintf(LOG_ERROR, "FcSrv: no file server configured (no host and no base domain)");
        }
        return;
    }
    std::vector<uint32_t> numbers;
    for (uint32_t n = 1; n <= FCSRV_NAMES; ++n) {
        if (!(FCSRV_EXCLUDED_NAMES & (1u << (n - 1))) && !(s_resolved & (1u << n)))
            numbers.push_back(n);
    }
    std::minstd_rand random(now);
    // Two random swaps per name vary the order of the lookups. With no names left the loop makes
    // no pass, so the remainder is not taken by zero.
    for (size_t i = 0; i < 2 * numbers.size(); ++i)
        std::swap(numbers[random() % numbers.size()], numbers[random() % numbers.size()]);
    for (uint32_t n : numbers) {
        wchar host[256];
        DnsNameFormat(DNS_NAME_BASE_GAME, u"File", n, s_config.programId, 256, host);
        StartLookupLocked(n, host);
    }
}

// Moves the server to the back of its group, so that the next attempt there reaches another one
// first, and counts the attempt until FinishAttemptLocked.
void StartAttemptLocked(Server* server) {
    std::vector<Server*>& list = s_groups[server->group];
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == server) {
            list.erase(list.begin() + static_cast<long>(i));
            break;
        }
    }
    list.push_back(server);
    server->attemptMs = TimeGetMs();
    // After a failure: 80 after 6112, 6112 after 80, 80 after any other port.
    if (server->flags & SERVER_LAST_FAILED)
        server->port = server->port == FCSRV_PORT_SECONDARY ? FCSRV_PORT_PRIMARY : FCSRV_PORT_SECONDARY;
    ++s_groupAttempts[server->group];
    ++s_attempts;
    ++server->attempts;
    server->attemptPending = true;
    // A copy takes the port, because server->address must keep the one it was found with to be
    // recognised again.
    NetAddress target = server->address;
    AddressSetPort(server->port, &target);
    uint8_t connect[FCSRV_CONNECT_DATA_BYTES];
    FcMakeConnectData(connect, s_config.programId);
    IoSocketConnect(&server->connectId, &target, SocketNotify, server, connect, sizeof(connect), nullptr, 0, 0, 0,
                    0);
}

// Starts at most one attempt per group, for one group or, given FCSRV_GROUPS, for all of them.
// Nothing starts while a server is current. A group is passed over if it has two attempts open or
// any of its servers was tried within FCSRV_GROUP_SPACING_MS.
void ConnectLocked(uint32_t group) {
    if (s_current || s_shutdown)
        return;
    for (uint32_t g = 0; g < FCSRV_GROUPS; ++g) {
        if (group != FCSRV_GROUPS && g != group)
            continue;
        if (s_groupAttempts[g] >= 2)
            continue;
        const uint32_t now = TimeGetMs();
        bool recent = false;
        for (Server* server : s_groups[g]) {
            // The unsigned difference stays right when the millisecond clock wraps. Disconnecting
            // also renews attemptMs, so a lost connection holds its group back too.
            if (now - server->attemptMs < FCSRV_GROUP_SPACING_MS)
                recent = true;
        }
        if (recent)
            continue;
        // A copy: the attempt reorders the list.
        const std::vector<Server*> list = s_groups[g];
        for (Server* server : list) {
            if (server->attemptPending || server->socket || now - server->attemptMs < FCSRV_ATTEMPT_SPACING_MS)
                continue;
            StartAttemptLocked(server);
            break;
        }
    }
}

// The flag makes a second call harmless. The connected event does not come here, so an open
// connection keeps its place in the counts until it closes.
void FinishAttemptLocked(Server* server) {
    if (!server->attemptPending)
        return;
    server->attemptPending = false;
    --s_groupAttempts[server->group];
    --s_attempts;
}

// Expects a server that has greeted and no other current one. It brings the window to the present
// mode, sends the client id and tells the file client.
void MakeCurrentLocked(Server* best) {
    s_current = best;
    const uint32_t now = TimeGetMs();
    // The silence and keepalive times start now, not at the last packet before the choice.
    best->recvMs = now;
    best->sendMs = now;
    if (best->window != best->modeWindow[s_mode]) {
        best->window = best->modeWindow[s_mode];
        SendWindowLocked(best);
    }
    // This port got through, so later lookups use it and it is saved for the next start.
    if (s_clientPort != best->port) {
        s_clientPort = best->port;
        s_portSaveCountdown = PORT_SAVE_TICKS;
    }
    std::vector<uint8_t> bytes;
    FcPacketAppend(&bytes, best->sendSeq, FCSRV_CLI_CLIENT_ID, s_config.clientId, 16);
    SendLocked(best, bytes);
    const uint32_t third = best->greeting[0];
    const uint32_t master = best->greeting[1];
    const uint32_t program = best->greeting[2];
    const uint32_t generation = ++s_generation;
    // The greeting's words are passed in reverse order: words 1, 2, 3 arrive as 3, 2, 1.
    Defer([program, master, third, generation] { FcOnServer(program, master, third, generation); });
}

// Candidates keep the order of s_servers, so an index found in one is good in the other. A current
// of -1 means there is none.
void SnapshotLocked(std::vector<FcSrvCandidate>* out, int32_t* current) {
    const uint32_t now = TimeGetMs();
    *current = -1;
    out->clear();
    for (size_t i = 0; i < s_servers.size(); ++i) {
        const Server* server = s_servers[i];
        out->push_back({server->group, (server->flags & SERVER_ANSWERED) != 0, server->answerMs,
                        now - server->attemptMs});
        if (server == s_current)
            *current = static_cast<int32_t>(i);
    }
}

// Applies the choice of server. If a better one should replace the current one, the first round
// drops the old and the next, finding none current, takes the best. Four rounds bound the loop,
// and with no answer yet nothing changes.
void SelectLocked() {
    for (int round = 0; round < 4; ++round) {
        std::vector<FcSrvCandidate> candidates;
        int32_t current = -1;
        SnapshotLocked(&candidates, &current);
        const uint32_t n = static_cast<uint32_t>(candidates.size());
        const int32_t best = FcSrvFindBest(candidates.data(), n);
        if (current >= 0 && best >= 0 && best != current && FcSrvShouldReplace(candidates.data(), n, current, best)) {
            DropServerLocked(s_servers[static_cast<size_t>(current)]);
            continue;
        }
        if (best < 0)
            return;
        Server* chosen = current >= 0 ? s_servers[static_cast<size_t>(current)] : s_servers[static_cast<size_t>(best)];
        for (Server* server : s_servers) {
            // This also closes connections that have not greeted yet. Attempts still without a
            // socket go on and may win later.
            if (server != chosen && server->socket)
                DisconnectLocked(server);
        }
        if (!s_current)
            MakeCurrentLocked(chosen);
        return;
    }
}

// Works on a copy of the counters so that the judgement itself needs no server or lock. A change
// affects the present mode's window and is sent at once.
void JudgeProbeLocked(Server* server) {
    FcSrvRoundTrips trips = {server->fast, server->slow, server->modeWindow[s_mode]};
    const bool changed = FcSrvJudgeRoundTrip(&trips, TimeGetMs() - server->probeMs, THRESHOLD_MS[s_mode]);
    server->fast = trips.fast;
    server->slow = trips.slow;
    server->modeWindow[s_mode] = trips.window;
    if (changed) {
        server->window = trips.window;
        SendWindowLocked(server);
    }
}

bool HandleFileBegin(const uint8_t* payload) {
    const uint32_t fileId = FcReadU32(payload);
    const uint32_t output = FcReadU32(payload + 4);
    const uint32_t compressed = FcReadU32(payload + 8);
    const uint32_t checksum = FcReadU32(payload + 12);
    // Files come one at a time. A false here fails the reader, and the read event then drops the
    // server.
    if (s_file.active) {
        LogPrintf(LOG_ERROR, "FcSrv: file 0x%x begins while file 0x%x is being received", fileId, s_file.fileId);
        DropReceptionLocked();
        return false;
    }
    // Both sizes are checked before the compressed one decides the allocation.
    if (!output || output > FCSRV_MAX_FILE_BYTES || !compressed || compressed > FCSRV_MAX_FILE_BYTES) {
        LogPrintf(LOG_ERROR, "FcSrv: file 0x%x has bad sizes %u/%u", fileId, output, compressed);
        return false;
    }
    s_file.active = true;
    s_file.fileId = fileId;
    s_file.outputBytes = output;
    s_file.compressedBytes = compressed;
    s_file.checksum = checksum;
    s_file.received = 0;
    s_file.data = new uint8_t[compressed];
    return true;
}

bool HandleFileData(Server* server, const uint8_t* payload, uint32_t bytes) {
    // The subtraction cannot wrap, because received never passes compressedBytes. A packet with no
    // payload meets the least size of 4 and is refused here.
    if (!s_file.active || !bytes || bytes > s_file.compressedBytes - s_file.received) {
        LogPrintf(LOG_ERROR, "FcSrv: %u file bytes beyond the announced size", bytes);
        return false;
    }
    memcpy(s_file.data + s_file.received, payload, bytes);
    s_file.received += bytes;
    server->unacked += bytes;
    s_totalBytes += bytes;
    const bool complete = s_file.received == s_file.compressedBytes;
    if (complete) {
        // The buffer leaves with this copy and s_file is emptied without freeing it. Doing so
        // before the lock opens keeps DropReceptionLocked on another thread from deleting it
        // during the call.
        const Reception file = s_file;
        s_file = Reception();
        // Handed over with the lock released (the read path holds it once);
        // the client's answer decides the acknowledgement below.
        s_lock.Leave();
        const bool taken =
            FcOnFileReceived(file.fileId, file.checksum, file.outputBytes, file.compressedBytes, file.data);
        s_lock.Enter();
        if (!taken) {
            LogPrintf(LOG_ERROR, "FcSrv: the server sent file 0x%x, which was not asked for", file.fileId);
            return false;
        }
    }
    // Acknowledge once a window is full, or when the file is done and the
    // client idle.
    if ((s_active || !complete) && server->unacked < server->modeWindow[s_mode])
        return true;
    // The probe comes first so that the acknowledgement carries the new sequence. With a window of
    // 16384 and the client active, this point is reached once 16384 bytes are unacknowledged.
    StartProbeLocked(server);
    std::vector<uint8_t> out;
    AppendAckLocked(server, &out);
    SendLocked(server, out);
    return true;
}

// Checks and dispatches one packet. Returning false ends the connection, through Feed and the read
// event.
bool HandlePacket(void* user, uint8_t sequence, uint8_t id, const uint8_t* packet, uint32_t bytes) {
    Server* server = static_cast<Server*>(user);
    // The cast keeps the sum in eight bits: after 0xFF the next sequence is 0, not 0x100.
    if (sequence != server->recvSeq && sequence != static_cast<uint8_t>(server->recvSeq + 1)) {
        LogPrintf(LOG_ERROR, "FcSrv: packet %u with sequence %u, expected %u", id, sequence, server->recvSeq);
        return false;
    }
    // The fixed fields below are read without further checks because of this: the greeting needs 4
    // + 12 bytes and the file header 4 + 16.
    const uint32_t least = FcSrvMinPacketBytes(id);
    if (!least || bytes < least) {
        LogPrintf(LOG_ERROR, "FcSrv: invalid packet %u of %u bytes", id, bytes);
        return false;
    }
    // The server has taken up the raised sequence, which ends the round trip being timed.
    if (sequence != server->recvSeq) {
        ++server->recvSeq;
        JudgeProbeLocked(server);
    }
    server->recvMs = TimeGetMs();
    const uint8_t* payload = packet + FCSRV_HEADER_BYTES;
    const uint32_t payloadBytes = bytes - FCSRV_HEADER_BYTES;
    switch (id) {
        case FCSRV_SRV_ACCEPTED:
            return true;
        case FCSRV_SRV_GREETING:
            for (uint32_t i = 0; i < 3; ++i)
                server->greeting[i] = FcReadU32(payload + 4 * i);
            server->flags |= SERVER_ANSWERED;
            server->answerMs = TimeGetMs() - server->attemptMs;
            SelectLocked();
            return true;
        case FCSRV_SRV_FILE_BEGIN:
            // The server is compared first, so one that is not current cannot touch s_file; it
            // loses its connection instead.
            return server == s_current && HandleFileBegin(payload);
        case FCSRV_SRV_FILE_DATA:
            return server == s_current && HandleFileData(server, payload, payloadBytes);
        case FCSRV_SRV_NINE:
            return server == s_current;
        case FCSRV_SRV_FILE_NAMED: {
            const uint32_t fileId = FcReadU32(payload);
            Defer([fileId] { FcOnServerFileMessage(fileId); });
            return true;
        }
        default:
            return false;
    }
}

// Handles the life of one socket. The connect events carry the server in info, and the connected
// event stores it in the user word for the events that follow.
int32_t SocketNotify(IoSocket* socket, uint32_t event, IoSocketEventInfo* info, void** userWord) {
    CLockScope scope;
    switch (event) {
        case IO_SOCKET_EVENT_CONNECT_FAILED: {
            Server* server = static_cast<Server*>(info->connect.userValue);
            server->flags |= SERVER_LAST_FAILED;
            FinishAttemptLocked(server);
            ConnectLocked(server->group);
            SelectLocked();
            return 0;
        }
        case IO_SOCKET_EVENT_CONNECTED: {
            Server* server = static_cast<Server*>(info->connect.userValue);
            *userWord = server;
            // Counted before the shutdown test, so that the disconnected event has something to
            // take off.
            ++s_liveSockets;
            server->socket = socket;
            server->dropping = false;
            if (s_shutdown) {
                DisconnectLocked(server);
                return 0;
            }
            const uint32_t now = TimeGetMs();
            server->recvMs = now;
            server->sendMs = now;
            // The connect data went out with the first sequence, so both sides start from it
            // again. The round trips and windows learned on an earlier connection are dropped as
            // well.
            server->sendSeq = FCSRV_FIRST_SEQUENCE;
            server->recvSeq = FCSRV_FIRST_SEQUENCE;
            server->window = START_WINDOW[0];
            server->modeWindow[0] = START_WINDOW[0];
            server->modeWindow[1] = START_WINDOW[1];
            server->fast = 0;
            server->slow = 0;
            server->unacked = 0;
            server->reader.Reset();
            return 1;
        }
        case IO_SOCKET_EVENT_DISCONNECTED: {
            Server* server = static_cast<Server*>(*userWord);
            IoSocketDestroy(socket);
            // With no server stored the connected event did not happen here, so the socket was not
            // counted.
            if (!server)
                return 0;
            --s_liveSockets;
            server->socket = nullptr;
            server->dropping = false;
            server->reader.Reset();
            // Closing before the greeting counts as a failure, and the next attempt changes port.
            if (!(server->flags & SERVER_ANSWERED))
                server->flags |= SERVER_LAST_FAILED;
            FinishAttemptLocked(server);
            server->flags &= ~SERVER_ANSWERED;
            // The wait before another attempt runs from the disconnect, not from the old start.
            server->attemptMs = TimeGetMs();
            // Must come before ConnectLocked, which does nothing while a server is current.
            if (server == s_current)
                LoseCurrentLocked();
            ConnectLocked(FCSRV_GROUPS);
            SelectLocked();
            return 0;
        }
        case IO_SOCKET_EVENT_READ: {
            Server* server = static_cast<Server*>(*userWord);
            if (!server || server->dropping) {
                info->read.consumed = info->read.bytes;
                return 1;
            }
            uint32_t consumed = 0;
            // The reader's own count survives Reset, so just the difference is added to the total.
            const uint32_t before = server->reader.GetGatheredCount();
            const bool ok = server->reader.Feed(info->read.data, info->read.bytes, &consumed, HandlePacket, server);
            s_gathered += server->reader.GetGatheredCount() - before;
            info->read.consumed = consumed;
            if (!ok) {
                // The stream cannot be cut into packets any more, so the rest is swallowed.
                info->read.consumed = info->read.bytes;
                DropServerLocked(server);
                SelectLocked();
            }
            return 1;
        }
        default:
            return 0;
    }
}

int32_t TimerCallback(void*) {
    FcSrvTimerTick();
    return FCSRV_TIMER_MS;
}

}  // namespace

// Numbers start at 1; 0 fails the assertion.
uint32_t FcSrvGroupOfName(uint32_t number) {
    ASSERTMSG(number >= 1 && number - 1 < arrsize(s_dns2dc), "dnsIndex < arrsize(s_dns2dc)");
    return s_dns2dc[number - 1];
}

// Returns the index of the quickest answer, the earlier one on a tie, or -1 when none has
// answered.
int32_t FcSrvFindBest(const FcSrvCandidate* servers, uint32_t n) {
    int32_t best = -1;
    for (uint32_t i = 0; i < n; ++i) {
        if (servers[i].answered && (best < 0 || servers[i].answerMs < servers[best].answerMs))
            best = static_cast<int32_t>(i);
    }
    return best;
}

// Four quick round trips in a row double the window and four slow ones halve it, within the
// limits. At a threshold of 500, 500 ms is quick, 1000 is slow, and anything between clears both
// runs. True means the window has changed and must be sent.
bool FcSrvJudgeRoundTrip(FcSrvRoundTrips* trips, uint32_t elapsedMs, uint32_t thresholdMs) {
    const uint32_t before = trips->window;
    if (elapsedMs <= thresholdMs) {
        // A quick trip after slow ones clears their run but is not counted, so four more are
        // needed to grow. Slow trips mirror this.
        if (trips->slow) {
            trips->slow = 0;
            trips->fast = 0;
        } else if (++trips->fast >= SAME_ROUND_TRIPS) {
            trips->window = trips->window * 2 > FCSRV_WINDOW_MAX ? FCSRV_WINDOW_MAX : trips->window * 2;
            trips->fast = 0;
        }
    } else if (elapsedMs < 2 * thresholdMs) {
        trips->fast = 0;
        trips->slow = 0;
    } else {
        if (trips->fast) {
            trips->slow = 0;
            trips->fast = 0;
        } else if (++trips->slow >= SAME_ROUND_TRIPS) {
            trips->window = trips->window / 2 < FCSRV_WINDOW_MIN ? FCSRV_WINDOW_MIN : trips->window / 2;
            trips->slow = 0;
        }
    }
    // At a limit the size stays the same, and no message is needed.
    if (trips->window == before)
        return false;
    trips->fast = 0;
    trips->slow = 0;
    return true;
}

// Replaces the current server if the best is at least 50 ms quicker. A best of 200 ms or more must
// also wait until all groups are settled. So 140 does not replace 180, 150 replaces 300 at once,
// and 240 replaces 300 once the groups are settled.
bool FcSrvShouldReplace(const FcSrvCandidate* servers, uint32_t n, int32_t current, int32_t best) {
    if (current < 0 || best < 0 || current == best)
        return false;
    bool allSettled = true;
    for (uint32_t g = 0; g < FCSRV_GROUPS; ++g) {
        uint32_t count = 0, answered = 0, spaced = 0;
        for (uint32_t i = 0; i < n; ++i) {
            if (servers[i].group != g)
                continue;
            ++count;
            answered += servers[i].answered;
            if (servers[i].attemptAgeMs >= 3001 && servers[i].attemptAgeMs <= 9999)
                ++spaced;
        }
        // A group is settled when one server has answered or when two, or its only one, were tried
        // 3001 to 9999 ms ago. An empty group needs none.
        const uint32_t need = count < 2 ? count : 2;
        if (!answered && spaced < need)
            allSettled = false;
    }
    if (servers[best].answerMs >= 200 && !allSettled)
        return false;
    return servers[current].answerMs >= servers[best].answerMs + 50;
}

// Must come before FcSrvInitialize, which reads the port file name and the program id.
void FcSrvConfigure(const FcSrvConfig& config) {
    CLockScope scope;
    s_config = config;
}

void FcSrvInitialize(const wchar* host) {
    {
        CLockScope scope;
        s_host[0] = 0;
        // A null, empty or "default" host leaves s_host empty, so that just the numbered names are
        // looked up. A longer text than fits is cut off.
        if (host && host[0] && StrCmp(host, u"default") != 0) {
            uint32_t i = 0;
            for (; host[i] && i + 1 < FCSRV_HOST_CHARS; ++i)
                s_host[i] = host[i];
            s_host[i] = 0;
        }
        s_shutdown = false;
        s_discoveredOnce = false;
        s_noBaseLogged = false;
        s_resolved = 0;
        s_mode = 0;
        s_active = false;
        s_totalBytes = 0;
        LoadPortLocked();
        DiscoverLocked(true);
    }
    // Added once the state is set up and the lock released.
    IoTimerAdd(&s_timer, TimerCallback, FCSRV_TIMER_MS, "..\\..\\..\\Engine\\FileCli\\FcSrv.cpp:1755", nullptr);
}

void FcSrvShutdown() {
    if (s_timer) {
        // Done without the lock: the callback takes it, and waiting for the callback while holding
        // it would never end.
        IoTimerDeleteWait(s_timer, IO_TIMER_DELETE_WAIT_CALLBACK);
        s_timer = nullptr;
    }
    {
        CLockScope scope;
        // From here on late lookups and new connections end themselves, and no attempt starts.
        s_shutdown = true;
        s_current = nullptr;
        DropReceptionLocked();
        for (Server* server : s_servers)
            DisconnectLocked(server);
    }
    IoSocketCancelConnect(SocketNotify, 0);
    IoAddressLookupCancel(LookupDone, 0);
    // The lock is released between polls so that callbacks can bring the counts down. The servers
    // are deleted when nothing in flight can still point to them.
    for (;;) {
        bool busy = false;
        {
            CLockScope scope;
            busy = s_lookupsInFlight || s_liveSockets || s_attempts;
            if (!busy) {
                for (Server* server : s_servers)
                    delete server;
                s_servers.clear();
                for (std::vector<Server*>& group : s_groups)
                    group.clear();
                s_lookupsPending = 0;
            }
        }
        if (!busy)
            break;
        ThreadSleep(10);
    }
}

void FcSrvSetActive(bool active) {
    CLockScope scope;
    s_active = active;
    if (active && s_current) {
        // Silence from the idle time would otherwise count against the active limit at the next
        // tick.
        s_current->recvMs = TimeGetMs();
        s_current->sendMs = s_current->recvMs;
    }
}

// Each mode keeps its own window, so switching back restores the size reached before. Nothing is
// sent when the two are equal.
void FcSrvSetMode(uint32_t mode) {
    CLockScope scope;
    s_mode = mode ? 1 : 0;
    if (s_current && s_current->window != s_current->modeWindow[s_mode]) {
        s_current->window = s_current->modeWindow[s_mode];
        SendWindowLocked(s_current);
    }
}

void FcSrvSendRequests(const FcRequestEntry* entries, uint32_t n) {
    CLockScope scope;
    Server* server = s_current;
    if (!server || !n)
        return;
    // Both packets below then carry the new sequence, and the acknowledgement travels in the same
    // write as the request.
    StartProbeLocked(server);
    std::vector<uint8_t> bytes;
    AppendAckLocked(server, &bytes);
    FcPacketAppendRequest(&bytes, server->sendSeq, entries, n);
    SendLocked(server, bytes);
}

void FcSrvGetProgress(FcSrvProgress* progress) {
    CLockScope scope;
    progress->fileBytes = s_file.active ? s_file.received : 0;
    progress->fileSize = s_file.active ? s_file.outputBytes : 0;
    progress->totalBytes = s_totalBytes;
}

void FcSrvDropCurrent() {
    CLockScope scope;
    if (s_current) {
        DropServerLocked(s_current);
        SelectLocked();
    }
}

uint32_t FcSrvGetClientPort() {
    CLockScope scope;
    return s_clientPort;
}

// The furthest stage wins: known servers hide a lookup that is still running.
uint32_t FcSrvGetState() {
    CLockScope scope;
    if (s_current)
        return FILECLI_STATE_CONNECTED;
    if (!s_servers.empty())
        return FILECLI_STATE_SERVERS_KNOWN;
    if (s_lookupsPending)
        return FILECLI_STATE_LOOKUP;
    return FILECLI_STATE_CONNECT_FAILURE;
}

// With a current server the tick just watches that connection. Otherwise it looks for names,
// starts attempts and chooses again.
void FcSrvTimerTick() {
    CLockScope scope;
    if (s_shutdown)
        return;
    // The save happens on the tick that brings the count to 0, and a count of 0 means none is due.
    if (s_portSaveCountdown && --s_portSaveCountdown == 0)
        SavePortLocked();
    const uint32_t now = TimeGetMs();
    if (Server* server = s_current) {
        if (now - server->sendMs > FCSRV_KEEPALIVE_MS - 1) {
            std::vector<uint8_t> bytes;
            FcPacketAppend(&bytes, server->sendSeq, FCSRV_CLI_KEEPALIVE, nullptr, 0);
            SendLocked(server, bytes);
        }
        // The limit depends on whether the client is active.
        const uint32_t limit = s_active ? FCSRV_SILENT_ACTIVE_MS : FCSRV_SILENT_IDLE_MS;
        if (now - server->recvMs >= limit) {
            LogPrintf(LOG_ERROR, "FcSrv: the file server was silent for %u ms", now - server->recvMs);
            DropServerLocked(server);
            SelectLocked();
        }
        return;
    }
    DiscoverLocked(false);
    ConnectLocked(FCSRV_GROUPS);
    SelectLocked();
}

void FcSrvAddAddressForTest(const NetAddress* address, uint32_t group) {
    CLockScope scope;
    AddAddressLocked(address, group);
    ConnectLocked(group);
}

// Gives 0 before the first attempt, although the entry already holds a port by then.
uint16_t FcSrvGetAttemptPortForTest(const NetAddress* address) {
    CLockScope scope;
    const Server* server = FindHostLocked(address);
    return server && server->attempts ? server->port : 0;
}

uint32_t FcSrvGetAttemptCountForTest(const NetAddress* address) {
    CLockScope scope;
    const Server* server = FindHostLocked(address);
    return server ? server->attempts : 0;
}

bool FcSrvGetCurrentForTest(NetAddress* address) {
    CLockScope scope;
    if (!s_current)
        return false;
    *address = s_current->address;
    // The address is stored as found, so the port in use is put in here.
    AddressSetPort(s_current->port, address);
    return true;
}

uint32_t FcSrvGetGatheredForTest() {
    CLockScope scope;
    return s_gathered;
}

uint32_t FcSrvGetLiveSocketsForTest() {
    CLockScope scope;
    return s_liveSockets;
}

}  // namespace FileCli
