/*
 * Drives an rd9 device running on OpenGL and checks it from two sides: by the results and pixels
 * the device returns, and by asking OpenGL directly what is bound, enabled or stored. The harness
 * opens the window and device afresh for each test, so no state passes from one test to the next.
 * Texture tests follow a fixed order of set, draw, then query, because a draw is what brings the
 * set textures to their units. The direct queries need the device's context to be current on the
 * test's thread.
 */
#include <gtest/gtest.h>

#include "Kits/Gfx/Rd9.h"
#include "Kits/Gfx/Rd9Internal.h"
#include "Kits/Gfx/Rd9GlTestSupport.h"
#include "Kits/Gfx/Rd9Shader.h"

#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>
#include <epoxy/gl.h>

namespace {

// The harness member owns the window and device and closes them in its destructor. The three
// pointers beside it are borrowed copies, so tests must not release them.
class Rd9GlTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use the
        // device without checking it for null.
        ASSERT_TRUE(m_gl.Open(800, 600)) << "no OpenGL 3.3 through SDL's video driver";
        m_direct = m_gl.direct;
        m_window = m_gl.window;
        m_device = m_gl.device;
    }
    // Gives rows from the top, so pixel (x, y) is at y * 800 + x. The vector is empty when any
    // step of the copy fails. The format is X8R8G8B8, whose top byte carries no meaning, so
    // callers OR in 0xFF000000 before comparing.
    std::vector<uint32_t> ReadBack() { return m_gl.ReadBack(); }
    // One point drawn: the device binds the textures set for it.
    void DrawPoint() {
        // With XYZRHW the position is already in pixels, so this lands near the top left corner at
        // depth 0.5, and the last value is the reciprocal w.
        const float point[4] = {1.0f, 1.0f, 0.5f, 1.0f};
        // A failed ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_EQ(m_device->SetFVF(rd9::FVF_XYZRHW), rd9::RESULT_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_POINTLIST, 1, point, sizeof(point)), rd9::RESULT_OK);
    }
    // One point drawn by a translated pair whose pixel shader reads the
    // sampler given.
    void DrawPointReading(uint32_t sampler) {
        std::vector<uint32_t> vs, ps;
        std::string error;
        // The position passes through unchanged, so the vertices drawn with this shader are in
        // clip space.
        ASSERT_TRUE(rd9::ShaderAssemble("vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n", &vs, &error));
        // For sampler 2 this declares s2 and samples it with "texld r0, v0, s2". Moving r0 to oC0
        // makes the output depend on the sample, so the read stays live in the program.
        const std::string pixel = "ps_3_0\ndcl_texcoord v0\ndcl_2d s" + std::to_string(sampler) + "\ntexld r0, v0, s" +
                                  std::to_string(sampler) + "\nmov oC0, r0\n";
        ASSERT_TRUE(rd9::ShaderAssemble(pixel.c_str(), &ps, &error)) << error;
        rd9::IVertexShader* vertex = nullptr;
        rd9::IPixelShader* fragment = nullptr;
        rd9::IVertexDeclaration* declaration = nullptr;
        // One four-float position at offset 0 of stream 0, matching the 16-byte vertex passed to
        // the draw below.
        const rd9::VertexElement elements[] = {{0, 0, rd9::DECLTYPE_FLOAT4, 0, rd9::DECLUSAGE_POSITION, 0},
                                               rd9::DECL_END};
        ASSERT_EQ(m_device->CreateVertexShader(vs.data(), static_cast<uint32_t>(vs.size()), &vertex), rd9::RESULT_OK);
        ASSERT_EQ(m_device->CreatePixelShader(ps.data(), static_cast<uint32_t>(ps.size()), &fragment), rd9::RESULT_OK);
        ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), rd9::RESULT_OK);
        m_device->SetVertexShader(vertex);
        m_device->SetPixelShader(fragment);
        m_device->SetVertexDeclaration(declaration);
        // Clip space this time, unlike DrawPoint: (0, 0) with w at 1 is the middle of the
        // viewport.
        const float point[4] = {0.0f, 0.0f, 0.5f, 1.0f};
        // EXPECT rather than ASSERT, so a failed draw still reaches the unsetting and releases
        // below.
        EXPECT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_POINTLIST, 1, point, sizeof(point)), rd9::RESULT_OK);
        // Unset before the releases, so the device does not go on using these objects and a later
        // DrawPoint runs without shaders.
        m_device->SetVertexShader(nullptr);
        m_device->SetPixelShader(nullptr);
        m_device->SetVertexDeclaration(nullptr);
        declaration->Release();
        fragment->Release();
        vertex->Release();
    }
    // The texture OpenGL holds on a unit for a target.
    static GLint BoundOn(GLenum unit, GLenum binding) {
        // Takes the query name, such as GL_TEXTURE_BINDING_2D, not the target itself. Zero means
        // nothing is bound.
        GLint name = 0;
        glActiveTexture(unit);
        glGetIntegerv(binding, &name);
        // The binding queries read the active unit, and WritingATextureKeepsTheBoundOne queries
        // without choosing one, so unit 0 is made active again.
        glActiveTexture(GL_TEXTURE0);
        return name;
    }

    rd9test::CGlHarness m_gl;
    rd9::IDirect* m_direct = nullptr;
    rd9::IWindow* m_window = nullptr;
    rd9::IDevice* m_device = nullptr;
};

TEST_F(Rd9GlTest, TheAdapterDescribesTheDriver) {
    rd9::AdapterIdentifier id;
    ASSERT_EQ(m_direct->GetAdapterIdentifier(0, &id), rd9::RESULT_OK);
    EXPECT_NE(id.description[0], 0);
    rd9::Caps caps;
    ASSERT_EQ(m_direct->GetDeviceCaps(0, rd9::DEVICE_TYPE_HARDWARE, &caps), rd9::RESULT_OK);
    // The low word 0x0300 is shader model 3.0, the level of the vs_3_0 and ps_3_0 sources
    // assembled in the fixture; the high word tells pixel from vertex shaders.
    EXPECT_EQ(caps.pixelShaderVersion, 0xFFFF0300u);
    EXPECT_EQ(caps.vertexShaderVersion, 0xFFFE0300u);
    EXPECT_TRUE(caps.flags & rd9::CAPS_HW_RASTERIZATION);
    rd9::DisplayMode desktop;
    ASSERT_EQ(m_direct->GetAdapterDisplayMode(0, &desktop), rd9::RESULT_OK);
    EXPECT_GT(desktop.width, 0u);
    EXPECT_EQ(m_direct->GetAdapterIdentifier(1, &id), rd9::RESULT_INVALID_CALL);
}

// A full-screen device is made in one of the listed modes: every mode has a
// size, and a display without sized modes (offscreen) lists its desktop's.
TEST_F(Rd9GlTest, TheAdapterListsOnlyModesWithASize) {
    rd9::DisplayMode desktop;
    ASSERT_EQ(m_direct->GetAdapterDisplayMode(0, &desktop), rd9::RESULT_OK);
    // The count holds for this format only, so the enumeration below must ask for the same one.
    const uint32_t count = m_direct->GetAdapterModeCount(0, rd9::FORMAT_X8R8G8B8);
    ASSERT_GE(count, 1u);
    for (uint32_t i = 0; i < count; ++i) {
        // Zeroed each time, so a call that reports success without filling the mode fails the size
        // checks.
        rd9::DisplayMode mode = {};
        ASSERT_EQ(m_direct->EnumAdapterModes(0, rd9::FORMAT_X8R8G8B8, i, &mode), rd9::RESULT_OK);
        EXPECT_GT(mode.width, 0u) << i;
        EXPECT_GT(mode.height, 0u) << i;
        EXPECT_EQ(mode.format, rd9::FORMAT_X8R8G8B8) << i;
    }
    rd9::DisplayMode past = {};
    // Valid indices run from 0 to count - 1, which makes count itself the first one to be refused.
    EXPECT_EQ(m_direct->EnumAdapterModes(0, rd9::FORMAT_X8R8G8B8, count, &past), rd9::RESULT_INVALID_CALL);
    // An adapter that does not exist has no modes, whereas enumerating it is an error.
    EXPECT_EQ(m_direct->GetAdapterModeCount(1, rd9::FORMAT_X8R8G8B8), 0u);
    EXPECT_EQ(m_direct->EnumAdapterModes(1, rd9::FORMAT_X8R8G8B8, 0, &past), rd9::RESULT_INVALID_CALL);
}

// The device's viewport is measured from the top; OpenGL's from the bottom.
TEST_F(Rd9GlTest, ViewportsAndClearsLandWhereTheDeviceSaysFromTheTop) {
    // Paints the whole target blue first, so that any pixel the later green clear misses has a
    // known colour.
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET | rd9::CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetViewport({200, 0, 400, 300, 0.0f, 1.0f}), rd9::RESULT_OK);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 200);
    // OpenGL's lower edge is the target height less the viewport's bottom: 600 - (0 + 300) = 300.
    EXPECT_EQ(viewport[1], 300);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 300);
    // A clear is confined to the viewport, here columns 200 to 599 and rows 0 to 299.
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF00FF00, 1.0f, 0), rd9::RESULT_OK);
    const std::vector<uint32_t> pixels = ReadBack();
    // Must be fatal: a failed read-back is empty, and the indexing below would run past its end.
    ASSERT_EQ(pixels.size(), 800u * 600u);
    EXPECT_EQ(pixels[0 * 800 + 200] | 0xFF000000u, 0xFF00FF00u);    // top edge of the viewport
    EXPECT_EQ(pixels[299 * 800 + 599] | 0xFF000000u, 0xFF00FF00u);  // its bottom right
    EXPECT_EQ(pixels[300 * 800 + 200] | 0xFF000000u, 0xFF0000FFu);  // below it
    EXPECT_EQ(pixels[0 * 800 + 199] | 0xFF000000u, 0xFF0000FFu);    // left of it
    EXPECT_EQ(m_device->Present(), rd9::RESULT_OK);
}

// A reset device is back at its default states, as its callers' caches of
// the states they set assume: depth testing is on again.
TEST_F(Rd9GlTest, AResetPutsTheRenderStatesBackAtTheirDefaults) {
    // Tells whether depth testing is off: depth is cleared to 0.5 and the point lies at 0.9, so it
    // shows only when nothing tests it. The checks inside are EXPECTs because a gtest ASSERT
    // returns void and cannot stand in a lambda that returns bool.
    const auto farPointDrawn = [&] {
        EXPECT_EQ(m_device->Clear(rd9::CLEAR_TARGET | rd9::CLEAR_ZBUFFER, 0xFF0000FF, 0.5f, 0), rd9::RESULT_OK);
        const float point[4] = {10.0f, 10.0f, 0.9f, 1.0f};
        EXPECT_EQ(m_device->SetFVF(rd9::FVF_XYZRHW), rd9::RESULT_OK);
        EXPECT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_POINTLIST, 1, point, sizeof(point)), rd9::RESULT_OK);
        const std::vector<uint32_t> pixels = ReadBack();
        bool drawn = false;
        // The position (10, 10) is a corner shared by pixels, so the 3 by 3 block around it is
        // searched rather than one pixel.
        for (uint32_t y = 9; y <= 11; ++y)
            for (uint32_t x = 9; x <= 11; ++x)
                drawn = drawn || (pixels[y * 800 + x] | 0xFF000000u) != 0xFF0000FFu;
        return drawn;
    };
    ASSERT_FALSE(farPointDrawn()) << "a point behind the depth buffer is drawn with depth testing on";
    ASSERT_EQ(m_device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 0), rd9::RESULT_OK);
    // Shows that the probe can see the point at all; without this, the final check would also pass
    // if nothing were ever drawn.
    ASSERT_TRUE(farPointDrawn()) << "the point is not drawn without depth testing";
    // The size is the one the harness opened with, so its stored size for ReadBack stays right
    // without a call to Resized.
    rd9::PresentParameters params = rd9test::CGlHarness::Params(800, 600);
    ASSERT_EQ(m_device->Reset(&params), rd9::RESULT_OK);
    EXPECT_FALSE(farPointDrawn()) << "depth testing stayed off through the reset";
}

// Issues an empty query and polls for its result, which arrives asynchronously.
TEST_F(Rd9GlTest, OcclusionQueriesCountSamples) {
    rd9::IQuery* query = nullptr;
    ASSERT_EQ(m_device->CreateQuery(&query), rd9::RESULT_OK);
    query->Issue(rd9::ISSUE_BEGIN);
    query->Issue(rd9::ISSUE_END);
    // Starts at a value other than the expected 0, so the check below proves that GetData wrote
    // the count.
    uint32_t samples = 7;
    rd9::Result result = rd9::RESULT_FALSE;
    // A software rasteriser under load may take a while; five seconds bound the wait.
    for (int i = 0; i < 5000 && result == rd9::RESULT_FALSE; ++i) {
        // The flush sends the pending commands to the driver, without which the result might never
        // come. Any result but RESULT_FALSE ends the loop, an error included; running out of tries
        // leaves RESULT_FALSE and fails the check after it.
        result = query->GetData(&samples, rd9::GET_DATA_FLUSH);
        if (result == rd9::RESULT_FALSE)
            usleep(1000);
    }
    EXPECT_EQ(result, rd9::RESULT_OK);
    EXPECT_EQ(samples, 0u);  // nothing drawn
    query->Release();
}

}  // namespace

namespace {

TEST_F(Rd9GlTest, ADeclarationIsAVertexArrayWithItsAttributesAtTheirLocations) {
    // Offsets follow the element sizes in stream 0: three floats take 12 bytes and the colour 4,
    // which puts the half-float pair at 16. The last element comes from stream 1.
    const rd9::VertexElement elements[] = {{0, 0, rd9::DECLTYPE_FLOAT3, 0, rd9::DECLUSAGE_POSITION, 0},
                                           {0, 12, rd9::DECLTYPE_D3DCOLOR, 0, rd9::DECLUSAGE_COLOR, 0},
                                           {0, 16, rd9::DECLTYPE_FLOAT16_2, 0, rd9::DECLUSAGE_TEXCOORD, 0},
                                           {1, 0, rd9::DECLTYPE_FLOAT4, 0, rd9::DECLUSAGE_TEXCOORD, 1},
                                           rd9::DECL_END};
    rd9::IVertexDeclaration* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetVertexDeclaration(declaration), rd9::RESULT_OK);
    GLint vao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    EXPECT_NE(vao, 0);
    // Position is at location 0, colour at 4 and texture coordinates from 8 up. The stream 1
    // element expects divisor 1, advancing per instance, and location 3 stands for one the
    // declaration does not use.
    const struct {
        GLuint location;
        GLint enabled, divisor;
    } expected[] = {{0, 1, 0}, {4, 1, 0}, {8, 1, 0}, {9, 1, 1}, {3, 0, 0}};
    for (const auto& e : expected) {
        // Neither query can return -1, so a call that writes nothing is caught.
        GLint enabled = -1, divisor = -1;
        glGetVertexAttribiv(e.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(e.location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
        EXPECT_EQ(e.enabled, enabled) << e.location;
        EXPECT_EQ(e.divisor, divisor) << e.location;
    }
    ASSERT_EQ(m_device->SetVertexDeclaration(nullptr), rd9::RESULT_OK);
    GLint back = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &back);
    EXPECT_NE(back, vao);
    declaration->Release();
    // Stream 3 is refused. The variable still holds the declaration released above, so the null
    // check below proves that a failed create clears its output.
    const rd9::VertexElement bad[] = {{3, 0, rd9::DECLTYPE_FLOAT3, 0, rd9::DECLUSAGE_POSITION, 0}, rd9::DECL_END};
    EXPECT_EQ(m_device->CreateVertexDeclaration(bad, &declaration), rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(declaration, nullptr);
    // OpenGL keeps an error until it is asked for, so this one call covers the GL work of the
    // whole test.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// What a lock writes reaches the GL buffer at its unlock, also after a
// discarding lock; system memory has no GL buffer.
TEST_F(Rd9GlTest, UnlockedRangesReachTheBuffer) {
    rd9::IBuffer* buffer = nullptr;
    ASSERT_EQ(m_device->CreateBuffer(rd9::BUFFER_VERTEX, 64, rd9::USAGE_DYNAMIC | rd9::USAGE_WRITE_ONLY,
                                     rd9::POOL_DEFAULT, &buffer),
              rd9::RESULT_OK);
    void* data;
    // Offset 0 with size 0 locks the whole buffer, so all 64 bytes may be written.
    ASSERT_EQ(buffer->Lock(0, 0, &data, rd9::LOCK_DISCARD), rd9::RESULT_OK);
    for (uint32_t i = 0; i < 64; ++i)
        static_cast<uint8_t*>(data)[i] = static_cast<uint8_t>(i);
    ASSERT_EQ(buffer->Unlock(), rd9::RESULT_OK);
    ASSERT_EQ(buffer->Lock(16, 4, &data, rd9::LOCK_NO_OVERWRITE), rd9::RESULT_OK);
    // The pointer starts at the locked offset, so index 0 here is byte 16 of the buffer.
    static_cast<uint8_t*>(data)[0] = 0xEE;
    ASSERT_EQ(buffer->Unlock(), rd9::RESULT_OK);
    GLint bound = 0;
    // Finds the buffer through the copy-write target, so this relies on the unlock uploading
    // through that target and leaving it bound.
    glGetIntegerv(GL_COPY_WRITE_BUFFER_BINDING, &bound);
    ASSERT_NE(bound, 0);
    uint8_t read[64] = {};
    glGetBufferSubData(GL_COPY_WRITE_BUFFER, 0, 64, read);
    // Bytes 15 and 63 still hold the first lock's values, so the second upload changed its own
    // range and kept the rest.
    EXPECT_EQ(read[15], 15);
    EXPECT_EQ(read[16], 0xEE);
    EXPECT_EQ(read[63], 63);
    buffer->Release();

    ASSERT_EQ(m_device->CreateBuffer(rd9::BUFFER_INDEX16, 8, 0, rd9::POOL_SYSTEM_MEMORY, &buffer), rd9::RESULT_OK);
    ASSERT_EQ(buffer->Lock(0, 8, &data, 0), rd9::RESULT_OK);
    EXPECT_EQ(buffer->Unlock(), rd9::RESULT_OK);
    buffer->Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

namespace {

// Writing a texture's level leaves sampler 0 showing the texture the device
// set there.
TEST_F(Rd9GlTest, WritingATextureKeepsTheBoundOne) {
    rd9::ITexture* bound = nullptr;
    rd9::ITexture* written = nullptr;
    ASSERT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, 4, 4, 1, 1, 0, rd9::FORMAT_A8R8G8B8, rd9::POOL_MANAGED,
                                      &bound),
              rd9::RESULT_OK);
    ASSERT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, 4, 4, 1, 1, 0, rd9::FORMAT_A8R8G8B8, rd9::POOL_MANAGED,
                                      &written),
              rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetTexture(0, bound), rd9::RESULT_OK);
    // Setting a texture does not bind it yet; the draw does, and the query below needs it bound.
    DrawPoint();
    GLint before = 0, after = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &before);
    rd9::LockedBox box;
    ASSERT_EQ(written->LockLevel(0, 0, &box), rd9::RESULT_OK);
    static_cast<uint32_t*>(box.bits)[0] = 0xFF00FF00u;
    ASSERT_EQ(written->UnlockLevel(0, 0), rd9::RESULT_OK);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &after);
    // Without this, the comparison below would also hold with nothing bound both times.
    EXPECT_NE(before, 0);
    EXPECT_EQ(after, before);
    written->Release();
    bound->Release();
}

// A draw finds on each unit the texture last set for its sampler: a unit
// emptied and set again holds the texture, one emptied holds none on any
// target once a program that reads it draws, one moved from a cube to a 2-D texture holds no cube, and a
// texture that went away leaves its unit empty, and another made after it
// (OpenGL may give it the same name) is bound as the new one.
TEST_F(Rd9GlTest, DrawsFindTheTexturesLastSet) {
    rd9::ITexture* a = nullptr;
    rd9::ITexture* b = nullptr;
    rd9::ITexture* cube = nullptr;
    ASSERT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, 4, 4, 1, 1, 0, rd9::FORMAT_A8R8G8B8, rd9::POOL_MANAGED, &a),
              rd9::RESULT_OK);
    ASSERT_EQ(m_device->CreateTexture(rd9::TEXTURE_CUBE, 4, 4, 1, 1, 0, rd9::FORMAT_A8R8G8B8, rd9::POOL_MANAGED,
                                      &cube),
              rd9::RESULT_OK);
    // GlTextureName fills these in, but only the returned name is used here.
    unsigned format = 0, type = 0;
    const GLint nameA = static_cast<GLint>(rd9::GlTextureName(a, &format, &type));
    const GLint nameCube = static_cast<GLint>(rd9::GlTextureName(cube, &format, &type));

    ASSERT_EQ(m_device->SetTexture(1, a), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetTexture(2, cube), rd9::RESULT_OK);
    DrawPoint();
    EXPECT_EQ(BoundOn(GL_TEXTURE1, GL_TEXTURE_BINDING_2D), nameA);
    EXPECT_EQ(BoundOn(GL_TEXTURE2, GL_TEXTURE_BINDING_CUBE_MAP), nameCube);

    // Emptied and set again with no draw between, so the next draw must go by the final state.
    ASSERT_EQ(m_device->SetTexture(1, nullptr), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetTexture(1, a), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetTexture(2, a), rd9::RESULT_OK);
    DrawPoint();
    EXPECT_EQ(BoundOn(GL_TEXTURE1, GL_TEXTURE_BINDING_2D), nameA);
    EXPECT_EQ(BoundOn(GL_TEXTURE2, GL_TEXTURE_BINDING_2D), nameA);
    // OpenGL keeps a separate binding for each target of a unit, so binding a 2-D texture does not
    // displace the cube; the device has to unbind it.
    EXPECT_EQ(BoundOn(GL_TEXTURE2, GL_TEXTURE_BINDING_CUBE_MAP), 0);

    // Emptied: the fixed pair reads unit 0 only, so unit 2 may keep its
    // texture until a program that reads it draws.
    ASSERT_EQ(m_device->SetTexture(2, nullptr), rd9::RESULT_OK);
    DrawPoint();
    DrawPointReading(2);
    EXPECT_EQ(BoundOn(GL_TEXTURE2, GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(BoundOn(GL_TEXTURE2, GL_TEXTURE_BINDING_CUBE_MAP), 0);

    // Released while still set on sampler 1. The device must drop it there, as the next draw has
    // to leave unit 1 empty.
    a->Release();
    DrawPoint();
    EXPECT_EQ(BoundOn(GL_TEXTURE1, GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, 4, 4, 1, 1, 0, rd9::FORMAT_A8R8G8B8, rd9::POOL_MANAGED, &b),
              rd9::RESULT_OK);
    const GLint nameB = static_cast<GLint>(rd9::GlTextureName(b, &format, &type));
    ASSERT_EQ(m_device->SetTexture(1, b), rd9::RESULT_OK);
    DrawPoint();
    EXPECT_EQ(BoundOn(GL_TEXTURE1, GL_TEXTURE_BINDING_2D), nameB);
    EXPECT_EQ(m_device->SetTexture(1, nullptr), rd9::RESULT_OK);
    b->Release();
    cube->Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// What a level's lock wrote is the GL level after the unlock; luminance
// reads through its swizzle; a format the device does not take is refused.
TEST_F(Rd9GlTest, TextureLevelsReachOpenGL) {
    rd9::ITexture* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, 8, 4, 1, 0, 0, rd9::FORMAT_A8R8G8B8, rd9::POOL_MANAGED,
                                      &texture),
              rd9::RESULT_OK);
    rd9::TextureDesc desc;
    texture->GetDesc(&desc);
    // Zero levels asked for the full chain: 8x4, 4x2, 2x1 and 1x1.
    EXPECT_EQ(desc.levels, 4u);
    rd9::LockedBox box;
    ASSERT_EQ(texture->LockLevel(0, 1, &box), rd9::RESULT_OK);
    // Level 1 is 4 texels wide at 4 bytes each. The rows have no padding, so the loop below can
    // fill all 8 texels with one flat index.
    EXPECT_EQ(box.rowPitch, 16);
    for (uint32_t i = 0; i < 8; ++i)
        static_cast<uint32_t*>(box.bits)[i] = 0xFF102030u + i;
    // A level that is already locked cannot be locked again before its unlock.
    EXPECT_EQ(texture->LockLevel(0, 1, &box), rd9::RESULT_INVALID_CALL);
    ASSERT_EQ(texture->UnlockLevel(0, 1), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetTexture(3, texture), rd9::RESULT_OK);
    DrawPoint();
    glActiveTexture(GL_TEXTURE3);
    uint32_t read[8] = {};
    // This format and type pair gives ARGB words on any byte order, the same layout the lock
    // wrote, so the values compare directly.
    glGetTexImage(GL_TEXTURE_2D, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, read);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(read[0], 0xFF102030u);
    EXPECT_EQ(read[7], 0xFF102037u);
    texture->Release();

    ASSERT_EQ(m_device->CreateTexture(rd9::TEXTURE_CUBE, 4, 4, 1, 1, 0, rd9::FORMAT_L8, rd9::POOL_MANAGED, &texture),
              rd9::RESULT_OK);
    // Face 5 is the last in the order +X, -X, +Y, -Y, +Z, -Z, hence the negative Z target in the
    // read below.
    ASSERT_EQ(texture->LockLevel(5, 0, &box), rd9::RESULT_OK);
    static_cast<uint8_t*>(box.bits)[0] = 0x80;
    ASSERT_EQ(texture->UnlockLevel(5, 0), rd9::RESULT_OK);
    // Vertex samplers have units of their own, the first being unit 16.
    ASSERT_EQ(m_device->SetTexture(rd9::VERTEX_SAMPLER_0, texture), rd9::RESULT_OK);
    DrawPoint();
    glActiveTexture(GL_TEXTURE16);
    GLint swizzle[4] = {};
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    uint8_t texel[16] = {};
    // Reads the stored red channel; the swizzle acts on shader reads only and is checked
    // separately. One byte for each of 4x4 texels fills the 16 bytes.
    glGetTexImage(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_RED, GL_UNSIGNED_BYTE, texel);
    glActiveTexture(GL_TEXTURE0);
    // Green is taken from red and alpha is fixed at one, so a shader sees the luminance as an
    // opaque grey.
    EXPECT_EQ(swizzle[1], GL_RED);
    EXPECT_EQ(swizzle[3], GL_ONE);
    EXPECT_EQ(texel[0], 0x80);
    texture->Release();

    // L8 was accepted above as a plain texture; as a render target it is refused, and the stale
    // pointer from the cube must come back null.
    EXPECT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, 4, 4, 1, 1, rd9::USAGE_RENDER_TARGET, rd9::FORMAT_L8,
                                      rd9::POOL_DEFAULT, &texture),
              rd9::RESULT_NOT_AVAILABLE);
    EXPECT_EQ(texture, nullptr);
    ASSERT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, 64, 64, 1, 1, rd9::USAGE_DEPTH_STENCIL, rd9::FORMAT_D24X8,
                                      rd9::POOL_DEFAULT, &texture),
              rd9::RESULT_OK);
    // A depth texture in the default pool offers no access to its texels through a lock.
    EXPECT_EQ(texture->LockLevel(0, 0, &box), rd9::RESULT_INVALID_CALL);
    texture->Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
