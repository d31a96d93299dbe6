/*
 * Exercises both broad phases through their public interface, mostly by comparing the enter and
 * leave events of queries with the boxes that should overlap. Behaviour common to both runs as a
 * parameterized suite; box updates and removals run on the dynamic kind alone, and refilling after
 * Clear on the static one. A recording observer checks that events pair up, and small helpers read
 * caching queries, collected bit arrays and raw data blocks back into plain containers. Random
 * runs are checked against a brute-force map of boxes, and the last tests corrupt data blocks and
 * provoke asserts.
 */
#include "Services/Broadphase/Broadphase.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Ids = std::set<uint32_t>;

// Records events and the set of ids they leave inside.
class Recorder : public IBroadphaseQueryNotify {
public:
    void OnBoxEnter(uint32_t id) override {
        events.push_back("+" + std::to_string(id));
        // The set refuses a second insert, so an enter without a leave in between fails here, even
        // in tests that look only at the final set.
        EXPECT_TRUE(inside.insert(id).second) << "entered twice: " << id;
    }
    void OnBoxLeave(uint32_t id) override {
        events.push_back("-" + std::to_string(id));
        // Erase returns how many elements went, so 0 exposes a leave for a box that was not
        // inside.
        EXPECT_EQ(inside.erase(id), 1u) << "left without entering: " << id;
    }
    // Hands over the events since the last call and empties the list, but leaves the inside set
    // standing, since it must follow the query through its whole life.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    std::vector<std::string> events;
    Ids inside;
};

using Events = std::vector<std::string>;

IBroadphase* Create(bool isStatic) {
    return isStatic ? BroadphaseStaticCreate() : BroadphaseDynamicCreate();
}

// The length is passed apart from the block, so a test can claim fewer bytes than the array holds.
IBroadphase* CreateFromData(bool isStatic, const TFArray<uint8_t>& block, uint32_t bytes) {
    return isStatic ? BroadphaseStaticCreateFromData(bytes, block.Ptr())
                    : BroadphaseDynamicCreateFromData(bytes, block.Ptr());
}

// Taking a map means the ids of one batch are distinct and are added in ascending order.
void AddBoxes(IBroadphase* bp, const std::map<uint32_t, RectF>& boxes) {
    IBroadphaseBatch* batch = bp->CreateBatch();
    batch->Reserve(static_cast<uint32_t>(boxes.size()), 0);
    for (const auto& [id, rect] : boxes)
        batch->AddBox(id, rect);
    batch->Commit();
}

// Reads the cache in both ways it offers, as a copied array and as a cursor walk, and expects them
// to agree.
Ids CachedIds(IBroadphaseCachingQuery* query) {
    TFArray<uint32_t> ids;
    query->CopyIds(&ids);
    Ids out(ids.begin(), ids.end());
    // Building the set hides repeated ids; comparing its size with the array's brings them to
    // light.
    EXPECT_EQ(out.size(), ids.Count());
    Ids walked;
    uint32_t cursor = 0;
    // The walk ends at 0, which works as an end mark because 0 is not a box id.
    while (const uint32_t id = query->GetNext(&cursor))
        walked.insert(id);
    EXPECT_EQ(walked, out);
    return out;
}

// The model answer: test every box in turn. It relies on MathRectOverlaps, so the treatment of
// touching edges needs its own tests with fixed results.
Ids Overlapping(const std::map<uint32_t, RectF>& boxes, const RectF& rect) {
    Ids out;
    for (const auto& [id, box] : boxes) {
        if (MathRectOverlaps(box, rect))
            out.insert(id);
    }
    return out;
}

Ids Collected(IBroadphase* bp, const RectF& rect) {
    CBitArray bits;
    bp->CollectIds(rect, &bits);
    Ids out;
    for (uint32_t word = 0; word < bits.Count(); ++word) {
        for (uint32_t bit = 0; bit < 32; ++bit) {
            // Bit b of word w stands for id w * 32 + b, so id 40 is bit 8 of word 1.
            if (bits[word] & (1u << bit))
                out.insert(word * 32 + bit);
        }
    }
    return out;
}

// Has the 8-byte layout of one endpoint in a data block, so records can be copied in and out with
// memcpy.
struct BlockRecord {
    uint32_t key;
    float value;
};

// The records of both lists of a data block.
std::vector<BlockRecord> ListOf(const TFArray<uint8_t>& block, uint32_t axis) {
    uint32_t n;
    std::memcpy(&n, block.Ptr(), 4);
    std::vector<BlockRecord> out(2 * n + 2);
    // A block is a 4-byte box count followed by two lists of 2n + 2 records of 8 bytes. With 3
    // boxes a list takes 64 bytes, so axis 1 starts at byte 68 and the block ends at 132.
    std::memcpy(out.data(), block.Ptr() + 4 + axis * 8 * (2 * n + 2), out.size() * 8);
    return out;
}

void WriteRecord(TFArray<uint8_t>* block, uint32_t axis, uint32_t index, BlockRecord record) {
    uint32_t n;
    std::memcpy(&n, block->Ptr(), 4);
    // The same offset as in ListOf, plus 8 bytes per record: with 3 boxes, record 1 of axis 1 lies
    // at 4 + 64 + 8 = 76. The caller keeps the index within the list.
    std::memcpy(block->Ptr() + 4 + axis * 8 * (2 * n + 2) + index * 8, &record, 8);
}

const float INF = std::numeric_limits<float>::infinity();

//============================================================================
// Behaviour of both implementations
//============================================================================

class BroadphaseBoth : public testing::TestWithParam<bool> {};

// The parameter is the isStatic argument of Create; the lambda turns it into a readable suffix for
// the test names.
INSTANTIATE_TEST_SUITE_P(Kinds, BroadphaseBoth, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Static" : "Dynamic"; });

// Overlap is strict: rectangles that share only an edge or a corner do not meet. The endpoint
// order has to give that result when edges of boxes and queries have equal values.
TEST_P(BroadphaseBoth, TouchingEdgesDoNotOverlap) {
    IBroadphase* bp = Create(GetParam());
    AddBoxes(bp, {{1, {0, 0, 1, 1}}, {2, {1, 0, 2, 1}}, {3, {0, 1, 1, 2}}});
    Recorder rec;
    IBroadphaseQuery* query = bp->CreateQuery(&rec);
    // x0 equals box 1's x1 and box 3 only meets a corner: box 2 alone.
    query->SetRect({1, 0, 2, 1});
    EXPECT_EQ(rec.Take(), (Events{"+2"}));
    // Moving so that x1 touches box 2's x0: box 2 leaves, box 1 enters.
    query->SetRect({0, 0, 1, 1});
    EXPECT_EQ(rec.inside, (Ids{1}));
    EXPECT_EQ(Collected(bp, {0, 0, 1, 1}), (Ids{1}));
    // This rectangle touches box 1 at a corner and boxes 2 and 3 along an edge, so CollectIds,
    // which in the static kind uses no lists, must follow the same strict rule.
    EXPECT_EQ(Collected(bp, {1, 1, 2, 2}), Ids{});
    query->Release();
    bp->Release();
}

// The first SetRect searches from nothing. Box 1 has no edge within the query's range on either
// axis, so only the containment scan can find it, while a box that several passes meet must still
// be reported once.
TEST_P(BroadphaseBoth, FirstSetRectReportsOnceIncludingContainingBoxes) {
    IBroadphase* bp = Create(GetParam());
    AddBoxes(bp, {{1, {-100, -100, 100, 100}},  // contains the query
                  {2, {4, 4, 6, 6}},            // inside it
                  {3, {9, 9, 20, 20}},          // across a corner
                  {4, {11, 0, 12, 10}},         // beside it
                  {5, {-50, 3, 50, 4}}});       // crossing it on x only
    Recorder rec;
    IBroadphaseQuery* query = bp->CreateQuery(&rec);
    query->SetRect({0, 0, 10, 10});
    Events events = rec.Take();
    // The order in which a full search reports its boxes is not part of the contract, so the
    // events are sorted before comparing.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (Events{"+1", "+2", "+3", "+5"}));
    // The same rectangle again takes the move path instead of the full search, and no edge crosses
    // anything.
    query->SetRect({0, 0, 10, 10});
    EXPECT_TRUE(rec.Take().empty());
    query->Release();
    bp->Release();
}

TEST_P(BroadphaseBoth, MovingAcrossABoxEntersThenLeaves) {
    IBroadphase* bp = Create(GetParam());
    AddBoxes(bp, {{7, {10, 0, 12, 2}}});
    Recorder rec;
    IBroadphaseQuery* query = bp->CreateQuery(&rec);
    query->SetRect({0, 0, 1, 1});
    // Box 7 spans 10 to 12 on x. At x = 9 the query's maximum only touches 10, so it enters at
    // 9.5; at x = 12 the minimum touches the box's maximum and it leaves. Steps of 0.5 are exact
    // in floats, so both ties are really hit.
    for (float x = 0.5f; x < 20; x += 0.5f)
        query->SetRect({x, 0, x + 1, 1});
    EXPECT_EQ(rec.Take(), (Events{"+7", "-7"}));
    // Outside to outside across the box in one jump: nothing.
    query->SetRect({-5, 0, -4, 1});
    query->SetRect({30, 0, 31, 1});
    query->SetRect({30, 5, 31, 6});
    EXPECT_TRUE(rec.Take().empty());
    // A jump that lands on it enters once.
    query->SetRect({11, 1, 13, 3});
    EXPECT_EQ(rec.Take(), (Events{"+7"}));
    // Across it along the second axis only, from the first search on.
    Recorder upward;
    IBroadphaseQuery* climbing = bp->CreateQuery(&upward);
    // On x the query lies strictly within the box from the start, so that axis never crosses an
    // edge and y alone decides. Box 7 enters at y = -0.5, where the maximum is 0.5, and leaves at
    // y = 2.
    climbing->SetRect({10.5f, -3, 11.5f, -2});
    for (float y = -2.5f; y < 6; y += 0.5f)
        climbing->SetRect({10.5f, y, 11.5f, y + 1});
    EXPECT_EQ(upward.Take(), (Events{"+7", "-7"}));
    climbing->Release();
    query->Release();
    bp->Release();
}

// A query whose edge jumps past every box's edges on one axis walks to the
// list's end: every box leaves, the one nearest the end too.
TEST_P(BroadphaseBoth, AnEdgeJumpingPastEveryBoxReportsEachLeaving) {
    IBroadphase* bp = Create(GetParam());
    AddBoxes(bp, {{1, {100, 0, 110, 10}}, {2, {120, 0, 130, 10}}});
    Recorder rec;
    IBroadphaseQuery* query = bp->CreateQuery(&rec);
    // Each case starts with both boxes inside and moves one edge of the query past both of them,
    // covering the maximum and the minimum of each axis.
    struct Case {
        RectF from;
        RectF to;
    } cases[] = {
        {{0, 0, 200, 10}, {0, 0, 50, 10}},      // the maximum below every box
        {{0, 0, 200, 10}, {150, 0, 200, 10}},   // the minimum above every box
        {{90, -50, 140, 50}, {90, -50, 140, -20}},
        {{90, -50, 140, 50}, {90, 20, 140, 50}},
    };
    for (const Case& c : cases) {
        query->SetRect(c.from);
        // Drops the enter events of the starting position, so that only the move under test is
        // compared.
        rec.Take();
        query->SetRect(c.to);
        Events events = rec.Take();
        std::sort(events.begin(), events.end());
        // A walk passes two edges per box, such as 130 and 120 for box 2, yet each box may leave
        // only once. The pointer difference prints the number of the failing case.
        EXPECT_EQ(events, (Events{"-1", "-2"})) << static_cast<int>(&c - cases);
        query->SetRect(c.from);
        rec.Take();
    }
    query->Release();
    bp->Release();
}

TEST_P(BroadphaseBoth, SaveGivesExactBlockReadByEitherKind) {
    // Boxes 3 and 4 share a rectangle, so their edges tie on both axes and only the key order
    // separates them. Box 9 overlaps them on x and touches them on y.
    std::map<uint32_t, RectF> boxes = {{3, {0, 0, 1, 1}}, {9, {0.5f, -2, 4, 0}}, {4, {0, 0, 1, 1}}};
    IBroadphase* bp = Create(GetParam());
    AddBoxes(bp, boxes);
    TFArray<uint8_t> block;
    block.Add(0xAB);  // Save appends
    bp->Save(&block);
    // Three boxes take 4 + 2 * 8 * 8 = 132 bytes, behind the one byte that was already there and
    // has to survive.
    ASSERT_EQ(block.Count(), 1 + BroadphaseDataBytes(3));
    block.RemoveAt(0);
    bp->Release();

    // Whichever kind wrote the block, both must read it, because the format is shared.
    for (const bool readStatic : {false, true}) {
        IBroadphase* copy = CreateFromData(readStatic, block, block.Count());
        for (const auto& [id, rect] : boxes) {
            ASSERT_TRUE(copy->IsValid(id)) << id;
            const RectF* got = copy->GetBox(id);
            // Compared as bytes, since a coordinate must come back from the block exactly and not
            // merely close.
            EXPECT_EQ(std::memcmp(got, &rect, sizeof(rect)), 0) << id;
        }
        EXPECT_FALSE(copy->IsValid(5));
        EXPECT_EQ(Collected(copy, {-10, -10, 10, 10}), (Ids{3, 4, 9}));
        // Queries work on the loaded lists.
        Recorder rec;
        IBroadphaseQuery* query = copy->CreateQuery(&rec);
        // From 0.9 on x this reaches boxes 3 and 4, which end at 1, and from -1 on y it reaches
        // box 9, which ends at 0. Moving the minimum to 1.5 then drops the first two.
        query->SetRect({0.9f, -1, 2, 0.5f});
        EXPECT_EQ(rec.inside, (Ids{3, 4, 9}));
        query->SetRect({1.5f, -1, 2, 0.5f});
        EXPECT_EQ(rec.inside, (Ids{9}));
        query->Release();
        // A rectangle inside box 9 on both axes meets none of its endpoints:
        // the loaded set knows its widest box.
        Recorder inner;
        IBroadphaseQuery* within = copy->CreateQuery(&inner);
        within->SetRect({1, -1.5f, 2, -0.5f});
        EXPECT_EQ(inner.inside, (Ids{9}));
        within->Release();
        TFArray<uint8_t> again;
        copy->Save(&again);
        ASSERT_EQ(again.Count(), block.Count());
        // The endpoint order leaves no ties open, so a set of boxes has just one saved form and
        // saving the copy must repeat the block byte for byte.
        EXPECT_EQ(std::memcmp(again.Ptr(), block.Ptr(), block.Count()), 0);
        copy->Release();

        // One byte short: empty.
        IBroadphase* shortCopy = CreateFromData(readStatic, block, block.Count() - 1);
        EXPECT_FALSE(shortCopy->IsValid(3));
        TFArray<uint8_t> empty;
        shortCopy->Save(&empty);
        EXPECT_EQ(empty.Count(), BroadphaseDataBytes(0));
        shortCopy->Release();
        // Nothing of the refused block is kept: it saves as a new one does.
        IBroadphase* none = Create(readStatic);
        TFArray<uint8_t> fresh;
        none->Save(&fresh);
        none->Release();
        ASSERT_EQ(fresh.Count(), empty.Count());
        EXPECT_EQ(std::memcmp(fresh.Ptr(), empty.Ptr(), fresh.Count()), 0);
    }
}

TEST_P(BroadphaseBoth, SavedListsAreInEndpointOrderWithSentinels) {
    IBroadphase* bp = Create(GetParam());
    AddBoxes(bp, {{1, {0, 0, 1, 1}}, {2, {1, 0, 2, 1}}, {5, {1, 1, 2, 2}}, {3, {0, 1, 1, 2}}});
    TFArray<uint8_t> block;
    bp->Save(&block);
    for (uint32_t axis = 0; axis < 2; ++axis) {
        const std::vector<BlockRecord> list = ListOf(block, axis);
        // Four boxes give 2 * 4 + 2 = 10 records, the sentinels at both ends included.
        ASSERT_EQ(list.size(), 10u);
        EXPECT_EQ(list.front().key, BROADPHASE_ENDPOINT_SENTINEL);
        EXPECT_FLOAT_NEAR(list.front().value, -INF);
        EXPECT_EQ(list.back().key, BROADPHASE_ENDPOINT_SENTINEL);
        EXPECT_FLOAT_NEAR(list.back().value, INF);
        for (size_t i = 1; i < list.size(); ++i) {
            const bool before = list[i - 1].value < list[i].value ||
                                (list[i - 1].value == list[i].value && list[i - 1].key > list[i].key);
            // The order is strict, so two equal records in a row fail as well as two swapped ones.
            EXPECT_TRUE(before) << "axis " << axis << " at " << i;
        }
    }
    // At x = 1: the maximum edges of 3 and 1, then the minimum edges of 5 and 2.
    const std::vector<BlockRecord> x = ListOf(block, 0);
    // Records 1 and 2 are the minimum edges at x = 0, ids 3 and 1, so the run of ties at x = 1
    // starts at 3. The maximum flag makes a key larger, which is why maximum edges come before
    // minimum edges of equal value.
    EXPECT_EQ(x[3].key, 3u | BROADPHASE_ENDPOINT_MAX);
    EXPECT_EQ(x[4].key, 1u | BROADPHASE_ENDPOINT_MAX);
    EXPECT_EQ(x[5].key, 5u);
    EXPECT_EQ(x[6].key, 2u);
    bp->Release();
}

TEST_P(BroadphaseBoth, CollectIdsIgnoresFreeSlotsAndIdZero) {
    IBroadphase* bp = Create(GetParam());
    AddBoxes(bp, {{2, {0, 0, 1, 1}}, {40, {0, 0, 5, 5}}});
    EXPECT_EQ(Collected(bp, {-1, -1, 10, 10}), (Ids{2, 40}));
    // Id 0 is never a box, 1 is a gap below the first id, and 41 lies just beyond the last.
    // IsValid must answer for each of them without an assert.
    EXPECT_FALSE(bp->IsValid(0));
    EXPECT_FALSE(bp->IsValid(1));
    EXPECT_FALSE(bp->IsValid(41));
    bp->Release();
}

TEST_P(BroadphaseBoth, ClearEmptiesCachingQueriesThroughLeaveEvents) {
    IBroadphase* bp = Create(GetParam());
    Recorder user;
    IBroadphaseCachingQuery* query = bp->CreateCachingQuery(&user);
    // Set while the set is still empty, so the enter events that follow come from the batch and
    // not from a search.
    query->SetRect({0, 0, 10, 10});
    AddBoxes(bp, {{1, {1, 1, 2, 2}}, {2, {5, 5, 20, 20}}, {3, {50, 50, 60, 60}}});
    EXPECT_EQ(CachedIds(query), (Ids{1, 2}));
    EXPECT_EQ(user.inside, (Ids{1, 2}));
    // Box 3 lies outside the query, so its removal must pass in silence; the recorder would fail
    // on a leave without an enter.
    bp->Clear();
    EXPECT_EQ(CachedIds(query), Ids{});
    EXPECT_EQ(user.inside, Ids{});
    user.Take();
    EXPECT_FALSE(bp->IsValid(1));
    // Nothing left to report; a Clear of the empty set calls nobody.
    query->SetRect({0, 0, 11, 11});
    bp->Clear();
    EXPECT_TRUE(user.Take().empty());
    // Fillable again.
    AddBoxes(bp, {{4, {3, 3, 4, 4}}});
    EXPECT_EQ(CachedIds(query), (Ids{4}));
    // The SetRect made on the empty set could not compute useful indexes. The refill marks the
    // query dirty again, and without the refresh that follows this walk would start from the wrong
    // place.
    query->SetRect({5, 5, 6, 6});
    EXPECT_EQ(CachedIds(query), Ids{});
    query->Release();
    bp->Release();
}

TEST_P(BroadphaseBoth, QueryCreatedBeforeFillSeesTheBatch) {
    IBroadphase* bp = Create(GetParam());
    // A caching query needs no user observer, because it keeps its own ids and can be read
    // directly.
    IBroadphaseCachingQuery* caching = bp->CreateCachingQuery(nullptr);
    Recorder rec;
    IBroadphaseQuery* unset = bp->CreateQuery(&rec);  // never moved: reports nothing
    caching->SetRect({0, 0, 4, 4});
    AddBoxes(bp, {{1, {1, 1, 2, 2}}, {2, {3, 3, 8, 8}}, {3, {4, 0, 5, 1}}});
    // Box 3 starts at x = 4, where the query ends, so it only touches and stays out.
    EXPECT_EQ(CachedIds(caching), (Ids{1, 2}));
    EXPECT_TRUE(rec.Take().empty());
    // The next move recomputes its indexes and reports only changes.
    caching->SetRect({2.5f, 0, 4.5f, 4});
    EXPECT_EQ(CachedIds(caching), (Ids{2, 3}));
    // This query has been told of the batch but has had no rectangle yet, so its first SetRect
    // still runs the full search and finds box 1 there.
    unset->SetRect({0, 0, 1.5f, 1.5f});
    EXPECT_EQ(rec.Take(), (Events{"+1"}));
    unset->Release();
    caching->Release();
    bp->Release();
}

// The caching query's ids equal the overlapping set after every SetRect.
TEST_P(BroadphaseBoth, CachingQueryMatchesBruteForce) {
    // The fixed seed makes each run repeat the same sequence, so a failing step can be found
    // again.
    std::mt19937 rng(1234);
    // Coordinates lie on a grid of 0.5 from 0 to 20. With so few values, edges of boxes and
    // queries coincide often, which exercises the tie rules, and the sums stay exact.
    auto coord = [&]() { return static_cast<float>(rng() % 41) * 0.5f; };
    auto randomRect = [&]() {
        const float x0 = coord(), y0 = coord();
        return RectF{x0, y0, x0 + 0.5f + static_cast<float>(rng() % 12) * 0.5f,
                     y0 + 0.5f + static_cast<float>(rng() % 12) * 0.5f};
    };
    std::map<uint32_t, RectF> boxes;
    for (uint32_t id = 1; id <= 150; ++id) {
        if (rng() % 4)
            boxes[id] = randomRect();
    }
    // Query rectangles end at 20 + 6 = 26 at most, so box 200 surrounds each of them and has to be
    // found by containment.
    boxes[200] = {-5, -5, 30, 30};  // contains every query
    IBroadphase* bp = Create(GetParam());
    AddBoxes(bp, boxes);
    IBroadphaseCachingQuery* queries[3];
    Recorder users[3];
    for (uint32_t i = 0; i < 3; ++i)
        queries[i] = bp->CreateCachingQuery(&users[i]);
    for (uint32_t step = 0; step < 600; ++step) {
        // The three queries take turns on the same broad phase. They share the visit marks in the
        // boxes, so a stamp not renewed between searches would show up as a missing or repeated
        // box.
        const uint32_t i = step % 3;
        RectF rect = randomRect();
        if (rng() % 3 == 0) {
            // A small move from where it is, on tied coordinates.
            rect = {rect.x0, rect.y0, rect.x0 + 0.5f, rect.y0 + 1};
        }
        queries[i]->SetRect(rect);
        const Ids expected = Overlapping(boxes, rect);
        ASSERT_EQ(CachedIds(queries[i]), expected) << "step " << step;
        // The user's observer must hold the same set as the cache, which shows that events are
        // passed on and not only stored.
        ASSERT_EQ(users[i].inside, expected) << "step " << step;
        ASSERT_EQ(Collected(bp, rect), expected);
    }
    for (IBroadphaseCachingQuery* query : queries)
        query->Release();
    bp->Release();
}

TEST_P(BroadphaseBoth, ReleasingQueriesInAnyOrder) {
    IBroadphase* bp = Create(GetParam());
    Recorder rec;
    std::vector<IBroadphaseQuery*> queries;
    for (int i = 0; i < 5; ++i)
        queries.push_back(bp->CreateQuery(&rec));
    // In the static kind the last entry of the query array takes the place of a removed one: 0 1 2
    // 3 4 becomes 0 4 2 3, then 0 3 2, then 2 3. The survivors must still receive events.
    queries[1]->Release();
    queries[4]->Release();
    queries[0]->Release();
    queries[3]->SetRect({0, 0, 1, 1});
    AddBoxes(bp, {{1, {0, 0, 1, 1}}});
    // The five queries share one recorder. Of the two left only query 3 has been given a
    // rectangle, so the batch yields a single enter.
    EXPECT_EQ(rec.Take(), (Events{"+1"}));
    queries[2]->Release();
    queries[3]->Release();
    bp->Release();
}

//============================================================================
// The dynamic broad phase
//============================================================================

TEST(BroadphaseDynamic, BatchRemovesBeforeAdding) {
    IBroadphase* bp = BroadphaseDynamicCreate();
    AddBoxes(bp, {{1, {0, 0, 1, 1}}, {2, {5, 5, 6, 6}}});
    Recorder rec;
    IBroadphaseQuery* query = bp->CreateQuery(&rec);
    query->SetRect({0, 0, 2, 2});
    EXPECT_EQ(rec.Take(), (Events{"+1"}));
    IBroadphaseBatch* batch = bp->CreateBatch();
    // The calls are mixed on purpose. Adding id 1 before its old box is gone would hit the assert
    // on a used slot, so Commit has to apply the removals first, whatever the call order.
    batch->AddBox(1, {5, 0, 6, 1});
    batch->RemoveBox(1);
    batch->RemoveBox(2);
    batch->AddBox(2, {1, 1, 3, 3});
    batch->Commit();
    // Box 1 leaves from its old place and its new one lies outside the query; box 2 is removed
    // outside and comes back inside. Only two of the four changes are therefore visible.
    EXPECT_EQ(rec.Take(), (Events{"-1", "+2"}));
    EXPECT_FLOAT_NEAR(bp->GetBox(1)->x0, 5.0f);
    query->SetRect({0, 0, 6, 6});
    EXPECT_EQ(rec.Take(), (Events{"+1"}));
    TFArray<uint8_t> block;
    bp->Save(&block);
    EXPECT_EQ(block.Count(), BroadphaseDataBytes(2));
    query->Release();
    bp->Release();
}

TEST(BroadphaseDynamic, UpdateBoxReportsMovesAndKeepsQueriesExact) {
    IBroadphase* bp = BroadphaseDynamicCreate();
    AddBoxes(bp, {{1, {0, 0, 1, 1}}, {2, {10, 10, 11, 11}}});
    Recorder rec;
    IBroadphaseQuery* query = bp->CreateQuery(&rec);
    query->SetRect({0, 0, 5, 5});
    EXPECT_EQ(rec.Take(), (Events{"+1"}));
    bp->UpdateBox(2, {4, 4, 6, 6});
    EXPECT_EQ(rec.Take(), (Events{"+2"}));
    // The query ends at x = 5, exactly where the box now starts, and touching counts as outside.
    bp->UpdateBox(1, {5, 0, 6, 1});  // now only touching
    EXPECT_EQ(rec.Take(), (Events{"-1"}));
    bp->UpdateBox(2, {4.5f, 4.5f, 6, 6});  // stays inside
    EXPECT_TRUE(rec.Take().empty());
    // The next move recomputes the stale indexes first.
    query->SetRect({0, 0, 5.5f, 5});
    EXPECT_EQ(rec.Take(), (Events{"+1"}));
    // The query now lies within box 1 on both axes and meets none of its edges. Box 1 must stay
    // inside without an event, while box 2, starting at y = 4.5, leaves.
    query->SetRect({5.2f, 0.5f, 5.8f, 0.8f});
    EXPECT_EQ(rec.Take(), (Events{"-2"}));
    EXPECT_EQ(rec.inside, (Ids{1}));
    query->Release();
    bp->Release();
}

// Random batches, moves and queries against a brute-force model.
TEST(BroadphaseDynamic, RandomOperationsMatchBruteForce) {
    std::mt19937 rng(99);
    // Whole numbers from 0 to 29 make equal edges frequent while up to 80 boxes crowd the same
    // area.
    auto coord = [&]() { return static_cast<float>(rng() % 30); };
    auto randomRect = [&]() {
        const float x0 = coord(), y0 = coord();
        return RectF{x0, y0, x0 + 1 + static_cast<float>(rng() % 8), y0 + 1 + static_cast<float>(rng() % 8)};
    };
    std::map<uint32_t, RectF> boxes;
    IBroadphase* bp = BroadphaseDynamicCreate();
    Recorder recs[2];
    IBroadphaseQuery* plain = bp->CreateQuery(&recs[0]);
    IBroadphaseCachingQuery* caching = bp->CreateCachingQuery(&recs[1]);
    RectF rects[2] = {};
    for (uint32_t step = 0; step < 1500; ++step) {
        const uint32_t op = rng() % 10;
        if (op < 3) {
            IBroadphaseBatch* batch = bp->CreateBatch();
            std::set<uint32_t> removed;
            for (uint32_t k = rng() % 4; k-- > 0 && !boxes.empty();) {
                auto it = boxes.begin();
                std::advance(it, rng() % boxes.size());
                // One id may be drawn twice, but a batch may remove it only once, so the set
                // filters the repeats.
                if (removed.insert(it->first).second)
                    batch->RemoveBox(it->first);
            }
            // The model drops the removed boxes before choosing new ones, as a batch does, so an
            // id can be removed and added again in the same batch.
            for (uint32_t id : removed)
                boxes.erase(id);
            for (uint32_t k = rng() % 6; k-- > 0;) {
                const uint32_t id = 1 + rng() % 80;
                // Only ids without a box are added, since a used slot would trip the assert; the
                // map is updated at once, so one batch cannot draw an id twice either.
                if (!boxes.count(id)) {
                    boxes[id] = randomRect();
                    batch->AddBox(id, boxes[id]);
                }
            }
            batch->Commit();
        } else if (op < 6 && !boxes.empty()) {
            auto it = boxes.begin();
            std::advance(it, rng() % boxes.size());
            // Half of the updates jump anywhere; the others slide the box by 1 on x and lower its
            // top edge by 0.5, which covers short moves over few endpoints.
            it->second = rng() % 2 ? randomRect()
                                   : RectF{it->second.x0 + 1, it->second.y0, it->second.x1 + 1, it->second.y1 - 0.5f};
            // Repeated lowering can use up the height: from 0.5 the next step gives 0, and
            // UpdateBox asserts on an empty rectangle. The box is then made 2 high again.
            if (it->second.y1 <= it->second.y0)
                it->second.y1 = it->second.y0 + 2;
            bp->UpdateBox(it->first, it->second);
        } else {
            const uint32_t i = rng() % 2;
            rects[i] = randomRect();
            if (i == 0)
                plain->SetRect(rects[0]);
            else
                caching->SetRect(rects[1]);
        }
        for (uint32_t i = 0; i < 2; ++i) {
            // A query without a SetRect so far still has the zero rectangle here and is expected
            // to report nothing.
            const Ids expected = rects[i].x1 > rects[i].x0 ? Overlapping(boxes, rects[i]) : Ids{};
            ASSERT_EQ(recs[i].inside, expected) << "step " << step << " query " << i;
        }
        ASSERT_EQ(CachedIds(caching), recs[1].inside);
    }
    // Saved and loaded again, the same boxes under the same ids.
    TFArray<uint8_t> block;
    bp->Save(&block);
    ASSERT_EQ(block.Count(), BroadphaseDataBytes(boxes.size()));
    IBroadphase* copy = BroadphaseDynamicCreateFromData(block.Count(), block.Ptr());
    // Covers the range of ids drawn, 1 to 80, and one neighbour on each side, so a box saved under
    // a wrong id would be noticed.
    for (uint32_t id = 0; id <= 81; ++id) {
        ASSERT_EQ(copy->IsValid(id), boxes.count(id) ? 1u : 0u) << id;
        if (boxes.count(id)) {
            EXPECT_EQ(std::memcmp(copy->GetBox(id), &boxes[id], sizeof(RectF)), 0);
        }
    }
    copy->Release();
    plain->Release();
    caching->Release();
    bp->Release();
}

TEST(BroadphaseDynamic, ShrinkingTheLargestBoxStillFindsContainers) {
    IBroadphase* bp = BroadphaseDynamicCreate();
    AddBoxes(bp, {{1, {-50, -50, 50, 50}}, {2, {-10, -10, 10, 10}}});
    bp->UpdateBox(1, {0, 0, 1, 1});  // the largest box shrinks: maxima stale
    IBroadphaseCachingQuery* query = bp->CreateCachingQuery(nullptr);
    query->SetRect({-1, -1, 1, 1});
    // Box 2 contains the query and box 1 only shares part of it, so the result needs the
    // containment scan and the moved box's new rectangle together.
    EXPECT_EQ(CachedIds(query), (Ids{1, 2}));
    query->Release();
    IBroadphaseCachingQuery* inner = bp->CreateCachingQuery(nullptr);
    // Box 2 is 20 wide and the query 1, so the recorded maxima must still be at least 20 after the
    // update; too small a value would let the search skip the scan and miss the box.
    inner->SetRect({-5, -5, -4, -4});  // contained by box 2 only
    EXPECT_EQ(CachedIds(inner), (Ids{2}));
    inner->Release();
    bp->Release();
}

TEST(BroadphaseDynamic, InfiniteQueryBoundsStayInsideTheLists) {
    IBroadphase* bp = BroadphaseDynamicCreate();
    AddBoxes(bp, {{1, {0, 0, 1, 1}}, {2, {5, 5, 6, 6}}});
    IBroadphaseCachingQuery* query = bp->CreateCachingQuery(nullptr);
    // The bounds equal the values of the sentinels that frame the lists, so the searches and walks
    // have to stop on a tie there and not run past either end.
    query->SetRect({-INF, -INF, INF, INF});
    EXPECT_EQ(CachedIds(query), (Ids{1, 2}));
    // Only the minimum edges move, from the front sentinel up past box 1. The next call brings the
    // minima back and pulls the maxima in from the far end.
    query->SetRect({2, 2, INF, INF});
    EXPECT_EQ(CachedIds(query), (Ids{2}));
    query->SetRect({-INF, -INF, 3, 3});
    EXPECT_EQ(CachedIds(query), (Ids{1}));
    query->Release();
    bp->Release();
}

//============================================================================
// The static broad phase
//============================================================================

TEST(BroadphaseStatic, SetRectAfterClearReportsNothingUntilRefilled) {
    IBroadphase* bp = BroadphaseStaticCreate();
    AddBoxes(bp, {{1, {0, 0, 2, 2}}});
    Recorder rec;
    IBroadphaseQuery* query = bp->CreateQuery(&rec);
    query->SetRect({1, 1, 3, 3});
    EXPECT_EQ(rec.Take(), (Events{"+1"}));
    bp->Clear();
    EXPECT_EQ(rec.Take(), (Events{"-1"}));
    // With the lists gone a move can neither walk nor report, but the query still takes the new
    // rectangle, which the refill below is tested against.
    query->SetRect({0, 0, 3, 3});
    query->SetRect({-1, -1, 1, 1});
    EXPECT_TRUE(rec.Take().empty());
    AddBoxes(bp, {{2, {0, 0, 1, 1}}, {1, {8, 8, 9, 9}}});
    // Box 1 comes back under its old id at another place, outside the query, so no trace of its
    // former overlap may appear.
    EXPECT_EQ(rec.Take(), (Events{"+2"}));
    // The maximum edges grow from 1 to 10 and take in box 1; the minimum edges then rise from -1
    // to 7 and drop box 2.
    query->SetRect({7, 7, 10, 10});
    // The growing walks run first.
    EXPECT_EQ(rec.Take(), (Events{"+1", "-2"}));
    query->Release();
    bp->Release();
}

TEST(BroadphaseStatic, EmptyBatchLeavesItEmpty) {
    IBroadphase* bp = BroadphaseStaticCreate();
    Recorder rec;
    IBroadphaseQuery* query = bp->CreateQuery(&rec);
    query->SetRect({0, 0, 1, 1});
    // A batch without boxes ends before it builds any lists, so the next SetRect still finds them
    // null.
    bp->CreateBatch()->Commit();
    query->SetRect({0, 0, 2, 2});
    EXPECT_TRUE(rec.Take().empty());
    TFArray<uint8_t> block;
    bp->Save(&block);
    EXPECT_EQ(block.Count(), BroadphaseDataBytes(0));
    query->Release();
    bp->Release();
}

//============================================================================
// Data blocks
//============================================================================

class BroadphaseBlock : public testing::Test {
protected:
    void SetUp() override {
        IBroadphase* bp = BroadphaseDynamicCreate();
        // Gives 8 records per list. On x the minimum edges of 3 and 1 tie at 0, and on y those of
        // 2 and 1, which the corruption cases below rely on.
        AddBoxes(bp, {{1, {0, 0, 1, 1}}, {2, {2, 0, 3, 1}}, {3, {0, 2, 1, 3}}});
        bp->Save(&m_block);
        bp->Release();
    }

    // Loads the block with both kinds; true when every box came through.
    void ExpectRejected(const char* what) {
        // Refusal has to be complete: no id may be left valid, and no box may turn up in a wide
        // collection, in either kind.
        for (const bool isStatic : {false, true}) {
            IBroadphase* bp = CreateFromData(isStatic, m_block, m_block.Count());
            for (uint32_t id = 0; id < 8; ++id)
                EXPECT_FALSE(bp->IsValid(id)) << what << " id " << id << (isStatic ? " static" : " dynamic");
            EXPECT_EQ(Collected(bp, {-1e6f, -1e6f, 1e6f, 1e6f}), Ids{}) << what;
            bp->Release();
        }
    }

    TFArray<uint8_t> m_block;
};

TEST_F(BroadphaseBlock, WellFormedBlockLoads) {
    for (const bool isStatic : {false, true}) {
        IBroadphase* bp = CreateFromData(isStatic, m_block, m_block.Count());
        EXPECT_EQ(Collected(bp, {-10, -10, 10, 10}), (Ids{1, 2, 3}));
        bp->Release();
    }
}

TEST_F(BroadphaseBlock, CorruptBlocksGiveAnEmptyBroadphase) {
    const std::vector<BlockRecord> x = ListOf(m_block, 0);
    struct Case {
        const char* what;
        uint32_t axis;
        uint32_t index;
        BlockRecord record;
    };
    // Each case spoils one record. In the duplicate case record 1 of axis 1 becomes a copy of
    // record 2, so box 1 has two minimum edges there and box 2 none; in the unpaired case id 4
    // gets a maximum edge and box 2 loses its own.
    const Case cases[] = {
        {"huge id", 0, 1, {0x7FFFFFFFu, x[1].value}},
        {"huge max id", 0, 2, {0xFFFFFFFEu, x[2].value}},
        {"id zero", 1, 1, {0, -1}},
        {"sentinel inside", 0, 3, {BROADPHASE_ENDPOINT_SENTINEL, x[3].value}},
        {"unsorted value", 0, 2, {x[2].key, 100}},
        {"duplicate edge", 1, 1, {1, 0}},
        {"unpaired id", 0, 6, {4u | BROADPHASE_ENDPOINT_MAX, x[6].value}},
        {"NaN value", 1, 4, {x[4].key, std::numeric_limits<float>::quiet_NaN()}},
        {"bad first sentinel", 1, 0, {BROADPHASE_ENDPOINT_SENTINEL, 0}},
        {"bad last sentinel", 0, 7, {0, INF}},
    };
    for (const Case& c : cases) {
        TFArray<uint8_t> saved(m_block);
        WriteRecord(&m_block, c.axis, c.index, c.record);
        ExpectRejected(c.what);
        // Puts the good block back, so that the next case starts with a single fault of its own.
        m_block.Copy(saved.Ptr(), saved.Count());
    }
    // At y = 0 the minimum edge of box 2 must precede that of box 1.
    const std::vector<BlockRecord> y = ListOf(m_block, 1);
    // Exchanges two whole records of equal value. The values are still ascending and the ids still
    // pair up, so only the key order within the tie can refuse the block.
    WriteRecord(&m_block, 1, 1, y[2]);
    WriteRecord(&m_block, 1, 2, y[1]);
    ExpectRejected("tie in the wrong key order");
}

TEST_F(BroadphaseBlock, WrongLengthsGiveAnEmptyBroadphase) {
    // 0 and 3 bytes cannot hold the count, 4 hold nothing else, and the other two miss the 132
    // bytes of three boxes by one on either side.
    for (const uint32_t bytes : {0u, 3u, 4u, m_block.Count() - 1, m_block.Count() + 1}) {
        TFArray<uint8_t> block(m_block);
        block.SetCount(bytes);
        for (const bool isStatic : {false, true}) {
            IBroadphase* bp = CreateFromData(isStatic, block, bytes);
            EXPECT_FALSE(bp->IsValid(1)) << bytes;
            bp->Release();
        }
    }
    // A count whose length only matches in 32-bit arithmetic.
    uint32_t n = 0x08000003u;
    std::memcpy(m_block.Ptr(), &n, 4);
    ExpectRejected("count");
}

TEST_F(BroadphaseBlock, SwapReversesEveryWordForTargetsFourAndFive) {
    for (const uint32_t target : {4u, 5u}) {
        TFArray<uint8_t> block(m_block);
        EXPECT_EQ(BroadphaseSwapBytes(block.Count(), block.Ptr(), target), 1u);
        for (uint32_t i = 0; i < block.Count(); i += 4) {
            // Count, keys and values are 4 bytes each, so one reversal per word turns the whole
            // block: byte 0 of a word comes from byte 3 and so on.
            for (uint32_t b = 0; b < 4; ++b)
                ASSERT_EQ(block[i + b], m_block[i + 3 - b]) << target << " at " << i;
        }
    }
    // Other targets and empty members: untouched.
    for (const uint32_t target : {0u, 1u, 3u, 6u}) {
        TFArray<uint8_t> block(m_block);
        EXPECT_EQ(BroadphaseSwapBytes(block.Count(), block.Ptr(), target), 1u);
        EXPECT_EQ(std::memcmp(block.Ptr(), m_block.Ptr(), block.Count()), 0);
    }
    // A zero length or a null pointer is not an error: the function returns 1 as for a block it
    // has swapped.
    EXPECT_EQ(BroadphaseSwapBytes(0, m_block.Ptr(), 4), 1u);
    EXPECT_EQ(BroadphaseSwapBytes(12, nullptr, 4), 1u);
    // Another length: only the count is reversed.
    TFArray<uint8_t> block(m_block);
    // The count says three boxes but the length is 4 bytes short of that, so the records must not
    // be touched.
    EXPECT_EQ(BroadphaseSwapBytes(block.Count() - 4, block.Ptr(), 4), 1u);
    EXPECT_EQ(block[0], m_block[3]);
    EXPECT_EQ(block[3], m_block[0]);
    EXPECT_EQ(std::memcmp(block.Ptr() + 4, m_block.Ptr() + 4, block.Count() - 4), 0);
}

TEST(BroadphasePackType, DeclaresOneByteArray) {
    EXPECT_EQ(BROADPHASE_PACK_TYPE[0].type, PACK_DEF_ARRAY);
    EXPECT_STREQ(BROADPHASE_PACK_TYPE[0].name, "broadphaseData");
    EXPECT_STREQ(BROADPHASE_PACK_TYPE[0].referenceType[1].name, "byte");
    // The second entry ends the table and carries the name of the whole type and the byte-order
    // function, which has to be the one tested above.
    EXPECT_EQ(BROADPHASE_PACK_TYPE[1].type, PACK_DEF_END);
    EXPECT_STREQ(BROADPHASE_PACK_TYPE[1].name, "PackBroadphaseType");
    EXPECT_EQ(BROADPHASE_PACK_TYPE[1].arrayCount, 8u);
    EXPECT_EQ(BROADPHASE_PACK_TYPE[1].byteOrderFunc, &BroadphaseSwapBytes);
}

//============================================================================
// Misuse
//============================================================================

TEST(BroadphaseDeath, MisuseAsserts) {
    // EXPECT_DEATH runs its statement in a child process, so the objects here stay as they were
    // after each expected failure. The patterns are regular expressions, hence the escaped
    // brackets.
    IBroadphase* dyn = BroadphaseDynamicCreate();
    AddBoxes(dyn, {{1, {0, 0, 1, 1}}});
    EXPECT_DEATH(dyn->CreateBatch()->AddBox(0, {0, 0, 1, 1}), "id");
    // Id 1 is already taken by the earlier batch, so the clash is with a box in the set and not
    // within the batch.
    EXPECT_DEATH(AddBoxes(dyn, {{1, {0, 0, 1, 1}}}), "box.mark == 0");
    EXPECT_DEATH(
        {
            IBroadphaseBatch* batch = dyn->CreateBatch();
            batch->RemoveBox(2);
            batch->Commit();
        },
        "id < m_boxArray.Count\\(\\)");
    EXPECT_DEATH(dyn->GetBox(0), "m_boxArray\\[id\\].mark");
    EXPECT_DEATH(dyn->UpdateBox(1, {1, 1, 1, 2}), "MathRectIsEmpty\\(aabb\\)");
    // The dynamic kind accepts a query without an observer, whereas the static one asserts, as
    // checked further down.
    IBroadphaseQuery* query = dyn->CreateQuery(nullptr);
    EXPECT_DEATH(query->SetRect({0, 0, 0, 0}), "MathRectIsEmpty\\(aabb\\)");
    // Gives the query a rectangle in this process, so the next call takes the move path, which has
    // an assert with a different text from the first search.
    query->SetRect({0, 0, 1, 1});
    EXPECT_DEATH(query->SetRect({0, 0, 1, -1}), "MathRectIsEmpty\\(aabbNew\\)");
    // The query is still alive here; once it is released, the same call on the last line of this
    // block succeeds.
    EXPECT_DEATH(dyn->Release(), "!m_queryArray.Count\\(\\)");
    query->Release();
    dyn->Release();

    IBroadphase* st = BroadphaseStaticCreate();
    EXPECT_DEATH(st->UpdateBox(1, {0, 0, 1, 1}), "Function unavailable in static broadphase");
    EXPECT_DEATH(st->CreateQuery(nullptr), "notify");
    // AddBox and RemoveBox only collect, so a static batch takes the removal and fails at Commit.
    EXPECT_DEATH(
        {
            IBroadphaseBatch* batch = st->CreateBatch();
            batch->RemoveBox(1);
            batch->Commit();
        },
        "!data->removeBoxArray.Count\\(\\)");
    // Within a single batch the first entry marks the slot, and the second finds it used although
    // the set was empty before.
    EXPECT_DEATH(
        {
            IBroadphaseBatch* batch = st->CreateBatch();
            batch->AddBox(3, {0, 0, 1, 1});
            batch->AddBox(3, {0, 0, 1, 1});
            batch->Commit();
        },
        "box.mark == 0");
    AddBoxes(st, {{1, {0, 0, 1, 1}}});
    // The ids differ, so the refusal comes from the set already being filled and not from a clash
    // of slots.
    EXPECT_DEATH(AddBoxes(st, {{2, {0, 0, 1, 1}}}), "!m_boxCount");
    st->Release();
}

}  // namespace
