/*
 * Reads the first image of a GIF into 24-bit pixels and writes such pixels back as a GIF, with its
 * own LZW coder in both directions. Probe and decode both start with ReadLayout, whose walk over
 * the file establishes the bounds that CBitReader later relies on without checking. Decoding puts
 * palette indices at the front of the pixel buffer and then expands them in place. Encoding
 * appends a fixed-size header, maps the pixels to a fixed palette and sends the indices through
 * LzwEncode and CBitWriter. Nothing is kept between calls.
 */
#include "Engine/Gr/Img/ImgGif.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

namespace {

constexpr uint8_t BLOCK_EXTENSION = 0x21;
constexpr uint8_t BLOCK_IMAGE = 0x2C;
constexpr uint8_t BLOCK_TRAILER = 0x3B;
constexpr uint8_t TABLE_PRESENT = 0x80;
// The 6 signature bytes plus the 7 bytes of the screen descriptor; a global colour table starts
// here.
constexpr uint32_t SCREEN_DESCRIPTOR_END = 13;
// Includes the introducer byte 0x2C, so offsets are counted from that byte.
constexpr uint32_t IMAGE_DESCRIPTOR = 10;
constexpr uint32_t LZW_MAX_CODES = 4096;
constexpr uint32_t LZW_MAX_BITS = 12;
// A prime above LZW_MAX_CODES, so the hash table keeps free slots even when the code table is
// full.
constexpr uint32_t HASH_SIZE = 5003;
constexpr uint32_t WRITE_CODE_SIZE = 8;
// Payload bytes the writer puts in a full sub-block; the size byte could express 255, and the
// reader accepts that too.
constexpr uint32_t SUB_BLOCK = 254;

// Offsets count from the start of the file. localTable is set even when localEntries is 0, so test
// the entry count before using it.
struct GifLayout {
    uint32_t width, height;
    uint32_t globalEntries;  // 0 without a global table
    uint32_t localTable, localEntries;
    uint32_t codeSize;
    uint32_t dataStart;  // the first sub-block's size byte
};

// Walks the whole file; the first image's facts.
bool ReadLayout(const uint8_t* data, uint32_t bytes, GifLayout* l) {
    // The length test must come first: it keeps memcmp and the read of data[10] inside the buffer,
    // also for an empty file.
    if (bytes <= 12 || (memcmp(data, "GIF87a", 6) != 0 && memcmp(data, "GIF89a", 6) != 0))
        return false;
    const uint32_t packed = data[10];
    // The low three bits give the table size as a power of two: 0x81 means 2 << 1 = 4 entries,
    // 0xF7 means 2 << 7 = 256.
    l->globalEntries = packed & TABLE_PRESENT ? 2u << (packed & 7) : 0;
    uint32_t pos = SCREEN_DESCRIPTOR_END + 3 * l->globalEntries;
    if (pos > bytes)
        return false;
    bool image = false;
    while (pos < bytes) {
        const uint8_t block = data[pos];
        // The trailer must be the very last byte, after at least one image, and the first image
        // must have a local or global table to take colours from.
        if (block == BLOCK_TRAILER)
            return pos == bytes - 1 && image && (l->globalEntries || l->localEntries);
        // An extension is the introducer, a label, a size, that many bytes and a zero. One data
        // sub-block is accepted; a second one puts a nonzero size where the zero is expected, and
        // the file is refused.
        if (block == BLOCK_EXTENSION) {
            if (pos + 3 > bytes)
                return false;
            const uint32_t size = data[pos + 2];
            // The bounds test on the left makes the terminator at pos + 3 + size readable.
            if (pos + 4 + size > bytes || data[pos + 3 + size] != 0)
                return false;
            pos += 4 + size;
            continue;
        }
        if (block != BLOCK_IMAGE || pos + IMAGE_DESCRIPTOR > bytes)
            return false;
        const uint32_t width = ImgLoadU16(data + pos + 5), height = ImgLoadU16(data + pos + 7), flags = data[pos + 9];
        pos += IMAGE_DESCRIPTOR;
        const uint32_t entries = flags & TABLE_PRESENT ? 2u << (flags & 7) : 0;
        const uint32_t table = pos;
        pos += 3 * entries;
        // At least the code size byte must follow the table, hence >= and not >.
        if (pos >= bytes)
            return false;
        const uint32_t codeSize = data[pos++];
        // Keeps the starting code width, codeSize + 1, between 3 and 10 bits, below the limit of
        // 12.
        if (codeSize < 2 || codeSize > 9)
            return false;
        const uint32_t dataStart = pos;
        // Follows the sub-block chain to its zero byte. CBitReader has no end-of-buffer test, so
        // this loop is what keeps it inside the file.
        for (;;) {
            if (pos >= bytes)
                return false;
            const uint32_t size = data[pos++];
            if (!size)
                break;
            if (pos + size > bytes)
                return false;
            pos += size;
        }
        // Later images are walked and checked for structure but leave the layout untouched; their
        // dimensions are not tested.
        if (!image) {
            if (!width || !height)
                return false;
            image = true;
            l->width = width;
            l->height = height;
            l->localTable = table;
            l->localEntries = entries;
            l->codeSize = codeSize;
            l->dataStart = dataStart;
        }
    }
    // The blocks ran out without a trailer, as in a truncated file.
    return false;
}

// Codes least significant bit first from a chain of sub-blocks that the
// probe has checked.
class CBitReader {
public:
    CBitReader(const uint8_t* data, uint32_t pos) : m_data(data), m_pos(pos) {}
    // False at the end of the data (the zero-size sub-block).
    bool Read(uint32_t width, uint32_t* code) {
        // A code may straddle two sub-blocks, so bytes are fetched one at a time. At most 11 bits
        // are held before a byte is added, which makes 19 and fits the buffer easily.
        while (m_bits < width) {
            if (!m_left) {
                m_left = m_data[m_pos++];
                // The position has now passed the terminator, so Read must not be called again
                // after it has returned false.
                if (!m_left)
                    return false;
            }
            m_buffer |= static_cast<uint32_t>(m_data[m_pos++]) << m_bits;
            --m_left;
            m_bits += 8;
        }
        *code = m_buffer & ((1u << width) - 1);
        m_buffer >>= width;
        m_bits -= width;
        return true;
    }

private:
    const uint8_t* m_data;
    uint32_t m_pos;
    uint32_t m_left = 0;
    uint32_t m_buffer = 0;
    uint32_t m_bits = 0;
};

// Decodes indices into out (count bytes at most); the rest stays as it is.
void LzwDecode(const uint8_t* data, uint32_t start, uint32_t codeSize, uint8_t* out, uint32_t count) {
    static_assert(LZW_MAX_CODES <= 4096);
    // A code's string is the string of prefix[code] followed by suffix[code]; first[code] caches
    // its first byte. Prefixes are smaller than their code, so a chain ends at a root and fits the
    // stack.
    uint16_t prefix[LZW_MAX_CODES];
    uint8_t suffix[LZW_MAX_CODES];
    uint8_t first[LZW_MAX_CODES];
    uint8_t stack[LZW_MAX_CODES];
    const uint32_t clear = 1u << codeSize, end = clear + 1;
    for (uint32_t i = 0; i < clear; ++i) {
        suffix[i] = first[i] = static_cast<uint8_t>(i);
        prefix[i] = 0;
    }
    CBitReader reader(data, start);
    uint32_t next = end + 1, width = codeSize + 1, written = 0;
    // -1 means no previous code since the start or the last clear. The first code then adds no
    // entry, and a stream without a leading clear still decodes.
    int32_t prev = -1;
    uint32_t code = 0;
    while (written < count && reader.Read(width, &code)) {
        if (code == clear) {
            next = end + 1;
            width = codeSize + 1;
            prev = -1;
            continue;
        }
        if (code == end)
            break;
        if (prev < 0) {
            // No entries exist yet, so a code that is not a plain index here is corrupt and ends
            // the image.
            if (code >= clear)
                break;
            out[written++] = static_cast<uint8_t>(code);
            prev = static_cast<int32_t>(code);
            continue;
        }
        uint32_t depth = 0, walk = code;
        uint8_t head;
        if (code < next) {
            head = first[code];
        } else if (code == next && next < LZW_MAX_CODES) {
            // The previous string and its own first byte.
            head = first[prev];
            // The stack is emptied in reverse, so the byte pushed first comes out last. After code
            // 1 with next at 6, code 6 means the string 1 plus its own first byte: 1, 1.
            stack[depth++] = head;
            walk = static_cast<uint32_t>(prev);
        } else {
            break;
        }
        // Walks the string from its last byte back to a root.
        while (walk >= clear) {
            stack[depth++] = suffix[walk];
            walk = prefix[walk];
        }
        stack[depth++] = static_cast<uint8_t>(walk);
        while (depth && written < count)
            out[written++] = stack[--depth];
        // When the table is full, decoding goes on with the existing entries at 12 bits until a
        // clear arrives.
        if (next < LZW_MAX_CODES) {
            prefix[next] = static_cast<uint16_t>(prev);
            suffix[next] = head;
            first[next] = first[prev];
            ++next;
            // With code size 2, adding entry 7 makes next 8, which needs 4 bits, so the following
            // code is read with 4.
            if (next == (1u << width) && width < LZW_MAX_BITS)
                ++width;
        }
        prev = static_cast<int32_t>(code);
    }
}

// Packs codes least significant bit first into sub-blocks. The size byte of a block is reserved
// when its first byte arrives and filled in when the block closes.
class CBitWriter {
public:
    explicit CBitWriter(ImgByteArray* out) : m_out(out) {}
    // The code must fit its width, or its upper bits would be mixed into the next code. Up to 7
    // bits wait in the buffer between calls.
    void Write(uint32_t code, uint32_t width) {
        m_buffer |= code << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            Byte(static_cast<uint8_t>(m_buffer));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    // Pads the last partial byte with zero bits, patches the open block's size and adds the zero
    // that ends the chain. If the last block was exactly full, its size is already written. Call
    // it once, after the last code.
    void Finish() {
        if (m_bits)
            Byte(static_cast<uint8_t>(m_buffer));
        m_bits = 0;
        if (m_count)
            m_out->At(m_sizeAt) = static_cast<uint8_t>(m_count);
        m_out->Add(0);
    }

private:
    void Byte(uint8_t b) {
        if (!m_count) {
            // Kept as an index, which stays right if the array moves its memory while growing.
            m_sizeAt = m_out->Count();
            m_out->Add(0);
        }
        m_out->Add(b);
        if (++m_count == SUB_BLOCK) {
            m_out->At(m_sizeAt) = static_cast<uint8_t>(m_count);
            m_count = 0;
        }
    }
    ImgByteArray* m_out;
    uint32_t m_buffer = 0, m_bits = 0, m_count = 0, m_sizeAt = 0;
};

// Greedy LZW: extends the current string while the table knows it, else writes its code and adds
// the longer string. Needs at least one index, which ImgGifEncode ensures by refusing empty
// dimensions.
void LzwEncode(const uint8_t* indices, uint32_t count, ImgByteArray* out) {
    struct Slot {
        // The prefix is below 4096, so a key stays under 2^20 and cannot collide with the -1 of a
        // free slot.
        int32_t key;  // prefix << 8 | byte, -1 when free
        uint16_t code;
    };
    static_assert(WRITE_CODE_SIZE == 8);
    Slot* table = static_cast<Slot*>(MemAlloc(MEM_ARENA_DEFAULT, HASH_SIZE * sizeof(Slot), 0, 0, __FILE__, __LINE__,
                                              IMG_MEM_CATEGORY, 0));
    const uint32_t clear = 1u << WRITE_CODE_SIZE, end = clear + 1;
    uint32_t next = end + 1, width = WRITE_CODE_SIZE + 1;
    auto reset = [&]() {
        for (uint32_t i = 0; i < HASH_SIZE; ++i)
            table[i].key = -1;
        next = end + 1;
        width = WRITE_CODE_SIZE + 1;
    };
    reset();
    CBitWriter writer(out);
    writer.Write(clear, width);
    uint32_t prefix = indices[0];
    for (uint32_t i = 1; i < count; ++i) {
        const uint32_t byte = indices[i];
        const int32_t key = static_cast<int32_t>(prefix << 8 | byte);
        // The step grows by 2, so the probes land 1, 4, 9, ... slots from the first. Such a path
        // need not reach the whole table, hence the probe limit.
        uint32_t h = (prefix + byte * 16) % HASH_SIZE, step = 1, probes = 0;
        while (table[h].key >= 0 && table[h].key != key && ++probes < HASH_SIZE) {
            h = (h + step) % HASH_SIZE;
            step += 2;
        }
        if (table[h].key == key) {
            prefix = table[h].code;
            continue;
        }
        writer.Write(prefix, width);
        if (next >= LZW_MAX_CODES - 1 || table[h].key >= 0) {
            // A full table (or no free slot on the probe path) starts over.
            writer.Write(clear, width);
            // The clear code has to go out in the old width first, since the reader changes its
            // width after reading it.
            reset();
        } else {
            table[h].key = key;
            table[h].code = static_cast<uint16_t>(next++);
            // The reader adds each entry one code later than the writer, so its next is one
            // behind. The writer therefore widens at 513, when the reader's next reaches 512.
            if (next > (1u << width) && width < LZW_MAX_BITS)
                ++width;
        }
        prefix = byte;
    }
    writer.Write(prefix, width);
    writer.Write(end, width);
    writer.Finish();
    MemFree(table);
}

}  // namespace

// Spreads the 3-3-2 bits over 0 to 255, rounding down: index 200 has levels 6, 2, 0 and gives 218,
// 72, 0.
void ImgGifPaletteColour(uint32_t index, uint8_t rgb[3]) {
    rgb[0] = static_cast<uint8_t>((index >> 5 & 7) * 255 / 7);
    rgb[1] = static_cast<uint8_t>((index >> 2 & 7) * 255 / 7);
    rgb[2] = static_cast<uint8_t>((index & 3) * 255 / 3);
}

// Inverse of ImgGifPaletteColour: a palette colour maps back to its own index, for example red 218
// to (1526 + 127) / 255 = 6.
uint32_t ImgGifPaletteIndex(uint32_t red, uint32_t green, uint32_t blue) {
    // The nearest level of each channel.
    const uint32_t r = (red * 7 + 127) / 255, g = (green * 7 + 127) / 255, b = (blue * 3 + 127) / 255;
    return r << 5 | g << 2 | b;
}

// Returns 0 and leaves the outputs untouched when the structure is refused. The LZW codes are not
// examined, so a file that passes may still decode incompletely.
uint32_t ImgGifProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels) {
    GifLayout l{};
    if (!ReadLayout(data, bytes, &l))
        return 0;
    return ImgPictureFound(GR_FORMAT_RGB_888, Coord2u(l.width, l.height), 1, format, dims, levels);
}

uint32_t ImgGifDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                      int32_t platform, ImgBits bits) {
    ASSERTMSG(format == GR_FORMAT_RGB_888, "format == GR_FORMAT_RGB_888");
    ASSERTMSG(levels == 1, "levels == 1");
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    GifLayout l{};
    if (!ReadLayout(data, bytes, &l) || Coord2u(l.width, l.height) != dims)
        return 0;
    uint8_t palette[256][3];
    // Indices beyond the loaded tables come out white.
    memset(palette, 0xFF, sizeof(palette));
    // File entries are red, green, blue; pixels are stored blue, green, red, so the outer bytes
    // swap here.
    auto load = [&](uint32_t at, uint32_t entries) {
        for (uint32_t i = 0; i < entries && i < 256; ++i) {
            palette[i][0] = data[at + 3 * i + 2];
            palette[i][1] = data[at + 3 * i + 1];
            palette[i][2] = data[at + 3 * i];
        }
    };
    load(SCREEN_DESCRIPTOR_END, l.globalEntries);
    // Loaded second so that local colours replace global ones; global entries past the end of a
    // shorter local table remain.
    load(l.localTable, l.localEntries);
    // Indices first, then expanded in place from the end.
    const uint32_t count = dims.x * dims.y;
    uint8_t* level = bits[0];
    // Pixels that a short or corrupt stream does not reach keep index 0.
    memset(level, 0, static_cast<size_t>(count) * 3);
    LzwDecode(data, l.dataStart, l.codeSize, level, count);
    // Pixel i goes to byte 3 x i, at or beyond its index byte, so running backwards overwrites no
    // index that is still to be read.
    for (uint32_t i = count; i-- > 0;)
        memcpy(level + 3 * i, palette[level[i]], 3);
    return 1;
}

// Appends to whatever the output already holds.
uint32_t ImgGifEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t) {
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    if (format != GR_FORMAT_RGB_888 || levels != 1 || !dims.x || !dims.y || dims.x > 0xFFFF || dims.y > 0xFFFF)
        return 0;
    // Even 65535 x 65535 = 4294836225 fits in 32 bits.
    const uint32_t count = dims.x * dims.y;
    const uint32_t start = output->Count();
    output->SetCount(start + IMG_GIF_DATA_OFFSET + 1);
    uint8_t* h = output->Ptr() + start;
    // The zeros also serve as the image position and as the descriptor flags, which say that there
    // is no local table.
    memset(h, 0, IMG_GIF_DATA_OFFSET + 1);
    memcpy(h, "GIF87a", 6);
    h[6] = static_cast<uint8_t>(dims.x);
    h[7] = static_cast<uint8_t>(dims.x >> 8);
    h[8] = static_cast<uint8_t>(dims.y);
    h[9] = static_cast<uint8_t>(dims.y >> 8);
    h[10] = 0xF7;
    for (uint32_t i = 0; i < 256; ++i)
        ImgGifPaletteColour(i, h + IMG_GIF_TABLE_OFFSET + 3 * i);
    uint8_t* d = h + IMG_GIF_DESCRIPTOR_OFFSET;
    d[0] = BLOCK_IMAGE;
    d[5] = h[6];
    d[6] = h[7];
    d[7] = h[8];
    d[8] = h[9];
    h[IMG_GIF_DATA_OFFSET] = WRITE_CODE_SIZE;
    // The pixels as indices of the fixed colour table.
    uint8_t* indices = static_cast<uint8_t*>(
        MemAlloc(MEM_ARENA_DEFAULT, count, 0, 0, __FILE__, __LINE__, IMG_MEM_CATEGORY, MEM_FLAG_MAY_FAIL));
    if (!indices) {
        // Takes the header off again, so a failed call leaves the array at its former length.
        output->SetCount(start);
        return 0;
    }
    const uint32_t pitch = ImgCalcFmtPitch(format, dims.x, 0);
    for (uint32_t y = 0; y < dims.y; ++y) {
        // Source rows are stepped by the format's pitch, while the indices are packed without
        // gaps.
        const uint8_t* row = bits[0] + static_cast<size_t>(y) * pitch;
        for (uint32_t x = 0; x < dims.x; ++x)
            indices[y * dims.x + x] =
                static_cast<uint8_t>(ImgGifPaletteIndex(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
    LzwEncode(indices, count, output);
    MemFree(indices);
    output->Add(BLOCK_TRAILER);
    return 1;
}
