/*
 * Builds and lays out a panel that sums up completion for one map or for the whole world, and
 * fades it with the mouse. SetMap does the main work: it destroys the old children, asks the
 * player's task and skill managers and the point-of-interest context for done and total counts,
 * and creates a row for each non-empty pair. The sums of those pairs feed the bar, which the world
 * view alone has. Layout and NativeSize then walk whichever children exist, in the same order.
 * Mouse messages set only the target opacity; the advance message moves the actual value towards
 * it.
 */
#include "Game/Ui/Widgets/WorldMap/WmProgress.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Poi/PoiCliContext.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Widgets/WorldMap/WmProgressCategory.h"

#include <algorithm>

namespace Ui {
namespace {

constexpr float OPACITY_SMOOTH_SECONDS = 1.0f;
constexpr uint32_t CATEGORY_STYLES = 0xb0;
constexpr uint32_t BAR_STYLES = 0x130;
constexpr uint32_t TITLE_STYLES = 0x30;
constexpr int32_t TITLE_TEXT_STYLE = 4;

// The four POI arrays are parallel: one index picks the kind to count, the child code, the icon
// and the name, so entries must be added or moved in all of them together.
constexpr uint32_t POI_KINDS[2] = {0, 1};
constexpr int32_t POI_CHILDREN[2] = {WORLD_MAP_PROGRESS_CHILD_POI_KIND0, WORLD_MAP_PROGRESS_CHILD_POI_KIND1};
constexpr uint32_t POI_ICONS[2] = {17135253, 17135256};
constexpr uint32_t POI_NAMES[2] = {72779, 72782};
constexpr uint32_t SKILLS_ICON = 17135254, SKILLS_NAME = 72780;
constexpr uint32_t TASKS_ICON = 17135255, TASKS_NAME = 72781;

constexpr uint32_t TEXT_TITLE_MAP = 49621;
constexpr uint32_t TEXT_TITLE_UNNAMED_MAP = 49789;
constexpr uint32_t TEXT_TITLE_WORLD = 49622;
constexpr uint32_t TITLE_NAME_PARAM = 13;

// Track, value, second value and edge, 0xAARRGGBB.
constexpr CtlProgressColors BAR_COLORS = {0xff202020, 0xffe58b03, 0xffffff00, 0xffffffff};

constexpr uint32_t PLACE_ROW =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
// Top to bottom below the bar.
constexpr int32_t ROW_ORDER[4] = {WORLD_MAP_PROGRESS_CHILD_TASKS, WORLD_MAP_PROGRESS_CHILD_POI_KIND1,
                                  WORLD_MAP_PROGRESS_CHILD_POI_KIND0, WORLD_MAP_PROGRESS_CHILD_SKILLS};

}  // namespace

// The panel fades in to faint: a frame at opacity 0 is out of the mouse's
// reach, so one that waited for the mouse at 0 would never be seen.
CWorldMapProgressFrame::CWorldMapProgressFrame() {
    m_opacity.m_smoothTime = OPACITY_SMOOTH_SECONDS;
    m_opacity.m_target = WORLD_MAP_PROGRESS_OPACITY_AWAY;
}

void CWorldMapProgressFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // The fade is stepped in the advance message, so without this registration the opacity would
    // never follow its target.
    const FrameId self = ThisFrame();
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    // The mouse finds the panel, and a move onto one of its rows keeps it lit.
    FrameMouseEnable(self, FRAME_MOUSE_ENABLE_HOVER);
    FrameRegisterMsg(self, FRAME_MSG_HOVER_CHANGED);
}

bool CWorldMapProgressFrame::HasContent() const {
    // Relies on the four row codes being contiguous, 0 to 3, with skills and tasks between the two
    // POI kinds. Bar (4) and title (5) lie outside the range, so a panel with only a title counts
    // as empty.
    for (int32_t child = WORLD_MAP_PROGRESS_CHILD_POI_KIND0; child <= WORLD_MAP_PROGRESS_CHILD_POI_KIND1; ++child)
        if (FrameGetChild(ThisFrame(), child))
            return true;
    return false;
}

void CWorldMapProgressFrame::AddCategory(int32_t childCode, uint32_t iconFileId, uint32_t nameTextId, uint32_t done,
                                         uint32_t total) {
    // A category with nothing to complete gets no row at all, instead of one reading 0 of 0.
    // Layout, NativeSize and HasContent therefore look each row up and accept that it may be
    // absent.
    if (total == 0)
        return;
    const FrameId row = FrameCreate(ThisFrame(), CATEGORY_STYLES, childCode, &CMapProgressCategoryFrame::Proc, nullptr);
    if (CMapProgressCategoryFrame* category = CMapProgressCategoryFrame::FromFrameId(row))
        category->SetCategory(iconFileId, nameTextId, done, total);
}

void CWorldMapProgressFrame::SetMap(const Content::IContentDef* mapDef) {
    // Null is a real choice, the whole world, and also the initial m_map. m_mapSet tells the two
    // apart, so that a first call with null still builds the panel. Calling again with the same
    // map returns here and does not refresh the counts.
    if (m_mapSet && mapDef == m_map)
        return;
    m_mapSet = true;
    m_map = mapDef;
    const FrameId self = ThisFrame();
    // Runs over all child codes, 0 to 5, because the new map may lack rows or the bar that the old
    // one had, and the codes are used again below.
    for (int32_t child = WORLD_MAP_PROGRESS_CHILD_POI_KIND0; child <= WORLD_MAP_PROGRESS_CHILD_TITLE; ++child)
        if (const FrameId old = FrameGetChild(self, child))
            FrameDestroy(old);

    uint32_t doneSum = 0, totalSum = 0;
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    // Only tasks and skills depend on the player; the POI rows and the title are still made.
    if (!player) {
        LogPrintf(LOG_ERROR, "WorldMap: progress without a controlled player leaves out tasks and skills");
    } else {
        // Task counts are asked for the world or for the map the player is on now. For another map
        // both stay 0, so AddCategory makes no task row and the sums do not change.
        uint32_t done = 0, total = 0;
        if (!mapDef)
            player->GetTaskMgr()->GetWorldTaskCounts(&done, &total);
        else if (mapDef == MissionGetMapDef())
            player->GetTaskMgr()->GetMapTaskCounts(mapDef, &done, &total);
        AddCategory(WORLD_MAP_PROGRESS_CHILD_TASKS, TASKS_ICON, TASKS_NAME, done, total);
        doneSum += done, totalSum += total;
    }
    if (PointOfInterestClient::IContext* pois = PointOfInterestClientContext()) {
        for (int i = 0; i < 2; ++i) {
            uint32_t done = 0, total = 0;
            // A null mapDef is passed on as it is, so the same call serves the world view.
            pois->GetRevealCounts(POI_KINDS[i], mapDef, &done, &total);
            AddCategory(POI_CHILDREN[i], POI_ICONS[i], POI_NAMES[i], done, total);
            doneSum += done, totalSum += total;
        }
    }
    if (player) {
        uint32_t done = 0, total = 0;
        player->GetSkillMgr()->GetSkillPointProgress(mapDef, &done, &total);
        AddCategory(WORLD_MAP_PROGRESS_CHILD_SKILLS, SKILLS_ICON, SKILLS_NAME, done, total);
        doneSum += done, totalSum += total;
    }
    // The bar weighs single items, not categories: tasks at 3 of 10 and one POI kind at 2 of 5
    // give 5 of 15, not the average of the two shares.
    if (!mapDef) {
        if (const FrameId bar = FrameCreate(self, BAR_STYLES, WORLD_MAP_PROGRESS_CHILD_BAR, CtlProgressProc, nullptr)) {
            CtlProgressSetValue(bar, doneSum, totalSum);
            CtlProgressSetColors(bar, BAR_COLORS);
        }
    }
    if (const FrameId title = FrameCreate(self, TITLE_STYLES, WORLD_MAP_PROGRESS_CHILD_TITLE, CtlTextProc, nullptr)) {
        CtlTextSetStyle(title, TITLE_TEXT_STYLE);
        const auto* map = ContentDefCast<Content::CMapDef>(mapDef);
        uint32_t nameId = 0;
        // nameId stays 0 when the definition is no CMapDef or has no name, and the title then
        // falls to the unnamed text. The world is tested first below, as it has no nameId either.
        if (map)
            map->GetTextName(&nameId);
        if (!mapDef)
            CtlTextSetText(title, TextEncodeId(TEXT_TITLE_WORLD));
        else if (nameId)
            CtlTextSetText(title, TextEncodeIdArgs(TEXT_TITLE_MAP,
                                                   {TextParamString(TITLE_NAME_PARAM, TextEncodeId(nameId))}));
        else
            CtlTextSetText(title, TextEncodeId(TEXT_TITLE_UNNAMED_MAP));
    }
    // Children have come and gone, so both the panel's own size and the places of its children are
    // out of date.
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

void CWorldMapProgressFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    // margins is the space still free. Each placement with PLACE_ROW takes its height off the top,
    // so the order of these steps is the order on screen: title, bar, rows.
    RectF margins = rec.content;
    if (const FrameId title = FrameGetChild(self, WORLD_MAP_PROGRESS_CHILD_TITLE))
        FramePlaceInMargins(title, PLACE_ROW, &margins, nullptr);
    if (const FrameId bar = FrameGetChild(self, WORLD_MAP_PROGRESS_CHILD_BAR)) {
        FrameMarginsParams size = {};
        size.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
        size.width = WORLD_MAP_PROGRESS_BAR_WIDTH;
        size.height = WORLD_MAP_PROGRESS_BAR_HEIGHT;
        FramePlaceInMargins(bar, PLACE_ROW, &margins, &size);
        // The gap is taken only when there is a bar; NativeSize adds it under the same condition,
        // and the two must stay in step.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, WORLD_MAP_PROGRESS_BAR_GAP);
    }
    for (const int32_t child : ROW_ORDER)
        if (const FrameId row = FrameGetChild(self, child))
            FramePlaceInMargins(row, PLACE_ROW, &margins, nullptr);
}

int32_t CWorldMapProgressFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    Vec2 total = {0.0f, 0.0f};
    float left = query->availableHeight;
    // Stacks one child: the width is the largest so far, the heights add up, and the height left
    // for the next child shrinks but stops at 0. With 200 available, a title 30 high leaves 170,
    // and the bar with its gap (25 + 4) leaves 141 for the rows.
    auto add = [&](Vec2 size) {
        total.x = std::max(total.x, size.x);
        total.y += size.y;
        left = std::max(0.0f, left - size.y);
    };
    if (const FrameId title = FrameGetChild(self, WORLD_MAP_PROGRESS_CHILD_TITLE))
        add(FrameMeasureNativeSize(title, {query->availableWidth, left}));
    if (FrameGetChild(self, WORLD_MAP_PROGRESS_CHILD_BAR))
        add({WORLD_MAP_PROGRESS_BAR_WIDTH, WORLD_MAP_PROGRESS_BAR_HEIGHT + WORLD_MAP_PROGRESS_BAR_GAP});
    for (const int32_t child : ROW_ORDER)
        if (const FrameId row = FrameGetChild(self, child))
            add(FrameMeasureNativeSize(row, {query->availableWidth, left}));
    *query->nativeSize = total;
    return 0;
}

void CWorldMapProgressFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_MOUSE_OVER:
            m_opacity.m_target = p1.U32() != 0 ? WORLD_MAP_PROGRESS_OPACITY_OVER : WORLD_MAP_PROGRESS_OPACITY_AWAY;
            break;
        case FRAME_MSG_HOVER_CHANGED:
            if (const FrameHoverMsg* hover = p1.As<const FrameHoverMsg>()) {
                // The new focus is tested first: a move between two rows has both ends inside the
                // panel and must keep it lit. Only a move from inside to outside dims it, and one
                // wholly outside changes nothing.
                if (FrameIsAncestorOf(ThisFrame(), hover->newFocus))
                    m_opacity.m_target = WORLD_MAP_PROGRESS_OPACITY_OVER;
                else if (FrameIsAncestorOf(ThisFrame(), hover->oldFocus))
                    m_opacity.m_target = WORLD_MAP_PROGRESS_OPACITY_AWAY;
            }
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>()) {
                // The frame's opacity is written here alone, so a new target shows as a gradual
                // change and not as a jump.
                m_opacity.Update(times[0]);
                FrameSetOpacity(ThisFrame(), m_opacity.m_value);
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

}  // namespace Ui
