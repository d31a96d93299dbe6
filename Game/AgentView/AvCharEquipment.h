#pragma once
// The equipment view of a character, in its least form: it keeps whether
// the equipped items show and why, and builds no item models, so it has no
// weapon models to answer.

#include "Core/Basics/Types.h"

namespace NModel {
class IModel;
}

namespace AgentView {

class CAvCharEquipment {
public:
    void Show() { m_shown = true; }
    void Hide() { m_shown = false; }
    void ShowAfterEmote() { m_shown = true; }
    void ShowAfterSkill() { m_shown = true; }
    void EnterLifeForce() { m_lifeForce = true; }
    void LeaveLifeForce() { m_lifeForce = false; }
    void SetGatheringShown(bool shown) { m_gathering = shown; }
    void SetControlled(bool controlled) { m_controlled = controlled; }
    void ReattachWeapons() {}
    void OnEmoteBegin(uint32_t emote) { (void)emote; }
    void OnSkillAnimationBegin(uint32_t skill, uint32_t animation) { (void)skill, (void)animation; }
    void OnStateGroupChanged(uint32_t previousGroup) { (void)previousGroup; }
    void Advance() {}
    // Null: no weapon model is built.
    NModel::IModel* GetWeaponModel(uint32_t index) const {
        (void)index;
        return nullptr;
    }

    bool IsShown() const { return m_shown; }
    bool IsInLifeForce() const { return m_lifeForce; }
    bool IsGatheringShown() const { return m_gathering; }
    bool IsControlled() const { return m_controlled; }

private:
    bool m_shown = true;
    bool m_lifeForce = false;
    bool m_gathering = false;
    bool m_controlled = false;
};

}  // namespace AgentView
