/*
 * Checks that old material chunks come out in the current layout with the right contents. Most
 * tests build an old record on the stack, have FileWith write it beside a current GRMT chunk, and
 * load the bytes through Loaded, which runs the conversion and keeps the packfile for inspection.
 * The expected values follow the whole chain of steps from the written version to the current one,
 * so a change in one step can show up in tests of several older versions. The remaining tests
 * cover stored sizes, refused input and the effect lookup.
 */
#include "Engine/Gr/GrAmat.h"

#include "Engine/Gr/GrAmatTestSupport.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Services/Compress/CmpDecompress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace AmatOld;
using PassV2 = PassInline<7>;

// A material file with a current GRMT chunk and one chunk of another version.
std::vector<uint8_t> FileWith(uint32_t chunkId, uint32_t version, const PackTypeDef* type, const void* root,
                              AmatGr grmt = {1, 1, 0, 1, 0, 0, 0, 0, 0, {0, 0, 1, 1}}) {
    // A failed write is recorded as a test failure but does not stop the function, so the caller
    // still gets whatever bytes the packfile produced.
    NPackFile::CPackFile* pack = PackFileCreate(AMAT_FILE_TYPE);
    EXPECT_TRUE(pack->WriteChunk(AMAT_CHUNK_GRMT, AMAT_GRMT_VERSION, AmatGrmtType(AMAT_GRMT_VERSION), &grmt));
    EXPECT_TRUE(pack->WriteChunk(chunkId, version, type, root));
    TFArray<uint8_t> out;
    pack->Write(&out);
    pack->Release();
    return std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count());
}

// Fails the test on every Error line logged while it lives.
struct Loaded {
    // Must stay declared before pack: members are initialised in declaration order, and the
    // capture has to be running when the constructor loads the file.
    CGrLogCapture log;
    explicit Loaded(const std::vector<uint8_t>& bytes)
        : pack(AmatLoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data())) {}
    // The body runs before the members are destroyed, so log can still be read here. The chunk is
    // unlocked before the packfile reference is dropped, and dx9s is set only when pack is not
    // null, so the first branch needs no check of its own.
    ~Loaded() {
        for (const std::string& line : log.Errors())
            ADD_FAILURE() << line;
        if (dx9s)
            pack->UnlockChunk(AMAT_CHUNK_DX9S);
        if (pack)
            pack->Release();
    }
    // Locks the chunk on the first successful call and returns the same pointer afterwards, so
    // tests may call it repeatedly while the destructor has just one lock to undo. The result is
    // null when the load failed or the chunk could not be locked.
    const DxShaderFileData* Dx9s() {
        if (!dx9s && pack)
            dx9s = static_cast<const DxShaderFileData*>(pack->LockChunk(AMAT_CHUNK_DX9S, AMAT_DX9S_VERSION, nullptr));
        return dx9s;
    }
    NPackFile::CPackFile* pack;
    const DxShaderFileData* dx9s = nullptr;
};

// These are the sizes with 4-byte references, not those of the C++ records with their 8-byte
// pointers. An array then takes 4 bytes of count and 4 of reference, so the three arrays of the
// DX9S root make 24.
TEST(GrAmat, CurrentLayoutsHaveTheFileSizes) {
    EXPECT_EQ(PackDefSize(AmatGrmtType(4), 4), 34u);
    EXPECT_EQ(PackDefSize(AmatDx9sType(10), 4), 24u);
    const PackTypeDef* root = AmatDx9sType(10);
    EXPECT_EQ(PackDefSize(root[0].referenceType, 4), 12u);  // state block
    // Three arrays of 8 bytes plus the 2-byte cost word.
    EXPECT_EQ(PackDefSize(root[1].referenceType, 4), 26u);  // shader code
    const PackTypeDef* technique = root[2].referenceType;
    // 4 bytes of name, 8 of passes and 2 for each version word, which puts the first version word
    // at offset 12.
    EXPECT_EQ(PackDefSize(technique, 4), 16u);
    EXPECT_STREQ(technique[2].name, "maxVsVersion");  // offset 12
    const PackTypeDef* pass = technique[1].referenceType;
    EXPECT_EQ(PackDefSize(pass, 4), 8u);
    // 8 for the token, 16 for two arrays, 8 for two shader words, 16 for two more arrays and 8 for
    // two flag words make 56, so the last word starts at 52.
    EXPECT_EQ(PackDefSize(pass[0].referenceType, 4), 56u);  // effect: flags at 52
    // The root keeps its size through all versions because the layout changes lie behind its three
    // references.
    for (uint32_t v = 0; v < 11; ++v)
        EXPECT_EQ(PackDefSize(AmatDx9sType(v), 4), 24u) << v;
    // Versions count from 0, so each row has one entry more than its current version number.
    EXPECT_EQ(AMAT_CHUNK_TABLE[0].versionCount, 5u);
    EXPECT_EQ(AMAT_CHUNK_TABLE[1].versionCount, 11u);
    EXPECT_EQ(AMAT_CHUNK_TABLE[2].versionCount, 4u);
}

// Takes a chunk through the longest chain of steps. The single state of the pass has to arrive in
// seven effects, followed by an eighth that holds no state of its own but still gets a key.
TEST(GrAmat, VersionZeroShaderDataArrivesWithEightKeyedEffectsPerPass) {
    // Two mask words, then one value for the one set bit: bit 27 of the first word, which takes
    // the value 1.
    std::vector<uint32_t> states = {0x08000000u, 0, 1};  // alpha blend on
    std::vector<uint32_t> samplerIndex = {0};
    std::vector<uint32_t> texGen = {7, 9};
    PassV0 pass = {{3, states.data()}, {1, samplerIndex.data()}, 5, 0xFFFFFFFFu, {2, texGen.data()}, {0, nullptr},
                   0x40, 0x1};
    TechniqueOld<PassV0> technique = {"high", 1, {1, &pass}, 0x200, 0x300};
    MaterialOf<TechniqueOld<PassV0>> root = {{0, nullptr}, {0, nullptr}, {1, &technique}};
    Loaded loaded(FileWith(AMAT_CHUNK_DX9S, 0, AmatDx9sType(0), &root));
    const DxShaderFileData* data = loaded.Dx9s();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->techniques.count, 1u);
    const DxTechnique& t = data->techniques.data[0];
    EXPECT_STREQ(t.name, "high");
    EXPECT_EQ(t.minVsVersion, 0x200);
    EXPECT_EQ(t.minPsVersion, 0x300);
    ASSERT_EQ(t.passes.count, 1u);
    const PackArray<DxEffect*>& effects = t.passes.data[0].effects;
    ASSERT_EQ(effects.count, 8u);
    for (uint32_t k = 0; k < 8; ++k) {
        const DxEffect* e = AmatRef(effects, k);
        ASSERT_TRUE(e) << k;
        EXPECT_EQ(e->token, AMAT_EFFECT_TOKEN[k]) << k;
        // Bit 0x2 from the version-7 step.
        EXPECT_EQ(e->vsGenFlags, k == 7 ? 0x2u : 0x42u) << k;
        if (k == 7) {
            EXPECT_EQ(e->renderStates.count, 0u);  // the eighth slot came empty
            continue;
        }
        ASSERT_EQ(e->renderStates.count, 3u) << k;
        EXPECT_EQ(e->renderStates.data[0], 0x08000000u);
        EXPECT_EQ(e->passFlags, 1u);
        EXPECT_EQ(e->pixelShader, 5u);
        EXPECT_EQ(e->vertexShader, 0xFFFFFFFFu);
        ASSERT_EQ(e->texGen.count, 2u);
        EXPECT_EQ(e->texGen.data[1], 9u);
        ASSERT_EQ(e->samplerIndex.count, 1u);
    }
    // Each effect has its own copy of its arrays.
    EXPECT_NE(AmatRef(effects, 0)->renderStates.data, AmatRef(effects, 5)->renderStates.data);
}

// The two techniques carry different sort values, 2 and 3, and the GRMT chunk from FileWith starts
// at 0, so a result of 2 can come only from the first technique. The texCount check shows that the
// other GRMT fields survive the change.
TEST(GrAmat, VersionFiveMovesTheFirstTechniquesTriangleSortIntoGrmt) {
    PassV2 pass = {};
    TechniqueOld<PassV2> techniques[2] = {{"m", 2, {1, &pass}, 0x200, 0x200}, {"l", 3, {1, &pass}, 0x200, 0x200}};
    MaterialOf<TechniqueOld<PassV2>> root = {{0, nullptr}, {0, nullptr}, {2, techniques}};
    Loaded loaded(FileWith(AMAT_CHUNK_DX9S, 5, AmatDx9sType(5), &root));
    ASSERT_TRUE(loaded.pack);
    const AmatGr* grmt = AmatGetGrmt(loaded.pack);
    ASSERT_TRUE(grmt);
    EXPECT_EQ(grmt->sortTri, 2);
    EXPECT_EQ(grmt->texCount, 1);
    AmatUnlock(loaded.pack, AMAT_CHUNK_GRMT);
    ASSERT_TRUE(loaded.Dx9s());
    // The old pass holds seven inline effects; conversion adds the eighth.
    EXPECT_EQ(loaded.Dx9s()->techniques.data[0].passes.data[0].effects.count, 8u);
}

TEST(GrAmat, VersionEightDropsRepeatedEffectsAndFillsTheGapWithTheLast) {
    EffectV2 e[7] = {};
    // pixelShader records the slot an effect came from, so the order after conversion can be read
    // back.
    for (uint32_t k = 0; k < 7; ++k)
        e[k].pixelShader = k;
    // Slot 5 repeats slot 3, slot 2 is empty.
    EffectV2* refs[7] = {&e[0], &e[1], nullptr, &e[3], &e[4], &e[3], &e[6]};
    PassV8 pass = {{7, refs}};
    TechniqueNew<PassV8> technique = {"h", {1, &pass}, 0x200, 0x200};
    MaterialOf<TechniqueNew<PassV8>> root = {{0, nullptr}, {0, nullptr}, {1, &technique}};
    Loaded loaded(FileWith(AMAT_CHUNK_DX9S, 8, AmatDx9sType(8), &root));
    ASSERT_TRUE(loaded.Dx9s());
    const PackArray<DxEffect*>& effects = loaded.Dx9s()->techniques.data[0].passes.data[0].effects;
    // The empty slot 2 takes slot 6; the repeat in slot 5 is the last and goes.
    ASSERT_EQ(effects.count, 5u);
    // Gaps are filled from the end instead of by shifting, so the source order is not kept: slot 6
    // lands at index 2. Keys follow the final index, not the source slot, which is why the moved
    // effect has key 2.
    const uint32_t shaders[5] = {0, 1, 6, 3, 4};
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(AmatRef(effects, k)->pixelShader, shaders[k]) << k;
        EXPECT_EQ(AmatRef(effects, k)->token, AMAT_EFFECT_TOKEN[k]) << k;
    }
}

// A version-0 chunk passes through both texGen steps, first the move of bits 4-6 and then the
// renumbering of types from 15 up.
TEST(GrAmat, ToolTextIsCompressedAndTexGenWordsRenumbered) {
    const std::string text(100, 'a');
    // Bits 4-6 set, type 15; bit 4 alone; bits 4 and 0.
    std::vector<uint32_t> texGen = {0x7F | 0x100, 0x10, 0x11};
    ToolTextureV0 texture = {u"tex", u"default.dds", 0, {3, texGen.data()}, {0, nullptr}};
    ToolV0 root = {u"desc", 5, text.c_str(), 2, 1, {0, nullptr}, {1, &texture}};
    Loaded loaded(FileWith(AMAT_CHUNK_TOOL, 0, AmatToolType(0), &root));
    ASSERT_TRUE(loaded.pack);
    const AmatToolParams* tool = AmatGetTool(loaded.pack);
    ASSERT_TRUE(tool);
    // The count covers the characters without the terminating zero.
    EXPECT_EQ(tool->decompressedTextCount, 100u);
    std::string back(100, '\0');
    ASSERT_TRUE(CmpDecompress(back.data(), 100, tool->compressedText.data, tool->compressedText.count, nullptr, 0));
    EXPECT_EQ(back, text);
    ASSERT_EQ(tool->textures.count, 1u);
    // 0x17F: bits 4-6 move to 5-7 (0x1EF), then type 15 becomes 31.
    EXPECT_EQ(tool->textures.data[0].texGen.data[0], 0x1FFu);
    // In 0x10 the lone bit 4 moves to bit 5, giving 0x20. In 0x11 bit 0 stays where it is, giving
    // 0x21. Both types are below 15 after the move, so the second step leaves them alone.
    EXPECT_EQ(tool->textures.data[0].texGen.data[1], 0x20u);
    EXPECT_EQ(tool->textures.data[0].texGen.data[2], 0x21u);
    EXPECT_EQ(tool->texCoordCount, 2);
    AmatUnlock(loaded.pack, AMAT_CHUNK_TOOL);
}

TEST(GrAmat, OldGrmtCarriesItsFieldsAndForeignBytesAreRefused) {
    // The version-0 layout: four single bytes, the flags and the masks, 24 bytes in all. Bytes 0,
    // 1 and 3 are checked below as texArrayRange, texCount and sortOrder. It has no sortTri,
    // procAnim, debugFlags or texType.
    struct __attribute__((packed)) {
        uint8_t bytes[4];
        uint32_t flags;
        uint32_t masks[4];
    } v0 = {{2, 3, 1, 9}, 0x940, {1, 2, 3, 4}};
    NPackFile::CPackFile* pack = PackFileCreate(AMAT_FILE_TYPE);
    ASSERT_TRUE(pack->WriteChunk(AMAT_CHUNK_GRMT, 0, AmatGrmtType(0), &v0));
    TFArray<uint8_t> out;
    pack->Write(&out);
    pack->Release();
    {
        // The block ends this object before the refusals below, whose error lines are wanted; its
        // destructor would report captured errors as failures.
        Loaded loaded(std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count()));
        ASSERT_TRUE(loaded.pack);
        const AmatGr* grmt = AmatGetGrmt(loaded.pack);
        ASSERT_TRUE(grmt);
        EXPECT_EQ(grmt->texArrayRange, 2);
        EXPECT_EQ(grmt->texCount, 3);
        EXPECT_EQ(grmt->sortOrder, 9);
        EXPECT_EQ(grmt->flags, 0x940u);
        EXPECT_EQ(grmt->textureMasks[3], 4u);
        AmatUnlock(loaded.pack, AMAT_CHUNK_GRMT);
    }
    CGrLogCapture log;

    const uint8_t junk[32] = {'P', 'F'};
    EXPECT_EQ(AmatLoadFromMemory(sizeof(junk), junk), nullptr);
    // A packfile from the program's own writer, but of another type, so this refusal depends on
    // the file type and not on damaged bytes.
    NPackFile::CPackFile* other = PackFileCreate(PackChunkId("ABCD"));
    TFArray<uint8_t> otherBytes;
    other->Write(&otherBytes);
    other->Release();
    EXPECT_EQ(AmatLoadFromMemory(otherBytes.Count(), otherBytes.Ptr()), nullptr);
    // One error line for each of the two refusals.
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST(GrAmat, VersionOnePassesBecomeEffectsFromTheirFiveEntries) {
    std::vector<uint32_t> states[5];
    RenderStatesV1 records[5];
    RenderStatesV1* refs[5];
    for (uint32_t k = 0; k < 5; ++k) {
        // The first word, 100 + k, tells which entry an effect's render states were taken from;
        // pixelShader and passFlags do the same with 10 + k and 20 + k.
        states[k] = {100 + k, k};
        records[k] = {{2, states[k].data()}};
        refs[k] = &records[k];
    }
    std::vector<uint32_t> samplerIndex = {2}, texGen = {6}, texTransform = {3};
    // The second pass names one render-state record only.
    PassV1 passes[2] = {
        {{5, refs}, {1, samplerIndex.data()}, {10, 11, 12, 13, 14}, 7, {1, texGen.data()}, {1, texTransform.data()},
         0x40, {20, 21, 22, 23, 24}},
        {{1, refs}, {0, nullptr}, {10, 11, 12, 13, 14}, 7, {0, nullptr}, {0, nullptr}, 0, {20, 21, 22, 23, 24}},
    };
    TechniqueOld<PassV1> technique = {"h", 0, {2, passes}, 0x300, 0x300};
    MaterialOf<TechniqueOld<PassV1>> root = {{0, nullptr}, {0, nullptr}, {1, &technique}};
    Loaded loaded(FileWith(AMAT_CHUNK_DX9S, 1, AmatDx9sType(1), &root));
    ASSERT_TRUE(loaded.Dx9s());
    const DxPass* converted = loaded.Dx9s()->techniques.data[0].passes.data;
    ASSERT_EQ(converted[0].effects.count, 8u);
    ASSERT_EQ(converted[1].effects.count, 8u);
    // Effects 5 and 6 repeat effect 0; the eighth came empty.
    const uint32_t from[7] = {0, 1, 2, 3, 4, 0, 0};
    for (uint32_t k = 0; k < 7; ++k) {
        const DxEffect* e = AmatRef(converted[0].effects, k);
        ASSERT_TRUE(e) << k;
        ASSERT_EQ(e->renderStates.count, 2u) << k;
        EXPECT_EQ(e->renderStates.data[0], 100 + from[k]) << k;
        EXPECT_EQ(e->pixelShader, 10 + from[k]) << k;
        EXPECT_EQ(e->passFlags, 20 + from[k]) << k;
        EXPECT_EQ(e->vertexShader, 7u) << k;
        EXPECT_EQ(e->vsGenFlags, 0x42u) << k;
        ASSERT_EQ(e->samplerIndex.count, 1u) << k;
        EXPECT_EQ(e->samplerIndex.data[0], 2u) << k;
        ASSERT_EQ(e->texGen.count, 1u) << k;
        EXPECT_EQ(e->texGen.data[0], 6u) << k;
        ASSERT_EQ(e->texTransform.count, 1u) << k;
        EXPECT_EQ(e->texTransform.data[0], 3u) << k;
        const DxEffect* second = AmatRef(converted[1].effects, k);
        ASSERT_TRUE(second) << k;
        // Only entry 0 has a record in this pass. Effects 0, 5 and 6 are built from it and get its
        // two words, while effects 1 to 4 get an empty array but still take pixelShader from their
        // own entry.
        EXPECT_EQ(second->renderStates.count, from[k] == 0 ? 2u : 0u) << k;
        EXPECT_EQ(second->pixelShader, 10 + from[k]) << k;
    }
    // Effects 5 and 6 took effect 0's arrays, and each now has copies of its own.
    for (uint32_t k : {5u, 6u}) {
        const DxEffect* e = AmatRef(converted[0].effects, k);
        const DxEffect* first = AmatRef(converted[0].effects, 0);
        EXPECT_NE(e->renderStates.data, first->renderStates.data) << k;
        EXPECT_NE(e->samplerIndex.data, first->samplerIndex.data) << k;
        EXPECT_NE(e->texGen.data, first->texGen.data) << k;
        EXPECT_NE(e->texTransform.data, first->texTransform.data) << k;
    }
}

// Three passes cover the limits of the effect list: one entry more than there are keys, nothing
// but null entries, and a repeat at the very end.
TEST(GrAmat, VersionEightKeepsAtMostTwelveEffectsAndPassesMayEndEmpty) {
    EffectV2 e[13] = {};
    EffectV2* refs[13];
    for (uint32_t k = 0; k < 13; ++k) {
        e[k].pixelShader = k;
        refs[k] = &e[k];
    }
    EffectV2* none[2] = {nullptr, nullptr};
    EffectV2* again[3] = {&e[0], &e[1], &e[0]};  // a repeat of the first
    PassV8 passes[3] = {{{13, refs}}, {{2, none}}, {{3, again}}};
    TechniqueNew<PassV8> technique = {"h", {3, passes}, 0x200, 0x200};
    MaterialOf<TechniqueNew<PassV8>> root = {{0, nullptr}, {0, nullptr}, {1, &technique}};
    Loaded loaded(FileWith(AMAT_CHUNK_DX9S, 8, AmatDx9sType(8), &root));
    ASSERT_TRUE(loaded.Dx9s());
    const DxPass* converted = loaded.Dx9s()->techniques.data[0].passes.data;
    // The thirteenth effect, from slot 12, has no key to take and is dropped; the twelve before it
    // keep their places.
    ASSERT_EQ(converted[0].effects.count, AMAT_EFFECT_TOKENS);
    for (uint32_t k = 0; k < AMAT_EFFECT_TOKENS; ++k) {
        EXPECT_EQ(AmatRef(converted[0].effects, k)->pixelShader, k) << k;
        EXPECT_EQ(AmatRef(converted[0].effects, k)->token, AMAT_EFFECT_TOKEN[k]) << k;
    }
    EXPECT_EQ(converted[1].effects.count, 0u);
    // The repeat is the last entry, so it goes without another effect being moved into its place.
    ASSERT_EQ(converted[2].effects.count, 2u);
    EXPECT_EQ(AmatRef(converted[2].effects, 1)->pixelShader, 1u);
}

// The GRMT chunk starts with a sortTri of 4, so the 0 read back shows that the step overwrites the
// field even when there is no technique to take a value from.
TEST(GrAmat, VersionFiveWithoutTechniquesGivesGrmtATriangleSortOfZero) {
    MaterialOf<TechniqueOld<PassV2>> root = {{0, nullptr}, {0, nullptr}, {0, nullptr}};
    Loaded loaded(FileWith(AMAT_CHUNK_DX9S, 5, AmatDx9sType(5), &root, {1, 1, 0, 1, 4, 0, 0, 0, 0, {0, 0, 1, 1}}));
    ASSERT_TRUE(loaded.pack);
    const AmatGr* grmt = AmatGetGrmt(loaded.pack);
    ASSERT_TRUE(grmt);
    EXPECT_EQ(grmt->sortTri, 0);
    AmatUnlock(loaded.pack, AMAT_CHUNK_GRMT);
}

TEST(GrAmat, VersionOneToolRenumbersOnlyHighGeneratorTypesAndNoTextStaysEmpty) {
    // Types below 15 stay; 20 becomes 26; bits 5 to 7 and the upper bits stay.
    std::vector<uint32_t> texGen = {0x10E, 0xF3F4, 0x0F, 0x8000010E}, next = {0x0F};
    ToolTextureV0 textures[2] = {{u"tex", u"default.dds", 0, {4, texGen.data()}, {0, nullptr}},
                                 {u"next", u"next.dds", 0, {1, next.data()}, {0, nullptr}}};
    // The null text must give an empty compressed array and a count of 0.
    ToolV0 root = {u"desc", 5, nullptr, 2, 1, {0, nullptr}, {2, textures}};
    // Version 1 is past the step that moves bits 4-6, so only the renumbering of the low five bits
    // applies.
    Loaded loaded(FileWith(AMAT_CHUNK_TOOL, 1, AmatToolType(1), &root));
    ASSERT_TRUE(loaded.pack);
    const AmatToolParams* tool = AmatGetTool(loaded.pack);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->decompressedTextCount, 0u);
    EXPECT_EQ(tool->compressedText.count, 0u);
    ASSERT_EQ(tool->textures.count, 2u);
    ASSERT_EQ(tool->textures.data[0].texGen.count, 4u);
    EXPECT_EQ(tool->textures.data[0].texGen.data[0], 0x10Eu);
    // The low five bits of 0xF3F4 are 0x14, which is 20; they become 26, or 0x1A, and with the
    // untouched 0xF3E0 give 0xF3FA.
    EXPECT_EQ(tool->textures.data[0].texGen.data[1], 0xF3FAu);
    EXPECT_EQ(tool->textures.data[0].texGen.data[2], 0x1Fu);
    EXPECT_EQ(tool->textures.data[0].texGen.data[3], 0x8000010Eu);
    ASSERT_EQ(tool->textures.data[1].texGen.count, 1u);
    // The second texture shows that the renumbering goes beyond the first one.
    EXPECT_EQ(tool->textures.data[1].texGen.data[0], 0x1Fu);
    AmatUnlock(loaded.pack, AMAT_CHUNK_TOOL);
}

TEST(GrAmat, FindEffectGivesTheFirstEqualKey) {
    DxEffect a = {}, b = {}, c = {};
    a.token = 1;
    b.token = 2;
    c.token = 2;
    DxEffect* refs[3] = {&a, &b, &c};
    // Starts at a value neither lookup should give, so an index left unwritten would be noticed.
    uint32_t index = 9;
    EXPECT_TRUE(AmatFindEffect({3, refs}, &index, 2));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(AmatFindEffect({3, refs}, &index, 3));
    // A miss gives the count, 3, which is one past the last valid index.
    EXPECT_EQ(index, 3u);
}

}  // namespace
