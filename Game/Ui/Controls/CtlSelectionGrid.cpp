/*
 * Shows a few columns out of a larger set of equally sized element frames and slides them sideways
 * by pages. A page button only reports its own child code; OnScroll turns that into a new target
 * for the spring, and on each advance Update moves the spring and places, fades and enables the
 * elements from its current value. No element stores a row or column: both follow from its index,
 * the element count and the row count. The element size feeds the counts, the placement and,
 * through the notify interface, the buttons' own size.
 */
#include "Game/Ui/Controls/CtlSelectionGrid.h"

#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float SCROLL_SMOOTH = 0.25f;
constexpr float BACKGROUND_PIECE = 256.0f;
// An element takes input only above this opacity. The leaving column, at 1 - f, drops out once f
// reaches 0.1; the entering one, at f * f, joins when f passes about 0.949.
constexpr float FADE_LIMIT = 0.9f;
constexpr uint32_t BUTTON_STYLES = 0xB0;
constexpr uint32_t BUTTON_MOUSE = 0x17;
constexpr uint32_t ART_BACKGROUND = 193585;
constexpr uint32_t ART_BACK = 193586;
constexpr uint32_t ART_BACK_HOVER = 193587;
constexpr uint32_t ART_FORWARD = 193588;
constexpr uint32_t ART_FORWARD_HOVER = 193589;
constexpr Vec2 BACKGROUND_DIMS = {512.0f, 256.0f};
constexpr Vec2 BUTTON_DIMS = {128.0f, 128.0f};
constexpr RectF FULL = {0.0f, 0.0f, 1.0f, 1.0f};

FrameId Element(FrameId grid, uint32_t index) {
    return FrameGetChild(grid, Ui::CTL_SELECTION_GRID_FIRST_ELEMENT + static_cast<int32_t>(index));
}

}  // namespace

namespace Ui {

//============================================================================
// Page button
//============================================================================

void CCtlGridScrollButton::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), BUTTON_MOUSE);
}

// Asked of the grid at each use, since the grid gets its element size only after it has created
// the buttons. Without a notify the size is 0 by 0.
Vec2 CCtlGridScrollButton::ElementSize() const {
    Vec2 size = {0.0f, 0.0f};
    if (const ICtlGridScrollButtonNotify* notify = Notify())
        notify->GetElementSize(&size);
    return size;
}

void CCtlGridScrollButton::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                const Vec2 e = ElementSize();
                const bool over = FrameIsMouseOver(self);
                const uint32_t art = m_back ? (over ? ART_BACK_HOVER : ART_BACK) : (over ? ART_FORWARD_HOVER : ART_FORWARD);
                // The art is a whole element wide while NativeSize asks for half, so it hangs over
                // the side away from the elements. In a frame 20 wide with 40-unit elements the
                // back art runs from -20 to 20, the forward art from 0 to 40.
                const float x0 = m_back ? rec->width - e.x : 0.0f;
                const float y0 = (rec->height - e.y) / 2.0f;
                CtlDialogAddArt(self, {0, {art}, 1, UI_SHADER_TEXTURED, BUTTON_DIMS, {x0, y0, x0 + e.x, y0 + e.y},
                                       0xFFFFFFFF, {FULL}, nullptr, nullptr});
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            // The art is chosen while content is built, so a hover change needs a rebuild to show.
            FrameInvalidateContent(self);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            // The child code doubles as the direction: the forward button's code 1 is the value on
            // which OnScroll pages forward, so renumbering the children would break paging.
            if (ICtlGridScrollButtonNotify* notify = Notify())
                notify->OnScroll(FrameGetChildCode(self));
            break;
        default:
            break;
    }
}

int32_t CCtlGridScrollButton::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize) {
        const Vec2 e = ElementSize();
        *query->nativeSize = {e.x * 0.5f, e.y};
    }
    return 0;
}

//============================================================================
// Grid
//============================================================================

CCtlSelectionGrid::CCtlSelectionGrid() {
    m_scroll.m_smoothTime = SCROLL_SMOOTH;
}

void CCtlSelectionGrid::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    // The button casts its notify pointer straight back to this interface, which as a second base
    // can lie at another address than the grid, so the conversion happens before the pointer is
    // handed over.
    auto* notify = static_cast<ICtlGridScrollButtonNotify*>(this);
    const FrameId back =
        CreateChild<CCtlGridScrollButton>(self, BUTTON_STYLES, CTL_SELECTION_GRID_CHILD_BACK, nullptr, notify);
    CreateChild<CCtlGridScrollButton>(self, BUTTON_STYLES, CTL_SELECTION_GRID_CHILD_FORWARD, nullptr, notify);
    if (CCtlGridScrollButton* button = CCtlGridScrollButton::FromFrameId(back))
        button->SetBack();
}

FrameId CCtlSelectionGrid::GetNextElement(uint32_t* index) const {
    ASSERTMSG(index, "index");
    if (!index || *index >= m_count)
        return 0;
    return Element(ThisFrame(), (*index)++);
}

float CCtlSelectionGrid::GetButtonSpan() const {
    const FrameId back = FrameGetChild(ThisFrame(), CTL_SELECTION_GRID_CHILD_BACK);
    return (back ? FrameMeasureNativeSize(back, {0.0f, 0.0f}).x : 0.0f) + CTL_SELECTION_GRID_BUTTON_GAP;
}

void CCtlSelectionGrid::SetElementSize(float width, float height) {
    ASSERTMSG(m_elementSize.x == 0 && m_elementSize.y == 0, "m_elementSize.x == 0 && m_elementSize.y == 0");
    m_elementSize = {width, height};
    for (int32_t code : {CTL_SELECTION_GRID_CHILD_BACK, CTL_SELECTION_GRID_CHILD_FORWARD})
        if (const FrameId button = FrameGetChild(ThisFrame(), code))
            FrameInvalidateNativeSize(button);
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CCtlSelectionGrid::SetGridSize(uint32_t columns, uint32_t rows) {
    m_fixedColumns = columns;
    m_fixedRows = rows;
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

FrameId CCtlSelectionGrid::AddElement(uint32_t styles, FrameProc proc) {
    const FrameId element = FrameCreate(ThisFrame(), styles,
                                        CTL_SELECTION_GRID_FIRST_ELEMENT + static_cast<int32_t>(m_count), proc, nullptr);
    // Counted only on success, so a failed creation leaves no gap in the child codes and the next
    // call tries the same code again.
    if (element)
        ++m_count;
    FrameInvalidateLayout(ThisFrame());
    return element;
}

// A fixed count wins; otherwise this is how many whole columns fit in the parent's native width
// less both buttons and gaps. With 300 of room, 20-wide buttons and 40-wide elements, (300 - 40 -
// 39.7) / 40 rounds down to 5. An unset element width returns before the division.
uint32_t CCtlSelectionGrid::VisibleColumns() const {
    if (m_fixedColumns || m_elementSize.x <= 0.0f)
        return m_fixedColumns;
    const FrameId self = ThisFrame();
    const FrameId parent = FrameGetParent(self);
    const float room = parent ? FrameMeasureNativeSize(parent, {0.0f, 0.0f}).x : 0.0f;
    float buttons = 0.0f;
    for (int32_t code : {CTL_SELECTION_GRID_CHILD_BACK, CTL_SELECTION_GRID_CHILD_FORWARD})
        if (const FrameId button = FrameGetChild(self, code))
            buttons += FrameMeasureNativeSize(button, {0.0f, 0.0f}).x;
    const float columns = std::floor((room - buttons - 2.0f * CTL_SELECTION_GRID_BUTTON_GAP) / m_elementSize.x);
    return columns > 0.0f ? static_cast<uint32_t>(columns) : 0;
}

uint32_t CCtlSelectionGrid::Rows() const {
    if (m_fixedRows || m_elementSize.y <= 0.0f)
        return m_fixedRows;
    const FrameId parent = FrameGetParent(ThisFrame());
    const float rows = std::floor((parent ? FrameMeasureNativeSize(parent, {0.0f, 0.0f}).y : 0.0f) / m_elementSize.y);
    return rows > 0.0f ? static_cast<uint32_t>(rows) : 0;
}

void CCtlSelectionGrid::OnScroll(int32_t direction) {
    const uint32_t rows = Rows();
    const uint32_t columns = VisibleColumns();
    if (rows) {
        // Columns in all, rounded up: 12 elements in 2 rows make 6, and with 3 shown the target
        // stops at 3. The comparison ahead of the subtraction keeps a case such as 3 columns
        // against 5 shown from wrapping below zero.
        const uint32_t total = (m_count + rows - 1) / rows;
        const float largest = columns > total ? 0.0f : static_cast<float>(total - columns);
        if (direction == 1)
            m_scroll.m_target = std::min(m_scroll.m_target + static_cast<float>(columns), largest);
        else
            m_scroll.m_target = std::max(m_scroll.m_target - static_cast<float>(columns), 0.0f);
    }
    // Sent even when the target did not move, at either end or with no rows.
    if (ICtlSelectionGridNotify* notify = static_cast<ICtlSelectionGridNotify*>(GetNotify()))
        notify->OnGridScrolled(FrameGetChildCode(ThisFrame()));
}

void CCtlSelectionGrid::Update(float seconds) {
    if (!m_count)
        return;
    // The spring runs ahead of the room test, so a glide goes on while the grid is too small to
    // place anything.
    m_scroll.Update(seconds);
    const uint32_t C = VisibleColumns();
    const uint32_t R = Rows();
    // No room for a column or a row (a small window): nothing is placed.
    if (!C || !R)
        return;
    // T is the columns in all, S the step from a row's extra last cell to the next row's start. A
    // row visits C + 1 cells and so advances by C + S: 5 elements with C 1 and R 2 give T 3 and S
    // 2, and the rows start at 0 and 3. When all columns fit, S is 0 and the next row starts at
    // that extra cell.
    const uint32_t T = m_count < C ? m_count : (m_count + R - 1) / R;
    const uint32_t S = C > T ? 0 : T - C;
    const FrameId self = ThisFrame();
    // Goes by the target and not the gliding value, so the buttons follow a page request at the
    // next update.
    FrameShow(FrameGetChild(self, CTL_SELECTION_GRID_CHILD_BACK), m_scroll.m_target > 0.0f);
    FrameShow(FrameGetChild(self, CTL_SELECTION_GRID_CHILD_FORWARD), static_cast<float>(T) > C + m_scroll.m_target);
    // The loops below visit only the columns in view, so elements that have scrolled out would
    // otherwise keep their old opacity.
    for (uint32_t e = 0; e < m_count; ++e)
        FrameSetOpacity(Element(self, e), 0.0f);
    const RectF rect = FrameGetRect(self);
    const float h = rect.y1 - rect.y0;
    const float left = GetButtonSpan();
    const float p = std::max(m_scroll.m_value, 0.0f);
    const uint32_t first = static_cast<uint32_t>(std::floor(p));
    // The share of the leftmost column that has slid out: at position 1.4 column 1 is leftmost
    // with opacity 0.6, and the column entering at j == C has 0.16.
    const float f = p - static_cast<float>(first);
    uint32_t e = first;
    for (uint32_t k = 0; k < R && e < m_count; ++k) {
        for (uint32_t j = 0; j <= C && e < m_count; ++j) {
            const FrameId element = Element(self, e);
            const float x = (static_cast<float>(j) - f) * m_elementSize.x + left + CTL_SELECTION_GRID_INSET_X;
            // Rows count down from the top with y pointing up: at a height of 100, 40-high
            // elements lie at 50 and 10.
            const float y = h - m_elementSize.y * static_cast<float>(k + 1) - CTL_SELECTION_GRID_INSET_Y;
            FrameSetPlacement(element, {x, y}, m_elementSize);
            FrameSetOpacity(element, j == 0 ? 1.0f - f : j == C ? f * f : 1.0f);
            e += j == C ? S : 1;
        }
    }
    // Must follow the placement, as it reads the final opacities; with S at 0 a row's extra cell
    // is set again as the first of the next row.
    for (uint32_t i = 0; i < m_count; ++i) {
        const FrameId element = Element(self, i);
        FrameEnable(element, FrameGetOpacity(element) > FADE_LIMIT);
    }
}

// Draws the same art twice, one element high: along the top from the left, and half turned along
// the last row up to the right. In a 209.7 by 100 grid of 3 by 2 elements of 40, both strips run
// from 39.8 to 174.8, at heights 60 to 100 and 0 to 40.
void CCtlSelectionGrid::DrawBackground(const RectF& r) const {
    if (m_elementSize.x <= 0.0f || m_elementSize.y <= 0.0f)
        return;
    const float a = m_elementSize.x * 0.5f + CTL_SELECTION_GRID_BUTTON_GAP;
    const float x0 = r.x0 + a;
    const float x1 = r.x1 - (a - CTL_SELECTION_GRID_INSET_X);
    const float bottom = r.y1 - static_cast<float>(Rows()) * m_elementSize.y - 2.0f * CTL_SELECTION_GRID_INSET_Y;
    const FrameId self = ThisFrame();
    CtlDialogAddArt(self, {0, {ART_BACKGROUND}, 1, UI_SHADER_TEXTURED, BACKGROUND_DIMS,
                           {x0, r.y1 - m_elementSize.y, x1 < BACKGROUND_PIECE ? x1 : BACKGROUND_PIECE, r.y1},
                           0xFFFFFFFF, {FULL}, nullptr, nullptr});
    CtlDialogAddArt(self, {0, {ART_BACKGROUND}, 1, UI_SHADER_TEXTURED, BACKGROUND_DIMS,
                           {x1 - BACKGROUND_PIECE > x0 ? x1 - BACKGROUND_PIECE : x0, bottom, x1,
                            bottom + m_elementSize.y},
                           0xFFFFFFFF, {RectF{1.0f, 1.0f, 0.0f, 0.0f}}, nullptr, nullptr});
}

void CCtlSelectionGrid::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                DrawBackground({0.0f, 0.0f, rec->width, rec->height});
            break;
        case FRAME_MSG_LAYOUT:
            // An empty grid leaves its buttons unplaced; AddElement invalidates the layout, which
            // brings them in with the first element.
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>(); rec && m_count) {
                RectF margins = {0.0f, 0.0f, rec->width, rec->height};
                FramePlaceInMargins(FrameGetChild(self, CTL_SELECTION_GRID_CHILD_BACK),
                                    FRAME_MARGINS_PLACE_CONSUME_WIDTH | FRAME_MARGINS_PLACE_LEFT |
                                        FRAME_MARGINS_PLACE_CENTER,
                                    &margins, nullptr);
                FramePlaceInMargins(FrameGetChild(self, CTL_SELECTION_GRID_CHILD_FORWARD),
                                    FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
            }
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>())
                Update(times[1]);
            break;
        default:
            break;
    }
}

int32_t CCtlSelectionGrid::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    Vec2 size = {query->availableWidth, query->availableHeight};
    // A fixed count sizes the grid to its elements whatever room is offered, while 0 takes the
    // offered room. Three 40-wide columns ask for 120 + 2 * 44.8492 = 209.6984.
    if (m_fixedColumns)
        size.x = static_cast<float>(m_fixedColumns) * m_elementSize.x +
                 2.0f * (GetButtonSpan() + CTL_SELECTION_GRID_INSET_X);
    if (m_fixedRows) {
        const FrameId back = FrameGetChild(ThisFrame(), CTL_SELECTION_GRID_CHILD_BACK);
        const float button = back ? FrameMeasureNativeSize(back, {0.0f, 0.0f}).y : 0.0f;
        size.y = std::max(static_cast<float>(m_fixedRows) * m_elementSize.y, button) + 2.0f * CTL_SELECTION_GRID_INSET_Y;
    }
    *query->nativeSize = size;
    return 0;
}

}  // namespace Ui

int32_t CtlSelectionGridProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CCtlSelectionGrid::Proc(hdr, p1, p2);
}
