/*
 * Declares how a map object is split between what a renderer reads, how the context drives it, and
 * what a kind adds. The context side attaches a renderer, shows, hides and detaches; the shared
 * base class does the bookkeeping and calls the kind's hooks through GetModelBase before its own
 * work. A kind must still supply its coordinate type, its position and CreateGrModel, which are
 * left pure in the base class. Opacities are cached per renderer, so a change of floors, zoom
 * opacities or fade shows after an opacity update.
 */
#pragma once
// World map objects: what a renderer asks of anything it places on the map
// (IWorldMapObject), the model interface of every object the context keeps
// (IWorldMapModel), and the base class that holds, per renderer, the
// object's graphics model, opacity and layer, its floors and its four zoom
// opacities.

#include "Core/Basics/Types.h"
#include "Game/Ui/Services/UiServices.h"

#include <vector>

class CIGrModel;

namespace WorldMapModel {

using Renderer = Ui::WorldMapManagers::IRendererManager;

constexpr uint32_t WORLD_MAP_COORD_CONTINENT = 0;
constexpr uint32_t WORLD_MAP_COORD_MAP = 1;
constexpr uint32_t WORLD_MAP_COORD_COUNT = 2;

// The values run without gaps from 0 to 10, and the last name is their count; the base constructor
// asserts that a type lies below it. A new kind goes before the count, which then has to grow.
enum : uint32_t {
    WORLD_MAP_MODEL_TYPE_AGENT = 0,
    WORLD_MAP_MODEL_TYPE_BUG = 1,
    WORLD_MAP_MODEL_TYPE_RESERVED = 2,
    WORLD_MAP_MODEL_TYPE_INSTANCE_BOUNDARY = 3,
    WORLD_MAP_MODEL_TYPE_LABEL = 4,
    WORLD_MAP_MODEL_TYPE_MARKER = 5,
    WORLD_MAP_MODEL_TYPE_PARTY = 6,
    WORLD_MAP_MODEL_TYPE_PATH = 7,
    WORLD_MAP_MODEL_TYPE_PING = 8,
    WORLD_MAP_MODEL_TYPE_RESOURCE_NODE = 9,
    WORLD_MAP_MODEL_TYPE_STROKE = 10,
    WORLD_MAP_MODEL_TYPES = 11,
};

// Flags are separate bits and can be combined: 3 means both shown on the edge and present on all
// floors.
constexpr uint32_t WORLD_MAP_MODEL_FLAG_EDGE = 1;
constexpr uint32_t WORLD_MAP_MODEL_FLAG_ALL_FLOORS = 2;
constexpr uint32_t WORLD_MAP_ZOOM_LEVELS = 4;
// The largest finite float. Unlike NaN it compares equal to itself, so it can be tested with ==.
constexpr float WORLD_MAP_UNSET = 3.4028235e38f;

class IWorldMapModel;
class IWorldMapModelBase;
class IWorldMapAgent;
class IWorldMapInstanceBoundary;
class IWorldMapLabel;
class IWorldMapMarker;
class IWorldMapParty;
class IWorldMapPath;
class IWorldMapPing;
class IWorldMapResourceNode;
class IWorldMapStroke;

class IWorldMapObject {
public:
    virtual ~IWorldMapObject() = default;
    virtual uint32_t GetCoordType() const = 0;
    virtual CIGrModel* GetGrModel(Renderer* renderer) = 0;
    virtual void GetPosition(float out[2], Renderer* renderer) = 0;
    // Kinds that do not turn keep this default of no rotation.
    virtual float GetRotation(Renderer* renderer) {
        (void)renderer;
        return 0.0f;
    }
    // The renderer's icon scale when its zoom value is negative, else 1.
    virtual float GetScale(Renderer* renderer) {
        // Zoom 0 already counts as not negative and gives 1.
        return renderer->GetCurrentZoom() < 0.0f ? renderer->GetScale() : 1.0f;
    }
};

// The first operations of every kind's own interface.
class IWorldMapModelBase {
public:
    virtual ~IWorldMapModelBase() = default;
    // The hooks have empty defaults, so a kind overrides just those it needs.
    virtual void OnShow(Renderer* renderer) { (void)renderer; }
    virtual void OnRemoveRenderer(Renderer* renderer) { (void)renderer; }
    virtual void OnAddRenderer(Renderer* renderer, uint32_t layer, float rotation) {
        (void)renderer, (void)layer, (void)rotation;
    }
    virtual void OnHide(Renderer* renderer) { (void)renderer; }
    // A factor on the zoom opacity; the product is clamped to 0 to 1, so a fade above 1 cannot
    // push the opacity past full.
    virtual float GetFade() const { return 1.0f; }
    virtual void GetSize(float out[2], Renderer* renderer) = 0;
    virtual IWorldMapModel* GetModel() = 0;
    virtual void SetRendererRotation(Renderer* renderer, float radians) { (void)renderer, (void)radians; }
    virtual void OnRendererChanged(Renderer* renderer) { (void)renderer; }
};

class IWorldMapModel {
public:
    virtual void RemoveRenderer(Renderer* renderer) = 0;
    virtual void AddRenderer(Renderer* renderer, uint32_t layer, float rotation) = 0;
    // The graphics model shown, or null when the kind draws none.
    virtual CIGrModel* Show(Renderer* renderer) = 0;
    virtual void Hide(Renderer* renderer) = 0;
    virtual void SetLayer(Renderer* renderer, uint32_t layer) = 0;
    virtual void UpdateOpacity(Renderer* renderer) = 0;
    virtual uint32_t GetLayer(Renderer* renderer) = 0;
    virtual float GetOpacity(Renderer* renderer) = 0;
    virtual uint32_t GetType() const = 0;
    virtual bool IsOnFloor(uint32_t floor) const = 0;
    virtual bool IsShownOnEdge() const = 0;

    virtual IWorldMapObject* GetObject() = 0;
    // Null means the kind has no hooks and no fade of its own; the base class checks for that
    // before each use.
    virtual IWorldMapModelBase* GetModelBase() { return nullptr; }
    // This and the getters below answer null unless a kind overrides its own, so callers can test
    // for a kind without a cast.
    virtual IWorldMapAgent* GetAgent() { return nullptr; }
    virtual IWorldMapInstanceBoundary* GetInstanceBoundary() { return nullptr; }
    virtual IWorldMapLabel* GetLabel() { return nullptr; }
    virtual IWorldMapMarker* GetMarker() { return nullptr; }
    virtual IWorldMapParty* GetParty() { return nullptr; }
    virtual IWorldMapPath* GetPath() { return nullptr; }
    virtual IWorldMapPing* GetPing() { return nullptr; }
    virtual IWorldMapResourceNode* GetResourceNode() { return nullptr; }
    virtual IWorldMapStroke* GetStroke() { return nullptr; }

    // Called by Show when the renderer has no model yet. The result is stored in that renderer's
    // entry and released with it, so a kind should return a new model for each call and not share
    // one between renderers.
    virtual CIGrModel* CreateGrModel(Renderer* renderer) = 0;
    virtual void Update(float elapsedSeconds) { (void)elapsedSeconds; }
    virtual ~IWorldMapModel() = default;
};

class CWorldMapModel : public IWorldMapModel, public IWorldMapObject {
public:
    CWorldMapModel(uint32_t type, uint32_t flags);
    ~CWorldMapModel() override;
    // Copying is barred because the destructor releases the models; a copy would release them a
    // second time.
    CWorldMapModel(const CWorldMapModel&) = delete;
    CWorldMapModel& operator=(const CWorldMapModel&) = delete;

    void RemoveRenderer(Renderer* renderer) override;
    void AddRenderer(Renderer* renderer, uint32_t layer, float rotation) override;
    CIGrModel* Show(Renderer* renderer) override;
    void Hide(Renderer* renderer) override;
    void SetLayer(Renderer* renderer, uint32_t layer) override;
    void UpdateOpacity(Renderer* renderer) override;
    uint32_t GetLayer(Renderer* renderer) override;
    float GetOpacity(Renderer* renderer) override;
    uint32_t GetType() const override { return m_type; }
    bool IsOnFloor(uint32_t floor) const override;
    bool IsShownOnEdge() const override { return (m_flags & WORLD_MAP_MODEL_FLAG_EDGE) != 0; }
    IWorldMapObject* GetObject() override { return this; }
    CIGrModel* GetGrModel(Renderer* renderer) override;

    // Stores the four values without touching cached opacities; call UpdateAllOpacities to make
    // them visible on attached renderers.
    void SetZoomOpacities(const float opacities[WORLD_MAP_ZOOM_LEVELS]);
    // The level must be below WORLD_MAP_ZOOM_LEVELS; it is not checked.
    float GetZoomOpacity(uint32_t level) const { return m_zoomOpacity[level]; }
    void AddFloor(uint32_t floor);
    void RemoveFloor(uint32_t floor);
    const std::vector<uint32_t>& Floors() const { return m_floors; }
    void UpdateAllOpacities();
    float ComputeOpacity(Renderer* renderer);
    uint32_t RendererCount() const { return static_cast<uint32_t>(m_data.size()); }
    // Indexes run below RendererCount and do not survive a removal, which moves the last entry
    // into the gap.
    Renderer* RendererAt(uint32_t index) const { return m_data[index].renderer; }

protected:
    struct ModelData {
        // Not owned; the renderer must outlive its entry.
        Renderer* renderer;
        // Null until the first successful Show, and owned by the entry from then on.
        CIGrModel* model;
        // The last computed value, from 0 to 1.
        float opacity;
        uint32_t layer;
    };
    ModelData* FindModelData(Renderer* renderer);
    void SetFlags(uint32_t flags) { m_flags = flags; }
    uint32_t GetFlags() const { return m_flags; }

private:
    uint32_t m_flags;
    // Sorted and without duplicates; empty stands for all floors.
    std::vector<uint32_t> m_floors;
    std::vector<ModelData> m_data;
    uint32_t m_type;
    // Fully visible at each zoom level until a kind sets its own values.
    float m_zoomOpacity[WORLD_MAP_ZOOM_LEVELS] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// An icon square of the texture file id, centred on the origin, from the UI
// material cache (flag 1); null when no material is had.
CIGrModel* WmmCreateIcon(uint32_t fileId, float width, float height);

}  // namespace WorldMapModel
