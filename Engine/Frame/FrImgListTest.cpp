/*
 * Checks how an image list cuts up its art file, shares one page material and hands out
 * references, using a fake graphics device. Tests either ask for an image directly, which gives
 * the caller a reference to release, or draw one through a frame with DrawImage. The fake device
 * counts loaded files, created objects and live objects. The live count returns to zero only once
 * materials are released, frames destroyed and the list let go.
 */
#include "Engine/Frame/FrImgList.h"

#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

// A 32 x 32 frame whose content is image index of list, built and drawn.
FrameId DrawImage(FrTest::CProcs& procs, FrTest::CHarness& ui, IFrame::CImgList* list, uint32_t index) {
    // The handler is registered before the frame is created so that it is in place when the
    // content message comes. It captures the bare list pointer without a reference, so the caller
    // keeps the list alive while the frame can still be built.
    procs.On(0, FRAME_MSG_BUILD_CONTENT, [list, index](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        FrameAddImgListImage(hdr.frameId, {0, 0, 32, 32}, list, index, 0);
        return 0;
    });
    const FrameId id = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0);
    FrameSetRect(id, {0, 0, 32, 32});
    ui.Frame();
    ui.Frame();
    return id;
}

TEST(FrImgListTest, ImagesLieRowByRowWithHalfTexelInsets) {
    FrTest::CHarness ui;
    const uint32_t img[2] = {32, 32}, art[2] = {256, 64};
    IFrame::CImgList* list = FrameImgListCreate(7, img, art, u"icons.tga", 16);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(1u, list->GetRefCount());
    // The art is loaded when the list is created, before an image is asked for.
    EXPECT_EQ(1u, ui.gr.m_filesLoaded);
    Vec2 size, pos;
    // With 256 / 32 = 8 images per row, index 9 is column 1 of row 1, so its corner is at texel
    // (32, 32). The inset moves the position to 32.5 and takes a whole texel off each side length,
    // leaving 31.
    CIGrMaterial* material = FrameImgListGetImage(list, 9, &size, &pos);
    ASSERT_NE(nullptr, material);
    // The art is loaded once, as a clamped interface texture, and the page's
    // material draws it with the frame flags.
    const FrTest::Object* made = FrTest::CFakeGrDevice::Of(material);
    ASSERT_NE(nullptr, made->texture);
    EXPECT_EQ(u"icons.tga", made->texture->fileName);
    EXPECT_EQ(96u, made->texture->fileFlags);
    EXPECT_EQ(72u, made->texture->fileCategory);
    EXPECT_EQ(1u, made->variantFlags);
    EXPECT_EQ(FRAME_MATERIAL_FLAGS, made->materialFlags);
    EXPECT_EQ(0u, made->materialFlags2);
    EXPECT_FLOAT_NEAR(0.5f / 256 + 32.0f / 256, pos.x);
    EXPECT_FLOAT_NEAR(0.5f / 64 + 32.0f / 64, pos.y);
    EXPECT_FLOAT_NEAR(31.0f / 256, size.x);
    EXPECT_FLOAT_NEAR(31.0f / 64, size.y);
    // One material per page, shared by its images.
    CIGrMaterial* again = FrameImgListGetImage(list, 0, &size, &pos);
    EXPECT_EQ(material, again);
    EXPECT_EQ(1u, ui.gr.Created(FrTest::Kind::Material));
    // Both calls returned the same object, but each gave a reference, so it is released twice.
    ui.gr.HandleRelease(material);
    ui.gr.HandleRelease(again);
    EXPECT_FLOAT_NEAR(32, FrameImgListGetImgDims(list).x);
    list->Release();
    EXPECT_EQ(0u, ui.gr.LiveObjects());
}

// Images lie row by row from the top-left; art past the last whole image
// (right or bottom) holds none.
TEST(FrImgListTest, ImagePlacesInANonSquareGrid) {
    FrTest::CHarness ui;
    const uint32_t img[2] = {32, 16}, art[2] = {100, 50};  // 3 per row, 3 rows
    IFrame::CImgList* list = FrameImgListCreate(0, img, art, u"grid.tga", 9);
    ASSERT_NE(nullptr, list);
    // The right 4 texels (100 - 3 * 32) and the bottom 2 (50 - 3 * 16) belong to no image. Index 7
    // is row 7 / 3 = 2, column 7 % 3 = 1, hence (32, 32). The image sides differ, so swapped axes
    // would show.
    const struct {
        uint32_t index;
        float x, y;
    } cases[] = {{0, 0, 0}, {2, 64, 0}, {3, 0, 16}, {5, 64, 16}, {7, 32, 32}, {8, 64, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        Vec2 size, pos;
        CIGrMaterial* material = FrameImgListGetImage(list, c.index, &size, &pos);
        ASSERT_NE(nullptr, material);
        EXPECT_FLOAT_NEAR((c.x + 0.5f) / 100, pos.x);
        EXPECT_FLOAT_NEAR((c.y + 0.5f) / 50, pos.y);
        EXPECT_FLOAT_NEAR(31.0f / 100, size.x);
        EXPECT_FLOAT_NEAR(15.0f / 50, size.y);
        ui.gr.HandleRelease(material);
    }
    const Vec2 dims = FrameImgListGetImgDims(list);
    EXPECT_FLOAT_NEAR(32, dims.x);
    EXPECT_FLOAT_NEAR(16, dims.y);
    // Ten 32 x 16 images do not fit this art.
    EXPECT_EQ(nullptr, FrameImgListCreate(0, img, art, u"grid.tga", 10));
    list->Release();
}

// The list's own material flag words reach the page's material.
TEST(FrImgListTest, TheListsMaterialFlagsJoinTheFrameFlags) {
    FrTest::CHarness ui;
    const uint32_t img[2] = {16, 16};
    IFrame::CImgList* list = FrameImgListCreate(0, img, img, u"one.tga", 1);
    ASSERT_NE(nullptr, list);
    // Set between creation and the first image request: the material picks these words up, so it
    // is not made together with the list.
    list->m_materialFlags[0] = 0x100;
    list->m_materialFlags[1] = 7;
    Vec2 size, pos;
    CIGrMaterial* material = FrameImgListGetImage(list, 0, &size, &pos);
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(FRAME_MATERIAL_FLAGS | 0x100u, FrTest::CFakeGrDevice::Of(material)->materialFlags);
    EXPECT_EQ(7u, FrTest::CFakeGrDevice::Of(material)->materialFlags2);
    ui.gr.HandleRelease(material);
    list->Release();
    EXPECT_EQ(0u, ui.gr.LiveObjects());
}

TEST(FrImgListTest, AnImageDrawnIntoAFrameTakesThePagesMaterial) {
    // Declared before the harness, so it is destroyed after it and its handlers outlast the
    // harness.
    FrTest::CProcs procs;
    FrTest::CHarness ui;
    const uint32_t img[2] = {32, 32}, art[2] = {256, 64};
    IFrame::CImgList* list = FrameImgListCreate(7, img, art, u"icons.tga", 16);
    ASSERT_NE(nullptr, list);
    const FrameId id = DrawImage(procs, ui, list, 9);
    ASSERT_EQ(1u, ui.gr.m_batches.size());
    ASSERT_EQ(1u, ui.gr.m_batches[0].models.size());
    const FrTest::Object* model = ui.gr.m_batches[0].models[0];
    ASSERT_NE(nullptr, model->material);
    EXPECT_EQ(FRAME_MATERIAL_FLAGS, model->material->materialFlags);
    // The list keeps the material; the frame's quad holds its own reference.
    FrameDestroy(id);
    list->Release();
    EXPECT_EQ(0u, ui.gr.LiveObjects());
}

TEST(FrImgListTest, BadDimensionsAreRefusedAndLogged) {
    FrTest::CHarness ui;
    const uint32_t img[2] = {32, 32}, zeroX[2] = {0, 32}, zeroY[2] = {32, 0};
    // Each short side is shorter than the image's side along it but not
    // than the other one.
    const uint32_t wide[2] = {32, 16}, narrow[2] = {24, 64}, tall[2] = {16, 32}, flat[2] = {64, 24};
    // For wide in narrow, 24 < 32 fails along x although 24 >= 16; for tall in flat, 24 < 32 fails
    // along y although 24 >= 16. A check that compared the wrong sides would let these through.
    const struct {
        const uint32_t* img;
        const uint32_t* art;
        const wchar* file;
        uint32_t count;
        const char* logged;
    } cases[] = {
        {nullptr, img, u"a.tga", 1, "dims failed"},
        {img, nullptr, u"a.tga", 1, "dims failed"},
        {zeroX, img, u"a.tga", 1, "imgDims.x failed"},
        {zeroY, img, u"a.tga", 1, "imgDims.y failed"},
        {wide, narrow, u"a.tga", 1, "artDims.x >= imgDims.x"},
        {tall, flat, u"a.tga", 1, "artDims.y >= imgDims.y"},
        {img, img, nullptr, 1, "artFilename"},
        {img, img, u"a.tga", 2, "imageCount <= imagesPerPage"},  // more images than fit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        TestSupport::CLogLines log;
        EXPECT_EQ(nullptr, FrameImgListCreate(0, c.img, c.art, c.file, c.count));
        EXPECT_EQ(1u, log.Count(c.logged, LOG_ERROR));
    }
    // The refusals above all come before the art file is loaded.
    EXPECT_EQ(0u, ui.gr.m_filesLoaded);
}

// A missing art file leaves a list that draws nothing, not an untextured quad.
TEST(FrImgListTest, AListWithoutItsArtDrawsNothing) {
    FrTest::CProcs procs;
    FrTest::CHarness ui;
    // Must be listed before the create call, because that call loads the art.
    ui.gr.m_missingFiles.push_back(u"gone.tga");
    const uint32_t img[2] = {32, 32};
    TestSupport::CLogLines log;
    IFrame::CImgList* list = FrameImgListCreate(0, img, img, u"gone.tga", 1);
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(log.Has("gone.tga could not be loaded", LOG_ERROR));
    Vec2 size, pos;
    EXPECT_EQ(nullptr, FrameImgListGetImage(list, 0, &size, &pos));
    const FrameId id = DrawImage(procs, ui, list, 0);
    EXPECT_EQ(0u, ui.gr.Created(FrTest::Kind::Material));
    EXPECT_EQ(0u, ui.gr.Created(FrTest::Kind::Model));
    FrameDestroy(id);
    list->Release();
    EXPECT_EQ(0u, ui.gr.LiveObjects());
}

// The bound is the number of images asked for, not the room in the art: 256 x 64 holds 16 images
// of 32 x 32, but a list of 3 accepts indices 0 to 2. The death check runs the call in a child
// process, so the list is still alive here and is released afterwards.
TEST(FrImgListDeathTest, AskingPastTheLastImageStops) {
    FrTest::CHarness ui;
    const uint32_t img[2] = {32, 32}, art[2] = {256, 64};
    IFrame::CImgList* list = FrameImgListCreate(0, img, art, u"icons.tga", 3);
    Vec2 size, pos;
    EXPECT_DEATH(FrameImgListGetImage(list, 3, &size, &pos), "index < m_nextIndex");
    list->Release();
}

}  // namespace
