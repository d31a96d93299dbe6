/*
 * Runs two fading HUD widgets: a countdown to the next score pulse and a counter of the supply
 * carried by the controlled character. In Create each widget builds its texts, starts a fade-in
 * and registers for the advance message, which then steps the fade and writes the opacity to the
 * frame. The timer polls the score model every frame and picks its fade direction from the time
 * left, while the counter rewrites its text only when the inventory notifies it. Both place their
 * anchor point during layout and report to the hint context when one exists.
 */
#include "Game/Ui/Widgets/Tvt/TvtHud.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Hint/HintContext.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Tvt/TvtCommon.h"
#include "Game/Ui/Widgets/Tvt/TvtScore.h"

#include <algorithm>

namespace Ui::Tvt {

namespace {

constexpr uint32_t TEXT_STYLES = 48;
constexpr int32_t TEXT_STYLE = 11;
constexpr float INSET = 4.0f;
constexpr float GAP = 10.0f;
const wchar* const INVENTORY_OWNER = u"TvT";

// The child code is passed a second time as the z-order, so the texts stack in code order and
// layout can look them up by the same number.
FrameId CreateHudText(FrameId parent, int32_t code, const wchar* coded) {
    const FrameId text = TvtCreateText(parent, TEXT_STYLES, code, TEXT_STYLE, coded, code);
    if (text)
        FrameMouseEnable(text, 0);
    return text;
}

const wchar* SupplyText(uint32_t supply) {
    return TextEncodeIdArgs(TVT_TEXT_SUPPLY, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, supply)});
}

HintClient::IContext* Hints() {
    return HintClientContext();
}

}  // namespace

//============================================================================
// Score timer
//============================================================================

void CTvtScoreTimer::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    CreateHudText(self, 0, TextEncodeId(TVT_TEXT_TIMER_CAPTION));
    CreateHudText(self, 1, nullptr);
    // Fades in whatever the time left is. If the pulse is still far off, the first Advance finds
    // the time outside the window and turns the fade around.
    m_fade.Start(0.5f, Pvp::PVP_FADE_IN, 1.0f);
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
}

void CTvtScoreTimer::Advance(float dt) {
    const FrameId self = ThisFrame();
    m_fade.Advance(dt);
    Pvp::PvpSetOpacity(self, 2, m_fade.Opacity());

    const uint32_t t = TvtScoreModel::TimeToScorePulse();
    wchar minutes[5], seconds[5];
    TvtCountdownFormat(t, minutes, seconds);
    if (const FrameId text = FrameGetChild(self, 1))
        CtlTextSetText(text, TextEncodeIdArgs(TVT_TEXT_TIMER, {TextParamString(TEXT_PARAM_LITERAL_FIRST, minutes),
                                                               TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, seconds)}));
    // The lower bound is excluded and the upper one included: 60500 ms is shown as 01 and 00, 501
    // ms as 00 and 00, and at 500 ms the fade-out starts.
    const bool inWindow = t > TVT_TIMER_SHOW_FIRST_MS && t <= TVT_TIMER_SHOW_LAST_MS;
    // Testing the state keeps a fade-in that is already running from being restarted on the next
    // frame.
    if (inWindow && m_fade.State() != Pvp::PVP_FADE_IN) {
        m_fade.Start(0.5f, Pvp::PVP_FADE_IN, 1.0f);
        if (HintClient::IContext* hints = Hints())
            hints->OnTvtScoreTimerUrgent(true);
        AnchorPointSetFlags(TVT_ANCHOR_SCORE_TIMER, 1);
    } else if (!inWindow) {
        // A finished fade-out is idle with both opacity and target at zero. Without this test the
        // hidden timer would start a new fade-out, and repeat the hint call and the anchor update,
        // each time the last one ended.
        const bool resting = m_fade.State() == Pvp::PVP_FADE_IDLE && m_fade.Opacity() == 0.0f && m_fade.Target() == 0.0f;
        if (m_fade.State() != Pvp::PVP_FADE_OUT && !resting) {
            m_fade.Start(0.3f, Pvp::PVP_FADE_OUT, 0.0f);
            if (HintClient::IContext* hints = Hints())
                hints->OnTvtScoreTimerUrgent(false);
            AnchorPointSetFlags(TVT_ANCHOR_SCORE_TIMER, 0);
        }
    }
}

void CTvtScoreTimer::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* seconds = p1.As<const float>())
            Advance(seconds[0]);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF rect = {0.0f, 0.0f, rec->width, rec->height};
        // The space taken here has to match what NativeSize adds: 4 at the edges and 10 between
        // the texts. A caption 40 wide and a time 30 wide need 4 + 40 + 10 + 30 + 4 = 88.
        FrameMarginsConsume(FRAME_MARGINS_EDGE_FLAGS, &rect, INSET);
        if (const FrameId caption = FrameGetChild(self, 0))
            FramePlaceInMargins(caption,
                                FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                                &rect, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &rect, GAP);
        if (const FrameId time = FrameGetChild(self, 1))
            FramePlaceInMargins(time, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
        AnchorPointSetFromFrame(self, TVT_ANCHOR_SCORE_TIMER, {rec->width * 0.5f, rec->height * 0.5f});
    }
}

int32_t CTvtScoreTimer::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Clamped at zero, so a query smaller than the insets does not measure the texts against a
    // negative size.
    const Vec2 available = {std::max(0.0f, query->availableWidth - 2.0f * INSET),
                            std::max(0.0f, query->availableHeight - 2.0f * INSET)};
    const FrameId caption = FrameGetChild(ThisFrame(), 0), time = FrameGetChild(ThisFrame(), 1);
    const Vec2 a = caption ? FrameMeasureNativeSize(caption, available) : Vec2{};
    const Vec2 b = time ? FrameMeasureNativeSize(time, available) : Vec2{};
    *query->nativeSize = {INSET + a.x + GAP + b.x + INSET, INSET + std::max(a.y, b.y) + INSET};
    return 0;
}

//============================================================================
// Supply counter
//============================================================================

CTvtPlayerSupplyCounter::CTvtPlayerSupplyCounter() {
    // The inventory is looked up once, here. Without a controlled character the pointer stays
    // null, the counter shows 0, and no later lookup replaces it.
    CharClient::CContext* chars = CharClientContext();
    CharClient::ICharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    m_inventory = character ? character->GetInventory() : nullptr;
    if (m_inventory)
        m_inventory->RegisterNotify(this, INVENTORY_OWNER);
}

CTvtPlayerSupplyCounter::~CTvtPlayerSupplyCounter() {
    if (m_inventory)
        m_inventory->UnregisterNotify(this, INVENTORY_OWNER);
}

void CTvtPlayerSupplyCounter::Create(const FrameParam* createParam) {
    (void)createParam;
    CreateHudText(ThisFrame(), 0, SupplyText(m_inventory ? m_inventory->GetTvtSupply() : 0));
    m_fade.Start(0.5f, Pvp::PVP_FADE_IN, 1.0f);
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CTvtPlayerSupplyCounter::OnTvtSupplyChanged(CharClient::ICharacter* character, uint32_t supply) {
    (void)character;
    if (const FrameId text = FrameGetChild(ThisFrame(), 0))
        CtlTextSetText(text, SupplyText(supply));
}

// Clearing the pointer keeps the destructor from unregistering with an inventory that no longer
// exists, and a second call finds nothing to do.
void CTvtPlayerSupplyCounter::OnInventoryDestroyed(CharClient::ICharacter* character) {
    (void)character;
    if (m_inventory)
        m_inventory->UnregisterNotify(this, INVENTORY_OWNER);
    m_inventory = nullptr;
}

void CTvtPlayerSupplyCounter::Advance(float dt) {
    // The state is sampled before the step so that the frame on which the fade-in ends can be
    // recognised. Create is the one place that starts the fade, so the hint is sent once per
    // widget.
    const bool fadingIn = m_fade.State() == Pvp::PVP_FADE_IN;
    m_fade.Advance(dt);
    if (fadingIn && m_fade.State() == Pvp::PVP_FADE_IDLE)
        if (HintClient::IContext* hints = Hints())
            hints->OnTvtSupplyShown();
    Pvp::PvpSetOpacity(ThisFrame(), 1, m_fade.Opacity());
}

void CTvtPlayerSupplyCounter::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* seconds = p1.As<const float>())
            Advance(seconds[0]);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF rect = {0.0f, 0.0f, rec->width, rec->height};
        // The margins add up to 79 across (4 + 75) and 204 down (4 + 200), the constants
        // NativeSize uses, so they must change together. At a height of 224 the text keeps a strip
        // from 4 to 24, and the anchor sits at 14 on the left edge.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &rect, 4.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &rect, 4.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &rect, 75.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &rect, 200.0f);
        const float middle = (rect.y0 + rect.y1) * 0.5f;
        if (const FrameId text = FrameGetChild(self, 0))
            FramePlaceInMargins(text, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
        AnchorPointSetFromFrame(self, TVT_ANCHOR_SUPPLY_COUNTER, {0.0f, middle});
        AnchorPointSetFlags(TVT_ANCHOR_SUPPLY_COUNTER, 1);
    }
}

int32_t CTvtPlayerSupplyCounter::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId text = FrameGetChild(ThisFrame(), 0);
    const Vec2 size = text ? FrameMeasureNativeSize(text, {std::max(0.0f, query->availableWidth - 79.0f),
                                                           std::max(0.0f, query->availableHeight - 204.0f)})
                           : Vec2{};
    *query->nativeSize = {size.x + 79.0f, size.y + 204.0f};
    return 0;
}

}  // namespace Ui::Tvt
