#pragma once
// Marker bangs: an icon floating over an agent that carries a marker with a
// bang image, faded in within the marker's range and scaled with its depth.

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

namespace Ui::AgentStatus {

// A bang's size factor k and opacity at depth z.
struct BangScale {
    float k;
    float opacity;
};
BangScale BangScaleForDepth(float z);
// The bang's rect (bottom-left and size) for its anchor and native size.
RectF BangPlace(Vec2 anchor, Vec2 nativeSize, float k);
// The world shader's scale value of a distance-scaled marker at squared
// distance d2 with its kind's (far, near) range.
float BangScaleValue(float d2, float farDistance, float nearDistance);
// The bang's colour at fade value fade: white, or the marker's own red, green
// and blue when the definition asks for it, with alpha fade x 255.
uint32_t BangColor(float fade, bool markerColor, const MarkerClient::MarkerColor& color);

constexpr uint32_t BANG_MSG_GET_MARKER = 71;
constexpr uint32_t BANG_MSG_SET_MARKER = 72;
// Definition flag: the bang takes the marker's own colour.
constexpr uint32_t MARKER_DEF_FLAG_BANG_COLOR = 0x8000000u;

// The first sub-manager of the floater manager: one bang per agent whose
// bang marker the marker context reports.
class CBangManager final : public CFloaterRange, public MarkerClient::IMarkerNotify {
public:
    CBangManager() = default;
    ~CBangManager() { Shutdown(); }
    CBangManager(const CBangManager&) = delete;
    CBangManager& operator=(const CBangManager&) = delete;

    void Init(FrameId floaterManagerFrameId, uint32_t first, uint32_t term);
    void Shutdown();
    Vec3 GetChildWorldPosition(FrameId childFrameId);
    void Layout(FrameId childFrameId, const RectF& screenRect, const RectF& managerRect);

    void Add(MarkerClient::IMarker* marker);
    void Remove(MarkerClient::IMarker* marker);

    void OnMarkerContextDestroyed() override;
    void OnMarkerBangAdded(MarkerClient::IMarker* marker) override { Add(marker); }
    void OnMarkerBangRemoved(MarkerClient::IMarker* marker) override { Remove(marker); }

private:
    MarkerClient::IContext* m_markerContext = nullptr;
};

class CBangFrame final : public TFrame<CBangFrame, IFloaterWidget> {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    const CSpringDamper& GetFade() const { return m_fade; }
    // The colour of the last bang drawn.
    uint32_t GetDrawnColor() const { return m_drawnColor; }
    // The marker while the context still reports it as its agent's bang.
    MarkerClient::IMarker* GetMarker() const;

private:
    void Advance(float dt);
    void Draw(const RectF& content);

    CSpringDamper m_fade{0.5f, 0.0f, 0.0f, 0.0f};
    MarkerClient::IMarker* m_marker = nullptr;
    AgentId m_agentId = 0;
    uint32_t m_drawnColor = 0;
};

}  // namespace Ui::AgentStatus

int32_t BangFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
