#include "Game/AgentView/AvChar.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Agent/Agent.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Char/CharCharacter.h"

namespace AgentView {

CAvCharacter::CAvCharacter(CContext* context, CharClient::CCharacter* character)
    : m_context(context), m_character(character), m_agent(character->GetAgent()),
      m_agentId(character->GetAgentId()) {
    ASSERTMSG(m_agent, "agent");
    m_context->GetManager()->Register(this);
    if (!m_context->IsLoadPhaseEnded()) {
        m_loading = true;
        m_context->AnnounceLoad();
    }
}

CAvCharacter::~CAvCharacter() {
    if (m_loading)
        m_context->CompleteLoad();
    ClearRefs();
    m_context->GetManager()->Unregister(this);
}

void CAvCharacter::OnModelReady() {
    if (!m_loading)
        return;
    m_loading = false;
    m_context->CompleteLoad();
}

bool CAvCharacter::GetActionSync(uint32_t syncKey, AvActionSync* out) {
    (void)syncKey;
    *out = AvActionSync{};
    return false;
}

void CAvCharacter::ClearRefs() {
    TRef<IAvAgent>::ClearChain(m_refFirst);
    m_refFirst = nullptr;
}

const wchar* CAvCharacter::GetName() {
    return m_character->GetDecoratedName();
}

Vec3& CAvCharacter::GetPosition(Vec3* out) {
    Point3f p{};
    m_agent->GetInterpolatedPosition(&p);
    *out = Vec3{p.x, p.y, p.z};
    return *out;
}

Vec3& CAvCharacter::GetOverheadPosition(Vec3* out) {
    // Heights grow toward -z.
    GetPosition(out);
    out->z -= m_agent->GetHeight();
    return *out;
}

Vec3& CAvCharacter::GetDirection(Vec3* out) {
    m_agent->GetFacing(out);
    return *out;
}

float CAvCharacter::GetFacing() {
    return m_agent->GetFacingAngle();
}

Vec3& CAvCharacter::GetVelocity(Vec3* out) {
    m_agent->GetVelocity(out);
    return *out;
}

void CAvCharacter::Advance(float dt, const Vec3& cameraPosition) {
    (void)dt;
    (void)cameraPosition;
    // Without a model to wait for, the first advance finds it ready.
    OnModelReady();
}

void CAvCharacter::GetPlacement(AvPlacement* out) {
    GetPosition(&out->position);
    out->rotation = Quat{0.0f, 0.0f, 0.0f, 1.0f};
}

EAgentType CAvCharacter::GetAgentType() {
    return m_agent->GetAgentType();
}

float CAvCharacter::GetHeight() {
    return m_agent->GetHeight();
}

uint32_t CAvCharacter::GetWaterState() {
    return m_character->GetAgentStateGroup();
}

bool CAvCharacter::GetAttachmentPosition(uint64_t token, Vec3* position) {
    (void)token;
    (void)position;
    return false;
}

CAvCharacter* AvCharGetFromCharacter(const CharClient::ICharacter* character) {
    if (!character)
        return nullptr;
    IAvBase* view = AvContextGet()->GetManager()->Get(character->GetAgentId());
    return view ? dynamic_cast<CAvCharacter*>(view) : nullptr;
}

}  // namespace AgentView
