#pragma once
// World map labels: the names of continent floors, regions, maps, sectors
// and points of interest. A point of interest is drawn as an icon; every
// other label is drawn as text, one text object per line, fetched from the
// text system the first time a renderer shows the label. A map label's last
// line carries the map's level range, coloured by how hard the map is for
// the controlled character.

#include "Game/WorldMapModel/WmmGeometry.h"
#include "Game/WorldMapModel/WmmObject.h"

#include <string>
#include <vector>

namespace WorldMapModel {

constexpr uint32_t WMM_LABEL_POINT_UNSET = 0xFFFFFFFFu;
// A map definition flag: its sector and point-of-interest labels use the
// emphasised heading style.
constexpr uint32_t WMM_MAP_FLAG_EMPHASISED_LABELS = 0x20;

// What the labels read of a map definition.
struct WmmMapDef {
    uint32_t id = 0;
    uint32_t mapType = 2;
    const wchar* name = u"";
    uint32_t flags = 0;
    uint32_t levelMin = 0;
    uint32_t levelMax = 0;
    uint32_t defaultFloor = 0;
};

// What every layout entry gives a label: its name, its label point (both
// coordinates WMM_LABEL_POINT_UNSET: none) and its four label opacities.
struct WmmLayoutEntry {
    uint32_t nameTextId = 0;
    uint32_t labelPoint[2] = {WMM_LABEL_POINT_UNSET, WMM_LABEL_POINT_UNSET};
    float opacities[WORLD_MAP_ZOOM_LEVELS] = {1.0f, 1.0f, 1.0f, 1.0f};
};
// A sector's label is placed at its outline's centroid (world points of its
// map) moved by the offset, in continent pixels.
struct WmmSectorLayout : WmmLayoutEntry {
    uint32_t sectorId = 0;
    Vec2 offset{};
    std::vector<Vec2> polygon;
};
// The name text id is the point of interest's definition's. Its label is
// placed at its world point of its map moved by the offset.
struct WmmPoiLayout : WmmLayoutEntry {
    uint32_t poiId = 0;
    bool notShown = false;
    Vec2 offset{};
    Vec2 worldPoint{};
};
struct WmmMapLayout : WmmLayoutEntry {
    const WmmMapDef* mapDef = nullptr;
    std::vector<WmmSectorLayout> sectors;
    std::vector<WmmPoiLayout> pointsOfInterest;
};
struct WmmRegionLayout : WmmLayoutEntry {
    std::vector<WmmMapLayout> maps;
};
struct WmmFloorLayout : WmmLayoutEntry {
    uint32_t floorId = 0;
    std::vector<WmmRegionLayout> regions;
};
// The map layout's continent that holds the current map.
struct WmmContinentLayout {
    std::vector<WmmFloorLayout> floors;
};

// The text system as the labels use it; the built-in one is the coded-text
// service.
using WmmTextResultFunc = void (*)(void* userData, const wchar* text);
class ILabelText {
public:
    virtual ~ILabelText() = default;
    // The result may arrive before the call returns.
    virtual void Decode(const wchar* coded, WmmTextResultFunc result, void* userData) = 0;
    virtual void Cancel(WmmTextResultFunc result, void* userData) = 0;
};

class CWorldMapLabel;

class IWorldMapLabel : public IWorldMapModelBase {
public:
    virtual void SetPosition(float x, float y) = 0;
    // The map definition of a map, point-of-interest or sector label.
    virtual const WmmMapDef* GetMapDef() const = 0;
    virtual uint32_t GetNameTextId() const = 0;
    virtual bool IsPositionSet() const = 0;
    virtual uint32_t GetLabelType() const = 0;
    virtual const WmmFloorLayout* GetContinentFloor() const = 0;
    virtual const WmmMapLayout* GetMapLayout() const = 0;
    virtual const WmmPoiLayout* GetPointOfInterestLayout() const = 0;
    virtual const WmmRegionLayout* GetRegionLayout() const = 0;
    virtual const WmmSectorLayout* GetSectorLayout() const = 0;
};

// One line of a label's text.
class CWorldMapLabelObjectText final : public CWorldMapModel {
public:
    CWorldMapLabelObjectText(CWorldMapLabel* parent, std::u16string text);
    const std::u16string& GetText() const { return m_text; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    void SetPosition(float x, float y) { m_position[0] = x, m_position[1] = y; }
    // The level colour for a map label's level line; else its label type's.
    uint32_t GetColor() const;

    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_CONTINENT; }
    void GetPosition(float out[2], Renderer* renderer) override;
    float GetScale(Renderer* renderer) override;
    CIGrModel* CreateGrModel(Renderer* renderer) override;

private:
    CWorldMapLabel* m_parent;
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_position[2] = {0.0f, 0.0f};
    std::u16string m_text;
};

class CWorldMapLabel final : public CWorldMapModel, public IWorldMapLabel {
public:
    CWorldMapLabel(const WmmFloorLayout* floor);
    CWorldMapLabel(const WmmMapLayout* map);
    CWorldMapLabel(const WmmMapDef* mapDef, const WmmPoiLayout* pointOfInterest);
    CWorldMapLabel(const WmmRegionLayout* region);
    CWorldMapLabel(const WmmMapDef* mapDef, const WmmSectorLayout* sector);
    ~CWorldMapLabel() override;

    // The coded text the label asks the text system for.
    std::u16string BuildText() const;
    bool HasLevelRange() const;
    bool IsSectorDiscovered() const { return m_discovered; }
    uint32_t LineCount() const { return static_cast<uint32_t>(m_objects.size()); }
    CWorldMapLabelObjectText* Line(uint32_t index) const { return m_objects[index]; }
    bool IsLevelLine(const CWorldMapLabelObjectText* line) const { return line && line == m_levelText; }
    uint32_t PendingCount() const { return static_cast<uint32_t>(m_pending.size()); }
    // The level line's colour; false without a controlled character.
    bool GetLevelColor(uint32_t* argb) const;
    // Recolours the level line's graphics models.
    void UpdateLevelColor();
    // The text style of the lines.
    uint64_t GetTextStyle() const;

    // IWorldMapLabel
    void SetPosition(float x, float y) override;
    const WmmMapDef* GetMapDef() const override;
    uint32_t GetNameTextId() const override;
    bool IsPositionSet() const override;
    uint32_t GetLabelType() const override { return m_labelType; }
    const WmmFloorLayout* GetContinentFloor() const override;
    const WmmMapLayout* GetMapLayout() const override;
    const WmmPoiLayout* GetPointOfInterestLayout() const override;
    const WmmRegionLayout* GetRegionLayout() const override;
    const WmmSectorLayout* GetSectorLayout() const override;
    void OnShow(Renderer* renderer) override;
    void OnRemoveRenderer(Renderer* renderer) override;
    void OnAddRenderer(Renderer* renderer, uint32_t layer, float rotation) override;
    void OnHide(Renderer* renderer) override;
    void GetSize(float out[2], Renderer* renderer) override;
    void OnRendererChanged(Renderer* renderer) override;
    IWorldMapModel* GetModel() override { return this; }

    // IWorldMapModel and IWorldMapObject
    IWorldMapModelBase* GetModelBase() override { return this; }
    IWorldMapLabel* GetLabel() override { return this; }
    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_CONTINENT; }
    void GetPosition(float out[2], Renderer* renderer) override;
    float GetScale(Renderer* renderer) override;
    CIGrModel* CreateGrModel(Renderer* renderer) override;

    // The text system's answer.
    void OnText(const wchar* text);

private:
    CWorldMapLabel(uint32_t labelType, const WmmLayoutEntry* layout, const WmmMapDef* mapDef);
    static void TextResult(void* userData, const wchar* text);
    void Layout(Renderer* renderer);
    void DestroyLines();
    void LeavePending(Renderer* renderer);

    bool m_layoutPending = false;
    std::vector<CWorldMapLabelObjectText*> m_objects;
    float m_position[2] = {WORLD_MAP_UNSET, WORLD_MAP_UNSET};
    std::vector<Renderer*> m_pending;
    uint32_t m_labelType;
    const WmmLayoutEntry* m_layout;
    const WmmMapDef* m_mapDef;
    bool m_discovered = false;
    CWorldMapLabelObjectText* m_levelText = nullptr;
};

}  // namespace WorldMapModel

WorldMapModel::ILabelText* WmmLabelText();
// Installs a text system in place of the built-in one (null: the built-in again).
void WmmLabelTextSet(WorldMapModel::ILabelText* text);
