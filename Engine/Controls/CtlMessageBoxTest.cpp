/*
 * Checks the message box page, and with it the image control and the image list control, in frames
 * on a fake graphics device. The fixture gives each test a parent frame, records the notifications
 * that reach the parent, and keeps the device's objects so that leaked references show up as live
 * textures or materials. Most tests follow one pattern: create a control, place it, run a frame so
 * that layout and drawing happen, then read rects, notices or drawn models. Notices pile up during
 * a test, so they are cleared just before the action under test.
 */
#include "Engine/Controls/CtlMessageBox.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlImageList.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrImgList.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CtlMessageBoxTest : public CtlTest::CFixture {
protected:
    FrameId Make(uint32_t styles) {
        const FrameId page = FrameCreate(parent, styles, 3, CtlMessageBoxProc, 0);
        // A fixed size, so the expected positions follow from 500 by 300 and not from the native
        // size.
        FrameSetPlacement(page, {0, 0}, {500, 300});
        Frame();
        return page;
    }
    // An image list control showing image index of a 64 x 64 art cut into
    // four 32 x 32 images.
    FrameId MakeImageList(int32_t index, int32_t code, Vec2 size) {
        const uint32_t img[2] = {32, 32}, art[2] = {64, 64};
        IFrame::CImgList* list = FrameImgListCreate(0, img, art, u"grid.tga", 4);
        CtlImageListImage image = {list, index};
        const FrameId id = FrameCreate(parent, 0, code, CtlImageListProc, &image);
        // The control holds its own reference by now. With the creator's gone, destroying the
        // control must free the art.
        list->Release();
        FrameSetPlacement(id, {0, 0}, size);
        Frame();
        return id;
    }
    // Live textures loaded from files (the art of the image lists).
    uint32_t ArtAlive() const {
        uint32_t n = 0;
        // The device's list can still hold objects whose references are gone, so the count looks
        // at refs as well as the kind.
        for (const auto& o : ui.gr.m_objects)
            n += o->kind == FrTest::Kind::Texture && o->refs > 0 && !o->fileName.empty();
        return n;
    }
    // Distance of a child's left edge from the page's, so the page's own position does not matter.
    static float Left(FrameId page, int32_t code) {
        return FrameGetRect(FrameGetChild(page, code)).x0 - FrameGetRect(page).x0;
    }
};

TEST_F(CtlMessageBoxTest, ThreeButtonsLineUpFromTheRight) {
    const FrameId page = Make(CTL_MESSAGE_BOX_STYLE_BTN_1 | CTL_MESSAGE_BOX_STYLE_BTN_2 | CTL_MESSAGE_BOX_STYLE_BTN_3);
    // Read in placing order, from the right edge leftwards: 2, 3, 1. The buttons have no labels,
    // so each is as wide as the minimum.
    const float b2 = Left(page, CTL_MESSAGE_BOX_CHILD_BTN_2);
    const float b3 = Left(page, CTL_MESSAGE_BOX_CHILD_BTN_3);
    const float b1 = Left(page, CTL_MESSAGE_BOX_CHILD_BTN_1);
    EXPECT_FLOAT_NEAR(500 - 120, b2);  // the minimum width of 120
    EXPECT_FLOAT_NEAR(500 - 240, b3);
    EXPECT_FLOAT_NEAR(500 - 360, b1);
    // The keys: Enter and Space on the first, Escape on the second, none on the third.
    EXPECT_TRUE(FrameKeyIsRegistered(FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_BTN_1), 20, 0));
    EXPECT_TRUE(FrameKeyIsRegistered(FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_BTN_2), 9, 0));
    EXPECT_FALSE(FrameKeyIsRegistered(FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_BTN_3), 20, 0));
}

TEST_F(CtlMessageBoxTest, WithoutIconTheNativeSizeIsAtLeast330By130) {
    const FrameId page = Make(CTL_MESSAGE_BOX_STYLE_BTN_1);
    const Vec2 size = FrameMeasureNativeSize(page, {1000, 1000});
    EXPECT_GE(size.x, 330.0f);
    // The empty text and one button need less than the minimum, so the height is exactly 130. The
    // width is only bounded from below.
    EXPECT_FLOAT_NEAR(130, size.y);
    // The text area is a view whose page is a text control.
    const FrameId text = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_TEXT);
    ASSERT_NE(0u, text);
}

TEST_F(CtlMessageBoxTest, OneButtonAnswersEveryKeyAndClosesThePage) {
    const FrameId page = Make(CTL_MESSAGE_BOX_STYLE_BTN_1);
    const FrameId button = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_BTN_1);
    // A single button has style 0x330 and takes the keys that two buttons would share: 9, 20 and
    // 21.
    for (uint32_t key : {9u, 20u, 21u})
        EXPECT_TRUE(FrameKeyIsRegistered(button, key, 0)) << key;
    notices.clear();
    Key(button, FRAME_MSG_KEY_DOWN, 20);
    // Stops the test here if nothing arrived, since the next line reads the first notice.
    ASSERT_FALSE(notices.empty());
    // The click must come before any notice that closing the page may cause.
    EXPECT_EQ(CTL_MESSAGE_BOX_NOTIFY_BTN_1, notices[0].notifyId);
    EXPECT_FALSE(FrameIsValid(page));

    // The second page keeps open on a click, so check box and button can be tried on the same
    // page.
    const FrameId open = Make(CTL_MESSAGE_BOX_STYLE_BTN_2 | CTL_MESSAGE_BOX_STYLE_STAY_OPEN |
                              CTL_MESSAGE_BOX_STYLE_BTN_CHECK);
    notices.clear();
    FrameSendMsg(FrameGetChild(open, CTL_MESSAGE_BOX_CHILD_CHECK), CTL_BTN_MSG_CLICK, 0, 0);
    // The check box reports to the page, which passes on one notice of its own; the parent sees
    // nothing else.
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(CTL_MESSAGE_BOX_NOTIFY_CHECK, notices[0].notifyId);
    EXPECT_EQ(1u, notices[0].value);
    uint32_t checked = 0;
    FrameSendMsg(open, CTL_MESSAGE_BOX_MSG_GET_CHECKED, 0, &checked);
    EXPECT_EQ(1u, checked);
    FrameSendMsg(FrameGetChild(open, CTL_MESSAGE_BOX_CHILD_BTN_2), CTL_BTN_MSG_CLICK, 0, 0);
    EXPECT_EQ(CTL_MESSAGE_BOX_NOTIFY_BTN_2, notices.back().notifyId);
    EXPECT_TRUE(FrameIsValid(open));
}

TEST_F(CtlMessageBoxTest, IconComesFromTheImageListAndWidensTheBox) {
    // An art of 256 by 64 holds four cells of 64 by 64, of which the list uses three.
    const uint32_t img[2] = {64, 64}, art[2] = {256, 64};
    IFrame::CImgList* list = FrameImgListCreate(0, img, art, u"boxicons.tga", 3);
    CtlMessageBoxSetImageList(list);
    // From here on the message box module holds the list's only reference.
    list->Release();
    const FrameId page = Make(CTL_MESSAGE_BOX_STYLE_BTN_1 | CTL_MESSAGE_BOX_STYLE_ICON_2);
    const FrameId icon = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_ICON);
    ASSERT_NE(0u, icon);
    // The icon is 56 wide though its image is 64: the layout fixes the size.
    EXPECT_FLOAT_NEAR(56, FrameGetRect(icon).x1 - FrameGetRect(icon).x0);
    // Vertical coordinates grow upwards, so an icon at the top of a page 300 high starts at 300 -
    // 56 = 244.
    EXPECT_FLOAT_NEAR(300 - 56, FrameGetRect(icon).y0 - FrameGetRect(page).y0);  // left, top
    // A second list replaces the first, whose last reference goes.
    IFrame::CImgList* other = FrameImgListCreate(0, img, art, u"other.tga", 3);
    CtlMessageBoxSetImageList(other);
    other->Release();
    // One art is alive through the icon's material and the other through the new list.
    EXPECT_EQ(2u, ArtAlive());  // the icon's material keeps the first art
    FrameDestroy(page);
    Frame();
    // With the icon gone the first art has no user left; the second still belongs to the module.
    EXPECT_EQ(1u, ArtAlive());
    CtlMessageBoxReleaseImageList();
    EXPECT_EQ(0u, ArtAlive());
}

TEST_F(CtlMessageBoxTest, ImageFitKeepsTheAspectAndFillShowsTheMiddle) {
    CIGrMaterial* material = ui.gr.NewMaterial();
    CtlImgImage image = {material, {1, 1}, {0, 0}, {200, 100}};
    const FrameId fit = FrameCreate(parent, CTL_IMG_STYLE_FIT, 11, CtlImgProc, &image);
    const FrameId fill = FrameCreate(parent, CTL_IMG_STYLE_FILL_CENTER, 12, CtlImgProc, &image);
    // Both controls keep references of their own, so the test can drop its reference before they
    // draw.
    ui.gr.HandleRelease(material);
    FrameSetPlacement(fit, {0, 0}, {100, 100});
    FrameSetPlacement(fill, {200, 0}, {100, 100});
    Frame();
    Vec2 out = {0, 0};
    CtlImgConvert lo = {0, 1, &out};
    FrameSendMsg(fit, CTL_IMG_MSG_POINT_FROM_NORMALIZED, &lo, 0);
    EXPECT_FLOAT_NEAR(0, out.x);
    // Fitting 200 by 100 into 100 by 100 scales by 0.5 to 100 by 50, which leaves 25 below and
    // above. Normalised y runs down while points run up, so y = 1 is the lower edge at 25 and y =
    // 0 the upper edge at 75.
    EXPECT_FLOAT_NEAR(25, out.y);
    CtlImgConvert hi = {1, 0, &out};
    FrameSendMsg(fit, CTL_IMG_MSG_POINT_FROM_NORMALIZED, &hi, 0);
    EXPECT_FLOAT_NEAR(100, out.x);
    EXPECT_FLOAT_NEAR(75, out.y);
    // The fill draw rect is the whole image's extent, centred: 200 x 100.
    FrameSendMsg(fill, CTL_IMG_MSG_POINT_FROM_NORMALIZED, &lo, 0);
    // Filling needs the larger scale, here 1, so the image stays 200 wide and sticks out by (200 -
    // 100) / 2 = 50 on either side.
    EXPECT_FLOAT_NEAR(-50, out.x);
    CtlImgConvert back = {50, 50, &out};
    FrameSendMsg(fill, CTL_IMG_MSG_NORMALIZED_FROM_POINT, &back, 0);
    // The way back: (50 + 50) / 200 = 0.5, the middle of the frame being the middle of the image.
    EXPECT_FLOAT_NEAR(0.5f, out.x);
    EXPECT_FLOAT_NEAR(0.5f, out.y);
    // Native size scales down keeping the aspect.
    const Vec2 native = FrameMeasureNativeSize(fit, {100, 100});
    EXPECT_FLOAT_NEAR(100, native.x);
    // A width of 100 for an image twice as wide as high leaves a height of 50.
    EXPECT_FLOAT_NEAR(50, native.y);
    CtlImgImage none = {nullptr, {1, 1}, {0, 0}, {0, 0}};
    // Setting an image without a material must make the control give up the one it had.
    FrameSendMsg(fit, CTL_IMG_MSG_SET_IMAGE, &none, 0);
    FrameDestroy(fill);
    FrameDestroy(fit);
    Frame();
    // No material is left once the test and both controls have let go.
    EXPECT_EQ(0u, ui.gr.Live(FrTest::Kind::Material));
}

TEST_F(CtlMessageBoxTest, ImageListControlDrawsItsImageOverTheFrame) {
    const FrameId id = MakeImageList(3, 13, {100, 50});
    // The native size is that of one image, 32, not the 100 by 50 the frame was given.
    EXPECT_FLOAT_NEAR(32, FrameMeasureNativeSize(id, {500, 500}).x);
    EXPECT_EQ(0u, FrameMouseGetEnable(id));
    FrameSendMsg(id, CTL_IMAGE_LIST_MSG_SET_INDEX, -1, 0);
    // Setting an image leaves the native size to its owner to drop.
    EXPECT_FLOAT_NEAR(32, FrameMeasureNativeSize(id, {500, 500}).x);
    FrameInvalidateNativeSize(id);
    EXPECT_FLOAT_NEAR(0, FrameMeasureNativeSize(id, {500, 500}).x);
    int32_t index = 0;
    FrameSendMsg(id, CTL_IMAGE_LIST_MSG_GET_INDEX, 0, &index);
    EXPECT_EQ(-1, index);
    FrameDestroy(id);
    Frame();
    EXPECT_EQ(0u, ArtAlive());
}

// An image model drawn in one frame: its rect and the sum of its texture
// coordinates, which tells the images of a list apart.
struct DrawnImage {
    RectF rect;
    float uv0;
};

// Reduces a model's texture mapping to one number. The v coordinate counts three times, so that
// moving along u and moving along v differ: a corner at (0.5, 0) adds 0.5, one at (0, 0.5) adds
// 1.5. The transform is added too, because an image may be chosen by the transform instead of by
// the vertices.
float UvSum(const FrTest::Object* model) {
    const FrTest::Object* g = model->geoset;
    // Floats per vertex: a position of three, then four coordinate pairs (11) or one pair (5). The
    // first pair starts at index 3 in both.
    const uint32_t stride = g->format == GR_FVF_XYZ_TEX4 ? 11 : 5;
    float sum = 0;
    for (uint32_t i = 0; i < g->vertexCount; ++i)
        sum += g->vertices[i * stride + 3] + 3 * g->vertices[i * stride + 4];
    for (const float t : model->textureTransforms[0])
        sum += t;
    return sum;
}

TEST_F(CtlMessageBoxTest, ImageListControlFillsItsFrameWithTheChosenImageAndKeepsItsList) {
    // Runs one frame with a fresh log and returns the models drawn with the art of the first list.
    // Models without a material or texture are passed over.
    auto drawn = [this] {
        ui.gr.ClearLog();
        Frame();
        std::vector<DrawnImage> out;
        for (const FrTest::Object* model : ui.gr.DrawnModels()) {
            const FrTest::Object* texture = model->material ? model->material->texture : nullptr;
            if (texture && texture->fileName == u"grid.tga")
                out.push_back({FrTest::CFakeGrDevice::Bounds(model), UvSum(model)});
        }
        return out;
    };
    const FrameId id = MakeImageList(1, 15, {100, 50});
    FrameSetPlacement(id, {10, 20}, {100, 50});
    std::vector<DrawnImage> images = drawn();
    ASSERT_EQ(1u, images.size());
    EXPECT_FLOAT_NEAR(100, images[0].rect.x1 - images[0].rect.x0);  // the frame's size, not the image's
    EXPECT_FLOAT_NEAR(50, images[0].rect.y1 - images[0].rect.y0);
    const float firstUv = images[0].uv0;
    // Another index draws another image at once.
    FrameSendMsg(id, CTL_IMAGE_LIST_MSG_SET_INDEX, 2, 0);
    images = drawn();
    ASSERT_EQ(1u, images.size());
    // Images of one list share the texture, so only the mapping can show that the index took
    // effect.
    EXPECT_NE(firstUv, images[0].uv0);
    int32_t index = -5;
    FrameSendMsg(id, CTL_IMAGE_LIST_MSG_GET_INDEX, 0, &index);
    EXPECT_EQ(2, index);
    // Index 0 must not be mistaken for "no image", which is -1.
    FrameSendMsg(id, CTL_IMAGE_LIST_MSG_SET_INDEX, 0, 0);  // the first image is an image too
    EXPECT_EQ(1u, drawn().size());
    FrameSendMsg(id, CTL_IMAGE_LIST_MSG_SET_INDEX, 2, 0);
    // The list comes back with a reference of the caller's own.
    CtlImageListImage got = {nullptr, -5};
    FrameSendMsg(id, CTL_IMAGE_LIST_MSG_GET_IMAGE, 0, &got);
    // The reference received here is the test's to release, which happens further down.
    ASSERT_NE(nullptr, got.imageList);
    EXPECT_EQ(2, got.imageIndex);
    // A new list and index replace both; the old list lives on in the caller's reference only.
    const uint32_t img[2] = {16, 16}, art[2] = {64, 64};
    IFrame::CImgList* other = FrameImgListCreate(0, img, art, u"other.tga", 4);
    CtlImageListImage next = {other, 0};
    FrameSendMsg(id, CTL_IMAGE_LIST_MSG_SET_IMAGE, &next, 0);
    // The control's reference keeps the list alive; the record is sent once more below and relies
    // on that.
    other->Release();
    EXPECT_TRUE(drawn().empty());  // grid.tga no longer drawn
    FrameInvalidateNativeSize(id);
    // The new list's cells are 16 by 16, and the size follows once the cached one is dropped.
    EXPECT_FLOAT_NEAR(16, FrameMeasureNativeSize(id, {500, 500}).x);
    got.imageList->Release();
    // Index -1 keeps the list and draws nothing.
    FrameSendMsg(id, CTL_IMAGE_LIST_MSG_SET_IMAGE, &next, 0);
    FrameSendMsg(id, CTL_IMAGE_LIST_MSG_SET_INDEX, -1, 0);
    FrameSendMsg(id, CTL_IMAGE_LIST_MSG_GET_IMAGE, 0, &got);
    EXPECT_NE(nullptr, got.imageList);
    // Each successful query adds a reference. If one were kept, the count of live art at the end
    // would not reach 0.
    got.imageList->Release();
    FrameDestroy(id);
    Frame();
    EXPECT_EQ(0u, ArtAlive());

    // Created without a record: no list, nothing drawn, no size.
    const FrameId bare = FrameCreate(parent, 0, 16, CtlImageListProc, nullptr);
    FrameSetPlacement(bare, {0, 0}, {40, 40});
    EXPECT_TRUE(drawn().empty());
    EXPECT_FLOAT_NEAR(0, FrameMeasureNativeSize(bare, {500, 500}).y);
    FrameSendMsg(bare, CTL_IMAGE_LIST_MSG_GET_IMAGE, 0, &got);
    // The record still holds values from the earlier query, so this also shows that the control
    // overwrites both fields when it has no list.
    EXPECT_EQ(nullptr, got.imageList);
    EXPECT_EQ(-1, got.imageIndex);
}

TEST_F(CtlMessageBoxTest, ImageListControlReportsPressAndHoverToItsParent) {
    const FrameId id = MakeImageList(1, 17, {32, 32});
    notices.clear();
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    Send(id, FRAME_MSG_MOUSE_OVER, 1);
    Send(id, FRAME_MSG_MOUSE_OVER, 0);
    std::vector<std::pair<uint32_t, uint32_t>> got;
    // Other frames may notify the parent too, so only notices with this control's child code are
    // compared.
    for (const CtlTest::Notice& n : notices)
        if (n.childCode == 17)
            got.emplace_back(n.notifyId, n.value);
    // In the order sent: the press as 4, then hovering as 3 with 1 on entering and 0 on leaving.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{4, 0}, {3, 1}, {3, 0}}), got);
    FrameDestroy(id);
}

TEST_F(CtlMessageBoxTest, ImageListControlTellsItsParentTheDragsAcceptValue) {
    const FrameId id = MakeImageList(1, 14, {32, 32});
    // Collects the values of the drag-end notices and empties the record, so the next call sees
    // only what came after.
    auto drags = [this] {
        std::vector<uint32_t> values;
        for (const CtlTest::Notice& n : notices)
            if (n.notifyId == 5)
                values.push_back(n.value);
        notices.clear();
        return values;
    };
    notices.clear();
    FrameDragMsg end = {};
    end.accept = 9;
    // Sent straight to the control, without a drag in progress, to show that the accept value
    // reaches the parent unchanged.
    Send(id, FRAME_MSG_DRAG_END, &end);
    EXPECT_EQ((std::vector<uint32_t>{9}), drags());
    // A drag from the control that the player cancels ends refused.
    FrameDragStart(id, 0, 0, 7, nullptr, 0);
    // This time a real drag is started and cancelled; its end arrives with accept 0.
    FrameDragCancel();
    EXPECT_EQ((std::vector<uint32_t>{0}), drags());
    FrameDestroy(id);
}

}  // namespace

namespace {

// What the page tells its parent, as "id:value".
std::vector<std::string> PageNotices(const std::vector<CtlTest::Notice>& notices) {
    // Code 3 is the child code under which Make creates its pages. Ids below FRAME_NOTIFY_EX
    // belong to the frame system and are left out, so the tests can compare the whole list.
    std::vector<std::string> out;
    for (const CtlTest::Notice& n : notices)
        if (n.childCode == 3 && n.notifyId >= FRAME_NOTIFY_EX)
            out.push_back(std::to_string(n.notifyId) + ":" + std::to_string(n.value));
    return out;
}

}  // namespace

// Each button row makes its buttons with their styles; each button's click
// tells the parent its own notification and closes the page; other
// notifications of the children change nothing.
TEST_F(CtlMessageBoxTest, EachButtonRowMakesItsButtonsAndEachClickNotifiesAndCloses) {
    // The style bits expected for each button; 0 means that the button must not exist.
    const struct {
        uint32_t styles;
        uint32_t first, second, third;
    } rows[] = {
        {CTL_MESSAGE_BOX_STYLE_BTN_1, 0x330, 0, 0},
        {CTL_MESSAGE_BOX_STYLE_BTN_2, 0, 0x330, 0},
        {CTL_MESSAGE_BOX_STYLE_BTN_1 | CTL_MESSAGE_BOX_STYLE_BTN_2, 0x230, 0x130, 0},
        {CTL_MESSAGE_BOX_STYLE_MASK_DIALOG_BTNS, 0x230, 0x130, 0x030},
    };
    const struct {
        int32_t code;
        uint32_t notifyId;
    } buttons[] = {{CTL_MESSAGE_BOX_CHILD_BTN_1, CTL_MESSAGE_BOX_NOTIFY_BTN_1},
                   {CTL_MESSAGE_BOX_CHILD_BTN_2, CTL_MESSAGE_BOX_NOTIFY_BTN_2},
                   {CTL_MESSAGE_BOX_CHILD_BTN_3, CTL_MESSAGE_BOX_NOTIFY_BTN_3}};
    for (const auto& row : rows) {
        const uint32_t expected[3] = {row.first, row.second, row.third};
        const FrameId page = Make(row.styles);
        for (uint32_t i = 0; i < 3; ++i) {
            const FrameId button = FrameGetChild(page, buttons[i].code);
            if (!expected[i]) {
                EXPECT_EQ(0u, button) << row.styles << " " << i;
                continue;
            }
            ASSERT_NE(0u, button) << row.styles << " " << i;
            // Testing against 0xFFFF returns the low 16 style bits, so a surplus bit fails as
            // surely as a missing one.
            EXPECT_EQ(expected[i], FrameTestStyles(button, 0xFFFF)) << row.styles << " " << i;
        }
        FrameDestroy(page);
        for (uint32_t i = 0; i < 3; ++i) {
            if (!expected[i])
                continue;
            // A click closes the page, so every button gets a page of its own.
            const FrameId again = Make(row.styles);
            const FrameId button = FrameGetChild(again, buttons[i].code);
            // Drops what creating the page has reported.
            notices.clear();
            // An id the page does not know, from a button it does know, must neither close the
            // page nor be passed on.
            FrameNotifyParent(button, CTL_BTN_NOTIFY_CLICKED + 40, 0, nullptr);
            EXPECT_TRUE(FrameIsValid(again));
            FrameSendMsg(button, CTL_BTN_MSG_CLICK, 0, 0);
            // Comparing the whole list proves that one click sends exactly one notice, with value
            // 0.
            EXPECT_EQ(std::vector<std::string>{std::to_string(buttons[i].notifyId) + ":0"}, PageNotices(notices))
                << row.styles << " " << i;
            EXPECT_FALSE(FrameIsValid(again));
        }
    }

    // The text area's link click is passed on and closes the page; its other
    // notifications do nothing; the check box reports both states.
    const FrameId page = Make(CTL_MESSAGE_BOX_STYLE_BTN_1 | CTL_MESSAGE_BOX_STYLE_BTN_CHECK);
    notices.clear();
    const FrameId check = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_CHECK);
    // Two clicks, on and then off, should give the values 1 and 0 and leave the page open.
    FrameSendMsg(check, CTL_BTN_MSG_CLICK, 0, 0);
    FrameSendMsg(check, CTL_BTN_MSG_CLICK, 0, 0);
    const FrameId text = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_TEXT);
    FrameNotifyParent(text, CTL_TEXT_NOTIFY_LINK_ACTIVATED + 40, 0, nullptr);
    EXPECT_TRUE(FrameIsValid(page));
    int link = 0;
    // The value 9 has to come through to the parent as it was sent.
    FrameNotifyParent(text, CTL_TEXT_NOTIFY_LINK_ACTIVATED, 9, &link);
    // The unknown text notice sent in between does not appear: the list holds both check box
    // states and then the link.
    EXPECT_EQ((std::vector<std::string>{std::to_string(CTL_MESSAGE_BOX_NOTIFY_CHECK) + ":1",
                                        std::to_string(CTL_MESSAGE_BOX_NOTIFY_CHECK) + ":0",
                                        std::to_string(CTL_MESSAGE_BOX_NOTIFY_LINK) + ":9"}),
              PageNotices(notices));
    EXPECT_FALSE(FrameIsValid(page));
}
