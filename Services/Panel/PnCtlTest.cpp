/*
 * Tests buttons, check boxes, radio groups, images, labels and tooltips by sending them input and
 * reading back bound values, notifications and pixels. Events sent through the root use its
 * coordinates and reach a control by position, capture or focus; events sent straight to a control
 * use that control's own pixels. Some notifications are queued, so the helpers and tests flush
 * them before they count. Focus and capture are static in CControl and shared by all roots, so
 * tests clear the focus and end a hover or press before their controls go away. The tooltip tests
 * need a native window and are skipped without SDL video.
 */
#include "Services/Panel/PnCtlButton.h"

#include "Kits/Window/Window.h"
#include "Services/Panel/PnCtlCheckBox.h"
#include "Services/Panel/PnCtlImage.h"
#include "Services/Panel/PnCtlLabel.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnTestSupport.h"
#include "Services/Panel/PnToolTip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NPanel;

namespace {

using CRoot = CPanelTestRoot;

// Stores each call as "name:argument", for example "go:1", so one comparison checks sender,
// argument and order. The control needs a name before it notifies.
struct Notified {
    std::vector<std::string> calls;
    static void Record(void* user, const char* name, int argument) {
        static_cast<Notified*>(user)->calls.push_back(std::string(name) + ":" + std::to_string(argument));
    }
};

// Scales a colour by n / d with PanelScaleColor, which takes n before the colour and d after it.
// The expected shades come from the library's own function, so the table test checks which
// fraction belongs to which pixel, not how the scaling rounds.
uint32_t Scale(uint32_t color, uint32_t n, uint32_t d) {
    uint32_t out = 0;
    PanelScaleColor(&out, n, color, d);
    return out;
}

TEST(PanelControlsTest, ButtonFaceFollowsThePixelTable) {
    const uint32_t face = 0xFF335478;
    PanelImage* image = PanelButtonFaceCreate(Size{20, 10}, face, false);
    ASSERT_NE(image, nullptr);
    const uint32_t* px = reinterpret_cast<const uint32_t*>(image->pixels);
    uint32_t back = 0;
    PanelGetColor(&back, 8);
    // The image is 20 pixels wide with one 32-bit value each and no padding between rows, so pixel
    // (10, 2) is entry 50.
    auto at = [&](int x, int y) { return px[y * 20 + x]; };
    // Row 0, 1, 2, the inner gradient (n = 4) and the last three rows.
    EXPECT_EQ(at(0, 0), back);
    EXPECT_EQ(at(1, 0), Scale(back, 83, 100));
    EXPECT_EQ(at(10, 0), Scale(back, 69, 100));
    EXPECT_EQ(at(19, 1), Scale(back, 124, 100));
    EXPECT_EQ(at(10, 1), 0u);
    EXPECT_EQ(at(10, 2), Scale(face, 217, 100));
    EXPECT_EQ(at(2, 3), Scale(face, 168, 100));
    // Down the gradient the shade drops by ten hundredths a row: 100 in row 3, 90 in row 4 and 70
    // in row 6.
    EXPECT_EQ(at(10, 3), Scale(face, 100, 100));
    EXPECT_EQ(at(10, 4), Scale(face, 90, 100));
    EXPECT_EQ(at(10, 6), Scale(face, 70, 100));
    EXPECT_EQ(at(17, 5), Scale(face, 68, 225));
    EXPECT_EQ(at(1, 6), 0u);
    EXPECT_EQ(at(10, 7), Scale(face, 58, 100));
    EXPECT_EQ(at(0, 8), Scale(back, 81, 97));
    EXPECT_EQ(at(10, 9), Scale(back, 144, 97));
    EXPECT_EQ(at(18, 9), Scale(back, 120, 100));
    PanelImageDestroy(image);

    PanelImage* pressed = PanelButtonFaceCreate(Size{20, 10}, face, true);
    // This is pixel (10, 2), which has 217 / 100 of the face colour when released and 62 / 100
    // when pressed.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(pressed->pixels)[2 * 20 + 10], Scale(face, 62, 100));
    PanelImageDestroy(pressed);
    // A side of 5 is too small in either direction and gives null, so a caller must check the
    // result before using its pixels.
    EXPECT_EQ(PanelButtonFaceCreate(Size{20, 5}, face, false), nullptr);
    EXPECT_EQ(PanelButtonFaceCreate(Size{5, 20}, face, false), nullptr);
}

TEST(PanelControlsTest, ButtonClicksOnlyWhenReleasedInsideOrBySpace) {
    CRoot root;
    Notified notified;
    CControl* button = PanelButtonCreate(u"Go");
    button->SetName("go");
    button->SetCallback(Notified::Record, &notified);
    root.AddChild(button);
    root.SetSize(Size{40, 20});
    root.Layout();
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{5, 5});
    EXPECT_EQ(CControl::GetFocusControl(), button);
    root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{50, 5});  // outside: captured, cancelled
    // Flushed before the check, since a click still waiting in the queue would make the empty list
    // prove nothing.
    root.FlushNotifies();
    EXPECT_TRUE(notified.calls.empty());
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{5, 5});
    root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{6, 6});
    root.FlushNotifies();
    ASSERT_EQ(notified.calls.size(), 1u);
    // The key is sent to the root and reaches the button through the focus that the mouse press
    // gave it.
    EXPECT_TRUE(root.OnKeyDown(PANEL_KEY_SPACE, 0, 0));
    root.FlushNotifies();
    EXPECT_EQ(notified.calls.size(), 1u);  // reported on release
    EXPECT_TRUE(root.OnKeyUp(PANEL_KEY_SPACE, 0));
    root.FlushNotifies();
    EXPECT_EQ(notified.calls, (std::vector<std::string>{"go:1", "go:1"}));
    CControl::SetFocusControl(nullptr);
}

// Clicks a control of the root at its centre.
void Click(CRoot& root, CControl* control) {
    // Both events land two pixels in from the control's top left corner, so it must be larger than
    // that. The position is read from the control, so the root has to be laid out first.
    const Point at{control->GetPosition().x + 2, control->GetPosition().y + 2};
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, at);
    root.OnMouseUp(PANEL_BUTTON_LEFT, 0, at);
    root.FlushNotifies();
}

TEST(PanelControlsTest, MaskedCheckBoxSetsAndClearsItsBits) {
    CRoot root;
    root.SetSize(Size{100, 20});
    int value = 3;
    // The mask 4 is the only bit the box may touch: 3 becomes 3 | 4 = 7 and then 3 again, with the
    // two low bits kept.
    CControl* box = PanelCheckBoxCreateMask(0, &value, 4);
    root.AddChild(box);
    box->SetPlacement(0, 0, 16, 16);
    root.Layout();
    Click(root, box);
    EXPECT_EQ(value, 7);
    Click(root, box);
    EXPECT_EQ(value, 3);

    // Pressed, moved out and released: unchanged, drawn released.
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{2, 2});
    // x = 60 is well outside the 16 pixel box, yet the release still reaches it and ends the press
    // without a toggle.
    root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{60, 2});
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(static_cast<ICheckBox::CCheckBox*>(box)->IsPressed());

    // The value 2 counts as on when the box is created but as off after a refresh. Both results
    // are fixed here, so the two ways of reading the value can't be merged without changing one of
    // them.
    int plain = 2;
    CControl* second = PanelCheckBoxCreate(0, &plain);
    root.AddChild(second);
    EXPECT_TRUE(static_cast<ICheckBox::CCheckBox*>(second)->IsOn());
    second->RefreshValue();
    EXPECT_FALSE(static_cast<ICheckBox::CCheckBox*>(second)->IsOn());
    CControl::SetFocusControl(nullptr);
}

TEST(PanelControlsTest, RadioGroupKeepsExactlyOneOn) {
    CRoot root;
    root.SetSize(Size{200, 20});
    Notified notified;
    int bits[4] = {0, 0, 0, 0};
    int choice = 0;
    CControl* boxes[4];
    const char* names[4] = {"a", "b", "c", "plain"};
    for (int i = 0; i < 4; ++i) {
        // The first three boxes form one radio group, opened by the first; the fourth has no radio
        // style and stands outside it.
        const uint32_t style = i == 3 ? 0u : (CHECK_BOX_RADIO | (i == 0 ? CHECK_BOX_GROUP_START : 0u));
        boxes[i] = PanelCheckBoxCreate(style, &bits[i]);
        boxes[i]->SetName(names[i]);
        boxes[i]->SetCallback(Notified::Record, &notified);
        root.AddChild(boxes[i]);
        boxes[i]->SetPlacement(static_cast<uint32_t>(i * 20), 0, static_cast<uint32_t>(i * 20 + 16), 16);
        // Each radio box gets the number it stands for in choice, so choosing "c" stores 2. The
        // plain box is not tied to the variable.
        if (i < 3)
            CheckBoxSetRadio(boxes[i], &choice, i);
    }
    root.Layout();
    EXPECT_EQ(bits[0], 1);  // choice 0 switched A on
    Click(root, boxes[3]);
    EXPECT_EQ(bits[3], 1);
    Click(root, boxes[2]);
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[1], 0);
    EXPECT_EQ(bits[2], 1);
    EXPECT_EQ(bits[3], 1);  // the plain box after the group keeps its state
    // Clicking the radio box that is already on must neither switch it off nor notify, so the
    // count has to stay the same.
    const size_t before = notified.calls.size();
    Click(root, boxes[2]);
    EXPECT_EQ(notified.calls.size(), before);
    EXPECT_EQ(choice, 2);
    CControl::SetFocusControl(nullptr);
}

// Groups end at a plain box and at the next group start; other controls
// between their buttons are passed over.
TEST(PanelControlsTest, RadioGroupsEndAtAPlainBoxAndAtTheNextGroupStart) {
    CRoot root;
    root.SetSize(Size{300, 20});
    struct Item {
        const char* name;
        uint32_t style;  // ~0u: a label
    };
    const uint32_t radio = CHECK_BOX_RADIO;
    const uint32_t start = CHECK_BOX_RADIO | CHECK_BOX_GROUP_START;
    // The groups are {a0, a1}, {b0, b1, b2} and {c0}. The last has no start flag and is separate
    // only because the plain box p comes before it.
    const Item items[] = {{"a0", start}, {"a1", radio}, {"gap", ~0u},   {"b0", start}, {"gap2", ~0u},
                          {"b1", radio}, {"b2", radio}, {"p", 0u},      {"c0", radio}};
    int bits[9] = {};
    CControl* controls[9];
    for (int i = 0; i < 9; ++i) {
        controls[i] = items[i].style == ~0u ? PanelLabelCreate(u"-") : PanelCheckBoxCreate(items[i].style, &bits[i]);
        root.AddChild(controls[i]);
        controls[i]->SetPlacement(static_cast<uint32_t>(i * 20), 0, static_cast<uint32_t>(i * 20 + 16), 16);
    }
    root.Layout();
    // Writes one character for each item in order: a dash for a label, otherwise 1 or 0 for its
    // bit.
    const auto on = [&] {
        std::string out;
        for (int i = 0; i < 9; ++i)
            out += items[i].style == ~0u ? '-' : (bits[i] ? '1' : '0');
        return out;
    };
    Click(root, controls[1]);  // a1
    Click(root, controls[6]);  // b2
    Click(root, controls[8]);  // c0, a group of its own after the plain box
    // The two literals join into one string of nine characters, split after b2 to set p and c0
    // apart.
    EXPECT_EQ(on(), "01-0-01" "01");
    // b2 is found beyond the label gap2 and the box b1, while the start flag on b0 keeps the
    // search from going back to a1.
    Click(root, controls[3]);  // b0 switches b2 off, not a1
    EXPECT_EQ(on(), "01-1-00" "01");
    Click(root, controls[0]);  // a0 switches a1 off only
    EXPECT_EQ(on(), "10-1-00" "01");
    CControl::SetFocusControl(nullptr);
}

// A state changed by the group or by the radio variable repaints the face.
TEST(PanelControlsTest, RadioStateChangesRedrawTheFace) {
    CRoot root;
    root.SetSize(Size{40, 16});
    int bits[2] = {};
    // 5 matches neither box's number, so tying the boxes to choice leaves both off for the first
    // picture.
    int choice = 5;
    CControl* first = PanelCheckBoxCreate(CHECK_BOX_RADIO | CHECK_BOX_GROUP_START, &bits[0]);
    CControl* second = PanelCheckBoxCreate(CHECK_BOX_RADIO, &bits[1]);
    root.AddChild(first);
    root.AddChild(second);
    first->SetPlacement(0, 0, 16, 16);
    second->SetPlacement(20, 0, 36, 16);
    root.Layout();
    CheckBoxSetRadio(first, nullptr, 0);  // no variable: the state stays
    EXPECT_EQ(bits[0], 0);
    CheckBoxSetRadio(first, &choice, 0);
    CheckBoxSetRadio(second, &choice, 1);
    CPanelTestPicture before(40, 16);
    root.Paint(before.Painter());
    // Boxes are 16 pixels wide at x = 0 and x = 20, so (8, 8) and (28, 8) are the matching middle
    // points of the two faces.
    const uint32_t offFace = before.At(8, 8);
    choice = 0;
    // Changing choice alone is not noticed by the box; this call compares the variable with 0
    // again and switches the box on.
    CheckBoxSetRadio(first, &choice, 0);
    EXPECT_EQ(bits[0], 1);
    CPanelTestPicture during(40, 16);
    root.Paint(during.Painter());
    const uint32_t onFace = during.At(8, 8);
    EXPECT_NE(onFace, offFace);
    // Only the second box is clicked. The first goes off through the group and must be repainted
    // as well, though it had no input.
    Click(root, second);
    CPanelTestPicture after(40, 16);
    root.Paint(after.Painter());
    EXPECT_EQ(after.At(8, 8), offFace);
    EXPECT_EQ(after.At(28, 8), onFace);
    CControl::SetFocusControl(nullptr);
}

// Space presses and releases the box; a left release toggles only inside
// the box, its right and bottom edges excluded; other buttons do nothing.
TEST(PanelControlsTest, CheckBoxKeysAndReleasePoints) {
    CRoot root;
    root.SetSize(Size{100, 40});
    int value = 0;
    CControl* control = PanelCheckBoxCreate(0, &value);
    auto* box = static_cast<ICheckBox::CCheckBox*>(control);
    root.AddChild(control);
    control->SetPlacement(10, 10, 26, 26);
    root.Layout();
    // False tells the sender that the key was not used. Enter is refused both on press and on
    // release and leaves the box unpressed.
    EXPECT_FALSE(control->OnKeyDown(PANEL_KEY_ENTER, 0, 0));
    EXPECT_FALSE(control->OnKeyUp(PANEL_KEY_ENTER, 0));
    EXPECT_FALSE(box->IsPressed());
    EXPECT_TRUE(control->OnKeyDown(PANEL_KEY_SPACE, 0, 0));
    EXPECT_TRUE(box->IsPressed());
    EXPECT_EQ(value, 0);  // on release, not on press
    {
        CPanelTestPicture pressed(100, 40);
        // Painting now makes the box draw its pressed face, without which the released picture
        // below could not reveal a stale one.
        root.Paint(pressed.Painter());
    }
    EXPECT_TRUE(control->OnKeyUp(PANEL_KEY_SPACE, 0));
    EXPECT_FALSE(box->IsPressed());
    EXPECT_EQ(value, 1);
    {
        // The released face is drawn, not the one cached while pressed.
        CPanelTestPicture released(100, 40);
        root.Paint(released.Painter());
        // The refresh makes the box build its face anew, giving a reference for the picture taken
        // right after the release.
        control->RefreshValue();
        CPanelTestPicture fresh(100, 40);
        root.Paint(fresh.Painter());
        EXPECT_EQ(released.At(18, 18), fresh.At(18, 18));
    }
    // Another button's release leaves a left press pending.
    control->OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{5, 5});
    control->OnMouseUp(PANEL_BUTTON_RIGHT, 0, Point{5, 5});
    EXPECT_TRUE(box->IsPressed());
    EXPECT_EQ(value, 1);
    control->OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{5, 5});
    EXPECT_EQ(value, 0);
    control->OnKeyDown(PANEL_KEY_SPACE, 0, 0);
    control->OnKeyUp(PANEL_KEY_SPACE, 0);
    EXPECT_EQ(value, 1);
    CControl::SetFocusControl(nullptr);

    const struct {
        Point release;  // in the box's own pixels
        int toggles;
    } cases[] = {{{0, 0}, 1}, {{15, 15}, 1}, {{16, 5}, 0}, {{5, 16}, 0}, {{-1, 5}, 0}, {{5, -1}, 0}};
    // The box is 16 by 16, so 0 to 15 is inside on both axes: (15, 15) toggles, while (16, 5) and
    // (-1, 5) do not.
    for (const auto& c : cases) {
        // The value carries over from case to case, so each one compares with its own starting
        // state and not with a fixed 0 or 1.
        const int before = value;
        control->OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{5, 5});
        EXPECT_EQ(CControl::GetFocusControl(), control);
        control->OnMouseUp(PANEL_BUTTON_LEFT, 0, c.release);
        EXPECT_EQ(value != before, c.toggles == 1) << c.release.x << "," << c.release.y;
        EXPECT_FALSE(box->IsPressed());
        // Clearing the focus each time makes the focus check above prove that this very press took
        // it.
        CControl::SetFocusControl(nullptr);
    }
    const int before = value;
    // A null result means no control took the press; a right button leaves the focus empty as
    // well.
    EXPECT_EQ(control->OnMouseDown(PANEL_BUTTON_RIGHT, 0, Point{5, 5}), nullptr);
    EXPECT_FALSE(box->IsPressed());
    EXPECT_EQ(CControl::GetFocusControl(), nullptr);
    control->OnMouseUp(PANEL_BUTTON_RIGHT, 0, Point{5, 5});
    EXPECT_EQ(value, before);
    // A double click presses as a press does; the release toggles.
    control->OnMouseDoubleClick(PANEL_BUTTON_LEFT, 0, Point{5, 5});
    EXPECT_TRUE(box->IsPressed());
    control->OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{5, 5});
    EXPECT_NE(value, before);
    // A refresh redraws the face for the bound value.
    CPanelTestPicture on(100, 40);
    root.Paint(on.Painter());
    // The value is changed behind the control's back, so the face can differ only because of the
    // refresh that follows.
    value = value ? 0 : 1;
    control->RefreshValue();
    CPanelTestPicture off(100, 40);
    root.Paint(off.Painter());
    EXPECT_NE(on.At(18, 18), off.At(18, 18));
    CControl::SetFocusControl(nullptr);
}

TEST(PanelControlsTest, ImageShowsAtItsOwnSizeAndLabelsClipWideText) {
    ::CWindow window("Controls", 40, 20, 0);
    CPainter* painter = PainterCreate(&window, true);
    const Rect all{0, 0, 40, 20};
    // Clears the whole surface to 0, so a pixel outside the image can be told from one it painted.
    painter->FillRect(&all, 0);
    uint32_t pixels[4] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
    CControl* image = PanelImageCtlCreate(Size{2, 2}, pixels);
    image->SetSize(Size{20, 20});
    image->Paint(painter);
    // The surface has 4 bytes a pixel and 40 pixels a row, so a pixel's bytes start at (y * 40 +
    // x) * 4. Byte 2 of a pixel holds red and byte 1 green.
    const uint8_t* px = painter->GetDC()->pixels;
    EXPECT_EQ(px[(1 * 40 + 1) * 4 + 2], 0xFF);
    // (3, 3) lies inside the 20 by 20 control but outside the 2 by 2 image, which is not stretched
    // to fill the control.
    EXPECT_EQ(px[(3 * 40 + 3) * 4 + 2], 0x00);
    // The caller's array is changed in place and read again on refresh, so it has to stay alive as
    // long as the image control may be refreshed.
    pixels[0] = 0xFF00FF00;
    image->RefreshValue();
    image->Paint(painter);
    EXPECT_EQ(px[1], 0xFF);
    // The image and the label were never added to a root, so the test deletes them itself.
    delete image;

    painter->SetFont(u"Verdana", 10, 0);
    CControl* label = PanelLabelCreate(u"a label far wider than its control");
    label->SetSize(Size{30, 14});
    label->Paint(painter);
    // The measured width is that of the whole text, so it exceeds the control's 30 pixels even
    // though the drawing is clipped.
    EXPECT_GT(static_cast<NLabel::CLabel*>(label)->GetMeasuredWidth(), 30);
    delete label;
    delete painter;
}

TEST(PanelControlsDeathTest, RadioOnAnotherControlIsFatal) {
    // The expected message is a regular expression, so the brackets of GetType() are escaped to
    // match literally.
    EXPECT_DEATH(
        {
            CControl* label = PanelLabelCreate(u"x");
            int v = 0;
            CheckBoxSetRadio(label, &v, 1);
        },
        "control->GetType\\(\\) == CONTROL_TYPE_CHECK_BOX");
}

}  // namespace

namespace {

TEST(PanelControlsTest, ATruncatedLabelShowsItsTextInATooltipWhileHovered) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    CPanelTestRoot root;
    root.SetSize(Size{60, 20});
    root.CreateNativeWindow(WINDOW_FLAG_FRAMELESS, nullptr);
    CControl* wide = PanelLabelCreate(u"a label far wider than its control");
    CControl* fits = PanelLabelCreate(u"ok");
    root.AddChild(wide);
    root.AddChild(fits);
    wide->SetPlacement(0, 0, 30, 0x10000);
    fits->SetPlacement(30, 0, 0x10000, 0x10000);
    IPainter* painter = root.BeginPaint();
    root.Paint(painter);
    // The point is over "ok", which fits its label and so must not open a tooltip.
    root.OnMouseMove(0, Point{40, 5});
    EXPECT_EQ(static_cast<NLabel::CLabel*>(fits)->GetToolTip(), nullptr);
    root.OnMouseMove(0, Point{10, 5});
    CRefObject* tip = static_cast<NLabel::CLabel*>(wide)->GetToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_STREQ(static_cast<CToolTip*>(tip)->GetText(), "a label far wider than its control");
    root.OnMouseMove(0, Point{50, 5});  // captured: the label sees it leave
    EXPECT_EQ(static_cast<NLabel::CLabel*>(wide)->GetToolTip(), nullptr);
}

// The tooltip opens under the mouse: the label's point is taken in the
// window's client area, not at the label's own corner.
TEST(PanelControlsTest, ALabelTooltipOpensWhereTheMouseIs) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    CPanelTestRoot root;
    root.SetSize(Size{100, 40});
    root.CreateNativeWindow(WINDOW_FLAG_FRAMELESS, nullptr);
    CControl* wide = PanelLabelCreate(u"a label far wider than its control");
    root.AddChild(wide);
    wide->SetPlacement(20, 4, 50, 20);
    IPainter* painter = root.BeginPaint();
    root.Paint(painter);
    // The label starts at (20, 4), so this root point is (5, 4) in the label's own pixels. The
    // tooltip must be at the window's position plus (25, 8); adding the label's point without its
    // offset would give (5, 4).
    root.OnMouseMove(0, Point{25, 8});
    CRefObject* tip = static_cast<NLabel::CLabel*>(wide)->GetToolTip();
    ASSERT_NE(tip, nullptr);
    int32_t x = 0, y = 0;
    root.GetNativeHandle()->GetPosition(&x, &y);
    EXPECT_EQ(static_cast<CToolTip*>(tip)->GetPosition().x, x + 25);
    EXPECT_EQ(static_cast<CToolTip*>(tip)->GetPosition().y, y + 8);
    // Moving off the label ends the hover, so neither the tooltip nor the mouse capture remains
    // when the root is destroyed.
    root.OnMouseMove(0, Point{90, 30});
}

// The label's edges count as inside; leaving ends the hover and gives the
// mouse back, and a label that never hovered takes nobody's capture.
TEST(PanelControlsTest, ALabelTooltipCoversTheLabelsEdgesAndReleasesTheMouse) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    CPanelTestRoot root;
    root.SetSize(Size{100, 40});
    root.CreateNativeWindow(WINDOW_FLAG_FRAMELESS, nullptr);
    CControl* control = PanelLabelCreate(u"a label far wider than its control");
    auto* label = static_cast<NLabel::CLabel*>(control);
    root.AddChild(control);
    control->SetPlacement(20, 4, 50, 20);
    IPainter* painter = root.BeginPaint();
    root.Paint(painter);
    // The label is 30 by 16 pixels, and x = 30 and y = 16 still count as inside, while 31, 17 and
    // -1 are outside. This differs from the check box, whose right and bottom edges are excluded.
    const struct {
        Point enter;  // in the label's pixels
        Point leave;
    } cases[] = {{{0, 0}, {-1, 0}}, {{30, 16}, {31, 16}}, {{0, 16}, {0, 17}}, {{30, 0}, {30, -1}}};
    for (const auto& c : cases) {
        control->OnMouseMove(0, c.enter);
        ASSERT_NE(label->GetToolTip(), nullptr) << c.enter.x << "," << c.enter.y;
        EXPECT_EQ(static_cast<CToolTip*>(label->GetToolTip())->GetData(), 0u);
        // The label must hold the mouse while hovered, or it would not be told of a move outside
        // its area and the tooltip would stay open.
        EXPECT_EQ(CControl::GetCaptureControl(), control);
        control->OnMouseMove(0, c.leave);
        EXPECT_EQ(label->GetToolTip(), nullptr) << c.leave.x << "," << c.leave.y;
        EXPECT_EQ(CControl::GetCaptureControl(), nullptr);
        // Once left, a later move outside changes nothing.
        int held = 0;
        CControl* box = PanelCheckBoxCreate(0, &held);
        root.AddChild(box);
        box->SetPlacement(60, 4, 76, 20);
        // The box was added after the first layout and needs its own placement applied before it
        // is pressed.
        root.Layout();
        box->OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{2, 2});
        // The box now holds the mouse. A label that released the capture on any move outside,
        // without checking that it was hovering, would break the box's press here.
        control->OnMouseMove(0, c.leave);
        EXPECT_EQ(CControl::GetCaptureControl(), box);
        // The box's press is ended before it is deleted, so the static capture does not point at a
        // destroyed control in the next round.
        box->OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{2, 2});
        delete box;
        root.Paint(painter);
    }
    CControl::SetFocusControl(nullptr);
}

TEST(PanelControlsTest, TooltipTextIsAsciiAndABlankWithoutText) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    // A null text becomes a single blank, and the number 7 is handed back unchanged by GetData.
    CRefObject* tip = PanelToolTipCreate(nullptr, Point{0, 0}, 7, nullptr);
    EXPECT_STREQ(static_cast<CToolTip*>(tip)->GetText(), " ");
    EXPECT_EQ(static_cast<CToolTip*>(tip)->GetData(), 7u);
    // A character outside ASCII is replaced by one question mark, so the four characters stay
    // four.
    PanelToolTipSetText(tip, u"caf\u00e9");
    EXPECT_STREQ(static_cast<CToolTip*>(tip)->GetText(), "caf?");
    // The test holds the reference returned at creation and gives it up here; tip must not be used
    // afterwards.
    tip->Release();
}

}  // namespace
