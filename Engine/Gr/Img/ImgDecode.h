#pragma once
// Image files: the resumable decoder that reads every file type from input
// windows (ATEX and DDS streamed field by field, picture files buffered
// whole), the decode of an image held in memory into an image block, and
// the encoder chosen by a file name's extension.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgMem.h"

enum EImgDecodeResult : uint32_t {
    IMG_DECODE_NEED_INPUT = 0,
    IMG_DECODE_DONE = 1,
    IMG_DECODE_NEED_OUTPUT = 2,
    IMG_DECODE_LEVEL_DONE = 3,
    IMG_DECODE_ERROR = 4,
};

enum EImgFileType : int32_t {
    IMG_FILE_UNKNOWN = -1,
    IMG_FILE_ATEX = 0,
    IMG_FILE_DDS = 1,
    IMG_FILE_PICTURE = 2,
};

enum EImgType : uint32_t {
    IMG_TYPE_PLAIN = 0,
    IMG_TYPE_SLICES = 1,
    IMG_TYPE_CUBE = 2,
    IMG_TYPE_UNKNOWN = 3,
};

enum ETargetPlatform : int32_t {
    TARGET_PLATFORM_INVALID = 0,
    TARGET_PLATFORM_WIN32 = 1,
    TARGET_PLATFORM_MAX = 6,
};
// Targets 4 and 5 store multi-byte values big-endian.
inline bool ImgPlatformIsBigEndian(int32_t platform) {
    return platform == 4 || platform == 5;
}
inline uint32_t ImgSwap32(uint32_t v) {
    return __builtin_bswap32(v);
}

constexpr uint32_t IMG_DDS_SIGNATURE = 0x20534444;  // "DDS "
// The largest width or height a reader accepts.
constexpr uint32_t IMG_MAX_DIM = 65536;

struct ImgDecoder {
    const uint8_t* in;   // next input byte (the caller's window)
    uint32_t inAvail;    // bytes at in
    uint32_t fileSize;   // the whole file
    int32_t platform;    // 1 .. 5
    // The output: an image block; for cube maps and slice images an array
    // of one block per face or slice.
    void* bits;
    uint32_t totalIn;
    uint32_t type;
    Coord2u dims;
    uint32_t depth;
    uint32_t format;
    uint32_t levels;  // wanted (0 = all), then delivered
    uint32_t imageFlags;
    const char* message;
    void* detail;
    int32_t fileType;
    uint32_t readerState[3];
    uint32_t staging;  // bytes taken but not consumed, lowest first
    uint32_t stagingCount;
    uint32_t signatureBytes;
    uint32_t levelsDone;
};

void ImgDecodeInit(ImgDecoder* decoder);
uint32_t ImgDecodeProcess(ImgDecoder* decoder);
void ImgDecodeDestroy(ImgDecoder* decoder);

// Readers' input: a field of 1 to 4 bytes (staging bytes first), false when
// the input ran out first (the bytes taken stay staged).
bool ImgDecodeReadField(ImgDecoder* decoder, uint32_t bytes, uint32_t* value);
// Copies bytes into dest from *done on; true when all are there.
bool ImgDecodeCopy(ImgDecoder* decoder, uint8_t* dest, uint32_t bytes, uint32_t* done);
// Skips bytes from *done on; true when all are skipped.
bool ImgDecodeSkip(ImgDecoder* decoder, uint32_t bytes, uint32_t* done);
// The decoder fails with a message: result 4.
uint32_t ImgDecodeFail(ImgDecoder* decoder, const char* message);

constexpr uint32_t IMG_DECODE_FLAG_LIMIT_LEVELS = 0x1;
constexpr uint32_t IMG_DECODE_FLAG_BUILD_MIPS = 0x2;
constexpr uint32_t IMG_DECODE_FLAG_HALVE = 0x4;
constexpr uint32_t IMG_DECODE_FLAG_IN_PLACE = 0x8;

// Decodes a whole file in memory into an image block (*bits; the caller's
// block with IMG_DECODE_FLAG_IN_PLACE). Returns 1, or 0 with an Error line
// for a truncated or corrupt file. A null bits pointer reads the header
// only. Every output may be null.
uint32_t GrImageDecode(uint32_t bytes, const void* data, ImgBits* bits, uint32_t* format, Coord2u* dims,
                       uint32_t* levels, uint32_t category, uint32_t* imageFlags, int32_t platform, uint32_t flags);

using ImgByteArray = TFArray<uint8_t>;

// Writes a plain image in the file type of the name's extension into the
// buffer: 1 written, 0 when the extension or the image is not supported.
uint32_t GrImageEncodeByExtension(const wchar* fileName, ImgByteArray* output, const ImgBits bits, uint32_t format,
                                  Coord2u dims, uint32_t levels, int32_t platform, uint32_t flags);

// The file types' entries.
using ImgEncodeFn = uint32_t (*)(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels,
                                 ImgByteArray* output, int32_t platform, uint32_t flags);
using ImgProbeFn = uint32_t (*)(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims,
                                uint32_t* levels);
// 1 when the pixels were decoded.
using ImgPictureDecodeFn = uint32_t (*)(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims,
                                    uint32_t levels, int32_t platform, ImgBits bits);
