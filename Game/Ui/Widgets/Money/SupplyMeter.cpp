/*
 * Shows a number with an icon at its right. The number lives in a child text control made in
 * Create, and the colour, style and value setters all end in that child. The icon has no frame of
 * its own: the meter draws it whenever its content is built, at the rectangle SupplyMeterIconRect
 * gives. NativeSize uses the same rectangle, so the room asked for matches the icon drawn.
 */
#include "Game/Ui/Widgets/Money/SupplyMeter.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"

#include <algorithm>

namespace Ui {
namespace {

constexpr uint32_t TEXT_STYLES = 0x430;
constexpr uint32_t TEXT_FORMAT = 0x10;
constexpr uint32_t STYLE_LARGE = 0x100;
constexpr uint32_t STYLE_ALL = 0x200;
constexpr uint32_t TEXT_NUMBER_ALL = 49784;
constexpr uint32_t ICON_FILE = 355025;
constexpr float ICON_ART = 64.0f;
constexpr float GAP = 2.0f;

}  // namespace

void CSupplyMeter::Create(const FrameParam* createParam) {
    (void)createParam;
    if (const FrameId text = FrameCreate(ThisFrame(), TEXT_STYLES, SUPPLY_METER_CHILD_TEXT, CtlTextProc, nullptr))
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, TEXT_FORMAT, nullptr);
}

RectF SupplyMeterIconRect(float meterWidth, bool large) {
    // A width of 120 gives x from 104 to 120 for the small icon and from 88 for the large one. A
    // meter narrower than the icon gets a negative left edge.
    const float side = large ? 32.0f : 16.0f;
    return {meterWidth - side, 0.0f, meterWidth, side};
}

Vec2 CSupplyMeter::IconSize() const {
    // Only the differences count here, so a width of 0 will do: the small icon comes out as -16 to
    // 0 by 0 to 16, which is 16 by 16.
    const RectF icon = SupplyMeterIconRect(0.0f, FrameTestStyles(ThisFrame(), STYLE_LARGE));
    return {icon.x1 - icon.x0, icon.y1 - icon.y0};
}

// The text control takes its colour and style by address.
void CSupplyMeter::SetColor(uint32_t argb) {
    FrameSendMsg(FrameGetChild(ThisFrame(), SUPPLY_METER_CHILD_TEXT), CTL_TEXT_MSG_SET_TEXT_COLOR, &argb, nullptr);
}

void CSupplyMeter::SetTextStyle(uint32_t style) {
    const int32_t textStyle = static_cast<int32_t>(style);
    FrameSendMsg(FrameGetChild(ThisFrame(), SUPPLY_METER_CHILD_TEXT), CTL_TEXT_MSG_SET_TEXT_STYLE, &textStyle,
                 nullptr);
}

void CSupplyMeter::SetTooltip(const wchar* coded) {
    MeterSetTooltip(ThisFrame(), &m_tooltip, coded);
}

void CSupplyMeter::SetValue(uint32_t value) {
    // The style chooses only the text id; both texts receive the value as their first numeric
    // argument.
    const uint32_t textId = FrameTestStyles(ThisFrame(), STYLE_ALL) ? TEXT_NUMBER_ALL : METER_TEXT_NUMBER;
    CtlTextSetText(FrameGetChild(ThisFrame(), SUPPLY_METER_CHILD_TEXT),
                   TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, value)}));
}

void CSupplyMeter::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>();
        if (!content)
            return;
        WidgetDrawFileArt(self, ICON_FILE, ICON_ART, {0.0f, 0.0f, ICON_ART, ICON_ART},
                          SupplyMeterIconRect(content->width, FrameTestStyles(self, STYLE_LARGE)));
    } else if (msgId == FRAME_MSG_MOUSE_OVER && p1.Value()) {
        MeterOpenTooltip(self, SUPPLY_METER_CHILD_TOOLTIP, m_tooltip);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        // The placement takes the margins by address and the record is const, so it works on a
        // copy.
        RectF m = rec->content;
        if (const FrameId text = FrameGetChild(self, SUPPLY_METER_CHILD_TEXT))
            FramePlaceInMargins(text, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER |
                                          FRAME_MARGINS_PLACE_CONSUME_WIDTH, &m, nullptr);
    }
}

int32_t CSupplyMeter::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId text = FrameGetChild(ThisFrame(), SUPPLY_METER_CHILD_TEXT);
    // A missing text child counts as empty, which still leaves room for the gap and the icon. Text
    // of 30 by 14 beside a small icon gives 30 + 2 + 16 = 48 wide and 16 high.
    const Vec2 textSize = text ? FrameGetNativeSize(text) : Vec2{0.0f, 0.0f};
    const Vec2 icon = IconSize();
    *query->nativeSize = {textSize.x + GAP + icon.x, std::max(textSize.y, icon.y)};
    return 0;
}

}  // namespace Ui
