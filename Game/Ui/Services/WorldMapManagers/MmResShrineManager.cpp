/*
 * Creates a child frame on the map's parent frame for revealed shrines and keeps those frames in
 * step with zoom, panning and mode. Init adds the shrines already revealed and then listens to the
 * renderer manager; later reveals arrive as point of interest notices, and both paths end in
 * AddShrine. Frames are not kept in a list but found again by their child code, so the code range
 * given to Init must belong to shrines alone. A bit set of shown ids stops a second frame for the
 * same point.
 */
#include "Game/Ui/Services/WorldMapManagers/MmResShrineManager.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Pvp/PvpClientContext.h"

#include <algorithm>

namespace Ui {
namespace WorldMapManagers {

// Full opacity up to zoom 1, a linear fade between 1 and 2, and nothing from 2 on: zoom 1.25 gives
// 0.75.
float ResShrineZoomOpacity(float zoom) {
    return std::clamp(2.0f - std::max(zoom, 0.0f), 0.0f, 1.0f);
}

namespace {

// Maps of this content type pass the filter in ContinentPoints even when they are not the current
// map.
constexpr uint32_t MAP_KIND_TASK_MAPS = 5;

}  // namespace

// Subscribes before Init has run. Reveals that come while there is no renderer manager are
// dropped, and Init makes up for them by asking which points are already revealed.
CWorldMapResShrineManager::CWorldMapResShrineManager() {
    if (PointOfInterestClient::IContext* points = PointOfInterestClientContext())
        points->AddNotify(this);
}

// The renderer manager pointer is null once OnManagerDestroyed has run, so the check avoids
// calling into a manager that is gone.
CWorldMapResShrineManager::~CWorldMapResShrineManager() {
    if (m_rendererManager)
        m_rendererManager->RemoveNotify(this);
    if (PointOfInterestClient::IContext* points = PointOfInterestClientContext())
        points->RemoveNotify(this);
}

// Replaces the contents of `out` with points of every type, so callers filter by type or id. With
// `mapsOfCurrent` set, only the current map and maps of the kind above contribute; otherwise the
// whole continent does.
void CWorldMapResShrineManager::ContinentPoints(bool mapsOfCurrent, std::vector<ShrinePoint>* out) {
    out->clear();
    Content::IContext* content = ContentContext();
    const Content::CMapLayoutContinent* continent = content ? MapLayoutGetCurrentContinent() : nullptr;
    const uint32_t currentMap = MissionGetCurrentMap();
    MapLayoutForEachMap(continent, [&](const Content::CMapLayoutMap* map) {
        const uint32_t mapId = MapLayoutMapId(map);
        if (!map || (mapsOfCurrent && mapId != currentMap && content->GetMapContentType(mapId) != MAP_KIND_TASK_MAPS))
            return;
        for (uint32_t p = 0; p < map->GetPointOfInterestCount(); ++p) {
            const Content::CMapLayoutPointOfInterest* poi = map->GetPointOfInterest(p);
            const auto* def = Content::ContentDefCast<Content::CPointOfInterestDef>(poi ? poi->GetName() : nullptr);
            // Points whose name does not lead to a point of interest definition are skipped.
            if (def)
                out->push_back({def->GetDataId(), def->GetType(), poi});
        }
    });
}

// Without a point of interest context, every point counts as locked.
bool CWorldMapResShrineManager::IsUnlocked(uint32_t pointId) {
    const PointOfInterestClient::IContext* points = PointOfInterestClientContext();
    return points && points->IsRevealed(pointId);
}

// Both ends belong to the range: 688, 689 and 690 match, 687 and 691 do not.
bool CWorldMapResShrineManager::IsShrinelessMap() {
    const uint32_t map = MissionGetCurrentMap();
    return map >= 688 && map <= 690;
}

// Shrines may be travelled to in the PvP lobby and outside a PvP game.
bool CWorldMapResShrineManager::PvpAllowsShrines() {
    const PvpClient::IContext* pvp = PvpClientContext();
    return !pvp || !pvp->IsInGame() || pvp->IsLobby();
}

// Searches the whole continent, not just the maps Init uses, because the revealed point may lie on
// another map. The lookup is needed since the notice carries only the definition, while AddShrine
// also wants the placed point from the map layout.
void CWorldMapResShrineManager::OnPointOfInterestRevealed(const Content::CPointOfInterestDef* def, uint8_t flag) {
    (void)flag;
    if (!def) {
        LogPrintf(LOG_ERROR, "WorldMap: a point of interest revealed without its definition");
        return;
    }
    if (def->GetType() != RES_SHRINE_POI_TYPE || IsShrinelessMap() || !m_rendererManager)
        return;
    std::vector<ShrinePoint> points;
    ContinentPoints(false, &points);
    for (const ShrinePoint& candidate : points) {
        if (candidate.id == def->GetDataId()) {
            AddShrine(candidate);
            return;
        }
    }
}

void CWorldMapResShrineManager::Init(IRendererManager* manager, uint32_t childCodeFirst, uint32_t childCodeTerm,
                                     uint32_t layersFirst, uint32_t layersTerm, FrameProc frameProc, uint32_t mode) {
    // Everything is checked before anything is stored, so a refused call leaves the earlier state
    // alone. Ranges exclude their end, so equal first and term mean an empty range and are
    // refused.
    if (!manager || childCodeFirst >= childCodeTerm || layersFirst >= layersTerm || !frameProc ||
        mode >= RES_SHRINE_MODES) {
        LogPrintf(LOG_ERROR, "WorldMap: shrines without a renderer, ranges, procedure or mode; none shown");
        return;
    }
    // Must be stored before the loop below, since AddShrine refuses to work without the manager
    // and the frame procedure.
    m_rendererManager = manager;
    m_childFirst = m_childNext = childCodeFirst;
    m_childTerm = childCodeTerm;
    m_layerFirst = m_layerNext = layersFirst;
    m_layerTerm = layersTerm;
    m_frameProc = frameProc;
    m_mode = mode;
    if (!IsShrinelessMap()) {
        std::vector<ShrinePoint> points;
        ContinentPoints(true, &points);
        for (const ShrinePoint& point : points) {
            if (point.type == RES_SHRINE_POI_TYPE && IsUnlocked(point.id))
                AddShrine(point);
        }
    }
    // Registered even on shrineless maps, where no frames are created.
    manager->AddNotify(this);
}

// One bit per id, 32 to a word: id 70 is bit 6 of word 2. Ids beyond the stored words read as not
// shown.
bool CWorldMapResShrineManager::Shown(uint32_t id) const {
    return id / 32 < m_shown.size() && (m_shown[id / 32] & (1u << (id % 32))) != 0;
}

void CWorldMapResShrineManager::AddShrine(const ShrinePoint& point) {
    if (!point.pointOfInterest || !m_frameProc || !m_rendererManager) {
        LogPrintf(LOG_ERROR, "WorldMap: a shrine without its point of interest or procedure; left out");
        return;
    }
    if (Shown(point.id))
        return;
    // Not remembered: a later notice may add it.
    if (!PvpAllowsShrines() && m_mode == 1)
        return;
    // Wraps before use, so each code stays inside the range that ForEachShrineFrame recognises. A
    // range of 10 to 13 hands out 10, 11, 12 and then 10 again, so codes can repeat.
    if (m_childNext >= m_childTerm)
        m_childNext = m_childFirst;
    const uint32_t code = m_childNext++;
    // A local whose address goes to the new frame; the pointer must not be kept past this method.
    const ResShrineCreateParam param{m_mode, point.pointOfInterest, m_rendererManager};
    const FrameId frame = FrameCreate(m_rendererManager->GetParentFrameId(), 0, static_cast<int32_t>(code),
                                      m_frameProc, FrameParam(&param));
    if (m_layerNext >= m_layerTerm)
        m_layerNext = m_layerFirst;
    const uint32_t layer = m_layerNext++;
    if (frame) {
        FrameSetZOrder(frame, static_cast<int32_t>(layer));
        FrameSetOpacity(frame, ResShrineZoomOpacity(m_rendererManager->GetCurrentZoom()) * m_opacity);
    }
    // Grows just far enough for this id, with new words zeroed: id 70 needs three words. Bits
    // already set are kept.
    if (point.id / 32 >= m_shown.size())
        m_shown.resize(point.id / 32 + 1, 0);
    m_shown[point.id / 32] |= 1u << (point.id % 32);
}

// Walks the parent's children in creation order and skips those with codes outside the shrine
// range. The next child is looked up from the current one after the visit, so `visit` must not
// destroy the frame it is given.
template <typename F>
void CWorldMapResShrineManager::ForEachShrineFrame(F visit) {
    if (!m_rendererManager)
        return;
    const FrameId parent = m_rendererManager->GetParentFrameId();
    for (FrameId child = FrameGetRelative(parent, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(parent, FRAME_REL_NEXT_CREATED, child)) {
        const uint32_t code = static_cast<uint32_t>(FrameGetChildCode(child));
        if (code >= m_childFirst && code < m_childTerm)
            visit(child);
    }
}

// Existing frames get the new mode by message, as a pointer to the member; frames created later
// receive it in their creation parameter.
void CWorldMapResShrineManager::SetMode(uint32_t mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    ForEachShrineFrame([&](FrameId frame) { FrameSendMsg(frame, FRAME_MSG_EX, &m_mode, 0u); });
}

// The factor is stored even without a renderer manager, so shrines added later still use it. At
// zoom 1.5 a factor of 0.5 gives 0.25.
void CWorldMapResShrineManager::SetOpacity(float factor) {
    if (factor == m_opacity)
        return;
    m_opacity = factor;
    const float opacity = m_rendererManager ? ResShrineZoomOpacity(m_rendererManager->GetCurrentZoom()) * factor : 0.0f;
    ForEachShrineFrame([&](FrameId frame) { FrameSetOpacity(frame, opacity); });
}

void CWorldMapResShrineManager::InvalidateAll() {
    ForEachShrineFrame([](FrameId frame) {
        FrameInvalidateLayout(frame);
        FrameInvalidateNativeSize(frame);
    });
}

void CWorldMapResShrineManager::OnViewMoved(IRendererManager* manager, Vec2 centre) {
    (void)centre;
    if (manager == m_rendererManager)
        InvalidateAll();
}

// The manager already reports the new zoom here, so the old one has to come from the argument.
void CWorldMapResShrineManager::OnZoomChanged(IRendererManager* manager, float previousZoom) {
    if (manager != m_rendererManager)
        return;
    const float before = ResShrineZoomOpacity(previousZoom) * m_opacity;
    const float now = ResShrineZoomOpacity(manager->GetCurrentZoom()) * m_opacity;
    // Shrines invisible both before and after need no work, as when zoom goes from 2.5 to 3. From
    // 2.5 to 1.5 the opacity rises from 0 to 0.5, so the frames are updated.
    if (before == 0.0f && now == 0.0f)
        return;
    ForEachShrineFrame([&](FrameId frame) {
        FrameSetOpacity(frame, now);
        FrameInvalidateLayout(frame);
        FrameInvalidateNativeSize(frame);
    });
}

// Clearing the pointer turns later reveals, frame walks and the destructor's removal into no-ops
// for this manager.
void CWorldMapResShrineManager::OnManagerDestroyed(IRendererManager* manager) {
    if (manager != m_rendererManager)
        return;
    manager->RemoveNotify(this);
    m_rendererManager = nullptr;
}

}  // namespace WorldMapManagers
}  // namespace Ui
