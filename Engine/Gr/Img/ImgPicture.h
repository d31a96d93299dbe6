/*
 * Gives the picture types one probe signature and one encoder signature, so that code handling
 * files can treat them alike. A probe reports format, size and level count, from which the output
 * can be allocated before a decoder fills it. Encoders go the other way and write a whole file
 * into a byte array. Decoders are not declared here; those for PNG, PCX and DCX are in the headers
 * of their types.
 */
#pragma once
// The picture file types (BMP, DCX, GIF, JPEG, PCX, PNG, PSD, TIFF, TGA and
// raw): probes, decoders and encoders in the decoder's contract. Until a
// type is built its probe refuses every file and its encoder writes
// nothing and returns 0.

#include "Engine/Gr/Img/ImgDecode.h"

// A probe returns 1 with all three outputs set, or 0. Callers should read the outputs only after a
// 1, since ImgPngProbe, for one, leaves them untouched when it refuses.
uint32_t ImgBmpProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels);
// levels can be more than 1 here, as each page of the file is one level.
uint32_t ImgDcxProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels);
uint32_t ImgGifProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels);
uint32_t ImgJpegProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels);
uint32_t ImgPcxProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels);
uint32_t ImgPngProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels);
uint32_t ImgPsdProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels);
uint32_t ImgTiffProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels);
uint32_t ImgTgaProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels);

// Encoders return 1 when the file was written and 0 when they refuse the image. What is accepted
// differs by type: ImgPngEncode takes one level only and ignores platform and flags.
uint32_t ImgBmpEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t flags);
uint32_t ImgBmpEncodeRle(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                         int32_t platform, uint32_t flags);
uint32_t ImgDcxEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t flags);
uint32_t ImgJpegEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                       int32_t platform, uint32_t flags);
uint32_t ImgGifEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t flags);
uint32_t ImgPcxEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t flags);
uint32_t ImgPngEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t flags);
uint32_t ImgPsdEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t flags);
// Raw has an encoder but no probe in this list.
uint32_t ImgRawEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t flags);
uint32_t ImgTiffEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                       int32_t platform, uint32_t flags);
uint32_t ImgTgaEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t flags);

// A probe's success: the image it found, one level unless a file holds more.
inline uint32_t ImgPictureFound(uint32_t format, Coord2u dims, uint32_t levels, uint32_t* formatOut, Coord2u* dimsOut,
                                uint32_t* levelsOut) {
    *formatOut = format;
    *dimsOut = dims;
    *levelsOut = levels;
    // The constant result lets a probe end with a return of this call. A PNG of 4 by 2 pixels in
    // 24 bits gives GR_FORMAT_RGB_888, Coord2u(4, 2) and 1 level. The pointers are written
    // unchecked, so none may be null.
    return 1;
}
