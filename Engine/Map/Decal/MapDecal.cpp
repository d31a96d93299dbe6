/*
 * Turns stored decal records into descriptions and engine decals, and answers the engine's
 * questions about the map around a decal. Load copies records out of the locked chunk, AddDecal
 * builds a MapDecalDesc and its static engine decal, and m_table keeps the stored shown or hidden
 * value by id. Dynamic decals go straight to the engine and have no description here. The engine
 * calls back through GatherDecalFaces and AreDecalModelsReady, which both end in CanProject.
 * Descriptions are owned by m_decals and are freed after their engine decals are destroyed.
 */
#include "Engine/Map/Decal/MapDecal.h"

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/ChunkText.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapPref.h"
#include "Engine/Map/Prop/PropContext.h"
#include "Engine/Map/TerrainClient/TerrainClient.h"
#include "Engine/Effects/Decal/DecalGrGraphics.h"
#include "Engine/Gr/GrCompute.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cstring>

namespace NMap {

namespace {

constexpr uint32_t DECAL_VERSION = 9;
// The compute object's box reaches this far above and below the map.
constexpr float COMPUTE_HEIGHT = 1.0e6f;

// Stored bit -> engine bit.
constexpr uint8_t FLAG_MAP[][2] = {{0, 16}, {1, 17}, {2, 0},  {3, 18}, {4, 19},
                                   {5, 20}, {7, 1},  {8, 2}, {9, 3},  {10, 21}};

// Continues from h, so chained calls hash the same as one run over the joined bytes.
uint32_t HashRun(uint32_t h, const void* data, uint32_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < bytes; ++i)
        h = HashByteStep(h, p[i]);
    return h;
}

// The length in bytes without the terminator; name must not be null.
uint32_t NameBytes(const wchar* name) {
    uint32_t chars = 0;
    while (name[chars])
        ++chars;
    return chars * static_cast<uint32_t>(sizeof(wchar));
}

// The key covers the material file, texture names, constant tokens and values, and one engine
// flag. Without a material file it is 0xFFFFFFFF, the same value a new MapDecalDesc starts with.
uint32_t MaterialKey(const CMaterialData& material, uint32_t engineFlags) {
    if (!material.GetMaterialFile())
        return 0xFFFFFFFFu;
    // The terminator is hashed too, which marks where the material name ends and the texture names
    // begin.
    uint32_t h = HashRun(HASH_SEED, material.GetMaterialFile(),
                         NameBytes(material.GetMaterialFile()) + static_cast<uint32_t>(sizeof(wchar)));
    for (uint32_t i = 0; i < material.GetTextureCount(); ++i)
        if (const wchar* name = material.GetTextureFiles()[i])
            h = HashRun(h, name, NameBytes(name));
    for (uint32_t token : material.GetTokens())
        h = HashRun(h, &token, sizeof(token));
    for (const MaterialValue& value : material.GetValues())
        h = HashRun(h, value.v, sizeof(value.v));
    // Bit 3 is the one engine flag that changes the key; decals differing in other flags share it.
    // The stored flags set it through bit 9.
    const uint8_t tail[4] = {static_cast<uint8_t>(engineFlags & 8), 0, 0, 0};
    return HashRun(h, tail, sizeof(tail));
}

template <typename T>
void CopyArray(TFArray<T>* out, const PackArray<T>& in) {
    // Sets the count even when it is zero, but then skips the copy, so in.data is not read for an
    // empty array. The byte copy also works for unaligned source data.
    out->SetCount(in.count);
    if (in.count)
        memcpy(out->Ptr(), in.data, in.count * sizeof(T));
}

}  // namespace

// Bits without an entry in FLAG_MAP, such as bit 6, are dropped. For example, stored 0x28 has bits
// 3 and 5, which become bits 18 and 20: 0x140000, or DECAL_ENGINE_NO_TERRAIN with
// DECAL_ENGINE_ALWAYS.
uint32_t DecalEngineFlagsFromStored(uint32_t stored) {
    uint32_t flags = 0;
    for (const auto& bit : FLAG_MAP)
        if (stored & (1u << bit[0]))
            flags |= 1u << bit[1];
    return flags;
}

namespace {

Effects::IDecalGraphics* s_graphics = nullptr;

}  // namespace

// Read when a manager is constructed, so a change does not reach managers that already exist. The
// pointer is stored without taking ownership.
void MapDecalSetGraphics(Effects::IDecalGraphics* graphics) {
    s_graphics = graphics;
}

namespace {

// The decal models' compute object has nothing to work out per frame.
void DecalComputeRun(void*) {}

}  // namespace

CMapDecalManager::CMapDecalManager(CMap* map, CPropContext* props)
    : m_map(map), m_props(props), m_compute(GrComputeCreate(DecalComputeRun, this, 0)) {
    // Without a map or a scene the compute object stays outside any scene and gets no box. With
    // map parameters the box covers the map rectangle.
    if (CIGrScene* scene = map ? map->GetScene() : nullptr) {
        GrComputeSetScene(m_compute, scene);
        if (const MapParamsRecord* params = map->GetParams()) {
            const RectF& r = params->rect;
            GrComputeSetBox(m_compute, {r.x0, r.y0, -COMPUTE_HEIGHT}, {r.x1, r.y1, COMPUTE_HEIGHT});
        }
    }
    // Created last because the engine manager receives this object as its world, and by now the
    // map, props and compute object it can ask for are set.
    m_engine = std::make_unique<Effects::CDecalManager>(this, Effects::DECAL_DYNAMIC_CAPACITY,
                                                        s_graphics ? s_graphics : Effects::DecalGrGraphics());
}

// The engine manager goes while this object can still answer its calls and the compute object
// still exists; the compute object is released after it.
CMapDecalManager::~CMapDecalManager() {
    Clear();
    m_engine.reset();
    if (CIGrCompute* compute = m_compute) {
        m_compute = nullptr;
        compute->Release();
    }
}

// The engine measures the range on the ground plane, so the height of the position is dropped.
void CMapDecalManager::Advance(float frameTime, const Vec3& position, float range) {
    const Vec2 at{position.x, position.y};
    m_engine->Update(frameTime, &at, range);
}

// A map without the chunk is normal and returns silently; a chunk that cannot be locked at the
// wanted version is logged. Existing decals are not cleared first.
void CMapDecalManager::Load(NPackFile::CPackFile* packfile) {
    if (packfile->GetChunkVersion(MAP_CHUNK_DECAL) < 0)
        return;
    uint32_t bytes = 0;
    const auto* data =
        static_cast<const MapDecalChunkData*>(packfile->LockChunk(MAP_CHUNK_DECAL, DECAL_VERSION, &bytes));
    if (!data) {
        LogPrintf(LOG_ERROR, "Map: the \"dcal\" chunk cannot be read at version %u; the map has no decals",
                  DECAL_VERSION);
        return;
    }
    // The counts are read only when the whole chunk header is there.
    if (bytes >= sizeof(MapDecalChunkData)) {
        for (uint32_t i = 0; i < data->decals.count; ++i) {
            MapDecalData record;
            memcpy(&record, &data->decals.data[i], sizeof(record));
            AddDecal(record);
            const uint64_t id = record.id;
            // Stored bit 7 means hidden and gives 0, otherwise 1. This only records the value;
            // ReapplyStaticFlags passes it to the engine.
            m_table.Set(id, (record.flags & 0x80) ? 0u : 1u);
        }
    }
    packfile->UnlockChunk(MAP_CHUNK_DECAL);
}

// Copies the record's arrays into a new description, so these do not depend on the chunk staying
// locked. It does not touch m_table, which Load fills.
void CMapDecalManager::AddDecal(const MapDecalData& record) {
    auto* desc = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, MapDecalDesc)();
    desc->id = record.id;
    desc->position = record.position;
    desc->extents = record.extents;
    Mat34 rotation;
    MathMat34FromEuler(&rotation, record.rotation);
    // The axes are columns of the rotation matrix, the first one negated. With no rotation, right
    // is (-1, 0, 0) and up is (0, 1, 0). CreateDecal uses the same convention.
    desc->right = Vec3{-rotation.m[0], -rotation.m[4], -rotation.m[8]};
    desc->up = Vec3{rotation.m[1], rotation.m[5], rotation.m[9]};
    desc->uvScale[0] = record.textureScaleUV0;
    desc->uvOffset[0] = record.textureOffsetUV0;
    desc->uvScale[1] = record.textureScaleUV1;
    desc->uvOffset[1] = record.textureOffsetUV1;
    // Stored bit 1 is used twice: here as the animation switch and in FLAG_MAP as an engine bit.
    desc->animated = (record.flags & 0x2) ? 1 : 0;
    desc->animTranslation = record.animTranslation;
    desc->animScaleRangeX = record.animScaleRangeX;
    desc->animScaleRangeY = record.animScaleRangeY;
    desc->animScaleSpeed = record.animScaleSpeed;
    desc->animRotation = record.animRotation;
    desc->flags = DecalEngineFlagsFromStored(record.flags);
    desc->surfaceBias = record.surfaceBias;
    desc->projection = record.projection;
    CopyArray(&desc->vertices, record.vertices);
    CopyArray(&desc->indices, record.indices);
    CopyArray(&desc->propIds, record.propIds);
    // The values arrive unaligned; the tokens and values counts may differ
    // in a damaged file, and only the pairs are kept.
    const uint32_t constants = record.constantTokens.count < record.constantValues.count
                                   ? record.constantTokens.count
                                   : record.constantValues.count;
    // With 5 tokens and 3 values, constants is 3 and the last two tokens are ignored. Copying into
    // aligned arrays lets the material read them as ordinary elements.
    TFArray<uint32_t> tokens;
    TFArray<MaterialValue> values;
    tokens.SetCount(constants);
    values.SetCount(constants);
    if (constants) {
        memcpy(tokens.Ptr(), record.constantTokens.data, constants * sizeof(uint32_t));
        memcpy(values.Ptr(), record.constantValues.data, constants * sizeof(MaterialValue));
    }
    TFArray<const wchar*> textures;
    textures.SetCount(record.textureFilenames.count);
    if (record.textureFilenames.count)
        memcpy(textures.Ptr(), record.textureFilenames.data, record.textureFilenames.count * sizeof(const wchar*));
    // The copied pointers still lead to chunk text, so they are swapped for interned ones before
    // the material takes them.
    for (const wchar*& name : textures)
        name = MapInternChunkText(name);
    desc->material = CMaterialData(MapInternChunkText(record.materialFilename), textures.Ptr(), textures.Count(), tokens.Ptr(),
                                   values.Ptr(), constants);
    // Needs the material and the engine flags, so both are set above.
    desc->materialKey = MaterialKey(desc->material, desc->flags);
    // From here the list owns the description; RemoveDecal or Clear frees it.
    m_decals.Add(desc);

    // The engine's static decal over the same description.
    const CMaterialData& material = desc->material;
    // The values are repacked as plain float[4] elements, the form the engine arguments take.
    // Arrays cannot be assigned, hence the memcpy.
    std::vector<float[4]> constantValues(material.GetValues().Count());
    for (uint32_t i = 0; i < material.GetValues().Count(); ++i)
        memcpy(constantValues[i], material.GetValues()[i].v, sizeof(constantValues[i]));
    DecalCreateArgs args{};
    args.position = desc->position;
    args.halfExtents = desc->extents;
    args.axisX = desc->right;
    args.axisY = desc->up;
    args.materialId = static_cast<int32_t>(desc->materialKey);
    args.uvScale0 = desc->uvScale[0];
    args.uvOffset0 = desc->uvOffset[0];
    args.uvScale1 = desc->uvScale[1];
    args.uvOffset1 = desc->uvOffset[1];
    args.texAnimEnabled = desc->animated;
    args.uScrollSpeed = desc->animTranslation.x;
    args.vScrollSpeed = desc->animTranslation.y;
    args.uScaleMin = desc->animScaleRangeX.x;
    args.uScaleMax = desc->animScaleRangeX.y;
    args.vScaleMin = desc->animScaleRangeY.x;
    args.vScaleMax = desc->animScaleRangeY.y;
    args.uScaleSpeed = desc->animScaleSpeed.x;
    args.vScaleSpeed = desc->animScaleSpeed.y;
    args.rotationSpeed = desc->animRotation;
    args.shaderConstantIds = material.GetTokens().Ptr();
    args.shaderConstantValues = constantValues.empty() ? nullptr : constantValues.data();
    args.shaderConstantCount = material.GetTokens().Count();
    // These pointers lead into the description, which lives on in m_decals, while constantValues
    // ends with this function.
    args.modelIds = desc->propIds.Ptr();
    args.modelIdCount = desc->propIds.Count();
    args.flags = desc->flags;
    args.projection = desc->projection;
    args.type = DECAL_TYPE_STATIC;
    args.materialFileName = material.GetMaterialFile();
    args.textureFileNames = material.GetTextureFiles();
    args.textureCount = material.GetTextureCount();
    // The map's id goes in and the engine's own id comes back. Later calls need the engine id to
    // show or destroy the decal.
    desc->engineId = m_engine->CreateDecal(args, desc->id);
}

// Makes no description and no table entry, so RemoveDecal and SetStaticDecal cannot reach the
// result by id. Rotation is about the z axis alone.
bool CMapDecalManager::CreateDecal(const MapDecalRecord& record, uint64_t ownerKey) {
    Mat34 rotation;
    MathMat34FromEuler(&rotation, Vec3{0.0f, 0.0f, record.rotationZ});
    const CMaterialData& material = record.material;
    std::vector<float[4]> values(material.GetValues().Count());
    for (uint32_t i = 0; i < material.GetValues().Count(); ++i)
        memcpy(values[i], material.GetValues()[i].v, sizeof(values[i]));
    DecalCreateArgs args{};
    args.position = record.position;
    args.halfExtents = record.extents;
    args.axisX = Vec3{-rotation.m[0], -rotation.m[4], -rotation.m[8]};
    args.axisY = Vec3{rotation.m[1], rotation.m[5], rotation.m[9]};
    // The record's flags are already engine flags, so they are not passed through
    // DecalEngineFlagsFromStored.
    args.materialId = static_cast<int32_t>(MaterialKey(material, record.flags));
    args.uvScale0 = record.uvScale0;
    args.uvOffset0 = record.uvOffset0;
    args.uvScale1 = record.uvScale1;
    args.uvOffset1 = record.uvOffset1;
    args.shaderConstantIds = material.GetTokens().Ptr();
    args.shaderConstantValues = values.empty() ? nullptr : values.data();
    args.shaderConstantCount = material.GetTokens().Count();
    args.lifetime = record.lifetime;
    args.flags = record.flags;
    args.type = DECAL_TYPE_DYNAMIC;
    // The key is split low word first: 0x1122334455667788 gives 0x55667788 and then 0x11223344.
    args.user[0] = static_cast<uint32_t>(ownerKey);
    args.user[1] = static_cast<uint32_t>(ownerKey >> 32);
    args.materialFileName = material.GetMaterialFile();
    args.textureFileNames = material.GetTextureFiles();
    args.textureCount = material.GetTextureCount();
    // A placed decal passes its map id here; a dynamic one has none. The caller learns whether it
    // was created, but not its id.
    return m_engine->CreateDecal(args, DECAL_ID_INVALID) != DECAL_ID_INVALID;
}

// Removes the first decal with this id and does nothing for an unknown one. The m_table entry
// stays, so a caller that wants it gone removes it as well.
void CMapDecalManager::RemoveDecal(uint64_t id) {
    for (uint32_t i = 0; i < m_decals.Count(); ++i) {
        if (m_decals[i]->id == id) {
            // Destroyed before the description is freed, because the engine decal was created with
            // pointers into it.
            m_engine->DestroyDecal(m_decals[i]->engineId);
            MemDelete(m_decals[i]);
            // The last entry fills the gap, which avoids shifting but changes the order: an index
            // used with GetDecal may now mean another decal.
            m_decals[i] = m_decals[m_decals.Count() - 1];
            m_decals.SetCount(m_decals.Count() - 1);
            return;
        }
    }
}

// An unknown id has no effect. m_table is left alone, so ReapplyStaticFlags can later undo this
// change.
void CMapDecalManager::SetStaticDecal(uint64_t id, int32_t value) {
    for (const MapDecalDesc* desc : m_decals)
        if (desc->id == id)
            m_engine->ShowStaticDecal(desc->engineId, value);
}

void CMapDecalManager::RemoveDecalsInBox(const Vec3& min, const Vec3& max) {
    // The engine takes a centre and half extents: x from 10 to 30 becomes centre 20 and half 10.
    const Vec3 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f};
    const Vec3 half{(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f};
    // The ids are collected first, so destroying decals does not disturb the search.
    std::vector<DecalId> ids;
    m_engine->GetDecalsInBox(centre, half, &ids);
    for (const DecalId& id : ids) {
        uint64_t placed = 0;
        bool found = false;
        for (const MapDecalDesc* desc : m_decals)
            if (desc->engineId == id) {
                // The map id is copied out because RemoveDecal frees the description, and the id
                // is still needed for the table.
                placed = desc->id;
                found = true;
                break;
            }
        if (found) {
            RemoveDecal(placed);
            m_table.Remove(placed);
        } else {
            // No description has this engine id, so the decal is the engine's own and is destroyed
            // directly.
            m_engine->DestroyDecal(id);
        }
    }
}

// The full size is halved for the engine, and the height is dropped from both centre and size.
void CMapDecalManager::PropBoundsChanged(const Vec3& centre, const Vec3& size, uint64_t propId) {
    const Vec2 at{centre.x, centre.y};
    const Vec2 half{size.x * 0.5f, size.y * 0.5f};
    m_engine->RetryStaticDecals(&at, &half, &propId);
}

// Table entries whose decal was taken away by RemoveDecal find no match and are passed over.
void CMapDecalManager::ReapplyStaticFlags() {
    for (const auto& entry : m_table)
        SetStaticDecal(entry.key, static_cast<int32_t>(entry.value));
}

void CMapDecalManager::Clear() {
    m_table.Clear();
    // Engine decals go before the descriptions they were created from. The manager itself stays,
    // so new decals can be added afterwards.
    if (m_engine)
        m_engine->DestroyAllDecals();
    for (MapDecalDesc* desc : m_decals)
        MemDelete(desc);
    m_decals.SetCount(0);
}

// Returns 1 for shown and 0 for hidden as stored, not the current state after a SetStaticDecal
// call.
int32_t CMapDecalManager::GetStaticValue(uint64_t id) {
    const uint32_t* value = m_table.Find(id);
    return value ? static_cast<int32_t>(*value) : -1;
}

bool CMapDecalManager::CanProject(const Vec3& position, float size, const Mat34& worldToBox, const uint64_t* propIds,
                                  uint32_t propCount, uint32_t engineFlags, std::vector<Vec3>* faces) {
    // With decals switched off the answer is still yes, but no triangles are added, so the decal
    // gets nothing to project on and is not reported as waiting.
    if (!MapGetPref(MAP_PREF_DECALS) && !(engineFlags & DECAL_ENGINE_ALWAYS))
        return true;
    if (!(engineFlags & DECAL_ENGINE_NO_PROP_CHECK) && propCount && m_props) {
        // Every model must be ready before any gives its triangles, so a
        // refused decal leaves the faces as they were.
        TFArray<IPropModel*> models;
        for (uint32_t i = 0; i < propCount; ++i) {
            CProp* prop = m_props->FindProp(propIds[i]);
            // An id without a prop does not hold the decal back; a prop whose model is absent or
            // still loading does.
            if (!prop)
                continue;
            IPropModel* model = prop->GetModelRaw();
            if (!model || !model->IsLoaded())
                return false;
            models.Add(model);
        }
        // Reached once the loop above has accepted the models, so appending cannot be cut short by
        // a refusal.
        if (faces)
            for (IPropModel* model : models)
                model->CollectDecalGeometry(worldToBox, faces);
    }
    if (!(engineFlags & DECAL_ENGINE_NO_TERRAIN) && faces && m_map) {
        // Without a terrain module, or with one that lacks the tool interface, the cast gives null
        // and the decal uses prop triangles alone.
        auto* terrain = dynamic_cast<ITerrainClientTool*>(m_map->Module<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT));
        if (terrain) {
            // A square around the decal with a margin of 192: size 64 at x 1000 gives a reach of
            // 256 and x from 744 to 1256, before clipping to the map.
            const float reach = size + 192.0f;
            RectF rect{position.x - reach, position.y - reach, position.x + reach, position.y + reach};
            if (const MapParamsRecord* params = m_map->GetParams()) {
                const RectF& map = params->rect;
                rect = {std::max(rect.x0, map.x0), std::max(rect.y0, map.y0), std::min(rect.x1, map.x1),
                        std::min(rect.y1, map.y1)};
            }
            // Clipping a square that lies wholly off the map leaves its edges reversed or equal,
            // and then no terrain is asked for.
            if (rect.x0 < rect.x1 && rect.y0 < rect.y1) {
                TFArray<Vec3> triangles;
                terrain->GetTriangles(rect, &triangles);
                faces->insert(faces->end(), triangles.Ptr(), triangles.Ptr() + triangles.Count());
            }
        }
    }
    return true;
}

// Returns 0 while a needed prop model is not ready, with faces unchanged.
int32_t CMapDecalManager::GatherDecalFaces(const Vec3& position, float boundingRadius, const Mat34& worldToBox,
                                           const std::vector<uint64_t>& modelIds, uint32_t flags,
                                           std::vector<Vec3>* faces) {
    return CanProject(position, boundingRadius, worldToBox, modelIds.data(), static_cast<uint32_t>(modelIds.size()),
                      flags, faces)
               ? 1
               : 0;
}

int32_t CMapDecalManager::AreDecalModelsReady(const std::vector<uint64_t>& modelIds) {
    Mat34 none;
    MathMat34Identity(&none);
    // DECAL_ENGINE_ALWAYS gets past the preference test, so the models are checked even with
    // decals off. Faces are null and terrain is skipped, so the position, size and matrix have no
    // influence. An empty list counts as ready.
    return CanProject({0, 0, 0}, 0.0f, none, modelIds.data(), static_cast<uint32_t>(modelIds.size()),
                      DECAL_ENGINE_ALWAYS | DECAL_ENGINE_NO_TERRAIN, nullptr)
               ? 1
               : 0;
}

namespace {

// Without a map or a prop module, props is null and CanProject skips its model check.
IMapModule* CreateDecals(CMap* map, const MapCreateParams* params, NPackFile::CPackFile* packfile) {
    CPropContext* props = nullptr;
    if (map)
        props = static_cast<CPropContext*>(static_cast<IPropContext*>(map->GetModule(MAP_MODULE_PROP)));
    auto* module = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMapDecalManager)(map, props);
    // Bit 0 of the creation flags leaves the module empty even when a packfile is given. params is
    // read only when there is a packfile.
    if (packfile && !(params->flags & 1))
        module->Load(packfile);
    return module;
}

}  // namespace

const MapModuleInfo* DecalModuleInfo() {
    // Built on the first call and shared by later ones, so the returned pointer stays valid.
    static const MapModuleInfo s_info = {
        MAP_MODULE_DECAL,
        u"Decal",
        0x3,
        {MapModuleBit(15) | MapModuleBit(21), MapModuleBit(15) | MapModuleBit(21), MAP_MODULE_DEPS_NONE},
        CreateDecals,
        MapModuleDestroyDefault,
        MapModuleExportChunk<MAP_CHUNK_DECAL>,
    };
    return &s_info;
}

namespace {

// Zero until DecalSetPrefEnabled is called. CanProject does not read it directly but asks
// MapGetPref.
uint32_t s_enabled;

}  // namespace

void DecalSetPrefEnabled(uint32_t value) {
    s_enabled = value;
}

uint32_t DecalGetPrefEnabled() {
    return s_enabled;
}

}  // namespace NMap
