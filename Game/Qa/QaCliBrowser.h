#pragma once
// A developer browser panel for one target page. The panel window and its
// page are not built: a browser is the target's entry in the context; it
// keeps the count and the agent of the server answers handed to it and
// shows nothing.

#include "Core/Basics/Types.h"

namespace QualityAssuranceClient {

struct CharacterDetails {
    uint32_t requestId;
    uint32_t agentId;
    // appearance, spawn, behavior package, script, species
    const wchar* texts[5];
};

struct CharacterDynamic {
    uint32_t requestId;
    uint32_t agentId;
    uint32_t level;
    const wchar* handlerName;
    float position[3];
    float health;
    float maxHealth;
    const wchar* teamName;
    uint32_t attributes[7];
    uint32_t skillCount;
    const uint32_t* skills;
    uint32_t statusCount;
    const uint8_t* statuses;
    uint32_t buffCount;
    const uint32_t* buffs;
};

// The page file of a target ("examine.html" ...); null past the last.
const char* BrowserGetPageFile(uint32_t target);

class CBrowser {
public:
    explicit CBrowser(uint32_t target) : m_target(target) {}

    uint32_t GetTarget() const { return m_target; }
    void Tick() {}
    // The page has no macros.
    int RunMacro(const wchar*) { return 0; }
    void OnCharacterDetails(const CharacterDetails& answer) { Keep(answer.agentId); }
    void OnCharacterDynamic(const CharacterDynamic& answer) { Keep(answer.agentId); }
    uint32_t GetAnswerCount() const { return m_answerCount; }
    uint32_t GetLastAgentId() const { return m_lastAgentId; }

private:
    void Keep(uint32_t agentId) {
        ++m_answerCount;
        m_lastAgentId = agentId;
    }

    uint32_t m_target;
    uint32_t m_answerCount = 0;
    uint32_t m_lastAgentId = 0;
};

}  // namespace QualityAssuranceClient
