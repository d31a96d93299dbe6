#pragma once
// The frame procs of the scenes, one per kind of screen, and of the
// persistent layer that stands beside them. A scene whose screen is not
// built yet is an empty frame over the whole root, one proc per kind so
// that each screen is told apart.

#include "Engine/Frame/Frame.h"

enum EUiSceneKind : uint32_t {
    UI_SCENE_PASSWORD_CHANGE,
    UI_SCENE_CHAR_CREATE,
    UI_SCENE_CINEMA,
    UI_SCENE_EMPTY,
    UI_SCENE_CHAR_CREATE_CINEMA,
    UI_SCENE_CHAR_SELECT,
    UI_SCENE_GAME_LOAD,
    UI_SCENE_TASK_REGION,
    UI_SCENE_GAMEPLAY,
    UI_SCENE_LOGIN,
    UI_SCENE_PERSISTENT_LAYER,
};

template <uint32_t KIND>
int32_t UiSceneUnbuiltProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

inline constexpr FrameProc UiScenePasswordChangeProc = UiSceneUnbuiltProc<UI_SCENE_PASSWORD_CHANGE>;
inline constexpr FrameProc UiSceneCharCreateProc = UiSceneUnbuiltProc<UI_SCENE_CHAR_CREATE>;
inline constexpr FrameProc UiSceneCinemaProc = UiSceneUnbuiltProc<UI_SCENE_CINEMA>;
inline constexpr FrameProc UiSceneEmptyProc = UiSceneUnbuiltProc<UI_SCENE_EMPTY>;
inline constexpr FrameProc UiSceneCharCreateCinemaProc = UiSceneUnbuiltProc<UI_SCENE_CHAR_CREATE_CINEMA>;
inline constexpr FrameProc UiSceneGameLoadProc = UiSceneUnbuiltProc<UI_SCENE_GAME_LOAD>;
inline constexpr FrameProc UiSceneTaskRegionProc = UiSceneUnbuiltProc<UI_SCENE_TASK_REGION>;
// The persistent layer: the root frame's child 5 for its whole life.
inline constexpr FrameProc UiPersistentLayerProc = UiSceneUnbuiltProc<UI_SCENE_PERSISTENT_LAYER>;

// The login screen (view 16): the account login or demo start dialog over
// the login cinematic.
int32_t UiSceneLoginProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
namespace View {
class IContext;
}
// Test seam: the view the login scene asks to cancel or start a login
// (null: the view context).
void UiLoginSceneSetViewForTest(View::IContext* view);
// Test seam: the page of the login dialog (null: the account login page).
void UiLoginSceneSetLoginPageForTest(FrameProc page);

// The character select screen (view 5): the account's characters, the
// selected one's model over the background cinematic, and the buttons that
// play, create, delete or log out.
int32_t UiSceneCharSelectProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// Test seam: the view the character select scene asks (null: the view context).
void UiCharSelectSceneSetViewForTest(View::IContext* view);

// The gameplay screen (view 15): the HUD widgets and the dialogs of the game.
int32_t UiSceneGameplayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The editor is not part of this client: its scene logs an error and stays empty.
int32_t UiSceneEditorProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
