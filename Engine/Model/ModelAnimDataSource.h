#pragma once
// What the animation controls and the sampling of their tracks ask of the
// model they animate: the bones of visibility tracks, the texture inputs of
// UV animations, the model's streaks, clouds and lightning by token, the
// animations of its banks and their root motions. The model implements it.
// A "next" search starts after the given index (MODEL_ANIM_NO_INDEX starts
// at the beginning) and gives the index found or MODEL_ANIM_NO_INDEX.

#include "Core/Basics/Types.h"

namespace NModel {

class CModelFile;
struct CModelAnimPrepared;
struct CModelVisTrackBones;
class ModelAnimBankDirectory;
struct ModelAnimationData;
struct ModelRootMotion;

constexpr uint32_t MODEL_ANIM_NO_INDEX = 0xFFFFFFFFu;

// The bank found for one requested token (or one of its fallbacks).
struct ModelAnimBankMatch {
    uint64_t token = 0;  // the token the bank holds: the request's or a fallback's
    ModelAnimBankDirectory* bank = nullptr;
    float length = 0.0f;
    // No bank holds it yet, but a bank whose file is not read yet comes
    // first in the search and may.
    bool pending = false;
};

class IAnimationDataSource {
public:
    // The bone of each visibility track of the animation, resolved once per
    // animation token; null when it has no visibility tracks.
    virtual const CModelVisTrackBones* GetVisTrackBones(const ModelAnimationData* animation) = 0;

    virtual uint32_t FindUVAnim(uint32_t uvAnimId, uint32_t* submodel, uint32_t* input) const = 0;
    virtual uint32_t FindNextUVAnim(uint32_t uvAnimId, uint32_t index, uint32_t* submodel,
                                    uint32_t* input) const = 0;

    // Ask Has... before the lookups of that kind; without such effects a
    // lookup finds nothing.
    virtual bool HasStreaks() const = 0;
    virtual uint32_t GetStreak(uint64_t token) const = 0;
    virtual uint32_t GetNextStreak(uint32_t index, uint64_t token) const = 0;
    virtual uint32_t GetStreakAnchor(uint32_t streak, uint64_t token) const = 0;
    virtual uint32_t GetNextStreakAnchor(uint32_t streak, uint32_t index, uint64_t token) const = 0;
    virtual bool HasClouds() const = 0;
    // The first cloud, in order, with an emitter of that token.
    virtual void GetCloudAndEmitter(uint64_t token, uint32_t* cloud, uint32_t* emitter) const = 0;
    virtual bool HasLightning() const = 0;
    virtual void GetLightningAndBolt(uint64_t token, uint32_t* lightning, uint32_t* bolt) const = 0;

    // The animation of `token` in a ready bank file, or the start, loop and
    // end parts of a compound of that token; false (logged with
    // `reportToken` unless quiet) when the file has neither.
    virtual bool ResolveAnimation(CModelFile* file, uint64_t token, uint64_t reportToken,
                                  CModelAnimPrepared* request, bool quiet) = 0;
    virtual uint32_t NewAnimationId(uint32_t* out) = 0;
    // For each token the bank that holds it or a fallback; tokens no bank
    // holds are logged unless quiet. False without a skeleton.
    virtual bool FindAnimationBanks(uint32_t count, const uint64_t* tokens, ModelAnimBankMatch* result,
                                    bool quiet) = 0;
    // The root motion record of a sequence, from the first bank holding it.
    virtual const ModelRootMotion* FindRootMotion(uint64_t token) const = 0;

protected:
    ~IAnimationDataSource() = default;
};

}  // namespace NModel
