/*
 * Runs the page frame inside the hero dialog: creation dresses the parent dialog, fills its tabs
 * from a static table and selects the remembered one. A selection comes back from the dialog as a
 * message, and OnTabSelected then replaces the child page and stores the tab in the preference. A
 * preference changed elsewhere travels the other way, through the dialog's own selection, so both
 * routes end in OnTabSelected. Notices from the character's core stats rebuild the skills tab, and
 * the frame stays registered for them until it or the stats go.
 */
#include "Game/Ui/Widgets/HeroDialog/HdFrame.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCrafting.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPage.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPage.h"
#include "Game/Ui/Widgets/HeroDialog/HdFrameCrafting.h"
#include "Game/Ui/Widgets/HeroDialog/Quest/QpQuests.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkPage.h"
#include "Game/Ui/Widgets/UiWidgets.h"

#include <algorithm>

namespace {

constexpr uint32_t DIALOG_ID = 18;
constexpr uint32_t CORNER_ICON = 7;
constexpr uint32_t BACKGROUND_BASE = 16;
constexpr uint32_t BACKGROUND_WIPE = 1;
constexpr uint32_t TEXT_TITLE = 47855;
constexpr uint32_t KEY_TITLE = 157;
constexpr uint32_t TEXT_CRAFTING_DISABLED = 46853;
// Upper bound for the stored skills tab: a preference of 3 or more is read as 2.
constexpr uint32_t SKILLS_TAB_MAX = 2;
// Width of the whole sheet, dialog margins included; NativeSize takes the margins off.
constexpr float NATIVE_WIDTH = 950.0f;
constexpr float NATIVE_HEIGHT = 700.0f;
constexpr int32_t CHILD_PAGE = 0;
constexpr uint32_t PAGE_STYLES = 0x10;

// A record's position must equal its tabId, because OnTabSelected and RefreshTab index the table
// with the tab id. Moving a row without renumbering it would open the wrong page.
const HeroDialogTabInfo s_heroDialogTabs[HERO_DIALOG_TABS] = {
    {HERO_DIALOG_TAB_EQUIPMENT, EqpPageProc, 111363, 111362, 0, 46243, {0, 0, 0, 0}},
    {HERO_DIALOG_TAB_SKILLS, SkPageProc, 356576, 356575, 0, 49649, {0, 0, 0, 0}},
    {HERO_DIALOG_TAB_STORY, QpPageProc, 111365, 111364, 0, 47361, {0, 0, 0, 0}},
    {HERO_DIALOG_TAB_CRAFTING, HdCraftingPageProc, 111360, 111359, 111361, 48546, {0, 0, 0, 0}},
    {HERO_DIALOG_TAB_ACHIEVEMENTS, AchPageProc, 157215, 157216, 157214, 47153, {0, 0, 0, 0}},
};

}  // namespace

namespace Ui::HeroDialog {

class CHeroDialogFrame final : public TCtlInstance<CHeroDialogFrame>,
                               public CharClient::ICharacterNotify,
                               public CharClient::ICoreStatsNotify,
                               public CDialogBase {
public:
    CHeroDialogFrame() : CDialogBase(DIALOG_ID) {}
    // Takes the listener off the stats, which would otherwise keep a pointer to a destroyed frame.
    // A null m_character means there is no registration to undo.
    ~CHeroDialogFrame() {
        if (m_character)
            if (CharClient::ICoreStats* stats = m_character->GetCoreStats())
                stats->UnregisterNotify(this);
    }
    CHeroDialogFrame(const CHeroDialogFrame&) = delete;
    CHeroDialogFrame& operator=(const CHeroDialogFrame&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const CharClient::CContext* chars = CharClientContext();
        m_character = chars ? chars->GetControlledCharacter() : nullptr;
        CharClient::ICoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr;
        // The character is kept only when the registration was made, so a non-null m_character
        // also means that this frame is a listener.
        if (stats)
            stats->RegisterNotify(this);
        else
            m_character = nullptr;
        FrameRegisterMsg(ThisFrame(), PREF_MSG_VALUE_CHANGED);

        const FrameId dialog = Dialog();
        CtlDialogSetCornerIcon(dialog, CORNER_ICON);
        CtlDialogSetBackgroundBase(dialog, BACKGROUND_BASE);
        CtlDialogSetBackgroundMask(dialog, 0);
        CtlDialogSetBackgroundMask2(dialog, 0);
        CtlDialogSetBackgroundWipe(dialog, BACKGROUND_WIPE);
        CtlDialogSetTitle(dialog, TextEncodeId(TEXT_TITLE), KEY_TITLE);

        for (const HeroDialogTabInfo& tab : s_heroDialogTabs)
            AddTab(tab);
        // Set after the loop, so a selection the dialog makes while tabs are being added does not
        // overwrite the preference, which is read just below.
        m_tabsReady = true;

        const uint32_t last = PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB);
        // A stored value past the last tab is clamped: 7 becomes 4, the achievements.
        uint32_t initial = std::min(last, HERO_DIALOG_TAB_ACHIEVEMENTS);
        // The crafting tab is added disabled when no discipline is active, so a remembered 3 opens
        // the equipment instead.
        if (initial == HERO_DIALOG_TAB_CRAFTING && !IsCraftingAvailable())
            initial = HERO_DIALOG_TAB_EQUIPMENT;
        // This creates no page itself; the page is made when the dialog's selection message
        // reaches OnTabSelected.
        CtlDialogSelectTab(dialog, static_cast<int32_t>(initial));
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // The page gets what the margins leave of 950 by 700: with 5 on every side that is 940 by
        // 690.
        const CtlDialogMargins m = CtlDialogGetMargins(Dialog());
        *query->nativeSize = {NATIVE_WIDTH - m.left - m.right, NATIVE_HEIGHT - m.top - m.bottom};
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (hdr.msgId == PREF_MSG_VALUE_CHANGED) {
            if (const PrefMsgValue* msg = p1.As<const PrefMsgValue>())
                OnPrefChanged(*msg);
        } else if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED) {
            if (const int32_t* tab = p1.As<const int32_t>())
                OnTabSelected(static_cast<uint32_t>(*tab));
        }
    }

    // ICoreStatsNotify
    void OnEffectiveLevelChanged(CharClient::ICharacter* character, uint32_t previous) override {
        (void)character, (void)previous;
        // The tab is removed and added again; the page of another tab stays as it is.
        RefreshTab(HERO_DIALOG_TAB_SKILLS);
    }
    void OnProfessionValueChanged(CharClient::ICharacter* character, uint32_t previous) override {
        (void)character, (void)previous;
        RefreshTab(HERO_DIALOG_TAB_SKILLS);
    }
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override {
        // Notices about another character are ignored. Clearing m_character at the end keeps the
        // destructor from asking for stats that are gone.
        if (!m_character || character != m_character)
            return;
        if (CharClient::ICoreStats* stats = m_character->GetCoreStats())
            stats->UnregisterNotify(this);
        m_character = nullptr;
    }

private:
    FrameId Dialog() const { return FrameGetParent(ThisFrame()); }

    // Follows the controlled character to its crafting manager, and a null at any step counts as
    // no crafting. The answer is worked out anew on each call, so it can differ between the
    // building of the tabs and a later refresh.
    static bool IsCraftingAvailable() {
        const CharClient::CContext* chars = CharClientContext();
        const CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
        const CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
        const CharClient::CCraftingMgr* crafting = player ? player->GetCraftingMgr() : nullptr;
        if (!crafting)
            return false;
        uint32_t index = 0;
        return crafting->NextActiveDiscipline(&index) != CharClient::CRAFTING_DISCIPLINE_NONE;
    }

    // Only the crafting tab can come out disabled, and it then carries a label of its own. The
    // disabled state is set after the tab is added, since it is addressed by the tab's id.
    void AddTab(const HeroDialogTabInfo& tab) const {
        const bool disabled = tab.tabId == HERO_DIALOG_TAB_CRAFTING && !IsCraftingAvailable();
        const wchar* label = TextEncodeId(disabled ? TEXT_CRAFTING_DISABLED : tab.textId);
        const int32_t id = static_cast<int32_t>(tab.tabId);
        CtlDialogAddTab(Dialog(), {id, tab.iconActive, tab.iconDisabled, tab.iconActive, tab.iconInactive, label});
        CtlDialogSetTabDisabled(Dialog(), id, disabled);
    }

    void OnTabSelected(uint32_t tab) {
        ASSERTMSG(tab < HERO_DIALOG_TABS, "tab < HERO_DIALOG_TABS");
        if (tab >= HERO_DIALOG_TABS)
            return;
        // The old page goes first because the new one is created under the same child id.
        if (const FrameId page = FrameGetChild(ThisFrame(), CHILD_PAGE))
            FrameDestroy(page);
        m_activeTab = tab;
        const HeroDialogTabInfo& info = s_heroDialogTabs[tab];
        ASSERTMSG(info.tabId == m_activeTab, "tabInfo.tabId == m_activeTab");
        FrameCreate(ThisFrame(), PAGE_STYLES, CHILD_PAGE, info.pageProc, nullptr);
        CtlDialogSetMargins(Dialog(), info.margins[0], info.margins[3], info.margins[2], info.margins[1]);
        // m_activeTab already holds the new tab here, so the change message caused by this store
        // finds equal values in OnPrefChanged and goes no further.
        if (m_tabsReady)
            PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, m_activeTab);
    }

    void OnPrefChanged(const PrefMsgValue& msg) const {
        if (msg.pref != PREF_VALUE_HERO_DIALOG_LAST_TAB || msg.value == m_activeTab)
            return;
        // The dialog has no tab of such an id; the value is left alone.
        if (msg.value >= HERO_DIALOG_TABS) {
            LogPrintf(LOG_ERROR, "Ui: the hero dialog has no tab %u", msg.value);
            return;
        }
        // Goes through the dialog instead of calling OnTabSelected, so the tab bar and the page
        // change together.
        CtlDialogSelectTab(Dialog(), static_cast<int32_t>(msg.value));
    }

    // Rebuilds one tab under its old id. If it is also the remembered tab, the dialog moves to the
    // equipment: a level change with skills (1) remembered ends on tab 0, while with the story (2)
    // remembered nothing is selected here.
    void RefreshTab(uint32_t tab) const {
        CtlDialogRemoveTab(Dialog(), static_cast<int32_t>(tab));
        AddTab(s_heroDialogTabs[tab]);
        const uint32_t last = std::min(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB), HERO_DIALOG_TAB_ACHIEVEMENTS);
        if (last == tab)
            CtlDialogSelectTab(Dialog(), HERO_DIALOG_TAB_EQUIPMENT);
    }

    // HERO_DIALOG_TABS is one past the last id and stands for no tab selected yet.
    uint32_t m_activeTab = HERO_DIALOG_TABS;
    // Not owned; non-null only while this frame is registered with the character's core stats.
    CharClient::CCharacter* m_character = nullptr;
    bool m_tabsReady = false;
};

}  // namespace Ui::HeroDialog

int32_t HeroDialogFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::HeroDialog::CHeroDialogFrame::Proc(hdr, p1, p2);
}

const HeroDialogTabInfo* HeroDialogGetTabs() {
    return s_heroDialogTabs;
}

// Clamps on reading and leaves the stored preference as it was.
uint32_t HeroDialogPrefGetSkillsTab() {
    return std::min(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB), SKILLS_TAB_MAX);
}
