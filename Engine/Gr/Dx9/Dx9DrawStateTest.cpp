/*
 * Checks the functions that turn light and wind tables, flag words and shader keys into the
 * constants and device state of a draw, using hand-filled tables and no device. Lights and winds
 * go through two steps: a gather call picks table indices by mask, then a constants call reads the
 * same table again through those indices. The table must therefore stay unchanged between the two
 * calls, and the gather must come first. Depth state and colour write mask are computed from the
 * arguments of one call.
 */
#include "Engine/Gr/Dx9/Dx9DrawState.h"

#include "Engine/Gr/Dev/GrDevDrawRecord.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Returns the first constant with this id, or null when there is none, so a caller that
// dereferences the result directly relies on the id having been written.
const Dx9DrawConstant* Find(const Dx9DrawConstant* constants, uint32_t count, uint32_t id) {
    for (uint32_t i = 0; i < count; ++i) {
        if (constants[i].id == id)
            return &constants[i];
    }
    return nullptr;
}

// The two pointers select the vector's range constructor, so the result holds the constant's four
// floats, not two elements.
std::vector<float> Values(const Dx9DrawConstant& constant) {
    return {constant.value, constant.value + 4};
}

class Dx9DrawLightsF : public ::testing::Test {
protected:
    void SetUp() override { memset(m_table, 0, sizeof(m_table)); }
    // Position is (x, x + 1, x + 2), so a different x for each light shows which light a constant
    // came from.
    void Point(uint32_t index, float x, float nearDist, float farDist) {
        m_table[index].kind = DDI_LIGHT_POINT;
        float* v = m_table[index].record.values;
        v[0] = x;
        v[1] = x + 1;
        v[2] = x + 2;
        v[3] = 0.5f;
        v[4] = 0.25f;
        v[5] = 0.125f;
        v[6] = nearDist;
        v[7] = farDist;
    }
    // All sixteen coefficients are equal, so the sum over several lights is the same number in
    // every cell.
    void Sh(uint32_t index, float coefficient, float weight) {
        m_table[index].kind = DDI_LIGHT_SH;
        float* v = m_table[index].record.values;
        for (uint32_t i = 0; i < 16; ++i)
            v[i] = coefficient;
        v[16] = static_cast<float>(index);  // direction x tells the lights apart
        v[17] = 0.5f;
        v[18] = 0.25f;
        v[19] = 3;  // the colour
        v[20] = 4;
        v[21] = 5;
        v[22] = weight;
        v[23] = 9;
    }

    Dx9Light m_table[DX9_LIGHTS];
    Dx9DrawLights m_lights;
    Dx9DrawConstant m_constants[32];
};

// The mask holds bits 3 to 11. Slots 0 to 7 take lights 3 to 10 and light 11 is dropped. Each
// point light gives two constants, and six more follow for the harmonics and the dominant light
// even though neither is present: 8 * 2 + 6 = 22.
TEST_F(Dx9DrawLightsF, NinePointLightsGiveConstantsForTheEightLowest) {
    uint64_t mask = 0;
    for (uint32_t i = 0; i < 9; ++i) {
        // The first light has near equal to far, where 1 / (far - near) would divide by zero; the
        // others give 1 / (10 - 2) = 0.125.
        Point(3 + i, 100.0f + i, 2, i == 0 ? 2.0f : 10.0f);
        mask |= 1ull << (3 + i);
    }
    Dx9DrawGatherLights(m_table, mask, nullptr, &m_lights);
    ASSERT_EQ(8u, m_lights.pointCount);
    EXPECT_EQ(10u, m_lights.point[7]);
    // Point lights add nothing to the harmonics and give no dominant light.
    for (const auto& row : m_lights.sh)
        EXPECT_FLOAT_NEAR((std::vector<float>{0, 0, 0, 0}), std::vector<float>(row, row + 4));
    EXPECT_FLOAT_NEAR(0.0f, m_lights.dominantWeight);
    const uint32_t n = Dx9DrawLightConstants(m_table, m_lights, m_constants);
    EXPECT_EQ(8u * 2 + 6, n);
    // Position ids start at 15 and colour ids at 7, both counted by slot and not by table index.
    // Slot 7 holds light 10, made with i = 7, hence x = 107; the fourth value is its far distance.
    const Dx9DrawConstant* position = Find(m_constants, n, 15 + 7);
    ASSERT_NE(nullptr, position);
    EXPECT_FLOAT_NEAR((std::vector<float>{107, 108, 109, 10}), Values(*position));
    // Colour and 1 / (far - near), or 1 when they are equal.
    EXPECT_FLOAT_NEAR((std::vector<float>{0.5f, 0.25f, 0.125f, 1}), Values(*Find(m_constants, n, 7)));
    EXPECT_FLOAT_NEAR((std::vector<float>{0.5f, 0.25f, 0.125f, 0.125f}), Values(*Find(m_constants, n, 8)));
}

TEST_F(Dx9DrawLightsF, OwnHarmonicsAloneAndTheDominantLight) {
    // This light is in the table but its bit is not in the mask, so the point count must stay 0.
    Point(0, 1, 0, 5);
    const float own[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Dx9DrawGatherLights(m_table, DX9_LIGHT_MASK_OWN_SH, own, &m_lights);
    EXPECT_EQ(0u, m_lights.pointCount);
    // The draw's own twelve floats go to the first three sums, in order.
    for (uint32_t row = 0; row < 3; ++row)
        EXPECT_FLOAT_NEAR(std::vector<float>(own + 4 * row, own + 4 * row + 4),
                          std::vector<float>(m_lights.sh[row], m_lights.sh[row] + 4)) << row;
    EXPECT_FLOAT_NEAR((std::vector<float>{0, 0, 0, 0}), std::vector<float>(m_lights.sh[3], m_lights.sh[3] + 4));
    // A death test runs its statement in a child process, so the check after it still reads the
    // sums and weight of the gather above.
    EXPECT_DEATH(Dx9DrawGatherLights(m_table, DX9_LIGHT_MASK_OWN_SH, nullptr, &m_lights), "item->sh");
    EXPECT_FLOAT_NEAR(0.0f, m_lights.dominantWeight);

    // Equal weights: the lower index stays dominant; sums add up.
    Sh(4, 1, 0.5f);
    Sh(6, 2, 0.5f);
    Sh(9, 3, 0.25f);
    Dx9DrawGatherLights(m_table, (1ull << 4) | (1ull << 6) | (1ull << 9), nullptr, &m_lights);
    // 1 + 2 + 3 = 6. The earlier gather left 1 to 12 in the first three rows, so the sixes checked
    // below also prove that each gather starts its sums from zero.
    EXPECT_FLOAT_NEAR(6.0f, m_lights.sh[3][3]);
    const uint32_t n = Dx9DrawLightConstants(m_table, m_lights, m_constants);
    for (uint32_t id = 23; id <= 26; ++id)
        EXPECT_FLOAT_NEAR((std::vector<float>{6, 6, 6, 6}), Values(*Find(m_constants, n, id))) << id;
    // Direction and extra value; colour and weight.
    EXPECT_FLOAT_NEAR((std::vector<float>{4, 0.5f, 0.25f, 9}), Values(*Find(m_constants, n, 27)));
    // The three lights share one colour, so it is the direction x of 4 in the previous constant
    // that tells light 4 won over light 6.
    EXPECT_FLOAT_NEAR((std::vector<float>{3, 4, 5, 0.5f}), Values(*Find(m_constants, n, 28)));
    // A gathered index outside the light table stops.
    Dx9DrawLights outside = {};
    outside.pointCount = 1;
    // The table's size is the first index past its end. The other counts are zero, so this index
    // alone can trigger the stop.
    outside.point[0] = DX9_LIGHTS;
    EXPECT_DEATH(Dx9DrawLightConstants(m_table, outside, m_constants), "lightIndex < arrsize");
    // An unknown light type stops.
    m_table[2].kind = DDI_LIGHT_SPOT;
    EXPECT_DEATH(Dx9DrawGatherLights(m_table, 1ull << 2, nullptr, &m_lights), "light.type");
}

// Pins byte offsets in the record; a field added ahead of these or a changed width shifts them and
// fails here.
TEST(Dx9DrawState, DrawRecordLayout) {
    GrDevDrawRecord record = {};
    EXPECT_EQ(0u, reinterpret_cast<uint8_t*>(&record.size) - reinterpret_cast<uint8_t*>(&record));
    EXPECT_EQ(4u, offsetof(GrDevDrawRecord, type));
    EXPECT_EQ(88u, offsetof(GrDevDrawRecord, constantValues));
    EXPECT_EQ(96u, offsetof(GrDevDrawRecord, constantCount));
    EXPECT_EQ(100u, offsetof(GrDevDrawRecord, renderData));
}

TEST(Dx9DrawState, WindsTakeTheFourLowest) {
    GrDdiWind table[DX9_WINDS] = {};
    for (uint32_t i = 0; i < DX9_WINDS; ++i)
        table[i] = {0, {static_cast<float>(i), 0, 0}, 2, 6, 0.5f};
    table[5].innerRadius = 6;
    Dx9DrawWinds winds;
    // 0xF0F0 sets bits 4 to 7 and 12 to 15, so winds 4 to 7 are taken.
    Dx9DrawGatherWinds(table, 0xF0F0, &winds);
    ASSERT_EQ(4u, winds.count);
    EXPECT_EQ(7u, winds.wind[3]);
    Dx9DrawConstant constants[8];
    // Two constants a wind, side by side: entries 0 and 1 belong to wind 4, entries 2 and 3 to
    // wind 5.
    EXPECT_EQ(8u, Dx9DrawWindConstants(table, winds, constants));
    EXPECT_EQ(47u, constants[0].id);
    EXPECT_FLOAT_NEAR(4.0f, constants[0].value[0]);
    EXPECT_FLOAT_NEAR(-1.0f, constants[0].value[3]);
    EXPECT_EQ(51u, constants[1].id);
    // 1 / (6 - 2), from the outer and inner radius; equal radii give 1 instead of a division by
    // zero.
    EXPECT_FLOAT_NEAR(0.25f, constants[1].value[1]);
    EXPECT_FLOAT_NEAR(100.0f, constants[1].value[2]);
    EXPECT_FLOAT_NEAR(1.0f, constants[3].value[1]);  // wind 5: outer equals inner
}

TEST(Dx9DrawState, ThreePassesDepthFunctionsAndBiases) {
    const uint32_t key[2] = {1, 2};
    const float step = 1.0f / 65535.0f;
    for (uint32_t pass = 0; pass < 3; ++pass) {
        const Dx9DepthState s = Dx9DrawDepthState(false, pass, 0, 0, 0, key);
        EXPECT_EQ(pass ? DX9_CMP_EQUAL : DX9_CMP_LESSEQUAL, s.func) << pass;
        EXPECT_FLOAT_NEAR(-static_cast<float>(pass) * step, s.bias) << pass;
        EXPECT_EQ(1u, s.write);
        EXPECT_EQ(1u, s.enable);
    }
    // The pass-0 rule with 0x200 on a later pass; the two forward keys.
    const uint32_t forward[2][2] = {{0xD816C9EE, 0x6584}, {0x64F711EC, 0x2C26C0B}};
    // The pass rule alone would give -2 / 65535 on pass 2; these keys with 0x200 give one positive
    // step instead.
    for (const auto& k : forward)
        EXPECT_FLOAT_NEAR(step, Dx9DrawDepthState(false, 2, 0, 0x200, 0, k).bias);
    // On pass 0, where the bias is otherwise zero, either of these flags gives one negative step.
    EXPECT_FLOAT_NEAR(-step, Dx9DrawDepthState(false, 0, 0x8000, 0, 0, key).bias);
    EXPECT_FLOAT_NEAR(-step, Dx9DrawDepthState(false, 0, 0, 0x80, 0, key).bias);
    // Depth write and test rules.
    EXPECT_EQ(0u, Dx9DrawDepthState(false, 0, 0, 0, 0x4000, key).write);
    // In the fifth argument 0x4000 alone stops depth writes and 0x2000 beside it allows them
    // again; 0x800000 in the fourth argument then stops them once more.
    EXPECT_EQ(1u, Dx9DrawDepthState(false, 0, 0, 0, 0x6000, key).write);
    EXPECT_EQ(0u, Dx9DrawDepthState(false, 0, 0, 0x800000, 0x6000, key).write);
    // 0x4000 in the fourth argument replaces the equal test of a later pass and stops writes,
    // while 0x100 there brings the equal test to pass 0.
    const Dx9DepthState lessEqual = Dx9DrawDepthState(false, 1, 0, 0x4000, 0, key);
    EXPECT_EQ(DX9_CMP_LESSEQUAL, lessEqual.func);
    EXPECT_EQ(0u, lessEqual.write);
    EXPECT_EQ(DX9_CMP_EQUAL, Dx9DrawDepthState(false, 0, 0, 0x100, 0, key).func);
    EXPECT_EQ(0u, Dx9DrawDepthState(false, 0, 0x20, 0, 0, key).enable);
    // The same bit 0x2000 switches the depth test off here, in the fourth argument, but concerns
    // depth writes in the fifth.
    EXPECT_EQ(0u, Dx9DrawDepthState(false, 0, 0, 0x2000, 0, key).enable);
    const Dx9DepthState disabled = Dx9DrawDepthState(true, 0, 0, 0, 0, key);
    EXPECT_EQ(DX9_CMP_ALWAYS, disabled.func);
    EXPECT_EQ(0u, disabled.write);
    // Flag bits of no rule change nothing.
    const Dx9DepthState plain = Dx9DrawDepthState(false, 1, 0x1, 0x1, 0, key);
    EXPECT_EQ(DX9_CMP_EQUAL, plain.func);
    EXPECT_EQ(1u, plain.write);
    EXPECT_EQ(1u, plain.enable);
    EXPECT_FLOAT_NEAR(-step, plain.bias);
    const Dx9DepthState first = Dx9DrawDepthState(false, 0, 0x1, 0x1, 0, key);
    EXPECT_EQ(DX9_CMP_LESSEQUAL, first.func);
    EXPECT_FLOAT_NEAR(0.0f, first.bias);
}

TEST(Dx9DrawState, ColourWriteMask) {
    struct Case {
        uint32_t passFlags;
        uint32_t drawFlags;
        uint32_t mask;
    };
    // Bits 1, 2 and 4 are red, green and blue, and 8 is alpha. Limits from the two words
    // intersect: 0x8 leaves alpha (8), 0x800 removes it (7), and together 8 & 7 = 0 writes
    // nothing.
    const Case cases[] = {
        {0, 0, 15},      {0x4, 0, 0},     {0, 0x400, 0},   {0x8, 0, 8},     {0, 0x1000, 8},
        {0x4000, 0, 7},  {0, 0x800, 7},   {0x8, 0x800, 0}, {0x4, 0x1000, 0}, {0x1, 0x1, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mask, Dx9DrawColorWriteMask(c.passFlags, c.drawFlags)) << c.passFlags << " " << c.drawFlags;
}

}  // namespace
