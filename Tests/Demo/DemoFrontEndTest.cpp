// The front end's data: every scene the login page, the character list and
// character creation load is in the demo's files and shows the island
// through a moving camera, lit by lights of its own sequence; the character
// list's scene shows the selected character and follows the screen's
// scripts; the island's texture and the loading picture decode.

#include "Tests/Demo/DemoFrontEnd.h"

#include "Engine/Cinema/CinModel.h"
#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/File3/FileTestSupport.h"
#include "Game/Ui/Scenes/ScnCharCreate.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Token/Token.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Checks the front end's files by reading their packed bytes back with the engine's own loaders.
// Each test builds the file list afresh; three of them index it by id, while the last puts the
// island's bytes under a path of its own. The scene tests load a CSceneFile from memory, take its
// starting sequence, and follow the names and paths stored in its groups to other groups and
// files. Their pointers lead into the scene and the file list, so both have to outlive the checks.
constexpr uint8_t KIND_CAMERA = 2, KIND_DIRECTIONAL_LIGHT = 6;
constexpr uint8_t STATIC_LIGHT0 = 7, STATIC_FILE = 37, STATIC_SCREEN_SPACE = 43, STATIC_ACTOR = 50;
constexpr uint8_t TRACK_X = 24;

// Gives the group's first property of this type, or null when it has none, so callers test the
// result before reading value or pathVal.
const Cinema::PropertyData* Static(const Cinema::TrackGroupData& group, uint8_t type) {
    for (uint32_t i = 0; i < group.prop.count; ++i)
        if (group.prop.data[i].type == type)
            return &group.prop.data[i];
    return nullptr;
}

// Compares group names, which are numbers: a property can hold such a name as its value, and this
// resolves it within the same sequence. Null means that the sequence has no such group.
const Cinema::TrackGroupData* Group(const Cinema::SequenceData& sequence, uint64_t name) {
    for (uint32_t g = 0; g < sequence.trackGroup.count; ++g)
        if (sequence.trackGroup.data[g].name == name)
            return &sequence.trackGroup.data[g];
    return nullptr;
}

// The map points at the elements of files and copies nothing, so the vector must outlive it and
// must not grow meanwhile. If two files shared an id, the later one would be found.
std::map<uint32_t, const Demo::WorldFile*> ById(const std::vector<Demo::WorldFile>& files) {
    std::map<uint32_t, const Demo::WorldFile*> byId;
    for (const Demo::WorldFile& file : files)
        byId[file.id] = &file;
    return byId;
}

// The scene constants hold two characters and no terminator; the copy adds the zero that ends the
// path.
uint32_t IdOf(const wchar (&name)[2]) {
    const wchar path[3] = {name[0], name[1], 0};
    return FileConvertPathToId(path, nullptr);
}

std::u16string IdPath(uint32_t id) {
    wchar path[FILE_ID_PATH_CHARS];
    return FileMakeIdPath(id, path) ? std::u16string(path) : std::u16string();
}

TEST(DemoFrontEnd, EveryFrontEndSceneShowsTheIslandThroughAMovingCamera) {
    const std::vector<Demo::WorldFile> files = Demo::WorldFiles();
    const auto byId = ById(files);
    constexpr wchar SELECT[2] = {0x2040, 0x0107};
    std::vector<std::pair<std::string, uint32_t>> scenes = {{"login", Demo::FRONT_END_LOGIN_SCENE_FILE},
                                                            {"character list", IdOf(SELECT)},
                                                            {"creation", IdOf(Ui::CHAR_CREATE_SHARED_SCENE_FILE)}};
    for (uint32_t p = 0; p < Ui::CHAR_CREATE_PROFESSION_SCENES; ++p)
        if (Ui::CHAR_CREATE_PROFESSION_SCENE_FILES[p][0])
            scenes.push_back({"profession " + std::to_string(p), IdOf(Ui::CHAR_CREATE_PROFESSION_SCENE_FILES[p])});
    ASSERT_TRUE(byId.count(Demo::FILE_MODEL_ISLAND));
    for (const auto& [what, id] : scenes) {
        SCOPED_TRACE(what);
        const auto found = byId.find(id);
        // A failed ASSERT leaves the whole test, so the scenes after the first broken one go
        // unchecked; a failed EXPECT lets the loop go on.
        ASSERT_NE(found, byId.end());
        const std::vector<uint8_t>& bytes = found->second->bytes;
        Cinema::CSceneFile scene;
        ASSERT_TRUE(scene.LoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data()));
        const Cinema::SequenceData* sequence = scene.GetSequence(scene.StartingSequence());
        ASSERT_TRUE(sequence);
        EXPECT_GT(sequence->length, 3600.0f);
        const Cinema::TrackGroupData* camera = nullptr;
        const Cinema::TrackGroupData* island = nullptr;
        size_t islandAt = 0, cameras = 0;
        // One pass collects what the checks below need: the number of cameras, the last camera
        // group, and the last model group whose file path is the island's, with its index.
        for (uint32_t g = 0; g < sequence->trackGroup.count; ++g) {
            const Cinema::TrackGroupData& group = sequence->trackGroup.data[g];
            cameras += group.type == KIND_CAMERA;
            if (group.type == KIND_CAMERA)
                camera = &group;
            const Cinema::PropertyData* file = Static(group, STATIC_FILE);
            if (group.type == Cinema::CIN_KIND_MODEL && file &&
                NPackFile::PackReadString(file->pathVal) == IdPath(Demo::FILE_MODEL_ISLAND)) {
                island = &group;
                islandAt = g;
            }
        }
        // One camera, which moves: its x track has keys at different places.
        ASSERT_EQ(1u, cameras);
        // Moving means that the first and the last key of the x track differ. Keys of 0, 5 and 0
        // would not count, nor would a track with a single key.
        bool moves = false;
        for (uint32_t t = 0; t < camera->track.count; ++t) {
            const Cinema::TrackData& track = camera->track.data[t];
            if (track.type == TRACK_X && track.curveKey.count > 1)
                moves = track.curveKey.data[0].value != track.curveKey.data[track.curveKey.count - 1].value;
        }
        EXPECT_TRUE(moves) << "the camera stands still";
        // The island, lit by directional lights of the sequence, drawn
        // before every model that stands in front of it (contents draw from
        // the last to the first).
        ASSERT_TRUE(island);
        // The island's light property stores the name of a group, not an index. Looking it up in
        // this same sequence proves that the light comes with the scene.
        const Cinema::PropertyData* light = Static(*island, STATIC_LIGHT0);
        ASSERT_TRUE(light);
        const Cinema::TrackGroupData* sun = Group(*sequence, light->value);
        ASSERT_TRUE(sun);
        EXPECT_EQ(KIND_DIRECTIONAL_LIGHT, sun->type);
        // The island has to be the last model group. With the island at index 2 of 5, groups 3 and
        // 4 may be lights or a camera but no model.
        for (uint32_t g = islandAt + 1; g < sequence->trackGroup.count; ++g)
            EXPECT_NE(Cinema::CIN_KIND_MODEL, sequence->trackGroup.data[g].type) << "a model drawn under the island";
    }
}

TEST(DemoFrontEnd, TheCharacterListsSceneShowsTheSelectedCharacterAndFollowsTheScreen) {
    const std::vector<Demo::WorldFile> files = Demo::WorldFiles();
    const auto byId = ById(files);
    constexpr wchar SELECT[2] = {0x2040, 0x0107};
    const auto found = byId.find(IdOf(SELECT));
    ASSERT_NE(found, byId.end());
    const std::vector<uint8_t>& bytes = found->second->bytes;
    Cinema::CSceneFile scene;
    ASSERT_TRUE(scene.LoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data()));
    const Cinema::SequenceData* sequence = scene.GetSequence(scene.StartingSequence());
    ASSERT_TRUE(sequence);
    const Cinema::TrackGroupData* actor = Group(*sequence, Demo::FRONT_END_SELECT_MODEL_CONTENT);
    ASSERT_TRUE(actor);
    EXPECT_EQ(Cinema::CIN_KIND_MODEL, actor->type);
    const Cinema::PropertyData* query = Static(*actor, STATIC_ACTOR);
    ASSERT_TRUE(query);
    EXPECT_EQ(Demo::FRONT_END_SELECT_ACTOR, query->value);
    const Cinema::PropertyData* screenSpace = Static(*actor, STATIC_SCREEN_SPACE);
    ASSERT_TRUE(screenSpace);
    EXPECT_EQ(1u, screenSpace->value);
    // The screen runs "QueryModel" when the selection changes; the
    // sequence's update script turns the model.
    uint32_t scriptBytes = 0;
    EXPECT_TRUE(scene.FindScript(TokenFromString(u"QueryModel"), &scriptBytes));
    EXPECT_GT(scriptBytes, 0u);
    // Zero would mean that no update script is set, so this is checked before the name is looked
    // up among the scene's scripts.
    ASSERT_NE(0u, sequence->updateScript);
    EXPECT_TRUE(scene.FindScript(sequence->updateScript, &scriptBytes));
}

TEST(DemoFrontEnd, TheIslandsTextureAndTheLoadingPictureDecode) {
    const std::vector<Demo::WorldFile> files = Demo::FrontEndFiles();
    const auto byId = ById(files);
    for (const uint32_t id : {Demo::FILE_TEXTURE_ISLAND, Demo::FILE_TEXTURE_LOADING}) {
        SCOPED_TRACE(id);
        const auto found = byId.find(id);
        ASSERT_NE(found, byId.end());
        const std::vector<uint8_t>& bytes = found->second->bytes;
        ImgBits bits = nullptr;
        Coord2u dims(0, 0);
        // The decoder hands back the pixels through bits and the size through dims; the test frees
        // the pixels at the end of each pass.
        ASSERT_EQ(1u, GrImageDecode(static_cast<uint32_t>(bytes.size()), bytes.data(), &bits, nullptr, &dims, nullptr,
                                    IMG_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, 0));
        // x & (x - 1) clears the lowest set bit, which leaves 0 for a power of two: 256 & 255 is
        // 0, but 384 & 383 is 256. Zero would pass that test too, so each side is first checked to
        // be non-zero.
        EXPECT_TRUE(dims.x && !(dims.x & (dims.x - 1)) && dims.y && !(dims.y & (dims.y - 1)));
        ImgMemFree(bits);
    }
    const auto island = byId.find(Demo::FILE_MODEL_ISLAND);
    ASSERT_NE(island, byId.end());
    EXPECT_FALSE(island->second->bytes.empty());
}

// The island loads as a model through the program's own reader, as the
// scenes load it.
TEST(DemoFrontEnd, TheIslandIsAModelTheReaderTakes) {
    FileTest::CDefaultArchive archive;
    ASSERT_TRUE(archive.IsOpen());
    // ModelCreate is given only a path, so the bytes are first put in the memory assets under that
    // same name.
    ModelTest::CMemoryAssets assets;
    for (const Demo::WorldFile& file : Demo::FrontEndFiles())
        if (file.id == Demo::FILE_MODEL_ISLAND)
            assets.Put(u"island.mdl", file.bytes);
    NModel::CModel* island = ModelCreate(u"island.mdl", NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(island && island->IsReady());
    island->Release();
}

}  // namespace
