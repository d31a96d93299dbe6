/*
 * Builds an error dialog from its own controls, paints them pixel by pixel and turns keys and
 * mouse events into commands. Input handlers change only flag bits on the controls and mark the
 * dialog dirty; the next idle call repaints, and each control picks its look from those flags. A
 * command takes two steps: a press marks a control, and a release on a marked control with a
 * nonzero id calls OnCommand. The order of the control list matters throughout, since it sets
 * paint order, hit testing and the path of the focus. MessageBoxShowError ties this together by
 * pumping messages until the dialog is closed or its window is gone.
 */
#include "Services/MessageBox/MessageBox.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Window/InputRecord.h"
#include "Kits/Window/ShellLaunch.h"
#include "Services/Url/Url.h"

namespace {

MessageBoxMinimizeGameWindowFn volatile s_minimizeGameWindow = nullptr;

}  // namespace

namespace MessageBox {

namespace {

constexpr ColorBgra BLACK = {0, 0, 0, 255};

// Limits a sum to the byte range, so 300 gives 255 and -28 gives 0 instead of wrapping around.
uint8_t Clamp255(int32_t value) {
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Shifts the three colour channels equally and leaves alpha alone. With a delta of 64, a red of
// 236 reaches 300 and is held at 255.
ColorBgra AddDelta(ColorBgra color, int32_t delta) {
    return ColorBgra{Clamp255(color.b + delta), Clamp255(color.g + delta), Clamp255(color.r + delta), color.a};
}

}  // namespace

//============================================================================
// Drawing
//============================================================================

void CDrawContext::BlendPixel(int32_t x, int32_t y, ColorBgra color) const {
    // The stride counts pixels, not bytes, because it is multiplied by 3 together with x. There is
    // no clipping here, so x and y must lie inside the buffer.
    uint8_t* px = pixels + (static_cast<size_t>(y) * stride + static_cast<size_t>(x)) * 3;
    const uint32_t a = color.a;
    // Adding 128 before the division rounds instead of truncating. An alpha of 255 yields the new
    // colour exactly and 0 keeps the old one; old 30, new 50 and alpha 128 give 10338 / 255 = 40.
    px[0] = static_cast<uint8_t>((px[0] * (255 - a) + color.b * a + 128) / 255);
    px[1] = static_cast<uint8_t>((px[1] * (255 - a) + color.g * a + 128) / 255);
    px[2] = static_cast<uint8_t>((px[2] * (255 - a) + color.r * a + 128) / 255);
}

// An empty or inverted rectangle draws nothing, because the loops then never start.
void CDrawContext::Fill(ColorBgra color, const Rect& rect) const {
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        for (int32_t x = rect.left; x < rect.right; ++x)
            BlendPixel(x, y, color);
    }
}

void CDrawContext::Frame(ColorBgra color, const Rect& rect, int32_t thickness) const {
    Fill(color, Rect{rect.left, rect.top, rect.right, rect.top + thickness});
    Fill(color, Rect{rect.left, rect.bottom - thickness, rect.right, rect.bottom});
    // The side strips leave out the rows already covered by the top and bottom strips. Each corner
    // is thus blended once, which matters when the colour is translucent.
    Fill(color, Rect{rect.left, rect.top + thickness, rect.left + thickness, rect.bottom - thickness});
    Fill(color, Rect{rect.right - thickness, rect.top + thickness, rect.right, rect.bottom - thickness});
}

void CDrawContext::DottedFrame(ColorBgra color, const Rect& rect) const {
    for (int32_t x = rect.left; x < rect.right; x += 2) {
        BlendPixel(x, rect.top, color);
        BlendPixel(x, rect.bottom - 1, color);
    }
    // Starts two rows down because the horizontal pass has already set the top left corner, and
    // stops before the bottom row, which that pass drew too. For rows 24 to 30 this draws 26 and
    // 28.
    for (int32_t y = rect.top + 2; y < rect.bottom - 1; y += 2) {
        BlendPixel(rect.left, y, color);
        BlendPixel(rect.right - 1, y, color);
    }
}

// The right and bottom bands own the corners where they meet the light ones.
void CDrawContext::Bevel(ColorBgra color, const Rect& rect, int32_t lightWidth, int32_t shadowWidth,
                         int32_t lightDelta, int32_t shadowDelta) const {
    const ColorBgra light = AddDelta(color, lightDelta);
    const ColorBgra shadow = AddDelta(color, shadowDelta);
    // Half of the shadow after clamping: a face of 100 with a delta of -64 gives a shadow of 36
    // and a dark line of 18.
    const ColorBgra dark{static_cast<uint8_t>(shadow.b / 2), static_cast<uint8_t>(shadow.g / 2),
                         static_cast<uint8_t>(shadow.r / 2), color.a};
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        for (int32_t x = rect.left; x < rect.right; ++x) {
            ColorBgra c = color;
            // The first match wins, so the order of these tests decides who owns the overlaps. The
            // dark line is the outermost pixel of the shadow band and counts towards its width:
            // with a right edge of 20 and a shadow width of 2, column 18 is shadow and column 19
            // is dark.
            if (x == rect.right - 1 || y == rect.bottom - 1)
                c = dark;
            else if (x >= rect.right - shadowWidth || y >= rect.bottom - shadowWidth)
                c = shadow;
            else if (x < rect.left + lightWidth || y < rect.top + lightWidth)
                c = light;
            BlendPixel(x, y, c);
        }
    }
}

// Large wins over medium and underline over bold when both are set. Large and bold together give 2
// x 3 + 1 = 7; the result must match the order in which the CDlg constructor fills the font table.
uint32_t CDrawContext::FontIndex(uint32_t textFlags) {
    const uint32_t size = (textFlags & TEXT_FLAG_LARGE) ? 2 : (textFlags & TEXT_FLAG_MEDIUM) ? 1 : 0;
    const uint32_t style = (textFlags & TEXT_FLAG_UNDERLINE) ? 2 : (textFlags & TEXT_FLAG_BOLD) ? 1 : 0;
    return size * DLG_FONT_STYLES + style;
}

void CDrawContext::Text(ColorBgra color, const Rect& rect, uint32_t textFlags, const char* text) const {
    TextInFont(fonts[FontIndex(textFlags)], color, rect, textFlags, text);
}

void CDrawContext::TextInFont(uint32_t font, ColorBgra color, const Rect& rect, uint32_t textFlags,
                              const char* text) const {
    const uint8_t bgr[3] = {color.b, color.g, color.r};
    // Only alignment and wrapping are passed on; size and style have already been settled by the
    // choice of font.
    WindowTextDraw draw = WindowTextDrawInit(
        font, bgr, rect.left, rect.top, rect.right, rect.bottom,
        textFlags & (TEXT_FLAG_CENTER | TEXT_FLAG_RIGHT | TEXT_FLAG_VCENTER | TEXT_FLAG_BOTTOM | TEXT_FLAG_WRAP),
        text);
    const char* next = dlg->DrawText(draw);
    if (!(textFlags & TEXT_FLAG_WRAP))
        return;
    // DrawText returns the text still to be drawn, so wrapped text is laid out one call at a time,
    // moving the top down by this step. In a rectangle from 0 to 50 with a step of 15, lines start
    // at 0, 15, 30 and 45, and 60 ends the loop. Only the start of a line is tested, so the last
    // one may reach below the rectangle.
    const int32_t step = static_cast<int32_t>(dlg->GetFontHeight(font) + dlg->GetFontSizeClass(font));
    while (*next) {
        draw.top += step;
        if (draw.top >= rect.bottom)
            break;
        draw.text = next;
        next = dlg->DrawText(draw);
    }
}

//============================================================================
// Controls
//============================================================================

CCtl::CCtl(uint32_t flags, uint32_t id, const Rect& rect, const char* text) : m_flags(flags), m_id(id) {
    CtlSetRect(rect);
    // m_text is already null here through its member initialiser, which CtlSetText relies on when
    // it decides whether there is an old block to free or resize.
    CtlSetText(text);
}

CCtl::~CCtl() {
    if (m_text)
        MemFree(m_text);
}

void CCtl::CtlSetFlags(uint32_t value, uint32_t mask) {
    m_flags = (m_flags & ~mask) | (value & mask);
}

void CCtl::CtlSetText(const char* text) {
    // Null and empty text both become 0 bytes and end up as a null m_text, so the Draw methods
    // need to test only the pointer.
    const uint32_t bytes = text && text[0] ? StrBytes(text) : 0;
    if (!bytes) {
        if (m_text)
            MemFree(m_text);
        m_text = nullptr;
        m_textBytes = 0;
        return;
    }
    // Text of the same size reuses the block. Nothing is written after the copy below, so the byte
    // count has to cover the terminator.
    if (bytes != m_textBytes)
        m_text = static_cast<char*>(MEM_REALLOC(MEM_ARENA_DEFAULT, m_text, bytes, MEM_CATEGORY_UI));
    MemCopy(m_text, text, bytes);
    m_textBytes = bytes;
}

// Width and height are cached copies, so a rectangle must be changed through here;
// CCtlButton::Draw takes its size checks from them.
void CCtl::CtlSetRect(const Rect& rect) {
    m_rect = rect;
    m_width = rect.right - rect.left;
    m_height = rect.bottom - rect.top;
}

// With no flags, a fill is no tab stop and never turns hot. It can still be the control under the
// pointer, but with an id of 0 a click on it runs no command.
CCtlFill::CCtlFill(uint32_t id, const Rect& rect, uint32_t argb)
    : CCtl(0, id, rect, nullptr), m_color(MessageBoxColor(argb)) {}

void CCtlFill::Draw(const CDrawContext& context) {
    context.Fill(m_color, m_rect);
}

CCtlText::CCtlText(uint32_t id, const Rect& rect, uint32_t argb, uint32_t textFlags, const char* text)
    : CCtl(0, id, rect, text), m_color(MessageBoxColor(argb)), m_textFlags(textFlags) {}

void CCtlText::Draw(const CDrawContext& context) {
    if (m_text)
        context.Text(m_color, m_rect, m_textFlags, m_text);
}

// The style is added to the fixed flags rather than replacing them: 0x19 for a plain button, 0x1D
// with CTL_FLAG_STYLE_DEFAULT.
CCtlButton::CCtlButton(uint32_t id, const Rect& rect, uint32_t faceArgb, uint32_t textArgb, uint32_t style,
                       const char* text)
    : CCtl(style | CTL_FLAG_PUSH_BUTTON | CTL_FLAG_TRACKS_MOUSE | CTL_FLAG_TAB_STOP, id, rect, text),
      m_faceColor(MessageBoxColor(faceArgb)),
      m_textColor(MessageBoxColor(textArgb)) {}

void CCtlButton::Draw(const CDrawContext& context) {
    if (m_width < 2 || m_height < 2)
        return;
    const bool pressed = (m_flags & CTL_FLAG_PRESSED) != 0;
    const bool isDefault = (m_flags & CTL_FLAG_DEFAULT) != 0;
    // A default button gives its outermost pixel to the black frame, so the bevel moves in by 1 on
    // each side.
    Rect face = m_rect;
    if (isDefault)
        face = Rect{m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom - 1};
    // Pressing turns the light band dark. A pressed button has a light band of 2, or of 1 when it
    // is also the default; in that case the shadow width of 1 leaves only the dark outer line.
    // Along a face of 100, a raised button reads 164, 100 and so on, 36, 18, and a pressed one 36,
    // 36, 100 and so on, 36, 18.
    context.Bevel(m_faceColor, face, pressed && !isDefault ? 2 : 1, pressed && isDefault ? 1 : 2, pressed ? -64 : 64,
                  -64);
    if (isDefault)
        context.Frame(BLACK, m_rect, 1);
    if (m_text) {
        // Centred text follows the middle of this rectangle. For a width of 40 the middle goes
        // from (0 + 39) / 2 = 19 to (1 + 41) / 2 = 21, so the label visibly moves when pressed.
        const Rect text = pressed ? Rect{m_rect.left + 1, m_rect.top + 1, m_rect.right + 1, m_rect.bottom + 1}
                                  : Rect{m_rect.left, m_rect.top, m_rect.right - 1, m_rect.bottom - 1};
        context.Text(m_textColor, text, TEXT_FLAG_CENTER | TEXT_FLAG_VCENTER, m_text);
    }
    // The size must exceed 8 because the inset takes 4 from each side. At exactly 8 the inner
    // rectangle is empty, yet DottedFrame could still draw along its other axis.
    if ((m_flags & CTL_FLAG_FOCUS) && m_width > 8 && m_height > 8)
        context.DottedFrame(BLACK, Rect{m_rect.left + 4, m_rect.top + 4, m_rect.right - 4, m_rect.bottom - 4});
}

CCtlLink::CCtlLink(uint32_t id, const Rect& rect, uint32_t normalArgb, uint32_t hotArgb, uint32_t textFlags,
                   const char* text)
    : CCtl(CTL_FLAG_PUSH_BUTTON | CTL_FLAG_TRACKS_MOUSE | CTL_FLAG_TAB_STOP, id, rect, text),
      m_normalColor(MessageBoxColor(normalArgb)),
      m_hotColor(MessageBoxColor(hotArgb)),
      m_textFlags(textFlags | TEXT_FLAG_UNDERLINE) {}

void CCtlLink::Draw(const CDrawContext& context) {
    if (!m_text)
        return;
    context.Text((m_flags & CTL_FLAG_HOT) ? m_hotColor : m_normalColor, m_rect, m_textFlags, m_text);
    if (m_flags & CTL_FLAG_FOCUS) {
        // The focus frame hugs the measured text rather than the control's rectangle, which may be
        // far wider. It needs the font that Text used, hence the same FontIndex call.
        const uint32_t font = context.fonts[CDrawContext::FontIndex(m_textFlags)];
        const int32_t width = static_cast<int32_t>(context.dlg->MeasureText(font, m_text));
        const int32_t height = static_cast<int32_t>(context.dlg->GetFontHeight(font));
        context.DottedFrame(BLACK, Rect{m_rect.left, m_rect.top, m_rect.left + width, m_rect.top + height});
    }
}

//============================================================================
// The dialog
//============================================================================

CDlg::CDlg(const char* title, uint32_t width, uint32_t height) : CWindow(title, width, height, 0) {
    // CDrawContext has no font code of its own and calls back into this window to draw and measure
    // text.
    m_draw.dlg = this;
    for (uint32_t size = 0; size < DLG_FONT_SIZES; ++size) {
        for (uint32_t style = 0; style < DLG_FONT_STYLES; ++style)
            m_draw.fonts[size * DLG_FONT_STYLES + style] = AddFont(-DLG_FONT_HEIGHTS[size], style == 1, style == 2);
    }
    m_controls.SetGrowStep(DLG_CONTROL_GROW_STEP);
}

CDlg::~CDlg() {
    // The dialog owns its controls, so they must come from MEM_NEW and must not be deleted
    // elsewhere.
    for (uint32_t i = m_controls.Count(); i-- > 0;)
        MemDelete(m_controls[i]);
    m_controls.Free();
}

void CDlg::OnIdle() {
    if (m_dirty) {
        // Cleared before the redraw, so that a change made while redrawing marks the dialog dirty
        // again and is not lost.
        m_dirty = 0;
        Redraw();
    }
}

void CDlg::OnPaint(uint8_t* pixels, uint32_t stride) {
    // The buffer is borrowed for this call only, and both fields are reset afterwards. Controls
    // paint in list order, so later ones cover earlier ones.
    m_draw.pixels = pixels;
    m_draw.stride = stride;
    for (CCtl* control : m_controls)
        control->Draw(m_draw);
    m_draw.pixels = nullptr;
    m_draw.stride = 0;
}

void CDlg::DlgAddControls(CCtl* const* controls) {
    for (; *controls; ++controls)
        m_controls.Add(*controls);
    // A step of 0 keeps a focus that already exists; otherwise the first tab stop gets it.
    DlgMoveFocus(0, false);
}

// Finds the new focus in a single pass that also wipes the old focus and default marks, then sets
// both anew. Any nonzero step moves by one tab stop. With buttons A, B and C and the focus on A,
// forward gives B, while backward finds no predecessor and wraps to C.
void CDlg::DlgMoveFocus(uint32_t step, bool backward) {
    CCtl* styleDefault = nullptr;
    CCtl* firstTab = nullptr;
    CCtl* lastTab = nullptr;
    CCtl* prevTab = nullptr;  // the tab stop just before the focused control
    CCtl* target = nullptr;
    bool focusSeen = false;
    for (CCtl* control : m_controls) {
        const uint32_t flags = control->GetFlags();
        if (!styleDefault && (flags & CTL_FLAG_STYLE_DEFAULT))
            styleDefault = control;
        if (flags & CTL_FLAG_FOCUS) {
            focusSeen = true;
            if (!step)
                target = control;
            else if (backward)
                target = prevTab;
        } else if (focusSeen && step && !backward && !target && (flags & CTL_FLAG_TAB_STOP)) {
            target = control;
        }
        // focusSeen is already set when the focused control itself gets here, so prevTab stays at
        // the tab stop before it.
        if (flags & CTL_FLAG_TAB_STOP) {
            if (!firstTab)
                firstTab = control;
            lastTab = control;
            if (!focusSeen)
                prevTab = control;
        }
        // Safe to clear inside the loop because the tests above work on the copy in flags.
        control->CtlSetFlags(0, CTL_FLAG_FOCUS | CTL_FLAG_DEFAULT);
    }
    // Reached when the step runs off either end, or when no control had the focus. Without any tab
    // stop the target stays null and no control is marked.
    if (!target)
        target = backward ? lastTab : firstTab;
    if (target) {
        target->CtlSetFlags(CTL_FLAG_FOCUS, CTL_FLAG_FOCUS);
        if (target->GetFlags() & CTL_FLAG_PUSH_BUTTON)
            target->CtlSetFlags(CTL_FLAG_DEFAULT, CTL_FLAG_DEFAULT);
        else if (styleDefault)
            styleDefault->CtlSetFlags(CTL_FLAG_DEFAULT, CTL_FLAG_DEFAULT);
    }
    m_dirty = 1;
}

CCtl* CDlg::DlgFindControl(uint32_t mask, uint32_t value) const {
    // A value bit outside the mask could never match, so such a search would silently find
    // nothing.
    ASSERT(!(value & ~mask));
    for (CCtl* control : m_controls) {
        if ((control->GetFlags() & mask) == value)
            return control;
    }
    return nullptr;
}

CCtl* CDlg::DlgControlAt(int32_t x, int32_t y) const {
    // Searches backwards because the last control is painted on top. In the error dialog the fill
    // spans the whole window and comes first, so a forward search would always return it.
    for (uint32_t i = m_controls.Count(); i-- > 0;) {
        if (m_controls[i]->Contains(x, y))
            return m_controls[i];
    }
    return nullptr;
}

void CDlg::DlgPress(CCtl* control) {
    if (control)
        control->CtlSetFlags(CTL_FLAG_PRESSED, CTL_FLAG_PRESSED);
    m_dirty = 1;
}

// Runs the command only if the control under the release is the one that was pressed. Pressing the
// link and releasing over the button does nothing, as the button carries no pressed flag. The list
// is still used after OnCommand, so a handler must not destroy the dialog.
void CDlg::DlgRelease(CCtl* control) {
    if (control && (control->GetFlags() & CTL_FLAG_PRESSED) && control->GetId())
        OnCommand(control->GetId());
    // Clears every control, not just the given one, because the pressed control may be a different
    // one from where the pointer was let go.
    for (CCtl* c : m_controls)
        c->CtlSetFlags(0, CTL_FLAG_PRESSED);
    m_dirty = 1;
}

void CDlg::OnInput(const InputRecord& record) {
    constexpr uint32_t FOCUSED_BUTTON = CTL_FLAG_FOCUS | CTL_FLAG_PUSH_BUTTON;
    constexpr uint32_t DEFAULT_BUTTON = CTL_FLAG_DEFAULT | CTL_FLAG_PUSH_BUTTON;
    constexpr uint32_t PRESSED_BUTTON = CTL_FLAG_PRESSED | CTL_FLAG_PUSH_BUTTON;
    switch (record.type) {
        case INPUT_EVENT_KEY_DOWN:
            switch (record.a) {
                case INPUT_KEY_ENTER: {
                    // Any handled key ends a pending hover, so the timer can't move the focus away
                    // right after the user has used the keyboard.
                    StopTimer();
                    // A focused button comes before the default one. The key only presses it; the
                    // command runs when the key is released.
                    CCtl* button = DlgFindControl(FOCUSED_BUTTON, FOCUSED_BUTTON);
                    if (!button)
                        button = DlgFindControl(DEFAULT_BUTTON, DEFAULT_BUTTON);
                    if (button)
                        DlgPress(button);
                    break;
                }
                case INPUT_KEY_SPACE: {
                    StopTimer();
                    // Unlike Enter, Space has no fallback to the default button.
                    if (CCtl* button = DlgFindControl(FOCUSED_BUTTON, FOCUSED_BUTTON))
                        DlgPress(button);
                    break;
                }
                case INPUT_KEY_TAB:
                case INPUT_KEY_LEFT:
                case INPUT_KEY_UP:
                case INPUT_KEY_RIGHT:
                case INPUT_KEY_DOWN: {
                    StopTimer();
                    // The focus stays put while something is pressed, whether by key or mouse.
                    if (DlgFindControl(CTL_FLAG_PRESSED, CTL_FLAG_PRESSED))
                        break;
                    bool backward;
                    if (record.a == INPUT_KEY_TAB)
                        backward = WindowKeyIsDown(INPUT_KEY_SHIFT) != 0;
                    else
                        backward = record.a == INPUT_KEY_LEFT || record.a == INPUT_KEY_UP;
                    DlgMoveFocus(1, backward);
                    break;
                }
                default:
                    break;
            }
            break;
        case INPUT_EVENT_KEY_UP:
            if (record.a == INPUT_KEY_ENTER || record.a == INPUT_KEY_SPACE) {
                if (CCtl* button = DlgFindControl(PRESSED_BUTTON, PRESSED_BUTTON))
                    DlgRelease(button);
            }
            break;
        case INPUT_EVENT_MOUSE_DOWN:
            StopTimer();
            // A mouse press marks the control but leaves the focus where it is. Outside all
            // controls the result is null, which DlgPress accepts.
            DlgPress(DlgControlAt(record.x, record.y));
            break;
        case INPUT_EVENT_MOUSE_MOVE: {
            CCtl* under = DlgControlAt(record.x, record.y);
            if (under && !(under->GetFlags() & CTL_FLAG_TRACKS_MOUSE))
                under = nullptr;
            CCtl* hot = DlgFindControl(CTL_FLAG_HOT, CTL_FLAG_HOT);
            // Acts only when the hot control changes, so moving about within one control does not
            // restart its hover time.
            if (under != hot) {
                if (hot)
                    hot->CtlSetFlags(0, CTL_FLAG_HOT);
                if (under) {
                    under->CtlSetFlags(CTL_FLAG_HOT, CTL_FLAG_HOT);
                    StartTimer(DLG_HOVER_FOCUS_MS);
                } else {
                    StopTimer();
                }
                m_dirty = 1;
            }
            break;
        }
        case INPUT_EVENT_MOUSE_UP:
            DlgRelease(DlgControlAt(record.x, record.y));
            break;
        case INPUT_EVENT_TIMER: {
            CCtl* hot = DlgFindControl(CTL_FLAG_HOT, CTL_FLAG_HOT);
            // Once the hot control has the focus, further timer events change nothing.
            if (hot && !(hot->GetFlags() & CTL_FLAG_FOCUS)) {
                if (CCtl* focused = DlgFindControl(CTL_FLAG_FOCUS, CTL_FLAG_FOCUS))
                    focused->CtlSetFlags(0, CTL_FLAG_FOCUS);
                hot->CtlSetFlags(CTL_FLAG_FOCUS, CTL_FLAG_FOCUS);
                m_dirty = 1;
            }
            break;
        }
        default:
            break;
    }
}

//============================================================================
// The error dialog
//============================================================================

CErrorDlg::CErrorDlg(const char* title, const char* message, const char* buttonText, uint32_t urlId)
    : CDlg(title, ERROR_DLG_WIDTH, ERROR_DLG_HEIGHT), m_urlId(urlId) {
    char url[ERROR_DLG_URL_CHARS];
    UrlBuildPlain(urlId, arrsize(url), url);
    // The order is deliberate in its effects: the fill must come first or it would paint over the
    // rest, and the button precedes the link so that it is the first tab stop and starts with the
    // focus. The null ends the list for DlgAddControls.
    CCtl* controls[] = {
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlFill)(0, Rect{0, 0, 600, 200}, 0xFFECE9D8u),
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlText)(0, Rect{16, 16, 584, 128}, 0xFF000000u, TEXT_FLAG_WRAP,
                                                              message),
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlButton)(ERROR_DLG_ID_BUTTON, Rect{262, 167, 338, 190},
                                                                0xFFECE9D8u, 0xFF000000u, CTL_FLAG_STYLE_DEFAULT,
                                                                buttonText),
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlLink)(ERROR_DLG_ID_LINK, Rect{16, 128, 584, 144}, 0xFF003399u,
                                                              0xFFFF3300u, TEXT_FLAG_UNDERLINE, url),
        nullptr,
    };
    DlgAddControls(controls);
}

void CErrorDlg::OnCommand(uint32_t id) {
    switch (id) {
        case ERROR_DLG_ID_LINK:
            // The hook is read once into a local, so the pointer tested is the pointer called. It
            // runs before the page is opened.
            if (MessageBoxMinimizeGameWindowFn minimize = s_minimizeGameWindow)
                minimize();
            UrlOpen(m_urlId);
            break;
        case ERROR_DLG_ID_BUTTON:
            Close();
            // This flag is what ends the loop in MessageBoxShowError.
            m_closed = 1;
            break;
        default:
            break;
    }
}

}  // namespace MessageBox

namespace {
void (*s_openNotify)(MessageBox::CErrorDlg* dlg) = nullptr;
}

// While a callback is set, MessageBoxShowError also skips its display check and always builds the
// dialog.
void MessageBoxSetOpenNotify(void (*notify)(MessageBox::CErrorDlg* dlg)) {
    s_openNotify = notify;
}

void MessageBoxShowError(const char* title, const char* message, const char* buttonText, uint32_t urlId) {
    // Without a display nobody could close the dialog: the message goes to
    // stderr alone.
    if (!s_openNotify && !WindowHasDisplay()) {
        WindowShowSystemMessageBox(title, message);
        return;
    }
    // The dialog lives on this stack frame, so a pointer handed to the callback is valid only
    // until this function returns.
    MessageBox::CErrorDlg dlg(title, message, buttonText, urlId);
    if (s_openNotify)
        s_openNotify(&dlg);
    // The dialog also ends when its window is gone some other way.
    while (!dlg.IsClosed() && dlg.GetWindow() && WindowPumpMessages(1)) {
    }
}

void MessageBoxSetMinimizeGameWindowHook(MessageBoxMinimizeGameWindowFn hook) {
    s_minimizeGameWindow = hook;
}
