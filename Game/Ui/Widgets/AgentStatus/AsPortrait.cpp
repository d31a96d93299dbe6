#include "Game/Ui/Widgets/AgentStatus/AsPortrait.h"

#include "Core/Basics/Ref.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrContent.h"

namespace Ui::AgentStatus {

namespace {

class CPortraitImage final : public TCtlInstance<CPortraitImage> {
public:
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (hdr.msgId == PORTRAIT_IMAGE_MSG_SET_AGENT)
            m_agent.Set(p1.As<Agent::IAgent>());
        if (hdr.msgId == PORTRAIT_IMAGE_MSG_SET_AGENT || hdr.msgId == PORTRAIT_IMAGE_MSG_REFRESH)
            FrameInvalidateContent(ThisFrame());
    }
    Agent::IAgent* GetAgent() const { return m_agent.Get(); }

private:
    TRef<Agent::IAgent> m_agent;
};

}  // namespace

Agent::IAgent* AgentStatusPortraitAgent(FrameId image) {
    const CPortraitImage* object = image && FrameHasClass(image, AgentStatusPortraitProc)
                                       ? static_cast<const CPortraitImage*>(FrameGetObject(image))
                                       : nullptr;
    return object ? object->GetAgent() : nullptr;
}

}  // namespace Ui::AgentStatus

int32_t AgentStatusPortraitProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
        if (void** out = p2.As<void*>())
            *out = hdr.param ? *hdr.param : nullptr;
        return 0;
    }
    return Ui::AgentStatus::CPortraitImage::Proc(hdr, p1, p2);
}
