/*
 * Follows a player's active quest from reported goals and steps. CQuestMgr tests each message
 * against the current state, logs and drops one that does not fit, and passes the others to the
 * CQuest, which owns the steps of its active goal. Completing the last open step ends the goal;
 * the quest then waits for the next SetActiveGoal, or is complete if no goal follows. Listeners of
 * the manager register after SetReported and leave when Reset tells them. The manager also creates
 * and removes two map markers as positions, goals and marker-concealing steps change.
 */
#include "Game/Char/CharQuest.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <cfloat>
#include <string>

namespace CharClient {

using namespace Content;

namespace {

// The two keys tell the host which of the markers it is creating.
constexpr uint32_t QUEST_MARKER_TARGET_KEY = 70;
constexpr uint32_t QUEST_MARKER_REDIRECTOR_KEY = 71;

// A position counts as unset when all three coordinates are FLT_MAX; a single one at that value
// still leaves it set.
bool IsSet(const float position[3]) {
    return !(position[0] == FLT_MAX && position[1] == FLT_MAX && position[2] == FLT_MAX);
}

void Unset(float position[3]) {
    position[0] = position[1] = position[2] = FLT_MAX;
}

}  // namespace

// Reads the content definition, which SetStepHidden does not touch: that method changes the flags
// of this step's own state.
bool CQuestStep::IsHiddenByDefinition() const {
    return m_step->GetFlags() & QUEST_STEP_DEF_HIDDEN;
}

//============================================================================
// The quest
//============================================================================

CQuest::CQuest(CQuestMgr* mgr, const CQuestDef* def, bool isComplete)
    : m_def(def), m_mgr(mgr), m_flags(isComplete ? 1u : 0u) {
    m_steps.SetGrowStep(64);
}

CQuest::~CQuest() {
    // The listeners are told while the steps still exist, and are expected to unregister during
    // this call, as the next line asserts.
    m_notify.ForEach(&IQuestNotify::OnQuestDestroyed, this);
    ASSERTMSG(!m_notify.Head().IsValid(), "!m_notifyList.Head().IsValid()");
    FreeSteps();
}

// The quest owns its steps, so pointers obtained from GetStep or FindStep end here. This runs
// whenever a goal is completed.
void CQuest::FreeSteps() {
    for (CQuestStep* step : m_steps)
        delete step;
    m_steps.SetCount(0);
}

const CQuestStep* CQuest::GetStep(uint32_t index) const {
    ASSERTMSG(index < m_steps.Count(), "index < m_stepArray.Count()");
    return index < m_steps.Count() ? m_steps[index] : nullptr;
}

// The active goal is complete only with the quest itself, and without an active goal the answer is
// true for whichever goal is asked about. Otherwise the order in the definition decides.
bool CQuest::IsGoalComplete(const CQuestGoal* goal) const {
    ASSERTMSG(goal, "goal");
    if (!goal)
        return false;
    if (goal == m_activeGoal)
        return IsComplete();
    if (!m_activeGoal)
        return true;
    // Whichever of the two goals comes first settles it. With goals A, B, C and B active, A is met
    // before B and is complete, while for C the loop meets B first and answers false.
    for (uint32_t i = 0; i < m_def->GetGoalCount(); ++i) {
        const CQuestGoal* each = m_def->GetGoal(i);
        if (each == goal)
            return true;
        if (each == m_activeGoal)
            return false;
    }
    ASSERTMSG(false, "Could not find goal.");
    return false;
}

bool CQuest::IsOnFinalGoal() const {
    const uint32_t goals = m_def->GetGoalCount();
    // The count is tested before 1 is taken from it, since an unsigned 0 would wrap to a huge
    // index.
    return m_activeGoal && goals && m_def->GetGoal(goals - 1) == m_activeGoal;
}

// Null when no goal is active or the active one is the last; the bound on i + 1 keeps the lookup
// inside the list.
const CQuestGoal* CQuest::GetNextGoal() const {
    for (uint32_t i = 0; m_activeGoal && i + 1 < m_def->GetGoalCount(); ++i)
        if (m_def->GetGoal(i) == m_activeGoal)
            return m_def->GetGoal(i + 1);
    return nullptr;
}

void CQuest::RegisterNotify(IQuestNotify* notify) {
    ASSERTMSG(!m_notify.Find(notify).IsValid(), "!iterator.IsValid()");
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CQuest::UnregisterNotify(IQuestNotify* notify) {
    ASSERTMSG(m_notify.Find(notify).IsValid(), "iterator.IsValid()");
    m_notify.Remove(notify);
}

void CQuest::RequestGuestCompletion(uint32_t choice) {
    ASSERTMSG(m_guestAvailable, "m_guestCompletionIsAvailable");
    // The choice is cut to its low byte before it is sent, so 256 would go out as 0.
    CharSendGuestCompletion(choice & 0xFF);
}

void CQuest::ChooseReward(uint32_t itemDataId) {
    ASSERTMSG(IsComplete(), "IsComplete()");
    // A quest without item rewards sends 0, whatever id the caller gave.
    CharSendChooseReward(m_def->GetItemRewardCount() ? itemDataId : 0);
}

namespace {

constexpr uint32_t TEXT_LITERAL = 49787;

// A line of the debug dump: the literal, then a text id's text when one
// is given, then a second literal.
void DumpLine(const std::u16string& literal, uint32_t textId = 0, const std::u16string& after = u"") {
    const wchar* line = TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, literal.c_str())});
    if (textId)
        line = TextAppendId(line, textId);
    if (!after.empty())
        line = TextAppendIdArgs(line, TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, after.c_str())});
    CharHost()->PostDebugLine(line);
}

// Digits come out lowest first and are put in front: 205 yields 5, then 05, then 205. The loop
// tests at its end so that 0 still gives one digit.
std::u16string Number(uint32_t value) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value);
    return digits;
}

}  // namespace

// Prints the quest up to its active goal: completed goals as one line, the active one with its
// steps, and nothing of the goals after it. The list of rewards follows only once the quest is
// complete.
void CQuest::DebugDump() const {
    const wchar* name = m_def->m_header.GetName().str;
    DumpLine(u"", m_def->m_TextName,
             u" (Name: " + std::u16string(name ? name : u"") + u" Id: " + Number(m_def->GetDataId()) + u")");
    for (uint32_t i = 0; i < m_def->GetGoalCount(); ++i) {
        const CQuestGoal* goal = m_def->GetGoal(i);
        if (!goal)
            continue;
        // Stays 0 when the goal supplies no text, and DumpLine then leaves that part out.
        uint32_t text = 0;
        goal->GetTextActive(&text);
        if (goal != m_activeGoal) {
            if (!IsComplete() && !IsGoalComplete(goal))
                break;
            DumpLine(u"[Goal]: (Completed) ", text);
            continue;
        }
        DumpLine(u"[Goal]: (Active) ", text);
        for (const CQuestStep* step : m_steps) {
            uint32_t stepText = 0;
            step->GetContentStep()->GetTextName(&stepText);
            DumpLine(step->IsComplete() ? u"  [Step]: (Completed) " : u"  [Step]: ", stepText);
        }
        break;
    }
    if (!IsComplete())
        return;
    DumpLine(u"Please choose one of the following items for your quest reward by typing \" /.questcomplete #\". # is "
             u"the item's data id");
    for (uint32_t i = 0; i < m_def->GetItemRewardCount(); ++i) {
        const CQuestItemReward* reward = m_def->GetItemReward(i);
        // Only rewards of type 1 that really hold an item definition are listed; others are passed
        // over.
        const CItemDef* item = reward && reward->GetType() == 1 ? ContentDefCast<CItemDef>(reward->GetItem()) : nullptr;
        if (item)
            DumpLine(u"Data id (" + Number(item->GetDataId()) + u") = ", item->m_TextName);
    }
}

// Step ids are signed in the content and unsigned in the messages, hence the cast. Without an
// active goal the list is empty and nothing is found.
CQuestStep* CQuest::FindStep(uint32_t stepId) const {
    for (CQuestStep* step : m_steps)
        if (static_cast<uint32_t>(step->GetContentStep()->GetId()) == stepId)
            return step;
    return nullptr;
}

bool CQuest::SetActiveGoal(uint32_t goalId) {
    // A goal can start only when the one before it has ended and its steps are freed, so two goals
    // cannot mix their steps.
    if (IsComplete() || m_activeGoal || m_steps.Count())
        return false;
    const CQuestGoal* goal = nullptr;
    for (uint32_t i = 0; i < m_def->GetGoalCount() && !goal; ++i)
        if (m_def->GetGoal(i) && static_cast<uint32_t>(m_def->GetGoal(i)->GetId()) == goalId)
            goal = m_def->GetGoal(i);
    if (!goal)
        return false;
    m_activeGoal = goal;
    // Null steps in the definition are skipped, so the quest may hold fewer steps than the goal
    // lists.
    for (uint32_t i = 0; i < goal->GetStepCount(); ++i)
        if (const Content::CQuestStep* step = goal->GetStep(i))
            m_steps.Add(new CQuestStep(step, step->GetFlags() & QUEST_STEP_DEF_UNREVEALED));
    // CompleteGoal says nothing when another goal follows, so the change is told here, together
    // with the goal that came before. The steps are in place by then and listeners can read them.
    if (m_lastGoal != goal)
        m_notify.ForEach(&IQuestNotify::OnActiveGoalChanged, this, m_lastGoal);
    return true;
}

// Replaces the whole flag byte and the objective without telling the listeners.
bool CQuest::SetStepState(uint32_t stepId, uint32_t flags, uint32_t objectiveId) {
    CQuestStep* step = !IsComplete() && m_activeGoal ? FindStep(stepId) : nullptr;
    if (!step)
        return false;
    step->m_flags = flags & 0xFF;
    step->m_objectiveId = objectiveId;
    return true;
}

bool CQuest::SetStepObjective(uint32_t stepId, uint32_t objectiveId) {
    CQuestStep* step = m_activeGoal ? FindStep(stepId) : nullptr;
    // An objective that is already set is not replaced here; SetStepState can overwrite it.
    if (!step || step->m_objectiveId)
        return false;
    step->m_objectiveId = objectiveId;
    return true;
}

bool CQuest::CompleteStep(uint32_t stepId) {
    CQuestStep* found = !IsComplete() && m_activeGoal ? FindStep(stepId) : nullptr;
    if (!found)
        return false;
    // Taken before the step can be freed: if this was the last open step, CompleteGoal deletes it
    // and found points nowhere. The definition is still good for the notification at the end.
    const Content::CQuestStep* contentStep = found->GetContentStep();
    found->m_flags |= QUEST_STEP_FLAG_COMPLETE;
    bool open = false;
    // Hidden and unrevealed steps count as well, so they too hold the goal open until they are
    // complete.
    for (const CQuestStep* step : m_steps)
        open |= !step->IsComplete();
    // This runs before OnStepComplete is sent. For the last step of the quest, listeners therefore
    // hear that the quest is complete before they hear of the step.
    if (!open)
        CompleteGoal();
    m_notify.ForEach(&IQuestNotify::OnStepComplete, this, contentStep);
    return true;
}

void CQuest::CompleteGoal() {
    const CQuestGoal* next = nullptr;
    // The next goal has to be looked up while the active one is still known, because it is cleared
    // just below. For the last goal the loop finds nothing.
    for (uint32_t i = 0; i + 1 < m_def->GetGoalCount(); ++i)
        if (m_def->GetGoal(i) == m_activeGoal)
            next = m_def->GetGoal(i + 1);
    m_lastGoal = m_activeGoal;
    m_activeGoal = nullptr;
    FreeSteps();
    // With a goal still to come, the quest stays without an active goal and without steps until
    // SetActiveGoal names the next one.
    if (!next) {
        Complete();
        m_notify.ForEach(&IQuestNotify::OnActiveGoalChanged, this, m_lastGoal);
    }
}

// The flag is set and the steps are freed before the listeners are told, so a callback sees a
// finished quest with no goal.
void CQuest::Complete() {
    m_flags |= 1;
    m_lastGoal = m_activeGoal;
    m_activeGoal = nullptr;
    FreeSteps();
    m_notify.ForEach(&IQuestNotify::OnQuestComplete, this);
}

// Listeners are told even if the step already had the requested state.
bool CQuest::SetStepHidden(uint32_t stepId, bool hidden) {
    CQuestStep* step = m_activeGoal ? FindStep(stepId) : nullptr;
    if (!step)
        return false;
    if (hidden)
        step->m_flags |= QUEST_STEP_FLAG_HIDDEN;
    else
        step->m_flags &= ~QUEST_STEP_FLAG_HIDDEN;
    m_notify.ForEach(&IQuestNotify::OnStepVisibilityChanged, this, step->GetContentStep());
    return true;
}

bool CQuest::RevealStep(uint32_t stepId) {
    CQuestStep* step = FindStep(stepId);
    if (!step)
        return false;
    step->m_flags &= ~QUEST_STEP_FLAG_UNREVEALED;
    m_notify.ForEach(&IQuestNotify::OnStepRevealed, this, step->GetContentStep());
    // A step that is hidden as well stays out of sight after it is revealed, so its visibility has
    // not changed.
    if (!step->IsHidden())
        m_notify.ForEach(&IQuestNotify::OnStepVisibilityChanged, this, step->GetContentStep());
    return true;
}

bool CQuest::SetGuestCompletion(bool isAvailable, const CQuestDef* successor) {
    // An unchanged report returns false, which the manager logs as a refusal.
    if (isAvailable == m_guestAvailable && successor == m_successor)
        return false;
    // The old values are kept aside because listeners receive them after the new ones are stored.
    const bool previous = m_guestAvailable;
    const CQuestDef* previousSuccessor = m_successor;
    m_guestAvailable = isAvailable;
    m_successor = successor;
    m_notify.ForEach(&IQuestNotify::OnGuestCompletionChanged, this, previous, previousSuccessor);
    return true;
}

//============================================================================
// The manager
//============================================================================

CQuestMgr::CQuestMgr(CPlayer* player) : m_player(player) {
    m_completed.SetGrowStep(64);
    // Both positions start unset, so no marker is created until SetMarkerPositions supplies one.
    Unset(m_targetPosition);
    Unset(m_redirectorPosition);
}

CQuestMgr::~CQuestMgr() {
    // Reset refuses and logs when nothing was reported, so it is skipped in that case. The delete
    // below then frees a quest that was created before the report; after a Reset it meets null.
    if (m_initialized)
        Reset();
    delete m_activeQuest;
    RemoveMarkers();
}

// Logs and gives false, so a caller can refuse and return in one statement.
bool CQuestMgr::Refuse(const wchar* what) const {
    LogPrintf(LOG_ERROR, u"CharClient: the quest message of player %u is dropped: %s.", m_player->GetPlayerId(),
              what);
    return false;
}

const CQuestDef* CQuestMgr::GetCompletedQuest(uint32_t index) const {
    ASSERTMSG(index < m_completed.Count(), "index < m_count");
    return index < m_completed.Count() ? m_completed[index] : nullptr;
}

void CQuestMgr::RegisterNotify(IQuestMgrNotify* notify) {
    // Listeners belong to the time between SetReported and Reset, which expects the list to be
    // empty when it ends.
    ASSERTMSG(m_initialized, "m_initialized");
    ASSERTMSG(!m_notify.Find(notify).IsValid(), "!iterator.IsValid()");
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CQuestMgr::UnregisterNotify(IQuestMgrNotify* notify) {
    ASSERTMSG(m_notify.Find(notify).IsValid(), "iterator.IsValid()");
    m_notify.Remove(notify);
}

bool CQuestMgr::ClearCompletedQuests() {
    if (m_initialized)
        return Refuse(u"the quest state was reported already");
    m_completed.SetCount(0);
    return true;
}

bool CQuestMgr::AddCompletedQuests(const uint32_t* questDataIds, uint32_t count) {
    // The ids are all checked before the first is added, so one unknown id leaves the list as it
    // was.
    for (uint32_t i = 0; i < count; ++i)
        if (!ContentDefCast<CQuestDef>(ContentContext()->GetQuestDef(questDataIds[i])))
            return Refuse(u"a completed quest is not known");
    for (uint32_t i = 0; i < count; ++i)
        m_completed.Add(ContentDefCast<CQuestDef>(ContentContext()->GetQuestDef(questDataIds[i])));
    return true;
}

// Tells no one about the quest. Its goal and steps can be filled in first, and PublishQuest then
// announces it.
bool CQuestMgr::CreateQuest(uint32_t questDataId, bool isComplete) {
    if (m_activeQuest)
        return Refuse(u"a quest is active already");
    const CQuestDef* def = ContentDefCast<CQuestDef>(ContentContext()->GetQuestDef(questDataId));
    if (!def)
        return Refuse(u"the quest is not known");
    m_activeQuest = new CQuest(this, def, isComplete);
    return true;
}

bool CQuestMgr::SetActiveGoal(uint32_t goalId) {
    if (!m_activeQuest || !m_activeQuest->SetActiveGoal(goalId))
        return Refuse(u"no goal of the active quest can start with that id");
    UpdateMarkers();
    return true;
}

bool CQuestMgr::SetStepState(uint32_t stepId, uint32_t flags, uint32_t objectiveId) {
    if (!m_activeQuest || !m_activeQuest->SetStepState(stepId, flags, objectiveId))
        return Refuse(u"no open step has that id");
    return true;
}

bool CQuestMgr::SetStepObjective(uint32_t stepId, uint32_t objectiveId) {
    if (!m_activeQuest || !m_activeQuest->SetStepObjective(stepId, objectiveId))
        return Refuse(u"no step without an objective has that id");
    return true;
}

bool CQuestMgr::SetReported() {
    // Set before the player passes the news on, because RegisterNotify asserts this flag and a
    // listener may register in response.
    m_initialized = true;
    m_player->NotifyQuestMgrReported();
    return true;
}

bool CQuestMgr::PublishQuest() {
    if (!m_activeQuest)
        return Refuse(u"no quest is active");
    // Null stands for the previous quest, while DestroyQuest passes the old one. The cast gives
    // the null the pointer type that the callback takes.
    m_notify.ForEach(&IQuestMgrNotify::OnActiveQuestChanged, this, static_cast<CQuest*>(nullptr));
    // Positions may have arrived before there was a quest to own the markers, so they are tried
    // again here.
    if ((IsSet(m_redirectorPosition) || IsSet(m_targetPosition)) && !HasMarkers())
        UpdateMarkers();
    return true;
}

bool CQuestMgr::CompleteStep(uint32_t stepId) {
    if (!m_activeQuest)
        return Refuse(u"no quest is active");
    const CQuestStep* step = m_activeQuest->FindStep(stepId);
    // Read before the step is completed, since completing the last one frees the steps of the
    // goal.
    const bool conceals = step && (step->GetContentStep()->GetFlags() & QUEST_STEP_DEF_CONCEALS_MARKERS);
    if (!m_activeQuest->CompleteStep(stepId))
        return Refuse(u"no open step has that id");
    // A finished quest joins the completed list only after its own listeners were told. If the
    // goal goes on, a completed concealing step may let the markers return. If the goal ended and
    // another follows, SetActiveGoal brings them back.
    if (m_activeQuest->IsComplete())
        m_completed.Add(m_activeQuest->GetQuestDef());
    else if (m_activeQuest->GetActiveGoal() && conceals)
        UpdateMarkers();
    return true;
}

bool CQuestMgr::SetStepHidden(uint32_t stepId, bool hidden) {
    if (!m_activeQuest || !m_activeQuest->SetStepHidden(stepId, hidden))
        return Refuse(u"no step has that id");
    return true;
}

bool CQuestMgr::RevealStep(uint32_t stepId) {
    if (!m_activeQuest || !m_activeQuest->RevealStep(stepId))
        return Refuse(u"no step has that id");
    // A concealing step takes the markers away once it is revealed. They can return when
    // CompleteStep closes it.
    const CQuestStep* step = m_activeQuest->FindStep(stepId);
    if (step && (step->GetContentStep()->GetFlags() & QUEST_STEP_DEF_CONCEALS_MARKERS))
        RemoveMarkers();
    return true;
}

bool CQuestMgr::SetGuestCompletion(bool isAvailable, const CQuestDef* successor) {
    if (!m_activeQuest || !m_activeQuest->SetGuestCompletion(isAvailable, successor))
        return Refuse(u"the guest completion does not change");
    return true;
}

void CQuestMgr::SetMarkerPositions(const float redirector[3], const float target[3]) {
    for (uint32_t i = 0; i < 3; ++i) {
        m_redirectorPosition[i] = redirector[i];
        m_targetPosition[i] = target[i];
    }
    // The old markers have to go first: UpdateMarkers leaves standing markers alone, and they
    // would stay at the former positions.
    RemoveMarkers();
    UpdateMarkers();
}

bool CQuestMgr::DestroyQuest(uint32_t questDataId) {
    if (!m_activeQuest || m_activeQuest->GetQuestDef()->GetDataId() != questDataId)
        return Refuse(u"the quest is not the active one");
    // The manager lets go of the quest before it tells the listeners, so they find no active
    // quest, yet the old one they are handed is still alive. It is deleted after that.
    CQuest* old = m_activeQuest;
    m_activeQuest = nullptr;
    m_notify.ForEach(&IQuestMgrNotify::OnActiveQuestChanged, this, old);
    delete old;
    return true;
}

bool CQuestMgr::Reset() {
    if (!m_initialized)
        return Refuse(u"the quest state was not reported");
    // Sent while the quest and the completed list still exist. Listeners have to unregister in
    // this call, as the next line asserts.
    m_notify.ForEach(&IQuestMgrNotify::OnQuestMgrReset, this);
    ASSERTMSG(!m_notify.Head().IsValid(), "!m_notifyList.Head().IsValid()");
    delete m_activeQuest;
    m_activeQuest = nullptr;
    m_completed.Free();
    m_initialized = false;
    RemoveMarkers();
    return true;
}

void CQuestMgr::RemoveMarkers() {
    ICharHost* host = CharHost();
    // Noted before the ids are cleared. They are cleared before the refresh, so the host is then
    // given 0 for the redirector.
    const bool hadRedirector = m_redirectorMarker != 0;
    if (m_targetMarker)
        host->FreeMapMarker(m_targetMarker);
    if (m_redirectorMarker)
        host->FreeMapMarker(m_redirectorMarker);
    m_targetMarker = 0;
    m_redirectorMarker = 0;
    // The floor changers that led to the redirector go back to plain.
    if (hadRedirector)
        RefreshFloorMarkers();
}

// Returns true when markers stand, whether new or from before. It needs a set position, an active
// goal and no open step that conceals them.
bool CQuestMgr::UpdateMarkers() {
    if (!IsSet(m_redirectorPosition) && !IsSet(m_targetPosition))
        return false;
    // Markers that exist are kept, so repeated calls do not create a second pair.
    if (HasMarkers())
        return true;
    if (!m_activeQuest || !m_activeQuest->GetActiveGoal())
        return false;
    // A single open step with this flag holds back both markers, whatever the other steps allow.
    for (uint32_t i = 0; i < m_activeQuest->GetStepCount(); ++i) {
        const CQuestStep* step = m_activeQuest->GetStep(i);
        if (step->IsOpen() && (step->GetContentStep()->GetFlags() & QUEST_STEP_DEF_CONCEALS_MARKERS))
            return false;
    }
    ICharHost* host = CharHost();
    const IContentDef* owner = &m_activeQuest->GetQuestDef()->m_header;
    if (IsSet(m_redirectorPosition))
        m_redirectorMarker = host->CreateMapMarker(m_redirectorPosition, QUEST_MARKER_REDIRECTOR_KEY, owner);
    if (IsSet(m_targetPosition))
        m_targetMarker = host->CreateMapMarker(m_targetPosition, QUEST_MARKER_TARGET_KEY, owner);
    // Called after the redirector's id is stored, because the refresh passes that id to the host.
    RefreshFloorMarkers();
    return true;
}

void CQuestMgr::RefreshFloorMarkers() {
    // The floor route runs in the marker and map layout modules and shows
    // the controlled player's quest: another player's leaves it alone.
    const CContext* chars = CharClientContext();
    const CPlayer* controlled = chars ? chars->GetControlledPlayer() : nullptr;
    // With no controlled player the refresh still goes through; it is held back only when someone
    // else is controlled.
    if (controlled && controlled != m_player)
        return;
    CharHost()->RefreshQuestFloorRoute(m_redirectorMarker, m_redirectorPosition);
}

}  // namespace CharClient
