/*
 * Follows one listener through a timeline's life: the view on joining, one code for each changed
 * value, silence after removal, and the last notice when the timeline goes.
 */
#include "Services/Panel/PnTimeline.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NPanel;

namespace {

struct Heard {
    std::vector<int> codes;
    std::vector<float> values;
    static void Record(void* owner, int code, const void* payload) {
        Heard* heard = static_cast<Heard*>(owner);
        heard->codes.push_back(code);
        // Marks a null payload, as TIMELINE_GONE has.
        heard->values.push_back(payload ? *static_cast<const float*>(payload) : -1.0f);
    }
};

TEST(PanelTimelineTest, ListenersHearTheViewAtOnceAndEveryChange) {
    // Outlives the timeline, whose destructor still calls Record.
    Heard heard;
    {
        CTimeline timeline;
        timeline.cursor = 3.0f;
        timeline.scale = 4.0f;
        timeline.offset = 10.0f;
        TimelineAddListener(&timeline, Heard::Record, &heard);
        EXPECT_EQ(heard.codes, (std::vector<int>{TIMELINE_CURSOR, TIMELINE_OFFSET, TIMELINE_SCALE}));
        EXPECT_NEAR(heard.values[0], 3.0f, 1e-6f);
        heard.codes.clear();
        heard.values.clear();
        TimelineScrollBack(&timeline);  // 20 pixels at 4 per unit
        EXPECT_NEAR(timeline.offset, 5.0f, 1e-5f);
        // The new offset 5 times scale 4.
        EXPECT_EQ(timeline.scrollPosition, 20);
        TimelineSetView(&timeline, 2.0f, 1.0f);
        EXPECT_EQ(heard.codes, (std::vector<int>{TIMELINE_OFFSET, TIMELINE_SCALE, TIMELINE_OFFSET}));
        TimelineRemoveListener(&timeline, Heard::Record, &heard);
        TimelineScrollForward(&timeline);
        // One code from the scroll and two from the view; the scroll after removal adds none.
        EXPECT_EQ(heard.codes.size(), 3u);
        TimelineAddListener(&timeline, Heard::Record, &heard);
        // Drops the three codes of joining again.
        heard.codes.clear();
    }
    EXPECT_EQ(heard.codes, std::vector<int>{TIMELINE_GONE});
}

}  // namespace
