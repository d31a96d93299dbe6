#pragma once
// The task region screen (view 13): a short self-running presentation over
// the world map. The speaker's dialog tells the region's text while the map
// reveals the region's sectors and visits each task marker, then the point
// of interest, and pans back; once the map is gone the view goes to
// gameplay. The skip key ends it at any time. The frame proc is
// UiSceneTaskRegionProc (UiScenes.h).

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

namespace Ui::WorldMapManagers {
class IRendererManager;
}

// The presentation's steps.
enum EGtrState : uint32_t {
    GTR_STATE_WAIT_MARKERS,
    GTR_STATE_MAP_OPENED,
    GTR_STATE_FITTING,
    GTR_STATE_REVEAL_PAUSE,
    GTR_STATE_MARKER_TOUR,
    GTR_STATE_MARKERS_DONE,
    GTR_STATE_POI_TOUR,
    GTR_STATE_POI_DONE,
    GTR_STATE_PAN_BACK,
    GTR_STATE_RESTORE_PAUSE,
    GTR_STATE_CLOSING,
    GTR_STATES,
};

enum : int32_t {
    GTR_CHILD_MAP = 0,
    GTR_CHILD_LABEL_A = 1,
    GTR_CHILD_LABEL_B = 2,
    GTR_CHILD_SPEAKER = 3,
    GTR_CHILD_KEY_HINT = 4,
    GTR_CHILD_FIRST_CIRCLE = 5,
};
constexpr uint32_t GTR_KEY_SKIP = 164;

// The scene's step, GTR_STATES for another frame (for tests).
uint32_t GtrSceneGetState(FrameId scene);

// The map's view as the scene moves it; positions are in the renderer's
// map space. The focus point lies halfway up the part of the scene below
// the speaker dialog, centred: (width / 2, dialogBottom / 2).
//
// Zooms fully in (zoom 0) with the position under the focus point; the
// moves are animated.
void GtrPanTo(Ui::WorldMapManagers::IRendererManager* renderer, Vec2 position, Vec2 sceneSize,
              float dialogBottom);
struct GtrFittedView {
    float zoom;
    Vec2 centre;
};
// The first zoom of 0, 0.2, 0.4, ... below 3 at which, with the bounds'
// middle under the focus point, their lower corner lies on the scene
// (both coordinates at least 0); the last one tried otherwise. The view is
// left as it was.
GtrFittedView GtrFitView(Ui::WorldMapManagers::IRendererManager* renderer, Vec2 boundsMin, Vec2 boundsMax,
                         Vec2 sceneSize, float dialogBottom);
