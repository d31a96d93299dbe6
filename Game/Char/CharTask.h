#pragma once
// A player's task regions: the regions active for the player with their
// active sub-regions, the completed and encountered sub-region sets and
// the completion count.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/TagList/TagList.h"

#include <string>

namespace Content {
class IContentDef;
struct CTaskSubRegionCommonDef;
}  // namespace Content

namespace CharClient {

class CTaskMgr;
class CTaskRegion;
class CTaskSubRegion;

class ITaskMgrNotify {
public:
    virtual void OnSubRegionEvent(CTaskMgr* mgr, CTaskRegion* region, CTaskSubRegion* subRegion, uint32_t value) {
        (void)mgr;
        (void)region;
        (void)subRegion;
        (void)value;
    }
    virtual void OnTaskRegionsReset(CTaskMgr* mgr) { (void)mgr; }
    virtual void OnSubRegionCompleted(CTaskMgr* mgr, uint32_t subRegionDataId) {
        (void)mgr;
        (void)subRegionDataId;
    }
    virtual void OnTaskMgrDestroyed(CTaskMgr* mgr) { (void)mgr; }

protected:
    ~ITaskMgrNotify() = default;
};

class ITaskRegionNotify {
public:
    virtual void OnTaskRegionDestroyed(CTaskRegion* region) = 0;
    virtual void OnSubRegionRemoved(CTaskRegion* region, CTaskSubRegion* subRegion, uint32_t value1,
                                    uint32_t value2, uint32_t value3) {
        (void)region;
        (void)subRegion;
        (void)value1;
        (void)value2;
        (void)value3;
    }
    virtual void OnSubRegionTracked(CTaskRegion* region, CTaskSubRegion* subRegion) {
        (void)region;
        (void)subRegion;
    }
    virtual void OnSubRegionUntracked(CTaskRegion* region, CTaskSubRegion* subRegion) {
        (void)region;
        (void)subRegion;
    }

protected:
    ~ITaskRegionNotify() = default;
};

class CTaskSubRegion {
public:
    CTaskSubRegion(const Content::CTaskSubRegionCommonDef* def, uint32_t value, const uint32_t* words,
                   uint32_t wordCount, const wchar* shortText, const wchar* longText);
    bool IsTracked() const { return m_flags & 1; }
    // The common definition's display text, coded.
    const wchar* GetName() const;
    const wchar* GetShortText() const { return m_shortText.c_str(); }
    const wchar* GetLongText() const { return m_longText.c_str(); }
    uint32_t GetSubRegionValue() const { return m_value; }
    uint32_t GetSubRegionDataId() const;
    uint32_t GetCommonDefValue() const;
    const TFArray<uint32_t>& GetWords() const { return m_words; }

private:
    friend class CTaskRegion;
    std::u16string m_shortText;
    std::u16string m_longText;
    TFArray<uint32_t> m_words;
    uint32_t m_flags = 0;
    uint32_t m_value;
    const Content::CTaskSubRegionCommonDef* m_def;
};

class CTaskRegion {
public:
    CTaskRegion(uint32_t regionId, uint32_t value) : m_regionId(regionId), m_value(value) {}
    ~CTaskRegion();
    CTaskRegion(const CTaskRegion&) = delete;
    CTaskRegion& operator=(const CTaskRegion&) = delete;

    uint32_t GetRegionId() const { return m_regionId; }
    CTaskSubRegion* GetSubRegion(uint32_t index) const;
    uint32_t GetSubRegionCount() const { return m_subRegions.Count(); }
    uint32_t GetRegionValue() const { return m_value; }
    void RegisterNotify(ITaskRegionNotify* notify);
    void UnregisterNotify(ITaskRegionNotify* notify);

    CTaskSubRegion* FindSubRegion(uint32_t subRegionDataId) const;
    void AddSubRegion(CTaskSubRegion* subRegion) { m_subRegions.Add(subRegion); }
    // Removes the sub-region of the data id, if held; the last takes its place.
    void RemoveSubRegion(uint32_t subRegionDataId, uint32_t value1, uint32_t value2, uint32_t value3);
    void SetTracked(uint32_t subRegionDataId, bool tracked);

private:
    TTagList<ITaskRegionNotify> m_notify;
    uint32_t m_regionId;
    uint32_t m_value;
    TFArray<CTaskSubRegion*> m_subRegions;
};

class CTaskMgr {
public:
    CTaskMgr();
    ~CTaskMgr();
    CTaskMgr(const CTaskMgr&) = delete;
    CTaskMgr& operator=(const CTaskMgr&) = delete;

    uint32_t GetTaskRegionCount() const { return m_regions.Count(); }
    uint32_t GetCompletedCount() const { return m_completedCount; }
    CTaskRegion* GetTaskRegion(uint32_t index) const;
    CTaskRegion* GetActiveTaskRegion(uint32_t regionId) const;
    uint32_t GetStateValue() const { return m_stateValue; }
    bool IsSubRegionCompleted(uint32_t subRegionDataId) const;
    bool IsSubRegionEncountered(uint32_t subRegionDataId) const;
    // The tasks (the map layout's pacing tasks) done and present: of the
    // maps of the current continent that count toward completion, each map
    // as often as the layout lists it; of one map; of every such map of
    // the world, each task once. Out arguments may be null; each answers
    // done == total.
    bool GetContinentCompletion(uint32_t* done, uint32_t* total) const;
    bool GetMapTaskCounts(const Content::IContentDef* mapDef, uint32_t* done, uint32_t* total) const;
    bool GetWorldTaskCounts(uint32_t* done, uint32_t* total) const;
    void SendTaskRequest();
    void RegisterNotify(ITaskMgrNotify* notify);
    void UnregisterNotify(ITaskMgrNotify* notify);
    bool HasNotify(const ITaskMgrNotify* notify) const { return m_notify.Find(notify).IsValid(); }

    // The server's reports. Those returning bool give false (logged,
    // nothing changed) when the region or sub-region they need is missing
    // or already there.
    void SetTaskState(uint32_t stateValue, uint32_t completedCount, const uint32_t* words, uint32_t count);
    void SetEncounteredSet(const uint32_t* words, uint32_t count);
    bool CreateTaskRegion(uint32_t regionId, uint32_t value);
    void ResetTaskRegions();
    bool AddSubRegion(uint32_t regionId, uint32_t value, const uint32_t* words, uint32_t wordCount,
                      const wchar* shortText, const wchar* longText, uint32_t subRegionDataId);
    bool CompleteSubRegion(uint32_t regionId, uint32_t subRegionDataId, uint32_t value1, uint32_t value2,
                           uint32_t value3);
    bool TrackSubRegion(uint32_t regionId, uint32_t subRegionDataId, bool tracked);
    bool NotifySubRegionEvent(uint32_t regionId, uint32_t subRegionDataId, uint32_t value);

private:
    CBitArray m_completed;
    CBitArray m_encountered;
    TFArray<CTaskRegion*> m_regions;
    TTagList<ITaskMgrNotify> m_notify;
    uint32_t m_stateValue = 0;
    uint32_t m_completedCount = 0;
};

}  // namespace CharClient
