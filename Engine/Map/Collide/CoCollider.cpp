/*
 * Runs the life of a collider in the scene, from attaching a body through entering, waking,
 * sleeping and leaving to deletion, and keeps the list of colliders seen by its visibility
 * phantom. Leaving, dropping the phantom and releasing must not happen while the scene is
 * advancing, so they set a pending flag, queue the collider and are finished by RunDeferred. The
 * kit reports overlaps to the phantom, which records them as pending changes and asks its collider
 * for a refresh; RunRefresh then settles the list and posts the visible and hidden events. Body
 * and phantom find their collider through the user data word.
 */
#include "Engine/Map/Collide/CoCollider.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Collide/CoScene.h"

#include <cmath>

namespace MapCollide {

namespace {
constexpr uint32_t PHANTOM_LIST_GROW_STEP = 64;
// Layers 1 to 8: colliders and their phantoms.
constexpr uint32_t VISIBLE_LAYERS = 0x1FE;
}  // namespace

// Makes no test itself; it logs and answers false, so a caller can return its result directly as
// the refusal.
bool CollideRefuse(const char* what) {
    LogPrintf(LOG_ERROR, "Collider: %s is not finite; refused", what);
    return false;
}

CColliderBase::CColliderBase(uint32_t type, CCollideScene* scene, IColliderNotify* owner)
    : m_type(type), m_owner(owner), m_scene(scene) {}

// Must run outside a kit step when a phantom exists. Release sees to that by putting the delete
// off until the scene has stopped advancing.
CColliderBase::~CColliderBase() {
    if (m_parentMovingPlatform)
        m_parentMovingPlatform->RemoveRider(this);
    m_parentMovingPlatform = nullptr;
    if (m_rigidBody) {
        // Phantoms that see the body drop it at once.
        m_flags |= COLLIDER_FLAG_LEFT_SCENE;
        if (m_rigidBody->GetWorld())
            m_scene->RemoveEntity(m_rigidBody);
        // The user word is cleared only after the removal, because RemoveOverlap finds this
        // collider through it.
        m_rigidBody->SetUserData(0);
        delete m_rigidBody;
        m_rigidBody = nullptr;
    }
    if (m_visibilityPhantom) {
        ASSERTMSG(!m_scene->IsAdvancing(), "!m_scene->IsAdvancing()");
        m_visibilityPhantom->SetUserData(1);
        if (m_visibilityPhantom->GetWorld())
            m_scene->RemovePhantom(m_visibilityPhantom, false);
        delete m_visibilityPhantom;
        m_visibilityPhantom = nullptr;
    }
}

void CColliderBase::OnLeftWorldBounds() {
    if (m_owner)
        m_owner->OnLeftWorldBounds();
}

// With a body the answer is a world point (section 0). Without one it is the stored position,
// which may be relative to a platform, so the caller has to read the section too.
Point3f CColliderBase::GetBodyMapPosition() const {
    if (!m_rigidBody)
        return CollideToMapPoint(m_position, m_section);
    return CollideToMapPoint(m_rigidBody->GetPosition(), 0);
}

// The collider owns the body from here on and deletes it in the destructor. A body held before is
// deleted first.
void CColliderBase::AttachBody(Physics::CBody* body, uint32_t colour) {
    ASSERTMSG(body, "body");
    delete m_rigidBody;
    m_rigidBody = body;
    body->SetUserData(EntityToUserData(this, 0));
    body->SetProperty(Physics::PROPERTY_DEBUG_COLOUR, colour);
}

// The awake flag makes repeated calls free: only the change from asleep to awake activates the
// body, lists the collider in the scene and posts the event. Sleep mirrors this.
void CColliderBase::Wake() {
    if (m_flags & COLLIDER_FLAG_AWAKE)
        return;
    if (m_rigidBody)
        m_rigidBody->Activate();
    m_scene->ActivateCollider(this);
    m_flags |= COLLIDER_FLAG_AWAKE;
    m_scene->GetNotifyQueue()->Post(COLLIDE_EVENT_WAKE, m_owner);
}

void CColliderBase::Sleep() {
    if (!(m_flags & COLLIDER_FLAG_AWAKE))
        return;
    if (m_rigidBody) {
        if (m_rigidBody->IsActive())
            m_rigidBody->Deactivate();
        // Forced, because the unforced follow may leave the phantom a few units behind the body.
        FollowBody(m_rigidBody->GetPosition(), true);
    }
    m_scene->DeactivateCollider(this);
    m_flags &= ~COLLIDER_FLAG_AWAKE;
    m_scene->GetNotifyQueue()->Post(COLLIDE_EVENT_SLEEP, m_owner);
}

void CColliderBase::RemoveFromScene() {
    if (m_flags & COLLIDER_FLAG_ENTERED_SCENE)
        LeaveStep();
}

// The answer is stored in the body, so it has to be worked out again after each change of
// platform. Attaching, detaching and OnPlatformRemoved all end with this call for that reason.
void CColliderBase::RefreshDeactivation() {
    if (!m_rigidBody)
        return;
    // Riders of an awake platform stay awake with it.
    m_rigidBody->SetDeactivationAllowed(!(m_parentMovingPlatform && m_parentMovingPlatform->TestFlags(COLLIDER_FLAG_AWAKE)));
}

// A refused platform and a section with no platform both end as null, which still takes the
// collider off the platform it rode before. Only a new platform wakes it.
void CColliderBase::SetParentPlatformBySection(uint32_t sectionId) {
    CColliderBase* platform = nullptr;
    if (sectionId != 0xFFFFFFFFu) {
        platform = m_scene->GetPlatformBase(sectionId);
    }
    // A platform that rides this collider (or is it) would carry itself.
    if (platform && IsCarriedBy(platform)) {
        LogPrintf(0, "Collider refuses platform section %u: it rides this collider", sectionId);
        platform = nullptr;
    }
    if (platform == m_parentMovingPlatform)
        return;
    // The old platform must forget this rider before the pointer is overwritten, since the pointer
    // is the only way back to it.
    if (m_parentMovingPlatform)
        m_parentMovingPlatform->RemoveRider(this);
    m_parentMovingPlatform = platform;
    if (platform) {
        platform->AddRider(this);
        Wake();
    }
    RefreshDeactivation();
}

// Walks up the parent chain from the platform. If P rides Q and Q rides this collider, the walk
// visits P, Q and then this, and answers true. Refusing such platforms keeps the chain free of
// loops, which is also what lets this walk end.
bool CColliderBase::IsCarriedBy(const CColliderBase* platform) const {
    for (const CColliderBase* p = platform; p; p = p->m_parentMovingPlatform)
        if (p == this)
            return true;
    return false;
}

// The low 24 bits are the section id, so the id 0xFFFFFFFF for no platform can't arrive this way;
// a word without the full section mask detaches instead.
void CColliderBase::SetParentPlatformFromWord(uint32_t sectionWord) {
    if ((sectionWord & POINT3F_SECTION_RELATIVE_MASK) == POINT3F_SECTION_RELATIVE_MASK)
        SetParentPlatformBySection(sectionWord & 0xFFFFFFu);
    else
        DetachFromPlatform();
}

void CColliderBase::DetachFromPlatform() {
    if (!m_parentMovingPlatform)
        return;
    m_parentMovingPlatform->RemoveRider(this);
    m_parentMovingPlatform = nullptr;
    RefreshDeactivation();
}

Vec3 CColliderBase::WorldPosition(uint32_t frame) const {
    return m_scene->ToKitWorld(m_position, m_section, frame);
}

Vec3 CColliderBase::StoreCreationPosition(const Point3f& position, const char* kind) {
    m_position = CollideToKit(position);
    m_section = position.section;
    Vec3 world = WorldPosition();
    if (!m_scene->BroadphaseContains(world)) {
        LogPrintf(0, "%s: position (%g, %g, %g) outside the broad phase, moved inside", kind, position.x, position.y,
                  position.z);
        world = m_scene->ClampToInner(world);
        m_position = world;
        // The clamped point is a world position, so the section is reset with it; the old section
        // would make WorldPosition apply the platform's frame to it again.
        m_section = 0;
    }
    return world;
}

// The point and the section word belong together: without a platform the point comes back
// unchanged with section 0.
Vec3 CColliderBase::ToPlatformPoint(const Vec3& world, uint32_t* section) const {
    if (!m_parentMovingPlatform) {
        *section = 0;
        return world;
    }
    *section = m_parentMovingPlatform->GetSectionWord();
    return m_parentMovingPlatform->WorldToSection(world, 0);
}

void CColliderBase::OnPlatformMoved(CColliderBase* platform) {
    ASSERTMSG(m_parentMovingPlatform == platform, "m_parentMovingPlatform == movingPlatform");
    Wake();
    RefreshDeactivation();
}

// The platform itself is the caller, so RemoveRider is not called back. Unlike DetachFromPlatform
// this wakes the collider.
void CColliderBase::OnPlatformRemoved(CColliderBase* platform) {
    ASSERTMSG(m_parentMovingPlatform == platform, "m_parentMovingPlatform == movingPlatform");
    m_parentMovingPlatform = nullptr;
    Wake();
    RefreshDeactivation();
}

// The stored position is relative to the platform and stays as it is; only the body's world
// position is worked out anew from it.
void CColliderBase::OnPlatformTransformChanged(CColliderBase* platform) {
    ASSERTMSG(platform == m_parentMovingPlatform, "movingPlatform == m_parentMovingPlatform");
    if (m_rigidBody)
        m_rigidBody->SetPosition(m_scene->ToKitWorld(m_position, m_section, 0));
    Wake();
}

void CColliderBase::EnterStep() {
    m_flags |= COLLIDER_FLAG_ENTERED_SCENE;
    if (m_rigidBody)
        m_scene->AddEntity(m_rigidBody);
    m_scene->GetNotifyQueue()->Post(COLLIDE_EVENT_ENTERED_SCENE, m_owner);
}

// During a step the collider keeps its entered flag and its platform, and only the pending flag is
// set. RunDeferred calls this again later to do the real work.
void CColliderBase::LeaveStep() {
    if (m_scene->IsAdvancing()) {
        m_flags |= COLLIDER_FLAG_LEAVE_PENDING;
        m_scene->QueueColliderCleanup(this);
    } else {
        if (m_parentMovingPlatform)
            m_parentMovingPlatform->RemoveRider(this);
        m_parentMovingPlatform = nullptr;
        // Set before RemoveEntity, so that phantoms told of the lost overlap find the flag in
        // RemoveOverlap and drop the collider at once.
        m_flags |= COLLIDER_FLAG_LEFT_SCENE;
        m_flags &= ~COLLIDER_FLAG_ENTERED_SCENE;
        if (m_rigidBody)
            m_scene->RemoveEntity(m_rigidBody);
        m_scene->GetNotifyQueue()->Post(COLLIDE_EVENT_LEFT_SCENE, m_owner);
    }
    RefreshDeactivation();
}

// During a step all three parts can become pending together, and a single RunDeferred then
// finishes them in the same order. Release comes last because outside a step it deletes this
// object.
void CColliderBase::DestroyStep() {
    // A leave already waiting for the step's end is not queued twice.
    if ((m_flags & COLLIDER_FLAG_ENTERED_SCENE) && !(m_flags & COLLIDER_FLAG_LEAVE_PENDING))
        LeaveStep();
    if (m_visibilityPhantom)
        RemoveVisibilityPhantomDeferred();
    Release();
}

void CColliderBase::Release() {
    if (m_scene->IsAdvancing()) {
        m_flags |= COLLIDER_FLAG_RELEASE_PENDING;
        m_scene->DeactivateCollider(this);
        m_scene->QueueColliderCleanup(this);
        return;
    }
    CNotifyQueue* queue = m_scene->GetNotifyQueue();
    queue->Post(COLLIDE_EVENT_DESTROYED, m_owner);
    // The owner's queued events, the destroyed event among them, are flushed while the collider
    // still exists.
    if (m_owner)
        queue->FlushFor(m_owner);
    delete this;
}

// Each flag is cleared before its work starts, because LeaveStep and Release set it again if they
// have to defer once more. No member may be touched after Release, which can delete the collider.
void CColliderBase::RunDeferred() {
    if (m_flags & COLLIDER_FLAG_LEAVE_PENDING) {
        m_flags &= ~COLLIDER_FLAG_LEAVE_PENDING;
        LeaveStep();
    }
    if (m_flags & COLLIDER_FLAG_VISIBILITY_REMOVE_PENDING) {
        m_flags &= ~COLLIDER_FLAG_VISIBILITY_REMOVE_PENDING;
        if (m_visibilityPhantom)
            RemoveVisibilityPhantomNow();
    }
    if (m_flags & COLLIDER_FLAG_RELEASE_PENDING) {
        m_flags &= ~COLLIDER_FLAG_RELEASE_PENDING;
        Release();
    }
}

void CColliderBase::RunRefresh() {
    m_flags &= ~COLLIDER_FLAG_VISIBILITY_REFRESH;
    ASSERTMSG(m_visibilityPhantom, "m_visibilityPhantom");
    m_visibilityPhantom->Refresh();
}

void CColliderBase::RequestVisibilityRefresh() {
    m_flags |= COLLIDER_FLAG_VISIBILITY_REFRESH;
    m_scene->QueueColliderRefresh(this);
}

void CColliderBase::FollowBody(const Vec3& kitPosition, bool force) {
    if (!m_visibilityPhantom)
        return;
    const Vec3& c = m_visibilityPhantom->GetCentre();
    const float dx = kitPosition.x - c.x, dy = kitPosition.y - c.y, dz = kitPosition.z - c.z;
    // Between the fourth steps a lag of 3.8 units (14.44 squared) is left alone, while 3.9 (15.21)
    // moves the phantom at once.
    if (force || m_scene->GetStepCounter() % 4 == 0 || dx * dx + dy * dy + dz * dz > 15.0f)
        m_visibilityPhantom->SetCentre(kitPosition);
}

// Needs a body, whose position becomes the centre, and no existing phantom. One whose removal is
// still pending counts as existing until RunDeferred has run.
void CColliderBase::CreateVisibilityPhantomKit(uint32_t layerMask, const Vec3& kitHalfExtents) {
    ASSERTMSG(m_rigidBody, "m_rigidBody");
    ASSERTMSG(!m_visibilityPhantom, "!m_visibilityPhantom");
    m_visibilityPhantom = new CPhantomVisibility(layerMask, kitHalfExtents, m_rigidBody->GetPosition());
    m_visibilityPhantom->SetUserData(EntityToUserData(this, USER_DATA_TAG_VISIBILITY));
    m_scene->AddPhantom(m_visibilityPhantom);
}

void CColliderBase::RemoveVisibilityPhantomDeferred() {
    ASSERTMSG(m_visibilityPhantom, "m_visibilityPhantom");
    if (m_scene->IsAdvancing()) {
        m_flags |= COLLIDER_FLAG_VISIBILITY_REMOVE_PENDING;
        m_scene->QueueColliderCleanup(this);
        return;
    }
    RemoveVisibilityPhantomNow();
}

void CColliderBase::RemoveVisibilityPhantomNow() {
    // The user word still leads to this collider here, so an overlap lost through the removal can
    // still ask for a refresh. That is why the refresh is cancelled only afterwards.
    m_scene->RemovePhantom(m_visibilityPhantom, false);
    m_visibilityPhantom->SetUserData(1);
    delete m_visibilityPhantom;
    m_visibilityPhantom = nullptr;
    // A refresh asked for before the removal has nothing left to refresh.
    m_flags &= ~COLLIDER_FLAG_VISIBILITY_REFRESH;
    // Left in the refresh list, the collider would reach RunRefresh without a phantom and fail its
    // assertion.
    m_refreshLink.Unlink();
}

void CColliderBase::QueryVisibleInto(uint32_t typeMask, TFArray<void*>* out) {
    if (m_visibilityPhantom)
        m_visibilityPhantom->QueryVisible(typeMask, out);
}

// Body drives ------------------------------------------------------------------

namespace {

bool Differs(const Vec3& a, const Vec3& b) {
    return fabsf(a.x - b.x) > 0.001f || fabsf(a.y - b.y) > 0.001f || fabsf(a.z - b.z) > 0.001f;
}

// A velocity within 0.001 on each axis is not written, so a body that already moves as wanted, or
// rests, is not activated for nothing.
void WriteVelocity(Physics::CBody* body, const Vec3& velocity) {
    if (!Differs(velocity, body->GetLinearVelocity()))
        return;
    body->Activate();
    body->SetLinearVelocity(velocity);
}

}  // namespace

uint32_t CColliderBase::DriveBodyPosition(Physics::CBody* body, const Vec3& target) {
    const Vec3 at = body->GetPosition();
    const Vec3 d{target.x - at.x, target.y - at.y, target.z - at.z};
    // Close enough on each axis counts as arrived. The velocity of an earlier drive is cleared, or
    // the body would go on past the target.
    if (fabsf(d.x) <= 0.01f && fabsf(d.y) <= 0.01f && fabsf(d.z) <= 0.01f) {
        WriteVelocity(body, Vec3{});
        return 0;
    }
    const Vec3 v{d.x * 25.0f, d.y * 25.0f, d.z * 25.0f};
    // A distance of 1 gives speed 25 (625 squared) and is driven; 1.3 gives 32.5 (1056.25 squared)
    // and is placed directly, with its velocity cleared.
    if (v.x * v.x + v.y * v.y + v.z * v.z > 1024.64f) {
        body->SetPosition(target);
        WriteVelocity(body, Vec3{});
        return 0;
    }
    WriteVelocity(body, v);
    return 1;
}

uint32_t CColliderBase::DriveBodyRotation(Physics::CBody* body, const Quat& target) {
    // The rotation still to be made, from the body's present one to the target.
    const Quat r = Physics::QuatMultiply(target, Physics::QuatConjugate(body->GetRotation()));
    Vec3 omega{};
    const float length = sqrtf(r.x * r.x + r.y * r.y + r.z * r.z);
    // The absolute value picks the shorter way round, and the cap at 1 keeps rounding from pushing
    // acosf out of its domain.
    const float angle = 2.0f * acosf(fminf(fabsf(r.w), 1.0f));
    if (angle >= 0.001f && length > 0.0f) {
        // A negative w means the axis points the long way, so the sign turns it over. For a
        // quarter turn about z, r is (0, 0, 0.707, 0.707), the angle 1.571 and the resulting speed
        // 1.571 * 25 = 39.3 about z.
        const float scale = angle * 25.0f * (r.w < 0.0f ? -1.0f : 1.0f) / length;
        omega = Vec3{r.x * scale, r.y * scale, r.z * scale};
    }
    // Taken from the wanted velocity, so the answer is 1 even when the body already turns that way
    // and nothing is written.
    const uint32_t turning = omega.x != 0.0f || omega.y != 0.0f || omega.z != 0.0f;
    if (!Differs(omega, body->GetAngularVelocity()))
        return turning;
    body->Activate();
    body->SetAngularVelocity(omega);
    return turning;
}

// The visibility phantom --------------------------------------------------------

CPhantomVisibility::CPhantomVisibility(uint32_t layerMask, const Vec3& halfExtents, const Vec3& centre)
    : m_halfExtents(halfExtents), m_centre(centre), m_layerMask(layerMask) {
    m_list.SetGrowStep(PHANTOM_LIST_GROW_STEP);
}

CPhantomVisibility::~CPhantomVisibility() {
    m_list.Free();
}

void CPhantomVisibility::CalcAabb(Vec3* min, Vec3* max) const {
    *min = Vec3{m_centre.x - m_halfExtents.x, m_centre.y - m_halfExtents.y, m_centre.z - m_halfExtents.z};
    *max = Vec3{m_centre.x + m_halfExtents.x, m_centre.y + m_halfExtents.y, m_centre.z + m_halfExtents.z};
}

CColliderBase* CPhantomVisibility::Owner() const {
    IEntity* entity = EntityFromUserData(GetUserData());
    return entity ? entity->AsColliderBase() : nullptr;
}

// Filters adds and removes alike, so a body has to get the same answer at both. With a layer mask
// of 0x6, layers 1 and 2 count and layer 3 doesn't; layer 0 is refused whatever the mask. The test
// against 32 keeps the shifts defined.
IEntity* CPhantomVisibility::Counted(Physics::CBody* body) const {
    IEntity* entity = EntityFromUserData(body->GetUserData());
    if (!entity)
        return nullptr;
    const uint32_t layer = entity->GetCollisionLayer();
    if (layer >= 32 || !((VISIBLE_LAYERS >> layer) & 1) || !((m_layerMask >> layer) & 1))
        return nullptr;
    CColliderBase* owner = Owner();
    if (owner && owner->GetBody() == body)
        return nullptr;
    return entity;
}

// Searches the half-open range from begin to end, so the callers can look in one part of the list
// at a time.
int32_t CPhantomVisibility::IndexIn(IEntity* entity, uint32_t begin, uint32_t end) const {
    for (uint32_t i = begin; i < end; ++i)
        if (m_list[i] == entity)
            return int32_t(i);
    return -1;
}

bool CPhantomVisibility::IsOverlapAdded(Physics::CBody* body) {
    IEntity* entity = Counted(body);
    if (!entity)
        return false;
    const uint32_t visible = GetVisibleCount();
    const uint32_t addedStart = visible + m_removedCount;
    if (IndexIn(entity, visible, addedStart) >= 0)
        return false;
    return true;
}

void CPhantomVisibility::AddOverlap(Physics::CBody* body) {
    IEntity* entity = Counted(body);
    if (!entity)
        return;
    const uint32_t visible = GetVisibleCount();
    const uint32_t addedStart = visible + m_removedCount;
    const int32_t removed = IndexIn(entity, visible, addedStart);
    if (removed >= 0) {
        // Left and came back before the refresh: the entity is still in the visible part, so
        // blanking the pending removal cancels both changes and no event is posted. The empty slot
        // stays counted until Refresh skips it.
        m_list[uint32_t(removed)] = nullptr;
        return;
    }
    if (IndexIn(entity, addedStart, m_list.Count()) >= 0 || IndexIn(entity, 0, visible) >= 0)
        return;
    m_list.Add(entity);
    ++m_addedCount;
    if (CColliderBase* owner = Owner())
        owner->RequestVisibilityRefresh();
}

void CPhantomVisibility::RemoveOverlap(Physics::CBody* body) {
    IEntity* entity = Counted(body);
    if (!entity || IndexIn(entity, 0, m_list.Count()) < 0)
        return;
    const uint32_t visible = GetVisibleCount();
    const uint32_t addedStart = visible + m_removedCount;
    const int32_t added = IndexIn(entity, addedStart, m_list.Count());
    if (added >= 0) {
        // Came and left before the refresh, so it was never reported as visible and needs no
        // hidden event.
        m_list.RemoveAt(uint32_t(added));
        --m_addedCount;
        return;
    }
    CColliderBase* owner = Owner();
    CColliderBase* other = entity->AsColliderBase();
    const bool left = (other && other->TestFlags(COLLIDER_FLAG_LEFT_SCENE)) ||
                      (owner && owner->TestFlags(COLLIDER_FLAG_LEFT_SCENE));
    if (left) {
        const int32_t at = IndexIn(entity, 0, visible);
        if (at < 0)
            return;
        // The last visible entry fills the gap, and the freed slot becomes the first of the
        // removed part. Removing A from [A, B, C] gives [C, B | null], and Refresh skips the null,
        // so the hidden event posted here isn't repeated.
        m_list[uint32_t(at)] = m_list[visible - 1];
        m_list[visible - 1] = nullptr;
        ++m_removedCount;
        if (owner) {
            CollideEventPayload payload;
            payload.other = entity->GetCollider();
            // A collider being deleted has no interface left to report.
            if (payload.other)
                owner->GetScene()->GetNotifyQueue()->Post(COLLIDE_EVENT_HIDDEN, owner->GetOwner(), &payload);
            owner->RequestVisibilityRefresh();
        }
        return;
    }
    // The entity stays in the visible part too until the refresh: losing B from [A, B, C | | D]
    // gives [A, B, C | B | D]. Inserting before the added entries keeps the three parts in order.
    m_list.InsertAt(entity, addedStart);
    ++m_removedCount;
    if (owner)
        owner->RequestVisibilityRefresh();
}

bool CPhantomVisibility::SetCentre(const Vec3& position) {
    if (fabsf(position.x - m_centre.x) > 0.01f || fabsf(position.y - m_centre.y) > 0.01f ||
        fabsf(position.z - m_centre.z) > 0.01f) {
        m_centre = position;
        UpdateBroadPhase();
    }
    return m_addedCount || m_removedCount;
}

// Turns the three parts into one visible list, then posts hidden events before visible ones. [A,
// B, C | B | D] becomes [A, C | ...] with B departed, and D moves down to give [A, C, D].
void CPhantomVisibility::Refresh() {
    if (!m_addedCount && !m_removedCount)
        return;
    CColliderBase* owner = Owner();
    TFArray<IEntity*> local;
    // The scene's scratch list is shared, so it is emptied both before and after use.
    TFArray<IEntity*>* departed = owner ? owner->GetScene()->GetDepartedScratch() : &local;
    departed->SetCount(0);
    uint32_t visible = GetVisibleCount();
    const uint32_t removedEnd = visible + m_removedCount;
    for (uint32_t i = visible; i < removedEnd; ++i) {
        IEntity* entity = m_list[i];
        if (!entity)
            continue;
        const int32_t at = IndexIn(entity, 0, visible);
        if (at >= 0) {
            departed->Add(entity);
            m_list[uint32_t(at)] = m_list[visible - 1];
            m_list[visible - 1] = nullptr;
            --visible;
        }
    }
    const uint32_t added = m_addedCount;
    for (uint32_t n = 0; n < added; ++n) {
        m_list[visible + n] = m_list[removedEnd + n];
        // With nothing removed, source and target are the same slot, and clearing it would lose
        // the entry.
        if (removedEnd + n != visible + n)
            m_list[removedEnd + n] = nullptr;
    }
    const uint32_t count = visible + added;
    ASSERTMSG(count <= (m_list.Count()), "count <= (TFArray<T,A>::Count())");
    m_list.SetCount(count);
    m_addedCount = 0;
    m_removedCount = 0;
    if (owner && owner->GetOwner()) {
        CNotifyQueue* queue = owner->GetScene()->GetNotifyQueue();
        for (IEntity* entity : *departed) {
            CollideEventPayload payload;
            payload.other = entity->GetCollider();
            queue->Post(COLLIDE_EVENT_HIDDEN, owner->GetOwner(), &payload);
        }
        for (uint32_t n = 0; n < added; ++n) {
            CollideEventPayload payload;
            payload.other = m_list[visible + n]->GetCollider();
            queue->Post(COLLIDE_EVENT_VISIBLE, owner->GetOwner(), &payload);
        }
    }
    departed->SetCount(0);
}

// Reads only the settled part: a pending removal is still reported and a pending add not yet. Bit
// n of the mask selects type n, so 0x6 asks for dynamic and fixed bodies.
void CPhantomVisibility::QueryVisible(uint32_t typeMask, TFArray<void*>* out) const {
    const uint32_t visible = GetVisibleCount();
    for (uint32_t i = 0; i < visible; ++i) {
        IEntity* entity = m_list[i];
        CColliderBase* collider = entity ? entity->AsColliderBase() : nullptr;
        if (collider && ((typeMask >> collider->GetType()) & 1))
            out->Add(entity->GetCollider());
    }
}

}  // namespace MapCollide
