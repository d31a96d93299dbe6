#include "Game/Effect/EfRenderTarget.h"

#include "Game/Effect/EffectClient.h"

namespace EffectClient {

CRenderTargets::CRenderTargets(CContext* context) : m_context(context) {
    // The top-left, top-right and bottom-left quarters become slots; the
    // bottom-right one is cut again while its quarters are large enough.
    float u = 0.0f, v = 0.0f;
    for (uint32_t size = EFFECT_ATLAS_PIXELS / 2; size >= EFFECT_ATLAS_MIN_SLOT_PIXELS; size /= 2) {
        const float s = static_cast<float>(size) / EFFECT_ATLAS_PIXELS;
        for (const Vec2 corner : {Vec2{u, v}, Vec2{u + s, v}, Vec2{u, v + s}}) {
            m_offsets.push_back(corner);
            m_sizes.push_back(Vec2{s, s});
        }
        u += s;
        v += s;
    }
    m_used.assign(m_offsets.size(), false);
}

void CRenderTargets::BeginFrame() {
    m_savedPostProc = m_context->Outputs()->TestPostProcFlag(EFFECT_ATLAS_POSTPROC_FLAG);
    m_context->Outputs()->DisablePostProcFlags(EFFECT_ATLAS_POSTPROC_FLAG);
    m_active = true;
}

void CRenderTargets::EndFrame() {
    if (!m_active)
        return;
    m_active = false;
    if (m_savedPostProc)
        m_context->Outputs()->EnablePostProcFlags(EFFECT_ATLAS_POSTPROC_FLAG);
}

bool CRenderTargets::Allocate(float pixelWidth, float pixelHeight, EffectAtlasRect* rect, uint32_t* slot) {
    const float w = pixelWidth / EFFECT_ATLAS_PIXELS, h = pixelHeight / EFFECT_ATLAS_PIXELS;
    bool found = false;
    uint32_t candidate = 0;
    for (uint32_t i = 0; i < m_offsets.size(); ++i) {
        if (m_used[i])
            continue;
        if (found && (m_sizes[i].x < w || m_sizes[i].y < h))
            break;
        candidate = i;
        found = true;
    }
    if (!found)
        return false;
    m_used[candidate] = true;
    const Vec2 at = m_offsets[candidate], size = m_sizes[candidate];
    *rect = EffectAtlasRect{at.x, at.y, at.x + size.x, at.y + size.y};
    *slot = candidate;
    return true;
}

void CRenderTargets::Free(uint32_t slot) {
    if (slot < m_used.size())
        m_used[slot] = false;
}

Mat34 CRenderTargets::TextureMapping(uint32_t slot) const {
    Mat34 m{};
    if (slot >= m_offsets.size())
        return m;
    const Vec2 at = m_offsets[slot], size = m_sizes[slot];
    m.m[0] = size.x;
    m.m[3] = at.x;
    m.m[5] = size.y;
    m.m[7] = 1.0f - (at.y + size.y);
    m.m[10] = 1.0f;
    return m;
}

}  // namespace EffectClient
