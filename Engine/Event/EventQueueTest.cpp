#include "Engine/Event/EventQueue.h"

#include "Core/Platform/Common/Log.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace Event;

namespace {

struct Rec {
    uint32_t id;
    uint32_t bytes;
    bool local;
    std::string data;
};

std::vector<Rec> Drain(CIQueue* queue, uint32_t stopAfter = ~0u) {
    std::vector<Rec> out;
    CIQueueReader reader;
    EventQueueTake(&reader, queue);
    uint32_t id, bytes;
    bool local;
    while (out.size() < stopAfter) {
        const void* data = EventQueueNext(&reader, &id, &bytes, &local);
        if (!data)
            break;
        out.push_back({id, bytes, local, std::string(static_cast<const char*>(data), bytes)});
    }
    EventQueueFinish(&reader);
    return out;
}

// Posts the text as one record of event 4.
void PostText(CIQueue* queue, const std::string& text) {
    EventQueuePost(queue, 4, static_cast<uint32_t>(text.size()), text.data());
}

// The data of every record a drain reads.
std::vector<std::string> DrainTexts(CIQueue* queue) {
    std::vector<std::string> texts;
    for (const Rec& rec : Drain(queue))
        texts.push_back(rec.data);
    return texts;
}

uint32_t BlockCount(const CIQueueNodeList& list) {
    uint32_t n = 0;
    for (CIQueueNode* node = list.head; node; node = node->next)
        ++n;
    return n;
}

}  // namespace

TEST(EventQueue, PostsTwoPiecesAsOneRecordInOrderWithSourceFlag) {
    CIQueue queue;
    EXPECT_TRUE(EventQueueIsEmpty(&queue));
    EXPECT_EQ(1, EventQueuePost(&queue, 3, 3, "abc", 2, "de", true));
    EXPECT_EQ(1, EventQueuePost(&queue, 9, 0, nullptr, false));
    EXPECT_EQ(16u, EventQueueBytes(&queue));  // 4 + 5 padded to 12, then 4
    EventQueueSetLocal(&queue, true);
    EXPECT_EQ(1, EventQueuePost(&queue, 1, 1, "x"));
    std::vector<Rec> got = Drain(&queue);
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(3u, got[0].id);
    EXPECT_EQ("abcde", got[0].data);
    EXPECT_TRUE(got[0].local);
    EXPECT_EQ(9u, got[1].id);
    EXPECT_EQ(0u, got[1].bytes);
    EXPECT_FALSE(got[1].local);
    EXPECT_TRUE(got[2].local);
    EXPECT_TRUE(EventQueueIsEmpty(&queue));
    EXPECT_EQ(1u, BlockCount(queue.spare));
}

TEST(EventQueue, QuitClosesQueueButIsStillDelivered) {
    CIQueue queue;
    EXPECT_EQ(1, EventQueuePost(&queue, 2, 4, "tick"));
    EXPECT_EQ(1, EventQueuePost(&queue, EVENT_QUIT, 0, nullptr));
    EXPECT_EQ(0, EventQueuePost(&queue, 2, 4, "late"));
    const void* pieces[] = {"p"};
    uint32_t sizes[] = {1};
    EXPECT_EQ(0, EventQueuePostMessage(&queue, 0, 7, 1, pieces, sizes));
    std::vector<Rec> got = Drain(&queue);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(EVENT_QUIT, got[1].id);
}

TEST(EventQueue, LargeRecordGetsOwnBlockRoundedToKiB) {
    CIQueue queue;
    std::string small(8188, 's');
    std::string big(8189, 'b');
    PostText(&queue, small);  // fills 8192 exactly
    EXPECT_EQ(1u, BlockCount(queue.used));
    EXPECT_EQ(8192u, queue.used.head->dataSize);
    PostText(&queue, big);
    ASSERT_EQ(2u, BlockCount(queue.used));
    EXPECT_EQ(9216u, queue.used.tail->dataSize);
    EXPECT_EQ(DrainTexts(&queue), (std::vector<std::string>{small, big}));
    // Both blocks are spare now and are reused, the first large enough one first.
    EXPECT_EQ(2u, BlockCount(queue.spare));
    PostText(&queue, big);
    EXPECT_EQ(9216u, queue.used.head->dataSize);
    EXPECT_EQ(1u, BlockCount(queue.spare));
}

TEST(EventQueue, SpareBlocksAreTakenByFirstFitFromTheHead) {
    CIQueue queue;
    // 4 + 10236 bytes are a whole number of KiB: the block is that size.
    std::string exact(10236, 'x');
    std::string small(8188, 's');
    PostText(&queue, exact);
    ASSERT_EQ(1u, BlockCount(queue.used));
    EXPECT_EQ(10240u, queue.used.head->dataSize);
    PostText(&queue, small);
    ASSERT_EQ(2u, BlockCount(queue.used));
    EXPECT_EQ(8192u, queue.used.tail->dataSize);
    // Emptied in order, the small block ends up at the head of the spares.
    Drain(&queue);
    ASSERT_EQ(2u, BlockCount(queue.spare));
    ASSERT_EQ(8192u, queue.spare.head->dataSize);
    // The small block is passed over for the large record...
    PostText(&queue, exact);
    EXPECT_EQ(10240u, queue.used.head->dataSize);
    ASSERT_EQ(1u, BlockCount(queue.spare));
    // ...and taken by a record of exactly its size.
    PostText(&queue, small);
    EXPECT_EQ(0u, BlockCount(queue.spare));
    EXPECT_EQ(8192u, queue.used.tail->dataSize);
    EXPECT_EQ(DrainTexts(&queue), (std::vector<std::string>{exact, small}));
}

TEST(EventQueue, ARecordThatExactlyFillsTheBlockStaysInIt) {
    CIQueue queue;
    EventQueuePost(&queue, 2, 4, "tick");
    std::string rest(8192 - 8 - 4, 'r');
    PostText(&queue, rest);
    EXPECT_EQ(1u, BlockCount(queue.used));
    EventQueuePost(&queue, 2, 0, nullptr);
    EXPECT_EQ(2u, BlockCount(queue.used));
    std::vector<Rec> got = Drain(&queue);
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(rest, got[1].data);
}

// Any thread posts: records of several posting threads all arrive whole, each
// thread's in its order, and after the quit every thread is refused.
TEST(EventQueue, PostsFromManyThreadsArriveWholeAndInTheirOrder) {
    CIQueue queue;
    constexpr uint32_t THREADS = 4;
    constexpr uint32_t POSTS = 3000;
    std::vector<std::thread> posters;
    for (uint32_t t = 0; t < THREADS; ++t) {
        posters.emplace_back([&queue, t] {
            for (uint32_t i = 0; i < POSTS; ++i) {
                const uint32_t data[2] = {t, i};
                EventQueuePost(&queue, 1 + t, sizeof(data), data);
            }
        });
    }
    std::vector<uint32_t> next(THREADS, 0);
    uint32_t total = 0;
    for (uint32_t round = 0; round < 1000000 && total < THREADS * POSTS; ++round) {
        for (const Rec& rec : Drain(&queue)) {
            ASSERT_EQ(8u, rec.bytes);
            uint32_t data[2];
            memcpy(data, rec.data.data(), sizeof(data));
            ASSERT_LT(data[0], THREADS);
            ASSERT_EQ(1 + data[0], rec.id);
            ASSERT_EQ(next[data[0]], data[1]);
            ++next[data[0]];
            ++total;
        }
    }
    for (std::thread& poster : posters)
        poster.join();
    for (const Rec& rec : Drain(&queue))
        (void)rec, ++total;
    EXPECT_EQ(THREADS * POSTS, total);

    EXPECT_EQ(1, EventQueuePost(&queue, EVENT_QUIT, 0, nullptr));
    for (uint32_t t = 0; t < 2; ++t) {
        int posted = -1;
        std::thread late([&] { posted = EventQueuePost(&queue, 2, 4, "late"); });
        late.join();
        EXPECT_EQ(0, posted);
    }
}

TEST(EventQueue, MessageGathersPiecesAndMovesWholeAcrossBlocks) {
    CIQueue queue;
    std::string filler(8192 - 4 - 40, 'f');
    PostText(&queue, filler);  // leaves 40 bytes
    std::string a(20, 'a'), b(30, 'b');
    const void* pieces[] = {a.data(), b.data()};
    uint32_t sizes[] = {20, 30};
    EXPECT_EQ(1, EventQueuePostMessage(&queue, 5, 77, 2, pieces, sizes));
    ASSERT_EQ(2u, BlockCount(queue.used));
    // The first block ends where the filler ends: no half record is left in it.
    CIQueueNode* first = queue.used.head;
    EXPECT_EQ(static_cast<intptr_t>(4 + filler.size()), first->term - first->Data());
    std::vector<Rec> got = Drain(&queue);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(EVENT_MESSAGE, got[1].id);
    ASSERT_EQ(12u + 50u, got[1].bytes);
    EventMessageHead head;
    memcpy(&head, got[1].data.data(), sizeof(head));
    EXPECT_EQ(77u, head.code);
    EXPECT_EQ(5u, head.word);
    EXPECT_EQ(50u, head.bytes);
    EXPECT_EQ(a + b, got[1].data.substr(12));
}

// A record's byte count has 16 bits: the largest record goes through whole,
// one byte more is refused with an Error line and leaves the queue as it was.
TEST(EventQueue, ARecordOverItsSixteenBitCountIsRefusedAndToldNotFatal) {
    TestSupport::CLogLines log;
    CIQueue queue;
    const std::string largest(0xffff, 'r');
    EXPECT_EQ(1, EventQueuePost(&queue, 4, 0xfff0, largest.data(), 0xf, largest.data()));
    EXPECT_EQ(0, EventQueuePost(&queue, 4, 0xfff0, largest.data(), 0x10, largest.data()));
    EXPECT_EQ(0, EventQueuePost(&queue, 4, 0xffffffffu, largest.data(), 2, largest.data()));
    // A message's head counts: 12 bytes of head and 65,523 of payload at most.
    const void* pieces[] = {largest.data(), largest.data()};
    const uint32_t fits[] = {0xfff0, 0xffff - 12 - 0xfff0};
    EXPECT_EQ(1, EventQueuePostMessage(&queue, 0, 9, 2, pieces, fits));
    const uint32_t over[] = {0xfff0, 0xffff - 12 - 0xfff0 + 1};
    EXPECT_EQ(0, EventQueuePostMessage(&queue, 0, 9, 2, pieces, over));
    const uint32_t wraps[] = {0xffffffffu, 2};
    EXPECT_EQ(0, EventQueuePostMessage(&queue, 0, 9, 2, pieces, wraps));
    EXPECT_EQ(1, EventQueuePost(&queue, 2, 4, "next"));
    const std::vector<std::string> errors = log.NarrowTexts(LOG_ERROR);
    const std::vector<Rec> got = Drain(&queue);
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(0xffffu, got[0].bytes);
    EXPECT_EQ(largest, got[0].data);
    EXPECT_EQ(EVENT_MESSAGE, got[1].id);
    EXPECT_EQ(0xffffu, got[1].bytes);
    EXPECT_EQ("next", got[2].data);
    ASSERT_EQ(4u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("65536 bytes for event 4"));
    EXPECT_NE(std::string::npos, errors[2].find("65536 bytes for event 30"));
}

TEST(EventQueue, MessageStartingABlockThatMovesLeavesTheBlockSpare) {
    CIQueue queue;
    std::string big(9000, 'z');
    const void* pieces[] = {"hd", big.data()};
    uint32_t sizes[] = {2, 9000};
    EXPECT_EQ(1, EventQueuePostMessage(&queue, 0, 1, 2, pieces, sizes));
    EXPECT_EQ(1u, BlockCount(queue.used));
    EXPECT_EQ(1u, BlockCount(queue.spare));
    std::vector<Rec> got = Drain(&queue);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ("hd" + big, got[0].data.substr(12));
}

TEST(EventQueue, InterruptedDrainKeepsUnreadAheadOfNewPosts) {
    CIQueue queue;
    EventQueuePost(&queue, 1, 1, "a");
    EventQueuePost(&queue, 1, 1, "b");
    EventQueuePost(&queue, 1, 1, "c");
    {
        CIQueueReader reader;
        EventQueueTake(&reader, &queue);
        uint32_t id, bytes;
        bool local;
        const void* data = EventQueueNext(&reader, &id, &bytes, &local);
        ASSERT_TRUE(data);
        EXPECT_EQ('a', *static_cast<const char*>(data));
        data = EventQueueNext(&reader, &id, &bytes, &local);
        EXPECT_EQ('b', *static_cast<const char*>(data));
        EventQueueUnread(&reader, id, bytes, local);
        // Posted while the drain runs: goes to a fresh block.
        EventQueuePost(&queue, 1, 1, "d");
        EventQueueFinish(&reader);
    }
    std::vector<Rec> got = Drain(&queue);
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ("b", got[0].data);
    EXPECT_EQ("c", got[1].data);
    EXPECT_EQ("d", got[2].data);
}

// A drain stopped right after a block's last record gives that block to the
// spares, not back as a block in use.
TEST(EventQueue, ABlockReadToItsEndGoesToTheSpares) {
    CIQueue queue;
    EventQueuePost(&queue, 1, 1, "a");
    ASSERT_EQ(1u, Drain(&queue, 1).size());
    EXPECT_TRUE(EventQueueIsEmpty(&queue));
    EXPECT_EQ(1u, BlockCount(queue.spare));
}

// A queue that goes while a drain holds its blocks: the reader reads on and
// frees them itself.
TEST(EventQueue, AReaderOutlivingItsQueueFreesItsBlocks) {
    auto* queue = new CIQueue;
    std::string big(8188, 'b');
    EventQueuePost(queue, 4, static_cast<uint32_t>(big.size()), big.data());
    EventQueuePost(queue, 1, 1, "a");
    EventQueuePost(queue, 1, 1, "b");
    CIQueueReader reader;
    EventQueueTake(&reader, queue);
    delete queue;
    uint32_t id, bytes;
    bool local;
    ASSERT_NE(nullptr, EventQueueNext(&reader, &id, &bytes, &local));
    const void* data = EventQueueNext(&reader, &id, &bytes, &local);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ('a', *static_cast<const char*>(data));
    EventQueueFinish(&reader);
    EXPECT_EQ(nullptr, reader.nodes.head);
}

namespace {

std::vector<std::pair<uint32_t, float>> s_fired;
Event::CITimer* s_timers;
uint32_t s_now;

void TimerHandler(const EventInfo* info, const void* data) {
    EXPECT_EQ(EVENT_TIMER, info->id);
    EXPECT_EQ(8u, info->bytes);
    EXPECT_EQ(0u, info->flags);
    EXPECT_EQ(nullptr, info->stop);
    const EventTimerData* timer = static_cast<const EventTimerData*>(data);
    s_fired.push_back({timer->param, timer->elapsedSeconds});
    if (timer->param == 100)
        s_timers->Create(TimerHandler, 101, 0.0f, s_now);
}

}  // namespace

TEST(EventTimer, FiresOnceInDueOrderAcrossClockWrap) {
    CITimer timers;
    s_timers = &timers;
    s_fired.clear();
    const uint32_t start = 0xfffff000u;
    timers.Create(TimerHandler, 2, 5.0f, start);
    timers.Create(TimerHandler, 1, 1.5f, start);
    timers.Create(TimerHandler, 3, 0.0f, start);
    s_now = start;
    timers.Run(start);
    ASSERT_EQ(1u, s_fired.size());
    EXPECT_EQ(3u, s_fired[0].first);
    s_now = start + 6000;  // wraps past 0
    timers.Run(s_now);
    ASSERT_EQ(3u, s_fired.size());
    EXPECT_EQ(1u, s_fired[1].first);
    EXPECT_FLOAT_NEAR(6.0f, s_fired[1].second);
    EXPECT_EQ(2u, s_fired[2].first);
    timers.Run(s_now + 100000);
    EXPECT_EQ(3u, s_fired.size());
    EXPECT_EQ(0u, timers.Count());
}

TEST(EventTimer, ZeroSecondTimerFromHandlerRunsInSameRunAndDestroyFindsFirst) {
    CITimer timers;
    s_timers = &timers;
    s_fired.clear();
    s_now = 10;
    timers.Create(TimerHandler, 100, 0.0f, 10);
    timers.Run(10);
    ASSERT_EQ(2u, s_fired.size());
    EXPECT_EQ(101u, s_fired[1].first);
    // Destroying a timer that fired does nothing; a pending one goes without a call.
    timers.Destroy(TimerHandler, 100);
    timers.Create(TimerHandler, 7, 1.0f, 10);
    timers.Create(TimerHandler, 7, 2.0f, 10);
    timers.Destroy(TimerHandler, 7);
    EXPECT_EQ(1u, timers.Count());
    // Both handler and parameter must match.
    timers.Create(TimerHandler, 9, 1.5f, 10);
    timers.Create(TimerHandler, 10, 1.5f, 10);
    timers.Destroy(TimerHandler, 10);
    timers.Destroy(nullptr, 9);
    timers.Run(1510);
    ASSERT_EQ(3u, s_fired.size());
    EXPECT_EQ(9u, s_fired[2].first);
    s_fired.pop_back();
    // Due one millisecond after the run: not yet.
    timers.Create(TimerHandler, 11, 0.001f, 1510);
    timers.Run(1510);
    EXPECT_EQ(2u, s_fired.size());
    timers.Run(1511);
    ASSERT_EQ(3u, s_fired.size());
    EXPECT_EQ(11u, s_fired[2].first);
    s_fired.pop_back();
    timers.Run(1010);
    EXPECT_EQ(2u, s_fired.size());  // the 1-second one was destroyed
    timers.Run(2010);
    EXPECT_EQ(3u, s_fired.size());
    // Pending timers are freed without a call when the set goes.
    timers.Create(TimerHandler, 8, 1.0f, 0);
}
