// Page messages through the bridge: what the page gets back as script, which
// pages may ask for what, and how the page's own words are kept out of the
// code that runs.

#include "Game/WebBrowser/WebBrowserTestSupport.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mail/MailClientContext.h"
#include "Game/Pref/Pref.h"
#include "Game/WebBrowser/WebPageFunctions.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using WebBrowser::IWebBrowser;
using WebTest::CRecordingBrowser;
using WebTest::CRecordingContext;

// The hosting widget of these tests. It records what the bridge passes on, so a test can check the
// host's side as well as the scripts the page got. One host serves every browser a test opens, so
// its records do not tell which page a request came from.
class CHost final : public WebBrowser::IWebBrowserMessageNotify {
public:
    // The address is copied into a string, so the record does not depend on the pointer after the
    // call.
    void OnTabUrlSet(uint32_t tab, const wchar* url) override { tabs.push_back({tab, url}); }
    void OnItemTooltipRequested(uint32_t itemId) override { tooltips.push_back(itemId); }
    // The host sees a page's message first and may keep it.
    bool OnPageMessage(IWebBrowser*, const char*, const wchar*, const wchar*) override {
        // Counted before the decision, so a message the host kept can be told from one it was
        // never offered.
        ++offered;
        return keepsMessages;
    }
    // What OnPageMessage returns: true claims the message, and the bridge then runs no page method
    // for it.
    bool keepsMessages = false;
    uint32_t offered = 0;
    std::vector<std::pair<uint32_t, std::u16string>> tabs;
    std::vector<uint32_t> tooltips;
};

// A mail module that takes its one item for sale and numbers the requests.
class CSaleMail final : public MailClient::IContext {
public:
    // Installs itself as the mail context for its own lifetime, so the object has to stay in scope
    // until the last message and the last Respond of the test.
    CSaleMail() { MailClientContextSet(this); }
    ~CSaleMail() override { MailClientContextSet(nullptr); }
    // The module's report of a request's end to everyone listening.
    void Respond(uint32_t requestId, uint32_t response, uint32_t value) {
        // A listener may remove itself while it is being told, which would invalidate a walk over
        // the live list, so a copy is walked.
        const std::vector<MailClient::IContextNotify*> copy = listeners;
        for (MailClient::IContextNotify* l : copy)
            l->MailResponse(requestId, response, value);
    }
    MailClient::IParcel* GetParcelByIndex(uint32_t) override { return nullptr; }
    MailClient::IParcel* GetParcel(uint32_t) override { return nullptr; }
    uint32_t GetParcelCount() override { return 0; }
    int32_t FindParcelIndex(uint32_t) override { return -1; }
    // Compares the object, not its id: the sale succeeds only if the item module hands out this
    // very item.
    bool CanSellItem(const ItemClient::IItem* item) override { return item == &forSale; }
    const MailClient::MailItem* GetTradingPostItem(uint32_t) override { return nullptr; }
    uint32_t GetTradingPostCoins() override { return 0; }
    uint32_t GetTradingPostItemCount() override { return 0; }
    void RequestTradingPostPickup() override {}
    void Shutdown() override {}
    uint32_t DeleteParcel(uint32_t) override { return 0; }
    uint32_t SendMail(const MailClient::Mail&) override { return 0; }
    // Accepts each sale and hands out its number at once; the outcome comes later, when the test
    // calls Respond with that number. The record holds the count first and the unit price second,
    // so two items at 10 each are kept as {2, 10}.
    bool SellItem(ItemClient::IItem*, uint32_t count, uint32_t unitPrice, uint32_t* requestId) override {
        sold.push_back({count, unitPrice});
        *requestId = nextRequestId++;
        return true;
    }
    void AddNotify(MailClient::IContextNotify* l) override { listeners.push_back(l); }
    void RemoveNotify(MailClient::IContextNotify* l) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
    }

    // The 5 is the item id that the sale messages name.
    CharTest::CFakeItem forSale{5, nullptr};
    // The first sale gets 7 and the second 8; the sale test answers these numbers by hand.
    uint32_t nextRequestId = 7;
    std::vector<std::pair<uint32_t, uint32_t>> sold;
    std::vector<MailClient::IContextNotify*> listeners;
};

// The item module, holding the mail module's item under its id.
class CSaleItems final : public ItemClient::IContext {
public:
    // Takes the item by pointer and installs itself as the item context. The item belongs to
    // CSaleMail, so this object is declared after the mail module and goes before it.
    explicit CSaleItems(ItemClient::IItem* item) : m_item(item) { ItemClientContextSet(this); }
    ~CSaleItems() override { ItemClientContextSet(nullptr); }
    const Content::CColorDef* GetDyeColorDef(uint32_t) override { return nullptr; }
    uint32_t GetDyeIndex(uint32_t) override { return 0; }
    bool CanItemsStack(const ItemClient::IItem*, const ItemClient::IItem*) override { return false; }
    ItemClient::CItemAgent* GetItemAgentByAgentId(AgentId) override { return nullptr; }
    // Any id but the item's own finds nothing.
    ItemClient::IItem* GetItem(uint32_t itemId) override { return itemId == m_item->GetId() ? m_item : nullptr; }
    void Reset() override {}
    void DestroyAllItems() override {}
    void AddNotify(ItemClient::IContextNotify*) override {}
    void RemoveNotify(ItemClient::IContextNotify*) override {}

private:
    ItemClient::IItem* m_item;
};

// Runs the bridge over a recording context instead of a page engine. A test hands a message to the
// browser's notify, as an engine would, and reads back the scripts the bridge ran in that browser.
// SetUp configures an address for the trading post, so pages of that origin count as service
// pages.
class WebBridge : public testing::Test {
protected:
    void SetUp() override {
        PrefInit();
        WebPageFunctionsInit();
        // Must be in place before the first Open, whose cast relies on the browser coming from
        // this context.
        WebContextSet(&m_context);
        WebBrowserSetServiceUrl(WebBrowser::WEB_SERVICE_TRADING_POST, u"https://post.example/tp");
    }
    // The browsers go first, while the context that made them is still set. The service address is
    // not part of the fixture and would outlast it, so it is reset here and the next test does not
    // inherit it.
    void TearDown() override {
        for (IWebBrowser* browser : m_made)
            WebBrowserDestroy(browser);
        WebBrowserSetServiceUrl(WebBrowser::WEB_SERVICE_TRADING_POST, nullptr);
        WebContextSet(nullptr);
    }
    // The fixture keeps the browser and destroys it in TearDown, so the caller only borrows the
    // pointer.
    CRecordingBrowser* Open(const wchar* url) {
        IWebBrowser* browser = WebBrowserCreate(url, &m_host);
        m_made.push_back(browser);
        return static_cast<CRecordingBrowser*>(browser);
    }
    // The scripts the page got for one message.
    std::vector<std::u16string> Send(CRecordingBrowser* browser, const std::string& message) {
        // Cleared first, so the result holds the scripts of this message alone. It is a copy taken
        // when the call returns: an answer that comes later, as for a sale or a purchase, is found
        // in browser->scripts instead.
        browser->scripts.clear();
        // The bridge reports a message as handled even when it refuses it or cannot read it, so
        // true is expected for the bad messages of these tests too.
        EXPECT_TRUE(browser->notify->OnPageMessage(browser, message.c_str(), nullptr, nullptr));
        return browser->scripts;
    }
    // Builds a message in the form the page sends. An empty error or params leaves that part out
    // altogether, which lets a test check the fallback to onError and the answer to missing
    // parameters. Nothing is escaped, so the arguments reach the bridge's parser exactly as given.
    static std::string Msg(const std::string& name, const std::string& params, const std::string& success = "ok",
                           const std::string& error = "") {
        std::string text = "<m><name>" + name + "</name><onsuccess>" + success + "</onsuccess>";
        if (!error.empty())
            text += "<onerror>" + error + "</onerror>";
        if (!params.empty())
            text += "<params>" + params + "</params>";
        return text + "</m>";
    }

    // Members are destroyed in reverse order, so this scope goes last, after the context and the
    // host.
    MsgTest::CScope m_table;
    CRecordingContext m_context;
    CHost m_host;
    std::vector<IWebBrowser*> m_made;
};

// The service page is known by its origin, so its path and query do not matter. The refused pages
// are answered too, through onError, because their messages name no error function.
TEST_F(WebBridge, AServicePageGetsItsStatsAndOthersAreRefused) {
    CRecordingBrowser* page = Open(u"https://post.example/tp/list?x=1");
    // The wide address arrives at the browser as UTF-8, loaded once and with its query intact.
    EXPECT_EQ(page->loaded, (std::vector<std::string>{"https://post.example/tp/list?x=1"}));
    const auto stats = Send(page, Msg("GetStats", "", "f"));
    ASSERT_EQ(stats.size(), 1u);
    // A search that may start only at position 0 finds the text there or not at all, so a result
    // of 0 means the script begins with it. The values are left open, since this test sets up no
    // character.
    EXPECT_EQ(stats[0].rfind(u"f && f({\"earnedLevel\":", 0), 0u);
    EXPECT_EQ(stats[0].back(), u')');

    // Another host, then the service's host with another port, with another scheme, and with a
    // further label in front: a difference in one part of the origin is enough to be refused.
    for (const wchar* url : {u"https://evil.example/", u"https://post.example:8443/tp", u"http://post.example/tp",
                             u"https://tp.post.example/tp"}) {
        CRecordingBrowser* other = Open(url);
        const auto refused = Send(other, Msg("GetStats", "", "f"));
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].rfind(u"onError && onError(", 0), 0u) << std::string(refused[0].begin(), refused[0].end());
    }
}

// Gives the statistics different values, so two fields mixed up in the answer would show. The gems
// stay 0 because nothing here sets them.
TEST_F(WebBridge, TheStatsAreTheControlledCharactersCoreStatisticsAndItsPlayersGuid) {
    CharTest::CHost host;
    AgentTest::CWorldScope world;
    CharTest::CContextScope chars;
    // The guid appears in the answer as characterId, although it is the player's. Its first three
    // numbers are printed as hex, and its eight bytes follow in order with a dash after the
    // second: 9 and 10 give 090A, 11 to 16 give 0B0C0D0E0F10.
    CharClient::CPlayer* player =
        chars->PlayerCreate(4, u"Ann", Guid{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}});
    ASSERT_NE(nullptr, player);
    CharTest::CFakeAgent agent(2, CharTest::PlayerWord(4));
    CharClient::CCharacter* character = chars->CharacterCreate(&agent);
    ASSERT_NE(nullptr, character);
    // The coins are kept by the inventory and the other numbers by the core statistics, so the
    // character needs both for a full answer.
    ASSERT_TRUE(character->CreateInventory());
    ASSERT_TRUE(character->CreateCoreStats());
    ASSERT_TRUE(character->Finalize());
    CharClient::CCoreStats* stats = character->GetCoreStats();
    ASSERT_TRUE(stats->SetLevel(20));
    ASSERT_TRUE(stats->SetEffectiveLevel(15));
    stats->SetExperience(12345, 0);
    ASSERT_TRUE(stats->SetKarma(77));
    stats->SetProfessionValue(6);
    character->GetInventory()->SetCoins(250);
    chars->SetControlledCharacter(character);
    chars->SetControlledPlayer(player);

    CRecordingBrowser* page = Open(u"https://post.example/tp");
    EXPECT_EQ(Send(page, Msg("GetStats", "", "f")),
              (std::vector<std::u16string>{u"f && f({\"earnedLevel\":20, \"effectiveLevel\":15, \"experience\":12345, "
                                           u"\"karma\":77, \"coins\":250, \"gems\":0, \"profession\":6, "
                                           u"\"characterId\":\"01020304-0506-0708-090A-0B0C0D0E0F10\"})"}));
    // The player and the character end with the scopes above, so the controlled pointers are
    // cleared while those scopes still stand.
    chars->SetControlledCharacter(nullptr);
    chars->SetControlledPlayer(nullptr);
}

// A content context that knows one item definition.
class CItemContent final : public Content::IContext {
public:
    // Fills in the type and the data id of the one definition and installs itself as the content
    // context until it is destroyed.
    explicit CItemContent(uint32_t dataId) : m_dataId(dataId) {
        m_def.m_header.m_contentType = Content::CItemDef::TYPE;
        m_def.m_DataId = dataId;
        ContentContextSet(this);
    }
    ~CItemContent() override { ContentContextSet(nullptr); }
    // A copy would clear the global context in its destructor while the first object is still in
    // use, so copying is ruled out.
    CItemContent(const CItemContent&) = delete;
    CItemContent& operator=(const CItemContent&) = delete;
    // Both the type and the id have to match. The result points into this object and holds only as
    // long as it lives.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CItemDef::TYPE && dataId == m_dataId ? &m_def.m_header : nullptr;
    }

private:
    uint32_t m_dataId;
    Content::CItemDef m_def{};
};

// A karma purchase goes to the server for the controlled player, and the
// character module's answer reaches the page that asked, once.
TEST_F(WebBridge, AKarmaPurchaseIsSentAndItsAnswerReachesThePage) {
    CharTest::CHost host;
    AgentTest::CWorldScope world;
    CharTest::CContextScope chars;
    // Item 61 is the only one that exists here, so 62 stands for an id without a definition.
    CItemContent content(61);
    CRecordingBrowser* page = Open(u"https://post.example/tp");
    const std::string buy = Msg("BuyKarmaItem", "<amount>3</amount><itemDataId>61</itemDataId>", "ok", "no");

    // Without a player nothing is sent.
    EXPECT_EQ(Send(page, buy), (std::vector<std::u16string>{u"no && no(\"failed to buy item with karma\")"}));
    EXPECT_TRUE(host.sent.empty());
    // There is still no player, yet the answer speaks of the item: the definition is looked up
    // before the player is.
    EXPECT_EQ(Send(page, Msg("BuyKarmaItem", "<amount>3</amount><itemDataId>62</itemDataId>", "ok", "no")),
              (std::vector<std::u16string>{u"no && no(\"cannot find item for specified id\")"}));

    CharClient::CPlayer* player = chars->PlayerCreate(4, u"Ann", Guid{});
    ASSERT_NE(nullptr, player);
    chars->SetControlledPlayer(player);
    struct Case {
        uint32_t result;
        std::u16string answer;
    };
    // Result 1 calls the success function with an empty object, and 0 calls the error function
    // with the same text as a purchase that was never sent.
    for (const Case& c : {Case{1, u"ok && ok({})"}, Case{0, u"no && no(\"failed to buy item with karma\")"}}) {
        host.sent.clear();
        // No script yet: a purchase that was sent is answered only once its result is known.
        EXPECT_TRUE(Send(page, buy).empty());
        ASSERT_EQ(host.sent.size(), 1u);
        // Numbers go out lowest byte first. The item id 61 takes the four bytes from offset 2 and
        // the amount 3 the four bytes from offset 7, which is where the check of the largest
        // amount looks.
        const std::vector<uint8_t> expected = {0x92, 0, 61, 0, 0, 0, 4, 3, 0, 0, 0};
        EXPECT_EQ(host.sent[0], expected);
        page->scripts.clear();
        chars->NotifyKarmaPurchaseResult(c.result);
        EXPECT_EQ(page->scripts, (std::vector<std::u16string>{c.answer})) << c.result;
        // One answer per purchase.
        page->scripts.clear();
        // The same result again finds no purchase waiting, so the page's function is not called a
        // second time.
        chars->NotifyKarmaPurchaseResult(c.result);
        EXPECT_TRUE(page->scripts.empty()) << c.result;
    }

    // The amount goes out as 32 bits: one more is refused.
    host.sent.clear();
    // 4294967295 is the largest amount that fits 32 bits and goes out as four bytes of 0xFF.
    EXPECT_TRUE(Send(page, Msg("BuyKarmaItem", "<amount>4294967295</amount><itemDataId>61</itemDataId>")).empty());
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(host.sent[0].begin() + 7, host.sent[0].end()),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    // Settles the purchase still waiting, so the refusal that follows is due to the amount alone.
    chars->NotifyKarmaPurchaseResult(1);
    host.sent.clear();
    // Cut to 32 bits, 4294967296 would become 0 and a purchase of nothing would go out; instead
    // the page is told of the failure and nothing is sent.
    EXPECT_EQ(Send(page, Msg("BuyKarmaItem", "<amount>4294967296</amount><itemDataId>61</itemDataId>", "ok", "no")),
              (std::vector<std::u16string>{u"no && no(\"failed to buy item with karma\")"}));
    EXPECT_TRUE(host.sent.empty());

    // The purchase of a document that went is answered to no one.
    EXPECT_TRUE(Send(page, buy).empty());
    // The new document is of the same service and keeps its rights, but the waiting purchase
    // belonged to the one before, whose functions are gone. The result that follows must therefore
    // run nothing in the new page.
    page->notify->OnDocumentCommitted("https://post.example/tp/other");
    page->scripts.clear();
    chars->NotifyKarmaPurchaseResult(1);
    EXPECT_TRUE(page->scripts.empty());
    chars->SetControlledPlayer(nullptr);
}

TEST_F(WebBridge, NamesAreExactAndTheErrorFunctionOfTheMessageIsUsed) {
    CRecordingBrowser* page = Open(u"https://post.example/tp");
    // Differs from GetStats only in case and is still unknown. The error text is itself a string
    // literal in the script, so the quotes around the name arrive escaped.
    EXPECT_EQ(Send(page, Msg("getstats", "", "f", "bad")),
              (std::vector<std::u16string>{u"bad && bad(\"unknown message from browser \\\"getstats\\\"\")"}));
    EXPECT_EQ(Send(page, "<m><onsuccess>f</onsuccess></m>").size(), 1u);
    // The message names no error function, so the answer goes to onError.
    EXPECT_EQ(Send(page, Msg("GetListingPrice", "")),
              (std::vector<std::u16string>{u"onError && onError(\"price param missing\")"}));
}

// The page is of no configured service and is answered all the same: the listing price is open to
// any page.
TEST_F(WebBridge, ListingFeesRoundHalfUpAndAreAtLeastOne) {
    CRecordingBrowser* page = Open(u"https://anywhere.example/");
    struct Case {
        const char* price;
        const char16_t* answer;
    };
    // The built-in rate is 1.5 %.
    const Case cases[] = {
        {"0", u"ok && ok({\"total\":0,\"fee\":0})"},
        {"1", u"ok && ok({\"total\":1,\"fee\":1})"},
        {"100", u"ok && ok({\"total\":100,\"fee\":2})"},
        {"1000", u"ok && ok({\"total\":1000,\"fee\":15})"},
        {"10000", u"ok && ok({\"total\":10000,\"fee\":150})"},
        {"0x64", u"ok && ok({\"total\":100,\"fee\":2})"},
    };
    // At 1.5 %, a price of 1 gives 0.015, which rounds to 0 and is raised to 1, while a price of 0
    // keeps a fee of 0. A price of 100 gives 1.5 and rounds up to 2. 0x64 is read as hex and so is
    // 100 again.
    for (const Case& c : cases)
        EXPECT_EQ(Send(page, Msg("GetListingPrice", std::string("<price>") + c.price + "</price>")),
                  (std::vector<std::u16string>{c.answer}))
            << c.price;
}

// A function name is put into the script as code and a text as a string literal, so each has its
// own rule: a name must be an identifier or dotted identifiers, and a text is escaped.
TEST_F(WebBridge, ThePagesWordsNeverBecomeCode) {
    CRecordingBrowser* page = Open(u"https://post.example/tp");
    // A function name that is no identifier is not called.
    EXPECT_TRUE(Send(page, Msg("GetListingPrice", "<price>5</price>", "alert(1);f")).empty());
    // Two dots in a row leave an empty part between them, so this is not a dotted identifier.
    EXPECT_TRUE(Send(page, Msg("GetListingPrice", "<price>5</price>", "a..b")).empty());
    EXPECT_EQ(Send(page, Msg("GetListingPrice", "<price>5</price>", "window.page.f_2")).size(), 1u);
    // A bad error function falls back to onError; the raw text is quoted.
    const auto malformed = Send(page, "<m>\")+alert(1)+(\"</n>");
    ASSERT_EQ(malformed.size(), 1u);
    // Each quote of the raw message comes back with a backslash before it, so the literal ends at
    // the last quote and the alert call stays text inside it.
    EXPECT_EQ(malformed[0],
              u"onError && onError(\"malformed message from browser \\\"<m>\\\")+alert(1)+(\\\"</n>\\\"\")");
    // A bad error function is replaced by onError, whereas a bad success function is dropped
    // without any call: a page hears of its errors even when it names the function wrongly.
    EXPECT_EQ(Send(page, Msg("nosuch\"", "", "ok", "x(1)")),
              (std::vector<std::u16string>{u"onError && onError(\"unknown message from browser \\\"nosuch\\\"\\\"\")"}));
}

// A long message the bridge cannot read comes back to the page only as its
// start, whole characters of it.
TEST_F(WebBridge, AnUnreadableLongMessageIsQuotedBackOnlyInPart) {
    CRecordingBrowser* page = Open(u"https://post.example/tp");
    // Far longer than the limit of 400 checked below, so a message quoted in full could not pass.
    const std::string filler(200000, 'x');
    // 126 characters, then two of two bytes each: the 128th byte is in the second.
    const std::string start = std::string(126, '<') + "\xC3\xA9\xC3\xA9";
    // Each message takes another way to an error that quotes the page: one does not parse, one has
    // no name, and one has a name that no method bears.
    const std::string cases[] = {
        start + filler,                                  // not XML
        "<m><onsuccess>" + filler + "</onsuccess></m>",  // no name
        "<m><name>" + start + filler + "</name></m>",    // unknown name
    };
    for (const std::string& message : cases) {
        const auto scripts = Send(page, message);
        ASSERT_EQ(scripts.size(), 1u) << message.substr(0, 20);
        // Leaves room for the wording of the error and the backslashes of the escaped text around
        // the quoted start.
        EXPECT_LT(scripts[0].size(), 400u) << message.substr(0, 20);
        const size_t cut = scripts[0].find(u"...\\\"\")");
        ASSERT_NE(cut, std::u16string::npos) << message.substr(0, 20);
        // The text searched for is seven characters long: three dots, an escaped quote of two, the
        // quote that ends the literal and the closing bracket. With nothing after it, the dots
        // mark the end of what was quoted.
        EXPECT_EQ(cut + 7, scripts[0].size()) << message.substr(0, 20);
        // The cut is no broken character.
        EXPECT_NE(scripts[0][cut - 1], u'\xC3') << message.substr(0, 20);
        // A first byte left on its own could also have been turned into the replacement character,
        // so both forms of a split character are ruled out.
        EXPECT_NE(scripts[0][cut - 1], u'\xFFFD') << message.substr(0, 20);
    }
}

// Requests meant for the host are checked by what the host recorded: one that is out of range or
// incomplete must leave no trace there.
TEST_F(WebBridge, HostRequestsAndSalesThatCannotBe) {
    CRecordingBrowser* page = Open(u"https://post.example/tp");
    // Tabs are numbered from 0 and there are WEB_TABS of them, so 3 is the first number too many
    // and 2 the last that reaches the host.
    Send(page, Msg("SetUrlForTab", "<tabId>3</tabId><url>https://x/</url>"));
    Send(page, Msg("SetUrlForTab", "<tabId>2</tabId><url>https://x/</url>"));
    Send(page, Msg("RequestItemTooltip", "<itemid>0x10</itemid>"));
    // An empty id is not taken for item 0: the host hears only of 16, which came as 0x10.
    Send(page, Msg("RequestItemTooltip", "<itemid></itemid>"));
    ASSERT_EQ(m_host.tabs.size(), 1u);
    EXPECT_EQ(m_host.tabs[0].first, 2u);
    EXPECT_EQ(m_host.tooltips, (std::vector<uint32_t>{16}));
    // The first tab is a tab; a request without its tab or its address is none.
    Send(page, Msg("SetUrlForTab", "<tabId>0</tabId><url>https://y/</url>"));
    Send(page, Msg("SetUrlForTab", "<url>https://z/</url>"));
    Send(page, Msg("SetUrlForTab", "<tabId>1</tabId>"));
    ASSERT_EQ(m_host.tabs.size(), 2u);
    EXPECT_EQ(m_host.tabs[1], (std::pair<uint32_t, std::u16string>{0, u"https://y/"}));

    // This test sets up no item or mail module, so even a complete sale request fails at once
    // instead of waiting for an answer.
    EXPECT_EQ(Send(page, Msg("SellItem", "<itemId>5</itemId><unitPrice>10</unitPrice><count>1</count>", "ok", "no")),
              (std::vector<std::u16string>{u"no && no(\"BadItem\")"}));
    // The unit price and the count are missing here, which is answered once as well. Without any
    // parameters, the next message gets the general text instead.
    EXPECT_EQ(Send(page, Msg("SellItem", "<itemId>5</itemId>")).size(), 1u);
    EXPECT_EQ(Send(page, Msg("SellItem", "")),
              (std::vector<std::u16string>{u"onError && onError(\"params required\")"}));
}

TEST_F(WebBridge, AMessageWithoutANameIsRefusedAndOnlyAMissingOneIsLogged) {
    CRecordingBrowser* page = Open(u"https://post.example/tp");
    const std::u16string refused = u"onError && onError(\"malformed message from browser, does not contain a "
                                   u"message name \\\"";
    // An empty name and a missing one get the same answer, with the start of the message quoted in
    // it. They differ in the log, where the error line is expected only for the message that has
    // no name element.
    for (const char* message : {"<m><name></name><onsuccess>f</onsuccess></m>", "<m><onsuccess>f</onsuccess></m>"}) {
        // Made anew for each message, so an error line of one cannot satisfy the check of the
        // other.
        TestSupport::CLogLines log;
        const std::vector<std::u16string> scripts = Send(page, message);
        ASSERT_EQ(scripts.size(), 1u) << message;
        EXPECT_EQ(scripts[0].rfind(refused, 0), 0u) << message;
        EXPECT_EQ(log.Has("no message name", LOG_ERROR), std::string(message).find("<name>") == std::string::npos)
            << message;
    }
}

TEST_F(WebBridge, AMessageTheHostKeepsGoesNoFurther) {
    CRecordingBrowser* page = Open(u"https://post.example/tp");
    m_host.keepsMessages = true;
    // The message counts as handled although no script runs: the host claimed it, and the bridge
    // adds no answer of its own.
    EXPECT_TRUE(Send(page, Msg("GetListingPrice", "<price>5</price>")).empty());
    EXPECT_EQ(m_host.offered, 1u);
    m_host.keepsMessages = false;
    EXPECT_EQ(Send(page, Msg("GetListingPrice", "<price>5</price>")).size(), 1u);
    EXPECT_EQ(m_host.offered, 2u);
}

// The bridge has to match a mail response to its sale by request number, since the module tells
// every listener of every request.
TEST_F(WebBridge, ASaleIsAnsweredOnceAndOnlyForItsOwnRequest) {
    CSaleMail mail;
    // Needs the item inside mail, so it is declared after it and destroyed first.
    CSaleItems items(&mail.forSale);
    CRecordingBrowser* page = Open(u"https://post.example/tp");
    const std::string sale = Msg("SellItem", "<itemId>5</itemId><unitPrice>10</unitPrice><count>2</count>", "sold",
                                 "failed");
    EXPECT_TRUE(Send(page, sale).empty());
    EXPECT_EQ(mail.sold, (std::vector<std::pair<uint32_t, uint32_t>>{{2, 10}}));
    page->scripts.clear();
    // The sale was given number 7, so a response for 8 must leave it waiting, even though that
    // response reports success.
    mail.Respond(8, 0, 99);
    EXPECT_TRUE(page->scripts.empty()) << "another request's end";
    // Response 0 is success, and the value goes to the page as a string rather than a number.
    mail.Respond(7, 0, 250);
    EXPECT_EQ(page->scripts, (std::vector<std::u16string>{u"sold && sold(\"250\")"}));
    page->scripts.clear();
    mail.Respond(7, 0, 250);
    EXPECT_TRUE(page->scripts.empty()) << "a sale is answered once";

    EXPECT_TRUE(Send(page, sale).empty());
    // The second sale got number 8. Response 6 reaches the error function as a name, not as a
    // number.
    mail.Respond(8, 6, 0);
    EXPECT_EQ(page->scripts, (std::vector<std::u16string>{u"failed && failed(\"BadItem\")"}));
}

// The engine keeps pages apart by origin: a service's pages are all those
// of its address's scheme, host and port.
TEST_F(WebBridge, AServicesPagesAreThoseOfItsOrigin) {
    struct Case {
        const wchar* url;
        bool service;
    };
    // The scheme and the host match in any case, and port 443 equals no port under https. An
    // address with a user part before the host is refused even when the host is the service's own,
    // and so are ports 0 and 99999, a backslash in the host part and a scheme followed by a single
    // slash.
    for (const Case& c : {Case{u"https://post.example/tp", true}, Case{u"https://post.example/tp/sell?x=1", true},
                          Case{u"https://post.example/tp#top", true}, Case{u"https://post.example/tpx", true},
                          Case{u"https://post.example", true}, Case{u"https://post.example/other/page", true},
                          Case{u"HTTPS://Post.Example:443/x", true}, Case{u"https://post.example:8443/tp", false},
                          Case{u"https://post.example.evil/tp", false}, Case{u"https://tp.post.example/", false},
                          Case{u"http://post.example/tp", false}, Case{u"https://post.example@evil.example/tp", false},
                          Case{u"https://evil.example@post.example/tp", false},
                          Case{u"https://post.example\\@evil.example/", false}, Case{u"https://post.example:0/", false},
                          Case{u"https://post.example:99999/", false}, Case{u"https:/post.example/tp", false},
                          Case{u"about:blank", false}, Case{u"", false}}) {
        EXPECT_EQ(c.service, WebBrowserIsServiceUrl(c.url)) << WebBrowser::WebToUtf8(c.url);
    }
    EXPECT_FALSE(WebBrowserIsServiceUrl(nullptr));
}

// The page's address is the one loaded last: a browser made on a blank page
// and sent to a service may ask, and loses that when sent elsewhere.
TEST_F(WebBridge, TheLoadedAddressDecidesWhatThePageMayAsk) {
    // Starts on a page without a service origin, so the first request is refused and the rights
    // seen later can only come from the load.
    CRecordingBrowser* page = Open(u"about:blank");
    EXPECT_EQ(Send(page, Msg("GetStats", "", "f")).size(), 1u);
    EXPECT_EQ(page->scripts[0].rfind(u"onError", 0), 0u);
    // The test reports no commit itself: with the recording browser, what the page may ask follows
    // the new address as soon as the load call returns.
    WebBrowserLoadUrl(page, "https://post.example/tp/list");
    EXPECT_EQ(Send(page, Msg("GetStats", "", "f"))[0].rfind(u"f && f(", 0), 0u);
    WebBrowserLoadUrl(page, "https://elsewhere.example/");
    EXPECT_EQ(Send(page, Msg("GetStats", "", "f"))[0].rfind(u"onError", 0), 0u);
    EXPECT_EQ("https://elsewhere.example/", page->loaded.back());
}

// Every function of the services, as the page would ask for it.
std::vector<const WebPageFunction*> ServiceFunctions() {
    // Reads the function table instead of listing names, so a service function added to the table
    // is checked without a change here. The pointers lead into the table, which the fixture's
    // SetUp fills before a test runs.
    std::vector<const WebPageFunction*> out;
    for (uint32_t i = 0; i < WEB_PAGE_FUNCTIONS; ++i)
        if (WebPageFunctionGet(i)->serviceOnly)
            out.push_back(WebPageFunctionGet(i));
    return out;
}

TEST_F(WebBridge, AServicePageLosesEveryFunctionWhenAnotherOriginsDocumentCommits) {
    CRecordingBrowser* page = Open(u"https://post.example/tp");
    // Looks for the wording of the refusal, because a permitted method sent without parameters may
    // also answer with an error.
    auto refused = [&](const WebPageFunction* function) {
        const auto scripts = Send(page, Msg(function->name, "", "ok", "no"));
        return scripts.size() == 1 && scripts[0].find(u"is not available to this page") != std::u16string::npos;
    };
    // With an empty list the loops would check nothing and still pass, and the uses of the first
    // element would read past the end.
    ASSERT_FALSE(ServiceFunctions().empty());
    for (const WebPageFunction* function : ServiceFunctions())
        EXPECT_FALSE(refused(function)) << function->name;

    // A redirect (or a followed link) on its way elsewhere: the page still
    // shows the service's document, which keeps what it had until the other
    // document commits.
    page->notify->OnAddressChanged("https://evil.example/tp", false);
    EXPECT_FALSE(refused(ServiceFunctions()[0]));
    // The commit is what ends the rights; after it, the whole list of service functions is
    // refused, not just the first.
    page->notify->OnAddressChanged("https://evil.example/tp", true);
    page->notify->OnDocumentCommitted("https://evil.example/tp");
    for (const WebPageFunction* function : ServiceFunctions())
        EXPECT_TRUE(refused(function)) << function->name;

    // A foreign document on its way back to the service (going back in its
    // history) has no rights before the service's document replaces it.
    page->notify->OnAddressChanged("https://post.example/tp/list", false);
    EXPECT_TRUE(refused(ServiceFunctions()[0]));
    // Nor does an address of another origin said to be within its document.
    page->notify->OnAddressChanged("https://post.example/tp/list", true);
    EXPECT_TRUE(refused(ServiceFunctions()[0]));
    // The two address reports before this gave nothing back. Only the service's document taking
    // the place of the other one restores the rights.
    page->notify->OnDocumentCommitted("https://post.example/tp/list");
    EXPECT_FALSE(refused(ServiceFunctions()[0]));
}

TEST_F(WebBridge, OnlyHttpsServicesOrOnesOnThisMachineAreTrusted) {
    struct Case {
        const wchar* base;
        const wchar* url;
        bool service;
    };
    // In each case the page lies under the configured address, so a matching origin alone is not
    // enough: plain http counts only for hosts that name this machine. The last two hosts merely
    // begin like such a name and are refused.
    for (const Case& c : {Case{u"http://post.example/tp", u"http://post.example/tp", false},
                          Case{u"http://127.0.0.1:8080/tp", u"http://127.0.0.1:8080/tp/a", true},
                          Case{u"http://localhost/tp", u"http://localhost/tp", true},
                          Case{u"http://[::1]:99", u"http://[::1]:99/", true},
                          Case{u"http://127.0.0.1.evil.example/tp", u"http://127.0.0.1.evil.example/tp", false},
                          Case{u"http://localhostx/", u"http://localhostx/", false}}) {
        // Replaces the address set by the fixture; TearDown resets it after the last case.
        WebBrowserSetServiceUrl(WebBrowser::WEB_SERVICE_TRADING_POST, c.base);
        EXPECT_EQ(c.service, WebBrowserIsServiceUrl(c.url)) << WebBrowser::WebToUtf8(c.base);
    }
}

}  // namespace

// The bridge's own faults are error lines of the log, with what the page sent.
TEST_F(WebBridge, APagesFaultsAreLoggedAsErrors) {
    CRecordingBrowser* page = Open(u"https://post.example/tp");
    // Not of the service's origin, so its GetStats is refused and the refusal is logged.
    CRecordingBrowser* other = Open(u"https://evil.example/");
    struct Case {
        CRecordingBrowser* page;
        std::string message;
        const char16_t* logged;
    };
    // One case for each way to fail: a message that does not parse, a name no method bears, and a
    // service method asked for by an outside page. The control character of the first is expected
    // in the log as it came.
    const Case cases[] = {
        {page, "<m>\x01</n>", u"malformed message from browser \"<m>\x01</n>\""},
        {page, Msg("nosuch", ""), u"unknown message from browser \"nosuch\""},
        {other, Msg("GetStats", ""), u"\"GetStats\" refused to a page outside"},
    };
    for (const Case& c : cases) {
        // A new log for each case, so a line of an earlier one cannot be found by mistake. The
        // page itself is still answered once.
        TestSupport::CLogLines log;
        EXPECT_EQ(Send(c.page, c.message).size(), 1u) << c.message;
        EXPECT_TRUE(log.Has(std::u16string_view(c.logged), LOG_ERROR)) << c.message;
    }
}

// The parts of a message are found by name, in whatever order they come.
TEST_F(WebBridge, AMessagesPartsMayComeInAnyOrder) {
    CRecordingBrowser* page = Open(u"https://post.example/tp");
    // The parameters come before the name, so they cannot be read in the order of the text by a
    // method not yet known. A price of 5 gives 0.075, which rounds to 0 and is raised to the least
    // fee of 1.
    EXPECT_EQ(Send(page, "<m><params><price>5</price></params><onerror>e</onerror><onsuccess>s</onsuccess>"
                         "<name>GetListingPrice</name></m>"),
              (std::vector<std::u16string>{u"s && s({\"total\":5,\"fee\":1})"}));
}

TEST_F(WebBridge, EveryMethodWithParametersAnswersAMessageWithoutThem) {
    CRecordingBrowser* page = Open(u"https://post.example/tp");
    // GetListingPrice names the missing price even when there are no parameters at all; the other
    // methods give the general text. Each one has to answer, or the page would wait for a call
    // that never comes.
    for (const char* method : {"SellItem", "RequestItemTooltip", "RequestTextTooltip", "RequestOpenDefaultBrowser",
                               "RegisterCurrencyNotify", "RegisterInventoryNotify", "ErrorShowNetBasic",
                               "ShowCharacter", "BuyKarmaItem", "SetUrlForTab", "GetListingPrice"}) {
        EXPECT_EQ(Send(page, Msg(method, "", "ok", "bad")),
                  (std::vector<std::u16string>{
                      std::string(method) == "GetListingPrice" ? u"bad && bad(\"price param missing\")"
                                                                   : u"bad && bad(\"params required\")"}))
            << method;
    }
    // SetUrlForTab was among the methods, and without parameters it must not have reached the
    // host, not even as tab 0 with an empty address.
    EXPECT_TRUE(m_host.tabs.empty());
}

TEST_F(WebBridge, AListingPriceOutsideThirtyTwoBitsIsRefused) {
    CRecordingBrowser* page = Open(u"https://post.example/tp");
    const std::vector<std::u16string> refused{u"onError && onError(\"price param missing\")"};
    // A negative number, one past the 32-bit range and a word are treated like a missing price: no
    // value is cut down or replaced by 0.
    for (const char* price : {"-1", "4294967296", "x"})
        EXPECT_EQ(Send(page, Msg("GetListingPrice", std::string("<price>") + price + "</price>")), refused) << price;
    // The largest price is still exact: 1.5 % of it is 64424509.425, which rounds down. The total
    // comes back unsigned, not as -1.
    EXPECT_EQ(Send(page, Msg("GetListingPrice", "<price>4294967295</price>")),
              (std::vector<std::u16string>{u"ok && ok({\"total\":4294967295,\"fee\":64424509})"}));
}
