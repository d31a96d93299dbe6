#pragma once
// The agent presentation module's face: IAvContext, through which the
// client view drives it and every other module asks for views, and
// IAvContextNotify, what it tells its observers when views come and go.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

class IAvAgent;
class IAvCharacter;
class IAvGadget;
class IAvGadgetAttackTarget;
class IAvItem;

// Each operation gets the view's kind interface.
class IAvContextNotify {
public:
    // After a character view was created and registered.
    virtual void OnAvCharacterCreated(IAvCharacter* avCharacter) { (void)avCharacter; }
    // Before a character view is deleted.
    virtual void OnAvCharacterDestroyed(IAvCharacter* avCharacter) { (void)avCharacter; }
    virtual void OnAvGadgetAttackTargetCreated(IAvGadgetAttackTarget* avTarget) { (void)avTarget; }
    virtual void OnAvGadgetAttackTargetDestroyed(IAvGadgetAttackTarget* avTarget) { (void)avTarget; }
    virtual void OnAvGadgetCreated(IAvGadget* avGadget) { (void)avGadget; }
    virtual void OnAvGadgetDestroyed(IAvGadget* avGadget) { (void)avGadget; }
    virtual void OnAvItemCreated(IAvItem* avItem) { (void)avItem; }
    virtual void OnAvItemDestroyed(IAvItem* avItem) { (void)avItem; }

protected:
    ~IAvContextNotify() = default;
};

class IAvContext {
public:
    virtual ~IAvContext() = default;
    // Appends, for every registered view, a weak link bound to it.
    virtual void GetAgents(TFArray<TRef<IAvAgent>>* avAgentArray) = 0;
    // Appends every registered view.
    virtual void GetAgents(TFArray<IAvAgent*>* avAgentArray) = 0;
    // Model loads announced by views since the last reset, and those done.
    virtual uint32_t GetLoadRequestCount() = 0;
    virtual uint32_t GetLoadCompleteCount() = 0;
    // The view of the controlled character, or null.
    virtual const IAvCharacter* GetControlledCharacter() const = 0;
    virtual IAvCharacter* GetControlledCharacter() = 0;
    // The same view as an IAvAgent, or null.
    virtual const IAvAgent* GetControlledAgent() const = 0;
    virtual IAvAgent* GetControlledAgent() = 0;
    // Once per frame while game time moves (seconds).
    virtual void Advance(float dt) = 0;
    // A "/.av" developer command line.
    virtual void ProcessCommand(const wchar* command) = 0;
    virtual void ResetLoadProgress() = 0;
    // The game modules connected or went away.
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual void EndLoadPhase() = 0;
    virtual void BeginLoadPhase() = 0;
    // Once at start-up.
    virtual void Initialize() = 0;
    virtual void ToggleTweaker() = 0;
    virtual void ToggleVisualizer() = 0;
    virtual void RegisterNotify(IAvContextNotify* handler) = 0;
    virtual void UnregisterNotify(IAvContextNotify* handler) = 0;
    // Append the views of one kind.
    virtual void GetCharacters(TFArray<IAvCharacter*>* characterArray) = 0;
    virtual void GetGadgets(TFArray<IAvGadget*>* avGadgetArray) = 0;
    virtual void GetItems(TFArray<IAvItem*>* avItemArray) = 0;

    // Further calls of the client view and the camera.
    // The client view: the world's models are loaded after a connect; a map
    // is entered.
    virtual void Start() = 0;
    virtual void OnEnterWorld() = 0;
    // The view the camera follows: the controlled character's.
    virtual IAvAgent* GetViewpointAv() = 0;
};

IAvContext* AgentViewContext();
// Installs a context in place of the module's own (null: its own again).
void AgentViewContextSet(IAvContext* context);
// The character or gadget view of an agent among the context's views, or null.
IAvCharacter* AvFindCharacterView(uint32_t agentId);
IAvGadget* AvFindGadgetView(uint32_t agentId);

namespace AgentView {

// What the module asks of the modules above it.
class IAvHost {
public:
    virtual ~IAvHost() = default;
    // The camera's position; false when the world view has no camera.
    virtual bool GetCameraPosition(Vec3* position) {
        (void)position;
        return false;
    }
    // The camera's viewing direction (its target minus its position); false
    // without a camera.
    virtual bool GetCameraDirection(Vec3* direction) {
        (void)direction;
        return false;
    }
    // The point on the screen, -1 to 1 on both axes; false when it lies
    // behind the camera or there is no camera.
    virtual bool ProjectToScreen(const Vec3& point, float* x, float* y) {
        (void)point, (void)x, (void)y;
        return false;
    }
    // As ProjectToScreen, with the point's depth before the camera (0 when
    // the host knows none).
    virtual bool ProjectToScreenDepth(const Vec3& point, float* x, float* y, float* depth) {
        *depth = 0.0f;
        return ProjectToScreen(point, x, y);
    }
    // The world ray through a screen point (-1 to 1 on both axes): its
    // origin and unit direction; false without a camera.
    virtual bool GetScreenRay(float x, float y, Vec3* origin, Vec3* direction) {
        (void)x, (void)y, (void)origin, (void)direction;
        return false;
    }
    // A camera shake of a magnitude, held and then faded over the times in
    // seconds; nothing without a camera.
    virtual void ShakeCamera(float magnitude, float holdSeconds, float fadeSeconds) {
        (void)magnitude, (void)holdSeconds, (void)fadeSeconds;
    }
    // The 64-bit surface token of the current map's ground at a position (its
    // material query); 0 without a map or a surface there.
    virtual uint64_t GetSurfaceToken(const Vec3& position);
};

IAvHost* AvHost();
// Installs a host (null: the built-in one, which has no camera).
void AvSetHost(IAvHost* host);

}  // namespace AgentView
