#pragma once
// A scene: one loaded scene file with its sequences, the observer its
// creator handed in, the texts the game sets and the script variables.
// The context advances its state machine once per update; the creator
// drives it through IScene.

#include "Core/Basics/Ref.h"
#include "Engine/Cinema/CinFraming.h"
#include "Engine/Cinema/CinNotify.h"
#include "Engine/Cinema/CinSceneFile.h"

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace File {
class CFileHandle;
}
namespace Script {
class IContext;
}

class CIGrTexture;

namespace Cinema {

class CSequence;

class IScene : public IRefCount {
public:
    // Runs the named script of the resources with the current sequence (or
    // the named one) as its user data; 1 when it ran to its end.
    virtual uint32_t RunScript(uint64_t script, uint64_t sequence) = 0;
    virtual void Skip() = 0;
    virtual void GetVariableToken(uint64_t name, uint64_t* value) = 0;
    virtual void GetVariableFloat(uint64_t name, float* value) = 0;
    virtual float GetTime() = 0;
    virtual uint32_t IsDone() = 0;
    virtual uint32_t IsStarted() = 0;
    virtual uint32_t IsLoading() = 0;
    virtual uint32_t IsIdle() = 0;
    virtual uint32_t IsPlaying() = 0;
    virtual void PauseAll() = 0;
    virtual void Play(float startTime) = 0;
    virtual void SetTag(uint32_t tag) = 0;
    virtual void SetVariableToken(uint64_t name, uint64_t value) = 0;
    virtual void SetVariableFloat(uint64_t name, float value) = 0;
    virtual void Stop() = 0;
};

// What a scene asks of the context that lists it.
class ISceneHost {
public:
    // A world-view target is set: scenes play inside the world view.
    virtual bool HasWorldView() = 0;
    virtual void ResetFraming() = 0;
    virtual void ResetEffects() = 0;
    virtual void EndEffects() = 0;
    // The screen-effects content turns the cinematic view on or off.
    virtual void SetCinematicView(bool enabled) = 0;
    // Framing contents: one more (or one fewer) exists; the framing mode;
    // this pass's bars in a colour (red, green, blue, alpha).
    virtual void ChangeFramingCount(bool up) = 0;
    virtual void SetFramingMode(uint32_t mode) = 0;
    virtual void FramingBars(const uint8_t colour[4]) = 0;
    // The cinematic picture in the device viewport's fractions.
    virtual const float* PictureViewport() = 0;
    // The script context every scene script runs in; null without one.
    virtual Script::IContext* ScriptContext() = 0;
    // The seconds of the context's present update.
    virtual float FrameTime() { return 0.0f; }
    // The screen's size and picture fractions; false (and *out untouched)
    // without a screen.
    virtual bool ScreenMetrics(CinScreenMetrics* out) {
        (void)out;
        return false;
    }
    // The world view's graphics scene while a world-view target is set.
    virtual void* WorldViewScene() { return nullptr; }
    // The cinematic view is on.
    virtual bool ScreenEnabled() { return false; }
    // The view and projection of models in their own screen space (the
    // field of view in radians, 0 for the default), or of the cinematic
    // camera.
    virtual void ApplyDefaultCamera(float fov) { (void)fov; }
    virtual void ApplyCamera(float zNear, float zFar) { (void)zNear, (void)zFar; }
    // Before each content draws: the device viewport to the picture's
    // rectangle and the queued work flushed; nothing without a device.
    virtual void ApplyViewport() {}
    // The sequence's environment cube on texture slot 1, or slot 1 emptied
    // (null); nothing without a device.
    virtual void BindEnvironment(CIGrTexture* texture) { (void)texture; }

protected:
    virtual ~ISceneHost() = default;
};

enum ESceneState : uint32_t {
    SCENE_EMPTY = 0,
    SCENE_LOAD_REQUESTED = 1,
    SCENE_READING = 2,
    SCENE_WAIT_CONTENT = 3,
    SCENE_WAIT_MAP = 4,
    SCENE_READY = 5,
    SCENE_PLAYING = 6,
    SCENE_FINISHING = 8,
    SCENE_DONE = 9,
};

class CScene final : public IScene, private INotify {
public:
    // A scene with one reference.
    explicit CScene(ISceneHost* host);
    ~CScene() override;

    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }
    uint32_t RunScript(uint64_t script, uint64_t sequence) override;
    void Skip() override;
    void GetVariableToken(uint64_t name, uint64_t* value) override;
    void GetVariableFloat(uint64_t name, float* value) override;
    float GetTime() override;
    uint32_t IsDone() override { return m_state == SCENE_EMPTY || m_state == SCENE_DONE; }
    uint32_t IsStarted() override { return m_state >= SCENE_READY; }
    uint32_t IsLoading() override { return m_state >= SCENE_LOAD_REQUESTED && m_state <= SCENE_WAIT_MAP; }
    uint32_t IsIdle() override;
    uint32_t IsPlaying() override { return m_state == SCENE_PLAYING && m_playRequested; }
    void PauseAll() override;
    void Play(float startTime) override;
    void SetTag(uint32_t tag) override { m_tag = tag; }
    void SetVariableToken(uint64_t name, uint64_t value) override;
    void SetVariableFloat(uint64_t name, float value) override;
    void Stop() override;

    // Loading; false (the observer told) when it failed at once.
    bool LoadFromFile(const wchar* path, INotify* notify);
    bool LoadFromMemory(const void* data, uint32_t bytes, INotify* notify);
    void UpdateState();
    void RenderPass(uint32_t pass);
    void ReleaseContent();
    uint32_t GetState() const { return m_state; }

    CSequence* FindSequence(uint64_t name) const;
    CSequence* Current() const { return m_current; }
    bool IsOnPlayingList(const CSequence* sequence) const;
    const std::list<CSequence*>& Playing() const { return m_playing; }
    void PlaySequence(uint64_t name, uint32_t mode, bool makeCurrent);
    void ResetToSequence(uint64_t name);
    const CSceneFile& File() const { return m_file; }
    void SetText(uint32_t index, const wchar* text);
    const wchar* GetText(uint32_t index) const;
    void ClearText(uint64_t resourceName);
    // The observer that receives notifications now.
    INotify* Notify();
    ISceneHost* Host() const { return m_host; }
    // Framing contents that override every other framing of the scene.
    void ChangeFramingOverrides(bool up) { CinStepFramingCount(&m_framingOverrides, up); }
    uint32_t FramingOverrides() const { return m_framingOverrides; }

private:
    struct Variable {
        float value = 0.0f;
        uint64_t token = 0;
    };

    bool Parse(const void* data, uint32_t bytes);
    bool BeginMapLoad();
    void Fail(bool logged);
    void StartPlaying();

    uint32_t m_refCount = 1;
    uint32_t m_framingOverrides = 0;
    ISceneHost* m_host;
    CSceneFile m_file;
    File::CFileHandle* m_handle = nullptr;
    uint32_t m_state = SCENE_EMPTY;
    uint32_t m_playRequested = 0;
    float m_startTime = 0.0f;
    std::vector<CSequence*> m_sequences;
    std::unordered_map<uint64_t, CSequence*> m_sequenceTable;
    std::list<CSequence*> m_playing;
    CSequence* m_current = nullptr;
    INotify* m_notify = nullptr;
    std::unordered_map<uint32_t, std::u16string> m_texts;
    uint32_t m_tag = 0;
    std::unordered_map<uint64_t, Variable> m_variables;

    // The scene's own observer: no load failure to report, no map accepted.
    void CinemaLoadFailed() override {}
    uint32_t CinemaLoadMap(const wchar*) override { return 0; }
};

}  // namespace Cinema
