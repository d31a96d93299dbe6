// The demo world's models, written by the model file writer: characters
// built of boxes, each box a mesh bound to one bone of the rig, with the
// animations the character view plays; the props and the items as boxes
// of one bone. One material each: the model material over a texture of
// coloured bands, which the boxes pick by their texture rows. Model space
// is the world's: z grows downwards, so a character stands on z = 0 and its
// head lies at negative z. The models are laid out below facing +x and
// written turned a quarter turn about z, so that they face -y, the way the
// character view and the previews hold a model.

#include "Tests/Demo/DemoWorld.h"

#include "Engine/Model/ModelFileWriter.h"
#include "Game/AgentView/AvCharAnimChannels.h"
#include "Game/AgentView/AvCharMachine.h"
#include "Game/AgentView/AvSync.h"
#include "Kits/Model/ModelKit.h"
#include "Services/File3/FileArchive.h"
#include "Services/Token/Token.h"
#include "Tests/Demo/DemoIds.h"

#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace Demo {

namespace {

std::u16string IdPath(uint32_t id) {
    wchar path[FILE_ID_PATH_CHARS];
    return FileMakeIdPath(id, path) ? std::u16string(path) : std::u16string();
}

using Box = WorldBox;

// The quarter turn that takes the layout's +x to -y.
void Turn(const float in[3], float out[3]) {
    const float x = in[0], y = in[1];
    out[0] = y;
    out[1] = -x;
    out[2] = in[2];
}

// A bone of the rig: name, parent (-1 for the root) and rest offset from
// the parent.
struct Bone {
    const char* name;
    int32_t parent;
    float offset[3];
};

// One animation: its name (the token is the name's), duration and, per
// bone it moves, a swing about the y axis (radians, sine over the
// duration, phase in turns) and a bob along z.
struct Swing {
    const char* bone;
    float amplitude;
    float phase;
    float bob;
};
struct Motion {
    const char* name;
    float duration;
    std::vector<Swing> swings;
    // A one-shot animation ends held at its last pose: death falls over,
    // jump lifts the root.
    float endPitch = 0;
    float endLift = 0;
};

// The kit trees a model file is written from; they stay alive until the
// file is written.
class CModelBuilder {
public:
    explicit CModelBuilder(std::vector<Bone> bones) {
        for (Bone& b : bones)
            Turn(b.offset, b.offset);
        for (const Bone& b : bones) {
            Kit::KitBone bone{};
            bone.Name = b.name;
            bone.ParentIndex = b.parent;
            Kit::KitMakeIdentity(&bone.LocalTransform);
            bone.LocalTransform.Flags = Kit::KIT_TRANSFORM_HAS_POSITION;
            for (int k = 0; k < 3; ++k)
                bone.LocalTransform.Position[k] = b.offset[k];
            // The inverse of the rest world matrix: the negated world offset.
            float world[3] = {b.offset[0], b.offset[1], b.offset[2]};
            for (int32_t p = b.parent; p >= 0; p = bones[static_cast<size_t>(p)].parent)
                for (int k = 0; k < 3; ++k)
                    world[k] += bones[static_cast<size_t>(p)].offset[k];
            for (int k = 0; k < 4; ++k)
                bone.InverseWorld4x4[k][k] = 1.0f;
            for (int k = 0; k < 3; ++k) {
                bone.InverseWorld4x4[3][k] = -world[k];
                m_world[b.name][k] = world[k];
            }
            m_bones.push_back(bone);
        }
    }

    // A box as a mesh of 24 vertices bound to its bone; positions are in
    // model space at rest.
    void AddBox(const Box& laidOut) {
        Box box = laidOut;
        Turn(laidOut.centre, box.centre);
        box.half[0] = laidOut.half[1];
        box.half[1] = laidOut.half[0];
        MeshData& m = m_meshes.emplace_back();
        const float* at = m_world[box.bone];
        const float c[3] = {at[0] + box.centre[0], at[1] + box.centre[1], at[2] + box.centre[2]};
        const float v0 = 0.25f * static_cast<float>(box.band) + 0.02f, v1 = v0 + 0.21f;
        // Each face: its normal axis and sign.
        for (int axis = 0; axis < 3; ++axis)
            for (int sign = -1; sign <= 1; sign += 2) {
                const int u = (axis + 1) % 3, w = (axis + 2) % 3;
                const uint16_t first = static_cast<uint16_t>(m.vertices.size() / 8);
                for (int corner = 0; corner < 4; ++corner) {
                    const float su = (corner & 1) ? 1.0f : -1.0f, sw = (corner & 2) ? 1.0f : -1.0f;
                    float p[3];
                    p[axis] = c[axis] + static_cast<float>(sign) * box.half[axis];
                    p[u] = c[u] + su * box.half[u];
                    p[w] = c[w] + sw * box.half[w];
                    float n[3] = {0, 0, 0};
                    n[axis] = static_cast<float>(sign);
                    m.vertices.insert(m.vertices.end(), {p[0], p[1], p[2], n[0], n[1], n[2], (su + 1) / 2,
                                                         sw > 0 ? v1 : v0});
                    for (int k = 0; k < 3; ++k) {
                        m_min[k] = std::fmin(m_min[k], p[k]);
                        m_max[k] = std::fmax(m_max[k], p[k]);
                    }
                }
                // Both windings read outward for either sign.
                const bool flip = sign < 0;
                const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
                for (int i = 0; i < 6; ++i) {
                    const uint16_t k = quad[flip ? 5 - i : i];
                    m.indices.push_back(static_cast<uint16_t>(first + k));
                }
            }
        m.bone = box.bone;
        m.name = std::string(box.bone) + " box " + std::to_string(m_meshes.size());
    }

    void AddMotion(const Motion& motion) {
        AnimationData& a = m_animations.emplace_back();
        a.name = motion.name;
        constexpr uint32_t KEYS = 9;
        for (const Kit::KitBone& bone : m_bones) {
            const Swing* swing = nullptr;
            for (const Swing& s : motion.swings)
                if (std::string(s.bone) == bone.Name)
                    swing = &s;
            const bool root = bone.ParentIndex < 0;
            if (!swing && !(root && (motion.endPitch || motion.endLift)))
                continue;
            TrackData& t = a.tracks.emplace_back();
            t.bone = bone.Name;
            for (uint32_t k = 0; k < KEYS; ++k) {
                const float f = static_cast<float>(k) / (KEYS - 1);
                const float time = f * motion.duration;
                const float angle = swing ? swing->amplitude * std::sin(6.2831853f * (f + swing->phase)) : 0.0f;
                const float pitch = root ? motion.endPitch * f : 0.0f;
                const float lift = root ? motion.endLift * std::sin(3.1415927f * f) : 0.0f;
                const float bob = swing ? swing->bob * std::fabs(std::sin(6.2831853f * f)) : 0.0f;
                t.times.push_back(time);
                t.positions.insert(t.positions.end(), {bone.LocalTransform.Position[0], bone.LocalTransform.Position[1],
                                                       bone.LocalTransform.Position[2] - lift - bob});
                // About the turned y (x): the swing and the fall together.
                const float half = (angle + pitch) / 2;
                t.orientations.insert(t.orientations.end(), {std::sin(half), 0.0f, 0.0f, std::cos(half)});
            }
        }
        a.duration = motion.duration;
    }

    // soundScript (an archive file) is the script of the model's sounds.
    std::vector<uint8_t> Write(const char* name, uint32_t texture, uint32_t soundScript = 0) {
        NModel::CModelFileWriter writer;
        if (soundScript)
            writer.SetSoundScript(IdPath(soundScript));
        std::deque<Kit::KitVertexData> vertexData;
        std::deque<Kit::KitTopology> topologies;
        std::deque<Kit::KitBoneBinding> bindings;
        std::deque<Kit::KitMesh> meshes;
        for (MeshData& m : m_meshes) {
            Kit::KitVertexData& data = vertexData.emplace_back(Kit::KitVertexData{
                m_layout, static_cast<uint32_t>(m.vertices.size() / 8),
                static_cast<uint32_t>(m.vertices.size() * sizeof(float)), reinterpret_cast<uint8_t*>(m.vertices.data())});
            Kit::KitTopology& topology =
                topologies.emplace_back(Kit::KitTopology{static_cast<uint32_t>(m.indices.size()), m.indices.data()});
            Kit::KitBoneBinding& binding = bindings.emplace_back(Kit::KitBoneBinding{m.bone, {}, {}});
            const Kit::KitMesh& mesh =
                meshes.emplace_back(Kit::KitMesh{m.name.c_str(), &data, 0, nullptr, &topology, 1, &binding});
            writer.AddMesh(mesh, m_min, m_max);
        }
        writer.SetSkeleton(name, name, m_bones);
        NModel::CModelFileWriter::Material material;
        material.filename = IdPath(FILE_MODEL_MATERIAL);
        material.textures = {IdPath(texture)};
        writer.AddPermutation(0, {material});

        std::deque<Kit::KitTrackGroup> groups;
        for (AnimationData& a : m_animations) {
            a.trackPointers.clear();
            for (TrackData& t : a.tracks)
                a.trackPointers.push_back({t.bone, static_cast<uint32_t>(t.times.size()), t.times.data(),
                                           static_cast<uint32_t>(t.positions.size()), t.positions.data(),
                                           static_cast<uint32_t>(t.times.size()), t.times.data(),
                                           static_cast<uint32_t>(t.orientations.size()), t.orientations.data()});
            Kit::KitTrackGroup& group = groups.emplace_back(
                Kit::KitTrackGroup{a.name, static_cast<uint32_t>(a.trackPointers.size()), a.trackPointers.data(), 0, nullptr});
            writer.AddAnimation(TokenFromStringA(a.name), {a.name, a.duration, 1.0f / 30, 1, &group});
        }
        TFArray<uint8_t> out;
        if (!writer.Write(&out))
            return {};
        return std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count());
    }

private:
    struct MeshData {
        std::vector<float> vertices;  // position, normal, texture coordinate
        std::vector<uint16_t> indices;
        const char* bone = nullptr;
        std::string name;
    };
    struct TrackData {
        const char* bone;
        std::vector<float> times, positions, orientations;
    };
    struct AnimationData {
        const char* name;
        float duration = 1;
        std::vector<TrackData> tracks;
        std::vector<Kit::KitTransformTrack> trackPointers;
    };

    Kit::KitVertexMember m_layout[4] = {
        {Kit::KIT_MEMBER_REAL32, "Position", nullptr, 3, {}},
        {Kit::KIT_MEMBER_REAL32, "Normal", nullptr, 3, {}},
        {Kit::KIT_MEMBER_REAL32, "TextureCoordinates0", nullptr, 2, {}},
        {Kit::KIT_MEMBER_END, nullptr, nullptr, 0, {}},
    };
    std::vector<Kit::KitBone> m_bones;
    std::map<std::string, float[3]> m_world;
    std::deque<MeshData> m_meshes;
    std::deque<AnimationData> m_animations;
    float m_min[3] = {1e9f, 1e9f, 1e9f};
    float m_max[3] = {-1e9f, -1e9f, -1e9f};
};

// The names of the additive flinch of each stance (a hit while busy).
const char* FlinchName(uint8_t stance) {
    static std::map<uint8_t, std::string> s_names;
    std::string& name = s_names[stance];
    if (name.empty()) {
        char text[16];
        TokenToString(AgentView::AvFlinchToken(stance), text, sizeof(text));
        name = text;
    }
    return name.c_str();
}

// The motions of a walking rig: the character view's idle, walk, run,
// turn, jump, cast, hit, flinch and death, as swings of its limbs.
std::vector<Motion> Motions(const char* frontLeft, const char* frontRight, const char* backLeft,
                            const char* backRight, const char* body) {
    const Motion flinch = {"", 0.3f, {{body, -0.12f, 0.25f, 0}}};
    std::vector<Motion> motions = {
        {"idle", 3.0f, {{body, 0.03f, 0.0f, 0.6f}}},
        {"walk", 1.0f, {{frontLeft, 0.5f, 0.0f, 0}, {frontRight, 0.5f, 0.5f, 0}, {backLeft, 0.5f, 0.5f, 0},
                        {backRight, 0.5f, 0.0f, 0}, {body, 0.0f, 0.0f, 1.5f}}},
        {"run", 0.6f, {{frontLeft, 0.9f, 0.0f, 0}, {frontRight, 0.9f, 0.5f, 0}, {backLeft, 0.9f, 0.5f, 0},
                       {backRight, 0.9f, 0.0f, 0}, {body, 0.1f, 0.25f, 3.0f}}},
        {"turn", 0.8f, {{frontLeft, 0.3f, 0.0f, 0}, {frontRight, 0.3f, 0.5f, 0}}},
        {"jump", 0.9f, {{frontLeft, 0.6f, 0.25f, 0}, {frontRight, 0.6f, 0.25f, 0}}, 0.0f, 30.0f},
        {"cast", 1.2f, {{frontRight, 1.4f, 0.25f, 0}, {body, 0.1f, 0.25f, 0}}},
        {"hit", 0.5f, {{body, -0.35f, 0.25f, 0}}},
        {"death", 1.5f, {{frontLeft, 0.3f, 0.0f, 0}}, -1.5707964f, 0.0f},
    };
    for (const uint8_t stance : {AgentView::AV_STANCE_UNARMED, AgentView::AV_STANCE_WEAPON, AgentView::AV_STANCE_HEAVY}) {
        motions.push_back(flinch);
        motions.back().name = FlinchName(stance);
    }
    return motions;
}

// A humanoid rig; besides its limbs, the camera and aim points the
// character previews frame it by (whole body, face and portrait), in front
// of it (laid out facing +x). The shape stretches it: its height all
// along, its breadth across the shoulders and hips, its head alone; hair
// hangs down the back of the head.
constexpr WorldBodyShape HERO_SHAPE = {1.0f, 1.0f, 1.0f, false};
std::vector<uint8_t> Humanoid(const char* name, uint32_t texture, float scale, uint32_t soundScript = 0,
                              const WorldBodyShape& shape = HERO_SHAPE) {
    const float s = scale * shape.height, b = shape.breadth, h = shape.head;
    CModelBuilder model({{"root", -1, {0, 0, 0}},
                         {"pelvis", 0, {0, 0, -38 * s}},
                         {"torso", 1, {0, 0, -4 * s}},
                         {"head", 2, {0, 0, -26 * s}},
                         {"L:arm", 2, {0, -11 * s * b, -24 * s}},
                         {"R:arm", 2, {0, 11 * s * b, -24 * s}},
                         {"L:leg", 1, {0, -5 * s * b, 0}},
                         {"R:leg", 1, {0, 5 * s * b, 0}},
                         {"bodycam", 0, {190 * s, 0, -44 * s}},
                         {"bodyaim", 0, {0, 0, -40 * s}},
                         {"facecam", 0, {60 * s, 0, -72 * s}},
                         {"faceaim", 0, {0, 0, -70 * s}},
                         {"portraitcaml", 0, {90 * s, 0, -68 * s}},
                         {"portraitaiml", 0, {0, 0, -66 * s}},
                         // Where stowed gear hangs, each piece rising from
                         // its point: over the back, and down the left side
                         // from the hip.
                         {"cholsterback", 2, {-6 * s * b, 0, 0}},
                         {"lholsterhip", 1, {0, -7 * s * b, 34 * s}},
                         // The world figure's sockets: the hands at the arms'
                         // ends, a shield on the left forearm, the back, and
                         // a sheath at each hip.
                         {"handmain", 5, {0, 0, 22 * s}},
                         {"handoff", 4, {0, 0, 22 * s}},
                         {"handshield", 4, {0, -3 * s * b, 14 * s}},
                         {"back", 2, {-6 * s * b, 0, 0}},
                         {"sheathbig", 2, {-6 * s * b, 0, 0}},
                         {"sheathpole", 2, {-6 * s * b, 0, 0}},
                         {"sheathmain", 1, {0, -7 * s * b, 34 * s}},
                         {"sheathoff", 1, {0, 7 * s * b, 34 * s}}});
    model.AddBox({"torso", {0, 0, -12 * s}, {5 * s * b, 9 * s * b, 13 * s}, 1});
    model.AddBox({"head", {0, 0, -5 * s * h}, {5 * s * h, 5 * s * h, 6 * s * h}, 0});
    if (shape.hair)
        model.AddBox({"head", {-4 * s * h, 0, 0}, {2 * s * h, 5.5f * s * h, 9 * s * h}, 3});
    model.AddBox({"L:arm", {0, 0, 11 * s}, {2.5f * s, 2.5f * s, 11 * s}, 1});
    model.AddBox({"R:arm", {0, 0, 11 * s}, {2.5f * s, 2.5f * s, 11 * s}, 1});
    model.AddBox({"L:leg", {0, 0, 19 * s}, {3 * s * b, 3 * s * b, 19 * s}, 2});
    model.AddBox({"R:leg", {0, 0, 19 * s}, {3 * s * b, 3 * s * b, 19 * s}, 2});
    // A belt and boots in the trim band.
    model.AddBox({"pelvis", {0, 0, -1 * s}, {5.5f * s * b, 9.5f * s * b, 2 * s}, 3});
    for (const Motion& motion : Motions("L:arm", "R:arm", "R:leg", "L:leg", "torso"))
        model.AddMotion(motion);
    // The character previews' idle, unarmed ("e") and armed ("a") stance.
    for (const char* idle : {"ugmidle", "ugmidla"})
        model.AddMotion({idle, 3.0f, {{"torso", 0.03f, 0.0f, 0.6f}}});
    // The pose the creation's profession scenes start: a slow swing of the
    // arms, ready for the profession's gear.
    model.AddMotion(
        {"ugmselect", 2.0f, {{"L:arm", 0.2f, 0.0f, 0}, {"R:arm", 0.2f, 0.5f, 0}, {"torso", 0.04f, 0.25f, 0.5f}}});
    return model.Write(name, texture, soundScript);
}

// A wolf facing +x; its camera and aim points frame its whole body and, for
// the target's portrait, its head from the front and a little aside.
std::vector<uint8_t> Wolf() {
    CModelBuilder model({{"root", -1, {0, 0, 0}},
                         {"body", 0, {0, 0, -26}},
                         {"head", 1, {22, 0, -6}},
                         {"tail", 1, {-20, 0, -4}},
                         {"L:foreleg", 1, {14, -6, 4}},
                         {"R:foreleg", 1, {14, 6, 4}},
                         {"L:hindleg", 1, {-14, -6, 4}},
                         {"R:hindleg", 1, {-14, 6, 4}},
                         {"bodycam", 0, {150, 120, -70}},
                         {"bodyaim", 0, {2, 0, -24}},
                         {"facecam", 0, {88, 36, -45}},
                         {"faceaim", 0, {30, 0, -34}}});
    model.AddBox({"body", {0, 0, 0}, {20, 7, 8}, 1});
    model.AddBox({"head", {4, 0, -2}, {8, 5, 5}, 0});
    model.AddBox({"head", {13, 0, 1}, {5, 3, 2.5f}, 3});
    model.AddBox({"tail", {-8, 0, -2}, {8, 1.5f, 1.5f}, 2});
    for (const char* leg : {"L:foreleg", "R:foreleg", "L:hindleg", "R:hindleg"})
        model.AddBox({leg, {0, 0, 9}, {2.5f, 2.5f, 10}, 2});
    for (const Motion& motion : Motions("L:foreleg", "R:foreleg", "L:hindleg", "R:hindleg", "body"))
        model.AddMotion(motion);
    return model.Write("wolf", FILE_TEXTURE_WOLF, FILE_SOUND_SCRIPT_WOLF);
}

// A model of one bone made of boxes.
std::vector<uint8_t> Still(const char* name, uint32_t texture, const std::vector<Box>& boxes) {
    CModelBuilder model({{"root", -1, {0, 0, 0}}});
    for (const Box& box : boxes)
        model.AddBox(box);
    return model.Write(name, texture);
}

}  // namespace

WorldBodyShape WorldBody(uint32_t race, uint32_t sex) {
    // Race by race: a man (the hero's build), a tall thin one, a broad
    // giant, a small one with a big head and a slender one; a woman stands
    // a little lower and narrower than a man of her race and wears her
    // hair long.
    static constexpr WorldBodyShape MALE[WORLD_BODY_RACES] = {
        {1.0f, 1.0f, 1.0f, false},
        {1.15f, 0.75f, 0.9f, false},
        {1.2f, 1.35f, 0.9f, false},
        {0.7f, 1.1f, 1.6f, false},
        {1.05f, 0.85f, 1.0f, false},
    };
    WorldBodyShape shape = MALE[race < WORLD_BODY_RACES ? race : 0];
    if (sex == 1) {
        shape.height *= 0.93f;
        shape.breadth *= 0.8f;
        shape.hair = true;
    }
    return shape;
}

const std::vector<WorldItemModel>& WorldItemModels() {
    static const std::vector<WorldItemModel> s_items = {
        {ITEM_SWORD, "sword", FILE_TEXTURE_METAL, {{"root", {0, 0, -18}, {1, 2.5f, 18}, 1}, {"root", {0, 0, 0}, {1.5f, 6, 1}, 3}}},
        {ITEM_SHIELD, "shield", FILE_TEXTURE_WOOD, {{"root", {0, 0, -10}, {1.5f, 9, 10}, 1}, {"root", {-1, 0, -10}, {1, 3, 3}, 3}}},
        {ITEM_HELM, "helm", FILE_TEXTURE_METAL, {{"root", {0, 0, -5}, {6, 6, 5}, 1}}},
        {ITEM_COAT, "coat", FILE_TEXTURE_HERO, {{"root", {0, 0, -14}, {6, 10, 14}, 1}}},
        {ITEM_BOOTS, "boots", FILE_TEXTURE_WOOD, {{"root", {0, -5, -4}, {5, 3, 4}, 3}, {"root", {0, 5, -4}, {5, 3, 4}, 3}}},
        {ITEM_POTION, "potion", FILE_TEXTURE_VENDOR, {{"root", {0, 0, -4}, {3, 3, 4}, 0}, {"root", {0, 0, -9}, {1, 1, 1.5f}, 3}}},
        {ITEM_FANG, "fang", FILE_TEXTURE_STONE, {{"root", {0, 0, -3}, {1, 1, 3}, 1}}},
        {ITEM_ORE, "ore", FILE_TEXTURE_ROCK, {{"root", {0, 0, -3}, {4, 3, 3}, 1}}},
        {ITEM_BAG, "bag", FILE_TEXTURE_WOOD, {{"root", {0, 0, -5}, {5, 5, 5}, 1}, {"root", {0, 0, -11}, {2, 2, 1}, 3}}},
    };
    return s_items;
}

std::vector<WorldFile> WorldModels() {
    std::vector<WorldFile> files = {
        // The hero is of race 0, whose paper doll frames a figure up to 72
        // high standing on its frame's bottom edge.
        {FILE_MODEL_HERO, Humanoid("hero", FILE_TEXTURE_HERO, 0.85f, FILE_SOUND_SCRIPT_HERO)},
        {FILE_MODEL_VENDOR, Humanoid("vendor", FILE_TEXTURE_VENDOR, 1.05f)},
        {FILE_MODEL_WOLF, Wolf()},
        {FILE_MODEL_CRATE, Still("crate", FILE_TEXTURE_WOOD, {{"root", {0, 0, -16}, {16, 16, 16}, 1}})},
        {FILE_MODEL_STONE, Still("standing stone", FILE_TEXTURE_STONE,
                                 {{"root", {0, 0, -60}, {12, 18, 60}, 1}, {"root", {0, 0, -3}, {16, 22, 3}, 3}})},
    };
    // The sync axes' arrow: a shaft and a head pointing back along the
    // model's forward, which the markers turn half round.
    files.push_back({AgentView::AV_SYNC_ARROW_MODEL_FILE,
                     Still("axis arrow", FILE_TEXTURE_METAL,
                           {{"root", {-30, 0, -40}, {30, 1, 1}, 1}, {"root", {-63, 0, -40}, {3, 3, 3}, 3}})});
    // A body's model keeps the hero's height: the creation screen's doll
    // takes its race's size from the client, the race step's figures from
    // their scale.
    for (uint32_t body = 0; body < WORLD_BODY_RACES * WORLD_BODY_SEXES; ++body) {
        const std::string name = "body " + std::to_string(body);
        WorldBodyShape shape = WorldBody(body / WORLD_BODY_SEXES, body % WORLD_BODY_SEXES);
        shape.height = 1.0f;
        files.push_back({FILE_MODEL_BODY_FIRST + body, Humanoid(name.c_str(), FILE_TEXTURE_BODY_FIRST + body, 0.85f,
                                                                FILE_SOUND_SCRIPT_HERO, shape)});
    }
    uint32_t id = FILE_MODEL_ITEM_FIRST;
    for (const WorldItemModel& item : WorldItemModels())
        files.push_back({id++, Still(item.name, item.texture, item.boxes)});
    return files;
}

}  // namespace Demo
