/*
 * Turns notifications about the controlled character into camera modes on the world view and into
 * two UI sounds. Init subscribes to the character context and hands its current character to Take,
 * which moves the character subscription over and sets the downed and dead modes from the present
 * state. From then on the handlers change single modes as events arrive, and those for death,
 * downing, revival and target first ask IsListened. Mode changes go through SetFlag, which drops
 * them when there is no view or camera.
 */
#include "Game/Ui/Scenes/Gameplay/GpCameraFlags.h"

#include "Core/Platform/Common/Log.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/WorldView/WvContext.h"

namespace Ui::Gameplay {

namespace {

// The world view's camera modes need its camera.
void SetFlag(uint32_t flag, bool on) {
    IWorldView* view = WorldViewFind();
    if (view && view->IsCameraAvailable())
        view->SetCameraMode(flag, on ? 1 : 0);
}

}  // namespace

CCameraFlags::~CCameraFlags() {
    // Leaves the character before the context, so neither subscription outlives this object.
    Take(nullptr);
    // The stored context is only used if it is still the current one; a replaced context is not
    // called through the old pointer.
    if (m_chars && m_chars == CharClientContext())
        m_chars->RemoveNotify(this);
    m_chars = nullptr;
}

void CCameraFlags::Init() {
    if ((m_chars = CharClientContext())) {
        m_chars->AddNotify(this);
        Take(m_chars->GetControlledCharacter());
    }
}

void CCameraFlags::Take(CharClient::CCharacter* character) {
    if (m_controlledCharacter)
        m_controlledCharacter->RemoveNotify(this);
    m_controlledCharacter = character;
    if (!character)
        return;
    character->AddNotify(this);
    SetFlag(CAMERA_FLAG_DOWNED, character->IsDowned() && !character->GetAgentStateGroup());
    SetFlag(CAMERA_FLAG_DEAD, character->IsDead());
}

bool CCameraFlags::IsListened(CharClient::ICharacter* character) const {
    if (character && character == static_cast<CharClient::ICharacter*>(m_controlledCharacter))
        return true;
    LogPrintf(LOG_ERROR, "Ui: camera notification for another character (character == m_controlledCharacter)");
    return false;
}

void CCameraFlags::OnControlledCharacterChanged(CharClient::CCharacter* previous) {
    if (previous != m_controlledCharacter)
        LogPrintf(LOG_ERROR, "Ui: the camera followed another character (m_controlledCharacter == oldControlledCharacter)");
    // The notification carries only the previous character, so the new one is read from the
    // context. A mismatch above is logged and nothing more: Take unsubscribes from the character
    // actually held.
    Take(m_chars ? m_chars->GetControlledCharacter() : nullptr);
}

void CCameraFlags::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)record;
    if (!IsListened(character))
        return;
    AuPlayUiSound(SOUND_DEATH);
    SetFlag(CAMERA_FLAG_DEAD, true);
}

void CCameraFlags::OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)record;
    if (!IsListened(character))
        return;
    // A member of an agent state group gets no downed camera, the same condition Take applies on a
    // change of character.
    if (!m_controlledCharacter->GetAgentStateGroup())
        SetFlag(CAMERA_FLAG_DOWNED, true);
}

void CCameraFlags::OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) {
    (void)previousLifeState;
    (void)value;
    if (!IsListened(character))
        return;
    SetFlag(CAMERA_FLAG_DOWNED, false);
    SetFlag(CAMERA_FLAG_DEAD, false);
    AuPlayUiSound(SOUND_REVIVE);
}

void CCameraFlags::OnTargetChanged(CharClient::ICharacter* character, Agent::IAgent* pet) {
    if (IsListened(character))
        SetFlag(CAMERA_FLAG_OWNED_TURRET, pet != nullptr);
}

void CCameraFlags::OnDestroy(CharClient::ICharacter* character) {
    // Clears the pointer so that a later Take or the destructor does not call RemoveNotify on a
    // destroyed character.
    if (character == static_cast<CharClient::ICharacter*>(m_controlledCharacter)) {
        m_controlledCharacter->RemoveNotify(this);
        m_controlledCharacter = nullptr;
    }
}

}  // namespace Ui::Gameplay
