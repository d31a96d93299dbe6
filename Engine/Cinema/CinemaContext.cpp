/*
 * Runs the cinematics behind one context object: it owns the screen and the script context, and
 * holds a reference to each scene in its list. Init must come before updating or rendering; Update
 * then steps the scenes and drops finished ones, Render draws those that are playing, and Shutdown
 * lets go of everything. Scenes reach the screen, the script context and the frame time through
 * the private host methods, so both directions of control meet in the same few members.
 */
#include "Engine/Cinema/CinemaContext.h"

#include "Core/Common/ContextSlot.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Cinema/CinCameraMath.h"
#include "Engine/Cinema/CinLog.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Cinema/CinScriptFunctions.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Gr/GrDevice.h"
#include "Services/FileUtil/FileTable.h"
#include "Services/Script/Script.h"

#include <chrono>
#include <cmath>
#include <list>

namespace Cinema {

namespace {

// The texture slot of the sequence's environment cube.
constexpr uint32_t CIN_ENVIRONMENT_SLOT = 1;
constexpr uint32_t METRIC_6 = 6;

// A null out is skipped, so callers of the camera and basis queries can leave out vectors they
// don't need.
void Copy3(const Vec3& v, float out[3]) {
    if (out) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    }
}

// Taken from a steady clock, so a change of the system time doesn't move it. Whole milliseconds:
// 12345 ms gives 12.345.
float Seconds() {
    using namespace std::chrono;
    return static_cast<float>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) / 1000.0f;
}

// ISceneHost is a private base: outside callers see just IContext, while NewScene can still pass
// this object to a scene as its host.
class CContext final : public IContext, private ISceneHost {
public:
    // Frees nothing itself; Shutdown must already have emptied the list and deleted the screen.
    ~CContext() override { ASSERTMSG(m_scenes.empty() && !m_screen, "!m_sceneList.Head() && !m_screen"); }

    uint32_t IsActive() override { return !m_scenes.empty() && m_screen && m_screen->IsEnabled(); }

    // The first scene in list order that is playing, has a current sequence and yields a camera
    // wins, so the oldest scene has priority. Results go through locals, which leaves the caller's
    // values untouched when 0 is returned.
    uint32_t GetCamera(float position[3], float target[3], float up[3], float* fov) override {
        if (!m_initialized)
            return 0;
        for (CScene* scene : m_scenes) {
            if (!scene->IsPlaying() || !scene->Current())
                continue;
            Vec3 p, t, u;
            float f = 0;
            if (scene->Current()->Cameras().GetLookAt(&p, &t, &u, &f)) {
                Copy3(p, position);
                Copy3(t, target);
                Copy3(u, up);
                if (fov)
                    *fov = f;
                return 1;
            }
        }
        return 0;
    }

    uint32_t GetCameraAngles(float position[3], float* yaw, float* pitch, float* roll, float* fov) override {
        if (!m_initialized)
            return 0;
        for (CScene* scene : m_scenes) {
            if (!scene->IsPlaying() || !scene->Current())
                continue;
            Vec3 p;
            // Only the position needs a local, for the null check in Copy3; the other pointers go
            // straight to the camera.
            if (scene->Current()->Cameras().GetAngles(&p, yaw, pitch, roll, fov)) {
                Copy3(p, position);
                return 1;
            }
        }
        return 0;
    }

    uint32_t GetLanguage() override { return m_language; }

    void Init() override {
        CinemaLogOpen(0);
        m_screen = new CScreen;
        m_screen->Init();
        m_script = ScriptContextCreate();
        CinRegisterScriptFunctions(m_script);
        // Set last, because methods that test this flag then use m_screen without a null check.
        m_initialized = 1;
    }

    uint32_t IsPreviewMode() override { return m_previewMode; }

    IScene* CreateScene(const wchar* path, INotify* notify) override {
        CScene* scene = NewScene();
        // When the table has no answer the path is used as given. A null path skips the lookup and
        // reaches the scene as null.
        const wchar* resolved = path ? FileTableResolvePath(path) : nullptr;
        scene->LoadFromFile(resolved ? resolved : path, notify);
        return scene;
    }

    IScene* CreateSceneFromMemory(const void* data, uint32_t bytes, INotify* notify) override {
        CScene* scene = NewScene();
        scene->LoadFromMemory(data, bytes, notify);
        return scene;
    }

    void Render(uint32_t pass) override {
        if (!m_initialized)
            return;
        bool playing = false;
        for (CScene* scene : m_scenes)
            playing = playing || scene->IsPlaying();
        // Leaving here, before any device state is touched, means there is nothing to restore.
        if (!playing)
            return;
        // Kept so that the value can be put back after the scenes have drawn. Between here and the
        // restore there must be no early return, or the zero set below would stay in force for
        // later drawing.
        const uint32_t metric = GrGetMetric(METRIC_6);
        // The metric stays as it is in just one case: a world view is set and the screen is not
        // enabled.
        if (m_screen->IsEnabled() || !m_screen->WorldView()) {
            GrSetModeMetric(GR_MODE_WINDOWED, METRIC_6, 0);
            GrSetModeMetric(GR_MODE_FULLSCREEN, METRIC_6, 0);
        }
        m_screen->BeginPass(pass);
        for (CScene* scene : m_scenes)
            if (scene->IsPlaying())
                scene->RenderPass(pass);
        GrSetModeMetric(GR_MODE_WINDOWED, METRIC_6, metric);
        GrSetModeMetric(GR_MODE_FULLSCREEN, METRIC_6, metric);
        GrFlush();
    }

    // The text goes to the scenes now in the list and is not stored here, so a scene created later
    // doesn't receive it.
    void SetTextVariable(uint32_t index, const wchar* text) override {
        for (CScene* scene : m_scenes)
            scene->SetText(index, text);
    }

    void SetLogLevel(int32_t level) override { CinemaLogSetLevel(static_cast<uint32_t>(level)); }

    void SetWorldView(void* target) override {
        if (m_screen)
            m_screen->SetWorldView(target);
    }

    void SetLanguage(uint32_t index) override { m_language = index; }
    void SetPreviewMode() override { m_previewMode = 1; }

    void ApplyCamera(float zNear, float zFar) override {
        if (!m_initialized)
            return;
        float position[3], yaw = 0, pitch = 0, roll = 0, fov = 0;
        // position has no value until this succeeds, so nothing may be applied after a 0.
        if (!GetCameraAngles(position, &yaw, &pitch, &roll, &fov))
            return;
        ASSERTMSG(fov >= 0.0f, "fov >= 0.0f");
        m_screen->ApplyViewAngles(position, yaw, pitch, roll);
        m_screen->ApplyProjection(zNear, zFar, fov);
    }

    void Shutdown() override {
        for (CScene* scene : m_scenes) {
            // Content goes first, while m_screen and m_script are still set for the host methods.
            // It is released explicitly because another holder's reference can keep the scene
            // object itself alive past this call.
            scene->ReleaseContent();
            scene->Release();
        }
        m_scenes.clear();
        if (m_screen) {
            m_screen->Shutdown();
            delete m_screen;
            // Cleared so that the host methods' null checks work after shutdown and a repeated
            // call doesn't delete twice.
            m_screen = nullptr;
        }
        if (m_script)
            m_script->Release();
        m_script = nullptr;
        CinemaLogClose();
        m_initialized = 0;
    }

    void Update(float frameTime) override {
        if (!m_initialized)
            return;
        // Comes before the empty-list test, so the log gets its frame time even when no scene
        // exists.
        CinemaLogFrame(Seconds());
        if (m_scenes.empty())
            return;
        // Stored before the scenes are updated, since they read it through FrameTime.
        m_frameTime = frameTime;
        m_screen->Update(frameTime, true);
        for (auto it = m_scenes.begin(); it != m_scenes.end();) {
            CScene* scene = *it;
            scene->UpdateState();
            // A count of 1 is the list's own reference. A finished scene that someone else still
            // holds stays in the list and is tested again on the next update.
            if (scene->IsDone() && scene->GetRefCount() == 1) {
                scene->ReleaseContent();
                // Erased before Release, so the list never holds a pointer to a scene that Release
                // may have destroyed; erase also supplies the next position.
                it = m_scenes.erase(it);
                scene->Release();
            } else {
                ++it;
            }
        }
        GrFlush();
    }

    void AnglesToBasis(float yaw, float pitch, float roll, float forward[3], float up[3], float side[3]) override {
        const CinBasis b = CinAnglesToBasis(yaw, pitch, roll);
        Copy3(b.forward, forward);
        Copy3(b.up, up);
        Copy3(b.side, side);
    }

    void DirectionToAngles(const float from[3], const float to[3], float* yaw, float* pitch) override {
        CinDirectionToAngles(Vec3{from[0], from[1], from[2]}, Vec3{to[0], to[1], to[2]}, yaw, pitch);
    }

    uint32_t GetUserValue() override { return m_userValue; }

    // Black bars of the given opacity.
    void DrawFraming(float alpha) override {
        if (!m_initialized || m_scenes.empty())
            return;
        // The clamp keeps the value in 0 to 255 for the cast: 0.5 gives 127.5, floored to 127, and
        // 2.0 gives 255. An alpha that is not a number becomes 0, as fmax returns its other
        // argument.
        const float a = std::floor(std::fmin(std::fmax(alpha, 0.0f), 1.0f) * 255.0f);
        const uint8_t black[4] = {0, 0, 0, static_cast<uint8_t>(a)};
        m_screen->FramingBars(black);
    }

    void SetLogCallback(LogCallback callback) override { CinemaLogSetCallback(callback); }
    void SetUserValue(uint32_t value) override { m_userValue = value; }
    void Reserved(uint32_t) override {}

    void SetViewport(float left, float top, float right, float bottom) override {
        if (m_initialized && m_screen)
            m_screen->SetViewportRect(left, top, right, bottom);
    }

    uint32_t SceneCount() const { return static_cast<uint32_t>(m_scenes.size()); }

private:
    // The AddRef is the list's reference, given back by the Release in Update or Shutdown. The
    // scene joins the list before it is loaded.
    CScene* NewScene() {
        CScene* scene = new CScene(this);
        scene->AddRef();
        m_scenes.push_back(scene);
        return scene;
    }

    Script::IContext* ScriptContext() override { return m_script; }
    // This and the other host methods that use the screen check it for null, as a scene kept alive
    // by another holder can outlast Shutdown.
    void SetCinematicView(bool enabled) override {
        if (m_screen)
            m_screen->SetEnabled(enabled);
    }
    bool HasWorldView() override { return m_screen && m_screen->WorldView(); }
    void* WorldViewScene() override { return m_screen ? m_screen->WorldView() : nullptr; }
    bool ScreenEnabled() override { return m_screen && m_screen->IsEnabled(); }
    void ApplyDefaultCamera(float fov) override {
        if (m_screen)
            m_screen->ApplyDefaultCamera(fov);
    }
    void ApplyViewport() override {
        // Without a device the whole step is skipped, flush included.
        if (!m_screen || !GrDeviceIsAvailable())
            return;
        m_screen->ApplyViewport();
        GrFlush();
    }
    void BindEnvironment(CIGrTexture* texture) override {
        if (GrDeviceIsAvailable())
            GrSetTexture(texture, CIN_ENVIRONMENT_SLOT);
    }
    void ChangeFramingCount(bool up) override {
        if (m_screen)
            m_screen->ChangeFramingCount(up);
    }
    void SetFramingMode(uint32_t mode) override {
        if (m_screen)
            m_screen->SetMode(mode);
    }
    const float* PictureViewport() override {
        // Without a screen the viewport is the full 0 to 1 range; static, so the returned pointer
        // stays valid.
        static const float s_whole[4] = {0, 0, 1, 1};
        return m_screen ? m_screen->Framing().Viewport() : s_whole;
    }
    float FrameTime() override { return m_frameTime; }
    // On false, out is left unwritten. Width and height come from the device, the rest from the
    // screen's framing.
    bool ScreenMetrics(CinScreenMetrics* out) override {
        if (!m_screen)
            return false;
        const CFraming& f = m_screen->Framing();
        out->width = static_cast<float>(GrGetMetric(GR_METRIC_WIDTH));
        out->height = static_cast<float>(GrGetMetric(GR_METRIC_HEIGHT));
        out->pictureWidth = f.PictureWidth();
        out->barFirst = f.BarFirst();
        out->barSecond = f.BarSecond();
        out->aspect = f.Aspect();
        out->uiScale = f.UiScale();
        return true;
    }
    void FramingBars(const uint8_t colour[4]) override {
        if (m_screen)
            m_screen->FramingBars(colour);
    }
    void ResetFraming() override {
        if (m_screen)
            m_screen->SetMode(0);
    }
    void ResetEffects() override {
        if (m_screen)
            m_screen->ResetEffects();
    }
    void EndEffects() override {
        if (m_screen)
            m_screen->EndEffects();
    }

    uint32_t m_initialized = 0;
    // The language, user value and preview flag don't depend on Init and survive Shutdown; the
    // preview flag, once set, is not cleared.
    uint32_t m_language = 0;
    uint32_t m_userValue = 0;
    uint32_t m_previewMode = 0;
    CScreen* m_screen = nullptr;
    Script::IContext* m_script = nullptr;
    float m_frameTime = 0.0f;
    // In creation order, which is also the order of update, drawing and camera choice. A list
    // keeps its iterators valid when a scene is appended during the update loop.
    std::list<CScene*> m_scenes;
};

TContextSlot<IContext, CContext> s_slot;

}  // namespace

}  // namespace Cinema

Cinema::IContext* CinemaContext() {
    return Cinema::s_slot.Get();
}

void CinemaContextSet(Cinema::IContext* context) {
    Cinema::s_slot.Set(context);
}
