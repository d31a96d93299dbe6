#pragma once
// Objectives of dynamic events and the large-scale PvP mode: the server
// creates, updates and removes each by a 32-bit unique id; the client keeps
// one object per objective and tells its observers when it changes. The
// context lives in module slot 38. Client thread only.
//
// Every kind is built (types 0 to 22; 15 and 16 have none).

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"
#include "Services/TagList/TagList.h"

#include <string>
#include <utility>
#include <vector>

namespace ObjectiveClient {

constexpr uint32_t OBJECTIVE_MEM_CATEGORY = 128;
// Text fields: at most 7 words and the terminator.
constexpr uint32_t OBJECTIVE_TEXT_WORDS = 8;
// What a text field may take on the wire: a longer text still has its
// message unpacked, and the message is dropped.
constexpr uint32_t OBJECTIVE_TEXT_WIRE_WORDS = 128;

enum EObjectiveType : uint32_t {
    OBJECTIVE_TYPE_COUNTER = 4,
    OBJECTIVE_TYPE_CULL = 5,
    OBJECTIVE_TYPE_EVENT_STATUS = 11,
};

class IObjective;
class IObjectiveBreakMorale;
class IObjectiveCaptureLocation;
class IObjectiveCollectItems;
class IObjectiveCountKillsEnemy;
class IObjectiveDefendGadgets;
class IObjectiveEscort;
class IObjectiveInteractWithGadget;
class IObjectiveIntimidate;
class IObjectiveIntimidateScaled;
class IObjectiveRepairGadgets;
class IObjectiveTimer;
class IObjectiveTripwire;
class IObjectiveTvtHold;
class IObjectiveTvtOrbResetTimer;
class IObjectiveTvtUpgrade;
class IObjectiveCounter;
class IObjectiveCull;
class IObjectiveEventStatus;
class CObjectiveCounter;
class CObjectiveCull;
class CObjectiveEventStatus;
class CObjectiveBreakMorale;
class CObjectiveCaptureLocation;
class CObjectiveCollectItems;
class CObjectiveIntimidateScaled;
class CObjectiveTimer;
class CObjectiveTvtHold;
class CObjectiveTvtOrbResetTimer;
class CObjectiveTvtUpgrade;
class CObjectiveCountKillsEnemy;
class CObjectiveDefendGadgets;
class CObjectiveEscort;
class CObjectiveInteractWithGadget;
class CObjectiveIntimidate;
class CObjectiveRepairGadgets;
class CObjectiveTripwire;

class IObjectiveNotify {
public:
    // The objective is being deleted; the observer removes itself here.
    virtual void OnObjectiveDestroyed(IObjective* objective) = 0;
    virtual void OnObjectiveStateChanged(IObjective* objective, uint32_t state) {
        (void)objective;
        (void)state;
    }
    virtual void OnObjectiveUpdated(IObjective* objective) { (void)objective; }

protected:
    ~IObjectiveNotify() = default;
};

class IObjective {
public:
    virtual uint32_t GetType() const = 0;
    virtual uint32_t GetUniqueId() const = 0;
    virtual uint32_t GetState() const = 0;
    // The owning event restarts its objectives.
    virtual void Reset() = 0;
    virtual void SetScale(uint32_t scale) = 0;
    virtual void AddNotify(IObjectiveNotify* notify) = 0;
    virtual void RemoveNotify(IObjectiveNotify* notify) = 0;
    virtual const IObjectiveBreakMorale* GetBreakMorale() const { return nullptr; }
    virtual const IObjectiveCaptureLocation* GetCaptureLocation() const { return nullptr; }
    virtual const IObjectiveCounter* GetCounter() const { return nullptr; }
    virtual const IObjectiveCountKillsEnemy* GetCountKillsEnemy() const { return nullptr; }
    virtual const IObjectiveCollectItems* GetCollectItems() const { return nullptr; }
    virtual const IObjectiveCull* GetCull() const { return nullptr; }
    virtual const IObjectiveDefendGadgets* GetDefendGadgets() const { return nullptr; }
    virtual const IObjectiveEscort* GetEscort() const { return nullptr; }
    virtual const IObjectiveEventStatus* GetEventStatus() const { return nullptr; }
    virtual const IObjectiveInteractWithGadget* GetInteractWithGadget() const { return nullptr; }
    virtual const IObjectiveIntimidate* GetIntimidate() const { return nullptr; }
    virtual const IObjectiveIntimidateScaled* GetIntimidateScaled() const { return nullptr; }
    virtual const IObjectiveRepairGadgets* GetRepairGadgets() const { return nullptr; }
    virtual const IObjectiveTimer* GetTimer() const { return nullptr; }
    virtual const IObjectiveTripwire* GetTripwire() const { return nullptr; }
    virtual const IObjectiveTvtHold* GetTvtHold() const { return nullptr; }
    virtual const IObjectiveTvtOrbResetTimer* GetTvtOrbResetTimer() const { return nullptr; }
    virtual const IObjectiveTvtUpgrade* GetTvtUpgrade() const { return nullptr; }
    virtual ~IObjective() = default;
    // Observers hear OnObjectiveStateChanged, also when the value stays.
    virtual void SetState(uint32_t state) = 0;
    // The kind objects for this module's message handling (null: another kind).
    virtual CObjectiveBreakMorale* GetBreakMoraleData() { return nullptr; }
    virtual CObjectiveCaptureLocation* GetCaptureLocationData() { return nullptr; }
    virtual CObjectiveCollectItems* GetCollectItemsData() { return nullptr; }
    virtual CObjectiveCounter* GetCounterData() { return nullptr; }
    virtual CObjectiveCountKillsEnemy* GetCountKillsEnemyData() { return nullptr; }
    virtual CObjectiveCull* GetCullData() { return nullptr; }
    virtual CObjectiveDefendGadgets* GetDefendGadgetsData() { return nullptr; }
    virtual CObjectiveEscort* GetEscortData() { return nullptr; }
    virtual CObjectiveEventStatus* GetEventStatusData() { return nullptr; }
    virtual CObjectiveInteractWithGadget* GetInteractWithGadgetData() { return nullptr; }
    virtual CObjectiveIntimidate* GetIntimidateData() { return nullptr; }
    virtual CObjectiveIntimidateScaled* GetIntimidateScaledData() { return nullptr; }
    virtual CObjectiveRepairGadgets* GetRepairGadgetsData() { return nullptr; }
    virtual CObjectiveTimer* GetTimerData() { return nullptr; }
    virtual CObjectiveTripwire* GetTripwireData() { return nullptr; }
    virtual CObjectiveTvtHold* GetTvtHoldData() { return nullptr; }
    virtual CObjectiveTvtOrbResetTimer* GetTvtOrbResetTimerData() { return nullptr; }
    virtual CObjectiveTvtUpgrade* GetTvtUpgradeData() { return nullptr; }
};

class CObjective : public IObjective {
public:
    explicit CObjective(uint32_t uniqueId) : m_uniqueId(uniqueId) {}
    ~CObjective() override;
    CObjective(const CObjective&) = delete;
    CObjective& operator=(const CObjective&) = delete;

    uint32_t GetUniqueId() const override { return m_uniqueId; }
    uint32_t GetState() const override { return m_state; }
    void Reset() override {}
    void SetScale(uint32_t scale) override { m_scale = scale; }
    uint32_t GetScale() const { return m_scale; }
    void AddNotify(IObjectiveNotify* notify) override;
    void RemoveNotify(IObjectiveNotify* notify) override;
    void SetState(uint32_t state) override;
    void NotifyUpdated();

private:
    uint32_t m_state = 0;
    TTagList<IObjectiveNotify> m_notify;
    uint32_t m_uniqueId;
    uint32_t m_scale = 1;
};

// A text of at most 7 words, kept terminated.
class CFixedText {
public:
    void Set(const wchar* text);
    const wchar* Get() const { return m_words; }
    bool IsEmpty() const { return !m_words[0]; }

private:
    wchar m_words[OBJECTIVE_TEXT_WORDS] = {};
};

//============================================================================
// Counter
//============================================================================

constexpr uint32_t OBJECTIVE_COUNTER_BIT_SCALING = 1u << 3;
constexpr uint32_t OBJECTIVE_COUNTER_BIT_COUNTING_DOWN = 1u << 5;

class IObjectiveCounter {
public:
    virtual bool IsFlag0() const = 0;
    virtual bool IsFlag1() const = 0;
    virtual bool IsFlag4() const = 0;
    virtual bool IsFlag2() const = 0;
    virtual bool IsScaling() const = 0;
    virtual const wchar* GetText() const = 0;
    // 0 on a scaling counter.
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetValue() const = 0;
    virtual float GetPercent() const = 0;
    // 0 on a scaling counter.
    virtual uint32_t GetTargetCount() const = 0;

protected:
    ~IObjectiveCounter() = default;
};

class CObjectiveCounter final : public IObjectiveCounter, public CObjective {
public:
    // Counting: false (nothing made) when the flags or bounds break the rules.
    static CObjectiveCounter* CreateCounting(uint32_t uniqueId, const wchar* text, uint32_t flags,
                                             uint32_t targetCount, uint32_t startValue, uint32_t value);
    static CObjectiveCounter* CreateScaling(uint32_t uniqueId, const wchar* text, uint32_t flags, uint32_t value);

    uint32_t GetType() const override { return OBJECTIVE_TYPE_COUNTER; }
    const IObjectiveCounter* GetCounter() const override { return this; }
    CObjectiveCounter* GetCounterData() override { return this; }

    bool IsFlag0() const override { return m_flags & 1u; }
    bool IsFlag1() const override { return m_flags & 2u; }
    bool IsFlag4() const override { return m_flags & 16u; }
    bool IsFlag2() const override { return m_flags & 4u; }
    bool IsScaling() const override { return m_flags & OBJECTIVE_COUNTER_BIT_SCALING; }
    bool IsCountingDown() const { return m_flags & OBJECTIVE_COUNTER_BIT_COUNTING_DOWN; }
    const wchar* GetText() const override { return m_text.Get(); }
    uint32_t GetCount() const override;
    uint32_t GetValue() const override { return m_value; }
    float GetPercent() const override;
    uint32_t GetTargetCount() const override;

    // A count outside the counter's range is clamped into it with a log line.
    void SetCount(uint32_t count);
    // A percent outside [0, 1] is clamped into it with a log line.
    void SetPercent(float percent);

    // Use CreateCounting or CreateScaling.
    CObjectiveCounter(uint32_t uniqueId, const wchar* text, uint32_t flags, uint32_t value);

private:
    CFixedText m_text;
    uint32_t m_count = 0;
    float m_countPercent = 0.0f;
    uint32_t m_value;
    uint32_t m_flags;
    uint32_t m_startValue = 0;
    uint32_t m_targetCount = 0;
};

//============================================================================
// Cull
//============================================================================

class IObjectiveCull {
public:
    virtual uint32_t GetCount() const = 0;
    virtual const wchar* GetText() const = 0;
    virtual uint32_t GetTarget() const = 0;
    // count / target in [0, 1]; 0 for nothing of nothing.
    virtual float GetPercent() const = 0;
    virtual bool IsFlag0() const = 0;
    virtual bool IsFlag1() const = 0;

protected:
    ~IObjectiveCull() = default;
};

class CObjectiveCull final : public IObjectiveCull, public CObjective {
public:
    CObjectiveCull(uint32_t uniqueId, const wchar* text, uint32_t flags, uint32_t target);

    uint32_t GetType() const override { return OBJECTIVE_TYPE_CULL; }
    const IObjectiveCull* GetCull() const override { return this; }
    CObjectiveCull* GetCullData() override { return this; }

    uint32_t GetCount() const override { return m_count; }
    const wchar* GetText() const override { return m_text.empty() ? nullptr : m_text.c_str(); }
    uint32_t GetTarget() const override { return m_target; }
    float GetPercent() const override;
    bool IsFlag0() const override { return m_flags & 1u; }
    bool IsFlag1() const override { return m_flags & 2u; }

    void Update(uint32_t count, uint32_t target);

private:
    uint32_t m_count = 0;
    std::u16string m_text;
    uint32_t m_flags;
    uint32_t m_target;
};

//============================================================================
// Event status
//============================================================================

constexpr uint32_t OBJECTIVE_EVENT_STATUS_NEW_STATE = 3;

class IObjectiveEventStatus {
public:
    // Null when the text is empty.
    virtual const wchar* GetText() const = 0;
    virtual uint32_t GetEntryCount() const = 0;
    virtual uint32_t GetCountState2() const = 0;
    virtual uint32_t GetCountState1() const = 0;
    // 0 beyond the count.
    virtual uint32_t GetEntryState(uint32_t index) const = 0;
    virtual uint32_t GetEntryKey(uint32_t index) const = 0;
    virtual bool IsFlag0() const = 0;
    virtual bool IsFlag1() const = 0;

protected:
    ~IObjectiveEventStatus() = default;
};

class CObjectiveEventStatus final : public IObjectiveEventStatus, public CObjective {
public:
    CObjectiveEventStatus(uint32_t uniqueId, uint8_t flags, const wchar* text);

    uint32_t GetType() const override { return OBJECTIVE_TYPE_EVENT_STATUS; }
    const IObjectiveEventStatus* GetEventStatus() const override { return this; }
    CObjectiveEventStatus* GetEventStatusData() override { return this; }

    const wchar* GetText() const override { return m_text.IsEmpty() ? nullptr : m_text.Get(); }
    uint32_t GetEntryCount() const override { return static_cast<uint32_t>(m_entries.size()); }
    uint32_t GetCountState2() const override;
    uint32_t GetCountState1() const override;
    uint32_t GetEntryState(uint32_t index) const override;
    uint32_t GetEntryKey(uint32_t index) const override;
    bool IsFlag0() const override { return m_flags & 1u; }
    bool IsFlag1() const override { return m_flags & 2u; }

    // False (nothing changed) when the list is finalised and has no such key.
    bool SetEntry(uint32_t key, uint8_t state);
    // False when the list was finalised already.
    bool Finalize();
    bool IsFinalized() const { return m_finalized; }

private:
    struct Entry {
        uint32_t state;
        uint32_t key;
    };
    CFixedText m_text;
    uint32_t m_flags;
    std::vector<Entry> m_entries;
    bool m_finalized = false;
};

//============================================================================
// The context
//============================================================================

class IContext {
public:
    virtual ~IContext() = default;
    virtual IObjective* GetObjective(uint32_t uniqueId) = 0;
    virtual void Reset() = 0;
    virtual void RemoveAll() = 0;
};

class CContext final : public IContext {
public:
    CContext() = default;
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    IObjective* GetObjective(uint32_t uniqueId) override;
    void Reset() override { RemoveAll(); }
    void RemoveAll() override;

    // Takes the objective into the registry; false (the objective freed)
    // when its id is registered already.
    bool Register(IObjective* objective);
    // Deletes the objective of the id; false when none is registered.
    bool Remove(uint32_t uniqueId);
    uint32_t Count() const { return static_cast<uint32_t>(m_registry.size()); }
    // The registered ids in registry order.
    std::vector<uint32_t> Ids() const;

private:
    std::vector<std::pair<uint32_t, IObjective*>> m_registry;
};

// Test seam of ObjectiveClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace ObjectiveClient

// The objective context of the thread's module table (slot 38), or null.
inline ObjectiveClient::IContext* ObjectiveClientContext() {
    if (ObjectiveClient::s_contextOverride)
        return ObjectiveClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<ObjectiveClient::IContext*>(prop->slot[PROP_SLOT_OBJECTIVE_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void ObjectiveClientContextSet(ObjectiveClient::IContext* context) {
    ObjectiveClient::s_contextOverride = context;
}

void* ObjectiveClientContextCreate();
void ObjectiveClientContextDestroy(void* context);
// Registers the objective messages with the message layer; later calls do nothing.
void ObjectiveClientRegisterMsgs();
