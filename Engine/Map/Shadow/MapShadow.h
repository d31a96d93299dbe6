#pragma once
// The map's precomputed sun shadow: a depth map in 64 by 64 tiles, each
// compressed on its own, of which a square window around the camera is kept
// as a variance shadow map (the 3 by 3 filtered depth and squared depth per
// texel). The window moves in whole tiles and wraps like a ring, so a move
// refills only the pages that changed.

#include "Core/Basics/Vector.h"
#include "Engine/Map/MapModules.h"
#include "Services/Packfile/PackFilter.h"

#include <memory>
#include <vector>

namespace NPackFile {
class CPackFile;
}
class CIGrCamera;
class CIGrScene;
class CIGrTexture;
struct JmGroup;
struct JmJob;

namespace NMap {

class CMap;

constexpr uint32_t SHADOW_TILE_SIZE = 64;
constexpr uint32_t SHADOW_TILE_TEXELS = SHADOW_TILE_SIZE * SHADOW_TILE_SIZE;
// Modes 1 and 2 decompress to the range and one 16-bit value per texel.
constexpr uint32_t SHADOW_TILE_PACKED_BYTES = 8 + 2 * SHADOW_TILE_TEXELS;
static_assert(SHADOW_TILE_PACKED_BYTES == 8200);
constexpr float SHADOW_NEAR_RANGE_MIN = 6000.0f;
constexpr uint32_t SHADOW_POSTPROC_FLAG = 0x800;
constexpr uint32_t SHADOW_TEXTURE_CATEGORY = 68;

enum EShadowTileMode : uint32_t {
    SHADOW_TILE_CONSTANT = 0,
    SHADOW_TILE_PACKED = 1,
    SHADOW_TILE_DELTA = 2,
};

// Far-shadow and near-shadow shader constant ids.
constexpr uint32_t SHADOW_CONST_FAR_ROW0 = 0x35A12FD5;
constexpr uint32_t SHADOW_CONST_FAR_ROW1 = 0x3E740906;
constexpr uint32_t SHADOW_CONST_FAR_ROW2 = 0x4746E237;
constexpr uint32_t SHADOW_CONST_FAR_FADE = 0x5019BB68;
constexpr uint32_t SHADOW_CONST_NEAR_ROW0 = 0x30356CF0;
constexpr uint32_t SHADOW_CONST_NEAR_ROW1 = 0x3097A2E7;
constexpr uint32_t SHADOW_CONST_NEAR_ROW2 = 0x30F9D8DE;
constexpr uint32_t SHADOW_CONST_NEAR_SCALE = 0x315C0ED5;
constexpr uint32_t SHADOW_CONST_NEAR_DEPTH = 0x368C09EC;

// In-memory records of the "shad" chunk, version 1, and of "shex".
struct __attribute__((packed)) MapShadowTileData {
    uint32_t compressionMode;
    PackArray<uint8_t> bytes;
};
struct __attribute__((packed)) MapShadowData {
    uint32_t shadowDims[2];
    uint32_t tileDims[2];
    PackArray<MapShadowTileData> tiles;
    float worldToShadow[16];
    Vec2 s;
    Vec2 t;
    Vec2 u;
    Vec3 shadowEye;
    Vec3 shadowDir;
    Vec3 shadowUp;
};
struct __attribute__((packed)) MapShadowExtData {
    const wchar* filename;
    uint32_t shadowDims[2];
};
constexpr uint32_t MAP_SHADOW_CHUNK_VERSION = 1;

// One tile: its mode and bytes.
struct ShadowTile {
    uint32_t mode = SHADOW_TILE_CONSTANT;
    std::vector<uint8_t> bytes;
};

// Decodes a tile into 4096 depths; the depth range is the stored one for
// modes 1 and 2, and (+inf, -inf) for mode 0. False (logged) for an unknown
// mode, a short constant tile or data that does not decompress to exactly
// 8200 bytes.
bool ShadowDecodeTile(const ShadowTile& tile, float depths[SHADOW_TILE_TEXELS], float* minDepth, float* maxDepth);
// The two floats per texel: the (1 2 1) filtered depth and squared depth,
// neighbours clamped to the tile's edge.
void ShadowFilterTile(const float depths[SHADOW_TILE_TEXELS], float out[2 * SHADOW_TILE_TEXELS]);

struct ShadowQuality {
    float nearTexelSize;
    uint32_t targetSize;
};
// Converts the shadow of a full map for an output map of mapType at
// outputPath: a server map takes none; otherwise the "shad" chunk moves
// into a file of its own (type "mpsd"), the output path with the extension
// ".amap2Shadow" under the art root, and the output gets a "shex" chunk
// naming it relative to the art root (none when the file cannot be
// written). The source loses its "shad" chunk. False when the chunk
// cannot be read.
bool ShadowConvert(NPackFile::CPackFile* source, NPackFile::CPackFile* output, const wchar* outputPath,
                   uint32_t mapType);

// The near-shadow texel size and post-processing target of a quality 0 to
// 4; false for any other.
bool ShadowQualityOf(uint32_t quality, ShadowQuality* out);
// The window size of a size preference 0 to 2 (quality 4 counts as 2);
// 0 for any other.
uint32_t ShadowWindowSize(uint32_t quality, uint32_t sizePref);
// The near shadow's depth range: (eye depth - nearest tile depth) x depth
// span x 1.1, at least 6000 (also when the gathered range is empty).
float ShadowNearDepthRange(float eyeDepth, float minDepth, float uNear, float uFar);

constexpr uint32_t SHADOW_FRUSTUM_POINTS = 19;
// The texture slot the world's shaders read the shadow from.
constexpr uint32_t SHADOW_TEXTURE_SLOT = 5;
constexpr uint32_t SHADOW_NEAR_DRAW_FLAGS = 0x50;
// The 19 points of a view frustum: the eye, the four far corners, the far
// centre, three points along each of the four side edges and the midpoint
// of the view axis.
void ShadowFrustumPoints(const Vec3& eye, const Vec3 farCorners[4], Vec3 out[SHADOW_FRUSTUM_POINTS]);
// The orthographic rectangle (x0, y0, x1, y1) of the shadow camera that
// shows the window's texel rectangle: columns onto the s pair, rows (from
// the bottom) onto the t pair.
RectF ShadowCameraRect(const int32_t windowRect[4], uint32_t width, uint32_t height, const Vec2& s, const Vec2& t);
// The three rows of a transposed view-projection matrix scaled into
// texture space: x by 0.5, y by -0.5, each fourth value plus offset + 0.5;
// the third row as it is.
void ShadowTextureRows(const Mat44& viewProj, const Vec2& offset, float rows[3][4]);
// The fraction f of the view depth whose frustum fits the window: the
// camera's frustum points (the first is the eye) pulled towards the eye by
// f, projected through the world-to-shadow matrix (row-vector form) into
// texels, must span at most the window size less one tile on both axes. f
// is bisected to within 1/4096; rect gets the texel rectangle (x0, y0, x1,
// y1) of the last fraction tried, and the result is the final upper bound.
float ShadowFitFraction(const Vec3 points[SHADOW_FRUSTUM_POINTS], const float worldToShadow[16], uint32_t width,
                        uint32_t height, uint32_t windowSize, int32_t rect[4]);
// The texel of a world point through the world-to-shadow matrix.
void ShadowProjectTexel(const Vec3& point, const float worldToShadow[16], uint32_t width, uint32_t height,
                        int32_t* x, int32_t* y);
// The far shadow's fade constant for view distance d and fraction f: 0 at
// 0.99 d f, 1 at d f.
void ShadowFadeConstant(float viewDistance, float fraction, float out[4]);

// The CPU side of the window: which image page each texture page shows.
class CShadowWindow {
public:
    // pages: pages per side of the window.
    explicit CShadowWindow(uint32_t pages) : m_pages(pages) {}
    // Moves the window's first page to origin (in pages); appends the
    // texture pages to fill as (texture page, image page) pairs. The first
    // placement fills every page; later ones only the pages that changed.
    void Move(int32_t originX, int32_t originY, std::vector<uint32_t>* texturePages,
              std::vector<uint32_t>* imagePagesX, std::vector<uint32_t>* imagePagesY);
    bool IsPlaced() const { return m_originX >= 0; }
    int32_t OriginX() const { return m_originX; }
    int32_t OriginY() const { return m_originY; }
    // The ring offset as a fraction of the texture.
    Vec2 RingFraction() const {
        return {static_cast<float>(m_ringX) / m_pages, static_cast<float>(m_ringY) / m_pages};
    }
    uint32_t Pages() const { return m_pages; }

private:
    uint32_t m_pages;
    int32_t m_originX = -1;
    int32_t m_originY = -1;
    uint32_t m_ringX = 0;
    uint32_t m_ringY = 0;
};

class CShadow final : public IShadow {
public:
    explicit CShadow(CMap* map);
    ~CShadow() override;

    // Reads "shad" (or the file "shex" names) and removes the chunk. True
    // when the map has a usable shadow or none at all; false (logged, the
    // map left without a shadow) when the chunk is there but unusable.
    bool Import(NPackFile::CPackFile* packfile);
    // Writes the shadow as a "shad" chunk (nothing without tiles); false
    // when the chunk could not be written.
    bool Export(NPackFile::CPackFile* packfile) const;
    void UpdateQuality() override;
    float GetShadowValue() override;
    // The view camera's frame: fits the window around the view, moves it,
    // sets the shadow camera and the far-shadow constants, draws the near
    // shadow at quality 2 and up and binds the window's texture to slot 5
    // (the white texture without a shadow or at quality 0).
    void Update(CIGrCamera* camera) override;
    // Finishes a pending texture update.
    void EndFrame() override;
    void SetScene(CIGrScene* scene) override;

    bool HasShadow() const { return m_size[0] != 0; }
    uint32_t GetWindowSize() const { return m_windowSize; }
    uint32_t GetTilesX() const { return m_tilesX; }
    uint32_t GetTilesY() const { return m_tilesY; }
    const CShadowWindow* GetWindow() const { return m_window.get(); }
    float GetNearTexelSize() const { return m_nearTexelSize; }

    // Places the window so that it holds the texel rectangle (x0, y0, x1,
    // y1): moves it when the rectangle leaves it, clamped to the shadow,
    // and then gathers the depth range of the tiles around the eye texel.
    // Returns whether the window moved.
    bool PlaceWindow(const int32_t rect[4], int32_t eyeX, int32_t eyeY);
    // The two floats per texel of an image page (zero outside the grid);
    // false when its tile cannot be decoded.
    bool FillPage(uint32_t pageX, uint32_t pageY, float out[2 * SHADOW_TILE_TEXELS]);
    float GetDepthMin() const { return m_depthMin; }
    float GetDepthMax() const { return m_depthMax; }
    // The window's texel rectangle.
    const int32_t* GetWindowRect() const { return m_windowRect; }
    CIGrTexture* GetTexture() const { return m_texture; }
    CIGrTexture* GetWhiteTexture() const { return m_white; }
    CIGrCamera* GetCamera() const { return m_camera; }
    // The fraction of the view depth the far shadow covers, from the last
    // update.
    float GetFitFraction() const { return m_fitFraction; }
    // The fraction of the view depth the near shadow covered in its last
    // pass (0 before any).
    float GetNearFraction() const { return m_nearFraction; }
    bool IsTextureLocked() const { return m_lockBits != nullptr; }

private:
    struct PageJob;
    void SetWindowSize(uint32_t size);
    void DecodeRange(uint32_t tile);
    // Locks the window's texture for a move (finishing an unlock still
    // pending); false when it cannot be locked.
    // FillTexturePages writes the pages that changed into the locked
    // texture, one job per page; FinishUnlock waits for them and unlocks.
    bool LockTexture();
    void FillTexturePages(const std::vector<uint32_t>& pages, const std::vector<uint32_t>& pagesX,
                          const std::vector<uint32_t>& pagesY);
    void FinishUnlock();
    static void RunPageJob(JmJob* job);
    static uint32_t UnlockCallback(uint32_t argument);
    void SetShadowCamera();
    void RenderNear(CIGrCamera* camera);
    Vec3 LightDirection() const;
    void ReleaseTexture();
    void UnbindSlot();

    CMap* m_map;
    uint32_t m_size[2] = {0, 0};
    uint32_t m_tilesX = 0;
    uint32_t m_tilesY = 0;
    std::vector<ShadowTile> m_tiles;
    std::vector<float> m_tileMin;
    std::vector<float> m_tileMax;
    std::vector<uint8_t> m_tileRangeKnown;
    float m_worldToShadow[16] = {};
    Vec2 m_s{}, m_t{}, m_u{};
    Vec3 m_eye{}, m_dir{}, m_up{};
    uint32_t m_windowSize = 0;
    int32_t m_windowRect[4] = {0, 0, 0, 0};
    float m_depthMin = 0;
    float m_depthMax = 0;
    float m_nearFraction = 0;
    float m_nearTexelSize = 0;
    std::unique_ptr<CShadowWindow> m_window;
    float m_fitFraction = 0;
    uint32_t m_quality = 0;
    uint32_t m_slot = 0;
    CIGrCamera* m_camera = nullptr;
    CIGrTexture* m_white = nullptr;
    CIGrTexture* m_texture = nullptr;
    // While the texture is locked: its bits and pitch, the texel
    // rectangles written, and the page jobs.
    uint8_t* m_lockBits = nullptr;
    uint32_t m_lockPitch = 0;
    std::vector<int32_t> m_dirtyRects;
    JmGroup* m_group = nullptr;
    std::vector<JmJob*> m_jobs;
};

}  // namespace NMap
