/*
 * Draws a sortable table: a strip of column headers above a scrolling, striped list of rows, each
 * row holding one cell frame per column. The grid owns the column slots, and headers and rows
 * reach it through notify interfaces. A header click or SortByColumn both end in OnSortRequest,
 * which stores the sort column and gives the list a compare function that calls back through
 * CGridRow::Compare. Widths travel in a loop: rows report cell widths while laying out, the grid
 * keeps the widest, Distribute shares out the space, and the rows lay out again.
 */
#include "Game/Ui/Controls/CtlGridView.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>

namespace Ui {

namespace {

// The style words go straight to FrameCreate, or to the list and view helpers, when the frames
// below are made.
constexpr uint32_t VIEW_STYLES = 0x1000 | 0x10030;
constexpr uint32_t PAGE_STYLES = 0x30;
constexpr uint32_t HEADER_STYLES = 0xB0;
constexpr uint32_t HEADER_CONTENT_STYLES = 0x30;
constexpr uint32_t ROW_STYLES = 0x30;
constexpr uint32_t CELL_STYLES = 0x30;
constexpr uint32_t BACKGROUND_STYLES = 0x08;
constexpr uint32_t ARROW_STYLES = 0xB0;
// Child codes are unique only within one parent, so the view, a header's content and a row's
// background can all use 0.
constexpr int32_t CHILD_VIEW = 0;
constexpr int32_t HEADER_CHILD_CONTENT = 0;
constexpr int32_t HEADER_CHILD_ARROW = 1;
constexpr int32_t ROW_CHILD_BACKGROUND = 0;
constexpr float UNSORTED_OPACITY = 0.4f;
constexpr float PI = 3.14159265358979f;
// The shown part of the 32 x 32 arrow art.
constexpr float ARROW_ART = 32.0f;
// Width 22 and height 32; both the arrow's native size and its texture coordinates come from this
// rectangle, so changing it alters layout as well as drawing.
constexpr RectF ARROW_RECT = {5.0f, 0.0f, 27.0f, 32.0f};
constexpr uint32_t ART_INSET_BAR = 354957;
constexpr uint32_t ART_MATERIAL_STRIPE_DIMS = 16;

// Shifts columns up by one because code 0 is taken by the view in the grid and by the background
// in a row. Column 0 becomes child 1, column 4 becomes child 5. Header frames and cells share this
// mapping.
int32_t CellCode(int32_t col) {
    return col + 1;
}

//----------------------------------------------------------------------------
// The sort arrow: a part of the arrow art, turned half round when descending.
//----------------------------------------------------------------------------

struct ArrowRecord {
    uint32_t art = CTL_GRID_ART_ARROW;
    bool turned = false;
};

// Frame procedure of the arrow. Its state is an ArrowRecord kept in the frame's slot from create
// to destroy, and ArrowSet changes that record from outside through the object query.
int32_t ArrowProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            Ctl::NewSlotRecord<ArrowRecord>(hdr);
            break;
        case FRAME_MSG_DESTROY:
            // The slot can be empty here, so the record is freed only when there is one.
            if (hdr.param && *hdr.param)
                Ctl::FreeSlotRecord(hdr, static_cast<ArrowRecord*>(*hdr.param));
            return 0;
        case FRAME_MSG_GET_OBJECT:
            // Answers null when no record exists, which ArrowSet takes as nothing to update.
            if (void** out = p2.As<void*>())
                *out = hdr.param ? *hdr.param : nullptr;
            return 0;
        case FRAME_MSG_NATIVE_SIZE:
            // The size is fixed by the art, 22 by 32, whatever space is offered.
            return Ctl::AnswerNativeSize(hdr, p1, p2, [](const FrameNativeSizeRec&) {
                return Vec2{ARROW_RECT.x1 - ARROW_RECT.x0, ARROW_RECT.y1 - ARROW_RECT.y0};
            });
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
                rec && hdr.param && *hdr.param) {
                const ArrowRecord* arrow = static_cast<const ArrowRecord*>(*hdr.param);
                // Turns art pixels into 0..1 coordinates with the vertical axis flipped: u runs
                // from 5/32 = 0.156 to 27/32 = 0.844, and v from 1 - 32/32 = 0 to 1 - 0/32 = 1.
                RectF texture = {ARROW_RECT.x0 / ARROW_ART, 1.0f - ARROW_RECT.y1 / ARROW_ART,
                                 ARROW_RECT.x1 / ARROW_ART, 1.0f - ARROW_RECT.y0 / ARROW_ART};
                // Swapping both corners mirrors the art on both axes, which equals a half turn, so
                // no second picture is needed for descending order.
                if (arrow->turned)
                    texture = {texture.x1, texture.y1, texture.x0, texture.y0};
                CtlDialogAddArt(hdr.frameId, {0, {arrow->art}, 1, UI_SHADER_TEXTURED, {ARROW_ART, ARROW_ART},
                                              {0.0f, 0.0f, rec->width, rec->height}, 0xFFFFFFFF, {texture}, nullptr,
                                              nullptr});
            }
            return 0;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

// Changes the picture and direction of an arrow frame. The record is read only when content is
// built, so the content must be invalidated for a change to show. A zero frame id or a missing
// record is ignored.
void ArrowSet(FrameId arrow, uint32_t art, bool turned) {
    if (ArrowRecord* rec = arrow ? static_cast<ArrowRecord*>(FrameGetObject(arrow)) : nullptr) {
        rec->art = art;
        rec->turned = turned;
        FrameInvalidateContent(arrow);
    }
}

//----------------------------------------------------------------------------
// Stripes
//----------------------------------------------------------------------------

void DrawStripes(const FrameMsgHdr& hdr, const FrameBuildContentRec& rec) {
    // The material is obtained once for all stripes and released after the loop; an exit added in
    // between would have to release it too.
    CIGrMaterial* material = CtlDialogArtMaterial({CTL_GRID_ART_STRIPE}, UI_SHADER_TEXTURED);
    if (!material)
        return;
    // Selects which half of the shown rows is painted. With parity 0 the rows at index 0, 2, 4 get
    // a stripe; with the extra style set it is 1, 3, 5.
    const uint32_t parity = (hdr.styles & FRAME_STYLE_EX) ? 1 : 0;
    uint32_t index = 0;
    for (FrameId child = FrameGetRelative(hdr.frameId, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(hdr.frameId, FRAME_REL_NEXT_CREATED, child)) {
        // A hidden row takes no place in the list and no stripe.
        if (!FrameIsShown(child))
            continue;
        // The index advances for each shown row, painted or not, so this increment has to stay
        // after the hidden check and ahead of the skip.
        if ((index++ & 1) != parity)
            continue;
        // The row supplies the vertical extent only; the horizontal one comes from the list's
        // content area, so a stripe spans the full list even where the row is narrower.
        const RectF rect = FrameRectToClient(hdr.frameId, FrameGetRect(child));
        FrameContentParams item;
        item.Init();
        item.SetLayer(0);
        item.SetMaterialInt(material, ART_MATERIAL_STRIPE_DIMS, ART_MATERIAL_STRIPE_DIMS);
        item.SetModelRect({rec.content.x0, rect.y0, rec.content.x1, rect.y1});
        FrameAddContent(hdr.frameId, item);
    }
    CtlDialogArtRelease(material);
}

// Adds stripes on top of a list procedure without replacing it: class info names the given base,
// and the two handled messages still go on to the default handling.
int32_t StripedProc(FrameProc base, const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, base);
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                DrawStripes(hdr, *rec);
            break;
        case FRAME_MSG_LAYOUT:
            // Stripe positions come from the row rectangles, so they are stale once a layout
            // moves, adds or hides rows.
            FrameInvalidateContent(hdr.frameId);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

// Tells the list whether row a belongs after row b. Equal rows, or a frame that yields no row
// object, answer 0 and so request no swap.
int32_t RowAfterAscending(FrameId a, FrameId b) {
    const GridView::CGridRow* rowA = GridView::CGridRow::FromFrameId(a);
    const GridView::CGridRow* rowB = GridView::CGridRow::FromFrameId(b);
    return rowA && rowB && rowA->Compare(rowB) > 0;
}

// Swaps the arguments instead of negating the result. Negation would turn a tie into "after" in
// both directions; this way equal rows answer 0 for either order.
int32_t RowAfterDescending(FrameId a, FrameId b) {
    return RowAfterAscending(b, a);
}

}  // namespace

// Striped form of the plain frame list; the grid uses it as the page of its view.
int32_t CtlStripedListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return StripedProc(CtlFrameListProc, hdr, p1, p2);
}

// The same stripes over the selectable list.
int32_t CtlStripedListProc2(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return StripedProc(CtlFrameListSelectProc, hdr, p1, p2);
}

namespace GridView {

//============================================================================
// Column header
//============================================================================

void CColumnHeader::Create(const FrameParam* createParam) {
    (void)createParam;
    // The arrow is created once and then shown or hidden by UpdateVisuals, so later code can
    // change its state without recreating it.
    const FrameId arrow = FrameCreate(ThisFrame(), ARROW_STYLES, HEADER_CHILD_ARROW, ArrowProc, nullptr);
    ASSERTMSG(arrow, "frameId");
    UpdateVisuals();
    FrameMouseEnable(ThisFrame(), 0x11);
}

// Brings arrow art, direction, opacity and visibility into line with m_flags; every method that
// changes the flags calls it afterwards. Layout and native size are both invalidated because
// showing or hiding the arrow changes the header's width.
void CColumnHeader::UpdateVisuals() {
    const FrameId arrow = FrameGetChild(ThisFrame(), HEADER_CHILD_ARROW);
    ArrowSet(arrow, (m_flags & FLAG_SORTED) ? CTL_GRID_ART_ARROW_SORTED : CTL_GRID_ART_ARROW,
             (m_flags & FLAG_DESCENDING) != 0);
    FrameSetOpacity(ThisFrame(), (m_flags & FLAG_SORTED) ? 1.0f : UNSORTED_OPACITY);
    if (arrow)
        FrameShow(arrow, (m_flags & FLAG_ARROW) != 0);
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
}

void CColumnHeader::SetSorted(bool descending) {
    // The flags are settled before the notify call, because the grid may answer with ClearSorted
    // when the column has no compare handler, and that must have the last word.
    m_flags = (m_flags & ~FLAG_DESCENDING) | FLAG_SORTED | (descending ? uint32_t(FLAG_DESCENDING) : 0u);
    UpdateVisuals();
    if (IColumnHeaderNotify* notify = Notify())
        notify->OnSortRequest(m_col, descending);
}

// Sends no notification, so the grid can call it from inside OnSortRequest without starting
// another sort request.
void CColumnHeader::ClearSorted() {
    m_flags &= ~(FLAG_SORTED | FLAG_DESCENDING);
    UpdateVisuals();
}

void CColumnHeader::SetColumn(int32_t col, bool arrow) {
    m_col = col;
    m_flags = arrow ? (m_flags | FLAG_ARROW) : (m_flags & ~FLAG_ARROW);
    UpdateVisuals();
}

FrameId CColumnHeader::SetContent(FrameProc proc) {
    // Old and new content use the same child code, so the old frame has to go first. A null proc
    // just removes the content.
    if (const FrameId old = FrameGetChild(ThisFrame(), HEADER_CHILD_CONTENT))
        FrameDestroy(old);
    const FrameId content = proc ? FrameCreate(ThisFrame(), HEADER_CONTENT_STYLES, HEADER_CHILD_CONTENT, proc, nullptr) : 0;
    m_flags = content ? (m_flags & ~FLAG_ARROW) : (m_flags | FLAG_ARROW);
    UpdateVisuals();
    return content;
}

void CColumnHeader::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_MOUSE_DOWN) {
        // The first press sorts ascending and later presses flip the direction: unsorted,
        // ascending, descending, ascending. A press does not lead back to unsorted.
        if (m_flags & FLAG_SORTED)
            m_flags ^= FLAG_DESCENDING;
        else
            m_flags = (m_flags | FLAG_SORTED) & ~FLAG_DESCENDING;
        UpdateVisuals();
        if (IColumnHeaderNotify* notify = Notify())
            notify->OnSortRequest(m_col, (m_flags & FLAG_DESCENDING) != 0);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        // The content is placed first and consumes width from these margins, so the arrow, placed
        // with what remains, lands to its right. Reversing the two would put the arrow on the
        // left.
        RectF margins = rec->content;
        if (const FrameId content = FrameGetChild(ThisFrame(), HEADER_CHILD_CONTENT))
            FramePlaceInMargins(content,
                                FRAME_MARGINS_PLACE_CONSUME_WIDTH | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER,
                                &margins, nullptr);
        if (const FrameId arrow = FrameGetChild(ThisFrame(), HEADER_CHILD_ARROW); arrow && (m_flags & FLAG_ARROW))
            FramePlaceInMargins(arrow, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
    }
}

int32_t CColumnHeader::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Widths add up and heights take the larger: content of 60 by 20 with a visible arrow asks for
    // 82 by 32, and without the arrow for 60 by 20.
    Vec2 size = {0.0f, 0.0f};
    if (const FrameId content = FrameGetChild(ThisFrame(), HEADER_CHILD_CONTENT))
        size = FrameMeasureNativeSize(content, {query->availableWidth, query->availableHeight});
    if (m_flags & FLAG_ARROW) {
        size.x += ARROW_RECT.x1 - ARROW_RECT.x0;
        size.y = std::max(size.y, ARROW_RECT.y1 - ARROW_RECT.y0);
    }
    *query->nativeSize = size;
    return 0;
}

//============================================================================
// Row
//============================================================================

void CGridRow::Resort() {
    // The row does not know its place in the list, so it passes its id to the grid, which asks the
    // list to move it.
    if (IGridRowNotify* notify = Notify())
        notify->ResortRow(m_rowId);
}

// Creates the cell for a column. A column holds one cell per row: if one exists already the assert
// fires, and past the assert the existing frame is returned and proc is not used.
FrameId CGridRow::SetCell(FrameProc proc, int32_t col) {
    ASSERTMSG(!GetColumnFrame(col), "!GetColumnFrame(col)");
    if (const FrameId old = GetColumnFrame(col))
        return old;
    const FrameId cell = FrameCreate(ThisFrame(), CELL_STYLES, CellCode(col), proc, nullptr);
    if (!cell)
        return 0;
    // Cells sit at depth 1, above the background at 0.
    FrameSetZOrder(cell, 1);
    IGridRowNotify* notify = Notify();
    // A cell added to a column that is currently hidden must start hidden too; without a notify
    // interface it is also hidden.
    ShowColumn(col, notify && notify->IsColumnShown(col));
    return cell;
}

FrameId CGridRow::GetColumnFrame(int32_t col) const {
    // The sign check matters because column -1 would map to child code 0, which is the row's
    // background.
    return col >= 0 ? FrameGetChild(ThisFrame(), CellCode(col)) : 0;
}

FrameId CGridRow::GetBackground() const {
    return FrameGetChild(ThisFrame(), ROW_CHILD_BACKGROUND);
}

// Replaces the background, destroying the previous one first since both use the same child code. A
// null proc leaves the row without a background and returns 0.
FrameId CGridRow::SetBackground(FrameProc proc) {
    if (const FrameId old = GetBackground())
        FrameDestroy(old);
    if (!proc)
        return 0;
    const FrameId background = FrameCreate(ThisFrame(), BACKGROUND_STYLES, ROW_CHILD_BACKGROUND, proc, nullptr);
    if (background)
        FrameSetZOrder(background, 0);
    return background;
}

void CGridRow::ShowColumn(int32_t col, bool show) {
    if (const FrameId cell = GetColumnFrame(col))
        FrameShow(cell, show);
    // Runs even when this row has no cell in the column, because the cells to the right of it
    // still shift.
    FrameInvalidateLayout(ThisFrame());
}

// Compares two rows on the grid's current sort column by giving both cells to that column's
// handler; a positive result puts this row after the other. A row without an id or notify
// interface yet counts as equal.
int32_t CGridRow::Compare(const IGridRow* other) const {
    const IGridRowNotify* notify = Notify();
    if (!notify || m_rowId == -1 || !other)
        return 0;
    int32_t col = ICtlGridView::INVALID_COL;
    CtlGridSortHandler sortHandler = nullptr;
    notify->GetSortInfo(&col, &sortHandler);
    ASSERTMSG(col != ICtlGridView::INVALID_COL, "sortColumn != ICtlGridView::INVALID_COL");
    ASSERTMSG(sortHandler, "sortHandler");
    if (col == ICtlGridView::INVALID_COL || !sortHandler)
        return 0;
    // Either cell may be 0 when a row has nothing in the sort column, so a sort handler has to
    // cope with a missing frame.
    return sortHandler(GetColumnFrame(col), other->GetColumnFrame(col));
}

// Places cells at the column widths held by the grid, so cells line up with the headers, and
// reports each cell's native width back.
void CGridRow::Layout(const RectF& rect) {
    IGridRowNotify* notify = Notify();
    if (!notify)
        return;
    float x0 = rect.x0;
    const uint32_t count = notify->GetColumnCount();
    for (uint32_t c = 0; c < count; ++c) {
        const int32_t col = static_cast<int32_t>(c);
        if (!notify->IsColumnShown(col))
            continue;
        const float W = notify->GetColumnWidth(col);
        uint32_t flags = 0;
        notify->GetColumnFlags(col, &flags);
        if (const FrameId cell = GetColumnFrame(col)) {
            const Vec2 size = FrameGetNativeSize(cell);
            // Right alignment is tested first and wins if both flags are set. For x0 = 10, a
            // column of 100 and a cell of 30, x is 10 for left, 80 for right and 45 for centre.
            float x = x0;
            if (flags & CTL_GRID_COLUMN_RIGHT)
                x = x0 + W - size.x;
            else if (flags & CTL_GRID_COLUMN_CENTER)
                x = x0 + (W - size.x) / 2.0f;
            // Only left-aligned cells are stretched to the column; a stretched cell would leave
            // nothing to centre or push right.
            const bool full = (flags & CTL_GRID_COLUMN_FULL_WIDTH) &&
                              !(flags & (CTL_GRID_COLUMN_CENTER | CTL_GRID_COLUMN_RIGHT));
            const float width = full ? W : size.x;
            const float y = rect.y0 + ((rect.y1 - rect.y0) - size.y) / 2.0f;
            FrameSetRect(cell, {x, y, x + width, y + size.y});
            // Reports the native width, not the width given to the cell, so a column can learn
            // that it is too narrow and grow.
            notify->ReportCellWidth(col, size.x);
        }
        // Advances for a shown column even if this row has no cell there, which keeps the later
        // cells under their headers.
        x0 += W + CTL_GRID_COLUMN_GAP;
    }
}

void CGridRow::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(rec->content);
}

// A row takes the whole offered width and the height of its tallest cell. The background is left
// out because it must not decide the height. Cells of hidden columns are not skipped.
int32_t CGridRow::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    float height = 0.0f;
    for (FrameId child = FrameGetRelative(ThisFrame(), FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(ThisFrame(), FRAME_REL_NEXT_CREATED, child))
        if (FrameGetChildCode(child) != ROW_CHILD_BACKGROUND)
            height = std::max(height, FrameGetNativeSize(child).y);
    *query->nativeSize = {query->availableWidth, height};
    return 0;
}

//============================================================================
// Grid
//============================================================================

CCtlGridView::~CCtlGridView() {
    m_columns.Free();
}

void CCtlGridView::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId view = FrameCreate(ThisFrame(), VIEW_STYLES, CHILD_VIEW, CtlViewSkinProc, nullptr);
    ASSERTMSG(view, "frameId");
    if (!view)
        return;
    // Depth 0 keeps the view beneath the headers, which AddColumn puts at 1.
    FrameSetZOrder(view, 0);
    CtlViewSetPage(view, PAGE_STYLES, CtlStripedListProc, nullptr);
}

// The rows are children of the view's page, not of the grid, so row operations start here. Returns
// 0 if the view does not exist.
FrameId CCtlGridView::GetRowList() const {
    const FrameId view = FrameGetChild(ThisFrame(), CHILD_VIEW);
    return view ? CtlViewGetPageFrameId(view) : 0;
}

FrameId CCtlGridView::GetHeaderFrame(int32_t col) const {
    // A slot can exist without a header: AddColumn pads the array with slots whose childCode is
    // INVALID_COL.
    return ValidColumn(col) && m_columns[col].childCode != INVALID_COL
               ? FrameGetChild(ThisFrame(), m_columns[col].childCode)
               : 0;
}

CColumnHeader* CCtlGridView::Header(int32_t col) const {
    return CColumnHeader::FromFrameId(GetHeaderFrame(col));
}

// Tests only that a slot exists; padding slots that have no header pass as well.
bool CCtlGridView::ValidColumn(int32_t col) const {
    return col >= 0 && static_cast<uint32_t>(col) < m_columns.Count();
}

FrameId CCtlGridView::RowFrame(int32_t rowId) const {
    const FrameId list = GetRowList();
    return list ? CtlFrameListGetItemFrameId(list, rowId) : 0;
}

// Registers a column and creates its header. Columns may come in any order, but an index can be
// used only once; a negative or occupied index returns 0.
FrameId CCtlGridView::AddColumn(int32_t col, CtlGridSortHandler sortHandler, FrameProc headerProc, uint32_t flags) {
    ASSERTMSG(col >= 0, "col >= 0");
    const bool free = !ValidColumn(col) || m_columns[col].childCode == INVALID_COL;
    ASSERTMSG(free, "m_columns.Count() <= col || m_columns[col].childCode == INVALID_COL");
    if (col < 0 || !free)
        return 0;
    // Fills the gap up to col with hidden, empty slots. Adding column 3 to an empty grid makes
    // slots 0 to 3, and 0 to 2 stay unused until their own AddColumn.
    while (m_columns.Count() <= static_cast<uint32_t>(col))
        m_columns.Add({INVALID_COL, 0, nullptr, 0, 0.0f, 0.0f});
    // Taken after the padding loop, since growing the array can move its elements.
    Column& column = m_columns[col];
    column.flags = flags;
    column.sortHandler = sortHandler;
    column.childCode = CellCode(col);
    column.shown = 1;
    const FrameId header = CreateChild<CColumnHeader>(ThisFrame(), HEADER_STYLES, column.childCode, nullptr,
                                                      static_cast<IColumnHeaderNotify*>(this));
    if (!header)
        return 0;
    FrameSetZOrder(header, 1);
    if (CColumnHeader* object = CColumnHeader::FromFrameId(header)) {
        // The header needs its column index before it can report a click, as OnSortRequest
        // identifies the column by that number.
        object->SetColumn(col, sortHandler != nullptr);
        object->SetContent(headerProc);
    }
    FrameInvalidateLayout(ThisFrame());
    return header;
}

FrameId CCtlGridView::AddColumnPlain(int32_t col, CtlGridSortHandler sortHandler, uint32_t flags) {
    return AddColumn(col, sortHandler, nullptr, flags);
}

// Removes the rows but leaves columns, sort column and learned widths as they are.
void CCtlGridView::ClearRows() {
    if (const FrameId list = GetRowList())
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, 0, 0);
}

bool CCtlGridView::IsColumnShown(int32_t col) const {
    return ValidColumn(col) && m_columns[col].shown;
}

// Rows come and go with outside events: a row already gone is no error.
void CCtlGridView::RemoveRow(int32_t rowId) {
    if (const FrameId list = GetRowList(); list && RowFrame(rowId))
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_REMOVE_ITEM, rowId, 0);
}

// Steps through the rows in list order: pass -1 for the first, then the id just received, until -1
// comes back. That makes -1 unusable as a row id. Hidden rows are included. Fetch the next id
// before removing a row, since the step is looked up from the current id.
int32_t CCtlGridView::GetNextRow(int32_t rowId) const {
    const FrameId list = GetRowList();
    if (!list)
        return -1;
    FrameId frame = 0;
    int32_t code = -1;
    CtlFrameListGetRelatedItem(list, rowId == -1 ? CTL_FRAME_LIST_FIRST : CTL_FRAME_LIST_NEXT, rowId, &frame, &code);
    return frame ? code : -1;
}

FrameId CCtlGridView::GetCellFrame(int32_t rowId, int32_t col) const {
    const FrameId row = RowFrame(rowId);
    ASSERTMSG(row, "rowFrameId");
    const CGridRow* object = CGridRow::FromFrameId(row);
    return object ? object->GetColumnFrame(col) : 0;
}

FrameId CCtlGridView::GetRowBackgroundFrame(int32_t rowId) const {
    const FrameId row = RowFrame(rowId);
    ASSERTMSG(row, "rowFrameId");
    const CGridRow* object = CGridRow::FromFrameId(row);
    return object ? object->GetBackground() : 0;
}

void CCtlGridView::SortByColumn(int32_t col, bool descending) {
    ASSERTMSG(ValidColumn(col), "col < m_columns.Count()");
    // Goes through the header instead of sorting directly, so its look and the list order change
    // together; SetSorted then calls back into OnSortRequest.
    if (CColumnHeader* header = ValidColumn(col) ? Header(col) : nullptr)
        header->SetSorted(descending);
}

void CCtlGridView::ShowColumn(int32_t col, bool show) {
    ASSERTMSG(ValidColumn(col), "col < m_columns.Count()");
    if (!ValidColumn(col) || (m_columns[col].shown != 0) == show)
        return;
    // The slot is updated first because layout and cells added later read the shown state from it.
    // The header and the existing cells follow, and the final layout shares the widths out again.
    m_columns[col].shown = show ? 1 : 0;
    if (const FrameId header = GetHeaderFrame(col))
        FrameShow(header, show);
    for (int32_t id = GetNextRow(-1); id != -1; id = GetNextRow(id))
        if (IGridRow* row = GetRow(id))
            row->ShowColumn(col, show);
    FrameInvalidateLayout(ThisFrame());
}

void CCtlGridView::ShowRow(int32_t rowId, bool show) {
    if (const FrameId list = GetRowList(); list && RowFrame(rowId))
        CtlFrameListShowItem(list, rowId, show);
}

// Creates a row in the list and connects it to the grid. SetCell and SetRowBackground call it only
// after a lookup finds no row with that id.
IGridRow* CCtlGridView::AddRow(int32_t rowId) {
    const FrameId list = GetRowList();
    const FrameId row = list ? CtlFrameListAddItem(list, ROW_STYLES, rowId, &CGridRow::Proc, nullptr) : 0;
    ASSERTMSG(row, "frameId");
    if (!row)
        return nullptr;
    // Compare needs both the notify interface and the row id, so both are set before ResortRow
    // below.
    FrameSetNotify(row, static_cast<IGridRowNotify*>(this));
    CGridRow* object = CGridRow::FromFrameId(row);
    if (object)
        object->SetRowId(rowId);
    // The list placed the row before it could compare; without cells it
    // belongs after the rows that have them.
    ResortRow(rowId);
    return object;
}

// Creates the row on first use, so a caller can fill a table cell by cell. Adding a cell does not
// move the row; Resort on the row does that once its sort value is in place.
FrameId CCtlGridView::SetCell(int32_t rowId, int32_t col, FrameProc cellProc) {
    ASSERTMSG(ValidColumn(col), "col < m_columns.Count()");
    if (!ValidColumn(col))
        return 0;
    IGridRow* row = GetRow(rowId);
    if (!row)
        row = AddRow(rowId);
    return row ? row->SetCell(cellProc, col) : 0;
}

FrameId CCtlGridView::SetRowBackground(int32_t rowId, FrameProc backgroundProc) {
    IGridRow* row = GetRow(rowId);
    if (!row)
        row = AddRow(rowId);
    return row ? row->SetBackground(backgroundProc) : 0;
}

IGridRow* CCtlGridView::GetRow(int32_t rowId) const {
    return CGridRow::FromFrameId(RowFrame(rowId));
}

// Common end of header clicks and SortByColumn: validates the column, moves the sorted mark,
// reorders the list and tells the owner last, when the new state can already be queried.
void CCtlGridView::OnSortRequest(int32_t col, bool descending) {
    ASSERTMSG(ValidColumn(col), "col < m_columns.Count()");
    if (!ValidColumn(col))
        return;
    // A column without a compare handler cannot order the rows.
    if (!m_columns[col].sortHandler) {
        // The header has already marked itself sorted, so that is undone here. The previous sort
        // column and the list order stay untouched.
        if (CColumnHeader* header = Header(col))
            header->ClearSorted();
        return;
    }
    if (m_sortCol != col && ValidColumn(m_sortCol))
        if (CColumnHeader* header = Header(m_sortCol))
            header->ClearSorted();
    // Must precede the handler calls: the compare functions carry no column and find it through
    // GetSortInfo, so a sort started earlier would use the old one.
    m_sortCol = col;
    if (const FrameId list = GetRowList()) {
        // Going from one ascending column to another passes the same function pointer although the
        // order now differs. Clearing it first makes the second call a change of handler.
        CtlFrameListSetSortHandler(list, nullptr);
        CtlFrameListSetSortHandler(list, descending ? RowAfterDescending : RowAfterAscending);
    }
    if (ICtlGridViewNotify* notify = static_cast<ICtlGridViewNotify*>(GetNotify()))
        notify->OnSortChanged(col, descending);
}

// The direction is kept in the sorted header's flags, not in the grid. Without a sort column the
// answer is false.
bool CCtlGridView::IsSortDescending() const {
    const CColumnHeader* header = ValidColumn(m_sortCol) ? Header(m_sortCol) : nullptr;
    return header && (header->GetFlags() & CColumnHeader::FLAG_DESCENDING);
}

void CCtlGridView::GetColumnFlags(int32_t col, uint32_t* outFlags) const {
    if (outFlags)
        *outFlags = ValidColumn(col) ? m_columns[col].flags : 0;
}

float CCtlGridView::GetColumnWidth(int32_t col) const {
    ASSERTMSG(ValidColumn(col), "col < m_columns.Count()");
    // Natural width plus the share set by Distribute. The extra is negative when columns are
    // squeezed, so this can be less than the natural width.
    return ValidColumn(col) ? m_columns[col].width + m_columns[col].extra : 0.0f;
}

float CCtlGridView::GetColumnNaturalWidth(int32_t col) const {
    return ValidColumn(col) ? m_columns[col].width : 0.0f;
}

float CCtlGridView::GetColumnExtra(int32_t col) const {
    return ValidColumn(col) ? m_columns[col].extra : 0.0f;
}

void CCtlGridView::GetSortInfo(int32_t* outCol, CtlGridSortHandler* outSortHandler) const {
    ASSERTMSG(outCol, "outCol");
    ASSERTMSG(outSortHandler, "outSortHandler");
    if (!outCol || !outSortHandler)
        return;
    *outCol = m_sortCol;
    *outSortHandler = ValidColumn(m_sortCol) ? m_columns[m_sortCol].sortHandler : nullptr;
}

void CCtlGridView::RowEvent(uint32_t word0, uint32_t word1) {
    if (ICtlGridViewNotify* notify = static_cast<ICtlGridViewNotify*>(GetNotify()))
        notify->OnRowEvent(word0, word1);
}

void CCtlGridView::ResortRow(int32_t rowId) {
    const FrameId list = GetRowList();
    // Without a sort column there is no order to restore, so the request is dropped; an unknown
    // row id is ignored as well.
    if (list && m_sortCol != INVALID_COL && RowFrame(rowId))
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_RESORT_ITEM, rowId, 0);
}

void CCtlGridView::ReportCellWidth(int32_t col, float width) {
    ASSERTMSG(ValidColumn(col), "col < m_columns.Count()");
    // Widths only grow. This also ends the layout loop: a report causes a new layout only when it
    // beats the stored width, so repeated equal reports do nothing.
    if (!ValidColumn(col) || width <= m_columns[col].width)
        return;
    m_columns[col].width = width;
    InvalidateRows();
    FrameInvalidateLayout(ThisFrame());
}

void CCtlGridView::InvalidateRows() const {
    for (int32_t id = GetNextRow(-1); id != -1; id = GetNextRow(id))
        if (const FrameId row = RowFrame(id))
            FrameInvalidateLayout(row);
}

// Replaces the previous content of the array with the ids of visible rows, in list order.
void CCtlGridView::GetShownRows(TFArray<int32_t>* rowIds) const {
    rowIds->SetCount(0);
    for (int32_t id = GetNextRow(-1); id != -1; id = GetNextRow(id))
        if (const FrameId row = RowFrame(id); row && FrameIsShown(row))
            rowIds->Add(id);
}

// Sets each column's extra so the shown columns fit the given width. Layout and NativeSize call it
// before they read any column width.
void CCtlGridView::Distribute(float available) {
    uint32_t stretch = 0;
    float total = 0.0f;
    for (uint32_t c = 0; c < m_columns.Count(); ++c) {
        Column& column = m_columns[c];
        if (!column.shown)
            continue;
        // Each shown column pays for one gap, the last one included, matching how Layout and
        // NativeSize add them.
        available -= CTL_GRID_COLUMN_GAP;
        stretch += (column.flags & CTL_GRID_COLUMN_STRETCH) ? 1 : 0;
        // A column is never narrower by nature than its header, even when its cells are small or
        // absent.
        if (const FrameId header = GetHeaderFrame(static_cast<int32_t>(c)))
            column.width = std::max(column.width, FrameGetNativeSize(header).x);
        total += column.width;
    }
    if (available > total && stretch) {
        // Spare room is split evenly among stretch columns. With 300 left after gaps, natural
        // widths 80 and 120 and one stretch column, that column gets 100 extra.
        const float share = (available - total) / static_cast<float>(stretch);
        for (uint32_t c = 0; c < m_columns.Count(); ++c)
            m_columns[c].extra =
                m_columns[c].shown && (m_columns[c].flags & CTL_GRID_COLUMN_STRETCH) ? share : 0.0f;
    } else if (available < total) {
        // Shrinks in proportion. With 150 left and widths 80 and 120 the scale is 0.75, the extras
        // are -20 and -30, and the columns become 60 and 90. The clamp stops at width 0 when the
        // gaps alone exceed the space.
        const float scale = std::clamp(available / total, 0.0f, 1.0f);
        for (uint32_t c = 0; c < m_columns.Count(); ++c)
            m_columns[c].extra = -(1.0f - scale) * m_columns[c].width;
    } else {
        // An exact fit, or spare room with no column willing to stretch, keeps the natural widths.
        // Old extras have to be cleared.
        for (uint32_t c = 0; c < m_columns.Count(); ++c)
            m_columns[c].extra = 0.0f;
    }
    // Rows read the column widths during their own layout, so they must run it again to follow the
    // headers.
    InvalidateRows();
}

void CCtlGridView::Layout(const RectF& rect) {
    Distribute(rect.x1 - rect.x0);
    float x = rect.x0;
    // Vertical coordinates grow upward, so the header strip hangs from y1 and the view fills what
    // lies below. If the grid is shorter than the strip, bottom stops at y0 and the view gets zero
    // height.
    const float top = rect.y1;
    const float bottom = std::max(rect.y0, rect.y1 - CTL_GRID_HEADER_HEIGHT);
    for (uint32_t c = 0; c < m_columns.Count(); ++c) {
        const int32_t col = static_cast<int32_t>(c);
        const FrameId header = GetHeaderFrame(col);
        if (!m_columns[c].shown || !header)
            continue;
        const float width = std::max(0.0f, GetColumnWidth(col));
        FrameSetRect(header, {x, bottom, x + width, top});
        x += width + CTL_GRID_COLUMN_GAP;
    }
    if (const FrameId view = FrameGetChild(ThisFrame(), CHILD_VIEW))
        FrameSetRect(view, {rect.x0, rect.y0, rect.x1, bottom});
}

void CCtlGridView::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(rec->content);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
            const RectF r = {0.0f, 0.0f, rec->width, rec->height};
            const float strip = std::max(r.y0, r.y1 - CTL_GRID_HEADER_HEIGHT);
            // The inset goes behind the row area only; the strip above it gets the bar art.
            UiDrawInsetBackground(ThisFrame(), 0, 1, {r.x0, r.y0, r.x1, strip}, 1.0f);
            // The horizontal texture range is width / 512, so the art keeps its scale: a grid 1024
            // wide runs from 0 to 2 instead of stretching one copy.
            CtlDialogAddArt(ThisFrame(), {0, {ART_INSET_BAR}, 1, UI_SHADER_TEXTURED, {512.0f, CTL_GRID_HEADER_HEIGHT},
                                          {r.x0, strip, r.x1, r.y1}, 0xFFFFFFFF,
                                          {RectF{0.0f, 0.0f, (r.x1 - r.x0) / 512.0f, 1.0f}}, nullptr, nullptr});
        }
    }
}

int32_t CCtlGridView::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // The column sum below depends on the extras, so they are first recomputed for the offered
    // width. Measuring therefore changes column state and invalidates the rows.
    Distribute(query->availableWidth);
    Vec2 measured = {0.0f, 0.0f};
    if (const FrameId view = FrameGetChild(ThisFrame(), CHILD_VIEW))
        measured = FrameMeasureNativeSize(view, {query->availableWidth, query->availableHeight - CTL_GRID_HEADER_HEIGHT});
    measured.y += CTL_GRID_HEADER_HEIGHT;
    float columns = 0.0f;
    for (uint32_t c = 0; c < m_columns.Count(); ++c)
        if (m_columns[c].shown && GetHeaderFrame(static_cast<int32_t>(c)))
            columns += GetColumnWidth(static_cast<int32_t>(c)) + CTL_GRID_COLUMN_GAP;
    // The offered height is a limit only when positive; zero or less means the full measured
    // height is returned.
    const float height = query->availableHeight > 0.0f ? std::min(measured.y, query->availableHeight) : measured.y;
    *query->nativeSize = {std::max({measured.x, 0.0f, columns}), height};
    return 0;
}

}  // namespace GridView

}  // namespace Ui
