#pragma once
// One line of the skill description: an icon and a name-and-value text for
// one fact of a skill (a content fact, the skill's flag 0x20, its area type
// or its interaction type). The values come from the fact's numbers, the
// skill's script parameters and the character snapshot.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/SkillDescription/SkillDescription.h"

namespace Content {
struct CSkillDescriptionFact;
struct ParamValue;
}  // namespace Content

namespace Ui {

constexpr uint32_t SD_FACT_FLAG = 0x20;
constexpr uint32_t SD_AREA_NONE = 10;
constexpr uint32_t SD_INTERACT_NONE = 7;
constexpr uint32_t SD_FACT_TYPES = 13;
constexpr uint32_t SD_ICON_DEFAULT = 193752;

// The data kind of a content fact (0..6), or 7 for none.
uint32_t SkillFactDataType(const Content::CSkillDescriptionFact* fact);
// A fact value resolved against the skill's script parameters: a reference
// by name and key (variant 129) gives the matching parameter's value (null,
// logged, when none matches); any other value is itself.
const Content::ParamValue* SkillResolveValue(const Content::CSkillDef* skill, const Content::ParamValue* value);

// The value formulas.
int64_t SkillAdjustByAttributeAndLevel(uint32_t base, float attributeFactor, uint32_t attribute, float levelFactor,
                                       uint32_t level, float levelExponent);
int64_t SkillHealthAdjust(uint32_t base, float attributeFactor, uint32_t attribute, uint32_t count);
// The per-application buff value b times the application count of a
// duration (ms) and interval.
int64_t SkillBuffFactValue(int64_t perStack, uint32_t stacks, float finalFactor, uint64_t durationMs,
                           uint32_t interval);
// The strike: M x coefficient x r x (base + mid) at least 1, rounded half up,
// times count; r = attribute 1 / (monster defense + attribute at the level).
uint32_t SkillStrikeValue(float multiplier, float coefficient, uint32_t base, float weaponMid, uint32_t attribute1,
                          uint32_t level, uint32_t count);
// The weapon type of the skill palettes that use the skill (0 for none or
// for palettes that disagree, which is logged).
uint32_t SkillPaletteWeaponType(const Content::CSkillDef* skill);

// The number shown for a content fact, with its templates (template 0: no
// number; the fact shows text 49800).
struct SkillFactNumber {
    int64_t value;
    uint32_t positive, negative;
};
SkillFactNumber SkillFactValueOf(const Content::CSkillDef* skill, const Content::CSkillDescriptionFact* fact,
                                 const SkillDescription::CharacterStats& stats);
// The icon file id of a content fact (0: the buff skill's own icon).
uint32_t SkillFactIconId(const Content::CSkillDescriptionFact* fact);

class ISkillDescriptionFact {
public:
    virtual void SetFlagFact(const Content::CSkillDef* skill, uint32_t flag,
                             const SkillDescription::CharacterStats& stats) = 0;
    virtual void SetInteractFact(const Content::CSkillDef* skill, uint32_t interactType,
                                 const SkillDescription::CharacterStats& stats) = 0;
    virtual void SetAreaFact(const Content::CSkillDef* skill, uint32_t areaType,
                             const SkillDescription::CharacterStats& stats) = 0;
    virtual void SetFact(const Content::CSkillDescriptionFact* fact, const SkillDescription::CharacterStats& stats) = 0;
    virtual void SetSkillFact(const Content::CSkillDef* skill, const Content::CSkillDescriptionFact* fact,
                              const SkillDescription::CharacterStats& stats) = 0;

protected:
    ~ISkillDescriptionFact() = default;
};

class CSkillDescriptionFact final : public TFrame<CSkillDescriptionFact, ISkillDescriptionFact> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetFlagFact(const Content::CSkillDef* skill, uint32_t flag,
                     const SkillDescription::CharacterStats& stats) override;
    void SetInteractFact(const Content::CSkillDef* skill, uint32_t interactType,
                         const SkillDescription::CharacterStats& stats) override;
    void SetAreaFact(const Content::CSkillDef* skill, uint32_t areaType,
                     const SkillDescription::CharacterStats& stats) override;
    void SetFact(const Content::CSkillDescriptionFact* fact, const SkillDescription::CharacterStats& stats) override;
    void SetSkillFact(const Content::CSkillDef* skill, const Content::CSkillDescriptionFact* fact,
                      const SkillDescription::CharacterStats& stats) override;

    // What the line shows now.
    const wchar* GetText() const;
    const wchar* GetIcon() const;

private:
    // Stores the values; false when nothing changed.
    bool Store(const Content::CSkillDef* skill, uint32_t flag, uint32_t area, uint32_t interact,
               const Content::CSkillDescriptionFact* fact, const SkillDescription::CharacterStats& stats);
    void Show(const wchar* text, const wchar* icon);
    void ShowIconId(const wchar* text, uint32_t iconId);

    uint32_t m_areaType = SD_AREA_NONE;
    uint32_t m_interactType = SD_INTERACT_NONE;
    const Content::CSkillDef* m_skill = nullptr;
    const Content::CSkillDescriptionFact* m_fact = nullptr;
    uint32_t m_flag = 0;
    SkillDescription::CharacterStats m_stats = SkillDescription::CharacterStatsFresh();
    mutable TFArray<wchar> m_shown;
};

}  // namespace Ui
