#pragma once
// The shrine travel dialog of the world map: it asks to confirm travel to a
// resurrection shrine (or respawning at it while defeated), shows whether
// the player can pay, and sends the travel request.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrInput.h"
#include "Game/Poi/PoiCliContext.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Services/UiServices.h"

namespace Content {
struct CMapDef;
struct CMapLayoutPointOfInterest;
struct CPointOfInterestDef;
}  // namespace Content

namespace Ui::WorldMap {

constexpr int32_t WORLD_MAP_CHILD_SHRINE_DIALOG = 0x600000c;
constexpr uint32_t WORLD_MAP_SHRINE_DIALOG_STYLES = 20;
// The page tells the window that the player travelled.
constexpr uint32_t SHRINE_NOTIFY_TRAVELLED = 3;

enum : int32_t {
    SHRINE_CHILD_WARNING = 0,
    SHRINE_CHILD_CANCEL = 1,
    SHRINE_CHILD_TRAVEL = 2,
    SHRINE_CHILD_TITLE = 3,
    SHRINE_CHILD_COST = 4,
    SHRINE_CHILD_NOTICE = 5,
};

constexpr uint32_t SHRINE_MODE_RESPAWN = 0;
constexpr uint32_t SHRINE_MODE_TRAVEL = 1;
constexpr uint32_t SHRINE_TEXT_RESPAWN = 46284;
constexpr uint32_t SHRINE_TEXT_TRAVEL_COST = 47927;
constexpr uint32_t SHRINE_TEXT_TRAVEL_FREE = 47466;
constexpr uint32_t SHRINE_TEXT_CANCEL = 46706;
constexpr uint32_t SHRINE_TEXT_TRAVEL = 47298;
constexpr uint32_t SHRINE_TEXT_NO_FUNDS = 48642;
constexpr uint32_t SHRINE_TEXT_NOTICE_FLAGGED = 82281;
constexpr uint32_t SHRINE_TEXT_NOTICE_INSTANCE = 49787;
constexpr const wchar* SHRINE_NOTICE_INSTANCE = u"This waypoint is outside the instance.";
constexpr uint32_t SHRINE_NOTICE_COLOR = 0xffff0000;

// The create parameters of the dialog's page (and of message 71 past its
// open word).
struct ShrineDialogParam {
    uint32_t cost;
    uint32_t mode;
    const Content::CMapLayoutPointOfInterest* pointOfInterest;
};

// What the dialog shows for a cost and what the player holds.
struct ShrineDialogView {
    uint32_t title;
    bool showCost;
    bool showWarning;
    bool travelEnabled;
};
ShrineDialogView ShrineDialogViewOf(uint32_t cost, uint32_t mode, bool hasInventory, uint32_t inventoryCoins,
                                    uint32_t accountCoins);
// The notice text of travel from the current map to the destination, or 0;
// the maps' types are their definitions' own.
uint32_t ShrineDialogNotice(const Content::CMapDef* current, const Content::CMapDef* destination);

class IShrineDialogPage {
protected:
    ~IShrineDialogPage() = default;
};

class CShrineDialogPage final : public TFrame<CShrineDialogPage, IShrineDialogPage> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetCost() const { return m_cost; }
    uint32_t GetMode() const { return m_mode; }

protected:
    // What the page reads of the player; tests replace it.
    virtual bool PlayerCoins(bool* hasInventory, uint32_t* inventoryCoins, uint32_t* accountCoins);

private:
    void Travel();
    void Layout(float width, float height);
    Vec2 Measure() const;

    const Content::CPointOfInterestDef* m_definition = nullptr;
    uint32_t m_cost = 0;
    uint32_t m_mode = 2;
};

// The icon of one resurrection shrine on the world map, made by the shrine
// manager. A single click opens the travel dialog after a short wait; a
// double click travels at once when the inventory holds the cost.
constexpr uint32_t SHRINE_ICON_MSG_SET_MODE = 71;
constexpr uint32_t SHRINE_ICON_MOUSE_FLAGS = 17;
constexpr float SHRINE_ICON_WIDTH = 0.85f * 56.0f;
constexpr float SHRINE_ICON_HEIGHT = 0.85f * 52.0f;
constexpr float SHRINE_ICON_CLICK_SECONDS = 0.2f;
constexpr uint32_t SHRINE_ICON_TIMER_CLICK = 0;

constexpr uint32_t POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE = 1;

// Whether an icon rect (frame coordinates) strictly overlaps the parent of
// that size.
bool ShrineIconOverlaps(const RectF& rect, Vec2 parentSize);
// Whether a shrine may be shown: its point-of-interest record, when the
// module holds one, says whether it is usable; without one, only shrines of
// other maps show.
bool ShrineIconAvailable(bool hasRecord, bool recordUsable, bool onCurrentMap);
// The icon's size at the renderer's icon scale (1 when the scale is not
// positive).
Vec2 ShrineIconSize(float iconScale);
constexpr int32_t SHRINE_ICON_CHILD_TOOLTIP = 0;
constexpr uint32_t SHRINE_ICON_TOOLTIP_STYLES = 256;

class IWorldMapResShrineFrame {
protected:
    ~IWorldMapResShrineFrame() = default;
};

class CWorldMapResShrineFrame final : public TFrame<CWorldMapResShrineFrame, IWorldMapResShrineFrame>,
                                      public PointOfInterestClient::IPointOfInterestNotify,
                                      public PvpClient::IPvpContextNotify,
                                      public WorldMapManagers::IRendererManagerNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void OnViewMoved(WorldMapManagers::IRendererManager* manager, Vec2 centre) override;
    void OnZoomChanged(WorldMapManagers::IRendererManager* manager, float previousZoom) override;
    void OnFloorChanged(WorldMapManagers::IRendererManager* manager, int32_t previousFloor, int32_t floor) override;
    void OnManagerDestroyed(WorldMapManagers::IRendererManager* manager) override;
    // A change of the shrine's point of interest tests the icon again.
    void OnShrineTeamChanged(PointOfInterestClient::IPointOfInterest* point,
                             const Content::CTeamDef* previousTeam) override;
    void OnShrineEnabledChanged(PointOfInterestClient::IPointOfInterest* point) override;
    // The PvP spawn point changed: the icon marks whether it is this shrine.
    void OnPendingRespawnChanged(uint32_t previous) override;

    uint32_t GetMode() const { return m_mode; }
    bool IsSpawnPoint() const { return (m_flags & FLAG_SPAWN_POINT) != 0; }

private:
    void Place();
    bool Available() const;
    void ShowTooltip();
    void OnClick(const FrameMouseMsg& mouse);
    uint32_t Cost() const;

    static constexpr uint32_t FLAG_SPAWN_POINT = 0x1;
    void FollowSpawnPoint();

    uint32_t m_flags = 0;
    PvpClient::IContext* m_pvp = nullptr;
    PointOfInterestClient::IContext* m_points = nullptr;
    const Content::CMapLayoutPointOfInterest* m_pointOfInterest = nullptr;
    const Content::CPointOfInterestDef* m_definition = nullptr;
    Vec2 m_mapPosition{};
    WorldMapManagers::IRendererManager* m_rendererManager = nullptr;
    uint32_t m_mode = 2;
    bool m_over = false;
};

// Replaces the window's travel dialog: destroys one that stands and, when
// open, creates a new one for the parameters.
void WorldMapShrineDialog(FrameId window, bool open, const ShrineDialogParam& param);

}  // namespace Ui::WorldMap
