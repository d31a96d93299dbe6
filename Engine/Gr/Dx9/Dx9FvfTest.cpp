/*
 * Checks the way from a vertex-format word to a device code, from the code to its element list,
 * and from there to a declaration cached by the context. The first two tests call plain functions
 * and need no device; the fixture test runs on a CGrTestDevice and counts the calls recorded
 * there. Its steps build on each other, because the recorded lines add up from the one
 * RecordClearLog at its start.
 */
#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"

#include <string>
#include <vector>

namespace {

// The compared fields of a device element, without the method, so that expected lists can be
// written as plain braces.
struct Element {
    uint16_t stream, offset;
    uint8_t type, usage, index;
};

std::vector<Element> Elements(uint32_t code) {
    rd9::VertexElement list[rd9::MAX_DECL_ELEMENTS];
    const uint32_t n = Dx9FvfBuildElements(code, list);
    std::vector<Element> out;
    // Stops before the end element, which is checked on its own below: code 0x152 builds five
    // elements and four are returned.
    for (uint32_t i = 0; i + 1 < n; ++i)
        out.push_back({list[i].stream, list[i].offset, list[i].type, list[i].usage, list[i].usageIndex});
    EXPECT_EQ(0xFF, list[n - 1].stream);
    EXPECT_EQ(rd9::DECLTYPE_UNUSED, list[n - 1].type);
    return out;
}

void ExpectElements(const std::vector<Element>& expected, uint32_t code) {
    const std::vector<Element> got = Elements(code);
    // The sizes have to agree before the loop, which indexes both lists by the length of one. A
    // mismatch leaves this helper only, and the calling test goes on.
    ASSERT_EQ(expected.size(), got.size()) << std::hex << code;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(expected[i].stream, got[i].stream) << i;
        EXPECT_EQ(expected[i].offset, got[i].offset) << i;
        EXPECT_EQ(expected[i].type, got[i].type) << i;
        EXPECT_EQ(expected[i].usage, got[i].usage) << i;
        EXPECT_EQ(expected[i].index, got[i].index) << i;
    }
}

using namespace rd9;

TEST(Dx9Fvf, DeviceCodesOfVertexFormats) {
    // The codes are the OR of their parts. For 0x387, position with group gives 0x8006, weights
    // 0x80000, the packed frame 0x40000 and two sets 0x200, together 0xC8206.
    const struct {
        uint32_t grfvf, code;
    } cases[] = {
        {GR_FVF_POSITION, 0x2},
        {0x119, 0x152},
        {0x387, 0xC8206},
        {0x36D, 0x38216},               // position with group, normal, tangent, bitangent, two sets
        {0x10011, 0x1000042},           // one half set
        {GR_FVF_POSITION | GR_FVF_DIFFUSE, 0x42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, Dx9FvfFromGrFvf(c.grfvf)) << std::hex << c.grfvf;

    // Capturing starts after the accepted words, so the log holds only what the refused ones
    // write.
    CGrLogCapture log;
    // Each word breaks a rule of the conversion: 0x89 puts a packed frame beside a normal, 0x10101
    // mixes a float set with a half set, and a group stands without a position.
    for (uint32_t bad : {GR_FVF_POSITION_COMPRESSED | 0x100u, 0x89u, 0x10101u, GR_FVF_GROUP, GR_FVF_BIT27 | 1u,
                         GR_FVF_TANGENT_FRAME_DEC3 | 1u})
        EXPECT_EQ(0u, Dx9FvfFromGrFvf(bad)) << std::hex << bad;
    // One error line for each of the six words.
    EXPECT_EQ(6u, log.Errors().size());
}

TEST(Dx9Fvf, ElementListsFollowTheCode) {
    ExpectElements({{0, 0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0}}, 0x2);
    // Each offset is the sum of the sizes before it: 12 for position and 12 for normal put the
    // colour at 24, and its 4 bytes put the texture set at 28.
    ExpectElements({{0, 0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                    {0, 12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0},
                    {0, 24, DECLTYPE_D3DCOLOR, DECLUSAGE_COLOR, 0},
                    {0, 28, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0}},
                   0x152);
    // Weights and indices take 4 bytes each after the position, so the frame words start at 20 and
    // the first texture set at 32.
    ExpectElements({{0, 0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                    {0, 12, DECLTYPE_D3DCOLOR, DECLUSAGE_BLENDWEIGHT, 0},
                    {0, 16, DECLTYPE_UBYTE4, DECLUSAGE_BLENDINDICES, 0},
                    {0, 20, DECLTYPE_D3DCOLOR, DECLUSAGE_NORMAL, 0},
                    {0, 24, DECLTYPE_D3DCOLOR, DECLUSAGE_TANGENT, 0},
                    {0, 28, DECLTYPE_D3DCOLOR, DECLUSAGE_BINORMAL, 0},
                    {0, 32, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0},
                    {0, 40, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 1}},
                   0xC8206);
    // One float set, one half set numbered after it, then the instance
    // matrix and colour in stream 1.
    ExpectElements({{0, 0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                    {0, 12, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0},
                    {0, 20, DECLTYPE_FLOAT16_2, DECLUSAGE_TEXCOORD, 1},
                    {1, 0, DECLTYPE_FLOAT4, DECLUSAGE_TEXCOORD, 2},
                    {1, 16, DECLTYPE_FLOAT4, DECLUSAGE_TEXCOORD, 3},
                    {1, 32, DECLTYPE_FLOAT4, DECLUSAGE_TEXCOORD, 4},
                    {1, 48, DECLTYPE_D3DCOLOR, DECLUSAGE_COLOR, 1}},
                   0x2 | 0x100 | 0x1000000 | D3DFVF_INSTANCE_MATRIX | D3DFVF_INSTANCE_COLOR);
    // Half sets 4 bytes apart.
    ExpectElements({{0, 0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                    {0, 12, DECLTYPE_FLOAT16_2, DECLUSAGE_TEXCOORD, 0},
                    {0, 16, DECLTYPE_FLOAT16_2, DECLUSAGE_TEXCOORD, 1},
                    {1, 0, DECLTYPE_FLOAT4, DECLUSAGE_TEXCOORD, 2},
                    {1, 16, DECLTYPE_FLOAT4, DECLUSAGE_TEXCOORD, 3},
                    {1, 32, DECLTYPE_FLOAT4, DECLUSAGE_TEXCOORD, 4}},
                   0x2 | 0x2000000 | D3DFVF_INSTANCE_MATRIX);
    // The colour alone has no stream-1 element.
    EXPECT_EQ(1u, Elements(0x2 | D3DFVF_INSTANCE_COLOR).size());
    // The stride of a declared format is where its last element ends.
    for (uint32_t grfvf : {0x119u, 0x387u, 0x36Du, 0x10011u, 0xF79u}) {
        const std::vector<Element> e = Elements(Dx9FvfFromGrFvf(grfvf));
        // The last element's size follows from its type, with 4 bytes for anything but the two
        // float types named. For 0x119 the last set starts at 28 and takes 8, so the stride has to
        // be 36.
        const uint32_t size = e.back().type == DECLTYPE_FLOAT2 ? 8 : e.back().type == DECLTYPE_FLOAT3 ? 12 : 4;
        EXPECT_EQ(GrFvfCalcStride(grfvf), e.back().offset + size) << std::hex << grfvf;
    }
}

class Dx9FvfDevice : public testing::Test {
protected:
    // m_device is constructed before SetUp runs, so the context should exist by now; a fatal
    // failure here keeps the test body from running.
    void SetUp() override { ASSERT_NE(nullptr, s_dxContext); }
    CGrTestDevice m_device;
};

TEST_F(Dx9FvfDevice, OneDeclarationPerCodeUntilTheDeviceGoes) {
    // Drops the calls made while the device was set up, so the counts below start at zero.
    RecordClearLog();
    ASSERT_EQ(RESULT_OK, Dx9FvfSetVertexFormat(s_dxContext, 0x152));
    ASSERT_EQ(RESULT_OK, Dx9FvfSetVertexFormat(s_dxContext, 0x152));
    ASSERT_EQ(RESULT_OK, Dx9FvfSetVertexFormat(s_dxContext, 0x2));
    // Three calls with two different codes: the repeated 0x152 comes from the cache, yet each call
    // still sets its declaration.
    EXPECT_EQ(2u, RecordLines("CreateVertexDeclaration(").size());
    EXPECT_EQ(3u, RecordLines("SetVertexDeclaration(").size());
    // Each group reads stream:offset:type:usage:index, and the end element is not among them.
    EXPECT_EQ("CreateVertexDeclaration(0:0:2:0:0 0:12:2:3:0 0:24:4:10:0 0:28:1:5:0)",
              RecordLines("CreateVertexDeclaration(")[0]);
    EXPECT_EQ(2u, Dx9FvfDeclarationCount(s_dxContext));

    // A refused declaration is neither cached nor set, and is tried again.
    RecordGetScript().failDeclarations = 1;
    EXPECT_EQ(RESULT_OK, Dx9FvfSetVertexFormat(s_dxContext, 0x42));
    // The refused call added a creation line but no set line, so the count is still 3.
    EXPECT_EQ(3u, RecordLines("SetVertexDeclaration(").size());
    EXPECT_EQ(RESULT_OK, Dx9FvfSetVertexFormat(s_dxContext, 0x42));
    // Two creations from before, the refused one and the retry make 4, while the cache holds only
    // the three that succeeded.
    EXPECT_EQ(4u, RecordLines("CreateVertexDeclaration(").size());
    EXPECT_EQ(3u, Dx9FvfDeclarationCount(s_dxContext));

    s_dxContext->currentFvf = 0x42;
    // Clears the current code alone; the declarations stay cached until they are destroyed below.
    Dx9ResetCurrentFvf(s_dxContext);
    EXPECT_EQ(0u, s_dxContext->currentFvf);
    // Without its declarations no code stays current.
    s_dxContext->currentFvf = 0x42;
    Dx9FvfDestroyDeclarations(s_dxContext);
    EXPECT_EQ(0u, s_dxContext->currentFvf);
    EXPECT_EQ(nullptr, s_dxContext->fvfCache);
    Dx9FvfDestroyDeclarations(s_dxContext);  // nothing left to do
    ASSERT_EQ(RESULT_OK, Dx9FvfSetVertexFormat(s_dxContext, 0x152));
    // 0x152 was cached earlier, so a fifth creation shows that the cache was really emptied and is
    // built again on demand.
    EXPECT_EQ(5u, RecordLines("CreateVertexDeclaration(").size());

    // A packed tangent frame beside a separate normal cannot be declared.
    EXPECT_DEATH(Dx9FvfSetVertexFormat(s_dxContext, 0x2 | D3DFVF_TANGENT_FRAME | D3DFVF_NORMAL), "TANGENT_FRAME");
}

}  // namespace
