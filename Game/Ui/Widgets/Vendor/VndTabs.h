#pragma once
// The pages of the vendor window: the buy page for the ware services, the
// sell page over the player's bags and the buyback page. Each holds the
// tab's list, the detail of the selected entry and one action button.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/Vendor/VndPurseWatch.h"
#include "Game/Vendor/VendorClientContext.h"

struct FrameNotifyRec;

namespace Ui::VendorDialog {

// Notifications of a page's list dialog.
constexpr uint32_t VENDOR_LIST_NOTIFY_ACTIVATED = 4;
constexpr uint32_t VENDOR_LIST_NOTIFY_REBUILT = 5;
constexpr uint32_t VENDOR_LIST_NOTIFY_SCROLL = 6;
constexpr uint32_t VENDOR_LIST_NOTIFY_SELECTION = 7;
// Messages to the list: report the scroll position, select a key, restore
// a scroll position, rebuild.
constexpr uint32_t VENDOR_LIST_MSG_REPORT_SCROLL = 72;
constexpr uint32_t VENDOR_LIST_MSG_SELECT_KEY = 73;
constexpr uint32_t VENDOR_LIST_MSG_SCROLL_TO = 74;
constexpr uint32_t VENDOR_LIST_MSG_REBUILD = 75;
// To the detail: show the key (p1 a pointer to it) or nothing (no p1).
constexpr uint32_t VENDOR_DETAIL_MSG_SHOW = 72;

// The child codes a page places its parts under.
struct VndTabChildren {
    int32_t list;
    int32_t detail;
    int32_t button;
};

// What the three pages share: the vendor registration, the saved list
// state, the list's notifications and the layout.
class CVndTabPage : public VendorClient::IVendorInstanceNotify {
public:
    int32_t GetSelected() const { return m_selected; }
    VendorClient::IVendorInstance* GetRegisteredInstance() const { return m_registeredInstance; }

protected:
    CVndTabPage(VndTabChildren children, uint32_t buttonText) : m_children(children), m_buttonText(buttonText) {}
    ~CVndTabPage() = default;

    virtual FrameId PageFrame() const = 0;
    virtual void RunAction() = 0;
    virtual void UpdateButton() = 0;
    // The list was rebuilt: restore what the page keeps.
    virtual void ListRebuilt(FrameId list) = 0;

    bool CreatePage(const char* pageName);
    void TeardownPage();
    void PageFrameMessage(uint32_t msgId, FrameParam p1);
    void PageControlMessage(uint32_t msgId, FrameParam p1);
    int32_t PageNativeSize(FrameParam p1);
    bool IsFromRegistered(VendorClient::IVendorInstance* instance, const char* expression) const;
    void RebuildList();
    FrameId Child(int32_t code) const;
    void SetButtonEnabled(bool enabled);
    // The selected vendor entry has a price the player can pay in the
    // tab's currency (the item currency only when it counts).
    bool SelectedEntryAffordable(bool itemCurrencyCounts) const;
    // Sends a pending key to the list and clears it; false when none.
    bool SelectInList(FrameId list, int32_t* pending);
    void ScrollList(FrameId list);
    void Register(VendorClient::IVendorInstance* instance);
    void Unregister();

    VendorClient::IVendorInstance* m_registeredInstance = nullptr;
    int32_t m_selected = -1;
    int32_t m_pendingScroll = 0;
    int32_t m_pendingSelection = -1;

private:
    void ChildNotify(const FrameNotifyRec& rec);
    void EnabledChanged(bool enabled);

    VndTabChildren m_children;
    uint32_t m_buttonText;
};

class CVndBuyTabFrame final : public TCtlInstance<CVndBuyTabFrame>,
                              public CVndTabPage,
                              public CVndPurseWatch {
public:
    CVndBuyTabFrame();
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) { return PageNativeSize(p1); }

    void VendorInventoryChanged(VendorClient::IVendorInstance* instance) override;
    void VendorTransactionFinished(VendorClient::IVendorInstance* instance, uint32_t result) override;

private:
    FrameId PageFrame() const override { return ThisFrame(); }
    void RunAction() override;
    void UpdateButton() override;
    void ListRebuilt(FrameId list) override;
    void PurseChanged(uint32_t currency) override;
};

class CVndSellTabFrame final : public TCtlInstance<CVndSellTabFrame>, public CVndTabPage {
public:
    CVndSellTabFrame();
    void Create(const FrameParam*) { CreatePage("m_registeredVendorInstance != NULL"); }
    void Teardown() { TeardownPage(); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) { PageFrameMessage(msgId, p1); }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) { PageControlMessage(hdr.msgId, p1); }
    int32_t NativeSize(FrameParam p1) { return PageNativeSize(p1); }

    void VendorInventoryChanged(VendorClient::IVendorInstance* instance) override;
    int32_t GetNextSelection() const { return m_nextSelection; }

private:
    FrameId PageFrame() const override { return ThisFrame(); }
    void RunAction() override;
    void UpdateButton() override;
    void ListRebuilt(FrameId list) override;

    int32_t m_nextSelection = -1;
};

class CVndBuybackTabFrame final : public TCtlInstance<CVndBuybackTabFrame>, public CVndTabPage {
public:
    CVndBuybackTabFrame();
    void Create(const FrameParam*) { CreatePage("m_registeredInstance != NULL"); }
    void Teardown() { TeardownPage(); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) { PageFrameMessage(msgId, p1); }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) { PageControlMessage(hdr.msgId, p1); }
    int32_t NativeSize(FrameParam p1) { return PageNativeSize(p1); }

    void VendorInventoryChanged(VendorClient::IVendorInstance* instance) override;
    int32_t GetNextSelection() const { return m_nextSelection; }

private:
    FrameId PageFrame() const override { return ThisFrame(); }
    void RunAction() override;
    void UpdateButton() override;
    void ListRebuilt(FrameId list) override;

    int32_t m_nextSelection = -1;
};

int32_t VndBuyTabProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t VndSellTabProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t VndBuybackTabProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace Ui::VendorDialog
