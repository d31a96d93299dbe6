/*
 * Shows the controlled character's wait for respawn, driven by life notifications and by the
 * advance message. Create subscribes to the character, and Teardown or OnDestroy ends that
 * subscription. A death starts the fade and calls Rebuild, which makes either a message with a
 * countdown child or a single waiting text, depending on m_flags. Advance moves the fade on,
 * applies its opacity to the children and rebuilds them when a respawn time appears or disappears.
 * The countdown frame refreshes its own number, so a ticking second needs no rebuild.
 */
#include "Game/Ui/Widgets/Pvp/PvpRespawnTimer.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Pvp/PvpArt.h"

#include <algorithm>

namespace Ui::PvpRespawnTimer {

namespace {

constexpr uint32_t TEXT_STYLES = 0x30;
constexpr uint32_t CHILD_STYLES = 0xB0;
constexpr uint32_t PLACE_RIGHT_CONSUMED = FRAME_MARGINS_PLACE_CONSUME_WIDTH | FRAME_MARGINS_PLACE_RIGHT |
                                          FRAME_MARGINS_PLACE_CENTER;
constexpr float COUNTDOWN_GAP = 10.0f;
constexpr float COUNTDOWN_INSET = 4.0f;
// One past the highest child code, here 3, handed to PvpSetOpacity as its bound. A child code
// added after the waiting text has to move it too.
constexpr int32_t CHILD_TERM = PVP_RESPAWN_CHILD_WAITING + 1;

// A null text leaves the control without one for the caller to set later, as the countdown does in
// Update. Returns 0 if the frame could not be created.
FrameId CreateText(FrameId parent, int32_t code, int32_t style, const wchar* text) {
    const FrameId frame = FrameCreate(parent, TEXT_STYLES, code, CtlTextProc, nullptr);
    if (!frame)
        return 0;
    CtlTextSetStyle(frame, style);
    if (text)
        CtlTextSetText(frame, text);
    return frame;
}

Vec2 SizeOf(FrameId frame, int32_t code) {
    const FrameId child = FrameGetChild(frame, code);
    return child ? FrameGetNativeSize(child) : Vec2{0.0f, 0.0f};
}

// Zero stands both for no respawn time and for no client context, so callers treat the two alike.
uint32_t RespawnTime() {
    const PvpClient::IContext* pvp = PvpClientContext();
    return pvp ? pvp->GetRespawnTimer() : 0;
}

}  // namespace

//============================================================================
// Countdown
//============================================================================

void CPvpRespawnTimerCountdownFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    CreateText(ThisFrame(), 0, 7, nullptr);
    // Fills in the number at once, so the frame has its text before the first advance message.
    Update();
}

// The seconds are whole ones plus one: 2500 ms shows 3 and 999 ms shows 1, so a running countdown
// does not reach 0.
void CPvpRespawnTimerCountdownFrame::Update() {
    if (const FrameId text = FrameGetChild(ThisFrame(), 0))
        CtlTextSetText(text, TextEncodeIdArgs(PVP_RESPAWN_TEXT_COUNTDOWN,
                                              {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, PvpRespawnSeconds(RespawnTime()))}));
}

void CPvpRespawnTimerCountdownFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        Update();
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        const FrameId text = FrameGetChild(ThisFrame(), 0);
        if (!rec || !text)
            return;
        RectF margins = rec->content;
        FrameMarginsConsume(FRAME_MARGINS_EDGE_FLAGS, &margins, COUNTDOWN_INSET);
        FramePlaceInMargins(text, FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
    }
}

int32_t CPvpRespawnTimerCountdownFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    const FrameId text = FrameGetChild(ThisFrame(), 0);
    if (!query || !query->nativeSize || !text)
        return 0;
    // The inset lies on both sides, 8 in all. It is taken off before the text is measured and
    // added back after, matching the inset in the layout branch: 60 available leaves 52 for the
    // text, and a text of 40 by 16 gives a frame of 48 by 24. The clamp keeps the available size
    // from going negative.
    const float inset = 2.0f * COUNTDOWN_INSET;
    const Vec2 size = FrameMeasureNativeSize(
        text, {std::max(0.0f, query->availableWidth - inset), std::max(0.0f, query->availableHeight - inset)});
    *query->nativeSize = {size.x + inset, size.y + inset};
    return 0;
}

//============================================================================
// Respawn timer
//============================================================================

void CPvpRespawnTimerFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    CharClient::CContext* chars = CharClientContext();
    // The character is picked once, here. If there is none, no life notification can reach this
    // frame.
    m_character = chars ? chars->GetControlledCharacter() : nullptr;
    if (m_character)
        m_character->AddNotify(this);
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    // Starts from the current state so that the first Advance does not see a change that never
    // took place.
    m_flags = TimeFlag();
}

// The character holds a pointer to this frame as its listener, so it must be dropped before the
// frame goes away. After OnDestroy the pointer is already null and nothing is left to remove.
void CPvpRespawnTimerFrame::Teardown() {
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = nullptr;
}

uint32_t CPvpRespawnTimerFrame::TimeFlag() const {
    return RespawnTime() == 0 ? FLAG_NO_RESPAWN_TIME : 0;
}

// Replaces the whole set of children, so texts of the two modes are not mixed. It goes by m_flags,
// which the caller must have brought up to date.
void CPvpRespawnTimerFrame::Rebuild() {
    const FrameId self = ThisFrame();
    FrameDestroyChildren(self);
    if (!(m_flags & FLAG_NO_RESPAWN_TIME)) {
        const FrameId countdown = CreateChild<CPvpRespawnTimerCountdownFrame>(self, CHILD_STYLES,
                                                                             PVP_RESPAWN_CHILD_COUNTDOWN, FrameParam(), this);
        // Takes the fade's current opacity at once instead of waiting for the next Advance.
        if (countdown)
            FrameSetOpacity(countdown, m_fade.Opacity());
        CreateText(self, PVP_RESPAWN_CHILD_MESSAGE, 9, TextEncodeId(PVP_RESPAWN_TEXT_MESSAGE));
    } else {
        CreateText(self, PVP_RESPAWN_CHILD_WAITING, 9, TextEncodeId(PVP_RESPAWN_TEXT_WAITING));
    }
    // The new children have no place until a layout pass runs.
    FrameInvalidateLayout(self);
}

void CPvpRespawnTimerFrame::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)record;
    // The null check matters once m_character has been cleared, since a null argument would then
    // compare equal to it.
    if (!character || character != m_character)
        return;
    // The fade starts before Rebuild because Rebuild reads its opacity for the new countdown.
    m_fade.Start(0.5f, Pvp::PVP_FADE_IN, 1.0f);
    Rebuild();
}

void CPvpRespawnTimerFrame::OnDestroy(CharClient::ICharacter* character) {
    if (!character || character != m_character)
        return;
    // Unsubscribes while the character can still be reached, then clears the pointer so that
    // Teardown does not use it again.
    m_character->RemoveNotify(this);
    m_character = nullptr;
}

void CPvpRespawnTimerFrame::OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) {
    (void)previousLifeState, (void)value;
    if (!character || character != m_character)
        return;
    FrameDestroyChildren(ThisFrame());
    m_fade.Start(0.3f, Pvp::PVP_FADE_OUT, 0.0f);
}

void CPvpRespawnTimerFrame::Advance(float dt) {
    const FrameId self = ThisFrame();
    if (m_fade.Advance(dt))
        FrameDestroyChildren(self);
    Pvp::PvpSetOpacity(self, CHILD_TERM, m_fade.Opacity());
    const uint32_t flags = TimeFlag();
    // Rebuilds just when the respawn time turns from zero to nonzero or back. From 0 to 8000 the
    // flag clears and the countdown replaces the waiting text; from 8000 to 7900 nothing is
    // rebuilt.
    if (flags != m_flags) {
        m_flags = flags;
        Rebuild();
    }
}

void CPvpRespawnTimerFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF margins = rec.content;
    if (const FrameId waiting = FrameGetChild(self, PVP_RESPAWN_CHILD_WAITING)) {
        // The waiting text gets its own copy of the rectangle, so placing it cannot shrink the
        // margins used below.
        RectF centre = rec.content;
        FramePlaceInMargins(waiting, FRAME_MARGINS_PLACE_CENTER, &centre, nullptr);
    }
    // Works from the right edge inwards, countdown first. In a content 300 wide, a countdown of 40
    // takes 260 to 300, and after the gap of 10 the message ends at 250.
    if (const FrameId countdown = FrameGetChild(self, PVP_RESPAWN_CHILD_COUNTDOWN)) {
        FramePlaceInMargins(countdown, PLACE_RIGHT_CONSUMED, &margins, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, COUNTDOWN_GAP);
    }
    if (const FrameId message = FrameGetChild(self, PVP_RESPAWN_CHILD_MESSAGE))
        FramePlaceInMargins(message, PLACE_RIGHT_CONSUMED, &margins, nullptr);
}

void CPvpRespawnTimerFrame::BuildContent(const FrameBuildContentRec& content) {
    const RectF art = Pvp::PvpArtCentred(content.content, PVP_RESPAWN_ART_WIDTH);
    WidgetDrawFilePicture(ThisFrame(), PVP_RESPAWN_ART, UI_SHADER_TEXTURED, {PVP_RESPAWN_ART_WIDTH, art.y1 - art.y0}, art);
}

void CPvpRespawnTimerFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>())
                Advance(seconds[0]);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        default:
            break;
    }
}

int32_t CPvpRespawnTimerFrame::NativeSize(FrameParam p1) {
    const FrameId self = ThisFrame();
    const Vec2 waiting = SizeOf(self, PVP_RESPAWN_CHILD_WAITING), countdown = SizeOf(self, PVP_RESPAWN_CHILD_COUNTDOWN);
    const Vec2 message = SizeOf(self, PVP_RESPAWN_CHILD_MESSAGE);
    // Children of the other mode are absent and measure zero, so one sum serves both modes. The
    // countdown gap is part of the width either way: a lone waiting text of 120 gives 130.
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {waiting.x + countdown.x + COUNTDOWN_GAP + message.x, std::max({waiting.y, countdown.y, message.y})};
    return 0;
}

}  // namespace Ui::PvpRespawnTimer
