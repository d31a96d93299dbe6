/*
 * Mirrors image levels in place with flipper objects that start-up links into a table keyed by
 * kind and direction; until then a lookup finds nothing. ImgFlip picks one flipper for the format,
 * then sends each level down one of three paths. Levels made of whole blocks go to the flipper, a
 * level inside one block has its indices rearranged by FlipDxtSmall, and the rest are converted to
 * 32-bit pixels, flipped and converted back. The first two DXT paths move only blocks and index
 * bits, so they lose no image quality.
 */
#include "Engine/Gr/Img/ImgFlip.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgDxt.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr uint32_t FLIP_MEM_ARENA = 2;
constexpr uint32_t FLIP_MEM_CATEGORY = 39;

// Filled by ImgFlipsStartup and emptied by ImgFlipsExit. ImgFlipFind reads it, so flips work only
// between the two.
TImgConverterTable<CFlipInterface> s_flipConverters;

//============================================================================
// Uncompressed levels
//============================================================================

template <uint32_t N>
void ReverseRow(uint8_t* row, uint32_t width) {
    // The two ends walk inwards and stop when they meet, so the middle pixel of an odd width
    // stays: width 5 exchanges 0 with 4 and 1 with 3. Width must be at least 1, because width - 1
    // is unsigned and would wrap; ImgFlip clamps its dims for this.
    for (uint32_t a = 0, b = width - 1; a < b; ++a, --b)
        std::swap_ranges(row + a * N, row + a * N + N, row + b * N);
}

// Exchanges two different rows and mirrors both in one pass. The rows must not be the same one:
// the loop runs the full width, so on a single row each exchange would be undone later on.
template <uint32_t N>
void ExchangeRowsReversed(uint8_t* top, uint8_t* bottom, uint32_t width) {
    // With width 3, top pixels 0, 1, 2 trade places with bottom pixels 2, 1, 0, so the middle
    // pixel changes rows as well.
    for (uint32_t x = 0; x < width; ++x)
        std::swap_ranges(top + x * N, top + x * N + N, bottom + (width - 1 - x) * N);
}

template <uint32_t N>
class CFlipLinearHorz final : public CFlipInterface {
public:
    // N * 8 is the kind in the table key. It equals the bits per pixel, which is what FlipKind
    // passes for uncompressed formats, so 3 bytes answer to kind 24.
    CFlipLinearHorz() : CFlipInterface(N * 8, true, false) {}
    void Flip(void* bits, const Coord2u& dims, uint32_t pitch) const override {
        uint8_t* row = static_cast<uint8_t*>(bits);
        for (uint32_t y = 0; y < dims.y; ++y, row += pitch)
            ReverseRow<N>(row, dims.x);
    }
};

// Exchanges whole rows from the outside in, without regard to pixel boundaries, as the order
// inside a row does not change.
template <uint32_t N>
class CFlipLinearVert final : public CFlipInterface {
public:
    CFlipLinearVert() : CFlipInterface(N * 8, false, true) {}
    void Flip(void* bits, const Coord2u& dims, uint32_t pitch) const override {
        uint8_t* base = static_cast<uint8_t*>(bits);
        // Only the pixels are exchanged, not the full pitch, so padding bytes at the end of a row
        // keep their values.
        const uint32_t bytes = dims.x * N;
        // A height of 5 exchanges rows 0 and 4, then 1 and 3, and leaves row 2. Height must be at
        // least 1, or dims.y - 1 wraps.
        for (uint32_t a = 0, b = dims.y - 1; a < b; ++a, --b) {
            uint8_t* top = base + static_cast<size_t>(a) * pitch;
            uint8_t* bottom = base + static_cast<size_t>(b) * pitch;
            uint32_t i = 0;
            // Four bytes at a time while they fit: a row of 5 pixels of 3 bytes is 15 bytes, so
            // three words go here and 3 bytes in the loop below. Going through memcpy keeps this
            // valid for rows that do not start on a 4-byte boundary, as happens with 24-bit
            // pixels.
            for (; i + 4 <= bytes; i += 4) {
                uint32_t t, u;
                std::memcpy(&t, top + i, 4);
                std::memcpy(&u, bottom + i, 4);
                std::memcpy(top + i, &u, 4);
                std::memcpy(bottom + i, &t, 4);
            }
            for (; i < bytes; ++i)
                std::swap(top[i], bottom[i]);
        }
    }
};

// Turns the image by 180 degrees: rows trade places in pairs and are reversed on the way.
template <uint32_t N>
class CFlipLinearBoth final : public CFlipInterface {
public:
    CFlipLinearBoth() : CFlipInterface(N * 8, true, true) {}
    void Flip(void* bits, const Coord2u& dims, uint32_t pitch) const override {
        uint8_t* base = static_cast<uint8_t*>(bits);
        uint32_t a = 0, b = dims.y - 1;
        for (; a < b; ++a, --b)
            ExchangeRowsReversed<N>(base + static_cast<size_t>(a) * pitch, base + static_cast<size_t>(b) * pitch,
                                    dims.x);
        // An odd height ends with a == b on the middle row, which has no partner and is reversed
        // by itself. An even height ends with a past b, so nothing is left over. A level one row
        // high does only this step.
        if (a == b)
            ReverseRow<N>(base + static_cast<size_t>(a) * pitch, dims.x);
    }
};

//============================================================================
// DXT blocks
//============================================================================

// One plane of 16 indices inside a block: pixel i's index at bit bits * i of
// the little-endian value that starts at the byte offset.
struct IndexPlane {
    uint32_t offset;
    // Width of one index. Sixteen of them fill bits * 2 bytes, so widths 2, 3 and 4 take 4, 6 and
    // 8 bytes.
    uint32_t bits;
};

// Where the indices lie in a block. Bytes outside the planes are the end points, which
// PermuteBlock does not touch.
struct BlockLayout {
    uint32_t blockBytes;
    // Number of planes in use; entries past it are zero filler and are not read.
    uint32_t planeCount;
    IndexPlane planes[2];
};

// By kind: DXT1 colour indices; DXT2/3 explicit alpha, then colour; DXT4/5
// and DXTL 3-bit alpha indices, then colour; DXTA the alpha indices alone.
constexpr BlockLayout BLOCK_LAYOUTS[4] = {
    {8, 1, {{4, 2}, {0, 0}}},
    {16, 2, {{0, 4}, {12, 2}}},
    {16, 2, {{2, 3}, {12, 2}}},
    {8, 1, {{2, 3}, {0, 0}}},
};

// Gathers a plane into one integer so that an index can cross a byte boundary, as 3-bit ones do.
// The bytes land at the low end of the value, which relies on a little-endian machine.
uint64_t LoadPlane(const uint8_t* block, const IndexPlane& plane) {
    uint64_t value = 0;
    std::memcpy(&value, block + plane.offset, plane.bits * 2);
    return value;
}

void StorePlane(uint8_t* block, const IndexPlane& plane, uint64_t value) {
    std::memcpy(block + plane.offset, &value, plane.bits * 2);
}

// Every index of the block moved by the map (pixel i goes to map[i]).
void PermuteBlock(uint8_t* block, const BlockLayout& layout, const uint8_t* map) {
    // Planes are independent, so alpha and colour indices follow the same pixel map one after the
    // other.
    for (uint32_t p = 0; p < layout.planeCount; ++p) {
        const IndexPlane& plane = layout.planes[p];
        const uint64_t mask = (uint64_t{1} << plane.bits) - 1;
        const uint64_t in = LoadPlane(block, plane);
        // Reads come from in and writes go to out, so a field already overwritten is still there
        // to be moved. The map must be a permutation, otherwise some index would be lost.
        uint64_t out = in;
        for (uint32_t i = 0; i < DXT_PIXELS; ++i) {
            const uint32_t to = map[i];
            // The target field still holds its old index, so it is cleared before the OR. For
            // 2-bit indices mirrored horizontally, pixel 0 goes to pixel 3, from bits 0-1 to bits
            // 6-7; a row byte 0xE4 (indices 0, 1, 2, 3) becomes 0x1B (3, 2, 1, 0).
            out &= ~(mask << (plane.bits * to));
            out |= ((in >> (plane.bits * i)) & mask) << (plane.bits * to);
        }
        StorePlane(block, plane, out);
    }
}

// The pixel map of a mirror inside the w x h corner of a block.
void MirrorMap(uint8_t* map, bool horizontal, bool vertical, uint32_t w, uint32_t h) {
    for (uint32_t y = 0; y < DXT_BLOCK_CY; ++y) {
        for (uint32_t x = 0; x < DXT_BLOCK_CX; ++x) {
            uint32_t tx = x, ty = y;
            // Pixels outside the corner map to themselves. With w = 2 and a horizontal mirror,
            // columns 0 and 1 trade places while 2 and 3 stay. The result is its own inverse, so
            // it reads the same as a from-map or a to-map.
            if (x < w && y < h) {
                if (horizontal)
                    tx = w - 1 - x;
                if (vertical)
                    ty = h - 1 - y;
            }
            map[y * DXT_BLOCK_CX + x] = static_cast<uint8_t>(ty * DXT_BLOCK_CX + tx);
        }
    }
}

// KIND is both the first word of the table key and the index into BLOCK_LAYOUTS, so it must be one
// of the four DXT kinds.
template <uint32_t KIND>
class CFlipDxt final : public CFlipInterface {
public:
    CFlipDxt(bool horizontal, bool vertical) : CFlipInterface(KIND, horizontal, vertical) {
        // The map depends only on the directions, so it is built once for the full 4x4 block and
        // shared by all calls of Flip.
        MirrorMap(m_map, horizontal, vertical, DXT_BLOCK_CX, DXT_BLOCK_CY);
    }

    // Block (X, Y) goes to its mirrored place; each pair is exchanged once
    // and a block that maps onto itself is mirrored in place.
    void Flip(void* bits, const Coord2u& dims, uint32_t pitch) const override {
        const BlockLayout& layout = BLOCK_LAYOUTS[KIND];
        // A flipped direction must hold whole blocks. In a partial block the mirror would bring
        // pixels from beyond the edge into the image.
        ASSERTMSG(!Horizontal() || !(dims.x % DXT_BLOCK_CX), "!(dims.x % DXT_BLOCK_CX)");
        ASSERTMSG(!Vertical() || !(dims.y % DXT_BLOCK_CY), "!(dims.y % DXT_BLOCK_CY)");
        // Rounded up, as a direction that is not flipped may end in a partial block: 6 pixels
        // across are 2 columns.
        const uint32_t columns = (dims.x + DXT_BLOCK_CX - 1) / DXT_BLOCK_CX;
        const uint32_t rows = (dims.y + DXT_BLOCK_CY - 1) / DXT_BLOCK_CY;
        uint8_t* base = static_cast<uint8_t*>(bits);
        for (uint32_t y = 0; y < rows; ++y) {
            for (uint32_t x = 0; x < columns; ++x) {
                const uint32_t tx = Horizontal() ? columns - 1 - x : x;
                const uint32_t ty = Vertical() ? rows - 1 - y : y;
                const uint32_t from = y * columns + x, to = ty * columns + tx;
                // The pair was already exchanged when its lower-numbered block was visited; doing
                // it again would undo the flip. With 3 columns, block 0 trades with 2, block 1
                // maps onto itself, and block 2 is skipped.
                if (to < from)
                    continue;
                uint8_t* a = base + static_cast<size_t>(y) * pitch + x * layout.blockBytes;
                uint8_t* b = base + static_cast<size_t>(ty) * pitch + tx * layout.blockBytes;
                PermuteBlock(a, layout, m_map);
                // A block that is its own partner has been mirrored just above. Permuting it a
                // second time would restore the old order.
                if (a != b) {
                    PermuteBlock(b, layout, m_map);
                    // The whole block moves, so the end points stay with the indices that refer to
                    // them.
                    std::swap_ranges(a, a + layout.blockBytes, b);
                }
            }
        }
    }

private:
    // Pixel i of a block goes to m_map[i]; set in the constructor and only read afterwards.
    uint8_t m_map[DXT_PIXELS];
};

void FlipDxtSmall(uint32_t kind, bool horizontal, bool vertical, void* block, const Coord2u& dims) {
    ASSERTMSG(dims.x, "dims.x");
    ASSERTMSG(dims.y, "dims.y");
    if (!dims.x || !dims.y)
        return;
    const uint32_t w = std::min(dims.x, DXT_BLOCK_CX), h = std::min(dims.y, DXT_BLOCK_CY);
    // A single row or column is its own mirror, so a 4x1 level flipped vertically returns here
    // unchanged.
    if (!(horizontal && w > 1) && !(vertical && h > 1))
        return;
    uint8_t map[DXT_PIXELS];
    MirrorMap(map, horizontal, vertical, w, h);
    // Only one block is read and written, so no pitch is needed.
    PermuteBlock(static_cast<uint8_t*>(block), BLOCK_LAYOUTS[kind], map);
}

//============================================================================
// The table
//============================================================================

CFlipLinearHorz<1> s_flipLinear8Horz;
CFlipLinearVert<1> s_flipLinear8Vert;
CFlipLinearBoth<1> s_flipLinear8Both;
CFlipLinearHorz<2> s_flipLinear16Horz;
CFlipLinearVert<2> s_flipLinear16Vert;
CFlipLinearBoth<2> s_flipLinear16Both;
CFlipLinearHorz<3> s_flipLinear24Horz;
CFlipLinearVert<3> s_flipLinear24Vert;
CFlipLinearBoth<3> s_flipLinear24Both;
CFlipLinearHorz<4> s_flipLinear32Horz;
CFlipLinearVert<4> s_flipLinear32Vert;
CFlipLinearBoth<4> s_flipLinear32Both;
CFlipDxt<IMG_FLIP_DXT1> s_flipDxt1Horz(true, false);
CFlipDxt<IMG_FLIP_DXT1> s_flipDxt1Vert(false, true);
CFlipDxt<IMG_FLIP_DXT1> s_flipDxt1Both(true, true);
CFlipDxt<IMG_FLIP_DXT23> s_flipDxt23Horz(true, false);
CFlipDxt<IMG_FLIP_DXT23> s_flipDxt23Vert(false, true);
CFlipDxt<IMG_FLIP_DXT23> s_flipDxt23Both(true, true);
CFlipDxt<IMG_FLIP_DXT45> s_flipDxt45Horz(true, false);
CFlipDxt<IMG_FLIP_DXT45> s_flipDxt45Vert(false, true);
CFlipDxt<IMG_FLIP_DXT45> s_flipDxt45Both(true, true);
CFlipDxt<IMG_FLIP_DXTA> s_flipDxtaHorz(true, false);
CFlipDxt<IMG_FLIP_DXTA> s_flipDxtaVert(false, true);
CFlipDxt<IMG_FLIP_DXTA> s_flipDxtaBoth(true, true);

// The order has no meaning, as the table finds entries by key. A new flipper must be listed here
// to be found.
CFlipInterface* const s_flippers[] = {
    &s_flipLinear8Horz,  &s_flipLinear8Vert,  &s_flipLinear8Both,  &s_flipLinear16Horz, &s_flipLinear16Vert,
    &s_flipLinear16Both, &s_flipLinear24Horz, &s_flipLinear24Vert, &s_flipLinear24Both, &s_flipLinear32Horz,
    &s_flipLinear32Vert, &s_flipLinear32Both, &s_flipDxt1Horz,     &s_flipDxt1Vert,     &s_flipDxt1Both,
    &s_flipDxt23Horz,    &s_flipDxt23Vert,    &s_flipDxt23Both,    &s_flipDxt45Horz,    &s_flipDxt45Vert,
    &s_flipDxt45Both,    &s_flipDxtaHorz,     &s_flipDxtaVert,     &s_flipDxtaBoth,
};
// 8 kinds times 3 directions make 24; adding a flipper means raising IMG_FLIPS too.
static_assert(std::size(s_flippers) == IMG_FLIPS);

void ImgFlipsExit() {
    s_flipConverters.Destroy();
}

// Returns the function that undoes it, for the start-up system to call on exit.
StartupExitFn ImgFlipsStartup() {
    for (CFlipInterface* flipper : s_flippers)
        s_flipConverters.Add(flipper);
    return ImgFlipsExit;
}
STARTUP_INIT(STARTUP_ENGINE_GR_IMG_FLIPS, "Engine.ImgFlips", ImgFlipsStartup);

//============================================================================
// Levels that are neither whole blocks nor inside one
//============================================================================

bool FlipKind(uint32_t format, uint32_t* kind) {
    // The bit count serves directly as the kind. This succeeds even for widths without a flipper,
    // such as 64 bits; ImgFlip notices that when the lookup returns null.
    if (!(ImgFmtClassify(format) & IMG_FMT_COMPRESSED)) {
        *kind = ImgFmtGetBitCount(format);
        return true;
    }
    switch (format) {
    case GR_FORMAT_DXT1:
        *kind = IMG_FLIP_DXT1;
        return true;
    case GR_FORMAT_DXT2:
    case GR_FORMAT_DXT3:
        *kind = IMG_FLIP_DXT23;
        return true;
    case GR_FORMAT_DXT4:
    case GR_FORMAT_DXT5:
    // DXTL has the same plane layout as DXT4 and DXT5, so it can share their flipper.
    case GR_FORMAT_DXTL:
        *kind = IMG_FLIP_DXT45;
        return true;
    case GR_FORMAT_DXTA:
        *kind = IMG_FLIP_DXTA;
        return true;
    // Compressed formats without a known index layout here, such as DXTN and 3DC.
    default:
        return false;
    }
}

}  // namespace

// This and the three functions below only fix the kind. ImgFlip does not use them, since it
// already has a kind to hand to FlipDxtSmall.
void ImgFlipDxtSmallDxt1(bool horizontal, bool vertical, void* block, const Coord2u& dims) {
    FlipDxtSmall(IMG_FLIP_DXT1, horizontal, vertical, block, dims);
}
void ImgFlipDxtSmallDxt23(bool horizontal, bool vertical, void* block, const Coord2u& dims) {
    FlipDxtSmall(IMG_FLIP_DXT23, horizontal, vertical, block, dims);
}
void ImgFlipDxtSmallDxt45(bool horizontal, bool vertical, void* block, const Coord2u& dims) {
    FlipDxtSmall(IMG_FLIP_DXT45, horizontal, vertical, block, dims);
}
void ImgFlipDxtSmallDxta(bool horizontal, bool vertical, void* block, const Coord2u& dims) {
    FlipDxtSmall(IMG_FLIP_DXTA, horizontal, vertical, block, dims);
}

const CFlipInterface* ImgFlipFind(uint32_t kind, bool horizontal, bool vertical) {
    // The directions must be turned into 1 and 0 exactly as the CFlipInterface constructor does,
    // or the keys would not match. No flipper has both at 0, so asking for neither direction gives
    // null.
    return s_flipConverters.Find({kind, horizontal ? 1u : 0u, vertical ? 1u : 0u});
}

uint32_t ImgFlipCount() {
    return s_flipConverters.Count();
}

bool ImgFlip(void* const* levels, uint32_t format, uint32_t width, uint32_t height, uint32_t levelCount,
             bool horizontal, bool vertical) {
    // Tested before the format, so a format that cannot be flipped still succeeds when no
    // direction is set.
    if (!horizontal && !vertical)
        return true;
    uint32_t kind;
    if (!FlipKind(format, &kind)) {
        LogPrintf(LOG_ERROR, "No valid case for switch variable 'format'");
        return false;
    }
    // Looked up before any level is touched, so this failure leaves the whole image unchanged.
    const CFlipInterface* fullFlip = ImgFlipFind(kind, horizontal, vertical);
    if (!fullFlip) {
        LogPrintf(LOG_ERROR, "fullFlip");
        return false;
    }
    const Coord2u block = ImgFmtGetBlockDims(format);
    const uint32_t bitsPerPixel = ImgFmtGetBitCount(format);

    // Allocated by the first level that needs it and kept for the later ones.
    uint32_t* buffer = nullptr;
    const CFlipInterface* bufferedFlip = nullptr;
    bool ok = true;
    Coord2u dims(std::max(width, 1u), std::max(height, 1u));
    for (uint32_t level = 0; level < levelCount; ++level) {
        void* bits = levels[level];
        // Only flipped directions count: a 6x4 DXT level is whole for a vertical flip but not for
        // a horizontal one. Uncompressed formats have 1x1 blocks, so they always take this path.
        const bool whole = (!horizontal || !(dims.x % block.x)) && (!vertical || !(dims.y % block.y));
        if (whole) {
            // Bytes in one row of blocks, with the width rounded up to whole blocks. DXT1 8 wide
            // gives 8 * 4 * 4 / 8 = 16, two blocks of 8 bytes; 24-bit pixels 5 wide give 15.
            // Levels must therefore be tightly packed, without row padding.
            const uint32_t pitch = (dims.x + block.x - 1) / block.x * block.x * bitsPerPixel * block.y / 8;
            fullFlip->Flip(bits, dims, pitch);
        } else if (dims.x <= block.x && dims.y <= block.y) {
            FlipDxtSmall(kind, horizontal, vertical, bits, dims);
        } else {
            if (!buffer) {
                bufferedFlip = ImgFlipFind(IMG_FLIP_LINEAR32, horizontal, vertical);
                // Levels only shrink from here on, so a buffer sized for this one fits those that
                // follow.
                buffer = static_cast<uint32_t*>(
                    MEM_ALLOC(FLIP_MEM_ARENA, dims.x * dims.y * 4, FLIP_MEM_CATEGORY));
            }
            if (!bufferedFlip) {
                LogPrintf(LOG_ERROR, "bufferedFlip");
                ok = false;
                break;
            }
            // Hides the loop counter inside this branch. ImgBltLevels takes arrays of level
            // pointers, so the address of one pointer serves as an array of length 1.
            uint8_t* level = static_cast<uint8_t*>(bits);
            uint8_t* argb = reinterpret_cast<uint8_t*>(buffer);
            if (!ImgBltLevels(&argb, GR_FORMAT_ARGB_8888, nullptr, &level, format, nullptr, dims, 1, 0)) {
                // This level has not been flipped yet, but the levels before it have been and stay
                // that way.
                ok = false;
                break;
            }
            bufferedFlip->Flip(buffer, dims, dims.x * 4);
            ImgBltLevels(&level, format, nullptr, &argb, GR_FORMAT_ARGB_8888, nullptr, dims, 1, 0);
        }
        // Each side halves and stops at 1, so 8x2 is followed by 4x1, 2x1 and 1x1.
        dims = Coord2u(std::max(dims.x / 2, 1u), std::max(dims.y / 2, 1u));
    }
    // The failures inside the loop break out instead of returning, so the buffer is released for
    // them too.
    if (buffer)
        MemFree(buffer);
    return ok;
}
