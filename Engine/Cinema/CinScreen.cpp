/*
 * Places the cinematic picture inside the device and sets the state that cinematic passes draw
 * with. Init and Shutdown bracket the post-processing manager's life, but only if it was created
 * here. Pass 0 of BeginPass refreshes the framing from the device size and display viewport; the
 * viewport and projection methods then read that rectangle as fractions of the back buffer.
 */
#include "Engine/Cinema/CinScreen.h"

#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Model/Model.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcPasses.h"
#include "Engine/PostProc/PostProcTargets.h"

#include <cmath>

namespace Cinema {

namespace {

constexpr uint32_t CONST_CIN_A = 0x8D43A284;
constexpr uint32_t CONST_CIN_B = 0xBE40D849;

}  // namespace

void CScreen::Init() {
    m_framing.SetMode(0);
    // A manager that already exists stays with its creator: m_ownsPostProc makes Shutdown destroy
    // only one created here.
    if (!PostProcManager()->IsInitialised()) {
        PostProcManager()->Create(false);
        m_ownsPostProc = true;
    }
}

void CScreen::Shutdown() {
    if (m_ownsPostProc)
        PostProcManager()->Destroy();
    m_ownsPostProc = false;
    m_worldView = nullptr;
    m_enabled = false;
}

void CScreen::SetViewportRect(float x0, float y0, float x1, float y1) {
    m_framing.SetViewport(x0, y0, x1, y1);
}

void CScreen::Display(float display[4]) const {
    const GrRect r = GrGetDisplayViewport();
    display[0] = r.x0;
    display[1] = r.y0;
    display[2] = r.x1;
    display[3] = r.y1;
}

void CScreen::BeginPass(uint32_t pass) {
    if (pass == 0) {
        float display[4];
        Display(display);
        m_framing.UpdateMetrics(GrGetMetric(GR_METRIC_WIDTH), GrGetMetric(GR_METRIC_HEIGHT), display);
        const float a[4] = {2.5f, 2.5f, 2.5f, 2.5f};
        const float b[4] = {0.0f, 0.5f, 0.9f, 0.0f};
        GrSetShaderConstant(CONST_CIN_A, a);
        GrSetShaderConstant(CONST_CIN_B, b);
    }
    m_framing.BeginPass();
}

CinBars CScreen::FramingBars(const uint8_t colour[4]) {
    for (int i = 0; i < 4; ++i)
        m_barColour[i] = colour[i];
    const CinBars bars = ComputeBars();
    float rects[4][4];
    const uint32_t count = CinBarRects(m_framing, bars, rects);
    const float c[4] = {colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f};
    PostProc::IPasses* passes = PostProcPasses();
    // The first rectangles, one for each bar that is set, are filled outside the perf task. With
    // one bar set and a count of 3, the task opens at index 1, covers rectangles 1 and 2 and
    // closes after the loop; with a count of 1 it neither opens nor closes.
    const uint32_t letterbox = (bars.first ? 1 : 0) + (bars.second ? 1 : 0);
    for (uint32_t i = 0; i < count; ++i) {
        if (i == letterbox)
            GrPerfTaskBegin("CinFraming");
        passes->FillRect(POST_SURFACE_BACK_BUFFER, rects[i], c);
    }
    if (count > letterbox)
        GrPerfTaskEnd();
    return bars;
}

CinBars CScreen::ComputeBars() {
    float display[4];
    Display(display);
    return m_framing.ComputeBars(GrGetMetric(GR_METRIC_WIDTH), GrGetMetric(GR_METRIC_HEIGHT), display);
}

void CScreen::ApplyProjection(float zNear, float zFar, float fov) {
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    const float* v = m_framing.Viewport();
    const float w = GrGetMetric(GR_METRIC_WIDTH) * (v[2] - v[0]);
    const float h = GrGetMetric(GR_METRIC_HEIGHT) * (v[3] - v[1]);
    // An empty picture has no usable aspect ratio, and a zero height would divide by zero, so the
    // projection stays at identity.
    if (w == 0.0f || h == 0.0f)
        return;
    const float r = w / h;
    // The angle spans the picture's diagonal, with the extents taken at zFar. A 160 by 120 device
    // and a viewport from 0.1 to 0.9 both ways give w 128, h 96 and r 4/3; the root is then 5/3,
    // so m is 0.6 and o 0.8 of zFar * tan(fov / 2), before HeightScale.
    const float m = zFar * std::tan(fov / 2) / std::sqrt(r * r + 1) * m_framing.HeightScale();
    const float o = m * r;
    GrTransPerspective(GR_TRANSFORM_PROJECTION, RectF{-o, -m, o, m}, zNear, zFar);
}

void CScreen::ApplyViewAngles(const float position[3], float yaw, float pitch, float roll) {
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 0, -1});
    GrTransRotate(GR_TRANSFORM_VIEW, Vec3{1, 0, 0}, roll);
    // Axis and angle are both negated, which cancels out: this turns by pitch about +y, and the
    // next line by yaw about +z.
    GrTransRotate(GR_TRANSFORM_VIEW, Vec3{0, -1, 0}, -pitch);
    GrTransRotate(GR_TRANSFORM_VIEW, Vec3{0, 0, -1}, -yaw);
    GrTransTranslate(GR_TRANSFORM_VIEW, Vec3{-position[0], -position[1], -position[2]});
}

void CScreen::ApplyDefaultCamera(float fov) {
    GrTransIdentity(GR_TRANSFORM_VIEW);
    // The eye is 300 units from the point it looks at, which lies inside the 1.2 to 5000 depth
    // range set below.
    GrTransLookAt(GR_TRANSFORM_VIEW, Vec3{0, -300, -10000}, Vec3{0, 0, -10000}, Vec3{0, 0, -1});
    ApplyProjection(1.2f, 5000.0f, fov != 0.0f ? fov : 1.3f);
}

void CScreen::Update(float frameTime, bool scenesListed) {
    // An enabled view is always updated; a disabled one only while scenes are listed and no world
    // view is set.
    if ((m_worldView || !scenesListed) && !m_enabled)
        return;
    PostProcManager()->Update(frameTime);
    static const float CALM[3] = {0, 0, 0};
    ModelSetWindForce(CALM);
}

void CScreen::ApplyViewport() {
    if (!GrDeviceIsAvailable())
        return;
    const float* v = m_framing.Viewport();
    GrSetViewport(GrRect{v[0], v[1], v[2], v[3]});
}

void CScreen::ResetEffects() {
    PostProc::CManager* p = PostProcManager();
    const float zero[4] = {0, 0, 0, 0};
    p->SetBloom(zero, zero, 0, 0, 1);
    p->SetDistortion(zero, 0, 0);
    p->SetScaledBlend(0, zero);
    const uint8_t black[3] = {0, 0, 0};
    p->SetColourGrade(black, black, 0, 0, 1);
}

void CScreen::EndEffects() {
    ResetEffects();
    PostProcManager()->DisableFlags(0x400);
    PostProcManager()->ResetScreenEffects();
}

}  // namespace Cinema
