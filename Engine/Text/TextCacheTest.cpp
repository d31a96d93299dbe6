#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextTestSupport.h"

#include "Services/Crypt/Crypt.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <map>
#include <string>
#include <vector>

namespace {

using TextTest::CMemorySource;
using TextTest::StringFile;

struct CWaiter final : Text::IStringWaiter {
    std::vector<std::pair<uint32_t, std::u16string>> loaded;
    uint64_t key = 0;
    void OnStringLoaded(uint32_t textId, const uint8_t* record) override {
        loaded.emplace_back(textId, TextDecodeRecord(textId, record, key));
    }
};

class TextCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextCacheSetFileSource(&m_source);
        m_source.files[u"en0"].bytes = StringFile({{u"zero", 0, false}, {u"one (1)", 0, true}, {u"", 0, false}});
        m_source.files[u"en1"].bytes = StringFile({{u"three", 0, false}, {u"four", 0, false}, {u"five", 0, false}}, false);
        ASSERT_TRUE(TextCacheAddLanguage(0, 3, {u"en0", u"en1"}));
    }
    void TearDown() override { TextCacheSetFileSource(nullptr); }

    CMemorySource m_source;
    CWaiter m_waiter;
};

TEST_F(TextCacheTest, FilesAreReadOnceAndCachedTextsCompleteInTheSameAdvance) {
    TextCacheRequest(0, 0, &m_waiter);
    TextCacheRequest(0, 1, &m_waiter);
    TextCacheRequest(0, 4, &m_waiter);
    m_source.files[u"en1"].notReady = 3;
    TextAdvance(0);
    using Loaded = std::vector<std::pair<uint32_t, std::u16string>>;
    EXPECT_EQ((Loaded{{0, u"zero"}, {1, u"one (1)"}}), m_waiter.loaded);
    EXPECT_EQ(1, m_source.files[u"en0"].reads);
    // Polled at every step while nothing has accumulated, then when the next 32 ms block begins.
    TextAdvance(31);
    TextAdvance(1);
    TextAdvance(31);
    EXPECT_EQ(2u, m_waiter.loaded.size());
    TextAdvance(1);
    EXPECT_EQ((Loaded{{0, u"zero"}, {1, u"one (1)"}, {4, u"four"}}), m_waiter.loaded);
    EXPECT_EQ(0, m_source.open);

    m_waiter.loaded.clear();
    TextCacheRequest(0, 1, &m_waiter);
    TextAdvance(0);
    EXPECT_EQ((Loaded{{1, u"one (1)"}}), m_waiter.loaded);
    EXPECT_EQ(1, m_source.files[u"en0"].reads);
}

// The request observer sees every request, cached, loading or outside the
// files, and none after it is taken away.
std::vector<std::pair<uint32_t, uint32_t>> g_observed;
void Observe(uint32_t language, uint32_t textId) {
    g_observed.emplace_back(language, textId);
}

TEST_F(TextCacheTest, TheRequestObserverSeesEveryRequest) {
    g_observed.clear();
    TextCacheSetRequestObserver(Observe);
    TextCacheRequest(0, 0, &m_waiter);
    TextAdvance(0);
    TextCacheRequest(0, 0, &m_waiter);
    TextCacheRequest(0, 9, &m_waiter);
    TextCacheSetRequestObserver(nullptr);
    TextCacheRequest(0, 1, &m_waiter);
    TextAdvance(0);
    using Observed = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ((Observed{{0, 0}, {0, 0}, {0, 9}}), g_observed);
}

TEST_F(TextCacheTest, IdleEntriesGoAfterSixtyThousandAndOneMilliseconds) {
    const uint32_t liveBefore = TextCacheLiveRecords();
    TextCacheRequest(0, 0, &m_waiter);
    TextAdvance(0);
    // The empty text 2 is not kept; 0 and 1 are, and their record copies
    // leave with them.
    EXPECT_EQ(2u, TextCacheEntryCount());
    EXPECT_EQ(liveBefore + 2, TextCacheLiveRecords());
    TextAdvance(60000);
    EXPECT_EQ(2u, TextCacheEntryCount());
    TextAdvance(1);
    EXPECT_EQ(0u, TextCacheEntryCount());
    EXPECT_EQ(liveBefore, TextCacheLiveRecords());

    // A cleared cache gives its copies back too.
    TextCacheRequest(0, 4, &m_waiter);
    TextAdvance(0);
    EXPECT_EQ(liveBefore + 3, TextCacheLiveRecords());
    TextCacheSetFileSource(&m_source);
    EXPECT_EQ(liveBefore, TextCacheLiveRecords());
}

// The record heap is built at start-up and destroyed at exit with the
// copies still in it.
TEST_F(TextCacheTest, TheRecordHeapLivesFromStartUpToExit) {
    EXPECT_EXIT(
        {
            StartupRun();
            bool ok = TestSupport::StartUpEntryRan("Engine.Text.RecordHeap");
            TextCacheRequest(0, 0, &m_waiter);
            TextAdvance(0);
            ok = ok && TextCacheLiveRecords() == 2;
            // The default context, holding the cache, goes after the heap.
            StartupTable()->Exit();
            ok = ok && TextCacheLiveRecords() == 0;
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(TextCacheTest, AFileReadAgainRenewsTheTextsItStores) {
    TextCacheRequest(0, 0, &m_waiter);
    TextAdvance(0);
    EXPECT_EQ(2u, TextCacheEntryCount());
    // The empty text 2 reads the file again; 0 and 1 count from then.
    TextAdvance(40000);
    TextCacheRequest(0, 2, &m_waiter);
    TextAdvance(0);
    EXPECT_EQ(3u, TextCacheEntryCount());
    TextAdvance(20001);
    EXPECT_EQ(3u, TextCacheEntryCount());
    TextAdvance(40000);
    EXPECT_EQ(0u, TextCacheEntryCount());
}

TEST_F(TextCacheTest, InvalidFileLogsStoresWhatCameBeforeAndKeepsItsWaiters) {
    std::vector<uint8_t>& bytes = m_source.files[u"en1"].bytes;
    bytes[6 + 5 * 2 + 4] = 17;  // bits of the second record
    TextCacheRequest(0, 5, &m_waiter);
    TextAdvance(0);
    EXPECT_TRUE(m_waiter.loaded.empty());
    EXPECT_EQ(1u, TextCacheEntryCount() - 1);  // text 3 stored, 5 still waiting
    // A waiting entry is never evicted.
    TextAdvance(100000);
    EXPECT_EQ(2u, TextCacheEntryCount());
}

TEST_F(TextCacheTest, AFileIsPolledInBlocksOf32MillisecondsUpTo256) {
    m_source.files[u"en1"].notReady = 2;
    TextCacheRequest(0, 4, &m_waiter);
    TextAdvance(0);
    TextAdvance(256);
    EXPECT_TRUE(m_waiter.loaded.empty());
    // At 256 ms the 32 ms blocks still hold: 288 begins the next one.
    TextAdvance(32);
    ASSERT_EQ(1u, m_waiter.loaded.size());
    EXPECT_EQ(u"four", m_waiter.loaded[0].second);
}

TEST_F(TextCacheTest, EachBrokenRecordFailsItsFileAndAWaitingStoredTextStays) {
    // The second record of en1 (text 4) starts at byte 16.
    struct Case {
        uint32_t at;
        uint8_t value;
    };
    for (const Case& c : {Case{16, 3}, Case{16, 250}, Case{20, 17}}) {
        TextCacheReset();
        ASSERT_TRUE(TextCacheAddLanguage(0, 3, {u"en0", u"en1"}));
        std::vector<uint8_t> bytes = StringFile({{u"three", 0, false}, {u"four", 0, false}, {u"five", 0, false}}, false);
        bytes[c.at] = c.value;
        m_source.files[u"en1"].bytes = bytes;
        m_waiter.loaded.clear();
        TestSupport::CLogLines log;
        TextCacheRequest(0, 3, &m_waiter);
        TextAdvance(0);
        EXPECT_EQ(1u, log.Count("Invalid text string file data at language 0 string 4", LOG_ERROR)) << c.at;
        EXPECT_TRUE(m_waiter.loaded.empty()) << c.at;
        // Text 3 holds its record and a waiter: however old, it stays.
        TextAdvance(100000);
        EXPECT_EQ(1u, TextCacheEntryCount()) << c.at;
    }
}

TEST_F(TextCacheTest, AnAdvanceEvictsAtMost128Entries) {
    TextCacheReset();
    std::vector<TextStringSource> strings(130, TextStringSource{u"x", 0, false});
    m_source.files[u"big"].bytes = StringFile(strings);
    ASSERT_TRUE(TextCacheAddLanguage(0, 130, {u"big"}));
    TextCacheRequest(0, 0, &m_waiter);
    TextAdvance(0);
    ASSERT_EQ(130u, TextCacheEntryCount());
    TextAdvance(60001);
    EXPECT_EQ(2u, TextCacheEntryCount());
    TextAdvance(0);
    EXPECT_EQ(0u, TextCacheEntryCount());
}

TEST_F(TextCacheTest, AnUnrequestedTextIsKeptOnlyWhenItHoldsCharacters) {
    // Record sizes 6 (empty) and 7 (one payload byte) in the unrequested texts 1 and 2.
    TextCacheReset();
    std::vector<uint8_t> file = StringFile({{u"zero", 0, false}}, false);
    for (const uint8_t size : {6, 7}) {
        const std::vector<uint8_t> record = {size, 0, 0, 0, 8, 0, 'a'};
        file.insert(file.end(), record.begin(), record.begin() + size);
    }
    m_source.files[u"en0"].bytes = file;
    ASSERT_TRUE(TextCacheAddLanguage(0, 3, {u"en0"}));
    TextCacheRequest(0, 0, &m_waiter);
    TextAdvance(0);
    EXPECT_EQ(2u, TextCacheEntryCount());
}

// Reading a file answers its own texts only: a text of the next file
// still waits for that file.
TEST_F(TextCacheTest, AFileAnswersOnlyItsOwnTexts) {
    m_source.files[u"en1"].notReady = 100;
    TextCacheRequest(0, 3, &m_waiter);
    TextCacheRequest(0, 0, &m_waiter);
    TextAdvance(0);
    using Loaded = std::vector<std::pair<uint32_t, std::u16string>>;
    EXPECT_EQ((Loaded{{0, u"zero"}}), m_waiter.loaded);
}

// A request renews its entry's last use; a file read anew is polled at once.
TEST_F(TextCacheTest, ARequestKeepsItsEntryAndAFileReadAgainIsPolledAtOnce) {
    TextCacheRequest(0, 0, &m_waiter);
    TextAdvance(0);
    TextAdvance(50000);
    TextCacheRequest(0, 0, &m_waiter);
    TextAdvance(20000);
    EXPECT_EQ(1u, TextCacheEntryCount());  // 1 went, 0 was asked for 20000 ms ago

    m_source.files[u"en1"].notReady = 1;
    TextCacheRequest(0, 4, &m_waiter);
    TextAdvance(10);  // not ready
    TextAdvance(22);  // the next 32 ms block: read
    ASSERT_EQ(1, m_source.files[u"en1"].reads);
    TextAdvance(60001);  // every entry goes
    m_waiter.loaded.clear();
    TextCacheRequest(0, 4, &m_waiter);
    TextAdvance(5);
    using Loaded = std::vector<std::pair<uint32_t, std::u16string>>;
    EXPECT_EQ((Loaded{{4, u"four"}}), m_waiter.loaded);
}

// A file shorter than the tag is read as records, and nothing past it.
TEST_F(TextCacheTest, AFileShorterThanItsTagIsInvalid) {
    m_source.files[u"en0"].bytes = {u's', u't', u'r'};
    TextCacheRequest(0, 0, &m_waiter);
    TextAdvance(0);
    EXPECT_TRUE(m_waiter.loaded.empty());  // failed: its waiter stays
    EXPECT_EQ(1, m_source.files[u"en0"].reads);
}

TEST_F(TextCacheTest, IdsOutsideTheFilesCompleteEmpty) {
    TextCacheRequest(0, 6, &m_waiter);
    TextCacheRequest(2, 0, &m_waiter);
    TextCacheRequest(9, 0, &m_waiter);
    TextCacheRequest(LANGUAGES, 0, &m_waiter);
    TextAdvance(0);
    using Loaded = std::vector<std::pair<uint32_t, std::u16string>>;
    EXPECT_EQ((Loaded{{6, u""}, {0, u""}, {0, u""}, {0, u""}}), m_waiter.loaded);
    TextCacheReset();
    m_waiter.loaded.clear();
    TextCacheRequest(0, 0, &m_waiter);
    TextAdvance(0);
    EXPECT_EQ((Loaded{{0, u""}}), m_waiter.loaded);
    EXPECT_FALSE(TextCacheAddLanguage(0, 0, {u"en0"}));
    EXPECT_FALSE(TextCacheAddLanguage(LANGUAGES, 3, {u"en0"}));
}

std::vector<uint8_t> Record(uint16_t base, uint8_t bits, std::vector<uint8_t> payload) {
    const uint16_t size = static_cast<uint16_t>(6 + payload.size());
    payload.insert(payload.begin(), 6, 0);
    payload[0] = static_cast<uint8_t>(size);
    payload[1] = static_cast<uint8_t>(size >> 8);
    payload[2] = static_cast<uint8_t>(base);
    payload[3] = static_cast<uint8_t>(base >> 8);
    payload[4] = bits;
    return payload;
}

TEST(TextDecodeRecordTest, RawBitStreamAndBrokenRecords) {
    EXPECT_EQ(u"AB", std::u16string(TextDecodeRecord(1, Record(0, 16, {'A', 0, 'B', 0}).data(), 0)));
    // Odd length with 16 bits: the bit stream, code 0x41 with base 0.
    EXPECT_EQ(u"!", std::u16string(TextDecodeRecord(1, Record(0, 16, {'A', 0, 0}).data(), 0)));
    // Codes 1 and 2 of 5 bits: the first two frequent characters.
    EXPECT_EQ((std::u16string{TEXT_FREQUENT_CHARS[0], TEXT_FREQUENT_CHARS[1]}),
              std::u16string(TextDecodeRecord(1, Record(0, 5, {0x41, 0}).data(), 0)));
    // The last code still holds payload bits; the text is terminated after it.
    EXPECT_EQ((std::u16string{TEXT_FREQUENT_CHARS[0], TEXT_FREQUENT_CHARS[6]}), std::u16string(TextDecodeRecord(1, Record(0, 5, {0xE1}).data(), 0)));
    EXPECT_EQ(u"", std::u16string(TextDecodeRecord(1, Record(0, 0, {1, 2, 3}).data(), 0)));
    EXPECT_EQ(u"", std::u16string(TextDecodeRecord(1, Record(0x100, 8, {1, 2, 3}).data(), 0)));
    EXPECT_EQ(u"", std::u16string(TextDecodeRecord(1, nullptr, 0)));
    EXPECT_EQ(u"", std::u16string(TextDecodeRecord(1, Record(0, 16, {}).data(), 0)));
    // A size below the header's is no record.
    const uint8_t shortRecord[6] = {4, 0, 0, 0, 16, 0};
    EXPECT_EQ(u"", std::u16string(TextDecodeRecord(1, shortRecord, 0)));
}

TEST(TextDecodeRecordTest, WriterRoundTripsPlainPackedAndKeyed) {
    const wchar* texts[] = {u"", u"Hello, world!\n", u"\x4E2D\x6587 [x] 100%", u"plain"};
    for (const wchar* text : texts) {
        for (uint64_t key : {uint64_t{0}, uint64_t{0x0123456789ABCDEF}}) {
            for (bool bitStream : {false, true}) {
                TFArray<uint8_t> file;
                TextStringFileWrite({{text, key, bitStream}}, false, &file);
                const std::u16string decoded = TextDecodeRecord(1, file.Ptr(), key);
                const bool unreadable = bitStream && !key && file.Ptr()[2] | file.Ptr()[3];
                EXPECT_EQ(unreadable ? std::u16string() : std::u16string(text), decoded)
                    << bitStream << " " << key;
            }
        }
    }
}

TEST(TextDecodeRecordTest, KeyedRecordMatchesOpenSslRc4) {
    // RC4 lives in OpenSSL 3's legacy provider; both go again at the end.
    struct CProviders {
        OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER* base = OSSL_PROVIDER_load(nullptr, "default");
        ~CProviders() {
            if (legacy)
                OSSL_PROVIDER_unload(legacy);
            if (base)
                OSSL_PROVIDER_unload(base);
        }
    } providers;
    EVP_CIPHER* rc4 = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    if (!rc4)
        GTEST_SKIP() << "OpenSSL has no RC4 here";
    const uint64_t key = 0xFEDCBA9876543210ull;
    uint8_t keyBytes[8];
    for (int i = 0; i < 8; ++i)
        keyBytes[i] = static_cast<uint8_t>(key >> (8 * i));
    TFArray<uint8_t> expanded;
    CryptKeyHash20(8, keyBytes, &expanded);
    const uint8_t plain[] = {'K', 0, 'e', 0, 'y', 0};
    uint8_t cipher[sizeof(plain)];
    int written = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ASSERT_TRUE(EVP_EncryptInit_ex2(ctx, rc4, nullptr, nullptr, nullptr));
    ASSERT_TRUE(EVP_CIPHER_CTX_set_key_length(ctx, 20));
    ASSERT_TRUE(EVP_EncryptInit_ex2(ctx, nullptr, expanded.Ptr(), nullptr, nullptr));
    ASSERT_TRUE(EVP_EncryptUpdate(ctx, cipher, &written, plain, sizeof(plain)));
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(rc4);
    const std::vector<uint8_t> record = Record(0x20, 16, {cipher, cipher + sizeof(cipher)});
    EXPECT_EQ(u"Key", std::u16string(TextDecodeRecord(1, record.data(), key)));
    EXPECT_EQ(u"", std::u16string(TextDecodeRecord(1, record.data(), 0)));
}

}  // namespace
