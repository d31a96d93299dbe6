/*
 * Message traffic is counted in three places: a ring of timed byte buckets per table, group
 * counters shared by the threads, and per-id arrays in the calling thread's message property.
 * MsgPerfAdd advances a ring under PerfLock, which MsgPerfGetRate also holds while summing, but
 * adds its bytes atomically outside it. The per-id arrays need no lock because the functions here
 * reach them only through the calling thread's own context.
 */
#include "Services/Msg/MsgPerf.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

// Must stay in ascending order, since MsgPerfGroupOf finds the group by binary search.
const uint32_t EVENT_ID_GROUPS[MSG_PERF_GROUPS] = {
    6,   8,   44,  260, 261, 262, 264, 273, 279, 280, 283, 300, 311, 341, 347, 363,
    371, 378, 382, 383, 418, 452, 453, 459, 460, 466, 469, 470, 480, 481, 494, 2147483647,
};

namespace {

struct RateBucket {
    volatile uint32_t time;
    volatile uint32_t bytes;
};

struct RateTable {
    volatile uint32_t index;
    RateBucket buckets[MSG_PERF_BUCKETS];
};

RateTable s_tables[MSG_PERF_TABLES];
volatile uint32_t s_groups[MSG_PERF_GROUPS];

CCritSect& PerfLock() {
    static CCritSect s_lock;
    return s_lock;
}

uint32_t BucketTime() {
    // The mask needs a power-of-two bucket length; 1300 ms becomes 1024.
    return TimeGetMs() & ~(MSG_PERF_BUCKET_MS - 1);
}

// The thread's property when it has one; never creates it.
MsgProp* ThreadProp() {
    return static_cast<MsgProp*>(GetContextSafe()->slot[PROP_SLOT_MSG]);
}

void CountIn(TFArray<MsgPerfCount>& counts, uint32_t msgId, uint32_t bytes) {
    const uint32_t oldCount = counts.Count();
    if (msgId >= oldCount) {
        counts.SetCount(msgId + 1);
        // Ids index the array directly, so a first id of 494 creates 495 entries, and the new ones
        // must be zero before counting.
        MemZero(counts.Ptr() + oldCount, (msgId + 1 - oldCount) * static_cast<uint32_t>(sizeof(MsgPerfCount)));
    }
    MsgPerfCount& entry = counts.Ptr()[msgId];
    ++entry.count;
    entry.bytes += bytes;
}

}  // namespace

void MsgPerfAdd(uint32_t table, uint32_t bytes) {
    ASSERTMSG(table < MSG_PERF_TABLES, "counter < arrsize(s_tables)");
    if (table >= MSG_PERF_TABLES)
        return;
    RateTable& rate = s_tables[table];
    const uint32_t t = BucketTime();
    RateBucket* current = &rate.buckets[rate.index];
    if (current->time != t) {
        CCritSectLock hold(PerfLock());
        // Another thread may have advanced the ring while this one waited for the lock, so index
        // and time are checked again.
        current = &rate.buckets[rate.index];
        if (current->time != t) {
            // A pause of more than one bucket still moves by one only: the
            // buckets in between had nothing.
            const uint32_t next = (rate.index + 1) % MSG_PERF_BUCKETS;
            RateBucket* bucket = &rate.buckets[next];
            // The index moves last, after the bucket is cleared and stamped, because MsgPerfAdd
            // first reads it without the lock.
            AtomicExchange(&bucket->bytes, 0u);
            bucket->time = t;
            rate.index = next;
            current = bucket;
        }
    }
    AtomicAdd(&current->bytes, bytes);
}

uint32_t MsgPerfGetRate(uint32_t table) {
    ASSERTMSG(table < MSG_PERF_TABLES, "counter < arrsize(s_tables)");
    if (table >= MSG_PERF_TABLES)
        return 0;
    RateTable& rate = s_tables[table];
    // The window: the current bucket and the seven before it, up to now.
    const uint32_t now = TimeGetMs();
    const uint32_t t = now & ~(MSG_PERF_BUCKET_MS - 1);
    constexpr uint32_t span = MSG_PERF_WINDOW_MS;
    static_assert(span == MSG_PERF_BUCKET_MS * MSG_PERF_BUCKETS, "the window is the buckets' span");
    uint64_t bytes = 0;
    {
        CCritSectLock hold(PerfLock());
        for (const RateBucket& bucket : rate.buckets) {
            // Wrap-safe; a bucket that would lie ahead of now is stale.
            const int32_t age = static_cast<int32_t>(t - bucket.time);
            // Old buckets stay in the ring after a pause, so age decides: 3584 ms still counts,
            // 4096 does not.
            if (age >= 0 && age < static_cast<int32_t>(span))
                bytes += bucket.bytes;
        }
    }
    // Never below 3584, so the division is defined. At 188 ms into a bucket it is 3772, and 612
    // bytes give 162 per second.
    const uint32_t elapsed = now - t + span - MSG_PERF_BUCKET_MS;
    return static_cast<uint32_t>(bytes * 1000 / elapsed);
}

uint32_t MsgPerfGroupOf(uint32_t msgId) {
    uint32_t low = 0;
    uint32_t high = MSG_PERF_GROUPS;
    while (low < high) {
        const uint32_t mid = (low + high) / 2;
        // An id equal to a bound belongs to the next group: 6 falls in group 1, 5 in group 0.
        if (EVENT_ID_GROUPS[mid] > msgId)
            high = mid;
        else
            low = mid + 1;
    }
    ASSERTMSG(low < MSG_PERF_GROUPS, "index < arrsize(EVENT_ID_GROUPS)");
    return low < MSG_PERF_GROUPS ? low : MSG_PERF_GROUPS - 1;
}

void MsgPerfCountRecv(uint32_t msgId, uint32_t bytes) {
    AtomicIncrement(&s_groups[MsgPerfGroupOf(msgId)]);
    // A thread without a property still counts towards the group above.
    if (MsgProp* prop = ThreadProp())
        CountIn(prop->recvCounts, msgId, bytes);
}

void MsgPerfCountSent(uint32_t msgId, uint32_t bytes) {
    if (MsgProp* prop = ThreadProp())
        CountIn(prop->sentCounts, msgId, bytes);
}

void MsgPerfTakeGroups(float out[MSG_PERF_GROUPS]) {
    for (uint32_t i = 0; i < MSG_PERF_GROUPS; ++i)
        out[i] = static_cast<float>(AtomicExchange(&s_groups[i], 0u));
}

void MsgPerfCopyRecv(TFArray<MsgPerfCount>* out) {
    // Comes first so that a thread without a property yields an empty array.
    out->SetCount(0);
    if (MsgProp* prop = ThreadProp())
        out->AddArray(prop->recvCounts.Ptr(), prop->recvCounts.Count());
}
