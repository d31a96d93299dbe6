/*
 * Shows one icon button whose art, tooltip and visibility follow the watched character, and turns
 * clicks into orders for it. Message 71 sets the character; the frame registers as its listener,
 * and Refresh rebuilds the button from the character's flag when a change is reported. A click
 * does not alter the button itself: it sends a request, and the button follows once a notification
 * arrives.
 */
#include "Game/Ui/Widgets/Skillbar/SbCombatStance.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharOrderMgr.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Skillbar/SbButtonArt.h"

namespace Ui {
namespace Skillbar {
namespace {

constexpr int32_t CHILD_BUTTON = 0;
constexpr uint32_t NOTIFY_CLICKED = 3;
constexpr Vec2 ART_SIZE = {64.0f, 64.0f};
// The part of the 64 by 64 art that covers the button: 48 - 16 = 32 wide and 57 - 16 = 41 high.
constexpr RectF ART_REGION = {16.0f, 16.0f, 48.0f, 57.0f};

}  // namespace

void CSkillbarCombatStanceFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId button = FrameCreate(ThisFrame(), 0x30, CHILD_BUTTON, CtlBtnIconProc, nullptr);
    CtlBtnIconSetHotkey(button, COMBAT_STANCE_KEY);
    Refresh();
}

// Unregisters so that the character does not keep a pointer to a frame that is gone.
void CSkillbarCombatStanceFrame::Teardown() {
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = nullptr;
}

void CSkillbarCombatStanceFrame::SetCharacter(CharClient::ICharacter* character) {
    // The registration moves only when the character differs, so setting the same one twice does
    // not register twice; the button is refreshed either way.
    if (character != m_character) {
        if (m_character)
            m_character->RemoveNotify(this);
        m_character = character;
        if (m_character)
            m_character->AddNotify(this);
    }
    Refresh();
}

void CSkillbarCombatStanceFrame::Refresh() {
    const FrameId button = FrameGetChild(ThisFrame(), CHILD_BUTTON);
    ASSERTMSG(button, "buttonFrameId");
    if (!button)
        return;
    const wchar* text = nullptr;
    // Without a character the button gets the neutral art and a null tooltip, and is disabled and
    // hidden below.
    if (!m_character) {
        SkillbarSetButtonArt(button, COMBAT_STANCE_ART_NONE, ART_SIZE, ART_REGION);
    } else {
        const bool inStance = m_character->IsFlag5();
        SkillbarSetButtonArt(button, inStance ? COMBAT_STANCE_ART_IN : COMBAT_STANCE_ART_OUT, ART_SIZE, ART_REGION);
        text = TextEncodeId(inStance ? COMBAT_STANCE_TEXT_IN : COMBAT_STANCE_TEXT_OUT);
    }
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, text, nullptr);
    FrameEnable(button, m_character != nullptr);
    FrameShow(button, m_character != nullptr);
}

void CSkillbarCombatStanceFrame::Click() {
    if (!m_character)
        return;
    if (CharClient::COrderMgr* orders = m_character->GetOrderMgr()) {
        // The flag as it stands now picks the request: set asks for operation 11, clear for
        // operation 4.
        if (m_character->IsFlag5())
            orders->RequestOp11();
        else
            orders->RequestOp4();
    }
}

void CSkillbarCombatStanceFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    else if (msgId == FRAME_MSG_CHILD_NOTIFY)
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            rec && rec->childCode == CHILD_BUTTON && rec->notifyId == NOTIFY_CLICKED)
            Click();
}

int32_t CSkillbarCombatStanceFrame::NativeSize(FrameParam p1) {
    WidgetMeasureFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

void CSkillbarCombatStanceFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    ASSERTMSG(hdr.msgId == 71, "No valid case for switch variable 'hdr.msgId'");
    if (hdr.msgId == 71)
        SetCharacter(p1.As<CharClient::ICharacter>());
}

void CSkillbarCombatStanceFrame::OnDestroy(CharClient::ICharacter* character) {
    if (character != m_character)
        return;
    m_character->RemoveNotify(this);
    // Cleared before Refresh, which would otherwise ask the departing character for its flag.
    m_character = nullptr;
    Refresh();
}

void CSkillbarCombatStanceFrame::OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) {
    (void)value;
    if (character == m_character)
        Refresh();
}

void CSkillbarCombatStanceFrame::OnWeaponsDrawnChanged(CharClient::ICharacter* character, uint32_t value) {
    (void)value;
    if (character == m_character)
        Refresh();
}

}  // namespace Skillbar
}  // namespace Ui
