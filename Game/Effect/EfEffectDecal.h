#pragma once
// The decal effect: once its delay has run out and it has a placement (from
// its host's model or its transform) it adds one decal to the current map
// and ends.

#include "Game/Effect/EfEffect.h"

namespace NMap {
struct MapDecalRecord;
}

namespace EffectClient {

constexpr uint32_t EFFECT_DECAL_FLAG_TRANSFORM_SET = 0x100;
constexpr uint64_t EFFECT_DECAL_OWNER = 0xFFFFFFFFFFFFFFFFull;
constexpr uint32_t EFFECT_DECAL_CONSTANT = 0x3046D1C2;
constexpr uint32_t EFFECT_DECAL_FLAGS = 0x100000;

class CEffectDecal final : public CEffect {
public:
    CEffectDecal(CContext* context, const Content::CEffectDef* definition);
    void SetHost(IEffectHost* host, NModel::IModel* target, NModel::IModel* sourced, uint64_t boneToken,
                 bool option1, bool option2) override;
    void SetTransform(const Mat34& transform) override;

    bool HasPlacement() const { return (m_flags & EFFECT_DECAL_FLAG_TRANSFORM_SET) != 0; }
    uint32_t GetDelay() const { return m_delay; }

private:
    void OnUpdate(float dt, const Vec3& cameraPosition) override;
    bool OnUpdateStopping(float, const Vec3&) override { return true; }

    Mat34 m_placement{};
    uint32_t m_delay;
};

// The decal record of a decal definition at a placement.
void EffectDecalBuild(const Content::CEffectDef* definition, const Mat34& placement, NMap::MapDecalRecord* out);
// The placement rotation's angle about z.
float EffectDecalRotationZ(const Mat34& placement);

}  // namespace EffectClient
