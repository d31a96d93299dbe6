/*
 * Builds the page frame of the options dialog and swaps the tab pages inside it. On creation it
 * dresses the surrounding dialog, adds the version text and then the tabs that TABS allows for the
 * current view. A tab-selected message later destroys the page child and creates the chosen one
 * from the same table. Layout gives the version text its height first and the page whatever is
 * left.
 */
#include "Game/Ui/Widgets/OptionDialog/OptionDialog.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstProgram.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/View/View.h"

namespace {

struct OptionTabInfo {
    EOptionDialogTab tabId;
    FrameProc pageProc;
    uint32_t art[3];  // active, hovered, inactive
    uint32_t titleText;
    // False leaves the tab out unless the view is VIEW_GAMEPLAY.
    bool shownOutsidePlay;
};

// Create and ControlMessage index this table by tab id, so the rows must stay in EOptionDialogTab
// order; an assert in each checks it.
constexpr OptionTabInfo TABS[OPTION_DIALOG_TABS] = {
    {OPTION_DIALOG_TAB_GENERAL, OptionGeneralPageProc, {0x0101B512, 0x0101B511, 0x0101B511}, 48704, false},
    {OPTION_DIALOG_TAB_GRAPHICS, OptionGraphicsPageProc, {0x0101B516, 0x0101B515, 0x0101B515}, 46237, true},
    {OPTION_DIALOG_TAB_SOUND, OptionSoundPageProc, {0x0101B514, 0x0101B513, 0x0101B513}, 48959, true},
    {OPTION_DIALOG_TAB_CONTROLS, OptionControlsPageProc, {0x0101B510, 0x0101B50F, 0x0101B50F}, 46432, false},
};

constexpr uint32_t CORNER_ICON = 13;
constexpr uint32_t BACKGROUND_BASE = 23;
constexpr uint32_t BACKGROUND_MASK = 0;
constexpr float MARGIN_LEFT = 15.0f;
constexpr float MARGIN_TOP = 30.0f;
constexpr float MARGIN_RIGHT = 15.0f;
constexpr float MARGIN_BOTTOM = 15.0f;
constexpr uint32_t TEXT_TITLE = 47660;
// The key named beside the title.
constexpr uint32_t TITLE_KEY = 159;
constexpr uint32_t TEXT_VERSION = 47246;
constexpr uint32_t VERSION_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t VERSION_FORMAT = 0x10;
constexpr uint32_t TEXT_RESTRICTED = 46229;
constexpr uint32_t PAGE_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr float DIALOG_WIDTH = 450.0f;
constexpr float DIALOG_HEIGHT = 650.0f;

// Launch flag 7 restricts the graphics and sound tabs.
bool Restricted(uint32_t tab) {
    // The flag alone is not enough: the general and controls tabs stay unrestricted with it set.
    return ParamGetFlag(PARAM_FLAG_OPTIONS_RESTRICTED) &&
           (tab == OPTION_DIALOG_TAB_GRAPHICS || tab == OPTION_DIALOG_TAB_SOUND);
}

class COptionDialog final : public TCtlInstance<COptionDialog> {
public:
    COptionDialog() : m_dialog(DIALOG_OPTIONS) {}

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        // The dialog settings below belong to the parent; this frame is only the page inside it.
        const FrameId dialog = FrameGetParent(self);
        CtlDialogSetCornerIcon(dialog, CORNER_ICON);
        CtlDialogSetBackgroundBase(dialog, BACKGROUND_BASE);
        CtlDialogSetBackgroundMask(dialog, BACKGROUND_MASK);
        CtlDialogSetBackgroundMask2(dialog, BACKGROUND_MASK);
        // The arguments run left, bottom, right, top, which is not the order of the constants.
        CtlDialogSetMargins(dialog, MARGIN_LEFT, MARGIN_BOTTOM, MARGIN_RIGHT, MARGIN_TOP);
        CtlDialogSetTitle(dialog, TextEncodeId(TEXT_TITLE), TITLE_KEY);

        const FrameId version = FrameCreate(
            self, VERSION_STYLES, OPTION_DIALOG_CHILD_VERSION, CtlTextProc,
            TextEncodeIdArgs(TEXT_VERSION, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, BuildGetId()),
                                            TextParamString(TEXT_PARAM_LITERAL_FIRST, ConstGetProgramName())}));
        CtlSetMsg83(version, VERSION_FORMAT);

        View::IContext* view = ViewGetContext();
        // Without a view context the dialog counts as outside play.
        const bool inPlay = view && view->GetView() == VIEW_GAMEPLAY;
        for (uint32_t i = 0; i < OPTION_DIALOG_TABS; ++i) {
            const OptionTabInfo& tabInfo = TABS[i];
            ASSERTMSG(tabInfo.tabId == (EOptionDialogTab)i, "tabInfo.tabId == (EOptionDialogTab)i");
            // A skipped tab does not shift the others: outside play the ids are 1 and 2, with 0
            // and 3 absent.
            if (!tabInfo.shownOutsidePlay && !inPlay)
                continue;
            // A restricted tab keeps its art and only trades its title for TEXT_RESTRICTED.
            const CtlDialogTab tab = {static_cast<int32_t>(tabInfo.tabId), tabInfo.art[0], 0,
                                      tabInfo.art[1], tabInfo.art[2],
                                      TextEncodeId(Restricted(i) ? TEXT_RESTRICTED : tabInfo.titleText)};
            CtlDialogAddTab(dialog, tab);
        }
        if (ParamGetFlag(PARAM_FLAG_DEMO))
            CtlDialogSelectTab(dialog, OPTION_DIALOG_TAB_GENERAL);
        // TABS shows both of these tabs in every view, so they have been added by now.
        if (ParamGetFlag(PARAM_FLAG_OPTIONS_RESTRICTED)) {
            CtlDialogSetTabDisabled(dialog, OPTION_DIALOG_TAB_GRAPHICS, true);
            CtlDialogSetTabDisabled(dialog, OPTION_DIALOG_TAB_SOUND, true);
        }
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        // A working copy: placing the version text takes its height out of m, so the page must be
        // placed second or it would cover that text.
        RectF m = rec->content;
        FramePlaceInMargins(FrameGetChild(ThisFrame(), OPTION_DIALOG_CHILD_VERSION),
                            FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &m, nullptr);
        // There is no page child until a tab-selected message has arrived.
        if (const FrameId page = FrameGetChild(ThisFrame(), OPTION_DIALOG_CHILD_PAGE))
            FramePlaceInMargins(page, FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &m, nullptr);
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // The dialog's margins are taken off so that page and margins together make 450 x 650: 450
        // - 15 - 15 = 420 wide and 650 - 30 - 15 = 605 high.
        const CtlDialogMargins margins = CtlDialogGetMargins(FrameGetParent(ThisFrame()));
        *query->nativeSize = {DIALOG_WIDTH - margins.left - margins.right,
                              DIALOG_HEIGHT - margins.top - margins.bottom};
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (hdr.msgId != CTL_DIALOG_PAGE_MSG_TAB_SELECTED)
            return;
        const int32_t* selected = p1.As<const int32_t>();
        // A null payload becomes OPTION_DIALOG_TABS and a negative id a huge unsigned number, so
        // the range check below turns both away.
        const uint32_t tab = selected ? static_cast<uint32_t>(*selected) : OPTION_DIALOG_TABS;
        ASSERTMSG(tab < OPTION_DIALOG_TABS, "tab < OPTION_DIALOG_TABS");
        if (tab >= OPTION_DIALOG_TABS)
            return;
        const OptionTabInfo& tabInfo = TABS[tab];
        ASSERTMSG(tabInfo.tabId == tab, "tabInfo.tabId == tab");
        const FrameId self = ThisFrame();
        // Old and new page share one child code, so the old one must go first. The same tab
        // selected again is rebuilt too.
        if (const FrameId old = FrameGetChild(self, OPTION_DIALOG_CHILD_PAGE))
            FrameDestroy(old);
        FrameCreate(self, PAGE_STYLES, OPTION_DIALOG_CHILD_PAGE, tabInfo.pageProc, nullptr);
    }

private:
    // Ties the DIALOG_OPTIONS entry of the dialog manager to this page's lifetime.
    Ui::CDialogBase m_dialog;
};

}  // namespace

bool OptionListPicked(const FrameNotifyRec& rec, int32_t* code) {
    // A zero value marks a selection that the player did not pick.
    if (rec.notifyId != CTL_DROP_LIST_NOTIFY_SELECTION || !rec.value)
        return false;
    // Callers may use *code only when this returns true.
    return CtlDropListGetSelection(rec.childId, code) != 0;
}

int32_t OptionDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return COptionDialog::Proc(hdr, p1, p2);
}
