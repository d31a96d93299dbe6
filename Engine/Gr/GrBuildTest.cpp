/*
 * Compares the raw output of the shape, texture and material builders with values worked out by
 * hand. Geometry is read straight from the vertex and index vectors, and DXT blocks are decoded to
 * 32-bit pixels with alpha in the top byte. Tests that touch the cached white texture drop their
 * own references and call GrBuildReleaseCached before they end, so that the next test starts with
 * an empty cache and can count references exactly.
 */
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

// The vertices form slices + 1 rows of rings + 1, with 6 indices to a quad: 1 slice and 3 rings
// give 2 x 4 = 8 vertices and 1 x 3 x 6 = 18 indices. Both rows are then poles, at z = 3 - 2 and 3
// + 2.
TEST(GrBuild, SphereOfOneSliceAndThreeRingsHasTwoPolesOfFourVertices) {
    std::vector<GrBuildVertex> v;
    std::vector<uint16_t> i;
    GrBuildSphereData({1, 2, 3}, 1, 2.0f, 3, &v, &i);
    ASSERT_EQ(v.size(), 8u);
    ASSERT_EQ(i.size(), 18u);
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(v[k].position.z, 1.0f, 1e-5f);
        EXPECT_NEAR(v[4 + k].position.z, 5.0f, 1e-5f);
    }
    // The quad between columns 0 and 1: vertices 0 and 1 lie in the lower row, 4 and 5 in the
    // upper, and both triangles share the edge 5-0.
    EXPECT_EQ(std::vector<uint16_t>(i.begin(), i.begin() + 6), (std::vector<uint16_t>{4, 0, 5, 5, 0, 1}));
    // The last column is the first again, with u = 1.
    GrBuildSphereData({0, 0, 0}, 4, 1.0f, 8, &v, &i);
    // Eight rings make rows of 9 vertices, so index 9 opens the second row and 17 closes it. The
    // first row could not show this, since at a pole all its positions coincide.
    EXPECT_FLOAT_NEAR(v[8 + 9].position.x, v[9].position.x);
    EXPECT_FLOAT_NEAR(v[8 + 9].position.y, v[9].position.y);
    EXPECT_FLOAT_NEAR(v[8 + 9].u, 1.0f);
    for (uint16_t index : i)
        EXPECT_LT(index, v.size());
}

TEST(GrBuild, BoxesEvenOfNoSizeHaveTheirTableAndCylindersCloseTheirRim) {
    std::vector<GrBuildTangentVertex> b;
    std::vector<uint16_t> i;
    // Equal corners still give the full table: two faces of 5 vertices and four of 4 make 26, and
    // 2 x 4 + 4 x 2 = 16 triangles make 48 indices.
    GrBuildBoxData({1, 1, 1}, {1, 1, 1}, &b, &i);
    EXPECT_EQ(b.size(), 26u);
    EXPECT_EQ(i.size(), 48u);
    GrBuildBoxData({0, 0, 0}, {2, 4, 6}, &b, &i);
    EXPECT_FLOAT_NEAR(b[0].position.x, 1.0f);
    EXPECT_FLOAT_NEAR(b[0].position.y, 2.0f);
    EXPECT_FLOAT_NEAR(b[7].position.x, 2.0f);  // top, corner (max x, max y)
    EXPECT_FLOAT_NEAR(b[7].position.z, 6.0f);
    EXPECT_FLOAT_NEAR(b[22].position.y, 4.0f);  // side x = min starts at max y
    EXPECT_FLOAT_NEAR(b[22].normal.x, -1.0f);
    EXPECT_FLOAT_NEAR(b[23].u, 1.0f);
    std::vector<GrBuildVertex> c;
    // The index vector still holds the box's 48 entries; the 72 expected below means that the
    // builder replaces old contents instead of appending.
    GrBuildCylinderData(0, 0, 0, 2, 1, 6, &c, &i);
    ASSERT_EQ(c.size(), 30u);
    ASSERT_EQ(i.size(), 72u);
    // Six segments take 7 rim vertices: the seventh repeats the first position so that u can reach
    // 1 there.
    EXPECT_FLOAT_NEAR(c[1 + 6].position.x, c[1].position.x);
    EXPECT_FLOAT_NEAR(c[1 + 6].u, 1.0f);
    EXPECT_NEAR(c[1].v, 0.5f + 0.25f, 1e-6f);  // atan2(1, 1) / pi
    for (uint16_t index : i)
        EXPECT_LT(index, c.size());
    std::vector<GrBuildVertex> r;
    GrBuildRectData({0, 0, 4, 2}, 1, 0.5f, &r, &i);
    EXPECT_FLOAT_NEAR(r[1].position.y, 2.0f);
    EXPECT_FLOAT_NEAR(r[1].v, 0.0f);
    GrBuildRectData({0, 0, 4, 2}, 0, 0.5f, &r, &i);
    EXPECT_FLOAT_NEAR(r[0].u, -1.0f);
}

TEST(GrBuild, SolidBlocksPickTheirFormatByAlpha) {
    uint8_t block[16];
    uint32_t bytes = 0;
    const uint8_t half[4] = {10, 20, 30, 128};
    EXPECT_EQ(GrBuildSolidBlock(half, block, &bytes), uint32_t(GR_FORMAT_DXT5));
    EXPECT_EQ(bytes, 16u);
    uint32_t pixels[16];
    ImgDxtDecodeFormatBlock(GR_FORMAT_DXT5, pixels, block);
    // DXT5 stores alpha apart from colour, so 128 survives, where DXT1 can give just 0 or 255.
    EXPECT_EQ(pixels[7] >> 24, 128u);
    const uint8_t clear[4] = {200, 100, 50, 0};
    EXPECT_EQ(GrBuildSolidBlock(clear, block, &bytes), uint32_t(GR_FORMAT_DXT1));
    // A DXT1 block whose first end colour is not greater than its second has three colours, and
    // index 3 means transparent black. Bytes of 0xFF give equal end colours and index 3 in every
    // pixel, so the requested 200, 100, 50 is dropped.
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(block[k], 0xFF);
    const uint8_t red[4] = {0, 0, 255, 255};
    EXPECT_EQ(GrBuildSolidBlock(red, block, &bytes), uint32_t(GR_FORMAT_DXT1));
    ImgDxtDecodeFormatBlock(GR_FORMAT_DXT1, pixels, block);
    EXPECT_EQ(pixels[3], 0xFFFF0000u);
}

TEST(GrBuild, WhiteAndBlackRequestsShareOneTextureEach) {
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t grey[4] = {128, 128, 128, 255};
    CIGrTexture* a = GrBuildColorTextureDefault(white);
    CIGrTexture* b = GrBuildColorTextureDefault(white);
    CIGrTexture* c = GrBuildColorTextureDefault(grey);
    CIGrTexture* d = GrBuildColorTextureDefault(grey);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(c, d);
    // Although a and b are one texture, each call handed out its own reference, so it is released
    // twice here; the cache's reference goes with the call after the loop.
    for (CIGrTexture* t : {a, b, c, d})
        t->Release();
    GrBuildReleaseCached();
}

TEST(GrBuild, CursorArrowHasABlackTipAndCheckerAndNoiseAreFixed) {
    uint64_t blocks[64];
    GrBuildCursorBlocks(blocks);
    uint32_t pixels[16];
    ImgDxtDecodeFormatBlock(GR_FORMAT_DXT1, pixels, &blocks[0]);
    EXPECT_EQ(pixels[0], 0xFF000000u);  // the tip
    EXPECT_EQ(pixels[1] >> 24, 0u);     // transparent beside it
    // Blocks run 8 to a row of the 32-pixel image, so block 8 starts at pixel row 4, and its pixel
    // (1, 1) is image row 5, column 1.
    ImgDxtDecodeFormatBlock(GR_FORMAT_DXT1, pixels, &blocks[8]);
    EXPECT_EQ(pixels[4 * 1 + 1], 0xFFFFFFFFu);  // white inside
    ImgDxtDecodeFormatBlock(GR_FORMAT_DXT1, pixels, &blocks[63]);
    EXPECT_EQ(pixels[0] >> 24, 0u);
    uint8_t** n1 = GrBuildNoiseImage(39, GR_FORMAT_ARGB_8888, 8);
    uint8_t** n2 = GrBuildNoiseImage(39, GR_FORMAT_ARGB_8888, 8);
    EXPECT_EQ(std::memcmp(n1[0], n2[0], 8 * 8 * 4), 0);
    ImgMemFree(n1);
    ImgMemFree(n2);
    uint32_t levels = 0;
    uint8_t** bits = GrBuildCheckerImage(39, &levels);
    ASSERT_NE(bits, nullptr);
    // Halving 512 down to 1 gives 10 levels. Level 1 is 256 pixels wide with squares still of 16,
    // so index 16 is the white second square and 16 * 256 + 16 the clear one diagonal to the
    // first.
    EXPECT_EQ(levels, 10u);
    const uint32_t* level1 = reinterpret_cast<const uint32_t*>(bits[1]);
    EXPECT_EQ(level1[0], 0u);
    EXPECT_EQ(level1[16], 0xFFFFFFFFu);
    EXPECT_EQ(level1[16 * 256 + 16], 0u);
    const uint32_t* last = reinterpret_cast<const uint32_t*>(bits[levels - 1]);
    EXPECT_EQ(last[0], 0u);
    ImgMemFree(bits);
    CIGrTexture* checker = GrBuildCheckerTextureDefault();
    ASSERT_NE(checker, nullptr);
    checker->Release();
}

TEST(GrBuild, ColourMaterialsHoldTheirColourTextureAndCubesAreCubes) {
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t glass[4] = {255, 255, 255, 128};
    CIGrTexture* cached = GrBuildColorTextureDefault(white);
    const uint32_t before = cached->GetRefCount();
    CIGrMaterial* opaque = GrBuildColorMaterialDefault(white);
    // With alpha 128 this is not the all-white colour, so the material adds nothing to the cached
    // texture's count; the single extra reference below is the opaque one's.
    CIGrMaterial* blended = GrBuildColorMaterial(glass, 0, 0);
    ASSERT_NE(opaque, nullptr);
    ASSERT_NE(blended, nullptr);
    EXPECT_NE(opaque, blended);
    // The material keeps the shared white texture; the caller's reference went back.
    EXPECT_EQ(cached->GetRefCount(), before + 1);
    opaque->Release();
    blended->Release();
    EXPECT_EQ(cached->GetRefCount(), before);
    cached->Release();
    GrBuildReleaseCached();

    CIGrTexture* cube = GrBuildSolidCubeTexture(glass, 0);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(IGrTextureGetType(*cube), uint32_t{DDI_TEXTURE_CUBE});
    cube->Release();
}

TEST(GrBuild, RectangleModelsOwnTheirGeosetAndSolidTexturesAreNotCached) {
    const uint8_t white[4] = {255, 255, 255, 255};
    CIGrMaterial* material = GrBuildColorMaterialDefault(white);
    ASSERT_NE(material, nullptr);
    const uint32_t materialRefs = material->GetRefCount();
    for (const bool ex : {false, true}) {
        CIGrModel* model = ex ? GrBuildRectModelEx({0, 0, 4, 2}, 1, 0.5f, material, 70)
                              : GrBuildRectModel({0, 0, 4, 2}, 1, 0.5f, material);
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(GrModelGetSubmodelCount(model), 1u);
        EXPECT_EQ(material->GetRefCount(), materialRefs + 1);
        // The geoset is borrowed from the submodel without a reference, so it is read and unlocked
        // before the model is released.
        CIGrGeoset* geoset = model->Sub(0).pointer.geoset.active;
        EXPECT_EQ(GrGeosetGetIndexCount(geoset), 6u);
        uint32_t fvf;
        void* vertices;
        uint16_t* indices;
        GrGeosetLock(geoset, &fvf, &vertices, &indices);
        const GrBuildVertex& far = static_cast<const GrBuildVertex*>(vertices)[3];
        EXPECT_FLOAT_NEAR(far.position.x, 4.0f);
        EXPECT_FLOAT_NEAR(far.position.y, 2.0f);
        EXPECT_FLOAT_NEAR(far.position.z, 0.5f);
        EXPECT_FLOAT_NEAR(far.u, 1.0f);
        GrGeosetUnlock(geoset);
        model->Release();
    }
    EXPECT_EQ(material->GetRefCount(), materialRefs);
    material->Release();
    GrBuildReleaseCached();

    // The colour texture's white is held by its cache as well; a solid
    // texture only by its caller.
    CIGrTexture* cached = GrBuildColorTextureDefault(white);
    CIGrTexture* solid = GrBuildSolidTextureDefault(white, 0);
    ASSERT_NE(solid, nullptr);
    // The exact 2, cache plus caller, needs the material to have been released and the cache
    // emptied above.
    EXPECT_EQ(cached->GetRefCount(), 2u);
    EXPECT_EQ(solid->GetRefCount(), 1u);
    solid->Release();
    cached->Release();
    GrBuildReleaseCached();
}

// The arrow pointer decoded: '#' black, 'o' white, '.' transparent. Its tip
// is pixel (0, 0), its left edge runs down column 0 to row 16, its head ends
// in a black row at row 11 and its tail reaches row 20.
TEST(GrBuild, TheCursorBlocksDrawTheOutlinedArrow) {
    // Lists the left 16 columns of the top 21 rows; the comparison pads each with 16 dots and
    // expects rows 21 to 31 to be wholly transparent.
    const char* const arrow[21] = {
        "#...............", "##..............", "#o#.............", "#oo#............", "#ooo#...........",
        "#oooo#..........", "#ooooo#.........", "#oooooo#........", "#ooooooo#.......", "#oooooooo#......",
        "#ooooooooo#.....", "#oooooo#####....", "#ooo#oo#........", "#oo##oo#........", "#o#..#oo#.......",
        "##...#oo#.......", "#.....#oo#......", "......#oo#......", ".......#oo#.....", ".......#oo#.....",
        "........##......"};
    uint64_t blocks[64];
    GrBuildCursorBlocks(blocks);
    uint32_t image[32][32];
    for (uint32_t b = 0; b < 64; ++b) {
        uint32_t pixels[16];
        ImgDxtDecodeFormatBlock(GR_FORMAT_DXT1, pixels, &blocks[b]);
        // Maps pixel k of block b to the image: block 9, pixel 6 lands on row 1 * 4 + 1 = 5,
        // column 1 * 4 + 2 = 6.
        for (uint32_t k = 0; k < 16; ++k)
            image[(b / 8) * 4 + k / 4][(b % 8) * 4 + k % 4] = pixels[k];
    }
    for (uint32_t y = 0; y < 32; ++y) {
        std::string row;
        for (uint32_t x = 0; x < 32; ++x) {
            const uint32_t p = image[y][x];
            // Alpha is tested first, so a transparent pixel is '.' whatever its colour; '?' occurs
            // nowhere in the arrow, so a stray colour fails the row.
            row += (p >> 24) == 0 ? '.' : p == 0xFF000000u ? '#' : p == 0xFFFFFFFFu ? 'o' : '?';
        }
        const std::string want = y < 21 ? std::string(arrow[y]) + std::string(16, '.') : std::string(32, '.');
        EXPECT_EQ(row, want) << "row " << y;
    }
}

// Every vertex of a box against its face's row: position, normal, tangent,
// binormal and texture coordinate.
TEST(GrBuild, EachBoxFaceHasItsPositionsFrameAndCoordinates) {
    std::vector<GrBuildTangentVertex> b;
    std::vector<uint16_t> i;
    // All six coordinates differ, so a swapped axis or corner shows up as a wrong position.
    GrBuildBoxData({-1, 0, 2}, {3, 4, 6}, &b, &i);
    ASSERT_EQ(b.size(), 26u);
    struct Face {
        Vec3 n, t, bi;
        float p[5][3];
        float uv[5][2];
        uint32_t count;
    };
    const float x0 = -1, x1 = 3, y0 = 0, y1 = 4, z0 = 2, z1 = 6, cx = 1, cy = 2;
    // Bottom, top, then the sides at min y, max x, max y and min x. The sides wrap round the box
    // in quarters of u, so the edge (x0, y0) needs vertices at both u = 0 and u = 1. In each row
    // bi is the cross product t x n: for the bottom, (1, 0, 0) x (0, 0, -1) = (0, 1, 0).
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0},
         {{cx, cy, z0}, {x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}},
         {{0, 0}, {0, 0.25f}, {0.25f, 0.25f}, {0.5f, 0.25f}, {0.75f, 0.25f}}, 5},
        {{0, 0, 1}, {1, 0, 0}, {0, -1, 0},
         {{cx, cy, z1}, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
         {{0, 1}, {0, 0.75f}, {0.25f, 0.75f}, {0.5f, 0.75f}, {0.75f, 0.75f}}, 5},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1},
         {{x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}, {x1, y0, z1}},
         {{0, 0.25f}, {0.25f, 0.25f}, {0, 0.75f}, {0.25f, 0.75f}}, 4},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, -1},
         {{x1, y0, z0}, {x1, y1, z0}, {x1, y0, z1}, {x1, y1, z1}},
         {{0.25f, 0.25f}, {0.5f, 0.25f}, {0.25f, 0.75f}, {0.5f, 0.75f}}, 4},
        {{0, 1, 0}, {-1, 0, 0}, {0, 0, -1},
         {{x1, y1, z0}, {x0, y1, z0}, {x1, y1, z1}, {x0, y1, z1}},
         {{0.5f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0.75f}, {0.75f, 0.75f}}, 4},
        {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1},
         {{x0, y1, z0}, {x0, y0, z0}, {x0, y1, z1}, {x0, y0, z1}},
         {{0.75f, 0.25f}, {1, 0.25f}, {0.75f, 0.75f}, {1, 0.75f}}, 4},
    };
    auto same = [](const Vec3& a, const Vec3& e) {
        return std::fabs(a.x - e.x) < 1e-6f && std::fabs(a.y - e.y) < 1e-6f && std::fabs(a.z - e.z) < 1e-6f;
    };
    uint32_t k = 0;
    for (const Face& f : faces)
        for (uint32_t v = 0; v < f.count; ++v, ++k) {
            const GrBuildTangentVertex& got = b[k];
            EXPECT_TRUE(same(got.position, {f.p[v][0], f.p[v][1], f.p[v][2]})) << "vertex " << k;
            EXPECT_TRUE(same(got.normal, f.n)) << "vertex " << k;
            EXPECT_TRUE(same(got.tangent, f.t)) << "vertex " << k;
            EXPECT_TRUE(same(got.binormal, f.bi)) << "vertex " << k;
            EXPECT_FLOAT_NEAR(got.u, f.uv[v][0]) << "vertex " << k;
            EXPECT_FLOAT_NEAR(got.v, f.uv[v][1]) << "vertex " << k;
        }
    // Bottom and top are fans of 4 triangles round their centres, 0 and 5; each side is two
    // triangles sharing an edge. The winding makes each triangle's edge cross product point along
    // its normal: 10, 11, 12 gives (4, 0, 0) x (0, 0, 4) = (0, -16, 0), towards min y.
    EXPECT_EQ(i, (std::vector<uint16_t>{0,  2,  1,  0,  3,  2,  0,  4,  3,  0,  1,  4,  5,  6,  7,  5,
                                        7,  8,  5,  8,  9,  5,  9,  6,  10, 11, 12, 12, 11, 13, 14, 15,
                                        16, 16, 15, 17, 18, 19, 20, 20, 19, 21, 22, 23, 24, 24, 23, 25}));
}
