// Worlds, bodies, phantoms and queries over Bullet's discrete dynamics world.

#include "Kits/Physics/PhysicsNative.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <LinearMath/btTransformUtil.h>

namespace Physics {

namespace {

// Bullet places a body at its native shape's centre, while callers work with a position that
// excludes the shape's own origin, so that origin is turned by the rotation and added. With
// position (10,0,0), a quarter turn about z and shape origin (1,0,0), the native origin becomes
// (10,1,0). GetPosition undoes this, so the two must change together.
btTransform NativeTransform(const CShape* shape, const Vec3& position, const Quat& rotation) {
    const btQuaternion q = ToBt(rotation);
    btTransform t(q, ToBt(position));
    t.setOrigin(t.getOrigin() + quatRotate(q, ToBt(shape->GetOrigin())));
    return t;
}

btRigidBody* AsNative(const CBody* body) {
    return static_cast<btRigidBody*>(body->Native());
}

// The user pointer is set in the CBody constructor. An object without one, such as the probe in
// Penetrations, gives null, and callers here skip null bodies.
CBody* BodyOf(const btCollisionObject* object) {
    return object ? static_cast<CBody*>(object->getUserPointer()) : nullptr;
}

// Bounds are compared inclusively, so boxes that just share a face count as overlapping.
bool BoxesOverlap(const Vec3& amin, const Vec3& amax, const Vec3& bmin, const Vec3& bmax) {
    return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y && amin.z <= bmax.z &&
           bmin.z <= amax.z;
}

// The layer travels in Bullet's user index. The mask keeps it a valid index into the layer masks,
// which holds as long as LAYER_COUNT is a power of two.
uint32_t LayerOf(const btCollisionObject* object) {
    return static_cast<uint32_t>(object->getUserIndex()) & (LAYER_COUNT - 1);
}

}  // namespace

// Bodies ----------------------------------------------------------------------

CBody::CBody(const BodyInfo& info)
    : m_shape(info.shape), m_layer(info.layer & (LAYER_COUNT - 1)), m_motion(info.motion),
      m_reportImpacts(info.reportImpacts) {
    // The body holds a reference for as long as it lives, because the Bullet body keeps a raw
    // pointer into the shape. The destructor releases it.
    m_shape->AddRef();
    auto* native = static_cast<btCollisionShape*>(m_shape->Native());
    btVector3 inertia(0, 0, 0);
    // Mass stays zero for fixed and keyframed bodies, which is how Bullet knows that forces and
    // impulses must not move them.
    float mass = 0.0f;
    if (m_motion == MOTION_DYNAMIC && native->isConvex()) {
        // A zero or negative mass becomes 1, since zero would turn the dynamic body into a static
        // one.
        mass = info.mass > 0.0f ? info.mass : 1.0f;
        if (info.inertiaBoxHalfExtent > 0.0f) {
            const float h = info.inertiaBoxHalfExtent;
            // The inertia can be taken from a cube instead of the real shape. With mass 1 and half
            // extent 0.5 the cube has sides of 1, so each axis gets (1 + 1) / 12, about 0.167.
            btBoxShape(btVector3(h, h, h)).calculateLocalInertia(mass, inertia);
        } else {
            native->calculateLocalInertia(mass, inertia);
        }
    } else if (m_motion == MOTION_DYNAMIC) {
        // Changing m_motion here, before the flags are set below, makes the body take the
        // keyframed path through the rest of the constructor and all later calls.
        m_motion = MOTION_KEYFRAMED;
        KitReport(1, 0, "a dynamic body needs a convex shape; keyframed instead", __FILE__, __LINE__);
    }
    // There is no motion state, so Bullet reads and writes the world transform directly, and the
    // start transform has to be given here.
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, native, inertia);
    ci.m_startWorldTransform = NativeTransform(m_shape, info.position, info.rotation);
    ci.m_friction = info.friction;
    ci.m_restitution = info.restitution;
    auto* body = new btRigidBody(ci);
    // These two values are what BodyOf and LayerOf read back in the callbacks, so they must be set
    // before the body enters a world.
    body->setUserPointer(this);
    body->setUserIndex(static_cast<int>(m_layer));
    body->setGravity(btVector3(0, 0, 0));
    if (m_motion == MOTION_DYNAMIC && info.continuous) {
        btVector3 centre;
        btScalar radius;
        native->getBoundingSphere(centre, radius);
        // Bullet sweeps the body once its motion in a step exceeds this threshold. A bounding
        // radius of 2 gives a threshold of 1 unit and a swept sphere of radius 1, small enough to
        // fit within the bounding sphere.
        body->setCcdMotionThreshold(radius * 0.5f);
        body->setCcdSweptSphereRadius(radius * 0.5f);
    }
    if (m_motion == MOTION_KEYFRAMED) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A keyframed body is moved from outside the solver, so Bullet's sleep timer must not stop
        // it.
        body->setActivationState(DISABLE_DEACTIVATION);
    }
    m_native = body;
    m_startPosition = m_endPosition = info.position;
    m_startRotation = m_endRotation = info.rotation;
}

// Leaving the world comes first, while the native body still exists: the world unregisters it,
// drops the pairs that hold its address and tells the phantoms. Deleting it earlier would leave
// those with dangling pointers.
CBody::~CBody() {
    if (m_world) {
        CBody* self = this;
        m_world->RemoveBodies(&self, 1);
    }
    delete AsNative(this);
    m_shape->Release();
}

// The rotated shape origin is subtracted, the reverse of NativeTransform. A native origin of
// (10,1,0) with a quarter turn about z and shape origin (1,0,0) gives back (10,0,0).
Vec3 CBody::GetPosition() const {
    const btTransform& t = AsNative(this)->getWorldTransform();
    return FromBt(t.getOrigin() - quatRotate(t.getRotation(), ToBt(m_shape->GetOrigin())));
}

Quat CBody::GetRotation() const {
    return FromBt(AsNative(this)->getWorldTransform().getRotation());
}

void CBody::SetPosition(const Vec3& position) {
    SetTransform(position, GetRotation());
}

// The interpolation transform is set along with the world transform because Bullet derives a
// kinematic body's velocity from the gap between them, so a teleport is not read as speed. In a
// world, the broadphase box is refreshed too, which lets queries find the body at its new place
// before the next Step.
void CBody::SetTransform(const Vec3& position, const Quat& rotation) {
    btRigidBody* body = AsNative(this);
    const btTransform t = NativeTransform(m_shape, position, rotation);
    body->setWorldTransform(t);
    body->setInterpolationWorldTransform(t);
    if (m_world)
        m_world->SyncBodyFromNative(this);
}

Vec3 CBody::GetLinearVelocity() const {
    // The velocity of a keyframed body is the drive that Step integrates, kept in the body itself.
    // Bullet's own value is derived from the last move and would lag behind a new setting.
    if (m_motion == MOTION_KEYFRAMED)
        return m_linearVelocity;
    return FromBt(AsNative(this)->getLinearVelocity());
}

// On a fixed body this does nothing. On a dynamic one Bullet stores the velocity without waking
// the body, so a sleeping body also needs Activate.
void CBody::SetLinearVelocity(const Vec3& velocity) {
    if (m_motion == MOTION_KEYFRAMED)
        m_linearVelocity = velocity;
    else if (m_motion == MOTION_DYNAMIC)
        AsNative(this)->setLinearVelocity(ToBt(velocity));
}

Vec3 CBody::GetAngularVelocity() const {
    if (m_motion == MOTION_KEYFRAMED)
        return m_angularVelocity;
    return FromBt(AsNative(this)->getAngularVelocity());
}

void CBody::SetAngularVelocity(const Vec3& velocity) {
    if (m_motion == MOTION_KEYFRAMED)
        m_angularVelocity = velocity;
    else if (m_motion == MOTION_DYNAMIC)
        AsNative(this)->setAngularVelocity(ToBt(velocity));
}

// Keyframed bodies use WANTS_DEACTIVATION as their inactive mark, matching what Deactivate sets.
// Step moves them by their drive whatever this returns.
bool CBody::IsActive() const {
    if (m_motion == MOTION_FIXED)
        return false;
    if (m_motion == MOTION_KEYFRAMED)
        return AsNative(this)->getActivationState() != WANTS_DEACTIVATION;
    return AsNative(this)->isActive();
}

// A plain activate on a dynamic body leaves DISABLE_DEACTIVATION in place. The forced form is
// needed for keyframed bodies to replace the mark left by Deactivate.
void CBody::Activate() {
    if (m_motion == MOTION_DYNAMIC)
        AsNative(this)->activate(true);
    else if (m_motion == MOTION_KEYFRAMED)
        AsNative(this)->forceActivationState(DISABLE_DEACTIVATION);
}

void CBody::Deactivate() {
    if (m_motion == MOTION_DYNAMIC)
        AsNative(this)->forceActivationState(ISLAND_SLEEPING);
    else if (m_motion == MOTION_KEYFRAMED)
        AsNative(this)->forceActivationState(WANTS_DEACTIVATION);
}

// The setting has no field of its own; it lives in Bullet's activation state. Deactivate therefore
// overwrites it, and a body put to sleep that way counts as allowed to deactivate again. Allowing
// it on a body in another state changes nothing, so a sleeping body is not woken.
void CBody::SetDeactivationAllowed(bool allowed) {
    if (m_motion != MOTION_DYNAMIC)
        return;
    btRigidBody* body = AsNative(this);
    if (!allowed)
        body->forceActivationState(DISABLE_DEACTIVATION);
    else if (body->getActivationState() == DISABLE_DEACTIVATION)
        body->forceActivationState(ACTIVE_TAG);
}

bool CBody::IsDeactivationAllowed() const {
    return m_motion != MOTION_DYNAMIC || AsNative(this)->getActivationState() != DISABLE_DEACTIVATION;
}

// The box is computed from the shape and the current transform, not read from the broadphase, so
// it is up to date and also works for a body in no world.
void CBody::GetAabb(Vec3* min, Vec3* max) const {
    btVector3 lo, hi;
    const btRigidBody* body = AsNative(this);
    body->getCollisionShape()->getAabb(body->getWorldTransform(), lo, hi);
    *min = FromBt(lo);
    *max = FromBt(hi);
}

// Phantoms ----------------------------------------------------------------

CPhantom::~CPhantom() {
    // RemovePhantom clears the overlap list without calling RemoveOverlap, so no callback reaches
    // a phantom that is being destroyed.
    if (m_world)
        m_world->RemovePhantom(this);
}

void CPhantom::UpdateBroadPhase() {
    if (m_world)
        m_world->UpdatePhantom(this);
}

// Worlds --------------------------------------------------------------------

namespace {

// Keys are raw addresses in no particular order. Forget has to drop them before a body is deleted,
// or a new body at the same address would inherit its pairs.
struct PairKey {
    const btCollisionObject* a;
    const btCollisionObject* b;
};

bool SamePair(const PairKey& key, const btCollisionObject* a, const btCollisionObject* b) {
    return (key.a == a && key.b == b) || (key.a == b && key.b == a);
}

class CDispatcher;

// Bullet asks this before it adds an overlapping pair to its cache, in place of its own group and
// mask test. Two bodies that are both fixed or keyframed get no pair, so they yield no contact
// events either.
class CFilter : public btOverlapFilterCallback {
public:
    explicit CFilter(const CWorld* world) : m_world(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject())
            return false;
        return m_world->LayersCollide(LayerOf(a), LayerOf(b));
    }

private:
    const CWorld* m_world;
};

}  // namespace

// Members are built in declaration order and each Bullet part takes pointers to the ones above it,
// so the world must stay below config, dispatcher, broadphase and solver. Destruction runs in
// reverse and takes the world down first.
struct CWorld::Native {
    btDefaultCollisionConfiguration config;
    struct Dispatcher : btCollisionDispatcher {
        explicit Dispatcher(btCollisionConfiguration* c) : btCollisionDispatcher(c) {}
        // The near callback is a plain static function, and this pointer is how it gets back to
        // the pair lists.
        Native* owner = nullptr;
    } dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    CFilter filter;
    TFArray<PairKey> disabled;
    TFArray<PairKey> touching;
    // Pairs whose impact was reported, until their boxes part.
    TFArray<PairKey> impacts;

    explicit Native(const CWorld* owner) : filter(owner) {
        dispatcher.owner = this;
        dispatcher.setNearCallback(NearCallback);
        // Bullet copies the world's gravity into a body when it is added, so this zero is what
        // keeps bodies free of gravity, not just the zero set in the CBody constructor.
        world.setGravity(btVector3(0, 0, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }

    bool IsDisabled(const btCollisionObject* a, const btCollisionObject* b) const {
        for (const PairKey& key : disabled)
            if (SamePair(key, a, b))
                return true;
        return false;
    }
    // Covers pairs with contact points after the last step and pairs whose impact was already
    // announced. ReportImpacts uses it to avoid announcing the same meeting twice.
    bool IsTouching(const btCollisionObject* a, const btCollisionObject* b) const {
        for (const TFArray<PairKey>* list : {&touching, &impacts})
            for (const PairKey& key : *list)
                if (SamePair(key, a, b))
                    return true;
        return false;
    }
    // Once the boxes of a pair no longer overlap, its entry goes and a new approach can be
    // reported again.
    void ForgetPartedImpacts() {
        // Counting down suits DeleteUnordered: the last entry fills the gap, and it has already
        // been checked.
        for (uint32_t i = impacts.Count(); i-- > 0;) {
            btVector3 alo, ahi, blo, bhi;
            impacts[i].a->getCollisionShape()->getAabb(impacts[i].a->getWorldTransform(), alo, ahi);
            impacts[i].b->getCollisionShape()->getAabb(impacts[i].b->getWorldTransform(), blo, bhi);
            if (!TestAabbAgainstAabb2(alo, ahi, blo, bhi))
                impacts.DeleteUnordered(i);
        }
    }
    // A pair stays disabled until one of its bodies leaves the world, as Forget is the one place
    // that takes entries out of this list.
    void Disable(const btCollisionObject* a, const btCollisionObject* b) {
        if (!IsDisabled(a, b))
            disabled.Add(PairKey{a, b});
    }
    void Forget(const btCollisionObject* object) {
        for (TFArray<PairKey>* list : {&disabled, &touching, &impacts})
            for (uint32_t i = list->Count(); i-- > 0;)
                if ((*list)[i].a == object || (*list)[i].b == object)
                    list->DeleteUnordered(i);
    }

    // A disabled pair gets no contact points, so no response.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto& self = *static_cast<Dispatcher&>(d).owner;
        auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (self.IsDisabled(a, b)) {
            // The algorithm is null until the pair has been through the narrow phase. After that
            // it may still hold points from before the pair was disabled, and these must be
            // emptied because the default callback that would refresh them is skipped.
            if (pair.m_algorithm) {
                btManifoldArray manifolds;
                pair.m_algorithm->getAllContactManifolds(manifolds);
                for (int i = 0; i < manifolds.size(); ++i)
                    manifolds[i]->clearManifold();
            }
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }
};

CWorld::CWorld(const WorldInfo& info) : m_info(info) {
    KitInit();
    m_native = new Native(this);
    // With deferral off, the broadphase looks for new overlaps as soon as a box is added or moved.
    m_native->broadphase.m_deferedcollide = false;
    // All bits set means that each layer collides with each other layer, and with itself, until
    // EnableLayerPair says otherwise.
    for (uint32_t& mask : m_layerMasks)
        mask = 0xFFFFFFFFu;
    m_native->world.getDispatchInfo().m_allowedCcdPenetration = info.collisionTolerance;
}

// Phantoms go first, so that removing the bodies finds no phantom to notify. Bodies are detached,
// not deleted; with m_world cleared, their own destructors later leave this world alone. The
// native world goes only once it is empty.
CWorld::~CWorld() {
    while (m_phantoms.Count())
        RemovePhantom(m_phantoms.Top());
    while (m_bodies.Count()) {
        CBody* body = m_bodies.Top();
        RemoveBodies(&body, 1);
    }
    delete m_native;
    KitShutdown();
}

// Both masks are updated so that LayersCollide gives the same answer in either order. Disabling
// layers 1 and 3 on fresh masks, given a LAYER_COUNT above 3, clears bit 3 of mask 1 (0xFFFFFFF7)
// and bit 1 of mask 3 (0xFFFFFFFD). Queries see the change at once, while pairs Bullet already
// holds were filtered when they formed.
void CWorld::EnableLayerPair(uint32_t a, uint32_t b, bool enabled) {
    a &= LAYER_COUNT - 1;
    b &= LAYER_COUNT - 1;
    if (enabled) {
        m_layerMasks[a] |= 1u << b;
        m_layerMasks[b] |= 1u << a;
    } else {
        m_layerMasks[a] &= ~(1u << b);
        m_layerMasks[b] &= ~(1u << a);
    }
}

bool CWorld::LayersCollide(uint32_t a, uint32_t b) const {
    return (m_layerMasks[a & (LAYER_COUNT - 1)] >> (b & (LAYER_COUNT - 1))) & 1u;
}

void CWorld::AddBodies(CBody* const* bodies, uint32_t count, bool activate) {
    for (uint32_t i = 0; i < count; ++i) {
        CBody* body = bodies[i];
        if (body->m_world) {
            KitReport(2, 0, "body already in a world", __FILE__, __LINE__);
            continue;
        }
        body->m_world = this;
        // Clearing the flag lets CheckBorder report the body afresh in this world.
        body->m_outside = false;
        m_bodies.Add(body);
        m_native->world.addRigidBody(AsNative(body));
        // Passing false does not put a body to sleep; it just keeps the state it had.
        if (activate)
            body->Activate();
        Vec3 lo, hi;
        body->GetAabb(&lo, &hi);
        for (CPhantom* phantom : m_phantoms) {
            Vec3 plo, phi;
            phantom->CalcAabb(&plo, &phi);
            if (BoxesOverlap(lo, hi, plo, phi)) {
                // The list is updated before the callback, so AddOverlap already finds the body
                // among the overlaps. UpdatePhantom keeps the same order.
                phantom->m_overlaps.Add(body);
                phantom->AddOverlap(body);
            }
        }
    }
}

// Bodies that are not in this world are skipped, so repeated entries do no harm. The last entry of
// m_bodies moves into the gap, so the order of bodies is not stable.
void CWorld::RemoveBodies(CBody* const* bodies, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        CBody* body = bodies[i];
        if (body->m_world != this)
            continue;
        m_native->world.removeRigidBody(AsNative(body));
        m_native->Forget(AsNative(body));
        for (uint32_t b = 0; b < m_bodies.Count(); ++b) {
            if (m_bodies[b] == body) {
                m_bodies.DeleteUnordered(b);
                break;
            }
        }
        // Cleared before the phantoms are told, so a RemoveOverlap callback sees a body that has
        // already left.
        body->m_world = nullptr;
        DropFromPhantoms(body);
    }
}

void CWorld::DropFromPhantoms(CBody* body) {
    for (uint32_t p = 0; p < m_phantoms.Count(); ++p) {
        CPhantom* phantom = m_phantoms[p];
        for (uint32_t i = 0; i < phantom->m_overlaps.Count(); ++i) {
            if (phantom->m_overlaps[i] == body) {
                phantom->m_overlaps.DeleteUnordered(i);
                phantom->RemoveOverlap(body);
                // A body is listed at most once per phantom, so the search can stop and go on to
                // the next phantom.
                break;
            }
        }
    }
}

void CWorld::AddPhantoms(CPhantom* const* phantoms, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        CPhantom* phantom = phantoms[i];
        if (phantom->m_world) {
            KitReport(2, 0, "phantom already in a world", __FILE__, __LINE__);
            continue;
        }
        phantom->m_world = this;
        m_phantoms.Add(phantom);
        // The first update announces the bodies that already lie inside the phantom, through
        // AddOverlap.
        UpdatePhantom(phantom);
    }
}

// Overlaps are dropped silently here: RemoveOverlap is not called for the bodies still inside,
// unlike when a body leaves the world.
void CWorld::RemovePhantom(CPhantom* phantom) {
    if (phantom->m_world != this)
        return;
    for (uint32_t i = 0; i < m_phantoms.Count(); ++i) {
        if (m_phantoms[i] == phantom) {
            m_phantoms.RemoveAt(i);
            break;
        }
    }
    phantom->m_world = nullptr;
    phantom->m_overlaps.SetCount(0);
}

// Compares the bodies now in the phantom's box with those stored from last time. Departures are
// reported before arrivals: going from A, B to B, C calls RemoveOverlap for A, then AddOverlap for
// C, and nothing for B. The cost grows with the number of bodies, as the broadphase is not used.
void CWorld::UpdatePhantom(CPhantom* phantom) {
    Vec3 lo, hi;
    phantom->CalcAabb(&lo, &hi);
    TFArray<CBody*> now;
    for (CBody* body : m_bodies) {
        Vec3 blo, bhi;
        body->GetAabb(&blo, &bhi);
        if (BoxesOverlap(lo, hi, blo, bhi))
            now.Add(body);
    }
    // This refers to the phantom's own list, so RemovePhantom called from a callback empties it
    // during the loop. That is why m_world is checked after each callback.
    TFArray<CBody*>& was = phantom->m_overlaps;
    for (uint32_t i = was.Count(); i-- > 0;) {
        CBody* body = was[i];
        bool still = false;
        for (CBody* b : now)
            still = still || b == body;
        if (!still) {
            was.RemoveAt(i);
            phantom->RemoveOverlap(body);
            // The callback may have moved the phantom out of this world.
            if (phantom->m_world != this)
                return;
        }
    }
    for (CBody* body : now) {
        bool known = false;
        for (CBody* b : was)
            known = known || b == body;
        if (!known) {
            was.Add(body);
            phantom->AddOverlap(body);
            if (phantom->m_world != this)
                return;
        }
    }
}

void CWorld::SyncBodyFromNative(CBody* body) {
    m_native->world.updateSingleAabb(AsNative(body));
}

void CWorld::SetFrameTimeMarker(double seconds) {
    m_marker = seconds;
}

// Current time is the smaller of the frame marker and the time simulated so far. With the marker
// at 1.05, a simulated time of 1.03 gives 1.03, and 1.07 gives 1.05. A new marker has no effect
// until this runs.
void CWorld::AdvanceTime() {
    m_currentTime = m_marker < m_simulatedTime ? m_marker : m_simulatedTime;
}

// The order matters: start poses are saved before anything moves, impacts are announced before the
// solver so a listener can still cancel the response, and contacts, border and phantoms are
// handled on the final poses. Time advances last, so callbacks during the step still see the old
// time.
void CWorld::Step(float dt) {
    for (CBody* body : m_bodies) {
        body->m_startPosition = body->GetPosition();
        body->m_startRotation = body->GetRotation();
        if (body->m_motion != MOTION_KEYFRAMED)
            continue;
        // Keyframed bodies move by their drive, as the kit's keyframed
        // bodies do; Bullet reads the move as their velocity.
        btRigidBody* native = AsNative(body);
        const btTransform from = native->getWorldTransform();
        btTransform to;
        btTransformUtil::integrateTransform(from, ToBt(body->m_linearVelocity), ToBt(body->m_angularVelocity), dt, to);
        // The old pose goes into the interpolation transform and the new one into the world
        // transform; Bullet divides the difference by dt. A drive of 6 units per second over 1/60
        // s moves the body 0.1 and is read back as 6, so contacts push other bodies at the right
        // speed.
        native->setInterpolationWorldTransform(from);
        native->setWorldTransform(to);
    }
    ReportImpacts(dt);
    // Zero substeps tells Bullet to take one step of exactly dt instead of splitting time into
    // fixed slices. The start and end poses thus frame a single step.
    m_native->world.stepSimulation(dt, 0, dt);
    for (CBody* body : m_bodies) {
        body->m_endPosition = body->GetPosition();
        body->m_endRotation = body->GetRotation();
    }
    ReportManifolds();
    m_native->ForgetPartedImpacts();
    CheckBorder();
    for (uint32_t i = 0; i < m_phantoms.Count(); ++i)
        UpdatePhantom(m_phantoms[i]);
    m_simulatedTime += dt;
    ++m_steps;
    AdvanceTime();
}

namespace {

// The nearest hit of a body's own sweep.
struct CImpactSweep : btCollisionWorld::ConvexResultCallback {
    CImpactSweep(const CWorld* world, const btCollisionObject* self) : m_world(world), m_self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The sweep starts at the body's own place, so without the self test it would hit itself
        // at once.
        return other != m_self && m_world->LayersCollide(LayerOf(m_self), LayerOf(other));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_hit = r.m_hitCollisionObject;
            // Despite its name, Bullet gives this point in world space for sweeps, so it needs no
            // conversion. The normal may be local and is then rotated.
            m_point = r.m_hitPointLocal;
            m_normal = normalInWorld ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        }
        return m_closestHitFraction;
    }
    const CWorld* m_world;
    const btCollisionObject* m_self;
    const btCollisionObject* m_hit = nullptr;
    btVector3 m_point{0, 0, 0};
    btVector3 m_normal{0, 0, 1};
};

}  // namespace

void CWorld::ReportImpacts(float dt) {
    if (!m_contact)
        return;
    for (uint32_t i = 0; i < m_bodies.Count(); ++i) {
        CBody* body = m_bodies[i];
        if (!body->m_reportImpacts || body->m_motion != MOTION_DYNAMIC)
            continue;
        btRigidBody* native = AsNative(body);
        const btVector3 move = native->getLinearVelocity() * dt;
        // Moves shorter than a millionth of a unit are skipped, which spares resting bodies the
        // sweep.
        if (move.length2() < 1e-12f || !native->getCollisionShape()->isConvex())
            continue;
        const btTransform from = native->getWorldTransform();
        btTransform to = from;
        to.setOrigin(from.getOrigin() + move);
        CImpactSweep sweep(this, native);
        m_native->world.convexSweepTest(static_cast<const btConvexShape*>(native->getCollisionShape()), from, to,
                                        sweep, 0.0f);
        if (!sweep.m_hit || m_native->IsTouching(native, sweep.m_hit) || m_native->IsDisabled(native, sweep.m_hit))
            continue;
        CBody* other = BodyOf(sweep.m_hit);
        if (!other)
            continue;
        // The 0 marks an impact foreseen by the sweep, where ReportManifolds passes 1 for a
        // contact that exists.
        ContactEvent event{{body, other}, 0, FromBt(sweep.m_point), FromBt(sweep.m_normal), false};
        m_native->impacts.Add(PairKey{native, sweep.m_hit});
        m_contact->OnContactPoint(&event);
        // Disabling takes effect in the step about to run, because NearCallback consults the list
        // during its collision pass.
        if (event.disabled)
            m_native->Disable(native, sweep.m_hit);
    }
}

void CWorld::ReportManifolds() {
    // Rebuilt from scratch so it holds the contacts of this step; the next ReportImpacts reads it.
    m_native->touching.SetCount(0);
    btCollisionDispatcher& dispatcher = m_native->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        // Bullet keeps a manifold while the boxes of a pair overlap, even with no points in it, so
        // an empty one is no contact.
        if (!manifold->getNumContacts())
            continue;
        CBody* a = BodyOf(manifold->getBody0());
        CBody* b = BodyOf(manifold->getBody1());
        if (!a || !b || !(a->m_reportImpacts || b->m_reportImpacts))
            continue;
        // Recorded even with no listener, so one attached later does not get impacts for bodies
        // that were already resting on each other.
        m_native->touching.Add(PairKey{manifold->getBody0(), manifold->getBody1()});
        if (!m_contact || m_native->IsDisabled(manifold->getBody0(), manifold->getBody1()))
            continue;
        // One point stands for the whole pair, so a listener gets one event per manifold and step
        // for as long as the contact lasts.
        const btManifoldPoint& point = manifold->getContactPoint(0);
        ContactEvent event{{a, b}, 1, FromBt(point.getPositionWorldOnB()), FromBt(point.m_normalWorldOnB), false};
        m_contact->OnContactPoint(&event);
        if (event.disabled) {
            m_native->Disable(manifold->getBody0(), manifold->getBody1());
            manifold->clearManifold();
        }
    }
}

// A body is inside only if its whole box is. With boxMax.x at 100, a box reaching 100.5 is outside
// and reported once; the flag then holds back further reports until the box is fully within bounds
// again. Fixed bodies are exempt.
void CWorld::CheckBorder() {
    for (uint32_t i = 0; i < m_bodies.Count(); ++i) {
        CBody* body = m_bodies[i];
        if (body->m_motion == MOTION_FIXED)
            continue;
        Vec3 lo, hi;
        body->GetAabb(&lo, &hi);
        const bool inside = lo.x >= m_info.boxMin.x && lo.y >= m_info.boxMin.y && lo.z >= m_info.boxMin.z &&
                            hi.x <= m_info.boxMax.x && hi.y <= m_info.boxMax.y && hi.z <= m_info.boxMax.z;
        if (inside) {
            body->m_outside = false;
        } else if (!body->m_outside) {
            body->m_outside = true;
            if (m_border) {
                m_border->OnBodyLeftWorld(body);
                // The listener may have taken bodies out.
                if (i >= m_bodies.Count() || m_bodies[i] != body)
                    i = i ? i - 1 : 0;
            }
        }
    }
}

// Queries -------------------------------------------------------------------

namespace {

// The collector steers the ray through m_earlyOutFraction. If it lowers the value to 0.4 on a hit
// there, Bullet drops a later hit at 0.7; if it leaves the value alone, it receives the further
// hits too, in no sorted order.
struct CRayCallback : btCollisionWorld::RayResultCallback {
    CRayCallback(const CWorld* world, uint32_t layer, IRayCollector* collector)
        : m_world(world), m_layer(layer), m_collector(collector) {
        m_closestHitFraction = collector->m_earlyOutFraction;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return m_world->LayersCollide(m_layer, LayerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        CBody* body = BodyOf(r.m_collisionObject);
        if (body) {
            RayHit hit;
            hit.body = body;
            hit.fraction = r.m_hitFraction;
            hit.normal = FromBt(normalInWorld ? r.m_hitNormalLocal
                                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
            // Shapes without parts or triangles come with no local info, and -1 stands for that.
            hit.part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
            hit.triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            m_collisionObject = r.m_collisionObject;
            m_collector->AddRayHit(hit);
        }
        m_closestHitFraction = m_collector->m_earlyOutFraction;
        return m_closestHitFraction;
    }
    const CWorld* m_world;
    uint32_t m_layer;
    IRayCollector* m_collector;
};

// Works like CRayCallback, with the collector's m_earlyOutFraction limiting how far along the
// sweep hits are still accepted.
struct CSweepCallback : btCollisionWorld::ConvexResultCallback {
    CSweepCallback(const CWorld* world, uint32_t layer, IContactCollector* collector)
        : m_world(world), m_layer(layer), m_collector(collector) {
        m_closestHitFraction = collector->m_earlyOutFraction;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return m_world->LayersCollide(m_layer, LayerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        CBody* body = BodyOf(r.m_hitCollisionObject);
        if (body) {
            ContactHit hit;
            hit.body = body;
            hit.fraction = r.m_hitFraction;
            hit.position = FromBt(r.m_hitPointLocal);
            hit.normal = FromBt(normalInWorld
                                    ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
            hit.distance = 0.0f;
            hit.part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
            hit.triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            m_collector->AddContact(hit);
        }
        m_closestHitFraction = m_collector->m_earlyOutFraction;
        return m_closestHitFraction;
    }
    const CWorld* m_world;
    uint32_t m_layer;
    IContactCollector* m_collector;
};

// The probe may arrive as either side of the contact, so results are turned to one convention: the
// position lies on the other body, and the normal points from that body towards the probe.
struct CPenetrationCallback : btCollisionWorld::ContactResultCallback {
    CPenetrationCallback(const CWorld* world, const btCollisionObject* self, uint32_t layer,
                         IContactCollector* collector)
        : m_world(world), m_self(self), m_layer(layer), m_collector(collector) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return m_world->LayersCollide(m_layer, LayerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        const bool selfFirst = w0->getCollisionObject() == m_self;
        const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        CBody* body = BodyOf(other);
        // Bullet also reports points where the shapes are merely close. A positive distance is
        // such a gap; zero or less means touching or overlapping, so -0.02 is an overlap of 0.02.
        if (!body || cp.getDistance() > 0.0f)
            return 0;
        ContactHit hit;
        hit.body = body;
        hit.fraction = 0.0f;
        hit.position = FromBt(selfFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
        // Bullet's normal points from B to A. When the probe is B it would point away from the
        // probe, hence the sign change.
        hit.normal = FromBt(selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        hit.distance = cp.getDistance();
        hit.part = selfFirst ? part1 : part0;
        hit.triangle = selfFirst ? index1 : index0;
        m_collector->AddContact(hit);
        return 0;
    }
    const CWorld* m_world;
    const btCollisionObject* m_self;
    uint32_t m_layer;
    IContactCollector* m_collector;
};

struct CAabbCallback : btBroadphaseAabbCallback {
    explicit CAabbCallback(TFArray<CBody*>* out) : m_out(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (CBody* body = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
            m_out->Add(body);
        return true;
    }
    TFArray<CBody*>* m_out;
};

}  // namespace

void CWorld::CastRay(const Vec3& from, const Vec3& to, uint32_t layer, IRayCollector* collector) {
    ++m_queries;
    CRayCallback callback(this, layer, collector);
    m_native->world.rayTest(ToBt(from), ToBt(to), callback);
}

void CWorld::CastShape(CShape* shape, const Quat& rotation, const Vec3& from, const Vec3& to, uint32_t layer,
                       IContactCollector* collector) {
    auto* native = static_cast<btCollisionShape*>(shape->Native());
    // Bullet can sweep convex shapes only, and the cast below relies on this check. A refused cast
    // is not counted in m_queries.
    if (!native->isConvex()) {
        KitReport(2, 0, "shape casts need a convex shape", __FILE__, __LINE__);
        return;
    }
    ++m_queries;
    CSweepCallback callback(this, layer, collector);
    // Both ends use the same rotation, so the shape slides without turning and a hit fraction of
    // 0.5 is halfway between the two positions.
    m_native->world.convexSweepTest(static_cast<btConvexShape*>(native), NativeTransform(shape, from, rotation),
                                    NativeTransform(shape, to, rotation), callback, 1.1920929e-7f);
}

void CWorld::Penetrations(CShape* shape, const Vec3& position, const Quat& rotation, uint32_t layer,
                          IContactCollector* collector) {
    ++m_queries;
    // The probe lives on the stack and is not added to the world, so it cannot find itself and
    // leaves no trace in the broadphase.
    btCollisionObject probe;
    probe.setCollisionShape(static_cast<btCollisionShape*>(shape->Native()));
    probe.setWorldTransform(NativeTransform(shape, position, rotation));
    probe.setUserIndex(static_cast<int>(layer & (LAYER_COUNT - 1)));
    CPenetrationCallback callback(this, &probe, layer, collector);
    m_native->world.contactTest(&probe, callback);
}

// Results are appended, so the caller clears the list if needed. The test uses the broadphase's
// stored boxes, which can be larger than those from GetAabb, so near misses may be included, and
// layers are not considered.
void CWorld::QueryAabb(const Vec3& min, const Vec3& max, TFArray<CBody*>* out) {
    ++m_queries;
    CAabbCallback callback(out);
    m_native->broadphase.aabbTest(ToBt(min), ToBt(max), callback);
}

WorldStats CWorld::GetStats() const {
    return WorldStats{m_bodies.Count(), m_phantoms.Count(), m_steps, m_queries};
}

}  // namespace Physics
