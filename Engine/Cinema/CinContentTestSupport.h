#pragma once
// A scene host with a screen of known metrics and a scene that loads and
// plays, for tests of the content kinds that draw.

#include "Engine/Audio/AuScriptTestSupport.h"
#include "Engine/Cinema/CinModel.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSceneFileTestSupport.h"
#include "Engine/Cinema/CinSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CinTest {

struct ScreenHost : Cinema::ISceneHost {
    Cinema::CinScreenMetrics screen{1000, 500, 1, 0.1f, 0.2f, 2};
    bool HasWorldView() override { return worldView != nullptr; }
    void* WorldViewScene() override { return worldView; }
    bool ScreenEnabled() override { return enabled; }
    void ApplyDefaultCamera(float fov) override { Note("default camera " + std::to_string(fov)); }
    void ApplyCamera(float zNear, float zFar) override {
        Note("camera " + std::to_string(zNear) + " " + std::to_string(zFar));
    }
    void ApplyViewport() override { Note("viewport"); }
    void BindEnvironment(CIGrTexture* texture) override { Note(texture ? "environment" : "no environment"); }
    void Note(const std::string& call) {
        if (calls)
            calls->push_back(call);
    }
    void ResetFraming() override {}
    void ResetEffects() override {}
    void EndEffects() override {}
    void SetCinematicView(bool) override {}
    void ChangeFramingCount(bool) override {}
    void SetFramingMode(uint32_t mode) override { Note("mode " + std::to_string(mode)); }
    void FramingBars(const uint8_t*) override { Note("bars"); }
    const float* PictureViewport() override { return picture; }
    Script::IContext* ScriptContext() override { return script; }
    float FrameTime() override { return frameTime; }
    bool ScreenMetrics(Cinema::CinScreenMetrics* out) override {
        *out = screen;
        return true;
    }
    float picture[4] = {0, 0, 1, 1};
    Script::IContext* script = nullptr;
    float frameTime = 0.0f;
    void* worldView = nullptr;
    bool enabled = false;
    // Where the camera, viewport and framing calls go, when set.
    std::vector<std::string>* calls = nullptr;
};

using AuTest::RecordingScript;
using AuTest::ScriptStub;

// A model runtime whose models are loaded at once and do nothing; it
// counts the models it holds.
struct ModelsStub : Cinema::ICinModels {
    int held = 0;
    void* Create(const std::u16string&) override { return ++held, this; }
    void SetSecondFile(void*, const std::u16string&) override {}
    bool IsLoaded(void*) override { return true; }
    void Release(void*) override { --held; }
    void Play(void*, const Cinema::CinModelPlay&) override {}
    void SetSpeed(void*, float) override {}
    void Advance(void*, float) override {}
    void SetTransform(void*, const float*) override {}
    void SetVisible(void*, bool) override {}
    void SetFade(void*, float) override {}
    void SetTint(void*, const float*, uint64_t) override {}
    bool AttachmentPosition(void*, uint64_t, float*) override { return false; }
    bool BonePosition(void*, uint64_t, float*) override { return false; }
    void* CreateLight() override { return nullptr; }
    void ClearLight(void*) override {}
    void AddDirectionalLight(void*, const float*, const float*, float) override {}
    void ReleaseLight(void*) override {}
};

// A scene held by the test and by a stand-in for the context's list.
class PlayingScene {
public:
    ~PlayingScene() { Drop(); }
    // Loads the description, waits for its content and plays it for 0.1 s
    // of the clock that now points at.
    void Load(Scene& description, Cinema::ISceneHost* host, Cinema::INotify* notify, uint64_t* now) {
        Drop();
        bytes = Write(description);
        scene = new Cinema::CScene(host);
        scene->AddRef();
        ASSERT_TRUE(scene->LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), notify));
        scene->UpdateState();
        scene->UpdateState();
        scene->Play(0);
        scene->UpdateState();
        *now += 1000000;
        scene->UpdateState();
    }
    void Drop() {
        if (scene) {
            scene->Release();
            scene->Release();
        }
        scene = nullptr;
    }
    Cinema::CContent* Content(uint32_t i) const { return scene->Current()->GetContent(i); }

    std::vector<uint8_t> bytes;
    Cinema::CScene* scene = nullptr;
};

}  // namespace CinTest
