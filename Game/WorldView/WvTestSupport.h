/*
 * Lets the world view run in a test without the real engine modules. The fixture installs the fake
 * host, creates the world view over it and takes both down again. During a test, the host answers
 * questions from public fields that the test sets, and writes many of the commands it receives to
 * a list of strings. The fake agent works the same way for characters and gadgets: its fields are
 * the answers. Nothing is drawn or simulated, so results depend on those fields and on the world
 * view's own code.
 */
#pragma once
// For tests: a host that records what the world view asks of the modules
// below it, an agent view object, and a fixture that creates the world view
// over them.

#include "Game/WorldView/WvAgent.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvHost.h"
#include "Game/WorldView/WvRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace WvTest {

// Methods that return false here leave their output parameters alone unless noted, and most
// arguments that no test needs are discarded.
class CFakeHost : public WorldViewInt::IHost {
public:
    // Commands in the order they arrived. Tests compare the text exactly, so changing a format
    // string here means changing the expected strings as well.
    std::vector<std::string> calls;
    bool mapExists = true;
    float viewDistance = 16777.216f;
    float groundHeight = 1.0e6f;
    uint32_t metric = 1;
    uint32_t prefFlags[64] = {};
    uint32_t prefValues[64] = {};
    Vec2 stick{0, 0};
    Vec3 heading{1, 0, 0};
    Vec3 moveVector{0, 0, 0};
    IAvAgent* viewpoint = nullptr;
    IAvAgent* controlled = nullptr;
    std::map<CharClient::CCharacter*, IAvAgent*> characterViews;
    // The identity matrix, so by default clip coordinates equal world coordinates and w is 1.
    Mat44 viewProjection{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    // Returned for every frustum corner, near or far.
    Vec3 corner{0, 0, 0};
    Vec3 lookEye{0, 0, 0};
    // With lookEye, holds the latest look-at call; earlier ones are overwritten.
    Vec3 lookTarget{0, 0, 0};
    bool cinemaCovering = false;
    // Null unless a test supplies a shape, and then CollideCreateSphere returns null too.
    ICollideShapeSphere* sphere = nullptr;
    uint32_t viewProjectionReads = 0;
    bool inputEnabled = true;
    bool cursorShown = true;
    bool battle = false;
    Vec3 battlePosition{0, 0, 0};
    float battleHeading = 0.0f;

    void Log(const char* text) { calls.emplace_back(text); }
    // Integers and booleans are converted to double, so one %g format serves them all: 1 prints as
    // 1, 0.5 as 0.5, and 16777.216 as 16777.2. Calls with fewer than three values pass zeros that
    // the format does not use.
    void Logf(const char* format, double a, double b = 0.0, double c = 0.0) {
        char line[128];
        std::snprintf(line, sizeof(line), format, a, b, c);
        calls.emplace_back(line);
    }
    // Matches the whole string: "MapFinish" does not find "MapFinish 1".
    bool Called(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

    // Has its own buffer because the hexadecimal format needs an unsigned integer, while Logf
    // passes doubles.
    void GrClear(uint32_t flags, uint32_t rgba) override {
        char line[64];
        std::snprintf(line, sizeof(line), "GrClear %u %08x", flags, rgba);
        calls.emplace_back(line);
    }
    void GrFlush() override { Log("GrFlush"); }
    void GrFlushState() override { Log("GrFlushState"); }
    uint32_t GrGetMetric(uint32_t m) override {
        (void)m;
        return metric;
    }
    // Logf carries three numbers, so the fourth edge, y1, is not recorded.
    void GrSetViewport(const RectF& r) override { Logf("GrSetViewport %g %g %g", r.x0, r.y0, r.x1); }
    void GrPerfTaskBegin(const char* name) override { calls.push_back(std::string("Perf ") + name); }
    void GrPerfTaskEnd() override { Log("PerfEnd"); }
    void GrViewIdentity() override { Log("ViewIdentity"); }
    void GrViewLookAt(const Vec3& e, const Vec3& t, const Vec3& u) override {
        (void)u;
        lookEye = e;
        lookTarget = t;
        Log("ViewLookAt");
    }
    void GrWorldIdentity() override {}
    void GrProjection(const RectF& r, float fov, float n, float f) override {
        (void)r;
        Logf("Projection %g %g %g", fov, n, f);
    }
    Vec3 GrFrustumCorner(uint32_t atFar, float x, float y) override {
        (void)atFar, (void)x, (void)y;
        return corner;
    }
    // The host's own address serves as a camera handle that is not null; nothing is allocated, so
    // releasing it has nothing to free.
    void* GrCameraCreate() override { return this; }
    void GrCameraRelease(void* camera) override { (void)camera; }
    void GrCameraSetCurrentFrustum(void* camera) override { (void)camera; }
    void GrCameraGetViewProjection(void* camera, Mat44* out) override {
        (void)camera;
        // Lets a test tell a rebuilt matrix from a cached one.
        ++viewProjectionReads;
        *out = viewProjection;
    }
    bool MapExists() override { return mapExists; }
    float MapViewDistance() override { return viewDistance; }
    void MapUpdateCamera(float elapsed, const Vec3& e, const Vec3& c, const Vec3& u) override {
        (void)e, (void)c, (void)u;
        Logf("MapUpdate %g", elapsed);
    }
    void MapRenderWorld(float fov, float zFar, uint32_t clear) override {
        (void)fov;
        Logf("MapRenderWorld %g %g", zFar, clear);
    }
    void MapFinishFrame(uint32_t flag) override { Logf("MapFinish %g", flag); }
    void MapRenderFrame(float fov, float zFar, uint32_t flag) override {
        (void)fov;
        Logf("MapRenderFrame %g %g", zFar, flag);
    }
    float MapGroundHeight(const Vec3& p) override {
        (void)p;
        return groundHeight;
    }
    void MapSwitchModule(uint32_t id, uint32_t on) override { Logf("MapModule %g %g", id, on); }
    bool MapCaptureCamera(Vec3* e, Vec3* c, Vec3* u) override {
        (void)e, (void)c, (void)u;
        return false;
    }
    ICollideShapeSphere* CollideCreateSphere(float radius) override {
        (void)radius;
        // The caller receives a reference of its own to release, while the test keeps the one it
        // already holds.
        if (sphere)
            sphere->AddRef();
        return sphere;
    }
    // The collider is never dereferenced: its address, cut to 32 bits, becomes the agent id. A
    // test can thus choose an id by choosing an address. Address 3 gives id 3, which is odd, so
    // GadgetCameraMayPass lets it through.
    bool CollideAgentOf(ICollider* collider, uint32_t* type, uint32_t* id) override {
        *type = 8;
        *id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(collider));
        return true;
    }
    void PostProcBegin(uint32_t clear, uint32_t color) override { Logf("PostProcBegin %g %g", clear, color); }
    void PostProcEnd() override { Log("PostProcEnd"); }
    void ModelDebugOverlayDraw() override { Log("DebugOverlay"); }
    void ModelFilePrepare(uint32_t loadFlag, float seconds) override { Logf("ModelFilePrepare %g %g", loadFlag, seconds); }
    void ModelSetLoadMode(uint32_t mode) override { Logf("ModelLoadMode %g", mode); }
    // The index must be below 64, the size of the array; the same holds for the values below.
    uint32_t PrefGetFlag(uint32_t flag) override { return prefFlags[flag]; }
    uint32_t PrefGetValue(uint32_t value) override { return prefValues[value]; }
    // Stores as well as records, so a later PrefGetValue returns what was written.
    void PrefSetValue(uint32_t value, uint32_t data) override {
        prefValues[value] = data;
        Logf("PrefSetValue %g %g", value, data);
    }
    Vec2 GamepadStick(uint32_t s) override {
        (void)s;
        return stick;
    }
    bool FrameIsInputEnabled() override { return inputEnabled; }
    // Changes the state without a log entry, unlike the cursor call below, so tests check the
    // field itself.
    void FrameEnableInput(bool enable) override { inputEnabled = enable; }
    bool FrameIsCursorShown() override { return cursorShown; }
    void FrameShowCursor(bool show) override {
        cursorShown = show;
        Logf("ShowCursor %g", show);
    }
    IAvAgent* ViewpointAv() override { return viewpoint; }
    IAvAgent* ControlledCharacterAv() override { return controlled; }
    IAvAgent* CharacterAv(CharClient::CCharacter* character) override {
        // Uses find because the index operator would add an empty entry for an unknown character.
        const auto found = characterViews.find(character);
        return found == characterViews.end() ? nullptr : found->second;
    }
    Vec3 MovementHeading() override { return heading; }
    Vec3 MovementMoveVector() override { return moveVector; }
    // A gadget passes the camera when its id (the collider's address) is odd.
    bool GadgetCameraMayPass(uint32_t agentId) override { return (agentId & 1) != 0; }
    // Both outputs are written even when battle is false, so the return value decides whether they
    // count.
    bool MinipetBattle(Vec3* position, float* h) override {
        *position = battlePosition;
        *h = battleHeading;
        return battle;
    }
    bool CinemaGetCamera(Vec3* e, Vec3* c, Vec3* u, float* fov) override {
        (void)e, (void)c, (void)u, (void)fov;
        return false;
    }
    bool CinemaIsCoveringWorld() override { return cinemaCovering; }
    void CinemaRenderLayer(uint32_t layer) override { Logf("CinemaLayer %g", layer); }
    void CinemaSetDepthRange(float n, float f) override { Logf("CinemaDepth %g %g", n, f); }
};

// A character, or (with character false) a gadget, standing where the test
// puts it. Av() is the view as the camera is handed it.
class CFakeAgent : public IAvCharacter, public IAvGadget {
public:
    Vec3 position{0, 0, 0};
    float height = 0.0f;
    // Choose this before handing out Av(): it selects the base the view pointer comes from and
    // what AsCharacter and AsGadget answer.
    bool character = true;
    AgentId agentId = 0;
    uint32_t race = 2;
    uint32_t waterState = 0;
    float waterSurface = 0.0f;
    Vec3 facing{1, 0, 0};
    float opacity = 1.0f;
    // Tells an opacity set to 1 again from one that was never set, since the field starts at 1.
    uint32_t opacityCalls = 0;
    IAvAgent* turret = nullptr;
    float heading = 0.0f;
    // The gadget attachment that answers token 52605987 with flags 0x10000000.
    bool attached = false;
    Vec3 attachment{0, 0, 0};

    // Converts through the base that matches the flag, so the pointer handed out agrees with
    // AsCharacter or AsGadget.
    IAvAgent* Av() {
        if (character)
            return static_cast<IAvCharacter*>(this);
        return static_cast<IAvGadget*>(this);
    }

    // Its references empty when it goes, as a real view's do.
    ~CFakeAgent() override { ClearRefs(); }
    // Head of the chain of references that point at this agent; the references themselves keep it
    // up to date through SetRefFirst.
    TRef<IAvAgent>* GetRefFirst() override { return m_refs; }
    void SetRefFirst(TRef<IAvAgent>* first) override { m_refs = first; }
    void ClearRefs() override {
        TRef<IAvAgent>::ClearChain(m_refs);
        // Leaves an empty chain, so the destructor can call ClearRefs again after a test has done
        // so.
        m_refs = nullptr;
    }
    TRef<IAvAgent>* m_refs = nullptr;
    // Exactly one of AsCharacter and AsGadget answers with a pointer, depending on the flag.
    const IAvCharacter* AsCharacter() const override { return character ? this : nullptr; }
    IAvCharacter* AsCharacter() override { return character ? this : nullptr; }
    const IAvGadget* AsGadget() const override { return character ? nullptr : this; }
    IAvGadget* AsGadget() override { return character ? nullptr : this; }
    const IAvGadgetAttackTarget* AsGadgetAttackTarget() const override { return nullptr; }
    IAvGadgetAttackTarget* AsGadgetAttackTarget() override { return nullptr; }
    const IAvItem* AsItem() const override { return nullptr; }
    IAvItem* AsItem() override { return nullptr; }
    Agent::IAgent* GetAgent() override { return nullptr; }
    AgentId GetAgentId() override { return agentId; }
    const wchar* GetName() override { return nullptr; }
    Vec3& GetVisualPosition(Vec3* out) override { return *out = position; }
    // The overhead and ground points are the plain position too: the height field is not added, so
    // a test sees height take effect only where the world view itself uses GetHeight.
    Vec3& GetOverheadPosition(Vec3* out) override { return *out = position; }
    Vec3& GetDirection(Vec3* out) override { return *out = facing; }
    float GetFacing() override { return heading; }
    Vec3& GetVelocity(Vec3* out) override { return *out = Vec3{0, 0, 0}; }
    Vec3& GetPosition(Vec3* out) override { return *out = position; }
    Vec3& GetGroundPosition(Vec3* out) override { return *out = position; }
    Agent::IAgent* GetCharAgent() override { return nullptr; }
    // Answers with the unset vector, so code that looks for a bone sees none.
    Vec3& GetBonePosition(Vec3* out, uint64_t) override { return *out = AgentView::AvUnsetVector(); }
    CharClient::ICharacter* GetCharacter() override { return nullptr; }
    Composite::IComposite* GetComposite() override { return nullptr; }
    void GetModelSource(AgentView::AvModelSource*) override {}
    bool HasJumpPrepareState() override { return false; }
    void ApplySoundParameters(Audio::IScript*) override {}
    AgentView::IAvModel* CreateModelCopy(uint32_t, uint32_t, uint32_t, uint32_t, float*,
                                         Composite::IComposite**) override {
        return nullptr;
    }
    uint32_t GetMachineRequestTag() override { return 0; }
    float GetHeight() override { return height; }
    uint32_t GetRace() override { return race; }
    uint32_t GetWaterState() override { return waterState; }
    float GetWaterSurfaceHeight() override { return waterSurface; }
    bool GetAttachmentPosition(uint64_t, Vec3*) override { return false; }
    IAvAgent* GetOwnedTurret() override { return turret; }
    void SetModelOpacity(float value) override {
        opacity = value;
        ++opacityCalls;
    }
    Vec3 GetGadgetAttachmentPoint(uint32_t token, uint32_t flags) override {
        // Both the token and the flags must match. Otherwise the point is infinite in all three
        // components, which is how a missing attachment is reported.
        if (attached && token == 52605987u && flags == 0x10000000u)
            return attachment;
        const float inf = std::numeric_limits<float>::infinity();
        return Vec3{inf, inf, inf};
    }
};

// A world view over the fake host; the camera is available once prepared.
class CWorldViewTest : public testing::Test {
protected:
    // The host must be in place before the world view is created over it.
    void SetUp() override {
        WorldViewHostSet(&host);
        WorldViewCreate();
    }
    void TearDown() override {
        // A test may already have destroyed the world view itself. The host is removed last, so it
        // can still answer calls made during destruction.
        if (WorldViewExists())
            WorldViewDestroy();
        WorldViewHostSet(nullptr);
    }
    WorldViewInt::CContext* Context() { return WorldViewContextGet(); }
    WorldViewInt::Camera::CCameraManager* Manager() { return WorldViewInt::Camera::CCameraManager::Get(); }
    // Dereferences the manager without a check, so the world view must still exist.
    WorldViewInt::Camera::CControlledCamera& Camera() { return Manager()->GetCamera(); }
    void Prepare() {
        const float position[3] = {0, 0, 0};
        WorldView()->PrepareGameRenderer(position, 0.0f, 0);
    }
    // Prepares first, because the game renderer's camera is available only after that.
    void UseGame() {
        Prepare();
        WorldView()->UseGameRenderer();
    }

    // Google Test builds a new fixture for each test, so the fields and the call list start from
    // their defaults every time.
    CFakeHost host;
};

}  // namespace WvTest
