/*
 * Derives achievement progress and category totals on demand from the progress manager and the
 * content definitions. What it stores itself is the completion records, the tracked achievement
 * and category, the search text and three point totals. Records stay sorted by data id, and
 * reading, adding and removing them all go through the same binary search. Tracking an achievement
 * also selects its category, while tracking a category drops the achievement, and listeners hear
 * of both.
 */
#include "Game/Char/CharAchievement.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Char/CharProgress.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

namespace CharClient {

using namespace Content;

namespace {

constexpr wchar DAILY_CATEGORY[] = u"Vlm.Common.AchievementCategory.Daily Feats";
constexpr wchar MONTHLY_CATEGORY[] = u"Vlm.Common.AchievementCategory.Monthly Feats";
constexpr wchar DAILY_ROTATION[] = u"Vlm.Common.Achievement.Daily.Achievement Daily Rotation";
constexpr wchar MONTHLY_ROTATION[] = u"Vlm.Common.Achievement.Monthly.Rotation of Monthly Achievements";
// Lifetimes an achievement may follow, and the lifetimes read.
constexpr uint32_t ACHIEVEMENT_LIFETIMES = 0x70;
constexpr uint32_t ACHIEVEMENT_LIFETIMES_READ = 0x3FF;
constexpr uint32_t REPEAT_LIFETIME = 3;

const IContentDef* Named(uint32_t type, const wchar* name) {
    return ContentContext()->FindByName(type, {name, ContentHashName(name)});
}

// 0 stands for a category that the content lacks, so callers must test for it before comparing
// ids.
int32_t CategoryId(const wchar* name) {
    const CAchievementCategoryDef* category = ContentDefCast<CAchievementCategoryDef>(Named(1, name));
    return category ? static_cast<int32_t>(category->GetDataId()) : 0;
}

int32_t CurrentMonth() {
    TimeDesc desc{};
    TimeFileTimeToDesc(&desc, TimeGetFileTime());
    return desc.month;
}

// Lets callers pass null for results they do not want.
void Put(uint32_t* out, uint32_t value) {
    if (out)
        *out = value;
}

}  // namespace

CAchievementMgr::CAchievementMgr(const CProgressMgr* progress) : m_progress(progress) {
    m_records.SetGrowStep(32);
}

CAchievementMgr::~CAchievementMgr() {
    // Listeners are held as plain pointers and have to be unregistered before this point.
    ASSERTMSG(m_notify.IsEmpty(), "!m_head");
}

// Gives the position of the first record whose id is not below dataId, which may be Count(). With
// ids 3, 7 and 9, looking up 7 gives 1, 8 gives 2 and 10 gives 3. Callers must therefore check
// both the range and the id before using the record.
uint32_t CAchievementMgr::LowerBound(uint32_t dataId) const {
    return ArrayLowerBound<Record, RecordKey>(m_records.Ptr(), m_records.Count(), dataId);
}

// Yields 0 when the achievement has no progress definition, the player has no entry for it, or its
// lifetimes are not ones an achievement follows.
uint32_t CAchievementMgr::ProgressValue(const CAchievementDef* achievement) const {
    const CProgressDef* def = ContentDefCast<CProgressDef>(achievement->GetProgress());
    const CProgress* progress = def ? m_progress->GetProgress(def->GetDataId()) : nullptr;
    if (!progress)
        return 0;
    const uint32_t lifetimes = def->GetLifetime();
    // Needs at least one of bits 4 to 6. That also guarantees a set bit, without which the search
    // loop below would not end.
    if (!(lifetimes & ACHIEVEMENT_LIFETIMES) || !(lifetimes & ACHIEVEMENT_LIFETIMES_READ))
        return 0;
    uint32_t lifetime = 0;
    // Picks the lowest set bit of the whole mask, not just of bits 4 to 6: 0x60 gives lifetime 5,
    // while 0x12 gives 1.
    while (!((lifetimes >> lifetime) & 1))
        ++lifetime;
    uint32_t value = progress->GetValue(lifetime);
    const uint32_t tiers = achievement->GetTierCount();
    const CAchievementTier* last = tiers ? achievement->GetTier(tiers - 1) : nullptr;
    // Progress beyond the last tier is cut to that tier's count, so 130 against a last tier of 100
    // reads as 100. A negative count is left out because it would turn into a huge unsigned limit.
    if (last && last->GetCount() >= 0 && value > static_cast<uint32_t>(last->GetCount()))
        value = static_cast<uint32_t>(last->GetCount());
    return value;
}

void CAchievementMgr::GetAchievementProgress(const CAchievementDef* achievement, uint32_t* tierCount,
                                             uint32_t* completedTiers, uint32_t* points, bool* isDone,
                                             uint32_t* current) const {
    ASSERTMSG(achievement, "achievementDef != NULL");
    if (!achievement)
        return;
    // Tier counts are thresholds on one running value, not amounts to add up. With tiers at 10, 50
    // and 100 worth 5 points each, a value of 60 completes two tiers and earns 10 points.
    const uint32_t value = ProgressValue(achievement);
    uint32_t done = 0, sum = 0;
    for (uint32_t i = 0; i < achievement->GetTierCount(); ++i) {
        const CAchievementTier* tier = achievement->GetTier(i);
        // Compared in 64 bits because the count is signed and the value is not; a value above
        // 2,147,483,647 would turn negative in 32 bits and complete no ordinary tier.
        if (tier && tier->GetCount() <= static_cast<int64_t>(value)) {
            ++done;
            sum += static_cast<uint32_t>(tier->GetPoints());
        }
    }
    // For a repeatable achievement the points are multiplied by the repeat count: 10 points with a
    // count of 3 become 30, and a count of 0 leaves none. Without a repeat entry of a fitting type
    // the points stay as summed. Tiers and current value are not scaled.
    if (const CProgressDef* repeat = ContentDefCast<CProgressDef>(achievement->GetProgressRepeat()))
        if (const CProgress* entry = m_progress->GetProgress(repeat->GetDataId()))
            if (entry->GetProgressType() == PROGRESS_DATA_TYPE_COUNTER ||
                entry->GetProgressType() == PROGRESS_DATA_TYPE_MAXIMUM)
                sum *= entry->GetCount(REPEAT_LIFETIME);
    Put(tierCount, achievement->GetTierCount());
    Put(completedTiers, done);
    Put(points, sum);
    Put(current, value);
    // Done means that a completion record exists, independently of the tiers counted above; the
    // two can differ.
    if (isDone) {
        uint32_t record = 0;
        *isDone = GetAchievementRecord(achievement, &record);
    }
}

// Entries that are not achievements add nothing, so callers can pass content list items unchecked.
void CAchievementMgr::AddTotals(const IContentDef* def, AchievementTotals* totals) const {
    const CAchievementDef* achievement = ContentDefCast<CAchievementDef>(def);
    if (!achievement)
        return;
    uint32_t tiers = 0, done = 0, points = 0;
    bool isDone = false;
    GetAchievementProgress(achievement, &tiers, &done, &points, &isDone, nullptr);
    totals->tierCount += tiers;
    totals->completedTiers += done;
    totals->points += points;
    totals->doneCount += isDone ? 1 : 0;
}

// Sums over the achievements of one category. Category 0 and the search category have no list of
// their own and give zeros, which are still written to the outputs.
void CAchievementMgr::GetCategoryTotals(int32_t categoryId, uint32_t* tierCount, uint32_t* completedTiers,
                                        uint32_t* points, uint32_t* doneCount) const {
    AchievementTotals totals{};
    if (categoryId != 0 && categoryId != ACHIEVEMENT_CATEGORY_SEARCH) {
        // Daily and monthly categories take their achievements from the rotation set of the
        // current month instead of the category's own list. If no set fits the month, their totals
        // stay at 0, because the branch below is closed to them.
        const CAchievementRotationSet* rotation = IsDailyCategory(categoryId)     ? GetDailyRotation()
                                                  : IsMonthlyCategory(categoryId) ? GetMonthlyRotation()
                                                                                  : nullptr;
        if (rotation) {
            for (uint32_t i = 0; i < rotation->GetAchievementCount(); ++i)
                AddTotals(rotation->GetAchievement(i), &totals);
        } else if (!IsDailyCategory(categoryId) && !IsMonthlyCategory(categoryId)) {
            const CAchievementCategoryDef* category = ContentDefCast<CAchievementCategoryDef>(
                ContentContext()->GetAchievementCategoryDef(static_cast<uint32_t>(categoryId)));
            // The category may come from stored or server data.
            if (!category)
                LogPrintf(LOG_ERROR, "CharClient: achievement category %d is not in the content (achievementCategoryDef)",
                          categoryId);
            for (uint32_t i = 0; category && i < category->GetAchievementCount(); ++i)
                AddTotals(category->GetAchievement(i), &totals);
        }
    }
    Put(tierCount, totals.tierCount);
    Put(completedTiers, totals.completedTiers);
    Put(points, totals.points);
    Put(doneCount, totals.doneCount);
}

// The first fitting set in definition order wins, and a set with month 0 fits every month. With
// sets for months 5 and 0 in that order, May gets the first and the other months get the second.
const CAchievementRotationSet* CAchievementMgr::RotationForMonth(const IContentDef* def, int32_t month) {
    const CAchievementRotationDef* rotation = ContentDefCast<CAchievementRotationDef>(def);
    for (uint32_t i = 0; rotation && i < rotation->GetAchievementSetCount(); ++i) {
        const CAchievementRotationSet* set = rotation->GetAchievementSet(i);
        if (set && (set->GetMonth() == month || set->GetMonth() == 0))
            return set;
    }
    return nullptr;
}

const CAchievementRotationSet* CAchievementMgr::GetDailyRotation() const {
    return RotationForMonth(Named(CAchievementRotationDef::TYPE, DAILY_ROTATION), CurrentMonth());
}

const CAchievementRotationSet* CAchievementMgr::GetMonthlyRotation() const {
    return RotationForMonth(Named(CAchievementRotationDef::TYPE, MONTHLY_ROTATION), CurrentMonth());
}

bool CAchievementMgr::GetAchievementRecord(const CAchievementDef* achievement, uint32_t* value) const {
    ASSERTMSG(achievement, "achievementDef != NULL");
    if (!achievement)
        return false;
    const uint32_t at = LowerBound(achievement->GetDataId());
    // The search also returns a position when the id is absent, so the id found there has to be
    // compared. On failure the output is left unwritten.
    if (at >= m_records.Count() || m_records[at].dataId != achievement->GetDataId())
        return false;
    // Reported one higher than stored: a stored 0 is returned as 1.
    Put(value, m_records[at].value + 1u);
    return true;
}

// The id is looked up by name on each call. The test for non-zero keeps category 0 from counting
// as daily when the content lacks the category.
bool CAchievementMgr::IsDailyCategory(int32_t categoryId) const {
    const int32_t daily = CategoryId(DAILY_CATEGORY);
    return daily && categoryId == daily;
}

bool CAchievementMgr::IsMonthlyCategory(int32_t categoryId) const {
    const int32_t monthly = CategoryId(MONTHLY_CATEGORY);
    return monthly && categoryId == monthly;
}

// Removing an achievement that has no record does nothing, and listeners are not told in either
// case.
void CAchievementMgr::RemoveAchievementRecord(const CAchievementDef* achievement) {
    ASSERTMSG(achievement, "achievementDef != NULL");
    if (!achievement)
        return;
    const uint32_t at = LowerBound(achievement->GetDataId());
    if (at < m_records.Count() && m_records[at].dataId == achievement->GetDataId())
        m_records.RemoveAt(at);
}

// Selects the achievement together with the first category that lists it. Id 0, or an id that no
// category lists, ends with category 0.
void CAchievementMgr::SetTrackedAchievement(uint32_t achievementId) {
    if (achievementId == m_trackedAchievement)
        return;
    const uint32_t oldId = m_trackedAchievement;
    m_trackedAchievement = achievementId;
    int32_t categoryId = 0;
    uint32_t iterator = 0;
    // Stops once a category is found; the break in the inner loop leaves only that category's
    // list.
    while (achievementId && !categoryId) {
        const CAchievementCategoryDef* category =
            ContentDefCast<CAchievementCategoryDef>(ContentContext()->Iterate(1, &iterator));
        if (!category)
            break;
        for (uint32_t i = 0; i < category->GetAchievementCount(); ++i) {
            const CAchievementDef* achievement = ContentDefCast<CAchievementDef>(category->GetAchievement(i));
            if (achievement && achievement->GetDataId() == achievementId) {
                categoryId = static_cast<int32_t>(category->GetDataId());
                break;
            }
        }
    }
    const int32_t oldCategory = m_trackedCategory;
    m_trackedCategory = categoryId;
    // Both fields are already updated here, so listeners see a matching pair in either callback.
    // The category callback runs even when the category is the same as before.
    m_notify.ForEach(&IAchievementMgrNotify::OnTrackedCategoryChanged, categoryId, oldCategory);
    m_notify.ForEach(&IAchievementMgrNotify::OnTrackedAchievementChanged, achievementId, oldId);
}

void CAchievementMgr::SetTrackedCategory(int32_t categoryId) {
    // Selecting the current category again is ignored, except for search, where the text may have
    // changed while the category id did not.
    if (categoryId == m_trackedCategory && categoryId != ACHIEVEMENT_CATEGORY_SEARCH)
        return;
    const uint32_t oldAchievement = m_trackedAchievement;
    m_trackedAchievement = 0;
    // Sent before m_trackedCategory changes, so a listener that reads the category during this
    // callback still gets the old one. The new category is announced only after it has been
    // stored.
    m_notify.ForEach(&IAchievementMgrNotify::OnTrackedAchievementChanged, 0u, oldAchievement);
    const int32_t oldCategory = m_trackedCategory;
    m_trackedCategory = categoryId;
    m_notify.ForEach(&IAchievementMgrNotify::OnTrackedCategoryChanged, categoryId, oldCategory);
}

void CAchievementMgr::SetSearchText(const wchar* text) {
    // The text is stored before the category is selected, so listeners called from there can
    // already read it. Null counts as empty text.
    m_search = text ? text : u"";
    SetTrackedCategory(ACHIEVEMENT_CATEGORY_SEARCH);
}

void CAchievementMgr::RegisterNotify(IAchievementMgrNotify* notify) {
    // A listener is expected to register once; the check after the assertion keeps a repeat from
    // being inserted and called twice.
    ASSERTMSG(!m_notify.Find(notify).IsValid(), "!iterator.IsValid()");
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CAchievementMgr::UnregisterNotify(IAchievementMgrNotify* notify) {
    ASSERTMSG(m_notify.Find(notify).IsValid(), "iterator.IsValid()");
    m_notify.Remove(notify);
}

void CAchievementMgr::SetPoints(uint32_t total1, uint32_t total2, uint32_t total3) {
    m_points[0] = total1;
    m_points[1] = total2;
    m_points[2] = total3;
    m_notify.ForEach(&IAchievementMgrNotify::OnPointsChanged, total1, total2, total3);
}

// The achievement must not be null, since its data id is read at once. That id locates the record,
// while achievementId is only passed on to the listeners.
void CAchievementMgr::CompleteAchievement(const CAchievementDef* achievement, uint32_t achievementId, uint8_t value) {
    const uint32_t dataId = achievement->GetDataId();
    // An existing record is overwritten, so there is one per id. A new one goes in at the lower
    // bound, which keeps the order that later searches rely on: id 8 among 3, 7 and 9 is inserted
    // at position 2.
    const uint32_t at = LowerBound(dataId);
    if (at < m_records.Count() && m_records[at].dataId == dataId)
        m_records[at].value = value;
    else
        m_records.InsertAt(Record{dataId, value}, at);
    m_notify.ForEach(&IAchievementMgrNotify::OnAchievementCompleted, achievementId);
}

// Only passes the news on. Progress is computed afresh at each query, so there is no stored value
// here to refresh.
void CAchievementMgr::UpdateAchievement(uint32_t achievementId) {
    m_notify.ForEach(&IAchievementMgrNotify::OnAchievementUpdated, achievementId);
}

}  // namespace CharClient
