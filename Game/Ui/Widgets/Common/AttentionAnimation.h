#pragma once
// The attention animation: a child frame of one unit that a window places
// on a point to draw the player's eye there. A glow shrinks onto the point
// while it turns and fades, and two counter-rotating rings shine for the
// style's duration, then fade; unless style 0x8000 keeps it, the frame
// destroys itself when the animation is over.

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"

namespace Ui::AttentionAnimation {

enum : uint32_t {
    STYLE_FLAG_SIZE_80 = 0x100,
    STYLE_FLAG_SIZE_128 = 0x200,
    STYLE_FLAG_SIZE_1024 = 0x400,
    STYLE_FLAG_SIZE_MASK = 0x700,
    STYLE_FLAG_NO_GLOW = 0x800,
    STYLE_FLAG_DURATION_1 = 0x1000,
    STYLE_FLAG_DURATION_10 = 0x2000,
    STYLE_FLAG_DURATION_60 = 0x4000,
    STYLE_FLAG_DURATION_FOREVER = 0x8000,
    STYLE_FLAG_DURATION_MASK = 0xF000,
    STYLE_FLAG_STILL_GLOW = 0x10000,
};

constexpr uint32_t ART_GLOW = 110309;
constexpr uint32_t ART_GLOW_STILL = 110319;
constexpr uint32_t ART_GLOW_REVERSE = 110314;
constexpr uint32_t ART_RING_1 = 110317;
constexpr uint32_t ART_RING_2 = 110315;

class CAttentionAnimation final : public TCtlInstance<CAttentionAnimation> {
public:
    // The instance proc, which also hands out the object (FromFrameId).
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
            *p2.As<void*>() = ObjectFromHdr(hdr);
            return 0;
        }
        return TCtlInstance<CAttentionAnimation>::Proc(hdr, p1, p2);
    }
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    float GetGlowFade() const { return m_glowFade.m_value; }
    float GetGlowScale() const { return m_glowScale.m_value; }
    float GetRingFade() const { return m_ringFade.m_value; }
    float GetTimeLeft() const { return m_timeLeft; }
    float GetSize() const;

private:
    void Advance(float dt);
    void Build() const;
    void Draw(uint32_t layer, uint32_t art, float side, uint32_t alpha, float angle) const;
    bool HasStyle(uint32_t bits) const;

    CSpringDamper m_turn;
    CSpringDamper m_glowFade;
    CSpringDamper m_glowScale;
    CSpringDamper m_ringFade;
    float m_timeLeft = 0.0f;
    float m_ringAngleOffset = 0.0f;
};

}  // namespace Ui::AttentionAnimation

// Replaces any child of that code with a new animation frame (styles | 0x10)
// of that order value; returns the new frame.
FrameId AttentionAnimationCreate(FrameId parent, int32_t childCode, uint32_t styles, int32_t order);
// Puts the animation child at the point with size 1 x 1; nothing when there
// is none.
void AttentionAnimationSetCenter(FrameId parent, int32_t childCode, Vec2 point);
