#pragma once
// The queue a limited cinematic plays as: serial and parallel players of
// items, and the timed actions of a line (scene wait and setup, mood music,
// transitions and the spoken line).

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Cinema/CinNotify.h"
#include "Game/AgentView/CinLimited.h"
#include "Game/Sequence/SequenceContext.h"

#include <bit>
#include <memory>
#include <vector>

namespace Audio {
class IScript;
}
namespace Cinema {
class IScene;
}

namespace CinematicClient {

constexpr float CINEMA_TRANSITION_OUT_SECONDS = 0.7f;
constexpr float CINEMA_TRANSITION_IN_SECONDS = 0.45f;
// The scene's transition-out variable: 0.55 as the scenes were made with
// it, one unit in the last place below the nearest float.
inline constexpr float CINEMA_TRANSITION_OUT_VALUE = std::bit_cast<float>(0x3F0CCCCCu);
constexpr float CINEMA_SETUP_SECONDS = 0.7f;
constexpr float CINEMA_END_WAIT_SECONDS = 2.0f;
constexpr float CINEMA_LINE_LEAD_IN = 0.1f;
constexpr float CINEMA_LINE_DEFAULT_SECONDS = 7.0f;
constexpr uint64_t CINEMA_MAIN_SEQUENCE = 0x0001630CA8C291EDull;
constexpr uint64_t CINEMA_KEY_TRANSITION_OUT = 0x0A55F22B5341860Full;
constexpr uint64_t CINEMA_KEY_TRANSITION_IN = 0x0039322B5341860Full;
constexpr uint64_t CINEMA_SCRIPT_LINE_FINISHED = 0x0000051A5F682573ull;

// Where an actor looks by default, and toward the other side's actor
// (side 0, side 1).
constexpr Vec3 CINEMA_LOOK_DEFAULT = {0.0f, -250.0f, -10014.0f};
constexpr Vec3 CINEMA_LOOK_SIDE[2] = {{30.0f, -210.0f, -10014.0f}, {-30.0f, -210.0f, -10014.0f}};
// The layers of an actor's animations: body, face, gestures, and the one
// a finished line sets to weight 0.
constexpr uint32_t CINEMA_LAYER_BODY = 1;
constexpr uint32_t CINEMA_LAYER_FACE = 3;
constexpr uint32_t CINEMA_LAYER_GESTURE = 4;
constexpr uint32_t CINEMA_LAYER_LINE = 16;
// The timing of a live pose: its second timing value.
constexpr float CINEMA_LIVE_POSE_TIMING = 0.25f;

// An animation play on an actor: start -1 plays from the animation's own
// start; the two timing values are its blend in and out.
struct CinemaAnimPlay {
    uint64_t key = 0;
    float start = -1.0f;
    float timing1 = 0.0f;
    float timing2 = 0.0f;
};

// What the actions do to the actors' models. The built-in one drives the
// model runtime; tests install their own.
class ICinemaActorModels {
public:
    virtual ~ICinemaActorModels() = default;
    // Plays on a layer unless the layer plays that key already; face: the
    // layer is first restricted to the face bones.
    virtual void PlayAnimation(NModel::CModel* model, uint32_t layer, const CinemaAnimPlay& play, bool face);
    // Starts the head's aim chain; false when the aim runs already.
    virtual bool StartAim(NModel::CModel* model);
    virtual void SetAimTarget(NModel::CModel* model, const Vec3& target);
    virtual void SetEyes(NModel::CModel* model, bool on, float weight);
    // The world position of the model's head bone; false without one.
    virtual bool GetHeadPosition(NModel::CModel* model, Vec3* out);
    virtual void SetLayerWeight(NModel::CModel* model, uint32_t layer, float weight);
    // Marks the model as the left (side 0) or the right (side 1) actor.
    virtual void SetSide(NModel::CModel* model, uint32_t side);
};

ICinemaActorModels* CinemaActorModels();
// Installs the actors' models' driver (null: the built-in one again).
void CinemaActorModelsSet(ICinemaActorModels* models);

// Straight ahead of an actor: the default look at the height of its head.
Vec3 CinemaStraightAhead(NModel::CModel* model);
// Starts an actor's aim toward straight ahead unless it runs already.
void CinemaSetupAim(NModel::CModel* model);

// The per-actor key of the engine scene by side (0, 1), parameter (0 to 12)
// and generation (0, 1); 0 for anything else.
uint64_t CinemaSceneKey(uint32_t side, uint32_t parameter, int32_t generation);

// The six framing values of an actor of that side, race and sex.
void CinemaFraming(uint32_t side, int32_t race, int32_t sex, float out[6]);

class ICinemaQueueItem {
public:
    virtual ~ICinemaQueueItem() = default;
    virtual bool Update(float elapsedSeconds) {
        (void)elapsedSeconds;
        return true;
    }
    virtual bool IsDone() { return true; }
    virtual void SetPlaying(bool play) { (void)play; }
    virtual void StepBack() {}
    // False when the item refuses to be skipped.
    virtual bool Skip() { return true; }
    virtual bool Start() { return true; }
};

using CinemaQueue = std::vector<std::unique_ptr<ICinemaQueueItem>>;

class CSerialPlayer : public ICinemaQueueItem {
public:
    explicit CSerialPlayer(CinemaQueue items);
    bool Update(float elapsedSeconds) override;
    bool IsDone() override { return m_position >= m_queue.size(); }
    void SetPlaying(bool play) override;
    void StepBack() override;
    bool Skip() override;
    bool Start() override;
    // False when the current item refuses to be skipped.
    bool JumpTo(uint32_t index, bool start);
    uint32_t GetPosition() const { return static_cast<uint32_t>(m_position); }

private:
    bool IndexIsValid() const { return m_position < m_queue.size(); }

    CinemaQueue m_queue;
    size_t m_position = 0;
    bool m_paused = false;
};

// One line's list of actions.
class CLineGroup final : public CSerialPlayer {
public:
    using CSerialPlayer::CSerialPlayer;
};

class CParallelPlayer final : public ICinemaQueueItem {
public:
    explicit CParallelPlayer(CinemaQueue items);
    bool Update(float elapsedSeconds) override;
    bool IsDone() override;
    void SetPlaying(bool play) override;
    void StepBack() override;
    bool Skip() override;
    bool Start() override;

private:
    CinemaQueue m_queue;
    bool m_paused = false;
};

class CTransitionWait final : public ICinemaQueueItem {
public:
    explicit CTransitionWait(float seconds) : m_remaining(seconds) {}
    bool Update(float elapsedSeconds) override {
        m_remaining -= elapsedSeconds;
        return true;
    }
    bool IsDone() override { return m_remaining <= 0.0f; }
    bool Skip() override { return false; }

private:
    float m_remaining;
};

// Waits until the scene and the role models are loaded.
class CWaitForSceneLoad final : public ICinemaQueueItem {
public:
    using ReadyFn = bool (*)(void* user);
    CWaitForSceneLoad(ReadyFn ready, void* user) : m_ready(ready), m_user(user) {}
    bool IsDone() override { return m_ready(m_user); }
    bool Skip() override { return false; }

private:
    ReadyFn m_ready;
    void* m_user;
};

class CSceneSetup final : public ICinemaQueueItem {
public:
    explicit CSceneSetup(Cinema::IScene* scene) : m_scene(scene) {}
    bool Update(float elapsedSeconds) override {
        m_elapsed += elapsedSeconds;
        return true;
    }
    bool IsDone() override { return m_elapsed > CINEMA_SETUP_SECONDS; }
    bool Skip() override { return false; }
    bool Start() override;

private:
    Cinema::IScene* m_scene;
    float m_elapsed = 0.0f;
};

// What a spoken line asks of the client.
class ILineHost {
public:
    // Starts the line's voice for the speaker; null when it has none.
    virtual Audio::IScript* StartVoice() = 0;
    virtual bool HasAudioOutput() = 0;
    // Script 9 of the speaking actors, once the reaction delay has passed.
    virtual void OnReaction() = 0;
    // The line is finished early: the scene's finishing script runs.
    virtual void OnFinished() = 0;

protected:
    ~ILineHost() = default;
};

// A spoken line: its voice and, on the actors, the animations, looks and
// eyes its property list keys while the line plays.
class CPlayLine final : public ICinemaQueueItem, public Sequence::IPlayerNotify {
public:
    CPlayLine(ILineHost* host, float leadIn, float reactionDelay);
    CPlayLine(ILineHost* host, const LcActor& left, const LcActor& right, const Content::CSequenceDef* properties,
              float leadIn, float reactionDelay);
    ~CPlayLine() override;
    CPlayLine(const CPlayLine&) = delete;
    CPlayLine& operator=(const CPlayLine&) = delete;

    bool Update(float elapsedSeconds) override;
    bool IsDone() override;
    void SetPlaying(bool play) override;
    void StepBack() override { Finish(); }
    bool Skip() override {
        Finish();
        return true;
    }
    bool Start() override;
    float GetDuration() const { return m_duration; }
    Sequence::IPlayer* GetSequencePlayer() const { return m_sequence; }

    // Sequence::IPlayerNotify
    void OnKey(const wchar* path, const Content::ParamValue* value, float number1, float number2,
               float number3) override;
    void OnBlend(const wchar* path, const Content::ParamValue* value0, const Content::ParamValue* value1,
                 float t) override;

private:
    void Finish();
    void StopSequence();
    // The side of the actor a property path addresses: the right one when
    // it names the right record's role, else the left.
    uint32_t SideOfPath(const wchar* path) const;
    void PlayAnimationEvent(uint32_t side, const wchar* path, const Content::ParamValue* value, float start,
                            float timing1, float timing2);

    ILineHost* m_host;
    float m_duration;
    float m_elapsed = 0.0f;
    float m_leadIn;
    float m_reactionDelay;
    bool m_reactionFired = false;
    bool m_finished = false;
    Audio::IScript* m_voice = nullptr;
    LcActor m_records[2];
    Sequence::IPlayer* m_sequence = nullptr;
    bool m_sequenceRunning = false;
};

// A cinematic inserted into a line: its own engine scene, which the queue
// does not wait to end; it answers the scene's player queries for the agent
// the limited cinematic plays for.
class CPlayInsertedCinematic final : public ICinemaQueueItem, public Cinema::INotify {
public:
    CPlayInsertedCinematic(const wchar* fileName, uint32_t data);
    ~CPlayInsertedCinematic() override;
    CPlayInsertedCinematic(const CPlayInsertedCinematic&) = delete;
    CPlayInsertedCinematic& operator=(const CPlayInsertedCinematic&) = delete;

    bool IsDone() override;
    void SetPlaying(bool play) override;
    bool Skip() override;
    bool Start() override;

    // Cinema::INotify
    void CinemaGetToken(uint64_t name, uint64_t* value) override;
    void CinemaGetText(uint64_t name, const wchar** text) override;
    void CinemaGetActorModel(uint64_t actor, uint32_t variant, uint64_t tokenA, uint64_t tokenB,
                             NModel::CModel** model, float* scale, uint64_t* actorKey) override;

    Cinema::IScene* GetScene() const { return m_scene; }

private:
    Cinema::IScene* m_scene = nullptr;
    uint32_t m_data;
    bool m_started = false;
};

// What the transitions and the mood action ask of the limited cinematic.
class ILcDriver {
public:
    virtual void SetActorSlot(uint32_t side, LcActor* record) = 0;
    virtual void HideActorSlot(uint32_t side, int32_t generation) = 0;
    virtual void SetMood(uint32_t mood) = 0;

protected:
    ~ILcDriver() = default;
};

class CPlayMoodMusic final : public ICinemaQueueItem {
public:
    CPlayMoodMusic(ILcDriver* driver, uint32_t mood) : m_driver(driver), m_mood(mood) {}
    void StepBack() override { m_driver->SetMood(9); }
    bool Skip() override { return Start(); }
    bool Start() override {
        m_driver->SetMood(m_mood);
        return true;
    }

private:
    ILcDriver* m_driver;
    uint32_t m_mood;
};

// Moves the actors of a line out (filter 1) or in (filter 0): the scene's
// transition variable, the actors' scripts and, every frame, their framing.
// An entering actor takes up its live poses and looks toward the other
// side by its records' live values.
class CTransition final : public ICinemaQueueItem {
public:
    CTransition(ILcDriver* driver, Cinema::IScene* scene, const LcActor& left, const LcActor& right, bool in);
    bool Update(float elapsedSeconds) override;
    bool IsDone() override;
    void StepBack() override { ApplyFraming(); }
    bool Skip() override { return false; }
    bool Start() override;
    const LcActor& Record(uint32_t side) const { return m_records[side]; }

private:
    void ApplyFraming();
    void RunScript(uint32_t side, uint32_t parameter);
    void ApplyLiveValues(uint32_t side);

    ILcDriver* m_driver;
    Cinema::IScene* m_scene;
    LcActor m_records[2];
    bool m_in;
    float m_time = 0.0f;
    bool m_changes = false;
    bool m_finished = false;
};

}  // namespace CinematicClient
