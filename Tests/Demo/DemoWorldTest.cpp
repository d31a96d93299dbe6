// The demo world's files read back by the program's own readers: the map
// file's terrain stands where the road walks, every texture decodes, every
// material file converts.

#include "Tests/Demo/DemoWorld.h"

#include "Tests/Demo/DemoArt.h"
#include "Tests/Demo/DemoIds.h"
#include "Tests/Demo/DemoSounds.h"
#include "Tests/Demo/DemoTexts.h"

#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrLightBuffer.h"
#include "Engine/Gr/GrLightBufferMaterials.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Map/Environment/EnvMaterials.h"
#include "Engine/Map/Environment/EnvSky.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/MorphRegion/MorphRegionGraphics.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Engine/Map/TerrainClient/TrnMaterial.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Engine/Map/Zones/ZoneGroundCover.h"
#include "Engine/PostProc/PostProcPassMaterials.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Game/AgentView/AnimTestSupport.h"
#include "Game/AgentView/AnimationContext.h"
#include "Game/AgentView/AvCharAnimChannels.h"
#include "Game/AgentView/AvCharMachine.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharConstRace.h"
#include "Game/Ui/Widgets/CharCreate/CcMadlib.h"
#include "Game/Ui/Widgets/CharSelect/CsPreview.h"
#include "Game/Composite/Data/CpsDataTestSupport.h"
#include "Game/Emote/EmoteTestSupport.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ContentTestSupport.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ItemConst.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
#include "Services/Token/Token.h"
#include "Services/File3/FileArchive.h"
#include "Services/File3/FileTestSupport.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Road/RoadData.h"

#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace NMap;

const uint32_t GUID[4] = {1, 2, 3, 4};

class CWorldMap {
public:
    CWorldMap() : m_bytes(Demo::WorldMapFile()) {
        if (m_bytes.empty())
            return;
        m_pf = PackFileFromMemory(0, static_cast<uint32_t>(m_bytes.size()), m_bytes.data());
        if (m_pf && MapFileApplyChunkFilters(m_pf, MAP_TYPE_CLIENT, nullptr) == MAP_FILTER_FAILED) {
            m_pf->Release();
            m_pf = nullptr;
        }
    }
    ~CWorldMap() {
        if (m_terrain)
            m_terrain->Release();
        if (m_pf)
            m_pf->Release();
    }
    NPackFile::CPackFile* Pack() { return m_pf; }
    // The terrain as the map's terrain module makes it.
    ITerrainInternal* Terrain() {
        if (m_terrain || !m_pf)
            return m_terrain;
        uint32_t bytes = 0;
        const void* chunk = m_pf->LockChunk(MAP_CHUNK_TERRAIN, TRN_CHUNK_VERSION, &bytes);
        if (!chunk)
            return nullptr;
        const RectF rect{-Demo::WORLD_HALF_EXTENT, -Demo::WORLD_HALF_EXTENT, Demo::WORLD_HALF_EXTENT,
                         Demo::WORLD_HALF_EXTENT};
        m_terrain = TerrainCreateFromChunk(chunk, bytes, GUID, MAP_TYPE_CLIENT, rect, nullptr, 0);
        if (m_terrain) {
            memcpy(&m_data, chunk, sizeof(m_data));
        }
        return m_terrain;
    }
    const TrnTerrainData& Data() const { return m_data; }

private:
    std::vector<uint8_t> m_bytes;
    NPackFile::CPackFile* m_pf = nullptr;
    ITerrainInternal* m_terrain = nullptr;
    TrnTerrainData m_data{};
};

}  // namespace

// The road's start lies on dry land: the terrain there is above the sea
// (heights grow downwards from the water at 0), as the world's own height
// function says; the shore falls below the sea and the terrain covers the
// map rectangle.
TEST(DemoWorld, TheStartStandsOnTheIslandAboveTheSea) {
    CWorldMap map;
    ASSERT_TRUE(map.Pack());
    ITerrainInternal* terrain = map.Terrain();
    ASSERT_TRUE(terrain);
    const RectF rect = terrain->GetRect();
    EXPECT_NEAR(rect.x0, -Demo::WORLD_HALF_EXTENT, 1e-3f);
    EXPECT_NEAR(rect.x1, Demo::WORLD_HALF_EXTENT, 1e-3f);
    EXPECT_NEAR(rect.y0, -Demo::WORLD_HALF_EXTENT, 1e-3f);
    EXPECT_NEAR(rect.y1, Demo::WORLD_HALF_EXTENT, 1e-3f);
    struct Point {
        float x, y;
        bool dry;
    };
    const Point points[] = {{Road::ROAD_START[0], Road::ROAD_START[1], true},
                            {Road::ROAD_START[0] + 300, Road::ROAD_START[1] - 200, true},
                            {-1500, 900, true},
                            {5600, -5600, false},
                            {-5800, 100, false}};
    for (const Point& p : points) {
        float height = 0;
        ASSERT_TRUE(terrain->HeightAt(p.x, p.y, &height)) << p.x << ", " << p.y;
        EXPECT_NEAR(height, Demo::WorldGroundHeight(p.x, p.y), 0.5f) << p.x << ", " << p.y;
        if (p.dry)
            EXPECT_LT(height, -50.0f) << p.x << ", " << p.y;
        else
            EXPECT_GT(height, 50.0f) << p.x << ", " << p.y;
    }
}

// The terrain's material pack fits its chunk grid and names only textures
// it holds; every file it names is one of the world's files.
TEST(DemoWorld, TheTerrainMaterialsLoadAndNameWorldFiles) {
    CWorldMap map;
    ASSERT_TRUE(map.Terrain());
    const TrnTerrainData& data = map.Data();
    ASSERT_TRUE(data.materials);
    const auto& pack = *static_cast<const TrnPackMaterials*>(data.materials);
    CTrnMaterialMgr materials;
    materials.Initialise(data.dims[0] / MAP_CHUNK_SIZE, data.dims[1] / MAP_CHUNK_SIZE);
    EXPECT_TRUE(materials.LoadPack(pack));
    EXPECT_GE(materials.TextureRecords(), 3u);

    std::vector<std::u16string> names;
    for (const Demo::WorldFile& file : Demo::WorldFiles()) {
        wchar path[FILE_ID_PATH_CHARS];
        ASSERT_TRUE(FileMakeIdPath(file.id, path));
        names.emplace_back(path);
    }
    auto named = [&](const wchar* name) {
        return name && std::find(names.begin(), names.end(), std::u16string(name)) != names.end();
    };
    for (uint32_t i = 0; i < pack.texFileArray.count; ++i)
        EXPECT_TRUE(named(pack.texFileArray.data[i].filename)) << i;
    for (uint32_t i = 0; i < pack.materials.count; ++i)
        EXPECT_TRUE(named(pack.materials.data[i].hiResMaterial.materialFile)) << i;
}

// Every texture decodes to an image of power-of-two sides, and every
// material file converts.
// Every render state a material's blocks set goes back to a default when
// the next material leaves it out (else the device keeps it, and logs).
static void ExpectStatesWithDefaults(NPackFile::CPackFile* material, uint32_t id) {
    const auto* dx9s = static_cast<const DxShaderFileData*>(material->LockChunk(AMAT_CHUNK_DX9S, AMAT_DX9S_VERSION, nullptr));
    ASSERT_TRUE(dx9s) << id;
    for (uint32_t t = 0; t < dx9s->techniques.count; ++t) {
        for (uint32_t p = 0; p < dx9s->techniques.data[t].passes.count; ++p) {
            const PackArray<DxEffect*>& effects = dx9s->techniques.data[t].passes.data[p].effects;
            for (uint32_t e = 0; e < effects.count; ++e) {
                const PackArray<uint32_t>& block = AmatRef(effects, e)->renderStates;
                ASSERT_GE(block.count, 2u) << id;
                for (uint32_t state = 0; state < 64; ++state) {
                    if ((block.data[state / 32] >> (state % 32)) & 1) {
                        EXPECT_NE(DX_RS_NO_DEFAULT, Dx9RenderStateDefault(state)) << id << " state " << state;
                    }
                }
            }
        }
    }
    material->UnlockChunk(AMAT_CHUNK_DX9S);
}

TEST(DemoWorld, EveryTextureDecodesAndEveryMaterialConverts) {
    uint32_t textures = 0, materials = 0;
    for (const Demo::WorldFile& file : Demo::WorldFiles()) {
        ASSERT_FALSE(file.bytes.empty()) << file.id;
        const uint32_t bytes = static_cast<uint32_t>(file.bytes.size());
        if (PackFileGetType(bytes, file.bytes.data()) == AMAT_FILE_TYPE) {
            NPackFile::CPackFile* material = AmatLoadFromMemory(bytes, file.bytes.data());
            EXPECT_TRUE(material) << file.id;
            if (material) {
                EXPECT_TRUE(AmatGetGrmt(material)) << file.id;
                AmatUnlock(material, AMAT_CHUNK_GRMT);
                ExpectStatesWithDefaults(material, file.id);
                material->Release();
            }
            ++materials;
            continue;
        }
        if (file.id >= Demo::FILE_MODEL_HERO)
            continue;
        ImgBits bits = nullptr;
        Coord2u dims(0, 0);
        ASSERT_EQ(1u, GrImageDecode(bytes, file.bytes.data(), &bits, nullptr, &dims, nullptr, IMG_MEM_CATEGORY,
                                    nullptr, TARGET_PLATFORM_WIN32, 0))
            << file.id;
        EXPECT_TRUE(dims.x && !(dims.x & (dims.x - 1)) && dims.y && !(dims.y & (dims.y - 1))) << file.id;
        ImgMemFree(bits);
        ++textures;
    }
    // The terrain's, the models', the footprints' and the world map's three.
    EXPECT_EQ(6u, materials);
    EXPECT_GE(textures, 12u);
}

// Every side face of the sky box shows deep blue at its top and a paler sky
// at the horizon, however the face is turned: opposite faces read the side
// texture from opposite ends, so it mirrors about its middle.
TEST(DemoWorld, EverySideOfTheSkyIsBlueOverheadAndPalerAtTheHorizon) {
    const std::vector<Demo::WorldFile> files = Demo::WorldFiles();
    const auto side = std::find_if(files.begin(), files.end(),
                                   [](const Demo::WorldFile& f) { return f.id == Demo::FILE_TEXTURE_SKY_SIDE; });
    ASSERT_NE(side, files.end());
    ImgBits bits = nullptr;
    Coord2u dims(0, 0);
    ASSERT_EQ(1u, GrImageDecode(static_cast<uint32_t>(side->bytes.size()), side->bytes.data(), &bits, nullptr, &dims,
                                nullptr, IMG_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, 0));
    auto at = [&](uint16_t u, uint16_t v) {
        const auto texel = [](float t, uint32_t n) {
            return std::min(n - 1, static_cast<uint32_t>(std::max(0.0f, t) * static_cast<float>(n)));
        };
        uint32_t argb = 0;
        memcpy(&argb, bits[0] + 4 * (texel(MathHalfToFloat(v), dims.y) * dims.x + texel(MathHalfToFloat(u), dims.x)),
               4);
        return argb;
    };
    const auto blueness = [](uint32_t argb) { return static_cast<int>(argb & 0xFF) - static_cast<int>((argb >> 16) & 0xFF); };
    for (const bool clientMap : {true, false})
        for (uint32_t face = 0; face < 4; ++face) {
            SCOPED_TRACE(testing::Message() << "face " << face << (clientMap ? " of a client map" : ""));
            NMap::IEnv::EnvSkyVertex corners[4];
            NMap::IEnv::EnvSkyboxFace(face, 20000.0f, clientMap, corners);
            // Corner 0 is at the top (z = -s); corner 1 at the lower edge,
            // the horizon when the face stops there.
            const uint16_t u = corners[0].uv[0];
            const float top = MathHalfToFloat(corners[0].uv[1]);
            const float low = MathHalfToFloat(corners[1].uv[1]);
            const float horizon = clientMap ? (top + low) / 2 : low;
            const uint32_t overhead = at(u, corners[0].uv[1]);
            const uint32_t edge = at(u, MathFloatToHalf(horizon + (top < horizon ? -0.02f : 0.02f)));
            EXPECT_GT(blueness(overhead), 120) << std::hex << overhead;
            EXPECT_LT(blueness(edge), blueness(overhead)) << std::hex << edge;
            EXPECT_GT(blueness(edge), 0) << std::hex << edge;
        }
    ImgMemFree(bits);
}

// The program's own materials leave the depth test, the depth writes and
// the culling to the draw too: a block that set one would leave it set for
// the next material (and log each time).
TEST(BuiltInMaterials, SetOnlyRenderStatesThatHaveADefault) {
    std::vector<std::pair<std::string, const std::vector<uint8_t>*>> files;
    auto add = [&files](std::string name, const std::vector<uint8_t>& file) { files.emplace_back(name, &file); };
    for (uint32_t pass = 0; pass < GR_LBUF_PASSES; ++pass)
        for (bool raw : {false, true})
            add("light buffer " + std::to_string(pass), GrLightBufferMaterialFile(pass, raw, 3));
    for (uint32_t set = GR_DEBUG_SET_CATEGORIES; set <= GR_DEBUG_SET_MODEL_COLOR; ++set)
        for (bool second : {false, true})
            add("debug " + std::to_string(set), GrDebugMaterialFile(set, second));
    for (uint32_t i = 0; i < NMap::IEnv::ENV_MATERIALS; ++i)
        for (bool clientMap : {false, true})
            add("environment " + std::to_string(i),
                NMap::IEnv::EnvMaterialFile(static_cast<NMap::IEnv::EEnvMaterial>(i), clientMap));
    add("clouds", NMap::IEnv::EnvCloudMaterialFile());
    for (uint32_t row = 0; row < NMap::IEnv::ENV_PARTICLE_MATERIAL_ROWS; ++row)
        for (uint32_t type = 0; type < NMap::IEnv::ENV_PARTICLE_MATERIAL_TYPES; ++type)
            add("particles " + std::to_string(type), NMap::IEnv::EnvParticleMaterialFile(row, type));
    add("morph copy", NMap::MorphMaterialFile(false));
    add("morph stamp", NMap::MorphMaterialFile(true));
    // One pass of each blend.
    for (const PostProc::PassMaterial* pass : {&PostProc::PASS_COPY_POINT, &PostProc::PASS_FILL,
                                               &PostProc::PASS_FILL_MULTIPLY, &PostProc::PASS_MOD2X})
        add("post-processing", PostProc::PassMaterialFile(*pass));
    for (uint32_t shader = 0; shader < MATERIAL_SHADERS; ++shader)
        add("ui " + std::to_string(shader), UiShaderFile(shader));
    for (uint32_t entry = 0; entry < ZONE_GROUND_COVER_ENTRIES; ++entry)
        add("ground cover " + std::to_string(entry), ZoneGroundCoverMaterialFile(entry));
    uint32_t checked = 0;
    for (const auto& [name, file] : files) {
        if (file->empty())
            continue;  // an entry without shader data
        SCOPED_TRACE(name);
        NPackFile::CPackFile* material = AmatLoadFromMemory(static_cast<uint32_t>(file->size()), file->data());
        ASSERT_TRUE(material);
        ExpectStatesWithDefaults(material, checked++);
        material->Release();
    }
    EXPECT_GT(checked, 60u);
}

TEST(DemoWorld, BothEmoteFilesLoadAsTheEmoteTable) {
    uint32_t found = 0;
    for (const Demo::WorldFile& file : Demo::WorldFiles()) {
        if (file.id != EMOTE_FILE_ID && file.id != EMOTE_FILE_ID_INTERACTIVE)
            continue;
        ++found;
        EXPECT_TRUE(EmoteTest::Load(file.bytes)) << file.id;
    }
    EmoteTableUnload();
    EXPECT_EQ(2u, found);
}

// The props stand on the ground and name the world's prop models.
TEST(DemoWorld, ThePropsStandOnTheGroundAndNameWorldModels) {
    CWorldMap map;
    ASSERT_TRUE(map.Pack());
    uint32_t bytes = 0;
    const auto* chunk = static_cast<const MapPropChunkData*>(map.Pack()->LockChunk(MAP_CHUNK_PROP, 20, &bytes));
    ASSERT_TRUE(chunk);
    ASSERT_GE(bytes, sizeof(MapPropChunkData));
    EXPECT_GT(chunk->propArray.count, 0u);
    EXPECT_GT(chunk->broadPhase.broadphaseData.count, 0u);
    wchar crate[FILE_ID_PATH_CHARS], stone[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(Demo::FILE_MODEL_CRATE, crate));
    ASSERT_TRUE(FileMakeIdPath(Demo::FILE_MODEL_STONE, stone));
    for (uint32_t i = 0; i < chunk->propArray.count; ++i) {
        const MapPropObjData& prop = chunk->propArray.data[i];
        const std::u16string file = prop.filename;
        EXPECT_TRUE(file == crate || file == stone) << i;
        EXPECT_NEAR(prop.position.z, Demo::WorldGroundHeight(prop.position.x, prop.position.y), 0.5f) << i;
        EXPECT_LT(prop.position.z, 0.0f) << i << " stands above the sea";
    }
    map.Pack()->UnlockChunk(MAP_CHUNK_PROP);
}

// The composite data loads through the client's loader, and every race and
// sex a character's appearance names builds on its own body, the one the
// creation screen shows for it; race 0's man is the hero's look.
TEST(DemoWorld, EveryCharacterRaceBuildsOnItsOwnBody) {
    ASSERT_TRUE(CpsTest::Load(Demo::WorldCompositeData()));
    for (uint32_t race = 0; race < CHAR_RACES; ++race)
        for (uint32_t sex = 0; sex < CHAR_SEX_NONE; ++sex) {
            wchar body[FILE_ID_PATH_CHARS];
            ASSERT_TRUE(FileMakeIdPath(Demo::FILE_MODEL_BODY_FIRST + race * Demo::WORLD_BODY_SEXES + sex, body));
            const uint64_t token = ConstCharGetSpeciesToken(race, sex);
            const wchar* skeleton = CompositeGetSkeletonFile(token);
            ASSERT_TRUE(skeleton) << race << ", " << sex;
            EXPECT_EQ(std::u16string(body), std::u16string(skeleton)) << race << ", " << sex;
            EXPECT_NE(0u, CompositeGetHair(0, token)) << race << ", " << sex;
        }
    CompositeDataUnload();
    std::map<uint32_t, std::vector<uint8_t>> files;
    for (const Demo::WorldFile& file : Demo::WorldFiles())
        files[file.id] = file.bytes;
    EXPECT_EQ(files[Demo::FILE_TEXTURE_HERO], files[Demo::FILE_TEXTURE_BODY_FIRST]) << "race 0's man is not the hero";
    EXPECT_NE(files[Demo::FILE_TEXTURE_HERO], files[Demo::FILE_TEXTURE_BODY_FIRST + 2]);
    const Demo::WorldBodyShape man = Demo::WorldBody(0, 0);
    EXPECT_FLOAT_NEAR(1.0f, man.height);
    EXPECT_FLOAT_NEAR(1.0f, man.breadth);
    EXPECT_FLOAT_NEAR(1.0f, man.head);
}

// The animation file loads as an interactive client reads it; its machine is
// every model's, and the states the character view enters most play the
// models' animations.
TEST(DemoWorld, TheStateMachinePlaysTheModelsAnimations) {
    NPackFile::CPackFile* pack = AnimTest::Parse(Demo::WorldAnimationFile());
    ASSERT_TRUE(pack);
    Animation::CContext context;
    EXPECT_TRUE(context.LoadPackFile(pack, true));
    pack->Release();
    wchar hero[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(Demo::FILE_MODEL_HERO, hero));
    const Animation::IMachine* machine = context.GetMachine(hero);
    ASSERT_TRUE(machine);
    const struct {
        const wchar* state;
        const char* animation;
    } cases[] = {{u"Ground Idle", "idle"},
                 {u"Ground Walk Forward", "walk"},
                 {u"Ground Run Forward", "run"},
                 {u"Ground Turn Left", "turn"},
                 {u"Air Jump Forward", "jump"},
                 {u"Ground Hit Large", "hit"},
                 {u"Ground Death Physical", "death"},
                 {u"Water Swim Forward", "walk"}};
    for (const auto& c : cases) {
        const Animation::IMachineState* state = machine->FindState(c.state, 0, 0);
        ASSERT_TRUE(state) << std::string(c.animation);
        const Animation::IMachineActionBlock* block = state->GetActions(0, 0);
        ASSERT_TRUE(block && block->GetCount() == 1) << std::string(c.animation);
        const Animation::IMachineActionPlayAnimation* play = block->GetAction(0)->AsPlayAnimation();
        ASSERT_TRUE(play) << std::string(c.animation);
        EXPECT_EQ(TokenFromStringA(c.animation), play->GetAnimation()) << std::string(c.animation);
    }
    // The skills' ability animation: a timed step of a known duration with
    // an execute inside it.
    const CharCommon::AbilityAnimationRecord* ability =
        context.FindAbilityAnimation(TokenFromStringA(Demo::WORLD_SKILL_ANIMATION), 0);
    ASSERT_TRUE(ability);
    ASSERT_EQ(1u, ability->stepCount);
    uint32_t duration = 0;
    EXPECT_TRUE(CharCommon::AbilityStepDuration(ability->steps, &duration));
    EXPECT_EQ(Demo::WORLD_SKILL_CAST_MS, duration);
    ASSERT_EQ(1u, ability->eventCount);
    EXPECT_EQ(CharCommon::SKILL_ANIM_EVENT_FINAL_ACTIVATION, CharCommon::AbilityEventType(ability->events));
    // Inside the step, and at least the 0.3 s a warmup bar needs.
    EXPECT_LT(CharCommon::AbilityEventTime(ability->events), duration);
    EXPECT_GE(CharCommon::AbilityEventTime(ability->events), 300u);
}

// The rules a playing character looks up by name load from the demo's
// content without an error: the default outfits' dyes, the creation
// settings of every race and sex, and the configuration values of the
// combat, the downed screen, the warrior's adrenaline, the traits, the weapon
// sets and the mail.
// The demo's content as the client loads it.
Content::CPool* LoadWorldContent() {
    ContentTest::CFileWriter common(u"Vlm.Common");
    std::map<std::u16string, std::vector<uint8_t>> files;
    std::vector<std::u16string> fileNames;
    Demo::WorldContent(common.Root(), &files, &fileNames);
    // The client reads only the namespaces the manifest names.
    for (const auto& [name, bytes] : files) {
        bool named = false;
        for (const wchar* ns : Demo::WORLD_CONTENT_NAMESPACES)
            named |= name == u"Vlm.Common." + std::u16string(ns);
        EXPECT_TRUE(named) << std::string(name.begin(), name.end());
    }
    files[u"Vlm.Common"] = common.Bytes();
    std::vector<Content::ContentFile> list;
    for (const auto& [name, bytes] : files)
        list.push_back({name.c_str(), static_cast<uint32_t>(bytes.size()), bytes.data()});
    std::vector<const wchar*> names;
    for (const std::u16string& name : fileNames)
        names.push_back(name.c_str());
    return ContentLoadFiles(Content::CONTENT_POOL_COMMON, nullptr, static_cast<uint32_t>(list.size()), list.data(),
                            {static_cast<uint32_t>(names.size()), names.data()});
}

Content::IContentDef* FindByName(Content::CPool* pool, uint32_t type, const wchar* name) {
    return pool->FindByName(type, {name, ContentHashName(name)});
}

TEST(DemoWorld, TheRulesAPlayingCharacterLooksUpByNameAreInTheContent) {
    TestSupport::CLogLines log;
    Content::CPool* pool = LoadWorldContent();
    ASSERT_NE(nullptr, pool);
    auto find = [pool](uint32_t type, const wchar* name) { return FindByName(pool, type, name); };
    for (const wchar* dye : {u"Vlm.Common.Color.Dye Abyss", u"Vlm.Common.Color.Dye Blue Rose", u"Vlm.Common.Color.Dye Sky"})
        EXPECT_NE(nullptr, find(Content::CColorDef::TYPE, dye)) << std::string(dye, dye + std::char_traits<char16_t>::length(dye));
    for (uint32_t race = 0; race < CHAR_RACES; ++race)
        for (uint32_t sex = 0; sex < 2; ++sex)
            EXPECT_NE(nullptr, find(Content::CCharCreateConfigDef::TYPE, ConstCharCreateConfigName(race, sex)))
                << "race " << race << " sex " << sex;
    const struct {
        const wchar* name;
        uint32_t type;
    } values[] = {
        {u"Vlm.Common.Configuration.Combat Critical Base", Content::CONTENT_TYPE_NUMBER},
        {u"Vlm.Common.Configuration.Weapon Slot Unlock Terrestrial B", Content::CONTENT_TYPE_INTEGER},
        {u"Vlm.Common.Configuration.Weapon Slot Unlock Aquatic B", Content::CONTENT_TYPE_INTEGER},
        {u"Vlm.Common.Configuration.UI Mail Count High", Content::CONTENT_TYPE_INTEGER},
        {u"Vlm.Common.Configuration.Downed Post Proc Time", Content::CONTENT_TYPE_NUMBER},
        {u"Vlm.Common.Configuration.Trait.Tier 1 Character Level", Content::CONTENT_TYPE_INTEGER},
        {u"Vlm.Common.Configuration.Profession.Warrior Adrenaline Stage 1", Content::CONTENT_TYPE_INTEGER},
        {u"Vlm.Common.Configuration.Profession.Warrior Adrenaline Stage 3 Required Level", Content::CONTENT_TYPE_INTEGER},
    };
    for (const auto& value : values) {
        const auto* def = Content::ContentDefCast<Content::CConfigurationDef>(find(Content::CConfigurationDef::TYPE, value.name));
        ASSERT_NE(nullptr, def) << std::string(value.name, value.name + std::char_traits<char16_t>::length(value.name));
        EXPECT_EQ(value.type, def->GetType());
    }
    // Creation starts every race, and a PvP character, at level 1.
    for (uint32_t race = 0; race < CHAR_RACES; ++race)
        for (bool pvp : {false, true}) {
            const auto* def = Content::ContentDefCast<Content::CConfigurationDef>(
                find(Content::CConfigurationDef::TYPE, ConstCharStartingLevelConfigName(race, pvp)));
            ASSERT_NE(nullptr, def) << "race " << race << " pvp " << pvp;
            EXPECT_EQ(Content::CONTENT_TYPE_INTEGER, def->GetType());
        }
    // What the world looks up by name.
    const struct {
        uint32_t type;
        const wchar* name;
    } lookups[] = {
        {Content::CSkillDef::TYPE, u"Vlm.Common.Skill.Common.Common Level Up"},
        {Content::CSkillDef::TYPE, u"Vlm.Common.Skill.Common.Common Revive"},
        {Content::CSkillDef::TYPE, u"Vlm.Common.Skill.Zivozavi.Buff Zivozavi Common F1 Smiting"},
        {Content::CSkillDef::TYPE, u"Vlm.Common.Skill.Zivozavi.Buff Zivozavi Common F1 Self Smiting"},
        {Content::CEffectDef::TYPE, u"Vlm.Common.Effect.Event Bandit Bombcart Smoke"},
        {Content::CEffectDef::TYPE, u"Vlm.Common.Effect.Common Water Wake Running"},
        {Content::CEffectDef::TYPE, u"Vlm.Common.Effect.Common Underwater Breath"},
    };
    for (const auto& lookup : lookups)
        EXPECT_NE(nullptr, find(lookup.type, lookup.name))
            << std::string(lookup.name, lookup.name + std::char_traits<char16_t>::length(lookup.name));
    uint32_t iterator = 0;
    const auto* tvt = Content::ContentDefCast<Content::CTvtDef>(pool->IterateFrom(Content::CTvtDef::TYPE, &iterator));
    EXPECT_TRUE(tvt && tvt->GetCombatMarker() && tvt->GetTvtOutnumberedBonusBuff() &&
                tvt->GetTvtOutnumberedBonusBuff() ==
                    find(Content::CSkillDef::TYPE, u"Vlm.Common.Skill.Zivozavi.Buff Zivozavi Common F1 Smiting"));
    for (const std::string& line : log.NarrowTexts(LOG_ERROR))
        ADD_FAILURE() << line;
    MemDelete(pool);
}

// Every race and sex's creation settings offer the body group: a button
// with its icon and words whose one entry, with its own icon and words, is
// a slider over the height's steps, and the height it sets is the one the
// character is made with.
TEST(DemoWorld, EveryCreationSettingOffersTheBodyGroupWithItsHeightSlider) {
    TestSupport::CLogLines log;
    Content::CPool* pool = LoadWorldContent();
    ASSERT_NE(nullptr, pool);
    const std::map<uint32_t, std::u16string>& texts = Demo::DemoTexts();
    const auto worded = [&texts](uint32_t id) { return id && texts.count(id) && !texts.at(id).empty(); };
    const auto artOf = [](const Content::NameKey& icon, uint32_t id) {
        wchar path[FILE_ID_PATH_CHARS];
        bool drawn = false;
        for (const Demo::ArtRow& row : Demo::DemoArtTable())
            drawn = drawn || row.fileId == id;
        return drawn && FileMakeIdPath(id, path) && icon.str && std::u16string(icon.str) == path;
    };
    for (uint32_t race = 0; race < CHAR_RACES; ++race)
        for (uint32_t sex = 0; sex < 2; ++sex) {
            SCOPED_TRACE(testing::Message() << "race " << race << " sex " << sex);
            const auto* config = Content::ContentDefCast<Content::CCharCreateConfigDef>(
                FindByName(pool, Content::CCharCreateConfigDef::TYPE, ConstCharCreateConfigName(race, sex)));
            ASSERT_NE(nullptr, config);
            ASSERT_EQ(1u, config->GetMainGroupCount());
            const Content::CCharCreateConfigOptionGroup* body = config->GetMainGroup(0);
            ASSERT_TRUE(body && body->GetSubMenu());
            EXPECT_TRUE(artOf(body->GetFileIcon(), Demo::FILE_ICON_APPEARANCE_BODY));
            EXPECT_TRUE(worded(body->m_TextTitle) && worded(body->m_TextTooltip));
            ASSERT_EQ(1u, body->GetSubMenu()->GetOptionGroupCount());
            const Content::CCharCreateConfigOptionGroup* height = body->GetSubMenu()->GetOptionGroup(0);
            ASSERT_TRUE(height);
            EXPECT_TRUE(artOf(height->GetFileIcon(), Demo::FILE_ICON_APPEARANCE_HEIGHT));
            EXPECT_TRUE(worded(height->m_TextTitle) && worded(height->m_TextTooltip));
            ASSERT_EQ(1u, height->GetOptionCount());
            const Content::CCharCreateConfigOption* option = height->GetOption(0);
            const Content::CCharCreateConfigControlSlider* slider = option->GetCharCreateConfigControlSlider();
            ASSERT_NE(nullptr, slider);
            EXPECT_EQ(CHAR_APPEARANCE_POSITION_OWN, ConstCharAdjustmentSlot(option->GetAdjustmentType()));
            EXPECT_TRUE(worded(option->m_TextOptionName) && worded(slider->m_TextMin) && worded(slider->m_TextMax));
            // The slider's steps are the height's: its last step is the
            // tallest height, which is one step above the one before.
            EXPECT_EQ(15, slider->GetIncrements());
            EXPECT_FLOAT_NEAR(1.1f, CharConstGetHeightScale(static_cast<uint8_t>(slider->GetIncrements())));
            uint8_t compact[CHAR_APPEARANCE_BYTES] = {};
            compact[CHAR_APPEARANCE_POSITION_OWN] = 15;
            CharAppearanceOptions options;
            ConstCharApplyAppearanceOptions(&config->m_header, compact, &options);
            EXPECT_FLOAT_NEAR(1.0f, options.ownValue);
        }
    for (const std::string& line : log.NarrowTexts(LOG_ERROR))
        ADD_FAILURE() << line;
    MemDelete(pool);
}

// Creation asks its five biography questions of every race and profession,
// each with answers to choose from, in words the demo holds.
TEST(DemoWorld, CreationAsksEveryoneTheFiveBiographyQuestions) {
    Content::CPool* pool = LoadWorldContent();
    ASSERT_NE(nullptr, pool);
    uint32_t iterator = 0;
    const auto* def = Content::ContentDefCast<Content::CMadLibDef>(pool->IterateFrom(Content::CMadLibDef::TYPE, &iterator));
    ASSERT_NE(nullptr, def);
    static_assert(Demo::BIOGRAPHY_QUESTIONS == Ui::CharCreate::CHAR_MADLIB_QUESTION_COUNT);
    const auto& texts = Demo::DemoTexts();
    auto worded = [&texts](uint32_t id) { return texts.count(id) && !texts.at(id).empty(); };
    for (uint32_t step = 0; step < Demo::BIOGRAPHY_QUESTIONS; ++step)
        for (uint32_t race = 0; race < CHAR_RACES; ++race)
            for (uint32_t profession = 1; profession <= 8; ++profession) {
                SCOPED_TRACE(testing::Message() << "step " << step << " race " << race << " profession " << profession);
                const Content::CMadLibQuestion* asked = nullptr;
                for (uint32_t q = 0; q < def->GetQuestionCount() && !asked; ++q) {
                    const Content::CMadLibQuestion* question = def->GetQuestion(q);
                    if (question->m_QuestionIndex == static_cast<int32_t>(step) &&
                        !ConstCharMadlibMaskExcludes(question->m_Flags, race, profession))
                        asked = question;
                }
                ASSERT_NE(nullptr, asked);
                EXPECT_TRUE(worded(asked->m_TextQuestion));
                uint32_t offered = 0;
                for (uint32_t a = 0; a < asked->GetAnswerCount(); ++a) {
                    const Content::CMadLibAnswer* answer = asked->GetAnswer(a);
                    if (ConstCharMadlibMaskExcludes(answer->m_Flags, race, profession))
                        continue;
                    ++offered;
                    for (uint32_t id : {answer->m_TextAnswerTitle, answer->m_TextDescription, answer->m_TextMadLib})
                        EXPECT_TRUE(worded(id)) << id;
                }
                EXPECT_GE(offered, 2u);
            }
    MemDelete(pool);
}

// The bag the demo's hero wears in its first bag slot has the pack's twenty
// slots: without a size the inventory window shows no slot at all. Every
// item is named by a text the demo holds (the bag's name titles its section
// of the inventory) and described by another, which its tooltip shows.
TEST(DemoWorld, TheBagHoldsThePacksSlotsAndEveryItemHasAName) {
    Content::CPool* pool = LoadWorldContent();
    ASSERT_NE(nullptr, pool);
    for (uint32_t id = Demo::ITEM_SWORD; id <= Demo::ITEM_BAG; ++id) {
        SCOPED_TRACE(id);
        const auto* item = Content::ContentDefCast<Content::CItemDef>(pool->FindByDataId(Content::CItemDef::TYPE, id));
        ASSERT_NE(nullptr, item);
        EXPECT_TRUE(Demo::DemoTexts().count(item->m_TextName));
        EXPECT_NE(item->m_TextName, item->m_TextDescription);
        const auto description = Demo::DemoTexts().find(item->m_TextDescription);
        ASSERT_NE(Demo::DemoTexts().end(), description);
        EXPECT_FALSE(description->second.empty());
    }
    const auto* bag =
        Content::ContentDefCast<Content::CItemDef>(pool->FindByDataId(Content::CItemDef::TYPE, Demo::ITEM_BAG));
    ASSERT_NE(nullptr, bag);
    ASSERT_NE(nullptr, bag->GetItemBag());
    EXPECT_EQ(20, bag->GetItemBag()->GetSize());
    MemDelete(pool);
}

// Every item is worth what the demo's vendor pays for it: an item worth
// nothing is one the vendor refuses, so it could not be sold.
TEST(DemoWorld, EveryItemIsWorthWhatTheVendorPays) {
    Content::CPool* pool = LoadWorldContent();
    ASSERT_NE(nullptr, pool);
    for (uint32_t id = Demo::ITEM_SWORD; id <= Demo::ITEM_BAG; ++id) {
        SCOPED_TRACE(id);
        const auto* item = Content::ContentDefCast<Content::CItemDef>(pool->FindByDataId(Content::CItemDef::TYPE, id));
        ASSERT_NE(nullptr, item);
        EXPECT_GT(Demo::ItemValue(id), 0u);
        EXPECT_EQ(Demo::ItemValue(id), ConstItem::GetItemValue(item));
    }
    MemDelete(pool);
}

namespace {

// The character view turns a model's -y to the agent's facing, and the
// previews and the paper doll look at it from -y: the hero and the wolf
// face -y, the previews' camera stands before the hero, and the hero fits
// the paper doll's frame of its race (0: up to 72 above the feet).
TEST(DemoWorld, TheCharacterModelsFaceMinusYAndTheHeroFitsItsDoll) {
    // The models name their material and textures by archive ids.
    FileTest::CDefaultArchive archive;
    ASSERT_TRUE(archive.IsOpen());
    ModelTest::CMemoryAssets assets;
    for (const Demo::WorldFile& file : Demo::WorldFiles()) {
        if (file.id == Demo::FILE_MODEL_HERO)
            assets.Put(u"hero.mdl", file.bytes);
        if (file.id == Demo::FILE_MODEL_WOLF)
            assets.Put(u"wolf.mdl", file.bytes);
    }
    const auto load = [](const wchar* path) {
        return ModelCreate(path, NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
    };
    NModel::CModel* hero = load(u"hero.mdl");
    NModel::CModel* wolf = load(u"wolf.mdl");
    ASSERT_TRUE(hero && hero->IsReady());
    ASSERT_TRUE(wolf && wolf->IsReady());
    const auto bone = [](NModel::CModel* model, const char* name) {
        return model->GetBoneWorldPositionByToken(model->GetBoneTokenByName(name));
    };
    const Vec3 camera = bone(hero, "bodycam");
    EXPECT_LT(camera.y, -100.0f);
    EXPECT_NEAR(0.0f, camera.x, 1e-3f);
    const Vec3 head = bone(wolf, "head"), tail = bone(wolf, "tail");
    EXPECT_LT(head.y, -10.0f);
    EXPECT_GT(tail.y, 10.0f);
    EXPECT_NEAR(0.0f, head.x, 1e-3f);
    // The target's portrait frames the wolf's head by its face points: the
    // camera before the head, a portrait's distance away, aimed at the head.
    const Vec3 faceCamera = bone(wolf, "facecam"), faceAim = bone(wolf, "faceaim");
    EXPECT_LT(faceCamera.y, head.y - 30.0f);
    const float distance = std::sqrt((faceCamera.x - faceAim.x) * (faceCamera.x - faceAim.x) +
                                     (faceCamera.y - faceAim.y) * (faceCamera.y - faceAim.y) +
                                     (faceCamera.z - faceAim.z) * (faceCamera.z - faceAim.z));
    EXPECT_GT(distance, 40.0f);
    EXPECT_LT(distance, 100.0f);
    EXPECT_NEAR(head.y - 8.0f, faceAim.y, 6.0f) << "the aim is the head's middle";
    EXPECT_NEAR(head.z, faceAim.z, 6.0f);
    Vec3 low{}, high{};
    ASSERT_TRUE(hero->GetBoundingBox(&low, &high));
    EXPECT_GT(low.z, -72.0f) << "the head's top";
    EXPECT_LT(low.z, -60.0f) << "not shrunk beyond a person's size";
    EXPECT_NEAR(0.0f, high.z, 0.5f) << "the feet";
    hero->Release();
    wolf->Release();
}

// A hit on a character that is busy (casting, moving, emoting) plays the
// additive flinch of its stance on the additive layer; every character
// model holds it for each stance the view can be in.
TEST(DemoWorld, EveryCharacterModelFlinchesInEveryStance) {
    FileTest::CDefaultArchive archive;
    ASSERT_TRUE(archive.IsOpen());
    ModelTest::CMemoryAssets assets;
    for (const Demo::WorldFile& file : Demo::WorldFiles()) {
        if (file.id == Demo::FILE_MODEL_HERO)
            assets.Put(u"hero.mdl", file.bytes);
        if (file.id == Demo::FILE_MODEL_WOLF)
            assets.Put(u"wolf.mdl", file.bytes);
    }
    for (const wchar* path : {u"hero.mdl", u"wolf.mdl"}) {
        NModel::CModel* model = ModelCreate(path, NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
        ASSERT_TRUE(model && model->IsReady());
        for (const uint8_t stance : {AgentView::AV_STANCE_UNARMED, AgentView::AV_STANCE_WEAPON,
                                     AgentView::AV_STANCE_HEAVY}) {
            TestSupport::CLogLines log;
            const uint64_t token = AgentView::AvFlinchToken(stance);
            NModel::CModelAnimRequest request;
            request.Set(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
            NModel::IAnimationControl* control = nullptr;
            model->PlayAnimationGetControl(AgentView::AV_ANIM_LAYER_ADDITIVE, &request, &control);
            EXPECT_TRUE(control) << std::string(path, path + 4) << " " << stance;
            EXPECT_EQ(0u, log.Count("Missing anim or fallbacks", LOG_ERROR)) << std::string(path, path + 4) << " "
                                                                              << stance;
        }
        model->Release();
    }
}

// Every race's body plays the poses the front end asks of its previews:
// the character list's idle and the pose the creation's profession scenes
// start.
TEST(DemoWorld, EveryBodyPlaysThePreviewsPoses) {
    FileTest::CDefaultArchive archive;
    ASSERT_TRUE(archive.IsOpen());
    ModelTest::CMemoryAssets assets;
    std::vector<std::u16string> paths;
    for (const Demo::WorldFile& file : Demo::WorldFiles())
        if (file.id >= Demo::FILE_MODEL_BODY_FIRST &&
            file.id < Demo::FILE_MODEL_BODY_FIRST + Demo::WORLD_BODY_RACES * Demo::WORLD_BODY_SEXES) {
            const std::string name = "body" + std::to_string(file.id) + ".mdl";
            paths.emplace_back(name.begin(), name.end());
            assets.Put(paths.back().c_str(), file.bytes);
        }
    ASSERT_EQ(size_t{Demo::WORLD_BODY_RACES * Demo::WORLD_BODY_SEXES}, paths.size());
    const struct {
        uint32_t low, high;
    } poses[] = {{static_cast<uint32_t>(CHAR_PREVIEW_IDLE_ANIMATION),
                  static_cast<uint32_t>(CHAR_PREVIEW_IDLE_ANIMATION >> 32)},
                 {0x5859B4F5, 5145}};
    for (const std::u16string& path : paths)
        for (const auto& pose : poses) {
            SCOPED_TRACE(std::string(path.begin(), path.end()) + " " + std::to_string(pose.high));
            NModel::CModel* model =
                ModelCreate(path.c_str(), NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
            ASSERT_TRUE(model && model->IsReady());
            TestSupport::CLogLines log;
            NModel::CModelAnimRequest request;
            request.Set(pose.low, pose.high);
            NModel::IAnimationControl* control = nullptr;
            model->PlayAnimationGetControl(0, &request, &control);
            EXPECT_TRUE(control);
            EXPECT_EQ(0u, log.Count("Missing anim or fallbacks", LOG_ERROR));
            model->Release();
        }
}

// The map file's fuzz target replays the demo's map as one of its inputs:
// the corpus file is the map the demo writes now. VL_WRITE_DEMO_INPUTS=1
// writes it afresh.
TEST(DemoWorld, TheMapFuzzTargetsCorpusHoldsTheDemosMap) {
    const std::vector<uint8_t> map = Demo::WorldMapFile();
    ASSERT_FALSE(map.empty());
    const char* path = VL_MAP_FUZZ_DEMO_INPUT;
    if (const char* write = getenv("VL_WRITE_DEMO_INPUTS"); write && !strcmp(write, "1")) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(map.data()), static_cast<std::streamsize>(map.size()));
        ASSERT_TRUE(out.good()) << path;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(stored == map) << path << " is not the demo's map: run this test with VL_WRITE_DEMO_INPUTS=1";
}

// The archive keeps one file an id: a file of the world and one of its
// sounds under one id would leave one of them unread.
TEST(DemoWorld, EveryFileOfTheDemoHasAnIdOfItsOwn) {
    std::map<uint32_t, int> seen;
    for (const std::vector<Demo::WorldFile>& files : {Demo::WorldFiles(), Demo::SoundFiles()})
        for (const Demo::WorldFile& file : files)
            EXPECT_EQ(1, ++seen[file.id]) << "file id 0x" << std::hex << file.id << " is given twice";
}

}  // namespace
