#pragma once
// The game audio front end. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Map/Audio/MapAudioManager.h"

#include <vector>

namespace Content {
class IContext;
struct CAudioDef;
}  // namespace Content

namespace Au {

// A character as the game audio sorts it into its agent lists.
class IAuAgent {
public:
    // 1 none or neutral, 2 friendly, 3 hostile toward the controlled
    // character.
    virtual uint32_t GetRelation() = 0;
    virtual uint32_t GetLevel() = 0;
    virtual uint32_t GetEffectiveLevel() = 0;
    // 0 none, 1 to 10 by skill bar slot.
    virtual uint32_t GetActiveSkillClass() = 0;
    virtual Vec3& GetPosition(Vec3* out) = 0;
    virtual bool IsControlled() = 0;
    virtual bool HasCombatTime() = 0;
    virtual bool IsPlayer() = 0;

protected:
    ~IAuAgent() = default;
};

// The game audio's debug switches.
constexpr uint32_t AU_DEBUG_ARMOR = 0;
constexpr uint32_t AU_DEBUG_HIT = 1;
constexpr uint32_t AU_DEBUG_TERRAIN = 2;

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    // The game connection came up or went away.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game or real seconds, unscaled seconds).
    virtual void Advance(float seconds, float unscaledSeconds) {
        (void)seconds;
        (void)unscaledSeconds;
    }
    // Per-frame advance in milliseconds.
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
    virtual void SelectDemoSet() {}
    // The six volume channels, 0 to 1 each.
    virtual void SetChannelVolume(uint32_t channel, float volume) { (void)channel; (void)volume; }
    virtual float GetChannelVolume(uint32_t channel) {
        (void)channel;
        return 1.0f;
    }
    // Every channel and the audio context's level back to 1.
    virtual void ResetVolumes() {}
    // Sound sets: 50 gameplay, 59 the map's (the built-in context registers
    // the current map's audio regions from the content).
    virtual void SetSoundSet(uint32_t set, uint32_t value) { (void)set; (void)value; }
    // The speech state: 1 while a dialogue voice-over plays, 2 when it
    // stops. Least form: the game audio keeps no speech state yet.
    virtual void SetSpeechState(uint32_t state) { (void)state; }
    // Plays the UI sound of that id.
    virtual void PlayCue(uint32_t cue) { (void)cue; }
    // The agent lists. Least form: the game audio keeps no lists yet.
    virtual void UpdateAgent(IAuAgent* agent) { (void)agent; }
    virtual void MarkHostileAgent(IAuAgent* agent) { (void)agent; }
    virtual void RemoveAgent(IAuAgent* agent) { (void)agent; }
    // The controlled character's health (0 to 1) and death.
    virtual void SetPlayerHealth(float fraction, bool dead) { (void)fraction, (void)dead; }
    virtual bool IsDebugSwitchOn(uint32_t debugSwitch) {
        (void)debugSwitch;
        return false;
    }
};

constexpr uint32_t AU_SOUND_SET_MAP = 59;
constexpr uint32_t AU_VOLUME_CHANNELS = 6;

}  // namespace Au

Au::IContext* AuContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void AuContextSet(Au::IContext* context);
// Plays a UI sound through the installed context.
void AuPlayUiSound(uint32_t sound);

// A map audio region of the content as the map's audio module takes it; the
// record's names and points live in the content and in points.
struct AuMapAudioRegion {
    NMap::MapAudio::MapAudioRegionRecord record{};
    std::vector<Vec3> points;
};
// False, logged, for a region without a shape the module has a kind for,
// without sound settings, or with an unknown override mode.
bool AuMapAudioRegionFromContent(const Content::CAudioDef& def, AuMapAudioRegion* out);
// Adds every map audio region of the content to the module, each under its
// definition's uid; returns how many the module took.
uint32_t AuRegisterMapAudioRegions(Content::IContext* content, NMap::MapAudio::IMapAudioContext* audio);
