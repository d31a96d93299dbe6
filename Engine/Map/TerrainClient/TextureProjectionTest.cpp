#include "Engine/Map/TerrainClient/TextureProjection.h"

#include "Core/Basics/Math.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrFvf.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace NMap;

namespace {

// Keeps what the projection hands to geoset creation.
class CGeosetRecorder final : public Gr::CFrameGraphics {
public:
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    uint32_t vertexCount = 0;
    CIGrGeoset* GrGeosetCreateMulti(uint32_t bufferCount, const uint32_t* formats, uint32_t count, const void* data,
                                    uint32_t indexCount, const uint16_t* idx, uint32_t category) override {
        vertexCount = count;
        const uint32_t stride = GrFvfCalcStride(formats[0]);
        vertices.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + count * stride);
        indices.assign(idx, idx + indexCount);
        return CFrameGraphics::GrGeosetCreateMulti(bufferCount, formats, count, data, indexCount, idx, category);
    }
};

constexpr uint32_t FVF = GR_FVF_POSITION | 0x30000;  // two half-float sets

struct __attribute__((packed)) Vertex {
    float x, y, z;
    uint16_t uv[2][2];
};
static_assert(sizeof(Vertex) == 20);

Vertex V(float x, float y, float z) {
    const uint16_t a = MathFloatToHalf(0.25f), b = MathFloatToHalf(0.75f);
    return Vertex{x, y, z, {{a, b}, {a, b}}};
}

class TextureProjectionTest : public ::testing::Test {
protected:
    void SetUp() override { GrFrameGraphicsSet(&m_recorder); }
    void TearDown() override { GrFrameGraphicsSet(nullptr); }
    void Build(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices) {
        const uint32_t flags[2] = {0, 1};
        const float offsets[1] = {0.5f}, scales[1] = {2.0f}, tiles[1] = {50000.0f};
        const uint32_t format = FVF;
        CIGrGeoset* geoset =
            TextureProjectionBuild(1, &format, static_cast<uint32_t>(vertices.size()), vertices.data(), FVF,
                                   indices.data(), static_cast<uint32_t>(indices.size()), flags, offsets, scales,
                                   tiles, 7);
        ASSERT_TRUE(geoset);
        GrFrameGraphics()->HandleRelease(geoset);
    }
    Vertex Out(uint32_t i) const {
        Vertex v;
        memcpy(&v, m_recorder.vertices.data() + 20 * i, sizeof(v));
        return v;
    }
    CGeosetRecorder m_recorder;
};

}  // namespace

TEST_F(TextureProjectionTest, WallsTakeHeightCoordinatesAndSharedVerticesSplitByClass) {
    const std::vector<Vertex> vertices = {V(0, 0, 0),    V(96, 0, 0),    V(0, 96, 0),      V(96, 0, 25000),
                                          V(96, 96, 0),  V(96, 96, 25000), V(0, 200, 0),  V(0, 200, 25000),
                                          V(96, 200, 0)};
    // Flat; a wall facing -x sharing vertex 1; a second -x wall sharing 3 and 4;
    // a wall facing +x over the same corners; a wall facing +y.
    Build(vertices, {0, 1, 2, 1, 3, 4, 4, 3, 5, 1, 4, 3, 6, 7, 8});
    const uint16_t a = MathFloatToHalf(0.25f), b = MathFloatToHalf(0.75f);
    // 3 flat, 3 + 1 for the -x class, 3 for +x, 3 for +y.
    ASSERT_EQ(m_recorder.vertexCount, 13u);
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 4, 5, 5, 4, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(m_recorder.indices, expected);
    // Flat copies keep their coordinates.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Out(i).uv[1][0], a);
        EXPECT_EQ(Out(i).uv[1][1], b);
    }
    // Facing -x: u = -(trunc((z + 125000) / 50000) x 2) - 0.5; set 0 untouched.
    EXPECT_FLOAT_NEAR(MathHalfToFloat(Out(3).uv[1][0]), -4.5f);
    EXPECT_FLOAT_NEAR(MathHalfToFloat(Out(4).uv[1][0]), -6.5f);
    EXPECT_EQ(Out(3).uv[1][1], b);
    EXPECT_EQ(Out(3).uv[0][0], a);
    // Facing +x: the plain form.
    EXPECT_FLOAT_NEAR(MathHalfToFloat(Out(7).uv[1][0]), 3.5f);
    EXPECT_FLOAT_NEAR(MathHalfToFloat(Out(9).uv[1][0]), 5.5f);
    // Facing +y: v gets the negated form.
    EXPECT_FLOAT_NEAR(MathHalfToFloat(Out(10).uv[1][1]), -4.5f);
    EXPECT_EQ(Out(10).uv[1][0], a);
}

// Of three texture sets, 1 and 2 are projected: they take the offset, scale
// and tile size at ordinals 0 and 1. A wall whose normal lies as much along
// x as along y is classed by y (here facing +y: v, negated); a wall facing
// -y takes the plain form in v.
TEST_F(TextureProjectionTest, ProjectedSetsTakeTheirOrdinalsParametersAndDiagonalWallsGoByY) {
    struct __attribute__((packed)) Vertex3 {
        float x, y, z;
        uint16_t uv[3][2];
    };
    const uint32_t fvf = GR_FVF_POSITION | 0x70000;
    const uint16_t a = MathFloatToHalf(0.25f), b = MathFloatToHalf(0.75f);
    const auto v = [&](float x, float y, float z) { return Vertex3{x, y, z, {{a, b}, {a, b}, {a, b}}}; };
    // The two walls share an edge; facing +y and -y they are of two classes,
    // so the shared corners are emitted once for each.
    const std::vector<Vertex3> vertices = {v(0, 0, 0), v(0, 0, 25000), v(96, -96, 0), v(96, 0, 0)};
    const std::vector<uint16_t> indices = {0, 1, 2, 0, 3, 1};
    const uint32_t flags[3] = {0, 1, 1};
    const float offsets[2] = {0.5f, 1.0f}, scales[2] = {2.0f, 3.0f}, tiles[2] = {50000.0f, 25000.0f};
    CIGrGeoset* geoset = TextureProjectionBuild(1, &fvf, 4, vertices.data(), fvf, indices.data(), 6, flags, offsets,
                                                scales, tiles, 7);
    ASSERT_TRUE(geoset);
    GrFrameGraphics()->HandleRelease(geoset);
    ASSERT_EQ(m_recorder.vertexCount, 6u);
    ASSERT_EQ(m_recorder.vertices.size(), 6u * sizeof(Vertex3));
    EXPECT_EQ(m_recorder.indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    const auto out = [&](uint32_t i) {
        Vertex3 vertex;
        memcpy(&vertex, m_recorder.vertices.data() + i * sizeof(Vertex3), sizeof(vertex));
        return vertex;
    };
    // {output vertex, expected v of set 1, of set 2}
    const struct {
        uint32_t vertex;
        float v1, v2;
    } cases[] = {{0, -4.5f, -16.0f}, {1, -6.5f, -19.0f}, {3, 3.5f, 14.0f}, {5, 5.5f, 17.0f}};
    for (const auto& c : cases) {
        const Vertex3 vertex = out(c.vertex);
        EXPECT_FLOAT_NEAR(MathHalfToFloat(vertex.uv[1][1]), c.v1) << c.vertex;
        EXPECT_FLOAT_NEAR(MathHalfToFloat(vertex.uv[2][1]), c.v2) << c.vertex;
        EXPECT_EQ(vertex.uv[1][0], a) << c.vertex;
        EXPECT_EQ(vertex.uv[2][0], a) << c.vertex;
        EXPECT_EQ(vertex.uv[0][0], a) << c.vertex;
        EXPECT_EQ(vertex.uv[0][1], b) << c.vertex;
    }
}
