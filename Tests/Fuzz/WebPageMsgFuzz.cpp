// A web page's message to the game (XML with a method name, the page's
// success and error functions and the parameters), sent by a page of the
// trading post. Whatever the page sends, every script the game runs calls
// a function named by an identifier and nothing else.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Pref/Pref.h"
#include "Game/WebBrowser/WebBrowserTestSupport.h"
#include "Game/WebBrowser/WebPageFunctions.h"
#include "Services/Msg/MsgTestConn.h"

#include <cmath>
#include <string>

namespace {

bool IsCall(const std::u16string& script) {
    const size_t split = script.find(u" && ");
    if (split == std::u16string::npos || split == 0)
        return false;
    const std::u16string name = script.substr(0, split);
    const std::u16string call = name + u"(";
    return WebBrowserIsFunctionName(name.c_str()) && script.compare(split + 4, call.size(), call) == 0 &&
           script.back() == u')';
}

// The hosting widget: what the bridge hands it must be well formed.
class CHost final : public WebBrowser::IWebBrowserMessageNotify {
public:
    void OnCharacterShown(const WebBrowser::WebRect& rect) override {
        FUZZ_CHECK(std::isfinite(rect.left) && std::isfinite(rect.top));
    }
    void OnTabUrlSet(uint32_t tab, const wchar* url) override {
        FUZZ_CHECK(tab < WebBrowser::WEB_TABS);
        FUZZ_CHECK(url != nullptr);
    }
    void OnTextTooltipRequested(const wchar* text) override { FUZZ_CHECK(text && *text); }
    void OnCurrencyNotifyRegistered(const wchar* coin, const wchar* gem, const wchar*) override {
        FUZZ_CHECK(coin || gem);
    }
};

}  // namespace

void FuzzInit() {
    PrefInit();
    WebPageFunctionsInit();
}

void FuzzOne(const uint8_t* data, size_t size) {
    MsgTest::CScope scope;
    WebTest::CRecordingContext context;
    WebContextSet(&context);
    WebBrowserSetServiceUrl(WebBrowser::WEB_SERVICE_TRADING_POST, u"https://post.example/tp");
    CHost host;
    WebBrowser::IWebBrowser* browser = WebBrowserCreate(u"https://post.example/tp/page", &host);
    auto* page = static_cast<WebTest::CRecordingBrowser*>(browser);
    const std::string message(reinterpret_cast<const char*>(data), size);
    page->notify->OnPageMessage(page, message.c_str(), nullptr, nullptr);
    for (const std::u16string& script : page->scripts)
        FUZZ_CHECK(IsCall(script));
    WebBrowserDestroy(browser);
    WebBrowserSetServiceUrl(WebBrowser::WEB_SERVICE_TRADING_POST, nullptr);
    WebContextSet(nullptr);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    auto text = [](const std::string& s) { return FuzzBytes(s.begin(), s.end()); };
    seeds->push_back({"get-stats", text("<m><name>GetStats</name><onsuccess>f</onsuccess></m>")});
    seeds->push_back({"listing-price", text("<m><name>GetListingPrice</name><onsuccess>ok</onsuccess>"
                                            "<onerror>no</onerror><params><price>0x64</price></params></m>")});
    seeds->push_back({"sell-item", text("<m><name>SellItem</name><onsuccess>ok</onsuccess><params><itemId>5</itemId>"
                                        "<unitPrice>10</unitPrice><count>1</count></params></m>")});
    seeds->push_back({"show-character", text("<m><name>ShowCharacter</name><params><xpos>1.5</xpos><ypos>2</ypos>"
                                             "<width>3</width><height>4</height></params></m>")});
    seeds->push_back({"net-error", text("<m><name>ErrorShowNetBasic</name><params><errorCode>-1</errorCode>"
                                        "<product>2</product><module>3</module><line>017</line></params></m>")});
    seeds->push_back({"unknown-method", text("<m><name>getstats</name><onerror>page.err</onerror></m>")});
    seeds->push_back({"malformed", text("<m>\")+alert(1)+(\"</n>")});
}
