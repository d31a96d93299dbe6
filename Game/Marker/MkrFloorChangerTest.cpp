// The floor changers' end markers in the marker context: their colours,
// the highlighted end as a quest marker, and their going with the changers.

#include "Game/Content/ContentDefs.h"
#include "Game/MapLayout/MlCliContext.h"
#include "Game/Marker/MkrCliContext.h"
#include "Services/Msg/MsgTestConn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace MapLayoutClient;

// Both ends lie on the x axis, so x alone tells one marker from another in these tests.
FloorChangerRecord Changer(int32_t bottom, int32_t top, float bottomX, float topX, uint8_t type = 0) {
    return {bottom, top, {bottomX, 0, 0}, {topX, 0, 0}, type};
}

// The marker context in the module slot, and the client markers it holds.
class CMarkers {
public:
    // The context must be in its slot before a changer makes markers, so the tests declare
    // CMarkers ahead of CFloorChangers. Destruction in reverse order then takes the changers away
    // while the context still exists.
    CMarkers() { PropContextGet()->slot[PROP_SLOT_MARKER_CLIENT] = MarkerClientContextCreate(); }
    ~CMarkers() {
        // A reference to the slot, so that the context is destroyed while still installed and the
        // slot is emptied afterwards.
        void*& slot = PropContextGet()->slot[PROP_SLOT_MARKER_CLIENT];
        MarkerClientContextDestroy(slot);
        slot = nullptr;
    }
    CMarkers(const CMarkers&) = delete;
    CMarkers& operator=(const CMarkers&) = delete;

    MarkerClient::CContext* Context() const {
        return static_cast<MarkerClient::CContext*>(MarkerClientContext());
    }
    std::vector<MarkerClient::IMarker*> Live() const {
        std::vector<MarkerClient::IMarker*> live;
        uint32_t iterator = 0;
        while (MarkerClient::IMarker* marker = Context()->NextMarker(iterator))
            live.push_back(marker);
        return live;
    }
    // Compares floats exactly, which needs positions to come back unchanged. The tests use small
    // whole numbers, which a float holds without rounding.
    MarkerClient::IMarker* At(float x) const {
        for (MarkerClient::IMarker* marker : Live()) {
            float position[3];
            marker->GetPosition(position);
            if (position[0] == x)
                return marker;
        }
        return nullptr;
    }
};

Content::CQuestDef Quest31() {
    Content::CQuestDef quest = {};
    quest.m_header.m_contentType = Content::CQuestDef::TYPE;
    quest.m_DataId = 31;
    return quest;
}

TEST(FloorChangerMarkers, EndsShowHighlightAndGoAwayWithTheChangers) {
    MsgTest::CScope scope;
    CMarkers markers;
    const Content::CQuestDef quest = Quest31();
    {
        CFloorChangers changers;
        // One changer from floor 0 to floor 1, so two end markers are expected: the bottom at x 3
        // and the top at x 7.
        const FloorChangerRecord records[] = {Changer(0, 1, 3, 7, 1)};
        changers.Set(records, 1);
        ASSERT_EQ(markers.Live().size(), 2u);
        for (float x : {3.0f, 7.0f}) {
            const MarkerClient::IMarker* end = markers.At(x);
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(end->GetColor(), ML_FLOOR_CHANGER_COLOR);
            EXPECT_EQ(end->GetCoordType(), 1u);
            EXPECT_EQ(end->GetMarkerType(), 17u);
        }
        CFloorChanger* changer = changers.All()[0];
        // A second argument of 1 highlights the bottom end at x 3, and 0 the top end at x 7. The
        // count stays at two because the highlighted end takes the place of the plain one.
        changer->HighlightEnd(&quest.m_header, 1);
        ASSERT_EQ(markers.Live().size(), 2u);
        const MarkerClient::IMarker* bottom = markers.At(3);
        ASSERT_NE(bottom, nullptr);
        EXPECT_TRUE(bottom->IsQuestMarker());
        EXPECT_EQ(bottom->GetQuestId(), 31u);
        EXPECT_EQ(bottom->GetFlags() & ML_MARKER_FLAG_HIGHLIGHT, ML_MARKER_FLAG_HIGHLIGHT);
        EXPECT_EQ(bottom->GetColor(), ML_FLOOR_CHANGER_HIGHLIGHT);
        changer->HighlightEnd(&quest.m_header, 0);
        EXPECT_TRUE(markers.At(7)->IsQuestMarker());
        // Puts both ends back to plain markers, so neither x 3 nor x 7 is a quest marker any
        // longer.
        changer->ShowMarkers();
        ASSERT_EQ(markers.Live().size(), 2u);
        EXPECT_FALSE(markers.At(3)->IsQuestMarker());
        EXPECT_FALSE(markers.At(7)->IsQuestMarker());
        // A new list takes the old ends away.
        const FloorChangerRecord next[] = {Changer(2, 3, 11, 13, 0)};
        changers.Set(next, 1);
        ASSERT_EQ(markers.Live().size(), 2u);
        EXPECT_NE(markers.At(11), nullptr);
    }
    // The changers were destroyed with the inner block, and their markers must have gone with them
    // while the context lives on.
    EXPECT_TRUE(markers.Live().empty());
}

// A quest's route marks, on each changer to take, the end the way starts
// from: the bottom going up, the top going down.
TEST(FloorChangerMarkers, ARouteMarksTheEndsWhereEachStepStartsAndGoesAgain) {
    MsgTest::CScope scope;
    CMarkers markers;
    const Content::CQuestDef quest = Quest31();
    // Gathers the x of each quest marker. Sorting makes the comparison independent of the order in
    // which the context walks its markers.
    auto quests = [&] {
        std::vector<float> ends;
        for (MarkerClient::IMarker* marker : markers.Live())
            if (marker->IsQuestMarker()) {
                float position[3];
                marker->GetPosition(position);
                ends.push_back(position[0]);
            }
        std::sort(ends.begin(), ends.end());
        return ends;
    };
    CFloorChangers changers;
    // The first changer joins floor 0 at x 1 to floor 1 at x 10, the second floor 1 at x 11 to
    // floor 2 at x 20. Going up starts at 1 and then 11; going down starts at 20 and then 10.
    const FloorChangerRecord records[] = {Changer(0, 1, 1, 10), Changer(1, 2, 11, 20)};
    changers.Set(records, 2);
    const float ground[3] = {0, 0, 0};
    const float roof[3] = {21, 0, 0};
    const struct {
        const float* from;
        int32_t fromFloor;
        const float* to;
        int32_t toFloor;
        bool found;
        std::vector<float> marked;
    } cases[] = {
        {ground, 0, roof, 2, true, {1, 11}},
        {roof, 2, ground, 0, true, {10, 20}},
        {ground, 0, roof, 0, true, {}},
        {ground, 0, roof, 5, false, {}},
    };
    // All cases run on the same changers, so each one also checks that the marks of the case
    // before are gone. The third expects none right after the second marked 10 and 20.
    for (const auto& c : cases) {
        EXPECT_EQ(c.found, changers.ShowRoute(&quest.m_header, c.from, c.fromFloor, c.to, c.toFloor)) << c.toFloor;
        EXPECT_EQ(c.marked, quests()) << c.fromFloor << " -> " << c.toFloor;
    }
    changers.ShowRoute(&quest.m_header, ground, 0, roof, 2);
    changers.ClearRoute();
    EXPECT_TRUE(quests().empty());
    // Clearing the route removes the quest marks but not the ends: two changers still show two
    // markers each.
    EXPECT_EQ(4u, markers.Live().size());
    // A new list drops the route with the old changers.
    changers.ShowRoute(&quest.m_header, ground, 0, roof, 2);
    const FloorChangerRecord next[] = {Changer(0, 1, 2, 12)};
    changers.Set(next, 1);
    // The route is already empty after Set, and the ClearRoute that follows must cope with having
    // nothing to clear.
    EXPECT_EQ(0u, changers.GetRouteLength());
    changers.ClearRoute();
    EXPECT_TRUE(quests().empty());
}

}  // namespace
