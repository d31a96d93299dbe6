#pragma once
// A fixed tooltip dock: a decorated panel at a fixed place of the screen
// showing one content frame at a time, wiped in when shown and out half a
// second after its release.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

struct FrameLayoutRec;

namespace Ui::ToolTip {

constexpr uint32_t TOOL_TIP_DOCK_KINDS = 7;
enum : uint32_t {
    DOCK_STATE_APPEARING = 0,
    DOCK_STATE_SHOWN = 1,
    DOCK_STATE_DISAPPEARING = 2,
    DOCK_STATE_HIDDEN = 3,
    DOCK_STATE_RELEASED = 4,
};
enum : uint32_t {
    DOCK_MSG_RELEASE = 71,
    DOCK_MSG_GET_SERIAL = 72,
    DOCK_MSG_SHOW = 73,
};
constexpr float DOCK_WIPE_IN_SECONDS = 0.1f;
constexpr float DOCK_WIPE_OUT_SECONDS = 0.4f;
constexpr float DOCK_RELEASE_SECONDS = 0.5f;
constexpr int32_t DOCK_CHILD_CONTENT = 0;

// The parameter of DOCK_MSG_SHOW. The gameplay scene's tooltip manager
// routes the request by its dock number; the dock reads the first two.
struct ToolTipDockShow {
    FrameParam createParam;
    FrameProc proc;
    uint32_t dock = 0;
};

// The serial after this one; 0 stands for none and is skipped.
uint32_t ToolTipDockNextSerial(uint32_t serial);
// The content's opacity for the dock's state and the wipe's tweens.
float ToolTipDockContentOpacity(uint32_t state, float inTween, float outTween);

class CToolTipFixedFrame final : public TCtlInstance<CToolTipFixedFrame>, public IWipeTransitionNotify {
public:
    CToolTipFixedFrame();
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void OnWipeStateChanged(uint32_t previousState) override;
    void OnWipeTweenChanged(float previousIn, float previousOut) override;

    uint32_t GetState() const { return m_state; }
    uint32_t GetSerial() const { return m_serial; }

private:
    void Show(const ToolTipDockShow& request);
    void Advance(float seconds);
    void BuildContent(const RectF& rect);
    void Layout(const FrameLayoutRec& rec);

    uint32_t m_serial = 0;
    uint32_t m_kind = TOOL_TIP_DOCK_KINDS;
    uint32_t m_state = DOCK_STATE_HIDDEN;
    float m_releaseTime = 0.0f;
    CWipeTransition m_wipe;
};

}  // namespace Ui::ToolTip
