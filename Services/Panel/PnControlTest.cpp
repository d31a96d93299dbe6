/*
 * Exercises the control tree without native windows: placement, layout, preferred sizes, repaints,
 * mouse and key routing, focus, destruction and posted notifications. Most tests put a root on the
 * stack, add probes to it, send input to the root and compare what the probes logged. Children
 * come from new because a root deletes its children when it dies. The focus is static state shared
 * by all controls, so tests that set it either clear it at the end or check that the dying tree
 * cleared it.
 */
#include "Services/Panel/PnControl.h"

#include "Services/Panel/PnTestSupport.h"
#include "Services/Panel/PnWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NPanel;

namespace {

// A root without a native window.
using CRoot = CPanelTestRoot;

// A leaf that records what reaches it.
class CProbe : public CControl {
public:
    // A null log turns recording off, while painting and clicks still work. A nonzero publicHandle
    // makes a dying parent detach the probe instead of deleting it, so the test must then delete
    // the probe itself.
    explicit CProbe(std::vector<std::string>* log = nullptr, const char* tag = "", bool focusable = false,
                    int publicHandle = 0)
        : CControl(CONTROL_TYPE_GENERIC), m_log(log), m_tag(tag), m_focusable(focusable), m_public(publicHandle) {}
    bool CanFocus() override { return m_focusable; }
    int HasPublicHandle() override { return m_public; }
    // The logged point is in the probe's own coordinates, so the log shows both who was hit and
    // how the root's point was shifted on the way down.
    CControl* OnMouseDown(int button, int, Point point) override {
        if (m_log)
            m_log->push_back(m_tag + " down " + std::to_string(button) + " " + std::to_string(point.x) + "," +
                             std::to_string(point.y));
        return this;
    }
    void Paint(IPainter* painter) override {
        if (m_log)
            m_log->push_back(m_tag + " paint");
        const Rect all{0, 0, m_size.cx, m_size.cy};
        painter->FillRect(&all, color);
        CControl::Paint(painter);
    }
    bool collapsed = false;
    bool IsCollapsed() override { return collapsed; }
    uint32_t color = 0xFFFFFFFF;

private:
    std::vector<std::string>* m_log;
    std::string m_tag;
    bool m_focusable;
    int m_public;
};

// Resolves a placement on a control that has no parent. CalcRect takes the parent's size as an
// argument, so no tree or layout pass is needed.
Rect Resolve(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, Size parent) {
    CProbe probe;
    probe.SetPlacement(x0, y0, x1, y1);
    Rect rect{};
    probe.CalcRect(&rect, parent);
    return rect;
}

TEST(PanelControlTest, PlacementResolvesEachRelationAgainstTheParent) {
    struct Case {
        uint32_t x0, x1;
        int32_t left, right;
    };
    // With a parent 200 wide, 0x1FFF2 splits into relation 1 (far) and offset 0xFFF2, which is -14
    // as a signed 16-bit value, so the edge is 200 - 14 = 186. Relation 2 starts from 100,
    // relation 3 from 50 and relation 4 from 150.
    const Case cases[] = {
        {0, 0x10000, 0, 200},            // fills the parent
        {0x1FFF2, 0x10000, 186, 200},    // 14 pixels before the far edge
        {PLACE(PLACE_CENTER, -5), 0x20005, 95, 105},  // about the centre
        {0x30000, 0x40000, 50, 150},     // quarters
        {0xFFFF, 10, -1, 10},            // one pixel before the near edge
    };
    for (const Case& c : cases) {
        const Rect r = Resolve(c.x0, 0, c.x1, 0x10000, Size{200, 80});
        EXPECT_EQ(r.left, c.left) << std::hex << c.x0;
        EXPECT_EQ(r.right, c.right) << std::hex << c.x1;
        EXPECT_EQ(r.bottom, 80);
    }
    // When x1 resolves left of x0 the whole rect becomes zero, even the bottom, which would
    // otherwise be 80. The OR of the four fields is zero only if each of them is.
    const Rect reversed = Resolve(50, 0, 40, 0x10000, Size{200, 80});
    EXPECT_EQ(reversed.left | reversed.top | reversed.right | reversed.bottom, 0);
    const Rect line = Resolve(50, 0, 50, 0x10000, Size{200, 80});  // no width, not reversed
    EXPECT_EQ(line.left, 50);
    EXPECT_EQ(line.right, 50);
    EXPECT_EQ(line.bottom, 80);
}

TEST(PanelControlTest, ArrangeSizesChildrenAndAZeroRectIsNeverHit) {
    std::vector<std::string> log;
    CRoot root;
    root.SetSize(Size{200, 100});
    CProbe* fill = new CProbe(&log, "fill");
    CProbe* empty = new CProbe(&log, "empty");
    // The empty probe goes in ahead of the filling one because the first child wins an overlap. If
    // its reversed placement left it any area, it could take the click meant for the other.
    root.AddChild(empty);
    root.AddChild(fill);
    empty->SetPlacement(50, 0, 40, 0x10000);
    root.Layout();
    EXPECT_EQ(fill->GetSize().cx, 200);
    EXPECT_EQ(fill->GetSize().cy, 100);
    EXPECT_EQ(empty->GetSize().cx, 0);
    // x = 45 lies between the reversed edges 40 and 50, the one span where a wrongly kept rect
    // could still catch the point.
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{45, 5});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "fill down 0 45,5");
}

TEST(PanelControlTest, PreferredWidthCountsNearOffsets) {
    CRoot root;
    CProbe* a = new CProbe;
    CProbe* b = new CProbe;
    a->SetPlacement(10, 0, 30, 0);  // preferred width 30, at x0 = 10
    b->SetPlacement(0x10000, 0, 50, 0);
    root.AddChild(a);
    root.AddChild(b);
    Size size{};
    root.GetPreferredSize(&size);
    // The widest child decides, not the sum: the first reaches 10 + 30 = 40 and the second 50.
    EXPECT_EQ(size.cx, 50);

    CRoot second;
    CProbe* c = new CProbe;
    // 0xFFFF is a near offset of -1, so the child's right end is at 40 - 1 = 39.
    c->SetPlacement(0xFFFF, 0, 40, 0);
    second.AddChild(c);
    second.GetPreferredSize(&size);
    EXPECT_EQ(size.cx, 39);

    // A leaf that fills its parent's width asks for 64; one placed at no
    // width, for nothing.
    CProbe filling, none;
    none.SetPlacement(0, 0, 0, 0);
    filling.GetPreferredSize(&size);
    EXPECT_EQ(size.cx, 64);
    EXPECT_EQ(size.cy, 0);
    none.GetPreferredSize(&size);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);

    // Asking lays a changed tree out first.
    CRoot third;
    // Layout is not called here, so the child can only have got its 120 by 30 from the
    // GetPreferredSize call.
    third.SetSize(Size{120, 30});
    CProbe* d = new CProbe;
    third.AddChild(d);
    third.GetPreferredSize(&size);
    EXPECT_EQ(d->GetSize().cx, 120);
    EXPECT_EQ(d->GetSize().cy, 30);
}

// A root that counts what is asked of it.
class CCountingRoot final : public CRoot {
public:
    // Both overrides record the call and then pass it to the base, so the root still behaves as
    // usual while it is being counted.
    void InvalidateRect(Rect rect) override {
        rects.push_back(rect);
        CRoot::InvalidateRect(rect);
    }
    void Invalidate() override {
        ++invalidates;
        CRoot::Invalidate();
    }
    std::vector<Rect> rects;
    int invalidates = 0;
};

// A change below reaches the root: a repaint of a rect, moved into the
// root's coordinates, and a new placement, which the next paint lays out.
TEST(PanelControlTest, RepaintsAndLayoutChangesReachTheRoot) {
    CCountingRoot root;
    root.SetSize(Size{100, 100});
    CProbe* group = new CProbe;
    CProbe* leaf = new CProbe;
    root.AddChild(group);
    group->AddChild(leaf);
    group->SetPlacement(10, 20, 0x10000, 0x10000);
    CPanelRecordingPainter painter;
    root.Paint(&painter);  // laid out, nothing left to lay out
    // Setting up and laying out the tree may already have asked for repaints. They are dropped so
    // that the one left comes from the leaf.
    root.rects.clear();
    // The group sits at 10,20, so the leaf's rect 1,2,3,4 must arrive as 11,22,13,24.
    leaf->InvalidateRect(Rect{1, 2, 3, 4});
    ASSERT_EQ(root.rects.size(), 1u);
    EXPECT_EQ(root.rects[0].left, 11);
    EXPECT_EQ(root.rects[0].top, 22);
    EXPECT_EQ(root.rects[0].right, 13);
    EXPECT_EQ(root.rects[0].bottom, 24);

    root.invalidates = 0;
    leaf->SetPlacement(0, 0, 30, 40);
    // Only the fact that a repaint was asked for matters; the number of requests is left open.
    EXPECT_GT(root.invalidates, 0);
    root.Paint(&painter);
    EXPECT_EQ(leaf->GetSize().cx, 30);
    EXPECT_EQ(leaf->GetSize().cy, 40);
}

// A plain container is open: Tab reaches the controls inside it.
TEST(PanelControlTest, TabEntersAPlainContainer) {
    CRoot root;
    CProbe* a = new CProbe(nullptr, "a", true);
    CControl* plain = new CControl(CONTROL_TYPE_GENERIC);
    CProbe* b = new CProbe(nullptr, "b", true);
    root.AddChild(a);
    root.AddChild(plain);
    plain->AddChild(b);
    CControl::SetFocusControl(a);
    // The container itself does not take the focus: one Tab goes from a straight to b inside it.
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_TAB, 0, 0));
    EXPECT_EQ(CControl::GetFocusControl(), b);
    // From a focused container Tab starts with its own first leaf.
    CControl::SetFocusControl(plain);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_TAB, 0, 0));
    EXPECT_EQ(CControl::GetFocusControl(), b);
    CControl::SetFocusControl(nullptr);

    // Both start at 7 to show that GetOffset writes zeros even when it returns false.
    int x = 7, y = 7;
    EXPECT_FALSE(plain->GetOffset(&x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(PanelControlTest, OverlapsGoToTheFirstChildAndCaptureWins) {
    std::vector<std::string> log;
    CRoot root;
    root.SetSize(Size{100, 100});
    CProbe* first = new CProbe(&log, "first");
    CProbe* second = new CProbe(&log, "second");
    root.AddChild(first);
    root.AddChild(second);
    first->SetPlacement(0, 0, 60, 60);
    second->SetPlacement(40, 40, 100, 100);
    root.Layout();
    // 50,50 lies in both children, which overlap from 40 to 60, and the one added first gets it.
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{50, 50});
    second->SetCapture(true);
    // Under capture the hit test is skipped, but the point is still made relative to the target:
    // 10 - 40 = -30 on each axis, outside the control that receives it. Once the capture is
    // released, the same click goes to the first child again.
    root.OnMouseDown(PANEL_BUTTON_RIGHT, 0, Point{10, 10});
    second->SetCapture(false);
    root.OnMouseDown(PANEL_BUTTON_RIGHT, 0, Point{10, 10});
    const std::vector<std::string> expected = {"first down 0 50,50", "second down 2 -30,-30", "first down 2 10,10"};
    EXPECT_EQ(log, expected);
}

TEST(PanelControlTest, TabWalksFocusableControlsInPostOrderWithoutWrapping) {
    CRoot root;
    CProbe* a = new CProbe(nullptr, "a", true);
    CProbe* group = new CProbe(nullptr, "group");
    CProbe* b = new CProbe(nullptr, "b", true);
    CProbe* hidden = new CProbe(nullptr, "hidden");
    CProbe* inside = new CProbe(nullptr, "inside", true);
    CProbe* c = new CProbe(nullptr, "c", true);
    root.AddChild(a);
    root.AddChild(group);
    group->AddChild(b);
    root.AddChild(hidden);
    hidden->AddChild(inside);
    // The probe inside can take the focus itself; only its collapsed parent keeps Tab away from
    // it.
    hidden->collapsed = true;
    root.AddChild(c);

    // This needs the focus to be empty at the start, so a focus left behind by an earlier test
    // would break it.
    EXPECT_FALSE(root.OnKeyDown(PANEL_KEY_TAB, 0, 0));  // no focus: nothing
    CControl::SetFocusControl(a);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_TAB, 0, 0));
    EXPECT_EQ(CControl::GetFocusControl(), b);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_TAB, 0, 0));
    EXPECT_EQ(CControl::GetFocusControl(), c);  // the collapsed roll-out is skipped
    // Tab counts as handled even at the last control, where the focus has nowhere to go.
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_TAB, 0, 0));
    EXPECT_EQ(CControl::GetFocusControl(), c);  // the last keeps the focus
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_TAB, PANEL_MOD_SHIFT, 0));
    EXPECT_EQ(CControl::GetFocusControl(), b);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_TAB, PANEL_MOD_SHIFT, 0));
    EXPECT_EQ(CControl::GetFocusControl(), a);
    CControl::SetFocusControl(nullptr);
}

TEST(PanelControlTest, ParentDestructionDeletesOwnedChildrenAndDetachesPublicOnes) {
    CProbe* kept = new CProbe(nullptr, "kept", true, 1);
    {
        CRoot root;
        CProbe* owned = new CProbe(nullptr, "owned", true);
        root.AddChild(owned);
        root.AddChild(kept);
        // The focus is put on the child that is about to be deleted, so the static pointer would
        // dangle if destruction did not clear it.
        CControl::SetFocusControl(owned);
    }
    EXPECT_EQ(CControl::GetFocusControl(), nullptr);
    EXPECT_EQ(kept->GetParent(), nullptr);
    // Only the detached child is deleted here; the root has already deleted the other one.
    delete kept;
}

TEST(PanelControlTest, AFocusInADyingTreeGoesWithoutCallsIntoIt) {
    // A child whose destruction clears the focus (as a tooltip does) must
    // not reach a focused sibling whose tree is half gone.
    struct CClearer : CControl {
        CClearer() : CControl(CONTROL_TYPE_GENERIC) {}
        ~CClearer() override { SetFocusControl(nullptr); }
    };
    struct CLoud : CControl {
        CLoud() : CControl(CONTROL_TYPE_GENERIC) {}
        // Tells a dropped focus from a properly withdrawn one: a focus-lost call during teardown
        // would walk up to the dying root and end the process.
        void OnFocus(bool gained) override {
            if (!gained)
                GetRoot();  // fatal once the root is no longer a window
        }
    };
    {
        CRoot root;
        root.AddChild(new CClearer);
        CLoud* loud = new CLoud;
        root.AddChild(loud);
        CControl::SetFocusControl(loud);
    }
    EXPECT_EQ(CControl::GetFocusControl(), nullptr);
}

TEST(PanelControlTest, NotificationsPostedInACallbackRunInTheSameFlush) {
    struct Context {
        CRoot* root;
        std::vector<std::string> calls;
    } context;
    CRoot root;
    context.root = &root;
    auto callback = [](void* user, const char* name, int argument) {
        Context* ctx = static_cast<Context*>(user);
        ctx->calls.push_back(std::string(name) + ":" + std::to_string(argument));
        // Only the first notification posts another, so the chain ends after one step and the
        // flush can finish.
        if (argument == 1)
            ctx->root->PostNotify(+[](void* u, const char* n, int a) {
                static_cast<Context*>(u)->calls.push_back(std::string(n) + ":" + std::to_string(a));
            }, user, "inner", 9);
    };
    root.PostNotify(callback, &context, "first", 1);
    root.PostNotify(callback, &context, "second", 2);
    root.FlushNotifies();
    // The inner call was posted while the first one ran, yet it comes after the second: new
    // entries join the end of the queue.
    const std::vector<std::string> expected = {"first:1", "second:2", "inner:9"};
    EXPECT_EQ(context.calls, expected);
    // A second flush adds no calls, so entries that have run do not stay queued.
    root.FlushNotifies();
    EXPECT_EQ(context.calls.size(), 3u);
}

TEST(PanelControlTest, KeysAndCharactersTranslate) {
    // Several keys can share one code: 107 and 187 both give PANEL_KEY_PLUS, 109 and 189 both
    // PANEL_KEY_MINUS. Letters pass unchanged. Input and output numbers overlap, so a code must
    // not be translated twice: 8 goes in as backspace and gives 18, while 8 as a result means
    // plus.
    const struct {
        uint32_t vk;
        int code;
    } keys[] = {{8, 18}, {9, 22}, {13, 20}, {27, 9}, {32, 21}, {33, 27}, {34, 26}, {35, 23}, {36, 24},
                {37, 29}, {38, 31}, {39, 30}, {40, 28}, {46, 19}, {107, 8}, {187, 8}, {109, 106}, {189, 106},
                {219, 10}, {221, 13}, {20, 5}, {65, 65}};
    for (const auto& k : keys)
        EXPECT_EQ(PanelTranslateKey(k.vk), k.code) << k.vk;
    // Control characters 3, 24 and 22 become the copy, cut and paste codes. Tab (9) and escape
    // (27) give -1 here, although the key table above translates both.
    const struct {
        uint32_t ch;
        int out;
    } chars[] = {{3, 256}, {24, 257}, {22, 258}, {8, 18}, {13, 20}, {0, 0}, {1, 1}, {2, -1}, {'a', 'a'}, {9, -1}, {27, -1}, {29, -1}, {30, 30}};
    for (const auto& c : chars)
        EXPECT_EQ(PanelTranslateChar(c.ch), c.out) << c.ch;
}

// A child owns its left and top edges, not its right and bottom ones; a
// point over no child reaches nobody.
TEST(PanelControlTest, HitsTakeTheNearEdgesAndNothingOutsideTheChildren) {
    std::vector<std::string> log;
    CRoot root;
    root.SetSize(Size{100, 100});
    const char* tags[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) {
        CProbe* probe = new CProbe(&log, tags[i]);
        root.AddChild(probe);
        // Lays the four out as a two by two grid of 50 pixel cells. The last one is only 40 high,
        // which leaves a strip from y = 90 down that no child covers.
        const uint32_t x = i % 2 ? 50 : 0, y = i / 2 ? 50 : 0;
        probe->SetPlacement(x, y, x + 50, y + (i == 3 ? 40 : 50));
    }
    root.Layout();
    // Six points give five log entries: 99,89 is the last row of d, and 99,90 is already below it.
    const Point points[] = {{49, 49}, {50, 0}, {0, 50}, {50, 50}, {99, 89}, {99, 90}};
    for (const Point& p : points)
        root.OnMouseDown(PANEL_BUTTON_LEFT, 0, p);
    EXPECT_EQ(log, (std::vector<std::string>{"a down 0 49,49", "b down 0 0,0", "c down 0 0,0", "d down 0 0,0",
                                             "d down 0 49,39"}));
    root.OnMouseDoubleClick(PANEL_BUTTON_LEFT, 0, Point{99, 95});
    root.OnMouseMove(0, Point{99, 95});
    EXPECT_EQ(log.size(), 5u);
}

// Key releases go to the focused control, and nowhere without one.
TEST(PanelControlTest, KeyUpGoesToTheFocus) {
    struct CKeys : CControl {
        CKeys() : CControl(CONTROL_TYPE_GENERIC) {}
        bool OnKeyUp(int key, int modifiers) override {
            // Packs key and modifiers into one number: enter (20) with modifier 4 is stored as
            // 204.
            seen.push_back(key * 10 + modifiers);
            return true;
        }
        std::vector<int> seen;
    };
    CRoot root;
    CKeys* keys = new CKeys;
    root.AddChild(keys);
    EXPECT_FALSE(root.OnKeyUp(PANEL_KEY_ENTER, 0));
    CControl::SetFocusControl(keys);
    EXPECT_TRUE(root.OnKeyUp(PANEL_KEY_ENTER, 4));
    EXPECT_EQ(keys->seen, std::vector<int>{PANEL_KEY_ENTER * 10 + 4});
    // With the focus on the root itself, the root must not forward the key to its own handler
    // again.
    CControl::SetFocusControl(&root);
    EXPECT_FALSE(root.OnKeyUp(PANEL_KEY_ENTER, 0)) << "the focus itself passes nothing on";
    CControl::SetFocusControl(nullptr);
}

TEST(PanelControlDeathTest, MisuseIsFatal) {
    // A probe without a parent has no root with a native window to carry the caret. The pattern
    // matches the text of the failed check, so rewording that check breaks this test.
    EXPECT_DEATH(
        {
            CProbe orphan;
            orphan.CreateCaret(Size{1, 1});
        },
        "ptr->HasPublicHandle\\(\\)");
    // 7 is outside the four relations, which run from 0 to 3.
    EXPECT_DEATH(
        {
            CRoot root;
            root.GetRelative(7, nullptr);
        },
        "No valid case for switch variable 'relation'");
    // 0x50000 holds relation 5, one past PLACE_THREE_QUARTERS.
    EXPECT_DEATH(
        {
            CProbe probe;
            probe.SetPlacement(0x50000, 0, 0, 0);
            Rect r{};
            probe.CalcRect(&r, Size{10, 10});
        },
        "PLACE_REL\\(m_placement.x0\\)");
}

}  // namespace
