/*
 * Builds the PvP scoreboard as a tree of frames: the board creates a team panel per team index and
 * two details panels, and a team panel fills its list with player rows in sorted order. Names,
 * scores and order are read when SetTeam and SetPlayer run; afterwards the team total, the marker
 * and the chosen highlight follow notifications of the PvP context. Panels and rows register with
 * that context in Create and must unregister in Teardown. Native sizes are measured from the
 * children and the layout message places them; y grows upward, so y1 is the top edge. The mirrored
 * style bit, fixed at creation, swaps left and right for the second team.
 */
#include "Game/Ui/Widgets/Pvp/PvpScoreboard.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentPool.h"
#include "Game/Pvp/PvpCliStatMgr.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Pvp/PvpScoreDetails.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::PvpScoreboard {

namespace {

constexpr uint32_t TEXT_STYLES = 0x30;
// Holds the bits of TEXT_STYLES plus 0x80. Both leave 0x100 clear, so the mirrored style can be
// added with a plain OR.
constexpr uint32_t CHILD_STYLES = 0xB0;
constexpr uint32_t TEXT_FORMAT_FLAGS = 0x10;
constexpr uint32_t PLACE_TOP_LEFT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;
constexpr uint32_t PLACE_TOP_RIGHT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT;
constexpr uint32_t PLACE_LEFT_CENTRE = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t PLACE_RIGHT_CENTRE = FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER;
// Consumes the height it fills, so the margins passed in shrink and the next child placed in them
// starts below.
constexpr uint32_t PLACE_TOP_BAND = FRAME_MARGINS_PLACE_CONSUME_HEIGHT | FRAME_MARGINS_PLACE_FILL_WIDTH |
                                    FRAME_MARGINS_PLACE_TOP;
constexpr uint32_t PLACE_FILL = FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT;
// Used by the board's Layout and by its NativeSize; the two must agree or the team panels lose
// height.
constexpr float DETAILS_GAP = 15.0f;
constexpr float SCORE_INSET = 20.0f;
// Shared by the heading and the player rows, which is what keeps the score title over the scores.
constexpr float VALUE_COLUMN = 75.0f;
constexpr float MARKER_COLUMN = 32.0f;
constexpr float ICON_SIZE = 24.0f;
// Wider than the icon by 5, which becomes the space between the icon and the name.
constexpr float ICON_COLUMN = 29.0f;
// Taken off at the top and again at the bottom, so a row asks for its content height plus 6.
constexpr float ROW_INSET = 3.0f;
constexpr float HEADING_INSET = 5.0f;
// A team with few or no players still asks for this height.
constexpr float TEAM_MIN_HEIGHT = 300.0f;
constexpr float ART_SIZE = 32.0f;
constexpr uint32_t ROW_LAYER = 2;

// Returns 0 if the frame cannot be created. Without a text the frame stays empty until the caller
// fills it.
FrameId CreateText(FrameId parent, int32_t code, int32_t style, const wchar* text = nullptr) {
    const FrameId frame = FrameCreate(parent, TEXT_STYLES, code, CtlTextProc, nullptr);
    if (!frame)
        return 0;
    CtlTextSetStyle(frame, style);
    if (text)
        CtlTextSetText(frame, text);
    return frame;
}

// Accepts a frame of 0, so callers can pass the result of FrameGetChild unchecked.
void SetScore(FrameId text, uint32_t score) {
    if (text)
        CtlTextSetText(text, TextEncodeIdArgs(PVP_TEXT_SCORE, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, score)}));
}

// A missing child counts as zero size, which lets callers add and compare sizes without testing
// for it.
Vec2 Measure(FrameId parent, int32_t code, Vec2 available) {
    const FrameId child = FrameGetChild(parent, code);
    return child ? FrameMeasureNativeSize(child, available) : Vec2{0.0f, 0.0f};
}

// Places the child and answers its placed rect (all zeros without it).
RectF Place(FrameId parent, int32_t code, uint32_t flags, RectF* margins) {
    // The margins are passed by pointer and flags that consume space shrink them in place. Callers
    // that want to keep their area pass a copy.
    const FrameId child = FrameGetChild(parent, code);
    if (!child)
        return {};
    FrameMarginsParams placed = {};
    FramePlaceInMargins(child, flags, margins, &placed);
    // The placement answers a position and a size; the corners are derived from them.
    return {placed.placedX, placed.placedY, placed.placedX + placed.placedWidth, placed.placedY + placed.placedHeight};
}

// The inner side of a panel faces the other team: the right edge of the
// left-hand panel, the left edge of the mirrored one.
uint32_t InnerEdge(bool mirrored) {
    return mirrored ? FRAME_MARGINS_PLACE_LEFT : FRAME_MARGINS_PLACE_RIGHT;
}
uint32_t OuterEdge(bool mirrored) {
    return mirrored ? FRAME_MARGINS_PLACE_RIGHT : FRAME_MARGINS_PLACE_LEFT;
}

// The column of the given width at the inner side of the margins.
RectF InnerColumn(const RectF& margins, bool mirrored, float width) {
    // Between 0 and 400 a width of 75 gives 325 to 400, or 0 to 75 when mirrored. The min and max
    // keep the column inside margins narrower than the width.
    RectF column = margins;
    if (mirrored)
        column.x1 = std::min(margins.x1, margins.x0 + width);
    else
        column.x0 = std::max(margins.x0, margins.x1 - width);
    return column;
}

PvpClient::CPvpCliStatMgr* Stats(PvpClient::IContext* pvp) {
    return pvp ? pvp->GetStatMgr() : nullptr;
}

SimpleImage::CSimpleImageFrame* Image(FrameId parent, int32_t code) {
    return SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(parent, code));
}

}  // namespace

// Rows ask this once, when they are created, while the heading asks at each layout. Titles and
// columns line up as long as the answer stays the same while the board is open.
bool PvpScoreboardHasMarkerColumn() {
    const PvpClient::IContext* pvp = PvpClientContext();
    return pvp && pvp->GetSetting1() && !pvp->IsMatchPhase();
}

// Chosen outranks hovered, and either replaces the base alpha of the local row. A hovered local
// row gives 75 << 24 | 0xDEE482 = 0x4BDEE482; another player's row without flags has alpha 0 and
// is fully transparent.
uint32_t PvpScoreboardRowColour(bool local, uint32_t flags) {
    uint32_t alpha = local ? 50 : 0;
    if (flags & PVP_PLAYER_FLAG_CHOSEN)
        alpha = 125;
    else if (flags & PVP_PLAYER_FLAG_HOVERED)
        alpha = 75;
    const uint32_t rgb = local ? 0xDEE482u : 0x64AF64u;
    return alpha << 24 | rgb;
}

//============================================================================
// Scoreboard
//============================================================================

void CPvpScoreboardFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    PvpClient::IContext* pvp = PvpClientContext();
    PvpClient::CPvpCliStatMgr* stats = Stats(pvp);
    const int32_t panels[2] = {PVP_SCOREBOARD_CHILD_TEAM_LEFT, PVP_SCOREBOARD_CHILD_TEAM_RIGHT};
    for (uint32_t index = 0; index < 2; ++index) {
        // The index decides the side: 0 is the left panel, 1 the right. An id of 0 stands for no
        // team, and that side is then left out; layout and measuring cope with the missing child.
        const uint32_t teamId = stats ? stats->GetTeamIdAt(index) : 0;
        if (!teamId) {
            LogPrintf(LOG_ERROR, "Pvp: the scoreboard has no team of index %u.", index);
            continue;
        }
        const uint32_t styles = index ? CHILD_STYLES | PVP_SCOREBOARD_STYLE_MIRRORED : CHILD_STYLES;
        const FrameId panel = CreateChild<CPvpScoreboardTeamScore>(self, styles, panels[index], FrameParam(), this);
        if (CPvpScoreboardTeamScore* team = CPvpScoreboardTeamScore::FromFrameId(panel))
            team->SetTeam(teamId);
    }
    CharClient::CContext* chars = CharClientContext();
    // Only logged: the board is still built, and IsLocal then answers false for each row.
    if (!chars || !chars->GetControlledCharacter())
        LogPrintf(LOG_ERROR, "Pvp: the scoreboard opened without a local character.");
    const int32_t details[2] = {PVP_SCOREBOARD_CHILD_DETAILS_LEFT, PVP_SCOREBOARD_CHILD_DETAILS_RIGHT};
    // The panel's index is also its first statistic. With a step of 2 the left panel takes 0, 2, 4
    // and the right one 1, 3, 5.
    for (uint32_t first = 0; first < 2; ++first) {
        const FrameId panel = CreateChild<CPvpScoreboardScoreDetails>(self, CHILD_STYLES, details[first], FrameParam(), this);
        if (CPvpScoreboardScoreDetails* detail = CPvpScoreboardScoreDetails::FromFrameId(panel))
            detail->SetRange(first, 2);
    }
}

// Works from the bottom up: the details take a band at y0, then the team panels share what is left
// above the gap. With a content height of 600 and details 100 high, the team panels run from 115
// to 600.
void CPvpScoreboardFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    const float x0 = rec.content.x0, y0 = rec.content.y0, x1 = rec.content.x1;
    const float mid = x0 + (x1 - x0) / 2.0f;
    const float half = mid - x0;
    // Both details panels get the height of the taller one, measured at half the width. The 0
    // keeps the band valid when neither exists.
    float c = std::max({0.0f, Measure(self, PVP_SCOREBOARD_CHILD_DETAILS_LEFT, {half, 0.0f}).y,
                        Measure(self, PVP_SCOREBOARD_CHILD_DETAILS_RIGHT, {half, 0.0f}).y});
    RectF left = {x0, y0, mid, y0 + c};
    const RectF placedLeft = Place(self, PVP_SCOREBOARD_CHILD_DETAILS_LEFT, PLACE_TOP_LEFT, &left);
    // A placed panel may come out taller than it was measured, so the band grows before the right
    // panel and the gap are worked out from it.
    c = std::max(c, placedLeft.y1 - placedLeft.y0);
    RectF right = {mid, y0, x1, y0 + c};
    const RectF placedRight = Place(self, PVP_SCOREBOARD_CHILD_DETAILS_RIGHT, PLACE_TOP_RIGHT, &right);
    c = std::max(c, placedRight.y1 - placedRight.y0);
    RectF rest = rec.content;
    // Must follow both details placements, since c is final only then.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &rest, c + DETAILS_GAP);
    RectF teamLeft = {rest.x0, rest.y0, mid, rest.y1};
    Place(self, PVP_SCOREBOARD_CHILD_TEAM_LEFT, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_FILL_HEIGHT, &teamLeft);
    RectF teamRight = {mid, rest.y0, rest.x1, rest.y1};
    Place(self, PVP_SCOREBOARD_CHILD_TEAM_RIGHT, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_FILL_HEIGHT,
          &teamRight);
}

void CPvpScoreboardFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

int32_t CPvpScoreboardFrame::NativeSize(FrameParam p1) {
    // The answer is written through the query's pointer, so without one there is nothing to do.
    // The return value is 0 either way.
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    // Half of at most 800: an offer of 2000 measures the panels at 400 each, an offer of 300 at
    // 150 each. Team panels answer the width they are offered, so together they stay within the
    // maximum.
    const float half = std::min(query->availableWidth, PVP_SCOREBOARD_MAX_WIDTH) / 2.0f;
    const Vec2 at = {half, 0.0f};
    const Vec2 d0 = Measure(self, PVP_SCOREBOARD_CHILD_DETAILS_LEFT, at);
    const Vec2 d1 = Measure(self, PVP_SCOREBOARD_CHILD_DETAILS_RIGHT, at);
    const Vec2 t0 = Measure(self, PVP_SCOREBOARD_CHILD_TEAM_LEFT, at);
    const Vec2 t1 = Measure(self, PVP_SCOREBOARD_CHILD_TEAM_RIGHT, at);
    *query->nativeSize = {std::max(d0.x + d1.x, t0.x + t1.x), std::max(d0.y, d1.y) + DETAILS_GAP + std::max(t0.y, t1.y)};
    return 0;
}

//============================================================================
// Team panel
//============================================================================

void CPvpScoreboardTeamScore::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The pointer is kept so that Teardown unregisters from the same context that was registered
    // with here.
    m_pvp = PvpClientContext();
    if (m_pvp)
        m_pvp->AddNotify(this);
    // A frame tests its own styles, so the heading must be given the mirrored bit as well; the
    // rows get it in SetTeam.
    const uint32_t headingStyles = Mirrored() ? CHILD_STYLES | PVP_SCOREBOARD_STYLE_MIRRORED : CHILD_STYLES;
    CreateChild<CPvpScoreboardTeamScoreHeading>(self, headingStyles, PVP_TEAM_CHILD_HEADING, FrameParam(), this);
    FrameCreate(self, TEXT_STYLES, PVP_TEAM_CHILD_LIST, CtlFrameListProc, nullptr);
    // Both texts start empty and are filled by SetTeam.
    for (const int32_t code : {PVP_TEAM_CHILD_NAME, PVP_TEAM_CHILD_SCORE})
        if (const FrameId text = CreateText(self, code, 7))
            FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, TEXT_FORMAT_FLAGS, nullptr);
}

// Clearing the pointer makes a second call harmless and stops later use of the context.
void CPvpScoreboardTeamScore::Teardown() {
    if (m_pvp)
        m_pvp->RemoveNotify(this);
    m_pvp = nullptr;
}

bool CPvpScoreboardTeamScore::Mirrored() const {
    return FrameTestStyles(ThisFrame(), PVP_SCOREBOARD_STYLE_MIRRORED);
}

// Stores the team, then refills list, total and name. Calling it again replaces the rows rather
// than adding to them. Without a stat manager just the id is stored.
void CPvpScoreboardTeamScore::SetTeam(uint32_t teamId) {
    const FrameId self = ThisFrame();
    m_teamId = teamId;
    Content::IContext* content = ContentContext();
    const auto* def = content ? Content::ContentDefCast<Content::CTeamDef>(
                                    content->FindByUid(Content::CTeamDef::TYPE, teamId))
                              : nullptr;
    PvpClient::CPvpCliStatMgr* stats = Stats(m_pvp);
    if (!stats)
        return;
    // Must come before the GetSorted calls below, which read the order by position.
    stats->SortTeam(teamId);
    if (const FrameId list = FrameGetChild(self, PVP_TEAM_CHILD_LIST)) {
        // The item codes start at 0 again on each fill, so the old rows have to go first.
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
        const uint32_t rowStyles = Mirrored() ? TEXT_STYLES | PVP_SCOREBOARD_STYLE_MIRRORED : TEXT_STYLES;
        const uint32_t count = stats->GetTeamPlayerCount(teamId);
        for (uint32_t i = 0; i < count; ++i) {
            // The item code is the position in the sorted order, so code 0 is the first player of
            // that order.
            const FrameId row = CtlFrameListAddItem(list, rowStyles, static_cast<int32_t>(i),
                                                    &CPvpScoreboardTeamScorePlayerEntry::Proc, nullptr);
            if (CPvpScoreboardTeamScorePlayerEntry* entry = CPvpScoreboardTeamScorePlayerEntry::FromFrameId(row))
                entry->SetPlayer(stats->GetSortedPlayerId(teamId, i), stats->GetSortedPlayerScore(teamId, i));
        }
    }
    SetScore(FrameGetChild(self, PVP_TEAM_CHILD_SCORE), stats->GetTeamScore(teamId));
    const FrameId name = FrameGetChild(self, PVP_TEAM_CHILD_NAME);
    // A team without a definition in the content keeps an empty name; its rows and total are
    // already set by now.
    if (def && name)
        CtlTextSetText(name, TextEncodeId(def->m_TextName));
}

// An id of 0 is refused first; otherwise it would match a panel that has no team yet.
void CPvpScoreboardTeamScore::OnTeamScoreChanged(uint32_t teamId, uint32_t score) {
    if (teamId && teamId == m_teamId)
        SetScore(FrameGetChild(ThisFrame(), PVP_TEAM_CHILD_SCORE), score);
}

// The order matters: name and score share the top strip, then the heading takes its height from
// what remains, and the list fills the rest.
void CPvpScoreboardTeamScore::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    const bool mirrored = Mirrored();
    RectF margins = rec.content;
    // Name and score are placed in copies, so neither narrows the other nor the heading below
    // them.
    RectF nameArea = margins;
    const RectF name = Place(self, PVP_TEAM_CHILD_NAME, mirrored ? PLACE_TOP_RIGHT : PLACE_TOP_LEFT, &nameArea);
    RectF scoreArea = margins;
    FrameMarginsConsume(InnerEdge(mirrored), &scoreArea, SCORE_INSET);
    const RectF score = Place(self, PVP_TEAM_CHILD_SCORE, mirrored ? PLACE_TOP_LEFT : PLACE_TOP_RIGHT, &scoreArea);
    // The strip is as high as the taller of the two texts.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, std::max(name.y1 - name.y0, score.y1 - score.y0));
    Place(self, PVP_TEAM_CHILD_HEADING, PLACE_TOP_BAND, &margins);
    Place(self, PVP_TEAM_CHILD_LIST, PLACE_FILL, &margins);
}

// Draws relative to the heading's placed rect, so it relies on the heading having been laid out.
void CPvpScoreboardTeamScore::BuildContent(const FrameBuildContentRec& content) {
    const FrameId heading = FrameGetChild(ThisFrame(), PVP_TEAM_CHILD_HEADING);
    if (!heading)
        return;
    const bool mirrored = Mirrored();
    // Both rects are in the same outer space; subtracting the frame's y0 turns the heading's top
    // into a height inside this frame. A frame at 100 with a heading up to 360 gives 260, and the
    // art covers -252 to 260.
    const RectF frame = FrameGetRect(ThisFrame());
    const RectF band = FrameGetRect(heading);
    // The header art stands against the heading, aligned with the inner edge.
    const float top = band.y1 - frame.y0;
    // The art is 512 wide and starts from the inner edge: right-aligned on the left panel,
    // left-aligned on the mirrored one.
    const float x = mirrored ? content.content.x0 : content.content.x1 - 512.0f;
    WidgetDrawFilePicture(ThisFrame(), mirrored ? PVP_SCOREBOARD_ART_HEADER_MIRRORED : PVP_SCOREBOARD_ART_HEADER,
                          UI_SHADER_TEXTURED, {512.0f, 512.0f}, {x, top - 512.0f, x + 512.0f, top});
    // Skipped when the heading reaches the top of the content, where the rect would be empty.
    if (content.content.y1 > top)
        WidgetDrawFilePicture(ThisFrame(), PVP_SCOREBOARD_ART_TOP, UI_SHADER_TEXTURED, {512.0f, 512.0f},
                              {content.content.x0, top, content.content.x1, content.content.y1}, 1);
}

void CPvpScoreboardTeamScore::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
            BuildContent(*content);
    }
}

int32_t CPvpScoreboardTeamScore::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    const Vec2 at = {query->availableWidth, 0.0f};
    // Name and score stand side by side, so the taller one counts; heading and list are stacked
    // and add up.
    const float height = std::max(Measure(self, PVP_TEAM_CHILD_NAME, at).y, Measure(self, PVP_TEAM_CHILD_SCORE, at).y) +
                         Measure(self, PVP_TEAM_CHILD_HEADING, at).y + Measure(self, PVP_TEAM_CHILD_LIST, at).y;
    *query->nativeSize = {query->availableWidth, std::max(height, TEAM_MIN_HEIGHT)};
    return 0;
}

//============================================================================
// Team heading
//============================================================================

void CPvpScoreboardTeamScoreHeading::Create(const FrameParam* createParam) {
    (void)createParam;
    // The children use bare codes: 0 is the player title, 1 the score title. FrameMessage and
    // NativeSize rely on them.
    CreateText(ThisFrame(), 0, 18, TextEncodeId(PVP_TEXT_PLAYER_COLUMN));
    CreateText(ThisFrame(), 1, 18, TextEncodeId(PVP_TEXT_SCORE_COLUMN));
}

void CPvpScoreboardTeamScoreHeading::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // Other messages and a missing record both end up as null, so one test covers both.
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec)
        return;
    const FrameId self = ThisFrame();
    const bool mirrored = FrameTestStyles(self, PVP_SCOREBOARD_STYLE_MIRRORED);
    RectF margins = rec->content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, HEADING_INSET);
    RectF outer = margins;
    Place(self, 0, mirrored ? PLACE_RIGHT_CENTRE : PLACE_LEFT_CENTRE, &outer);
    // The marker column is reserved before the score column is cut, as in the player rows. At 400
    // wide and not mirrored the score title then starts at 400 - 32 - 75 = 293, without markers at
    // 325.
    if (PvpScoreboardHasMarkerColumn())
        FrameMarginsConsume(InnerEdge(mirrored), &margins, MARKER_COLUMN);
    RectF column = InnerColumn(margins, mirrored, VALUE_COLUMN);
    Place(self, 1, mirrored ? PLACE_RIGHT_CENTRE : PLACE_LEFT_CENTRE, &column);
}

int32_t CPvpScoreboardTeamScoreHeading::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // The score title is measured at its column's width, because that is the width it is placed
    // in.
    const float height = std::max(Measure(ThisFrame(), 0, {query->availableWidth, 0.0f}).y,
                                  Measure(ThisFrame(), 1, {VALUE_COLUMN, 0.0f}).y);
    *query->nativeSize = {query->availableWidth, height + HEADING_INSET};
    return 0;
}

//============================================================================
// Player row
//============================================================================

void CPvpScoreboardTeamScorePlayerEntry::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    m_pvp = PvpClientContext();
    if (m_pvp)
        m_pvp->AddNotify(this);
    CreateChild<SimpleImage::CSimpleImageFrame>(self, CHILD_STYLES, PVP_PLAYER_CHILD_PROFESSION, FrameParam(), this);
    // Whether this child exists decides everything later: Layout reserves its column and
    // ShowMarker acts only if it is there.
    if (PvpScoreboardHasMarkerColumn())
        CreateChild<SimpleImage::CSimpleImageFrame>(self, CHILD_STYLES, PVP_PLAYER_CHILD_MARKER, FrameParam(), this);
    CreateText(self, PVP_PLAYER_CHILD_NAME, 3);
    CreateText(self, PVP_PLAYER_CHILD_SCORE, 3);
}

void CPvpScoreboardTeamScorePlayerEntry::Teardown() {
    if (m_pvp)
        m_pvp->RemoveNotify(this);
    m_pvp = nullptr;
}

bool CPvpScoreboardTeamScorePlayerEntry::Mirrored() const {
    return FrameTestStyles(ThisFrame(), PVP_SCOREBOARD_STYLE_MIRRORED);
}

// A row without a player has id 0 and is not taken for the local one.
bool CPvpScoreboardTeamScorePlayerEntry::IsLocal() const {
    CharClient::CContext* chars = CharClientContext();
    const CharClient::CCharacter* local = chars ? chars->GetControlledCharacter() : nullptr;
    return local && m_playerId && local->GetPlayerId() == m_playerId;
}

// Tests m_pvp first, so code that has seen true here may use the pointer.
bool CPvpScoreboardTeamScorePlayerEntry::CanChoose() const {
    return m_pvp && m_pvp->IsChoiceTimerRunning() && !IsLocal();
}

// Fills the row from the stat manager and the context. A player without a name gets a substitute
// text, and without a stat manager the icon is cleared.
void CPvpScoreboardTeamScorePlayerEntry::SetPlayer(uint32_t playerId, uint32_t score) {
    const FrameId self = ThisFrame();
    m_playerId = playerId;
    PvpClient::CPvpCliStatMgr* stats = Stats(m_pvp);
    const wchar* name = stats ? stats->GetPlayerName(playerId) : nullptr;
    if (const FrameId text = FrameGetChild(self, PVP_PLAYER_CHILD_NAME))
        CtlTextSetText(text, name ? name : TextEncodeId(PVP_TEXT_NO_NAME));
    SetScore(FrameGetChild(self, PVP_PLAYER_CHILD_SCORE), score);
    if (SimpleImage::CSimpleImageFrame* icon = Image(self, PVP_PLAYER_CHILD_PROFESSION))
        icon->SetImage(stats ? UiProfessionIcon(stats->GetPlayerValue2(playerId), false) : nullptr, {ART_SIZE, ART_SIZE});
    ShowMarker(m_pvp && m_pvp->GetPlayerValue(playerId) != 0);
    FrameInvalidateContent(self);
}

// Does nothing in a row built without the marker child. A null path clears the picture, both when
// switched off and when no path can be made for the file id.
void CPvpScoreboardTeamScorePlayerEntry::ShowMarker(bool on) {
    SimpleImage::CSimpleImageFrame* marker = Image(ThisFrame(), PVP_PLAYER_CHILD_MARKER);
    if (!marker)
        return;
    wchar path[FILE_ID_PATH_CHARS] = {};
    marker->SetImage(on && FileMakeIdPath(PVP_SCOREBOARD_ART_MARKER, path) ? path : nullptr, {ART_SIZE, ART_SIZE});
}

// Each row hears of the change and compares for itself, so the row chosen before drops its
// highlight without being told. A null pointer or id 0 clears the flag everywhere.
void CPvpScoreboardTeamScorePlayerEntry::OnChosenPlayerChanged(uint32_t* playerId) {
    const bool chosen = playerId && *playerId && *playerId == m_playerId;
    m_flags = chosen ? m_flags | PVP_PLAYER_FLAG_CHOSEN : m_flags & ~PVP_PLAYER_FLAG_CHOSEN;
    FrameInvalidateContent(ThisFrame());
}

void CPvpScoreboardTeamScorePlayerEntry::OnPlayerValueChanged(uint32_t playerId, uint32_t value) {
    if (playerId == m_playerId)
        ShowMarker(value != 0);
}

// Reads from the outer edge inwards: icon, name, score, then marker at the inner edge. Columns are
// consumed as they are used, so each step depends on the ones before.
void CPvpScoreboardTeamScorePlayerEntry::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    const bool mirrored = Mirrored();
    const uint32_t b = mirrored ? PLACE_RIGHT_CENTRE : PLACE_LEFT_CENTRE;
    RectF margins = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, ROW_INSET);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, ROW_INSET);
    if (const FrameId icon = FrameGetChild(self, PVP_PLAYER_CHILD_PROFESSION)) {
        RectF area = margins;
        // Width and height are given as input, so the icon is 24 by 24 whatever its picture's
        // size.
        FrameMarginsParams size = {FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT, ICON_SIZE,
                                   ICON_SIZE, 0, 0, 0, 0};
        FramePlaceInMargins(icon, b, &area, &size);
    }
    FrameMarginsConsume(OuterEdge(mirrored), &margins, ICON_COLUMN);
    RectF nameArea = margins;
    Place(self, PVP_PLAYER_CHILD_NAME, b, &nameArea);
    if (const FrameId marker = FrameGetChild(self, PVP_PLAYER_CHILD_MARKER)) {
        RectF column = InnerColumn(margins, mirrored, MARKER_COLUMN);
        FrameMarginsParams size = {FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT, ICON_SIZE,
                                   ICON_SIZE, 0, 0, 0, 0};
        FramePlaceInMargins(marker, mirrored ? PLACE_LEFT_CENTRE : PLACE_RIGHT_CENTRE, &column, &size);
        // Taken off after the marker is placed, which moves the score column next to it.
        FrameMarginsConsume(InnerEdge(mirrored), &margins, MARKER_COLUMN);
    }
    RectF column = InnerColumn(margins, mirrored, VALUE_COLUMN);
    Place(self, PVP_PLAYER_CHILD_SCORE, b, &column);
}

void CPvpScoreboardTeamScorePlayerEntry::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                WidgetDrawSolid(ThisFrame(), PvpScoreboardRowColour(IsLocal(), m_flags), content->content, ROW_LAYER);
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (CanChoose()) {
                // A value of 1 sets the flag and another value clears it. The flag changes the
                // colour, hence the repaint.
                m_flags = p1.Value() == 1 ? m_flags | PVP_PLAYER_FLAG_HOVERED : m_flags & ~PVP_PLAYER_FLAG_HOVERED;
                FrameInvalidateContent(ThisFrame());
            }
            break;
        case FRAME_MSG_MOUSE_DOWN:
            // CanChoose vouches for m_pvp. The flag is not set here: the context reports the
            // choice back through OnChosenPlayerChanged, which updates the old and the new row
            // alike.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0 && CanChoose())
                m_pvp->SetChosenPlayer(m_playerId);
            break;
        default:
            break;
    }
}

int32_t CPvpScoreboardTeamScorePlayerEntry::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // The icon sets the least height: with texts 20 high the row asks for 24 + 6 = 30.
    const float height = std::max({ICON_SIZE, Measure(ThisFrame(), PVP_PLAYER_CHILD_NAME, {query->availableWidth, 0.0f}).y,
                                   Measure(ThisFrame(), PVP_PLAYER_CHILD_SCORE, {VALUE_COLUMN, 0.0f}).y});
    *query->nativeSize = {query->availableWidth, height + 2.0f * ROW_INSET};
    return 0;
}

}  // namespace Ui::PvpScoreboard
