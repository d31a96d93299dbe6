/*
 * Declares the keeper of one player's achievement state and the observer interface through which
 * other code hears of changes. Reports from the server come in through the setters, while the
 * const queries answer from the stored points and records and from a progress manager that is
 * borrowed and read through a const pointer. Observers are held in a tagged list by pointer, so
 * whoever registers one keeps owning it.
 */
#pragma once
// A player's achievements: the records the server reports, the three point
// totals, the tracked achievement and category, and progress computed from
// the player's progress records.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/TagList/TagList.h"

#include <string>

namespace Content {
class IContentDef;
struct CAchievementDef;
struct CAchievementRotationSet;
}  // namespace Content

namespace CharClient {

class CProgressMgr;

// Negative, so it lies outside the range of an unsigned id; category ids are therefore passed as
// int32_t here, while achievement ids are uint32_t.
constexpr int32_t ACHIEVEMENT_CATEGORY_SEARCH = -1;

// Each callback has an empty body, so an observer overrides just the ones it cares about. A new
// callback should get a body too, or existing observers become abstract.
class IAchievementMgrNotify {
public:
    virtual void OnAchievementUpdated(uint32_t achievementId) { (void)achievementId; }
    virtual void OnAchievementCompleted(uint32_t achievementId) { (void)achievementId; }
    virtual void OnTrackedAchievementChanged(uint32_t newId, uint32_t oldId) {
        (void)newId;
        (void)oldId;
    }
    virtual void OnTrackedCategoryChanged(int32_t newId, int32_t oldId) {
        (void)newId;
        (void)oldId;
    }
    virtual void OnPointsChanged(uint32_t total1, uint32_t total2, uint32_t total3) {
        (void)total1;
        (void)total2;
        (void)total3;
    }

protected:
    // Protected and not virtual: deleting an observer through this interface does not compile.
    ~IAchievementMgrNotify() = default;
};

// The fields match the four out arguments of GetCategoryTotals. AddTotals takes the struct by
// pointer, so one instance can gather sums over several achievements.
struct AchievementTotals {
    uint32_t tierCount;
    uint32_t completedTiers;
    uint32_t points;
    uint32_t doneCount;
};

class CAchievementMgr {
public:
    explicit CAchievementMgr(const CProgressMgr* progress);
    ~CAchievementMgr();
    CAchievementMgr(const CAchievementMgr&) = delete;
    CAchievementMgr& operator=(const CAchievementMgr&) = delete;

    // A plain unsigned sum of the three totals, for example 100 + 20 + 3 = 123; it is 0 until
    // SetPoints has stored something.
    uint32_t GetTotalPoints() const { return m_points[0] + m_points[1] + m_points[2]; }
    // Out arguments may be null.
    void GetAchievementProgress(const Content::CAchievementDef* achievement, uint32_t* tierCount,
                                uint32_t* completedTiers, uint32_t* points, bool* isDone, uint32_t* current) const;
    void GetCategoryTotals(int32_t categoryId, uint32_t* tierCount, uint32_t* completedTiers, uint32_t* points,
                           uint32_t* doneCount) const;
    uint32_t GetTrackedAchievement() const { return m_trackedAchievement; }
    int32_t GetTrackedCategory() const { return m_trackedCategory; }
    const Content::CAchievementRotationSet* GetDailyRotation() const;
    const Content::CAchievementRotationSet* GetMonthlyRotation() const;
    const std::u16string& GetSearchText() const { return m_search; }
    bool GetAchievementRecord(const Content::CAchievementDef* achievement, uint32_t* value) const;
    bool IsDailyCategory(int32_t categoryId) const;
    bool IsMonthlyCategory(int32_t categoryId) const;
    void RemoveAchievementRecord(const Content::CAchievementDef* achievement);
    // Drops the stored records without calling an observer; points and tracked ids stay as they
    // are.
    void ClearAchievementRecords() { m_records.SetCount(0); }
    void SetTrackedAchievement(uint32_t achievementId);
    void SetTrackedCategory(int32_t categoryId);
    void SetSearchText(const wchar* text);
    void RegisterNotify(IAchievementMgrNotify* notify);
    void UnregisterNotify(IAchievementMgrNotify* notify);
    bool HasNotify(const IAchievementMgrNotify* notify) const { return m_notify.Find(notify).IsValid(); }

    // The server's reports.
    void SetPoints(uint32_t total1, uint32_t total2, uint32_t total3);
    void CompleteAchievement(const Content::CAchievementDef* achievement, uint32_t achievementId, uint8_t value);
    void UpdateAchievement(uint32_t achievementId);

    // The rotation entry of a rotation for a month (1 to 12): the first
    // whose month is that month or 0.
    static const Content::CAchievementRotationSet* RotationForMonth(const Content::IContentDef* rotation,
                                                                    int32_t month);

private:
    struct Record {
        uint32_t dataId;
        // One byte, so 0 to 255; GetAchievementRecord hands it out through a uint32_t.
        uint8_t value;
    };
    struct RecordKey {
        static uint32_t Get(const Record& record) { return record.dataId; }
    };
    uint32_t LowerBound(uint32_t dataId) const;
    uint32_t ProgressValue(const Content::CAchievementDef* achievement) const;
    void AddTotals(const Content::IContentDef* achievement, AchievementTotals* totals) const;

    const CProgressMgr* m_progress;
    uint32_t m_points[3] = {};
    int32_t m_trackedCategory = 0;
    uint32_t m_trackedAchievement = 0;
    TTagList<IAchievementMgrNotify> m_notify;
    TFArray<Record> m_records;
    std::u16string m_search;
};

}  // namespace CharClient
