// Textures of the OpenGL back end: each device format has its GL storage,
// upload format and swizzle (luminance and alpha formats read from red and
// green, the two-channel block format with its channels swapped); a level
// is uploaded whole at its unlock from the copy in memory. Depth textures
// are sampled as depth, the shadow-map format with depth comparison.

#include "Kits/Gfx/Rd9GlAtlas.h"
#include "Kits/Gfx/Rd9GlPipeline.h"
#include "Kits/Gfx/Rd9Internal.h"

#include <epoxy/gl.h>

namespace rd9 {
namespace {

// Turns a texture description into a GL texture object and keeps it filled from the base class's
// copy in memory. GlFormatOf picks the storage, transfer format and swizzle; GlCreateTexture
// checks the request and builds the object, whose constructor allocates the levels through Define.
// Later Upload sends one level through the same Define, so allocation and upload share one path. A
// small plain texture may also hold a place in a shared atlas page, reported by GlTexturePlace
// once texels have been written there. The functions at the end hand the GL name, target and
// formats to the rest of the back end.
struct GlFormat {
    GLint internalFormat;
    GLenum format;
    GLenum type;  // 0: block compressed
    GLint swizzle[4];
};

constexpr GLint RGBA[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};

// Returns false for a format with no entry and leaves out untouched; on success all four fields
// are filled.
bool GlFormatOf(uint32_t format, GlFormat* out) {
    auto set = [&](GLint internal, GLenum f, GLenum t, const GLint (&swizzle)[4] = RGBA) {
        *out = {internal, f, t, {swizzle[0], swizzle[1], swizzle[2], swizzle[3]}};
        return true;
    };
    static constexpr GLint LUMINANCE[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
    // A texel with luminance 0x80 and alpha 0x40 is stored as red 0x80 and green 0x40, and sampled
    // as (0x80, 0x80, 0x80, 0x40).
    static constexpr GLint LUMINANCE_ALPHA[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
    static constexpr GLint ALPHA[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
    static constexpr GLint SWAPPED[4] = {GL_GREEN, GL_RED, GL_ZERO, GL_ONE};
    static constexpr GLint OPAQUE[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};
    switch (format) {
        // With the REV type the first component, blue, sits in the lowest bits: the texel
        // 0x80FF4020 gives blue 0x20, green 0x40, red 0xFF and alpha 0x80 without any conversion
        // of the words.
        case FORMAT_A8R8G8B8: return set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
        // The X byte is stored as it comes, whatever it holds; the swizzle makes the shader read
        // alpha as one.
        case FORMAT_X8R8G8B8: return set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, OPAQUE);
        case FORMAT_R8G8B8: return set(GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE);
        case FORMAT_R5G6B5: return set(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        case FORMAT_A1R5G5B5: return set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
        case FORMAT_X1R5G5B5: return set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, OPAQUE);
        case FORMAT_A4R4G4B4: return set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
        case FORMAT_X4R4G4B4: return set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, OPAQUE);
        case FORMAT_A2B10G10R10: return set(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV);
        case FORMAT_A16B16G16R16F: return set(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT);
        case FORMAT_G16R16: return set(GL_RG16, GL_RG, GL_UNSIGNED_SHORT);
        case FORMAT_G16R16F: return set(GL_RG16F, GL_RG, GL_HALF_FLOAT);
        case FORMAT_G32R32F: return set(GL_RG32F, GL_RG, GL_FLOAT);
        case FORMAT_R16F: return set(GL_R16F, GL_RED, GL_HALF_FLOAT);
        case FORMAT_R32F: return set(GL_R32F, GL_RED, GL_FLOAT);
        case FORMAT_L8: return set(GL_R8, GL_RED, GL_UNSIGNED_BYTE, LUMINANCE);
        case FORMAT_A8L8: return set(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, LUMINANCE_ALPHA);
        case FORMAT_A8: return set(GL_R8, GL_RED, GL_UNSIGNED_BYTE, ALPHA);
        // Signed bytes, so 0x7F is sampled as 1.0 and 0x81 as -1.0.
        case FORMAT_V8U8: return set(GL_RG8_SNORM, GL_RG, GL_BYTE);
        // The zero type sends Define to the compressed calls, which need no transfer format.
        case FORMAT_DXT1: return set(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0);
        // Both names have the same block layout and differ only in whether colour is premultiplied
        // by alpha, which storage does not care about.
        case FORMAT_DXT2:
        case FORMAT_DXT3: return set(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0);
        case FORMAT_DXT4:
        case FORMAT_DXT5: return set(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0);
        case FORMAT_ATI2: return set(GL_COMPRESSED_RG_RGTC2, 0, 0, SWAPPED);
        case FORMAT_INTZ:
        case FORMAT_DF24:
        case FORMAT_D24X8: return set(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
        case FORMAT_DF16: return set(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
        default: return false;
    }
}

// Any other type becomes 2D, so GlCreateTexture rejects values out of range first.
GLenum Target(uint32_t type) {
    return type == TEXTURE_VOLUME ? GL_TEXTURE_3D : type == TEXTURE_CUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

// Gives the query that lets callers save a target's binding on the active unit and restore it.
GLenum Binding(GLenum target) {
    return target == GL_TEXTURE_3D         ? GL_TEXTURE_BINDING_3D
           : target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP
                                           : GL_TEXTURE_BINDING_2D;
}

class CGlTexture final : public CShadowTexture {
public:
    // Leaves the new texture bound, which is why GlCreateTexture saves and restores the binding
    // around it. It makes no context current itself, so the device's must be current already.
    CGlTexture(IDevice* device, const TextureDesc& desc, const GlFormat& format)
        : CShadowTexture(desc), m_target(Target(desc.type)), m_device(device), m_format(format) {
        m_device->AddRef();
        // A render target of the null format has no texels: drawing to it
        // writes depth only.
        if (!m_format.internalFormat)
            return;
        glGenTextures(1, &m_texture);
        glBindTexture(m_target, m_texture);
        glTexParameteri(m_target, GL_TEXTURE_BASE_LEVEL, 0);
        // GL's default maximum is far above a short chain, and the texture would then be
        // incomplete under a mipmapping filter; one level gives a maximum of 0.
        glTexParameteri(m_target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_desc.levels - 1));
        glTexParameteriv(m_target, GL_TEXTURE_SWIZZLE_RGBA, m_format.swizzle);
        if (desc.format == FORMAT_D24X8) {
            glTexParameteri(m_target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(m_target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        // Every face and level gets storage here, since a cube map lacking a face is incomplete.
        // The loops end at the first failure.
        const uint32_t faces = desc.type == TEXTURE_CUBE ? CUBE_FACES : 1;
        for (uint32_t face = 0; face < faces && !m_failed; ++face)
            for (uint32_t level = 0; level < m_desc.levels && !m_failed; ++level)
                Define(face, level, nullptr);
        // Small textures of one level in a plain format, which only their
        // locks write (they have no surfaces to draw or copy into), get a
        // place in a shared page as well.
        if (!m_failed && desc.type == TEXTURE_2D && desc.levels == 1 && !desc.usage && desc.pool == POOL_MANAGED &&
            m_format.type && m_format.format != GL_DEPTH_STENCIL && m_format.format != GL_DEPTH_COMPONENT &&
            CGlAtlas::Fits(desc.width, desc.height)) {
            // The swizzle belongs to the key because it is state of a whole GL texture: L8 and A8
            // agree in the other three fields and differ only there.
            const GlAtlasFormat key = {m_format.internalFormat, m_format.format, m_format.type,
                                       {m_format.swizzle[0], m_format.swizzle[1], m_format.swizzle[2],
                                        m_format.swizzle[3]}};
            // If no page is set in m_place, the texture simply goes on with its own storage.
            GlAtlasOf(m_device)->Take(key, desc.width, desc.height, &m_place);
        }
    }
    // The context must be current before GL names are deleted, and the device is released last
    // because the steps before it still use it.
    ~CGlTexture() override {
        GlMakeCurrent(m_device);
        // Passes the ITexture address, the same one GlTexturePlace converts back from; the
        // object's own address need not be equal to it.
        GlForgetObject(m_device, static_cast<ITexture*>(this));
        if (m_place.page)
            GlAtlasOf(m_device)->Give(m_place);
        if (m_texture)
            glDeleteTextures(1, &m_texture);
        m_device->Release();
    }

    // Set by Define on a GL error and not cleared again; it fails creation, and later stops writes
    // to the shared page.
    bool m_failed = false;
    GLenum m_target;
    // Stays 0 for the null format.
    GLuint m_texture = 0;
    // The texture's place in a shared page, and whether it holds the
    // texels yet (from the first upload on).
    GlAtlasPlace m_place;
    bool m_placed = false;

private:
    // The six face targets have consecutive values, so face 3 is POSITIVE_X + 3, the negative Y
    // face. Binding uses m_target, defining a level uses this.
    GLenum FaceTarget(uint32_t face) const {
        return m_target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : m_target;
    }
    // Gives a level its storage (data null) or its texels.
    void Define(uint32_t face, uint32_t level, const void* data) {
        const GLsizei w = static_cast<GLsizei>(LevelWidth(level)), h = static_cast<GLsizei>(LevelHeight(level));
        const GLsizei d = static_cast<GLsizei>(LevelDepth(level));
        const GLint l = static_cast<GLint>(level);
        const GLenum target = FaceTarget(face);
        // Rows are read without padding: three R8G8B8 texels take 9 bytes, where GL's default
        // alignment of 4 would step 12 and skew the picture.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (!m_format.type) {
            const GLsizei bytes = static_cast<GLsizei>(LevelBytes(level));
            if (m_target == GL_TEXTURE_3D)
                glCompressedTexImage3D(target, l, static_cast<GLenum>(m_format.internalFormat), w, h, d, 0, bytes, data);
            else
                glCompressedTexImage2D(target, l, static_cast<GLenum>(m_format.internalFormat), w, h, 0, bytes, data);
        } else if (m_target == GL_TEXTURE_3D) {
            glTexImage3D(target, l, m_format.internalFormat, w, h, d, 0, m_format.format, m_format.type, data);
        } else {
            glTexImage2D(target, l, m_format.internalFormat, w, h, 0, m_format.format, m_format.type, data);
        }
        if (glGetError() != GL_NO_ERROR)
            m_failed = true;
    }
    // Unit 0 keeps the texture the device bound there.
    void Upload(uint32_t face, uint32_t level) override {
        GlMakeCurrent(m_device);
        GLint previous = 0;
        // Must be read before the bind below, which replaces it.
        glGetIntegerv(Binding(m_target), &previous);
        glBindTexture(m_target, m_texture);
        Define(face, level, LevelData(face, level));
        glBindTexture(m_target, static_cast<GLuint>(previous));
        if (m_place.page && !m_failed) {
            // A placed texture has one face and one level, so this data is the whole texture.
            GlAtlasOf(m_device)->Write(m_place, LevelData(face, level));
            m_placed = true;
        }
    }

public:
    const GlFormat& Format() const { return m_format; }

private:
    IDevice* m_device;
    GlFormat m_format;
};

// A staging texture: its levels live in memory only, for read-backs.
class CSystemTexture final : public CShadowTexture {
public:
    using CShadowTexture::CShadowTexture;

private:
    void Upload(uint32_t, uint32_t) override {}
};

}  // namespace

Result GlCreateTexture(IDevice* device, const TextureDesc& desc, ITexture** texture) {
    *texture = nullptr;
    GlFormat format;
    // Depth matters for volumes only, so other types may leave it zero.
    if (!desc.width || !desc.height || desc.type > TEXTURE_CUBE || (desc.type == TEXTURE_VOLUME && !desc.depth))
        return RESULT_INVALID_CALL;
    // Returns before any GL call, as these textures have no GL object.
    if (desc.pool == POOL_SYSTEM_MEMORY) {
        if (!SystemTextureTakes(desc.usage, desc.format))
            return RESULT_INVALID_CALL;
        *texture = new CSystemTexture(desc);
        return RESULT_OK;
    }
    const uint32_t kind = desc.usage & (USAGE_RENDER_TARGET | USAGE_DEPTH_STENCIL);
    const bool s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    // The null format is accepted only as a pure render target; the zero internal format set below
    // makes the constructor stop before it creates a GL texture.
    const bool nullTarget = desc.format == FORMAT_NULL && kind == USAGE_RENDER_TARGET;
    if (nullTarget)
        format = {0, 0, 0, {RGBA[0], RGBA[1], RGBA[2], RGBA[3]}};
    // GlFormatOf also fills format here; a null target skips it because its format is already set.
    if (!TextureFormatSupported(kind, desc.format, s3tc) || (!nullTarget && !GlFormatOf(desc.format, &format)))
        return RESULT_NOT_AVAILABLE;
    GLint previous = 0;
    glGetIntegerv(Binding(Target(desc.type)), &previous);
    CGlTexture* made = new CGlTexture(device, desc, format);
    glBindTexture(made->m_target, static_cast<GLuint>(previous));
    if (made->m_failed) {
        // Dropping the creation reference lets the destructor return what was allocated before the
        // failure.
        made->Release();
        return RESULT_OUT_OF_VIDEO_MEMORY;
    }
    *texture = made;
    return RESULT_OK;
}

// Refuses compressed and depth formats and then leaves the outputs alone. The swizzle is not
// reported, so L8 appears as plain red.
bool GlColourFormat(uint32_t format, int* internalFormat, unsigned* readFormat, unsigned* readType) {
    GlFormat gl;
    if (!GlFormatOf(format, &gl) || !gl.type || gl.format == GL_DEPTH_STENCIL || gl.format == GL_DEPTH_COMPONENT)
        return false;
    *internalFormat = gl.internalFormat;
    *readFormat = gl.format;
    *readType = gl.type;
    return true;
}

// The cast is unchecked: the texture must be a CGlTexture, not a CSystemTexture.
void GlTextureBinding(ITexture* texture, unsigned* target, unsigned* name) {
    const CGlTexture* gl = static_cast<const CGlTexture*>(texture);
    *target = gl->m_target;
    *name = gl->m_texture;
}

// The pointer must have been an ITexture pointer when it became void. The result points into the
// texture and lives only as long as it does.
const GlAtlasPlace* GlTexturePlace(const void* texture) {
    const CGlTexture* gl = static_cast<const CGlTexture*>(static_cast<const ITexture*>(texture));
    return gl->m_placed ? &gl->m_place : nullptr;
}

// Format and type are both 0 for a compressed texture, so a caller can tell that there is no plain
// transfer format.
unsigned GlTextureName(ITexture* texture, unsigned* readFormat, unsigned* readType) {
    CGlTexture* gl = static_cast<CGlTexture*>(texture);
    *readFormat = gl->Format().format;
    *readType = gl->Format().type;
    return gl->m_texture;
}

}  // namespace rd9
