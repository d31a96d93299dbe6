/*
 * Builds and animates the map's image items: a paged image cut into chunks, a single-colour
 * rectangle and a pair of scrolling cloud textures. For the paged image, SetImages opens the
 * layers, then Update picks a chunk range, creates missing models and steps the chunks through
 * loading, fading in, visible and fading out. Chunks that have faded in are marked in the coverage
 * the item was given, which it queries before it lets its own chunks go. Overlay changes only flag
 * chunks; a later active Update builds replacement models that cross-fade in. m_revision counts
 * the changes that a picture key must show.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapItems.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/PagedImage/PagedImage.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace WorldMap {

namespace {

// Shared by every paged item: the first id is 1.
uint32_t s_overlayCounter = 0;

// Converting a float outside the int32_t range is undefined, so the value is limited first; a
// billion also leaves room for the + 1 in ChunkRange. Truncation goes toward zero: -0.5 becomes 0.
int32_t TruncClamped(float value) {
    return static_cast<int32_t>(std::clamp(value, -1.0e9f, 1.0e9f));
}

// Looks at the distance only, not at the velocity. 0.001 is about a quarter of one of the 255
// opacity steps.
bool Near(const CSpringDamper& spring) {
    return std::fabs(spring.m_target - spring.m_value) <= 0.001f;
}

// Ends a fade exactly at 1 and without velocity, so that a later fade out starts from rest. It
// suits only fades that run toward 1.
void Settle(CSpringDamper& spring) {
    spring.m_value = 1.0f;
    spring.m_target = 1.0f;
    spring.m_velocity = 0.0f;
}

}  // namespace

// Items of neighbouring index lie WORLD_MAP_ITEM_SUBSORT_MAX apart. The bound on subsort keeps
// each item's values within less than two thirds of that distance, so no subsort can move a model
// into the band of another item.
int32_t WorldMapItemSort(int32_t index, int32_t subsort) {
    ASSERTMSG(std::abs(subsort) < WORLD_MAP_ITEM_SUBSORT_MAX / 3,
              "MathAbs(subsort) < WORLD_MAP_ITEM_SUBSORT_MAX / 3");
    return index * WORLD_MAP_ITEM_SUBSORT_MAX + 8 + subsort;
}

void PictureKeyAdd(std::vector<uint32_t>* key, uint32_t value) {
    key->push_back(value);
}

void PictureKeyAdd(std::vector<uint32_t>* key, int32_t value) {
    key->push_back(static_cast<uint32_t>(value));
}

// Stores the exact bits, so even the smallest change of the value makes a different key; a cast to
// an integer would lose the fraction.
void PictureKeyAdd(std::vector<uint32_t>* key, float value) {
    key->push_back(std::bit_cast<uint32_t>(value));
}

// Adds two words whatever the pointer size, which keeps key layouts alike. The widening to 64 bits
// comes before the shift because shifting a 32-bit value by 32 is undefined.
void PictureKeyAdd(std::vector<uint32_t>* key, const void* pointer) {
    const auto bits = reinterpret_cast<uintptr_t>(pointer);
    key->push_back(static_cast<uint32_t>(bits));
    key->push_back(static_cast<uint32_t>(static_cast<uint64_t>(bits) >> 32));
}

//============================================================================
// Paged item
//============================================================================

CWorldMapItemImagePaged::CWorldMapItemImagePaged(IWorldMapMaskProvider* maskProvider, CWorldMapCoverage* coverage,
                                                 CIGrScene* scene, int32_t index)
    : CWorldMapItem(scene, index), m_maskProvider(maskProvider), m_coverage(coverage) {
    // Colour 0 is fully transparent black. This texture fills the slots of a chunk model that have
    // nothing of their own.
    m_fallback = WorldMapGraphics()->CreateColorTexture(0);
}

CWorldMapItemImagePaged::~CWorldMapItemImagePaged() {
    if (m_fallback)
        WorldMapGraphics()->ReleaseTexture(m_fallback);
    m_fallback = nullptr;
    RemoveAllOverlays();
    ClearLayers();
}

// Empties the chunk but leaves its map entry to the caller, since ClearLayers calls this while it
// iterates over m_chunks.
void CWorldMapItemImagePaged::DeleteChunk(MapChunk& chunk) {
    IMapGraphics* graphics = WorldMapGraphics();
    if (chunk.model)
        graphics->Release(chunk.model);
    for (ChunkTransition& transition : chunk.transitions)
        if (transition.model)
            graphics->Release(transition.model);
    chunk.model = nullptr;
    chunk.transitions.clear();
}

// Overlays and m_visible stay as they are. As m_chunks is empty afterwards, the next active Update
// with ready layers fills the range again even if it has not changed, and the new chunks look up
// the overlays themselves.
void CWorldMapItemImagePaged::ClearLayers() {
    IMapGraphics* graphics = WorldMapGraphics();
    for (ItemLayer& layer : m_layers) {
        if (layer.paged)
            layer.paged->Release();
        if (layer.simple)
            graphics->ReleaseTexture(layer.simple);
    }
    m_layers.clear();
    for (auto& [key, chunk] : m_chunks)
        DeleteChunk(chunk);
    m_chunks.clear();
    ++m_revision;
}

// desc0 gives the reference size that sets the grid: 2048 x 1024 makes 4 columns and 2 rows,
// stretched over mapSize. Either all five layers open, or the item ends with no layers and a 0 x 0
// grid, at which Update returns before it makes chunks.
void CWorldMapItemImagePaged::SetImages(const ItemLayerDesc& desc0, const ItemLayerDesc& desc1,
                                        const ItemLayerDesc& desc2, Vec2 mapSize) {
    ClearLayers();
    m_columns = m_rows = 0;
    const uint32_t refW = desc0.width, refH = desc0.height;
    if (refW % CHUNK_TEXTURE_RESOLUTION != 0 || refH % CHUNK_TEXTURE_RESOLUTION != 0) {
        LogPrintf(LOG_ERROR,
                  "WorldMap: image %S of %u x %u is not cut in 512-pixel chunks "
                  "(referenceSize %% CHUNK_TEXTURE_RESOLUTION == 0); it is not drawn",
                  desc0.file ? desc0.file : u"", refW, refH);
        return;
    }
    m_mapSize = mapSize;
    m_columns = refW >> 9;
    m_rows = refH >> 9;
    // A size of 0 passes the remainder test above, and the chunk size below would divide by it.
    if (m_columns == 0 || m_rows == 0) {
        m_columns = m_rows = 0;
        return;
    }
    m_chunkSize = {mapSize.x / static_cast<float>(m_columns), mapSize.y / static_cast<float>(m_rows)};
    const ItemLayerDesc descs[5] = {
        desc0, desc1, desc2,
        {WorldMapAsset(WORLD_MAP_ASSET_FIXED_TEXTURE_0), 0, 256, 256, ITEM_LAYER_SIMPLE},
        {WorldMapAsset(WORLD_MAP_ASSET_FIXED_TEXTURE_1), 0, 0, 0, ITEM_LAYER_SIMPLE},
    };
    IMapGraphics* graphics = WorldMapGraphics();
    bool complete = true;
    for (const ItemLayerDesc& desc : descs) {
        if (!desc.file) {
            complete = false;
            break;
        }
        ItemLayer layer{desc.kind, nullptr, desc.width, desc.height, desc.subImage, 0.0f, 0.0f, nullptr};
        if (desc.kind == ITEM_LAYER_PAGED) {
            layer.paged = graphics->CreatePagedImage(desc.file);
            if (!layer.paged) {
                complete = false;
                break;
            }
            layer.paged->SetMemoryBudget(PAGED_ITEM_BUDGET_KB);
            // A layer half as wide as the reference gets 0.5, so one of its pages spans two chunk
            // columns. Simple layers keep a ratio of 0 and so never choose a sub-rectangle in
            // CreateChunkModel.
            layer.ratioX = static_cast<float>(desc.width) / static_cast<float>(refW);
            layer.ratioY = static_cast<float>(desc.height) / static_cast<float>(refH);
        } else {
            ASSERTMSG(desc.kind == ITEM_LAYER_SIMPLE, "layer != NULL");
            layer.simple = graphics->CreateFileTexture(desc.file);
            if (!layer.simple) {
                complete = false;
                break;
            }
        }
        m_layers.push_back(layer);
    }
    if (!complete) {
        ClearLayers();
        m_columns = m_rows = 0;
    }
}

// Bit 0 sets where the dimming spring heads, so it takes effect gradually; bit 1 switches a shader
// constant at the next draw. With flags 2 the spring goes to 0 while the interior flag is 1.
void CWorldMapItemImagePaged::SetInteriorFlags(uint32_t flags) {
    m_interior.m_target = (flags & 1) ? 1.0f : 0.0f;
    m_interiorFlag = (flags >> 1) & 1;
}

// Gives a half-open range with one spare chunk on each side, cut to the grid. With chunks of 512,
// no offset and 4 columns, x from 600 to 1100 truncates to 1 and 2, widens to 0 and 3, and gives
// x0 = 0 and x1 = 4. Even a rectangle off the map yields at least one chunk. The grid must not be
// empty, or the upper limit of the clamp would fall below the lower one.
RectI CWorldMapItemImagePaged::ChunkRange(const RectF& r) const {
    const int32_t nx = static_cast<int32_t>(m_columns), ny = static_cast<int32_t>(m_rows);
    RectI range;
    range.x0 = std::clamp(TruncClamped((r.x0 - m_offset.x) / m_chunkSize.x) - 1, 0, nx - 1);
    range.y0 = std::clamp(TruncClamped((r.y0 - m_offset.y) / m_chunkSize.y) - 1, 0, ny - 1);
    range.x1 = std::clamp(TruncClamped((r.x1 - m_offset.x) / m_chunkSize.x) + 1, 0, nx - 1) + 1;
    range.y1 = std::clamp(TruncClamped((r.y1 - m_offset.y) / m_chunkSize.y) + 1, 0, ny - 1) + 1;
    return range;
}

bool CWorldMapItemImagePaged::InRange(ChunkKey key) const {
    return key.x >= m_visible.x0 && key.x < m_visible.x1 && key.y >= m_visible.y0 && key.y < m_visible.y1;
}

RectI CWorldMapItemImagePaged::TruncatedView() const {
    return {TruncClamped(m_current.x0), TruncClamped(m_current.y0), TruncClamped(m_current.x1),
            TruncClamped(m_current.y1)};
}

// Without coverage or with a negative index there is nothing to wait for, so true lets an inactive
// item's chunks fade out at once. Otherwise the chunk stays until the coverage reports some level
// for its area in the current view.
bool CWorldMapItemImagePaged::CoveredElsewhere(ChunkKey key) const {
    if (!m_coverage || m_index < 0)
        return true;
    return m_coverage->Query(static_cast<uint32_t>(m_index), key, TruncatedView()) != COVERAGE_NONE;
}

// Asks the paged layers only. With no layers the answer is true, so Update tests m_layers.empty()
// itself.
bool CWorldMapItemImagePaged::LayersReady() const {
    for (const ItemLayer& layer : m_layers)
        if (layer.paged && !layer.paged->IsReady())
            return false;
    return true;
}

// Slots 0 to 4 hold the layers, 5 an overlay page and 6 the mask; a slot without a texture takes
// m_fallback, so a missing page does not stop the model. Subsort 1 is for the chunk's base model
// and 2 for a replacement that fades in over it. The result may be null.
CIGrModel* CWorldMapItemImagePaged::CreateChunkModel(ChunkKey key, int32_t subsort) {
    // Chunk rows count up from y = 0 while image rows count down from the top: with 4 rows, key.y
    // 0 is image row 3.
    const int32_t rowImg = static_cast<int32_t>(m_rows) - key.y - 1;
    CIGrTexture* textures[CHUNK_TEXTURES] = {};
    // Holds just the page textures, whose references are given back once the model is built. The
    // simple layers, the fallback and the mask are not this method's to release.
    std::vector<CIGrTexture*> acquired;
    // A page's texture leaves the service's cache at once: the model holds it.
    auto takePage = [&](NMap::IPagedImage* image, uint32_t layer, NMap::PagedImageCoord coord) -> CIGrTexture* {
        if (!image->HasPage(layer, coord))
            return nullptr;
        CIGrTexture* texture = image->GetPageTexture(layer, coord);
        image->ReleasePage(layer, coord);
        if (texture)
            acquired.push_back(texture);
        return texture;
    };
    float sL = 0.0f, sR = 1.0f, sT = 0.0f, sB = 1.0f;
    for (size_t i = 0; i < m_layers.size() && i < 5; ++i) {
        const ItemLayer& layer = m_layers[i];
        CIGrTexture* texture = nullptr;
        if (layer.kind == ITEM_LAYER_PAGED) {
            // Scales the chunk's place to the layer's pages: at a ratio of 0.5, chunk columns 4
            // and 5 both use page column 2.
            const NMap::PagedImageCoord coord{
                static_cast<uint32_t>(std::max(0.0f, std::trunc(static_cast<float>(key.x) * layer.ratioX))),
                static_cast<uint32_t>(std::max(0.0f, std::trunc(static_cast<float>(rowImg) * layer.ratioY)))};
            texture = takePage(layer.paged, layer.subImage, coord);
        } else {
            texture = layer.simple;
        }
        textures[i] = texture ? texture : m_fallback;
        // Picks the half of the shared page that belongs to this chunk. At a ratio of 0.5, column
        // 5 is odd and takes u from 0.5 to 1, column 4 takes 0 to 0.5. Other ratios leave the
        // bounds alone.
        if (layer.ratioX == 0.5f) {
            sL = (key.x & 1) ? 0.5f : 0.0f;
            sR = sL + 0.5f;
        }
        if (layer.ratioY == 0.5f) {
            sT = (rowImg & 1) ? 0.5f : 0.0f;
            sB = sT + 0.5f;
        }
    }
    CIGrTexture* overlay = nullptr;
    // There is one overlay slot, so the first overlay found with a page for this chunk is the one
    // shown. Its pages are looked up by the chunk's own column and image row.
    for (auto& [id, entry] : m_overlays) {
        const NMap::PagedImageCoord coord{static_cast<uint32_t>(key.x), static_cast<uint32_t>(rowImg)};
        if ((overlay = takePage(entry.texture, entry.subImage, coord)) != nullptr)
            break;
    }
    textures[5] = overlay ? overlay : m_fallback;
    CIGrTexture* mask = m_maskProvider ? m_maskProvider->GetMaskTexture() : nullptr;
    textures[6] = mask ? mask : m_fallback;

    // The chunk's part of the whole image: in a 4 x 4 grid, key (1, 0) has u from 0.25 to 0.5 and
    // v from 0.75 to 1.
    const float cols = static_cast<float>(m_columns), rows = static_cast<float>(m_rows);
    const float cL = static_cast<float>(key.x) / cols, cR = static_cast<float>(key.x + 1) / cols;
    const float cT = static_cast<float>(rowImg) / rows, cB = static_cast<float>(m_rows - key.y) / rows;
    const float w = m_chunkSize.x, h = m_chunkSize.y;
    // The corners at y = 0 take the larger v, which undoes the opposite direction of the image
    // rows. Positions start at 0 because SetDrawValues moves the model into place.
    const ChunkVertex vertices[4] = {
        {0, 0, 0, 0, 1, sL, sB, cL, cB},
        {0, h, 0, 0, 0, sL, sT, cL, cT},
        {w, 0, 0, 1, 1, sR, sB, cR, cB},
        {w, h, 0, 1, 0, sR, sT, cR, cT},
    };
    IMapGraphics* graphics = WorldMapGraphics();
    CIGrModel* model = graphics->CreateChunkModel(vertices, textures, CHUNK_TEXTURES);
    for (CIGrTexture* texture : acquired)
        graphics->ReleaseTexture(texture);
    if (model) {
        graphics->SetSort(model, WorldMapItemSort(m_index, subsort));
        graphics->SetStereoAboveParam(model);
    }
    return model;
}

void CWorldMapItemImagePaged::SendConstants(CIGrModel* model, float dim, bool always, MapChunk* chunk) {
    IMapGraphics* graphics = WorldMapGraphics();
    const float blend = m_blend.m_value;
    if (always || std::fabs(blend - chunk->lastBlend) > 0.001f) {
        const float v[4] = {blend, blend, blend, blend};
        graphics->SetConstant(model, CHUNK_CONST_BLEND, v);
        if (!always)
            chunk->lastBlend = blend;
    }
    const float player[4] = {m_playerFraction.x, m_playerFraction.y, 0.0f, 0.0f};
    graphics->SetConstant(model, CHUNK_CONST_PLAYER, player);
    const float pixel[4] = {m_pixelSize.x, m_pixelSize.y, 0.0f, 0.0f};
    graphics->SetConstant(model, CHUNK_CONST_PIXEL_SIZE, pixel);
    const float floor = static_cast<float>(m_floorId);
    const float floorValue[4] = {floor, floor, floor, floor};
    graphics->SetConstant(model, CHUNK_CONST_FLOOR, floorValue);
    // The constant is inverted: it is 0 while the interior flag is set.
    const float lit = m_interiorFlag ? 0.0f : 1.0f;
    const float interior[4] = {lit, lit, lit, lit};
    graphics->SetConstant(model, CHUNK_CONST_INTERIOR, interior);
    if (always || std::fabs(dim - chunk->lastDim) > 0.001f) {
        const float v[4] = {dim, dim, dim, dim};
        graphics->SetConstant(model, CHUNK_CONST_DIM, v);
        if (!always)
            chunk->lastDim = dim;
    }
}

void CWorldMapItemImagePaged::SetDrawValues(ChunkKey key, MapChunk& chunk) {
    IMapGraphics* graphics = WorldMapGraphics();
    const float x = m_offset.x + static_cast<float>(key.x) * m_chunkSize.x;
    const float y = m_offset.y + static_cast<float>(key.y) * m_chunkSize.y;
    // Zooming in weakens the interior dimming. With the spring at 1, zoom 1 gives k = 1 and dim =
    // 0.5, zoom 2 gives 0.5 and 0.75, and zoom 3 gives 0 and 1, which is no dimming. With the
    // spring at 0, dim is 1 at any zoom.
    const float k = m_zoom > 1.0f ? 1.0f - (m_zoom - 1.0f) * 0.5f : 1.0f;
    const float dim = (1.0f - m_interior.m_value * k) * 0.5f + 0.5f;
    if (chunk.model) {
        graphics->SetTranslation(chunk.model, x, y);
        if (chunk.state != CHUNK_VISIBLE)
            graphics->SetOpacity(chunk.model, static_cast<uint32_t>(chunk.fade.m_value * 255.0f));
        SendConstants(chunk.model, dim, false, &chunk);
    }
    if (!chunk.transitions.empty()) {
        ChunkTransition& transition = chunk.transitions[chunk.cursor];
        ASSERTMSG(transition.model != nullptr, "transition.model != NULL");
        // The cross-fading model sits where the chunk does.
        graphics->SetTranslation(transition.model, x, y);
        // Both fades multiply, so a replacement also follows its chunk when that fades: 0.5 and
        // 0.5 give 63 of 255.
        graphics->SetOpacity(transition.model,
                             static_cast<uint32_t>(transition.fade.m_value * chunk.fade.m_value * 255.0f));
        SendConstants(transition.model, dim, true, &chunk);
    }
}

// The target rectangle chooses the chunks, while current gives the pixel size and the view for
// coverage queries. Overlays come first, then the range, the springs and the chunk states, so that
// a chunk created here can already be attached in the same call. An inactive item creates nothing
// but still runs its fades.
void CWorldMapItemImagePaged::Update(float dt, const RectF& current, const RectF& target, Vec2 playerFraction,
                                     float zoom, bool active) {
    ASSERTMSG(MathRectIsValid(current), "MathRectIsValid(rect)");
    if (RectHeight(current) == 0.0f || m_viewportHeight <= 0.0f)
        m_pixelSize = {1.0f, 1.0f};
    else
        m_pixelSize = {RectWidth(current) / m_viewportHeight, RectHeight(current) / m_viewportHeight};
    m_playerFraction = playerFraction;
    m_zoom = zoom;
    m_current = current;
    if (m_columns == 0 || m_rows == 0 || m_layers.empty())
        return;
    // Until the paged layers are ready, m_visible and the springs stand still, so no chunk is
    // built without page data and no fade is used up unseen.
    if (!LayersReady())
        return;
    // An overlay is applied once, when its texture is ready. MarkOverlay resets m_visible if it
    // flags a chunk, so this must come before the comparison below for the replacements to be
    // built in this same call.
    for (auto& [id, overlay] : m_overlays) {
        if (!overlay.applied && overlay.texture->IsReady()) {
            overlay.applied = true;
            MarkOverlay(overlay);
        }
    }
    const RectI range = ChunkRange(target);
    const bool changed = range.x0 != m_visible.x0 || range.y0 != m_visible.y0 || range.x1 != m_visible.x1 ||
                         range.y1 != m_visible.y1;
    // The second condition serves an item that has no chunks although the range is the same, as
    // after SetImages or when it becomes active over a view that has not moved.
    if (changed || (active && m_chunks.empty())) {
        if (active) {
            for (int32_t y = range.y0; y < range.y1; ++y) {
                for (int32_t x = range.x0; x < range.x1; ++x) {
                    const ChunkKey key{x, y};
                    auto found = m_chunks.find(key);
                    if (found == m_chunks.end()) {
                        MapChunk chunk;
                        chunk.model = CreateChunkModel(key, 1);
                        const bool covered = m_coverage && m_index >= 0 &&
                                             [&] {
                                                 // A chunk in an area where the coverage reports a
                                                 // higher index starts at full opacity, as its fade
                                                 // would take place beneath that item. Any other
                                                 // starts at 0.
                                                 const uint32_t level = m_coverage->Query(
                                                     static_cast<uint32_t>(m_index), key, TruncatedView());
                                                 return level > static_cast<uint32_t>(m_index) &&
                                                        level < COVERAGE_NONE;
                                             }();
                        chunk.fade = {0.3f, covered ? 1.0f : 0.0f, 1.0f, 0.0f};
                        m_chunks.emplace(key, std::move(chunk));
                        ++m_revision;
                    } else if (found->second.replace) {
                        found->second.replace = false;
                        // The replacement waits in the list while the old model stays on show. If
                        // no model can be made, the old one simply remains.
                        if (CIGrModel* model = CreateChunkModel(key, 2))
                            found->second.transitions.push_back({model, {0.3f, 0.0f, 1.0f, 0.0f}, 0});
                    }
                }
            }
        }
        // Stored for an inactive item too, because InRange decides from it which of the remaining
        // chunks may leave.
        m_visible = range;
    }
    m_blend.Update(dt);
    m_interior.Update(dt);

    IMapGraphics* graphics = WorldMapGraphics();
    std::vector<ChunkKey> leaving;
    for (auto& [key, chunk] : m_chunks) {
        // Anything but a chunk at rest changes what its models show.
        if (chunk.state != CHUNK_VISIBLE || !chunk.transitions.empty())
            ++m_revision;
        if (!chunk.transitions.empty()) {
            ChunkTransition& transition = chunk.transitions[chunk.cursor];
            // State 0 waits for the model to load and attaches it with its place and opacity
            // already due; state 1 runs the fade. Only the transition at the cursor advances, so
            // several replacements play one after another.
            if (transition.state == 0) {
                if (graphics->IsLoaded(transition.model)) {
                    graphics->Attach(transition.model, m_scene);
                    SetDrawValues(key, chunk);
                    transition.state = 1;
                }
            } else {
                transition.fade.Update(dt);
                if (Near(transition.fade)) {
                    // The faded-in replacement becomes the base model and the old one is released.
                    // Its sort value drops from subsort 2 to 1, so that the next replacement again
                    // lies above it.
                    if (chunk.model)
                        graphics->Release(chunk.model);
                    chunk.model = transition.model;
                    graphics->SetSort(chunk.model, WorldMapItemSort(m_index, 1));
                    Settle(transition.fade);
                    if (++chunk.cursor >= chunk.transitions.size()) {
                        chunk.transitions.clear();
                        chunk.cursor = 0;
                    }
                }
            }
        }
        const bool inRange = InRange(key);
        switch (chunk.state) {
        case CHUNK_LOADING:
            // A chunk without a model, or with one still loading, stays in this state wherever the
            // view goes.
            if (chunk.model && graphics->IsLoaded(chunk.model)) {
                graphics->Attach(chunk.model, m_scene);
                SetDrawValues(key, chunk);
                chunk.state = CHUNK_FADING_IN;
            }
            break;
        case CHUNK_FADING_IN:
            chunk.fade.Update(dt);
            SetDrawValues(key, chunk);
            if (Near(chunk.fade)) {
                // Marked only after the fade is complete, so other items do not drop their chunks
                // while this one is still translucent.
                if (m_coverage && m_index >= 0)
                    m_coverage->Mark(static_cast<uint32_t>(m_index), key, true);
                Settle(chunk.fade);
                chunk.state = CHUNK_VISIBLE;
            }
            break;
        case CHUNK_VISIBLE:
            SetDrawValues(key, chunk);
            if (active && inRange) {
                chunk.timer = CHUNK_LINGER_SECONDS;
            } else {
                chunk.timer -= dt;
                // Out of range, a chunk lingers for CHUNK_LINGER_SECONDS before it fades, so small
                // movements back and forth do not rebuild it. In range but inactive, it stays
                // until CoveredElsewhere agrees, which avoids a hole while another item loads.
                if ((!inRange && chunk.timer <= 0.0f) || (inRange && CoveredElsewhere(key))) {
                    if (m_coverage && m_index >= 0)
                        m_coverage->Mark(static_cast<uint32_t>(m_index), key, false);
                    chunk.fade.m_target = 0.0f;
                    chunk.state = CHUNK_FADING_OUT;
                    ++m_revision;
                }
            }
            break;
        case CHUNK_FADING_OUT:
            chunk.fade.Update(dt);
            SetDrawValues(key, chunk);
            // A chunk that is wanted again turns round from its present opacity and keeps its
            // model. Its coverage mark returns only when the fade in has finished.
            if (active && inRange) {
                chunk.state = CHUNK_FADING_IN;
                chunk.fade.m_target = 1.0f;
            } else if (Near(chunk.fade)) {
                leaving.push_back(key);
            }
            break;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'chunkPtr->state'");
        }
    }
    // Erased after the loop, because erasing an entry inside the range-based loop would invalidate
    // its iterator.
    for (const ChunkKey& key : leaving) {
        auto found = m_chunks.find(key);
        DeleteChunk(found->second);
        m_chunks.erase(found);
        ++m_revision;
    }
}

// m_revision stands for the changes to chunks, models and overlays; the other values go straight
// to the shader or into the dimming and can change while all chunks are at rest. A new input to
// SendConstants or SetDrawValues needs a place here too.
void CWorldMapItemImagePaged::AppendPictureKey(std::vector<uint32_t>* key) const {
    PictureKeyAdd(key, m_revision);
    PictureKeyAdd(key, static_cast<uint32_t>(m_chunks.size()));
    PictureKeyAdd(key, m_playerFraction.x);
    PictureKeyAdd(key, m_playerFraction.y);
    PictureKeyAdd(key, m_pixelSize.x);
    PictureKeyAdd(key, m_pixelSize.y);
    PictureKeyAdd(key, m_floorId);
    PictureKeyAdd(key, m_interiorFlag);
    PictureKeyAdd(key, m_blend.m_value);
    PictureKeyAdd(key, m_interior.m_value);
    PictureKeyAdd(key, m_zoom);
}

void CWorldMapItemImagePaged::MarkChunksInRect(const RectF& rect) {
    if (m_layers.empty() || m_columns == 0 || m_rows == 0)
        return;
    const RectI range = ChunkRange(rect);
    for (int32_t y = range.y0; y < range.y1; ++y)
        for (int32_t x = range.x0; x < range.x1; ++x) {
            auto found = m_chunks.find(ChunkKey{x, y});
            if (found != m_chunks.end()) {
                found->second.replace = true;
                // An empty range never equals a result of ChunkRange, which holds at least one
                // chunk, so the next Update that gets as far as the range walks it again and meets
                // the flagged chunks.
                m_visible = {};
                ++m_revision;
            }
        }
}

// Takes pixels counted from the top of the image and flips them to map y. With a map height of
// 2048, y = 0 and height 512 become 1536 to 2048. One pixel counts as one map unit here.
void CWorldMapItemImagePaged::MarkChunksInPixelRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    const float h = m_mapSize.y;
    MarkChunksInRect({static_cast<float>(x), h - static_cast<float>(y + height), static_cast<float>(x + width),
                      h - static_cast<float>(y)});
}

// The result holds x, y, width and height in its four fields, not two corners. For pages in
// columns 1 to 2 of 512 pixels, scale 1 gives x = 512 and width 1024, scale 2 gives 256 and 512.
// All zeros mean that there are no pages or that a scale is not positive.
RectI CWorldMapItemImagePaged::OverlayPixelRect(const ImageOverlay& overlay) const {
    TFArray<NMap::PagedImageCoord> pages;
    overlay.texture->GetPagesOfLayer(overlay.subImage, &pages);
    if (pages.Count() == 0 || overlay.scaleX <= 0.0f || overlay.scaleY <= 0.0f)
        return {0, 0, 0, 0};
    uint32_t minC = UINT32_MAX, minR = UINT32_MAX, maxC = 0, maxR = 0;
    for (uint32_t i = 0; i < pages.Count(); ++i) {
        minC = std::min(minC, pages[i].x);
        maxC = std::max(maxC, pages[i].x);
        minR = std::min(minR, pages[i].y);
        maxR = std::max(maxR, pages[i].y);
    }
    uint32_t pw = 0, ph = 0;
    overlay.texture->GetPageSize(&pw, &ph, overlay.subImage);
    const float fw = static_cast<float>(pw), fh = static_cast<float>(ph);
    const int32_t x = TruncClamped(static_cast<float>(minC) * fw / overlay.scaleX);
    const int32_t y = TruncClamped(static_cast<float>(minR) * fh / overlay.scaleY);
    const int32_t w = TruncClamped(fw * static_cast<float>(maxC + 1) / overlay.scaleX) - x;
    const int32_t h = TruncClamped(fh * static_cast<float>(maxR + 1) / overlay.scaleY) - y;
    return {x, y, w, h};
}

void CWorldMapItemImagePaged::MarkOverlay(const ImageOverlay& overlay) {
    const RectI r = OverlayPixelRect(overlay);
    // x1 and y1 are the width and height here, so an overlay without pages flags nothing.
    if (r.x1 > 0 && r.y1 > 0)
        MarkChunksInPixelRect(r.x0, r.y0, r.x1, r.y1);
}

// Takes its own reference, so the caller may release the texture straight after. No chunk is
// flagged yet: Update does that once the texture is ready. The id is unique among all paged items,
// as they share the counter.
uint32_t CWorldMapItemImagePaged::AddOverlay(NMap::IPagedImage* texture, uint32_t subImage, float scale) {
    texture->AddRef();
    const uint32_t id = ++s_overlayCounter;
    m_overlays[id] = {texture, subImage, scale, scale, false};
    ++m_revision;
    return id;
}

void CWorldMapItemImagePaged::RemoveOverlay(uint32_t id) {
    auto found = m_overlays.find(id);
    if (found == m_overlays.end())
        return;
    // The area is worked out from the texture's pages, so this has to come before the release. The
    // chunks are rebuilt in a later Update, by which time the overlay is out of the map.
    MarkOverlay(found->second);
    found->second.texture->Release();
    m_overlays.erase(found);
    ++m_revision;
}

void CWorldMapItemImagePaged::RemoveAllOverlays() {
    for (auto& [id, overlay] : m_overlays)
        MarkOverlay(overlay);
    for (auto& [id, overlay] : m_overlays)
        overlay.texture->Release();
    m_overlays.clear();
}

// 0xFFFFFFFF means that there is no such chunk.
uint32_t CWorldMapItemImagePaged::GetChunkState(ChunkKey key) const {
    auto found = m_chunks.find(key);
    return found == m_chunks.end() ? 0xFFFFFFFFu : found->second.state;
}

// 0 stands for an absent chunk as well as for one whose fade has not begun; GetChunkState tells
// them apart.
float CWorldMapItemImagePaged::GetChunkFade(ChunkKey key) const {
    auto found = m_chunks.find(key);
    return found == m_chunks.end() ? 0.0f : found->second.fade.m_value;
}

// The pointer is borrowed: a finished cross-fade or the end of the chunk releases the model. Null
// can also mean that the chunk exists but its model could not be made.
CIGrModel* CWorldMapItemImagePaged::GetChunkModel(ChunkKey key) const {
    auto found = m_chunks.find(key);
    return found == m_chunks.end() ? nullptr : found->second.model;
}

//============================================================================
// Simple item and clouds
//============================================================================

void CSceneShowing::Reset(CIGrModel* model, CIGrScene* scene) {
    // Forgets the previous model without detaching it, so the owner has to release that one first.
    // A new model is attached at once through the opacity of 255.
    m_model = model;
    m_scene = scene;
    m_attached = false;
    SetOpacity(255);
}

// Only a change between zero and non-zero touches the scene, so a fully transparent model is not
// drawn at all and a fade does not attach it again every frame. The opacity value itself is set by
// the owner.
void CSceneShowing::SetOpacity(uint32_t opacity) {
    const bool shown = opacity != 0;
    if (!m_model || shown == m_attached)
        return;
    IMapGraphics* graphics = WorldMapGraphics();
    if (shown)
        graphics->Attach(m_model, m_scene);
    else
        graphics->Detach(m_model);
    m_attached = shown;
}

CWorldMapItemImageSimple::~CWorldMapItemImageSimple() {
    IMapGraphics* graphics = WorldMapGraphics();
    if (m_model)
        graphics->Release(m_model);
    if (m_texture)
        graphics->ReleaseTexture(m_texture);
}

void CWorldMapItemImageSimple::Setup(uint32_t argb, Vec2 size) {
    IMapGraphics* graphics = WorldMapGraphics();
    if (m_model)
        graphics->Release(m_model);
    if (m_texture)
        graphics->ReleaseTexture(m_texture);
    m_model = nullptr;
    m_opacity = 255;
    // Drops the pointer to the released model before anything below can fail and return.
    m_showing.Reset(nullptr, nullptr);
    m_width = size.x;
    m_height = size.y;
    m_texture = graphics->CreateColorTexture(argb);
    if (!m_texture)
        return;
    m_model = graphics->CreateRectModel(m_width, m_height, m_texture);
    if (m_model) {
        m_showing.Reset(m_model, m_scene);
        graphics->SetSort(m_model, WorldMapItemSort(m_index, 0));
    }
}

// Without a model the value is not kept, and Setup starts again at 255, so the opacity has to be
// set after each Setup.
void CWorldMapItemImageSimple::SetOpacity(uint32_t opacity) {
    if (!m_model)
        return;
    m_opacity = opacity;
    WorldMapGraphics()->SetOpacity(m_model, opacity);
    m_showing.SetOpacity(opacity);
}

void CWorldMapItemImageSimple::AppendPictureKey(std::vector<uint32_t>* key) const {
    PictureKeyAdd(key, static_cast<const void*>(m_model));
    // Counts as 0 without a model, because nothing is drawn then.
    PictureKeyAdd(key, m_model ? m_opacity : 0u);
}

void CWorldMapItemImageSimple::Advance(float, const RectF&) {
    if (m_model)
        WorldMapGraphics()->SetTranslation(m_model, 0.0f, 0.0f);
}

CWorldMapItemClouds::~CWorldMapItemClouds() {
    Clear();
}

void CWorldMapItemClouds::Clear() {
    IMapGraphics* graphics = WorldMapGraphics();
    if (m_model)
        graphics->Release(m_model);
    m_model = nullptr;
    // Lets go of the model just released, so that no later call can attach or detach it.
    m_showing.Reset(nullptr, nullptr);
    for (CIGrTexture*& texture : m_textures) {
        if (texture)
            graphics->ReleaseTexture(texture);
        texture = nullptr;
    }
}

// A null name selects the built-in texture for that place. Unlike the simple item, this leaves
// m_opacity as it was; the new model is attached at once and gets that opacity in the next
// Advance.
void CWorldMapItemClouds::Setup(const wchar* first, const wchar* second, Vec2 size) {
    Clear();
    IMapGraphics* graphics = WorldMapGraphics();
    m_width = size.x;
    m_height = size.y;
    m_elapsed = 0.0f;
    m_textures[0] = graphics->CreateFileTexture(first ? first : WorldMapAsset(WORLD_MAP_ASSET_CLOUDS_0));
    m_textures[1] = graphics->CreateFileTexture(second ? second : WorldMapAsset(WORLD_MAP_ASSET_CLOUDS_1));
    // Both textures are needed. If one fails there is no model, and the other is kept until the
    // next Clear.
    if (!m_textures[0] || !m_textures[1])
        return;
    const float w = m_width, h = m_height;
    const CloudVertex vertices[4] = {
        {0, 0, 0, 0, 0, -1, 0, 1, 0, 1},
        {0, h, 0, 0, 0, -1, 0, 0, 0, 0},
        {w, 0, 0, 0, 0, -1, 1, 1, 1, 1},
        {w, h, 0, 0, 0, -1, 1, 0, 1, 0},
    };
    m_model = graphics->CreateCloudModel(vertices, m_textures);
    if (m_model) {
        m_showing.Reset(m_model, m_scene);
        graphics->SetSort(m_model, WorldMapItemSort(m_index, 0));
        graphics->SetStereoAboveParam(m_model);
    }
}

void CWorldMapItemClouds::AppendPictureKey(std::vector<uint32_t>* key) const {
    PictureKeyAdd(key, static_cast<const void*>(m_model));
    const uint32_t opacity = m_model ? m_opacity : 0u;
    PictureKeyAdd(key, opacity);
    // Offsets change with time, so they are left out while the clouds are invisible; otherwise the
    // key would differ although the picture does not.
    if (opacity) {
        PictureKeyAdd(key, m_offset[0]);
        PictureKeyAdd(key, m_offset[1]);
    }
}

void CWorldMapItemClouds::Advance(float dt, const RectF&) {
    if (m_model) {
        IMapGraphics* graphics = WorldMapGraphics();
        for (uint32_t i = 0; i < 2; ++i) {
            // Worked out from the total time rather than summed up, so rounding errors do not
            // build up from frame to frame. fmod drops the whole turns: a rate of 0.03 after 50
            // seconds gives 1.5, hence 0.5.
            m_offset[i] = std::fmod(s_cloudData[i] * m_elapsed, 1.0f);
            graphics->SetTextureOffset(m_model, i, m_offset[i]);
        }
        graphics->SetTranslation(m_model, 0.0f, 0.0f);
        graphics->SetOpacity(m_model, m_opacity);
        m_showing.SetOpacity(m_opacity);
    }
    // Added after use, so the first Advance after Setup draws with offset 0. Time runs on even
    // without a model.
    m_elapsed += dt;
}

}  // namespace WorldMap
