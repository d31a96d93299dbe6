/*
 * Reads DDS files piece by piece, checks headers held whole in memory, and writes plain images.
 * The streaming reader keeps a DdsDetail between calls: it gathers and checks the header word by
 * word, waits for the caller's output blocks, then copies levels face by face and returns after
 * each one. The order of the words matters, because later checks use header words and decoder
 * fields that earlier ones stored. The buffer parser shares the format, size and fourCC checks
 * with the streaming reader. Init has to run before the first decode call and Destroy after the
 * last.
 */
#include "Engine/Gr/Img/ImgDds.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrImage.h"

namespace {

// Header words after the magic, as indices into the 32 words of the first
// 128 bytes.
enum : uint32_t {
    F_MAGIC = 0,
    F_SIZE = 1,
    F_FLAGS = 2,
    F_HEIGHT = 3,
    F_WIDTH = 4,
    F_PITCH = 5,
    F_DEPTH = 6,
    F_MIPS = 7,
    F_PF_SIZE = 19,
    F_PF_FLAGS = 20,
    F_FOURCC = 21,
    F_BPP = 22,
    F_RED = 23,
    F_GREEN = 24,
    F_BLUE = 25,
    F_ALPHA = 26,
    F_CAPS = 27,
    F_CAPS2 = 28,
    F_WORDS = 32,
};

constexpr uint32_t DDSD_REQUIRED = 0x1006;  // height, width, pixel format
constexpr uint32_t DDSD_CAPS = 0x1;
constexpr uint32_t DDSD_PITCH = 0x8;
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDSD_LINEARSIZE = 0x80000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_ALPHA = 0x2;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;
constexpr uint32_t DDPF_BUMPDUDV = 0x80000;
constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
constexpr uint32_t DDSCAPS_MIPMAP_COMPLEX = 0x400008;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_ALL_FACES = 0xFC00;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;
constexpr uint32_t IMAGE_FLAG_SHIFT = 24;

struct FourCc {
    uint32_t code;
    uint32_t format;
};
// Searched in both directions: the reader looks up a code to get a format, the writer looks up a
// format to get a code. Each format must therefore appear once, or the writer would take the last
// match.
constexpr FourCc FOURCCS[] = {
    {0x31545844, GR_FORMAT_DXT1}, {0x32545844, GR_FORMAT_DXT2},  {0x33545844, GR_FORMAT_DXT3},
    {0x34545844, GR_FORMAT_DXT4}, {0x35545844, GR_FORMAT_DXT5},  {0x41545844, GR_FORMAT_DXTA},
    {0x4C545844, GR_FORMAT_DXTL}, {0x4E545844, GR_FORMAT_DXTN},  {IMG_DDS_FOURCC_ATI2, GR_FORMAT_3DC},
    {113, GR_FORMAT_ARGB_16161616F}, {31, GR_FORMAT_ARGB_2101010}, {114, GR_FORMAT_R_32F},
};

// Image flags 0x4 .. 0x20 live in header flag bits 24-27.
uint32_t ImageFlagsFromHeader(uint32_t flags) {
    // Flag word 0x09000000 gives 0x9, shifted up to 0x24, which is flags 0x4 and 0x20.
    // HeaderFromImageFlags is the exact inverse for these four bits and drops any other.
    return (flags >> IMAGE_FLAG_SHIFT & 0xF) << 2;
}
uint32_t HeaderFromImageFlags(uint32_t imageFlags) {
    return (imageFlags >> 2 & 0xF) << IMAGE_FLAG_SHIFT;
}

bool HeaderSizeValid(uint32_t size) {
    // Sizes 121 to 123 are refused. An accepted size is not used to find the pixels: data start at
    // byte 128 even when the word says 120 or 200.
    return size >= 124 || size == 120;
}

bool FourCcConsistent(const uint32_t* h) {
    // Fails both ways round: the flag without a code, and a code without the flag.
    return ((h[F_PF_FLAGS] & DDPF_FOURCC) != 0) == (h[F_FOURCC] != 0);
}

// The image type and format of a complete header; null, or the reason.
const char* SelectFormat(const uint32_t* h, uint32_t* type, uint32_t* format) {
    // Needs every word up to F_CAPS2 to be filled in native byte order. The type may already be
    // written when a later check fails, so callers use the outputs only after a null return.
    const uint32_t caps2 = h[F_CAPS2];
    if ((caps2 & DDSCAPS2_CUBEMAP) && (caps2 & DDSCAPS2_ALL_FACES) != DDSCAPS2_ALL_FACES)
        return "cube map declared without all faces";
    *type = (caps2 & DDSCAPS2_CUBEMAP) ? IMG_TYPE_CUBE : (caps2 & DDSCAPS2_VOLUME) ? IMG_TYPE_SLICES : IMG_TYPE_PLAIN;
    const uint32_t pf = h[F_PF_FLAGS];
    // A fourCC settles the format alone; bit count and masks are not looked at.
    if (pf & DDPF_FOURCC) {
        for (const FourCc& entry : FOURCCS) {
            if (entry.code == h[F_FOURCC]) {
                *format = entry.format;
                return nullptr;
            }
        }
        return "unknown DDS fourCC";
    }
    if (pf & DDPF_BUMPDUDV) {
        if (h[F_BPP] == 16 && h[F_RED] == 0xFF && h[F_GREEN] == 0xFF00) {
            *format = GR_FORMAT_VU_88;
            return nullptr;
        }
        return "invalid dUdV format";
    }
    // The flags decide which masks count. Luminance keeps only the red mask, alpha-only keeps only
    // the alpha mask, and stray values in the others are zeroed so that they cannot spoil the
    // match.
    const bool lum = pf & DDPF_LUMINANCE, alphaOnly = pf & DDPF_ALPHA, alpha = pf & DDPF_ALPHAPIXELS;
    ImgFmtMasks masks;
    masks.mask[0] = !alphaOnly && !lum ? h[F_BLUE] : 0;
    masks.mask[1] = !alphaOnly && !lum ? h[F_GREEN] : 0;
    masks.mask[2] = !alphaOnly ? h[F_RED] : 0;
    masks.mask[3] = alpha || alphaOnly ? h[F_ALPHA] : 0;
    uint32_t found = ImgFmtFindByMasks(masks, lum);
    if (found == GR_FORMATS)
        return "invalid image format from masks";
    // RGB 888 and XRGB 8888 have the same colour masks, so only the bit count tells them apart.
    if (found == GR_FORMAT_RGB_888 && h[F_BPP] == 32)
        found = GR_FORMAT_XRGB_8888;
    *format = found;
    return nullptr;
}

uint32_t FaceCount(uint32_t type, uint32_t depth) {
    // A cube ignores the depth word. A volume with depth 0 counts as one slice, which keeps the
    // result at least 1.
    return type == IMG_TYPE_CUBE ? IMG_CUBE_FACES : type == IMG_TYPE_SLICES ? (depth ? depth : 1) : 1;
}

// Levels whose data start before the end of the file and that are at least
// one block in either direction, at most the format's full chain.
uint32_t CountFileLevels(uint32_t format, Coord2u dims, uint32_t faces, uint64_t fileSize) {
    // Each step adds one level of all the faces together, so pos measures complete chains and not
    // a place in the file. A level that starts before the end counts even if it is cut short; the
    // decoder then asks for more input in the middle of it.
    const Coord2u block = ImgFmtGetBlockDims(format);
    const uint32_t full = ImgCalcFmtLevels(format, dims);
    uint64_t pos = IMG_DDS_HEADER_BYTES;
    uint32_t n = 0;
    // One side reaching the block size is enough: a 16 x 4 DXT image keeps its 8 x 2 and 4 x 1
    // levels and stops at 2 wide. A 256 x 256 one stops after 4 x 4, giving seven levels.
    while (n < full && pos < fileSize && ((dims.x >> n) >= block.x || (dims.y >> n) >= block.y)) {
        pos += ImgCalcFmtLevelSize(format, dims, n) * faces;
        ++n;
    }
    return n;
}

// The levels each face or slice stores: the header's count within the
// pixel chain (levels below one block are stored, a block each, though
// they are not delivered), and never fewer than are delivered.
uint32_t CountStoredLevels(uint32_t mipCount, Coord2u dims, uint32_t fileLevels) {
    // The chain is counted with 1 x 1 blocks to include the small levels. A 64 x 64 DXT1 cube with
    // a header count of 7 delivers at most 5 levels but stores 7, and the difference has to be
    // skipped before the next face. A count of 0 means one level.
    const uint32_t chain = ImgCalcLevels(Coord2u(1, 1), dims);
    const uint32_t stored = !mipCount ? 1 : mipCount > chain ? chain : mipCount;
    return stored > fileLevels ? stored : fileLevels;
}

// Reverses the bytes of each 32-bit or 16-bit unit in place, so 11 22 33 44 becomes 44 33 22 11.
// Other bit counts are left alone, and so is an incomplete unit at the end. Running it twice
// restores the data.
void SwapUnits(uint8_t* data, uint64_t bytes, uint32_t bitCount) {
    if (bitCount == 32) {
        for (uint64_t i = 0; i + 4 <= bytes; i += 4) {
            const uint8_t a = data[i], b = data[i + 1];
            data[i] = data[i + 3];
            data[i + 1] = data[i + 2];
            data[i + 2] = b;
            data[i + 3] = a;
        }
    } else if (bitCount == 16) {
        for (uint64_t i = 0; i + 2 <= bytes; i += 2) {
            const uint8_t a = data[i];
            data[i] = data[i + 1];
            data[i + 1] = a;
        }
    }
}

// The reader goes from header to output to data, then alternates between skip and data for each
// face until done. DDS_DONE and DDS_ERROR are final: further calls return the same result.
enum : uint32_t { DDS_HEADER = 0, DDS_OUTPUT = 23, DDS_DATA = 24, DDS_SKIP = 26, DDS_DONE = 27, DDS_ERROR = 28 };

// Everything the reader must remember when a call returns for lack of input or output.
struct DdsDetail {
    uint32_t state;
    uint32_t pos;    // bytes of the current level copied or skipped
    uint32_t face;   // current face or slice
    uint32_t field;  // header words read
    uint32_t faces;
    uint32_t fileLevels;
    uint32_t storedLevels;  // of each face or slice
    // Next level of the current face to pass over; starts at the number of levels delivered.
    uint32_t skipLevel;
    uint32_t header[F_WORDS];
};

uint32_t Fail(ImgDecoder* decoder, DdsDetail* detail, const char* message) {
    // The state is set so that later calls return the error at once and read nothing more.
    detail->state = DDS_ERROR;
    return ImgDecodeFail(decoder, message);
}

// Checks a header word as soon as it is read; the reason on failure.
const char* CheckField(ImgDecoder* decoder, DdsDetail* detail, uint32_t field) {
    // Words arrive in index order, so each case may use lower-numbered words but not higher ones.
    const uint32_t* h = detail->header;
    switch (field) {
    case F_MAGIC:
        return h[F_MAGIC] == IMG_DDS_SIGNATURE ? nullptr : "invalid DDS file signature";
    case F_SIZE:
        return HeaderSizeValid(h[F_SIZE]) ? nullptr : "invalid header size";
    case F_FLAGS:
        if ((h[F_FLAGS] & DDSD_REQUIRED) != DDSD_REQUIRED)
            return "header flags missing height, width, or pixel format";
        decoder->imageFlags = ImageFlagsFromHeader(h[F_FLAGS]);
        return nullptr;
    case F_HEIGHT:
    case F_WIDTH:
        if (!h[field] || h[field] > IMG_MAX_DIM)
            return "invalid image dimensions";
        // Height comes before width in the file, so both have been checked by the time the
        // dimensions are stored.
        if (field == F_WIDTH)
            decoder->dims = Coord2u(h[F_WIDTH], h[F_HEIGHT]);
        return nullptr;
    case F_PF_SIZE:
        return h[F_PF_SIZE] == 32 ? nullptr : "invalid format size";
    case F_FOURCC:
        return FourCcConsistent(h) ? nullptr : "flags has FOURCC bit set, but fourcc value is none";
    // This is the last word that SelectFormat needs; flags, fourCC, bit count and masks have all
    // been read by now.
    case F_CAPS2: {
        uint32_t type = IMG_TYPE_PLAIN, format = GR_FORMATS;
        if (const char* reason = SelectFormat(h, &type, &format))
            return reason;
        decoder->type = type;
        decoder->format = format;
        // Depth stays 1 for a cube; its six faces are counted only in detail->faces.
        decoder->depth = type == IMG_TYPE_SLICES ? FaceCount(type, h[F_DEPTH]) : 1;
        detail->faces = FaceCount(type, h[F_DEPTH]);
        return nullptr;
    }
    case F_WORDS - 1: {
        detail->fileLevels = CountFileLevels(decoder->format, decoder->dims, detail->faces, decoder->fileSize);
        // A file that ends right after the header gives zero levels and is refused here, before
        // output is requested.
        if (!detail->fileLevels)
            return "the file holds no image data";
        // Must follow fileLevels, which is its lower bound.
        detail->storedLevels = CountStoredLevels(h[F_MIPS], decoder->dims, detail->fileLevels);
        // A request for more levels than the file has gets what it has.
        if (!decoder->levels || decoder->levels > detail->fileLevels)
            decoder->levels = detail->fileLevels;
        decoder->levelsDone = 0;
        detail->face = 0;
        return nullptr;
    }
    default:
        return nullptr;
    }
}

// The meaning of decoder->bits depends on the type: one block of level pointers for a plain image,
// otherwise an array of such blocks with one entry for each face or slice.
uint8_t* LevelTarget(ImgDecoder* decoder, const DdsDetail* detail) {
    if (decoder->type == IMG_TYPE_PLAIN)
        return static_cast<ImgBits>(decoder->bits)[decoder->levelsDone];
    return static_cast<ImgBits*>(decoder->bits)[detail->face][decoder->levelsDone];
}

}  // namespace

void ImgDdsDecodeInit(ImgDecoder* decoder) {
    // Decoding begins with state DDS_HEADER and field 0. Neither is assigned here, so the reader
    // relies on the block starting as zeros.
    decoder->detail = MemAlloc(MEM_ARENA_DEFAULT, sizeof(DdsDetail), 0, 1, __FILE__, __LINE__, IMG_MEM_CATEGORY, 0);
}

void ImgDdsDecodeDestroy(ImgDecoder* decoder) {
    ASSERTMSG(decoder->detail, "decoder->detail");
    MemFree(decoder->detail);
    decoder->detail = nullptr;
}

// Runs the states until something has to be reported to the caller. It can be called again after
// any result, and it carries on from the stored state and position.
uint32_t ImgDdsDecode(ImgDecoder* decoder) {
    DdsDetail* detail = static_cast<DdsDetail*>(decoder->detail);
    const bool bigEndian = ImgPlatformIsBigEndian(decoder->platform);
    for (;;) {
        switch (detail->state) {
        case DDS_HEADER: {
            uint32_t word = 0;
            if (!ImgDecodeReadField(decoder, 4, &word))
                return IMG_DECODE_NEED_INPUT;
            // Words are kept in native order from here on, so the checks need no byte-order cases.
            detail->header[detail->field] = bigEndian ? ImgSwap32(word) : word;
            if (const char* reason = CheckField(decoder, detail, detail->field))
                return Fail(decoder, detail, reason);
            if (++detail->field == F_WORDS)
                detail->state = DDS_OUTPUT;
            break;
        }
        case DDS_OUTPUT:
            // The state does not advance, so the reader asks again until the caller sets bits. By
            // now dims, format and levels are final and can be used to size the blocks.
            if (!decoder->bits)
                return IMG_DECODE_NEED_OUTPUT;
            detail->state = DDS_DATA;
            detail->pos = 0;
            break;
        case DDS_DATA: {
            const uint64_t size = ImgCalcFmtLevelSize(decoder->format, decoder->dims, decoder->levelsDone);
            // The position within a level is kept in 32 bits, as is the size passed to the copy.
            if (size > 0xFFFFFFFFu)
                return Fail(decoder, detail, "level too large");
            uint8_t* target = LevelTarget(decoder, detail);
            if (!ImgDecodeCopy(decoder, target, static_cast<uint32_t>(size), &detail->pos))
                return IMG_DECODE_NEED_INPUT;
            // The swap waits for the complete level, because a window of input may end inside a
            // unit. It also runs just once for each level.
            if (GrImageNeedsSwap(decoder->platform, decoder->format))
                SwapUnits(target, size, ImgFmtGetBitCount(decoder->format));
            detail->pos = 0;
            // The counter moves on before the return, so at LEVEL_DONE the finished level is
            // levelsDone - 1.
            if (++decoder->levelsDone >= decoder->levels) {
                // The levels of this face that were not asked for or are
                // below one block are skipped.
                detail->skipLevel = decoder->levelsDone;
                detail->state = DDS_SKIP;
            }
            return IMG_DECODE_LEVEL_DONE;
        }
        case DDS_SKIP: {
            // Nothing is skipped after the last face, so a file may end right after the last level
            // wanted.
            if (detail->face + 1 >= detail->faces) {
                detail->state = DDS_DONE;
                break;
            }
            // For a 64 x 64 DXT1 cube with two levels wanted, levels 2 to 6 are passed over: 128 +
            // 32 + 8 + 8 + 8 = 184 bytes. With the 2560 bytes delivered, that reaches the next
            // face at 2744.
            if (detail->skipLevel < detail->storedLevels) {
                const uint64_t size = ImgCalcFmtLevelSize(decoder->format, decoder->dims, detail->skipLevel);
                if (!ImgDecodeSkip(decoder, static_cast<uint32_t>(size), &detail->pos))
                    return IMG_DECODE_NEED_INPUT;
                detail->pos = 0;
                ++detail->skipLevel;
                break;
            }
            ++detail->face;
            decoder->levelsDone = 0;
            detail->state = DDS_DATA;
            break;
        }
        case DDS_DONE:
            return IMG_DECODE_DONE;
        case DDS_ERROR:
            return IMG_DECODE_ERROR;
        default:
            FATAL("No valid case for switch variable 'state->state'");
            return IMG_DECODE_ERROR;
        }
    }
}

// Takes a pointer past the magic, which callers swap themselves. The same call serves reading and
// writing, as a second swap undoes the first.
void ImgDdsSwapHeader(uint32_t* header) {
    for (uint32_t i = 0; i < 31; ++i)
        header[i] = ImgSwap32(header[i]);
}

uint32_t ImgDdsParseHeader(const void* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* depth,
                           uint32_t* levels, uint32_t* type, uint32_t* imageFlags, uint32_t fileSize,
                           int32_t platform) {
    // fileSize is the length of the complete file and bytes what the buffer holds, so only the
    // header needs to be in memory. Outputs are written after the last check; a return of 0 leaves
    // them untouched.
    if (fileSize < IMG_DDS_HEADER_BYTES)
        return 0;
    ASSERTMSG(bytes >= IMG_DDS_HEADER_BYTES, "You need to pass at least enough data to parse the file header.");
    if (bytes < IMG_DDS_HEADER_BYTES)
        return 0;
    uint32_t h[F_WORDS];
    MemCopy(h, data, IMG_DDS_HEADER_BYTES);
    if (ImgPlatformIsBigEndian(platform)) {
        h[F_MAGIC] = ImgSwap32(h[F_MAGIC]);
        ImgDdsSwapHeader(h + 1);
    }
    // Stricter than the streaming reader in one point: a mip count flag with a count of zero is
    // refused.
    if (h[F_MAGIC] != IMG_DDS_SIGNATURE || !HeaderSizeValid(h[F_SIZE]) ||
        (h[F_FLAGS] & DDSD_REQUIRED) != DDSD_REQUIRED || ((h[F_FLAGS] & DDSD_MIPMAPCOUNT) && !h[F_MIPS]) ||
        h[F_PF_SIZE] != 32 || !FourCcConsistent(h))
        return 0;
    if (!h[F_WIDTH] || !h[F_HEIGHT] || h[F_WIDTH] > IMG_MAX_DIM || h[F_HEIGHT] > IMG_MAX_DIM)
        return 0;
    uint32_t imgType = IMG_TYPE_PLAIN, fmt = GR_FORMATS;
    if (SelectFormat(h, &imgType, &fmt))
        return 0;
    const Coord2u size(h[F_WIDTH], h[F_HEIGHT]);
    uint64_t available = fileSize - IMG_DDS_HEADER_BYTES;
    if (imgType == IMG_TYPE_CUBE)
        available /= IMG_CUBE_FACES;
    uint64_t total = 0;
    uint32_t count = 0;
    const uint32_t full = ImgCalcFmtLevels(fmt, size);
    // Counts only levels that fit completely. A 64 x 64 image of 32 bits with 20000 bytes of data
    // gives one level: 16384 fits, but 16384 + 4096 = 20480 does not.
    while (count < full && (size.x >> count || size.y >> count)) {
        total += ImgCalcFmtLevelSize(fmt, size, count);
        if (total > available)
            break;
        ++count;
    }
    if (!count)
        return 0;
    if (imageFlags)
        *imageFlags |= ImageFlagsFromHeader(h[F_FLAGS]);
    *format = fmt;
    *dims = size;
    if (depth)
        *depth = imgType == IMG_TYPE_SLICES ? FaceCount(imgType, h[F_DEPTH]) : 1;
    *levels = count;
    *type = imgType;
    return 1;
}

uint32_t ImgDdsEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t imageFlags) {
    const uint32_t classFlags = ImgFmtClassify(format);
    if (classFlags & IMG_FMT_PALETTED)
        return 0;
    if (!levels)
        return 0;
    const uint32_t bitCount = ImgFmtGetBitCount(format);
    const Coord2u block = ImgFmtGetBlockDims(format);
    const uint64_t bytes = IMG_DDS_HEADER_BYTES + ImgCalcLevelsSize(bitCount, block, dims, levels);
    // The sum is made in 64 bits, so a huge chain is refused here before it is narrowed for
    // SetCount.
    if (bytes >= MAX_ALLOC)
        return 0;
    uint32_t h[F_WORDS] = {};
    const bool compressed = classFlags & IMG_FMT_COMPRESSED;
    h[F_MAGIC] = IMG_DDS_SIGNATURE;
    h[F_SIZE] = 124;
    h[F_FLAGS] = DDSD_CAPS | DDSD_REQUIRED | (compressed ? DDSD_LINEARSIZE : DDSD_PITCH) |
                 (levels > 1 ? DDSD_MIPMAPCOUNT : 0) | HeaderFromImageFlags(imageFlags);
    h[F_HEIGHT] = dims.y;
    h[F_WIDTH] = dims.x;
    // Compressed images store the byte size of level 0, others the bytes of one row: 2048 for a 64
    // x 64 DXT1 image, 256 for 64 pixels of 32 bits.
    h[F_PITCH] = compressed ? static_cast<uint32_t>(ImgCalcLevelSize(bitCount, block, dims, 0))
                            : static_cast<uint32_t>(static_cast<uint64_t>(dims.x) * bitCount / 8);
    h[F_MIPS] = levels > 1 ? levels : 0;
    h[F_PF_SIZE] = 32;
    // Needed even with masks present, since the reader uses it to recognise XRGB 8888 and VU 88.
    h[F_BPP] = bitCount;
    uint32_t fourcc = 0;
    // These three are uncompressed but are identified by a numeric code in the table instead of by
    // masks.
    if (compressed || format == GR_FORMAT_ARGB_16161616F || format == GR_FORMAT_ARGB_2101010 ||
        format == GR_FORMAT_R_32F) {
        for (const FourCc& entry : FOURCCS)
            if (entry.format == format)
                fourcc = entry.code;
        if (!fourcc) {
            FATAL("No valid case for switch variable 'format'");
            return 0;
        }
        h[F_PF_FLAGS] = DDPF_FOURCC;
        h[F_FOURCC] = fourcc;
    } else {
        const ImgFmtMasks masks = ImgFmtGetMasks(format);
        h[F_BLUE] = masks.mask[0];
        h[F_GREEN] = masks.mask[1];
        h[F_RED] = masks.mask[2];
        h[F_ALPHA] = masks.mask[3];
        if (format == GR_FORMAT_VU_88) {
            h[F_PF_FLAGS] = DDPF_BUMPDUDV;
        } else if ((classFlags & IMG_FMT_ALPHA) && !(classFlags & (IMG_FMT_COLOR | IMG_FMT_LUMINANCE))) {
            h[F_PF_FLAGS] = DDPF_ALPHA;
        } else {
            h[F_PF_FLAGS] = ((classFlags & IMG_FMT_COLOR) ? DDPF_RGB : 0) |
                            ((classFlags & IMG_FMT_LUMINANCE) ? DDPF_LUMINANCE : 0) |
                            ((classFlags & IMG_FMT_ALPHA) ? DDPF_ALPHAPIXELS : 0);
        }
    }
    h[F_CAPS] = DDSCAPS_TEXTURE | (levels > 1 ? DDSCAPS_MIPMAP_COMPLEX : 0);
    const bool bigEndian = ImgPlatformIsBigEndian(platform);
    // Swapping comes last, when all fields have been set in native order.
    if (bigEndian) {
        h[F_MAGIC] = ImgSwap32(h[F_MAGIC]);
        ImgDdsSwapHeader(h + 1);
    }
    // The output is first touched here, so a refused format or size leaves the array as it was.
    output->SetCount(static_cast<uint32_t>(bytes));
    uint8_t* out = output->Ptr();
    MemCopy(out, h, IMG_DDS_HEADER_BYTES);
    uint64_t offset = IMG_DDS_HEADER_BYTES;
    for (uint32_t n = 0; n < levels; ++n) {
        const uint64_t size = ImgCalcLevelSize(bitCount, block, dims, n);
        ASSERTMSG(offset + size <= bytes, "offset + size <= bytes");
        MemCopy(out + offset, bits[n], static_cast<uint32_t>(size));
        // Swaps the copy in the output; the caller's levels stay unchanged.
        if (GrImageNeedsSwap(platform, format))
            SwapUnits(out + offset, size, bitCount);
        offset += size;
    }
    return 1;
}
