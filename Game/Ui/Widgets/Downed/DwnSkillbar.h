#pragma once
// The downed skill bar: the character's four downed (or spirit walk)
// skills as four square slots along the top edge, publishing anchor point 4
// at the first slot while it is enabled.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharNotify.h"

struct FrameBuildContentRec;

namespace Ui::Downed {

constexpr uint32_t DOWNED_SKILLBAR_ANCHOR = 4;
constexpr uint32_t DOWNED_SKILLBAR_MSG_SET_CHARACTER = 72;

// Slot i's rect (x, y, size) in a bar of width w and height h.
RectF DownedSkillbarSlotRect(uint32_t i, float w, float h);

class CDownedSkillbarFrame final : public TCtlInstance<CDownedSkillbarFrame> {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

private:
    void SetCharacter(CharClient::ICharacter* character);

    CharClient::ICharacter* m_character = nullptr;
};

}  // namespace Ui::Downed

int32_t DownedSkillbarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
