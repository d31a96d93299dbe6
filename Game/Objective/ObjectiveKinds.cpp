/*
 * Turns server messages into new objectives of eight progress kinds and into updates of live ones.
 * A handler copies the packed message out, resolves content ids to definitions, then passes a new
 * object to HandlerCreate or finds the live one with HandlerFindKind. Setters store every value
 * before they call NotifyUpdated, so observers can read the objective back. Timed kinds turn a
 * duration into an end time on a local clock and work out the rest on demand. The records near the
 * end describe the wire fields and must agree with the packed structs.
 */
#include "Game/Objective/ObjectiveKinds.h"

#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Content/ContentContext.h"
#include "Game/Objective/ObjectiveHandlers.h"
#include "Services/Msg/MsgSchema.h"

#include <iterator>

namespace ObjectiveClient {

// The unsigned difference wraps, and the signed view of it tells future from past, so the clock
// may roll over: end 0x10 and now 0xFFFFFFF0 leave 0x20, or 32 ms. End 1000 and now 1500 give
// -500, hence 0. This holds while the two times are less than 2^31 ms apart, about 24 days; a
// longer span reads as 0.
uint32_t ObjectiveRemainingMs(uint32_t endMs, uint32_t nowMs) {
    const int32_t left = static_cast<int32_t>(endMs - nowMs);
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

CObjectiveBreakMorale::CObjectiveBreakMorale(uint32_t uniqueId, const wchar* text, const wchar* subText,
                                             uint32_t flags)
    : CObjective(uniqueId), m_flags(flags) {
    m_text.Set(text);
    m_subText.SetIfNotEmpty(subText);
}

// Stored as sent, and told to observers even when the value is the same as before.
void CObjectiveBreakMorale::SetMorale(uint8_t morale) {
    m_morale = morale;
    NotifyUpdated();
}

CObjectiveCaptureLocation::CObjectiveCaptureLocation(uint32_t uniqueId, const Content::IContentDef* targetTeam,
                                                     uint32_t flags, float progress, const wchar* text)
    : CObjective(uniqueId), m_progress(progress), m_flags(flags), m_targetTeam(targetTeam) {
    m_text.SetIfNotEmpty(text);
}

// Either team may be null: the handler passes null for a uid of 0. All three values change before
// the single notice, so observers do not see a new progress with the old teams.
void CObjectiveCaptureLocation::Update(float progress, const Content::IContentDef* primaryTeam,
                                       const Content::IContentDef* secondaryTeam) {
    m_progress = progress;
    m_primaryTeam = primaryTeam;
    m_secondaryTeam = secondaryTeam;
    NotifyUpdated();
}

CObjectiveCollectItems::CObjectiveCollectItems(uint32_t uniqueId, const Content::IContentDef* itemDef,
                                               const Content::IContentDef* speciesDef, const wchar* text)
    : CObjective(uniqueId), m_itemDef(itemDef), m_speciesDef(speciesDef) {
    m_text.Set(text);
}

uint32_t CObjectiveCollectItems::GetTimeRemaining() const {
    // Before the first Update there is no end time to measure against. A separate flag is needed
    // because any number, 0 included, can be a real end time on a wrapping clock.
    if (!m_endSet)
        return 0;
    return ObjectiveRemainingMs(m_endTime, TimeGetMs());
}

void CObjectiveCollectItems::Update(uint32_t count, uint32_t value, float progress, uint32_t durationMs) {
    m_count = count;
    m_value = value;
    m_progress = progress;
    // The server sends a duration, which becomes an end time on the TimeGetMs clock, the one
    // GetTimeRemaining reads. At 5000 with 30000 to go the end is 35000, and at 12000 there are
    // 23000 left. The timer and upgrade kinds use AgentWorldGetTime, and the two clocks must not
    // be mixed.
    m_endTime = TimeGetMs() + durationMs;
    m_endSet = true;
    NotifyUpdated();
}

CObjectiveIntimidateScaled::CObjectiveIntimidateScaled(uint32_t uniqueId, const wchar* text, const wchar* subText,
                                                       uint32_t flags)
    : CObjective(uniqueId), m_flags(flags) {
    m_text.Set(text);
    m_subText.SetIfNotEmpty(subText);
}

void CObjectiveIntimidateScaled::SetPercent(float percent) {
    m_percent = percent;
    NotifyUpdated();
}

// Creation schedules nothing; the countdown begins with the first Set.
CObjectiveTimer::CObjectiveTimer(uint32_t uniqueId, uint32_t flags, uint32_t value, const wchar* text)
    : CObjective(uniqueId), m_flags(flags), m_value(value) {
    m_text.SetIfNotEmpty(text);
}

CObjectiveTimer::~CObjectiveTimer() {
    // A pending schedule must not outlive the object it was made for.
    Cancel();
}

uint32_t CObjectiveTimer::GetTimeRemaining() const {
    // While paused, the moment of the pause stands in for the current time, so the result stays
    // the same. Set to 60000 and paused at 1000, the end is 61000 and each read gives 60000.
    return ObjectiveRemainingMs(m_endTime, m_paused ? m_pausedAt : AgentWorldGetTime());
}

// Replaces the whole timer state. Nothing is carried over from an earlier pause, so the message
// that resumes a timer has to bring the time still left.
void CObjectiveTimer::Set(uint32_t durationMs, bool paused) {
    // Read once, so that the end time and the pause moment come from the same instant and a paused
    // timer shows exactly durationMs.
    const uint32_t now = AgentWorldGetTime();
    m_endTime = now + durationMs;
    m_paused = paused;
    if (paused) {
        m_pausedAt = now;
        Cancel();
    } else {
        m_pausedAt = 0;
        // The old schedule goes first, so a repeated Set leaves only the newest deadline pending.
        Cancel();
        Schedule(durationMs);
    }
    NotifyUpdated();
}

CObjectiveTvtHold::CObjectiveTvtHold(uint32_t uniqueId, const Content::IContentDef* objectiveDef, uint32_t count,
                                     uint32_t targetCount)
    : CObjective(uniqueId), m_count(count), m_targetCount(targetCount), m_tvtObjectiveDef(objectiveDef) {}

// The target is replaced together with the count, so it may change during the objective's life.
void CObjectiveTvtHold::Update(uint32_t count, uint32_t targetCount) {
    m_count = count;
    m_targetCount = targetCount;
    NotifyUpdated();
}

CObjectiveTvtOrbResetTimer::CObjectiveTvtOrbResetTimer(uint32_t uniqueId, uint32_t value, const wchar* text)
    : CObjective(uniqueId), m_value(value) {
    m_text.SetIfNotEmpty(text);
}

// The value is kept as a plain number. No clock is read and nothing is scheduled, so it does not
// count down between messages.
void CObjectiveTvtOrbResetTimer::SetValue(uint32_t value) {
    m_value = value;
    NotifyUpdated();
}

// The duration is only recorded here. The end time and the schedule are set by Update.
CObjectiveTvtUpgrade::CObjectiveTvtUpgrade(uint32_t uniqueId, const Content::IContentDef* objectiveDef,
                                           const Content::IContentDef* upgradeLineDef, uint32_t progress,
                                           uint32_t durationMs, uint8_t tier, uint8_t flags)
    : CObjective(uniqueId),
      m_flags(flags),
      m_duration(durationMs),
      m_progress(progress),
      m_tier(tier),
      m_upgradeLineDef(upgradeLineDef),
      m_tvtObjectiveDef(objectiveDef) {}

CObjectiveTvtUpgrade::~CObjectiveTvtUpgrade() {
    Cancel();
}

uint32_t CObjectiveTvtUpgrade::GetTimeRemaining() const {
    // Has to read the same clock that Update used for the end time.
    return ObjectiveRemainingMs(m_endTime, AgentWorldGetTime());
}

// Each update restarts the countdown from now. One at 1000 with 20000 ends at 21000; another at
// 6000 with 20000 moves the end to 26000, and Cancel drops the first deadline before the second is
// scheduled.
void CObjectiveTvtUpgrade::Update(uint32_t progress, uint32_t durationMs) {
    m_progress = progress;
    m_duration = durationMs;
    m_endTime = AgentWorldGetTime() + durationMs;
    Cancel();
    Schedule(durationMs);
    NotifyUpdated();
}

//============================================================================
// Messages
//============================================================================

namespace {

#pragma pack(push, 1)
// Packing puts each field right behind the last: uniqueId is at offset 2 and this struct takes 7
// bytes, where natural alignment would make it 12. Read copies sizeof bytes, so with padding the
// later fields would come from the wrong place. Texts are held as pointers, not as characters in
// the struct.
struct MsgIdByte {
    uint16_t msgId;
    uint32_t uniqueId;
    uint8_t value;
};
// The record for this message declares a plain DWORD. The copy in Read puts its four bytes into
// the float unchanged, with no conversion from an integer.
struct MsgIdFloatValue {
    uint16_t msgId;
    uint32_t uniqueId;
    float value;
};
struct MsgCaptureCreate {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t teamId;
    uint32_t flags;
    float progress;
    const wchar* text;
};
struct MsgCaptureUpdate {
    uint16_t msgId;
    uint32_t uniqueId;
    float progress;
    uint32_t primaryTeamId;
    uint32_t secondaryTeamId;
};
struct MsgCollectCreate {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t itemId;
    uint32_t speciesId;
    const wchar* text;
};
struct MsgCollectUpdate {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t count;
    uint32_t value;
    float progress;
    uint32_t durationMs;
};
struct MsgTimerCreate {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t flags;
    uint32_t value;
    const wchar* text;
};
struct MsgTimerSet {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t durationMs;
    uint8_t paused;
};
// Only the create handler uses this layout: a is the data id of the objective definition, b the
// count and c the target count.
struct MsgHold {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t a;
    uint32_t b;
    uint32_t c;
};
struct MsgOrbCreate {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t value;
    const wchar* text;
};
// Two single bytes close the message, so the size is 2 + 5 * 4 + 2 = 24. Flags are one byte here,
// while the other create messages that carry flags use four.
struct MsgUpgradeCreate {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t objectiveId;
    uint32_t upgradeLineId;
    uint32_t progress;
    uint32_t durationMs;
    uint8_t tier;
    uint8_t flags;
};
#pragma pack(pop)

// An id of 0 means that none is named and gives null without a lookup or a log line. Use it for
// definitions the objective can do without.
const Content::IContentDef* Def(uint32_t type, uint32_t dataId) {
    return dataId ? ContentContext()->FindByDataId(type, dataId) : nullptr;
}

// Teams have no data id: the messages name them by uid.
const Content::IContentDef* Team(uint32_t uid) {
    return uid ? ContentContext()->FindByUid(CONTENT_TYPE_TEAM, uid) : nullptr;
}

// A definition the objective cannot be without; null with a log line.
const Content::IContentDef* Required(uint32_t type, uint32_t dataId, const char* check) {
    // The second argument is a uid for teams and a data id for other types. A team uid of 0 ends
    // as null in Team, so it is refused here like an unknown one.
    const Content::IContentDef* def =
        type == CONTENT_TYPE_TEAM ? Team(dataId) : ContentContext()->FindByDataId(type, dataId);
    if (!def)
        LogPrintf(LOG_ERROR, "Objective: create names unknown definition %u of type %u; dropped (%s)", dataId, type,
                  check);
    return def;
}

// New takes its arguments by value, so no reference binds to a misaligned field of the packed
// copy. Like the other handlers here it returns 1 whatever became of the objective.
int32_t RecvBreakMoraleCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgTextsFlags>(msg);
    HandlerCreate(New<CObjectiveBreakMorale, uint32_t, const wchar*, const wchar*, uint32_t>(m.uniqueId, m.text,
                                                                                            m.subText, m.flags));
    return 1;
}

int32_t RecvBreakMoraleSet(uintptr_t, void* msg) {
    const auto m = Read<MsgIdByte>(msg);
    // The getter is passed as a member pointer and gives null for an objective of another kind. A
    // non-null result is therefore both registered and of the right kind; otherwise the update is
    // dropped with a log line.
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetBreakMoraleData, "objectiveBreakMorale"))
        kind->SetMorale(m.value);
    return 1;
}

int32_t RecvCaptureCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgCaptureCreate>(msg);
    // The team is resolved before anything is allocated, so a refused creation leaves no object to
    // free.
    if (const Content::IContentDef* team = Required(CONTENT_TYPE_TEAM, m.teamId, "m_targetTeam"))
        HandlerCreate(New<CObjectiveCaptureLocation, uint32_t, const Content::IContentDef*, uint32_t, float,
                          const wchar*>(m.uniqueId, team, m.flags, m.progress, m.text));
    return 1;
}

int32_t RecvCaptureUpdate(uintptr_t, void* msg) {
    const auto m = Read<MsgCaptureUpdate>(msg);
    // Unlike at creation, a team that is not found does not stop the update; the progress still
    // goes through with a null team.
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetCaptureLocationData, "objectiveCapture"))
        kind->Update(m.progress, Team(m.primaryTeamId), Team(m.secondaryTeamId));
    return 1;
}

int32_t RecvCollectCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgCollectCreate>(msg);
    // Item and species are both optional, so the objective is made even when one or both are null.
    HandlerCreate(New<CObjectiveCollectItems, uint32_t, const Content::IContentDef*, const Content::IContentDef*,
                      const wchar*>(m.uniqueId, Def(CONTENT_TYPE_ITEM, m.itemId),
                                    Def(CONTENT_TYPE_SPECIES, m.speciesId), m.text));
    return 1;
}

int32_t RecvCollectUpdate(uintptr_t, void* msg) {
    const auto m = Read<MsgCollectUpdate>(msg);
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetCollectItemsData, "objectiveCollectItems"))
        kind->Update(m.count, m.value, m.progress, m.durationMs);
    return 1;
}

int32_t RecvIntimidateScaledCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgTextsFlags>(msg);
    HandlerCreate(New<CObjectiveIntimidateScaled, uint32_t, const wchar*, const wchar*, uint32_t>(
        m.uniqueId, m.text, m.subText, m.flags));
    return 1;
}

int32_t RecvIntimidateScaledSet(uintptr_t, void* msg) {
    const auto m = Read<MsgIdFloatValue>(msg);
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetIntimidateScaledData, "objectiveIntimidateScaled"))
        kind->SetPercent(m.value);
    return 1;
}

int32_t RecvTimerCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgTimerCreate>(msg);
    HandlerCreate(New<CObjectiveTimer, uint32_t, uint32_t, uint32_t, const wchar*>(m.uniqueId, m.flags, m.value, m.text));
    return 1;
}

int32_t RecvTimerSet(uintptr_t, void* msg) {
    const auto m = Read<MsgTimerSet>(msg);
    // The one handler here that passes checkZero as false; the rest keep the default of true. Any
    // non-zero paused byte counts as paused.
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetTimerData, "objectiveTimer", false))
        kind->Set(m.durationMs, m.paused != 0);
    return 1;
}

int32_t RecvHoldCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgHold>(msg);
    if (const Content::IContentDef* def = Required(CONTENT_TYPE_TVT_OBJECTIVE, m.a, "m_tvtObjectiveDef"))
        HandlerCreate(New<CObjectiveTvtHold, uint32_t, const Content::IContentDef*, uint32_t, uint32_t>(m.uniqueId, def,
                                                                                                       m.b, m.c));
    return 1;
}

int32_t RecvHoldUpdate(uintptr_t, void* msg) {
    const auto m = Read<MsgIdPair>(msg);
    // The shared pair layout carries the count in a and the target count in b.
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetTvtHoldData, "objectiveTvtHold"))
        kind->Update(m.a, m.b);
    return 1;
}

int32_t RecvOrbCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgOrbCreate>(msg);
    HandlerCreate(New<CObjectiveTvtOrbResetTimer, uint32_t, uint32_t, const wchar*>(m.uniqueId, m.value, m.text));
    return 1;
}

int32_t RecvOrbUpdate(uintptr_t, void* msg) {
    const auto m = Read<MsgIdWord>(msg);
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetTvtOrbResetTimerData, "objectiveTvtOrbResetTimer"))
        kind->SetValue(m.value);
    return 1;
}

int32_t RecvUpgradeCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgUpgradeCreate>(msg);
    const Content::IContentDef* objective = Required(CONTENT_TYPE_TVT_OBJECTIVE, m.objectiveId, "m_tvtObjectiveDef");
    // The line is looked up only once the objective definition is known. If both ids are unknown,
    // only the m_tvtObjectiveDef line is logged.
    const Content::IContentDef* line =
        objective ? Required(CONTENT_TYPE_TVT_UPGRADE_LINE, m.upgradeLineId, "m_upgradeLineDef") : nullptr;
    if (line)
        HandlerCreate(New<CObjectiveTvtUpgrade, uint32_t, const Content::IContentDef*, const Content::IContentDef*,
                          uint32_t, uint32_t, uint8_t, uint8_t>(m.uniqueId, objective, line, m.progress, m.durationMs,
                                                                m.tier, m.flags));
    return 1;
}

int32_t RecvUpgradeUpdate(uintptr_t, void* msg) {
    const auto m = Read<MsgIdPair>(msg);
    // Here a is the progress and b the new duration in milliseconds.
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetTvtUpgradeData, "objectiveTvtUpgrade"))
        kind->Update(m.a, m.b);
    return 1;
}

using namespace Field;

// Each record starts with the message id, ends with END and lists the fields in the order of its
// struct: DW for four bytes, BY for one, TEXT for a pointer. In R_194 the four DW are uniqueId,
// teamId, flags and progress. Change a record and its struct together.
MsgFieldDef R_192[] = {ID(0x192), DW, TEXT, TEXT, DW, END};
MsgFieldDef R_193[] = {ID(0x193), DW, BY, END};
MsgFieldDef R_194[] = {ID(0x194), DW, DW, DW, DW, TEXT, END};
MsgFieldDef R_195[] = {ID(0x195), DW, DW, DW, DW, END};
MsgFieldDef R_197[] = {ID(0x197), DW, DW, DW, TEXT, END};
MsgFieldDef R_196[] = {ID(0x196), DW, DW, DW, DW, DW, END};
MsgFieldDef R_1AD[] = {ID(0x1ad), DW, TEXT, TEXT, DW, END};
MsgFieldDef R_1AC[] = {ID(0x1ac), DW, DW, END};
MsgFieldDef R_1B4[] = {ID(0x1b4), DW, DW, DW, TEXT, END};
MsgFieldDef R_1B3[] = {ID(0x1b3), DW, DW, BY, END};
MsgFieldDef R_1F7[] = {ID(0x1f7), DW, DW, DW, DW, END};
MsgFieldDef R_1F6[] = {ID(0x1f6), DW, DW, DW, END};
MsgFieldDef R_26D[] = {ID(0x26d), DW, DW, TEXT, END};
MsgFieldDef R_26C[] = {ID(0x26c), DW, DW, END};
MsgFieldDef R_225[] = {ID(0x225), DW, DW, DW, DW, DW, BY, BY, END};
MsgFieldDef R_224[] = {ID(0x224), DW, DW, DW, END};

// Handlers take an untyped pointer, so the compiler cannot notice a record paired with the wrong
// handler. Check each pair by hand when adding a row.
const MsgRecvDef RECV[] = {
    {R_192, RecvBreakMoraleCreate}, {R_193, RecvBreakMoraleSet},
    {R_194, RecvCaptureCreate},     {R_195, RecvCaptureUpdate},
    {R_197, RecvCollectCreate},     {R_196, RecvCollectUpdate},
    {R_1AD, RecvIntimidateScaledCreate}, {R_1AC, RecvIntimidateScaledSet},
    {R_1B4, RecvTimerCreate},       {R_1B3, RecvTimerSet},
    {R_1F7, RecvHoldCreate},        {R_1F6, RecvHoldUpdate},
    {R_26D, RecvOrbCreate},         {R_26C, RecvOrbUpdate},
    {R_225, RecvUpgradeCreate},     {R_224, RecvUpgradeUpdate},
};
// The copy below runs to the constant and not to the size of this table. With fewer rows than that
// it would read past the end, and with more it would leave some out.
static_assert(std::size(RECV) == OBJECTIVE_PROGRESS_RECV_COUNT);

}  // namespace

// The caller's array needs room for OBJECTIVE_PROGRESS_RECV_COUNT entries. The records they refer
// to are static, so the copied entries stay valid.
uint32_t ObjectiveProgressRecvDefs(MsgRecvDef* table) {
    for (uint32_t i = 0; i < OBJECTIVE_PROGRESS_RECV_COUNT; ++i)
        table[i] = RECV[i];
    return OBJECTIVE_PROGRESS_RECV_COUNT;
}

}  // namespace ObjectiveClient
