#pragma once
// The icon frames of map objects that a renderer manager makes under the
// compass and the world map window: markers, party members, pings,
// resource nodes and the player. Each draws on the compass rim only while
// its object is pinned to the edge; the player icon draws the view cone of
// a north-up compass.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererManager.h"
#include "Game/WorldMapModel/WmmMarker.h"
#include "Game/WorldMapModel/WmmWorld.h"

namespace Ui::Compass {

// Marker definition flags the icons read.
constexpr uint32_t CP_MARKER_DEF_OWN_ICON = 1u << 22;
constexpr uint32_t CP_MARKER_DEF_TINTED = 1u << 27;
// The marker types the icons tell apart.
constexpr uint32_t CP_MARKER_TYPE_EVENT = 3;
constexpr uint32_t CP_MARKER_TYPE_GADGET_LABEL = 13;
constexpr uint32_t CP_MARKER_TYPE_RES_SHRINE = 14;
constexpr uint32_t CP_MARKER_TYPE_FAR = 16;
// A type-16 marker this far (squared) from the player is not drawn.
constexpr float CP_MARKER_FAR_SQ = 1e8f;
// The client kinds of the player's four waypoints.
constexpr uint32_t CP_CLIENT_WAYPOINT_FIRST = 5;
constexpr uint32_t CP_CLIENT_WAYPOINT_TERM = 9;
constexpr int32_t CP_MARKER_CHILD_ATTENTION = 0;
constexpr int32_t CP_MARKER_CHILD_TOOLTIP = 1;
constexpr int32_t CP_MARKER_CHILD_LABEL = 2;
constexpr uint32_t CP_PLAYER_CONE_SIZE = 256;
constexpr uint32_t CP_MOUSE_FLAGS_CLICK = 16;
constexpr int32_t CP_TEXT_STYLE_TOOLTIP = 22;
constexpr int32_t CP_TEXT_STYLE_LABEL = 6;
constexpr uint32_t CP_TEXT_LITERAL = 49787;

// What a marker draws on the rim.
struct MarkerRimArt {
    bool draw = false;
    // The direction arrow (rotated) in place of the definition's icon.
    bool direction = false;
    uint32_t fileId = 0;
    // 0xAARRGGBB; white when the definition does not tint.
    uint32_t color = 0xFFFFFFFFu;
    float rotation = 0.0f;
};
// The rim art of a marker on the edge. player: the controlled agent's
// position when hasPlayer; iconCentre and rimCentre in the parent's frame.
MarkerRimArt CpMarkerRimArt(const WorldMapModel::MarkerFacts& marker, bool hasPlayer, Vec2 player, Vec2 iconCentre,
                            Vec2 rimCentre);
// The ping's tint: red with the fade (0 to 1) as alpha.
uint32_t CpPingColor(float fade);
// The view cone of a north-up compass: its centre offset from the frame
// centre and its rotation, for the camera's look vector.
struct PlayerCone {
    Vec2 offset;
    float rotation;
};
PlayerCone CpPlayerCone(Vec2 look);
// √2 · (256 / 2 − 7): how far the cone's centre stands from the player.
float CpPlayerConeDistance();
// The plain-colour cone drawn where no cone art is: the square of the art
// next to its apex, turned as the art is, its apex corner on the player
// and its far corner just inside the compass circle of the radius given.
struct PlayerConeSquare {
    Vec2 offset;
    float side;
    float rotation;
};
PlayerConeSquare CpPlayerConeSquare(Vec2 look, float radius);
// The player's waypoint type a rim icon clears when clicked, or -1.
int32_t CpMarkerWaypointType(uint32_t clientType);

// The marker facts of a marker model (none for another model).
WorldMapModel::MarkerFacts CpMarkerFactsOf(WorldMapModel::IWorldMapModel* model);

// The object and manager of an icon's create parameter, checked; false
// (logged) when the parameter, the object or its type is wrong.
bool CpIconTake(const FrameParam* createParam, uint32_t type, WorldMapModel::IWorldMapModel** model,
                WorldMapManagers::IRendererManager** manager);

class IMarkerFrame {
protected:
    ~IMarkerFrame() = default;
};

class CMarkerFrame final : public TFrame<CMarkerFrame, IMarkerFrame>, public WorldMapModel::IWorldMapMarkerNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    // Attention changed, marker gone.
    void OnMarkerChanged(WorldMapModel::IWorldMapMarker* marker) override;
    void OnMarkerDestroyed(WorldMapModel::IWorldMapMarker* marker) override;

    bool IsOnEdge() const { return m_onEdge; }
    // What the rim shows for the marker where the icon now stands: the
    // direction art turned from the compass's centre towards the icon.
    MarkerRimArt RimArt() const;

private:
    WorldMapModel::MarkerFacts Facts() const;
    bool PlayerPosition(Vec2* position) const;
    void ClearWaypoint(uint32_t type);
    void SetOnEdge(bool onEdge);
    void BuildContent(const FrameBuildContentRec& rec);
    void ShowTooltip();
    void BringToFront();
    void Layout(const FrameLayoutRec& rec);
    void MakeLabel();
    void ShowAttention(bool on);

    WorldMapModel::IWorldMapModel* m_model = nullptr;
    WorldMapModel::IWorldMapMarker* m_marker = nullptr;
    WorldMapManagers::IRendererManager* m_renderManager = nullptr;
    bool m_onEdge = false;
};

class IPartyMemberFrame {
protected:
    ~IPartyMemberFrame() = default;
};

class CPartyMemberFrame final : public TFrame<CPartyMemberFrame, IPartyMemberFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    bool IsOnEdge() const { return m_onEdge; }

private:
    WorldMapModel::IWorldMapParty* m_partyObject = nullptr;
    bool m_onEdge = false;
};

class IPingFrame {
protected:
    ~IPingFrame() = default;
};

class CPingFrame final : public TFrame<CPingFrame, IPingFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    bool IsOnEdge() const { return m_onEdge; }

private:
    WorldMapModel::IWorldMapPing* m_ping = nullptr;
    bool m_onEdge = false;
};

class IResourceNodeFrame {
protected:
    ~IResourceNodeFrame() = default;
};

class CResourceNodeFrame final : public TFrame<CResourceNodeFrame, IResourceNodeFrame>,
                                 public GadgetClient::IGadgetNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    void OnGadgetUpdated(GadgetClient::IGadget* gadget) override;
    void OnGadgetDestroyed(GadgetClient::IGadget* gadget) override;

private:
    void Observe(bool on);

    WorldMapManagers::IRendererManager* m_renderManager = nullptr;
    WorldMapModel::IWorldMapModel* m_model = nullptr;
    WorldMapModel::IWorldMapResourceNode* m_resourceNode = nullptr;
    GadgetClient::IGadget* m_gadget = nullptr;
};

class IPlayerFrame {
protected:
    ~IPlayerFrame() = default;
};

class CPlayerFrame final : public TFrame<CPlayerFrame, IPlayerFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    WorldMapManagers::IRendererManager* m_rendererManager = nullptr;
    WorldMapModel::IWorldMapAgent* m_agent = nullptr;
};

// Whether the frame accepts clicks: the mouse flags of its icon.
uint32_t CpResourceNodeMouseFlags(GadgetClient::IGadget* gadget);

}  // namespace Ui::Compass
