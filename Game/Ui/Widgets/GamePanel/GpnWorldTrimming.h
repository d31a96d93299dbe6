#pragma once
// The world trimming: a thin frame along one screen edge showing a border
// strip whose texture is shifted by a random amount per strip.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"

struct FrameBuildContentRec;

namespace Ui {
namespace GamePanel {

enum EWorldTrimmingEdge : uint32_t {
    WORLD_TRIMMING_BOTTOM = 0,
    WORLD_TRIMMING_LEFT = 1,
    WORLD_TRIMMING_RIGHT = 2,
    WORLD_TRIMMING_TOP = 3,
};
constexpr uint32_t GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES = 4;
constexpr uint32_t WORLD_TRIMMING_MSG_SET_ANCHOR_EDGE = 71;
constexpr float WORLD_TRIMMING_THICKNESS = 30.0f;
constexpr uint32_t WORLD_TRIMMING_ART = 111108;
constexpr uint32_t WORLD_TRIMMING_SHADER = 5;

// The strip of an edge (below 4) for a frame of w x h: model rect, rotation
// about its centre and the texture's u range.
struct WorldTrimmingStrip {
    RectF rect;
    float rotation;
    float u0, u1;
};
WorldTrimmingStrip WorldTrimmingStripOf(uint32_t edge, float offset, float w, float h);

class CWorldTrimming final : public TCtlInstance<CWorldTrimming> {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void SetAnchorEdge(uint32_t edge);
    uint32_t GetAnchorEdge() const { return m_anchorEdge; }
    float GetOffset() const { return m_offset; }

private:
    void BuildContent(const FrameBuildContentRec& content) const;

    uint32_t m_anchorEdge = GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES;
    float m_offset = 0.0f;
};

}  // namespace GamePanel
}  // namespace Ui
