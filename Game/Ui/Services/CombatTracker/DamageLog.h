#pragma once
// The damage log: the damage the controlled character took in the last 45
// seconds of unfrozen time, with who dealt it and with what, until the next
// full health. It listens to the combat tracker's health events and tells
// its listeners when the character dies, so the UI can show what brought it
// down.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharNotify.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Services/UiServiceLife.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Ui {

constexpr float DAMAGE_LOG_ENTRY_SECONDS = 45.0f;

class IDamageLogEntry {
public:
    virtual float GetAge() const = 0;
    virtual float GetAmount() const = 0;
    virtual const void* GetSkill() const = 0;
    virtual uint32_t GetSourceIndex() const = 0;

protected:
    ~IDamageLogEntry() = default;
};

class IDamageLogNotify {
public:
    virtual void OnDamageLogReady() {}

protected:
    ~IDamageLogNotify() = default;
};

class IDamageLog {
public:
    virtual const IDamageLogEntry* GetFirstEntry() const = 0;
    virtual const IDamageLogEntry* GetPrevEntry(const IDamageLogEntry* entry) const = 0;
    virtual const IDamageLogEntry* GetNextEntry(const IDamageLogEntry* entry) const = 0;
    virtual const IDamageLogEntry* GetLastEntry() const = 0;
    // Null for an index out of range, without a record or with an empty name.
    virtual const wchar* GetSourceName(uint32_t index) const = 0;
    virtual void AdvanceLog(float seconds) = 0;
    virtual void Clear() = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void AddNotify(IDamageLogNotify* listener) = 0;
    virtual void RemoveNotify(IDamageLogNotify* listener) = 0;

protected:
    ~IDamageLog() = default;
};

class CDamageLog : public CTimedService,
                         public IDamageLog,
                         public ICombatTrackerNotify,
                         public CharClient::IContextNotify,
                         public CharClient::ICharacterNotify {
public:
    CDamageLog() = default;
    ~CDamageLog() override;
    CDamageLog(const CDamageLog&) = delete;
    CDamageLog& operator=(const CDamageLog&) = delete;

    // The UI context's life cycle.
    void EnterGame() override { Start(); }
    void LeaveGame() override { Stop(); }
    void Advance(float seconds) override { AdvanceLog(seconds); }

    // IDamageLog
    const IDamageLogEntry* GetFirstEntry() const override;
    const IDamageLogEntry* GetPrevEntry(const IDamageLogEntry* entry) const override;
    const IDamageLogEntry* GetNextEntry(const IDamageLogEntry* entry) const override;
    const IDamageLogEntry* GetLastEntry() const override;
    const wchar* GetSourceName(uint32_t index) const override;
    void AdvanceLog(float seconds) override;
    void Clear() override;
    void Start() override;
    void Stop() override;
    void AddNotify(IDamageLogNotify* listener) override;
    void RemoveNotify(IDamageLogNotify* listener) override;

    // ICombatTrackerNotify
    void OnCombatEvent(const ICombatTrackerEvent* event) override;
    void OnTrackerShutdown() override;
    // CharClient::IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    // CharClient::ICharacterNotify
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) override;

    bool IsStarted() const { return m_started; }
    uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_entries.size()); }

private:
    class CEntry final : public IDamageLogEntry {
    public:
        float GetAge() const override { return age; }
        float GetAmount() const override { return amount; }
        const void* GetSkill() const override { return skill; }
        uint32_t GetSourceIndex() const override { return sourceIndex; }
        float age = 0.0f;
        float amount = 0.0f;
        const void* skill = nullptr;
        uint32_t sourceIndex = 0;
    };
    struct Source {
        AgentId agentId;
        std::u16string name;
    };

    std::list<CEntry>::const_iterator Find(const IDamageLogEntry* entry) const;
    uint32_t SourceIndexFor(Agent::IAgent* source);
    void ReleaseUnusedSources();
    void Track(CharClient::CCharacter* character);
    bool HealthIsFull() const;

    std::list<CEntry> m_entries;
    // By source index (from 1); released indices are reused last first.
    std::vector<std::unique_ptr<Source>> m_sources;
    std::vector<uint32_t> m_freeIndices;
    uint32_t m_nextIndex = 1;
    CharClient::CCharacter* m_character = nullptr;
    bool m_started = false;
    bool m_trackerRegistered = false;
    std::vector<IDamageLogNotify*> m_notify;
};

}  // namespace Ui
