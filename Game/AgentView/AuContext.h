#pragma once
// The game audio: mix snapshots from the game state, adaptive battle music,
// the health-coloured mix, user playlists, occlusion and the map's audio
// regions, over the engine's audio context; and its developer commands.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Map/Audio/MapAudioManager.h"

#include <vector>

class CGrDebugModel;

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

// The archive files of the game audio: the audio settings the view starts
// the engine with, and the main persistent script, which plays the cues.
constexpr uint32_t AU_SETTINGS_FILE_ID = 0x0100EFAB;
constexpr uint32_t AU_MAIN_SCRIPT_FILE_ID = 0x0100EFAC;

constexpr uint32_t AU_SNAPSHOTS = 9;
constexpr uint32_t AU_CUES = 156;
constexpr uint32_t AU_VOLUME_GROUPS = 6;

constexpr uint32_t AU_SNAPSHOT_COMBAT = 0;
constexpr uint32_t AU_SNAPSHOT_CINEMATIC = 1;
constexpr uint32_t AU_SNAPSHOT_MAP_LOADED = 3;
constexpr uint32_t AU_SNAPSHOT_DOWNED = 4;
constexpr uint32_t AU_SNAPSHOT_DEFEATED = 5;
constexpr uint32_t AU_SNAPSHOT_DEATH = 6;
constexpr uint32_t AU_SNAPSHOT_UNDERWATER = 7;
constexpr uint32_t AU_SNAPSHOT_UNDERWATER_COMBAT = 8;

constexpr uint32_t AU_CUE_RESET_COMBAT_TIME = 13;
constexpr uint32_t AU_CUE_STOP_MENU_MUSIC = 18;
constexpr uint32_t AU_CUE_DOWNED = 47;
constexpr uint32_t AU_CUE_DEFEATED = 49;
constexpr uint32_t AU_CUE_ENTER_WORLD = 50;
constexpr uint32_t AU_CUE_MENU = 52;
constexpr uint32_t AU_CUE_MAP_LOADED = 59;
constexpr uint32_t AU_CUE_LOW_HEALTH = 60;
constexpr uint32_t AU_CUE_HEALTH_RESTORED = 61;
constexpr uint32_t AU_CUE_RALLIED = 62;
constexpr uint32_t AU_CUE_DEATH_STATE = 68;
constexpr uint32_t AU_CUE_DEATH_STATE_END = 69;
// UI sounds.
constexpr uint32_t AU_CUE_COLOR_SWATCH = 12;
constexpr uint32_t AU_CUE_BACK = 14;
constexpr uint32_t AU_CUE_NEXT = 15;
constexpr uint32_t AU_CUE_STEP_SHOWN = 16;
constexpr uint32_t AU_CUE_CHAT_ALERT = 23;
constexpr uint32_t AU_CUE_WHISPER_ALERT = 24;
constexpr uint32_t AU_CUE_WINDOW_CLOSE = 43;
constexpr uint32_t AU_CUE_WINDOW_OPEN = 45;
constexpr uint32_t AU_CUE_TAB_CHANGE = 46;
constexpr uint32_t AU_CUE_BUTTON_CLICK = 140;
constexpr uint32_t AU_CUE_BUTTON_PUSHED = 141;
constexpr uint32_t AU_CUE_TAB_DISABLED = 153;
constexpr uint32_t AU_CUE_LIST_BACK = 154;
constexpr uint32_t AU_CUE_LIST_CONFIRM = 155;

// Health states.
constexpr uint32_t AU_HEALTH_NORMAL = 0;
constexpr uint32_t AU_HEALTH_LOW = 1;
constexpr uint32_t AU_HEALTH_DEFEATED = 2;
constexpr uint32_t AU_HEALTH_DOWNED = 3;
constexpr uint32_t AU_HEALTH_DEATH = 4;

constexpr float AU_BATTLE_START_TOTAL = 8.0f;
constexpr float AU_BATTLE_STOP_TOTAL = 3.0f;
constexpr float AU_COMBAT_RANGE = 1200.0f;

// The nine combat-music parameters, in the graph's order.
enum EAuCombatParam : uint32_t {
    AU_PARAM_ALLIED_POWER,
    AU_PARAM_PLAYER_POWER,
    AU_PARAM_COMBAT_COUNT,
    AU_PARAM_ENEMY_COUNT,
    AU_PARAM_COMBAT_TIME,
    AU_PARAM_MUSIC_PLAYING,
    AU_PARAM_TRIGGER_VAL,
    AU_PARAM_PLAYING_SCORE,
    AU_PARAM_TOTAL_VAL,
    AU_COMBAT_PARAMS,
};

uint64_t AuSnapshotToken(uint32_t snapshot);
uint64_t AuCueToken(uint32_t cue);

// What the game audio asks of the world around it.
class IAuHost {
public:
    virtual ~IAuHost() = default;
    // The current map's camera is below its visible water's surface.
    virtual bool IsCameraUnderWater();
    virtual bool HasMap();
    // The map's camera position and look-at point; false without a map.
    virtual bool GetMapCamera(Vec3* position, Vec3* focus);
    // The 64-bit surface key at a position; ~0 without a map.
    virtual uint64_t GetSurfaceKey(const Vec3& position);
    // The model a debug line draws itself in; null draws nothing.
    virtual CGrDebugModel* CreateDebugModel();
    // A developer text for chat channel 2; the built-in host logs it.
    virtual void PrintText(const wchar* text);
    // The time of day in hours.
    virtual float GetTimeOfDayHours();
};

// Every operation has an empty default, so that a stand-in overrides only
// what it uses.
class IAuContext {
public:
    virtual ~IAuContext() = default;
    virtual void Init() {}
    virtual void Shutdown() {}
    virtual bool IsArmorDebugging() { return false; }
    virtual bool IsCombatDebugging() { return false; }
    virtual bool IsTerrainDebugging() { return false; }
    virtual void RegisterCombatant(IAuAgent* soundObject) { (void)soundObject; }
    virtual void RegisterEnemy(IAuAgent* soundObject) { (void)soundObject; }
    virtual float GetGroupVolume(uint32_t group) {
        (void)group;
        return 1.0f;
    }
    virtual void ResetGroupVolumes() {}
    virtual void SetGroupVolume(uint32_t group, float volume) { (void)group, (void)volume; }
    virtual void PopSnapshot(uint32_t number) { (void)number; }
    virtual void PushSnapshot(uint32_t number) { (void)number; }
    virtual void RunTestCommand(const wchar* text) { (void)text; }
    virtual void PlayCue(uint32_t number) { (void)number; }
    virtual void SetHealth(float fraction, bool downed) { (void)fraction, (void)downed; }
    // Once per frame.
    virtual void Update(float elapsedSeconds) { (void)elapsedSeconds; }
    // A sound object that goes leaves every list.
    virtual void UnregisterCombatant(IAuAgent* soundObject) { (void)soundObject; }
};

}  // namespace Au

Au::IAuContext* AuContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void AuContextSet(Au::IAuContext* context);
// Installs the host of the built-in context (null: the built-in host).
void AuContextSetHost(Au::IAuHost* host);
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
