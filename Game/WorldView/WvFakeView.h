/*
 * Stands in for the camera side of the game, with its public fields as the whole means of control:
 * a test sets the answer fields before the code under test runs and reads the recording fields
 * afterwards. Zooms, looks, camera modes and rays go to vectors of their own, while keys,
 * commands, manual heading and look-behind share one string log so that their relative order can
 * be checked. The other overrides are stubs that ignore their arguments and leave output
 * parameters untouched. Nothing is cleared between calls, so records pile up until the test
 * empties them.
 */
#pragma once
// For tests: a world view that records what its callers ask of the camera
// and answers with the values a test sets, installed for its lifetime.

#include "Game/WorldView/WvContext.h"

#include <string>
#include <vector>

namespace WorldViewTest {

// A world view that records what the parts ask of the camera.
class CFakeWorldView final : public IWorldView {
public:
    // Registers the object's own address, so the fake has to stay where it was built for as long
    // as it is installed.
    CFakeWorldView() { WorldViewSetForTest(this); }
    // Sets null instead of putting an earlier view back, so two fakes do not nest: when the inner
    // one ends, the outer one is no longer installed either.
    ~CFakeWorldView() override { WorldViewSetForTest(nullptr); }

    void MouseWheel(int32_t clicks) override { zooms.push_back(clicks); }
    // Reads two floats from delta. Buttons 2 with a delta of (3, -1) is stored as {2, 3, -1}, the
    // button mask turned to float so that one vector holds all of it.
    void MouseMove(uint32_t buttons, const float* delta) override {
        looks.push_back({static_cast<float>(buttons), delta[0], delta[1]});
    }
    // Any nonzero on is logged alike: mode 3 with on = 5 gives "3 on", with on = 0 "3 off".
    uint32_t SetCameraMode(uint32_t mode, uint32_t on) override {
        modes.push_back(std::to_string(mode) + (on ? " on" : " off"));
        return 1;
    }
    uint32_t IsLeftButtonLook() override { return leftButtonLook; }
    void SetLeftButtonLook(uint32_t on) override { leftButtonLook = on; }
    uint32_t IsCameraAvailable() override { return camera; }
    void SetCameraTargetAgent(Agent::IAgent* agent) override { chased = agent; }
    // The key is logged whether or not it is handled. A caller that passes handled gets it written
    // both ways, 1 for handledKey and 0 for the rest, so it needs no start value.
    void KeyDown(uint32_t key, uint32_t* handled) override {
        calls->push_back("view down " + std::to_string(key));
        if (handled)
            *handled = key == handledKey ? 1 : 0;
    }
    // The ray does not depend on the screen point; that is only recorded, so a test can check what
    // was asked apart from what was answered.
    void GetWorldRay(const float* screenPoint, Vec3* origin, Vec3* direction) override {
        rays.push_back({screenPoint[0], screenPoint[1]});
        *origin = rayOrigin;
        *direction = rayDirection;
    }
    void ProjectToScreen(const Vec3& worldPoint, Vec2* screenPoint, float* depth) override {
        (void)worldPoint;
        *screenPoint = projected;
        *depth = projectedDepth;
    }
    void Advance(float elapsed, float realElapsed) override { (void)elapsed; (void)realElapsed; }
    void AddCameraYaw(float delta) override { (void)delta; }
    // A count and not a switch: two disables and one enable leave 1. An enable without its disable
    // shows as -1.
    void DisableWorldRender() override { ++worldRenderOff; }
    void EnableWorldRender() override { --worldRenderOff; }
    void StartCameraTrail() override { }
    void StopCameraTrail() override { }
    void GetDebugCameraKeys(uint32_t* keyCount, const uint32_t** keyArray) override { (void)keyCount; (void)keyArray; }
    uint32_t IsCameraHeadingManual() override { return 0; }
    Vec3* GetCameraHeading(Vec3* out) override { (void)out; return nullptr; }
    // Hands out a pointer into the buttons vector, which holds only until the test next changes
    // that vector.
    void GetDebugCameraButtons(uint32_t* buttonCount, const uint32_t** buttonArray) override {
        *buttonCount = static_cast<uint32_t>(buttons.size());
        *buttonArray = buttons.data();
    }
    float GetCameraPitch() override { return 0; }
    // The field of view is fixed at 1; the look-behind argument is kept but does not turn the
    // pose.
    void GetCameraPose(uint32_t lookBehind, Vec3* eye, Vec3* center, float* fov) override {
        poseLookBehind = lookBehind;
        *eye = cameraEye;
        *center = cameraCenter;
        *fov = 1.0f;
    }
    void GetCameraPlainPose(uint32_t lookBehind, Vec3* eye, Vec3* center, float* fov) override { (void)lookBehind; (void)eye; (void)center; (void)fov; }
    void GetDepthRange(float* zNear, float* zFar) override {
        *zNear = depthNear;
        *zFar = depthFar;
    }
    void AddNotify(IWorldViewNotify* notify) override { (void)notify; }
    void RemoveNotify(IWorldViewNotify* notify) override { (void)notify; }
    uint32_t CameraCommand(uint32_t code) override {
        calls->push_back("view command " + std::to_string(code));
        return 0;
    }
    void KeyUp(uint32_t key) override { calls->push_back("view up " + std::to_string(key)); }
    uint32_t PrepareGameRenderer(const float* position, float heading, uint32_t loadFlag) override { (void)position; (void)heading; (void)loadFlag; return 0; }
    void Render(float elapsed, uint32_t eye) override { (void)elapsed; (void)eye; }
    void SetCameraYawPitch(float yaw, float pitch) override { (void)yaw; (void)pitch; }
    void SetCameraManualHeading(uint32_t on) override { calls->push_back("view heading " + std::to_string(on)); }
    void SetCameraDuelingAgent(Agent::IAgent* agent) override { (void)agent; }
    void SetCameraLookBehind(uint32_t on) override { calls->push_back("view behind " + std::to_string(on)); }
    void SetCameraOverride(const Content::CCameraDef* definition) override { (void)definition; }
    void StartCameraShake(uint32_t method, float amplitude, float period, float duration, float fadeTime) override { (void)method; (void)amplitude; (void)period; (void)duration; (void)fadeTime; }
    void StartCameraSpring(float velocity, const float* direction, float stiffness, float damping) override { (void)velocity; (void)direction; (void)stiffness; (void)damping; }
    uint32_t SetCameraFocusToken(uint32_t tokenLow, uint32_t tokenHigh) override { (void)tokenLow; (void)tokenHigh; return 0; }
    uint32_t SetCameraProgress(float t) override { (void)t; return 0; }
    uint32_t SetViewport(const float* rect) override { (void)rect; return 0; }
    void UseCinemaRenderer() override { }
    void UseGameRenderer() override { }
    void ReleaseRenderers() override { }
    void ReleaseMapCollision() override {}

    std::vector<int32_t> zooms;
    // Keys, camera commands, manual heading and look-behind, in call order;
    // a test may point it at a log that other fakes share.
    std::vector<std::string> ownCalls;
    // Must not be null, as the logging methods use it unchecked. A shared log has to outlive the
    // calls made on this fake.
    std::vector<std::string>* calls = &ownCalls;
    // The key that KeyDown reports handled.
    uint32_t handledKey = ~0u;
    std::vector<uint32_t> buttons;
    float depthNear = 1.0f;
    float depthFar = 10000.0f;
    std::vector<std::vector<float>> looks;
    std::vector<std::string> modes;
    std::vector<std::vector<float>> rays;
    uint32_t leftButtonLook = 0;
    uint32_t camera = 1;
    // How many callers keep the world from being drawn.
    int32_t worldRenderOff = 0;
    Agent::IAgent* chased = nullptr;
    Vec3 rayOrigin{0, 0, 0};
    Vec3 rayDirection{0, 0, 1};
    Vec2 projected{0, 0};
    float projectedDepth = 1.0f;
    // The default eye and center lie one unit apart along x, so code that normalizes the view
    // direction has a length to divide by.
    Vec3 cameraEye{0, 0, 0};
    Vec3 cameraCenter{1, 0, 0};
    // Starts at a value other than 0 and 1, so a test can tell that no pose was asked for yet.
    uint32_t poseLookBehind = 0xFFFFFFFFu;  // of the last GetCameraPose
};

}  // namespace WorldViewTest
