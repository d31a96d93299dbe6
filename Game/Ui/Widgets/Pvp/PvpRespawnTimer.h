#pragma once
// The PvP respawn timer: while the local character is dead in a PvP game,
// a message and a countdown of whole seconds to its return, or a message
// alone while no respawn time is known. It fades in at death and out at
// revival.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharNotify.h"
#include "Game/Ui/Widgets/Pvp/PvpFade.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

namespace Ui {

class IPvpRespawnTimerFrame {
protected:
    ~IPvpRespawnTimerFrame() = default;
};
class IPvpRespawnTimerCountdownFrame {
protected:
    ~IPvpRespawnTimerCountdownFrame() = default;
};

namespace PvpRespawnTimer {

enum EPvpRespawnChild : int32_t {
    PVP_RESPAWN_CHILD_MESSAGE = 0,
    PVP_RESPAWN_CHILD_COUNTDOWN = 1,
    PVP_RESPAWN_CHILD_WAITING = 2,
};
constexpr uint32_t PVP_RESPAWN_TEXT_MESSAGE = 48513;
constexpr uint32_t PVP_RESPAWN_TEXT_WAITING = 47033;
constexpr uint32_t PVP_RESPAWN_TEXT_COUNTDOWN = 48356;
constexpr uint32_t PVP_RESPAWN_ART = 156428;
// The respawn art's own width (the file is 64 x 64).
constexpr float PVP_RESPAWN_ART_WIDTH = 64.0f;

// The whole seconds shown for a respawn time.
inline uint32_t PvpRespawnSeconds(uint32_t ms) {
    return ms / 1000 + 1;
}

class CPvpRespawnTimerCountdownFrame final
    : public TFrame<CPvpRespawnTimerCountdownFrame, IPvpRespawnTimerCountdownFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void Update();
};

class CPvpRespawnTimerFrame final : public TFrame<CPvpRespawnTimerFrame, IPvpRespawnTimerFrame>,
                                    public CharClient::ICharacterNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    const Pvp::CPvpFade& GetFade() const { return m_fade; }
    CharClient::ICharacter* GetCharacter() const { return m_character; }

    // CharClient::ICharacterNotify
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) override;

private:
    static constexpr uint32_t FLAG_NO_RESPAWN_TIME = 1u << 1;

    void Rebuild();
    void Advance(float dt);
    void Layout(const FrameLayoutRec& rec);
    void BuildContent(const FrameBuildContentRec& content);
    uint32_t TimeFlag() const;

    Pvp::CPvpFade m_fade;
    uint32_t m_flags = 0;
    CharClient::ICharacter* m_character = nullptr;
};

}  // namespace PvpRespawnTimer
}  // namespace Ui
