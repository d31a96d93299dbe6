/*
 * Shows one hint panel at a time and fades it in and out. The hint module starts it through
 * OnHintShow, which picks an attached or a floating panel, and Layout then places that panel next
 * to its anchor point or at the fixed place. Timeouts and lost anchors are reported to the hint
 * module, whose answer arrives in OnHintClose, while a click on the panel, a blocking dialog or a
 * downed character starts the fade directly. The hint stays current until Advance has finished the
 * fade-out, and until then other hints are turned away.
 */
#include "Game/Ui/Widgets/Hint/HintTray.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Widgets/Hint/HintMovementOverlay.h"

#include <cmath>

namespace Ui {
namespace Hint {
namespace {

constexpr int32_t PANEL = 0;
constexpr uint32_t PANEL_STYLE = 0x94;
constexpr uint32_t TIMER_TIMEOUT = 0;
constexpr float FADE_SMOOTH = 0.1f;
constexpr float FADE_SNAP = 0.01f;

// The lower edges belong to the rectangle and the upper ones do not: with a width of 1280 from 0,
// x = 0 is inside and x = 1280 is outside.
bool Holds(const RectF& r, Vec2 p) {
    return r.x0 <= p.x && p.x < r.x1 && r.y0 <= p.y && p.y < r.y1;
}

// The range check comes first, so the flags are read only for an id below the limit; bit 0 must be
// set for the point to count.
bool Usable(uint32_t anchorPoint) {
    return anchorPoint < ANCHOR_POINT_TERM && (AnchorPointGetFlags(anchorPoint) & 1);
}

// Without a dialog manager every dialog counts as closed, so hints can still show.
bool DialogOpen(uint32_t dialog) {
    CDialogMgr* dialogs = UiGetDialogMgr();
    return dialogs && dialogs->IsDialogOpen(dialog);
}

}  // namespace

// Places a panel diagonally off the anchor, y growing upwards, with 25 units of vertical gap and 8
// units of horizontal overlap. Only the panel corner farthest from the anchor is tested, which
// relies on the caller passing an anchor inside r. For a 1280 x 720 area, anchor (1200, 50) and
// size 300 x 150, the first try has its corner at (908, 225), so the position is (908, 75) with
// orientation 1. On false, both outputs are left untouched.
bool HintPlaceAnchored(const RectF& r, Vec2 a, Vec2 size, Vec2* position, uint32_t* orientation) {
    const float w = size.x, h = size.y;
    const struct {
        Vec2 position, corner;
        uint32_t orientation;
    } tries[] = {
        {{a.x + 8 - w, a.y + 25}, {a.x + 8 - w, a.y + 25 + h}, 1},
        {{a.x - 8, a.y + 25}, {a.x - 8 + w, a.y + 25 + h}, 0},
        {{a.x + 8 - w, a.y - 25 - h}, {a.x + 8 - w, a.y - 25 - h}, 3},
        {{a.x - 8, a.y - 25 - h}, {a.x - 8 + w, a.y - 25 - h}, 2},
    };
    // The order is the preference: above before below, and left before right within each. Anchor
    // (20, 50) with the same size fails the first try at x = -272 and takes the second,
    // orientation 0.
    for (const auto& t : tries)
        if (Holds(r, t.corner)) {
            *position = t.position;
            *orientation = t.orientation;
            return true;
        }
    return false;
}

void CHintTrayFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    AnchorPointAddNotify(this);
    if (CDialogMgr* dialogs = UiGetDialogMgr())
        dialogs->AddNotify(this);
    m_hints = HintClientContext();
    if (m_hints)
        m_hints->AddNotify(this);
    // The fades run on this message; without it a panel would stay at its starting opacity and
    // never be removed.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    if (character) {
        character->AddNotify(static_cast<CharClient::ICharacterNotify*>(this));
        m_character = character;
    }
}

void CHintTrayFrame::Teardown() {
    if (m_hints) {
        m_hints->ResumeHints();
        m_hints->RemoveNotify(this);
        m_hints = nullptr;
    }
    if (m_character)
        static_cast<CharClient::CCharacter*>(m_character)->RemoveNotify(static_cast<CharClient::ICharacterNotify*>(this));
    m_character = nullptr;
    AnchorPointRemoveNotify(this);
    if (CDialogMgr* dialogs = UiGetDialogMgr())
        dialogs->RemoveNotify(this);
}

uint32_t CHintTrayFrame::AnchorIndex() const {
    const Content::CHintDef* def = HintDefOf(m_hint);
    return def ? def->m_UiAnchorPoint : HINT_ANCHOR_NONE_INDEX;
}

// A hint is ignored, not queued, while another is current or still fading out, or while one of the
// two blocking dialogs is open.
void CHintTrayFrame::OnHintShow(uint32_t hint) {
    const FrameId self = ThisFrame();
    if (m_hint || DialogOpen(HINT_DIALOG_WORLD_MAP) || DialogOpen(HINT_DIALOG_DEMO) || FrameGetChild(self, PANEL))
        return;
    const Content::CHintDef* def = HintDefOf(hint);
    if (!def)
        return;
    FrameId panel = 0;
    uint32_t anchorPoint = HINT_ANCHOR_POINT_NONE;
    if (def->m_UiAnchorPoint != HINT_ANCHOR_NONE_INDEX) {
        anchorPoint = def->m_UiAnchorPoint < HINT_ANCHOR_NONE_INDEX ? AnchorPointFromHintAnchor(def->m_UiAnchorPoint)
                                                                    : HINT_ANCHOR_POINT_NONE;
        // A hint whose anchor can't be used is closed at once instead of falling back to the
        // floating panel. m_hint is still 0 here, so no fade begins.
        if (!Usable(anchorPoint)) {
            if (m_hints)
                m_hints->CloseHint(hint, true);
            return;
        }
        if (anchorPoint != HINT_ANCHOR_POINT_NONE) {
            panel = FrameCreate(self, PANEL_STYLE, PANEL, &CHintAttachedFrame::Proc,
                                FrameParam(static_cast<IHintFrameNotify*>(this)));
            if (CHintAttachedFrame* attached = CHintAttachedFrame::FromFrameId(panel))
                attached->SetHint(hint, anchorPoint);
        }
    }
    if (!panel) {
        panel = FrameCreate(self, PANEL_STYLE, PANEL, &CHintFloatingFrame::Proc,
                            FrameParam(static_cast<IHintFrameNotify*>(this)));
        if (CHintFloatingFrame* floating = CHintFloatingFrame::FromFrameId(panel)) {
            floating->SetHint(hint);
            uint32_t isConfiguration = 0;
            const Content::IContentDef* movement =
                CfgTableGetDef(HINT_MOVEMENT_CONFIG, Content::CHintDef::TYPE, &isConfiguration);
            // The comparison is by address: only the very definition named by the configuration
            // entry gets the movement overlay.
            if (movement && movement == &def->m_header)
                floating->SetOverlay(&CHintMovementOverlay::Proc);
        }
    }
    if (!panel)
        return;
    m_fadeState = HINT_FADE_IN;
    m_fade.m_smoothTime = FADE_SMOOTH;
    m_fade.m_target = 1.0f;
    // The new panel takes the current fade value before its first step; after a completed fade-out
    // that is exactly 0, so it doesn't flash at full opacity.
    FrameSetOpacity(panel, m_fade.m_value);
    // Layout does nothing while m_hint is 0, so the hint must be stored before the layout is
    // requested below.
    m_hint = hint;
    if (m_hints)
        m_hints->PauseHints();
    FrameTimerSet(self, TIMER_TIMEOUT, HINT_TIMEOUT_SECONDS);
    if (Au::IAuContext* audio = AuContext())
        audio->PlayCue(HINT_SOUND_SHOWN);
    FrameInvalidateLayout(self);
}

// Only retargets the fade, keeping its value and velocity, so a panel closed halfway through
// fading in turns back from the opacity it has. Removal and bookkeeping wait for Advance. Calling
// it again during a fade-out does no harm.
void CHintTrayFrame::FadeOut() {
    if (FrameGetChild(ThisFrame(), PANEL)) {
        m_fadeState = HINT_FADE_OUT;
        m_fade.m_smoothTime = FADE_SMOOTH;
        m_fade.m_target = 0.0f;
    }
    FrameTimerKill(ThisFrame(), TIMER_TIMEOUT);
}

void CHintTrayFrame::OnHintClose(uint32_t hint) {
    if (!hint || hint != m_hint)
        return;
    FadeOut();
}

void CHintTrayFrame::OnHintFrameClose(uint32_t hint) {
    (void)hint;
    // The mark is used up when a fade-out ends. Without a panel no fade would start, and the mark
    // would carry over to the next hint. A click during a fade that a timeout began still gets the
    // hint recorded.
    if (FrameGetChild(ThisFrame(), PANEL))
        m_dismissed = true;
    FadeOut();
}

// A panel on screen survives this and can still be clicked away, but its fade then ends without
// resuming or recording anything, and the timeout no longer applies.
void CHintTrayFrame::OnHintContextDestroy() {
    if (m_hints)
        m_hints->RemoveNotify(this);
    m_hints = nullptr;
    FrameTimerKill(ThisFrame(), TIMER_TIMEOUT);
}

void CHintTrayFrame::OnDialogOpened(uint32_t dialog) {
    if (dialog == HINT_DIALOG_WORLD_MAP || dialog == HINT_DIALOG_DEMO)
        OnHintClose(m_hint);
}

// Dropping the pointer here keeps Teardown from calling into a character that is gone.
void CHintTrayFrame::OnDestroy(CharClient::ICharacter* character) {
    ASSERTMSG(character == m_character, "character == m_character");
    if (m_character)
        static_cast<CharClient::CCharacter*>(m_character)->RemoveNotify(static_cast<CharClient::ICharacterNotify*>(this));
    m_character = nullptr;
}

void CHintTrayFrame::OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)record;
    ASSERTMSG(character == m_character, "character == m_character");
    if (!m_hint) {
        FrameTimerKill(ThisFrame(), TIMER_TIMEOUT);
        return;
    }
    // A hint whose definition can't be found is closed like one without the flag.
    const Content::CHintDef* def = HintDefOf(m_hint);
    if (!def || !(def->GetFlags() & HINT_FLAG_KEEP_WHILE_DOWNED))
        OnHintClose(m_hint);
}

void CHintTrayFrame::OnAnchorPointsChanged(const AnchorPoint& point, uint32_t id) {
    (void)point;
    // With no current hint, or with a floating one, the index is the "none" value and each change
    // is ignored. Otherwise only the hint's own point matters: still usable, the panel is placed
    // again; lost, the hint is closed.
    const uint32_t index = m_hint ? AnchorIndex() : HINT_ANCHOR_NONE_INDEX;
    if (index >= HINT_ANCHOR_NONE_INDEX || AnchorPointFromHintAnchor(index) != id)
        return;
    if (Usable(id))
        FrameInvalidateLayout(ThisFrame());
    else if (m_hints)
        m_hints->CloseHint(m_hint, true);
}

void CHintTrayFrame::Advance(float seconds) {
    const FrameId self = ThisFrame();
    switch (m_fadeState) {
        case HINT_FADE_IDLE:
            return;
        case HINT_FADE_IN:
            if (std::fabs(m_fade.m_value - m_fade.m_target) < FADE_SNAP) {
                m_fade.m_value = m_fade.m_target;
                // Clearing the velocity lets the next fade start from rest.
                m_fade.m_velocity = 0.0f;
                m_fadeState = HINT_FADE_IDLE;
            } else {
                m_fade.Update(seconds);
            }
            break;
        case HINT_FADE_OUT:
            if (std::fabs(m_fade.m_value - m_fade.m_target) < FADE_SNAP) {
                m_fade.m_value = m_fade.m_target;
                m_fade.m_velocity = 0.0f;
                m_fadeState = HINT_FADE_IDLE;
                if (const FrameId panel = FrameGetChild(self, PANEL))
                    FrameDestroy(panel);
                // m_hint is cleared last, so a hint offered from within these calls is still
                // refused by OnHintShow. Only a hint dismissed on its panel is recorded as
                // complete.
                if (m_hint) {
                    const uint32_t hint = m_hint;
                    if (m_hints)
                        m_hints->ResumeHints();
                    if (m_dismissed && m_hints)
                        m_hints->PersistHintComplete(hint);
                    m_dismissed = false;
                    m_hint = 0;
                }
            } else {
                m_fade.Update(seconds);
            }
            break;
        default:
            AssertFail("No valid case for switch variable 'm_fadeState'", __FILE__, __LINE__);
            return;
    }
    // The panel is looked up again because the fade-out branch may just have destroyed it.
    if (const FrameId panel = FrameGetChild(self, PANEL))
        FrameSetOpacity(panel, m_fade.m_value);
}

void CHintTrayFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId panel = FrameGetChild(ThisFrame(), PANEL);
    if (!m_hint || !panel)
        return;
    const uint32_t index = AnchorIndex();
    const Vec2 size = FrameMeasureNativeSize(panel, HINT_MEASURE);
    if (index < HINT_ANCHOR_NONE_INDEX) {
        uint32_t id = AnchorPointFromHintAnchor(index);
        // The anchor can be lost while its panel is still fading out; a layout at that time falls
        // through to the fixed place, as it does for an anchor outside the content area.
        if (!Usable(id))
            id = HINT_ANCHOR_POINT_NONE;
        Vec2 a = {};
        AnchorPointGet(&a, id);
        if (id != HINT_ANCHOR_POINT_NONE && Holds(rec.content, a)) {
            // These values stand when no try fits: the panel goes to the origin and keeps the
            // orientation it had.
            Vec2 position = {0.0f, 0.0f};
            uint32_t orientation = HINT_ORIENTATION_NONE;
            if (HintPlaceAnchored(rec.content, a, size, &position, &orientation)) {
                if (CHintAttachedFrame* attached = CHintAttachedFrame::FromFrameId(panel))
                    if (attached->GetOrientation() != orientation)
                        attached->SetOrientation(orientation);
            }
            FrameSetPlacement(panel, position, size);
            return;
        }
    }
    FrameSetPlacement(panel, HINT_FIXED_PLACE, size);
}

void CHintTrayFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>())
                Advance(seconds[0]);
            break;
        case FRAME_MSG_TIMER:
            // The timeout asks the hint module to close the hint rather than fading here, and
            // leaves m_dismissed alone, so the hint isn't recorded as complete.
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>();
                timer && timer->timerId == TIMER_TIMEOUT && m_hint && m_hints)
                m_hints->CloseHint(m_hint, true);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

}  // namespace Hint
}  // namespace Ui
