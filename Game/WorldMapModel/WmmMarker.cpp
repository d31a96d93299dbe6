/*
 * Puts markers and resource nodes on the map as icons, each with an optional height arrow per
 * renderer. Both kinds keep only an id and ask the world for current facts when needed, so the
 * change handlers expect the world to be updated before they are called. A renderer's record is
 * made in OnAddRenderer, its arrow enters the scene in OnShow and leaves it in OnHide, and
 * OnRemoveRenderer deletes it. The record also holds the rotation that counters the renderer's
 * own, so it exists even for icons without an arrow.
 */
#include "Game/WorldMapModel/WmmMarker.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/WorldMapModel/WmmGraphics.h"
#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldMapModel/WmmScene.h"

#include <algorithm>

namespace WorldMapModel {

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr float ICON_SIZE = 32.0f;

// Clamps first, because converting a negative float to an unsigned integer is undefined. The
// fraction is cut off: 0.5 gives 127, 1.0 gives 255.
uint32_t OpacityByte(float opacity) {
    return static_cast<uint32_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f);
}

}  // namespace

// Height arrow records.

CHeightArrowRecords::~CHeightArrowRecords() {
    // Renderers that never detached: their arrows go with the object.
    for (Record& record : m_records) {
        // The arrow has to leave the scene before it is deleted, or the scene would keep a
        // dangling pointer.
        if (record.inScene)
            WmmSceneRemove(record.renderer, record.arrow);
        // The arrow may be null for markers drawn without one; deleting null does nothing.
        delete record.arrow;
    }
}

// Returns null for an unknown renderer. The result points into m_records, so do not keep it across
// Add or Remove.
CHeightArrowRecords::Record* CHeightArrowRecords::Find(Renderer* renderer) {
    for (Record& record : m_records) {
        if (record.renderer == renderer)
            return &record;
    }
    return nullptr;
}

// Takes ownership of the arrow, which may be null, and allows one record per renderer. The arrow
// starts outside the scene.
void CHeightArrowRecords::Add(Renderer* renderer, CWorldMapHeightArrow* arrow, float rotation) {
    ASSERTMSG(!Find(renderer), "iter->renderer != renderer");
    m_records.push_back({arrow, false, renderer, rotation});
}

void CHeightArrowRecords::Show(Record* record, uint32_t layer) {
    // Makes repeated calls harmless and ensures that inScene is true only for a record that has an
    // arrow.
    if (!record->arrow || record->inScene)
        return;
    // The arrow sits one layer above its icon: an icon on layer 3 has its arrow on 4. Resort keeps
    // the same distance.
    WmmSceneAdd(record->renderer, record->arrow, layer + 1);
    record->inScene = true;
}

void CHeightArrowRecords::Hide(Record* record) {
    if (!record->inScene)
        return;
    WmmSceneRemove(record->renderer, record->arrow);
    record->inScene = false;
}

void CHeightArrowRecords::Remove(Renderer* renderer) {
    Record* record = Find(renderer);
    ASSERTMSG(record, "iter != term");
    // Must come before the delete, for the same reason as in the destructor. The last record then
    // fills the gap, so the order of records is not kept.
    Hide(record);
    delete record->arrow;
    *record = m_records.back();
    m_records.pop_back();
}

void CHeightArrowRecords::Resort(Renderer* renderer, uint32_t layer) {
    Record* record = Find(renderer);
    // An arrow outside the scene needs nothing here, as Show is given the layer when it goes in.
    if (record && record->inScene)
        WmmSceneSetLayer(renderer, record->arrow, layer + 1);
}

// The shared part of markers and resource nodes.

template <typename I>
CWorldMapHeightArrow* THeightArrowModel<I>::FindArrow(Renderer* renderer) {
    // Null means either that the renderer has no record or that its record has no arrow; callers
    // treat both alike.
    CHeightArrowRecords::Record* record = m_arrows.Find(renderer);
    return record ? record->arrow : nullptr;
}

template <typename I>
void THeightArrowModel<I>::OnRemoveRenderer(Renderer* renderer) {
    m_arrows.Remove(renderer);
}

template <typename I>
void THeightArrowModel<I>::OnHide(Renderer* renderer) {
    if (CHeightArrowRecords::Record* record = m_arrows.Find(renderer))
        m_arrows.Hide(record);
}

template <typename I>
void THeightArrowModel<I>::SetRendererRotation(Renderer* renderer, float radians) {
    CHeightArrowRecords::Record* record = m_arrows.Find(renderer);
    ASSERTMSG(record, "data != NULL");
    // Stored negated so that the icon turns against the renderer: a renderer at 0.5 radians gives
    // -0.5 here.
    record->rotation = -radians;
}

template <typename I>
void THeightArrowModel<I>::OnRendererChanged(Renderer* renderer) {
    // Comes first, so that the arrow below gets the opacity just worked out. The arrow is a model
    // of its own and has to be set separately, and it may not have a graphics model yet.
    UpdateOpacity(renderer);
    CWorldMapHeightArrow* arrow = FindArrow(renderer);
    if (arrow && arrow->GetGrModel(renderer))
        WmmGraphics()->SetOpacity(arrow->GetGrModel(renderer), OpacityByte(GetOpacity(renderer)));
}

template <typename I>
void THeightArrowModel<I>::SetLayer(Renderer* renderer, uint32_t layer) {
    CWorldMapModel::SetLayer(renderer, layer);
    m_arrows.Resort(renderer, layer);
}

// The template's bodies are in this source file, so other files can link only against the
// instances named here. A further interface needs its own line.
template class THeightArrowModel<IWorldMapMarker>;
template class THeightArrowModel<IWorldMapResourceNode>;

// Marker.

CWorldMapMarker::CWorldMapMarker(uint32_t markerId)
    : THeightArrowModel(WORLD_MAP_MODEL_TYPE_MARKER, 0), m_markerId(markerId) {
    const MarkerFacts marker = Facts();
    // The marker must already exist in the world when its model is made.
    ASSERTMSG(marker.exists, "m_marker");
    ApplyFlags(marker);
    const uint32_t def = marker.defFlags;
    // Each hide flag blanks one zoom level: with the flags for levels 0 and 2 set, the opacities
    // are 0, 1, 0, 1.
    const float opacities[WORLD_MAP_ZOOM_LEVELS] = {
        (def & WMM_MARKER_DEF_HIDE_ZOOM0) ? 0.0f : 1.0f, (def & WMM_MARKER_DEF_HIDE_ZOOM1) ? 0.0f : 1.0f,
        (def & WMM_MARKER_DEF_HIDE_ZOOM2) ? 0.0f : 1.0f, (def & WMM_MARKER_DEF_HIDE_ZOOM3) ? 0.0f : 1.0f};
    SetZoomOpacities(opacities);
    if (!(def & WMM_MARKER_DEF_NO_FLOOR))
        AddFloor(marker.floor);
}

CWorldMapMarker::~CWorldMapMarker() {
    // Sent first, while the marker's members are still intact and an observer can still use them
    // or unregister.
    m_notify.Notify(&IWorldMapMarkerNotify::OnMarkerDestroyed, static_cast<IWorldMapMarker*>(this));
    // Observers that stayed can never be called again.
    while (!m_notify.IsEmpty())
        m_notify.Erase(m_notify.Head());
}

void CWorldMapMarker::ApplyFlags(const MarkerFacts& marker) {
    uint32_t flags = 0;
    // Markers go to the edge by default. The definition can turn this off, and the marker's own
    // flag turns it on again and wins over the definition.
    if ((marker.flags & WMM_MARKER_FLAG_ON_EDGE) || !(marker.defFlags & WMM_MARKER_DEF_NOT_ON_EDGE))
        flags |= WORLD_MAP_MODEL_FLAG_EDGE;
    if (marker.flags & WMM_MARKER_FLAG_ALL_FLOORS)
        flags |= WORLD_MAP_MODEL_FLAG_ALL_FLOORS;
    SetFlags(flags);
}

// The old floor is passed in because the world's facts already hold the new one.
void CWorldMapMarker::OnFloorChanged(uint32_t oldFloor) {
    const MarkerFacts marker = Facts();
    // Such a marker was given no floor by the constructor, so there is none to replace.
    if (marker.defFlags & WMM_MARKER_DEF_NO_FLOOR)
        return;
    RemoveFloor(oldFloor);
    AddFloor(marker.floor);
    UpdateAllOpacities();
}

void CWorldMapMarker::OnFlagsChanged() {
    ApplyFlags(Facts());
}

void CWorldMapMarker::OnColorChanged() {
    const uint32_t color = Facts().color;
    // Renderers without a model are skipped; CreateGrModel reads the current colour when it makes
    // one.
    for (uint32_t i = 0; i < RendererCount(); ++i) {
        if (CIGrModel* model = GetGrModel(RendererAt(i)))
            WmmGraphics()->SetColor(model, color);
    }
}

void CWorldMapMarker::SetHighlighted(bool highlighted) {
    // Observers hear only of real changes, not of the same state set again.
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    m_notify.Notify(&IWorldMapMarkerNotify::OnMarkerChanged, static_cast<IWorldMapMarker*>(this));
}

void CWorldMapMarker::AddNotify(IWorldMapMarkerNotify* notify) {
    // Registering twice has no effect, so an observer is told once per change.
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CWorldMapMarker::RemoveNotify(IWorldMapMarkerNotify* notify) {
    m_notify.Remove(notify);
}

void CWorldMapMarker::OnAddRenderer(Renderer* renderer, uint32_t layer, float rotation) {
    (void)layer;
    const uint32_t def = Facts().defFlags;
    const bool ownSize = (def & WMM_MARKER_DEF_OWN_SIZE) != 0;
    // Both flags rule out an arrow, but only the own-size flag also fixes the rotation at 0. The
    // record is added in each case, because OnShow and GetRotation assert that it exists.
    CWorldMapHeightArrow* arrow =
        (def & (WMM_MARKER_DEF_NO_ARROW | WMM_MARKER_DEF_OWN_SIZE)) ? nullptr : new CWorldMapHeightArrow(this);
    m_arrows.Add(renderer, arrow, ownSize ? 0.0f : -rotation);
}

void CWorldMapMarker::OnShow(Renderer* renderer) {
    CHeightArrowRecords::Record* record = m_arrows.Find(renderer);
    ASSERTMSG(record, "iter != term");
    m_arrows.Show(record, GetLayer(renderer));
}

void CWorldMapMarker::SetRendererRotation(Renderer* renderer, float radians) {
    // Own-size markers keep the 0 from OnAddRenderer and so ignore the renderer's turning.
    if (!(Facts().defFlags & WMM_MARKER_DEF_OWN_SIZE))
        THeightArrowModel::SetRendererRotation(renderer, radians);
}

uint32_t CWorldMapMarker::GetCoordType() const {
    const uint32_t coordType = Facts().coordType;
    if (coordType >= WORLD_MAP_COORD_COUNT) {
        LogPrintf(LOG_ERROR, "WorldMapModel: marker %u has coordinate type %u", m_markerId, coordType);
        // An unknown type is logged and treated as map coordinates, so callers receive a value
        // within range.
        return WORLD_MAP_COORD_MAP;
    }
    return coordType;
}

void CWorldMapMarker::GetPosition(float out[2], Renderer* renderer) {
    (void)renderer;
    const Vec3 position = Facts().position;
    out[0] = position.x;
    out[1] = position.y;
}

Vec3 CWorldMapMarker::GetPosition3D() {
    return Facts().position;
}

float CWorldMapMarker::GetRotation(Renderer* renderer) {
    CHeightArrowRecords::Record* record = m_arrows.Find(renderer);
    ASSERTMSG(record, "Marker rotation not found");
    // The world gives degrees and the record radians. A marker at 90 degrees under a renderer
    // turned by 0.5 gives 1.571 - 0.5 = 1.071 radians.
    return Facts().rotationDegrees * DEGREES_TO_RADIANS + record->rotation;
}

float CWorldMapMarker::GetScale(Renderer* renderer) {
    const MarkerFacts marker = Facts();
    if (marker.defFlags & WMM_MARKER_DEF_OWN_SIZE)
        return 1.0f;
    // The listed kinds take the renderer's scale directly; the others use the base class's rule.
    // Own-size markers have already returned 1 and are not scaled.
    switch (marker.kind) {
    case 0:
    case 1:
    case 11:
    case 16:
        return renderer->GetScale();
    default:
        return CWorldMapModel::GetScale(renderer);
    }
}

void CWorldMapMarker::IconSize(const MarkerFacts& marker, float out[2]) const {
    if (marker.defFlags & WMM_MARKER_DEF_OWN_SIZE) {
        out[0] = static_cast<float>(marker.iconSize[0]);
        out[1] = static_cast<float>(marker.iconSize[1]);
    } else {
        out[0] = out[1] = ICON_SIZE;
    }
}

void CWorldMapMarker::GetSize(float out[2], Renderer* renderer) {
    // The size on screen is the icon's size times the scale: a default icon at scale 0.5 measures
    // 16 by 16. CreateGrModel uses the size without the scale.
    IconSize(Facts(), out);
    const float scale = GetScale(renderer);
    out[0] *= scale;
    out[1] *= scale;
}

CIGrModel* CWorldMapMarker::CreateGrModel(Renderer* renderer) {
    (void)renderer;
    const MarkerFacts marker = Facts();
    // A marker without an icon gets no model, which is why other methods check for null.
    if (!marker.iconFileId)
        return nullptr;
    float size[2];
    IconSize(marker, size);
    CIGrModel* model = WmmCreateIcon(marker.iconFileId, size[0], size[1]);
    if (model)
        WmmGraphics()->SetColor(model, marker.color);
    return model;
}

// Resource node.

bool WmmIsResourceNode(const GadgetFacts& gadget) {
    // The bound on the gather type also keeps it a valid index into the icon table used by
    // CreateGrModel.
    return gadget.exists && gadget.type == WMM_GADGET_TYPE_RESOURCE_NODE && gadget.gatherType < WMM_GATHERING_TYPES;
}

CWorldMapResourceNode::CWorldMapResourceNode(uint32_t gadgetAgentId)
    : THeightArrowModel(WORLD_MAP_MODEL_TYPE_RESOURCE_NODE, 0), m_gadget(gadgetAgentId) {
    IWorld* world = WmmWorld();
    const GadgetFacts gadget = world->GetGadget(m_gadget);
    ASSERTMSG(gadget.exists, "m_gadget");
    // The floor is worked out once, from the gadget's position through its zone key; no handler in
    // this class changes it later.
    AddFloor(world->GetFloor(world->GetZoneKey(gadget.position)));
}

CWorldMapResourceNode::~CWorldMapResourceNode() = default;

void CWorldMapResourceNode::OnGadgetChanged() {
    const bool active = WmmWorld()->GetGadget(m_gadget).active;
    for (CHeightArrowRecords::Record& record : m_arrows.Records()) {
        CIGrModel* model = GetGrModel(record.renderer);
        // Nothing to switch on this renderer. OnShow and CreateGrModel read the active state
        // themselves.
        if (!model)
            continue;
        // An inactive node keeps its graphics model but disabled, while its arrow leaves the
        // scene. Show and Hide ignore repeats, so this can run again without a change of state.
        WmmGraphics()->Enable(model, active);
        if (active)
            m_arrows.Show(&record, GetLayer(record.renderer));
        else
            m_arrows.Hide(&record);
    }
}

void CWorldMapResourceNode::OnAddRenderer(Renderer* renderer, uint32_t layer, float rotation) {
    (void)layer;
    m_arrows.Add(renderer, new CWorldMapHeightArrow(this), -rotation);
}

void CWorldMapResourceNode::OnShow(Renderer* renderer) {
    CHeightArrowRecords::Record* record = m_arrows.Find(renderer);
    ASSERTMSG(record, "data");
    // For an inactive node the arrow stays out until OnGadgetChanged finds it active.
    if (WmmWorld()->GetGadget(m_gadget).active)
        m_arrows.Show(record, GetLayer(renderer));
}

void CWorldMapResourceNode::GetPosition(float out[2], Renderer* renderer) {
    (void)renderer;
    const Vec3 position = WmmWorld()->GetGadget(m_gadget).position;
    out[0] = position.x;
    out[1] = position.y;
}

Vec3 CWorldMapResourceNode::GetPosition3D() {
    return WmmWorld()->GetGadget(m_gadget).position;
}

float CWorldMapResourceNode::GetRotation(Renderer* renderer) {
    CHeightArrowRecords::Record* record = m_arrows.Find(renderer);
    ASSERTMSG(record, "Rotation not found");
    // A node has no direction of its own, so this is only the counter-rotation.
    return record->rotation;
}

void CWorldMapResourceNode::GetSize(float out[2], Renderer* renderer) {
    (void)renderer;
    // Unlike a marker's size, this is not multiplied by the scale.
    out[0] = out[1] = ICON_SIZE;
}

CIGrModel* CWorldMapResourceNode::CreateGrModel(Renderer* renderer) {
    (void)renderer;
    const GadgetFacts gadget = WmmWorld()->GetGadget(m_gadget);
    // Checked here because the constructor only asserts that the gadget exists, and a larger value
    // would read past the icon table.
    if (gadget.gatherType >= WMM_GATHERING_TYPES) {
        LogPrintf(LOG_ERROR, "WorldMapModel: resource node %u has gather type %u", m_gadget, gadget.gatherType);
        return nullptr;
    }
    CIGrModel* model = WmmCreateIcon(WMM_TEX_RESOURCE_NODE[gadget.gatherType], ICON_SIZE, ICON_SIZE);
    // A node made while inactive starts disabled, matching what OnGadgetChanged would have set.
    if (model)
        WmmGraphics()->Enable(model, gadget.active);
    return model;
}

}  // namespace WorldMapModel
