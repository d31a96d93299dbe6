#pragma once
// The world map window: the full-screen map of the current continent. It
// owns a renderer manager that draws the map and its objects, opens and
// closes through the transition helper, and closes on its close key or on
// request.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharNotify.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererManager.h"
#include "Game/Ui/Services/WorldMapManagers/MmResShrineManager.h"
#include "Game/Ui/Widgets/WorldMap/WmFloorChanger.h"
#include "Game/Ui/Widgets/WorldMap/WmPicture.h"
#include "Game/Ui/Widgets/WorldMap/WmTransitionHelper.h"

#include <limits>
#include <memory>
#include <vector>

namespace Content {
class IContentDef;
struct CMapLayoutPointOfInterest;
}
class CIGrMaterial;
class CIGrTexture;
struct FrameBuildContentRec;

namespace Ui::WorldMap {

enum : uint32_t {
    WORLD_MAP_MSG_SHRINE_DIALOG = 71,
    WORLD_MAP_MSG_GET_RENDERER = 73,
    WORLD_MAP_MSG_SET_OPEN = 74,
    WORLD_MAP_MSG_SHOW_CLOSE_BUTTON = 75,
    WORLD_MAP_MSG_IS_OPEN = 76,
    WORLD_MAP_MSG_ZOOM_IN_AT = 78,
};

constexpr uint32_t WORLD_MAP_FRAME_STYLES = 0x10;
constexpr int32_t WORLD_MAP_Z_ORDER = 500025;
constexpr float WORLD_MAP_TRANSITION_SECONDS = 0.6f;
// Held, it turns left drags into drawn strokes and the wheel into floor steps.
constexpr uint32_t WORLD_MAP_KEY_DRAW = 2;
constexpr uint32_t WORLD_MAP_KEY_CLOSE = 9;
constexpr uint32_t WORLD_MAP_KEY_RECENTRE = 21;
constexpr uint32_t WORLD_MAP_KEY_ZOOM_IN = 91;
constexpr uint32_t WORLD_MAP_KEY_ZOOM_OUT = 106;
constexpr uint32_t WORLD_MAP_KEY_FLOOR_DOWN = 26;
constexpr uint32_t WORLD_MAP_KEY_FLOOR_UP = 27;
// Gamepad buttons: close (two), recentre, zoom out, zoom in.
constexpr uint32_t WORLD_MAP_PAD_CLOSE = 3;
constexpr uint32_t WORLD_MAP_PAD_CLOSE_ALT = 136;
constexpr uint32_t WORLD_MAP_PAD_RECENTRE = 2;
constexpr uint32_t WORLD_MAP_PAD_ZOOM_OUT = 8;
constexpr uint32_t WORLD_MAP_PAD_ZOOM_IN = 9;
// Stick 0 moves the gamepad cursor by this many pixels a second; stick 1
// pans the map.
constexpr float WORLD_MAP_PAD_CURSOR_SPEED = 250.0f;
constexpr float WORLD_MAP_PAD_PAN_SPEED = 10.0f;
// The shrine icons' child codes and layers (first, term).
constexpr uint32_t WORLD_MAP_SHRINE_CHILD_FIRST = 0x400000a;
constexpr uint32_t WORLD_MAP_SHRINE_CHILD_TERM = 0x500000a;
constexpr uint32_t WORLD_MAP_SHRINE_LAYER_FIRST = 0x13003f5;
constexpr uint32_t WORLD_MAP_SHRINE_LAYER_TERM = 0x23003f5;
// The icon frames of markers and party members (first, term) and their
// mouse flags.
constexpr uint32_t WORLD_MAP_MARKER_CHILD_FIRST = 6;
constexpr uint32_t WORLD_MAP_MARKER_CHILD_TERM = 0x1000006;
constexpr uint32_t WORLD_MAP_PARTY_CHILD_FIRST = 0x1000007;
constexpr uint32_t WORLD_MAP_PARTY_CHILD_TERM = 0x2000007;
constexpr uint32_t WORLD_MAP_MARKER_MOUSE = 16;
constexpr uint32_t WORLD_MAP_MARKER_MOUSE_TYPE_0 = 23;
constexpr int32_t WORLD_MAP_CHILD_CLOSE_BUTTON = 0;
constexpr int32_t WORLD_MAP_CHILD_CURSOR = 1;
constexpr int32_t WORLD_MAP_CHILD_PROGRESS_MAP = 2;
constexpr int32_t WORLD_MAP_CHILD_PROGRESS_WORLD = 3;
constexpr int32_t WORLD_MAP_CHILD_BORDER = 4;
constexpr int32_t WORLD_MAP_CHILD_FLOOR_CHANGER = 5;
constexpr int32_t WORLD_MAP_Z_CLOSE_BUTTON = 0x23003f7;
constexpr int32_t WORLD_MAP_Z_CURSOR = 0x23003f6;
constexpr int32_t WORLD_MAP_Z_BORDER = 0x23003f9;
constexpr int32_t WORLD_MAP_Z_FLOOR_CHANGER = 0x23003fa;
constexpr int32_t WORLD_MAP_Z_PROGRESS = 0x23003f8;
// Consumed above the map's progress panel, below the world's.
constexpr float WORLD_MAP_PROGRESS_SPACING = 50.0f;
constexpr uint32_t WORLD_MAP_MOUSE_FLAGS = 55;
constexpr int32_t WORLD_MAP_ZOOM_COUNT = 4;
constexpr uint32_t WORLD_MAP_CURSOR_NORMAL = 0;
constexpr uint32_t WORLD_MAP_CURSOR_DRAG = 2;
constexpr float WORLD_MAP_WHEEL_MAX = 3.0f;
constexpr float WORLD_MAP_WHEEL_STEP = 0.375f;
// A left press moving further than this (squared pixels) drags the map.
constexpr float WORLD_MAP_DRAG_START_SQ = 16.0f;
constexpr uint32_t WORLD_MAP_NOTIFY_OPEN = 3;
// The renderer's tiling size of the map picture.
constexpr float WORLD_MAP_TILING_SIZE = 400.0f;
// Held, a click teleports there (developer builds) or sets a waypoint.
constexpr uint32_t WORLD_MAP_KEY_TELEPORT = 84;
constexpr uint32_t WORLD_MAP_KEY_WAYPOINT = 0;
// The under-attack alert while defeated, at most once in this many seconds.
constexpr float WORLD_MAP_ALERT_SECONDS = 3.0f;
constexpr uint32_t WORLD_MAP_ALERT_TEXT = 49000;
constexpr uint32_t WORLD_MAP_ALERT_COLOR = 0xfff8c56e;
constexpr uint32_t WORLD_MAP_COORD_COUNT = 2;

// Message 71: open (or only close) the shrine travel dialog.
struct WorldMapShrineDialogMsg {
    uint32_t cost;
    uint32_t open;
    uint32_t mode;
    const Content::CMapLayoutPointOfInterest* pointOfInterest;
};

// The part of the map picture shown while the transition enlarges it by
// scale about its centre: the whole picture at scale 1 or less.
RectF WorldMapPictureRect(float scale);
// The part of the screen the map covers, as fractions of the screen: the
// display viewport over the screen size, or the whole screen when the
// viewport is empty or does not lie on the screen (logged).
RectF WorldMapViewportFraction(const RectF& displayViewport, Vec2 screenSize);

class IWorldMapFrame {
protected:
    ~IWorldMapFrame() = default;
};

class CWorldMapFrame final : public TFrame<CWorldMapFrame, IWorldMapFrame>,
                             public WorldMapManagers::IRendererParentFrame,
                             public ITransitionHelperNotify,
                             public IFloorChangerNotify,
                             public WorldMapManagers::IRendererManagerNotify,
                             public CharClient::ICharacterNotify,
                             public CharClient::IContextNotify,
                             public CharClient::IHealthNotify {
public:
    CWorldMapFrame() = default;
    ~CWorldMapFrame();

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    // The root size over the part of the screen the map covers.
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    // The renderer manager's parent.
    FrameId GetFrameId() override { return ThisFrame(); }
    bool IsFullMap() override { return true; }
    Vec2 GetEdgeIconSize() override { return {64.0f, 64.0f}; }
    void OnInteriorEntered(uint32_t) override {}
    void OnInteriorLeft() override {}
    FrameProc GetObjectFrameSetup(WorldMapModel::IWorldMapModel* model, uint32_t* childCodeFirst,
                                  uint32_t* childCodeTerm, uint32_t* mouseFlags) override;
    bool AcceptModel(WorldMapModel::IWorldMapModel* model) override;

    // The transition.
    void OnOpacityChanged(float previous) override;
    void OnClosed() override;
    void OnStateChanged(int32_t previous) override;
    void OnLatePhaseChanged(float previous) override;

    // The floor changer and the renderer's floor.
    void FloorChosen(int32_t floor) override;
    void OnFloorChanged(WorldMapManagers::IRendererManager* manager, int32_t previousFloor, int32_t floor) override;

    // Creates the floor changer for a map of more than one floor.
    void SetFloors(const std::vector<int32_t>& floors, int32_t current);
    CFloorChanger* FloorChanger() const;

    // The controlled character: its life, its health going away, and the
    // context's change of character.
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) override;
    // In or out of the water: the renderer shows the water view.
    void OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) override;
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnHealthDestroyed(CharClient::ICharacter* character) override;
    // Damage while defeated raises the under-attack alert.
    void OnHealthDelta(CharClient::ICharacter* character, float delta, uint32_t kind, const Content::CSkillDef* skill,
                       Agent::IAgent* source, uint32_t detail) override;
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;

    // While defeated the map does not zoom by keys or requests.
    void SetDefeated(bool defeated);
    bool IsDefeated() const { return m_defeated == 1; }

    bool IsOpen() const { return (m_flags & FLAG_OPEN) != 0; }
    Vec2 GetCursorPosition() const { return m_cursor; }
    bool IsDragging() const { return (m_flags & FLAG_DRAGGING) != 0; }
    bool IsTeleportKeyHeld() const { return (m_flags & FLAG_TELEPORT_KEY) != 0; }
    float SecondsSinceAlert() const { return m_sinceAlert; }
    const CTransitionHelper& Transition() const { return m_transition; }
    // The render target the map is drawn into; null without a device.
    CIGrTexture* Picture() const { return m_picture.Texture(); }

private:
    static constexpr uint32_t FLAG_DRAW_KEY = 0x1;
    static constexpr uint32_t FLAG_DRAGGING = 0x2;
    static constexpr uint32_t FLAG_OPEN = 0x4;
    static constexpr uint32_t FLAG_LEFT_HELD = 0x8;
    static constexpr uint32_t FLAG_TELEPORT_KEY = 0x20;
    static constexpr uint32_t FLAG_WORLD_HIDDEN = 0x40;

    void SetOpen(bool open);
    // Shown again: the map starts over at zoom level 0 on the player.
    void OnShown(bool shown);
    void RegisterInput();
    void OnKey(uint32_t key);
    void OnMouse(uint32_t msgId, const FrameMouseMsg& mouse);
    void OnDrawKey(bool down);
    void OnGamepad(uint32_t button);
    void AdvanceGamepad(float dt);
    void Layout(const FrameLayoutRec& rec);
    void StepFloor(int32_t delta);
    void CreateChildren();
    // A progress panel dialog for a map, or for the whole world (null).
    void CreateProgress(int32_t childCode, const Content::IContentDef* mapDef);
    void OnChildNotify(const FrameNotifyRec& rec);
    void OnFocus(const UiWorldMapFocusRec& rec);
    void OnPrefFlag(uint32_t pref, uint32_t value);
    // A click at a frame point with the waypoint key held.
    void WaypointClick(Vec2 point);
    void SetWaypoint(uint32_t type, Vec2 mapPoint);
    // Makes the picture's target for the render size (again when it changed).
    void PreparePicture(const ::WorldMap::ViewportSize& size);
    void RenderPicture();
    void BuildContent(const FrameBuildContentRec& rec);
    void BindCharacter();
    void UnbindCharacter();
    void ShowWorld(bool show);

    // While the window lives the dialog manager counts the map open.
    CDialogBase m_dialog{DIALOG_WORLD_MAP};
    uint32_t m_flags = 0;
    // The gamepad cursor's position in root coordinates.
    Vec2 m_cursor{};
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CHealth* m_health = nullptr;
    bool m_contextBound = false;
    // 1 while the controlled character is not alive, 2 before the first test.
    int32_t m_defeated = 2;
    float m_sinceAlert = std::numeric_limits<float>::infinity();
    CMapPicture m_picture;
    float m_shownScale = 0.0f;
    Vec2 m_lastMouse{};
    WorldMapManagers::CRendererManager* m_rendererManager = nullptr;
    CTransitionHelper m_transition;
    std::unique_ptr<WorldMapManagers::CWorldMapResShrineManager> m_shrines;
};

// The developer teleport of a keyed map click: the world point rounded to
// whole units, false for a point that is not finite.
bool WorldMapTeleportPoint(Vec2 world, int32_t* x, int32_t* y);
// Runs the chat command "/.t x, y" for the world point; the server decides
// whether the player may use it.
void WorldMapTeleport(Vec2 world);

// Opens the world map as the scene's child, or passes the request to the
// window that stands.
void WorldMapRequest(FrameId scene, int32_t childCode, bool open);
// The renderer manager of a world map window; null for another frame.
WorldMapManagers::IRendererManager* WorldMapGetRenderer(FrameId frame);
void WorldMapSetOpen(FrameId frame, bool open);

}  // namespace Ui::WorldMap
