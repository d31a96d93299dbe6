#pragma once
// The bridge between a game web page and the game: browsers made here carry
// a message handler that answers the page's method calls (inventory, stats,
// listings, tooltips, the hosting widget's requests) with JavaScript calls
// into the page, and passes everything else the browser reports to the
// hosting widget. Client thread only.

#include "Core/Basics/StrBuf.h"
#include "Core/Basics/Types.h"
#include "Engine/TovekWeb/WebBrowser.h"

#include <string>

namespace WebBrowser {

// The web services and their base addresses (settings).
constexpr uint32_t WEB_SERVICE_CASH_SHOP = 0;
constexpr uint32_t WEB_SERVICE_EXCHANGE = 1;
constexpr uint32_t WEB_SERVICE_TRADING_POST = 2;
constexpr uint32_t WEB_SERVICES = 3;
// Text languages 0 to 3: "en", "ko", "fr", "de".
constexpr uint32_t WEB_LANGUAGES = 4;
// Tabs a page may set the address of.
constexpr uint32_t WEB_TABS = 3;

struct WebNetError {
    uint16_t errorCode;
    uint16_t product;
    uint16_t module;
    uint16_t line;
};

struct WebRect {
    float left;
    float top;
    float right;
    float bottom;
};

// What the hosting widget hears: the browser's own reports, and the page's
// requests the bridge passes on. Every operation defaults to nothing.
class IWebBrowserMessageNotify : public IWebBrowserNotify {
public:
    virtual void OnItemTooltipRequested(uint32_t itemId) { (void)itemId; }
    virtual void OnItemTooltipCancelled() {}
    virtual void OnTextTooltipRequested(const wchar* text) { (void)text; }
    virtual void OnTextTooltipCancelled() {}
    virtual void OnCurrencyNotifyRegistered(const wchar* coinFunction, const wchar* gemFunction,
                                            const wchar* karmaFunction) {
        (void)coinFunction, (void)gemFunction, (void)karmaFunction;
    }
    virtual void OnInventoryNotifyRegistered(const wchar* function) { (void)function; }
    virtual void OnNetErrorShown(const WebNetError& error) { (void)error; }
    virtual void OnCharacterHidden() {}
    virtual void OnCharacterShown(const WebRect& rect) { (void)rect; }
    virtual void OnTabUrlSet(uint32_t tab, const wchar* url) { (void)tab, (void)url; }
    // The browser finished its first page and takes addresses from now on.
    virtual void BrowserReady() {}
};

}  // namespace WebBrowser

// A browser whose page talks to the game, showing url; notify is the hosting
// widget (may be null).
WebBrowser::IWebBrowser* WebBrowserCreate(const wchar* url, WebBrowser::IWebBrowserMessageNotify* notify);
void WebBrowserDestroy(WebBrowser::IWebBrowser* browser);
void WebBrowserSetLanguage(WebBrowser::IWebBrowser* browser, uint32_t language);
// The base address of a service; empty (logged once) when not configured.
// A service's pages are those of its address's origin (scheme, host, port),
// and only when that is https or http on this machine.
void WebBrowserGetServiceUrl(TStrBuf<wchar>* out, uint32_t service);
void WebBrowserSetServiceUrl(uint32_t service, const wchar* url);
// Whether url is of the origin of one of the configured service addresses.
bool WebBrowserIsServiceUrl(const wchar* url);
// Loads url (UTF-8). What the page may ask of the game goes by the origin of
// the document it shows, once that document has committed.
void WebBrowserLoadUrl(WebBrowser::IWebBrowser* browser, const char* url);
// Runs "function && function(argument)" in the page. A function name that is
// not a (dotted) identifier is logged and not called.
void WebBrowserCallJs(WebBrowser::IWebBrowser* browser, const wchar* function, const wchar* argument);
// Calls errorFunction (null: "onError") with message as a string literal.
void WebBrowserCallError(WebBrowser::IWebBrowser* browser, const wchar* message, const wchar* errorFunction);
void WebBrowserReportMissingParam(WebBrowser::IWebBrowser* browser, const char* method, const char* param);
// The fee of a trading-post listing: the price times the configured rate,
// rounded half up, at least 1; 0 for a price of 0.
uint32_t WebBrowserListingFee(uint32_t price);
// The controlled character's inventory items (or its equipped items) as
// {"<listName>": [{"itemId", "dataId", "uses", "count"}, ...]}.
std::u16string WebBrowserItemsJson(const wchar* listName, bool equipment);
// Calls the page function with the inventory's items.
void WebBrowserCallInventoryFunction(WebBrowser::IWebBrowser* browser, const wchar* function);
// Whether a page's function name may be called: an identifier or dotted
// identifiers.
bool WebBrowserIsFunctionName(const wchar* name);
