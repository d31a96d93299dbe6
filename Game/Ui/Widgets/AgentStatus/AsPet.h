#pragma once
// The dedera pet's status: a host that slides the pet's portrait and
// health bar in when a pet is out and away when none is.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharKennel.h"
#include "Game/Char/CharNotify.h"

namespace Agent {
class IAgent;
}

namespace Ui {
namespace AgentStatus {

constexpr uint32_t PET_HOST_MSG_SET_AGENT = 71;
// The host's notification to its parent on each rebuild: value 1 while a
// pet status is shown.
constexpr uint32_t PET_HOST_NOTIFY_SHOWN = 4;
constexpr uint32_t PET_HOST_DELAY_MS = 250;
constexpr float PET_HOST_WIDTH = 160.0f;
constexpr float PET_HOST_HEIGHT = 40.0f;

class CPetFrameHost final : public TCtlInstance<CPetFrameHost>, public CharClient::IKennelNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void SetCharacter(CharClient::ICharacter* character);

    // CharClient::IKennelNotify
    void OnPetActivated(CharClient::IKennel* kennel, uint32_t slot) override;
    void OnPetDeactivated(CharClient::IKennel* kennel, uint32_t previousSlot) override;
    void OnKennelDestroyed(CharClient::IKennel* kennel) override;

private:
    void Rebuild(bool immediate);
    void Leave();
    void Advance(float seconds);

    CharClient::ICharacter* m_character = nullptr;
    CharClient::IKennel* m_kennel = nullptr;
    CSpringDamper m_shown{0.15f, 0.0f, 0.0f, 0.0f};
    bool m_pending = false;
    uint32_t m_dueMs = 0;
};

// The pet's portrait and health bar; the create parameter is the pet's
// character. It goes with its character.
class CPetFrame final : public TCtlInstance<CPetFrame>, public CharClient::ICharacterNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    // CharClient::ICharacterNotify
    void OnDestroy(CharClient::ICharacter* character) override;

private:
    void BuildContent(const RectF& r) const;

    CharClient::ICharacter* m_character = nullptr;
};

}  // namespace AgentStatus
}  // namespace Ui
