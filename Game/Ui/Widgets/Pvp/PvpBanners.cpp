/*
 * Shows PvP messages as banners that each own one text child, made in Create and found again by
 * child code 0. The announcement is read from the PvP client context once, on creation, while the
 * auto-balance and game-state banners read the context again on each advance message. The first
 * two share one pair of helpers for layout and measuring; the game-state banner fills its whole
 * content and draws tinted art as well. The demo frame has no text and only paints black.
 */
#include "Game/Ui/Widgets/Pvp/PvpBanners.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Pvp/PvpCliAnnouncementMgr.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Pvp/PvpArt.h"
#include "Game/Ui/Widgets/Pvp/PvpRespawnTimer.h"

namespace Ui {

namespace {

constexpr uint32_t TEXT_STYLES = 0x30;
constexpr int32_t TEXT_STYLE = 10;
constexpr float SIDE_INSET = 5.0f;
constexpr float TOP_INSET = 80.0f;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

// The child code 0 given here is the one the FrameGetChild lookups in these banners use. Returns 0
// when the frame could not be made, and the style is then skipped.
FrameId CreateText(FrameId parent) {
    const FrameId text = FrameCreate(parent, TEXT_STYLES, 0, CtlTextProc, nullptr);
    if (text)
        CtlTextSetStyle(text, TEXT_STYLE);
    return text;
}

// Takes milliseconds and puts them into the text as its first numeric argument, converted to
// seconds by the respawn timer's rule.
const wchar* Seconds(uint32_t textId, uint32_t ms) {
    return TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, PvpRespawnTimer::PvpRespawnSeconds(ms))});
}

// The inset banners: 5 from the bottom, the left and the right, 80 from the top.
void LayoutInset(FrameId banner, FrameParam p1) {
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    const FrameId text = FrameGetChild(banner, 0);
    if (!rec || !text)
        return;
    // This is a copy because each consume step below shrinks the rect, while the record is const.
    RectF margins = rec->content;
    // Content 400 wide and 200 high leaves the text 390 by 115: 5 off the left, right and bottom,
    // and 80 off the top.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT, &margins,
                        SIDE_INSET);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, TOP_INSET);
    FramePlaceInMargins(text, FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &margins, nullptr);
}

// The counterpart of LayoutInset, so the two must use the same insets. They come off the available
// size before the text is measured and are added back to the result: a text of 100 by 20 makes a
// banner of 110 by 105.
void MeasureInset(FrameId banner, FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    const FrameId text = FrameGetChild(banner, 0);
    if (!query || !query->nativeSize || !text)
        return;
    const Vec2 size = FrameMeasureNativeSize(text, {query->availableWidth - 2.0f * SIDE_INSET,
                                                    query->availableHeight - SIDE_INSET - TOP_INSET});
    *query->nativeSize = {size.x + 2.0f * SIDE_INSET, size.y + SIDE_INSET + TOP_INSET};
}

}  // namespace

//============================================================================
// Announcement
//============================================================================

namespace PvpAnnouncement {

// No message handled by this banner sets the text later, so the announcement must already be
// current when the banner is created. Without one, an error is logged and the text child stays as
// it was made.
void CPvpAnnouncementBanner::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    const FrameId text = CreateText(ThisFrame());
    PvpClient::IContext* pvp = PvpClientContext();
    const wchar* coded = pvp && pvp->GetAnnouncements() ? pvp->GetAnnouncements()->GetCurrentText() : nullptr;
    if (!coded) {
        LogPrintf(LOG_ERROR, "Pvp: the announcement banner has no announcement to show.");
        return;
    }
    if (text)
        CtlTextSetText(text, coded);
}

void CPvpAnnouncementBanner::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        LayoutInset(ThisFrame(), p1);
}

int32_t CPvpAnnouncementBanner::NativeSize(FrameParam p1) {
    MeasureInset(ThisFrame(), p1);
    return 0;
}

}  // namespace PvpAnnouncement

//============================================================================
// Auto-balance
//============================================================================

namespace PvpAutobalance {

// The text is created without content; the first advance message fills it.
void CPvpAutobalanceBanner::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    CreateText(ThisFrame());
}

void CPvpAutobalanceBanner::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        LayoutInset(ThisFrame(), p1);
    } else if (msgId == FRAME_MSG_ADVANCE) {
        // The context and the child are looked up again on each advance. If either is absent, the
        // text shown last stays.
        const PvpClient::IContext* pvp = PvpClientContext();
        const FrameId text = FrameGetChild(ThisFrame(), 0);
        // Seconds expects milliseconds, so the status value is taken as such here.
        if (pvp && text)
            CtlTextSetText(text, Seconds(PVP_AUTOBALANCE_TEXT, pvp->GetStatusValue()));
    }
}

int32_t CPvpAutobalanceBanner::NativeSize(FrameParam p1) {
    MeasureInset(ThisFrame(), p1);
    return 0;
}

}  // namespace PvpAutobalance

//============================================================================
// Game state
//============================================================================

namespace PvpGameState {

namespace {

// Null when there is no context. The text and the tint both go through this helper, so they speak
// of the same team.
const Content::CTeamDef* ResultTeam(const PvpClient::IContext* pvp) {
    return pvp ? Content::ContentDefCast<Content::CTeamDef>(pvp->GetTeam()) : nullptr;
}

}  // namespace

// The first rule that holds wins, so the order of the tests is the priority: both countdowns come
// before the flags, and the team comes last. A countdown of 0 counts as not running. With the
// first at 0 and the second at 5000, the second timer's text is chosen even if a flag is set.
const wchar* PvpGameStateText() {
    const PvpClient::IContext* pvp = PvpClientContext();
    if (!pvp)
        return nullptr;
    if (const uint32_t a = pvp->GetCountdown())
        return Seconds(PVP_GAME_STATE_TEXT_TIMER_A, a);
    if (const uint32_t b = pvp->GetCountdown2())
        return Seconds(PVP_GAME_STATE_TEXT_TIMER_B, b);
    if (pvp->IsFlag2Only())
        return TextEncodeId(PVP_GAME_STATE_TEXT_PHASE_4);
    if (pvp->IsFlag1Only())
        return TextEncodeId(PVP_GAME_STATE_TEXT_PHASE_2);
    // The team's name is encoded on its own first and then nested in the result text as a segment
    // argument.
    if (const Content::CTeamDef* team = ResultTeam(pvp))
        return TextEncodeIdArgs(PVP_GAME_STATE_TEXT_RESULT,
                                {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(team->m_TextName))});
    return nullptr;
}

uint32_t PvpGameStateTint() {
    const Content::CTeamDef* team = ResultTeam(PvpClientContext());
    const auto* colour = team ? Content::ContentDefCast<Content::CColorDef>(team->GetColor()) : nullptr;
    uint8_t rgba[4] = {};
    if (!colour || !UiDyeColorToRgb(rgba, colour, 1))
        return WHITE;
    // Packs the first three bytes as red, green and blue under full alpha: 0x20, 0x40, 0x60 give
    // 0xFF204060. The fourth byte is not used.
    return 0xFF000000u | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]);
}

void CPvpGameStateBanner::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    CreateText(ThisFrame());
}

// The art keeps its fixed width but takes the full height of the content, so it stretches
// vertically when that height is not 64. The tint is worked out when the content is built, not on
// each advance.
void CPvpGameStateBanner::BuildContent(const FrameBuildContentRec& content) {
    const RectF rect = Pvp::PvpArtCentred(content.content, PVP_GAME_STATE_ART_WIDTH);
    Pvp::PvpDrawArt(ThisFrame(),
                    {PVP_GAME_STATE_ART, {PVP_GAME_STATE_ART_WIDTH, rect.y1 - rect.y0}, rect, PvpGameStateTint()}, 0);
}

void CPvpGameStateBanner::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId text = FrameGetChild(ThisFrame(), 0);
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            // When no rule applies the text is null, and the last text shown stays in place
            // instead of being cleared.
            if (const wchar* coded = PvpGameStateText(); coded && text)
                CtlTextSetText(text, coded);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>(); rec && text) {
                // There are no insets here, unlike the other two banners, so NativeSize passes the
                // available size on and returns the text's size unchanged. Insets added here would
                // have to be added there too.
                RectF margins = rec->content;
                FramePlaceInMargins(text, FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &margins,
                                    nullptr);
            }
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        default:
            break;
    }
}

int32_t CPvpGameStateBanner::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    const FrameId text = FrameGetChild(ThisFrame(), 0);
    if (query && query->nativeSize && text)
        *query->nativeSize = FrameMeasureNativeSize(text, {query->availableWidth, query->availableHeight});
    return 0;
}

}  // namespace PvpGameState

//============================================================================
// Demo black screen
//============================================================================

namespace Pvp {

void CPvpDemoBlackScreenFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT)
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
            WidgetDrawSolid(ThisFrame(), 0xFF000000u, content->content);
}

}  // namespace Pvp
}  // namespace Ui
