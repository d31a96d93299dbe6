#pragma once
// The rendering device layer the graphics device is built on: one display
// adapter object (IDirect) that describes the adapters, their display modes
// and capabilities and makes devices and device windows; the device
// (IDevice) with its back buffer, depth buffer, clears, viewport, present,
// gamma, clip planes, read-back and occlusion queries; the device window
// (IWindow). Two back ends implement it: OpenGL 3.3 core through SDL2 and
// libepoxy, and a recording device that draws nothing, logs every call and
// answers from a script (Rd9Record.h).
//
// Everything but Create runs on the thread that made the device; results
// are RESULT_OK (0), RESULT_FALSE (1: not yet) or a negative failure.

#include "Core/Basics/Types.h"

struct WindowMsg;

namespace rd9 {

using Result = int32_t;
constexpr Result RESULT_OK = 0;
constexpr Result RESULT_FALSE = 1;
constexpr Result RESULT_FAIL = -1;
constexpr Result RESULT_INVALID_CALL = -2;
constexpr Result RESULT_DEVICE_LOST = -3;
constexpr Result RESULT_DEVICE_NOT_RESET = -4;
constexpr Result RESULT_NOT_AVAILABLE = -5;
constexpr Result RESULT_DRIVER_INTERNAL_ERROR = -6;
constexpr Result RESULT_OUT_OF_VIDEO_MEMORY = -7;
inline bool Failed(Result result) {
    return result < 0;
}

// Pixel formats of surfaces and display modes.
enum EFormat : uint32_t {
    FORMAT_UNKNOWN = 0,
    FORMAT_R8G8B8,
    FORMAT_A8R8G8B8,
    FORMAT_X8R8G8B8,
    FORMAT_R5G6B5,
    FORMAT_X1R5G5B5,
    FORMAT_A1R5G5B5,
    FORMAT_A4R4G4B4,
    FORMAT_X4R4G4B4,
    FORMAT_D24S8,
    FORMAT_D16,
    // A colour target without storage, for depth-only rendering.
    FORMAT_NULL,
    // Texture formats.
    FORMAT_A16B16G16R16F,
    FORMAT_A2B10G10R10,
    FORMAT_G16R16,
    FORMAT_G16R16F,
    FORMAT_G32R32F,
    FORMAT_R16F,
    FORMAT_R32F,
    FORMAT_A8L8,
    FORMAT_A4L4,
    FORMAT_L8,
    FORMAT_A8,
    FORMAT_V8U8,
    FORMAT_DXT1,
    FORMAT_DXT2,
    FORMAT_DXT3,
    FORMAT_DXT4,
    FORMAT_DXT5,
    FORMAT_ATI2,  // two-channel block compression
    // Depth textures the shaders sample, and the shadow-map depth format.
    FORMAT_INTZ,
    FORMAT_RAWZ,
    FORMAT_DF24,
    FORMAT_DF16,
    FORMAT_D24X8,
    FORMAT_COUNT,
};
// Formats named by four characters in format checks (alpha to coverage,
// instancing).
constexpr uint32_t FourCc(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}
constexpr uint32_t FORMAT_CHECK_ATOC = FourCc('A', 'T', 'O', 'C');
constexpr uint32_t FORMAT_CHECK_INST = FourCc('I', 'N', 'S', 'T');

const char* FormatName(uint32_t format);
// Bits per pixel of a colour or depth format; 0 for others.
uint32_t FormatBits(uint32_t format);

constexpr uint32_t DEVICE_TYPE_HARDWARE = 1;
constexpr uint32_t DEVICE_TYPE_REFERENCE = 2;

// CreateDevice flags.
constexpr uint32_t CREATE_FPU_PRESERVE = 0x02;
constexpr uint32_t CREATE_PURE_DEVICE = 0x10;
constexpr uint32_t CREATE_SOFTWARE_VERTEX_PROCESSING = 0x20;
constexpr uint32_t CREATE_HARDWARE_VERTEX_PROCESSING = 0x40;

// Clear flags.
constexpr uint32_t CLEAR_TARGET = 1;
constexpr uint32_t CLEAR_ZBUFFER = 2;
constexpr uint32_t CLEAR_STENCIL = 4;

enum EPresentInterval : uint32_t {
    PRESENT_INTERVAL_DEFAULT = 0,
    PRESENT_INTERVAL_ONE = 1,
    PRESENT_INTERVAL_IMMEDIATE = 2,
};

constexpr uint32_t PRESENT_FLAG_LOCKABLE_BACKBUFFER = 1;
constexpr uint32_t MULTISAMPLE_NONE = 0;
constexpr uint32_t MULTISAMPLE_NONMASKABLE = 1;
constexpr uint32_t MAX_RENDER_TARGETS = 4;

// Render states. Dither and clip-plane enable have numbers of their own;
// the others keep the numbers of the shader-model state blocks.
enum ERenderState : uint32_t {
    RENDER_STATE_DITHER_ENABLE = 0,
    RENDER_STATE_CLIP_PLANE_ENABLE = 1,
    RENDER_STATE_ZENABLE = 7,
    RENDER_STATE_FILLMODE = 8,
    RENDER_STATE_SHADEMODE = 9,
    RENDER_STATE_ZWRITEENABLE = 14,
    RENDER_STATE_ALPHATESTENABLE = 15,
    RENDER_STATE_SRCBLEND = 19,
    RENDER_STATE_DESTBLEND = 20,
    RENDER_STATE_CULLMODE = 22,
    RENDER_STATE_ZFUNC = 23,
    RENDER_STATE_ALPHAREF = 24,
    RENDER_STATE_ALPHAFUNC = 25,
    RENDER_STATE_ALPHABLENDENABLE = 27,
    RENDER_STATE_FOGENABLE = 28,
    RENDER_STATE_FOGCOLOR = 34,
    RENDER_STATE_STENCILENABLE = 52,
    RENDER_STATE_STENCILFAIL = 53,
    RENDER_STATE_STENCILZFAIL = 54,
    RENDER_STATE_STENCILPASS = 55,
    RENDER_STATE_STENCILFUNC = 56,
    RENDER_STATE_STENCILREF = 57,
    RENDER_STATE_STENCILMASK = 58,
    RENDER_STATE_STENCILWRITEMASK = 59,
    RENDER_STATE_TEXTUREFACTOR = 60,
    RENDER_STATE_LIGHTING = 137,
    RENDER_STATE_MULTISAMPLEANTIALIAS = 161,
    RENDER_STATE_COLORWRITEENABLE = 168,
    RENDER_STATE_BLENDOP = 171,
    RENDER_STATE_SCISSORTESTENABLE = 174,
    RENDER_STATE_SLOPESCALEDEPTHBIAS = 175,
    RENDER_STATE_TWOSIDEDSTENCILMODE = 185,
    RENDER_STATE_CCW_STENCILFAIL = 186,
    RENDER_STATE_CCW_STENCILZFAIL = 187,
    RENDER_STATE_CCW_STENCILPASS = 188,
    RENDER_STATE_CCW_STENCILFUNC = 189,
    RENDER_STATE_BLENDFACTOR = 193,
    RENDER_STATE_DEPTHBIAS = 195,
    RENDER_STATE_SEPARATEALPHABLENDENABLE = 206,
    RENDER_STATE_SRCBLENDALPHA = 207,
    RENDER_STATE_DESTBLENDALPHA = 208,
    RENDER_STATE_BLENDOPALPHA = 209,
    RENDER_STATE_COUNT = 210,
};
// The state blocks' numbers of dither and clip-plane enable.
constexpr uint32_t RENDER_STATE_BLOCK_DITHERENABLE = 26;
constexpr uint32_t RENDER_STATE_BLOCK_CLIPPLANEENABLE = 152;

// Render-state values.
enum EBlend : uint32_t {
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRCCOLOR = 3,
    BLEND_INVSRCCOLOR = 4,
    BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6,
    BLEND_DESTALPHA = 7,
    BLEND_INVDESTALPHA = 8,
    BLEND_DESTCOLOR = 9,
    BLEND_INVDESTCOLOR = 10,
    BLEND_SRCALPHASAT = 11,
    BLEND_BLENDFACTOR = 14,
    BLEND_INVBLENDFACTOR = 15,
};
enum EBlendOp : uint32_t {
    BLENDOP_ADD = 1,
    BLENDOP_SUBTRACT = 2,
    BLENDOP_REVSUBTRACT = 3,
    BLENDOP_MIN = 4,
    BLENDOP_MAX = 5,
};
enum ECmp : uint32_t {
    CMP_NEVER = 1,
    CMP_LESS = 2,
    CMP_EQUAL = 3,
    CMP_LESSEQUAL = 4,
    CMP_GREATER = 5,
    CMP_NOTEQUAL = 6,
    CMP_GREATEREQUAL = 7,
    CMP_ALWAYS = 8,
};
enum ECull : uint32_t {
    CULL_NONE = 1,
    CULL_CW = 2,
    CULL_CCW = 3,
};
enum EStencilOp : uint32_t {
    STENCILOP_KEEP = 1,
    STENCILOP_ZERO = 2,
    STENCILOP_REPLACE = 3,
    STENCILOP_INCRSAT = 4,
    STENCILOP_DECRSAT = 5,
    STENCILOP_INVERT = 6,
    STENCILOP_INCR = 7,
    STENCILOP_DECR = 8,
};
enum EFill : uint32_t {
    FILL_POINT = 1,
    FILL_WIREFRAME = 2,
    FILL_SOLID = 3,
};

// Sampler states and their values.
enum ESamplerState : uint32_t {
    SAMPLER_ADDRESSU = 1,
    SAMPLER_ADDRESSV = 2,
    SAMPLER_ADDRESSW = 3,
    SAMPLER_BORDERCOLOR = 4,
    SAMPLER_MAGFILTER = 5,
    SAMPLER_MINFILTER = 6,
    SAMPLER_MIPFILTER = 7,
    SAMPLER_MIPMAPLODBIAS = 8,  // a float's bits
    SAMPLER_MAXMIPLEVEL = 9,
    SAMPLER_MAXANISOTROPY = 10,
    SAMPLER_SRGBTEXTURE = 11,
    SAMPLER_STATE_COUNT = 14,
};
enum ETextureAddress : uint32_t {
    TADDRESS_WRAP = 1,
    TADDRESS_MIRROR = 2,
    TADDRESS_CLAMP = 3,
    TADDRESS_BORDER = 4,
    TADDRESS_MIRRORONCE = 5,
};
enum ETextureFilter : uint32_t {
    TEXF_NONE = 0,
    TEXF_POINT = 1,
    TEXF_LINEAR = 2,
    TEXF_ANISOTROPIC = 3,
};

// Texture-stage states of the fixed-function stages, and their values.
enum ETextureStageState : uint32_t {
    TSS_COLOROP = 1,
    TSS_COLORARG1 = 2,
    TSS_COLORARG2 = 3,
    TSS_ALPHAOP = 4,
    TSS_ALPHAARG1 = 5,
    TSS_ALPHAARG2 = 6,
    TSS_BUMPENVMAT00 = 7,
    TSS_BUMPENVMAT01 = 8,
    TSS_BUMPENVMAT10 = 9,
    TSS_BUMPENVMAT11 = 10,
    TSS_TEXCOORDINDEX = 11,
    TSS_TEXTURETRANSFORMFLAGS = 24,
    TSS_COLORARG0 = 26,
    TSS_ALPHAARG0 = 27,
    TSS_RESULTARG = 28,
    TSS_CONSTANT = 32,
    TSS_COUNT = 33,
};
enum ETextureOp : uint32_t {
    TOP_DISABLE = 1,
    TOP_SELECTARG1 = 2,
    TOP_SELECTARG2 = 3,
    TOP_MODULATE = 4,
    TOP_MODULATE2X = 5,
    TOP_MODULATE4X = 6,
    TOP_ADD = 7,
    TOP_ADDSIGNED = 8,
    TOP_SUBTRACT = 10,
    TOP_BLENDDIFFUSEALPHA = 12,
    TOP_BLENDTEXTUREALPHA = 13,
};
enum ETextureArg : uint32_t {
    TA_DIFFUSE = 0,
    TA_CURRENT = 1,
    TA_TEXTURE = 2,
    TA_TFACTOR = 3,
    TA_SPECULAR = 4,
    TA_TEMP = 5,
    TA_CONSTANT = 6,
    TA_COMPLEMENT = 0x10,
    TA_ALPHAREPLICATE = 0x20,
};
constexpr uint32_t TEXTURE_STAGES = 8;

// Caps::flags.
constexpr uint32_t CAPS_HW_RASTERIZATION = 0x1;
constexpr uint32_t CAPS_FULLSCREEN_GAMMA = 0x2;
constexpr uint32_t CAPS_TEXTURE_POW2 = 0x4;
constexpr uint32_t CAPS_TEXTURE_NONPOW2_CONDITIONAL = 0x8;
constexpr uint32_t CAPS_FILTER_MIN_ANISOTROPIC = 0x10;
constexpr uint32_t CAPS_FILTER_MIP_LINEAR = 0x20;
constexpr uint32_t CAPS_CUBE_FILTER_MIP_POINT = 0x40;

// What an adapter can do, as far as the device layer asks.
struct Caps {
    uint32_t deviceType;
    uint32_t flags;
    uint32_t maxUserClipPlanes;
    // 0xFFFF0000 + major * 256 + minor, and 0xFFFE0000 + ... for vertex shaders.
    uint32_t pixelShaderVersion;
    uint32_t vertexShaderVersion;
    uint32_t maxVertexShaderConst;
    uint32_t maxTextureBlendStages;
    uint32_t maxSimultaneousTextures;
    uint32_t maxAnisotropy;
};

constexpr uint32_t ADAPTER_DESCRIPTION_CHARS = 512;

struct AdapterIdentifier {
    char description[ADAPTER_DESCRIPTION_CHARS];
    // product, version, subversion, build from the highest 16 bits down.
    uint64_t driverVersion;
    uint32_t vendorId;
    uint32_t deviceId;
};

struct DisplayMode {
    uint32_t width;
    uint32_t height;
    uint32_t refreshRate;  // 0: not known
    uint32_t format;
};

struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct PresentParameters {
    uint32_t backBufferWidth;
    uint32_t backBufferHeight;
    uint32_t backBufferFormat;
    uint32_t backBufferCount;
    uint32_t multiSampleType;
    uint32_t multiSampleQuality;
    uint32_t window;  // the device window's id
    uint32_t windowed;
    uint32_t enableAutoDepthStencil;
    uint32_t autoDepthStencilFormat;
    uint32_t flags;
    uint32_t fullScreenRefreshRate;
    uint32_t presentInterval;
};

struct Viewport {
    uint32_t x;
    uint32_t y;
    uint32_t width;
    uint32_t height;
    float minZ;
    float maxZ;
};

struct GammaRamp {
    uint16_t red[256];
    uint16_t green[256];
    uint16_t blue[256];
};

// The fixed-function material: diffuse, ambient, specular, emissive (r, g,
// b, a each) and the specular power.
struct Material {
    float diffuse[4];
    float ambient[4];
    float specular[4];
    float emissive[4];
    float power;
};

enum ESurfacePool : uint32_t {
    SURFACE_POOL_DEFAULT = 0,
    SURFACE_POOL_SYSTEM_MEMORY = 1,
};

struct SurfaceDesc {
    uint32_t format;
    uint32_t width;
    uint32_t height;
    uint32_t pool;
};

struct LockedRect {
    int32_t pitch;
    void* bits;
};

class IObject {
public:
    virtual void AddRef() = 0;
    // Drops a reference; the object goes away with the last one.
    virtual void Release() = 0;

protected:
    virtual ~IObject() = default;
};

// The back buffer, the depth buffer, a level of a render target or depth
// texture, a render-target surface, or memory that read-backs copy into:
// a plain surface or a level of a system-memory texture.
class ISurface : public IObject {
public:
    virtual void GetDesc(SurfaceDesc* desc) = 0;
    // Only system-memory surfaces can be locked; rows from the top. Depth
    // read back holds the format's words: 24 bits of depth above 8 bits
    // of stencil for INTZ, DF24 and D24X8, 16 bits of depth for DF16.
    virtual Result LockRect(LockedRect* locked, bool readOnly) = 0;
    virtual void UnlockRect() = 0;
};

constexpr uint32_t ISSUE_BEGIN = 2;
constexpr uint32_t ISSUE_END = 1;
constexpr uint32_t GET_DATA_FLUSH = 1;

// An occlusion query: the samples that passed between begin and end.
class IQuery : public IObject {
public:
    virtual Result Issue(uint32_t flags) = 0;
    // RESULT_OK with the count, RESULT_FALSE while not answered, or a failure.
    virtual Result GetData(uint32_t* samples, uint32_t flags) = 0;
};


// Vertex declarations: elements (stream, offset, type, method, usage,
// usage index) ended by DECL_END. Each usage and index has a fixed
// attribute location that the shader translator uses too.
enum EDeclType : uint8_t {
    DECLTYPE_FLOAT1 = 0,
    DECLTYPE_FLOAT2 = 1,
    DECLTYPE_FLOAT3 = 2,
    DECLTYPE_FLOAT4 = 3,
    DECLTYPE_D3DCOLOR = 4,  // bytes B, G, R, A read as normalised R, G, B, A
    DECLTYPE_UBYTE4 = 5,    // four bytes read as floats, not normalised
    DECLTYPE_FLOAT16_2 = 15,
    DECLTYPE_UNUSED = 17,
};
enum EDeclUsage : uint8_t {
    DECLUSAGE_POSITION = 0,
    DECLUSAGE_BLENDWEIGHT = 1,
    DECLUSAGE_BLENDINDICES = 2,
    DECLUSAGE_NORMAL = 3,
    DECLUSAGE_TEXCOORD = 5,
    DECLUSAGE_TANGENT = 6,
    DECLUSAGE_BINORMAL = 7,
    DECLUSAGE_COLOR = 10,
};
constexpr uint8_t DECLMETHOD_DEFAULT = 0;

struct VertexElement {
    uint16_t stream;
    uint16_t offset;
    uint8_t type;
    uint8_t method;
    uint8_t usage;
    uint8_t usageIndex;
};
static_assert(sizeof(VertexElement) == 8);
constexpr VertexElement DECL_END = {0xFF, 0, DECLTYPE_UNUSED, 0, 0, 0};
constexpr uint32_t MAX_DECL_ELEMENTS = 64;
// Stream 1 advances once per instance.
constexpr uint32_t MAX_STREAMS = 2;
constexpr uint32_t MAX_VERTEX_ATTRIBUTES = 16;

// The attribute location of a usage and index, -1 for none: position 0,
// blend weight 1, blend indices 2, normal 3, colours 0 and 1 at 4 and 5,
// tangent 6, binormal 7, texture coordinates 0 to 7 at 8 to 15.
int32_t AttributeLocation(uint32_t usage, uint32_t usageIndex);
// The elements before DECL_END, 0 when the list is not one a device takes
// (no end within MAX_DECL_ELEMENTS, an unknown type, a stream beyond 1, a
// usage without a location or a location twice).
uint32_t DeclarationCount(const VertexElement* elements);

class IVertexDeclaration : public IObject {
public:
    // The elements without the end.
    virtual uint32_t GetElements(const VertexElement** elements) = 0;
};

// Vertex and index buffers. Locks return memory the caller writes; the
// unlock hands the locked range to the device.
constexpr uint32_t USAGE_RENDER_TARGET = 0x1;
constexpr uint32_t USAGE_DEPTH_STENCIL = 0x2;
constexpr uint32_t USAGE_WRITE_ONLY = 0x8;
constexpr uint32_t USAGE_SOFTWARE_PROCESSING = 0x10;
constexpr uint32_t USAGE_DYNAMIC = 0x200;
constexpr uint32_t USAGE_AUTOGEN_MIPMAP = 0x400;
// Format checks only: blending after the pixel shader, sampling in vertex
// shaders.
constexpr uint32_t USAGE_QUERY_POST_PIXEL_SHADER_BLENDING = 0x80000;
constexpr uint32_t USAGE_QUERY_VERTEX_TEXTURE = 0x100000;
constexpr uint32_t LOCK_READ_ONLY = 0x10;
constexpr uint32_t LOCK_NO_SYSLOCK = 0x800;
constexpr uint32_t LOCK_NO_OVERWRITE = 0x1000;
constexpr uint32_t LOCK_DISCARD = 0x2000;

enum EPool : uint32_t {
    POOL_DEFAULT = 0,
    POOL_MANAGED = 1,
    POOL_SYSTEM_MEMORY = 2,
};
enum EBufferKind : uint32_t {
    BUFFER_VERTEX = 0,
    BUFFER_INDEX16 = 1,  // 16-bit indices
};

struct BufferDesc {
    uint32_t kind;
    uint32_t size;
    uint32_t usage;
    uint32_t pool;
};

class IBuffer : public IObject {
public:
    virtual void GetDesc(BufferDesc* desc) = 0;
    // size 0 locks to the end; a range outside the buffer or a second lock
    // is RESULT_INVALID_CALL.
    virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result Unlock() = 0;
};

// Textures: 2-D, volume or cube, with their levels kept in memory; an
// unlocked level reaches the device. Block formats lock by rows of 4 x 4
// blocks.
enum ETextureType : uint32_t {
    TEXTURE_2D = 0,
    TEXTURE_VOLUME = 1,
    TEXTURE_CUBE = 2,
};
constexpr uint32_t CUBE_FACES = 6;
// Vertex-shader samplers are numbered from here.
constexpr uint32_t VERTEX_SAMPLER_0 = 257;
constexpr uint32_t MAX_PIXEL_SAMPLERS = 16;
constexpr uint32_t MAX_VERTEX_SAMPLERS = 4;

struct TextureDesc {
    uint32_t type;
    uint32_t format;
    uint32_t width;
    uint32_t height;
    uint32_t depth;
    uint32_t levels;
    uint32_t usage;
    uint32_t pool;
};

struct LockedBox {
    int32_t rowPitch;
    int32_t slicePitch;
    void* bits;
};

class ITexture : public IObject {
public:
    virtual void GetDesc(TextureDesc* desc) = 0;
    // face: 0 to 5 for a cube, else 0. RESULT_INVALID_CALL for a level or
    // face the texture lacks, a level already locked, or a texture of the
    // default pool that is not a plain texture (render targets and depth
    // textures are not locked).
    virtual Result LockLevel(uint32_t face, uint32_t level, LockedBox* locked) = 0;
    virtual Result UnlockLevel(uint32_t face, uint32_t level) = 0;
    // A level of a 2-D render target or depth texture as a surface that
    // SetRenderTarget, SetDepthStencilSurface and GetRenderTargetData take,
    // or of a 2-D staging texture as a surface that read-backs copy into
    // (it holds a reference to the texture); RESULT_INVALID_CALL for other
    // textures and levels.
    virtual Result GetSurfaceLevel(uint32_t level, ISurface** surface) = 0;
};

// Bytes of one row of a level of the format (a row of blocks for block
// formats) and the rows of the level.
uint32_t TextureRowBytes(uint32_t format, uint32_t width);
uint32_t TextureRows(uint32_t format, uint32_t height);

// Shaders made from shader-model 2 or 3 token streams (version token
// first, end token last). The device keeps a copy of the tokens.
class IShader : public IObject {
public:
    virtual uint32_t GetTokens(const uint32_t** tokens) = 0;
};
class IVertexShader : public IShader {};
class IPixelShader : public IShader {};

// Register files of the shaders: float constants (vertex 256, pixel 224),
// integer constants (4 ints each) and boolean constants (one int each).
constexpr uint32_t MAX_VS_CONSTANTS_F = 256;
constexpr uint32_t MAX_PS_CONSTANTS_F = 224;
constexpr uint32_t MAX_CONSTANTS_I = 16;
constexpr uint32_t MAX_CONSTANTS_B = 16;

enum EPrimitiveType : uint32_t {
    PRIMITIVE_POINTLIST = 1,
    PRIMITIVE_LINELIST = 2,
    PRIMITIVE_LINESTRIP = 3,
    PRIMITIVE_TRIANGLELIST = 4,
    PRIMITIVE_TRIANGLESTRIP = 5,
    PRIMITIVE_TRIANGLEFAN = 6,
};
// The vertices of primitiveCount primitives of a type, 0 for an unknown type.
uint32_t PrimitiveVertexCount(uint32_t type, uint32_t primitiveCount);

// Index formats of the drawing calls with indices in caller memory.
constexpr uint32_t INDEX_FORMAT_16 = 101;
constexpr uint32_t INDEX_FORMAT_32 = 102;

// SetStreamSourceFreq settings: stream 0 draws its indexed vertices that
// many times, stream 1 advances once per that many instances.
constexpr uint32_t STREAM_SOURCE_INDEXED_DATA = 1u << 30;
constexpr uint32_t STREAM_SOURCE_INSTANCE_DATA = 2u << 30;

// Flexible vertex formats of the fixed-function path (SetFVF): position
// (pre-transformed with XYZRHW), diffuse colour, texture coordinate sets
// (two floats each).
constexpr uint32_t FVF_XYZ = 0x002;
constexpr uint32_t FVF_XYZRHW = 0x004;
constexpr uint32_t FVF_NORMAL = 0x010;
constexpr uint32_t FVF_DIFFUSE = 0x040;
constexpr uint32_t FVF_SPECULAR = 0x080;
constexpr uint32_t FVF_TEX_SHIFT = 8;
constexpr uint32_t FVF_TEX_MASK = 0xF00;
// The bytes of one vertex of a flexible format, 0 for a format the
// fixed-function path does not take.
uint32_t FvfStride(uint32_t fvf);

// Fixed-function transforms (row vectors, rows of four floats).
enum ETransform : uint32_t {
    TRANSFORM_VIEW = 2,
    TRANSFORM_PROJECTION = 3,
    TRANSFORM_TEXTURE0 = 16,
    TRANSFORM_WORLD = 256,
};

class IDevice : public IObject {
public:
    // RESULT_OK, or RESULT_DEVICE_LOST / RESULT_DEVICE_NOT_RESET.
    virtual Result TestCooperativeLevel() = 0;
    virtual Result Reset(PresentParameters* params) = 0;
    // Shows the back buffer; waits for the display's next refresh where
    // the presentation does not.
    virtual Result Present() = 0;
    // Waits for the display's next refresh without presenting.
    virtual void WaitForVerticalBlank() = 0;
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    virtual Result Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;
    virtual Result SetViewport(const Viewport& viewport) = 0;
    virtual Result GetBackBuffer(ISurface** surface) = 0;
    virtual Result GetDepthStencilSurface(ISurface** surface) = 0;
    // Target 0 is the back buffer, a level of a render-target texture or a
    // render-target surface; targets 1 to MAX_RENDER_TARGETS - 1 are
    // textures or surfaces of target 0's size (null: none). Draws and
    // clears write every target set.
    virtual Result SetRenderTarget(uint32_t index, ISurface* surface) = 0;
    virtual Result SetDepthStencilSurface(ISurface* surface) = 0;
    virtual Result CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format,
                                              ISurface** surface) = 0;
    // A render-target surface that is not a texture: multisampled with
    // multiSampleType 2 or more samples (MULTISAMPLE_NONMASKABLE: 2 <<
    // quality samples), clamped to what the device has. StretchRect into a
    // texture or the back buffer resolves it. RESULT_NOT_AVAILABLE for a
    // format that is no render-target format.
    virtual Result CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format, uint32_t multiSampleType,
                                      uint32_t multiSampleQuality, ISurface** surface) = 0;
    // Copies the back buffer, a level of a render target or depth texture,
    // or a render-target surface (resolved) into a system-memory surface
    // of its size and format.
    virtual Result GetRenderTargetData(ISurface* target, ISurface* destination) = 0;
    virtual Result StretchRect(ISurface* source, ISurface* destination) = 0;
    virtual void SetGammaRamp(const GammaRamp& ramp) = 0;
    virtual void GetGammaRamp(GammaRamp* ramp) = 0;
    virtual Result SetClipPlane(uint32_t index, const float plane[4]) = 0;
    virtual Result SetRenderState(uint32_t state, uint32_t value) = 0;
    virtual Result SetMaterial(const Material& material) = 0;
    virtual Result SetDialogBoxMode(bool enable) = 0;
    virtual Result GetDisplayMode(DisplayMode* mode) = 0;
    virtual Result CreateQuery(IQuery** query) = 0;
    virtual Result CreateVertexDeclaration(const VertexElement* elements, IVertexDeclaration** declaration) = 0;
    virtual Result SetVertexDeclaration(IVertexDeclaration* declaration) = 0;
    // A buffer of size bytes; RESULT_OUT_OF_VIDEO_MEMORY when the device
    // has no room (system memory always has).
    virtual Result CreateBuffer(uint32_t kind, uint32_t size, uint32_t usage, uint32_t pool, IBuffer** buffer) = 0;
    virtual Result SetStreamSource(uint32_t stream, IBuffer* buffer, uint32_t offset, uint32_t stride) = 0;
    virtual Result SetIndices(IBuffer* buffer) = 0;
    virtual Result EvictManagedResources() = 0;
    // levels 0 makes the full chain. RESULT_NOT_AVAILABLE for a format the
    // device does not take with the usage. POOL_SYSTEM_MEMORY with usage 0
    // makes a staging texture of any format with texels (depth formats
    // too): it is never sampled, and its 2-D levels are surfaces that
    // GetRenderTargetData copies into.
    virtual Result CreateTexture(uint32_t type, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                 uint32_t usage, uint32_t format, uint32_t pool, ITexture** texture) = 0;
    // Pixel samplers 0 to 15, vertex samplers from VERTEX_SAMPLER_0; null
    // clears the sampler.
    virtual Result SetTexture(uint32_t sampler, ITexture* texture) = 0;

    // RESULT_INVALID_CALL for tokens that are not a shader of the kind;
    // RESULT_NOT_AVAILABLE (logged) for a shader the device cannot run.
    virtual Result CreateVertexShader(const uint32_t* tokens, uint32_t count, IVertexShader** shader) = 0;
    virtual Result CreatePixelShader(const uint32_t* tokens, uint32_t count, IPixelShader** shader) = 0;
    // Null: the fixed-function path for that stage.
    virtual Result SetVertexShader(IVertexShader* shader) = 0;
    virtual Result SetPixelShader(IPixelShader* shader) = 0;
    // count registers from first; RESULT_INVALID_CALL beyond the register file.
    virtual Result SetVertexShaderConstantF(uint32_t first, const float* values, uint32_t count) = 0;
    virtual Result SetVertexShaderConstantI(uint32_t first, const int32_t* values, uint32_t count) = 0;
    virtual Result SetVertexShaderConstantB(uint32_t first, const int32_t* values, uint32_t count) = 0;
    virtual Result SetPixelShaderConstantF(uint32_t first, const float* values, uint32_t count) = 0;
    virtual Result SetPixelShaderConstantI(uint32_t first, const int32_t* values, uint32_t count) = 0;
    virtual Result SetPixelShaderConstantB(uint32_t first, const int32_t* values, uint32_t count) = 0;
    // Samplers numbered as for SetTexture.
    virtual Result SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) = 0;
    virtual Result SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) = 0;
    // In back-buffer pixels from the top left; used while
    // RENDER_STATE_SCISSORTESTENABLE is on.
    virtual Result SetScissorRect(const Rect& rect) = 0;
    virtual Result SetStreamSourceFreq(uint32_t stream, uint32_t setting) = 0;
    // The fixed-function path's vertex format (0: the declaration's).
    virtual Result SetFVF(uint32_t fvf) = 0;
    virtual Result SetTransform(uint32_t state, const float matrix[16]) = 0;
    // Draws from the streams (and the indices) that are set.
    virtual Result DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual Result DrawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                        uint32_t startIndex, uint32_t primitiveCount) = 0;
    // Draws from caller memory (stream 0 only, which the call leaves unset).
    virtual Result DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) = 0;
    virtual Result DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t vertexCount,
                                          uint32_t primitiveCount, const void* indices, uint32_t indexFormat,
                                          const void* vertices, uint32_t stride) = 0;
};

// Window styles.
enum EWindowStyle : uint32_t {
    WINDOW_STYLE_FRAMED = 0,
    WINDOW_STYLE_BORDERLESS = 1,
    WINDOW_STYLE_FULLSCREEN = 2,
};

// A window's message procedure: returns 1 when it handled the message.
using WindowProc = int (*)(void* context, const WindowMsg& msg, intptr_t* result);

// The device window. Its messages reach the procedure on the thread that
// made the window, while that thread pumps events.
class IWindow : public IObject {
public:
    virtual uint32_t GetId() = 0;
    virtual const char* GetClassName() = 0;
    virtual void SetProc(WindowProc proc, void* context) = 0;
    virtual void SetTitle(const char* title) = 0;
    virtual void SetStyle(uint32_t style, bool topmost) = 0;
    // Client area position (screen) and size.
    virtual void Move(int32_t x, int32_t y, uint32_t width, uint32_t height) = 0;
    virtual void Show(bool show) = 0;
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    virtual bool IsMinimized() = 0;
    // The client area and the whole window with its frame, in screen
    // coordinates.
    virtual void GetClientRect(Rect* rect) = 0;
    virtual void GetWindowRect(Rect* rect) = 0;
    // A 32 x 32 colour cursor (ARGB words, rows from the top), or none.
    virtual void SetCursor(const uint32_t* argb, int32_t hotX, int32_t hotY) = 0;
    // Makes the window's cursor the shown one again, after another window
    // or a system cursor took its place.
    virtual void ShowCursor() = 0;
    virtual void ClipCursor(bool clip) = 0;
    // Destroys the window; the procedure gets WINDOW_MSG_DESTROY first.
    virtual void Destroy() = 0;
    virtual bool Exists() = 0;
};

constexpr uint32_t CURSOR_SIZE = 32;

class IDirect : public IObject {
public:
    virtual uint32_t GetAdapterCount() = 0;
    virtual Result GetAdapterIdentifier(uint32_t adapter, AdapterIdentifier* identifier) = 0;
    virtual uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) = 0;
    virtual Result EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index, DisplayMode* mode) = 0;
    virtual Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) = 0;
    virtual Result GetDeviceCaps(uint32_t adapter, uint32_t deviceType, Caps* caps) = 0;
    virtual Result CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                                     uint32_t checkFormat) = 0;
    // Whether a texture of the format can be made with the usage (0, or one
    // of render target, depth stencil and the two queries): RESULT_OK or
    // RESULT_NOT_AVAILABLE.
    virtual Result CheckTextureFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat, uint32_t usage,
                                      uint32_t format) = 0;
    // Whether a render target of the format can be drawn with the depth format.
    virtual Result CheckDepthStencilMatch(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                                          uint32_t renderTargetFormat, uint32_t depthFormat) = 0;
    virtual Result CheckDeviceMultiSampleType(uint32_t adapter, uint32_t deviceType, uint32_t format,
                                              uint32_t windowed, uint32_t samples, uint32_t* qualityLevels) = 0;
    virtual Result CreateDevice(uint32_t adapter, uint32_t deviceType, uint32_t window, uint32_t flags,
                                PresentParameters* params, IDevice** device) = 0;
    // The video memory the driver reports through its memory extension, in
    // bytes; 0 when it reports none.
    virtual uint64_t GetDriverVideoMemory() = 0;
    // The desktop's work area of the primary display.
    virtual void GetWorkArea(Rect* area) = 0;
    // A hidden window of the class with the title whose client area is the
    // rectangle. The class is the key under which the window keeps its
    // object in SDL's window data.
    virtual Result CreateDeviceWindow(const char* className, const char* title, const Rect& client,
                                      IWindow** window) = 0;
};

enum EBackend : uint32_t {
    BACKEND_GL = 0,
    BACKEND_RECORD = 1,
};

// The adapter object of a back end (one reference), or null when it cannot
// be had: no video, no OpenGL 3.3, or a missing library simulated with
// SetMissingForTest.
IDirect* Create(uint32_t backend);
void SetMissingForTest(bool missing);

// The PCI vendor and device ids of the first display device the kernel
// lists, 0 when they cannot be read.
void SysGetPciIds(uint32_t* vendorId, uint32_t* deviceId);
// The video memory the kernel reports for the first display device, in
// bytes; 0 when it reports none.
uint64_t SysGetVideoMemory();

}  // namespace rd9
