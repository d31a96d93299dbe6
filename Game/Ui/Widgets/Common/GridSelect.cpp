/*
 * Lays out, draws and hit-tests a picker: the current entry sits in the widget's own rectangle and
 * the others in a grid on a three-part panel. ComputePanel is the one source of the geometry;
 * layout, drawing and hit testing call it afresh with the direction from OpensDownwards, so they
 * agree without a stored copy. Entry codes are kept in the order added, and an entry's position
 * there gives its child code. A pick comes back through GridSelectEntryChosen, which turns the
 * child code into the entry code for the listener.
 */
#include "Game/Ui/Widgets/Common/GridSelect.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace Ui {

// SetGridStyle picks a row by index. Rows 0 and 2 differ only in cell and selected width, 43
// against 32. The columns must fit the panel: row 0 needs 4 * 43 + 3 * 7 = 193 of its 256, row 1
// needs 6 * 54 + 5 * 7 = 359 of its 512.
const GridSelectStyle GRID_SELECT_STYLE_TABLE[GRID_SELECT_STYLES] = {
    {111780, 111781, 111782, {256, 64}, {256, 64}, {256, 64}, 40, 256, 216, 4, 43, 43, {-1, 0}, 10, 10},
    {356683, 356684, 356685, {512, 128}, {512, 64}, {512, 64}, 100, 512, 390, 6, 54, 62, {0, 0}, 5, 64},
    {111780, 111781, 111782, {256, 64}, {256, 64}, {256, 64}, 40, 256, 216, 4, 32, 32, {-1, 0}, 10, 10},
};

namespace GridSelect {

namespace {

constexpr uint32_t MOUSE_BITS = 0x17;
constexpr uint32_t TITLE_STYLES = 0x10;
constexpr int32_t TITLE_TEXT_STYLE = 5;
constexpr uint32_t TITLE_COLOUR = 0xFFFFFFFFu;
constexpr uint32_t NONE = 0xFFFFFFFFu;
constexpr float NO_SELECTION_SIZE = 1000.0f;

// Reflects about the horizontal line at cy. The edges trade places so that y0 stays the smaller:
// with cy 20, the span 30 to 50 becomes -10 to 10.
RectF Mirror(const RectF& r, float cy) {
    return {r.x0, 2.0f * cy - r.y1, r.x1, 2.0f * cy - r.y0};
}

// The lower edges count as inside and the upper ones do not, so a point on the border between two
// touching rectangles belongs to just one of them.
bool Inside(const RectF& r, Vec2 p) {
    return r.x0 <= p.x && p.x < r.x1 && r.y0 <= p.y && p.y < r.y1;
}

RectF Narrowed(const RectF& r, float by) {
    return {r.x0 + by, r.y0, r.x1 - by, r.y1};
}

}  // namespace

CGridSelect::CGridSelect() {
    m_entryCodes.SetGrowStep(64);
}

void CGridSelect::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), MOUSE_BITS);
}

// Looks up the position of the code and takes the child one above it, since child 0 is the title.
// An unknown code asserts and gives 0.
FrameId CGridSelect::GetEntryFrame(uint32_t entryCode) const {
    uint32_t index = NONE;
    for (uint32_t i = 0; i < m_entryCodes.Count() && index == NONE; ++i)
        if (m_entryCodes[i] == entryCode)
            index = i;
    ASSERTMSG(index != NONE, "entryIndex != MAX_UNSIGNED");
    if (index == NONE)
        return 0;
    const FrameId entry = FrameGetChild(ThisFrame(), static_cast<int32_t>(index + 1));
    ASSERTMSG(entry, "entryFrameId");
    return entry;
}

bool CGridSelect::EntryCodeAt(uint32_t index, uint32_t* code) const {
    if (index >= m_entryCodes.Count())
        return false;
    *code = m_entryCodes[index];
    return true;
}

// Refuses a duplicate code or a taken child code before changing anything, and returns 0 then.
// Nothing in this class removes an entry, so a position, once given, keeps its meaning.
FrameId CGridSelect::AddEntry(uint32_t styles, uint32_t entryCode, FrameProc proc, FrameParam param, bool current) {
    for (uint32_t i = 0; i < m_entryCodes.Count(); ++i)
        if (m_entryCodes[i] == entryCode) {
            ASSERTMSG(false, "m_entryCodes.IndexOf(entryCode) == MAX_UNSIGNED");
            return 0;
        }
    const uint32_t index = m_entryCodes.Count();
    const int32_t childCode = static_cast<int32_t>(index + 1);
    ASSERTMSG(childCode < GRID_SELECT_CHILD_ENTRY_TERM, "childCode < CHILD_ENTRY_TERM");
    ASSERTMSG(!FrameGetChild(ThisFrame(), childCode), "!GetChildFrame(childCode)");
    if (childCode >= GRID_SELECT_CHILD_ENTRY_TERM || FrameGetChild(ThisFrame(), childCode))
        return 0;
    if (current) {
        // Only the first entry marked current becomes the selection; a later one asserts and,
        // where execution goes on, joins the grid as an ordinary entry.
        ASSERTMSG(m_currentSelectionEntryIndex == NONE, "m_currentSelectionEntryIndex == MAX_UNSIGNED");
        if (m_currentSelectionEntryIndex == NONE)
            m_currentSelectionEntryIndex = index;
    }
    m_entryCodes.Add(entryCode);
    const FrameId entry = FrameCreate(ThisFrame(), styles | 0x30, childCode, proc, param);
    // One more entry can add a row to the panel, and a current entry also decides the widget's
    // native size, so both are computed again.
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
    return entry;
}

void CGridSelect::SetGridStyle(uint32_t style) {
    ASSERTMSG(style < GRID_SELECT_STYLES, "style < GRID_SELECT_STYLES");
    if (style >= GRID_SELECT_STYLES)
        return;
    // The style is held by pointer into the static table; an index out of range leaves the
    // previous style in place.
    m_style = &GRID_SELECT_STYLE_TABLE[style];
    FrameInvalidateLayout(ThisFrame());
}

void CGridSelect::SetTitle(const wchar* codedText) {
    FrameId title = FrameGetChild(ThisFrame(), GRID_SELECT_CHILD_TITLE);
    if (!codedText) {
        if (title)
            FrameDestroy(title);
    } else {
        // The title frame is made on first use, with its style and colour set once; later calls
        // replace just the text.
        if (!title) {
            title = FrameCreate(ThisFrame(), TITLE_STYLES, GRID_SELECT_CHILD_TITLE, CtlTextProc, nullptr);
            CtlTextSetStyle(title, TITLE_TEXT_STYLE);
            const uint32_t colour = TITLE_COLOUR;
            FrameSendMsg(title, CTL_TEXT_MSG_SET_TEXT_COLOR, &colour, nullptr);
        }
        CtlTextSetText(title, codedText);
    }
    // The title's height is part of the panel's height, so adding, changing or removing it moves
    // the far cap.
    FrameInvalidateLayout(ThisFrame());
}

// Height over width of the current entry, or of the first one when none is current; cells take
// their shape from it. A native size of 64 by 128 gives 2, so a 43 wide cell is 86 tall. No entry
// or no width gives 1.
float CGridSelect::Aspect() const {
    uint32_t index = m_currentSelectionEntryIndex;
    if (index == NONE)
        index = 0;
    const FrameId entry = index < m_entryCodes.Count() ? FrameGetChild(ThisFrame(), static_cast<int32_t>(index + 1)) : 0;
    if (!entry)
        return 1.0f;
    const Vec2 native = FrameGetNativeSize(entry);
    return native.x > 0.0f ? native.y / native.x : 1.0f;
}

// Works everything out for a panel opening upwards, with y growing upwards, and mirrors the
// rectangles at the end. Style 0 with 6 square entries, one of them current, no title and centre
// 0: 5 cells need 2 rows, the grid height is 86 + 7 - 40 = 53, the near cap spans -31.5 to 32.5,
// the middle reaches 85.5 and the far cap 149.5. The first cell starts at y 42.5.
void CGridSelect::ComputePanel(const RectF& rect, bool downwards, GridSelectPanel* out) const {
    const GridSelectStyle& s = *m_style;
    const float cx = (rect.x0 + rect.x1) / 2.0f;
    const float cy = (rect.y0 + rect.y1) / 2.0f;
    const float aspect = Aspect();
    const bool selected = m_currentSelectionEntryIndex != NONE;
    const Vec2 selectedSize = selected ? Vec2{s.selectedWidth, s.selectedWidth * aspect}
                                       : Vec2{s.selectedWidth, s.selectedWidth};
    const Vec2 cell = {s.cellWidth, s.cellWidth * aspect};
    // The current entry takes no cell. A selection exists only once its entry has been added, so
    // the subtraction cannot go below zero.
    const uint32_t k = m_entryCodes.Count() - (selected ? 1 : 0);
    // Rounds up, and keeps one row even without cells: 5 cells in 4 columns give (5 + 3) / 4 = 2.
    const uint32_t rows = std::max(1u, (k + s.columns - 1) / s.columns);
    // Can be negative: one row of square cells in style 2 gives 32 - 40 = -8, and without a title
    // the middle is then not shown.
    const float grid = cell.y * rows + GRID_SELECT_SPACING * (rows - 1) - s.gridHeightReduction;
    const FrameId title = FrameGetChild(ThisFrame(), GRID_SELECT_CHILD_TITLE);
    const float titleHeight = title ? FrameGetNativeSize(title).y + GRID_SELECT_TITLE_GAP : 0.0f;
    const float capHeight = s.nearCapSize.y;
    const float left = cx - s.panelWidth / 2.0f;
    const float right = cx + s.panelWidth / 2.0f;
    const float y0 = cy - cell.y / 2.0f - s.panelOffset;
    const float middleTop = y0 + capHeight + grid + titleHeight;
    out->nearCap = {left, y0, right, y0 + capHeight};
    out->middle = {left, y0 + capHeight, right, middleTop};
    out->middleShown = grid + titleHeight > 0.0f;
    // The far cap follows the middle even when the middle is negative (one row
    // of a style whose reduction exceeds the cell height): it overlaps the near cap.
    out->farCap = {left, middleTop, right, middleTop + capHeight};
    out->flipped = downwards;
    out->selected = {cx - selectedSize.x / 2.0f + s.selectedOffset.x, cy - selectedSize.y / 2.0f + s.selectedOffset.y,
                     cx + selectedSize.x / 2.0f + s.selectedOffset.x, cy + selectedSize.y / 2.0f + s.selectedOffset.y};
    out->cellSize = cell;
    out->rows = rows;
    const float gridWidth = s.columns * cell.x + (s.columns - 1) * GRID_SELECT_SPACING;
    out->gridStart = {cx - gridWidth / 2.0f, y0 + capHeight + s.capGap};
    out->titleBottom = out->gridStart.y + rows * cell.y + (rows - 1) * GRID_SELECT_SPACING + GRID_SELECT_TITLE_GAP;
    // gridStart and titleBottom stay unmirrored on purpose of use: a caller builds its rectangle
    // from them first and then mirrors that, as Layout does.
    if (downwards) {
        out->nearCap = Mirror(out->nearCap, cy);
        out->middle = Mirror(out->middle, cy);
        out->farCap = Mirror(out->farCap, cy);
        out->selected = Mirror(out->selected, cy);
    }
}

bool CGridSelect::OpensDownwards() const {
    const RectF screen = FrameRectToScreen(ThisFrame(), {0, 0, FrameGetSize(ThisFrame()).x, FrameGetSize(ThisFrame()).y});
    // Compares the widget's centre on screen with half the root height; a centre exactly in the
    // middle opens upwards.
    return (screen.y0 + screen.y1) / 2.0f > FrameGetRootSize().y / 2.0f;
}

bool CGridSelect::Hit(const RectF& rect, Vec2 point) const {
    if (Inside(rect, point))
        return true;
    GridSelectPanel panel;
    ComputePanel(rect, OpensDownwards(), &panel);
    // The panel takes the pointer on a narrower strip than it is drawn: style 0 loses (256 - 216)
    // / 2 = 20 on either side. The near cap is not tested, so a point on it counts only where the
    // widget's rectangle, the middle or the far cap covers it too.
    const float by = (m_style->panelWidth - m_style->hitWidth) / 2.0f;
    return (panel.middleShown && Inside(Narrowed(panel.middle, by), point)) ||
           Inside(Narrowed(panel.farCap, by), point);
}

void CGridSelect::Layout(const FrameLayoutRec& rec) {
    const RectF rect = rec.content;
    const bool down = OpensDownwards();
    GridSelectPanel panel;
    ComputePanel(rect, down, &panel);
    const float cy = (rect.y0 + rect.y1) / 2.0f;
    // Counts the cells handed out, not the entries, so the current entry or a missing child leaves
    // no hole in the grid.
    uint32_t slot = 0;
    const uint32_t columns = m_style->columns;
    for (uint32_t i = 0; i < m_entryCodes.Count(); ++i) {
        const FrameId entry = FrameGetChild(ThisFrame(), static_cast<int32_t>(i + 1));
        if (!entry)
            continue;
        if (i == m_currentSelectionEntryIndex) {
            FrameSetRect(entry, panel.selected);
            continue;
        }
        // With 4 columns, slot 5 lands in column 1 of row 1. Row 0 is the one nearest the widget,
        // in either direction, because the finished cell is mirrored.
        const float x = panel.gridStart.x + (slot % columns) * (panel.cellSize.x + GRID_SELECT_SPACING);
        const float y = panel.gridStart.y + (slot / columns) * (panel.cellSize.y + GRID_SELECT_SPACING);
        RectF cell = {x, y, x + panel.cellSize.x, y + panel.cellSize.y};
        FrameSetRect(entry, down ? Mirror(cell, cy) : cell);
        ++slot;
    }
    if (const FrameId title = FrameGetChild(ThisFrame(), GRID_SELECT_CHILD_TITLE)) {
        const Vec2 size = FrameGetNativeSize(title);
        const float cx = (rect.x0 + rect.x1) / 2.0f;
        // Centred at its native size beyond the last row; titleBottom already includes the gap.
        const RectF r = {cx - size.x / 2.0f, panel.titleBottom, cx + size.x / 2.0f, panel.titleBottom + size.y};
        FrameSetRect(title, down ? Mirror(r, cy) : r);
    }
    // The panel is drawn from the same geometry, so a new layout needs new content.
    FrameInvalidateContent(ThisFrame());
}

void CGridSelect::BuildContent(const RectF& rect) {
    GridSelectPanel panel;
    ComputePanel(rect, OpensDownwards(), &panel);
    const GridSelectStyle& s = *m_style;
    const struct {
        uint32_t art;
        Vec2 size;
        const RectF* rect;
        bool shown;
    } parts[] = {{s.nearCapArt, s.nearCapSize, &panel.nearCap, true},
                 {s.middleArt, s.middleSize, &panel.middle, panel.middleShown},
                 {s.farCapArt, s.farCapSize, &panel.farCap, true}};
    for (const auto& part : parts) {
        if (!part.shown)
            continue;
        wchar path[FILE_ID_PATH_CHARS] = {};
        // A part whose path or material cannot be had is skipped, and the other parts are still
        // drawn.
        CIGrMaterial* material =
            FileMakeIdPath(part.art, path) ? UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED) : nullptr;
        if (!material)
            continue;
        FrameContentParams params;
        params.Init();
        params.SetLayer(0);
        params.SetMaterial(material, part.size);
        params.SetModelRect(*part.rect);
        // Swapping the vertical texture coordinates turns the art over to match the mirrored
        // rectangles.
        params.SetTextureRect(panel.flipped ? RectF{0, 1, 1, 0} : RectF{0, 0, 1, 1});
        FrameAddContent(ThisFrame(), params);
        // The reference is dropped only after the content has been added.
        RefCountPtrRelease(material);
    }
}

void CGridSelect::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(rec->content);
            break;
        case FRAME_MSG_HIT_TEST:
            // The point is in widget coordinates, hence a rectangle starting at 0, 0. The answer
            // goes through the result pointer, and nothing is written without one.
            if (FrameHitTestRec* rec = p1.As<FrameHitTestRec>(); rec && rec->result)
                *rec->result = Hit({0, 0, rec->width, rec->height}, {rec->x, rec->y}) ? 1 : 0;
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

// Reports the current entry's size alone; the panel is not counted, though it reaches outside the
// widget's rectangle. Without a current entry the answer is a 1000 by 1000 square.
int32_t CGridSelect::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId selected = m_currentSelectionEntryIndex != NONE
                                 ? FrameGetChild(ThisFrame(), static_cast<int32_t>(m_currentSelectionEntryIndex + 1))
                                 : 0;
    *query->nativeSize = selected ? FrameGetNativeSize(selected) : Vec2{NO_SELECTION_SIZE, NO_SELECTION_SIZE};
    return 0;
}

}  // namespace GridSelect

// Finds the grid as the entry's parent and reports the pick to its listener, if there is one. The
// grid's current entry stays as it was; acting on the pick is left to the listener.
void GridSelectEntryChosen(FrameId entryFrameId) {
    const FrameId gridId = entryFrameId ? FrameGetParent(entryFrameId) : 0;
    GridSelect::CGridSelect* grid = gridId ? GridSelect::CGridSelect::FromFrameId(gridId) : nullptr;
    if (!grid)
        return;
    const int32_t childCode = FrameGetChildCode(entryFrameId);
    // Child code 3 is index 2. The title's code 0 would wrap to the largest unsigned value, which
    // is why the child code itself is tested as well.
    const uint32_t index = static_cast<uint32_t>(childCode - 1);
    uint32_t code = 0;
    ASSERTMSG(childCode >= 1 && index < grid->GetEntryCount(), "index < m_count");
    if (childCode < 1 || !grid->EntryCodeAt(index, &code))
        return;
    if (IGridSelectNotify* notify = grid->Notify())
        notify->OnGridItemSelected(gridId, code);
}

}  // namespace Ui
