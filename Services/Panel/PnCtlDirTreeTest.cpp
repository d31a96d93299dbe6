#include "Services/Panel/PnCtlDirTree.h"

#include "Core/Basics/Str.h"
#include "Services/Panel/PnCtlList.h"
#include "Services/Panel/PnCtlScroll.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnTestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

using namespace NPanel;
using NPanel::IFileBrowser::CPanelDirTree;

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// Nodes are indices into a table: 0 the root, with children per node.
class CSource final : public IPanelDirSource {
public:
    struct Node {
        std::u16string text;
        std::vector<uintptr_t> children;
        bool expanded;
    };
    std::vector<Node> nodes;

    // The tree always asks about the first level of expansion (1).
    void Collapse(uintptr_t node, int level) override {
        EXPECT_EQ(level, 1);
        nodes[node].expanded = false;
    }
    uint32_t GetChildCount(uintptr_t node) override { return static_cast<uint32_t>(nodes[node].children.size()); }
    uintptr_t GetChild(uintptr_t node, uint32_t index) override { return nodes[node].children[index]; }
    void GetNodeText(uintptr_t node, wchar* buffer, uint32_t capacity) override {
        StrCopy(buffer, nodes[node].text.c_str(), capacity);
    }
    uintptr_t GetRoot() override { return 0; }
    void Expand(uintptr_t node, int level) override {
        EXPECT_EQ(level, 1);
        nodes[node].expanded = true;
    }
    bool IsExpanded(uintptr_t node, int level) override {
        EXPECT_EQ(level, 1);
        return nodes[node].expanded;
    }
};

CSource MakeSource() {
    CSource source;
    source.nodes = {{u"root", {1, 2}, false},   {u"Art", {3, 4}, false}, {u"art", {}, false},
                    {u"Models", {}, false}, {u"Textures", {}, false}};
    return source;
}

// A root that counts the repaints its controls ask for.
class CCountingRoot : public CPanelTestRoot {
public:
    void InvalidateRect(Rect rect) override {
        (void)rect;
        ++repaints;
    }
    int repaints = 0;
};

struct Fixture {
    explicit Fixture(CSource* source, uint32_t capacity = 64) {
        root.SetSize(Size{120, 40});
        tree = static_cast<CPanelDirTree*>(PanelDirTreeCreate(source, capacity, path, 0));
        tree->SetName("tree");
        tree->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
        root.AddChild(tree);
        root.Layout();
    }
    ~Fixture() { CControl::SetFocusControl(nullptr); }
    Point Row(int row) const { return Point{20, 2 + LIST_ROW_HEIGHT * row + 3}; }

    CCountingRoot root;
    wchar path[64] = {};
    CPanelDirTree* tree;
};

TEST(PanelDirTreeTest, DoubleClicksExpandAndCollapseAndTheRangeFollows) {
    CSource source = MakeSource();
    Fixture f(&source);
    EXPECT_TRUE(source.nodes[0].expanded);  // the root opens at creation
    EXPECT_EQ(f.tree->GetRows().Count(), 3u);
    f.root.OnMouseDoubleClick(PANEL_BUTTON_LEFT, 0, f.Row(1));  // "Art"
    ASSERT_EQ(f.tree->GetRows().Count(), 5u);
    EXPECT_EQ(f.tree->GetRows()[2], 3u);
    auto* bar = static_cast<CScrollBar*>(f.tree->GetScrollBar());
    bar->OnMouseWheel(-2000, 0, Point{0, 0});  // to the end of the range
    EXPECT_EQ(bar->GetPosition(), 5 * LIST_ROW_HEIGHT - (40 - 4));
    bar->OnMouseWheel(2000, 0, Point{0, 0});
    f.root.OnMouseDoubleClick(PANEL_BUTTON_LEFT, 0, f.Row(1));
    EXPECT_EQ(f.tree->GetRows().Count(), 3u);
}

TEST(PanelDirTreeTest, ClickWritesTheNodeTextCutToTheBuffer) {
    CSource source = MakeSource();
    Fixture f(&source, 3);
    f.root.OnMouseDown(PANEL_BUTTON_LEFT, 0, f.Row(1));
    EXPECT_EQ(std::u16string(f.path), u"Ar");
    EXPECT_EQ(f.tree->GetPicked(), 1);
    EXPECT_EQ(CControl::GetFocusControl(), f.tree);
    CControl::SetFocusControl(nullptr);
    f.root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{20, 38});  // below the rows
    EXPECT_EQ(f.tree->GetPicked(), 1);
    EXPECT_EQ(std::u16string(f.path), u"Ar");
    EXPECT_EQ(CControl::GetFocusControl(), f.tree);
}

// The row is (scroll + y - 2) / 12, truncated: the 2-pixel gutter above the
// first row belongs to it.
TEST(PanelDirTreeTest, RowsFollowTheTruncatingFormula) {
    CSource source = MakeSource();
    Fixture f(&source);
    const struct {
        int y;
        int row;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {13, 0}, {14, 1}, {37, 2}, {38, -1}};
    for (const auto& c : cases) {
        f.path[0] = 0;
        f.root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{20, c.y});
        const char16_t* expected[] = {u"root", u"Art", u"art"};
        EXPECT_EQ(std::u16string(f.path), c.row >= 0 ? expected[c.row] : u"") << c.y;
    }
    // Over the scroll bar nothing is picked.
    f.path[0] = 0;
    f.root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{120 - LIST_SCROLL_WIDTH, 5});
    EXPECT_EQ(std::u16string(f.path), u"");
}

// A pick is told to the owner and repainted; other buttons and the scroll
// bar's strip pick nothing and leave the focus alone.
TEST(PanelDirTreeTest, OnlyALeftPressOnTheTreePicksAndNotifies) {
    CSource source = MakeSource();
    Fixture f(&source);
    std::vector<int> notified;
    f.tree->SetCallback(+[](void* user, const char*, int argument) {
        static_cast<std::vector<int>*>(user)->push_back(argument);
    }, &notified);
    f.root.Layout();  // the scroll bar takes its place at the right
    f.root.OnMouseDown(PANEL_BUTTON_RIGHT, 0, f.Row(1));
    f.root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{120 - LIST_SCROLL_WIDTH, f.Row(1).y});
    f.root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{120 - LIST_SCROLL_WIDTH, f.Row(1).y});
    f.root.FlushNotifies();
    EXPECT_EQ(std::u16string(f.path), u"");
    EXPECT_TRUE(notified.empty());
    EXPECT_NE(CControl::GetFocusControl(), f.tree);
    const int before = f.root.repaints;
    f.root.OnMouseDown(PANEL_BUTTON_LEFT, 0, f.Row(2));
    f.root.FlushNotifies();
    EXPECT_EQ(std::u16string(f.path), u"art");
    EXPECT_EQ(notified, std::vector<int>{1});
    EXPECT_GT(f.root.repaints, before);
}

// Only a left double click on a row opens or closes it, the root included;
// one below the rows does nothing, one on the scroll bar presses it.
TEST(PanelDirTreeTest, DoubleClicksToggleOnlyTheRowUnderALeftButton) {
    CSource source = MakeSource();
    Fixture f(&source);
    f.root.OnMouseDoubleClick(PANEL_BUTTON_RIGHT, 0, f.Row(1));
    EXPECT_FALSE(source.nodes[1].expanded);
    f.root.OnMouseDoubleClick(PANEL_BUTTON_LEFT, 0, Point{20, 38});
    EXPECT_EQ(f.tree->GetRows().Count(), 3u);
    const int before = f.root.repaints;
    f.root.OnMouseDoubleClick(PANEL_BUTTON_LEFT, 0, f.Row(1));
    EXPECT_EQ(f.tree->GetRows().Count(), 5u);
    EXPECT_GT(f.root.repaints, before);
    // On the scroll bar's lower button: one line down.
    auto* bar = static_cast<CScrollBar*>(f.tree->GetScrollBar());
    f.root.Layout();  // the tree's own children, now that it has its size
    f.root.OnMouseDoubleClick(PANEL_BUTTON_LEFT, 0, Point{120 - LIST_SCROLL_WIDTH, 38});
    f.root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{120 - LIST_SCROLL_WIDTH, 38});
    EXPECT_EQ(bar->GetPosition(), LIST_ROW_HEIGHT);
    EXPECT_EQ(f.tree->GetRows().Count(), 5u);
    bar->OnMouseWheel(2000, 0, Point{0, 0});
    f.root.OnMouseDoubleClick(PANEL_BUTTON_LEFT, 0, f.Row(0));  // the root closes
    EXPECT_EQ(f.tree->GetRows().Count(), 1u);
}

// Without a path buffer a pick writes nothing and is still told.
TEST(PanelDirTreeTest, APickWithoutAPathBufferWritesNothing) {
    CSource source = MakeSource();
    CPanelTestRoot root;
    root.SetSize(Size{120, 40});
    CControl* tree = PanelDirTreeCreate(&source, 64, nullptr, 0);
    tree->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    root.AddChild(tree);
    root.Layout();
    int notices = 0;
    tree->SetCallback(+[](void* user, const char*, int) { ++*static_cast<int*>(user); }, &notices);
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{20, 5});
    root.FlushNotifies();
    EXPECT_EQ(static_cast<CPanelDirTree*>(tree)->GetPicked(), 0);
    EXPECT_EQ(notices, 1);
    CControl::SetFocusControl(nullptr);
}

TEST(PanelDirTreeTest, PickedTextHighlightsEveryNodeThatMatchesBlindToCase) {
    CSource source = MakeSource();
    Fixture f(&source);
    StrCopy(f.path, u"ART", 64);
    CPanelTestPicture picture(120, 40);
    f.root.Paint(picture.Painter());
    // Rows 1 and 2 ("Art", "art") are inverted right of their text, row 0 not.
    const uint32_t plain = picture.At(90, 2 + 5);
    EXPECT_EQ(picture.At(90, 2 + 12 + 5 - 2), plain ^ 0xFFFFFFu);
    EXPECT_EQ(picture.At(90, 2 + 24 + 5 - 2), plain ^ 0xFFFFFFu);

    // A collapsed node with children shows a plus: the vertical stroke at
    // x - 5 of its row; a childless one does not.
    uint32_t text = 0;
    PanelGetColor(&text, 2);
    const int base = 2 + 10;  // indent of the root's children
    EXPECT_EQ(picture.At(base - 5, 12 - 2 + 5), text & 0xFFFFFF);  // "Art": y = row top + 5
    EXPECT_NE(picture.At(base - 5, 24 - 2 + 5), text & 0xFFFFFF);  // "art"
}

}  // namespace
