#pragma once
// The list background: lies behind a list or panel and reveals its
// three-texture art as far as the frame is large, growing smoothly when the
// frame grows. No mouse input.

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Controls/CtlInstance.h"

struct FrameBuildContentRec;

namespace Ui {

constexpr uint32_t LIST_BACKGROUND_MSG_CONFIGURE = 72;

// The configuration (create parameter or control message 72).
struct ListBackgroundConfig {
    const wchar* textures[3];
    float artWidth, artHeight;
    float revealStart;
};

// What a content build draws: the art at its own scale from the rect's
// upper-left corner, cut to the rect, the part of the art it shows, and the
// material's parameters (the springs' fractions).
struct ListBackgroundContent {
    RectF drawn;
    RectF texture;
    float params[4];
};

class CListBackground final : public TCtlInstance<CListBackground> {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    // The per-frame step: springs not at their targets move (or snap when
    // close), and the content is rebuilt.
    void Update(float seconds);
    // The frame's size sets the reveal targets.
    void Layout(float width, float height);
    void BuildContent(const RectF& rect) const;
    ListBackgroundContent Content(const RectF& rect) const;

    Vec2 GetReveal() const { return {m_revealX.m_value, m_revealY.m_value}; }
    Vec2 GetRevealTarget() const { return m_revealTarget; }

private:
    void Configure(const ListBackgroundConfig& config);

    TFArray<wchar> m_textures[3];
    Vec2 m_artSize = {1.0f, 1.0f};
    Vec2 m_revealTarget = {0.0f, 0.0f};
    float m_revealStart = 0.0f;
    CSpringDamper m_revealX = {0.05f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_revealY = {0.05f, 0.0f, 0.0f, 0.0f};
};

// The list background's frame procedure.
int32_t ListBackground(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace Ui
