/*
 * Runs the part of an agent's life that does not depend on its category: world membership,
 * visibility, one active command with a queue behind it, and the reports to its observer. Public
 * calls become commands handed to the world; when one is executed, the agent ends what it
 * replaces, runs it and tells the observer. Reveal and Conceal only ask the collider, whose
 * callbacks then change the flags. Destruction also goes through the collider: its callback leads
 * to DestroyAgent, which takes the agent out of the world. The flag byte is shared by these paths
 * and decides which steps are still allowed.
 */
#include "Engine/Agent/Agent.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentCommandKinds.h"
#include "Engine/Agent/AgentWorld.h"

#include <cmath>

namespace Agent {

namespace {

// Zero-initialised, so a category nobody has registered gives null from AgentGetClassCreate.
AgentClassCreateFunc s_classCreate[AGENT_CATEGORY_COUNT] = {};

}  // namespace

void AgentSetClassCreate(uint32_t category, AgentClassCreateFunc func) {
    ASSERT(category < AGENT_CATEGORY_COUNT);
    s_classCreate[category] = func;
}

AgentClassCreateFunc AgentGetClassCreate(uint32_t category) {
    return category < AGENT_CATEGORY_COUNT ? s_classCreate[category] : nullptr;
}

CAgentBase::CAgentBase(CWorld* world, AgentId agentId, EAgentType agentType, uint32_t category,
                       uint32_t creationWord, uint32_t agentFlags, float radius, float size2)
    : m_creationWord(creationWord),
      m_agentId(agentId),
      m_agentType(agentType),
      m_category(static_cast<uint8_t>(category)),
      m_agentFlags(static_cast<uint8_t>(agentFlags)),
      m_radius(radius),
      m_size2(size2),
      m_world(world) {
    // The list finds its links through this offset inside CCommand, so it has to be set before any
    // command is queued.
    m_commands.SetLinkOffset(ListLinkOffset(&CCommand::m_agentLink));
    m_bits.SetGrowStep(64);
    ASSERTMSG(agentType < AGENT_TYPE_COUNT, "agentType < (1 << 8)");
    ASSERTMSG(!TestFlags(AGENT_FLAG_ENTERED_WORLD), "!m_agentFlags.TestBits(AGENT_FLAG_ENTERED_WORLD)");
    ASSERTMSG(!TestFlags(AGENT_FLAG_REVEALED), "!m_agentFlags.TestBits(AGENT_FLAG_REVEALED)");
}

CAgentBase::~CAgentBase() {
    m_worldLink.Unlink();
    // Only unlinks what is still queued; deleting commands is the work of ClearCommands, which the
    // destroy path runs.
    while (CCommand* command = m_commands.Head())
        m_commands.Unlink(command);
}

void CAgentBase::Register() {
    m_world->AddAgent(m_agentId, this);
}

void CAgentBase::OnColliderDestroyed() {
    // Cleared before DestroyAgent runs, so that nothing on that path calls into a collider that is
    // going away.
    m_collider = nullptr;
    DestroyAgent();
}

void CAgentBase::DestroyThroughCollider() {
    ASSERTMSG(!m_world->IsAdvancing(), "!m_world->IsAdvancing()");
    // Set before the commands are cleared, so anything that runs meanwhile already sees IsVisible
    // return false.
    m_agentFlags |= AGENT_FLAG_DESTROYING;
    // Done while the collider still exists, because ending a move can call into it.
    ClearCommands();
    // The collider's release answers with OnColliderDestroyed.
    if (ICollider* collider = m_collider)
        collider->Destroy();
    else
        OnColliderDestroyed();
}

// REVEALED follows the collider's report and not the call to Reveal, so Reveal has no effect on an
// agent without a collider.
void CAgentBase::OnEnteredScene() {
    m_agentFlags |= AGENT_FLAG_REVEALED;
    if (m_notify)
        m_notify->OnAgentReveal();
}

void CAgentBase::OnLeftScene() {
    m_agentFlags &= ~AGENT_FLAG_REVEALED;
    if (m_notify)
        m_notify->OnAgentConceal();
}

void CAgentBase::OnColliderVisible(ICollider* other) {
    // The other collider may belong to no agent; the observer then receives null.
    if (m_notify)
        m_notify->OnAgentVisible(AgentFromCollider(other));
}

void CAgentBase::OnColliderHidden(ICollider* other) {
    if (m_notify)
        m_notify->OnAgentInvisible(AgentFromCollider(other));
}

void CAgentBase::OnLeftWorldBounds() {
    if (m_notify)
        m_notify->OnAgentLeftWorldBounds();
}

void CAgentBase::Advance(uint32_t elapsedMs) {
    (void)elapsedMs;
    if (TestFlags(AGENT_FLAG_DESTROYING) || !TestFlags(AGENT_FLAG_ENTERED_WORLD))
        return;
    if (m_commandActive)
        m_commandActive->CheckEndTime();
}

// Only an abort or a long command ends the active one; a short command runs beside it.
void CAgentBase::ExecuteCommand(CCommand* command) {
    if (m_commandActive && (command->m_flags & (CMD_FLAG_ABORT | CMD_FLAG_LONG))) {
        CCommand* active = m_commandActive;
        // Chooses how the old command's end is reported: with REPLACED set EndCommand calls
        // OnCommandReplaced, otherwise OnCommandEnd. An active command with INITIATIVE ends
        // plainly unless the new one carries ISSUED or REPLACER.
        if ((command->m_flags & (CMD_FLAG_ISSUED | CMD_FLAG_REPLACER)) || !(active->m_flags & CMD_FLAG_INITIATIVE)) {
            active->m_flags |= CMD_FLAG_REPLACED;
            command->m_flags |= CMD_FLAG_REPLACER;
        }
        EndCommand(active, command);
    }
    command->Execute();
    // The slot is filled only after Execute, so a handler does not yet find its own command
    // active; the character class does it the other way round.
    if (command->m_flags & CMD_FLAG_LONG) {
        command->m_flags |= CMD_FLAG_ACTIVE;
        m_commandActive = command;
        if (m_notify && !(command->m_flags & CMD_FLAG_SILENT))
            m_notify->OnCommandBegin(command->m_flags, &command->m_behavior);
    }
}

void CAgentBase::EndCommand(CCommand* command, CCommand* next) {
    (void)next;
    if (command->m_flags & CMD_FLAG_LONG) {
        ASSERTMSG(m_commandActive == command, "m_commandActive == command");
        // Emptied before the observer is told, so that a query from the callback no longer finds
        // this command.
        m_commandActive = nullptr;
        if (m_notify && !(command->m_flags & CMD_FLAG_SILENT)) {
            if (command->m_flags & CMD_FLAG_REPLACED)
                m_notify->OnCommandReplaced(command->m_flags, &command->m_behavior);
            else
                m_notify->OnCommandEnd(command->m_flags, &command->m_behavior);
        }
    }
    command->Finish();
    delete command;
}

void CAgentBase::InterruptCommand(CCommand* command) {
    command->OnInterrupt();
}

void CAgentBase::AddCommand(CCommand* command) {
    m_commands.InsertTail(command);
}

void CAgentBase::ClearCommands() {
    if (CCommand* active = m_commandActive) {
        active->Stop();
        // Stop ended it when it had an end time; otherwise it goes here.
        if (m_commandActive == active) {
            m_commandActive = nullptr;
            delete active;
        }
    }
    // Ends only because a deleted command leaves the list by itself; otherwise Head would return
    // it again.
    while (CCommand* command = m_commands.Head())
        delete command;
}

void CAgentBase::OnCommandAbort(CCommand* command) {
    if (m_notify)
        m_notify->OnAbort(command->m_flags);
    command->SendToServer();
}

void CAgentBase::OnCommandAction(CCommand* command, uint32_t durationMs) {
    ASSERTMSG(durationMs, "command->m_durationMs");
    // With world time 5000 and a duration of 300 the command ends at 5300.
    command->SetEndTime(m_world->GetTime() + durationMs);
    if (m_notify)
        m_notify->OnAction(Vec3{1.0f, 0.0f, 0.0f}, durationMs, command->m_flags, &command->m_behavior);
    command->SendToServer();
}

void CAgentBase::OnCommandEffect(CCommand* command) {
    if (m_notify)
        m_notify->OnEffect(command->m_flags, &command->m_behavior);
    command->SendToServer();
}

void CAgentBase::OnCommandSignal(CCommand* command) {
    if (m_notify)
        m_notify->OnSignal(command->m_flags, &command->m_behavior);
    command->SendToServer();
}

void CAgentBase::GetPositionAndVelocity(Point3f* position, Vec3* velocity) {
    if (m_collider) {
        m_collider->GetPosition(position);
        m_collider->GetBodyVelocity(velocity);
    } else {
        *position = Point3f{};
        *velocity = Vec3{};
    }
}

void CAgentBase::EnterWorld(float visibilityRange) {
    ASSERTMSG(!TestFlags(AGENT_FLAG_ENTERED_WORLD), "!m_agentFlags.TestBits(AGENT_FLAG_ENTERED_WORLD)");
    // A range of 0 means no visibility volume. Otherwise the vertical extent is half the
    // horizontal: 1000 gives 1000, 1000, 500.
    if (visibilityRange != 0.0f && m_collider)
        m_collider->CreateVisibilityPhantom(0xFFFFFFFFu, Vec3{visibilityRange, visibilityRange, visibilityRange * 0.5f});
    m_agentFlags |= AGENT_FLAG_ENTERED_WORLD;
    if (m_notify)
        m_notify->OnAgentEnterWorld();
}

void CAgentBase::LeaveWorld() {
    ASSERTMSG(TestFlags(AGENT_FLAG_ENTERED_WORLD), "m_agentFlags.TestBits(AGENT_FLAG_ENTERED_WORLD)");
    if (m_collider)
        m_collider->RemoveVisibilityPhantom();
    m_agentFlags &= ~AGENT_FLAG_ENTERED_WORLD;
    if (m_notify)
        m_notify->OnAgentLeaveWorld();
}

void CAgentBase::Reveal() {
    ASSERTMSG(!TestFlags(AGENT_FLAG_REVEALED), "!m_agentFlags.TestBits(AGENT_FLAG_REVEALED)");
    if (m_collider)
        m_collider->EnterScene();
}

void CAgentBase::Conceal() {
    ASSERTMSG(TestFlags(AGENT_FLAG_REVEALED), "m_agentFlags.TestBits(AGENT_FLAG_REVEALED)");
    if (m_collider)
        m_collider->LeaveScene();
}

bool CAgentBase::IsVisible() const {
    // Compared with the whole mask because TestFlags is true when any one of the bits is set.
    return (m_agentFlags & (AGENT_FLAG_ENTERED_WORLD | AGENT_FLAG_REVEALED)) ==
               (AGENT_FLAG_ENTERED_WORLD | AGENT_FLAG_REVEALED) &&
           !TestFlags(AGENT_FLAG_DESTROYING);
}

void CAgentBase::DestroyAgent() {
    ASSERTMSG(!m_world->IsAdvancing(), "!m_world->IsAdvancing()");
    if (TestFlags(AGENT_FLAG_DELETING))
        return;
    m_agentFlags |= AGENT_FLAG_DESTROYING;
    ClearCommands();
    // The observer hears that the agent left the world before it hears of the destruction, and
    // only if it had entered.
    if (TestFlags(AGENT_FLAG_ENTERED_WORLD)) {
        m_agentFlags &= ~AGENT_FLAG_ENTERED_WORLD;
        if (m_notify)
            m_notify->OnAgentLeaveWorld();
    }
    if (IAgentNotify* notify = m_notify) {
        notify->OnAgentDestroy();
        m_notify = nullptr;
    }
    // TAgent::OnColliderDestroyed still clears the references after this returns, so the object
    // must outlive the call.
    m_world->RemoveAgent(this);
}

CAgentBase* AgentBaseFromCollider(ICollider* collider) {
    if (!collider)
        return nullptr;
    // The cast holds only while a collider's notify is a CAgentBase; a null notify passes through
    // as null.
    return static_cast<CAgentBase*>(collider->GetNotify());
}

IAgent* AgentFromCollider(ICollider* collider) {
    CAgentBase* agent = AgentBaseFromCollider(collider);
    return agent ? agent->m_agent : nullptr;
}

void AgentForgetNotify(IAgent* agent, IAgentNotify* notify) {
    // IAgent and CAgentBase are separate bases of TAgent, so crossing from one to the other needs
    // dynamic_cast, which also lets a null agent through as null.
    if (auto* base = dynamic_cast<CAgentBase*>(agent))
        if (base->m_notify == notify)
            base->m_notify = nullptr;
}

void AgentCollectVisible(CAgentBase* agent, TFArray<IAgent*>* out) {
    ASSERTMSG(!out->Count(), "!agents->Count()");
    if (!agent->m_collider)
        return;
    TFArray<void*> colliders;
    agent->m_collider->QueryVisible(COLLIDER_TYPE_CHAR | COLLIDER_TYPE_DYNAMIC | COLLIDER_TYPE_FIXED, &colliders);
    for (void* c : colliders) {
        CAgentBase* other = AgentBaseFromCollider(static_cast<ICollider*>(c));
        if (other && other->IsVisible())
            out->Add(other->m_agent);
    }
}

float AgentFacingAngle(const Vec3& facing) {
    if (facing.x == 0.0f && facing.y == 0.0f && facing.z == 0.0f)
        return INFINITY;
    // A facing straight up or down has no usable heading: (0, 0, 1) gives 0, while (0, 1, 0) goes
    // on to give about 1.571.
    if (facing.x * facing.x + facing.y * facing.y < 1e-12f)
        return 0.0f;
    return atan2f(facing.y, facing.x);
}

void AgentIssueDestroy(CAgentBase* agent) {
    agent->m_world->IssueCommand(new CCommandDestroy(agent->m_world, agent));
}

// For a character m_commandActive is layer 0, so a command active on layer 1 does not count as
// moving.
void AgentIssueAbort(CAgentBase* agent, uint32_t flags) {
    // Only a character reports where it is with an abort.
    const bool moving = agent->m_commandActive && (agent->m_commandActive->m_flags & CMD_FLAG_MOVEMENT) &&
                        agent->m_category == AGENT_CATEGORY_CHAR;
    agent->m_world->IssueCommand(new CCommandAbort(agent->m_world, agent, flags, moving ? 1 : 0));
}

void AgentIssueAction(CAgentBase* agent, uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior) {
    agent->m_world->IssueCommand(new CCommandAction(agent->m_world, agent, durationMs, flags, behavior));
}

void AgentIssueEffect(CAgentBase* agent, uint32_t flags, const AgentBehavior* behavior) {
    agent->m_world->IssueCommand(new CCommandEffect(agent->m_world, agent, flags, behavior));
}

void AgentIssueSignal(CAgentBase* agent, uint32_t flags, const AgentBehavior* behavior) {
    agent->m_world->IssueCommand(new CCommandSignal(agent->m_world, agent, flags, behavior));
}

}  // namespace Agent
