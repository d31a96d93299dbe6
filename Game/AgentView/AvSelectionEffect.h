#pragma once
// The selection effect of a gadget, item or character: outlines the agent
// while it is hovered or auto-selected and draws the shared spinning ring
// under the locked target. The world is reached through IAvSelectionHost.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace Agent {
class IAgent;
}
namespace NModel {
class IModel;
}

namespace AgentView {

constexpr uint32_t AV_MODEL_FLAG_OUTLINE_HOVER = 64;
constexpr uint32_t AV_MODEL_FLAG_OUTLINE_PLAIN = 128;
constexpr uint32_t AV_MODEL_FLAG_OUTLINE = AV_MODEL_FLAG_OUTLINE_HOVER | AV_MODEL_FLAG_OUTLINE_PLAIN;
// The preference flag that shows the selection effects.
constexpr uint32_t AV_PREF_SELECTION_EFFECTS = 30;
constexpr float AV_SELECTION_ALPHA_HOVER = 0.559f;
constexpr float AV_SELECTION_ALPHA_AUTO = 0.378f;
constexpr float AV_SELECTION_INTERIOR_HOVER = 1.55f;
// The relation index used without a controlled character.
constexpr uint32_t AV_RELATION_NONE = 10;
constexpr uint32_t AV_RELATION_COUNT = 11;

// The outline and ring colours (RGB) of a relation index (the last row
// beyond the table).
const float* AvSelectionOutlineColor(uint32_t relation);
const float* AvSelectionRingColor(uint32_t relation);

// The shared ring model.
class IAvRingModel {
public:
    virtual void Release() = 0;
    virtual void Enable(bool on) = 0;
    virtual void SetColor(const float rgba[4]) = 0;
    // Placed at position, turned by angle (radians) about the vertical and
    // scaled.
    virtual void SetTransform(const Vec3& position, float angle, float scale) = 0;

protected:
    ~IAvRingModel() = default;
};

class IAvSelectionHost {
public:
    virtual ~IAvSelectionHost() = default;
    // The built-in host reads no preference and answers off.
    virtual bool PrefFlag(uint32_t flag) {
        (void)flag;
        return false;
    }
    // The controlled character's relation to the agent (AV_RELATION_NONE
    // without one).
    virtual uint32_t GetRelation(Agent::IAgent* agent);
    // A white ring model in the map's scene (one reference); null without a
    // map.
    virtual IAvRingModel* CreateRingModel() { return nullptr; }
    // Clears and sets bits of the model's owner flags.
    virtual void SetModelFlags(NModel::IModel* model, uint32_t clear, uint32_t set);
    // The renderer's outline colours for the models of one outline flag.
    virtual void SetOutlineColors(uint32_t modelFlag, const float outline[4], const float interior[4]);
};

IAvSelectionHost* AvSelectionHost();
void AvSetSelectionHost(IAvSelectionHost* host);

class AvSelectionEffect {
public:
    static constexpr uint32_t FLAG_APPLIED = 1u << 0;
    static constexpr uint32_t FLAG_PLAIN = 1u << 1;

    AvSelectionEffect();
    ~AvSelectionEffect();
    AvSelectionEffect(const AvSelectionEffect&) = delete;
    AvSelectionEffect& operator=(const AvSelectionEffect&) = delete;

    // Once per frame from the owner, for an agent it shows.
    void Update(Agent::IAgent* agent, const Vec3& position, NModel::IModel* const* models, uint32_t count);
    // The owner's models changed: the outline is applied again next update.
    void ResetApplied() { m_flags &= ~FLAG_APPLIED; }
    void RemoveOutline(NModel::IModel* const* models, uint32_t count);
    uint32_t GetFlags() const { return m_flags; }

    // The shared clock and ring (context advance).
    static void AdvanceClock(float dt);
    static float GetClock();
    static uint32_t GetInstanceCount();
    static IAvRingModel* GetRingModel();

private:
    float m_outlineColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_interiorColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_flags = 0;
};

}  // namespace AgentView
