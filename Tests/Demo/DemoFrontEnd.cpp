// The front end's scenes and art. Behind the login page, the character list
// and character creation stands the demo's island, made one model of
// ground, sea, sky and standing stones, with the vendor and the wolves at
// the start, seen by a camera that circles the start slowly. The loading
// screen shows a painted view of the island.

#include "Tests/Demo/DemoFrontEnd.h"

#include "Engine/Cinema/CinModel.h"
#include "Engine/Model/ModelFileWriter.h"
#include "Game/Ui/Scenes/ScnCharCreate.h"
#include "Kits/Model/ModelKit.h"
#include "Services/File3/FileArchive.h"
#include "Services/Token/Token.h"
#include "Tests/Road/RoadData.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

namespace Demo {

namespace {

constexpr float PI = 3.14159265f;

// Statics and tracks of the content kinds the scenes use.
constexpr uint8_t STATIC_LIGHT0 = 7, STATIC_FILE = 37, STATIC_SCREEN_SPACE = 43, STATIC_ACTOR = 50,
                  STATIC_YAW_MODE = 55;
constexpr uint8_t TRACK_ANIMATION = 3, TRACK_FOV = 13, TRACK_INTENSITY = 15, TRACK_X = 24, TRACK_Y = 25,
                  TRACK_Z = 26, TRACK_PITCH = 27, TRACK_YAW = 29, TRACK_SCALE = 30;
constexpr uint8_t KIND_CAMERA = 2, KIND_DIRECTIONAL_LIGHT = 6;
// Script functions: a scene variable, a model's yaw override, a model
// loaded again.
constexpr uint16_t FUNCTION_GET_VARIABLE = 11, FUNCTION_SET_ROTATION = 9, FUNCTION_RELOAD_MODEL = 15;
// A yaw override added to the animated yaw.
constexpr uint64_t MODE_COMBINED = 1;

// Long enough to stay on the screen for as long as anyone waits there.
constexpr float SEQUENCE_SECONDS = 86400.0f;

// The camera's round: about the start, this far out and this high above the
// plateau, a degree every few seconds, keyed every few seconds for an hour.
constexpr float ORBIT_RADIUS = 1100.0f;
constexpr float ORBIT_HEIGHT = 320.0f;
constexpr float ORBIT_DEGREES_PER_SECOND = 2.0f;
constexpr float ORBIT_KEY_SECONDS = 4.0f;
constexpr float ORBIT_SECONDS = 3600.0f;
constexpr float CAMERA_FOV = 60.0f;

// The island model: ground cells over the square within SKY_HALF of the
// middle, the sea at 0, and the sky's walls and roof around them.
constexpr float SKY_HALF = 4800.0f;
constexpr float SKY_TOP = -2600.0f;
constexpr float SKY_FOOT = 60.0f;
constexpr uint32_t GROUND_CELLS = 64;

// The island texture: horizontal bands, one a surface.
enum EBand : uint32_t { BAND_GRASS, BAND_SAND, BAND_ROCK, BAND_SEA, BAND_SKY, BAND_STONE, BAND_WOOD, BAND_SPARE, BANDS };
constexpr uint32_t ISLAND_TEXTURE_WIDTH = 32, BAND_ROWS = 32;

uint32_t Argb(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | r << 16 | g << 8 | b;
}

uint32_t Mix(uint32_t a, uint32_t b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
        out |= static_cast<uint32_t>(ca + (cb - ca) * t + 0.5f) << shift;
    }
    return out;
}

// A little grain so that the surfaces read as surfaces.
float Grain(uint32_t x, uint32_t y) {
    const uint32_t h = (x * 73856093u) ^ (y * 19349663u);
    return static_cast<float>((h >> 8) % 1000) / 1000.0f;
}

constexpr uint32_t SKY_HIGH = 0xFF3A74C8, SKY_LOW = 0xFFB8D4EE;

uint32_t IslandPixel(uint32_t x, uint32_t y) {
    const uint32_t band = y / BAND_ROWS;
    const float down = static_cast<float>(y % BAND_ROWS) / (BAND_ROWS - 1);
    const float g = Grain(x, y) * 0.12f;
    switch (band) {
        case BAND_GRASS:
            return Mix(Argb(84, 140, 62), Argb(60, 110, 45), g * 3);
        case BAND_SAND:
            return Mix(Argb(214, 196, 140), Argb(190, 170, 120), g * 3);
        case BAND_ROCK:
            return Mix(Argb(128, 122, 116), Argb(96, 92, 88), g * 4);
        case BAND_SEA:
            return Mix(Argb(48, 110, 160), Argb(70, 140, 185), g * 3);
        case BAND_SKY:
            // Deep above, pale at the horizon: the band's top row is the sky's.
            return Mix(SKY_HIGH, SKY_LOW, down);
        case BAND_STONE:
            return Mix(Argb(180, 178, 170), Argb(140, 138, 132), g * 4);
        default:
            return Mix(Argb(170, 125, 75), Argb(130, 90, 50), g * 4);
    }
}

// The texture row range of a band, kept off its edges so that filtering
// stays within it.
float BandV(uint32_t band, float along) {
    const float rows = static_cast<float>(BANDS * BAND_ROWS);
    return (static_cast<float>(band * BAND_ROWS) + 2.0f + along * (BAND_ROWS - 4.0f)) / rows;
}

std::u16string IdPath(uint32_t id) {
    wchar path[FILE_ID_PATH_CHARS];
    return FileMakeIdPath(id, path) ? std::u16string(path) : std::u16string();
}

struct Vertex {
    float p[3];
    float n[3];
    float uv[2];
};

// One mesh of the island: quads of four vertices, each drawn from both
// sides, so that no winding rule can hide it.
class CMesh {
public:
    explicit CMesh(const char* name) : m_name(name) {}
    bool Full() const { return m_vertices.size() / 8 + 4 > 0xFFFF; }
    void Quad(const Vertex (&v)[4]) {
        const uint16_t first = static_cast<uint16_t>(m_vertices.size() / 8);
        for (const Vertex& vertex : v) {
            m_vertices.insert(m_vertices.end(), {vertex.p[0], vertex.p[1], vertex.p[2], vertex.n[0], vertex.n[1],
                                                 vertex.n[2], vertex.uv[0], vertex.uv[1]});
            for (int k = 0; k < 3; ++k) {
                m_min[k] = std::fmin(m_min[k], vertex.p[k]);
                m_max[k] = std::fmax(m_max[k], vertex.p[k]);
            }
        }
        for (const uint16_t k : {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1})
            m_indices.push_back(static_cast<uint16_t>(first + k));
    }
    const char* Name() const { return m_name.c_str(); }
    std::vector<float>& Vertices() { return m_vertices; }
    std::vector<uint16_t>& Indices() { return m_indices; }
    const float* Min() const { return m_min; }
    const float* Max() const { return m_max; }

private:
    std::string m_name;
    std::vector<float> m_vertices;
    std::vector<uint16_t> m_indices;
    float m_min[3] = {1e9f, 1e9f, 1e9f};
    float m_max[3] = {-1e9f, -1e9f, -1e9f};
};

// A flat quad of one band, corners in order around it, all with one normal.
void FlatQuad(CMesh* mesh, const float (&corners)[4][3], const float (&normal)[3], uint32_t band, float v0 = 0.0f,
              float v1 = 1.0f) {
    Vertex v[4];
    const float us[4] = {0, 1, 0, 1}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        std::copy(corners[i], corners[i] + 3, v[i].p);
        std::copy(normal, normal + 3, v[i].n);
        v[i].uv[0] = us[i];
        v[i].uv[1] = BandV(band, vs[i]);
    }
    mesh->Quad(v);
}

// A box standing on the ground at (x, y): half sides and height.
void Box(CMesh* mesh, float x, float y, float halfX, float halfY, float height, uint32_t band) {
    const float z1 = WorldGroundHeight(x, y) + 4.0f, z0 = z1 - height;
    const float x0 = x - halfX, x1 = x + halfX, y0 = y - halfY, y1 = y + halfY;
    FlatQuad(mesh, {{x0, y0, z0}, {x1, y0, z0}, {x0, y1, z0}, {x1, y1, z0}}, {0, 0, -1}, band);
    FlatQuad(mesh, {{x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}, {x1, y0, z1}}, {0, -1, 0}, band);
    FlatQuad(mesh, {{x1, y1, z0}, {x0, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}, {0, 1, 0}, band);
    FlatQuad(mesh, {{x0, y1, z0}, {x0, y0, z0}, {x0, y1, z1}, {x0, y0, z1}}, {-1, 0, 0}, band);
    FlatQuad(mesh, {{x1, y0, z0}, {x1, y1, z0}, {x1, y0, z1}, {x1, y1, z1}}, {1, 0, 0}, band);
}

uint32_t GroundBand(float x, float y, float height) {
    if (height > -40.0f)
        return BAND_SAND;
    if (height < -330.0f && x > 0 && y > 0)
        return BAND_ROCK;
    return BAND_GRASS;
}

void Ground(CMesh* mesh) {
    const float cell = 2 * SKY_HALF / GROUND_CELLS;
    auto height = [](float x, float y) { return std::min(WorldGroundHeight(x, y), 40.0f); };
    for (uint32_t j = 0; j < GROUND_CELLS; ++j)
        for (uint32_t i = 0; i < GROUND_CELLS; ++i) {
            const float x0 = -SKY_HALF + cell * static_cast<float>(i), y0 = -SKY_HALF + cell * static_cast<float>(j);
            const float mid = height(x0 + cell / 2, y0 + cell / 2);
            const uint32_t band = GroundBand(x0 + cell / 2, y0 + cell / 2, mid);
            Vertex v[4];
            for (int c = 0; c < 4; ++c) {
                const float x = x0 + ((c & 1) ? cell : 0.0f), y = y0 + ((c & 2) ? cell : 0.0f);
                const float h = height(x, y);
                // Up is -z: the slope's normal leans away from the rise.
                const float dx = (height(x + 20.0f, y) - height(x - 20.0f, y)) / 40.0f;
                const float dy = (height(x, y + 20.0f) - height(x, y - 20.0f)) / 40.0f;
                const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
                v[c] = {{x, y, h}, {dx / length, dy / length, -1.0f / length},
                        {(c & 1) ? 1.0f : 0.0f, BandV(band, (c & 2) ? 1.0f : 0.0f)}};
            }
            mesh->Quad(v);
        }
}

void SeaAndSky(CMesh* mesh) {
    const float s = SKY_HALF;
    FlatQuad(mesh, {{-s, -s, 0}, {s, -s, 0}, {-s, s, 0}, {s, s, 0}}, {0, 0, -1}, BAND_SEA);
    // The walls face inwards, the horizon at their feet; the roof is the
    // sky's deep colour.
    const float t = SKY_TOP, f = SKY_FOOT;
    FlatQuad(mesh, {{-s, -s, t}, {s, -s, t}, {-s, -s, f}, {s, -s, f}}, {0, 1, 0}, BAND_SKY);
    FlatQuad(mesh, {{s, s, t}, {-s, s, t}, {s, s, f}, {-s, s, f}}, {0, -1, 0}, BAND_SKY);
    FlatQuad(mesh, {{-s, s, t}, {-s, -s, t}, {-s, s, f}, {-s, -s, f}}, {1, 0, 0}, BAND_SKY);
    FlatQuad(mesh, {{s, -s, t}, {s, s, t}, {s, -s, f}, {s, s, f}}, {-1, 0, 0}, BAND_SKY);
    FlatQuad(mesh, {{-s, -s, t}, {s, -s, t}, {-s, s, t}, {s, s, t}}, {0, 0, 1}, BAND_SKY, 0.0f, 0.0f);
}

// The map's props as the island shows them: the crates by the start and
// the standing stones.
void Props(CMesh* mesh) {
    const struct {
        float x, y, scale;
        bool stone;
    } props[] = {{420, -20, 1.0f, false},  {455, 30, 0.8f, false},  {430, 60, 1.2f, false},
                 {700, -400, 1.0f, true},  {820, -250, 1.3f, true}, {640, -560, 0.9f, true},
                 {-500, 300, 1.1f, true}};
    for (const auto& p : props) {
        if (p.stone) {
            Box(mesh, p.x, p.y, 12 * p.scale, 18 * p.scale, 120 * p.scale, BAND_STONE);
            Box(mesh, p.x, p.y, 16 * p.scale, 22 * p.scale, 6 * p.scale, BAND_STONE);
        } else {
            Box(mesh, p.x, p.y, 16 * p.scale, 16 * p.scale, 32 * p.scale, BAND_WOOD);
        }
    }
}

std::vector<uint8_t> IslandModel() {
    std::deque<CMesh> meshes = {CMesh("ground"), CMesh("sea and sky"), CMesh("props")};
    Ground(&meshes[0]);
    SeaAndSky(&meshes[1]);
    Props(&meshes[2]);

    Kit::KitBone root{};
    root.Name = "root";
    root.ParentIndex = -1;
    Kit::KitMakeIdentity(&root.LocalTransform);
    for (int k = 0; k < 4; ++k)
        root.InverseWorld4x4[k][k] = 1.0f;
    Kit::KitVertexMember layout[4] = {
        {Kit::KIT_MEMBER_REAL32, "Position", nullptr, 3, {}},
        {Kit::KIT_MEMBER_REAL32, "Normal", nullptr, 3, {}},
        {Kit::KIT_MEMBER_REAL32, "TextureCoordinates0", nullptr, 2, {}},
        {Kit::KIT_MEMBER_END, nullptr, nullptr, 0, {}},
    };
    NModel::CModelFileWriter writer;
    std::deque<Kit::KitVertexData> vertexData;
    std::deque<Kit::KitTopology> topologies;
    std::deque<Kit::KitBoneBinding> bindings;
    std::deque<Kit::KitMesh> kitMeshes;
    for (CMesh& m : meshes) {
        Kit::KitVertexData& data = vertexData.emplace_back(Kit::KitVertexData{
            layout, static_cast<uint32_t>(m.Vertices().size() / 8),
            static_cast<uint32_t>(m.Vertices().size() * sizeof(float)), reinterpret_cast<uint8_t*>(m.Vertices().data())});
        Kit::KitTopology& topology =
            topologies.emplace_back(Kit::KitTopology{static_cast<uint32_t>(m.Indices().size()), m.Indices().data()});
        Kit::KitBoneBinding& binding = bindings.emplace_back(Kit::KitBoneBinding{"root", {}, {}});
        const Kit::KitMesh& mesh = kitMeshes.emplace_back(Kit::KitMesh{m.Name(), &data, 0, nullptr, &topology, 1, &binding});
        writer.AddMesh(mesh, m.Min(), m.Max());
    }
    writer.SetSkeleton("island", "island", {root});
    NModel::CModelFileWriter::Material material;
    material.filename = IdPath(FILE_MODEL_MATERIAL);
    material.textures = {IdPath(FILE_TEXTURE_ISLAND)};
    writer.AddPermutation(0, {material});
    TFArray<uint8_t> out;
    if (!writer.Write(&out))
        return {};
    return std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count());
}

// The loading screen's picture: the island seen from the sea at noon.
std::vector<uint8_t> LoadingPicture() {
    constexpr uint32_t W = 512, H = 256;
    return WorldTexture(W, H, [](uint32_t x, uint32_t y) {
        const float u = static_cast<float>(x) / W, v = static_cast<float>(y) / H;
        const float horizon = 0.62f;
        // The island's outline: a long plateau and a hill to its right.
        const float hill = 0.16f * std::exp(-((u - 0.68f) * (u - 0.68f)) / (2 * 0.06f * 0.06f));
        const float plateau = 0.07f * std::clamp((0.42f - std::fabs(u - 0.48f)) / 0.08f, 0.0f, 1.0f);
        const float land = horizon - plateau - hill - 0.004f * std::sin(u * 90.0f);
        const float sunX = u - 0.22f, sunY = v - 0.18f;
        if (sunX * sunX + sunY * sunY * 4 < 0.0025f)
            return Argb(255, 244, 200);
        if (v < land)
            return Mix(SKY_HIGH, SKY_LOW, v / horizon);
        if (v < horizon) {
            // The land: rock on the hill, grass on the plateau, a sand rim.
            const uint32_t ground = hill > 0.05f && v < horizon - plateau - 0.03f ? Argb(128, 122, 116) : Argb(84, 140, 62);
            return v > horizon - 0.012f ? Argb(214, 196, 140) : Mix(ground, Argb(40, 80, 35), Grain(x, y) * 0.3f);
        }
        const float wave = 0.5f + 0.5f * std::sin(u * 60.0f + v * 200.0f);
        return Mix(Argb(60, 125, 175), Argb(30, 80, 130), (v - horizon) / (1 - horizon) + wave * 0.1f);
    });
}

CinTest::Track Constant(uint8_t type, float value) {
    CinTest::Track track;
    track.type = type;
    track.curve = {{0.0f, value, 0.0f, 0.0f}};
    return track;
}

// A track through the values at the times, straight from key to key.
CinTest::Track Linear(uint8_t type, const std::vector<std::pair<float, float>>& keys) {
    CinTest::Track track;
    track.type = type;
    for (size_t k = 0; k < keys.size(); ++k) {
        const float slope = k + 1 < keys.size() ? keys[k + 1].second - keys[k].second : 0.0f;
        track.curve.push_back({keys[k].first, keys[k].second, slope, slope});
    }
    return track;
}

// An animation of the model looped from the start.
CinTest::Track Looped(const char* animation) {
    CinTest::Track track;
    track.type = TRACK_ANIMATION;
    Cinema::TriggerKeyData key{};
    key.token1 = TokenFromStringA(animation);
    key.value2 = 1.0f;
    key.flags4 = 1;
    track.triggers = {key};
    return track;
}

CinTest::Group Light(uint64_t id, float elevation, float yaw, float intensity) {
    CinTest::Group light;
    light.name = id;
    light.kind = KIND_DIRECTIONAL_LIGHT;
    light.tracks = {Constant(TRACK_PITCH, elevation), Constant(TRACK_YAW, yaw), Constant(TRACK_INTENSITY, intensity)};
    return light;
}

CinTest::Group Model(uint64_t id, uint32_t file, const std::vector<uint64_t>& lights) {
    CinTest::Group model;
    model.name = id;
    model.kind = Cinema::CIN_KIND_MODEL;
    model.props = {{STATIC_FILE, 0, IdPath(file)}};
    for (size_t i = 0; i < lights.size(); ++i)
        model.props.push_back({static_cast<uint8_t>(STATIC_LIGHT0 + i), lights[i], u""});
    return model;
}

// A model standing on the ground at (x, y), turned to yaw degrees, playing
// its idle.
CinTest::Group Standing(uint64_t id, uint32_t file, const std::vector<uint64_t>& lights, float x, float y,
                        float yaw) {
    CinTest::Group model = Model(id, file, lights);
    model.tracks = {Constant(TRACK_X, x), Constant(TRACK_Y, y), Constant(TRACK_Z, WorldGroundHeight(x, y)),
                    Constant(TRACK_YAW, yaw), Looped("idle")};
    return model;
}

CinTest::Group OrbitCamera(uint64_t id) {
    const float cx = Road::ROAD_START[0], cy = Road::ROAD_START[1];
    const float ground = WorldGroundHeight(cx, cy);
    const float pitch = -std::atan2(ORBIT_HEIGHT, ORBIT_RADIUS) * 180.0f / PI;
    std::vector<std::pair<float, float>> xs, ys, yaws;
    for (float t = 0.0f; t <= ORBIT_SECONDS; t += ORBIT_KEY_SECONDS) {
        const float degrees = 200.0f + ORBIT_DEGREES_PER_SECOND * t;
        const float a = degrees * PI / 180.0f;
        xs.push_back({t, cx + ORBIT_RADIUS * std::cos(a)});
        ys.push_back({t, cy + ORBIT_RADIUS * std::sin(a)});
        // Towards the middle; the track wraps the angle.
        yaws.push_back({t, degrees + 180.0f});
    }
    CinTest::Group camera;
    camera.name = id;
    camera.kind = KIND_CAMERA;
    camera.tracks = {Linear(TRACK_X, xs), Linear(TRACK_Y, ys), Constant(TRACK_Z, ground - ORBIT_HEIGHT),
                     Linear(TRACK_YAW, yaws), Constant(TRACK_PITCH, pitch), Constant(TRACK_FOV, CAMERA_FOV)};
    return camera;
}

// The character select scene: the selected character in screen space in
// front of the island; the screen's "QueryModel" loads it again, and its
// yaw follows the screen's "dollayaw".
std::vector<uint8_t> SelectScene() {
    const uint64_t keyLight = FRONT_END_SELECT_MODEL_CONTENT + 1, backLight = keyLight + 1;
    CinTest::Group actor;
    actor.name = FRONT_END_SELECT_MODEL_CONTENT;
    actor.kind = Cinema::CIN_KIND_MODEL;
    actor.props = {{STATIC_ACTOR, FRONT_END_SELECT_ACTOR, u""},
                   {STATIC_SCREEN_SPACE, 1, u""},
                   {STATIC_YAW_MODE, MODE_COMBINED, u""},
                   {STATIC_LIGHT0, keyLight, u""},
                   {STATIC_LIGHT0 + 1, backLight, u""}};
    actor.tracks = {Constant(TRACK_X, 0.0f), Constant(TRACK_Y, -40.0f), Constant(TRACK_SCALE, 2.2f)};
    CinTest::Scene scene;
    scene.startingSequence = 1;
    CinTest::Sequence& sequence = scene.sequences[0];
    sequence.name = 1;
    sequence.length = SEQUENCE_SECONDS;
    sequence.groups = {actor, Light(keyLight, 30.0f, 180.0f, 50.0f), Light(backLight, -30.0f, 0.0f, 50.0f)};
    for (CinTest::Group& group : FrontEndBackdrop(16))
        sequence.groups.push_back(std::move(group));
    const uint64_t yawScript = TokenFromString(u"DollYaw");
    sequence.updateScript = yawScript;
    scene.scripts = {{TokenFromString(u"QueryModel"),
                      CinTest::Code().Token(FRONT_END_SELECT_MODEL_CONTENT).Call(FUNCTION_RELOAD_MODEL).End()},
                     {yawScript, CinTest::Code()
                                     .Token(TokenFromString(u"dollayaw"))
                                     .Call(FUNCTION_GET_VARIABLE)
                                     .Token(FRONT_END_SELECT_MODEL_CONTENT)
                                     .Call(FUNCTION_SET_ROTATION)
                                     .End()}};
    std::sort(scene.scripts.begin(), scene.scripts.end());
    return CinTest::Write(scene);
}

std::vector<uint8_t> LoginScene() {
    CinTest::Scene scene;
    scene.startingSequence = 1;
    scene.sequences[0].name = 1;
    scene.sequences[0].length = SEQUENCE_SECONDS;
    scene.sequences[0].groups = FrontEndBackdrop(1);
    return CinTest::Write(scene);
}

uint32_t IdOf(const wchar (&file)[2]) {
    const wchar path[3] = {file[0], file[1], 0};
    return FileConvertPathToId(path, nullptr);
}

// The character select scene's file: two id characters.
constexpr wchar SELECT_SCENE_FILE[2] = {0x2040, 0x0107};

}  // namespace

std::vector<CinTest::Group> FrontEndBackdrop(uint64_t first) {
    // The sun high in the south-west and a fill from the other side, so that
    // the sky's walls are lit all round.
    const uint64_t sun = first, fill = first + 1, island = first + 2, vendor = first + 3, wolf = first + 4;
    const uint64_t camera = first + 4 + WOLF_COUNT;
    const std::vector<uint64_t> lights = {sun, fill};
    std::vector<CinTest::Group> groups;
    // Drawn from the last to the first: the island, then those standing on it.
    groups.push_back(Standing(vendor, FILE_MODEL_VENDOR, lights, Road::ROAD_START[0] + 160.0f,
                              Road::ROAD_START[1] + 60.0f, 200.0f));
    for (uint32_t w = 0; w < WOLF_COUNT; ++w)
        groups.push_back(Standing(wolf + w, FILE_MODEL_WOLF, lights, Road::ROAD_START[0] - 220.0f + 90.0f * w,
                                  Road::ROAD_START[1] - 260.0f + 40.0f * (w % 2), 60.0f + 25.0f * w));
    groups.push_back(Model(island, FILE_MODEL_ISLAND, lights));
    groups.push_back(Light(sun, -50.0f, 45.0f, 70.0f));
    groups.push_back(Light(fill, 40.0f, 225.0f, 35.0f));
    groups.push_back(OrbitCamera(camera));
    return groups;
}

std::vector<WorldFile> FrontEndFiles() {
    return {
        {FILE_TEXTURE_ISLAND, WorldTexture(ISLAND_TEXTURE_WIDTH, BANDS * BAND_ROWS, IslandPixel)},
        {FILE_MODEL_ISLAND, IslandModel()},
        {FILE_TEXTURE_LOADING, LoadingPicture()},
        {FRONT_END_LOGIN_SCENE_FILE, LoginScene()},
        {IdOf(SELECT_SCENE_FILE), SelectScene()},
    };
}

}  // namespace Demo
