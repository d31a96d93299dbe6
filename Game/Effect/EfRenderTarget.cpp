/*
 * Draws models as flat pictures into slots of one shared atlas texture and maps model materials
 * onto those slots. BeginFrame makes the atlas the render target and opens the frame; DrawModel
 * then measures the model's box, builds an orthographic view, takes a slot and draws into it;
 * EndFrame puts the back buffer back. Slot marks outlive the frame, so a slot stays taken until
 * Free is called. The atlas, its camera and the target are reached through the device that
 * EffectAtlasDevice returns, which can be replaced.
 */
#include "Game/Effect/EfRenderTarget.h"

#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Map/Map.h"
#include "Game/Effect/EfModelLayer.h"
#include "Game/Effect/EffectClient.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace EffectClient {

namespace {

// The graphics device and the current map.
class CAtlasDevice final : public IAtlasDevice {
public:
    bool MapView(CIGrScene** scene, Vec3* eye, Vec3* up, float* farDistance) override {
        NMap::CMap* map = MapThunkGetMap();
        // On false the outputs stay unwritten, so callers must test the result before using them.
        if (!map || !map->GetScene())
            return false;
        *scene = map->GetScene();
        map->GetCamera(eye, nullptr, up);
        *farDistance = map->GetTerrainViewDistance();
        return true;
    }
    void DisplaySize(float* width, float* height) override {
        *width = static_cast<float>(GrGetMetric(GR_METRIC_WIDTH));
        *height = static_cast<float>(GrGetMetric(GR_METRIC_HEIGHT));
    }
    // Depth is nulled before the first exit, so the caller gets a defined pointer even without a
    // device. The depth buffer is created after the atlas, so a failed atlas leaves nothing to
    // release.
    CIGrTexture* CreateAtlas(uint32_t pixels, CIGrTexture** depth) override {
        *depth = nullptr;
        if (!GrDeviceIsAvailable())
            return nullptr;
        CIGrTexture* atlas = GrTex2dCreateColorTarget(Coord2u{pixels, pixels}, true);
        if (atlas)
            *depth = GrTex2dCreateDepth(GR_FORMAT_D24, Coord2u{pixels, pixels}, GR_TEXTURE_CATEGORY);
        return atlas;
    }
    CIGrCamera* CreateCamera() override { return GrCameraCreate(); }
    void Release(CIGrTexture* atlas, CIGrTexture* depth, CIGrCamera* camera) override {
        if (atlas)
            atlas->Release();
        if (depth)
            depth->Release();
        if (camera)
            camera->Release();
    }
    void SetCameraScene(CIGrCamera* camera, CIGrScene* scene) override { GrCameraSetScene(camera, scene); }
    void SetTarget(CIGrTexture* texture, CIGrTexture* depth) override {
        if (!GrDeviceIsAvailable())
            return;
        // A missing depth buffer or a null texture takes the single-target path, which clears
        // nothing.
        if (texture && depth) {
            const CIGrTexture* targets[] = {texture};
            GrSetRenderTargets(1, targets, depth);
            // The atlas's own depth starts each frame at the far plane.
            GrClear(GR_CLEAR_DEPTH, 0);
        } else {
            GrSetRenderTarget(texture, 1);
        }
    }
    void DrawView(CIGrCamera* camera, const EffectRenderView& view, const RectF& slot,
                  NModel::IModel* model) override {
        if (!GrDeviceIsAvailable() || !camera)
            return;
        // Both transform stacks are pushed here and popped in reverse order below, so the caller's
        // projection and view survive the draw.
        GrTransPush(GR_TRANSFORM_PROJECTION);
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransOrtho(GR_TRANSFORM_PROJECTION, view.rect, view.nearZ, view.farZ);
        GrTransPush(GR_TRANSFORM_VIEW);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, view.eye, view.centre, Vec3{0.0f, 0.0f, -1.0f});
        GrCameraSetCurrentFrustum(camera);
        // Set before the colour clear, which is meant for this slot's rectangle: neighbouring
        // slots may still hold pictures. Depth is not cleared here, as SetTarget does that once
        // for the whole atlas.
        GrSetViewport(GrRect{slot.x0, slot.y0, slot.x1, slot.y1});
        GrClear(GR_CLEAR_COLOR, 0);
        EffectModelLayer()->DrawMeshParts(model, camera, EFFECT_ATLAS_DRAW_FLAGS);
        GrTransPop(GR_TRANSFORM_VIEW, 1);
        GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    }
};

CAtlasDevice s_device;
IAtlasDevice* s_installed = nullptr;

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 AddScaled(const Vec3& a, const Vec3& b, float s) {
    return Vec3{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s};
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Zero below the minimum length.
Vec3 Normalised(const Vec3& v, float eps) {
    const float length = MathMagnitude(v);
    // The exact zero vector lets callers detect a degenerate direction by comparing its squared
    // magnitude with 0.0f.
    if (length < eps)
        return Vec3{0, 0, 0};
    return Vec3{v.x / length, v.y / length, v.z / length};
}

}  // namespace

IAtlasDevice* EffectAtlasDevice() {
    return s_installed ? s_installed : &s_device;
}

// The pointer is kept but not owned, so the device must outlive its use. Switch devices while no
// CRenderTargets exists: its constructor creates through the device current then, and its
// destructor releases through the one current at that later time.
void EffectAtlasDeviceSet(IAtlasDevice* device) {
    s_installed = device;
}

bool EffectRenderViewBuild(const Vec3& boxMin, const Vec3& boxMax, const Mat34& modelTransform, uint32_t option,
                           const Vec3& cameraEye, const Vec3& cameraUp, float farDistance, float displayWidth,
                           float displayHeight, EffectRenderView* view) {
    constexpr float EPSILON = 1e-6f;
    const Vec3 c{(boxMin.x + boxMax.x) * 0.5f, (boxMin.y + boxMax.y) * 0.5f, (boxMin.z + boxMax.z) * 0.5f};
    const Vec3 toCam = Sub(cameraEye, c);
    // Compares the squared distance, so a camera within 0.001 of the centre is refused. The
    // negated form also refuses a NaN distance.
    if (!(MathMagnitudeSq(toCam) > EPSILON))
        return false;
    const float d = MathMagnitude(toCam);
    Vec3 right, forward, up, eye;
    if (option & 1) {
        const Vec3 h = Normalised(Vec3{toCam.x, toCam.y, 0.0f}, EPSILON);
        if (MathMagnitudeSq(h) == 0.0f)
            return false;  // the camera straight above or below: no side to see from
        // The eye keeps the full distance but moves to the centre's height. A camera offset of (3,
        // 0, 4) gives d = 5 and h = (1, 0, 0), so the eye is c + (5, 0, 0) and right is (0, -1,
        // 0).
        eye = AddScaled(c, h, d);
        forward = Vec3{-h.x, -h.y, 0.0f};
        up = Vec3{0.0f, 0.0f, 1.0f};
        right = Vec3{h.y, -h.x, 0.0f};
    } else {
        const Mat34& m = modelTransform;
        // The axes are columns 0, 1 and 2 of the matrix, the second one negated. Normalising
        // removes the model's scale, which would otherwise distort the eye distance and the
        // measured extents.
        right = Normalised(Vec3{m.m[0], m.m[4], m.m[8]}, EPSILON);
        forward = Normalised(Vec3{-m.m[1], -m.m[5], -m.m[9]}, EPSILON);
        up = Normalised(Vec3{m.m[2], m.m[6], m.m[10]}, EPSILON);
        // Chooses the side the camera is on. With a second column of (0, 1, 0) and the camera at
        // (0, 5, 0) from the centre, forward starts as (0, -1, 0), the dot product is -5, and
        // forward becomes (0, 1, 0). Right flips too, making a half turn about up that keeps the
        // axes' handedness.
        if (MathDot(forward, toCam) < 0.0f) {
            forward = Vec3{-forward.x, -forward.y, -forward.z};
            right = Vec3{-right.x, -right.y, -right.z};
        }
        eye = AddScaled(c, forward, d);
    }

    // The measuring camera looks from the eye at the centre; a field of
    // view of pi/2 up and down, the display's aspect across.
    const Vec3 look = Normalised(Sub(c, eye), EPSILON);
    Vec3 side = Normalised(Cross(look, cameraUp), EPSILON);
    // A camera up vector parallel to the look direction gives a zero cross product. Without this
    // substitute, side and camUp would both be zero and the pixel size would collapse to nothing.
    if (MathMagnitudeSq(side) == 0.0f)
        side = right;
    const Vec3 camUp = Cross(side, look);
    const float aspect = displayHeight > 0.0f ? displayWidth / displayHeight : 1.0f;
    const float nearZ = farDistance / 1024.0f;

    float minR = FLT_MAX, maxR = -FLT_MAX, minA = FLT_MAX, maxA = -FLT_MAX;
    float minX = FLT_MAX, maxX = -FLT_MAX, minY = FLT_MAX, maxY = -FLT_MAX;
    for (uint32_t corner = 0; corner < 8; ++corner) {
        // The bits of corner select min or max per axis: corner 5, binary 101, is max x, min y,
        // max z.
        const Vec3 p{(corner & 1) ? boxMax.x : boxMin.x, (corner & 2) ? boxMax.y : boxMin.y,
                     (corner & 4) ? boxMax.z : boxMin.z};
        const Vec3 rel = Sub(p, eye);
        // Extents along right and up size the orthographic rectangle; the perspective x and y
        // below serve the pixel size alone.
        const float r = MathDot(rel, right), a = MathDot(rel, up);
        minR = std::min(minR, r), maxR = std::max(maxR, r);
        minA = std::min(minA, a), maxA = std::max(maxA, a);
        // Corners beside or behind the eye are held at the near depth, so the divisions below stay
        // finite and keep their sign. EPSILON covers a far distance of zero.
        const float w = std::max(MathDot(rel, look), nearZ > 0.0f ? nearZ : EPSILON);
        // The tangent of half the field of view is 1, so dividing by depth alone puts the view's
        // top and bottom edges at 1 and -1.
        const float x = MathDot(rel, side) / (w * aspect), y = MathDot(rel, camUp) / w;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // The box is symmetric about the centre the eye looks at, so half extents on both sides of
    // zero enclose it.
    const float hw = (maxR - minR) * 0.5f, hh = (maxA - minA) * 0.5f;
    view->centre = c;
    view->eye = eye;
    view->rect = RectF{-hw, -hh, hw, hh};
    view->nearZ = nearZ;
    view->farZ = farDistance;
    // A span from -0.1 to 0.1 on a display 1920 wide gives 384 pixels.
    view->pixelWidth = (maxX - minX) * displayWidth;
    view->pixelHeight = (maxY - minY) * displayHeight;
    Mat34& t = view->transform;
    t.m[0] = right.x, t.m[1] = forward.x, t.m[2] = up.x, t.m[3] = c.x;
    t.m[4] = right.y, t.m[5] = forward.y, t.m[6] = up.y, t.m[7] = c.y;
    t.m[8] = right.z, t.m[9] = forward.z, t.m[10] = up.z, t.m[11] = boxMax.z;
    return true;
}

// The class declares m_depth before m_atlas, and that order matters: the default null is stored
// first, then CreateAtlas writes the depth buffer through the pointer. Reversed, the null would
// overwrite it.
CRenderTargets::CRenderTargets(CContext* context)
    : m_context(context),
      m_camera(EffectAtlasDevice()->CreateCamera()),
      m_atlas(EffectAtlasDevice()->CreateAtlas(EFFECT_ATLAS_PIXELS, &m_depth)) {
    // The top-left, top-right and bottom-left quarters become slots; the
    // bottom-right one is cut again while its quarters are large enough.
    float u = 0.0f, v = 0.0f;
    // Sizes run 256, 128, 64, with the first corner of each group at 0, 0.5 and 0.75 on both axes.
    // Allocate relies on this largest-first order.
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

CRenderTargets::~CRenderTargets() {
    EffectAtlasDevice()->Release(m_atlas, m_depth, m_camera);
}

void CRenderTargets::BeginFrame() {
    IAtlasDevice* device = EffectAtlasDevice();
    CIGrScene* scene = nullptr;
    Vec3 eye, up;
    float farDistance = 0.0f;
    // Without a map the frame stays closed, so DrawModel and EndFrame do nothing.
    if (!device->MapView(&scene, &eye, &up, &farDistance))
        return;
    device->SetCameraScene(m_camera, scene);
    // Read before the flag is disabled, so EndFrame can restore the earlier state and does not
    // switch on a flag that was off.
    m_savedPostProc = m_context->Outputs()->TestPostProcFlag(EFFECT_ATLAS_POSTPROC_FLAG);
    m_context->Outputs()->DisablePostProcFlags(EFFECT_ATLAS_POSTPROC_FLAG);
    device->SetTarget(m_atlas, m_depth);
    m_active = true;
}

void CRenderTargets::EndFrame() {
    if (!m_active)
        return;
    m_active = false;
    EffectAtlasDevice()->SetTarget(nullptr, nullptr);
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
        // Walks from large to small and stops at the first free slot that is too small, keeping
        // the one before. With all slots free, a 100 x 100 picture passes the 256 and 128 slots
        // and stops at slot 6 (64), giving slot 5. A 300 x 300 picture stops at slot 1 and keeps
        // slot 0, although it is too small.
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
    // Clears the mark alone; the picture stays in the atlas until the slot is drawn again.
    if (slot < m_used.size())
        m_used[slot] = false;
}

bool CRenderTargets::DrawModel(NModel::IModel* model, EffectRenderView* view, uint32_t* slot, uint32_t option) {
    if (!m_active || std::find(m_used.begin(), m_used.end(), false) == m_used.end())
        return false;
    Vec3 boxMin, boxMax;
    if (!model || !EffectModelLayer()->MeshBounds(model, &boxMin, &boxMax))
        return false;
    IAtlasDevice* device = EffectAtlasDevice();
    CIGrScene* scene = nullptr;
    Vec3 eye, up;
    float farDistance = 0.0f, width = 0.0f, height = 0.0f;
    if (!device->MapView(&scene, &eye, &up, &farDistance))
        return false;
    device->DisplaySize(&width, &height);
    if (!EffectRenderViewBuild(boxMin, boxMax, EffectModelLayer()->GetTransform(model), option, eye, up, farDistance,
                               width, height, view))
        return false;
    EffectAtlasRect rect;
    // Taken after the other checks, so a failure above leaves no slot marked. On success the
    // caller must later return the slot through Free.
    if (!Allocate(view->pixelWidth, view->pixelHeight, &rect, slot))
        return false;
    device->DrawView(m_camera, *view, RectF{rect.u0, rect.v0, rect.u1, rect.v1}, model);
    return true;
}

void CRenderTargets::SetModelTexture(uint32_t slot, NModel::IModel* model, uint64_t textureToken) {
    if (slot < m_offsets.size() && model)
        EffectModelLayer()->BindTexture(model, textureToken, m_atlas, TextureMapping(slot));
}

Mat34 CRenderTargets::TextureMapping(uint32_t slot) const {
    Mat34 m{};
    if (slot >= m_offsets.size())
        return m;
    const Vec2 at = m_offsets[slot], size = m_sizes[slot];
    m.m[0] = size.x;
    m.m[3] = at.x;
    m.m[5] = size.y;
    // Slot offsets count v from the top, while this mapping counts from the bottom. Slot 4, at
    // (0.75, 0.5) with size 0.25, gets 1 - 0.75 = 0.25 here.
    m.m[7] = 1.0f - (at.y + size.y);
    m.m[10] = 1.0f;
    return m;
}

}  // namespace EffectClient
