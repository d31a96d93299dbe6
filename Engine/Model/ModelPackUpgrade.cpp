/*
 * Supplies the hand-written steps that bring old chunks of a model packfile up to newer versions,
 * where carrying members over by layout is not enough. ModelPackUpgradeFor looks up a chunk id and
 * version in a table and returns an instance of Run, which wraps the old and new root in records,
 * builds an Upgrade and calls the step. Steps reach members by name, expect the destination to
 * hold the carried-over members already, and often hand source arrays over by pointer, so old data
 * and temp heap must outlive the new root. Some steps also write whole new chunks at version 0,
 * and others read a sibling chunk that must already be at its newest version. The first failed
 * check marks the shared context, and Run then does nothing for the rest of the pass.
 */
#include "Engine/Model/ModelPackUpgrade.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Str.h"
#include "Core/Basics/Vector.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelPackLayouts.h"
#include "Engine/Model/ModelPackRecord.h"
#include "Engine/Model/ModelPackValues.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/TempHeap/TempHeap.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

namespace NModel {

namespace {

// An array member is a 32-bit count followed directly by a pointer of P bytes. That is why the
// code below loads the contents from Address(name) + 4, and copies 4 + P bytes to hand on a whole
// array member.
constexpr uint32_t P = PACK_MEM_POINTER_BYTES;
using CRec = CPackRecord;

// One upgrade call.
struct Upgrade {
    // Shared by the steps of a pass: the packfile, the failed flag, the start version of the
    // chunks and the depth of file references.
    ModelPackFilterContext* context;
    // The old root, in the layout that Run worked out. Its arrays may end up shared with dst, so a
    // write through dst can reach this data too.
    CRec src;
    CRec dst;
    // Holds the records made here. The destination keeps plain pointers into it, so nothing is
    // freed one by one.
    TempHeap* heap;
    const char* chunk;
    // The version being converted to, not the one the old data have.
    uint32_t version;

    // Logs a failed check and marks the pass failed; false.
    bool Check(bool ok, const char* text) const {
        // Only the first failure is logged, since later ones usually follow from it. The return
        // value is still false for those, so each caller stops at its own check.
        if (!ok && !context->failed) {
            LogPrintf(LOG_ERROR, "Model file chunk '%s' upgrade to version %u failed: %s", chunk, version, text);
            context->failed = true;
        }
        return ok;
    }
    // The zeroing matters: many steps set only the members that differ from zero. An empty request
    // still takes one byte, so an empty record has an address of its own.
    void* Alloc(uint32_t bytes) const { return TempHeapAllocZero(heap, bytes ? bytes : 1); }
    // Count zeroed records of the element layout of the destination array,
    // set as its contents.
    uint8_t* NewArray(CRec record, const char* name, uint32_t count) const {
        // With no elements, or no such array in the layout, the member becomes an empty array and
        // the result is null. Callers may then index the result only inside loops that run zero
        // times.
        const PackTypeDef* element = record.ElementDef(name);
        if (!element || !count) {
            record.SetArray(name, 0, nullptr);
            return nullptr;
        }
        // The elements lie inline, one PackDefSize apart. For an array of pointers use Alloc with
        // P bytes per entry instead, as Modl8 and Modl51 do.
        uint8_t* data = static_cast<uint8_t*>(Alloc(count * PackDefSize(element, P)));
        record.SetArray(name, count, data);
        return data;
    }
    CRec NewRecord(const PackTypeDef* def) const { return {def, Alloc(PackDefSize(def, P))}; }
    // Writes a whole chunk at version 0, which the pass converts from there.
    void WriteChunk(uint32_t chunkId, const PackTypeDef* root, const void* data) const {
        // The data are given as records in memory, so whatever the root points to must be complete
        // by now.
        if (!Check(context->packfile->WriteChunk(chunkId, 0, root, data) != 0, "chunk write"))
            return;
        // Run asks StartVersion where the old data of a chunk begin when it picks their layout. A
        // chunk written here begins at 0, whatever version the file had for it before.
        context->SetStartVersion(chunkId, 0);
    }
};

// The same kinds, counts and sizes at every depth: records of one shape may
// be handed on as they are, whatever their members are called.
bool SameShape(const PackTypeDef* a, const PackTypeDef* b, uint32_t depth = 0) {
    // Also covers two null tables, which is how members without a referenced type compare as
    // equal.
    if (a == b)
        return true;
    // A type may refer to itself through its members, so the depth is bounded. Past 16 levels the
    // answer is "different", which makes a caller refuse to share records rather than share them
    // wrongly.
    if (!a || !b || depth > 16)
        return false;
    for (;; ++a, ++b) {
        // PACK_DEF_TYPE keeps just the kind, and names are not looked at, so a list that was
        // renamed but kept its layout still matches.
        if (PACK_DEF_TYPE(a->type) != PACK_DEF_TYPE(b->type))
            return false;
        // The kinds are equal at this point, so both tables end together; a longer table has
        // already failed on the kind.
        if (PACK_DEF_TYPE(a->type) == PACK_DEF_END)
            return true;
        if (a->arrayCount != b->arrayCount || !SameShape(a->referenceType, b->referenceType, depth + 1))
            return false;
    }
}

// Bone tokens of a skeleton record of any version: Bones holds records whose
// first member is the name.
struct BoneNames {
    // May be an empty record when the model has no skeleton. Count is then 0 and lookups find
    // nothing.
    CRec skeleton;
    uint32_t Count() const { return skeleton ? skeleton.Count("Bones") : 0; }
    const char* Name(uint32_t i) const {
        CRec bone = skeleton.At("Bones", i);
        return bone ? bone.Get<const char*>("Name") : nullptr;
    }
    // Token of the whole name, prefix included. A bone without a name gives 0, so a search for 0
    // finds the first unnamed bone.
    uint64_t FullToken(uint32_t i) const {
        const char* name = Name(i);
        return name ? TokenFromStringA(name) : 0;
    }
    // A different token from FullToken, made by ModelGrannyNameToken. Modl34 stores this kind,
    // while Modl6 and Modl20 work with the full one; mixing them breaks the match.
    uint64_t ShortToken(uint32_t i) const {
        const char* name = Name(i);
        if (!name)
            return 0;
        return ModelGrannyNameToken(name);
    }
    // The result 0 means either the first bone or no match. With bones "a:root" and "a:arm", the
    // token of "a:arm" gives 1, and the token of "nobody" gives 0, so an unknown name lands on
    // "a:root".
    uint32_t IndexOfFull(uint64_t token) const {
        for (uint32_t i = 0; i < Count(); ++i)
            if (FullToken(i) == token)
                return i;
        return 0;
    }
};

// For old MODL roots that still hold the model record. Modl62 hands the skeleton on to a chunk of
// its own.
BoneNames ModelSkeleton(CRec root) {
    return {root.Ptr("model").Ptr("Skeleton")};
}

// Sorts records whose size is known only at run time: it sorts indices by key, then gathers the
// records in that order. Keys 30, 10, 20 give the order 1, 2, 0. The sort is stable, so records
// with equal keys keep their file order.
template <typename T>
void SortArray(uint8_t* data, uint32_t count, uint32_t size, T keyOf) {
    // Also keeps the null contents of an empty array from being touched.
    if (count < 2)
        return;
    TFArray<uint32_t> order;
    for (uint32_t i = 0; i < count; ++i)
        order.Add(i);
    std::stable_sort(order.Ptr(), order.Ptr() + count,
                     [&](uint32_t a, uint32_t b) { return keyOf(data + a * size) < keyOf(data + b * size); });
    // The gathering needs a second buffer, because moving records in place would overwrite some
    // that are still to be read.
    TFArray<uint8_t> copy;
    copy.SetCount(count * size);
    for (uint32_t i = 0; i < count; ++i)
        memcpy(copy.Ptr() + i * size, data + order[i] * size, size);
    memcpy(data, copy.Ptr(), count * size);
}

// Sorts the records of an array member by a 64-bit member, ascending.
void SortByU64(CRec record, const char* array, const char* key) {
    // Does nothing when the layout lacks the array.
    const PackTypeDef* element = record.ElementDef(array);
    uint8_t* at = record.Address(array);
    if (!element || !at)
        return;
    const uint32_t size = PackDefSize(element, P);
    // The stride is the size of a whole record, so this suits arrays that hold their records
    // inline, not arrays of pointers.
    SortArray(CRec::LoadPtr(at + 4), CRec::Load32(at), size,
              [&](const uint8_t* r) { return CRec(element, r).Get<uint64_t>(key); });
}

//============================================================================
// MODL
//============================================================================

void Modl6(Upgrade& u) {
    // Turns the bone tokens of meshes, visibility tracks and cloud members into indices into the
    // skeleton. Tokens that match no bone become index 0, by way of IndexOfFull, and do not fail
    // the upgrade.
    const BoneNames bones = ModelSkeleton(u.src);
    // The destination arrays were sized before this step. Pairing entries by position is right
    // only if both sides have the same count, hence checks of this kind in front of the loops.
    if (!u.Check(u.dst.Count("meshes") == u.src.Count("meshes"), "destData->meshCount == srcData->meshCount"))
        return;
    for (uint32_t m = 0; m < u.src.Count("meshes"); ++m) {
        CRec s = u.src.At("meshes", m), d = u.dst.At("meshes", m);
        const uint32_t count = s.Count("visTokens");
        uint8_t* indices = u.NewArray(d, "visBoneIndices", count);
        for (uint32_t j = 0; j < count; ++j) {
            const uint32_t index = bones.IndexOfFull(s.At("visTokens", j).Get<uint64_t>("value"));
            // Entries are 4 bytes each, so index j goes to byte 4 * j.
            memcpy(indices + 4 * j, &index, 4);
        }
    }
    if (!u.Check(u.dst.Count("animations") == u.src.Count("animations"),
                 "destData->animationCount == srcData->animationCount"))
        return;
    for (uint32_t a = 0; a < u.src.Count("animations"); ++a) {
        CRec s = u.src.At("animations", a), d = u.dst.At("animations", a);
        if (!u.Check(d.Count("visTrackData") == s.Count("visTrackData"),
                     "destAnim->visTrackDataCount == srcAnim->visTrackDataCount"))
            return;
        for (uint32_t t = 0; t < s.Count("visTrackData"); ++t)
            d.At("visTrackData", t).Set<uint32_t>("boneIndex",
                                                  bones.IndexOfFull(s.At("visTrackData", t).Get<uint64_t>("token")));
    }
    // No cloud in the destination means nothing to do, but a destination cloud without a source
    // one is an error.
    CRec dc = u.dst.Ptr("cloudData");
    if (!dc)
        return;
    CRec sc = u.src.Ptr("cloudData");
    if (!u.Check(bool(sc), "srcData->cloudData") ||
        !u.Check(dc.Count("emitters") == sc.Count("emitters"), "destCloud->emitterCount == srcCloud->emitterCount") ||
        !u.Check(dc.Count("obstacles") == sc.Count("obstacles"), "destCloud->obstacleCount == srcCloud->obstacleCount"))
        return;
    // Both lists use the same member names, bone for the old token and visBoneIndex for the new
    // index, so one loop serves them.
    for (const char* list : {"emitters", "obstacles"})
        for (uint32_t i = 0; i < sc.Count(list); ++i)
            dc.At(list, i).Set<uint32_t>("visBoneIndex", bones.IndexOfFull(sc.At(list, i).Get<uint64_t>("bone")));
}

// Splits the animations and the collision data off the MODL root into ANIM and COLL chunks. Both
// are written in the layout of version 0, and the upgrades of those chunks take over from there.
void Modl8(Upgrade& u) {
    uint32_t count = 0;
    const ModelPackVersion* anim = ModelPackVersions(MODEL_CHUNK_ANIM, &count);
    const ModelPackVersion* coll = ModelPackVersions(MODEL_CHUNK_COLL, &count);
    CRec bank = u.NewRecord(anim[0].root);
    const uint32_t animations = u.src.Count("animations");
    const PackTypeDef* animationDef = bank.ElementDef("animations");
    // The bank holds its animations by pointer, so this array has P bytes per entry and the
    // records are made one at a time.
    uint8_t* pointers = static_cast<uint8_t*>(u.Alloc(animations * P));
    bank.SetArray("animations", animations, animations ? pointers : nullptr);
    for (uint32_t i = 0; i < animations; ++i) {
        CRec s = u.src.At("animations", i);
        CRec d = u.NewRecord(animationDef);
        uint8_t* record = d.Data();
        memcpy(pointers + i * P, &record, P);
        // The zeroed record is already in its slot, so a null old animation still takes up its
        // place and the indices of those after it do not move.
        if (!s)
            continue;
        d.Set<uint64_t>("token", s.Get<uint64_t>("token"));
        CRec tree = s.Inline("animation");
        // The kit animation is passed on as a block of bytes without being decoded. Anim23 later
        // changes its format.
        d.SetArray("data", tree.Count("animation"), CRec::LoadPtr(tree.Address("animation") + 4));
        d.Set<float>("moveSpeed", s.Get<float>("moveSpeed"));
        // The track array is shared, not converted, so its records must have the same offsets in
        // both layouts.
        if (!u.Check(SameShape(s.ElementDef("visTrackData"), d.ElementDef("visTrackData")), "visTrackData layout"))
            return;
        d.SetArray("visTrackData", s.Count("visTrackData"), CRec::LoadPtr(s.Address("visTrackData") + 4));
    }
    // These lists changed only their names; the records behind them stay where they are.
    for (const auto& [from, to] : {std::pair{"animationFallbacks", "fallbacks"}, std::pair{"animationImports", "imports"}}) {
        if (!u.Check(SameShape(u.src.ElementDef(from), bank.ElementDef(to)), "animation list layout"))
            return;
        bank.SetArray(to, u.src.Count(from), CRec::LoadPtr(u.src.Address(from) + 4));
    }
    CRec collision = u.src.Ptr("collisionData");
    // A model without collision data is accepted; the zeroed record below is written for it.
    if (!u.Check(!collision || SameShape(collision.Def(), coll[0].root), "collision layout"))
        return;
    CRec empty = u.NewRecord(coll[0].root);
    // Both writes come after the last layout check, so a mismatch leaves the packfile with neither
    // chunk written by this step.
    u.WriteChunk(MODEL_CHUNK_ANIM, anim[0].root, bank.Data());
    u.WriteChunk(MODEL_CHUNK_COLL, coll[0].root, collision ? collision.Data() : empty.Data());
}

// Moves curves and flipbook from the clouds to the emitters they list. An emitter named by two
// clouds gets the defaults twice and ends up with the curves of the later cloud, where that cloud
// has keys.
void Modl11(Upgrade& u) {
    CRec sc = u.src.Ptr("cloudData"), dc = u.dst.Ptr("cloudData");
    if (!sc || !dc)
        return;
    if (!u.Check(dc.Count("clouds") == sc.Count("clouds"), "destClouds->cloudCount == srcClouds->cloudCount"))
        return;
    // Only the emitters a cloud names take its curves, flipbook and the new
    // defaults; the others keep their zeroes and flags.
    for (uint32_t c = 0; c < sc.Count("clouds"); ++c) {
        CRec cloud = sc.At("clouds", c);
        for (uint32_t k = 0; k < cloud.Count("emitterIndices"); ++k) {
            // The index comes from the file, so it is checked before it picks an emitter.
            const uint32_t index = cloud.At("emitterIndices", k).Get<uint32_t>("value");
            if (!u.Check(index < dc.Count("emitters"), "index < destClouds->emitterCount"))
                return;
            CRec emitter = dc.At("emitters", index);
            const float falloff = 1.0f, one[2] = {1, 1}, rect[4] = {0, 0, 1, 1};
            emitter.Set("colorFalloff", falloff);
            emitter.Set("spawnWindEmit", one);
            emitter.Set("texCoordRect", rect);
            // Clears one bit and keeps the others: 0x0D becomes 0x05.
            emitter.Set<uint32_t>("flags", emitter.Get<uint32_t>("flags") & ~0x08u);
            // In order: the key list and curve type of the cloud, then the curve pointer and
            // preset of the emitter.
            for (const auto& [keys, type, curve, preset] :
                 {std::tuple{"opacityKeys", "opacityCurveType", "opacityCurve", "opacityCurvePreset"},
                  std::tuple{"scaleKeys", "scaleCurveType", "scaleCurve", "scaleCurvePreset"}}) {
                // Without keys the emitter keeps the curve pointer and preset it has.
                const uint32_t n = cloud.Count(keys);
                if (!n)
                    continue;
                // Def gives the layout of what the pointer member refers to. The record is new for
                // each emitter, so two emitters of one cloud do not share a curve.
                CRec record = u.NewRecord(emitter.Ptr(curve).Def());
                record.Set<uint8_t>("curveType", cloud.Get<uint8_t>(type));
                uint8_t* copy = u.NewArray(record, "keys", n);
                // A key takes 8 bytes, so three keys copy 24.
                memcpy(copy, CRec::LoadPtr(cloud.Address(keys) + 4), 8 * n);
                emitter.SetPtr(curve, record.Data());
                emitter.Set<uint32_t>(preset, 0);
            }
            // An emitter has room for one flipbook, so the first entry of the list is the one
            // taken.
            if (cloud.Count("flipbook")) {
                CRec book = cloud.At("flipbook", 0);
                CRec record = u.NewRecord(emitter.Ptr("flipbook").Def());
                for (const char* field : {"columns", "count", "rows", "start"})
                    record.Set<uint8_t>(field, book.Get<uint8_t>(field));
                record.Set<uint32_t>("fps", book.Get<uint32_t>("fps"));
                record.Set<uint8_t>("flags", book.Get<uint8_t>("flags"));
                emitter.SetPtr("flipbook", record.Data());
            }
        }
    }
}

void Modl20(Upgrade& u) {
    // Leaving here keeps models without cloth from needing a skeleton, which is required from the
    // next check on.
    const uint32_t cloths = u.src.Count("clothData");
    if (!cloths)
        return;
    // Cloth weights switch from bone indices to bone tokens, so they no longer depend on the order
    // of the bones.
    const BoneNames bones = ModelSkeleton(u.src);
    if (!u.Check(bool(bones.skeleton), "srcData->model && srcData->model->Skeleton") ||
        !u.Check(u.dst.Count("clothData") == cloths, "destData->clothCount == srcData->clothCount"))
        return;
    for (uint32_t c = 0; c < cloths; ++c) {
        CRec s = u.src.At("clothData", c), d = u.dst.At("clothData", c);
        if (!u.Check(s.Count("groups") == d.Count("groups"), "srcCloth.groupCount == destCloth.groupCount"))
            return;
        for (uint32_t g = 0; g < s.Count("groups"); ++g) {
            CRec sg = s.At("groups", g), dg = d.At("groups", g);
            if (!u.Check(sg.Count("weights") == dg.Count("weights"), "srcGroup.weightCount == destGroup.weightCount"))
                return;
            for (uint32_t w = 0; w < sg.Count("weights"); ++w) {
                // An index past the skeleton fails the upgrade: with two bones, 0 and 1 pass and 2
                // does not.
                const uint16_t index = sg.At("weights", w).Get<uint16_t>("index");
                if (!u.Check(index < bones.Count(), "srcWeight.index < boneCount"))
                    return;
                dg.At("weights", w).Set<uint64_t>("token", bones.FullToken(index));
            }
        }
    }
}

// Splits old emitter members: the pair of colour periods becomes one value, and three flag bits
// move to members of their own.
void Modl21(Upgrade& u) {
    CRec sc = u.src.Ptr("cloudData"), dc = u.dst.Ptr("cloudData");
    if (!sc || !dc)
        return;
    if (!u.Check(sc.Count("emitters") == dc.Count("emitters"),
                 "srcData->cloudData->emitterCount == destData->cloudData->emitterCount"))
        return;
    for (uint32_t e = 0; e < sc.Count("emitters"); ++e) {
        CRec s = sc.At("emitters", e), d = dc.At("emitters", e);
        float period[2];
        // The old member holds two floats, so it is read through its address. The first is kept
        // and the second dropped.
        memcpy(period, s.Address("colorPeriod"), sizeof(period));
        const float falloff[2] = {0, 1};
        d.Set("colorPeriod", period[0]);
        d.Set("colorFalloff", falloff);
        // Example: flags 0x52 are 0x40, 0x10 and 0x02. The new flags keep 0x10, windInfluence
        // becomes 255 and alignmentType becomes 5.
        const uint32_t flags = s.Get<uint32_t>("flags");
        d.Set<uint32_t>("flags", flags & ~0x43u);
        d.Set<uint8_t>("windInfluence", (flags & 0x40) ? 255 : 0);
        // Bit 0x01 wins when both bits are set, and neither bit gives 1.
        d.Set<uint8_t>("alignmentType", (flags & 0x01) ? 4 : (flags & 0x02) ? 5 : 1);
    }
}

void Modl23(Upgrade& u) {
    // The obstacles move from the cloud to the root; Tool5 does the same for their names.
    CRec sc = u.src.Ptr("cloudData");
    if (sc) {
        if (!u.Check(SameShape(sc.ElementDef("obstacles"), u.dst.ElementDef("obstacles")), "obstacle layout"))
            return;
        // The pointer is stored, not the records. From here the root list and the old cloud refer
        // to the same obstacles, so the flag set below shows in both.
        u.dst.SetArray("obstacles", sc.Count("obstacles"), CRec::LoadPtr(sc.Address("obstacles") + 4));
    }
    // Runs after the list is attached, since the flag is set through the destination list.
    for (uint32_t i = 0; i < u.dst.Count("obstacles"); ++i) {
        CRec o = u.dst.At("obstacles", i);
        o.Set<uint32_t>("flags", o.Get<uint32_t>("flags") | 0x01);
    }
    CRec dc = u.dst.Ptr("cloudData");
    for (uint32_t e = 0; dc && e < dc.Count("emitters"); ++e) {
        CRec d = dc.At("emitters", e);
        d.Set<uint32_t>("flags", d.Get<uint32_t>("flags") | 0x10000);
    }
}

void Modl24(Upgrade& u) {
    // Two bits of the emitter flags move to emitterFlags: 0xC001 gives emitterFlags 6 and leaves
    // flags at 1. The old value is read from the destination, so it must be read before it is
    // overwritten.
    CRec dc = u.dst.Ptr("cloudData");
    for (uint32_t e = 0; dc && e < dc.Count("emitters"); ++e) {
        CRec d = dc.At("emitters", e);
        const uint32_t flags = d.Get<uint32_t>("flags");
        d.Set<uint32_t>("emitterFlags", ((flags & 0x4000) ? 2u : 0u) | ((flags & 0x8000) ? 4u : 0u));
        d.Set<uint32_t>("flags", flags & ~0xC000u);
    }
}

void Modl25(Upgrade& u) {
    CRec sc = u.src.Ptr("cloudData"), dc = u.dst.Ptr("cloudData");
    if (sc) {
        if (!u.Check(bool(dc), "destData->cloudData") ||
            !u.Check(sc.Count("emitters") == dc.Count("emitters"), "emitterCount == destData->cloudData->emitterCount"))
            return;
        for (uint32_t e = 0; e < sc.Count("emitters"); ++e) {
            // Emitters without a flipbook are skipped, but one that had it must have it in the
            // destination too.
            CRec s = sc.At("emitters", e).Ptr("flipbook");
            if (!s)
                continue;
            CRec d = dc.At("emitters", e).Ptr("flipbook");
            if (!u.Check(bool(d), "destEmitter.flipbook"))
                return;
            // The member changed from an integer to a float, so the number is converted: 30
            // becomes 30.0f. Copying the bits would give a tiny fraction instead.
            d.Set("fps", static_cast<float>(s.Get<uint32_t>("fps")));
        }
    }
    CRec streaks = u.dst.Ptr("streakData");
    for (uint32_t i = 0; streaks && i < streaks.Count("streaks"); ++i) {
        CRec s = streaks.At("streaks", i);
        // The new jitter starts from the noise value, which the destination already carries.
        s.Set("jitter", s.Get<float>("noise"));
    }
}

void Modl26(Upgrade& u) {
    // Merges the separate lists of bool tokens and float values into one list of records with id,
    // type and val.
    CRec props = u.src.Ptr("properties");
    if (!props)
        return;
    const uint32_t bools = props.Count("boolTokens"), floats = props.Count("floatValues");
    // Bools come first, floats after them: with 2 bools and 3 floats, the floats fill slots 2 to
    // 4.
    uint8_t* out = u.NewArray(u.dst, "properties", bools + floats);
    const PackTypeDef* def = u.dst.ElementDef("properties");
    const uint32_t size = PackDefSize(def, P);
    for (uint32_t i = 0; i < bools; ++i) {
        CRec d(def, out + i * size);
        d.Set<uint64_t>("id", props.At("boolTokens", i).Get<uint64_t>("value"));
        // Being in the old list meant true, so the value is 1. The type stays 0 from the zeroed
        // memory, which tells a bool from a float, whose type is 1.
        d.Set<uint64_t>("val", 1);
    }
    for (uint32_t i = 0; i < floats; ++i) {
        CRec s = props.At("floatValues", i), d(def, out + (bools + i) * size);
        d.Set<uint64_t>("id", s.Get<uint64_t>("token"));
        d.Set<uint32_t>("type", 1);
        // The float is moved as its 32 bits: 1.0f is stored as 0x3F800000, not as the number 1.
        d.Set<uint32_t>("val", s.Get<uint32_t>("value"));
    }
    // Joining two lists breaks the order, so the sort comes last. With equal ids the bool stays
    // ahead of the float.
    SortByU64(u.dst, "properties", "id");
}

void Modl29(Upgrade& u) {
    // The uvAnimId of a texture grew from 8 to 32 bits, so it is read at the old width and written
    // at the new one. Anim12 does this on the animation side.
    if (!u.Check(u.src.Count("materials") == u.dst.Count("materials"),
                 "srcData->materialCount == destData->materialCount"))
        return;
    for (uint32_t m = 0; m < u.src.Count("materials"); ++m) {
        CRec s = u.src.At("materials", m), d = u.dst.At("materials", m);
        // Materials are held by pointer and an entry can be null.
        if (!s || !d)
            continue;
        if (!u.Check(s.Count("textures") == d.Count("textures"), "srcMat->textureCount == destMat->textureCount"))
            return;
        for (uint32_t t = 0; t < s.Count("textures"); ++t)
            d.At("textures", t).Set<uint32_t>("uvAnimId", s.At("textures", t).Get<uint8_t>("uvAnimId"));
    }
}

void Modl34(Upgrade& u) {
    if (!u.Check(u.src.Count("meshes") == u.dst.Count("meshes"), "srcData->meshCount == destData->meshCount"))
        return;
    const BoneNames bones = ModelSkeleton(u.src);
    for (uint32_t m = 0; m < u.src.Count("meshes"); ++m) {
        CRec s = u.src.At("meshes", m), d = u.dst.At("meshes", m);
        if (!s || !d)
            continue;
        // A mesh now has one visibility bone, named by token. It stays 0 when the mesh has no bone
        // index or its first index lies outside the skeleton; unlike in Modl20, that is not an
        // error.
        uint64_t token = 0;
        if (s.Count("visBoneIndices")) {
            // Only the first of the old indices is carried over.
            const uint32_t index = s.At("visBoneIndices", 0).Get<uint32_t>("value");
            if (index < bones.Count())
                token = bones.ShortToken(index);
        }
        d.Set("visBone", token);
    }
    CRec streaks = u.dst.Ptr("streakData");
    CRec old = u.src.Ptr("streakData");
    for (uint32_t i = 0; streaks && old && i < streaks.Count("streaks") && i < old.Count("streaks"); ++i) {
        CRec d = streaks.At("streaks", i);
        float acceleration[3];
        // Read from the old record: what was called acceleration is stored as velocity, and the
        // new acceleration starts at zero.
        memcpy(acceleration, old.At("streaks", i).Address("acceleration"), sizeof(acceleration));
        const float zero[3] = {0, 0, 0};
        d.Set("velocity", acceleration);
        d.Set("acceleration", zero);
    }
}

void Modl35(Upgrade& u) {
    CRec s = u.src.Ptr("lightningData"), d = u.dst.Ptr("lightningData");
    if (!s || !d)
        return;
    if (!u.Check(d.Count("bolts") == s.Count("bolts"),
                 "destData->lightningData->boltCount == srcData->lightningData->boltCount"))
        return;
    for (uint32_t b = 0; b < s.Count("bolts"); ++b) {
        CRec sb = s.At("bolts", b), db = d.At("bolts", b);
        // One colour for each end becomes three, so the old one is repeated. With opacity 1 at
        // both ends, the bolt starts without a fade.
        const uint32_t begin = sb.Get<uint32_t>("colorBegin"), end = sb.Get<uint32_t>("colorEnd");
        const uint32_t begins[3] = {begin, begin, begin}, ends[3] = {end, end, end};
        const float opacity[2] = {1, 1};
        db.Set("colorBegin", begins);
        db.Set("colorEnd", ends);
        db.Set("opacity", opacity);
        db.Set<uint8_t>("opacityPreset", 0);
    }
    for (uint32_t n = 0; n < d.Count("nodes"); ++n)
        d.At("nodes", n).Set("updatePos", 1.0f);
}

void Modl36(Upgrade& u) {
    if (!u.Check(u.dst.Count("boneConstraints") == u.src.Count("boneConstraints"),
                 "destData->boneConstraintCount == srcData->boneConstraintCount"))
        return;
    // The value each field takes for a full byte of 255. A drag of 51 is 51 / 255 = 0.2, times 20
    // gives 4. With a scale of 255 the distance strengths come out at about their old numbers.
    const std::pair<const char*, float> scales[] = {
        {"animBlend", 1.0f},          {"drag", 20.0f},  {"gravity", 1.0f},
        {"wind", 1.0f},               {"angleStrength", 10.0f}, {"distanceInnerStrength", 255.0f},
        {"distanceOuterStrength", 255.0f}, {"twistStrength", 10.0f},
    };
    for (uint32_t i = 0; i < u.src.Count("boneConstraints"); ++i) {
        CRec s = u.src.At("boneConstraints", i), d = u.dst.At("boneConstraints", i);
        for (const auto& [field, scale] : scales) {
            const float fraction = static_cast<float>(s.Get<uint8_t>(field)) / 255.0f;
            d.Set(field, fraction * scale);
        }
    }
}

void Modl38(Upgrade& u) {
    // Orders the track masks by token, in place. Modl62 later hands the list on in this order.
    CRec model = u.dst.Ptr("model");
    if (model)
        SortByU64(model, "trackMasks", "token");
}

void Modl39(Upgrade& u) {
    CRec s = u.src.Ptr("streakData"), d = u.dst.Ptr("streakData");
    if (!s || !d)
        return;
    if (!u.Check(s.Count("anchors") == d.Count("anchors"),
                 "srcData->streakData->anchorCount == destData->streakData->anchorCount"))
        return;
    for (uint32_t i = 0; i < s.Count("anchors"); ++i) {
        // The single colour of an anchor is used for both the start and the end.
        const uint32_t color = s.At("anchors", i).Get<uint32_t>("color");
        d.At("anchors", i).Set("colorStart", color);
        d.At("anchors", i).Set("colorEnd", color);
    }
}

void Modl40(Upgrade& u) {
    CRec dc = u.dst.Ptr("cloudData");
    for (uint32_t i = 0; dc && i < dc.Count("clouds"); ++i) {
        CRec c = dc.At("clouds", i);
        // The two values differ in bit 0x08 alone: a cloud gets it when its flag 0x04 is set.
        c.Set<uint32_t>("fvf", (c.Get<uint32_t>("flags") & 0x04) ? 0x119u : 0x111u);
    }
}

void Modl44(Upgrade& u) {
    // Three floats per mesh, so entry m starts at 3 * m. This is what lets the buffers be read as
    // arrays of float[3] below, with Count() / 3 as the number of meshes.
    TFArray<float> lo, hi;
    bool seams = false;
    for (uint32_t m = 0; m < u.dst.Count("meshes"); ++m) {
        CRec mesh = u.dst.At("meshes", m);
        if (!mesh)
            continue;
        float box[6];
        // Each corner is three floats, 12 bytes: the minimum goes to box[0..2] and the maximum to
        // box[3..5].
        memcpy(box, mesh.Address("minBound"), 12);
        memcpy(box + 3, mesh.Address("maxBound"), 12);
        for (int a = 0; a < 3; ++a) {
            lo.Add(box[a]);
            hi.Add(box[3 + a]);
        }
        // One mesh with seam vertices is enough to choose the seam fractions for the whole model.
        seams = seams || mesh.Count("seamVertIndices");
    }
    float lod[2];
    // Read, adjusted and written back. Distances above 1 come through unchanged, so an override
    // set in the file survives.
    memcpy(lod, u.dst.Address("lodOverride"), sizeof(lod));
    ModelPackDeriveLodDistances(lod, lo.Count() / 3, reinterpret_cast<const float(*)[3]>(lo.Ptr()),
                                reinterpret_cast<const float(*)[3]>(hi.Ptr()), seams);
    memcpy(u.dst.Address("lodOverride"), lod, sizeof(lod));
}

void Modl46(Upgrade& u) {
    // Replaces the skeleton's name with a hash of its bones, written as a decimal number.
    CRec skeleton = u.dst.Ptr("model").Ptr("Skeleton");
    if (!skeleton)
        return;
    // The hash runs over the bone names of a kit skeleton; the bones of this
    // version's records are read by name.
    BoneNames bones{skeleton};
    TFArray<Kit::KitBone> kitBones;
    for (uint32_t i = 0; i < bones.Count(); ++i) {
        // The other bone fields stay zero; the name is what the hash takes from a bone.
        Kit::KitBone bone{};
        bone.Name = bones.Name(i);
        kitBones.Add(bone);
    }
    Kit::KitSkeleton kit{};
    kit.BoneCount = kitBones.Count();
    // Taken after the last Add, since adding can move the array.
    kit.Bones = kitBones.Ptr();
    // 16 bytes are enough: the largest 32-bit number, 4294967295, has ten digits plus the end
    // mark. The text is on the temp heap because the record keeps the pointer.
    char* text = static_cast<char*>(u.Alloc(16));
    StrPrintf(text, 16, "%u", ModelSkeletonHash(&kit));
    skeleton.Set<const char*>("Name", text);
}

void Modl47(Upgrade& u) {
    // Merges each morph value with its vertex index into one record, and names the target mesh by
    // token instead of by text.
    if (!u.Check(u.src.Count("meshes") == u.dst.Count("meshes"), "srcData->meshCount == destData->meshCount"))
        return;
    for (uint32_t m = 0; m < u.src.Count("meshes"); ++m) {
        CRec sm = u.src.At("meshes", m), dm = u.dst.At("meshes", m);
        if (!sm || !dm)
            continue;
        if (!u.Check(sm.Count("morphTargets") == dm.Count("morphTargets"),
                     "srcMesh->morphTargetCount == destMesh->morphTargetCount"))
            return;
        for (uint32_t t = 0; t < sm.Count("morphTargets"); ++t) {
            CRec s = sm.At("morphTargets", t), d = dm.At("morphTargets", t);
            // Value k belongs to index k, so the two lists must be equally long before they can be
            // merged.
            if (!u.Check(s.Count("positions") == s.Count("positionIndices") &&
                             s.Count("normals") == s.Count("normalIndices"),
                         "srcMorph.positionCount == srcMorph.positionIndexCount && srcMorph.normalCount == "
                         "srcMorph.normalIndexCount"))
                return;
            for (const auto& [values, indices] :
                 {std::pair{"positions", "positionIndices"}, std::pair{"normals", "normalIndices"}}) {
                const uint32_t n = s.Count(values);
                uint8_t* out = u.NewArray(d, values, n);
                for (uint32_t k = 0; k < n; ++k) {
                    const uint16_t index = s.At(indices, k).Get<uint16_t>("value");
                    // A record is 14 bytes with no padding: a 2-byte index and three floats.
                    // Record 2 starts at byte 28 and its vector at byte 30.
                    memcpy(out + 14 * k, &index, 2);
                    memcpy(out + 14 * k + 2, s.At(values, k).Data(), 12);
                }
            }
            const char* name = s.Get<const char*>("meshName");
            if (!name)
                continue;
            // Example: "ns:headShape" loses its prefix and becomes "headShape", then loses the
            // ending and becomes "head". The last colon counts, so nested prefixes go too.
            const char* colon = strrchr(name, ':');
            char part[256];
            StrCopy(part, colon ? colon + 1 : name, sizeof(part));
            const uint32_t length = StrLen(part);
            // The ending is matched without regard to case. The whole name must have at least 6
            // characters, so a mesh called just "shape" keeps its name.
            if (StrLen(name) >= 6 && length >= 5 && !StrCmpI(part + length - 5, "shape"))
                part[length - 5] = 0;
            d.Set<uint64_t>("mesh", TokenFromStringA(part));
        }
    }
}

void Modl50(Upgrade& u) {
    CRec d = u.dst.Ptr("lightningData");
    for (uint32_t i = 0; d && i < d.Count("systems"); ++i)
        d.At("systems", i).Set<uint32_t>("fvf", 0x111);
}

void Modl52(Upgrade& u) {
    // Turns cloth constraints into their compact form, sorts them by kind and gives the soft locks
    // explicit vertex numbers.
    if (!u.Check(u.dst.Count("clothData") == u.src.Count("clothData"), "destData->clothCount == srcData->clothCount"))
        return;
    for (uint32_t c = 0; c < u.src.Count("clothData"); ++c) {
        CRec s = u.src.At("clothData", c), d = u.dst.At("clothData", c);
        d.Set("drag", 0.0f);
        d.Set("compressibility", 0.0f);
        d.Set("stretchiness", 0.0f);
        // Vertices below this number are the hard-locked ones; the tests below rest on that
        // numbering.
        const uint16_t lockCount = s.Get<uint16_t>("lockCount");
        for (const char* list : {"lod0Constraints", "lod1Constraints"}) {
            // The list names differ in character 3, "lod0" or "lod1", which picks the matching
            // message.
            if (!u.Check(d.Count(list) == s.Count(list), list[3] == '0'
                                                             ? "destCloth.lod0ConstraintCount == srcCloth.lod0ConstraintCount"
                                                             : "destCloth.lod1ConstraintCount == srcCloth.lod1ConstraintCount"))
                return;
            for (uint32_t k = 0; k < s.Count(list); ++k) {
                CRec old = s.At(list, k), out = d.At(list, k);
                uint16_t a = old.Get<uint16_t>("vertIndexA"), b = old.Get<uint16_t>("vertIndexB");
                // 0 marks a constraint from a locked vertex to a free one, 1 is the rest. With
                // lockCount 4, the pair 2 and 9 gets 0, the pair 9 and 12 gets 1, and the pair 2
                // and 3 fails because both are locked.
                uint16_t relationship = 1;
                if (a < lockCount) {
                    if (!u.Check(b >= lockCount, "oldConstraint.vertIndexB >= hardLockCount"))
                        return;
                    relationship = 0;
                }
                // The pair is stored with the smaller index first: 12 and 9 become 9 and 12. This
                // comes after the test above, which goes by the old order.
                if (b < a)
                    std::swap(a, b);
                // The distance shrinks from a 32-bit to a 16-bit float and loses precision.
                out.Set<uint16_t>("distance", MathFloatToHalf(old.Get<float>("distance")));
                out.Set("relationship", relationship);
                out.Set("vertIndexA", a);
                out.Set("vertIndexB", b);
            }
            const PackTypeDef* def = d.ElementDef(list);
            uint8_t* at = d.Address(list);
            // Puts the constraints with relationship 0 in front; within each kind the old order
            // stays.
            SortArray(CRec::LoadPtr(at + 4), CRec::Load32(at), PackDefSize(def, P),
                      [&](const uint8_t* r) { return CRec(def, r).Get<uint16_t>("relationship"); });
        }
        // A soft lock is 3 bytes: the old value and a 16-bit vertex number. Soft-locked vertices
        // follow the hard-locked ones, so with lockCount 4, lock 1 means vertex 5 and fills bytes
        // 3 to 5.
        const uint32_t locks = s.Count("softLocks");
        uint8_t* out = u.NewArray(d, "softLocks", locks);
        for (uint32_t k = 0; k < locks; ++k) {
            out[3 * k] = s.At("softLocks", k).Get<uint8_t>("value");
            const uint16_t vertex = static_cast<uint16_t>(lockCount + k);
            memcpy(out + 3 * k + 1, &vertex, 2);
        }
    }
}

void Modl53(Upgrade& u) {
    // Gathers the obstacles of the cloths into the list of the root, and leaves each cloth a list
    // of indices into it.
    const uint32_t own = u.src.Count("obstacles");
    // Counted first, as the joined array is allocated once. With 2 obstacles of the root and
    // cloths with 1 and 3, there are 6 in all: the first cloth gets index 2, the second 3, 4 and
    // 5.
    uint32_t extra = 0;
    for (uint32_t c = 0; c < u.src.Count("clothData"); ++c)
        extra += u.src.At("clothData", c).Count("obstacles");
    uint8_t* out = u.NewArray(u.dst, "obstacles", own + extra);
    const PackTypeDef* def = u.dst.ElementDef("obstacles");
    const uint32_t size = def ? PackDefSize(def, P) : 0;
    for (uint32_t i = 0; i < own; ++i) {
        CRec s = u.src.At("obstacles", i), d(def, out + i * size);
        d.Set("bone", s.Get<uint64_t>("bone"));
        d.Set("type", s.Get<uint8_t>("type"));
        d.Set("response", s.Get<uint8_t>("response"));
        d.Set("flags", s.Get<uint32_t>("flags"));
        d.Set("dragCoef", s.Get<float>("dragCoef"));
        d.Set("gravityCoef", s.Get<float>("gravityCoef"));
        // The old record had one set of three floats. The first becomes both length and radius, so
        // either reading of it is kept.
        float geo[3];
        memcpy(geo, s.Address("geoData"), sizeof(geo));
        d.Set("length", geo[0]);
        d.Set("width", geo[1]);
        d.Set("height", geo[2]);
        d.Set("radius", geo[0]);
    }
    // Runs on across the cloths without a reset, so it stays an index into the whole list.
    uint32_t next = own;
    for (uint32_t c = 0; c < u.src.Count("clothData"); ++c) {
        CRec s = u.src.At("clothData", c), dc = u.dst.At("clothData", c);
        const uint32_t n = s.Count("obstacles");
        uint8_t* indices = u.NewArray(dc, "obstacleIndices", n);
        for (uint32_t k = 0; k < n; ++k, ++next) {
            CRec o = s.At("obstacles", k), d(def, out + next * size);
            d.Set("bone", o.Get<uint64_t>("bone"));
            d.Set("type", o.Get<uint8_t>("type"));
            // Cloth obstacles had no response of their own, so they get a fixed one. Members not
            // set here, such as flags and dragCoef, stay 0.
            d.Set<uint8_t>("response", 3);
            // What the cloth called depth is the length in the joined layout.
            d.Set("length", o.Get<float>("depth"));
            d.Set("width", o.Get<float>("width"));
            d.Set("height", o.Get<float>("height"));
            d.Set("radius", o.Get<float>("radius"));
            memcpy(indices + 4 * k, &next, 4);
        }
    }
}

void Modl55(Upgrade& u) {
    // Three rows of four with ones on the diagonal, the transform that changes nothing.
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    for (uint32_t i = 0; i < u.dst.Count("boneOffsetData"); ++i)
        u.dst.At("boneOffsetData", i).Set("boneInverseOffset", identity);
}

void Modl58(Upgrade& u) {
    CRec s = u.src.Ptr("lightningData"), d = u.dst.Ptr("lightningData");
    if (!s || !d)
        return;
    if (!u.Check(d.Count("bolts") == s.Count("bolts"),
                 "destData->lightningData->boltCount == srcData->lightningData->boltCount"))
        return;
    for (uint32_t b = 0; b < s.Count("bolts"); ++b) {
        CRec sb = s.At("bolts", b), db = d.At("bolts", b);
        const float thickness = sb.Get<float>("thickness");
        // One thickness becomes a range with equal ends, so the bolt keeps its width.
        const float range[2] = {thickness, thickness};
        db.Set("thicknessRange", range);
        // Frequency is one over the period: 0.5 gives 2. The lower limit of 0.001 keeps a period
        // of 0 from dividing by zero and caps the result at 1000.
        db.Set("frequency", 1.0f / std::max(sb.Get<float>("period"), 0.001f));
        db.Set<uint32_t>("groupMax", 1);
        db.Set<uint32_t>("groupMin", 1);
    }
}

void Modl59(Upgrade& u) {
    CRec d = u.dst.Ptr("lightningData");
    const float range[2] = {0, 1};
    for (uint32_t b = 0; d && b < d.Count("bolts"); ++b)
        d.At("bolts", b).Set("texRange", range);
}

void Modl60(Upgrade& u) {
    for (uint32_t c = 0; c < u.dst.Count("clothData"); ++c) {
        CRec d = u.dst.At("clothData", c);
        // Clears bit 0x20 and keeps the rest; the binding list beside it starts out empty.
        d.Set<uint8_t>("flags", d.Get<uint8_t>("flags") & ~0x20);
        d.SetArray("groupBindings", 0, nullptr);
    }
}

void Modl61(Upgrade& u) {
    for (uint32_t i = 0; i < u.dst.Count("obstacles"); ++i)
        u.dst.At("obstacles", i).Set<uint32_t>("affinity", 16);
    CRec dc = u.dst.Ptr("cloudData");
    for (uint32_t e = 0; dc && e < dc.Count("emitters"); ++e)
        dc.At("emitters", e).Set<uint32_t>("affinity", 16);
}

void Modl62(Upgrade& u) {
    // Takes the bounding sphere out of the model record, and moves the skeleton and the properties
    // to SKEL and PRPS chunks.
    CRec model = u.src.Ptr("model");
    CRec sphere = u.dst.Ptr("boundingSphere");
    // A new record is used whatever the pointer held. The named definition steps in when the
    // member does not supply a layout.
    sphere = u.NewRecord(sphere.Def() ? sphere.Def() : MODEL_BOUNDING_SPHERE_DEF);
    // Without a model the sphere keeps a zero centre and radius, but the pointer is still set.
    if (model) {
        memcpy(sphere.Address("center"), model.Address("center"), 12);
        sphere.Set("radius", model.Get<float>("radius"));
    }
    u.dst.SetPtr("boundingSphere", sphere.Data());

    // The skeleton chunk: a reference to another file, or the model record
    // with what belongs to it.
    CRec fileSkeleton = u.NewRecord(MODEL_FILE_SKELETON_DEF);
    // A file reference wins over a model record in the same file. With neither, the SKEL chunk is
    // still written, with both pointers null.
    if (const wchar* reference = u.src.Get<const wchar*>("modelReference")) {
        fileSkeleton.SetPtr("fileReference", reference);
    } else if (model) {
        CRec data = u.NewRecord(MODEL_SKELETON_DATA_DEF);
        // The kit model and skeleton keep their fields; the lists that moved
        // beside them are handed on.
        CRec granny = u.NewRecord(MODEL_GRANNY_MODEL_DEF);
        // The pointer values are copied, so the names and extra data stay where the old chunk has
        // them.
        for (const char* field : {"Name", "ExtendedData.Type", "ExtendedData.Object"})
            granny.SetPtr(field, model.Get<void*>(field));
        memcpy(granny.Address("InitialPlacement"), model.Address("InitialPlacement"), sizeof(Kit::KitTransform));
        granny.SetArray("MeshBindings", model.Count("MeshBindings"), CRec::LoadPtr(model.Address("MeshBindings") + 4));
        if (CRec oldSkeleton = model.Ptr("Skeleton")) {
            CRec skeleton = u.NewRecord(MODEL_GRANNY_SKELETON_DEF);
            // The bones are shared, not rebuilt, so their layout has to match the new one exactly.
            if (!u.Check(SameShape(oldSkeleton.ElementDef("Bones"), MODEL_BONE_DEF), "bone layout"))
                return;
            for (const char* field : {"Name", "ExtendedData.Type", "ExtendedData.Object"})
                skeleton.SetPtr(field, oldSkeleton.Get<void*>(field));
            skeleton.Set("LODType", oldSkeleton.Get<uint32_t>("LODType"));
            skeleton.SetArray("Bones", oldSkeleton.Count("Bones"), CRec::LoadPtr(oldSkeleton.Address("Bones") + 4));
            granny.SetPtr("Skeleton", skeleton.Data());
        }
        data.SetPtr("grannyModel", granny.Data());
        // Pairs the record that held a list with its name, which is unchanged in the new record.
        // The lists come from three places: the root, the model and the skeleton.
        const std::pair<CRec, const char*> lists[] = {{u.src, "boneConstraints"},
                                                       {model, "boneFlags"},
                                                       {model, "emitterBones"},
                                                       {model, "trackMasks"},
                                                       {model.Ptr("Skeleton"), "boneSymmetries"}};
        for (const auto& [from, name] : lists) {
            // An empty list passes without a layout check, since no records are shared. The list
            // name doubles as the error text.
            if (!u.Check(!from.Count(name) || SameShape(from.ElementDef(name), data.ElementDef(name)), name))
                return;
            data.SetArray(name, from.Count(name), from.Count(name) ? CRec::LoadPtr(from.Address(name) + 4) : nullptr);
        }
        fileSkeleton.SetPtr("skeletonData", data.Data());
    }
    CRec properties = u.NewRecord(MODEL_FILE_PROPERTIES_DEF);
    for (const char* name : {"fixedOffsetData", "properties"}) {
        if (!u.Check(!u.src.Count(name) || SameShape(u.src.ElementDef(name), properties.ElementDef(name)), name))
            return;
        properties.SetArray(name, u.src.Count(name), u.src.Count(name) ? CRec::LoadPtr(u.src.Address(name) + 4) : nullptr);
    }
    // Written last, so a failed layout check above leaves both chunks unwritten.
    u.WriteChunk(MODEL_CHUNK_SKEL, MODEL_FILE_SKELETON_DEF, fileSkeleton.Data());
    u.WriteChunk(MODEL_CHUNK_PRPS, MODEL_FILE_PROPERTIES_DEF, properties.Data());
}

void Modl63(Upgrade& u) {
    CRec old = u.src;
    for (uint32_t p = 0; p < u.dst.Count("permutations"); ++p) {
        // The old random byte becomes bit 0x01 of the new flags: a nonzero byte gives 1, zero
        // gives 0.
        CRec dp = u.dst.At("permutations", p), sp = old.At("permutations", p);
        for (uint32_t m = 0; m < dp.Count("materials"); ++m) {
            CRec dm = dp.At("materials", m), sm = sp.At("materials", m);
            for (uint32_t t = 0; dm && sm && t < dm.Count("texTransforms"); ++t)
                dm.At("texTransforms", t).Set<uint32_t>("flags", sm.At("texTransforms", t).Get<uint8_t>("random") ? 1 : 0);
        }
    }
}

// Copies the members that the destination shares with the source by name
// and kind; arrays and pointers only when their records have one shape.
void CopyByName(CRec dst, CRec src) {
    // Offset within the destination record. Members follow each other without gaps, so the sizes
    // add up to it.
    uint32_t offset = 0;
    for (const PackTypeDef* d = dst.Def(); PACK_DEF_TYPE(d->type) != PACK_DEF_END; ++d) {
        const uint32_t size = PackDefMemberSize(d, P);
        uint8_t* from;
        const PackTypeDef* s = src.Member(d->name, &from);
        // Kind, size and referenced layout must agree, as the bytes are copied unconverted and an
        // array or pointer goes on referring to the old data. A member that fails keeps what the
        // destination had.
        if (s && PACK_DEF_TYPE(s->type) == PACK_DEF_TYPE(d->type) && PackDefMemberSize(s, P) == size &&
            SameShape(s->referenceType, d->referenceType))
            memcpy(dst.Data() + offset, from, size);
        // Advances for members that were not copied as well; otherwise the later ones would land
        // in the wrong place.
        offset += size;
    }
}

// A kit mesh tree copied out of the chunk and rebased there; null when it
// does not rebase.
const Kit::KitMesh* RebasedMesh(const Upgrade& u, CRec mesh) {
    CRec tree = mesh.Inline("mesh");
    const uint32_t bytes = tree.Count("mesh");
    const uint8_t* data = tree ? CRec::LoadPtr(tree.Address("mesh") + 4) : nullptr;
    if (!bytes || !data)
        return nullptr;
    // Rebasing writes real addresses into the tree, so it works on a copy and leaves the chunk
    // bytes fit to be stored. The copy is aligned because it is read as a KitMesh below.
    uint8_t* copy = static_cast<uint8_t*>(TempHeapAllocAligned(u.heap, bytes, 16));
    memcpy(copy, data, bytes);
    if (!Kit::KitRebasePointers(Kit::KIT_MESH_TYPE, copy, bytes, reinterpret_cast<intptr_t>(copy), true))
        return nullptr;
    const Kit::KitMesh* kit = reinterpret_cast<const Kit::KitMesh*>(copy);
    const char* error = nullptr;
    // Checked before the caller follows pointers such as PrimaryVertexData.
    return Kit::KitMeshIsSound(kit, &error) ? kit : nullptr;
}

void Modl48(Upgrade& u) {
    // Works out the bounds of each mesh from its vertices: one per bone binding, or a single one
    // for a mesh without bindings.
    if (!u.Check(u.src.Count("meshes") == u.dst.Count("meshes"), "srcData->meshCount == destData->meshCount"))
        return;
    for (uint32_t m = 0; m < u.dst.Count("meshes"); ++m) {
        CRec mesh = u.dst.At("meshes", m);
        if (!mesh)
            continue;
        const Kit::KitMesh* kit = RebasedMesh(u, mesh);
        if (!u.Check(kit != nullptr, "mesh data"))
            return;
        const Kit::KitVertexData& vd = *kit->PrimaryVertexData;
        const uint32_t fvf = ModelGrannyMeshFvf(kit, false);
        const uint32_t stride = GrFvfCalcStride(fvf);
        // The loops below step through the vertices by stride, so the format must be known, the
        // buffer long enough for the vertex count, and a position present.
        if (!u.Check(fvf && stride && vd.VertexBytes >= vd.VertexCount * stride && (fvf & GR_FVF_POSITION),
                     "mesh vertex format"))
            return;
        // A mesh without bone bindings still needs one bound, hence the minimum of 1.
        const uint32_t count = std::max<uint32_t>(1, kit->BoneBindingCount);
        ModelGrBoundData* bounds = reinterpret_cast<ModelGrBoundData*>(u.NewArray(mesh, "bounds", count));
        auto store = [&](uint32_t index, const GrBound& b) {
            memcpy(bounds[index].center, &b.m_center, 12);
            memcpy(bounds[index].boxExtent, &b.m_boxExtent, 12);
            bounds[index].sphereRadius = b.m_sphereRadius;
        };
        // Positions gathered aligned: kit trees keep vertices at any address.
        TFArray<Vec3> positions;
        positions.SetCount(vd.VertexCount);
        for (uint32_t v = 0; v < vd.VertexCount; ++v)
            memcpy(&positions[v], vd.Vertices + static_cast<size_t>(v) * stride, sizeof(Vec3));
        auto position = [&](uint32_t v) { return positions[v]; };
        // Vertices with up to four bones: one counts for a bone if a slot names that bone with a
        // nonzero weight. A vertex shared by bones 0 and 2 widens both boxes.
        if (fvf & GR_FVF_WEIGHTS) {
            const uint32_t weights = GrFvfCalcWeightsOffset(fvf), groups = GrFvfCalcGroupOffset(fvf);
            for (uint32_t b = 0; b < count; ++b) {
                bool any = false;
                Vec3 lo{}, hi{};
                for (uint32_t v = 0; v < vd.VertexCount; ++v) {
                    const uint8_t* at = vd.Vertices + static_cast<size_t>(v) * stride;
                    bool uses = false;
                    for (int k = 0; k < 4; ++k)
                        uses = uses || (at[weights + k] && at[groups + k] == b);
                    if (!uses)
                        continue;
                    const Vec3 p = position(v);
                    // The first point sets both corners. Starting from zero would stretch the box
                    // to the origin.
                    lo = any ? MathMinVector(lo, p) : p;
                    hi = any ? MathMaxVector(hi, p) : p;
                    any = true;
                }
                // A binding that no vertex uses has no box to store, and fails the upgrade.
                if (!u.Check(any, "!boundCalc[index].IsEmpty()"))
                    return;
                GrBound bound;
                GrBoundSetMinMax(&bound, lo, hi);
                store(b, bound);
            }
        } else if (fvf & GR_FVF_GROUP) {
            // One bone per vertex. The bounds are taken from consecutive runs, so the vertices
            // must lie in the order of their bones: with counts 3 and 2, bone 0 takes positions 0
            // to 2 and bone 1 takes 3 and 4.
            const uint32_t groups = GrFvfCalcGroupOffset(fvf);
            TFArray<uint32_t> perBone;
            perBone.SetCount(count);
            for (uint32_t b = 0; b < count; ++b)
                perBone[b] = 0;
            for (uint32_t v = 0; v < vd.VertexCount; ++v) {
                const uint8_t bone = vd.Vertices[static_cast<size_t>(v) * stride + groups];
                // A bone number past the bindings is not counted, which keeps the index inside
                // perBone.
                if (bone < count)
                    ++perBone[bone];
            }
            uint32_t first = 0;
            for (uint32_t b = 0; b < count; ++b) {
                GrBound bound;
                GrBoundSetPoints(&bound, perBone[b], positions.Ptr() + first, sizeof(Vec3));
                store(b, bound);
                first += perBone[b];
            }
        } else {
            GrBound bound;
            GrBoundSetPoints(&bound, vd.VertexCount, positions.Ptr(), sizeof(Vec3));
            store(0, bound);
        }
    }
}

void Modl51(Upgrade& u) {
    // One permutation, token 0, holding the old materials.
    const uint32_t materials = u.src.Count("materials");
    // NewArray zeroes the permutation, which is where its token 0 comes from.
    uint8_t* set = u.NewArray(u.dst, "permutations", 1);
    CRec permutation(u.dst.ElementDef("permutations"), set);
    const PackTypeDef* materialDef = permutation.ElementDef("materials");
    uint8_t* pointers = materials ? static_cast<uint8_t*>(u.Alloc(materials * P)) : nullptr;
    permutation.SetArray("materials", materials, pointers);
    for (uint32_t i = 0; i < materials; ++i) {
        CRec old = u.src.At("materials", i);
        // A null material stays null in the new list, so the others keep their positions.
        uint8_t* record = nullptr;
        if (old) {
            CRec copy = u.NewRecord(materialDef);
            // The material layout changed, so the members are matched by name instead of sharing
            // the record.
            CopyByName(copy, old);
            // The id equals the old index. Anim18 relies on this when it stores material indices
            // as ids.
            copy.Set<uint32_t>("materialId", i);
            record = copy.Data();
        }
        memcpy(pointers + static_cast<size_t>(i) * P, &record, P);
    }
    // The kit's meshes carry no material bindings: no mesh names a material.
    for (uint32_t m = 0; m < u.dst.Count("meshes"); ++m)
        if (CRec mesh = u.dst.At("meshes", m)) {
            mesh.Set<uint32_t>("materialIndex", ~0u);
            mesh.SetPtr("materialName", nullptr);
        }
    CRec s = u.src.Ptr("lightningData"), d = u.dst.Ptr("lightningData");
    if (s && d) {
        if (!u.Check(s.Count("nodes") == d.Count("nodes"),
                     "srcData->lightningData->nodeCount == destData->lightningData->nodeCount"))
            return;
        for (uint32_t n = 0; n < s.Count("nodes"); ++n) {
            const float r = s.At("nodes", n).Get<float>("radius");
            // One radius becomes a pair with equal values.
            const float radius[2] = {r, r};
            d.At("nodes", n).Set("radius", radius);
        }
    }
    for (uint32_t c = 0; c < u.dst.Count("clothData"); ++c) {
        // Gives the cloth obstacles a size of 1 in each direction. Modl53 reads these four members
        // when it joins the obstacle lists.
        CRec cloth = u.dst.At("clothData", c);
        for (uint32_t o = 0; o < cloth.Count("obstacles"); ++o)
            for (const char* field : {"depth", "height", "radius", "width"})
                cloth.At("obstacles", o).Set(field, 1.0f);
    }
}

//============================================================================
// ANIM
//============================================================================

void Anim12(Upgrade& u) {
    // Widens uvAnimId from 8 to 32 bits, to match the texture ids that Modl29 widens.
    if (!u.Check(u.src.Count("animations") == u.dst.Count("animations"),
                 "srcData->animationCount == destData->animationCount"))
        return;
    for (uint32_t a = 0; a < u.src.Count("animations"); ++a) {
        CRec s = u.src.At("animations", a), d = u.dst.At("animations", a);
        if (!s || !d)
            continue;
        if (!u.Check(s.Count("uvAnimData") == d.Count("uvAnimData"),
                     "srcAnim->uvAnimDataCount == destAnim->uvAnimDataCount"))
            return;
        for (uint32_t i = 0; i < s.Count("uvAnimData"); ++i)
            d.At("uvAnimData", i).Set<uint32_t>("uvAnimId", s.At("uvAnimData", i).Get<uint8_t>("uvAnimId"));
    }
}

void Anim17(Upgrade& u) {
    // Turns the plain sequence tokens of an import into records that carry the token as their
    // name.
    if (!u.Check(u.src.Count("imports") == u.dst.Count("imports"), "srcBank->importCount == destBank->importCount"))
        return;
    for (uint32_t i = 0; i < u.src.Count("imports"); ++i) {
        CRec s = u.src.At("imports", i), d = u.dst.At("imports", i);
        const uint32_t n = s.Count("sequenceTokens");
        // Attached first and filled through At afterwards; the other members of the records stay
        // zero.
        u.NewArray(d, "sequences", n);
        for (uint32_t k = 0; k < n; ++k)
            d.At("sequences", k).Set<uint64_t>("name", s.At("sequenceTokens", k).Get<uint64_t>("value"));
        // The file order of the tokens is given up for ascending names; the properties of the
        // animations are put in order by id in the same way.
        SortByU64(d, "sequences", "name");
    }
    for (uint32_t a = 0; a < u.dst.Count("animations"); ++a)
        if (CRec d = u.dst.At("animations", a))
            SortByU64(d, "properties", "id");
}

void Anim18(Upgrade& u) {
    // The old material index is stored as the id, which names the same material because Modl51
    // numbers materials by index.
    if (!u.Check(u.src.Count("animations") == u.dst.Count("animations"),
                 "srcBank->animationCount == destBank->animationCount"))
        return;
    for (uint32_t a = 0; a < u.src.Count("animations"); ++a) {
        CRec s = u.src.At("animations", a), d = u.dst.At("animations", a);
        if (!s || !d)
            continue;
        if (!u.Check(s.Count("matConstAnim") == d.Count("matConstAnim"),
                     "srcData->matConstAnimCount == destData->matConstAnimCount"))
            return;
        for (uint32_t i = 0; i < s.Count("matConstAnim"); ++i)
            d.At("matConstAnim", i).Set<uint32_t>("materialId", s.At("matConstAnim", i).Get<uint32_t>("matIndex"));
    }
}

// Checks a chunk of this packfile against its newest layout before it is
// locked (it may not have been filtered yet) and locks it; null when absent
// or unsound.
void* LockChecked(NPackFile::IPackFile* pack, uint32_t chunkId) {
    uint32_t count = 0;
    const PackFilterRow* rows = ModelFileFilterRows(&count);
    for (uint32_t i = 0; i < count; ++i)
        if (rows[i].chunkId == chunkId) {
            // The rows are indexed from 0, so the newest version is versionCount - 1. A chunk that
            // is absent or still at an older version gives null here, so a step that reads a
            // sibling chunk depends on that chunk being upgraded first.
            if (pack->GetChunkVersion(chunkId) != static_cast<int32_t>(rows[i].versionCount - 1))
                return nullptr;
            pack->ApplyFilters(1, &rows[i], nullptr);
            // The caller has to unlock the chunk once it has finished with the pointer.
            return pack->LockChunk(chunkId, rows[i].versionCount - 1, nullptr);
        }
    return nullptr;
}

// Files could refer to each other in a circle. At this depth the next file is not loaded and the
// upgrade fails instead of running on.
constexpr uint32_t MAX_REFERENCE_DEPTH = 4;

void Anim14(Upgrade& u) {
    // Names the bones of visibility tracks by token instead of by index. The skeleton comes from
    // the SKEL chunk of this file or from the file it refers to.
    if (!u.Check(u.src.Count("animations") == u.dst.Count("animations"),
                 "srcData->animationCount == destData->animationCount"))
        return;
    NPackFile::IPackFile* pack = u.context->packfile;
    ModelFileSkeleton* chunk = static_cast<ModelFileSkeleton*>(LockChecked(pack, MODEL_CHUNK_SKEL));
    NPackFile::CPackFile* other = nullptr;
    ModelFileSkeleton* otherChunk = nullptr;
    const Kit::KitSkeleton* skeleton = nullptr;
    // Carried along instead of returning early, since the locks and the second file must be
    // released at the end on failure too.
    bool ok = true;
    if (chunk && chunk->skeletonData) {
        ok = u.Check(chunk->skeletonData->grannyModel != nullptr, "skeletonData->grannyModel");
        skeleton = ok ? chunk->skeletonData->grannyModel->Skeleton : nullptr;
    } else if (chunk && chunk->fileReference) {
        wchar path[MODEL_FILE_NAME_CHARS];
        NPackFile::PackCopyString(chunk->fileReference, path, MODEL_FILE_NAME_CHARS);
        // At depth 4 and beyond the result is null, which the next check reports like a file that
        // did not load.
        other = u.context->depth < MAX_REFERENCE_DEPTH ? PackFileLoadDefault(path, 0, nullptr) : nullptr;
        ok = u.Check(other != nullptr, "skeletonFile");
        if (ok) {
            // The other file may be old as well, so it is upgraded first, one level deeper.
            ok = u.Check(ModelPackfileFilterAt(other, u.context->depth + 1) != 0, "skeleton file filter");
            otherChunk = ok ? static_cast<ModelFileSkeleton*>(other->LockChunk(MODEL_CHUNK_SKEL, MODEL_VERSION_SKEL, nullptr))
                            : nullptr;
            // The other file must hold the skeleton itself; one that only refers to a third file
            // is refused.
            ok = ok && u.Check(otherChunk && otherChunk->skeletonData, "refSkeletonChunk->skeletonData") &&
                 u.Check(otherChunk->skeletonData->grannyModel != nullptr, "refSkeletonChunk->skeletonData->grannyModel");
            if (ok)
                skeleton = otherChunk->skeletonData->grannyModel->Skeleton;
        }
    }
    const char* error = nullptr;
    // No skeleton at all is not an error here. The loop below then finds no bone for the tracks
    // and drops them.
    if (ok && skeleton && !Kit::KitSkeletonIsSound(skeleton, &error))
        ok = u.Check(false, error);
    for (uint32_t a = 0; ok && a < u.src.Count("animations"); ++a) {
        CRec s = u.src.At("animations", a), d = u.dst.At("animations", a);
        if (!s || !d)
            continue;
        const uint32_t tracks = s.Count("visTrackData");
        if (!(ok = u.Check(tracks == d.Count("visTrackData"), "srcAnim->visTrackDataCount == destAnim->visTrackDataCount")))
            break;
        // Tracks whose bone does not exist are dropped and the others move up. With two bones and
        // track indices 1, 9 and 0, two tracks are kept, for bones 1 and 0.
        uint32_t kept = 0;
        for (uint32_t t = 0; t < tracks; ++t) {
            CRec old = s.At("visTrackData", t);
            const uint32_t index = old.Get<uint32_t>("boneIndex");
            if (!skeleton || index >= skeleton->BoneCount)
                continue;
            CRec out = d.At("visTrackData", kept++);
            out.Set<uint64_t>("boneToken", ModelGrannyBoneToken(skeleton, index));
            // Copies the count and the pointer of the key array together, so the keys themselves
            // are shared with the old track.
            memcpy(out.Address("keys"), old.Address("keys"), 4 + P);
        }
        // Shortens the array by overwriting its count and leaves the pointer alone. This has to
        // wait until the tracks have been moved.
        memcpy(d.Address("visTrackData"), &kept, 4);
    }
    // Released only now because skeleton may point into this chunk; unlocking comes before the
    // file is let go.
    if (otherChunk)
        other->UnlockChunk(MODEL_CHUNK_SKEL);
    if (other)
        other->Release();
    if (chunk)
        pack->UnlockChunk(MODEL_CHUNK_SKEL);
}

// The kit's older animation record: Oversampling after TimeStep, and track
// groups held by reference.
const Kit::KitTypeDef* KitTrackGroupType() {
    // Looks the type up in the current animation table, so old track groups are read with the
    // layout of today's KitTrackGroup. Null when the table has no such member.
    for (const Kit::KitTypeDef* m = Kit::KIT_ANIMATION_TYPE; m->kind != Kit::KIT_DEF_END; ++m)
        if (!strcmp(m->name, "TrackGroups"))
            return m->reference;
    return nullptr;
}

// Laid over the old bytes by a cast, so its fields must follow the oldAnimation table in Anim23
// one for one. With 8-byte pointers it takes 32 bytes.
struct __attribute__((packed)) OldKitAnimation {
    const char* Name;
    float Duration;
    float TimeStep;
    // Has no counterpart in what Anim23 writes; it is declared to keep the offsets of the fields
    // after it right.
    float Oversampling;
    uint32_t TrackGroupCount;
    // An array of pointers to groups, whereas the current record holds the groups themselves side
    // by side.
    Kit::KitTrackGroup** TrackGroups;
};

void Anim23(Upgrade& u) {
    // Reads each kit animation in the older format and writes it again in the current one.
    if (!u.Check(u.src.Count("animations") == u.dst.Count("animations"),
                 "srcBank->animationCount == destBank->animationCount"))
        return;
    // Describes one array entry: a single pointer to a track group. The end row gives the size of
    // an entry.
    static const Kit::KitTypeDef trackGroupRef[] = {
        {Kit::KIT_DEF_REFERENCE, "TrackGroup", KitTrackGroupType(), 0},
        {Kit::KIT_DEF_END, "TrackGroupReference", nullptr, sizeof(void*)},
    };
    static const Kit::KitTypeDef oldAnimation[] = {
        {Kit::KIT_DEF_STRING, "Name", nullptr, 0},         {Kit::KIT_DEF_REAL32, "Duration", nullptr, 0},
        {Kit::KIT_DEF_REAL32, "TimeStep", nullptr, 0},     {Kit::KIT_DEF_REAL32, "Oversampling", nullptr, 0},
        {Kit::KIT_DEF_ARRAY, "TrackGroups", trackGroupRef, 0}, {Kit::KIT_DEF_END, "OldAnimation", nullptr, sizeof(OldKitAnimation)},
    };
    for (uint32_t a = 0; a < u.dst.Count("animations"); ++a) {
        CRec d = u.dst.At("animations", a);
        if (!d)
            continue;
        CRec tree = d.Inline("data");
        const uint32_t bytes = tree.Count("animation");
        const uint8_t* data = CRec::LoadPtr(tree.Address("animation") + 4);
        if (!bytes || !data)
            continue;
        uint8_t* copy = static_cast<uint8_t*>(TempHeapAllocAligned(u.heap, bytes, 16));
        memcpy(copy, data, bytes);
        // The size is tested first, so the fixed part of the record is there before the tree is
        // rebased and read.
        if (!u.Check(bytes >= sizeof(OldKitAnimation) &&
                         Kit::KitRebasePointers(oldAnimation, copy, bytes, reinterpret_cast<intptr_t>(copy), true),
                     "result"))
            return;
        const OldKitAnimation* old = reinterpret_cast<const OldKitAnimation*>(copy);
        // Zeroed first, so fields the old record lacks hold zero. The pointers set here lead into
        // copy, which is enough because the tree is written out below.
        Kit::KitAnimation current{};
        current.Name = old->Name;
        current.Duration = old->Duration;
        current.TimeStep = old->TimeStep;
        current.TrackGroupCount = old->TrackGroupCount;
        TFArray<Kit::KitTrackGroup> groups;
        for (uint32_t g = 0; g < old->TrackGroupCount; ++g) {
            Kit::KitTrackGroup* group;
            memcpy(&group, reinterpret_cast<const uint8_t*>(old->TrackGroups) + g * sizeof(group), sizeof(group));
            // A null reference becomes an empty group, which keeps the number of groups equal to
            // TrackGroupCount.
            Kit::KitTrackGroup empty{};
            groups.Add(group ? *group : empty);
        }
        // Set after the loop, since adding groups can move the array.
        current.TrackGroups = groups.Ptr();
        TFArray<uint8_t> blob;
        Kit::KitWriteBlob(Kit::KIT_ANIMATION_TYPE, &current, &blob);
        // The blob goes away at the end of this round, so the bytes move to the temp heap before
        // the record points at them.
        uint8_t* stored = static_cast<uint8_t*>(u.Alloc(blob.Count()));
        memcpy(stored, blob.Ptr(), blob.Count());
        tree.SetArray("animation", blob.Count(), stored);
    }
}

//============================================================================
// COLL, TOOL, ROOT
//============================================================================

void Coll3(Upgrade& u) {
    // Builds the boxes and the list of collision animations that the new layout asks for. The
    // animations come from the ANIM chunk of the same file.
    NPackFile::IPackFile* pack = u.context->packfile;
    if (!u.Check(pack != nullptr, "packFile"))
        return;
    // Boxes from the cubes' transforms.
    const uint32_t cubes = u.src.Count("cubes");
    u.NewArray(u.dst, "boxes", cubes);
    for (uint32_t i = 0; i < cubes; ++i) {
        CRec cube = u.src.At("cubes", i), box = u.dst.At("boxes", i);
        Mat34 m;
        memcpy(m.m, cube.Address("transform"), sizeof(m.m));
        Vec3 scale, translation;
        Quat rotation;
        // The transform is split into its parts: the scale becomes the dimensions, the rest
        // position and rotation.
        MathMat34Decompose(m, &scale, &translation, &rotation);
        box.Set("dimensions", scale);
        box.Set("position", translation);
        box.Set("rotation", rotation);
        box.Set("surface", cube.Get<uint8_t>("surface"));
    }
    // One animation per compound animation and per animation of the bank
    // (variants and numbered compound parts aside).
    struct Entry {
        uint64_t token;
        float duration;
    };
    TFArray<Entry> entries;
    // Null when the chunk is absent or not yet at its newest version. There are then no entries,
    // and the animation list comes out empty.
    const ModelFileAnimationBank* bank = static_cast<const ModelFileAnimationBank*>(LockChecked(pack, MODEL_CHUNK_ANIM));
    if (bank) {
        const uint32_t count = bank->animations.count;
        for (uint32_t c = 0; c < bank->compoundAnimations.count; ++c) {
            const ModelCompoundAnimationData& compound = bank->compoundAnimations.data[c];
            float duration = 0;
            uint32_t counted = 0;
            // Adds up the start, loop and end animations and stops after three: 0.5, 2 and 0.25
            // seconds give 2.75. A part that is not found adds nothing.
            for (uint32_t a = 0; a < count && counted < 3; ++a) {
                const ModelAnimationData* animation = ModelPtrAt(bank->animations, a);
                if (animation && (animation->token == compound.start || animation->token == compound.loop ||
                                  animation->token == compound.end)) {
                    duration += ModelAnimationDuration(animation);
                    ++counted;
                }
            }
            entries.Add({compound.token, duration});
        }
        for (uint32_t a = 0; a < count; ++a) {
            const ModelAnimationData* animation = ModelPtrAt(bank->animations, a);
            if (!animation)
                continue;
            bool part = false;
            // Only tokens with a number can be parts. Without the number the token names the
            // possible owner, which is looked for among the compound animations first and then
            // among animations with variants.
            if (animation->token >> TOKEN_NUMBER_SHIFT) {
                const uint64_t plain = animation->token & TOKEN_LETTER_MASK;
                for (uint32_t c = 0; c < bank->compoundAnimations.count && !part; ++c)
                    part = bank->compoundAnimations.data[c].token == plain;
                for (uint32_t o = 0; o < count && !part; ++o) {
                    const ModelAnimationData* owner = ModelPtrAt(bank->animations, o);
                    if (!owner || owner->token != plain)
                        continue;
                    // Looks at three variants at most, whatever variantCount says.
                    for (uint32_t v = 0; v < owner->variantCount && v < 3 && !part; ++v)
                        part = owner->variantIndices[v] == a;
                }
            }
            if (!part)
                entries.Add({animation->token, ModelAnimationDuration(animation)});
        }
        // The entries hold copies of tokens and durations, so the bank is not needed after this.
        pack->UnlockChunk(MODEL_CHUNK_ANIM);
    }
    const uint32_t meshes = u.src.Count("meshes");
    // Shapes are numbered meshes first, then cubes, spheres and capsules. With 2 meshes, 1 cube
    // and 1 sphere, the loop below adds shapes 2 and 3.
    const uint32_t shapesAfter = cubes + u.src.Count("spheres") + u.src.Count("capsules");
    uint8_t* list = u.NewArray(u.dst, "animations", entries.Count());
    const PackTypeDef* animationDef = u.dst.ElementDef("animations");
    for (uint32_t i = 0; i < entries.Count(); ++i) {
        CRec animation = u.dst.At("animations", i);
        animation.Set("animation", entries[i].token);
        CRec object(animation.ElementDef("objects"), u.NewArray(animation, "objects", 1));
        TFArray<uint32_t> shapes;
        for (uint32_t m = 0; m < meshes; ++m) {
            CRec mesh = u.src.At("meshes", m);
            // A mesh that lists no sequences belongs to every animation; otherwise the token of
            // the animation must be in its list.
            bool named = !mesh.Count("animationSequences");
            for (uint32_t k = 0; k < mesh.Count("animationSequences") && !named; ++k)
                named = mesh.At("animationSequences", k).Get<uint64_t>("value") == entries[i].token;
            if (named)
                shapes.Add(m);
        }
        for (uint32_t k = 0; k < shapesAfter; ++k)
            shapes.Add(meshes + k);
        uint8_t* indices = u.NewArray(object, "shapeIndices", shapes.Count());
        if (shapes.Count())
            memcpy(indices, shapes.Ptr(), 4 * shapes.Count());
        // Two key frames, at time 0 and at the end, both with the orientation that turns nothing.
        u.NewArray(object, "keyFrames", 2);
        for (uint32_t k = 0; k < 2; ++k) {
            CRec frame = object.At("keyFrames", k);
            const float orientation[4] = {0, 0, 0, 1};
            frame.Set("time", k ? entries[i].duration : 0.0f);
            frame.Set("orientation", orientation);
        }
    }
    // Sorted by token after the records are complete, because the loop above pairs record i with
    // entry i.
    if (animationDef)
        SortArray(list, entries.Count(), PackDefSize(animationDef, P),
                  [&](const uint8_t* r) { return CRec(animationDef, r).Get<uint64_t>("animation"); });
}

void Tool5(Upgrade& u) {
    // Moves the obstacle names from the cloud to the root, as Modl23 does with the obstacles.
    // Without names the destination is left as it is.
    CRec cloud = u.src.Ptr("cloudData");
    if (cloud && cloud.Count("obstacleNames"))
        u.dst.SetArray("obstacleNames", cloud.Count("obstacleNames"), CRec::LoadPtr(cloud.Address("obstacleNames") + 4));
}

void Tool6(Upgrade& u) {
    uint32_t count = 0;
    // The root motions leave the TOOL chunk for a ROOT chunk of their own, written at version 0
    // even when there are none.
    const ModelPackVersion* root = ModelPackVersions(MODEL_CHUNK_ROOT, &count);
    CRec record = u.NewRecord(root[0].root);
    if (!u.Check(!u.src.Count("motions") || SameShape(u.src.ElementDef("motions"), record.ElementDef("rootMotions")),
                 "motion layout"))
        return;
    record.SetArray("rootMotions", u.src.Count("motions"),
                    u.src.Count("motions") ? CRec::LoadPtr(u.src.Address("motions") + 4) : nullptr);
    u.WriteChunk(MODEL_CHUNK_ROOT, root[0].root, record.Data());
}

void Tool10(Upgrade& u) {
    // Moves the properties of the TOOL chunk into the PRPS chunk, behind those already there.
    NPackFile::IPackFile* pack = u.context->packfile;
    CRec properties = u.NewRecord(MODEL_FILE_PROPERTIES_DEF);
    const uint32_t tool = u.src.Count("properties");
    const uint32_t size = PackDefSize(MODEL_PROPERTY_DATA_DEF, P);
    if (!u.Check(!tool || SameShape(u.src.ElementDef("properties"), MODEL_PROPERTY_DATA_DEF), "property layout"))
        return;
    uint32_t own = 0;
    CRec chunk;
    // A negative version means the file has no PRPS chunk. The new one then holds the tool
    // properties alone.
    if (pack->GetChunkVersion(MODEL_CHUNK_PRPS) >= 0) {
        chunk = CRec(MODEL_FILE_PROPERTIES_DEF, LockChecked(pack, MODEL_CHUNK_PRPS));
        // A chunk that is present but cannot be locked fails the upgrade, since writing a new one
        // would lose its contents.
        if (!u.Check(bool(chunk), "PRPS chunk"))
            return;
        own = chunk.Count("properties");
        const uint32_t offsets = chunk.Count("fixedOffsetData");
        // Copied, not shared: the chunk is unlocked and then written anew below, so its data
        // cannot be relied on after that.
        uint8_t* copy = u.NewArray(properties, "fixedOffsetData", offsets);
        if (offsets)
            memcpy(copy, CRec::LoadPtr(chunk.Address("fixedOffsetData") + 4),
                   offsets * PackDefSize(MODEL_FIXED_OFFSET_DATA_DEF, P));
    }
    uint8_t* out = u.NewArray(properties, "properties", own + tool);
    if (own)
        memcpy(out, CRec::LoadPtr(chunk.Address("properties") + 4), own * size);
    // Goes behind the own properties: with 2 of them, the first tool property is record 2.
    if (tool)
        memcpy(out + own * size, CRec::LoadPtr(u.src.Address("properties") + 4), tool * size);
    if (chunk)
        pack->UnlockChunk(MODEL_CHUNK_PRPS);
    u.WriteChunk(MODEL_CHUNK_PRPS, MODEL_FILE_PROPERTIES_DEF, properties.Data());
}

void Root1(Upgrade& u) {
    for (uint32_t i = 0; i < u.src.Count("rootMotions"); ++i) {
        // The list got a new name; the values behind it are shared with the old record.
        CRec s = u.src.At("rootMotions", i), d = u.dst.At("rootMotions", i);
        if (d)
            d.SetArray("posValues", s.Count("values"), s.Count("values") ? CRec::LoadPtr(s.Address("values") + 4) : nullptr);
    }
}

using UpgradeFn = void (*)(Upgrade&);


struct UpgradeEntry {
    uint32_t chunkId;
    // The version the step converts to, as ModelPackUpgradeFor is asked for it.
    uint32_t version;
    UpgradeFn fn;
    PackFilterFunc filter;
};

// The filter signature has no room for a chunk or version, so they are template arguments and each
// table row gets a function of its own.
template <uint32_t CHUNK, uint32_t VERSION, UpgradeFn FN>
void Run(void* context, const void* oldRoot, void* newRoot, TempHeap* heap) {
    ModelPackFilterContext* c = static_cast<ModelPackFilterContext*>(context);
    // After a failure the remaining steps are passed over, so none of them works on half-converted
    // data.
    if (!c || c->failed)
        return;
    uint32_t count = 0;
    const ModelPackVersion* versions = ModelPackVersions(CHUNK, &count);
    // The old data are in the layout of the last version converted to:
    // stepped-over versions lie between.
    const int32_t start = std::max(c->StartVersion(CHUNK), 0);
    // Example: converting to 8 from a start at 5, with 6 and 7 marked skip, from goes 7, 6, 5 and
    // the layout of 5 is used. It does not go below the start version, even if that one is marked
    // skip.
    uint32_t from = VERSION - 1;
    while (static_cast<int32_t>(from) > start && versions[from].skip)
        --from;
    // The id holds its four letters lowest byte first, so this spells out the name for the log.
    char name[5] = {static_cast<char>(CHUNK), static_cast<char>(CHUNK >> 8), static_cast<char>(CHUNK >> 16),
                    static_cast<char>(CHUNK >> 24), 0};
    Upgrade u{c, CRec(versions[from].root, oldRoot), CRec(versions[VERSION].root, newRoot), heap, name, VERSION};
    FN(u);
}

// Writes chunk and version once for both the lookup fields and the template arguments, so a row
// cannot list one version and run another.
#define U(chunk, version, fn) {PackChunkId(chunk), version, fn, &Run<PackChunkId(chunk), version, fn>}
// A version belongs here only if it needs more than the conversion by layout. Steps of different
// chunks rely on each other, as Anim14 does on SKEL, so the order of the rows says nothing about
// the order in which they run.
const UpgradeEntry UPGRADES[] = {
    U("MODL", 6, Modl6),   U("MODL", 8, Modl8),   U("MODL", 11, Modl11), U("MODL", 20, Modl20),
    U("MODL", 21, Modl21), U("MODL", 23, Modl23), U("MODL", 24, Modl24), U("MODL", 25, Modl25),
    U("MODL", 26, Modl26), U("MODL", 29, Modl29), U("MODL", 34, Modl34), U("MODL", 35, Modl35),
    U("MODL", 36, Modl36), U("MODL", 38, Modl38), U("MODL", 39, Modl39), U("MODL", 40, Modl40),
    U("MODL", 44, Modl44), U("MODL", 46, Modl46), U("MODL", 47, Modl47), U("MODL", 48, Modl48),
    U("MODL", 50, Modl50), U("MODL", 51, Modl51), U("MODL", 52, Modl52), U("MODL", 53, Modl53),
    U("MODL", 55, Modl55), U("MODL", 58, Modl58), U("MODL", 59, Modl59), U("MODL", 60, Modl60),
    U("MODL", 61, Modl61), U("MODL", 62, Modl62), U("MODL", 63, Modl63),
    U("ANIM", 12, Anim12), U("ANIM", 14, Anim14), U("ANIM", 17, Anim17), U("ANIM", 18, Anim18),
    U("ANIM", 23, Anim23),
    U("COLL", 3, Coll3),
    U("TOOL", 5, Tool5),   U("TOOL", 6, Tool6),   U("TOOL", 10, Tool10),
    U("ROOT", 1, Root1),
};
#undef U

}  // namespace

// Fills in the distances that are not set, meaning 1 or less, and keeps the others. The distance
// grows with the size of the box around the meshes.
void ModelPackDeriveLodDistances(float lod[2], uint32_t meshCount, const float (*minBounds)[3],
                                 const float (*maxBounds)[3], bool seams) {
    // No meshes means no box to measure, and minBounds[0] must not be read, so fixed distances are
    // used.
    if (!meshCount) {
        const float defaults[2] = {800.0f, 1800.0f};
        for (int k = 0; k < 2; ++k)
            if (lod[k] <= 1.0f)
                lod[k] = defaults[k];
        return;
    }
    float lo[3], hi[3];
    // Starts from the first mesh and then widens, so the origin is not drawn into the box.
    memcpy(lo, minBounds[0], sizeof(lo));
    memcpy(hi, maxBounds[0], sizeof(hi));
    for (uint32_t m = 1; m < meshCount; ++m)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], minBounds[m][a]);
            hi[a] = std::max(hi[a], maxBounds[m][a]);
        }
    float d2 = 0;
    for (int a = 0; a < 3; ++a)
        d2 += (hi[a] - lo[a]) * (hi[a] - lo[a]);
    // Half the diagonal of the box: for sides 6, 8 and 0 the diagonal is 10 and g is 5.
    const float g = std::sqrt(d2) * 0.5f;
    // The first row is for models without seams, the second for those with seams. Smaller
    // fractions give larger distances: for g = 5 without seams, 5 / 0.16 = 31.25 and 5 / 0.09 =
    // 55.6, both still to be divided by MODEL_LOD_FRACTION_DIVISOR.
    const float fractions[2][2] = {{0.16f, 0.09f}, {0.07f, 0.03f}};
    for (int k = 0; k < 2; ++k)
        if (lod[k] <= 1.0f)
            lod[k] = g / (fractions[seams ? 1 : 0][k] * MODEL_LOD_FRACTION_DIVISOR);
}

// Null means that no extra step is listed for this version, which is the usual case and not an
// error.
PackFilterFunc ModelPackUpgradeFor(uint32_t chunkId, uint32_t version) {
    for (const UpgradeEntry& e : UPGRADES)
        if (e.chunkId == chunkId && e.version == version)
            return e.filter;
    return nullptr;
}

}  // namespace NModel
