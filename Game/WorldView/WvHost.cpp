/*
 * Carries the world view's requests to the engine and game modules and holds the slot through
 * which the host is found. The installed host keeps no state: it looks up the current map or
 * context in each call, so a change of map takes effect with the next one. Without a map, drawing
 * requests do nothing and distances and heights come back as 0. Queries that can fail return false
 * and leave their vector outputs as they were.
 */
#include "Game/WorldView/WvHost.h"

#include "Core/Common/ContextSlot.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Map/Collide/CollideApi.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapPerfTool.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelDebug.h"
#include "Engine/PostProc/PostProcContext.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/AgentView/AvChar.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/MinipetBattle/MinipetBattleContext.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Pref/Pref.h"

namespace WorldViewInt {
namespace {

class CHost final : public IHost {
public:
    // The leading :: names the global function. Without it the name would find this method, which
    // would call itself without end; the same holds for the other methods named like the function
    // they forward to.
    void GrClear(uint32_t flags, uint32_t rgba) override { ::GrClear(flags, rgba); }
    void GrFlush() override { ::GrFlush(); }
    void GrFlushState() override { ::GrFlushState(); }
    uint32_t GrGetMetric(uint32_t metric) override { return ::GrGetMetric(metric); }
    void GrSetViewport(const RectF& rect) override { ::GrSetViewport(GrRect{rect.x0, rect.y0, rect.x1, rect.y1}); }
    void GrPerfTaskBegin(const char* name) override { ::GrPerfTaskBegin(name); }
    void GrPerfTaskEnd() override { ::GrPerfTaskEnd(); }
    void GrViewIdentity() override { GrTransIdentity(GR_TRANSFORM_VIEW); }
    void GrViewLookAt(const Vec3& eye, const Vec3& target, const Vec3& up) override {
        GrTransLookAt(GR_TRANSFORM_VIEW, eye, target, up);
    }
    void GrWorldIdentity() override { GrTransIdentity(GR_TRANSFORM_WORLD); }
    // Sets the projection: a perspective applies to what stands, so it
    // starts from identity (else each frame's would multiply the last one's).
    void GrProjection(const RectF& rect, float fov, float zNear, float zFar) override {
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspectiveFovRect(GR_TRANSFORM_PROJECTION, rect, fov, zNear, zFar);
    }
    Vec3 GrFrustumCorner(uint32_t atFar, float x, float y) override {
        Vec3 out;
        // Works from the transforms now on the device, so view and projection must be set before a
        // corner is asked for.
        GrTransUnproject(&out, atFar, x, y);
        return out;
    }
    void* GrCameraCreate() override { return ::GrCameraCreate(); }
    // The handle must be one that GrCameraCreate returned, since a cast from void* checks nothing.
    // After the release it must not be used again.
    void GrCameraRelease(void* camera) override { static_cast<CIGrCamera*>(camera)->Release(); }
    void GrCameraSetCurrentFrustum(void* camera) override {
        ::GrCameraSetCurrentFrustum(static_cast<CIGrCamera*>(camera));
    }
    void GrCameraGetViewProjection(void* camera, Mat44* out) override {
        GrCameraGetViewProjMatrix(static_cast<CIGrCamera*>(camera), out);
    }

    bool MapExists() override { return MapThunkIsMapCreated(); }
    // Returns 0 when there is no map, which a caller has to tell apart from a real distance
    // through MapExists.
    float MapViewDistance() override {
        NMap::CMap* map = MapThunkGetMap();
        if (!map)
            return 0.0f;
        Vec3 position;
        // The distance is taken at the position the map itself holds for its camera, not at a pose
        // the caller is still working out. The two nulls are outputs not wanted here.
        map->GetCamera(&position, nullptr, nullptr);
        return map->GetViewDistance(position, 0);
    }
    void MapUpdateCamera(float elapsed, const Vec3& eye, const Vec3& center, const Vec3& up) override {
        // The map is fetched and tested in one step, so the update is dropped quietly when no map
        // is loaded.
        if (NMap::CMap* map = MapThunkGetMap())
            map->Update(elapsed, eye, center, up);
    }
    // Opens a world frame that MapFinishFrame has to close. The split lets a caller draw further
    // things, such as a cinema layer, in between.
    void MapRenderWorld(float fov, float zFar, uint32_t clear) override {
        if (NMap::CMap* map = MapThunkGetMap())
            map->RenderBegin(fov, zFar, clear);
    }
    void MapFinishFrame(uint32_t flag) override {
        if (NMap::CMap* map = MapThunkGetMap())
            map->RenderEnd(flag);
    }
    // Draws a whole world frame in one call, for callers with nothing to add in the middle; it
    // takes no MapFinishFrame.
    void MapRenderFrame(float fov, float zFar, uint32_t flag) override {
        if (NMap::CMap* map = MapThunkGetMap())
            map->Render(fov, zFar, flag);
    }
    // Only x and y are used, so the height of the point itself does not matter. A result of 0 can
    // mean ground at 0 or no map.
    float MapGroundHeight(const Vec3& position) override {
        NMap::CMap* map = MapThunkGetMap();
        return map ? map->GetTerrainHeight(Vec2{position.x, position.y}, 0.0f) : 0.0f;
    }
    // No operation of the terrain client (module 21) is known to be its
    // on/off switch; guessing one would change the terrain when the camera
    // leaves.
    void MapSwitchModule(uint32_t id, uint32_t on) override { (void)id, (void)on; }
    // The performance tool's camera while it plays a run back; its field of
    // view is not taken.
    bool MapCaptureCamera(Vec3* eye, Vec3* center, Vec3* up) override {
        // Filled as locals first, which lets the caller pass null for any output and keeps the
        // outputs unchanged on failure.
        Vec3 e, c, u;
        float fov;
        // Playback is tested before the camera is asked for, so a run that was recorded but is not
        // playing gives false.
        if (!MapPerfIsPlaying() || !MapPerfGetCamera(&e, &c, &u, &fov))
            return false;
        if (eye)
            *eye = e;
        if (center)
            *center = c;
        if (up)
            *up = u;
        return true;
    }
    ICollideShapeSphere* CollideCreateSphere(float radius) override { return CollideShapeSphereCreate(radius); }
    bool CollideAgentOf(ICollider* collider, uint32_t* agentType, uint32_t* agentId) override {
        // A null collider and a collider without an agent end the same way: false, with type and
        // id not written.
        Agent::IAgent* agent = collider ? Agent::AgentFromCollider(collider) : nullptr;
        if (!agent)
            return false;
        *agentType = static_cast<uint32_t>(agent->GetAgentType());
        *agentId = agent->GetAgentId();
        return true;
    }

    // A nonzero clear sends 3 and zero sends 2, so the two calls differ only in the lowest bit.
    void PostProcBegin(uint32_t clear, uint32_t color) override { PostProcBeginScene(clear ? 3 : 2, color); }
    void PostProcEnd() override { ::PostProcEnd(); }

    // The models' bone labels on the model runtime's 2-D debug renderer.
    void ModelDebugOverlayDraw() override { ModelDebugRender2d(); }
    // The load flag pumps the pending files to the end; seconds age the
    // unused ones.
    void ModelFilePrepare(uint32_t loadFlag, float seconds) override { ModelPumpFiles(loadFlag != 0, seconds); }
    // The mode word is the load flags or-ed into every model created while it
    // is set (2: the new models ask for their files first).
    void ModelSetLoadMode(uint32_t mode) override { ModelSetGlobalFlags(mode); }

    uint32_t PrefGetFlag(uint32_t flag) override { return ::PrefGetFlag(flag); }
    uint32_t PrefGetValue(uint32_t value) override { return ::PrefGetValue(value); }
    void PrefSetValue(uint32_t value, uint32_t data) override { ::PrefSetValue(value, data); }

    Vec2 GamepadStick(uint32_t stick) override { return FrameGamepadGetStick(stick); }
    bool FrameIsInputEnabled() override { return ::FrameIsInputEnabled(); }
    void FrameEnableInput(bool enable) override { ::FrameEnableInput(enable); }
    bool FrameIsCursorShown() override { return ::FrameIsCursorShown(); }
    void FrameShowCursor(bool show) override { ::FrameShowCursor(show); }

    // The agent view context is used without a test, so it has to exist before this is called; the
    // next method needs the same.
    IAvAgent* ViewpointAv() override { return AgentViewContext()->GetViewpointAv(); }
    IAvAgent* ControlledCharacterAv() override { return AgentViewContext()->GetControlledAgent(); }
    IAvAgent* CharacterAv(CharClient::CCharacter* character) override {
        // A character may have no view yet, and null is then passed on. Otherwise the cast goes up
        // to IAvBase, from which the result converts to IAvAgent.
        AgentView::CAvCharacter* view = AgentView::AvCharGetFromCharacter(character);
        return view ? static_cast<AgentView::IAvBase*>(view) : nullptr;
    }
    // The movement context must exist for this and the next method.
    Vec3 MovementHeading() override { return MovementContext()->GetFacing(); }
    Vec3 MovementMoveVector() override { return MovementContext()->GetMoveDirection(); }
    bool GadgetCameraMayPass(uint32_t agentId) override {
        GadgetClient::IContext* gadgets = GadgetClientContext();
        // No gadget client, an unknown id and a gadget that is not transparent all give false, so
        // the caller cannot tell them apart.
        GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(agentId) : nullptr;
        return gadget && gadget->IsCameraTransparent();
    }
    bool MinipetBattle(Vec3* position, float* heading) override {
        MinipetBattleClient::IContext* battles = MinipetBattleClientContext();
        CharClient::CContext* chars = CharClientContext();
        // Looks for the battle of the controlled character, which takes both contexts; if either
        // is absent there is no battle.
        MinipetBattleClient::IMinipetBattle* battle =
            battles && chars ? battles->FindBattleByCharacter(chars->GetControlledCharacter()) : nullptr;
        // Position and heading are not written in this case, so callers must look at the result
        // before using them.
        if (!battle)
            return false;
        *position = battle->GetPosition();
        *heading = battle->GetFacing();
        return true;
    }

    bool CinemaGetCamera(Vec3* eye, Vec3* center, Vec3* up, float* fov) override {
        // The cinema fills plain float arrays, so eye, center and up are copied over after
        // success, each only if wanted. The field of view has no such copy: its pointer goes
        // straight to the cinema context.
        float e[3], c[3], u[3];
        if (!CinemaContext()->GetCamera(e, c, u, fov))
            return false;
        if (eye)
            *eye = Vec3{e[0], e[1], e[2]};
        if (center)
            *center = Vec3{c[0], c[1], c[2]};
        if (up)
            *up = Vec3{u[0], u[1], u[2]};
        return true;
    }
    // An active cinema counts as covering the world, whatever part of the screen it fills.
    bool CinemaIsCoveringWorld() override { return CinemaContext()->IsActive() != 0; }
    void CinemaRenderLayer(uint32_t layer) override { CinemaContext()->Render(layer); }
    // The range goes in through ApplyCamera, so this belongs before the CinemaRenderLayer calls of
    // the same frame.
    void CinemaSetDepthRange(float zNear, float zFar) override { CinemaContext()->ApplyCamera(zNear, zFar); }
};

// Pairs the interface with CHost as the host to use when none has been set.
TContextSlot<IHost, CHost> s_host;

}  // namespace
}  // namespace WorldViewInt

// Ask again for each use instead of keeping the pointer, since WorldViewHostSet can change the
// answer at any time.
WorldViewInt::IHost* WorldViewHost() {
    return WorldViewInt::s_host.Get();
}

// The slot is given a bare pointer, so whoever installs a host of their own should set null again
// before that host is destroyed.
void WorldViewHostSet(WorldViewInt::IHost* host) {
    WorldViewInt::s_host.Set(host);
}
