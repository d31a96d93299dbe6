/*
 * Declares one object per character that answers what its profession can pay for, how full its
 * resource is and which of its skill bar slots work. Callers hold an IProfession and reach
 * kind-specific data through the As functions, which return null for any other kind. CProfession
 * supplies the state, the owner and the observers, and the final classes add a resource as
 * integers, as a life-force pair or as a meter read against the clock. The setters are on the
 * concrete classes and not on IProfession, apart from SetAttunement and SetProfessionBarOverride,
 * which the kind interfaces expose.
 */
#pragma once
// A character's profession mechanic: the state the server sets (an
// attunement, an adrenaline stage, the life-force state) and the
// profession's resource, with the rules the skill bar asks (which
// profession slots are usable, whether a cost can be paid).

#include "Core/Basics/Types.h"
#include "Game/Char/CharMeter.h"
#include "Services/TagList/TagList.h"

namespace Content {
class IContentDef;
}

namespace CharClient {

class CCharacter;
class ICharacter;

constexpr uint32_t CHAR_PROFESSION_NONE = 0;
// A bound, not a state: valid states are 0..8. They share one number line across professions, with
// 0 for none, 1..4 for attunements, 5 for life force and 6..8 for the warrior's stages.
constexpr uint32_t CHAR_PROFESSION_STATES = 9;
constexpr uint32_t CHAR_PROFESSION_STATE_LIFE_FORCE = 5;

// States 1..4.
bool ConstCharProfessionStateIsAttunement(uint32_t state);
// The text the skill bar posts when the profession cannot pay for a skill.
uint32_t ConstCharProfessionShortageText(uint32_t profession);

// The configuration values of the mechanics, by their index 0..30 (the
// names "Vlm.Common.Configuration.Profession. ..."). A value the content
// lacks or holds in another type is logged and read as 0.
constexpr uint32_t CHAR_PROFESSION_CONFIGS = 31;
// The reader must match the type held in the content. The warrior's stage thresholds and required
// levels are read as integers and its damage multipliers as numbers; the wrong reader logs an
// error and gives 0.
uint32_t ConfigGetProfessionInt(uint32_t profValue);
float ConfigGetProfessionNumber(uint32_t profValue);
const wchar* ConfigGetProfessionName(uint32_t profValue);

class IProfession;

// Every operation names the owning character first.
class IProfessionNotify {
public:
    // Called once the new state is stored, so the profession's GetState already returns it.
    // previousState can equal the new state, because SetState also reports repeats.
    virtual void OnProfessionStateChanged(ICharacter* character, uint32_t previousState) {
        (void)character, (void)previousState;
    }
    virtual void OnProfessionSignal(ICharacter* character, uint32_t value) { (void)character, (void)value; }
    // Observers unregister in the call.
    virtual void OnProfessionDestroyed(ICharacter* character) { (void)character; }

protected:
    // Protected and not virtual: an observer cannot be deleted through this interface, and the
    // profession never owns those it lists.
    ~IProfessionNotify() = default;
};

class IProfessionElemental {
public:
    virtual void SetAttunement(uint32_t attunement) = 0;
    // This is the raw state, so it can be 0 before the first attunement is set. Passing that 0 to
    // the functions below fails their range assertion.
    virtual uint32_t GetAttunement() const = 0;
    virtual float GetAttunementRecharge(uint32_t attunement) const = 0;
    virtual bool IsAttunementReady(uint32_t attunement) const = 0;
    virtual bool IsAttunementRecharging(uint32_t attunement) const = 0;

protected:
    ~IProfessionElemental() = default;
};
// The resolve value is computed from the clock at each call, so two calls in a row may differ.
class IProfessionZivozavi {
public:
    virtual float GetResolve() const = 0;
    virtual float GetResolveMax() const = 0;

protected:
    ~IProfessionZivozavi() = default;
};
class IProfessionDiruzo {
public:
    virtual uint32_t GetCount() const = 0;
    // Room left is capacity minus count, but the two come from the server unchecked. Compare them
    // before subtracting, since both are unsigned.
    virtual uint32_t GetCapacity() const = 0;

protected:
    ~IProfessionDiruzo() = default;
};
class IProfessionMonster {
public:
    // The mark and the current morale are both fractions of the same maximum, so they can be
    // compared or drawn on one bar directly.
    virtual float GetMoraleMarkFraction() const = 0;
    virtual float GetMoraleFraction() const = 0;
    virtual bool IsMoraleBroken() const = 0;
    virtual bool IsMoraleEnabled() const = 0;

protected:
    ~IProfessionMonster() = default;
};
class IProfessionNecro {
public:
    // Both values are absolute amounts, while the necromancer's CanAfford takes a percentage of
    // the maximum.
    virtual float GetLifeForce() const = 0;
    virtual float GetLifeForceMax() const = 0;

protected:
    ~IProfessionNecro() = default;
};
class IProfessionThief {
public:
    virtual float GetInitiative() const = 0;
    virtual float GetInitiativeMax() const = 0;
    // A null palette ends the override.
    virtual void SetProfessionBarOverride(const Content::IContentDef* palette) = 0;

protected:
    ~IProfessionThief() = default;
};
// The four answers come from different sources: GetStage from the server's state, GetStageProgress
// from the adrenaline amount, GetMaxStage from the owner's effective level, and the damage percent
// from the content entry of the current stage. They need not agree at every moment.
class IProfessionWarrior {
public:
    virtual uint32_t GetStage() const = 0;
    virtual float GetStageProgress() const = 0;
    virtual uint32_t GetMaxStage() const = 0;
    virtual uint32_t GetStageDamagePercent() const = 0;

protected:
    ~IProfessionWarrior() = default;
};

class IProfession {
public:
    // The unit of amount depends on the kind: points for most, a percentage of the maximum for the
    // necromancer, free room for the diruzo. Monsters always answer false.
    virtual bool CanAfford(uint32_t amount) const = 0;
    virtual ICharacter* GetOwnerCharacter() const = 0;
    // Each kind overrides at most its own As function, so a non-null result identifies the kind
    // without a cast. Zedovedo and Dedera override none and can be used only through the common
    // functions.
    virtual IProfessionElemental* AsElemental() { return nullptr; }
    virtual IProfessionZivozavi* AsZivozavi() { return nullptr; }
    virtual IProfessionDiruzo* AsDiruzo() { return nullptr; }
    virtual IProfessionMonster* AsMonster() { return nullptr; }
    virtual IProfessionNecro* AsNecro() { return nullptr; }
    virtual IProfessionThief* AsThief() { return nullptr; }
    virtual IProfessionWarrior* AsWarrior() { return nullptr; }
    virtual uint32_t GetState() const = 0;
    // Meant for a fill display. A resource with no maximum gives 0, so callers need no check of
    // their own.
    virtual float GetResourceFraction() const = 0;
    virtual void RegisterNotify(IProfessionNotify* notify) = 0;
    virtual void UnregisterNotify(IProfessionNotify* notify) = 0;
    // Public and virtual, unlike in the other interfaces here: a profession may be deleted through
    // an IProfession pointer, and the destructor then tells the observers.
    virtual ~IProfession() = default;
    // Only the thief overrides this, by searching its current palette; the others always answer
    // false.
    virtual bool IsProfessionBarSkill(uint32_t skillId) const {
        (void)skillId;
        return false;
    }
    // Null is a normal answer for kinds without a bar palette: Zedovedo, Dedera and monsters keep
    // this default.
    virtual const Content::IContentDef* GetProfessionBar() const { return nullptr; }
};

}  // namespace CharClient

namespace CharCommon {

class IProfessionCommon {
public:
    // Whether a profession slot (12..15) of the skill bar can be used.
    virtual bool IsProfessionSlotEnabled(uint32_t slot) const = 0;

protected:
    ~IProfessionCommon() = default;
};

}  // namespace CharCommon

namespace CharClient {

// The base: the state, its observers and the owner. The kinds add their
// resource; the server's values are clamped to their ranges.
class CProfession : public IProfession, public CharCommon::IProfessionCommon {
public:
    explicit CProfession(CCharacter* owner);
    ~CProfession() override;
    // A copy would share the owner and list the same observers, which register with one object and
    // unregister from that one only.
    CProfession(const CProfession&) = delete;
    CProfession& operator=(const CProfession&) = delete;

    ICharacter* GetOwnerCharacter() const override;
    uint32_t GetState() const override { return m_state; }
    void RegisterNotify(IProfessionNotify* notify) override;
    void UnregisterNotify(IProfessionNotify* notify) override;
    // Every slot is closed unless a kind opens it. Dedera and monsters keep this answer.
    bool IsProfessionSlotEnabled(uint32_t slot) const override {
        (void)slot;
        return false;
    }

    // The server's state (below CHAR_PROFESSION_STATES); told even when it
    // does not change.
    void SetState(uint32_t state);
    // The server's resource updates of the kinds: an integer pair, a meter
    // triple at now, the necromancer's pair, the diruzo's bytes. A kind
    // ignores the forms it does not take.
    virtual void SetResource(int32_t maximum, int32_t current) { (void)maximum, (void)current; }
    // Overridden by Zivozavi, Dedera and the thief, while Elemental, Zedovedo and the warrior take
    // the integer pair. The necromancer and the diruzo have their own non-virtual setters, so a
    // caller needs the concrete type for those.
    virtual void SetResourceMeter(uint32_t now, float maximum, float rate, float current) {
        (void)now, (void)maximum, (void)rate, (void)current;
    }

protected:
    // A profession bar palette by its content name.
    static const Content::IContentDef* FindPalette(const wchar* name);

    // Not owned. The kinds use it to reach the skill bar and the core stats, and test it for null
    // first.
    CCharacter* m_ownerCharacter;

private:
    TTagList<IProfessionNotify> m_notifyList{MEM_ARENA_DEFAULT};
    // Private so that every change goes through SetState and is announced. The starting 0 means no
    // attunement and no warrior stage.
    uint32_t m_state = 0;
};

// The kind of a profession value 1..9; null (logged) for another value.
CProfession* CharProfessionCreate(CCharacter* owner, uint32_t profession);

// A resource that moves over time, read at now (TimeGetMs by default).
class CProfessionMeter {
public:
    float ValueAt(uint32_t now) const { return m_meter.ValueAt(now); }
    float Value() const;
    float Max() const { return m_meter.GetMax(); }
    // The maximum is tested first, so a meter that is empty or not yet set gives 0 and not a
    // division by zero.
    float Fraction(uint32_t now) const { return Max() > 0.0f ? ValueAt(now) / Max() : 0.0f; }
    // Restarts the meter from current at now, replacing the earlier maximum and rate as well. The
    // time must come from the same clock as TimeGetMs, because Value reads against that.
    void Set(uint32_t now, float maximum, float rate, float current) { m_meter.Reset(now, maximum, rate, current); }

private:
    CharMeter m_meter;
};

// The state doubles as the attunement, so this class stores only the energy pair. Of its four
// profession slots, the one matching the active attunement is closed.
class CProfessionElemental final : public CProfession, public IProfessionElemental {
public:
    using CProfession::CProfession;
    bool CanAfford(uint32_t amount) const override { return m_energy >= amount; }
    float GetResourceFraction() const override;
    IProfessionElemental* AsElemental() override { return this; }
    const Content::IContentDef* GetProfessionBar() const override;
    bool IsProfessionSlotEnabled(uint32_t slot) const override;
    void SetResource(int32_t maximum, int32_t current) override;
    void SetAttunement(uint32_t attunement) override;
    uint32_t GetAttunement() const override { return GetState(); }
    float GetAttunementRecharge(uint32_t attunement) const override;
    bool IsAttunementReady(uint32_t attunement) const override;
    bool IsAttunementRecharging(uint32_t attunement) const override;

private:
    uint32_t m_energy = 0;
    uint32_t m_energyMax = 0;
};

// Its four profession slots are open in every state, and it has no palette of its own.
class CProfessionZedovedo final : public CProfession {
public:
    using CProfession::CProfession;
    bool CanAfford(uint32_t amount) const override { return m_supply >= static_cast<int32_t>(amount); }
    float GetResourceFraction() const override;
    bool IsProfessionSlotEnabled(uint32_t slot) const override { return slot >= 12 && slot <= 15; }
    void SetResource(int32_t maximum, int32_t current) override;

private:
    int32_t m_supply = 0;
    int32_t m_supplyMax = 0;
};

class CProfessionZivozavi final : public CProfession, public IProfessionZivozavi {
public:
    using CProfession::CProfession;
    // The meter is read at the moment of the call, so the answer can change as time passes without
    // any update from the server.
    bool CanAfford(uint32_t amount) const override { return m_resolve.Value() >= static_cast<float>(amount); }
    float GetResourceFraction() const override;
    IProfessionZivozavi* AsZivozavi() override { return this; }
    const Content::IContentDef* GetProfessionBar() const override;
    // Three slots, 12 to 14; slot 15 stays closed for this kind.
    bool IsProfessionSlotEnabled(uint32_t slot) const override { return slot >= 12 && slot <= 14; }
    void SetResourceMeter(uint32_t now, float maximum, float rate, float current) override;
    float GetResolve() const override { return m_resolve.Value(); }
    float GetResolveMax() const override { return m_resolve.Max(); }
    // Gives the meter itself, so that a caller can read the value and the fraction for one chosen
    // time.
    const CProfessionMeter& Meter() const { return m_resolve; }

private:
    CProfessionMeter m_resolve;
};

// Its resource is counted backwards: room is what can be spent, so a rising count lowers both
// CanAfford and the fraction.
class CProfessionDiruzo final : public CProfession, public IProfessionDiruzo {
public:
    using CProfession::CProfession;
    bool CanAfford(uint32_t amount) const override;
    float GetResourceFraction() const override;
    IProfessionDiruzo* AsDiruzo() override { return this; }
    const Content::IContentDef* GetProfessionBar() const override;
    bool IsProfessionSlotEnabled(uint32_t slot) const override { return slot >= 12 && slot <= 15; }
    uint32_t GetCount() const override { return m_count; }
    uint32_t GetCapacity() const override { return m_capacity; }
    // The server's bytes: capacity first, then count.
    void SetClones(uint8_t capacity, uint8_t count);

private:
    uint32_t m_count = 0;
    // Starting at 1 with a count of 0 means that before the first SetClones the fraction is 1 and
    // a cost of 1 can be paid.
    uint32_t m_capacity = 1;
};

// Morale is optional and is fixed at construction: no function here sets the enabled bit later. An
// object built without it refuses all three morale messages for its whole life.
class CProfessionMonster final : public CProfession, public IProfessionMonster {
public:
    // Without morale.
    explicit CProfessionMonster(CCharacter* owner);
    // With morale: enabled, broken when the flag is not 0.
    CProfessionMonster(CCharacter* owner, uint8_t moraleKind, float mark, float rate, float current, uint8_t broken);
    // A monster pays no cost: a skill bar that asks is told no.
    bool CanAfford(uint32_t amount) const override;
    float GetResourceFraction() const override { return GetMoraleFraction(); }
    IProfessionMonster* AsMonster() override { return this; }
    float GetMoraleMarkFraction() const override;
    float GetMoraleFraction() const override;
    bool IsMoraleBroken() const override { return (m_moraleFlags & MORALE_BROKEN) != 0; }
    bool IsMoraleEnabled() const override { return (m_moraleFlags & MORALE_ENABLED) != 0; }
    uint32_t GetMoraleKind() const { return m_moraleKind; }
    // The server's morale messages; one that does not fit the morale state
    // is refused (false, logged).
    bool BreakMorale();
    bool RestoreMorale();
    bool SetMoraleRate(uint32_t now, float rate, float current);

private:
    // Separate bits, so broken can be switched without touching enabled. Morale that is enabled
    // and broken has both set, a value of 3.
    static constexpr uint32_t MORALE_BROKEN = 1u << 0;
    static constexpr uint32_t MORALE_ENABLED = 1u << 1;
    // Used for every meter setting, so rates, current values and the mark are all expressed on a
    // 0..100 scale.
    static constexpr float MORALE_MAX = 100.0f;
    uint32_t m_moraleFlags = 0;
    CProfessionMeter m_morale;
    uint32_t m_moraleKind = 19;
    float m_moraleMark = 0.0f;
};

class CProfessionNecro final : public CProfession, public IProfessionNecro {
public:
    using CProfession::CProfession;
    bool CanAfford(uint32_t amount) const override;
    float GetResourceFraction() const override;
    IProfessionNecro* AsNecro() override { return this; }
    const Content::IContentDef* GetProfessionBar() const override;
    // Only the first profession slot is used, and it stays open whatever the state is.
    bool IsProfessionSlotEnabled(uint32_t slot) const override { return slot == 12; }
    float GetLifeForce() const override { return m_lifeForce; }
    float GetLifeForceMax() const override { return m_lifeForceMax; }
    void SetLifeForce(float current, float maximum);

private:
    float m_lifeForce = 0.0f;
    float m_lifeForceMax = 0.0f;
};

// Has a meter but no interface of its own, so outside code sees the concentration only as a
// fraction or through CanAfford.
class CProfessionDedera final : public CProfession {
public:
    using CProfession::CProfession;
    bool CanAfford(uint32_t amount) const override { return m_concentration.Value() >= static_cast<float>(amount); }
    float GetResourceFraction() const override;
    void SetResourceMeter(uint32_t now, float maximum, float rate, float current) override;

private:
    CProfessionMeter m_concentration;
};

class CProfessionThief final : public CProfession, public IProfessionThief {
public:
    using CProfession::CProfession;
    bool CanAfford(uint32_t amount) const override { return m_initiative.Value() >= static_cast<float>(amount); }
    float GetResourceFraction() const override;
    IProfessionThief* AsThief() override { return this; }
    const Content::IContentDef* GetProfessionBar() const override;
    bool IsProfessionBarSkill(uint32_t skillId) const override;
    bool IsProfessionSlotEnabled(uint32_t slot) const override { return slot == 12; }
    void SetResourceMeter(uint32_t now, float maximum, float rate, float current) override;
    float GetInitiative() const override { return m_initiative.Value(); }
    float GetInitiativeMax() const override { return m_initiative.Max(); }
    void SetProfessionBarOverride(const Content::IContentDef* palette) override;

private:
    CProfessionMeter m_initiative;
    // Null means the standard palette. The pointer is borrowed, so the palette must stay alive for
    // as long as it is set here.
    const Content::IContentDef* m_barOverride = nullptr;
};

class CProfessionWarrior final : public CProfession, public IProfessionWarrior {
public:
    using CProfession::CProfession;
    bool CanAfford(uint32_t amount) const override { return m_adrenaline >= static_cast<int32_t>(amount); }
    float GetResourceFraction() const override;
    IProfessionWarrior* AsWarrior() override { return this; }
    const Content::IContentDef* GetProfessionBar() const override;
    // The slot opens with the first stage the server reports, state 6, not when the adrenaline
    // amount passes a threshold.
    bool IsProfessionSlotEnabled(uint32_t slot) const override { return slot == 12 && GetStage() > 0; }
    void SetResource(int32_t maximum, int32_t current) override;
    uint32_t GetStage() const override;
    float GetStageProgress() const override;
    uint32_t GetMaxStage() const override;
    uint32_t GetStageDamagePercent() const override;

private:
    // Kept within 0..m_adrenalineMax by SetResource. The stage is not derived from it, so a change
    // here alone does not open slot 12.
    int32_t m_adrenaline = 0;
    int32_t m_adrenalineMax = 0;
};

}  // namespace CharClient
