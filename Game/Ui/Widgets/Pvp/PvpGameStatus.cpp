/*
 * Shows the PvP status bar, with a clock in the middle, a capture strip below it on conquest maps
 * and a team score on each side. Frame messages drive layout, drawing and hover, while score
 * changes arrive through the notify interface that the bar registers on the PvP context. Children
 * are looked up by code each time instead of being stored, so a child that was not created is
 * skipped. The clock is a frame of its own that reads the context again on each advance message.
 * Teardown has to undo the registration made in Create.
 */
#include "Game/Ui/Widgets/Pvp/PvpGameStatus.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentPool.h"
#include "Game/Pvp/PvpCliStatMgr.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Pvp/PvpConquest.h"

#include <algorithm>
#include <cstdio>

namespace Ui {

namespace {

constexpr uint32_t CHILD_STYLES = 0xB0;
constexpr uint32_t TEXT_STYLES = 0x30;
constexpr uint32_t MOUSE_HOVER = 16;
constexpr uint32_t PLACE_ABOVE = FRAME_MARGINS_PLACE_CONSUME_HEIGHT | FRAME_MARGINS_PLACE_TOP |
                                 FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t PLACE_RIGHT = FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t PLACE_LEFT = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;
constexpr float SCORE_GAP = 32.0f;
constexpr float ART_WIDTH = 512.0f;

// Returns 0 if the frame could not be made. A mouse value of 0 leaves the text's mouse handling as
// it was created, which is what the clock asks for; the scores pass MOUSE_HOVER.
FrameId CreateText(FrameId parent, int32_t code, int32_t style, uint32_t mouse) {
    const FrameId text = FrameCreate(parent, TEXT_STYLES, code, CtlTextProc, nullptr);
    if (!text)
        return 0;
    CtlTextSetStyle(text, style);
    if (mouse)
        FrameMouseEnable(text, mouse);
    return text;
}

// A missing child counts as zero size, so the layout sums work unchanged when there is no capture
// strip or no score.
Vec2 SizeOf(FrameId frame, int32_t code) {
    const FrameId child = FrameGetChild(frame, code);
    return child ? FrameGetNativeSize(child) : Vec2{0.0f, 0.0f};
}

// Margins are passed by pointer because flags that consume space shrink them for the next child
// placed.
void Place(FrameId frame, int32_t code, uint32_t flags, RectF* margins) {
    if (const FrameId child = FrameGetChild(frame, code))
        FramePlaceInMargins(child, flags, margins, nullptr);
}

void Answer(FrameParam p1, Vec2 size) {
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = size;
}

}  // namespace

//============================================================================
// Game clock
//============================================================================

namespace PvpGameTimer {

// Minutes are not wrapped into hours. 754321 ms gives "12" and "34", and the largest 32-bit time
// gives 71582 minutes, whose five digits and terminator just fill the six characters.
void PvpGameTimerFormat(uint32_t ms, wchar minutes[6], wchar seconds[6]) {
    char digits[12];
    const auto copy = [&digits](uint32_t value, wchar out[6]) {
        std::snprintf(digits, sizeof(digits), "%02u", value);
        uint32_t i = 0;
        // Stops at five characters to leave room for the terminator written after the loop.
        for (; i < 5 && digits[i]; ++i)
            out[i] = static_cast<wchar>(digits[i]);
        out[i] = 0;
    };
    copy(ms / 60000, minutes);
    copy((ms / 1000) % 60, seconds);
}

void CPvpGameTimerFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    CreateText(ThisFrame(), PVP_GAME_TIMER_CHILD_TEXT, 3, 0);
    // The fade must be started before the Advance call below, which reads its opacity. That call
    // with zero time fills in the text at once, without waiting for the first advance message.
    m_fade.Start(0.5f, Pvp::PVP_FADE_IN, 1.0f);
    Advance(0.0f);
}

void CPvpGameTimerFrame::Advance(float dt) {
    const FrameId self = ThisFrame();
    // Once the fade reports true the text is destroyed. Later calls then find no child and return
    // before touching the clock.
    if (m_fade.Advance(dt))
        FrameDestroyChildren(self);
    Pvp::PvpSetOpacity(self, PVP_GAME_TIMER_CHILD_TEXT + 1, m_fade.Opacity());
    const FrameId text = FrameGetChild(self, PVP_GAME_TIMER_CHILD_TEXT);
    PvpClient::IContext* pvp = PvpClientContext();
    if (!text || !pvp)
        return;
    wchar minutes[6], seconds[6];
    // The time is read from the context on each call and not summed from dt, so the display cannot
    // drift from the match clock.
    PvpGameTimerFormat(pvp->GetMatchClock(), minutes, seconds);
    CtlTextSetText(text, TextEncodeIdArgs(PVP_GAME_TIMER_TEXT, {TextParamString(TEXT_PARAM_LITERAL_FIRST, minutes),
                                                                 TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, seconds)}));
}

void CPvpGameTimerFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* seconds = p1.As<const float>())
            Advance(seconds[0]);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF margins = rec->content;
            Place(ThisFrame(), PVP_GAME_TIMER_CHILD_TEXT, PLACE_LEFT, &margins);
        }
    }
}

// Measures the text within the room offered by the query. Without a query or a text child no size
// is written.
int32_t CPvpGameTimerFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    const FrameId text = FrameGetChild(ThisFrame(), PVP_GAME_TIMER_CHILD_TEXT);
    if (query && text)
        Answer(p1, FrameMeasureNativeSize(text, {query->availableWidth, query->availableHeight}));
    return 0;
}

}  // namespace PvpGameTimer

//============================================================================
// Status bar
//============================================================================

namespace Pvp {

namespace {

// Score codes are not consecutive, since each score is followed by its tooltip: index 0 gives 2
// and index 1 gives 4.
int32_t ScoreChild(uint32_t index) {
    return index == 0 ? PVP_STATUS_CHILD_SCORE_0 : PVP_STATUS_CHILD_SCORE_1;
}

// Team id 0 is no team: the statistics manager answers it past its teams.
uint32_t TeamAt(PvpClient::IContext* pvp, uint32_t index) {
    PvpClient::CPvpCliStatMgr* stats = pvp ? pvp->GetStatMgr() : nullptr;
    return stats ? stats->GetTeamIdAt(index) : 0;
}

}  // namespace

void CPvpGameStatusFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The context is kept so that Teardown unregisters from the same one. It must be set before
    // CreateScore, which finds its team through it.
    m_pvp = PvpClientContext();
    if (m_pvp)
        m_pvp->AddNotify(this);
    FrameRegisterMsg(self, FRAME_MSG_HOVER_CHANGED);
    CreateChild<PvpGameTimer::CPvpGameTimerFrame>(self, CHILD_STYLES, PVP_STATUS_CHILD_CLOCK, FrameParam(this), this);
    // Only a conquest map has capture points; elsewhere the clock stands alone.
    if (PvpConquestMap())
        CreateChild<CConquestStatusFrame>(self, CHILD_STYLES, PVP_STATUS_CHILD_CONQUEST, FrameParam(this), this);
    CreateScore(0);
    CreateScore(1);
}

// Unregistering keeps the context from calling a destroyed frame. With the pointer cleared, TeamAt
// answers 0 from then on.
void CPvpGameStatusFrame::Teardown() {
    if (m_pvp)
        m_pvp->RemoveNotify(this);
    m_pvp = nullptr;
}

// A slot without a team gets no text, and score changes then have no child to write to.
void CPvpGameStatusFrame::CreateScore(uint32_t index) {
    const uint32_t teamId = TeamAt(m_pvp, index);
    if (!teamId)
        return;
    // The manager needs no null check here: a nonzero team id from TeamAt proves that both the
    // context and the manager exist. The first score is written through the same path as later
    // changes.
    if (const FrameId text = CreateText(ThisFrame(), ScoreChild(index), 7, MOUSE_HOVER))
        OnTeamScoreChanged(teamId, m_pvp->GetStatMgr()->GetTeamScore(teamId));
}

// Maps the team id back to its slot by asking for both slots in turn. A team in neither slot is
// ignored.
void CPvpGameStatusFrame::OnTeamScoreChanged(uint32_t teamId, uint32_t score) {
    for (uint32_t index = 0; index < 2; ++index) {
        // Id 0 is refused because an empty slot also answers 0 and would otherwise match.
        if (!teamId || TeamAt(m_pvp, index) != teamId)
            continue;
        if (const FrameId text = FrameGetChild(ThisFrame(), ScoreChild(index)))
            CtlTextSetText(text, TextEncodeIdArgs(PVP_STATUS_TEXT_SCORE, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, score)}));
        return;
    }
}

void CPvpGameStatusFrame::OnHoverChanged(const FrameHoverMsg& msg) {
    // Without this check a focus of 0 would equal the 0 returned for a missing score child and
    // open a tooltip for it.
    if (!msg.newFocus)
        return;
    for (uint32_t index = 0; index < 2; ++index)
        if (msg.newFocus == FrameGetChild(ThisFrame(), ScoreChild(index)))
            OpenTooltip(index);
}

// Picks the text by comparing the player's own team with the slot's team. If either is unknown the
// other-team text is used.
void CPvpGameStatusFrame::OpenTooltip(uint32_t index) {
    const Content::IContentDef* own = m_pvp ? m_pvp->GetTeam() : nullptr;
    const uint32_t teamId = TeamAt(m_pvp, index);
    const bool ours = own && teamId && own->GetUid() == teamId;
    // Each tooltip code is its score's code plus one, so 2 gives 3 and 4 gives 5. The enum values
    // must keep this spacing.
    const int32_t code = ScoreChild(index) + 1;
    if (FrameGetChild(ThisFrame(), code))
        return;
    CtlTooltipCreateText(ThisFrame(), code, nullptr,
                         TextEncodeId(ours ? PVP_STATUS_TEXT_OWN_TEAM : PVP_STATUS_TEXT_OTHER_TEAM), 0);
}

// Placing the clock consumes its height from the shared margins, so the capture strip lands below
// it. The scores start again from the full content and are aligned towards the middle.
void CPvpGameStatusFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF centre = rec.content;
    Place(self, PVP_STATUS_CHILD_CLOCK, PLACE_ABOVE, &centre);
    Place(self, PVP_STATUS_CHILD_CONQUEST, PLACE_ABOVE, &centre);
    // The wider of clock and strip sets the middle column. With content from 0 to 1000 and a
    // column of 200, the left score ends at 368 and the right one starts at 632, each 32 away from
    // the column.
    const float f = std::max(SizeOf(self, PVP_STATUS_CHILD_CLOCK).x, SizeOf(self, PVP_STATUS_CHILD_CONQUEST).x);
    const float w = rec.content.x1 - rec.content.x0;
    RectF left = rec.content;
    left.x1 = rec.content.x0 + (w - f) / 2.0f - SCORE_GAP;
    Place(self, PVP_STATUS_CHILD_SCORE_0, PLACE_RIGHT, &left);
    RectF right = rec.content;
    right.x0 = rec.content.x0 + (w + f) / 2.0f + SCORE_GAP;
    Place(self, PVP_STATUS_CHILD_SCORE_1, PLACE_LEFT, &right);
}

void CPvpGameStatusFrame::BuildContent(const FrameBuildContentRec& content) {
    const float middle = (content.content.x0 + content.content.x1) / 2.0f;
    // The art keeps its fixed width and is centred whatever the content width: content from 0 to
    // 800 puts it at 144 to 656.
    const RectF art = {middle - ART_WIDTH / 2.0f, content.content.y0, middle + ART_WIDTH / 2.0f, content.content.y1};
    WidgetDrawFilePicture(ThisFrame(), PVP_STATUS_ART, UI_SHADER_TEXTURED, {ART_WIDTH, content.height}, art);
}

void CPvpGameStatusFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        case FRAME_MSG_HOVER_CHANGED:
            if (const FrameHoverMsg* msg = p1.As<const FrameHoverMsg>())
                OnHoverChanged(*msg);
            break;
        default:
            break;
    }
}

int32_t CPvpGameStatusFrame::NativeSize(FrameParam p1) {
    const FrameId self = ThisFrame();
    const Vec2 clock = SizeOf(self, PVP_STATUS_CHILD_CLOCK), strip = SizeOf(self, PVP_STATUS_CHILD_CONQUEST);
    const Vec2 left = SizeOf(self, PVP_STATUS_CHILD_SCORE_0), right = SizeOf(self, PVP_STATUS_CHILD_SCORE_1);
    // The wider score is counted twice to keep the clock centred. Scores of 40 and 60 with a clock
    // of 200 need 120 + 64 + 200 = 384. Clock and strip heights add up because they are stacked.
    Answer(p1, {2.0f * std::max(left.x, right.x) + 2.0f * SCORE_GAP + std::max(clock.x, strip.x),
                std::max({clock.y + strip.y, left.y, right.y})});
    return 0;
}

}  // namespace Pvp
}  // namespace Ui
