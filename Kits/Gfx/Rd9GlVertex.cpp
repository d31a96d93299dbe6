// Vertex input of the OpenGL back end: a declaration is a vertex array
// object with its attributes enabled at their fixed locations (stream 1 per
// instance); a buffer keeps a copy in memory and uploads each unlocked
// range, orphaning the GL storage first on a discarding lock. System-memory
// buffers have no GL storage.

#include "Kits/Gfx/Rd9GlPipeline.h"
#include "Kits/Gfx/Rd9Internal.h"

#include <epoxy/gl.h>

#include <cstring>

namespace rd9 {
namespace {

// Translates vertex declarations and buffers into GL objects. A declaration's vertex array holds
// only which attributes are enabled and how they step; GlBindAttributes fills in the buffers,
// strides and offsets at draw time, since those come from the streams. It skips that work while
// the declaration's cache matches the streams and generation. Buffers are written through Upload
// from the base class's bytes.
struct GlAttribute {
    GLint location;
    GLint size;
    GLenum type;
    GLboolean normalized;
};

// Starts from four plain floats, so the cases change only what differs and an unlisted type is
// read as four floats.
GlAttribute GlAttributeOf(const VertexElement& e) {
    GlAttribute a = {AttributeLocation(e.usage, e.usageIndex), 4, GL_FLOAT, GL_FALSE};
    switch (e.type) {
        case DECLTYPE_FLOAT1: a.size = 1; break;
        case DECLTYPE_FLOAT2: a.size = 2; break;
        case DECLTYPE_FLOAT3: a.size = 3; break;
        case DECLTYPE_D3DCOLOR:
            // GL_BGRA in place of a size swaps red and blue on fetch: 0xFFFF0000 lies in memory as
            // 00 00 FF FF and arrives as (1, 0, 0, 1). GL accepts it only with normalized data.
            a.size = GL_BGRA;
            a.type = GL_UNSIGNED_BYTE;
            a.normalized = GL_TRUE;
            break;
        // Not normalized, so a byte of 3 reaches the shader as 3.0, as an index needs.
        case DECLTYPE_UBYTE4: a.type = GL_UNSIGNED_BYTE; break;
        case DECLTYPE_FLOAT16_2:
            a.size = 2;
            a.type = GL_HALF_FLOAT;
            break;
        default: break;
    }
    return a;
}

class CGlDeclaration final : public TDeclaration<> {
public:
    // Count must not exceed MAX_DECL_ELEMENTS, the size of m_attributes. The earlier vertex array
    // is bound again at the end, so creation does not disturb drawing state.
    CGlDeclaration(IDevice* device, const VertexElement* elements, uint32_t count)
        : TDeclaration(elements, count), m_device(device) {
        m_device->AddRef();
        GLint previous = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
        glGenVertexArrays(1, &m_vao);
        glBindVertexArray(m_vao);
        for (uint32_t i = 0; i < count; ++i) {
            m_attributes[i] = GlAttributeOf(elements[i]);
            const GLuint location = static_cast<GLuint>(m_attributes[i].location);
            glEnableVertexAttribArray(location);
            // Divisor 1 advances the attribute once per instance, 0 once per vertex.
            glVertexAttribDivisor(location, elements[i].stream == 1 ? 1 : 0);
        }
        glBindVertexArray(static_cast<GLuint>(previous));
    }
    ~CGlDeclaration() override {
        GlMakeCurrent(m_device);
        GlForgetObject(m_device, this);
        glDeleteVertexArrays(1, &m_vao);
        m_device->Release();
    }

    IDevice* m_device;
    GLuint m_vao = 0;
    GlAttribute m_attributes[MAX_DECL_ELEMENTS] = {};
    // Kept per declaration because attribute pointers are state of its vertex array.
    GlAttributeCache m_cache;
};

class CGlBuffer final : public CShadowBuffer {
public:
    CGlBuffer(IDevice* device, const BufferDesc& desc) : CShadowBuffer(desc), m_device(device) {
        m_device->AddRef();
        if (desc.pool == POOL_SYSTEM_MEMORY)
            return;
        glGenBuffers(1, &m_buffer);
        // This target is not part of vertex array state; binding to the element array target would
        // change the index buffer of the bound vertex array.
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_buffer);
        glBufferData(GL_COPY_WRITE_BUFFER, desc.size, nullptr, Usage());
        m_outOfMemory = glGetError() == GL_OUT_OF_MEMORY;
    }
    ~CGlBuffer() override {
        GlMakeCurrent(m_device);
        GlForgetObject(m_device, this);
        if (m_buffer)
            glDeleteBuffers(1, &m_buffer);
        m_device->Release();
    }

    bool m_outOfMemory = false;

private:
    GLenum Usage() const { return m_desc.usage & USAGE_DYNAMIC ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW; }
    // A system-memory buffer has m_buffer 0 and stops here; its bytes are read through
    // GlBufferBytes instead.
    void Upload(uint32_t offset, uint32_t size, uint32_t flags) override {
        if (!m_buffer || !size)
            return;
        GlMakeCurrent(m_device);
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_buffer);
        // New storage lets draws already queued keep the old one, so the write need not wait for
        // them. Contents outside the written range are then undefined in GL.
        if (flags & LOCK_DISCARD)
            glBufferData(GL_COPY_WRITE_BUFFER, m_desc.size, nullptr, Usage());
        glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, m_bytes.data() + offset);
    }

    IDevice* m_device;

public:
    GLuint m_buffer = 0;
};

}  // namespace

Result GlCreateDeclaration(IDevice* device, const VertexElement* elements, IVertexDeclaration** declaration) {
    *declaration = nullptr;
    const uint32_t count = DeclarationCount(elements);
    if (!count)
        return RESULT_INVALID_CALL;
    *declaration = new CGlDeclaration(device, elements, count);
    return RESULT_OK;
}

// Does the same setup as the CGlDeclaration constructor, but on whichever vertex array is bound.
void GlEnableAttributes(const VertexElement* elements, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const GLuint location = static_cast<GLuint>(AttributeLocation(elements[i].usage, elements[i].usageIndex));
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, elements[i].stream == 1 ? 1 : 0);
    }
}

// Works on the bound vertex array, which must be the one the cache describes. Returns false if an
// element's stream has no buffer; pointers of earlier elements have changed by then.
bool GlBindAttributes(const VertexElement* elements, uint32_t count, const GlStreamBinding* streams,
                      GlAttributeCache* cache, uint64_t generation) {
    // Compares as many bytes as the cache holds, so streams must have at least that many entries.
    if (cache->generation == generation && !memcmp(cache->streams, streams, sizeof(cache->streams)))
        return true;
    // Marks the cache invalid until the loop completes, so an early return cannot leave a match
    // behind. Generation 0 is therefore not one to pass in.
    cache->generation = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const VertexElement& e = elements[i];
        const GlStreamBinding& s = streams[e.stream];
        if (!s.buffer)
            return false;
        const GlAttribute a = GlAttributeOf(e);
        // glVertexAttribPointer records the buffer bound at this moment, so the bind has to come
        // first.
        glBindBuffer(GL_ARRAY_BUFFER, s.buffer);
        // With a buffer bound the last argument is a byte offset: stream offset 64 and element
        // offset 12 give 76.
        glVertexAttribPointer(static_cast<GLuint>(a.location), a.size, a.type, a.normalized,
                              static_cast<GLsizei>(s.stride),
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(s.offset) + e.offset));
    }
    cache->generation = generation;
    memcpy(cache->streams, streams, sizeof(cache->streams));
    return true;
}

GlAttributeCache* GlDeclarationCache(IVertexDeclaration* declaration) {
    return &static_cast<CGlDeclaration*>(declaration)->m_cache;
}

// Gives 0 both for null and for a system-memory buffer.
GLuint GlBufferName(IBuffer* buffer) {
    return buffer ? static_cast<CGlBuffer*>(buffer)->m_buffer : 0;
}

// Unlike GlBufferName, needs a non-null buffer.
const uint8_t* GlBufferBytes(IBuffer* buffer) {
    return static_cast<CGlBuffer*>(buffer)->Bytes();
}

// A null declaration binds the caller's own vertex array.
void GlBindDeclaration(IVertexDeclaration* declaration, unsigned vao) {
    glBindVertexArray(declaration ? static_cast<CGlDeclaration*>(declaration)->m_vao : vao);
}

Result GlCreateBuffer(IDevice* device, const BufferDesc& desc, IBuffer** buffer) {
    *buffer = nullptr;
    if (!desc.size || desc.kind > BUFFER_INDEX16)
        return RESULT_INVALID_CALL;
    CGlBuffer* made = new CGlBuffer(device, desc);
    if (made->m_outOfMemory) {
        made->Release();
        return RESULT_OUT_OF_VIDEO_MEMORY;
    }
    *buffer = made;
    return RESULT_OK;
}

}  // namespace rd9
