#pragma once
// The frame procs of the scenes, one per kind of screen, and of the
// persistent layer that stands beside them.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

// The task region screen (view 13): the presentation of a task region over
// the world map (GameTaskRegion/GtrScene.h).
int32_t UiSceneTaskRegionProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The login screen (view 16): the account login or demo start dialog over
// the login cinematic.
int32_t UiSceneLoginProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
namespace View {
class IContext;
}
// The view context the scenes ask: the view's own unless a test installs
// another (null: the view's again).
View::IContext* UiSceneView();
void UiSceneSetViewForTest(View::IContext* view);
// Test seam: the page of the login dialog (null: the account login page).
void UiLoginSceneSetLoginPageForTest(FrameProc page);

// The character select screen (view 5): the account's characters, the
// selected one's model over the background cinematic, and the buttons that
// play, create, delete or log out.
int32_t UiSceneCharSelectProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The character creation screen (view 1) and the scene of view 4 that
// loads its cinematics ahead.
int32_t UiSceneCharCreateProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiSceneCharCreateCinemaProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The password-change screen (view 0); the empty scene of the views 3, 7,
// 10 and 11; the persistent layer, the root frame's child 5 for its whole
// life (key 140 toggles the text style sheet).
int32_t UiScenePasswordChangeProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiSceneEmptyProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiPersistentLayerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The cinematic screen (views 2, 6 and 9): its buttons over the playing
// cinematic; empty (logged) when no cinematic plays.
int32_t UiSceneCinemaProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The loading screen (views 12 and 14): shows the map of the map-load
// broadcast with its progress bar.
int32_t UiSceneGameLoadProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The loading screen's progress bar.
int32_t UiGameLoadProgressBarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// Where the loading screen's 1024 x 512 picture stands in the area: scaled
// at its aspect to fit between 20 left free at the top and the text block
// (its texts' height, padded to at least 140) at the bottom; zeros when no
// room is left.
RectF UiGameLoadPictureRect(const RectF& area, float textHeight);

// The gameplay screen (view 15): the HUD widgets and the dialogs of the game.
int32_t UiSceneGameplayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The editor is not part of this client: its scene logs an error and stays empty.
int32_t UiSceneEditorProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
