#pragma once
// The 24 x 24 icon of a character's profession.

#include "Core/Basics/Ref.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharCoreStats.h"

struct FrameBuildContentRec;

namespace Ui::AgentStatus {

constexpr uint32_t PROFESSION_ICON_MSG_SET_AGENT = 71;

// The icon art of a profession value (0 for none).
uint32_t ProfessionIconArt(uint32_t profession);

class IProfessionIcon {
protected:
    ~IProfessionIcon() = default;
};

class CProfessionIcon final : public TFrame<CProfessionIcon, IProfessionIcon>, public CharClient::ICoreStatsNotify {
public:
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void OnProfessionValueChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;

    // The art the last draw asked for (0: none).
    uint32_t GetDrawnArt() const { return m_drawnArt; }

private:
    void SetAgent(Agent::IAgent* agent);
    void Draw(const FrameBuildContentRec& rec);

    TRef<Agent::IAgent> m_agent;
    CharClient::ICharacter* m_character = nullptr;
    uint32_t m_drawnArt = 0;
};

}  // namespace Ui::AgentStatus

int32_t ProfessionIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
