#pragma once
// The camera's situation modes follow the controlled character: the dead
// camera while it is dead, the downed camera while it is downed (unless it
// belongs to an agent state group), and the turret camera while its kennel
// holds a pet agent.

#include "Game/Char/CharClient.h"
#include "Game/Char/CharNotify.h"

namespace Ui::Gameplay {

// The world view's mode numbers.
constexpr uint32_t CAMERA_FLAG_DEAD = 1;
constexpr uint32_t CAMERA_FLAG_DOWNED = 3;
constexpr uint32_t CAMERA_FLAG_OWNED_TURRET = 11;
// The UI sounds of a death and a revival.
constexpr uint32_t SOUND_DEATH = 47;
constexpr uint32_t SOUND_REVIVE = 62;

class CCameraFlags final : public CharClient::IContextNotify, public CharClient::ICharacterNotify {
public:
    CCameraFlags() = default;
    ~CCameraFlags();
    CCameraFlags(const CCameraFlags&) = delete;
    CCameraFlags& operator=(const CCameraFlags&) = delete;

    // Follows the controlled character from now on; the flags take its state.
    void Init();

    // CharClient::IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    // CharClient::ICharacterNotify
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) override;
    void OnTargetChanged(CharClient::ICharacter* character, Agent::IAgent* pet) override;
    void OnDestroy(CharClient::ICharacter* character) override;

private:
    bool IsListened(CharClient::ICharacter* character) const;
    void Take(CharClient::CCharacter* character);

    CharClient::CContext* m_chars = nullptr;
    CharClient::CCharacter* m_controlledCharacter = nullptr;
};

}  // namespace Ui::Gameplay
