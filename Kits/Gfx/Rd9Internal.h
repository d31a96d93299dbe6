#pragma once
// What the back ends of the rendering device layer share.

#include "Core/Platform/Common/Atomic.h"
#include "Kits/Gfx/Rd9.h"

#include <algorithm>
#include <vector>

namespace rd9 {

IDirect* RecordCreate();
IDirect* GlCreate();
void QuitVideo();

// The modes a display lists for a format: those with a size, or, when none
// has one (drivers without a display list one mode of no size), the
// desktop's mode of that format. A desktop of no size stands for none.
std::vector<DisplayMode> SelectAdapterModes(const std::vector<DisplayMode>& listed, const DisplayMode& desktop,
                                            uint32_t format);

// Writes an ARGB colour in the format's packing (FormatBits / 8 bytes,
// little-endian).
void PackPixel(uint32_t format, uint32_t argb, uint8_t* out);

// The reference count of the back ends' objects.
template <typename I>
class TCounted : public I {
public:
    void AddRef() override { AtomicIncrement(&m_refs); }
    void Release() override {
        if (!AtomicDecrement(&m_refs))
            delete this;
    }

protected:
    volatile uint32_t m_refs = 1;
};

// A surface of a back end: the back buffer or the depth buffer (device
// memory, which cannot be locked), a level of a render target or depth
// texture (holding a reference to it), a render-target surface of its own
// (a back end's subclass), or memory the CPU reads: a plain surface (rows
// from the top, pitch rounded up to 4 bytes) or a level of a system-memory
// texture (holding a reference to it; rows of the level's row bytes).
class CSurface : public TCounted<ISurface> {
public:
    enum EKind : uint32_t { BACK_BUFFER, DEPTH, PLAIN, TEXTURE, DEPTH_TEXTURE, STAGING, RENDER_SURFACE };

    CSurface(uint32_t kind, uint32_t format, uint32_t width, uint32_t height, ITexture* texture = nullptr)
        : m_kind(kind), m_format(format), m_width(width), m_height(height), m_texture(texture) {
        if (kind == PLAIN) {
            m_bytes.assign(static_cast<size_t>(Pitch()) * height, 0);
            m_host = m_bytes.data();
            m_hostPitch = Pitch();
        }
        if (m_texture)
            m_texture->AddRef();
    }
    ~CSurface() override {
        if (m_texture)
            m_texture->Release();
    }
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;
    void GetDesc(SurfaceDesc* desc) override {
        *desc = {m_format, m_width, m_height, m_host ? SURFACE_POOL_SYSTEM_MEMORY : SURFACE_POOL_DEFAULT};
    }
    Result LockRect(LockedRect* locked, bool) override {
        if (!m_host) {
            *locked = {0, nullptr};
            return RESULT_INVALID_CALL;
        }
        *locked = {static_cast<int32_t>(m_hostPitch), m_host};
        return RESULT_OK;
    }
    void UnlockRect() override {}
    uint32_t Pitch() const { return (m_width * FormatBits(m_format) / 8 + 3) & ~3u; }
    // Whether a surface the CPU reads can take a copy of a source of that
    // size and format.
    bool Takes(uint32_t width, uint32_t height, uint32_t format) const {
        return m_host && m_width == width && m_height == height && m_format == format;
    }

    uint32_t m_kind;
    uint32_t m_format;
    uint32_t m_width;
    uint32_t m_height;
    ITexture* m_texture;
    uint32_t m_level = 0;  // of m_texture
    std::vector<uint8_t> m_bytes;
    // The memory of a surface the CPU reads, and its row pitch.
    uint8_t* m_host = nullptr;
    uint32_t m_hostPitch = 0;
};

// The surfaces a device hands out for its present parameters.
inline Result MakeBackBufferSurface(const PresentParameters& p, ISurface** surface) {
    *surface = new CSurface(CSurface::BACK_BUFFER, p.backBufferFormat, p.backBufferWidth, p.backBufferHeight);
    return RESULT_OK;
}
inline Result MakeDepthSurface(const PresentParameters& p, ISurface** surface) {
    if (!p.enableAutoDepthStencil) {
        *surface = nullptr;
        return RESULT_NOT_AVAILABLE;
    }
    *surface = new CSurface(CSurface::DEPTH, p.autoDepthStencilFormat, p.backBufferWidth, p.backBufferHeight);
    return RESULT_OK;
}
inline Result MakePlainSurface(uint32_t width, uint32_t height, uint32_t format, ISurface** surface) {
    if (!width || !height || !FormatBits(format)) {
        *surface = nullptr;
        return RESULT_INVALID_CALL;
    }
    *surface = new CSurface(CSurface::PLAIN, format, width, height);
    return RESULT_OK;
}

// The OpenGL back end's capability table of texture formats by usage
// (s3tc: the driver has the DXT extension).
bool TextureFormatSupported(uint32_t usage, uint32_t format, bool s3tc);
// Whether a system-memory texture of the format and usage can be made: a
// plain texture of any format with texels, depth formats included.
bool SystemTextureTakes(uint32_t usage, uint32_t format);

// Whether tokens look like a shader of the kind: a shader-model 2 or 3
// version token of that kind first and the end token last.
bool ShaderTokensShaped(const uint32_t* tokens, uint32_t count, bool pixel);

// Whether count indices in caller memory all lie in the vertex range.
bool UpIndicesInRange(const void* indices, uint32_t indexFormat, uint32_t count, uint32_t minIndex,
                      uint32_t vertexCount);

// A shader of a back end: its tokens.
template <typename Base>
class TShader : public TCounted<Base> {
public:
    TShader(const uint32_t* tokens, uint32_t count) : m_tokens(tokens, tokens + count) {}
    uint32_t GetTokens(const uint32_t** tokens) override {
        *tokens = m_tokens.data();
        return static_cast<uint32_t>(m_tokens.size());
    }

    std::vector<uint32_t> m_tokens;
};

// The bytes of a declaration type, 0 for an unknown one.
uint32_t DeclTypeSize(uint32_t type);

// A vertex declaration of a back end: its elements (the end dropped).
template <typename Base = IVertexDeclaration>
class TDeclaration : public TCounted<Base> {
public:
    TDeclaration(const VertexElement* elements, uint32_t count) : m_elements(elements, elements + count) {}
    uint32_t GetElements(const VertexElement** elements) override {
        *elements = m_elements.data();
        return static_cast<uint32_t>(m_elements.size());
    }

    std::vector<VertexElement> m_elements;
};

// A buffer kept in memory; a back end uploads each unlocked range.
class CShadowBuffer : public TCounted<IBuffer> {
public:
    CShadowBuffer(const BufferDesc& desc) : m_desc(desc), m_bytes(desc.size) {}
    void GetDesc(BufferDesc* desc) override { *desc = m_desc; }
    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    Result Unlock() override;
    const uint8_t* Bytes() const { return m_bytes.data(); }

protected:
    virtual void Upload(uint32_t offset, uint32_t size, uint32_t flags) = 0;

    BufferDesc m_desc;
    std::vector<uint8_t> m_bytes;
    bool m_locked = false;
    uint32_t m_lockOffset = 0;
    uint32_t m_lockSize = 0;
    uint32_t m_lockFlags = 0;
};

// A texture kept in memory, level by level (cube faces one after another);
// a back end uploads each unlocked level.
class CShadowTexture : public TCounted<ITexture> {
public:
    explicit CShadowTexture(const TextureDesc& desc);
    void GetDesc(TextureDesc* desc) override { *desc = m_desc; }
    Result LockLevel(uint32_t face, uint32_t level, LockedBox* locked) override;
    Result UnlockLevel(uint32_t face, uint32_t level) override;
    Result GetSurfaceLevel(uint32_t level, ISurface** surface) override;
    // The full chain's length for a size.
    static uint32_t FullChain(uint32_t width, uint32_t height, uint32_t depth);
    uint32_t LevelWidth(uint32_t level) const { return std::max(m_desc.width >> level, 1u); }
    uint32_t LevelHeight(uint32_t level) const { return std::max(m_desc.height >> level, 1u); }
    uint32_t LevelDepth(uint32_t level) const { return std::max(m_desc.depth >> level, 1u); }
    uint32_t LevelBytes(uint32_t level) const;
    const uint8_t* LevelData(uint32_t face, uint32_t level) const { return m_bytes.data() + Offset(face, level); }

protected:
    virtual void Upload(uint32_t face, uint32_t level) = 0;
    size_t Offset(uint32_t face, uint32_t level) const;

    TextureDesc m_desc;
    std::vector<size_t> m_levelOffsets;  // per level, of face 0
    size_t m_faceBytes = 0;
    std::vector<uint8_t> m_bytes;
    std::vector<uint8_t> m_locked;  // per face and level
};

// The OpenGL back end's vertex input (Rd9GlVertex.cpp), called with the
// device's context current. Declarations and buffers hold a reference to
// their device, so that its context outlives their GL objects.
void GlMakeCurrent(IDevice* device);
Result GlCreateDeclaration(IDevice* device, const VertexElement* elements, IVertexDeclaration** declaration);
// Binds a declaration's vertex array (null: the device's own, vao).
void GlBindDeclaration(IVertexDeclaration* declaration, unsigned vao);
Result GlCreateBuffer(IDevice* device, const BufferDesc& desc, IBuffer** buffer);
Result GlCreateTexture(IDevice* device, const TextureDesc& desc, ITexture** texture);
// The GL target and name a texture binds as.
void GlTextureBinding(ITexture* texture, unsigned* target, unsigned* name);
// The shared pages of a device's small textures.
class CGlAtlas;
struct GlAtlasPlace;
CGlAtlas* GlAtlasOf(IDevice* device);
// A texture's place in a shared page once it holds its texels, else null.
const GlAtlasPlace* GlTexturePlace(const void* texture);
// A texture's GL name (0 for a render target of the null format) and the
// format and type that read its texels back.
unsigned GlTextureName(ITexture* texture, unsigned* readFormat, unsigned* readType);
// The GL storage of a colour format and the format and type that read it
// back; false for formats without (block, depth and null formats).
bool GlColourFormat(uint32_t format, int* internalFormat, unsigned* readFormat, unsigned* readType);

}  // namespace rd9
