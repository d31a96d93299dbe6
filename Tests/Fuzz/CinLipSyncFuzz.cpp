// A voice's lip-sync data from outside: a model packfile whose animation
// bank names the animation the speaker plays. The reader refuses or reads
// any bytes, and never offers the default animation.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Collections/Array.h"
#include "Engine/Cinema/CinModel.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"

void FuzzOne(const uint8_t* data, size_t size) {
    uint64_t token = 0;
    const Cinema::ECinLipSync found = Cinema::CinLipSyncAnimation(data, static_cast<uint32_t>(size), &token);
    FUZZ_CHECK(found == Cinema::CIN_LIP_SYNC_FOUND ? token != Cinema::CIN_DEFAULT_ANIMATION : token == 0);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    float times[2] = {0.0f, 1.0f};
    float positions[6] = {0, 0, 0, 1, 2, 3};
    float rotationTimes[1] = {0.0f};
    float rotations[4] = {0, 0, 0, 1};
    Kit::KitTransformTrack track{"jaw", 2, times, 6, positions, 1, rotationTimes, 4, rotations};
    Kit::KitTrackGroup group{"group", 1, &track, 0, nullptr};
    Kit::KitAnimation animation{"speech", 1.0f, 1.0f / 30, 1, &group};
    const auto write = [&](bool speech) {
        NModel::CModelFileWriter writer;
        writer.SetSkeleton("voice", "s", ModelTest::TwoBones());
        writer.AddAnimation(Cinema::CIN_DEFAULT_ANIMATION, animation);
        if (speech)
            writer.AddAnimation(TokenFromStringA("speech"), animation);
        TFArray<uint8_t> out;
        writer.Write(&out);
        return ModelTest::Bytes(out);
    };
    seeds->push_back({"speech", write(true)});
    seeds->push_back({"default-only", write(false)});
}
