/*
 * Builds the score window as a tree of small frames: the window makes six boxes, the boxes make
 * rows, and the rows make texts and icons. Values are pulled from TvtScoreModel at creation and
 * again when a change handler or the advance message runs. Parents find their parts again by child
 * code, and in the standings boxes that code is the team id, which lets rows be reordered without
 * being rebuilt. Rank changes and new pie shares only set targets, and the advance message moves
 * the frames or boundaries there. Positions count y upwards from the bottom edge.
 */
#include "Game/Ui/Widgets/Tvt/TvtScore.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Hint/HintContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Ui::Tvt {

namespace {

constexpr uint32_t CHILD_STYLES = 176;
constexpr uint32_t TEXT_STYLES = 1200;
constexpr uint32_t LIST_ITEM_STYLES = 48;
// Arguments run blue, green, red, alpha, so this is the word 0xFFEA990C.
constexpr uint32_t ORANGE = TvtBgra(12, 153, 234, 255);
constexpr uint32_t DIM_ORANGE = TvtBgra(2, 42, 66, 255);
constexpr uint32_t ICON_GREY = TvtBgra(55, 55, 55, 255);
constexpr uint32_t PLAYER_MARKER = 17135944;
// Shared by the spacers in the ownership background, the native height of a summary row and the
// step between rows in CGsOwnershipBox::Layout. Using one value keeps the rows aligned with the
// background items behind them.
constexpr float ROW_HEIGHT = 64.0f;
constexpr float BONUS_BAR_SMOOTH_TIME = 0.5f;
constexpr float TWO_PI = 6.28318530718f;
// The objective type of each counter of an ownership row, by child code.
constexpr uint32_t COUNTER_TYPES[4] = {1, 2, 4, 0};

// The consume flag takes the placed child's height off the rectangle, so a series of Place calls
// with this mask stacks children downwards.
constexpr uint32_t PLACE_TOP_FILL = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH |
                                    FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
// Consumes width instead of height, so repeated calls line children up from left to right, centred
// vertically.
constexpr uint32_t PLACE_LEFT_CENTRE_CONSUME = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER |
                                               FRAME_MARGINS_PLACE_CONSUME_WIDTH;
constexpr uint32_t PLACE_RIGHT_CENTRE_CONSUME = FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER |
                                                FRAME_MARGINS_PLACE_CONSUME_WIDTH;

// The order is left, right, bottom, top, and nothing but position tells the four floats apart.
// Trimming a 210 x 80 rectangle by 10, 5, 0, 15 leaves x from 10 to 205 and y from 0 to 65.
void Trim(RectF* rect, float left, float right, float bottom, float top) {
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, rect, left);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, rect, right);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, rect, bottom);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, rect, top);
}

// A missing child takes nothing from the rectangle, so the children placed after it move into its
// room.
void Place(FrameId parent, int32_t code, uint32_t flags, RectF* rect) {
    if (const FrameId child = FrameGetChild(parent, code))
        FramePlaceInMargins(child, flags, rect, nullptr);
}

// A missing child measures zero, which lets callers add up optional children without testing for
// them.
Vec2 NativeOf(FrameId parent, int32_t code) {
    const FrameId child = FrameGetChild(parent, code);
    return child ? FrameGetNativeSize(child) : Vec2{0.0f, 0.0f};
}

void SetText(FrameId parent, int32_t code, const wchar* coded) {
    if (const FrameId text = FrameGetChild(parent, code))
        CtlTextSetText(text, coded);
}

const wchar* Number(uint32_t textId, uint32_t value) {
    return TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, value)});
}

// Answers message 52 with a fixed or computed size.
int32_t Answer(FrameParam p1, Vec2 size) {
    // The size travels through the pointer in the message and the return value stays 0, with or
    // without a place to write.
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = size;
    return 0;
}

float AvailableWidth(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    return query ? query->availableWidth : 0.0f;
}

Vec2 SizeOf(FrameParam p1) {
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    return rec ? Vec2{rec->width, rec->height} : Vec2{};
}

// A message without a payload counts as zero seconds, so the springs are stepped by no time at
// all.
float FrameDt(FrameParam p1) {
    const float* seconds = p1.As<const float>();
    return seconds ? seconds[0] : 0.0f;
}

SimpleImage::CSimpleImageFrame* ImageOf(FrameId parent, int32_t code) {
    return SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(parent, code));
}

FrameId CreateImage(FrameId parent, int32_t code, int32_t order, Vec2 size) {
    const FrameId image = FrameCreate(parent, CHILD_STYLES, code, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    if (!image)
        return 0;
    FrameSetZOrder(image, order);
    FrameSetPlacement(image, {0.0f, 0.0f}, size);
    return image;
}

void ShowIcon(FrameId parent, int32_t code, const wchar* icon) {
    if (SimpleImage::CSimpleImageFrame* image = ImageOf(parent, code))
        image->SetImage(icon, {32.0f, 32.0f});
}

// Accepts null so that callers can start from a bonus that has not been set yet.
const Content::IContentDef* BuffOf(const Content::CTvtBonus* bonus) {
    return bonus ? bonus->GetBuff() : nullptr;
}

// The first modifier stands for the whole bonus: CGsBonusEntry takes its stat from it and
// CGsBonusProgressBox its amount. The result is null when the tier is missing or has no modifiers.
const Content::CSkillBuffModifier* FirstModifier(const Content::CTvtBonus* bonus) {
    const Content::SkillBuffTierRecord* tier = TvtBuffTier(BuffOf(bonus));
    return tier && tier->GetModifierCount() ? tier->GetModifier(0) : nullptr;
}

// Rounds halves up, so 2.5 gives 3, and turns zero and negatives into 0. The cap is the largest
// float below 2^32, because converting a larger float to a 32-bit unsigned value is undefined.
uint32_t RoundToUnsigned(float value) {
    return value <= 0.0f ? 0u : static_cast<uint32_t>(std::min(value + 0.5f, 4294967040.0f));
}

}  // namespace

//============================================================================
// Shared values
//============================================================================

uint32_t TvtTeamBanner(uint32_t team) {
    // Ids outside 1 to 3, including 0 for no team, get the fourth banner, so there is art to draw
    // before a team is set.
    switch (team) {
        case 1:
            return 17135952;
        case 2:
            return 17135950;
        case 3:
            return 17135951;
        default:
            return 17135949;
    }
}

uint32_t TvtCounterIcon(uint32_t objectiveType, uint32_t team) {
    // Indexed by objective type, then by team id less one: type 1 for team 2 reads ICONS[1][1],
    // which is 17102304. Type 3 has zeros, and CGsObjCount draws no icon for an id of 0.
    static const uint32_t ICONS[5][3] = {
        {17135934, 17135932, 17135933}, {17102306, 17102304, 17102305}, {17135947, 17135945, 17135946},
        {0, 0, 0},                      {17135955, 17135953, 17135954},
    };
    // Has to come before the lookup: team 0 would wrap to a huge unsigned column, and types from 5
    // up are past the last row.
    if (objectiveType >= 5 || team < TVT_FIRST_TEAM || team > TVT_LAST_TEAM)
        return 0;
    return ICONS[objectiveType][team - 1];
}

// Splits milliseconds into whole minutes and whole seconds, padded to two digits and rounded down.
// 125000 gives 02 and 05, and 999 gives 00 and 00.
void TvtCountdownFormat(uint32_t ms, wchar minutes[5], wchar seconds[5]) {
    char buffer[16];
    const auto put = [&buffer](uint32_t value, wchar out[5]) {
        std::snprintf(buffer, sizeof(buffer), "%02u", value);
        uint32_t i = 0;
        // Copies at most four characters, which leaves the fifth element for the terminator. A
        // longer number loses its last digits instead of overrunning the array.
        for (; buffer[i] && i < 4; ++i)
            out[i] = static_cast<wchar>(buffer[i]);
        out[i] = 0;
    };
    put(ms / 60000, minutes);
    put((ms % 60000) / 1000, seconds);
}

// Lays the bonuses end to end on the score axis, each as wide as its pacing in seconds times k,
// and finds the one holding the score. With k = 2 and pacings of 100 and 200 seconds the ranges
// are 0 to 200 and 200 to 600. On failure, such as a score past the last range, out is left
// untouched.
bool TvtFindBonusRange(const Content::CTvtDef& tvt, float k, float score, TvtBonusRange* out) {
    float lo = 0.0f;
    for (uint32_t i = 0; i < tvt.GetTvtBonusCount(); ++i) {
        const Content::CTvtBonus* bonus = tvt.GetTvtBonus(i);
        // A null bonus gets no width, so it can never match but still keeps its index, and the
        // following ranges are not shifted.
        const float pacing = bonus ? static_cast<float>(ContentTimeToSeconds(static_cast<int64_t>(bonus->GetPacing())))
                                   : 0.0f;
        const float hi = lo + pacing * k;
        // The upper end is excluded, so a score on a border belongs to the next bonus alone: 200
        // in the example above selects index 1.
        if (lo <= score && score < hi) {
            *out = {i, lo, hi};
            return true;
        }
        lo = hi;
    }
    return false;
}

//============================================================================
// Window
//============================================================================

void CTvtGameScore::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameMouseEnable(self, 7);
    if (const FrameId dialog = FrameGetParent(self)) {
        CtlDialogSetBackgroundBase(dialog, 31);
        CtlDialogSetBackgroundWipe(dialog, 1);
        CtlDialogSetTitle(dialog, TextEncodeId(TVT_TEXT_SCORE_TITLE), 117);
    }
    // Converted to the interface before it becomes a void pointer. With several bases the two
    // addresses can differ, so whoever turns it back must use exactly this interface type.
    void* notify = static_cast<ITvtGameScore*>(this);
    const auto order = [self](FrameId child, int32_t code) {
        if (child)
            FrameSetZOrder(child, code);
        (void)self;
    };
    // Creation order does not decide the arrangement: Layout places the boxes in its own order,
    // and the z-order comes from the child code.
    order(CreateChild<CGsCountdown>(self, CHILD_STYLES, GS_CHILD_COUNTDOWN, notify, notify), GS_CHILD_COUNTDOWN);
    order(CreateChild<CGsPointBox>(self, CHILD_STYLES, GS_CHILD_POINTS, notify, notify), GS_CHILD_POINTS);
    order(CreateChild<CGsBonusProgressBox>(self, CHILD_STYLES, GS_CHILD_BONUS_PROGRESS, notify, notify),
          GS_CHILD_BONUS_PROGRESS);
    order(CreateChild<CGsOwnershipBox>(self, CHILD_STYLES, GS_CHILD_OWNERSHIP, notify, notify), GS_CHILD_OWNERSHIP);
    order(CreateChild<CGsComparisonChartBox>(self, CHILD_STYLES, GS_CHILD_CHART, notify, notify), GS_CHILD_CHART);
    order(CreateChild<CGsBonusBox>(self, CHILD_STYLES, GS_CHILD_BONUS, notify, notify), GS_CHILD_BONUS);
    if (HintClient::IContext* hints = HintClientContext())
        hints->OnTvtScoreOpened();
}

// Works from the top down, with each placed box shrinking the rectangle left for the next. The
// countdown, points, bonus list and progress box are stacked, and the chart and the ownership box
// share what remains.
void CTvtGameScore::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF rect = {0.0f, 0.0f, rec.width, rec.height};
    Place(self, GS_CHILD_COUNTDOWN, PLACE_TOP_FILL, &rect);
    Place(self, GS_CHILD_POINTS, PLACE_TOP_FILL | FRAME_MARGINS_PLACE_CENTER, &rect);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &rect, 10.0f);
    Place(self, GS_CHILD_BONUS, PLACE_TOP_FILL, &rect);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &rect, 10.0f);
    Place(self, GS_CHILD_BONUS_PROGRESS, PLACE_TOP_FILL | FRAME_MARGINS_PLACE_CENTER, &rect);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &rect, 10.0f);
    // Consumes width but not height, so the ownership box lands to the right of the chart and not
    // below it.
    Place(self, GS_CHILD_CHART, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
          &rect);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &rect, 10.0f);
    Place(self, GS_CHILD_OWNERSHIP, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_FILL_WIDTH, &rect);
}

void CTvtGameScore::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

int32_t CTvtGameScore::NativeSize(FrameParam p1) {
    return Answer(p1, {650.0f, 650.0f});
}

//============================================================================
// Countdown and spacer
//============================================================================

void CGsCountdown::Create(const FrameParam* createParam) {
    (void)createParam;
    // The zeros are placeholders until the first advance message, when Update writes the real
    // time.
    TvtCreateText(ThisFrame(), TEXT_STYLES, 0, 18,
                  TextEncodeIdArgs(TVT_TEXT_COUNTDOWN, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"00"),
                                                        TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, u"00")}),
                  0, static_cast<ICtlTextNotify*>(this));
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// The remaining time is polled on every advance message and the text is rebuilt from it, so no
// change handler is needed for the countdown.
void CGsCountdown::Update() {
    wchar minutes[5], seconds[5];
    TvtCountdownFormat(TvtScoreModel::TimeToScorePulse(), minutes, seconds);
    SetText(ThisFrame(), 0,
            TextEncodeIdArgs(TVT_TEXT_COUNTDOWN, {TextParamString(TEXT_PARAM_LITERAL_FIRST, minutes),
                                                  TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, seconds)}));
}

void CGsCountdown::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            Update();
            break;
        case FRAME_MSG_LAYOUT:
            WidgetCenterFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                const RectF& r = rec->content;
                const FrameId self = ThisFrame();
                const uint32_t border = TvtBgra(0, 0, 0, 255);
                // A black fill at alpha 150 of 255 lets the background show through. The four
                // opaque strips that follow, one unit thick, form the border just inside the
                // content edges.
                WidgetDrawSolid(self, TvtBgra(0, 0, 0, 150), r, 1);
                WidgetDrawSolid(self, border, {r.x0, r.y0, r.x1, r.y0 + 1.0f}, 1);
                WidgetDrawSolid(self, border, {r.x0, r.y1 - 1.0f, r.x1, r.y1}, 1);
                WidgetDrawSolid(self, border, {r.x0, r.y0, r.x0 + 1.0f, r.y1}, 1);
                WidgetDrawSolid(self, border, {r.x1 - 1.0f, r.y0, r.x1, r.y1}, 1);
            }
            break;
        default:
            break;
    }
}

int32_t CGsCountdown::NativeSize(FrameParam p1) {
    return Answer(p1, {AvailableWidth(p1), 35.0f});
}

// Draws nothing. It exists to give a list item the height of one team row.
int32_t CGsSpacer::NativeSize(FrameParam p1) {
    return Answer(p1, {1.0f, ROW_HEIGHT});
}

//============================================================================
// Team score row
//============================================================================

void CGsTeamIcon::SetFlags(uint32_t flags) {
    // Repaints even when the flags are unchanged, unlike SetTeam, which returns early for the same
    // team.
    m_flags = flags;
    FrameInvalidateContent(ThisFrame());
}

void CGsTeamIcon::SetTeam(uint32_t team) {
    if (team == m_team)
        return;
    m_team = team;
    FrameInvalidateContent(ThisFrame());
}

void CGsTeamIcon::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // The marker is painted for the player's own team alone. For other teams the frame stays empty
    // but still exists as a child.
    if (msgId != FRAME_MSG_BUILD_CONTENT || !(m_flags & FLAG_PLAYER_TEAM))
        return;
    if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
        // The 32 x 32 art is drawn at half size around the centre. In a frame of the native 16 x
        // 16 the centre is 8, 8 and the marker fills it from 0 to 16.
        const float cx = (rec->content.x0 + rec->content.x1) * 0.5f;
        const float cy = (rec->content.y0 + rec->content.y1) * 0.5f;
        TvtDrawArt(ThisFrame(), PLAYER_MARKER, {32.0f, 32.0f}, {cx - 8.0f, cy - 8.0f, cx + 8.0f, cy + 8.0f}, 3);
    }
}

int32_t CGsTeamIcon::NativeSize(FrameParam p1) {
    return Answer(p1, {16.0f, 16.0f});
}

void CGsTeamPointBox::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    if (const FrameId icon = CreateChild<CGsTeamIcon>(self, CHILD_STYLES, CHILD_ICON, static_cast<IGsTeamPointBox*>(this),
                                                      static_cast<IGsTeamPointBox*>(this)))
        FrameSetZOrder(icon, 0);
    TvtCreateText(self, TEXT_STYLES, CHILD_NAME, 18,
                  TextEncodeIdArgs(TVT_TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Name")}), 1,
                  static_cast<ICtlTextNotify*>(this));
    TvtCreateText(self, TEXT_STYLES, CHILD_SCORE, 7, Number(TVT_TEXT_TEAM_SCORE, 0), 2,
                  static_cast<ICtlTextNotify*>(this));
}

// Setting the same team again returns before anything is read, so a new score does not arrive this
// way; OnTeamScoreChanged brings it in.
void CGsTeamPointBox::SetTeam(uint32_t team) {
    if (team == m_team)
        return;
    m_team = team;
    const FrameId self = ThisFrame();
    if (CGsTeamIcon* icon = CGsTeamIcon::FromFrameId(FrameGetChild(self, CHILD_ICON))) {
        icon->SetTeam(team);
        const uint32_t flags = icon->GetFlags();
        // Changes the one bit and carries the icon's other flags over.
        icon->SetFlags(team == TvtScoreModel::PlayerTeam() ? flags | CGsTeamIcon::FLAG_PLAYER_TEAM
                                                            : flags & ~CGsTeamIcon::FLAG_PLAYER_TEAM);
    }
    // Without a name the text already there is kept, which is the creation placeholder if no name
    // was ever set.
    if (const wchar* name = TvtScoreModel::TeamName(team))
        SetText(self, CHILD_NAME, name);
    SetText(self, CHILD_SCORE, Number(TVT_TEXT_TEAM_SCORE, TvtScoreModel::TeamScore(team)));
    FrameInvalidateContent(self);
}

void CGsTeamPointBox::OnTeamScoreChanged() {
    SetText(ThisFrame(), CHILD_SCORE, Number(TVT_TEXT_TEAM_SCORE, TvtScoreModel::TeamScore(m_team)));
}

// The score takes the bottom strip first, and the icon and name then share the top line of what is
// left.
void CGsTeamPointBox::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF rect = {0.0f, 0.0f, rec.width, rec.height};
    Trim(&rect, 10.0f, 5.0f, 0.0f, 15.0f);
    Place(self, CHILD_SCORE, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
          &rect);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &rect, 5.0f);
    // The icon uses up width on the player's own row alone. There the name starts at 10 + 16 + 5 =
    // 31; on other rows it starts at 15.
    if (m_team == TvtScoreModel::PlayerTeam())
        Place(self, CHILD_ICON, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
              &rect);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &rect, 5.0f);
    Place(self, CHILD_NAME, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT, &rect);
}

void CGsTeamPointBox::BuildContent(const FrameBuildContentRec& rec) {
    const float h = rec.height;
    // The banner keeps its own size and is aligned with the top left corner. At the native height
    // of 80 it runs from y = -48 to 80, so it reaches below the frame.
    TvtDrawArt(ThisFrame(), TvtTeamBanner(m_team), {256.0f, 128.0f}, {0.0f, h - 128.0f, 256.0f, h}, 1);
}

void CGsTeamPointBox::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            BuildContent(*rec);
    }
}

int32_t CGsTeamPointBox::NativeSize(FrameParam p1) {
    return Answer(p1, {210.0f, 80.0f});
}

void CGsPointBox::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    for (uint32_t team = TVT_FIRST_TEAM; team <= TVT_LAST_TEAM; ++team) {
        // The team id becomes the child code. Both Layout and the sliding rows find the box by
        // that code, so it must stay equal to the team.
        const FrameId box = CreateChild<CGsTeamPointBox>(self, CHILD_STYLES, static_cast<int32_t>(team),
                                                         static_cast<IGsPointBox*>(this),
                                                         static_cast<IGsPointBox*>(this));
        if (CGsTeamPointBox* object = CGsTeamPointBox::FromFrameId(box))
            object->SetTeam(team);
    }
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
}

// Puts the boxes from left to right in score order and aligns them with the top. Boxes 210 wide
// land at x = 0, 220 and 440 and end at 650.
void CGsPointBox::Layout() {
    const FrameId self = ThisFrame();
    const Vec2 size = FrameGetSize(self);
    float x = 0.0f;
    for (uint32_t position = 1; position <= 3; ++position) {
        const uint32_t team = TvtScoreModel::TeamAtScorePosition(position);
        // Team 0 means that nobody holds the position. It is skipped without advancing x, so no
        // gap is left.
        const FrameId box = team ? FrameGetChild(self, static_cast<int32_t>(team)) : 0;
        if (!box)
            continue;
        const Vec2 native = FrameGetNativeSize(box);
        // The frame goes where the spring says it is now, which is the target itself until
        // animation has started and a point on the way there afterwards.
        const Vec2 at = m_rows.Target(team, {x, size.y - native.y});
        FrameSetPlacement(box, at, native);
        // Position 1 gets z-order 2 and position 3 gets 0, so the leading box passes over the
        // others while they slide.
        FrameSetZOrder(box, static_cast<int32_t>(3 - position));
        x += native.x + 10.0f;
    }
}

void CGsPointBox::OnTeamRanksChanged() {
    // Must come before Layout, otherwise Target would put the boxes at their new places at once.
    // Nothing here turns animation off again, so later layouts slide too.
    m_rows.StartAnimating();
    Layout();
}

void CGsPointBox::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        Layout();
    } else if (msgId == FRAME_MSG_ADVANCE) {
        // Axis 0 is x, as these boxes sit side by side.
        m_rows.Advance(ThisFrame(), FrameDt(p1), 0);
    }
}

int32_t CGsPointBox::NativeSize(FrameParam p1) {
    return Answer(p1, {220.0f, 80.0f});
}

//============================================================================
// Ownership box
//============================================================================

void CGsObjCount::Create(const FrameParam* createParam) {
    (void)createParam;
    // Starts at zero with the dim colour, the same pairing SetCount uses for a count of 0.
    const FrameId text = TvtCreateText(ThisFrame(), TEXT_STYLES, 0, 5, Number(TVT_TEXT_COUNT, 0), 0,
                                       static_cast<ICtlTextNotify*>(this));
    TvtSetTextColor(text, DIM_ORANGE);
}

void CGsObjCount::SetCount(uint32_t count) {
    if (count == m_count)
        return;
    m_count = count;
    if (const FrameId text = FrameGetChild(ThisFrame(), 0)) {
        CtlTextSetText(text, Number(TVT_TEXT_COUNT, count));
        CtlTextSetStyle(text, 5);
        // A count of zero is dimmed and anything above it is orange. The icon follows the same
        // split between grey and full colour.
        TvtSetTextColor(text, count ? ORANGE : DIM_ORANGE);
    }
    // The icon's tint depends on the count, so new text alone is not enough and the content has to
    // be rebuilt.
    FrameInvalidateContent(ThisFrame());
}

void CGsObjCount::SetTeam(uint32_t team) {
    if (team == m_team)
        return;
    m_team = team;
    FrameInvalidateContent(ThisFrame());
}

void CGsObjCount::SetType(uint32_t objectiveType) {
    if (objectiveType == m_type)
        return;
    m_type = objectiveType;
    FrameInvalidateContent(ThisFrame());
}

void CGsObjCount::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF rect = rec->content;
            Place(ThisFrame(), 0, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER, &rect);
        }
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        // The id is looked up at paint time from the current type and team, which is why both
        // setters do no more than invalidate the content.
        const uint32_t icon = TvtCounterIcon(m_type, m_team);
        const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
        if (!icon || !rec)
            return;
        // Centres the icon across the frame and keeps it against the top edge, leaving the lower
        // part for the number.
        const float x = (rec->width - 32.0f) / 2.0f;
        TvtDrawArt(ThisFrame(), icon, {32.0f, 32.0f}, {x, rec->height - 32.0f, x + 32.0f, rec->height}, 1,
                   m_count ? 0xFFFFFFFFu : ICON_GREY);
    }
}

int32_t CGsObjCount::NativeSize(FrameParam p1) {
    const Vec2 text = NativeOf(ThisFrame(), 0);
    // Room for the icon, a gap of 5 and the number below it. Text 12 high and 20 wide gives 32 x
    // 49.
    return Answer(p1, {std::max(32.0f, text.x), 32.0f + 5.0f + text.y});
}

void CGsObjSummaryBox::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    for (int32_t code = 0; code < 4; ++code) {
        const FrameId counter = CreateChild<CGsObjCount>(self, CHILD_STYLES, code, static_cast<IGsObjSummaryBox*>(this),
                                                         static_cast<IGsObjSummaryBox*>(this));
        FrameSetZOrder(counter, code);
        // The type is fixed once by child code. Refresh later asks for counts with the same
        // COUNTER_TYPES index, so the two uses must keep the same order.
        if (CGsObjCount* object = CGsObjCount::FromFrameId(counter))
            object->SetType(COUNTER_TYPES[code]);
    }
    const FrameId rate = TvtCreateText(self, TEXT_STYLES, CHILD_RATE, 9, Number(TVT_TEXT_SCORE_RATE, 0), CHILD_RATE,
                                       static_cast<ICtlTextNotify*>(this));
    TvtSetTextColor(rate, ORANGE);
}

// The same team returns before Refresh, so changed counts for that team are not picked up through
// this call.
void CGsObjSummaryBox::SetTeam(uint32_t team) {
    if (team == m_team)
        return;
    m_team = team;
    Refresh();
}

// Pulls the counts and the rate for the current team. The counters ignore values they already
// hold, so only those that changed are repainted.
void CGsObjSummaryBox::Refresh() {
    const FrameId self = ThisFrame();
    for (int32_t code = 0; code < 4; ++code) {
        if (CGsObjCount* counter = CGsObjCount::FromFrameId(FrameGetChild(self, code))) {
            counter->SetTeam(m_team);
            counter->SetCount(TvtScoreModel::CountTeamObjectives(m_team, COUNTER_TYPES[code]));
        }
    }
    SetText(self, CHILD_RATE, Number(TVT_TEXT_SCORE_RATE, TvtScoreModel::TeamScoreRate(m_team)));
}

void CGsObjSummaryBox::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    const FrameId self = ThisFrame();
    RectF rect = {0.0f, 0.0f, rec->width, rec->height};
    Trim(&rect, 10.0f, 10.0f, 0.0f, 0.0f);
    // Each counter is followed by a gap of 15, and the rate is then placed from the right edge of
    // what remains.
    for (int32_t code = 0; code < 4; ++code) {
        Place(self, code, PLACE_LEFT_CENTRE_CONSUME, &rect);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &rect, 15.0f);
    }
    Place(self, CHILD_RATE, PLACE_RIGHT_CENTRE_CONSUME, &rect);
}

int32_t CGsObjSummaryBox::NativeSize(FrameParam p1) {
    // Four gaps of 15 plus the 10 trimmed on either side. With four counters 32 wide and a rate 40
    // wide the row asks for 60 + 20 + 128 + 40 = 248.
    float width = 4.0f * 15.0f + 20.0f;
    for (int32_t code = 0; code <= CHILD_RATE; ++code)
        width += NativeOf(ThisFrame(), code).x;
    return Answer(p1, {width, ROW_HEIGHT});
}

void CGsOwnershipBoxHeader::Create(const FrameParam* createParam) {
    (void)createParam;
    TvtCreateText(ThisFrame(), TEXT_STYLES, 0, 5, TextEncodeId(TVT_TEXT_OWNERSHIP_TEAM), 0,
                  static_cast<ICtlTextNotify*>(this));
    TvtCreateText(ThisFrame(), TEXT_STYLES, 1, 5, TextEncodeId(TVT_TEXT_OWNERSHIP_RATE), 1,
                  static_cast<ICtlTextNotify*>(this));
}

void CGsOwnershipBoxHeader::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF rect = {0.0f, 0.0f, rec->width, rec->height};
            // Both captions are placed from opposite ends of the same rectangle, the first taking
            // its width before the second is positioned.
            Trim(&rect, 5.0f, 5.0f, 0.0f, 0.0f);
            Place(ThisFrame(), 0, PLACE_LEFT_CENTRE_CONSUME, &rect);
            Place(ThisFrame(), 1, PLACE_RIGHT_CENTRE_CONSUME, &rect);
        }
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            TvtDrawHeading(ThisFrame(), rec->content, 0);
    }
}

int32_t CGsOwnershipBoxHeader::NativeSize(FrameParam p1) {
    return Answer(p1, {AvailableWidth(p1), 32.0f});
}

void CGsOwnershipBox::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    void* notify = static_cast<IGsOwnershipBox*>(this);
    FrameSetZOrder(CreateChild<CGsOwnershipBoxHeader>(self, TEXT_STYLES, CHILD_HEADING, notify, notify), CHILD_HEADING);
    // The background is a list of three empty items, one per team. The real rows are created below
    // as its siblings and not as its items, so they can slide while the background stays still.
    if (const FrameId background = CtlDialogCreate(self, 512, CHILD_BACKGROUND, 32, CtlFrameListProc, nullptr)) {
        CtlDialogSetMargins(background, 0.0f, 0.0f, 0.0f, 0.0f);
        FrameSetZOrder(background, CHILD_BACKGROUND);
        if (const FrameId page = CtlDialogGetPageFrame(background))
            for (int32_t entry = 0; entry < 3; ++entry)
                CtlFrameListAddItem(page, LIST_ITEM_STYLES, entry, &CGsSpacer::Proc, nullptr);
    }
    for (uint32_t team = TVT_FIRST_TEAM; team <= TVT_LAST_TEAM; ++team) {
        const FrameId row = CreateChild<CGsObjSummaryBox>(self, CHILD_STYLES, static_cast<int32_t>(team), notify, notify);
        if (CGsObjSummaryBox* object = CGsObjSummaryBox::FromFrameId(row))
            object->SetTeam(team);
    }
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
}

// Stacks the heading and then the rows downwards from the top. In a 256 high box with a 32 high
// heading, y starts at 224 and the rows land at 160, 96 and 32.
void CGsOwnershipBox::Layout() {
    const FrameId self = ThisFrame();
    const Vec2 size = FrameGetSize(self);
    float headingHeight = 0.0f;
    if (const FrameId heading = FrameGetChild(self, CHILD_HEADING)) {
        // Measured against the current box size because the heading's native width is whatever
        // width is available.
        const Vec2 native = FrameMeasureNativeSize(heading, size);
        headingHeight = native.y;
        FrameSetPlacement(heading, {0.0f, size.y - native.y}, native);
    }
    if (const FrameId background = FrameGetChild(self, CHILD_BACKGROUND))
        FrameSetPlacement(background, {0.0f, 0.0f}, {size.x, size.y - headingHeight});
    float y = size.y - headingHeight;
    for (uint32_t position = 1; position <= 3; ++position) {
        // Ranked by hold position, not by score, so this order can differ from the one in the
        // point box.
        const uint32_t team = TvtScoreModel::TeamAtHoldPosition(position);
        const FrameId row = team ? FrameGetChild(self, static_cast<int32_t>(team)) : 0;
        if (!row)
            continue;
        // Moves down only for a row that exists, so a position without a team leaves no empty
        // slot.
        y -= ROW_HEIGHT;
        FrameSetPlacement(row, m_rows.Target(team, {0.0f, y}), {size.x, ROW_HEIGHT});
        // Gives 150, 149 and 148 from the top down, so the higher ranked row covers the lower one
        // while they cross.
        FrameSetZOrder(row, static_cast<int32_t>(151 - position));
    }
}

void CGsOwnershipBox::OnTeamRanksChanged() {
    // As in the point box, animation has to be on before Layout hands out the new targets.
    m_rows.StartAnimating();
    Layout();
}

void CGsOwnershipBox::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        Layout();
    } else if (msgId == FRAME_MSG_ADVANCE) {
        // Axis 1 is y, as these rows change places vertically.
        m_rows.Advance(ThisFrame(), FrameDt(p1), 1);
    }
}

int32_t CGsOwnershipBox::NativeSize(FrameParam p1) {
    return Answer(p1, {256.0f, 256.0f});
}

//============================================================================
// Score-rate pie
//============================================================================

namespace {

enum EPieArt : uint32_t {
    PIE_FRAME = 17135935,
    PIE_BLUE = 17135936,
    PIE_SEPARATOR = 17135937,
    PIE_GREEN = 17135938,
    PIE_RED = 17135939,
    PIE_MASK = 17135940,
};

// The sector of a disc cut by the mask up to fraction, on the layer.
void DrawSector(FrameId frameId, uint32_t disc, float fraction, const RectF& rect, uint32_t layer) {
    wchar discPath[FILE_ID_PATH_CHARS] = {}, maskPath[FILE_ID_PATH_CHARS] = {};
    // Both paths are needed, since the wipe shader gets the disc and the mask together. If either
    // id gives no path, the sector is left out.
    if (!FileMakeIdPath(disc, discPath) || !FileMakeIdPath(PIE_MASK, maskPath))
        return;
    IMaterialCache* cache = UiGetMaterialCache();
    CIGrMaterial* material = cache->GetMaterial(discPath, maskPath, UI_SHADER_WIPE);
    if (!material)
        return;
    float params[4];
    cache->GetWipeParams(params, fraction, 0.0f);
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetMaterial(material, {256.0f, 256.0f});
    item.SetModelRect(rect);
    item.SetParamVector(params);
    FrameAddContent(frameId, item);
    // Gives back the reference obtained from the cache once the item has been added. The earlier
    // returns happen while no material is held.
    RefCountPtrRelease(material);
}

void DrawSeparator(FrameId frameId, const RectF& rect, float radians, Vec2 centre) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    if (!FileMakeIdPath(PIE_SEPARATOR, path))
        return;
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED);
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    // Layer 5 lies above the sectors on layers 3 and 4, so the lines cover the edges between
    // colours.
    item.SetLayer(5);
    item.SetMaterial(material, {256.0f, 256.0f});
    item.SetModelRect(rect);
    if (radians != 0.0f)
        item.SetRotationCenter(radians, centre);
    FrameAddContent(frameId, item);
    RefCountPtrRelease(material);
}

}  // namespace

// The boundaries start at two thirds and one third, which shows three equal sectors until
// SetShares gives other targets.
CGsWorldPie::CGsWorldPie() : m_a{1.0f, 0.666f, 0.666f, 0.0f}, m_b{1.0f, 0.333f, 0.333f, 0.0f} {}

void CGsWorldPie::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CGsWorldPie::SetShares(float red, float green, float blue) {
    // The tolerance has to admit the even split sent by CGsComparisonChartBox: three shares of
    // 0.333 miss 1 by just under 0.001. Rejected shares leave the earlier targets in place.
    if (std::fabs(1.0f - (red + green + blue)) > 0.001f) {
        LogPrintf(LOG_ERROR, "Tvt: the pie's shares %f, %f and %f do not add up to 1.", red, green, blue);
        return;
    }
    // The targets are running totals, not shares: blue ends at m_b, green at m_a, and red fills
    // the rest. Shares of 0.5 red, 0.3 green and 0.2 blue give m_a = 0.5 and m_b = 0.2.
    m_a.m_target = green + blue;
    m_b.m_target = blue;
    m_a.m_smoothTime = 0.5f;
    m_b.m_smoothTime = 0.5f;
}

void CGsWorldPie::BuildContent(const FrameBuildContentRec& rec) {
    const FrameId self = ThisFrame();
    const RectF& rect = rec.content;
    const float a = m_a.m_value, b = m_b.m_value;
    TvtDrawArt(self, PIE_FRAME, {256.0f, 256.0f}, rect, 1);
    // Exact comparison works because the advance step sets a boundary to its target once it is
    // within 0.001. When one team has the whole rate, one full disc is drawn without separators.
    if (b == 0.0f && a == 0.0f) {
        TvtDrawArt(self, PIE_RED, {256.0f, 256.0f}, rect, 2);
    } else if (b == 1.0f) {
        TvtDrawArt(self, PIE_BLUE, {256.0f, 256.0f}, rect, 2);
    } else if (a == 1.0f && b == 0.0f) {
        TvtDrawArt(self, PIE_GREEN, {256.0f, 256.0f}, rect, 2);
    } else {
        // Painted from back to front: a full red disc, green up to a, then blue up to b on top.
        // With a = 0.5 and b = 0.2, green stays visible from 0.2 to 0.5 only.
        TvtDrawArt(self, PIE_RED, {256.0f, 256.0f}, rect, 2);
        DrawSector(self, PIE_GREEN, a, rect, 3);
        DrawSector(self, PIE_BLUE, b, rect, 4);
        const Vec2 centre = {rec.width * 0.5f, rec.height * 0.5f};
        // One line marks the start of the circle and the other two mark the boundaries, turned by
        // that fraction of a full circle. A boundary of 0.5 turns its line by half a circle.
        DrawSeparator(self, rect, 0.0f, centre);
        DrawSeparator(self, rect, -TWO_PI * a, centre);
        DrawSeparator(self, rect, -TWO_PI * b, centre);
    }
}

void CGsWorldPie::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        const float dt = FrameDt(p1);
        for (CSpringDamper* boundary : {&m_b, &m_a}) {
            // Ends the approach exactly on the target, which BuildContent needs to recognise a pie
            // with a single colour.
            if (std::fabs(boundary->m_value - boundary->m_target) < 0.001f)
                boundary->Set(boundary->m_target);
            else
                boundary->Update(dt);
        }
        FrameInvalidateContent(ThisFrame());
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            BuildContent(*rec);
    }
}

int32_t CGsWorldPie::NativeSize(FrameParam p1) {
    return Answer(p1, {256.0f, 256.0f});
}

void CGsComparisonChartBox::Create(const FrameParam* createParam) {
    (void)createParam;
    void* notify = static_cast<IGsComparisonChartBox*>(this);
    FrameSetZOrder(CreateChild<CGsWorldPie>(ThisFrame(), 160, 0, notify, notify), 0);
    // Needs the pie to exist, because Refresh looks it up by child code 0 and does nothing when it
    // is missing.
    Refresh();
}

void CGsComparisonChartBox::Refresh() {
    CGsWorldPie* pie = CGsWorldPie::FromFrameId(FrameGetChild(ThisFrame(), 0));
    if (!pie)
        return;
    // The arguments of SetShares run red, green, blue, which here means teams 1, 3 and 2. Rates of
    // 10, 20 and 10 for teams 1, 2 and 3 become shares of 0.25 red, 0.25 green and 0.5 blue.
    const float r = static_cast<float>(TvtScoreModel::TeamScoreRate(1));
    const float g = static_cast<float>(TvtScoreModel::TeamScoreRate(3));
    const float b = static_cast<float>(TvtScoreModel::TeamScoreRate(2));
    const float total = r + g + b;
    // With no team scoring, an even split is shown, which also avoids dividing by zero.
    if (total == 0.0f)
        pie->SetShares(0.333f, 0.333f, 0.333f);
    else
        pie->SetShares(r / total, g / total, b / total);
}

void CGsComparisonChartBox::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
        RectF rect = {0.0f, 0.0f, rec->width, rec->height};
        Trim(&rect, 5.0f, 5.0f, 5.0f, 20.0f);
        Place(ThisFrame(), 0, FRAME_MARGINS_PLACE_CENTER, &rect);
    }
}

int32_t CGsComparisonChartBox::NativeSize(FrameParam p1) {
    return Answer(p1, {256.0f, 256.0f});
}

//============================================================================
// Bonuses
//============================================================================

void CGsTooltip::Create(const FrameParam* createParam) {
    (void)createParam;
    // Makes children 0 to 2 without content. Child 3, the count line, is left to Refresh because
    // it exists only for a nonzero count.
    const FrameId self = ThisFrame();
    CreateImage(self, 0, 0, {32.0f, 32.0f});
    TvtCreateText(self, TEXT_STYLES, 1, 18, nullptr, 1, static_cast<ICtlTextNotify*>(this));
    TvtCreateText(self, TEXT_STYLES, 2, 3, nullptr, 2, static_cast<ICtlTextNotify*>(this));
}

void CGsTooltip::SetBonus(const Content::CTvtBonus* bonus) {
    // A null bonus is logged and the one shown before is kept.
    if (!bonus) {
        LogPrintf(LOG_ERROR, "Tvt: a bonus tooltip without a bonus (bonus).");
        return;
    }
    m_bonus = bonus;
    Refresh();
}

void CGsTooltip::SetValue(uint32_t count) {
    m_count = count;
    Refresh();
}

void CGsTooltip::Refresh() {
    const FrameId self = ThisFrame();
    const Content::IContentDef* buff = BuffOf(m_bonus);
    ShowIcon(self, 0, TvtBuffIcon(buff));
    if (const wchar* name = TvtBuffName(buff))
        SetText(self, 1, name);
    if (const wchar* description = TvtBuffDescription(buff))
        SetText(self, 2, description);
    // The count line is destroyed and built anew instead of being emptied, because layout and
    // NativeSize take a missing child 3 to mean that no count is shown.
    if (const FrameId old = FrameGetChild(self, 3))
        FrameDestroy(old);
    if (m_count)
        TvtCreateText(self, TEXT_STYLES, 3, 4, Number(TVT_TEXT_BONUS_COUNT, m_count), 3,
                      static_cast<ICtlTextNotify*>(this));
    // New texts or a count line that came or went change the size needed, so the children must be
    // placed again.
    FrameInvalidateLayout(self);
}

void CGsTooltip::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    const FrameId self = ThisFrame();
    RectF rect = {0.0f, 0.0f, rec->width, rec->height};
    Trim(&rect, 5.0f, 5.0f, 5.0f, 5.0f);
    // The count takes the top and the description the bottom first, which leaves the icon and the
    // name centred in the height between them.
    Place(self, 3, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &rect);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &rect, 5.0f);
    Place(self, 2, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &rect);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &rect, 5.0f);
    Place(self, 0, PLACE_LEFT_CENTRE_CONSUME, &rect);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &rect, 5.0f);
    Place(self, 1, PLACE_LEFT_CENTRE_CONSUME, &rect);
}

int32_t CGsTooltip::NativeSize(FrameParam p1) {
    const FrameId self = ThisFrame();
    const Vec2 icon = NativeOf(self, 0), name = NativeOf(self, 1), description = NativeOf(self, 2),
               count = NativeOf(self, 3);
    const float width = std::max({icon.x + name.x, description.x, count.x}) + 15.0f;
    float height = std::max(icon.y, name.y) + description.y + count.y + 15.0f;
    if (count.y > 0.0f)
        height += 5.0f;
    return Answer(p1, {width, height});
}

void CGsBonusEntry::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameMouseEnable(self, 16);
    CreateImage(self, 0, 0, {32.0f, 32.0f});
    TvtCreateText(self, TEXT_STYLES, 1, 18, nullptr, 1, static_cast<ICtlTextNotify*>(this));
    TvtCreateText(self, TEXT_STYLES, 2, 18, nullptr, 2, static_cast<ICtlTextNotify*>(this));
}

// The stat is the key by which CGsBonusBox::UpdateValues matches this entry to a modifier of the
// current bonus. NO_STAT stands for a missing bonus or a buff without modifiers.
uint32_t CGsBonusEntry::GetStat() const {
    const Content::CSkillBuffModifier* modifier = FirstModifier(m_bonus);
    return modifier ? modifier->GetAffectedEvaluation() : NO_STAT;
}

void CGsBonusEntry::SetBonus(const Content::CTvtBonus* bonus) {
    if (!bonus) {
        LogPrintf(LOG_ERROR, "Tvt: a bonus entry without a bonus (tvtBonus != NULL).");
        return;
    }
    // The bonus is compared by address, so handing in the same definition object again costs no
    // refresh.
    if (bonus == m_bonus)
        return;
    m_bonus = bonus;
    Refresh();
}

void CGsBonusEntry::SetValue(uint32_t value) {
    m_value = value;
    Refresh();
}

void CGsBonusEntry::Refresh() {
    const FrameId self = ThisFrame();
    const float opacity = m_value ? 1.0f : 0.4f;
    const Content::IContentDef* buff = BuffOf(m_bonus);
    ShowIcon(self, 0, TvtBuffIcon(buff));
    if (const wchar* name = TvtBuffName(buff))
        SetText(self, 1, name);
    SetText(self, 2, Number(TVT_TEXT_BONUS_VALUE, m_value));
    // Dims the icon, name and value one by one instead of the entry itself, so a tooltip open as
    // child 3 is not given the reduced opacity.
    for (int32_t code = 0; code < 3; ++code)
        if (const FrameId child = FrameGetChild(self, code))
            FrameSetOpacity(child, opacity);
}

void CGsBonusEntry::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF rect = {0.0f, 0.0f, rec->width, rec->height};
            Trim(&rect, 10.0f, 5.0f, 0.0f, 5.0f);
            Place(self, 0, PLACE_LEFT_CENTRE_CONSUME, &rect);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &rect, 5.0f);
            Place(self, 1, PLACE_LEFT_CENTRE_CONSUME, &rect);
            Place(self, 2, PLACE_RIGHT_CENTRE_CONSUME, &rect);
        }
    } else if (msgId == FRAME_MSG_MOUSE_OVER) {
        const FrameMouseMsg* mouse = FrameMouseOverRecord(p1);
        if (!mouse || !m_bonus)
            return;
        // Looking for child 3 keeps repeated messages with the mouse inside from opening a second
        // tooltip.
        if (mouse->inside && !FrameGetChild(self, 3)) {
            const FrameId dialog = CtlDialogCreateDefault(self, 3, 0, &CGsTooltip::Proc, nullptr);
            // The tooltip is not the dialog itself but a child of the dialog's page, so it has to
            // be fetched from there before it can be given the bonus.
            if (CGsTooltip* tooltip = CGsTooltip::FromFrameId(TvtPageChild(dialog, 0)))
                tooltip->SetBonus(m_bonus);
        } else if (!mouse->inside) {
            if (const FrameId tooltip = FrameGetChild(self, 3))
                FrameDestroy(tooltip);
        }
    }
}

int32_t CGsBonusEntry::NativeSize(FrameParam p1) {
    return Answer(p1, {AvailableWidth(p1), 40.0f});
}

void CGsBonusBoxHeader::Create(const FrameParam* createParam) {
    (void)createParam;
    TvtCreateText(ThisFrame(), TEXT_STYLES, 0, 5, TextEncodeId(TVT_TEXT_BONUS_TITLE), 0,
                  static_cast<ICtlTextNotify*>(this));
}

void CGsBonusBoxHeader::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF rect = {0.0f, 0.0f, rec->width, rec->height};
            // Trims the sides alone, so the title is centred over the full height of the heading
            // art.
            Trim(&rect, 5.0f, 5.0f, 0.0f, 0.0f);
            Place(ThisFrame(), 0, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &rect);
        }
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            TvtDrawHeading(ThisFrame(), rec->content, 0);
    }
}

int32_t CGsBonusBoxHeader::NativeSize(FrameParam p1) {
    return Answer(p1, {AvailableWidth(p1), 32.0f});
}

void CGsBonusBox::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    void* notify = static_cast<IGsBonusBox*>(this);
    FrameSetZOrder(CreateChild<CGsBonusBoxHeader>(self, CHILD_STYLES, CHILD_HEADING, notify, notify), CHILD_HEADING);
    // Indexed by column less CHILD_LEFT, so the two column codes must follow each other directly.
    const uint32_t pageStyles[2] = {48, 304};
    for (int32_t column = CHILD_LEFT; column <= CHILD_RIGHT; ++column) {
        if (const FrameId dialog =
                CtlDialogCreate(self, 512, column, pageStyles[column - CHILD_LEFT], CtlFrameListProc, nullptr)) {
            CtlDialogSetMargins(dialog, 0.0f, 0.0f, 0.0f, 0.0f);
            FrameSetZOrder(dialog, column);
        }
    }
    // The order matters: UpdateValues walks the entries that Fill adds to the columns and would
    // find none before it.
    Fill();
    UpdateValues();
}

void CGsBonusBox::Fill() {
    const Content::CTvtDef* tvt = TvtScoreModel::TvtDef();
    if (!tvt)
        return;
    const uint32_t bonuses = tvt->GetTvtBonusCount();
    if (!bonuses) {
        LogPrintf(LOG_ERROR, "Tvt: the TvT definition has no bonuses (bonusCount).");
        return;
    }
    // The last bonus's buff sets how many entries there are, one per modifier, and entry i then
    // shows bonus i.
    const Content::SkillBuffTierRecord* last = TvtBuffTier(BuffOf(tvt->GetTvtBonus(bonuses - 1)));
    uint32_t entries = last ? last->GetModifierCount() : 0;
    if (entries > bonuses) {
        LogPrintf(LOG_ERROR, "Tvt: the last bonus's buff has %u modifiers for %u bonuses; %u entries are shown.",
                  entries, bonuses, bonuses);
        // Each entry needs a bonus of its own, so surplus modifiers are dropped to keep the index
        // within the definition.
        entries = bonuses;
    }
    // An odd entry goes to the left column: 7 entries split into 4 on the left and 3 on the right.
    const uint32_t left = entries - entries / 2;
    const FrameId self = ThisFrame();
    for (uint32_t i = 0; i < entries; ++i) {
        const FrameId dialog = FrameGetChild(self, i < left ? CHILD_LEFT : CHILD_RIGHT);
        const FrameId page = dialog ? CtlDialogGetPageFrame(dialog) : 0;
        if (!page)
            continue;
        const FrameId item = CtlFrameListAddItem(page, LIST_ITEM_STYLES, static_cast<int32_t>(i), &CGsBonusEntry::Proc,
                                                 nullptr);
        FrameSetZOrder(item, static_cast<int32_t>(i));
        const Content::CTvtBonus* bonus = tvt->GetTvtBonus(i);
        if (!bonus) {
            LogPrintf(LOG_ERROR, "Tvt: bonus %u of the TvT definition is empty (bonus).", i);
            // The item stays in the list without a bonus, so the entries after it keep their
            // places.
            continue;
        }
        if (CGsBonusEntry* entry = CGsBonusEntry::FromFrameId(item))
            entry->SetBonus(bonus);
    }
}

// Gives each entry the amount the current bonus grants for its stat. With no current bonus, or
// with one that has no buff data, the values shown before remain.
void CGsBonusBox::UpdateValues() {
    const Content::CTvtBonus* current = TvtScoreModel::CurrentBonus();
    if (!current)
        return;
    const Content::SkillBuffTierRecord* tier = TvtBuffTier(BuffOf(current));
    if (!tier) {
        LogPrintf(LOG_ERROR, "Tvt: the current bonus has no buff data (skillBuff).");
        return;
    }
    const FrameId self = ThisFrame();
    for (int32_t column = CHILD_LEFT; column <= CHILD_RIGHT; ++column) {
        const FrameId dialog = FrameGetChild(self, column);
        const FrameId page = dialog ? CtlDialogGetPageFrame(dialog) : 0;
        // Follows the page's children in creation order, the order in which Fill added them.
        for (FrameId item = page ? FrameGetRelative(page, FRAME_REL_FIRST_CREATED, 0) : 0; item;
             item = FrameGetRelative(page, FRAME_REL_NEXT_CREATED, item)) {
            CGsBonusEntry* entry = CGsBonusEntry::FromFrameId(item);
            if (!entry)
                continue;
            const uint32_t stat = entry->GetStat();
            for (uint32_t m = 0; m < tier->GetModifierCount(); ++m) {
                const Content::CSkillBuffModifier* modifier = tier->GetModifier(m);
                // The first modifier with the entry's stat wins and ends the search. An entry
                // without a match is not reset and keeps its value.
                if (modifier && modifier->GetAffectedEvaluation() == stat) {
                    entry->SetValue(RoundToUnsigned(modifier->GetBaseAmount()));
                    break;
                }
            }
        }
    }
}

void CGsBonusBox::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    const FrameId self = ThisFrame();
    RectF rect = {0.0f, 0.0f, rec->width, rec->height};
    Place(self, CHILD_HEADING, PLACE_TOP_FILL, &rect);
    // Taken after the heading has used up its height, so both columns start below it. A box 650
    // wide gives them 325 each.
    const float middle = (rect.x0 + rect.x1) * 0.5f;
    RectF left = {rect.x0, rect.y0, middle, rect.y1};
    RectF right = {middle, rect.y0, rect.x1, rect.y1};
    const uint32_t fill = FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT;
    Place(self, CHILD_LEFT, fill, &left);
    Place(self, CHILD_RIGHT, fill, &right);
}

int32_t CGsBonusBox::NativeSize(FrameParam p1) {
    return Answer(p1, {AvailableWidth(p1), 190.0f});
}

void CGsBonusProgressBox::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameMouseEnable(self, 16);
    TvtCreateText(self, TEXT_STYLES, CHILD_BONUS, 5, nullptr, CHILD_BONUS, static_cast<ICtlTextNotify*>(this));
    TvtCreateText(self, TEXT_STYLES, CHILD_NUMBERS, 5, nullptr, CHILD_NUMBERS, static_cast<ICtlTextNotify*>(this));
    CreateImage(self, CHILD_ICON, CHILD_ICON, {32.0f, 32.0f});
    if (const FrameId bar = FrameCreate(self, 3120, CHILD_BAR, CtlProgressProc, nullptr)) {
        CtlProgressColors colours;
        colours.Init();
        colours.background = TvtBgra(0, 0, 0, 255);
        colours.bar = TvtBgra(214, 225, 232, 255);
        colours.extra = ORANGE;
        colours.text = TvtBgra(214, 225, 232, 255);
        CtlProgressSetColors(bar, colours);
        CtlProgressSetSmoothTime(bar, BONUS_BAR_SMOOTH_TIME);
        FrameSetZOrder(bar, CHILD_BAR);
    }
    // Set here as well because Recompute can return before it reads the team, and the change
    // handlers use m_team from then on.
    m_team = TvtScoreModel::PlayerTeam();
    Recompute();
    Refresh();
}

// Re-reads the team's score and rate and finds the bonus range the score lies in. The early
// returns leave the remaining fields as they were, so Refresh goes on showing the last known
// range.
void CGsBonusProgressBox::Recompute() {
    const Content::CTvtDef* tvt = TvtScoreModel::TvtDef();
    if (!tvt) {
        LogPrintf(LOG_ERROR, "Tvt: the content has no TvT definition (tvtDef).");
        return;
    }
    const int64_t pulse = ContentTimeToSeconds(static_cast<int64_t>(tvt->GetScorePulseTime()));
    // The pulse length is a divisor below, so zero or a negative value ends the calculation here.
    if (pulse <= 0) {
        LogPrintf(LOG_ERROR, "Tvt: the TvT definition's score pulse is not positive (pulseSeconds > 0).");
        return;
    }
    m_team = TvtScoreModel::PlayerTeam();
    m_score = TvtScoreModel::TeamScore(m_team);
    m_rate = TvtScoreModel::TeamScoreRate(m_team);
    // This is the total score value per second, divided evenly among three teams. A total of 900
    // and a pulse of 300 seconds give k = 1, so a bonus with a pacing of 600 seconds spans 600
    // points.
    const float k = static_cast<float>(TvtScoreModel::TotalScoreValue()) / (static_cast<float>(pulse) * 3.0f);
    TvtBonusRange range;
    // A score past the last range matches nothing. The fresh score and rate are kept, together
    // with the previous bonus and limits.
    if (!TvtFindBonusRange(*tvt, k, static_cast<float>(m_score), &range))
        return;
    m_bonus = tvt->GetTvtBonus(range.index);
    m_lo = RoundToUnsigned(range.lo);
    m_hi = RoundToUnsigned(range.hi);
    const Content::CSkillBuffModifier* modifier = FirstModifier(m_bonus);
    m_modifierValue = modifier ? RoundToUnsigned(modifier->GetBaseAmount()) : 0;
}

void CGsBonusProgressBox::Refresh() {
    const FrameId self = ThisFrame();
    if (const FrameId text = FrameGetChild(self, CHILD_BONUS); text && m_bonus) {
        CtlTextSetStyle(text, 5);
        if (const wchar* name = TvtBuffName(BuffOf(m_bonus)))
            CtlTextSetText(text, TextEncodeIdArgs(TVT_TEXT_BONUS_LINE,
                                                  {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, m_modifierValue),
                                                   TextParamString(TEXT_PARAM_SEGMENT_FIRST, name)}));
    }
    // A zero upper limit means that no range has been found yet, so the numbers are left alone.
    if (const FrameId text = FrameGetChild(self, CHILD_NUMBERS); text && m_hi) {
        CtlTextSetStyle(text, 5);
        // Shows progress within the range, not the whole score: limits of 600 and 1000 with a
        // score of 750 read as 150 of 400. Taking the minimum first holds the unsigned difference
        // at 0 for a score below m_lo.
        CtlTextSetText(text, TextEncodeIdArgs(TVT_TEXT_BONUS_NUMBERS,
                                              {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, m_score - std::min(m_lo, m_score)),
                                               TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1, m_hi - m_lo)}));
    }
    if (const FrameId bar = FrameGetChild(self, CHILD_BAR))
        CtlProgressSetState(bar, {m_score - std::min(m_lo, m_score), m_rate, m_hi - m_lo});
    if (m_bonus)
        ShowIcon(self, CHILD_ICON, TvtBuffIcon(BuffOf(m_bonus)));
}

// A new owner changes the rate but not the points already earned, so the score and the range are
// not read again.
void CGsBonusProgressBox::OnObjectiveOwnerChanged() {
    m_rate = TvtScoreModel::TeamScoreRate(m_team);
    Refresh();
}

void CGsBonusProgressBox::OnTeamScoreChanged() {
    m_score = TvtScoreModel::TeamScore(m_team);
    // The bonus and its limits hold until the score reaches the upper end, so the search runs only
    // then. While m_hi is 0 the test is true for every score, and a range that was not found
    // earlier is looked for again.
    if (m_score >= m_hi)
        Recompute();
    Refresh();
}

void CGsBonusProgressBox::Hover(bool inside) {
    const FrameId self = ThisFrame();
    if (!inside) {
        if (const FrameId tooltip = FrameGetChild(self, CHILD_TOOLTIP))
            FrameDestroy(tooltip);
        return;
    }
    // No tooltip without a bonus to show, and no second one while the first is open.
    if (!m_bonus || FrameGetChild(self, CHILD_TOOLTIP))
        return;
    const FrameId dialog = CtlDialogCreateDefault(self, CHILD_TOOLTIP, 0, &CGsTooltip::Proc, nullptr);
    if (CGsTooltip* tooltip = CGsTooltip::FromFrameId(TvtPageChild(dialog, 0))) {
        tooltip->SetBonus(m_bonus);
        // The count is what is still missing to the end of the range: 250 for a score of 750 and a
        // limit of 1000. At or past the limit it is 0, and the tooltip then leaves out the count
        // line.
        tooltip->SetValue(m_hi - std::min(m_score, m_hi));
    }
}

void CGsBonusProgressBox::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_LAYOUT) {
        const Vec2 size = SizeOf(p1);
        // The icon takes the bottom right corner and the bar the width beside it. At 24 high and
        // raised by 4, the bar sits centred in the 32 high strip.
        if (const FrameId icon = FrameGetChild(self, CHILD_ICON))
            FrameSetPlacement(icon, {size.x - 32.0f, 0.0f}, {32.0f, 32.0f});
        if (const FrameId bar = FrameGetChild(self, CHILD_BAR))
            FrameSetPlacement(bar, {0.0f, 4.0f}, {size.x - 32.0f, 24.0f});
        RectF rect = {0.0f, 0.0f, size.x, size.y};
        // Keeps the two texts above the icon and bar with a gap of 5. Of the native height of 60,
        // 23 remain for them.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &rect, 32.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &rect, 5.0f);
        Place(self, CHILD_BONUS, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
              &rect);
        Place(self, CHILD_NUMBERS,
              FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &rect);
    } else if (msgId == FRAME_MSG_MOUSE_OVER) {
        if (const FrameMouseMsg* mouse = FrameMouseOverRecord(p1))
            Hover(mouse->inside != 0);
    }
}

int32_t CGsBonusProgressBox::NativeSize(FrameParam p1) {
    return Answer(p1, {AvailableWidth(p1), 60.0f});
}

}  // namespace Ui::Tvt
