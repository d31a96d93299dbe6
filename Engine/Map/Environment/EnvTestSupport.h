/*
 * Builds environment chunk records in memory and captures the calls made on the render device and
 * the post-processing context. The builder's setters copy their input into containers it owns and
 * point the raw count-and-pointer fields of a record at those copies. Root then ties locals,
 * shapes and the global record into one tree, and Write serialises that tree to bytes that no
 * longer depend on the builder. The two recorders install themselves as the current device or
 * context on construction and clear that slot on destruction, so create one before running the
 * code that is to be observed.
 */
#pragma once
// For tests and fuzz seeds: environment chunks built in memory and written
// by the packfile writer.

#include "Engine/Map/Environment/EnvDevice.h"
#include "Engine/Map/Format/MapEnvLayouts.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/PostProc/PostProcContext.h"
#include "Services/Packfile/PackFile.h"

#include <map>
#include <string>

#include <deque>
#include <vector>

namespace EnvTest {

using Bytes = std::vector<uint8_t>;

// Keep a builder in place while its records are in use: they hold raw pointers into its members,
// and a member-wise copy would still point into the source object.
class CEnvChunkBuilder {
public:
    CEnvChunkBuilder() {
        // Reserving up front keeps the references returned by AddLocal valid as more locals are
        // added. The promise holds for up to 64 locals, which is also the size of m_shapes.
        m_locals.reserve(64);
        for (uint32_t m = 0; m < 4; ++m)
            m_modes.push_back({u"Sky/ne.dds", u"Sky/sw.dds", u"Sky/top.dds"});
        // Taken after the loop, since growth of m_modes could move its buffer. Nothing adds to
        // m_modes later, so the pointer stays good.
        m_global.skyModeTex = {4, m_modes.data()};
        m_global.starFile = u"Sky/stars.pf";
    }

    NMap::MapEnvBaseData& Global() { return m_global.base; }
    NMap::MapEnvGlobalData& GlobalRecord() { return m_global; }
    // Changes the count alone; the pointer still leads to the four entries made in the
    // constructor, so 0 to 4 stays within them.
    void SetSkyModeCount(uint32_t count) { m_global.skyModeTex.count = count; }
    // A chunk without its global record.
    void DropGlobal() { m_dropGlobal = true; }

    // The reference is to the record inside m_locals, so it can be passed straight to the setters
    // below as their base.
    NMap::MapEnvBaseData& AddLocal(uint64_t guid, uint8_t type) {
        NMap::MapEnvLocalData& local = m_locals.emplace_back();
        local = {};
        local.guid = guid;
        local.type = type;
        return local.base;
    }
    NMap::MapEnvLocalData& Local(uint32_t index) { return m_locals[index]; }

    // Shapes of the last local record.
    void AddShape(uint8_t type, Vec3 center, float height, float inner, float outer, std::vector<Vec2> vertices = {}) {
        // Needs an earlier AddLocal, because the index is the local count minus one: with two
        // locals, the shape goes to m_shapes[1]. The local's own shapeArray is filled in later by
        // Root.
        std::vector<NMap::MapEnvShapeData>& shapes = m_shapes[m_locals.size() - 1];
        std::vector<Vec2>& stored = m_vertices.emplace_back(std::move(vertices));
        shapes.push_back({center, height, inner, outer, 0, {static_cast<uint32_t>(stored.size()), stored.data()},
                          type});
    }

    // Three wind groups of the same bytes.
    void SetWind(NMap::MapEnvBaseData& base, NMap::MapEnvWindData bytes, uint32_t groups = 3) {
        // The table lives in a deque, so later calls do not move it. Calling again for the same
        // base points it at a new table, and the old one stays stored until the builder goes.
        std::vector<NMap::MapEnvWindData*>& table = m_windTables.emplace_back();
        for (uint32_t g = 0; g < groups; ++g)
            table.push_back(&m_winds.emplace_back(bytes));
        // The table's buffer may move while it grows, so its address is read after the last push.
        // Zero groups gives a count of 0.
        base.wind = {groups, table.data()};
    }
    // Lighting groups, each of the given lights.
    void SetLighting(NMap::MapEnvBaseData& base, const std::vector<std::vector<NMap::MapEnvLightData>>& groups) {
        std::vector<NMap::MapEnvLightingData>& records = m_lightings.emplace_back();
        for (const std::vector<NMap::MapEnvLightData>& lights : groups) {
            // One pointer table per group. For groups {{a, b}, {c}} the result is two records,
            // with light counts 2 and 1, both carrying 0.25f as their last value.
            std::vector<NMap::MapEnvLightData*>& table = m_lightTables.emplace_back();
            for (const NMap::MapEnvLightData& light : lights)
                table.push_back(&m_lights.emplace_back(light));
            records.push_back({{static_cast<uint32_t>(table.size()), table.data()}, 0.25f});
        }
        base.lighting = {static_cast<uint32_t>(records.size()), records.data()};
    }
    void SetHaze(NMap::MapEnvBaseData& base, const NMap::MapEnvHazeData& haze, uint32_t groups = 3) {
        std::vector<NMap::MapEnvHazeData*>& table = m_hazeTables.emplace_back();
        for (uint32_t g = 0; g < groups; ++g)
            table.push_back(&m_hazes.emplace_back(haze));
        base.haze = {groups, table.data()};
    }
    void SetWater(NMap::MapEnvBaseData& base, const NMap::MapEnvWaterData& water, uint32_t groups = 3) {
        std::vector<NMap::MapEnvWaterData*>& table = m_waterTables.emplace_back();
        for (uint32_t g = 0; g < groups; ++g)
            table.push_back(&m_waters.emplace_back(water));
        base.water = {groups, table.data()};
    }
    void SetNightMods(NMap::MapEnvBaseData& base, std::vector<uint8_t> mods) {
        std::vector<uint8_t>& stored = m_bytes.emplace_back(std::move(mods));
        base.nightMods = {static_cast<uint32_t>(stored.size()), stored.data()};
    }
    void SetSky(NMap::MapEnvBaseData& base, const NMap::MapEnvSkyData& sky) { base.sky = &m_skies.emplace_back(sky); }
    void SetParticleFields(NMap::MapEnvBaseData& base, const std::vector<NMap::MapEnvPFieldData>& fields) {
        std::vector<NMap::MapEnvPFieldData*>& table = m_fieldTables.emplace_back();
        for (const NMap::MapEnvPFieldData& field : fields)
            table.push_back(&m_fields.emplace_back(field));
        base.particleFields = {static_cast<uint32_t>(table.size()), table.data()};
    }
    // Character-lighting groups, each of the given entries.
    void SetLightingChar(NMap::MapEnvBaseData& base, const std::vector<std::vector<NMap::MapEnvLightingCharData>>& groups) {
        std::vector<NMap::MapEnvLightingCharGroupData>& records = m_charGroups.emplace_back();
        for (const std::vector<NMap::MapEnvLightingCharData>& entries : groups) {
            // Entries are stored inline as one array per group, unlike SetLighting, where a group
            // holds a table of pointers to lights.
            std::vector<NMap::MapEnvLightingCharData>& stored = m_charEntries.emplace_back(entries);
            records.push_back({{static_cast<uint32_t>(stored.size()), stored.data()}});
        }
        base.lightingCharGroups = {static_cast<uint32_t>(records.size()), records.data()};
    }
    // Spawn groups (one list of records each) and their targets.
    void SetSpawns(NMap::MapEnvBaseData& base, const std::vector<std::vector<NMap::MapEnvSpawnModelData>>& groups,
                   std::vector<uint64_t> targets = {}) {
        std::vector<NMap::MapEnvSpawnListData>& lists = m_spawnLists.emplace_back();
        for (const std::vector<NMap::MapEnvSpawnModelData>& records : groups) {
            std::vector<NMap::MapEnvSpawnModelData>& stored = m_spawnRecords.emplace_back(records);
            lists.push_back({{static_cast<uint32_t>(stored.size()), stored.data()}});
        }
        // Targets form one list shared by the whole set of groups, not one per group; left out,
        // the list has count 0.
        std::vector<uint64_t>& ids = m_spawnTargets.emplace_back(std::move(targets));
        base.spawns = &m_spawnGroups.emplace_back(NMap::MapEnvSpawnGroupsData{
            {static_cast<uint32_t>(lists.size()), lists.data()}, {static_cast<uint32_t>(ids.size()), ids.data()}});
    }

    const NMap::MapEnvChunkData* Root() {
        for (size_t i = 0; i < m_locals.size(); ++i) {
            std::vector<NMap::MapEnvShapeData>& shapes = m_shapes[i];
            // Linked here rather than in AddShape because a shape vector may move as it grows.
            // This overwrites any shapeArray set by hand through Local.
            m_locals[i].shapeArray = {static_cast<uint32_t>(shapes.size()), shapes.data()};
        }
        // Call Root again after adding locals or shapes, as the counts and pointers are a
        // snapshot. Repeated calls are harmless, since they just assign the fields anew.
        m_root.dataLocalArray = {static_cast<uint32_t>(m_locals.size()), m_locals.data()};
        m_root.dataGlobal = m_dropGlobal ? nullptr : &m_global;
        return &m_root;
    }

    // A map packfile holding only this chunk.
    Bytes Write(uint32_t version = NMap::MAP_ENV_CHUNK_VERSION) {
        // The version is a label on the chunk: the same layout description is used whatever number
        // is passed, so another version changes the tag and not how the records are packed.
        NPackFile::CPackFile* pf = PackFileCreate(PackChunkId("mapc"));
        pf->WriteChunk(NMap::MAP_CHUNK_ENV, version, NMap::Layout::PackMapEnvironmentV70, Root());
        TFArray<uint8_t> out;
        pf->Write(&out);
        pf->Release();
        // Copies the bytes out of the local array, so the result outlives it.
        return Bytes(out.Ptr(), out.Ptr() + out.Count());
    }

private:
    NMap::MapEnvChunkData m_root{};
    NMap::MapEnvGlobalData m_global{};
    bool m_dropGlobal = false;
    std::vector<NMap::MapEnvSkyModeTexData> m_modes;
    std::vector<NMap::MapEnvLocalData> m_locals;
    std::vector<NMap::MapEnvShapeData> m_shapes[64];
    // Deques are used from here on because adding at the end leaves existing elements where they
    // are, which keeps the stored pointers valid. A vector would move its elements when it grew.
    std::deque<std::vector<Vec2>> m_vertices;
    std::deque<NMap::MapEnvWindData> m_winds;
    std::deque<std::vector<NMap::MapEnvWindData*>> m_windTables;
    std::deque<NMap::MapEnvLightData> m_lights;
    std::deque<std::vector<NMap::MapEnvLightData*>> m_lightTables;
    std::deque<std::vector<NMap::MapEnvLightingData>> m_lightings;
    std::deque<NMap::MapEnvHazeData> m_hazes;
    std::deque<std::vector<NMap::MapEnvHazeData*>> m_hazeTables;
    std::deque<NMap::MapEnvWaterData> m_waters;
    std::deque<std::vector<NMap::MapEnvWaterData*>> m_waterTables;
    std::deque<std::vector<uint8_t>> m_bytes;
    std::deque<NMap::MapEnvSkyData> m_skies;
    std::deque<NMap::MapEnvPFieldData> m_fields;
    std::deque<std::vector<NMap::MapEnvPFieldData*>> m_fieldTables;
    std::deque<std::vector<NMap::MapEnvLightingCharData>> m_charEntries;
    std::deque<std::vector<NMap::MapEnvLightingCharGroupData>> m_charGroups;
    std::deque<std::vector<NMap::MapEnvSpawnModelData>> m_spawnRecords;
    std::deque<std::vector<NMap::MapEnvSpawnListData>> m_spawnLists;
    std::deque<std::vector<uint64_t>> m_spawnTargets;
    std::deque<NMap::MapEnvSpawnGroupsData> m_spawnGroups;
};

// Records what the environment sends to the device.
class CRecordingDevice final : public NMap::IEnv::IEnvDevice {
public:
    CRecordingDevice() { NMap::IEnv::EnvDeviceSet(this); }
    // Sets the slot to null rather than restoring an earlier device, so keep one recorder alive at
    // a time.
    ~CRecordingDevice() override { NMap::IEnv::EnvDeviceSet(nullptr); }
    void SetShaderConstant(uint32_t hash, const float value[4]) override {
        // Copies the four floats, as the pointer belongs to the caller. A later call with the same
        // hash replaces the value, so the map shows the last state and not the history.
        constants[hash] = {value[0], value[1], value[2], value[3]};
    }
    void SetHaze(const NMap::IEnv::EnvHazeParams& h) override {
        ++hazeCount;
        // Notes whether a sun range was supplied, not its contents.
        hazeWithSun = h.sunDirRange != nullptr;
        for (int i = 0; i < 4; ++i) {
            nearColor[i] = h.nearColor[i];
            farColor[i] = h.farColor[i];
        }
        distRange[0] = h.distRange[0];
        distRange[1] = h.distRange[1];
    }
    // Leaves hazeCount and the last colours and distances as they were, so compare the two
    // counters to see how often haze was set and cleared.
    void ClearHaze() override { ++clearCount; }
    void SetWind(const float direction[3], float g) override {
        ++windCount;
        for (int i = 0; i < 3; ++i)
            wind[i] = direction[i];
        gust = g;
    }

    std::map<uint32_t, std::vector<float>> constants;
    int hazeCount = 0;
    int clearCount = 0;
    bool hazeWithSun = false;
    float nearColor[4] = {};
    float farColor[4] = {};
    float distRange[2] = {};
    int windCount = 0;
    float wind[3] = {};
    float gust = 0;
};

// Records the post-processing calls by name.
class CRecordingPostProc final : public PostProc::IContext {
public:
    CRecordingPostProc() { PostProcContextSet(this); }
    ~CRecordingPostProc() override { PostProcContextSet(nullptr); }
    void SetBloom(const float color[4], const float[4], float amplify, uint32_t, uint32_t) override {
        calls.push_back("Bloom");
        // Keeps the first colour component as a sample. The -1 starting value tells a bloom that
        // was never set from one set to 0.
        glow0 = color[0];
        glowAmplify = amplify;
    }
    void SetShadowFadeParams(uint32_t, const float[2], const float[2]) override { calls.push_back("ShadowFade"); }
    void SetColourGrade(const uint8_t tint[4], const uint8_t[3], float, float, float saturation) override {
        calls.push_back("ColourGrade");
        tint0 = tint[0];
        lastSaturation = saturation;
    }
    void SetDofRange(float depth, float range) override {
        calls.push_back("DofRange");
        focalDepth = depth;
        focalRange = range;
    }
    void SetDistortion(float u, float v, float amount, float c) override {
        calls.push_back("Distortion");
        distortion[0] = u;
        distortion[1] = v;
        distortion[2] = amount;
        clock = c;
    }
    void Update(float dt) override {
        calls.push_back("Update");
        lastDt = dt;
    }
    void ResetScreenEffects() override { calls.push_back("ResetScreenEffects"); }
    // Answers with whatever the test put in floatSurfaces, and is not added to calls.
    uint32_t GetFloatSurfaces() override { return floatSurfaces; }

    // Names in the order the calls arrived, repeats included, so a test can check sequence as well
    // as presence. Fields that start at 0, such as focalDepth, need this list to show whether they
    // were set at all.
    std::vector<std::string> calls;
    float glow0 = -1;
    float glowAmplify = -1;
    uint8_t tint0 = 0;
    float lastSaturation = 0;
    float focalDepth = 0;
    float focalRange = 0;
    float distortion[3] = {};
    float clock = -1;
    float lastDt = -1;
    uint32_t floatSurfaces = 0;
};

}  // namespace EnvTest
