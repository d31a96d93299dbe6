/*
 * Checks that start-up fills the flip registry completely and that lookups return the matching
 * object. The fixture brings the registry up only if start-up has not already done so, and the
 * test then walks through the formats and directions.
 */
#include "Engine/Gr/GrImgFlip.h"

#include "Core/Common/Startup.h"

#include <gtest/gtest.h>

namespace {

// Runs the registry's and the flips' initialisers as start-up does, in the
// order of their registrations, and the registry's exit at the end.
class ImgFlipRegistry : public testing::Test {
protected:
    void SetUp() override {
        const CStartupEntry* registry = StartupTable()->Find("Engine.ImgFlipRegistry");
        const CStartupEntry* flips = StartupTable()->Find("Engine.ImgFlips");
        ASSERT_NE(nullptr, registry);
        ASSERT_NE(nullptr, flips);
        ASSERT_LT(registry->Order(), flips->Order());
        // Running the initialisers a second time would trip the duplicate-key assertion in
        // ImgFlipsStartup. If the registry is already up, m_exit stays null and TearDown leaves it
        // alone.
        if (!registry->HasRun()) {
            m_exit = registry->Init()();
            EXPECT_EQ(nullptr, flips->Init()());
        }
    }
    void TearDown() override {
        if (m_exit)
            m_exit();
    }
    StartupExitFn m_exit = nullptr;
};

TEST_F(ImgFlipRegistry, HoldsOneFlipPerFormatAndDirection) {
    EXPECT_EQ(IMG_FLIPS, ImgFlipCount());
    const uint32_t formats[] = {IMG_FLIP_DXT1,     IMG_FLIP_DXT23,    IMG_FLIP_DXT45,    IMG_FLIP_DXTA,
                                IMG_FLIP_LINEAR8,  IMG_FLIP_LINEAR16, IMG_FLIP_LINEAR24, IMG_FLIP_LINEAR32};
    const bool directions[][2] = {{true, false}, {false, true}, {true, true}};
    uint32_t found = 0;
    for (uint32_t format : formats) {
        for (const auto& d : directions) {
            const CImgFlip* flip = ImgFlipFind(format, d[0], d[1]);
            // Has to be an ASSERT, since the next lines dereference the flip.
            ASSERT_NE(nullptr, flip) << format << " " << d[0] << d[1];
            EXPECT_EQ(format, flip->Format());
            EXPECT_EQ(d[0], flip->Horizontal());
            EXPECT_EQ(d[1], flip->Vertical());
            ++found;
        }
        // No flip stands for "neither direction".
        EXPECT_EQ(nullptr, ImgFlipFind(format, false, false));
    }
    EXPECT_EQ(IMG_FLIPS, found);
    // Formats 4 and 12 lie between the defined values; their keys, 17 and 51, belong to no flip.
    EXPECT_EQ(nullptr, ImgFlipFind(4, true, false));
    EXPECT_EQ(nullptr, ImgFlipFind(12, true, true));
}

}  // namespace
