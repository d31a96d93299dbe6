#pragma once
// The picture codec back end: JPEG writing and PNG reading and writing over
// byte buffers. One instance per codec, set up on first use; once set-up
// has failed every later call fails.

#include "Core/Collections/Array.h"

// Pixel layouts handed in and out, blue first in memory.
enum EImageLayout : uint32_t {
    IMAGE_LAYOUT_BGR = 3,   // 24 bits per pixel
    IMAGE_LAYOUT_BGRX = 4,  // 32 bits per pixel, the fourth byte ignored
    IMAGE_LAYOUT_BGRA = 5,  // 32 bits per pixel with alpha
};

inline uint32_t ImageLayoutBytes(uint32_t layout) {
    return layout == IMAGE_LAYOUT_BGR ? 3 : 4;
}

// A byte stream over a caller's buffer: reads from a position, appends
// writes at the end.
class CImageByteStream {
public:
    CImageByteStream(const uint8_t* data, uint32_t bytes) : m_data(data), m_bytes(bytes) {}
    explicit CImageByteStream(TFArray<uint8_t>* output) : m_output(output) {}

    // The bytes copied: min(bytes, what is left).
    uint32_t Read(void* dest, uint32_t bytes);
    void Write(const void* src, uint32_t bytes);

private:
    const uint8_t* m_data = nullptr;
    uint32_t m_bytes = 0;
    uint32_t m_position = 0;
    TFArray<uint8_t>* m_output = nullptr;
};

class CGdiplusEncoder {
public:
    enum ECodec : uint32_t { CODEC_JPEG = 0, CODEC_PNG = 1 };

    // The codec's instance, set up on first use.
    static CGdiplusEncoder* Get(ECodec codec);

    bool Ready() const { return m_ready; }

    // JPEG at the given quality from BGR or BGRX rows; the file is appended
    // to output. False (output as it was) on failure.
    bool EncodeJpeg(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride, uint32_t layout,
                    int quality, TFArray<uint8_t>* output);
    // PNG from BGR (colour type 2) or BGRA (colour type 6) rows.
    bool EncodePng(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride, uint32_t layout,
                   TFArray<uint8_t>* output);
    // Decodes a PNG of exactly width x height into rows of the layout
    // (BGR or BGRA; transparency and grey are expanded). False with no
    // message for a file the library refuses.
    bool DecodePng(const uint8_t* data, uint32_t bytes, uint32_t width, uint32_t height, uint32_t layout,
                   uint8_t* pixels, uint32_t stride);

private:
    explicit CGdiplusEncoder(ECodec codec);

    ECodec m_codec;
    bool m_ready = false;
};
