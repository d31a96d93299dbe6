/*
 * Checks the missile views against fakes of the missile, the map morpher and the missile host,
 * which record the calls made to them. The first tests drive one view by hand through creation,
 * update, impact and destruction. Later ones take launch points from gadget views, let the agent
 * view context create and drop views, and fill a manager with several ids. The last test reads
 * skill content built in memory through the running game's host. Much of the checking is done by
 * counting recorded rays, morpher calls and registered observers.
 */
#include "Engine/Map/MapModules.h"
#include "Game/Content/ContentDefs.h"
#include "Game/AgentView/AvGadgetTestSupport.h"
#include "Game/AgentView/AvMissile.h"
#include "Game/AgentView/AvMissileEngine.h"
#include "Game/AgentView/AvMissileManager.h"
#include "Game/Effect/EfTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace AgentView;
using AvEffectTest::Def;
using AvEffectTest::FakeEffects;

// A missile whose answers are plain fields that a test can change between calls. By default it has
// stepped from x = 0 to x = 10 at height 50, flying along x at 3000.
class FakeMissile final : public MissileClient::IMissile {
public:
    void GetDirection(Vec3* out) override { *out = direction; }
    Point3f GetPosition() override { return previous; }
    uint32_t GetKey() override { return key; }
    Point3f ComputePosition() override { return current; }
    const Content::IContentDef* GetSkillDef() override { return skill; }
    Agent::IAgent* GetSourceAgent() override { return source; }
    Vec3 ComputeVelocity() override { return velocity; }
    bool IsShown() override { return true; }
    // Records the launch point a view asks for. The flag tells "never set" apart from a point that
    // happens to be zero.
    void SetPositionOverride(const Point3f& p) override {
        overridden = true;
        override = p;
    }
    // The set shows which views are still registered, so an empty set after a view has gone proves
    // that it unregistered.
    void AddNotify(MissileClient::IMissileNotify* n) override { notifies.insert(n); }
    void RemoveNotify(MissileClient::IMissileNotify* n) override { notifies.erase(n); }

    uint32_t key = 7;
    Vec3 direction{1.0f, 0.0f, 0.0f};
    Point3f previous{0.0f, 0.0f, 50.0f, 0};
    Point3f current{10.0f, 0.0f, 50.0f, 0};
    Vec3 velocity{3000.0f, 0.0f, 0.0f};
    // Not a real object. The fake host ignores the skill it is handed, so the pointer only has to
    // be non-null and must never be read through.
    const Content::IContentDef* skill = reinterpret_cast<const Content::IContentDef*>(uintptr_t{0x6000});
    Agent::IAgent* source = nullptr;
    bool overridden = false;
    Point3f override{};
    std::set<MissileClient::IMissileNotify*> notifies;
};

// Keeps the last values passed to Set and counts the calls, which tells a test how many view
// updates reached the morpher.
class FakeMorpher final : public NMap::IMapMorpher {
public:
    void Set(const Vec3& s, const Vec3& e, float r, float k) override {
        start = s, end = e, radius = r, strength = k;
        ++sets;
    }
    void Clear() override {}
    Vec3 start{}, end{};
    float radius = 0.0f, strength = 0.0f;
    int sets = 0;
};

// Installs itself for its own lifetime, so a test that fails halfway still leaves no pointer to a
// dead host behind.
class FakeMissileHost final : public IAvMissileHost {
public:
    FakeMissileHost() { AvSetMissileHost(this); }
    ~FakeMissileHost() override { AvSetMissileHost(nullptr); }
    const Content::CEffectDef* GetSkillEffect(const Content::IContentDef*, uint32_t list) override {
        if (list == AV_MISSILE_EFFECT_LIST_PROJECTILE)
            return projectile;
        return list == AV_MISSILE_EFFECT_LIST_IMPACT ? impact : nullptr;
    }
    const wchar* GetSkillName(const Content::IContentDef*) override { return u"Fireball"; }
    // Fills out even when the answer is false, so a view that ignored the result would pick up a
    // launch point it should not have.
    bool GetSkillLaunchPoint(const Content::IContentDef*, AvLaunchPoint* out) override {
        *out = launch;
        return hasLaunch;
    }
    // Writes the hit point on a miss as well, so only the return value tells a view whether
    // something was hit.
    bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit, Vec3* normal) override {
        rays.push_back({from, to});
        masks.push_back(mask);
        *hit = rayHit;
        *normal = Vec3{0.0f, 0.0f, 1.0f};
        return rayHits;
    }
    // One morpher is shared by all views of a test, so its call count adds up over them: two views
    // updated once each give 2.
    NMap::IMapMorpher* CreateMorpher() override { return &morpher; }
    void DestroyMorpher(NMap::IMapMorpher* m) override { destroyed = m; }

    const Content::CEffectDef* projectile = Def(u"Projectile");
    const Content::CEffectDef* impact = Def(u"Impact");
    AvLaunchPoint launch;
    bool hasLaunch = false;
    bool rayHits = true;
    Vec3 rayHit{12.0f, 0.0f, 50.0f};
    std::vector<std::pair<Vec3, Vec3>> rays;
    std::vector<uint32_t> masks;
    FakeMorpher morpher;
    NMap::IMapMorpher* destroyed = nullptr;
};

// Members are destroyed in reverse order and after the test's own locals. A view on a test's stack
// therefore still finds its missile, the host and the effects when its destructor runs.
class AvMissileTest : public testing::Test {
protected:
    FakeEffects m_effects;
    FakeMissileHost m_host;
    FakeMissile m_missile;
};

TEST_F(AvMissileTest, TheProjectileAndLaterEffectsLastUntilTheViewGoes) {
    // Made with new because the test needs to look at the effects after the view has been
    // destroyed.
    auto* view = new CAvMissile(&m_missile);
    EXPECT_EQ(1u, m_missile.notifies.count(view));
    auto projectile = m_effects.Of(u"Projectile");
    ASSERT_EQ(1u, projectile.size());
    EXPECT_EQ(-1, projectile[0]->duration);
    EXPECT_TRUE(projectile[0]->loop);

    // A further effect the missile asks for joins the list; content of
    // another kind does not.
    Content::IContentDef trail{};
    trail.m_contentType = Content::CEffectDef::TYPE;
    Content::IContentDef skill{};
    skill.m_contentType = Content::CEffectDef::TYPE + 1;
    view->OnMissileEffect(&m_missile, &trail);
    view->OnMissileEffect(&m_missile, &skill);
    // One projectile effect from the constructor plus the trail make 2; the definition with the
    // other content type added nothing.
    EXPECT_EQ(2u, view->GetEffectCount());

    // The missile announces its end before the view is deleted. From here on the view has to
    // survive calls without touching the missile, which the zero morpher and ray counts below
    // confirm.
    view->OnMissileDestroyed(&m_missile);
    EXPECT_TRUE(m_missile.notifies.empty());
    // The missile is going: the view no longer reads it.
    view->Update(0.016f, Vec3{});
    view->OnMissileEvent(&m_missile);
    EXPECT_EQ(0, m_host.morpher.sets);
    EXPECT_TRUE(m_host.rays.empty());
    delete view;
    for (auto& effect : m_effects.effects) {
        EXPECT_TRUE(effect->stopped);
        EXPECT_FALSE(effect->stoppedAtOnce);  // they finish on their own
    }
    // The morpher goes back to the host that made it.
    EXPECT_EQ(&m_host.morpher, m_host.destroyed);

    // Without a projectile effect the missile flies bare, with a line.
    m_host.projectile = nullptr;
    TestSupport::CLogLines log;
    CAvMissile bare(&m_missile);
    EXPECT_EQ(0u, bare.GetEffectCount());
    EXPECT_TRUE(log.Has("Couldn't find projectile effect for skill 'Fireball'"));
}

TEST_F(AvMissileTest, EachFrameCarriesTheEffectsAndTheMorpherAlongThePath) {
    CAvMissile view(&m_missile);
    auto* projectile = m_effects.Of(u"Projectile")[0];
    view.Update(0.016f, Vec3{});
    EXPECT_EQ(1, projectile->transforms);
    EXPECT_FLOAT_NEAR(10.0f, projectile->Position().x);
    EXPECT_FLOAT_NEAR(50.0f, projectile->Position().z);
    EXPECT_FLOAT_NEAR(20.0f, m_host.morpher.radius);
    EXPECT_FLOAT_NEAR(10.0f, m_host.morpher.strength);  // 5 x 3000 / 1500
    EXPECT_FLOAT_NEAR(0.0f, m_host.morpher.start.x);
    EXPECT_FLOAT_NEAR(10.0f, m_host.morpher.end.x);

    // A direction that is not a unit vector moves no effect that frame.
    m_missile.direction = Vec3{0.5f, 0.0f, 0.0f};
    view.Update(0.016f, Vec3{});
    // The effect still has its single transform from the first update, while the morpher has been
    // set twice: the direction check holds back the effects only.
    EXPECT_EQ(1, projectile->transforms);
    EXPECT_EQ(2, m_host.morpher.sets);
}

// A platform that stands 1000 along x: its points are in world
// coordinates once moved by that.
class CPlatform final : public Point3f::IConverter {
public:
    // Remembers the converter that was active and puts it back on destruction, so later tests see
    // ordinary coordinates.
    CPlatform() : m_before(Point3fGetConverter()) { Point3fSetConverter(this); }
    ~CPlatform() { Point3fSetConverter(m_before); }
    float* ToPosition(float* out, const Point3f& p) override {
        out[0] = p.x + 1000.0f;
        out[1] = p.y;
        out[2] = p.z;
        return out;
    }
    float* ToPositionInterpolated(float* out, const Point3f& p) override { return ToPosition(out, p); }

private:
    Point3f::IConverter* m_before;
};

TEST_F(AvMissileTest, AMissileOnAMovingPlatformIsShownWhereThePlatformCarriesIt) {
    // Declared before the view so that it outlives it; the view's coordinates are converted
    // through it.
    CPlatform platform;
    // The section mask makes this point relative, so it passes through the converter: 10 + 1000 =
    // 1010. The previous point has section 0 and is used as it stands.
    m_missile.current = Point3f{10.0f, 7.0f, 50.0f, POINT3F_SECTION_RELATIVE_MASK | 5};
    CAvMissile view(&m_missile);
    auto* projectile = m_effects.Of(u"Projectile")[0];
    view.Update(0.016f, Vec3{});
    EXPECT_FLOAT_NEAR(1010.0f, projectile->Position().x);
    EXPECT_FLOAT_NEAR(7.0f, projectile->Position().y);
    EXPECT_FLOAT_NEAR(50.0f, projectile->Position().z);
    EXPECT_FLOAT_NEAR(1010.0f, m_host.morpher.end.x);
    EXPECT_FLOAT_NEAR(0.0f, m_host.morpher.start.x);  // the previous point is not on it
    view.OnMissileEvent(&m_missile);
    ASSERT_EQ(1u, m_host.rays.size());
    // The ray is built around the converted point too: half of 3000 is 1500, so it starts at 1010
    // - 1500 = -490.
    EXPECT_FLOAT_NEAR(1010.0f - 1500.0f, m_host.rays[0].first.x);
}

TEST_F(AvMissileTest, TheImpactShowsWhereTheRayAcrossTheLastStepHits) {
    CAvMissile view(&m_missile);
    view.OnMissileEvent(&m_missile);
    auto impact = m_effects.Of(u"Impact");
    ASSERT_EQ(1u, impact.size());
    // The effect sits at the ray's hit point, x = 12, and not at the missile's own current
    // position, x = 10.
    EXPECT_FLOAT_NEAR(12.0f, impact[0]->Position().x);
    ASSERT_EQ(1u, m_host.rays.size());
    EXPECT_EQ(AV_MISSILE_RAY_FLAGS, m_host.masks[0]);
    EXPECT_FLOAT_NEAR(10.0f - 1500.0f, m_host.rays[0].first.x);  // half the velocity back
    EXPECT_FLOAT_NEAR(10.0f + 1500.0f, m_host.rays[0].second.x);

    // Each row breaks one condition for an impact. The ray count tells where the view gave up: 1
    // means it cast and missed, 0 means it stopped before casting.
    const struct {
        bool hits;
        bool hasImpact;
        Vec3 direction;
        size_t rays;
    } rows[] = {
        {false, true, {1.0f, 0.0f, 0.0f}, 1},  // no hit: nothing shown
        {true, false, {1.0f, 0.0f, 0.0f}, 0},  // no impact entry
        {true, true, {0.0f, 0.0f, 0.0f}, 0},   // no direction
    };
    for (const auto& row : rows) {
        m_host.rays.clear();
        m_host.rayHits = row.hits;
        m_host.impact = row.hasImpact ? Def(u"Impact") : nullptr;
        m_missile.direction = row.direction;
        view.OnMissileEvent(&m_missile);
        // The single impact is the one from the successful event above; no row may add a second.
        EXPECT_EQ(1u, m_effects.Of(u"Impact").size()) << row.hits << row.hasImpact;
        EXPECT_EQ(row.rays, m_host.rays.size()) << row.hits << row.hasImpact;
    }
}

// Adds the gadget views' fake host, which the launch tests need because the launch bone is read
// from a gadget view's model.
class AvMissileLaunchTest : public AvMissileTest {
protected:
    // This body runs before m_gadgetHost is destroyed, so views left in the context, and those
    // dropped but not yet deleted, go while their host still exists.
    ~AvMissileLaunchTest() override {
        AvContextGet()->GetManager()->Clear();
        AvContextGet()->DeleteDroppedViews();
    }
    AvGadgetTest::FakeHost m_gadgetHost;
};

TEST_F(AvMissileLaunchTest, AGadgetLaunchesFromItsLaunchBoneAndAPropBossOnlyFromTheSkillsPoint) {
    AvGadgetTest::FakeGadget gadget(70, GadgetClient::GADGET_TYPE_LEVER);
    m_gadgetHost.model.loaded = true;
    m_gadgetHost.model.bones[AV_MISSILE_GADGET_LAUNCH_BONE] = Vec3{5.0f, 6.0f, 7.0f};
    CAvGadget* view = CAvGadget::Create(&gadget);
    view->Advance(0.016f, Vec3{});
    m_missile.source = &gadget.agent;
    {
        // The launch point is looked up in the constructor. That is why making a view and letting
        // it go at once is enough for the checks in this test.
        CAvMissile missile(&m_missile);
        ASSERT_TRUE(m_missile.overridden);
        EXPECT_FLOAT_NEAR(6.0f, m_missile.override.y);
        // Section 0 marks the override as a point in world coordinates, not one carried by a
        // platform.
        EXPECT_EQ(0u, m_missile.override.section);
    }

    // Off, the missile starts where the missile module put it.
    m_missile.overridden = false;
    // The switch is global, so it is turned on again before the checks; a failed check then cannot
    // leave it off for other tests.
    AvMissileLaunchPointEnabled() = false;
    { CAvMissile missile(&m_missile); }
    AvMissileLaunchPointEnabled() = true;
    EXPECT_FALSE(m_missile.overridden);

    // A prop boss without a skill launch point: no launch point, no line.
    gadget.type = GadgetClient::GADGET_TYPE_PROP_BOSS;
    TestSupport::CLogLines log;
    { CAvMissile missile(&m_missile); }
    EXPECT_FALSE(m_missile.overridden);
    EXPECT_EQ(0u, log.Count(LOG_ERROR));
    // A skill launch point without a bone names none either.
    m_host.hasLaunch = true;
    m_host.launch.bone = 0;
    { CAvMissile missile(&m_missile); }
    EXPECT_FALSE(m_missile.overridden);
    EXPECT_EQ(0u, log.Count(LOG_ERROR));
    // With one the skill's bone is used; a missing bone is logged.
    m_host.launch.bone = 0x42;
    { CAvMissile missile(&m_missile); }
    // A bone that cannot be found leaves the missile's own start in place; the failure is only
    // logged.
    EXPECT_FALSE(m_missile.overridden);
    EXPECT_TRUE(log.Has("Couldn't find missile launch point for gadget '70'."));
    // A gadget whose model is a file is named by it, a file id as "0x...".
    EffectTest::CStaticAgent statik;
    statik.collisionFile = 0x6103;
    gadget.agent.staticSide = &statik;
    { CAvMissile missile(&m_missile); }
    EXPECT_TRUE(log.Has("Couldn't find missile launch point for gadget '0x6103'."));
    // statik is declared after the gadget and so is destroyed first. Clearing the pointer keeps
    // the gadget from holding a dead object while the view is deleted and afterwards.
    gadget.agent.staticSide = nullptr;
    delete view;
}

TEST_F(AvMissileLaunchTest, ASourceWithNoModelToLaunchFromLeavesTheStartAlone) {
    // A gadget whose view has no model.
    m_gadgetHost.hasModel = false;
    AvGadgetTest::FakeGadget gadget(71, GadgetClient::GADGET_TYPE_LEVER);
    CAvGadget* view = CAvGadget::Create(&gadget);
    view->Advance(0.016f, Vec3{});
    m_missile.source = &gadget.agent;
    TestSupport::CLogLines log;
    { CAvMissile missile(&m_missile); }
    // A missing model is an ordinary case and stays silent, as the log count at the end shows,
    // unlike a loaded model that lacks the bone.
    EXPECT_FALSE(m_missile.overridden);
    delete view;
    // An agent of a kind that has no launch points, and one without a view.
    CharTest::CFakeAgent item(72, 0, AGENT_CATEGORY_STATIC);
    item.agentType = AGENT_TYPE_ITEM;
    CharTest::CFakeAgent nobody(73, 0);
    // Both sources are live agents, so what is tested is the agent's kind and the absent view, not
    // a null source.
    for (Agent::IAgent* source : {static_cast<Agent::IAgent*>(&item), static_cast<Agent::IAgent*>(&nobody)}) {
        m_missile.source = source;
        { CAvMissile missile(&m_missile); }
        EXPECT_FALSE(m_missile.overridden);
    }
    EXPECT_EQ(0u, log.Count(LOG_ERROR));
}

// A missile context that only tells its observers.
class FakeMissiles final : public MissileClient::IContext {
public:
    void Update(float) override {}
    void Reset() override {}
    void AddNotify(MissileClient::IContextNotify* n) override { notifies.insert(n); }
    void RemoveNotify(MissileClient::IContextNotify* n) override { notifies.erase(n); }
    std::set<MissileClient::IContextNotify*> notifies;
};

TEST_F(AvMissileTest, TheContextMakesAViewPerLaunchedMissileAndDropsItOnRemoval) {
    FakeMissiles missiles;
    // The missile context has to be in place before Connect, which registers the agent view
    // context with it.
    MissileClientContextSet(&missiles);
    CharTest::CHost charHost;
    CharTest::CContextScope chars;
    CContext* context = AvContextGet();
    context->Connect();
    ASSERT_EQ(1u, missiles.notifies.size());
    context->OnMissileLaunched(&m_missile);
    context->OnMissileLaunched(&m_missile);  // once per missile
    EXPECT_EQ(1u, context->GetMissileViewCount());
    context->Advance(0.016f);
    // One morpher call for one frame: had the second launch made another view, this would be 2.
    EXPECT_EQ(1, m_host.morpher.sets);
    context->OnMissileRemoved(&m_missile);
    EXPECT_EQ(0u, context->GetMissileViewCount());
    // Removal destroyed the view, and the view took itself off the missile's observers.
    EXPECT_TRUE(m_missile.notifies.empty());

    // A missile that was removed can be launched again and gets a new view, which gives Disconnect
    // something to clean up.
    context->OnMissileLaunched(&m_missile);
    context->Disconnect();
    EXPECT_EQ(0u, context->GetMissileViewCount());
    EXPECT_TRUE(missiles.notifies.empty());
    // The fake is a local, so the global pointer to it is cleared before it goes out of scope.
    MissileClientContextSet(nullptr);
}

TEST_F(AvMissileTest, TheManagerKeepsOneViewPerMissileIdWhateverTheIdsSize) {
    CAvMissileManager manager;
    FakeMissile far;
    far.key = 0xFFFFFFF0u;  // a server id far beyond any table size
    // Views that enter a manager must come from new, because Clear deletes them. This one is
    // stored under the fake's default key, 7.
    auto* first = new CAvMissile(&m_missile, &manager);
    auto* second = new CAvMissile(&far, &manager);
    EXPECT_EQ(2u, manager.Count());
    EXPECT_EQ(first, manager.Find(&m_missile));
    EXPECT_EQ(second, manager.Find(&far));

    // Another view for an id already shown is refused and leaves the first.
    FakeMissile twin;
    {
        TestSupport::CLogLines log;
        // May live on the stack only because the manager refuses it: its key is also 7, so it
        // never enters the table and Clear never deletes it. Its destructor must leave the first
        // view's entry alone, which is checked after the block.
        CAvMissile duplicate(&twin, &manager);
        EXPECT_TRUE(log.Has("missile 7 already has a view"));
    }
    EXPECT_EQ(first, manager.Find(&m_missile));
    EXPECT_EQ(2u, manager.Count());

    // Each view is advanced; a destroyed view leaves its entry.
    manager.Advance(0.016f, Vec3{});
    // Two views, one update each, counted by the shared morpher.
    EXPECT_EQ(2, m_host.morpher.sets);
    delete first;
    EXPECT_EQ(nullptr, manager.Find(&m_missile));
    EXPECT_EQ(1u, manager.Count());

    // Clear destroys the rest.
    manager.Clear();
    EXPECT_EQ(0u, manager.Count());
    EXPECT_TRUE(far.notifies.empty());
}

// The running game's host reads the skill content: the first effect of a
// list, the skill's name and its launch point.
TEST(AvMissileEngineHostTest, TheSkillsListsNameAndLaunchPointComeFromItsContent) {
    // Content is built directly as structures on the stack, linked by pointers just as the host
    // reads them. The host is called directly and need not be installed.
    Content::CEffectDef flight{}, splash{}, later{};
    flight.m_header.m_contentType = splash.m_header.m_contentType = later.m_header.m_contentType =
        Content::CEffectDef::TYPE;
    static constexpr Content::TypeRecord EFFECT = {0, u"SkillEffect", 0, 0, nullptr, 0, nullptr};
    Content::CSkillEffect projectile{}, impact{}, second{};
    projectile.m_record = impact.m_record = second.m_record = &EFFECT;
    projectile.m_Type = AV_MISSILE_EFFECT_LIST_PROJECTILE;
    projectile.m_Name.ptr = &flight.m_header;
    impact.m_Type = AV_MISSILE_EFFECT_LIST_IMPACT;
    impact.m_Name.ptr = &splash.m_header;
    second.m_Type = AV_MISSILE_EFFECT_LIST_PROJECTILE;
    second.m_Name.ptr = &later.m_header;
    // Two entries share the projectile type. The order matters: flight comes before later, so
    // flight must be the one returned.
    const Content::CSkillEffect* list[] = {&projectile, &impact, &second};
    // The second value is the bone and the third the launch kind; 2 stands for the second weapon.
    Content::CSkillLaunchPoint point{nullptr, 0x0000001200000034ull, 2};
    static constexpr Content::TypeRecord ABILITY = {0, u"SkillAbility", 0, 0, nullptr, 0, nullptr};
    Content::CSkillAbility ability{};
    ability.m_record = &ABILITY;
    ability.m_LaunchPoint = &point;
    Content::CSkillDef skill{};
    skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    skill.m_header.m_name.full = u"Vlm.Common.Skill.Fireball";
    skill.m_Effect.data = list;
    skill.m_Effect.count = 3;
    skill.m_TypePart = &ability;

    CAvEngineMissileHost* host = AvMissileEngineHost();
    EXPECT_EQ(&flight, host->GetSkillEffect(&skill.m_header, AV_MISSILE_EFFECT_LIST_PROJECTILE));
    EXPECT_EQ(&splash, host->GetSkillEffect(&skill.m_header, AV_MISSILE_EFFECT_LIST_IMPACT));
    // No entry of this skill has type 9, and an empty list gives null.
    EXPECT_EQ(nullptr, host->GetSkillEffect(&skill.m_header, 9));
    EXPECT_EQ(std::u16string(u"Vlm.Common.Skill.Fireball"), std::u16string(host->GetSkillName(&skill.m_header)));
    AvLaunchPoint launch;
    ASSERT_TRUE(host->GetSkillLaunchPoint(&skill.m_header, &launch));
    EXPECT_EQ(0x0000001200000034ull, launch.bone);
    EXPECT_EQ(2u, launch.kind);
    // Takes away only the last link, leaving the skill and its ability in place, so the failure
    // comes from the missing launch point alone.
    ability.m_LaunchPoint = nullptr;
    EXPECT_FALSE(host->GetSkillLaunchPoint(&skill.m_header, &launch));

    // Without a map the morpher is there and does nothing.
    NMap::IMapMorpher* morpher = host->CreateMorpher();
    ASSERT_NE(nullptr, morpher);
    morpher->Set(Vec3{}, Vec3{1.0f, 0.0f, 0.0f}, 20.0f, 5.0f);
    host->DestroyMorpher(morpher);
}

}  // namespace
