/*
 * Turns a decal definition into one record for the current map's decal module. SetHost and
 * SetTransform store a placement and raise the same flag bit; a host's target fills it only while
 * it is unset, whereas a transform overwrites it. OnUpdate holds back until delay and placement
 * are both settled, then builds the record and stops the effect, whether or not the map took the
 * decal.
 */
#include "Game/Effect/EfEffectDecal.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModules.h"
#include "Engine/Model/Model.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Effect/EfModelLayer.h"
#include "Services/FileUtil/FileTable.h"

#include <cmath>
#include <vector>

namespace EffectClient {

CEffectDecal::CEffectDecal(CContext* context, const Content::CEffectDef* definition)
    : CEffect(context, definition, 0),
      m_delay(static_cast<uint32_t>(definition->GetEffectDecal()->GetTimeDelay())) {}

void CEffectDecal::SetHost(IEffectHost* host, NModel::IModel* target, NModel::IModel* sourced, uint64_t boneToken,
                           bool option1, bool option2) {
    CEffect::SetHost(host, target, sourced, boneToken, option1, option2);
    if (!target) {
        LogPrintf(LOG_ERROR, u"Effect: a decal effect is given no target (target)");
        return;
    }
    // The first placement wins here: a second SetHost, or one after SetTransform, does not move
    // the decal.
    if (HasPlacement())
        return;
    m_placement = EffectModelLayer()->GetTransform(target);
    m_flags |= EFFECT_DECAL_FLAG_TRANSFORM_SET;
}

void CEffectDecal::SetTransform(const Mat34& transform) {
    m_flags |= EFFECT_DECAL_FLAG_TRANSFORM_SET;
    m_placement = transform;
}

void CEffectDecal::OnUpdate(float dt, const Vec3&) {
    const uint32_t d = EffectMs(dt);
    // A frame that would use up the delay leaves it as it stands until a placement exists. With
    // 100 ms left and no placement, a 200 ms frame changes nothing; once placed, two 50 ms frames
    // are still needed.
    if (m_delay > d) {
        m_delay -= d;
        return;
    }
    if (!HasPlacement())
        return;  // waits for a placement
    m_delay = 0;
    NMap::IMapDecal* decals = MapThunkGetMap() ? MapThunkGetDecal() : nullptr;
    if (decals) {
        NMap::MapDecalRecord record;
        EffectDecalBuild(m_definition, m_placement, &record);
        if (!decals->CreateDecal(record, EFFECT_DECAL_OWNER))
            LogPrintf(LOG_ERROR, u"Effect: the map refused the decal of effect %u.", m_definition->m_header.GetUid());
    }
    Stop();
}

float EffectDecalRotationZ(const Mat34& placement) {
    const float* r = placement.m;
    const float r12 = r[6];
    // In a pure rotation r[4] and r[5] are both zero when r12 is 1 or -1, so the angle has to come
    // from r[8] and r[0].
    if (std::fabs(r12) >= 1.0f) {
        const float angle = std::atan2(r[8], r[0]);
        return r12 <= -1.0f ? -angle : angle;
    }
    // For rows (c, -s) and (s, c) this is atan2(-s, c), so a turn of 0.6 yields -0.6.
    return std::atan2(-r[4], r[5]);
}

void EffectDecalBuild(const Content::CEffectDef* definition, const Mat34& placement, NMap::MapDecalRecord* out) {
    const Content::CEffectDecal& decal = *definition->GetEffectDecal();
    out->position = Vec3{placement.m[3], placement.m[7], placement.m[11]};
    out->rotationZ = EffectDecalRotationZ(placement);
    out->extents = Vec3{decal.GetExtents()[0], decal.GetExtents()[1], decal.GetExtents()[2]};
    std::vector<const wchar*> textures;
    for (uint32_t i = 0; i < decal.GetEffectTextureCount(); ++i) {
        const Content::EffectTextureRecord* texture = decal.GetEffectTexture(i);
        const wchar* name = texture ? texture->GetFileName().str : nullptr;
        // A missing texture keeps its place as null, so later ones do not shift to a lower index.
        textures.push_back(name ? FileTableResolvePath(name) : nullptr);
    }
    const uint32_t token = EFFECT_DECAL_CONSTANT;
    const NMap::MaterialValue value{{decal.GetShaderConstant()[0], decal.GetShaderConstant()[1],
                                     decal.GetShaderConstant()[2], 0.0f}};
    out->material = NMap::CMaterialData(decal.GetFileMaterial().str, textures.data(),
                                        static_cast<uint32_t>(textures.size()), &token, &value, 1);
    out->uvScale0 = Vec2{1, 1};
    out->uvOffset0 = Vec2{0, 0};
    out->uvScale1 = Vec2{1, 1};
    out->uvOffset1 = Vec2{0, 0};
    // Milliseconds to seconds: 1500 becomes 1.5.
    out->lifetime = static_cast<float>(decal.GetTimeDuration()) / 1000.0f;
    out->flags = EFFECT_DECAL_FLAGS;
}

}  // namespace EffectClient
