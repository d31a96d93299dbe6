/*
 * Tests the way from a guild id to a texture in a model's slot, with fake guild and emblem
 * contexts installed for the length of each test. The guild fake knows a single guild and counts
 * lookups; the emblem fake hands out one shared texture and records the colours, background and
 * flags it was asked for. Since that texture is shared, its reference count shows whether the
 * loader code gave back what it took. The model test uses a real model and compares its slot and
 * reference count before and after loading.
 */
#include "Game/Emblem/EmblemContext.h"
#include "Game/Emblem/EmblemTestSupport.h"

#include "Game/Content/ContentDefs.h"
#include "Game/Guild/GuildClientContext.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// An emblem as a guild gives it.
struct GuildEmblem {
    // The tests fill this struct by position, so the members have to keep this order.
    const Content::CEmblemImage* background;
    const Content::CColorDef* colors[3];
    uint32_t flags;
    const Content::CEmblemImage* foreground;
    bool isSet;
};

class CEmblem final : public GuildClient::IEmblem {
public:
    const Content::CEmblemImage* GetBackground() const override { return emblem.background; }
    // Gives the array's address, so it is not null even when all three colours are; an emblem with
    // empty colours still passes the loader's check.
    const Content::CColorDef* const* GetColors() const override { return emblem.colors; }
    uint32_t GetFlags() const override { return emblem.flags; }
    const Content::CEmblemImage* GetForeground() const override { return emblem.foreground; }
    bool HasEmblem() const override { return emblem.isSet; }
    GuildEmblem emblem = {};
};

class CGuild final : public GuildClient::IGuild {
public:
    const GuildClient::IEmblem* GetEmblem() const override { return &m_emblem; }
    CEmblem m_emblem;
    // Another name for the data inside m_emblem, so that what a test assigns here is what
    // GetEmblem shows.
    GuildEmblem& emblem = m_emblem.emblem;
};

class CGuilds final : public GuildClient::IContext {
public:
    const GuildClient::IGuild* FindGuild(const Guid& id) const override {
        ++finds;
        // Looks at the first word of the id alone, the one that Id fills in.
        return id.data1 == 7 ? &guild : nullptr;
    }
    CGuild guild;
    mutable int finds = 0;
};

// Hands out one texture per acquisition and records what it was asked.
class CEmblems final : public EmblemTest::CIdleContext {
public:
    ~CEmblems() override { texture->Release(); }
    CIGrTexture* AcquireTexture(const Content::CEmblemImage* background, const Content::CEmblemImage*,
                                Emblem::ColorRefs colors, uint32_t flags) override {
        // The pointers are copied because the caller's array is a local of FindGuildTexture and is
        // gone once that returns.
        lastColors.assign(colors, colors + 3);
        lastBackground = background;
        lastFlags = flags;
        texture->AddRef();
        return texture;
    }

    // The reference from creation belongs to this object, so a count of 2 means one more holder
    // outside.
    CIGrTexture* texture = GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, {4, 4}, 1,
                                            GR_TEXTURE_CPU_ONLY | GR_TEXTURE_DISABLE_MIP_MAPPING, 0);
    std::vector<const Content::CColorDef*> lastColors;
    const Content::CEmblemImage* lastBackground = nullptr;
    uint32_t lastFlags = 0;
};

class EmblemLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        GuildClientContextSet(&m_guilds);
        EmblemContextSet(&m_emblems);
    }
    void TearDown() override {
        // The fakes are members of the fixture, so they are uninstalled before they are destroyed.
        EmblemContextSet(nullptr);
        GuildClientContextSet(nullptr);
    }
    // Puts the word in the first four bytes and zeroes the rest, so word 0 gives the all-zero id.
    static void Id(uint32_t word, uint8_t out[16]) {
        memset(out, 0, 16);
        memcpy(out, &word, sizeof(word));
    }
    CGuilds m_guilds;
    CEmblems m_emblems;
    Content::CEmblemImage m_background = {};
    Content::CEmblemImage m_foreground = {};
};

TEST_F(EmblemLoaderTest, OnlyAGuildWithAnEmblemHasATexture) {
    uint8_t none[16], unknown[16], known[16];
    Id(0, none);
    Id(8, unknown);
    Id(7, known);
    // Starts as a non-null value, so that a null afterwards proves the function wrote to it.
    CIGrTexture* out = reinterpret_cast<CIGrTexture*>(1);
    GetGuildEmblemTexture(none, &out);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(m_guilds.finds, 0);  // an all-zero id asks no guild
    GetGuildEmblemTexture(unknown, &out);
    EXPECT_EQ(out, nullptr);
    GetGuildEmblemTexture(known, &out);
    EXPECT_EQ(out, nullptr);  // the guild has no emblem set
    // Any word of the id names a guild, the last byte too.
    uint8_t last[16] = {};
    last[15] = 1;
    GetGuildEmblemTexture(last, &out);
    // The unknown, the known and this last id were each looked up. The last one has a zero first
    // word and matches no guild, but its one set byte is enough to get it past the all-zero check.
    EXPECT_EQ(m_guilds.finds, 3);
    const Content::CColorDef red{}, green{}, blue{};
    m_guilds.guild.emblem = {&m_background, {&red, &green, &blue}, 0x5, &m_foreground, true};
    GetGuildEmblemTexture(known, &out);
    EXPECT_EQ(out, m_emblems.texture);
    EXPECT_EQ(m_emblems.lastColors, (std::vector<const Content::CColorDef*>{&red, &green, &blue}));
    EXPECT_EQ(m_emblems.lastBackground, &m_background);
    EXPECT_EQ(m_emblems.lastFlags, 0x5u);
    EXPECT_EQ(m_emblems.texture->GetRefCount(), 2u);
    out->Release();
}

TEST_F(EmblemLoaderTest, WithoutAnEmblemTheDefaultIsBound) {
    uint8_t unknown[16];
    Id(8, unknown);
    CIGrTexture* first = nullptr;
    CIGrTexture* second = nullptr;
    EmblemApplyToModel(unknown, nullptr, &first);
    EmblemApplyToModel(nullptr, nullptr, &second);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, m_emblems.texture);
    // A missing guild and a null id give the same texture, each with a reference of its own, hence
    // the two releases below.
    EXPECT_EQ(first, second);  // one transparent black texture
    first->Release();
    second->Release();
    uint8_t known[16];
    Id(7, known);
    m_guilds.guild.emblem = {&m_background, {}, 0, &m_foreground, true};
    CIGrTexture* emblem = nullptr;
    EmblemApplyToModel(known, nullptr, &emblem);
    EXPECT_EQ(emblem, m_emblems.texture);
    EXPECT_EQ(m_emblems.texture->GetRefCount(), 2u);  // ours and the caller's; the function's own is gone
    emblem->Release();
}

// A loaded model takes the guild's emblem in its "Emblem" slot at once and
// its loader is gone; a model still loading is held and takes it once it is
// ready.
TEST_F(EmblemLoaderTest, ModelsTakeTheEmblemWhenTheyHaveLoaded) {
    ModelTest::CRecordingGraphics graphics;
    ModelTest::CMemoryAssets assets;
    assets.Put(u"banner.mdl", ModelTest::QuadModelFile());
    uint8_t known[16];
    Id(7, known);
    m_guilds.guild.emblem = {&m_background, {}, 0, &m_foreground, true};
    const uint64_t slot = TokenFromString(u"Emblem");
    CIGrTexture* placeholder = GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, {4, 4}, 1,
                                                GR_TEXTURE_CPU_ONLY | GR_TEXTURE_DISABLE_MIP_MAPPING, 0);
    const auto create = [&](uint32_t flags) {
        return ModelCreate(u"banner.mdl", flags, 1, nullptr, 1, &slot, &placeholder, 0, 2);
    };
    const auto bound = [&](NModel::CModel* model) {
        // FindBlitTexture returns a counted reference. It is given back at once because the
        // pointer is only compared, and keeping it would upset later counts.
        CIGrTexture* texture = model->FindBlitTexture(slot);
        if (texture)
            texture->Release();
        return texture;
    };

    NModel::CModel* ready = create(NModel::MODEL_LOAD_NOW);
    ASSERT_TRUE(ready->IsReady());
    const uint32_t readyRefs = ready->GetRefCount();
    EmblemLoaderCreate(known, ready);
    EXPECT_EQ(bound(ready), m_emblems.texture);
    // An unchanged count shows that the loader took its model reference and gave it back within
    // the call.
    EXPECT_EQ(ready->GetRefCount(), readyRefs);

    NModel::CModel* loading = create(0);
    ASSERT_FALSE(loading->IsReady());
    const uint32_t loadingRefs = loading->GetRefCount();
    EmblemLoaderCreate(known, loading);
    EXPECT_EQ(bound(loading), placeholder);
    // The one extra reference is the loader's, held while it waits for the load.
    EXPECT_EQ(loading->GetRefCount(), loadingRefs + 1);
    // The limit of 64 updates makes a model that never loads fail the assertion below instead of
    // hanging the test.
    for (uint32_t i = 0; i < 64 && !loading->IsReady(); ++i)
        ModelUpdate(true, 0.016f, 1.0f);
    ASSERT_TRUE(loading->IsReady());
    EXPECT_EQ(bound(loading), m_emblems.texture);
    EXPECT_EQ(loading->GetRefCount(), loadingRefs);

    {
        TestSupport::CLogLines log;
        EmblemLoaderCreate(known, nullptr);
        EXPECT_TRUE(log.Has("m_model", LOG_ERROR));
    }

    ready->Release();
    loading->Release();
    placeholder->Release();
    // The model module is shut down while the local graphics and assets still exist, then started
    // again for the tests that follow.
    ModelShutdown();
    ModelInit();
}

}  // namespace
