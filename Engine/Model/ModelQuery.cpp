/*
 * Answers lookups about one model: its bones, effect parts, materials, animation banks and root
 * motion. The query holds a reference on the model and mostly returns pointers into the model's
 * own data, not copies. Many calls first go through Prepare, which loads the model once, and the
 * file getters build on that. Others read the model as it stands, so they see only what has been
 * loaded or attached by then. Results that come from animation banks follow the chain of banks,
 * where the first bank with an answer usually decides.
 */
#include "Engine/Model/ModelQuery.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimProperties.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelEffectComp.h"
#include "Engine/Model/ModelEffectLightning.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelGraphics.h"
#include "Engine/Model/ModelLink.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <vector>

namespace NModel {

namespace {

// The token's two-digit number sits in the top 4 bits.
constexpr uint64_t TOKEN_NUMBER_BITS = 0xF0000000ull << 32;

// The token field of record index of a chunk array (at any address).
uint64_t TokenAt(const void* records, uint32_t index, size_t recordBytes, size_t offset) {
    // Copied with memcpy because a record may start at an address not aligned for a 64-bit read.
    // For records of 24 bytes and a field at offset 8, record 3 is read from byte 24 * 3 + 8 = 80.
    uint64_t token;
    memcpy(&token, static_cast<const uint8_t*>(records) + recordBytes * index + offset, sizeof(token));
    return token;
}

// The record of a list whose token matches, or null.
template <typename List>
auto ByToken(const List& list, uint64_t token) -> decltype(&*std::begin(list)) {
    // With a repeated token the first record wins. The result points into the list itself, so it
    // holds only as long as the list isn't changed.
    for (const auto& record : list)
        if (record.token == token)
            return &record;
    return nullptr;
}

// A key track of the file copied out (chunk data may sit at any address).
template <typename T, uint32_t Width>
std::vector<T> CopyKeys(const PackArray<float>& values, uint32_t keyCount) {
    // Keeps to whole keys that are really there: for 3 keys of width 4 but only 10 floats, 10 / 4
    // = 2 keys are copied and the last two floats are left out. This stops a short value array
    // from being read past its end.
    const uint32_t count = std::min(keyCount, values.count / Width);
    std::vector<T> out(count);
    if (count)
        memcpy(out.data(), values.data, sizeof(T) * count);
    return out;
}

// The weighted mean of the layer's playing controls' root motion at their
// clocks; zero and identity without weight.
void SampleLayerRootMotion(const CModel* model, const CModelAnimLayer* layer, Vec3* position, Quat* rotation) {
    *position = {0.0f, 0.0f, 0.0f};
    *rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    // The rotation sum starts at all zeros, not at identity, as identity would count like one more
    // control.
    Vec3 sumPosition = {0.0f, 0.0f, 0.0f};
    Quat sumRotation = {0.0f, 0.0f, 0.0f, 0.0f};
    float total = 0.0f;
    std::vector<CModelAnimLayer::CBoundKitControl> bound;
    layer->GetBoundKitControls(&bound);
    for (const CModelAnimLayer::CBoundKitControl& control : bound) {
        const Kit::KitControl* kit = control.kit;
        const ModelRootMotion* motion = model->FindRootMotion(control.animation->token);
        // An animation without root motion adds no weight either, so it doesn't pull the mean
        // towards zero.
        if (!motion)
            continue;
        const float w = Kit::KitGetControlEffectiveWeight(kit);
        // Written as a negated test so that a weight that is not a number is skipped too, along
        // with zero and negative ones.
        if (!(w > 0.0f))
            continue;
        // One time for each key of the track. CopyKeys never returns more values than that, so the
        // samplers can't run past the times when they are given the number of values.
        std::vector<float> times(motion->keys.count);
        if (!times.empty())
            memcpy(times.data(), motion->keys.data, sizeof(float) * times.size());
        const std::vector<Vec3> positions = CopyKeys<Vec3, 3>(motion->posValues, motion->keys.count);
        const std::vector<Quat> rotations = CopyKeys<Quat, 4>(motion->quatValues, motion->keys.count);
        // The clock kept within the animation, in the time of the keys.
        const float t = Kit::KitGetControlClampedLocalClock(kit);
        // A track without keys leaves these defaults, and the control still counts with its full
        // weight. Motion that only turns therefore draws the mean position towards zero.
        Vec3 p = {0.0f, 0.0f, 0.0f};
        Quat q = {0.0f, 0.0f, 0.0f, 1.0f};
        if (!positions.empty())
            ModelGrannySampleVec3Keys(&p, static_cast<uint32_t>(positions.size()), times.data(), positions.data(), t);
        if (!rotations.empty())
            ModelGrannySampleQuatKeys(&q, static_cast<uint32_t>(rotations.size()), times.data(), rotations.data(), t);
        // Rotations summed on one side of the sphere.
        const float dot = sumRotation.x * q.x + sumRotation.y * q.y + sumRotation.z * q.z + sumRotation.w * q.w;
        // q and -q are the same rotation but would cancel in a sum. With identity stored once as w
        // = 1 and once as w = -1, the second is turned round and the sum is 2, not 0. For the
        // first control the dot is 0 and the sign stays positive.
        const float sign = dot < 0.0f ? -1.0f : 1.0f;
        sumPosition = {sumPosition.x + w * p.x, sumPosition.y + w * p.y, sumPosition.z + w * p.z};
        sumRotation = {sumRotation.x + sign * w * q.x, sumRotation.y + sign * w * q.y, sumRotation.z + sign * w * q.z,
                       sumRotation.w + sign * w * q.w};
        total += w;
    }
    // With nothing summed, the zero and identity set at the top remain, and the division below is
    // never by zero.
    if (!(total > 0.0f))
        return;
    *position = {sumPosition.x / total, sumPosition.y / total, sumPosition.z / total};
    // Normalising drops the length of the sum, so the rotation needs no division by total as the
    // position does. Weights 1 and 3 on x = 0 and x = 4 give position 12 / 4 = 3.
    MathQuatNormalize(rotation, sumRotation);
}

// Reference counted and destroyed by its own Release. Since it hands out pointers to the model's
// data, a caller who keeps one has to keep the query, or another reference on the model, alive as
// well.
class CModelQuery final : public IModelQuery {
public:
    // Takes a reference on the model that the destructor gives back, so the model can't vanish
    // while the query exists. Nothing is loaded here.
    explicit CModelQuery(CModel* model) : m_model(model) {
        ASSERTMSG(model, "model");
        m_model->AddRef();
        m_materialsConstants.SetGrowStep(5);
    }
    ~CModelQuery() override {
        ASSERTMSG(m_model, "m_model");
        m_model->Release();
    }

    // The object deletes itself when the last reference goes, so the caller must not touch it
    // after this call.
    void Release() override {
        if (!RefCountDecrement(&m_refCount))
            delete this;
    }
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount.count; }

    // Loads on the first call only; the flag is set after the load, and later calls return at
    // once. The query works on models with exactly one geometry file. The result is always true,
    // which is why callers ignore it.
    bool Prepare() override {
        if (!m_prepared) {
            m_model->LoadNow();
            ASSERTMSG(m_model->m_geomFiles.Count() == 1, "m_model->m_geomFiles.Count() == 1");
            m_prepared = true;
        }
        return true;
    }

    uint32_t GetBoneCount() override {
        Prepare();
        return m_model->GetBoneCount();
    }

    // Doesn't prepare the model, so the skeleton has to be there already. A bone matches by its
    // whole name or by the part after the colon: "Bone:Head" is found by the token of either
    // "Bone:Head" or "Head". Bones are tried in order, so an earlier match on the short form beats
    // a later match on the full name.
    int32_t FindBoneIndexByToken(uint64_t token) override {
        const Kit::KitSkeleton* skel = m_model->m_skeleton;
        ASSERTMSG(skel, "skel");
        for (uint32_t i = 0; i < skel->BoneCount; ++i) {
            const char* name = skel->Bones[i].Name;
            if (!name)
                continue;
            if (TokenFromStringA(name) == token)
                return static_cast<int32_t>(i);
            // The first colon splits the name, so "a:b:c" is tried as "b:c" and never as "c".
            if (const char* colon = strchr(name, ':'); colon && TokenFromStringA(colon + 1) == token)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    // Compares the complete name with its case; the short form after a colon isn't accepted here.
    // No skeleton or a null name gives -1.
    int32_t FindBoneIndex(const char* name) override {
        Prepare();
        const Kit::KitSkeleton* skel = m_model->m_skeleton;
        for (uint32_t i = 0; skel && name && i < skel->BoneCount; ++i)
            if (skel->Bones[i].Name && !strcmp(skel->Bones[i].Name, name))
                return static_cast<int32_t>(i);
        return -1;
    }

    // Inherits the matching and the need for a loaded skeleton from FindBoneIndexByToken. The
    // returned text is the full stored name, even when the token was that of the short form.
    const char* FindBoneNameByToken(uint64_t token) override {
        const int32_t bone = FindBoneIndexByToken(token);
        return bone < 0 ? nullptr : m_model->m_skeleton->Bones[bone].Name;
    }

    const char* GetBoneName(uint32_t index) override {
        Prepare();
        ASSERTMSG(m_model->m_skeleton && index < m_model->m_skeleton->BoneCount,
                  "(int)index < m_model->m_skeleton->BoneCount");
        return m_model->m_skeleton->Bones[index].Name;
    }

    // Lists only names that begin with "Bone:", in upper or lower case. The list can therefore be
    // shorter than the bone count, and a position in it is no bone index. The pointers refer to
    // the skeleton's own strings.
    void GetBoneNames(TFArray<const char*>* out, bool sort) override {
        Prepare();
        out->SetCount(0);
        const Kit::KitSkeleton* skel = m_model->m_skeleton;
        if (!skel)
            return;
        // Reserves for the largest possible result, as the filter can only make it smaller.
        out->Reserve(skel->BoneCount);
        for (uint32_t i = 0; i < skel->BoneCount; ++i)
            if (const char* name = skel->Bones[i].Name; name && !strncasecmp(name, "Bone:", 5))
                out->Add(name);
        // Sorts by the text, not by the pointers, with upper case before lower case. Without sort
        // the order of the skeleton remains.
        if (sort)
            std::sort(out->Ptr(), out->Ptr() + out->Count(),
                      [](const char* a, const char* b) { return strcmp(a, b) < 0; });
    }

    // The position is in world space, so it depends on the model's present placement and pose and
    // has to be asked again after a change.
    void GetBonePosition(float out[3], uint32_t index) override {
        Prepare();
        ASSERTMSG(m_model->m_skeleton && index < m_model->m_skeleton->BoneCount,
                  "(int)index < m_model->m_skeleton->BoneCount");
        const Vec3 p = m_model->GetWorldBonePosition(static_cast<int32_t>(index));
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
    }

    // Passed straight on, as are the next two, without Prepare.
    uint64_t GetBoneToken(uint32_t index) override { return m_model->GetBoneTokenByIndex(index); }
    uint64_t GetBoneTokenByName(const char* name) override { return m_model->GetBoneTokenByName(name); }
    bool GetWorldBoneMatrix(int32_t bone, Mat34* out) override { return m_model->GetWorldBoneMatrix(bone, out); }

    const ModelCloudData* GetCloudData() override { return Data()->cloudData; }

    // Turns an emitter's token into the emitter number kept for the cloud. The answer is -1 when
    // the model has no clouds or none of the cloud's emitters has the token; the cloud index
    // itself must be in range.
    int32_t GetCloudEntryIndex(uint32_t cloudIndex, uint64_t token) override {
        const ModelCloudEntry* cloud = Cloud(cloudIndex);
        const ModelCloudEmitter* emitter = cloud ? ByToken(cloud->emitters, token) : nullptr;
        return emitter ? static_cast<int32_t>(emitter->emitter) : -1;
    }

    // Here an index past the end gives null, unlike the lookups that go through Cloud, which
    // assert it. A caller can thus count upwards until null comes back.
    CIGrCloud* GetCloudId(uint32_t index) override {
        Prepare();
        const ModelCloudComponent* clouds = m_model->m_cloudc;
        return clouds && index < clouds->clouds.size() ? clouds->clouds[index].cloud : nullptr;
    }

    // Looks among the cloud's obstacles, not its emitters; null when the token isn't there.
    IGrObstacle* GetCloudEntry(uint32_t cloudIndex, uint64_t token) override {
        const ModelCloudEntry* cloud = Cloud(cloudIndex);
        const ModelEffectObstacle* obstacle = cloud ? ByToken(cloud->obstacles, token) : nullptr;
        return obstacle ? obstacle->obstacle : nullptr;
    }

    const ModelLightningData* GetLightningData() override { return Data()->lightningData; }

    // Searches only the bolts of the given system, so the same token in another system isn't
    // found.
    IGrLightningBolt* GetLightningEntry(uint32_t systemIndex, uint64_t token) override {
        const ModelLightningEntry* system = Lightning(systemIndex);
        const ModelLightningBoltEntry* bolt = system ? ByToken(system->bolts, token) : nullptr;
        return bolt ? bolt->bolt : nullptr;
    }

    // A node holds just the index of its action point, and the token is kept with that point in
    // the effect component. The search therefore needs both: the system for the nodes and the
    // effect record for the tokens.
    IGrLightningNode* GetLightningEntry2(uint32_t systemIndex, uint64_t token) override {
        const ModelLightningEntry* system = Lightning(systemIndex);
        if (!system || !m_model->m_effectc)
            return nullptr;
        // The nodes know their bone through the system's action points.
        const ModelEffectLightning* points = nullptr;
        // The two components are joined by the object they share. The first record for the system
        // is kept and later ones are passed over.
        for (const ModelEffectLightning& record : m_model->m_effectc->m_lightning)
            if (!points && record.object == system->system)
                points = &record;
        // Goes through the nodes of all bolts in order and returns the first with the token. A
        // node whose point index lies beyond the record's points is skipped, and without a record
        // nothing matches.
        for (const ModelLightningBoltEntry& bolt : system->bolts)
            for (const ModelLightningNodeEntry& node : bolt.nodes)
                if (points && node.point < points->points.Count() && points->points[node.point].token == token)
                    return node.node;
        return nullptr;
    }
    const ModelStreakData* GetStreakData() override { return Data()->streakData; }

    // Null means that there is no attachment of that token, or no effect component at all. The
    // object comes back untyped, so the caller has to know its kind.
    void* GetEffectAttachment(uint64_t token) override {
        const ModelEffectLightning* record = Attachment(token);
        return record ? record->object : nullptr;
    }

    // Needs two tokens, the attachment's and that of one of its points, and returns the point's
    // default bone. An unknown attachment and an unknown point both give -1.
    int32_t GetEffectAttachmentIndex(uint64_t token, uint64_t pointToken) override {
        if (const ModelEffectLightning* record = Attachment(token))
            for (const ModelEffectLightningPoint& point : record->points)
                if (point.token == pointToken)
                    return point.defaultBone;
        return -1;
    }

    // Gathers the names over all meshes, each once, in the order first met. The list is emptied
    // first.
    void GetMorphTargetNames(TFArray<uint64_t>* out) override {
        const ModelFileData* data = Data();
        out->SetCount(0);
        for (uint32_t m = 0; m < data->meshes.count; ++m) {
            const ModelMeshData* mesh = ModelPtrAt(data->meshes, m);
            for (uint32_t t = 0; mesh && t < mesh->morphTargets.count; ++t) {
                // The morph target's token is the field called mesh, read by offset because the
                // records may be unaligned.
                const uint64_t token =
                    TokenAt(mesh->morphTargets.data, t, sizeof(ModelMeshMorphTarget), offsetof(ModelMeshMorphTarget, mesh));
                // A linear search for each target, so the time grows with the targets times the
                // distinct names.
                if (std::find(out->Ptr(), out->Ptr() + out->Count(), token) == out->Ptr() + out->Count())
                    out->Add(token);
            }
        }
    }

    const ModelFileCollisionV10* GetCollisionData() override { return File()->m_collData; }
    const ModelFileData* GetFileData() override { return Data(); }

    uint32_t GetReservedWord() override {
        Prepare();
        return m_reserved;
    }

    uint32_t GetMaterialConstantCount() override {
        Prepare();
        return m_materialsConstants.Count();
    }

    // Points into the query's own array, so the record is seen as it is now, with later changes
    // stored by SetMaterialConstant included.
    void GetMaterialConstants(uint32_t index, const ModelQueryMaterialConstants** out) override {
        Prepare();
        ASSERTMSG(index < m_materialsConstants.Count(), "index < m_materialsConstants.Count()");
        *out = &m_materialsConstants[index];
    }

    // Sends the stored values to the submodels again, each constant to each submodel of its
    // record. Values set without store are replaced by the stored ones in this way.
    void ApplyMaterialConstants() override {
        for (const ModelQueryMaterialConstants& record : m_materialsConstants)
            for (const ModelQueryConstant& constant : record.constants)
                for (uint32_t submodel : record.submodels)
                    m_model->SetSubmodelShaderConstant(constant.key, constant.value, submodel, false);
    }

    // Changes only constants the record already has; an unknown key does nothing. With store false
    // the submodels get the value but the record keeps its own, so it works as a preview that
    // ApplyMaterialConstants can undo.
    void SetMaterialConstant(uint32_t index, uint32_t key, const float value[4], bool store) override {
        Prepare();
        ASSERTMSG(index < m_materialsConstants.Count(), "index < m_materialsConstants.Count()");
        for (ModelQueryConstant& constant : m_materialsConstants[index].constants) {
            // The loop goes on after a match, so a key listed twice is updated in both places.
            if (constant.key != key)
                continue;
            for (uint32_t submodel : m_materialsConstants[index].submodels)
                m_model->SetSubmodelShaderConstant(key, value, submodel, false);
            if (store)
                memcpy(constant.value, value, sizeof(constant.value));
        }
    }

    void GetPermutationTokens(TFArray<uint64_t>* out) override {
        // Loads directly instead of through Prepare, so a model without a geometry file gives an
        // empty list here.
        m_model->LoadNow();
        out->SetCount(0);
        CModelFile* file = m_model->GetGeometryFile();
        if (!file)
            return;
        // The tool data's list is used when it has entries and then replaces the file's own
        // records; the two are never merged.
        if (const ModelFileTool* tool = file->m_toolData; tool && tool->permutationTokens.count) {
            out->SetCount(tool->permutationTokens.count);
            memcpy(out->Ptr(), tool->permutationTokens.data, sizeof(uint64_t) * out->Count());
            return;
        }
        // Otherwise the tokens are read from the permutation records in file order, repeats
        // included.
        const ModelFileData* data = file->m_data;
        for (uint32_t i = 0; data && i < data->permutations.count; ++i) {
            out->Add(TokenAt(data->permutations.data, i, sizeof(ModelPermutationData),
                             offsetof(ModelPermutationData, token)));
        }
    }

    CIGrModel* GetGraphicsModel() override {
        m_model->LoadNow();
        return m_model->m_model;
    }

    // Appends to the list without emptying it, so a caller can collect several bones in one list
    // but has to clear it for a fresh answer. Several groups may share a bone, and the children of
    // all of them are added.
    void GetLinkedModels(int32_t bone, TFArray<CModel*>* out) override {
        if (!m_model->m_linkc)
            return;
        const TList<ModelLinkGroup>& groups = m_model->m_linkc->groups;
        for (const ModelLinkGroup* group = groups.Head(); group; group = groups.Next(group))
            if (group->bone == bone)
                for (const ModelLinkRecord& record : group->links)
                    out->Add(record.child);
    }

    // One bank with root data is enough. This says nothing about whether an animation now playing
    // has any.
    bool HasRootMotion() override {
        for (const ModelAnimBankDirectory* bank = m_model->m_animationBanks; bank; bank = bank->m_next)
            if (bank->bankModelFile && bank->bankModelFile->m_rootData)
                return true;
        return false;
    }

    // Builds the result from the bottom layer upwards and returns the number of layers. With 0
    // layers the outputs are still written, as zero and identity.
    uint32_t SampleRootMotion(float position[3], float rotation[4]) override {
        Vec3 p = {0.0f, 0.0f, 0.0f};
        Quat q = {0.0f, 0.0f, 0.0f, 1.0f};
        const CModelAnimState* state = m_model->m_animState;
        const uint32_t count = state ? state->m_layers.Count() : 0;
        for (uint32_t i = 0; i < count; ++i) {
            const CModelAnimLayer* layer = state->m_layers[i];
            Vec3 lp;
            Quat lq;
            SampleLayerRootMotion(m_model, layer, &lp, &lq);
            // The first layer is the base and is taken whole; its own weight plays no part.
            if (!i) {
                p = lp;
                q = lq;
                continue;
            }
            const float w = layer->GetWeight();
            // Moves from the result so far towards this layer by its weight: from x = 2 towards 6
            // with weight 0.25 gives 3. A layer without root motion yields zero and identity, so
            // it damps the layers below it.
            p = {p.x + w * (lp.x - p.x), p.y + w * (lp.y - p.y), p.z + w * (lp.z - p.z)};
            Quat blended;
            MathQuatNlerp(&blended, q, lq, w);
            q = blended;
        }
        memcpy(position, &p, sizeof(float) * 3);
        memcpy(rotation, &q, sizeof(float) * 4);
        return count;
    }

    // Properties come from the animation banks, so without a bank the answer is false; the two
    // getters below return the caller's fallback instead.
    bool GetPropertyBool(uint64_t key) override {
        Prepare();
        return m_model->m_animationBanks && m_model->GetPropertyBool(key);
    }
    float GetPropertyFloat(uint64_t key, float fallback) override {
        Prepare();
        return m_model->m_animationBanks ? m_model->GetPropertyFloat(key, fallback) : fallback;
    }
    int32_t GetPropertyInt(uint64_t key, int32_t fallback) override {
        Prepare();
        return m_model->m_animationBanks ? m_model->GetPropertyInt(key, fallback) : fallback;
    }

    // Without banks the list is left as it came in, not emptied.
    void GetProperties(std::vector<ModelProperty>* out) override {
        Prepare();
        ASSERTMSG(out, "props");
        if (m_model->m_animationBanks)
            m_model->GetProperties(out);
    }

    // True when the token carries a number and the compound named by the token without it has this
    // token as start, loop or end. A token without a number is turned away by AskBanks.
    bool IsCompoundAnimationPart(uint64_t token) override {
        return AskBanks(token, [token](const ModelFileAnimationBank& anim, uint64_t base) {
            const ModelCompoundAnimationData* compound = ModelGrannyFindCompound(&anim, base);
            if (!compound)
                return -1;
            // A compound found in this bank settles the question even if the token isn't one of
            // its parts; later banks are then not asked.
            return compound->start == token || compound->loop == token || compound->end == token ? 1 : 0;
        });
    }

    // Works like IsCompoundAnimationPart, but looks for the token among the variants of the
    // animation that has the base token.
    bool IsAnimationVariant(uint64_t token) override {
        return AskBanks(token, [token](const ModelFileAnimationBank& anim, uint64_t base) {
            for (uint32_t i = 0; i < anim.animations.count; ++i) {
                const ModelAnimationData* a = ModelPtrAt(anim.animations, i);
                if (!a || a->token != base)
                    continue;
                // At most three variant indices are read, whatever count the file gives.
                const uint32_t n = std::min<uint32_t>(a->variantCount, 3);
                for (uint32_t v = 0; v < n; ++v) {
                    // An index outside the bank's animations, or one that leads to no record, is
                    // passed over and the next variant is tried.
                    const uint32_t index = a->variantIndices[v];
                    const ModelAnimationData* variant =
                        index < anim.animations.count ? ModelPtrAt(anim.animations, index) : nullptr;
                    if (variant && variant->token == token)
                        return 1;
                }
                // The first animation with the base token decides for the bank, so 0 ends the
                // search while -1 below sends it to the next bank.
                return 0;
            }
            return -1;
        });
    }

    // The first bank in the chain that has the token gives the name, which hides the same token in
    // later banks. The text belongs to the bank.
    const wchar* FindAnimationBankName(uint64_t token) override {
        Prepare();
        for (const ModelAnimBankDirectory* bank = m_model->m_animationBanks; bank; bank = bank->m_next)
            if (bank->Find(token, nullptr))
                return bank->m_name;
        return nullptr;
    }

    // The map serves as a set: the value is always 1, so submodels that share a material leave one
    // entry. Entries already there stay, and materials with token 0 are left out.
    void GetMaterialTokens(std::unordered_map<uint64_t, uint32_t>* ids) override {
        ASSERTMSG(ids, "IDs");
        for (const ModelSubmodel& submodel : m_model->m_submodelData)
            if (submodel.material && submodel.material->token)
                (*ids)[submodel.material->token] = 1;
    }

    const ModelFileTool* GetToolData() override { return File()->m_toolData; }

    // Appends to the caller's list. Tokens of the geometry file go in as they are, repeats
    // included, while those of the banks are added only when the list doesn't hold them yet.
    void GetTrackMaskTokens(TFArray<uint64_t>* out) override {
        Prepare();
        auto add = [out](const ModelSkeletonData* data, bool distinct) {
            for (uint32_t i = 0; data && i < data->trackMasks.count; ++i) {
                const uint64_t token =
                    TokenAt(data->trackMasks.data, i, sizeof(ModelTrackMask), offsetof(ModelTrackMask, token));
                if (!distinct || std::find(out->Ptr(), out->Ptr() + out->Count(), token) == out->Ptr() + out->Count())
                    out->Add(token);
            }
        };
        add(File()->GetSkeletonData(), false);
        for (const ModelAnimBankDirectory* bank = m_model->m_animationBanks; bank; bank = bank->m_next)
            if (bank->bankModelFile)
                add(bank->bankModelFile->GetSkeletonData(), true);
    }

private:
    // Over the banks in chain order, the first animation chunk whose answer
    // (0 or 1; -1 goes on) is given for the token without its number; no
    // for a token without a number.
    template <typename Fn>
    bool AskBanks(uint64_t token, Fn ask) {
        Prepare();
        // The number sits in the token's top four bits; when they are all zero the token is a
        // plain name and can't be a part or variant.
        if (!(token & TOKEN_NUMBER_BITS))
            return false;
        // Clearing the top four bits gives the base name: 0x2000000000000ABC becomes 0xABC.
        const uint64_t base = token & ~TOKEN_NUMBER_BITS;
        for (const ModelAnimBankDirectory* bank = m_model->m_animationBanks; bank; bank = bank->m_next) {
            // A bank whose file isn't there, or has no animation chunk, is skipped as if it had
            // answered -1.
            const ModelFileAnimationBank* anim = bank->bankModelFile ? bank->bankModelFile->m_animData : nullptr;
            const int answer = anim ? ask(*anim, base) : -1;
            if (answer >= 0)
                return answer != 0;
        }
        return false;
    }

    // No cloud component is an ordinary case and gives null, which the callers check. A wrong
    // index is a caller's mistake and is asserted.
    const ModelCloudEntry* Cloud(uint32_t index) {
        const ModelCloudComponent* clouds = m_model->m_cloudc;
        if (!clouds)
            return nullptr;
        ASSERTMSG(index < clouds->clouds.size(), "cloudIndex < m_model->m_effectc->m_clouds.Count()");
        return &clouds->clouds[index];
    }
    // Follows the same rule as Cloud, for the lightning systems.
    const ModelLightningEntry* Lightning(uint32_t index) {
        const ModelLightningComponent* lightning = m_model->m_lightningc;
        if (!lightning)
            return nullptr;
        ASSERTMSG(index < lightning->systems.size(), "systemIndex < m_model->m_effectc->m_lightning.Count()");
        return &lightning->systems[index];
    }

    // The effect component's m_lightning list is the one searched for attachments; null without a
    // component or a match.
    const ModelEffectLightning* Attachment(uint64_t token) const {
        return m_model->m_effectc ? ByToken(m_model->m_effectc->m_lightning, token) : nullptr;
    }

    // Repeats the check of Prepare, because that one runs only on the first call and the number of
    // files could have changed since.
    CModelFile* File() {
        Prepare();
        ASSERTMSG(m_model->m_geomFiles.Count() == 1, "m_model->m_geomFiles.Count() == 1");
        return m_model->m_geomFiles[0];
    }
    // The basis of the getters that return a chunk of the file; each of them therefore loads the
    // model when needed. A single chunk can still be null.
    const ModelFileData* Data() {
        const ModelFileData* data = File()->m_data;
        ASSERTMSG(data, "data");
        return data;
    }

    RefCount m_refCount;
    uint32_t m_reserved = 0;
    TFArray<ModelQueryMaterialConstants> m_materialsConstants;
    // Set once and never cleared, so a query doesn't load its model a second time through Prepare.
    bool m_prepared = false;
    CModel* m_model;
};

}  // namespace

}  // namespace NModel

// Returns the query with one reference already taken for the caller, who ends its use with Release
// and not with delete.
NModel::IModelQuery* ModelQueryCreate(NModel::CModel* model) {
    auto* query = new NModel::CModelQuery(model);
    query->AddRef();
    return query;
}
