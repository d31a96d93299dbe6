#pragma once
// JPEG files: the baseline decoder (Huffman, 8-bit samples, grey or Y'CbCr
// with any whole sampling ratios) and writing through the codec back end.

#include "Engine/Gr/Img/ImgPicture.h"

// One level of XRGB 8888 (three components) or L 8 (one); 1 on success,
// 0 with "Error decoding JPEG data!" logged.
uint32_t ImgJpegDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                       int32_t platform, ImgBits bits);

// The block transform: 64 dequantised coefficients in natural order (16-byte
// aligned) to 8 x 8 samples, rows stride bytes apart. ImgJpegIdct is the
// decoder's (SIMD where the processor has it); the plain form gives the
// same samples.
void ImgJpegIdct(uint8_t* out, uint32_t stride, const int16_t* coeffs);
void ImgJpegIdctPlain(uint8_t* out, uint32_t stride, const int16_t* coeffs);

// One row of the colour conversion (Y'CbCr rows of w samples to BGRX) and
// of the 2 x 2 upsampling (rows near and far of w samples to 2w), as the
// decoder runs them (SIMD where the processor has it); the plain forms give
// the same bytes.
void ImgJpegConvertRow(uint8_t* out, const uint8_t* ys, const uint8_t* cbs, const uint8_t* crs, uint32_t w);
void ImgJpegConvertRowPlain(uint8_t* out, const uint8_t* ys, const uint8_t* cbs, const uint8_t* crs, uint32_t w);
void ImgJpegUpsampleRow(uint8_t* out, const uint8_t* near, const uint8_t* far, uint32_t w);
void ImgJpegUpsampleRowPlain(uint8_t* out, const uint8_t* near, const uint8_t* far, uint32_t w);
