#pragma once
// The functions a web page in the game's browser may call by name: a table
// of {name, handler}, sorted by name at start-up for binary search.

#include "Core/Basics/Types.h"

constexpr uint32_t WEB_PAGE_FUNCTIONS = 17;

namespace WebBrowser {
class IWebBrowser;
class CBrowserMessageHandler;
}  // namespace WebBrowser
namespace Xml {
class CXmlNode;
}

// One call of a page: its browser and handler, its "params" element and the
// page's success and error functions (each may be null).
struct WebPageRequest {
    WebBrowser::IWebBrowser* browser;
    WebBrowser::CBrowserMessageHandler* handler;
    Xml::CXmlNode* params;
    const wchar* onSuccess;
    const wchar* onError;
};
using WebPageHandler = void (*)(const WebPageRequest& request);

struct WebPageFunction {
    const char* name;
    WebPageHandler handler;
    // Reads the player's data or acts in the game: only for pages of the
    // game's own services.
    bool serviceOnly;
};

// Sorts the table by name, in plain character order; at start-up.
void WebPageFunctionsInit();
// The entry of exactly that name (case counts), or null.
const WebPageFunction* WebPageFunctionFind(const char* name);
// Entry index (below WEB_PAGE_FUNCTIONS) of the table.
const WebPageFunction* WebPageFunctionGet(uint32_t index);
