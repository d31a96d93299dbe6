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
    explicit CProbe(std::vector<std::string>* log = nullptr, const char* tag = "", bool focusable = false,
                    int publicHandle = 0)
        : CControl(CONTROL_TYPE_GENERIC), m_log(log), m_tag(tag), m_focusable(focusable), m_public(publicHandle) {}
    bool CanFocus() override { return m_focusable; }
    int HasPublicHandle() override { return m_public; }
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
    const Rect reversed = Resolve(50, 0, 40, 0x10000, Size{200, 80});
    EXPECT_EQ(reversed.left | reversed.top | reversed.right | reversed.bottom, 0);
}

TEST(PanelControlTest, ArrangeSizesChildrenAndAZeroRectIsNeverHit) {
    std::vector<std::string> log;
    CRoot root;
    root.SetSize(Size{200, 100});
    CProbe* fill = new CProbe(&log, "fill");
    CProbe* empty = new CProbe(&log, "empty");
    root.AddChild(empty);
    root.AddChild(fill);
    empty->SetPlacement(50, 0, 40, 0x10000);
    root.Layout();
    EXPECT_EQ(fill->GetSize().cx, 200);
    EXPECT_EQ(fill->GetSize().cy, 100);
    EXPECT_EQ(empty->GetSize().cx, 0);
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
    EXPECT_EQ(size.cx, 50);

    CRoot second;
    CProbe* c = new CProbe;
    c->SetPlacement(0xFFFF, 0, 40, 0);
    second.AddChild(c);
    second.GetPreferredSize(&size);
    EXPECT_EQ(size.cx, 39);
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
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{50, 50});
    second->SetCapture(true);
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
    hidden->collapsed = true;
    root.AddChild(c);

    EXPECT_FALSE(root.OnKeyDown(PANEL_KEY_TAB, 0, 0));  // no focus: nothing
    CControl::SetFocusControl(a);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_TAB, 0, 0));
    EXPECT_EQ(CControl::GetFocusControl(), b);
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_TAB, 0, 0));
    EXPECT_EQ(CControl::GetFocusControl(), c);  // the collapsed roll-out is skipped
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
        CControl::SetFocusControl(owned);
    }
    EXPECT_EQ(CControl::GetFocusControl(), nullptr);
    EXPECT_EQ(kept->GetParent(), nullptr);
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
        if (argument == 1)
            ctx->root->PostNotify(+[](void* u, const char* n, int a) {
                static_cast<Context*>(u)->calls.push_back(std::string(n) + ":" + std::to_string(a));
            }, user, "inner", 9);
    };
    root.PostNotify(callback, &context, "first", 1);
    root.PostNotify(callback, &context, "second", 2);
    root.FlushNotifies();
    const std::vector<std::string> expected = {"first:1", "second:2", "inner:9"};
    EXPECT_EQ(context.calls, expected);
    root.FlushNotifies();
    EXPECT_EQ(context.calls.size(), 3u);
}

TEST(PanelControlTest, KeysAndCharactersTranslate) {
    const struct {
        uint32_t vk;
        int code;
    } keys[] = {{8, 18}, {9, 22}, {13, 20}, {27, 9}, {32, 21}, {33, 27}, {34, 26}, {35, 23}, {36, 24},
                {37, 29}, {38, 31}, {39, 30}, {40, 28}, {46, 19}, {107, 8}, {187, 8}, {109, 106}, {189, 106},
                {219, 10}, {221, 13}, {20, 5}, {65, 65}};
    for (const auto& k : keys)
        EXPECT_EQ(PanelTranslateKey(k.vk), k.code) << k.vk;
    const struct {
        uint32_t ch;
        int out;
    } chars[] = {{3, 256}, {24, 257}, {22, 258}, {8, 18}, {13, 20}, {1, 1}, {'a', 'a'}, {9, -1}, {27, -1}};
    for (const auto& c : chars)
        EXPECT_EQ(PanelTranslateChar(c.ch), c.out) << c.ch;
}

TEST(PanelControlDeathTest, MisuseIsFatal) {
    EXPECT_DEATH(
        {
            CProbe orphan;
            orphan.CreateCaret(Size{1, 1});
        },
        "ptr->HasPublicHandle\\(\\)");
    EXPECT_DEATH(
        {
            CRoot root;
            root.GetRelative(7, nullptr);
        },
        "No valid case for switch variable 'relation'");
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
