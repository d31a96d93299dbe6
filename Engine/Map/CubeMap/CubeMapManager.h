#pragma once
// The map module "CubeMap": the map's reflection cube maps, each a point of
// the map with a day and a night image (and a pair used inside script
// environments). Every frame it picks the cube map that applies at the
// focus, blends towards it into one 64 x 64 result cube and keeps a cube
// texture of it bound to texture slot 1.

#include "Core/Basics/Vector.h"
#include "Engine/Map/CubeMap/CubeMapLerp.h"
#include "Engine/Map/MapModules.h"

#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

class CIGrTexture;
namespace NPackFile {
class CPackFile;
}

namespace NMap {

class CMap;
class IMapShape;

enum ECubeMapSampleType : uint32_t {
    CUBE_MAP_SAMPLE_DAY_DEFAULT = 0,
    CUBE_MAP_SAMPLE_DAY_SCRIPT = 1,
    CUBE_MAP_SAMPLE_NIGHT_DEFAULT = 2,
    CUBE_MAP_SAMPLE_NIGHT_SCRIPT = 3,
    CUBE_MAP_SAMPLE_COUNT = 4,
};
constexpr uint32_t CUBE_MAP_RESULT_SIZE = 64;
constexpr uint32_t CUBE_MAP_RESULT_LEVELS = 4;
constexpr float CUBE_MAP_CELL = 9216.0f;
constexpr float CUBE_MAP_TRANSITION_SECONDS = 10.0f;
constexpr uint32_t CUBE_MAP_NO_FORMAT = 32;

// A cube image with the pixels it owns (32-bit pixels, four 8-bit
// channels); unloaded: no pixels, size 0.
class CCubeMapSample {
public:
    CCubeMapSample() { Free(); }
    CCubeMapSample(const CCubeMapSample&) = delete;
    CCubeMapSample& operator=(const CCubeMapSample&) = delete;
    // Room for size x size faces of levels levels (levels clamped to
    // 1 .. 16 and to the chain), pixels zero.
    void Allocate(uint32_t size, uint32_t levels);
    void Free();
    bool IsLoaded() const { return m_image.size != 0; }
    CubeMapImage& Image() { return m_image; }
    const CubeMapImage& Image() const { return m_image; }

private:
    CubeMapImage m_image;
    std::vector<uint8_t> m_pixels;
};

// What the cube maps need of the graphics layer; tests install their own.
class ICubeMapGraphics {
public:
    virtual ~ICubeMapGraphics() = default;
    // Reads a cube image file into sample as 32-bit pixels; false (with the
    // reason logged) when it is missing or cannot be decoded. Faces that
    // are not square are the caller's check.
    virtual bool LoadCubeImage(const wchar* name, CCubeMapSample* sample, uint32_t* width, uint32_t* height) = 0;
    // A cube texture of the image (one reference for the caller), or null.
    virtual CIGrTexture* CreateCubeTexture(const CubeMapImage& image) = 0;
    // Copies the faces of the mask (every level) into the texture.
    virtual void UpdateCubeTexture(CIGrTexture* texture, const CubeMapImage& image, uint32_t faceMask) = 0;
    // The solid magenta texture (bytes 255, 0, 255, 255).
    virtual CIGrTexture* CreateFallbackTexture() = 0;
    virtual void AddRef(CIGrTexture* texture) = 0;
    virtual void Release(CIGrTexture* texture) = 0;
    virtual void BindSlot1(CIGrTexture* texture) = 0;
};
// Null restores the graphics layer's own.
void CubeMapGraphicsSet(ICubeMapGraphics* graphics);
ICubeMapGraphics* CubeMapGraphicsGet();

// What the cube chunk says of one cube map.
struct CubeMapInstanceData {
    const wchar* filenames[CUBE_MAP_SAMPLE_COUNT];  // by sample type
    Vec3 position;
    uint64_t envID;
};

// One reflection sample point. Its images load on first use and are freed
// whenever its reference count returns to 0.
class CCubeMapInstance {
public:
    explicit CCubeMapInstance(const CubeMapInstanceData& data);
    ~CCubeMapInstance();
    CCubeMapInstance(const CCubeMapInstance&) = delete;
    CCubeMapInstance& operator=(const CCubeMapInstance&) = delete;

    // A file name or a loaded sample; false for a type of 4 or more.
    bool HasSample(uint32_t type) const;
    // The loaded sample, or null when the type has no file or the file is
    // missing, not square or cannot be read (logged; the file is not
    // tried again).
    CCubeMapSample* LoadSample(uint32_t type);
    // The sample for the time of day (> 0.5 day), the script variant when
    // the script flag is set and it exists.
    CCubeMapSample* SelectSample(float time);
    // False when only one of the two is there (both are then null).
    bool GetSamples(CCubeMapSample** day, CCubeMapSample** night);
    void AddRef() { ++m_refCount; }
    void Release();
    int32_t GetRefCount() const { return m_refCount; }
    void SetScriptFlag(uint32_t value) { m_scriptFlag = value; }
    uint32_t GetScriptFlag() const { return m_scriptFlag; }
    const Vec3& GetPosition() const { return m_position; }
    uint64_t GetEnvId() const { return m_envID; }
    const wchar* GetFilename(uint32_t type) const { return type < CUBE_MAP_SAMPLE_COUNT ? m_filenames[type] : nullptr; }

private:
    const wchar* m_filenames[CUBE_MAP_SAMPLE_COUNT];
    Vec3 m_position;
    uint64_t m_envID;
    CCubeMapSample m_samples[CUBE_MAP_SAMPLE_COUNT];
    bool m_failed[CUBE_MAP_SAMPLE_COUNT] = {};
    uint32_t m_scriptFlag = 0;
    int32_t m_refCount = 0;
};

class ICubeMapContext : public ICubeMapManager {
public:
    virtual CIGrTexture* GetTexture() = 0;
    virtual uint32_t Import(NPackFile::CPackFile* packfile) = 0;
    // id -1 takes the next id; a taken id is refused (logged, -1 returned).
    virtual int32_t AddCubeMap(const CubeMapInstanceData& data, int32_t id) = 0;
    virtual void Clear() = 0;
    virtual void MarkInSphere(const Vec3& centre, float radius, uint32_t flag) = 0;
    virtual void MarkInCylinder(const Vec3& centre, float radius, float halfHeight, uint32_t flag) = 0;
    virtual void MarkInPolygon(const Vec2* points, uint32_t count, const Vec2& zRange, uint32_t flag) = 0;
};

class CCubeMapManager final : public ICubeMapContext {
public:
    explicit CCubeMapManager(CMap* map);
    ~CCubeMapManager() override;
    CCubeMapManager(const CCubeMapManager&) = delete;
    CCubeMapManager& operator=(const CCubeMapManager&) = delete;

    void Advance(const Vec3& position, float radius, float dt, float time) override;
    CIGrTexture* GetTexture() override;
    uint32_t Import(NPackFile::CPackFile* packfile) override;
    int32_t AddCubeMap(const CubeMapInstanceData& data, int32_t id) override;
    void Clear() override;
    void MarkInSphere(const Vec3& centre, float radius, uint32_t flag) override;
    void MarkInCylinder(const Vec3& centre, float radius, float halfHeight, uint32_t flag) override;
    void MarkInPolygon(const Vec2* points, uint32_t count, const Vec2& zRange, uint32_t flag) override;

    void SetDisabled(bool disabled) { m_disabled = disabled; }
    // The cube map chosen at the position (null: none), as Advance chooses.
    CCubeMapInstance* Select(const Vec3& position, float radius);
    CCubeMapInstance* GetCurrent() const { return m_current.instance; }
    CCubeMapInstance* Find(int32_t id) const;
    uint32_t GetTransitionCount() const { return static_cast<uint32_t>(m_queue.size()); }
    CCubeMapInstance* GetQueued(uint32_t index) const { return m_queue[index].held.instance; }
    const CubeMapImage& GetResult() const { return m_result.Image(); }
    // Overrides the environment the selection follows (tests; 0 none).
    void SetEnvironmentIdSource(uint64_t (*source)(const CMap* map)) { m_envSource = source; }

private:
    struct Held {
        CCubeMapInstance* instance = nullptr;
        CCubeMapSample* day = nullptr;
        CCubeMapSample* night = nullptr;
    };
    struct Transition {
        Held held;
        float remaining;
    };
    struct Cell {
        int32_t x, y;
        bool operator<(const Cell& o) const { return x != o.x ? x < o.x : y < o.y; }
    };
    static int32_t CellOf(float v);
    static void Drop(Held* held);
    void UpdateNearList(const Vec3& position, float radius);
    template <typename F>
    void ForCellsIn(float x0, float y0, float x1, float y1, F fn);
    void Upload(uint32_t faceMask);

    Held m_current;
    CCubeMapSample m_result;
    CIGrTexture* m_resultTexture = nullptr;
    float m_lastTime = 0;
    uint32_t m_currentScriptFlag = 0;
    std::deque<Transition> m_queue;
    std::unordered_map<int32_t, CCubeMapInstance*> m_cubeMaps;
    std::vector<int32_t> m_order;  // ids in the order they were added
    std::map<Cell, std::vector<CCubeMapInstance*>> m_grid;
    std::vector<CCubeMapInstance*> m_near;
    Cell m_nearCell{0x7FFFFFFF, 0x7FFFFFFF};
    CIGrTexture* m_fallback = nullptr;
    bool m_disabled = false;
    CMap* m_map;
    uint64_t (*m_envSource)(const CMap* map);
};

// Tells the map's cube maps that a shape's environment is fading in
// (rising) or out: the cube maps inside get the script flag 1 or 0.
void CubeMapMarkShape(CMap* map, const IMapShape* shape, bool rising);
void CubeMapMarkShapeIn(ICubeMapContext* context, const IMapShape* shape, bool rising);

}  // namespace NMap
