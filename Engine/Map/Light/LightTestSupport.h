/*
 * Supplies both ends of a light test: the chunk that goes in and the graphics calls that come out.
 * The builder collects lights through its Add methods, Root ties them into one chunk with a
 * freshly saved broad-phase, and Write turns that into packfile bytes. On the other side the fake
 * graphics installs itself as the current ILightGraphics, hands out fake lights and textures, and
 * the setters called on them leave values and counts for the test to read. Embedded images link
 * the two halves, since the builder writes the 12-byte form that the fake decoder reads.
 */
#pragma once
// For tests and fuzz seeds: light chunks built in memory and written by the
// packfile writer, and a graphics layer of recording lights.

#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Light/LightLayouts.h"
#include "Engine/Map/Light/MapLight.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace LightTest {

using Bytes = std::vector<uint8_t>;
using namespace NMap;
using namespace NMap::MapLightNs;

//----------------------------------------------------------------------------
// The chunk.

class CLightChunkBuilder {
public:
    // A point (or spot) group of two records (day, night) and one curve;
    // its box is the light's square of half side far.
    MapPointGroupData& AddPoint(uint64_t guid, uint16_t broadId, const MapLightData& day, const MapLightData& night,
                                const MapLightCurveData& curve = DefaultCurve()) {
        std::vector<MapLightData>& records = m_pointRecords.emplace_back(std::vector<MapLightData>{day, night});
        std::vector<MapLightCurveData>& curves = m_curves.emplace_back(std::vector<MapLightCurveData>{curve});
        // The returned reference lets a test alter the group before Write, but only until the next
        // AddPoint, which may move the vector's elements.
        m_points.push_back({guid, {2, records.data()}, {1, curves.data()}, broadId});
        // Only the day record shapes the box; a night record with another position or a larger far
        // distance does not widen it.
        AddBox(broadId, Square(day.position, day.farDistance));
        return m_points.back();
    }
    MapSpotGroupData& AddSpot(uint64_t guid, uint16_t broadId, const MapSpotLightData& day,
                              const MapSpotLightData& night, const MapLightCurveData& curve = DefaultCurve()) {
        std::vector<MapSpotLightData>& records = m_spotRecords.emplace_back(std::vector<MapSpotLightData>{day, night});
        std::vector<MapLightCurveData>& curves = m_curves.emplace_back(std::vector<MapLightCurveData>{curve});
        m_spots.push_back({guid, {2, records.data()}, {1, curves.data()}, broadId});
        // The square ignores direction and cone, so it covers the light's whole reach on every
        // side.
        AddBox(broadId, Square(day.light.position, day.light.farDistance));
        return m_spots.back();
    }
    MapPortalLightData& AddPortal(uint64_t guid, uint16_t broadId, std::vector<Vec3> points) {
        std::vector<Vec3>& stored = m_pointLists.emplace_back(std::move(points));
        // The fades, lighten and darken get 1, 2, 3 and 4, all different, so a test can tell which
        // value ended up where.
        m_portals.push_back({guid, 1, 2, 3, 4, {static_cast<uint32_t>(stored.size()), stored.data()}, broadId});
        // The box is centred on the first point alone, with half side 20, or on the origin when
        // the list is empty. Points further out do not enlarge it.
        AddBox(broadId, Square(stored.empty() ? Vec3{0, 0, 0} : stored[0], 20));
        return m_portals.back();
    }
    MapVolumeLightData& AddVolume(uint64_t guid, uint16_t broadId, Vec3 position, Vec3 extents,
                                  std::vector<MapVolumeImageData> images) {
        std::vector<MapVolumeImageData>& stored = m_images.emplace_back(std::move(images));
        // Zeroed first, so rotation, name, flood points and flags stay zero, null or empty unless
        // the test sets them through the returned reference.
        MapVolumeLightData v{};
        v.guid = guid;
        v.position = position;
        v.extents = extents;
        v.intensities[0] = 2;
        v.intensities[1] = 0.5f;
        v.pack[0] = 1;
        v.images = {static_cast<uint32_t>(stored.size()), stored.data()};
        v.broadId = broadId;
        m_volumes.push_back(v);
        // Extents count as half sizes: x 10 with extent 4 spans 6 to 14. A rotation set afterwards
        // does not change the box.
        AddBox(broadId, RectF{position.x - extents.x, position.y - extents.y, position.x + extents.x,
                              position.y + extents.y});
        return m_volumes.back();
    }
    // An embedded image file of the fake graphics' own form.
    MapVolumeImageData EmbeddedImage(uint32_t format, uint32_t width, uint32_t height, const char* code) {
        // The header carries format, and the record carries code in its own format field, so the
        // two can be made to disagree on purpose. Width and height go into both.
        Bytes& bytes = m_blobs.emplace_back(12);
        const uint32_t words[3] = {format, width, height};
        memcpy(bytes.data(), words, 12);
        return {nullptr, {width, height}, PackChunkId4(code), {12, bytes.data()}};
    }
    // The name is borrowed and must live until Write has run.
    static MapVolumeImageData NamedImage(const wchar* name, uint32_t width, uint32_t height, const char* code) {
        return {name, {width, height}, PackChunkId4(code), {0, nullptr}};
    }

    // Broad-phase boxes are written for every light with a nonzero id;
    // extra ones name ids without a light.
    void AddBox(uint32_t id, RectF rect) {
        // A test that wants its own box for a light must add it before the light, because a later
        // box for the same id is dropped.
        for (const auto& box : m_boxes) {
            if (box.first == id)
                return;  // one box per id: the first light's
        }
        if (id)
            m_boxes.push_back({id, rect});
    }
    // Zero means "use the highest box id"; any other value is written as given, even when it is
    // below that.
    void SetMaxBroadId(uint16_t id) { m_maxBroadId = id; }

    static MapLightCurveData DefaultCurve() { return {0, 0, 0, 1, 0, 1, 1}; }
    static MapLightData Light(Vec3 position, uint8_t red, float intensity, float nearDistance, float farDistance,
                              uint32_t flags = 0) {
        // The color bytes run blue, green, red, so red goes last.
        return {position, {0, 0, red}, intensity, nearDistance, farDistance, flags};
    }
    static RectF Square(Vec3 p, float half) { return RectF{p.x - half, p.y - half, p.x + half, p.y + half}; }

    // Refreshes every field of the root from the collected lists, so it must run after the last
    // Add call. Edits made to the returned root are lost when Write calls this again; change the
    // lights themselves instead.
    MapLightChunkData& Root() {
        m_root.pointLights = {static_cast<uint32_t>(m_points.size()), m_points.data()};
        m_root.portalLights = {static_cast<uint32_t>(m_portals.size()), m_portals.data()};
        m_root.spotLights = {static_cast<uint32_t>(m_spots.size()), m_spots.data()};
        m_root.volumeLights = {static_cast<uint32_t>(m_volumes.size()), m_volumes.data()};
        uint32_t maxId = m_maxBroadId;
        IBroadphase* bp = BroadphaseStaticCreate();
        IBroadphaseBatch* batch = bp->CreateBatch();
        for (const auto& [id, rect] : m_boxes) {
            batch->AddBox(id, rect);
            maxId = std::max(maxId, id);
        }
        batch->Commit();
        TFArray<uint8_t> data;
        bp->Save(&data);
        bp->Release();
        // Copied into a member because the root keeps a pointer to these bytes, while data dies
        // with this call.
        m_broadphase.assign(data.Ptr(), data.Ptr() + data.Count());
        m_root.broadphaseData = {static_cast<uint32_t>(m_broadphase.size()), m_broadphase.data()};
        // With boxes 3 and 7 and no explicit maximum this gives 7; after SetMaxBroadId(5) it gives
        // 5. Ids have to fit in 16 bits.
        m_root.maxBroadId = static_cast<uint16_t>(m_maxBroadId ? m_maxBroadId : maxId);
        return m_root;
    }

    // Can be called repeatedly: each call rebuilds the root and starts a new packfile, so lights
    // added in between are included.
    Bytes Write() {
        NPackFile::CPackFile* pf = PackFileCreate(PackChunkId("mapc"));
        pf->WriteChunk(MAP_CHUNK_LIGHT, MAP_LIGHT_CHUNK_VERSION, Layout::PackMapLightsV14, &Root());
        TFArray<uint8_t> out;
        pf->Write(&out);
        pf->Release();
        return Bytes(out.Ptr(), out.Ptr() + out.Count());
    }

private:
    // The first character lands in the lowest byte: "DXT1" gives 0x31545844. The inner cast to
    // uint8_t keeps a character above 127 from sign-extending over the other bytes. The code needs
    // at least four characters, so short names are padded.
    static uint32_t PackChunkId4(const char* code) {
        return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) |
               (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8) |
               (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24);
    }

    MapLightChunkData m_root{};
    // The root points straight at these arrays, and growth may move them, which is why Root takes
    // their addresses only at the end.
    std::vector<MapPointGroupData> m_points;
    std::vector<MapSpotGroupData> m_spots;
    std::vector<MapPortalLightData> m_portals;
    std::vector<MapVolumeLightData> m_volumes;
    // Deques, because groups already hold pointers into the inner vectors. Adding at the end of a
    // deque leaves its existing elements in place, whereas a growing outer vector would move them.
    // The inner vectors must not be resized once a group refers to them.
    std::deque<std::vector<MapLightData>> m_pointRecords;
    std::deque<std::vector<MapSpotLightData>> m_spotRecords;
    std::deque<std::vector<MapLightCurveData>> m_curves;
    std::deque<std::vector<Vec3>> m_pointLists;
    std::deque<std::vector<MapVolumeImageData>> m_images;
    std::deque<Bytes> m_blobs;
    std::vector<std::pair<uint32_t, RectF>> m_boxes;
    std::vector<uint8_t> m_broadphase;
    uint16_t m_maxBroadId = 0;
};

//----------------------------------------------------------------------------
// Recording graphics.

template <typename I>
class TFakeRef : public I {
public:
    void AddRef() override { ++m_refs; }
    void Release() override {
        if (!--m_refs)
            delete this;
    }
    uint32_t GetRefCount() const override { return m_refs; }

private:
    // Starts at one, the reference that belongs to whoever called the Create method.
    uint32_t m_refs = 1;
};

// The name is the texture's whole identity: a file's name, "white" or "embedded".
struct FakeTexture : CRefObject {
    explicit FakeTexture(std::string n) : name(std::move(n)) {}
    std::string name;
};

// Cuts each character to one byte, so only plain ASCII names compare reliably. Null gives an empty
// string.
inline std::string Narrow(const wchar* text) {
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// Setters keep the last value, except SetEnabled, which appends, so a test can check the whole
// sequence of switches. The scene is stored as a bare pointer without a reference.
struct FakePoint : TFakeRef<IGrLightPoint> {
    void SetRange(float n, float f) override { nearDistance = n, farDistance = f; }
    void SetColor(const Vec3& c, float i) override { color = c, intensity = i; }
    void SetEnabled(uint32_t on) override { enabled.push_back(on); }
    void SetLightFlags(uint32_t f) override { flags = f; }
    void SetPosition(const Vec3& p) override { position = p; }
    void SetScene(CIGrScene* s) override { scene = s; }
    float nearDistance = 0, farDistance = 0, intensity = 0;
    Vec3 color{}, position{};
    std::vector<uint32_t> enabled;
    uint32_t flags = 0;
    CIGrScene* scene = nullptr;
};

struct FakeSpot : TFakeRef<IGrLightSpot> {
    void SetCone(float i, float o, float n, float f) override { inner = i, outer = o, nearDistance = n, farDistance = f; }
    void SetColor(const Vec3& c, float i) override { color = c, intensity = i; }
    void SetDirection(const Vec3& d) override { direction = d; }
    void SetEnabled(uint32_t on) override { enabled.push_back(on); }
    void SetLightFlags(uint32_t f) override { flags = f; }
    // Copies the name and keeps no reference, so the test can read it after the texture is gone.
    // The cast requires a texture made by the fake graphics. Null empties the name but still
    // counts as a projection.
    void SetProjection(CRefObject* t) override {
        texture = t ? static_cast<FakeTexture*>(t)->name : std::string();
        ++projections;
    }
    void SetPosition(const Vec3& p) override { position = p; }
    void SetScene(CIGrScene* s) override { scene = s; }
    float inner = 0, outer = 0, nearDistance = 0, farDistance = 0, intensity = 0;
    Vec3 color{}, direction{}, position{};
    std::vector<uint32_t> enabled;
    uint32_t flags = 0, projections = 0;
    std::string texture;
    CIGrScene* scene = nullptr;
};

struct FakePortal : TFakeRef<IGrLightPortal> {
    void SetEnabled(uint32_t on) override { enabled.push_back(on); }
    void SetRange(float a, float b) override { fade[0] = a, fade[1] = b; }
    // Counts only calls that pass a geoset; clearing it with null leaves the count alone.
    void SetGeoset(CIGrGeoset* g) override { geosets += g != nullptr; }
    void SetParams(float a, float b) override { params[0] = a, params[1] = b; }
    void SetScene(CIGrScene* s) override { scene = s; }
    void SetTransform(const Mat34&) override { ++transforms; }
    std::vector<uint32_t> enabled;
    float fade[2] = {}, params[2] = {};
    uint32_t geosets = 0, transforms = 0;
    CIGrScene* scene = nullptr;
};

struct FakeVolume : TFakeRef<IGrLightVolume> {
    void SetVolume(const Vec3& mn, const Vec3& mx, const float*, uint32_t, CRefObject* rgbm, CRefObject* sh, uint32_t,
                   CRefObject* offset, uint32_t, uint32_t, CRefObject* sparse) override {
        mins = mn, maxs = mx;
        // Fixes the order of textures: rgbm 0, sh 1, offset 2, sparse 3. A texture that was not
        // passed leaves an empty name, also over one from an earlier setup.
        CRefObject* all[4] = {rgbm, sh, offset, sparse};
        for (uint32_t i = 0; i < 4; ++i)
            textures[i] = all[i] ? static_cast<FakeTexture*>(all[i])->name : std::string();
        ++setups;
    }
    void SetEnabled(uint32_t on) override { enabled.push_back(on); }
    void SetLightFlags(uint32_t f) override { flags = f; }
    void SetExtra(float i) override { intensity = i; }
    void SetScene(CIGrScene* s) override { scene = s; }
    Vec3 mins{}, maxs{};
    std::string textures[4];
    std::vector<uint32_t> enabled;
    uint32_t flags = 0, setups = 0;
    // Stays at -100 until SetExtra is called, which tells "not set" from a real zero.
    float intensity = -100;
    CIGrScene* scene = nullptr;
};

// Installed for its lifetime. It keeps a reference on every light it made.
class CFakeLightGraphics final : public ILightGraphics {
public:
    CFakeLightGraphics() { LightGraphicsSet(this); }
    // Uninstalls first, so that nobody can reach this object while it goes away. The built-in
    // graphics comes back, not an earlier fake, so fakes do not nest. The lights survive here only
    // if someone else still holds a reference.
    ~CFakeLightGraphics() {
        LightGraphicsSet(nullptr);
        for (IRefCount* light : m_made)
            light->Release();
    }
    // A copy would release the same lights a second time, and its destructor would uninstall the
    // original.
    CFakeLightGraphics(const CFakeLightGraphics&) = delete;
    CFakeLightGraphics& operator=(const CFakeLightGraphics&) = delete;

    IGrLightPoint* CreatePoint() override { return Keep(points, new FakePoint); }
    IGrLightSpot* CreateSpot() override { return Keep(spots, new FakeSpot); }
    IGrLightPortal* CreatePortal() override { return Keep(portals, new FakePortal); }
    IGrLightVolume* CreateVolume() override { return Keep(volumes, new FakeVolume); }
    CRefObject* LoadTexture(const wchar* fileName, uint32_t, uint32_t) override {
        // Counts every request, also repeated ones for the same file, so a test can see whether a
        // texture was loaded again.
        ++loads;
        auto* t = new FakeTexture(Narrow(fileName));
        t->AddRef();
        return t;
    }
    CRefObject* WhiteTexture() override {
        auto* t = new FakeTexture("white");
        t->AddRef();
        return t;
    }
    // The fake image file: format, width, height (u32 each).
    CRefObject* DecodeTexture(const uint8_t* bytes, uint32_t count, uint32_t* format, Coord2u* dims) override {
        // Too short for the header: fails and leaves the outputs untouched. Bytes after the first
        // 12 are ignored.
        if (count < 12)
            return nullptr;
        uint32_t words[3];
        // Copied rather than cast, since bytes in a packed chunk need not be aligned for uint32_t.
        memcpy(words, bytes, 12);
        *format = words[0];
        *dims = Coord2u(words[1], words[2]);
        auto* t = new FakeTexture("embedded");
        t->AddRef();
        return t;
    }
    CIGrGeoset* CreateGeoset(const Vec3* points, uint32_t pointCount, const uint16_t* indices,
                             uint32_t indexCount) override {
        // Holds the indices of the latest call only; the geoset itself is a real one.
        lastIndices.assign(indices, indices + indexCount);
        return GrGeosetCreateDefault(pointCount, GR_FVF_POSITION, points, indexCount, indices);
    }

    std::vector<FakePoint*> points;
    std::vector<FakeSpot*> spots;
    std::vector<FakePortal*> portals;
    std::vector<FakeVolume*> volumes;
    std::vector<uint16_t> lastIndices;
    uint32_t loads = 0;

private:
    template <typename T>
    T* Keep(std::vector<T*>& list, T* light) {
        // The second reference, next to the creator's. It keeps the light readable through the
        // public lists even after the tested code has released its own.
        light->AddRef();
        m_made.push_back(light);
        list.push_back(light);
        return light;
    }
    // Lists all four kinds under their common base, so the destructor can release them in one
    // loop.
    std::vector<IRefCount*> m_made;
};

}  // namespace LightTest
