/*
 * Keeps an evade button enabled while the watched character can pay for a dodge, and passes clicks
 * on to the movement context. Message 71 sets the character, and the frame then listens to that
 * character's endurance. Each reported change or loss of endurance runs Refresh, which decides the
 * enabled state anew. Character and endurance are held separately, since a character may come
 * without endurance.
 */
#include "Game/Ui/Widgets/Skillbar/SbEvadeButton.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharNotify.h"
#include "Game/Content/CfgTable.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

namespace Ui {
namespace Skillbar {

void CSkillbarEvadeButtonFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId button = FrameCreate(ThisFrame(), 0x30, 0, CtlBtnIconProc, nullptr);
    FrameSetZOrder(button, 0);
    CtlBtnIconSetHotkey(button, EVADE_KEY);
    Refresh();
}

void CSkillbarEvadeButtonFrame::Teardown() {
    Leave();
}

// Does nothing when no endurance is held, so Teardown may follow an earlier loss.
void CSkillbarEvadeButtonFrame::Leave() {
    if (m_endurance)
        m_endurance->UnregisterNotify(this);
    m_endurance = nullptr;
}

void CSkillbarEvadeButtonFrame::SetCharacter(CharClient::ICharacter* character) {
    if (character != m_character) {
        // Must run before the pointers change, as it unregisters from the old endurance.
        Leave();
        m_character = character;
        m_endurance = character ? character->GetEndurance() : nullptr;
        if (m_endurance)
            m_endurance->RegisterNotify(this);
    }
    Refresh();
}

void CSkillbarEvadeButtonFrame::Refresh() {
    const FrameId button = FrameGetChild(ThisFrame(), 0);
    if (!button)
        return;
    CtlBtnIconSetFiles(button, EVADE_ART);
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeIdArgs(EVADE_TEXT, {}), nullptr);
    // Reaching the cost is enough: one point below it disables the button, exactly the cost
    // enables it.
    const bool enabled = m_character && m_endurance && m_endurance->GetPoints() >= ConfigGetInt(EVADE_CONFIG_DODGE_COST);
    FrameEnable(button, enabled);
}

void CSkillbarEvadeButtonFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // A click is dropped when there is no character or no movement context.
    if (msgId == FRAME_MSG_LAYOUT)
        WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    else if (msgId == FRAME_MSG_CHILD_NOTIFY)
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            rec && rec->childCode == 0 && rec->notifyId == 3 && m_character)
            if (Movement::IContext* movement = MovementContext())
                movement->RequestEvade();
}

int32_t CSkillbarEvadeButtonFrame::NativeSize(FrameParam p1) {
    WidgetMeasureFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

void CSkillbarEvadeButtonFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    ASSERTMSG(hdr.msgId == 71, "No valid case for switch variable 'hdr.msgId'");
    if (hdr.msgId == 71)
        SetCharacter(p1.As<CharClient::ICharacter>());
}

// The previous points are not needed, since Refresh reads the current ones.
void CSkillbarEvadeButtonFrame::OnEnduranceChanged(CharClient::ICharacter* character, uint32_t previousPoints) {
    (void)previousPoints;
    ASSERTMSG(character == m_character, "m_character == character");
    Refresh();
}

void CSkillbarEvadeButtonFrame::OnEnduranceDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(character == m_character, "m_character == character");
    // Clears the endurance pointer first, so that Refresh finds none and disables the button.
    Leave();
    Refresh();
}

}  // namespace Skillbar
}  // namespace Ui
