// Effect parameters from model files: an emitter description and a bolt
// definition taken from the bytes, checked as the model loader checks them
// (format, spawn period, spawn shape), then run for a few steps and drawn.
// Nothing in the values may stop or hang the effects.

#include "Tests/Fuzz/FuzzTarget.h"

#include <cstring>
#include <vector>

#include "Engine/Effects/GrCloud.h"
#include "Engine/Effects/GrLightning.h"
#include "Engine/Gr/GrFvf.h"

namespace {

// Filled straight from the input's bytes, so the order and size of the fields are the input
// format. Moving a field changes what saved inputs mean. The seeds are written from the same
// structure and follow along.
struct Input {
    uint32_t fvf;
    GrCloudEmitterData emitter;
    float transform[12];
    uint32_t flipbook[4];
    float flipbookFps;
    uint32_t presets[2];
    float dt[3];
    // Lightning.
    uint32_t boltFlags;
    float boltValues[16];
    uint32_t boltInts[6];
};

// Copies as many bytes as the matrix holds, so values must point at twelve floats.
Mat34 Matrix(const float* values) {
    Mat34 m;
    std::memcpy(m.m, values, sizeof(m.m));
    return m;
}

// Runs the emitter through create, advance and output, but only if both the vertex format and the
// emitter data are accepted. Otherwise nothing is created and there is nothing to release.
void RunCloud(const Input& in) {
    if (!GrCloudFvfIsValid(in.fvf) || !GrCloudEmitterDataIsValid(in.emitter))
        return;
    CIGrCloud* cloud = GrCloudCreate({0, 0, -1}, {0, 0, 0}, 0.1f, in.fvf, 1);
    const uint32_t e = GrCloudAddEmitter(cloud, in.emitter);
    // The last integer serves twice: its lowest bit is the first flag and its top byte the last
    // count. The seed's 8u << 24 therefore gives a flag of 0 and a count of 8.
    GrCloudSetEmitterFlipbook(cloud, e, in.flipbook[3] & 1, in.flipbook[0] & 0xFF, in.flipbook[1] & 0xFF,
                              in.flipbook[2] & 0xFF, in.flipbook[3] >> 24, in.flipbookFps);
    GrCloudSetEmitterOpacityPreset(cloud, e, in.presets[0]);
    GrCloudSetEmitterScalePreset(cloud, e, in.presets[1]);
    const bool blend = (in.emitter.flags & GR_CLOUD_FLAG_FLIPBOOK_BLEND) != 0;
    // The loader refuses a blending emitter on a format without three sets.
    if (blend && GR_FVF_TEXCOORD_COUNT(in.fvf) != 3) {
        // Leaves the same way as the normal end does: release, then wait for the jobs.
        cloud->Release();
        GrCloudJobsSync();
        return;
    }
    Mat34 identity;
    MathMat34Identity(&identity);
    for (float dt : in.dt) {
        GrCloudSetEmitterTransform(cloud, e, Matrix(in.transform), 7);
        // A step outside 0 to 1 becomes 0.05: 0.3 is kept and 2 is replaced. NaN fails both
        // comparisons and is replaced too.
        GrCloudAdvance(nullptr, cloud, dt > 0 && dt < 1 ? dt : 0.05f, {1, 0, 0}, 2, 0, nullptr, nullptr, nullptr);
        // Asked again after each Advance, because the counts can change from step to step and the
        // buffers are made to fit them exactly.
        const uint32_t vertices = cloud->GetVertexCount(), indices = cloud->GetIndexCount();
        // Widened before the multiplication, so that a large count times the stride doesn't wrap
        // at 32 bits.
        std::vector<uint8_t> vb(static_cast<size_t>(vertices) * GrFvfCalcStride(in.fvf));
        std::vector<uint16_t> ib(indices);
        GrCloudOutput(cloud->m_cloudData, vb.data(), vertices, ib.data(), indices, identity, identity, 0x800000);
        // Each index must name a vertex of this step. With no vertices, even an index of 0 fails,
        // so there may be no indices either.
        for (uint16_t index : ib)
            FUZZ_CHECK(index < vertices);
    }
    cloud->Release();
    GrCloudJobsSync();
}

void RunLightning(const Input& in) {
    const uint32_t fvf = in.fvf;
    // The format is shared with the cloud but has its own test here, so one input may run either
    // effect, both or neither.
    if (!GrLightningFvfIsValid(fvf))
        return;
    IGrLightningSystem* system = GrLightningSystemCreate(1, fvf, 0);
    IGrLightningBolt* bolt = system->CreateBolt();
    // The setters that take a pointer have two values set aside for them: f + 0 is followed by
    // f[2], f + 3 by f[5] and f + 8 by f[10].
    const float* f = in.boltValues;
    bolt->SetFlags(in.boltFlags & 0x7FF);
    bolt->SetGroupRange(f + 0);
    bolt->SetProbability(f[2]);
    bolt->SetLifetime(f + 3);
    bolt->SetNoise(f[5]);
    // The low half of this integer is the segment count and the high half is the root's shape, set
    // further down. The seed's 4 | (2u << 16) gives 4 segments and shape 2.
    bolt->SetNumSegments(in.boltInts[0] & 0xFFFF);
    bolt->SetPeriod(f[6]);
    bolt->SetTexScale(f[7]);
    bolt->SetThicknessRange(f + 8);
    bolt->SetVariance(f[10]);
    bolt->SetFps(f[11]);
    // The masks keep presets within 0 to 31 and the type within 0 to 7, whatever the input holds.
    bolt->SetOpacityPreset(in.boltInts[1] & 31);
    bolt->SetThicknessPreset(in.boltInts[2] & 31);
    bolt->SetVariancePreset(in.boltInts[3] & 31);
    bolt->SetType(in.boltInts[4] & 7);
    bolt->SetFlipbook(false, in.boltInts[5] & 0xFF, (in.boltInts[5] >> 8) & 0xFF, (in.boltInts[5] >> 16) & 0xFF,
                      f[12]);
    IGrLightningNode* root = bolt->CreateNode();
    IGrLightningNode* tip = bolt->CreateNode();
    root->SetShape(in.boltInts[0] >> 16);
    root->SetRadius(f + 13);
    root->SetRoot(true);
    // The smallest tree with a link in it: a root and one child. Only the root gets a shape, a
    // radius and a transform from the input.
    root->AddChild(tip);
    root->SetTransform(Matrix(in.transform));
    // Called when the settings and both nodes are in place, and before the first Advance and the
    // buffer sizes read after it.
    system->RecalcBoltCapacity();
    Mat34 identity;
    MathMat34Identity(&identity);
    for (float dt : in.dt) {
        system->Advance(dt > 0 && dt < 1 ? dt : 0.05f);
        CIGrDynaset* dynaset = system->GetDynaset();
        const uint32_t vertices = dynaset->GetVertexCount(), indices = dynaset->GetIndexCount();
        std::vector<uint8_t> vb(static_cast<size_t>(vertices) * GrFvfCalcStride(fvf));
        std::vector<uint16_t> ib(indices);
        GrLightningOutput(system, vb.data(), vertices, ib.data(), indices, identity);
        for (uint16_t index : ib)
            FUZZ_CHECK(index < vertices);
    }
    // The system is the one object released here. The bolt and its nodes get no release of their
    // own.
    system->Release();
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    Input in = {};
    // A short input leaves the remaining fields zero, and bytes beyond the structure are ignored.
    std::memcpy(&in, data, size < sizeof(in) ? size : sizeof(in));
    RunCloud(in);
    RunLightning(in);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    Input in = {};
    in.fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORD0;
    GrCloudEmitterData& e = in.emitter;
    e.affinity = 1;
    e.spawnGroupSize[0] = 1;
    e.spawnGroupSize[1] = 3;
    e.spawnPeriod = 0.02f;
    e.spawnProbability = 100;
    e.spawnRadius[1] = 2;
    e.spawnShape = GR_CLOUD_SHAPE_SPHERE;
    e.lifetime[0] = 0.5f;
    e.lifetime[1] = 1;
    e.colorBegin[3] = e.colorEnd[3] = 1;
    e.colorPeriod = 0.5f;
    e.colorFalloff[1] = 1;
    e.scaleInitial[0][0] = e.scaleInitial[0][1] = 1;
    e.velocity[2][0] = e.velocity[2][1] = 1;
    e.velocity[3][0] = e.velocity[3][1] = 3;
    e.windInfluence = 50;
    e.texCoordRect[2] = e.texCoordRect[3] = 1;
    // Three rows of four, with the fourth value of each row zero: no turn, no scaling and no
    // offset.
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    std::memcpy(in.transform, identity, sizeof(identity));
    in.flipbook[0] = 4;
    in.flipbook[1] = 2;
    in.flipbook[3] = 8u << 24;
    in.flipbookFps = 10;
    in.dt[0] = in.dt[1] = in.dt[2] = 0.05f;
    in.boltFlags = 0;
    // Read by position in RunLightning: group range 1 to 2, probability 100, lifetime 0.2 to 0.5,
    // noise 0.3, period 0.05, texture scale 1, thickness 1 to 2, variance 0.5, 20 frames per
    // second, 8 for the flipbook, and the radius from index 13 on.
    const float bolt[16] = {1, 2, 100, 0.2f, 0.5f, 0.3f, 0.05f, 1, 1, 2, 0.5f, 20, 8, 0, 1, 0};
    std::memcpy(in.boltValues, bolt, sizeof(bolt));
    in.boltInts[0] = 4 | (2u << 16);
    in.boltInts[5] = 4 | (0u << 8) | (4u << 16);
    FuzzBytes bytes(sizeof(in));
    std::memcpy(bytes.data(), &in, sizeof(in));
    seeds->push_back({"emitter-and-bolt", bytes});
    // One seed for each spawn shape, varying the other settings along with it. Shape 3 gets
    // alignment 3, the local flag and bolt flags 0x240, while shape 6, if there is one, wraps to
    // alignment 0 and gets 0x200 without the local flag.
    for (uint32_t shape = 0; shape < GR_CLOUD_SHAPE_COUNT; ++shape) {
        Input s = in;
        s.emitter.spawnShape = shape;
        s.emitter.alignmentType = shape % 6;
        s.emitter.flags = GR_CLOUD_FLAG_RANDOM_SPIN | (shape & 1 ? uint32_t{GR_CLOUD_FLAG_LOCAL} : 0u);
        s.boltFlags = 0x200 | (shape & 1 ? 0x40 : 0);
        FuzzBytes b(sizeof(s));
        std::memcpy(b.data(), &s, sizeof(s));
        seeds->push_back({"shape-" + std::to_string(shape), b});
    }
}
