#pragma once
// The device side's shared records: the adapter descriptions and
// compatibility flags, the device context with its device window, and the
// driver interface.

#include "Core/Basics/Types.h"
#include "Engine/Gr/Dev/GrDevCommand.h"
#include "Engine/Gr/Dx9/Dx9.h"
#include "Kits/Gfx/Rd9.h"

struct WindowMsg;

//============================================================================
// Adapters
//============================================================================

// Compatibility flags.
constexpr uint32_t COMPAT_DISABLE_CLIP_PLANES = 0x1;
constexpr uint32_t COMPAT_SUPPRESS_SETCURSOR = 0x2;
constexpr uint32_t COMPAT_DISABLE_ANISOTROPIC = 0x10;
constexpr uint32_t COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING = 0x40;
constexpr uint32_t COMPAT_NO_LOCK_HINTS = 0x100;
constexpr uint32_t COMPAT_DISABLE_MULTISAMPLING = 0x200;
constexpr uint32_t COMPAT_DISABLE_PIXEL_SHADER_1 = 0x800;
constexpr uint32_t COMPAT_NO_RENDER_TARGET_FORMATS = 0x1000;
constexpr uint32_t COMPAT_NO_RESET_ON_REQUEST = 0x2000;
constexpr uint32_t COMPAT_PREFER_D16_WINDOWED = 0x4000;
constexpr uint32_t COMPAT_LIMIT_TEXTURE_FORMATS = 0x8000;
constexpr uint32_t COMPAT_DISABLE_VERTEX_SHADERS = 0x10000;
constexpr uint32_t COMPAT_SOFTWARE_SKINNING = 0x20000;
constexpr uint32_t COMPAT_SOFTWARE_VERTEX_SHADERS = 0x1000000;
constexpr uint32_t COMPAT_ASSUME_16MB = 0x2000000;
constexpr uint32_t COMPAT_ASSUME_64MB = 0x4000000;

// Operating-system codes of the rule table; 0 is none of them.
enum EDx9Os : uint32_t {
    DX9_OS_NONE = 0,
    DX9_OS_95 = 1,
    DX9_OS_98 = 2,
    DX9_OS_ME = 3,
    DX9_OS_2000 = 4,
    DX9_OS_XP = 5,
    DX9_OS_VISTA = 6,
    DX9_OS_7 = 7,
};

struct Dx9DeviceDesc {
    uint32_t adapter;
    uint32_t compatFlags;
    uint32_t deviceType;
    uint32_t devCaps;
    uint64_t driverVersion;
    uint32_t deviceId;
    uint32_t vendorId;
    uint32_t clipPlanes;
    uint32_t vertexConstants;
    uint32_t secondConstantLimit;
    uint32_t familyLevelA;
    uint32_t familyLevelB;
    uint32_t pixelShaderVersion;
    uint32_t textureStages;
    uint32_t vertexShaderVersion;
    uint32_t videoMemory;
};

// The operating-system code of a system version word (major | minor << 8).
uint32_t Dx9EnumOsCode(uint32_t versionWord);
// The family of a device by the device table (0: none) and its vendor
// class (0: none).
uint32_t Dx9EnumFamily(uint32_t vendorId, uint32_t deviceId);
uint32_t Dx9EnumVendorClass(uint32_t vendorId);
// The compatibility flags and family levels the tables give a device.
uint32_t Dx9CompatFlags(uint32_t vendorId, uint32_t deviceId, uint64_t driverVersion, uint32_t os,
                        uint32_t* levelA, uint32_t* levelB);
// driverVersion as product.version.subversion.build.
constexpr uint64_t Dx9DriverVersion(uint32_t product, uint32_t version, uint32_t subversion, uint32_t build) {
    return static_cast<uint64_t>(product) << 48 | static_cast<uint64_t>(version) << 32 |
           static_cast<uint64_t>(subversion) << 16 | build;
}
// The description of one adapter's device type from its capabilities, its
// identity and the operating system; false when the adapter is left out.
bool Dx9EnumDescribe(rd9::IDirect* d3d, uint32_t adapter, uint32_t deviceType, uint32_t os, Dx9DeviceDesc* desc);

int IDxBindAcquire();
void IDxBindRelease();
rd9::IDirect* IDxBindGetD3d();
bool IDxBindNvApiIsLoaded();
uint32_t IDxBindGetUserCount();
// The system version word the compatibility rules see (the test seam sets
// one of Windows's; this system has none of them).
void Dx9EnumSetOsVersionForTest(uint32_t versionWord);
void Dx9EnumResetVideoMemoryForTest();
uint32_t Dx9EnumGetDeviceCount();
int Dx9EnumGetDevice(uint32_t index, Dx9DeviceDesc* desc);
uint32_t Dx9EnumGetAdapterInfo(uint32_t deviceIndex, wchar* description, uint32_t length, uint32_t* devCaps,
                               uint32_t* videoMemory);
uint32_t Dx9EnumGetMode(uint32_t deviceIndex, uint32_t modeIndex, uint32_t* width, uint32_t* height,
                        uint32_t* bits, uint32_t* refresh);

// A device call whose failure must not happen: stops with
// "!FAILED(result), result = 0x%x".
void DxReportFailure(rd9::Result result, const char* file, unsigned line);

//============================================================================
// The device context
//============================================================================

constexpr uint32_t DX9_LIGHTS = 64;
constexpr uint32_t DX9_WINDS = 64;
constexpr uint32_t DX9_MAX_CLIP_PLANES = 6;
constexpr uint32_t DX9_PS_CONSTANTS = 32;
constexpr uint32_t DX9_VS_CONSTANTS = 61;

// A light of the frame's light table: its kind and its record.
constexpr uint32_t DDI_LIGHT_POINT = 0;
constexpr uint32_t DDI_LIGHT_PORTAL = 1;
constexpr uint32_t DDI_LIGHT_SH = 2;
constexpr uint32_t DDI_LIGHT_SPOT = 3;
constexpr uint32_t DDI_LIGHT_VOLUME = 4;
// The object layer's light records, as many floats as the largest needs.
struct GrDdiLightRecord {
    float values[32];
};
struct Dx9Light {
    uint32_t kind;
    GrDdiLightRecord record;
};
// A wind source: kind 0, position, inner and outer radius, strength.
struct GrDdiWind {
    uint32_t kind;
    float position[3];
    float innerRadius;
    float outerRadius;
    float strength;
};

struct Dx9FvfCache;
struct Dx9BufferAllocator;
struct Dx9TexState;
class CDx9ShaderDevice;
struct GrHud;
struct GrStereoManager;
struct WindowMsg;

struct Dx9Context {
    Dx9DeviceDesc desc;
    bool depthDisabled;
    rd9::IDevice* device;
    bool devLost;
    bool resetRequested;
    uint32_t frameCount;
    uint32_t frameTextureBytes;
    uint32_t textureBytes;
    uint32_t videoMemory;
    bool inScene;
    uint32_t depthFormat;
    bool depthHasStencil;
    bool softwareVertexProcessing;
    uint32_t multiSampleType;
    uint32_t multiSampleQuality;
    uint32_t backBufferFormat;
    rd9::DisplayMode desktopMode;
    rd9::Rect workArea;
    rd9::DisplayMode currentMode;
    rd9::SurfaceDesc backBufferDesc;
    rd9::ISurface* backBuffer;
    rd9::ISurface* depthSurface;
    rd9::ISurface* readBack;
    void* renderTarget;  // null: the back buffer
    uint32_t extraTargets;  // colour targets set after the first by the last command 24
    rd9::ITexture* nullTarget;  // null-format target of the shadow-map form
    float viewport[4];   // x0, y0, x1, y1 (y up from the bottom)
    float clipPlanes[DX9_MAX_CLIP_PLANES][4];
    uint32_t clipPlaneCount;
    uint32_t frustumId;
    float frustumMatrix[4][4];
    // The device window.
    uint32_t devMode;
    // The mode the device was last made or reset in.
    uint32_t deviceMode;
    rd9::IWindow* devWindow;
    rd9::Rect devRect;
    rd9::Rect insets;
    bool hasColorCursor;
    // Stored command values.
    float envBlock[4][4];  // A - B, B, C, s four times
    uint32_t envKind;
    float envScale[3];
    float envOffset[3];
    uint32_t envZero[2];
    float direction[3];
    float directionLength;
    float directionScaled[3];
    float directionStrength;
    float vector[3];
    uint32_t drawFlags;
    uint32_t drawFlags2;
    uint32_t qualityLevel;
    bool trilinearWanted;
    float psConstants[DX9_PS_CONSTANTS][4];
    float vsConstants[DX9_VS_CONSTANTS][4];
    float timeValue;
    uint32_t boneLimit;
    Dx9Light lights[DX9_LIGHTS];
    GrDdiWind effectWind[DX9_WINDS];
    float debugMatrix[4][4];
    float uiTransform[4][4];
    // The declarations by device vertex-format code, and the current code
    // (0: none set since the last state reset).
    Dx9FvfCache* fvfCache;
    uint32_t currentFvf;
    Dx9BufferAllocator* bufferAllocator;
    Dx9TexState* texState;
    CDx9ShaderDevice* shaderDevice;
    GrHud* perfHud;  // made by the first show command
    GrStereoManager* stereo;  // replaced at each device creation
};

extern Dx9Context* s_dxContext;
// Set while a device update (apply) runs.
extern bool s_updating;
extern uint32_t s_liveWindows;

// Commands of the context (record layouts in GrDevCommand.h).
uint32_t Dx9ContextCreate(uint32_t deviceIndex);
void Dx9ContextDestroy();
// Applies changed metrics: 1 when done, 0 when it could not be.
int Dx9Apply(Dx9Context* context, uint32_t mask);
uint32_t Dx9BeginScene(Dx9Context* context);
void Dx9EndScene(Dx9Context* context);
void Dx9RequestReset(Dx9Context* context);
// Records a device object's bytes in the video-memory arena; the result is
// the record's key (null when none could be made) for Dx9UntrackVideoMemory.
void* Dx9TrackVideoMemory(uint32_t bytes, uint32_t category, const char* file, unsigned line);
void Dx9UntrackVideoMemory(void* key);
void Dx9ReadDesktopMode(Dx9Context* context);
uint32_t Dx9CmdClear(const GrCmdClear& cmd);
uint32_t Dx9CmdClipPlanes(const GrCmdClipPlanes& cmd);
uint32_t Dx9CmdDisableCaps(const GrCmdWord& cmd);
uint32_t Dx9CmdEnvParams(const GrCmdEnvParams& cmd);
uint32_t Dx9CmdAdapterId(const GrCmdAdapterId& cmd);
uint32_t Dx9CmdReset();
uint32_t Dx9CmdPresent(const GrCmdWord& cmd);
uint32_t Dx9CmdReadPixels(const GrCmdReadPixels& cmd);
uint32_t Dx9CmdApplyState(const GrCmdWord& cmd);
uint32_t Dx9CmdSetTargets(const GrCmdTargets& cmd);
uint32_t Dx9CmdViewport(const GrCmdViewport& cmd);
uint32_t Dx9CmdDirection(const GrCmdDirection& cmd);
uint32_t Dx9CmdCopySurface(const GrCmdCopySurface& cmd);
uint32_t Dx9CmdCopyDepth(const GrCmdCopyDepth& cmd);
uint32_t Dx9CmdTexture(const GrCmdTexture& cmd);
// The performance HUD: commands 19 and 44, the end of a frame, the release
// of a graph id, the full release and the window's keys.
uint32_t Dx9CmdPerfHud(const GrCmdWord& cmd);
uint32_t Dx9CmdPerfGraph(const GrCmdPerfGraph& cmd);
void Dx9PerfHudDrawFrame(Dx9Context* context);
void Dx9PerfHudReleaseGraph(Dx9Context* context, uint32_t graphId);
void Dx9PerfHudDestroy(Dx9Context* context);
void Dx9PerfHudWindowMessage(Dx9Context* context, const WindowMsg& msg);
// The format of the device's display mode.
uint32_t Dx9GetDisplayFormat();
// The frustum the clip planes are given in (DDI_INVALID_ID with no matrix:
// the planes as they are), and the current one.
void Dx9SetFrustum(uint32_t frustumId, const float (*matrix)[4]);
uint32_t Dx9GetFrustumId();
// The viewport handler of command 31 (applyNow set).
uint32_t Dx9SetViewportRect(Dx9Context* context, const float rect[4], bool applyNow);
// The gamma ramp metric 4 asks for; the lowest bit of each channel's last
// entry flips when it equals the current ramp.
void Dx9BuildGammaRamp(uint32_t gamma, const rd9::GammaRamp& current, rd9::GammaRamp* ramp);
// The viewport in pixels of a target of width x height.
rd9::Viewport Dx9ViewportPixels(const float rect[4], uint32_t width, uint32_t height);
// The shaders' time value of a UTC file time: seconds within 8 hours.
float Dx9TimeValue(uint64_t fileTime);
// The crash-report text of the device.
void Dx9FormatDeviceInfo(const Dx9DeviceDesc& desc, const rd9::AdapterIdentifier& id, uint32_t videoMemory,
                         wchar* text, uint32_t chars);

//============================================================================
// Device vertex formats and declarations
//============================================================================

constexpr uint32_t D3DFVF_XYZ = 0x0002;
constexpr uint32_t D3DFVF_XYZB1 = 0x0006;
constexpr uint32_t D3DFVF_POSITION_MASK = 0x400E;
constexpr uint32_t D3DFVF_NORMAL = 0x0010;
constexpr uint32_t D3DFVF_DIFFUSE = 0x0040;
constexpr uint32_t D3DFVF_TEXCOUNT_MASK = 0x0F00;
constexpr uint32_t D3DFVF_TEXCOUNT_SHIFT = 8;
constexpr uint32_t D3DFVF_LASTBETA_D3DCOLOR = 0x8000;
constexpr uint32_t D3DFVF_TANGENT = 0x10000;
constexpr uint32_t D3DFVF_BITANGENT = 0x20000;
constexpr uint32_t D3DFVF_TANGENT_FRAME = 0x40000;
constexpr uint32_t D3DFVF_WEIGHTS4 = 0x80000;
constexpr uint32_t D3DFVF_INSTANCE_MATRIX = 0x200000;
constexpr uint32_t D3DFVF_INSTANCE_COLOR = 0x400000;
constexpr uint32_t D3DFVF_TEXCOUNT_F16_SHIFT = 24;

// The device code of a vertex-format word; 0 with an Error line for a word
// no declaration can describe (compressed fields, bits 24, 25, 27 or the
// 11-11-10 frame, a group without a position, float and half sets
// together, a frame beside a normal, tangent or bitangent).
uint32_t Dx9FvfFromGrFvf(uint32_t grfvf);
// The elements of a code's declaration, the end included; returns their
// count (at most rd9::MAX_DECL_ELEMENTS).
uint32_t Dx9FvfBuildElements(uint32_t code, rd9::VertexElement* elements);
rd9::IVertexDeclaration* Dx9FvfCreateDeclaration(Dx9Context* context, uint32_t code);
// Makes a code's declaration current, creating and caching it on first
// use; a declaration the device refuses is not cached and leaves the
// device's as it was (RESULT_OK).
rd9::Result Dx9FvfSetVertexFormat(Dx9Context* context, uint32_t code);
uint32_t Dx9FvfDeclarationCount(const Dx9Context* context);
void Dx9FvfDestroyDeclarations(Dx9Context* context);
void Dx9ResetCurrentFvf(Dx9Context* context);

//============================================================================
// The device window
//============================================================================

constexpr const char DX9_WINDOW_CLASS[] = "Holbrake_Dx_Window_Class";

int Dx9WindowCreate(Dx9Context* context);
void Dx9WindowSetStyle(Dx9Context* context);
void Dx9WindowComputeRect(Dx9Context* context);
void Dx9WindowMove(Dx9Context* context);
void Dx9WindowDestroy(Dx9Context* context);
void Dx9CursorUpdate(Dx9Context* context);
void Dx9CursorSetImage(const void* pixels, uint32_t format, uint32_t width, uint32_t height);
void Dx9CursorSetHotspot(int32_t x, int32_t y);
uint32_t Dx9WindowInputMethod(Dx9Context* context, const GrCmdInputMethod& cmd);
uint32_t Dx9CmdGetWindow(const GrCmdGetWindow& cmd);
uint32_t Dx9CmdMinimize();
// The device window's procedure (also called by tests through the window).
int Dx9WindowProc(void* context, const WindowMsg& msg, intptr_t* result);

//============================================================================
// The driver interface
//============================================================================

class IGrDdi {
public:
    virtual uint32_t DrawLines(uint32_t lineCount, const void* vertices) = 0;
    virtual void ClearLights() = 0;
    virtual void SetPointLight(uint32_t index, const GrDdiLightRecord& light) = 0;
    virtual void SetShLight(uint32_t index, const GrDdiLightRecord& light) = 0;
    virtual void SetWind(uint32_t index, const GrDdiWind& wind) = 0;
    virtual uint32_t BeginQuery(uint32_t index) = 0;
    virtual uint32_t CreateQuery(uint32_t index) = 0;
    virtual void ReleaseQuery(uint32_t index) = 0;
    virtual uint32_t DrawTriangles(uint32_t vertexCount, const float* vertices, uint32_t triangleCount,
                                   const uint32_t* indices) = 0;
    virtual void EndQuery(uint32_t index) = 0;
    virtual uint32_t GetQueryResult(uint32_t index, uint32_t wait, uint32_t* pixels) = 0;
    virtual void SetDebugMatrix(const float view[4][4], const float projection[4][4]) = 0;
    virtual uint32_t ShaderCommand(uint32_t shaderIndex) = 0;
    virtual uint32_t GetTextureLevel(void* texture, uint32_t level, void* out1, void* out2) = 0;
    virtual uint32_t UpdateTexture(void* texture, uint32_t a, uint32_t count, const void* data) = 0;
    virtual uint32_t DrawUi(const void* args) = 0;
    virtual uint32_t DrawUiBuffered(const void* args) = 0;
    virtual void GetViewport(float rect[4]) = 0;
    virtual void SetUiTransform(const float a[4][4], const float b[4][4]) = 0;
    virtual void SetViewportNow(const float rect[4]) = 0;
    virtual void SetCursorImage(const void* pixels, uint32_t format, uint32_t width, uint32_t height) = 0;
    virtual void SetCursorHotspot(int32_t x, int32_t y) = 0;

protected:
    virtual ~IGrDdi() = default;
};

// The driver interface of the device (null outside commands 15 to 8); the
// first caller binds the device thread.
IGrDdi* Dx9GetDdi();
void Dx9DdiCreate();
void Dx9DdiDestroy();
void Dx9ReleaseQueries();
// Changes with every driver interface made (0 while there is none): a
// query slot created under another serial does not exist any more.
uint32_t Dx9DdiGetSerial();
// The perf counter of the query reads (test seam: counters 14, 15, 16).
uint32_t Dx9DdiGetQueryCounter(uint32_t counter);
// The seconds a blocking query wait may take in a frame (test seam).
void Dx9DdiSetQueryWaitLimitForTest(double seconds);
// Memory of geosets and buffers: the caller's, or size bytes of the arena
// (-1: arena 2) with the category.
void* Dx9AllocGeosetMemory(uint32_t size, void* memory, uint32_t category);
void* Dx9AllocBufferMemory(uint32_t size, void* memory, uint32_t category, int32_t arena);
// Command 41: releases the device object made for an id.
uint32_t Dx9ReleaseId(const GrCmdReleaseId& cmd);
