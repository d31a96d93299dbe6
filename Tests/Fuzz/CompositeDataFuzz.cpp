// Composite data files: the bytes are a packfile with a "comp" chunk. It
// loads or is refused with log lines; every lookup over whatever loaded
// answers without tripping.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Composite/Data/CpsDataTestSupport.h"
#include "Services/TempHeap/TempHeap.h"
#include "Services/Token/Token.h"

namespace {

// Checks the composite lookups against whatever data file the input turns into. SeedTable
// describes two races, and FuzzSeeds writes them out as a valid file. FuzzOne loads the input into
// the global composite data, then asks about the same tokens the seed uses, so mutated seeds still
// reach real entries. The lookups take no table argument, so the data must be unloaded before the
// next input.
const uint64_t HUMAN = TokenFromString(u"HumanMale");
const uint64_t CHILD = TokenFromString(u"ChildMale");
const uint64_t BOOTS = TokenFromString(u"Boots");
const uint64_t FACE = TokenFromString(u"Face");

CpsTest::Table SeedTable() {
    CpsTest::Table table;
    CpsTest::Race human;
    human.token = HUMAN;
    human.skeleton = u"Skel\\Human.skel";
    human.hairPalette = u"Hair";
    human.faces = {FACE};
    human.hair = {TokenFromString(u"Hair")};
    human.beards = {TokenFromString(u"Beard")};
    human.bodySetNames = {u"Slim"};
    CpsEntry boots = CpsTest::Entry(BOOTS, 5);
    boots.channelMasks[1] = u"Masks\\Boots1.dds";
    // The face entry shares its token with the face list above, so a listed face also has an entry
    // behind it.
    human.entries = {boots, CpsTest::Entry(FACE, 9, COMPOSITE_ENTRY_SELECTABLE)};
    human.variants = {CpsTest::Variant(TokenFromString(u"Guard"), 0)};
    CpsTest::Race child;
    child.token = CHILD;
    // The child names the human race as its parent and has no skeleton, palette, beards or entries
    // of its own, so lookups for it meet gaps in its own record.
    child.parent = HUMAN;
    child.faces = {FACE};
    child.hair = {TokenFromString(u"Hair")};
    table.races = {human, child};
    table.boneScaleSets.push_back({});
    return table;
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    // The limit is 1,048,576 bytes: an input of exactly that size still runs, one byte more is
    // skipped.
    if (size > (1u << 20))
        return;
    const std::vector<uint8_t> bytes(data, data + size);
    if (CpsTest::Load(bytes)) {
        TempHeap heap;
        TempHeapInitBlock(&heap, 1024, 2, COMPOSITE_MEM_CATEGORY);
        TFArray<CompositeSlider> sliders;
        TFArray<CompositeScaleItem> items;
        TFArray<CpsMorphWeight> morphs;
        // Besides the two seed races, 0 and 1 are tried as race tokens that the seed does not
        // define.
        for (uint64_t race : {HUMAN, CHILD, uint64_t(0), uint64_t(1)}) {
            // The low indices fall inside or just past short lists such as the seed's one-element
            // ones; 0xFFFF lies far beyond them.
            for (uint32_t i : {0u, 1u, 2u, 0xFFFFu}) {
                CompositeGetBeard(i, race);
                CompositeGetEars(i, race);
                CompositeGetHair(i, race);
                CompositeGetFace(i, false, race);
                CompositeGetFace(i, true, race);
                CompositeGetSkinPattern(i, race);
                CompositeEvalBodyScales(&heap, i, race, sliders, &items);
                CompositeEvalFaceScales(&heap, i, race, sliders, &items);
                CompositeGetVariantScales(&heap, i, &items, &morphs);
                // A null set is a valid answer for an index without one, but a set that is
                // returned must have more bounds than there are blit lists.
                if (const CpsBlitRectSet* set = CompositeGetBlitRectSet(i))
                    FUZZ_CHECK(set->bounds.count > COMPOSITE_BLIT_LISTS);
            }
            for (uint64_t token : {BOOTS, FACE, uint64_t(0)}) {
                // These limits must hold for unknown races and tokens as well, since the loops
                // pair every race with every token, known or not.
                FUZZ_CHECK(CompositeGetComponentType(race, token) <= 255);
                FUZZ_CHECK(CompositeCountVariants(race, token) <= 16);
                for (uint32_t channel = 0; channel < COMPOSITE_COLOR_CHANNELS; ++channel) {
                    CompositeIsChannelDyeable(channel, race, token);
                    FUZZ_CHECK(CompositeGetChannelMaterial(channel, race, token) <= 3);
                }
                CompositeGetEntry(true, race, token);
                CompositeGetVariant(race, token);
                CompositeFindFace(race, token);
                CompositeFindHair(race, token);
            }
            CompositeGetSkeletonFile(race);
            CompositeFindBodySet(u"Slim", race);
            CompositeGetHairPaletteName(race);
            CompositeGetBeardCount(race);
            CompositeGetSkinPatternCount(race);
        }
        // The scale calls above all share this heap, so it is reset once after the last race and
        // not between calls.
        TempHeapReset(&heap);
    }
    // Runs after a refused load too, so that nothing a partial load left behind reaches the next
    // input.
    CompositeDataUnload();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"two-races", SeedTable().Write()});
    CpsTest::Table empty;
    seeds->push_back({"empty", empty.Write()});
}
