// The creation scenes: every scene file the creation screen loads is there
// and reads as a scene; the profession scenes show the hero in screen
// space, ask for the screen's preview model and load it again when told;
// the shared scene stands the five races' bodies and, once a race and sex
// is chosen, that race's man and woman, and gives the steps its actors'
// screen points.

#include "Tests/Demo/DemoWorld.h"

#include "Engine/Cinema/CinContentTestSupport.h"
#include "Engine/Cinema/CinModel.h"
#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinScriptFunctions.h"
#include "Engine/Cinema/CinSequence.h"
#include "Game/Ui/Scenes/ScnCharCreate.h"
#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Script/Script.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const Cinema::PropertyData* Static(const Cinema::TrackGroupData& group, uint8_t type) {
    for (uint32_t i = 0; i < group.prop.count; ++i)
        if (group.prop.data[i].type == type)
            return &group.prop.data[i];
    return nullptr;
}

const Demo::WorldFile* FileOf(const std::vector<Demo::WorldFile>& files, const wchar* name) {
    const wchar path[3] = {name[0], name[1], 0};
    const uint32_t id = FileConvertPathToId(path, nullptr);
    for (const Demo::WorldFile& file : files)
        if (file.id == id)
            return &file;
    return nullptr;
}

const Cinema::TrackGroupData* GroupOf(const Cinema::SequenceData& sequence, uint64_t name) {
    for (uint32_t g = 0; g < sequence.trackGroup.count; ++g)
        if (sequence.trackGroup.data[g].name == name)
            return &sequence.trackGroup.data[g];
    return nullptr;
}

constexpr uint64_t RACE_ACTORS[5] = {0x00000004DA195661, 0x00000004DB290503, 0x00000004CCE0B6A8,
                                     0x0000000026D749EE, 0x00001332641B3333};

TEST(DemoCreation, EveryProfessionSceneShowsTheHeroAsThePreview) {
    const std::vector<Demo::WorldFile> files = Demo::WorldFiles();
    wchar hero[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(Demo::FILE_MODEL_HERO, hero));
    uint32_t checked = 0;
    for (uint32_t profession = 0; profession < Ui::CHAR_CREATE_PROFESSION_SCENES; ++profession) {
        if (!Ui::CHAR_CREATE_PROFESSION_SCENE_FILES[profession][0])
            continue;
        SCOPED_TRACE(profession);
        const Demo::WorldFile* found = FileOf(files, Ui::CHAR_CREATE_PROFESSION_SCENE_FILES[profession]);
        ASSERT_TRUE(found);
        Cinema::CSceneFile scene;
        ASSERT_TRUE(scene.LoadFromMemory(static_cast<uint32_t>(found->bytes.size()), found->bytes.data()));
        ASSERT_EQ(1u, scene.SequenceCount());
        const Cinema::SequenceData* sequence = scene.GetSequence(scene.StartingSequence());
        ASSERT_TRUE(sequence);
        EXPECT_GT(sequence->length, 3600.0f);
        const Cinema::TrackGroupData* model = GroupOf(*sequence, Demo::CREATION_MODEL_CONTENT);
        ASSERT_TRUE(model);
        EXPECT_EQ(Cinema::CIN_KIND_MODEL, model->type);
        const Cinema::PropertyData* file = Static(*model, 37);
        ASSERT_TRUE(file);
        EXPECT_EQ(std::u16string(hero), NPackFile::PackReadString(file->pathVal));
        const Cinema::PropertyData* screenSpace = Static(*model, 43);
        ASSERT_TRUE(screenSpace);
        EXPECT_EQ(1u, screenSpace->value);
        const Cinema::PropertyData* actor = Static(*model, 50);
        ASSERT_TRUE(actor);
        EXPECT_EQ(Ui::CHAR_CREATE_ACTOR_PREVIEW, actor->value);
        uint32_t scriptBytes = 0;
        EXPECT_TRUE(scene.FindScript(Ui::CHAR_CREATE_SCRIPT_MODEL_CHANGED, &scriptBytes));
        EXPECT_GT(scriptBytes, 0u);
        ++checked;
    }
    EXPECT_EQ(8u, checked);
}

// The shared scene's actors: the race step's five and the sex step's ten,
// each a body file of its own, every one a model that exists.
TEST(DemoCreation, TheSharedSceneStandsABodyOfItsOwnForEveryRaceAndSex) {
    const std::vector<Demo::WorldFile> files = Demo::WorldFiles();
    std::set<std::u16string> modelFiles;
    for (const Demo::WorldFile& file : files) {
        wchar path[FILE_ID_PATH_CHARS];
        if (FileMakeIdPath(file.id, path))
            modelFiles.insert(path);
    }
    const Demo::WorldFile* found = FileOf(files, Ui::CHAR_CREATE_SHARED_SCENE_FILE);
    ASSERT_TRUE(found);
    Cinema::CSceneFile scene;
    ASSERT_TRUE(scene.LoadFromMemory(static_cast<uint32_t>(found->bytes.size()), found->bytes.data()));
    const Cinema::SequenceData* sequence = scene.GetSequence(scene.StartingSequence());
    ASSERT_TRUE(sequence);
    EXPECT_FALSE(GroupOf(*sequence, Demo::CREATION_MODEL_CONTENT)) << "the hero stands in the shared scene";
    std::vector<uint64_t> actors(RACE_ACTORS, RACE_ACTORS + 5);
    for (uint32_t race = 0; race < 5; ++race)
        for (uint32_t sex = 0; sex < 2; ++sex)
            actors.push_back(CharCreateRaceSexToken(race, sex, false, false));
    std::set<std::u16string> pairBodies;
    for (size_t i = 0; i < actors.size(); ++i) {
        SCOPED_TRACE(i);
        const Cinema::TrackGroupData* model = GroupOf(*sequence, actors[i]);
        ASSERT_TRUE(model);
        EXPECT_EQ(Cinema::CIN_KIND_MODEL, model->type);
        const Cinema::PropertyData* file = Static(*model, 37);
        ASSERT_TRUE(file);
        const std::u16string path = NPackFile::PackReadString(file->pathVal);
        EXPECT_TRUE(modelFiles.count(path)) << "a body without its file";
        if (i >= 5)
            pairBodies.insert(path);
        const Cinema::PropertyData* screenSpace = Static(*model, 43);
        ASSERT_TRUE(screenSpace);
        EXPECT_EQ(1u, screenSpace->value);
        EXPECT_FALSE(Static(*model, 50)) << "the steps' figures are the scene's own";
    }
    EXPECT_EQ(10u, pairBodies.size()) << "bodies shared between races or sexes";
    // The five race figures show five different bodies too.
    std::set<std::u16string> raceBodies;
    for (const uint64_t actor : RACE_ACTORS)
        raceBodies.insert(NPackFile::PackReadString(Static(*GroupOf(*sequence, actor), 37)->pathVal));
    EXPECT_EQ(5u, raceBodies.size());
    EXPECT_TRUE(sequence->updateScript);
    uint32_t bytes = 0;
    EXPECT_TRUE(scene.FindScript(sequence->updateScript, &bytes));
    EXPECT_TRUE(scene.FindScript(0x0039E9A266F850A7, &bytes));
}

uint64_t s_now = 7000000000ull;
uint64_t Now() {
    return s_now;
}

// The shared scene played: the chosen token brings figures forward and
// sends the others out of sight; the projection names each actor's point.
class DemoCreationStage : public ::testing::Test {
protected:
    void SetUp() override {
        Cinema::CinSetTimeSourceForTest(Now);
        Cinema::CinModelsSet(&models);
        script = ScriptContextCreate();
        Cinema::CinRegisterScriptFunctions(script);
        host.script = script;
        const std::vector<Demo::WorldFile> files = Demo::WorldFiles();
        const Demo::WorldFile* found = FileOf(files, sceneFile);
        ASSERT_TRUE(found);
        bytes = found->bytes;
        scene = new Cinema::CScene(&host);
        scene->AddRef();
        ASSERT_TRUE(scene->LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr));
        scene->UpdateState();
        scene->UpdateState();
        scene->Play(0);
        Frame();
        // The models' first five draws settle their anchors (at their base
        // scale); from then on their scale is the tracks' and the scripts'.
        for (int draw = 0; draw < 5; ++draw)
            scene->RenderPass(1);
        if (sceneFile == Ui::CHAR_CREATE_SHARED_SCENE_FILE)
            Step(u"StartRace");
    }
    void Step(const wchar* event) {
        scene->RunScript(TokenFromString(event), 0);
        Frame();
    }
    void TearDown() override {
        // The test's reference and the one a context's list would hold.
        if (scene) {
            scene->Release();
            scene->Release();
        }
        script->Release();
        Cinema::CinModelsSet(nullptr);
        Cinema::CinSetTimeSourceForTest(nullptr);
    }
    void Frame() {
        s_now += 1000000;
        scene->UpdateState();
    }
    void Choose(uint64_t token) {
        scene->SetVariableToken(TokenFromString(u"RaceGenderS"), token);
        Frame();
    }
    Cinema::CModelContent* Figure(uint64_t actor) {
        Cinema::CContent* c = scene->Current()->FindContent(actor);
        return c && c->GetKind() == Cinema::CIN_KIND_MODEL ? static_cast<Cinema::CModelContent*>(c) : nullptr;
    }
    // The scale the figure is drawn at.
    float DrawnScale(uint64_t actor) {
        Cinema::CModelContent* figure = Figure(actor);
        return figure ? figure->Scale() : -1.0f;
    }
    // In front: at no less than a tenth of its size.
    bool InFront(uint64_t actor) {
        const float scale = DrawnScale(actor);
        EXPECT_GE(scale, 0.0f) << "no figure " << std::hex << actor;
        return scale > 0.1f;
    }
    // The scene file's two characters.
    const wchar* sceneFile = Ui::CHAR_CREATE_SHARED_SCENE_FILE;
    CinTest::ScreenHost host;
    CinTest::ModelsStub models;
    Script::IContext* script = nullptr;
    std::vector<uint8_t> bytes;
    Cinema::CScene* scene = nullptr;
};

TEST_F(DemoCreationStage, TheChosenTokenBringsTheRaceRowOrOneRacesPairForward) {
    const auto pair = [](uint32_t race, uint32_t sex) { return CharCreateRaceSexToken(race, sex, false, false); };
    // The race step: the five races in front, no pair.
    Choose(RACE_ACTORS[3]);
    for (uint32_t race = 0; race < 5; ++race) {
        SCOPED_TRACE(race);
        EXPECT_TRUE(InFront(RACE_ACTORS[race]));
        EXPECT_FALSE(InFront(pair(race, 0)));
        EXPECT_FALSE(InFront(pair(race, 1)));
    }
    // The sex step of race 3 with its woman chosen: the row aside, that
    // race's man and woman in front.
    Step(u"Next");
    Choose(CharCreateRaceSexToken(3, 1, true, false));
    for (uint32_t race = 0; race < 5; ++race) {
        SCOPED_TRACE(race);
        EXPECT_FALSE(InFront(RACE_ACTORS[race]));
        EXPECT_EQ(race == 3, InFront(pair(race, 0)));
        EXPECT_EQ(race == 3, InFront(pair(race, 1)));
    }
    // Back on the race step with another race: the row again, the pair aside.
    Step(u"Prev");
    EXPECT_TRUE(InFront(RACE_ACTORS[3]));
    EXPECT_FALSE(InFront(pair(3, 1)));
    Choose(RACE_ACTORS[0]);
    EXPECT_TRUE(InFront(RACE_ACTORS[3]));
    EXPECT_FALSE(InFront(pair(3, 1)));
}

// The projection accepts every actor, and gives no point for one whose
// figure has not been drawn yet (here none is drawn: no screen point), nor
// for an unknown one: a point worked out from an undrawn figure's (0, 0)
// threw the hit areas under the bottom bar until the figures were drawn.
TEST_F(DemoCreationStage, TheProjectionGivesNoPointForAFigureNotDrawnYetNorForAnUnknownActor) {
    std::vector<uint64_t> actors(RACE_ACTORS, RACE_ACTORS + 5);
    for (uint32_t race = 0; race < 5; ++race)
        for (uint32_t sex = 0; sex < 2; ++sex)
            actors.push_back(CharCreateRaceSexToken(race, sex, false, false));
    const auto project = [&](uint64_t actor, float* x, float* y) {
        scene->SetVariableToken(0x000005685CB18654, actor);
        const uint32_t accepted = scene->RunScript(0x0039E9A266F850A7, actor);
        scene->GetVariableFloat(394968, x);
        scene->GetVariableFloat(394969, y);
        return accepted;
    };
    for (const uint64_t actor : actors) {
        float x = 1, y = 1;
        EXPECT_EQ(1u, project(actor, &x, &y));
        EXPECT_NEAR(0.0f, x, 1e-6f) << std::hex << actor;
        EXPECT_NEAR(0.0f, y, 1e-6f) << std::hex << actor;
    }
    float x = 1, y = 1;
    project(0x1234, &x, &y);
    EXPECT_NEAR(0.0f, x, 1e-6f);
    EXPECT_NEAR(0.0f, y, 1e-6f);
}

// Past the sex step the screen ends the shared scene: it fades out and
// stops, leaving the profession scene's hero in view; back on the sex step
// it plays again and shows its figures in full.
TEST_F(DemoCreationStage, EndFadesTheSceneOutAndStops) {
    ASSERT_TRUE(scene->IsPlaying());
    Step(u"End");
    for (int frame = 0; frame < 100 && scene->IsPlaying(); ++frame)
        Frame();
    EXPECT_FALSE(scene->IsPlaying());
    scene->Play(0);
    Step(u"StartGender");
    EXPECT_TRUE(scene->IsPlaying());
    EXPECT_FLOAT_NEAR(1.0f, scene->Current()->GetFade());
}

// A profession scene stands the hero at the doll's scale the screen sets
// each frame (the race's build times the chosen height), at the track's
// scale before the screen sets one.
class DemoCreationProfession : public DemoCreationStage {
protected:
    DemoCreationProfession() { sceneFile = Ui::CHAR_CREATE_PROFESSION_SCENE_FILES[1]; }
};

// Another profession chosen, the screen ends the old profession's scene
// and begins the new one's: the old one fades out and stops, so that one
// hero is drawn; chosen again, it begins at once in full.
TEST_F(DemoCreationProfession, AnEndedSceneStopsAndBeginsAgainInFull) {
    ASSERT_TRUE(scene->IsPlaying());
    Step(u"End");
    for (int frame = 0; frame < 100 && scene->IsPlaying(); ++frame)
        Frame();
    EXPECT_FALSE(scene->IsPlaying());
    scene->Play(0);
    Step(u"Begin");
    Step(u"Next");
    EXPECT_TRUE(scene->IsPlaying());
    ASSERT_TRUE(Figure(Demo::CREATION_MODEL_CONTENT));
    EXPECT_FLOAT_NEAR(1.0f, Figure(Demo::CREATION_MODEL_CONTENT)->Opacity());
}

// The hero stands as the doll the screen sets: turned by its yaw, leant by
// its pitch (radians), raised by its z, and brought towards the camera by a
// y below 0 (the close-up), a share of the way, without leaving its place
// across the picture; coming near, its feet come down towards their
// unraised line, so that it grows upwards from about where it stood.
TEST_F(DemoCreationProfession, TheHeroStandsAtTheDollsPlaceTurnAndPitch) {
    Frame();
    Cinema::CModelContent* hero = Figure(Demo::CREATION_MODEL_CONTENT);
    ASSERT_TRUE(hero);
    float rest[3];
    hero->Position(rest);
    const float restYaw = hero->Yaw(), restPitch = hero->Pitch();
    // Screen space: x across, y away from the camera, z down from -10000;
    // the camera stands 300 before the figures.
    const auto distance = [](const float at[3]) { return 300.0f + at[1]; };
    const auto across = [&](const float at[3]) { return at[0] / distance(at); };
    const auto feet = [&](const float at[3]) { return -(at[2] + 10000.0f) / distance(at); };
    constexpr float NEAR_SHARE = 0.65f;
    const struct {
        float x, y, z, yaw, pitch;
    } DOLLS[] = {{0, 0, 22, 0, 0}, {-2.8f, -150, 9, 0, 0.1f}, {0, 0, 0, 90, 0}, {-2, -83, 23, -30, 0.05f}};
    for (const auto& doll : DOLLS) {
        SCOPED_TRACE(doll.y);
        for (const auto& [name, value] :
             {std::pair{u"dollax", doll.x}, std::pair{u"dollay", doll.y}, std::pair{u"dollaz", doll.z},
              std::pair{u"dollayaw", doll.yaw}, std::pair{u"dollapitch", doll.pitch}})
            scene->SetVariableFloat(TokenFromString(name), value);
        Frame();
        float at[3];
        hero->Position(at);
        EXPECT_NEAR(rest[1] + doll.y * NEAR_SHARE, at[1], 0.01f) << "towards the camera";
        // The feet's line on the picture: raised by z at the camera's
        // distance, by z r^3 nearer (r the distance's share of 300).
        const float r = distance(at) / 300.0f;
        EXPECT_NEAR(feet(rest) + doll.z * r * r * r / 300.0f, feet(at), 1e-4f) << "up";
        // Where it stood, moved only by the doll's own x.
        EXPECT_NEAR(across(rest) + doll.x / distance(at), across(at), 0.002f) << "across the picture";
        EXPECT_NEAR(restYaw + doll.yaw * 3.14159265f / 180.0f, hero->Yaw(), 1e-4f);
        EXPECT_NEAR(restPitch + doll.pitch, hero->Pitch(), 1e-4f);
    }
}

TEST_F(DemoCreationProfession, TheHeroStandsAtTheDollsScale) {
    Frame();
    const float unscaled = DrawnScale(Demo::CREATION_MODEL_CONTENT);
    ASSERT_GT(unscaled, 0.0f);
    for (const float doll : {0.9f, 1.54f, 0.99f}) {
        SCOPED_TRACE(doll);
        scene->SetVariableFloat(TokenFromString(u"dollascale"), doll);
        Frame();
        EXPECT_FLOAT_NEAR(unscaled * doll, DrawnScale(Demo::CREATION_MODEL_CONTENT));
    }
}

}  // namespace
