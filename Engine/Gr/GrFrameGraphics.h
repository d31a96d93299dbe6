#pragma once
// What the UI frame system uses of the graphics device, the graphics object
// layer and the image library, gathered behind one interface so that the
// frame system can run on a recording device in tests.
//
// The installed default is the graphics layer itself: the display-mode,
// viewport, drawing and read-back calls go to the device front end (nothing
// is drawn or read while there is no device), objects are the layer's
// geosets, models, materials and textures (file textures load as the
// layer's own do), and the transforms its stack. The image operations it
// offers are the ones the frame capture needs (32-bit ARGB and 24-bit RGB
// memory, conversion between them, ".bmp" files).
//
// Every creating operation returns an object with one reference held by the
// caller; HandleRelease drops one.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Img/ImgFormat.h"

class CRefObject;
class CIGrModel;
class CIGrMaterial;
class CIGrTexture;
class CIGrGeoset;

// Image formats are the image library's (GR_FORMAT_ARGB_8888, _RGB_888).

// Vertex formats: position with one, and with four, texture coordinate sets.
constexpr uint32_t GR_FVF_XYZ_TEX1 = 0x101;
constexpr uint32_t GR_FVF_XYZ_TEX4 = 0xF01;

// Display mode and metrics the frame capture sets.
constexpr uint32_t GR_MODE_CAPTURE = 1;
constexpr uint32_t GR_MODE_METRIC_RENDER_WIDTH = 11;
constexpr uint32_t GR_MODE_METRIC_RENDER_HEIGHT = 12;

namespace Gr {

class IFrameGraphics {
public:
    virtual ~IFrameGraphics() = default;

    // Device.
    // The active device object, or null when there is none.
    virtual CRefObject* ActiveDevice() = 0;
    virtual void GrSetMode(uint32_t mode) = 0;
    virtual void GrSetModeMetric(uint32_t mode, uint32_t metric, uint32_t value) = 0;
    // Submits pending device state; 0 on failure.
    virtual int GrFlushState() = 0;
    // A viewport in 0..1 units (x0, y0 >= 0, x1 >= x0, y1 >= y0).
    virtual void GrSetViewport(const RectF& viewport) = 0;
    virtual void GrDrawModels(uint32_t count, CIGrModel* const* models, CIGrTexture* target, uint32_t flags) = 0;
    // Copies the back buffer into bits in an uncompressed format; 0 when
    // nothing was read.
    virtual int GrReadPixels(uint32_t format, uint32_t width, uint32_t height, void* bits) = 0;

    // Font manager.
    virtual float FontMgrGetUiScale() = 0;
    virtual int32_t FontMgrGetScaleSetting() = 0;
    virtual void FontMgrSetLanguage(int32_t language) = 0;
    virtual void FontMgrSetScaleSetting(int32_t value) = 0;

    // Objects.
    virtual void HandleAddRef(void* object) = 0;
    virtual void HandleRelease(void* object) = 0;
    virtual CIGrGeoset* GrGeosetCreateMulti(uint32_t bufferCount, const uint32_t* formats, uint32_t vertexCount,
                                            const void* vertices, uint32_t indexCount, const uint16_t* indices,
                                            uint32_t category) = 0;
    virtual CIGrModel* GrModelCreate(uint32_t count, CIGrGeoset* const* geosets, CIGrMaterial* const* materials) = 0;
    virtual void GrModelSetTag(CIGrModel* model, uint32_t tag, uint32_t tokenType) = 0;
    virtual void GrModelSetKind(CIGrModel* model, uint32_t kind) = 0;
    virtual void GrModelSetOpacity(CIGrModel* model, uint32_t opacity) = 0;
    // Colour bytes blue, green, red, alpha.
    virtual void GrModelSetColor(CIGrModel* model, const uint8_t* colour) = 0;
    virtual void GrModelSetMaterial(CIGrModel* model, CIGrMaterial* material) = 0;
    virtual void GrModelSetConstant(CIGrModel* model, uint32_t constantId, const float* value4) = 0;
    virtual void GrModelSetStereoDepth(CIGrModel* model, float depth) = 0;
    // Two rows of four floats.
    virtual void GrModelSetTextureTransform(CIGrModel* model, uint32_t texInputIndex, const float* rows) = 0;
    // The current world transform becomes the model's transform index.
    virtual void GrModelSetWorldTransform(CIGrModel* model, uint32_t index) = 0;
    // The current view frustum and transforms become the model's.
    virtual void GrModelSetCurrentFrustum(CIGrModel* model) = 0;
    virtual CIGrMaterial* GrMaterialCreateTextured(CIGrTexture* texture, uint32_t variantFlags, uint32_t flags,
                                                   uint32_t sortOrder) = 0;
    // The same with a memory category; a white texture when none is given.
    virtual CIGrMaterial* GrMaterialCreateTexturedEx(CIGrTexture* texture, uint32_t variantFlags, uint32_t flags,
                                                     uint32_t sortOrder, uint32_t category) = 0;
    // A solid-colour texture of the colour bytes blue, green, red, alpha.
    virtual CIGrTexture* GrBuildColorTexture(const uint8_t* colour, uint32_t flags, uint32_t category) = 0;
    // A texture that loads from the file, or null.
    virtual CIGrTexture* GrTex2dCreateFromFile(const wchar* fileName, uint32_t flags, uint32_t category) = 0;
    // Whether a texture has finished loading (or failed to and stands in).
    virtual bool GrTextureIsLoaded(const CIGrTexture* texture) = 0;

    // The cursor: the device's capability flags (GR_CURSOR_CAP_*); the
    // hardware cursor from a cursor texture (main-memory pixels), shown once
    // it is loaded, null hiding it; the built-in 32 x 32 image.
    virtual uint32_t GrQueryCursorCaps() = 0;
    virtual void GrTex2dSetCursor(CIGrTexture* texture, int32_t hotspotX, int32_t hotspotY) = 0;
    virtual CIGrTexture* GrTexCreateCursorPlaceholder() = 0;

    // Transform stack (GR_TRANSFORM_*).
    virtual void GrTransIdentity(uint32_t transform) = 0;
    virtual void GrTransOrtho(uint32_t transform, const RectF& rect, float nearZ, float farZ) = 0;
    virtual void GrTransRotate(uint32_t transform, const Vec3& axis, float angle) = 0;
    virtual void GrTransTranslate(uint32_t transform, const Vec3& offset) = 0;
    virtual void GrTransScaleTranslate(uint32_t transform, const Vec3& scale, const Vec3& offset) = 0;

    // Image library. Image memory holds the pixels of level 0, rows top
    // first without padding.
    virtual void* GrImageAlloc(uint32_t format, uint32_t width, uint32_t height, uint32_t levels) = 0;
    virtual void GrImageFree(void* image) = 0;
    // Converts between two uncompressed formats of the same size; 0 when the
    // conversion is not offered.
    virtual int GrImageBlt(void* dest, uint32_t destFormat, const void* source, uint32_t sourceFormat, uint32_t width,
                           uint32_t height, uint32_t levels, uint32_t flags) = 0;
    // Writes the image in the format its file name's extension names; 0 on
    // failure (logged).
    virtual int GrImageWriteFile(const wchar* fileName, const void* bits, uint32_t format, uint32_t width,
                                 uint32_t height, uint32_t mipCount, uint32_t flags, uint32_t options) = 0;
};

// The layer. Test devices derive from it to keep the image operations.
class CFrameGraphics : public IFrameGraphics {
public:
    CRefObject* ActiveDevice() override;
    void GrSetMode(uint32_t mode) override;
    void GrSetModeMetric(uint32_t mode, uint32_t metric, uint32_t value) override;
    int GrFlushState() override;
    void GrSetViewport(const RectF& viewport) override;
    void GrDrawModels(uint32_t count, CIGrModel* const* models, CIGrTexture* target, uint32_t flags) override;
    int GrReadPixels(uint32_t format, uint32_t width, uint32_t height, void* bits) override;

    float FontMgrGetUiScale() override;
    int32_t FontMgrGetScaleSetting() override;
    void FontMgrSetLanguage(int32_t language) override;
    void FontMgrSetScaleSetting(int32_t value) override;

    void HandleAddRef(void* object) override;
    void HandleRelease(void* object) override;
    CIGrGeoset* GrGeosetCreateMulti(uint32_t bufferCount, const uint32_t* formats, uint32_t vertexCount,
                                    const void* vertices, uint32_t indexCount, const uint16_t* indices,
                                    uint32_t category) override;
    CIGrModel* GrModelCreate(uint32_t count, CIGrGeoset* const* geosets, CIGrMaterial* const* materials) override;
    void GrModelSetTag(CIGrModel* model, uint32_t tag, uint32_t tokenType) override;
    void GrModelSetKind(CIGrModel* model, uint32_t kind) override;
    void GrModelSetOpacity(CIGrModel* model, uint32_t opacity) override;
    void GrModelSetColor(CIGrModel* model, const uint8_t* colour) override;
    void GrModelSetMaterial(CIGrModel* model, CIGrMaterial* material) override;
    void GrModelSetConstant(CIGrModel* model, uint32_t constantId, const float* value4) override;
    void GrModelSetStereoDepth(CIGrModel* model, float depth) override;
    void GrModelSetTextureTransform(CIGrModel* model, uint32_t texInputIndex, const float* rows) override;
    void GrModelSetWorldTransform(CIGrModel* model, uint32_t index) override;
    void GrModelSetCurrentFrustum(CIGrModel* model) override;
    CIGrMaterial* GrMaterialCreateTextured(CIGrTexture* texture, uint32_t variantFlags, uint32_t flags,
                                           uint32_t sortOrder) override;
    CIGrMaterial* GrMaterialCreateTexturedEx(CIGrTexture* texture, uint32_t variantFlags, uint32_t flags,
                                             uint32_t sortOrder, uint32_t category) override;
    CIGrTexture* GrBuildColorTexture(const uint8_t* colour, uint32_t flags, uint32_t category) override;
    CIGrTexture* GrTex2dCreateFromFile(const wchar* fileName, uint32_t flags, uint32_t category) override;
    bool GrTextureIsLoaded(const CIGrTexture* texture) override;
    uint32_t GrQueryCursorCaps() override;
    void GrTex2dSetCursor(CIGrTexture* texture, int32_t hotspotX, int32_t hotspotY) override;
    CIGrTexture* GrTexCreateCursorPlaceholder() override;

    void GrTransIdentity(uint32_t transform) override;
    void GrTransOrtho(uint32_t transform, const RectF& rect, float nearZ, float farZ) override;
    void GrTransRotate(uint32_t transform, const Vec3& axis, float angle) override;
    void GrTransTranslate(uint32_t transform, const Vec3& offset) override;
    void GrTransScaleTranslate(uint32_t transform, const Vec3& scale, const Vec3& offset) override;

    void* GrImageAlloc(uint32_t format, uint32_t width, uint32_t height, uint32_t levels) override;
    void GrImageFree(void* image) override;
    int GrImageBlt(void* dest, uint32_t destFormat, const void* source, uint32_t sourceFormat, uint32_t width,
                   uint32_t height, uint32_t levels, uint32_t flags) override;
    int GrImageWriteFile(const wchar* fileName, const void* bits, uint32_t format, uint32_t width, uint32_t height,
                         uint32_t mipCount, uint32_t flags, uint32_t options) override;
};

}  // namespace Gr

// The installed layer (the built-in CFrameGraphics unless replaced).
Gr::IFrameGraphics* GrFrameGraphics();
// Installs a layer in place of the built-in one (null: built-in again).
void GrFrameGraphicsSet(Gr::IFrameGraphics* graphics);

// Bytes per pixel of an uncompressed format the layer offers, 0 for others.
uint32_t GrImageFormatBytes(uint32_t format);
