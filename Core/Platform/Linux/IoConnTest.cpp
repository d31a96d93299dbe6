/*
 * Checks the order in which CIoConn retires operations, with a fake subclass and no real I/O.
 * Tests issue operations, then call DispatchCompletion by hand in whatever order they want to
 * prove, and read the outcome from a log of names, the retired id, the list ends and the reference
 * count. The fixture owns the log and the idle flag, so both can still be read after the fake
 * connection has deleted itself. A connection starts with an owner's reference, and the test must
 * release it for the object to end.
 */
#include "Core/Platform/Common/IoConn.h"

#include "Core/Platform/Common/Mem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// op must stay the first member: OnIoComplete casts the IoOp pointer back to FakeOp, and RetireOp
// frees the whole block through that same address.
struct FakeOp {
    IoOp op;
    char name;
    int finishes;  // what OnIoComplete returns for it
};

// Records what the base hands it; ends itself when idle.
class CFakeConn final : public Platform::CIoConn {
public:
    // log may be null, which turns recording off; idle must point to a flag that outlives the
    // connection.
    CFakeConn(uint32_t flags, std::string* log, bool* idle)
        : CIoConn(IO_INVALID_HANDLE, flags), m_log(log), m_idle(idle) {}

    int OnIoComplete(IoOp* op, uint32_t bytes) override {
        auto* fake = reinterpret_cast<FakeOp*>(op);
        if (m_log)
            *m_log += fake->name;
        m_lastBytes = bytes;
        return fake->finishes;
    }
    void OnIoIdle() override {
        // Runs only after the lock was left.
        EXPECT_EQ(m_lockCount, 0);
        *m_idle = true;
        // Nothing may follow the delete. Turning it off lets a test release once too often on an
        // object that still exists.
        if (m_deleteOnIdle)
            MemDelete(this);
    }

    // Issues an operation the way subclasses do.
    FakeOp* Issue(char name, bool plain = true, bool withId = true) {
        // The block comes from MEM_ALLOC because RetireOp ends it with MemFree; a listed operation
        // is not the test's to free.
        auto* fake = static_cast<FakeOp*>(MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(FakeOp), MEM_CATEGORY_IO));
        IoOpInit(&fake->op, 0, 0, plain ? 1 : 0, Signal{});
        fake->name = name;
        fake->finishes = 1;
        // Id and list place are taken under one lock, so operations with ids are listed in id
        // order.
        Lock();
        if (withId)
            fake->op.ioId = NextIoId();
        AddOp(&fake->op);
        Unlock();
        return fake;
    }
    void SetIds(uint32_t issued, uint32_t retired) {
        Lock();
        SetIoIds(issued, retired);
        Unlock();
    }
    uint32_t LockedNextIoId() {
        Lock();
        const uint32_t id = NextIoId();
        Unlock();
        return id;
    }

    uint32_t m_lastBytes = 0;
    bool m_deleteOnIdle = true;

private:
    std::string* m_log;
    bool* m_idle;
};

class IoConnTest : public ::testing::Test {
protected:
    // The count is one more than the number of listed operations until the owner's reference is
    // released.
    CFakeConn* NewConn(uint32_t flags = 0, bool log = true) {
        CFakeConn* conn =
            MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_IO, CFakeConn)(flags, log ? &m_log : nullptr, &m_idle);
        conn->AddIoRef();  // the owner's reference
        return conn;
    }
    std::string m_log;
    bool m_idle = false;
};

TEST_F(IoConnTest, ReadsCompletingBackwardsRetireInIssueOrderWhenTheFirstEnds) {
    CFakeConn* conn = NewConn();
    FakeOp* a = conn->Issue('A');
    FakeOp* b = conn->Issue('B');
    FakeOp* c = conn->Issue('C');
    // Three operations and the owner.
    EXPECT_EQ(conn->GetIoCount(), 4);
    Platform::CIoDoneEvent* bDone;
    conn->Lock();
    bDone = IoOpAcquireDoneEvent(&b->op);
    conn->Unlock();

    // A is still at the head, so these two dispatches only clear the pending flags of C and B.
    conn->DispatchCompletion(&c->op, 30);
    conn->DispatchCompletion(&b->op, 20);
    EXPECT_EQ(m_log, "CB");
    // Nothing retired: all three are still listed, none of their ids is.
    EXPECT_EQ(conn->FirstOp(), &a->op);
    EXPECT_EQ(conn->LastOp(), &c->op);
    EXPECT_EQ(conn->GetRetiredIoId(), 0u);
    EXPECT_FALSE(conn->IsIoIdRetired(1));
    EXPECT_EQ(conn->GetIoCount(), 4);
    EXPECT_EQ(bDone->Wait(0), 0);
    EXPECT_EQ(c->op.flags & IOOP_FLAG_PENDING, 0u);

    // A retires, then the sweep takes B and C without calling OnIoComplete for them again; the log
    // gains just the A, and the last byte count is A's.
    conn->DispatchCompletion(&a->op, 10);
    EXPECT_EQ(m_log, "CBA");
    EXPECT_EQ(conn->m_lastBytes, 10u);
    EXPECT_EQ(conn->FirstOp(), nullptr);
    EXPECT_EQ(conn->GetRetiredIoId(), 3u);
    EXPECT_TRUE(conn->IsIoIdRetired(3));
    // The three operations gave back their references, which leaves the owner's.
    EXPECT_EQ(conn->GetIoCount(), 1);
    // The waiter's event was set at retirement and is still its to release.
    EXPECT_EQ(bDone->Wait(0), 1);
    bDone->Release();

    EXPECT_FALSE(m_idle);
    conn->ReleaseIoRef();
    EXPECT_TRUE(m_idle);
}

// A timed wait that ran out gives its event back before the operation ends;
// the retire must not touch the event after its own release frees it.
TEST_F(IoConnTest, AWaiterThatGaveUpLeavesTheRetireTheLastReference) {
    CFakeConn* conn = NewConn();
    FakeOp* a = conn->Issue('A');
    conn->Lock();
    Platform::CIoDoneEvent* done = IoOpAcquireDoneEvent(&a->op);
    conn->Unlock();
    EXPECT_EQ(done->Wait(0), 0);
    // The event had two references, the operation's and the waiter's. From here the retire holds
    // the last one, so its Release frees the event.
    done->Release();
    conn->DispatchCompletion(&a->op, 0);
    EXPECT_EQ(conn->FirstOp(), nullptr);
    EXPECT_TRUE(conn->IsIoIdRetired(1));
    conn->ReleaseIoRef();
    EXPECT_TRUE(m_idle);
}

TEST_F(IoConnTest, ABarrierBehindTwoWritesRunsOnceRightAfterTheSecondRetires) {
    CFakeConn* conn = NewConn();
    FakeOp* w1 = conn->Issue('1');
    FakeOp* w2 = conn->Issue('2');
    FakeOp* barrier = conn->Issue('B', false);
    EXPECT_EQ(barrier->op.flags, IOOP_FLAG_PENDING | IOOP_FLAG_BARRIER);

    // The second write is not at the head, so it is only marked as done and the barrier stays
    // where it is.
    conn->DispatchCompletion(&w2->op, 5);
    EXPECT_EQ(m_log, "2");
    // One call does three things: it retires w1, sweeps the finished w2, and then finds the
    // pending barrier at the head and runs it. The test never dispatches the barrier itself.
    conn->DispatchCompletion(&w1->op, 7);
    // Handed over with the byte count of the dispatch that retired w1.
    EXPECT_EQ(m_log, "21B");
    EXPECT_EQ(conn->m_lastBytes, 7u);
    EXPECT_EQ(conn->FirstOp(), nullptr);
    // The barrier has an id too, so it counts as the third.
    EXPECT_EQ(conn->GetRetiredIoId(), 3u);

    // In order: the barrier waits for the second write too.
    m_log.clear();
    w1 = conn->Issue('1');
    w2 = conn->Issue('2');
    barrier = conn->Issue('B', false);
    // w2 is now the head and pending but no barrier, so the sweep stops there without handing it
    // over.
    conn->DispatchCompletion(&w1->op, 1);
    EXPECT_EQ(m_log, "1");
    EXPECT_EQ(conn->FirstOp(), &w2->op);
    conn->DispatchCompletion(&w2->op, 2);
    EXPECT_EQ(m_log, "12B");
    EXPECT_EQ(conn->FirstOp(), nullptr);
    conn->ReleaseIoRef();
    EXPECT_TRUE(m_idle);
}

TEST_F(IoConnTest, AnOperationThatGoesOnStaysPendingAndHoldsBackTheRest) {
    CFakeConn* conn = NewConn();
    FakeOp* a = conn->Issue('A');
    FakeOp* b = conn->Issue('B');
    a->finishes = 0;  // only started: it comes back later
    // B is done but behind A. When A then returns 0, the dispatch leaves before the retire step,
    // so both stay listed.
    conn->DispatchCompletion(&b->op, 0);
    conn->DispatchCompletion(&a->op, 0);
    EXPECT_EQ(m_log, "BA");
    EXPECT_EQ(conn->FirstOp(), &a->op);
    EXPECT_EQ(a->op.flags & IOOP_FLAG_PENDING, IOOP_FLAG_PENDING);
    a->finishes = 1;
    // The second completion of A retires it and sweeps B along, which moves the retired id from 0
    // to 2.
    conn->DispatchCompletion(&a->op, 0);
    EXPECT_EQ(conn->FirstOp(), nullptr);
    EXPECT_EQ(conn->GetRetiredIoId(), 2u);
    conn->ReleaseIoRef();
}

TEST_F(IoConnTest, OperationsWithoutIdsDoNotMoveTheRetiredId) {
    CFakeConn* conn = NewConn();
    // A has no id, so B receives the first one, 1. Retiring A leaves the retired id at 0, and
    // retiring B moves it to 1.
    FakeOp* a = conn->Issue('A', true, false);
    FakeOp* b = conn->Issue('B');
    conn->DispatchCompletion(&a->op, 0);
    EXPECT_EQ(conn->GetRetiredIoId(), 0u);
    conn->DispatchCompletion(&b->op, 0);
    EXPECT_EQ(conn->GetRetiredIoId(), 1u);
    conn->ReleaseIoRef();
}

TEST_F(IoConnTest, IoIdsSkipZeroWhenTheyWrap) {
    CFakeConn* conn = NewConn();
    conn->SetIds(0xFFFFFFFEu, 0xFFFFFFFEu);
    // 0xFFFFFFFE steps to 0xFFFFFFFF, and the next step would be 0, so 1 is given instead.
    EXPECT_EQ(conn->LockedNextIoId(), 0xFFFFFFFFu);
    EXPECT_EQ(conn->LockedNextIoId(), 1u);

    // Retiring across the wrap skips 0 as well.
    conn->SetIds(0xFFFFFFFFu, 0xFFFFFFFFu);
    FakeOp* a = conn->Issue('A');
    EXPECT_EQ(a->op.ioId, 1u);
    conn->DispatchCompletion(&a->op, 0);
    EXPECT_EQ(conn->GetRetiredIoId(), 1u);
    conn->ReleaseIoRef();
}

TEST_F(IoConnTest, IsIoIdRetiredComparesBySignedDifference) {
    struct Case {
        uint32_t retired;
        uint32_t id;
        int expected;
    };
    // The fifth case wraps forward, 2 - 0xFFFFFFFE = 4, and the sixth is its mirror, -4. The last
    // has the largest difference that still counts as retired, 0x7FFFFFFF.
    const Case cases[] = {
        {0, 1, 0},           {5, 5, 1},           {5, 4, 1}, {5, 6, 0}, {2, 0xFFFFFFFEu, 1},
        {0xFFFFFFFEu, 2, 0}, {0x7FFFFFFFu, 0, 1},
    };
    CFakeConn* conn = NewConn();
    for (const Case& c : cases) {
        conn->SetIds(c.retired, c.retired);
        EXPECT_EQ(conn->IsIoIdRetired(c.id), c.expected) << c.retired << " " << c.id;
    }
    conn->ReleaseIoRef();
}

TEST_F(IoConnTest, ReleasingTheOwnerFirstEndsTheObjectAfterTheLastRetires) {
    CFakeConn* conn = NewConn();
    FakeOp* a = conn->Issue('A');
    FakeOp* b = conn->Issue('B');
    // The two operations now hold the only references. Dispatching B just marks it, so the count
    // stays at 2; dispatching A retires both and the connection deletes itself, so conn must not
    // be used after that.
    conn->ReleaseIoRef();
    EXPECT_FALSE(m_idle);
    conn->DispatchCompletion(&b->op, 0);
    EXPECT_FALSE(m_idle);
    conn->DispatchCompletion(&a->op, 0);
    EXPECT_TRUE(m_idle);
}

TEST_F(IoConnTest, CompletionsOnManyThreadsRetireEveryOperationOnce) {
    constexpr uint32_t OPS = 2000;
    // Logging is off because OnIoComplete runs outside the lock, and four threads would append to
    // one string.
    CFakeConn* conn = NewConn(0, false);
    FakeOp* ops[OPS];
    bool barrier[OPS];
    for (uint32_t i = 0; i < OPS; ++i) {
        // Operations 3, 10, 17 and so on are barriers. The flags are kept in a separate array
        // because a thread may look at an index whose operation has already been freed.
        barrier[i] = (i % 7) == 3;
        ops[i] = conn->Issue('.', !barrier[i]);
    }
    // Each thread completes every fourth plain operation, newest first;
    // barriers run when their predecessors retire.
    std::thread threads[4];
    for (uint32_t t = 0; t < 4; ++t) {
        threads[t] = std::thread([&, t] {
            for (uint32_t i = OPS; i-- > 0;) {
                // A barrier must be skipped here: the dispatch that retires its predecessors runs
                // it, and another one would use freed memory.
                if (i % 4 == t && !barrier[i])
                    conn->DispatchCompletion(&ops[i]->op, 0);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // The threads are joined, so the last dispatch has swept everything. Each operation had an id,
    // which makes the retired id equal to OPS.
    EXPECT_EQ(conn->FirstOp(), nullptr);
    EXPECT_EQ(conn->GetRetiredIoId(), OPS);
    EXPECT_EQ(conn->GetIoCount(), 1);
    conn->ReleaseIoRef();
    EXPECT_TRUE(m_idle);
}

TEST_F(IoConnTest, AttachingBelongsToOneObjectAndWaitRegistrationCannotAttach) {
    CFakeConn* conn = NewConn();
    CFakeConn* other = NewConn();
    // This operation is never listed, so no retire frees it and the test does so at the end.
    FakeOp* op = static_cast<FakeOp*>(MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(FakeOp), MEM_CATEGORY_IO));
    IoOpInit(&op->op, 0x10, 0x20, 1, Signal{});
    EXPECT_EQ(op->op.overlapped.offset, 0x10u);
    EXPECT_EQ(op->op.overlapped.offsetHigh, 0x20u);
    EXPECT_EQ(op->op.flags, IOOP_FLAG_PENDING);
    EXPECT_EQ(conn->AttachOp(&op->op), 1);
    EXPECT_EQ(op->op.ioConn, conn);
    EXPECT_EQ(conn->AttachOp(&op->op), 1);
    // The death test runs its statement in a child process, so the failed attach changes nothing
    // here.
    EXPECT_DEATH(other->AttachOp(&op->op), "op->ioConn == this");
    conn->DetachOp(&op->op);
    EXPECT_EQ(op->op.ioConn, nullptr);
    conn->DetachOp(&op->op);  // nothing to do

    // The fixture's flag is shared by the other two connections, so this one reports to its own.
    bool waitIdle = false;
    std::string waitLog;
    CFakeConn* waiting =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_IO, CFakeConn)(IOCONN_FLAG_WAIT_REGISTRATION, &waitLog, &waitIdle);
    waiting->AddIoRef();
    EXPECT_EQ(waiting->AttachOp(&op->op), 0);
    EXPECT_EQ(op->op.ioConn, nullptr);
    waiting->ReleaseIoRef();
    EXPECT_TRUE(waitIdle);

    MemFree(op);
    other->ReleaseIoRef();
    conn->ReleaseIoRef();
}

// A piece inserted before its request is listed ahead of it, holds a
// reference of its own and retires first; with no operation named it goes
// to the end.
TEST_F(IoConnTest, InsertedOperationsTakeTheirPlaceAndAReference) {
    CFakeConn* conn = NewConn();
    FakeOp* request = conn->Issue('R');
    auto* piece = static_cast<FakeOp*>(MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(FakeOp), MEM_CATEGORY_IO));
    IoOpInit(&piece->op, 0, 0, 1, Signal{});
    piece->name = 'P';
    piece->finishes = 1;
    auto* tail = static_cast<FakeOp*>(MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(FakeOp), MEM_CATEGORY_IO));
    IoOpInit(&tail->op, 0, 0, 1, Signal{});
    tail->name = 'T';
    tail->finishes = 1;
    conn->Lock();
    conn->InsertOpBefore(&piece->op, &request->op);
    // With no operation named, this one is appended behind the request.
    conn->InsertOpBefore(&tail->op, nullptr);
    conn->Unlock();
    EXPECT_EQ(conn->GetIoCount(), 4);
    EXPECT_EQ(conn->FirstOp(), &piece->op);
    EXPECT_EQ(conn->NextOp(&piece->op), &request->op);
    EXPECT_EQ(conn->LastOp(), &tail->op);

    // The request waits behind its piece; the piece retires both.
    conn->DispatchCompletion(&request->op, 0);
    EXPECT_EQ(conn->FirstOp(), &piece->op);
    EXPECT_EQ(conn->GetIoCount(), 4);
    // The piece retires, the finished request is swept after it, and the pending tail stops the
    // sweep: the count goes from 4 to 2. Only the request had an id, so the retired id is 1.
    conn->DispatchCompletion(&piece->op, 0);
    EXPECT_EQ(conn->FirstOp(), &tail->op);
    EXPECT_EQ(conn->GetIoCount(), 2);
    EXPECT_TRUE(conn->IsIoIdRetired(1));
    conn->DispatchCompletion(&tail->op, 0);
    EXPECT_EQ(m_log, "RPT");
    EXPECT_EQ(conn->GetIoCount(), 1);
    conn->ReleaseIoRef();
    EXPECT_TRUE(m_idle);
}

TEST_F(IoConnTest, MisuseStopsWithItsAssertion) {
    CFakeConn* conn = NewConn();
    EXPECT_DEATH(conn->NextIoId(), "m_lockCount");
    // It can live on the stack because the calls that would list it run in the death tests' child
    // processes.
    FakeOp op{};
    IoOpInit(&op.op, 0, 0, 1, Signal{});
    EXPECT_DEATH(conn->AddOp(&op.op), "m_lockCount");
    EXPECT_DEATH(conn->InsertOpBefore(&op.op, nullptr), "m_lockCount");
    EXPECT_DEATH(
        {
            conn->Lock();
            conn->InsertOpBefore(&op.op, &op.op);
        },
        "node != existingNode");
    // The first release takes the count from 1 to 0 and the second to -1, which trips the
    // assertion. Both happen in the child, so the owner's reference is still held here.
    EXPECT_DEATH(
        {
            conn->m_deleteOnIdle = false;
            conn->ReleaseIoRef();
            conn->ReleaseIoRef();
        },
        "m_ioCount");
    EXPECT_EQ(conn->GetThreadPool(), THREAD_POOLS);
    conn->SetThreadPool(THREAD_POOL_FILE);
    EXPECT_DEATH(conn->SetThreadPool(THREAD_POOL_SOCKET), "m_threadPool == THREAD_POOLS");
    conn->ReleaseIoRef();
}

}  // namespace
