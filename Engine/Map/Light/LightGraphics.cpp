// The lights' way into the graphics layer, replaceable for tests.

#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Map/Light/MapLight.h"
#include "Services/Packfile/PackFilter.h"

namespace NMap::MapLightNs {

namespace {

// Passed both to the decoder and to the texture's creation params, so the two stay in one
// category.
constexpr uint32_t EMBEDDED_TEXTURE_CATEGORY = 64;

class CGrLightGraphics final : public ILightGraphics {
public:
    IGrLightPoint* CreatePoint() override { return GrLightPointCreate(); }
    IGrLightSpot* CreateSpot() override { return GrLightSpotCreate(); }
    IGrLightPortal* CreatePortal() override { return GrLightPortalCreate(); }
    IGrLightVolume* CreateVolume() override { return GrLightVolumeCreate(); }
    CRefObject* LoadTexture(const wchar* fileName, uint32_t flags, uint32_t category) override {
        return GrTex2dCreateFromFile(fileName, flags, category);
    }
    CRefObject* WhiteTexture() override {
        const uint8_t white[4] = {255, 255, 255, 255};
        return GrBuildColorTexture(white, 0, GR_TEX2D_CATEGORY);
    }
    // The outputs are written once the decode succeeds, so on a failed decode they keep the
    // caller's values. They are also written when the later texture creation fails, so the return
    // value decides whether there is a texture, not the outputs.
    CRefObject* DecodeTexture(const uint8_t* bytes, uint32_t count, uint32_t* format, Coord2u* dims) override {
        GrTexImage image;
        if (!GrTex2dDecodeFile(bytes, count, "embedded volume light image", 0, 0, 0, nullptr,
                               EMBEDDED_TEXTURE_CATEGORY, 2, &image))
            return nullptr;
        *format = image.format;
        *dims = image.dims;
        GrTextureCreateParams params{image.dims, image.levels, GR_TEXTURE_TRANSFER_OWNERSHIP,
                                     EMBEDDED_TEXTURE_CATEGORY};
        // The transfer flag in params hands the decoded bits to the texture, so they are freed
        // here only when no texture came back to own them. Freeing them on success too would pull
        // them from under the texture.
        CIGrTexture* texture = GrTextureCreate(image.bits, image.format, params);
        if (!texture)
            GrImageFree(image.bits);
        return texture;
    }
    CIGrGeoset* CreateGeoset(const Vec3* points, uint32_t pointCount, const uint16_t* indices,
                             uint32_t indexCount) override {
        return GrGeosetCreateDefault(pointCount, GR_FVF_POSITION, points, indexCount, indices);
    }
};

CGrLightGraphics s_grGraphics;
// Starts at the built-in object and is never null, since the setter swaps null for that object.
ILightGraphics* s_graphics = &s_grGraphics;

}  // namespace

// The pointer is borrowed, so whoever installs an object must pass null before destroying it.
void LightGraphicsSet(ILightGraphics* graphics) {
    s_graphics = graphics ? graphics : &s_grGraphics;
}

ILightGraphics* LightGraphicsGet() {
    return s_graphics;
}

bool LightVolumeFormatFromCode(uint32_t code, uint32_t* format) {
    struct Entry {
        // Four characters and the terminator; a shorter name is padded with spaces, as in " L8 ".
        char code[5];
        uint32_t format;
    };
    static const Entry s_entries[] = {{" L8 ", 17}, {"DXT1", 21}, {"DXT5", 25}, {"RGBA", 2}};
    for (const Entry& entry : s_entries) {
        if (code == PackChunkId(entry.code)) {
            *format = entry.format;
            return true;
        }
    }
    // An unlisted code leaves *format as the caller had it.
    return false;
}

}  // namespace NMap::MapLightNs
