/*
 * Lists match statistics in a table of three columns, a name and two values, under a heading.
 * SetRange on the panel chooses which statistics appear: it clears the list and adds one entry row
 * for each chosen index, and the row's SetStat then writes the texts from the statistics manager.
 * Heading and rows are separate frame classes that share one pair of functions for layout and
 * size, which keeps their columns in line. Values are read when a row is filled, and the rows'
 * message handler does not refresh them.
 */
#include "Game/Ui/Widgets/Pvp/PvpScoreDetails.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Pvp/PvpCliStatMgr.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Pvp/PvpScoreboard.h"

#include <algorithm>

namespace Ui::PvpScoreboard {

namespace {

constexpr uint32_t TEXT_STYLES = 0x30;
constexpr uint32_t CHILD_STYLES = 0xB0;
constexpr uint32_t PLACE_TOP_BAND = FRAME_MARGINS_PLACE_CONSUME_HEIGHT | FRAME_MARGINS_PLACE_FILL_WIDTH |
                                    FRAME_MARGINS_PLACE_TOP;
constexpr uint32_t PLACE_FILL = FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT;
constexpr uint32_t PLACE_LEFT_CENTRE = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;
// Fixed width of each value column; the name gets what remains. Layout and measuring both depend
// on it.
constexpr float VALUE_COLUMN = 75.0f;
constexpr float NAME_INSET = 5.0f;

// A negative style leaves the control's own style in place, and a null text leaves the text to be
// set later. The entry rows use both, since SetStat supplies their texts.
FrameId CreateText(FrameId parent, int32_t code, int32_t style, const wchar* text) {
    const FrameId frame = FrameCreate(parent, TEXT_STYLES, code, CtlTextProc, nullptr);
    if (!frame)
        return 0;
    if (style >= 0)
        CtlTextSetStyle(frame, style);
    if (text)
        CtlTextSetText(frame, text);
    return frame;
}

// A missing child measures zero by zero and so adds nothing to a height.
Vec2 Measure(FrameId parent, int32_t code, Vec2 available) {
    const FrameId child = FrameGetChild(parent, code);
    return child ? FrameMeasureNativeSize(child, available) : Vec2{0.0f, 0.0f};
}

}  // namespace

// Cuts the columns from the right edge: the TEAM1 value first, then TEAM0, then the name in the
// rest. With content from 0 to 400 the inset leaves 5 to 400, so TEAM1 gets 325 to 400, TEAM0 250
// to 325 and the name 5 to 250.
void PvpScoreDetailsRowLayout(FrameId row, const FrameLayoutRec& rec) {
    RectF margins = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 1.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, 1.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, NAME_INSET);
    for (const int32_t code : {PVP_DETAILS_COLUMN_TEAM1, PVP_DETAILS_COLUMN_TEAM0}) {
        if (const FrameId value = FrameGetChild(row, code)) {
            RectF column = margins;
            // In a row narrower than a column the left edge stops at the margin instead of passing
            // it.
            column.x0 = std::max(margins.x0, margins.x1 - VALUE_COLUMN);
            FramePlaceInMargins(value, PLACE_LEFT_CENTRE, &column, nullptr);
        }
        // Consumed even when the value child is missing, so the remaining columns stay under their
        // headings.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, VALUE_COLUMN);
    }
    if (const FrameId name = FrameGetChild(row, PVP_DETAILS_COLUMN_NAME))
        FramePlaceInMargins(name, PLACE_LEFT_CENTRE, &margins, nullptr);
}

void PvpScoreDetailsRowNativeSize(FrameId row, const FrameNativeSizeRec& query) {
    if (!query.nativeSize)
        return;
    // Has to match the width the layout leaves for the name, or a wrapped name would be measured
    // at the wrong height. For 400 available it is 400 - 5 - 150 = 245, the same as 5 to 250
    // above.
    const float nameWidth = std::max(0.0f, query.availableWidth - NAME_INSET - 2.0f * VALUE_COLUMN);
    const float height = std::max({Measure(row, PVP_DETAILS_COLUMN_TEAM0, {VALUE_COLUMN, 0.0f}).y,
                                   Measure(row, PVP_DETAILS_COLUMN_TEAM1, {VALUE_COLUMN, 0.0f}).y,
                                   Measure(row, PVP_DETAILS_COLUMN_NAME, {nameWidth, 0.0f}).y});
    *query.nativeSize = {query.availableWidth, height + 2.0f};
}

//============================================================================
// Panel
//============================================================================

void CPvpScoreboardScoreDetails::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    CreateChild<CPvpScoreboardScoreDetailsHeading>(self, CHILD_STYLES, PVP_DETAILS_CHILD_HEADING, FrameParam(), this);
    // The list starts empty; SetRange fills it.
    FrameCreate(self, TEXT_STYLES, PVP_DETAILS_CHILD_LIST, CtlFrameListProc, nullptr);
}

// Shows the statistics first, first + step, first + 2 * step and so on, as long as the index is
// below the count. With first 1, step 2 and six statistics the rows are 1, 3 and 5. A first at or
// beyond the count gives an empty list.
void CPvpScoreboardScoreDetails::SetRange(uint32_t first, uint32_t step) {
    m_first = first;
    // A step of 0 would keep the loop below on the same index for ever, so it is raised to 1.
    m_step = step ? step : 1;
    const FrameId list = FrameGetChild(ThisFrame(), PVP_DETAILS_CHILD_LIST);
    if (!list)
        return;
    // Cleared before the manager is looked up, so without one the list ends up empty instead of
    // keeping rows of an earlier range.
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    PvpClient::IContext* pvp = PvpClientContext();
    PvpClient::CPvpCliStatMgr* stats = pvp ? pvp->GetStatMgr() : nullptr;
    if (!stats)
        return;
    int32_t code = 0;
    for (uint32_t index = m_first; index < stats->GetStatCount(); index += m_step) {
        // Child codes run from 0 without gaps, whatever the step, so they give a row's position in
        // the list and not its statistic index.
        const FrameId row = CtlFrameListAddItem(list, TEXT_STYLES, code++, &CPvpScoreboardScoreDetailsEntry::Proc, nullptr);
        // The row is looked up as an entry object and filled just when that succeeds.
        if (CPvpScoreboardScoreDetailsEntry* entry = CPvpScoreboardScoreDetailsEntry::FromFrameId(row))
            entry->SetStat(index);
    }
}

void CPvpScoreboardScoreDetails::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec)
        return;
    RectF margins = rec->content;
    // The heading consumes its height from the margins, so it has to be placed before the list,
    // which fills everything left.
    if (const FrameId heading = FrameGetChild(ThisFrame(), PVP_DETAILS_CHILD_HEADING))
        FramePlaceInMargins(heading, PLACE_TOP_BAND, &margins, nullptr);
    if (const FrameId list = FrameGetChild(ThisFrame(), PVP_DETAILS_CHILD_LIST))
        FramePlaceInMargins(list, PLACE_FILL, &margins, nullptr);
}

int32_t CPvpScoreboardScoreDetails::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Both parts are measured at the full width offered, since both are laid out across it. The
    // height is their plain sum, because the layout puts no gap between them.
    const Vec2 available = {query->availableWidth, 0.0f};
    const float height = Measure(ThisFrame(), PVP_DETAILS_CHILD_HEADING, available).y +
                         Measure(ThisFrame(), PVP_DETAILS_CHILD_LIST, available).y;
    *query->nativeSize = {query->availableWidth, height};
    return 0;
}

//============================================================================
// Heading and rows
//============================================================================

void CPvpScoreboardScoreDetailsHeading::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The heading uses the same child codes as the rows, which is what lets the shared layout and
    // size functions work on either.
    CreateText(self, PVP_DETAILS_COLUMN_NAME, 18, TextEncodeId(PVP_TEXT_STAT_COLUMN));
    CreateText(self, PVP_DETAILS_COLUMN_TEAM0, 18, TextEncodeId(PVP_TEXT_TEAM0_COLUMN));
    CreateText(self, PVP_DETAILS_COLUMN_TEAM1, 18, TextEncodeId(PVP_TEXT_TEAM1_COLUMN));
}

void CPvpScoreboardScoreDetailsHeading::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            PvpScoreDetailsRowLayout(ThisFrame(), *rec);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
            WidgetDrawFilePicture(ThisFrame(), PVP_SCORE_DETAILS_ART_HEADING, UI_SHADER_TEXTURED,
                                  {content->width, content->height}, content->content);
    }
}

int32_t CPvpScoreboardScoreDetailsHeading::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>())
        PvpScoreDetailsRowNativeSize(ThisFrame(), *query);
    return 0;
}

void CPvpScoreboardScoreDetailsEntry::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The three texts must exist before SetStat runs, as it looks them up by column code and skips
    // those it does not find.
    CreateText(self, PVP_DETAILS_COLUMN_NAME, -1, nullptr);
    CreateText(self, PVP_DETAILS_COLUMN_TEAM0, -1, nullptr);
    CreateText(self, PVP_DETAILS_COLUMN_TEAM1, -1, nullptr);
}

void CPvpScoreboardScoreDetailsEntry::SetStat(uint32_t index) {
    PvpClient::IContext* pvp = PvpClientContext();
    PvpClient::CPvpCliStatMgr* stats = pvp ? pvp->GetStatMgr() : nullptr;
    // Without a manager the row stays in the list with its texts unset, and the error is logged.
    if (!stats) {
        LogPrintf(LOG_ERROR, "Pvp: the scoreboard has no statistics manager.");
        return;
    }
    const FrameId self = ThisFrame();
    if (const FrameId name = FrameGetChild(self, PVP_DETAILS_COLUMN_NAME))
        CtlTextSetText(name, TextEncodeId(stats->GetStatName(index)));
    if (const FrameId team0 = FrameGetChild(self, PVP_DETAILS_COLUMN_TEAM0))
        CtlTextSetText(team0, TextEncodeIdArgs(PVP_TEXT_SCORE, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST,
                                                                                stats->GetStatEventCount(index))}));
    if (const FrameId team1 = FrameGetChild(self, PVP_DETAILS_COLUMN_TEAM1))
        CtlTextSetText(team1, TextEncodeIdArgs(PVP_TEXT_SCORE, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST,
                                                                                stats->GetStatTotal(index))}));
}

void CPvpScoreboardScoreDetailsEntry::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            PvpScoreDetailsRowLayout(ThisFrame(), *rec);
}

// A null query writes no size; 0 is returned in either case.
int32_t CPvpScoreboardScoreDetailsEntry::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>())
        PvpScoreDetailsRowNativeSize(ThisFrame(), *query);
    return 0;
}

}  // namespace Ui::PvpScoreboard
