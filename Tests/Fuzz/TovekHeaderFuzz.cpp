// The connection header of accepted connections: the first bytes of a peer,
// in one read or two (the first byte says where the first read ends), on a
// wrapped connection with in-process listeners of types 0, 5 and 7 (build
// 13373, program 104). A listener gets a connection only with the header it
// names and the bytes that follow it.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/TovekSocket/TovekSocket.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Runs a peer's bytes through the header parser alone, then through an accepted socket in one or
// two reads, and checks that the two agree on who gets the connection. FuzzInit registers three
// static listeners once, and each records what it is given. FuzzOne compares those records with
// its own parse of the first read, then resets them so that nothing reaches the next input. The
// platform socket only counts references, and its count must return to one.
class CListener final : public ITovekSocketNotify {
public:
    int OnConnect(ITovekSocket*, const TovekConnectInfo*) override { return 1; }
    void OnConnectFailed(const TovekConnectInfo*) override {}
    int OnAccept(ITovekSocket* socket, const TovekAcceptInfo* info) override {
        ++accepts;
        // Copies the plain fields for later checks. The bytes behind info->data are copied
        // separately, so nothing relies on that pointer after the call.
        accept = *info;
        data.assign(reinterpret_cast<const char*>(info->data), info->bytes);
        *info->consumed = info->bytes;
        // This extra reference lets the listener hold the socket past OnClose; Reset gives it
        // back.
        if (socket) {
            socket->AddRef();
            this->socket = socket;
        }
        return 1;
    }
    void OnListenerClosed() override {}
    void OnDisconnect(ITovekSocket*) override {}
    int OnRead(ITovekSocket*, uint32_t bytes, const void*, uint32_t* consumed) override {
        *consumed = bytes;
        return 1;
    }
    // accept keeps its old value, which is harmless because it is read only while accepts is
    // nonzero.
    void Reset() {
        if (socket)
            socket->Release();
        socket = nullptr;
        accepts = 0;
        data.clear();
    }
    ITovekSocket* socket = nullptr;
    int accepts = 0;
    TovekAcceptInfo accept = {};
    std::string data;
};

// A platform socket that takes what is written and nothing else.
class CPlatformSocket final : public ISocket {
public:
    // Reaching zero deletes nothing, since the object lives on FuzzOne's stack.
    void Release() override { --refs; }
    void AddRef() override { ++refs; }
    uint32_t GetRefCount() const override { return static_cast<uint32_t>(refs); }
    void Close() override {}
    void SetDelay(int) override {}
    int SendBuffers(uint32_t, const SocketBuffer*) override { return 1; }
    int Send(uint32_t, const void*) override { return 1; }
    int SendNoCopy(ISocketSendNotify*, uint32_t, const void*) override { return 1; }
    int Duplicate(TSocketByteArray*, uint32_t) override { return 0; }
    void CloseGraceful() override {}
    void Reserved() override {}
    void OnSendIssued() override {}
    // The first reference stands for FuzzOne itself, so 1 means no one else holds the socket.
    std::atomic<int> refs{1};
};

CListener s_listeners[3];
// Must stay in the order in which FuzzInit registers s_listeners, as FuzzOne uses one index for
// both.
const uint32_t TYPES[3] = {0, 5, 7};

NetAddress Loopback(uint16_t port) {
    NetAddress addr;
    AddressSetIPv4(INADDR_LOOPBACK, port, &addr);
    return addr;
}

void Unregister() {
    TovekListenerUnregister(0, &s_listeners[0], 0, 0);
    TovekListenerUnregister(5, &s_listeners[1], 0, 0);
    TovekListenerUnregister(7, &s_listeners[2], 13373, 104);
}

}  // namespace

void FuzzInit() {
    TovekListenerRegister(0, &s_listeners[0], 0, 0);
    TovekListenerRegister(5, &s_listeners[1], 0, 0);
    TovekListenerRegister(7, &s_listeners[2], 13373, 104);
    // Exit handlers run in reverse order of registration, so the listeners are unregistered before
    // the destructors of statics set up earlier.
    atexit(Unregister);
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    // Capped at the bytes there are: a first byte of 200 with 7 bytes behind it gives 7, and so a
    // single read.
    const size_t split = std::min<size_t>(data[0], size - 1);
    const uint8_t* bytes = data + 1;
    const size_t count = size - 1;

    // The header alone: a prefix too short for it never parses.
    TovekHeader header;
    const int parsed = TovekSocketParseHeader(static_cast<uint32_t>(count), bytes, &header);
    if (parsed) {
        FUZZ_CHECK(header.headerBytes >= 1 && header.headerBytes <= count);
        TovekHeader shorter;
        // headerBytes must be the smallest length that parses, so one byte less has to fail. The
        // check above keeps the subtraction from wrapping.
        FUZZ_CHECK(!TovekSocketParseHeader(header.headerBytes - 1, bytes, &shorter));
    }

    CPlatformSocket platform;
    NetAddress addresses[2] = {Loopback(40000), Loopback(8020)};
    ISocketNotify* socket = TovekSocketAccept(&platform, 8020, addresses, nullptr);
    FUZZ_CHECK(socket);
    size_t at = 0;
    // A split of 0 or of the full count leaves one piece empty; it is skipped, so the socket never
    // sees a read of zero bytes.
    for (size_t piece : {split, count - split}) {
        if (!piece)
            continue;
        uint32_t consumed = 0;
        const int result = socket->OnRead(nullptr, static_cast<uint32_t>(piece), bytes + at, &consumed);
        at += piece;
        if (!result)
            break;
    }
    // Called whether the reads ran to the end or a result of 0 stopped them.
    socket->OnClose(nullptr);

    // What the first read held decides.
    const size_t first = split ? split : count;
    TovekHeader seen;
    const int complete = TovekSocketParseHeader(static_cast<uint32_t>(first), bytes, &seen);
    int accepts = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        CListener& l = s_listeners[i];
        accepts += l.accepts;
        if (l.accepts) {
            FUZZ_CHECK(l.accepts == 1);
            // A partial header reaches no listener, even one of type 0.
            FUZZ_CHECK(complete && l.accept.connType == seen.connType);
            if (complete) {
                // A listener of type 0 may receive a connection of any type; the others only their
                // own.
                FUZZ_CHECK(TYPES[i] == seen.connType || TYPES[i] == 0);
                // Exactly the rest of the first read after the header; bytes of a second read do
                // not belong here.
                FUZZ_CHECK(l.data == std::string(reinterpret_cast<const char*>(bytes) + seen.headerBytes,
                                                 first - seen.headerBytes));
            }
        }
        // Has to happen before the count is checked at the end, as a socket still held by a
        // listener could keep its own hold on the platform socket.
        l.Reset();
    }
    // No accept at all is fine too, as with an incomplete header or a type nobody registered.
    FUZZ_CHECK(accepts <= 1);
    FUZZ_CHECK(platform.refs == 1);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // length covers the 12 fixed bytes (zero, type, length, build, program) as well as the filler:
    // 16 adds four '#', 12 adds none.
    auto longHeader = [](uint8_t split, uint8_t type, uint16_t length, uint32_t build, uint32_t program,
                         const std::string& after) {
        FuzzBytes seed = {split, 0, type};
        FuzzPut16(&seed, length);
        FuzzPut32(&seed, build);
        FuzzPut32(&seed, program);
        for (uint32_t i = 12; i < length; ++i)
            seed.push_back('#');
        FuzzAppend(&seed, after.data(), after.size());
        return seed;
    };
    seeds->push_back({"short-form", {0, 5, 'h', 'e', 'l', 'l', 'o'}});
    seeds->push_back({"long-form", longHeader(0, 7, 16, 13373, 104, "payload")});
    seeds->push_back({"long-form-type-0", longHeader(0, 0, 12, 1, 2, "x")});
    seeds->push_back({"unregistered-type", longHeader(0, 9, 12, 1, 2, "y")});
    // The first read ends after 6 of the header's 20 bytes, two bytes into the build number.
    seeds->push_back({"split-header", longHeader(6, 5, 20, 3, 4, "after")});
}
