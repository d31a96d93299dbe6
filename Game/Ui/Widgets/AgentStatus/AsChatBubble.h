#pragma once
// The chat bubble: a speech bubble with a coded text that wipes in, stays
// for the display time, wipes out and destroys itself; over an agent it
// takes the agent's depth.

#include "Core/Basics/Ref.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

struct FrameBuildContentRec;

namespace Ui::AgentStatus {

constexpr uint32_t CHAT_BUBBLE_MSG_SHOW = 71;

struct ChatBubbleShow {
    float displayTime;
    const wchar* text;
    uint32_t type;
    Agent::IAgent* agent;
};

// The picture's texture rect of one texture set for content rect r, as
// (u0, v0, u1, v1) over the picture (r widened by 32 right and up).
RectF ChatBubbleTextureRect(uint32_t set, const RectF& r);
// The side band's texture transform: the rect transform of set 2 turned a
// quarter turn about the texture's centre.
void ChatBubbleSideTransform(const float rect[12], float out[12]);

class IChatBubbleFrame {
protected:
    ~IChatBubbleFrame() = default;
};

class CChatBubbleFrame final : public TFrame<CChatBubbleFrame, IChatBubbleFrame>, public Ui::IWipeTransitionNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void OnWipeStateChanged(uint32_t) override {}
    void OnWipeTweenChanged(float, float) override;

    uint32_t GetBodyArt() const;
    uint32_t GetTextColor() const;

private:
    void Step(float dt);
    float Depth() const;
    void Draw(const FrameBuildContentRec& rec);

    float m_timeLeft = 0.0f;
    float m_duration = 0.0f;
    Ui::CWipeTransition m_wipe;
    uint32_t m_type = 2;
    TRef<Agent::IAgent> m_agent;
};

}  // namespace Ui::AgentStatus
