#pragma once
// Read-only displays of amounts: the money meter (an amount of coins in its
// three coin units, each a number and its coin) and the icon meters (one
// number and one fixed icon: bank, karma, reward, account balance, a count
// of some item, a vendor currency). Their owners feed them with control
// messages; a tooltip text given to them opens on hover.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

namespace Content {
struct CItemDef;
}

// Styles of the money meter (and 0x100, 0x200 of the icon meters).
enum : uint32_t {
    METER_STYLE_PACKED = 0x100,
    METER_STYLE_ALL_UNITS = 0x200,
    METER_STYLE_HIDE_ZEROS = 0x400,
    METER_STYLE_LARGE = 0x800,
    METER_STYLE_SINGLE_UNIT = 0x1000,
};
// Control messages of the meters.
enum : uint32_t {
    METER_MSG_SET_VALUE = 71,
    METER_MSG_SET_COLOR = 72,
    METER_MSG_SET_TEXT_STYLE = 73,
    METER_MSG_SET_TOOLTIP = 74,
    METER_MSG_SET_ICON_SIZE = 76,
};
// The money meter's children: number and coin of each unit.
enum : int32_t {
    MONEY_METER_CHILD_HIGH_TEXT = 0,
    MONEY_METER_CHILD_HIGH_COIN = 1,
    MONEY_METER_CHILD_MIDDLE_TEXT = 2,
    MONEY_METER_CHILD_MIDDLE_COIN = 3,
    MONEY_METER_CHILD_LOW_TEXT = 4,
    MONEY_METER_CHILD_LOW_COIN = 5,
    MONEY_METER_CHILD_TOOLTIP = 6,
};
// Coin types of the coin icon (its control message 72).
enum : uint32_t {
    MONEY_COIN_LOW = 0,
    MONEY_COIN_HIGH = 1,
    MONEY_COIN_MIDDLE = 2,
};
constexpr uint32_t MONEY_COIN_SET_TYPE = 72;
// The number text of a unit.
constexpr uint32_t METER_TEXT_NUMBER = 49780;

namespace Ui {

// Keeps a coded tooltip text and takes the pointer only while one is set.
void MeterSetTooltip(FrameId frameId, TFArray<wchar>* tooltip, const wchar* coded);
// Opens a kept tooltip text as a standard dialog, child childCode.
void MeterOpenTooltip(FrameId frameId, int32_t childCode, const TFArray<wchar>& tooltip);

class MoneyMeter final : public TCtlInstance<MoneyMeter> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

private:
    FrameId Child(int32_t childCode) const { return FrameGetChild(ThisFrame(), childCode); }
    void ShowAmount(uint32_t amount);
    void Layout(const FrameLayoutRec& rec);
    float ColumnWidth() const;

    TFArray<wchar> m_tooltip;
    float m_iconSizeOverride = 0.0f;
};

class MoneyMeterIcon final : public TCtlInstance<MoneyMeterIcon> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

private:
    uint32_t m_fileId = 0;
    Vec2 m_iconSize = {16.0f, 16.0f};
};

enum EIconMeter : uint32_t {
    ICON_METER_BANK,
    ICON_METER_KARMA,
    ICON_METER_REWARD,
    ICON_METER_ACCOUNT_BALANCE,
    ICON_METER_ITEM_COUNT,
    ICON_METER_VENDOR,
};

// One icon meter design; the kind fixes the icon, the text rule and whether
// a tooltip is taken. The item count meter's create parameter is the item
// definition whose icon it shows.
template <EIconMeter KIND>
class TIconMeter final : public TCtlInstance<TIconMeter<KIND>> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

private:
    FrameId Self() const { return this->ThisFrame(); }
    Vec2 IconSize() const;

    const Content::CItemDef* m_itemDef = nullptr;
    TFArray<wchar> m_tooltip;
};

using BankIconMeter = TIconMeter<ICON_METER_BANK>;
using KarmaMeter = TIconMeter<ICON_METER_KARMA>;
using RewardIconMeter = TIconMeter<ICON_METER_REWARD>;
using AccountBalanceMeter = TIconMeter<ICON_METER_ACCOUNT_BALANCE>;
using ItemCountMeter = TIconMeter<ICON_METER_ITEM_COUNT>;
using VendorIconMeter = TIconMeter<ICON_METER_VENDOR>;

}  // namespace Ui
