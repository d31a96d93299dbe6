/*
 * Builds the game menu page, the wide buttons it is made of, a demo welcome page with one button,
 * and the demo-language button. A button turns mouse messages into state flags and, on a complete
 * click, a notification to its parent; the menu page maps the child code in that notification to
 * an action. Which entries exist is settled once, when the page is created, from the current scene
 * and the launch flags. Layout and measuring then walk one shared order list and skip the codes
 * that have no frame. The exported procedures pass their messages on to the classes' Proc.
 */
#include "Game/Ui/Widgets/Dialog/DlgGameMenu.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Account/AcctCli.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/View/View.h"

#include <algorithm>

namespace {

constexpr uint32_t STYLES_CHILD = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t MOUSE_ENABLE = FRAME_MOUSE_ENABLE_LEFT | FRAME_MOUSE_ENABLE_HOVER;

// Access button geometry.
constexpr float BUTTON_WIDTH = 256.0f;
constexpr float BUTTON_HEIGHT = 32.0f;
// The icon's centre is measured from the x0, y0 corner of the button's content; 16 is half of
// BUTTON_HEIGHT, so the icon sits in the middle of the height.
constexpr float ICON_CENTRE_X = 18.14354f;
constexpr float ICON_CENTRE_Y = 16.0f;
constexpr float ICON_SIZE = 32.0f;
constexpr float ICON_SIZE_HOVERED = 40.0f;
// Clears the resting icon: its right edge is at 18.14354 + 16 = 34.14354, which leaves 8 units
// before the label.
constexpr float LABEL_MARGIN = 42.14354f;
// Added on every side, so a hovered 256 by 32 background is drawn 260 by 36. The frame itself
// keeps its size, and neighbours do not move.
constexpr float HOVER_GROWTH = 2.0f;
constexpr uint32_t TEXT_DISABLED_NOTE = 46229;
// The button's own art: background by state, and the entries' icons.
constexpr uint32_t ART_SIZE = 64;
constexpr uint32_t ART_BACKGROUND_NORMAL = 156740;
constexpr uint32_t ART_BACKGROUND_HOVERED = 156741;
constexpr uint32_t ART_BACKGROUND_PRESSED = 156742;
constexpr uint32_t ART_ICON_ACCOUNT = 156743;
constexpr uint32_t ART_ICON_RESUME = 156744;
constexpr uint32_t ART_ICON_OPTIONS = 156745;
constexpr uint32_t ART_ICON_COMMERCE = 156746;
constexpr uint32_t ART_ICON_DEMO_END = 156747;
constexpr uint32_t ART_ICON_LOG_OUT = 156748;
constexpr uint32_t ART_ICON_EXIT = 156749;
constexpr uint32_t ART_ICON_LANGUAGE = 156750;
constexpr uint32_t ART_ICON_START = 156751;

// The menu's look and arrangement.
constexpr uint32_t MENU_BACKGROUND_BASE = 6;
constexpr uint32_t MENU_BACKGROUND_WIPE = 0;
constexpr uint32_t MENU_BACKGROUND_MASK = 5;
constexpr uint32_t MENU_BORDER = 0;
constexpr uint32_t MENU_KEY_FLAGS = 4;
constexpr float MENU_WIDTH = 175.0f;
constexpr float MENU_GAP = 1.83732f;
// Both LayoutEntries and EntriesSize walk this list. An entry that is created but not listed here
// would be neither placed nor counted in the page's height.
constexpr int32_t MENU_ORDER[] = {GAME_MENU_CHILD_RESUME,   GAME_MENU_CHILD_OPTIONS, GAME_MENU_CHILD_ACCOUNT,
                                  GAME_MENU_CHILD_COMMERCE, GAME_MENU_CHILD_DEMO_END, GAME_MENU_CHILD_LOG_OUT,
                                  GAME_MENU_CHILD_EXIT};

constexpr uint32_t TEXT_RESUME = 47458;
constexpr uint32_t TEXT_OPTIONS = 47707;
constexpr uint32_t TEXT_ACCOUNT = 176286;
constexpr uint32_t TEXT_COMMERCE = 47456;
constexpr uint32_t TEXT_LOG_OUT = 47734;
constexpr uint32_t TEXT_EXIT = 48641;
constexpr uint32_t TEXT_DEMO_END = 46391;
constexpr uint32_t TEXT_LOG_OUT_QUESTION = 48807;
constexpr uint32_t TEXT_LOG_OUT_YES = 47921;
constexpr uint32_t TEXT_LOG_OUT_NO = 49370;
constexpr uint32_t LOG_OUT_BOX_STYLES = 0x5000;
constexpr uint32_t TEXT_DEMO_START = 46400;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t TEXT_OK = 48058;
constexpr uint32_t ACCOUNT_BOX_STYLES = 0x8000;

// Scene 1 is character creation.
constexpr uint32_t VIEW_CHARACTER_CREATE = 1;

// These values go to LanguageTrySet unchanged as language numbers. 0 stays free because
// DemoLanguageGet returns it for no demo language and DemoLanguageToggle uses it as the language
// to go back to.
constexpr uint32_t DEMO_LANGUAGE_KOREAN = 1;
constexpr uint32_t DEMO_LANGUAGE_FRENCH = 2;
constexpr uint32_t DEMO_LANGUAGE_GERMAN = 3;

//============================================================================
// Access button
//============================================================================

class IAccessButton {
public:
    virtual uint32_t GetFlags() const = 0;

protected:
    // Protected and not virtual: a button cannot be deleted through this interface, since its
    // lifetime belongs to its frame.
    ~IAccessButton() = default;
};

// A button whose whole state is two flag bits and an icon id. Drawing reads that state, and a
// change goes through SetFlag so that the picture is rebuilt.
class CAccessButton final : public TFrame<CAccessButton, IAccessButton> {
public:
    void Create(const FrameParam* createParam) {
        // The parameter is optional. Without one the label text is null and the icon is 0, which
        // BuildContent takes as no icon. The icon id is copied here, so the caller's struct may
        // live on its stack.
        const DlgAccessButtonParam* param = createParam ? createParam->As<const DlgAccessButtonParam>() : nullptr;
        FrameMouseEnable(ThisFrame(), MOUSE_ENABLE);
        FrameCreate(ThisFrame(), STYLES_CHILD, ACCESS_BUTTON_CHILD_LABEL, CtlTextProc, param ? param->label : nullptr);
        m_icon = param ? param->iconFileId : 0;
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_MOUSE_DOWN:
                if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0)
                    SetFlag(ACCESS_BUTTON_FLAG_PRESSED, true);
                break;
            case FRAME_MSG_MOUSE_UP:
                if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0) {
                    // A click needs the press to have begun on this button, so the old flag is
                    // read before it is cleared. A release with no earlier press does nothing.
                    const bool wasPressed = (m_flags & ACCESS_BUTTON_FLAG_PRESSED) != 0;
                    SetFlag(ACCESS_BUTTON_FLAG_PRESSED, false);
                    // The enabled state is tested here and not at the press, so a disabled button
                    // still shows as pressed but sends nothing. The notification comes last
                    // because the parent may react by closing or destroying this button; no member
                    // is used after it.
                    if (wasPressed && mouse->inside && FrameIsEnabled(ThisFrame()))
                        FrameNotifyParent(ThisFrame(), ACCESS_BUTTON_NOTIFY_CLICKED, 0, nullptr);
                }
                break;
            case FRAME_MSG_MOUSE_OVER:
                // Only the hover bit follows the pointer. A held press stays set when the pointer
                // leaves, and the release then decides whether it was a click.
                SetFlag(ACCESS_BUTTON_FLAG_HOVERED, p1.Value() != 0);
                // The note explains a disabled button. Looking for the child first keeps repeated
                // hover messages from creating a second note.
                if (p1.Value() && !FrameIsEnabled(ThisFrame()) && !FrameGetChild(ThisFrame(), ACCESS_BUTTON_CHILD_NOTE))
                    CtlDialogCreateDefault(ThisFrame(), ACCESS_BUTTON_CHILD_NOTE, 0, CtlTextProc,
                                           TextEncodeId(TEXT_DISABLED_NOTE));
                break;
            case FRAME_MSG_ENABLED:
                FrameInvalidateContent(ThisFrame());
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                    BuildContent(*content);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    // A copy, because consuming the margin changes the rectangle and the message's
                    // own record is const.
                    RectF m = rec->content;
                    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, LABEL_MARGIN);
                    FramePlaceInMargins(FrameGetChild(ThisFrame(), ACCESS_BUTTON_CHILD_LABEL),
                                        FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &m, nullptr);
                }
                break;
            default:
                break;
        }
    }

    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = {BUTTON_WIDTH, BUTTON_HEIGHT};
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        // The parameter is coded text, as at creation, and goes straight to the label child.
        if (hdr.msgId == ACCESS_BUTTON_MSG_SET_LABEL)
            CtlTextSetText(FrameGetChild(ThisFrame(), ACCESS_BUTTON_CHILD_LABEL), p1.As<const wchar>());
    }

    uint32_t GetFlags() const override { return m_flags; }

private:
    // Sets or clears one bit and leaves the other as it was. With pressed (2) set, turning hovered
    // (1) on gives 3, and turning pressed off then gives 1.
    void SetFlag(uint32_t flag, bool on) {
        const uint32_t flags = on ? (m_flags | flag) : (m_flags & ~flag);
        // An unchanged value returns early, so repeated mouse messages do not rebuild the content.
        if (flags == m_flags)
            return;
        m_flags = flags;
        FrameInvalidateContent(ThisFrame());
    }

    void BuildContent(const FrameBuildContentRec& content) const {
        const bool hovered = (m_flags & ACCESS_BUTTON_FLAG_HOVERED) != 0;
        // Pressed wins over hovered in the choice of background, while growth and icon size depend
        // on hover alone. A button held down with the pointer elsewhere thus shows the pressed art
        // at resting size.
        const uint32_t background = (m_flags & ACCESS_BUTTON_FLAG_PRESSED) ? ART_BACKGROUND_PRESSED
                                    : hovered                                ? ART_BACKGROUND_HOVERED
                                                                             : ART_BACKGROUND_NORMAL;
        const float grow = hovered ? HOVER_GROWTH : 0.0f;
        const RectF& r = content.content;
        const RectF whole = {r.x0 - grow, r.y0 - grow, r.x1 + grow, r.y1 + grow};
        const float art = static_cast<float>(ART_SIZE);
        WidgetDrawFileArt(ThisFrame(), background, art, {0.0f, 0.0f, art, art}, whole, 0);
        // The background is already drawn at this point, so a button with icon 0 still shows its
        // state.
        if (!m_icon)
            return;
        // The icon grows around a fixed centre. Hovered, half is 20 and the icon spans -4 to 36 in
        // height, a little beyond the grown background's -2 to 34.
        const float half = (hovered ? ICON_SIZE_HOVERED : ICON_SIZE) / 2.0f;
        const Vec2 centre = {r.x0 + ICON_CENTRE_X, r.y0 + ICON_CENTRE_Y};
        WidgetDrawFileArt(ThisFrame(), m_icon, art, {0.0f, 0.0f, art, art},
                          {centre.x - half, centre.y - half, centre.x + half, centre.y + half}, 1);
    }

    uint32_t m_flags = 0;
    uint32_t m_icon = 0;
};

// The child code is the entry's identity: ChildNotify switches on it and the layout looks the
// frame up by it. The returned id lets the caller change the entry afterwards, as with the
// disabled commerce entry.
FrameId CreateEntry(FrameId parent, int32_t childCode, uint32_t textId, uint32_t icon) {
    const DlgAccessButtonParam param = {TextEncodeId(textId), icon};
    return FrameCreate(parent, STYLES_CHILD, childCode, DlgAccessButtonProc, &param);
}

// Takes the dialog frame, not the page inside it; both pages pass their parent. The two masks get
// the same value.
void SetMenuLook(FrameId dialog) {
    CtlDialogSetBackgroundBase(dialog, MENU_BACKGROUND_BASE);
    CtlDialogSetBackgroundWipe(dialog, MENU_BACKGROUND_WIPE);
    CtlDialogSetBackgroundMask(dialog, MENU_BACKGROUND_MASK);
    CtlDialogSetBackgroundMask2(dialog, MENU_BACKGROUND_MASK);
}

// The existing entries stacked from the top in menu order, centred.
void LayoutEntries(FrameId page, const FrameLayoutRec& rec) {
    // The working rectangle shrinks as entries are placed, so each one is put at the top of what
    // is left.
    RectF m = rec.content;
    bool first = true;
    for (int32_t code : MENU_ORDER) {
        const FrameId entry = FrameGetChild(page, code);
        if (!entry)
            continue;
        // The gap is taken before every placed entry except the first. Missing entries are skipped
        // before this point and so leave neither a hole nor a double gap.
        if (!first)
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, MENU_GAP);
        first = false;
        FrameMarginsParams params = {};
        // Overrides the button's native width of 256 with the menu's 175; the height still comes
        // from the button.
        params.inputMask = FrameMarginsParams::INPUT_WIDTH;
        params.width = MENU_WIDTH;
        FramePlaceInMargins(entry, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &m, &params);
    }
}

// Must agree with LayoutEntries: same list, same width, and one gap fewer than there are entries.
// Six entries of 32 give 192 + 5 * 1.83732 = 201.1866.
Vec2 EntriesSize(FrameId page) {
    float height = 0.0f;
    uint32_t count = 0;
    for (int32_t code : MENU_ORDER) {
        if (const FrameId entry = FrameGetChild(page, code)) {
            height += FrameMeasureNativeSize(entry, {MENU_WIDTH, 0.0f}).y;
            ++count;
        }
    }
    // The count is unsigned, so the test also keeps an empty page from computing 0 - 1.
    return {MENU_WIDTH, height + (count > 1 ? MENU_GAP * static_cast<float>(count - 1) : 0.0f)};
}

//============================================================================
// Game menu
//============================================================================

class CGameMenu final : public TCtlInstance<CGameMenu> {
public:
    CGameMenu() : m_dialog(DIALOG_GAME_MENU) {}

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        // The page is the content of a dialog. Look and border are set on that dialog, whereas the
        // close key is registered on the page, which handles the key message.
        const FrameId dialog = FrameGetParent(self);
        SetMenuLook(dialog);
        CtlDialogSetBorder(dialog, MENU_BORDER);
        FrameKeyRegister(self, GAME_MENU_CLOSE_KEY, MENU_KEY_FLAGS);

        View::IContext* view = ViewGetContext();
        const uint32_t scene = view ? view->GetView() : VIEW_NONE;
        const bool inPlay = scene == VIEW_GAMEPLAY;
        const bool frontOrPlay = inPlay || scene == VIEW_CHARACTER_SELECT || scene == VIEW_CHARACTER_CREATE;
        const bool demo = ParamGetFlag(PARAM_FLAG_DEMO) != 0;
        // A press demo counts as a full client for log out and exit. The demo flag itself stays
        // set, so commerce still needs its own flag.
        const bool fullClient = !demo || ParamGetFlag(PARAM_FLAG_PRESSDEMO) != 0;

        // Creation order does not matter for the display, since MENU_ORDER decides it. A demo in
        // play without the press flag gets resume, options, account, commerce and demo end; at
        // login the same demo gets resume, options and demo end.
        CreateEntry(self, GAME_MENU_CHILD_RESUME, TEXT_RESUME, ART_ICON_RESUME);
        CreateEntry(self, GAME_MENU_CHILD_OPTIONS, TEXT_OPTIONS, ART_ICON_OPTIONS);
        if (frontOrPlay)
            CreateEntry(self, GAME_MENU_CHILD_ACCOUNT, TEXT_ACCOUNT, ART_ICON_ACCOUNT);
        if (inPlay) {
            const FrameId commerce = CreateEntry(self, GAME_MENU_CHILD_COMMERCE, TEXT_COMMERCE, ART_ICON_COMMERCE);
            // In a demo the entry stays visible but disabled, so hovering it brings up the
            // button's note.
            if (demo && !ParamGetFlag(PARAM_FLAG_ENABLECOMMERCE))
                FrameEnable(commerce, false);
        }
        if (fullClient && frontOrPlay)
            CreateEntry(self, GAME_MENU_CHILD_LOG_OUT, TEXT_LOG_OUT, ART_ICON_LOG_OUT);
        if (fullClient)
            CreateEntry(self, GAME_MENU_CHILD_EXIT, TEXT_EXIT, ART_ICON_EXIT);
        else
            CreateEntry(self, GAME_MENU_CHILD_DEMO_END, TEXT_DEMO_END, ART_ICON_DEMO_END);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_KEY_DOWN:
                if (const FrameKeyMsg* key = p1.As<const FrameKeyMsg>(); key && key->key == GAME_MENU_CLOSE_KEY)
                    FrameClose(ThisFrame());
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                    ChildNotify(*rec);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    LayoutEntries(ThisFrame(), *rec);
                break;
            default:
                break;
        }
    }

    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = EntriesSize(ThisFrame());
        return 0;
    }

private:
    void ChildNotify(const FrameNotifyRec& rec) {
        // Kept in a local because some actions below run outside code that may destroy this page.
        // The validity checks after them use this id and not the object.
        const FrameId self = ThisFrame();
        // Answers of the log-out box are sorted out by child code first, because they carry the
        // box's own notify ids and are not entry clicks.
        if (rec.childCode == GAME_MENU_CHILD_LOG_OUT_BOX) {
            if (rec.notifyId == CTL_MESSAGE_BOX_NOTIFY_BTN_1) {
                // The box goes away before the game is left, and LeaveGame is the last call, so
                // nothing here touches the page afterwards.
                FrameDestroy(rec.childId);
                if (View::IContext* view = ViewGetContext())
                    view->LeaveGame();
            } else if (rec.notifyId == CTL_MESSAGE_BOX_NOTIFY_BTN_2) {
                FrameDestroy(rec.childId);
            }
            return;
        }
        // From here on only button clicks count; another notification from a child is ignored.
        if (rec.notifyId != ACCESS_BUTTON_NOTIFY_CLICKED)
            return;
        switch (rec.childCode) {
            case GAME_MENU_CHILD_RESUME:
                FrameClose(self);
                break;
            case GAME_MENU_CHILD_OPTIONS:
                UiGetDialogMgr()->OpenOptions();
                // Opening the options reaches listeners outside this page, and one of them may
                // already have removed the menu. Only a frame that still exists is closed.
                if (FrameIsValid(self))
                    FrameClose(self);
                break;
            case GAME_MENU_CHILD_ACCOUNT:
                OpenAccountPage();
                break;
            case GAME_MENU_CHILD_COMMERCE:
                UiGetDialogMgr()->OpenCommerce();
                if (FrameIsValid(self))
                    FrameClose(self);
                break;
            case GAME_MENU_CHILD_LOG_OUT:
                // Logging out is only asked here; the answer comes back as a notification from the
                // box. While a box is up, another click adds none.
                if (!FrameGetChild(self, GAME_MENU_CHILD_LOG_OUT_BOX))
                    CtlMessageBoxCreate3(self, LOG_OUT_BOX_STYLES, GAME_MENU_CHILD_LOG_OUT_BOX,
                                         TextEncodeId(TEXT_LOG_OUT_QUESTION), TextEncodeId(TEXT_LOG_OUT_YES),
                                         TextEncodeId(TEXT_LOG_OUT_NO));
                break;
            case GAME_MENU_CHILD_EXIT:
                EventRequestExit();
                if (FrameIsValid(self))
                    FrameClose(self);
                break;
            case GAME_MENU_CHILD_DEMO_END:
                if (View::IContext* view = ViewGetContext())
                    view->CancelPortalTransactions();
                break;
            default:
                break;
        }
    }

    // The page opens in the user's browser; when it cannot, a box says why.
    void OpenAccountPage() {
        // Runs on every click, even while a box is showing, so the player can try again. The box
        // test below only prevents a second message.
        const int result = AcctCliOpenAccountPage();
        const FrameId self = ThisFrame();
        if (result == ACCT_CLI_PAGE_OPENED || FrameGetChild(self, GAME_MENU_CHILD_ACCOUNT_BOX))
            return;
        const wchar* why = result == ACCT_CLI_PAGE_NO_BROWSER
                               ? u"The account page could not be opened: no web browser started."
                               : u"There is no account page to open: the game's data names none.";
        // The box takes coded text, so the plain sentence is wrapped as a string argument of a
        // text that carries it. The page stays open as the box's parent.
        CtlMessageBoxCreate1(self, ACCOUNT_BOX_STYLES, GAME_MENU_CHILD_ACCOUNT_BOX,
                             TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(7, why)}), TextEncodeId(TEXT_OK));
    }

    // Ties the open state of the dialog id to the page's lifetime: the dialog manager reports the
    // menu open until the page is destroyed, not merely until closing begins.
    Ui::CDialogBase m_dialog;
};

//============================================================================
// Demo welcome
//============================================================================

class CDemoWelcome final : public TCtlInstance<CDemoWelcome> {
public:
    CDemoWelcome() : m_dialog(DIALOG_DEMO_WELCOME) {}

    void Create(const FrameParam* createParam) {
        (void)createParam;
        // The border is not set here, unlike in the game menu, so this dialog keeps its default
        // one.
        SetMenuLook(FrameGetParent(ThisFrame()));
        CreateEntry(ThisFrame(), DEMO_WELCOME_CHILD_START, TEXT_DEMO_START, ART_ICON_START);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            if (rec && rec->childCode == DEMO_WELCOME_CHILD_START && rec->notifyId == ACCESS_BUTTON_NOTIFY_CLICKED)
                FrameNotifyParent(ThisFrame(), DEMO_WELCOME_NOTIFY_START, 0, nullptr);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF m = rec->content;
                FrameMarginsParams params = {};
                params.inputMask = FrameMarginsParams::INPUT_WIDTH;
                params.width = MENU_WIDTH;
                FramePlaceInMargins(FrameGetChild(ThisFrame(), DEMO_WELCOME_CHILD_START),
                                    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER, &m, &params);
            }
        }
    }

    int32_t NativeSize(FrameParam p1) {
        // The single-entry form of EntriesSize: 175 wide and as high as the button, with no gap.
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = {MENU_WIDTH, FrameMeasureNativeSize(FrameGetChild(ThisFrame(), DEMO_WELCOME_CHILD_START),
                                                                     {MENU_WIDTH, 0.0f})
                                                  .y};
        return 0;
    }

private:
    Ui::CDialogBase m_dialog;
};

}  // namespace

int32_t DlgAccessButtonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CAccessButton::Proc(hdr, p1, p2);
}

uint32_t DlgAccessButtonGetFlags(FrameId button) {
    // The class check comes before the cast from frame id to object, so a frame of another kind
    // yields 0 and is never read as a button.
    const CAccessButton* object = FrameHasClass(button, DlgAccessButtonProc) ? CAccessButton::FromFrameId(button) : nullptr;
    return object ? object->GetFlags() : 0;
}

int32_t DlgGameMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CGameMenu::Proc(hdr, p1, p2);
}

int32_t DlgDemoWelcomeProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CDemoWelcome::Proc(hdr, p1, p2);
}

// Read from the launch parameters at each call, with nothing cached. A missing string and an
// unknown name such as "klingon" both give 0.
uint32_t DemoLanguageGet() {
    const wchar* name = ParamGetString(PARAM_STRING_DEMO_LANG);
    if (!name)
        return 0;
    if (StrCmp(name, u"german") == 0)
        return DEMO_LANGUAGE_GERMAN;
    if (StrCmp(name, u"french") == 0)
        return DEMO_LANGUAGE_FRENCH;
    if (StrCmp(name, u"korean") == 0)
        return DEMO_LANGUAGE_KOREAN;
    return 0;
}

FrameId DlgAccessButtonCreate(FrameId parent, int32_t childCode, uint32_t styles) {
    uint32_t textId = 0;
    switch (DemoLanguageGet()) {
        case 0:
            // Returns before a frame is created, so callers must be ready for a 0 id.
            return 0;
        case DEMO_LANGUAGE_KOREAN:
            textId = 46542;
            break;
        case DEMO_LANGUAGE_FRENCH:
            textId = 46647;
            break;
        case DEMO_LANGUAGE_GERMAN:
            textId = 48426;
            break;
        default:
            // DemoLanguageGet returns no other value today. This stops a language that is added
            // there without a label text here.
            FATAL("No valid case for switch variable '\"Demo language does not have a corresponding textstr\"'");
    }
    const DlgAccessButtonParam param = {TextEncodeId(textId), ART_ICON_LANGUAGE};
    return FrameCreate(parent, styles, childCode, DlgAccessButtonProc, &param);
}

void DemoLanguageToggle() {
    // The text language alone decides the direction, and text and voice are then both set to the
    // result. With French as demo language, 0 becomes 2 and the next call gives 0 again; from 3 it
    // also goes to 0 first. Without a demo language the result is 0 either way.
    const uint32_t language = LanguageGet(LANGUAGE_USE_TEXT) != 0 ? 0 : DemoLanguageGet();
    for (uint32_t use = 0; use < LANGUAGE_USES; ++use)
        LanguageTrySet(language, use, nullptr);
}
