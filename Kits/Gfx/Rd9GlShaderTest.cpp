#include <gtest/gtest.h>

#include "Core/Platform/Common/Log.h"
#include "Kits/Gfx/Rd9.h"
#include "Kits/Gfx/Rd9GlTestSupport.h"
#include "Kits/Gfx/Rd9Shader.h"

#include <cstdlib>
#include <cstring>
#include <epoxy/gl.h>
#include <string>
#include <vector>

namespace {

constexpr uint32_t W = 200;
constexpr uint32_t H = 100;

const char s_vertex[] = R"(vs_3_0
dcl_position v0
dcl_color v1
dcl_position o0
dcl_color o1
m4x4 o0, v0, c0
mov o1, v1
)";

// Scales the colour by c0, and kills pixels whose red is below c1.x.
const char s_pixel[] = R"(ps_3_0
def c2, 0, 0, 0, 0
dcl_color v0
mul r0, v0, c0
add r1, r0.x, -c1.x
texkill r1.x
mov oC0, r0
)";

std::vector<uint32_t> Assemble(const char* text) {
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(rd9::ShaderAssemble(text, &tokens, &error)) << error;
    return tokens;
}

// Error lines of the log, kept for the test that reads them.
std::vector<std::string> s_errors;
void Capture(int severity, const wchar* text) {
    if (severity != LOG_ERROR)
        return;
    std::string line;
    for (; *text; ++text)
        line += static_cast<char>(*text);
    s_errors.push_back(line);
    fprintf(stderr, "%s\n", line.c_str());
}
[[maybe_unused]] const bool s_capture = (LogAddCallback(Capture), true);

struct Vertex {
    float x, y, z;
    uint32_t argb;
};

class Rd9GlShaderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gl.Open(W, H)) << "no OpenGL 3.3 through SDL's video driver";
        m_device = m_gl.device;
        ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET | rd9::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), rd9::RESULT_OK);
    }
    std::vector<uint32_t> ReadBack() { return m_gl.ReadBack(true); }

    // The translated pair with an identity transform.
    void MakePair() {
        const std::vector<uint32_t> vs = Assemble(s_vertex);
        const std::vector<uint32_t> ps = Assemble(s_pixel);
        ASSERT_EQ(m_device->CreateVertexShader(vs.data(), static_cast<uint32_t>(vs.size()), &m_vs), rd9::RESULT_OK);
        ASSERT_EQ(m_device->CreatePixelShader(ps.data(), static_cast<uint32_t>(ps.size()), &m_ps), rd9::RESULT_OK);
        const rd9::VertexElement elements[] = {
            {0, 0, rd9::DECLTYPE_FLOAT3, 0, rd9::DECLUSAGE_POSITION, 0},
            {0, 12, rd9::DECLTYPE_D3DCOLOR, 0, rd9::DECLUSAGE_COLOR, 0},
            rd9::DECL_END,
        };
        ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &m_decl), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetVertexDeclaration(m_decl), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetVertexShader(m_vs), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetPixelShader(m_ps), rd9::RESULT_OK);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        ASSERT_EQ(m_device->SetVertexShaderConstantF(0, identity, 4), rd9::RESULT_OK);
        const float scale[8] = {1, 1, 0.5f, 1, 0.5f, 0, 0, 0};
        ASSERT_EQ(m_device->SetPixelShaderConstantF(0, scale, 2), rd9::RESULT_OK);
    }
    void ReleasePair() {
        m_device->SetVertexShader(nullptr);
        m_device->SetPixelShader(nullptr);
        m_device->SetVertexDeclaration(nullptr);
        m_vs->Release();
        m_ps->Release();
        m_decl->Release();
    }

    rd9test::CGlHarness m_gl;
    rd9::IDevice* m_device = nullptr;
    rd9::IVertexShader* m_vs = nullptr;
    rd9::IPixelShader* m_ps = nullptr;
    rd9::IVertexDeclaration* m_decl = nullptr;
};

// A quad over the left half, clockwise on the screen so that the default
// culling keeps it, drawn from caller memory through the translated pair.
TEST_F(Rd9GlShaderTest, ATranslatedPairDrawsFromCallerMemory) {
    MakePair();
    const Vertex quad[] = {
        {0, 0, 0, 0},  // below the first index: never read
        {-1, 1, 0.5f, 0xFFFF4020}, {0, 1, 0.5f, 0xFFFF4020}, {0, -1, 0.5f, 0xFFFF4020}, {-1, -1, 0.5f, 0xFFFF4020},
    };
    const uint16_t indices[] = {1, 2, 3, 1, 3, 4};
    ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(rd9::PRIMITIVE_TRIANGLELIST, 1, 4, 2, indices, rd9::INDEX_FORMAT_16,
                                               quad, sizeof(Vertex)),
              rd9::RESULT_OK);
    const std::vector<uint32_t> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), W * H);
    // The colour is scaled by the pixel shader's constant (blue halved).
    EXPECT_EQ(pixels[10 * W + 10], 0xFFFF4010u);
    EXPECT_EQ(pixels[(H - 1) * W + W / 2 - 1], 0xFFFF4010u);
    EXPECT_EQ(pixels[10 * W + W / 2], 0xFF000000u);
    EXPECT_EQ(pixels[(H - 1) * W + W - 1], 0xFF000000u);

    // Wound the other way it is culled; with culling off it is drawn.
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF000000, 1.0f, 0), rd9::RESULT_OK);
    const uint16_t reversed[] = {1, 3, 2, 1, 4, 3};
    ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(rd9::PRIMITIVE_TRIANGLELIST, 1, 4, 2, reversed, rd9::INDEX_FORMAT_16,
                                               quad, sizeof(Vertex)),
              rd9::RESULT_OK);
    EXPECT_EQ(ReadBack()[10 * W + 10], 0xFF000000u);
    ASSERT_EQ(m_device->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE), rd9::RESULT_OK);
    ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(rd9::PRIMITIVE_TRIANGLELIST, 1, 4, 2, reversed, rd9::INDEX_FORMAT_16,
                                               quad, sizeof(Vertex)),
              rd9::RESULT_OK);
    EXPECT_EQ(ReadBack()[10 * W + 10], 0xFFFF4010u);

    // An index outside the vertices handed over refuses the draw.
    const uint16_t outside[] = {1, 2, 5};
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(rd9::PRIMITIVE_TRIANGLELIST, 1, 4, 1, outside, rd9::INDEX_FORMAT_16,
                                               quad, sizeof(Vertex)),
              rd9::RESULT_INVALID_CALL);
    ReleasePair();
}

// Constants written between draws reach the next draw, whichever registers
// of either stage they touch, alone or several apart.
TEST_F(Rd9GlShaderTest, ConstantsWrittenBetweenDrawsReachTheNextDraw) {
    MakePair();
    const Vertex quad[] = {
        {-1, 1, 0.5f, 0xFFFF4020}, {0, 1, 0.5f, 0xFFFF4020}, {0, -1, 0.5f, 0xFFFF4020}, {-1, -1, 0.5f, 0xFFFF4020}};
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    auto draw = [&] {
        ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF000000, 1.0f, 0), rd9::RESULT_OK);
        ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(rd9::PRIMITIVE_TRIANGLELIST, 0, 4, 2, indices,
                                                   rd9::INDEX_FORMAT_16, quad, sizeof(Vertex)),
                  rd9::RESULT_OK);
    };
    const uint32_t left = 10 * W + 10, right = 10 * W + W / 2 + 10;
    draw();
    EXPECT_EQ(ReadBack()[left], 0xFFFF4010u);
    // Register 1 alone: every pixel is killed.
    const float kill[4] = {2, 0, 0, 0};
    ASSERT_EQ(m_device->SetPixelShaderConstantF(1, kill, 1), rd9::RESULT_OK);
    draw();
    EXPECT_EQ(ReadBack()[left], 0xFF000000u);
    // Register 1, then register 0.
    const float keep[4] = {0, 0, 0, 0};
    const float unscaled[4] = {1, 1, 1, 1};
    ASSERT_EQ(m_device->SetPixelShaderConstantF(1, keep, 1), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetPixelShaderConstantF(0, unscaled, 1), rd9::RESULT_OK);
    draw();
    EXPECT_EQ(ReadBack()[left], 0xFFFF4020u);
    // The vertex stage's first row moves the quad right by half the screen;
    // the pixel stage's registers written again with what they hold.
    const float moved[4] = {1, 0, 0, 1};
    ASSERT_EQ(m_device->SetVertexShaderConstantF(0, moved, 1), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetPixelShaderConstantF(0, unscaled, 1), rd9::RESULT_OK);
    draw();
    const std::vector<uint32_t> pixels = ReadBack();
    EXPECT_EQ(pixels[left], 0xFF000000u);
    EXPECT_EQ(pixels[right], 0xFFFF4020u);
    ReleasePair();
}

// Draws queued one after another, with no read-back between them, each
// take the constants written just before them: the software rasteriser bins
// a whole frame before it shades, so a block must not be read at shading.
TEST_F(Rd9GlShaderTest, QueuedDrawsEachShadeWithTheirOwnConstants) {
    MakePair();
    const Vertex quad[] = {
        {-1, 1, 0.5f, 0xFFFFFFFF}, {-0.5f, 1, 0.5f, 0xFFFFFFFF}, {-0.5f, -1, 0.5f, 0xFFFFFFFF}, {-1, -1, 0.5f, 0xFFFFFFFF}};
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    // Each draw moves the quad a quarter of the screen right and scales
    // white by its own colour; the third writes nothing and keeps the second's.
    struct Case {
        float scale[4];
        bool write;
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, true},
        {{0, 1, 0, 1}, true},
        {{0, 0, 0, 0}, false},
        {{0, 0, 1, 1}, true},
    };
    const uint32_t expected[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u, 0xFF0000FFu};
    const float keep[4] = {0, 0, 0, 0};
    ASSERT_EQ(m_device->SetPixelShaderConstantF(1, keep, 1), rd9::RESULT_OK);
    for (uint32_t i = 0; i < 4; ++i) {
        const float moved[4] = {1, 0, 0, 0.5f * static_cast<float>(i)};
        ASSERT_EQ(m_device->SetVertexShaderConstantF(0, moved, 1), rd9::RESULT_OK);
        if (cases[i].write) {
            ASSERT_EQ(m_device->SetPixelShaderConstantF(0, cases[i].scale, 1), rd9::RESULT_OK);
        }
        ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(rd9::PRIMITIVE_TRIANGLELIST, 0, 4, 2, indices,
                                                   rd9::INDEX_FORMAT_16, quad, sizeof(Vertex)),
                  rd9::RESULT_OK);
    }
    const std::vector<uint32_t> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), W * H);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(pixels[(H / 2) * W + i * (W / 4) + W / 8], expected[i]) << "draw " << i;
    ReleasePair();
}

// Vertex buffers, indices and a base vertex; texkill drops the pixels the
// constant rejects.
TEST_F(Rd9GlShaderTest, BuffersAndTexkillOnTheTranslatedPair) {
    MakePair();
    ASSERT_EQ(m_device->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE), rd9::RESULT_OK);
    rd9::IBuffer* vb = nullptr;
    rd9::IBuffer* ib = nullptr;
    ASSERT_EQ(m_device->CreateBuffer(rd9::BUFFER_VERTEX, 8 * sizeof(Vertex), 0, rd9::POOL_DEFAULT, &vb),
              rd9::RESULT_OK);
    ASSERT_EQ(m_device->CreateBuffer(rd9::BUFFER_INDEX16, 12, 0, rd9::POOL_DEFAULT, &ib), rd9::RESULT_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), rd9::RESULT_OK);
    // Two unused vertices, then the right half: its upper triangle in dim
    // red (killed), its lower one in bright yellow.
    const Vertex vertices[] = {
        {0, 0, 0, 0},          {0, 0, 0, 0},          {0, 1, 0, 0xFF20FF00},  {1, 1, 0, 0xFF20FF00},
        {1, -1, 0, 0xFF20FF00}, {0, 1, 0, 0xFFFFFF00}, {1, -1, 0, 0xFFFFFF00}, {0, -1, 0, 0xFFFFFF00},
    };
    memcpy(data, vertices, sizeof(vertices));
    vb->Unlock();
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), rd9::RESULT_OK);
    const uint16_t indices[] = {0, 1, 2, 3, 4, 5};
    memcpy(data, indices, sizeof(indices));
    ib->Unlock();
    ASSERT_EQ(m_device->SetStreamSource(0, vb, 0, sizeof(Vertex)), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetIndices(ib), rd9::RESULT_OK);
    ASSERT_EQ(m_device->DrawIndexedPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 2, 0, 6, 0, 2), rd9::RESULT_OK);
    const std::vector<uint32_t> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), W * H);
    // Red 0x20 is below the kill threshold; the bright triangle stays.
    EXPECT_EQ(pixels[1 * W + W - 2], 0xFF000000u);
    EXPECT_EQ(pixels[(H - 2) * W + W / 2 + 1], 0xFFFFFF00u);
    EXPECT_EQ(pixels[(H - 2) * W + 1], 0xFF000000u);
    // A base vertex that moves an index past the vertex buffer refuses the draw.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 3, 0, 6, 0, 2), rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(rd9::PRIMITIVE_TRIANGLELIST, -1, 0, 6, 0, 2), rd9::RESULT_INVALID_CALL);
    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetIndices(nullptr);
    vb->Release();
    ib->Release();
    ReleasePair();
}

// Draws through one declaration read the streams set for each: a second
// offset into the same buffer, another buffer, the first one again, and a
// buffer made after one went away each draw their own vertices.
TEST_F(Rd9GlShaderTest, EachDrawReadsTheStreamsSetForIt) {
    MakePair();
    ASSERT_EQ(m_device->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE), rd9::RESULT_OK);
    // A triangle covering one quarter of the width, at the column given.
    auto triangle = [](float left, uint32_t argb, Vertex* out) {
        const float right = left + 0.5f;
        out[0] = {left, 1, 0, argb};
        out[1] = {right, 1, 0, argb};
        out[2] = {left, -3, 0, argb};
    };
    auto make = [&](const std::vector<std::pair<float, uint32_t>>& triangles) {
        rd9::IBuffer* vb = nullptr;
        const uint32_t bytes = static_cast<uint32_t>(triangles.size() * 3 * sizeof(Vertex));
        EXPECT_EQ(m_device->CreateBuffer(rd9::BUFFER_VERTEX, bytes, 0, rd9::POOL_DEFAULT, &vb), rd9::RESULT_OK);
        void* data = nullptr;
        EXPECT_EQ(vb->Lock(0, 0, &data, 0), rd9::RESULT_OK);
        for (size_t i = 0; i < triangles.size(); ++i)
            triangle(triangles[i].first, triangles[i].second, static_cast<Vertex*>(data) + i * 3);
        vb->Unlock();
        return vb;
    };
    // Quarter q's pixel on the top row, where every triangle covers its quarter.
    auto at = [this](uint32_t q) { return ReadBack()[2 * W + q * W / 4 + W / 8]; };
    // Colours the pair's pixel shader keeps as they are (full red, no blue).
    rd9::IBuffer* first = make({{-1.0f, 0xFFFF0000}, {-0.5f, 0xFFFFFF00}});
    rd9::IBuffer* second = make({{0.0f, 0xFFFF8000}});
    ASSERT_EQ(m_device->SetStreamSource(0, first, 0, sizeof(Vertex)), rd9::RESULT_OK);
    ASSERT_EQ(m_device->DrawPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 0, 1), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetStreamSource(0, first, 3 * sizeof(Vertex), sizeof(Vertex)), rd9::RESULT_OK);
    ASSERT_EQ(m_device->DrawPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 0, 1), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetStreamSource(0, second, 0, sizeof(Vertex)), rd9::RESULT_OK);
    ASSERT_EQ(m_device->DrawPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 0, 1), rd9::RESULT_OK);
    EXPECT_EQ(at(0), 0xFFFF0000u);
    EXPECT_EQ(at(1), 0xFFFFFF00u);
    EXPECT_EQ(at(2), 0xFFFF8000u);
    EXPECT_EQ(at(3), 0xFF000000u);

    // The first buffer again after the second, then one made after the
    // second went away.
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF000000, 1.0f, 0), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetStreamSource(0, first, 0, sizeof(Vertex)), rd9::RESULT_OK);
    ASSERT_EQ(m_device->DrawPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 0, 1), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetStreamSource(0, nullptr, 0, 0), rd9::RESULT_OK);
    second->Release();
    rd9::IBuffer* third = make({{0.5f, 0xFFFF4000}});
    ASSERT_EQ(m_device->SetStreamSource(0, third, 0, sizeof(Vertex)), rd9::RESULT_OK);
    ASSERT_EQ(m_device->DrawPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 0, 1), rd9::RESULT_OK);
    EXPECT_EQ(at(0), 0xFFFF0000u);
    EXPECT_EQ(at(2), 0xFF000000u);
    EXPECT_EQ(at(3), 0xFFFF4000u);
    m_device->SetStreamSource(0, nullptr, 0, 0);
    first->Release();
    third->Release();
    ReleasePair();
}

// Offsets into one buffer, whole vertices or not, with and without
// indices and base vertices, each draw their own vertices; draws at offsets
// of whole vertices point the attributes nowhere new.
TEST_F(Rd9GlShaderTest, DrawsAtOffsetsIntoOneBufferReadTheirOwnVertices) {
    MakePair();
    ASSERT_EQ(m_device->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE), rd9::RESULT_OK);
    // Four bytes of padding, then one triangle per quarter of the width.
    const uint32_t colours[4] = {0xFFFF0000, 0xFFFFFF00, 0xFFFF8000, 0xFFFF4000};
    rd9::IBuffer* vb = nullptr;
    const uint32_t bytes = 4 + 4 * 3 * sizeof(Vertex);
    ASSERT_EQ(m_device->CreateBuffer(rd9::BUFFER_VERTEX, bytes, 0, rd9::POOL_DEFAULT, &vb), rd9::RESULT_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), rd9::RESULT_OK);
    Vertex* vertices = reinterpret_cast<Vertex*>(static_cast<uint8_t*>(data) + 4);
    for (uint32_t q = 0; q < 4; ++q) {
        const float left = -1.0f + 0.5f * static_cast<float>(q);
        vertices[3 * q] = {left, 1, 0, colours[q]};
        vertices[3 * q + 1] = {left + 0.5f, 1, 0, colours[q]};
        vertices[3 * q + 2] = {left, -3, 0, colours[q]};
    }
    vb->Unlock();
    rd9::IBuffer* ib = nullptr;
    ASSERT_EQ(m_device->CreateBuffer(rd9::BUFFER_INDEX16, 6, 0, rd9::POOL_DEFAULT, &ib), rd9::RESULT_OK);
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), rd9::RESULT_OK);
    const uint16_t indices[3] = {0, 1, 2};
    memcpy(data, indices, sizeof(indices));
    ib->Unlock();
    ASSERT_EQ(m_device->SetIndices(ib), rd9::RESULT_OK);
    auto at = [this](uint32_t q) { return ReadBack()[2 * W + q * W / 4 + W / 8]; };
    auto pointer = [] {
        void* p = nullptr;
        glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &p);
        return reinterpret_cast<uintptr_t>(p);
    };
    constexpr uint32_t stride = sizeof(Vertex);
    // Quarter 0: offset 4, not whole vertices; quarter 1: first vertex 3.
    ASSERT_EQ(m_device->SetStreamSource(0, vb, 4, stride), rd9::RESULT_OK);
    ASSERT_EQ(m_device->DrawPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 0, 1), rd9::RESULT_OK);
    ASSERT_EQ(m_device->DrawPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 3, 1), rd9::RESULT_OK);
    // Quarter 2: offset 4 + 6 vertices, indexed; quarter 3: the same offset,
    // base vertex 3.
    ASSERT_EQ(m_device->SetStreamSource(0, vb, 4 + 6 * stride, stride), rd9::RESULT_OK);
    ASSERT_EQ(m_device->DrawIndexedPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 0, 0, 3, 0, 1), rd9::RESULT_OK);
    const uintptr_t before = pointer();
    ASSERT_EQ(m_device->DrawIndexedPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 3, 0, 3, 0, 1), rd9::RESULT_OK);
    for (uint32_t q = 0; q < 4; ++q)
        EXPECT_EQ(at(q), colours[q]) << q;
    // Whole vertices further on: the attributes keep their pointers.
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF000000, 1.0f, 0), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetStreamSource(0, vb, 4 + 9 * stride, stride), rd9::RESULT_OK);
    ASSERT_EQ(m_device->DrawIndexedPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 0, 0, 3, 0, 1), rd9::RESULT_OK);
    EXPECT_EQ(pointer(), before);
    EXPECT_EQ(at(3), colours[3]);
    EXPECT_EQ(at(0), 0xFF000000u);
    // An index past the buffer's last vertex at that offset is refused.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 1, 0, 3, 0, 1), rd9::RESULT_INVALID_CALL);
    m_device->SetIndices(nullptr);
    m_device->SetStreamSource(0, nullptr, 0, 0);
    ib->Release();
    vb->Release();
    ReleasePair();
}

// The fixed-function path: pre-transformed vertices with a diffuse colour
// cover the pixels whose centres they enclose.
TEST_F(Rd9GlShaderTest, PretransformedVerticesCoverTheirPixels) {
    struct Hud {
        float x, y, z, rhw;
        uint32_t argb;
    };
    // Pixels 10..19 by 20..29: the edges lie on the pixel centres' half offsets.
    const Hud quad[] = {
        {9.5f, 19.5f, 0, 1, 0xFF00FF00}, {19.5f, 19.5f, 0, 1, 0xFF00FF00},
        {19.5f, 29.5f, 0, 1, 0xFF00FF00}, {9.5f, 29.5f, 0, 1, 0xFF00FF00},
    };
    ASSERT_EQ(m_device->SetFVF(rd9::FVF_XYZRHW | rd9::FVF_DIFFUSE), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE), rd9::RESULT_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, quad, sizeof(Hud)), rd9::RESULT_OK);
    const std::vector<uint32_t> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), W * H);
    EXPECT_EQ(pixels[20 * W + 10], 0xFF00FF00u);
    EXPECT_EQ(pixels[29 * W + 19], 0xFF00FF00u);
    EXPECT_EQ(pixels[19 * W + 10], 0xFF000000u);
    EXPECT_EQ(pixels[20 * W + 9], 0xFF000000u);
    EXPECT_EQ(pixels[30 * W + 19], 0xFF000000u);
    EXPECT_EQ(pixels[29 * W + 20], 0xFF000000u);
}

// Streams that cannot be translated fail their creation: an opcode the
// layer does not run, a register beyond its file, or a vertex shader
// sampling in shader model 2.
TEST_F(Rd9GlShaderTest, UntranslatableShadersFailCreation) {
    const uint32_t call[] = {0xFFFE0300u, 0x0100001Au, 0xA0E40000u, 0x0000FFFFu};
    rd9::IVertexShader* vs = nullptr;
    EXPECT_EQ(m_device->CreateVertexShader(call, 4, &vs), rd9::RESULT_NOT_AVAILABLE);
    EXPECT_EQ(vs, nullptr);
    const std::vector<uint32_t> sampling = Assemble("vs_2_0\ndcl_position v0\ntexldl r0, v0, s0\nmov oPos, r0\n");
    EXPECT_EQ(m_device->CreateVertexShader(sampling.data(), static_cast<uint32_t>(sampling.size()), &vs),
              rd9::RESULT_NOT_AVAILABLE);
    const std::vector<uint32_t> undeclared = Assemble("ps_3_0\nmov oC0, v3\n");
    rd9::IPixelShader* ps = nullptr;
    EXPECT_EQ(m_device->CreatePixelShader(undeclared.data(), static_cast<uint32_t>(undeclared.size()), &ps),
              rd9::RESULT_NOT_AVAILABLE);
    EXPECT_EQ(m_device->CreatePixelShader(call, 4, &ps), rd9::RESULT_INVALID_CALL);
}

}  // namespace

namespace {

// Instancing: stream 1 advances once per instance (its offset moves each
// copy of the quad), stream 0 draws its indexed vertices that many times.
TEST_F(Rd9GlShaderTest, InstancesReadStreamOneOncePerInstance) {
    const std::vector<uint32_t> vs = Assemble(
        "vs_3_0\ndcl_position v0\ndcl_texcoord0 v1\ndcl_position o0\ndcl_color o1\nadd o0.xy, v0, v1\n"
        "mov o0.zw, v0\nmov o1, v1.z\n");
    const std::vector<uint32_t> ps = Assemble("ps_3_0\ndcl_color v0\nmov oC0, v0\n");
    rd9::IVertexShader* vertex = nullptr;
    rd9::IPixelShader* pixel = nullptr;
    ASSERT_EQ(m_device->CreateVertexShader(vs.data(), static_cast<uint32_t>(vs.size()), &vertex), rd9::RESULT_OK);
    ASSERT_EQ(m_device->CreatePixelShader(ps.data(), static_cast<uint32_t>(ps.size()), &pixel), rd9::RESULT_OK);
    const rd9::VertexElement elements[] = {
        {0, 0, rd9::DECLTYPE_FLOAT4, 0, rd9::DECLUSAGE_POSITION, 0},
        {1, 0, rd9::DECLTYPE_FLOAT3, 0, rd9::DECLUSAGE_TEXCOORD, 0},
        rd9::DECL_END,
    };
    rd9::IVertexDeclaration* decl = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &decl), rd9::RESULT_OK);
    // A quad of 0.2 x 0.2 at the origin; two instances at x -0.8 (grey) and +0.6 (white).
    const float quad[4][4] = {{0, 0.2f, 0, 1}, {0.2f, 0.2f, 0, 1}, {0.2f, 0, 0, 1}, {0, 0, 0, 1}};
    const float offsets[2][3] = {{-0.8f, 0, 0.5f}, {0.6f, 0, 1.0f}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    rd9::IBuffer* vb = nullptr;
    rd9::IBuffer* inst = nullptr;
    rd9::IBuffer* ib = nullptr;
    void* data = nullptr;
    ASSERT_EQ(m_device->CreateBuffer(rd9::BUFFER_VERTEX, sizeof(quad), 0, rd9::POOL_DEFAULT, &vb), rd9::RESULT_OK);
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), rd9::RESULT_OK);
    memcpy(data, quad, sizeof(quad));
    vb->Unlock();
    ASSERT_EQ(m_device->CreateBuffer(rd9::BUFFER_VERTEX, sizeof(offsets), 0, rd9::POOL_DEFAULT, &inst), rd9::RESULT_OK);
    ASSERT_EQ(inst->Lock(0, 0, &data, 0), rd9::RESULT_OK);
    memcpy(data, offsets, sizeof(offsets));
    inst->Unlock();
    ASSERT_EQ(m_device->CreateBuffer(rd9::BUFFER_INDEX16, sizeof(indices), 0, rd9::POOL_DEFAULT, &ib), rd9::RESULT_OK);
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), rd9::RESULT_OK);
    memcpy(data, indices, sizeof(indices));
    ib->Unlock();
    m_device->SetVertexDeclaration(decl);
    m_device->SetVertexShader(vertex);
    m_device->SetPixelShader(pixel);
    m_device->SetStreamSource(0, vb, 0, 16);
    m_device->SetStreamSource(1, inst, 0, 12);
    m_device->SetIndices(ib);
    m_device->SetStreamSourceFreq(0, rd9::STREAM_SOURCE_INDEXED_DATA | 2);
    m_device->SetStreamSourceFreq(1, rd9::STREAM_SOURCE_INSTANCE_DATA | 1);
    ASSERT_EQ(m_device->DrawIndexedPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 0, 0, 4, 0, 2), rd9::RESULT_OK);
    const std::vector<uint32_t> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), W * H);
    // NDC (-0.7, 0.1) and (0.7, 0.1): rows from the top at 45, columns 30 and 170.
    EXPECT_EQ(pixels[45 * W + 30] & 0xFFFFFFu, 0x808080u) << std::hex << pixels[45 * W + 30];
    EXPECT_EQ(pixels[45 * W + 170], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[45 * W + 100], 0xFF000000u);
    // More instances than stream 1 holds refuse the draw.
    m_device->SetStreamSourceFreq(0, rd9::STREAM_SOURCE_INDEXED_DATA | 3);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(rd9::PRIMITIVE_TRIANGLELIST, 0, 0, 4, 0, 2), rd9::RESULT_INVALID_CALL);
    m_device->SetStreamSourceFreq(0, 1);
    m_device->SetStreamSourceFreq(1, 1);
    m_device->SetStreamSource(1, nullptr, 0, 0);
    m_device->SetVertexShader(nullptr);
    m_device->SetPixelShader(nullptr);
    for (rd9::IObject* o : std::initializer_list<rd9::IObject*>{vb, inst, ib, decl, vertex, pixel})
        o->Release();
}

// Render states reach OpenGL: alpha testing (emulated in the pixel
// shader), source-alpha blending, and the scissor rectangle.
TEST_F(Rd9GlShaderTest, AlphaTestBlendingAndScissorApply) {
    struct Hud {
        float x, y, z, rhw;
        uint32_t argb;
    };
    auto quad = [&](float x0, float y0, float x1, float y1, uint32_t argb) {
        const Hud v[] = {{x0, y0, 0, 1, argb}, {x1, y0, 0, 1, argb}, {x1, y1, 0, 1, argb}, {x0, y1, 0, 1, argb}};
        return m_device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, v, sizeof(Hud));
    };
    ASSERT_EQ(m_device->SetFVF(rd9::FVF_XYZRHW | rd9::FVF_DIFFUSE), rd9::RESULT_OK);
    m_device->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE);
    m_device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 0);
    // Stage 0 as the fixed-function mode sets it: the diffuse alpha (no texture reads as white).
    ASSERT_EQ(m_device->SetTextureStageState(0, rd9::TSS_ALPHAOP, rd9::TOP_MODULATE), rd9::RESULT_OK);
    // Alpha 0x40 fails a greater-than-0x80 test; alpha 0xC0 passes.
    m_device->SetRenderState(rd9::RENDER_STATE_ALPHATESTENABLE, 1);
    m_device->SetRenderState(rd9::RENDER_STATE_ALPHAFUNC, rd9::CMP_GREATER);
    m_device->SetRenderState(rd9::RENDER_STATE_ALPHAREF, 0x80);
    ASSERT_EQ(quad(0, 0, 20, 20, 0x4000FF00), rd9::RESULT_OK);
    ASSERT_EQ(quad(20, 0, 40, 20, 0xC000FF00), rd9::RESULT_OK);
    m_device->SetRenderState(rd9::RENDER_STATE_ALPHATESTENABLE, 0);
    // Half-transparent white over black gives grey.
    m_device->SetRenderState(rd9::RENDER_STATE_ALPHABLENDENABLE, 1);
    m_device->SetRenderState(rd9::RENDER_STATE_SRCBLEND, rd9::BLEND_SRCALPHA);
    m_device->SetRenderState(rd9::RENDER_STATE_DESTBLEND, rd9::BLEND_INVSRCALPHA);
    ASSERT_EQ(quad(40, 0, 60, 20, 0x80FFFFFF), rd9::RESULT_OK);
    m_device->SetRenderState(rd9::RENDER_STATE_ALPHABLENDENABLE, 0);
    // Only the scissor rectangle's pixels are drawn.
    m_device->SetRenderState(rd9::RENDER_STATE_SCISSORTESTENABLE, 1);
    ASSERT_EQ(m_device->SetScissorRect({70, 5, 75, 10}), rd9::RESULT_OK);
    ASSERT_EQ(quad(60, 0, 100, 20, 0xFFFF0000), rd9::RESULT_OK);
    m_device->SetRenderState(rd9::RENDER_STATE_SCISSORTESTENABLE, 0);
    const std::vector<uint32_t> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), W * H);
    EXPECT_EQ(pixels[10 * W + 10], 0xFF000000u);
    EXPECT_EQ(pixels[10 * W + 30], 0xFF00FF00u);
    const uint32_t grey = pixels[10 * W + 50] & 0xFF;
    EXPECT_GE(grey, 0x7Eu);
    EXPECT_LE(grey, 0x81u);
    EXPECT_EQ(pixels[7 * W + 72], 0xFFFF0000u);
    EXPECT_EQ(pixels[7 * W + 65], 0xFF000000u);
    EXPECT_EQ(pixels[12 * W + 72], 0xFF000000u);
}

// A draw whose states equal the previous draw's sets none of them again:
// what a clear changed behind the draws (its scissor and colour mask) and
// what changed between two draws (the alpha test of the device's block)
// must still reach the next one.
TEST_F(Rd9GlShaderTest, StatesHoldForEachDrawAcrossClearsAndChanges) {
    struct Hud {
        float x, y, z, rhw;
        uint32_t argb;
    };
    auto quad = [&](float x0, float y0, float x1, float y1, uint32_t argb) {
        const Hud v[] = {{x0, y0, 0, 1, argb}, {x1, y0, 0, 1, argb}, {x1, y1, 0, 1, argb}, {x0, y1, 0, 1, argb}};
        return m_device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, v, sizeof(Hud));
    };
    auto clear = [&] { ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF000000, 1.0f, 0), rd9::RESULT_OK); };
    ASSERT_EQ(m_device->SetFVF(rd9::FVF_XYZRHW | rd9::FVF_DIFFUSE), rd9::RESULT_OK);
    m_device->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE);
    m_device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 0);
    ASSERT_EQ(m_device->SetTextureStageState(0, rd9::TSS_ALPHAOP, rd9::TOP_MODULATE), rd9::RESULT_OK);

    // The scissor rectangle, before and after a clear.
    m_device->SetRenderState(rd9::RENDER_STATE_SCISSORTESTENABLE, 1);
    ASSERT_EQ(m_device->SetScissorRect({70, 5, 75, 10}), rd9::RESULT_OK);
    ASSERT_EQ(quad(60, 0, 100, 20, 0xFFFF0000), rd9::RESULT_OK);
    clear();
    ASSERT_EQ(quad(60, 0, 100, 20, 0xFFFF0000), rd9::RESULT_OK);
    std::vector<uint32_t> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), W * H);
    EXPECT_EQ(pixels[7 * W + 72], 0xFFFF0000u);
    EXPECT_EQ(pixels[7 * W + 65], 0xFF000000u);
    m_device->SetRenderState(rd9::RENDER_STATE_SCISSORTESTENABLE, 0);

    // No colour written, before and after a clear that writes colour.
    m_device->SetRenderState(rd9::RENDER_STATE_COLORWRITEENABLE, 0);
    ASSERT_EQ(quad(0, 0, 20, 20, 0xFF00FF00), rd9::RESULT_OK);
    clear();
    ASSERT_EQ(quad(0, 0, 20, 20, 0xFF00FF00), rd9::RESULT_OK);
    m_device->SetRenderState(rd9::RENDER_STATE_COLORWRITEENABLE, 0xF);
    pixels = ReadBack();
    EXPECT_EQ(pixels[10 * W + 10], 0xFF000000u);

    // The alpha test on, then off, for the same quad.
    m_device->SetRenderState(rd9::RENDER_STATE_ALPHATESTENABLE, 1);
    m_device->SetRenderState(rd9::RENDER_STATE_ALPHAFUNC, rd9::CMP_GREATER);
    m_device->SetRenderState(rd9::RENDER_STATE_ALPHAREF, 0x80);
    ASSERT_EQ(quad(20, 0, 40, 20, 0x40FF0000), rd9::RESULT_OK);
    pixels = ReadBack();
    EXPECT_EQ(pixels[10 * W + 30], 0xFF000000u);
    m_device->SetRenderState(rd9::RENDER_STATE_ALPHATESTENABLE, 0);
    ASSERT_EQ(quad(20, 0, 40, 20, 0x40FF0000), rd9::RESULT_OK);
    pixels = ReadBack();
    EXPECT_EQ(pixels[10 * W + 30], 0xFFFF0000u);
}

}  // namespace
