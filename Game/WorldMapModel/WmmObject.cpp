/*
 * Keeps one entry per attached renderer, with the graphics model, cached opacity and layer for
 * that renderer. AddRenderer must come first, because the other per-renderer calls look the entry
 * up and treat a missing one as fatal. Show builds the model on first use and enters the object in
 * the renderer's scene, Hide takes it out but keeps the model, and RemoveRenderer or the
 * destructor releases it.
 */
#include "Game/WorldMapModel/WmmObject.h"

#include "Core/Platform/Common/Error.h"
#include "Game/WorldMapModel/WmmGraphics.h"
#include "Game/WorldMapModel/WmmScene.h"

#include <algorithm>
#include <cmath>

namespace WorldMapModel {


CWorldMapModel::CWorldMapModel(uint32_t type, uint32_t flags) : m_flags(flags), m_type(type) {
    ASSERTMSG(m_type < WORLD_MAP_MODEL_TYPES, "m_type < WORLD_MAP_MODEL_TYPES");
}

CWorldMapModel::~CWorldMapModel() {
    // Releases what is still attached; entries without a model, never shown or drawing nothing,
    // are skipped.
    for (ModelData& data : m_data) {
        if (data.model)
            WmmGraphics()->Release(data.model);
    }
}

// The pointer refers into m_data, so it is good only until a renderer is added or removed.
CWorldMapModel::ModelData* CWorldMapModel::FindModelData(Renderer* renderer) {
    ASSERT(renderer);
    for (ModelData& data : m_data) {
        if (data.renderer == renderer)
            return &data;
    }
    FATAL("Unable to find ModelData");
    return nullptr;
}

void CWorldMapModel::RemoveRenderer(Renderer* renderer) {
    // The hook runs while the entry still exists, so it can still query this renderer.
    if (IWorldMapModelBase* base = GetModelBase())
        base->OnRemoveRenderer(renderer);
    auto iter = std::find_if(m_data.begin(), m_data.end(), [&](const ModelData& d) { return d.renderer == renderer; });
    ASSERTMSG(iter != m_data.end(), "iter != term");
    // Leaves the scene before the model is released, so the scene does not hold an object whose
    // model is gone.
    WmmSceneRemove(renderer, this);
    if (iter->model)
        WmmGraphics()->Release(iter->model);
    *iter = m_data.back();
    // The last entry has filled the gap, so order is not kept: removing A from A, B, C leaves C,
    // B.
    m_data.pop_back();
}

void CWorldMapModel::AddRenderer(Renderer* renderer, uint32_t layer, float rotation) {
    // The hook runs before the entry exists; asking for this renderer's layer or opacity inside it
    // would be fatal.
    if (IWorldMapModelBase* base = GetModelBase())
        base->OnAddRenderer(renderer, layer, rotation);
    for (const ModelData& data : m_data)
        ASSERTMSG(data.renderer != renderer, "iter->renderer != renderer");
    m_data.push_back({renderer, nullptr, 0.0f, layer});
    m_data.back().opacity = ComputeOpacity(renderer);
}

CIGrModel* CWorldMapModel::Show(Renderer* renderer) {
    if (IWorldMapModelBase* base = GetModelBase())
        base->OnShow(renderer);
    ModelData* data = FindModelData(renderer);
    // A kind that returned null stays without a model and is asked again on the next Show.
    if (!data->model) {
        CIGrModel* model = CreateGrModel(renderer);
        // The kind may have attached more renderers meanwhile.
        data = FindModelData(renderer);
        data->model = model;
        if (!model)
            return nullptr;
    }
    // Opacity is truncated to a byte: 0.5 gives 127.
    WmmGraphics()->SetOpacity(data->model, static_cast<uint32_t>(data->opacity * 255.0f));
    WmmSceneAdd(renderer, this, data->layer);
    return data->model;
}

void CWorldMapModel::Hide(Renderer* renderer) {
    if (IWorldMapModelBase* base = GetModelBase())
        base->OnHide(renderer);
    if (FindModelData(renderer)->model)
        WmmSceneRemove(renderer, this);
}

void CWorldMapModel::SetLayer(Renderer* renderer, uint32_t layer) {
    FindModelData(renderer)->layer = layer;
    WmmSceneSetLayer(renderer, this, layer);
}

void CWorldMapModel::UpdateOpacity(Renderer* renderer) {
    const float opacity = ComputeOpacity(renderer);
    // Looked up after the computation, which calls virtual code.
    ModelData* data = FindModelData(renderer);
    data->opacity = opacity;
    if (data->model)
        WmmGraphics()->SetOpacity(data->model, static_cast<uint32_t>(opacity * 255.0f));
}

uint32_t CWorldMapModel::GetLayer(Renderer* renderer) {
    return FindModelData(renderer)->layer;
}

float CWorldMapModel::GetOpacity(Renderer* renderer) {
    return FindModelData(renderer)->opacity;
}

CIGrModel* CWorldMapModel::GetGrModel(Renderer* renderer) {
    return FindModelData(renderer)->model;
}

bool CWorldMapModel::IsOnFloor(uint32_t floor) const {
    // An empty floor list means no restriction, not hidden everywhere.
    if ((m_flags & WORLD_MAP_MODEL_FLAG_ALL_FLOORS) || m_floors.empty())
        return true;
    return std::binary_search(m_floors.begin(), m_floors.end(), floor);
}

void CWorldMapModel::SetZoomOpacities(const float opacities[WORLD_MAP_ZOOM_LEVELS]) {
    for (uint32_t i = 0; i < WORLD_MAP_ZOOM_LEVELS; ++i)
        m_zoomOpacity[i] = opacities[i];
}

void CWorldMapModel::AddFloor(uint32_t floor) {
    auto iter = std::lower_bound(m_floors.begin(), m_floors.end(), floor);
    // Inserting at the lower bound keeps the list sorted and free of duplicates, which the binary
    // search in IsOnFloor relies on.
    if (iter == m_floors.end() || *iter != floor)
        m_floors.insert(iter, floor);
}

void CWorldMapModel::RemoveFloor(uint32_t floor) {
    auto iter = std::lower_bound(m_floors.begin(), m_floors.end(), floor);
    if (iter != m_floors.end() && *iter == floor)
        m_floors.erase(iter);
}

void CWorldMapModel::UpdateAllOpacities() {
    for (uint32_t i = 0; i < m_data.size(); ++i)
        UpdateOpacity(m_data[i].renderer);
}

float CWorldMapModel::ComputeOpacity(Renderer* renderer) {
    ASSERT(renderer);
    // The displayed floor decides whether the object is seen at all; the requested floor, further
    // down, merely dims it.
    if (!IsOnFloor(static_cast<uint32_t>(renderer->GetFloorId())))
        return 0.0f;
    float z = renderer->GetCurrentZoom();
    // Written as a negated test so that NaN becomes 0 as well as negative zoom.
    if (!(z > 0.0f))
        z = 0.0f;
    // Four levels: a zoom value of 3 or more takes the last one.
    const float whole = std::floor(z);
    // The comparison comes before the cast, since converting a huge float to an integer would be
    // undefined.
    const uint32_t i = std::min<uint32_t>(whole >= 3.0f ? 3u : static_cast<uint32_t>(whole), 3u);
    const float a = m_zoomOpacity[i];
    const float b = m_zoomOpacity[std::min(i + 1, 3u)];
    const float frac = i == 3 ? 0.0f : z - whole;
    // With levels 0, 0.2, 0.4, 1 and zoom 2.5, i is 2 and frac 0.5, giving 0.4 + 0.6 * 0.5 = 0.7.
    float opacity = a + (b - a) * frac;
    if (IWorldMapModelBase* base = GetModelBase())
        opacity *= base->GetFade();
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    if (!IsOnFloor(static_cast<uint32_t>(renderer->GetRenderer()->GetRequestedFloorId())))
        opacity *= renderer->GetRenderer()->GetFloorFade();
    return opacity;
}

CIGrModel* WmmCreateIcon(uint32_t fileId, float width, float height) {
    return WmmGraphics()->CreateIcon(fileId, UI_SHADER_TEXTURED, width, height);
}

}  // namespace WorldMapModel
