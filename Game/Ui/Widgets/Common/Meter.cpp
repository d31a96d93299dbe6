/*
 * Shows amounts as numbers beside icons: a money meter with three number and coin pairs, and a
 * family of single-icon meters made from one template. Values, colours, text styles and tooltips
 * arrive as control messages and go to child text frames or a kept tooltip string. In the money
 * meter ShowAmount decides which pairs are visible, and Layout and NativeSize read that visibility
 * back from the number frames. The icon meters share their code and differ by a row of a constant
 * table, picked by the template argument. Both sorts open their tooltip through the same helper
 * when the pointer enters.
 */
#include "Game/Ui/Widgets/Common/Meter.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cstring>

namespace Ui {
namespace {

constexpr uint32_t STYLES_CHILD = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t MOUSE_POINTER = 0x10;
// NUMBER_GAP separates a number from its coin or icon, UNIT_GAP one money unit from the next. The
// columns are the fixed unit widths of a money meter that is not packed.
constexpr float NUMBER_GAP = 2.0f;
constexpr float UNIT_GAP = 5.0f;
constexpr float COLUMN = 40.0f;
constexpr float COLUMN_LARGE = 60.0f;
constexpr uint32_t UNITS = 3;
// Per unit, low first: number, coin.
constexpr int32_t UNIT_CHILDREN[UNITS][2] = {{MONEY_METER_CHILD_LOW_TEXT, MONEY_METER_CHILD_LOW_COIN},
                                             {MONEY_METER_CHILD_MIDDLE_TEXT, MONEY_METER_CHILD_MIDDLE_COIN},
                                             {MONEY_METER_CHILD_HIGH_TEXT, MONEY_METER_CHILD_HIGH_COIN}};
// Indexed by coin type, which MoneyMeterIcon checks to be below 3 before it reads an entry.
constexpr uint32_t COIN_FILES[3] = {111569, 111571, 111574};
constexpr uint32_t ICON_METER_TEXT_FORMAT = 0x10;
constexpr uint32_t ICON_METER_STYLES_TEXT = 0x430;
constexpr int32_t ICON_METER_CHILD_TEXT = 0;
constexpr int32_t ICON_METER_CHILD_TOOLTIP = 1;
constexpr uint32_t METER_TEXT_NUMBER_ALL = 49784;

// Consuming the width takes a placed frame out of the margins, so the next frame placed with the
// same margins lands beside it.
constexpr uint32_t PLACE_RIGHT_CENTRED =
    FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH;
constexpr uint32_t PLACE_LEFT_CENTRED =
    FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH;

// Puts the value into the text as a parameter of a text id, so the wording and number format come
// from the text and not from code.
void SetNumber(FrameId text, uint32_t textId, uint32_t value) {
    CtlTextSetText(text, TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, value)}));
}

}  // namespace

// Keeps a coded tooltip text; the owner takes the pointer only while one is set.
void MeterSetTooltip(FrameId frameId, TFArray<wchar>* tooltip, const wchar* coded) {
    // Emptied first, so a null or empty text leaves no tooltip behind and the mouse is turned off
    // below.
    tooltip->SetCount(0);
    uint32_t chars = 0;
    while (coded && coded[chars])
        ++chars;
    if (chars) {
        // The terminator is counted too: a text of 2 characters gives a count of 3. A kept text
        // therefore has a count of at least 2, which is what MeterOpenTooltip tests for.
        tooltip->SetCount(chars + 1);
        memcpy(tooltip->Ptr(), coded, (chars + 1) * sizeof(wchar));
    }
    FrameMouseEnable(frameId, chars ? MOUSE_POINTER : 0);
}

// Opens nothing when no text is kept. The string passed on is the meter's own array, not a copy
// made here.
void MeterOpenTooltip(FrameId frameId, int32_t childCode, const TFArray<wchar>& tooltip) {
    if (tooltip.Count() > 1)
        CtlDialogCreateDefault(frameId, childCode, 0, CtlTextProc, tooltip.Ptr());
}

namespace {

// Cuts a size to the room the query offers. An available side of zero or less means no limit: 32 x
// 32 with a width of 20 and a height of 0 available becomes 20 x 32.
Vec2 Limited(Vec2 size, const FrameNativeSizeRec& query) {
    if (query.availableWidth > 0.0f)
        size.x = std::min(size.x, query.availableWidth);
    if (query.availableHeight > 0.0f)
        size.y = std::min(size.y, query.availableHeight);
    return size;
}

}  // namespace

//============================================================================
// Money meter
//============================================================================

void MoneyMeter::Create(const FrameParam* createParam) {
    // Children are created high unit first with codes 0 to 5, number before coin, and these must
    // agree with the MONEY_METER_CHILD_ codes. UNIT_CHILDREN lists the same pairs low unit first,
    // the order in which the other methods walk them.
    const FrameId self = ThisFrame();
    // The coin icon takes the packed style as its sign for 32 instead of 16 units a side, so a
    // large meter sets that bit on its coins whether or not the meter itself is packed.
    const uint32_t coinStyles = FrameTestStyles(self, METER_STYLE_LARGE) ? STYLES_CHILD | METER_STYLE_PACKED : STYLES_CHILD;
    const uint32_t coinTypes[UNITS] = {MONEY_COIN_HIGH, MONEY_COIN_MIDDLE, MONEY_COIN_LOW};
    for (uint32_t unit = 0; unit < UNITS; ++unit) {
        const int32_t textCode = static_cast<int32_t>(unit * 2);
        const FrameId text = FrameCreate(self, STYLES_CHILD, textCode, CtlTextProc, nullptr);
        // The numbers and coins take no mouse input, since the tooltip belongs to the meter's own
        // frame.
        FrameMouseEnable(text, 0);
        FrameSetZOrder(text, textCode);
        const FrameId coin = FrameCreate(self, coinStyles, textCode + 1, &MoneyMeterIcon::Proc, nullptr);
        FrameSetZOrder(coin, textCode + 1);
        CtlSetMsg72(coin, coinTypes[unit]);
        // Coins stay hidden until an amount is shown, so a meter created without one displays no
        // coin.
        FrameShow(coin, false);
    }
    FrameMouseEnable(self, 0);
    // The first amount comes through a pointer, unlike METER_MSG_SET_VALUE, so an amount of 0 can
    // be told from no amount.
    if (createParam && *createParam)
        ShowAmount(*createParam->As<const uint32_t>());
}

// Splits the amount, applies the styles and stores the result as text and visibility of the
// children. At least one unit stays visible: a nonzero high or middle unit is shown, and with both
// at zero the low unit is shown even when it is 0 itself.
void MoneyMeter::ShowAmount(uint32_t amount) {
    const FrameId self = ThisFrame();
    uint32_t low, middle, high;
    UiCoinsSplit(amount, &low, &middle, &high);
    const bool single = FrameTestStyles(self, METER_STYLE_SINGLE_UNIT) != 0;
    // Folds the amount into the smallest unit that is not zero, so nothing is lost by showing one
    // unit. High 2, middle 5, low 0 becomes middle 205; with a low part of 1 or more the low unit
    // takes the whole amount. If only the high unit is set, it stays as it is.
    if (single) {
        if (low) {
            low = amount;
            middle = high = 0;
        } else if (middle) {
            middle += high * 100;
            high = 0;
        }
    }
    // Two rules for zeros: hideZeros drops a zero in any unit while another unit has a value,
    // hideLeading just those with nothing above them. High 2, middle 0, low 3 shows the middle 0
    // by default and drops it with METER_STYLE_HIDE_ZEROS. Middle 5 alone shows the high 0 only
    // with METER_STYLE_ALL_UNITS and without hideZeros.
    const bool hideZeros = single || FrameTestStyles(self, METER_STYLE_HIDE_ZEROS);
    const bool hideLeading = single || !FrameTestStyles(self, METER_STYLE_ALL_UNITS);
    const bool shown[UNITS] = {
        !(low == 0 && hideZeros && (high || middle)),
        !(middle == 0 && (hideZeros || (hideLeading && high == 0))),
        !(high == 0 && (hideZeros || hideLeading)),
    };
    const uint32_t values[UNITS] = {low, middle, high};
    for (uint32_t unit = 0; unit < UNITS; ++unit) {
        // Number and coin are shown or hidden together, because Layout and NativeSize ask just the
        // number and then treat the coin the same way.
        const FrameId text = Child(UNIT_CHILDREN[unit][0]);
        SetNumber(text, METER_TEXT_NUMBER, values[unit]);
        FrameShow(text, shown[unit]);
        FrameShow(Child(UNIT_CHILDREN[unit][1]), shown[unit]);
    }
    // Other digits or other visible units change both the measured width and the positions, so
    // both have to be worked out again.
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

// Width of one unit's column when the meter is not packed. Layout and NativeSize both use it, so
// the measured size matches the columns.
float MoneyMeter::ColumnWidth() const {
    return FrameTestStyles(ThisFrame(), METER_STYLE_LARGE) ? COLUMN_LARGE : COLUMN;
}

void MoneyMeter::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (hdr.msgId) {
        case METER_MSG_SET_VALUE:
            ShowAmount(p1.U32());
            break;
        case METER_MSG_SET_COLOR:
            // Goes to hidden numbers as well, so a unit that appears with a later amount already
            // has the right colour.
            for (int32_t code : {MONEY_METER_CHILD_LOW_TEXT, MONEY_METER_CHILD_MIDDLE_TEXT, MONEY_METER_CHILD_HIGH_TEXT})
                CtlSetMsg81(Child(code), p1);
            break;
        case METER_MSG_SET_TEXT_STYLE:
            for (int32_t code : {MONEY_METER_CHILD_LOW_TEXT, MONEY_METER_CHILD_MIDDLE_TEXT, MONEY_METER_CHILD_HIGH_TEXT})
                CtlTextSetStyle(Child(code), p1.I32());
            break;
        case METER_MSG_SET_TOOLTIP:
            MeterSetTooltip(ThisFrame(), &m_tooltip, p1.As<const wchar>());
            break;
        case METER_MSG_SET_ICON_SIZE: {
            const float* size = p1.As<const float>();
            // Refuses null, zero, negative and NaN sizes and keeps the earlier setting. NativeSize
            // relies on this, as it takes a value above zero to mean that an override is set.
            ASSERTMSG(size && 0.0f < *size, "0.0f < overrideHeight");
            if (!size || !(0.0f < *size))
                break;
            m_iconSizeOverride = *size;
            FrameInvalidateNativeSize(ThisFrame());
            FrameInvalidateLayout(ThisFrame());
            break;
        }
        default:
            break;
    }
}

void MoneyMeter::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // Parameter 0 means that the pointer leaves, which opens nothing.
    if (msgId == FRAME_MSG_MOUSE_OVER && p1.Value())
        MeterOpenTooltip(ThisFrame(), MONEY_METER_CHILD_TOOLTIP, m_tooltip);
    else if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

// Places the units from right to left, low unit first, and the coin before its number because the
// coin stands on the right. Packed, a hidden unit takes no room and the next one moves up to its
// place.
void MoneyMeter::Layout(const FrameLayoutRec& rec) {
    const bool packed = FrameTestStyles(ThisFrame(), METER_STYLE_PACKED) != 0;
    const float column = ColumnWidth();
    RectF margins = {0.0f, 0.0f, rec.width, rec.height};
    for (uint32_t unit = 0; unit < UNITS; ++unit) {
        const FrameId text = Child(UNIT_CHILDREN[unit][0]);
        if (FrameIsShown(text)) {
            FramePlaceInMargins(Child(UNIT_CHILDREN[unit][1]), PLACE_RIGHT_CENTRED, &margins, nullptr);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, NUMBER_GAP);
            FramePlaceInMargins(text, PLACE_RIGHT_CENTRED, &margins, nullptr);
            if (unit < UNITS - 1)
                FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, UNIT_GAP);
        }
        // Without packing the right edge is set afresh for the next unit, whatever the last one
        // used. In a frame 120 wide with columns of 40 the units end at 120, 80 and 40, so a
        // hidden unit keeps its column and meters above one another stay aligned.
        if (!packed && unit < UNITS - 1)
            margins.x1 = rec.width - column * static_cast<float>(unit + 1);
    }
}

int32_t MoneyMeter::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    // A query without a place for the answer is left unanswered.
    if (!query || !query->nativeSize)
        return 0;
    float width = 0.0f, height = 0.0f;
    for (uint32_t unit = 0; unit < UNITS; ++unit) {
        const FrameId text = Child(UNIT_CHILDREN[unit][0]);
        if (!FrameIsShown(text))
            continue;
        const Vec2 number = FrameGetNativeSize(text);
        const Vec2 coin = m_iconSizeOverride > 0.0f ? Vec2{m_iconSizeOverride, m_iconSizeOverride}
                                                     : FrameGetNativeSize(Child(UNIT_CHILDREN[unit][1]));
        height = std::max({height, number.y, coin.y});
        // Packed width adds up the visible units. With three numbers 10 wide and coins of 16, low
        // and middle take 10 + 2 + 16 + 5 = 33 and high, which has no unit gap, 28: 94 in all.
        width += number.x + NUMBER_GAP + coin.x + (unit < UNITS - 1 ? UNIT_GAP : 0.0f);
    }
    // Fixed columns ignore the measured widths: 3 x 40 = 120, or 180 for a large meter. The height
    // still comes from the visible children.
    if (!FrameTestStyles(ThisFrame(), METER_STYLE_PACKED))
        width = 3.0f * ColumnWidth();
    *query->nativeSize = {width, height};
    return 0;
}

//============================================================================
// Coin icon
//============================================================================

void MoneyMeterIcon::Create(const FrameParam* createParam) {
    (void)createParam;
    // Starts as the low coin, so there is valid art to draw before a type is set.
    m_fileId = COIN_FILES[MONEY_COIN_LOW];
    const float side = FrameTestStyles(ThisFrame(), METER_STYLE_PACKED) ? 32.0f : 16.0f;
    m_iconSize = {side, side};
    FrameMouseEnable(ThisFrame(), 0);
}

void MoneyMeterIcon::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    // Messages below FRAME_MSG_EX are passed over. Above that the coin knows one message, and any
    // other is fatal.
    if (hdr.msgId < FRAME_MSG_EX)
        return;
    if (hdr.msgId != MONEY_COIN_SET_TYPE)
        FATAL("No valid case for switch variable 'hdr.msgId'");
    // Checked before the table is read, since COIN_FILES has three entries.
    if (p1.Value() >= 3)
        FATAL("No valid case for switch variable 'type'");
    m_fileId = COIN_FILES[p1.Value()];
    FrameInvalidateContent(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void MoneyMeterIcon::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_BUILD_CONTENT)
        return;
    const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>();
    if (!content)
        return;
    // The art is twice the icon's size; the whole of it covers the frame.
    const float art = m_iconSize.x * 2.0f;
    WidgetDrawFileArt(ThisFrame(), m_fileId, art, {0.0f, 0.0f, art, art}, content->content);
}

// Unlike the meters, the coin gives way to the room offered, so it may answer with less than 16 or
// 32 a side.
int32_t MoneyMeterIcon::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = Limited(m_iconSize, *query);
    return 0;
}

//============================================================================
// Icon meters
//============================================================================

namespace {

// What sets one icon meter apart from another. The inner rect is the part of the art, in art
// units, that fills the icon: 4 to 28 of a 32 unit art leaves out a border of 4.
struct IconMeterKind {
    uint32_t fileId;  // 0: the item definition's icon
    float artSize;
    RectF inner;
    bool allUnitsText;  // style 0x200 takes text 49784
    // False makes the meter ignore both the tooltip message and the pointer.
    bool tooltip;
};

// Indexed by the EIconMeter value, so the rows must keep the order of that enum. The row with file
// 0 draws m_itemDef's icon, which Create sets for ICON_METER_ITEM_COUNT.
constexpr IconMeterKind ICON_METER_KINDS[] = {
    {110209, 32.0f, {4.0f, 4.0f, 28.0f, 28.0f}, false, true},
    {110211, 64.0f, {0.0f, 0.0f, 64.0f, 64.0f}, true, true},
    {110208, 64.0f, {0.0f, 0.0f, 64.0f, 64.0f}, false, true},
    {464656, 64.0f, {0.0f, 0.0f, 64.0f, 64.0f}, true, true},
    {0, 64.0f, {0.0f, 0.0f, 64.0f, 64.0f}, true, true},
    {110215, 64.0f, {0.0f, 0.0f, 64.0f, 64.0f}, true, false},
};

}  // namespace

template <EIconMeter KIND>
void TIconMeter<KIND>::Create(const FrameParam* createParam) {
    // For the item count meter the create parameter is the definition itself. The pointer is kept
    // and read at each content build, so the definition must outlive the meter; the other kinds
    // ignore the parameter.
    if constexpr (KIND == ICON_METER_ITEM_COUNT) {
        if (createParam)
            m_itemDef = createParam->As<const Content::CItemDef>();
    }
    const FrameId text = FrameCreate(Self(), ICON_METER_STYLES_TEXT, ICON_METER_CHILD_TEXT, CtlTextProc, nullptr);
    CtlSetMsg83(text, ICON_METER_TEXT_FORMAT);
}

template <EIconMeter KIND>
Vec2 TIconMeter<KIND>::IconSize() const {
    // The packed style stands for the larger icon here, as it does for the money meter's coins.
    const float side = FrameTestStyles(Self(), METER_STYLE_PACKED) ? 32.0f : 16.0f;
    return {side, side};
}

template <EIconMeter KIND>
void TIconMeter<KIND>::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    const IconMeterKind& kind = ICON_METER_KINDS[KIND];
    const FrameId text = FrameGetChild(Self(), ICON_METER_CHILD_TEXT);
    switch (hdr.msgId) {
        case METER_MSG_SET_VALUE:
            // The other text is used only when the kind allows it and the frame has the all-units
            // style; either one alone leaves METER_TEXT_NUMBER.
            SetNumber(text,
                      kind.allUnitsText && FrameTestStyles(Self(), METER_STYLE_ALL_UNITS) ? METER_TEXT_NUMBER_ALL
                                                                                         : METER_TEXT_NUMBER,
                      p1.U32());
            break;
        case METER_MSG_SET_COLOR:
            CtlSetMsg81(text, p1);
            break;
        case METER_MSG_SET_TEXT_STYLE:
            CtlTextSetStyle(text, p1.I32());
            break;
        case METER_MSG_SET_TOOLTIP:
            if (kind.tooltip)
                MeterSetTooltip(Self(), &m_tooltip, p1.As<const wchar>());
            break;
        // Other messages, METER_MSG_SET_ICON_SIZE among them, have no effect on an icon meter.
        default:
            break;
    }
}

template <EIconMeter KIND>
void TIconMeter<KIND>::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const IconMeterKind& kind = ICON_METER_KINDS[KIND];
    switch (msgId) {
        case FRAME_MSG_MOUSE_OVER:
            if (kind.tooltip && p1.Value())
                MeterOpenTooltip(Self(), ICON_METER_CHILD_TOOLTIP, m_tooltip);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // A copy, because placing a frame changes the margins and the layout record is
                // const.
                RectF margins = rec->content;
                FramePlaceInMargins(FrameGetChild(Self(), ICON_METER_CHILD_TEXT), PLACE_LEFT_CENTRED, &margins,
                                    nullptr);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, NUMBER_GAP);
            }
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>()) {
                const Vec2 icon = IconSize();
                // The icon sits at the right edge, opposite the text: in a frame 80 wide a 16 unit
                // icon covers x 64 to 80.
                const RectF rect = {content->width - icon.x, 0.0f, content->width, icon.y};
                if (kind.fileId) {
                    WidgetDrawFileArt(Self(), kind.fileId, kind.artSize, kind.inner, rect);
                } else if (m_itemDef) {
                    const auto file = m_itemDef->GetFileIcon();
                    // A definition with a null or empty icon name draws no icon; the number is
                    // still shown.
                    if (file.str && file.str[0])
                        WidgetDrawArt(Self(), file.str, kind.artSize, kind.inner, rect);
                }
            }
            break;
        default:
            break;
    }
}

template <EIconMeter KIND>
int32_t TIconMeter<KIND>::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 text = FrameGetNativeSize(FrameGetChild(Self(), ICON_METER_CHILD_TEXT));
    const Vec2 icon = IconSize();
    *query->nativeSize = {text.x + NUMBER_GAP + icon.x, std::max(text.y, icon.y)};
    return 0;
}

// The template's members are defined in this source file, so a kind can be used elsewhere only if
// it is instantiated here. A new kind needs a line here and a row in ICON_METER_KINDS.
template class TIconMeter<ICON_METER_BANK>;
template class TIconMeter<ICON_METER_KARMA>;
template class TIconMeter<ICON_METER_REWARD>;
template class TIconMeter<ICON_METER_ACCOUNT_BALANCE>;
template class TIconMeter<ICON_METER_ITEM_COUNT>;
template class TIconMeter<ICON_METER_VENDOR>;

}  // namespace Ui
