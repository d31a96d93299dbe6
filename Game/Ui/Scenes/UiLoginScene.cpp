/*
 * Runs the login screen: a login or demo dialog over a cinematic, with a tray, window buttons and
 * an adapter notice around it. Create picks the children from the start parameters and asks for
 * the cinematic; CinemaReady then shortens the dialog's wait and starts playback. A login attempt
 * comes in as two broadcasts: the first puts up a cancel box and disables the scene, the second
 * takes the box away, shows an error if there is one and enables the scene. Child frames are found
 * by code each time rather than kept in fields, so a child that is gone is simply skipped.
 */
#include "Game/Ui/Scenes/UiScenes.h"

#include "Engine/Cinema/CinNotify.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrDevice.h"
#include "Game/AgentView/AuContext.h"
#include "Engine/Text/Text.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Scenes/ScnDialogManager.h"
#include "Game/Ui/Services/Language/Language.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Widgets/Account/ActLogin.h"
#include "Game/Ui/Widgets/Dialog/DlgGameMenu.h"
#include "Game/Ui/Widgets/Dialog/DlgTimeout.h"
#include "Game/Ui/Widgets/Error/UiError.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTray.h"
#include "Game/Ui/Widgets/UiWidgets.h"
#include "Game/Ui/Widgets/WindowButtons/WindowButtons.h"
#include "Game/View/View.h"
#include "Services/File3/FileArchive.h"

namespace {

constexpr int32_t CHILD_ERROR = 0;
constexpr int32_t CHILD_NET_CANCEL = 1;
constexpr int32_t CHILD_ADAPTER_NOTICE = 2;
constexpr int32_t CHILD_LOGIN = 3;
constexpr int32_t CHILD_WINDOW_BUTTONS = 4;
constexpr int32_t CHILD_DEMO = 5;
constexpr int32_t CHILD_TRAY = 6;
// The scene's own codes end at 6; the range from 7 belongs to the dialog manager, so a new child
// of the scene must not take a code from it.
constexpr int32_t FIRST_DIALOG_CHILD = 7;
constexpr int32_t TERM_DIALOG_CHILD = 60;
constexpr uint32_t DIALOG_DEMO_START = 36;
constexpr uint32_t CHILD_STYLES = 0x10;
constexpr uint32_t LOGIN_STARTED = 0x1000003C;
constexpr uint32_t LOGIN_FAILED = 0x1000003D;
constexpr uint32_t NOTIFY_DEMO_START = 3;
constexpr uint32_t NOTIFY_NET_CANCEL = 5;
constexpr uint32_t FILE_LOGIN_CINEMATIC = 41241;
constexpr uint32_t SOUND_LOGIN = 52;
constexpr float LOGIN_OPACITY = 0.6f;
constexpr uint32_t TEXT_ADAPTER_NOTICE = 47224;
constexpr uint32_t BACKGROUND_NOTICE = 28;
constexpr uint32_t NOTICE_COLOR = 0xFFFFFFFF;
constexpr uint32_t NOTICE_TEXT_FORMAT = 8;
constexpr int32_t TEXT_STYLE_BODY = 3;
// Compared with the low 16 bits of the first error word, not with the whole word.
constexpr uint32_t ERROR_CODE_QUIET = 1;

// Adapters that get the notice: {vendor, driver version}. One all-zero
// entry, which is what a device reports that gives no identity.
struct AdapterId {
    uint32_t vendor;
    uint32_t driver[2];
};
constexpr AdapterId NOTICE_ADAPTERS[] = {{0, {0, 0}}};

// The vendor and both driver words must match an entry; one differing word is enough to miss.
bool ListedAdapter() {
    AdapterId id = {0, {0, 0}};
    GrGetAdapterId(&id.vendor, id.driver);
    for (const AdapterId& entry : NOTICE_ADAPTERS)
        if (entry.vendor == id.vendor && entry.driver[0] == id.driver[0] && entry.driver[1] == id.driver[1])
            return true;
    return false;
}

// Null means the real login page. It is read when Create makes the dialog, so setting it later
// does not change a scene that already exists.
FrameProc s_loginPageForTest = nullptr;

}  // namespace

void UiLoginSceneSetLoginPageForTest(FrameProc page) {
    s_loginPageForTest = page;
}

namespace Ui {

// Frame object and cinema listener in one: CreateScene is given this object, and the cinema scene
// it returns is held in m_scene until the destructor releases it.
class CLoginSceneFrame : public TCtlInstance<CLoginSceneFrame>, public Cinema::INotify {
public:
    CLoginSceneFrame() = default;
    // The cinema scene was given this object to notify, so it is stopped and then released before
    // the object goes. A scene without a cinematic has nothing to release.
    ~CLoginSceneFrame() {
        if (m_scene) {
            m_scene->Stop();
            m_scene->Release();
            m_scene = nullptr;
        }
    }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void CinemaReady() override;

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void Layout(const FrameLayoutRec& rec);

    // Null when the cinematic could not be opened; CinemaReady and the destructor both allow for
    // that.
    Cinema::IScene* m_scene = nullptr;
    CDialogManager m_dialogs;
};

void CLoginSceneFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    const wchar* email = ParamGetString(PARAM_STRING_EMAIL);
    if (ParamGetFlag(PARAM_FLAG_DEMO)) {
        // Done before any dialog is created, so the dialogs are made under the demo's language.
        // The flag alone is enough for this, even when the login page is shown.
        LanguageTrySet(UiGetDemoLanguage(), LANGUAGE_USE_TEXT, nullptr);
        LanguageTrySet(UiGetDemoLanguage(), LANGUAGE_USE_VOICE, nullptr);
    }
    // The demo page needs the demo flag, a non-empty email and no pressdemo flag. With -demo alone
    // the login page comes up.
    const bool demo = ParamGetFlag(PARAM_FLAG_DEMO) && email && *email && !ParamGetFlag(PARAM_FLAG_PRESSDEMO);
    if (demo) {
        const FrameId dialog = CtlDialogCreate(id, CHILD_STYLES, CHILD_DEMO, 0, DlgDemoWelcomeProc, nullptr);
        // The third value is the wait in seconds: 60 here holds the dialog back until CinemaReady
        // replaces it with 4.
        CtlDialogSetWipeParams(dialog, 0.0f, 0.0f, 60.0f, 0.0f, 0.0f);
    } else {
        const FrameId dialog = CtlDialogCreate(id, CHILD_STYLES, CHILD_LOGIN, 0, s_loginPageForTest ? s_loginPageForTest : AccountLoginProc, nullptr);
        // The last value is the opacity before the wipe: the login dialog already stands at 0.6,
        // while the demo dialog with 0 is unseen.
        CtlDialogSetWipeParams(dialog, 0.0f, 0.0f, 60.0f, 0.0f, LOGIN_OPACITY);
        FrameCreate(id, CHILD_STYLES, CHILD_WINDOW_BUTTONS, WindowButtonsWidget, nullptr);
    }
    FrameCreate(id, CHILD_STYLES, CHILD_TRAY, &Ui::QuickLaunch::CTrayFrame::Proc, nullptr);
    if (ListedAdapter()) {
        const FrameId notice = CtlDialogCreate(id, CHILD_STYLES, CHILD_ADAPTER_NOTICE, 0, CtlTextProc, nullptr);
        CtlDialogSetBackgroundBase(notice, BACKGROUND_NOTICE);
        // The dialog hands the text messages to its page.
        FrameSendMsg(notice, CTL_TEXT_MSG_SET_TEXT_COLOR, &NOTICE_COLOR, nullptr);
        FrameSendMsg(notice, CTL_TEXT_MSG_SET_TEXT_FORMAT, NOTICE_TEXT_FORMAT, nullptr);
        // Text and style go to the page itself, while the colour and format above are sent to the
        // dialog, which passes them on.
        const FrameId page = CtlDialogGetPageFrame(notice);
        CtlTextSetText(page, TextEncodeId(TEXT_ADAPTER_NOTICE));
        CtlTextSetStyle(page, TEXT_STYLE_BODY);
    }
    FrameRegisterMsg(id, LOGIN_STARTED);
    FrameRegisterMsg(id, LOGIN_FAILED);
    // Without an archive the cinematic cannot open: that is a failed load.
    wchar path[FILE_ID_PATH_CHARS];
    Cinema::IContext* cinema = CinemaContext();
    // Each test guards the next: no path is made without an archive, and no scene is asked for
    // without a path.
    if (cinema && FileGetDefaultArchive() && FileMakeIdPath(FILE_LOGIN_CINEMATIC, path))
        m_scene = cinema->CreateScene(path, this);
    else
        CinemaLoadFailed();
    AuPlayUiSound(SOUND_LOGIN);
    // Gives the manager its parent frame and its code range before it registers keys; Layout and
    // FrameMessage then forward to it.
    m_dialogs.Init(id, FIRST_DIALOG_CHILD, TERM_DIALOG_CHILD, 0);
    m_dialogs.RegisterKeys();
}

// Starts the real timing: the dialog waits 4 s and then wipes in over 2 s. Create made either the
// login or the demo dialog, so one of the two lookups finds nothing.
void CLoginSceneFrame::CinemaReady() {
    if (const FrameId login = Child(CHILD_LOGIN))
        CtlDialogSetWipeParams(login, 2.0f, 0.0f, 4.0f, 2.0f, LOGIN_OPACITY);
    if (const FrameId demo = Child(CHILD_DEMO))
        CtlDialogSetWipeParams(demo, 2.0f, 0.0f, 4.0f, 2.0f, 0.0f);
    // The dialogs are moved on even without a cinema scene, so a missing cinematic does not hold
    // up the login.
    if (m_scene)
        m_scene->Play(0.0f);
}

void CLoginSceneFrame::Layout(const FrameLayoutRec& rec) {
    const GrRect viewport = GrGetDisplayViewport();
    RectF area = rec.content;
    // Used only when it has both width and height. A viewport of {100, 50, 100, 350} has no width,
    // so the scene's content rectangle stays in use.
    if (viewport.x0 < viewport.x1 && viewport.y0 < viewport.y1)
        area = {viewport.x0, viewport.y0, viewport.x1, viewport.y1};
    m_dialogs.Layout(area);
    // For a viewport of {100, 50, 500, 350} this is (200, 149). It is worked out before the tray
    // is handed a pointer to area, so placing the tray cannot shift the dialogs.
    const Vec2 centre = {area.x0 + 0.25f * (area.x1 - area.x0), area.y0 + 0.33f * (area.y1 - area.y0)};
    if (const FrameId tray = Child(CHILD_TRAY))
        FramePlaceInMargins(tray, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT, &area, nullptr);
    for (int32_t code : {CHILD_DEMO, CHILD_LOGIN}) {
        if (const FrameId dialog = Child(code)) {
            const Vec2 size = FrameGetNativeSize(dialog);
            // Placement takes the low corner, hence half the size is taken off: a dialog of 200 by
            // 100 centred on (200, 149) starts at (100, 99).
            FrameSetPlacement(dialog, {centre.x - size.x / 2.0f, centre.y - size.y / 2.0f}, size);
        }
    }
    if (const FrameId notice = Child(CHILD_ADAPTER_NOTICE)) {
        // The notice and the window buttons keep to the scene's corners, while the tray and
        // dialogs follow the viewport.
        RectF whole = {0.0f, 0.0f, rec.width, rec.height};
        FramePlaceInMargins(notice, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_BOTTOM, &whole, nullptr);
    }
    if (const FrameId buttons = Child(CHILD_WINDOW_BUTTONS)) {
        // A bordered window has buttons of its own.
        const bool hide =
            GrGetMode() != GR_MODE_FULLSCREEN && GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS) == 0;
        // Full screen shows the buttons whatever the metric; any other mode needs the windowed
        // mode's borderless metric. Being set on each layout, the state follows a change of mode
        // once a layout has run.
        FrameShow(buttons, !hide);
        if (!hide) {
            RectF own = rec.content;
            FramePlaceInMargins(buttons, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT, &own, nullptr);
        }
    }
}

void CLoginSceneFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_KEY_DOWN) {
        if (const FrameKeyMsg* key = p1.As<const FrameKeyMsg>())
            m_dialogs.HandleKey(key->key);
    } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (!rec)
            return;
        View::IContext* view = UiSceneView();
        // Code and id must both fit: id 3 from the cancel box or 5 from the demo dialog does
        // nothing.
        if (rec->childCode == CHILD_NET_CANCEL && rec->notifyId == NOTIFY_NET_CANCEL) {
            if (view)
                view->CancelPortalTransactions();
            // Keeps a second cancel from being sent. The box stays until LOGIN_FAILED removes it,
            // and this happens even without a view.
            FrameEnable(rec->childId, false);
        } else if (rec->childCode == CHILD_DEMO && rec->notifyId == NOTIFY_DEMO_START) {
            // Replaces the waiting parameters from CinemaReady with ones that have no wait, so the
            // dialog reacts at once.
            CtlDialogSetWipeParams(rec->childId, 0.0f, 2.0f, 0.0f, 2.0f, 0.0f);
            UiGetDialogMgr()->CloseDialog(DIALOG_DEMO_START);
            if (view)
                view->LoginDemo();
        }
    }
}

// Both broadcasts may come in any number and order. A failure with no record, or with a first word
// such as 0x00050001 whose low half is 1, removes the cancel box and enables the scene without an
// error box.
void CLoginSceneFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    if (hdr.msgId == LOGIN_STARTED) {
        // One cancel box for any number of logins under way: a second one
        // would outlive the answer and, being modal, hold the keys and the
        // mouse from the error box.
        if (!Child(CHILD_NET_CANCEL))
            DlgNetCancelCreate(id, CHILD_NET_CANCEL);
        FrameEnable(id, false);
    } else if (hdr.msgId == LOGIN_FAILED) {
        // Goes before the error box is made, and may be absent when a failure arrives with no
        // start before it.
        if (const FrameId cancel = Child(CHILD_NET_CANCEL))
            FrameDestroy(cancel);
        // The record starts with its two error words; the error code is the
        // first one's low 16 bits, and 1 shows nothing.
        if (const uint32_t* words = p1.As<const uint32_t>(); words && (words[0] & 0xFFFF) != ERROR_CODE_QUIET) {
            UiClientError error = {};
            error.error[0] = words[0];
            error.error[1] = words[1];
            ErrorShowDialog(id, CHILD_ERROR, error, 0, u"OnUiViewLoginError");
        }
        // Showing the error runs other code, so the frame is checked again before use. The scene
        // is enabled straight away, without waiting for the error box to be answered.
        if (FrameIsValid(id))
            FrameEnable(id, true);
    }
}

}  // namespace Ui

// The procedure to pass to FrameCreate for this scene; the login page hook must be set before that
// call.
int32_t UiSceneLoginProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<Ui::CLoginSceneFrame>::Proc(hdr, p1, p2);
}
