#pragma once
// Ground targeting: while a ground-targeted skill is pending, a decal under
// the mouse shows where it would land and whether the spot is in range; a
// left click uses the skill there and a right click cancels it.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/Frame.h"

namespace Content {
struct CSkillDef;
}
namespace NModel {
class CModel;
}

namespace Ui::Gameplay {

constexpr uint32_t GROUND_TARGETING_FLAG_TURRET = 0x80;
constexpr uint32_t GROUND_TARGETING_FLAG_IN_FRONT = 0x100;
constexpr uint32_t GROUND_TARGETING_FLAG_AT_ONCE = 0x200;
constexpr uint32_t GROUND_TARGETING_TINT = 0x30124A8A;

class CGroundTargeting {
public:
    CGroundTargeting() = default;
    ~CGroundTargeting();
    CGroundTargeting(const CGroundTargeting&) = delete;
    CGroundTargeting& operator=(const CGroundTargeting&) = delete;

    void Begin(uint32_t slot, const Content::CSkillDef* skill);
    void End();
    void Advance();
    void Confirm();
    int32_t Cancel();
    bool IsActive() const { return m_groundTargetingSkill != nullptr; }
    bool IsActiveAndValid() const { return IsActive() && m_valid; }
    uint32_t GetSlot() const { return m_groundTargetingSkillbarSlot; }
    const Content::CSkillDef* GetSkill() const { return m_groundTargetingSkill; }
    void SetMouseOverWorld(bool over);
    int32_t OnButtonDown(const FrameMouseMsg& msg);
    int32_t OnMove(const FrameMouseMsg& msg);
    int32_t OnButtonUp(const FrameMouseMsg& msg);

    const Vec3& GetTarget() const { return m_target; }
    float GetRotation() const { return m_rotation[2]; }
    float GetAppliedTint() const { return m_appliedTint; }
    NModel::CModel* GetModel() const { return m_groundTargetingModel; }

private:
    float Radius() const;
    // base: where an in-front decal starts (the caster or its turret).
    void PlaceDecal(bool shown, const Vec3& base);

    NModel::CModel* m_groundTargetingModel = nullptr;
    const Content::CSkillDef* m_groundTargetingSkill = nullptr;
    uint32_t m_groundTargetingSkillbarSlot = 17;
    bool m_mouseOverWorld = false;
    Vec3 m_target{0, 0, 0};
    bool m_useCameraDirection = false;
    bool m_valid = false;
    float m_rightPress[2] = {1e30f, 1e30f};
    bool m_rightPressRecorded = false;
    float m_appliedTint = 1.0f;
    float m_rotation[3] = {0, 0, 0};
};

}  // namespace Ui::Gameplay
