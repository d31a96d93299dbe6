#pragma once
// The compass: the round mini-map of the game screen. It renders the map
// around the player into a target of its own on each frame that changes
// it (a frame showing the same picture leaves the target), follows the
// player unless dragged away (then springs back), turns with the camera
// unless the player chose a north-up compass, zooms in four steps (its
// zoom control sits on the rim) and takes the world map's clicks.

#include "Core/Basics/SpringDamper2.h"
#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharNotify.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererManager.h"
#include "Game/Ui/Widgets/WorldMap/WmPicture.h"

#include <vector>

class CIGrMaterial;
class CIGrTexture;

namespace Ui::Compass {

constexpr uint32_t COMPASS_RENDER_SIZE = 512;
// The renderer's viewport in the render target: the compass shows it.
constexpr float COMPASS_VIEWPORT_MIN = 161.0f;
constexpr float COMPASS_VIEWPORT_MAX = 351.0f;
constexpr float COMPASS_NATIVE_SIZE = 190.0f;
constexpr float COMPASS_ICON_SIZE = 32.0f;
constexpr float COMPASS_RIM_RADIUS = 113.0f;
constexpr float COMPASS_TILING_SIZE = 200.0f;
constexpr float COMPASS_BEZEL_SIZE = 256.0f;
constexpr int32_t COMPASS_ZOOM_LEVELS = 4;
constexpr float COMPASS_ZOOM_STEP = 0.375f;
// The zoom at level 0 inside an area with flag 0x20.
constexpr float COMPASS_AREA_ZOOM = -0.25f;
constexpr uint32_t COMPASS_AREA_FLAG = 0x20;
constexpr uint32_t COMPASS_SOUND_ZOOM = 128;
constexpr uint32_t COMPASS_MOUSE_FLAGS = 53;
constexpr uint32_t COMPASS_CURSOR_DRAG = 2;
constexpr uint32_t COMPASS_CURSOR_NORMAL = 0;
constexpr uint32_t COMPASS_TIMER_RETURN = 0;
constexpr float COMPASS_RETURN_DELAY = 4.0f;
constexpr float COMPASS_RETURN_SMOOTH = 0.25f;
// The return ends this close (squared) to the player.
constexpr float COMPASS_RETURN_DONE_SQ = 100.0f;
constexpr uint32_t COMPASS_ANCHOR_CORNER = 19;
constexpr uint32_t COMPASS_ANCHOR_RIM = 1;
constexpr uint32_t COMPASS_KEY_WAYPOINT = 0;
constexpr uint32_t COMPASS_KEY_TELEPORT = 84;
// The round mask the target is shown through: its own texture over the
// whole target, shown with the UI's two-texture mask shader.
constexpr uint32_t COMPASS_MASK_SIZE = 256;
constexpr uint32_t COMPASS_MASK_SHADER = 24;
constexpr int32_t COMPASS_CHILD_BEZEL = 0;
constexpr int32_t COMPASS_CHILD_ZOOM = 1;

// The compass's icon table (first, term child codes).
constexpr uint32_t COMPASS_MARKER_CHILD_FIRST = 2, COMPASS_MARKER_CHILD_TERM = 0x1000002;
constexpr uint32_t COMPASS_PARTY_CHILD_FIRST = 0x1000003, COMPASS_PARTY_CHILD_TERM = 0x2000003;
constexpr uint32_t COMPASS_NODE_CHILD_FIRST = 0x2000004, COMPASS_NODE_CHILD_TERM = 0x3000004;
constexpr uint32_t COMPASS_PING_CHILD_FIRST = 0x3000005, COMPASS_PING_CHILD_TERM = 0x4000005;
constexpr uint32_t COMPASS_PLAYER_CHILD_FIRST = 0x4000006, COMPASS_PLAYER_CHILD_TERM = 0x4000007;

// The renderer's continuous zoom for a level (0 to 3).
float CompassZoomValue(int32_t level, bool inArea);
// The level after a wheel turn: out for a negative delta, in otherwise.
int32_t CompassWheelLevel(int32_t level, int32_t delta);
// The map's turn for the camera's look vector: heading − π/2.
float CompassRotation(Vec2 look);
// The quad that puts the viewport over a frame of that size.
RectF CompassContentRect(float width, float height);
// The render target's size: the renderer's viewport needs all 512 pixels,
// so a smaller screen keeps it.
Vec2 CompassRenderTargetSize(Vec2 screen);
// The mask's pixels (0xAARRGGBB, white) for a square of size covering the
// whole target: opaque inside the circle the viewport's square bounds,
// clear outside, one pixel of soft edge.
std::vector<uint32_t> CompassMaskPixels(uint32_t size);
// The part of the target the renderer draws (fractions, y down): the
// square around the mask's circle with a few pixels to spare for the soft
// edge and filtering; the rest never shows, whatever the map's turn.
RectF CompassDrawnPart();
// The frame's width over its native width (1 for no width).
float CompassScale(float width);
// The rim point the zoom control and anchor 1 stand on, at angle radians.
Vec2 CompassRimPoint(Vec2 centre, float angle, float scale);
// The bezel's north mark before it turns with the map: a short bar on the
// bezel just outside the map's disc, inside the rim the zoom control
// stands on, straight above the centre.
RectF CompassBezelNorthMark(Vec2 centre, float scale);

// The zoom control and its parts.
class ICompassZoomControlNotify {
public:
    virtual void ZoomLevelChosen(uint32_t level) = 0;

protected:
    ~ICompassZoomControlNotify() = default;
};
class ICompassZoomButtonNotify {
public:
    virtual void ZoomButtonClicked(int32_t delta) = 0;

protected:
    ~ICompassZoomButtonNotify() = default;
};
class ICompassZoomTickNotify {
public:
    virtual void ZoomTickClicked(uint32_t level) = 0;

protected:
    ~ICompassZoomTickNotify() = default;
};
class ICompassZoomControl {
public:
    virtual void SetZoomLevel(uint32_t level) = 0;

protected:
    ~ICompassZoomControl() = default;
};
class ICompassZoomButton {
public:
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetDelta(int32_t delta) = 0;
    virtual bool IsEnabled() const = 0;

protected:
    ~ICompassZoomButton() = default;
};
class ICompassZoomTick {
public:
    virtual void SetActive(bool active) = 0;
    virtual void SetLevel(uint32_t level) = 0;
    virtual uint32_t GetLevel() const = 0;

protected:
    ~ICompassZoomTick() = default;
};

constexpr int32_t ZOOM_CHILD_IN = 0;
constexpr int32_t ZOOM_CHILD_OUT = 1;
constexpr int32_t ZOOM_CHILD_TICK_FIRST = 2;
constexpr float ZOOM_OUT_ANGLE = 0.648968f;
constexpr float ZOOM_TICK_ANGLE = 0.848968f;
constexpr float ZOOM_TICK_STEP = 0.12f;
constexpr float ZOOM_IN_ANGLE = 0.848968f + 0.36f + 0.2f;
constexpr float ZOOM_BUTTON_SIZE = 32.0f;
constexpr float ZOOM_TICK_SIZE = 16.0f;
constexpr float ZOOM_CONTROL_SIZE = 200.0f;
constexpr float ZOOM_TICK_OPACITY = 0.6f;

// A child's origin (lower-left corner) in the control, whose origin is the
// compass centre.
Vec2 CompassZoomChildOrigin(int32_t childCode);
// The level shown by tick child code, and the angle of its art.
uint32_t CompassZoomTickLevel(int32_t childCode);
float CompassZoomTickAngle(uint32_t level);

class CCompassZoomControl final : public TFrame<CCompassZoomControl, ICompassZoomControl>,
                                  public ICompassZoomButtonNotify,
                                  public ICompassZoomTickNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetZoomLevel(uint32_t level) override;
    void ZoomButtonClicked(int32_t delta) override;
    void ZoomTickClicked(uint32_t level) override;
    uint32_t GetZoomLevel() const { return m_level; }

private:
    void Refresh();
    void Choose(int32_t level);
    void Layout();

    uint32_t m_level = 0;
};

class CCompassZoomButton final : public TFrame<CCompassZoomButton, ICompassZoomButton> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetEnabled(bool enabled) override;
    void SetDelta(int32_t delta) override;
    bool IsEnabled() const override { return m_enabled; }
    bool IsPressed() const { return m_pressed; }

private:
    bool m_enabled = true;
    int32_t m_delta = 0;
    bool m_hovered = false;
    bool m_pressed = false;
};

class CCompassZoomTick final : public TFrame<CCompassZoomTick, ICompassZoomTick> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetActive(bool active) override;
    void SetLevel(uint32_t level) override;
    uint32_t GetLevel() const override { return m_level; }
    bool IsActive() const { return m_active; }

private:
    bool m_active = false;
    uint32_t m_level = 0;
};

// The bezel: the rim's art, turned with the map.
class CCompassBezel final : public TCtlInstance<CCompassBezel> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    WorldMapManagers::IRendererManager* m_rendererManager = nullptr;
};

class ICompassFrame {
protected:
    ~ICompassFrame() = default;
};

class CCompassFrame final : public TFrame<CCompassFrame, ICompassFrame>,
                            public WorldMapManagers::IRendererParentFrame,
                            public CharClient::ICharacterNotify,
                            public IDialogMgrNotify,
                            public ICompassZoomControlNotify {
public:
    CCompassFrame();
    ~CCompassFrame();

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // The renderer manager's parent.
    FrameId GetFrameId() override { return ThisFrame(); }
    bool IsFullMap() override { return false; }
    Vec2 GetEdgeIconSize() override { return {COMPASS_ICON_SIZE, COMPASS_ICON_SIZE}; }
    void OnInteriorEntered(uint32_t locationFlags) override;
    void OnInteriorLeft() override;
    FrameProc GetObjectFrameSetup(WorldMapModel::IWorldMapModel* model, uint32_t* childCodeFirst,
                                  uint32_t* childCodeTerm, uint32_t* mouseFlags) override;
    bool AcceptModel(WorldMapModel::IWorldMapModel* model) override;

    void OnDestroy(CharClient::ICharacter* character) override;
    // Entering or leaving water passes the water state to the renderer.
    void OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) override;
    void OnDialogOpened(uint32_t dialog) override;
    void OnDialogClosed(uint32_t dialog) override { (void)dialog; }
    void ZoomLevelChosen(uint32_t level) override { ApplyZoom(static_cast<int32_t>(level)); }

    int32_t GetZoomLevel() const { return m_zoomLevel; }
    // The continuous zoom last handed to the renderer.
    float GetZoomValue() const { return m_zoomValue; }
    bool IsPanned() const { return (m_flags & FLAG_PANNED) != 0; }
    bool IsReturning() const { return (m_flags & FLAG_RETURNING) != 0; }
    bool IsDragging() const { return (m_flags & FLAG_DRAGGING) != 0; }
    bool InArea() const { return (m_flags & FLAG_AREA) != 0; }
    WorldMapManagers::CRendererManager* RendererManager() const { return m_rendererManager; }

    // One frame's step (broadcast 61) with the player's position, when there
    // is one, and the camera's look vector.
    void Step(float dt, const Vec3* player, const Vec2* look);

private:
    static constexpr uint32_t FLAG_LEFT_HELD = 0x1;
    static constexpr uint32_t FLAG_DRAGGING = 0x4;
    static constexpr uint32_t FLAG_RETURNING = 0x8;
    static constexpr uint32_t FLAG_PANNED = 0x10;
    static constexpr uint32_t FLAG_AREA = 0x20;

    void ApplyZoom(int32_t level);
    bool AtAreaZoom() const { return m_zoomLevel == 0 && InArea(); }
    void OnMouse(uint32_t msgId, const FrameMouseMsg& mouse);
    void OnMouseLeft();
    void Moved(const FrameRectChangedRec& rec);
    void Layout(const FrameLayoutRec& rec);
    void PrepareTarget();
    void BuildContent(const FrameBuildContentRec& rec);
    void BindCharacter();
    void UnbindCharacter();
    float Scale() const;
    void Resize();

    CharClient::ICharacter* m_character = nullptr;
    Vec3 m_lastPlayer{};
    bool m_moved = false;
    uint32_t m_flags = 0;
    Vec2 m_lastMouse{};
    WorldMapManagers::CRendererManager* m_rendererManager = nullptr;
    WorldMap::CMapPicture m_picture;
    CIGrTexture* m_mask = nullptr;
    CSpringDamper2 m_spring;
    int32_t m_zoomLevel = 0;
    float m_zoomValue = 0.0f;
    bool m_dialogsBound = false;
    // The map's turn the content was last built for.
    float m_contentRotation = 0.0f;
    bool m_contentTurned = false;
};

}  // namespace Ui::Compass
