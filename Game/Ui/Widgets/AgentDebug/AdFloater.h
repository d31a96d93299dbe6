/*
 * Splits the agent's debug display into one parent frame and a set of child frames, each showing a
 * single aspect of the agent. The parent gets the agent by message, hands each child its input,
 * and chooses the rows to show from its open state and the kind of agent. Rows keep raw pointers
 * to what they follow, and several also listen for its changes or its end, so setting an input and
 * dropping it must stay paired with joining and leaving the notifier. Sizes flow the other way:
 * rows report their native size and the parent stacks them beside its button.
 */
#pragma once
// The agent debug floater: a panel over an agent with a toggle button and a
// column of debug widgets (name plate, selection status and score, health,
// AI state), shown while the agent debug preference is set.

#include "Core/Basics/Ref.h"
#include "Core/Basics/SpringDamper.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharNotify.h"
#include "Game/Gadget/GadgetClient.h"

#include <string>

struct FrameBuildContentRec;

namespace Ui::AgentDebug {

// Codes to find a child by, through FrameGetChild. They don't give the stacking order, which for a
// character runs name, health, animation, AI, score from the top.
enum : int32_t {
    AD_CHILD_BUTTON = 0,
    AD_CHILD_ANIMATION = 1,
    AD_CHILD_AI = 2,
    AD_CHILD_CHAR_HEALTH = 3,
    AD_CHILD_GADGET_HEALTH = 4,
    AD_CHILD_GADGET_INFO = 5,
    AD_CHILD_NAME = 6,
    AD_CHILD_SCORE = 7,
    AD_CHILD_SELECTION = 8,
};

// The receiver decides what 71 means. Sent to a floater it writes the agent through the first
// parameter; sent to a row it sets what the row shows, so the two names must not be mixed up.
enum : uint32_t {
    AD_MSG_GET_AGENT = 71,
    AD_MSG_GET_ANCHOR = 72,
    AD_MSG_SET_AGENT = 73,
    // The member widgets' input.
    AD_MSG_SET_INPUT = 71,
};

constexpr uint32_t PREF_FLAG_AGENT_DEBUG_FLOATERS_ARE_SHOWN = 1;
// Read as a floater is created, before it has an agent; after that its button opens and closes it.
constexpr uint32_t PREF_FLAG_AGENT_DEBUG_FLOATERS_DEFAULT_TO_OPEN = 2;

class IAgentDebugWidget {
protected:
    // Protected and not virtual, so a widget can't be deleted through this interface; frames end
    // through FrameDestroy.
    ~IAgentDebugWidget() = default;
};

class CAgentDebugFloater final : public TFrame<CAgentDebugFloater, IAgentDebugWidget> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    // Collapsed, the size is the 18 by 18 button. Open, the width is 18 plus the widest shown row
    // and the height is the sum of the rows, but at least 18.
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    bool IsExpanded() const { return m_isExpanded != 0; }

private:
    void SetAgent(Agent::IAgent* agent);
    void SendInputs();
    // A gadget's health row needs more than an open floater: the gadget must be a combatant and
    // must not hide its health. A change in either has to lead back here.
    void ApplyVisibility();
    void Toggle();
    void Layout(const FrameLayoutRec& rec);
    void DrawBackground(const FrameBuildContentRec& rec);
    bool IsCharacter() const;
    GadgetClient::IGadget* Gadget() const;

    // Null until AD_MSG_SET_AGENT arrives, so a floater can exist, and even be open, without an
    // agent.
    Agent::IAgent* m_agent = nullptr;
    uint32_t m_isExpanded = 0;
};

// Brackets around the frame while its agent is selected or hovered.
class CSelectionStatusFrame final : public TFrame<CSelectionStatusFrame, IAgentDebugWidget>,
                                    public AgentSelection::IAgentSelectionNotify {
public:
    CSelectionStatusFrame();
    ~CSelectionStatusFrame();
    // The frame registers itself as a listener, and a copy would take over m_registered without
    // having joined.
    CSelectionStatusFrame(const CSelectionStatusFrame&) = delete;
    CSelectionStatusFrame& operator=(const CSelectionStatusFrame&) = delete;
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    // All four notifications end in Changed. They carry only the agent selected before, so the new
    // one has to be asked of the selection context.
    void OnTargetSelectionChanged(Agent::IAgent* previous) override { Changed(previous); }
    void OnAutoSelectionChanged(Agent::IAgent* previous) override { Changed(previous); }
    void OnHoverSelectionChanged(Agent::IAgent* previous) override { Changed(previous); }
    void OnLockedSelectionChanged(Agent::IAgent* previous) override { Changed(previous); }

    // The colours of the brackets drawn last (0: none).
    uint32_t GetOuterColor() const { return m_outer; }
    // The inner bracket marks hovering and the outer one the locked or target selection, so both
    // can show at once. Each changes with the next draw and not with the notification.
    uint32_t GetInnerColor() const { return m_inner; }

private:
    void Changed(Agent::IAgent* previous);
    void Draw(const FrameBuildContentRec& rec);

    Agent::IAgent* m_agent = nullptr;
    bool m_registered = false;
    uint32_t m_outer = 0;
    uint32_t m_inner = 0;
};

// "A.S. Score: %0.3f", refreshed four times a second.
class CSelectionScoreFrame final : public TFrame<CSelectionScoreFrame, IAgentDebugWidget> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

private:
    void Refresh();

    Agent::IAgent* m_agent = nullptr;
};

// A character's health with trails of health lost and gained.
class CCharHealthFrame final : public TFrame<CCharHealthFrame, IAgentDebugWidget>, public CharClient::IHealthNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    // Names the character and not the health, so the row can't compare the argument with m_health
    // directly.
    void OnHealthDestroyed(CharClient::ICharacter* character) override;

private:
    void SetHealth(CharClient::IHealth* health);
    void Draw(const FrameBuildContentRec& rec);

    CharClient::IHealth* m_health = nullptr;
    CSpringDamper m_spring{0.25f, 0.0f, 0.0f, 0.0f};
};

// A gadget's health, drawn as the character's; it tells its parent when
// the gadget changes, since whether it shows depends on the gadget.
class CGadgetHealthFrame final : public TFrame<CGadgetHealthFrame, IAgentDebugWidget>,
                                 public GadgetClient::IGadgetNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    // Flags decide whether the gadget is a combatant and so whether this row shows at all, which
    // is why a flag change is handled like a new value.
    void OnGadgetUpdated(GadgetClient::IGadget* gadget) override { Changed(gadget); }
    void OnGadgetFlagsChanged(GadgetClient::IGadget* gadget) override { Changed(gadget); }
    void OnGadgetDestroyed(GadgetClient::IGadget* gadget) override;

private:
    void SetGadget(GadgetClient::IGadget* gadget);
    void Changed(GadgetClient::IGadget* gadget);
    void Draw(const FrameBuildContentRec& rec);

    GadgetClient::IGadget* m_gadget = nullptr;
    CSpringDamper m_spring{0.25f, 0.0f, 0.0f, 0.0f};
};

// The gadget's token and its attitude.
class CGadgetInfoFrame final : public TFrame<CGadgetInfoFrame, IAgentDebugWidget> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

private:
    void Refresh();

    Agent::IAgent* m_agent = nullptr;
    bool m_registered = false;
};

// The character's base animation and, expanded, its model's layers and
// controls and the skill step it plays.
class CCharAnimationStatusFrame final : public TFrame<CCharAnimationStatusFrame, IAgentDebugWidget>,
                                        public CharClient::ICharacterNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void OnSkillAnimationBegin(CharClient::ICharacter* character, Agent::IAgent* target,
                               const Content::IContentDef* skill, uint32_t slot, uint32_t step,
                               const CharCommon::ISkillAnimationData* data) override;
    void OnSkillEnd(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill,
                    uint32_t chargeStage, const CharCommon::ISkillAnimationData* data) override;
    void OnSkillCancel(CharClient::ICharacter* character, Agent::IAgent* target,
                       const Content::IContentDef* skill) override;
    void OnDestroy(CharClient::ICharacter* character) override;

    // The text shown now.
    const std::string& GetText() const { return m_text; }

private:
    // The message parameter carries no type, so the sender must convert to IAvCharacter* before
    // sending; the address of a derived view may differ.
    void SetView(IAvCharacter* view);
    void Refresh();
    // Asserts the notification is the view's character's.
    bool IsOwnCharacter(CharClient::ICharacter* character) const;
    void ClearSkill();

    // A counted reference to the view, while m_character beside it is a raw pointer; OnDestroy is
    // the row's notice that the character is going.
    TRef<IAvAgent> m_avCharacter;
    CharClient::ICharacter* m_character = nullptr;
    const Content::IContentDef* m_skill = nullptr;
    // -1 means no step. 0 can't serve for that, as it is a real step and is shown as "(Step 0)".
    int32_t m_skillStep = -1;
    bool m_isExpanded = false;
    std::string m_text;
};

// "Distance: %.1f" and, expanded, the hate value.
class CCharAiStatusFrame final : public TFrame<CCharAiStatusFrame, IAgentDebugWidget> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

private:
    void Refresh();

    Agent::IAgent* m_agent = nullptr;
    bool m_isExpanded = false;
};

}  // namespace Ui::AgentDebug
