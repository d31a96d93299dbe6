/*
 * Holds objectives that mirror what the server reports: each kind joins a read-only interface with
 * CObjective, so readers take the interface from a getter such as GetEscort, while the writable
 * class comes from the matching Data getter. Setters store what a message brings, and some of them
 * do so without telling observers. Health fractions are worked out at each read from the tracked
 * character or gadget, with the server's last value as the fallback, so a reader has to ask again
 * instead of waiting for a notification. ObjectiveAgentRecvDefs hands the messages of these kinds
 * to the module's registration.
 */
#pragma once
// Objective kinds that count kills, follow a character to escort or
// intimidate, or watch gadgets to defend, interact with, repair or trip.

#include "Game/Objective/ObjectiveKinds.h"

#include <vector>

namespace ObjectiveClient {

// One class serves the whole run 6..9 of the defend types and so stores its type per objective;
// the other kinds here return a constant from GetType.
enum EObjectiveAgentType : uint32_t {
    OBJECTIVE_TYPE_COUNT_KILLS_ENEMY = 3,
    OBJECTIVE_TYPE_DEFEND_GADGETS_FIRST = 6,
    OBJECTIVE_TYPE_DEFEND_GADGETS_LAST = 9,
    OBJECTIVE_TYPE_ESCORT = 10,
    OBJECTIVE_TYPE_INTERACT_WITH_GADGET = 12,
    OBJECTIVE_TYPE_INTIMIDATE = 13,
    OBJECTIVE_TYPE_REPAIR_GADGETS = 17,
    OBJECTIVE_TYPE_TRIPWIRE = 19,
};

// baseCount + countPerScale x (scale / 2 + 1), the factor kept in 1..6;
// unsigned 32-bit arithmetic.
uint32_t ObjectiveScaledTarget(uint32_t baseCount, uint32_t countPerScale, uint32_t scale);
// The live health fraction of a tracked character, or stored when none is
// tracked or known here, or when its maximum is 0.
float ObjectiveCharacterHealth(uint32_t agentId, float stored);

// The protected, non-virtual destructor stops readers from deleting an objective through this
// interface; the context owns objectives and deletes them as IObjective. The other read interfaces
// here follow the same rule.
class IObjectiveCountKillsEnemy {
public:
    virtual bool IsNotFlag3() const = 0;
    virtual bool IsFlag0() const = 0;
    virtual bool IsFlag2() const = 0;
    virtual const wchar* GetText() const = 0;
    virtual const wchar* GetSubText() const = 0;
    virtual uint32_t GetKills() const = 0;
    virtual uint32_t GetTrackedAgent() const = 0;
    virtual float GetHealthFraction() const = 0;
    virtual uint32_t GetValue() const = 0;

protected:
    ~IObjectiveCountKillsEnemy() = default;
};

class CObjectiveCountKillsEnemy final : public IObjectiveCountKillsEnemy, public CObjective {
public:
    CObjectiveCountKillsEnemy(uint32_t uniqueId, const wchar* text, const wchar* subText, uint32_t flags);
    uint32_t GetType() const override { return OBJECTIVE_TYPE_COUNT_KILLS_ENEMY; }
    const IObjectiveCountKillsEnemy* GetCountKillsEnemy() const override { return this; }
    CObjectiveCountKillsEnemy* GetCountKillsEnemyData() override { return this; }
    // With no tracked agent the stored health fraction goes back to 1; with one, the fraction the
    // server sent stays, even when that agent is not known here.
    void Reset() override;
    // Inverted test of bit 3: flags 8 give false, flags 0 or 4 give true.
    bool IsNotFlag3() const override { return !(m_flags & 8u); }
    bool IsFlag0() const override { return m_flags & 1u; }
    bool IsFlag2() const override { return m_flags & 4u; }
    const wchar* GetText() const override { return m_text.Get(); }
    const wchar* GetSubText() const override { return m_subText.Get(); }
    uint32_t GetKills() const override { return m_kills; }
    uint32_t GetTrackedAgent() const override { return m_trackedAgent; }
    // The stored fraction is only a fallback: a known character at 50 of 200 gives 0.25 even if
    // the server last sent 0.9.
    float GetHealthFraction() const override { return ObjectiveCharacterHealth(m_trackedAgent, m_healthFraction); }
    uint32_t GetValue() const override { return m_value; }
    // Both numbers come from one message and are replaced together, so a reader does not see a new
    // kill count beside an old value.
    void SetKills(uint32_t kills, uint32_t value);
    // No notification.
    void SetTracked(uint32_t agentId, float healthFraction);

private:
    CHeapText m_text;
    CHeapText m_subText;
    float m_healthFraction = 0.0f;
    uint32_t m_kills = 0;
    uint32_t m_flags;
    // 0 means that no agent is tracked. Reset decides by this id, not by whether the client knows
    // the character.
    uint32_t m_trackedAgent = 0;
    uint32_t m_value = 0;
};

class IObjectiveDefendGadgets {
public:
    virtual const wchar* GetText() const = 0;
    virtual const wchar* GetSubText() const = 0;
    virtual uint32_t GetValue() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetValue2() const = 0;
    virtual uint32_t GetTrackedGadget() const = 0;
    virtual float GetHealthFraction() const = 0;
    virtual bool IsType8Or9() const = 0;

protected:
    ~IObjectiveDefendGadgets() = default;
};

class CObjectiveDefendGadgets final : public IObjectiveDefendGadgets, public CObjective {
public:
    // type must be 6..9.
    CObjectiveDefendGadgets(uint32_t uniqueId, uint32_t type, uint32_t value, const wchar* text, const wchar* subText);
    uint32_t GetType() const override { return m_type; }
    const IObjectiveDefendGadgets* GetDefendGadgets() const override { return this; }
    CObjectiveDefendGadgets* GetDefendGadgetsData() override { return this; }
    const wchar* GetText() const override { return m_text.Get(); }
    const wchar* GetSubText() const override { return m_subText.Get(); }
    uint32_t GetValue() const override { return m_value; }
    uint32_t GetCount() const override { return m_count; }
    uint32_t GetValue2() const override { return m_value2; }
    uint32_t GetTrackedGadget() const override { return m_trackedGadget; }
    // The tracked gadget's live health; the server's last value while the
    // gadget (or its health) is not known here.
    float GetHealthFraction() const override;
    bool IsType8Or9() const override { return m_type == 8 || m_type == 9; }
    void Update(uint32_t count, uint32_t value2);
    // No notification.
    void SetTracked(uint32_t gadgetId, float healthFraction);

private:
    CFixedText m_text;
    CFixedText m_subText;
    // Given at construction and without a setter; Update takes only the count and the second
    // value.
    uint32_t m_value;
    uint32_t m_count = 0;
    uint32_t m_trackedGadget = 0;
    // Fallback for GetHealthFraction. A known gadget with health but a maximum of 0 reads as 0 and
    // does not fall back to this, unlike a tracked character, whose stored fraction is used when
    // its maximum is 0.
    float m_healthFraction = 0.0f;
    uint32_t m_value2 = 0;
    uint32_t m_type;
};

// The read interface of the escort and intimidate kinds.
class IObjectiveFollow {
public:
    virtual bool IsFlag0() const = 0;
    virtual const wchar* GetText() const = 0;
    virtual const wchar* GetSubText() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetTrackedAgent() const = 0;
    virtual float GetHealthFraction() const = 0;
    virtual uint32_t GetTargetCount() const = 0;

protected:
    ~IObjectiveFollow() = default;
};

// Adds nothing to IObjectiveFollow. The separate types for escort and intimidate let GetEscort and
// GetIntimidate return pointers that cannot be mixed up.
class IObjectiveEscort : public IObjectiveFollow {
protected:
    ~IObjectiveEscort() = default;
};
class IObjectiveIntimidate : public IObjectiveFollow {
protected:
    ~IObjectiveIntimidate() = default;
};

template <typename I, uint32_t TYPE>
class TObjectiveFollow : public I, public CObjective {
public:
    TObjectiveFollow(uint32_t uniqueId, uint32_t flags, uint32_t baseCount, uint32_t countPerScale)
        : CObjective(uniqueId), m_flags(flags), m_baseCount(baseCount), m_countPerScale(countPerScale) {}
    uint32_t GetType() const override { return TYPE; }
    bool IsFlag0() const override { return m_flags & 1u; }
    const wchar* GetText() const override { return m_text.Get(); }
    const wchar* GetSubText() const override { return m_subText.Get(); }
    uint32_t GetCount() const override { return m_count; }
    uint32_t GetTrackedAgent() const override { return m_trackedAgent; }
    float GetHealthFraction() const override { return ObjectiveCharacterHealth(m_trackedAgent, m_healthFraction); }
    // Worked out at each call, so a later SetScale changes the target without a new create
    // message. With base 5 and 2 per scale, scale 0 gives 5 + 2 x 1 = 7 and scale 10 gives 5 + 2 x
    // 6 = 17.
    uint32_t GetTargetCount() const override { return ObjectiveScaledTarget(m_baseCount, m_countPerScale, GetScale()); }
    // Tells observers at each call, even for an unchanged count, and does not compare the count
    // with the target, so readers must expect a count above it.
    void SetCount(uint32_t count) {
        m_count = count;
        NotifyUpdated();
    }
    // No notification.
    void SetTracked(uint32_t agentId, float healthFraction) {
        // Id and fraction belong together: the fraction is the fallback for exactly this agent, so
        // replacing one alone would show the old agent's health for the new one.
        m_trackedAgent = agentId;
        m_healthFraction = healthFraction;
    }

protected:
    CHeapText m_text;
    CHeapText m_subText;
    float m_healthFraction = 0.0f;
    uint32_t m_count = 0;
    uint32_t m_flags;
    uint32_t m_trackedAgent = 0;
    uint32_t m_baseCount;
    uint32_t m_countPerScale;
};

class CObjectiveEscort final : public TObjectiveFollow<IObjectiveEscort, OBJECTIVE_TYPE_ESCORT> {
public:
    CObjectiveEscort(uint32_t uniqueId, const wchar* text, const wchar* subText, uint32_t flags, uint32_t baseCount,
                     uint32_t countPerScale);
    const IObjectiveEscort* GetEscort() const override { return this; }
    CObjectiveEscort* GetEscortData() override { return this; }
};

class CObjectiveIntimidate final : public TObjectiveFollow<IObjectiveIntimidate, OBJECTIVE_TYPE_INTIMIDATE> {
public:
    CObjectiveIntimidate(uint32_t uniqueId, const wchar* text, const wchar* subText, uint32_t flags,
                         uint32_t baseCount, uint32_t countPerScale);
    const IObjectiveIntimidate* GetIntimidate() const override { return this; }
    CObjectiveIntimidate* GetIntimidateData() override { return this; }
    // Follows the same rule as the kill count: health returns to 1 only while the tracked id is 0.
    // The escort kind has no override of its own.
    void Reset() override;
};

class IObjectiveInteractWithGadget {
public:
    virtual uint32_t GetValue() const = 0;
    virtual const wchar* GetText() const = 0;
    // Returns the whole flag word, not single bits as the other kinds do: flags 6 come back as 6.
    virtual uint32_t GetFlags() const = 0;

protected:
    ~IObjectiveInteractWithGadget() = default;
};

class CObjectiveInteractWithGadget final : public IObjectiveInteractWithGadget, public CObjective {
public:
    CObjectiveInteractWithGadget(uint32_t uniqueId, uint32_t flags, const wchar* text);
    uint32_t GetType() const override { return OBJECTIVE_TYPE_INTERACT_WITH_GADGET; }
    const IObjectiveInteractWithGadget* GetInteractWithGadget() const override { return this; }
    CObjectiveInteractWithGadget* GetInteractWithGadgetData() override { return this; }
    uint32_t GetValue() const override { return m_value; }
    const wchar* GetText() const override { return m_text.Get(); }
    uint32_t GetFlags() const override { return m_flags; }
    void SetValue(uint32_t value);

private:
    CFixedText m_text;
    uint32_t m_value = 0;
    uint32_t m_flags;
};

// The key identifies an entry in Add, Remove and SetValue. The position does not, because a
// removal moves the last entry into the hole.
struct RepairGadget {
    uint32_t key;
    CHeapText text;
    float value;
};

class IObjectiveRepairGadgets {
public:
    // Null beyond the count.
    virtual const RepairGadget* GetGadget(uint32_t index) const = 0;
    virtual uint32_t GetGadgetCount() const = 0;
    virtual bool IsFlag0() const = 0;

protected:
    ~IObjectiveRepairGadgets() = default;
};

class CObjectiveRepairGadgets final : public IObjectiveRepairGadgets, public CObjective {
public:
    CObjectiveRepairGadgets(uint32_t uniqueId, uint32_t flags) : CObjective(uniqueId), m_flags(flags) {}
    uint32_t GetType() const override { return OBJECTIVE_TYPE_REPAIR_GADGETS; }
    const IObjectiveRepairGadgets* GetRepairGadgets() const override { return this; }
    CObjectiveRepairGadgets* GetRepairGadgetsData() override { return this; }
    // Empties the list without a notification of its own, so an observer that caches the entries
    // does not hear of it from here.
    void Reset() override { m_repairGadgets.clear(); }
    // The result points into m_repairGadgets, so Add, Remove or Reset may leave it dangling. Read
    // what is needed and do not keep it.
    const RepairGadget* GetGadget(uint32_t index) const override;
    uint32_t GetGadgetCount() const override { return static_cast<uint32_t>(m_repairGadgets.size()); }
    bool IsFlag0() const override { return m_flags & 1u; }
    // A listed key keeps its entry.
    void Add(uint32_t key, const wchar* text, float value);
    // False when no entry has the key.
    bool Remove(uint32_t key);
    // A missing key changes nothing and tells no observer; a change to a listed key is told once.
    bool SetValue(uint32_t key, float value);

private:
    // Points into the vector and holds only until the list next changes.
    RepairGadget* Find(uint32_t key);
    uint32_t m_flags;
    std::vector<RepairGadget> m_repairGadgets;
};

class IObjectiveTripwire {
public:
    virtual const wchar* GetText() const = 0;
    virtual const wchar* GetSubText() const = 0;
    virtual uint32_t GetValue() const = 0;
    virtual bool IsFlag0() const = 0;
    virtual uint32_t GetValue2() const = 0;

protected:
    ~IObjectiveTripwire() = default;
};

class CObjectiveTripwire final : public IObjectiveTripwire, public CObjective {
public:
    CObjectiveTripwire(uint32_t uniqueId, const wchar* text, const wchar* subText, uint32_t flags, uint32_t value2);
    uint32_t GetType() const override { return OBJECTIVE_TYPE_TRIPWIRE; }
    const IObjectiveTripwire* GetTripwire() const override { return this; }
    CObjectiveTripwire* GetTripwireData() override { return this; }
    const wchar* GetText() const override { return m_text.Get(); }
    const wchar* GetSubText() const override { return m_subText.Get(); }
    uint32_t GetValue() const override { return m_value; }
    bool IsFlag0() const override { return m_flags & 1u; }
    uint32_t GetValue2() const override { return m_value2; }
    void SetValue(uint32_t value);

private:
    CFixedText m_text;
    CFixedText m_subText;
    // Changes through SetValue, while m_value2 keeps what the constructor was given.
    uint32_t m_value = 0;
    uint32_t m_flags;
    uint32_t m_value2;
};

// Must equal the number of entries ObjectiveAgentRecvDefs writes. The registration sizes its
// tables with it and compares the sum only after the entries have been written, so a new message
// needs both changed together.
constexpr uint32_t OBJECTIVE_AGENT_RECV_COUNT = 20;
// Writes its entries from table onward and returns how many it wrote; the caller adds that to its
// running count.
uint32_t ObjectiveAgentRecvDefs(MsgRecvDef* table);

}  // namespace ObjectiveClient
