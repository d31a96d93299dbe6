/*
 * Draws and runs the small frames that sit on the world map window. The close button keeps two
 * flags, pressed and mouse over, which mouse messages change and the next content build turns into
 * a colour; a press followed by a release ends in a notification to the parent, which has to do
 * the closing itself. The gamepad cursor is a plain square. The trim creates four strips whose
 * edge number serves as child code, draw order index and anchor edge alike, and places them again
 * on every layout message.
 */
#include "Game/Ui/Widgets/WorldMap/WmDecorations.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/GamePanel/GpnWorldTrimming.h"

namespace Ui::WorldMap {

namespace {

constexpr int32_t CLOSE_TOOLTIP_CHILD = 0;
// The plain art of the button by state: pressed, mouse over, normal.
constexpr uint32_t CLOSE_ART_PRESSED = 0xFF6E3A1E;
constexpr uint32_t CLOSE_ART_OVER = 0xFFD98A4A;
constexpr uint32_t CLOSE_ART_NORMAL = 0xFFA8622C;
// The colours are alpha, red, green, blue: this white has alpha 0xC0 of 0xFF, about three quarters
// opaque, so the map shows through the cursor.
constexpr uint32_t CURSOR_ART = 0xC0FFFFFF;
// Draw order of the trim strips, by edge: bottom, left, right, top.
constexpr int32_t TRIM_ORDER[WM_TRIM_PIECES] = {0, 2, 3, 1};

// The answer goes through a pointer inside the record; without a record or a pointer nothing is
// written, and the callers still return 0.
void AnswerSize(FrameParam p1, Vec2 size) {
    if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
        *rec->nativeSize = size;
}

}  // namespace

//============================================================================
// Close button
//============================================================================

void CWmCloseButton::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), WM_CLOSE_BUTTON_MOUSE_FLAGS);
}

void CWmCloseButton::BuildContent(const FrameBuildContentRec& rec) {
    // A press wins over the hover, as both flags are normally set while the button is held down.
    const uint32_t art = m_pressed ? CLOSE_ART_PRESSED : m_over ? CLOSE_ART_OVER : CLOSE_ART_NORMAL;
    WidgetDrawSolid(ThisFrame(), art, rec.content);
}

const wchar* WmCloseButtonTooltip() {
    const TextParam name = TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(WM_CLOSE_BUTTON_TEXT_NAME));
    // CONST_KEYS stands for no key: it is the starting value, and a lookup that succeeds but
    // leaves it there counts as unbound.
    uint32_t index = 0, osKey = CONST_KEYS;
    const wchar* key = FrameKeyGetOsKey(WM_CLOSE_BUTTON_KEY, &index, &osKey) && osKey != CONST_KEYS
                           ? ConstKeyGetText(osKey)
                           : nullptr;
    // A key's name may be coded text or a literal, and each kind needs its own parameter range.
    // Both use the second slot, as the map's name has the first. A name that is neither falls
    // through to the text without a key.
    if (key && TextValidateCoded(key))
        return TextEncodeIdArgs(WM_CLOSE_BUTTON_TEXT_KEYED, {name, TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, key)});
    if (key && TextValidateLiteral(key))
        return TextEncodeIdArgs(WM_CLOSE_BUTTON_TEXT_KEYED, {name, TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, key)});
    return TextEncodeIdArgs(WM_CLOSE_BUTTON_TEXT_UNKEYED, {name});
}

void CWmCloseButton::OnMouseOver(bool entering) {
    m_over = entering;
    if (entering) {
        // The tooltip's text is fixed when it is created, so the key is looked up at that moment;
        // a tooltip that still stands is left alone.
        if (!FrameGetChild(ThisFrame(), CLOSE_TOOLTIP_CHILD))
            CtlDialogCreateDefault(ThisFrame(), CLOSE_TOOLTIP_CHILD, 0, CtlTextProc, WmCloseButtonTooltip());
    } else {
        // Leaving drops the press, so a release after the mouse has gone out and come back closes
        // nothing.
        m_pressed = false;
    }
    FrameInvalidateContent(ThisFrame());
}

void CWmCloseButton::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            m_pressed = true;
            FrameInvalidateContent(ThisFrame());
            break;
        case FRAME_MSG_MOUSE_UP:
            // Only a release that follows a press here counts. The flag is cleared first and the
            // parent told last, so no later line of this handler touches the button if the parent
            // destroys it in answer.
            if (m_pressed) {
                m_pressed = false;
                FrameInvalidateContent(ThisFrame());
                FrameNotifyParent(ThisFrame(), WM_CLOSE_BUTTON_NOTIFY_CLOSE, 0, nullptr);
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            OnMouseOver(p1.Value() != 0);
            break;
        default:
            break;
    }
}

int32_t CWmCloseButton::NativeSize(FrameParam p1) {
    AnswerSize(p1, {WM_CLOSE_BUTTON_SIZE, WM_CLOSE_BUTTON_SIZE});
    return 0;
}

//============================================================================
// Gamepad cursor
//============================================================================

void CWmGamepadCursor::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT)
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            WidgetDrawSolid(ThisFrame(), CURSOR_ART, rec->content);
}

int32_t CWmGamepadCursor::NativeSize(FrameParam p1) {
    AnswerSize(p1, {WM_CURSOR_SIZE, WM_CURSOR_SIZE});
    return 0;
}

//============================================================================
// Map trim
//============================================================================

RectF WmTrimPieceRect(uint32_t edge, float w, float h, Vec2 size) {
    // Each strip reaches WM_TRIM_OVERLAP over the map and lets the rest of its thickness stand
    // outside. On a map 400 x 300 with strips 40 thick, the bottom one spans y -30 to 10, the top
    // one 290 to 330 and the right one x 390 to 430. An unknown edge gives an empty rect.
    switch (edge) {
        case GamePanel::WORLD_TRIMMING_BOTTOM:
            return {0.0f, WM_TRIM_OVERLAP - size.y, w, WM_TRIM_OVERLAP};
        case GamePanel::WORLD_TRIMMING_LEFT:
            return {WM_TRIM_OVERLAP - size.x, 0.0f, WM_TRIM_OVERLAP, h};
        case GamePanel::WORLD_TRIMMING_RIGHT:
            return {w - WM_TRIM_OVERLAP, 0.0f, w - WM_TRIM_OVERLAP + size.x, h};
        case GamePanel::WORLD_TRIMMING_TOP:
            return {0.0f, h - WM_TRIM_OVERLAP, w, h - WM_TRIM_OVERLAP + size.y};
        default:
            return {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

void CWmMapTrim::Create(const FrameParam* createParam) {
    (void)createParam;
    // The trim spans the whole map and handles no mouse message, so it takes no mouse flags.
    FrameMouseEnable(ThisFrame(), 0);
    for (uint32_t edge = 0; edge < WM_TRIM_PIECES; ++edge) {
        const FrameId piece =
            FrameCreate(ThisFrame(), 0, static_cast<int32_t>(edge), &GamePanel::CWorldTrimming::Proc, nullptr);
        if (!piece)
            continue;
        FrameSetZOrder(piece, TRIM_ORDER[edge]);
        FrameSendMsg(piece, GamePanel::WORLD_TRIMMING_MSG_SET_ANCHOR_EDGE, edge, nullptr);
    }
}

void CWmMapTrim::Layout(const FrameLayoutRec& rec) {
    for (uint32_t edge = 0; edge < WM_TRIM_PIECES; ++edge) {
        const FrameId piece = FrameGetChild(ThisFrame(), static_cast<int32_t>(edge));
        if (!piece)
            continue;
        // Only the thickness is taken from the measured size, y for bottom and top, x for left and
        // right; the length comes from the map.
        const Vec2 size = FrameMeasureNativeSize(piece, {rec.width, rec.height});
        const RectF r = WmTrimPieceRect(edge, rec.width, rec.height, size);
        FrameSetPlacement(piece, {r.x0, r.y0}, {r.x1 - r.x0, r.y1 - r.y0});
    }
}

void CWmMapTrim::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

int32_t CWmMapTrim::NativeSize(FrameParam p1) {
    // The trim asks for its parent's full size so that its layout works in the map's own measures;
    // without a parent it asks for nothing.
    const FrameId parent = FrameGetParent(ThisFrame());
    AnswerSize(p1, parent ? FrameGetSize(parent) : Vec2{0.0f, 0.0f});
    return 0;
}

}  // namespace Ui::WorldMap
