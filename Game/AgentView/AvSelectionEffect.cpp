/*
 * Marks selected agents with a coloured outline on their models and a turning ring on the ground.
 * Update chooses colours by the agent's relation to the controlled character, sets the outline
 * flags on the models, hands the colours to post-processing and places the ring if this agent is
 * its target. All effects share one ring model, which lives from the first instance to the last.
 * AdvanceClock runs the shared clock that Update turns the ring by, and decides whether the ring
 * is shown.
 */
#include "Game/AgentView/AvSelectionEffect.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentChar.h"
#include "Engine/Model/Model.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"

#include <cmath>

namespace AgentView {

namespace {

constexpr float kTwoPi = 6.2831853f;

// Indexed by relation: outline colour, ring colour.
constexpr float kOutline[AV_RELATION_COUNT][3] = {
    {0.941f, 0.941f, 0.941f}, {1.0f, 0.0f, 1.0f},       {1.0f, 0.733f, 0.4f},     {0.125f, 0.6f, 0.949f},
    {0.024f, 0.851f, 0.682f}, {0.314f, 0.878f, 0.314f}, {0.314f, 0.878f, 0.314f}, {0.914f, 0.314f, 0.314f},
    {0.941f, 0.941f, 0.314f}, {0.941f, 0.941f, 0.941f}, {0.941f, 0.941f, 0.941f},
};
constexpr float kRing[AV_RELATION_COUNT][3] = {
    {0.941f, 0.941f, 0.941f}, {1.0f, 0.0f, 1.0f},       {1.0f, 0.733f, 0.4f},     {0.125f, 0.6f, 0.949f},
    {0.024f, 0.851f, 0.682f}, {0.157f, 0.722f, 0.157f}, {0.157f, 0.722f, 0.157f}, {0.9f, 0.15f, 0.15f},
    {0.945f, 0.945f, 0.1f},   {0.941f, 0.941f, 0.941f}, {0.941f, 0.941f, 0.941f},
};

// Stands in whenever no other host is set, so s_host is never null.
IAvSelectionHost s_builtInHost;
IAvSelectionHost* s_host = &s_builtInHost;

IAvRingModel* s_selectionCircleModel = nullptr;
uint32_t s_instanceCount = 0;
float s_clock = 0.0f;

bool IsWhite(const float c[4]) {
    return c[0] == 1.0f && c[1] == 1.0f && c[2] == 1.0f && c[3] == 1.0f;
}

void SetColor(float out[4], float r, float g, float b, float a) {
    out[0] = r, out[1] = g, out[2] = b, out[3] = a;
}

// The locked selection, else the skill-target selection.
Agent::IAgent* RingTarget(AgentSelection::IAgentSelection* selection) {
    if (!selection)
        return nullptr;
    Agent::IAgent* locked = selection->GetLockedSelection();
    return locked ? locked : selection->GetSkillTargetSelection();
}

}  // namespace

// A relation outside the table gets the colour for no relation instead of reading past the end.
// The ring colours follow the same rule.
const float* AvSelectionOutlineColor(uint32_t relation) {
    return kOutline[relation < AV_RELATION_COUNT ? relation : AV_RELATION_NONE];
}

const float* AvSelectionRingColor(uint32_t relation) {
    return kRing[relation < AV_RELATION_COUNT ? relation : AV_RELATION_NONE];
}

// Without a character system or a controlled character there is nobody to relate to, and the
// answer is AV_RELATION_NONE.
uint32_t IAvSelectionHost::GetRelation(Agent::IAgent* agent) {
    CharClient::CContext* characters = CharClientContext();
    CharClient::CCharacter* controlled = characters ? characters->GetControlledCharacter() : nullptr;
    return controlled ? controlled->GetRelationOfAgent(agent) : AV_RELATION_NONE;
}

void IAvSelectionHost::SetModelFlags(NModel::IModel* model, uint32_t clear, uint32_t set) {
    if (!model)
        return;
    // Clearing comes first, so a bit named in both masks ends up set.
    model->ClearOwnerFlags(clear);
    model->SetOwnerFlags(set);
}

// The post-processing's selection colours: the first pair for the plain
// outline's models, the second for the hovered ones.
void IAvSelectionHost::SetOutlineColors(uint32_t modelFlag, const float outline[4], const float interior[4]) {
    if (modelFlag == AV_MODEL_FLAG_OUTLINE_PLAIN)
        PostProcSetSelectionColours(outline, interior);
    else if (modelFlag == AV_MODEL_FLAG_OUTLINE_HOVER)
        PostProcSetSelectionColours2(outline, interior);
}

IAvSelectionHost* AvSelectionHost() {
    return s_host;
}

void AvSetSelectionHost(IAvSelectionHost* host) {
    s_host = host ? host : &s_builtInHost;
}

// Only the step from 0 to 1 instances asks the host for the ring, so the host has to be set by
// then. If it gives null, later instances do not ask again, and the code runs without a ring.
AvSelectionEffect::AvSelectionEffect() {
    if (s_instanceCount++ == 0 && !s_selectionCircleModel)
        s_selectionCircleModel = s_host->CreateRingModel();
}

AvSelectionEffect::~AvSelectionEffect() {
    if (--s_instanceCount == 0 && s_selectionCircleModel) {
        s_selectionCircleModel->Release();
        s_selectionCircleModel = nullptr;
    }
}

void AvSelectionEffect::Update(Agent::IAgent* agent, const Vec3& position, NModel::IModel* const* models,
                               uint32_t count) {
    if (!agent || !s_host->PrefFlag(AV_PREF_SELECTION_EFFECTS))
        return;
    const uint32_t relation = s_host->GetRelation(agent);
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    bool hovered = false, autoSelected = false, target = false;
    if (selection) {
        hovered = selection->GetHoverSelection() == agent;
        autoSelected = selection->GetAutoSelection() == agent;
        target = selection->GetLockedSelection() == agent || selection->GetSkillTargetSelection() == agent;
    }
    if (hovered || autoSelected || target) {
        const float* rgb = AvSelectionOutlineColor(relation);
        // Hover wins over the other states. A locked or skill target gets alpha 0, which with a
        // white interior counts as no outline below, even if it is the automatic selection as
        // well.
        const float alpha = hovered ? AV_SELECTION_ALPHA_HOVER : target ? 0.0f : AV_SELECTION_ALPHA_AUTO;
        SetColor(m_outlineColor, rgb[0], rgb[1], rgb[2], alpha);
        if (hovered)
            SetColor(m_interiorColor, AV_SELECTION_INTERIOR_HOVER, AV_SELECTION_INTERIOR_HOVER,
                     AV_SELECTION_INTERIOR_HOVER, 1.0f);
        else
            SetColor(m_interiorColor, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    // The ring is shared, so only the one agent that RingTarget picks may move it. With one agent
    // locked and another as skill target, the locked one has it.
    if (RingTarget(selection) == agent && s_selectionCircleModel) {
        const float radius = agent->GetRadius();
        const float* rgb = AvSelectionRingColor(relation);
        const float color[4] = {rgb[0], rgb[1], rgb[2], 1.0f};
        s_selectionCircleModel->SetColor(color);
        // One turn takes 8 g / 36 seconds; no turn for an agent of no size.
        const float period = 8.0f * radius / 36.0f;
        // For a radius of 36 the period is 8 seconds, so at clock 2 the ring has made a quarter
        // turn. It is drawn with radius 46.
        const float angle = period > 0.0f ? s_clock * kTwoPi / period : 0.0f;
        s_selectionCircleModel->SetTransform(position, angle, radius + 10.0f);
    }
    const bool plain = !hovered;
    // Alpha 0 and a white interior are the neutral state. The flags are taken off once, and
    // FLAG_APPLIED keeps later calls from touching the models again.
    if (m_outlineColor[3] == 0.0f && IsWhite(m_interiorColor)) {
        if (m_flags & FLAG_APPLIED) {
            for (uint32_t i = 0; i < count; ++i)
                s_host->SetModelFlags(models[i], AV_MODEL_FLAG_OUTLINE, 0);
            m_flags &= ~FLAG_APPLIED;
        }
    } else {
        const uint32_t modeFlag = plain ? AV_MODEL_FLAG_OUTLINE_PLAIN : AV_MODEL_FLAG_OUTLINE_HOVER;
        // Models are flagged only when the outline first appears or changes between plain and
        // hover. The new mode's bit is set and the mask's other bits are cleared, so the two modes
        // never overlap. The colours are sent on each call.
        if (!(m_flags & FLAG_APPLIED) || ((m_flags & FLAG_PLAIN) != 0) != plain) {
            for (uint32_t i = 0; i < count; ++i)
                s_host->SetModelFlags(models[i], AV_MODEL_FLAG_OUTLINE & ~modeFlag, modeFlag);
            m_flags |= FLAG_APPLIED;
        }
        s_host->SetOutlineColors(modeFlag, m_outlineColor, m_interiorColor);
    }
    // Remembers this call's mode for the comparison above, also when no outline is shown.
    if (plain)
        m_flags |= FLAG_PLAIN;
    else
        m_flags &= ~FLAG_PLAIN;
    // Back to neutral, so an agent that is no longer selected loses its outline on the next call.
    SetColor(m_outlineColor, 0.0f, 0.0f, 0.0f, 0.0f);
    SetColor(m_interiorColor, 1.0f, 1.0f, 1.0f, 1.0f);
}

// Clears the outline without waiting for an update. It needs the models that were flagged; without
// an applied outline it does nothing.
void AvSelectionEffect::RemoveOutline(NModel::IModel* const* models, uint32_t count) {
    if (!(m_flags & FLAG_APPLIED))
        return;
    for (uint32_t i = 0; i < count; ++i)
        s_host->SetModelFlags(models[i], AV_MODEL_FLAG_OUTLINE, 0);
    m_flags &= ~FLAG_APPLIED;
}

// The clock runs on even when there is no ring to show.
void AvSelectionEffect::AdvanceClock(float dt) {
    s_clock += dt;
    if (!s_instanceCount || !s_selectionCircleModel)
        return;
    // Only under a character resting on the ground (agent state 0).
    Agent::IAgent* target = RingTarget(AgentSelectionContext());
    Agent::IAgentChar* character = target && target->GetAgentType() == AGENT_TYPE_CHAR ? target->AsChar() : nullptr;
    // With no target, or one that is not a character, the pointer is null and the ring is hidden.
    s_selectionCircleModel->Enable(character && character->GetAgentState() == 0);
}

float AvSelectionEffect::GetClock() {
    return s_clock;
}

uint32_t AvSelectionEffect::GetInstanceCount() {
    return s_instanceCount;
}

IAvRingModel* AvSelectionEffect::GetRingModel() {
    return s_selectionCircleModel;
}

}  // namespace AgentView
