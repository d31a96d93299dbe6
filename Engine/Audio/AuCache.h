#pragma once
// The audio data cache: every loaded sound, source, bank and script data in
// one table keyed by what it was loaded from, handed out again while alive,
// and evicted when idle as audio memory nears its ceiling. Update thread.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"

namespace Audio {

constexpr uint32_t CACHE_NAME_CHARS = 260;
constexpr uint64_t CACHE_CEILING_BYTES = 37748736;    // 36 MiB
constexpr uint64_t CACHE_LOW_WATER_BYTES = 28311552;  // 27 MiB
constexpr float CACHE_IDLE_SECONDS = 120.0f;

constexpr uint32_t CacheType(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}
constexpr uint32_t CACHE_SOUND_DATA = CacheType("csnd");
constexpr uint32_t CACHE_SOUND_SOURCE = CacheType("csrc");
constexpr uint32_t CACHE_BANK = CacheType("cbnk");
constexpr uint32_t CACHE_SCRIPT = CacheType("cscr");

class CCacheKey {
public:
    void SetKey(uint32_t type, const wchar* name, uint32_t value1, uint32_t value2, uint32_t flags);
    bool IsKeySet() const { return m_type && m_name[0]; }
    bool KeyEquals(const CCacheKey& other) const;
    uint32_t KeyHash() const { return m_hash; }
    const wchar* KeyName() const { return m_name; }

private:
    uint32_t m_type = 0;
    wchar m_name[CACHE_NAME_CHARS] = {};
    uint32_t m_value1 = 0;
    uint32_t m_value2 = 0;
    uint32_t m_flags = 0;
    uint32_t m_hash = 0;
};

class ICacheable : public CCacheKey, public IRefCount {
public:
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return m_refCount.count; }
    // False while a load that writes into the object still runs.
    virtual bool IsReady() = 0;
    virtual uint32_t GetSize() = 0;
    // Frees the object (it is not used afterwards).
    virtual void Destroy() = 0;

    float m_age = 0.0f;
    bool m_inList = false;
    bool m_inTable = false;

private:
    RefCount m_refCount;
};

void CacheInit();
void CacheDisable();
void CacheSetExternalBytes(uint64_t bytes);
// A hit with one reference for the caller, or null.
ICacheable* CacheAcquire(uint32_t type, const wchar* name, uint32_t value1, uint32_t value2, uint32_t flags);
void CacheRelease(ICacheable* object);
void CacheAdd(ICacheable* object, bool allowDuplicates);
void CacheUpdate();
void CacheFlush();
// Touched and cached MiB, misses this second, eviction age (each optional).
void CacheGetStats(float* touched, float* cached, float* misses, float* evictionAge);

// The context's view of the cache.
void AudioCacheStart();
// external: bytes the cache does not own (device and front-end objects).
void AudioCacheUpdate(uint64_t external);
// Releases what nothing uses (the context's cue 2).
void AudioCacheRelease();
void AudioCacheShutdown();
void AudioCacheGetFigures(float* out);

}  // namespace Audio
