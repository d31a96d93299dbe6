// The creation scenes: every scene file the creation screen loads is there,
// reads as a scene, and shows the hero in screen space; the profession
// scenes ask for the screen's preview model and load it again when told.

#include "Tests/Demo/DemoWorld.h"

#include "Engine/Cinema/CinModel.h"
#include "Engine/Cinema/CinSceneFile.h"
#include "Game/Ui/Scenes/ScnCharCreate.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackChunkData.h"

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

TEST(DemoCreation, EverySceneTheScreenLoadsShowsTheHero) {
    std::map<uint32_t, const Demo::WorldFile*> byId;
    const std::vector<Demo::WorldFile> files = Demo::WorldFiles();
    for (const Demo::WorldFile& file : files)
        byId[file.id] = &file;
    wchar hero[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(Demo::FILE_MODEL_HERO, hero));

    auto check = [&](const wchar (&name)[2], bool preview) {
        const wchar path[3] = {name[0], name[1], 0};
        const auto found = byId.find(FileConvertPathToId(path, nullptr));
        ASSERT_NE(found, byId.end());
        const std::vector<uint8_t>& bytes = found->second->bytes;
        Cinema::CSceneFile scene;
        ASSERT_TRUE(scene.LoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data()));
        ASSERT_EQ(1u, scene.SequenceCount());
        const Cinema::SequenceData* sequence = scene.GetSequence(scene.StartingSequence());
        ASSERT_TRUE(sequence);
        EXPECT_GT(sequence->length, 3600.0f);
        const Cinema::TrackGroupData* model = nullptr;
        for (uint32_t g = 0; g < sequence->trackGroup.count; ++g)
            if (sequence->trackGroup.data[g].name == Demo::CREATION_MODEL_CONTENT)
                model = &sequence->trackGroup.data[g];
        ASSERT_TRUE(model);
        EXPECT_EQ(Cinema::CIN_KIND_MODEL, model->type);
        const Cinema::PropertyData* file = Static(*model, 37);
        ASSERT_TRUE(file);
        EXPECT_EQ(std::u16string(hero), NPackFile::PackReadString(file->pathVal));
        const Cinema::PropertyData* screenSpace = Static(*model, 43);
        ASSERT_TRUE(screenSpace);
        EXPECT_EQ(1u, screenSpace->value);
        const Cinema::PropertyData* actor = Static(*model, 50);
        uint32_t scriptBytes = 0;
        const uint8_t* script = scene.FindScript(Ui::CHAR_CREATE_SCRIPT_MODEL_CHANGED, &scriptBytes);
        if (preview) {
            ASSERT_TRUE(actor);
            EXPECT_EQ(Ui::CHAR_CREATE_ACTOR_PREVIEW, actor->value);
            EXPECT_TRUE(script);
            EXPECT_GT(scriptBytes, 0u);
        } else {
            EXPECT_FALSE(actor);
            EXPECT_FALSE(script);
        }
    };
    {
        SCOPED_TRACE("shared");
        check(Ui::CHAR_CREATE_SHARED_SCENE_FILE, false);
    }
    for (uint32_t profession = 0; profession < Ui::CHAR_CREATE_PROFESSION_SCENES; ++profession) {
        if (!Ui::CHAR_CREATE_PROFESSION_SCENE_FILES[profession][0])
            continue;
        SCOPED_TRACE(profession);
        check(Ui::CHAR_CREATE_PROFESSION_SCENE_FILES[profession], true);
    }
}

}  // namespace
