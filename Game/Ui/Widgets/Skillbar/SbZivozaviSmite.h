#pragma once
// The zivozavi smite: an animated glow behind the weapon skills that rises
// while the zivozavi's smiting buff is active and sends a pulse upwards
// whenever it falls.

#include "Core/Basics/SpringDamper.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"

struct FrameBuildContentRec;

namespace CharClient {
class ICharacter;
}
namespace Content {
struct CSkillDef;
}

namespace Ui {
namespace Skillbar {

constexpr float SMITE_LEVEL_REST = -0.65f;
constexpr float SMITE_PULSE_TARGET = 0.75f;
constexpr float SMITE_PULSE_END = 0.74f;

class ISkillbarZivozaviSmite {
public:
    virtual void SetCharacter(CharClient::ICharacter* character) = 0;

protected:
    ~ISkillbarZivozaviSmite() = default;
};

// The glow level for the buffs: 0 while smiting, else for the zivozavi a
// rise with the self-smiting buff's progress (0 once it is through), else
// at rest.
float SkillbarSmiteTargetLevel(bool hasCharacter, bool smiting, bool zivozavi, bool selfSmiting,
                               float selfSmitingProgress);

class CSkillbarZivozaviSmite final : public TFrame<CSkillbarZivozaviSmite, ISkillbarZivozaviSmite> {
public:
    void SetCharacter(CharClient::ICharacter* character) override { m_character = character; }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // One update towards the target level.
    void Step(float dt, float target);
    float GetLevel() const { return m_level.m_value; }
    uint32_t GetPulseCount() const { return m_pulses.Count(); }

private:
    float TargetLevel() const;
    void BuildContent(const FrameBuildContentRec& content) const;
    void DrawGlow(const FrameBuildContentRec& content, float x) const;

    CharClient::ICharacter* m_character = nullptr;
    float m_u = 0.0f;
    float m_v = 0.0f;
    CSpringDamper m_level = {1.0f, SMITE_LEVEL_REST, SMITE_LEVEL_REST, 0.0f};
    TFArray<CSpringDamper> m_pulses;
};

}  // namespace Skillbar
}  // namespace Ui
