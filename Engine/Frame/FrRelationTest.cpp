/*
 * Exercises the frame tree through the public API: lookup by child code, the separate creation and
 * depth orders, the child serial, and the activation order of popups, tips and the drag frame.
 * Most order tests read the tree back with FrameGetRelative, while the popup tests look at the
 * harness's draw list or at logged messages. Each Watch call names the messages to log and starts
 * the log afresh, so tests call it right before the step they examine. Logged lines have the form
 * proc, frame id, message number.
 */
#include "Engine/Frame/FrChildren.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using FrTest::CHarness;
using FrTest::CProcs;

namespace {

// Unlike plain FrameCreate, its Create takes the child code right after the parent, since most of
// these tests depend on the codes.
class FrameRelationTest : public testing::Test {
protected:
    CProcs procs;
    CHarness ui;

    FrameId Create(FrameId parent, int32_t code, uint32_t styles = 0, uint32_t proc = 0) {
        return FrameCreate(parent, styles, code, CProcs::Proc(proc), 0);
    }
    // Collects the children from lowest to highest depth. The walk ends by itself, because the
    // relation after the last child is 0.
    static std::vector<FrameId> DepthOrder(FrameId parent) {
        std::vector<FrameId> ids;
        for (FrameId id = FrameGetRelative(parent, FRAME_REL_FIRST_DEPTH, 0); id;
             id = FrameGetRelative(parent, FRAME_REL_NEXT_DEPTH, id))
            ids.push_back(id);
        return ids;
    }
};

}  // namespace

// Uses two siblings with the same code to show that lookups prefer the earlier one and fall back
// to the other once it is destroyed. The second half reorders two children and confirms that
// destruction runs from the back of the creation order.
TEST_F(FrameRelationTest, ChildCodesParentsAndCreationOrder) {
    const FrameId a = Create(0, 5);
    const FrameId b = Create(0, 5);
    const FrameId c = Create(a, 9);
    const FrameId root = FrameGetParent(a);
    EXPECT_NE(0u, root);
    EXPECT_EQ(0u, FrameGetParent(root));
    // Parent 0 and the root's own id are two ways to name the same parent, so this lookup and the
    // next must agree.
    EXPECT_EQ(a, FrameGetChild(0, 5));  // the earliest of one code
    EXPECT_EQ(a, FrameGetChild(root, 5));
    EXPECT_EQ(c, FrameGetChild(a, 9));
    EXPECT_EQ(0u, FrameGetChild(b, 9));
    EXPECT_EQ(9, FrameGetChildCode(c));
    EXPECT_TRUE(FrameIsAncestor(root, c));
    EXPECT_TRUE(FrameIsAncestor(c, c));
    EXPECT_FALSE(FrameIsAncestor(b, c));
    EXPECT_FALSE(FrameIsAncestor(0, c));
    FrameDestroy(a);
    EXPECT_EQ(b, FrameGetChild(0, 5));

    EXPECT_EQ(b, FrameGetRelative(root, FRAME_REL_FIRST_CREATED, 0));
    // With a destroyed, b is the root's only child and has no neighbour on either side.
    EXPECT_EQ(0u, FrameGetRelative(root, FRAME_REL_NEXT_CREATED, b));
    EXPECT_EQ(0u, FrameGetRelative(root, FRAME_REL_PREV_CREATED, b));

    // Moved to the back of the creation order: found by code 3 and
    // destroyed first.
    const FrameId parent = Create(0, 1);
    const FrameId x = Create(parent, 1);
    const FrameId y = Create(parent, 2);
    // Without a sibling, 1 means the back and 0 the front; with one, 1 means just before it and 0
    // just after it. The calls below go through all four.
    FrameSetSiblingOrder(x, 1, 0);
    EXPECT_EQ(x, FrameGetRelative(parent, FRAME_REL_LAST_CREATED, 0));
    EXPECT_EQ(y, FrameGetRelative(parent, FRAME_REL_PREV_CREATED, x));
    FrameSetSiblingOrder(x, 0, 0);
    EXPECT_EQ(x, FrameGetRelative(parent, FRAME_REL_FIRST_CREATED, 0));
    FrameSetSiblingOrder(x, 0, y);
    EXPECT_EQ(x, FrameGetRelative(parent, FRAME_REL_LAST_CREATED, 0));
    FrameSetSiblingOrder(x, 1, y);
    EXPECT_EQ(x, FrameGetRelative(parent, FRAME_REL_FIRST_CREATED, 0));
    EXPECT_EQ(y, FrameGetRelative(parent, FRAME_REL_NEXT_CREATED, x));
    // Placing a frame beside itself leaves the order as it is.
    FrameSetSiblingOrder(x, 1, x);
    FrameSetSiblingOrder(x, 0, x);
    EXPECT_EQ(x, FrameGetRelative(parent, FRAME_REL_FIRST_CREATED, 0));
    EXPECT_EQ(y, FrameGetRelative(parent, FRAME_REL_NEXT_CREATED, x));
    EXPECT_EQ(0u, FrameGetRelative(parent, FRAME_REL_NEXT_CREATED, y));
    // Leaves the order y, x, so x is now the last created.
    FrameSetSiblingOrder(x, 0, y);
    procs.Watch({FRAME_MSG_DESTROY});
    FrameDestroyChildren(parent);
    // x comes first because children are destroyed from the back. The 12 in each line is the
    // destroy message, the only one watched.
    EXPECT_EQ((std::vector<std::string>{"0:" + std::to_string(x) + ":12", "0:" + std::to_string(y) + ":12"}),
              procs.Lines());
}

// Shows that a depth change does not remember the old place: a frame that goes up and comes back
// down ends behind all siblings of its depth.
TEST_F(FrameRelationTest, DepthOrderPlacesNewcomersAfterTheirEquals) {
    const FrameId parent = Create(0, 1);
    const FrameId a = Create(parent, 1);
    const FrameId b = Create(parent, 2);
    const FrameId c = Create(parent, 3);
    EXPECT_EQ(a, FrameGetRelative(parent, FRAME_REL_FIRST_DEPTH, 0));
    EXPECT_EQ(c, FrameGetRelative(parent, FRAME_REL_LAST_DEPTH, 0));
    // a already has depth 0, so nothing moves, although a newcomer of that depth would go behind
    // c.
    FrameSetZOrder(a, 0);
    EXPECT_EQ((std::vector<FrameId>{a, b, c}), DepthOrder(parent));
    FrameSetZOrder(a, 1);
    EXPECT_EQ((std::vector<FrameId>{b, c, a}), DepthOrder(parent));
    EXPECT_EQ(1, FrameGetZOrder(a));
    // Back at 0, a lands after b and c instead of returning to the front.
    FrameSetZOrder(a, 0);
    EXPECT_EQ((std::vector<FrameId>{b, c, a}), DepthOrder(parent));
    // One above c gives b depth 1, which is now the highest, so the order becomes c, a, b.
    FrameSetZOrder(b, FrameGetZOrder(c) + 1);
    EXPECT_EQ(b, FrameGetRelative(parent, FRAME_REL_LAST_DEPTH, 0));
    EXPECT_EQ(c, FrameGetRelative(parent, FRAME_REL_PREV_DEPTH, a));
    EXPECT_EQ(0u, FrameGetRelative(parent, FRAME_REL_NEXT_DEPTH, b));
}

// One walk gives every child with its code, user data, order value and
// shown state, in either order; a list too short for them is filled as far
// as it goes and told how many there are.
TEST_F(FrameRelationTest, ChildInfosListTheChildrenInEitherOrder) {
    const FrameId parent = Create(0, 1);
    const FrameId a = Create(parent, 7);
    const FrameId b = Create(parent, 8);
    const FrameId c = Create(parent, 9);
    int user = 0;
    FrameSetUserData(b, &user);
    // The depths become a 2, b 0, c 1, so the creation order a, b, c and the depth order b, c, a
    // differ and a mix-up of the two lists would show.
    FrameSetZOrder(a, 2);
    FrameSetZOrder(c, 1);
    FrameShow(c, false);
    FrameChildInfo infos[3] = {};
    ASSERT_EQ(3u, FrameGetChildInfos(parent, FRAME_REL_FIRST_CREATED, infos, 3));
    EXPECT_EQ(a, infos[0].id);
    EXPECT_EQ(7, infos[0].childCode);
    EXPECT_EQ(b, infos[1].id);
    EXPECT_EQ(&user, infos[1].userData);
    EXPECT_EQ(nullptr, infos[2].userData);
    EXPECT_EQ((std::vector<int32_t>{2, 0, 1}), (std::vector<int32_t>{infos[0].zOrder, infos[1].zOrder, infos[2].zOrder}));
    EXPECT_EQ((std::vector<bool>{true, true, false}), (std::vector<bool>{infos[0].shown, infos[1].shown, infos[2].shown}));
    FrameShow(c, true);
    FrameGetChildInfos(parent, FRAME_REL_FIRST_CREATED, infos, 3);
    EXPECT_TRUE(infos[2].shown);
    ASSERT_EQ(3u, FrameGetChildInfos(parent, FRAME_REL_FIRST_DEPTH, infos, 3));
    EXPECT_EQ((std::vector<FrameId>{b, c, a}), (std::vector<FrameId>{infos[0].id, infos[1].id, infos[2].id}));
    EXPECT_EQ((std::vector<FrameId>{b, c, a}), DepthOrder(parent));

    // The second entry is preset with values no child has, so a write past the capacity of 1 would
    // be noticed.
    FrameChildInfo one[2] = {{0, -1, nullptr, 0, false}, {0, -1, nullptr, 0, false}};
    EXPECT_EQ(3u, FrameGetChildInfos(parent, FRAME_REL_FIRST_CREATED, one, 1));
    EXPECT_EQ(a, one[0].id);
    EXPECT_EQ(0u, one[1].id);
    // With no children and no capacity the output pointer is not used, so null is allowed.
    EXPECT_EQ(0u, FrameGetChildInfos(a, FRAME_REL_FIRST_DEPTH, nullptr, 0));
}

// The child serial moves on with every change a walk over the children
// would show, and with nothing else.
TEST_F(FrameRelationTest, TheChildSerialMovesOnWithWhatAWalkShows) {
    const FrameId parent = Create(0, 1);
    const FrameId a = Create(parent, 7);
    const FrameId b = Create(parent, 8);
    const FrameId grandchild = Create(a, 1);
    int user = 0;
    // The order of the rows matters: each starts from the state the previous one left. The repeat
    // rows work only because the same value was set just before, and b is destroyed last because
    // earlier rows use it.
    const struct {
        const char* what;
        std::function<void()> change;
        bool moves;
    } cases[] = {
        {"a child comes", [&] { Create(parent, 9); }, true},
        {"an order value changes", [&] { FrameSetZOrder(a, 3); }, true},
        {"the same order value again", [&] { FrameSetZOrder(a, 3); }, false},
        {"the creation order changes", [&] { FrameSetSiblingOrder(b, 0, 0); }, true},
        {"a child is hidden", [&] { FrameShow(b, false); }, true},
        {"a hidden child is hidden again", [&] { FrameShow(b, false); }, false},
        {"a child is shown", [&] { FrameShow(b, true); }, true},
        {"a child's user data changes", [&] { FrameSetUserData(b, &user); }, true},
        {"the same user data again", [&] { FrameSetUserData(b, &user); }, false},
        {"a child is disabled", [&] { FrameEnable(b, false); }, false},
        {"a grandchild moves", [&] { FrameSetZOrder(grandchild, 5); }, false},
        {"a grandchild is hidden", [&] { FrameShow(grandchild, false); }, false},
        {"a child goes", [&] { FrameDestroy(b); }, true},
    };
    for (const auto& c : cases) {
        const uint32_t before = FrameGetChildSerial(parent);
        c.change();
        // Tests for a different value rather than for one more, so a single change may advance the
        // serial by more than one step.
        EXPECT_EQ(c.moves, FrameGetChildSerial(parent) != before) << c.what;
    }
}

// Each move lands where a newcomer of its depth would: after every sibling
// whose depth is not above it, whether the depth rose or fell, and among
// many equal depths.
TEST_F(FrameRelationTest, DepthMovesLandAfterEverySiblingNotAboveThem) {
    const FrameId parent = Create(0, 1);
    std::vector<std::pair<FrameId, int32_t>> model;  // expected order: frame, depth
    for (int32_t code = 0; code < 12; ++code)
        model.push_back({Create(parent, code), 0});
    // A fixed seed with a generator of its own gives the same moves on every run, so a failing
    // step number can be reproduced.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        // The high bits are used because the low bits of such a generator repeat after very few
        // steps.
        return (seed >> 16) % range;
    };
    for (int step = 0; step < 300; ++step) {
        const uint32_t pick = next(static_cast<uint32_t>(model.size()));
        // A copy, not a reference: the erase below removes the entry, and the old depth is still
        // needed for the failure message.
        const auto moved = model[pick];
        // Five depths for twelve frames guarantee ties at every step, which is where the placement
        // rule matters.
        const int32_t depth = static_cast<int32_t>(next(5));
        FrameSetZOrder(moved.first, depth);
        // Setting the same depth leaves a frame in place, so the model must not move it behind its
        // equals either.
        if (depth != moved.second) {
            model.erase(model.begin() + pick);
            auto at = model.begin();
            while (at != model.end() && at->second <= depth)
                ++at;
            model.insert(at, {moved.first, depth});
        }
        std::vector<FrameId> expected;
        for (const auto& [id, d] : model)
            expected.push_back(id);
        // Stops at the first wrong order, since every later step builds on it and would only
        // repeat the failure.
        ASSERT_EQ(expected, DepthOrder(parent)) << "step " << step << ": frame " << moved.first << " from "
                                                << moved.second << " to " << depth;
        ASSERT_EQ(depth, FrameGetZOrder(moved.first));
    }
}

// Follows the activation messages as popups open and close, then checks the resulting stacking in
// the draw list.
TEST_F(FrameRelationTest, PopupsActivateInOrderAndTipsStayOnTop) {
    procs.Watch({FRAME_MSG_POPUP_ACTIVE});
    const FrameId a = Create(0, 1, FRAME_STYLE_POPUP);
    const FrameId b = Create(0, 2, FRAME_STYLE_POPUP);
    // a became active while its procs were not yet created, so only b's
    // creation reaches it: deactivated.
    EXPECT_EQ((std::vector<std::string>{"0:" + std::to_string(a) + ":2"}), procs.Lines());
    // The first parameter of the message is 0 for losing the activation and 1 for gaining it.
    EXPECT_EQ(0u, procs.m_log[0].p1);
    procs.Watch({FRAME_MSG_POPUP_ACTIVE});
    FrameDestroy(b);
    // Closing the active popup hands the activation to the one beneath. That single message to a
    // is all that is logged; b, on its way out, reports nothing.
    ASSERT_EQ(1u, procs.m_log.size());
    EXPECT_EQ(a, procs.m_log[0].hdr.frameId);
    EXPECT_EQ(1u, procs.m_log[0].p1);

    // A tip popup stays above ordinary popups opened later; activating one
    // inside a popup activates the popup.
    const FrameId tip = Create(0, 3, FRAME_STYLE_POPUP | FRAME_STYLE_TIP);
    const FrameId c = Create(0, 4, FRAME_STYLE_POPUP);
    const FrameId inside = Create(a, 1);
    ui.Frame();
    std::vector<FrameId> order = ui.DrawList();
    auto position = [&order](FrameId id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    EXPECT_LT(position(c), position(tip));
    // inside is an ordinary child of a, so the call climbs to a and raises it above c, yet still
    // beneath the tip.
    FrameActivatePopup(inside);
    order = ui.DrawList();
    EXPECT_LT(position(c), position(a));
    EXPECT_LT(position(a), position(tip));
}

// Opens and activates popups while a drag is running. Each goes to the top of the ordinary popups
// but stays beneath the drag frame.
TEST_F(FrameRelationTest, TheDragFrameStaysAbovePopupsActivatedAfterIt) {
    ui.PostMouse(26, 5, 0.5f, 0.5f);
    const FrameId drag = FrameDragFrameCreate(0, CProcs::Proc(0), 0, {32, 32}, {16, 16});
    ASSERT_TRUE(FrameIsValid(drag));
    const FrameId first = Create(0, 1, FRAME_STYLE_POPUP);
    const FrameId second = Create(0, 2, FRAME_STYLE_POPUP);
    // first was opened before second and lies beneath it; activating it swaps the two, which the
    // draw list has to show.
    FrameActivatePopup(first);
    ui.Frame();
    const std::vector<FrameId> order = ui.DrawList();
    auto position = [&order](FrameId id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    // A frame missing from the list gets the position size(), which would satisfy the last
    // comparison below, so the drag frame's presence is checked first.
    ASSERT_LT(position(drag), static_cast<std::ptrdiff_t>(order.size()));
    EXPECT_LT(position(second), position(first));
    EXPECT_LT(position(first), position(drag));
    FrameCloseDragFrame();
}

// Only one tip can be open at a time, even when the two have different child codes. A tip also
// gains the parent layout style without asking for it.
TEST_F(FrameRelationTest, ASecondTipClosesTheFirst) {
    const FrameId anchor = Create(0, 1);
    const FrameId first = Create(anchor, 1, FRAME_STYLE_TIP);
    EXPECT_TRUE(FrameTestStyles(first, FRAME_STYLE_PARENT_LAYOUT));
    const FrameId second = Create(anchor, 2, FRAME_STYLE_TIP);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_TRUE(FrameIsValid(second));
    FrameDestroy(second);
    Create(anchor, 3, FRAME_STYLE_TIP);  // no stale tip to close
}

// The harness is built inside the death statement, so it lives only in the child process that is
// expected to die. The threadsafe style starts that process by running the test binary again. The
// value 8 matches no relation, which leads to the default branch of the switch.
TEST(FrameRelationDeathTest, UnknownRelationCodeIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CHarness ui;
            const FrameId id = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
            FrameGetRelative(id, 8, 0);
        },
        "No valid case for switch variable 'relation'");
}

TEST_F(FrameRelationTest, AnEphemeralPopupReplacesTheOldOneBeforeItIsActivated) {
    // The old ephemeral popup goes first, which hands the activation back to
    // the popup below it; the new one then takes it over from that popup.
    const FrameId below = Create(0, 1, FRAME_STYLE_POPUP);
    const FrameId old = Create(0, 2, FRAME_STYLE_POPUP | FRAME_STYLE_EPHEMERAL);
    procs.Watch({FRAME_MSG_POPUP_ACTIVE, FRAME_MSG_DESTROY});
    const FrameId fresh = Create(0, 3, FRAME_STYLE_POPUP | FRAME_STYLE_EPHEMERAL);
    EXPECT_FALSE(FrameIsValid(old));
    EXPECT_TRUE(FrameIsValid(fresh));
    const std::string b = std::to_string(below);
    const std::string o = std::to_string(old);
    // The three lines are the old popup's destruction and two activation messages to the popup
    // beneath. The lines do not show whether it gained or lost the activation, so the parameters
    // are checked separately: 1 when the old popup goes, 0 when the new one takes over.
    EXPECT_EQ((std::vector<std::string>{"0:" + o + ":12", "0:" + b + ":2", "0:" + b + ":2"}), procs.Lines());
    ASSERT_EQ(3u, procs.m_log.size());
    EXPECT_EQ(1u, procs.m_log[1].p1);
    EXPECT_EQ(0u, procs.m_log[2].p1);
}
