/*
 * Turns server objective messages into objects that other code can query. Each concrete class
 * pairs a small read-only interface with CObjective: a reader asks an objective for that interface
 * through its const getter, while message handling takes the concrete class through the matching
 * Data getter and calls its setter or Update. A create message supplies the constructor values,
 * and later updates change the rest. Kinds that count down keep an end time and work out what is
 * left when asked. The timer and the upgrade are also agent timers, so that their expiry reaches
 * listeners as an ordinary update.
 */
#pragma once
// Objective kinds that show a morale, a capture, collected items, a scaled
// percent, a timer, or the large-scale PvP hold, orb reset timer and upgrade.

#include "Engine/Agent/AgentTimer.h"
#include "Services/Msg/MsgSchema.h"
#include "Game/Objective/ObjectiveClient.h"

#include <optional>
#include <string>

namespace Content {
// Definitions are handled here by pointer alone, so a forward declaration is enough.
class IContentDef;
}

namespace ObjectiveClient {

// GetType returns these numbers. They have gaps (2 is followed by 14), so they do not suit
// indexing a dense array. The enum is unscoped, so its names share the namespace with those of the
// other kinds and must stay distinct.
enum EObjectiveProgressType : uint32_t {
    OBJECTIVE_TYPE_BREAK_MORALE = 0,
    OBJECTIVE_TYPE_CAPTURE_LOCATION = 1,
    OBJECTIVE_TYPE_COLLECT_ITEMS = 2,
    OBJECTIVE_TYPE_INTIMIDATE_SCALED = 14,
    OBJECTIVE_TYPE_TIMER = 18,
    OBJECTIVE_TYPE_TVT_HOLD = 20,
    OBJECTIVE_TYPE_TVT_ORB_RESET_TIMER = 21,
    OBJECTIVE_TYPE_TVT_UPGRADE = 22,
};

// The number also decides how a definition is looked up: types below 45 go by data id and the
// others by uid, so an item (16) is found by data id and a team (107) by uid.
constexpr uint32_t CONTENT_TYPE_ITEM = 16;
constexpr uint32_t CONTENT_TYPE_SPECIES = 33;
constexpr uint32_t CONTENT_TYPE_TVT_OBJECTIVE = 40;
constexpr uint32_t CONTENT_TYPE_TVT_UPGRADE_LINE = 42;
constexpr uint32_t CONTENT_TYPE_TEAM = 107;

// The milliseconds from now to end, 0 once end has passed; wrap-safe over
// the 32-bit clock for spans below 2^31 ms.
uint32_t ObjectiveRemainingMs(uint32_t endMs, uint32_t nowMs);

// A copy of a message text; null until one was stored.
class CHeapText {
public:
    // Null is stored as an empty text, so Get then gives a pointer to an empty string and not
    // null. Storing a new text invalidates a pointer that Get returned earlier.
    void Set(const wchar* text) { m_text = text ? std::u16string(text) : std::u16string(); }
    // Stored only when the text is not empty.
    void SetIfNotEmpty(const wchar* text) {
        // Null and empty input leave the present state alone: a fresh object stays null, and an
        // older text is not cleared.
        if (text && text[0])
            Set(text);
    }
    // The pointer belongs to this object and holds until the next stored text or the object's end.
    const wchar* Get() const { return m_text ? m_text->c_str() : nullptr; }

private:
    // Optional, to tell "never stored" (null) from "stored but empty".
    std::optional<std::u16string> m_text;
};

class IObjectiveBreakMorale {
public:
    // May be null when the server sent an empty text, so callers test it before use.
    virtual const wchar* GetText() const = 0;
    virtual const wchar* GetSubText() const = 0;
    virtual uint32_t GetMorale() const = 0;
    virtual bool IsFlag0() const = 0;
    virtual bool IsFlag1() const = 0;

protected:
    // Protected and not virtual: holders of the interface cannot delete the objective through it.
    // The interfaces below follow the same rule.
    ~IObjectiveBreakMorale() = default;
};

// The texts and flags are fixed at construction; the morale starts at 0 and changes with
// SetMorale.
class CObjectiveBreakMorale final : public IObjectiveBreakMorale, public CObjective {
public:
    CObjectiveBreakMorale(uint32_t uniqueId, const wchar* text, const wchar* subText, uint32_t flags);
    uint32_t GetType() const override { return OBJECTIVE_TYPE_BREAK_MORALE; }
    const IObjectiveBreakMorale* GetBreakMorale() const override { return this; }
    // Gives update handling the concrete class, since SetMorale is not part of the interface. An
    // update sent to an objective of another kind finds no such class and is dropped with an
    // error.
    CObjectiveBreakMorale* GetBreakMoraleData() override { return this; }
    const wchar* GetText() const override { return m_text.Get(); }
    const wchar* GetSubText() const override { return m_subText.Get(); }
    uint32_t GetMorale() const override { return m_morale; }
    // The flags are tested bit by bit: with flags 3, both this and IsFlag1 are true; with 2,
    // IsFlag1 alone.
    bool IsFlag0() const override { return m_flags & 1u; }
    bool IsFlag1() const override { return m_flags & 2u; }
    // The message carries one byte, so the morale is 0 to 255, widened to 32 bits when stored.
    void SetMorale(uint8_t morale);

private:
    CHeapText m_text;
    CHeapText m_subText;
    uint32_t m_flags;
    uint32_t m_morale = 0;
};

class IObjectiveCaptureLocation {
public:
    virtual const Content::IContentDef* GetSecondaryTeam() const = 0;
    virtual const wchar* GetText() const = 0;
    virtual const Content::IContentDef* GetPrimaryTeam() const = 0;
    virtual float GetProgress() const = 0;
    virtual const Content::IContentDef* GetTargetTeam() const = 0;
    virtual bool IsFlag0() const = 0;
    virtual bool IsFlag3() const = 0;
    virtual bool IsNotFlag1() const = 0;
    virtual bool IsFlag2() const = 0;

protected:
    ~IObjectiveCaptureLocation() = default;
};

// The target team, text and flags are fixed at creation. The primary and secondary teams are null
// until an update names them, and null again stands for no team.
class CObjectiveCaptureLocation final : public IObjectiveCaptureLocation, public CObjective {
public:
    // targetTeam must be given.
    CObjectiveCaptureLocation(uint32_t uniqueId, const Content::IContentDef* targetTeam, uint32_t flags,
                              float progress, const wchar* text);
    uint32_t GetType() const override { return OBJECTIVE_TYPE_CAPTURE_LOCATION; }
    const IObjectiveCaptureLocation* GetCaptureLocation() const override { return this; }
    CObjectiveCaptureLocation* GetCaptureLocationData() override { return this; }
    const Content::IContentDef* GetSecondaryTeam() const override { return m_secondaryTeam; }
    const wchar* GetText() const override { return m_text.Get(); }
    const Content::IContentDef* GetPrimaryTeam() const override { return m_primaryTeam; }
    float GetProgress() const override { return m_progress; }
    const Content::IContentDef* GetTargetTeam() const override { return m_targetTeam; }
    bool IsFlag0() const override { return m_flags & 1u; }
    bool IsFlag3() const override { return m_flags & 8u; }
    // Inverted, unlike its neighbours: flags 2 gives false and flags 0 gives true. With flags 13
    // (8 + 4 + 1) all four getters return true.
    bool IsNotFlag1() const override { return !(m_flags & 2u); }
    bool IsFlag2() const override { return m_flags & 4u; }
    // Pass null for a side without a team; a team id of 0 in the message arrives here as null.
    void Update(float progress, const Content::IContentDef* primaryTeam, const Content::IContentDef* secondaryTeam);

private:
    float m_progress;
    const Content::IContentDef* m_secondaryTeam = nullptr;
    CHeapText m_text;
    const Content::IContentDef* m_primaryTeam = nullptr;
    uint32_t m_flags;
    // Not owned: nothing here frees the definitions, so the content must outlive the objective.
    // The same holds for the definition pointers of the other kinds.
    const Content::IContentDef* m_targetTeam;
};

class IObjectiveCollectItems {
public:
    virtual const wchar* GetText() const = 0;
    virtual float GetProgress() const = 0;
    // May be null: an item that the content does not know does not stop the objective from being
    // made.
    virtual const Content::IContentDef* GetItemDef() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetTimeRemaining() const = 0;
    virtual const Content::IContentDef* GetSpeciesDef() const = 0;
    virtual uint32_t GetValue() const = 0;

protected:
    ~IObjectiveCollectItems() = default;
};

// Not an agent timer, unlike the timer and upgrade kinds: no callback marks the end of its time,
// so a display has to ask GetTimeRemaining again.
class CObjectiveCollectItems final : public IObjectiveCollectItems, public CObjective {
public:
    CObjectiveCollectItems(uint32_t uniqueId, const Content::IContentDef* itemDef,
                           const Content::IContentDef* speciesDef, const wchar* text);
    uint32_t GetType() const override { return OBJECTIVE_TYPE_COLLECT_ITEMS; }
    const IObjectiveCollectItems* GetCollectItems() const override { return this; }
    CObjectiveCollectItems* GetCollectItemsData() override { return this; }
    const wchar* GetText() const override { return m_text.Get(); }
    float GetProgress() const override { return m_progress; }
    const Content::IContentDef* GetItemDef() const override { return m_itemDef; }
    uint32_t GetCount() const override { return m_count; }
    uint32_t GetTimeRemaining() const override;
    const Content::IContentDef* GetSpeciesDef() const override { return m_speciesDef; }
    uint32_t GetValue() const override { return m_value; }
    // durationMs counts from the moment of the call; 0 leaves no time.
    void Update(uint32_t count, uint32_t value, float progress, uint32_t durationMs);

private:
    // A CFixedText, so the null-until-stored rule of CHeapText is not to be assumed for this text.
    CFixedText m_text;
    float m_progress = 0.0f;
    const Content::IContentDef* m_itemDef;
    uint32_t m_count = 0;
    const Content::IContentDef* m_speciesDef;
    uint32_t m_value = 0;
    // A point on the 32-bit clock, not a duration. A duration of 0x300 set at 0xFFFFFF00 ends at
    // 0x200, so an end smaller than the current reading is normal and the two must not be compared
    // with a plain "<".
    uint32_t m_endTime = 0;
    // No time is left before the first update, whatever the clock reads.
    bool m_endSet = false;
};

class IObjectiveIntimidateScaled {
public:
    virtual const wchar* GetText() const = 0;
    virtual const wchar* GetSubText() const = 0;
    virtual float GetPercent() const = 0;
    virtual bool IsFlag0() const = 0;

protected:
    ~IObjectiveIntimidateScaled() = default;
};

class CObjectiveIntimidateScaled final : public IObjectiveIntimidateScaled, public CObjective {
public:
    CObjectiveIntimidateScaled(uint32_t uniqueId, const wchar* text, const wchar* subText, uint32_t flags);
    uint32_t GetType() const override { return OBJECTIVE_TYPE_INTIMIDATE_SCALED; }
    const IObjectiveIntimidateScaled* GetIntimidateScaled() const override { return this; }
    CObjectiveIntimidateScaled* GetIntimidateScaledData() override { return this; }
    const wchar* GetText() const override { return m_text.Get(); }
    const wchar* GetSubText() const override { return m_subText.Get(); }
    float GetPercent() const override { return m_percent; }
    bool IsFlag0() const override { return m_flags & 1u; }
    // Stored as given, without a clamp to 1: an update with 1.75 reads back as 1.75.
    void SetPercent(float percent);

private:
    CHeapText m_text;
    CHeapText m_subText;
    uint32_t m_flags;
    float m_percent = 0.0f;
};

class IObjectiveTimer {
public:
    virtual const wchar* GetText() const = 0;
    virtual uint32_t GetTimeRemaining() const = 0;
    virtual uint32_t GetValue() const = 0;
    virtual bool IsFlag0() const = 0;

protected:
    ~IObjectiveTimer() = default;
};

// Counts on the agent world's clock, not on the core clock that the collect kind uses. It has no
// time left until the first Set.
class CObjectiveTimer final : public IObjectiveTimer, public CObjective, public Agent::CAgentTimer {
public:
    CObjectiveTimer(uint32_t uniqueId, uint32_t flags, uint32_t value, const wchar* text);
    // The objective can be removed while its timer is still queued in the world, and the queue
    // must not keep a pointer to it.
    ~CObjectiveTimer() override;
    uint32_t GetType() const override { return OBJECTIVE_TYPE_TIMER; }
    const IObjectiveTimer* GetTimer() const override { return this; }
    CObjectiveTimer* GetTimerData() override { return this; }
    const wchar* GetText() const override { return m_text.Get(); }
    uint32_t GetTimeRemaining() const override;
    uint32_t GetValue() const override { return m_value; }
    bool IsFlag0() const override { return m_flags & 1u; }
    // Replaces the earlier countdown and notifies listeners. With paused, the full duration is
    // held and no expiry comes, even if a running countdown was queued before: Set(200, false) and
    // then Set(300, true) stays at 300.
    void Set(uint32_t durationMs, bool paused);
    // Changes no state: the time left already reads 0, and listeners just need to be told to look
    // again.
    void OnTimer() override { NotifyUpdated(); }

private:
    CHeapText m_text;
    uint32_t m_flags;
    uint32_t m_pausedAt = 0;
    uint32_t m_endTime = 0;
    uint32_t m_value;
    // Apart from m_pausedAt, which is a clock value and may be 0.
    bool m_paused = false;
};

class IObjectiveTvtHold {
public:
    virtual uint32_t GetTargetCount() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual const Content::IContentDef* GetTvtObjectiveDef() const = 0;

protected:
    ~IObjectiveTvtHold() = default;
};

class CObjectiveTvtHold final : public IObjectiveTvtHold, public CObjective {
public:
    // objectiveDef must be given.
    CObjectiveTvtHold(uint32_t uniqueId, const Content::IContentDef* objectiveDef, uint32_t count,
                      uint32_t targetCount);
    uint32_t GetType() const override { return OBJECTIVE_TYPE_TVT_HOLD; }
    const IObjectiveTvtHold* GetTvtHold() const override { return this; }
    CObjectiveTvtHold* GetTvtHoldData() override { return this; }
    uint32_t GetTargetCount() const override { return m_targetCount; }
    uint32_t GetCount() const override { return m_count; }
    const Content::IContentDef* GetTvtObjectiveDef() const override { return m_tvtObjectiveDef; }
    // Replaces both numbers, so the target can move as well as the count, as from 1 of 5 to 4 of
    // 6.
    void Update(uint32_t count, uint32_t targetCount);

private:
    uint32_t m_count;
    uint32_t m_targetCount;
    const Content::IContentDef* m_tvtObjectiveDef;
};

class IObjectiveTvtOrbResetTimer {
public:
    virtual const wchar* GetText() const = 0;
    virtual uint32_t GetValue() const = 0;

protected:
    ~IObjectiveTvtOrbResetTimer() = default;
};

// No clock is involved despite the name: the value stays as the server last sent it, and it counts
// down only if new values arrive.
class CObjectiveTvtOrbResetTimer final : public IObjectiveTvtOrbResetTimer, public CObjective {
public:
    CObjectiveTvtOrbResetTimer(uint32_t uniqueId, uint32_t value, const wchar* text);
    uint32_t GetType() const override { return OBJECTIVE_TYPE_TVT_ORB_RESET_TIMER; }
    const IObjectiveTvtOrbResetTimer* GetTvtOrbResetTimer() const override { return this; }
    CObjectiveTvtOrbResetTimer* GetTvtOrbResetTimerData() override { return this; }
    const wchar* GetText() const override { return m_text.Get(); }
    uint32_t GetValue() const override { return m_value; }
    void SetValue(uint32_t value);

private:
    uint32_t m_value;
    CHeapText m_text;
};

class IObjectiveTvtUpgrade {
public:
    virtual uint32_t GetTimeRemaining() const = 0;
    virtual uint32_t GetProgress() const = 0;
    virtual const Content::IContentDef* GetTvtObjectiveDef() const = 0;
    virtual uint32_t GetTier() const = 0;
    virtual const Content::IContentDef* GetUpgradeLineDef() const = 0;
    virtual bool IsFlag0() const = 0;

protected:
    ~IObjectiveTvtUpgrade() = default;
};

class CObjectiveTvtUpgrade final : public IObjectiveTvtUpgrade, public CObjective, public Agent::CAgentTimer {
public:
    // Both definitions must be given. The timer starts with the first update.
    CObjectiveTvtUpgrade(uint32_t uniqueId, const Content::IContentDef* objectiveDef,
                         const Content::IContentDef* upgradeLineDef, uint32_t progress, uint32_t durationMs,
                         uint8_t tier, uint8_t flags);
    // As with the timer, a queued expiry must not outlive the object.
    ~CObjectiveTvtUpgrade() override;
    uint32_t GetType() const override { return OBJECTIVE_TYPE_TVT_UPGRADE; }
    const IObjectiveTvtUpgrade* GetTvtUpgrade() const override { return this; }
    CObjectiveTvtUpgrade* GetTvtUpgradeData() override { return this; }
    // Reads 0 until the first Update, even though the constructor was given a duration.
    uint32_t GetTimeRemaining() const override;
    uint32_t GetProgress() const override { return m_progress; }
    const Content::IContentDef* GetTvtObjectiveDef() const override { return m_tvtObjectiveDef; }
    uint32_t GetTier() const override { return m_tier; }
    const Content::IContentDef* GetUpgradeLineDef() const override { return m_upgradeLineDef; }
    bool IsFlag0() const override { return m_flags & 1u; }
    // Starts the countdown from now with this duration, in place of the one given at creation, and
    // notifies listeners.
    void Update(uint32_t progress, uint32_t durationMs);
    void OnTimer() override { NotifyUpdated(); }

private:
    uint32_t m_flags;
    uint32_t m_duration;
    uint32_t m_progress;
    uint32_t m_endTime = 0;
    uint32_t m_tier;
    const Content::IContentDef* m_upgradeLineDef;
    const Content::IContentDef* m_tvtObjectiveDef;
};

// Registers the messages of these kinds' create and update handlers into
// table; returns the count written (at most OBJECTIVE_PROGRESS_RECV_COUNT).
constexpr uint32_t OBJECTIVE_PROGRESS_RECV_COUNT = 16;
// The eight kinds have one create and one update message each, which gives the 16; table needs
// room for that many entries. A new kind here needs the constant raised with it.
uint32_t ObjectiveProgressRecvDefs(MsgRecvDef* table);

}  // namespace ObjectiveClient
