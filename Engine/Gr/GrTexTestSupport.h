#pragma once
// Texture handles over ready data with a given device texture, for tests of
// the layers that only read textures.

#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/GrTex.h"

namespace GrTest {

class CReadyTextureData final : public CIGrTextureData {
public:
    explicit CReadyTextureData(void* device) : m_device(device) {}
    void GetDims(uint32_t* width, uint32_t* height, uint32_t* depth) const override {
        *width = *height = 4;
        *depth = 1;
    }
    uint32_t GetFileName(wchar* buffer, uint32_t chars) const override {
        if (chars)
            buffer[0] = 0;
        return 0;
    }
    uint32_t GetFlags() const override { return 0; }
    uint32_t GetFormat() const override { return GR_FORMAT_ARGB_8888; }
    uint32_t GetType() const override { return 0; }
    bool IsReady() const override { return true; }
    void* GetDeviceTexture() const override { return m_device; }

private:
    void* m_device;
};

// A handle with one reference for the caller.
inline CIGrTexture* NewReadyTexture(void* device) {
    CIGrTexture* texture = GrTextureNewHandle(new CReadyTextureData(device), false);
    texture->AddRef();
    return texture;
}

}  // namespace GrTest
