/*
 * Keeps a numbered set of render-target textures matched to the back buffer and tells the device
 * which of them to draw into. Request adds surface bits and runs Update, which compares the
 * device's size, multisampling and reset count with the stored ones and then does nothing, rebinds
 * what exists, or resizes and recreates the set. Realise proves the set by binding each texture
 * once and leaves the back buffer bound. The binding methods share a cached colour and depth pair,
 * so asking again for the current pair costs no device call.
 */
#include "Engine/PostProc/PostProcTargets.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/PostProc/PostProcDevice.h"

#include <cmath>
#include <initializer_list>

namespace PostProc {

namespace {

// The depth binding "the device's own depth buffer" in the target cache.
CIGrTexture* const DEVICE_DEPTH = reinterpret_cast<CIGrTexture*>(uintptr_t{1});

constexpr uint32_t SHADOW_MOMENTS_FLAGS = 1;

// Creation order: created or resized in place when requested.
constexpr uint32_t RESIZED_FIRST[] = {2, 3, 4, 9, 5, 11, 6, 7, 8};
// GetDims gives these fixed sizes, so a new back buffer size leaves their dimensions as they were.
constexpr uint32_t RESIZED_LAST[] = {17, 18, 15, 16, 12, 13, 14};
// Realisation order.
constexpr uint32_t REALISE_ORDER[] = {1, 10, 2, 3, 4, 19, 21, 9, 20, 5, 6, 11, 7, 8, 17, 18, 15, 16, 12, 13, 14};

// Depth surfaces go into the depth slot with no colour. Surface 20 is not one of them: it has a
// colour format and is bound as colour.
bool IsDepthSurface(uint32_t surface) {
    return surface == POST_SURFACE_DEPTH || surface == POST_SURFACE_SHADOW || surface == POST_SURFACE_SHADOW_B;
}

}  // namespace

// Looked up on each call when the set was built without a device, as the shared set below is.
IDevice* CRenderTargets::Device() const {
    return m_device ? m_device : PostProcDevice();
}

// The bound also catches POST_SURFACE_NONE, which equals the array's length and so yields null.
CIGrTexture* CRenderTargets::GetTexture(uint32_t surface) const {
    return surface < POST_SURFACES ? m_textures[surface] : nullptr;
}

PostProcDims CRenderTargets::GetDims(uint32_t surface) const {
    switch (surface) {
    case 0:
        return {m_backWidth, m_backHeight};
    case 1: case 2: case 3: case 4: case 9: case 10: case 22:
        return {m_sceneWidth, m_sceneHeight};
    case 5: case 6: case 11:
        return {m_sceneWidth >> 2, m_sceneHeight >> 2};
    case 7: case 8:
        return {m_sceneWidth >> 4, m_sceneHeight >> 4};
    case 12:
        return {64, 64};
    case 13: case 14:
        return {16, 16};
    case 15: case 16:
        return {256, 256};
    case 17: case 18:
        return {1024, 1024};
    case 19: case 20: case 21:
        return {m_shadowSize, m_shadowSize};
    default:
        return {0, 0};
    }
}

uint32_t CRenderTargets::GetFormat(uint32_t surface) const {
    switch (surface) {
    case 9: case 11: case 12: case 13: case 14: case 16: case 18:
        return GR_FORMAT_R_32F;
    case 10:
        return GR_FORMAT_D24;
    case 19: case 21:
        return GR_FORMAT_SHADOWMAP;
    case 20:
        return GR_FORMAT_RG_3232F;
    default:
        return m_floatSurfaces ? GR_FORMAT_ARGB_16161616F : GR_FORMAT_ARGB_8888;
    }
}

float CRenderTargets::GetScale(float* aspect) const {
    if (aspect)
        *aspect = m_aspect;
    return m_scale;
}

void CRenderTargets::Request(uint32_t mask) {
    m_requested |= mask;
    // Must be cleared before the call to Update, which returns at once while the mark is set.
    m_failed = 0;
    Update();
}

// One side is scaled and the other follows from the aspect. On a 1280 by 720 back buffer at scale
// 1, an aspect of 2 gives 1280 by 640 and an aspect of 0.5 gives 360 by 720. With an aspect of 0
// each side is scaled by itself.
void CRenderTargets::ComputeSceneSize() {
    uint32_t width, height;
    if (m_aspect > 1.0f) {
        width = static_cast<uint32_t>(std::floor(m_backWidth * m_scale));
        height = static_cast<uint32_t>(std::floor(width / m_aspect));
    } else if (m_aspect > 0.0f) {
        height = static_cast<uint32_t>(std::floor(m_backHeight * m_scale));
        width = static_cast<uint32_t>(std::floor(height * m_aspect));
    } else {
        width = static_cast<uint32_t>(std::floor(m_backWidth * m_scale));
        height = static_cast<uint32_t>(std::floor(m_backHeight * m_scale));
    }
    // At least 4, so that the quarter surfaces, shifted right by two, never shrink to zero.
    m_sceneWidth = width < 4 ? 4 : width;
    m_sceneHeight = height < 4 ? 4 : height;
}

void CRenderTargets::Drop(uint32_t surface) {
    if (CIGrTexture* texture = m_textures[surface]) {
        m_textures[surface] = nullptr;
        // Forgetting the cached binding keeps a later texture at the same address from being taken
        // as already bound.
        if (m_activeColour == texture)
            m_activeSet = false;
        Device()->ReleaseTexture(texture);
    }
}

// A colour or float surface: resized in place when it exists, else made.
void CRenderTargets::Make(uint32_t surface) {
    if (!(m_requested & (1u << surface)))
        return;
    const PostProcDims dims = GetDims(surface);
    const uint32_t format = GetFormat(surface);
    if (m_textures[surface]) {
        // The pointer in the table stays, so a rebuild changes only the size and format behind it.
        Device()->ResizeTarget(m_textures[surface], {dims.width, dims.height}, format);
        return;
    }
    const uint32_t flags = surface == POST_SURFACE_SHADOW_MOMENTS ? SHADOW_MOMENTS_FLAGS : 0;
    m_textures[surface] = Device()->CreateTarget({dims.width, dims.height}, format, flags);
}

// Depth surfaces are released and created again, never resized; with wanted false the call only
// removes the old one.
void CRenderTargets::MakeDepth(uint32_t surface, uint32_t format, bool wanted) {
    Drop(surface);
    if (!wanted)
        return;
    const PostProcDims dims = GetDims(surface);
    m_textures[surface] = Device()->CreateDepthTarget(format, {dims.width, dims.height});
}

bool CRenderTargets::Realise() {
    IDevice* device = Device();
    bool ok = true;
    for (const uint32_t surface : REALISE_ORDER) {
        CIGrTexture* texture = m_textures[surface];
        if (!texture)
            continue;
        // Empties the queue first, so that the result of the Flush after the bind speaks for this
        // surface alone.
        device->Flush();
        if (IsDepthSurface(surface))
            device->SetRenderTargets(nullptr, texture);
        else
            device->SetRenderTarget(texture, 0);
        if (device->Flush() != 1) {
            LogPrintf(LOG_ERROR, "Failed to create post proc surface %d", static_cast<int>(surface));
            ok = false;
            break;
        }
    }
    // Done after a failure too, so the cached pair below matches the device either way.
    device->SetRenderTarget(nullptr, 1);
    m_activeColour = nullptr;
    m_activeDepth = DEVICE_DEPTH;
    m_activeSet = true;
    return ok;
}

bool CRenderTargets::Update() {
    if (m_failed)
        return false;
    IDevice* device = Device();
    const uint32_t resetCount = device->GetResetCount();
    const uint32_t multisample = device->GetMetric(GR_METRIC_MULTISAMPLE);
    const uint32_t backWidth = device->GetMetric(GR_METRIC_WIDTH);
    const uint32_t backHeight = device->GetMetric(GR_METRIC_HEIGHT);
    // Surface 10 exists only without multisampling. The result is compared below like the size, so
    // requesting the surface later also causes a rebuild.
    const uint32_t readableDepth = multisample == 0 && (m_requested & (1u << POST_SURFACE_DEPTH)) ? 1 : 0;

    // The scene width is zero before the first build and after Release, which forces a full build
    // even when all else matches.
    if (backWidth == m_backWidth && backHeight == m_backHeight && multisample == m_multisample &&
        readableDepth == m_readableDepth && m_sceneWidth) {
        if (resetCount == m_resetCount)
            return true;
        // Only the device was reset: the textures are kept and bound again. If that fails, control
        // falls through to the full rebuild.
        if (Realise()) {
            m_resetCount = resetCount;
            return true;
        }
    }
    // The old textures and sizes stay and the set is not marked as failed, so a later Update can
    // still succeed without a new Request.
    if (!backWidth || !backHeight)
        return false;

    ++m_generation;
    m_backWidth = backWidth;
    m_backHeight = backHeight;
    m_multisample = multisample;
    m_readableDepth = readableDepth;
    for (uint32_t& bound : m_computeBound)
        bound = 0;
    // Needs the back buffer size stored above and must run before the surfaces are made, since
    // GetDims reads its result.
    ComputeSceneSize();

    // Dropped first, so that Make creates the scene surface anew instead of resizing it.
    Drop(POST_SURFACE_SCENE);
    Make(POST_SURFACE_SCENE);
    for (const uint32_t surface : RESIZED_FIRST)
        Make(surface);
    MakeDepth(POST_SURFACE_DEPTH, GR_FORMAT_D24, readableDepth != 0);
    MakeDepth(POST_SURFACE_SHADOW, GR_FORMAT_SHADOWMAP, (m_requested & (1u << POST_SURFACE_SHADOW)) != 0);
    MakeDepth(POST_SURFACE_SHADOW_B, GR_FORMAT_SHADOWMAP, (m_requested & (1u << POST_SURFACE_SHADOW_B)) != 0);
    // Its size follows the shadow size, not the back buffer, and SetShadowSize resizes it, so an
    // existing one is left alone.
    if (!m_textures[POST_SURFACE_SHADOW_MOMENTS])
        Make(POST_SURFACE_SHADOW_MOMENTS);
    for (const uint32_t surface : RESIZED_LAST)
        Make(surface);

    // A surface the device could not make at all fails like one it cannot
    // bind.
    bool made = true;
    for (uint32_t surface = 1; surface < POST_SURFACE_DEPTH_ID; ++surface) {
        // Under multisampling a requested surface 10 is absent by rule and must not count as a
        // failure.
        const bool wanted = (m_requested & (1u << surface)) && (surface != POST_SURFACE_DEPTH || readableDepth);
        if (wanted && !m_textures[surface]) {
            LogPrintf(LOG_ERROR, "Failed to create post proc surface %d", static_cast<int>(surface));
            made = false;
            break;
        }
    }
    if (made && Realise()) {
        device->NoteTargetsChanged();
        m_resetCount = resetCount;
        return true;
    }
    // Release clears the requested bits but not this mark, so Update keeps returning false until
    // the next Request.
    m_failed = 1;
    Release();
    return false;
}

void CRenderTargets::SetShadowSize(uint32_t size) {
    if (size == m_shadowSize)
        return;
    // Stored first because MakeDepth takes its size from GetDims, which reads it.
    m_shadowSize = size;
    for (const uint32_t surface : {POST_SURFACE_SHADOW, POST_SURFACE_SHADOW_B}) {
        if ((m_requested & (1u << surface)) && m_textures[surface])
            MakeDepth(surface, GR_FORMAT_SHADOWMAP, true);
    }
    if ((m_requested & (1u << POST_SURFACE_SHADOW_MOMENTS)) && m_textures[POST_SURFACE_SHADOW_MOMENTS])
        Device()->ResizeTarget(m_textures[POST_SURFACE_SHADOW_MOMENTS], {size, size}, GR_FORMAT_RG_3232F);
}

void CRenderTargets::Release() {
    ++m_generation;
    for (uint32_t& bound : m_computeBound)
        bound = 0;
    for (uint32_t surface = 0; surface < POST_SURFACES; ++surface)
        Drop(surface);
    m_sceneWidth = m_sceneHeight = 0;
    m_backWidth = m_backHeight = 0;
    m_requested = 0;
    m_activeSet = false;
}

// Centres the scene in the back buffer, in fractions of its size. A 1280 by 640 scene in 1280 by
// 720 has sx 1 and sy 0.889, so h is 0.889 and y runs from 0.056 to 0.944 at full width. Only the
// ratio of sx to sy counts, so a scaled-down scene still fills one side.
PostProcRect CRenderTargets::GetOutputRect() const {
    if (m_aspect == 0.0f || !m_backWidth || !m_backHeight)
        return {0, 0, 1, 1};
    const float sx = static_cast<float>(m_sceneWidth) / m_backWidth;
    const float sy = static_cast<float>(m_sceneHeight) / m_backHeight;
    float w = 1, h = 1;
    if (sy <= sx)
        h = sy / sx;
    else
        w = sx / sy;
    return {(1 - w) / 2, (1 - h) / 2, 1 - (1 - w) / 2, 1 - (1 - h) / 2};
}

void CRenderTargets::SetColourTarget(CIGrTexture* texture, bool withDepth) {
    CIGrTexture* depth = nullptr;
    // The back buffer always binds with the device's own depth buffer.
    if (!texture) {
        depth = DEVICE_DEPTH;
        withDepth = true;
    } else if (withDepth) {
        depth = m_textures[POST_SURFACE_DEPTH] ? m_textures[POST_SURFACE_DEPTH] : DEVICE_DEPTH;
    }
    if (m_activeSet && m_activeColour == texture && m_activeDepth == depth)
        return;
    IDevice* device = Device();
    device->Flush();
    // DEVICE_DEPTH is a marker and not a real texture, so it must not reach SetRenderTargets; it
    // becomes the flag of SetRenderTarget instead.
    if (depth && depth != DEVICE_DEPTH && texture)
        device->SetRenderTargets(texture, depth);
    else
        device->SetRenderTarget(texture, withDepth ? 1 : 0);
    // The switch waits in the device's queue; the passes draw through the
    // 2-D renderer at once, so it must be applied before they draw.
    device->Flush();
    m_activeColour = texture;
    m_activeDepth = depth;
    m_activeSet = true;
}

void CRenderTargets::SetTargets(uint32_t colourSurface, uint32_t depthSurface) {
    CIGrTexture* colour = colourSurface == POST_SURFACE_NONE ? nullptr : GetTexture(colourSurface);
    // Taken as it is: a depth surface without a texture binds no depth, with no fallback to the
    // device's own buffer as in SetColourTarget.
    CIGrTexture* depth = GetTexture(depthSurface);
    if (m_activeSet && m_activeColour == colour && m_activeDepth == depth)
        return;
    IDevice* device = Device();
    device->Flush();
    device->SetRenderTargets(colour, depth);
    m_activeColour = colour;
    m_activeDepth = depth;
    m_activeSet = true;
}

void CRenderTargets::SetTargetAndClear(uint32_t surface, uint32_t clearFlags, uint32_t colour) {
    SetColourTarget(GetTexture(surface), (clearFlags & GR_CLEAR_DEPTH) != 0);
    Device()->Clear(clearFlags, colour);
}

void CRenderTargets::ResetTarget() {
    IDevice* device = Device();
    // A depth-only binding has a null colour too, so the depth half has to be checked to notice
    // it.
    if (m_activeSet && (m_activeColour || m_activeDepth != DEVICE_DEPTH)) {
        device->SetRenderTarget(nullptr, 1);
        m_activeColour = nullptr;
        m_activeDepth = DEVICE_DEPTH;
    }
    // Runs even when the back buffer was already bound.
    if (m_restore)
        m_restore->RestoreState();
    device->Flush();
}

void CRenderTargets::DrawModelsToSurface(uint32_t surface, CIGrModel* const* models, uint32_t count) {
    SetTarget(surface, true);
    Device()->DrawModels(count, models);
}

uint32_t CRenderTargets::RenderCameraToSurface(uint32_t surface, CIGrCamera* camera, bool withDepthOutputs,
                                               uint32_t flags) {
    CIGrTexture* colour = GetTexture(surface);
    // Flag 0x8000 withholds surface 2, so the camera is rendered with no texture for the scene
    // copy.
    CIGrTexture* sceneCopy = flags & 0x8000 ? nullptr : GetTexture(POST_SURFACE_WORK);
    CIGrTexture* depthA = nullptr;
    CIGrTexture* depthB = nullptr;
    if (withDepthOutputs) {
        SetTargets(surface, POST_SURFACE_DEPTH);
        depthA = GetTexture(POST_SURFACE_DEPTH);
        depthB = GetTexture(POST_SURFACE_LINEAR_DEPTH);
    } else {
        SetColourTarget(colour, true);
    }
    return Device()->RenderCameraEx(camera, colour, sceneCopy, depthA, depthB, flags);
}

}  // namespace PostProc

PostProc::CRenderTargets* PostProcRenderTargets() {
    // Kept to the end of the process: its textures outlive static teardown.
    static PostProc::CRenderTargets* s_renderTargets = new PostProc::CRenderTargets;
    return s_renderTargets;
}

uint32_t PostProcImageSizeKb(uint32_t format, uint32_t width, uint32_t height, uint32_t levels, bool allLevels) {
    // With no levels the size is 0 whatever allLevels says.
    const uint32_t count = allLevels ? levels : (levels ? 1 : 0);
    return count ? static_cast<uint32_t>(GrImageCalcBytes(format, {width, height}, count) / 1024) : 0;
}
