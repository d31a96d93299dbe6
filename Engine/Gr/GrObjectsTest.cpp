#include "Engine/Gr/GrObjects.h"

#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrFontMgr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The height the font manager gives the key pair (1, 101).
float HeightOfKeyOne() {
    CIGrFont* font = nullptr;
    float height = 0;
    FontMgrContext()->GetFont(1, 101, &font, &height, nullptr);
    if (font)
        font->Release();
    return height;
}

// The view's map loads get scenes of their own, its font path loads the
// font manager's table, and its stop lets the manager's fonts go.
TEST(GrObjects, TheBuiltInObjectsMakeScenesAndRunTheFontTable) {
    auto* scene = static_cast<CIGrScene*>(GrObjects()->SceneCreate());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetRefCount(), 1u);
    scene->Release();

    CGrLogCapture log;
    GrObjects()->FontMgrSetPath(u"/nonexistent/Font.dat");
    EXPECT_TRUE(log.Logged("the built-in font stands in"));

    FontMgr::TableRecord record{};
    record.keyA = 1;
    record.keyB = 101;
    record.extentX = 10;
    record.extentY = 12;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FontMgr::WriteTable(&record, 1, &bytes));
    TestSupport::CTempDir dir;
    const std::string path = dir.File("Font.dat");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    const std::u16string widePath(path.begin(), path.end());
    GrObjects()->FontMgrSetPath(widePath.c_str());
    EXPECT_NEAR(HeightOfKeyOne(), 12.0f, 1e-4);
    EXPECT_GE(FontMgrContext()->GetFontCount(), 1u);
    GrObjects()->FontMgrStop();
    EXPECT_EQ(FontMgrContext()->GetFontCount(), 0u);
}

}  // namespace
