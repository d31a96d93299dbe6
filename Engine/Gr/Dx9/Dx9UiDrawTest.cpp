// The UI draws of the driver interface on the recording device, with the
// device's own shader layer and the built-in UI material.

#include "Engine/Gr/Dx9/Dx9Draw.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/Dx9/Dx9Ui.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrRender2d.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TextVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(TextVertex) == 20);

const TextVertex QUAD[4] = {{0, 0, 0, 0, 1}, {0, 10, 0, 0, 0}, {10, 0, 0, 1, 1}, {10, 10, 0, 1, 0}};
const uint16_t QUAD_INDICES[6] = {0, 1, 2, 2, 1, 3};
const float MOVE[12] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 0};

class Dx9UiDrawF : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, m_device.Get());
        // Textures reach the device as in the program.
        m_texDevice = GrTexGetDevice();
        GrTexSetDevice(Dx9GetTexDevice());
        // A texture of this device (the cached white one may be older).
        const uint8_t colour[4] = {0x10, 0x20, 0x30, 0xFF};
        m_texture = GrBuildColorTexture(colour, 0, 0);
        ASSERT_NE(nullptr, m_texture);
        m_material = GrMaterialCreateUi(m_texture, 0, 0);
        ASSERT_NE(nullptr, m_material);
        GrMaterialGetDrawInfo(m_material, &m_info);
        const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        Dx9GetDdi()->SetUiTransform(identity, identity);
    }
    void TearDown() override {
        if (m_material)
            m_material->Release();
        if (m_texture)
            m_texture->Release();
        GrTexSetDevice(m_texDevice);
    }
    GrDdiDrawUiArgs Args() const {
        return {m_info.shaderId, &m_key, m_info.collageId, MOVE, FONT_TEXT_FVF, 4, QUAD, 6, QUAD_INDICES, 0};
    }

    CGrTestDevice m_device;
    IGrTexDevice* m_texDevice = nullptr;
    CIGrTexture* m_texture = nullptr;
    CIGrMaterial* m_material = nullptr;
    GrMaterialDrawInfo m_info = {};
    uint64_t m_key = RENDER2D_DEFAULT_KEY;
};

// The device installs its shader layer for draw submission and takes it
// away with the layer, so that no draw reaches a layer that is gone.
TEST_F(Dx9UiDrawF, DrawsUseTheDevicesShaderLayerWhileItLives) {
    ASSERT_NE(nullptr, Dx9DrawGetShaders());
    Dx9ShaderDeviceDestroy(s_dxContext);
    EXPECT_EQ(nullptr, Dx9DrawGetShaders());
    // Device textures do not outlive their device.
    TearDown();
    m_material = nullptr;
    m_texture = nullptr;
    m_device.Release();
    EXPECT_EQ(nullptr, Dx9DrawGetShaders());
    ASSERT_TRUE(m_device.Create());
    EXPECT_NE(nullptr, Dx9DrawGetShaders());
}

// A quad in caller memory is drawn once per call with the material's
// texture; the same transform again sends no vertex constants.
TEST_F(Dx9UiDrawF, AQuadIsDrawnFromMemoryAndItsWorldSentOnce) {
    IGrDdi* ddi = Dx9GetDdi();
    ASSERT_NE(nullptr, ddi);
    const GrDdiDrawUiArgs args = Args();
    rd9::RecordClearLog();
    EXPECT_EQ(GR_RESULT_OK, ddi->DrawUi(&args));
    ASSERT_EQ(1u, rd9::RecordLines("DrawIndexedPrimitiveUP").size());
    EXPECT_EQ(1u, rd9::RecordLines("SetTexture(0, 0x").size());
    const size_t constants = rd9::RecordLines("SetVertexShaderConstantF").size();
    EXPECT_GT(constants, 0u);
    EXPECT_EQ(GR_RESULT_OK, ddi->DrawUi(&args));
    EXPECT_EQ(2u, rd9::RecordLines("DrawIndexedPrimitiveUP").size());
    EXPECT_EQ(constants, rd9::RecordLines("SetVertexShaderConstantF").size());
}

// A lost device draws nothing and reports nothing.
TEST_F(Dx9UiDrawF, ALostDeviceDrawsNothing) {
    const GrDdiDrawUiArgs args = Args();
    rd9::RecordClearLog();
    s_dxContext->devLost = true;
    EXPECT_EQ(GR_RESULT_OK, Dx9GetDdi()->DrawUi(&args));
    s_dxContext->devLost = false;
    EXPECT_TRUE(rd9::RecordLines("DrawIndexedPrimitiveUP").empty());
}

// Glyph pages reach the device while one is there, and text models are
// made with the built-in UI material when the caller gives none.
TEST_F(Dx9UiDrawF, TextPagesHaveDeviceTexturesAndTextModelsAMaterial) {
    CIGrFont* font = GrFontCreateBuiltIn();
    ASSERT_NE(nullptr, font);
    std::vector<FontPage> pages;
    const wchar text[] = u"Hi there";
    GrFontBuildQuadLists(font, text, 8, 20, {0, 0, 0}, {0, 0, 640, 480}, 0xFFFFFFFF, 0, &pages);
    ASSERT_FALSE(pages.empty());
    ASSERT_NE(nullptr, pages[0].region);
    EXPECT_NE(nullptr, GrTextureGetDeviceTexture(pages[0].region));
    FontPagesRelease(&pages);
    CIGrModel* model = GrFontBuildModelPlain(font, text, 8, 20, {0, 0, 0}, {0, 0, 640, 480}, 0xFFFFFFFF, 0);
    EXPECT_NE(nullptr, model);
    if (model)
        model->Release();
    font->Release();
}

}  // namespace
