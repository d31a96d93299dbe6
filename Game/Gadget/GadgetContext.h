#pragma once
// Gadgets. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace Agent {
class IAgent;
}

namespace GadgetClient {

constexpr uint32_t GADGET_TYPE_CRAFTING_STATION = 4;

class IGadget;

// The observers of one gadget; every operation defaults to nothing.
class IGadgetNotify {
public:
    // The gadget is going away; observers remove themselves.
    virtual void OnGadgetDestroyed(IGadget* gadget) { (void)gadget; }

protected:
    ~IGadgetNotify() = default;
};

// What the widgets read of a gadget: its type, its agent, its name, the
// range within which it can be used and, for a crafting station, its
// discipline.
class IGadget {
public:
    virtual uint32_t GetType() const = 0;
    virtual Agent::IAgent* GetAgent() const = 0;
    // Coded text; null when the gadget has no name.
    virtual const wchar* GetNameText() const = 0;
    virtual float GetInteractionRange() const = 0;
    virtual void AddNotify(IGadgetNotify* notify) = 0;
    virtual void RemoveNotify(IGadgetNotify* notify) = 0;

protected:
    ~IGadget() = default;
};

}  // namespace GadgetClient

namespace Gadget {

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    // The game connection came up or went away.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game or real seconds, unscaled seconds).
    virtual void Advance(float seconds, float unscaledSeconds) {
        (void)seconds;
        (void)unscaledSeconds;
    }
    // Per-frame advance in milliseconds.
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
    // Whether the camera may pass through the gadget of an agent; false for
    // an agent without a gadget.
    virtual bool CameraMayPass(uint32_t agentId) {
        (void)agentId;
        return false;
    }
    // The gadget of an agent; the built-in context knows none.
    virtual GadgetClient::IGadget* GetGadget(uint32_t agentId) {
        (void)agentId;
        return nullptr;
    }
};

}  // namespace Gadget

Gadget::IContext* GadgetContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void GadgetContextSet(Gadget::IContext* context);
