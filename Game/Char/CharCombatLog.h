#pragma once
// The combat log: one English sentence per combat event, posted to chat and,
// when the player asked for it at launch, appended with a local time stamp to
// a UTF-8 text file. Lines reach the file in the order they were posted,
// whenever their texts resolve.

#include "Core/Basics/Types.h"
#include "Engine/Agent/AgentTypes.h"
#include "Engine/Text/Text.h"

namespace Agent {
class IAgent;
}
namespace Content {
class IContentDef;
struct CSkillDef;
}

namespace CharClient {

class CContext;
class CCharacter;

constexpr uint32_t CHAR_RESISTANCE_NAMES = 16;

// Whether an agent is on the player's side: its controlled character's or
// one of that character's minions. The game UI installs its test; without
// one no agent is.
using CharOwnSideTest = bool (*)(Agent::IAgent* agent);
void CharSetOwnSideTest(CharOwnSideTest test);
bool CharIsOwnSideAgent(Agent::IAgent* agent);

class CCombatLog {
public:
    explicit CCombatLog(CContext* context) : m_context(context) {}
    ~CCombatLog() { Close(); }
    CCombatLog(const CCombatLog&) = delete;
    CCombatLog& operator=(const CCombatLog&) = delete;

    // Opens the file (UTF-16 path; empty or null: no file) for appending,
    // created 0644 when missing, and writes the start line. A file that
    // cannot be opened is logged.
    void Open(const wchar* path);
    // Writes "Session ended." and closes the file; lines whose texts have
    // not resolved yet are dropped.
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    void LogBlock(const CCharacter* target, Agent::IAgent* source, const Content::IContentDef* skill);
    void LogBlowout(const CCharacter* target, Agent::IAgent* source);
    void LogBuffAdded(const CCharacter* target, Agent::IAgent* source, const Content::CSkillDef* buff);
    void LogBuffRemoved(const CCharacter* target, Agent::IAgent* source, const Content::CSkillDef* buff);
    void LogEnterVisibility(const CCharacter* character);
    void LogDeath(const CCharacter* character);
    void LogLeaveVisibility(const CCharacter* character);
    void LogDamage(Agent::IAgent* target, Agent::IAgent* source, uint32_t amount, uint32_t flags,
                   const Content::IContentDef* skill);
    void LogEvade(const CCharacter* target, Agent::IAgent* source, const Content::IContentDef* skill);
    void LogFloat(const CCharacter* target, Agent::IAgent* source);
    void LogInvulnerable(const CCharacter* target, Agent::IAgent* source, const Content::IContentDef* skill);
    void LogKnockback(const CCharacter* target, Agent::IAgent* source);
    void LogKnockdown(const CCharacter* target, Agent::IAgent* source);
    void LogLevel(const CCharacter* character);
    void LogMiss(const CCharacter* target, Agent::IAgent* source, const Content::IContentDef* skill);
    void LogResist(const CCharacter* target, Agent::IAgent* source, uint32_t resistance);
    void LogSink(const CCharacter* target, Agent::IAgent* source);
    void LogStun(const CCharacter* target, Agent::IAgent* source, uint32_t kind);

    // "[hh:mm:ss.mmm] " of a local time in 100-ns ticks.
    static void FormatTimestamp(wchar* buffer, uint32_t chars, uint64_t localTicks);

private:
    class CLine;
    struct Pending;

    bool IsOwnSide(const CCharacter* target, Agent::IAgent* source) const;
    void CharacterLabel(CLine* line, const CCharacter* character) const;
    void AgentLabel(CLine* line, Agent::IAgent* agent) const;
    void SourceLabel(CLine* line, Agent::IAgent* source) const;
    // A control effect: source, verb, target.
    void LogControl(const CCharacter* target, Agent::IAgent* source, const wchar* verb);
    void Post(const CLine& line, bool noChat);
    static void OnDecoded(void* userData, const wchar* text);
    // Writes every resolved line at the head of the queue.
    void Drain();
    void WriteLine(const wchar* text);

    CContext* m_context;
    int m_fd = -1;
    Pending* m_head = nullptr;
    Pending* m_tail = nullptr;
};

}  // namespace CharClient
