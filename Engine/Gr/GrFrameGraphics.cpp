/*
 * Implements the frame system's graphics interface by forwarding most calls to the global graphics
 * functions, the font manager and reference-counted objects. Callers fetch the installed
 * implementation through GrFrameGraphics, which returns the built-in object until
 * GrFrameGraphicsSet swaps in another. Viewport, draw and read-back calls are dropped while no
 * device is active; the other forwards carry no such check. Image calls add logic of their own:
 * GrImageFormatBytes decides which formats are accepted, GrImageAlloc sizes memory with it, and
 * GrImageWriteFile hands ".bmp" names to a local bitmap writer.
 */
#include "Engine/Gr/GrFrameGraphics.h"

#include "Engine/Gr/GrCursor.h"

#include "Core/Basics/Ref.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrFontMgr.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexFile.h"

#include <cstdio>
#include <vector>

namespace {

Gr::CFrameGraphics s_builtIn;
// Never null: it starts at the built-in object and GrFrameGraphicsSet turns null back into it, so
// callers can use the result of GrFrameGraphics unchecked.
Gr::IFrameGraphics* s_graphics = &s_builtIn;

// The two headers are written back to back as 54 bytes, which is also the offset where the pixels
// start.
constexpr uint32_t BMP_FILE_HEADER_BYTES = 14;
constexpr uint32_t BMP_INFO_HEADER_BYTES = 40;

// Stores the low 16 bits, low byte first, whatever the host's byte order, because bitmap fields
// are little-endian. Higher bits are cut off by the casts, which Put32 relies on when it passes
// its whole value for the low half.
void Put16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Low half first: 0x12345678 is stored as 78 56 34 12.
void Put32(uint8_t* at, uint32_t value) {
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

// The length test has to come first: the lengths are unsigned, so a name shorter than the
// extension would otherwise wrap the offset. For "a.bmp" and ".bmp" the comparison starts at 5 - 4
// = 1.
bool HasExtension(const wchar* name, const wchar* extension) {
    const uint32_t length = StrLen(name);
    const uint32_t extLength = StrLen(extension);
    return length >= extLength && !StrCmpI(name + length - extLength, extension);
}

// A 24-bit bottom-up bitmap of rows given top first, in either of the two
// formats the layer offers (bytes blue, green, red[, alpha]).
int WriteBmp(const wchar* fileName, const uint8_t* bits, uint32_t format, uint32_t width, uint32_t height) {
    const uint32_t pixelBytes = GrImageFormatBytes(format);
    // The 0x4000 limit also keeps the 32-bit sizes below from overflowing: at 16384 x 16384 a row
    // takes 49152 bytes and the image 805306368.
    if (!pixelBytes || !width || !height || width > 0x4000 || height > 0x4000) {
        LogPrintf(LOG_ERROR, "GrImageWriteFile: cannot write a %ux%u image of format %u as a bitmap", width, height,
                  format);
        return 0;
    }
    char path[1024];
    // A name too long for the buffer is refused instead of cut short, which could create a
    // different file.
    if (StrUtf8Bytes(fileName) > sizeof(path)) {
        LogPrintf(LOG_ERROR, "GrImageWriteFile: the file name is too long");
        return 0;
    }
    StrUtf16ToUtf8(path, fileName, sizeof(path));
    // Replacing single bytes is sound in UTF-8, since the bytes of a multi-byte character all have
    // the top bit set and cannot equal a backslash.
    for (char* c = path; *c; ++c) {
        if (*c == '\\')
            *c = '/';
    }
    FILE* file = fopen(path, "wb");
    if (!file) {
        LogPrintf(LOG_ERROR, "GrImageWriteFile: cannot create \"%s\"", path);
        return 0;
    }
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16,
    // a width of 4 needs 12 and stays at 12.
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * height;
    // Zero filling matters: the fields not set below, such as the reserved words, the compression
    // type (0 is uncompressed) and the palette counts, must be 0.
    uint8_t header[BMP_FILE_HEADER_BYTES + BMP_INFO_HEADER_BYTES] = {};
    header[0] = 'B';
    header[1] = 'M';
    Put32(header + 2, sizeof(header) + imageBytes);
    Put32(header + 10, sizeof(header));
    uint8_t* info = header + BMP_FILE_HEADER_BYTES;
    Put32(info, BMP_INFO_HEADER_BYTES);
    Put32(info + 4, width);
    // A positive height declares the rows bottom-up, which the row loop below has to match.
    Put32(info + 8, height);
    // One plane of 24 bits per pixel, whatever the source format.
    Put16(info + 12, 1);
    Put16(info + 14, 24);
    Put32(info + 20, imageBytes);
    // Horizontal and vertical resolution in pixels per metre, about 72 per inch.
    Put32(info + 24, 2835);
    Put32(info + 28, 2835);
    bool ok = fwrite(header, sizeof(header), 1, file) == 1;
    // One row buffer is reused for the whole image. The loop writes just width * 3 bytes of it, so
    // the padding at the end keeps its initial zeros.
    uint8_t* row = static_cast<uint8_t*>(MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, rowBytes, MEM_CATEGORY_UNCATEGORIZED));
    // Runs y from height - 1 down to 0, testing before the decrement so that the unsigned counter
    // ends the loop properly. A failed header or row write clears ok and stops it.
    for (uint32_t y = height; ok && y-- > 0;) {
        const uint8_t* source = bits + static_cast<size_t>(y) * width * pixelBytes;
        for (uint32_t x = 0; x < width; ++x) {
            // Both formats begin with blue, green, red, the order a bitmap stores, so no swap is
            // needed. With four-byte pixels, x = 2 reads bytes 8 to 10 and writes 6 to 8, leaving
            // out alpha.
            row[x * 3] = source[x * pixelBytes];
            row[x * 3 + 1] = source[x * pixelBytes + 1];
            row[x * 3 + 2] = source[x * pixelBytes + 2];
        }
        ok = fwrite(row, rowBytes, 1, file) == 1;
    }
    MemFree(row);
    // Output is buffered, so a write error may first show up when closing; ignoring the result
    // could report success for an incomplete file.
    if (fclose(file) != 0)
        ok = false;
    if (!ok)
        LogPrintf(LOG_ERROR, "GrImageWriteFile: writing \"%s\" failed", path);
    return ok ? 1 : 0;
}

}  // namespace

// The zero result is how WriteBmp and GrFrameGraphics's GrImageBlt reject a format. A format added
// here is accepted by both at once, and WriteBmp takes its first three bytes as blue, green, red.
uint32_t GrImageFormatBytes(uint32_t format) {
    switch (format) {
        case GR_FORMAT_ARGB_8888:
            return 4;
        case GR_FORMAT_RGB_888:
            return 3;
        default:
            return 0;
    }
}

Gr::IFrameGraphics* GrFrameGraphics() {
    return s_graphics;
}

// Keeps just the pointer and takes no ownership, so the object must outlive its installation; pass
// null before destroying it.
void GrFrameGraphicsSet(Gr::IFrameGraphics* graphics) {
    s_graphics = graphics ? graphics : &s_builtIn;
}

namespace Gr {

CRefObject* CFrameGraphics::ActiveDevice() {
    return GrGetActiveDevice();
}

// The leading :: in these forwards is essential: the member hides the global function of the same
// name, and an unqualified call would recurse into itself.
void CFrameGraphics::GrSetMode(uint32_t mode) {
    ::GrSetMode(mode);
}

void CFrameGraphics::GrSetModeMetric(uint32_t mode, uint32_t metric, uint32_t value) {
    ::GrSetModeMetric(mode, metric, value);
}

int CFrameGraphics::GrFlushState() {
    return ::GrFlushState();
}

void CFrameGraphics::GrSetViewport(const RectF& viewport) {
    if (GrGetActiveDevice())
        ::GrSetViewport(GrRect{viewport.x0, viewport.y0, viewport.x1, viewport.y1});
}

void CFrameGraphics::GrDrawModels(uint32_t count, CIGrModel* const* models, CIGrTexture* target,
                                       uint32_t flags) {
    if (count && GrGetActiveDevice())
        ::GrDrawModels(count, models, target, flags);
}

int CFrameGraphics::GrReadPixels(uint32_t format, uint32_t width, uint32_t height, void* bits) {
    // Without a device the result is 0 and bits is left untouched.
    return GrGetActiveDevice() ? ::GrReadPixels(format, width, height, bits) : 0;
}

float CFrameGraphics::FontMgrGetUiScale() {
    return FontMgrContext()->GetScale();
}

int32_t CFrameGraphics::FontMgrGetScaleSetting() {
    return FontMgrContext()->GetScaleStep();
}

void CFrameGraphics::FontMgrSetLanguage(int32_t language) {
    // Negative languages become 0, as the cast alone would turn -1 into 4294967295.
    FontMgrContext()->SetLanguage(language < 0 ? 0u : uint32_t(language));
}

void CFrameGraphics::FontMgrSetScaleSetting(int32_t value) {
    FontMgrContext()->SetScaleStep(value);
}

// The layer's objects are all counted objects.
void CFrameGraphics::HandleAddRef(void* object) {
    ASSERTMSG(object, "object");
    // The cast from void* adjusts nothing, so the pointer passed in must be the address of the
    // object's CRefObject part. Null is skipped even where the assertion lets execution continue.
    if (object)
        static_cast<CRefObject*>(object)->AddRef();
}

void CFrameGraphics::HandleRelease(void* object) {
    ASSERTMSG(object, "object");
    if (object)
        static_cast<CRefObject*>(object)->Release();
}

CIGrGeoset* CFrameGraphics::GrGeosetCreateMulti(uint32_t bufferCount, const uint32_t* formats,
                                                     uint32_t vertexCount, const void* vertices, uint32_t indexCount,
                                                     const uint16_t* indices, uint32_t category) {
    return ::GrGeosetCreateMulti(bufferCount, formats, vertexCount, vertices, indexCount, indices, category);
}

CIGrModel* CFrameGraphics::GrModelCreate(uint32_t count, CIGrGeoset* const* geosets,
                                              CIGrMaterial* const* materials) {
    // An array of CIGrGeoset pointers cannot be passed as an array of CIGrIdObject pointers, so
    // each element is converted into a temporary array. It lives only until this function returns.
    std::vector<CIGrIdObject*> geometries(geosets, geosets + count);
    return ::GrModelCreate(count, geometries.data(), materials, 0, nullptr, nullptr);
}

void CFrameGraphics::GrModelSetTag(CIGrModel* model, uint32_t tag, uint32_t tokenType) {
    ::GrModelSetTag(model, tag, tokenType);
}

void CFrameGraphics::GrModelSetKind(CIGrModel* model, uint32_t kind) {
    ::GrModelSetKind(model, kind);
}

void CFrameGraphics::GrModelSetOpacity(CIGrModel* model, uint32_t opacity) {
    ::GrModelSetOpacity(model, opacity);
}

void CFrameGraphics::GrModelSetColor(CIGrModel* model, const uint8_t* colour) {
    ::GrModelSetColor(model, colour);
}

void CFrameGraphics::GrModelSetMaterial(CIGrModel* model, CIGrMaterial* material) {
    ::GrModelSetMaterial(model, material);
}

void CFrameGraphics::GrModelSetConstant(CIGrModel* model, uint32_t constantId, const float* value4) {
    ::GrModelSetConstant(model, constantId, value4);
}

void CFrameGraphics::GrModelSetStereoDepth(CIGrModel* model, float depth) {
    ::GrModelSetStereoDepth(model, depth);
}

void CFrameGraphics::GrModelSetTextureTransform(CIGrModel* model, uint32_t texInputIndex, const float* rows) {
    ::GrModelSetTextureTransform(model, texInputIndex, rows);
}

void CFrameGraphics::GrModelSetWorldTransform(CIGrModel* model, uint32_t index) {
    ::GrModelSetWorldTransform(model, index);
}

void CFrameGraphics::GrModelSetCurrentFrustum(CIGrModel* model) {
    ::GrModelSetCurrentFrustum(model);
}

CIGrMaterial* CFrameGraphics::GrMaterialCreateTextured(CIGrTexture* texture, uint32_t variantFlags,
                                                            uint32_t flags, uint32_t sortOrder) {
    return ::GrMaterialCreateTextured(texture, variantFlags, flags, sortOrder);
}

// The built-in materials keep their own memory category.
CIGrMaterial* CFrameGraphics::GrMaterialCreateTexturedEx(CIGrTexture* texture, uint32_t variantFlags,
                                                              uint32_t flags, uint32_t sortOrder, uint32_t) {
    return ::GrMaterialCreateTextured(texture, variantFlags, flags, sortOrder);
}

CIGrTexture* CFrameGraphics::GrBuildColorTexture(const uint8_t* colour, uint32_t flags, uint32_t category) {
    return ::GrBuildColorTexture(colour, flags, category);
}

CIGrTexture* CFrameGraphics::GrTex2dCreateFromFile(const wchar* fileName, uint32_t flags, uint32_t category) {
    return ::GrTex2dCreateFromFile(fileName, flags, category);
}

bool CFrameGraphics::GrTextureIsLoaded(const CIGrTexture* texture) {
    return ::GrTextureIsLoaded(texture);
}

uint32_t CFrameGraphics::GrQueryCursorCaps() {
    return ::GrQueryCursorCaps();
}

void CFrameGraphics::GrTex2dSetCursor(CIGrTexture* texture, int32_t hotspotX, int32_t hotspotY) {
    ::GrTex2dSetCursor(texture, hotspotX, hotspotY);
}

CIGrTexture* CFrameGraphics::GrTexCreateCursorPlaceholder() {
    return ::GrTexCreateCursorPlaceholder();
}

void CFrameGraphics::GrTransIdentity(uint32_t transform) {
    ::GrTransIdentity(transform);
}

void CFrameGraphics::GrTransOrtho(uint32_t transform, const RectF& rect, float nearZ, float farZ) {
    ::GrTransOrtho(transform, rect, nearZ, farZ);
}

void CFrameGraphics::GrTransRotate(uint32_t transform, const Vec3& axis, float angle) {
    ::GrTransRotate(transform, axis, angle);
}

void CFrameGraphics::GrTransTranslate(uint32_t transform, const Vec3& offset) {
    ::GrTransTranslate(transform, offset);
}

void CFrameGraphics::GrTransScaleTranslate(uint32_t transform, const Vec3& scale, const Vec3& offset) {
    ::GrTransScaleTranslate(transform, scale, offset);
}

// The level count is ignored and memory is sized for level 0 alone: 640 x 480 in the four-byte
// format takes 1228800 bytes. The block is zeroed and has to be released through GrImageFree.
void* CFrameGraphics::GrImageAlloc(uint32_t format, uint32_t width, uint32_t height, uint32_t) {
    const uint32_t pixelBytes = GrImageFormatBytes(format);
    ASSERTMSG(pixelBytes, "GrImageFormatBytes(format)");
    // Within these limits the 32-bit size product peaks at 16384 * 16384 * 4 = 2^30, so it cannot
    // wrap.
    ASSERTMSG(width && height && width <= 0x4000 && height <= 0x4000, "dims");
    return MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, width * height * pixelBytes, 39);
}

void CFrameGraphics::GrImageFree(void* image) {
    MemFree(image);
}

int CFrameGraphics::GrImageBlt(void* dest, uint32_t destFormat, const void* source, uint32_t sourceFormat,
                                    uint32_t width, uint32_t height, uint32_t, uint32_t flags) {
    ASSERTMSG(dest, "dest");
    ASSERTMSG(source, "source");
    // Equal source and destination formats pass this check too and go on to the converter.
    if (!GrImageFormatBytes(destFormat) || !GrImageFormatBytes(sourceFormat)) {
        LogPrintf(LOG_ERROR, "GrImageBlt: no conversion from format %u to %u", sourceFormat, destFormat);
        return 0;
    }
    // The top level of both images, by the image library's converters.
    uint8_t* to = static_cast<uint8_t*>(dest);
    const uint8_t* from = static_cast<const uint8_t*>(source);
    // The converter takes arrays of level pointers, so the addresses of the two locals serve as
    // one-element arrays, matching the level count of 1. The caller's own level count is ignored.
    return ::GrImageBlt(&to, destFormat, &from, sourceFormat, Coord2u(width, height), 1, flags) ? 1 : 0;
}

int CFrameGraphics::GrImageWriteFile(const wchar* fileName, const void* bits, uint32_t format, uint32_t width,
                                          uint32_t height, uint32_t, uint32_t, uint32_t) {
    ASSERTMSG(fileName, "fileName");
    ASSERTMSG(bits, "bits");
    // The extension alone selects the file type; the last three parameters have no effect. Format
    // and size are checked later, in WriteBmp, before the file is created.
    if (!HasExtension(fileName, u".bmp")) {
        LogPrintf(LOG_ERROR, "GrImageWriteFile: only bitmap files can be written yet");
        return 0;
    }
    return WriteBmp(fileName, static_cast<const uint8_t*>(bits), format, width, height);
}

}  // namespace Gr
