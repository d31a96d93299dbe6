/*
 * Lets web pages shown in the game call game functions and get answers. A page's XML message
 * reaches its browser's handler, which offers it to the host first, then finds the named function,
 * checks the page's origin where that function needs it, and runs it. Answers go back as script
 * that calls a function the page named. Sales and karma purchases are answered later, so the
 * handler keeps one of each waiting until the mail or character module reports, or the document
 * changes. The table of service addresses is shared by all browsers and decides which pages count
 * as the game's own.
 */
#include "Game/WebBrowser/WebBrowser.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/TovekWeb/WebBrowserContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/ContentContext.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Mail/MailClientContext.h"
#include "Game/Pref/Pref.h"
#include "Game/View/View.h"
#include "Game/WebBrowser/WebBrowserMethods.h"
#include "Game/WebBrowser/WebUrl.h"
#include "Services/Guid/Guid.h"
#include "Services/Json/JsonApi.h"
#include "Services/Url/Url.h"
#include "Services/Xml/XmlDoc.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace WebBrowser {

namespace {

constexpr uint32_t CFG_LISTING_FEE = 43;
constexpr uint32_t CONTENT_TYPE_NUMBER = 119;
constexpr int32_t LOG_SEVERITY_INFO = 0;
constexpr uint8_t CURRENCY_KARMA = 4;

// Indexed by the language preference, so the order of the entries matters. Entry 0 is also what
// WebBrowserCreate falls back to when the preference is out of range.
const char* const LANGUAGE_CODES[WEB_LANGUAGES] = {"en", "ko", "fr", "de"};
// The most of a page's message the log and the error it gets back quote.
constexpr size_t QUOTED_CHARS = 128;

// One base address for each service number. An empty entry means not configured: it matches no
// page, and WebBrowserGetServiceUrl gives an empty text for it.
std::u16string s_serviceUrls[WEB_SERVICES];

// Widens byte by byte without decoding, so it suits ASCII text such as names and digits. Null
// gives an empty string. The unsigned cast stops sign extension: byte 0xE9 becomes 0x00E9, not
// 0xFFE9.
std::u16string Wide(const char* text) {
    std::u16string out;
    for (const char* p = text ? text : ""; *p; ++p)
        out.push_back(static_cast<unsigned char>(*p));
    return out;
}

// A number of the text, in the base its prefix names; false for none.
bool ReadNumber(const wchar* text, bool isSigned, int64_t* value) {
    if (!text || !*text)
        return false;
    std::string narrow;
    for (const wchar* p = text; *p; ++p) {
        // One character outside ASCII fails the whole text, so the cast below loses nothing.
        if (*p > 0x7F)
            return false;
        narrow.push_back(static_cast<char>(*p));
    }
    // Base 0 lets the prefix choose: "0x10" gives 16, "010" gives 8 and "10" gives 10. An unsigned
    // value of 2^63 or more turns negative in the int64_t, which is why WebMethodGetListingPrice
    // tests the lower bound as well as the upper.
    char* end = nullptr;
    *value = isSigned ? static_cast<int64_t>(std::strtoll(narrow.c_str(), &end, 0))
                      : static_cast<int64_t>(std::strtoull(narrow.c_str(), &end, 0));
    // The end pointer stays at the start when no digits were read. That tells "abc", which fails,
    // from "0", which is a valid zero.
    return end && end != narrow.c_str();
}

// The float is written even when the result is false, so callers must test the result before they
// use it.
bool ReadFloat(const wchar* text, float* value) {
    if (!text || !*text)
        return false;
    std::string narrow;
    // A character outside ASCII becomes '?', which ends the number at that place.
    for (const wchar* p = text; *p; ++p)
        narrow.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
    char* end = nullptr;
    *value = std::strtof(narrow.c_str(), &end);
    // The finite test refuses "inf", "nan" and values too large for a float, such as "1e50", so
    // none of them gets into the arithmetic on a page's rectangle.
    return end != narrow.c_str() && std::isfinite(*value);
}

// The start of a page's message for the log and the page's error: at most
// QUOTED_CHARS bytes, not cutting a character, and "..." when cut.
std::string Excerpt(const std::string& text) {
    if (text.size() <= QUOTED_CHARS)
        return text;
    size_t end = QUOTED_CHARS;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the
    // character's first byte. For a three-byte character at 127 to 129, byte 128 is a continuation
    // and byte 127 is not: end becomes 127 and the whole character is left out.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "...";
}

std::u16string Excerpt(const wchar* text) {
    std::u16string out = text ? text : u"";
    if (out.size() <= QUOTED_CHARS)
        return out;
    // The same care for UTF-16: a low surrogate at index 128 has its high half at 127, so the cut
    // goes to 127 and no half pair is left at the end.
    const size_t end = out[QUOTED_CHARS] >= 0xDC00 && out[QUOTED_CHARS] < 0xE000 ? QUOTED_CHARS - 1 : QUOTED_CHARS;
    return out.substr(0, end) + u"...";
}

// A quoted string literal of the text.
std::u16string Quoted(const wchar* text) {
    TStrBuf<wchar> out;
    JsonAppendString(&out, text);
    // The result is put straight into script text as an argument, so it has to be a complete
    // literal even when the buffer holds nothing.
    return out.Ptr() ? std::u16string(out.Ptr()) : std::u16string(u"\"\"");
}

// The origin of a service address whose pages may be trusted with the
// player's data (https, or http on this machine: loopback, for tests);
// empty for any other.
std::string TrustedOrigin(const std::u16string& base) {
    std::string origin;
    if (!WebUrlOrigin(WebToUtf8(base.c_str()).c_str(), &origin))
        return "";
    if (origin.rfind("https://", 0) == 0)
        return origin;
    for (const char* host : {"http://127.0.0.1", "http://[::1]", "http://localhost"}) {
        const std::string prefix = host;
        // After the prefix only the end or a port may follow. Without that test a longer host name
        // that merely begins with "localhost" would pass.
        if (origin.rfind(prefix, 0) == 0 && (origin.size() == prefix.size() || origin[prefix.size()] == ':'))
            return origin;
    }
    return "";
}

// Whether the address (UTF-8) is of a service's origin: the engine keeps
// pages apart by origin, so a service's right is its whole origin's.
bool IsServiceAddress(const char* url) {
    std::string origin;
    if (!WebUrlOrigin(url, &origin))
        return false;
    // The table is read at each call, so a change made by WebBrowserSetServiceUrl also counts for
    // a page already open, from its next message on. The whole origin is compared; the path plays
    // no part.
    for (const std::u16string& base : s_serviceUrls)
        if (!base.empty() && TrustedOrigin(base) == origin)
            return true;
    return false;
}

}  // namespace

// The notify object of a browser made by WebBrowserCreate.
class CBrowserMessageHandler final : public IWebBrowserMessageNotify,
                                     public MailClient::IContextNotify,
                                     public CharClient::IContextNotify {
public:
    // The host may be null, as each forwarding method tests it. The mail module is heard for the
    // handler's whole life, unlike the character module, which is heard only during a purchase.
    explicit CBrowserMessageHandler(IWebBrowserMessageNotify* host) : m_host(host) {
        if (MailClient::IContext* mail = MailClientContext())
            mail->AddNotify(this);
    }
    // Both modules hold this object's address, so it has to leave their lists before its memory
    // goes.
    ~CBrowserMessageHandler() override {
        if (MailClient::IContext* mail = MailClientContext())
            mail->RemoveNotify(this);
        EndKarmaPurchase();
    }
    // A copy would not be registered with the modules, yet its destructor would take itself off
    // their lists.
    CBrowserMessageHandler(const CBrowserMessageHandler&) = delete;
    CBrowserMessageHandler& operator=(const CBrowserMessageHandler&) = delete;

    void OnConsoleLine(const wchar* source, const wchar* message, int32_t line) override {
        if (m_host)
            m_host->OnConsoleLine(source, message, line);
    }
    void OnLoadingStarted() override {
        if (m_host)
            m_host->OnLoadingStarted();
    }
    void OnLoadingFinished() override {
        // BrowserReady goes to the host once in the browser's life, before the first
        // OnLoadingFinished; later loads bring only the latter. The flag is set before the host is
        // called, so a load that ends during BrowserReady does not cause a second one.
        const bool first = !m_loadedOnce;
        m_loadedOnce = true;
        if (!m_host)
            return;
        if (first)
            m_host->BrowserReady();
        m_host->OnLoadingFinished();
    }
    void OnRepaint() override {
        if (m_host)
            m_host->OnRepaint();
    }
    void OnShowText(const char* text) override {
        if (m_host)
            m_host->OnShowText(text);
    }
    void OnFocusRequest() override {
        if (m_host)
            m_host->OnFocusRequest();
    }
    void OnFocusCycle() override {
        if (m_host)
            m_host->OnFocusCycle();
    }
    void OnNewBrowser(IWebBrowser* browser) override {
        if (m_host)
            m_host->OnNewBrowser(browser);
    }
    // Rights go by the document shown: an address the page is only on its
    // way to changes nothing until its document commits, and one within the
    // shown document keeps its origin (another origin's is no such change).
    void OnAddressChanged(const char* url, bool committed) override {
        // This event is used only to keep m_documentUrl current; the host is not told of it.
        std::string origin, shown;
        if (committed && WebUrlOrigin(url, &origin) && WebUrlOrigin(m_documentUrl.c_str(), &shown) && origin == shown)
            m_documentUrl = url;
    }
    // What the document that went had asked for goes with it.
    void OnDocumentCommitted(const char* url) override {
        m_documentUrl = url ? url : "";
        // A null browser means that no sale is waiting. A mail answer that comes after this is
        // dropped by MailResponse instead of calling a function in the new document. The sale
        // itself is not taken back. The host is told last, when the handler's state already fits
        // the new document.
        m_sellBrowser = nullptr;
        EndKarmaPurchase();
        if (m_host)
            m_host->OnDocumentCommitted(url);
    }
    bool OnPageMessage(IWebBrowser* browser, const char* message, const wchar* a, const wchar* b) override;

    // The mail module goes away; a sale it was to report is over.
    void Shutdown() override {
        if (MailClient::IContext* mail = MailClientContext())
            mail->RemoveNotify(this);
        m_sellBrowser = nullptr;
    }
    void MailResponse(uint32_t requestId, uint32_t response, uint32_t value) override;

    // The character module's answer to a karma purchase.
    void OnKarmaPurchaseResult(uint32_t success) override;

    IWebBrowserMessageNotify* Host() const { return m_host; }
    // Whether the document shown is of a service's origin.
    bool IsServicePage() const { return IsServiceAddress(m_documentUrl.c_str()); }
    // Remembers one sale at a time: a second one replaces the first, whose answer then no longer
    // matches the id and is ignored.
    void BeginSale(IWebBrowser* browser, const wchar* onSuccess, const wchar* onError, uint32_t requestId) {
        m_sellBrowser = browser;
        // The names are copied because they come from the message's XML tree, which OnPageMessage
        // destroys as soon as the page function returns, long before the mail answer. A missing
        // name is kept as an empty one.
        m_sellSuccess = onSuccess ? onSuccess : u"";
        m_sellError = onError ? onError : u"";
        m_sellRequestId = requestId;
    }

    // The handler hears the character module only while a purchase waits
    // for its answer.
    void BeginKarmaPurchase(IWebBrowser* browser, const wchar* onSuccess, const wchar* onError,
                            CharClient::CContext* chars) {
        // Ending an earlier purchase first keeps the handler from being on the module's list
        // twice. The earlier purchase's page functions are given up.
        EndKarmaPurchase();
        m_karmaBrowser = browser;
        m_karmaSuccess = onSuccess ? onSuccess : u"";
        m_karmaError = onError ? onError : u"";
        m_karmaChars = chars;
        chars->AddNotify(this);
    }
    void EndKarmaPurchase() {
        // The stored module pointer is used only while it is still the current context, so a
        // module that has gone or been replaced is not touched. A call with no purchase waiting
        // does nothing, so callers need not check first.
        if (m_karmaChars && CharClientContext() == m_karmaChars)
            m_karmaChars->RemoveNotify(this);
        m_karmaChars = nullptr;
        m_karmaBrowser = nullptr;
    }

private:
    IWebBrowserMessageNotify* m_host;
    std::string m_documentUrl;  // none committed yet
    // Null while no sale waits; the other sale fields have meaning only when this is set.
    IWebBrowser* m_sellBrowser = nullptr;
    std::u16string m_sellSuccess;
    std::u16string m_sellError;
    uint32_t m_sellRequestId = 0;
    // Null while no purchase waits for its answer.
    IWebBrowser* m_karmaBrowser = nullptr;
    std::u16string m_karmaSuccess;
    std::u16string m_karmaError;
    // The module the handler registered with, kept so that EndKarmaPurchase can leave that same
    // one.
    CharClient::CContext* m_karmaChars = nullptr;
    bool m_loadedOnce = false;
};

namespace {

// Ties a browser to the handler made for it, so that WebBrowserDestroy can find and delete the
// handler from the browser pointer alone.
struct BrowserEntry {
    IWebBrowser* browser;
    CBrowserMessageHandler* handler;
};
std::vector<BrowserEntry>& Browsers() {
    // Made on first use and not destroyed at exit, so code that runs during static destruction can
    // still use the list.
    static std::vector<BrowserEntry>* s_browsers = new std::vector<BrowserEntry>();
    return *s_browsers;
}

// Null covers a missing node and a missing child alike. Where the difference matters for the error
// text, callers ask HasChild as well.
const wchar* ChildValue(Xml::CXmlNode* node, const wchar* name) {
    int32_t index = 0;
    Xml::CXmlNode* child = node ? node->FindChildIndex(name, &index) : nullptr;
    return child ? child->GetValue() : nullptr;
}

bool HasChild(Xml::CXmlNode* node, const wchar* name) {
    int32_t index = 0;
    return node && node->FindChildIndex(name, &index);
}

}  // namespace

// Every path past the host returns true: once the host has declined a message, it counts as
// handled here, even when it is malformed, unknown or refused. In those cases the page is told
// through its error function.
bool CBrowserMessageHandler::OnPageMessage(IWebBrowser* browser, const char* message, const wchar* a,
                                           const wchar* b) {
    if (m_host && m_host->OnPageMessage(browser, message, a, b))
        return true;
    const std::string raw = message ? message : "";
    // The parser gets a writable copy of its own with a terminator; the size passed leaves the
    // terminator out. The quote for error texts is taken from raw, which the parser does not get.
    std::vector<char> text(raw.begin(), raw.end());
    text.push_back(0);
    Xml::CXmlNode* root = raw.empty() ? nullptr : XmlParse(static_cast<uint32_t>(raw.size()), text.data());
    TStrBuf<wchar> error;
    const std::string quoted = Excerpt(raw);
    if (!root) {
        LogPrintf(LOG_ERROR, "Web browser: malformed message from browser \"%s\"", quoted.c_str());
        error.Printf(u"malformed message from browser \"%S\"", quoted.c_str());
        WebBrowserCallError(browser, error.Ptr(), nullptr);
        return true;
    }
    const wchar* name = ChildValue(root, u"name");
    // A missing name element and an empty one get the same answer to the page, but only the
    // missing one is logged.
    if (!HasChild(root, u"name") || !name || !*name) {
        if (!HasChild(root, u"name"))
            LogPrintf(LOG_ERROR, "Web browser: malformed message from browser, no message name \"%s\"",
                      quoted.c_str());
        error.Printf(u"malformed message from browser, does not contain a message name \"%S\"", quoted.c_str());
        WebBrowserCallError(browser, error.Ptr(), nullptr);
        XmlDestroy(root);
        return true;
    }
    const wchar* onSuccess = ChildValue(root, u"onsuccess");
    const wchar* onError = ChildValue(root, u"onerror");
    std::string narrowName;
    // Characters outside ASCII become '?' and are not cut to their low byte. A cut would turn
    // U+0141 into 0x41, the letter A, and a foreign name could then match a function.
    for (const wchar* p = name; *p; ++p)
        narrowName.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
    const WebPageFunction* function = WebPageFunctionFind(narrowName.c_str());
    // A table entry without a handler counts as unknown, just like a name not in the table.
    if (!function || !function->handler) {
        // An unknown name can be of any length, so only its start goes into the log and the
        // answer.
        const std::u16string shown = Excerpt(name);
        LogPrintf(LOG_ERROR, u"Web browser: unknown message from browser \"%s\"", shown.c_str());
        error.Printf(u"unknown message from browser \"%s\"", shown.c_str());
        WebBrowserCallError(browser, error.Ptr(), onError);
    } else if (function->serviceOnly && !IsServicePage()) {
        // The page is judged by the last committed document, not by an address it is still
        // loading. It hears of the refusal through its own error function if it gave a valid one.
        LogPrintf(LOG_ERROR, u"Web browser: \"%s\" refused to a page outside the game's services", name);
        error.Printf(u"\"%s\" is not available to this page", name);
        WebBrowserCallError(browser, error.Ptr(), onError);
    } else {
        int32_t index = 0;
        Xml::CXmlNode* params = root->FindChildIndex(u"params", &index);
        // Params may be null here, and each function decides whether that is an error. All texts
        // in the request belong to the tree destroyed below, so whatever must outlive this call
        // has to be copied, as BeginSale and BeginKarmaPurchase do.
        function->handler({browser, this, params, onSuccess, onError});
    }
    XmlDestroy(root);
    return true;
}

void CBrowserMessageHandler::MailResponse(uint32_t requestId, uint32_t response, uint32_t value) {
    // Each browser's handler listens to the mail module, so answers to other requests arrive here
    // too; the id picks out this page's sale.
    if (!m_sellBrowser || requestId != m_sellRequestId)
        return;
    // The sale is cleared before the page is called, so a new sale begun during that call would
    // not be wiped afterwards.
    IWebBrowser* browser = m_sellBrowser;
    m_sellBrowser = nullptr;
    m_sellRequestId = 0;
    if (response != MailClient::MAIL_RESPONSE_SUCCESS) {
        WebBrowserCallJs(browser, m_sellError.c_str(), Quoted(Wide(MailClient::GetResponseName(response)).c_str()).c_str());
        return;
    }
    // The value is shown as a signed number inside quotes, so 0xFFFFFFFF reaches the page as "-1".
    // Digits and a minus sign need no escaping.
    const std::u16string answer = u"\"" + Wide(std::to_string(static_cast<int32_t>(value)).c_str()) + u"\"";
    WebBrowserCallJs(browser, m_sellSuccess.c_str(), answer.c_str());
}

void CBrowserMessageHandler::OnKarmaPurchaseResult(uint32_t success) {
    if (!m_karmaBrowser)
        return;
    IWebBrowser* browser = m_karmaBrowser;
    // Browser and names are copied out first: EndKarmaPurchase clears the browser, and a purchase
    // begun during the page's call would overwrite the names.
    const std::u16string onSuccess = m_karmaSuccess;
    const std::u16string onError = m_karmaError;
    EndKarmaPurchase();
    if (success) {
        // A page that gave no function is passed over quietly; WebBrowserCallJs would log an empty
        // name as an error.
        if (!onSuccess.empty())
            WebBrowserCallJs(browser, onSuccess.c_str(), u"{}");
    } else if (!onError.empty()) {
        WebBrowserCallJs(browser, onError.c_str(), Quoted(u"failed to buy item with karma").c_str());
    }
}

}  // namespace WebBrowser

using namespace WebBrowser;

//============================================================================
// Module functions
//============================================================================

IWebBrowser* WebBrowserCreate(const wchar* url, IWebBrowserMessageNotify* notify) {
    ASSERTMSG(url, "url");
    // The handler has to exist first, as the browser takes it at creation. If no browser comes
    // back there is no list entry to own the handler, so it is deleted here.
    auto* handler = MEM_NEW(MEM_ARENA_DEFAULT, 128, CBrowserMessageHandler)(notify);
    IWebBrowser* browser = WebContextGet()->CreateBrowser(handler);
    ASSERTMSG(browser, "browser");
    if (!browser) {
        MemDelete(handler);
        return nullptr;
    }
    Browsers().push_back({browser, handler});
    // The language is set before the first address is loaded, so it is in place when that page is
    // requested. An unknown preference falls back to entry 0.
    const uint32_t language = PrefGetValue(PREF_VALUE_LANGUAGE);
    WebBrowserSetLanguage(browser, language < WEB_LANGUAGES ? language : 0);
    browser->LoadUrl(WebToUtf8(url).c_str());
    return browser;
}

void WebBrowserDestroy(IWebBrowser* browser) {
    std::vector<BrowserEntry>& browsers = Browsers();
    for (size_t i = 0; i < browsers.size(); ++i) {
        if (browsers[i].browser != browser)
            continue;
        CBrowserMessageHandler* handler = browsers[i].handler;
        // The order matters: the entry goes first, so the pair can no longer be found; then the
        // browser, which may still call its handler while it closes; the handler's memory goes
        // last.
        browsers.erase(browsers.begin() + static_cast<ptrdiff_t>(i));
        WebContextGet()->DestroyBrowser(browser);
        MemDelete(handler);
        return;
    }
    // A browser that is not in the list was not made by WebBrowserCreate and has no handler here
    // to delete.
    WebContextGet()->DestroyBrowser(browser);
}

void WebBrowserSetLanguage(IWebBrowser* browser, uint32_t language) {
    ASSERTMSG(browser, "browser");
    ASSERTMSG(language < WEB_LANGUAGES, "language < LANGUAGE_VALID_LOCALES && language > LANGUAGE_INVALID");
    if (!browser || language >= WEB_LANGUAGES)
        return;
    // The library takes the code's two letters as one number.
    const char* code = LANGUAGE_CODES[language];
    // The first letter is the low byte: for "en", 0x65 and 0x6E give 0x6E65.
    browser->SetLanguage(static_cast<int32_t>(code[0] | (code[1] << 8)));
}

void WebBrowserGetServiceUrl(TStrBuf<wchar>* out, uint32_t service) {
    ASSERTMSG(out, "dst");
    if (!out)
        return;
    // Entry 0 only gives the reference something to bind to when the number is out of range. The
    // test below catches that case, so its address is not handed out for a wrong number.
    const std::u16string& url = service < WEB_SERVICES ? s_serviceUrls[service] : s_serviceUrls[0];
    if (url.empty() || service >= WEB_SERVICES) {
        // One flag for each service, and a last one shared by all numbers out of range, so that
        // repeated calls do not fill the log.
        static bool s_logged[WEB_SERVICES + 1];
        if (!s_logged[service < WEB_SERVICES ? service : WEB_SERVICES]) {
            s_logged[service < WEB_SERVICES ? service : WEB_SERVICES] = true;
            LogPrintf(LOG_ERROR, "Web browser: the address of web service %u is not configured", service);
        }
        out->Printf(u"");
        return;
    }
    // The address goes through "%s" because a percent sign in it, as in "%20", would otherwise be
    // read as a format.
    out->Printf(u"%s", url.c_str());
}

void WebBrowserSetServiceUrl(uint32_t service, const wchar* url) {
    if (service >= WEB_SERVICES)
        return;
    s_serviceUrls[service] = url ? url : u"";
    // The address is kept even when its origin is refused: it can still be looked up and loaded,
    // but its pages cannot call the functions reserved for services. Null or empty text clears the
    // entry and logs nothing.
    if (!s_serviceUrls[service].empty() && TrustedOrigin(s_serviceUrls[service]).empty())
        LogPrintf(LOG_ERROR, "Web browser: web service %u is not an https address; its pages get no page functions",
                  service);
}

bool WebBrowserIsServiceUrl(const wchar* url) {
    return url && IsServiceAddress(WebToUtf8(url).c_str());
}

void WebBrowserLoadUrl(IWebBrowser* browser, const char* url) {
    if (browser && url)
        browser->LoadUrl(url);
}

// Accepts a dotted path of identifiers, since WebBrowserCallJs writes the name into script text
// unescaped. "app.onSell" and "$f1" pass; "a..b", ".a", "a.", "1a" and "f(1)" do not.
bool WebBrowserIsFunctionName(const wchar* name) {
    if (!name || !*name)
        return false;
    // True wherever a new part of the path must begin: there a digit or another dot is refused.
    bool atStart = true;
    for (const wchar* p = name; *p; ++p) {
        const wchar c = *p;
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$';
        const bool digit = c >= u'0' && c <= u'9';
        if (c == u'.') {
            if (atStart)
                return false;
            atStart = true;
        } else if (letter || (digit && !atStart)) {
            atStart = false;
        } else {
            return false;
        }
    }
    // Still true after a closing dot, so "a." fails here.
    return !atStart;
}

// The argument is inserted as it stands, so it must already be valid script, such as the output of
// Quoted or of the JSON writer. A null argument makes a call without arguments.
void WebBrowserCallJs(IWebBrowser* browser, const wchar* function, const wchar* argument) {
    if (!browser)
        return;
    // A null or empty name fails this test too, so a page that named no function gets no call,
    // only a line in the log.
    if (!WebBrowserIsFunctionName(function)) {
        LogPrintf(LOG_ERROR, "Web browser: a page function name that is no identifier is not called");
        return;
    }
    TStrBuf<wchar> script;
    // With "app.onSell" and the argument "5" this runs: app.onSell && app.onSell("5"). When app
    // has no such member, the first half is undefined and the call is skipped.
    script.Printf(u"%s && %s(%s)", function, function, argument ? argument : u"");
    browser->ExecuteScript(script.Ptr());
}

void WebBrowserCallError(IWebBrowser* browser, const wchar* message, const wchar* errorFunction) {
    // A page that gave no usable error function is answered through its global onError.
    WebBrowserCallJs(browser, errorFunction && WebBrowserIsFunctionName(errorFunction) ? errorFunction : u"onError",
                     Quoted(message).c_str());
}

void WebBrowserReportMissingParam(IWebBrowser* browser, const char* method, const char* param) {
    TStrBuf<wchar> message;
    message.Printf(u"malformed message from browser, method [%S] does not contain a [%S] param", method, param);
    LogPrintf(LOG_ERROR, u"Web browser: %s", message.Ptr());
    // Null sends the message to the page's global onError, not to the error function named in the
    // request.
    WebBrowserCallError(browser, message.Ptr(), nullptr);
}

// The rate is read from the content once, at the first call, and kept. That call therefore has to
// come after the content is loaded, and later changes to the rate are not seen.
uint32_t WebBrowserListingFee(uint32_t price) {
    // The rate in percent; the division comes last, so that an exact half
    // (1.5 % of 100) rounds up.
    static const double s_percent =
        static_cast<double>(ContentVariantGetFloat(CfgTableGetValue(CFG_LISTING_FEE, CONTENT_TYPE_NUMBER)));
    // Without this, the minimum of 1 below would charge a fee on a price of zero.
    if (!price)
        return 0;
    // At 1.5 percent a price of 100 gives 1.5 + 0.5 = 2, so the fee is 2. A price of 20 gives 0.3
    // + 0.5, which floors to 0 and is raised to the minimum of 1. The upper limit keeps the cast
    // within 32 bits.
    const double fee = std::floor(static_cast<double>(price) * s_percent / 100.0 + 0.5);
    return fee < 1.0 ? 1 : fee > 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(fee);
}

//============================================================================
// Page methods
//============================================================================

namespace {

// The params element, or an error to the page and null.
Xml::CXmlNode* RequireParams(const WebPageRequest& request) {
    if (!request.params)
        WebBrowserCallError(request.browser, u"params required", request.onError);
    return request.params;
}

const wchar* Param(const WebPageRequest& request, const wchar* name) {
    return ChildValue(request.params, name);
}

// Logs a page's missing or empty parameter (severity 0) and says whether
// the text is there.
bool RequireText(const wchar* text, bool present, const char* missing, const char* empty) {
    // Either failure goes only to the log; the page gets no call back.
    if (!present) {
        LogPrintf(LOG_SEVERITY_INFO, "Web browser: %s", missing);
        return false;
    }
    if (!text || !*text) {
        LogPrintf(LOG_SEVERITY_INFO, "Web browser: %s", empty);
        return false;
    }
    return true;
}

IWebBrowserMessageNotify* Host(const WebPageRequest& request) {
    return request.handler->Host();
}

void AppendItem(CJsonApi* json, const ItemClient::IItem* item) {
    // An item without a definition, uses or stack part still gets all four fields, with 0 for
    // dataId and 1 for uses and count, so the page need not test for missing ones.
    const Content::CItemDef* def = item->GetDef();
    const ItemClient::IItemUses* uses = item->GetItemUses();
    const ItemClient::IItemStackable* stack = item->GetItemStackable();
    json->BeginDict(nullptr);
    json->WriteUInt(u"itemId", item->GetId());
    json->WriteUInt(u"dataId", def ? def->GetDataId() : 0);
    json->WriteUInt(u"uses", uses ? uses->GetUses() : 1);
    json->WriteUInt(u"count", stack ? stack->GetQuantity() : 1);
    json->End();
}

// Null when any link is missing, for instance while no character is controlled.
// WebBrowserItemsJson then writes an empty list.
CharClient::IInventory* ControlledInventory() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    return character ? character->GetInventory() : nullptr;
}

void WriteItems(const WebPageRequest& request, const wchar* listName, bool equipment) {
    // Tested before the list is built, which spares walking the inventory for an answer nobody
    // asked for.
    if (!request.onSuccess)
        return;
    WebBrowserCallJs(request.browser, request.onSuccess, WebBrowserItemsJson(listName, equipment).c_str());
}

}  // namespace

std::u16string WebBrowserItemsJson(const wchar* listName, bool equipment) {
    CJsonApi json;
    json.Begin();
    json.BeginList(listName);
    if (CharClient::IInventory* inventory = ControlledInventory()) {
        if (equipment) {
            // Empty slots are left out, so an item's place in the list does not tell its slot.
            for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
                if (const ItemClient::IItem* item = inventory->GetEquipmentSlotItem(slot))
                    AppendItem(&json, item);
        } else {
            // The index is the walk's cursor: it starts at 0, is handed back at each call, and the
            // walk ends at the first null.
            uint32_t index = 0;
            while (const ItemClient::IItem* item = inventory->EnumInventoryItems(&index))
                AppendItem(&json, item);
        }
    }
    // The first End closes the list, the second the object around it.
    json.End();
    json.End();
    return json.Buffer().Ptr() ? std::u16string(json.Buffer().Ptr()) : std::u16string();
}

// Sends the same list as WebMethodGetInventory, but to a function the caller names, so it can be
// used without a request from the page.
void WebBrowserCallInventoryFunction(IWebBrowser* browser, const wchar* function) {
    ASSERTMSG(function, "notifyFunction");
    if (function)
        WebBrowserCallJs(browser, function, WebBrowserItemsJson(u"inventoryItems", false).c_str());
}

void WebMethodGetInventory(const WebPageRequest& request) {
    WriteItems(request, u"inventoryItems", false);
}

void WebMethodRequestEquipedItems(const WebPageRequest& request) {
    WriteItems(request, u"equipedItems", true);
}

void WebMethodGetStats(const WebPageRequest& request) {
    // A call outside the gameplay view is logged but still answered.
    if (View::IContext* view = ViewGetContext(); view && view->GetView() != VIEW_GAMEPLAY)
        LogPrintf(LOG_ERROR, "Web browser: Web Browser - HandleGetStats called in view %u", view->GetView());
    // Everything starts at zero or empty, so without a character the page still gets a complete
    // object.
    uint32_t level = 0;
    uint32_t effectiveLevel = 0;
    uint32_t experience = 0;
    uint32_t karma = 0;
    uint32_t profession = 0;
    uint32_t coins = 0;
    std::u16string characterId;
    CharClient::CContext* chars = CharClientContext();
    if (CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr) {
        level = character->GetLevel();
        // The plain level stands in when the character has no core stats.
        effectiveLevel = level;
        if (const CharClient::CCoreStats* stats = character->GetCoreStats()) {
            effectiveLevel = stats->GetEffectiveLevel();
            experience = stats->GetExperience();
            karma = stats->GetKarma();
            profession = stats->GetProfessionValue();
        }
        if (const CharClient::IInventory* inventory = character->GetInventory())
            coins = inventory->GetCoins();
    }
    // The text sent as characterId is the user guid of the controlled player, and stays empty
    // without one.
    if (CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr) {
        wchar text[GUID_TEXT_CHARS + 1];
        GuidToString(text, arrsize(text), *player->GetUserGuid());
        characterId = text;
    }
    // The client keeps no count of the account's gems: they are given as 0.
    TStrBuf<wchar> stats;
    // Only numbers and the guid's text go in, so nothing needs escaping and the object can be
    // written by hand.
    stats.Printf(u"{\"earnedLevel\":%u, \"effectiveLevel\":%u, \"experience\":%u, \"karma\":%u, \"coins\":%u, "
                 u"\"gems\":%u, \"profession\":%u, \"characterId\":\"%s\"}",
                 level, effectiveLevel, experience, karma, coins, 0u, profession, characterId.c_str());
    WebBrowserCallJs(request.browser, request.onSuccess, stats.Ptr());
}

void WebMethodSellItem(const WebPageRequest& request) {
    if (!RequireParams(request))
        return;
    int64_t itemId = 0;
    int64_t unitPrice = 0;
    int64_t count = 0;
    // The parameters are read in this order, and the first one missing or not a number is reported
    // by its name; the rest are not looked at.
    for (auto [name, value] : {std::pair{"itemId", &itemId}, {"unitPrice", &unitPrice}, {"count", &count}}) {
        if (!ReadNumber(Param(request, Wide(name).c_str()), false, value)) {
            WebBrowserReportMissingParam(request.browser, "SellItem", name);
            return;
        }
    }
    ItemClient::IContext* items = ItemClientContext();
    // The range is tested before the cast: 4294967301 would otherwise be cut to 32 bits and name
    // item 5.
    ItemClient::IItem* item = items && itemId > 0 && itemId <= 0xFFFFFFFF
                                  ? items->GetItem(static_cast<uint32_t>(itemId))
                                  : nullptr;
    MailClient::IContext* mail = MailClientContext();
    // Count must be 1 to 65535 and unitPrice 1 to 4294967295. A bad number, an unknown item and
    // one that cannot be sold all give the page the same answer.
    if (!item || !mail || !mail->CanSellItem(item) || count <= 0 || count > 0xFFFF || unitPrice <= 0 ||
        unitPrice > 0xFFFFFFFF) {
        WebBrowserCallJs(request.browser, request.onError,
                         Quoted(Wide(MailClient::GetResponseName(6)).c_str()).c_str());
        return;
    }
    uint32_t requestId = 0;
    // The id that MailResponse matches comes out of SellItem, so BeginSale has to follow it. On
    // success the page hears nothing yet; its answer comes with the mail module's response.
    if (mail->SellItem(item, static_cast<uint32_t>(count), static_cast<uint32_t>(unitPrice), &requestId))
        request.handler->BeginSale(request.browser, request.onSuccess, request.onError, requestId);
}

void WebMethodRequestItemTooltip(const WebPageRequest& request) {
    if (!RequireParams(request))
        return;
    const wchar* text = Param(request, u"itemid");
    if (!RequireText(text, HasChild(request.params, u"itemid"), "itemid node required", "item node requires an id"))
        return;
    int64_t itemId = 0;
    // Text that is present but not a number is ignored without an answer.
    if (Host(request) && ReadNumber(text, false, &itemId))
        Host(request)->OnItemTooltipRequested(static_cast<uint32_t>(itemId));
}

void WebMethodCancelItemTooltip(const WebPageRequest& request) {
    if (Host(request))
        Host(request)->OnItemTooltipCancelled();
}

void WebMethodRequestTextTooltip(const WebPageRequest& request) {
    if (!RequireParams(request))
        return;
    // The text belongs to the message's tree, so a host that wants to keep it past this call has
    // to copy it.
    const wchar* text = Param(request, u"text");
    if (RequireText(text, HasChild(request.params, u"text"), "text node required", "text node requires a string") &&
        Host(request))
        Host(request)->OnTextTooltipRequested(text);
}

void WebMethodCancelTextTooltip(const WebPageRequest& request) {
    if (Host(request))
        Host(request)->OnTextTooltipCancelled();
}

void WebMethodRequestOpenDefaultBrowser(const WebPageRequest& request) {
    if (!RequireParams(request))
        return;
    const wchar* url = Param(request, u"url");
    if (!RequireText(url, HasChild(request.params, u"url"), "url node required", "url node requires a string"))
        return;
    // The system's opener gets only a well-formed web address.
    const std::string address = WebToUtf8(url);
    std::string origin;
    // Only whether the address has a web origin matters here; the origin itself is not used, and
    // the full address is opened.
    if (!WebUrlOrigin(address.c_str(), &origin)) {
        LogPrintf(LOG_ERROR, "Web browser: a page's address for the default browser is no web address; not opened");
        return;
    }
    UrlOpenText(address.c_str());
}

void WebMethodRegisterCurrencyNotify(const WebPageRequest& request) {
    if (!RequireParams(request))
        return;
    const wchar* gem = Param(request, u"gemNotify");
    const wchar* coin = Param(request, u"coinNotify");
    // One of these two is enough; karmaNotify alone is not.
    if (!gem && !coin) {
        LogPrintf(LOG_SEVERITY_INFO, "Web browser: gemNotify or coinNotify node required");
        return;
    }
    // The host takes coin before gem, the reverse of the order read above. A function the page did
    // not give is passed as null.
    if (Host(request))
        Host(request)->OnCurrencyNotifyRegistered(coin, gem, Param(request, u"karmaNotify"));
}

void WebMethodRegisterInventoryNotify(const WebPageRequest& request) {
    if (!RequireParams(request))
        return;
    const wchar* function = Param(request, u"inventoryNotify");
    if (!function) {
        LogPrintf(LOG_ERROR, "Web browser: inventoryNotify node required");
        return;
    }
    if (Host(request))
        Host(request)->OnInventoryNotifyRegistered(function);
}

void WebMethodErrorShowNetBasic(const WebPageRequest& request) {
    if (!RequireParams(request))
        return;
    int64_t values[4] = {};
    const wchar* const names[4] = {u"errorCode", u"product", u"module", u"line"};
    for (int i = 0; i < 4; ++i) {
        // The first and last values, errorCode and line, are read as signed; product and module as
        // unsigned. One bad value drops the whole request.
        if (!ReadNumber(Param(request, names[i]), i == 0 || i == 3, &values[i])) {
            LogPrintf(LOG_SEVERITY_INFO, "Web browser: Invalid Params: require [errorCode,product,module,line]");
            return;
        }
    }
    // Each value is cut to 16 bits, so an errorCode of -1 reaches the host as 65535.
    if (Host(request))
        Host(request)->OnNetErrorShown({static_cast<uint16_t>(values[0]), static_cast<uint16_t>(values[1]),
                                        static_cast<uint16_t>(values[2]), static_cast<uint16_t>(values[3])});
}

void WebMethodShowCharacter(const WebPageRequest& request) {
    if (!RequireParams(request))
        return;
    float x = 0, y = 0, width = 0, height = 0;
    if (!ReadFloat(Param(request, u"xpos"), &x) || !ReadFloat(Param(request, u"ypos"), &y) ||
        !ReadFloat(Param(request, u"width"), &width) || !ReadFloat(Param(request, u"height"), &height)) {
        LogPrintf(LOG_SEVERITY_INFO, "Web browser: Invalid Params: requires {xpos,ypos,width,height}");
        return;
    }
    // The page gives a corner and a size, the host gets two corners: position 10, 20 with size
    // 100, 50 becomes 10, 20, 110, 70.
    if (Host(request))
        Host(request)->OnCharacterShown({x, y, x + width, y + height});
}

void WebMethodHideCharacter(const WebPageRequest& request) {
    if (Host(request))
        Host(request)->OnCharacterHidden();
}

void WebMethodBuyKarmaItem(const WebPageRequest& request) {
    if (!RequireParams(request))
        return;
    int64_t amount = 0;
    int64_t itemDataId = 0;
    if (!ReadNumber(Param(request, u"amount"), false, &amount) ||
        !ReadNumber(Param(request, u"itemDataId"), false, &itemDataId)) {
        // Both names are reported together, as the test above does not tell which of the two
        // failed.
        WebBrowserReportMissingParam(request.browser, "BuyKarmaItem", "amount and itemDataId");
        LogPrintf(LOG_SEVERITY_INFO, "Web browser: Invalid Params: requires {amount, itemDataId}");
        return;
    }
    Content::IContext* content = ContentContext();
    const Content::IContentDef* def =
        content && itemDataId <= 0xFFFFFFFF ? content->GetItemDef(static_cast<uint32_t>(itemDataId)) : nullptr;
    // The item is looked up before the player, so a wrong id gets its own message even when no
    // player is present.
    if (!def) {
        WebBrowserCallJs(request.browser, request.onError, Quoted(u"cannot find item for specified id").c_str());
        return;
    }
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    if (!player || amount > 0xFFFFFFFF) {
        LogPrintf(LOG_ERROR, "Web browser: a karma purchase without a player or of %lld items is not sent",
                  static_cast<long long>(amount));
        WebBrowserCallJs(request.browser, request.onError, Quoted(u"failed to buy item with karma").c_str());
        return;
    }
    // The handler registers before the purchase is sent, so an answer that comes at once is not
    // missed.
    request.handler->BeginKarmaPurchase(request.browser, request.onSuccess, request.onError, chars);
    player->BuyItem(def, CURRENCY_KARMA, static_cast<uint32_t>(amount));
}

void WebMethodSetUrlForTab(const WebPageRequest& request) {
    if (!RequireParams(request))
        return;
    int64_t tab = 0;
    const wchar* url = Param(request, u"url");
    // A missing address or a tab outside 0 to WEB_TABS - 1 is ignored, with neither a log line nor
    // an answer.
    if (!ReadNumber(Param(request, u"tabId"), false, &tab) || !url || tab < 0 || tab >= WEB_TABS)
        return;
    if (Host(request))
        Host(request)->OnTabUrlSet(static_cast<uint32_t>(tab), url);
}

void WebMethodGetListingPrice(const WebPageRequest& request) {
    int64_t price = 0;
    // Missing params are tested here and not through RequireParams, so the page gets one and the
    // same error for no params, no price and a price out of range. A price of 0 is allowed and
    // gives a fee of 0.
    if (!request.params || !ReadNumber(Param(request, u"price"), false, &price) || price < 0 ||
        price > 0xFFFFFFFF) {
        WebBrowserCallError(request.browser, u"price param missing", request.onError);
        return;
    }
    CJsonApi json;
    json.Begin();
    // The total is the price itself, with the fee not added: at 1.5 percent a price of 100 gives
    // total 100 and fee 2.
    json.WriteUInt(u"total", static_cast<uint32_t>(price));
    json.WriteUInt(u"fee", WebBrowserListingFee(static_cast<uint32_t>(price)));
    json.End();
    WebBrowserCallJs(request.browser, request.onSuccess, json.Buffer().Ptr());
}
