// The game's web page bridge over the real browser object and a stand-in
// engine window: what a page and its engine report (calls, console lines,
// addresses on the way and committed, documents, loads, crashes, windows
// it opens) comes in any order. Whatever comes:
// - every script the game runs in the page calls a function named by an
//   identifier and nothing else;
// - what only a service's pages may have (the player's data, the host's
//   service requests, the system's opener) goes to no page unless the top
//   document committed last is of the service's origin.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/TovekWeb/WebBrowserContext.h"
#include "Game/Pref/Pref.h"
#include "Game/WebBrowser/WebBrowser.h"
#include "Game/WebBrowser/WebPageFunctions.h"
#include "Kits/Web/WebLibrary.h"
#include "Kits/Window/ShellLaunch.h"
#include "Services/Msg/MsgTestConn.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// The argument of a call the page gets back.
std::u16string Argument(const std::u16string& script) {
    const size_t open = script.find(u'(');
    return open == std::u16string::npos ? u"" : script.substr(open + 1, script.size() - open - 2);
}

// Answers only a page function for service pages gives: the player's data,
// and what those functions alone answer (a sale, a purchase).
bool IsServiceAnswer(const std::u16string& script) {
    const std::u16string argument = Argument(script);
    for (const char16_t* start : {u"{\"earnedLevel\"", u"{\"inventoryItems\"", u"{\"equipedItems\"",
                                  u"\"malformed message from browser, method [SellItem]",
                                  u"\"malformed message from browser, method [BuyKarmaItem]",
                                  u"\"cannot find item for specified id\"", u"\"failed to buy item with karma\"",
                                  u"\"BadItem\""}) {
        if (argument.rfind(start, 0) == 0)
            return true;
    }
    return false;
}

// The engine's window as the browser drives it: it records the scripts it
// is asked to run; the target calls its delegate as the engine would.
class CFakeWindow final : public Web::IWindow {
public:
    void SetDelegate(Web::IWindowDelegate* value) override { delegate = value; }
    void SetFlag(int32_t) override {}
    void Focus() override {}
    void Unfocus() override {}
    void MouseMoved(int32_t, int32_t) override {}
    void MouseButton(uint32_t, bool, uint32_t) override {}
    void MouseWheel(int32_t, int32_t) override {}
    void TextInput(const wchar*, uint32_t) override {}
    void Key(bool, uint32_t, uint32_t, uint32_t) override {}
    void Resize(int32_t w, int32_t h) override { width = w, height = h; }
    void ExecuteScript(const wchar* script, uint32_t chars) override { scripts.emplace_back(script, chars); }
    void Navigate(const char*, uint32_t) override {}
    void Reload() override {}
    void GetSize(int32_t* w, int32_t* h) override { *w = width, *h = height; }
    void SetLanguage(int32_t) override {}
    void Signal() override {}
    void SendStrings(const char*, const char*) override {}

    Web::IWindowDelegate* delegate = nullptr;
    std::vector<std::u16string> scripts;
    int32_t width = 0;
    int32_t height = 0;
};

class CFakeApi final : public Web::IBrowserApi {
public:
    int32_t Initialise(uint32_t, const wchar*, int32_t) override { return 1; }
    void Update() override {}
    void Shutdown() override { windows.clear(); }
    Web::IWindow* CreateWindow() override {
        windows.push_back(std::make_unique<CFakeWindow>());
        return windows.back().get();
    }
    void DestroyWindow(Web::IWindow* window) override {
        for (auto& owned : windows)
            if (owned.get() == window)
                owned->delegate = nullptr;
    }
    std::vector<std::unique_ptr<CFakeWindow>> windows;
};

CFakeApi s_api;

Web::IBrowserApi* LoadFake(const wchar*) {
    return &s_api;
}

int s_opened = 0;

int RecordOpen(const char* const*) {
    ++s_opened;
    return 1;
}

// The hosting widget: what the bridge hands it must be well formed, and its
// service requests are counted.
class CHost final : public WebBrowser::IWebBrowserMessageNotify {
public:
    void OnCharacterShown(const WebBrowser::WebRect& rect) override {
        FUZZ_CHECK(std::isfinite(rect.left) && std::isfinite(rect.top));
        ++serviceRequests;
    }
    void OnTabUrlSet(uint32_t tab, const wchar* url) override {
        FUZZ_CHECK(tab < WebBrowser::WEB_TABS);
        FUZZ_CHECK(url != nullptr);
    }
    void OnTextTooltipRequested(const wchar* text) override { FUZZ_CHECK(text && *text); }
    void OnCurrencyNotifyRegistered(const wchar* coin, const wchar* gem, const wchar*) override {
        FUZZ_CHECK(coin || gem);
        ++serviceRequests;
    }
    void OnInventoryNotifyRegistered(const wchar* function) override {
        FUZZ_CHECK(function != nullptr);
        ++serviceRequests;
    }
    void OnNewBrowser(WebBrowser::IWebBrowser* browser) override { opened.push_back(browser); }
    int serviceRequests = 0;
    std::vector<WebBrowser::IWebBrowser*> opened;
};

const char SERVICE[] = "https://post.example/tp";

// Addresses a report names: whether a document from each is the service's,
// when what follows it is only path.
struct Address {
    const char* url;
    bool service;
};
const Address ADDRESSES[] = {
    {"https://post.example/tp/page", true},
    {"https://post.example/other/", true},
    {"https://POST.example:443/", true},
    {"https://post.example.evil.test/", false},
    {"https://evil.test/tp/", false},
    {"http://post.example/tp/", false},
    {"https://post.example:444/tp/", false},
    {"https://user@post.example/tp/", false},
    {"about:blank#", false},
    {"data:text/html,", false},
    {"https://evil.test/?https://post.example/", false},
    {"blob:https://post.example/", false},
};

enum Op {
    OP_MESSAGE,
    OP_CALL,
    OP_CONSOLE,
    OP_ADDRESS,
    OP_ADDRESS_COMMITTED,
    OP_DOCUMENT,
    OP_LOADING,
    OP_LOADED,
    OP_CRASHED,
    OP_OPENED,
    OP_FOCUS,
    OPS,
};
constexpr int MAX_OPS = 64;

std::u16string Text(CFuzzInput* in, size_t most) {
    const FuzzBytes bytes = in->Take(in->U16() % (most + 1));
    std::u16string out;
    for (const uint8_t b : bytes)
        out.push_back(b ? b : u'?');
    return out;
}

// An address of the table with a tail; *known is false when the tail may
// be more than path, so that whose the document is stays open.
std::string Url(CFuzzInput* in, bool* service, bool* known) {
    const Address& base = ADDRESSES[in->U8() % (sizeof(ADDRESSES) / sizeof(ADDRESSES[0]))];
    const FuzzBytes tail = in->Take(in->U8() % 48);
    std::string url = base.url;
    *known = true;
    for (const uint8_t b : tail) {
        url.push_back(b ? static_cast<char>(b) : '_');
        *known = *known && b < 0x80 && (std::isalnum(b) || std::strchr("/._-~=&", b));
    }
    *service = base.service;
    return url;
}

// A call of one of the page functions, with the page's parameters.
std::string Call(CFuzzInput* in) {
    const WebPageFunction* function = WebPageFunctionGet(in->U8() % WEB_PAGE_FUNCTIONS);
    const uint8_t callbacks = in->U8();
    std::string message = std::string("<m><name>") + function->name + "</name>";
    if (callbacks & 1)
        message += "<onsuccess>page.ok</onsuccess>";
    if (callbacks & 2)
        message += "<onerror>page.no</onerror>";
    const FuzzBytes params = in->Take(in->U16() % 1024);
    if (!(callbacks & 4))
        message += "<params>" + std::string(params.begin(), params.end()) + "</params>";
    return message + "</m>";
}

std::u16string Widen(const std::string& text) {
    std::u16string out;
    for (const char c : text)
        out.push_back(static_cast<unsigned char>(c) ? static_cast<unsigned char>(c) : u'?');
    return out;
}

}  // namespace

void FuzzInit() {
    PrefInit();
    WebPageFunctionsInit();
    WindowSetShellLauncher(RecordOpen);
}

void FuzzOne(const uint8_t* data, size_t size) {
    MsgTest::CScope scope;
    Web::WebLibrarySetLoader(LoadFake);
    WebBrowserContext::CContext context;
    WebContextSet(&context);
    FUZZ_CHECK(context.InitialiseEngine() == 1);
    WebBrowserSetServiceUrl(WebBrowser::WEB_SERVICE_TRADING_POST, Widen(SERVICE).c_str());
    s_opened = 0;
    CHost host;
    WebBrowser::IWebBrowser* browser = WebBrowserCreate(u"https://post.example/tp/page", &host);
    FUZZ_CHECK(browser && !browser->IsFake() && s_api.windows.size() == 1);
    CFakeWindow* window = s_api.windows[0].get();
    Web::IWindowDelegate* page = window->delegate;
    FUZZ_CHECK(page != nullptr);

    // Whether the top document committed last is the service's; unknown
    // when its address was not only path after the table's.
    bool service = false;
    bool known = true;
    CFuzzInput in(data, size);
    for (int op = 0; op < MAX_OPS && in.Left(); ++op) {
        const size_t scriptsBefore = window->scripts.size();
        const int requestsBefore = host.serviceRequests;
        const int opensBefore = s_opened;
        const uint8_t kind = in.U8() % OPS;
        switch (kind) {
        case OP_MESSAGE:
        case OP_CALL: {
            const std::u16string message = kind == OP_MESSAGE ? Text(&in, 4096) : Widen(Call(&in));
            const std::u16string a = Text(&in, 64);
            const std::u16string b = Text(&in, 64);
            page->OnPageMessage(window, message.c_str(), static_cast<uint32_t>(message.size()), a.c_str(),
                                static_cast<uint32_t>(a.size()), b.c_str(), static_cast<uint32_t>(b.size()));
            break;
        }
        case OP_CONSOLE: {
            const std::u16string line = Text(&in, 1024);
            const std::u16string source = Text(&in, 64);
            page->OnConsoleMessage(window, line.c_str(), static_cast<uint32_t>(line.size()), source.c_str(),
                                   static_cast<uint32_t>(source.size()), static_cast<int32_t>(in.U32()));
            break;
        }
        case OP_ADDRESS:
        case OP_ADDRESS_COMMITTED: {
            const bool committed = kind == OP_ADDRESS_COMMITTED;
            bool ignoredService = false, ignoredKnown = false;
            const std::string url = Url(&in, &ignoredService, &ignoredKnown);
            // An address alone moves no rights, committed or not.
            page->OnAddressChanged(window, url.c_str(), static_cast<uint32_t>(url.size()), committed);
            break;
        }
        case OP_DOCUMENT: {
            const std::string url = Url(&in, &service, &known);
            page->OnAddressChanged(window, url.c_str(), static_cast<uint32_t>(url.size()), true);
            page->OnDocumentCommitted(window, url.c_str(), static_cast<uint32_t>(url.size()));
            break;
        }
        case OP_LOADING: page->OnLoadingStarted(window); break;
        case OP_LOADED: page->OnLoad(window); break;
        case OP_CRASHED: page->OnCrashed(window); break;
        case OP_OPENED: {
            Web::IWindow* created = s_api.CreateWindow();
            page->OnWindowCreated(window, created);
            break;
        }
        case OP_FOCUS:
            page->OnFocusRequest(window);
            page->OnFocusCycleA(window);
            page->OnFocusCycleB(window);
            break;
        }
        for (size_t i = scriptsBefore; i < window->scripts.size(); ++i) {
            FUZZ_CHECK(IsCall(window->scripts[i]));
            FUZZ_CHECK(service || !known || !IsServiceAnswer(window->scripts[i]));
        }
        FUZZ_CHECK(service || !known || host.serviceRequests == requestsBefore);
        FUZZ_CHECK(service || !known || s_opened == opensBefore);
    }
    for (WebBrowser::IWebBrowser* opened : host.opened)
        WebBrowserDestroy(opened);
    WebBrowserDestroy(browser);
    context.Shutdown();
    WebBrowserSetServiceUrl(WebBrowser::WEB_SERVICE_TRADING_POST, nullptr);
    WebContextSet(nullptr);
    Web::WebLibrarySetLoader(nullptr);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // A document of the table (no tail), then a call of a function with
    // its parameters and both callbacks.
    auto document = [](FuzzBytes* out, uint8_t address) {
        FuzzPut8(out, OP_DOCUMENT);
        FuzzPut8(out, address);
        FuzzPut8(out, 0);
    };
    auto call = [](FuzzBytes* out, const char* name, const std::string& params) {
        uint8_t index = 0;
        while (std::strcmp(WebPageFunctionGet(index)->name, name) != 0)
            ++index;
        FuzzPut8(out, OP_CALL);
        FuzzPut8(out, index);
        FuzzPut8(out, 3);
        FuzzPut16(out, static_cast<uint16_t>(params.size()));
        FuzzAppend(out, params.data(), params.size());
        FuzzPut16(out, 0);
        FuzzPut16(out, 0);
    };
    WebPageFunctionsInit();
    const std::pair<const char*, const char*> calls[] = {
        {"GetInventory", ""},
        {"GetStats", ""},
        {"SellItem", "<itemId>5</itemId><unitPrice>10</unitPrice><count>1</count>"},
        {"RequestItemTooltip", "<itemid>0x10</itemid>"},
        {"CancelItemTooltip", ""},
        {"RequestTextTooltip", "<text>a tip</text>"},
        {"CancelTextTooltip", ""},
        {"RequestOpenDefaultBrowser", "<url>https://example.test/a?b=1</url>"},
        {"RegisterCurrencyNotify", "<coinNotify>page.coins</coinNotify><gemNotify>page.gems</gemNotify>"},
        {"RegisterInventoryNotify", "<inventoryNotify>page.items</inventoryNotify>"},
        {"ErrorShowNetBasic", "<errorCode>-1</errorCode><product>2</product><module>3</module><line>017</line>"},
        {"ShowCharacter", "<xpos>1.5</xpos><ypos>2</ypos><width>3</width><height>4</height>"},
        {"HideCharacter", ""},
        {"BuyKarmaItem", "<amount>1</amount><itemDataId>7</itemDataId>"},
        {"RequestEquipedItems", ""},
        {"SetUrlForTab", "<tabId>2</tabId><url>https://post.example/tp/x</url>"},
        {"GetListingPrice", "<price>0x64</price>"},
    };
    for (const auto& [name, params] : calls) {
        // On the service's document, then after another origin's committed.
        FuzzBytes bytes;
        document(&bytes, 0);
        call(&bytes, name, params);
        document(&bytes, 4);
        call(&bytes, name, params);
        seeds->push_back({std::string("call-") + name, bytes});
    }
    // The service page loads another origin: on the way there and with its
    // address committed it keeps its rights, once that document commits it
    // has none, also on its way back and with the service's address
    // committed; a document of the service's origin has them again.
    FuzzBytes travel;
    document(&travel, 0);
    FuzzPut8(&travel, OP_LOADING);
    for (const uint8_t address : {3, 0}) {
        for (const uint8_t op : {OP_ADDRESS, OP_ADDRESS_COMMITTED}) {
            FuzzPut8(&travel, op);
            FuzzPut8(&travel, address);
            FuzzPut8(&travel, 0);
            call(&travel, "GetStats", "");
        }
        if (address == 3) {
            document(&travel, 3);
            call(&travel, "GetStats", "");
        }
    }
    FuzzPut8(&travel, OP_LOADED);
    document(&travel, 2);
    call(&travel, "GetStats", "");
    seeds->push_back({"travel", travel});
    // Raw messages, console lines, a crash and a window the page opens.
    FuzzBytes raw;
    for (const std::string& text : {std::string("<m><name>getstats</name><onerror>page.err</onerror></m>"),
                                    std::string("<m>\")+alert(1)+(\"</n>"), std::string("<m><params/></m>")}) {
        FuzzPut8(&raw, OP_MESSAGE);
        FuzzPut16(&raw, static_cast<uint16_t>(text.size()));
        FuzzAppend(&raw, text.data(), text.size());
        FuzzPut16(&raw, 1);
        FuzzPut8(&raw, 'a');
        FuzzPut16(&raw, 0);
    }
    FuzzPut8(&raw, OP_CONSOLE);
    FuzzPut16(&raw, 5);
    FuzzAppend(&raw, "hello", 5);
    FuzzPut16(&raw, 0);
    FuzzPut32(&raw, 12);
    for (const uint8_t op : {OP_CRASHED, OP_OPENED, OP_FOCUS})
        FuzzPut8(&raw, op);
    seeds->push_back({"raw-console-crash-open", raw});
}
