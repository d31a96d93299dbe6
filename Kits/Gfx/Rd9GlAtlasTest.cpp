#include <gtest/gtest.h>

#include "Kits/Gfx/Rd9.h"
#include "Kits/Gfx/Rd9GlAtlas.h"
#include "Kits/Gfx/Rd9GlTestSupport.h"
#include "Kits/Gfx/Rd9Internal.h"
#include "Kits/Gfx/Rd9Shader.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t W = 96;
constexpr uint32_t H = 96;
// Coordinates beyond both edges whose pixels sample no texel boundary of
// the sizes drawn (point sampling there could go either way).
constexpr float U0 = -0.33f;
constexpr float U1 = 1.27f;

std::vector<uint32_t> Assemble(const char* text) {
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(rd9::ShaderAssemble(text, &tokens, &error)) << error;
    return tokens;
}

// Clip-space positions and four texture coordinates through.
const char s_vertex[] = R"(vs_3_0
dcl_position v0
dcl_texcoord v1
dcl_position o0
dcl_texcoord o1
mov o0, v0
mov o1, v1
)";

struct PairCase {
    const char* name;
    const char* pixel;
};
const PairCase s_pairs[] = {
    {"texld", "ps_3_0\ndcl_texcoord v0\ndcl_2d s0\ntexld r0, v0, s0\nmov oC0, r0\n"},
    {"texldp", "ps_3_0\ndcl_texcoord v0\ndcl_2d s0\ntexldp r0, v0, s0\nmov oC0, r0\n"},
    {"texldb", "ps_3_0\ndcl_texcoord v0\ndcl_2d s0\ntexldb r0, v0, s0\nmov oC0, r0\n"},
    {"texldl", "ps_3_0\ndcl_texcoord v0\ndcl_2d s0\ntexldl r0, v0, s0\nmov oC0, r0\n"},
};

struct ClipVertex {
    float x, y, z, w;
    float u, v, s, q;
};
struct ScreenVertex {
    float x, y, z, rhw;
    float u, v;
};

class Rd9GlAtlasTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gl.Open(W, H)) << "no OpenGL 3.3 through SDL's video driver";
        m_device = m_gl.device;
        ASSERT_EQ(m_device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 0), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE), rd9::RESULT_OK);
    }

    // A texture of the size with texels no two neighbours share; levels 2
    // keeps it out of the shared pages.
    rd9::ITexture* Texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t seed) {
        rd9::ITexture* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, width, height, 1, levels, 0, rd9::FORMAT_A8R8G8B8,
                                          rd9::POOL_MANAGED, &texture),
                  rd9::RESULT_OK);
        if (texture)
            Fill(texture, width, height, seed);
        return texture;
    }
    static void Fill(rd9::ITexture* texture, uint32_t width, uint32_t height, uint32_t seed) {
        rd9::LockedBox box;
        ASSERT_EQ(texture->LockLevel(0, 0, &box), rd9::RESULT_OK);
        for (uint32_t y = 0; y < height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(box.bits) + y * box.rowPitch);
            for (uint32_t x = 0; x < width; ++x)
                row[x] = 0xFF000000u | ((x * 37 + seed * 11) & 0xFF) << 16 | ((y * 53 + seed * 7) & 0xFF) << 8 |
                         (((x ^ y) * 29 + seed) & 0xFF);
        }
        ASSERT_EQ(texture->UnlockLevel(0, 0), rd9::RESULT_OK);
    }
    void Sampling(uint32_t address, uint32_t filter) {
        ASSERT_EQ(m_device->SetSamplerState(0, rd9::SAMPLER_ADDRESSU, address), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetSamplerState(0, rd9::SAMPLER_ADDRESSV, address), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetSamplerState(0, rd9::SAMPLER_MINFILTER, filter), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetSamplerState(0, rd9::SAMPLER_MAGFILTER, filter), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetSamplerState(0, rd9::SAMPLER_MIPFILTER, rd9::TEXF_NONE), rd9::RESULT_OK);
    }
    // A screen quad through the fixed-function pair, its coordinates from
    // u0 to u1 on both axes.
    void DrawFixed(rd9::ITexture* texture, float u0, float u1) {
        ASSERT_EQ(m_device->SetTexture(0, texture), rd9::RESULT_OK);
        const ScreenVertex quad[4] = {{0, 0, 0.5f, 1, u0, u0},
                                      {static_cast<float>(W), 0, 0.5f, 1, u1, u0},
                                      {0, static_cast<float>(H), 0.5f, 1, u0, u1},
                                      {static_cast<float>(W), static_cast<float>(H), 0.5f, 1, u1, u1}};
        ASSERT_EQ(m_device->SetFVF(rd9::FVF_XYZRHW | (1u << rd9::FVF_TEX_SHIFT)), rd9::RESULT_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)),
                  rd9::RESULT_OK);
    }
    // The same through a translated pair; q divides a projected lookup,
    // and the bias and level of the others (one level: no change).
    void DrawPair(rd9::ITexture* texture, float u0, float u1, float q) {
        ASSERT_EQ(m_device->SetTexture(0, texture), rd9::RESULT_OK);
        const ClipVertex quad[4] = {{-1, 1, 0.5f, 1, u0 * q, u0 * q, 0, q},
                                    {1, 1, 0.5f, 1, u1 * q, u0 * q, 0, q},
                                    {-1, -1, 0.5f, 1, u0 * q, u1 * q, 0, q},
                                    {1, -1, 0.5f, 1, u1 * q, u1 * q, 0, q}};
        ASSERT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLESTRIP, 2, quad, sizeof(ClipVertex)),
                  rd9::RESULT_OK);
    }
    void MakePair(const char* pixel) {
        const std::vector<uint32_t> vs = Assemble(s_vertex);
        const std::vector<uint32_t> ps = Assemble(pixel);
        ASSERT_EQ(m_device->CreateVertexShader(vs.data(), static_cast<uint32_t>(vs.size()), &m_vs), rd9::RESULT_OK);
        ASSERT_EQ(m_device->CreatePixelShader(ps.data(), static_cast<uint32_t>(ps.size()), &m_ps), rd9::RESULT_OK);
        const rd9::VertexElement elements[] = {
            {0, 0, rd9::DECLTYPE_FLOAT4, 0, rd9::DECLUSAGE_POSITION, 0},
            {0, 16, rd9::DECLTYPE_FLOAT4, 0, rd9::DECLUSAGE_TEXCOORD, 0},
            rd9::DECL_END,
        };
        ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &m_decl), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetVertexDeclaration(m_decl), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetVertexShader(m_vs), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetPixelShader(m_ps), rd9::RESULT_OK);
    }
    void ReleasePair() {
        m_device->SetVertexShader(nullptr);
        m_device->SetPixelShader(nullptr);
        m_device->SetVertexDeclaration(nullptr);
        m_vs->Release();
        m_ps->Release();
        m_decl->Release();
    }
    // The texture OpenGL holds on unit 0 (a draw bound it).
    static GLuint OnUnitZero() {
        GLint name = 0;
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return static_cast<GLuint>(name);
    }
    static GLuint OwnName(rd9::ITexture* texture) {
        unsigned format = 0, type = 0;
        return rd9::GlTextureName(texture, &format, &type);
    }
    // The largest difference of any channel of any pixel.
    static int Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        if (a.size() != b.size() || a.empty())
            return 256;
        int most = 0;
        for (size_t i = 0; i < a.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                most = std::max(most, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                               static_cast<int>((b[i] >> shift) & 0xFF)));
        return most;
    }

    rd9test::CGlHarness m_gl;
    rd9::IDevice* m_device = nullptr;
    rd9::IVertexShader* m_vs = nullptr;
    rd9::IPixelShader* m_ps = nullptr;
    rd9::IVertexDeclaration* m_decl = nullptr;
};

// A small clamped texture drawn from its shared page gives the pixels its
// own texture gives (the same texels in a texture of two levels, which
// keeps its own), through the fixed pair and each kind of lookup of a
// translated one, filtered and not, with coordinates beyond both edges.
TEST_F(Rd9GlAtlasTest, SmallClampedTexturesSampleAsTheirOwn) {
    struct Size {
        uint32_t width, height;
    };
    const Size sizes[] = {{16, 16}, {5, 3}, {64, 8}, {2, 32}};
    // Textures of other texels around the ones drawn, on the page's first
    // shelf and to their left, so that a lookup that strays out of its
    // place reads something else.
    std::vector<rd9::ITexture*> fillers = {Texture(64, 64, 1, 90)};
    uint32_t seed = 1;
    for (const Size& size : sizes) {
        fillers.push_back(Texture(size.width, size.height, 1, seed + 50));
        rd9::ITexture* placed = Texture(size.width, size.height, 1, seed);
        rd9::ITexture* own = Texture(size.width, size.height, 2, seed);
        ++seed;
        ASSERT_TRUE(placed && own);
        for (const uint32_t filter : {rd9::TEXF_LINEAR, rd9::TEXF_POINT}) {
            const std::string where = std::to_string(size.width) + "x" + std::to_string(size.height) +
                                      (filter == rd9::TEXF_LINEAR ? " linear" : " point");
            Sampling(rd9::TADDRESS_CLAMP, filter);
            DrawFixed(placed, U0, U1);
            EXPECT_NE(OnUnitZero(), OwnName(placed)) << where << ": a shared page stands in";
            const std::vector<uint32_t> fromPage = m_gl.ReadBack(true);
            DrawFixed(own, U0, U1);
            EXPECT_EQ(OnUnitZero(), OwnName(own)) << where;
            const std::vector<uint32_t> fromOwn = m_gl.ReadBack(true);
            EXPECT_LE(Difference(fromPage, fromOwn), 2) << where << ", fixed pair";
            // Every lookup of a translated pair gives that picture too.
            for (const PairCase& pair : s_pairs) {
                MakePair(pair.pixel);
                const float q = std::string(pair.name) == "texldp" ? 2.0f : 1.0f;
                DrawPair(placed, U0, U1, q);
                EXPECT_LE(Difference(m_gl.ReadBack(true), fromOwn), 2) << where << ", " << pair.name;
                DrawPair(own, U0, U1, q);
                EXPECT_LE(Difference(m_gl.ReadBack(true), fromOwn), 2) << where << ", " << pair.name << ", own";
                ReleasePair();
            }
        }
        ASSERT_EQ(m_device->SetTexture(0, nullptr), rd9::RESULT_OK);
        placed->Release();
        own->Release();
    }
    for (rd9::ITexture* filler : fillers)
        filler->Release();
}

// Where a shared page cannot give what the texture's own gives, the draw
// binds the texture's own: wrapped addressing, anisotropic filtering;
// texels locked and written again reach the page.
TEST_F(Rd9GlAtlasTest, TheTexturesOwnStandsInWhereThePageCannot) {
    rd9::ITexture* texture = Texture(8, 8, 1, 3);
    ASSERT_TRUE(texture);
    Sampling(rd9::TADDRESS_WRAP, rd9::TEXF_LINEAR);
    DrawFixed(texture, -0.5f, 1.5f);
    EXPECT_EQ(OnUnitZero(), OwnName(texture)) << "wrapped";
    Sampling(rd9::TADDRESS_CLAMP, rd9::TEXF_ANISOTROPIC);
    DrawFixed(texture, 0.0f, 1.0f);
    EXPECT_EQ(OnUnitZero(), OwnName(texture)) << "anisotropic";

    // Written again: the page shows the new texels.
    Sampling(rd9::TADDRESS_CLAMP, rd9::TEXF_POINT);
    DrawFixed(texture, 0.0f, 1.0f);
    ASSERT_NE(OnUnitZero(), OwnName(texture));
    rd9::LockedBox box;
    ASSERT_EQ(texture->LockLevel(0, 0, &box), rd9::RESULT_OK);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(box.bits) + y * box.rowPitch)[x] = 0xFF2040C0u;
    ASSERT_EQ(texture->UnlockLevel(0, 0), rd9::RESULT_OK);
    DrawFixed(texture, 0.0f, 1.0f);
    EXPECT_EQ(m_gl.ReadBack(true)[H / 2 * W + W / 2], 0xFF2040C0u);

    ASSERT_EQ(m_device->SetTexture(0, nullptr), rd9::RESULT_OK);
    texture->Release();
}

// A texture that goes away takes its page off the units that held it for
// it: a draw with no texture then samples none.
TEST_F(Rd9GlAtlasTest, ATextureThatGoesAwayLeavesNoPageBound) {
    rd9::ITexture* texture = Texture(8, 8, 1, 5);
    ASSERT_TRUE(texture);
    Sampling(rd9::TADDRESS_CLAMP, rd9::TEXF_POINT);
    DrawFixed(texture, 0.0f, 1.0f);
    ASSERT_NE(OnUnitZero(), 0u);
    ASSERT_NE(OnUnitZero(), OwnName(texture));
    texture->Release();
    DrawFixed(nullptr, 0.0f, 1.0f);
    EXPECT_EQ(OnUnitZero(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Places of random sizes never overlap on a page; places given back are
// taken again before a page is added; a format's pages are bounded.
TEST_F(Rd9GlAtlasTest, PlacesNeverOverlapAndComeBack) {
    rd9::CGlAtlas atlas;
    const rd9::GlAtlasFormat rgba = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    std::mt19937 random(7);
    std::vector<rd9::GlAtlasPlace> places;
    auto overlap = [](const rd9::GlAtlasPlace& a, const rd9::GlAtlasPlace& b) {
        return a.page == b.page && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    auto take = [&](uint32_t w, uint32_t h) {
        rd9::GlAtlasPlace place;
        if (!atlas.Take(rgba, w, h, &place))
            return false;
        EXPECT_LE(place.x + place.width, rd9::CGlAtlas::PAGE_SIZE);
        EXPECT_LE(place.y + place.height, rd9::CGlAtlas::PAGE_SIZE);
        for (const rd9::GlAtlasPlace& other : places)
            EXPECT_FALSE(overlap(place, other)) << w << "x" << h;
        places.push_back(place);
        return true;
    };
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(take(1 + random() % 96, 1 + random() % 96));
    const uint32_t pages = atlas.PageCount();
    for (size_t i = 0; i < places.size(); i += 2)
        atlas.Give(places[i]);
    std::vector<rd9::GlAtlasPlace> kept;
    for (size_t i = 1; i < places.size(); i += 2)
        kept.push_back(places[i]);
    places = kept;
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(take(1 + random() % 48, 1 + random() % 48));
    EXPECT_EQ(atlas.PageCount(), pages) << "given-back places are taken again";

    EXPECT_FALSE(rd9::CGlAtlas::Fits(rd9::CGlAtlas::MAX_SIDE + 1, 4));
    EXPECT_FALSE(rd9::CGlAtlas::Fits(1024, 1024));
    rd9::CGlAtlas full;
    rd9::GlAtlasPlace place;
    uint32_t taken = 0;
    while (full.Take(rgba, 512, 256, &place))
        ++taken;
    EXPECT_EQ(taken, rd9::CGlAtlas::MAX_PAGES * 4 * 8);
    EXPECT_EQ(full.PageCount(), rd9::CGlAtlas::MAX_PAGES);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
