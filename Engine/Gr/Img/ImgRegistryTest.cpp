/*
 * Checks the image library's converter tables: which object a key finds, how growth and
 * destruction affect that, and which formats the built-in converters serve. The first tests fill a
 * local table with small objects whose ids tell which of several equal keys was found. The later
 * ones search the library's shared tables with every format number and compare the hits with a
 * written-out rule and a total. One fixture replaces the CPUID answer for its test and takes the
 * replacement back afterwards.
 */
#include "Engine/Gr/Img/ImgAdjust.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgBltPixel.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgRegistry.h"

#include "Core/Platform/Common/CpuFeatures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Two objects may carry the same key, so Id() is what tells them apart after a lookup.
class CTestConv : public CFontConvHashKey {
public:
    CTestConv(uint32_t pixelBytes, uint32_t effects, int id) : CFontConvHashKey({pixelBytes, effects}), m_id(id) {}
    virtual ~CTestConv() = default;
    virtual int Id() const { return m_id; }
    // The table links objects through this node and holds plain addresses, so an object must stay
    // where it is while it is registered.
    THashNode<CTestConv> m_hashNode;

private:
    int m_id;
};

TEST(ImgRegistry, TheFirstRegisteredOfAKeyIsFoundUntilItIsDestroyed) {
    TImgConverterTable<CTestConv> table;
    EXPECT_EQ(nullptr, table.Find({4, 0}));
    auto first = std::make_unique<CTestConv>(4, 0, 1);
    CTestConv second(4, 0, 2), other(2, 0, 3);
    table.Add(first.get());
    table.Add(&second);
    table.Add(&other);
    // Three objects are in, two of them under one key, and the table still has 8 slots.
    EXPECT_EQ(8u, table.SlotCount());
    ASSERT_NE(nullptr, table.Find({4, 0}));
    EXPECT_EQ(1, table.Find({4, 0})->Id());
    EXPECT_EQ(3, table.Find({2, 0})->Id());
    EXPECT_EQ(nullptr, table.Find({4, 1}));
    // Destroying the object takes it out of the table with no call to the table: the second object
    // of the key then answers, and the count drops from 3 to 2.
    first.reset();
    EXPECT_EQ(2, table.Find({4, 0})->Id());
    EXPECT_EQ(2u, table.Count());
}

// 64 keys get two objects each. For effects 5 the ids are 5 and 1005, and the lookup must still
// give 5 after the slots were rebuilt.
TEST(ImgRegistry, GrowingKeepsTheOrderOfEveryKey) {
    TImgConverterTable<CTestConv> table;
    std::vector<std::unique_ptr<CTestConv>> convs;
    // Two objects per key, the first registered with an even id.
    for (int round = 0; round < 2; ++round)
        for (uint32_t effects = 0; effects < 64; ++effects) {
            convs.push_back(std::make_unique<CTestConv>(1 + effects % 3, effects, round * 1000 + static_cast<int>(effects)));
            table.Add(convs.back().get());
        }
    // Without this the test could pass on a table that never grew.
    EXPECT_GT(table.SlotCount(), 8u);
    for (uint32_t effects = 0; effects < 64; ++effects) {
        const CTestConv* found = table.Find({1 + effects % 3, effects});
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(static_cast<int>(effects), found->Id());
    }
    // Destroy empties the table while the objects live on in convs, which still owns them.
    table.Destroy();
    EXPECT_EQ(nullptr, table.Find({1, 0}));
}

uint32_t g_fakeEdx;
// Leaf 0 reports 1 as the highest leaf, leaf 1 gives the chosen feature bits, and other leaves
// read as zero.
void FakeCpuId(uint32_t leaf, CpuIdRegs* regs) {
    *regs = {};
    if (leaf == 0)
        regs->eax = 1;
    else if (leaf == 1)
        regs->edx = g_fakeEdx;
}

class ImgRegistrySse2 : public testing::Test {
protected:
    // Runs after a failed assertion too, so the fake does not outlive the test.
    void TearDown() override { CpuSetTestCpuId(nullptr); }
};

TEST_F(ImgRegistrySse2, ASimdMemberJoinsAheadOfThePlainOneOnlyWithSse2) {
    for (bool sse2 : {false, true}) {
        // Bits 23 and 25 are set in both passes; bit 26, the SSE2 bit, is the one difference
        // between them.
        g_fakeEdx = (1u << 23) | (1u << 25) | (sse2 ? 1u << 26 : 0);
        CpuSetTestCpuId(FakeCpuId);
        TImgConverterTable<CTestConv> table;
        CTestConv simd(2, 3, 1), plain(2, 3, 2);
        table.AddSse2(&simd);
        table.Add(&plain);
        // Without SSE2 the first object was not entered, so the plain one answers. With it both
        // are in and the earlier one wins.
        EXPECT_EQ(sse2 ? 1 : 2, table.Find({2, 3})->Id()) << sse2;
    }
}

TEST(ImgRegistry, KeyHashesAreTheFamiliesOwn) {
    // Source 21, destination 2 and flags 1 give 1344 + 16 + 1 = 1361.
    EXPECT_EQ((21u << 6) | (2u << 3) | 1u, CBltHashKey::KeyHash({2, 21, 1}));
    EXPECT_EQ(((0x109u << 1) ^ (0x101u >> 4) ^ 0u ^ 0x101u), CFvfHashKey::KeyHash({0x101, 0x109, 0}));
    EXPECT_EQ((16u << 2) ^ 2u, CFontConvHashKey::KeyHash({2, 16}));
    EXPECT_EQ(3u << 12, CClothOutputHashKey::KeyHash({3, 1, 1}));
    EXPECT_EQ(3u << 8, CClothOutputHashKey::KeyHash({3, 0, 1}));
    EXPECT_EQ(25u << 1, CUnpackAlphaHashKey::KeyHash({25, 1}));
    // Fields that overlap in the hash still tell keys apart.
    TImgConverterTable<CTestConv> table;
    CTestConv a(1, 0, 1);
    table.Add(&a);
    // The two keys hash to 1 and 17, which agree in their low four bits, yet the lone object must
    // not answer for the other key.
    EXPECT_EQ(nullptr, table.Find({1, 4}));
}

TEST(ImgRegistry, ClothWritersAreFoundByTheirWholeKey) {
    CClothOutput plain({2, 0, 0}), both({2, 1, 1});
    ImgClothOutputRegister(&plain);
    ImgClothOutputRegister(&both);
    EXPECT_EQ(&plain, ImgClothOutputFind(2, 0, 0));
    EXPECT_EQ(&both, ImgClothOutputFind(2, 1, 1));
    // Shares two of its three fields with a registered key, which is not enough for a match.
    EXPECT_EQ(nullptr, ImgClothOutputFind(2, 1, 0));
    EXPECT_EQ(nullptr, ImgClothOutputFind(3, 0, 0));
}

TEST(ImgShrinkers, EveryFormatThatCarriesMipsHasOne) {
    ImgShrinkRegisterAll();
    // Registering a second time must leave the lookups below as they are.
    ImgShrinkRegisterAll();
    uint32_t found = 0;
    for (uint32_t format = 0; format < GR_FORMATS; ++format) {
        const bool expected = (format >= 2 && format <= 8) || (format >= 13 && format <= 18) || format >= 20;
        const bool none = format == GR_FORMAT_D24 || format == GR_FORMAT_SHADOWMAP;
        const CShrinkInterface* shrink = ImgShrinkFind(format);
        EXPECT_EQ(expected && !none, shrink != nullptr) << format;
        if (shrink) {
            EXPECT_EQ(format, shrink->GetKey());
            ++found;
        }
    }
    // Catches a change that the rule above would let through, such as a new format at the end of
    // the range.
    EXPECT_EQ(23u, found);
}

TEST(ImgBltConverters, EveryFormatButTheUnusedFloatAndDepthOnesCopiesItself) {
    uint32_t keys = 0;
    for (uint32_t dest = 0; dest < GR_FORMATS; ++dest)
        for (uint32_t source = 0; source < GR_FORMATS; ++source)
            for (uint32_t flags = 0; flags < 8; ++flags)
                if (const CBltInterface* blt = ImgBltFind(dest, source, flags)) {
                    // Each object must carry the triple it was found under, so the keys counted
                    // here are distinct.
                    EXPECT_EQ(dest, blt->m_destFormat);
                    EXPECT_EQ(source, blt->m_sourceFormat);
                    EXPECT_EQ(flags, blt->m_bltFlags);
                    ++keys;
                }
    // 164 members; the SIMD DXT5 blend shares its key with the plain one.
    EXPECT_EQ(163u, keys);
    for (uint32_t format = 0; format < GR_FORMATS; ++format) {
        const bool copied = format != GR_FORMAT_RG_1616F && format != GR_FORMAT_D24 && format != GR_FORMAT_SHADOWMAP;
        EXPECT_EQ(copied, ImgBltFind(format, format, 0) != nullptr) << format;
    }
    EXPECT_EQ(nullptr, ImgBltFind(GR_FORMAT_D24, GR_FORMAT_D24, 0));
    // The table was filled on the real processor: its SSE2 form serves first.
    EXPECT_EQ(ImgBltDxt5KeepAlphaForm(ImgCpuHasSse2()), ImgBltFind(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 3));
}

TEST(ImgAdjusters, OneForEachAdjustableFormat) {
    uint32_t found = 0;
    for (uint32_t format = 0; format < GR_FORMATS; ++format) {
        // 7 + 4 + 5 + 1 formats make the 17 counted below.
        const bool expected = (format >= 2 && format <= 8) || (format >= 14 && format <= 17) ||
                              (format >= 21 && format <= 25) || format == 27;
        const CAdjInterface* adj = ImgAdjFind(format);
        EXPECT_EQ(expected, adj != nullptr) << format;
        found += adj != nullptr;
    }
    EXPECT_EQ(17u, found);
}

}  // namespace
