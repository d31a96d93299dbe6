/*
 * Builds a row of icon buttons whose membership is settled once, when the tray is created.
 * CTrayFrame::Create takes a snapshot from QuickLaunchWhereNow, runs QL_TRAY_TABLE through
 * QuickLaunchEntryShown and makes a child frame for each entry that passes. Layout and native size
 * later walk the same table and skip codes that have no child. Five of the table's procs are
 * instances of THolder, a template driven by a constant HolderSpec: its icon child sends a
 * notification, and the holder turns that into a dialog call. The launch-button mask is shared
 * state that outlives a single tray.
 */
#include "Game/Ui/Widgets/QuickLaunch/QlTray.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Content/CfgTable.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Param/Param.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Qa/QualityAssuranceClientContext.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/QuickLaunch/QlAlert.h"
#include "Game/View/View.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::QuickLaunch {

// Row order sets screen order, while the child code only identifies the button, so rows can move
// without touching the codes. The flags combine scene bits with exclusions: 0xD0 is gameplay
// (0x80), character select (0x40) and the demo bit (0x10); 0x1C0 is login, character select and
// gameplay; 0x81 is gameplay except on map type 7.
const QuickLaunchEntry QL_TRAY_TABLE[QL_ENTRIES] = {
    {QL_CHILD_HERO, QuickLaunchHeroProc, 0x80},
    {QL_CHILD_INVENTORY, QuickLaunchInventoryProc, 0x80},
    {QL_CHILD_PARTY, QuickLaunchPartyProc, 0x80},
    {QL_CHILD_CONTACTS, QuickLaunchContactsProc, 0xD0},
    {QL_CHILD_MAIL, QuickLaunchMailProc, 0x80},
    {QL_CHILD_COMMERCE, QuickLaunchCommerceProc, 0x80},
    {QL_CHILD_TRADING_POST, QuickLaunchTradingPostProc, 0x88},
    {QL_CHILD_PVP, QuickLaunchPvpProc, 0x81},
    {QL_CHILD_GAME_MENU, QuickLaunchGameMenuProc, 0x1C0},
    {QL_CHILD_BUG_REPORT, QuickLaunchBugReportProc, 0x86},
};

namespace {

constexpr uint32_t MAP_TYPE_NO_PVP = 7;
constexpr uint32_t SCENE_CHAR_CREATE = 1;
constexpr uint32_t ACCOUNT_KIND_FULL = 1;
constexpr float ICON_SIZE = 32.0f;
constexpr uint32_t PLACE_ROW = FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH;

// Maps a scene to its table flag. A scene without a case yields 0, which matches no entry, so the
// tray stays empty there.
uint32_t SceneBit(uint32_t scene) {
    switch (scene) {
        case SCENE_CHAR_CREATE:
            return QL_FLAG_CHAR_CREATE;
        case VIEW_CHARACTER_SELECT:
            return QL_FLAG_CHAR_SELECT;
        case VIEW_GAMEPLAY:
            return QL_FLAG_GAMEPLAY;
        case VIEW_LOGIN:
            return QL_FLAG_LOGIN;
        default:
            return 0;
    }
}

// Looked up at the moment of the click, so the specs below hold no manager pointer.
Ui::IDialogMgrToggle* Toggles() {
    return UiGetDialogMgr();
}

}  // namespace

// Exclusions are tested first and the scene bit last, so an entry needs both a matching scene and
// no exclusion. For example 0x81 in gameplay passes on map type 3 but stops at the map type test
// on type 7, and 0x86 stops at the first test because it contains 0x02.
bool QuickLaunchEntryShown(uint32_t flags, const QuickLaunchWhere& where) {
    // The contacts' bit hides them only in a demo run.
    if ((flags & QL_FLAG_NEVER) || ((flags & QL_FLAG_HIDDEN) && where.demo))
        return false;
    // Hides the entry only when a map is loaded, that map is not a TvT one and the account kind
    // differs from 1. With no map loaded the rule does not apply.
    if ((flags & QL_FLAG_TVT_ONLY) && where.accountKind != ACCOUNT_KIND_FULL && where.mapLoaded && !where.tvtMap)
        return false;
    if ((flags & QL_FLAG_NOT_ON_MAP_TYPE_7) && where.mapLoaded && where.mapType == MAP_TYPE_NO_PVP)
        return false;
    const uint32_t bit = SceneBit(where.scene);
    return bit && (flags & bit);
}

// The map type is read only when a map definition exists and is 0 otherwise, so mapLoaded has to
// be filled in before mapType and tvtMap. As the account kind is fixed at 1 here, the TvT rule
// never hides an entry for a snapshot taken by this function.
QuickLaunchWhere QuickLaunchWhereNow() {
    View::IContext* view = ViewGetContext();
    QuickLaunchWhere where{};
    where.scene = view ? view->GetView() : VIEW_NONE;
    where.mapLoaded = MissionGetMapDef() != nullptr;
    where.mapType = where.mapLoaded ? MissionGetCurrentMapType() : 0;
    where.tvtMap = where.mapLoaded && MissionIsTvtMapType(where.mapType);
    // The client keeps no account kind apart from the login's: every
    // account counts as a full one.
    where.accountKind = ACCOUNT_KIND_FULL;
    where.demo = ParamGetFlag(PARAM_FLAG_DEMO) != 0;
    return where;
}

// Returns 0 whether or not a size was written; the answer travels through the query's nativeSize
// pointer, and a missing record or pointer is ignored.
int32_t QuickLaunchIconNativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {ICON_SIZE, ICON_SIZE};
    return 0;
}

// The point is half the button's size at the time of the call, for example (20, 16) for 40 x 32,
// so it must be set again after a resize. THolder does that on FRAME_MSG_RECT_CHANGED.
void QuickLaunchAnchorAtCentre(FrameId button, uint32_t anchor) {
    const Vec2 size = FrameGetSize(button);
    AnchorPointSetFromFrame(button, anchor, {size.x / 2.0f, size.y / 2.0f});
}

bool QuickLaunchIsIconClick(FrameParam p1, int32_t iconCode) {
    const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
    return rec && rec->childCode == iconCode && rec->notifyId == CTL_BTN_NOTIFY_CLICKED;
}

// Keeps one bit per button in a mask that lives as long as the program, and passes on whether any
// bit is left. If the hero has raised 2 and the mail button then clears 1, the mask is 2 & ~1 = 2
// and the flag stays up. A plain bool would let one button cancel the other's request.
void QuickLaunchSetLaunchButtonActive(uint32_t button, bool active) {
    static uint32_t s_active = 0;
    s_active = active ? s_active | button : s_active & ~button;
    UiGetAnimController()->SetLaunchButtonActive(s_active != 0);
}

uint32_t QuickLaunchFullnessArt(uint32_t used, uint32_t total) {
    if (!total)
        return 0;
    // The float type matters at the threshold: 9/10 rounds to the same float as 0.9f and so counts
    // as nearly full. Against a double 0.9 it would compare as less. The zero total has already
    // returned, so the division is defined.
    const float x = static_cast<float>(used) / static_cast<float>(total);
    if (x < 0.9f)
        return 0;
    return used >= total ? 111748 : 111747;
}

FrameId QuickLaunchCreateIcon(FrameId button, int32_t childCode, uint32_t styles, const QuickLaunchIcons& icons,
                              uint32_t labelText, uint32_t key) {
    // params.icons points into this local array, so the pointers are valid only until this
    // function returns. An id that gives no path leaves its slot null.
    wchar paths[4][FILE_ID_PATH_CHARS] = {};
    CtlBtnIconParams params = {ICON_SIZE, ICON_SIZE, {0.0f, 0.0f, ICON_SIZE, ICON_SIZE}, {}};
    for (uint32_t i = 0; i < 4; ++i)
        if (FileMakeIdPath(icons.files[i], paths[i]))
            params.icons[i] = paths[i];
    const FrameId icon = FrameCreate(button, 0x30 | styles, childCode, CtlBtnIconProc, FrameParam(&params));
    // A label or key of 0 means none, and the matching call is skipped.
    if (labelText)
        FrameSendMsg(icon, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(labelText), nullptr);
    if (key)
        CtlBtnIconSetHotkey(icon, key);
    return icon;
}

//============================================================================
// Tray
//============================================================================

void CTrayFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const QuickLaunchWhere where = QuickLaunchWhereNow();
    // Which children exist is fixed here; the other methods of this class neither add nor remove
    // any when the scene or map changes.
    for (const QuickLaunchEntry& entry : QL_TRAY_TABLE)
        if (QuickLaunchEntryShown(entry.flags, where))
            FrameCreate(ThisFrame(), 0x30, entry.childCode, entry.proc, nullptr);
}

void CTrayFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    // Each placed button takes its width off the left of these margins, so the next one lands
    // beside it. The rectangle must therefore be shared across the loop rather than reset for each
    // button.
    RectF margins = {0.0f, 0.0f, rec->width, rec->height};
    for (const QuickLaunchEntry& entry : QL_TRAY_TABLE)
        if (const FrameId button = FrameGetChild(ThisFrame(), entry.childCode))
            FramePlaceInMargins(button, PLACE_ROW, &margins, nullptr);
}

int32_t CTrayFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    Vec2 size{};
    for (const QuickLaunchEntry& entry : QL_TRAY_TABLE)
        if (const FrameId button = FrameGetChild(ThisFrame(), entry.childCode)) {
            // Widths add up and the height is the tallest button's, matching the single row that
            // layout builds: eight 32 x 32 icons give 256 x 32.
            const Vec2 native = FrameGetNativeSize(button);
            size = {size.x + native.x, std::max(size.y, native.y)};
        }
    *query->nativeSize = size;
    return 0;
}

//============================================================================
// Icon-button holders
//============================================================================

namespace {

struct HolderSpec {
    QuickLaunchIcons icons;
    uint32_t styles;
    uint32_t label;
    uint32_t key;
    uint32_t anchor;  // 0: none
    // A plain function pointer, so the lambdas given below cannot capture anything.
    void (*click)();
    bool anyNotice;   // every notification of the icon button clicks
    // Last and defaulted, so that specs without a literal can leave it out.
    const wchar* labelLiteral = nullptr;  // the label's literal-string argument
};

// A button whose icon button (child 0) fills it; a click acts.
template <const HolderSpec& SPEC>
class THolder final : public TCtlInstance<THolder<SPEC>> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId icon = QuickLaunchCreateIcon(Self(), 0, SPEC.styles, SPEC.icons, SPEC.label, SPEC.key);
        // Replaces the tooltip that QuickLaunchCreateIcon has just set from the bare label with
        // one that carries the literal as an argument.
        if (icon && SPEC.labelLiteral)
            FrameSendMsg(icon, CTL_BTN_ICON_MSG_SET_TOOLTIP,
                         TextEncodeIdArgs(SPEC.label, {TextParamString(7, SPEC.labelLiteral)}), nullptr);
        if (SPEC.anchor)
            AnchorPointSetFlags(SPEC.anchor, 1);
    }
    void Teardown() {
        if (SPEC.anchor)
            AnchorPointSetFlags(SPEC.anchor, 0);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_ENABLED:
                // The holder has no face of its own, so its enabled state is handed on to the icon
                // child that fills it.
                FrameEnable(FrameGetChild(Self(), 0), p1.Value() != 0);
                if (SPEC.anchor)
                    AnchorPointSetFlags(SPEC.anchor, p1.Value() ? 1 : 0);
                break;
            case FRAME_MSG_VISIBLE:
                if (SPEC.anchor)
                    AnchorPointSetFlags(SPEC.anchor, p1.Value() ? 1 : 0);
                break;
            case FRAME_MSG_RECT_CHANGED:
                if (SPEC.anchor)
                    QuickLaunchAnchorAtCentre(Self(), SPEC.anchor);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    FrameSetRect(FrameGetChild(Self(), 0), {0.0f, 0.0f, rec->width, rec->height});
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                // Accepts notifications from child 0 alone. Without anyNotice only the clicked
                // notification acts; with it, any notification from that child does.
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                    rec && rec->childCode == 0 && SPEC.click && (SPEC.anyNotice || rec->notifyId == CTL_BTN_NOTIFY_CLICKED))
                    SPEC.click();
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) { return QuickLaunchIconNativeSize(p1); }

private:
    FrameId Self() const { return TCtlInstance<THolder<SPEC>>::ThisFrame(); }
};

// In field order: label 49181, key 152, anchor 25. This is the one spec of the five with an
// anchor, so the anchor branches in THolder act for this button alone.
constexpr HolderSpec GAME_MENU = {{{111756, 111757, 111758, 111756}}, CTL_BTN_ICON_STYLE_OWNER_KEY, 49181, 152, 25,
                                  [] { Toggles()->ToggleGameMenu(); }, false};
constexpr HolderSpec COMMERCE = {{{111737, 111740, 111738, 111739}}, 0, 47883, 154, 0,
                                 [] { Toggles()->ToggleCommerce(); }, false};
constexpr HolderSpec TRADING_POST = {{{111393, 111393, 111393, 111393}}, 0, 47706, 0, 0,
                                     [] { Toggles()->ToggleTradingPost(); }, false};
// The closing true is anyNotice, so this button toggles its dialogue on notifications other than a
// click as well.
constexpr HolderSpec PVP = {{{356945, 356946, 356947, 356945}}, CTL_BTN_ICON_STYLE_OWNER_KEY, 177640, 0, 0,
                            [] { Toggles()->TogglePvpDialogue(); }, true};
// Never shown by its table flags.
constexpr HolderSpec BUG_REPORT = {{{157276, 157278, 157277, 157276}}, CTL_BTN_ICON_STYLE_OWNER_KEY, 49787, 0, 0,
                                   [] { QualityAssuranceClientContext()->OpenBugReportDialog(); }, false,
                                   u"File a Bug Report"};

}  // namespace

// Each spec instantiates its own THolder class; these functions give those Proc members the plain
// names that the table refers to.
int32_t QuickLaunchGameMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return THolder<GAME_MENU>::Proc(hdr, p1, p2);
}
int32_t QuickLaunchCommerceProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return THolder<COMMERCE>::Proc(hdr, p1, p2);
}
int32_t QuickLaunchTradingPostProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return THolder<TRADING_POST>::Proc(hdr, p1, p2);
}
int32_t QuickLaunchPvpProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return THolder<PVP>::Proc(hdr, p1, p2);
}
int32_t QuickLaunchBugReportProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return THolder<BUG_REPORT>::Proc(hdr, p1, p2);
}

}  // namespace Ui::QuickLaunch
