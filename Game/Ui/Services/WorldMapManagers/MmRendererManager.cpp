/*
 * Joins the map renderer, the list of map models and the parent frame: it owns the renderer,
 * passes view, zoom and floor commands to it, and keeps one MapObject for each accepted model.
 * RebuildObjects collects the models; Advance then prepares them in batches, steps the renderer,
 * and shows, hides and places each prepared object. Objects are prepared from front to back, with
 * m_initCursor and bit 0 of m_flags marking work that is left, and several methods rely on that
 * order. Positions pass through view fractions and viewport pixels to parent frame pixels. Init
 * needs a current map.
 */
#include "Game/Ui/Services/WorldMapManagers/MmRendererManager.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/MapLayout/MlCliContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Services/WorldMapCanvas/WorldMapCanvas.h"
#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldMapModel/WmmLabel.h"
#include "Game/WorldMapModel/WmmMarker.h"
#include "Game/WorldMapModel/WmmObject.h"
#include "Services/WorldState/WorldState.h"

#include <algorithm>
#include <cmath>

namespace Ui {
namespace WorldMapManagers {

using namespace WorldMapModel;

namespace {

// Each term is exclusive. By value the layers run: instance boundary, reserved, path, bugs with
// fixed markers, labels, resource nodes, markers, agents, party, and last pings and strokes. The
// agent range is two layers wide, the upper one for the player's own agent, so party layers start
// at LAYER_AGENT + 2.
constexpr uint32_t LAYER_AGENT = 3146736;
constexpr uint32_t LAYER_BUG = 1004;
constexpr uint32_t LAYER_RESERVED = 1002;
constexpr uint32_t LAYER_INSTANCE_BOUNDARY = 1001;
constexpr uint32_t LAYER_LABEL_FIRST = 1005, LAYER_LABEL_TERM = 1049581;
constexpr uint32_t LAYER_MARKER_FIXED = 1004;
constexpr uint32_t LAYER_MARKER_FIRST = 2098159, LAYER_MARKER_TERM = 3146735;
constexpr uint32_t LAYER_PARTY_FIRST = 3146738, LAYER_PARTY_TERM = 19923954;
constexpr uint32_t LAYER_PATH = 1003;
constexpr uint32_t LAYER_TOP = 19923955;
constexpr uint32_t LAYER_RESOURCE_FIRST = 1049582, LAYER_RESOURCE_TERM = 2098158;
// In frame pixels. It moves the point at which a model that is shown on the edge starts to be
// clamped.
constexpr float EDGE_INSET = 18.0f;
// A squared distance: 60 units of movement, compared without a square root.
constexpr float PLAYER_MOVE_SQ = 3600.0f;
// Besides coming from region data, this flag is what InteriorInfo returns for a region it cannot
// find, so an unknown region never switches the floor.
constexpr uint32_t LOCATION_NO_FLOOR_FOLLOW = 0x100;

// Built by EdgeFlagsOf and read by Place and ClampToEdge. Fixed and always swap the object's size
// for the edge icon's once it is clamped; always also clamps on the full map.
constexpr uint32_t EDGE_FIXED = 0x1;
constexpr uint32_t EDGE_ALWAYS = 0x2;
constexpr uint32_t EDGE_WANTS_INFO = 0x4;

Vec2 Add(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
Vec2 Sub(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
Vec2 Mul(Vec2 a, float k) {
    return {a.x * k, a.y * k};
}
Vec2 Centre(const RectF& r) {
    return {(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
}
// Only -1 in both halves means no interior; a key such as {-1, 5} is valid.
bool KeyValid(const int32_t key[2]) {
    return key[0] != -1 || key[1] != -1;
}

// Slides the position along the ray from the rectangle's centre to its
// border.
Vec2 IntoRect(Vec2 position, const RectF& rect) {
    // The axis with the larger offset relative to its half size meets the border first and sets
    // the scale. For a 100 x 50 rectangle at the origin and the point (250, 75), the offset from
    // the centre is (200, 50) and the ratios are 4 and 2, so the scale is 50 / 200 and the result
    // is (100, 37.5). A point inside is pushed outwards to the border.
    const Vec2 c = Centre(rect);
    const Vec2 h{(rect.x1 - rect.x0) * 0.5f, (rect.y1 - rect.y0) * 0.5f};
    const Vec2 d = Sub(position, c);
    // The centre itself gives no direction to slide in.
    if (d.x == 0.0f && d.y == 0.0f)
        return position;
    float k;
    // A side of zero length counts as ratio 0, which avoids a division by zero.
    if (d.x != 0.0f && (h.y == 0.0f ? 0.0f : std::fabs(d.y / h.y)) <= (h.x == 0.0f ? 0.0f : std::fabs(d.x / h.x)))
        k = std::fabs(h.x / d.x);
    else
        k = d.y != 0.0f ? std::fabs(h.y / d.y) : 0.0f;
    return Add(c, Mul(d, k));
}

RectF Shrink(const RectF& r, Vec2 k) {
    return {r.x0 + k.x, r.y0 + k.y, r.x1 - k.x, r.y1 - k.y};
}

// The area centroid of an outline; the mean of its points when it encloses
// no area.
Vec2 PolygonCentroid(const std::vector<Vec2>& points) {
    // The sums are kept in double because the products of large coordinates nearly cancel, which
    // would cost a float its precision. The list must not be empty; PositionLabel asks for three
    // points.
    double area = 0.0, cx = 0.0, cy = 0.0, mx = 0.0, my = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % points.size()];
        const double cross = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        area += cross;
        cx += (static_cast<double>(a.x) + b.x) * cross;
        cy += (static_cast<double>(a.y) + b.y) * cross;
        mx += a.x;
        my += a.y;
    }
    // Points on one line enclose nothing, and the formula below would divide by about zero.
    if (std::fabs(area) < 1e-9)
        return {static_cast<float>(mx / points.size()), static_cast<float>(my / points.size())};
    // area holds twice the signed area, hence 3 and not 6 in the divisor. The 10 x 10 square at
    // the origin gives area 200 and cx 3000, so x = 3000 / 600 = 5. The winding's sign cancels
    // out.
    return {static_cast<float>(cx / (3.0 * area)), static_cast<float>(cy / (3.0 * area))};
}

// The marker module's marker of a marker model; null (logged) without one.
const MarkerClient::IMarker* ClientMarkerOf(IWorldMapModel* model) {
    // The word in the log tells which link is missing: "wmMarker" when the model has no marker
    // object, "marker" when that object has no client marker.
    IWorldMapMarker* marker = model->GetMarker();
    const MarkerClient::IMarker* client = marker ? marker->GetClientMarker() : nullptr;
    if (!client)
        LogPrintf(LOG_ERROR, "WorldMap: a marker model without its marker (%s)", marker ? "marker" : "wmMarker");
    return client;
}

}  // namespace

CRendererManager::CRendererManager(IRendererParentFrame* parent, std::unique_ptr<::WorldMap::IWorldMapRenderer> renderer)
    : m_parentFrame(parent), m_renderer(std::move(renderer)) {
    ASSERTMSG(m_renderer != nullptr, "m_renderer");
    ASSERTMSG(m_parentFrame != nullptr, "m_parentFrame");
    // No child means that no code has been given out for the type yet, so CreateObjectFrame starts
    // at the first code of its range.
    std::fill(std::begin(m_childCodeCursor), std::end(m_childCodeCursor), RENDERER_MANAGER_NO_CHILD);
    std::fill(std::begin(m_layerCursor), std::end(m_layerCursor), 0u);
    // The only subscription made here. The model context, the sector module and the points of
    // interest are joined in Init.
    if (CWorldMapDataManager* data = DataManager())
        data->AddNotify(this);
}

CRendererManager::~CRendererManager() {
    IRendererManager* self = this;
    // Sent first, while the renderer and the objects still exist, so a listener can still use the
    // manager and remove itself.
    m_listeners.Notify(&IRendererManagerNotify::OnManagerDestroyed, self);
    // Listeners that stayed are let go.
    std::vector<IRendererManagerNotify*> left;
    // Collected first and removed afterwards, so the list does not change while it is being
    // walked.
    m_listeners.Walk([&](void* data) { left.push_back(static_cast<IRendererManagerNotify*>(data)); });
    for (IRendererManagerNotify* listener : left)
        m_listeners.Remove(listener);
    for (MapObject& object : m_objects) {
        // Objects not yet prepared were never given to their model through AddRenderer, so there
        // is nothing to take back from it.
        if (object.flags & OBJECT_BIT_HAS_INITIALIZED) {
            DestroyObjectFrame(&object);
            object.model->RemoveRenderer(this);
        }
    }
    m_objects.clear();
    m_renderer.reset();
    // Set only by an Init that found a current map; without one there is nothing to leave.
    if (m_listening) {
        if (IWorldMapModelContext* model = Model())
            model->RemoveNotify(this);
        if (SectorClient::IContext* sectors = Sectors())
            sectors->RemoveNotify(this);
    }
    // Only from a context that still stands in its slot.
    if (m_points && m_points == PointOfInterestClientContext())
        m_points->RemoveNotify(this);
    m_points = nullptr;
    if (CWorldMapDataManager* data = DataManager())
        data->RemoveNotify(this);
    m_listeners.Destroy();
}

// Game reads.

bool CRendererManager::CurrentMapFloors(int32_t* floorId, std::vector<int32_t>* floors) {
    // When this returns false, both outputs are untouched.
    const auto* map = ContentDefCast<Content::CMapDef>(MissionGetMapDef());
    if (!map)
        return false;
    *floorId = map->GetWorldMapFloorDefault();
    floors->clear();
    for (uint32_t i = 0; i < map->GetWorldMapFloorGroupCount(); ++i)
        floors->push_back(map->GetWorldMapFloorGroup(i));
    // A map without a floor group gets its default floor as the only entry, so the list is never
    // empty on success. StepFloor relies on that when it clamps to size - 1.
    if (floors->empty())
        floors->push_back(*floorId);
    return true;
}

bool CRendererManager::MapDefFloor(uint32_t mapId, int32_t* floorId) {
    Content::IContext* content = ContentContext();
    const auto* map = content ? ContentDefCast<Content::CMapDef>(content->GetMapDef(mapId)) : nullptr;
    if (!map)
        return false;
    *floorId = map->GetWorldMapFloorDefault();
    return true;
}

// The word struct is needed because this method hides the type of the same name. On false the
// place is left as it was.
bool CRendererManager::PlayerPlace(struct PlayerPlace* place) {
    CharClient::CContext* chars = CharClientContext();
    const CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    if (!character)
        return false;
    float position[3] = {0.0f, 0.0f, 0.0f};
    int32_t hint = MapLayoutClient::MAP_LAYOUT_HINT_NONE;
    if (!MapLayoutClient::MapLayoutHost()->GetCharacterPlace(character, position, &hint))
        return false;
    place->position = {position[0], position[1], position[2]};
    place->mode = hint;
    return true;
}

void CRendererManager::InteriorKeyAt(const Vec3& position, int32_t mode, int32_t key[2]) {
    const float p[3] = {position.x, position.y, position.z};
    const uint64_t k = MapLayoutClient::MapLayoutHost()->GetFloorRegionKey(p, mode);
    // Low half first, the order InteriorInfo puts together again. A key with all bits set becomes
    // {-1, -1}, which KeyValid rejects.
    key[0] = static_cast<int32_t>(k & 0xFFFFFFFFu);
    key[1] = static_cast<int32_t>(k >> 32);
}

void CRendererManager::InteriorInfo(const int32_t key[2], int32_t* floorId, uint32_t* flags) {
    // Each half goes through uint32_t before it is widened; a negative low half would otherwise
    // extend its sign over the high one.
    const uint64_t k = static_cast<uint32_t>(key[0]) | (static_cast<uint64_t>(static_cast<uint32_t>(key[1])) << 32);
    if (!MapLayoutClient::MapLayoutHost()->GetFloorRegion(k, floorId, flags)) {
        *floorId = m_renderer->GetRequestedFloorId();
        *flags = LOCATION_NO_FLOOR_FOLLOW;
    }
}

IWorldMapCanvas* CRendererManager::Canvas() {
    return UiGetWorldMapCanvas();
}

// Set-up.

void CRendererManager::Init(Vec2 worldPosition, int32_t zoomLevel, const ::WorldMap::ViewportSize& viewport,
                            const RectF& parentRect, float viewportHeight, float scale) {
    // Without a current map nothing has been changed yet and m_listening is still false, so Init
    // can be called again later.
    int32_t floorId = 0;
    std::vector<int32_t> floors;
    if (!CurrentMapFloors(&floorId, &floors)) {
        LogPrintf(LOG_ERROR, "WorldMap: no current map (mapDef != NULL); the map stays empty");
        return;
    }
    // Comes first because the conversions used further down read the viewport size and the parent
    // rectangle.
    SetParentRect(viewport, parentRect, scale);
    if (CWorldMapDataManager* data = DataManager()) {
        if (DataContinent* continent = data->GetContinent())
            m_renderer->SetContinent(continent->floors, continent->floorCount, floorId);
        m_renderer->SetSectorState(data->GetSectorState(m_renderer->GetRequestedFloorId()));
    }
    m_renderer->SetViewportHeight(viewportHeight);
    m_renderer->SetZoomLevel(zoomLevel, m_renderer->GetCenter(), true);
    m_renderer->EnableClouds(IsFullMap());
    CenterOnWorldPoint(worldPosition, true);
    // A step of no time, taken before RefreshView, which derives m_originFraction from the
    // renderer's view.
    m_renderer->Advance({0.0f, 0.0f}, 0.0f);
    RefreshView();
    RebuildObjects();
    // A second Init sets the view and the objects up again but must not subscribe twice.
    if (!m_listening) {
        m_listening = true;
        if (IWorldMapModelContext* model = Model())
            model->AddNotify(this);
        if (SectorClient::IContext* sectors = Sectors())
            sectors->AddNotify(this);
        // Kept so that the destructor can check that the same context is still the current one
        // before it leaves it.
        if ((m_points = PointOfInterestClientContext()) != nullptr)
            m_points->AddNotify(this);
    }
    // Written directly and not through SetFloor, so listeners hear no floor change during set-up.
    WorldStateSetFloor(floorId);
}

void CRendererManager::SetParentRect(const ::WorldMap::ViewportSize& viewport, const RectF& rect, float scale) {
    // Read before the viewport changes and set again at the end, so a resize keeps the zoom that
    // was being aimed at.
    const float target = m_renderer->GetTargetZoom();
    m_renderer->SetViewportSize(viewport);
    const Vec2 c = Centre(rect);
    // Scales about the centre: a side from 0 to 200 at scale 1.5 becomes -50 to 250.
    const Vec2 h{(rect.x1 - rect.x0) * 0.5f * scale, (rect.y1 - rect.y0) * 0.5f * scale};
    m_parentRect = {c.x - h.x, c.y - h.y, c.x + h.x, c.y + h.y};
    m_parentScale = scale;
    if (!MathRectIsValid(m_parentRect)) {
        LogPrintf(LOG_ERROR, "WorldMap: an invalid parent rectangle (MathRectIsValid(m_parentRect)); left empty");
        // Collapsed to its centre point, so later sizes come out as zero and not as negative
        // numbers.
        m_parentRect = {c.x, c.y, c.x, c.y};
    }
    m_halfParentSize = {(m_parentRect.x1 - m_parentRect.x0) * 0.5f, (m_parentRect.y1 - m_parentRect.y0) * 0.5f};
    m_renderer->SetZoom(target, m_renderer->GetCenter(), true);
}

void CRendererManager::RefreshView() {
    m_halfParentSize = {(m_parentRect.x1 - m_parentRect.x0) * 0.5f, (m_parentRect.y1 - m_parentRect.y0) * 0.5f};
    // The negative angle turns objects in Place; FrameToViewFraction uses the positive angle to
    // turn a frame point back.
    m_rotationCos = std::cos(-m_rotation);
    m_rotationSin = std::sin(-m_rotation);
    // Where map point (0, 0) falls in the view. Place subtracts it to turn a converted size into
    // an extent.
    m_originFraction = MapToViewFraction({0.0f, 0.0f});
}

Vec2 CRendererManager::GetParentRectSize() {
    return {m_parentRect.x1 - m_parentRect.x0, m_parentRect.y1 - m_parentRect.y0};
}

// Per frame.

void CRendererManager::Advance(float dt) {
    // Bit 0 means that objects are still waiting for InitObject. The clock is read only after a
    // batch, so each frame completes at least one batch however small the time budget is.
    if (m_flags & 1) {
        // The elapsed time is an unsigned difference and stays right when the counter wraps: from
        // 0xFFFFFFFB to 5 is 10.
        const uint32_t start = TimeGetMs();
        do {
            for (uint32_t n = 0; n < RENDERER_MANAGER_INIT_BATCH && m_initCursor < m_objects.size(); ++n) {
                MapObject* object = &m_objects[m_initCursor++];
                InitObject(object);
            }
            if (m_initCursor >= m_objects.size()) {
                // Clearing the bit tells OnModelAdded and OnModelRemoved that the whole list is
                // prepared.
                m_flags &= ~1u;
                break;
            }
        } while (TimeGetMs() - start < RENDERER_MANAGER_INIT_BUDGET_MS);
    }
    // Read before FollowPlayer, which may request another floor.
    const int32_t f0 = m_renderer->GetFloorId();
    FollowPlayer(f0);
    // Kept from before the renderer's step; the comparisons below find out what the step changed
    // and notify only for that.
    const float fade = m_renderer->GetFloorFade();
    const float zoom = m_renderer->GetCurrentZoom();
    const Vec2 centre = m_renderer->GetCenter();
    struct PlayerPlace place;
    if (PlayerPlace(&place))
        m_renderer->Advance({place.position.x, place.position.y}, dt);
    IRendererManager* self = this;
    if (m_renderer->GetCurrentZoom() != zoom) {
        for (MapObject& object : m_objects) {
            if ((object.flags & OBJECT_BIT_HAS_INITIALIZED) && object.model->GetModelBase())
                object.model->GetModelBase()->OnRendererChanged(this);
        }
        m_listeners.Notify2(&IRendererManagerNotify::OnZoomChanged, self, zoom);
    }
    const Vec2 now = m_renderer->GetCenter();
    if (now.x != centre.x || now.y != centre.y)
        m_listeners.Notify2(&IRendererManagerNotify::OnViewMoved, self, now);
    if (m_renderer->GetFloorFade() != fade) {
        // Opacity is refreshed only while the floor fade changes, which spares the models a call
        // in every other frame.
        for (MapObject& object : m_objects) {
            if (object.flags & OBJECT_BIT_HAS_INITIALIZED)
                object.model->UpdateOpacity(this);
        }
    }
    // Refreshed after the renderer has moved and before the objects are placed. With the old
    // origin, object sizes would be off by the distance the view moved.
    m_originFraction = MapToViewFraction({0.0f, 0.0f});
    UpdateObjects();
}

void CRendererManager::FollowPlayer(int32_t previousFloor) {
    struct PlayerPlace place;
    if (!PlayerPlace(&place))
        return;
    const float dx = place.position.x - m_lastPlayerPosition.x, dy = place.position.y - m_lastPlayerPosition.y,
                dz = place.position.z - m_lastPlayerPosition.z;
    // The region is looked up again after more than 60 units of movement or a change of mode;
    // exactly 60 gives 3600 and is not enough. The distance counts from the last lookup, not the
    // last frame, so slow steps add up.
    if (dx * dx + dy * dy + dz * dz > PLAYER_MOVE_SQ || place.mode != m_lastMode) {
        InteriorKeyAt(place.position, place.mode, m_playerInteriorKey);
        m_lastPlayerPosition = place.position;
        m_lastMode = place.mode;
    }
    // Compared with the key already applied, so the work below runs once for each change of
    // interior.
    if (m_playerInteriorKey[0] == m_appliedInteriorKey[0] && m_playerInteriorKey[1] == m_appliedInteriorKey[1])
        return;
    // Going straight from one interior to another reports the leaving first and the entering
    // further down.
    if (KeyValid(m_appliedInteriorKey)) {
        m_renderer->ClearInterior();
        m_parentFrame->OnInteriorLeft();
    }
    m_appliedInteriorKey[0] = m_playerInteriorKey[0];
    m_appliedInteriorKey[1] = m_playerInteriorKey[1];
    int32_t floor = 0;
    uint32_t flags = 0;
    InteriorInfo(m_appliedInteriorKey, &floor, &flags);
    if (!(flags & LOCATION_NO_FLOOR_FOLLOW)) {
        SetFloor(floor);
        // Comes on top of the OnFloorChanged from SetFloor and tells listeners that the player's
        // own movement caused the change.
        if (floor != previousFloor) {
            IRendererManager* self = this;
            m_listeners.Notify3(&IRendererManagerNotify::OnPlayerFloorChanged, self, previousFloor, floor);
        }
    }
    if (KeyValid(m_appliedInteriorKey)) {
        const uint32_t key[2] = {static_cast<uint32_t>(m_appliedInteriorKey[0]),
                                 static_cast<uint32_t>(m_appliedInteriorKey[1])};
        // Region bit 0x10 becomes bit 0 and bit 0x80 becomes bit 1, so region flags of 0x90 give
        // 3.
        m_renderer->SetInterior(key, ((flags & 0x10) ? 1u : 0u) | ((flags & 0x80) ? 2u : 0u));
        m_parentFrame->OnInteriorEntered(flags);
    }
}

void CRendererManager::Render() {
    m_renderer->Render();
}

// Layers.

uint32_t CRendererManager::NextInRange(uint32_t* cursor, uint32_t first, uint32_t term, uint32_t step) {
    // A cursor outside the range starts at first, which covers both the initial 0 and the wrap at
    // the end. Labels get 1005, 1006 and so on up to 1049580, then 1005 again; markers, with a
    // step of 2, get 2098159, 2098161 and so on.
    const uint32_t layer = (*cursor >= first && *cursor < term) ? *cursor : first;
    *cursor = layer + step;
    return layer;
}

// Types that share one layer return a constant; labels, markers, party members and resource nodes
// draw from a cursor kept for their type, so each call for them gives a new layer.
uint32_t CRendererManager::GetModelLayer(IWorldMapModel* model) {
    ASSERTMSG(model != nullptr, "model");
    const uint32_t type = model->GetType();
    switch (type) {
        case WORLD_MAP_MODEL_TYPE_AGENT: {
            IWorldMapAgent* agent = model->GetAgent();
            // Id 0 is excluded because an agent model without an agent would otherwise match a
            // controlled agent id of 0.
            const bool own = agent && agent->GetAgentId() != 0 && agent->GetAgentId() == AgentWorldGetControlledAgentId();
            return LAYER_AGENT + (own ? 1 : 0);
        }
        case WORLD_MAP_MODEL_TYPE_BUG:
            return LAYER_BUG;
        case WORLD_MAP_MODEL_TYPE_RESERVED:
            return LAYER_RESERVED;
        case WORLD_MAP_MODEL_TYPE_INSTANCE_BOUNDARY:
            return LAYER_INSTANCE_BOUNDARY;
        case WORLD_MAP_MODEL_TYPE_LABEL:
            return NextInRange(&m_layerCursor[type], LAYER_LABEL_FIRST, LAYER_LABEL_TERM, 1);
        case WORLD_MAP_MODEL_TYPE_MARKER: {
            const MarkerClient::IMarker* marker = ClientMarkerOf(model);
            // These markers share one low layer and leave the marker cursor alone.
            if (marker && marker->HasDefFlag22())
                return LAYER_MARKER_FIXED;
            return NextInRange(&m_layerCursor[type], LAYER_MARKER_FIRST, LAYER_MARKER_TERM, 2);
        }
        case WORLD_MAP_MODEL_TYPE_PARTY:
            return NextInRange(&m_layerCursor[type], LAYER_PARTY_FIRST, LAYER_PARTY_TERM, 1);
        case WORLD_MAP_MODEL_TYPE_PATH:
            return LAYER_PATH;
        case WORLD_MAP_MODEL_TYPE_PING:
        case WORLD_MAP_MODEL_TYPE_STROKE:
            return LAYER_TOP;
        case WORLD_MAP_MODEL_TYPE_RESOURCE_NODE:
            return NextInRange(&m_layerCursor[type], LAYER_RESOURCE_FIRST, LAYER_RESOURCE_TERM, 2);
        default:
            LogPrintf(LOG_ERROR, "WorldMap: No valid case for switch variable 'model->GetType()' (%u)", type);
            return LAYER_TOP;
    }
}

// View.

void CRendererManager::PanByFramePixels(Vec2 delta) {
    if (delta.x == 0.0f && delta.y == 0.0f)
        return;
    // The conversion shifts as well as scales, so the converted origin is subtracted to leave a
    // pure displacement. Unscaled and unrotated, 80 pixels of an 800 pixel viewport give 0.1.
    m_renderer->PanByViewFraction(Sub(FrameToViewFraction(delta), FrameToViewFraction({0.0f, 0.0f})));
    IRendererManager* self = this;
    m_listeners.Notify2(&IRendererManagerNotify::OnViewMoved, self, m_renderer->GetCenter());
}

void CRendererManager::SetSectorState(const SectorState& state) {
    m_renderer->SetSectorState(state);
}

void CRendererManager::CenterOnContinentPoint(Vec2 point, bool immediate) {
    SetCenter(ContinentToMap(point), immediate);
}

void CRendererManager::CenterOnMapWorldPoint(Vec2 point, uint32_t mapId, bool immediate) {
    SetCenter(MapWorldToMap(point, mapId), immediate);
}

void CRendererManager::CenterOnWorldPoint(Vec2 point, bool immediate) {
    SetCenter(WorldToMap(point), immediate);
}

void CRendererManager::SetCenter(Vec2 mapPoint, bool immediate) {
    m_renderer->SetCenter(mapPoint, immediate);
    // Only a jump is reported here. A gradual move is reported by Advance, which compares the
    // centre before and after each step.
    if (immediate) {
        IRendererManager* self = this;
        m_listeners.Notify2(&IRendererManagerNotify::OnViewMoved, self, m_renderer->GetCenter());
    }
}

void CRendererManager::SetZoom(float zoom, Vec2 mapPoint, bool immediate) {
    m_renderer->SetZoom(zoom, mapPoint, immediate);
}

void CRendererManager::ZoomIn(Vec2 mapPoint) {
    m_renderer->ZoomInOneLevel(mapPoint, false);
}

void CRendererManager::SetZoomLevel(int32_t level, Vec2 mapPoint, bool immediate) {
    m_renderer->SetZoomLevel(level, mapPoint, immediate);
}

void CRendererManager::ZoomOut(Vec2 mapPoint) {
    m_renderer->ZoomOutOneLevel(mapPoint, false);
}

void CRendererManager::WheelZoom(int32_t wheelDelta, Vec2 framePoint, float maximumZoom, float step) {
    const float z0 = m_renderer->GetCurrentZoom();
    // One wheel notch is 120, and turning the wheel up lowers the zoom value by step. Starting
    // from the target zoom lets quick notches add up while an earlier change is still running.
    const float z1 =
        std::clamp(m_renderer->GetTargetZoom() + (static_cast<float>(wheelDelta) / -120.0f) * step, 0.0f, maximumZoom);
    // Keeps the map point under the cursor in place by moving the centre by the difference between
    // the two zooms. On one axis: with the centre at 1000, a cursor point of 1100 now and 1050 at
    // the new zoom, the centre moves to 1050 and the cursor is over 1100 again.
    const Vec2 c = m_renderer->GetCenter();
    const Vec2 f = FrameToViewFraction(framePoint);
    const Vec2 a = m_renderer->ViewFractionToMapAt(f, c, z0);
    const Vec2 b = m_renderer->ViewFractionToMapAt(f, c, z1);
    SetZoom(z1, Add(c, Sub(a, b)), false);
}

void CRendererManager::WheelZoomToLevel(int32_t wheelDelta, Vec2 framePoint, int32_t maximumLevel, float step) {
    WheelZoom(wheelDelta, framePoint, static_cast<float>(maximumLevel), step);
}

void CRendererManager::SetBlendTarget(bool on) {
    m_renderer->SetBlendTarget(on);
}

void CRendererManager::EnableSectorOutlines(bool on) {
    m_renderer->EnableSectorOutlines(on);
}

// Floors.

void CRendererManager::StepFloor(int32_t offset) {
    int32_t floorId = 0;
    std::vector<int32_t> floors;
    if (!CurrentMapFloors(&floorId, &floors)) {
        LogPrintf(LOG_ERROR, "WorldMap: no current map (mapDef != NULL); the floor stays");
        return;
    }
    // Steps from the requested floor, not the one on display, so repeated steps add up while a
    // change is under way. A floor outside the current map's group cannot be stepped from.
    auto found = std::find(floors.begin(), floors.end(), m_renderer->GetRequestedFloorId());
    if (found == floors.end())
        return;
    // The sum is taken in 64 bits so that a large offset cannot overflow. In a group of three
    // floors, one step up from index 2 stays at 2.
    const int64_t j = std::clamp<int64_t>(static_cast<int64_t>(found - floors.begin()) + offset, 0,
                                          static_cast<int64_t>(floors.size()) - 1);
    SetFloor(floors[static_cast<size_t>(j)]);
}

void CRendererManager::SetFloor(int32_t floorId) {
    // Read before the request so that listeners get the floor being left. The request goes out
    // even for the same floor; only the notice depends on a difference.
    const int32_t f0 = m_renderer->GetFloorId();
    WorldStateSetFloor(floorId);
    m_renderer->RequestFloor(floorId);
    if (floorId != f0) {
        IRendererManager* self = this;
        m_listeners.Notify3(&IRendererManagerNotify::OnFloorChanged, self, f0, floorId);
    }
}

// Strokes.

void CRendererManager::EndStroke() {
    if (IWorldMapCanvas* canvas = Canvas())
        canvas->EndStroke();
}

// The canvas gets the point in both continent and map coordinates. Beginning and releasing also
// name the floor, while moving does not.
void CRendererManager::BeginStroke(Vec2 framePoint) {
    const Vec2 map = FrameToMap(framePoint);
    if (IWorldMapCanvas* canvas = Canvas())
        canvas->BeginStroke(MapToContinent(map), map, m_renderer->GetRequestedFloorId());
}

void CRendererManager::MoveStroke(Vec2 framePoint) {
    const Vec2 map = FrameToMap(framePoint);
    if (IWorldMapCanvas* canvas = Canvas())
        canvas->MoveStroke(MapToContinent(map), map);
}

void CRendererManager::ReleaseStroke(Vec2 framePoint) {
    const Vec2 map = FrameToMap(framePoint);
    if (IWorldMapCanvas* canvas = Canvas())
        canvas->Release(MapToContinent(map), map, m_renderer->GetRequestedFloorId());
}

// Conversions.

Vec2 CRendererManager::FrameToViewFraction(Vec2 p) {
    // Undoes the steps of Place: back to viewport pixels, scaling about the rectangle's centre
    // removed, then divided by the viewport size. With an 800 pixel viewport and parent scale 2
    // the rectangle runs from -400 to 1200; frame x = 200 is -200, unscaled 100, and so 0.125.
    const Vec2 q{p.x + m_parentRect.x0, p.y + m_parentRect.y0};
    const Vec2 c = Centre(m_parentRect);
    const ::WorldMap::ViewportSize viewport = m_renderer->GetViewportSize();
    const float w = static_cast<float>(viewport.width), h = static_cast<float>(viewport.height);
    // A scale of 0 is taken as 1, and an empty viewport gives fraction 0, so neither divides by
    // zero.
    const float scale = m_parentScale != 0.0f ? m_parentScale : 1.0f;
    Vec2 f{w > 0.0f ? ((q.x - c.x) / scale + c.x) / w : 0.0f, h > 0.0f ? ((q.y - c.y) / scale + c.y) / h : 0.0f};
    if (m_rotation != 0.0f) {
        const float ca = std::cos(m_rotation), sa = std::sin(m_rotation);
        const float x = f.x - 0.5f, y = f.y - 0.5f;
        f = {ca * x - sa * y + 0.5f, sa * x + ca * y + 0.5f};
    }
    return f;
}

Vec2 CRendererManager::ViewFractionToFrame(Vec2 f) {
    const ::WorldMap::ViewportSize viewport = m_renderer->GetViewportSize();
    return {static_cast<float>(viewport.width) * f.x - m_parentRect.x0,
            static_cast<float>(viewport.height) * f.y - m_parentRect.y0};
}

Vec2 CRendererManager::MapWorldToMap(Vec2 p, uint32_t mapId) {
    Vec2 out = p;
    // When the conversion fails the caller gets the world point back unchanged. Callers that must
    // know about the failure use ConvertMapWorldToMap.
    return ConvertMapWorldToMap(p, mapId, &out) ? out : p;
}

bool CRendererManager::ConvertMapWorldToMap(Vec2 p, uint32_t mapId, Vec2* out) {
    int32_t floorId = 0;
    // The definition's default floor supplies the floor half of the key for GetDataMap.
    if (!MapDefFloor(mapId, &floorId)) {
        LogPrintf(LOG_ERROR, "WorldMap: map %u has no definition (mapDef); the point is not converted", mapId);
        return false;
    }
    CWorldMapDataManager* data = DataManager();
    const DataMap* map = data ? data->GetDataMap(floorId, mapId) : nullptr;
    return map && m_renderer->WorldToMap(out, p, map);
}

Vec2 CRendererManager::WorldToMap(Vec2 p) {
    // Starts as the input and the result is not checked, so a conversion that writes nothing
    // returns the point as it came.
    Vec2 out = p;
    m_renderer->WorldToMap(&out, p, nullptr);
    return out;
}

Vec2 CRendererManager::MapToWorld(Vec2 p) {
    Vec2 out = p;
    m_renderer->MapToWorld(&out, p, nullptr);
    return out;
}

// Listeners.

void CRendererManager::AddNotify(IRendererManagerNotify* listener) {
    if (!m_listeners.Find(listener).IsValid())
        m_listeners.InsertAfter(listener, nullptr);
}

void CRendererManager::RemoveNotify(IRendererManagerNotify* listener) {
    m_listeners.Remove(listener);
}

// Rotation and edges.

void CRendererManager::SetRotation(float radians) {
    if (radians == m_rotation)
        return;
    m_rotation = radians;
    m_rotationCos = std::cos(-radians);
    m_rotationSin = std::sin(-radians);
    // Objects still waiting are skipped; InitObject hands them m_rotation through AddRenderer.
    for (MapObject& object : m_objects) {
        if ((object.flags & OBJECT_BIT_HAS_INITIALIZED) && object.model->GetModelBase())
            object.model->GetModelBase()->SetRendererRotation(this, radians);
    }
}

void CRendererManager::SetEdgeCircle(Vec2 centre, float radius) {
    m_edgeType = RENDER_EDGE_TYPE_CIRCLE;
    // For a circle the rectangle's fields hold centre x, centre y and the radius; ClampToEdge
    // reads them back in that order.
    m_edge = {centre.x, centre.y, radius, 0.0f};
}

void CRendererManager::SetEdgeRectangle(const RectF& rect) {
    m_edgeType = RENDER_EDGE_TYPE_RECTANGLE;
    m_edge = rect;
}

// Returns true when the object belongs on the edge and has been moved there. On false the position
// is unchanged.
bool CRendererManager::ClampToEdge(Vec2* position, Vec2 size, uint32_t edgeFlags) {
    if (m_edgeType == RENDER_EDGE_TYPE_CIRCLE) {
        const Vec2 c{m_edge.x0, m_edge.y0};
        const float r = m_edge.x1;
        Vec2 d = Sub(*position, c);
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // At the very centre there is no direction, and dividing by the length would fail.
        d = length < 1e-6f ? Vec2{0.0f, 0.0f} : Mul(d, 1.0f / length);
        // The mean of the two half sides stands for the object's radius: 16 for a 32 x 32 object.
        const float a = (size.x * 0.5f + size.y * 0.5f) * 0.5f;
        bool onEdge;
        if (edgeFlags & EDGE_FIXED) {
            onEdge = length >= r && length >= a;
        } else {
            // With radius 100 and a 32 x 32 object the limit is 116, so the object is clamped once
            // it has left the circle entirely. For a model shown on the edge it is 98, so clamping
            // starts just inside.
            const float t = r + a - ((edgeFlags & EDGE_WANTS_INFO) ? EDGE_INSET : 0.0f);
            onEdge = length * length > t * t;
        }
        if (onEdge)
            *position = Add(c, Mul(d, r));
        return onEdge;
    }
    if (m_edgeType == RENDER_EDGE_TYPE_RECTANGLE) {
        const RectF& r = m_edge;
        Vec2 h = Mul(size, 0.5f);
        // For a 32 x 32 object the half size becomes 16 - 18 = -2, which puts the limit 2 pixels
        // inside the rectangle.
        if ((edgeFlags & EDGE_WANTS_INFO) && !(edgeFlags & EDGE_FIXED))
            h = Sub(h, {EDGE_INSET, EDGE_INSET});
        const Vec2 p = *position;
        // With h as half the size, this holds only once the object no longer overlaps the
        // rectangle.
        const bool outside = p.x <= r.x0 - h.x || p.y <= r.y0 - h.y || p.x >= r.x1 + h.x || p.y >= r.y1 + h.y;
        if (!outside)
            return false;
        if (edgeFlags & EDGE_FIXED) {
            *position = IntoRect(p, Shrink(r, Mul(GetEdgeIconSize(), 0.5f)));
            return true;
        }
        // Place gives objects with the always flag the edge icon's size once they are clamped, so
        // the inset has to come from that size as well.
        const Vec2 k = (edgeFlags & EDGE_ALWAYS) ? Mul(GetEdgeIconSize(), 0.5f) : Mul(size, 0.5f);
        const RectF inner = Shrink(r, k);
        // An object too large for the rectangle leaves no border to slide along, so it stays where
        // it is.
        if (!MathRectIsValid(inner))
            return false;
        *position = IntoRect(p, inner);
        return true;
    }
    LogPrintf(LOG_ERROR, "WorldMap: an edge clamp without an edge (m_edgeType != RENDER_EDGE_TYPE_NONE)");
    return false;
}

// Objects.

bool CRendererManager::Place(IWorldMapModel* model, Vec2* position, Vec2* size, bool* onEdge) {
    *onEdge = false;
    // On success the position is the object's centre and both outputs are in parent frame pixels.
    // On failure only onEdge has been written.
    IWorldMapObject* object = model->GetObject();
    if (!object) {
        LogPrintf(LOG_ERROR, "WorldMap: a model without an object (object); not placed");
        return false;
    }
    float raw[2] = {0.0f, 0.0f};
    object->GetPosition(raw, this);
    Vec2 fraction;
    const uint32_t mode = object->GetCoordType();
    if (mode == WORLD_MAP_COORD_CONTINENT) {
        fraction = ContinentToViewFraction({raw[0], raw[1]});
    } else if (mode == WORLD_MAP_COORD_MAP) {
        fraction = WorldToViewFraction({raw[0], raw[1]});
    } else {
        LogPrintf(LOG_ERROR, "WorldMap: No valid case for switch variable 'object->GetCoordMode()' (%u)", mode);
        return false;
    }
    const ::WorldMap::ViewportSize viewport = m_renderer->GetViewportSize();
    const Vec2 vp{static_cast<float>(viewport.width), static_cast<float>(viewport.height)};
    const Vec2 pixel{fraction.x * vp.x, fraction.y * vp.y};
    float rawSize[2] = {0.0f, 0.0f};
    if (IWorldMapModelBase* base = model->GetModelBase())
        base->GetSize(rawSize, this);
    // The size comes in map units, and the conversion works on points, so the origin's fraction is
    // subtracted. With the origin at 0.25 and the size's end at 0.35, the extent is 0.1, or 80
    // pixels of 800.
    const Vec2 sizeFraction = Sub(MapToViewFraction({rawSize[0], rawSize[1]}), m_originFraction);
    Vec2 s{sizeFraction.x * vp.x, sizeFraction.y * vp.y};
    const Vec2 c = Centre(m_parentRect);
    // Scales about the parent rectangle's centre, then moves the origin to the rectangle's corner.
    // With scale 2 and the rectangle from -400 to 1200, pixel 100 becomes -200 and then frame x =
    // 200.
    Vec2 p = Sub(Add(Mul(Sub(pixel, c), m_parentScale), c), {m_parentRect.x0, m_parentRect.y0});
    s = Mul(s, m_parentScale);
    if (m_rotation != 0.0f) {
        // Half the parent size is the rectangle's centre in frame coordinates. Only the position
        // turns; the size stays as it is.
        const Vec2 d = Sub(p, m_halfParentSize);
        p = Add(m_halfParentSize, {m_rotationCos * d.x - m_rotationSin * d.y, m_rotationSin * d.x + m_rotationCos * d.y});
    }
    if (m_edgeType != RENDER_EDGE_TYPE_NONE) {
        const uint32_t flags = EdgeFlagsOf(model);
        // The full map leaves objects where they fall, except those with the always flag.
        if (!IsFullMap() || (flags & EDGE_ALWAYS)) {
            *onEdge = ClampToEdge(&p, s, flags);
            // Swapped after the clamp, because the test for leaving the edge needs the object's
            // own size.
            if (*onEdge && (flags & (EDGE_FIXED | EDGE_ALWAYS)))
                s = GetEdgeIconSize();
        }
    }
    *position = p;
    *size = s;
    return true;
}

// A marker model without its client marker keeps just the flag from IsShownOnEdge.
uint32_t CRendererManager::EdgeFlagsOf(IWorldMapModel* model) {
    uint32_t flags = model->IsShownOnEdge() ? EDGE_WANTS_INFO : 0u;
    if (model->GetType() == WORLD_MAP_MODEL_TYPE_MARKER) {
        if (const MarkerClient::IMarker* marker = ClientMarkerOf(model)) {
            if (marker->HasDefFlag22())
                flags |= EDGE_FIXED;
            if (marker->IsMarkerType0Or1Or10())
                flags |= EDGE_ALWAYS;
        }
    }
    return flags;
}

bool CRendererManager::PvpHidesMarkers() {
    const PvpClient::IContext* pvp = PvpClientContext();
    return pvp && pvp->IsInGame() && !pvp->IsLobby();
}

bool CRendererManager::ObjectVisible(const MapObject& object, bool pvpHides, Vec2 parentSize, Vec2* position,
                                     Vec2* size, bool* onEdge) {
    IWorldMapModel* model = object.model;
    // Asked first so that faded models skip the costlier placement. The negated comparison also
    // drops a NaN opacity.
    if (!(model->GetOpacity(this) > 0.01f))
        return false;
    if (pvpHides && model->GetType() == WORLD_MAP_MODEL_TYPE_MARKER) {
        const MarkerClient::IMarker* marker = ClientMarkerOf(model);
        // A missing marker gets the value MARKER_TYPES, so that it matches neither of the two
        // hidden types.
        const uint32_t markerType = marker ? marker->GetMarkerType() : MarkerCommon::MARKER_TYPES;
        if (markerType == MarkerCommon::MARKER_TYPE_0 || markerType == MarkerCommon::MARKER_TYPE_RES_SHRINE)
            return false;
    }
    if (!Place(model, position, size, onEdge))
        return false;
    // An object on the edge skips the size and bounds tests below, as it has already been moved to
    // the border.
    if (*onEdge)
        return model->IsShownOnEdge();
    if ((object.flags & OBJECT_BIT_HAS_FRAME) && (size->x < 4.0f || size->y < 4.0f))
        return false;
    // The position is the centre, so an object is dropped only once its whole box is outside. In a
    // parent 800 wide, an object 40 wide still shows at x = 819 and is gone at 821.
    return !(position->x + size->x * 0.5f < 0.0f || position->y + size->y * 0.5f < 0.0f ||
             position->x - size->x * 0.5f > parentSize.x || position->y - size->y * 0.5f > parentSize.y);
}

void CRendererManager::ShowObject(MapObject* object) {
    // Show is called only when an object changes from hidden to shown, and UpdateObjects does the
    // same for Hide.
    if (object->flags & OBJECT_BIT_SHOWN)
        return;
    object->flags |= OBJECT_BIT_SHOWN;
    object->model->Show(this);
    if ((object->flags & OBJECT_BIT_HAS_FRAME) && object->childCode == RENDERER_MANAGER_NO_CHILD)
        CreateObjectFrame(object);
}

void CRendererManager::UpdateObjects() {
    const Vec2 parentSize = GetParentRectSize();
    const bool pvpHides = PvpHidesMarkers();
    for (MapObject& object : m_objects) {
        // Prepared objects come before all waiting ones, so the first unprepared object ends the
        // loop.
        if (!(object.flags & OBJECT_BIT_HAS_INITIALIZED))
            break;
        IWorldMapModel* model = object.model;
        Vec2 position{}, size{};
        bool onEdge = false;
        if (!ObjectVisible(object, pvpHides, parentSize, &position, &size, &onEdge)) {
            if (object.flags & OBJECT_BIT_SHOWN) {
                object.flags &= ~OBJECT_BIT_SHOWN;
                model->Hide(this);
                // A hidden object keeps no frame; ShowObject makes a new one when it is visible
                // again.
                DestroyObjectFrame(&object);
            }
            continue;
        }
        ShowObject(&object);
        if (!(object.flags & OBJECT_BIT_HAS_FRAME))
            continue;
        // Looked up by child code each time, because no frame may have been made for the object.
        const FrameId frame = FrameGetChild(GetParentFrameId(), static_cast<int32_t>(object.childCode));
        if (!frame)
            continue;
        if (model->IsShownOnEdge())
            FrameSendMsg(frame, RENDERER_OBJECT_MSG_ON_EDGE, onEdge ? 1u : 0u, 0u);
        // Placement takes the top left corner, while position is the centre.
        FrameSetPlacement(frame, Sub(position, Mul(size, 0.5f)), size);
    }
}

void CRendererManager::CreateObjectFrame(MapObject* object) {
    uint32_t first = RENDERER_MANAGER_NO_CHILD, term = RENDERER_MANAGER_NO_CHILD, mouse = RENDERER_MANAGER_NO_CHILD;
    FrameProc proc = m_parentFrame->GetObjectFrameSetup(object->model, &first, &term, &mouse);
    const uint32_t type = object->model->GetType();
    // The type is checked here as well because it indexes m_childCodeCursor below.
    if (!proc || first == RENDERER_MANAGER_NO_CHILD || term == RENDERER_MANAGER_NO_CHILD ||
        mouse == RENDERER_MANAGER_NO_CHILD || first >= term || type >= WORLD_MAP_MODEL_TYPES) {
        LogPrintf(LOG_ERROR, "WorldMap: an object frame without its set-up (childCodeFirst < childCodeTerm); none made");
        return;
    }
    // Codes go round the range: from 100 to 103 they run 100, 101, 102 and then 100 again. Adding
    // 1 to the no-child value is harmless, since the next test replaces the result.
    uint32_t code = m_childCodeCursor[type] + 1;
    if (m_childCodeCursor[type] == RENDERER_MANAGER_NO_CHILD || code < first || code >= term)
        code = first;
    m_childCodeCursor[type] = code;
    // A local, so its address is good only during FrameCreate.
    RendererObjectParam param{object->model, this};
    const FrameId frame = FrameCreate(GetParentFrameId(), 0, static_cast<int32_t>(code), proc, FrameParam(&param));
    if (!frame)
        return;
    FrameSetZOrder(frame, static_cast<int32_t>(object->model->GetLayer(this)));
    FrameMouseEnable(frame, mouse);
    // Recorded only once the frame exists. After a failure the object stays marked as shown, so
    // the next try comes when it has been hidden and shown again.
    object->childCode = code;
}

void CRendererManager::DestroyObjectFrame(MapObject* object) {
    if (object->childCode == RENDERER_MANAGER_NO_CHILD)
        return;
    if (const FrameId frame = FrameGetChild(GetParentFrameId(), static_cast<int32_t>(object->childCode)))
        FrameDestroy(frame);
    // Reset even when the frame is already gone, or ShowObject would take the object to have one.
    object->childCode = RENDERER_MANAGER_NO_CHILD;
}

void CRendererManager::InitObject(MapObject* object) {
    if (object->flags & OBJECT_BIT_HAS_INITIALIZED)
        return;
    uint32_t first = 0, term = 0, mouse = 0;
    // Asked here only to learn whether the model uses a frame; CreateObjectFrame asks again for
    // the values.
    if (m_parentFrame->GetObjectFrameSetup(object->model, &first, &term, &mouse))
        object->flags |= OBJECT_BIT_HAS_FRAME;
    // Comes before the visibility test, which asks the model for its opacity and size in this
    // renderer.
    object->model->AddRenderer(this, GetModelLayer(object->model), m_rotation);
    // Shown at once when visible; placed by the next update.
    Vec2 position{}, size{};
    bool onEdge = false;
    if (ObjectVisible(*object, PvpHidesMarkers(), GetParentRectSize(), &position, &size, &onEdge))
        ShowObject(object);
    object->flags |= OBJECT_BIT_HAS_INITIALIZED;
}

void CRendererManager::TearDown(MapObject* object) {
    if (!(object->flags & OBJECT_BIT_HAS_INITIALIZED))
        return;
    // Undoes InitObject, with the model leaving the renderer last. Clearing the flags makes a
    // second call do nothing.
    DestroyObjectFrame(object);
    if (object->flags & OBJECT_BIT_SHOWN)
        object->model->Hide(this);
    object->model->RemoveRenderer(this);
    object->flags = 0;
}

void CRendererManager::TearDownAll() {
    for (MapObject& object : m_objects)
        TearDown(&object);
    m_objects.clear();
    m_initCursor = 0;
    m_flags &= ~1u;
}

bool CRendererManager::PositionLabel(IWorldMapModel* model) {
    IWorldMapLabel* label = model->GetLabel();
    if (!label) {
        LogPrintf(LOG_ERROR, "WorldMap: a label model without its label (label); left out");
        return false;
    }
    // The position is stored in the label itself, so a rebuild does not compute it again.
    if (label->IsPositionSet())
        return true;
    // A label without a map, or of a map with no definition, has no place.
    const WmmMapDef* mapDef = label->GetMapDef();
    if (!mapDef)
        return false;
    Vec2 world{}, offset{};
    // A point of interest is preferred; the sector outline is used only without one.
    if (const WmmPoiLayout* poi = label->GetPointOfInterestLayout()) {
        world = poi->worldPoint;
        offset = poi->offset;
    } else if (const WmmSectorLayout* sector = label->GetSectorLayout()) {
        if (sector->polygon.size() < 3) {
            LogPrintf(LOG_ERROR, "WorldMap: the outline of sector %u has %u points (count >= 3); its label is left out",
                      sector->sectorId, static_cast<uint32_t>(sector->polygon.size()));
            return false;
        }
        world = PolygonCentroid(sector->polygon);
        offset = sector->offset;
    } else {
        return false;
    }
    Vec2 map{};
    if (!ConvertMapWorldToMap(world, mapDef->id, &map))
        return false;
    // The offset is added after the conversion, so it counts in continent units and not in the
    // map's world units.
    const Vec2 continent = MapToContinent(map);
    label->SetPosition(offset.x + continent.x, offset.y + continent.y);
    return true;
}

void CRendererManager::AddModel(IWorldMapModel* model) {
    if (!model)
        return;
    // Keeps each model in the list once, which OnModelRemoved relies on, as it takes out only the
    // first match.
    for (const MapObject& object : m_objects) {
        if (object.model == model)
            return;
    }
    if (!m_parentFrame->AcceptModel(model))
        return;
    // A label that cannot be positioned never enters the list, so a later change to it is picked
    // up only by a rebuild or a new add.
    if (model->GetType() == WORLD_MAP_MODEL_TYPE_LABEL && !PositionLabel(model))
        return;
    m_objects.push_back({RENDERER_MANAGER_NO_CHILD, 0, model});
}

void CRendererManager::RebuildObjects() {
    TearDownAll();
    // Set after TearDownAll, which clears it. The models are only listed here; Advance prepares
    // them over the next frames.
    m_flags |= 1;
    m_initCursor = 0;
    IWorldMapModelContext* context = Model();
    if (!context)
        return;
    m_objects.reserve(context->GetModelCount());
    uint32_t index = 0;
    while (IWorldMapModel* model = context->GetNextModel(&index))
        AddModel(model);
}

void CRendererManager::OnModelsCleared() {
    TearDownAll();
}

void CRendererManager::OnModelAdded(IWorldMapModel* model) {
    // AddModel returns nothing, so the size tells whether it took the model.
    const size_t before = m_objects.size();
    AddModel(model);
    // With no batch pending the object is prepared at once; otherwise it waits its turn at the
    // end. Either way prepared objects stay in front.
    if (m_objects.size() > before && !(m_flags & 1))
        InitObject(&m_objects.back());
}

void CRendererManager::OnModelRemoved(IWorldMapModel* model) {
    auto found = std::find_if(m_objects.begin(), m_objects.end(), [&](const MapObject& o) { return o.model == model; });
    if (found == m_objects.end())
        return;
    // Done while the entry is still in place, before another object is moved into its slot.
    TearDown(&*found);
    const uint32_t index = static_cast<uint32_t>(found - m_objects.begin());
    // When all objects are prepared their order does not matter, so the last one fills the gap and
    // nothing has to shift.
    if (!(m_flags & 1)) {
        *found = m_objects.back();
        m_objects.pop_back();
        return;
    }
    // While some still wait, the order has to be kept. With the cursor at 5 and index 2 removed,
    // the next waiting object moves to 4 and the cursor follows; left at 5 it would skip that
    // object, and UpdateObjects would stop there in every frame.
    m_objects.erase(found);
    if (index < m_initCursor)
        --m_initCursor;
}

void CRendererManager::OnRevealBitsReplaced() {
    // Every model is offered to the parent frame's AcceptModel again, so the selection can follow
    // the new bits.
    RebuildObjects();
}

// Comes from the data manager once its bits are up to date, so the state read here already holds
// the change.
void CRendererManager::OnRevealedChanged() {
    if (CWorldMapDataManager* data = DataManager())
        m_renderer->SetSectorState(data->GetSectorState(m_renderer->GetRequestedFloorId()));
}

}  // namespace WorldMapManagers
}  // namespace Ui

Ui::WorldMapManagers::CRendererManager* RendererManagerCreate(Ui::WorldMapManagers::IRendererParentFrame* parent,
                                                              const ::WorldMap::ViewportSize& viewport) {
    // The caller owns the result and gives it back through RendererManagerDestroy; the renderer
    // made here belongs to the manager and goes with it.
    return new Ui::WorldMapManagers::CRendererManager(
        parent, std::unique_ptr<::WorldMap::IWorldMapRenderer>(WorldMapRendererCreate(viewport)));
}

void RendererManagerDestroy(Ui::WorldMapManagers::CRendererManager* manager) {
    // Destroying nothing is logged and otherwise ignored.
    if (!manager) {
        LogPrintf(LOG_ERROR, "WorldMap: destroying no renderer manager (manager)");
        return;
    }
    delete manager;
}
