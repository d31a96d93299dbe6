/*
 * Stands in for the game behind a movement context: a test sets public fields to choose the
 * answers, runs the context, then reads back what it was told to do. Orders are logged by name in
 * call order, with the arguments of some kept in lists of their own. Camera turns, camera modes,
 * chase releases and teleports go only to their own lists.
 */
#pragma once
// A recording movement host for the module's tests.

#include "Game/Movement/MvContext.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace MovementTest {

using namespace Movement;

// The interface has a protected, non-virtual destructor, so a host cannot be deleted through it;
// tests hold this one by value.
class CFakeHost final : public IContextHost {
public:
    bool canMove = true;
    uint32_t group = STATE_GROUP_LAND;
    bool airborne = false;
    // The clock stands still until a test changes it.
    uint32_t now = 1000;
    Vec3 cameraForward{1, 0, 0};
    bool cameraFrame = true;
    bool firstPerson = false;
    bool gamepadUi = false;
    bool freeLooking = false;
    std::vector<float> cameraTurns;
    // Filled together with moves, so the same index in both describes one MoveDir.
    std::vector<Vec3> moveFacings;
    // Runs inside MoveDir when set, which lets a test call back into the context in the middle of
    // an order.
    std::function<void()> onMoveDir;
    bool hasTarget = false;
    Vec3 toTarget{0, 0, 0};
    float radii = 0;
    Vec3 agentFacing{1, 0, 0};
    bool hasAgent = true;
    Vec3 agentVelocity{0, 0, 0};
    bool agentAtRest = true;
    bool queued = false;
    bool cameraDueling = false;
    // Set by the test and cleared by ReleaseChase, so it is both an answer and a result.
    bool chasing = false;
    Vec3 toChased{0, 0, 0};
    // Also takes Attach, Detach and CameraTarget, so its size is not a count of movement orders
    // alone.
    std::vector<std::string> orders;
    std::vector<Vec3> moves;
    std::vector<uint32_t> evades;
    std::vector<std::pair<uint32_t, bool>> modes;
    bool hasCharacter = true;
    Vec3 toAgent{0, 0, 0};
    std::vector<Vec3> faces;
    bool teleportAllowed = true;
    std::vector<Vec3> teleports;
    bool hasLocation = true;
    Vec3 locationPosition{0, 0, 0};
    Vec3 locationDirection{1, 0, 0};
    std::vector<std::pair<float, float>> yawPitch;
    bool hasCamera = true;
    Vec3 rayOrigin{0, 0, 0};
    Vec3 rayDirection{0, 0, 0};
    bool rayHits = false;
    Vec3 rayHit{0, 0, 0};
    Vec3 castFrom{0, 0, 0};
    Vec3 castTo{0, 0, 0};
    uint32_t castMask = 0;

    bool HasCharacter() override { return hasCharacter; }
    bool CanMove() override { return canMove; }
    uint32_t StateGroup() override { return group; }
    bool IsAirborne() override { return airborne; }
    bool CanJump() override { return true; }
    uint32_t NowMs() override { return now; }
    bool GamepadUiShown() override { return gamepadUi; }
    bool FirstPerson() override { return firstPerson; }
    bool CameraDueling() override { return cameraDueling; }
    Vec2 sticks[2] = {{0, 0}, {0, 0}};
    Vec2 Stick(uint32_t stick) override { return stick < 2 ? sticks[stick] : Vec2{0, 0}; }
    // The outputs are written even when the answer is false, as in the other queries here. With
    // the position at the origin, the look-at point doubles as the forward vector.
    bool CameraFrame(Vec3* position, Vec3* lookAt) override {
        *position = Vec3{0, 0, 0};
        *lookAt = cameraForward;
        return cameraFrame;
    }
    bool IsCameraFreeLooking() override { return freeLooking; }
    void RotateCamera(float radians) override { cameraTurns.push_back(radians); }
    void SetCameraMode(uint32_t mode, bool on) override { modes.emplace_back(mode, on); }
    bool Target(Vec3* v, float* r) override {
        *v = toTarget;
        *r = radii;
        return hasTarget;
    }
    bool Agent(Vec3* facing, Vec3* velocity, bool* atRest) override {
        *facing = agentFacing;
        *velocity = agentVelocity;
        *atRest = agentAtRest;
        return hasAgent;
    }
    bool ChaseTarget(Vec3* v) override {
        *v = toChased;
        return chasing;
    }
    // Only a release that ends a chase is recorded, so a call without one leaves no trace.
    void ReleaseChase(bool clearAction) override {
        if (chasing)
            releases.push_back(clearAction);
        chasing = false;
    }
    std::vector<bool> releases;
    bool chasedIsTarget = true;
    bool ChasesOtherThanTarget() override { return chasing && !chasedIsTarget; }
    void MoveDir(const Vec3& move, const Vec3& facing) override {
        orders.push_back("MoveDir");
        moves.push_back(move);
        moveFacings.push_back(facing);
        // Called after the order is recorded, so the callback already finds it in the lists.
        if (onMoveDir)
            onMoveDir();
    }
    void Rotate(float) override { orders.push_back("Rotate"); }
    void MoveStop() override { orders.push_back("MoveStop"); }
    void Face(const Vec3& facing) override {
        orders.push_back("Face");
        faces.push_back(facing);
    }
    void Jump() override { orders.push_back("Jump"); }
    void Evade(uint32_t direction) override {
        orders.push_back("Evade");
        evades.push_back(direction);
    }
    void EnterWalkMode() override { orders.push_back("EnterWalk"); }
    void LeaveWalkMode() override { orders.push_back("LeaveWalk"); }
    bool IsQueuedOrderInterruptible() override { return true; }
    void Interrupt() override { orders.push_back("Interrupt"); }
    // Succeeds whatever hasCharacter says; that field answers the queries only.
    bool AttachCharacter() override {
        orders.push_back("Attach");
        return true;
    }
    void DetachCharacter() override { orders.push_back("Detach"); }
    bool DoubleTapToEvade() override { return true; }
    // Reports no key as held, so held input reaches the context only through its ControlDown and
    // ControlUp.
    bool IsControlDown(uint32_t) override { return false; }
    // Follows from the group, so the two answers cannot contradict each other.
    bool IsUnderWater() override { return group == STATE_GROUP_UNDER_WATER; }
    bool HasQueuedOrder() override { return queued; }
    void SetCameraTargetToSelection() override { orders.push_back("CameraTarget"); }
    // Gives the same offset for any agent, and never looks at the pointer.
    bool OffsetToAgent(Agent::IAgent*, Vec3* offset) override {
        *offset = toAgent;
        return hasCharacter;
    }
    // Records the point first, so a refused teleport shows up in the list as well.
    bool Teleport(const Vec3& point) override {
        teleports.push_back(point);
        return teleportAllowed;
    }
    bool MapLocation(uint32_t, Vec3* position, Vec3* direction) override {
        *position = locationPosition;
        *direction = locationDirection;
        return hasLocation;
    }
    void SetCameraYawPitch(float yaw, float pitch) override { yawPitch.emplace_back(yaw, pitch); }
    bool ScreenRay(const Vec2&, Vec3* origin, Vec3* direction) override {
        *origin = rayOrigin;
        *direction = rayDirection;
        return hasCamera;
    }
    bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit) override {
        castFrom = from;
        castTo = to;
        castMask = mask;
        *hit = rayHit;
        return rayHits;
    }

    // Compares whole names, case included. A name that is never logged counts 0, so a misspelt one
    // would satisfy a check for zero.
    size_t Count(const char* order) const {
        size_t n = 0;
        for (const auto& o : orders)
            n += o == order;
        return n;
    }
};

}  // namespace MovementTest
