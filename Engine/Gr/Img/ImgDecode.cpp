/*
 * Turns an image file held in memory into a block of mip levels, and writes such a block out
 * through the encoder that a file extension selects. GrImageDecode sets up an ImgDecoder and calls
 * ImgDecodeProcess in a loop, supplying the output block when asked for it. The first step reads a
 * four-byte signature and picks the ATEX, DDS or picture reader, whose private state hangs off
 * decoder->detail. Input passes through staging helpers that keep their progress, so a read cut
 * short can resume. After the loop GrImageDecode builds missing mips and halves the image if the
 * flags ask for it.
 */
#include "Engine/Gr/Img/ImgDecode.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Gr/Img/ImgAtex.h"
#include "Engine/Gr/Img/ImgBmp.h"
#include "Engine/Gr/Img/ImgDds.h"
#include "Engine/Gr/Img/ImgGif.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgJpeg.h"
#include "Engine/Gr/Img/ImgPicture.h"
#include "Engine/Gr/Img/ImgPcx.h"
#include "Engine/Gr/Img/ImgPng.h"
#include "Engine/Gr/Img/ImgPsd.h"
#include "Engine/Gr/Img/ImgTga.h"
#include "Engine/Gr/Img/ImgTiff.h"

namespace {

//============================================================================
// Picture files: buffered whole, then probed
//============================================================================

struct PictureType {
    // Gets the whole buffered file and reports format, dimensions and level count. The first entry
    // that accepts wins, so table order matters if two probes would accept the same data.
    ImgProbeFn probe;
    ImgPictureDecodeFn decode;
};

// Probe order: BMP, DCX, GIF, JPEG, PCX, PNG, PSD, TIFF, TGA.
constexpr PictureType PICTURE_TYPES[] = {
    {ImgBmpProbe, ImgBmpDecode}, {ImgDcxProbe, ImgDcxDecode}, {ImgGifProbe, ImgGifDecode},
    {ImgJpegProbe, ImgJpegDecode}, {ImgPcxProbe, ImgPcxDecode}, {ImgPngProbe, ImgPngDecode},
    {ImgPsdProbe, ImgPsdDecode}, {ImgTiffProbe, ImgTiffDecode}, {ImgTgaProbe, ImgTgaDecode},
};

// GATHER leads to HEADER and HEADER to DONE; either can end in ERROR. DONE and ERROR are final:
// further steps return the same result again.
enum : uint32_t { PICTURE_GATHER = 0, PICTURE_HEADER = 1, PICTURE_DONE = 3, PICTURE_ERROR = 4 };

struct PictureDetail {
    uint8_t* buffer;
    uint32_t state;
    ImgPictureDecodeFn decode;
    // Bytes of the file already in buffer. It lives here rather than in a local so that gathering
    // continues where it stopped when input runs short.
    uint32_t gathered;
};

// Runs once, when the signature is neither ATEX nor DDS. On success neither state nor gathered is
// assigned, so starting in PICTURE_GATHER at byte 0 relies on detail arriving zero-filled.
uint32_t ImgPictureInit(ImgDecoder* decoder) {
    PictureDetail* detail = static_cast<PictureDetail*>(
        MemAlloc(MEM_ARENA_DEFAULT, sizeof(PictureDetail), 0, 1, __FILE__, __LINE__, IMG_MEM_CATEGORY, 0));
    decoder->detail = detail;
    detail->buffer = static_cast<uint8_t*>(
        MemAlloc(MEM_ARENA_DEFAULT, decoder->fileSize, 0, 0, __FILE__, __LINE__, IMG_MEM_CATEGORY, MEM_FLAG_MAY_FAIL));
    // The return value is 1 even here. The failure surfaces at the next ImgDecodeStep, which
    // returns IMG_DECODE_ERROR and leaves this message in place for the log.
    if (!detail->buffer) {
        detail->state = PICTURE_ERROR;
        decoder->message = "file too large to buffer";
    }
    return 1;
}

void ImgPictureDestroy(ImgDecoder* decoder) {
    PictureDetail* detail = static_cast<PictureDetail*>(decoder->detail);
    // The buffer goes first, since the only pointer to it is inside detail.
    MemFree(detail->buffer);
    MemFree(detail);
}

// Advances the picture reader until it needs something from the caller. The caller sees two pauses
// at most per file state: more input while gathering, and an output block once the header is
// known.
uint32_t ImgDecodeStep(ImgDecoder* decoder) {
    PictureDetail* detail = static_cast<PictureDetail*>(decoder->detail);
    switch (detail->state) {
    case PICTURE_GATHER: {
        // The four signature bytes sit in staging by now and ImgDecodeCopy delivers them first, so
        // buffer holds the file from its very first byte.
        if (!ImgDecodeCopy(decoder, detail->buffer, decoder->fileSize, &detail->gathered))
            return IMG_DECODE_NEED_INPUT;
        decoder->type = IMG_TYPE_PLAIN;
        decoder->depth = 1;
        for (const PictureType& type : PICTURE_TYPES) {
            // Fresh locals for each probe: whatever a rejecting probe may have written never
            // reaches the decoder.
            uint32_t format = GR_FORMATS, levels = 0;
            Coord2u dims;
            if (type.probe(detail->buffer, decoder->fileSize, &format, &dims, &levels) && type.decode) {
                decoder->format = format;
                decoder->dims = dims;
                decoder->levels = levels;
                detail->decode = type.decode;
                detail->state = PICTURE_HEADER;
                // Goes straight on to PICTURE_HEADER, which returns NEED_OUTPUT unless bits is
                // already set. The recursion is one level deep, as that state does not call back.
                return ImgDecodeStep(decoder);
            }
        }
        detail->state = PICTURE_ERROR;
        return ImgDecodeFail(decoder, "Unknown image file format");
    }
    case PICTURE_HEADER:
        // The caller may lower decoder->levels during this pause to fit its block; the decode call
        // below uses the value as it stands then.
        if (!decoder->bits)
            return IMG_DECODE_NEED_OUTPUT;
        if (!detail->decode(detail->buffer, decoder->fileSize, decoder->format, decoder->dims, decoder->levels,
                            decoder->platform, static_cast<ImgBits>(decoder->bits))) {
            detail->state = PICTURE_ERROR;
            return ImgDecodeFail(decoder, "the picture data cannot be decoded");
        }
        // Every level is decoded at once.
        decoder->levelsDone = decoder->levels;
        detail->state = PICTURE_DONE;
        return IMG_DECODE_DONE;
    case PICTURE_DONE:
        return IMG_DECODE_DONE;
    case PICTURE_ERROR:
        return IMG_DECODE_ERROR;
    default:
        FATAL("No valid case for switch variable 'detail->state'");
        return IMG_DECODE_ERROR;
    }
}

// Does not test for the end of input, so the caller must make sure that inAvail is not zero.
uint32_t TakeByte(ImgDecoder* decoder) {
    const uint32_t byte = *decoder->in++;
    --decoder->inAvail;
    ++decoder->totalIn;
    return byte;
}

//============================================================================
// Encoders by extension
//============================================================================

uint32_t AtexEncodeEntry(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                         int32_t platform, uint32_t flags) {
    // Only reorders the arguments so that the ATEX encoder fits the ImgEncodeFn signature shared
    // by the table.
    return ImgAtexEncode(platform, format, bits, dims, levels, output, flags);
}

struct ExtensionEncoder {
    const wchar* extension;
    ImgEncodeFn encode;
};

// Several extensions may share one encoder. An extension that is not listed makes
// GrImageEncodeByExtension return 0.
constexpr ExtensionEncoder ENCODERS[] = {
    {u"atex", AtexEncodeEntry}, {u"attx", AtexEncodeEntry}, {u"bmp", ImgBmpEncode},  {u"dcx", ImgDcxEncode},
    {u"dds", ImgDdsEncode},     {u"jpg", ImgJpegEncode},    {u"jps", ImgJpegEncode}, {u"gif", ImgGifEncode},
    {u"pcx", ImgPcxEncode},     {u"png", ImgPngEncode},     {u"psd", ImgPsdEncode},  {u"raw", ImgRawEncode},
    {u"rle", ImgBmpEncodeRle},  {u"tif", ImgTiffEncode},    {u"tga", ImgTgaEncode},
};

constexpr uint32_t IMG_ENCODE_GROW_STEP = 65536;

// Moves decoded levels 0 .. count - 1 into a block of another level count.
// Takes the block over: when the new one cannot be had, the old one is freed.
ImgBits Reshape(ImgBits block, uint32_t format, Coord2u dims, uint32_t count, uint32_t newLevels, uint32_t category) {
    ImgBits fresh = ImgMemAlloc(format, dims, newLevels, category);
    if (!fresh) {
        ImgMemFree(block);
        return nullptr;
    }
    // Copies the levels both blocks have. With count 1 and newLevels 4 only level 0 is copied, and
    // levels 1 to 3 are left for the mip builder to fill.
    for (uint32_t n = 0; n < count && n < newLevels; ++n)
        MemCopy(fresh[n], block[n], static_cast<uint32_t>(ImgCalcFmtLevelSize(format, dims, n)));
    ImgMemFree(block);
    return fresh;
}

// Common exit for failures inside the decode loop; it returns 0 so that callers can return its
// result directly. Pass own as false for a block that belongs to the caller, and a null reason
// when the error has already been logged.
uint32_t DecodeFailed(ImgDecoder* decoder, ImgBits block, bool own, const char* reason) {
    if (reason)
        LogPrintf(LOG_ERROR, "Image is corrupt: %s.", reason);
    if (own)
        ImgMemFree(block);
    ImgDecodeDestroy(decoder);
    return 0;
}

}  // namespace

// Leaves in, inAvail, fileSize and platform alone, so these may be set before the call. It does
// zero levels, so a level limit has to be stored afterwards.
void ImgDecodeInit(ImgDecoder* decoder) {
    ASSERTMSG(decoder, "decoder");
    decoder->bits = nullptr;
    decoder->totalIn = 0;
    decoder->type = IMG_TYPE_UNKNOWN;
    decoder->dims = Coord2u();
    decoder->depth = 0;
    decoder->format = GR_FORMATS;
    decoder->levels = 0;
    decoder->imageFlags = 0;
    decoder->message = nullptr;
    decoder->detail = nullptr;
    decoder->fileType = IMG_FILE_UNKNOWN;
    decoder->readerState[0] = decoder->readerState[1] = decoder->readerState[2] = 0;
    decoder->staging = 0;
    decoder->stagingCount = 0;
    decoder->signatureBytes = 0;
    decoder->levelsDone = 0;
}

// Reads a little-endian field of up to four bytes. If input runs out it returns false but keeps
// the bytes taken so far in staging, and a later call with the same size completes the field.
bool ImgDecodeReadField(ImgDecoder* decoder, uint32_t bytes, uint32_t* value) {
    // Each new byte lands above those already staged: input 0x34, 0x12 gives 0x34 and then 0x1234.
    while (decoder->stagingCount < bytes && decoder->inAvail)
        decoder->staging |= TakeByte(decoder) << (8 * decoder->stagingCount++);
    if (decoder->stagingCount < bytes)
        return false;
    // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined in C++. For
    // two bytes the mask is (1 << 16) - 1 = 0xFFFF.
    const uint32_t mask = bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
    *value = decoder->staging & mask;
    decoder->staging = bytes >= 4 ? 0 : decoder->staging >> (8 * bytes);
    decoder->stagingCount -= bytes;
    return true;
}

// The caller keeps done between calls and starts it at 0; dest is always the start of the whole
// destination, not the resume point. Returns true once all bytes have arrived.
bool ImgDecodeCopy(ImgDecoder* decoder, uint8_t* dest, uint32_t bytes, uint32_t* done) {
    // Staged bytes come earlier in the file than decoder->in, so they must go out first. TakeByte
    // has already counted them in totalIn. For a 100-byte picture, 4 come from here and 96 from
    // the copy below.
    while (*done < bytes && decoder->stagingCount) {
        dest[(*done)++] = static_cast<uint8_t>(decoder->staging);
        decoder->staging >>= 8;
        --decoder->stagingCount;
    }
    const uint32_t n = bytes - *done < decoder->inAvail ? bytes - *done : decoder->inAvail;
    if (n) {
        MemCopy(dest + *done, decoder->in, n);
        decoder->in += n;
        decoder->inAvail -= n;
        decoder->totalIn += n;
        *done += n;
    }
    return *done == bytes;
}

// Follows the same order and resume rules as ImgDecodeCopy, but drops the bytes.
bool ImgDecodeSkip(ImgDecoder* decoder, uint32_t bytes, uint32_t* done) {
    while (*done < bytes && decoder->stagingCount) {
        ++*done;
        decoder->staging >>= 8;
        --decoder->stagingCount;
    }
    const uint32_t n = bytes - *done < decoder->inAvail ? bytes - *done : decoder->inAvail;
    decoder->in += n;
    decoder->inAvail -= n;
    decoder->totalIn += n;
    *done += n;
    return *done == bytes;
}

// Stores the pointer, not the text, so the message must stay valid until it has been logged;
// string literals do.
uint32_t ImgDecodeFail(ImgDecoder* decoder, const char* message) {
    decoder->message = message;
    return IMG_DECODE_ERROR;
}

// One step of decoding. Call ImgDecodeInit first, then repeat: on NEED_INPUT supply more bytes, on
// NEED_OUTPUT set bits. The reader is chosen once, and later calls go straight to the switch
// below.
uint32_t ImgDecodeProcess(ImgDecoder* decoder) {
    ASSERTMSG(decoder, "decoder");
    ASSERTMSG(decoder->in != nullptr || decoder->inAvail == 0, "decoder->in != NULL || decoder->inAvail == 0");
    ASSERTMSG(decoder->fileSize > 0, "decoder->fileSize > 0");
    ASSERTMSG(decoder->platform > TARGET_PLATFORM_INVALID && decoder->platform < TARGET_PLATFORM_MAX,
              "decoder->platform > TARGET_PLATFORM_INVALID && decoder->platform < TARGET_PLATFORM_MAX");
    if (decoder->fileType == IMG_FILE_UNKNOWN) {
        uint32_t signature = 0;
        // A file shorter than four bytes never gets past this point, and GrImageDecode then
        // reports it as an unexpected end of file.
        if (!ImgDecodeReadField(decoder, 4, &signature)) {
            decoder->signatureBytes = decoder->stagingCount;
            return IMG_DECODE_NEED_INPUT;
        }
        decoder->signatureBytes = 4;
        // The chosen reader reads the signature again as its first field.
        decoder->staging = signature;
        decoder->stagingCount = 4;
        // Only the local copy is swapped for the comparison. Staging keeps the bytes in file order
        // for the reader.
        if (ImgPlatformIsBigEndian(decoder->platform))
            signature = ImgSwap32(signature);
        if (ImgAtexIsSignature(signature)) {
            decoder->fileType = IMG_FILE_ATEX;
            ImgAtexDecodeInit(decoder);
        } else if (signature == IMG_DDS_SIGNATURE) {
            decoder->fileType = IMG_FILE_DDS;
            ImgDdsDecodeInit(decoder);
        } else {
            decoder->fileType = IMG_FILE_PICTURE;
            ImgPictureInit(decoder);
        }
    }
    switch (decoder->fileType) {
    case IMG_FILE_ATEX: return ImgAtexDecode(decoder);
    case IMG_FILE_DDS: return ImgDdsDecode(decoder);
    case IMG_FILE_PICTURE: return ImgDecodeStep(decoder);
    default: FATAL("No valid case for switch variable 'decoder->fileType'"); return IMG_DECODE_ERROR;
    }
}

// Call this once for each initialized decoder: fileType stays set while detail is cleared. The
// output block is not touched here.
void ImgDecodeDestroy(ImgDecoder* decoder) {
    ASSERTMSG(decoder, "decoder");
    switch (decoder->fileType) {
    // No reader was started yet, so there is no detail to release.
    case IMG_FILE_UNKNOWN: return;
    case IMG_FILE_ATEX: ImgAtexDecodeDestroy(decoder); break;
    case IMG_FILE_DDS: ImgDdsDecodeDestroy(decoder); break;
    case IMG_FILE_PICTURE: ImgPictureDestroy(decoder); break;
    default: FATAL("No valid case for switch variable 'decoder->fileType'"); break;
    }
    decoder->detail = nullptr;
}

// Returns 1 on success and 0 on failure. With a null bitsInOut it reports only what the header
// says. With IN_PLACE the caller's block is filled and stays the caller's on failure; otherwise a
// new block is allocated and freed again on failure.
uint32_t GrImageDecode(uint32_t bytes, const void* data, ImgBits* bitsInOut, uint32_t* formatOut, Coord2u* dimsOut,
                       uint32_t* levelsOut, uint32_t category, uint32_t* imageFlagsOut, int32_t platform,
                       uint32_t flags) {
    const bool inPlace = flags & IMG_DECODE_FLAG_IN_PLACE;
    if (inPlace)
        ASSERTMSG(bitsInOut && *bitsInOut, "bitsInOut && *bitsInOut");
    else if (bitsInOut)
        *bitsInOut = nullptr;
    if (formatOut)
        *formatOut = GR_FORMATS;
    if (dimsOut)
        *dimsOut = Coord2u();
    if (levelsOut)
        *levelsOut = 0;
    if (imageFlagsOut)
        *imageFlagsOut = 0;
    if (!bytes || !data)
        return 0;

    ImgDecoder decoder;
    decoder.in = static_cast<const uint8_t*>(data);
    decoder.inAvail = bytes;
    decoder.fileSize = bytes;
    decoder.platform = platform;
    ImgDecodeInit(&decoder);
    const bool halve = flags & IMG_DECODE_FLAG_HALVE;
    // Halving uses up level 0, so a single resulting level needs two to start from. 0 means no
    // limit.
    const uint32_t requested = (flags & IMG_DECODE_FLAG_LIMIT_LEVELS) ? (halve ? 2 : 1) : 0;
    decoder.levels = requested;

    ImgBits block = inPlace ? *bitsInOut : nullptr;
    // Declared outside the loop because decoder.bits may point to it across several
    // ImgDecodeProcess calls.
    ImgBits cubeFaces[1] = {nullptr};
    uint32_t decoded = 0;
    bool headerOnly = false;
    for (bool running = true; running;) {
        const uint32_t result = ImgDecodeProcess(&decoder);
        switch (result) {
        case IMG_DECODE_NEED_INPUT:
            LogPrintf(LOG_ERROR, "EOF while trying to read an image.");
            return DecodeFailed(&decoder, block, !inPlace, nullptr);
        case IMG_DECODE_NEED_OUTPUT: {
            // Tested ahead of the header-only exit, so a header query on a paletted image fails as
            // well.
            if (ImgFmtClassify(decoder.format) & IMG_FMT_PALETTED)
                return DecodeFailed(&decoder, block, !inPlace, "paletted images are not supported");
            if (!bitsInOut) {
                headerOnly = true;
                running = false;
                break;
            }
            if (decoder.type == IMG_TYPE_SLICES)
                return DecodeFailed(&decoder, block, !inPlace, "volume images are not supported");
            if (decoder.type == IMG_TYPE_CUBE && inPlace)
                return DecodeFailed(&decoder, block, false, "a cube map cannot be decoded in place");
            if (inPlace) {
                // The destination is checked against the file's format and dimensions using its
                // own level count; how many levels the file has is settled below.
                const uint32_t have = ImgMemCountLevels(block);
                if (!ImgMemValidate(block, decoder.format, decoder.dims, have))
                    return DecodeFailed(&decoder, block, false, "the image does not fit the destination");
                // A file with 9 levels and a destination with 3 decodes 3. A count of 0 takes as
                // many as the destination holds.
                if (!decoder.levels || decoder.levels > have)
                    decoder.levels = have;
            } else {
                // The levels the file delivers (the whole chain when mips are
                // built), so that the block need not be copied again.
                const uint32_t allocLevels =
                    requested ? requested : (flags & IMG_DECODE_FLAG_BUILD_MIPS) ? 0 : decoder.levels;
                block = ImgMemAlloc(decoder.format, decoder.dims, allocLevels, category);
                if (!block)
                    return DecodeFailed(&decoder, nullptr, false, "the image is too large");
                const uint32_t have = ImgMemCountLevels(block);
                if (!decoder.levels || decoder.levels > have)
                    decoder.levels = have;
            }
            // For a cube map bits is an array of blocks, here with one entry; otherwise it is the
            // block itself.
            if (decoder.type == IMG_TYPE_CUBE) {
                cubeFaces[0] = block;
                decoder.bits = cubeFaces;
            } else {
                decoder.bits = block;
            }
            break;
        }
        case IMG_DECODE_LEVEL_DONE:
            ++decoded;
            // Stops as soon as enough levels are in, even if the reader could deliver more. This
            // is how the level limit takes effect for readers that work level by level.
            if (decoder.levels && decoded >= decoder.levels)
                running = false;
            break;
        case IMG_DECODE_DONE:
            // A reader that decodes at once reports its levels done here.
            if (decoder.levelsDone > decoded)
                decoded = decoder.levelsDone;
            running = false;
            break;
        case IMG_DECODE_ERROR:
            return DecodeFailed(&decoder, block, !inPlace, decoder.message ? decoder.message : "unknown error");
        default:
            FATAL("No valid case for switch variable 'result'");
            return DecodeFailed(&decoder, block, !inPlace, nullptr);
        }
    }
    const uint32_t format = decoder.format, imageFlags = decoder.imageFlags;
    Coord2u dims = decoder.dims;
    const uint32_t headerLevels = decoder.levels;
    ImgDecodeDestroy(&decoder);
    if (headerOnly) {
        if (formatOut)
            *formatOut = format;
        if (dimsOut)
            *dimsOut = dims;
        if (levelsOut)
            *levelsOut = headerLevels;
        if (imageFlagsOut)
            *imageFlagsOut = imageFlags;
        return 1;
    }
    if (!decoded) {
        LogPrintf(LOG_ERROR, "Image is corrupt: %s.", "the file holds no level");
        if (!inPlace)
            ImgMemFree(block);
        return 0;
    }

    // The levels wanted: the full chain with BUILD_MIPS, two to halve.
    const uint32_t full = ImgCalcFmtLevels(format, dims);
    // A level limit takes precedence over BUILD_MIPS. With one decoded level and a full chain of
    // 9, BUILD_MIPS alone wants 9, and no flags want 1.
    uint32_t want = (flags & IMG_DECODE_FLAG_BUILD_MIPS) && !requested ? full : decoded;
    if (halve && requested)
        want = 2;
    // Without a limit, halving a file with 5 levels keeps want at 5, while a file with one level
    // needs a second to be built.
    if (halve && want < 2)
        want = 2;
    // An image whose full chain is one level cannot supply a second, so want drops back to 1 and
    // the halving below is skipped.
    if (want > full)
        want = full;
    // Mips are built up to the longest chain the builder makes.
    if (want > decoded && want > MAX_MIP_LEVEL_COUNT)
        want = decoded > MAX_MIP_LEVEL_COUNT ? decoded : MAX_MIP_LEVEL_COUNT;
    if (want > decoded) {
        const bool canBuild = ImgShrinkFind(format) && ImgMipCanShrink(dims, decoded, want);
        // Halving fails only if no second level was decoded and none can be built. With two or
        // more decoded levels it can proceed, and want merely falls back to what the file gave.
        if (!canBuild && halve && decoded < 2 && full >= 2) {
            LogPrintf(LOG_ERROR, "Image is corrupt: %s.", "the image cannot be halved");
            if (!inPlace)
                ImgMemFree(block);
            return 0;
        }
        if (!canBuild)
            want = decoded;
    }
    // Only a block allocated here may be replaced, because the caller holds the pointer to an
    // in-place one. For that case want is cut to the block's level count just below.
    if (ImgMemCountLevels(block) != want && !inPlace) {
        block = Reshape(block, format, dims, decoded < want ? decoded : want, want, category);
        if (!block) {
            LogPrintf(LOG_ERROR, "Image is corrupt: %s.", "the image is too large");
            return 0;
        }
    }
    if (ImgMemCountLevels(block) < want)
        want = ImgMemCountLevels(block);
    // Levels 0 to decoded - 1 came from the file; the builder is asked for decoded up to, but not
    // including, want.
    if (want > decoded)
        ImgMipGenerateLevels(block, format, dims, nullptr, decoded, want);
    uint32_t levels = want;
    if (halve && full >= 2 && levels >= 2) {
        // Rounds down but never below 1: 5 x 1 becomes 2 x 1.
        const Coord2u half(dims.x / 2 ? dims.x / 2 : 1, dims.y / 2 ? dims.y / 2 : 1);
        // With a limit one level remains; otherwise 5 levels become 4.
        const uint32_t keep = requested ? 1 : levels - 1;
        if (ImgMemCountLevels(block) == levels) {
            // dims and levels change only after this succeeds, and the returned pointer replaces
            // block. If it fails, the old block is still held and has to be freed unless it is the
            // caller's.
            ImgBits changed = ImgMemSetLevelCount(block, format, half, keep);
            if (!changed) {
                LogPrintf(LOG_ERROR, "Image is corrupt: %s.", "the image is too large");
                if (!inPlace)
                    ImgMemFree(block);
                return 0;
            }
            block = changed;
            dims = half;
            levels = keep;
        }
    }
    // From here on a newly allocated block belongs to the caller.
    if (bitsInOut)
        *bitsInOut = block;
    if (formatOut)
        *formatOut = format;
    if (dimsOut)
        *dimsOut = dims;
    if (levelsOut)
        *levelsOut = levels;
    if (imageFlagsOut)
        *imageFlagsOut = imageFlags;
    return 1;
}

uint32_t GrImageEncodeByExtension(const wchar* fileName, ImgByteArray* output, const ImgBits bits, uint32_t format,
                                  Coord2u dims, uint32_t levels, int32_t platform, uint32_t flags) {
    const wchar* dot = PathFindExtension(fileName);
    // A name without an extension is taken as the extension itself, so both "shot.png" and plain
    // "png" select the PNG encoder.
    const wchar* extension = *dot ? dot : fileName;
    if (*extension == u'.')
        ++extension;
    for (const ExtensionEncoder& entry : ENCODERS) {
        if (StrCmpI(extension, entry.extension) != 0)
            continue;
        // Earlier contents of output are discarded only once an encoder has been found; for an
        // unknown extension output stays as it was.
        output->SetCount(0);
        output->SetGrowStep(IMG_ENCODE_GROW_STEP);
        return entry.encode(bits, format, dims, levels, output, platform, flags);
    }
    return 0;
}
