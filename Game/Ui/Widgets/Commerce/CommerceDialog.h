#pragma once
// The in-game store window: the store's and the exchange's pages in one web
// page; the exchange tab is there but cannot be chosen.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/TradingPostDialog/TpDialog.h"

namespace Ui {

class ICommerceDialogFrame {
public:
    // Kept and handed to the web page with every tab it loads.
    virtual void SetPageValue(uint32_t value) = 0;

protected:
    ~ICommerceDialogFrame() = default;
};

namespace Commerce {

// The web page is the trading post's.
using CCommerceWebPage = TradingPost::CTradingPostWebPage;

enum : int32_t {
    COMMERCE_CHILD_WEB = 0,
};
enum : int32_t {
    COMMERCE_TAB_STORE = 0,
    COMMERCE_TAB_EXCHANGE = 1,
    COMMERCE_TAB_NONE = 2,
};

class CCommerceDialogFrame final : public TFrame<CCommerceDialogFrame, ICommerceDialogFrame>, public CDialogBase {
public:
    static constexpr uint32_t DIALOG_ID = 4;
    CCommerceDialogFrame() : CDialogBase(DIALOG_ID) {}
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void SetPageValue(uint32_t value) override { m_pageValue = value; }
    int32_t GetCurrentTab() const { return m_currentTab; }

private:
    void LoadTab(int32_t tab);

    int32_t m_currentTab = COMMERCE_TAB_NONE;
    uint32_t m_pageValue = 0;
};

}  // namespace Commerce
}  // namespace Ui
