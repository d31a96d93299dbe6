/*
 * Gives an item lying in the world its view: a model set on the ground with an idle animation, an
 * optional sparkle, and a selection outline. The constructor works step by step and stops at the
 * first piece it cannot get, so a CAvItem may lack an agent, a registration or a model, and later
 * methods check for what they need. m_registered and m_observed record how far it came, and the
 * destructor undoes only those steps. Models, effect definitions and preferences come through
 * s_host, which AvSetItemHost can swap.
 */
#include "Game/AgentView/AvItem.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Map/Collide/CollideApi.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemClientInt.h"
#include "Game/Item/ItemConst.h"

#include <cmath>

namespace AgentView {

namespace {

constexpr float UNIT_TOLERANCE = 0.01f;
constexpr float SIDE_EPSILON = 1e-6f;

// Accepts lengths from about 0.99 to 1.01: 1.005 passes, 1.02 fails. A NaN component fails too,
// since the comparison is then false.
bool IsUnit(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return std::fabs(length - 1.0f) <= UNIT_TOLERANCE;
}

IAvItemHost s_builtInHost;
IAvItemHost* s_host = &s_builtInHost;

Vec3 ToVec(const Point3f& p) {
    return Vec3{p.x, p.y, p.z};
}

}  // namespace

const Content::CEffectDef* IAvItemHost::FindEffectDef(const wchar* name) {
    return AvFindEffectDef(name);
}

IAvItemHost* AvItemHost() {
    return s_host;
}

// Null brings back the built-in host, so s_host is never null and callers need no check. The host
// is not owned and must stay alive while it is set.
void AvSetItemHost(IAvItemHost* host) {
    s_host = host ? host : &s_builtInHost;
}

// Fills the output on every path, even when it returns false. Smaller z is higher here, as
// GetOverheadPosition shows, so the ray runs downwards from above the centre to below it.
bool AvItemGroundTransform(const Vec3& centre, const Vec3& direction, Mat34* out) {
    const Vec3 from = {centre.x, centre.y, centre.z - AV_ITEM_GROUND_RANGE};
    const Vec3 to = {centre.x, centre.y, centre.z + AV_ITEM_GROUND_RANGE};
    CollideRayHit hit{};
    ICollideScene* scene = MapCollideScene();
    if (scene && scene->RayCast(from, to, AV_ITEM_GROUND_RAY_MASK, &hit)) {
        Vec3 side = MathCross(direction, hit.normal);
        // The cross product shrinks to zero when the item faces along the normal, so normalising
        // fails and no ground placement is made. On success side has been normalised in place,
        // ready for the transform.
        if (MathNormalize(&side, SIDE_EPSILON) && IsUnit(hit.normal)) {
            TransformFromUpSide(out, hit.hitPosition, hit.normal, side);
            return true;
        }
        LogPrintf(LOG_ERROR, "AgentView: an item's ground normal (%g, %g, %g) gives no placement",
                  static_cast<double>(hit.normal.x), static_cast<double>(hit.normal.y),
                  static_cast<double>(hit.normal.z));
    }
    // Reached when the ray finds nothing or the normal is unusable. The item then stays at its
    // centre, untilted, and only a direction that is not of unit length makes the result false.
    TransformFromForward(out, centre, direction);
    if (IsUnit(direction))
        return true;
    LogPrintf(LOG_ERROR, "AgentView: an item's direction (%g, %g, %g) is not a unit vector",
              static_cast<double>(direction.x), static_cast<double>(direction.y), static_cast<double>(direction.z));
    return false;
}

//============================================================================
// The view
//============================================================================

CAvItem::CAvItem(ItemClient::IItem* item) : m_item(item) {
    ItemClient::IItemAgent* itemAgent = GetItemAgent();
    m_agent = itemAgent ? itemAgent->GetAgent() : nullptr;
    if (!m_agent) {
        LogPrintf(LOG_ERROR, u"AgentView: item %u lies in no world agent; it gets no view.", item->GetId());
        return;
    }
    m_agentId = m_agent->GetAgentId();
    CAvManager* manager = AvContextGet()->GetManager();
    // Must come before Register, so that an agent keeps the view it already has. m_registered
    // stays false, and the destructor then leaves the manager alone.
    if (manager->Get(m_agentId)) {
        LogPrintf(LOG_ERROR, u"AgentView: agent %u already has a view; the item gets none.", m_agentId);
        return;
    }
    manager->Register(this);
    m_registered = true;
    const Content::NameKey file = item->GetModelFile();
    if (!file.str || !*file.str) {
        LogPrintf(LOG_ERROR, u"No model file for item agent %s.", item->GetName() ? item->GetName() : u"");
        return;
    }
    m_model = s_host->LoadModel(file.str);
    if (!m_model)
        return;
    // Needs both m_agent and m_model, so it can run only after the model has loaded.
    PlaceOnGround();
    m_model->PlayAnimation(AV_ITEM_IDLE_ANIMATION, itemAgent->GetTime());
    if (s_host->WantsSparkle(itemAgent))
        StartSparkle(itemAgent);
    // Observing comes last, so a view that stopped earlier gets no calls from the item agent and
    // has nothing to remove.
    itemAgent->AddNotify(this);
    m_observed = itemAgent;
}

CAvItem::~CAvItem() {
    if (EffectClient::IEffect* sparkle = m_sparkle.Get()) {
        // The reference is emptied before the effect is destroyed, and the effect goes before the
        // model it is attached to is released.
        m_sparkle.Set(nullptr);
        if (EffectClient::IContext* effects = EffectClientContext())
            effects->DestroyEffect(sparkle, false);
    }
    if (m_model) {
        NModel::IModel* engineModel = m_model->GetEngineModel();
        // The outline has to come off while the engine model is still held, hence before Release.
        if (engineModel)
            m_selection.RemoveOutline(&engineModel, 1);
        m_model->Release();
        m_model = nullptr;
    }
    if (m_registered)
        AvContextGet()->GetManager()->Unregister(this);
    // An item agent that went before its view took its observers along.
    if (m_observed)
        m_observed->RemoveNotify(this);
    ClearRefs();
}

// The location type is checked first because the item may be somewhere other than in a world
// agent, in which case there is none to return.
ItemClient::IItemAgent* CAvItem::GetItemAgent() const {
    if (!m_item || m_item->GetLocationType() != ConstItem::LOCATION_AGENT)
        return nullptr;
    return m_item->GetLocationAgent();
}

void CAvItem::PlaceOnGround() {
    Point3f centre{};
    m_agent->GetCenter(&centre);
    Vec3 direction{};
    m_agent->GetFacing(&direction);
    Mat34 transform{};
    // The result can be ignored because the transform is filled in either way; a bad direction has
    // already been logged.
    AvItemGroundTransform(ToVec(centre), direction, &transform);
    m_model->SetMatrix(transform, 1.0f);
}

void CAvItem::StartSparkle(ItemClient::IItemAgent* itemAgent) {
    (void)itemAgent;
    const Content::CEffectDef* definition = s_host->FindEffectDef(AV_ITEM_SPARKLE_EFFECT);
    if (!definition) {
        LogPrintf(LOG_ERROR, u"AgentView: the content has no effect \"%s\".", AV_ITEM_SPARKLE_EFFECT);
        return;
    }
    // A missing effect context or a refused effect ends quietly, unlike missing content, and the
    // item simply has no sparkle.
    EffectClient::IContext* effects = EffectClientContext();
    EffectClient::IEffect* effect = effects ? effects->CreateEffect(definition, -1, true, false, nullptr) : nullptr;
    if (!effect)
        return;
    m_sparkle.Set(effect);
    effect->SetHost(this, m_model->GetEngineModel(), nullptr, 0, false, false);
}

void CAvItem::ClearRefs() {
    TRef<IAvAgent>::ClearChain(m_refChain);
    m_refChain = nullptr;
}

const wchar* CAvItem::GetName() {
    return m_item ? m_item->GetName() : nullptr;
}

Vec3& CAvItem::GetPosition(Vec3* out) {
    Point3f at{};
    if (m_agent)
        m_agent->GetPosition(&at);
    return *out = ToVec(at);
}

// Subtracts because up is towards smaller z: a position at z 10 with a height of 70 gives -60.
Vec3& CAvItem::GetOverheadPosition(Vec3* out) {
    GetPosition(out);
    if (m_agent)
        out->z -= m_agent->GetHeight();
    return *out;
}

// Starts from positive x, so a view without an agent still returns a unit vector that GetPlacement
// can turn into a rotation.
Vec3& CAvItem::GetDirection(Vec3* out) {
    *out = Vec3{1.0f, 0.0f, 0.0f};
    if (m_agent)
        m_agent->GetFacing(out);
    return *out;
}

float CAvItem::GetFacing() {
    return m_agent ? m_agent->GetFacingAngle() : 0.0f;
}

Vec3& CAvItem::GetVelocity(Vec3* out) {
    *out = Vec3{0.0f, 0.0f, 0.0f};
    if (m_agent)
        m_agent->GetVelocity(out);
    return *out;
}

void CAvItem::GetPlacement(AvPlacement* out) {
    Vec3 position{};
    out->position = GetPosition(&position);
    Vec3 direction{};
    out->rotation = QuatFromForward(GetDirection(&direction));
}

EAgentType CAvItem::GetAgentType() {
    return m_agent ? m_agent->GetAgentType() : AGENT_TYPE_ITEM;
}

void CAvItem::Advance(float dt, const Vec3& cameraPosition) {
    (void)dt, (void)cameraPosition;
    if (!m_model || !s_host->PrefFlag(AV_PREF_SELECTION_EFFECTS))
        return;
    NModel::IModel* engineModel = m_model->GetEngineModel();
    Vec3 position{};
    // A null engine model is passed with a count of 0, so the list is empty rather than holding a
    // null entry. m_agent is set whenever m_model is.
    m_selection.Update(m_agent, GetPosition(&position), &engineModel, engineModel ? 1 : 0);
}

void CAvItem::OnItemAgentRemoved() {
    if (m_observed)
        m_observed->RemoveNotify(this);
    // Cleared so that the destructor does not call RemoveNotify on an item agent that is gone. A
    // second call finds null and does nothing.
    m_observed = nullptr;
}

// Without a model the call is logged even for null data; with one, null data is ignored.
void CAvItem::OnItemAgentData(const uint8_t* data) {
    if (!m_model) {
        LogPrintf(LOG_ERROR, u"AgentView: an emblem for item agent %u, which has no model.", m_agentId);
        return;
    }
    if (data)
        m_model->ApplyEmblem(data);
}

// An item that is not in the world gives null quietly, while one that lies there without an item
// view is logged. The AsItem check is what makes the downcast valid.
CAvItem* AvItemGetFromItem(ItemClient::IItem* item) {
    if (!item || item->GetLocationType() != ConstItem::LOCATION_AGENT)
        return nullptr;
    ItemClient::IItemAgent* itemAgent = item->GetLocationAgent();
    IAvBase* view = itemAgent ? AvGetFromAgent(itemAgent->GetAgent()) : nullptr;
    if (!view || !view->AsItem()) {
        LogPrintf(LOG_ERROR, u"AgentView: item %u lies in the world without a view.", item->GetId());
        return nullptr;
    }
    return static_cast<CAvItem*>(view);
}

}  // namespace AgentView
