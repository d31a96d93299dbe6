#pragma once
// The skill description panel: a header with the skill's name and costs
// (endurance, profession resource, recharge), the skill's summary, and one
// line per fact, each computed from the skill's content and a snapshot of
// the character's attributes and level.

#include "Core/Basics/Types.h"
#include "Engine/Controls/CtlInstance.h"

struct FrameLayoutRec;
struct FrameNativeSizeRec;

namespace Content {
struct CSkillDef;
struct CSkillDescription;
}  // namespace Content

namespace Ui {
namespace SkillDescription {

constexpr uint32_t STATS_VALUES = 12;
constexpr uint32_t STATS_ATTRIBUTES = 8;
constexpr uint32_t STATS_LEVEL = 8;
constexpr uint32_t STATS_ENDURANCE = 9;
constexpr uint32_t STATS_IS_PLAYER = 10;
constexpr uint32_t STATS_PROFESSION = 11;
constexpr uint32_t STATS_PROFESSION_NONE = 10;

// The character's values a description reads: 0 not taken from the
// character, 1..7 effective attributes, 8 level, 9 maximum endurance, 10
// whether a player, 11 profession. Compared byte for byte.
struct CharacterStats {
    uint32_t values[STATS_VALUES];
};
static_assert(sizeof(CharacterStats) == 48);
// A fresh snapshot: 0 everywhere but the profession, 10.
CharacterStats CharacterStatsFresh();
bool CharacterStatsEqual(const CharacterStats& a, const CharacterStats& b);

// The description of a skill: an ability's, or a buff's full one.
const Content::CSkillDescription* SkillDescriptionOf(const Content::CSkillDef* skill);

enum : int32_t {
    CHILD_COST = 0,
    CHILD_FACT_FIRST = 1,
    CHILD_NAME = 1002,
    CHILD_SUMMARY = 1003,
};
constexpr uint32_t SD_TEXT_NONE = 49800;
constexpr uint32_t SD_TEXT_NUMBER = 49780;
constexpr uint32_t SD_ICON_ENDURANCE = 157194;
constexpr uint32_t SD_ICON_RESOURCE = 157196;
constexpr uint32_t SD_ICON_RECHARGE = 157198;

class ISkillDescriptionRoot {
public:
    virtual void SetSkill(const Content::CSkillDef* skill, const CharacterStats& stats) = 0;

protected:
    ~ISkillDescriptionRoot() = default;
};

class CSkillDescriptionRoot final : public TFrame<CSkillDescriptionRoot, ISkillDescriptionRoot> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetSkill(const Content::CSkillDef* skill, const CharacterStats& stats) override;
    const Content::CSkillDef* GetSkill() const { return m_skillDef; }
    const CharacterStats& GetStats() const { return m_stats; }
    // The fact children made: CHILD_FACT_FIRST to this less one.
    int32_t GetNextFactChildCode() const { return m_nextFactChildCode; }

private:
    void BuildFacts();
    FrameId NewFact();
    void Layout(const FrameLayoutRec& rec);

    const Content::CSkillDef* m_skillDef = nullptr;
    CharacterStats m_stats = CharacterStatsFresh();
    int32_t m_nextFactChildCode = CHILD_FACT_FIRST;
};

class ISkillDescriptionName {
public:
    virtual void SetSkill(const Content::CSkillDef* skill) = 0;

protected:
    ~ISkillDescriptionName() = default;
};

// The name (text style 21) and the summary (text style 22).
class CSkillDescriptionName final : public TFrame<CSkillDescriptionName, ISkillDescriptionName> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetSkill(const Content::CSkillDef* skill) override;

private:
    const Content::CSkillDef* m_skill = nullptr;
    bool m_set = false;
};

class ISkillDescriptionSummary {
public:
    virtual void SetSkill(const Content::CSkillDef* skill) = 0;

protected:
    ~ISkillDescriptionSummary() = default;
};

class CSkillDescriptionSummary final : public TFrame<CSkillDescriptionSummary, ISkillDescriptionSummary> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetSkill(const Content::CSkillDef* skill) override;

private:
    const Content::CSkillDef* m_skill = nullptr;
    bool m_set = false;
};

class ISkillDescriptionCost {
public:
    virtual void SetSkill(const Content::CSkillDef* skill, const CharacterStats& stats) = 0;

protected:
    ~ISkillDescriptionCost() = default;
};

// The values the cost row shows (none: not shown).
struct SkillCosts {
    bool hasEndurance, hasResource, hasRecharge;
    uint32_t endurance, resource, recharge;
};
SkillCosts SkillCostsOf(const Content::CSkillDef* skill, const CharacterStats& stats);

class CSkillDescriptionCost final : public TFrame<CSkillDescriptionCost, ISkillDescriptionCost> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetSkill(const Content::CSkillDef* skill, const CharacterStats& stats) override;

private:
    const Content::CSkillDef* m_skill = nullptr;
    CharacterStats m_stats = CharacterStatsFresh();
    bool m_set = false;
};

class ISkillDescriptionCostIcon {
public:
    virtual void SetIcon(const wchar* fileName) = 0;
    virtual void SetValue(uint32_t value) = 0;

protected:
    ~ISkillDescriptionCostIcon() = default;
};

class CSkillDescriptionCostIcon final : public TFrame<CSkillDescriptionCostIcon, ISkillDescriptionCostIcon> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetIcon(const wchar* fileName) override;
    void SetValue(uint32_t value) override;
};

}  // namespace SkillDescription
}  // namespace Ui
