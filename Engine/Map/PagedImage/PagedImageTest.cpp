/*
 * Drives paged images through their public interface, with graphics that hand out counted dummy
 * objects and assets held in memory. Each table is built from records, written as a map file, and
 * read back by pumping loads until the image is ready. The tests then load and release pages and
 * look at the memory count, the file names opened and the log. After each test the fixture drains
 * the pending reads and expects every texture reference to have been returned, so a test must
 * release both its image and the textures it was given.
 */
#include "Engine/Map/PagedImage/PagedImage.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/MapTools.h"
#include "Engine/Map/PagedImage/PagedImageHistory.h"
#include "Engine/Map/PagedImage/PagedImageTestSupport.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace NMap;

namespace {

// Counts the textures the images make and release; files whose name holds
// "missing" cannot be opened.
class CCountingGraphics final : public Gr::CFrameGraphics {
public:
    // References rather than objects: making a texture adds one, and so does each further AddRef.
    // It is back at 0 only when every reference has been released.
    int live = 0;
    int colourTextures = 0;
    // While set, the textures made are still loading.
    bool loading = false;
    // Names in the order they were asked for, failed opens included, since the name is recorded
    // before the "missing" check.
    std::vector<std::u16string> opened;
    std::vector<uint32_t> openFlags;

    // Makes a new object on each call, so two equal pointers in a test mean that the image itself
    // shared the texture.
    CIGrTexture* GrBuildColorTexture(const uint8_t*, uint32_t, uint32_t) override {
        ++live;
        ++colourTextures;
        return Counted();
    }
    CIGrTexture* GrTex2dCreateFromFile(const wchar* fileName, uint32_t flags, uint32_t) override {
        const std::u16string name = fileName;
        opened.push_back(name);
        openFlags.push_back(flags);
        if (name.find(u"missing") != std::u16string::npos)
            return nullptr;
        ++live;
        return Counted();
    }
    bool GrTextureIsLoaded(const CIGrTexture*) override { return !loading; }

private:
    // A counted object standing for a texture: the image only holds and
    // releases it.
    class CFakeTexture final : public CRefObject {};
    // The one AddRef is the reference handed to the caller, matched by the ++live of the creating
    // function. The cast passes through CRefObject so that the pointer names the base object.
    static CIGrTexture* Counted() {
        CFakeTexture* texture = new CFakeTexture;
        texture->AddRef();
        return reinterpret_cast<CIGrTexture*>(static_cast<CRefObject*>(texture));
    }
    void HandleAddRef(void* object) override {
        ++live;
        CFrameGraphics::HandleAddRef(object);
    }
    void HandleRelease(void* object) override {
        --live;
        CFrameGraphics::HandleRelease(object);
    }
};

using namespace PagedImageRecords;

const uint32_t RGBA = PackChunkId("RGBA");
// Bytes run blue, green, red, alpha, so red has its 255 in the third place and blue in the first.
const uint8_t RED[4] = {0, 0, 255, 255};
const uint8_t BLUE[4] = {255, 0, 0, 255};

PageRec FilePage(uint32_t x, uint32_t y, const wchar* name) {
    return PageRec{0, {x, y}, name, 0, {0, 0, 0, 0}};
}
// A flags value of 1 marks the page as solid. It has no file name, so its colour is all there is
// to show.
PageRec SolidPage(uint32_t x, uint32_t y, const uint8_t colour[4]) {
    PageRec page{0, {x, y}, nullptr, 1, {}};
    memcpy(page.solidColor, colour, 4);
    return page;
}

// One layer, with every page in the stripped list and the raw list left empty. The raw size stays
// 512 while pageSize sets only the stripped size, the one these tests measure. The records point
// at locals, so the file is written before they go out of scope.
MapTest::Bytes TableFile(std::vector<PageRec> pages, uint32_t format = RGBA, uint32_t flags = 1,
                         uint32_t pageSize = 512) {
    LayerRec layer{{512, 512}, {pageSize, pageSize}, 0, format, 0};
    const TableRec table{{1, &layer}, {0, nullptr}, {static_cast<uint32_t>(pages.size()), pages.data()}, flags};
    return MapTest::WriteMapFile(MapTest::FileType("pimg"),
                                 {{PAGED_IMAGE_CHUNK, 3, NMap::Layout::PagedImageTableDataV3, &table}});
}

class PagedImageTest : public ::testing::Test {
protected:
    void SetUp() override { GrFrameGraphicsSet(&m_graphics); }
    // Reads still in flight hold a reference to their image, so they are finished before the
    // graphics are taken away and the references counted. The limit of ten rounds keeps a stuck
    // read from hanging the run.
    void TearDown() override {
        for (int i = 0; i < 10 && PagedImagePendingLoads(); ++i)
            PagedImagePumpLoads();
        GrFrameGraphicsSet(nullptr);
        EXPECT_EQ(m_graphics.live, 0) << "textures left referenced";
    }
    // Returns the image with the caller's reference. It must not be ready before the first pump,
    // because the table is read only there.
    IPagedImage* Open(const MapTest::Bytes& file) {
        m_assets.Add(u"terrain.pgtb", file);
        IPagedImage* image = PagedImageTextureCreate(u"terrain.pgtb", 84);
        EXPECT_FALSE(image->IsReady());
        for (int i = 0; i < 10 && !image->IsReady(); ++i)
            PagedImagePumpLoads();
        EXPECT_TRUE(image->IsReady());
        return image;
    }
    // Passes 0 for load, so asking does not itself bring the page in.
    static uint32_t Loaded(IPagedImage* image, uint32_t x, uint32_t y) { return image->IsPageLoaded(0, {x, y}, 0); }

    CCountingGraphics m_graphics;
    MapTest::CFakeAssets m_assets;
};

}  // namespace

TEST(PagedImageMemory, PageKilobytesByFormatAndLevels) {
    // 512 x 512 pixels at 4 bytes are 1024 KB. DXT1 takes half a byte per pixel, giving 128 KB,
    // and DXT5 one byte, giving 256 KB.
    EXPECT_EQ(PagedImagePageKilobytes(PAGED_IMAGE_FORMAT_RGBA, 512, 512, true), 1024u);
    EXPECT_EQ(PagedImagePageKilobytes(PAGED_IMAGE_FORMAT_DXT1, 512, 512, true), 128u);
    EXPECT_EQ(PagedImagePageKilobytes(PAGED_IMAGE_FORMAT_DXT5, 512, 512, true), 256u);
    // All levels: 1024 + 256 + 64 + 16 + 4 + 1 + ... KB.
    EXPECT_EQ(PagedImagePageKilobytes(PAGED_IMAGE_FORMAT_RGBA, 512, 512, false), 1365u);
}

TEST_F(PagedImageTest, TheBudgetUnloadsTheLeastRecentlyTouchedPage) {
    IPagedImage* image = Open(TableFile({FilePage(0, 0, u"p\\0.dds"), FilePage(1, 0, u"p/1.dds"),
                                         FilePage(2, 0, u"p/2.dds")}));
    ASSERT_EQ(image->GetLayerCount(), 1u);
    EXPECT_EQ(image->GetLayerFormat(0), PAGED_IMAGE_FORMAT_RGBA);
    // Two pages of 1024 KB fill the default budget of 2048 KB exactly, which does not yet push
    // anything out.
    image->IsPageLoaded(0, {0, 0}, 1);
    image->IsPageLoaded(0, {1, 0}, 1);
    EXPECT_EQ(image->GetAllocated(), 2048);
    // A third page would make 3072 KB, so page 0, touched longest ago, has to go.
    image->IsPageLoaded(0, {2, 0}, 1);
    EXPECT_EQ(Loaded(image, 0, 0), 0u);
    EXPECT_EQ(Loaded(image, 1, 0), 1u);
    EXPECT_EQ(Loaded(image, 2, 0), 1u);
    EXPECT_EQ(image->GetAllocated(), 2048);
    // Touching page 1 makes page 2 the oldest.
    CIGrTexture* texture = image->GetPageTexture(0, {1, 0});
    ASSERT_TRUE(texture);
    // The texture came with a reference for the caller; the page keeps its own and stays loaded.
    GrFrameGraphics()->HandleRelease(texture);
    image->IsPageLoaded(0, {0, 0}, 1);
    EXPECT_EQ(Loaded(image, 2, 0), 0u);
    EXPECT_EQ(Loaded(image, 1, 0), 1u);
    // Stored paths use '/', and stripped pages get the stripped texture flags.
    EXPECT_EQ(m_graphics.opened[0], u"p/0.dds");
    EXPECT_EQ(m_graphics.openFlags[0], PAGED_IMAGE_TEXTURE_FLAGS_STRIPPED);
    // Pages 0 and 1 were loaded, so letting go of one leaves 1024 KB.
    image->ReleasePage(0, {1, 0});
    EXPECT_EQ(image->GetAllocated(), 1024);
    image->Release();
}

// A page is loaded once its texture has finished loading, not as soon as
// the texture is made; the texture is made once.
TEST_F(PagedImageTest, APageIsLoadedOnlyOnceItsTextureHasFinishedLoading) {
    IPagedImage* image = Open(TableFile({FilePage(0, 0, u"p/0.dds")}));
    m_graphics.loading = true;
    // This call makes the texture, but the page counts as loaded only when the graphics say so.
    // The later calls must find the same texture, hence the single open at the end.
    EXPECT_EQ(image->IsPageLoaded(0, {0, 0}, 1), 0u);
    EXPECT_EQ(Loaded(image, 0, 0), 0u);
    m_graphics.loading = false;
    EXPECT_EQ(Loaded(image, 0, 0), 1u);
    EXPECT_EQ(image->IsPageLoaded(0, {0, 0}, 1), 1u);
    EXPECT_EQ(m_graphics.opened.size(), 1u);
    image->Release();
}

TEST_F(PagedImageTest, APageLargerThanTheBudgetStaysLoaded) {
    IPagedImage* image = Open(TableFile({FilePage(0, 0, u"p/0.dds"), FilePage(1, 0, u"p/1.dds")}));
    // Half of what one page needs. The page just asked for is kept all the same, otherwise it
    // could not be shown at all.
    image->SetMemoryBudget(512);
    EXPECT_EQ(image->IsPageLoaded(0, {0, 0}, 1), 1u);
    EXPECT_EQ(image->GetAllocated(), 1024);
    // The next page pushes the first one out.
    EXPECT_EQ(image->IsPageLoaded(0, {1, 0}, 1), 1u);
    EXPECT_EQ(Loaded(image, 0, 0), 0u);
    EXPECT_EQ(image->GetAllocated(), 1024);
    image->Release();
}

TEST_F(PagedImageTest, HugePagesFromTheTableDoNotOverflowTheMemoryCount) {
    // 4000000000 still fits the 32-bit size field, but a page of that width and height needs far
    // more kilobytes than an int32_t can hold. Its cost is capped at INT32_MAX, and the second
    // page must replace the first rather than be added to it.
    IPagedImage* image = Open(TableFile({FilePage(0, 0, u"p/0.dds"), FilePage(1, 0, u"p/1.dds")}, RGBA, 1,
                                        4000000000u));
    EXPECT_EQ(image->IsPageLoaded(0, {0, 0}, 1), 1u);
    EXPECT_EQ(image->IsPageLoaded(0, {1, 0}, 1), 1u);
    EXPECT_EQ(Loaded(image, 0, 0), 0u);
    EXPECT_EQ(image->GetAllocated(), INT32_MAX);
    image->Release();
}

TEST_F(PagedImageTest, SolidPagesShareOneTextureAndCostNothing) {
    IPagedImage* image = Open(TableFile({SolidPage(0, 0, RED), SolidPage(1, 0, RED), SolidPage(0, 1, BLUE),
                                         SolidPage(1, 1, BLUE), FilePage(2, 0, u"p/2.dds")}));
    CIGrTexture* a = image->GetPageTexture(0, {0, 0});
    CIGrTexture* b = image->GetPageTexture(0, {1, 0});
    CIGrTexture* c = image->GetPageTexture(0, {0, 1});
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Four solid pages in two colours, and three textures handed out, but one texture made per
    // colour.
    EXPECT_EQ(m_graphics.colourTextures, 2);
    EXPECT_EQ(image->GetAllocated(), 0);
    for (CIGrTexture* t : {a, b, c})
        GrFrameGraphics()->HandleRelease(t);
    uint8_t colour[4];
    // One colour over the top row, two over the whole square.
    EXPECT_EQ(image->IsRectSolid(0, {0, 0, 1024, 512}, colour), 1u);
    EXPECT_EQ(memcmp(colour, RED, 4), 0);
    EXPECT_EQ(image->IsRectSolid(0, {0, 0, 1024, 1024}, colour), 0u);
    EXPECT_EQ(memcmp(colour, RED, 4), 0);
    // A rectangle reaching a page that is not in the table is not solid.
    EXPECT_EQ(image->IsRectSolid(0, {0, 0, 512, 2048}, colour), 0u);
    EXPECT_EQ(image->RequestRect(0, {0, 0, 1024, 1024}, 1), 1u);
    // Ending at 1100 reaches into the third column, which starts at 1024 and holds a page with a
    // file, so the answer is no longer "all solid".
    EXPECT_EQ(image->RequestRect(0, {0, 0, 1100, 1024}, 1), 0u);
    image->Release();
}

TEST_F(PagedImageTest, ARequestOfOnePixelTouchesOnePage) {
    IPagedImage* image = Open(TableFile({FilePage(0, 0, u"p/0.dds"), FilePage(1, 0, u"p/1.dds"),
                                         FilePage(0, 1, u"p/2.dds"), FilePage(1, 1, u"p/3.dds")}));
    // 600 / 512 gives column 1 and 10 / 512 gives row 0. As the ends are exclusive, the last pixel
    // is also (600, 10) and no neighbour is touched. The result is 0 because the page has a file.
    EXPECT_EQ(image->RequestRect(0, {600, 10, 601, 11}, 1), 0u);
    EXPECT_EQ(Loaded(image, 1, 0), 1u);
    EXPECT_EQ(Loaded(image, 0, 0) + Loaded(image, 0, 1) + Loaded(image, 1, 1), 0u);
    EXPECT_EQ(m_graphics.opened.size(), 1u);
    TFArray<PagedImageCoord> coords;
    // Lists the pages of the table whether loaded or not: four, though only one was opened.
    image->GetPagesOfLayer(0, &coords);
    EXPECT_EQ(coords.Count(), 4u);
    image->Release();
}

// Page file names live in the start-up's name heap while their image does.
TEST_F(PagedImageTest, FileNamesAreHeldUntilTheImageGoes) {
    TestSupport::ExpectStartUpBuilds([] { return TestSupport::StartUpEntryWaits("Engine.PagedImage.NameHeap"); },
                                     [] { return TestSupport::StartUpEntryRan("Engine.PagedImage.NameHeap"); });
    // The count covers the names of every image, so the test compares against the value before its
    // own.
    const uint32_t before = PagedImageFileNames();
    IPagedImage* image = Open(TableFile({FilePage(0, 0, u"p\\0.dds"), SolidPage(1, 0, RED), FilePage(0, 1, u"p/2.dds")}));
    // Two of the three pages have a file; the solid one stores no name.
    EXPECT_EQ(PagedImageFileNames(), before + 2);
    CIGrTexture* texture = image->GetPageTexture(0, {0, 0});
    ASSERT_EQ(m_graphics.opened.size(), 1u);
    EXPECT_EQ(m_graphics.opened[0], u"p/0.dds");
    if (texture)
        GrFrameGraphics()->HandleRelease(texture);
    image->Release();
    EXPECT_EQ(PagedImageFileNames(), before);
}

TEST_F(PagedImageTest, APageWithoutAUsableFileShowsAPlaceholderAndIsLogged) {
    PageRec noName = FilePage(1, 0, nullptr);
    IPagedImage* image = Open(TableFile({FilePage(0, 0, u"p/missing.dds"), noName}));
    // Starts after the table has been read, so it catches only what the pages log.
    TestSupport::CLogLines log;
    CIGrTexture* texture = image->GetPageTexture(0, {0, 0});
    EXPECT_TRUE(texture);
    EXPECT_TRUE(log.Has("Unable to open file p/missing.dds", LOG_ERROR));
    // A placeholder takes nothing from the budget, just like a solid page.
    EXPECT_EQ(image->GetAllocated(), 0);
    if (texture)
        GrFrameGraphics()->HandleRelease(texture);
    // A page without a name also ends up loaded, with the placeholder. The log count is over both
    // pages, one line each.
    EXPECT_EQ(image->IsPageLoaded(0, {1, 0}, 1), 1u);
    EXPECT_EQ(log.Count("Unable to open file", LOG_ERROR), 2u);
    image->Release();
}

// The stored four-character codes of the layer formats name the image
// formats; "DDS" ends in a zero byte.
TEST_F(PagedImageTest, LayerFormatCodesNameTheirImageFormats) {
    const struct {
        uint32_t code;
        // The fourth character is the highest byte of a code, so the mask turns "DDS_" into "DDS"
        // followed by a zero byte.
        uint32_t format;
    } cases[] = {{PackChunkId("DDS_") & 0x00FFFFFFu, PAGED_IMAGE_FORMAT_DDS},
                 {PackChunkId("DXT1"), PAGED_IMAGE_FORMAT_DXT1},
                 {PackChunkId("DXT5"), PAGED_IMAGE_FORMAT_DXT5},
                 {RGBA, PAGED_IMAGE_FORMAT_RGBA}};
    for (const auto& c : cases) {
        IPagedImage* image = Open(TableFile({FilePage(0, 0, u"p/0.dds")}, c.code));
        ASSERT_EQ(image->GetLayerCount(), 1u) << c.format;
        EXPECT_EQ(image->GetLayerFormat(0), c.format);
        image->Release();
    }
    // "DDS" with any fourth byte is no format.
    TestSupport::CLogLines log;
    // The same code without the mask keeps its last character. The layer is refused, which leaves
    // the image without layers.
    IPagedImage* image = Open(TableFile({FilePage(0, 0, u"p/0.dds")}, PackChunkId("DDS_")));
    EXPECT_EQ(image->GetLayerCount(), 0u);
    EXPECT_TRUE(log.Has("unknown format", LOG_ERROR));
    image->Release();
}

TEST_F(PagedImageTest, BadTablesGiveAReadyImageWithoutPages) {
    struct Case {
        const char* name;
        MapTest::Bytes file;
        const char* logged;
    } cases[] = {
        {"unknown format", TableFile({FilePage(0, 0, u"p/0.dds")}, PackChunkId("ABCD")), "unknown format"},
        {"not a packfile", MapTest::Bytes{1, 2, 3, 4, 5, 6, 7, 8}, "not a page table"},
        {"empty file", MapTest::Bytes{}, "not a page table"},
        {"no table", MapTest::WriteMapFile(MapTest::FileType("pimg"), {}), "no usable page table"},
    };
    for (const Case& c : cases) {
        // Has to exist before Open, since the errors are logged while the table is being read.
        TestSupport::CLogLines log;
        IPagedImage* image = Open(c.file);
        EXPECT_EQ(image->GetLayerCount(), 0u) << c.name;
        // Layer 0 does not exist here, so this also checks that a layer out of range is answered
        // with 0.
        EXPECT_EQ(image->HasPage(0, {0, 0}), 0u) << c.name;
        EXPECT_TRUE(log.Has(c.logged, LOG_ERROR)) << c.name;
        image->Release();
    }
}

TEST_F(PagedImageTest, UnknownPathsAreReadyAtOnceAndEarlyReleasesWaitForTheTable) {
    IPagedImage* none = PagedImageTextureCreate(u"nowhere.pgtb", 84);
    // No pump is needed: without an asset there is no read to wait for.
    EXPECT_TRUE(none->IsReady());
    EXPECT_EQ(none->GetLayerCount(), 0u);
    none->Release();
    m_assets.Add(u"early.pgtb", TableFile({FilePage(0, 0, u"p/0.dds")}));
    IPagedImage* early = PagedImageTextureCreate(u"early.pgtb", 84);
    // One reference is the caller's, the other belongs to the read in flight. After the release
    // below, only the read keeps the image alive, so the pointer must not be used once the pumping
    // has finished.
    EXPECT_EQ(early->GetRefCount(), 2u);
    early->Release();
    EXPECT_EQ(PagedImagePendingLoads(), 1u);
    for (int i = 0; i < 10 && PagedImagePendingLoads(); ++i)
        PagedImagePumpLoads();
    EXPECT_EQ(PagedImagePendingLoads(), 0u);
}

// Tables written before version 3 had one page list and one page size per
// layer; they read as stripped pages of the old page size.
TEST_F(PagedImageTest, TablesOfOlderVersionsReadAsTheirStrippedPages) {
    // The page size comes first in this version and the raw size second. They differ, as do width
    // and height, so a mix-up in the conversion would show.
    PagedImageLayerV2Data layer{{256, 128}, {1024, 1024}, 0, 0, RGBA};
    PagedImagePageV1Data pages[2] = {{0, {0, 0}, u"old/0.dds", 0, {}}, {0, {1, 0}, nullptr, 1, {}}};
    memcpy(pages[1].solidColor, BLUE, 4);
    // Version 0 pages have no colour.
    struct __attribute__((packed)) PageV0 {
        uint32_t layer;
        uint32_t coord[2];
        const wchar* filename;
        uint32_t flags;
    } pagesV0[2] = {{0, {0, 0}, u"old/0.dds", 0}, {0, {1, 0}, nullptr, 1}};
    const PagedImageTableV2Data table{{1, &layer}, {2, pages}, 1};
    // Version 0 has neither page colours nor table flags, so its records are spelled out here,
    // packed like the stored ones.
    struct __attribute__((packed)) {
        PackArray<PagedImageLayerV2Data> layers;
        PackArray<PageV0> pages;
    } tableV0{{1, &layer}, {2, pagesV0}};
    struct Case {
        uint32_t version;
        const PackTypeDef* layout;
        const void* root;
        bool hasSolidColour;
    } cases[] = {
        {0, NMap::Layout::PagedImageTableDataV0, &tableV0, false},
        {1, NMap::Layout::PagedImageTableDataV1, &table, true},
        {2, NMap::Layout::PagedImageTableDataV2, &table, true},
    };
    for (const Case& c : cases) {
        // All three versions open the same file name, so the list starts empty for each.
        m_graphics.opened.clear();
        IPagedImage* image = nullptr;
        {
            // The inner scope limits the log to reading the table; an old version must convert
            // without a single error.
            TestSupport::CLogLines log;
            image = Open(MapTest::WriteMapFile(MapTest::FileType("pimg"),
                                               {{PAGED_IMAGE_CHUNK, c.version, c.layout, c.root}}));
            EXPECT_TRUE(log.Texts(LOG_ERROR).empty()) << "version " << c.version;
        }
        ASSERT_EQ(image->GetLayerCount(), 1u) << "version " << c.version;
        uint32_t width = 0, height = 0;
        image->GetPageSize(&width, &height, 0);
        EXPECT_EQ(width, 256u) << "version " << c.version;
        EXPECT_EQ(height, 128u) << "version " << c.version;
        EXPECT_EQ(image->HasPage(0, {0, 0}) + image->HasPage(0, {1, 0}), 2u) << "version " << c.version;
        uint8_t colour[4] = {};
        EXPECT_EQ(image->GetPageSolid(0, {1, 0}, colour), 1u) << "version " << c.version;
        // The first byte is the blue part: 255 where the version stores a colour, and 0 for
        // version 0, which has none to give.
        EXPECT_EQ(colour[0], c.hasSolidColour ? BLUE[0] : 0) << "version " << c.version;
        // The page keeps its file through the split.
        EXPECT_EQ(image->IsPageLoaded(0, {0, 0}, 1), 1u) << "version " << c.version;
        // Compares the whole list, so the file must have been opened exactly once, under its
        // unchanged name.
        EXPECT_EQ(m_graphics.opened, std::vector<std::u16string>{u"old/0.dds"}) << "version " << c.version;
        image->Release();
    }
}
