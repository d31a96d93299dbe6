/*
 * Exercises the device buffer allocator, the instance stream and the geoset preparation against a
 * recording device, and judges them by the allocations handed out, the statistics and the text of
 * the logged device calls. Time is counted in frame ends, so a test ages an allocation by ending
 * frames without touching it. Failures are scripted on the recording device before the call that
 * should meet them. Each fixture test starts with an empty call log and ends with the buffers
 * destroyed. The last two tests check triangle sorting and format widening as plain functions,
 * without a device.
 */
#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Buffer.h"
#include "Engine/Gr/Dx9/Dx9Draw.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrDrawTestSupport.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrPerfEventTestSupport.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/MemStats.h"
#include "Tests/Support/FloatNear.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The device member is built before SetUp runs and destroyed after TearDown, so the context is
// there for both. Tests that alter context fields or the failure script put them back themselves
// where a later step depends on it.
class Dx9BufferF : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, s_dxContext);
        m_context = s_dxContext;
        // Several tests expect an exact number of logged calls, so whatever was logged up to here
        // must not count.
        rd9::RecordClearLog();
    }
    void TearDown() override {
        // TearDown also runs when the assertion in SetUp has failed, and a device reset may come
        // in between, so the global is tested here instead of relying on m_context.
        if (s_dxContext)
            Dx9BufferDestroyAll(s_dxContext);
    }
    // The vertex count is bytes / stride rounded down: 100 bytes at the default stride give 25
    // vertices, 64 bytes at stride 16 give 4. Bytes that are no multiple of the stride would make
    // the request smaller than asked. The result can be null, and the failure tests count on that.
    DxBufferAlloc* Static(uint32_t bytes, uint32_t stride = 4) {
        return Dx9BufferAllocVertices(m_context, 0x2, stride, bytes / stride, false);
    }
    // Allocations not touched or locked between the calls grow older by count frames. Work that
    // waits for a frame end, such as delayed frees, eviction and trimming, happens in here.
    void Frames(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            Dx9BufferFrameEnd(m_context);
    }
    // A geoset (index format 66) and its two ids.
    static CIGrGeoset* Geoset(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                              const uint16_t* indices, uint32_t* geosetId, uint32_t* vertexBufferId) {
        // The ids are written when the geoset was created, so callers check the pointer before
        // they use them. The caller also holds the geoset's reference and has to release it,
        // directly or through OneGeosetModel.
        CIGrGeoset* geoset = GrGeosetCreate(vertexCount, fvf, vertices, indexCount, indices, 66);
        if (geoset)
            GrGeosetGetIds(geoset, geosetId, vertexBufferId);
        return geoset;
    }
    // A geoset of one triangle of positions, its indices in this order.
    static CIGrGeoset* Triangle(const uint16_t indices[3], uint32_t* geosetId, uint32_t* vertexBufferId) {
        // Each position is three floats, so the vertex data is 36 bytes at a stride of 12.
        const float positions[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        return Geoset(3, GR_FVF_POSITION, positions, 3, indices, geosetId, vertexBufferId);
    }
    // Lets the device data of a geoset's two ids go, as their release does.
    void FreeGeoset(uint32_t geosetId, uint32_t vertexBufferId) {
        // The allocations do not go at once: tests that count them afterwards first run five frame
        // ends, the number a delayed free takes when the last use was in the current frame.
        Dx9BufferFreeGeosetIndices(m_context, geosetId);
        Dx9BufferFreeGeosetVertices(m_context, vertexBufferId);
    }
    // A model of one submodel drawing the geoset, placed at at; it
    // releases the geoset last.
    struct OneGeosetModel {
        // The object takes over the caller's reference to the geoset, so a test that builds one
        // must not release the geoset itself. It would release its three objects twice if it were
        // copied.
        explicit OneGeosetModel(CIGrGeoset* geoset, const Vec3& at = {0, 0, 0}) : geoset(geoset) {
            material = GrTest::NewPlainMaterial(1);
            // The model takes an array of base pointers. The address of this local serves as an
            // array of one, which the address of the geoset pointer could not, as its type
            // differs.
            CIGrIdObject* geometry = geoset;
            model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
            // Starting from identity drops whatever translation the world transform held before,
            // so that the model stands exactly at the given place. The translation must be in
            // before the model's world transform is set: the blending test expects x = 1 to arrive
            // as 11 for a model at x = 10.
            GrTransIdentity(GR_TRANSFORM_WORLD);
            GrTransTranslate(GR_TRANSFORM_WORLD, at);
            GrModelSetWorldTransform(model, 0);
        }
        // The pending frees are processed right after the model's release, so that a model whose
        // freeing was put off is gone before the material and the geoset it draws are released.
        ~OneGeosetModel() {
            model->Release();
            GrModelProcessPendingFrees();
            material->Release();
            geoset->Release();
        }
        uint32_t Id() const { return model->GetId(); }
        CIGrGeoset* geoset;
        CIGrMaterial* material;
        CIGrModel* model;
    };
    // The flags of the last buffer lock on the recording device.
    static uint32_t LastLockFlags() {
        // The flags are the last hexadecimal number on the line, so the search for 0x runs from
        // the end, and the conversion stops at the closing bracket. Without any lock the result
        // has all bits set, which equals none of the flag sets the tests expect.
        const std::vector<std::string> lines = rd9::RecordLines("Buffer.Lock(");
        if (lines.empty())
            return 0xFFFFFFFFu;
        return static_cast<uint32_t>(std::stoul(lines.back().substr(lines.back().rfind("0x")), nullptr, 16));
    }

    // Declared first, so it is built before the log capture and destroyed after it.
    CGrTestDevice m_device;
    CGrLogCapture m_log;
    Dx9Context* m_context = nullptr;
};

// Pool 0 has 2048-byte buffers with slots of 64 bytes, pool 7 has 262144-byte buffers with slots
// of 8192. The dynamic request needs just 100 bytes and still lands in pool 7, so for dynamic data
// the search does not begin at the smallest pool.
TEST_F(Dx9BufferF, RequestsGoToTheSmallestPoolThatHoldsThem) {
    DxBufferAlloc* dynamic = Dx9BufferAlloc(m_context, true, 2, 50, true);
    ASSERT_NE(nullptr, dynamic);
    EXPECT_EQ(7, Dx9BufferGetPool(dynamic));
    // The size is rounded up to whole slots, here one slot of 8192 bytes for a request of 100.
    EXPECT_EQ(262144u / 32, dynamic->size);
    DxBufferAlloc* small = Static(100);
    EXPECT_EQ(0, Dx9BufferGetPool(small));
    // Exactly 32 slots fit an empty buffer of the pool.
    DxBufferAlloc* whole = Static(2048);
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(0, Dx9BufferGetPool(whole));
    EXPECT_EQ(0u, whole->offset);
    // All 32 slots are taken, one bit for each. The two slots that the 100 bytes hold in the first
    // pool-0 buffer leave no room for this, so a second one is made, and with the dynamic buffer
    // that gives three.
    EXPECT_EQ(0xFFFFFFFFu, whole->bitMask);
    EXPECT_EQ(3u, Dx9BufferGetStats(m_context).buffers);
    // The statistics add up the bytes requested, not the slots they occupy: 100 + 100 + 2048 =
    // 2248.
    EXPECT_EQ(50u * 2 + 100 + 2048, Dx9BufferGetStats(m_context).allocatedBytes);
    // Index and vertex allocations never share a buffer.
    EXPECT_NE(Dx9BufferGetObject(small), Dx9BufferGetObject(Dx9BufferAlloc(m_context, true, 2, 10, false)));
    // A count of zero is an empty request and gets null, not an allocation of no bytes.
    EXPECT_EQ(nullptr, Dx9BufferAlloc(m_context, false, 12, 0, false));
}

// A draw names its first vertex by number, so the byte offset has to be a multiple of the stride
// even though slots start at multiples of 64. The pad counts against the slots taken.
TEST_F(Dx9BufferF, StartsArePaddedToTheStride) {
    DxBufferAlloc* first = Static(64);
    EXPECT_EQ(0x1u, first->bitMask);
    // Slot 1 starts at 64; 8 more bytes reach a multiple of 12.
    DxBufferAlloc* padded = Dx9BufferAllocVertices(m_context, 0x2, 12, 4, false);
    // The pad of 8 and four vertices of 12 bytes make 56 bytes, which still fit the one slot. The
    // offset 72 divided by 12 gives vertex 6.
    ASSERT_NE(nullptr, padded);
    EXPECT_EQ(72u, padded->offset);
    EXPECT_EQ(0x2u, padded->bitMask);
    uint32_t firstVertex, count;
    Dx9BufferGetRange(padded, &firstVertex, &count);
    EXPECT_EQ(6u, firstVertex);
    EXPECT_EQ(4u, count);
    // Five vertices and the pad do not fit one slot at 64: the next slot
    // where they do is taken.
    DxBufferAlloc* longer = Dx9BufferAllocVertices(m_context, 0x2, 12, 5, false);
    // Slot 2 starts at 128, and 4 bytes of pad lead to 132, which is vertex 11. The pad and the 60
    // bytes of vertices fill the slot's 64 bytes exactly, so no second slot is needed.
    EXPECT_EQ(132u, longer->offset);
    EXPECT_EQ(0, longer->offset % 12);
}

// The largest pool holds 524288 bytes, so 600000 cannot be placed in any. The size stays exact
// here because a dedicated buffer has no slots to round up to.
TEST_F(Dx9BufferF, ALargeAllocationHasItsOwnBufferUntilItIsFreed) {
    DxBufferAlloc* big = Static(600000);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(static_cast<int32_t>(BUFFER_POOL_UNPACKED), Dx9BufferGetPool(big));
    EXPECT_EQ(600000u, big->size);
    EXPECT_EQ(1u, rd9::RecordLines("CreateBuffer(vertex, 600000,").size());
    EXPECT_EQ(600000u, Dx9BufferGetStats(m_context).bufferBytes);
    Dx9BufferFree(m_context, big);
    EXPECT_EQ(BUFFER_GUARD_FREED, big->guardValue);
    // The device buffer goes within the free itself. No frame has ended in this test, unlike the
    // pooled buffers, which outlive their allocations.
    EXPECT_EQ(1u, rd9::RecordLines("Buffer.Release(").size());
    const Dx9BufferStats stats = Dx9BufferGetStats(m_context);
    EXPECT_EQ(0u, stats.buffers);
    EXPECT_EQ(0u, stats.bufferBytes);
    EXPECT_EQ(0u, stats.allocatedBytes);
}

// The hitch profiler hears of every device buffer the allocator makes and
// releases, with the device object; places inside a pooled buffer are not
// events.
TEST_F(Dx9BufferF, TheHitchProfilerHearsOfEachDeviceBufferMadeAndReleased) {
    using Event = CGrPerfEvents::Event;
    // Recording runs from this construction until Stop, so the buffers made below are in it from
    // the first one on.
    CGrPerfEvents events;
    DxBufferAlloc* big = Static(600000);
    ASSERT_NE(nullptr, big);
    // The events carry 32 bits of the object's address, so the low half is compared. It is read
    // while the allocation still has its buffer; after the free there would be nothing left to
    // ask.
    const uint32_t bigObject = CGrPerfEvents::Low32(Dx9BufferGetObject(big));
    DxBufferAlloc* small = Static(100);
    DxBufferAlloc* second = Static(100);
    ASSERT_NE(nullptr, second);
    const uint32_t pooled = CGrPerfEvents::Low32(Dx9BufferGetObject(small));
    EXPECT_EQ(pooled, CGrPerfEvents::Low32(Dx9BufferGetObject(second)));
    Dx9BufferFree(m_context, big);
    Dx9BufferFree(m_context, small);
    Dx9BufferFree(m_context, second);
    Dx9BufferDestroyAll(m_context);
    // The order shows when each buffer went: the dedicated one with its allocation, the pooled one
    // at the final destroy, although both allocations in it had been freed before that. Two small
    // allocations cause one creation event because they share the buffer.
    EXPECT_EQ(events.Stop(), (std::vector<Event>{{PERF_EVENT_DX_BUFFER_ALLOC, bigObject},
                                                 {PERF_EVENT_DX_BUFFER_ALLOC, pooled},
                                                 {PERF_EVENT_DX_BUFFER_FREE, bigObject},
                                                 {PERF_EVENT_DX_BUFFER_FREE, pooled}}));
}

// The video-memory arena holds each buffer the device made, by its size,
// until the buffer goes: a dedicated one when its allocation is freed, the
// pooled ones with the allocator.
TEST_F(Dx9BufferF, TheVideoMemoryArenaCountsEachBufferWhileItLives) {
    // The arena may already hold blocks of the test device, so the checks compare against this
    // starting point and not against zero.
    const MemArenaStats base = MemArenaGetStats(MEM_ARENA_DIRECTX);
    auto held = [&](uint32_t blocks, uint64_t bytes) {
        const MemArenaStats now = MemArenaGetStats(MEM_ARENA_DIRECTX);
        EXPECT_EQ(base.blocks + blocks, now.blocks);
        EXPECT_EQ(base.bytes + bytes, now.bytes);
    };
    DxBufferAlloc* small = Static(100);
    ASSERT_NE(nullptr, small);
    // A place of 100 bytes counts as the whole 2048-byte buffer, since that is what the device
    // made.
    held(1, 2048);
    DxBufferAlloc* big = Static(600000);
    ASSERT_NE(nullptr, big);
    held(2, 2048 + 600000);
    Dx9BufferFree(m_context, big);
    held(1, 2048);
    Dx9BufferFree(m_context, small);
    // Freeing the last allocation in a pooled buffer leaves the buffer for later requests, so the
    // arena still counts it.
    held(1, 2048);
    Dx9BufferDestroyAll(m_context);
    held(0, 0);
}

TEST_F(Dx9BufferF, DynamicBuffersAreDiscardedOncePerFrame) {
    // Each request is 64 bytes, one slot of a large dynamic buffer, so the second fits beside the
    // first. The test needs them in one buffer: the discard is a matter of the buffer, not of the
    // allocation.
    DxBufferAlloc* a = Dx9BufferAlloc(m_context, false, 16, 4, true);
    DxBufferAlloc* b = Dx9BufferAlloc(m_context, false, 16, 4, true);
    ASSERT_EQ(Dx9BufferGetObject(a), Dx9BufferGetObject(b));
    ASSERT_NE(nullptr, Dx9BufferLock(m_context, a));
    EXPECT_EQ(rd9::LOCK_DISCARD | rd9::LOCK_NO_SYSLOCK, LastLockFlags());
    Dx9BufferUnlock(m_context, a);
    ASSERT_NE(nullptr, Dx9BufferLock(m_context, b));
    // A second discard in the same frame would throw away what was just written for the first
    // allocation, so this lock promises not to overwrite instead.
    EXPECT_EQ(rd9::LOCK_NO_OVERWRITE | rd9::LOCK_NO_SYSLOCK, LastLockFlags());
    Dx9BufferUnlock(m_context, b);
    // Dynamic allocations end with their frame.
    Frames(1);
    EXPECT_EQ(0u, Dx9BufferGetStats(m_context).allocations);
    // The frame end has emptied the buffer, so the first lock of the new frame may discard again.
    DxBufferAlloc* c = Dx9BufferAlloc(m_context, false, 16, 4, true);
    ASSERT_NE(nullptr, Dx9BufferLock(m_context, c));
    EXPECT_EQ(rd9::LOCK_DISCARD | rd9::LOCK_NO_SYSLOCK, LastLockFlags());
    Dx9BufferUnlock(m_context, c);

    // Even the first lock of a static allocation does not discard, because other static
    // allocations in the same buffer have to keep their bytes across frames.
    DxBufferAlloc* s = Static(64);
    ASSERT_NE(nullptr, Dx9BufferLock(m_context, s));
    EXPECT_EQ(rd9::LOCK_NO_OVERWRITE | rd9::LOCK_NO_SYSLOCK, LastLockFlags());
    Dx9BufferUnlock(m_context, s);
    // With this compatibility flag the lock passes no hints at all, not even the one about the
    // system lock. The flag is taken back at the end of the test.
    m_context->desc.compatFlags |= COMPAT_NO_LOCK_HINTS;
    ASSERT_NE(nullptr, Dx9BufferLock(m_context, s));
    EXPECT_EQ(0u, LastLockFlags());
    Dx9BufferUnlock(m_context, s);
    m_context->desc.compatFlags &= ~COMPAT_NO_LOCK_HINTS;
}

// The age is checked at frame ends. The fourth one counts an age of 3, which is not more than 3;
// the fifth counts 4 and frees the record.
TEST_F(Dx9BufferF, FreeLaterWaitsMoreThanThreeFramesAfterTheLastUse) {
    DxBufferAlloc* a = Static(64);
    Dx9BufferFreeLater(m_context, a);
    Frames(4);
    EXPECT_EQ(BUFFER_GUARD_VALUE, a->guardValue);
    EXPECT_EQ(1u, Dx9BufferGetStats(m_context).allocations);
    Frames(1);
    EXPECT_EQ(0u, Dx9BufferGetStats(m_context).allocations);
}

TEST_F(Dx9BufferF, AnAllocationUnusedFor1801FramesLosesItsBuffer) {
    DxBufferAlloc* used = Static(64);
    DxBufferAlloc* idle = Static(64);
    // The lock proves that the allocation has a place to lose. It falls in the same frame as the
    // allocation, so it does not shift the count below.
    void* data = Dx9BufferLock(m_context, idle);
    ASSERT_NE(nullptr, data);
    Dx9BufferUnlock(m_context, idle);
    for (uint32_t i = 0; i < 1801; ++i) {
        // Both allocations lie in the same buffer. Touching one in each frame shows that age
        // belongs to the allocation: the idle one loses its place while the buffer and its
        // neighbour stay.
        Dx9BufferTouch(m_context, used);
        Frames(1);
    }
    // The 1801st frame end counts an age of 1800, which is not yet above BUFFER_EVICT_FRAMES. One
    // more frame end tips it over.
    EXPECT_EQ(0, Dx9BufferGetPool(idle));
    Dx9BufferTouch(m_context, used);
    Frames(1);
    EXPECT_EQ(-1, Dx9BufferGetPool(idle));
    // An allocation without a place can still be passed to these functions: its pool is -1 and its
    // lock gives null, which tells the owner to free the record and upload again.
    EXPECT_EQ(nullptr, Dx9BufferLock(m_context, idle));
    EXPECT_EQ(0, Dx9BufferGetPool(used));
    // Its owner rebuilds it.
    Dx9BufferFree(m_context, idle);
    DxBufferAlloc* again = Static(64);
    EXPECT_NE(nullptr, Dx9BufferLock(m_context, again));
    Dx9BufferUnlock(m_context, again);
    // The new allocation fits into the buffer that the used one kept alive, so no second buffer is
    // made.
    EXPECT_EQ(1u, Dx9BufferGetStats(m_context).buffers);
}

TEST_F(Dx9BufferF, StaticRequestsTakeThePlaceOfOldAllocationsWhenPoolsAreFull) {
    // In slots of 64 bytes, 1000 bytes take 16 of the 32, so two such allocations fill a buffer
    // and a third finds no room.
    DxBufferAlloc* a = Static(1000);
    DxBufferAlloc* b = Static(1000);
    ASSERT_EQ(Dx9BufferGetObject(a), Dx9BufferGetObject(b));
    // Recently used allocations keep their places: a new buffer is made.
    DxBufferAlloc* c = Static(1000);
    EXPECT_NE(Dx9BufferGetObject(a), Dx9BufferGetObject(c));
    EXPECT_EQ(2u, Dx9BufferGetStats(m_context).buffers);
    Dx9BufferFree(m_context, c);
    Frames(31);
    // After 31 frames both places are old enough to be taken. Touching this one leaves the first
    // as the sole candidate.
    Dx9BufferTouch(m_context, b);
    rd9::IBuffer* shared = Dx9BufferGetObject(a);
    // Fill the second buffer, so that only a steal finds room.
    DxBufferAlloc* filler = Static(2048);
    ASSERT_NE(shared, Dx9BufferGetObject(filler));
    DxBufferAlloc* d = Static(1000);
    // The old place is 16 slots or 1024 bytes, only 24 more than the request, so it is taken at
    // its offset 0 and no buffer is made. The former holder keeps its record but has a null
    // buffer.
    EXPECT_EQ(shared, Dx9BufferGetObject(d));
    EXPECT_EQ(nullptr, a->buffer);
    EXPECT_EQ(0u, d->offset);
    EXPECT_EQ(2u, Dx9BufferGetStats(m_context).buffers);
    // Dynamic requests never steal.
    DxBufferAlloc* e = Dx9BufferAlloc(m_context, false, 4, 250, true);
    EXPECT_NE(shared, Dx9BufferGetObject(e));
}

// A static request that finds no room takes over the place of an old static
// allocation of its kind: one unused for more than 30 frames, not waiting to
// be freed, in a pooled buffer at most two pools above the request's, large
// enough for the request and a stride, and bigger than the request by less
// than the larger of the request and 1024 bytes.
TEST_F(Dx9BufferF, AStealTakesOnlyAnOldPlaceOfItsKindThatFitsClosely) {
    // The victim is the old allocation whose place is at stake. It is aged for the given frames
    // and, where asked, queued for a delayed free, and then a static vertex request of the given
    // size and stride follows.
    struct Case {
        const char* what;
        uint32_t victimBytes;
        bool victimIndex;
        uint32_t frames;
        bool freeLater;
        uint32_t request;
        uint32_t stride;
        bool steals;
    };
    // The victim sizes are mostly whole slots, so rounding does not blur the limits: 1088 is 17
    // slots of 64. A request of 65 leaves 1023 over, below the limit of 1024, while 64 leaves 1024
    // and fails. For 2000 the limit is 2000 itself, and 3072 leaves 1072. With stride 4, 1084 + 4
    // just fits 1088. The dedicated buffer would be close enough in size, 75712 over for a limit
    // of 524288, so there it is the kind of buffer that decides.
    const Case cases[] = {
        {"bigger by 1023 bytes", 1088, false, 31, false, 65, 1, true},
        {"bigger by 1024 bytes", 1088, false, 31, false, 64, 1, false},
        {"bigger by less than the request itself", 3072, false, 31, false, 2000, 1, true},
        {"unused for only 30 frames", 1088, false, 30, false, 65, 1, false},
        {"an index place for vertices", 1088, true, 31, false, 65, 1, false},
        {"waiting to be freed", 1088, false, 31, true, 65, 1, false},
        {"exactly the request and a stride", 1088, false, 31, false, 1084, 4, true},
        {"short of the request and a stride", 1088, false, 31, false, 1088, 4, false},
        {"a place two pools above the request's", 2100, false, 31, false, 2000, 1, true},
        {"a dedicated buffer", 600000, false, 31, false, 524288, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Free slots left by the case before would serve the request without a steal.
        Dx9BufferDestroyAll(m_context);
        // The victim's buffer is left full, so only a steal finds room.
        DxBufferAlloc* keep = nullptr;
        // In pool 2 a slot is 256 bytes, so 5888 bytes take 23 slots and leave 9. The victim's
        // 2100 bytes need exactly those 9, so it settles here and not in a new pool-1 buffer, and
        // fills the buffer. The request of 2000 belongs to pool 0, two pools below.
        if (c.victimBytes == 2100)
            keep = Static(5888, 1);  // a pool-2 buffer with 9 slots left
        DxBufferAlloc* victim = c.victimIndex ? Dx9BufferAlloc(m_context, true, 2, c.victimBytes / 2, false)
                                              : Static(c.victimBytes, 1);
        ASSERT_NE(nullptr, victim);
        const int32_t pool = Dx9BufferGetPool(victim);
        ASSERT_GE(pool, 0);
        // A dedicated buffer reports pool 9, which is past the end of the size table and has no
        // rest to fill. In the other cases the remaining slots are taken up: 2048 - 1088 leaves
        // 960 bytes, 15 slots.
        if (pool < static_cast<int32_t>(BUFFER_POOLS) && !keep) {
            const uint32_t rest = s_bufferSize[pool] - victim->size;
            if (rest)
                keep = c.victimIndex ? Dx9BufferAlloc(m_context, true, 2, rest / 2, false) : Static(rest, 1);
        }
        if (keep) {
            // If the two did not share a buffer, the victim's buffer would have free slots and the
            // case would prove nothing.
            ASSERT_EQ(Dx9BufferGetObject(victim), Dx9BufferGetObject(keep));
        }
        rd9::IBuffer* place = Dx9BufferGetObject(victim);
        Frames(c.frames);
        // The filler has aged as well and could be the closer match: its 960 bytes exceed a
        // request of 65 by 895, less than the victim's 1023. Being freshly used rules it out.
        if (keep)
            Dx9BufferTouch(m_context, keep);
        // Queued after the frames have passed, since the frame ends would otherwise have freed it
        // before the request came.
        if (c.freeLater)
            Dx9BufferFreeLater(m_context, victim);
        DxBufferAlloc* request = Static(c.request, c.stride);
        ASSERT_NE(nullptr, request);
        if (c.steals) {
            EXPECT_EQ(place, Dx9BufferGetObject(request));
            EXPECT_EQ(nullptr, victim->buffer);
        } else {
            // A refused steal costs a new buffer, and the old allocation keeps its place
            // undisturbed.
            EXPECT_NE(place, Dx9BufferGetObject(request));
            EXPECT_EQ(place, Dx9BufferGetObject(victim));
        }
    }
}

// Among the places a steal may take, the one bigger than the request by the
// least wins, and the first of two equal ones.
TEST_F(Dx9BufferF, AStealTakesTheClosestPlaceAndTheFirstOfTwoEqualOnes) {
    // For a request of 65 bytes the three places are 1023, 959 and 959 bytes too big, all within
    // the limit of 1024. The first one made is therefore not the best, and the second wins over
    // the third by coming earlier.
    DxBufferAlloc* victims[3] = {};
    DxBufferAlloc* fillers[3] = {};
    const uint32_t sizes[3] = {1088, 1024, 1024};
    for (uint32_t i = 0; i < 3; ++i) {
        victims[i] = Static(sizes[i], 1);
        // Each filler completes its victim to 2048 bytes, so every buffer is full before the next
        // victim is made and the three victims end up in three buffers.
        fillers[i] = Static(2048 - sizes[i], 1);
        ASSERT_EQ(Dx9BufferGetObject(victims[i]), Dx9BufferGetObject(fillers[i]));
    }
    ASSERT_EQ(3u, Dx9BufferGetStats(m_context).buffers);
    rd9::IBuffer* second = Dx9BufferGetObject(victims[1]);
    Frames(31);
    // The fillers must not be old enough to be taken themselves.
    for (DxBufferAlloc* filler : fillers)
        Dx9BufferTouch(m_context, filler);
    DxBufferAlloc* request = Static(65, 1);
    ASSERT_NE(nullptr, request);
    EXPECT_EQ(second, Dx9BufferGetObject(request));
    EXPECT_EQ(nullptr, victims[1]->buffer);
    EXPECT_NE(nullptr, victims[0]->buffer);
    EXPECT_NE(nullptr, victims[2]->buffer);
}

TEST_F(Dx9BufferF, FailedCreationsEvictThenFallBackToSystemMemory) {
    // One scripted failure: the first creation fails, the second succeeds after the eviction, and
    // the fallback is not reached.
    rd9::RecordGetScript().failBuffers = 1;
    ASSERT_NE(nullptr, Static(64));
    EXPECT_TRUE(m_log.Logged("Unable to allocate Dx9 buffer, evicting managed resources."));
    EXPECT_FALSE(m_log.Logged("Placing buffer in system memory."));
    // The eviction comes between the two tries, both in device memory.
    std::vector<std::string> calls;
    // The log is walked in order, because the place of the eviction between the tries is what
    // matters. The character before the closing bracket of a creation line is its memory pool, so
    // a line ending in ", 0)" becomes pool 0.
    for (const std::string& line : rd9::RecordLines(""))
        if (!line.compare(0, 13, "CreateBuffer(") || !line.compare(0, 22, "EvictManagedResources("))
            calls.push_back(line[0] == 'C' ? "create in pool " + line.substr(line.size() - 2, 1) : "evict");
    EXPECT_EQ((std::vector<std::string>{"create in pool 0", "evict", "create in pool 0"}), calls);
    // Without this the next request would find free slots in the buffer just made and create
    // nothing.
    Dx9BufferDestroyAll(m_context);
    rd9::RecordClearLog();
    rd9::RecordGetScript().failBuffers = 2;
    ASSERT_NE(nullptr, Static(64));
    EXPECT_TRUE(m_log.Logged("Placing buffer in system memory."));
    const std::vector<std::string> made = rd9::RecordLines("CreateBuffer(");
    ASSERT_EQ(3u, made.size());
    // The third try asks for pool 2, system memory, after both tries in device memory have failed.
    EXPECT_NE(std::string::npos, made[2].find(", 2)"));
}

TEST_F(Dx9BufferF, ABufferThatCannotBeMadeGivesNoAllocation) {
    struct Case {
        rd9::Result failure;
        uint32_t tries;
        bool reset;
    };
    // Running out of video memory goes through all three tries: device memory, device memory after
    // the eviction, system memory. A driver error stops after the first and asks for a device
    // reset instead.
    for (const Case c : {Case{rd9::RESULT_OUT_OF_VIDEO_MEMORY, 3, false}, Case{rd9::RESULT_DRIVER_INTERNAL_ERROR, 1, true}}) {
        SCOPED_TRACE(c.tries);
        rd9::RecordClearLog();
        m_context->resetRequested = false;
        // Five failures are more than the tries can use up, and system memory is made to fail too,
        // so no try can succeed.
        rd9::RecordGetScript().failBuffers = 5;
        rd9::RecordGetScript().failSystemBuffers = true;
        rd9::RecordGetScript().bufferFailure = c.failure;
        EXPECT_EQ(nullptr, Static(64));
        EXPECT_EQ(c.tries, rd9::RecordLines("CreateBuffer(").size());
        EXPECT_EQ(c.reset, m_context->resetRequested);
        if (!c.reset)
            EXPECT_TRUE(m_log.Logged("DxBuffer (type:static) (pool:0) (size:2048)"));
        EXPECT_EQ(0u, Dx9BufferGetStats(m_context).buffers);
        EXPECT_EQ(0u, Dx9BufferGetStats(m_context).allocations);
    }
    // The script outlives the loop and still has failures left over, so it is cleared before the
    // last request shows that a refusal does no lasting harm.
    rd9::RecordGetScript().failBuffers = 0;
    rd9::RecordGetScript().failSystemBuffers = false;
    rd9::RecordGetScript().bufferFailure = rd9::RESULT_OUT_OF_VIDEO_MEMORY;
    m_context->resetRequested = false;
    EXPECT_NE(nullptr, Static(64));
}

TEST_F(Dx9BufferF, BuffersForSoftwareVertexProcessingAreMadeForIt) {
    const bool saved = m_context->softwareVertexProcessing;
    // The usage value gains 0x10 when vertices are processed in software. Static vertices and
    // dynamic indices are expected to carry the same usage, and the buffers are destroyed after
    // each pass so that the next one creates them with the changed setting.
    for (const bool software : {false, true}) {
        SCOPED_TRACE(software);
        m_context->softwareVertexProcessing = software;
        rd9::RecordClearLog();
        ASSERT_NE(nullptr, Static(64));
        ASSERT_NE(nullptr, Dx9BufferAlloc(m_context, true, 2, 8, true));
        const std::vector<std::string> made = rd9::RecordLines("CreateBuffer(");
        ASSERT_EQ(2u, made.size());
        const char* usage = software ? ", 0x218, 0)" : ", 0x208, 0)";
        for (const std::string& line : made)
            EXPECT_NE(std::string::npos, line.find(usage)) << line;
        Dx9BufferDestroyAll(m_context);
    }
    m_context->softwareVertexProcessing = saved;
}

TEST_F(Dx9BufferF, BuffersAboveSixtyFourMegabytesAreTrimmedOnePerFrame) {
    std::vector<DxBufferAlloc*> allocs;
    // A request of 300000 bytes is above pool 7 and takes 19 of the 32 slots of 16384 in pool 8.
    // The 13 left cannot hold another, so each allocation gets its own buffer. 128 of these
    // buffers are exactly 64 MB, so 129 are one too many.
    for (uint32_t i = 0; i < 129; ++i)
        allocs.push_back(Static(300000));
    EXPECT_EQ(129u * 524288, Dx9BufferGetStats(m_context).bufferBytes);
    for (DxBufferAlloc* a : allocs)
        Dx9BufferFree(m_context, a);
    // Trimming also needs the buffers to be unused for more than 30 frames. The 31st frame end
    // counts 30 and leaves them; the next counts 31 and removes one.
    Frames(31);
    EXPECT_EQ(129u, Dx9BufferGetStats(m_context).buffers);
    Frames(1);
    EXPECT_EQ(128u, Dx9BufferGetStats(m_context).buffers);
    Frames(1);
    EXPECT_EQ(128u, Dx9BufferGetStats(m_context).buffers);  // at 64 MB exactly: no more
}

TEST_F(Dx9BufferF, ADeviceResetReleasesEveryBuffer) {
    Static(64);
    Dx9InstanceStreamInit(m_context);
    // The instance stream has a buffer of its own outside the pools, so the statistics do not
    // count it, but the reset has to release it as well: hence two releases below.
    EXPECT_EQ(1u, Dx9BufferGetStats(m_context).buffers);
    Dx9RequestReset(m_context);
    // The changed width gives the flush a new mode to apply, and the requested reset happens
    // within that flush.
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, 320);
    ASSERT_EQ(1, GrFlushState());
    EXPECT_EQ(nullptr, m_context->bufferAllocator);
    EXPECT_EQ(2u, rd9::RecordLines("Buffer.Release(").size());
}

TEST_F(Dx9BufferF, TheInstanceStreamGrowsAndKeepsItsBytes) {
    void* data;
    // A value that no append returns here, so that the 0 below must have been written by the call.
    uint32_t offset = 7;
    ASSERT_TRUE(Dx9InstanceStreamAppend(m_context, 1000, &data, &offset));
    EXPECT_EQ(0u, offset);
    EXPECT_EQ(rd9::LOCK_DISCARD, LastLockFlags());
    std::memset(data, 0xAB, 1000);
    // The stream is still locked from the first append. Further appends in a frame follow directly
    // on the bytes used and must not discard them.
    ASSERT_TRUE(Dx9InstanceStreamAppend(m_context, 16, &data, &offset));
    EXPECT_EQ(1000u, offset);
    EXPECT_EQ(rd9::LOCK_NO_OVERWRITE, LastLockFlags());
    Dx9InstanceStreamUnlock(m_context);
    rd9::IBuffer* before = Dx9InstanceStreamGetBuffer(m_context);
    // The 1016 bytes used and 600000 more come to 601016, beyond DX9_INSTANCE_STREAM_BYTES. The
    // stream moves to a larger buffer, yet the offset goes on at 1016, so offsets handed out
    // earlier this frame stay valid in the new one.
    ASSERT_TRUE(Dx9InstanceStreamAppend(m_context, 600000, &data, &offset));
    EXPECT_EQ(1016u, offset);
    Dx9InstanceStreamUnlock(m_context);
    rd9::IBuffer* after = Dx9InstanceStreamGetBuffer(m_context);
    EXPECT_NE(before, after);
    rd9::BufferDesc desc;
    after->GetDesc(&desc);
    EXPECT_EQ(2u << 20, desc.size);
    void* read;
    ASSERT_EQ(rd9::RESULT_OK, after->Lock(0, 1000, &read, rd9::LOCK_READ_ONLY));
    // The last of the first 1000 bytes, which has to be carried over from the old buffer.
    EXPECT_EQ(0xAB, static_cast<uint8_t*>(read)[999]);
    after->Unlock();
    Frames(1);
    ASSERT_TRUE(Dx9InstanceStreamAppend(m_context, 8, &data, &offset));
    EXPECT_EQ(0u, offset);
    Dx9InstanceStreamUnlock(m_context);
}

TEST_F(Dx9BufferF, StreamsAndIndicesAreBoundOnlyWhenTheyChange) {
    DxBufferAlloc* v = Static(64, 16);
    DxBufferAlloc* i = Dx9BufferAlloc(m_context, true, 2, 6, false);
    // A zeroed state stands for nothing bound, so the first call of each pair reaches the device
    // and the second finds its buffer already there.
    Dx9StreamState state = {};
    Dx9BufferSetStream(m_context, &state, v);
    Dx9BufferSetStream(m_context, &state, v);
    Dx9BufferSetIndices(m_context, &state, i);
    Dx9BufferSetIndices(m_context, &state, i);
    EXPECT_EQ(1u, rd9::RecordLines("SetStreamSource(0,").size());
    EXPECT_EQ(1u, rd9::RecordLines("SetIndices(").size());
    // The stride is remembered beside the buffer because one pooled buffer can hold vertices of
    // different strides.
    EXPECT_EQ(16u, state.stride0);
}

// A geoset's device data is made once and kept while its format still
// serves the shader; a freed id lets it go.
TEST_F(Dx9BufferF, GeosetDataIsConvertedOnceAndKept) {
    const float positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    uint32_t geosetId, vertexBufferId;
    CIGrGeoset* geoset = Geoset(4, GR_FVF_POSITION, positions, 6, indices, &geosetId, &vertexBufferId);
    ASSERT_NE(nullptr, geoset);
    // Kept data marks both ids live, so that their release reaches the device.
    GrIdClearLive(DDI_ID_GEOSET, geosetId);
    GrIdClearLive(DDI_ID_BUFFER, vertexBufferId);
    Dx9GeosetOutput out;
    // The shader needs a normal (0x800), which the geoset lacks. The device vertices therefore
    // grow from 12 to 24 bytes, position first and then the normal.
    ASSERT_TRUE(Dx9BufferPrepareGeoset(m_context, 0, 0, 0, geosetId, vertexBufferId, 0x800, 0, &out));
    EXPECT_TRUE(GrIdIsLive(DDI_ID_GEOSET, geosetId));
    EXPECT_TRUE(GrIdIsLive(DDI_ID_BUFFER, vertexBufferId));
    EXPECT_EQ(Dx9FvfFromGrFvf(GR_FVF_POSITION | GR_FVF_NORMAL), out.deviceFvf);
    EXPECT_FALSE(out.blended);
    EXPECT_EQ(6u, out.indexCount);
    void* data = Dx9BufferLock(m_context, out.vertices);
    ASSERT_NE(nullptr, data);
    float vertex[6];
    // Vertex 3 starts at byte 72. Its position is (1, 1, 0), so element 1 is its y, and element 3
    // is the x of the normal that was filled in.
    std::memcpy(vertex, static_cast<uint8_t*>(data) + 3 * 24, sizeof(vertex));
    Dx9BufferUnlock(m_context, out.vertices);
    EXPECT_FLOAT_NEAR(1.0f, vertex[1]);
    EXPECT_FLOAT_NEAR(1.0f, vertex[3]);  // the default normal
    uint16_t copied[6];
    std::memcpy(copied, Dx9BufferLock(m_context, out.indices), sizeof(copied));
    Dx9BufferUnlock(m_context, out.indices);
    EXPECT_EQ(0, std::memcmp(indices, copied, sizeof(copied)));

    rd9::RecordClearLog();
    Dx9GeosetOutput again;
    ASSERT_TRUE(Dx9BufferPrepareGeoset(m_context, 0, 0, 0, geosetId, vertexBufferId, 0x800, 0, &again));
    EXPECT_EQ(out.vertices, again.vertices);
    EXPECT_EQ(out.indices, again.indices);
    EXPECT_FALSE(again.blended);
    // No lock means nothing was written again: both kept allocations were handed out as they were.
    EXPECT_TRUE(rd9::RecordLines("Buffer.Lock(").empty());
    // A shader that also wants a colour gets new vertices; the indices stay.
    ASSERT_TRUE(Dx9BufferPrepareGeoset(m_context, 0, 0, 0, geosetId, vertexBufferId, 0xA00, 0, &again));
    EXPECT_NE(out.vertices, again.vertices);
    EXPECT_EQ(out.indices, again.indices);
    EXPECT_EQ(Dx9FvfFromGrFvf(GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE), again.deviceFvf);

    FreeGeoset(geosetId, vertexBufferId);
    // The replaced vertices were queued for freeing too, so all three allocations are gone after
    // these frames.
    Frames(5);
    EXPECT_EQ(0u, Dx9BufferGetStats(m_context).allocations);
    geoset->Release();
}

// Vertices blended on the processor are written each draw; the geoset's
// kept indices still serve them.
TEST_F(Dx9BufferF, BlendedVerticesKeepTheGeosetsIndices) {
    struct {
        float position[3];
        uint8_t group[4];
    } vertices[3] = {{{0, 0, 0}, {0}}, {{1, 0, 0}, {0}}, {{0, 1, 0}, {0}}};
    const uint16_t indices[3] = {0, 1, 2};
    uint32_t geosetId, vertexBufferId;
    CIGrGeoset* geoset = Geoset(3, GR_FVF_POSITION | GR_FVF_GROUP, vertices, 3, indices, &geosetId, &vertexBufferId);
    ASSERT_NE(nullptr, geoset);
    const OneGeosetModel model(geoset, {10, 0, 0});
    const uint32_t modelId = model.Id();
    const uint32_t boneLimit = m_context->boneLimit;
    // Blended on the processor once the groups reach the bone limit.
    const uint32_t groups = GrGeosetGetGroupCount(geosetId);
    // One above the group count leaves the blending to the device, so this draw uploads static
    // vertices and keeps them. A limit equal to the group count then forces the processor to
    // blend.
    m_context->boneLimit = groups + 1;
    // The totals run on from earlier draws, so the checks use differences. Counter 50 grows by the
    // 3 vertices uploaded as they are, counter 51 by the 3 that are blended.
    const uint64_t uploaded = GrPerfCounterGetTotal(50), blendedCount = GrPerfCounterGetTotal(51);
    Dx9GeosetOutput kept;
    ASSERT_TRUE(Dx9BufferPrepareGeoset(m_context, 0, modelId, 0, geosetId, vertexBufferId, 0, 0, &kept));
    EXPECT_EQ(uploaded + 3, GrPerfCounterGetTotal(50));
    EXPECT_FALSE(kept.blended);
    m_context->boneLimit = groups;
    Dx9GeosetOutput blended;
    ASSERT_TRUE(Dx9BufferPrepareGeoset(m_context, 0, modelId, 0, geosetId, vertexBufferId, 0, 0, &blended));
    m_context->boneLimit = boneLimit;
    EXPECT_TRUE(blended.blended);
    EXPECT_EQ(uploaded + 3, GrPerfCounterGetTotal(50));
    EXPECT_EQ(blendedCount + 3, GrPerfCounterGetTotal(51));
    // Once blended the vertices no longer need their group, so they shrink to the position alone,
    // 12 bytes each. That is why the second vertex is read at byte 12 below.
    EXPECT_EQ(Dx9FvfFromGrFvf(GR_FVF_POSITION), blended.deviceFvf);
    EXPECT_NE(kept.vertices, blended.vertices);
    EXPECT_EQ(kept.indices, blended.indices);
    EXPECT_EQ(3u, blended.indexCount);
    // Blended by the model's world transform of the group.
    float second[3] = {};
    // If the lock fails the array stays zero and the check of 11 fails, instead of the copy
    // reading through null.
    if (const void* data = Dx9BufferLock(m_context, blended.vertices))
        std::memcpy(second, static_cast<const uint8_t*>(data) + 12, sizeof(second));
    Dx9BufferUnlock(m_context, blended.vertices);
    EXPECT_FLOAT_NEAR(11.0f, second[0]);
    EXPECT_FLOAT_NEAR(0.0f, second[1]);
    FreeGeoset(geosetId, vertexBufferId);
}

// Data whose buffers went after 1801 frames unused is uploaded again.
TEST_F(Dx9BufferF, EvictedGeosetDataIsUploadedAgain) {
    // A descending order, so that the comparison at the end cannot pass on a buffer of zeros or of
    // ascending numbers.
    const uint16_t indices[3] = {2, 1, 0};
    uint32_t geosetId, vertexBufferId;
    CIGrGeoset* geoset = Triangle(indices, &geosetId, &vertexBufferId);
    ASSERT_NE(nullptr, geoset);
    Dx9GeosetOutput out;
    ASSERT_TRUE(Dx9BufferPrepareGeoset(m_context, 0, 0, 0, geosetId, vertexBufferId, 0, 0, &out));
    // Each draw marks both as used.
    Frames(1000);
    // After 2000 frames in all the data is still there, because this draw restarted the count
    // halfway.
    ASSERT_TRUE(Dx9BufferPrepareGeoset(m_context, 0, 0, 0, geosetId, vertexBufferId, 0, 0, &out));
    Frames(1000);
    EXPECT_NE(nullptr, Dx9BufferGetObject(out.vertices));
    EXPECT_NE(nullptr, Dx9BufferGetObject(out.indices));
    // With the 1000 frames before, that makes 1802 since the last draw, the first frame end at
    // which an age of 1801 is counted.
    Frames(802);
    EXPECT_EQ(nullptr, Dx9BufferGetObject(out.vertices));
    EXPECT_EQ(nullptr, Dx9BufferGetObject(out.indices));
    ASSERT_TRUE(Dx9BufferPrepareGeoset(m_context, 0, 0, 0, geosetId, vertexBufferId, 0, 0, &out));
    ASSERT_NE(nullptr, Dx9BufferGetObject(out.vertices));
    ASSERT_NE(nullptr, Dx9BufferGetObject(out.indices));
    uint16_t copied[3];
    std::memcpy(copied, Dx9BufferLock(m_context, out.indices), sizeof(copied));
    Dx9BufferUnlock(m_context, out.indices);
    EXPECT_EQ(0, std::memcmp(indices, copied, sizeof(copied)));
    // The evicted records went back by the end of a later frame.
    Frames(5);
    // The fresh vertices and indices remain; the two records without a place have been freed.
    EXPECT_EQ(2u, Dx9BufferGetStats(m_context).allocations);
    FreeGeoset(geosetId, vertexBufferId);
    geoset->Release();
}

// A sorted draw writes fresh, far-to-near indices each time and lets the
// geoset's kept indices go; an unsorted draw keeps them again.
TEST_F(Dx9BufferF, SortedGeosetIndicesAreWrittenFreshFarToNear) {
    // Triangle (0,1,2) at depth 1, (3,4,5) at depth 5, (6,7,8) at depth 3.
    const float positions[9][3] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 5}, {1, 0, 5},
                                   {0, 1, 5}, {0, 0, 3}, {1, 0, 3}, {0, 1, 3}};
    const uint16_t indices[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    uint32_t geosetId, vertexBufferId;
    CIGrGeoset* geoset = Geoset(9, GR_FVF_POSITION, positions, 9, indices, &geosetId, &vertexBufferId);
    ASSERT_NE(nullptr, geoset);
    // A scope object, so that the reference to the transforms is given back even when an assertion
    // leaves the test early. It is declared before the model and so outlives it.
    struct Transforms {
        Transforms() {
            GrTransAddRef();
            GrTransResetForTest();
        }
        ~Transforms() { GrTransRelease(); }
    } transforms;
    // The frustum reaches from 0.1 to 10, so all three depths lie inside it.
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-1, -1, 1, 1}, 0.1f, 10);
    const uint32_t frustumId = GrTransGetCurrentFrustum()->GetId();
    const OneGeosetModel model(geoset);
    const uint32_t modelId = model.Id();
    // Nine indices of two bytes make the 18 bytes copied. When the lock fails the result is nine
    // zeros, which matches none of the expected orders.
    auto Read = [&](DxBufferAlloc* alloc) {
        std::vector<uint16_t> copied(9);
        const void* data = Dx9BufferLock(m_context, alloc);
        if (data)
            std::memcpy(copied.data(), data, 18);
        Dx9BufferUnlock(m_context, alloc);
        return copied;
    };

    Dx9GeosetOutput kept;
    ASSERT_TRUE(Dx9BufferPrepareGeoset(m_context, frustumId, modelId, 0, geosetId, vertexBufferId, 0, 0, &kept));
    // The dynamic index request of the first test landed in pool 7, so a pool below 7 here marks
    // static indices and 7 or above dynamic ones.
    EXPECT_LT(Dx9BufferGetPool(kept.indices), 7);
    Dx9GeosetOutput sorted;
    // The locks of the first draw would otherwise be counted among those of the sorted draw.
    rd9::RecordClearLog();
    ASSERT_TRUE(
        Dx9BufferPrepareGeoset(m_context, frustumId, modelId, 0, geosetId, vertexBufferId, 0, DX9_SORT_MAX, &sorted));
    // Only the indices were written: nine of two bytes.
    const std::vector<std::string> locks = rd9::RecordLines("Buffer.Lock(");
    ASSERT_EQ(1u, locks.size());
    EXPECT_NE(std::string::npos, locks[0].find(", 18, 0x"));
    EXPECT_EQ(kept.vertices, sorted.vertices);
    ASSERT_NE(kept.indices, sorted.indices);
    EXPECT_GE(Dx9BufferGetPool(sorted.indices), 7);  // dynamic
    EXPECT_EQ(9u, sorted.indexCount);
    EXPECT_EQ((std::vector<uint16_t>{3, 4, 5, 6, 7, 8, 0, 1, 2}), Read(sorted.indices));
    // Sorted again: written anew, not the first sorted allocation.
    Dx9GeosetOutput again;
    // The three vertices of each triangle share one depth, so the minimum gives the same order as
    // the maximum: 5, 3, 1.
    ASSERT_TRUE(
        Dx9BufferPrepareGeoset(m_context, frustumId, modelId, 0, geosetId, vertexBufferId, 0, DX9_SORT_MIN, &again));
    EXPECT_NE(sorted.indices, again.indices);
    EXPECT_EQ((std::vector<uint16_t>{3, 4, 5, 6, 7, 8, 0, 1, 2}), Read(again.indices));
    // Unsorted: static indices in the geoset's order, kept from then on.
    Dx9GeosetOutput plain;
    ASSERT_TRUE(Dx9BufferPrepareGeoset(m_context, frustumId, modelId, 0, geosetId, vertexBufferId, 0, 0, &plain));
    EXPECT_LT(Dx9BufferGetPool(plain.indices), 7);
    EXPECT_EQ((std::vector<uint16_t>(indices, indices + 9)), Read(plain.indices));
    Dx9GeosetOutput plainAgain;
    ASSERT_TRUE(Dx9BufferPrepareGeoset(m_context, frustumId, modelId, 0, geosetId, vertexBufferId, 0, 0, &plainAgain));
    EXPECT_EQ(plain.indices, plainAgain.indices);
    // The sorted ones and the first kept ones went by the end of the frames.
    Frames(5);
    // What is left are the kept vertices, which served all the draws, and the indices of the last
    // unsorted draws.
    EXPECT_EQ(2u, Dx9BufferGetStats(m_context).allocations);
    FreeGeoset(geosetId, vertexBufferId);
}

// When no buffer can be made the draw gets nothing and nothing is kept:
// the next draw uploads.
TEST_F(Dx9BufferF, AGeosetWithoutBuffersIsNotDrawnAndUploadsLater) {
    const uint16_t indices[3] = {0, 1, 2};
    uint32_t geosetId, vertexBufferId;
    CIGrGeoset* geoset = Triangle(indices, &geosetId, &vertexBufferId);
    ASSERT_NE(nullptr, geoset);
    rd9::RecordGetScript().failSystemBuffers = true;
    Dx9GeosetOutput out;
    // No vertices: nothing is allocated.
    rd9::RecordGetScript().failBuffers = 3;
    EXPECT_FALSE(Dx9BufferPrepareGeoset(m_context, 0, 0, 0, geosetId, vertexBufferId, 0, 0, &out));
    EXPECT_EQ(0u, Dx9BufferGetStats(m_context).allocations);
    // Vertices in a buffer that is already there, no indices: the vertices
    // are kept and the next draw only adds the indices.
    ASSERT_NE(nullptr, Static(64, 16));
    rd9::RecordGetScript().failBuffers = 3;
    EXPECT_FALSE(Dx9BufferPrepareGeoset(m_context, 0, 0, 0, geosetId, vertexBufferId, 0, 0, &out));
    // The allocation made by hand and the geoset's vertices, which stay for the next draw.
    EXPECT_EQ(2u, Dx9BufferGetStats(m_context).allocations);
    rd9::RecordGetScript().failBuffers = 0;
    rd9::RecordGetScript().failSystemBuffers = false;
    // Indices that cannot be locked go back at once; their buffer stays
    // for the next draw.
    rd9::RecordClearLog();
    // The vertices are kept and need no lock, so the one failing lock is that of the indices.
    rd9::RecordGetScript().failLocks = 1;
    EXPECT_FALSE(Dx9BufferPrepareGeoset(m_context, 0, 0, 0, geosetId, vertexBufferId, 0, 0, &out));
    EXPECT_EQ(2u, Dx9BufferGetStats(m_context).allocations);
    ASSERT_TRUE(Dx9BufferPrepareGeoset(m_context, 0, 0, 0, geosetId, vertexBufferId, 0, 0, &out));
    // The creation belongs to the draw whose lock failed; the draw after it reuses that buffer and
    // creates none.
    EXPECT_EQ(1u, rd9::RecordLines("CreateBuffer(").size());
    EXPECT_EQ(3u, Dx9BufferGetStats(m_context).allocations);
    EXPECT_NE(nullptr, Dx9BufferGetObject(out.vertices));
    EXPECT_NE(nullptr, Dx9BufferGetObject(out.indices));
    FreeGeoset(geosetId, vertexBufferId);
    geoset->Release();
}

// A geoset whose format has no device form, or whose vertices cannot be
// converted to it or written, is not drawn and keeps nothing.
TEST_F(Dx9BufferF, AGeosetThatCannotBeConvertedOrWrittenIsNotDrawn) {
    struct Case {
        uint32_t fvf;
        uint32_t needs;
    };
    // Sixteen floats for each vertex, enough data for either of the formats below.
    const float vertices[3 * 16] = {};
    const uint16_t indices[3] = {0, 1, 2};
    for (const Case c : {Case{GR_FVF_POSITION | GR_FVF_TANGENT_FRAME | GR_FVF_NORMAL, 0},
                         Case{GR_FVF_POSITION | GR_FVF_TANGENT, 0x200}}) {
        SCOPED_TRACE(c.fvf);
        uint32_t geosetId, vertexBufferId;
        CIGrGeoset* geoset = Geoset(3, c.fvf, vertices, 3, indices, &geosetId, &vertexBufferId);
        ASSERT_NE(nullptr, geoset);
        Dx9GeosetOutput out;
        EXPECT_FALSE(Dx9BufferPrepareGeoset(m_context, 0, 0, 0, geosetId, vertexBufferId, c.needs, 0, &out));
        EXPECT_EQ(0u, Dx9BufferGetStats(m_context).allocations);
        geoset->Release();
    }
    // Vertices that cannot be locked go back at once.
    {
        uint32_t geosetId, vertexBufferId;
        CIGrGeoset* geoset = Triangle(indices, &geosetId, &vertexBufferId);
        ASSERT_NE(nullptr, geoset);
        rd9::RecordGetScript().failLocks = 1;
        Dx9GeosetOutput out;
        EXPECT_FALSE(Dx9BufferPrepareGeoset(m_context, 0, 0, 0, geosetId, vertexBufferId, 0, 0, &out));
        // The scripted failure was used up, so the draw did get as far as the lock and was not
        // refused earlier.
        EXPECT_EQ(0u, rd9::RecordGetScript().failLocks);
        EXPECT_EQ(0u, Dx9BufferGetStats(m_context).allocations);
        geoset->Release();
    }
}

// Released buffers are no longer taken as bound: a new buffer at the same
// address is bound again.
TEST_F(Dx9BufferF, ReleasingTheBuffersForgetsWhatWasBound) {
    // The state is the one the draw code itself uses, not a local one, since that is what the
    // destroy has to reset.
    Dx9StreamState* state = Dx9DrawStreamState();
    ASSERT_EQ(rd9::RESULT_OK, Dx9BufferSetStream(m_context, state, Static(64, 16)));
    ASSERT_EQ(rd9::RESULT_OK, Dx9BufferSetIndices(m_context, state, Dx9BufferAlloc(m_context, true, 2, 6, false)));
    // Any value other than 0 would do: it must be seen to change with the destroy.
    m_context->currentFvf = 0x102;
    Dx9BufferDestroyAll(m_context);
    EXPECT_EQ(nullptr, state->stream0);
    EXPECT_EQ(0u, state->stride0);
    EXPECT_EQ(nullptr, state->indices);
    EXPECT_EQ(0u, m_context->currentFvf);
}

TEST(Dx9BufferSort, TrianglesGoFromFarToNearWithEqualKeysInIndexOrder) {
    const float depths[6] = {5, 1, 3, 3, 9, 0};
    // Keys by maximum: (0,1,2) 5, (3,1,5) 3, (2,3,5) 3, (4,0,1) 9.
    uint16_t indices[12] = {0, 1, 2, 3, 1, 5, 2, 3, 5, 4, 0, 1};
    // Keys 9 and 5 come first. The two triangles with key 3 are then ordered by their indices, so
    // (2,3,5) goes before (3,1,5), although it came later in the input.
    ASSERT_TRUE(Dx9BufferSortTriangles(indices, 4, depths, 6, DX9_SORT_MAX));
    const uint16_t byMax[12] = {4, 0, 1, 0, 1, 2, 2, 3, 5, 3, 1, 5};
    EXPECT_EQ(0, std::memcmp(byMax, indices, sizeof(indices)));
    // By minimum every key but the last triangle's is 0 or 1.
    uint16_t equal[9] = {3, 5, 1, 2, 5, 0, 1, 5, 4};
    // Each of these triangles uses vertex 5, whose depth is 0, so all three minimums are 0 and the
    // first index alone sets the order: 1, 2, 3.
    ASSERT_TRUE(Dx9BufferSortTriangles(equal, 3, depths, 6, DX9_SORT_MIN));
    const uint16_t byMin[9] = {1, 5, 4, 2, 5, 0, 3, 5, 1};
    EXPECT_EQ(0, std::memcmp(byMin, equal, sizeof(equal)));
    // Sums, a depth that is not a number, an index past the vertices and no key.
    const float odd[3] = {1, NAN, 2};
    // The first triangle's sum is not a number and the second's is 1 + 2 + 2 = 5. Comparisons with
    // such a key are false both ways, so the order has to be settled some other way; the test pins
    // (0,1,2) in front.
    uint16_t withNan[6] = {0, 1, 2, 0, 2, 2};
    ASSERT_TRUE(Dx9BufferSortTriangles(withNan, 2, odd, 3, DX9_SORT_SUM));
    EXPECT_EQ(0, withNan[0]);
    EXPECT_EQ(2, withNan[1]);
    CGrLogCapture log;
    // Index 7 is beyond the 6 depths and would read past them. The call refuses and leaves the
    // array as it was, and the call without a key flag refuses as well, each with one logged
    // error.
    uint16_t bad[6] = {0, 1, 2, 0, 1, 7};
    EXPECT_FALSE(Dx9BufferSortTriangles(bad, 2, depths, 6, DX9_SORT_SUM));
    EXPECT_EQ(7, bad[5]);
    EXPECT_FALSE(Dx9BufferSortTriangles(bad, 2, depths, 6, 0));
    EXPECT_EQ(2u, log.Errors().size());
}

TEST(Dx9BufferFvf, ShadersWidenTheFormat) {
    // A colour adds 0x10 and a normal adds 0x8, unless the format already has the colour or the
    // packed frame 0x80. A packed frame replaces the separate parts: 0x169 becomes 0x181, but
    // stays 0x169 with draw flag 0x40000000. In the last row all three are needed, 0x1A00, and
    // 0x109 trades its 0x8 for 0x80 and gains 0x10, which gives 0x191.
    const struct {
        uint32_t fvf, needs, flags, expected;
    } cases[] = {
        {0x101, 0x200, 0, 0x111},
        {0x111, 0x200, 0, 0x111},
        {0x101, 0x800, 0, 0x109},
        {0x181, 0x800, 0, 0x181},
        {0x169, 0x1000, 0, 0x181},
        {0x169, 0x1000, 0x40000000, 0x169},
        {0x101, 0x1000, 0, 0x181},
        {0x109, 0x1A00, 0, 0x191},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Dx9FvfForShader(c.fvf, c.needs, c.flags)) << std::hex << c.fvf << " " << c.needs;
}

}  // namespace
