/*
 * Finds which texture formats the device takes, then creates, binds, fills, reads back and
 * rebuilds device textures around a device reset. Dx9TexRestore fills the format sets on which
 * every later format choice in Dx9TextureCreate rests, so textures are useful only once it has
 * run. A texture record outlives its device objects: Dx9TexReleaseDefaultPool drops them before a
 * reset and Dx9TexRestore makes them again from the description kept in the record. Where no
 * texture can be made, the record borrows a small built-in checker. Per-context state holds the
 * record list, the checkers and a cache of what the samplers hold.
 */
#include "Engine/Gr/Dx9/Dx9Tex.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgScale.h"
#include "Services/PerfProfile/PerfProfile.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace rd9;

// Indexed by image format number. FORMAT_UNKNOWN marks a number with no fixed device format, which
// detection skips. Several image formats share FORMAT_DXT5, so the device format cannot be turned
// back into an image format. The sets in Dx9TexFormats hold one bit for each number in 32-bit
// masks, so numbers must stay below 32.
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

// The capabilities that Dx9TexDetectFormats works out afresh. They are cleared before the probing,
// so one that held for an earlier display mode does not linger after a reset.
constexpr uint32_t TEXTURE_CAPS = GR_DEVCAP_BLEND_1010102 | GR_DEVCAP_DEPTH_TEXTURE | GR_DEVCAP_DEPTH_TEXTURE_RAWZ |
                                  GR_DEVCAP_BLEND_FLOAT16 | GR_DEVCAP_RENDER_TARGETS |
                                  GR_DEVCAP_RENDER_TARGET_ALPHA | GR_DEVCAP_SHADOWMAP |
                                  GR_DEVCAP_VERTEX_TEXTURE_RG16F | GR_DEVCAP_VERTEX_TEXTURE_RG32F;

}  // namespace

// D24 has no fixed device format: it stands for whichever depth format detection settled on, and
// the answer can change after Dx9TexRestore has probed again.
uint32_t Dx9TexDeviceFormat(const Dx9TexFormats& formats, uint32_t imageFormat) {
    if (imageFormat >= GR_FORMATS)
        return FORMAT_UNKNOWN;
    return imageFormat == GR_FORMAT_D24 ? formats.depthTexture : DEVICE_FORMATS[imageFormat];
}

// Block formats give their average for one texel: DXT1 packs 4 by 4 texels into 8 bytes, so 64
// bits / 16 texels = 4. A result of 0 means the format is not listed here.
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

// Probes the device against the given display and depth formats, filling the format sets and the
// texture part of devCaps. It returns false only when there is no Direct3D object, and then
// neither the sets nor the capabilities have been touched.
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
        // D24 is settled by the probing of depth formats further down, not by its table entry.
        if (device == FORMAT_UNKNOWN || f == GR_FORMAT_D24)
            continue;
        // Under this flag the three formats get no bit in any set, as the vertex and render target
        // tests are skipped too. Dx9TexChooseFormat then moves on to its other candidates, for
        // instance from ARGB_8888 to ARGB_4444 where the device has it.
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
        // A colour format is of use as a target only if it can be drawn to together with the depth
        // buffer in use, so the depth match is part of the test and a change of depthFormat can
        // change this set.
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
    // Direct3D 9 wants a colour target bound even when only depth is drawn. The NULL format serves
    // as one without taking up video memory, so both formats are needed for shadow maps.
    if (check(USAGE_DEPTH_STENCIL, FORMAT_D24X8) && check(USAGE_RENDER_TARGET, FORMAT_NULL)) {
        caps |= GR_DEVCAP_SHADOWMAP;
        // Shadow maps are depth textures, made as such rather than as a
        // colour format in their place.
        formats->textures |= 1u << GR_FORMAT_SHADOWMAP;
        formats->depthTextures |= 1u << GR_FORMAT_SHADOWMAP;
    }
    // The list is in order of preference and the first format the device accepts ends the search.
    // If none is accepted, depthTexture stays zero from the reset above and D24 gets no bit.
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

// Gives the nth format to try for f: n = 0 is f itself, higher numbers are substitutes, and
// DX9_TEX_NO_FORMAT ends the list. For RGB_565, taken as having no alpha, n = 1 to 5 give RGB_555,
// ARGB_4444, RGB_888, XRGB_8888 and ARGB_8888, and n = 6 ends it.
uint32_t Dx9TexFallbackFormat(uint32_t n, uint32_t f) {
    if (f >= GR_FORMATS)
        return DX9_TEX_NO_FORMAT;
    if (n == 0)
        return f;
    // This format holds a signed pair, which the unsigned colour formats below cannot carry, so it
    // is used as it is or not at all.
    if (f == GR_FORMAT_VU_88)
        return DX9_TEX_NO_FORMAT;
    const uint32_t cls = ImgFmtClassify(f);
    const bool alpha = cls & IMG_FMT_ALPHA;
    // The longest list has seven entries: one special substitute, two 16-bit formats without
    // alpha, ARGB_4444 and three formats of 24 or 32 bits. A new candidate must still fit into the
    // eight places.
    uint32_t order[8];
    uint32_t count = 0;
    if (f == GR_FORMAT_AL_88 || f == GR_FORMAT_AL_44 || f == GR_FORMAT_AL_8 || f == GR_FORMAT_L_8)
        order[count++] = GR_FORMAT_AL_88;
    // The nearest relative goes ahead of the general list, so that RGB_555 becomes ARGB_1555
    // before any format with fewer colour bits is tried.
    switch (f) {
        case GR_FORMAT_RGB_888: order[count++] = GR_FORMAT_ARGB_8888; break;
        case GR_FORMAT_RGB_555: order[count++] = GR_FORMAT_ARGB_1555; break;
        case GR_FORMAT_DXT1: order[count++] = GR_FORMAT_DXT3; break;
        case GR_FORMAT_DXTA: order[count++] = GR_FORMAT_DXT5; break;
        case GR_FORMAT_3DC: order[count++] = GR_FORMAT_DXT1; break;
        default: break;
    }
    // Leaves out f itself, which n = 0 has already offered.
    auto add = [&](uint32_t candidate) {
        if (candidate != f)
            order[count++] = candidate;
    };
    // Formats without an alpha channel are offered only when f has none, since they would lose it.
    if (!alpha) {
        add(GR_FORMAT_RGB_565);
        add(GR_FORMAT_RGB_555);
    }
    add(GR_FORMAT_ARGB_4444);
    // RGB_888 already has ARGB_8888 at the head of its list, so the wide formats are not added a
    // second time.
    if (f != GR_FORMAT_RGB_888) {
        if (!alpha) {
            add(GR_FORMAT_RGB_888);
            add(GR_FORMAT_XRGB_8888);
        }
        add(GR_FORMAT_ARGB_8888);
    }
    return n - 1 < count ? order[n - 1] : DX9_TEX_NO_FORMAT;
}

// Returns the first candidate the device supports for the intended use. The render target flag
// outranks the vertex flag. A depth texture without either is looked up in the general set, which
// is why detection enters D24 and the shadow map there as well as in depthTextures. The loop ends
// because the list of fallbacks does.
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

// Sums the texels of the whole mip chain before turning bits into bytes, so formats of less than
// one byte a texel are rounded once, at the end. A 256 by 256 texture with 9 levels has 87381
// texels, which at 4 bits makes 43690 bytes.
uint64_t Dx9TexByteSize(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t type,
                        uint32_t bitsPerPixel) {
    uint64_t texels = 0;
    // Shifting a 32-bit value by 32 or more is undefined, hence the second bound, whatever level
    // count is passed in.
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

// Fills a 4 by 4 checker, stored row by row, that switches between the two colours of the chosen
// pair with each step in x or y. Texture creation borrows pattern 0 when no format fits and
// pattern 1 when the device refuses the texture.
void Dx9TexCheckerTexels(uint32_t index, uint16_t texels[16]) {
    static constexpr uint16_t colours[3][2] = {{0xFF00, 0xF0F0}, {0xF0F0, 0xF00F}, {0xFF0F, 0xFFFF}};
    ASSERT(index < 3);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            texels[y * 4 + x] = colours[index][(x + y) & 1];
}

// Puts depth textures first, then render targets, then the rest, with the largest first inside
// each group. A 1 MB depth texture thus comes before an 8 MB render target, and a texture with
// both flags counts as depth. Equal entries keep their list order. The big surfaces are then made
// while the most video memory is free.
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

//============================================================================
// Device texture records
//============================================================================

#include "Core/Collections/List.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dx9/Dx9Buffer.h"
#include "Engine/Gr/GrDeviceObjects.h"

#include <vector>

constexpr uint32_t DX9_TEXTURE_MEMORY_CATEGORY = 51;
// The frame statistics' count of device textures.
constexpr uint32_t DX9_TEXTURE_COUNTER = 32;
// Must agree with the number of colour pairs in Dx9TexCheckerTexels, since Dx9TexRestore uses the
// index of a built-in as its pattern.
constexpr uint32_t DX9_BUILTINS = 3;

// One texture as the engine sees it. At most one of m_buffer and m_multiSampledRenderTarget is
// set, and both are null between a release and a restore or when creation failed and nothing was
// borrowed. The description must survive the loss of the device objects, because CreateDevice
// rebuilds them from it.
struct Dx9Texture {
    TLink<Dx9Texture> link;
    ITexture* m_buffer;
    ITexture* m_bufferStaging;  // the read-back copy of a render target or depth texture
    // Null once Dx9TexDestroyAll has detached the record. Freeing, binding and surface access test
    // for that.
    Dx9Context* context;
    // Managed textures are kept across a device reset by the runtime. Those in the default pool
    // must be released before it and made again after it.
    uint32_t m_devicePool;
    uint32_t width, height, depth;
    uint32_t m_flags;
    // The image format after fallback, which can differ from the one asked for. Code that writes
    // texels must convert to this one, as reported by Dx9TexLock.
    uint32_t m_format;
    uint32_t bits;
    // The frame of the last bind, so that a texture used by several samplers adds its bytes to the
    // frame's total once.
    uint32_t lastBound;
    uint32_t m_levels;
    ISurface* m_multiSampledRenderTarget;
    void* m_texture;
    uint32_t ownerId;
    uint32_t m_type;
    // What was added to the context's total while counted is set. It must not change until
    // DropDevice has subtracted it again.
    uint64_t byteSize;
    bool counted;  // in the context's texture bytes
    bool inTextureCount;  // in the frame statistics' count of textures
    uint32_t category;
    void* trackKey;  // the device object's record in the video-memory arena
};

// Texture state of one context. The pixel and vertex arrays mirror what Dx9TexSetSamplers last
// set; they hold no references, so a record must be taken out of them before it is deleted. The
// used counts bound the part of each array that has to be looked at for clearing.
struct Dx9TexState {
    TList<Dx9Texture> textures;
    Dx9TexFormats formats = {};
    Dx9Texture* builtins[DX9_BUILTINS] = {};
    Dx9Texture* pixel[MAX_PIXEL_SAMPLERS] = {};
    uint32_t pixelUsed = 0;
    Dx9Texture* vertex[MAX_VERTEX_SAMPLERS] = {};
    uint32_t vertexUsed = 0;
    // Lets Dx9TextureFree delete the built-ins, whose flag otherwise makes it ignore them.
    bool destroying = false;

    // The list finds its links inside the records by this offset, so it has to be set before the
    // first insertion.
    Dx9TexState() { textures.SetLinkOffset(ListLinkOffset(&Dx9Texture::link)); }
};

namespace {

// Makes the state on first use, with empty format sets. A texture created before Dx9TexRestore has
// filled them finds no format and no checker to borrow, and stays without a device texture.
Dx9TexState* State(Dx9Context* context) {
    if (!context->texState)
        context->texState = MEM_NEW(MEM_ARENA_DEFAULT, DX9_TEXTURE_MEMORY_CATEGORY, Dx9TexState)();
    return context->texState;
}

// Gives up the device objects but keeps the record and its description. A second call does
// nothing, as each pointer is cleared once released.
void DropDevice(Dx9Texture* t) {
    if (t->m_bufferStaging) {
        t->m_bufferStaging->Release();
        t->m_bufferStaging = nullptr;
    }
    if (!t->m_buffer && !t->m_multiSampledRenderTarget)
        return;
    // Borrowers are not counted, so the checker's bytes are subtracted once, by the built-in
    // itself. The cast matches the one used when adding, so the two cancel out exactly.
    if (t->counted) {
        t->context->textureBytes -= static_cast<uint32_t>(t->byteSize);
        t->counted = false;
    }
    Dx9UntrackVideoMemory(t->trackKey);
    t->trackKey = nullptr;
    // A borrower gives back its reference only; the checker lives on.
    if (!(t->m_flags & DDI_TEXTURE_BORROWED))
        PerfEvent(PERF_EVENT_DX_TEXTURE_FREE,
                  reinterpret_cast<uintptr_t>(t->m_buffer ? static_cast<void*>(t->m_buffer)
                                                          : static_cast<void*>(t->m_multiSampledRenderTarget)));
    if (t->m_buffer) {
        t->m_buffer->Release();
        t->m_buffer = nullptr;
    }
    if (t->m_multiSampledRenderTarget) {
        t->m_multiSampledRenderTarget->Release();
        t->m_multiSampledRenderTarget = nullptr;
    }
}

// Makes the record share a checker, with a device reference of its own that DropDevice gives back.
// The description is overwritten to match the shared texture, so a failed render target turns into
// a managed 4 by 4 texture and Dx9TexRestore does not try to make it again. Without a checker the
// record is left as it was.
void Borrow(Dx9Texture* t, uint32_t builtin) {
    const Dx9Texture* from = t->context->texState->builtins[builtin];
    if (!from || !from->m_buffer)
        return;
    from->m_buffer->AddRef();
    t->m_buffer = from->m_buffer;
    // Not the built-in flag: the borrower is freed like any other record.
    t->m_flags = (from->m_flags & ~DDI_TEXTURE_BUILTIN) | DDI_TEXTURE_BORROWED;
    t->width = from->width;
    t->height = from->height;
    t->depth = from->depth;
    t->m_levels = from->m_levels;
    t->m_format = from->m_format;
    t->bits = from->bits;
    t->m_type = from->m_type;
    t->m_devicePool = from->m_devicePool;
    t->byteSize = from->byteSize;
}

// Makes the device texture; false when it could not be made.
bool CreateDevice(Dx9Texture* t) {
    // A texture still held here would be overwritten and its reference leaked, so DropDevice has
    // to come first.
    ASSERTMSG(!t->m_buffer, "!m_buffer");
    ASSERTMSG(!t->m_multiSampledRenderTarget, "!m_multiSampledRenderTarget");
    Dx9Context* context = t->context;
    if (!context->device)
        return false;
    uint32_t usage = 0;
    if (t->m_flags & DDI_TEXTURE_DEPTH)
        usage = USAGE_DEPTH_STENCIL;
    else if (t->m_flags & DDI_TEXTURE_RENDER_TARGET)
        usage = USAGE_RENDER_TARGET;
    if (t->m_flags & DDI_TEXTURE_AUTOGEN_MIPMAPS)
        usage |= USAGE_AUTOGEN_MIPMAP;
    // Looked up at every creation rather than kept in the record, because the depth format behind
    // D24 may have changed with the last detection.
    const uint32_t device = Dx9TexDeviceFormat(context->texState->formats, t->m_format);
    // The faces of a cube are square, so its height is ignored.
    const uint32_t edge = t->m_type == DDI_TEXTURE_CUBE ? t->width : t->height;
    // A multisampled render target is a surface of its own, not lockable.
    const bool multisampled = (t->m_flags & DDI_TEXTURE_MULTISAMPLE) && (t->m_flags & DDI_TEXTURE_RENDER_TARGET) &&
                              t->m_type == DDI_TEXTURE_2D;
    auto attempt = [&] {
        if (multisampled)
            return !Failed(context->device->CreateRenderTarget(t->width, t->height, device, context->multiSampleType,
                                                               context->multiSampleQuality,
                                                               &t->m_multiSampledRenderTarget));
        return !Failed(context->device->CreateTexture(t->m_type, t->width, edge, t->depth, t->m_levels, usage, device,
                                                      t->m_devicePool, &t->m_buffer));
    };
    bool made = attempt();
    // Targets and depth textures get a second try once memory has been freed. Evicting managed
    // textures loses no data, since the runtime keeps system copies of them. Other textures are
    // managed themselves and get the one try.
    if (!made && (t->m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH))) {
        context->device->EvictManagedResources();
        Dx9BufferDestroyAll(context);
        made = attempt();
    }
    if (!made) {
        t->m_buffer = nullptr;
        t->m_multiSampledRenderTarget = nullptr;
        return false;
    }
    // A surface counts its one level.
    t->byteSize = Dx9TexByteSize(t->width, edge, t->depth, multisampled ? 1 : t->m_levels, t->m_type, t->bits);
    if (t->m_devicePool != POOL_SYSTEM_MEMORY) {
        context->textureBytes += static_cast<uint32_t>(t->byteSize);
        t->counted = true;
    }
    // The tracker takes a 32-bit size, so a larger one is held at the maximum.
    t->trackKey = Dx9TrackVideoMemory(static_cast<uint32_t>(std::min<uint64_t>(t->byteSize, UINT32_MAX)), t->category,
                                      __FILE__, __LINE__);
    return true;
}

// The record leaves the frame statistics' count of textures.
void LeaveTextureCount(Dx9Texture* t) {
    if (!t->inTextureCount)
        return;
    t->inTextureCount = false;
    GrPerfCounterAdd(DX9_TEXTURE_COUNTER, UINT32_MAX);  // one less, modulo 2^32
}

// Writes the pattern through the normal lock, which refuses when the built-in has no device
// texture; the built-in then stays empty.
void FillBuiltin(Dx9Texture* t, uint32_t index) {
    LockedBox locked;
    uint32_t format;
    if (!Dx9TexLock(t, 0, 0, &locked, &format))
        return;
    uint16_t texels[16];
    Dx9TexCheckerTexels(index, texels);
    // Goes row by row because the pitch of the locked level may be wider than the 8 bytes that
    // four 16-bit texels take.
    for (uint32_t y = 0; y < 4; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.rowPitch, texels + 4 * y, 8);
    Dx9TexUnlock(t, 0, 0);
}

// Length of a full mip chain down to one texel: 256 gives 9, and 100 gives 7 by way of 50, 25, 12,
// 6, 3 and 1. Sides of 0 and 1 both give 1.
uint32_t LevelsOfSide(uint32_t side) {
    uint32_t levels = 1;
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

}  // namespace

// Returns a record even when the device texture cannot be made, so success shows in
// Dx9TextureGetInfo and not in the pointer. The size, format, level count and flags may come back
// different from those asked for, through fallback, the limits below or borrowing.
Dx9Texture* Dx9TextureCreate(Dx9Context* context, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                             uint32_t format, uint32_t type, uint32_t flags, uint32_t category, int32_t arena) {
    (void)arena;
    Dx9TexState* state = State(context);
    Dx9Texture* t = MEM_NEW(MEM_ARENA_DEFAULT, DX9_TEXTURE_MEMORY_CATEGORY, Dx9Texture)();
    state->textures.InsertTail(t);
    t->context = context;
    t->m_devicePool = POOL_MANAGED;
    t->width = width;
    t->height = height;
    t->depth = depth ? depth : 1;
    t->m_flags = flags;
    t->m_levels = levels;
    t->m_type = type;
    t->category = category;
    // The first bind, even in this frame, counts.
    t->lastBound = context->frameCount - 1;
    // The size passed in is replaced by the current screen size.
    if (flags & DDI_TEXTURE_BACKBUFFER_SIZE) {
        ASSERTMSG(flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH),
                  "m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH)");
        t->width = GrGetMetric(GR_METRIC_WIDTH);
        t->height = GrGetMetric(GR_METRIC_HEIGHT);
    }
    if (type == DDI_TEXTURE_CUBE && !(context->desc.devCaps & GR_DEVCAP_CUBE_MIPMAP))
        t->m_levels = 1;
    t->m_format = Dx9TexChooseFormat(state->formats, format, flags);
    // This return comes before the texture counter is raised, so inTextureCount stays false and
    // freeing the record does not lower the counter.
    if (t->m_format == DX9_TEX_NO_FORMAT || Dx9TexDeviceFormat(state->formats, t->m_format) == FORMAT_UNKNOWN) {
        t->m_format = DX9_TEX_NO_FORMAT;
        Borrow(t, 0);
        return t;
    }
    t->bits = ImgFmtGetBitCount(t->m_format);
    // Ends the chain where the shorter side is still one whole 4 by 4 block. For 256 by 64 that is
    // 64 / 4 = 16, giving 5 levels with short sides of 64, 32, 16, 8 and 4. It has to run before
    // the general rule below, which would go down to one texel.
    if (t->m_format == GR_FORMAT_3DC) {
        const uint32_t most = LevelsOfSide(std::min(t->width, t->height) / 4);
        if (!t->m_levels || t->m_levels > most)
            t->m_levels = most;
    }
    if (!t->m_levels)
        t->m_levels = LevelsOfSide(std::max({t->width, t->height, t->m_type == DDI_TEXTURE_3D ? t->depth : 1u}));
    // Direct3D 9 accepts render target and depth usage only in the default pool. This choice is
    // also what makes the release and restore passes pick the record up.
    if (flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH))
        t->m_devicePool = POOL_DEFAULT;
    GrPerfCounterAdd(DX9_TEXTURE_COUNTER, 1);
    t->inTextureCount = true;
    // A built-in does not borrow, because it is itself the source of the checkers.
    if (!CreateDevice(t) && !(flags & DDI_TEXTURE_BUILTIN))
        Borrow(t, 1);
    return t;
}

void Dx9TextureFree(Dx9Texture* t) {
    if (!t)
        return;
    if (!t->context) {
        // Detached when its context went: nothing of the device is left.
        MemDelete(t);
        return;
    }
    // Other records may be borrowing from a built-in, so a request to free one is ignored until
    // the whole state is torn down.
    if ((t->m_flags & DDI_TEXTURE_BUILTIN) && !t->context->texState->destroying)
        return;
    ASSERTMSG(!(t->m_flags & DDI_TEXTURE_LOCKED), "!(m_flags & DDI_TEXTURE_LOCKED)");
    Dx9TexState* state = t->context->texState;
    // A stale pointer here could match a new record placed at the same address, and
    // Dx9TexSetSamplers would then take it as already set and skip the bind.
    for (auto& slot : state->pixel)
        if (slot == t)
            slot = nullptr;
    for (auto& slot : state->vertex)
        if (slot == t)
            slot = nullptr;
    DropDevice(t);
    LeaveTextureCount(t);
    state->textures.Unlink(t);
    MemDelete(t);
}

// An owner is set once and is not replaced. Built-ins are shared, so they take none, and the call
// is ignored for them.
void Dx9TextureSetOwner(Dx9Texture* t, void* owner, uint32_t ownerId) {
    if (t->m_flags & DDI_TEXTURE_BUILTIN)
        return;
    ASSERTMSG(!t->m_texture, "m_texture == NULL");
    t->m_texture = owner;
    t->ownerId = ownerId;
}

void Dx9TextureGetSize(const Dx9Texture* t, uint32_t* width, uint32_t* height) {
    *width = t->width;
    *height = t->height;
}

// The device pointers are handed out without an added reference. They hold until the device
// texture is dropped, which a reset does to render targets and depth textures.
Dx9TextureInfo Dx9TextureGetInfo(const Dx9Texture* t) {
    return {t->m_flags, t->m_format, t->m_levels, t->m_devicePool, t->byteSize, t->m_buffer,
            t->m_multiSampledRenderTarget, t->m_type};
}

// Must run before a device reset, which Direct3D 9 refuses while default pool resources exist. The
// records stay listed with their pool unchanged, and that is how Dx9TexRestore finds them.
// Borrowers are skipped, as they share a managed texture.
void Dx9TexReleaseDefaultPool(Dx9Context* context) {
    Dx9TexState* state = context->texState;
    if (!state)
        return;
    for (Dx9Texture* t = state->textures.Head(); t; t = state->textures.Next(t)) {
        if (t->m_devicePool == POOL_DEFAULT && !(t->m_flags & (DDI_TEXTURE_LOCKED | DDI_TEXTURE_BORROWED)))
            DropDevice(t);
        else if (t->m_bufferStaging && !(t->m_flags & DDI_TEXTURE_BORROWED)) {
            t->m_bufferStaging->Release();
            t->m_bufferStaging = nullptr;
        }
    }
    // A reset clears the device's samplers, so the cache is emptied with them. Otherwise the next
    // Dx9TexSetSamplers would skip textures that are no longer set.
    for (auto& slot : state->pixel)
        slot = nullptr;
    for (auto& slot : state->vertex)
        slot = nullptr;
    state->pixelUsed = state->vertexUsed = 0;
}

// Runs after the device is made or reset. Formats are probed first, because creation depends on
// them and the display or depth format may have changed. Lost textures come next, and the
// built-ins last.
void Dx9TexRestore(Dx9Context* context) {
    Dx9TexState* state = State(context);
    Dx9TexDetectFormats(context, context->currentMode.format, context->depthFormat, &state->formats);
    // The lost records are gathered first, since they are made in order of kind and size and not
    // in list order.
    std::vector<Dx9TexRestoreEntry> entries;
    for (Dx9Texture* t = state->textures.Head(); t; t = state->textures.Next(t)) {
        if (!t->m_buffer && !t->m_multiSampledRenderTarget && t->m_format != DX9_TEX_NO_FORMAT &&
            t->m_devicePool == POOL_DEFAULT)
            entries.push_back({t->m_flags, Dx9TexByteSize(t->width, t->height, t->depth, t->m_levels, t->m_type, t->bits), t});
    }
    Dx9TexSortForRestore(entries.data(), static_cast<uint32_t>(entries.size()));
    for (const Dx9TexRestoreEntry& e : entries) {
        Dx9Texture* t = static_cast<Dx9Texture*>(e.record);
        ASSERTMSG(t->m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH),
                  "m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH)");
        ASSERTMSG(!t->m_bufferStaging, "!m_bufferStaging");
        // A record that fails here stays without a surface. It still matches the test above and is
        // tried again at the next restore.
        CreateDevice(t);
    }
    // Built-ins are managed and live through a reset, so they are made once for the life of the
    // state.
    for (uint32_t i = 0; i < DX9_BUILTINS; ++i) {
        if (state->builtins[i])
            continue;
        state->builtins[i] = Dx9TextureCreate(context, 4, 4, 1, 1, GR_FORMAT_ARGB_4444, DDI_TEXTURE_2D,
                                              DDI_TEXTURE_BUILTIN, DX9_TEXTURE_MEMORY_CATEGORY, MEM_ARENA_DEFAULT);
        FillBuiltin(state->builtins[i], i);
    }
}

// Tears down the texture state, built-ins first. A borrower holds its own reference, so a
// checker's device texture lasts until the last borrower has been dropped in the loop below.
void Dx9TexDestroyAll(Dx9Context* context) {
    Dx9TexState* state = context->texState;
    if (!state)
        return;
    state->destroying = true;
    for (Dx9Texture*& builtin : state->builtins) {
        Dx9TextureFree(builtin);
        builtin = nullptr;
    }
    // Records their owners still hold lose their device textures and are
    // detached from the context, so that a later free or bind is safe.
    while (Dx9Texture* t = state->textures.Head()) {
        // DropDevice corrects the byte total through the record's context, so the context pointer
        // is cleared last.
        DropDevice(t);
        LeaveTextureCount(t);
        state->textures.Unlink(t);
        t->context = nullptr;
    }
    MemDelete(state);
    context->texState = nullptr;
}

// Null until the state exists. The pointer stays good until Dx9TexDestroyAll, but a restore
// rewrites the contents.
const Dx9TexFormats* Dx9TexGetFormats(const Dx9Context* context) {
    return context->texState ? &context->texState->formats : nullptr;
}

Dx9Texture* Dx9TexGetBuiltin(const Dx9Context* context, uint32_t index) {
    return context->texState && index < DX9_BUILTINS ? context->texState->builtins[index] : nullptr;
}

// Sets the texture on the device straight away without touching the sampler cache. A detached
// record is ignored without a message, while a locked or multisampled one is logged and leaves the
// sampler as it was.
void Dx9TexBind(Dx9Texture* t, uint32_t sampler) {
    Dx9Context* context = t->context;
    if (!context)
        return;
    if (t->m_flags & DDI_TEXTURE_LOCKED) {
        LogPrintf(LOG_ERROR, "Texture %u is bound while a level is locked", t->ownerId);
        return;
    }
    if (t->m_multiSampledRenderTarget) {
        // Not a texture: it is sampled only after a copy resolves it.
        LogPrintf(LOG_ERROR, "Texture %u is a multisampled target and is not bound", t->ownerId);
        return;
    }
    // A texture bound to three samplers in one frame adds its bytes to the frame's total once.
    if (t->lastBound != context->frameCount) {
        t->lastBound = context->frameCount;
        context->frameTextureBytes += static_cast<uint32_t>(t->byteSize);
    }
    if (t->m_buffer && context->device)
        context->device->SetTexture(sampler, t->m_buffer);
}

// On success the caller owns one reference to the surface and must release it; on failure the
// pointer is null. Reading a render target or depth texture copies it into system memory first and
// returns the copy, so later drawing does not show in it until the next call.
uint32_t Dx9TexGetSurface(Dx9Texture* t, bool forReading, ISurface** surface) {
    *surface = nullptr;
    ASSERTMSG(t->m_type == DDI_TEXTURE_2D, "m_type == DDI_TEXTURE_2D");
    if (!t->context || !t->context->device)
        return GR_RESULT_NO_DEVICE;
    if (!t->m_buffer && !t->m_multiSampledRenderTarget)
        return DX9_TEX_RESULT_NO_SURFACE;
    // A multisampled surface read is resolved into the staging copy.
    ISurface* level = t->m_multiSampledRenderTarget;
    Result got = RESULT_OK;
    // GetSurfaceLevel hands back an added reference. Adding one here too means that both kinds can
    // be released in the same way below.
    if (level)
        level->AddRef();
    else
        got = t->m_buffer->GetSurfaceLevel(0, &level);
    if (!forReading || !(t->m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH))) {
        // Only render targets and depth textures are surfaces on the device;
        // a managed texture is read by locking its levels.
        if (Failed(got) || !level)
            return DX9_TEX_RESULT_NO_SURFACE;
        *surface = level;
        return GR_RESULT_OK;
    }
    if (Failed(got) || !level) {
        LogPrintf(LOG_ERROR, "textureSurface");
        return DX9_TEX_RESULT_NO_SURFACE;
    }
    IDevice* device = t->context->device;
    // The copy is made at the first read and kept until the device texture is dropped. It must
    // have the size and format of the source, as GetRenderTargetData demands.
    if (!t->m_bufferStaging) {
        const uint32_t format = Dx9TexDeviceFormat(t->context->texState->formats, t->m_format);
        if (Failed(device->CreateTexture(TEXTURE_2D, t->width, t->height, 1, 1, 0, format, POOL_SYSTEM_MEMORY,
                                         &t->m_bufferStaging)) ||
            !t->m_bufferStaging) {
            t->m_bufferStaging = nullptr;
            level->Release();
            return DX9_TEX_RESULT_NO_SURFACE;
        }
    }
    ISurface* staging = nullptr;
    if (Failed(t->m_bufferStaging->GetSurfaceLevel(0, &staging)) || !staging) {
        level->Release();
        return DX9_TEX_RESULT_NO_SURFACE;
    }
    const Result copied = device->GetRenderTargetData(level, staging);
    // The source is finished with whether or not the copy worked. The earlier exits have to
    // release it themselves.
    level->Release();
    uint32_t result = GR_RESULT_OK;
    // A lost device and a driver error get results of their own, so that the caller can tell them
    // from a read that is merely not possible.
    if (copied == RESULT_DRIVER_INTERNAL_ERROR)
        result = GR_RESULT_RESET_REQUESTED;
    else if (copied == RESULT_DEVICE_LOST)
        result = GR_RESULT_LOST;
    else if (copied == RESULT_NOT_AVAILABLE)
        result = GR_RESULT_INVALID;
    else if (Failed(copied)) {
        DxReportFailure(copied, __FILE__, __LINE__);
        result = GR_RESULT_INVALID;
    }
    // Only the surface reference is given back; the staging texture stays in the record for the
    // next read.
    if (result != GR_RESULT_OK) {
        staging->Release();
        return result;
    }
    *surface = staging;
    return GR_RESULT_OK;
}

// Binds by shader slot, which the tables turn into a sampler number, so slot must lie within the
// table concerned. The sampler cache is bypassed, and a null texture clears the sampler.
void Dx9TexBindSlot(Dx9Context* context, bool vertex, uint32_t slot, Dx9Texture* t) {
    if (context->devLost || !context->device)
        return;
    const uint32_t sampler = vertex ? VERTEX_SAMPLER_0 + DX9_VERTEX_SLOT_SAMPLERS[slot] : DX9_PIXEL_SLOT_SAMPLERS[slot];
    if (t)
        Dx9TexBind(t, sampler);
    else
        context->device->SetTexture(sampler, nullptr);
}

// For a sampler changed behind the cache's back: the next Dx9TexSetSamplers that wants a texture
// there sets it again, even if it is the one recorded before. Numbers beyond the pixel samplers
// are ignored.
void Dx9TexForgetSampler(Dx9Context* context, uint32_t sampler) {
    if (context->texState && sampler < MAX_PIXEL_SAMPLERS)
        context->texState->pixel[sampler] = nullptr;
}

// Brings the samplers to the wanted textures with as few device calls as the cache allows. With A,
// B, C set and A, D wanted, sampler 2 is cleared, A is skipped, D is bound to sampler 1, and the
// used count falls from 3 to 2. Clearing goes directly to the device, which must exist.
void Dx9TexSetSamplers(Dx9Context* context, Dx9Texture* const* pixel, uint32_t pixelCount,
                       Dx9Texture* const* vertex, uint32_t vertexCount) {
    ASSERTMSG(pixelCount <= MAX_PIXEL_SAMPLERS, "samplerCount <= SHADER_MAX_SAMPLERS");
    ASSERTMSG(vertexCount <= MAX_VERTEX_SAMPLERS, "vertexSamplerCount <= MAX_VERTEX_SAMPLERS");
    Dx9TexState* state = State(context);
    auto apply = [&](Dx9Texture** cache, uint32_t* used, Dx9Texture* const* wanted, uint32_t count, uint32_t base) {
        // Clears what is no longer wanted before anything new is set. The range is the previous
        // count, so samplers beyond a now shorter list are reached as well.
        for (uint32_t i = *used; i-- > 0;) {
            if (cache[i] && (i >= count || !wanted[i])) {
                context->device->SetTexture(base + i, nullptr);
                cache[i] = nullptr;
            }
        }
        for (uint32_t i = 0; i < count; ++i) {
            if (wanted[i] && wanted[i] != cache[i]) {
                Dx9TexBind(wanted[i], base + i);
                cache[i] = wanted[i];
            }
        }
        *used = count;
    };
    apply(state->pixel, &state->pixelUsed, pixel, pixelCount, 0);
    // Vertex samplers have their own number range on the device, so the cache index and the
    // sampler number differ by this base.
    apply(state->vertex, &state->vertexUsed, vertex, vertexCount, VERTEX_SAMPLER_0);
}

// Works on managed textures alone; render targets and depth textures are in the default pool and
// are refused. On success the caller must convert its texels to the returned format and call
// Dx9TexUnlock for the same face and level.
bool Dx9TexLock(Dx9Texture* t, uint32_t face, uint32_t level, LockedBox* locked, uint32_t* format) {
    if (!t->m_buffer || t->m_devicePool != POOL_MANAGED || level >= t->m_levels)
        return false;
    if (Failed(t->m_buffer->LockLevel(face, level, locked)))
        return false;
    // The pitch is worked out here instead of taken from the device. A row of 4 by 4 blocks at 16
    // bytes a block comes to four bytes for each texel of width: 256 texels make 64 blocks, or
    // 1024 bytes. Widths below 4 still take one block of 16 bytes.
    if (t->m_format == GR_FORMAT_3DC)
        locked->rowPitch = locked->slicePitch = static_cast<int32_t>(std::max(t->width >> level, 4u) * 4);
    *format = t->m_format;
    return true;
}

// Fills every level of a volume from slices[level][z], converting to the texture's own format. A
// null level or slice is filled with black instead of failing. A failed conversion or lock ends
// the upload and gives false, with the levels already done left in place.
bool Dx9TexUploadVolume(Dx9Texture* t, uint32_t imageFormat, const uint8_t* const* const* slices) {
    if (t->m_type != DDI_TEXTURE_3D || !slices)
        return false;
    // The stand-in for a missing slice: black texels of "RGB 888".
    static const uint8_t PLACEHOLDER[3] = {0, 0, 0};
    bool written = true;
    for (uint32_t level = 0; level < t->m_levels && written; ++level) {
        LockedBox locked;
        uint32_t format;
        if (!Dx9TexLock(t, 0, level, &locked, &format))
            return false;
        const uint32_t w = std::max(t->width >> level, 1u), h = std::max(t->height >> level, 1u);
        const uint32_t d = std::max(t->depth >> level, 1u);
        // Source rows are taken as tightly packed for their format at this level, apart from the
        // pitch of the locked memory.
        const uint32_t pitch = ImgCalcFmtPitch(imageFormat, t->width, level);
        for (uint32_t z = 0; z < d && written; ++z) {
            uint8_t* slice = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(z) * locked.slicePitch;
            const uint8_t* source = slices[level] ? slices[level][z] : nullptr;
            if (source) {
                written = ImgBltRegion(format, slice, static_cast<uint32_t>(locked.rowPitch), imageFormat, source,
                                       pitch, w, h);
                continue;
            }
            // Goes through the converter one texel at a time, so that black is expressed in
            // whatever format the texture has.
            bool filled = true;
            for (uint32_t y = 0; y < h && filled; ++y)
                for (uint32_t x = 0; x < w && filled; ++x)
                    filled = ImgBltRegion(format, slice + static_cast<size_t>(y) * locked.rowPitch +
                                                      x * (ImgFmtGetBitCount(format) / 8),
                                          static_cast<uint32_t>(locked.rowPitch), GR_FORMAT_RGB_888, PLACEHOLDER, 3,
                                          1, 1);
            // Formats the converter cannot write a single texel of, such as those stored in
            // blocks, get zero bytes instead.
            if (!filled)
                std::memset(slice, 0, static_cast<size_t>(locked.slicePitch));
        }
        // Reached after a failed conversion too, so the level is not left locked.
        Dx9TexUnlock(t, 0, level);
    }
    return written;
}

// Writes a source rectangle into destRect, given in texels of firstLevel, and into the matching
// area of every smaller level. It stops with false at the first level that cannot be written, so
// larger levels may already have changed.
bool Dx9TexUploadRegion(Dx9Texture* t, uint32_t firstLevel, const Rect2u& destRect, uint32_t sourceFormat,
                        const uint8_t* source, uint32_t sourcePitch, const Rect2u& sourceRect) {
    if (t->m_type != DDI_TEXTURE_2D || !source || firstLevel >= t->m_levels || destRect.x1 <= destRect.x0 ||
        destRect.y1 <= destRect.y0 || sourceRect.x1 <= sourceRect.x0 || sourceRect.y1 <= sourceRect.y0)
        return false;
    const Coord2u sourceSize(sourceRect.x1 - sourceRect.x0, sourceRect.y1 - sourceRect.y0);
    const Coord2u sourceBlock = ImgFmtGetBlockDims(sourceFormat);
    // Data stored in blocks can be read only from the start of a block.
    if (sourceRect.x0 % sourceBlock.x || sourceRect.y0 % sourceBlock.y)
        return false;
    // The source pitch covers one row of blocks. For DXT1 a block is 4 * 4 * 4 / 8 = 8 bytes, so a
    // rectangle starting at (8, 4) begins one pitch plus 16 bytes into the source.
    const uint8_t* sourceStart = source + static_cast<size_t>(sourceRect.y0 / sourceBlock.y) * sourcePitch +
                                 static_cast<size_t>(sourceRect.x0 / sourceBlock.x) *
                                     (ImgFmtGetBitCount(sourceFormat) * sourceBlock.x * sourceBlock.y / 8);
    // The source rectangle in ARGB 8888, made once for the scaled levels.
    std::vector<uint8_t> argb;
    for (uint32_t level = firstLevel; level < t->m_levels; ++level) {
        const uint32_t shift = level - firstLevel;
        // Halves the rectangle with the level but keeps it at least one texel wide and high. From
        // x 4 to 5, the next level would give 2 to 2, which is widened to 2 to 3.
        const Rect2u r = {destRect.x0 >> shift, destRect.y0 >> shift, std::max(destRect.x1 >> shift, (destRect.x0 >> shift) + 1),
                          std::max(destRect.y1 >> shift, (destRect.y0 >> shift) + 1)};
        const Coord2u dims(std::max(t->width >> level, 1u), std::max(t->height >> level, 1u));
        // The widening can step past the edge of a level: in a texture 5 texels wide, the range 4
        // to 5 becomes 2 to 3 at the next level, which has 2 texels, and the upload ends here.
        if (r.x1 > dims.x || r.y1 > dims.y)
            return false;
        LockedBox locked;
        uint32_t format;
        if (!Dx9TexLock(t, 0, level, &locked, &format))
            return false;
        const Coord2u block = ImgFmtGetBlockDims(format);
        const Coord2u size(r.x1 - r.x0, r.y1 - r.y0);
        // A range must start on a block and either cover whole blocks or run up to the edge of the
        // level. With blocks of 4, texels 0 to 2 pass in a level 2 wide but not in one 8 wide,
        // where the rest of the block would be overwritten.
        auto onEdges = [](uint32_t at, uint32_t extent, uint32_t side, uint32_t edge) {
            return at % side == 0 && (extent % side == 0 || at + extent == edge);
        };
        bool written = locked.bits && onEdges(r.x0, size.x, block.x, dims.x) && onEdges(r.y0, size.y, block.y, dims.y);
        if (written) {
            const uint32_t pitch = static_cast<uint32_t>(locked.rowPitch);
            const uint32_t blockBytes = ImgFmtGetBitCount(format) * block.x * block.y / 8;
            uint8_t* dest = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(r.y0 / block.y) * pitch +
                            static_cast<size_t>(r.x0 / block.x) * blockBytes;
            // At equal size the texels are converted directly, which spares the detour through
            // ARGB 8888.
            if (size.x == sourceSize.x && size.y == sourceSize.y) {
                written = ImgBltRegion(format, dest, pitch, sourceFormat, sourceStart, sourcePitch, size.x, size.y);
            } else {
                // Each scaled level starts from the full source and not from the level above, so
                // rounding does not build up. A filled buffer here means the conversion worked,
                // because a failure leaves the function at the end of that same level.
                if (argb.empty()) {
                    argb.resize(static_cast<size_t>(sourceSize.x) * sourceSize.y * 4);
                    written = ImgBltRegion(GR_FORMAT_ARGB_8888, argb.data(), sourceSize.x * 4, sourceFormat,
                                           sourceStart, sourcePitch, sourceSize.x, sourceSize.y);
                }
                std::vector<uint8_t> scaled(static_cast<size_t>(size.x) * size.y * 4);
                if (written) {
                    ImgScale(scaled.data(), size, argb.data(), sourceSize, 0.5f);
                    written = ImgBltRegion(format, dest, pitch, GR_FORMAT_ARGB_8888, scaled.data(), size.x * 4,
                                           size.x, size.y);
                }
            }
        }
        // Unlocks before the result is looked at, so that a failed level does not stay locked.
        Dx9TexUnlock(t, 0, level);
        if (!written)
            return false;
    }
    return true;
}

// A failure is reported but not returned, so callers cannot react to it. A record without a device
// texture is ignored.
void Dx9TexUnlock(Dx9Texture* t, uint32_t face, uint32_t level) {
    if (t->m_buffer) {
        const Result result = t->m_buffer->UnlockLevel(face, level);
        if (Failed(result))
            DxReportFailure(result, __FILE__, __LINE__);
    }
}
