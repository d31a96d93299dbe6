/*
 * Exercises address text, ports and host-name lookups against the running platform layer. A lookup
 * may complete on the test's own thread or on a platform thread, so both callbacks funnel into
 * Record, which stores a Result under s_mutex and wakes WaitUntil. A test sizes its result list
 * first, then starts lookups whose user value is a slot index, waits for the slot's host text to
 * appear and reads the slot under the same mutex.
 */
#include "Services/IoAddress/IoAddress.h"

#include "Core/Platform/Common/Lookup.h"
#include "Core/Platform/Common/Platform.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

std::mutex s_mutex;
std::condition_variable s_cond;

// pred runs with s_mutex held, so it may read the result lists but must not lock the mutex itself.
// On time-out the result is pred's last value, which lets a test assert on it directly.
template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = 10000ms) {
    std::unique_lock<std::mutex> lock(s_mutex);
    return s_cond.wait_for(lock, limit, pred);
}

std::string Narrow(const wchar* text) {
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// A nonempty host marks the slot as completed. count cannot serve for that, because a cancelled
// lookup also reports 0.
struct Result {
    std::string host;
    uint32_t count = 0;
    std::vector<NetAddress> addresses;
    std::thread::id thread;
};

// One list of results per callback: each user value is an index into it.
std::vector<Result> s_resultsA, s_resultsB;

// The list must already have the slot: nothing here grows it. The addresses are copied because
// they are gone once the callback returns.
void Record(std::vector<Result>& results, void* userData, const wchar* hostText, uint32_t count,
            const NetAddress* addresses) {
    std::lock_guard<std::mutex> lock(s_mutex);
    Result r;
    r.host = Narrow(hostText);
    r.count = count;
    r.addresses.assign(addresses, addresses + count);
    r.thread = std::this_thread::get_id();
    results[reinterpret_cast<uintptr_t>(userData)] = r;
    s_cond.notify_all();
}
void CallbackA(void* userData, const wchar* hostText, uint32_t count, const NetAddress* addresses) {
    Record(s_resultsA, userData, hostText, count, addresses);
}
void CallbackB(void* userData, const wchar* hostText, uint32_t count, const NetAddress* addresses) {
    Record(s_resultsB, userData, hostText, count, addresses);
}

// The pointer is only a carrier for the index and is never dereferenced; Record casts it back.
void* Slot(uintptr_t index) {
    return reinterpret_cast<void*>(index);
}

class IoAddressEnvironment : public testing::Environment {
public:
    void TearDown() override { PlatformShutdown(); }
};
[[maybe_unused]] testing::Environment* const s_environment =
    testing::AddGlobalTestEnvironment(new IoAddressEnvironment);

TEST(IoAddressTest, TextAndPorts) {
    struct Case {
        const char16_t* text;
        uint16_t defaultPort;
        int parsed;
        const char* plain;
        const char* withPort;
        uint16_t port;
    };
    // A port in the text beats the default of 80, in brackets too. The host name does not parse,
    // and its empty address has port 0, not 80, and prints without a port even in the format that
    // asks for one.
    const Case cases[] = {
        {u"127.0.0.1:6112", 80, 1, "127.0.0.1", "127.0.0.1:6112", 6112},
        {u"10.1.2.3", 80, 1, "10.1.2.3", "10.1.2.3:80", 80},
        {u"[::1]:99", 80, 1, "[::1]", "[::1]:99", 99},
        {u"auth.example", 80, 0, "0.0.0.0", "0.0.0.0", 0},
    };
    for (const Case& c : cases) {
        NetAddress address;
        EXPECT_EQ(IoAddressParse(&address, c.text, c.defaultPort), c.parsed) << c.plain;
        wchar text[64];
        IoAddressToString(&address, text, 64, IO_ADDRESS_FORMAT_ADDRESS);
        EXPECT_EQ(Narrow(text), c.plain);
        IoAddressToString(&address, text, 64, IO_ADDRESS_FORMAT_WITH_PORT);
        EXPECT_EQ(Narrow(text), c.withPort);
        EXPECT_EQ(IoAddressGetPort(&address), c.port) << c.plain;
    }
    NetAddress address;
    IoAddressParse(&address, u"127.0.0.1", 1);
    IoAddressSetPort(&address, 8020);
    EXPECT_EQ(IoAddressGetPort(&address), 8020);
    // The field itself is in network byte order, while the get and set functions use host order:
    // 8020 is 0x1F54, stored as the bytes 1F 54.
    EXPECT_EQ(ntohs(address.port), 8020);
}

TEST(IoAddressDeathTest, UnknownFormat) {
    NetAddress address;
    IoAddressParse(&address, u"127.0.0.1", 1);
    wchar text[64];
    // Only formats 0 and 1 exist; 2 must end the process with this message.
    EXPECT_DEATH(IoAddressToString(&address, text, 64, 2), "No valid case for switch variable 'format'");
}

TEST(IoAddressTest, NumericAddressCompletesInsideTheStartCall) {
    s_resultsA.assign(1, Result{});
    // Starts nonzero so that the 0 checked below must have been written by the call.
    uint32_t id = 77;
    // s_mutex must not be held here: the callback runs inside this call and Record locks the same
    // non-recursive mutex.
    IoAddressLookupStart(&id, CallbackA, u"[::1]:99", 6112, Slot(0));
    // Already there, on this thread, without an id.
    std::lock_guard<std::mutex> lock(s_mutex);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(s_resultsA[0].host, "[::1]:99");
    ASSERT_EQ(s_resultsA[0].count, 1u);
    EXPECT_EQ(s_resultsA[0].thread, std::this_thread::get_id());
    EXPECT_EQ(AddressGetPort(&s_resultsA[0].addresses[0]), 99);
}

TEST(IoAddressTest, HostNameCompletesLaterWithTheDefaultPort) {
    s_resultsA.assign(1, Result{});
    uint32_t id = 0;
    IoAddressLookupStart(&id, CallbackA, u"localhost", 6112, Slot(0));
    EXPECT_NE(id, 0u);
    ASSERT_TRUE(WaitUntil([] { return !s_resultsA[0].host.empty(); }));
    std::lock_guard<std::mutex> lock(s_mutex);
    EXPECT_EQ(s_resultsA[0].host, "localhost");
    // At least one, since a name may resolve to several addresses; the assert also protects the
    // index below.
    ASSERT_GE(s_resultsA[0].count, 1u);
    EXPECT_EQ(AddressGetPort(&s_resultsA[0].addresses[0]), 6112);
    EXPECT_EQ(AddressGetType(&s_resultsA[0].addresses[0]), ADDRESS_TYPE_LOOPBACK);
}

TEST(IoAddressTest, CancelMatchesCallbackAndId) {
    s_resultsA.assign(3, Result{});
    s_resultsB.assign(1, Result{});
    // Held requests stay pending until cancelled or let go.
    AddressLookupHoldForTest(1);
    uint32_t a0 = 0, a1 = 0, a2 = 0, b0 = 0;
    IoAddressLookupStart(&a0, CallbackA, u"localhost", 1, Slot(0));
    IoAddressLookupStart(&a1, CallbackA, u"localhost", 1, Slot(1));
    IoAddressLookupStart(&a2, CallbackA, u"localhost", 1, Slot(2));
    IoAddressLookupStart(&b0, CallbackB, u"localhost", 1, Slot(0));

    // Ids count only together with their callback, so neither a1 nor b0 may complete through this
    // call.
    IoAddressLookupCancel(CallbackB, a1);  // another callback's id: nothing
    IoAddressLookupCancel(CallbackA, a1);
    ASSERT_TRUE(WaitUntil([] { return !s_resultsA[1].host.empty(); }));
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        EXPECT_EQ(s_resultsA[1].count, 0u);
        EXPECT_TRUE(s_resultsA[0].host.empty());
        EXPECT_TRUE(s_resultsA[2].host.empty());
    }
    // Id 0: every pending lookup of the callback.
    IoAddressLookupCancel(CallbackA, 0);
    ASSERT_TRUE(WaitUntil([] { return !s_resultsA[0].host.empty() && !s_resultsA[2].host.empty(); }));
    // That nothing happens cannot be waited for, so a wrongly cancelled CallbackB lookup gets a
    // moment to show up before its slot is checked.
    std::this_thread::sleep_for(20ms);
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        EXPECT_EQ(s_resultsA[0].count + s_resultsA[2].count, 0u);
        EXPECT_TRUE(s_resultsB[0].host.empty());
    }
    // Letting go resolves the one lookup still pending, which shows that the cancels for CallbackA
    // left it intact.
    AddressLookupHoldForTest(0);
    ASSERT_TRUE(WaitUntil([] { return !s_resultsB[0].host.empty(); }));
    std::lock_guard<std::mutex> lock(s_mutex);
    EXPECT_GE(s_resultsB[0].count, 1u);
}

}  // namespace
