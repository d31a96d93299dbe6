#pragma once
// The account storage window: a bank tab (coins and storage sections) and a
// collections tab. The selected tab is kept in preference 1.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

namespace Ui::AccountStorageDialog {

constexpr uint32_t ACCOUNT_STORAGE_DIALOG_ID = 1;
constexpr uint32_t ACCOUNT_STORAGE_PREF_TAB = 1;
constexpr int32_t ACCOUNT_STORAGE_CHILD_PAGE = 0;
enum : int32_t {
    ACCOUNT_STORAGE_TAB_BANK = 0,
    ACCOUNT_STORAGE_TAB_COLLECTIONS = 1,
    ACCOUNT_STORAGE_TABS = 2,
};

class IAccountStorageDialogFrame {
protected:
    ~IAccountStorageDialogFrame() = default;
};

// The preference observer lives in the source file: the preference header
// and the frame test harness cannot be read together.
class CAccountStoragePrefs;

class CAccountStorageDialogFrame final : public TFrame<CAccountStorageDialogFrame, IAccountStorageDialogFrame>,
                                         public CDialogBase {
public:
    CAccountStorageDialogFrame();
    ~CAccountStorageDialogFrame();
    CAccountStorageDialogFrame(const CAccountStorageDialogFrame&) = delete;
    CAccountStorageDialogFrame& operator=(const CAccountStorageDialogFrame&) = delete;
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    // Preference 1 changed.
    void PrefValueChanged(uint32_t pref, uint32_t value);
    int32_t GetSelectedTab() const { return m_selectedTab; }

private:
    void ShowTab(int32_t tab);

    int32_t m_selectedTab = -1;
    TFArray<uint32_t> m_tabs;
    CAccountStoragePrefs* m_prefs = nullptr;
};

}  // namespace Ui::AccountStorageDialog
