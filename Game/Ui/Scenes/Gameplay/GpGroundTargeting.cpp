/*
 * Runs the aiming phase of a ground-targeted skill, in which a decal follows the cursor or the
 * camera's heading until the player confirms or cancels. Begin stores the skill and slot and
 * builds the decal model. Advance works out the target, its validity and the rotation, and passes
 * them to PlaceDecal. Confirm acts on what the last Advance left behind, so Advance has to run
 * first. The mouse handlers turn a left press into Confirm, and a right press released without a
 * drag into Cancel. End clears skill, slot and model together, which Begin requires before another
 * skill can start.
 */
#include "Game/Ui/Scenes/Gameplay/GpGroundTargeting.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Model/Model.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/WorldView/WvContext.h"
#include "Services/File3/FileArchive.h"

#include <cmath>
#include <limits>

namespace Ui::Gameplay {

namespace {

// One past the last valid slot, so a single "less than" test also rejects "no slot".
constexpr uint32_t SLOT_NONE = CharClient::CHAR_SKILLBAR_SLOTS;
constexpr uint32_t DECAL_MODEL = 112060;
constexpr uint32_t DECAL_VALID = 37850;
constexpr uint32_t DECAL_INVALID = 37849;
constexpr uint32_t DECAL_MATERIAL_KIND = 19;
constexpr uint32_t PREF_FLAG_SMART_CAST = 32;
constexpr float HALF_PI = 1.57079632679f;
// A fraction of the root frame's width, so the drag threshold grows with the window.
constexpr float DRAG_START = 1.0f / 512.0f;

CharClient::CCharacter* Controlled() {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

CharClient::CCharacter* ControlledOrLog() {
    CharClient::CCharacter* character = Controlled();
    if (!character)
        LogPrintf(LOG_ERROR, "Ui: ground targeting without a controlled character (controlledCharacter)");
    return character;
}

Vec3 PositionOf(Agent::IAgent* agent) {
    // Without an agent the position is the origin.
    Point3f p = {};
    if (agent)
        agent->GetPosition(&p);
    return {p.x, p.y, p.z};
}

// The character's turret: its agent's position, its facing and half its
// arc. A turret whose agent, gadget or turret record is missing is broken
// (logged).
struct TurretAim {
    Vec3 position;
    Vec3 facing;
    float halfArc;
};
// NONE leaves the aim with the caster. BROKEN makes the distance infinite instead of falling back
// to the caster.
enum class ETurret { NONE, READY, BROKEN };
ETurret OwnedTurret(const CharClient::CCharacter* character, TurretAim* aim) {
    // An id of 0 just means no turret, so nothing is logged.
    const AgentId turretId = character->GetKennelAgentId();
    if (!turretId)
        return ETurret::NONE;
    GadgetClient::IContext* gadgets = GadgetClientContext();
    GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(turretId) : nullptr;
    Agent::IAgent* agent = gadget ? gadget->GetAgent() : nullptr;
    GadgetClient::IGadgetTurret* turret = gadget ? gadget->AsTurret() : nullptr;
    if (!agent || !turret) {
        // Names the first link that is missing: gadget, then agent, then turret record. The aim is
        // left untouched.
        LogPrintf(LOG_ERROR, "Ui: the owned turret %u has no %s", turretId,
                  !gadget ? "gadget" : !agent ? "agent" : "turret record");
        return ETurret::BROKEN;
    }
    aim->position = PositionOf(agent);
    aim->facing = *turret->GetDirection();
    // Halved because the arc test measures to one side of the facing: a full arc of 90 degrees
    // allows 45 either way.
    aim->halfArc = turret->GetRotationRadians() * 0.5f;
    return ETurret::READY;
}

// Squared distance from the turret to the point; infinite outside its arc.
float TurretDistanceSq(const TurretAim& aim, const Vec3& point, Vec3* d) {
    *d = {point.x - aim.position.x, point.y - aim.position.y, point.z - aim.position.z};
    const float dist2 = d->x * d->x + d->y * d->y + d->z * d->z;
    const float length = std::sqrt(dist2);
    // Guards the division when the point lies on the turret. The zero vector gives a dot product
    // of 0, so such a point counts as inside only if the half arc is more than a quarter turn.
    const Vec3 unit = length > 1e-6f ? Vec3{d->x / length, d->y / length, d->z / length} : Vec3{0, 0, 0};
    const float dot = unit.x * aim.facing.x + unit.y * aim.facing.y + unit.z * aim.facing.z;
    // The cosine falls as the angle grows, so a smaller dot product means further off the facing.
    // With a half arc of 45 degrees the limit is about 0.71: a point 30 degrees off gives 0.87 and
    // passes, one 60 degrees off gives 0.5 and is out. This needs a facing of unit length.
    return dot < std::cos(aim.halfArc) ? std::numeric_limits<float>::infinity() : dist2;
}

// The result may point into the caller's buffer, so that buffer must live as long as the path is
// used.
const wchar* IdPath(uint32_t fileId, wchar path[FILE_ID_PATH_CHARS]) {
    return FileMakeIdPath(fileId, path) ? path : u"";
}

void CancelPending(CharClient::CCharacter* character) {
    if (CharClient::CSkillbar* skillbar = character->GetSkillbar())
        skillbar->CancelActivationInput();
}

}  // namespace

CGroundTargeting::~CGroundTargeting() {
    // Covers destruction while targeting is still active; End has set the pointer to null
    // otherwise.
    if (m_groundTargetingModel)
        m_groundTargetingModel->Release();
}

// The result is always above zero, with 10 standing in for a missing or non-positive radius. It is
// both the decal's scale and its distance in front of the caster.
float CGroundTargeting::Radius() const {
    const Content::CSkillAbility* ability = m_groundTargetingSkill ? m_groundTargetingSkill->GetSkillAbility() : nullptr;
    const float r = ability ? ability->GetEffectiveRadius() : 0.0f;
    return r > 0.0f ? r : 10.0f;
}

void CGroundTargeting::Begin(uint32_t slot, const Content::CSkillDef* skill) {
    // Beginning the running skill again keeps the current decal and aim.
    if (skill == m_groundTargetingSkill)
        return;
    ASSERTMSG(m_groundTargetingSkill == nullptr, "m_groundTargetingSkill == NULL");
    ASSERTMSG(m_groundTargetingModel == nullptr, "m_groundTargetingModel == NULL");
    ASSERTMSG(m_groundTargetingSkillbarSlot == SLOT_NONE, "m_groundTargetingSkillbarSlot == CHAR_SKILLBAR_SLOTS");
    const Content::CSkillAbility* ability = skill ? skill->GetSkillAbility() : nullptr;
    // Checked before any member changes, so a refused skill leaves targeting inactive.
    if (!ability) {
        LogPrintf(LOG_ERROR, "Ui: ground-targeted skill without an ability (skillAbility)");
        return;
    }
    m_groundTargetingSkill = skill;
    m_groundTargetingSkillbarSlot = slot;
    AgentSelectionContext()->SetGroundTargeting(true);
    m_valid = false;
    // If the cursor is not over the world at the start, the camera's heading is used until
    // SetMouseOverWorld reports that it is.
    m_useCameraDirection = !m_mouseOverWorld;

    wchar path[FILE_ID_PATH_CHARS] = {};
    m_groundTargetingModel = ModelCreate(IdPath(DECAL_MODEL, path), 0x200, 0, nullptr, 149, 2);
    ASSERTMSG(m_groundTargetingModel, "m_groundTargetingModel");
    if (m_groundTargetingModel) {
        // Hidden until Advance has placed it, so it does not show up at an unset position.
        m_groundTargetingModel->SetVisible(false);
        // Two buffers, because both fallback paths must stay readable at the same time for
        // GetMaterial.
        wchar valid[FILE_ID_PATH_CHARS] = {};
        wchar invalid[FILE_ID_PATH_CHARS] = {};
        const wchar* validFile = ability->GetFileGroundTargetingDecalValid().str;
        const wchar* invalidFile = ability->GetFileGroundTargetingDecalInvalid().str;
        if (!validFile || !*validFile)
            validFile = IdPath(DECAL_VALID, valid);
        if (!invalidFile || !*invalidFile)
            invalidFile = IdPath(DECAL_INVALID, invalid);
        if (Ui::IMaterialCache* cache = UiGetMaterialCache()) {
            if (CIGrMaterial* material = cache->GetMaterial(validFile, invalidFile, DECAL_MATERIAL_KIND)) {
                m_groundTargetingModel->SetMaterialOverride(material, 0, 0);
                // Gives back the reference from GetMaterial, so End has only the model to release.
                material->Release();
            }
        }
        // Matches the constant set below. PlaceDecal compares against it and skips the shader
        // update while nothing changes.
        m_appliedTint = 1.0f;
        const float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        m_groundTargetingModel->SetShaderConstant(GROUND_TARGETING_TINT, tint, false);
    }
    // m_valid was set to false above, so without this pass an immediate Confirm would cancel
    // instead of casting.
    Advance();
    if (PrefGetFlag(PREF_FLAG_SMART_CAST) || (skill->GetFlags() & GROUND_TARGETING_FLAG_AT_ONCE))
        Confirm();
}

// Returns the skill, slot and model to the empty values that Begin asserts.
void CGroundTargeting::End() {
    m_groundTargetingSkill = nullptr;
    m_groundTargetingSkillbarSlot = SLOT_NONE;
    AgentSelectionContext()->SetGroundTargeting(false);
    ASSERTMSG(m_groundTargetingModel, "m_groundTargetingModel");
    if (m_groundTargetingModel) {
        m_groundTargetingModel->Release();
        m_groundTargetingModel = nullptr;
    }
}

void CGroundTargeting::Advance() {
    if (!IsActive())
        return;
    CharClient::CCharacter* character = ControlledOrLog();
    if (!character)
        return;
    const Content::CSkillAbility* ability = m_groundTargetingSkill->GetSkillAbility();
    const uint32_t flags = m_groundTargetingSkill->GetFlags();
    const Vec3 caster = PositionOf(character->GetAgent());
    // A turret skill aims from the character's turret.
    TurretAim turret = {};
    const ETurret turretState =
        (flags & GROUND_TARGETING_FLAG_TURRET) ? OwnedTurret(character, &turret) : ETurret::NONE;
    bool shown = false;
    if (m_useCameraDirection) {
        Vec3 eye{0, 0, 0};
        Vec3 centre{0, 0, 0};
        float fov = 0.0f;
        // Without a usable camera, eye and centre both stay at the origin, the heading becomes 0
        // and the aim points along +x.
        if (IWorldView* view = WorldViewFind(); view && view->IsCameraAvailable())
            view->GetCameraPose(0, &eye, &centre, &fov);
        const float heading = std::atan2(centre.y - eye.y, centre.x - eye.x);
        // Turns a heading measured from +x into the angle PlaceDecal uses, where the sine gives x
        // and the cosine gives y. A heading of 0 becomes a quarter turn, whose sine is 1, so the
        // offset is again along +x.
        m_rotation[2] = HALF_PI - heading;
        m_target = caster;
        // No range test in this mode: the target is the caster's own position.
        m_valid = true;
        shown = true;
    } else if (m_mouseOverWorld) {
        bool hit = false;
        Vec3 point{0, 0, 0};
        AgentSelectionContext()->GetCursorHit(&hit, nullptr, &point, nullptr, nullptr);
        if (hit) {
            Vec3 d{point.x - caster.x, point.y - caster.y, point.z - caster.z};
            float dist2 = d.x * d.x + d.y * d.y + d.z * d.z;
            // Distance and direction are then both measured from the turret, since d is rewritten
            // as well.
            if (turretState == ETurret::READY)
                dist2 = TurretDistanceSq(turret, point, &d);
            else if (turretState == ETurret::BROKEN)
                dist2 = std::numeric_limits<float>::infinity();
            const float lo = ability ? ability->m_Range[0] : 0.0f;
            const float hi = ability ? ability->m_Range[1] : 0.0f;
            // Squares are compared, so no root is needed. With a range of 100 to 900, a point 500
            // away gives 10000 <= 250000 <= 810000 and is valid. An infinite distance fails the
            // upper bound. A skill with the in-front flag skips the test, as its target point is
            // set from the rotation and radius.
            m_valid = (flags & GROUND_TARGETING_FLAG_IN_FRONT) || (lo * lo <= dist2 && dist2 <= hi * hi);
            m_rotation[2] = HALF_PI - std::atan2(d.y, d.x);
            m_target = point;
            shown = true;
        } else {
            // The old m_target stays, but it can no longer be confirmed.
            m_valid = false;
        }
    } else {
        m_valid = false;
    }
    // A broken turret falls back to the caster as the base position.
    PlaceDecal(shown, turretState == ETurret::READY ? turret.position : caster);
}

void CGroundTargeting::PlaceDecal(bool shown, const Vec3& base) {
    if (!m_groundTargetingModel)
        return;
    const float r = Radius();
    Vec3 centre = m_target;
    if (m_groundTargetingSkill->GetFlags() & GROUND_TARGETING_FLAG_IN_FRONT) {
        const float a = m_rotation[2];
        // Puts the centre one radius ahead, so the near edge of a decal of radius r touches the
        // base. With r = 10 and an angle of a quarter turn the centre is base.x + 10.
        centre = {base.x + r * std::sin(a), base.y + r * std::cos(a), base.z};
    }
    // The world transform is pushed and popped around this work, so whatever the stack held before
    // is restored.
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrTransMulTrs(GR_TRANSFORM_WORLD, centre, {m_rotation[0], m_rotation[1], m_rotation[2]}, r);
    m_groundTargetingModel->SetTransformFromWorld();
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    // In the step that hides a visible decal the colour is left alone; it is brought up to date in
    // a later step, once the model is hidden or shown again.
    if (shown || !m_groundTargetingModel->IsVisible()) {
        // The tint is 0 for a valid target and 1 for an invalid one.
        const float wanted = m_valid ? 0.0f : 1.0f;
        if (wanted != m_appliedTint) {
            const float tint[4] = {wanted, wanted, wanted, wanted};
            m_groundTargetingModel->SetShaderConstant(GROUND_TARGETING_TINT, tint, false);
            m_appliedTint = wanted;
        }
    }
    m_groundTargetingModel->SetVisible(shown);
}

void CGroundTargeting::Confirm() {
    if (!IsActive())
        return;
    CharClient::CCharacter* character = ControlledOrLog();
    if (!character)
        return;
    CharClient::CSkillbar* skillbar = character->GetSkillbar();
    if (!skillbar)
        return;
    // An invalid target cancels the pending input and returns without calling End here.
    if (!m_valid) {
        skillbar->CancelActivationInput();
        return;
    }
    Point3f position{m_target.x, m_target.y, m_target.z, 0};
    if (m_groundTargetingSkill->GetFlags() & GROUND_TARGETING_FLAG_IN_FRONT) {
        Agent::IAgent* agent = character->GetAgent();
        const Vec3 caster = PositionOf(agent);
        const float r = Radius();
        const float a = m_rotation[2];
        const float h = agent ? agent->GetHeight() : 0.0f;
        // For an in-front skill m_target is the cursor point or the caster, so the position is
        // worked out anew: one radius ahead and at half the agent's height.
        position = {caster.x + r * std::sin(a), caster.y + r * std::cos(a), caster.z + h * 0.5f, 0};
    }
    // A bar that no longer holds the skill pressed has dropped it.
    if (m_groundTargetingSkillbarSlot < SLOT_NONE && skillbar->IsActivationInputPressed(m_groundTargetingSkillbarSlot))
        skillbar->ActivatePressedSlotAtPosition(position);
    else
        LogPrintf(LOG_ERROR, "Ui: ground-targeted slot %u is no longer pending", m_groundTargetingSkillbarSlot);
    // Reached on both branches, so a slot that is no longer pending ends the targeting too.
    End();
}

// Returns 1 if targeting was active, even when no character was found. It cancels the pending
// input and leaves the skill, slot and model members to End.
int32_t CGroundTargeting::Cancel() {
    if (!IsActive())
        return 0;
    if (CharClient::CCharacter* character = ControlledOrLog())
        CancelPending(character);
    return 1;
}

void CGroundTargeting::SetMouseOverWorld(bool over) {
    m_mouseOverWorld = over;
    // One way only: leaving the world does not bring the camera's heading back, and Advance then
    // treats the target as invalid.
    if (over)
        m_useCameraDirection = false;
}

int32_t CGroundTargeting::OnButtonDown(const FrameMouseMsg& msg) {
    if (!IsActive())
        return 0;
    // Both the button and the exact buttonState must match, so a press with a different state
    // value is ignored.
    if (msg.button == 0 && msg.buttonState == 1) {
        Confirm();
        return 1;
    }
    // Only noted here; whether it cancels is decided on release. The result stays 0.
    if (msg.button == 2 && msg.buttonState == 4) {
        m_rightPress[0] = msg.x;
        m_rightPress[1] = msg.y;
        m_rightPressRecorded = true;
    }
    return 0;
}

int32_t CGroundTargeting::OnMove(const FrameMouseMsg& msg) {
    if (!IsActive() || !m_rightPressRecorded)
        return 0;
    const float width = FrameGetRootSize().x;
    const float dx = msg.x - m_rightPress[0];
    const float dy = msg.y - m_rightPress[1];
    // Both sides are squared to avoid a root. At a width of 1024 the threshold is 2: a move of (1,
    // 1) is still a click, a move of (2, 0) reaches the limit and is a drag. A width of 0 skips
    // the test and so avoids the division.
    if (width > 0.0f && (dx * dx + dy * dy) / (width * width) >= DRAG_START * DRAG_START)
        m_rightPressRecorded = false;
    return 0;
}

int32_t CGroundTargeting::OnButtonUp(const FrameMouseMsg& msg) {
    if (m_rightPressRecorded && msg.button == 2) {
        // Cleared even if targeting has ended since the press, so that press cannot cancel a later
        // skill.
        m_rightPressRecorded = false;
        if (IsActive())
            Cancel();
    }
    return 0;
}

}  // namespace Ui::Gameplay
