/*
 * Decodes ATEX image files into level buffers supplied by the caller, and writes such files from
 * finished level data. Decoding is a resumable state machine: its position lives in an AtexDetail
 * attached to the decoder, so a call can stop for input or output and the next one carries on.
 * Block-compressed levels are gathered whole and then unpacked from bit-coded runs or from
 * byte-coded runs over common blocks, while other formats are copied straight through. Alpha and
 * colour bit masks record which block halves the runs already cover; reader and writer must make
 * the same passes in the same order to agree on them.
 */
#include "Engine/Gr/Img/ImgAtex.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Img/ImgDxt.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t ATEX_HEADER_BYTES = 12;
constexpr uint32_t ATEX_LEVEL_WORDS_BYTES = 8;
constexpr uint32_t ATEX_MAX_DIM = 65535;
// Modifier bits that may be combined with a signature. They are masked off before signatures are
// compared and are translated to usage flags separately.
constexpr uint32_t SIGNATURE_FLAGS = SIGNATURE_FLAG_NO_AUTO_DOWNSIZE | SIGNATURE_FLAG_HAND_AUTHORED_MIPS;
constexpr uint32_t RLE_COMMON_MASK = 0x30;
// Longest run, with a two-bit code of its own. Lengths 2 to 17 fill the four-bit field completely,
// so changing this value means changing ReadRunLength, WriteLength and LengthBits together.
constexpr uint32_t RUN_MAX = 18;

// Puts two ASCII decimal digits in the low bytes: n = 18 gives 0x31 and 0x38, hence 0x55433138.
// Valid for n up to 99, since a larger tens value would leave the digit characters.
constexpr uint32_t DigitsCode(uint32_t n) {
    return 0x55430000u | ('0' + n / 10) << 8 | ('0' + n % 10);
}

// Indexed by the GR_FORMAT value, so the order must follow that enumeration. Zero means the format
// has no code. The digits do not track the index: index 10 has none and the numbering skips 17,
// which is why two entries are checked at compile time.
constexpr uint32_t FORMAT_CODES[GR_FORMATS] = {
    DigitsCode(1),  DigitsCode(2),  DigitsCode(3),  DigitsCode(4),  DigitsCode(5),  DigitsCode(6),  DigitsCode(7),
    DigitsCode(8),  DigitsCode(9),  DigitsCode(10), 0,              DigitsCode(11), DigitsCode(12), DigitsCode(13),
    DigitsCode(14), DigitsCode(15), DigitsCode(16), DigitsCode(18), DigitsCode(19), DigitsCode(20), DigitsCode(21),
    0x31545844,     0x32545844,     0x33545844,     0x34545844,     0x35545844,     0x41545844,     0x4C545844,
    0x4E545844,     0x58434433,     0,              0,
};
static_assert(FORMAT_CODES[GR_FORMAT_L_8] == 0x55433138 && FORMAT_CODES[GR_FORMAT_VU_88] == 0x55433231);

// Which halves a block format has, where they are, and which runs apply.
struct BlockLayout {
    uint32_t blockBytes;
    bool alphaHalf;
    bool colorHalf;
    // Offset of the colour half in the block: 8 where an alpha half comes first, 0 where colour is
    // the whole block.
    uint32_t colorOffset;
};

// Every format not named here gets the 16-byte layout, so this is meaningful for block-compressed
// formats alone; callers test for that first.
BlockLayout LayoutOf(uint32_t format) {
    switch (format) {
    case GR_FORMAT_DXT1: return {8, false, true, 0};
    case GR_FORMAT_DXTA: return {8, true, false, 0};
    default: return {16, true, true, 8};
    }
}

bool HasExplicitRuns(uint32_t format) {
    return format == GR_FORMAT_DXT2 || format == GR_FORMAT_DXT3;
}
bool HasInterpRuns(uint32_t format) {
    return format == GR_FORMAT_DXT4 || format == GR_FORMAT_DXT5 || format == GR_FORMAT_DXTA ||
           format == GR_FORMAT_DXTL;
}
// 3DC has two halves by LayoutOf but its second one holds no colours, so it gets no solid-colour
// runs. That half still travels through the raw colour groups.
bool HasColorRuns(uint32_t format) {
    return LayoutOf(format).colorHalf && format != GR_FORMAT_3DC;
}
// Takes the dims of the level and not of the file, so at most one level in a mip chain qualifies.
// The mirroring works on 4-bit alpha, hence the limit to the explicit alpha formats.
bool IsTerrainLevel(uint32_t format, Coord2u dims) {
    return HasExplicitRuns(format) && dims.x == 256 && dims.y == 256;
}
// TERRAIN_BORDERS is a 32-bit pattern over block columns or rows. The index wraps at 32, so the 64
// blocks along a 256-pixel side use the pattern twice.
bool IsBorder(uint32_t v) {
    return (1u << (v & 31)) & TERRAIN_BORDERS;
}

// Rounds up to whole 4-pixel blocks and never returns 0: 5 pixels give 2 blocks, and 0 pixels
// still give 1.
uint32_t BlocksOf(uint32_t pixels) {
    return pixels ? (pixels + 3) / 4 : 1;
}

// Bit i lives in word i / 32, so block 37 is bit 5 of word 1. The index is not checked; masks must
// be sized to (blockCount + 31) / 32 words.
inline bool TestBit(const std::vector<uint32_t>& mask, uint32_t i) {
    return mask[i >> 5] >> (i & 31) & 1;
}
inline void SetBit(std::vector<uint32_t>& mask, uint32_t i) {
    mask[i >> 5] |= 1u << (i & 31);
}

DxtColorBlock SolidColorHalf(uint32_t format, uint32_t rgb) {
    DxtColorBlock block;
    ImgDxtEncodeSolidColor(&block, rgb, format == GR_FORMAT_DXT1);
    return block;
}

// Stores the half byte by byte, low byte first, so the result does not depend on the host's byte
// order. GetColorHalf is the exact inverse.
void PutColorHalf(uint8_t* p, const DxtColorBlock& block) {
    p[0] = static_cast<uint8_t>(block.color0);
    p[1] = static_cast<uint8_t>(block.color0 >> 8);
    p[2] = static_cast<uint8_t>(block.color1);
    p[3] = static_cast<uint8_t>(block.color1 >> 8);
    ImgStoreU32(p + 4, block.indices);
}

DxtColorBlock GetColorHalf(const uint8_t* p) {
    return {static_cast<uint16_t>(p[0] | p[1] << 8), static_cast<uint16_t>(p[2] | p[3] << 8), ImgLoadU32(p + 4)};
}

// The low word comes first, so the alpha nibble of row r, column c sits at bit 16 * r + 4 * c.
// RebuildBorders and the uniform alpha test depend on that.
uint64_t Load64(const uint8_t* p) {
    return ImgLoadU32(p) | static_cast<uint64_t>(ImgLoadU32(p + 4)) << 32;
}
void Store64(uint8_t* p, uint64_t v) {
    ImgStoreU32(p, static_cast<uint32_t>(v));
    ImgStoreU32(p + 4, static_cast<uint32_t>(v >> 32));
}

//============================================================================
// Reading a packed level from its bytes
//============================================================================

// Bits of 32-bit little-endian words, most significant first.
class CBitReader {
public:
    CBitReader(const uint8_t* data, uint32_t bytes) : m_data(data), m_bytes(bytes) {}
    // Fetches a new word just when a bit is needed and none is left, so m_pos never passes m_bytes
    // and no word is consumed early. Running out sets m_bad, which stays set; callers test Bad()
    // after a group of reads, because the 0 returned here is also a valid value.
    uint32_t Read(uint32_t n) {
        uint32_t value = 0;
        for (uint32_t i = 0; i < n; ++i) {
            if (!m_bits) {
                if (m_pos + 4 > m_bytes) {
                    m_bad = true;
                    return 0;
                }
                m_word = ImgLoadU32(m_data + m_pos);
                m_pos += 4;
                m_bits = 32;
            }
            value = value << 1 | (m_word >> --m_bits & 1);
        }
        return value;
    }
    // Prefix code: 1 means length 1, 01 means 18, and 00 plus four bits x means 17 - x, which
    // covers 2 to 17. For example 000101 has x = 5 and gives 12.
    uint32_t ReadRunLength() {
        if (Read(1))
            return 1;
        if (Read(1))
            return RUN_MAX;
        return 17 - Read(4);
    }
    // Drops the rest of the current word; the byte offset after the stream.
    uint32_t End() {
        // The writer pads its runs to a whole word, so the data after them begins at a word
        // boundary. If nothing was read, the offset is 0 and the raw groups start at once.
        m_bits = 0;
        return m_pos;
    }
    bool Bad() const { return m_bad; }

private:
    const uint8_t* m_data;
    uint32_t m_bytes;
    uint32_t m_pos = 0;
    uint32_t m_word = 0;
    // Unread bits left in m_word; the next one is at position m_bits - 1.
    uint32_t m_bits = 0;
    bool m_bad = false;
};

// Everything the unpackers need for one level. It owns nothing: out points into the caller's level
// buffer, and the masks belong to the AtexDetail, where their storage is reused from level to
// level.
struct PackedLevel {
    uint32_t format;
    BlockLayout layout;
    uint32_t blocksX, blocksY, blockCount;
    uint8_t* out;
    std::vector<uint32_t>* alphaMask;
    std::vector<uint32_t>* colorMask;
};

constexpr const char* RUN_ERROR = "run data of an AtexLevel runs past its blocks";
constexpr const char* SHORT_ERROR = "AtexLevel data ends early";

// Reads runs over the blocks whose half in mask is not produced; produce(i,
// kind) makes block i's half for a kind other than 0.
template <typename Produce>
const char* ReadRuns(CBitReader* bits, const PackedLevel& level, std::vector<uint32_t>& mask, bool twoBitKinds,
                     Produce produce) {
    // Runs count just the blocks whose mask bit is clear. With block 2 masked, a run of 3 starting
    // at block 1 covers blocks 1, 3 and 4.
    uint32_t next = 0;
    auto advance = [&]() {
        while (next < level.blockCount && TestBit(mask, next))
            ++next;
    };
    // Needed before the loop as well: if earlier passes covered every block, no run was written
    // and none may be read.
    advance();
    while (next < level.blockCount) {
        const uint32_t length = bits->ReadRunLength();
        // Kinds are coded as 0 for kept and 1 for produced, or with twoBitKinds as 0, 10 and 11
        // for kinds 0, 1 and 2.
        uint32_t kind = bits->Read(1);
        if (kind && twoBitKinds)
            kind = 1 + bits->Read(1);
        // Tested before the run is used, since after a short read the length and kind are made up
        // of zero bits and mean nothing.
        if (bits->Bad())
            return SHORT_ERROR;
        for (uint32_t i = 0; i < length; ++i) {
            advance();
            if (next >= level.blockCount)
                return RUN_ERROR;
            // Blocks of kind 0 are passed over with their mask bit still clear, so the raw groups
            // supply them later.
            if (kind)
                produce(next, kind);
            ++next;
        }
        // Moves past masked blocks at the end of the level; otherwise the loop would ask for
        // another run when no block is left to fill.
        advance();
    }
    return nullptr;
}

// Rebuilds the border blocks of a 256 x 256 terrain level from the mirrored
// blocks three columns or rows in.
void RebuildBorders(const PackedLevel& level) {
    // Both halves are handled at fixed offsets 0 and 8 and with 4-bit alpha, so the level must be
    // DXT2 or DXT3, as IsTerrainLevel makes sure. The result does not depend on the visiting
    // order, because sources are non-border blocks and this loop writes border blocks alone.
    const uint32_t bb = level.layout.blockBytes;
    for (uint32_t y = 0; y < level.blocksY; ++y) {
        for (uint32_t x = 0; x < level.blocksX; ++x) {
            const bool bx = IsBorder(x), by = IsBorder(y);
            if (!bx && !by)
                continue;
            // XOR with 3 mirrors the index inside its group of four: 0 and 3 swap, as do 1 and 2,
            // so column 7 reads from column 4. The asserts state the condition on the pattern: the
            // mirror of a border must not be a border itself.
            const uint32_t sx = bx ? x ^ 3 : x, sy = by ? y ^ 3 : y;
            ASSERTMSG(!IsBorder(sx), "!(1 << (xSource & 31) & TERRAIN_BORDERS)");
            ASSERTMSG(!IsBorder(sy), "!(1 << (ySource & 31) & TERRAIN_BORDERS)");
            const uint8_t* src = level.out + (static_cast<size_t>(sy) * level.blocksX + sx) * bb;
            uint8_t* dst = level.out + (static_cast<size_t>(y) * level.blocksX + x) * bb;
            uint64_t alpha = Load64(src);
            DxtColorBlock color = GetColorHalf(src + 8);
            // Moving the block is not enough, its pixels must be mirrored too. Here column c goes
            // to column 3 - c in each row, for the alpha nibbles and the 2-bit colour indices; the
            // end points stay as they are.
            if (bx) {
                uint64_t a = 0;
                uint32_t idx = 0;
                for (uint32_t r = 0; r < 4; ++r)
                    for (uint32_t c = 0; c < 4; ++c) {
                        a |= (alpha >> (16 * r + 4 * c) & 0xF) << (16 * r + 4 * (3 - c));
                        idx |= (color.indices >> (8 * r + 2 * c) & 3) << (8 * r + 2 * (3 - c));
                    }
                alpha = a;
                color.indices = idx;
            }
            // Whole rows change places: 16 alpha bits and 8 index bits per row. A corner block
            // goes through both steps and ends up turned by 180 degrees.
            if (by) {
                uint64_t a = 0;
                uint32_t idx = 0;
                for (uint32_t r = 0; r < 4; ++r) {
                    a |= (alpha >> (16 * r) & 0xFFFF) << (16 * (3 - r));
                    idx |= (color.indices >> (8 * r) & 0xFF) << (8 * (3 - r));
                }
                alpha = a;
                color.indices = idx;
            }
            Store64(dst, alpha);
            PutColorHalf(dst + 8, color);
        }
    }
}

// Unpacks a level in the order WriteBlockLevel lays it out: transparent, alpha and colour runs,
// each if its flag is set, then the halves no run produced. A set mask bit means the half is
// already made or will be rebuilt, so it takes no space in the data. Returns null on success, or a
// message; blocks written before an error stay in the output.
const char* DecodeRunLevel(const PackedLevel& level, uint32_t flags, Coord2u dims, const uint8_t* data,
                           uint32_t bytes) {
    const uint32_t format = level.format;
    const BlockLayout& layout = level.layout;
    std::vector<uint32_t>& alphaMask = *level.alphaMask;
    std::vector<uint32_t>& colorMask = *level.colorMask;
    const bool borders = (flags & ATEX_LEVEL_TERRAIN_BORDERS) && IsTerrainLevel(format, dims);
    // Masking the borders first keeps them out of the run counts and the raw groups alike, as they
    // have no data in the file.
    if (borders) {
        for (uint32_t y = 0; y < level.blocksY; ++y)
            for (uint32_t x = 0; x < level.blocksX; ++x)
                if (IsBorder(x) || IsBorder(y)) {
                    SetBit(alphaMask, y * level.blocksX + x);
                    SetBit(colorMask, y * level.blocksX + x);
                }
    }
    auto blockAt = [&](uint32_t i) { return level.out + static_cast<size_t>(i) * layout.blockBytes; };
    CBitReader bits(data, bytes);
    const char* error = nullptr;
    if (format == GR_FORMAT_DXT1 && (flags & ATEX_LEVEL_TRANSPARENT_RUNS)) {
        error = ReadRuns(&bits, level, colorMask, false, [&](uint32_t i, uint32_t) {
            // In DXT1, color0 <= color1 selects the three-colour mode, where index 3 is
            // transparent. 0xFFFE is below 0xFFFF and all sixteen indices are 3, so the entire
            // block is transparent.
            PutColorHalf(blockAt(i), {0xFFFE, 0xFFFF, 0xFFFFFFFFu});
            SetBit(colorMask, i);
            SetBit(alphaMask, i);
        });
    }
    if (!error && HasExplicitRuns(format) && (flags & ATEX_LEVEL_ALPHA4_RUNS)) {
        // Multiplying by 0x1111111111111111 repeats the nibble for all 16 pixels: 0xA becomes
        // 0xAAAAAAAAAAAAAAAA. Kind 1 stands for alpha 0 and kind 2 for this common value.
        const uint64_t common = bits.Read(4) * 0x1111111111111111ull;
        error = bits.Bad() ? SHORT_ERROR : ReadRuns(&bits, level, alphaMask, true, [&](uint32_t i, uint32_t kind) {
            Store64(blockAt(i), kind == 2 ? common : 0);
            SetBit(alphaMask, i);
        });
    }
    if (!error && HasInterpRuns(format) && (flags & ATEX_LEVEL_ALPHA8_RUNS)) {
        // Same scheme as the 4-bit pass, but the common alpha is a full byte and the half is built
        // by the solid-alpha encoder. No format is in both groups, so at most one of the two alpha
        // passes runs.
        const uint32_t common = bits.Read(8);
        error = bits.Bad() ? SHORT_ERROR : ReadRuns(&bits, level, alphaMask, true, [&](uint32_t i, uint32_t kind) {
            DxtAlphaInterpBlock solid;
            ImgDxtEncodeSolidAlpha(&solid, kind == 2 ? common : 0);
            MemCopy(blockAt(i), &solid, sizeof(solid));
            SetBit(alphaMask, i);
        });
    }
    if (!error && HasColorRuns(format) && (flags & ATEX_LEVEL_COLOR_RUNS)) {
        // The file stores a 24-bit colour, not a block, so the encoder used here must give the
        // result StableColor tested when the file was written.
        const DxtColorBlock solid = SolidColorHalf(format, bits.Read(24));
        error = bits.Bad() ? SHORT_ERROR : ReadRuns(&bits, level, colorMask, false, [&](uint32_t i, uint32_t) {
            PutColorHalf(blockAt(i) + layout.colorOffset, solid);
            SetBit(colorMask, i);
        });
    }
    if (error)
        return error;
    // The raw groups: alpha halves, then end-point words, then index words.
    uint32_t pos = bits.End();
    if (layout.alphaHalf) {
        for (uint32_t i = 0; i < level.blockCount; ++i) {
            if (TestBit(alphaMask, i))
                continue;
            // pos never exceeds bytes, since the bit reader and these loops advance just after
            // checking what is left. The subtraction therefore cannot wrap.
            if (bytes - pos < 8)
                return SHORT_ERROR;
            MemCopy(blockAt(i), data + pos, 8);
            pos += 8;
        }
    }
    if (layout.colorHalf) {
        // The colour halves are split into two groups: first the four end-point bytes of every
        // remaining block, then the four index bytes of the same blocks. Both rounds use the same
        // mask, so they visit the same blocks in the same order.
        for (uint32_t part = 0; part < 2; ++part) {
            for (uint32_t i = 0; i < level.blockCount; ++i) {
                if (TestBit(colorMask, i))
                    continue;
                if (bytes - pos < 4)
                    return SHORT_ERROR;
                MemCopy(blockAt(i) + layout.colorOffset + 4 * part, data + pos, 4);
                pos += 4;
            }
        }
    }
    // Must come last, because the source blocks may come from the raw groups just copied.
    if (borders)
        RebuildBorders(level);
    return nullptr;
}

// Unpacks the byte-coded form. The data opens with four 8-byte common blocks per half, then run
// bytes follow, each filling blocks of one half. The two halves keep separate counters, so their
// runs may be interleaved freely.
const char* DecodeCommonBlocks(const PackedLevel& level, const uint8_t* data, uint32_t bytes) {
    const BlockLayout& layout = level.layout;
    const uint32_t halves = layout.alphaHalf && layout.colorHalf ? 2 : 1;
    if (bytes < 32 * halves)
        return SHORT_ERROR;
    const uint8_t* common[2] = {data, halves == 2 ? data + 32 : nullptr};
    uint32_t pos = 32 * halves;
    // A format with a single half starts with the second counter already full. A run byte that
    // names half 1 then fails the length check, so the null common[1] is never read.
    uint32_t done[2] = {0, halves == 2 ? 0 : level.blockCount};
    const uint32_t halfOffset[2] = {0, layout.colorOffset};
    while (done[0] < level.blockCount || done[1] < level.blockCount) {
        if (pos >= bytes)
            return SHORT_ERROR;
        const uint32_t code = data[pos++];
        if (code == 0xFF)
            return "invalid run byte in an AtexLevel";
        // Bit 7 marks literal data, bit 6 picks the half, bits 4 and 5 the common block, and bit 3
        // the long length form. For example 0x5A selects half 1, common block 1 and, with n = 2, a
        // length of 1 << 5 = 32.
        const uint32_t half = code >> 6 & 1, n = code & 7;
        const bool literal = code & 0x80;
        // The short form gives 1 to 8 blocks, the long form powers of two from 8 to 1024. A run is
        // never empty, so each pass of the outer loop makes progress.
        const uint32_t length = (code & 0x08) ? 1u << (n + 3) : n + 1;
        if (length > level.blockCount - done[half])
            return RUN_ERROR;
        // Literal runs use no common block, so their two selector bits have to be zero.
        if (literal && (code & RLE_COMMON_MASK))
            return "invalid run byte in an AtexLevel";
        for (uint32_t i = 0; i < length; ++i, ++done[half]) {
            uint8_t* dst = level.out + static_cast<size_t>(done[half]) * layout.blockBytes + halfOffset[half];
            if (literal) {
                if (bytes - pos < 8)
                    return SHORT_ERROR;
                MemCopy(dst, data + pos, 8);
                pos += 8;
            } else {
                MemCopy(dst, common[half] + 8 * ((code & RLE_COMMON_MASK) >> 4), 8);
            }
        }
    }
    return nullptr;
}

//============================================================================
// The reader's states
//============================================================================

enum : uint32_t {
    S_SIGNATURE = 0,
    S_FORMAT = 1,
    S_WIDTH = 2,
    S_HEIGHT = 3,
    S_OUTPUT = 4,
    S_BYTE_COUNT = 5,
    S_FLAGS = 6,
    S_PACKED = 7,
    S_RAW = 22,
    S_NEXT = 23,
    S_DONE = 24,
    S_ERROR = 25,
};

// All that must survive between two calls of ImgAtexDecode.
struct AtexDetail {
    uint32_t state;
    uint32_t byteCount;
    uint32_t levelFlags;
    uint32_t width, height;  // of the file
    uint32_t level;
    uint32_t levelLimit;
    // Bytes of the current level consumed so far; for a raw level this also counts the skipped
    // tail. S_FLAGS resets it for each level.
    uint32_t pos;
    uint32_t skip;  // bytes of a raw level after its pixels
    // Set once decoder->levels holds the final count, so further calls after the end do not store
    // it again.
    bool recorded;
    std::vector<uint8_t> packed;
    std::vector<uint32_t> alphaMask, colorMask;
};

// Makes the failure permanent: every later call of ImgAtexDecode reaches S_ERROR and returns the
// error again.
uint32_t Fail(ImgDecoder* decoder, AtexDetail* detail, const char* message) {
    detail->state = S_ERROR;
    return ImgDecodeFail(decoder, message);
}

// Plain shifts without a lower limit of 1, so a dimension can reach 0. LevelReadable uses that
// zero to end the chain.
Coord2u LevelDims(const AtexDetail* d) {
    return Coord2u(d->width >> d->level, d->height >> d->level);
}

bool Compressed(uint32_t format) {
    return ImgFmtClassify(format) & IMG_FMT_COMPRESSED;
}

// A level exists when both dims are non-zero and it is at least one block
// in one direction.
bool LevelReadable(const ImgDecoder* decoder, const AtexDetail* d) {
    const Coord2u dims = LevelDims(d);
    const Coord2u block = ImgFmtGetBlockDims(decoder->format);
    // With 4 x 4 blocks, a 256 x 64 image passes the size tests down to level 6, which is 4 x 1;
    // level 7 would be 2 x 0 and stops the chain. levelLimit can end it sooner.
    return dims.x && dims.y && (dims.x >= block.x || dims.y >= block.y) && d->level < d->levelLimit;
}

const char* DecodePacked(ImgDecoder* decoder, AtexDetail* d) {
    const Coord2u dims = LevelDims(d);
    PackedLevel level;
    level.format = decoder->format;
    level.layout = LayoutOf(decoder->format);
    level.blocksX = BlocksOf(dims.x);
    level.blocksY = BlocksOf(dims.y);
    level.blockCount = level.blocksX * level.blocksY;
    // The unpackers write straight into the caller's buffer, which must hold blockCount whole
    // blocks for this level.
    level.out = static_cast<ImgBits>(decoder->bits)[d->level];
    level.alphaMask = &d->alphaMask;
    level.colorMask = &d->colorMask;
    const uint32_t words = (level.blockCount + 31) / 32;
    // Both masks start cleared for each level, since bits left from the previous one would make
    // the unpackers skip blocks that have data.
    d->alphaMask.assign(words, 0);
    d->colorMask.assign(words, 0);
    const uint8_t* data = d->packed.data();
    const uint32_t bytes = static_cast<uint32_t>(d->packed.size());
    if (d->levelFlags & ATEX_LEVEL_COMMON_BLOCKS)
        return DecodeCommonBlocks(level, data, bytes);
    return DecodeRunLevel(level, d->levelFlags, dims, data, bytes);
}

}  // namespace

bool ImgAtexIsSignature(uint32_t signature) {
    switch (signature & ~SIGNATURE_FLAGS) {
    case ATEX_SIGNATURE_ATEX:
    case ATEX_SIGNATURE_ATTX:
    case ATEX_SIGNATURE_ATEC:
    case ATEX_SIGNATURE_ATEP:
    case ATEX_SIGNATURE_ATET:
    case ATEX_SIGNATURE_ATEU: return true;
    default: return false;
    }
}

// The signature kinds exclude one another, so at most one of 1, 2, 4 and 0x20 is set, while 8 and
// 0x10 are independent. ATEX and ATTX both give no kind flag, so an ATTX signature turned into
// flags and back comes out as ATEX.
uint32_t ImgAtexFlagsFromSignature(uint32_t signature) {
    uint32_t flags = 0;
    switch (signature & ~SIGNATURE_FLAGS) {
    case ATEX_SIGNATURE_ATEC: flags = 1; break;
    case ATEX_SIGNATURE_ATEP: flags = 2; break;
    case ATEX_SIGNATURE_ATEU: flags = 4; break;
    case ATEX_SIGNATURE_ATET: flags = 0x20; break;
    default: break;
    }
    if (signature & SIGNATURE_FLAG_NO_AUTO_DOWNSIZE)
        flags |= 8;
    if (signature & SIGNATURE_FLAG_HAND_AUTHORED_MIPS)
        flags |= 0x10;
    return flags;
}

uint32_t ImgAtexSignatureFromFlags(uint32_t flags) {
    // If several kind flags are set, the first match in this order wins. For example 0x0A gives
    // ATEP with the no-auto-downsize bit added.
    uint32_t signature = (flags & 1)      ? ATEX_SIGNATURE_ATEC
                         : (flags & 2)    ? ATEX_SIGNATURE_ATEP
                         : (flags & 4)    ? ATEX_SIGNATURE_ATEU
                         : (flags & 0x20) ? ATEX_SIGNATURE_ATET
                                          : ATEX_SIGNATURE_ATEX;
    if (flags & 8) {
        // The base signatures must leave the modifier bits clear, otherwise ImgAtexIsSignature
        // would mask away part of the signature itself.
        ASSERTMSG(0 == (signature & SIGNATURE_FLAG_NO_AUTO_DOWNSIZE),
                  "0 == (signature & SIGNATURE_FLAG_NO_AUTO_DOWNSIZE)");
        signature |= SIGNATURE_FLAG_NO_AUTO_DOWNSIZE;
    }
    if (flags & 0x10) {
        ASSERTMSG(0 == (signature & SIGNATURE_FLAG_HAND_AUTHORED_MIPS),
                  "0 == (signature & SIGNATURE_FLAG_HAND_AUTHORED_MIPS)");
        signature |= SIGNATURE_FLAG_HAND_AUTHORED_MIPS;
    }
    return signature;
}

// Returns 0 for a format that cannot be written: out of range, without a code, or GR_FORMAT_P_8,
// which is refused despite any table entry.
uint32_t ImgAtexFormatCode(uint32_t format) {
    return format < GR_FORMATS && format != GR_FORMAT_P_8 ? FORMAT_CODES[format] : 0;
}

// Empty entries are skipped so that a code of 0 matches nothing. GR_FORMATS is the result for an
// unknown code.
uint32_t ImgAtexFormatFromCode(uint32_t code) {
    for (uint32_t format = 0; format < GR_FORMATS; ++format)
        if (FORMAT_CODES[format] && FORMAT_CODES[format] == code)
            return format;
    return GR_FORMATS;
}

void ImgAtexDecodeInit(ImgDecoder* decoder) {
    // The empty parentheses value-initialise the object, so recorded, which is not assigned before
    // S_DONE tests it, starts as false.
    AtexDetail* detail = MEM_NEW(MEM_ARENA_DEFAULT, IMG_MEM_CATEGORY, AtexDetail)();
    detail->state = S_SIGNATURE;
    decoder->detail = detail;
}

void ImgAtexDecodeDestroy(ImgDecoder* decoder) {
    ASSERTMSG(decoder->detail, "decoder->detail");
    MemDelete(static_cast<AtexDetail*>(decoder->detail));
    decoder->detail = nullptr;
}

// Runs states until it must hand control back. A return for more input or output leaves the state
// as it was, so the next call repeats the same step. IMG_DECODE_LEVEL_DONE comes once per level,
// and IMG_DECODE_DONE takes one more call after the last level.
uint32_t ImgAtexDecode(ImgDecoder* decoder) {
    AtexDetail* d = static_cast<AtexDetail*>(decoder->detail);
    const bool bigEndian = ImgPlatformIsBigEndian(decoder->platform);
    uint32_t value = 0;
    for (;;) {
        switch (d->state) {
        case S_SIGNATURE:
            if (!ImgDecodeReadField(decoder, 4, &value))
                return IMG_DECODE_NEED_INPUT;
            if (bigEndian)
                value = ImgSwap32(value);
            if (!ImgAtexIsSignature(value))
                return Fail(decoder, d, "invalid ATEX file signature");
            decoder->imageFlags = ImgAtexFlagsFromSignature(value);
            d->state = S_FORMAT;
            break;
        case S_FORMAT: {
            if (!ImgDecodeReadField(decoder, 4, &value))
                return IMG_DECODE_NEED_INPUT;
            if (bigEndian)
                value = ImgSwap32(value);
            // Has to precede the table lookup: the table contains this code, so the lookup would
            // succeed and let the format through.
            if (value == DigitsCode(20))
                return Fail(decoder, d, "GR_FORMAT_P_8 is deprecated");
            const uint32_t format = ImgAtexFormatFromCode(value);
            if (format == GR_FORMATS)
                return Fail(decoder, d, "invalid image format");
            decoder->format = format;
            d->state = S_WIDTH;
            break;
        }
        // Both dimensions are 16-bit fields with the same checks, so they share one case and the
        // state tells which is being read. Zero is refused.
        case S_WIDTH:
        case S_HEIGHT:
            if (!ImgDecodeReadField(decoder, 2, &value))
                return IMG_DECODE_NEED_INPUT;
            if (bigEndian)
                value = __builtin_bswap16(static_cast<uint16_t>(value));
            if (!value)
                return Fail(decoder, d, "invalid image dimensions");
            if (d->state == S_WIDTH) {
                d->width = value;
                d->state = S_HEIGHT;
            } else {
                d->height = value;
                decoder->dims = Coord2u(d->width, d->height);
                decoder->type = IMG_TYPE_PLAIN;
                decoder->depth = 1;
                d->state = S_OUTPUT;
            }
            break;
        case S_OUTPUT: {
            // Format and dims are already filled in at this point, so the caller can size and
            // supply the level buffers and then call again.
            if (!decoder->bits)
                return IMG_DECODE_NEED_OUTPUT;
            const uint32_t full = ImgCalcFmtLevels(decoder->format, decoder->dims);
            // A decoder->levels of 0 asks for the full chain; a larger request than the format and
            // dims allow is cut down to it.
            d->levelLimit = decoder->levels && decoder->levels < full ? decoder->levels : full;
            d->level = 0;
            decoder->levelsDone = 0;
            d->state = LevelReadable(decoder, d) ? S_BYTE_COUNT : S_DONE;
            break;
        }
        case S_BYTE_COUNT:
            if (!ImgDecodeReadField(decoder, 4, &value))
                return IMG_DECODE_NEED_INPUT;
            d->byteCount = bigEndian ? ImgSwap32(value) : value;
            // The stored count includes its own word and the flags word. This minimum keeps the
            // subtraction of 8 in S_FLAGS from wrapping.
            if (d->byteCount < ATEX_LEVEL_WORDS_BYTES)
                return Fail(decoder, d, "byte count for AtexLevel is too small");
            d->state = S_FLAGS;
            break;
        case S_FLAGS: {
            if (!ImgDecodeReadField(decoder, 4, &value))
                return IMG_DECODE_NEED_INPUT;
            d->levelFlags = bigEndian ? ImgSwap32(value) : value;
            const uint64_t levelSize = ImgCalcFmtLevelSize(decoder->format, decoder->dims, d->level);
            const uint32_t dataBytes = d->byteCount - ATEX_LEVEL_WORDS_BYTES;
            d->pos = 0;
            if (!Compressed(decoder->format)) {
                // A raw level may be longer than its pixels, and the surplus is skipped; a shorter
                // one is an error.
                if (dataBytes < levelSize)
                    return Fail(decoder, d, "byte count for AtexLevel is too small");
                d->skip = dataBytes - static_cast<uint32_t>(levelSize);
                d->state = S_RAW;
                break;
            }
            // A packed level is never much larger than its blocks (literal
            // common-block runs add a byte per block half), nor than what is
            // left of the file.
            if (dataBytes > levelSize + levelSize / 8 + 128 || dataBytes > decoder->fileSize - decoder->totalIn)
                return Fail(decoder, d, "byte count for AtexLevel is too large");
            d->packed.resize(dataBytes);
            d->state = S_PACKED;
            break;
        }
        case S_PACKED:
            // Packed data has to be complete before decoding, because the unpackers work on one
            // contiguous buffer and cannot resume halfway.
            if (!ImgDecodeCopy(decoder, d->packed.data(), static_cast<uint32_t>(d->packed.size()), &d->pos))
                return IMG_DECODE_NEED_INPUT;
            if (const char* error = DecodePacked(decoder, d))
                return Fail(decoder, d, error);
            d->state = S_NEXT;
            break;
        case S_RAW: {
            const uint32_t levelSize =
                static_cast<uint32_t>(ImgCalcFmtLevelSize(decoder->format, decoder->dims, d->level));
            if (d->pos < levelSize) {
                if (!ImgDecodeCopy(decoder, static_cast<ImgBits>(decoder->bits)[d->level], levelSize, &d->pos))
                    return IMG_DECODE_NEED_INPUT;
            }
            // pos covers pixels and skipped tail in one counter. Splitting it here and joining it
            // again afterwards lets a skip that was cut short continue in the next call.
            uint32_t skipped = d->pos - levelSize;
            const bool done = ImgDecodeSkip(decoder, d->skip, &skipped);
            d->pos = levelSize + skipped;
            if (!done)
                return IMG_DECODE_NEED_INPUT;
            d->state = S_NEXT;
            break;
        }
        case S_NEXT:
            ++d->level;
            ++decoder->levelsDone;
            // The next state is stored before returning, so the caller's next call goes on with
            // it. A file that ends after a complete level finishes normally with fewer levels than
            // allowed.
            d->state = decoder->totalIn >= decoder->fileSize || !LevelReadable(decoder, d) ? S_DONE : S_BYTE_COUNT;
            return IMG_DECODE_LEVEL_DONE;
        case S_DONE:
            if (!d->recorded) {
                // Replaces the requested level count with the number really decoded.
                decoder->levels = decoder->levelsDone;
                d->recorded = true;
            }
            return IMG_DECODE_DONE;
        case S_ERROR:
            return IMG_DECODE_ERROR;
        default:
            FATAL("No valid case for switch variable 'state->state'");
            return IMG_DECODE_ERROR;
        }
    }
}

//============================================================================
// Writing
//============================================================================

namespace {

// Counterpart of CBitReader: the first bit written becomes the top bit of the word. Words reach
// the vector when full, so Flush must be called before the vector is used.
class CBitWriter {
public:
    explicit CBitWriter(std::vector<uint32_t>* words) : m_words(words) {}
    void Write(uint32_t value, uint32_t n) {
        for (uint32_t i = n; i-- > 0;) {
            m_word = m_word << 1 | (value >> i & 1);
            if (++m_bits == 32) {
                m_words->push_back(m_word);
                m_word = 0;
                m_bits = 0;
            }
        }
    }
    void Flush() {
        if (m_bits)
            Write(0, 32 - m_bits);
    }

private:
    std::vector<uint32_t>* m_words;
    uint32_t m_word = 0;
    uint32_t m_bits = 0;
};

// Has to match the code sizes of WriteLength, since RunPass decides by these costs.
uint32_t LengthBits(uint32_t length) {
    return length == 1 ? 1 : length == RUN_MAX ? 2 : 6;
}

void WriteLength(CBitWriter* bits, uint32_t length) {
    if (length == 1)
        bits->Write(1, 1);
    else if (length == RUN_MAX)
        bits->Write(1, 2);
    else
        bits->Write(17 - length, 6);
}

// One pass: kinds[i] of every block (0 kept; produced blocks 1 or 2), over
// the blocks whose mask bit is clear. Writes the header value and the runs
// when they cost fewer bits than they save; true then.
bool RunPass(CBitWriter* bits, const std::vector<uint8_t>& kinds, const std::vector<uint32_t>& mask,
             uint32_t headerBits, uint32_t headerValue, bool twoBitKinds) {
    std::vector<std::pair<uint8_t, uint32_t>> runs;
    uint64_t cost = headerBits, saving = 0;
    for (uint32_t i = 0; i < kinds.size(); ++i) {
        if (TestBit(mask, i))
            continue;
        const uint8_t kind = kinds[i];
        // A produced block saves its 8-byte half, which is 64 bits.
        if (kind)
            saving += 64;
        // A run is split at RUN_MAX: 20 equal blocks become runs of 18 and 2. With two-bit kinds
        // they cost (2 + 2) + (6 + 2) = 12 bits plus the header.
        if (!runs.empty() && runs.back().first == kind && runs.back().second < RUN_MAX)
            ++runs.back().second;
        else
            runs.push_back({kind, 1});
    }
    for (const auto& run : runs)
        cost += LengthBits(run.second) + (run.first && twoBitKinds ? 2 : 1);
    // Nothing has been written yet at this point. On false the caller must leave the flag and the
    // mask alone, or the reader would expect runs that are not there.
    if (cost >= saving)
        return false;
    bits->Write(headerValue, headerBits);
    for (const auto& run : runs) {
        WriteLength(bits, run.second);
        if (twoBitKinds && run.first)
            bits->Write(run.first == 1 ? 2 : 3, 2);
        else
            bits->Write(run.first ? 1 : 0, 1);
    }
    return true;
}

// The most frequent non-zero value, the first to reach the top count.
uint32_t MostFrequentNonZero(const std::vector<uint32_t>& values, uint32_t range) {
    std::vector<uint32_t> counts(range, 0);
    uint32_t best = 0, bestCount = 0;
    for (uint32_t v : values) {
        if (!v)
            continue;
        if (++counts[v] > bestCount) {
            bestCount = counts[v];
            best = v;
        }
    }
    return best;
}

// Colour of a uniform, opaque colour half; false when it is not one.
bool UniformColor(const uint8_t* half, uint32_t* rgb) {
    const DxtColorBlock block = GetColorHalf(half);
    uint32_t index;
    // Each constant is one 2-bit index repeated for all 16 pixels. Blocks that mix indices are
    // rejected even if their colours happen to be equal.
    switch (block.indices) {
    case 0x00000000u: index = 0; break;
    case 0x55555555u: index = 1; break;
    case 0xAAAAAAAAu: index = 2; break;
    case 0xFFFFFFFFu: index = 3; break;
    default: return false;
    }
    uint32_t palette[4];
    ImgDxtExpandPalette(palette, block);
    // An alpha of 0 in the palette marks the transparent entry, which a solid-colour block cannot
    // stand in for.
    if (!(palette[index] >> 24))
        return false;
    *rgb = palette[index] & 0xFFFFFF;
    return true;
}

// A colour that the solid-colour block gives back unchanged, from c.
bool StableColor(uint32_t format, uint32_t c, uint32_t* stable) {
    // Encoding to end points can change the colour slightly, so the decoded result is fed back
    // until it repeats itself. It gives up after 8 rounds, and the level is then written without
    // colour runs.
    for (uint32_t i = 0; i < 8; ++i) {
        uint32_t decoded = 0;
        uint8_t half[8];
        PutColorHalf(half, SolidColorHalf(format, c));
        if (!UniformColor(half, &decoded))
            return false;
        if (decoded == c) {
            *stable = c;
            return true;
        }
        c = decoded;
    }
    return false;
}

void Put32(ImgByteArray* out, uint32_t offset, uint32_t value) {
    ImgStoreU32(out->Ptr() + offset, value);
}

void Append(ImgByteArray* out, const void* data, uint32_t bytes, bool swap16) {
    const uint32_t at = out->Count();
    out->SetCount(at + bytes);
    MemCopy(out->Ptr() + at, data, bytes);
    // Swaps the bytes of each 16-bit unit in the appended range alone, leaving what was there
    // before untouched.
    if (swap16)
        for (uint32_t i = at; i + 1 < at + bytes; i += 2)
            std::swap(out->Ptr()[i], out->Ptr()[i + 1]);
}

// Appends the runs and then the raw groups, in the order DecodeRunLevel reads them. A pass that
// does not pay off leaves its flag and mask clear, and its blocks go out raw. The caller fills in
// the level's two leading words.
void WriteBlockLevel(uint32_t format, const uint8_t* level, Coord2u dims, ImgByteArray* out, uint32_t* flagsOut,
                     bool swap16) {
    const BlockLayout layout = LayoutOf(format);
    const uint32_t count = BlocksOf(dims.x) * BlocksOf(dims.y);
    std::vector<uint32_t> alphaMask((count + 31) / 32, 0), colorMask((count + 31) / 32, 0);
    std::vector<uint32_t> words;
    CBitWriter bits(&words);
    std::vector<uint8_t> kinds(count, 0);
    uint32_t flags = 0;
    auto blockAt = [&](uint32_t i) { return level + static_cast<size_t>(i) * layout.blockBytes; };

    if (format == GR_FORMAT_DXT1) {
        for (uint32_t i = 0; i < count; ++i) {
            const DxtColorBlock c = GetColorHalf(blockAt(i));
            // Every index 3 together with color0 <= color1 means fully transparent in DXT1. The
            // end points may differ from those the reader puts back, as they are not visible.
            kinds[i] = c.indices == 0xFFFFFFFFu && c.color0 <= c.color1;
        }
        if (RunPass(&bits, kinds, colorMask, 0, 0, false)) {
            flags |= ATEX_LEVEL_TRANSPARENT_RUNS;
            for (uint32_t i = 0; i < count; ++i)
                if (kinds[i]) {
                    SetBit(colorMask, i);
                    SetBit(alphaMask, i);
                }
        }
    }
    if (HasExplicitRuns(format) || HasInterpRuns(format)) {
        const bool explicitAlpha = HasExplicitRuns(format);
        std::vector<uint32_t> uniform;
        // -1 marks a block that is not uniform or is already covered; it equals neither 0 nor a
        // common value, so the block gets kind 0.
        std::vector<int32_t> value(count, -1);
        for (uint32_t i = 0; i < count; ++i) {
            if (TestBit(alphaMask, i))
                continue;
            const uint8_t* half = blockAt(i);
            if (explicitAlpha) {
                const uint64_t a = Load64(half);
                // True when all 16 nibbles equal the lowest one.
                if (a == (a & 0xF) * 0x1111111111111111ull)
                    value[i] = static_cast<int32_t>(a & 0xF);
            } else {
                DxtAlphaInterpBlock block;
                MemCopy(&block, half, 8);
                const uint64_t idx = ImgDxtAlphaIndexBits(block);
                // The constant has a 1 in every third bit, 16 times over, so the product repeats
                // one 3-bit index across the block: index 3 gives 011 in each place.
                if (idx == (idx & 7) * 0x249249249249ull) {
                    uint32_t palette[8];
                    ImgDxtAlphaPalette(palette, block.alpha0, block.alpha1);
                    // The decoded alpha is compared, not the index, because blocks with different
                    // end points can still show the same value.
                    value[i] = static_cast<int32_t>(palette[idx & 7]);
                }
            }
            if (value[i] >= 0)
                uniform.push_back(static_cast<uint32_t>(value[i]));
        }
        const uint32_t common = MostFrequentNonZero(uniform, explicitAlpha ? 16 : 256);
        for (uint32_t i = 0; i < count; ++i)
            kinds[i] = value[i] == 0 ? 1 : (common && value[i] == static_cast<int32_t>(common)) ? 2 : 0;
        if (RunPass(&bits, kinds, alphaMask, explicitAlpha ? 4 : 8, common, true)) {
            flags |= explicitAlpha ? ATEX_LEVEL_ALPHA4_RUNS : ATEX_LEVEL_ALPHA8_RUNS;
            for (uint32_t i = 0; i < count; ++i)
                if (kinds[i] && !TestBit(alphaMask, i))
                    SetBit(alphaMask, i);
        }
    }
    if (HasColorRuns(format)) {
        std::vector<uint32_t> uniform;
        std::vector<int64_t> value(count, -1);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t rgb = 0;
            if (!TestBit(colorMask, i) && UniformColor(blockAt(i) + layout.colorOffset, &rgb)) {
                value[i] = rgb;
                uniform.push_back(rgb);
            }
        }
        uint32_t stable = 0;
        if (!uniform.empty()) {
            // A 24-bit colour range is too wide for a table of counts, so the values are sorted
            // and equal stretches measured. On a tie the smallest colour wins.
            std::sort(uniform.begin(), uniform.end());
            uint32_t common = uniform[0], bestCount = 0;
            for (size_t i = 0; i < uniform.size();) {
                size_t j = i;
                while (j < uniform.size() && uniform[j] == uniform[i])
                    ++j;
                if (j - i > bestCount) {
                    bestCount = static_cast<uint32_t>(j - i);
                    common = uniform[i];
                }
                i = j;
            }
            if (StableColor(format, common, &stable)) {
                for (uint32_t i = 0; i < count; ++i)
                    kinds[i] = value[i] == static_cast<int64_t>(stable);
                if (RunPass(&bits, kinds, colorMask, 24, stable, false)) {
                    flags |= ATEX_LEVEL_COLOR_RUNS;
                    for (uint32_t i = 0; i < count; ++i)
                        if (kinds[i] && !TestBit(colorMask, i))
                            SetBit(colorMask, i);
                }
            }
        }
    }
    // All passes share one bit stream and the padding comes once at the end, as the reader drops
    // the rest of the word just before the raw groups.
    bits.Flush();
    for (uint32_t word : words) {
        uint8_t bytes[4];
        ImgStoreU32(bytes, word);
        Append(out, bytes, 4, false);
    }
    if (layout.alphaHalf)
        for (uint32_t i = 0; i < count; ++i)
            if (!TestBit(alphaMask, i))
                Append(out, blockAt(i), 8, swap16);
    if (layout.colorHalf)
        for (uint32_t part = 0; part < 2; ++part)
            for (uint32_t i = 0; i < count; ++i)
                if (!TestBit(colorMask, i))
                    Append(out, blockAt(i) + layout.colorOffset + 4 * part, 4, swap16);
    *flagsOut = flags;
}

}  // namespace

// Writes the header and all levels, returning 1, or 0 if the input cannot be written. These
// refusals come before output is touched, so its old content survives them.
uint32_t ImgAtexWrite(int32_t platform, uint32_t signature, uint32_t format, const ImgBits bits, Coord2u dims,
                      uint32_t levels, ImgByteArray* output) {
    if (dims.x > ATEX_MAX_DIM || dims.y > ATEX_MAX_DIM || !levels)
        return 0;
    const uint32_t code = ImgAtexFormatCode(format);
    ASSERTMSG(code, "the format has an ATEX code");
    if (!code)
        return 0;
    const bool bigEndian = ImgPlatformIsBigEndian(platform);
    const bool compressed = Compressed(format);
    // Summed in 64 bits so that large dims cannot wrap before the comparison with MAX_ALLOC.
    uint64_t reserve = ATEX_HEADER_BYTES;
    for (uint32_t n = 0; n < levels; ++n)
        reserve += 72 + 2 * ImgCalcFmtLevelSize(format, dims, n);
    if (reserve >= MAX_ALLOC)
        return 0;
    output->SetCount(0);
    output->Reserve(static_cast<uint32_t>(reserve));
    output->SetCount(ATEX_HEADER_BYTES);
    Put32(output, 0, bigEndian ? ImgSwap32(signature) : signature);
    Put32(output, 4, bigEndian ? ImgSwap32(code) : code);
    const uint16_t w = static_cast<uint16_t>(dims.x), h = static_cast<uint16_t>(dims.y);
    // Width goes in the low half so that its bytes come first in the file, where the reader takes
    // two separate 16-bit fields. For big-endian each half is swapped by itself; a 32-bit swap
    // would also put the height first.
    const uint32_t size = bigEndian ? static_cast<uint32_t>(__builtin_bswap16(w)) | __builtin_bswap16(h) << 16
                                    : static_cast<uint32_t>(w) | static_cast<uint32_t>(h) << 16;
    Put32(output, 8, size);
    const uint32_t bitCount = ImgFmtGetBitCount(format);
    for (uint32_t n = 0; n < levels; ++n) {
        const Coord2u levelDims = ImgLevelDims(dims, n);
        const uint32_t levelSize = static_cast<uint32_t>(ImgCalcFmtLevelSize(format, dims, n));
        const uint32_t start = output->Count();
        // Reserves room for the byte count and flags, which are known just after the data has been
        // appended.
        output->SetCount(start + ATEX_LEVEL_WORDS_BYTES);
        uint32_t flags = 0;
        if (compressed) {
            WriteBlockLevel(format, bits[n], levelDims, output, &flags, bigEndian);
        } else {
            Append(output, bits[n], levelSize, false);
            if (bigEndian) {
                const uint32_t unit = bitCount / 8;
                uint8_t* p = output->Ptr() + start + ATEX_LEVEL_WORDS_BYTES;
                // Reverses the bytes of each whole pixel of 2, 4 or 8 bytes; pixels of other sizes
                // keep their order.
                if (unit == 2 || unit == 4 || unit == 8)
                    for (uint32_t i = 0; i + unit <= levelSize; i += unit)
                        std::reverse(p + i, p + i + unit);
            }
        }
        const uint32_t bytes = output->Count() - start;
        // Holds for packed levels because a pass is written just when it costs less than it saves.
        // Savings come in steps of 64 bits, so padding the runs to 32 bits cannot use up more than
        // was gained.
        ASSERTMSG(bytes <= ATEX_LEVEL_WORDS_BYTES + levelSize,
                  "levelInfo->bytes <= 2 * sizeof(dword) + ImgCalcLevelSize(bitCount, Coord2u(DXT_BLOCK_CX, "
                  "DXT_BLOCK_CY), dims, level)");
        Put32(output, start, bigEndian ? ImgSwap32(bytes) : bytes);
        Put32(output, start + 4, bigEndian ? ImgSwap32(flags) : flags);
    }
    return 1;
}

uint32_t ImgAtexEncode(int32_t platform, uint32_t format, const ImgBits bits, Coord2u dims, uint32_t levels,
                       ImgByteArray* output, uint32_t usageFlags) {
    return ImgAtexWrite(platform, ImgAtexSignatureFromFlags(usageFlags), format, bits, dims, levels, output);
}
