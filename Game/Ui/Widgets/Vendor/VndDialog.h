#pragma once
// The vendor window: one tab per service the open vendor offers, the page
// of the tab the vendor reports loaded, and the end of the vendor session
// when the window goes.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Vendor/VendorClientContext.h"

#include <vector>

struct FrameDragMsg;
struct FrameNotifyRec;

enum : int32_t {
    VENDOR_DIALOG_CHILD_PAGE = 0,
};
// Page notifications: the list's scroll position and selected entry.
constexpr uint32_t VENDOR_PAGE_NOTIFY_SCROLL = 4;
constexpr uint32_t VENDOR_PAGE_NOTIFY_SELECTION = 5;
// To the page: restore {scroll, selection}; report them back.
constexpr uint32_t VENDOR_PAGE_MSG_RESTORE = 72;
constexpr uint32_t VENDOR_PAGE_MSG_SAVE = 73;

namespace Ui::VendorDialog {

// A row of the service tab table, copied per tab with its tab index.
struct VendorTabRecord {
    uint32_t serviceType;
    uint32_t tabIndex;
    FrameProc page;
    uint32_t iconA;
    uint32_t iconB;
    uint32_t iconC;
    uint32_t textId;
    int32_t savedScroll;
    int32_t savedSelection;
};

class CVendorDialogFrame final : public TCtlInstance<CVendorDialogFrame>,
                                 public VendorClient::IVendorContextNotify,
                                 public VendorClient::IVendorInstanceNotify,
                                 public Ui::CDialogBase {
public:
    CVendorDialogFrame();
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void VendorOpened(VendorClient::IVendorInstance* instance) override;
    void VendorClosed(VendorClient::IVendorInstance* instance) override;
    void VendorInventoryChanged(VendorClient::IVendorInstance* instance) override;

    uint32_t GetCurrentServiceType() const { return m_currentServiceType; }
    uint32_t GetCurrentTab() const { return m_currentTab; }
    const std::vector<VendorTabRecord>& GetTabs() const { return m_tabData; }

private:
    void Register(VendorClient::IVendorInstance* instance);
    void Unregister();
    void AddTab(const VendorTabRecord& row, uint32_t tabIndex, const wchar* label);
    static const wchar* ServerTabName(const VendorTabRecord& row, uint32_t tabIndex, const wchar* name);
    void ShowTab(uint32_t index);
    void ChildNotify(const FrameNotifyRec& rec);
    void Released();
    // The item of a move drag that the open vendor buys, else null.
    ItemClient::IItem* SellableDraggedItem(const FrameDragMsg& msg) const;

    VendorClient::IVendorInstance* m_registeredInstance = nullptr;
    uint32_t m_currentServiceType = VendorClient::VENDOR_SERVICE_TYPES;
    uint32_t m_currentTab = 0;
    std::vector<VendorTabRecord> m_tabData;
};

// The page proc of the vendor window; hands out the widget's object.
int32_t VendorDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace Ui::VendorDialog
