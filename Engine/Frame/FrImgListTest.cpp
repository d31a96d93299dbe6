#include "Engine/Frame/FrImgList.h"

#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

TEST(FrImgListTest, ImagesLieRowByRowWithHalfTexelInsets) {
    FrTest::CHarness ui;
    const uint32_t img[2] = {32, 32}, art[2] = {256, 64};
    IFrame::CImgList* list = FrameImgListCreate(7, img, art, u"icons.tga", 16);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(1u, list->GetRefCount());
    EXPECT_EQ(1u, ui.gr.m_filesLoaded);
    Vec2 size, pos;
    CIGrMaterial* material = FrameImgListGetImage(list, 9, &size, &pos);
    ASSERT_NE(nullptr, material);
    EXPECT_FLOAT_NEAR(0.5f / 256 + 32.0f / 256, pos.x);
    EXPECT_FLOAT_NEAR(0.5f / 64 + 32.0f / 64, pos.y);
    EXPECT_FLOAT_NEAR(31.0f / 256, size.x);
    EXPECT_FLOAT_NEAR(31.0f / 64, size.y);
    // One material per page, shared by its images.
    CIGrMaterial* again = FrameImgListGetImage(list, 0, &size, &pos);
    EXPECT_EQ(material, again);
    EXPECT_EQ(1u, ui.gr.Created(FrTest::Kind::Material));
    ui.gr.HandleRelease(material);
    ui.gr.HandleRelease(again);
    EXPECT_FLOAT_NEAR(32, FrameImgListGetImgDims(list).x);
    list->Release();
    EXPECT_EQ(0u, ui.gr.LiveObjects());
}

TEST(FrImgListTest, AnImageDrawnIntoAFrameTakesThePagesMaterial) {
    FrTest::CProcs procs;
    FrTest::CHarness ui;
    const uint32_t img[2] = {32, 32}, art[2] = {256, 64};
    IFrame::CImgList* list = FrameImgListCreate(7, img, art, u"icons.tga", 16);
    ASSERT_NE(nullptr, list);
    procs.On(0, FRAME_MSG_BUILD_CONTENT, [list](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        FrameAddImgListImage(hdr.frameId, {0, 0, 32, 32}, list, 9, 0);
        return 0;
    });
    const FrameId id = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0);
    FrameSetRect(id, {0, 0, 32, 32});
    ui.Frame();
    ui.Frame();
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
    const uint32_t img[2] = {32, 32}, zero[2] = {0, 32}, small[2] = {16, 64};
    EXPECT_EQ(nullptr, FrameImgListCreate(0, zero, img, u"a.tga", 1));
    EXPECT_EQ(nullptr, FrameImgListCreate(0, img, small, u"a.tga", 1));
    EXPECT_EQ(nullptr, FrameImgListCreate(0, img, img, nullptr, 1));
    EXPECT_EQ(nullptr, FrameImgListCreate(0, img, img, u"a.tga", 2));  // more images than fit
    // A missing art file leaves a list that draws nothing.
    ui.gr.m_missingFiles.push_back(u"gone.tga");
    IFrame::CImgList* list = FrameImgListCreate(0, img, img, u"gone.tga", 1);
    ASSERT_NE(nullptr, list);
    Vec2 size, pos;
    EXPECT_EQ(nullptr, FrameImgListGetImage(list, 0, &size, &pos));
    list->Release();
}

TEST(FrImgListDeathTest, AskingPastTheLastImageStops) {
    FrTest::CHarness ui;
    const uint32_t img[2] = {32, 32}, art[2] = {256, 64};
    IFrame::CImgList* list = FrameImgListCreate(0, img, art, u"icons.tga", 3);
    Vec2 size, pos;
    EXPECT_DEATH(FrameImgListGetImage(list, 3, &size, &pos), "index < m_nextIndex");
    list->Release();
}

}  // namespace
