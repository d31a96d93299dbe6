#pragma once
// The front end's scenes and art: the login cinematic, the character
// select scene, the loading screen's picture, and the island backdrop that
// the front end's scenes show behind their widgets.

#include "Engine/Cinema/CinSceneFileTestSupport.h"
#include "Tests/Demo/DemoWorld.h"

#include <vector>

namespace Demo {

// The login cinematic's archive file.
constexpr uint32_t FRONT_END_LOGIN_SCENE_FILE = 41241;
// The character select scene's actor: the selected character's model.
constexpr uint64_t FRONT_END_SELECT_ACTOR = 1454564;
// The model content that shows the selected character.
constexpr uint64_t FRONT_END_SELECT_MODEL_CONTENT = 1;

// The groups of a scene's sequence that show the island through a camera
// that circles the start: the camera, the lights and the island with its
// props, the hero and the wolves standing there. Content ids from first on.
std::vector<CinTest::Group> FrontEndBackdrop(uint64_t first);

// The front end's files: the island model and its texture, the login
// cinematic, the character select scene and the loading picture.
std::vector<WorldFile> FrontEndFiles();

}  // namespace Demo
