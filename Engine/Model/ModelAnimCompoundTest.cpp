/*
 * Checks how a play built from a start, a loop and an end animation is laid out on one clock, how
 * it ends, and how a layer treats it beside single plays. Most tests construct the compound
 * directly, move it with SetTime and read the kit control behind a part: its effective weight
 * tells whether the part is playing, its completion clock where it was placed. A bounded play has
 * its end placed at construction, while an endless one holds it as the pending part until EndLoop
 * turns it into the real end. The layer tests go through CreateControls instead and then look at
 * fades, mirroring and bounds. The fixture's lengths of 1, 2 and 1 s underlie nearly all the
 * expected numbers.
 */
#include "Engine/Model/ModelAnimCompound.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

using namespace NModel;

namespace {

using Part = CModelAnimCompound::EPart;
constexpr Part START = CModelAnimCompound::PART_START;
constexpr Part LOOP = CModelAnimCompound::PART_LOOP;
constexpr Part END = CModelAnimCompound::PART_END;
constexpr Part PENDING = CModelAnimCompound::PART_PENDING_END;

// Animation records held in memory, each with a kit animation of a length.
struct CParts {
    // The returned pointer stays valid as long as this object lives, however many more records are
    // made.
    const ModelAnimationData* Make(float duration, float moveSpeed = 0.0f) {
        Kit::KitAnimation& kit = kits.emplace_back();
        kit = {"a", duration, 0.0f, 0, nullptr};
        ModelAnimationData& data = records.emplace_back();
        // Clears the fields not set below, such as the centre and radius that the bounds test
        // later fills in.
        memset(&data, 0, sizeof(data));
        // The record does not hold a copy of the kit animation but points at the element in kits,
        // so the two must live equally long.
        data.data = {static_cast<uint32_t>(sizeof(kit)), reinterpret_cast<uint8_t*>(&kit)};
        data.moveSpeed = moveSpeed;
        return &data;
    }
    // A deque keeps its elements in place when it grows at the back. With a vector, a later Make
    // could move the kits and leave the data pointers of earlier records dangling.
    std::deque<Kit::KitAnimation> kits;
    std::deque<ModelAnimationData> records;
};

// In these tests a length of 0 asks for the whole animation, a negative length for an endless
// loop, and a positive one for that many seconds. The offset skips into the start, loop and end as
// if they were one animation.
CModelAnimRequest Request(float length, float offset = 0.0f, uint32_t flags = 0) {
    CModelAnimRequest request;
    request.Set(7, 0);
    request.length = length;
    request.offset = offset;
    request.flags = flags;
    return request;
}

// A part that does not exist gives -1, so a test can tell it from a part that exists at weight 0,
// while a check for > 0 fails for both.
float Weight(const CModelAnimCompound& c, Part part) {
    Kit::KitControl* kit = c.GetKitControl(part);
    return kit ? Kit::KitGetControlEffectiveWeight(kit) : -1.0f;
}

// Start 1 s, loop 2 s, end 1 s.
struct ModelAnimCompound : ::testing::Test {
    // Must stay declared before the three pointers: members are initialised in order of
    // declaration, and their initialisers call parts.Make.
    CParts parts;
    const ModelAnimationData* start = parts.Make(1.0f, 0.5f);
    const ModelAnimationData* loop = parts.Make(2.0f, 2.0f);
    const ModelAnimationData* end = parts.Make(1.0f, 0.25f);
};

}  // namespace

TEST_F(ModelAnimCompound, ABoundedPlayRunsStartLoopAndEndInTurn) {
    // Length 0 plays each part once: 1 + 2 + 1 = 4 s, with the loop from 1 to 3 and the end from 3
    // to 4. As the finish is known, the end is placed straight away and no pending part is needed.
    CModelAnimCompound c(1, 0, 0.0f, Request(0.0f), start, loop, end, nullptr);
    EXPECT_STREQ(c.GetTypeName(), "Compound");
    EXPECT_EQ(c.GetKitControl(PENDING), nullptr);
    EXPECT_FLOAT_NEAR(c.GetDuration(), 4.0f);
    EXPECT_FLOAT_NEAR(c.GetLocalDuration(), 4.0f);
    EXPECT_FLOAT_NEAR(c.GetCompletionTime(), 4.0f);
    EXPECT_EQ(c.GetAnimationPart(), start);

    // The times fall inside the parts, not on the seams at 1 and 3, so exactly one part should
    // have weight at each of them.
    struct {
        float time;
        bool start, loop, end;
    } const cases[] = {{0.5f, true, false, false}, {1.5f, false, true, false}, {2.9f, false, true, false},
                       {3.5f, false, false, true}};
    for (const auto& at : cases) {
        c.SetTime(at.time);
        EXPECT_EQ(Weight(c, START) > 0.0f, at.start) << at.time;
        EXPECT_EQ(Weight(c, LOOP) > 0.0f, at.loop) << at.time;
        EXPECT_EQ(Weight(c, END) > 0.0f, at.end) << at.time;
    }
    // The clock still stands at 3.5 from the last case, so the answer is the end's speed of 0.25,
    // not the loop's 2.0 or the start's 0.5.
    EXPECT_FLOAT_NEAR(c.GetMoveSpeed(), 0.25f) << "the first part not complete";
    // The compound's local clock counts through all the parts, 3.5 of 4 s, and does not restart at
    // 0.5 with the end.
    EXPECT_NEAR(c.GetLocalClock(false), 3.5f, 1e-5);
    EXPECT_NEAR(c.GetDurationLeft(), 0.5f, 1e-5);
    EXPECT_FALSE(c.IsComplete());
    c.SetTime(4.5f);
    EXPECT_TRUE(c.IsComplete());
}

TEST_F(ModelAnimCompound, AnEndlessLoopWaitsForEndLoopToPlayTheEnd) {
    // A play is endless in two ways, by a negative length or by the forever flag, which wins over
    // a length of 0. Both must behave alike from here on.
    for (const CModelAnimRequest& request : {Request(-1.0f), Request(0.0f, 0.0f, REQUEST_FLAG_COMPOUND_FOREVER)}) {
        CModelAnimCompound c(1, 0, 0.0f, request, start, loop, end, nullptr);
        ASSERT_NE(c.GetKitControl(PENDING), nullptr);
        EXPECT_EQ(c.GetKitControl(END), nullptr);
        // -1 stands for "no known end", in the duration as well as in the time left.
        EXPECT_FLOAT_NEAR(c.GetDuration(), -1.0f);
        EXPECT_FLOAT_NEAR(c.GetDurationLeft(), -1.0f);
        EXPECT_FALSE(c.HasCompletion());
        // Loop passes start at 1, 3, 5 and so on up to 19, so the pass running at 20.5 finishes at
        // 21.
        c.SetTime(20.5f);
        EXPECT_GT(Weight(c, LOOP), 0.0f) << "still looping";
        EXPECT_FLOAT_NEAR(Weight(c, PENDING), 0.0f) << "the waiting end is inactive";

        // Half way through a loop pass: the pass finishes, then the end plays.
        c.EndLoop(0.0f, true);
        EXPECT_EQ(c.GetKitControl(PENDING), nullptr);
        ASSERT_NE(c.GetKitControl(END), nullptr);
        EXPECT_NE(c.GetStateFlags() & ANIM_STATE_ENDING, 0u);
        // The pass finishes at 21 and the end takes 1 s, which gives 22.
        EXPECT_NEAR(c.GetCompletionTime(), 22.0f, 1e-4);
        c.SetTime(20.9f);
        EXPECT_GT(Weight(c, LOOP), 0.0f);
        EXPECT_FLOAT_NEAR(Weight(c, END), 0.0f);
        c.SetTime(21.1f);
        EXPECT_FLOAT_NEAR(Weight(c, LOOP), 0.0f);
        EXPECT_GT(Weight(c, END), 0.0f);
        // The end's own clock counts from 21, where it took over, not from the 20.5 at which
        // EndLoop was called: 21.1 - 21 = 0.1.
        EXPECT_NEAR(Kit::KitGetControlClampedLocalClock(c.GetKitControl(END)), 0.1f, 1e-4);
        EXPECT_NEAR(c.GetDurationLeft(), 0.9f, 1e-4);

        // A second call changes nothing once the end plays.
        c.EndLoop(0.5f, false);
        EXPECT_NEAR(c.GetCompletionTime(), 22.0f, 1e-4);
        EXPECT_FALSE(Kit::KitGetControlEaseOut(c.GetKitControl(END)));
        // At 22.1 the play is 0.1 s past its end, and the time left stops at 0 instead of going
        // negative.
        c.SetTime(22.1f);
        EXPECT_TRUE(c.IsComplete());
        EXPECT_FLOAT_NEAR(c.GetDurationLeft(), 0.0f);
    }
}

TEST_F(ModelAnimCompound, EndLoopWithoutFinishingThePassEndsNow) {
    // The hold flag shows up as the keep state. EndLoop has to clear it, or the play would still
    // be marked to be kept after its end.
    CModelAnimCompound c(1, 0, 0.0f, Request(-1.0f, 0.0f, REQUEST_FLAG_HOLD), start, loop, end, nullptr);
    EXPECT_NE(c.GetStateFlags() & ANIM_STATE_KEEP, 0u);
    c.SetTime(2.0f);
    // At 2.0 the loop is in the middle of its pass from 1 to 3. Without finishing it, the end
    // starts at 2.0 and completes at 3.0.
    c.EndLoop(0.25f, false);
    EXPECT_EQ(c.GetStateFlags() & ANIM_STATE_KEEP, 0u);
    EXPECT_NEAR(c.GetCompletionTime(), 3.0f, 1e-4);
    c.SetTime(2.1f);
    EXPECT_FLOAT_NEAR(Weight(c, LOOP), 0.0f);
    EXPECT_FLOAT_NEAR(Weight(c, END), 1.0f);
    // The ease-out runs from 3.0 - 0.25 = 2.75 to 3.0, and 2.875 is half way through it. At 2.1
    // above the ease had not begun, hence the full weight there.
    c.SetTime(2.875f);
    EXPECT_NEAR(Weight(c, END), 0.5f, 1e-4) << "eased out over its last 0.25 s";
}

// A play too short for all its parts drops some of them: the start alone if there is one, else the
// end alone. A longer one keeps the start and end whole and gives the loop the rest, as with 3.5 -
// 1 - 1 = 1.5 s in the last case. An offset of 1.5 skips the start and half a second of the loop,
// leaving 1.5 + 1 = 2.5 s.
TEST_F(ModelAnimCompound, ShortPlaysAndOffsetsPickTheParts) {
    struct {
        const char* name;
        bool withStart;
        float length, offset;
        bool start, loop, end;
        float loopStart;  // clock the loop (or, without one, the end) begins at
        float completion;
    } const cases[] = {
        {"short start alone", true, 0.5f, 0.0f, true, false, false, 0.0f, 0.5f},
        {"short end alone", false, 0.5f, 0.0f, false, false, true, 0.0f, 0.5f},
        {"offset past the start", true, 0.0f, 0.0f + 1.5f, false, true, true, 0.0f, 2.5f},
        {"bounded: loop runs what is left before the end", true, 3.5f, 0.0f, true, true, true, 1.0f, 3.5f},
    };
    for (const auto& k : cases) {
        CModelAnimCompound c(1, 0, 0.0f, Request(k.length, k.offset), k.withStart ? start : nullptr, loop, end,
                             nullptr);
        EXPECT_EQ(c.GetKitControl(START) != nullptr, k.start) << k.name;
        EXPECT_EQ(c.GetKitControl(LOOP) != nullptr, k.loop) << k.name;
        EXPECT_EQ(c.GetKitControl(END) != nullptr, k.end) << k.name;
        EXPECT_EQ(c.GetKitControl(PENDING), nullptr) << k.name;
        EXPECT_NEAR(c.GetCompletionTime(), k.completion, 1e-4) << k.name;
        if (k.loop) {
            // A hundredth of a second past the hand-over, so that the check does not depend on
            // which part owns the exact moment of the seam.
            c.SetTime(k.loopStart + 0.01f);
            EXPECT_GT(Weight(c, LOOP), 0.0f) << k.name;
        }
    }
    // The loop entered half a second into its pass hands over to the end
    // when it finishes, with no gap.
    CModelAnimCompound c(1, 0, 0.0f, Request(0.0f, 1.5f), start, loop, end, nullptr);
    c.SetTime(0.1f);
    EXPECT_NEAR(Kit::KitGetControlClampedLocalClock(c.GetKitControl(LOOP)), 0.6f, 1e-4);
    c.SetTime(1.6f);
    EXPECT_FLOAT_NEAR(Weight(c, LOOP), 0.0f);
    EXPECT_GT(Weight(c, END), 0.0f) << "the end follows the shortened loop";
}

// Each part's end clock for lengths and offsets at the boundaries between
// the parts (start 1 s, loop 2 s, end 1 s; -1: no such part), and where the
// end's own pass starts.
TEST_F(ModelAnimCompound, LengthsAndOffsetsPlaceEachPart) {
    // Two rows traced: a length of 2.5 leaves the loop 2.5 - 1 - 1 = 0.5 s, so it ends at 1.5 and
    // the end at 2.5. An offset of 3.5 lands 0.5 s into the end, which completes at 0.5 and reads
    // 0.5 + 0.25 = 0.75 at time 0.25. A delay moves every end clock by its own amount, here 0.5.
    struct {
        const char* name;
        bool withStart;
        float length, offset, delay;
        float startEnd, loopEnd, endEnd;
        float endProbe, endLocal;  // the end's local clock at a time
    } const cases[] = {
        {"whole", true, 0.0f, 0.0f, 0.0f, 1.0f, 3.0f, 4.0f, 3.5f, 0.5f},
        {"delayed", true, 0.0f, 0.0f, 0.5f, 1.5f, 3.5f, 4.5f, 4.0f, 0.5f},
        {"start exactly", true, 1.0f, 0.0f, 0.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f},
        {"end exactly, no start", false, 1.0f, 0.0f, 0.0f, -1.0f, -1.0f, 1.0f, 0.5f, 0.5f},
        {"start and end exactly", true, 2.0f, 0.0f, 0.0f, 1.0f, -1.0f, 2.0f, 1.5f, 0.5f},
        {"a shortened loop before the whole end", true, 2.5f, 0.0f, 0.0f, 1.0f, 1.5f, 2.5f, 2.0f, 0.5f},
        {"into the start", true, 0.0f, 0.5f, 0.0f, 0.5f, 2.5f, 3.5f, 3.0f, 0.5f},
        {"into the loop", true, 0.0f, 2.0f, 0.0f, -1.0f, 1.0f, 2.0f, 1.5f, 0.5f},
        {"into the end", true, 0.0f, 3.5f, 0.0f, -1.0f, -1.0f, 0.5f, 0.25f, 0.75f},
    };
    for (const auto& k : cases) {
        CModelAnimRequest request = Request(k.length, k.offset);
        request.delay = k.delay;
        CModelAnimCompound c(1, 0, 0.0f, request, k.withStart ? start : nullptr, loop, end, nullptr);
        // Indexed by the part's enum value below, so the order must follow START, LOOP, END.
        const float ends[3] = {k.startEnd, k.loopEnd, k.endEnd};
        for (const Part part : {START, LOOP, END}) {
            Kit::KitControl* kit = c.GetKitControl(part);
            // Existence is asserted before anything is read from the kit control, which also makes
            // the use of the END control further down valid whenever endEnd is not negative.
            ASSERT_EQ(kit != nullptr, ends[part] >= 0.0f) << k.name << " part " << part;
            if (kit)
                EXPECT_NEAR(Kit::KitGetControlCompletionClock(kit), ends[part], 1e-4) << k.name << " part " << part;
        }
        if (k.endEnd >= 0.0f) {
            c.SetTime(k.endProbe);
            EXPECT_NEAR(Kit::KitGetControlClampedLocalClock(c.GetKitControl(END)), k.endLocal, 1e-4) << k.name;
        }
    }
    // Only the first part eases in; the others take over at full weight.
    CModelAnimRequest easing = Request(0.0f);
    // With 0.5 s of ease-in the start is at half weight at 0.25. The loop is probed 0.1 s after it
    // begins, where an ease-in of its own would show 0.2 instead of 1.
    easing.easeIn = 0.5f;
    CModelAnimCompound c(1, 0, 0.0f, easing, start, loop, end, nullptr);
    c.SetTime(0.25f);
    EXPECT_NEAR(Weight(c, START), 0.5f, 1e-4);
    c.SetTime(1.1f);
    EXPECT_NEAR(Weight(c, LOOP), 1.0f, 1e-4);
    c.SetTime(3.1f);
    EXPECT_NEAR(Weight(c, END), 1.0f, 1e-4);
    // With no start part the loop comes first, so the ease-in falls to it. The end follows at 2 s
    // and is again at full weight 0.1 s later.
    CModelAnimCompound noStart(1, 0, 0.0f, easing, nullptr, loop, end, nullptr);
    noStart.SetTime(0.25f);
    EXPECT_NEAR(Weight(noStart, LOOP), 0.5f, 1e-4);
    noStart.SetTime(2.1f);
    EXPECT_NEAR(Weight(noStart, END), 1.0f, 1e-4);
}

// Three separate plays, each in its own block: a stop with an ease-out, a stop while paused, and
// changes of speed and weight.
TEST_F(ModelAnimCompound, StopSpeedAndEaseIn) {
    {
        CModelAnimCompound c(1, 0, 0.0f, Request(-1.0f, 0.0f, REQUEST_FLAG_HOLD), start, loop, end, nullptr);
        c.SetTime(1.5f);
        // Stop gives every part the same completion, 1.5 + 0.5 = 2.0. The waiting end gets it too
        // and so does not follow on after the loop is gone.
        c.Stop(0.5f);
        EXPECT_EQ(c.GetStateFlags() & ANIM_STATE_KEEP, 0u);
        EXPECT_TRUE(c.HasCompletion());
        for (Part part : {START, LOOP, PENDING})
            EXPECT_NEAR(Kit::KitGetControlCompletionClock(c.GetKitControl(part)), 2.0f, 1e-4) << part;
        c.SetTime(1.75f);
        EXPECT_NEAR(c.GetEffectiveWeight(), 0.5f, 1e-4);
        c.SetTime(2.0f);
        EXPECT_TRUE(c.IsComplete());
    }
    {
        CModelAnimCompound c(1, 0, 0.0f, Request(0.0f), start, loop, end, nullptr);
        // While paused, Advance leaves the clock at 0. An ease-out measured on a clock that stands
        // still could not run its course, so Stop completes at the current clock instead.
        c.SetPaused(true);
        c.Advance(1.0f);
        EXPECT_FLOAT_NEAR(c.GetClock(), 0.0f);
        c.Stop(0.5f);
        EXPECT_FLOAT_NEAR(c.GetCompletionTime(), 0.0f) << "paused: at once";
    }
    {
        CModelAnimCompound c(1, 0, 0.0f, Request(0.0f), start, loop, end, nullptr);
        c.SetTime(1.0f);
        // The clock stands at 1.0 when the speed changes, and half a second at speed 2 adds 1.0,
        // giving 2.0. The end's clock must move along even though its turn comes at 3, or it would
        // start at the wrong moment.
        c.SetSpeed(2.0f);
        c.SetTime(1.5f);
        EXPECT_FLOAT_NEAR(c.GetClock(), 2.0f);
        EXPECT_FLOAT_NEAR(Kit::KitGetControlClock(c.GetKitControl(END)), 2.0f) << "every part moves";
        const float before = c.GetCompletionTime();
        // A compound does not take a later EaseIn: the call answers 0 and leaves the completion
        // time as it was.
        EXPECT_FLOAT_NEAR(c.EaseIn(1.0f, false), 0.0f);
        EXPECT_FLOAT_NEAR(c.GetCompletionTime(), before);
        // The weight is passed on to parts that are not playing yet, so the hand-over to the end
        // brings no jump.
        c.SetWeight(0.5f);
        EXPECT_FLOAT_NEAR(c.GetWeight(), 0.5f);
        EXPECT_FLOAT_NEAR(Kit::KitGetControlWeight(c.GetKitControl(END)), 0.5f);
    }
}

TEST_F(ModelAnimCompound, ALayerMakesACompoundForAnimationGivenAsParts) {
    CModelAnimLayer layer(0, nullptr);
    const CModelAnimRequest requests[3] = {Request(-1.0f), Request(0.0f), Request(0.0f)};
    // The first value of an entry becomes the control's id. The second is 1 where the three slots
    // stand for start, loop and end, and 0 where the first slot holds a single animation.
    const CModelAnimPrepared prepared[3] = {{5, 1, nullptr, {start, loop, end}},
                                            {6, 1, nullptr, {nullptr, loop, nullptr}},
                                            {7, 0, nullptr, {loop, nullptr, nullptr}}};
    IAnimationControl* out[3] = {};
    layer.CreateControls(0.0f, 3, requests, prepared, out);
    // The layer hands out plain interface pointers, so the casts show which class it chose: a null
    // result means the other kind was made.
    auto* compound = dynamic_cast<CModelAnimCompound*>(out[0]);
    ASSERT_NE(compound, nullptr);
    EXPECT_EQ(compound->GetId(), 5u);
    EXPECT_NE(compound->GetKitControl(PENDING), nullptr);
    // Compounds and single controls live in separate lists of the layer, so code that visits every
    // play has to walk both.
    ASSERT_EQ(layer.m_compounds.Count(), 1u);
    EXPECT_EQ(layer.m_compounds[0], compound);
    EXPECT_NE(dynamic_cast<CModelAnimControl*>(out[1]), nullptr) << "a loop alone is no compound";
    EXPECT_NE(dynamic_cast<CModelAnimControl*>(out[2]), nullptr);
    EXPECT_EQ(layer.m_controls.Count(), 2u);
}

// A mirrored play given as parts samples every part through the mirror map
// (kept by the compound, so parts made later have it too); other plays do not.
TEST_F(ModelAnimCompound, AMirroredPlaysPartsSampleThroughTheMirrorMap) {
    CModelAnimLayer layer(0, nullptr);
    // Bone 0 is its own partner, while 1 and 2 swap places.
    const uint32_t partners[3] = {0, 2, 1};
    const Kit::KitMirrorMap mirror = {3, partners};
    const CModelAnimRequest requests[2] = {Request(-1.0f, 0.0f, REQUEST_FLAG_MIRRORED), Request(-1.0f)};
    const CModelAnimPrepared prepared[2] = {{5, 1, nullptr, {start, loop, end}}, {6, 1, nullptr, {start, loop, end}}};
    IAnimationControl* out[2] = {};
    {
        // Just the map struct leaves scope before the checks below. The partner array it points to
        // lives until the end of the test, so nothing here shows that array being copied.
        const Kit::KitMirrorMap passed = mirror;  // the caller's copy goes out of scope
        layer.CreateControls(0.0f, 2, requests, prepared, out, &passed);
    }
    auto* mirrored = dynamic_cast<CModelAnimCompound*>(out[0]);
    auto* plain = dynamic_cast<CModelAnimCompound*>(out[1]);
    ASSERT_TRUE(mirrored && plain);
    // The play is endless, so its third part is in the pending slot and the END slot is empty.
    for (Part part : {START, PENDING}) {
        const Kit::KitMirrorMap* map = Kit::KitGetControlMirrorMap(mirrored->GetKitControl(part));
        ASSERT_NE(map, nullptr) << part;
        EXPECT_EQ(map->Partner[1], 2u);
        EXPECT_EQ(Kit::KitGetControlMirrorMap(plain->GetKitControl(part)), nullptr) << part;
    }
}

// A new play fades every older play of its layer out over its ease-in,
// compounds as well as single plays, and no older play lasts longer for it
// than it was going to.
TEST_F(ModelAnimCompound, ANewPlayFadesOutTheOlderPlaysOfItsLayer) {
    CModelAnimLayer layer(0, nullptr);
    CModelAnimRequest older[2] = {Request(-1.0f), Request(1.2f)};
    // With replace at 0 the second play of the same call leaves the first alone, as the completion
    // of -1 checked below shows.
    older[0].replace = older[1].replace = 0;
    const CModelAnimPrepared olderParts[2] = {{5, 1, nullptr, {start, loop, end}}, {6, 0, nullptr, {loop, nullptr, nullptr}}};
    IAnimationControl* out[2] = {};
    layer.CreateControls(0.0f, 2, older, olderParts, out);
    auto* compound = dynamic_cast<CModelAnimCompound*>(out[0]);
    auto* single = dynamic_cast<CModelAnimControl*>(out[1]);
    ASSERT_TRUE(compound && single);
    EXPECT_FLOAT_NEAR(compound->GetCompletionTime(), -1.0f) << "loops until told";

    CModelAnimRequest newer = Request(-1.0f);
    newer.easeIn = 0.5f;
    const CModelAnimPrepared newerParts = {7, 0, nullptr, {loop, nullptr, nullptr}};
    // Made at time 1.0 with an ease-in of 0.5, the new play fades the compound out by 1.5. The
    // single play was due to end at 1.2, before that, so its fade is squeezed into 1.0 to 1.2. The
    // out array may be null when the caller does not need the controls.
    layer.CreateControls(1.0f, 1, &newer, &newerParts, nullptr);
    EXPECT_NEAR(compound->GetCompletionTime(), 1.5f, 1e-4);
    EXPECT_NEAR(single->GetCompletionTime(), 1.2f, 1e-4) << "ends when it was going to";
    float from, to;
    Kit::KitGetControlEaseCurve(single->GetKitControl(), true, &from, &to);
    EXPECT_NEAR(from, 1.0f, 1e-4);
    EXPECT_NEAR(to, 1.2f, 1e-4);
}

// Parts without animation data give a compound that plays nothing: it has
// no weight, is not active and counts as complete, so the layer lets it go.
TEST_F(ModelAnimCompound, ACompoundOfPartsWithoutDataHasNoWeightAndIsDone) {
    ModelAnimationData empty[3];
    // All zero means a null data pointer and size 0, so there is no kit animation to make a
    // control from.
    memset(empty, 0, sizeof(empty));
    CModelAnimCompound c(1, 0, 0.0f, Request(-1.0f), &empty[0], &empty[1], &empty[2], nullptr);
    for (Part part : {START, LOOP, END, PENDING})
        EXPECT_EQ(c.GetKitControl(part), nullptr) << part;
    EXPECT_FLOAT_NEAR(c.GetWeight(), 0.0f);
    EXPECT_FALSE(c.GetActive());
    EXPECT_FALSE(c.IsActive());
    EXPECT_TRUE(c.IsComplete());
}

// A play that binds late fades out only the plays made before it, single or
// compound, and never itself.
TEST_F(ModelAnimCompound, ALatePlayFadesOutOnlyThePlaysMadeBeforeIt) {
    CModelAnimLayer layer(0, nullptr);
    CModelAnimRequest requests[4] = {Request(-1.0f), Request(-1.0f), Request(-1.0f), Request(-1.0f)};
    // Keeps the creation itself from fading anything, so that the explicit FadeOutOlder call is
    // what the checks see.
    for (CModelAnimRequest& r : requests)
        r.replace = 0;
    const CModelAnimPrepared parts[4] = {{5, 1, nullptr, {start, loop, end}},
                                         {6, 0, nullptr, {loop, nullptr, nullptr}},
                                         {7, 1, nullptr, {start, loop, end}},
                                         {8, 0, nullptr, {loop, nullptr, nullptr}}};
    IAnimationControl* out[4] = {};
    layer.CreateControls(0.0f, 4, requests, parts, out);
    auto* olderCompound = dynamic_cast<CModelAnimCompound*>(out[0]);
    auto* binding = dynamic_cast<CModelAnimControl*>(out[1]);
    auto* newerCompound = dynamic_cast<CModelAnimCompound*>(out[2]);
    auto* newerSingle = dynamic_cast<CModelAnimControl*>(out[3]);
    ASSERT_TRUE(olderCompound && binding && newerCompound && newerSingle);
    // The ordinal draws the line between older and newer, and the play itself is passed as well.
    // The first compound fades over 0.5 s from 1.0 and ends at 1.5; the plays made later keep
    // going.
    layer.FadeOutOlder(1.0f, 0.5f, binding->GetOrdinal(), binding);
    EXPECT_NEAR(olderCompound->GetCompletionTime(), 1.5f, 1e-4);
    EXPECT_FLOAT_NEAR(newerCompound->GetCompletionTime(), -1.0f);
    // An endless single control reports infinity as its completion time, where an endless compound
    // reports -1. Callers that compare the two kinds must handle both.
    EXPECT_TRUE(std::isinf(binding->GetCompletionTime()));
    EXPECT_TRUE(std::isinf(newerSingle->GetCompletionTime()));
}

TEST_F(ModelAnimCompound, TheDebugStateRunsThroughThePartsAndTellsAnEaseOut) {
    CModelAnimCompound c(1, 0, 0.0f, Request(0.0f), start, loop, end, nullptr);
    c.SetTime(1.5f);
    CAnimationControlDebugState state = {};
    c.GetDebugState(&state);
    EXPECT_NEAR(state.clock, 1.5f, 1e-4) << "half a second into the loop";
    EXPECT_FLOAT_NEAR(state.duration, 4.0f);
    EXPECT_FLOAT_NEAR(state.speed, 1.0f);
    EXPECT_FLOAT_NEAR(state.weight, 1.0f);
    EXPECT_FLOAT_NEAR(state.effectiveWeight, 1.0f);
    EXPECT_FALSE(state.easing);

    c.SetSpeed(2.0f);
    c.Stop(0.5f);
    // An eighth of a second at speed 2 takes the clock from 1.5 to 1.75, part of the way into the
    // ease-out, so the effective weight lies strictly between 0 and 1.
    c.SetTime(1.625f);
    c.GetDebugState(&state);
    EXPECT_FLOAT_NEAR(state.speed, 2.0f);
    EXPECT_TRUE(state.easing);
    EXPECT_GT(state.effectiveWeight, 0.0f);
    EXPECT_LT(state.effectiveWeight, 1.0f);
    EXPECT_FLOAT_NEAR(state.weight, 1.0f) << "the weight asked for, not eased";
}

// A layer's bounds weigh every part of its compounds with its single plays;
// additive plays are left out.
TEST_F(ModelAnimCompound, LayerBoundsWeighTheCompoundsPartsAndLeaveOutAdditivePlays) {
    std::vector<Kit::KitBone> bones(1);
    bones[0] = {"root", -1, {}, {}, 0.0f, {}};
    Kit::KitSkeleton skeleton = {"s", 1, bones.data(), 0, {}};
    const Kit::KitModel model = {"m", &skeleton, {}, 0, nullptr, {}};
    Kit::KitAnimation animation = {"single", 1.0f, 1.0f / 30, 0, nullptr};
    ModelAnimationData singles[2];
    for (int i = 0; i < 2; ++i) {
        memset(&singles[i], 0, sizeof(singles[i]));
        singles[i].radius = 1.0f;
        singles[i].center[0] = i ? 100.0f : 0.0f;  // the second plays additive
    }
    for (const ModelAnimationData* part : {start, loop, end}) {
        // Make returns const pointers, but the records in the deque are not const objects, so
        // writing through the cast is well defined.
        auto* record = const_cast<ModelAnimationData*>(part);
        record->center[0] = 8.0f;
        record->radius = 3.0f;
    }
    CModelAnimLayer layer(0, nullptr);
    for (int i = 0; i < 2; ++i) {
        const CModelAnimRequest request = Request(0.0f);
        auto* control = new CModelAnimControl(static_cast<uint32_t>(i + 1), static_cast<uint32_t>(i), 0.0f, request);
        control->Bind(&singles[i], 1.0f);
        control->AttachKitControl(ModelGrannyCreateControl(nullptr, &animation, nullptr, nullptr, nullptr, 0, 0.0f,
                                                           0.0f, false, 1.0f, -1.0f, 0.0f, -1.0f, 0.0f));
        // The additive play has its centre at 100, so counting it by mistake would pull the bounds
        // far from 0.
        if (i)
            control->AdditiveSetup(&model, &model);
        layer.m_controls.Add(control);
    }
    float bounds[4];
    layer.GetAnimationBounds(bounds);
    EXPECT_FLOAT_NEAR(bounds[0], 0.0f) << "the additive play is left out";
    EXPECT_FLOAT_NEAR(bounds[3], 1.0f);

    // The three parts share centre 8 and radius 3, so the result depends just on their summed
    // weight and not on which of them is playing.
    auto* compound = new CModelAnimCompound(3, 2, 0.0f, Request(0.0f), start, loop, end, nullptr);
    layer.m_compounds.Add(compound);
    float w = 0.0f;
    for (Part part : {START, LOOP, END, PENDING})
        w += std::max(Weight(*compound, part), 0.0f);
    ASSERT_GT(w, 0.0f);
    layer.GetAnimationBounds(bounds);
    EXPECT_FLOAT_NEAR(bounds[0], 8.0f * w / (1.0f + w));
    EXPECT_FLOAT_NEAR(bounds[3], (1.0f + 3.0f * w) / (1.0f + w));

    // Further compounds of the same parts that play additive or were
    // released count for nothing.
    auto* additive = new CModelAnimCompound(4, 3, 0.0f, Request(0.0f), start, loop, end, nullptr);
    // Set up after construction, as with the single control above. Both extra compounds would
    // raise the share of centre 8 if they were counted, so an unchanged value shows that they are
    // skipped.
    additive->AdditiveSetup(&model, &model);
    auto* released = new CModelAnimCompound(5, 4, 0.0f, Request(0.0f), start, loop, end, nullptr);
    released->MarkReleased();
    layer.m_compounds.Add(additive);
    layer.m_compounds.Add(released);
    layer.GetAnimationBounds(bounds);
    EXPECT_FLOAT_NEAR(bounds[0], 8.0f * w / (1.0f + w));
}
