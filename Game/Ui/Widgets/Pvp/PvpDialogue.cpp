/*
 * Runs a dialogue with a text, two account counters and two buttons, and keeps the counters in
 * step with the local player. Create makes the children first, then registers with the player and
 * shows the first values; later ones arrive through OnAccountCountersChanged. A value passes from
 * ShowCounters through a glory display to its number control. Clicks come back as child
 * notifications and are told apart by child code. m_player is set while the dialogue is
 * registered, and is cleared by Teardown or by the player's destruction, whichever comes first.
 */
#include "Game/Ui/Widgets/Pvp/PvpDialogue.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Tournament/TournamentClientContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Pvp/CtlNumber.h"

#include <algorithm>

namespace Ui::PvpDialogue {

namespace {

constexpr uint32_t CHILD_STYLES = 0x30;
constexpr uint32_t BUTTON_MOUSE = 23;
constexpr float TOP_GAP = 32.0f;
constexpr float GAP = 25.0f;
constexpr Vec2 DIALOGUE_SIZE = {350.0f, 245.0f};
constexpr float LABEL_WIDTH = 75.0f;
constexpr uint32_t PLACE_ROW = FRAME_MARGINS_PLACE_CONSUME_HEIGHT | FRAME_MARGINS_PLACE_FILL_WIDTH |
                               FRAME_MARGINS_PLACE_TOP;
constexpr uint32_t PLACE_BOTTOM_LEFT = FRAME_MARGINS_PLACE_CONSUME_WIDTH | FRAME_MARGINS_PLACE_LEFT |
                                       FRAME_MARGINS_PLACE_BOTTOM;

// A missing child consumes nothing from the margins, so whatever is placed after it moves into its
// room.
void Place(FrameId self, int32_t code, uint32_t flags, RectF* margins) {
    if (const FrameId child = FrameGetChild(self, code))
        FramePlaceInMargins(child, flags, margins, nullptr);
}

Vec2 SizeOf(FrameId self, int32_t code) {
    const FrameId child = FrameGetChild(self, code);
    return child ? FrameGetNativeSize(child) : Vec2{0.0f, 0.0f};
}

// The label travels as the create parameter, while the tooltip needs a message and so can only
// follow once the button exists.
FrameId Button(FrameId self, int32_t code, uint32_t label, uint32_t hint) {
    const FrameId button = FrameCreate(self, CHILD_STYLES, code, CtlBtnStandardProc, TextEncodeId(label));
    if (!button)
        return 0;
    FrameMouseEnable(button, BUTTON_MOUSE);
    FrameSendMsg(button, CTL_BTN_STANDARD_MSG_SET_TOOLTIP, TextEncodeId(hint), nullptr);
    return button;
}

// Null when there is no character context, no controlled character, or the controlled character is
// not a player.
CharClient::CPlayer* LocalPlayer() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    return character && character->IsPlayer() ? character->GetPlayer() : nullptr;
}

}  // namespace

//============================================================================
// Glory display
//============================================================================

void CPvpDialogueGloryDisplay::Create(const FrameParam* createParam) {
    (void)createParam;
    // The label stays without text until SetLabel is called, whereas the number control shows 0 by
    // itself on creation.
    FrameCreate(ThisFrame(), CHILD_STYLES, PVP_GLORY_CHILD_LABEL, CtlTextProc, nullptr);
    FrameCreate(ThisFrame(), CHILD_STYLES, PVP_GLORY_CHILD_VALUE, CtlNumberProc, nullptr);
}

void CPvpDialogueGloryDisplay::SetLabel(const wchar* codedText) {
    if (const FrameId label = FrameGetChild(ThisFrame(), PVP_GLORY_CHILD_LABEL))
        CtlTextSetText(label, codedText);
}

// The whole counter goes to the number control, which takes 64 bits.
void CPvpDialogueGloryDisplay::SetValue(uint64_t value) {
    if (const FrameId number = FrameGetChild(ThisFrame(), PVP_GLORY_CHILD_VALUE))
        FrameSendMsg(number, CTL_NUMBER_MSG_SET_VALUE, value, nullptr);
}

// The label takes its width from the left first, and the value is then placed at the right of what
// remains.
void CPvpDialogueGloryDisplay::Layout(const FrameLayoutRec& rec) {
    RectF margins = rec.content;
    Place(ThisFrame(), PVP_GLORY_CHILD_LABEL,
          FRAME_MARGINS_PLACE_CONSUME_WIDTH | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins);
    Place(ThisFrame(), PVP_GLORY_CHILD_VALUE,
          FRAME_MARGINS_PLACE_CONSUME_WIDTH | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER, &margins);
}

void CPvpDialogueGloryDisplay::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

// The label counts with a fixed width instead of its measured one: a value 40 wide gives 75 + 40 =
// 115 whatever the label says. The height is that of the taller child.
int32_t CPvpDialogueGloryDisplay::NativeSize(FrameParam p1) {
    const Vec2 label = SizeOf(ThisFrame(), PVP_GLORY_CHILD_LABEL);
    const Vec2 value = SizeOf(ThisFrame(), PVP_GLORY_CHILD_VALUE);
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {LABEL_WIDTH + value.x, std::max(label.y, value.y)};
    return 0;
}

//============================================================================
// Dialogue
//============================================================================

void CPvpDialogue::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameCreate(self, CHILD_STYLES, PVP_DIALOGUE_CHILD_TEXT, CtlTextProc, TextEncodeId(PVP_DIALOGUE_TEXT));
    const struct {
        int32_t code;
        uint32_t label;
    } glories[] = {{PVP_DIALOGUE_CHILD_GLORY_FIRST, PVP_DIALOGUE_TEXT_GLORY_FIRST},
                   {PVP_DIALOGUE_CHILD_GLORY_SECOND, PVP_DIALOGUE_TEXT_GLORY_SECOND}};
    for (const auto& glory : glories) {
        const FrameId frame = CreateChild<CPvpDialogueGloryDisplay>(self, CHILD_STYLES, glory.code, FrameParam(), this);
        // SetLabel looks for the label child that the display makes in its own Create, so it can
        // only follow CreateChild.
        if (CPvpDialogueGloryDisplay* display = CPvpDialogueGloryDisplay::FromFrameId(frame))
            display->SetLabel(TextEncodeId(glory.label));
    }
    Button(self, PVP_DIALOGUE_CHILD_TOURNAMENT, PVP_DIALOGUE_TEXT_TOURNAMENT, PVP_DIALOGUE_HINT_TOURNAMENT);
    // On a lobby map both the label and the hint move on by one text id, so each pair of texts
    // must have consecutive ids. The click sends the same request in both cases.
    const uint32_t lobby = MissionIsPvpLobbyMap() ? 1 : 0;
    Button(self, PVP_DIALOGUE_CHILD_LOBBY, PVP_DIALOGUE_TEXT_LOBBY + lobby, PVP_DIALOGUE_HINT_LOBBY + lobby);

    m_player = LocalPlayer();
    if (m_player)
        m_player->RegisterNotify(this);
    // The displays must exist by now, as the values are sent straight to them. A null player is
    // allowed and shows 0 in both.
    ShowCounters(m_player);
}

// Passing m_player itself satisfies the comparison in OnPlayerDestroyed, so both ways out share
// one unregister path. If the player went first, m_player is null and nothing happens.
void CPvpDialogue::Teardown() {
    OnPlayerDestroyed(m_player);
}

void CPvpDialogue::ShowCounters(const CharClient::CPlayer* player) {
    const CharClient::CAccountMgr* account = player ? player->GetAccountMgr() : nullptr;
    const uint64_t values[2] = {account ? account->GetFirstAccountCounter() : 0,
                                account ? account->GetSecondAccountCounter() : 0};
    // Adding i to the first code relies on the second display's code being the next number. The
    // order of values must match that of the displays.
    for (int32_t i = 0; i < 2; ++i)
        if (CPvpDialogueGloryDisplay* display =
                CPvpDialogueGloryDisplay::FromFrameId(FrameGetChild(ThisFrame(), PVP_DIALOGUE_CHILD_GLORY_FIRST + i)))
            display->SetValue(values[i]);
}

void CPvpDialogue::OnAccountCountersChanged(CharClient::CPlayer* player) {
    ShowCounters(player);
}

void CPvpDialogue::OnPlayerDestroyed(CharClient::CPlayer* player) {
    // Ignores a notice about another player, and a repeated call after the pointer has been
    // cleared.
    if (!m_player || player != m_player)
        return;
    m_player->UnregisterNotify(this);
    m_player = nullptr;
}

void CPvpDialogue::OnClicked(int32_t childCode) {
    if (childCode == PVP_DIALOGUE_CHILD_TOURNAMENT) {
        // Without a tournament context the click has no effect.
        if (TournamentClient::IContext* tournament = TournamentClientContext())
            tournament->SendTournamentRequest();
    } else if (childCode == PVP_DIALOGUE_CHILD_LOBBY) {
        MissionSendRequestA1();
    }
}

// The order of the calls is the order on screen, not that of creation: each row consumes its
// height from the top, so the counters stand above the text although the text was created first.
void CPvpDialogue::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF margins = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, TOP_GAP);
    Place(self, PVP_DIALOGUE_CHILD_GLORY_FIRST, PLACE_ROW, &margins);
    Place(self, PVP_DIALOGUE_CHILD_GLORY_SECOND, PLACE_ROW, &margins);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, GAP);
    Place(self, PVP_DIALOGUE_CHILD_TEXT, PLACE_ROW, &margins);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, GAP);
    // Consumes its width at the bottom left, so the lobby button lands to the right of it.
    // Swapping the two calls would swap the buttons.
    Place(self, PVP_DIALOGUE_CHILD_TOURNAMENT, PLACE_BOTTOM_LEFT, &margins);
    Place(self, PVP_DIALOGUE_CHILD_LOBBY, FRAME_MARGINS_PLACE_CONSUME_HEIGHT | PLACE_BOTTOM_LEFT, &margins);
}

void CPvpDialogue::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (rec && rec->notifyId == CTL_BTN_NOTIFY_CLICKED)
            OnClicked(rec->childCode);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    }
}

// The size is fixed, so a longer text or more digits do not make the dialogue grow; the children
// have to fit into 350 by 245.
int32_t CPvpDialogue::NativeSize(FrameParam p1) {
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = DIALOGUE_SIZE;
    return 0;
}

}  // namespace Ui::PvpDialogue
