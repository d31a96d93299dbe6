/*
 * Brings the game's user interface up and down and drives its services in between. The startup
 * entry publishes the one context and hooks up the error reports; Init then sets languages, fonts,
 * cursors and icons before it creates the root frame. EnterGame and LeaveGame switch the in-play
 * services on and off, guarded by m_hasEnteredGame, and Advance does nothing outside that span.
 * Shutdown destroys the root frame before the services it shuts down.
 */
#include "Game/Ui/UiInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Frame/FrImgList.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Frame/FrameSystem.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Main/MainLoginData.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlTextDataLink.h"
#include "Game/Ui/Controls/UiArt.h"
#include "Game/Ui/Controls/UiTextStyles.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Services/CombatTracker/DamageLog.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/Ui/Services/Screenshot/Screenshot.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/Error/UiError.h"
#include "Game/Ui/Widgets/ToolTip/TtDataLink.h"
#include "Game/View/View.h"
#include "Services/File3/FileArchive.h"

#include <array>

namespace Ui {

namespace {

constexpr uint32_t FALLBACK_LANGUAGES[] = {0, 1, 2, 3};

struct SysCursor {
    uint32_t fileId;
    int32_t hotspotX;
    int32_t hotspotY;
};
// Indexed by cursor number, so the order of the entries decides which cursor gets which file.
constexpr SysCursor SYS_CURSORS[FRAME_CURSORS] = {
    {110953, 0, 0},   {53396, 8, 0},    {110975, 16, 16}, {53401, 16, 16},
    {53402, 16, 16},  {53403, 16, 16},  {53404, 16, 16},
};

// Message-box icons: 64 x 64 images cut from a 256 x 64 art file.
constexpr uint32_t MESSAGE_BOX_ICONS_FILE = 53500;
constexpr uint32_t MESSAGE_BOX_ICON_DIMS[2] = {64, 64};
constexpr uint32_t MESSAGE_BOX_ART_DIMS[2] = {256, 64};
constexpr uint32_t MESSAGE_BOX_ICON_KIND = 2;
// The art has room for four 64-pixel cells, and the list is created with three.
constexpr uint32_t MESSAGE_BOX_ICONS = 3;

// Screenshots are the view's capture renders.
void CaptureThroughView(ScreenshotRenderCallback callback, uint32_t flags) {
    // The flags are passed on unchanged, so both sets must share their values. A mismatch stops
    // the build here.
    static_assert(SCREENSHOT_FLAG_VIEW_OPTION == VIEW_RENDER_SWITCH && SCREENSHOT_FLAG_STEREOSCOPIC == VIEW_RENDER_STEREO &&
                  SCREENSHOT_FLAG_HIGH_RES == VIEW_RENDER_TILED);
    // Without a view the request is dropped and the callback is not handed on.
    if (View::IContext* view = UiRootView())
        view->SetRenderCallback(callback, flags);
}

// Sets the language for the use, else the first of 0 to 3 that is accepted.
void ChooseLanguage(uint32_t language, uint32_t use) {
    if (LanguageTrySet(language, use, nullptr))
        return;
    // The fallbacks may include the language just refused. If none is accepted the function
    // returns without reporting it.
    for (uint32_t fallback : FALLBACK_LANGUAGES) {
        if (LanguageTrySet(fallback, use, nullptr))
            return;
    }
}

void RegisterTextStyles() {
    for (uint32_t i = 0; i < CONST_TEXT_STYLES; ++i) {
        const ConstTextStyle& style = ConstTextStyleGet(i);
        uint64_t token = 0;
        // A missing font is only logged. The style is still registered, with a key made from the
        // token that started at 0.
        if (!UiFontGetToken(style.fontId, &token))
            LogPrintf(LOG_ERROR, "Ui: text style %u names font %u, which the font table lacks (false)", i,
                      style.fontId);
        const uint32_t argb = UiTextStyleColour(i);
        // The low half of the token becomes the first part of the key and the high half the
        // second: 0x0000000200000001 gives {1, 2}.
        const FrameFontKey key = {static_cast<uintptr_t>(token & 0xFFFFFFFFu), static_cast<uint32_t>(token >> 32)};
        FrameTextStyleSet(style.styleId, style.fontId, style.effects, key, argb);
    }
}

void CreateMessageBoxIcons() {
    IFrame::CImgList* icons = UiArtImgListCreate(MESSAGE_BOX_ICON_KIND, MESSAGE_BOX_ICON_DIMS, MESSAGE_BOX_ART_DIMS,
                                                 MESSAGE_BOX_ICONS_FILE, MESSAGE_BOX_ICONS, "the message-box icons");
    if (!icons)
        return;
    CtlMessageBoxSetImageList(icons);
    // Gives up this function's own reference once the message box has been handed the list.
    icons->Release();
}

void SetSysCursors() {
    for (uint32_t cursor = 0; cursor < FRAME_CURSORS; ++cursor) {
        wchar path[FILE_ID_PATH_CHARS];
        // An id that yields no path leaves that cursor as it was, and the loop carries on with the
        // next.
        if (FileMakeIdPath(SYS_CURSORS[cursor].fileId, path))
            FrameSetSysCursorFile(cursor, path, SYS_CURSORS[cursor].hotspotX, SYS_CURSORS[cursor].hotspotY);
    }
}

// The services that play switches on and off after the animation
// controller, in that order; the dialog manager comes between the damage
// log and the dye manager.
std::array<IServiceLife*, 4> InGameServicesAfterController() {
    return {UiGetCollectionManager(), UiGetCombatTracker(), UiGetCraftingMaterialManager(), UiGetDamageLog()};
}

FrameId RootFrame() {
    // Callers test the result for zero, since there may be no root frame before Init or after
    // Shutdown.
    return FrameGetChild(0, 0);
}

CContext s_context;

}  // namespace

CContext& UiContextInstance() {
    return s_context;
}

uint32_t UiTextStyleColour(uint32_t style) {
    const ConstTextStyle& entry = ConstTextStyleGet(style);
    // Alpha is always opaque and each channel is cut to 8 bits: red 0x12, green 0x34 and blue 0x56
    // give 0xFF123456.
    return 0xFF000000u | ((entry.red & 0xFF) << 16) | ((entry.green & 0xFF) << 8) | (entry.blue & 0xFF);
}

void CContext::Init() {
    ScreenshotSetCapture(CaptureThroughView);
    UiGetDialogMgr()->Init(UiRootView());
    UiGetPortraitManager()->Init();
    UiGetMaterialCache()->Init();

    const uint32_t text = PrefGetValue(PREF_VALUE_LANGUAGE);
    ChooseLanguage(text, LANGUAGE_USE_TEXT);
    // When voice follows text it uses the stored text preference, not the fallback that
    // ChooseLanguage may have settled on.
    const uint32_t voice =
        PrefGetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT) ? text : PrefGetValue(PREF_VALUE_LANGUAGE_AUDIO);
    ChooseLanguage(voice, LANGUAGE_USE_VOICE);
    LanguageInit();

    FrameSetFontOption(static_cast<int32_t>(PrefGetEnum(PREF_ENUM_UI_SCALE)));
    // This only turns input off. Styles, icons, cursors and the root frame are still set up.
    if (ParamGetFlag(PARAM_FLAG_NOUI))
        FrameEnableInput(false);
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, ConstKeyGetDefaultBindings());
    RegisterTextStyles();
    CreateMessageBoxIcons();
    SetSysCursors();
    // Comes last so that the font option, key table, text styles and cursors are already in place
    // when the root frame's procedure first runs.
    FrameCreate(0, 0, 0, TCtlInstance<CRootFrame>::Proc, nullptr);
}

void CContext::Advance(float gameSeconds, float realSeconds) {
    // Covers the portrait manager and the anchor points too, although Init rather than EnterGame
    // sets up the portraits.
    if (!m_hasEnteredGame)
        return;
    UiGetAnimController()->Advance(gameSeconds, realSeconds);
    UiGetCombatTracker()->Advance(gameSeconds);
    UiGetDamageLog()->Advance(gameSeconds);
    UiGetPortraitManager()->Advance(gameSeconds);
    AnchorPointUpdate();
}

void CContext::EnterGame() {
    ASSERTMSG(!m_hasEnteredGame, "!m_hasEnteredGame");
    // Backs up the assertion: if execution goes on past it, the services are not started a second
    // time.
    if (m_hasEnteredGame)
        return;
    UiGetAnimController()->Start();
    for (IServiceLife* service : InGameServicesAfterController())
        service->EnterGame();
    UiGetDialogMgr()->EnterGame();
    UiGetDyeManager()->Init();
    // Set last, so Advance stays idle until every service has been started.
    m_hasEnteredGame = 1;
}

void CContext::LeaveGame() {
    if (!m_hasEnteredGame)
        return;
    // The root frame hears about leaving first, while the services are still running.
    if (const FrameId root = RootFrame())
        FrameSendMsg(root, UI_ROOT_MSG_LEAVE_GAME, nullptr, nullptr);
    UiGetAnimController()->Stop();
    for (IServiceLife* service : InGameServicesAfterController())
        service->LeaveGame();
    UiGetDialogMgr()->LeaveGame();
    UiGetDyeManager()->Shutdown();
    m_hasEnteredGame = 0;
}

uint32_t CContext::ResetAnimations() {
    return UiGetAnimController()->ResetChatTween();
}

void CContext::PostDebugEvent(const wchar* text) {
    // Receivers get the address of this function's parameter, a pointer to the text pointer, so
    // they must not keep it after the call.
    FrameBroadcastMsg(UI_MSG_DEBUG_EVENT, &text, nullptr);
}

void CContext::Shutdown() {
    if (const FrameId root = RootFrame())
        FrameDestroy(root);
    UiGetMaterialCache()->Shutdown();
    UiGetDialogMgr()->Shutdown();
    UiGetPortraitManager()->Shutdown();
    ScreenshotSetCapture(nullptr);
}

}  // namespace Ui

namespace {

// The login account's name, for the error reports.
const wchar* LoginAccountName() {
    View::IContext* view = ViewGetContext();
    // Gives null when there is no view or no login data, so the source can be asked at any time
    // after startup.
    const MainLoginData* login = view ? view->GetLoginData() : nullptr;
    return login ? login->accountName : nullptr;
}

StartupExitFn Startup() {
    Ui::s_uiContext = &Ui::UiContextInstance();
    ErrorSetAccountNameSource(LoginAccountName);
    ErrorSetGameServerAddressSource(MissionGetGameServerAddress);
    Ui::CtlTextDataLinkSetTooltipSource(TtDataLinkCreate);
    // The exit function undoes the registrations in reverse order. It captures nothing, which lets
    // the lambda convert to a plain function pointer.
    return [] {
        Ui::CtlTextDataLinkSetTooltipSource(nullptr);
        ErrorSetGameServerAddressSource(nullptr);
        ErrorSetAccountNameSource(nullptr);
        Ui::s_uiContext = nullptr;
    };
}

STARTUP_INIT(STARTUP_GAME_UI, "Game.Ui.Context", Startup);

}  // namespace
