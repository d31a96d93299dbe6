// The composite data the client builds players from: every race and sex
// takes the hero's model as its skeleton, with one face and one hair token
// that name no parts, so that the hero's own boxes and texture are drawn.

#include "Tests/Demo/DemoWorld.h"

#include "Game/Char/CharConst.h"
#include "Game/Composite/Data/CpsDataTestSupport.h"
#include "Services/File3/FileArchive.h"
#include "Services/Token/Token.h"

namespace Demo {

std::vector<uint8_t> WorldCompositeData() {
    static wchar skeleton[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(FILE_MODEL_HERO, skeleton))
        return {};
    CpsTest::Table table;
    for (uint32_t race = 0; race < CHAR_RACES; ++race) {
        for (uint32_t sex = 0; sex < CHAR_SEX_NONE; ++sex) {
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
