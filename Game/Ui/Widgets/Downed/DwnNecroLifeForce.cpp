/*
 * Shows a necromancer's life force on the shared downed bar, with a profession skill slot beside
 * it when the character is in the life-force state at creation. Character, marker and wipe
 * handling come from CDownedBar. No listener for life-force changes is registered here, so each
 * advance tick asks for a redraw, which reads the fraction anew.
 */
#include "Game/Ui/Widgets/Downed/DwnNecroLifeForce.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharProfession.h"
#include "Game/Ui/Widgets/Skillbar/SbSlot.h"

namespace Ui::Downed {

namespace {

constexpr uint32_t LIFE_FORCE_FILES[5] = {111041, 111042, 111043, 111044, 111040};
constexpr uint32_t PROFESSION_SLOT = 12;

}  // namespace

void CDownedNecroLifeForceBarFrame::Create(const FrameParam* createParam) {
    if (!Begin(ThisFrame(), createParam))
        return;
    // The state is tested once, here, so a later change doesn't add or remove the slot. The slot
    // is made as child 1, the index the layout message looks up.
    if (!DownedInLifeForceState(m_character))
        return;
    const FrameId slot = FrameCreate(ThisFrame(), 0x10, 1, &Ui::Skillbar::CSkillbarSlotFrame::Proc, nullptr);
    FrameSendMsg(slot, Ui::Skillbar::SKILLBAR_SLOT_MSG_SET_SLOT, PROFESSION_SLOT, nullptr);
    FrameSendMsg(slot, Ui::Skillbar::SKILLBAR_SLOT_MSG_SET_CHARACTER, m_character, nullptr);
}

void CDownedNecroLifeForceBarFrame::Teardown() {
    End();
}

int32_t CDownedNecroLifeForceBarFrame::NativeSize(FrameParam p1) {
    return BarNativeSize(p1);
}

void CDownedNecroLifeForceBarFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            // Comes before Step, which may destroy the frame.
            FrameInvalidateContent(ThisFrame());
            if (const float* seconds = p1.As<const float>())
                Step(*seconds);
            break;
        case FRAME_MSG_BUILD_CONTENT: {
            ASSERTMSG(m_character, "m_character");
            const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
            const CharClient::CProfession* profession = m_character ? m_character->GetProfession() : nullptr;
            ASSERTMSG(profession, "profession");
            if (rec && profession) {
                DrawBar(*rec, LIFE_FORCE_FILES, profession->GetResourceFraction());
            }
            break;
        }
        case FRAME_MSG_LAYOUT:
            // The offsets are fixed, not scaled: at the native width of 359 the slot starts 388 -
            // 359 = 29 to the right of the bar.
            if (const FrameId slot = FrameGetChild(ThisFrame(), 1))
                FrameSetPlacement(slot, {388.0f, -2.0f}, {64.0f, 64.0f});
            break;
        default:
            break;
    }
}

}  // namespace Ui::Downed

int32_t DownedNecroLifeForceBarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Downed::CDownedNecroLifeForceBarFrame::Proc(hdr, p1, p2);
}
