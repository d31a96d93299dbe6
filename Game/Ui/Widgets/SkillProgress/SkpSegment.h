#pragma once
// One segment of a skill progress bar: idle, running (filling up over its
// span), finished (fading its fill) or stopped (flashing, then settling),
// drawn in passes of its mode's art.

#include "Core/Basics/Types.h"
#include "Engine/Controls/CtlInstance.h"

struct FrameBuildContentRec;

namespace Ui {
namespace SkillProgress {

enum ESkillProgressSegmentState : uint32_t {
    SEGMENT_STATE_FINISHED = 0,
    SEGMENT_STATE_STOPPED = 1,
    SEGMENT_STATE_IDLE = 2,
    SEGMENT_STATE_RUNNING = 3,
};
enum : uint32_t {
    SEGMENT_MSG_FINISH = 71,
    SEGMENT_MSG_START = 72,
    SEGMENT_MSG_STOP = 73,
    SEGMENT_MSG_SET_DATA = 74,
    SEGMENT_MSG_SET_MODE = 75,
};
constexpr uint32_t SEGMENT_MODES = 6;

struct SegmentData {
    float start, end, total;
};

// One quad of a segment: the pass file over the bar up to the fraction, or
// (glow) a cap-sized quad at it; the parameter vector is GetScalarParamsC or
// D of the value.
struct SegmentPass {
    uint32_t file;
    float fraction;
    uint32_t shader;
    bool paramsD;
    float param;
    float alpha;
    uint32_t layer;
    bool glow;
};
constexpr uint32_t SEGMENT_PASSES_MAX = 8;

// The mode's two art files; false for a mode without art.
bool SkillProgressSegmentArt(uint32_t mode, uint32_t files[2]);
// The passes of a state, t the time in that state, f the fill and o the
// opacity.
uint32_t SkillProgressSegmentPasses(uint32_t state, uint32_t mode, float t, float f, float o,
                                    SegmentPass out[SEGMENT_PASSES_MAX]);

class CSkillProgressSegmentFrame final : public TCtlInstance<CSkillProgressSegmentFrame> {
public:
    CSkillProgressSegmentFrame();
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    uint32_t GetState() const { return m_state; }
    uint32_t GetMode() const { return m_mode; }
    const SegmentData& GetData() const { return m_data; }
    // The fill: the running time over the span, at most 1.
    float Fraction() const;

private:
    void BuildContent(const FrameBuildContentRec& content) const;

    float m_finishedTime;
    float m_stoppedTime;
    float m_runningTime;
    float m_opacity = 1.0f;
    uint32_t m_state = SEGMENT_STATE_IDLE;
    SegmentData m_data = {0.0f, 1.0f, 1.0f};
    uint32_t m_mode = 5;
};

}  // namespace SkillProgress
}  // namespace Ui
