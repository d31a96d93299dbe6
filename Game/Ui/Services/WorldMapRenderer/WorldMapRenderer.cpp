/*
 * Drives a zoomable world map: one base image, a set of level images, clouds and a fade plane
 * share a scene, and the attached objects are placed on top. SetContinent hands over the floors
 * and loads one; after that Advance is the per-frame step and Render draws. Advance gives each
 * item the current view, then steps the view itself and the fade between floors. Map space has y
 * running up, while content rectangles, mask pixels and screen pixels have y running down, so most
 * conversions include a flip. PictureChanged compares a key of everything drawn with the key
 * Render last stored, which lets a caller skip Render.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Effects/Raster/PolygonRasterizer.h"
#include "Engine/Map/MapTools.h"
#include "Game/Content/ContentPool.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace WorldMap {

namespace {

// Measured in map units for each edge of the view, not in pixels.
constexpr float ANIMATING_DISTANCE = 10.0f;
constexpr float FLOOR_FADE_SMOOTHING = 0.1f;

Vec2 PointOf(const Content::Float2& p) {
    return {p.v[0], p.v[1]};
}

}  // namespace

// The scene comes first because the camera and the items are built on it. No floor is set yet, so
// until SetContinent finds one the methods that need m_dataFloor return early, use a height of 0
// or assert.
CWorldMapManager::CWorldMapManager(const ViewportSize& viewport) : m_viewport(viewport) {
    IMapGraphics* graphics = WorldMapGraphics();
    m_scene = graphics->CreateScene();
    m_camera = graphics->CreateCamera(m_scene);
    m_bounds.Init();
    m_bounds.SetViewportSize(viewport);
    m_bounds.SetImmediate(0.0f, {0.0f, 0.0f});
    // The base image gets no coverage object, while the level items share m_coverage, which
    // LoadFloor resizes for each floor.
    m_base = std::make_unique<CWorldMapItemImagePaged>(this, nullptr, m_scene, WORLD_MAP_BASE_INDEX);
    m_clouds = std::make_unique<CWorldMapItemClouds>(m_scene, WORLD_MAP_CLOUD_INDEX);
    m_fade = std::make_unique<CWorldMapItemImageSimple>(m_scene, WORLD_MAP_FADE_INDEX);
    for (uint32_t i = 0; i < WORLD_MAP_LEVEL_ITEMS; ++i)
        m_levels[i] = std::make_unique<CWorldMapItemImagePaged>(this, &m_coverage, m_scene, static_cast<int32_t>(i));
    m_interior.SetOverlayProvider(this);
    m_floorFade = {FLOOR_FADE_SMOOTHING, 1.0f, 1.0f, 0.0f};
}

// Order matters here: the items were created on the scene, so they go before it, and the camera
// made from the scene is released before it too. The objects are not owned; their pointers are
// simply dropped.
CWorldMapManager::~CWorldMapManager() {
    // The interior uses this renderer as its overlay provider, and overlay calls end in
    // m_levels[0], so it is cleared while the levels still exist.
    m_interior.Clear();
    m_fade.reset();
    m_clouds.reset();
    m_base.reset();
    for (auto& level : m_levels)
        level.reset();
    ClearMaskCache();
    m_objects.clear();
    IMapGraphics* graphics = WorldMapGraphics();
    if (m_debug)
        graphics->ReleaseDebug(m_debug);
    if (m_camera)
        graphics->ReleaseCamera(m_camera);
    if (m_scene)
        graphics->ReleaseScene(m_scene);
}

// Visits the base image and the levels, which take the same interior, blend and dirty-chunk
// settings. The clouds and the fade plane are other types and are left out.
template <typename F>
void CWorldMapManager::ForEachPaged(F visit) {
    visit(*m_base);
    for (auto& level : m_levels)
        visit(*level);
}

//============================================================================
// View
//============================================================================

float CWorldMapManager::GetScale() {
    // The half extent is worked out only after the zoom or the viewport has changed. Code that
    // changes either must set the stale flag, or the old scale is returned. The result is map
    // units per pixel: a half extent of 1200 on a viewport 800 wide gives 1200 / 400 = 3. A zero
    // width gives 0.
    if (m_flags & RENDERER_FLAG_SCALE_STALE) {
        m_halfExtent = ZoomHalfExtent(m_viewport, m_bounds.GetZoom());
        m_flags &= ~RENDERER_FLAG_SCALE_STALE;
    }
    return m_viewport.width ? m_halfExtent / (static_cast<float>(m_viewport.width) * 0.5f) : 0.0f;
}

// The point is in map space and is passed on as an offset from the present centre.
void CWorldMapManager::SetZoom(float zoom, Vec2 point, bool immediate) {
    // The comparison is with the target, not the current zoom, so repeating a request while its
    // animation runs does not start it again.
    if (std::fabs(m_bounds.GetTargetZoom() - zoom) < 0.01f)
        return;
    const Vec2 centre = m_bounds.GetCentre();
    const Vec2 offset{point.x - centre.x, point.y - centre.y};
    if (immediate) {
        m_bounds.SetImmediate(zoom, offset);
        m_flags |= RENDERER_FLAG_SCALE_STALE;
    } else {
        // The stale flag is not needed here, as the zoom has not moved yet; Advance sets it when a
        // step changes the zoom.
        m_bounds.AnimateToZoom(zoom, offset);
    }
}

// Rounds the current zoom to the nearest level, halves going up: 1.49 gives 1 and 1.5 gives 2.
// During an animation this is the level passed through, not the one aimed at.
int32_t CWorldMapManager::GetZoomLevel() const {
    return static_cast<int32_t>(std::floor(m_bounds.GetZoom() + 0.5f));
}

void CWorldMapManager::SetZoomLevel(int32_t level, Vec2 point, bool immediate) {
    SetZoom(static_cast<float>(level), point, immediate);
}

// A lower level is a closer view, so zooming in subtracts one and stops at 0. The step counts from
// the current zoom: at 2.7 the level is 3, so the request is for 2.
void CWorldMapManager::ZoomInOneLevel(Vec2 point, bool immediate) {
    SetZoomLevel(std::max(GetZoomLevel() - 1, 0), point, immediate);
}

void CWorldMapManager::ZoomOutOneLevel(Vec2 point, bool immediate) {
    SetZoomLevel(std::min(GetZoomLevel() + 1, static_cast<int32_t>(WORLD_MAP_ZOOM_LEVELS) - 1), point, immediate);
}

void CWorldMapManager::SetViewportSize(const ViewportSize& size) {
    m_viewport = size;
    m_bounds.SetViewportSize(size);
    m_flags |= RENDERER_FLAG_SCALE_STALE;
}

void CWorldMapManager::SetCenter(Vec2 point, bool immediate) {
    if (immediate)
        m_bounds.PanImmediate(point);
    else
        m_bounds.AnimateToCentre(point);
}

// The delta is in fractions of the view and is subtracted, so the map follows a drag: with a view
// 400 units wide, a delta.x of 0.25 moves the centre 100 units towards lower x.
void CWorldMapManager::PanByViewFraction(Vec2 delta) {
    const RectF& current = m_bounds.GetCurrent();
    const Vec2 centre = m_bounds.GetCentre();
    m_bounds.PanImmediate({centre.x - delta.x * RectWidth(current), centre.y - delta.y * RectHeight(current)});
}

// One edge at least ANIMATING_DISTANCE from its target is enough. The last small approach below
// that distance already counts as being at rest.
bool CWorldMapManager::IsAnimating() const {
    const RectF& a = m_bounds.GetCurrent();
    const RectF& b = m_bounds.GetTarget();
    return std::fabs(a.x0 - b.x0) >= ANIMATING_DISTANCE || std::fabs(a.y0 - b.y0) >= ANIMATING_DISTANCE ||
           std::fabs(a.x1 - b.x1) >= ANIMATING_DISTANCE || std::fabs(a.y1 - b.y1) >= ANIMATING_DISTANCE;
}

//============================================================================
// Conversions
//============================================================================

const DataMap* CWorldMapManager::MapOr(const DataMap* map) const {
    return map ? map : m_currentMap;
}

// Switches between y up and y down over the floor's height; applying it twice gives the point
// back. On a floor 1000 high, 400 becomes 600. Without a floor the height is 0 and y is only
// negated.
Vec2 CWorldMapManager::FlipY(Vec2 point) const {
    const float h = m_dataFloor ? static_cast<float>(m_dataFloor->height) : 0.0f;
    return {point.x, h - point.y};
}

// Scales a world point from the map's world rectangle into its continent rectangle {x0, y0, x1,
// y1}, whose y runs down, and returns it with y up. With a world rectangle of 0 to 100 on both
// axes, c = {200, 300, 600, 700} and a floor 1000 high, (25, 25) gives x = 200 + 0.25 * 400 = 300
// and y = 1000 - (700 - 0.25 * 400) = 400.
Vec2 CWorldMapManager::WorldToMapInRects(Vec2 world, const RectF& r, const int32_t c[4]) const {
    ASSERTMSG(r.x1 - r.x0 > 0.0f, "mapSize.x > 0");
    ASSERTMSG(r.y1 - r.y0 > 0.0f, "mapSize.y > 0");
    const float fx = (world.x - r.x0) / (r.x1 - r.x0);
    const float fy = (world.y - r.y0) / (r.y1 - r.y0);
    const float h = m_dataFloor ? static_cast<float>(m_dataFloor->height) : 0.0f;
    return {static_cast<float>(c[0]) + fx * static_cast<float>(c[2] - c[0]),
            h - (static_cast<float>(c[3]) - fy * static_cast<float>(c[3] - c[1]))};
}

// A null map means the current one. With neither, the result is false and out is left as it was.
bool CWorldMapManager::WorldToMap(Vec2* out, Vec2 world, const DataMap* map) const {
    const DataMap* m = MapOr(map);
    if (!m)
        return false;
    *out = WorldToMapInRects(world, m->worldRect, m->continentRect);
    return true;
}

// The inverse of WorldToMap. In the example at WorldToMapInRects, (300, 400) flips to (300, 600),
// the fractions are 0.25 and 0.75, and 1 - 0.75 turns y up again, giving (25, 25). A continent
// rectangle without width or height uses fraction 0 instead of dividing by zero.
bool CWorldMapManager::MapToWorld(Vec2* out, Vec2 point, const DataMap* map) const {
    const DataMap* m = MapOr(map);
    if (!m)
        return false;
    const RectF& r = m->worldRect;
    const int32_t* c = m->continentRect;
    ASSERTMSG(r.x1 - r.x0 > 0.0f, "mapSize.x > 0");
    ASSERTMSG(r.y1 - r.y0 > 0.0f, "mapSize.y > 0");
    const Vec2 q = FlipY(point);
    const float cw = static_cast<float>(c[2] - c[0]), ch = static_cast<float>(c[3] - c[1]);
    const float fx = cw != 0.0f ? (q.x - static_cast<float>(c[0])) / cw : 0.0f;
    const float fy = ch != 0.0f ? (q.y - static_cast<float>(c[1])) / ch : 0.0f;
    *out = {r.x0 + fx * (r.x1 - r.x0), r.y0 + (1.0f - fy) * (r.y1 - r.y0)};
    return true;
}

// Fraction (0, 0) is the lower left corner of the view, as map y runs up. An empty view yields 0
// on the empty axis.
Vec2 CWorldMapManager::MapToViewFraction(Vec2 point) const {
    const RectF& r = m_bounds.GetCurrent();
    const float w = RectWidth(r), h = RectHeight(r);
    return {w != 0.0f ? (point.x - r.x0) / w : 0.0f, h != 0.0f ? (point.y - r.y0) / h : 0.0f};
}

Vec2 CWorldMapManager::ViewFractionToMap(Vec2 fraction) const {
    const RectF& r = m_bounds.GetCurrent();
    return {r.x0 + fraction.x * RectWidth(r), r.y0 + fraction.y * RectHeight(r)};
}

// Pixels count from the top, hence 1 - f.y: a point a quarter up a viewport 600 high lands at
// pixel row 450.
Vec2 CWorldMapManager::MapToViewportPixels(Vec2 point) const {
    const Vec2 f = MapToViewFraction(point);
    return {f.x * static_cast<float>(m_viewport.width), (1.0f - f.y) * static_cast<float>(m_viewport.height)};
}

// The view rectangle for a centre and zoom that need not be the present ones. It never has a zero
// side, because the two callers below divide by or scale with its sides; the unit square stands in
// for an empty result.
RectF CWorldMapManager::RectAt(Vec2 centre, float zoom) const {
    const RectF r = ZoomToRect(m_viewport, zoom, RectAround(centre, 0.0f, 0.0f));
    if (RectWidth(r) == 0.0f || RectHeight(r) == 0.0f)
        return {-0.5f, -0.5f, 0.5f, 0.5f};
    return r;
}

Vec2 CWorldMapManager::MapToViewFractionAt(Vec2 point, Vec2 centre, float zoom) const {
    const RectF r = RectAt(centre, zoom);
    return {(point.x - r.x0) / RectWidth(r), (point.y - r.y0) / RectHeight(r)};
}

Vec2 CWorldMapManager::ViewFractionToMapAt(Vec2 fraction, Vec2 centre, float zoom) const {
    const RectF r = RectAt(centre, zoom);
    return {r.x0 + fraction.x * RectWidth(r), r.y0 + fraction.y * RectHeight(r)};
}

// Mask pixels run down, so the map point is flipped back before it is scaled: a point halfway
// across the floor lands at half of WORLD_MAP_MASK_SIZE. On false, out is not written.
bool CWorldMapManager::WorldToMask(int32_t out[2], Vec2 world, const DataMap& map) const {
    if (!m_dataFloor || !m_dataFloor->width || !m_dataFloor->height)
        return false;
    const Vec2 c = FlipY(WorldToMapInRects(world, map.worldRect, map.continentRect));
    float px[2] = {c.x / static_cast<float>(m_dataFloor->width) * WORLD_MAP_MASK_SIZE,
                   c.y / static_cast<float>(m_dataFloor->height) * WORLD_MAP_MASK_SIZE};
    // The point comes from the content: one that is no number or lies far
    // off the map is held within the rounding's reach.
    constexpr float REACH = 1048576.0f;
    for (float& v : px) {
        if (std::isfinite(v) && std::fabs(v) <= REACH)
            continue;
        LogPrintf(LOG_ERROR, "WorldMap: a sector point of map %u lies off its map (%g); held at its edge", map.mapId,
                  static_cast<double>(v));
        // An infinity or NaN becomes 0, since clamping would let a NaN through to the rounding;
        // finite values keep their side of the map.
        v = std::isfinite(v) ? std::clamp(v, -REACH, REACH) : 0.0f;
    }
    out[0] = MathRoundToInt(px[0]);
    out[1] = MathRoundToInt(px[1]);
    return true;
}

//============================================================================
// Objects
//============================================================================

void CWorldMapManager::AddObject(IWorldMapRendererObject* object, uint32_t layer) {
    // The renderer keeps the bare pointer and does not own it. Render and the picture key call
    // into each object in the list, so it must be removed before it is destroyed. An object
    // without a model is never added, and removing it later logs an error.
    ASSERTMSG(object != nullptr, "object");
    ASSERTMSG(std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end(), "iter->object != object");
    CIGrModel* model = object->GetModel();
    if (!model) {
        LogPrintf(LOG_ERROR, "WorldMap: an object has no model (model != NULL); not shown");
        return;
    }
    SetObjectLayer(object, layer);
    m_objects.push_back(object);
    ++m_objectRevision;
    WorldMapGraphics()->Attach(model, m_scene);
    // The objects are quads of the UI's materials drawn outside the frames,
    // which set the content's parameter vector that those materials read:
    // here it takes its default.
    const float param[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    WorldMapGraphics()->SetConstant(model, FRAME_CONTENT_PARAM_CONSTANT, param);
}

// The last entry takes the freed place, so removal is cheap but the order of m_objects is not
// kept. Drawing order is set through the sort value in SetObjectLayer, not through this list.
void CWorldMapManager::RemoveObject(IWorldMapRendererObject* object) {
    auto found = std::find(m_objects.begin(), m_objects.end(), object);
    if (found == m_objects.end()) {
        LogPrintf(LOG_ERROR, "WorldMap: Unable to delete object");
        return;
    }
    if (CIGrModel* model = object->GetModel())
        WorldMapGraphics()->Detach(model);
    *found = m_objects.back();
    m_objects.pop_back();
    ++m_objectRevision;
}

// Layer 0 becomes sort value 4, layer 1 becomes 5. The revision goes up because a change of layer
// alters the picture without changing any position in the key.
void CWorldMapManager::SetObjectLayer(IWorldMapRendererObject* object, uint32_t layer) {
    if (CIGrModel* model = object->GetModel())
        WorldMapGraphics()->SetSort(model, static_cast<int32_t>(layer) + 4);
    ++m_objectRevision;
}

//============================================================================
// Floors
//============================================================================

void CWorldMapManager::SetContinent(DataFloor* floors, uint32_t count, int32_t floorId) {
    // The floor array is kept by pointer, not copied, and LoadFloor also writes into its sectors.
    // It has to stay alive and writable while this renderer uses it.
    m_floors = floors;
    m_floorCount = count;
    LoadFloor(floorId);
    m_requestedFloor = floorId;
    // Masks are keyed by floor id alone, so one from the former continent could be taken for one
    // of this continent. The mask LoadFloor has just built goes as well; GetMaskTexture makes one
    // when it finds none.
    ClearMaskCache();
    if (!m_dataFloor)
        return;
    const float w = static_cast<float>(m_dataFloor->width), h = static_cast<float>(m_dataFloor->height);
    SetCenter({w * 0.5f, h * 0.5f}, true);
    m_fade->Setup(0, {w, h});
}

// Switches at once, without a fade. An id that is not in the list keeps the floor already loaded,
// and is logged only when there is none.
void CWorldMapManager::LoadFloor(int32_t id) {
    DataFloor* floor = nullptr;
    for (uint32_t i = 0; i < m_floorCount && !floor; ++i)
        if (m_floors[i].floorId == id)
            floor = &m_floors[i];
    if (!floor) {
        if (!m_dataFloor)
            LogPrintf(LOG_ERROR, "WorldMap: floor %d is not on the continent (m_dataFloor != NULL)", id);
        return;
    }
    // Must be set before the loop below: WorldToMask and BuildMask read the size and sectors from
    // m_dataFloor.
    m_dataFloor = floor;
    m_bounds.SetClampRect(floor->clampedView);
    for (uint32_t m = 0; m < floor->mapCount; ++m) {
        const DataMap& map = floor->maps[m];
        for (uint32_t s = 0; s < map.sectorCount; ++s) {
            Ui::WorldMapManagers::DataSector& sector = map.sectors[s];
            // The bounds start inside out so that the first point sets all four. A sector without
            // points keeps them that way, and IsRevealedInRect then never matches it.
            int32_t bounds[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
            for (uint32_t p = 0; p < sector.pointCount; ++p) {
                int32_t px[2];
                WorldToMask(px, PointOf(sector.points[p]), map);
                bounds[0] = std::min(bounds[0], px[0]);
                bounds[1] = std::min(bounds[1], px[1]);
                bounds[2] = std::max(bounds[2], px[0]);
                bounds[3] = std::max(bounds[3], px[1]);
            }
            std::copy(bounds, bounds + 4, sector.maskBounds);
        }
    }
    const Vec2 size{static_cast<float>(floor->width), static_cast<float>(floor->height)};
    auto setImages = [&](CWorldMapItemImagePaged& item, const Ui::WorldMapManagers::DataLayerImage& image) {
        const ItemLayerDesc first{image.image, 0, image.width, image.height, ITEM_LAYER_PAGED};
        const ItemLayerDesc second{image.image, 1, image.width, image.height, ITEM_LAYER_PAGED};
        // Floors with a negative id have no second paged image here; a plain 512 by 512
        // placeholder takes its place.
        const ItemLayerDesc third = floor->floorId < 0
                                        ? ItemLayerDesc{floor->placeholderImage, 0, 512, 512, ITEM_LAYER_SIMPLE}
                                        : ItemLayerDesc{image.secondImage, 0, image.secondWidth, image.secondHeight,
                                                        ITEM_LAYER_PAGED};
        item.SetFloorId(floor->floorId);
        item.SetImages(first, second, third, size);
    };
    setImages(*m_base, floor->base);
    for (uint32_t i = 0; i < WORLD_MAP_LEVEL_ITEMS; ++i)
        setImages(*m_levels[i], floor->levels[i]);
    m_clouds->Setup(floor->cloudImage0, floor->cloudImage1, size);
    m_interior.SetEntries(floor->interiors, floor->interiorCount);
    m_coverage.SetSize(floor->width, floor->height, CHUNK_TEXTURE_RESOLUTION);
    // A null argument redraws every revealed sector of this floor, so a mask cached on an earlier
    // visit picks up sectors revealed since.
    BuildMask(nullptr);
}

// Only starts the fade; StepFloorTransition loads the floor once the fade plane covers the map.
// The id is read at that moment, so of two requests for other floors made during the fade out, the
// later one wins.
void CWorldMapManager::RequestFloor(int32_t id) {
    if (m_dataFloor && m_dataFloor->floorId == id)
        return;
    m_requestedFloor = id;
    m_floorFade.m_target = 0.0f;
    m_floorState = FLOOR_FADING_OUT;
}

// Runs once per Advance: fade out, swap the floor, fade in, idle. If the requested id is unknown,
// LoadFloor keeps the old floor and the map simply fades back in.
void CWorldMapManager::StepFloorTransition(float dt) {
    // Taken before the switch changes the target, so the state after a swap has to settle against
    // its own target in later frames.
    const bool settled = std::fabs(m_floorFade.m_target - m_floorFade.m_value) < 0.001f;
    switch (m_floorState) {
    case FLOOR_IDLE:
        break;
    case FLOOR_FADING_OUT:
        if (settled) {
            LoadFloor(m_requestedFloor);
            m_floorFade.m_target = 1.0f;
            m_floorState = FLOOR_FADING_IN;
        }
        break;
    case FLOOR_FADING_IN:
        if (settled)
            m_floorState = FLOOR_IDLE;
        break;
    default:
        ASSERTMSG(false, "No valid case for switch variable 'm_floorState'");
    }
    // The fade value is how visible the map is, and the plane gets the reverse: 1 gives opacity 0,
    // 0.25 gives 191 and 0 gives 255.
    m_fade->SetOpacity(static_cast<uint32_t>(255.0f - m_floorFade.m_value * 255.0f) & 0xFF);
    m_floorFade.Update(dt);
}

// The flags reach the paged items only when Select returns true.
void CWorldMapManager::SetInterior(const uint32_t key[2], uint32_t flags) {
    if (m_interior.Select(key))
        ForEachPaged([&](CWorldMapItemImagePaged& item) { item.SetInteriorFlags(flags); });
}

void CWorldMapManager::ClearInterior() {
    if (m_interior.Clear())
        ForEachPaged([](CWorldMapItemImagePaged& item) { item.SetInteriorFlags(0); });
}

void CWorldMapManager::SetBlendTarget(bool on) {
    ForEachPaged([&](CWorldMapItemImagePaged& item) { item.SetBlendTarget(on); });
}

// Passed to the paged items only; m_viewport and the view bounds change through SetViewportSize.
void CWorldMapManager::SetViewportHeight(float height) {
    ForEachPaged([&](CWorldMapItemImagePaged& item) { item.SetViewportHeight(height); });
}

//============================================================================
// Advance and render
//============================================================================

void CWorldMapManager::Advance(Vec2 playerWorld, float dt) {
    // The items take the player's place as a view fraction with y down, hence the flip. It stays
    // (0, 0) while there is no floor or no current map.
    Vec2 playerFraction{0.0f, 0.0f};
    Vec2 player;
    if (m_dataFloor && m_currentMap && WorldToMap(&player, playerWorld, nullptr)) {
        const Vec2 f = MapToViewFraction(player);
        playerFraction = {f.x, 1.0f - f.y};
    }
    const RectF whole = m_dataFloor ? RectF{0.0f, 0.0f, static_cast<float>(m_dataFloor->width),
                                            static_cast<float>(m_dataFloor->height)}
                                    : RectF{0.0f, 0.0f, 0.0f, 0.0f};
    // Kept from before the bounds move: the items below work with the view as it stood at the
    // start of this frame, and the comparison after m_bounds.Advance shows whether the scale is
    // stale.
    const float zoom = m_bounds.GetZoom();
    m_base->Update(dt, whole, whole, playerFraction, zoom, true);
    // Chosen from the target zoom, so the level being zoomed to becomes active as soon as the zoom
    // is requested. When the rounded target is beyond the last level item, none of them is active.
    const int32_t active = static_cast<int32_t>(std::floor(m_bounds.GetTargetZoom() + 0.5f));
    for (uint32_t i = 0; i < WORLD_MAP_LEVEL_ITEMS; ++i)
        m_levels[i]->Update(dt, m_bounds.GetCurrent(), m_bounds.GetTarget(), playerFraction, zoom,
                            static_cast<int32_t>(i) == active);
    m_clouds->Advance(dt, whole);
    m_fade->Advance(dt, whole);
    m_bounds.Advance(dt);
    if (m_bounds.GetZoom() != zoom)
        m_flags |= RENDERER_FLAG_SCALE_STALE;

    m_cloudOpacity = 0;
    if (m_dataFloor && m_dataFloor->floorId >= 0 && (m_flags & RENDERER_FLAG_CLOUDS)) {
        // Beyond zoom 3 the value would pass 255; it stays at full opacity.
        const int32_t value = MathRoundToInt((m_bounds.GetZoom() + 0.25f) / 3.25f * 255.0f);
        m_cloudOpacity = static_cast<uint32_t>(std::clamp(value, 0, 255));
        if (m_dataFloor->floorId == 2 && m_cloudOpacity <= 128)
            m_cloudOpacity = 128;
    }
    m_clouds->SetOpacity(m_cloudOpacity);
    StepFloorTransition(dt);
    PagedImagePumpLoads();
}

// Puts an object's position in map space, or returns false when it is on another floor, has no
// model or its mode is unknown. Render and BuildPictureKey both use it, so the key holds the
// positions that are drawn; only Render asks for the log entry.
bool CWorldMapManager::PlaceObject(IWorldMapRendererObject* object, int32_t floorId, Vec2* position,
                                   bool report) const {
    if (!object->IsOnFloor(floorId) || !object->GetModel())
        return false;
    *position = object->GetPosition();
    const uint32_t mode = object->GetCoordMode();
    if (mode == WORLD_MAP_OBJECT_CONTINENT) {
        *position = FlipY(*position);
        return true;
    }
    // Passing the same variable in and out works because WorldToMap takes the point by value.
    // Without a current map this returns false and the object gets no new transform.
    if (mode == WORLD_MAP_OBJECT_WORLD)
        return WorldToMap(position, *position, nullptr);
    if (report)
        LogPrintf(LOG_ERROR, "WorldMap: No valid case for switch variable 'iter->mode' (%u)", mode);
    return false;
}

// The key lists, in a fixed order, the state the picture depends on. Anything new that affects
// drawing must be added here, or PictureChanged will miss it and the old picture stays on screen.
void CWorldMapManager::BuildPictureKey(std::vector<uint32_t>* key) const {
    key->clear();
    const RectF& current = m_bounds.GetCurrent();
    for (float v : {current.x0, current.y0, current.x1, current.y1, m_drawnPart.x0, m_drawnPart.y0, m_drawnPart.x1,
                    m_drawnPart.y1})
        PictureKeyAdd(key, v);
    PictureKeyAdd(key, m_viewport.width);
    PictureKeyAdd(key, m_viewport.height);
    PictureKeyAdd(key, m_flags & RENDERER_FLAG_SECTOR_OUTLINES);
    PictureKeyAdd(key, static_cast<const void*>(m_dataFloor));
    if (m_dataFloor) {
        // Looks the mask up without building it, as this method is const. BuildMask replaces the
        // texture, so the pointer stands for the mask's content.
        auto mask = m_maskCache.find(m_dataFloor->floorId);
        PictureKeyAdd(key, mask == m_maskCache.end() ? nullptr : static_cast<const void*>(mask->second.texture));
    }
    m_fade->AppendPictureKey(key);
    m_clouds->AppendPictureKey(key);
    m_base->AppendPictureKey(key);
    for (const auto& level : m_levels)
        level->AppendPictureKey(key);
    // These two counters cover what the values per object below do not: changes of look, and
    // objects added, removed or moved to another layer.
    PictureKeyAdd(key, WorldMapObjectLookCount());
    PictureKeyAdd(key, m_objectRevision);
    IMapGraphics* graphics = WorldMapGraphics();
    const int32_t floorId = GetFloorId();
    for (IWorldMapRendererObject* object : m_objects) {
        Vec2 position;
        if (!PlaceObject(object, floorId, &position, false))
            continue;
        CIGrModel* model = object->GetModel();
        PictureKeyAdd(key, static_cast<const void*>(model));
        PictureKeyAdd(key, position.x);
        PictureKeyAdd(key, position.y);
        PictureKeyAdd(key, object->GetRotation());
        PictureKeyAdd(key, object->GetScale());
        // A model drawn while its art still loads shows more once it is in.
        PictureKeyAdd(key, graphics->IsLoaded(model) ? 1u : 0u);
    }
}

// True until the first Render. Afterwards a fresh key is built into m_nextKey, a member whose
// storage is reused from call to call.
bool CWorldMapManager::PictureChanged() {
    if (!m_drawn)
        return true;
    BuildPictureKey(&m_nextKey);
    return m_nextKey != m_drawnKey;
}

void CWorldMapManager::Render() {
    // Stored before the early return, so an empty view counts as drawn and is not tried again
    // until something in the key changes.
    BuildPictureKey(&m_drawnKey);
    m_drawn = true;
    const RectF& current = m_bounds.GetCurrent();
    if (current.x0 == 0.0f && current.y0 == 0.0f && current.x1 == 0.0f && current.y1 == 0.0f)
        return;
    IMapGraphics* graphics = WorldMapGraphics();
    const int32_t floorId = GetFloorId();
    for (IWorldMapRendererObject* object : m_objects) {
        Vec2 position;
        if (PlaceObject(object, floorId, &position, true))
            graphics->SetObjectTransform(object->GetModel(), position, object->GetRotation(), object->GetScale());
    }
    // The drawn part of the view in map space (map y runs up, the part's down).
    const float w = current.x1 - current.x0, h = current.y1 - current.y0;
    const RectF& part = m_drawnPart;
    // For a view of 0 to 100 on both axes, the part (0, 0)-(0.5, 0.25) is the top left piece: x
    // from 0 to 50 and y from 100 - 25 = 75 to 100.
    const RectF drawn{current.x0 + part.x0 * w, current.y1 - part.y1 * h, current.x0 + part.x1 * w,
                      current.y1 - part.y0 * h};
    graphics->RenderView(m_camera, drawn, part);
    if ((m_flags & RENDERER_FLAG_SECTOR_OUTLINES) && m_dataFloor) {
        std::vector<DebugLine> lines;
        const float pw = static_cast<float>(m_viewport.width), ph = static_cast<float>(m_viewport.height);
        auto toScreen = [&](Vec2 world, const DataMap& map, int32_t out[2]) {
            const Vec2 f = MapToViewFraction(WorldToMapInRects(world, map.worldRect, map.continentRect));
            out[0] = static_cast<int32_t>(f.x * pw);
            out[1] = static_cast<int32_t>((1.0f - f.y) * ph);
        };
        for (uint32_t m = 0; m < m_dataFloor->mapCount; ++m) {
            const DataMap& map = m_dataFloor->maps[m];
            for (uint32_t s = 0; s < map.sectorCount; ++s) {
                const Ui::WorldMapManagers::DataSector& sector = map.sectors[s];
                for (uint32_t p = 0; p < sector.pointCount; ++p) {
                    int32_t a[2], b[2];
                    toScreen(PointOf(sector.points[p]), map, a);
                    // The modulo joins the last point to the first: four points give the edges
                    // 0-1, 1-2, 2-3 and 3-0.
                    toScreen(PointOf(sector.points[(p + 1) % sector.pointCount]), map, b);
                    lines.push_back({a[0], a[1], b[0], b[1]});
                }
            }
        }
        graphics->DrawLines(&m_debug, m_viewport.width, m_viewport.height, lines);
    }
}

// The part is in view fractions with y down, (0, 0) being the top left corner.
void CWorldMapManager::SetDrawnPart(const RectF& part) {
    const RectF clamped{std::clamp(part.x0, 0.0f, 1.0f), std::clamp(part.y0, 0.0f, 1.0f), std::clamp(part.x1, 0.0f, 1.0f),
                        std::clamp(part.y1, 0.0f, 1.0f)};
    // Tested after clamping, so a part wholly outside the view is empty as well: x from 1.2 to 1.5
    // becomes 1 to 1. Negating the whole condition also catches NaN, for which every comparison is
    // false.
    if (!(clamped.x0 < clamped.x1 && clamped.y0 < clamped.y1)) {
        LogPrintf(LOG_ERROR, "WorldMap: an empty drawn part (%g, %g)-(%g, %g); the whole view is drawn",
                  static_cast<double>(part.x0), static_cast<double>(part.y0), static_cast<double>(part.x1),
                  static_cast<double>(part.y1));
        m_drawnPart = {0.0f, 0.0f, 1.0f, 1.0f};
        return;
    }
    m_drawnPart = clamped;
}

//============================================================================
// Revealed-sector mask
//============================================================================

bool CWorldMapManager::IsRevealed(const std::vector<uint32_t>& bits, uint32_t id) const {
    // One bit per sector id, 32 to a word: id 37 is bit 5 of word 1. An id past the end of the
    // vector counts as not revealed.
    return id / 32 < bits.size() && (bits[id / 32] >> (id % 32) & 1) != 0;
}

// Copies the revealed bits, with null meaning none, and takes the current map even when the bits
// are unchanged. Without a floor the bits are only stored; LoadFloor draws them later.
void CWorldMapManager::SetSectorState(const SectorState& state) {
    static const std::vector<uint32_t> s_none;
    const std::vector<uint32_t>& next = state.revealed ? *state.revealed : s_none;
    const bool differs = next != m_revealed;
    std::vector<uint32_t> previous = std::move(m_revealed);
    // Has to be set before BuildMask, which reads m_revealed as the new state and compares it with
    // the previous one passed in.
    m_revealed = next;
    m_currentMap = state.currentMap;
    if (!differs || !m_dataFloor)
        return;
    const RectF changed = BuildMask(&previous);
    ForEachPaged([&](CWorldMapItemImagePaged& item) { item.MarkChunksInRect(changed); });
}

// Updates the current floor's mask pixels and makes a new texture from them. Returns the map-space
// box around the sectors whose state changed; it stays inside out, minimum above maximum, when
// previous is null or no sector of this floor changed.
RectF CWorldMapManager::BuildMask(const std::vector<uint32_t>* previous) {
    RectF changed{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    ASSERTMSG(m_dataFloor != nullptr, "m_dataFloor != NULL");
    MaskEntry& entry = m_maskCache[m_dataFloor->floorId];
    const size_t bytes = static_cast<size_t>(WORLD_MAP_MASK_SIZE) * WORLD_MAP_MASK_SIZE;
    if (entry.pixels.empty())
        entry.pixels.assign(bytes, 0);
    // Drawing only adds pixels, so hiding a sector means clearing the mask and drawing all
    // revealed sectors again. With sectors 0 to 2 on this floor, going from bits 101 to 111 draws
    // sector 1 alone, while going from 101 to 001 clears the mask and redraws sector 0.
    bool zero = !previous || previous->size() > m_revealed.size();
    for (uint32_t m = 0; m < m_dataFloor->mapCount && previous && !zero; ++m) {
        const DataMap& map = m_dataFloor->maps[m];
        for (uint32_t s = 0; s < map.sectorCount && !zero; ++s)
            zero = IsRevealed(*previous, map.sectors[s].sectorId) && !IsRevealed(m_revealed, map.sectors[s].sectorId);
    }
    if (zero)
        std::fill(entry.pixels.begin(), entry.pixels.end(), 0);

    CPolygonRasterizer raster({WORLD_MAP_MASK_SIZE, WORLD_MAP_MASK_SIZE});
    bool drawn = false;
    for (uint32_t m = 0; m < m_dataFloor->mapCount; ++m) {
        const DataMap& map = m_dataFloor->maps[m];
        for (uint32_t s = 0; s < map.sectorCount; ++s) {
            const Ui::WorldMapManagers::DataSector& sector = map.sectors[s];
            const bool now = IsRevealed(m_revealed, sector.sectorId);
            const bool before = previous && IsRevealed(*previous, sector.sectorId);
            if (now != before || !previous) {
                for (uint32_t p = 0; p < sector.pointCount && previous; ++p) {
                    const Vec2 point = WorldToMapInRects(PointOf(sector.points[p]), map.worldRect, map.continentRect);
                    changed = {std::min(changed.x0, point.x), std::min(changed.y0, point.y),
                               std::max(changed.x1, point.x), std::max(changed.y1, point.y)};
                }
            }
            // Skips hidden sectors, those unchanged since the previous state unless the mask was
            // cleared, and those with too few points to form an edge.
            if (!now || (!zero && now == before) || sector.pointCount < 2)
                continue;
            for (uint32_t p = 0; p < sector.pointCount; ++p) {
                int32_t a[2], b[2];
                WorldToMask(a, PointOf(sector.points[p]), map);
                WorldToMask(b, PointOf(sector.points[(p + 1) % sector.pointCount]), map);
                raster.AddEdge({a[0], a[1]}, {b[0], b[1]});
            }
            raster.Resolve();
            drawn = true;
        }
    }
    if (drawn) {
        std::vector<uint8_t> filled(bytes, 0);
        raster.ExpandToBytes(filled.data());
        // Merged with OR so that pixels set by earlier calls remain.
        for (size_t i = 0; i < bytes; ++i)
            entry.pixels[i] |= filled[i];
    }
    IMapGraphics* graphics = WorldMapGraphics();
    // The old texture is released on each call, so a pointer from GetMaskTexture should be fetched
    // again after the mask changes.
    if (entry.texture)
        graphics->ReleaseTexture(entry.texture);
    entry.texture = graphics->CreateMaskTexture(entry.pixels.data());
    return changed;
}

void CWorldMapManager::ClearMaskCache() {
    IMapGraphics* graphics = WorldMapGraphics();
    for (auto& [id, entry] : m_maskCache)
        if (entry.texture)
            graphics->ReleaseTexture(entry.texture);
    m_maskCache.clear();
}

// Never builds a mask: null means no floor or nothing cached for it. The pixels belong to the
// cache and are gone after ClearMaskCache.
const uint8_t* CWorldMapManager::GetMaskPixels() const {
    if (!m_dataFloor)
        return nullptr;
    auto found = m_maskCache.find(m_dataFloor->floorId);
    return found == m_maskCache.end() || found->second.pixels.empty() ? nullptr : found->second.pixels.data();
}

// Builds the mask on demand, which is needed after SetContinent has emptied the cache.
CIGrTexture* CWorldMapManager::GetMaskTexture() {
    if (!m_dataFloor)
        return nullptr;
    auto found = m_maskCache.find(m_dataFloor->floorId);
    if (found == m_maskCache.end() || found->second.pixels.empty())
        BuildMask(nullptr);
    return m_maskCache[m_dataFloor->floorId].texture;
}

bool CWorldMapManager::IsRevealedInRect(const RectI& rect) {
    ASSERTMSG(m_dataFloor != nullptr, "m_dataFloor != NULL");
    for (uint32_t m = 0; m < m_dataFloor->mapCount; ++m) {
        const DataMap& map = m_dataFloor->maps[m];
        for (uint32_t s = 0; s < map.sectorCount; ++s) {
            const Ui::WorldMapManagers::DataSector& sector = map.sectors[s];
            const int32_t* b = sector.maskBounds;
            // Strict comparisons mean that touching edges do not overlap: bounds ending at 10 miss
            // a rectangle starting at 10. Only the box is tested, so a match does not prove that
            // the sector's outline reaches into the rectangle.
            if (IsRevealed(m_revealed, sector.sectorId) && b[0] < rect.x1 && rect.x0 < b[2] && b[1] < rect.y1 &&
                rect.y0 < b[3])
                return true;
        }
    }
    return false;
}

// Overlays live on level item 0 alone; the id returned is that item's and is what RemoveOverlay
// expects.
uint32_t CWorldMapManager::AddOverlay(NMap::IPagedImage* texture, uint32_t subImage, float scale) {
    ASSERTMSG(m_levels[0] != nullptr, "plane != NULL");
    return m_levels[0]->AddOverlay(texture, subImage, scale);
}

void CWorldMapManager::RemoveOverlay(uint32_t id) {
    ASSERTMSG(m_levels[0] != nullptr, "plane != NULL");
    m_levels[0]->RemoveOverlay(id);
}

void CWorldMapManager::RemoveAllOverlays() {
    ASSERTMSG(m_levels[0] != nullptr, "plane != NULL");
    m_levels[0]->RemoveAllOverlays();
}

}  // namespace WorldMap

namespace {

// Shared by all renderers, so a change noted for one object alters the picture key of each. It is
// a plain integer without locking, so calls need to stay on one thread.
uint32_t s_objectLooks = 0;

}  // namespace

// For changes to an object's look that its model pointer, position, rotation, scale and loaded
// state do not show.
void WorldMapNoteObjectLook() {
    ++s_objectLooks;
}

uint32_t WorldMapObjectLookCount() {
    return s_objectLooks;
}

// The caller owns the result and hands it back to WorldMapRendererDestroy, which also accepts
// null.
WorldMap::CWorldMapManager* WorldMapRendererCreate(const WorldMap::ViewportSize& viewport) {
    return new WorldMap::CWorldMapManager(viewport);
}

void WorldMapRendererDestroy(WorldMap::CWorldMapManager* renderer) {
    delete renderer;
}
