/*
 * Follows a player through the login, character selection and gameplay scenes, reading the UI's
 * frames to tell when a step has taken hold. Each wait hands client.Until a condition that looks
 * its frames up afresh, so no frame id is kept from one check to the next. Child codes have
 * meaning only within their own scene, so the steps must run in the order of the scenes.
 */
#include "Tests/Road/RoadWalk.h"

#include "Engine/Controls/CtlEdit.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Scenes/UiScenes.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Account/ActLogin.h"
#include "Game/View/View.h"

#include <SDL.h>

namespace Road {
namespace {

constexpr int32_t LOGIN_SCENE_CHILD_LOGIN = 3;
constexpr int32_t CHAR_SELECT_CHILD_PLAY = 4;

// Widens byte by byte without decoding, so ASCII text keeps its characters.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace

FrameId LoginField(int32_t code) {
    const FrameId dialog = FrameGetChild(SceneFrame(), LOGIN_SCENE_CHILD_LOGIN);
    const FrameId page = dialog ? CtlDialogGetPageFrame(dialog) : 0;
    return page ? FrameGetChild(page, code) : 0;
}

bool LoginPageShown(CClient& client) {
    return client.Until([] {
        const FrameId scene = SceneFrame();
        if (CurrentView() != VIEW_LOGIN || !scene || !FrameHasClass(scene, UiSceneLoginProc))
            return false;
        const FrameId dialog = FrameGetChild(scene, LOGIN_SCENE_CHILD_LOGIN);
        return dialog && CtlDialogGetWipeState(dialog) == WIPE_STATE_SHOWN && FrameIsEnabled(scene);
    });
}

std::u16string LoginFieldText(int32_t code) {
    TFArray<wchar> text;
    if (const FrameId field = LoginField(code))
        CtlEditGetTextToArray(field, &text);
    // Building from Ptr reads up to a terminator, so an empty array is answered without touching
    // it.
    return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
}

// Typing starts without a click, so the email field must already have the focus. True means only
// that Enter was pressed; CharacterListShown tells whether the login went through.
bool LogIn(CClient& client, const std::string& email, const std::string& password) {
    client.Type(email);
    if (!client.Until([&email] { return LoginFieldText(Ui::ACCOUNT_LOGIN_CHILD_EMAIL) == Wide(email); }))
        return false;
    client.Press(SDLK_TAB);
    client.Type(password);
    // Compares lengths only: an 8-byte password passes once the field holds 8 characters.
    if (!client.Until(
            [&password] { return LoginFieldText(Ui::ACCOUNT_LOGIN_CHILD_PASSWORD).size() == password.size(); }))
        return false;
    client.Press(SDLK_RETURN);
    return true;
}

bool CharacterListShown(CClient& client) {
    return client.Until([] {
        const FrameId scene = SceneFrame();
        return CurrentView() == VIEW_CHARACTER_SELECT && scene && FrameHasClass(scene, UiSceneCharSelectProc);
    });
}

bool PlayEnabled(CClient& client, std::chrono::milliseconds limit) {
    return client.Until(
        [] {
            // The scene's class is not checked here, so CharacterListShown should have answered
            // true first.
            const FrameId play = FrameGetChild(SceneFrame(), CHAR_SELECT_CHILD_PLAY);
            return play && FrameIsEnabled(play);
        },
        limit);
}

bool WorldShown(CClient& client) {
    return client.Until([] {
        const FrameId scene = SceneFrame();
        return CurrentView() == VIEW_GAMEPLAY && scene && FrameHasClass(scene, UiSceneGameplayProc);
    });
}

}  // namespace Road
