/*
 * Keeps a map's cube maps, picks one for the viewer's position and environment, and blends towards
 * it over time into a single result texture. Import or AddCubeMap fills an id table and a grid of
 * cells; Advance then selects an instance, loads its day and night images on demand, runs
 * CubeMapLerp and uploads the result. References held by the current cube map and the queued
 * transitions keep the loaded pixels alive, so they must be dropped before instances are deleted.
 * Graphics calls go through a replaceable interface, and the module functions at the end create
 * the manager and copy the chunk between pack files.
 */
#include "Engine/Map/CubeMap/CubeMapManager.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrTexCube.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Map/ChunkText.h"
#include "Engine/Map/CubeMap/CubeMapLayouts.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapShape.h"
#include "Engine/Map/Polygon.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap {

namespace {

// Shared by all managers, so imported ids run on from one map to the next; the first id is 1.
uint32_t s_cubeMapIdCounter;

// The graphics layer's own.
class CGrCubeMapGraphics final : public ICubeMapGraphics {
public:
    // A file whose faces are not square returns true with an empty sample. LoadSample sees the
    // differing width and height and logs that case itself; 64 x 32 takes this path, while 0 x 0
    // returns false.
    bool LoadCubeImage(const wchar* name, CCubeMapSample* sample, uint32_t* width, uint32_t* height) override {
        ImgBits* faces = nullptr;
        uint32_t format = 0, levels = 0;
        Coord2u dims;
        if (!GrImageLoadCubeFile(name, &faces, &format, &dims, &levels)) {
            LogPrintf(LOG_ERROR, u"Cube map: the file %s gave no cube image", name);
            return false;
        }
        *width = dims.x;
        *height = dims.y;
        bool ok = dims.x == dims.y && dims.x > 0;
        if (ok) {
            // Allocate may lower the level count, so the conversion below uses image.levels and
            // not the file's levels.
            sample->Allocate(dims.x, levels);
            CubeMapImage& image = sample->Image();
            for (uint32_t f = 0; ok && f < CUBE_MAP_FACES; ++f)
                ok = GrImageBlt(image.bits[f], GR_FORMAT_ARGB_8888, faces[f], format, dims, image.levels, 0);
            if (!ok) {
                LogPrintf(LOG_ERROR, u"Cube map: the file %s cannot be converted to 32-bit pixels", name);
                sample->Free();
            }
        }
        // The sample owns its own copy by now, so the file's block is freed on success and on
        // failure alike.
        ImgMemFree(faces);
        return ok || dims.x != dims.y;
    }
    CIGrTexture* CreateCubeTexture(const CubeMapImage& image) override {
        ImgBits* faces = Faces(image);
        if (!faces)
            return nullptr;
        // The block goes to the texture with the ownership flag and is not freed here, unlike in
        // UpdateCubeTexture.
        return GrTexCubeCreate(faces, GR_FORMAT_ARGB_8888, Coord2u(image.size, image.size), image.levels,
                               GR_TEXTURE_TRANSFER_OWNERSHIP);
    }
    // The face mask is ignored: the whole cube is copied and sent on each update.
    void UpdateCubeTexture(CIGrTexture* texture, const CubeMapImage& image, uint32_t) override {
        ImgBits* faces = Faces(image);
        if (!faces)
            return;
        GrTexCubeUpdate(texture, faces, GR_FORMAT_ARGB_8888, Coord2u(image.size, image.size), image.levels);
        ImgMemFree(faces);
    }
    CIGrTexture* CreateFallbackTexture() override {
        const uint8_t colour[4] = {255, 0, 255, 255};
        return GrBuildColorTextureDefault(colour);
    }
    void AddRef(CIGrTexture* texture) override { texture->AddRef(); }
    void Release(CIGrTexture* texture) override { texture->Release(); }
    // Without a device there is nothing to bind to.
    void BindSlot1(CIGrTexture* texture) override {
        if (GrDeviceIsAvailable())
            GrSetTexture(texture, 1);
    }

private:
    // A cube block holding a copy of the image.
    static ImgBits* Faces(const CubeMapImage& image) {
        // The caller owns the returned block; null means the allocation failed.
        ImgBits* faces =
            ImgMemAllocCube(GR_FORMAT_ARGB_8888, Coord2u(image.size, image.size), image.levels, GR_TEX_CUBE_CATEGORY);
        if (!faces)
            return nullptr;
        for (uint32_t f = 0; f < CUBE_MAP_FACES; ++f) {
            for (uint32_t l = 0; l < image.levels; ++l) {
                const uint32_t edge = std::max(image.size >> l, 1u);
                memcpy(faces[f][l], image.bits[f][l], static_cast<size_t>(edge) * edge * 4);
            }
        }
        return faces;
    }
};

// Must stand before s_graphics, which points to it from the start; the pointer is never null,
// because CubeMapGraphicsSet turns null back into this object.
CGrCubeMapGraphics s_grGraphics;
ICubeMapGraphics* s_graphics = &s_grGraphics;

// Returns 0 without a map or an environment module, and Select then considers only cube maps whose
// envID is 0.
uint64_t EnvironmentIdOf(const CMap* map) {
    if (!map)
        return 0;
    const auto* env = map->Module<IEnvContext>(MAP_MODULE_ENVIRONMENT);
    return env ? env->GetCurrentEnvironmentId() : 0;
}

// Stays squared to save the root; callers compare it with a squared radius or with another squared
// distance.
float DistanceSq(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// Textures are released through whatever graphics is set at that moment, so a swap belongs before
// a manager is created or after it is destroyed.
void CubeMapGraphicsSet(ICubeMapGraphics* graphics) {
    s_graphics = graphics ? graphics : &s_grGraphics;
}
ICubeMapGraphics* CubeMapGraphicsGet() {
    return s_graphics;
}

//----------------------------------------------------------------------------
// Samples.

void CCubeMapSample::Allocate(uint32_t size, uint32_t levels) {
    // Counts the levels down to one pixel: size 64 gives 7 (64, 32, 16, 8, 4, 2, 1). A request for
    // 10 levels is cut to 7 and a request for 0 is raised to 1.
    uint32_t chain = 1;
    while (chain < CUBE_MAP_MAX_LEVELS && (size >> chain) > 0)
        ++chain;
    levels = std::clamp(levels, 1u, chain);
    size_t bytes = 0;
    for (uint32_t l = 0; l < levels; ++l) {
        const size_t edge = std::max(size >> l, 1u);
        bytes += edge * edge * 4;
    }
    // One buffer holds all faces, level after level: size 4 with 2 levels takes 64 + 16 = 80 bytes
    // a face, 480 in all. The bits pointers point into it, so m_pixels must not be resized without
    // setting them again.
    m_pixels.assign(bytes * CUBE_MAP_FACES, 0);
    memset(&m_image, 0, sizeof(m_image));
    uint8_t* p = m_pixels.data();
    for (uint32_t f = 0; f < CUBE_MAP_FACES; ++f) {
        for (uint32_t l = 0; l < levels; ++l) {
            const size_t edge = std::max(size >> l, 1u);
            m_image.bits[f][l] = p;
            p += edge * edge * 4;
        }
    }
    m_image.format = GR_FORMAT_ARGB_8888;
    m_image.size = size;
    m_image.levels = levels;
}

void CCubeMapSample::Free() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(m_pixels);
    memset(&m_image, 0, sizeof(m_image));
    // Has to follow the memset, which would wipe it.
    m_image.format = CUBE_MAP_NO_FORMAT;
}

//----------------------------------------------------------------------------
// Instances.

CCubeMapInstance::CCubeMapInstance(const CubeMapInstanceData& data) : m_position(data.position), m_envID(data.envID) {
    // Import constructs instances while the chunk is still locked, so the names in data can still
    // be read here.
    for (uint32_t i = 0; i < CUBE_MAP_SAMPLE_COUNT; ++i)
        m_filenames[i] = MapInternChunkText(data.filenames[i]);
}

CCubeMapInstance::~CCubeMapInstance() {
    if (m_refCount != 0)
        LogPrintf(LOG_ERROR, "Cube map: destroyed while still held (m_refCount == 0)");
}

// Loads nothing: a name that has not failed yet counts as a sample, so LoadSample can still return
// null after this says true.
bool CCubeMapInstance::HasSample(uint32_t type) const {
    if (type >= CUBE_MAP_SAMPLE_COUNT)
        return false;
    return (m_filenames[type] && m_filenames[type][0] && !m_failed[type]) || m_samples[type].IsLoaded();
}

// Loads on first use and keeps the pixels until the last Release. A failure is remembered in
// m_failed, so a bad file is tried and logged once per instance and not on each call.
CCubeMapSample* CCubeMapInstance::LoadSample(uint32_t type) {
    if (type >= CUBE_MAP_SAMPLE_COUNT)
        return nullptr;
    CCubeMapSample* sample = &m_samples[type];
    if (sample->IsLoaded())
        return sample;
    if (m_failed[type] || !m_filenames[type] || !m_filenames[type][0])
        return nullptr;
    uint32_t width = 0, height = 0;
    const bool loaded = CubeMapGraphicsGet()->LoadCubeImage(m_filenames[type], sample, &width, &height);
    // Tested first because a non-square image arrives as loaded, though the sample is empty.
    if (loaded && width != height) {
        LogPrintf(LOG_ERROR, u"Cube map: the faces of %s are %ux%u, not square (dims.x == dims.y)", m_filenames[type],
                  width, height);
        sample->Free();
    } else if (!loaded || !sample->IsLoaded()) {
        LogPrintf(LOG_ERROR, u"Cube map: %s did not load (success)", m_filenames[type]);
        sample->Free();
    }
    if (!sample->IsLoaded()) {
        // Release does not reset this flag, so dropping and choosing the instance again does not
        // retry the file.
        m_failed[type] = true;
        return nullptr;
    }
    return sample;
}

// Exactly 0.5 counts as night. A script image is used only while the script flag is set, and if it
// cannot be loaded the default image takes its place.
CCubeMapSample* CCubeMapInstance::SelectSample(float time) {
    const uint32_t script = time > 0.5f ? CUBE_MAP_SAMPLE_DAY_SCRIPT : CUBE_MAP_SAMPLE_NIGHT_SCRIPT;
    const uint32_t base = time > 0.5f ? CUBE_MAP_SAMPLE_DAY_DEFAULT : CUBE_MAP_SAMPLE_NIGHT_DEFAULT;
    if (m_scriptFlag && HasSample(script)) {
        if (CCubeMapSample* sample = LoadSample(script))
            return sample;
    }
    return LoadSample(base);
}

// Gives either both images or neither. Two missing images still return true, which is why Advance
// tests day as well.
bool CCubeMapInstance::GetSamples(CCubeMapSample** day, CCubeMapSample** night) {
    *day = SelectSample(1);
    *night = SelectSample(0);
    if ((*day == nullptr) != (*night == nullptr)) {
        *day = *night = nullptr;
        return false;
    }
    return true;
}

void CCubeMapInstance::Release() {
    if (m_refCount <= 0) {
        LogPrintf(LOG_ERROR, "Cube map: released more often than held (m_refCount > 0)");
        return;
    }
    // The last release frees the pixels but keeps the instance and its names, so LoadSample can
    // fetch the images again. Sample pointers taken earlier are of no use after this.
    if (--m_refCount == 0) {
        for (CCubeMapSample& sample : m_samples)
            sample.Free();
    }
}

//----------------------------------------------------------------------------
// The manager.

CCubeMapManager::CCubeMapManager(CMap* map) : m_map(map), m_envSource(EnvironmentIdOf) {
    // Paired with MapFileTableRelease, which the destructor calls last, once Clear has deleted the
    // instances and their interned names are no longer used.
    MapFileTableAcquire();
    m_result.Allocate(CUBE_MAP_RESULT_SIZE, CUBE_MAP_RESULT_LEVELS);
    m_fallback = CubeMapGraphicsGet()->CreateFallbackTexture();
}

CCubeMapManager::~CCubeMapManager() {
    if (m_resultTexture)
        CubeMapGraphicsGet()->Release(m_resultTexture);
    if (m_fallback)
        CubeMapGraphicsGet()->Release(m_fallback);
    m_result.Free();
    Clear();
    MapFileTableRelease();
}

// Truncation goes towards zero, so cell 0 reaches from just above -CUBE_MAP_CELL to just below
// CUBE_MAP_CELL, twice the width of the others. The result never leaves plus or minus 2000000000,
// which keeps 0x7FFFFFFF free as the mark for no cell.
int32_t CCubeMapManager::CellOf(float v) {
    const float c = std::trunc(v / CUBE_MAP_CELL);
    // Positions from the file can be anything; cells stay in range.
    if (!(c > -2.0e9f))
        return -2000000000;
    if (!(c < 2.0e9f))
        return 2000000000;
    return static_cast<int32_t>(c);
}

// Emptying the holder makes a second Drop do nothing, so one reference is given back once.
void CCubeMapManager::Drop(Held* held) {
    if (held->instance)
        held->instance->Release();
    *held = Held{};
}

// Hands over everything in the touched cells, both end cells included, so a caller that needs an
// exact shape must test each position itself. fn must not add or remove cube maps, as the grid is
// being walked.
template <typename F>
void CCubeMapManager::ForCellsIn(float x0, float y0, float x1, float y1, F fn) {
    const int32_t cx0 = CellOf(x0), cx1 = CellOf(x1), cy0 = CellOf(y0), cy1 = CellOf(y1);
    // A huge range visits the cells that exist rather than every cell.
    if (static_cast<int64_t>(cx1) - cx0 + 1 > 64 || static_cast<int64_t>(cy1) - cy0 + 1 > 64) {
        for (auto& [cell, list] : m_grid) {
            if (cell.x >= cx0 && cell.x <= cx1 && cell.y >= cy0 && cell.y <= cy1)
                for (CCubeMapInstance* instance : list)
                    fn(instance);
        }
        return;
    }
    for (int32_t x = cx0; x <= cx1; ++x) {
        for (int32_t y = cy0; y <= cy1; ++y) {
            auto it = m_grid.find(Cell{x, y});
            if (it == m_grid.end())
                continue;
            for (CCubeMapInstance* instance : it->second)
                fn(instance);
        }
    }
}

// Returns 1 on every path: a missing, unreadable or short chunk leaves the manager without new
// cube maps but does not report failure.
uint32_t CCubeMapManager::Import(NPackFile::CPackFile* packfile) {
    if (!packfile || packfile->GetChunkVersion(MAP_CHUNK_CUBE) < 0)
        return 1;
    if (const PackFilterRow* row = MapFileFindChunkFilter(MAP_TYPE_FULL, MAP_CHUNK_CUBE))
        packfile->ApplyFilters(1, row, nullptr);
    uint32_t bytes = 0;
    const auto* data = static_cast<const MapCubeChunkData*>(
        packfile->LockChunk(MAP_CHUNK_CUBE, MAP_CUBE_CHUNK_VERSION, &bytes));
    if (!data) {
        LogPrintf(LOG_ERROR, "Cube map: the map has no readable \"cube\" chunk of version %u", MAP_CUBE_CHUNK_VERSION);
        return 1;
    }
    // Checked before the root is read; the lock was taken, so this exit must release it too.
    if (bytes < sizeof(MapCubeChunkData)) {
        LogPrintf(LOG_ERROR, "Cube map: the \"cube\" chunk is too short (%u bytes)", bytes);
        packfile->UnlockChunk(MAP_CHUNK_CUBE);
        return 1;
    }
    PackArray<MapCubeSampleData> samples;
    // Copied bytewise because the packed root and records need not be aligned for direct access.
    memcpy(&samples, &data->sampleArray, sizeof(samples));
    for (uint32_t i = 0; samples.data && i < samples.count; ++i) {
        MapCubeSampleData record;
        memcpy(&record, &samples.data[i], sizeof(record));
        CubeMapInstanceData instance{};
        // Each name is stored under its own index constant, so the order in the record does not
        // have to follow the order of the constants.
        instance.filenames[CUBE_MAP_SAMPLE_DAY_DEFAULT] = record.filenameDayDefault;
        instance.filenames[CUBE_MAP_SAMPLE_DAY_SCRIPT] = record.filenameDayScript;
        instance.filenames[CUBE_MAP_SAMPLE_NIGHT_DEFAULT] = record.filenameNightDefault;
        instance.filenames[CUBE_MAP_SAMPLE_NIGHT_SCRIPT] = record.filenameNightScript;
        instance.position = record.position;
        instance.envID = record.envID;
        AddCubeMap(instance, static_cast<int32_t>(++s_cubeMapIdCounter));
    }
    // Comes after the loop because samples.data is read from the locked chunk.
    packfile->UnlockChunk(MAP_CHUNK_CUBE);
    return 1;
}

// An id of -1 asks for the next number of the counter. A taken id returns -1 and creates nothing;
// otherwise the manager owns the new instance and returns its id.
int32_t CCubeMapManager::AddCubeMap(const CubeMapInstanceData& data, int32_t id) {
    const int32_t usedId = id == -1 ? static_cast<int32_t>(++s_cubeMapIdCounter) : id;
    if (m_cubeMaps.count(usedId)) {
        LogPrintf(LOG_ERROR, "Cube map: id %d is taken; the cube map is left out (!m_cubeMapDict.Contains(usedId))",
                  usedId);
        return -1;
    }
    auto* instance = new CCubeMapInstance(data);
    m_cubeMaps.emplace(usedId, instance);
    m_order.push_back(usedId);
    m_grid[Cell{CellOf(data.position.x), CellOf(data.position.y)}].push_back(instance);
    // The new cube map may be a better choice than the present one, so the cached list and all
    // held references go. The next Advance then chooses afresh and shows its choice without a
    // transition.
    m_near.clear();
    // CellOf cannot return this value, so the next UpdateNearList is sure to rebuild the list.
    m_nearCell = Cell{0x7FFFFFFF, 0x7FFFFFFF};
    for (Transition& t : m_queue)
        Drop(&t.held);
    m_queue.clear();
    Drop(&m_current);
    return usedId;
}

// Holds are dropped before the instances are deleted: Drop calls into the instance, and the
// destructor logs an error if references remain.
void CCubeMapManager::Clear() {
    m_near.clear();
    m_nearCell = Cell{0x7FFFFFFF, 0x7FFFFFFF};
    for (Transition& t : m_queue)
        Drop(&t.held);
    m_queue.clear();
    Drop(&m_current);
    m_grid.clear();
    for (auto& [id, instance] : m_cubeMaps)
        delete instance;
    m_cubeMaps.clear();
    m_order.clear();
}

CCubeMapInstance* CCubeMapManager::Find(int32_t id) const {
    auto it = m_cubeMaps.find(id);
    return it == m_cubeMaps.end() ? nullptr : it->second;
}

// The cells cover x and y only, so height enters through the 3D distance. With radius 5, an
// instance 3 away in x and 4 in z gives 9 + 16 = 25 and is still inside.
void CCubeMapManager::MarkInSphere(const Vec3& centre, float radius, uint32_t flag) {
    ForCellsIn(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius,
               [&](CCubeMapInstance* instance) {
                   if (DistanceSq(instance->GetPosition(), centre) <= radius * radius)
                       instance->SetScriptFlag(flag);
               });
}

// The height range and the circle both include their edges.
void CCubeMapManager::MarkInCylinder(const Vec3& centre, float radius, float halfHeight, uint32_t flag) {
    ForCellsIn(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius,
               [&](CCubeMapInstance* instance) {
                   const Vec3& p = instance->GetPosition();
                   const float dx = p.x - centre.x, dy = p.y - centre.y;
                   if (p.z >= centre.z - halfHeight && p.z <= centre.z + halfHeight &&
                       dx * dx + dy * dy <= radius * radius)
                       instance->SetScriptFlag(flag);
               });
}

void CCubeMapManager::MarkInPolygon(const Vec2* points, uint32_t count, const Vec2& zRange, uint32_t flag) {
    if (!points || count < 3)
        return;
    // The bounding box of the points only chooses the cells; the polygon test below decides.
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (uint32_t i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x), x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y), y1 = std::max(y1, points[i].y);
    }
    ForCellsIn(x0, y0, x1, y1, [&](CCubeMapInstance* instance) {
        const Vec3& p = instance->GetPosition();
        // The height comparison comes first and spares the polygon test for instances outside
        // zRange.
        if (p.z >= zRange.x && p.z <= zRange.y && PolygonContainsPoint2d(Vec2{p.x, p.y}, points, count) != 0)
            instance->SetScriptFlag(flag);
    });
}

// The list depends on the cell and not on the exact position: moves within a cell reuse it, and a
// changed radius takes effect at the next rebuild.
void CCubeMapManager::UpdateNearList(const Vec3& position, float radius) {
    const Cell cell{CellOf(position.x), CellOf(position.y)};
    if (cell.x == m_nearCell.x && cell.y == m_nearCell.y)
        return;
    m_nearCell = cell;
    m_near.clear();
    ForCellsIn(position.x - radius, position.y - radius, position.x + radius, position.y + radius,
               [&](CCubeMapInstance* instance) { m_near.push_back(instance); });
    // With nothing in range, every cube map becomes a candidate. Walking m_order keeps them in the
    // order they were added, which settles ties in Select.
    if (m_near.empty()) {
        for (int32_t id : m_order)
            m_near.push_back(m_cubeMaps[id]);
    }
}

// Cube maps of the current environment beat those with envID 0 at any distance, and those of other
// environments are never taken. In environment 7, a match at squared distance 100 wins over a
// neutral one at 4. Within a group the nearest wins, and at equal distance the one listed first.
CCubeMapInstance* CCubeMapManager::Select(const Vec3& position, float radius) {
    UpdateNearList(position, radius);
    const uint64_t env = m_envSource ? m_envSource(m_map) : 0;
    CCubeMapInstance* best = nullptr;
    float bestDist = 0;
    bool matched = false;
    for (CCubeMapInstance* instance : m_near) {
        // Both default images are required even where script images would be shown, since the
        // script images fall back on them.
        if (!instance->HasSample(CUBE_MAP_SAMPLE_DAY_DEFAULT) || !instance->HasSample(CUBE_MAP_SAMPLE_NIGHT_DEFAULT))
            continue;
        const float d = DistanceSq(instance->GetPosition(), position);
        if (env != 0 && instance->GetEnvId() == env) {
            // The first match replaces whatever neutral candidate was best so far, without
            // comparing distances.
            if (!matched) {
                matched = true;
                best = instance;
                bestDist = d;
                continue;
            }
        } else if (instance->GetEnvId() != 0 || matched) {
            continue;
        }
        if (!best || d < bestDist) {
            best = instance;
            bestDist = d;
        }
    }
    return best;
}

// Without pixels in the result the texture is given up as well, so GetTexture returns null from
// then on.
void CCubeMapManager::Upload(uint32_t faceMask) {
    ICubeMapGraphics* graphics = CubeMapGraphicsGet();
    if (!m_result.IsLoaded()) {
        if (m_resultTexture)
            graphics->Release(m_resultTexture);
        m_resultTexture = nullptr;
        return;
    }
    // CubeMapLerp returns 0 when it wrote nothing, so the texture keeps its last content.
    if (!faceMask)
        return;
    if (m_resultTexture)
        graphics->UpdateCubeTexture(m_resultTexture, m_result.Image(), faceMask);
    else
        m_resultTexture = graphics->CreateCubeTexture(m_result.Image());
}

// Runs one step: choose, start or queue a transition, blend, then bind. dt is in the unit of
// CUBE_MAP_TRANSITION_SECONDS; a time of 1 is full day and 0 full night.
void CCubeMapManager::Advance(const Vec3& position, float radius, float dt, float time) {
    if (m_disabled)
        return;
    ICubeMapGraphics* graphics = CubeMapGraphicsGet();
    CCubeMapInstance* chosen = Select(position, radius);
    CCubeMapSample *day = nullptr, *night = nullptr;
    // A cube map whose images fail to load is never chosen again.
    while (chosen && (!chosen->GetSamples(&day, &night) || !day)) {
        // A null image means that its default failed to load, which sets m_failed and makes
        // HasSample false. Select therefore passes over this instance next time, and the loop ends
        // once no candidate is left.
        LogPrintf(LOG_ERROR, "Cube map: a cube map's day or night image is missing; it is passed over");
        m_nearCell = Cell{0x7FFFFFFF, 0x7FFFFFFF};
        chosen = Select(position, radius);
    }
    if (!chosen) {
        graphics->BindSlot1(m_fallback);
        return;
    }
    bool first = false;
    // The first choice is shown at once, as there is nothing to blend from.
    if (!m_current.instance) {
        chosen->AddRef();
        m_current = Held{chosen, day, night};
        m_currentScriptFlag = chosen->GetScriptFlag();
        first = true;
    } else if ((chosen != m_current.instance || chosen->GetScriptFlag() != m_currentScriptFlag) &&
               (m_queue.empty() || m_queue.back().held.instance != chosen)) {
        // The transition in progress at the front runs to its end; one still waiting behind it is
        // replaced by the newer choice. The queue thus holds at most two entries.
        while (m_queue.size() > 1) {
            Drop(&m_queue.back().held);
            m_queue.pop_back();
        }
        chosen->AddRef();
        m_queue.push_back(Transition{Held{chosen, day, night}, CUBE_MAP_TRANSITION_SECONDS});
    }
    if (m_queue.empty()) {
        // A settled cube map is blended again only when the time has moved since the last call.
        if (first || std::fabs(m_lastTime - time) > 0.0001f) {
            const CubeMapImage& cd = m_current.day->Image();
            const CubeMapImage& cn = m_current.night->Image();
            // Source and target are the same pair with weight 0, so only the time of day has an
            // effect.
            Upload(CubeMapLerp(&m_result.Image(), cd, cn, cd, cn, 0, time));
        }
    } else {
        Transition& t = m_queue.front();
        // The weight belongs to the old cube map and falls from 1 to 0 as remaining runs out.
        const float weight = std::clamp(t.remaining / CUBE_MAP_TRANSITION_SECONDS, 0.0f, 1.0f);
        Upload(CubeMapLerp(&m_result.Image(), m_current.day->Image(), m_current.night->Image(),
                           t.held.day->Image(), t.held.night->Image(), weight, time));
        // Tested after the blend, so the target has been drawn at full weight before it becomes
        // current.
        if (weight == 0) {
            Drop(&m_current);
            // The reference moves from the queue entry to m_current, so the entry is popped
            // without Drop; releasing it here would free the pixels now in use.
            m_current = t.held;
            m_currentScriptFlag = m_current.instance->GetScriptFlag();
            // Comes last, because t refers to the entry being removed.
            m_queue.pop_front();
        } else {
            t.remaining -= dt;
        }
    }
    if (m_resultTexture)
        graphics->BindSlot1(m_resultTexture);
    m_lastTime = time;
}

// Adds a reference that the caller has to release. Null until the first upload has made a texture.
CIGrTexture* CCubeMapManager::GetTexture() {
    if (m_resultTexture)
        CubeMapGraphicsGet()->AddRef(m_resultTexture);
    return m_resultTexture;
}

//----------------------------------------------------------------------------
// Environment shapes.

void CubeMapMarkShapeIn(ICubeMapContext* context, const IMapShape* shape, bool rising) {
    // Spheres and cylinders mark by their outer radius, polygons by their outline and height
    // range. A compound calls this again for each child, so nested compounds work too, and a shape
    // of no known kind marks nothing.
    if (!context || !shape)
        return;
    IMapShape* s = const_cast<IMapShape*>(shape);
    // rising sets the script flag and falling clears it; overlapping shapes are not counted, so
    // the last call decides.
    const uint32_t flag = rising ? 1 : 0;
    if (const CMapSphere* sphere = AsSphere(s)) {
        context->MarkInSphere(sphere->m_center, sphere->m_outer, flag);
    } else if (const CMapCylinder* cylinder = AsCylinder(s)) {
        context->MarkInCylinder(cylinder->m_center, cylinder->m_outer, cylinder->m_halfHeight, flag);
    } else if (const CMapPoly* poly = AsPolygon(s)) {
        const TFArray<Vec2>& v = poly->Vertices();
        context->MarkInPolygon(v.Ptr(), v.Count(), Vec2{poly->MinZ(), poly->MaxZ()}, flag);
    } else if (const CMapCompound* compound = AsCompound(s)) {
        for (uint32_t i = 0; i < compound->ChildCount(); ++i)
            CubeMapMarkShapeIn(context, compound->Child(i), rising);
    }
}

// Does nothing without a map, a shape or a cube map module.
void CubeMapMarkShape(CMap* map, const IMapShape* shape, bool rising) {
    auto* cubeMaps = map && shape ? map->Module<ICubeMapManager>(MAP_MODULE_CUBE_MAP) : nullptr;
    if (cubeMaps)
        CubeMapMarkShapeIn(static_cast<ICubeMapContext*>(cubeMaps), shape, rising);
}

//----------------------------------------------------------------------------
// The module.

namespace {

IMapModule* CreateCubeMaps(CMap* map, const MapCreateParams*, NPackFile::CPackFile* packfile) {
    auto* manager = MEM_NEW(MEM_ARENA_DEFAULT, 1, CCubeMapManager)(map);
    // Without a pack file the manager starts empty, and cube maps can still come through
    // AddCubeMap.
    if (packfile)
        manager->Import(packfile);
    return manager;
}

// The chunk goes to the target without the tools' parameter records.
uint32_t StripCubeMaps(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    if (!source || !target || source->GetChunkVersion(MAP_CHUNK_CUBE) < 0)
        return 0;
    if (const PackFilterRow* row = MapFileFindChunkFilter(MAP_TYPE_FULL, MAP_CHUNK_CUBE))
        source->ApplyFilters(1, row, nullptr);
    uint32_t bytes = 0;
    const void* chunk = source->LockChunk(MAP_CHUNK_CUBE, MAP_CUBE_CHUNK_VERSION, &bytes);
    // A null chunk was never locked, so only a chunk that is too short is unlocked here.
    if (!chunk || bytes < sizeof(MapCubeChunkData)) {
        LogPrintf(LOG_ERROR, "Cube map: the \"cube\" chunk cannot be read for copying");
        if (chunk)
            source->UnlockChunk(MAP_CHUNK_CUBE);
        return 0;
    }
    MapCubeChunkData root;
    // Works on a copy of the root, so emptying paramsArray leaves the source's locked chunk as it
    // was.
    memcpy(&root, chunk, sizeof(root));
    root.paramsArray = {0, nullptr};
    // The copied sampleArray still points at the source's records, so the write must come before
    // UnlockChunk.
    const uint32_t written = target->WriteChunk(MAP_CHUNK_CUBE, MAP_CUBE_CHUNK_VERSION, Layout::PackMapCubeMapV3, &root);
    source->UnlockChunk(MAP_CHUNK_CUBE);
    return written ? 1 : 0;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// pointer.
const MapModuleInfo* CubeMapModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_CUBE_MAP,
        u"CubeMap",
        0x3,
        {MapModuleBit(14) | MapModuleBit(22), MapModuleBit(14) | MapModuleBit(22), MAP_MODULE_DEPS_NONE},
        CreateCubeMaps,
        MapModuleDestroyDefault,
        StripCubeMaps,
    };
    return &s_info;
}

}  // namespace NMap
