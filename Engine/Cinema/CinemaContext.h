#pragma once
// The cinematics engine's one entry point: the loaded scenes, the cinema
// screen and the cinema log. The view starts and stops it and advances it
// each frame; the world view asks it for the cinematic camera and has it
// draw its passes; the cinematics client and interface scenes create
// scenes. Main thread only.

#include "Core/Basics/Types.h"

namespace Cinema {

class INotify;
class IScene;

using LogCallback = void (*)(uint32_t level, const char* text);

class IContext {
public:
    virtual ~IContext() = default;
    // 1 while a scene is listed and the screen is enabled.
    virtual uint32_t IsActive() = 0;
    // The camera of the first playing scene that yields one (every output
    // may be null; the field of view in radians); 0 when none does.
    virtual uint32_t GetCamera(float position[3], float target[3], float up[3], float* fov) = 0;
    virtual uint32_t GetCameraAngles(float position[3], float* yaw, float* pitch, float* roll, float* fov) = 0;
    virtual uint32_t GetLanguage() = 0;
    virtual void Init() = 0;
    virtual uint32_t IsPreviewMode() = 0;
    // A scene loading from the file (resolved through the file table), with
    // one reference for the caller and one for the list; also when the file
    // does not open (the scene is then empty and has told its observer).
    virtual IScene* CreateScene(const wchar* path, INotify* notify) = 0;
    virtual IScene* CreateSceneFromMemory(const void* data, uint32_t bytes, INotify* notify) = 0;
    // Draws pass 0 (after the world), 1 (the overlay) or 2 (after the
    // interface) of every playing scene.
    virtual void Render(uint32_t pass) = 0;
    virtual void SetTextVariable(uint32_t index, const wchar* text) = 0;
    virtual void SetLogLevel(int32_t level) = 0;
    // The world view's scene; while set, scenes play inside the world view.
    virtual void SetWorldView(void* target) = 0;
    virtual void SetLanguage(uint32_t index) = 0;
    virtual void SetPreviewMode() = 0;
    virtual void ApplyCamera(float zNear, float zFar) = 0;
    virtual void Shutdown() = 0;
    virtual void Update(float frameTime) = 0;
    virtual void AnglesToBasis(float yaw, float pitch, float roll, float forward[3], float up[3], float side[3]) = 0;
    virtual void DirectionToAngles(const float from[3], const float to[3], float* yaw, float* pitch) = 0;
    virtual uint32_t GetUserValue() = 0;
    virtual void DrawFraming(float alpha) = 0;
    virtual void SetLogCallback(LogCallback callback) = 0;
    virtual void SetUserValue(uint32_t value) = 0;
    virtual void Reserved(uint32_t value) = 0;
    virtual void SetViewport(float left, float top, float right, float bottom) = 0;
};

}  // namespace Cinema

Cinema::IContext* CinemaContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void CinemaContextSet(Cinema::IContext* context);
