/*
 * Supplies decal tests with inputs and doubles: one function fills a creation record, and two
 * classes implement the listener and world interfaces without an engine behind them. A test sets
 * the world's public fields to steer its answers, then reads its call counter and the listener's
 * event strings.
 */
#pragma once
// Test helpers: a creation record with sensible defaults, a recording
// listener and a scripted world.

#include <string>
#include <vector>

#include "Engine/Effects/Decal/Decal.h"

inline DecalCreateArgs DecalTestArgs(int32_t material = 1, uint32_t type = DECAL_TYPE_DYNAMIC, Vec3 position = {0, 0, 0}) {
    // What is not set below stays zero or null: no models, textures or flags, and a lifetime of 0,
    // which means none.
    DecalCreateArgs a = {};
    a.position = position;
    a.halfExtents = {10, 10, 10};
    a.axisX = {1, 0, 0};
    a.axisY = {0, 1, 0};
    a.materialId = material;
    a.uvScale0 = a.uvScale1 = {1, 1};
    a.uScaleMin = a.uScaleMax = a.vScaleMin = a.vScaleMax = 1;
    a.sortKey = 1;
    a.type = type;
    return a;
}

class CDecalTestListener : public IDecalListener {
public:
    // The id is copied into text at once, so the log outlives the decal; adding and removing decal
    // 5 leaves "+5", "-5".
    void OnDecalAdded(CDecal* decal) override { events.push_back("+" + std::to_string(decal->GetId())); }
    void OnDecalRemoved(CDecal* decal) override { events.push_back("-" + std::to_string(decal->GetId())); }
    std::vector<std::string> events;
};

// Hands out one upward-facing triangle per listed offset, centred on the
// decal's position; not ready while ready is false.
class CDecalTestWorld : public IDecalWorld {
public:
    int32_t GatherDecalFaces(const Vec3& position, float, const Mat34&, const std::vector<uint64_t>&, uint32_t,
                             std::vector<Vec3>* faces) override {
        // Counted before the ready check, so refused attempts show up too.
        ++gatherCalls;
        if (!ready)
            return 0;
        for (uint32_t i = 0; i < trianglesPerDecal; ++i) {
            const float z = position.z + (float)i;
            faces->push_back({position.x - 1, position.y - 1, z});
            faces->push_back({position.x + 1, position.y - 1, z});
            faces->push_back({position.x - 1, position.y + 1, z});
        }
        return 1;
    }
    CIGrCompute* GetDecalCompute() override { return nullptr; }
    int32_t AreDecalModelsReady(const std::vector<uint64_t>&) override { return modelsReady; }

    bool ready = true;
    int32_t modelsReady = 1;
    uint32_t trianglesPerDecal = 1;
    uint32_t gatherCalls = 0;
};
