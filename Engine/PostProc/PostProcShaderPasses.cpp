/*
 * Draws full-screen and partial-screen post-processing passes, each as one unit quad or grid
 * rendered with a pass material into a chosen surface. A pass method puts its numbers into shader
 * constants, picks its input textures through Source and SourceDims, then hands over to Draw,
 * which finds or builds the material, sets viewport and target and flushes to the device.
 * BeginFrame has to succeed before the passes, since it refreshes the targets, drops outdated
 * materials and sets up the 0 to 1 projection; the rectangle fills set that projection up
 * themselves. The first viewport change saves the caller's viewport, and RestoreState puts it
 * back. At the end, a process-wide accessor returns either an installed replacement or a built-in
 * instance.
 */
#include "Engine/PostProc/PostProcShaderPasses.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrRender2d.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcPassMaterials.h"

#include <algorithm>

namespace PostProc {

namespace {

constexpr uint32_t GEOMETRY_CATEGORY = 0x2B;
constexpr uint32_t MATERIAL_FLAGS = 0x5E000;
// Vertices along each side of the grid, so 40 x 40 = 1600 vertices and 39 x 39 cells. Indices are
// 16 bits wide, which limits this to 256.
constexpr uint32_t GRID = 40;
// The quad lies at z = 0 and the eye at z = -1, so the distance of 1 must stay between these two
// planes.
constexpr float NEAR_PLANE = 0.09765625f;
constexpr float FAR_PLANE = 100.0f;
// Passed to the renderer in place of a variant of 0.
constexpr uint32_t COMBINE_NONE = 0x2CC22;
constexpr uint32_t REFLECTION_FLAGS = 0x120;

// The effects whose passes are drawn here.
constexpr uint32_t DRAWABLE = POSTPROC_FLAG_BLOOM | POSTPROC_FLAG_DISTORTION | POSTPROC_FLAG_DOF_LEVEL1 |
                              POSTPROC_FLAG_DOF_LEVEL2 | POSTPROC_FLAG_DEPTH_OF_FIELD | POSTPROC_FLAG_FXAA |
                              POSTPROC_FLAG_SELECTION_OUTLINE |
                              POSTPROC_FLAG_LIGHT_BUFFER | POSTPROC_FLAG_SCALED_BLEND | POSTPROC_FLAG_SHADOWS |
                              POSTPROC_FLAG_COLOUR_GRADE | POSTPROC_FLAG_SUN_SHAFTS |
                              POSTPROC_FLAG_AMBIENT_OCCLUSION | POSTPROC_FLAG_HISTOGRAM;
// The histogram chart's area at the bottom left of the back buffer, pixels.
constexpr float HISTOGRAM_WIDTH = 256.0f;
constexpr float HISTOGRAM_HEIGHT = 326.0f;

// Must stay three packed floats, since the arrays are handed to GrGeosetCreate as GR_FVF_POSITION
// data.
struct Vertex {
    float x, y, z;
};

}  // namespace

// Registers itself with the targets as the object that restores state. A null argument means the
// shared targets are used.
CShaderPasses::CShaderPasses(CRenderTargets* targets) : m_targets(targets) {
    Targets()->SetStateRestore(this);
}

// Another object may have registered with the same targets since, so the registration is cleared
// only if it is still this one.
CShaderPasses::~CShaderPasses() {
    if (Targets()->GetStateRestore() == this)
        Targets()->SetStateRestore(nullptr);
    Release();
}

// Looked up on each call, so with no targets of its own the object follows whatever
// PostProcRenderTargets returns at that moment.
CRenderTargets* CShaderPasses::Targets() const {
    return m_targets ? m_targets : PostProcRenderTargets();
}

// Makes later passes read this texture instead of the surface's own; a null texture undoes that.
// The dims must match the texture, because texel sizes are computed from them. No AddRef is made
// here, so the caller keeps the texture alive while it is set. Drawing into the surface is
// unaffected, as Draw asks the targets directly.
void CShaderPasses::SetSourceTexture(uint32_t surface, CIGrTexture* texture, PostProcDims dims) {
    if (surface < POST_SURFACES)
        m_sources[surface] = {texture, dims};
}

CIGrTexture* CShaderPasses::Source(uint32_t surface) const {
    if (surface < POST_SURFACES && m_sources[surface].texture)
        return m_sources[surface].texture;
    return Targets()->GetTexture(surface);
}

// Uses the same test as Source, so that the size and the texture of a surface come from the same
// place.
PostProcDims CShaderPasses::SourceDims(uint32_t surface) const {
    if (surface < POST_SURFACES && m_sources[surface].texture)
        return m_sources[surface].dims;
    return Targets()->GetDims(surface);
}

// None is offered yet: on the GL layer the frame through the passes comes
// out darker with a stepped diagonal seam across it, the light pre-pass
// streaks it with dark dashes and the HUD's windows lose their contrast.
uint32_t CShaderPasses::DrawableEffects() {
    // A flag taken out of this mask is offered to callers. While the mask equals DRAWABLE the
    // result is 0.
    constexpr uint32_t NOT_YET_RIGHT = DRAWABLE;
    return DRAWABLE & ~NOT_YET_RIGHT;
}

uint32_t CShaderPasses::CachedMaterials() const {
    return static_cast<uint32_t>(m_cache.size());
}

// Creates only what does not exist yet, so it is cheap to call before each draw, and a creation
// that failed is tried again next time. Returns false until quad, grid and renderer all exist.
bool CShaderPasses::MakeResources() {
    if (!m_quad) {
        // Covers 0 to 1 in x and y, matching the projection set in BeginTransforms, so the quad
        // fills whatever viewport is set.
        const Vertex vertices[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        m_quad = GrGeosetCreate(4, GR_FVF_POSITION, vertices, 6, indices, GEOMETRY_CATEGORY);
    }
    if (!m_grid) {
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        // Dividing by GRID - 1 puts the last row and column exactly at 1; dividing by GRID would
        // leave a strip uncovered at two edges.
        for (uint32_t i = 0; i < GRID; ++i)
            for (uint32_t j = 0; j < GRID; ++j)
                vertices.push_back({j / float(GRID - 1), i / float(GRID - 1), 0});
        for (uint32_t i = 0; i + 1 < GRID; ++i)
            for (uint32_t j = 0; j + 1 < GRID; ++j) {
                const uint16_t b = static_cast<uint16_t>(GRID * i + j);
                // Two triangles in the same corner order as the quad. For i = 1, j = 2 the base is
                // 42 and the cell uses 42, 43, 82, then 82, 43, 83.
                const uint16_t cell[6] = {b, uint16_t(b + 1), uint16_t(b + GRID), uint16_t(b + GRID),
                                          uint16_t(b + 1), uint16_t(b + GRID + 1)};
                indices.insert(indices.end(), cell, cell + 6);
            }
        m_grid = GrGeosetCreate(static_cast<uint32_t>(vertices.size()), GR_FVF_POSITION, vertices.data(),
                                static_cast<uint32_t>(indices.size()), indices.data(), GEOMETRY_CATEGORY);
    }
    if (!m_render)
        m_render = GrRender2dCreate();
    return m_quad && m_grid && m_render;
}

// Gives back the references FindMaterial holds: one for the material and one for each texture it
// was keyed on.
void CShaderPasses::ClearCache() {
    for (Entry& e : m_cache) {
        if (e.material)
            e.material->Release();
        for (CIGrTexture* t : e.textures)
            if (t)
                t->Release();
    }
    m_cache.clear();
}

// Pointers are nulled afterwards, so a second call does nothing, as when the destructor follows an
// explicit release. The next MakeResources builds everything anew.
void CShaderPasses::Release() {
    ClearCache();
    // The saved viewport goes with the renderer; the device may be gone.
    m_viewportSaved = false;
    if (m_render)
        m_render->Release();
    if (m_quad)
        m_quad->Release();
    if (m_grid)
        m_grid->Release();
    m_render = nullptr;
    m_quad = m_grid = nullptr;
}

// Only the first change pushes the caller's viewport; later passes just replace the current one.
// However many passes run, a single pop in RestoreState is then enough. Needs m_render, so
// MakeResources must have succeeded.
void CShaderPasses::SetViewport(const RectF& rect) {
    if (!m_viewportSaved) {
        m_render->PushViewport();
        m_viewportSaved = true;
    }
    m_render->SetViewport(rect);
}

// Does nothing if no pass has changed the viewport, so it can be called more than once.
void CShaderPasses::RestoreState() {
    if (m_viewportSaved && m_render)
        m_render->PopViewport();
    m_viewportSaved = false;
}

// When this returns false the transforms have not been set up, so the frame's passes should not be
// drawn.
bool CShaderPasses::BeginFrame() {
    CRenderTargets* targets = Targets();
    ASSERTMSG(!targets->ActiveRenderTarget(), "!s_activeRenderTarget");
    if (!targets->Update() || !MakeResources())
        return false;
    // Compared after Update, so a change of generation made there is noticed in the same frame.
    // Cached materials hold references to the previous textures and would keep them alive without
    // ever matching the new ones.
    if (targets->Generation() != m_generation) {
        ClearCache();
        m_generation = targets->Generation();
    }
    BeginTransforms();
    return true;
}

// The renderer is started while the pass view and projection are current, and both are popped
// straight after, so the caller's matrices are back in place on return.
void CShaderPasses::BeginTransforms() {
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, Vec3{0, 0, -1}, Vec3{0, 0, 0}, Vec3{0, 1, 0});
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, RectF{0, 0, 1, 1}, NEAR_PLANE, FAR_PLANE);
    m_render->Begin(nullptr, nullptr);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
}

// Returns the cached material for this pass, mesh choice and set of textures, or creates one. The
// cache keeps ownership, so callers must not release the result. Null means the pass has no
// material file or creation failed; neither is cached, so the next call tries again.
CIGrMaterial* CShaderPasses::FindMaterial(const PassMaterial& pass, CIGrTexture* const* textures, uint32_t count,
                                          bool useGrid) {
    ASSERTMSG(count <= 3, "texCount <= arrsize(model.texture)");
    count = std::min(count, 3u);
    for (const Entry& e : m_cache) {
        // Passes are compared by address, so a PassMaterial must be a lasting object and not a
        // temporary copy.
        if (e.pass != &pass || e.useGrid != useGrid)
            continue;
        bool same = true;
        // Unused slots count as null, so an entry made with two textures does not match a request
        // for only the first of them.
        for (uint32_t i = 0; i < 3 && same; ++i)
            same = e.textures[i] == (i < count ? textures[i] : nullptr);
        if (same)
            return e.material;
    }
    const std::vector<uint8_t>& file = PassMaterialFile(pass);
    if (file.empty())
        return nullptr;
    CIGrMaterial* material =
        GrMaterialCreate(static_cast<uint32_t>(file.size()), file.data(), count, textures, MATERIAL_FLAGS, 0);
    if (!material)
        return nullptr;
    Entry entry = {&pass, material, useGrid, {}};
    for (uint32_t i = 0; i < count; ++i) {
        entry.textures[i] = textures[i];
        // The reference keeps the texture's address from being reused while it serves as a key.
        // Otherwise a new texture at the same address would match a stale material.
        if (textures[i])
            textures[i]->AddRef();
    }
    m_cache.push_back(entry);
    return material;
}

// The common end of the passes. Shader constants must be set before the call, because the draw is
// flushed before it returns. The area is given in fractions of the destination; null means all of
// it.
void CShaderPasses::Draw(const PassMaterial& pass, uint32_t to, CIGrTexture* const* textures, uint32_t count,
                         uint32_t variant, bool useGrid, const RectF* area) {
    if (!MakeResources())
        return;
    CRenderTargets* targets = Targets();
    // With an input missing the pass is skipped and the destination keeps what it held. A count of
    // 0 never touches the array, so it may then be null.
    for (uint32_t i = 0; i < count; ++i)
        if (!textures[i])
            return;
    CIGrMaterial* material = FindMaterial(pass, textures, count, useGrid);
    ASSERTMSG(material != nullptr, "material != NULL");
    if (!material)
        return;
    // The pass goes to the device at once: what was queued before it goes
    // first, and cannot change the viewport under it.
    GrFlush();
    if (to == POST_SURFACE_BACK_BUFFER) {
        const PostProcRect r = targets->GetOutputRect();
        if (area) {
            // The area is mapped into the output rectangle. If that runs from 0.25 to 0.75 in x, w
            // is 0.5 and an area edge at 0.5 lands at 0.25 + 0.5 * 0.5 = 0.5.
            const float w = r.x1 - r.x0, h = r.y1 - r.y0;
            SetViewport(
                RectF{r.x0 + area->x0 * w, r.y0 + area->y0 * h, r.x0 + area->x1 * w, r.y0 + area->y1 * h});
        } else {
            SetViewport(RectF{r.x0, r.y0, r.x1, r.y1});
        }
        targets->SetColourTarget(nullptr, true);
    } else {
        CIGrTexture* target = targets->GetTexture(to);
        if (!target)
            return;
        SetViewport(area ? *area : RectF{0, 0, 1, 1});
        targets->SetColourTarget(target, false);
    }
    // Empties the renderer before the material changes. The flushes after the geoset push this
    // draw out before the next pass alters target, viewport or constants.
    m_render->Flush();
    m_render->SetMaterial(material, variant ? variant : COMBINE_NONE, 0);
    m_render->DrawGeoset(useGrid ? m_grid : m_quad);
    m_render->Flush();
    GrFlush();
}

// Packs the texel size into x and y and two values of the pass's choice into z and w. For 80 x 60
// that gives 0.0125 and about 0.0167. A size of 0 is treated as 1, so there is no division by
// zero.
void CShaderPasses::SetTexel(uint32_t constant, PostProcDims dims, float a, float b) {
    const float value[4] = {1.0f / std::max(dims.width, 1u), 1.0f / std::max(dims.height, 1u), a, b};
    GrSetShaderConstant(constant, value);
}

void CShaderPasses::CopyTexture(CIGrTexture* source, PostProcDims dims, uint32_t to, bool bilinear) {
    GrPerfTaskBegin("PostProcCopy");
    SetTexel(POST_CONST_TEXEL, dims, static_cast<float>(dims.width), static_cast<float>(dims.height));
    Draw(bilinear ? PASS_COPY_BILINEAR : PASS_COPY_POINT, to, &source, 1);
    GrPerfTaskEnd();
}

// From the back buffer or the scene this is a plain device copy, which neither scales nor filters:
// sizes must match and bilinear must be off, or nothing is copied. Other surfaces are drawn
// through CopyTexture and may change size.
void CShaderPasses::Copy(uint32_t from, uint32_t to, bool bilinear) {
    CRenderTargets* targets = Targets();
    if (from == POST_SURFACE_BACK_BUFFER || from == POST_SURFACE_SCENE) {
        // The device copies these: the back buffer cannot be sampled and the
        // scene may be multisampled.
        ASSERTMSG(!bilinear, "!bilerp");
        const PostProcDims a = targets->GetDims(from), b = targets->GetDims(to);
        ASSERTMSG(a.width == b.width && a.height == b.height,
                  "s_renderTargets.GetDims(source) == s_renderTargets.GetDims(dest)");
        if (bilinear || a.width != b.width || a.height != b.height)
            return;
        CIGrTexture* source = Source(from);
        CIGrTexture* dest = targets->GetTexture(to);
        // With a source override, both can be the same texture, and there is nothing to copy.
        if (source != dest) {
            GrPerfTaskBegin("PostProcCopy");
            GrCopySurface(source, dest);
            GrPerfTaskEnd();
        }
        return;
    }
    CopyTexture(Source(from), SourceDims(from), to, bilinear);
}

void CShaderPasses::BlendScaled(uint32_t from, uint32_t to, float opacity, const float scale[2], bool alphaWeighted) {
    GrPerfTaskBegin("PostProcBlendScaled");
    SetTexel(POST_CONST_TEXEL, SourceDims(from), 0, 0);
    const float s = scale[0];
    // For a scale of 1 the first two values are 0 and 1; for 2 they are 0.5 and 0; for 1.5 they
    // are 0.25 and 0.5.
    const float blend[4] = {(s - 1) / 2, 2 - s, alphaWeighted ? 1.0f : 0.0f, opacity};
    GrSetShaderConstant(POST_CONST_BLEND_SCALED, blend);
    CIGrTexture* source = Source(from);
    Draw(PASS_BLEND_SCALED, to, &source, 1);
    GrPerfTaskEnd();
}

// One direction of a blur; a blur in both takes two calls with an intermediate surface. The
// intensity is sent with 1 added, so 0 arrives as 1.
void CShaderPasses::Blur(uint32_t from, uint32_t to, float scale, float intensity, bool vertical) {
    GrPerfTaskBegin(vertical ? "PostProcBlurVertical" : "PostProcBlurHorizontal");
    SetTexel(POST_CONST_BLUR, SourceDims(from), scale, intensity + 1);
    CIGrTexture* source = Source(from);
    Draw(vertical ? PASS_BLUR_VERTICAL : PASS_BLUR_HORIZONTAL, to, &source, 1);
    GrPerfTaskEnd();
}

void CShaderPasses::BlurHorizontal(uint32_t from, uint32_t to, float scale, float intensity) {
    Blur(from, to, scale, intensity, false);
}

void CShaderPasses::BlurVertical(uint32_t from, uint32_t to, float scale, float intensity) {
    Blur(from, to, scale, intensity, true);
}

void CShaderPasses::DownSample(uint32_t from, uint32_t to, const float threshold[4], bool intensityWeighted) {
    GrPerfTaskBegin(intensityWeighted ? "PostProcDownSampleIntensity" : "PostProcDownSample");
    SetTexel(POST_CONST_TEXEL, SourceDims(from), 0, 0);
    GrSetShaderConstant(POST_CONST_THRESHOLD, threshold);
    CIGrTexture* source = Source(from);
    Draw(intensityWeighted ? PASS_DOWN_SAMPLE_INTENSITY : PASS_DOWN_SAMPLE, to, &source, 1);
    GrPerfTaskEnd();
}

void CShaderPasses::Combine(uint32_t from, uint32_t bloom, uint32_t to, const CombineParams& p) {
    CRenderTargets* targets = Targets();
    // The destination's texel, the back buffer's being the scene size.
    const PostProcDims dims = to == POST_SURFACE_BACK_BUFFER ? targets->SceneSize() : targets->GetDims(to);
    SetTexel(POST_CONST_TEXEL, dims, 0, 0);
    GrSetShaderConstant(POST_CONST_BLOOM_TINT, p.bloomTint);
    // Maps 0 to 0.008 and 1 to 0.988, so a saturation within 0 to 1 never reaches either end.
    const float s = p.saturation * 0.98f + 0.008f;
    const float saturation[4] = {s, s, s, s};
    GrSetShaderConstant(POST_CONST_SATURATION, saturation);
    // The floor of 0.004 keeps each key colour component above zero, and the exponent is held
    // within 0 to 1.
    const float key[4] = {std::max(p.keyColour[0], 0.004f), std::max(p.keyColour[1], 0.004f),
                          std::max(p.keyColour[2], 0.004f), std::clamp(p.keyExponent, 0.0f, 1.0f)};
    GrSetShaderConstant(POST_CONST_KEY_COLOUR, key);
    const float tint[4] = {p.tint[0], p.tint[1], p.tint[2], p.keyStrength};
    GrSetShaderConstant(POST_CONST_KEY_TINT, tint);
    for (uint32_t i = 0; i < 4; ++i)
        GrSetShaderConstant(POST_CONST_SELECT[i], p.selection[i]);
    // Each variant bit becomes a 0 or 1 the shader can multiply by. A variant of 0x16 has bits
    // 0x10, 0x4 and 0x2 set and gives 1, 0, 1, 1.
    const float stages[4] = {p.variant & 0x10 ? 1.0f : 0.0f, p.variant & 0x8 ? 1.0f : 0.0f,
                             p.variant & 0x4 ? 1.0f : 0.0f, p.variant & 0x2 ? 1.0f : 0.0f};
    GrSetShaderConstant(POST_CONST_COMBINE_STAGES, stages);
    CIGrTexture* textures[2] = {Source(from), Source(bloom)};
    // The lowest bit is not a stage in the constant above: it selects another material and draws
    // the grid, whose inner vertices give the wave something to move.
    const bool wave = (p.variant & 0x1) != 0;
    if (wave) {
        const float params[4] = {p.distortionAmplitude, p.distortionPhase, p.distortionOffset[0],
                                 p.distortionOffset[1]};
        GrSetShaderConstant(POST_CONST_WAVE, params);
    }
    Draw(wave ? PASS_COMBINE_WAVE : PASS_COMBINE, to, textures, 2, p.variant ? p.variant : COMBINE_NONE, wave);
}

void CShaderPasses::ClearSurface(uint32_t surface) {
    Draw(PASS_CLEAR, surface, nullptr, 0);
}

// Sets up the transforms itself, so a rectangle can be drawn without BeginFrame. Written as a
// negated test, the check also turns away NaN edges along with empty or reversed rectangles.
// MakeResources comes first because BeginTransforms uses the renderer.
void CShaderPasses::Rect(const PassMaterial& pass, uint32_t surface, const float rect[4], const float colour[4]) {
    if (!(rect[0] < rect[2] && rect[1] < rect[3]) || !MakeResources())
        return;
    BeginTransforms();
    GrSetShaderConstant(POST_CONST_FILL_COLOUR, colour);
    const RectF area = {rect[0], rect[1], rect[2], rect[3]};
    Draw(pass, surface, nullptr, 0, 0, false, &area);
}

void CShaderPasses::FillRect(uint32_t surface, const float rect[4], const float colour[4]) {
    Rect(PASS_FILL, surface, rect, colour);
}

void CShaderPasses::ModulateRect(uint32_t surface, const float rect[4], const float colour[4]) {
    Rect(PASS_FILL_MULTIPLY, surface, rect, colour);
}

// Done by the device and not through Draw, so viewport and transforms play no part. Without a
// camera the depth range is taken as 0 to 1.
void CShaderPasses::CopyDepth(CIGrCamera* camera, uint32_t surface) {
    GrPerfTaskBegin("PostProcCopyDepth");
    CRenderTargets* targets = Targets();
    float range[2] = {0, 1};
    if (camera)
        GrCameraGetDepthRange(camera, range);
    GrCopyDepth(targets->GetTexture(surface), targets->GetTexture(POST_SURFACE_DEPTH),
                targets->GetTexture(POST_SURFACE_LINEAR_DEPTH), range);
    GrPerfTaskEnd();
}

void CShaderPasses::Reflections(CIGrCamera* reflection) {
    GrPerfTaskBegin("PostProcReflections");
    CRenderTargets* targets = Targets();
    // Only depth is cleared; the colour already in the surface stays wherever the camera draws
    // nothing.
    targets->SetTargetAndClear(POST_SURFACE_REFLECTION, GR_CLEAR_DEPTH, 0);
    const float plane[4] = {0, 0, -1, 4};
    GrSetClipPlanes(1, plane);
    targets->RenderCameraToSurface(POST_SURFACE_REFLECTION, reflection, false, REFLECTION_FLAGS);
    // The clip plane is device state, so it is removed at once; otherwise later draws would be cut
    // by it too.
    GrSetClipPlanes(0, nullptr);
    GrPerfTaskEnd();
}

void CShaderPasses::ShaftMask(uint32_t from, uint32_t to) {
    SetTexel(POST_CONST_TEXEL, SourceDims(from), 0, 0);
    CIGrTexture* source = Source(from);
    Draw(PASS_SHAFT_MASK, to, &source, 1);
}

void CShaderPasses::Shafts(uint32_t from, uint32_t to, uint32_t mask, const float sun[2], float density,
                           float decay, float weight, float exposure) {
    SetTexel(POST_CONST_TEXEL, SourceDims(from), 0, 0);
    const float position[4] = {sun[0], sun[1], 0, 0};
    GrSetShaderConstant(POST_CONST_SUN_POS, position);
    const float params[4] = {density, decay, weight, exposure};
    GrSetShaderConstant(POST_CONST_SHAFT_PARAMS, params);
    CIGrTexture* textures[2] = {Source(from), Source(mask)};
    Draw(PASS_SHAFTS, to, textures, 2);
}

void CShaderPasses::DepthBlur(uint32_t from, uint32_t to, bool edges, float depthScale, float start, float length) {
    GrPerfTaskBegin(edges ? "PostProcDepthEdgeBlur" : "PostProcDepthBlur");
    SetTexel(POST_CONST_TEXEL, SourceDims(from), 0, depthScale);
    const float dof[4] = {start, length, 0, 0};
    GrSetShaderConstant(POST_CONST_DOF, dof);
    // The second input is fixed to the linear depth surface, so its contents must be current
    // before this pass runs.
    CIGrTexture* textures[2] = {Source(from), Source(POST_SURFACE_LINEAR_DEPTH)};
    Draw(edges ? PASS_DEPTH_EDGE_BLUR : PASS_DEPTH_BLUR, to, textures, 2);
    GrPerfTaskEnd();
}

void CShaderPasses::SelectionMask(uint32_t from, uint32_t to) {
    SetTexel(POST_CONST_TEXEL, SourceDims(from), 0, 0);
    CIGrTexture* source = Source(from);
    Draw(PASS_SELECTION_MASK, to, &source, 1);
}

void CShaderPasses::Fxaa(uint32_t from, uint32_t to) {
    // The back buffer cannot be sampled.
    ASSERTMSG(from != POST_SURFACE_BACK_BUFFER, "source != POST_SURFACE_BACK_BUFFER");
    // Leaves the destination untouched should execution continue past the assertion.
    if (from == POST_SURFACE_BACK_BUFFER)
        return;
    SetTexel(POST_CONST_TEXEL, SourceDims(from), 0, 0);
    CIGrTexture* source = Source(from);
    Draw(PASS_FXAA, to, &source, 1);
}

void CShaderPasses::MaxDepth(uint32_t from, uint32_t to) {
    SetTexel(POST_CONST_TEXEL, SourceDims(from), 0, 0);
    CIGrTexture* source = Source(from);
    Draw(PASS_MAX_DEPTH, to, &source, 1);
}

void CShaderPasses::Mod2x(uint32_t from, uint32_t to, float v) {
    GrPerfTaskBegin("PostProcMod2x");
    SetTexel(POST_CONST_TEXEL, SourceDims(from), 0, 0);
    const float modulate[4] = {v, v, v, v};
    GrSetShaderConstant(POST_CONST_MODULATE, modulate);
    CIGrTexture* source = Source(from);
    Draw(PASS_MOD2X, to, &source, 1);
    GrPerfTaskEnd();
}

// A null rotation texture makes Draw skip the pass. The constant does not follow the argument
// order: b is first and a third.
void CShaderPasses::AmbientOcclusion(uint32_t from, uint32_t to, CIGrTexture* rotation, float depthScale, float a,
                                     float radius, float b) {
    SetTexel(POST_CONST_TEXEL, SourceDims(from), 0, depthScale);
    const float params[4] = {b, 0, a, radius};
    GrSetShaderConstant(POST_CONST_AMBIENT_OCCLUSION, params);
    CIGrTexture* textures[2] = {Source(from), rotation};
    Draw(PASS_AMBIENT_OCCLUSION, to, textures, 2);
}

void CShaderPasses::HistogramBins(uint32_t from, uint32_t to, uint32_t cells, uint32_t frame) {
    const PostProcDims dims = SourceDims(from);
    SetTexel(POST_CONST_TEXEL, dims, static_cast<float>(dims.width), static_cast<float>(dims.height));
    // Every place of the cell in turn, one a frame.
    cells = std::max(cells, 1u);
    // With 16 cells, frame 35 gives 35 % 16 = 3 and 35 / 16 % 16 = 2. The pattern repeats after
    // cells * cells frames, here 256.
    const float offset[4] = {static_cast<float>(frame % cells), static_cast<float>(frame / cells % cells), 0, 0};
    GrSetShaderConstant(POST_CONST_HISTOGRAM_OFFSET, offset);
    CIGrTexture* source = Source(from);
    Draw(PASS_HISTOGRAM_BINS, to, &source, 1);
}

void CShaderPasses::HistogramReduce(uint32_t from, uint32_t to) {
    const PostProcDims dims = SourceDims(from);
    SetTexel(POST_CONST_TEXEL, dims, static_cast<float>(dims.width), static_cast<float>(dims.height));
    CIGrTexture* source = Source(from);
    Draw(PASS_HISTOGRAM_REDUCE, to, &source, 1);
}

void CShaderPasses::HistogramSmooth(uint32_t from, uint32_t to, float weight) {
    SetTexel(POST_CONST_TEXEL, SourceDims(from), 0, weight);
    CIGrTexture* source = Source(from);
    Draw(PASS_HISTOGRAM_SMOOTH, to, &source, 1);
}

void CShaderPasses::HistogramDraw(uint32_t from, uint32_t to, uint32_t cells) {
    (void)cells;  // the chart's shader reads 16 x 16 bins
    const PostProcDims dims = Targets()->GetDims(to);
    if (!dims.width || !dims.height)
        return;
    SetTexel(POST_CONST_TEXEL, {static_cast<uint32_t>(HISTOGRAM_WIDTH), static_cast<uint32_t>(HISTOGRAM_HEIGHT)}, 0,
             0);
    // The fixed pixel size as a fraction of the destination, so the chart keeps its size at any
    // resolution: on 1280 x 720 it is 0.2 wide and about 0.453 high. On other surfaces the chart
    // fills the whole target.
    const RectF area = {0, 0, HISTOGRAM_WIDTH / dims.width, HISTOGRAM_HEIGHT / dims.height};
    CIGrTexture* source = Source(from);
    Draw(PASS_HISTOGRAM_DRAW, to, &source, 1, 0, false, to == POST_SURFACE_BACK_BUFFER ? &area : nullptr);
}

namespace {

// 1 / x, or 1 when x is 0.
float Inverse(float x) {
    // Keeps a range whose two ends are equal from causing a division by zero.
    return x != 0.0f ? 1.0f / x : 1.0f;
}

}  // namespace

void CShaderPasses::RampProject(uint32_t to, uint32_t normals, uint32_t depth, const float matrix[16],
                                const float depthRange[2], const float lightDir[3]) {
    SetTexel(POST_CONST_TEXEL, SourceDims(normals), 0, 0);
    // The matrix is sent as four rows of four consecutive floats.
    for (uint32_t row = 0; row < 4; ++row)
        GrSetShaderConstant(POST_CONST_RAMP_MATRIX[row], matrix + 4 * row);
    const float n = depthRange[0], f = depthRange[1];
    // The first pair scales and offsets a depth to 0 to 1, the second pair undoes it. For a range
    // of 10 to 110 they are 0.01, -0.1 and 100, 10: depth 60 becomes 0.6 - 0.1 = 0.5, and 0.5 *
    // 100 + 10 is 60 again.
    const float range[4] = {Inverse(f - n), -n * Inverse(f - n), f - n, n};
    GrSetShaderConstant(POST_CONST_RAMP_DEPTH, range);
    const float light[4] = {lightDir[0], lightDir[1], lightDir[2], 0};
    GrSetShaderConstant(POST_CONST_RAMP_LIGHT, light);
    CIGrTexture* textures[2] = {Source(normals), Source(depth)};
    Draw(PASS_RAMP_PROJECT, to, textures, 2);
}

void CShaderPasses::RampOverlay(uint32_t to, uint32_t light, uint32_t ramp, CIGrTexture* rampTexture,
                                const float rampRange[2], const float depthRange[2]) {
    SetTexel(POST_CONST_TEXEL, SourceDims(light), 0, 0);
    const float n = depthRange[0], f = depthRange[1];
    const float r0 = rampRange[0], r1 = rampRange[1];
    // Converts a value normalised over the depth range straight into one normalised over the ramp
    // range. With depth 10 to 110 and ramp 20 to 60 this is 2.5 and -0.25, so 0.5, which is depth
    // 60, becomes 1.25 - 0.25 = 1, the ramp's end.
    const float range[4] = {(f - n) * Inverse(r1 - r0), (n - r0) * Inverse(r1 - r0), 0, 0};
    GrSetShaderConstant(POST_CONST_RAMP_RANGE, range);
    CIGrTexture* textures[3] = {Source(light), Source(ramp), rampTexture};
    Draw(PASS_RAMP_OVERLAY, to, textures, 3);
}

void CShaderPasses::BilateralBlur(uint32_t from, uint32_t to, uint32_t depth, bool vertical) {
    // The last two values are the step direction: 1, 0 along x or 0, 1 along y. One material
    // therefore serves both directions, one call each.
    SetTexel(POST_CONST_TEXEL, SourceDims(from), vertical ? 0.0f : 1.0f, vertical ? 1.0f : 0.0f);
    CIGrTexture* textures[2] = {Source(from), Source(depth)};
    Draw(PASS_BILATERAL_BLUR, to, textures, 2);
}

}  // namespace PostProc

namespace {

// A replacement set by PostProcPassesSet; null selects the built-in passes.
PostProc::IPasses* s_passes = nullptr;

}  // namespace

// The built-in object is made on the first call, even if a replacement is set, and is never
// deleted, so its destructor does not run at program exit. Its GPU resources go only through an
// explicit Release.
PostProc::IPasses* PostProcPasses() {
    static PostProc::CShaderPasses* s_builtIn = new PostProc::CShaderPasses;
    return s_passes ? s_passes : s_builtIn;
}

// Does not take ownership: the object must outlive its use here, and passing null brings the
// built-in passes back. The previous passes are not released.
void PostProcPassesSet(PostProc::IPasses* passes) {
    s_passes = passes;
}
