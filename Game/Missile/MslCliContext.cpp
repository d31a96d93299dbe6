/*
 * Makes, flies and frees the client's missiles. The agent world hands the factory a creation
 * record, which is checked and turned into a CMissile; this enters the context's table, sorted by
 * key, once its agent reports itself created. Launches arrive by message, looked up by key, or by
 * a signal of the agent, and both end in CMissile::Launch, after which the context's Update moves
 * the flight on. A missile dies with its agent or in the context's Reset, and leaves the table
 * before it is freed.
 */
#include "Game/Missile/MslCliContext.h"

#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Content/ContentContext.h"
#include "Services/Msg/MsgSchema.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>

namespace MissileClient {

namespace {

constexpr uint32_t MISSILE_MEM_CATEGORY = 140;
constexpr uint32_t MISSILE_TABLE_GROWTH = 32;

// While set, this wins over the PropContext slot. It is borrowed: nothing here frees it, so the
// installer must clear it before destroying the context.
IContext* s_contextOverride = nullptr;

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 AsVec(const Point3f& p) {
    return Vec3{p.x, p.y, p.z};
}

// A point of a packed record, copied out of its unaligned field.
Point3f Unpacked(const void* field) {
    // A packed field may be misaligned: in BehaviorLaunchData the target point begins at byte 10
    // (1 + 4 + 1 + 4), so it must not be read through a Point3f reference.
    Point3f point;
    memcpy(&point, field, sizeof(point));
    return point;
}

Vec3 Normalised(Vec3 v) {
    const float length = MathMagnitude(v);
    if (length <= 1e-6f)
        return Vec3{};
    return Vec3{v.x / length, v.y / length, v.z / length};
}

}  // namespace

//============================================================================
// Missile
//============================================================================

CMissile::CMissile(CContext* context, Agent::IAgent* agent, const BehaviorSrvCreateData& data,
                   const Content::IContentDef* skillDef)
    : m_context(context),
      m_agent(agent),
      m_flags(data.flags),
      m_position(Unpacked(&data.launchPoint)),
      m_missileKey(data.missileKey),
      m_skillDef(skillDef),
      m_motion(Unpacked(&data.launchPoint), data.creationByte) {
    m_sourceAgent.Set(data.sourceAgentId ? AgentGet(data.sourceAgentId) : nullptr);
    // A motion step reported through OnMissileMotionStep sets m_elapsed back to 0, so flight time
    // counts from the latest step.
    m_motion.SetOwner(this);
}

// Leaves the table alone, so the entry must be gone before this runs. Observers are told first,
// while the members are intact, and may call RemoveNotify from inside that call. Context observers
// hear of the removal just for a missile that was launched.
CMissile::~CMissile() {
    m_notifyList.Notify(&IMissileNotify::OnMissileDestroyed, static_cast<IMissile*>(this));
    if (!m_notifyList.IsEmpty()) {
        LogPrintf(LOG_ERROR, "Missile %u: observers left after its destruction", m_missileKey);
        while (!m_notifyList.IsEmpty())
            m_notifyList.Erase(m_notifyList.Head());
    }
    if (IsLaunched() && m_context)
        m_context->NotifyRemoved(this);
    m_sourceAgent.Set(nullptr);
    // Freed while its agent lives (a reset): the agent forgets it.
    if (!m_agentGone)
        Agent::AgentForgetNotify(m_agent, static_cast<Agent::IAgentStaticNotify*>(this));
}

void CMissile::GetDirection(Vec3* out) {
    *out = Normalised(m_override ? m_overrideVelocity : m_motion.VelocityAt(m_elapsed));
}

Point3f CMissile::ComputePosition() {
    return m_override ? m_overridePosition : m_motion.PositionAt(m_elapsed);
}

Vec3 CMissile::ComputeVelocity() {
    return m_override ? m_overrideVelocity : m_motion.VelocityAt(m_elapsed);
}

// The override lasts for the rest of the missile's life: no method clears m_override, and a later
// Launch leaves it in force.
void CMissile::SetPositionOverride(const Point3f& position) {
    m_override = true;
    m_overridePosition = position;
}

void CMissile::AddNotify(IMissileNotify* notify) {
    if (!m_notifyList.Find(notify).IsValid())
        m_notifyList.InsertAfter(notify, nullptr);
}

void CMissile::RemoveNotify(IMissileNotify* notify) {
    m_notifyList.Remove(notify);
}

void CMissile::Launch(uint32_t kind, Agent::IAgent* targetAgent, const Point3f& targetPoint, float speed,
                      uint32_t launchFlags) {
    // The negated comparison also refuses NaN, for which speed > 0 is false; isfinite then catches
    // infinity.
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        LogPrintf(LOG_ERROR, "Missile %u: launch at speed %f ignored", m_missileKey, static_cast<double>(speed));
        return;
    }
    if (kind >= MissileCommon::MISSILE_MOTION_NONE) {
        LogPrintf(LOG_ERROR, "Missile %u: launch of motion kind %u ignored", m_missileKey, kind);
        return;
    }
    if (!targetAgent && !MissileCommon::MissileIsValidPoint(targetPoint)) {
        LogPrintf(LOG_ERROR, "Missile %u: launch at a point that is not valid ignored", m_missileKey);
        return;
    }
    // IsLaunched reads the motion, so this test must come before the motion is launched below. A
    // first launch is announced and finds m_elapsed still 0, because Update skips missiles not yet
    // launched; a relaunch restarts the time unannounced. OnMissileLaunched therefore runs while
    // IsLaunched is still false.
    if (!IsLaunched())
        m_context->NotifyLaunched(this);
    else
        m_elapsed = 0.0f;
    if (targetAgent)
        m_motion.LaunchAtAgent(kind, targetAgent, speed, launchFlags);
    else
        m_motion.LaunchAtPoint(kind, targetPoint, speed, launchFlags);
}

void CMissile::Update(float dt) {
    if (!IsLaunched())
        return;
    // Stored before the time moves, so GetPosition lags one step: at speed 100 along x, a first
    // Update(0.48) stores x = 0 while ComputePosition then gives 48.
    m_position = ComputePosition();
    m_elapsed += dt;
    if (!m_override)
        return;
    const Vec3 v = m_motion.VelocityAt(m_elapsed);
    if (MathMagnitudeSq(v) <= 1e-12f)
        return;
    const Vec3 p = AsVec(m_motion.PositionAt(m_elapsed));
    const Vec3 t = AsVec(m_motion.GetTargetPoint());
    const Vec3 o = AsVec(m_overridePosition);
    const Vec3 a = Sub(t, p);
    const Vec3 b = Sub(t, o);
    const float lengthA = MathMagnitude(a);
    // Scales the speed by how much farther the override has to go, so that both arrive together.
    // With 141.8 left for the override and 99 for the computed flight, the ratio is 1.43 and speed
    // 100 becomes 143. At 1 unit or less from the target it is held at 1, since dividing by a
    // vanishing length would make the speed explode.
    const float ratio = lengthA > 1.0f ? MathMagnitude(b) / lengthA : 1.0f;
    const Vec3 nb = Normalised(b);
    const Vec3 nv = Normalised(v);
    const Vec3 na = Normalised(a);
    // The override's own bearing to the target, plus the amount by which the computed flight
    // strays from its straight line. On a straight flight nv equals na, which leaves nb; on a
    // curved one the override bends likewise.
    const Vec3 u = Normalised(Vec3{nb.x + nv.x - na.x, nb.y + nv.y - na.y, nb.z + nv.z - na.z});
    const float scale = MathMagnitude(v) * ratio;
    m_overrideVelocity = Vec3{u.x * scale, u.y * scale, u.z * scale};
    m_overridePosition.x += m_overrideVelocity.x * dt;
    m_overridePosition.y += m_overrideVelocity.y * dt;
    m_overridePosition.z += m_overrideVelocity.z * dt;
}

// A missile refused here lives on outside the table: the context's Update and Find do not reach
// it, but OnAgentDestroy still frees it.
void CMissile::OnAgentCreated() {
    if (!m_context->Add(this))
        LogPrintf(LOG_ERROR, "Missile %u: its key is already in the table", m_missileKey);
}

// m_agentGone keeps the destructor from calling back into an agent that is being destroyed. The
// Find test spares the entry of another missile that holds the same key. Nothing may use this
// missile after MemDelete.
void CMissile::OnAgentDestroy() {
    m_agentGone = true;
    if (m_context->Find(m_missileKey) == this)
        m_context->Remove(this);
    MemDelete(this);
}

void CMissile::OnSignal(uint32_t flags, const AgentBehavior* behavior) {
    (void)flags;
    if (!behavior) {
        LogPrintf(LOG_ERROR, "Missile %u: signal without data", m_missileKey);
        return;
    }
    OnBehavior(behavior);
}

// The first byte picks the signal. Launch and effect records must have their exact size, 31 and 9
// bytes, before they are copied; an event needs just that first byte.
void CMissile::OnBehavior(const AgentBehavior* behavior) {
    const uint32_t bytes = behavior->byteCount;
    const uint8_t* data = AgentBehaviorGetData(behavior);
    if (!bytes || !data) {
        LogPrintf(LOG_ERROR, "Missile %u: empty signal", m_missileKey);
        return;
    }
    switch (data[0]) {
        case MISSILE_SIGNAL_LAUNCH: {
            if (bytes != sizeof(BehaviorLaunchData)) {
                LogPrintf(LOG_ERROR, "Missile %u: launch signal of %u bytes ignored", m_missileKey, bytes);
                return;
            }
            BehaviorLaunchData launch;
            memcpy(&launch, data, sizeof(launch));
            Launch(launch.kind, launch.targetAgentId ? AgentGet(launch.targetAgentId) : nullptr,
                   Unpacked(&launch.targetPoint), launch.speed, launch.launchFlags);
            return;
        }
        case MISSILE_SIGNAL_EFFECT: {
            if (bytes != sizeof(BehaviorEffectData)) {
                LogPrintf(LOG_ERROR, "Missile %u: effect signal of %u bytes ignored", m_missileKey, bytes);
                return;
            }
            BehaviorEffectData effect;
            memcpy(&effect, data, sizeof(effect));
            Content::IContext* content = ContentContext();
            const Content::IContentDef* effectDef = content ? content->GetEffectDef(effect.effectId) : nullptr;
            if (!effectDef) {
                LogPrintf(LOG_ERROR, "Missile %u: effect %u is not in the content", m_missileKey, effect.effectId);
                return;
            }
            m_notifyList.Notify2(&IMissileNotify::OnMissileEffect, static_cast<IMissile*>(this), effectDef);
            return;
        }
        case MISSILE_SIGNAL_EVENT:
            m_notifyList.Notify(&IMissileNotify::OnMissileEvent, static_cast<IMissile*>(this));
            return;
        default:
            LogPrintf(LOG_ERROR, "Missile %u: unknown signal %u ignored", m_missileKey, data[0]);
            return;
    }
}

//============================================================================
// Factory
//============================================================================

Agent::IAgentNotify* CMissileAgentFactory::OnAgentCreate(Agent::IAgent* agent, const AgentBehavior* creation) {
    if (agent->GetCategory() != AGENT_CATEGORY_STATIC) {
        LogPrintf(LOG_ERROR, "Missile: agent %u is not a static agent", agent->GetAgentId());
        return nullptr;
    }
    if (!creation || creation->byteCount != sizeof(BehaviorSrvCreateData)) {
        LogPrintf(LOG_ERROR, "Missile: creation data of agent %u is %u bytes, not %u", agent->GetAgentId(),
                  creation ? creation->byteCount : 0, static_cast<uint32_t>(sizeof(BehaviorSrvCreateData)));
        return nullptr;
    }
    BehaviorSrvCreateData data;
    memcpy(&data, AgentBehaviorGetData(creation), sizeof(data));
    // Checked this early because the table entry is made later, in OnAgentCreated, which can no
    // longer stop the missile from being made.
    if (m_context->Find(data.missileKey)) {
        LogPrintf(LOG_ERROR, "Missile: key %u of agent %u is already in the table", data.missileKey,
                  agent->GetAgentId());
        return nullptr;
    }
    Content::IContext* content = ContentContext();
    const Content::IContentDef* skillDef = content ? content->GetSkill(data.skillId) : nullptr;
    if (!skillDef) {
        LogPrintf(LOG_ERROR, "Missile: skill %u of missile %u is not in the content", data.skillId,
                  data.missileKey);
        return nullptr;
    }
    if (!MissileCommon::MissileIsValidPoint(Unpacked(&data.launchPoint))) {
        LogPrintf(LOG_ERROR, "Missile: launch point of missile %u is not valid", data.missileKey);
        return nullptr;
    }
    CMissile* missile = MEM_NEW(MEM_ARENA_DEFAULT, MISSILE_MEM_CATEGORY, CMissile)(m_context, agent, data, skillDef);
    // CMissile has several bases, so the cast picks the one the agent calls. From here the agent's
    // end, or Reset, frees the missile.
    return static_cast<Agent::IAgentStaticNotify*>(missile);
}

//============================================================================
// Context
//============================================================================

CContext::CContext() : m_factory(this) {
    m_missiles.SetGrowStep(MISSILE_TABLE_GROWTH);
    AgentRegisterFactory(AGENT_TYPE_MISSILE, &m_factory);
}

CContext::~CContext() {
    // Unregistering first keeps new missiles from being made during the teardown. Reset comes
    // before the list is emptied, so the remaining observers still hear of the launched missiles
    // that go.
    AgentUnregisterFactory(AGENT_TYPE_MISSILE, &m_factory);
    Reset();
    while (!m_notifyList.IsEmpty())
        m_notifyList.Erase(m_notifyList.Head());
}

// Index of the first entry whose key is not below missileKey, or Count() when there is none. With
// keys 100, 200, 300, 500 and 700, a search for 150 tries 300, 200 and 100 and ends at index 1.
// Relies on Add keeping the keys sorted.
uint32_t CContext::LowerBound(uint32_t missileKey) const {
    uint32_t low = 0;
    uint32_t high = m_missiles.Count();
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (m_missiles[mid].missileKey < missileKey)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void CContext::Update(float dt) {
    for (uint32_t i = 0; i < m_missiles.Count(); ++i)
        m_missiles[i].missile->Update(dt);
}

void CContext::Reset() {
    while (m_missiles.Count()) {
        // The entry goes before the missile is freed, so an observer called from the destructor
        // cannot reach it through the table.
        CMissile* missile = m_missiles.Top().missile;
        m_missiles.RemoveAt(m_missiles.Count() - 1);
        MemDelete(missile);
    }
    m_missiles.SetCapacity(0, 0);
}

void CContext::AddNotify(IContextNotify* notify) {
    if (!m_notifyList.Find(notify).IsValid())
        m_notifyList.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IContextNotify* notify) {
    m_notifyList.Remove(notify);
}

bool CContext::Add(CMissile* missile) {
    const uint32_t key = missile->GetKey();
    const uint32_t index = LowerBound(key);
    if (index < m_missiles.Count() && m_missiles[index].missileKey == key)
        return false;
    m_missiles.InsertAt(Entry{key, missile}, index);
    return true;
}

bool CContext::Remove(CMissile* missile) {
    const uint32_t key = missile->GetKey();
    const uint32_t index = LowerBound(key);
    // Compares the pointer, not the key, so a missile that Add refused cannot remove the one
    // holding its key.
    if (index >= m_missiles.Count() || m_missiles[index].missile != missile) {
        LogPrintf(LOG_ERROR, "Missile %u: not in the table", key);
        return false;
    }
    m_missiles.RemoveAt(index);
    return true;
}

CMissile* CContext::Find(uint32_t missileKey) const {
    const uint32_t index = LowerBound(missileKey);
    if (index < m_missiles.Count() && m_missiles[index].missileKey == missileKey)
        return m_missiles[index].missile;
    return nullptr;
}

void CContext::NotifyLaunched(IMissile* missile) {
    m_notifyList.Notify(&IContextNotify::OnMissileLaunched, missile);
}

void CContext::NotifyRemoved(IMissile* missile) {
    m_notifyList.Notify(&IContextNotify::OnMissileRemoved, missile);
}

void CContext::OnLaunchMessage(const MsgLaunch& message) {
    CMissile* missile = Find(message.missileKey);
    if (!missile)
        return;
    missile->Launch(message.kind, message.targetAgentId ? AgentGet(message.targetAgentId) : nullptr,
                    Unpacked(&message.targetPoint), message.speed, message.launchFlags);
}

}  // namespace MissileClient

using namespace MissileClient;

namespace {

int32_t RecvLaunch(uintptr_t, void* msg) {
    MsgLaunch message;
    memcpy(&message, msg, sizeof(message));
    // The cast gives null when there is no context and also when the installed one is another kind
    // of IContext; the message is then dropped.
    if (auto* context = dynamic_cast<CContext*>(MissileClientContext()))
        context->OnLaunchMessage(message);
    return 1;
}

// Order and widths must match MsgLaunch, which RecvLaunch copies as one block: 2 + 4 + 1 + 4 + 16
// + 4 + 1 = 32 bytes.
MsgFieldDef RECV_LAUNCH[] = {
    {MP_MSGID, u"", MISSILE_MSG_LAUNCH, nullptr, 0, 0},
    {MP_DWORD, u"missileKey", 0, nullptr, 0, 0},
    {MP_BYTE, u"kind", 0, nullptr, 0, 0},
    {MP_DWORD, u"targetAgentId", 0, nullptr, 0, 0},
    {MP_DATA16, u"targetPoint", 0, nullptr, 0, 0},
    {MP_DATA4, u"speed", 0, nullptr, 0, 0},
    {MP_BYTE, u"launchFlags", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};

const MsgRecvDef RECV[] = {
    {RECV_LAUNCH, RecvLaunch},
};

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_MISSILE_CLIENT, MissileClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_MISSILE_CLIENT, MissileClientContextDestroy);
    MissileClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_MISSILE, "Game.Missile.Client", Startup);

}  // namespace

MsgFieldDef* MissileClientLaunchSchema() {
    return RECV_LAUNCH;
}

void MissileClientRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, static_cast<uint32_t>(std::size(RECV)), RECV);
    });
}

MissileClient::IContext* MissileClientContext() {
    if (s_contextOverride)
        return s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<IContext*>(prop->slot[PROP_SLOT_MISSILE_CLIENT]) : nullptr;
}

void MissileClientContextSet(MissileClient::IContext* context) {
    s_contextOverride = context;
}

void* MissileClientContextCreate() {
    // Converted to IContext before it becomes a void pointer, because MissileClientContext and the
    // destroy function cast it back to that type first.
    return static_cast<IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, MISSILE_MEM_CATEGORY, CContext)());
}

void MissileClientContextDestroy(void* context) {
    MemDelete(static_cast<CContext*>(static_cast<IContext*>(context)));
}
