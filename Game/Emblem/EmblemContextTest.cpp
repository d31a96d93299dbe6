/*
 * Drives the emblem context with fake texture operations that write each call to a text log, so a
 * whole build can be compared line by line. A test acquires a texture from images, colours and
 * flags, then calls Step once a frame while the context takes its jobs from scratch texture to
 * finished output. The fixture keeps acquired references in m_held and gives them back in
 * TearDown, so a test that releases one itself must also take it off that list. Reference and
 * cache counts show who still holds a texture.
 */
#include "Game/Emblem/EmblemContext.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include "Game/Content/ContentMaterialTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Content;

// Records every texture operation as text; textures are small main-memory
// ones, loaded unless the test says otherwise.
class CRecordingOps final : public Emblem::ITextureOps {
public:
    ~CRecordingOps() override {
        for (CIGrTexture* texture : pictures)
            texture->Release();
    }
    CIGrTexture* Create(bool scratch) override {
        CIGrTexture* texture = Make(scratch ? "scratch" : "output");
        return texture;
    }
    CIGrTexture* Load(const wchar* file) override {
        std::string name;
        for (const wchar* c = file; *c; ++c)
            name += static_cast<char>(*c);
        CIGrTexture* texture = Make(name);
        // The caller's reference; one more keeps the name valid for the log.
        texture->AddRef();
        pictures.push_back(texture);
        return texture;
    }
    void Blit(CIGrTexture* dest, CIGrTexture* source) override { log.push_back("blit " + Name(source) + " > " + Name(dest)); }
    // Writes one bracket per pass with mask name, flags in decimal and, if there is a colour
    // shift, its first float as brightness in hundredths.
    void Composite(CIGrTexture* dest, CIGrTexture* source, uint32_t passCount,
                   const GrTex2dCompositePass* passes) override {
        std::string line = "composite " + Name(source) + " > " + Name(dest);
        for (uint32_t i = 0; i < passCount; ++i) {
            line += " [" + Name(passes[i].mask) + " " + std::to_string(passes[i].flags);
            if (passes[i].colorShift) {
                float brightness;
                memcpy(&brightness, passes[i].colorShift, sizeof(brightness));
                // Half a unit is added away from zero because the int conversion cuts towards
                // zero: -0.25 becomes -25.5 and then -25, 0.5 becomes 50.5 and then 50. Without it
                // a product just under 50 would print as 49.
                line += " b" + std::to_string(int(brightness * 100 + (brightness < 0 ? -0.5f : 0.5f)));
            }
            line += "]";
        }
        log.push_back(line);
    }
    void Flip(CIGrTexture* texture, uint32_t mode) override {
        log.push_back("flip " + Name(texture) + " " + std::to_string(mode));
    }
    void GenerateMips(CIGrTexture* texture) override { log.push_back("mips " + Name(texture)); }
    void Copy(CIGrTexture* dest, CIGrTexture* source) override {
        log.push_back("copy " + Name(source) + " > " + Name(dest));
    }
    void SetReady(CIGrTexture* texture) override { log.push_back("ready " + Name(texture)); }
    bool IsLoaded(const CIGrTexture* texture) override { return !unloaded.count(texture); }

    CIGrTexture* Make(const std::string& name) {
        CIGrTexture* texture = GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, {4, 4}, 1,
                                                GR_TEXTURE_CPU_ONLY | GR_TEXTURE_DISABLE_MIP_MAPPING, 0);
        // One counter runs over outputs, scratches and pictures alike. Assignment replaces the old
        // name when a freed texture's address comes back for a new one.
        names[texture] = name + std::to_string(++made);
        return texture;
    }
    std::string Name(const CIGrTexture* texture) const {
        const auto found = names.find(texture);
        // Cuts the counter off again: mask1.dds5 gives mask1.dds, since the search stops at the
        // last character that is not a digit. A null or unknown texture gives a dash.
        return found == names.end() ? "-" : found->second.substr(0, found->second.find_last_not_of("0123456789") + 1);
    }

    std::vector<std::string> log;
    std::map<const CIGrTexture*, std::string> names;
    std::map<const CIGrTexture*, bool> unloaded;
    std::vector<CIGrTexture*> pictures;
    uint32_t made = 0;
};

// Owns the storage behind a CEmblemImage. image points into pointers and pointers into records, so
// the vectors must not grow after construction, and a copy would still point at the original's
// data.
struct Image {
    std::vector<ImageRecord> records;
    std::vector<const ImageRecord*> pointers;
    CEmblemImage image = {};
    Image(int32_t id, std::vector<const wchar*> files) {
        for (const wchar* file : files)
            records.push_back({nullptr, {file, 0}});
        // This is a second loop because growing records can move its elements and leave earlier
        // pointers dangling.
        for (const ImageRecord& record : records)
            pointers.push_back(file_or_null(record));
        image.m_Image = {pointers.data(), static_cast<uint32_t>(pointers.size())};
        image.m_SequenceId = id;
    }
    // A null file becomes a null entry and is not dropped, so the pictures after it keep their
    // index: with fg, mask1, null, mask3 the last is still picture 3.
    static const ImageRecord* file_or_null(const ImageRecord& record) { return record.m_FileImage.str ? &record : nullptr; }
};

// def points at pointer and pointer at material, both inside this object, so a copy would still
// refer to the original.
struct Color {
    MaterialRecord material = {};
    const MaterialRecord* pointer = &material;
    CColorDef def = {};
    Color(uint32_t id, float brightness) {
        material = ContentTest::StoredMaterial(1, brightness, 1.0f, 0.0f, 1.0f, 1.0f);
        def.m_header.m_contentType = CColorDef::TYPE;
        def.m_DataId = id;
        def.m_Material = {&pointer, 1};
    }
};

using Lines = std::vector<std::string>;

class EmblemContextTest : public testing::Test {
protected:
    void TearDown() override {
        m_context.ReleaseAll();
        for (CIGrTexture* texture : m_held)
            texture->Release();
    }
    CIGrTexture* Acquire(uint32_t flags, const Color& c1, const Color& c2) {
        const CColorDef* colors[3] = {&m_red.def, &c1.def, &c2.def};
        CIGrTexture* texture = m_context.AcquireTexture(&m_background.image, &m_foreground.image, colors, flags);
        m_held.push_back(texture);
        return texture;
    }
    void Step() { m_context.Update(16); }

    // Declared before m_context, which holds its address, so that it is destroyed after it.
    CRecordingOps m_ops;
    Emblem::CContext m_context{&m_ops};
    Image m_background{7, {u"bg.dds"}};
    Image m_foreground{9, {u"fg.dds", u"mask1.dds", nullptr, u"mask3.dds"}};
    Color m_red{1, 0.5f}, m_green{2, -0.25f}, m_blue{3, 0.0f};
    std::vector<CIGrTexture*> m_held;
};

TEST_F(EmblemContextTest, EqualDescriptionsShareOneTexture) {
    CIGrTexture* a = Acquire(0x1, m_green, m_blue);
    EXPECT_EQ(Acquire(0x10001, m_green, m_blue), a);  // bits above 15 are not part of the key
    EXPECT_NE(Acquire(0x2, m_green, m_blue), a);
    EXPECT_NE(Acquire(0x1, m_blue, m_green), a);
    EXPECT_EQ(m_context.GetCacheCount(), 3u);
    EXPECT_EQ(m_context.GetJobCount(), 3u);
    EXPECT_EQ(a->GetRefCount(), 4u);  // the job, the cache and the two callers
}

// Bits 0 and 1 of the flags mirror the background and bits 2 and 3 the foreground, but both share
// one scratch. So the background is first flipped by the xor of the two modes, and after the
// foreground is added both are flipped by the foreground's mode. For 0xE the modes are 2 and 3:
// flip by 2 xor 3 = 1, add the foreground, flip by 3, and the background ends at 1 xor 3 = 2.
TEST_F(EmblemContextTest, AJobBuildsBackgroundThenForegroundOverFrames) {
    // Picture 0 is the source and each further slot gives a pass: colour 1 at -0.25 goes through
    // mask1, colour 2 at 0.0 has no mask, and the last pass has no colour shift.
    const std::string foreground = "composite fg.dds > scratch [mask1.dds 130 b-25] [- 130 b0] [mask3.dds 4]";
    struct Case {
        uint32_t flags;
        Lines steps;  // after the background: what the three frames do
    };
    const Case cases[] = {
        {0x0, {foreground, "mips scratch"}},
        {0x1, {"flip scratch 1", foreground, "mips scratch"}},
        {0x5, {foreground, "flip scratch 1", "mips scratch"}},  // 1 xor 1: no first flip
        {0xE, {"flip scratch 1", foreground, "flip scratch 3", "mips scratch"}},
    };
    for (const Case& c : cases) {
        m_ops.log.clear();
        CIGrTexture* texture = Acquire(c.flags, m_green, m_blue);
        // The background is drawn inside the acquire call, before any Update; colour 0 is m_red,
        // hence b50.
        EXPECT_EQ(m_ops.log, (Lines{"blit bg.dds > scratch", "composite bg.dds > scratch [- 200 b50]"})) << c.flags;
        m_ops.log.clear();
        for (int frame = 0; frame < 3; ++frame)
            Step();
        Lines expected = c.steps;
        expected.push_back("copy scratch > output");
        expected.push_back("ready output");
        EXPECT_EQ(m_ops.log, expected) << c.flags;
        EXPECT_EQ(m_context.GetJobCount(), 0u) << c.flags;
        EXPECT_EQ(texture->GetRefCount(), 2u) << c.flags;  // the cache and the caller
    }
}

TEST_F(EmblemContextTest, AWaitingJobBlocksNothing) {
    // The output is made first and the scratch second, so the counter names this job's scratch
    // scratch2.
    Acquire(0, m_green, m_blue);
    CIGrTexture* second = Acquire(1, m_green, m_blue);
    // The first job's scratch never finishes loading.
    for (const auto& [texture, name] : m_ops.names)
        if (name == "scratch" + std::to_string(2))
            m_ops.unloaded[texture] = true;
    for (int frame = 0; frame < 3; ++frame)
        Step();
    EXPECT_EQ(m_context.GetJobCount(), 1u);
    EXPECT_NE(std::find(m_ops.log.begin(), m_ops.log.end(), "ready output"), m_ops.log.end());
    (void)second;
}

TEST_F(EmblemContextTest, PurgeFreesWhatOnlyTheCacheHolds) {
    CIGrTexture* kept = Acquire(0, m_green, m_blue);
    CIGrTexture* dropped = Acquire(1, m_green, m_blue);
    for (int frame = 0; frame < 3; ++frame)
        Step();
    // Taken off the list as well as released, or TearDown would release it a second time.
    m_held.pop_back();
    dropped->Release();
    // With the 48 ms already run this ends 52 ms short of the purge, and the next call goes 48 ms
    // past it.
    m_context.Update(EMBLEM_PURGE_MS - 100);
    EXPECT_EQ(m_context.GetCacheCount(), 2u);
    m_context.Update(100);
    EXPECT_EQ(m_context.GetCacheCount(), 1u);
    EXPECT_EQ(Acquire(0, m_green, m_blue), kept);
}

TEST_F(EmblemContextTest, ForegroundOnlyTexturesComposeAtOnce) {
    const CColorDef* colors[3] = {nullptr, &m_green.def, &m_blue.def};
    CIGrTexture* texture = m_context.CreateForegroundTexture(&m_foreground.image, colors, 0);
    m_held.push_back(texture);
    EXPECT_EQ(m_ops.log, (Lines{"blit fg.dds > scratch",
                                "composite fg.dds > scratch [mask1.dds 130 b-25] [- 130 b0] [mask3.dds 4]"}));
    // Two frames are enough here, since the foreground was drawn at creation and needs no step of
    // its own.
    Step();
    Step();
    EXPECT_EQ(m_ops.log.back(), "ready output");
    EXPECT_EQ(m_context.GetCacheCount(), 0u);
    // A background without colour 0 makes nothing.
    EXPECT_EQ(m_context.CreateBackgroundTexture(&m_background.image, colors, 0), nullptr);
}

// The cache finds every description again whatever the order they came
// in: keys order word by word, background first, and differ in any word.
TEST_F(EmblemContextTest, EveryDescriptionFindsItsOwnTextureInAnyOrder) {
    Image otherBackground{5, {u"bg2.dds"}};
    Image otherForeground{4, {u"fg2.dds"}};
    struct Description {
        const CEmblemImage* background;
        const CEmblemImage* foreground;
        const Color* colors[3];
        uint32_t flags;
    };
    // Each entry after the first differs from it in one word of the key, so a comparison that
    // skipped a word would give two entries one texture. 0 and 0xFFFF are the ends of the 16 flag
    // bits that count.
    const Description descriptions[] = {
        {&m_background.image, &m_foreground.image, {&m_red, &m_green, &m_blue}, 1},
        {&otherBackground.image, &m_foreground.image, {&m_red, &m_green, &m_blue}, 1},
        {&m_background.image, &otherForeground.image, {&m_red, &m_green, &m_blue}, 1},
        {&m_background.image, &m_foreground.image, {&m_green, &m_green, &m_blue}, 1},
        {&m_background.image, &m_foreground.image, {&m_red, &m_red, &m_blue}, 1},
        {&m_background.image, &m_foreground.image, {&m_red, &m_green, &m_red}, 1},
        {&m_background.image, &m_foreground.image, {&m_red, &m_green, &m_blue}, 0},
        {&m_background.image, &m_foreground.image, {&m_red, &m_green, &m_blue}, 0xFFFF},
    };
    const auto acquire = [&](const Description& d) {
        const CColorDef* colors[3] = {&d.colors[0]->def, &d.colors[1]->def, &d.colors[2]->def};
        CIGrTexture* texture = m_context.AcquireTexture(d.background, d.foreground, colors, d.flags);
        m_held.push_back(texture);
        return texture;
    };
    const size_t count = std::size(descriptions);
    std::vector<CIGrTexture*> first(count);
    for (size_t i = count; i-- > 0;)  // from the last
        first[i] = acquire(descriptions[i]);
    EXPECT_EQ(m_context.GetCacheCount(), count);
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(first[i], first[j]) << i << " " << j;
        // Steps of 3 through 8 entries give 0, 3, 6, 1, 4, 7, 2, 5; as 3 and 8 share no factor,
        // each entry is looked up once.
        EXPECT_EQ(acquire(descriptions[(i * 3) % count]), first[(i * 3) % count]) << i;
    }
    EXPECT_EQ(m_context.GetCacheCount(), count);
    // Each job takes one step a frame, and all of them do.
    Step();
    EXPECT_EQ(m_context.GetJobCount(), count);
    Step();
    Step();
    EXPECT_EQ(m_context.GetJobCount(), 0u);
}

// An emblem needs its background, its foreground and all three colours;
// without any of them nothing is built or cached.
TEST_F(EmblemContextTest, AnEmblemMissingAPartGetsNoTexture) {
    // Values 0 to 2 take away that colour, 3 the background and 4 the foreground.
    for (int missing = 0; missing < 5; ++missing) {
        const CColorDef* colors[3] = {&m_red.def, &m_green.def, &m_blue.def};
        if (missing < 3)
            colors[missing] = nullptr;
        const CEmblemImage* background = missing == 3 ? nullptr : &m_background.image;
        const CEmblemImage* foreground = missing == 4 ? nullptr : &m_foreground.image;
        TestSupport::CLogLines log;
        EXPECT_EQ(m_context.AcquireTexture(background, foreground, colors, 0), nullptr) << missing;
        EXPECT_EQ(log.Count("an emblem needs", LOG_ERROR), 1u) << missing;
    }
    EXPECT_EQ(m_context.GetCacheCount(), 0u);
    EXPECT_EQ(m_context.GetJobCount(), 0u);
    EXPECT_TRUE(m_ops.log.empty());
}

// The purge runs on the very millisecond its countdown ends, frees every
// texture only the cache holds, the first record's too, and then counts
// five minutes again.
TEST_F(EmblemContextTest, APurgeRunsWhenItsCountdownEndsAndThenWaitsAgain) {
    CIGrTexture* first = Acquire(0, m_green, m_blue);  // the smallest key
    CIGrTexture* kept = Acquire(1, m_green, m_blue);
    CIGrTexture* last = Acquire(2, m_green, m_blue);
    for (int frame = 0; frame < 3; ++frame)
        Step();  // 48 ms: the jobs are done
    // From here TearDown releases only kept; the two releases below leave first and last to the
    // cache alone.
    m_held = {kept};
    first->Release();
    last->Release();
    // 48 + (purge - 49) is one millisecond short, and the next Update lands exactly on the end.
    m_context.Update(EMBLEM_PURGE_MS - 48 - 1);
    EXPECT_EQ(m_context.GetCacheCount(), 3u);
    m_context.Update(1);
    EXPECT_EQ(m_context.GetCacheCount(), 1u);
    EXPECT_EQ(Acquire(1, m_green, m_blue), kept);
    // Acquire has put this texture in m_held too, which the pop_back below undoes. Once its job is
    // done only the cache holds it.
    Acquire(3, m_green, m_blue)->Release();
    m_held.pop_back();
    for (int frame = 0; frame < 3; ++frame)
        Step();
    // Just 1048 ms have passed since the purge, so the texture held by the cache alone is still
    // there; a countdown left at zero would have freed it.
    m_context.Update(1000);
    EXPECT_EQ(m_context.GetCacheCount(), 2u) << "a new countdown";
}

// A background texture of the guild editor: the background is built at
// once and tinted, then mirrored, mipped and copied over three frames with
// no foreground step; a foreground takes at most four pictures.
TEST_F(EmblemContextTest, BackgroundTexturesBuildWithoutAForegroundAndForegroundsTakeFourPictures) {
    const CColorDef* colors[3] = {&m_red.def, &m_green.def, &m_blue.def};
    m_held.push_back(m_context.CreateBackgroundTexture(&m_background.image, colors, 0x2));
    ASSERT_NE(m_held.back(), nullptr);
    EXPECT_EQ(m_context.GetCacheCount(), 0u);
    for (int frame = 0; frame < 3; ++frame)
        Step();
    EXPECT_EQ(m_ops.log, (Lines{"blit bg.dds > scratch", "composite bg.dds > scratch [- 200 b50]",
                                "flip scratch 2", "mips scratch", "copy scratch > output", "ready output"}));
    EXPECT_EQ(m_context.GetJobCount(), 0u);

    m_ops.log.clear();
    // The fifth picture is not even loaded. f1 takes colour 1 and f2 colour 2, which is m_red
    // here, hence its b50.
    Image five{11, {u"f0.dds", u"f1.dds", u"f2.dds", u"f3.dds", u"f4.dds"}};
    const CColorDef* tints[3] = {nullptr, &m_green.def, &m_red.def};
    m_held.push_back(m_context.CreateForegroundTexture(&five.image, tints, 0));
    EXPECT_EQ(m_ops.log, (Lines{"blit f0.dds > scratch",
                                "composite f0.dds > scratch [f1.dds 130 b-25] [f2.dds 130 b50] [f3.dds 4]"}));
    // pictures lists each texture Load made, so this also catches a load that never reaches the
    // log.
    for (CIGrTexture* picture : m_ops.pictures)
        EXPECT_NE(m_ops.Name(picture), "f4.dds");
    TestSupport::CLogLines log;
    EXPECT_EQ(m_context.CreateForegroundTexture(nullptr, tints, 0), nullptr);
    EXPECT_EQ(m_context.CreateBackgroundTexture(&m_background.image, tints, 0), nullptr) << "no colour 0";
    EXPECT_EQ(log.Count("foreground", LOG_ERROR), 1u);
    EXPECT_EQ(log.Count("background && colors", LOG_ERROR), 1u);
}

// Serves one image list for names ending in Background and null for anything else, so there is a
// background list but no foreground list.
class CLists final : public Content::IContext {
public:
    const IContentDef* FindByName(uint32_t type, const NameKey& name) override {
        if (type == CEmblemImageListDef::TYPE && std::u16string(name.str).ends_with(u"Background"))
            return &list.m_header;
        return nullptr;
    }
    CEmblemImageListDef list = {};
};

TEST(EmblemIndexTest, ImagesById) {
    Image a(30, {u"a.dds"}), b(10, {u"b.dds"}), c(20, {u"c.dds"});
    const CEmblemImage* images[] = {&a.image, &b.image, nullptr, &c.image};  // an empty entry is passed over
    CLists lists;
    lists.list.m_header.m_contentType = CEmblemImageListDef::TYPE;
    lists.list.m_ImageList = {images, 4};
    ContentContextSet(&lists);
    Emblem::CContext context;
    EXPECT_EQ(context.GetBackgroundById(20), &c.image);
    EXPECT_EQ(context.GetBackgroundById(10), &b.image);
    // The fallback is the first image in the list, id 30, and not the one with the smallest id,
    // 10.
    EXPECT_EQ(context.GetBackgroundById(99), &a.image);  // unknown: the list's first
    EXPECT_EQ(context.GetForegroundById(10), nullptr);   // no foreground list
    // lists is a local, so it is uninstalled before it goes out of scope.
    ContentContextSet(nullptr);
}

}  // namespace
