/*
 * Turns a map's shore chains into animated wave models for the squares near the viewer. Load
 * copies the chains from the map file into the chain manager; Update shifts the window of squares
 * with the viewer, and UpdateWindow destroys the chunks that fall outside it and has BuildChunk
 * make those that come in. Wave i of a chunk belongs to submodel i of both layer models, and
 * ShoreUpdateWaves relies on that pairing each frame. Chunks hold raw model pointers, so dropping
 * a chunk has to go through DestroyChunk first.
 */
#include "Engine/Map/Shore2/ShoreManager.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Map/ChunkText.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/Shore2/ShoreLayouts.h"
#include "Services/Packfile/PackFile.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace NMap {

namespace {

// Floors first, then divides as integers, which rounds toward zero: -1 gives 0 and -2049 gives -2.
// Infinities and NaN count as 0.
int32_t SquareOf(float v) {
    // Positions far outside any map clamp rather than overflow.
    const double f = std::floor(std::isfinite(v) ? static_cast<double>(v) : 0.0);
    // The clamp must come before the cast, since converting a double outside the int32 range is
    // undefined. 1e30 becomes 2147483647 and so square 2097151, which leaves room to add the
    // window's half size.
    const double clamped = std::fmin(std::fmax(f, -2147483648.0), 2147483647.0);
    return static_cast<int32_t>(clamped) / static_cast<int32_t>(SHORE_SQUARE);
}

// The filter has to be applied before the lock, because the lock asks for the current version and
// its result is read as the current record. Null means there is no chunk to read; otherwise the
// caller must unlock it.
MapShoreData* LockShore(NPackFile::CPackFile* packfile) {
    if (const PackFilterRow* row = MapFileFindChunkFilter(MAP_TYPE_FULL, MAP_CHUNK_SHORE))
        packfile->ApplyFilters(1, row, nullptr);
    return static_cast<MapShoreData*>(packfile->LockChunk(MAP_CHUNK_SHORE, MAP_SHORE_CHUNK_VERSION, nullptr));
}

}  // namespace

ShoreWindow ShoreCameraRect(const Vec3& position) {
    const int32_t cx = SquareOf(position.x), cy = SquareOf(position.y);
    return ShoreWindow{cx - SHORE_WINDOW_HALF, cy - SHORE_WINDOW_HALF, cx + SHORE_WINDOW_HALF,
                       cy + SHORE_WINDOW_HALF};
}

// Speed is in cycles per unit of time. At speed 0.25 the period is 4, so time 5 gives 5 / 4 =
// 1.25, phase 0.25, and the second layer (5 + 2) / 4 = 1.75, phase 0.75. fmod keeps the sign, so a
// negative speed gives phases from 0 down to above -1.
void ShoreWavePhases(const ShoreWave& wave, float time, float phases[2]) {
    // A still wave has no period to divide by; both layers are held halfway instead.
    if (wave.animationSpeed == 0) {
        phases[0] = phases[1] = 0.5f;
        return;
    }
    const float period = 1.0f / wave.animationSpeed;
    phases[0] = std::fmod(time / period, 1.0f);
    phases[1] = std::fmod((time + period / 2) / period, 1.0f);
}

// Phases below the rest time map to t = 0, and the remainder is stretched over 0 to 1: with rest
// 0.2, phase 0.6 gives 0.4 / 0.8 = 0.5. A rest time of 1 or more keeps t at 0 and avoids the
// division by zero.
ShoreWaveSheet ShoreWaveSheetAt(const ShoreWave& wave, uint32_t sheet, float phase) {
    constexpr float PI = std::numbers::pi_v<float>;
    const float rest = wave.restTime;
    float t = 0;
    if (phase >= rest)
        t = rest < 1 ? (phase - rest) / (1 - rest) : 0;
    ShoreWaveSheet out{};
    out.u = sheet ? -0.65f : 0.0f;
    // v climbs from -1 to 0 along a sine until t = 0.5, then falls back along a cosine. The factor
    // 0.85 stops the fall early, at about -0.77 when t reaches 1.
    out.v = t < 0.5f ? std::sin(PI * t) - 1 : std::cos((t - 0.5f) * PI * 0.85f) - 1;
    for (uint32_t k = 0; k < 4; ++k) {
        const float lo = wave.fadeRanges[k].x, hi = wave.fadeRanges[k].y;
        // Each pulse is half a sine over its range, zero at both ends and 1 in the middle. The
        // range is half open, so an empty one (lo equal to hi) holds no t and the division is not
        // reached.
        out.pulses[k] = (lo <= t && t < hi) ? std::sin(PI * (t - lo) / (hi - lo)) : 0.0f;
    }
    return out;
}

void ShoreUpdateWaves(ShoreChunk* chunk, float time) {
    for (uint32_t i = 0; i < chunk->waves.size(); ++i) {
        float phases[2];
        ShoreWavePhases(chunk->waves[i], time, phases);
        for (uint32_t s = 0; s < 2; ++s) {
            CIGrModel* model = chunk->models[s];
            // A layer can lack its model, and a model may have fewer submodels than the chunk has
            // waves.
            if (!model || i >= GrModelGetSubmodelCount(model))
                continue;
            const ShoreWaveSheet sheet = ShoreWaveSheetAt(chunk->waves[i], s, phases[s]);
            // Two rows of four; the offsets sit in the fourth column of each, so the texture is
            // shifted without being scaled or turned.
            const float rows[8] = {1, 0, 0, sheet.u, 0, 1, 0, sheet.v};
            GrModelSetSubmodelTextureTransform(model, i, 0, rows);
            GrModelSetSubmodelConstant(model, i, SHORE_PULSE_CONSTANT, sheet.pulses);
        }
    }
}

CShoreChunkManager::~CShoreChunkManager() {
    DeleteAllChunks();
    m_chains.DeleteAll();
}

// Without a file or a chunk this returns before touching the chains already held. A chain whose
// points are missing is skipped, while a missing chain list fails the whole load. No chunk is
// built here: that waits for an Update that finds the window changed.
bool CShoreChunkManager::Load(NPackFile::CPackFile* packfile) {
    if (!packfile)
        return true;
    MapShoreData* shore = LockShore(packfile);
    if (!shore)
        return true;
    DeleteAllChunks();
    m_chains.DeleteAll();
    bool ok = true;
    if (shore->chains.count && !shore->chains.data) {
        LogPrintf(LOG_ERROR, "Shore: the shore chunk lists %u chains without their records", shore->chains.count);
        ok = false;
    }
    for (uint32_t i = 0; ok && i < shore->chains.count; ++i) {
        const MapShoreChainData& data = shore->chains.data[i];
        if (data.points.count && !data.points.data) {
            LogPrintf(LOG_ERROR, "Shore: chain %u lists %u points without their records", i, data.points.count);
            continue;
        }
        ShoreChainDesc desc;
        desc.offset = data.offset;
        desc.opacity = data.opacity;
        desc.animationSpeed = data.animationSpeed;
        desc.edgeSize = data.edgeSize;
        desc.restTime = data.restTime;
        for (uint32_t k = 0; k < 4; ++k)
            desc.fadeRanges[k] = data.fadeRanges[k];
        desc.simplifyDistMin = data.simplifyDistMin;
        desc.simplifyDistMax = data.simplifyDistMax;
        desc.simplifyDot = data.simplifyDot;
        if (const wchar* material = MapInternChunkText(data.materialFilename))
            desc.material = material;
        // Arrays of a locked chunk need not be aligned for their elements.
        std::vector<const wchar*> names(data.textureFilenames.data ? data.textureFilenames.count : 0);
        if (!names.empty())
            memcpy(names.data(), data.textureFilenames.data, names.size() * sizeof(const wchar*));
        for (const wchar* name : names) {
            const wchar* pooled = MapInternChunkText(name);
            // A name that yields no text still takes its place as an empty string, so the later
            // textures keep their index.
            desc.textures.emplace_back(pooled ? pooled : u"");
        }
        std::vector<Vec2> points(data.points.count);
        if (!points.empty())
            memcpy(points.data(), data.points.data, points.size() * sizeof(Vec2));
        // The id ~0u lets the chain manager choose one.
        m_chains.AddChain(points.data(), data.points.count, (data.flags & MAP_SHORE_CHAIN_LOOPED) != 0, desc, ~0u);
    }
    if (!ok)
        m_chains.DeleteAll();
    // Reached on failure as well, so a successful lock is matched by one unlock.
    packfile->UnlockChunk(MAP_CHUNK_SHORE);
    return ok;
}

// Chunks are touched just when the viewer's square changes the window. A disabled module still
// tracks the window and its time, but drops its chunks at the next change.
void CShoreChunkManager::Update(const Vec3& position, float frameTime) {
    const ShoreWindow window = ShoreCameraRect(position);
    if (!(window == m_window)) {
        if (m_enabled)
            UpdateWindow(m_window, window);
        else
            DeleteAllChunks();
        m_window = window;
    }
    m_time += frameTime;
    for (auto& [square, chunk] : m_chunks)
        ShoreUpdateWaves(&chunk, m_time);
}

uint32_t CShoreChunkManager::AddChain(const Vec2* points, uint32_t pointCount, bool looped,
                                      const ShoreChainDesc& desc, uint32_t id) {
    const uint32_t result = m_chains.AddChain(points, pointCount, looped, desc, id);
    DeleteAllChunks();
    // The chunks are gone by now, so the empty start window merely widens the scan. Before the
    // first Update m_window is empty too, and nothing gets built.
    UpdateWindow(ShoreWindow{0, 0, 0, 0}, m_window);
    return result;
}

bool CShoreChunkManager::SetChainHighlight(uint32_t id, bool on) {
    CShoreChain* chain = m_chains.FindChain(id);
    if (!chain)
        return false;
    // An unchanged mark returns early and spares the rebuild. A changed one needs it, because the
    // tint is written while a chunk's models are built.
    if (chain->Highlight() == on)
        return true;
    chain->SetHighlight(on);
    DeleteAllChunks();
    if (m_enabled)
        UpdateWindow(ShoreWindow{0, 0, 0, 0}, m_window);
    return true;
}

const ShoreChunk* CShoreChunkManager::FindChunk(int32_t x, int32_t y) const {
    auto it = m_chunks.find({x, y});
    return it == m_chunks.end() ? nullptr : &it->second;
}

// Scans the box around both windows. Moving from columns -10 to 9 to columns -7 to 12 drops -10 to
// -8, builds 10 to 12 and leaves the chunks between as they were.
void CShoreChunkManager::UpdateWindow(const ShoreWindow& from, const ShoreWindow& to) {
    const int32_t x0 = std::min(from.x0, to.x0), y0 = std::min(from.y0, to.y0);
    const int32_t x1 = std::max(from.x1, to.x1), y1 = std::max(from.y1, to.y1);
    std::vector<const CShoreChain*> chains;
    // The loops include the upper bound although windows exclude it; that extra row and column
    // fail the wanted test.
    for (int32_t i = x0; i <= x1; ++i) {
        for (int32_t j = y0; j <= y1; ++j) {
            const bool wanted = to.x0 <= i && i < to.x1 && to.y0 <= j && j < to.y1;
            auto it = m_chunks.find({i, j});
            if (!wanted) {
                if (it != m_chunks.end()) {
                    DestroyChunk(&it->second);
                    m_chunks.erase(it);
                }
                continue;
            }
            if (it != m_chunks.end())
                continue;
            const RectF rect{i * SHORE_SQUARE, j * SHORE_SQUARE, (i + 1) * SHORE_SQUARE, (j + 1) * SHORE_SQUARE};
            chains.clear();
            m_chains.QueryChains(&chains, rect, false);
            if (chains.empty())
                continue;
            // The entry is made for a chain found by the query, even if BuildChunk then finds no
            // geometry for it and leaves the chunk without waves or models.
            ShoreChunk& chunk = m_chunks[{i, j}];
            chunk.x = i;
            chunk.y = j;
            BuildChunk(&chunk, chains, rect);
        }
    }
}

// Geosets, kept chains, materials and waves are filled in one order, so index i means the same
// chain in all of them. Both layers share the geosets, which are released once after the second
// layer.
void CShoreChunkManager::BuildChunk(ShoreChunk* chunk, const std::vector<const CShoreChain*>& chains,
                                    const RectF& rect) {
    DestroyChunk(chunk);
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    std::vector<CIGrGeoset*> geosets;
    std::vector<const CShoreChain*> kept;
    for (const CShoreChain* chain : chains) {
        if (CIGrGeoset* geoset = chain->BuildGeoset(rect)) {
            geosets.push_back(geoset);
            kept.push_back(chain);
        }
    }
    for (uint32_t layer = 0; layer < 2 && !geosets.empty(); ++layer) {
        std::vector<CIGrMaterial*> materials;
        for (const CShoreChain* chain : kept) {
            CIGrMaterial* material = chain->GetMaterial();
            // A chain without a material draws in a faint single colour, white or, when
            // highlighted, green.
            if (!material) {
                const uint8_t colour[4] = {255, 255, 255, 48};
                const uint8_t highlight[4] = {0, 255, 0, 48};
                CIGrTexture* texture =
                    gr->GrBuildColorTexture(chain->Highlight() ? highlight : colour, 0, SHORE_TEX_CATEGORY);
                material = gr->GrMaterialCreateTexturedEx(texture, 0, 0, 0, SHORE_TEX_CATEGORY);
                if (texture)
                    gr->HandleRelease(texture);
            }
            materials.push_back(material);
        }
        // One missing material gives up the whole layer: its model stays null and the animation
        // skips it.
        bool complete = true;
        for (CIGrMaterial* material : materials)
            complete = complete && material;
        CIGrModel* model = complete ? gr->GrModelCreate(static_cast<uint32_t>(geosets.size()), geosets.data(),
                                                        materials.data())
                                    : nullptr;
        if (model) {
            gr->GrTransIdentity(GR_TRANSFORM_WORLD);
            gr->GrModelSetWorldTransform(model, 0);
            // The map's scene draws the waves.
            if (CIGrScene* scene = m_map ? m_map->GetScene() : nullptr)
                GrModelSetScene(model, scene);
            GrModelSetSubmodelSortOrder(model, 0, layer);
            static const float tint[4] = {0, 0.2f, 0, 0.5f};
            for (uint32_t i = 0; i < kept.size() && i < GrModelGetSubmodelCount(model); ++i) {
                if (!kept[i]->Highlight())
                    continue;
                // The old draw bits are cleared first so that the submodel ends with exactly the
                // highlight bits.
                GrModelClearSubmodelDrawBits(model, i, ~0u);
                GrModelAddSubmodelDrawBits(model, i, SHORE_HIGHLIGHT_DRAW_BITS);
                GrModelSetSubmodelConstant(model, i, SHORE_HIGHLIGHT_CONSTANT, tint);
            }
        }
        chunk->models[layer] = model;
        for (CIGrMaterial* material : materials)
            if (material)
                gr->HandleRelease(material);
    }
    for (CIGrGeoset* geoset : geosets)
        gr->HandleRelease(geoset);
    for (const CShoreChain* chain : kept) {
        ShoreWave wave{};
        for (uint32_t k = 0; k < 4; ++k)
            wave.fadeRanges[k] = chain->FadeRanges()[k];
        wave.restTime = chain->RestTime();
        wave.animationSpeed = chain->AnimationSpeed();
        chunk->waves.push_back(wave);
    }
}

void CShoreChunkManager::DestroyChunk(ShoreChunk* chunk) {
    for (CIGrModel*& model : chunk->models) {
        if (model) {
            // Leaving the scene is a separate step, since releasing this reference does not end a
            // model that someone else still holds.
            GrModelSetScene(model, nullptr);
            GrFrameGraphics()->HandleRelease(model);
        }
        model = nullptr;
    }
    chunk->waves.clear();
}

// Clearing the map alone would lose the model references, as ShoreChunk has no destructor to
// release them.
void CShoreChunkManager::DeleteAllChunks() {
    for (auto& [square, chunk] : m_chunks)
        DestroyChunk(&chunk);
    m_chunks.clear();
}

// Returns 0 for a null file or a failed write. The record is locked at the current version, which
// is why it can be written with the version 3 layout whatever version the source had.
uint32_t ShoreExport(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    if (!source || !target)
        return 0;
    MapShoreData* shore = LockShore(source);
    if (!shore)
        return 1;
    const uint32_t written =
        target->WriteChunk(MAP_CHUNK_SHORE, MAP_SHORE_CHUNK_VERSION, Layout::PackMapShoreV3, shore);
    source->UnlockChunk(MAP_CHUNK_SHORE);
    return written ? 1 : 0;
}

namespace {

IMapModule* CreateShore(CMap* map, const MapCreateParams*, NPackFile::CPackFile* packfile) {
    auto* module = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CShoreChunkManager)(map);
    // The module is returned whatever Load reports; after a broken chunk it simply holds no
    // chains.
    if (packfile)
        module->Load(packfile);
    return module;
}

}  // namespace

const MapModuleInfo* ShoreModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_SHORE, u"Shore", 0x3, {MapModuleBit(21), MapModuleBit(21), MAP_MODULE_DEPS_NONE},
        CreateShore,      MapModuleDestroyDefault, ShoreExport,
    };
    return &s_info;
}

}  // namespace NMap
