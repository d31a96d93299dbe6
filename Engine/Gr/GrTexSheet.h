#pragma once
// Texture sheets: many small images packed into one device texture, each
// placed image with a handle of its own on the sheet's data. Releasing an
// image's handle gives its space back; images may outlive their sheet.

#include "Engine/Gr/GrTex.h"
#include "Services/RectSheet/RectSheet.h"

class CIGrTextureSheet;

// A sheet of that size and format; the texture is made on the first image,
// with the flags (without GR_TEXTURE_CPU_ONLY). One reference for the
// caller.
CIGrTextureSheet* GrTextureSheetCreate(Coord2u dims, uint32_t format, uint32_t flags);
void GrTextureSheetRelease(CIGrTextureSheet* sheet);
// Places dataDims pixels from the top left of an image of imageDims (bits
// of format) on the sheet: a new handle with one reference for the caller
// and the place in rectOut, or null when the sheet has no room or its
// texture could not be made or written (logged).
CIGrTexture* GrTextureSheetAdd(CIGrTextureSheet* sheet, Coord2u dataDims, const ImgBits bits, uint32_t format,
                               Coord2u imageDims, RectSheetRect* rectOut, uint32_t category);
// The texture of a sheet, null before its first image.
CIGrTexture* GrTextureSheetGetTexture(const CIGrTextureSheet* sheet);
