/*
 * Declares the audio context that turns what the game reports into requests to the audio engine:
 * snapshots, music, voices and mute. Agents are registered as plain pointers; Update then reads
 * them, reworks AuCombatState, starts or stops the battle music and ages the debug lines. The
 * engine calls back through IContextNotify with rays, which are answered with a material's
 * AuOcclusion and leave a CAuLineElement behind when rays are visualised. SetHost supplies the
 * camera, the map and the printing. Log lines may arrive on another thread, so they wait in
 * CAuLogCapture's queue until they are taken.
 */
#pragma once
// The built-in game audio context.

#include "Core/Basics/SpringDamper.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Audio/AudioDevice.h"
#include "Game/AgentView/AuContext.h"

#include <deque>
#include <string>
#include <vector>

namespace Audio {
class IScript;
class IVolumeControl;
}  // namespace Audio

class CIGrPerfGraph;
class CGrDebugModel;

namespace Au {

constexpr uint32_t AU_LOG_LINE_CHARS = 256;
constexpr uint32_t AU_LOG_QUEUE_LINES = 256;
// Alpha runs down with the life: with 0.25 s left of 0.5 the line stands at alpha 0.5.
constexpr float AU_LINE_LIFE_SECONDS = 0.5f;
// Measured on the millisecond clock and not on the elapsed seconds given to Update: 199 ms after a
// scan is too early, 200 ms is enough.
constexpr uint32_t AU_SCAN_INTERVAL_MS = 200;
// z grows downward, so lifting subtracts: a camera at z = 30 casts from z = -10.
constexpr float AU_SCAN_LIFT = 40.0f;
constexpr float AU_SCAN_LENGTH = 20000.0f;
// Stands in for the hit surface when the hit lies above the ground, whatever material was reported
// there.
constexpr uint32_t AU_OCCLUSION_ABOVE_GROUND = 0x5037;

// Occlusion values of a hit surface material (0.5, 0.5 for one not listed).
struct AuOcclusion {
    float first;
    // Leaves RayQuery through its int out parameter as the bits of the float, not as a rounded
    // number.
    float second;
};
AuOcclusion AuOcclusionOf(uint32_t material);
// A debug ray's colour (ARGB): red when it reached its end, else green when
// the query answered, blue when not.
uint32_t AuRayColor(bool blocked, bool answered);

// A short-lived debug line in the world, fading out over its life.
class CAuLineElement {
public:
    // The model may be null when the host makes none; life and alpha run all the same.
    CAuLineElement(const Vec3& from, const Vec3& to, uint32_t color, CGrDebugModel* model);
    ~CAuLineElement();
    CAuLineElement(const CAuLineElement&) = delete;
    CAuLineElement& operator=(const CAuLineElement&) = delete;

    // False once its life is over.
    bool Advance(float elapsedSeconds);
    float GetAlpha() const { return m_alpha; }
    float GetLife() const { return m_life; }
    uint32_t GetColor() const { return m_color; }
    const Vec3& GetFrom() const { return m_from; }
    const Vec3& GetTo() const { return m_to; }
    CGrDebugModel* GetModel() const { return m_model; }

private:
    float m_life = AU_LINE_LIFE_SECONDS;
    float m_alpha = 1.0f;
    Vec3 m_from;
    Vec3 m_to;
    uint32_t m_color;
    CGrDebugModel* m_model;
};

// The nine combat-music values and what the scan found.
struct AuCombatState {
    float params[AU_COMBAT_PARAMS] = {};
    // Starts at the floor to which it falls out of combat, not at zero.
    float combatTime = 0.01f;
    float engagedEnemies = 0.0f;
    float unengagedEnemies = 0.0f;
    float allyRatio = 1.0f;
    float playerRatio = 1.0f;
    float combatCount = 0.0f;
    bool battleMusic = false;
    uint32_t battleSeconds = 0;
};

class CContext final : public IAuContext, public Audio::IContextNotify {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Init() override;
    void Shutdown() override;
    bool IsArmorDebugging() override { return m_debugArmor; }
    bool IsCombatDebugging() override { return m_debugCombat; }
    bool IsTerrainDebugging() override { return m_debugTerrain; }
    void RegisterCombatant(IAuAgent* soundObject) override;
    void RegisterEnemy(IAuAgent* soundObject) override;
    float GetGroupVolume(uint32_t group) override;
    void ResetGroupVolumes() override;
    void SetGroupVolume(uint32_t group, float volume) override;
    void PopSnapshot(uint32_t number) override;
    void PushSnapshot(uint32_t number) override;
    void RunTestCommand(const wchar* text) override;
    void PlayCue(uint32_t number) override;
    void SetHealth(float fraction, bool downed) override;
    void Update(float elapsedSeconds) override;
    void UnregisterCombatant(IAuAgent* soundObject) override;

    // Audio::IContextNotify: the occlusion and surface queries.
    int RayQuery(const float* from, const float* to, float* outFloat, int* outInt, float* hit,
                 uint64_t* environment) override;
    // Comes from the host's surface key, which is all ones when there is no map.
    uint64_t GetEnvironment(const float* position) override;

    // The host is kept as a plain pointer and has to outlive its use here.
    void SetHost(IAuHost* host);
    uint32_t GetHealthState() const { return m_healthState; }
    float GetHealthTarget() const { return m_health.m_target; }
    // A live reference: the values behind it change with later updates.
    const AuCombatState& GetCombatState() const { return m_combat; }
    const std::vector<CAuLineElement*>& GetLineElements() const { return m_lines; }
    // The engine's log callback: queues a line for chat (any thread).
    static void CaptureLog(int type, const wchar* text);

private:
    void ApplyMix();
    void CombatTick(float elapsedSeconds);
    void Scan();
    void Evaluate();
    void StopBattleMusic();
    void Reset();
    void Downed();
    void PlayCueKey(uint32_t number);
    void ReleaseDownedScript();
    void Print(const std::u16string& text);
    void FlushLog();
    void RegisterPlaylists();
    void RegisterMapAudio();
    void AddLine(const Vec3& from, const Vec3& to, uint32_t color);
    void AdvanceLines(float elapsedSeconds);
    void ClearLines();
    void TerrainScan();
    bool InList(const std::vector<IAuAgent*>& list, IAuAgent* object) const;

    IAuHost* m_host;
    CIGrPerfGraph* m_graph = nullptr;
    Audio::IScript* m_secondScript = nullptr;
    CSpringDamper m_health;
    Audio::IScript* m_downedScript = nullptr;
    uint32_t m_healthState = AU_HEALTH_NORMAL;
    bool m_inCombat = false;
    bool m_underwater = false;
    bool m_mixApplied = false;
    bool m_debugArmor = false;
    bool m_debugCombat = false;
    bool m_debugMap = false;
    bool m_debugScan = false;
    bool m_debugTerrain = false;
    bool m_mute = false;
    bool m_visualize = false;
    bool m_debugPanel = false;
    bool m_scanned = false;
    uint32_t m_lastScanMs = 0;
    std::vector<CAuLineElement*> m_lines;
    Audio::IScript* m_mainScript = nullptr;
    Audio::IVolumeControl* m_volumes[AU_VOLUME_GROUPS] = {};
    float m_volumeValues[AU_VOLUME_GROUPS] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    bool m_initialized = false;

    // The agent lists hold borrowed pointers, so an agent has to be unregistered before it is
    // destroyed.
    std::vector<IAuAgent*> m_players;
    std::vector<IAuAgent*> m_allies;
    std::vector<IAuAgent*> m_enemies;
    std::vector<IAuAgent*> m_others;
    AuCombatState m_combat;
    float m_tickSeconds = 0.0f;
};

// The engine log lines queued for chat: cut to AU_LOG_LINE_CHARS characters,
// at most AU_LOG_QUEUE_LINES kept (the oldest go first).
class CAuLogCapture {
public:
    static CAuLogCapture& Get();
    void SetCapturing(bool on);
    void Add(const wchar* text);
    std::vector<std::u16string> Take();

private:
    // CaptureLog may run on any thread, so the flag and the queue need a lock around them.
    CCritSect m_lock;
    bool m_capturing = false;
    std::deque<std::u16string> m_lines;
};

}  // namespace Au
