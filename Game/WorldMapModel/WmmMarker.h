#pragma once
// Markers and resource nodes: icons at a point of the current map, each
// with a height arrow per renderer that shows it.

#include "Game/WorldMapModel/WmmHeightArrow.h"
#include "Game/WorldMapModel/WmmObject.h"
#include "Game/WorldMapModel/WmmWorld.h"
#include "Services/TagList/TagList.h"

#include <vector>

namespace WorldMapModel {

// Marker definition flag bits.
constexpr uint32_t WMM_MARKER_DEF_HIDE_ZOOM1 = 1u << 0;
constexpr uint32_t WMM_MARKER_DEF_HIDE_ZOOM3 = 1u << 1;
constexpr uint32_t WMM_MARKER_DEF_NO_ARROW = 1u << 10;
constexpr uint32_t WMM_MARKER_DEF_HIDE_ZOOM2 = 1u << 20;
constexpr uint32_t WMM_MARKER_DEF_HIDE_ZOOM0 = 1u << 21;
constexpr uint32_t WMM_MARKER_DEF_OWN_SIZE = 1u << 22;
constexpr uint32_t WMM_MARKER_DEF_NOT_ON_EDGE = 1u << 23;
constexpr uint32_t WMM_MARKER_DEF_NO_FLOOR = 1u << 25;
// Marker flag bits.
constexpr uint32_t WMM_MARKER_FLAG_ON_EDGE = 0x8;
constexpr uint32_t WMM_MARKER_FLAG_ALL_FLOORS = 0x10;

class IWorldMapMarker;

class IWorldMapMarkerNotify {
public:
    virtual void OnMarkerChanged(IWorldMapMarker* marker) { (void)marker; }
    virtual void OnMarkerDestroyed(IWorldMapMarker* marker) { (void)marker; }

protected:
    ~IWorldMapMarkerNotify() = default;
};

class IWorldMapMarker : public IWorldMapModelBase {
public:
    virtual uint32_t GetMarkerId() const = 0;
    // The marker module's marker it shows; null once that is gone.
    virtual MarkerClient::IMarker* GetClientMarker() const = 0;
    virtual bool IsHighlighted() const = 0;
    virtual void SetHighlighted(bool highlighted) = 0;
    virtual void AddNotify(IWorldMapMarkerNotify* notify) = 0;
    virtual void RemoveNotify(IWorldMapMarkerNotify* notify) = 0;
};

class IWorldMapResourceNode : public IWorldMapModelBase {
public:
    virtual uint32_t GetGadgetAgentId() const = 0;
};

// The height arrows of one object, one record per renderer.
class CHeightArrowRecords {
public:
    struct Record {
        CWorldMapHeightArrow* arrow;  // may be null
        bool inScene;
        Renderer* renderer;
        float rotation;
    };
    CHeightArrowRecords() = default;
    ~CHeightArrowRecords();
    CHeightArrowRecords(const CHeightArrowRecords&) = delete;
    CHeightArrowRecords& operator=(const CHeightArrowRecords&) = delete;

    Record* Find(Renderer* renderer);
    void Add(Renderer* renderer, CWorldMapHeightArrow* arrow, float rotation);
    // The arrow joins the renderer's scene one layer above the icon.
    void Show(Record* record, uint32_t layer);
    void Hide(Record* record);
    // The arrow leaves the scene, is destroyed and the record removed.
    void Remove(Renderer* renderer);
    void Resort(Renderer* renderer, uint32_t layer);
    uint32_t Count() const { return static_cast<uint32_t>(m_records.size()); }
    std::vector<Record>& Records() { return m_records; }

private:
    std::vector<Record> m_records;
};

// What markers and resource nodes share: an icon of the kind's interface I
// with a height arrow record per renderer.
template <typename I>
class THeightArrowModel : public CWorldMapModel, public I, public IHeightArrowObject {
public:
    THeightArrowModel(uint32_t type, uint32_t flags) : CWorldMapModel(type, flags) {}
    CWorldMapHeightArrow* FindArrow(Renderer* renderer);

    void OnRemoveRenderer(Renderer* renderer) override;
    void OnHide(Renderer* renderer) override;
    void SetRendererRotation(Renderer* renderer, float radians) override;
    // The icon's opacity is recomputed and the arrow takes it too.
    void OnRendererChanged(Renderer* renderer) override;
    IWorldMapModel* GetModel() override { return this; }
    IWorldMapModelBase* GetModelBase() override { return this; }
    void SetLayer(Renderer* renderer, uint32_t layer) override;

protected:
    CHeightArrowRecords m_arrows;
};

class CWorldMapMarker final : public THeightArrowModel<IWorldMapMarker> {
public:
    explicit CWorldMapMarker(uint32_t markerId);
    ~CWorldMapMarker() override;

    // The marker module's reports about this marker.
    void OnFloorChanged(uint32_t oldFloor);
    void OnFlagsChanged();
    void OnColorChanged();

    // IWorldMapMarker
    uint32_t GetMarkerId() const override { return m_markerId; }
    MarkerClient::IMarker* GetClientMarker() const override { return Facts().marker; }
    bool IsHighlighted() const override { return m_highlighted; }
    void SetHighlighted(bool highlighted) override;
    void AddNotify(IWorldMapMarkerNotify* notify) override;
    void RemoveNotify(IWorldMapMarkerNotify* notify) override;
    void OnShow(Renderer* renderer) override;
    void OnAddRenderer(Renderer* renderer, uint32_t layer, float rotation) override;
    void GetSize(float out[2], Renderer* renderer) override;
    void SetRendererRotation(Renderer* renderer, float radians) override;

    // IWorldMapModel, IWorldMapObject and IHeightArrowObject
    IWorldMapMarker* GetMarker() override { return this; }
    uint32_t GetCoordType() const override;
    void GetPosition(float out[2], Renderer* renderer) override;
    Vec3 GetPosition3D() override;
    float GetRotation(Renderer* renderer) override;
    float GetScale(Renderer* renderer) override;
    CIGrModel* CreateGrModel(Renderer* renderer) override;

private:
    MarkerFacts Facts() const { return WmmWorld()->GetMarker(m_markerId); }
    void ApplyFlags(const MarkerFacts& marker);
    void IconSize(const MarkerFacts& marker, float out[2]) const;

    bool m_highlighted = false;
    uint32_t m_markerId;
    TTagList<IWorldMapMarkerNotify> m_notify{2};
};

class CWorldMapResourceNode final : public THeightArrowModel<IWorldMapResourceNode> {
public:
    explicit CWorldMapResourceNode(uint32_t gadgetAgentId);
    ~CWorldMapResourceNode() override;

    // The gadget's change report: its active state shows or hides the icon
    // and its arrows.
    void OnGadgetChanged();

    // IWorldMapResourceNode
    uint32_t GetGadgetAgentId() const override { return m_gadget; }
    void OnShow(Renderer* renderer) override;
    void OnAddRenderer(Renderer* renderer, uint32_t layer, float rotation) override;
    void GetSize(float out[2], Renderer* renderer) override;

    // IWorldMapModel, IWorldMapObject and IHeightArrowObject
    IWorldMapResourceNode* GetResourceNode() override { return this; }
    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_MAP; }
    void GetPosition(float out[2], Renderer* renderer) override;
    Vec3 GetPosition3D() override;
    float GetRotation(Renderer* renderer) override;
    float GetScale(Renderer* renderer) override { return CWorldMapModel::GetScale(renderer); }
    CIGrModel* CreateGrModel(Renderer* renderer) override;

private:
    uint32_t m_gadget;
};

// Whether a gadget gets a resource node object.
bool WmmIsResourceNode(const GadgetFacts& gadget);

}  // namespace WorldMapModel
