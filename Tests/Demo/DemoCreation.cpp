// The scenes behind the character creation screen: one sequence holding the
// island's backdrop and, in front of it, models drawn in screen space by
// the default camera, lit by two directional lights. The shared scene of
// the race and sex steps stands the five races side by side and, for the
// sex step, the chosen race's man and woman; its update script reads the
// chosen token the steps set and brings the figures it names forward, and
// its projection script gives the steps the screen point of an actor to lay
// a hit area on; past the sex step it stops. The profession scenes show the
// hero where the screen lays its turning control, ask the screen for its
// preview model, load it again whenever the screen says that the preview
// changed, and stand it at the doll's place, turn and scale the screen
// sets; a scene the screen ends (another profession chosen, or back to the
// sex step) fades out and stops, and comes back in full when begun again.

#include "Tests/Demo/DemoWorld.h"

#include "Engine/Cinema/CinModel.h"
#include "Engine/Cinema/CinSceneFileTestSupport.h"
#include "Game/Ui/Scenes/ScnCharCreate.h"
#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"
#include "Services/File3/FileArchive.h"
#include "Services/Script/Script.h"
#include "Services/Token/Token.h"
#include "Tests/Demo/DemoFrontEnd.h"

#include <algorithm>

namespace Demo {

namespace {

// Statics and tracks of the model content.
constexpr uint8_t STATIC_LIGHT0 = 7, STATIC_FILE = 37, STATIC_SCREEN_SPACE = 43, STATIC_ACTOR = 50;
constexpr uint8_t TRACK_X = 24, TRACK_HEIGHT = 25, TRACK_YAW = 29, TRACK_SCALE = 30;
// Directional lights: their kind and the tracks of their direction (in
// degrees); their colour is white by default.
constexpr uint8_t KIND_DIRECTIONAL_LIGHT = 6;
constexpr uint8_t TRACK_LIGHT_ELEVATION = 27, TRACK_LIGHT_YAW = 29;
// Script functions: set a content's scale override, read and
// set a scene variable, a content's screen point, load a model again.
constexpr uint16_t FUNCTION_SET_SCALE = 10, FUNCTION_GET_VARIABLE = 11;
constexpr uint16_t FUNCTION_SET_VARIABLE = 12, FUNCTION_SCREEN_X = 13, FUNCTION_SCREEN_Y = 14;
constexpr uint16_t FUNCTION_RELOAD_MODEL = 15, FUNCTION_FADE_SEQUENCE = 16;
// The scale override multiplies the track's scale.
constexpr uint8_t STATIC_SCALE_MODE = 56, MODE_ADD = 1;
// The position, yaw and pitch overrides add to the tracks'.
constexpr uint8_t STATIC_POSITION_MODE = 54, STATIC_YAW_MODE = 55;
constexpr uint8_t STATIC_PITCH_MODE = 53;
constexpr uint16_t FUNCTION_SET_POSITION = 8, FUNCTION_SET_ROTATION = 9, FUNCTION_SET_PITCH = 25;
constexpr float DEGREES_PER_RADIAN = 57.29578f;
// The default camera stands this far before the figures.
constexpr float CAMERA_DISTANCE = 300.0f;
// The share of the way towards the camera the close-up brings the hero.
constexpr float CLOSE_UP_SHARE = 0.65f;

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

// The stage's variables and scripts the race and sex steps use: the chosen
// token, the actor to project, its screen point and the projection.
constexpr uint64_t STAGE_ACTOR = 0x000005685CB18654, STAGE_PROJECT = 0x0039E9A266F850A7;
constexpr uint64_t STAGE_SCREEN_X = 394968, STAGE_SCREEN_Y = 394969;
// The race step's actors: the tokens it chooses a race by.
constexpr uint64_t RACE_ACTORS[WORLD_BODY_RACES] = {0x00000004DA195661, 0x00000004DB290503, 0x00000004CCE0B6A8,
                                                    0x0000000026D749EE, 0x00001332641B3333};
// The offsets of the steps' hit areas from the point they are laid on (x0
// and y0 of their templates, at a width of 1024), by race, and by race and
// sex: the projection takes them away again at the width of the demo's
// window, so that the areas lie over the figures.
constexpr float RACE_AREA_OFFSETS[WORLD_BODY_RACES][2] = {
    {26.0f, -180.101f}, {-70.0f, 0.0f}, {13.0f, 0.0f}, {-5.0f, -25.0f}, {-5.0f, -57.0f}};
constexpr float SEX_AREA_OFFSETS[WORLD_BODY_RACES][WORLD_BODY_SEXES][2] = {
    {{25.729f, -25.0f}, {-25.729f, -66.0f}}, {{-98.0f, 0.0f}, {56.0f, 0.0f}}, {{-28.0f, 0.0f}, {0.0f, 0.0f}},
    {{-15.0f, -25.0f}, {25.0f, -66.0f}},     {{-15.0f, -25.0f}, {25.0f, -66.0f}}};
constexpr float WINDOW_WIDTH = 1024.0f, WINDOW_HEIGHT = 768.0f, AREA_REFERENCE_WIDTH = 1024.0f;
// Pixels of the window's height a unit of the default camera's covers at
// the figures' depth.
constexpr float PIXELS_PER_UNIT = 2.85f / 768.0f;
// The figures: the race row's spacing, height and scale, the sex step's
// pair; the figures a step does not show shrink out of sight in their
// places; the chosen figure stands a little larger.
constexpr float RACE_SPACING = 72.0f, RACE_HEIGHT = -85.0f, RACE_SCALE = 1.85f;
constexpr float PAIR_SPACING = 50.0f, PAIR_HEIGHT = -90.0f, PAIR_SCALE = 1.9f;
constexpr float HIDDEN_SCALE = 0.001f, CHOSEN_SCALE = 1.08f;
// Hero model units from the feet to the top of the head of a body's model
// (its figure's scale gives it its race's height).
float BodyHeight(const WorldBodyShape& shape) {
    return (68.0f + 11.0f * shape.head) * 0.85f;
}

uint64_t RaceSexActor(uint32_t race, uint32_t sex) {
    return CharCreateRaceSexToken(race, sex, false, false);
}
uint64_t RaceSexChosen(uint32_t race, uint32_t sex) {
    return CharCreateRaceSexToken(race, sex, true, false);
}

// One figure of the shared scene.
struct Figure {
    uint64_t actor;
    uint32_t race, sex;
    float x, height, scale;
    const float* areaOffset;
};

std::vector<Figure> Figures() {
    std::vector<Figure> figures;
    for (uint32_t race = 0; race < WORLD_BODY_RACES; ++race)
        figures.push_back({RACE_ACTORS[race], race, 0, RACE_SPACING * (static_cast<float>(race) - 2.0f), RACE_HEIGHT,
                           RACE_SCALE * WorldBody(race, 0).height, RACE_AREA_OFFSETS[race]});
    for (uint32_t race = 0; race < WORLD_BODY_RACES; ++race)
        for (uint32_t sex = 0; sex < WORLD_BODY_SEXES; ++sex)
            figures.push_back({RaceSexActor(race, sex), race, sex,
                               PAIR_SPACING * (sex ? 1.0f : -1.0f), PAIR_HEIGHT, PAIR_SCALE * WorldBody(race, sex).height,
                               SEX_AREA_OFFSETS[race][sex]});
    return figures;
}
bool InPair(const Figure& figure) {
    return figure.actor != RACE_ACTORS[figure.race];
}

CinTest::Code& Variable(CinTest::Code& code, uint64_t name) {
    return code.Token(name).Call(FUNCTION_GET_VARIABLE);
}

// The scene's own variables: the step it shows (0 the race row, 1 a
// race's pair) and the chosen token it last laid the figures out for.
constexpr uint64_t STAGE_STEP = 0x5E0000000001ull, STAGE_SHOWN = 0x5E0000000002ull;
// A token no step chooses: the figures are laid out again.
constexpr uint64_t STAGE_STALE = 1;

// A scene that was ended and is played again shows at once in full.
void FadeIn(CinTest::Code& code) {
    code.Float(0).Float(0).Float(1).Call(FUNCTION_FADE_SEQUENCE);
}

// The events: the race step and back to it show the row, the sex step and
// back to it the pair; either lays the figures out again.
std::vector<uint8_t> StepScript(float step) {
    CinTest::Code code;
    FadeIn(code);
    code.Float(step).Token(STAGE_STEP).Call(FUNCTION_SET_VARIABLE);
    code.Token(STAGE_STALE).Token(STAGE_SHOWN).Call(FUNCTION_SET_VARIABLE);
    return code.End();
}

// Past the sex step the shared scene fades out and stops, leaving the
// screen to the profession scene, as a profession scene does when another
// profession is chosen or the sex step comes back; the steps play them
// again.
constexpr float END_FADE_SECONDS = 0.25f;
std::vector<uint8_t> EndScript() {
    CinTest::Code code;
    code.Float(1).Float(END_FADE_SECONDS).Float(0).Call(FUNCTION_FADE_SEQUENCE);
    return code.End();
}

// Per frame, once the chosen token changed (or a step was entered): the
// race row stands in front on the race step and steps aside on the sex
// step, where the race of the chosen race and sex brings its pair in; the
// chosen figure stands larger.
std::vector<uint8_t> UpdateScript() {
    const uint64_t chosen = TokenFromString(u"RaceGenderS");
    CinTest::Code code;
    Variable(code, chosen);
    Variable(code, STAGE_SHOWN).Op(Script::SCRIPT_OP_NOT_EQUAL);
    const size_t unchanged = code.Jump(Script::SCRIPT_OP_JUMP_ZERO);
    Variable(code, chosen).Token(STAGE_SHOWN).Call(FUNCTION_SET_VARIABLE);
    for (const Figure& figure : Figures()) {
        // In front: the row on the race step, a pair on the sex step when
        // the chosen token is of its race.
        Variable(code, STAGE_STEP).Float(InPair(figure) ? 1.0f : 0.0f).Op(Script::SCRIPT_OP_EQUAL);
        const size_t otherStep = code.Jump(Script::SCRIPT_OP_JUMP_ZERO);
        std::vector<size_t> front;
        if (InPair(figure) && figure.race == 0) {
            // Without a race chosen the first race's pair stands in front,
            // as the doll takes the first race's looks.
            for (uint32_t race = 1; race < WORLD_BODY_RACES; ++race)
                for (uint32_t sex = 0; sex < WORLD_BODY_SEXES; ++sex) {
                    Variable(code, chosen).Token(RaceSexChosen(race, sex)).Op(Script::SCRIPT_OP_EQUAL);
                    front.push_back(code.Jump(Script::SCRIPT_OP_JUMP_NOT_ZERO));
                }
            const size_t first = code.Jump(Script::SCRIPT_OP_JUMP);
            // Another race's token: this pair waits aside.
            for (const size_t at : front)
                code.Land(at);
            front = {first};
        } else if (InPair(figure)) {
            for (uint32_t sex = 0; sex < WORLD_BODY_SEXES; ++sex) {
                Variable(code, chosen).Token(RaceSexChosen(figure.race, sex)).Op(Script::SCRIPT_OP_EQUAL);
                front.push_back(code.Jump(Script::SCRIPT_OP_JUMP_NOT_ZERO));
            }
        } else {
            front.push_back(code.Jump(Script::SCRIPT_OP_JUMP));
        }
        // Aside: too small to see.
        code.Land(otherStep);
        code.Float(HIDDEN_SCALE).Float(HIDDEN_SCALE).Token(figure.actor).Call(FUNCTION_SET_SCALE);
        const size_t placed = code.Jump(Script::SCRIPT_OP_JUMP);
        for (const size_t at : front)
            code.Land(at);
        // In front; larger when chosen.
        const uint64_t own = InPair(figure) ? RaceSexChosen(figure.race, figure.sex) : figure.actor;
        Variable(code, chosen).Token(own).Op(Script::SCRIPT_OP_EQUAL);
        const size_t plain = code.Jump(Script::SCRIPT_OP_JUMP_ZERO);
        code.Float(CHOSEN_SCALE).Float(CHOSEN_SCALE).Token(figure.actor).Call(FUNCTION_SET_SCALE);
        const size_t done = code.Jump(Script::SCRIPT_OP_JUMP);
        code.Land(plain).Float(1).Float(1).Token(figure.actor).Call(FUNCTION_SET_SCALE);
        code.Land(done).Land(placed);
    }
    code.Land(unchanged);
    return code.End();
}

// The actor's screen point, moved from its feet to the middle of its body
// and by the hit area's offset back: the area lies over the figure. A
// figure not drawn yet has no screen point (0, 0) and gives none, where a
// point worked out from it would throw the area under the bottom bar.
std::vector<uint8_t> ProjectScript() {
    CinTest::Code code;
    const float widthScale = WINDOW_WIDTH / AREA_REFERENCE_WIDTH;
    std::vector<size_t> undrawn;
    for (const Figure& figure : Figures()) {
        Variable(code, STAGE_ACTOR).Token(figure.actor).Op(Script::SCRIPT_OP_EQUAL);
        const size_t other = code.Jump(Script::SCRIPT_OP_JUMP_ZERO);
        code.Token(figure.actor).Call(FUNCTION_SCREEN_X).Float(0).Op(Script::SCRIPT_OP_EQUAL);
        code.Token(figure.actor).Call(FUNCTION_SCREEN_Y).Float(0).Op(Script::SCRIPT_OP_EQUAL);
        code.Op(Script::SCRIPT_OP_AND);
        undrawn.push_back(code.Jump(Script::SCRIPT_OP_JUMP_NOT_ZERO));
        const float halfBody = BodyHeight(WorldBody(figure.race, figure.sex)) * figure.scale / 2.0f *
                               PIXELS_PER_UNIT * WINDOW_HEIGHT;
        code.Token(figure.actor).Call(FUNCTION_SCREEN_X).Float(figure.areaOffset[0] * widthScale);
        code.Op(Script::SCRIPT_OP_SUB).Token(STAGE_SCREEN_X).Call(FUNCTION_SET_VARIABLE);
        code.Token(figure.actor).Call(FUNCTION_SCREEN_Y).Float(halfBody + figure.areaOffset[1] * widthScale);
        code.Op(Script::SCRIPT_OP_SUB).Token(STAGE_SCREEN_Y).Call(FUNCTION_SET_VARIABLE);
        code.Op(Script::SCRIPT_OP_END);
        code.Land(other);
    }
    // No such actor: no point, and the step keeps its area where it was.
    for (const size_t at : undrawn)
        code.Land(at);
    code.Float(0).Token(STAGE_SCREEN_X).Call(FUNCTION_SET_VARIABLE);
    code.Float(0).Token(STAGE_SCREEN_Y).Call(FUNCTION_SET_VARIABLE);
    return code.End();
}

// Per frame, the hero stands as the screen's doll: at its scale (the
// race's build times the chosen height; none given yet: the track's),
// turned by its yaw, leant back by its pitch (in radians) and moved by its
// place, x across, y towards the camera when less than 0 (the close-up)
// and z up. Coming nearer, the hero keeps its place across the picture.
std::vector<uint8_t> DollScript() {
    const uint64_t scale = TokenFromString(u"dollascale");
    const uint64_t depth = TokenFromString(u"dollay"), height = TokenFromString(u"dollaz");
    CinTest::Code code;
    Variable(code, scale);
    Variable(code, scale);
    code.Token(CREATION_MODEL_CONTENT).Call(FUNCTION_SET_SCALE);
    Variable(code, TokenFromString(u"dollayaw"));
    code.Token(CREATION_MODEL_CONTENT).Call(FUNCTION_SET_ROTATION);
    Variable(code, TokenFromString(u"dollapitch")).Float(DEGREES_PER_RADIAN).Op(Script::SCRIPT_OP_MUL);
    code.Token(CREATION_MODEL_CONTENT).Call(FUNCTION_SET_PITCH);
    // The override's y is the height and its z the depth in screen space.
    // The hero comes a share of y near, as the demo's heroes stand larger
    // in the picture than the screen's close-up allows for. Its feet, which
    // z raises at the camera's distance, come down towards their unraised
    // line as it nears (by r^3, r = distance now / the camera's), so that
    // the hero grows upwards, above the looks step's buttons: the height
    // is z r^4 + track height (r - 1).
    const auto nearer = [&code, depth]() -> CinTest::Code& {
        return Variable(code, depth).Float(CLOSE_UP_SHARE).Op(Script::SCRIPT_OP_MUL);
    };
    nearer();
    nearer().Float(CREATION_MODEL_HEIGHT / CAMERA_DISTANCE).Op(Script::SCRIPT_OP_MUL);
    Variable(code, height);
    for (int i = 0; i < 4; ++i)
        nearer().Float(1.0f / CAMERA_DISTANCE).Op(Script::SCRIPT_OP_MUL).Float(1).Op(Script::SCRIPT_OP_ADD).Op(Script::SCRIPT_OP_MUL);
    code.Op(Script::SCRIPT_OP_ADD);
    nearer().Float(CREATION_MODEL_X / CAMERA_DISTANCE).Op(Script::SCRIPT_OP_MUL);
    Variable(code, TokenFromString(u"dollax")).Op(Script::SCRIPT_OP_ADD);
    code.Token(CREATION_MODEL_CONTENT).Call(FUNCTION_SET_POSITION);
    return code.End();
}

std::u16string IdPathOf(uint32_t id) {
    wchar path[FILE_ID_PATH_CHARS];
    return FileMakeIdPath(id, path) ? std::u16string(path) : std::u16string();
}

// A model content in screen space lit by the lights.
CinTest::Group Model(uint64_t id, const std::u16string& file, float x, float height, float scale,
                     const std::vector<CinTest::Group>& lights) {
    CinTest::Group model;
    model.name = id;
    model.kind = Cinema::CIN_KIND_MODEL;
    model.props = {{STATIC_FILE, 0, file}, {STATIC_SCREEN_SPACE, 1, u""}};
    for (size_t i = 0; i < lights.size(); ++i)
        model.props.push_back({static_cast<uint8_t>(STATIC_LIGHT0 + i), lights[i].name, u""});
    model.tracks = {Constant(TRACK_X, x), Constant(TRACK_HEIGHT, height), Constant(TRACK_YAW, CREATION_MODEL_YAW),
                    Constant(TRACK_SCALE, scale)};
    return model;
}

// The scene of the models in front of the island, lit by a key light from
// the camera, above it, and a weaker one from behind.
std::vector<uint8_t> Scene(bool shared) {
    std::vector<CinTest::Group> lights;
    const float directions[][2] = {{30.0f, 180.0f}, {-30.0f, 0.0f}};
    for (const auto& direction : directions) {
        CinTest::Group light;
        light.name = CREATION_MODEL_CONTENT + 1 + lights.size();
        light.kind = KIND_DIRECTIONAL_LIGHT;
        light.tracks = {Constant(TRACK_LIGHT_ELEVATION, direction[0]), Constant(TRACK_LIGHT_YAW, direction[1])};
        lights.push_back(light);
    }
    CinTest::Scene scene;
    scene.startingSequence = 1;
    CinTest::Sequence& sequence = scene.sequences[0];
    sequence.name = 1;
    sequence.length = SEQUENCE_SECONDS;
    if (shared) {
        for (const Figure& figure : Figures()) {
            CinTest::Group model =
                Model(figure.actor, IdPathOf(FILE_MODEL_BODY_FIRST + figure.race * WORLD_BODY_SEXES + figure.sex),
                      figure.x, figure.height, figure.scale, lights);
            model.props.push_back({STATIC_SCALE_MODE, MODE_ADD, u""});
            sequence.groups.push_back(std::move(model));
        }
        const uint64_t update = TokenFromString(u"StageUpdate");
        sequence.updateScript = update;
        scene.scripts = {{update, UpdateScript()}, {STAGE_PROJECT, ProjectScript()}};
        for (const wchar* row : {u"StartRace", u"Prev"})
            scene.scripts.push_back({TokenFromString(row), StepScript(0)});
        for (const wchar* pair : {u"Next", u"StartGender"})
            scene.scripts.push_back({TokenFromString(pair), StepScript(1)});
        scene.scripts.push_back({TokenFromString(u"End"), EndScript()});
        // The scene finds its scripts by bisection: in the order of their names.
        std::sort(scene.scripts.begin(), scene.scripts.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    } else {
        CinTest::Group model = Model(CREATION_MODEL_CONTENT, IdPathOf(FILE_MODEL_HERO), CREATION_MODEL_X,
                                     CREATION_MODEL_HEIGHT, CREATION_MODEL_SCALE, lights);
        model.props.push_back({STATIC_ACTOR, Ui::CHAR_CREATE_ACTOR_PREVIEW, u""});
        for (const uint8_t mode : {STATIC_SCALE_MODE, STATIC_POSITION_MODE, STATIC_YAW_MODE, STATIC_PITCH_MODE})
            model.props.push_back({mode, MODE_ADD, u""});
        sequence.groups.push_back(std::move(model));
        const uint64_t update = TokenFromString(u"DollUpdate");
        sequence.updateScript = update;
        CinTest::Code begin;
        FadeIn(begin);
        scene.scripts = {{Ui::CHAR_CREATE_SCRIPT_MODEL_CHANGED,
                          CinTest::Code().Token(CREATION_MODEL_CONTENT).Call(FUNCTION_RELOAD_MODEL).End()},
                         {update, DollScript()},
                         {TokenFromString(u"End"), EndScript()},
                         {TokenFromString(u"Begin"), begin.End()}};
        std::sort(scene.scripts.begin(), scene.scripts.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    sequence.groups.insert(sequence.groups.end(), lights.begin(), lights.end());
    // The island behind the models, drawn before them.
    for (CinTest::Group& group : FrontEndBackdrop(CREATION_BACKDROP_CONTENT))
        sequence.groups.push_back(std::move(group));
    return CinTest::Write(scene);
}

uint32_t IdOf(const wchar (&file)[2]) {
    const wchar path[3] = {file[0], file[1], 0};
    return file[0] ? FileConvertPathToId(path, nullptr) : 0;
}

}  // namespace

std::vector<WorldFile> CreationSceneFiles() {
    std::vector<WorldFile> files = {{IdOf(Ui::CHAR_CREATE_SHARED_SCENE_FILE), Scene(true)}};
    const std::vector<uint8_t> profession = Scene(false);
    for (const auto& file : Ui::CHAR_CREATE_PROFESSION_SCENE_FILES)
        if (const uint32_t id = IdOf(file))
            files.push_back({id, profession});
    return files;
}

}  // namespace Demo
