/*
 * Builds the account storage window from a two-row table and swaps its content page whenever the
 * dialog reports a tab selection. The saved preference at creation and later preference changes
 * only ask the dialog to select a tab. The page is replaced when the selection message comes back
 * through ControlMessage to ShowTab, the one place that sets m_selectedTab. Teardown writes the
 * shown tab back to the preference.
 */
#include "Game/Ui/Widgets/AccountStorageDialog/AsDialog.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Pref/Pref.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/AccountStorageDialog/AsBank.h"
#include "Game/Ui/Widgets/AccountStorageDialog/AsCollection.h"

namespace Ui::AccountStorageDialog {

namespace {

constexpr uint32_t TEXT_TITLE = 46900;
constexpr uint32_t TITLE_KEY = 116;
constexpr uint32_t CORNER_ICON = 0;
constexpr uint32_t BACKGROUND_BASE = 7;
constexpr float NATIVE_WIDTH = 950.0f;
constexpr float NATIVE_HEIGHT = 700.0f;
constexpr uint32_t PAGE_STYLES = 0x10;

struct TabRow {
    FrameProc page;
    uint32_t iconA, iconB, iconC;
    uint32_t textId;
    float left, top, right, bottom;
};
const TabRow TABS[ACCOUNT_STORAGE_TABS] = {
    {&Bank::CBankPageFrame::Proc, 157211, 157210, 157209, 47838, 15, 15, 15, 15},
    {&Collection::CCollectionPageFrame::Proc, 111577, 111576, 111576, 152345, 15, 15, 15, 15},
};

}  // namespace

// Registration lasts as long as this object. The owner is only borrowed, so the dialog has to
// delete its observer before it is gone itself.
class CAccountStoragePrefs final : public IPrefNotify {
public:
    explicit CAccountStoragePrefs(CAccountStorageDialogFrame* owner) : m_owner(owner) { PrefRegisterNotify(this); }
    ~CAccountStoragePrefs() { PrefUnregisterNotify(this); }
    CAccountStoragePrefs(const CAccountStoragePrefs&) = delete;
    CAccountStoragePrefs& operator=(const CAccountStoragePrefs&) = delete;
    void PrefValueChanged(uint32_t pref, uint32_t value) override { m_owner->PrefValueChanged(pref, value); }

private:
    CAccountStorageDialogFrame* m_owner;
};

CAccountStorageDialogFrame::CAccountStorageDialogFrame()
    : CDialogBase(ACCOUNT_STORAGE_DIALOG_ID),
      m_prefs(MEM_NEW(MEM_ARENA_DEFAULT, 128, CAccountStoragePrefs)(this)) {}

CAccountStorageDialogFrame::~CAccountStorageDialogFrame() {
    if (m_prefs)
        MemDelete(m_prefs);
}

void CAccountStorageDialogFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId dialog = FrameGetParent(ThisFrame());
    for (uint32_t i = 0; i < ACCOUNT_STORAGE_TABS; ++i) {
        const TabRow& row = TABS[i];
        // Added before the dialog hears of the tab, so that Count() - 1 is this tab's own index: 0
        // for the first row, 1 for the second.
        m_tabs.Add(i);
        CtlDialogAddTab(dialog, {static_cast<int32_t>(m_tabs.Count() - 1), row.iconA, row.iconC, row.iconA, row.iconB,
                                 TextEncodeId(row.textId)});
    }
    CtlDialogSetCornerIcon(dialog, CORNER_ICON);
    CtlDialogSetBackgroundBase(dialog, BACKGROUND_BASE);
    CtlDialogSetTitle(dialog, TextEncodeId(TEXT_TITLE), TITLE_KEY);
    // A saved value outside the table selects nothing here: 5 fails 5 < 2. The bound is checked
    // unsigned, so a huge value cannot pass as a negative index.
    const uint32_t saved = PrefGetValue(ACCOUNT_STORAGE_PREF_TAB);
    if (static_cast<int32_t>(saved) != m_selectedTab && saved < m_tabs.Count())
        CtlDialogSelectTab(dialog, static_cast<int32_t>(saved));
}

void CAccountStorageDialogFrame::Teardown() {
    // The observer goes first, so the write below cannot call back into a dialog that is closing.
    // The null keeps the destructor from deleting it twice.
    if (m_prefs)
        MemDelete(m_prefs);
    m_prefs = nullptr;
    // -1 means that no page was ever shown; the stored preference then stays as it was.
    if (m_selectedTab >= 0)
        PrefSetValue(ACCOUNT_STORAGE_PREF_TAB, static_cast<uint32_t>(m_selectedTab));
    m_tabs.Free();
}

void CAccountStorageDialogFrame::ShowTab(int32_t tab) {
    if (tab < 0 || static_cast<uint32_t>(tab) >= m_tabs.Count()) {
        LogPrintf(LOG_ERROR, "Account storage: tab %d does not exist (tab < m_tabs.Count())", tab);
        return;
    }
    const FrameId self = ThisFrame();
    // Both pages use the same child code, so the old one is destroyed before its successor is
    // created.
    if (const FrameId old = FrameGetChild(self, ACCOUNT_STORAGE_CHILD_PAGE))
        FrameDestroy(old);
    m_selectedTab = tab;
    const TabRow& row = TABS[m_tabs[static_cast<uint32_t>(tab)]];
    FrameCreate(self, PAGE_STYLES, ACCOUNT_STORAGE_CHILD_PAGE, row.page, nullptr);
    CtlDialogSetMargins(FrameGetParent(self), row.left, row.bottom, row.right, row.top);
}

void CAccountStorageDialogFrame::PrefValueChanged(uint32_t pref, uint32_t value) {
    // The observer is registered before Create fills m_tabs. Until then Count() is 0 and no value
    // passes the bound.
    if (pref == ACCOUNT_STORAGE_PREF_TAB && static_cast<int32_t>(value) != m_selectedTab && value < m_tabs.Count())
        CtlDialogSelectTab(FrameGetParent(ThisFrame()), static_cast<int32_t>(value));
}

void CAccountStorageDialogFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr) {
        RectF margins = rec->content;
        FramePlaceInMargins(FrameGetChild(ThisFrame(), ACCOUNT_STORAGE_CHILD_PAGE),
                            FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &margins, nullptr);
    }
}

int32_t CAccountStorageDialogFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // The native size is that of the whole window, so the margins come off: 15 on every side
    // leaves 920 by 670.
    const CtlDialogMargins margins = CtlDialogGetMargins(FrameGetParent(ThisFrame()));
    *query->nativeSize = {NATIVE_WIDTH - margins.left - margins.right, NATIVE_HEIGHT - margins.top - margins.bottom};
    return 0;
}

void CAccountStorageDialogFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED)
        if (const int32_t* tab = p1.As<const int32_t>())
            ShowTab(*tab);
}

}  // namespace Ui::AccountStorageDialog
