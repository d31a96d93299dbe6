/*
 * Implements the frames an objective list is built from, a title line, a bullet row, a progress
 * bar and a progress text, together with free helpers for art, map marker highlights, anchor
 * points and reward announcements. Each frame class creates children under fixed numeric codes and
 * finds them again by those codes when it measures, lays out and draws, so the numbers must agree
 * across its methods. Owners drive the frames with OBL_MSG_71 to OBL_MSG_73, whose payload and
 * effect differ per class. Drawing by file id passes through OblDrawArt into OblDrawArtFile, which
 * takes a material from the shared cache and adds one content item to the frame.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblBlocks.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharQuest.h"
#include "Game/Char/CharTask.h"
#include "Game/Content/ContentDefs.h"
#include "Game/DynEvent/EventClient.h"
#include "Game/Hint/HintContext.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/ServerText.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ObjectiveList/OblObjective.h"
#include "Game/Ui/Widgets/ObjectiveList/OblQuest.h"
#include "Game/WorldMapModel/WmmMarker.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Ui::ObjectiveList {
namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t TEXT_FLAGS = 0x40;
constexpr float MEDAL_WIPE_SECONDS = 0.75f;
constexpr uint32_t ART_ANNOUNCEMENT_HIGHLIGHT = 111609;
constexpr uint32_t ART_MEDAL_FRAME = 111614;
constexpr uint32_t ART_MEDAL_RAYS = 110313;
constexpr uint32_t ART_CORNER = 111611;
constexpr uint32_t ART_CORNER_HOVERED = 111610;

constexpr uint32_t SOUND_PROGRESS_TEXT = 138;
// Indexed by the 0 to 3 that CProgressBar::PlayQuarterSound works out, so the order of the entries
// matters.
constexpr uint32_t SOUND_QUARTERS[4] = {134, 135, 136, 137};

constexpr uint32_t TEXT_EVENT_MAJOR = 47464;
constexpr uint32_t TEXT_NAMED = 47317;
constexpr uint32_t TEXT_LEVEL = 47617;
constexpr uint32_t TEXT_TIP_EVENT = 48188;
constexpr uint32_t TEXT_TIP_QUEST = 46289;
constexpr uint32_t TEXT_TIP_TASK = 48153;
// Colour of a level the controlled character has not reached yet; LEVEL_OK covers the other cases,
// including an unknown character.
constexpr uint32_t LEVEL_LOW = 0xFFE94040u;
constexpr uint32_t ART_TITLE_BANNER = 465256;
constexpr uint32_t ART_TITLE_UNDERLINE = 110864;
constexpr uint32_t ART_LEVEL_BADGE = 111634;
constexpr uint32_t DECORATION_COLOR = 0xFFC7C7C7u;
constexpr uint32_t LEVEL_OK = 0xFFEBEBEBu;

constexpr uint32_t ART_BULLET_OPEN = 111643;
constexpr uint32_t ART_BULLET_DONE = 111622;
constexpr uint32_t ART_BULLET_NEUTRAL = 37627;
constexpr uint32_t ART_ICON_FRAME = 110323;
constexpr uint32_t ICON_FRAME_COLOR = 0xFF846F47u;

constexpr float BAR_WIDTH = 180.0f;
constexpr float BAR_HEIGHT = 10.0f;
// Width set aside beside the bar for its icon. CProgressBar::NativeSize answers 180 + 25 = 205,
// and Layout takes the same 25 off the icon's side.
constexpr float ICON_STRIP = 25.0f;

// Returns 0 when the frame cannot be created, so callers test the result before sending text. The
// label starts out white; a caller that wants another colour sends it afterwards. Mouse input is
// switched off on the label.
FrameId CreateLabel(FrameId parent, int32_t childCode, int32_t style, int32_t order) {
    const FrameId text = FrameCreate(parent, 0x10, childCode, CtlTextProc, nullptr);
    if (!text)
        return 0;
    CtlTextSetStyle(text, style);
    const uint32_t flags = TEXT_FLAGS;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, flags, nullptr);
    const uint32_t color = WHITE;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    FrameMouseEnable(text, 0);
    FrameSetZOrder(text, order);
    return text;
}

// An absent child measures as zero by zero, which lets the NativeSize methods add up optional
// children without testing for them.
Vec2 Measure(FrameId parent, int32_t code, Vec2 available) {
    const FrameId child = FrameGetChild(parent, code);
    return child ? FrameMeasureNativeSize(child, available) : Vec2{0.0f, 0.0f};
}

uint32_t MapType() {
    return MissionGetCurrentMapType();
}

}  // namespace

//============================================================================
// Shared helpers
//============================================================================

void OblAnswerSize(FrameParam p1, Vec2 size) {
    // The answer is dropped when the message carries no record or the record has no place to write
    // to, so callers need not check first.
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = size;
}

// Uses the left edge and the vertical middle of the placed child: placedY 10 with placedHeight 24
// gives a centre at y = 22.
void OblCentreAttentionOn(FrameId self, int32_t animationCode, const FrameMarginsParams& placed) {
    AttentionAnimationSetCenter(self, animationCode, {placed.placedX, placed.placedY + placed.placedHeight * 0.5f});
}

// An id of 0 draws nothing. Callers count on that: a bullet without a picture, for example, simply
// passes 0. The path is built in a local buffer that has to last only until OblDrawArtFile
// returns.
void OblDrawArt(FrameId frame, uint32_t fileId, uint32_t layer, const RectF& rect, Vec2 size, uint32_t color,
                const float* uvMatrix, const RectF* textureRect) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    if (fileId && FileMakeIdPath(fileId, path))
        OblDrawArtFile(frame, path, layer, rect, size, color, uvMatrix, textureRect);
}

// Draws nothing, and logs nothing, when the name is empty, the cache is absent or the material
// cannot be had. The rect says where the art goes; size is handed on with the material and again
// with the texture rect, so both must use the same units.
void OblDrawArtFile(FrameId frame, const wchar* fileName, uint32_t layer, const RectF& rect, Vec2 size,
                    uint32_t color, const float* uvMatrix, const RectF* textureRect) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    if (!fileName || !fileName[0] || !cache)
        return;
    CIGrMaterial* material = cache->GetMaterial(fileName, UI_SHADER_TEXTURED);
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetMaterial(material, size);
    item.SetModelRect(rect);
    item.SetColor(color);
    if (uvMatrix)
        item.SetTextureMatrix(uvMatrix);
    if (textureRect)
        item.SetTextureRectAt(0, *textureRect, size);
    FrameAddContent(frame, item);
    // Gives back the reference obtained from GetMaterial. The early returns above all happen
    // before a material is held, so a new return placed after that call would have to release it
    // too.
    RefCountPtrRelease(material);
}

namespace {

// Walks the world map's markers and sets the highlight on those the test accepts. The test runs
// last, after the checks for a client marker and flag 22, so a test with side effects, like the
// one in OblHighlightStoryItems, sees just the markers that passed these. Markers that fail keep
// their present highlight.
template <typename Test>
void HighlightMarkers(bool on, Test&& test) {
    WorldMapModel::IWorldMapModelContext* model = WorldMapModelGet();
    if (!model)
        return;
    // GetNextMarker gets the index by address and moves it on; the loop itself never changes it.
    uint32_t index = 0;
    while (WorldMapModel::IWorldMapMarker* item = model->GetNextMarker(&index))
        if (const MarkerClient::IMarker* marker = item->GetClientMarker(); marker && !marker->HasDefFlag22() && test(*marker))
            item->SetHighlighted(on);
}

}  // namespace

void OblHighlightEventItems(uint32_t eventKey, bool on) {
    HighlightMarkers(on, [eventKey](const MarkerClient::IMarker& marker) { return marker.GetEventId() == eventKey; });
}

// The test doubles as a detector: it records whether some quest marker was found while the
// highlight is being set. The hint context is told of the focus change, on or off, only if there
// was one.
void OblHighlightStoryItems(bool on) {
    bool any = false;
    HighlightMarkers(on, [&any](const MarkerClient::IMarker& marker) {
        const bool story = marker.IsQuestMarker();
        any = any || story;
        return story;
    });
    if (any)
        if (HintClient::IContext* hints = HintClientContext())
            hints->OnStoryMarkerFocus(on);
}

void OblHighlightTaskItems(const CharClient::CTaskSubRegion* subRegion, bool on) {
    if (!subRegion)
        return;
    // The id is read once up front, so the lambda compares plain numbers and does not hold on to
    // the sub-region.
    const uint32_t id = subRegion->GetSubRegionDataId();
    HighlightMarkers(on, [id](const MarkerClient::IMarker& marker) {
        return marker.IsTaskRegionMarker() && marker.GetSubRegionId() == id;
    });
}

// Treats the frame and its child as one hover area. The result is 1 when the focus enters the
// pair, -1 when it leaves, and 0 otherwise; a move from the child to the frame itself gives 0, so
// the highlight does not flicker between them.
int32_t OblHoverChange(FrameId self, FrameId child, FrameParam p1) {
    const FrameHoverMsg* hover = p1.As<const FrameHoverMsg>();
    if (!hover)
        return 0;
    // The null test comes first because child may be 0, and a focus of 0 would otherwise count as
    // belonging to the pair.
    auto ours = [&](FrameId frame) { return frame && (frame == self || frame == child); };
    if (ours(hover->newFocus) && !ours(hover->oldFocus))
        return 1;
    if (ours(hover->oldFocus) && !ours(hover->newFocus))
        return -1;
    return 0;
}

// First come, first served: if the entry anchor is already shown, another holder has the pair and
// nothing changes. The entry's flag stands for both anchors, so the two must be set and cleared
// together. No position is set here; that is left to Place, reached through OnSized for a holder.
void COblAnchorPair::Take() {
    if (AnchorPointGetFlags(m_entry) & ANCHOR_POINT_FLAG_SHOWN)
        return;
    m_held = true;
    AnchorPointSetFlags(m_entry, ANCHOR_POINT_FLAG_SHOWN);
    AnchorPointSetFlags(m_row, ANCHOR_POINT_FLAG_SHOWN);
}

// When either anchor loses its shown flag, a visible list entry steps in and takes the pair over.
// The visibility test keeps a hidden frame from claiming it.
void COblAnchorPair::OnChanged(FrameId self, const AnchorPoint& point, uint32_t id) {
    if ((id == m_entry || id == m_row) && !(point.flags & ANCHOR_POINT_FLAG_SHOWN) && FrameIsVisible(self))
        Hold(self);
}

void COblAnchorPair::OnVisible(FrameId self, bool shown) {
    // A holder that gets hidden frees the anchors, so that another entry can claim them through
    // OnChanged.
    if (!shown && m_held) {
        Release();
        return;
    }
    if (!(AnchorPointGetFlags(m_entry) & ANCHOR_POINT_FLAG_SHOWN))
        Hold(self);
}

// Only the holder may move the anchors, as the same two ids can be claimed by other entries.
void COblAnchorPair::OnSized(FrameId self) const {
    if (m_held)
        Place(self);
}

// Does nothing unless this object holds the pair; otherwise it would hide anchors that another
// entry has claimed.
void COblAnchorPair::Release() {
    if (!m_held)
        return;
    AnchorPointSetFlags(m_entry, 0);
    AnchorPointSetFlags(m_row, 0);
    m_held = false;
}

void COblAnchorPair::Hold(FrameId self) {
    AnchorPointSetFlags(m_entry, ANCHOR_POINT_FLAG_SHOWN);
    AnchorPointSetFlags(m_row, ANCHOR_POINT_FLAG_SHOWN);
    m_held = true;
    Place(self);
}

// Puts the entry anchor at the middle of the frame and the row anchor at the left edge of the
// first row, halfway down. Without a first row the second anchor stays where it was.
void COblAnchorPair::Place(FrameId self) const {
    const Vec2 size = FrameGetSize(self);
    AnchorPointSetFromFrame(self, m_entry, {size.x * 0.5f, size.y * 0.5f});
    if (const FrameId row = FrameGetChild(self, m_firstRow)) {
        // Both rects share one coordinate space, so subtracting the frame's origin makes the point
        // relative to the frame. With the frame's top at 100 and a row from 140 to 160, y becomes
        // 150 - 100 = 50.
        const RectF rect = FrameGetRect(row), own = FrameGetRect(self);
        AnchorPointSetFromFrame(self, m_row, {rect.x0 - own.x0, (rect.y0 + rect.y1) * 0.5f - own.y0});
    }
}

// Resets the clock and registers for FRAME_MSG_ADVANCE. Without that registration the frame would
// not ask for the time steps that Advance needs, and the rays would stand still.
void COblMedalArt::Start(FrameId self) {
    m_wipe.Init();
    m_wipe.Setup(MEDAL_WIPE_SECONDS, 0.0f, nullptr);
    m_wipe.SetState(0);
    m_time = 0.0f;
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
}

void COblMedalArt::Advance(FrameId self, float seconds) {
    m_wipe.Update(seconds);
    m_time += seconds;
    // Draw reads m_time, so the content has to be rebuilt after each step for the movement to
    // show.
    FrameInvalidateContent(self);
}

// A 128 by 128 square tied to the bottom left corner of the content, reaching 80 beyond the left
// edge and 8 below the bottom. For content from (0, 0) to (280, 64) it is (-80, -56) to (48, 72).
// Draw and AnswerHit share it, so the picture and its mouse area stay in step.
RectF COblMedalArt::MedalBlock(const RectF& content) {
    const float h = content.y1 - content.y0;
    return {content.x0 - 80.0f, content.y0 + h - 120.0f, content.x0 + 48.0f, content.y0 + h + 8.0f};
}

// Layers run from back to front: highlight 0, medal frame 2, rays 3, medal 4, corner 5. With a
// medal file id of 0 just the highlight and the corner are drawn.
void COblMedalArt::Draw(FrameId self, const RectF& content, uint32_t medalFileId, bool hovered) const {
    OblDrawHighlight(self, ART_ANNOUNCEMENT_HIGHLIGHT, content, hovered);
    if (medalFileId) {
        const RectF block = MedalBlock(content);
        OblDrawArt(self, ART_MEDAL_FRAME, 2, block, {128.0f, 128.0f}, 0xFFFFFFFFu);
        // Half the side of the ray picture swings between 70 and 80 around 75. The sine takes
        // twice the time in seconds, so one pulse lasts about 3.14 seconds.
        const float half = 75.0f + 5.0f * std::sin(2.0f * m_time);
        // The rays are centred 23 above the middle of the block.
        const Vec2 centre = {(block.x0 + block.x1) * 0.5f, (block.y0 + block.y1) * 0.5f - 23.0f};
        float matrix[12];
        OblDrawArt(self, ART_MEDAL_RAYS, 3, {centre.x - half, centre.y - half, centre.x + half, centre.y + half},
                   {256.0f, 256.0f}, 0xFFFFFFFFu, UiUvRotateAngle(matrix, -m_time));
        OblDrawArt(self, medalFileId, 4, block, {128.0f, 128.0f}, 0xFFFFFFFFu);
    }
    OblDrawArt(self, hovered ? ART_CORNER_HOVERED : ART_CORNER, 5,
               {content.x1 - 32.0f, content.y1 - 32.0f, content.x1, content.y1}, {32.0f, 32.0f}, 0xFFFFFFFFu);
}

// The medal sticks out of the frame's own rect, so points on it need an explicit hit. The method
// only ever adds a hit; elsewhere the result is left as it was. In a frame of 280 by 64, the point
// (-10, 0) lies in the block and counts.
void COblMedalArt::AnswerHit(FrameParam p1, bool withMedal) {
    FrameHitTestRec* rec = p1.As<FrameHitTestRec>();
    if (!rec || !rec->result || !withMedal)
        return;
    const RectF block = MedalBlock({0.0f, 0.0f, rec->width, rec->height});
    // Left and top edges belong to the block, right and bottom edges do not.
    if (rec->x >= block.x0 && rec->x < block.x1 && rec->y >= block.y0 && rec->y < block.y1)
        *rec->result = 1;
}

// Closes an announcement when timer 0 fires or when button 0 is pressed and released inside it.
// The press and the release arrive as separate messages, so the caller must keep the pressed flag
// alive between calls. A result of true means the frame has been destroyed, and the caller should
// not go on using it.
bool OblAnnouncementInput(FrameId self, uint32_t msgId, FrameParam p1, bool* pressed) {
    bool finish = false;
    if (msgId == FRAME_MSG_TIMER) {
        const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>();
        finish = timer && timer->timerId == 0;
    } else if (msgId == FRAME_MSG_MOUSE_DOWN) {
        const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
        *pressed = mouse && mouse->button == 0;
    } else if (msgId == FRAME_MSG_MOUSE_UP) {
        const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
        finish = mouse && mouse->button == 0 && *pressed && mouse->inside;
        *pressed = false;
    }
    if (finish) {
        // The parent has to be told before the frame is destroyed, while self can still be named
        // as the sender.
        FrameNotifyParent(self, FRAME_NOTIFY_EX, 0, nullptr);
        FrameDestroy(self);
    }
    return finish;
}

// Creates a meter for each value that is not zero. The child codes 3, 4 and 5 are the ones
// OblAnnouncementSize and OblAnnouncementLayout look up, so a new meter must be added in those two
// places as well.
void OblAnnouncementRewards(FrameId self, uint32_t reward, uint32_t karma, uint32_t coins) {
    const struct {
        int32_t code;
        uint32_t value, label, styles;
        FrameProc proc;
    } meters[3] = {{3, reward, 47597, 0x130, RewardIconMeter::Proc},
                   {4, karma, 46797, 0x130, KarmaMeter::Proc},
                   {5, coins, 47135, 0x930, MoneyMeter::Proc}};
    for (const auto& meter : meters) {
        if (!meter.value)
            continue;
        const FrameId frame = FrameCreate(self, meter.styles, meter.code, meter.proc, nullptr);
        FrameSendMsg(frame, METER_MSG_SET_VALUE, meter.value, nullptr);
        FrameSendMsg(frame, METER_MSG_SET_TOOLTIP, TextEncodeId(meter.label), nullptr);
        FrameSetZOrder(frame, 4);
    }
}

// Adds up what OblAnnouncementLayout will use, so the two must change together. Without a query
// record the width is taken as 280.
void OblAnnouncementSize(FrameId self, FrameParam p1, int32_t firstText, int32_t secondText) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    const float width = query ? query->availableWidth : 280.0f;
    auto height = [&](int32_t code, float w) {
        const FrameId child = FrameGetChild(self, code);
        // The width is raised to at least 1, so a very narrow frame never asks for a zero or
        // negative width; the meters, which pass 0, are measured at 1.
        return child ? FrameMeasureNativeSize(child, {std::max(1.0f, w), 0.0f}).y : 0.0f;
    };
    float meters = 0.0f;
    // The meters share one row, so the tallest decides the height.
    for (int32_t code : {3, 4, 5})
        meters = std::max(meters, height(code, 0.0f));
    // The widths follow the layout's insets: 32 on both sides for the first text, and 32 + 25 on
    // the left alone for the second.
    const float texts = height(firstText, width - 64.0f) + height(secondText, width - 57.0f);
    // The 28 is the sum of the vertical gaps 10, 10 and 8. Texts of 16 and 32 with a meter of 20
    // give 28 + 48 + 20 = 96; smaller totals are raised to 64.
    OblAnswerSize(p1, {width, std::max(64.0f, 28.0f + texts + meters)});
}

// Works down the content with one margins rect that each step narrows. A negative amount gives
// back space taken earlier, so the order of the calls matters.
void OblAnnouncementLayout(FrameId self, const RectF& content, int32_t firstText, int32_t secondText) {
    RectF margins = content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 32.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, 32.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 10.0f);
    if (const FrameId first = FrameGetChild(self, firstText))
        FramePlaceInMargins(first, 0x114, &margins, nullptr);
    // Returns the right inset and indents the left by 25 more, which leaves the second text the
    // width less 57 that the size calculation assumed.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, -32.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 25.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 10.0f);
    if (const FrameId second = FrameGetChild(self, secondText))
        FramePlaceInMargins(second, 0x114, &margins, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, -25.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 8.0f);
    // The total width must be known before the first meter can be placed, hence one pass to
    // measure and a second to place. The gap of 10 is added only from the second meter on.
    float total = 0.0f;
    std::vector<FrameId> meters;
    for (int32_t code : {3, 4, 5})
        if (const FrameId meter = FrameGetChild(self, code)) {
            total += FrameMeasureNativeSize(meter, {0.0f, 0.0f}).x + (meters.empty() ? 0.0f : 10.0f);
            meters.push_back(meter);
        }
    RectF row = margins;
    // Centres the row in what is left. For content 280 wide the margins run from 32 to 280; meters
    // of 60 and 50 with one gap total 120, so the row starts (248 - 120) / 2 = 64 further in, at
    // 96.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &row, ((row.x1 - row.x0) - total) * 0.5f);
    for (FrameId meter : meters) {
        FramePlaceInMargins(meter, 0x86, &row, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &row, 10.0f);
    }
}

namespace {
// A 24 by 24 square at the left edge that reaches 4 below the content's bottom: with a height of
// 40 it spans y from 20 to 44.
RectF EntryIconRect(const RectF& content) {
    const float h = content.y1 - content.y0;
    return {content.x0, content.y0 + h - 20.0f, content.x0 + 24.0f, content.y0 + h + 4.0f};
}
}  // namespace

// The drawn size is fixed by EntryIconRect; materialSize describes the picture, not the space it
// takes.
void OblDrawEntryIcon(FrameId frame, uint32_t fileId, const RectF& content, Vec2 materialSize) {
    OblDrawArt(frame, fileId, 0, EntryIconRect(content), materialSize, 0xFFFFFFFFu);
}

void OblDrawEntryIconFile(FrameId frame, const wchar* fileName, const RectF& content, Vec2 materialSize) {
    OblDrawArtFile(frame, fileName, 0, EntryIconRect(content), materialSize, 0xFFFFFFFFu);
}

void OblDrawHighlight(FrameId frame, uint32_t fileId, const RectF& rect, bool hovered) {
    // The top byte is the opacity: 102 gives 0x66FFFFFF under the mouse, about 40 percent, and 51
    // gives 0x33FFFFFF, about 20 percent.
    OblDrawArt(frame, fileId, 0, rect, {256.0f, 128.0f}, (hovered ? 102u : 51u) << 24 | 0xFFFFFFu);
}

// The frame picture sits in layer 1 so that it covers the edges of the icon in layer 0; both fill
// the same 24 by 24 square around the centre.
void OblDrawFramedIcon(FrameId frame, const wchar* fileName, Vec2 centre) {
    const RectF icon = {centre.x - 12.0f, centre.y - 12.0f, centre.x + 12.0f, centre.y + 12.0f};
    OblDrawArtFile(frame, fileName, 0, icon, {32.0f, 32.0f}, WHITE);
    OblDrawArt(frame, ART_ICON_FRAME, 1, icon, {64.0f, 64.0f}, ICON_FRAME_COLOR);
}

// An unlisted kind leaves fillColor as it is, so the caller should have given it a value
// beforehand. The colours carry no opacity byte; CProgressBar::SetParams adds it.
void ProgressBarSetColorKind(ProgressBarParams* params, uint32_t kind) {
    switch (kind) {
        case 1:
            params->fillColor = 0xBFD47A;
            break;
        case 2:
            params->fillColor = 0xFFFFFF;
            break;
        case 3:
            params->fillColor = 0xEECB4B;
            break;
        default:
            break;
    }
}

void ProgressBarSetEnemyColor(ProgressBarParams* params) {
    params->fillColor = 0xAA1111;
}

// The flag matters only while the numbers differ. So 5 of 5 is white with or without it, and 3 of
// 5 is red with the flag and green without. The strings are literals, so the pointer stays valid.
const wchar* ProgressTextColorCode(uint32_t first, uint32_t second, uint32_t flags) {
    if (first != second && (flags & PROGRESS_TEXT_FLAG_RED_UNEQUAL))
        return u"#C5331B";
    if (first == second)
        return u"#FFFFFF";
    return u"#BFD47A";
}

// Kind 1 hands back the caller's own id, which may be 0; CProgressBar::Build then tries the icon
// by name. Other listed kinds have a fixed picture, and an unlisted kind gives 0, meaning no icon.
uint32_t ProgressBarIconFile(uint32_t iconKind, uint32_t iconFileId) {
    switch (iconKind) {
        case 1:
            return iconFileId;
        case 2:
            return 111627;
        case 3:
        case 9:
            return 37581;
        case 4:
            return 111626;
        case 5:
            return 111623;
        case 6:
            return 37579;
        case 7:
            return 111624;
        case 8:
            return 37580;
        case 10:
            return 111625;
        default:
            return 0;
    }
}

// Carries no payload, which suits a bullet row: it turns open. A title line expects a text with
// this message and would log an error instead.
int32_t CtlSendMsg71(FrameId frameId) {
    return FrameSendMsg(frameId, OBL_MSG_71, nullptr, nullptr);
}

// Turns a bullet row to done. A progress bar answers the same message with its attention
// animation.
int32_t CtlSendMsg73(FrameId frameId) {
    return FrameSendMsg(frameId, OBL_MSG_73, nullptr, nullptr);
}

//============================================================================
// Title line
//============================================================================

class CTitleFrame final : public TCtlInstance<CTitleFrame>, public CharClient::ICoreStatsNotify {
public:
    // These are bit positions, not masks, so they must be shifted before being combined with
    // m_flags.
    enum : uint32_t {
        TITLE_BIT_EVENT = 0,
        TITLE_BIT_MAJOR_EVENT = 1,
        TITLE_BIT_TASK = 2,
        TITLE_BIT_TITLE = 3,
        TITLE_BIT_QUEST = 4,
        TITLE_BIT_QUEST_STEP = 5,
    };

    // Unregisters from the character's stats, which would otherwise keep a pointer to a destroyed
    // listener.
    ~CTitleFrame() { Leave(); }

    // Copies the parameters, works out the flags, then creates the title as child 0 and the level
    // as child 1, depending on the frame's styles. On bad parameters it logs an error and leaves
    // the frame without children.
    void Create(const FrameParam* createParam) {
        const TitleParams* params = createParam ? createParam->As<const TitleParams>() : nullptr;
        const FrameId self = ThisFrame();
        if (!params) {
            LogPrintf(LOG_ERROR, "Ui: a title line without its parameters");
            return;
        }
        // Copies the object pointer, not the object. TitleText and RequiredLevel read the object
        // during Create; later messages work from the type, the flags and the stored level.
        m_params = *params;
        if (params->object) {
            // Indexed by the title type, so the entries must follow the order of the TITLE_TYPE
            // values.
            static const uint32_t bits[5] = {TITLE_BIT_EVENT, TITLE_BIT_QUEST, TITLE_BIT_QUEST_STEP, TITLE_BIT_TASK,
                                             TITLE_BIT_TITLE};
            if (params->type < 5)
                m_flags |= 1u << bits[params->type];
            if (params->type == TITLE_TYPE_EVENT &&
                static_cast<const EventClient::IEvent*>(params->object)->IsTracked())
                m_flags |= 1u << TITLE_BIT_MAJOR_EVENT;
        }
        const bool hasTitle = FrameTestStyles(self, OBJECTIVE_LIST_TITLE_STYLE_TITLE);
        const bool hasLevel = FrameTestStyles(self, OBJECTIVE_LIST_TITLE_STYLE_LEVEL);
        // The mask 0x3D is every title bit but the major event one, which says nothing about the
        // kind of title. A quest sets bit 4, 0x10, and passes. A null object leaves the flags at 0
        // and stops here, so TitleText and RequiredLevel can use the object without a null test.
        if (!(m_flags & 0x3Du) || !(hasTitle || hasLevel)) {
            LogPrintf(LOG_ERROR, "Ui: a title line of type %u shows nothing", params->type);
            return;
        }
        const int32_t style = FrameTestStyles(self, OBJECTIVE_LIST_TITLE_STYLE_LARGE) ? 3 : 5;
        if (hasTitle)
            if (const FrameId text = CreateLabel(self, 0, style, 0)) {
                FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &params->color, nullptr);
                UiSetServerText(text, TitleText());
            }
        if (hasLevel) {
            const CharClient::CContext* chars = CharClientContext();
            m_character = chars ? chars->GetControlledCharacter() : nullptr;
            // Has to be set before ColorLevel runs, because the colour comes from comparing the
            // character's level with it.
            m_requiredLevel = RequiredLevel();
            if (const FrameId text = CreateLabel(self, 1, style, 0))
                CtlTextSetText(text, TextEncodeIdArgs(TEXT_LEVEL, {TextParamNumber(1, m_requiredLevel)}));
            // m_character is kept only if the registration took place, so a non-null pointer means
            // there is a registration for Leave to undo.
            if (CharClient::ICoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr)
                stats->RegisterNotify(this);
            else
                m_character = nullptr;
            ColorLevel();
        }
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        const FrameId self = ThisFrame();
        switch (msgId) {
            // Reports the click on the press itself, without waiting for the button to come up.
            case FRAME_MSG_MOUSE_DOWN:
                if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0)
                    FrameNotifyParent(self, OBL_NOTIFY_CLICKED, 0, nullptr);
                break;
            case FRAME_MSG_MOUSE_OVER:
                if (const FrameMouseMsg* mouse = FrameMouseOverRecord(p1); mouse && mouse->inside)
                    Tooltip();
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    Build(rec->content);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    RectF margins = rec->content;
                    // The level goes first and takes its space, plus a gap of 10, off the right
                    // side; the title gets what remains. NativeSize counts the same gap.
                    if (const FrameId level = FrameGetChild(self, 1)) {
                        FramePlaceInMargins(level, 0x98, &margins, nullptr);
                        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, 10.0f);
                    }
                    if (const FrameId title = FrameGetChild(self, 0))
                        FramePlaceInMargins(title, 0x30, &margins, nullptr);
                }
                break;
            default:
                break;
        }
    }

    // The level is measured first because it limits the room for the title. With 200 available and
    // a level 40 wide, the title is measured at 200 - 50 = 150. The answer is never narrower than
    // the width offered.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        const float width = query ? query->availableWidth : 0.0f;
        const Vec2 level = Measure(ThisFrame(), 1, {0.0f, 0.0f});
        const float levelWidth = level.x > 0.0f ? level.x + 10.0f : 0.0f;
        const Vec2 title = Measure(ThisFrame(), 0, {std::max(1.0f, width - levelWidth), 0.0f});
        OblAnswerSize(p1, {std::max(width, levelWidth + title.x), std::max(level.y, title.y)});
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        if (hdr.msgId != OBL_MSG_71)
            return;
        // Replaces the shown text only; m_params keeps its type, so the tooltip stays that of the
        // original kind of title.
        const wchar* text = p1.As<const wchar>();
        if (!text) {
            LogPrintf(LOG_ERROR, "Ui: a title line was given no text");
            return;
        }
        if (const FrameId title = FrameGetChild(ThisFrame(), 0))
            UiSetServerText(title, text);
    }

    // ICoreStatsNotify
    void OnLevelChanged(CharClient::ICharacter* character, uint32_t) override {
        // The cast brings both pointers to the same interface type before they are compared.
        // Notices about another character are ignored.
        if (character == static_cast<CharClient::ICharacter*>(m_character))
            ColorLevel();
    }
    // Lets go of the character while the stats are being destroyed, so that the destructor finds
    // nothing left to unregister.
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override {
        if (character == static_cast<CharClient::ICharacter*>(m_character))
            Leave();
    }

private:
    // May be called repeatedly: the pointer is cleared at the end, and later calls do nothing.
    void Leave() {
        if (m_character)
            if (CharClient::ICoreStats* stats = m_character->GetCoreStats())
                stats->UnregisterNotify(this);
        m_character = nullptr;
    }

    // A child's rect in the content's coordinates.
    RectF ChildRect(int32_t code, const RectF& content) const {
        const FrameId child = FrameGetChild(ThisFrame(), code);
        if (!child)
            return {0.0f, 0.0f, 0.0f, 0.0f};
        // Takes off the frame's origin and adds the content's. With the frame at x 300, its child
        // at 310 and the content at 0, the child starts at 10. An absent child gives an empty
        // rect, which Build tests for.
        const RectF rect = FrameGetRect(child), own = FrameGetRect(ThisFrame());
        return {content.x0 + rect.x0 - own.x0, content.y0 + rect.y0 - own.y0, content.x0 + rect.x1 - own.x0,
                content.y0 + rect.y1 - own.y0};
    }

    // A major event's banner; else, decorated, the underline of the title
    // and the badge behind the level.
    void Build(const RectF& content) const {
        const FrameId self = ThisFrame();
        // A major event gets the banner alone; the return below keeps the underline and the badge
        // from being drawn over it, whatever the styles say.
        if (m_flags & (1u << TITLE_BIT_MAJOR_EVENT)) {
            RectF target = ChildRect(0, content);
            // Falls back to the whole content when there is no title child or it has no width yet.
            if (target.x1 <= target.x0)
                target = content;
            target.x0 -= 10.0f;
            target.y0 -= 23.0f;
            RectF banner;
            if (target.x1 > target.x0 && target.y1 > target.y0 &&
                MathRectMapExtent(&banner, target, {512.0f, 128.0f}, {0.0f, 0.0f, 219.0f, 20.0f}))
                OblDrawArt(self, ART_TITLE_BANNER, 0, banner, {512.0f, 128.0f}, WHITE);
            return;
        }
        if (!FrameTestStyles(self, OBJECTIVE_LIST_TITLE_STYLE_DECORATED))
            return;
        const float height = content.y1 - content.y0;
        if (FrameTestStyles(self, OBJECTIVE_LIST_TITLE_STYLE_TITLE)) {
            // The underline runs across the parent's width, so it can reach past the title line
            // itself; the content's width serves when there is no parent.
            const FrameId parent = FrameGetParent(self);
            const float width = parent ? FrameGetSize(parent).x : content.x1 - content.x0;
            // The line is 16 high and begins 5 above the bottom of the content: with a height of
            // 24 it spans y from 19 to 35.
            const RectF line = {content.x0, content.y0 + height - 5.0f, content.x0 + width, content.y0 + height + 11.0f};
            // The texture rect has the same width as the drawn line, so the picture keeps its
            // scale instead of being stretched across the parent.
            const RectF repeated = {0.0f, 0.0f, width, 16.0f};
            OblDrawArt(self, ART_TITLE_UNDERLINE, 1, line, {512.0f, 16.0f}, DECORATION_COLOR, nullptr, &repeated);
        }
        if (FrameTestStyles(self, OBJECTIVE_LIST_TITLE_STYLE_LEVEL) && FrameGetChild(self, 1)) {
            RectF badge = ChildRect(1, content);
            // Widens the level's rect by 4 on each side, so the badge shows around the number. It
            // lies in layer 0, beneath the underline.
            badge = {badge.x0 - 4.0f, badge.y0 - 4.0f, badge.x1 + 4.0f, badge.y1 + 4.0f};
            OblDrawArt(self, ART_LEVEL_BADGE, 0, badge, {128.0f, 64.0f}, DECORATION_COLOR);
        }
    }

    // Called from Create once the object is known not to be null. The casts trust m_params.type,
    // so a type that does not match the object would read the wrong class.
    const wchar* TitleText() const {
        switch (m_params.type) {
            case TITLE_TYPE_EVENT: {
                const auto* event = static_cast<const EventClient::IEvent*>(m_params.object);
                const wchar* name = UiServerTextCoded(event->GetNameText());
                // A tracked event, or one whose name could not be turned into coded text, shows
                // its own name text unwrapped. The others are placed as string argument 13 into
                // one of two templates.
                if (event->IsTracked() || !name)
                    return event->GetNameText();
                return TextEncodeIdArgs(event->IsFlagBit5Set() ? TEXT_EVENT_MAJOR : TEXT_NAMED,
                                        {TextParamString(13, name)});
            }
            case TITLE_TYPE_QUEST: {
                const auto* quest = static_cast<const CharClient::CQuest*>(m_params.object);
                const Content::CQuestDef* def = quest->GetQuestDef();
                return TextEncodeIdArgs(TEXT_NAMED,
                                        {TextParamString(13, def ? TextEncodeId(def->m_TextName) : TextEncodeId(0))});
            }
            case TITLE_TYPE_QUEST_STEP: {
                const auto* step = static_cast<const CharClient::CQuestStep*>(m_params.object)->GetContentStep();
                return TextEncodeIdArgs(TEXT_NAMED, {TextParamString(13, TextEncodeId(step ? step->m_TextName : 0))});
            }
            case TITLE_TYPE_TASK:
                return static_cast<const CharClient::CTaskSubRegion*>(m_params.object)->GetName();
            case TITLE_TYPE_TEXT:
                return static_cast<const wchar*>(m_params.object);
            default:
                LogPrintf(LOG_ERROR, "Ui: Unsupported title type.");
                return u"";
        }
    }

    // Answers 0 for titles without a level, and no character level can lie below that, so such a
    // level never gets the low colour.
    uint32_t RequiredLevel() const {
        if (m_params.type == TITLE_TYPE_EVENT)
            return static_cast<const EventClient::IEvent*>(m_params.object)->GetValue1();
        if (m_params.type == TITLE_TYPE_QUEST) {
            const Content::CQuestDef* def = static_cast<const CharClient::CQuest*>(m_params.object)->GetQuestDef();
            // The test for a positive level comes before the cast, since a negative one would turn
            // into a huge unsigned number that no character could reach.
            return def && def->m_Level > 0 ? static_cast<uint32_t>(def->m_Level) : 0;
        }
        if (m_params.type == TITLE_TYPE_TASK)
            return static_cast<const CharClient::CTaskSubRegion*>(m_params.object)->GetCommonDefValue();
        return 0;
    }

    void ColorLevel() const {
        const FrameId level = FrameGetChild(ThisFrame(), 1);
        if (!level)
            return;
        const CharClient::ICoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr;
        // A level equal to the required one is enough: with 30 required, 29 gets LEVEL_LOW and 30
        // gets LEVEL_OK. Without stats the level is shown as reached.
        const uint32_t color = stats && stats->GetLevel() < m_requiredLevel ? LEVEL_LOW : LEVEL_OK;
        FrameSendMsg(level, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    }

    void Tooltip() const {
        uint32_t text = 0;
        switch (m_params.type) {
            case TITLE_TYPE_EVENT:
                text = TEXT_TIP_EVENT;
                break;
            case TITLE_TYPE_QUEST:
            case TITLE_TYPE_QUEST_STEP:
                // Quest and task titles have a tip only on map type 5, while events have theirs on
                // any map. A text of 0 means no tip.
                text = MapType() == 5 ? TEXT_TIP_QUEST : 0;
                break;
            case TITLE_TYPE_TASK:
                text = MapType() == 5 ? TEXT_TIP_TASK : 0;
                break;
            default:
                break;
        }
        // The tip is child 2. Mouse over messages can come repeatedly, and the test for an
        // existing child keeps them from creating a second one.
        if (text && !FrameGetChild(ThisFrame(), 2))
            CtlDialogCreateDefault(ThisFrame(), 2, 0, CtlTextProc, TextEncodeId(text));
    }

    TitleParams m_params = {0, TITLE_TYPE_TEXT, nullptr};
    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_flags = 0;
    uint32_t m_requiredLevel = 0;
};

//============================================================================
// Bullet row
//============================================================================

class CBulletPoint final : public TCtlInstance<CBulletPoint> {
public:
    void Create(const FrameParam* createParam) {
        // The style decides which type the create parameter is read as, so a creator that sets
        // BULLET_STYLE_MANUAL must pass QuestManualParams, and otherwise BulletParams.
        if (FrameTestStyles(ThisFrame(), BULLET_STYLE_MANUAL)) {
            const QuestManualParams* manual = createParam ? createParam->As<const QuestManualParams>() : nullptr;
            if (manual)
                FrameCreate(ThisFrame(), 0x30, 0, OblQuestManualProc, manual);
            return;
        }
        const BulletParams* params = createParam ? createParam->As<const BulletParams>() : nullptr;
        if (!params || !params->objective) {
            LogPrintf(LOG_ERROR, "Ui: a bullet row without its objective");
            return;
        }
        ObjectiveRowCreate(ThisFrame(), 0, params->objective, params->rowFlags);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        const FrameId self = ThisFrame();
        switch (msgId) {
            case FRAME_MSG_CHILD_NOTIFY:
                // The objective row inside reports its own completion, so the bullet changes to
                // done without a message from the owner.
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                    rec && rec->notifyId == OBL_NOTIFY_COMPLETE) {
                    m_state = BULLET_DONE;
                    FrameInvalidateContent(self);
                }
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                    // A neutral bullet has art 0 and draws nothing, unless the style asks for the
                    // neutral picture.
                    uint32_t art = m_state == BULLET_OPEN   ? ART_BULLET_OPEN
                                   : m_state == BULLET_DONE ? ART_BULLET_DONE
                                                            : 0;
                    if (m_state == BULLET_NEUTRAL && FrameTestStyles(self, BULLET_STYLE_NEUTRAL_IMAGE))
                        art = ART_BULLET_NEUTRAL;
                    // The picture is 24 by 24 and centred on the row's height: content from 0 to
                    // 40 puts it at 8 to 32.
                    const float middle = (rec->content.y0 + rec->content.y1) * 0.5f;
                    OblDrawArt(self, art, 0, {rec->content.x0, middle - 12.0f, rec->content.x0 + 24.0f, middle + 12.0f},
                               {32.0f, 32.0f}, WHITE);
                }
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    const float h = rec->content.y1 - rec->content.y0;
                    // Keeps the attention animation, child 1, over the middle of the 24 wide
                    // bullet column when the row's height changes.
                    AttentionAnimationSetCenter(self, 1, {12.0f, h * 0.5f});
                    RectF margins = rec->content;
                    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 24.0f);
                    if (const FrameId row = FrameGetChild(self, 0))
                        FramePlaceInMargins(row, 6, &margins, nullptr);
                }
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        const float width = query ? query->availableWidth : 0.0f;
        // Takes off the same 24 that the layout keeps for the bullet, so text wraps in the
        // measurement as it will when placed.
        const Vec2 row = Measure(ThisFrame(), 0, {std::max(1.0f, width - 24.0f), 0.0f});
        OblAnswerSize(p1, {24.0f + row.x, std::max(24.0f, row.y)});
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        const FrameId self = ThisFrame();
        FrameInvalidateContent(self);
        switch (hdr.msgId) {
            case OBL_MSG_71:
                m_state = BULLET_OPEN;
                // Creates the animation under the code that the layout handler centres, which is
                // why a new layout is requested right after.
                AttentionAnimationCreate(self, 1, 0, 1);
                FrameInvalidateLayout(self);
                break;
            case OBL_MSG_72:
                m_state = BULLET_NEUTRAL;
                break;
            case OBL_MSG_73:
                m_state = BULLET_DONE;
                break;
            default:
                // Messages the bullet does not know go on to the row with their payload unchanged,
                // so an owner can address the row through its bullet.
                if (const FrameId row = FrameGetChild(self, 0))
                    FrameSendMsg(row, hdr.msgId, p1, p2);
                break;
        }
    }
    uint32_t State() const { return m_state; }

private:
    uint32_t m_state = BULLET_NEUTRAL;
};

//============================================================================
// Progress bar
//============================================================================

class CProgressBar final : public TCtlInstance<CProgressBar> {
public:
    // The bar and the label must exist before SetParams runs, since it writes into both. The label
    // has the higher order, 1 against 0, and lies above the bar.
    void Create(const FrameParam* createParam) {
        const FrameId self = ThisFrame();
        FrameMouseEnable(self, 0);
        CreateLabel(self, 0, 6, 1);
        if (const FrameId bar = FrameCreate(self, 0x10, 1, CtlProgressProc, nullptr)) {
            FrameMouseEnable(bar, 0);
            FrameSetZOrder(bar, 0);
        }
        if (const ProgressBarParams* params = createParam ? createParam->As<const ProgressBarParams>() : nullptr)
            SetParams(*params);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
        } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Build(*rec);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        // The width is fixed, so only the label's height, measured at a width of 155, changes the
        // answer: a label 30 high gives 30 + 10 = 40.
        const Vec2 label = Measure(ThisFrame(), 0, {155.0f, 0.0f});
        OblAnswerSize(p1, {BAR_WIDTH + ICON_STRIP, std::max(24.0f, label.y) + BAR_HEIGHT});
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        const FrameId self = ThisFrame();
        switch (hdr.msgId) {
            case OBL_MSG_71:
                // Moves the bar alone. There is no clamping and no sound here, and
                // m_params.progress keeps its old value, so the current ratio must be read from
                // the child.
                if (const float* ratio = p1.As<const float>())
                    if (const FrameId bar = FrameGetChild(self, 1))
                        CtlProgressSetRatio(bar, *ratio);
                break;
            case OBL_MSG_72:
                if (const ProgressBarParams* params = p1.As<const ProgressBarParams>())
                    SetParams(*params);
                break;
            case OBL_MSG_73:
                // Layout sets the centre of animation 2, so a new layout is requested once it
                // exists.
                AttentionAnimationCreate(self, 2, 0, -1);
                FrameInvalidateNativeSize(self);
                FrameInvalidateLayout(self);
                break;
            default:
                break;
        }
    }
    const ProgressBarParams& Params() const { return m_params; }

private:
    void SetParams(const ProgressBarParams& params) {
        const FrameId self = ThisFrame();
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // reported too.
        if (!(params.progress >= 0.0f && params.progress <= 1.0f)) {
            LogPrintf(LOG_ERROR, "Ui: a progress of %f lies outside 0 .. 1; it is clamped", double(params.progress));
        }
        // NaN is handled separately because std::clamp would pass it through. A progress of 1.2
        // becomes 1, and NaN becomes 0.
        const float p = std::isnan(params.progress) ? 0.0f : std::clamp(params.progress, 0.0f, 1.0f);
        const FrameId bar = FrameGetChild(self, 1);
        // Must run before the new ratio is set, as it compares the old with the new. A bar that
        // has no value yet stays silent on its first fill.
        if (bar && CtlProgressHasValue(bar))
            PlayQuarterSound(CtlProgressGetRatio(bar), p);
        m_params = params;
        m_params.progress = p;
        // The label and the icon name belong to the sender and may be gone after the message. Both
        // pointers are cleared in the stored copy; the icon name lives on in m_iconFile, and the
        // label's text goes straight to the child.
        m_params.label = nullptr;
        m_iconFile = params.iconFile ? params.iconFile : u"";
        m_params.iconFile = nullptr;
        if (bar) {
            CtlProgressColors colors;
            colors.Init();
            // Forces full opacity, since fill colours are given without it.
            colors.bar = 0xFF000000u | (params.fillColor & 0xFFFFFFu);
            CtlProgressSetColors(bar, colors);
            CtlProgressSetRatio(bar, p);
        }
        // A null label means no change, so the text already shown stays.
        if (params.label)
            if (const FrameId label = FrameGetChild(self, 0))
                UiSetServerText(label, params.label);
        FrameInvalidateContent(self);
    }

    // Here h is the old ratio and p the new one. Only the boundary next to the old quarter is
    // tested: rising from 0.4 to 0.6 gives sound 1, and a jump from 0.1 to 0.9 gives one sound, 0.
    // An unchanged ratio is silent.
    static void PlayQuarterSound(float h, float p) {
        int32_t sound = -1;
        if (p > h) {
            if (h < 0.25f && p >= 0.25f)
                sound = 0;
            else if (h >= 0.25f && h < 0.5f && p >= 0.5f)
                sound = 1;
            else if (h >= 0.5f && h < 0.75f && p >= 0.75f)
                sound = 2;
            else if (h >= 0.75f && p == 1.0f)
                sound = 3;
        } else if (p < h) {
            // Falling mirrors rising: 0.6 to 0.4 gives sound 1, and sound 3 is kept for reaching
            // exactly 0 from the lowest quarter.
            if (h >= 0.75f && p < 0.75f)
                sound = 0;
            else if (h >= 0.5f && h < 0.75f && p < 0.5f)
                sound = 1;
            else if (h >= 0.25f && h < 0.5f && p < 0.25f)
                sound = 2;
            else if (h < 0.25f && p == 0.0f)
                sound = 3;
        }
        if (sound >= 0)
            AuPlayUiSound(SOUND_QUARTERS[sound]);
    }

    void Layout(const FrameLayoutRec& rec) const {
        const FrameId self = ThisFrame();
        const bool right = m_params.flags & PROGRESS_BAR_FLAG_ICON_RIGHT;
        RectF margins = rec.content;
        FrameMarginsConsume(right ? FRAME_MARGINS_PLACE_RIGHT : FRAME_MARGINS_PLACE_LEFT, &margins, ICON_STRIP);
        if (const FrameId label = FrameGetChild(self, 0))
            FramePlaceInMargins(label, 0x114, &margins, nullptr);
        if (const FrameId bar = FrameGetChild(self, 1)) {
            // Taken after the label's placement, which receives the same margins by pointer, so
            // the bar is centred in the margins as that call leaves them.
            const float middle = (margins.y0 + margins.y1) * 0.5f;
            // The bar lies against the icon strip on either side. For content from 0 to 205, an
            // icon on the left puts the bar at 25, and one on the right puts it at 180 - 180 = 0.
            const float x0 = right ? margins.x1 - BAR_WIDTH : margins.x0;
            RectF area = {x0, middle - BAR_HEIGHT * 0.5f, x0 + BAR_WIDTH, middle + BAR_HEIGHT * 0.5f};
            FramePlaceInMargins(bar, FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &area, nullptr);
            AttentionAnimationSetCenter(self, 2, {x0 - rec.content.x0, middle - rec.content.y0});
        }
    }

    void Build(const FrameBuildContentRec& rec) const {
        const uint32_t art = ProgressBarIconFile(m_params.iconKind, m_params.iconFileId);
        // The name is a fallback for kind 1 when no file id was given; an id wins if both are
        // present.
        const bool byName = m_params.iconKind == 1 && !art && !m_iconFile.empty();
        if (!art && !byName)
            return;
        const float w = rec.content.x1 - rec.content.x0;
        // The icon reaches 1 past the content's edge on either side: with a width of 205 it spans
        // 182 to 206 on the right, or -1 to 23 on the left.
        const float x = rec.content.x0 + ((m_params.flags & PROGRESS_BAR_FLAG_ICON_RIGHT) ? w - 23.0f : -1.0f);
        const float middle = (rec.content.y0 + rec.content.y1) * 0.5f;
        const RectF icon = {x, middle - 12.0f, x + 24.0f, middle + 12.0f};
        if (byName)
            OblDrawArtFile(ThisFrame(), m_iconFile.c_str(), 0, icon, {32.0f, 32.0f}, WHITE);
        else
            OblDrawArt(ThisFrame(), art, 0, icon, {32.0f, 32.0f}, WHITE);
        if (m_params.iconKind == 1)
            OblDrawArt(ThisFrame(), ART_ICON_FRAME, 1, icon, {64.0f, 64.0f}, ICON_FRAME_COLOR);
    }

    ProgressBarParams m_params = {0.0f, 0, 0, 0, 0, nullptr};
    std::u16string m_iconFile;
};

//============================================================================
// Progress text
//============================================================================

class CProgressText final : public TCtlInstance<CProgressText> {
public:
    void Create(const FrameParam*) {
        FrameMouseEnable(ThisFrame(), 0);
        CreateLabel(ThisFrame(), 0, 3, 0);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId == FRAME_MSG_LAYOUT)
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                if (const FrameId text = FrameGetChild(ThisFrame(), 0))
                    FramePlaceInMargins(text, 5, &margins, nullptr);
            }
    }
    int32_t NativeSize(FrameParam p1) {
        OblAnswerSize(p1, Measure(ThisFrame(), 0, {0.0f, 0.0f}));
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        switch (hdr.msgId) {
            case OBL_MSG_71:
                // Messages 71 and 72 change one number each and keep the format, labels and flags
                // from the last full update. They play no sound.
                if (const uint32_t* n = p1.As<const uint32_t>())
                    m_first = *n;
                break;
            case OBL_MSG_72:
                if (const uint32_t* n = p1.As<const uint32_t>())
                    m_second = *n;
                break;
            case OBL_MSG_73:
                if (const ProgressTextParams* params = p1.As<const ProgressTextParams>())
                    SetAll(*params);
                break;
            default:
                // Leaves before Render, so an unknown message does not rebuild the text.
                return;
        }
        Render();
    }

private:
    // Turns null into an empty string, because a std::u16string must not be built from a null
    // pointer.
    static std::u16string Copy(const wchar* text) { return text ? std::u16string(text) : std::u16string(); }

    void SetAll(const ProgressTextParams& params) {
        // Plays when a number changes, but not on the first fill: 0 and 0 to 1 and 5 is silent, 1
        // and 5 to 2 and 5 is heard. The test must come before the members are overwritten.
        if ((m_first || m_second) && (params.first != m_first || params.second != m_second))
            AuPlayUiSound(SOUND_PROGRESS_TEXT);
        m_first = params.first;
        m_second = params.second;
        m_flags = params.flags;
        // The strings are copied because later messages with a single number render again, long
        // after the sender's pointers may have gone.
        m_format = Copy(params.format);
        m_firstLabel = Copy(params.firstLabel);
        m_secondLabel = Copy(params.secondLabel);
    }

    void Render() const {
        const FrameId text = FrameGetChild(ThisFrame(), 0);
        // If the format cannot be turned into coded text, the label keeps what it shows.
        const wchar* format = UiServerTextCoded(m_format.c_str());
        if (!text || !format)
            return;
        const wchar* first = UiServerTextCoded(m_firstLabel.c_str());
        const wchar* second = UiServerTextCoded(m_secondLabel.c_str());
        const TextParam a = TextParamNumber(1, m_first), b = TextParamNumber(2, m_second);
        const TextParam color = TextParamString(9, ProgressTextColorCode(m_first, m_second, m_flags));
        const TextParam l1 = TextParamString(13, first), l2 = TextParamString(14, second);
        // A label that has no coded text is left out of the argument list instead of being passed
        // as null. The argument numbers stay fixed: 1 and 2 for the numbers, 13 and 14 for the
        // labels, 9 for the colour.
        const wchar* shown = first && second ? TextEncodeCodedArgs(format, {a, b, l1, l2, color})
                             : first         ? TextEncodeCodedArgs(format, {a, b, l1, color})
                             : second        ? TextEncodeCodedArgs(format, {a, b, l2, color})
                                             : TextEncodeCodedArgs(format, {a, b, color});
        CtlTextSetText(text, shown);
    }

public:
    uint32_t First() const { return m_first; }
    uint32_t Second() const { return m_second; }

private:
    uint32_t m_second = 0;
    uint32_t m_first = 0;
    uint32_t m_flags = 0;
    std::u16string m_format, m_firstLabel, m_secondLabel;
};

int32_t OblTitleProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CTitleFrame::Proc(hdr, p1, p2);
}
// Besides handling messages, this function identifies the class: OblBulletGetState compares a
// frame against it before treating it as a bullet. Frames must therefore be created with this very
// function; the bar and text procedures below work alike.
int32_t OblBulletPointProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CBulletPoint>(hdr, p1, p2);
}
int32_t OblProgressBarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CProgressBar>(hdr, p1, p2);
}
int32_t OblProgressTextProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CProgressText>(hdr, p1, p2);
}

uint32_t OblBulletGetState(FrameId bullet) {
    // The class check comes first because FromFrameId on a frame of another kind would not yield a
    // bullet. Such frames are reported as neutral.
    const CBulletPoint* object =
        FrameHasClass(bullet, OblBulletPointProc) ? CBulletPoint::FromFrameId(bullet) : nullptr;
    return object ? object->State() : BULLET_NEUTRAL;
}

bool OblProgressTextGetNumbers(FrameId text, uint32_t* first, uint32_t* second) {
    // On a frame of another class the result is false and both outputs stay untouched, so callers
    // must check it before reading them.
    const CProgressText* object = FrameHasClass(text, OblProgressTextProc) ? CProgressText::FromFrameId(text) : nullptr;
    if (!object)
        return false;
    *first = object->First();
    *second = object->Second();
    return true;
}

// The copied parameters hold null for the label and the icon name, as SetParams clears both. The
// ratio comes from the bar child, since OBL_MSG_71 moves that without updating the stored
// progress; without the child it is 0.
bool OblProgressBarGetParams(FrameId bar, ProgressBarParams* params, float* ratio) {
    const CProgressBar* object = FrameHasClass(bar, OblProgressBarProc) ? CProgressBar::FromFrameId(bar) : nullptr;
    if (!object)
        return false;
    *params = object->Params();
    const FrameId control = FrameGetChild(bar, 1);
    *ratio = control ? CtlProgressGetRatio(control) : 0.0f;
    return true;
}

}  // namespace Ui::ObjectiveList
