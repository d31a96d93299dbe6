/*
 * Exercises CAvCharModel against two fakes: Host answers its questions about the agent and builds
 * its models, and FakeModel records what the view tells the model. A test sets public fields on
 * the host, calls Build, Advance or another view method, then reads the counters and logs the
 * fakes kept. The view picks up changed host fields on its next call, but a different kind of
 * model needs another Build, which also makes a new FakeModel with fresh state. The aim tests
 * start from a host whose defaults permit aiming and take away one condition at a time. Tweaks
 * from AvAimGetTweaks are shared by the tests, so those that change them put them back.
 */
#include "Game/AgentView/AvCharModel.h"

#include "Game/AgentView/AvCharTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/VecNear.h"

#include "Game/AgentView/AvVisualizer.h"

#include <gtest/gtest.h>
#include <cmath>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace AgentView;

// Records calls as counters and last values. Release only counts and frees nothing, so a test can
// still inspect a model after the view has let it go.
class FakeModel final : public IAvModel {
public:
    // Appends to what the caller's vector already holds; it does not clear it first.
    void GetActiveAnimations(std::vector<AvActiveAnimation>* out) override {
        for (const AvActiveAnimation& animation : active)
            out->push_back(animation);
    }
    std::vector<AvActiveAnimation> active;
    void Release() override { ++releases; }
    bool IsLoaded() override { return loaded; }
    void Enable() override { ++enables; }
    void SetPlacement(const AvPlacement& placement, float value) override {
        placed = placement;
        scale = value;
    }
    // Counts misses as well as hits, which lets a test see whether the view caches the answer -1.
    // Index 0 is an ordinary bone, so only a negative result means not found.
    int32_t GetBoneIndex(uint64_t token) override {
        ++boneLookups;
        auto it = bones.find(token);
        return it == bones.end() ? -1 : it->second;
    }
    // Looking up an index that is not in the map adds a default position and returns it. A view
    // that asked with -1 would therefore get that position back instead of the unset vector the
    // tests expect.
    Vec3 GetBonePosition(int32_t index) override { return bonePositions[index]; }
    void SetDetailFlags(uint32_t flags) override { detail = flags; }
    void UpdatePose(const Vec3&, float weight) override { poseWeight = weight; }
    float GetAimHeight() override { return aimHeight; }
    void SetAimTarget(const Vec3& target) override {
        aimTarget = target;
        ++aimTargets;
    }
    bool IsAimRunning() override { return aimRunning; }
    void StartAim(float blend) override {
        aimRunning = true;
        aimBlend = blend;
    }
    void SelectAimDefinition(uint32_t controller, uint32_t definition) override {
        // Checked inside the fake, so a selection on another controller fails whichever test
        // caused it.
        EXPECT_EQ(controller, AV_AIM_CONTROLLER);
        selected.push_back(definition);
    }
    void SetOnGround(bool value) override { onGround = value; }
    void SetGroundQuery(AvGroundQueryFn fn, void* ctx) override {
        query = fn;
        context = ctx;
    }
    // Reads guild[0] unconditionally, so the view has to hand over a real buffer even when its own
    // caller passed null.
    void ApplyEmblem(const uint8_t guild[16]) override {
        ++emblems;
        lastEmblem = guild[0];
    }
    void SetDebugDraw(uint32_t flags) override { debugDraw = flags; }
    // This and the next two setters write to one shared list, so a test can check their order as
    // well as their values.
    void SetFootIk(bool on) override { switches.push_back(on ? "foot on" : "foot off"); }
    void SetRayDisplay(bool on) override { switches.push_back(on ? "rays on" : "rays off"); }
    void SetTerrainOrientation(bool on) override { switches.push_back(on ? "terrain on" : "terrain off"); }
    void ShowAimPoint(const Vec3* point) override {
        // A null point means hide the marker. The last shown position stays in aimPoint, so
        // aimShown has to be checked first.
        aimShown = point != nullptr;
        if (point)
            aimPoint = *point;
    }
    bool aimShown = false;
    Vec3 aimPoint{};
    uint32_t debugDraw = 0;
    std::vector<std::string> switches;

    // A new fake counts as loaded. A test of the time before loading has to clear this after each
    // Build, since Build brings in another fake.
    bool loaded = true;
    int releases = 0, enables = 0, boneLookups = 0, aimTargets = 0, emblems = 0;
    AvPlacement placed{};
    float scale = 0.0f;
    std::map<uint64_t, int32_t> bones;
    std::map<int32_t, Vec3> bonePositions;
    // Starts at a value none of the tests expect (they expect 7, 6 or 0), so a detail mask that
    // was never set cannot pass.
    uint32_t detail = 99;
    float poseWeight = 0.0f;
    float aimHeight = 60.0f;
    Vec3 aimTarget{};
    // StartAim sets this and nothing in the fake clears it. That an aim has ended shows in the
    // view's flags and in the selected definitions, not here.
    bool aimRunning = false;
    float aimBlend = 0.0f;
    std::vector<uint32_t> selected;
    bool onGround = false;
    AvGroundQueryFn query = nullptr;
    void* context = nullptr;
    uint8_t lastEmblem = 0;
};

// Makes distinct non-null pointers for comparison, 0x10 for 1 and 0x20 for 2. No object lies
// behind them, so they must not be dereferenced.
Composite::IComposite* FakeComposite(uintptr_t n) {
    return reinterpret_cast<Composite::IComposite*>(n * 16);
}

// Plays the agent and the engine for the view. Each build call logs a short string holding the
// path taken, the priority and any copy values, so one comparison covers the whole request.
class Host final : public IAvCharModelHost {
public:
    Host() : channels(&animHost) {}

    CAvCharAnimChannels* GetChannels() override { return &channels; }
    void GetModelSource(AvModelSource* out) override { *out = source; }
    // The scale is written even when the result is false, so the view must go by the return value
    // and not by the output.
    bool GetSpeciesScale(float* out) override {
        *out = speciesScale;
        return source.hasSpecies;
    }
    bool IsAgentFlag2Set() override { return flag2; }
    bool IsPreferHigherPriority() override { return prefer; }
    AvModelBuild CreateSpeciesModel(const wchar* path, uint32_t priority, const AvModelCopy* copy) override {
        builds.push_back("species " + std::to_string(priority) + (path ? " path" : " default") + Copy(copy));
        return {Next(), nullptr};
    }
    AvModelBuild CreateSpeciesComposite(const uint64_t data[3], uint32_t priority, const AvModelCopy* copy) override {
        builds.push_back("species composite " + std::to_string(data[0]) + " " + std::to_string(priority) +
                         Copy(copy));
        return {Next(), FakeComposite(1)};
    }
    // The composite comes back even if Next yields no model. The view then holds a composite
    // without a model and has to release it.
    AvModelBuild CreatePlayerComposite(uint32_t priority, const AvModelCopy* copy) override {
        builds.push_back("player " + std::to_string(priority) + Copy(copy));
        return {Next(), FakeComposite(2)};
    }
    void ApplyItemParts(uint32_t slot, Composite::IComposite*) override { itemParts.push_back(slot); }
    // Gives an empty string for a normal build. For a copy it adds the flags and the three values,
    // for example " copy 32 1 2 3".
    static std::string Copy(const AvModelCopy* copy) {
        if (!copy)
            return "";
        return " copy " + std::to_string(copy->flags) + " " + std::to_string(copy->values[0]) + " " +
               std::to_string(copy->values[1]) + " " + std::to_string(copy->values[2]);
    }
    const wchar* GetCompositeModelName(Composite::IComposite*) override { return u"composite name"; }
    // Hue 7 marks default colours and GetSlotDye uses hue 9, so the recorded part tells which
    // source its colour came from.
    void GetDefaultColors(Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES]) override {
        colors[0].hue = 7.0f;
    }
    bool IsSlotShown(uint32_t slot) override { return shownSlots.count(slot) != 0; }
    // Offsets the slot by 1000 to form the part, so slot 3 is recorded as 1003 and cannot be
    // confused with a slot number.
    bool GetSlotDye(uint32_t slot, Composite::IComposite*, uint64_t* part,
                    Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES]) override {
        if (!dyedSlots.count(slot))
            return false;
        *part = 1000 + slot;
        colors[0].hue = 9.0f;
        return true;
    }
    void SetCompositePart(Composite::IComposite*, uint64_t part,
                          const Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES]) override {
        parts.push_back({part, static_cast<uint8_t>(colors[0].hue)});
    }
    bool IsCompositeReady(Composite::IComposite*) override { return compositeReady; }
    void SetCompositeControlled(Composite::IComposite*) override { ++controlled; }
    // Keeps a balance of starts and stops. It returns to 0 when each watch has been ended.
    void WatchComposite(Composite::IComposite*, bool watch) override { watching += watch ? 1 : -1; }
    void ReleaseComposite(Composite::IComposite*) override { ++compositeReleases; }
    void GetPlacement(AvPlacement* out) override { *out = {position, {0, 0, 0, 1}}; }
    float GetSize() override { return size; }
    Vec3 GetPosition() override { return position; }
    Vec3 GetDirection() override { return {1, 0, 0}; }
    uint32_t GetMedium() override { return medium; }
    IAvAgent* GetLookAtTarget() override { return target; }
    // When the result is false the outputs are left untouched. When it is true, either bone may
    // still be the unset vector, which is how the tests pose a target with an unknown bone.
    bool GetTargetBones(IAvAgent*, Vec3* primary, Vec3* secondary) override {
        if (!targetHasView)
            return false;
        *primary = targetPrimary;
        *secondary = targetSecondary;
        return true;
    }
    bool CanReactToHits() override { return canReact; }
    bool IsPlayer() override { return player; }
    bool AreWeaponsDrawn() override { return drawn; }
    uint32_t GetViewFlags() override { return viewFlags; }
    uint32_t GetCurrentSkill() override { return skill; }
    uint32_t GetAimSkill() override { return aimSkill; }
    bool GetSkillFlags(uint32_t id, uint32_t* flags) override {
        auto it = skillFlags.find(id);
        if (it == skillFlags.end())
            return false;
        *flags = it->second;
        return true;
    }
    // Fills the outputs even when it reports failure, so a view that ignored the result would see
    // a plausible screen point.
    bool Project(const Vec3&, float* x, float* y, float* depth) override {
        *x = screen.x;
        *y = screen.y;
        *depth = screen.z;
        return projects;
    }
    void OnModelChanged() override { ++modelChanged; }
    void OnModelLoaded() override { ++modelLoaded; }
    void OnAnimationEvent(uint64_t token) override { events.push_back(token); }
    void OnBuffsReapply() override { ++buffsReapplied; }
    bool IsAgentResting() override { return resting; }
    bool HasGround() override { return ground; }
    bool CastGroundRay(const Vec3&, const Vec3&, Vec3* hit, Vec3* normal) override {
        ++rays;
        *hit = {1, 2, 3};
        *normal = {0, 0, 1};
        return true;
    }

    // Models live behind unique_ptr, so the raw pointers given to the view stay valid while the
    // vector grows. They stay here until the host is destroyed, which keeps released models
    // readable.
    FakeModel* Next() {
        if (failBuild)
            return nullptr;
        models.push_back(std::make_unique<FakeModel>());
        return models.back().get();
    }

    // Must come before channels, whose constructor takes its address; members are constructed in
    // the order they are declared.
    AvCharTest::FakeHost animHost;
    CAvCharAnimChannels channels;
    AvModelSource source;
    float speciesScale = 0.0f;
    bool flag2 = false, prefer = false, failBuild = false;
    std::vector<std::string> builds;
    std::vector<uint32_t> itemParts;
    std::vector<std::unique_ptr<FakeModel>> models;
    std::set<uint32_t> shownSlots, dyedSlots;
    std::vector<std::pair<uint64_t, uint8_t>> parts;
    bool compositeReady = false;
    int controlled = 0, watching = 0, compositeReleases = 0;
    Vec3 position{100, 0, 0};
    float size = 1.0f;
    uint32_t medium = 0;
    IAvAgent* target = nullptr;
    bool targetHasView = false;
    // Unset by default, so a test that turns on targetHasView has to supply at least one bone to
    // get an aim point.
    Vec3 targetPrimary = AvUnsetVector(), targetSecondary = AvUnsetVector();
    // These defaults, together with a screen point in the centre at depth 1, let the view aim as
    // soon as it has a target.
    bool canReact = true, player = true, drawn = true;
    uint32_t viewFlags = 0, skill = 0, aimSkill = 0;
    std::map<uint32_t, uint32_t> skillFlags;
    Vec3 screen{0, 0, 1};
    bool projects = true;
    int modelChanged = 0, modelLoaded = 0, buffsReapplied = 0, rays = 0;
    std::vector<uint64_t> events;
    bool resting = true, ground = true;
};

IAvAgent* SomeAgent() {
    return reinterpret_cast<IAvAgent*>(uintptr_t{0x1000});
}

class CharModelTest : public testing::Test {
protected:
    // The downcast holds because the models come from Host::Next or are a FakeModel the test hands
    // over itself. Fetch it again after each Build, since the earlier pointer then refers to the
    // released model.
    FakeModel* Model() { return static_cast<FakeModel*>(view.GetModel()); }
    // Resets the whole source first, so race, composite data or the transformed state of an
    // earlier case cannot carry over. Set such fields after this call, not before.
    void Player() {
        host.source = {};
        host.source.isPlayerLike = true;
    }
    void Species() {
        host.source = {};
        host.source.hasSpecies = true;
        host.source.speciesModelPath = u"species.mdl";
    }

    // Declared before view so that it outlives it; the view is given this address and its model
    // belongs to the host.
    Host host;
    CAvCharModel view{&host};
};

TEST_F(CharModelTest, LoadPriorityAndBuildPath) {
    // The first flag gives priority 3 even when prefer is also set, prefer alone gives 2, and
    // neither gives 10. A species with composite data is built from that data although it has a
    // model path too.
    struct Case {
        bool flag2, prefer;
        bool species, compositeData;
        const char* build;
    } cases[] = {
        {true, true, true, false, "species 3 path"},
        {false, true, true, false, "species 2 path"},
        {false, false, true, false, "species 10 path"},
        {false, false, true, true, "species composite 44 10"},
        {false, true, false, false, "player 2"},
    };
    for (const Case& c : cases) {
        host.builds.clear();
        host.flag2 = c.flag2;
        host.prefer = c.prefer;
        if (c.species)
            Species();
        else
            Player();
        host.source.hasCompositeData = c.compositeData;
        host.source.compositeData[0] = 44;
        view.Build();
        ASSERT_EQ(host.builds.size(), 1u);
        EXPECT_EQ(host.builds[0], c.build);
        ASSERT_NE(Model(), nullptr);
        EXPECT_EQ(Model()->enables, 1);
        // The context has to be the view itself, because GroundQuery is static and finds its
        // object through this pointer.
        EXPECT_EQ(Model()->context, &view);
        EXPECT_EQ(view.GetComposite() != nullptr, !c.species || c.compositeData);
    }
    // Every rebuild released the model and composite before.
    EXPECT_EQ(host.models[0]->releases, 1);
    EXPECT_EQ(host.models[0]->query, nullptr);
    // Only the fourth and fifth cases make a composite. Building the fifth releases the fourth's,
    // so one release is counted and the watch balance is +1 -1 +1 = 1.
    EXPECT_EQ(host.compositeReleases, 1);
    EXPECT_EQ(host.watching, 1);
}

TEST_F(CharModelTest, BuildWithoutModelLeavesNoneAndReleasesTheComposite) {
    Player();
    host.failBuild = true;
    view.Build();
    EXPECT_EQ(view.GetModel(), nullptr);
    EXPECT_EQ(view.GetComposite(), nullptr);
    EXPECT_FALSE(view.IsReady());
    // A frame without a model must pass quietly, and a bone query must answer with the unset
    // vector.
    view.Advance(0.1f, {0, 0, 0});
    Vec3 bone;
    EXPECT_TRUE(AvIsUnset(view.GetBonePosition(&bone, 5)));

    host.source = {};
    view.Build();
    EXPECT_EQ(view.GetModel(), nullptr);
}

TEST_F(CharModelTest, PlayerDefaultColoursGoToUncoveredParts) {
    // Showing slot 1 suppresses the race 1 default and showing slot 5 suppresses the slot 5
    // default. Race 2 has no default for slot 1. No slot is dyed here, so the recorded parts are
    // defaults only.
    struct Case {
        uint32_t race;
        std::set<uint32_t> shown;
        std::vector<uint64_t> parts;
    } cases[] = {
        {1, {}, {AV_PART_RACE1_DEFAULT, AV_PART_SLOT5_DEFAULT}},
        {1, {1}, {AV_PART_SLOT5_DEFAULT}},
        {2, {}, {AV_PART_SLOT5_DEFAULT}},
        {1, {1, 5}, {}},
    };
    for (const Case& c : cases) {
        Player();
        host.source.race = c.race;
        host.shownSlots = c.shown;
        host.parts.clear();
        view.Build();
        std::vector<uint64_t> parts;
        for (auto& p : host.parts) {
            parts.push_back(p.first);
            EXPECT_EQ(p.second, 7);
        }
        EXPECT_EQ(parts, c.parts) << "race " << c.race;
    }
    // A species composite takes no default colours.
    Species();
    host.source.hasCompositeData = true;
    host.shownSlots.clear();
    host.parts.clear();
    view.Build();
    EXPECT_TRUE(host.parts.empty());
}

TEST_F(CharModelTest, EquipmentVisualsSkipTransformedAndUndyedItems) {
    Player();
    view.Build();
    // Build has already sent the slot 5 default, which would otherwise be counted below.
    host.parts.clear();
    // Slot 0 is shown but has no dye and slot 7 has a dye but is not shown, so only 3 and 58 pass
    // both conditions.
    host.shownSlots = {0, 3, 58};
    host.dyedSlots = {3, 58, 7};
    view.ApplyEquipmentVisuals();
    ASSERT_EQ(host.parts.size(), 2u);
    EXPECT_EQ(host.parts[0].first, 1003u);
    EXPECT_EQ(host.parts[1].first, 1058u);
    EXPECT_EQ(host.parts[1].second, 9);

    host.parts.clear();
    host.source.transformed = true;
    view.ApplyEquipmentVisuals();
    EXPECT_TRUE(host.parts.empty());

    // A model loaded whole has nothing to colour.
    Species();
    view.Build();
    // Keeps the transformed state from being the reason for the empty result; what stops the
    // colouring here is the missing composite.
    host.source.transformed = false;
    view.ApplyEquipmentVisuals();
    view.ApplyItemColors(3);
    EXPECT_TRUE(host.parts.empty());
}

TEST_F(CharModelTest, ModelCopyIsIndependentAndDressed) {
    Player();
    host.source.race = 1;
    view.Build();
    host.builds.clear();
    host.parts.clear();
    host.shownSlots = {0, 1, 4, 6, 7};
    float size = 0.0f;
    Composite::IComposite* composite = nullptr;
    host.size = 1.75f;
    // Slot 4 drops out through the flag and slot 7 is not dressed either, which leaves 0, 1 and 6.
    // With slot 1 shown the race default is covered, so the slot 5 default is the only part
    // coloured.
    IAvModel* copy = view.CreateModelCopy(AV_MODEL_COPY_SKIP_SLOT4, 1, 2, 3, &size, &composite);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, view.GetModel());
    EXPECT_EQ(host.builds, std::vector<std::string>{"player 10 copy 32 1 2 3"});
    EXPECT_EQ(host.itemParts, (std::vector<uint32_t>{0, 1, 6}));
    ASSERT_EQ(host.parts.size(), 1u);
    EXPECT_EQ(host.parts[0].first, AV_PART_SLOT5_DEFAULT);
    EXPECT_EQ(static_cast<FakeModel*>(copy)->enables, 1);
    // The view's own model gets the ground query, with the view as its context. A copy belongs to
    // the caller and must not call back into the view.
    EXPECT_EQ(static_cast<FakeModel*>(copy)->query, nullptr);
    EXPECT_FLOAT_NEAR(size, 1.75f);
    EXPECT_EQ(composite, FakeComposite(2));
    // The caller asked for the composite and now holds it, so the view must not release it as
    // well.
    EXPECT_EQ(host.compositeReleases, 0);

    // Unasked, the composite goes at once; a species copy takes no items.
    host.itemParts.clear();
    view.CreateModelCopy(0, 0, 0, 0, nullptr, nullptr);
    // Without the skip flag one more slot is dressed, four of the five shown.
    EXPECT_EQ(host.itemParts.size(), 4u);
    EXPECT_EQ(host.compositeReleases, 1);
    // No Build is needed here: the copy follows what the host reports now, not the model the view
    // currently shows.
    Species();
    host.itemParts.clear();
    view.CreateModelCopy(0, 0, 0, 0, nullptr, nullptr);
    EXPECT_TRUE(host.itemParts.empty());
    host.failBuild = true;
    EXPECT_EQ(view.CreateModelCopy(0, 0, 0, 0, &size, &composite), nullptr);
}

TEST_F(CharModelTest, ScaleFallsBackToSpeciesThenOne) {
    Player();
    EXPECT_FLOAT_NEAR(view.GetScale(), 1.0f);
    Species();
    host.speciesScale = 1.25f;
    EXPECT_FLOAT_NEAR(view.GetScale(), 1.25f);
    view.SetScale(2.0f);
    EXPECT_FLOAT_NEAR(view.GetScale(), 2.0f);
    // Zero is accepted and removes the override, so the species' scale counts again.
    view.SetScale(0.0f);
    EXPECT_FLOAT_NEAR(view.GetScale(), 1.25f);
    // A negative or undefined scale from the content is logged and the
    // species' scale applies.
    for (float bad : {-1.0f, std::nanf("")}) {
        TestSupport::CLogLines log;
        // Sets a valid override first, to show that a bad value drops it and does not leave 2 in
        // force.
        view.SetScale(2.0f);
        view.SetScale(bad);
        EXPECT_FLOAT_NEAR(view.GetScale(), 1.25f);
        EXPECT_TRUE(log.Has("0.0f <= scale", LOG_ERROR));
    }
}

TEST_F(CharModelTest, ModelNameFromCompositeOrSpecies) {
    EXPECT_EQ(view.GetModelName(), nullptr);
    Species();
    view.Build();
    EXPECT_EQ(std::u16string(view.GetModelName()), u"species.mdl");
    Player();
    view.Build();
    EXPECT_EQ(std::u16string(view.GetModelName()), u"composite name");
}

TEST_F(CharModelTest, BoneLookupsAreCachedMissesIncluded) {
    Species();
    view.Build();
    Model()->bones[10] = 0;
    Model()->bonePositions[0] = {1, 2, 3};
    Model()->bones[11] = 1;
    Model()->bonePositions[1] = AvUnsetVector();
    Vec3 out;
    EXPECT_VEC_NEAR(view.GetBonePosition(&out, 10), 1, 2, 3, 1e-6f);
    EXPECT_VEC_NEAR(view.GetBonePosition(&out, 10), 1, 2, 3, 1e-6f);
    EXPECT_TRUE(AvIsUnset(view.GetBonePosition(&out, 12)));
    EXPECT_TRUE(AvIsUnset(view.GetBonePosition(&out, 12)));
    EXPECT_TRUE(AvIsUnset(view.GetBonePosition(&out, 11)));
    // Five queries cost three lookups, one per token: 10 was found, 12 was missing, and 11 has a
    // bone whose position is unset.
    EXPECT_EQ(Model()->boneLookups, 3);

    // Before the load nothing is cached, so the bone is found later.
    Model()->loaded = false;
    view.Build();
    // The rebuild made a new fake that starts loaded, so the flag has to be cleared again on this
    // one.
    Model()->loaded = false;
    Model()->bones[10] = 0;
    Model()->bonePositions[0] = {4, 5, 6};
    // If this early failure were cached, the same query after loading would still miss.
    EXPECT_TRUE(AvIsUnset(view.GetBonePosition(&out, 10)));
    Model()->loaded = true;
    EXPECT_VEC_NEAR(view.GetBonePosition(&out, 10), 4, 5, 6, 1e-6f);
}

TEST_F(CharModelTest, AdvancePlacesScalesAndPicksDetail) {
    Species();
    view.Build();
    // A size of exactly 1 reaches the model as -1, while 0 and -2 both reach it as 1; other
    // positive sizes pass unchanged.
    struct Case {
        float size, scale;
        float distance;
        uint32_t detail;
    } cases[] = {
        {1.0f, -1.0f, 1249.0f, 7},
        {0.0f, 1.0f, 1251.0f, 0},
        {-2.0f, 1.0f, 0.0f, 7},
        {1.5f, 1.5f, 5000.0f, 0},
        {0.5f, 0.5f, 1250.0f, 0},  // exactly at the threshold: far
    };
    for (const Case& c : cases) {
        host.size = c.size;
        // Ties the medium to the expected detail so that each row also covers ground contact:
        // medium 0 puts the model on the ground, medium 2 does not.
        host.medium = c.detail ? 0 : 2;
        // The camera is moved along y only, so its distance from the agent is exactly c.distance.
        view.Advance(0.016f, {host.position.x, host.position.y + c.distance, host.position.z});
        EXPECT_FLOAT_NEAR(Model()->scale, c.scale);
        EXPECT_EQ(Model()->detail, c.detail) << c.distance;
        EXPECT_EQ(Model()->onGround, c.detail != 0);
        EXPECT_VEC_NEAR(Model()->placed.position, 100, 0, 0, 1e-6f);
    }
    EXPECT_FLOAT_NEAR(Model()->poseWeight, 1.0f);

    // Bit 0 follows the first distance, bits 1 and 2 the second.
    AvAimTweaks& tweaks = AvAimGetTweaks();
    // The reference points at shared settings, so they are saved here and restored after the loop;
    // otherwise later tests would run with these distances.
    const AvAimTweaks saved = tweaks;
    // The limits are squared distances. At 1500 the square is 2,250,000, above 1,000,000 but below
    // 4,000,000, so bit 0 is off and bits 1 and 2 stay on, giving 6.
    tweaks.lodDistance[0] = 1000.0f * 1000.0f;
    tweaks.lodDistance[1] = 2000.0f * 2000.0f;
    for (const auto& [distance, detail] : {std::pair{500.0f, 7u}, std::pair{1500.0f, 6u}, std::pair{2500.0f, 0u}}) {
        view.Advance(0.016f, {host.position.x, host.position.y + distance, host.position.z});
        EXPECT_EQ(Model()->detail, detail) << distance;
    }
    tweaks = saved;
}

TEST_F(CharModelTest, EmblemAppliedOnLoadAndEveryFrame) {
    Species();
    view.Build();
    uint8_t guild[16] = {42};
    view.ApplyEmblem(guild);
    EXPECT_EQ(Model()->lastEmblem, 42);
    view.ApplyEmblem(nullptr);
    EXPECT_EQ(Model()->lastEmblem, 0);
    view.ApplyEmblem(guild);
    int before = Model()->emblems;
    view.OnModelLoaded();
    view.Advance(0.016f, {0, 0, 0});
    // One application comes from the load notice and one from the frame.
    EXPECT_EQ(Model()->emblems, before + 2);
    EXPECT_EQ(host.modelLoaded, 1);
}

TEST_F(CharModelTest, NewCompositeModelReplacesTheOldOneAndTellsTheParts) {
    Player();
    view.Build();
    FakeModel* old = Model();
    // Drops the resets recorded during Build, so that the single one expected below belongs to the
    // swap.
    host.animHost.model.resets.clear();
    FakeModel replacement;
    view.OnCompositeModelReady(&replacement);
    EXPECT_EQ(old->releases, 1);
    EXPECT_EQ(old->query, nullptr);
    EXPECT_EQ(view.GetModel(), &replacement);
    EXPECT_EQ(replacement.enables, 1);
    // The count also spans the first Build, so that build and the swap together raise one
    // notification. Rebuild raises the second.
    EXPECT_EQ(host.modelChanged, 1);
    EXPECT_EQ(host.animHost.model.resets.size(), 1u);

    // Also makes the view let go of the replacement, a local that dies at the end of this test
    // while the view lives on in the fixture.
    view.Rebuild();
    EXPECT_EQ(replacement.releases, 1);
    EXPECT_EQ(host.modelChanged, 2);

    view.OnAnimationEvent(77);
    EXPECT_EQ(host.events, std::vector<uint64_t>{77});
}

TEST_F(CharModelTest, NewTexturesReapplyBuffsOnceTheCompositeIsReady) {
    Player();
    view.Build();
    view.OnCompositeTexturesChanged();
    view.Advance(0.016f, {0, 0, 0});
    // The change stays pending while the composite is not ready. The first ready frame uses it up
    // and clears the flag, so the frame after that does not reapply the buffs.
    EXPECT_EQ(host.buffsReapplied, 0);
    host.compositeReady = true;
    EXPECT_TRUE(view.IsReady());
    view.Advance(0.016f, {0, 0, 0});
    view.Advance(0.016f, {0, 0, 0});
    EXPECT_EQ(host.buffsReapplied, 1);
    EXPECT_EQ(view.GetFlags() & AV_MODEL_TEXTURES_CHANGED, 0u);

    view.SetControlled(false);
    view.SetControlled(true);
    // Only turning control on reaches the composite; turning it off makes no call.
    EXPECT_EQ(host.controlled, 1);
}

class CharAimTest : public CharModelTest {
protected:
    void SetUp() override {
        Species();
        view.Build();
        host.target = SomeAgent();
    }
    // The camera position affects only the detail level here; whether the aim is on screen comes
    // from the host's projection.
    void Frame() { view.Advance(0.016f, {0, 0, 0}); }
};

TEST_F(CharAimTest, WithoutTheSkillBitTheAimSelectsNoDefinition) {
    Frame();
    EXPECT_TRUE(Model()->aimRunning);
    EXPECT_FLOAT_NEAR(Model()->aimBlend, 0.25f);
    EXPECT_TRUE(Model()->selected.empty());
    EXPECT_NE(view.GetFlags() & AV_MODEL_AIMING, 0u);
    EXPECT_EQ(view.GetFlags() & AV_MODEL_AIM_CHANGED, 0u);

    // An aim skill without bit 0 selects nothing either.
    host.aimSkill = 7;
    // 0x4 has bit 0 clear and 0x5 has it set; that bit alone decides whether the skill's
    // definition is selected.
    host.skillFlags[7] = 0x4;
    Frame();
    EXPECT_TRUE(Model()->selected.empty());
    // One with it, while the aim already runs, selects the skill's definition.
    host.skillFlags[7] = 0x5;
    Frame();
    EXPECT_EQ(Model()->selected, std::vector<uint32_t>{AV_AIM_DEFINITION_SKILL});
    host.aimSkill = 0;

    // Aim stops: the empty definition goes in.
    host.drawn = false;
    Frame();
    EXPECT_EQ(Model()->selected, (std::vector<uint32_t>{AV_AIM_DEFINITION_SKILL, AV_AIM_DEFINITION_NONE}));
}

TEST_F(CharAimTest, SkillDrivenAimSelectsTheSkillDefinition) {
    host.skill = 5;
    host.aimSkill = 5;
    // A skill in use needs bit 2 to be allowed to aim and bit 0 to select the definition, and 0x5
    // has both.
    host.skillFlags[5] = 0x5;
    Frame();
    EXPECT_EQ(Model()->selected, std::vector<uint32_t>{AV_AIM_DEFINITION_SKILL});
    EXPECT_NE(view.GetFlags() & AV_MODEL_SKILL_AIM, 0u);
    Frame();
    // The running aim keeps its definition, so an unchanged frame must not select it again.
    EXPECT_EQ(Model()->selected.size(), 1u);
}

TEST_F(CharAimTest, AimRefusals) {
    struct Case {
        const char* what;
        void (*set)(Host&);
    } cases[] = {
        {"cannot react", [](Host& h) { h.canReact = false; }},
        {"not a player", [](Host& h) { h.player = false; }},
        {"stunned", [](Host& h) { h.viewFlags = 1; }},
        {"no target, no skill", [](Host& h) { h.target = nullptr; }},
        {"behind the camera", [](Host& h) { h.screen = {0, 0, -1}; }},
        {"off the right edge", [](Host& h) { h.screen = {1.0f, 0, 1}; }},
        {"skill without aim bit", [](Host& h) { h.skill = 3, h.skillFlags[3] = 1; }},
        {"skill without definition", [](Host& h) { h.skill = 4; }},
        {"full-body action pending",
         [](Host& h) {
             // Flag 4 would allow this skill to aim, so the refusal comes from the requested
             // action alone.
             h.skill = 6, h.skillFlags[6] = 4;
             h.channels.RequestActionAnimation(0, 99, -1.0f, 0.1f, 0.1f, 0);
         }},
    };
    for (const Case& c : cases) {
        // A new host and view per case keep a condition from leaking into the next. The host is
        // declared before the view so that it is destroyed after it.
        Host fresh;
        fresh.source.hasSpecies = true;
        fresh.target = SomeAgent();
        c.set(fresh);
        CAvCharModel aim(&fresh);
        aim.Build();
        aim.Advance(0.016f, {0, 0, 0});
        EXPECT_EQ(aim.GetFlags() & AV_MODEL_AIMING, 0u) << c.what;
        EXPECT_FALSE(fresh.models[0]->aimRunning) << c.what;
    }
}

// The aim point must be on screen: in front of the camera, with x and y in
// [-1, 1); without a projection there is no aim.
TEST_F(CharAimTest, TheAimPointMustLieOnScreen) {
    struct Case {
        Vec3 screen;
        bool projects, aims;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, true, false},   {{-1.0f, -1.0f, 1.0f}, true, true}, {{-0.5f, -0.5f, 1.0f}, true, true},
        {{-1.5f, 0.0f, 1.0f}, true, false},  {{0.0f, -1.5f, 1.0f}, true, false}, {{0.0f, 1.0f, 1.0f}, true, false},
        {{0.99f, 0.99f, 0.5f}, true, true},  {{0.0f, 0.0f, 1.0f}, false, false},
    };
    for (const Case& c : cases) {
        host.screen = c.screen;
        host.projects = c.projects;
        // The same view runs through all rows, so this also shows the aim stopping and starting
        // again as the point leaves and re-enters the screen.
        Frame();
        EXPECT_EQ(c.aims, (view.GetFlags() & AV_MODEL_AIMING) != 0)
            << c.screen.x << " " << c.screen.y << " " << c.screen.z << " " << c.projects;
    }
}

TEST_F(CharAimTest, AimPointFromTargetBonesOrInFront) {
    // A target without a character view: 200 ahead and raised (z grows
    // downward) by the aim height.
    Frame();
    // Position x 100 plus 200 along direction (1, 0, 0) gives 300, and 0 minus the aim height of
    // 60 gives -60.
    EXPECT_VEC_NEAR(Model()->aimTarget, 300, 0, -60, 1e-4f);

    host.targetHasView = true;
    // The primary bone is still unset, so the secondary is used; once the primary is known it
    // takes precedence.
    host.targetSecondary = {5, 6, 7};
    Frame();
    EXPECT_VEC_NEAR(Model()->aimTarget, 5, 6, 7, 1e-6f);
    host.targetPrimary = {1, 2, 3};
    Frame();
    EXPECT_VEC_NEAR(Model()->aimTarget, 1, 2, 3, 1e-6f);

    // Neither bone known: no aim target and no aim.
    host.targetPrimary = host.targetSecondary = AvUnsetVector();
    int before = Model()->aimTargets;
    Frame();
    EXPECT_EQ(Model()->aimTargets, before);
    EXPECT_EQ(view.GetFlags() & AV_MODEL_AIMING, 0u);
}

TEST_F(CharAimTest, TheAimDebugDisplayMarksTheAimPoint) {
    Frame();
    EXPECT_FALSE(Model()->aimShown) << "off by default";
    AvAimGetTweaks().debugAim = true;
    Frame();
    EXPECT_TRUE(Model()->aimShown);
    // The point in front, as it is.
    EXPECT_VEC_NEAR(Model()->aimPoint, 300, 0, -60, 1e-4f);
    host.targetHasView = true;
    host.targetPrimary = {1, 2, 3};
    Frame();
    // A target's bone, raised by 10.
    EXPECT_VEC_NEAR(Model()->aimPoint, 1, 2, -7, 1e-6f);
    // Restores the shared setting for later tests. The next frame must pass a null point, since
    // the fake hides the marker only then.
    AvAimGetTweaks().debugAim = false;
    Frame();
    EXPECT_FALSE(Model()->aimShown);
}

TEST(CharModelStatic, AimDefinitions) {
    struct Registry : IAvAimRegistry {
        void RegisterAimDefinition(const AvAimDefinition& d) override { defs.push_back(d); }
        std::vector<AvAimDefinition> defs;
    } registry;
    CAvCharModel::RegisterAimDefinitions(&registry);
    // Stops the test on a wrong count, because the lines below index the entries directly.
    ASSERT_EQ(registry.defs.size(), 3u);
    EXPECT_EQ(registry.defs[0].definition, 0x295856Du);
    EXPECT_EQ(registry.defs[1].definition, 0x29DC195u);
    EXPECT_EQ(registry.defs[2].definition, 0xC67Du);
    for (const AvAimDefinition& d : registry.defs)
        EXPECT_EQ(d.controller, 0x195098A4u);
    EXPECT_EQ(registry.defs[0].jointCount, 3u);
    EXPECT_EQ(registry.defs[2].jointCount, 0u);
    EXPECT_EQ(registry.defs[0].joints[0], 0x1000000000572613ull);
    EXPECT_EQ(registry.defs[0].joints[2], 0x3000000000572613ull);
    EXPECT_FLOAT_NEAR(registry.defs[0].weights[1], 0.25f);
    EXPECT_FLOAT_NEAR(registry.defs[0].horizontalClamp, 35.0f);
    EXPECT_FLOAT_NEAR(registry.defs[1].horizontalClamp, 90.0f);
    EXPECT_FLOAT_NEAR(registry.defs[1].pushPlane, 1968.5f);
    EXPECT_FLOAT_NEAR(registry.defs[1].maxTargetSpeed, 700.0f);
}

TEST_F(CharModelTest, TweakerSwitches) {
    view.ToggleBoneDisplay(9);
    // 0x1200 is bit 9 for the requested display plus bit 12, which comes on with it. The flags are
    // kept although no model exists yet.
    EXPECT_EQ(view.GetDebugFlags(), 0x1200u);
    Species();
    view.Build();
    view.ToggleBoneDisplay(11);
    view.ToggleBoneDisplay(8);
    view.ToggleBoneDisplay(12);
    // Built from 0x1000, 0x800 for 11 and the 0x200 set before Build. Requests 8 and 12 are
    // ignored: 8 would have added 0x100 and 12 would have cleared 0x1000.
    EXPECT_EQ(Model()->debugDraw, 0x1A00u);
    view.ToggleBoneDisplay(9);
    EXPECT_EQ(Model()->debugDraw, 0x1800u);
    view.SetFootIk(false);
    view.SetRayDisplay(true);
    view.SetTerrainOrientation(false);
    EXPECT_EQ(Model()->switches, (std::vector<std::string>{"foot off", "rays on", "terrain off"}));
}

TEST_F(CharModelTest, GroundQueryRefusesWhileMovingOrWithoutGround) {
    // Movement refuses the query only when request is true, as rows two and three show. Missing
    // ground refuses it in either case.
    struct Case {
        bool resting, ground, request, hit;
    } cases[] = {
        {true, true, true, true},
        {false, true, false, true},
        {false, true, true, false},
        {true, false, false, false},
    };
    for (const Case& c : cases) {
        host.resting = c.resting;
        host.ground = c.ground;
        // Filled with 9 so that a refusal which left the outputs alone would fail. They must come
        // back as a zero position and the normal (0, 0, -1), which points up because z grows
        // downward.
        Vec3 position{9, 9, 9}, normal{9, 9, 9};
        bool hit = CAvCharModel::GroundQuery(&view, {0, 0, 10}, {0, 0, -10}, c.request, &position, &normal);
        EXPECT_EQ(hit, c.hit);
        if (c.hit) {
            EXPECT_VEC_NEAR(position, 1, 2, 3, 1e-6f);
        } else {
            EXPECT_VEC_NEAR(position, 0, 0, 0, 1e-6f);
            EXPECT_VEC_NEAR(normal, 0, 0, -1, 1e-6f);
        }
    }
}

}  // namespace
