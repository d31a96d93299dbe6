/*
 * Builds a pop-up window around one line of text. The constructor guesses a size and creates the
 * native window, whose painter then measures the text for the final width; a new text is measured
 * again the same way. Painting uses palette colours, and the caller holds the object by reference
 * count.
 */
#include "Services/Panel/PnToolTip.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Kits/Window/Window.h"
#include "Services/Panel/PnPalette.h"

namespace NPanel {

namespace {

constexpr int32_t TOOL_TIP_PAD = 4;
constexpr int32_t TOOL_TIP_HEIGHT = 18;
constexpr int32_t TOOL_TIP_CHAR_WIDTH = 7;

}  // namespace

CToolTip::CToolTip(const wchar* text, Point screen, uintptr_t data) : m_data(data) {
    m_type = CONTROL_TYPE_TOOL_TIP;
    m_text[0] = 0;
    StrCopyToAscii(m_text, text ? text : u" ", TOOL_TIP_TEXT_CHARS);
    m_position = screen;
    // A first guess, as there is no painter yet to measure with: "Open" gives 4 * 7 + 2 * 4 = 36.
    m_size = Size{static_cast<int32_t>(StrLen(m_text)) * TOOL_TIP_CHAR_WIDTH + 2 * TOOL_TIP_PAD, TOOL_TIP_HEIGHT};
    // A pop-up opens at m_position, so the position and size must be set before this.
    CreateNativeWindow(WINDOW_FLAG_POPUP, nullptr);
    FitToText();
}

CToolTip::~CToolTip() {
    // Clears the focus before the window goes.
    SetFocusControl(nullptr);
    DestroyNativeWindow();
}

int CToolTip::HasPublicHandle() {
    return 1;
}

void CToolTip::FitToText() {
    ::CWindow* native = GetNativeHandle();
    IPainter* painter = native ? BeginPaint() : nullptr;
    if (!painter)
        return;
    wchar wide[TOOL_TIP_TEXT_CHARS];
    StrCopyFromAscii(wide, m_text, TOOL_TIP_TEXT_CHARS);
    const int32_t width = painter->GetTextWidth(wide) + 2 * TOOL_TIP_PAD;
    int32_t x = 0;
    int32_t y = 0;
    // The position is read back so that only the size changes.
    native->GetPosition(&x, &y);
    native->SetRect(x, y, static_cast<uint32_t>(width), static_cast<uint32_t>(TOOL_TIP_HEIGHT));
    SetSize(Size{width, TOOL_TIP_HEIGHT});
}

void CToolTip::SetText(const wchar* text) {
    // A null text becomes a single space.
    StrCopyToAscii(m_text, text ? text : u" ", TOOL_TIP_TEXT_CHARS);
    FitToText();
    Invalidate();
}

void CToolTip::Paint(IPainter* painter) {
    uint32_t back = 0;
    uint32_t border = 0;
    uint32_t text = 0;
    PanelGetColor(&back, 8);
    PanelGetColor(&border, 7);
    PanelGetColor(&text, 2);
    const Rect all{0, 0, m_size.cx, m_size.cy};
    painter->FillRect(&all, back);
    painter->FrameRect(&all, border);
    wchar wide[TOOL_TIP_TEXT_CHARS];
    StrCopyFromAscii(wide, m_text, TOOL_TIP_TEXT_CHARS);
    // Centres the line: a text 12 high in 18 starts at y 3.
    const Point at{TOOL_TIP_PAD, (m_size.cy - painter->GetTextHeight(wide)) / 2};
    painter->DrawText(wide, &at, text);
}

}  // namespace NPanel

CRefObject* PanelToolTipCreate(const wchar* text, NPanel::Point point, uintptr_t data, NPanel::CWindow* parent) {
    // Without a parent the point is taken as screen coordinates.
    const NPanel::Point screen = NPanel::PanelClientToScreen(parent ? parent->GetNativeHandle() : nullptr, point);
    NPanel::CToolTip* tooltip = new NPanel::CToolTip(text, screen, data);
    // This reference belongs to the caller.
    tooltip->AddRef();
    return tooltip;
}

void PanelToolTipSetText(CRefObject* tooltip, const wchar* text) {
    ASSERTMSG(tooltip, "tooltip");
    static_cast<NPanel::CToolTip*>(tooltip)->SetText(text);
}
