/*
 * Keeps audio objects alive by key between uses and lets them go by age and memory use. One shared
 * state holds a list in order of use, which owns a reference to each entry, and a hash table for
 * lookups, which owns none. CacheAdd enters an object, CacheAcquire finds it and adds a reference
 * for the caller, and CacheUpdate ages and evicts. Nothing here takes a lock, so calls must not
 * overlap.
 */
#include "Engine/Audio/AuCache.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Thread.h"

namespace Audio {

namespace {

constexpr uint32_t CACHE_BUCKETS = 256;
constexpr float BYTES_PER_MIB = 1048576.0f;
// A flush waits this long for a load that writes into an object.
constexpr uint32_t FLUSH_WAIT_MS = 10000;

struct CacheState {
    TFArray<ICacheable*> list;  // least recently used first
    TFArray<ICacheable*> table[CACHE_BUCKETS];
    uint64_t ceiling = CACHE_CEILING_BYTES;
    uint64_t lowWater = CACHE_LOW_WATER_BYTES;
    uint64_t external = 0;
    // Total from the end of the last update; an object added since is counted only by the next
    // one.
    uint64_t cached = 0;
    // Bytes of the entries used between the last two updates.
    uint64_t touched = 0;
    uint32_t misses = 0;
    // Age of the entry evicted last, raised by one for each second since.
    float evictionAge = 0.0f;
    AuTimer second;
    bool disabled = false;
    TFArray<ICacheable*> stranded;  // flushed while still loading
};

CacheState& Cache() {
    static CacheState s_cache;
    return s_cache;
}

void Erase(TFArray<ICacheable*>& array, ICacheable* object) {
    for (uint32_t i = 0; i < array.Count(); ++i) {
        if (array[i] == object) {
            array.RemoveAt(i);
            return;
        }
    }
}

TFArray<ICacheable*>& Bucket(uint32_t hash) {
    // The mask picks a bucket only because the count is a power of two: hash 0x1234 goes to bucket
    // 0x34.
    return Cache().table[hash & (CACHE_BUCKETS - 1)];
}

// Does not release the list's reference; the caller takes it over and must release or keep it.
void TakeOut(ICacheable* object) {
    Erase(Cache().list, object);
    object->m_inList = false;
    if (object->m_inTable) {
        Erase(Bucket(object->KeyHash()), object);
        object->m_inTable = false;
    }
}

ICacheable* Find(const CCacheKey& key) {
    for (ICacheable* object : Bucket(key.KeyHash())) {
        if (object->KeyEquals(key))
            return object;
    }
    return nullptr;
}

// To the back of the list, with a cache reference when it was not there.
void Touch(ICacheable* object) {
    CacheState& cache = Cache();
    if (object->m_inList) {
        Erase(cache.list, object);
    } else {
        object->AddRef();
        object->m_inList = true;
    }
    cache.list.Add(object);
    // Age 0 marks the object as just used, which spares it in the next CacheUpdate.
    object->m_age = 0.0f;
}

}  // namespace

void CCacheKey::SetKey(uint32_t type, const wchar* name, uint32_t value1, uint32_t value2, uint32_t flags) {
    m_type = type;
    StrCopy(m_name, name ? name : u"", CACHE_NAME_CHARS);
    m_value1 = value1;
    m_value2 = value2;
    m_flags = flags;
    const uint64_t values = uint64_t(value1) | (uint64_t(value2) << 32);
    // The name is hashed without regard to case because KeyEquals compares it that way; equal keys
    // must get equal hashes or Find would look in the wrong bucket.
    m_hash = HashU64(&values) ^ StrHashI(m_name) ^ flags ^ type;
}

bool CCacheKey::KeyEquals(const CCacheKey& other) const {
    return m_hash == other.m_hash && m_type == other.m_type && m_value1 == other.m_value1 &&
           m_value2 == other.m_value2 && m_flags == other.m_flags && StrCmpI(m_name, other.m_name) == 0;
}

void ICacheable::Release() {
    if (RefCountDecrement(&m_refCount) == 0)
        Destroy();
}

void ICacheable::AddRef() {
    RefCountIncrement(&m_refCount);
}

// Resets limits and figures and ends a CacheDisable, but leaves the entries in place.
void CacheInit() {
    CacheState& cache = Cache();
    cache.ceiling = CACHE_CEILING_BYTES;
    cache.lowWater = CACHE_LOW_WATER_BYTES;
    cache.external = cache.cached = cache.touched = 0;
    cache.misses = 0;
    cache.evictionAge = 0.0f;
    cache.second.Start(1.0f);
    cache.disabled = false;
}

// With both limits at 0 the memory conditions in CacheUpdate hold for any size, so ready entries
// go as soon as their age is not 0.
void CacheDisable() {
    CacheState& cache = Cache();
    cache.disabled = true;
    cache.ceiling = 0;
    cache.lowWater = 0;
}

void CacheSetExternalBytes(uint64_t bytes) {
    Cache().external = bytes;
}

ICacheable* CacheAcquire(uint32_t type, const wchar* name, uint32_t value1, uint32_t value2, uint32_t flags) {
    ASSERTMSG(name, "fileName");
    CCacheKey key;
    key.SetKey(type, name, value1, value2, flags);
    ICacheable* object = Find(key);
    if (!object) {
        ++Cache().misses;
        return nullptr;
    }
    Touch(object);
    object->AddRef();
    return object;
}

// Marks the object as just used. The caller's own reference is not dropped here.
void CacheRelease(ICacheable* object) {
    if (!object || Cache().disabled)
        return;
    Touch(object);
}

void CacheAdd(ICacheable* object, bool allowDuplicates) {
    if (!object || object->m_inList || Cache().disabled)
        return;
    ASSERTMSG(object->IsKeySet(), "obj->IsKeySet()");
    ASSERTMSG(allowDuplicates || !Find(*object), "allowDuplicates || (!allowDuplicates && !s_cacheTable.Find(*obj))");
    Touch(object);
    if (!object->m_inTable) {
        Bucket(object->KeyHash()).Add(object);
        object->m_inTable = true;
    }
}

void CacheUpdate() {
    CacheState& cache = Cache();
    // Runs backwards so that RemoveAt does not shift an unvisited object past the index.
    for (uint32_t i = cache.stranded.Count(); i-- > 0;) {
        ICacheable* object = cache.stranded[i];
        if (object->IsReady()) {
            cache.stranded.RemoveAt(i);
            object->Release();
        }
    }
    const float seconds = AudioFrameTime();
    cache.second.Advance(seconds);
    uint64_t cached = cache.cached;
    uint64_t newCached = 0;
    uint64_t touched = 0;
    for (uint32_t i = 0; i < cache.list.Count();) {
        ICacheable* object = cache.list[i];
        const uint32_t size = object->GetSize();
        const uint64_t used = cached + cache.external;
        // Between low water and ceiling only idle entries go; from the ceiling up, any ready one
        // not just used. Say the limits are 80 and 100 with 110 in use, and the two oldest entries
        // have 20 each and are not idle: the first goes, and at 90 the second stays.
        const bool evict = object->m_age != 0.0f && object->IsReady() && used >= cache.lowWater &&
                           (object->m_age >= CACHE_IDLE_SECONDS || used >= cache.ceiling);
        if (evict) {
            cache.list.RemoveAt(i);
            object->m_inList = false;
            if (object->m_inTable) {
                Erase(Bucket(object->KeyHash()), object);
                object->m_inTable = false;
            }
            // The age is read before Release, which may destroy the object.
            cache.evictionAge = object->m_age;
            // The clamp keeps the unsigned total from wrapping when an entry is now larger than
            // the remaining count.
            cached = cached > size ? cached - size : 0;
            object->Release();
            // The index stays, as RemoveAt has moved the next entry into this place.
            continue;
        }
        if (object->m_age == 0.0f)
            touched += size;
        // Added only after the check for 0 above, so an entry counts as touched in one update and
        // can be evicted from the next.
        object->m_age += seconds;
        newCached += size;
        ++i;
    }
    if (cache.second.Done()) {
        cache.misses = 0;
        cache.second.Start(1.0f);
        cache.evictionAge += 1.0f;
    }
    cache.touched = touched;
    cache.cached = newCached;
    // Can still happen after evicting, since loading and just used entries are kept whatever their
    // size.
    if (newCached + cache.external > cache.ceiling)
        AudioLogPrint(AUDIO_LOG_WARNING, u"Audio memory has exceeded allowable maximum.");
}

void CacheFlush() {
    CacheState& cache = Cache();
    while (cache.list.Count()) {
        ICacheable* object = cache.list[cache.list.Count() - 1];
        TakeOut(object);
        // A load still writing into the object keeps it alive: it is
        // released by a later update once ready, never freed under the load.
        uint32_t waited = 0;
        while (!object->IsReady() && waited < FLUSH_WAIT_MS) {
            ThreadSleep(1);
            ++waited;
        }
        if (object->IsReady()) {
            object->Release();
        } else {
            AudioLogPrint(AUDIO_LOG_ERROR, u"Audio data %s still loading at flush; kept", object->KeyName());
            // The reference taken from the list moves along, so a CacheUpdate has to run later for
            // the object to be released.
            cache.stranded.Add(object);
        }
    }
    cache.touched = cache.cached = 0;
    cache.misses = 0;
}

void CacheGetStats(float* touched, float* cached, float* misses, float* evictionAge) {
    const CacheState& cache = Cache();
    if (touched)
        *touched = float(cache.touched) / BYTES_PER_MIB;
    if (cached)
        *cached = float(cache.cached) / BYTES_PER_MIB;
    if (misses)
        *misses = float(cache.misses);
    if (evictionAge)
        *evictionAge = cache.evictionAge;
}

void AudioCacheStart() {
    CacheInit();
}

void AudioCacheUpdate(uint64_t external) {
    CacheSetExternalBytes(external);
    CacheUpdate();
}

// Frees nothing itself; entries leave through later updates or the flush in AudioCacheShutdown.
void AudioCacheRelease() {
    CacheDisable();
}

void AudioCacheShutdown() {
    CacheFlush();
}

// out needs room for four floats: touched and cached in MiB, misses, and eviction age in seconds.
void AudioCacheGetFigures(float* out) {
    CacheGetStats(&out[0], &out[1], &out[2], &out[3]);
}

}  // namespace Audio
