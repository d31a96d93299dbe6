/*
 * Runs a short glow and a pair of rings on springs and a countdown, and redraws them on each
 * advance message. Create sets the springs and the time from the style bits; Advance moves them
 * and invalidates the content, which leads to Build, and Build turns the current values into
 * sizes, alphas and angles for Draw. The frame itself measures one unit while its art reaches far
 * beyond it. Once both the countdown and the glow are over, Advance destroys the frame unless the
 * style keeps it.
 */
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Ref.h"
#include "Core/Common/PropContext.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <cmath>

namespace Ui::AttentionAnimation {

namespace {

constexpr float SMOOTH_TIME = 0.5f;
constexpr float ART_SIZE = 256.0f;
constexpr float FADE_SECONDS = 0.5f;
constexpr float SETTLED = 0.01f;
constexpr float TWO_PI = 6.2831853f;

// With no duration bit the time is 0: no rings are drawn, and the frame lasts only until its glow
// has settled.
float DurationOf(uint32_t styles) {
    switch (styles & STYLE_FLAG_DURATION_MASK) {
        case STYLE_FLAG_DURATION_1:
            return 1.0f;
        case STYLE_FLAG_DURATION_10:
            return 10.0f;
        case STYLE_FLAG_DURATION_60:
            return 60.0f;
        case STYLE_FLAG_DURATION_FOREVER:
            return 10000.0f;
        default:
            return 0.0f;
    }
}

void Spring(CSpringDamper* spring, float value, float target) {
    spring->m_smoothTime = SMOOTH_TIME;
    spring->m_value = value;
    spring->m_target = target;
    spring->m_velocity = 0.0f;
}

}  // namespace

// True when at least one of the given bits is set, not only when all are.
bool CAttentionAnimation::HasStyle(uint32_t bits) const {
    return FrameTestStyles(ThisFrame(), bits) != 0;
}

float CAttentionAnimation::GetSize() const {
    if (HasStyle(STYLE_FLAG_SIZE_80))
        return 80.0f;
    if (HasStyle(STYLE_FLAG_SIZE_128))
        return 128.0f;
    if (HasStyle(STYLE_FLAG_SIZE_1024))
        return 1024.0f;
    return 45.0f;
}

void CAttentionAnimation::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    const uint32_t styles = FrameTestStyles(ThisFrame(), 0xFFFFFFFFu);
    // At most one bit of each group may be set. Size bits 0x100 and 0x200 together give 0x300,
    // which is no power of two and stops here; no bit at all is valid and means a side of 45.
    ASSERTMSG((styles & STYLE_FLAG_SIZE_MASK) == 0 || MathIsPow2(styles & STYLE_FLAG_SIZE_MASK),
              "(style & STYLE_FLAG_SIZE_MASK) == 0 || MathIsPow2(style & STYLE_FLAG_SIZE_MASK)");
    ASSERTMSG((styles & STYLE_FLAG_DURATION_MASK) == 0 || MathIsPow2(styles & STYLE_FLAG_DURATION_MASK),
              "(style & STYLE_FLAG_DURATION_MASK) == 0 || MathIsPow2(style & STYLE_FLAG_DURATION_MASK)");
    // For a still glow the start and the target are both 0, so the spring never turns it.
    Spring(&m_turn, 0.0f, (styles & STYLE_FLAG_STILL_GLOW) ? 0.0f : 10.0f);
    Spring(&m_glowFade, 1.0f, 0.0f);
    // A 128 glow starts at twice its final side, 256 units; the other sizes start at four times,
    // such as 180 for 45. The 80 bit takes precedence here as it does in GetSize.
    const bool half = (styles & STYLE_FLAG_SIZE_128) && !(styles & STYLE_FLAG_SIZE_80);
    Spring(&m_glowScale, half ? 2.0f : 4.0f, 1.0f);
    Spring(&m_ringFade, 0.0f, 1.0f);
    m_timeLeft = DurationOf(styles);
    m_ringAngleOffset = RandomFloatRange(0.0f, TWO_PI);
}

void CAttentionAnimation::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT)
        Build();
    else if (msgId == FRAME_MSG_ADVANCE)
        if (const float* elapsed = p1.As<const float>())
            Advance(*elapsed);
}

int32_t CAttentionAnimation::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {1.0f, 1.0f};
    return 0;
}

void CAttentionAnimation::Advance(float dt) {
    FrameInvalidateContent(ThisFrame());
    m_turn.Update(dt);
    m_glowFade.Update(dt);
    m_glowScale.Update(dt);
    m_ringFade.Update(dt);
    bool glowDone = false;
    // A spring only creeps up on its target, so within 0.01 the fade is set to exactly 0. That
    // makes the glow fully transparent and gives the end test below a definite answer.
    if (std::fabs(m_glowFade.m_value - m_glowFade.m_target) <= SETTLED) {
        m_glowFade.m_value = m_glowFade.m_target;
        m_glowFade.m_velocity = 0.0f;
        glowDone = true;
    }
    m_timeLeft -= dt;
    // In the last half second the time left replaces the spring's value as the rings' fade: with
    // 0.25 seconds left the alpha is 0.25 * 255, cut to 63.
    if (m_timeLeft <= FADE_SECONDS) {
        m_ringFade.m_value = m_timeLeft;
        m_ringFade.m_target = 0.0f;
        m_ringFade.m_velocity = 0.0f;
    }
    // The glow may outlast a short or zero duration, so both must be over. Destroying the frame is
    // the last step, and no member is touched after it.
    if (m_timeLeft <= 0.0f && glowDone && !HasStyle(STYLE_FLAG_DURATION_FOREVER))
        FrameDestroy(ThisFrame());
}

void CAttentionAnimation::Draw(uint32_t layer, uint32_t art, float side, uint32_t alpha, float angle) const {
    wchar path[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(art, path))
        return;
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, 0);
    if (!material)
        return;
    float matrix[12];
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetMaterial(material, {ART_SIZE, ART_SIZE});
    // The rectangle is centred on the model's origin, so a side of 45 runs from -22.5 to 22.5 and
    // growth spreads evenly to both sides.
    params.SetModelRect({-side / 2.0f, -side / 2.0f, side / 2.0f, side / 2.0f});
    params.SetColor((alpha << 24) | 0x00FFFFFFu);
    params.SetTextureMatrix(UiUvRotateAngle(matrix, angle));
    FrameAddContent(ThisFrame(), params);
    // Gives back the reference taken from the material cache, once the content has been added.
    RefCountPtrRelease(material);
}

void CAttentionAnimation::Build() const {
    const float size = GetSize();
    if (!HasStyle(STYLE_FLAG_NO_GLOW)) {
        // A spring's value can leave the range 0 to 1, and a negative one must not reach the
        // unsigned conversion, so it is clamped first.
        const float fade = m_glowFade.m_value < 0.0f ? 0.0f : (m_glowFade.m_value > 1.0f ? 1.0f : m_glowFade.m_value);
        const uint32_t alpha = static_cast<uint32_t>(fade * 255.0f);
        const float side = size * m_glowScale.m_value;
        const bool still = HasStyle(STYLE_FLAG_STILL_GLOW);
        Draw(1, still ? ART_GLOW_STILL : ART_GLOW, side, alpha, m_turn.m_value);
        if (!still)
            Draw(1, ART_GLOW_REVERSE, side, alpha, -m_turn.m_value);
    }
    if (m_timeLeft > 0.0f) {
        const float fade = m_ringFade.m_value < 0.0f ? 0.0f : (m_ringFade.m_value > 1.0f ? 1.0f : m_ringFade.m_value);
        const uint32_t alpha = static_cast<uint32_t>(fade * 255.0f);
        // The time left doubles as the angle: the rings turn by one unit of angle per second, in
        // opposite directions, from a random start that differs between frames.
        const float angle = m_ringAngleOffset + m_timeLeft;
        Draw(0, ART_RING_1, size, alpha, angle);
        Draw(0, ART_RING_2, size, alpha, -angle);
    }
}

}  // namespace Ui::AttentionAnimation

FrameId AttentionAnimationCreate(FrameId parent, int32_t childCode, uint32_t styles, int32_t order) {
    // The old child goes first, so that the code leads to the new frame in later lookups such as
    // AttentionAnimationSetCenter.
    if (const FrameId old = FrameGetChild(parent, childCode))
        FrameDestroy(old);
    const FrameId frame = FrameCreate(parent, styles | 0x10, childCode,
                                      &Ui::AttentionAnimation::CAttentionAnimation::Proc, nullptr);
    if (frame)
        FrameSetZOrder(frame, order);
    return frame;
}

void AttentionAnimationSetCenter(FrameId parent, int32_t childCode, Vec2 point) {
    if (const FrameId frame = FrameGetChild(parent, childCode))
        FrameSetPlacement(frame, point, {1.0f, 1.0f});
}
