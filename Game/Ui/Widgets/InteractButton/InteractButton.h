#pragma once
// The interact button: the prompt shown while the controlled character has
// something to interact with (an icon, the action or the target's name and
// the key), and the prompt of the skill bar's reaction slot, which shows
// the skill landing in slot 10 for a limited time.

#include "Core/Basics/Ref.h"
#include "Core/Basics/SpringDamper.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

namespace Ui {
namespace InteractButton {

constexpr uint32_t INTERACT_REACTION_SLOT = 10;
constexpr float INTERACT_REACTION_SECONDS = 9.2f;
// Late in a wipe-out the button takes no input.
constexpr float INTERACT_LATE_WIPE_OUT = 0.6f;
constexpr uint32_t INTERACT_ANCHOR = 2;
constexpr uint32_t INTERACT_ART_REACTION = 111770;
enum : uint32_t {
    INTERACT_MSG_USE = 71,
    INTERACT_MSG_RELEASE = 72,
};

// The icon (hover first) and label text of a target.
struct InteractLook {
    uint32_t iconHover;
    uint32_t icon;
    uint32_t text;  // 0: the target's own name
};
// An agent whose loot container holds loot, by the container's loot type
// (a type above 5 is logged and reads as the plain loot text).
InteractLook InteractLookOfLoot(uint32_t lootType);
// A character target: finish a downed foe, revive a fallen friend that can
// be revived, tame what the character can tame, else talk by name.
struct InteractCharacter {
    bool downed;
    bool revivable;  // not alive and revivable
    bool tameable;
    uint32_t attitude;
};
InteractLook InteractLookOfCharacter(const InteractCharacter& target);
InteractLook InteractLookOfItem();
// A gadget target: the kennel's agent, a resource node by its node type, a
// container by its key item, else the plain use.
enum class InteractKey : uint8_t { NONE, HELD, MISSING };
struct InteractGadget {
    bool kennelAgent;
    uint32_t gadgetType;
    uint32_t nodeType;
    InteractKey key;
};
InteractLook InteractLookOfGadget(const InteractGadget& target);

struct InteractTargetLook;

class CInteractButtonFrame final : public TCtlInstance<CInteractButtonFrame>,
                                   public AgentSelection::IAgentSelectionNotify,
                                   public CharClient::ICharacterNotify,
                                   public CharClient::IContextNotify,
                                   public CharClient::ISkillbarNotify,
                                   public IWipeTransitionNotify {
public:
    // The widget's frame procedure; it also hands out the object.
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    // 1 when something was started.
    uint32_t Use();
    void SetTarget(Agent::IAgent* agent);
    void Advance(float seconds);

    bool IsReactionMode() const { return m_reactionMode; }
    uint32_t GetArt() const { return m_art; }
    float GetReactionTime() const { return m_reactionTime; }
    const CWipeTransition& GetWipe() const { return m_wipeTransition; }

    // AgentSelection::IAgentSelectionNotify
    void OnInteractionSelectionChanged(Agent::IAgent* previous) override;
    // ICharacterNotify
    void OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) override;
    // IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    // ISkillbarNotify
    void OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                            const Content::CSkillDef* previous) override;
    void OnSkillbarDestroyed(CharClient::ICharacter* character) override;
    // IWipeTransitionNotify
    void OnWipeStateChanged(uint32_t previousState) override;
    void OnWipeTweenChanged(float previousIn, float previousOut) override;

private:
    bool IsLateInWipeOut() const;
    bool CanTake(Agent::IAgent* agent) const;
    void Observe(CharClient::CCharacter* character);
    void UpdateMouseInput();
    void UpdateLabelOpacity();
    void SelectIcon();
    void SetText();
    void Look(Agent::IAgent* target, InteractTargetLook* look) const;
    void AppendKeyHint(TextBuffer* text) const;
    void SetReactionMode(bool on);
    void Layout(const FrameLayoutRec& rec);
    void UpdateDepth();
    void BuildContent(const FrameBuildContentRec& content);

    uint32_t m_art = 0;
    CharClient::CCharacter* m_character = nullptr;
    TRef<Agent::IAgent> m_target;
    bool m_reactionMode = false;
    CSpringDamper m_opacity = {0.1f, 1.0f, 1.0f, 0.0f};
    const Content::CSkillDef* m_reactionSkill = nullptr;
    float m_reactionTime = 0.0f;
    CharClient::CSkillbar* m_skillbar = nullptr;
    // Stereo depth of the pictures and the label: the controlled
    // character's distance from the view plane.
    float m_depth = 0.0f;
    CWipeTransition m_wipeTransition;
    bool m_hovering = false;
    bool m_contextRegistered = false;
};

}  // namespace InteractButton
}  // namespace Ui
