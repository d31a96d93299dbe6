/*
 * Checks the graphics table that has no drawing behind it: drawing and read-back do nothing but
 * log, while image conversion and bitmap writing still work in full. Model handles can still be
 * created and counted, so callers need no special case for this table.
 */
#include "Engine/Gr/GrFrameLeast.h"

#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using TestSupport::CLogLines;

TEST(GrFrameLeast, DrawsAndReadsNothingAndSaysSo) {
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    EXPECT_EQ(nullptr, gr->ActiveDevice());
    CLogLines log;
    uint8_t bits[16] = {};
    EXPECT_EQ(0, gr->GrReadPixels(GR_FORMAT_ARGB_8888, 2, 2, bits));
    // Even with no geosets or materials the result is a handle that can be passed on. Read-back,
    // creation and drawing together leave a single log line.
    CIGrModel* model = gr->GrModelCreate(1, nullptr, nullptr);
    gr->GrDrawModels(1, &model, nullptr, 0);
    EXPECT_EQ(1u, log.Size());  // once
    EXPECT_TRUE(log.Has("not built"));
    // One reference comes from the create call and one from here, hence two releases.
    gr->HandleAddRef(model);
    gr->HandleRelease(model);
    gr->HandleRelease(model);
}

TEST(GrFrameLeast, ConvertsAndWritesBitmapsOnly) {
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    TestSupport::CTempDir dir;
    const uint8_t argb[2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8};
    void* rgb = gr->GrImageAlloc(GR_FORMAT_RGB_888, 2, 1, 1);
    ASSERT_EQ(1, gr->GrImageBlt(rgb, GR_FORMAT_RGB_888, argb, GR_FORMAT_ARGB_8888, 2, 1, 1, 0));
    EXPECT_EQ(0, memcmp("\x01\x02\x03\x05\x06\x07", rgb, 6));
    std::u16string name;
    for (char c : dir.File("one.bmp"))
        name += static_cast<char16_t>(c);
    ASSERT_EQ(1, gr->GrImageWriteFile(name.c_str(), rgb, GR_FORMAT_RGB_888, 2, 1, 1, 0, 0));
    const std::string file = TestSupport::ReadFileText(dir.File("one.bmp"));
    ASSERT_EQ(54u + 8u, file.size());  // one row of 6 bytes padded to 8
    EXPECT_EQ(0, memcmp("\x01\x02\x03\x05\x06\x07\x00\x00", file.data() + 54, 8));

    CLogLines log;
    // Both refusals return 0 and log a line of their own, unlike the drawing calls, which share
    // one.
    EXPECT_EQ(0, gr->GrImageWriteFile(u"x.png", rgb, GR_FORMAT_RGB_888, 2, 1, 1, 0, 0));
    EXPECT_EQ(0, gr->GrImageBlt(rgb, 99, argb, GR_FORMAT_ARGB_8888, 2, 1, 1, 0));
    EXPECT_EQ(2u, log.Size());
    gr->GrImageFree(rgb);
}
