/*
 * Checks that records built from different strings with the same text are equal, that values
 * compare as floats, and that assigning, clearing and one-part differences behave as IsEqual
 * needs. The records intern their names, so the tests run on a fixture that holds the file table.
 */
#include "Engine/Map/MaterialData.h"

#include "Engine/Map/FileTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace NMap;

namespace {

class MaterialDataTest : public testing::Test {
protected:
    // The table is acquired before each test body and released after it, when the records local to
    // the body are already gone.
    void SetUp() override { MapFileTableAcquire(); }
    void TearDown() override { MapFileTableRelease(); }
};

}  // namespace

TEST_F(MaterialDataTest, MissingOrEmptyTexturesLeaveNullEntriesAndNamesArePooled) {
    std::u16string material = u"Art/Rock.amat";
    std::u16string texture = u"Art/Rock.dds";
    // One entry of each kind: a real name, an empty one and a null one.
    const wchar* textures[] = {texture.c_str(), u"", nullptr};
    const uint32_t tokens[] = {7};
    const MaterialValue values[] = {{{1, 2, 3, 4}}};
    const CMaterialData a(material.c_str(), textures, 3, tokens, values, 1);
    ASSERT_EQ(a.GetTextureCount(), 3u);
    EXPECT_EQ(a.GetTextureFiles()[1], nullptr);
    EXPECT_EQ(a.GetTextureFiles()[2], nullptr);
    EXPECT_EQ(std::u16string(a.GetTextureFiles()[0]), texture);
    // The record holds the pooled copy and not the caller's buffer, so it does not depend on the
    // string's lifetime.
    EXPECT_NE(a.GetTextureFiles()[0], texture.c_str());

    // Other strings with the same texts give an equal record.
    const std::u16string material2 = material, texture2 = texture;
    // The null and the empty entry have changed places against the first array. Both are stored as
    // null, so the records still match.
    const wchar* textures2[] = {texture2.c_str(), nullptr, u""};
    const CMaterialData b(material2.c_str(), textures2, 3, tokens, values, 1);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_EQ(a.GetMaterialFile(), b.GetMaterialFile());
    // An empty material name is none.
    const CMaterialData none(u"", nullptr, 0, nullptr, nullptr, 0);
    EXPECT_EQ(none.GetMaterialFile(), nullptr);
}

TEST_F(MaterialDataTest, ValuesCompareAsFloats) {
    const uint32_t tokens[] = {1, 2};
    const MaterialValue zero[] = {{{0, 1, 2, 3}}, {{4, 5, 6, 7}}};
    const MaterialValue negZero[] = {{{-0.0f, 1, 2, 3}}, {{4, 5, 6, 7}}};
    // Differs from the first record only in the very last float, 8 against 7, so the comparison
    // has to reach the end of the second value.
    const MaterialValue other[] = {{{0, 1, 2, 3}}, {{4, 5, 6, 8}}};
    const MaterialValue nan[] = {{{0, 1, 2, 3}}, {{4, 5, NAN, 7}}};
    const CMaterialData a(u"m", nullptr, 0, tokens, zero, 2);
    EXPECT_TRUE(a.IsEqual(CMaterialData(u"m", nullptr, 0, tokens, negZero, 2)));
    EXPECT_FALSE(a.IsEqual(CMaterialData(u"m", nullptr, 0, tokens, other, 2)));
    // The same arrays cut to one constant: the entry both records have matches, and only the count
    // differs.
    EXPECT_FALSE(a.IsEqual(CMaterialData(u"m", nullptr, 0, tokens, zero, 1)));
    const uint32_t otherTokens[] = {1, 3};
    EXPECT_FALSE(a.IsEqual(CMaterialData(u"m", nullptr, 0, otherTokens, zero, 2)));
    EXPECT_FALSE(a.IsEqual(CMaterialData(u"n", nullptr, 0, tokens, zero, 2)));
    // A NaN is equal to nothing, not even to a copy of its own record.
    const CMaterialData withNan(u"m", nullptr, 0, tokens, nan, 2);
    const CMaterialData copy(withNan);
    // Shows that the copy did receive both values, so the inequality below comes from the NaN and
    // not from a missing entry.
    EXPECT_EQ(copy.GetValues().Count(), 2u);
    EXPECT_FALSE(withNan.IsEqual(copy));
    EXPECT_FALSE(withNan.IsEqual(withNan));
}

TEST_F(MaterialDataTest, AssignCopiesEverythingAndClearGivesUpTheStorage) {
    const wchar* textures[] = {u"a.dds", u"b.dds"};
    const uint32_t tokens[] = {9};
    const MaterialValue values[] = {{{1, 1, 1, 1}}};
    const CMaterialData source(u"m", textures, 2, tokens, values, 1);
    CMaterialData target;
    // Unequal beforehand, so the match after the assignment is known to come from it.
    EXPECT_FALSE(target.IsEqual(source));
    target = source;
    EXPECT_TRUE(target.IsEqual(source));
    EXPECT_EQ(target.GetTextureFiles()[1], source.GetTextureFiles()[1]);

    // No texture: null even though storage was held before.
    target.SetTextureFiles(textures, 0);
    EXPECT_EQ(target.GetTextureFiles(), nullptr);
    target.Clear();
    EXPECT_EQ(target.GetMaterialFile(), nullptr);
    EXPECT_EQ(target.GetTokens().Count(), 0u);
    EXPECT_TRUE(target.IsEqual(CMaterialData()));
}

// Records that differ in one part only are unequal either way round: the
// first texture, the texture count, the first token or the first value.
TEST_F(MaterialDataTest, RecordsDifferingInOnePartAreNotEqual) {
    // Each array has two entries, so a difference in the first is followed by a match in the
    // second; a loop that kept only its last result would be caught.
    const wchar* textures[] = {u"a.dds", u"b.dds"};
    const wchar* otherFirst[] = {u"c.dds", u"b.dds"};
    const uint32_t tokens[] = {9, 10}, otherToken[] = {8, 10};
    const MaterialValue values[] = {{{1, 2, 3, 4}}, {{5, 6, 7, 8}}};
    const MaterialValue otherValue[] = {{{0, 2, 3, 4}}, {{5, 6, 7, 8}}};
    const CMaterialData base(u"m", textures, 2, tokens, values, 2);
    EXPECT_TRUE(base.IsEqual(CMaterialData(u"m", textures, 2, tokens, values, 2)));
    const struct {
        const char* name;
        CMaterialData other;
    } cases[] = {
        {"first texture", CMaterialData(u"m", otherFirst, 2, tokens, values, 2)},
        {"texture count", CMaterialData(u"m", textures, 1, tokens, values, 2)},
        {"first token", CMaterialData(u"m", textures, 2, otherToken, values, 2)},
        {"first value", CMaterialData(u"m", textures, 2, tokens, otherValue, 2)},
    };
    for (const auto& c : cases) {
        // The order matters most for the texture count: with the one-texture record on the left,
        // the loop would see a single matching entry, and only the count check tells the two
        // apart.
        EXPECT_FALSE(base.IsEqual(c.other)) << c.name;
        EXPECT_FALSE(c.other.IsEqual(base)) << c.name;
    }
}
