// The scenes behind the character creation screen: one sequence holding the
// island's backdrop and, in front of it, the hero, drawn in screen space by
// the default camera in the middle of the picture, lit by two directional
// lights. The race and sex steps show the
// hero's model file; the profession scenes ask the screen for its preview
// model and load it again whenever the screen says that the preview
// changed.

#include "Tests/Demo/DemoWorld.h"

#include "Engine/Cinema/CinModel.h"
#include "Engine/Cinema/CinSceneFileTestSupport.h"
#include "Game/Ui/Scenes/ScnCharCreate.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Demo/DemoFrontEnd.h"

namespace Demo {

namespace {

// Statics and tracks of the model content.
constexpr uint8_t STATIC_LIGHT0 = 7, STATIC_FILE = 37, STATIC_SCREEN_SPACE = 43, STATIC_ACTOR = 50;
constexpr uint8_t TRACK_X = 24, TRACK_HEIGHT = 25, TRACK_YAW = 29, TRACK_SCALE = 30;
// Directional lights: their kind and the tracks of their direction (in
// degrees); their colour is white by default.
constexpr uint8_t KIND_DIRECTIONAL_LIGHT = 6;
constexpr uint8_t TRACK_LIGHT_ELEVATION = 27, TRACK_LIGHT_YAW = 29;
// The script function that loads a model content again.
constexpr uint16_t FUNCTION_RELOAD_MODEL = 15;

// Long enough to stay on the screen for as long as anyone creates.
constexpr float SEQUENCE_SECONDS = 86400.0f;
// The backdrop's contents follow the hero's and its lights'.
constexpr uint64_t CREATION_BACKDROP_CONTENT = 16;

CinTest::Track Constant(uint8_t type, float value) {
    CinTest::Track track;
    track.type = type;
    track.curve = {{0.0f, value, 0.0f, 0.0f}};
    return track;
}

std::vector<uint8_t> Scene(bool preview) {
    wchar hero[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(FILE_MODEL_HERO, hero))
        return {};
    CinTest::Group model;
    model.name = CREATION_MODEL_CONTENT;
    model.kind = Cinema::CIN_KIND_MODEL;
    model.props = {{STATIC_FILE, 0, hero}, {STATIC_SCREEN_SPACE, 1, u""}};
    // A key light from the camera, above it, and a weaker one from behind.
    std::vector<CinTest::Group> lights;
    const float directions[][2] = {{30.0f, 180.0f}, {-30.0f, 0.0f}};
    for (const auto& direction : directions) {
        CinTest::Group light;
        light.name = CREATION_MODEL_CONTENT + 1 + lights.size();
        light.kind = KIND_DIRECTIONAL_LIGHT;
        light.tracks = {Constant(TRACK_LIGHT_ELEVATION, direction[0]), Constant(TRACK_LIGHT_YAW, direction[1])};
        model.props.push_back({static_cast<uint8_t>(STATIC_LIGHT0 + lights.size()), light.name, u""});
        lights.push_back(light);
    }
    if (preview)
        model.props.push_back({STATIC_ACTOR, Ui::CHAR_CREATE_ACTOR_PREVIEW, u""});
    model.tracks = {Constant(TRACK_X, CREATION_MODEL_X), Constant(TRACK_HEIGHT, CREATION_MODEL_HEIGHT),
                    Constant(TRACK_YAW, CREATION_MODEL_YAW), Constant(TRACK_SCALE, CREATION_MODEL_SCALE)};
    CinTest::Scene scene;
    scene.startingSequence = 1;
    scene.sequences[0].name = 1;
    scene.sequences[0].length = SEQUENCE_SECONDS;
    scene.sequences[0].groups = {model};
    scene.sequences[0].groups.insert(scene.sequences[0].groups.end(), lights.begin(), lights.end());
    // The island behind the hero, drawn before it.
    for (CinTest::Group& group : FrontEndBackdrop(CREATION_BACKDROP_CONTENT))
        scene.sequences[0].groups.push_back(std::move(group));
    if (preview)
        scene.scripts = {{Ui::CHAR_CREATE_SCRIPT_MODEL_CHANGED,
                          CinTest::Code().Token(CREATION_MODEL_CONTENT).Call(FUNCTION_RELOAD_MODEL).End()}};
    return CinTest::Write(scene);
}

uint32_t IdOf(const wchar (&file)[2]) {
    const wchar path[3] = {file[0], file[1], 0};
    return file[0] ? FileConvertPathToId(path, nullptr) : 0;
}

}  // namespace

std::vector<WorldFile> CreationSceneFiles() {
    std::vector<WorldFile> files = {{IdOf(Ui::CHAR_CREATE_SHARED_SCENE_FILE), Scene(false)}};
    const std::vector<uint8_t> profession = Scene(true);
    for (const auto& file : Ui::CHAR_CREATE_PROFESSION_SCENE_FILES)
        if (const uint32_t id = IdOf(file))
            files.push_back({id, profession});
    return files;
}

}  // namespace Demo
