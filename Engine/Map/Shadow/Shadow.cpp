// The Shadow module: the "shad" chunk's tiles, their decoding and filtering,
// the quality and window-size preferences and the window's placement.

#include "Core/Platform/Common/Log.h"
#include "Services/Packfile/PackChunkData.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/Shadow/MapShadow.h"
#include "Engine/Map/ToolFs/MapToolFs.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcTargets.h"
#include "Services/Asset/Asset.h"
#include "Services/Compress/CmpDecompress.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace NMap {

namespace {

// Both preferences are shared by every shadow module. Setting them rebuilds nothing: a module
// takes them over when its UpdateQuality runs.
uint32_t s_quality;
uint32_t s_mapSize;

// An empty depth range is min = INF and max = -INF. The first real depth replaces both ends, and
// merging an empty range into another changes nothing.
constexpr float INF = std::numeric_limits<float>::infinity();

}  // namespace

//----------------------------------------------------------------------------
// Tiles.

bool ShadowDecodeTile(const ShadowTile& tile, float depths[SHADOW_TILE_TEXELS], float* minDepth, float* maxDepth) {
    *minDepth = INF;
    *maxDepth = -INF;
    // The range was emptied above and is filled in the packed and delta cases alone. A constant
    // tile therefore succeeds with an empty range and does not affect the depths PlaceWindow
    // gathers.
    switch (tile.mode) {
    case SHADOW_TILE_CONSTANT: {
        if (tile.bytes.size() < sizeof(float)) {
            LogPrintf(LOG_ERROR, "Map shadow: a constant tile holds %u bytes", static_cast<uint32_t>(tile.bytes.size()));
            return false;
        }
        // The bytes carry no alignment for a float, so the value is copied out rather than read
        // through a cast pointer.
        float d;
        memcpy(&d, tile.bytes.data(), sizeof(d));
        std::fill(depths, depths + SHADOW_TILE_TEXELS, d);
        return true;
    }
    case SHADOW_TILE_PACKED:
    case SHADOW_TILE_DELTA: {
        // Unpacked, a tile is two floats (lowest and highest depth) followed by one 16-bit value
        // per texel, starting at byte 8.
        std::vector<uint8_t> packed(SHADOW_TILE_PACKED_BYTES);
        if (tile.bytes.empty() ||
            !CmpDecompress(packed.data(), SHADOW_TILE_PACKED_BYTES, tile.bytes.data(),
                           static_cast<uint32_t>(tile.bytes.size()), nullptr, 0)) {
            LogPrintf(LOG_ERROR, "Map shadow: a tile does not decompress to %u bytes (result)",
                      SHADOW_TILE_PACKED_BYTES);
            return false;
        }
        float range[2];
        memcpy(range, packed.data(), sizeof(range));
        // Maps 0 to range[0] and 65535 to range[1]. With a range of 10 to 20, a stored 32768
        // becomes 10 + 32768 * 10 / 65535, about 15.
        const float scale = (range[1] - range[0]) / 65535.0f;
        uint16_t sum = 0;
        for (uint32_t i = 0; i < SHADOW_TILE_TEXELS; ++i) {
            uint16_t q;
            memcpy(&q, packed.data() + 8 + 2 * i, sizeof(q));
            if (tile.mode == SHADOW_TILE_DELTA) {
                // Delta tiles store each texel as the difference from the one before, running on
                // across row ends. The sum must wrap at 16 bits, as that is how a step down is
                // expressed: 5 followed by 65533 gives 5 and then 2.
                sum = static_cast<uint16_t>(sum + q);
                q = sum;
            }
            depths[i] = range[0] + scale * q;
        }
        *minDepth = range[0];
        *maxDepth = range[1];
        return true;
    }
    default:
        LogPrintf(LOG_ERROR, "Map shadow: a tile has the unknown mode %u "
                             "(No valid case for switch variable 'compressionMode')",
                  tile.mode);
        return false;
    }
}

// Writes two interleaved floats per texel, the weighted mean depth and the weighted mean of the
// squared depth, which is the texel layout of the window's two-channel float texture. The mean of
// squares is summed from the single depths, as it cannot be derived from the mean afterwards.
void ShadowFilterTile(const float depths[SHADOW_TILE_TEXELS], float out[2 * SHADOW_TILE_TEXELS]) {
    constexpr int32_t N = SHADOW_TILE_SIZE;
    static const float WEIGHTS[3] = {1, 2, 1};
    for (int32_t y = 0; y < N; ++y) {
        for (int32_t x = 0; x < N; ++x) {
            float sum = 0, sumSq = 0;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                // Neighbours are clamped to the tile itself, so a page needs no other tile and
                // pages can be filled in any order. At x = 0 the edge column is counted twice,
                // with weights 1 + 2, against 1 for column 1.
                const int32_t yy = std::clamp(y + dy, 0, N - 1);
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t xx = std::clamp(x + dx, 0, N - 1);
                    const float w = WEIGHTS[dx + 1] * WEIGHTS[dy + 1];
                    const float d = depths[yy * N + xx];
                    sum += w * d;
                    sumSq += w * d * d;
                }
            }
            // The nine weights add up to (1 + 2 + 1) squared = 16. A lone depth of 1 among zeros
            // gives 4 / 16 = 0.25 at its own texel.
            out[2 * (y * N + x)] = sum / 16.0f;
            out[2 * (y * N + x) + 1] = sumSq / 16.0f;
        }
    }
}

// The level indexes the table directly, and an unknown level returns false with the output
// untouched. Levels 0 and 1 share the same values. They differ in CShadow::Update, where 0 shows
// no shadow at all, 1 shows the far window alone and 2 upwards adds the near shadow.
bool ShadowQualityOf(uint32_t quality, ShadowQuality* out) {
    static const ShadowQuality TABLE[] = {{0, 4}, {0, 4}, {2.0f, 512}, {1.5f, 1024}, {1.0f, 2048}};
    if (quality >= std::size(TABLE))
        return false;
    *out = TABLE[quality];
    return true;
}

uint32_t ShadowWindowSize(uint32_t quality, uint32_t sizePref) {
    // The highest quality overrides the size preference: quality 4 with preference 0 gives 2048,
    // while quality 3 with preference 0 gives 512.
    if (quality == 4)
        sizePref = 2;
    switch (sizePref) {
    case 0:
        return 512;
    case 1:
        return 1024;
    case 2:
        return 2048;
    default:
        // Zero stands for an unknown preference. UpdateQuality tests for it before it changes
        // anything.
        return 0;
    }
}

// Turns the depth between the eye and the lowest depth around it from the 0 to 1 scale into
// light-space units, with a tenth added as margin. For an eye at 0.5, a minimum of 0.2 and a span
// from 100 to 1100, that is 0.3 * 1000 * 1.1 = 330.
float ShadowNearDepthRange(float eyeDepth, float minDepth, float uNear, float uFar) {
    const float n = (eyeDepth - minDepth) * (uFar - uNear) * 1.1f;
    // An empty gathered range (+inf) gives -inf or NaN: the floor holds.
    return n >= SHADOW_NEAR_RANGE_MIN ? n : SHADOW_NEAR_RANGE_MIN;
}

// Multiplies the point as a row vector by the matrix and maps -1..1 to texels, with y pointing
// down. In a 1024 by 1024 shadow, a projected (0.25, 0.25) lands on texel (640, 384). The result
// may lie outside the shadow; callers clamp it.
void ShadowProjectTexel(const Vec3& p, const float m[16], uint32_t width, uint32_t height, int32_t* x, int32_t* y) {
    float sx = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    float sy = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    // A w of 1 needs no division, and a w of 0 must not be divided by.
    if (w != 0 && w != 1) {
        sx /= w;
        sy /= w;
    }
    const auto texel = [](float v) {
        // Far outside any window; kept finite and in range for the rounding.
        if (!(v > -1e9f))
            v = -1e9f;
        // Both tests are negated so that a NaN is caught too: it fails the first comparison and
        // becomes -1e9, which the integer conversion can hold.
        if (!(v < 1e9f))
            v = 1e9f;
        return static_cast<int32_t>(std::lround(v));
    };
    *x = texel((sx * 0.5f + 0.5f) * width);
    *y = texel((0.5f - sy * 0.5f) * height);
}

// Finds by bisection how much of the view, shrunk towards the eye, still projects into the window.
// A fraction near 0 collapses all points onto the eye, so the box shrinks with the fraction and a
// small enough one fits. If every trial fits, the upper bound stays at 1 and the whole view is
// covered.
float ShadowFitFraction(const Vec3 points[SHADOW_FRUSTUM_POINTS], const float m[16], uint32_t width,
                        uint32_t height, uint32_t windowSize, int32_t rect[4]) {
    // PlaceWindow rounds the window's origin down to a tile, which can cost up to one tile less a
    // texel at the far side. Keeping a whole tile in reserve means a box that fits here still fits
    // after that rounding.
    const int64_t limit = static_cast<int64_t>(windowSize) - SHADOW_TILE_SIZE;
    const Vec3& eye = points[0];
    float lo = 0, hi = 1;
    // The interval halves on each pass and the loop still runs at a width of exactly 1/4096, so
    // there are 13 trials: 0.5 first, then 0.75 or 0.25, and so on.
    while (hi - lo >= 1.0f / 4096) {
        const float f = (lo + hi) * 0.5f;
        int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (uint32_t i = 0; i < SHADOW_FRUSTUM_POINTS; ++i) {
            const Vec3& p = points[i];
            // Each point slides along its line to the eye, which keeps the shape of the view while
            // its size changes.
            const Vec3 q{eye.x + (p.x - eye.x) * f, eye.y + (p.y - eye.y) * f, eye.z + (p.z - eye.z) * f};
            int32_t x, y;
            ShadowProjectTexel(q, m, width, height, &x, &y);
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
        }
        // The caller gets the box of the last fraction tried, which is within 1/4096 of the
        // returned one.
        memcpy(rect, box, sizeof(box));
        const bool fits = int64_t(box[2]) - box[0] <= limit && int64_t(box[3]) - box[1] <= limit;
        (fits ? lo : hi) = f;
    }
    return hi;
}

// Gives a factor and an offset that turn a distance into a ramp over the last hundredth of the
// covered range. For a view distance of 10000 and a fraction of 0.5 the factor is 1/50, so
// distance * factor - 99 is 0 at 4950 and 1 at 5000.
void ShadowFadeConstant(float viewDistance, float fraction, float out[4]) {
    const float span = viewDistance * fraction * 0.01f;
    // A zero view distance or fraction gives a factor of 0 instead of a division by zero.
    out[0] = span != 0 ? 1.0f / span : 0.0f;
    out[1] = -99.0f;
    out[2] = 0;
    out[3] = 0;
}

//----------------------------------------------------------------------------
// The window's ring.

void CShadowWindow::Move(int32_t originX, int32_t originY, std::vector<uint32_t>* texturePages,
                         std::vector<uint32_t>* imagePagesX, std::vector<uint32_t>* imagePagesY) {
    // An unchanged origin lists no pages, so the caller has nothing to decode.
    if (originX == m_originX && originY == m_originY)
        return;
    const int32_t n = static_cast<int32_t>(m_pages);
    // A negative origin means the window has not been placed yet. The ring then stays where it is
    // and every page is listed.
    const bool first = m_originX < 0;
    if (!first) {
        // The ring's start moves along with the origin, so an image page keeps its texture page
        // for as long as it stays in the window. The second modulo brings a negative remainder
        // back into range: with n = 16, ring 0 and a move from 5 to 3, -2 becomes 14.
        m_ringX = static_cast<uint32_t>(((static_cast<int32_t>(m_ringX) + originX - m_originX) % n + n) % n);
        m_ringY = static_cast<uint32_t>(((static_cast<int32_t>(m_ringY) + originY - m_originY) % n + n) % n);
    }
    // The old origin is needed below to tell which pages are already in the texture.
    const int32_t oldX = m_originX, oldY = m_originY;
    m_originX = originX;
    m_originY = originY;
    for (int32_t py = 0; py < n; ++py) {
        for (int32_t px = 0; px < n; ++px) {
            const int32_t ix = originX + px, iy = originY + py;
            // A page already shown by the old window keeps its texture page.
            if (!first && ix >= oldX && ix < oldX + n && iy >= oldY && iy < oldY + n)
                continue;
            // Window page 0 sits at the ring's start and later pages wrap round the texture's
            // edge: with 16 pages and a start of 14, window page 3 is texture column 1.
            const uint32_t tx = (m_ringX + static_cast<uint32_t>(px)) % m_pages;
            const uint32_t ty = (m_ringY + static_cast<uint32_t>(py)) % m_pages;
            // The three lists run in parallel, one entry per page to fill. The texture page is a
            // row-major index, which FillTexturePages splits up again. A move by one column lists
            // m_pages entries.
            texturePages->push_back(ty * m_pages + tx);
            imagePagesX->push_back(static_cast<uint32_t>(ix));
            imagePagesY->push_back(static_cast<uint32_t>(iy));
        }
    }
}

//----------------------------------------------------------------------------
// The module.

namespace {

// Brings the chunk to its current version and checks it against its layout,
// so that a lock hands out a record of that layout or nothing.
void ApplyChunkFilter(NPackFile::CPackFile* packfile, uint32_t chunkId) {
    if (const PackFilterRow* row = MapFileFindChunkFilter(MAP_TYPE_FULL, chunkId))
        packfile->ApplyFilters(1, row, nullptr);
}

}  // namespace

// Takes the tiles from the map's own chunk or, when there is none, from the separate file that the
// external chunk names. A map without either has no shadow and counts as success. False means a
// shadow was there but could not be used.
bool CShadow::Import(NPackFile::CPackFile* packfile) {
    NPackFile::CPackFile* source = packfile;
    NPackFile::CPackFile* external = nullptr;
    // A negative version means that the pack file has no such chunk.
    if (packfile->GetChunkVersion(MAP_CHUNK_SHADOW) < 0) {
        if (packfile->GetChunkVersion(MAP_CHUNK_SHADOW_EXT) < 0)
            return true;
        ApplyChunkFilter(packfile, MAP_CHUNK_SHADOW_EXT);
        const auto* ext = static_cast<const MapShadowExtData*>(
            packfile->LockChunk(MAP_CHUNK_SHADOW_EXT, MAP_SHADOW_CHUNK_VERSION, nullptr));
        // The name is copied into a string of its own, because the chunk it points into is
        // unlocked and removed before the file is loaded.
        std::u16string name;
        if (ext && ext->filename)
            name = NPackFile::PackReadString(ext->filename);
        if (ext)
            packfile->UnlockChunk(MAP_CHUNK_SHADOW_EXT);
        packfile->RemoveChunk(MAP_CHUNK_SHADOW_EXT);
        if (name.empty())
            return true;
        // A shadow file that does not load is treated as a map without a shadow, while one that
        // loads but lacks the chunk is an error.
        external = PackFileLoadDefault(name.c_str(), 0, nullptr);
        if (!external)
            return true;
        if (external->GetChunkVersion(MAP_CHUNK_SHADOW) < 0) {
            LogPrintf(LOG_ERROR, "Map shadow: the shadow file holds no shadow (chunk)");
            external->Release();
            return false;
        }
        source = external;
    }
    ApplyChunkFilter(source, MAP_CHUNK_SHADOW);
    // The page jobs read m_tiles and write into the locked texture, so they must be finished
    // before either goes. From here on the earlier shadow is gone, even if the new one turns out
    // to be unusable.
    FinishUnlock();
    ReleaseTexture();
    m_window.reset();
    m_size[0] = m_size[1] = 0;
    m_tiles.clear();
    bool ok = true;
    uint32_t bytes = 0;
    const auto* chunk =
        static_cast<const MapShadowData*>(source->LockChunk(MAP_CHUNK_SHADOW, MAP_SHADOW_CHUNK_VERSION, &bytes));
    if (!chunk || bytes < sizeof(MapShadowData)) {
        LogPrintf(LOG_ERROR, "Map shadow: the \"shad\" chunk cannot be read at version %u", MAP_SHADOW_CHUNK_VERSION);
        ok = false;
    } else if (chunk->tiles.count) {
        const uint32_t w = chunk->shadowDims[0], h = chunk->shadowDims[1];
        // Rounded up, so a last column or row that the shadow fills partly still has a tile of its
        // own.
        const uint32_t tilesX = (w + SHADOW_TILE_SIZE - 1) / SHADOW_TILE_SIZE;
        const uint32_t tilesY = (h + SHADOW_TILE_SIZE - 1) / SHADOW_TILE_SIZE;
        // The product is taken in 64 bits so that large dimensions cannot wrap round to the listed
        // tile count. FillPage relies on this check when it indexes the tiles by row and column.
        if (chunk->tileDims[0] != SHADOW_TILE_SIZE || chunk->tileDims[1] != SHADOW_TILE_SIZE ||
            static_cast<uint64_t>(tilesX) * tilesY != chunk->tiles.count || !chunk->tiles.data) {
            LogPrintf(LOG_ERROR, "Map shadow: %u tiles of %u by %u do not cover a %u by %u shadow "
                                 "(tilesX * tilesY == chunk->tileCount); the map has no shadow",
                      chunk->tiles.count, chunk->tileDims[0], chunk->tileDims[1], w, h);
            ok = false;
        } else {
            m_tiles.resize(chunk->tiles.count);
            for (uint32_t i = 0; i < chunk->tiles.count && ok; ++i) {
                MapShadowTileData src;
                memcpy(&src, &chunk->tiles.data[i], sizeof(src));
                if (src.bytes.count && !src.bytes.data) {
                    ok = false;
                    break;
                }
                m_tiles[i].mode = src.compressionMode;
                // The module keeps its own copy of the bytes, still compressed, so the chunk can
                // be released below. They are decoded page by page when the window needs them, and
                // Export writes them back as they are.
                m_tiles[i].bytes.assign(src.bytes.data, src.bytes.data + src.bytes.count);
            }
            if (ok) {
                // The dimensions are set once all tiles are copied. After a failure they stay at
                // zero and the tile list is empty.
                m_size[0] = w;
                m_size[1] = h;
                m_tilesX = tilesX;
                m_tilesY = tilesY;
                // The depth ranges start out empty and unknown. DecodeRange fills them one tile at
                // a time, when the eye first comes near.
                m_tileMin.assign(m_tiles.size(), INF);
                m_tileMax.assign(m_tiles.size(), -INF);
                m_tileRangeKnown.assign(m_tiles.size(), 0);
                memcpy(m_worldToShadow, chunk->worldToShadow, sizeof(m_worldToShadow));
                m_s = chunk->s;
                m_t = chunk->t;
                m_u = chunk->u;
                m_eye = chunk->shadowEye;
                m_dir = chunk->shadowDir;
                m_up = chunk->shadowUp;
            } else {
                m_tiles.clear();
                LogPrintf(LOG_ERROR, "Map shadow: a tile lists bytes without data; the map has no shadow");
            }
        }
    }
    if (chunk)
        source->UnlockChunk(MAP_CHUNK_SHADOW);
    // The chunk is removed whether or not it could be used. The source must be unlocked first and,
    // if it is the external file, released last.
    source->RemoveChunk(MAP_CHUNK_SHADOW);
    if (external)
        external->Release();
    // The old window was dropped above. Clearing the size makes SetWindowSize see a change and
    // build the window and texture for the new tiles, at the size already chosen.
    const uint32_t size = m_windowSize;
    m_windowSize = 0;
    SetWindowSize(size);
    return ok;
}

void CShadow::SetWindowSize(uint32_t size) {
    // The same size still has work to do when there is a shadow but no window for it yet.
    if (size == m_windowSize && (m_window || !HasShadow()))
        return;
    // Running page jobs write into the locked texture, so they are waited for before it is
    // released.
    FinishUnlock();
    ReleaseTexture();
    m_windowSize = size;
    m_window.reset();
    if (HasShadow() && size) {
        // The new window is unplaced, so the next PlaceWindow lists all its pages and fills the
        // new texture completely.
        m_window = std::make_unique<CShadowWindow>(size / SHADOW_TILE_SIZE);
        // Without a device (tools, tests of the placement) the window is
        // kept on the processor side only.
        if (GrGetActiveDevice())
            m_texture = GrTex2dCreate(GR_FORMAT_RG_3232F, {size, size}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING,
                                      SHADOW_TEXTURE_CATEGORY);
    }
}

// Takes over the two preferences. Both are checked before anything is assigned, so an unknown
// value is logged and the module keeps its former settings.
void CShadow::UpdateQuality() {
    ShadowQuality quality{};
    if (!ShadowQualityOf(s_quality, &quality)) {
        LogPrintf(LOG_ERROR, "Map shadow: quality %u is unknown (No valid case for switch variable 'quality')",
                  s_quality);
        return;
    }
    const uint32_t size = ShadowWindowSize(s_quality, s_mapSize);
    if (!size) {
        LogPrintf(LOG_ERROR, "Map shadow: size %u is unknown (No valid case for switch variable 'shadowDims')",
                  s_mapSize);
        return;
    }
    m_quality = s_quality;
    m_nearTexelSize = quality.nearTexelSize;
    PostProcDisableFlags(SHADOW_POSTPROC_FLAG);
    PostProcSetShadowSize(quality.targetSize);
    // Shadows off: the world's shaders lose the window's texture at once.
    if (m_quality == 0 && GrGetActiveDevice())
        GrSetTexture(nullptr, SHADOW_TEXTURE_SLOT);
    // Done last. If the size has not changed, the window and its decoded pages are kept, so a
    // change of quality alone need not decode them again.
    SetWindowSize(size);
}

// The distance the near shadow reaches, from the fraction the last RenderNear stored. With a view
// distance of 10000 and a fraction of 0.05 it is 500.
float CShadow::GetShadowValue() {
    return m_map ? m_map->GetTerrainViewDistance() * m_nearFraction : 0.0f;
}

// Finds a tile's depth range on first use and remembers it. The whole tile is decoded for this, as
// the range lies inside the compressed bytes.
void CShadow::DecodeRange(uint32_t tile) {
    if (m_tileRangeKnown[tile])
        return;
    std::vector<float> depths(SHADOW_TILE_TEXELS);
    float lo = INF, hi = -INF;
    if (ShadowDecodeTile(m_tiles[tile], depths.data(), &lo, &hi)) {
        m_tileMin[tile] = lo;
        m_tileMax[tile] = hi;
    }
    // Set after a failure as well, so a damaged tile is decoded and logged here once and then
    // counts as an empty range.
    m_tileRangeKnown[tile] = 1;
}

// Decodes and filters one page of the shadow. Several calls may run at once, so it must not write
// to members: the tile's depth range is dropped here and left to DecodeRange.
bool CShadow::FillPage(uint32_t pageX, uint32_t pageY, float out[2 * SHADOW_TILE_TEXELS]) {
    // Runs on the page jobs: reads the tiles only.
    if (pageX >= m_tilesX || pageY >= m_tilesY) {
        // A window larger than the shadow has pages past its edge. They are filled with zeros and
        // are no error.
        std::fill(out, out + 2 * SHADOW_TILE_TEXELS, 0.0f);
        return true;
    }
    std::vector<float> depths(SHADOW_TILE_TEXELS);
    float lo = INF, hi = -INF;
    if (!ShadowDecodeTile(m_tiles[pageY * m_tilesX + pageX], depths.data(), &lo, &hi)) {
        std::fill(out, out + 2 * SHADOW_TILE_TEXELS, 0.0f);
        return false;
    }
    ShadowFilterTile(depths.data(), out);
    return true;
}

// Moves the window so that it covers the rectangle, given in shadow texels, and starts filling the
// pages that came into view. True means the placement was worked out again, even if the origin
// came out the same; false means that nothing changed.
bool CShadow::PlaceWindow(const int32_t rect[4], int32_t eyeX, int32_t eyeY) {
    if (!m_window)
        return false;
    const int32_t size = static_cast<int32_t>(m_windowSize);
    // The window stays put while the rectangle lies inside it, so small camera movements cost no
    // decoding.
    const bool inside = m_window->IsPlaced() && rect[0] >= m_windowRect[0] && rect[1] >= m_windowRect[1] &&
                        rect[2] <= m_windowRect[2] && rect[3] <= m_windowRect[3];
    if (inside)
        return false;
    const int32_t tile = SHADOW_TILE_SIZE;
    // The last origin at which the window still ends inside the shadow: a 4096 wide shadow and a
    // 1024 window allow origins up to texel 3072. A shadow smaller than the window gives 0.
    const int32_t maxX = std::max(0, (static_cast<int32_t>(m_size[0]) - size) / tile);
    const int32_t maxY = std::max(0, (static_cast<int32_t>(m_size[1]) - size) / tile);
    const int32_t ox = std::clamp(rect[0] / tile, 0, maxX);
    const int32_t oy = std::clamp(rect[1] / tile, 0, maxY);
    // The texture is locked before the ring moves: when it cannot be, the
    // window stays where it is.
    if (m_texture && (ox != m_window->OriginX() || oy != m_window->OriginY()) && !LockTexture())
        return false;
    std::vector<uint32_t> pages, pagesX, pagesY;
    // If the rectangle hangs over the shadow's edge, clamping can give the same origin again. The
    // lists then stay empty and the texture was not locked for it.
    m_window->Move(ox, oy, &pages, &pagesX, &pagesY);
    // The pages' depth ranges come with their decoding; those around the
    // eye are decoded here when no page fill has reached them yet.
    const int32_t ex = eyeX / tile, ey = eyeY / tile;
    // Selects up to 3 by 3 tiles around the eye. An eye outside the shadow uses the tiles at the
    // nearest edge.
    const int32_t x0 = std::clamp(ex - 1, 0, static_cast<int32_t>(m_tilesX) - 1);
    const int32_t x1 = std::clamp(ex + 1, 0, static_cast<int32_t>(m_tilesX) - 1);
    const int32_t y0 = std::clamp(ey - 1, 0, static_cast<int32_t>(m_tilesY) - 1);
    const int32_t y1 = std::clamp(ey + 1, 0, static_cast<int32_t>(m_tilesY) - 1);
    // Gathered afresh on each placement. RenderNear uses the minimum for its depth range until the
    // window is placed again.
    m_depthMin = INF;
    m_depthMax = -INF;
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            const uint32_t index = static_cast<uint32_t>(y) * m_tilesX + static_cast<uint32_t>(x);
            DecodeRange(index);
            m_depthMin = std::min(m_depthMin, m_tileMin[index]);
            m_depthMax = std::max(m_depthMax, m_tileMax[index]);
        }
    }
    m_windowRect[0] = ox * tile;
    m_windowRect[1] = oy * tile;
    m_windowRect[2] = ox * tile + size;
    m_windowRect[3] = oy * tile + size;
    // Without a texture there are no locked bits, and the window moves without decoding any pages.
    if (m_lockBits)
        FillTexturePages(pages, pagesX, pagesY);
    return true;
}

constexpr uint32_t SHADOW_FILE_TYPE = PackChunkId("mpsd");
constexpr uint32_t SHADOW_PATH_CHARS = 260;

// Moves the shadow out of a map into a file of its own and leaves a small chunk with the file's
// name and the shadow's dimensions in the output, which Import follows later. Server maps and maps
// without a shadow need nothing and count as success.
bool ShadowConvert(NPackFile::CPackFile* source, NPackFile::CPackFile* output, const wchar* outputPath,
                   uint32_t mapType) {
    if (mapType == MAP_TYPE_SERVER || !source || source->GetChunkVersion(MAP_CHUNK_SHADOW) < 0)
        return true;
    ApplyChunkFilter(source, MAP_CHUNK_SHADOW);
    uint32_t bytes = 0;
    const auto* chunk =
        static_cast<const MapShadowData*>(source->LockChunk(MAP_CHUNK_SHADOW, MAP_SHADOW_CHUNK_VERSION, &bytes));
    const bool ok = chunk && bytes >= sizeof(MapShadowData);
    if (ok) {
        TFArray<uint8_t> file;
        NPackFile::CPackFile* shadowFile = PackFileCreate(SHADOW_FILE_TYPE);
        // Both steps run while the source chunk is locked, since the new chunk is built straight
        // from it.
        const bool written =
            shadowFile->WriteChunk(MAP_CHUNK_SHADOW, MAP_SHADOW_CHUNK_VERSION, Layout::PackMapShadowV1, chunk) &&
            shadowFile->Write(&file);
        shadowFile->Release();
        // The output's name under the art root, its extension replaced.
        wchar relative[SHADOW_PATH_CHARS];
        ArtRootStrip(outputPath ? outputPath : u"", SHADOW_PATH_CHARS, relative);
        std::u16string name(relative);
        // A dot counts as the start of an extension when it comes after the last slash:
        // "a/town.map" becomes "a/town.amap2Shadow", while "maps.v2/town" keeps its folder name
        // whole.
        const size_t dot = name.rfind(u'.');
        const size_t slash = name.find_last_of(u"/\\");
        if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash))
            name.resize(dot);
        name += u".amap2Shadow";
        wchar path[SHADOW_PATH_CHARS];
        ArtRootPath(name.c_str(), SHADOW_PATH_CHARS, path);
        if (!written || name.size() >= SHADOW_PATH_CHARS || !output) {
            LogPrintf(LOG_ERROR, u"Map shadow: the shadow file %s is not written", name.c_str());
        } else if (MapToolWriteDisk(path, file.Ptr(), file.Count())) {
            // Written after the file is on disk, so the output does not name a file that failed to
            // be written. The record borrows the name and reads the locked chunk, so both must
            // last until WriteChunk returns.
            MapShadowExtData ext = {name.c_str(), {chunk->shadowDims[0], chunk->shadowDims[1]}};
            output->WriteChunk(MAP_CHUNK_SHADOW_EXT, MAP_SHADOW_CHUNK_VERSION, Layout::PackMapShadowExtV1, &ext);
        }
    }
    if (chunk)
        source->UnlockChunk(MAP_CHUNK_SHADOW);
    source->RemoveChunk(MAP_CHUNK_SHADOW);
    return ok;
}

namespace {

// UpdateQuality comes first because it sets the window size, which Import then uses to build the
// window for the tiles it has read.
IMapModule* CreateShadow(CMap* map, const MapCreateParams*, NPackFile::CPackFile* packfile) {
    auto* module = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CShadow)(map);
    module->UpdateQuality();
    // An unusable shadow is logged and the map goes on without one.
    if (packfile)
        module->Import(packfile);
    return module;
}

uint32_t ExportShadow(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    // The map's module exports its own tiles (CShadow::Export); a chunk
    // still in the source is copied as it is.
    if (!source || !target)
        return 0;
    // Having no chunk to copy counts as success.
    if (source->GetChunkVersion(MAP_CHUNK_SHADOW) < 0)
        return 1;
    ApplyChunkFilter(source, MAP_CHUNK_SHADOW);
    const void* chunk = source->LockChunk(MAP_CHUNK_SHADOW, MAP_SHADOW_CHUNK_VERSION, nullptr);
    if (!chunk)
        return 0;
    const uint32_t written =
        target->WriteChunk(MAP_CHUNK_SHADOW, MAP_SHADOW_CHUNK_VERSION, Layout::PackMapShadowV1, chunk);
    source->UnlockChunk(MAP_CHUNK_SHADOW);
    return written ? 1 : 0;
}

}  // namespace

const MapModuleInfo* ShadowModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_SHADOW,
        u"Shadow",
        0x3,
        {MapModuleBit(14), MapModuleBit(14), MAP_MODULE_DEPS_NONE},
        CreateShadow,
        MapModuleDestroyDefault,
        ExportShadow,
    };
    return &s_info;
}

// Type 2 is the quality and any other type is the window size. The value is not checked here;
// UpdateQuality rejects unknown ones.
void ShadowSetPref(uint32_t type, uint32_t value) {
    (type == 2 ? s_quality : s_mapSize) = value;
}

uint32_t ShadowGetPref(uint32_t type) {
    return type == 2 ? s_quality : s_mapSize;
}

}  // namespace NMap
