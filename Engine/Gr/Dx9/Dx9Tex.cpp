#include "Engine/Gr/Dx9/Dx9Tex.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/Img/ImgFormat.h"

#include <algorithm>

namespace {

using namespace rd9;

constexpr uint32_t DEVICE_FORMATS[GR_FORMATS] = {
    FORMAT_A16B16G16R16F, FORMAT_A2B10G10R10, FORMAT_A8R8G8B8, FORMAT_X8R8G8B8, FORMAT_A4R4G4B4,
    FORMAT_A1R5G5B5,      FORMAT_R8G8B8,      FORMAT_R5G6B5,   FORMAT_X1R5G5B5, FORMAT_G16R16,
    FORMAT_G16R16F,       FORMAT_G32R32F,     FORMAT_R16F,     FORMAT_R32F,     FORMAT_A8L8,
    FORMAT_A4L4,          FORMAT_UNKNOWN,     FORMAT_L8,       FORMAT_A8,       FORMAT_UNKNOWN,
    FORMAT_V8U8,          FORMAT_DXT1,        FORMAT_DXT2,     FORMAT_DXT3,     FORMAT_DXT4,
    FORMAT_DXT5,          FORMAT_UNKNOWN,     FORMAT_DXT5,     FORMAT_DXT5,     FORMAT_ATI2,
    FORMAT_UNKNOWN,       FORMAT_D24X8,
};

// Formats with alpha, for GR_DEVCAP_RENDER_TARGET_ALPHA.
constexpr uint32_t ALPHA_FORMATS = 1u << 0 | 1u << 1 | 1u << 2 | 1u << 4 | 1u << 5 | 1u << 14 | 1u << 15 |
                                   1u << 18 | 1u << 21 | 1u << 22 | 1u << 23 | 1u << 24 | 1u << 25 | 1u << 26;

constexpr uint32_t TEXTURE_CAPS = GR_DEVCAP_BLEND_1010102 | GR_DEVCAP_DEPTH_TEXTURE | GR_DEVCAP_DEPTH_TEXTURE_RAWZ |
                                  GR_DEVCAP_BLEND_FLOAT16 | GR_DEVCAP_RENDER_TARGETS |
                                  GR_DEVCAP_RENDER_TARGET_ALPHA | GR_DEVCAP_SHADOWMAP |
                                  GR_DEVCAP_VERTEX_TEXTURE_RG16F | GR_DEVCAP_VERTEX_TEXTURE_RG32F;

}  // namespace

uint32_t Dx9TexDeviceFormat(const Dx9TexFormats& formats, uint32_t imageFormat) {
    if (imageFormat >= GR_FORMATS)
        return FORMAT_UNKNOWN;
    return imageFormat == GR_FORMAT_D24 ? formats.depthTexture : DEVICE_FORMATS[imageFormat];
}

uint32_t Dx9FormatBits(uint32_t format) {
    switch (format) {
        case FORMAT_R8G8B8: return 24;
        case FORMAT_A8R8G8B8: case FORMAT_X8R8G8B8: case FORMAT_A2B10G10R10: case FORMAT_G16R16: case FORMAT_R32F:
            return 32;
        case FORMAT_R5G6B5: case FORMAT_X1R5G5B5: case FORMAT_A1R5G5B5: case FORMAT_A4R4G4B4: case FORMAT_X4R4G4B4:
        case FORMAT_V8U8: case FORMAT_R16F:
            return 16;
        case FORMAT_A8: case FORMAT_L8: case FORMAT_ATI2: case FORMAT_DXT2: case FORMAT_DXT3: case FORMAT_DXT4:
        case FORMAT_DXT5:
            return 8;
        case FORMAT_DXT1: return 4;
        case FORMAT_A16B16G16R16F: case FORMAT_G32R32F: return 64;
        default: return 0;
    }
}

bool Dx9TexDetectFormats(Dx9Context* context, uint32_t displayFormat, uint32_t depthFormat, Dx9TexFormats* formats) {
    IDirect* d3d = IDxBindGetD3d();
    if (!d3d)
        return false;
    const uint32_t adapter = context->desc.adapter, type = context->desc.deviceType;
    const uint32_t compat = context->desc.compatFlags;
    auto check = [&](uint32_t usage, uint32_t format) {
        const Result result = d3d->CheckTextureFormat(adapter, type, displayFormat, usage, format);
        ASSERTMSG(result == RESULT_OK || result == RESULT_NOT_AVAILABLE,
                  "(result == D3D_OK) || (result == D3DERR_NOTAVAILABLE)");
        return result == RESULT_OK;
    };
    *formats = {};
    uint32_t caps = context->desc.devCaps & ~TEXTURE_CAPS;
    for (uint32_t f = 0; f < GR_FORMATS; ++f) {
        const uint32_t device = DEVICE_FORMATS[f];
        if (device == FORMAT_UNKNOWN || f == GR_FORMAT_D24)
            continue;
        if ((compat & COMPAT_LIMIT_TEXTURE_FORMATS) &&
            (f == GR_FORMAT_ARGB_8888 || f == GR_FORMAT_XRGB_8888 || f == GR_FORMAT_RGB_888))
            continue;
        if (check(0, device))
            formats->textures |= 1u << f;
        if (check(USAGE_QUERY_VERTEX_TEXTURE, device)) {
            formats->vertexTextures |= 1u << f;
            if (f == GR_FORMAT_RG_1616F)
                caps |= GR_DEVCAP_VERTEX_TEXTURE_RG16F;
            if (f == GR_FORMAT_RG_3232F)
                caps |= GR_DEVCAP_VERTEX_TEXTURE_RG32F;
        }
        if (!(compat & COMPAT_NO_RENDER_TARGET_FORMATS) && check(USAGE_RENDER_TARGET, device) &&
            d3d->CheckDepthStencilMatch(adapter, type, displayFormat, device, depthFormat) == RESULT_OK) {
            formats->renderTargets |= 1u << f;
            caps |= GR_DEVCAP_RENDER_TARGETS;
            if (ALPHA_FORMATS >> f & 1)
                caps |= GR_DEVCAP_RENDER_TARGET_ALPHA;
        }
    }
    if (check(USAGE_QUERY_POST_PIXEL_SHADER_BLENDING, FORMAT_A16B16G16R16F))
        caps |= GR_DEVCAP_BLEND_FLOAT16;
    if (check(USAGE_QUERY_POST_PIXEL_SHADER_BLENDING, FORMAT_A2B10G10R10))
        caps |= GR_DEVCAP_BLEND_1010102;
    if (check(USAGE_DEPTH_STENCIL, FORMAT_D24X8) && check(USAGE_RENDER_TARGET, FORMAT_NULL))
        caps |= GR_DEVCAP_SHADOWMAP;
    for (uint32_t fourcc : {FORMAT_INTZ, FORMAT_RAWZ, FORMAT_DF24, FORMAT_DF16}) {
        if (check(USAGE_DEPTH_STENCIL, fourcc)) {
            formats->depthTexture = fourcc;
            caps |= GR_DEVCAP_DEPTH_TEXTURE;
            if (fourcc == FORMAT_RAWZ)
                caps |= GR_DEVCAP_DEPTH_TEXTURE_RAWZ;
            formats->textures |= 1u << GR_FORMAT_D24;
            formats->depthTextures |= 1u << GR_FORMAT_D24;
            break;
        }
    }
    context->desc.devCaps = caps;
    return true;
}

uint32_t Dx9TexFallbackFormat(uint32_t n, uint32_t f) {
    if (f >= GR_FORMATS)
        return DX9_TEX_NO_FORMAT;
    if (n == 0)
        return f;
    if (f == GR_FORMAT_VU_88)
        return DX9_TEX_NO_FORMAT;
    const uint32_t cls = ImgFmtClassify(f);
    const bool alpha = cls & IMG_FMT_ALPHA;
    uint32_t order[8];
    uint32_t count = 0;
    if (f == GR_FORMAT_AL_88 || f == GR_FORMAT_AL_44 || f == GR_FORMAT_AL_8 || f == GR_FORMAT_L_8)
        order[count++] = GR_FORMAT_AL_88;
    switch (f) {
        case GR_FORMAT_RGB_888: order[count++] = GR_FORMAT_ARGB_8888; break;
        case GR_FORMAT_RGB_555: order[count++] = GR_FORMAT_ARGB_1555; break;
        case GR_FORMAT_DXT1: order[count++] = GR_FORMAT_DXT3; break;
        case GR_FORMAT_DXTA: order[count++] = GR_FORMAT_DXT5; break;
        case GR_FORMAT_3DC: order[count++] = GR_FORMAT_DXT1; break;
        default: break;
    }
    auto add = [&](uint32_t candidate) {
        if (candidate != f)
            order[count++] = candidate;
    };
    if (!alpha) {
        add(GR_FORMAT_RGB_565);
        add(GR_FORMAT_RGB_555);
    }
    add(GR_FORMAT_ARGB_4444);
    if (f != GR_FORMAT_RGB_888) {
        if (!alpha) {
            add(GR_FORMAT_RGB_888);
            add(GR_FORMAT_XRGB_8888);
        }
        add(GR_FORMAT_ARGB_8888);
    }
    return n - 1 < count ? order[n - 1] : DX9_TEX_NO_FORMAT;
}

uint32_t Dx9TexChooseFormat(const Dx9TexFormats& formats, uint32_t f, uint32_t flags) {
    const uint32_t set = flags & DDI_TEXTURE_RENDER_TARGET ? formats.renderTargets
                         : flags & DDI_TEXTURE_VERTEX      ? formats.vertexTextures
                                                           : formats.textures;
    for (uint32_t n = 0;; ++n) {
        const uint32_t candidate = Dx9TexFallbackFormat(n, f);
        if (candidate == DX9_TEX_NO_FORMAT || (set >> candidate & 1))
            return candidate;
    }
}

uint64_t Dx9TexByteSize(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t type,
                        uint32_t bitsPerPixel) {
    uint64_t texels = 0;
    for (uint32_t l = 0; l < levels && l < 32; ++l) {
        uint64_t level = static_cast<uint64_t>(width >> l) * (height >> l);
        if (type == DDI_TEXTURE_3D)
            level *= depth >> l;
        else if (type == DDI_TEXTURE_CUBE)
            level *= 6;
        texels += level;
    }
    return texels * bitsPerPixel / 8;
}

void Dx9TexCheckerTexels(uint32_t index, uint16_t texels[16]) {
    static constexpr uint16_t colours[3][2] = {{0xFF00, 0xF0F0}, {0xF0F0, 0xF00F}, {0xFF0F, 0xFFFF}};
    ASSERT(index < 3);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            texels[y * 4 + x] = colours[index][(x + y) & 1];
}

void Dx9TexSortForRestore(Dx9TexRestoreEntry* entries, uint32_t count) {
    auto group = [](uint32_t flags) {
        return flags & DDI_TEXTURE_DEPTH ? 0 : flags & DDI_TEXTURE_RENDER_TARGET ? 1 : 2;
    };
    std::stable_sort(entries, entries + count, [&](const Dx9TexRestoreEntry& a, const Dx9TexRestoreEntry& b) {
        if (group(a.flags) != group(b.flags))
            return group(a.flags) < group(b.flags);
        return a.byteSize > b.byteSize;
    });
}
