// The composite data the client builds players from: every race and sex
// takes its own body (the creation screen's figure of it) as its skeleton,
// with one face and one hair token that name no parts, so that the body's
// own boxes and texture are drawn.

#include "Tests/Demo/DemoWorld.h"

#include "Game/Char/CharConst.h"
#include "Game/Composite/Data/CpsDataTestSupport.h"
#include "Services/File3/FileArchive.h"
#include "Services/Token/Token.h"

namespace Demo {

std::vector<uint8_t> WorldCompositeData() {
    static_assert(CHAR_RACES == WORLD_BODY_RACES && CHAR_SEX_NONE == WORLD_BODY_SEXES, "a body for each race and sex");
    static wchar skeletons[WORLD_BODY_RACES * WORLD_BODY_SEXES][FILE_ID_PATH_CHARS];
    CpsTest::Table table;
    for (uint32_t race = 0; race < CHAR_RACES; ++race) {
        for (uint32_t sex = 0; sex < CHAR_SEX_NONE; ++sex) {
            wchar* skeleton = skeletons[race * WORLD_BODY_SEXES + sex];
            if (!FileMakeIdPath(FILE_MODEL_BODY_FIRST + race * WORLD_BODY_SEXES + sex, skeleton))
                return {};
            CpsTest::Race data;
            data.token = ConstCharGetSpeciesToken(race, sex);
            data.skeleton = skeleton;
            data.faces = {TokenFromStringA("demoface")};
            data.hair = {TokenFromStringA("demohair")};
            table.races.push_back(std::move(data));
        }
    }
    return table.Write();
}

}  // namespace Demo
