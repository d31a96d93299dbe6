/*
 * Builds the tracker's rows, one frame per objective, and keeps their bars, counts and countdowns
 * in step with the live objective. ObjectiveRowCreate picks a row class from the objective's type,
 * creates the frame and runs Init, which builds the children, binds to the objective and does a
 * first refresh. After that, Refresh runs on the objective's update notices, on frame advance for
 * live bars, or on a short timer for countdowns. Row classes derive from TObjectiveRow, which
 * supplies stacking, measuring and message routing, and from CObjective, which holds the one bound
 * objective. Several kinds tell the parent frame when they reach their goal.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblObjective.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/DynEvent/EventClient.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Objective/ObjectiveAgents.h"
#include "Game/Objective/ObjectiveKinds.h"
#include "Game/Tvt/TvtClient.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Widgets/Common/ServerText.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ObjectiveList/OblBlocks.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEvent.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Ui::ObjectiveList {
namespace {

// Text colours carry alpha in the top byte, unlike the bar fill colours further down, which are
// plain 0xRRGGBB.
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t TEXT_FLAGS = 0x40;
constexpr uint32_t SOUND_TIMER = 131;
constexpr uint32_t TIMER_TICK = 0;
// Rows that tick set the timer again from their own handler, so a change of the whole second shows
// within about a tenth of a second.
constexpr float TICK_SECONDS = 0.1f;
// A flash fades from 1 to 0 over this time, so it is over before the next second can start
// another.
constexpr float FLASH_SECONDS = 1.0f / 3.0f;

constexpr uint32_t TEXT_PERCENT = 48392;
constexpr uint32_t TEXT_COUNT = 46922;
constexpr uint32_t TEXT_COUNT_NONE = 48797;
constexpr uint32_t TEXT_CULL = 47096;
constexpr uint32_t TEXT_MORALE = 47834;
constexpr uint32_t TEXT_INTIMIDATE_SCALED = 46255;
constexpr uint32_t TEXT_TRIPWIRE = 46263;
constexpr uint32_t TEXT_TVT_HOLD = 48515;
constexpr uint32_t TEXT_TIMER_LABELLED = 47773;
constexpr uint32_t TEXT_TIMER_FAILING = 47639;
constexpr uint32_t TEXT_TIMER = 48017;
constexpr uint32_t TEXT_ORB_TIMER = 192867;
constexpr uint32_t ORB_PULSE_MS = 60000;
constexpr uint32_t TEXT_COUNT_DOWN = 48372;
constexpr uint32_t TEXT_COUNT_UP = 46248;
constexpr uint32_t TEXT_ESCORT_COUNT_UP = 47296;
constexpr uint32_t TEXT_ESCORT_COUNT_DOWN = 49414;
constexpr uint32_t TEXT_DEFEND_COUNT_UP = 46568;
constexpr uint32_t TEXT_DEFEND_COUNT_DOWN = 49039;
constexpr uint32_t REPAIR_FILL = 0xFFFFFFu;
constexpr uint32_t REPAIR_FILL_DONE = 0x00B400u;
constexpr float REPAIR_GAP = 5.0f;
constexpr uint32_t TEXT_UPGRADE_TIMED = 174716;
constexpr uint32_t TEXT_COLLECT_COUNT = 47250;
constexpr uint32_t TEXT_COLLECT_BAR = 49808;
constexpr uint32_t TEXT_COLLECT_HELD = 48787;
constexpr uint32_t TEXT_UPGRADE_SUPPLY = 49668;

bool HasText(const wchar* text) {
    return text && text[0];
}

// A label counts when it has more than one character.
bool IsLabel(const wchar* text) {
    return text && text[0] && text[1];
}

// Plain text for lines that are not a count. Mouse input is switched off so that the text does not
// take the pointer. Returns 0 when the frame cannot be created, which callers that use the result
// have to check.
FrameId CreateTextControl(FrameId parent, int32_t childCode) {
    const FrameId text = FrameCreate(parent, 0x10, childCode, CtlTextProc, nullptr);
    if (!text)
        return 0;
    CtlTextSetStyle(text, 3);
    const uint32_t flags = TEXT_FLAGS;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, flags, nullptr);
    const uint32_t color = WHITE;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    FrameMouseEnable(text, 0);
    return text;
}


// The health of a single tracked target: 0 once it is done, the combat
// tracker's ratio while the agent is in view, else the objective's value.
float TargetHealth(AgentId agentId, float stored, bool done) {
    // Done wins over everything else, even over an agent that is still in view with health left,
    // so a finished target reads as an empty bar.
    if (done)
        return 0.0f;
    Agent::IAgent* agent = agentId ? AgentGet(agentId) : nullptr;
    // An agent can exist in the world without a view object. Both are needed before the tracker is
    // asked; otherwise the objective's own value stands in.
    if (!agent || !AvGetFromAgent(agent))
        return stored;
    const EAgentType type = agent->GetAgentType();
    if (type != AGENT_TYPE_CHAR && type != AGENT_TYPE_GADGET) {
        LogPrintf(LOG_ERROR, "Ui: objective target %u is neither a character nor a gadget", agentId);
        return stored;
    }
    const Ui::CCombatTracker* tracker = UiGetCombatTracker();
    return tracker ? tracker->GetHealthRatio(agentId) : stored;
}

// A repaired gadget's live health, else the objective's value.
float GadgetHealth(AgentId agentId, float stored) {
    Agent::IAgent* agent = agentId ? AgentGet(agentId) : nullptr;
    if (!agent || !AvGetFromAgent(agent))
        return stored;
    // Stricter than TargetHealth: a character is refused here too, and the stored value is used
    // instead.
    if (agent->GetAgentType() != AGENT_TYPE_GADGET) {
        LogPrintf(LOG_ERROR, "Ui: repair objective target %u is not a gadget", agentId);
        return stored;
    }
    const Ui::CCombatTracker* tracker = UiGetCombatTracker();
    return tracker ? tracker->GetHealthRatio(agentId) : stored;
}

// Null-tolerant at each step: a zero id, an absent gadget context or an unknown gadget all give
// false.
bool IsPropBoss(AgentId agentId) {
    GadgetClient::IContext* gadgets = agentId ? GadgetClientContext() : nullptr;
    GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(agentId) : nullptr;
    return gadget && gadget->AsPropBoss();
}

// An agent that is not a known character counts as not dead, so a gadget target never turns a bar
// to the enemy colour through this test.
bool TargetIsDeadCharacter(AgentId agentId) {
    const CharClient::CContext* chars = agentId ? CharClientContext() : nullptr;
    const CharClient::CCharacter* character = chars ? chars->CharacterFind(agentId) : nullptr;
    return character && character->IsDead();
}

// Subtraction that stops at zero. The operands are unsigned, so 5 needed with 7 done would
// otherwise wrap to a huge number; here it gives 0.
uint32_t Remaining(uint32_t total, uint32_t done) {
    return total > done ? total - done : 0;
}

}  // namespace

// Writes minutes and two-digit seconds, with no hours: 125 becomes 2:05 and 3700 becomes 61:40.
// Output longer than the buffer is cut, and the result is terminated unless outChars is 0, in
// which case nothing is written.
void ObjectiveTimeText(uint32_t seconds, wchar* out, uint32_t outChars) {
    char buffer[32];
    const int n =
        snprintf(buffer, sizeof buffer, "%d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    uint32_t i = 0;
    // The test on i + 1 keeps one place free for the terminator. Digits and the colon are ASCII,
    // so widening each char is enough.
    for (; i + 1 < outChars && i < static_cast<uint32_t>(n); ++i)
        out[i] = static_cast<wchar>(buffer[i]);
    if (outChars)
        out[i] = 0;
}

//============================================================================
// Common part
//============================================================================

CObjective::~CObjective() {
    // Teardown normally unbinds first and leaves the pointer null. This covers a row destroyed
    // while still bound, which the objective would otherwise go on notifying.
    if (m_objective)
        m_objective->RemoveNotify(this);
}

void CObjective::OnObjectiveDestroyed(ObjectiveClient::IObjective* objective) {
    // The extra null test matters for an unbound row: a null argument would equal its null
    // m_objective and pass the comparison alone.
    if (objective == m_objective && objective)
        Unbind();
}

void CObjective::OnObjectiveStateChanged(ObjectiveClient::IObjective* objective, uint32_t state) {
    // State 0 is the only one in which the row is shown. The row stays bound while hidden, so
    // updates still reach it and it is current when it reappears.
    if (objective == m_objective && objective)
        SetHidden(state != 0);
}

void CObjective::OnObjectiveUpdated(ObjectiveClient::IObjective* objective) {
    if (objective == m_objective && objective)
        Refresh(objective);
}

void CObjective::SetHidden(bool hidden) {
    FrameShow(RowFrame(), !hidden);
    // Visibility changes the space a row needs, so its measured size is dropped along with the
    // show or hide.
    FrameInvalidateNativeSize(RowFrame());
}

// Can be called repeatedly: the pointer is cleared after the notification is removed, so a second
// call does nothing. Refresh may later receive this null pointer, which is why the kinds test for
// it.
void CObjective::Unbind() {
    if (m_objective)
        m_objective->RemoveNotify(this);
    m_objective = nullptr;
}

void CObjective::Bind(ObjectiveClient::IObjective* objective) {
    // A bound row keeps its first objective and refuses the second. To move a row to another
    // objective, Unbind has to come first, as Init does.
    if (m_objective) {
        LogPrintf(LOG_ERROR, "Ui: an objective row is bound twice");
        return;
    }
    m_objective = objective;
    if (objective)
        objective->AddNotify(this);
}

//============================================================================
// The row pattern: display children stacked from the top
//============================================================================

template <typename CX>
class TObjectiveRow : public TCtlInstance<CX>, public CObjective {
public:
    // Rows only display, so they leave the mouse to whatever lies around them. A class that needs
    // more set up here hides this method and calls it, as CEventStatus does.
    void Create(const FrameParam*) { FrameMouseEnable(Self(), 0); }
    void Teardown() { Unbind(); }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        switch (msgId) {
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    // One margins rectangle is passed by pointer through all the calls, so each
                    // child is placed in what the earlier ones left. Creation order is therefore
                    // the order from top to bottom.
                    RectF margins = rec->content;
                    ForEachChild([&](FrameId child) { FramePlaceInMargins(child, 0x118, &margins, nullptr); });
                }
                break;
            case FRAME_MSG_TIMER:
                // The call goes through CX rather than a virtual, so a kind replaces OnTick or
                // OnAdvance just by declaring a method of the same name and signature.
                if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>())
                    static_cast<CX*>(this)->OnTick(timer->timerId);
                break;
            case FRAME_MSG_ADVANCE:
                if (const float* seconds = p1.As<const float>())
                    static_cast<CX*>(this)->OnAdvance(*seconds);
                break;
            case FRAME_MSG_BUILD_CONTENT:
                // Checked at compile time: a kind without a DrawContent method gets an empty case
                // here and needs no stub.
                if constexpr (requires(CX& x, const FrameBuildContentRec& r) { x.DrawContent(r); }) {
                    if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                        static_cast<CX*>(this)->DrawContent(*rec);
                }
                break;
            default:
                break;
        }
    }

    // Heights add up and the widest child sets the width: children of 100 by 12 and 80 by 20 give
    // 100 by 32. Hidden children count for nothing, and a row without children measures zero.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        Vec2 size = {0.0f, 0.0f};
        ForEachChild([&](FrameId child) {
            if (!FrameIsShown(child))
                return;
            // Children are measured against the width on offer, with the height passed as 0, since
            // the stack has no height of its own to give them.
            const Vec2 s = FrameMeasureNativeSize(child, {query->availableWidth, 0.0f});
            size.x = std::max(size.x, s.x);
            size.y += s.y;
        });
        *query->nativeSize = size;
        return 0;
    }

    // Message 73: the row's bars draw attention.
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        if (hdr.msgId == OBL_MSG_73)
            ForEachChild([](FrameId child) {
                // The class test is needed because the progress texts take this same message id as
                // their content, as SendText shows. Forwarding it to them with no parameters would
                // not mean the same thing.
                if (FrameHasClass(child, OblProgressBarProc))
                    FrameSendMsg(child, OBL_MSG_73, nullptr, nullptr);
            });
    }

    // Fills or refills the row, and the order matters. Old children go first so that Build can
    // reuse their codes, and Unbind comes before Bind, which refuses a row that is still bound.
    // The frame-advance message is dropped because the kind's Build registers it again if it needs
    // it. The last Refresh fills the new children without waiting for an update.
    void Init(ObjectiveClient::IObjective* objective, uint32_t flags) {
        FrameDestroyChildren(Self());
        Unbind();
        m_flags = flags;
        FrameUnregisterMsg(Self(), FRAME_MSG_ADVANCE);
        // During Build m_objective is still null, so a kind has to read from the argument.
        // Anything that looks at the member sees the objective from Bind onwards.
        static_cast<CX*>(this)->Build(objective);
        Bind(objective);
        Refresh(objective);
    }

    // Timer kinds override these; rows in bar form refresh every frame.
    void OnTick(uint32_t timerId) { (void)timerId; }
    void OnAdvance(float seconds) {
        (void)seconds;
        // After Unbind this passes null, so each Refresh that can run from here has to accept it.
        Refresh(m_objective);
    }

protected:
    FrameId Self() const { return this->ThisFrame(); }
    FrameId RowFrame() const override { return Self(); }
    // Child codes are the only link between Build and Refresh: no frame ids are stored, and a
    // child that was not created comes back as 0.
    FrameId Child(int32_t code) const { return FrameGetChild(Self(), code); }

    template <typename F>
    void ForEachChild(F&& f) const {
        const FrameId self = Self();
        // The walk steps on from the current child, so the callback must not destroy it.
        // CEventStatus first collects the children to remove for this reason.
        for (FrameId child = FrameGetRelative(self, FRAME_REL_FIRST_CREATED, 0); child;
             child = FrameGetRelative(self, FRAME_REL_NEXT_CREATED, child))
            f(child);
    }

    FrameId MakeBar(int32_t code) const {
        const FrameId bar = FrameCreate(Self(), 0x10, code, OblProgressBarProc, nullptr);
        FrameSetZOrder(bar, 0);
        return bar;
    }
    FrameId MakeText(int32_t code) const {
        const FrameId text = FrameCreate(Self(), 0x10, code, OblProgressTextProc, nullptr);
        FrameSetZOrder(text, 0);
        return text;
    }
    // Takes the parameters by value because the colour calls change them. The enemy colour is set
    // after the kind's colour so that it prevails. A missing bar is ignored, so a kind may send
    // without checking which form it built.
    void SendBar(int32_t code, ProgressBarParams params, bool enemy = false) const {
        ProgressBarSetColorKind(&params, m_flags);
        if (enemy)
            ProgressBarSetEnemyColor(&params);
        if (const FrameId bar = Child(code))
            FrameSendMsg(bar, OBL_MSG_72, &params, nullptr);
    }
    void SendText(int32_t code, const ProgressTextParams& params) const {
        if (const FrameId text = Child(code))
            FrameSendMsg(text, OBL_MSG_73, &params, nullptr);
    }
    // Sent from Refresh, so it can repeat for as long as the goal stays met, and it can already
    // arrive while Init is running. The parent has to cope with both.
    void NotifyComplete() const { FrameNotifyParent(Self(), OBL_NOTIFY_COMPLETE, 0, nullptr); }
    // A bar refreshed every frame, or a text.
    void BuildBarOrText(int32_t code, bool bar) {
        // The form is chosen once, in Build, and remembered here. Refresh follows this member, not
        // the objective's flag, so it always addresses the child that exists.
        m_bar = bar;
        if (bar) {
            MakeBar(code);
            FrameRegisterMsg(Self(), FRAME_MSG_ADVANCE);
        } else {
            MakeText(code);
        }
    }

    // The single-target health bar, refreshed every frame.
    void BuildHealthBar(int32_t code) {
        // Live health comes from the combat tracker, not from objective updates, so the bar has to
        // ask again on each frame.
        m_single = true;
        MakeBar(code);
        FrameRegisterMsg(Self(), FRAME_MSG_ADVANCE);
    }
    void SendHealth(int32_t code, AgentId target, float stored, bool done, uint32_t iconKind, const wchar* label,
                    bool enemyWhenDead) const {
        const float ratio = TargetHealth(target, stored, done);
        // A negative ratio is drawn as an empty bar. The enemy colour needs both the caller's
        // consent and a target that is a dead character.
        SendBar(code, {std::max(0.0f, ratio), iconKind, 0, 0, PROGRESS_BAR_FLAG_ICON_RIGHT, label},
                enemyWhenDead && TargetIsDeadCharacter(target));
    }

    bool m_bar = false;
    bool m_single = false;
};

//============================================================================
// Kinds
//============================================================================

class CCounter final : public TObjectiveRow<CCounter> {
public:
    // Both forms share child code 1, and Refresh reads IsFlag4 again to decide what to send. The
    // bar is not registered for frame advance, so it moves only when the objective reports an
    // update.
    void Build(ObjectiveClient::IObjective* objective) {
        const ObjectiveClient::IObjectiveCounter* view = objective ? objective->GetCounter() : nullptr;
        if (view && view->IsFlag4())
            MakeBar(1);
        else
            MakeText(1);
    }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveCounter* view = objective ? objective->GetCounter() : nullptr;
        if (!view || !Child(1))
            return;
        const float percent = view->GetPercent();
        // Flag 2 turns the display round but not the goal: at 0.25 the row shows 0.75, while
        // completion is still judged on the 0.25.
        const float ratio = view->IsFlag2() ? 1.0f - percent : percent;
        if (view->IsFlag4()) {
            SendBar(1, {std::clamp(ratio, 0.0f, 1.0f), 1, view->GetValue(), 0, PROGRESS_BAR_FLAG_ICON_RIGHT,
                        view->GetText()});
        } else if (view->IsScaling()) {
            // With flag 0 the objective's text is itself the format and no label is passed.
            // Otherwise a standard format is used and the text becomes the label.
            const bool own = view->IsFlag0();
            SendText(1, {MathRoundToUnsigned(ratio * 100.0f), 100, view->IsFlag1() ? PROGRESS_TEXT_FLAG_RED_UNEQUAL : 0,
                         own ? view->GetText() : TextEncodeId(TEXT_PERCENT), own ? nullptr : view->GetText(), nullptr});
        } else {
            const bool own = view->IsFlag0();
            // A target of 0 selects the other standard format, TEXT_COUNT_NONE.
            const uint32_t second = view->GetTargetCount();
            const wchar* format = own ? view->GetText() : TextEncodeId(second ? TEXT_COUNT : TEXT_COUNT_NONE);
            SendText(1, {view->GetCount(), second, view->IsFlag1() ? PROGRESS_TEXT_FLAG_RED_UNEQUAL : 0u, format,
                         own ? nullptr : view->GetText(), nullptr});
        }
        // An exact comparison, so a fraction just below 1 does not report, even where the rounded
        // text already reads 100.
        if (percent == 1.0f)
            NotifyComplete();
    }
};

// Shown as a share in the bar form and as count against target in the text form. Flag 0 sets the
// direction, and only a cull without it can report completion.
class CCull final : public TObjectiveRow<CCull> {
public:
    void Build(ObjectiveClient::IObjective* objective) {
        const auto* view = objective ? objective->GetCull() : nullptr;
        BuildBarOrText(0, view && view->IsFlag1());
    }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveCull* view = objective ? objective->GetCull() : nullptr;
        if (!view)
            return;
        const bool flag0 = view->IsFlag0();
        if (m_bar) {
            // Without flag 0 the bar fills as the percentage falls: 0.2 left gives 0.8, and it is
            // full at 0, the same point at which completion is reported below.
            const float ratio = flag0 ? view->GetPercent() : 1.0f - view->GetPercent();
            SendBar(0, {std::clamp(ratio, 0.0f, 1.0f), flag0 ? 5u : 7u, 0, 0, 0, view->GetText()});
        } else {
            SendText(0, {view->GetCount(), view->GetTarget(), flag0 ? PROGRESS_TEXT_FLAG_RED_UNEQUAL : 0u,
                         TextEncodeId(TEXT_CULL), view->GetText(), nullptr});
        }
        if (!flag0 && view->GetPercent() == 0.0f)
            NotifyComplete();
    }
};

// Morale is a whole number out of 100, so 40 fills the bar to 0.4, and the text shows 40 against
// 100. Flag 0 changes the look and suppresses the completion notice, but not the direction of the
// bar.
class CBreakMorale final : public TObjectiveRow<CBreakMorale> {
public:
    void Build(ObjectiveClient::IObjective* objective) {
        const auto* view = objective ? objective->GetBreakMorale() : nullptr;
        BuildBarOrText(0, view && view->IsFlag1());
    }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveBreakMorale* view = objective ? objective->GetBreakMorale() : nullptr;
        if (!view)
            return;
        const bool flag0 = view->IsFlag0();
        const uint32_t morale = view->GetMorale();
        if (m_bar) {
            SendBar(0, {std::clamp(morale / 100.0f, 0.0f, 1.0f), flag0 ? 5u : 7u, 0, 0, 0, view->GetText()});
        } else {
            // The objective's sub-text replaces the standard format only when it is non-empty; its
            // main text is the label either way.
            const wchar* format = HasText(view->GetSubText()) ? view->GetSubText() : TextEncodeId(TEXT_MORALE);
            SendText(0, {morale, 100, flag0 ? PROGRESS_TEXT_FLAG_RED_UNEQUAL : 0u, format, view->GetText(), nullptr});
        }
        if (!flag0 && morale == 0)
            NotifyComplete();
    }
};

// Has three forms: a health bar for a single kill, or else a kill bar or a count. A lone target is
// better described by its health than by 0 of 1.
class CCountKillsEnemy final : public TObjectiveRow<CCountKillsEnemy> {
public:
    void Build(ObjectiveClient::IObjective* objective) {
        const auto* view = objective ? objective->GetCountKillsEnemy() : nullptr;
        // The single-kill test comes first, so flag 2 has no effect when one kill is asked for.
        if (view && view->GetValue() == 1)
            BuildHealthBar(1);
        else
            BuildBarOrText(1, view && view->IsFlag2());
    }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveCountKillsEnemy* view = objective ? objective->GetCountKillsEnemy() : nullptr;
        if (!view)
            return;
        const bool flag0 = view->IsFlag0();
        const uint32_t kills = view->GetKills(), total = view->GetValue();
        if (m_single) {
            // The target counts as done once the kills reach the total, which empties the bar even
            // if the tracker still has an agent. This kind also allows the enemy colour for a dead
            // character.
            SendHealth(1, view->GetTrackedAgent(), view->GetHealthFraction(), kills >= total, flag0 ? 5u : 8u,
                       view->GetText(), true);
        } else if (m_bar) {
            // The total is tested so that 0 does not divide. With 3 of 10 kills the bar shows 0.3,
            // or 0.7 when flag 0 makes it count down; with a total of 0 it stays empty in both
            // cases.
            float ratio = total ? static_cast<float>(kills) / static_cast<float>(total) : 0.0f;
            if (flag0 && total)
                ratio = 1.0f - ratio;
            SendBar(1, {std::clamp(ratio, 0.0f, 1.0f), flag0 ? 5u : 7u, 0, 0, 0, view->GetText()});
        } else {
            const wchar* format = HasText(view->GetSubText()) ? view->GetSubText()
                                                              : TextEncodeId(flag0 ? TEXT_COUNT_DOWN : TEXT_COUNT_UP);
            // The same 3 of 10 reads as 7 against 10 when counting down, as 3 against 10 when
            // counting up.
            SendText(1, {flag0 ? Remaining(total, kills) : kills, total, flag0 ? PROGRESS_TEXT_FLAG_RED_UNEQUAL : 0u,
                         format, view->GetText(), nullptr});
        }
        if (!flag0 && total == kills)
            NotifyComplete();
    }
};

// Follows one target by its health, or several by a count. Unlike the kill counter it has no bar
// for a group, and its texts are swapped: GetSubText is the label and GetText the optional format.
class CIntimidate final : public TObjectiveRow<CIntimidate> {
public:
    void Build(ObjectiveClient::IObjective* objective) {
        const auto* view = objective ? objective->GetIntimidate() : nullptr;
        if (view && view->GetTargetCount() == 1)
            BuildHealthBar(1);
        else
            MakeText(1);
    }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveIntimidate* view = objective ? objective->GetIntimidate() : nullptr;
        if (!view)
            return;
        const bool flag0 = view->IsFlag0();
        const uint32_t count = view->GetCount(), total = view->GetTargetCount();
        if (m_single) {
            // Never asks for the enemy colour, so a dead target keeps the bar's usual one.
            SendHealth(1, view->GetTrackedAgent(), view->GetHealthFraction(), count >= total, flag0 ? 5u : 6u,
                       view->GetSubText(), false);
            if (total == count)
                NotifyComplete();
            return;
        }
        const uint32_t first = flag0 ? Remaining(total, count) : count;
        const wchar* format =
            HasText(view->GetText()) ? view->GetText() : TextEncodeId(flag0 ? TEXT_COUNT_DOWN : TEXT_COUNT_UP);
        SendText(1, {first, total, flag0 ? PROGRESS_TEXT_FLAG_RED_UNEQUAL : 0u, format, view->GetSubText(), nullptr});
        if (first == total)
            NotifyComplete();
    }
};

// One escorted target gets a health bar, several get a count. This kind sends no completion notice
// from either form.
class CEscort final : public TObjectiveRow<CEscort> {
public:
    void Build(ObjectiveClient::IObjective* objective) {
        const auto* view = objective ? objective->GetEscort() : nullptr;
        if (view && view->GetTargetCount() == 1) {
            // The forms use separate child codes, 0 and 1 here against 2 for the count, so Refresh
            // can tell by code whether the child it needs is there.
            BuildHealthBar(0);
            CreateTextControl(Self(), 1);
        } else {
            MakeText(2);
        }
    }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveEscort* view = objective ? objective->GetEscort() : nullptr;
        if (!view)
            return;
        const bool flag0 = view->IsFlag0();
        if (m_single) {
            if (!Child(0)) {
                LogPrintf(LOG_ERROR, "Ui: an escort row lost its health bar (healthFrameId)");
                return;
            }
            // Done is passed as false: the bar follows the escort's health throughout and is not
            // emptied by the objective's progress.
            SendHealth(0, view->GetTrackedAgent(), view->GetHealthFraction(), false, flag0 ? 8u : 5u, view->GetText(),
                       true);
            return;
        }
        if (!Child(2)) {
            LogPrintf(LOG_ERROR, "Ui: an escort row lost its count (countFrameId)");
            return;
        }
        const uint32_t count = view->GetCount(), total = view->GetTargetCount();
        const wchar* format = HasText(view->GetSubText())
                                  ? view->GetSubText()
                                  : TextEncodeId(flag0 ? TEXT_ESCORT_COUNT_UP : TEXT_ESCORT_COUNT_DOWN);
        // Flag 0 means counting up here, the reverse of the kill counter. With 2 of 5 it shows 2,
        // and without the flag it shows the 3 that remain.
        SendText(2, {flag0 ? count : Remaining(total, count), total, flag0 ? 0u : PROGRESS_TEXT_FLAG_RED_UNEQUAL,
                     format, view->GetText(), nullptr});
    }
};

// Serves four objective types, 6 to 9 in KindOfType. IsType8Or9 splits them into a pair that
// counts up and a pair that counts down. No completion notice is sent.
class CDefendGadgets final : public TObjectiveRow<CDefendGadgets> {
public:
    void Build(ObjectiveClient::IObjective* objective) {
        const auto* view = objective ? objective->GetDefendGadgets() : nullptr;
        // More than one gadget means a count. A value of 0 or 1, or an objective of another kind,
        // falls to the health bar.
        if (view && view->GetValue2() > 1)
            MakeText(0);
        else
            BuildHealthBar(0);
    }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveDefendGadgets* view = objective ? objective->GetDefendGadgets() : nullptr;
        if (!view)
            return;
        const bool countUp = view->IsType8Or9();
        if (m_single) {
            // Tested in order, so bit 1 of the value overrides the rest. The prop boss lookup is
            // reached only for types 8 and 9.
            const uint32_t icon = (view->GetValue() & 2u)              ? 3u
                                  : !countUp                            ? 5u
                                  : IsPropBoss(view->GetTrackedGadget()) ? 8u
                                                                        : 7u;
            SendHealth(0, view->GetTrackedGadget(), view->GetHealthFraction(), false, icon, view->GetSubText(), false);
            return;
        }
        const uint32_t count = view->GetCount(), total = view->GetValue2();
        const wchar* format = HasText(view->GetText())
                                  ? view->GetText()
                                  : TextEncodeId(countUp ? TEXT_DEFEND_COUNT_UP : TEXT_DEFEND_COUNT_DOWN);
        SendText(0, {countUp ? count : Remaining(total, count), total, countUp ? 0u : PROGRESS_TEXT_FLAG_RED_UNEQUAL,
                     format, view->GetSubText(), nullptr});
    }
};

// Shows one bar per gadget, with the gadget's index as child code. The number of gadgets can
// change while the row is shown, so Refresh creates and destroys bars, and layout and measuring
// are replaced to put a gap after each.
class CRepairGadgets final : public TObjectiveRow<CRepairGadgets> {
public:
    void Build(ObjectiveClient::IObjective*) {
        // Init has just destroyed the children, so the count must return to 0 or Refresh would
        // take the old bars as still present.
        m_count = 0;
        FrameRegisterMsg(Self(), FRAME_MSG_ADVANCE);
    }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveRepairGadgets* view = objective ? objective->GetRepairGadgets() : nullptr;
        if (!view)
            return;
        const uint32_t count = view->GetGadgetCount();
        // Only the difference is touched. Going from 3 to 5 creates codes 3 and 4; going from 3 to
        // 1 destroys codes 1 and 2. Bars that remain are reused and get fresh values below.
        if (count != m_count) {
            for (uint32_t i = count; i < m_count; ++i)
                if (const FrameId bar = Child(static_cast<int32_t>(i)))
                    FrameDestroy(bar);
            for (uint32_t i = m_count; i < count; ++i)
                MakeBar(static_cast<int32_t>(i));
            // The count is updated before the invalidation because layout and measuring both walk
            // the bars by m_count.
            m_count = count;
            FrameInvalidateNativeSize(Self());
            FrameInvalidateLayout(Self());
        }
        for (uint32_t i = 0; i < count; ++i) {
            const ObjectiveClient::RepairGadget* gadget = view->GetGadget(i);
            const FrameId bar = Child(static_cast<int32_t>(i));
            if (!gadget || !bar)
                continue;
            // The live ratio is tested unclamped for the finished colour, so that colour needs
            // exactly 1.
            const float ratio = GadgetHealth(gadget->key, gadget->value);
            ProgressBarParams params = {std::clamp(ratio, 0.0f, 1.0f), view->IsFlag0() ? 7u : 10u, 0,
                                        ratio == 1.0f ? REPAIR_FILL_DONE : REPAIR_FILL, 0, gadget->text.Get()};
            // Sent directly instead of through SendBar, which would run the parameters, with their
            // own fill colour, through ProgressBarSetColorKind.
            FrameSendMsg(bar, OBL_MSG_72, &params, nullptr);
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        if (msgId != FRAME_MSG_LAYOUT) {
            TObjectiveRow::FrameMessage(msgId, p1, p2);
            return;
        }
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF margins = rec->content;
            ForEachBar([&](FrameId bar) {
                FramePlaceInMargins(bar, 0x118, &margins, nullptr);
                // Takes the gap off the top of the remaining area after each bar. NativeSize has
                // to add the same gap or the last bar would not fit.
                FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, REPAIR_GAP);
            });
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        Vec2 size = {0.0f, 0.0f};
        ForEachBar([&](FrameId bar) {
            const Vec2 s = FrameMeasureNativeSize(bar, {query->availableWidth, 0.0f});
            size.x = std::max(size.x, s.x);
            // The gap is counted after the last bar too, matching the layout: three bars 20 high
            // measure 75.
            size.y += s.y + REPAIR_GAP;
        });
        *query->nativeSize = size;
        return 0;
    }

private:
    template <typename F>
    void ForEachBar(F&& f) const {
        for (uint32_t i = 0; i < m_count; ++i)
            if (const FrameId bar = Child(static_cast<int32_t>(i)))
                f(bar);
    }

    uint32_t m_count = 0;
};

// Progress of an objective towards its next upgrade tier, either as a supply count or, when a
// build time applies, as a clock. The clock is kept moving by the row's timer and not by the
// frame-advance message.
class CTvtUpgrade final : public TObjectiveRow<CTvtUpgrade> {
public:
    void Build(ObjectiveClient::IObjective* objective) {
        const auto* view = objective ? objective->GetTvtUpgrade() : nullptr;
        m_bar = view && view->IsFlag0();
        if (m_bar)
            MakeBar(0);
        else
            MakeText(0);
    }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveTvtUpgrade* view = objective ? objective->GetTvtUpgrade() : nullptr;
        if (!view)
            return;
        const auto* line = Content::ContentDefCast<Content::CTvtObjectiveUpgradeLineDef>(view->GetUpgradeLineDef());
        // Looks up the level after the current one, so an objective at tier 2 shows the cost and
        // time of tier 3. If there is no such level, the row logs that and keeps what it last
        // showed.
        const Content::CTvtObjectiveUpgradeInfo* tier =
            line ? TvtUpgradeAtLevel(view->GetUpgradeLineDef(), view->GetTier() + 1) : nullptr;
        if (!tier) {
            char name[16];
            snprintf(name, sizeof name, "%u", line ? line->GetDataId() : 0u);
            LogPrintf(LOG_ERROR, "CTvtUpgrade::ObjectiveUpdate Unable to find upgrade info for %s, %d", name,
                      static_cast<int>(view->GetTier()));
            return;
        }
        // The cost is signed; a negative one is raised to 0 before the cast, which would otherwise
        // turn it into an enormous requirement.
        const uint32_t required = static_cast<uint32_t>(std::max(0, tier->GetSupplyCost()));
        const uint32_t spent = view->GetProgress();
        const uint32_t remaining = Remaining(required, spent);
        const uint64_t duration = tier->GetBuildTime();
        // The clock form applies while no supply is counted against the cost and the tier has a
        // build time. A tier that costs nothing also passes the first test, since both values are
        // 0.
        const bool timed = remaining == required && duration != 0;
        float ratio = 1.0f;
        if (timed) {
            // Elapsed share of the build: 15000 left of 60000 gives 0.75. The min keeps the result
            // from going below 0 if more time is reported than the tier's duration.
            ratio = 1.0f - std::min(1.0f, static_cast<float>(static_cast<double>(view->GetTimeRemaining()) /
                                                             static_cast<double>(duration)));
            // Set again on each timed refresh, and OnTick refreshes, so the ticking sustains
            // itself. It stops once a refresh finds the row no longer timed.
            FrameTimerSet(Self(), TIMER_TICK, TICK_SECONDS);
        } else if (required) {
            ratio = std::min(1.0f, static_cast<float>(remaining) / static_cast<float>(required));
        }
        uint32_t nameId = 0;
        tier->GetTextName(&nameId);
        // A text id of 0 means no name, and the label is then left null.
        const wchar* name = nameId ? ContentTextToString(nameId) : nullptr;
        if (m_bar) {
            SendBar(0, {ratio, 0, 0, 0, 0, name});
        } else if (timed) {
            SendText(0, {view->GetTimeRemaining(), 100, 0, TextEncodeId(TEXT_UPGRADE_TIMED), name, nullptr});
        } else {
            SendText(0, {required - remaining, required, 0, TextEncodeId(TEXT_UPGRADE_SUPPLY), name, nullptr});
        }
        if (ratio == 1.0f)
            NotifyComplete();
    }
    void OnTick(uint32_t timerId) {
        if (timerId == TIMER_TICK)
            Refresh(m_objective);
    }
};

// The events an objective lists, each as a nested event entry keyed by its
// event.
class CEventStatus final : public TObjectiveRow<CEventStatus>, public EventClient::IEventBroadcastNotify {
public:
    void Create(const FrameParam* param) {
        TObjectiveRow::Create(param);
        if (EventClient::IContext* events = EventClientContext()) {
            events->AddNotify(this);
            // The context is remembered so that the removal later goes to the same object that the
            // row was added to.
            m_events = events;
        }
    }
    void Teardown() {
        // Leaves the event notifications before the base unbinds, so no event notice can reach a
        // row that is being taken down.
        Leave();
        TObjectiveRow::Teardown();
    }
    void Build(ObjectiveClient::IObjective*) {}
    // Brings the entries into line with the objective: collects the listed events that exist and
    // have bit 3 set, removes entries no longer wanted and adds the missing ones. Entries that
    // stay are not recreated, so they keep their own state. A null objective changes nothing.
    void Refresh(ObjectiveClient::IObjective* objective) override {
        if (!objective)
            return;
        const ObjectiveClient::IObjectiveEventStatus* view = objective->GetEventStatus();
        if (!view) {
            LogPrintf(LOG_ERROR, "Ui: an event status row has no event status (m_eventStatus)");
            return;
        }
        // Without an event context the wanted list stays empty, and the existing entries are all
        // removed.
        EventClient::IContext* events = EventClientContext();
        std::vector<int32_t> wanted;
        for (uint32_t i = 0; i < view->GetEntryCount(); ++i) {
            const uint32_t key = view->GetEntryKey(i);
            const EventClient::IEvent* event = events && key ? events->GetEvent(key) : nullptr;
            // The event key doubles as the child code, which is signed. The cast back in SetEvent
            // restores the same 32 bits.
            if (event && event->IsFlagBit3Set())
                wanted.push_back(static_cast<int32_t>(key));
        }
        bool changed = false;
        std::vector<FrameId> stale;
        // The stale children are only collected during the walk and destroyed afterwards, because
        // the walk needs the current child to find the next.
        ForEachChild([&](FrameId child) {
            if (std::find(wanted.begin(), wanted.end(), FrameGetChildCode(child)) == wanted.end())
                stale.push_back(child);
        });
        for (FrameId child : stale) {
            FrameDestroy(child);
            changed = true;
        }
        for (int32_t code : wanted) {
            // Also handles an event listed twice: once the first pass has created its entry, the
            // second finds it and moves on.
            if (Child(code))
                continue;
            const FrameId entry = FrameCreate(Self(), 0x30, code, OblEventFrameProc, nullptr);
            if (IEventFrame* object = OblEventFrameGet(entry))
                object->SetEvent(static_cast<uint32_t>(code));
            changed = true;
        }
        // Layout is redone only when an entry came or went, so repeated updates with the same
        // events cost no relayout.
        if (changed) {
            FrameInvalidateNativeSize(Self());
            FrameInvalidateLayout(Self());
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        if (msgId != FRAME_MSG_LAYOUT) {
            TObjectiveRow::FrameMessage(msgId, p1, p2);
            return;
        }
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF margins = rec->content;
            // Stacks the entries like the base but with other placement flags, 0x130 instead of
            // 0x118.
            ForEachChild([&](FrameId child) { FramePlaceInMargins(child, 0x130, &margins, nullptr); });
        }
    }

    // Entering or leaving an event can change which entries are wanted without the objective
    // itself changing, so these notices trigger a refresh too.
    void OnEventEntered(uint32_t) override { Refresh(m_objective); }
    void OnEventLeft(uint32_t) override { Refresh(m_objective); }
    // Ends the subscription. Since Leave clears m_events, the later call from Teardown does not
    // remove the row a second time.
    void OnEventsReset() override { Leave(); }

private:
    void Leave() {
        if (m_events)
            m_events->RemoveNotify(this);
        m_events = nullptr;
    }

    EventClient::IContext* m_events = nullptr;
};

// Shows the progress of collecting an item, how many are held, and a countdown. Child 0 is the
// held count, 1 the progress bar, 2 the progress count and 3 the time; 1 and 2 exclude each other.
class CCollectItems final : public TObjectiveRow<CCollectItems> {
public:
    void Build(ObjectiveClient::IObjective* objective) {
        const auto* view = objective ? objective->GetCollectItems() : nullptr;
        // No real time can match this marker: milliseconds in 32 bits give at most 4294967
        // seconds. The first ShowTime with a text therefore always writes.
        m_shownSeconds = ~0u;
        m_itemDef = view ? Content::ContentDefCast<Content::CItemDef>(view->GetItemDef()) : nullptr;
        // Without an item no children are made, and the null m_itemDef makes Refresh and
        // DrawContent return early.
        if (!m_itemDef) {
            LogPrintf(LOG_ERROR, "Ui: a collect objective names no item (itemDef)");
            return;
        }
        MakeText(0);
        // A known total gives a count, a total of 0 a bar. Refresh does not repeat this test but
        // looks whether child 2 exists.
        if (view->GetValue())
            MakeText(2);
        else
            MakeBar(1);
        CreateTextControl(Self(), 3);
    }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveCollectItems* view = objective ? objective->GetCollectItems() : nullptr;
        if (!view || !m_itemDef)
            return;
        const wchar* name = m_itemDef->m_TextName ? ContentTextToString(m_itemDef->m_TextName) : nullptr;
        const uint32_t total = view->GetValue();
        const float progress = view->GetProgress();
        if (Child(2)) {
            // The objective gives a fraction, so the count is worked back from it: 0.4 of 25 is
            // shown as 10. Rounding keeps a fraction slightly under the exact value from showing
            // 9.
            SendText(2, {MathRoundToUnsigned(progress * static_cast<float>(total)), total, 0,
                         TextEncodeId(TEXT_COLLECT_COUNT), name, nullptr});
        } else {
            SendBar(1, {std::clamp(progress, 0.0f, 1.0f), 1, 0, 0, 0,
                        name ? TextEncodeIdArgs(TEXT_COLLECT_BAR, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name)})
                             : nullptr,
                        m_itemDef->m_FileIcon.str});
        }
        SendText(0, {view->GetCount(), 0, 0, TextEncodeId(TEXT_COLLECT_HELD), name, nullptr});
        ShowTime(*view);
        // The countdown starts ticking once the collection is full. Only the count form tells the
        // parent that it is complete.
        if (progress >= 1.0f) {
            FrameTimerSet(Self(), TIMER_TICK, TICK_SECONDS);
            if (Child(2))
                NotifyComplete();
        }
    }
    void OnTick(uint32_t timerId) {
        const ObjectiveClient::IObjectiveCollectItems* view = m_objective ? m_objective->GetCollectItems() : nullptr;
        if (timerId != TIMER_TICK || !view)
            return;
        ShowTime(*view);
        // The tick that finds no time left still writes the text above and then lets the timer
        // lapse.
        if (view->GetTimeRemaining())
            FrameTimerSet(Self(), TIMER_TICK, TICK_SECONDS);
    }
    // The count form shows the item's icon to the left of its count.
    void DrawContent(const FrameBuildContentRec&) const {
        const FrameId count = Child(2);
        if (!count || !m_itemDef)
            return;
        // Both rectangles are in the same space, so the row's origin is subtracted to get a point
        // within the row. A count starting at x 140 in a row at x 100 puts the point at 26, level
        // with the middle of the count.
        const RectF rect = FrameGetRect(count), own = FrameGetRect(Self());
        OblDrawFramedIcon(Self(), m_itemDef->m_FileIcon.str, {rect.x0 - own.x0 - 14.0f, (rect.y0 + rect.y1) * 0.5f - own.y0});
    }

private:
    // The countdown text, rewritten when its whole seconds change.
    void ShowTime(const ObjectiveClient::IObjectiveCollectItems& view) {
        const FrameId text = Child(3);
        const uint32_t seconds = view.GetTimeRemaining() / 1000;
        // Returns before the seconds are stored, so a text that arrives later is not mistaken for
        // one already shown.
        if (!text || seconds == m_shownSeconds || !HasText(view.GetText()))
            return;
        m_shownSeconds = seconds;
        wchar time[16];
        ObjectiveTimeText(seconds, time, 16);
        if (const wchar* format = UiServerTextCoded(view.GetText()))
            CtlTextSetText(text, TextEncodeCodedArgs(format, {TextParamString(TEXT_PARAM_LITERAL_FIRST, time)}));
    }

    const Content::CItemDef* m_itemDef = nullptr;
    uint32_t m_shownSeconds = ~0u;
};

// A location two sides fight over. The bar shows how far the location is
// the target side's: a capture by another side drains it, flag 3 turns it
// round. With flag 2 the bar takes the colour of the capturing side while a
// capture runs, else of the holder.
class CCaptureLocation final : public TObjectiveRow<CCaptureLocation> {
public:
    void Build(ObjectiveClient::IObjective*) { MakeBar(1); }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveCaptureLocation* view = objective ? objective->GetCaptureLocation() : nullptr;
        if (!view)
            return;
        const bool capturing = view->IsFlag0();
        const Content::IContentDef* side = view->GetPrimaryTeam();
        float ratio = view->GetProgress();
        // With progress 0.3, a capture by a side other than the target gives 0.7, and flag 3 would
        // turn that back to 0.3. If nobody is capturing, or the side is unknown, only flag 3 can
        // turn the value.
        if (capturing && side && side != view->GetTargetTeam())
            ratio = 1.0f - ratio;
        if (view->IsFlag3())
            ratio = 1.0f - ratio;
        ProgressBarParams params = {std::clamp(ratio, 0.0f, 1.0f), capturing ? 2u : 4u, 0, 0, 0, view->GetText()};
        const Content::IContentDef* colourSide = nullptr;
        // The primary side gives the colour during a capture, and also outside one if IsNotFlag1
        // holds and a side is set. In the remaining cases the secondary side does. Without flag 2
        // no side is chosen and the kind's normal colour applies.
        if (view->IsFlag2())
            colourSide = capturing || (view->IsNotFlag1() && side) ? side : view->GetSecondaryTeam();
        if (uint32_t rgb = 0; colourSide && TeamColour(colourSide, &rgb)) {
            // A side colour goes straight to the bar, because SendBar would pass the parameters
            // through ProgressBarSetColorKind. If the side has no usable colour, SendBar is the
            // fallback.
            params.fillColor = rgb;
            if (const FrameId bar = Child(1))
                FrameSendMsg(bar, OBL_MSG_72, &params, nullptr);
        } else {
            SendBar(1, params);
        }
        if (ratio == 1.0f)
            NotifyComplete();
    }

private:
    // Follows team to colour definition to dye and packs the bytes as 0xRRGGBB: 0x12, 0x34, 0x56
    // give 0x123456. The fourth byte is dropped. On failure the output is left untouched.
    static bool TeamColour(const Content::IContentDef* team, uint32_t* rgb) {
        const auto* def = Content::ContentDefCast<Content::CTeamDef>(team);
        const auto* colour = def ? Content::ContentDefCast<Content::CColorDef>(def->GetColor()) : nullptr;
        uint8_t rgba[4] = {};
        if (!colour || !UiDyeColorToRgb(rgba, colour, 1))
            return false;
        *rgb = uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]);
        return true;
    }
};

// Text only: the fraction is rounded to a whole percentage and shown against 100, so 0.42 reads
// 42. The sub-text, if there is one, replaces the standard format. No completion notice is sent.
class CIntimidateScaled final : public TObjectiveRow<CIntimidateScaled> {
public:
    void Build(ObjectiveClient::IObjective*) { MakeText(0); }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveIntimidateScaled* view =
            objective ? objective->GetIntimidateScaled() : nullptr;
        if (!view)
            return;
        const wchar* format = HasText(view->GetSubText()) ? view->GetSubText() : TextEncodeId(TEXT_INTIMIDATE_SCALED);
        SendText(0, {MathRoundToUnsigned(view->GetPercent() * 100.0f), 100,
                     view->IsFlag0() ? PROGRESS_TEXT_FLAG_RED_UNEQUAL : 0u, format, view->GetText(), nullptr});
    }
};

class CInteractWithGadget final : public TObjectiveRow<CInteractWithGadget> {
public:
    void Build(ObjectiveClient::IObjective*) { MakeText(1); }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveInteractWithGadget* view =
            objective ? objective->GetInteractWithGadget() : nullptr;
        if (!view)
            return;
        const uint32_t done = view->GetValue();
        // Despite its name, GetFlags is used here as a plain number, the count of interactions
        // needed. It selects the format and is compared with the count done.
        const uint32_t needed = view->GetFlags();
        SendText(1, {done, needed, 0, TextEncodeId(needed ? TEXT_COUNT : TEXT_COUNT_NONE), view->GetText(), nullptr});
        if (done >= needed)
            NotifyComplete();
    }
};

// The only kind that fills the last text slot: the sub-text goes in the usual label place and the
// main text follows it as a second one.
class CTripwire final : public TObjectiveRow<CTripwire> {
public:
    void Build(ObjectiveClient::IObjective*) { MakeText(1); }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveTripwire* view = objective ? objective->GetTripwire() : nullptr;
        if (!view)
            return;
        SendText(1, {view->GetValue(), view->GetValue2(), view->IsFlag0() ? PROGRESS_TEXT_FLAG_RED_UNEQUAL : 0u,
                     TextEncodeId(TEXT_TRIPWIRE), view->GetSubText(), view->GetText()});
        if (view->GetValue2() == view->GetValue())
            NotifyComplete();
    }
};

// Shows a held count against its target, labelled with the name from the objective's definition.
// The label is null if the definition is of another type or has no name.
class CTvtHold final : public TObjectiveRow<CTvtHold> {
public:
    void Build(ObjectiveClient::IObjective*) { MakeText(0); }
    void Refresh(ObjectiveClient::IObjective* objective) override {
        const ObjectiveClient::IObjectiveTvtHold* view = objective ? objective->GetTvtHold() : nullptr;
        if (!view)
            return;
        const auto* def = Content::ContentDefCast<Content::CTvtObjectiveDef>(view->GetTvtObjectiveDef());
        uint32_t nameId = 0;
        if (def)
            def->GetTextName(&nameId);
        const wchar* name = nameId ? ContentTextToString(nameId) : nullptr;
        SendText(0, {view->GetCount(), view->GetTargetCount(), 0, TextEncodeId(TEXT_TVT_HOLD), name, nullptr});
    }
};

// A countdown that beeps and flashes near its end.
class CTimer final : public TObjectiveRow<CTimer> {
public:
    // Takes the starting second from the argument, as nothing is bound yet. Since m_seconds
    // already holds the current value, the first tick does not beep for a second that was there
    // when the row appeared.
    void Build(ObjectiveClient::IObjective* objective) {
        const ObjectiveClient::IObjectiveTimer* view = objective ? objective->GetTimer() : nullptr;
        m_seconds = view ? view->GetTimeRemaining() / 1000 : 0;
        // Ends up in whole seconds for the comparison in OnTick: a value of 600000 gives 60, so
        // from 60 seconds down each new second flashes.
        m_threshold = view ? view->GetValue() / 10000 : 0;
        // Keeps its own copy of the label, with an empty string standing for a missing one, so
        // Show needs no null test.
        m_label = view && view->GetText() ? view->GetText() : u"";
        if (const FrameId text = CreateTextControl(Self(), 0))
            FrameSetZOrder(text, 0);
        FrameTimerSet(Self(), TIMER_TICK, TICK_SECONDS);
        Show();
    }
    // Redraws with the second last stored. Only OnTick moves m_seconds, so an update from the
    // objective cannot swallow a beep.
    void Refresh(ObjectiveClient::IObjective*) override { Show(); }
    void OnTick(uint32_t timerId) {
        if (timerId != TIMER_TICK)
            return;
        // Set again before any early return, so the clock goes on ticking while the row is unbound
        // or the second has not changed.
        FrameTimerSet(Self(), TIMER_TICK, TICK_SECONDS);
        const ObjectiveClient::IObjectiveTimer* view = m_objective ? m_objective->GetTimer() : nullptr;
        if (!view)
            return;
        const uint32_t seconds = view->GetTimeRemaining() / 1000;
        // Ticks come about ten times a second; this lets one of them through per second, which
        // keeps the sound from repeating.
        if (seconds == m_seconds)
            return;
        m_seconds = seconds;
        // Beeps on the full minutes from 4:00 down and on each second from 0:15 down. At 5:00 the
        // quotient is 5, so it stays silent, and so does 3:30.
        const bool beep = (seconds / 60 <= 4 && seconds % 60 == 0) || seconds <= 15;
        if (beep)
            AuPlayUiSound(SOUND_TIMER);
        if (beep || m_threshold >= seconds) {
            // Starting from full again restarts a flash still fading. The advance message is
            // registered only for the length of a flash.
            m_flash = 1.0f;
            FrameRegisterMsg(Self(), FRAME_MSG_ADVANCE);
        }
        Show();
    }
    // Replaces the base's refresh per frame with the fade. A frame of 1/60 second takes off 0.05,
    // so a flash lasts about 20 frames. Show runs after the value reaches 0, which leaves the text
    // plain white.
    void OnAdvance(float dt) {
        m_flash = std::max(0.0f, m_flash - dt / FLASH_SECONDS);
        if (m_flash <= 0.0f)
            FrameUnregisterMsg(Self(), FRAME_MSG_ADVANCE);
        Show();
    }
    float Flash() const { return m_flash; }

private:
    void Show() const {
        const FrameId text = Child(0);
        if (!text)
            return;
        wchar time[16];
        ObjectiveTimeText(m_seconds, time, 16);
        uint32_t color = WHITE;
        UiColorLerp(&color, WHITE, RED, m_flash);
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
        const ObjectiveClient::IObjectiveTimer* view = m_objective ? m_objective->GetTimer() : nullptr;
        const bool failing = view && view->IsFlag0();
        const wchar* code = failing ? u"#C5331B" : u"#BFD47A";
        const wchar* label = IsLabel(m_label.c_str()) ? UiServerTextCoded(m_label.c_str()) : nullptr;
        if (label) {
            // The time is first wrapped with its colour code, and that coded text is then inserted
            // into the server's label. Without a usable label, a standard text takes both the
            // colour and the time directly.
            const wchar* inner =
                TextEncodeIdArgs(TEXT_TIMER_LABELLED, {TextParamString(7, code), TextParamString(8, time)});
            CtlTextSetText(text, TextEncodeCodedArgs(label, {TextParamString(13, inner)}));
        } else {
            CtlTextSetText(text, TextEncodeIdArgs(failing ? TEXT_TIMER_FAILING : TEXT_TIMER,
                                                  {TextParamString(9, code), TextParamString(7, time)}));
        }
    }

    uint32_t m_seconds = 0;
    uint32_t m_threshold = 0;
    float m_flash = 0.0f;
    std::u16string m_label;
};

// The large-scale PvP orb reset countdown, pulsing in its last minute.
class CTvtOrbResetTimer final : public TObjectiveRow<CTvtOrbResetTimer> {
public:
    // Only the label comes from the objective; the time is read from the TvT module whenever the
    // text is drawn. The row therefore depends on its timer, not on updates, to count down.
    void Build(ObjectiveClient::IObjective* objective) {
        const ObjectiveClient::IObjectiveTvtOrbResetTimer* view =
            objective ? objective->GetTvtOrbResetTimer() : nullptr;
        m_label = view && view->GetText() ? view->GetText() : u"";
        CreateTextControl(Self(), 0);
        FrameTimerSet(Self(), TIMER_TICK, TICK_SECONDS);
    }
    void Refresh(ObjectiveClient::IObjective*) override { Show(); }
    void OnTick(uint32_t timerId) {
        if (timerId != TIMER_TICK)
            return;
        FrameTimerSet(Self(), TIMER_TICK, TICK_SECONDS);
        Show();
    }

private:
    void Show() const {
        const FrameId text = Child(0);
        const TvtClient::CContext* tvt = TvtClientModule();
        if (!text)
            return;
        // Without the module the time is taken as 0, and the row shows 0:00.
        const uint32_t ms = tvt ? tvt->GetOrbResetTimeLeft() : 0;
        wchar time[16];
        ObjectiveTimeText(ms / 1000, time, 16);
        uint32_t color = WHITE;
        if (ms <= ORB_PULSE_MS) {
            // A triangle wave with a period of two seconds: 500 and 1500 ms both give 0.5, 1000
            // gives full red, and each even second is white. A time of 0 gives phase 0, so a
            // finished countdown rests on white.
            float phase = static_cast<float>(ms % 2000) / 1000.0f;
            if (phase > 1.0f)
                phase = 2.0f - phase;
            UiColorLerp(&color, WHITE, RED, phase);
        }
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
        const wchar* label = IsLabel(m_label.c_str()) ? UiServerTextCoded(m_label.c_str()) : nullptr;
        CtlTextSetText(text, label ? TextEncodeCodedArgs(label, {TextParamString(7, time)})
                                   : TextEncodeIdArgs(TEXT_ORB_TIMER, {TextParamString(7, time)}));
    }

    std::u16string m_label;
};

//============================================================================
// Factory
//============================================================================

namespace {

// Keeps a frame procedure together with the initialiser for the same class. The pair must not be
// mixed, since the initialiser looks the frame up as an object of that class.
struct RowKind {
    FrameProc proc;
    void (*init)(FrameId frame, ObjectiveClient::IObjective* objective, uint32_t flags);
};

template <typename CX>
int32_t KindProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CX>(hdr, p1, p2);
}

template <typename CX>
void KindInit(FrameId frame, ObjectiveClient::IObjective* objective, uint32_t flags) {
    // Does nothing if the frame holds no object of this class, so a failed creation leaves an
    // empty frame and not a bad call.
    if (CX* row = CX::FromFrameId(frame))
        row->Init(objective, flags);
}

template <typename CX>
constexpr RowKind Kind() {
    return {KindProc<CX>, KindInit<CX>};
}

// By objective type; kinds not listed have no row yet.
RowKind KindOfType(uint32_t type) {
    switch (type) {
        case 0:
            return Kind<CBreakMorale>();
        case 1:
            return Kind<CCaptureLocation>();
        case 2:
            return Kind<CCollectItems>();
        case 3:
            return Kind<CCountKillsEnemy>();
        case 4:
            return Kind<CCounter>();
        case 5:
            return Kind<CCull>();
        // These four share a class, which asks the objective itself for its type to choose the
        // count's direction and the icon.
        case 6:
        case 7:
        case 8:
        case 9:
            return Kind<CDefendGadgets>();
        case 10:
            return Kind<CEscort>();
        case 11:
            return Kind<CEventStatus>();
        case 12:
            return Kind<CInteractWithGadget>();
        case 13:
            return Kind<CIntimidate>();
        case 14:
            return Kind<CIntimidateScaled>();
        case 17:
            return Kind<CRepairGadgets>();
        case 18:
            return Kind<CTimer>();
        case 19:
            return Kind<CTripwire>();
        case 20:
            return Kind<CTvtHold>();
        case 21:
            return Kind<CTvtOrbResetTimer>();
        case 22:
            return Kind<CTvtUpgrade>();
        default:
            // Both pointers are null together, so callers test only proc. Types 15 and 16 end here
            // as well.
            return {nullptr, nullptr};
    }
}

}  // namespace

// Lets other code compare a frame's class with the row of an objective type. Null for a type
// without a row.
FrameProc ObjectiveRowProc(uint32_t objectiveType) {
    return KindOfType(objectiveType).proc;
}

// Returns 0 for a null objective, a type without a row or a failed creation, and only the unknown
// type is logged here. The frame is created without a parameter and receives its objective through
// init right after, so a returned row is already filled.
FrameId ObjectiveRowCreate(FrameId parent, int32_t childCode, ObjectiveClient::IObjective* objective, uint32_t flags) {
    if (!objective)
        return 0;
    const RowKind kind = KindOfType(objective->GetType());
    if (!kind.proc) {
        LogPrintf(LOG_ERROR, "Ui: objective %u of type %u has no row", objective->GetUniqueId(), objective->GetType());
        return 0;
    }
    const FrameId row = FrameCreate(parent, 0x30, childCode, kind.proc, nullptr);
    if (row)
        kind.init(row, objective, flags);
    return row;
}

}  // namespace Ui::ObjectiveList
