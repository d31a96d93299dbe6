#pragma once
// The view object of a world agent. Every view in the view table implements
// AgentView::IAvBase first; its kind interface (IAvCharacter, IAvGadget,
// IAvGadgetAttackTarget, IAvItem) is a second base that again derives from
// IAvAgent, and the As operations convert between them. Positions and
// vectors are written into the caller's Vec3, which is also returned.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Agent/AgentTypes.h"

namespace Agent {
class IAgent;
}
namespace NModel {
class IModel;
}
namespace CharClient {
class ICharacter;
}
namespace Composite {
class IComposite;
}
namespace Audio {
class IScript;
}
namespace AgentView {
class IAvModel;
struct AvModelSource;
}

class IAvCharacter;
class IAvGadget;
class IAvGadgetAttackTarget;
class IAvItem;

class IAvAgent : public IRefTarget<IAvAgent> {
public:
    // Detaches every weak link that still points at the view.
    virtual void ClearRefs() = 0;
    virtual ~IAvAgent() = default;
    virtual const IAvCharacter* AsCharacter() const = 0;
    virtual IAvCharacter* AsCharacter() = 0;
    virtual const IAvGadget* AsGadget() const = 0;
    virtual IAvGadget* AsGadget() = 0;
    virtual const IAvGadgetAttackTarget* AsGadgetAttackTarget() const = 0;
    virtual IAvGadgetAttackTarget* AsGadgetAttackTarget() = 0;
    virtual const IAvItem* AsItem() const = 0;
    virtual IAvItem* AsItem() = 0;
    virtual Agent::IAgent* GetAgent() = 0;
    // The agent's id: the view's index in the view table.
    virtual AgentId GetAgentId() = 0;
    // The shown object's coded name, or null.
    virtual const wchar* GetName() = 0;
    // Where the view shows the object (a character's smoothed model
    // position; other kinds: GetPosition).
    virtual Vec3& GetVisualPosition(Vec3* out) = 0;
    // Where overhead markers attach.
    virtual Vec3& GetOverheadPosition(Vec3* out) = 0;
    virtual Vec3& GetDirection(Vec3* out) = 0;
    // Radians.
    virtual float GetFacing() = 0;
    virtual Vec3& GetVelocity(Vec3* out) = 0;
    virtual Vec3& GetPosition(Vec3* out) = 0;
    // A character's second motion-state position; other kinds: GetPosition.
    virtual Vec3& GetGroundPosition(Vec3* out) = 0;
};

namespace AgentView {

// The unset position: +infinity in every coordinate, for a missing bone or
// launch point.
inline Vec3 AvUnsetVector() {
    constexpr float inf = __builtin_inff();
    return Vec3{inf, inf, inf};
}
inline bool AvIsUnset(const Vec3& v) {
    return v.x == __builtin_inff() && v.y == __builtin_inff() && v.z == __builtin_inff();
}

// The position and orientation the agent's synced model takes.
struct AvPlacement {
    Vec3 position;
    Quat rotation;
};

class IAvBase : public IAvAgent {
public:
    // Per-frame update: the frame time and the camera position ((0, 0, 0)
    // without a camera).
    virtual void Advance(float dt, const Vec3& cameraPosition) = 0;
    virtual void GetPlacement(AvPlacement* out) = 0;
    // The direction the view's model moves along; zero for a view that
    // does not glide on its own.
    virtual Vec3 GetMovingVector() { return Vec3{0.0f, 0.0f, 0.0f}; }
    virtual EAgentType GetAgentType() = 0;
    // The view's model, or null.
    virtual NModel::IModel* GetModel() = 0;
};

}  // namespace AgentView

// The kind interfaces. Beyond what they share through IAvAgent they carry
// the questions the camera asks of a character or a gadget.
class IAvCharacter : public IAvAgent {
public:
    virtual Agent::IAgent* GetCharAgent() = 0;
    // The unset vector when the model has no such bone or is not loaded.
    virtual Vec3& GetBonePosition(Vec3* out, uint64_t token) = 0;
    virtual CharClient::ICharacter* GetCharacter() = 0;
    // The engine model the view shows, or null.
    virtual NModel::IModel* GetModel() { return nullptr; }
    // Null for a character drawn without composite.
    virtual Composite::IComposite* GetComposite() = 0;
    virtual void GetModelSource(AgentView::AvModelSource* out) = 0;
    virtual bool HasJumpPrepareState() = 0;
    virtual void ApplySoundParameters(Audio::IScript* script) = 0;
    // A separate model for another display (one reference to the caller).
    virtual AgentView::IAvModel* CreateModelCopy(uint32_t flags, uint32_t a, uint32_t b, uint32_t c, float* sizeOut,
                                                 Composite::IComposite** compositeOut) = 0;
    virtual uint32_t GetMachineRequestTag() = 0;
    virtual float GetHeight() = 0;
    // 0 to 5.
    virtual uint32_t GetRace() = 0;
    // 0 on land, 1 under water, 2 at the surface.
    virtual uint32_t GetWaterState() = 0;
    virtual float GetWaterSurfaceHeight() = 0;
    // The position of the attachment a 64-bit token names; false when the
    // model has none.
    virtual bool GetAttachmentPosition(uint64_t token, Vec3* position) = 0;
    // The view of the character's owned turret, or null.
    virtual IAvAgent* GetOwnedTurret() = 0;
    // The model's opacity (0 to 1), applied at once.
    virtual void SetModelOpacity(float opacity) = 0;
};

class IAvGadget : public IAvAgent {
public:
    virtual float GetHeight() = 0;
    // The attachment point of a token with flags; +infinity in every
    // component when it does not resolve.
    virtual Vec3 GetGadgetAttachmentPoint(uint32_t token, uint32_t flags) = 0;
};

class IAvGadgetAttackTarget : public IAvAgent {};

class IAvItem : public IAvAgent {};

// The view of an engine agent: null for a null agent and for an agent
// whose id lies beyond the view table or has no view.
AgentView::IAvBase* AvGetFromAgent(Agent::IAgent* agent);
