/*
 * Checks how the art root is chosen, kept and applied to paths. The root comes from the ArtRoot2
 * variable or a configured default and stays in place until ArtRootReset, so RootWith sets the
 * variable and then resets. All of this is process-wide state, which the fixture puts back after a
 * test.
 */
#include "Services/Asset/Asset.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/FileSys.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

namespace {

// Widens char by char without decoding, which suits the ASCII paths used here.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Works the root out again under the given variable (null: unset).
std::u16string RootWith(const char* variable) {
    if (variable)
        setenv("ArtRoot2", variable, 1);
    else
        unsetenv("ArtRoot2");
    ArtRootReset();
    return ArtRoot();
}

class ArtRootTest : public testing::Test {
protected:
    // The reset comes last, so that the next ArtRoot call sees neither the variable nor the
    // default.
    void TearDown() override {
        unsetenv("ArtRoot2");
        ArtRootSetDefault(nullptr);
        ArtRootReset();
    }
};

}  // namespace

TEST_F(ArtRootTest, RootComesFromTheVariableOrTheConfiguredDefault) {
    TestSupport::CTempDir dir;
    const std::u16string full = Wide(dir.Path()) + u"/";
    EXPECT_EQ(RootWith(dir.Path().c_str()), full);
    EXPECT_EQ(RootWith((dir.Path() + "/").c_str()), full) << "one trailing separator";

    ArtRootSetDefault(Wide(dir.Path() + "/art").c_str());
    EXPECT_EQ(RootWith(nullptr), full + u"art/");
    EXPECT_EQ(RootWith(""), full + u"art/") << "empty counts as unset";
    // The rejected 300-character value falls back to the default and is not cut to fit.
    EXPECT_EQ(RootWith(std::string(300, 'x').c_str()), full + u"art/") << "too long counts as unset";

    // Kept once worked out.
    setenv("ArtRoot2", "/elsewhere", 1);
    EXPECT_EQ(std::u16string(ArtRoot()), full + u"art/");
}

TEST_F(ArtRootTest, PathJoinsAndStripRemovesTheRoot) {
    RootWith("/data/Art");
    wchar dst[ART_ROOT_CHARS];
    ArtRootPath(u"maps/a.pf", ART_ROOT_CHARS, dst);
    EXPECT_EQ(std::u16string(dst), u"/data/Art/maps/a.pf");

    struct Case {
        const char16_t* path;
        const char16_t* stripped;
    };
    const Case cases[] = {
        {u"/data/Art/maps/a.pf", u"maps/a.pf"},
        {u"/DATA/art/maps/a.pf", u"maps/a.pf"},  // without case
        {u"/other/maps/a.pf", u"/other/maps/a.pf"},
        {u"/data/Art", u"/data/Art"},  // shorter than the root
    };
    for (const Case& c : cases) {
        ArtRootStrip(c.path, ART_ROOT_CHARS, dst);
        EXPECT_EQ(std::u16string(dst), c.stripped) << std::string(c.path, c.path + StrLen(c.path));
        // In place.
        StrCopy(dst, c.path, ART_ROOT_CHARS);
        ArtRootStrip(dst, ART_ROOT_CHARS, dst);
        EXPECT_EQ(std::u16string(dst), c.stripped);
    }

    // A destination no larger than the root is left untouched.
    wchar small[8] = u"keep";
    // The root /data/Art/ has 10 characters. A capacity of 8 is below that, so nothing is written;
    // 12 is enough, and the x remains.
    ArtRootStrip(u"/data/Art/x", 8, small);
    EXPECT_EQ(std::u16string(small), u"keep");
    ArtRootStrip(u"/data/Art/x", 12, dst);
    EXPECT_EQ(std::u16string(dst), u"x");
}

TEST(AssetLoaderTest, NoRegisteredLoaderKnowsNoAsset) {
    // Removes any backend an earlier test in the same process left registered.
    AssetShutdown();
    AssetInfo info{};
    EXPECT_FALSE(AssetGetInfo(u"maps/any.map", &info));
}
