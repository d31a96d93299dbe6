#pragma once
// Scene chatter: lines characters say on their own, sent by the server or
// raised by the client for the player's character. The context decides by
// line type how often a line plays, keeps a voice entry from repeating too
// soon and chatter lines apart in time, and voices the rest; it also plays
// single voice entries for the UI. The context lives in module slot 45.
// Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"

#include <map>
#include <string>

namespace Audio {
class IScript;
}
namespace CharClient {
class ICharacter;
}
namespace Content {
struct CChatterDef;
}

namespace SceneClient {

constexpr uint32_t CHATTER_LINE_TYPES = 170;
constexpr uint32_t CHATTER_KINDS = 6;
constexpr uint32_t CHATTER_TEXT_CHARS = 512;
constexpr uint32_t CHATTER_NAME_CHARS = 64;
// Line types from here on ignore the cooldowns and the gate.
constexpr uint32_t CHATTER_UNGATED_LINE_TYPE = 91;
constexpr uint32_t CHATTER_FLAG_TO_CHAT = 1u << 2;
constexpr uint32_t CHATTER_PLAYER_DEFS = 10;
constexpr uint16_t SCENE_MSG_CHATTER = 0x1da;

// The play chance of a line type: {own, others}; own when the speaker is the
// controlled character.
struct ChatterChance {
    float own;
    float others;
};
// Null for a line type outside the table.
const ChatterChance* ChatterChanceOf(uint32_t lineType);

struct ChatterLine {
    const wchar* text = nullptr;
    uint32_t voiceEntry = 0;
    float duration = 0.0f;
    uint32_t speakerAgentId = 0;
    float position[3] = {};
    const wchar* speakerName = nullptr;
    uint32_t kind = 0;
    uint32_t flags = 0;
    uint32_t lineType = 0;
};

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Say(CharClient::ICharacter* character, uint32_t textId) = 0;
    virtual void PlayerChatter(CharClient::ICharacter* character, uint32_t lineType) = 0;
    virtual void PlayVoice(uint32_t entry) = 0;
    virtual void StopVoice() = 0;
    virtual void ReleaseVoice() = 0;
};

class CContext final : public IContext {
public:
    CContext() = default;
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Say(CharClient::ICharacter* character, uint32_t textId) override;
    void PlayerChatter(CharClient::ICharacter* character, uint32_t lineType) override;
    void PlayVoice(uint32_t entry) override;
    void StopVoice() override;
    void ReleaseVoice() override;

    // False (logged) for a line the server had no business sending; true
    // also when the chance, a cooldown or the gate dropped it.
    bool PlayChatterLine(const ChatterLine& line);
    // Whether the last line played past the chance, cooldown and gate.
    bool LastLinePassed() const { return m_lastPassed; }
    uint32_t GetGate() const { return m_gate; }
    bool IsCoolingDown(uint32_t voiceEntry) const;

private:
    const Content::CChatterDef* PlayerChatterDef(uint32_t race, uint32_t sex);
    void Speak(CharClient::ICharacter* character, uint32_t textId, uint32_t kind, uint32_t lineType);
    void Voice(const ChatterLine& line);

    bool m_playerDefsLooked = false;
    const Content::CChatterDef* m_playerDefs[CHATTER_PLAYER_DEFS] = {};
    uint32_t m_gate = 0;
    std::map<uint32_t, uint32_t> m_voiceCooldowns;
    Audio::IScript* m_voice = nullptr;
    bool m_lastPassed = false;
};

// Test seam of SceneClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace SceneClient

// The scene chatter context of the thread's module table (slot 45), or
// null. Inline, so that the character module raises chatter without
// linking the scene module.
inline SceneClient::IContext* SceneClientContext() {
    if (SceneClient::s_contextOverride)
        return SceneClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<SceneClient::IContext*>(prop->slot[PROP_SLOT_SCENE_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void SceneClientContextSet(SceneClient::IContext* context) {
    SceneClient::s_contextOverride = context;
}

void* SceneClientContextCreate();
void SceneClientContextDestroy(void* context);
// Registers the chatter message with the message layer; later calls do nothing.
void SceneClientRegisterMsgs();
