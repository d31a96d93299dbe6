#pragma once
// The buff bar: the buffs on one agent as a grid of icons, one per stack of
// buffs that share a skill (newest stack last), with a count on stacks that
// count applications, a pop-in for a new stack, a blink in the last seconds
// of a single buff and a tooltip of the hovered buff. The owner hands it an
// agent (control message 71), a scale (72) and asks its icon count (73).

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharCombatant.h"

#include <vector>

struct FrameBuildContentRec;
namespace Agent {
class IAgent;
}
namespace Content {
struct CSkillDef;
}

struct FrameMouseMsg;

namespace Ui::AgentStatus {

constexpr float BUFF_ICON = 32.0f;
constexpr float BUFF_PITCH = 27.0f;
constexpr uint32_t BUFF_POP_MS = 350;
constexpr uint32_t BUFF_BLINK_MS = 5300;
constexpr uint32_t BUFF_MSG_SET_AGENT = 71;
constexpr uint32_t BUFF_MSG_SET_SCALE = 72;
constexpr uint32_t BUFF_MSG_GET_COUNT = 73;

// The grid's shape for n icons in the available room (columns that fill
// downward with the column style, else rows from left to right).
struct BuffGrid {
    uint32_t columns;
    uint32_t rows;
    Vec2 size;
};
BuffGrid BuffGridMeasure(uint32_t icons, Vec2 available, float scale, bool columnStyle);
// The slot under a point of a frame of that size (slot 0 the newest stack,
// drawn last); -1 for none.
int32_t BuffGridHit(Vec2 point, Vec2 frameSize, float scale, uint32_t slots, const BuffGrid& grid, bool columnStyle);
// The icon's parameter in the last seconds of a single buff: 0.4 in the
// blink's off phase, else 1.
float BuffBlinkParam(int32_t remainingMs, uint32_t buffsInStack);
// The count drawn on a counting stack: nothing below 2, "99" at most.
bool BuffCountText(uint32_t count, wchar out[3]);

class IBuffFrame {
protected:
    ~IBuffFrame() = default;
};

class CBuffFrame final : public TFrame<CBuffFrame, IBuffFrame>, public CombatClient::ICombatantNotify {
public:
    CBuffFrame() = default;
    CBuffFrame(const CBuffFrame&) = delete;
    CBuffFrame& operator=(const CBuffFrame&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetAgent(Agent::IAgent* agent);
    uint32_t GetSlotCount() const { return static_cast<uint32_t>(m_slots.size()); }
    // The skill of a slot in display order (0: the oldest stack, top left).
    const Content::CSkillDef* GetDisplayedSkill(uint32_t index) const;
    const Content::CSkillDef* GetTooltipSkill() const { return m_tooltipSkill; }

    // CombatClient::ICombatantNotify
    void OnBuffAdded(CombatClient::ICombatant* combatant, const CombatClient::BuffData* buff) override;
    void OnBuffRemoved(CombatClient::ICombatant* combatant, const CombatClient::BuffData* buff) override;
    void OnCombatantDestroyed(CombatClient::ICombatant* combatant) override;

private:
    struct Buff {
        uint32_t buffId;
        float sortKey;
        uint32_t startTime;
        uint32_t duration;
        bool mine;
    };
    struct Stack {
        uint32_t key;
        const Content::CSkillDef* skill;
        std::vector<Buff> buffs;
    };
    struct Slot {
        uint32_t key;
        const Content::CSkillDef* skill;
        int32_t orderKey;
        uint32_t shownTime;
    };

    void Detach();
    void Rebuild();
    void Add(const CombatClient::BuffData& buff, bool rebuilding);
    void Remove(const CombatClient::BuffData& buff);
    Stack* FindStack(uint32_t key);
    bool IsColumnStyle() const;
    int32_t HitSlot() const;
    // Ctrl puts the clicked buff's skill link into the chat input, Shift
    // hands it to the chat.
    void OnClick(const FrameMouseMsg& mouse);
    void RefreshTooltip();
    void BuildContent(const FrameBuildContentRec& rec);
    void DrawSlot(const Slot& slot, const RectF& cell, uint32_t now);

    std::vector<Stack> m_stacks;  // by key
    std::vector<Slot> m_slots;    // by order key: the newest first
    TRef<Agent::IAgent> m_agent;
    CombatClient::ICombatant* m_combatant = nullptr;
    bool m_isDirty = true;
    int32_t m_nextOrderKey = -1;
    float m_scale = 1.0f;
    Vec2 m_pointer{};
    bool m_pointerOver = false;
    BuffGrid m_grid{1, 1, {}};
    const Content::CSkillDef* m_tooltipSkill = nullptr;
};

}  // namespace Ui::AgentStatus

// The buff tooltip page: the skill's name over its buff's description; its
// create parameter is the skill.
int32_t UiBuffTipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
