/*
 * Exercises the asynchronous address lookup: which texts are answered on the calling thread, which
 * wait for another thread, and how failure, cancellation and shutdown are reported. Answers arrive
 * through a recorder that stores them under a mutex, so a test starts lookups, waits for a count
 * and then inspects a copy. Where a lookup has to stay pending, the test turns on a process-wide
 * hold before starting it. The fixture lifts that hold and cycles the platform state, so one
 * test's hold or shutdown does not reach the next.
 */
#include "Core/Platform/Common/Lookup.h"

#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

std::string Text(const NetAddress& addr) {
    char text[80];
    AddressToString8(&addr, sizeof(text), text, ADDRESS_FORMAT_WITH_PORT);
    return text;
}

class CLookupRecorder : public IAddressNotify {
public:
    struct Result {
        std::u16string name;
        std::vector<std::string> addrs;
        std::thread::id thread;
    };

    // Runs on whichever thread delivers the answer and notes that thread's id, which is how the
    // tests tell an immediate answer from a deferred one. Name and addresses are copied into the
    // result, so nothing recorded refers to the caller's buffers afterwards. The lock is taken
    // only once the result is complete.
    void OnLookup(const wchar* name, uint32_t addressCount, const NetAddress* addresses) override {
        Result result;
        result.name = name;
        for (uint32_t i = 0; i < addressCount; ++i)
            result.addrs.push_back(Text(addresses[i]));
        result.thread = std::this_thread::get_id();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(result);
        m_cond.notify_all();
    }

    // Waits for at least `count` answers in total, not for new ones, so it returns at once if they
    // are already there. False means the limit ran out first.
    bool WaitFor(size_t count, std::chrono::milliseconds limit = 20000ms) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, limit, [&] { return m_results.size() >= count; });
    }

    // Hands out a copy, so a test can loop over it without the lock while later answers are still
    // being added.
    std::vector<Result> Results() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<Result> m_results;
};

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    for (const std::string& entry : list) {
        if (entry == item)
            return true;
    }
    return false;
}

class AddressLookupTest : public ::testing::Test {
protected:
    // PlatformInit refuses to start from the shut-down state, so a platform left that way is put
    // back to not started first.
    void SetUp() override {
        if (PlatformGetState() == PLATFORM_STATE_SHUT_DOWN)
            PlatformResetForTest();
    }
    void TearDown() override {
        // The order matters: the hold is lifted, then the platform is shut down, because
        // PlatformResetForTest asserts that the state is either not started or shut down.
        AddressLookupHoldForTest(0);
        PlatformShutdown();
        PlatformResetForTest();
    }
};

}  // namespace

TEST_F(AddressLookupTest, NumericTextIsAnsweredBeforeTheCallReturns) {
    CLookupRecorder recorder;
    // A recognisable start value: it must still be there after both calls, showing that a numeric
    // text answered at once leaves the id unwritten.
    uint32_t id = 0xDEADBEEFu;
    AddressLookupAsync(&id, u"127.0.0.1:80", 99, &recorder);
    // Read without waiting on purpose, since an answer that came after the call returned would
    // have to fail the test.
    std::vector<CLookupRecorder::Result> results = recorder.Results();
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(u"127.0.0.1:80", results[0].name);
    ASSERT_EQ(1u, results[0].addrs.size());
    EXPECT_EQ("127.0.0.1:80", results[0].addrs[0]);
    EXPECT_EQ(std::this_thread::get_id(), results[0].thread);
    EXPECT_EQ(0xDEADBEEFu, id);

    AddressLookupAsync(&id, u"[::1]", 99, &recorder);
    results = recorder.Results();
    ASSERT_EQ(2u, results.size());
    ASSERT_EQ(1u, results[1].addrs.size());
    // The text names no port, so the default passed in the call, 99, is used. In the first lookup
    // the text's own port 80 won over it.
    EXPECT_EQ("[::1]:99", results[1].addrs[0]);
    EXPECT_EQ(0xDEADBEEFu, id);
}

TEST_F(AddressLookupTest, NamesResolveOnAnotherThreadWithTheirPort) {
    struct Case {
        const char16_t* text;
        const char* expected;
    };
    // The port may be decimal or hexadecimal, 0x50 being 80. A port of 0 or one that is not a
    // number falls back to the default 99 rather than failing the lookup.
    const Case cases[] = {
        {u"localhost", "127.0.0.1:99"},
        {u"localhost:0x50", "127.0.0.1:80"},
        {u"localhost:8080", "127.0.0.1:8080"},
        {u"localhost:0", "127.0.0.1:99"},
        {u"localhost:abc", "127.0.0.1:99"},
    };
    // The counter covers the whole process, so only its growth over this test is compared.
    const uint32_t startedBefore = PerfGet(PERF_ADDRESS_LOOKUPS_STARTED);
    CLookupRecorder recorder;
    std::vector<uint32_t> ids;
    for (const Case& c : cases) {
        uint32_t id = 0;
        AddressLookupAsync(&id, c.text, 99, &recorder);
        EXPECT_NE(0u, id);
        ids.push_back(id);
    }
    ASSERT_TRUE(recorder.WaitFor(std::size(cases)));
    EXPECT_EQ(startedBefore + std::size(cases), PerfGet(PERF_ADDRESS_LOOKUPS_STARTED));
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_NE(ids[i - 1], ids[i]);
    const std::vector<CLookupRecorder::Result> results = recorder.Results();
    for (const Case& c : cases) {
        bool found = false;
        for (const CLookupRecorder::Result& result : results) {
            // Answers may come in any order, so each is matched by its text and not by its
            // position.
            if (result.name != c.text)
                continue;
            found = true;
            // Only membership is checked, as localhost may resolve to further addresses such as
            // the IPv6 loopback.
            EXPECT_TRUE(Contains(result.addrs, c.expected)) << c.expected;
            EXPECT_NE(std::this_thread::get_id(), result.thread);
        }
        EXPECT_TRUE(found) << c.expected;
    }
}

TEST_F(AddressLookupTest, FailuresReportNoAddressesWithTheCallersText) {
    std::u16string longName(300, u'a');
    const std::u16string texts[] = {
        u"no-such-host.invalid",
        // A port beyond 16 bits fails the lookup instead of wrapping.
        u"localhost:65616",
        u"10.0.0.1:70000",
        u"localhost:-1",
        longName,
    };
    CLookupRecorder recorder;
    for (const std::u16string& text : texts) {
        uint32_t id = 0;
        AddressLookupAsync(&id, text.c_str(), 80, &recorder);
        EXPECT_NE(0u, id);
    }
    ASSERT_TRUE(recorder.WaitFor(std::size(texts)));
    const std::vector<CLookupRecorder::Result> results = recorder.Results();
    ASSERT_EQ(std::size(texts), results.size());
    for (const std::u16string& text : texts) {
        // Counting the matches catches a lookup answered twice as well as one never answered.
        size_t seen = 0;
        for (const CLookupRecorder::Result& result : results) {
            if (result.name == text) {
                ++seen;
                EXPECT_TRUE(result.addrs.empty());
            }
        }
        EXPECT_EQ(1u, seen);
    }
}

TEST_F(AddressLookupTest, CancelAnswersOnceWithNoAddresses) {
    const uint32_t pendingBefore = PerfGet(PERF_ADDRESS_LOOKUPS_PENDING);
    CLookupRecorder recorder;
    CLookupRecorder other;
    uint32_t id = 0;
    uint32_t otherId = 0;
    // This lookup is finished before the hold begins, which leaves an id whose answer has already
    // been given for the cancel calls below.
    AddressLookupAsync(&otherId, u"localhost", 5, &other);
    ASSERT_TRUE(other.WaitFor(1));

    // Without the hold the lookup could finish before the cancel reaches it, and the answer would
    // carry addresses.
    AddressLookupHoldForTest(1);
    AddressLookupAsync(&id, u"localhost", 5, &recorder);
    ASSERT_NE(0u, id);
    EXPECT_LE(pendingBefore + 1, PerfGet(PERF_ADDRESS_LOOKUPS_PENDING));
    AddressLookupCancel(id);
    ASSERT_TRUE(recorder.WaitFor(1));
    // Cancelling again, cancelling a finished lookup and cancelling an id not handed out here must
    // each do nothing; the counts below would show an extra answer.
    AddressLookupCancel(id);
    AddressLookupCancel(otherId);
    AddressLookupCancel(id + 1000);
    AddressLookupHoldForTest(0);
    // Leaves time for a wrong second answer to arrive once the hold is off.
    std::this_thread::sleep_for(100ms);
    const std::vector<CLookupRecorder::Result> results = recorder.Results();
    ASSERT_EQ(1u, results.size());
    EXPECT_TRUE(results[0].addrs.empty());
    EXPECT_EQ(u"localhost", results[0].name);
    EXPECT_EQ(1u, other.Results().size());
    // Counted down after the answer.
    for (int i = 0; i < 4000 && PerfGet(PERF_ADDRESS_LOOKUPS_PENDING) != pendingBefore; ++i)
        std::this_thread::sleep_for(5ms);
    // The loop above gives up after 4000 waits of 5 ms, about 20 seconds, and a count that is
    // still off then fails here.
    EXPECT_EQ(pendingBefore, PerfGet(PERF_ADDRESS_LOOKUPS_PENDING));
}

TEST_F(AddressLookupTest, ShutdownAnswersPendingLookups) {
    CLookupRecorder recorder;
    AddressLookupHoldForTest(1);
    uint32_t id = 0;
    AddressLookupAsync(&id, u"localhost", 5, &recorder);
    AddressLookupAsync(&id, u"localhost:7", 5, &recorder);
    PlatformShutdown();
    // There is no wait here: both answers must have been delivered by the time PlatformShutdown
    // returns.
    const std::vector<CLookupRecorder::Result> results = recorder.Results();
    ASSERT_EQ(2u, results.size());
    EXPECT_TRUE(results[0].addrs.empty());
    EXPECT_TRUE(results[1].addrs.empty());
}

// A text too long for a request or a port beyond 16 bits is answered at
// once; the texts at the bounds wait for the lookup thread.
TEST_F(AddressLookupTest, TextsPastTheBoundsAreRefusedWithoutTheLookupThread) {
    // The constant leaves one place beyond the longest accepted text: one character fewer is
    // queued, exactly that many is refused.
    const std::u16string longest(ADDRESS_LOOKUP_NAME_CHARS - 1, u'a');
    const std::u16string tooLong(ADDRESS_LOOKUP_NAME_CHARS, u'a');
    CLookupRecorder refused;
    CLookupRecorder waiting;
    AddressLookupHoldForTest(1);
    uint32_t id = 0;
    AddressLookupAsync(&id, tooLong.c_str(), 80, &refused);
    AddressLookupAsync(&id, u"localhost:65536", 80, &refused);
    AddressLookupAsync(&id, longest.c_str(), 80, &waiting);
    AddressLookupAsync(&id, u"localhost:65535", 80, &waiting);
    ASSERT_TRUE(refused.WaitFor(2));
    for (const CLookupRecorder::Result& result : refused.Results())
        EXPECT_TRUE(result.addrs.empty());
    // Still empty because of the hold, which proves that these two were queued while the refused
    // pair was answered without the lookup thread.
    EXPECT_TRUE(waiting.Results().empty());

    AddressLookupHoldForTest(0);
    ASSERT_TRUE(waiting.WaitFor(2));
    // Either loopback address will do; what counts is that 65535, the largest 16-bit port, comes
    // through unchanged.
    bool portKept = false;
    for (const CLookupRecorder::Result& result : waiting.Results()) {
        if (result.name == u"localhost:65535")
            portKept = Contains(result.addrs, "127.0.0.1:65535") || Contains(result.addrs, "[::1]:65535");
    }
    EXPECT_TRUE(portKept);
    EXPECT_EQ(2u, refused.Results().size());
}
