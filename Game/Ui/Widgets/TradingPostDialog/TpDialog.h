#pragma once
// The trading post window: three tabs showing pages of the trading-post web
// service in one web page, and a fourth with what the trading post holds
// for the player to pick up. SellItem opens the service's sell page of one
// inventory item.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

namespace Ui {

class ITradingPostDialogFrame {
public:
    virtual void SellItem(ItemClient::IItem* item) = 0;
    // Kept and handed to the web page with every tab it loads.
    virtual void SetPageValue(uint32_t value) = 0;

protected:
    ~ITradingPostDialogFrame() = default;
};

class ITradingPostWebPage {
public:
    virtual void Navigate(const wchar* url) = 0;
    virtual void SetPageValue(uint32_t value) = 0;

protected:
    ~ITradingPostWebPage() = default;
};

namespace TradingPost {

enum : int32_t {
    TRADING_POST_CHILD_PICKUP = 0,
    TRADING_POST_CHILD_WEB = 1,
};
enum : int32_t {
    TRADING_POST_TAB_BROWSE = 0,
    TRADING_POST_TAB_SELL = 1,
    TRADING_POST_TAB_MINE = 2,
    TRADING_POST_TAB_PICKUP = 3,
    TRADING_POST_TAB_NONE = 4,
};
constexpr int32_t WEB_PAGE_CHILD_HOST = 0;

// The web page of a service window: a web page host (child 0) that loads
// what Navigate gives it.
class CTradingPostWebPage final : public TFrame<CTradingPostWebPage, ITradingPostWebPage> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void Navigate(const wchar* url) override;
    void SetPageValue(uint32_t value) override { (void)value; }
};

class CTradingPostDialogFrame final : public TFrame<CTradingPostDialogFrame, ITradingPostDialogFrame>,
                                      public CDialogBase {
public:
    static constexpr uint32_t DIALOG_ID = 47;
    CTradingPostDialogFrame() : CDialogBase(DIALOG_ID) {}
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void SellItem(ItemClient::IItem* item) override;
    void SetPageValue(uint32_t value) override { m_pageValue = value; }
    int32_t GetCurrentTab() const { return m_currentTab; }

private:
    void LoadTab(int32_t tab);
    CTradingPostWebPage* WebPage() const;

    int32_t m_currentTab = TRADING_POST_TAB_NONE;
    uint32_t m_pageValue = 0;
};

}  // namespace TradingPost

}  // namespace Ui
