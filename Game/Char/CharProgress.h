#pragma once
// A player's progress records: one per progress definition the server has
// reported, holding a flag word, bit masks or counters per lifetime.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/TagList/TagList.h"

namespace Content {
class IContentDef;
struct CProgressDef;
}  // namespace Content

namespace CharClient {

constexpr uint32_t PROGRESS_LIFETIMES = 11;

class CProgress;

class IProgressNotify {
public:
    virtual void OnProgressChanged(const CProgress* progress) = 0;

protected:
    ~IProgressNotify() = default;
};

class IProgressBit {
public:
    virtual bool IsSet(uint32_t lifetime) const = 0;

protected:
    ~IProgressBit() = default;
};

class IProgressBitMask {
public:
    virtual uint32_t GetSetBitCount(uint32_t lifetime) const = 0;
    virtual bool IsBitSet(uint32_t lifetime, uint32_t bit) const = 0;

protected:
    ~IProgressBitMask() = default;
};

class IProgressCounter {
public:
    virtual uint32_t GetCount(uint32_t lifetime) const = 0;

protected:
    ~IProgressCounter() = default;
};

// One record; its data follows the definition's data type.
class CProgress final : public IProgressBit, public IProgressBitMask, public IProgressCounter {
public:
    explicit CProgress(const Content::CProgressDef* def);
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;

    const Content::CProgressDef* GetProgressDef() const { return m_def; }
    const IProgressBit* GetBit() const;
    const IProgressBitMask* GetBitMask() const;
    const IProgressCounter* GetCounter() const;
    uint32_t GetProgressType() const;
    uint32_t GetValue(uint32_t lifetime) const;
    bool IsComplete(uint32_t lifetime) const;

    // IProgressBit
    bool IsSet(uint32_t lifetime) const override { return (m_bits >> (lifetime % 32)) & 1; }
    // IProgressBitMask
    uint32_t GetSetBitCount(uint32_t lifetime) const override;
    bool IsBitSet(uint32_t lifetime, uint32_t bit) const override;
    // IProgressCounter
    uint32_t GetCount(uint32_t lifetime) const override {
        return lifetime < PROGRESS_LIFETIMES ? m_counts[lifetime] : 0;
    }

private:
    friend class CProgressMgr;
    const Content::CProgressDef* m_def;
    uint32_t m_bits = 0;
    CBitArray m_masks[PROGRESS_LIFETIMES];
    uint32_t m_counts[PROGRESS_LIFETIMES] = {};
};

class CProgressMgr {
public:
    CProgressMgr() { m_records.SetGrowStep(32); }
    ~CProgressMgr();
    CProgressMgr(const CProgressMgr&) = delete;
    CProgressMgr& operator=(const CProgressMgr&) = delete;

    // Null when the name names no progress definition or the server has
    // not reported it.
    const CProgress* GetProgressByName(const wchar* name) const;
    const CProgress* GetProgress(uint32_t progressDataId) const;
    void RegisterNotify(IProgressNotify* notify);
    void UnregisterNotify(IProgressNotify* notify);
    bool HasNotify(const IProgressNotify* notify) const { return m_notify.Find(notify).IsValid(); }

    // The server's reports. Each returns false (logged, nothing changed)
    // when the record's type or the values do not fit the definition.
    bool SetProgressBits(const Content::CProgressDef* def, uint32_t value);
    bool SetProgressBitMasks(const Content::CProgressDef* def, const uint32_t* words, uint32_t count);
    bool SetProgressCounts(const Content::CProgressDef* def, const uint32_t* counts, uint32_t count);

private:
    struct Entry {
        uint32_t dataId;
        CProgress* progress;
    };
    struct EntryKey {
        static uint32_t Get(const Entry& entry) { return entry.dataId; }
    };
    uint32_t LowerBound(uint32_t progressDataId) const;
    CProgress* FindOrCreate(const Content::CProgressDef* def);
    void Notify(const CProgress* progress);

    TFArray<Entry> m_records;
    TTagList<IProgressNotify> m_notify;
};

// Words per lifetime of a bit-mask definition: its bits rounded up to words.
uint32_t ProgressWordsPerLifetime(const Content::CProgressDef* def);

}  // namespace CharClient
