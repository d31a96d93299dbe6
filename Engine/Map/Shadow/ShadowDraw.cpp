// The Shadow module's graphics side: the window's texture (locked while
// worker jobs decode the pages that changed into it), the shadow camera and
// the far-shadow constants of each frame, the near shadow drawn into the
// post-processing shadow target, and the "shad" chunk written back.

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Shadow/MapShadow.h"
#include "Engine/PostProc/PostProcContext.h"
#include "Engine/PostProc/PostProcTargets.h"
#include "Services/JobManager/JobManager.h"
#include "Services/Packfile/PackFile.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace NMap {

namespace {

// Live modules by the slot number the texture's unlock callback carries.
std::vector<CShadow*> s_live;

// Ties a profiler zone to a scope, so the begin and end calls stay paired on every way out of a
// function.
class CPerfZone {
public:
    explicit CPerfZone(const char* name) { GrPerfTaskBegin(name); }
    ~CPerfZone() { GrPerfTaskEnd(); }
};

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

//----------------------------------------------------------------------------
// Helpers.

void ShadowFrustumPoints(const Vec3& eye, const Vec3 corners[4], Vec3 out[SHADOW_FRUSTUM_POINTS]) {
    // The eye must come first: ShadowFitFraction shrinks the view towards points[0], and Update
    // projects it to find the tiles around the eye. In all 19 points are written: the eye, four
    // corners, their centre, three on each of the four edges and one halfway to the centre.
    uint32_t n = 0;
    out[n++] = eye;
    Vec3 centre{0, 0, 0};
    for (uint32_t i = 0; i < 4; ++i) {
        out[n++] = corners[i];
        centre = {centre.x + corners[i].x * 0.25f, centre.y + corners[i].y * 0.25f, centre.z + corners[i].z * 0.25f};
    }
    out[n++] = centre;
    for (uint32_t i = 0; i < 4; ++i)
        for (const float t : {0.25f, 0.5f, 0.75f})
            out[n++] = Lerp(eye, corners[i], t);
    out[n++] = Lerp(eye, centre, 0.5f);
}

// Converts a window rectangle in texels into the extents of the light's orthographic projection. s
// and t hold the light-space range that the whole shadow spans across and up.
RectF ShadowCameraRect(const int32_t rect[4], uint32_t width, uint32_t height, const Vec2& s, const Vec2& t) {
    const auto column = [&](int32_t x) { return s.x + (s.y - s.x) * static_cast<float>(x) / width; };
    // Texel rows count downwards and t upwards, so the row is flipped: with a height of 2048 and t
    // from -100 to 100, row 512 gives -100 + 200 * 1536 / 2048 = 50. That is also why rect[3]
    // supplies the lower bound below.
    const auto row = [&](int32_t y) { return t.x + (t.y - t.x) * static_cast<float>(int64_t(height) - y) / height; };
    return {column(rect[0]), row(rect[3]), column(rect[2]), row(rect[1])};
}

void ShadowTextureRows(const Mat44& m, const Vec2& offset, float rows[3][4]) {
    // Row i of the transpose is column i of the row-vector matrix.
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 4; ++j)
            rows[i][j] = m.m[j * 4 + i];
    // Scales -1..1 down to a width of 1 and flips y, as texture rows run downwards. With the half
    // added below and no offset, a projected (0.5, 0.5) becomes (0.75, 0.25).
    for (uint32_t j = 0; j < 4; ++j) {
        rows[0][j] *= 0.5f;
        rows[1][j] *= -0.5f;
    }
    // The shift goes into the constant term, which is right for a w of 1, as an orthographic
    // projection gives. The offset accounts for where the window's ring starts in the texture.
    rows[0][3] += offset.x + 0.5f;
    rows[1][3] += offset.y + 0.5f;
}

//----------------------------------------------------------------------------
// Life.

CShadow::CShadow(CMap* map) : m_map(map) {
    // Takes the first free slot, so the list does not grow with every map that is loaded and
    // closed.
    uint32_t slot = 0;
    while (slot < s_live.size() && s_live[slot])
        ++slot;
    if (slot == s_live.size())
        s_live.push_back(nullptr);
    s_live[slot] = this;
    // Numbered from 1, so that 0 can mean no module in UnlockCallback.
    m_slot = slot + 1;
    m_camera = GrCameraCreateEx(0);
    GrCameraSetPassFlags(m_camera, 4);
    if (map && map->GetScene())
        GrCameraSetScene(m_camera, map->GetScene());
    if (GrTexGetDevice()) {
        const uint8_t white[4] = {255, 255, 255, 255};
        m_white = GrBuildColorTextureDefault(white);
    }
}

// The jobs hold a pointer to this module and write into its texture, so they are finished before
// anything is released. The job group goes after that, once nothing can be running in it.
CShadow::~CShadow() {
    FinishUnlock();
    UnbindSlot();
    ReleaseTexture();
    if (m_group)
        JmGroupDestroy(m_group);
    if (m_white)
        m_white->Release();
    if (m_camera)
        m_camera->Release();
    // The entry is cleared but not erased, because erasing would shift the slot numbers of the
    // other live modules.
    s_live[m_slot - 1] = nullptr;
}

void CShadow::UnbindSlot() {
    // A bind still queued names the texture: it runs before the texture
    // goes.
    if (GrGetActiveDevice()) {
        GrSetTexture(nullptr, SHADOW_TEXTURE_SLOT);
        GrFlush();
    }
}

// A lock must be ended with FinishUnlock before this is called, as page jobs could still be
// writing into the texture.
void CShadow::ReleaseTexture() {
    if (m_texture) {
        UnbindSlot();
        m_texture->Release();
        m_texture = nullptr;
    }
}

void CShadow::SetScene(CIGrScene* scene) {
    GrCameraSetScene(m_camera, scene);
}

//----------------------------------------------------------------------------
// The window's texture.

struct CShadow::PageJob {
    // A job's parameters are copied byte by byte into the job's data block and out again, so this
    // must stay a plain struct small enough to fit there.
    CShadow* shadow;
    // The page's first texel inside the locked texture. It is valid until FinishUnlock ends the
    // lock.
    uint8_t* dest;
    uint32_t pitch;
    uint32_t pageX;
    uint32_t pageY;
};


// Opens the texture for the page jobs. On success m_lockBits is set and stays set until
// FinishUnlock; on failure no lock is held and PlaceWindow leaves the window where it was.
bool CShadow::LockTexture() {
    if (GrGetActiveDevice())
        GrFlush();
    // One lock is tracked at a time, so pages still being filled from an earlier move are
    // completed first.
    FinishUnlock();
    if (!m_dirtyRects.empty()) {
        LogPrintf(LOG_ERROR, "Map shadow: dirty rectangles left over (!m_dirtyRects.Count())");
        m_dirtyRects.clear();
    }
    uint32_t pitch = 0;
    // The callback gets the slot number instead of a pointer, so a late call can be checked
    // against the list of live modules.
    void* bits = GrTextureLock(m_texture, &pitch, UnlockCallback, m_slot);
    if (!bits)
        return false;
    // Two floats per texel, so a 1024 window needs 8192 bytes in each row.
    const uint32_t row = m_windowSize * sizeof(float) * 2;
    if (pitch < row) {
        LogPrintf(LOG_ERROR, "Map shadow: the texture's pitch %u holds no window row of %u bytes "
                             "(pitch >= m_pages.x*m_pageSize.x*sizeof(float)*2)",
                  pitch, row);
        GrTextureUnlock(m_texture, 0, 0);
        return false;
    }
    m_lockBits = static_cast<uint8_t*>(bits);
    m_lockPitch = pitch;
    // The group is made at the first lock and kept until the module is destroyed. Without worker
    // threads there is none, and FillTexturePages decodes the pages itself.
    if (!m_group && JmGetThreadCount())
        m_group = JmGroupCreate();
    return true;
}

void CShadow::RunPageJob(JmJob* job) {
    static_assert(sizeof(PageJob) <= sizeof(JmJob::data));
    PageJob data;
    memcpy(&data, job->data, sizeof(data));
    // The page is built in a buffer of its own and then copied row by row, because a texture row
    // is the whole window wide and may have padding after it.
    std::vector<float> texels(2 * SHADOW_TILE_TEXELS);
    data.shadow->FillPage(data.pageX, data.pageY, texels.data());
    const size_t rowBytes = SHADOW_TILE_SIZE * 2 * sizeof(float);
    for (uint32_t y = 0; y < SHADOW_TILE_SIZE; ++y)
        memcpy(data.dest + static_cast<size_t>(y) * data.pitch, texels.data() + y * SHADOW_TILE_SIZE * 2, rowBytes);
}

void CShadow::FillTexturePages(const std::vector<uint32_t>& pages, const std::vector<uint32_t>& pagesX,
                               const std::vector<uint32_t>& pagesY) {
    const uint32_t perRow = m_window->Pages();
    for (size_t i = 0; i < pages.size(); ++i) {
        // Undoes the row-major index from CShadowWindow::Move: with 16 pages per row, page 35 is
        // column 3 of row 2.
        const uint32_t tx = pages[i] % perRow, ty = pages[i] / perRow;
        const int32_t x0 = static_cast<int32_t>(tx * SHADOW_TILE_SIZE), y0 = static_cast<int32_t>(ty * SHADOW_TILE_SIZE);
        // Each rectangle takes four entries in the list, and FinishUnlock divides by 4 to count
        // them.
        m_dirtyRects.insert(m_dirtyRects.end(), {x0, y0, x0 + int32_t(SHADOW_TILE_SIZE), y0 + int32_t(SHADOW_TILE_SIZE)});
        // Each listed page is a different one in the texture, so the jobs write to separate memory
        // and need no lock between them.
        const PageJob data{this,
                           m_lockBits + static_cast<size_t>(y0) * m_lockPitch + static_cast<size_t>(x0) * 2 * sizeof(float),
                           m_lockPitch, pagesX[i], pagesY[i]};
        JmJob* job = JmJobAlloc();
        JmJobSetProc(job, RunPageJob);
        job->queued = 0;
        memcpy(job->data, &data, sizeof(data));
        if (m_group) {
            JmGroupAddJob(m_group, job);
            // The job is remembered because it can be freed only after the group has been waited
            // for.
            m_jobs.push_back(job);
        } else {
            // No workers: decoded here.
            RunPageJob(job);
            JmJobFree(job);
        }
    }
}

// Ends a lock if there is one and does nothing otherwise, so callers need not know whether pages
// are being filled.
void CShadow::FinishUnlock() {
    if (!m_lockBits)
        return;
    CPerfZone zone("ShadowUnlock");
    // The wait must come before the jobs are freed and the texture is unlocked, since until then
    // workers read the one and write to the other.
    if (m_group)
        JmGroupWait(m_group);
    for (JmJob* job : m_jobs)
        JmJobFree(job);
    m_jobs.clear();
    // Cleared before the unlock call, so that if the callback came in from there it would return
    // at once.
    m_lockBits = nullptr;
    m_lockPitch = 0;
    GrTextureUnlock(m_texture, static_cast<uint32_t>(m_dirtyRects.size() / 4), 0);
    m_dirtyRects.clear();
}

// Completes the pages when the texture is needed while still locked. Slot 0, a number past the
// list or the cleared slot of a destroyed module is ignored.
uint32_t CShadow::UnlockCallback(uint32_t argument) {
    if (argument && argument <= s_live.size() && s_live[argument - 1])
        s_live[argument - 1]->FinishUnlock();
    return 1;
}

void CShadow::EndFrame() {
    FinishUnlock();
}

//----------------------------------------------------------------------------
// The frame.

Vec3 CShadow::LightDirection() const {
    Vec3 direction{0, 0, 1};
    if (m_map && m_map->HasModule(MAP_MODULE_ENVIRONMENT)) {
        auto* env = static_cast<IEnvContext*>(m_map->GetModule(MAP_MODULE_ENVIRONMENT));
        Vec3 sun = env->GetSunDirection();
        if (MathNormalize(&sun, 1e-6f))
            direction = sun;
    }
    return direction;
}

// Points the shadow camera at the part of the shadow that the window covers, so m_windowRect must
// already be placed. The shared view and projection transforms are borrowed and put back.
void CShadow::SetShadowCamera() {
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, m_eye, {m_eye.x + m_dir.x, m_eye.y + m_dir.y, m_eye.z + m_dir.z}, m_up);
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    // The far plane lies at the light's full depth span and the near plane at 1/1024 of it: a span
    // of 2048 gives a near plane at 2.
    const float depth = m_u.y - m_u.x;
    GrTransOrtho(GR_TRANSFORM_PROJECTION, ShadowCameraRect(m_windowRect, m_size[0], m_size[1], m_s, m_t),
                 depth / 1024, depth);
    // Captures the transforms set above, so it has to run before they are popped.
    GrCameraSetCurrentFrustum(m_camera);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
}

void CShadow::Update(CIGrCamera* camera) {
    // Nothing is drawn without a device.
    if (!GrGetActiveDevice())
        return;
    if (!HasShadow() || !m_window || m_quality == 0 || !camera || !camera->m_frustum) {
        // With shadows off or no shadow to show, the plain white texture takes the window's place
        // in the slot.
        GrSetTexture(m_white, SHADOW_TEXTURE_SLOT);
        return;
    }
    const Vec3* frustum = GrFrustumGetPoints(camera->m_frustum);
    Vec3 points[SHADOW_FRUSTUM_POINTS];
    ShadowFrustumPoints(frustum[0], frustum + 1, points);
    int32_t rect[4];
    m_fitFraction = ShadowFitFraction(points, m_worldToShadow, m_size[0], m_size[1], m_windowSize, rect);
    int32_t eyeX, eyeY;
    ShadowProjectTexel(points[0], m_worldToShadow, m_size[0], m_size[1], &eyeX, &eyeY);
    // The result is not needed, because the camera and constants below are set every frame whether
    // or not the window moved.
    PlaceWindow(rect, eyeX, eyeY);
    SetShadowCamera();

    Mat44 viewProj;
    // Read before RenderNear, which uses the same camera for the near shadow.
    GrCameraGetViewProjMatrix(m_camera, &viewProj);
    float rows[3][4];
    ShadowTextureRows(viewProj, m_window->RingFraction(), rows);
    GrSetShaderConstant(SHADOW_CONST_FAR_ROW0, rows[0]);
    GrSetShaderConstant(SHADOW_CONST_FAR_ROW1, rows[1]);
    GrSetShaderConstant(SHADOW_CONST_FAR_ROW2, rows[2]);
    float fade[4];
    ShadowFadeConstant(m_map ? m_map->GetTerrainViewDistance() : 0.0f, m_fitFraction, fade);
    GrSetShaderConstant(SHADOW_CONST_FAR_FADE, fade);

    // The slot stays empty while the near shadow is drawn; the window's texture is bound after it.
    GrSetTexture(nullptr, SHADOW_TEXTURE_SLOT);
    if (m_quality >= 2)
        RenderNear(camera);
    GrSetTexture(m_texture, SHADOW_TEXTURE_SLOT);
}

void CShadow::RenderNear(CIGrCamera* camera) {
    // Without the post-processing shadow surfaces there is nothing to draw
    // into; the near shadow keeps its last state.
    if (!PostProcGetTexture(POST_SURFACE_SHADOW))
        return;
    CPerfZone zone("ShadowNear");
    PostProcBeginPass();
    GrCameraSetPassFlags(m_camera, 2);
    // With hardware shadow maps the depth texture is also the (depth-only)
    // colour target.
    const bool depthOnly = (GrGetMetric(GR_METRIC_DEVICE_CAPS) & GR_DEVCAP_SHADOWMAP) != 0;
    PostProcSetTargets(depthOnly ? POST_SURFACE_SHADOW : POST_SURFACE_SHADOW_MOMENTS, POST_SURFACE_SHADOW);
    GrSetViewport({0, 0, 1, 1});
    GrClear(GR_CLEAR_DEPTH, 0);

    float eyeDepth = 0;
    {
        const Vec3 eye = GrFrustumGetPoints(camera->m_frustum)[0];
        const float* m = m_worldToShadow;
        // The third column of the row-vector product alone gives the eye's depth, on the same
        // scale as the tile depths that m_depthMin was gathered from.
        eyeDepth = eye.x * m[2] + eye.y * m[6] + eye.z * m[10] + m[14];
    }
    const float range = ShadowNearDepthRange(eyeDepth, m_depthMin, m_u.x, m_u.y);
    Mat44 nearMatrix;
    float depthScale = 1, fraction = 0;
    GrRenderShadowCamera(camera, LightDirection(), m_nearTexelSize, range, m_camera, SHADOW_NEAR_DRAW_FLAGS,
                         &nearMatrix, &depthScale, &fraction);
    // Kept for GetShadowValue, which turns it into a distance.
    m_nearFraction = fraction;

    float rows[3][4];
    // The near shadow fills its target from the corner and has no ring, hence the zero offset.
    ShadowTextureRows(nearMatrix, {0, 0}, rows);
    GrSetShaderConstant(SHADOW_CONST_NEAR_ROW0, rows[0]);
    GrSetShaderConstant(SHADOW_CONST_NEAR_ROW1, rows[1]);
    GrSetShaderConstant(SHADOW_CONST_NEAR_ROW2, rows[2]);
    const PostProcDims dims = PostProcRenderTargetsGetDims(POST_SURFACE_SHADOW);
    // The second value equals 1 - 256 * fraction. A depth already scaled by 256 therefore runs
    // from 0 to 1 over the last 1/256 before the fraction: with 0.25 the offset is -63, giving 1
    // at 0.25. The last two values are the size of one target texel, or 0 without a target.
    const float scale[4] = {depthScale * 256, (fraction - 1.0f / 256) * -256, dims.width ? 1.0f / dims.width : 0.0f,
                            dims.height ? 1.0f / dims.height : 0.0f};
    GrSetShaderConstant(SHADOW_CONST_NEAR_SCALE, scale);
    // Guarded because the fraction stays at its initial 0 if the near camera reports none.
    const float k = fraction != 0 ? 2 * depthScale / fraction : 0.0f;
    const float nearDepth[4] = {k, k, k, k};
    GrSetShaderConstant(SHADOW_CONST_NEAR_DEPTH, nearDepth);
    PostProcResetTarget();
}

//----------------------------------------------------------------------------
// Export.

bool CShadow::Export(NPackFile::CPackFile* packfile) const {
    // Without tiles no chunk is written, and that counts as success.
    if (m_tiles.empty())
        return true;
    // These records point at the module's own bytes and the root points at this list, so both must
    // stay unchanged until WriteChunk returns.
    std::vector<MapShadowTileData> tiles(m_tiles.size());
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        tiles[i].compressionMode = m_tiles[i].mode;
        // The layout's pointer is not const, hence the cast. The tiles go out in the compressed
        // form they were read in, so importing and exporting loses no precision.
        tiles[i].bytes = {static_cast<uint32_t>(m_tiles[i].bytes.size()),
                          const_cast<uint8_t*>(m_tiles[i].bytes.data())};
    }
    MapShadowData root{};
    root.shadowDims[0] = m_size[0];
    root.shadowDims[1] = m_size[1];
    root.tileDims[0] = root.tileDims[1] = SHADOW_TILE_SIZE;
    root.tiles = {static_cast<uint32_t>(tiles.size()), tiles.data()};
    memcpy(root.worldToShadow, m_worldToShadow, sizeof(root.worldToShadow));
    root.s = m_s;
    root.t = m_t;
    root.u = m_u;
    root.shadowEye = m_eye;
    root.shadowDir = m_dir;
    root.shadowUp = m_up;
    if (!packfile->WriteChunk(MAP_CHUNK_SHADOW, MAP_SHADOW_CHUNK_VERSION, Layout::PackMapShadowV1, &root)) {
        LogPrintf(LOG_ERROR, "Map shadow: the \"shad\" chunk could not be written");
        return false;
    }
    return true;
}

}  // namespace NMap
