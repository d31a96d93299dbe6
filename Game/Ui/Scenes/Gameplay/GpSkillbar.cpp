/*
 * Turns key and button codes into slot numbers for SkillbarUseSlot and SkillbarReleaseSlot, keys
 * through a lookup table and buttons by subtracting a base code. Init has to come first, because
 * key registration and the input handlers assert a scene frame. After that the two held flags are
 * the only members that change, and they pick which modifier message is broadcast.
 */
#include "Game/Ui/Scenes/Gameplay/GpSkillbar.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrInput.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Ui/Services/Skillbar/Skillbar.h"

namespace Ui::Gameplay {

namespace {

// consumed is what OnKeyDown returns once the slot is used; OnKeyUp ignores it. needsCharacter
// makes both handlers return 0 while no character is controlled.
struct SkillKey {
    uint32_t key;
    uint32_t slot;
    int32_t consumed;
    bool needsCharacter;
};
// Key order is not slot order: 185 maps to slot 4 and 196 to slot 1. Slots 10 and 11 have no key
// here.
constexpr SkillKey SKILL_KEYS[] = {
    {186, 0, 0, false},  {196, 1, 0, false},  {197, 2, 0, false},  {198, 3, 0, false},  {185, 4, 0, false},
    {187, 5, 0, false},  {188, 6, 0, false},  {189, 7, 0, false},  {190, 8, 1, false},  {191, 9, 1, false},
    {192, 12, 1, true},  {193, 13, 1, true},  {194, 14, 1, true},  {195, 15, 1, true},
};
constexpr uint32_t BUTTON_FIRST_MODIFIER = 131;
constexpr uint32_t BUTTON_SECOND_MODIFIER = 132;
constexpr uint32_t BUTTON_FIRST_SLOT = 139;
// Exclusive bound: buttons 139 to 148 give slots 0 to 9.
constexpr uint32_t BUTTON_TERM_SLOT = 149;

const SkillKey* Find(uint32_t key) {
    for (const SkillKey& entry : SKILL_KEYS)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

CharClient::CCharacter* Controlled() {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

void Broadcast(uint32_t msgId) {
    FrameBroadcastMsg(msgId, nullptr, nullptr);
}

}  // namespace

void CSkillbar::Init(FrameId sceneFrameId) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    m_sceneFrameId = sceneFrameId;
}

void CSkillbar::RegisterKeys() {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    for (const SkillKey& entry : SKILL_KEYS)
        FrameKeyRegister(m_sceneFrameId, entry.key, 4);
}

int32_t CSkillbar::OnKeyDown(uint32_t key) {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    const SkillKey* entry = Find(key);
    if (!entry)
        return 0;
    if (entry->needsCharacter && !Controlled())
        return 0;
    SkillbarUseSlot(entry->slot, 0);
    return entry->consumed;
}

int32_t CSkillbar::OnKeyUp(uint32_t key) {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    const SkillKey* entry = Find(key);
    if (!entry)
        return 0;
    if (entry->needsCharacter && !Controlled())
        return 0;
    SkillbarReleaseSlot(entry->slot);
    // Unlike key down, this ignores consumed, so key 186 returns 0 when pressed and 1 when
    // released.
    return 1;
}

void CSkillbar::OnGamepadPress(uint32_t button) {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    if (button == BUTTON_FIRST_MODIFIER) {
        // A repeated press while held must neither clear the pending target again nor broadcast
        // twice.
        if (!m_firstModifierHeld) {
            m_firstModifierHeld = true;
            ResetPendingTarget();
            Broadcast(SKILLBAR_MSG_FIRST_MODIFIER);
        }
    } else if (button == BUTTON_SECOND_MODIFIER) {
        if (!m_secondModifierHeld) {
            m_secondModifierHeld = true;
            ResetPendingTarget();
            Broadcast(SKILLBAR_MSG_SECOND_MODIFIER);
        }
    } else if (button >= BUTTON_FIRST_SLOT && button < BUTTON_TERM_SLOT) {
        SkillbarUseSlot(button - BUTTON_FIRST_SLOT, 1);
    }
}

void CSkillbar::OnGamepadRelease(uint32_t button) {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    if (button == BUTTON_FIRST_MODIFIER) {
        if (m_firstModifierHeld) {
            m_firstModifierHeld = false;
            // The flag is cleared first, then the other one decides the message: releasing 131
            // while 132 is held announces the second modifier, not none.
            Broadcast(m_secondModifierHeld ? SKILLBAR_MSG_SECOND_MODIFIER : SKILLBAR_MSG_NO_MODIFIER);
        }
    } else if (button == BUTTON_SECOND_MODIFIER) {
        if (m_secondModifierHeld) {
            m_secondModifierHeld = false;
            Broadcast(m_firstModifierHeld ? SKILLBAR_MSG_FIRST_MODIFIER : SKILLBAR_MSG_NO_MODIFIER);
        }
    } else if (button >= BUTTON_FIRST_SLOT && button < BUTTON_TERM_SLOT) {
        SkillbarReleaseSlot(button - BUTTON_FIRST_SLOT);
    }
}

void CSkillbar::ResetPendingTarget() {
    CharClient::CCharacter* character = Controlled();
    // With no controlled character, or with IsFlag5 set, a waiting activation is left as it is.
    if (!character || character->IsFlag5())
        return;
    // The pending target is the skill bar's activation waiting for range.
    if (CharClient::CSkillbar* skillbar = character->GetSkillbar())
        skillbar->ClearOutOfRangeActivation();
}

}  // namespace Ui::Gameplay
