#pragma once
// Floating info bars: one small frame over every character, gadget and item
// that may show a name or health, whose parts fade by the agent's kind, its
// distance, the selection and the preferences.

#include "Core/Basics/Ref.h"
#include "Core/Basics/SpringDamper.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrChildren.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharNotify.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

namespace Ui::AgentStatus {

class CHealthFrame;
class CNameFrame;
class CSelectionStatusFrame;

// clamp((d - far) / (near - far), 0, 1): 1 up to near, 0 from far on.
float InfoBarFade(float d, float farDistance, float nearDistance);

// What a character's bar targets depend on.
struct InfoBarCharacterState {
    bool downedShown = false;   // the downed health child exists
    bool designated = false;    // the controlled player's own designated agent
    bool me = false;            // the controlled character's agent
    bool hasDistance = false;
    float distance = 0.0f;
    bool hostile = false;
    bool damaged = false;       // health below its maximum
    bool ally = false;
    bool friendly = false;
    bool player = false;
    bool selected = false;      // the selection or the hover selection
    bool dead = false;
    bool shownWhenDead = false;
    bool showHostile = false;   // preference flag 36
    bool showPlayers = false;   // preference flag 37
    bool showFriendly = false;  // preference flag 38
    bool keyHeld = false;       // key action 170 (hostile) or 171 (others)
};

struct InfoBarTargets {
    float name;
    float bar;
    float nameSmoothTime;
    float barSmoothTime;
    bool resetValues;  // the values jump to 0 as well
    bool resetName = false;  // the name's value jumps to 0 as well
};
InfoBarTargets InfoBarCharacterTargets(const InfoBarCharacterState& s);
struct InfoBarGadgetState {
    bool found = false;       // an attack target without its gadget has none
    uint32_t gadgetType = 0;
    bool hasHealth = false;
    bool alive = false;
    bool nameShown = false;   // the gadget's name flag
    bool selected = false;
    bool hasDistance = false;
    float distance = 0.0f;
};
// The targets of a gadget's (or an attack target's gadget's) bar; the smooth
// times are negative where they stay as they are.
InfoBarTargets InfoBarGadgetTargets(const InfoBarGadgetState& s);
// An item's name target; the bar stays 0.
float InfoBarItemNameTarget(bool selected, bool hasDistance, float distance);

class CInfoBarFloatingManager final : public CFloaterAgentManager {
public:
    CInfoBarFloatingManager() = default;
    CInfoBarFloatingManager(const CInfoBarFloatingManager&) = delete;
    CInfoBarFloatingManager& operator=(const CInfoBarFloatingManager&) = delete;

    void Init(FrameId floaterManagerFrameId, uint32_t first, uint32_t term) {
        InitViews(floaterManagerFrameId, first, term);
    }
    Vec3 GetChildWorldPosition(FrameId childFrameId);
    // The same for a child met in a walk over the manager's children: the
    // point its bar kept in this frame's step when it is still good.
    Vec3 ChildWorldPoint(const FrameChildInfo& child);
    void Layout(FrameId childFrameId, const RectF& screenRect, const RectF& managerRect);
    // Layout's steps for a child met in a walk over the manager's
    // children: whether it is to be shown, and its placement when it is.
    static bool ChildShouldBeShown(const FrameChildInfo& child);
    void PlaceChild(const FrameChildInfo& child, const RectF& screenRect);

    static bool AgentShouldHaveInfoBar(Agent::IAgent* agent);
    void Create(Agent::IAgent* agent);
    void Remove(Agent::IAgent* agent);

    void OnAvCharacterCreated(IAvCharacter* view) override;
    void OnAvCharacterDestroyed(IAvCharacter* view) override;
    void OnAvGadgetCreated(IAvGadget* view) override;
    void OnAvGadgetDestroyed(IAvGadget* view) override;
    void OnAvItemCreated(IAvItem* view) override;
    void OnAvItemDestroyed(IAvItem* view) override;

private:
    void AddForView(IAvAgent* view) override;
    // The bar's agent and whether it is to be shown (its messages 71 and 72),
    // asked of its object, which the manager keeps in the bar's user data.
    static Agent::IAgent* BarAgent(FrameId bar);
    static bool BarShouldBeShown(FrameId bar);
    // Places a bar that is shown over its agent.
    static void Place(FrameId bar, Agent::IAgent* agent, const RectF& screenRect);
};

enum : uint32_t {
    INFO_BAR_MSG_GET_AGENT = 71,
    INFO_BAR_MSG_SHOULD_SHOW = 72,
    INFO_BAR_MSG_SET_AGENT = 73,
};

class IInfoBarFloatingFrame {
protected:
    ~IInfoBarFloatingFrame() = default;
};

class CInfoBarFloatingFrame final : public TFrame<CInfoBarFloatingFrame, IInfoBarFloatingFrame>,
                                    public CharClient::IContextNotify,
                                    public CharClient::ICharacterNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    const CSpringDamper& GetBarFade() const { return m_barFade; }
    // The per-frame step (message 61), which the floater manager gives its
    // bars itself, with whether the bar is shown (FrameIsShown).
    void Step(FrameParam times, bool shown) { Advance(times, shown); }
    // Ask for the memory that a step reads ahead of it: the bar's own record
    // (nothing for none), then, with the record at hand, its agent's and
    // its character's.
    static void PrefetchRecord(const CInfoBarFloatingFrame* bar);
    void PrefetchWork() const;
    // Then, with the character at hand, what it points to.
    void PrefetchDeep() const;
    // The kept point alone, for the depth sort.
    void PrefetchPoint() const { __builtin_prefetch(&m_worldPoint); }
    Agent::IAgent* GetAgent() const { return m_agent.Get(); }
    // The agent's floater point as this frame's step found it, while that
    // is still good (FloaterPointSerial).
    bool KeptWorldPoint(Vec3* point) const {
        if (m_pointSerial != FloaterPointSerial())
            return false;
        *point = m_worldPoint;
        return true;
    }
    // Message 72's answer.
    bool AnswerShouldBeShown();

    // IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    // ICharacterNotify: the controlled character's skill uses.
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill,
                      uint32_t slot, const CharCommon::ISkillAnimationData* data) override;
    void OnSkillEnd(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill,
                    uint32_t chargeStage, const CharCommon::ISkillAnimationData* data) override;
    void OnSkillCancel(CharClient::ICharacter* character, Agent::IAgent* target,
                       const Content::IContentDef* skill) override;
    // ICharacterNotify: the bar's own character speaks in a chat bubble.
    void OnSpeech(CharClient::ICharacter* character, const wchar* text, float duration, uint32_t kind) override;
    const CSpringDamper& GetNameFade() const { return m_nameFade; }

private:
    bool ShouldBeShown();
    void SendOwnAgentFlag();
    void FollowControlled();
    // Listens to the bar's agent's character for its speech.
    void FollowSpeaker();
    void ReviveEnded(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill);
    void LayoutChildren(const FrameLayoutRec& rec);
    void Advance(FrameParam times, bool shown);
    // The children's per-frame steps, which the bar runs for them while it
    // is shown (hidden, nothing of them is seen); when the manager is told
    // to show it again, they catch up before the frame is drawn.
    void StepChildren(FrameParam times, FrameId freeName);
    void CatchUp();
    void SetTargets(const Vec3& agentPosition);
    void ApplyTargets(const InfoBarTargets& t);
    void ChildDestroyed(FrameId child);
    static InfoBarGadgetState GadgetState(Agent::IAgent* agent, const InfoBarCharacterState& s);

    TRef<Agent::IAgent> m_agent;
    CharClient::ICharacter* m_controlledCharacter = nullptr;
    CharClient::CCharacter* m_speaker = nullptr;
    bool m_contextRegistered = false;
    CSpringDamper m_barFade{0.05f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_nameFade{0.025f, 0.0f, 0.0f, 0.0f};
    float m_bobPhase = 0.0f;
    // The floater point kept by the step, and the serial it was kept under.
    Vec3 m_worldPoint = {0.0f, 0.0f, 0.0f};
    uint32_t m_pointSerial = 0;
    // The health bar, the name plate and the selection mark, made with the
    // bar and living as long as it does.
    FrameId m_health = 0;
    FrameId m_name = 0;
    FrameId m_selection = 0;
    CHealthFrame* m_healthObject = nullptr;
    CNameFrame* m_nameObject = nullptr;
    CSelectionStatusFrame* m_selectionObject = nullptr;
    CNameFrame* m_freeNameObject = nullptr;
    // The children's steps were left out while the bar was hidden.
    bool m_childrenBehind = false;
    // Under a floater manager, which starts each frame's key look-ups.
    bool m_underManager = false;
    // The speech bubble, the downed health and the free name while they
    // live: set where the bar makes them, cleared when it hears that they
    // are gone (a bubble ends by itself).
    FrameId m_bubble = 0;
    FrameId m_downed = 0;
    FrameId m_freeName = 0;
    // The opacities last given to the health bar and the name plate.
    float m_sentBarOpacity = -1.0f;
    float m_sentFreeNameOpacity = -1.0f;
};

}  // namespace Ui::AgentStatus

int32_t InfoBarFloatingFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
