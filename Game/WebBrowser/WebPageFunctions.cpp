/*
 * Finds the handler for a function name by binary search. The table is sorted in place once, by
 * the start-up entry or an earlier direct call of WebPageFunctionsInit, and a lookup by name
 * asserts that this has happened. Entries do not move after that, so pointers to them stay good.
 */
#include "Game/WebBrowser/WebPageFunctions.h"

#include "Game/WebBrowser/WebBrowserMethods.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"

#include <algorithm>
#include <cstring>

namespace {

// Rows may be written in any order, but their number must equal WEB_PAGE_FUNCTIONS: a missing row
// would leave a null name for strcmp to read.
WebPageFunction s_pageFunctions[WEB_PAGE_FUNCTIONS] = {
    {"GetInventory", WebMethodGetInventory, true},
    {"GetStats", WebMethodGetStats, true},
    {"SellItem", WebMethodSellItem, true},
    {"RequestItemTooltip", WebMethodRequestItemTooltip, false},
    {"CancelItemTooltip", WebMethodCancelItemTooltip, false},
    {"RequestTextTooltip", WebMethodRequestTextTooltip, false},
    {"CancelTextTooltip", WebMethodCancelTextTooltip, false},
    {"RequestOpenDefaultBrowser", WebMethodRequestOpenDefaultBrowser, true},
    {"RegisterCurrencyNotify", WebMethodRegisterCurrencyNotify, true},
    {"RegisterInventoryNotify", WebMethodRegisterInventoryNotify, true},
    {"ErrorShowNetBasic", WebMethodErrorShowNetBasic, false},
    {"ShowCharacter", WebMethodShowCharacter, true},
    {"HideCharacter", WebMethodHideCharacter, false},
    {"BuyKarmaItem", WebMethodBuyKarmaItem, true},
    {"RequestEquipedItems", WebMethodRequestEquipedItems, true},
    {"SetUrlForTab", WebMethodSetUrlForTab, false},
    {"GetListingPrice", WebMethodGetListingPrice, false},
};
bool s_pageFunctionsSorted;

// Used by both the sort and the search, which must agree on the order.
bool NameBefore(const WebPageFunction& a, const WebPageFunction& b) {
    return std::strcmp(a.name, b.name) < 0;
}

StartupExitFn WebPageFunctionsStartup() {
    WebPageFunctionsInit();
    return nullptr;
}
STARTUP_INIT(STARTUP_GAME_WEB_BROWSER, "Game.WebPageFunctions", WebPageFunctionsStartup);

}  // namespace

void WebPageFunctionsInit() {
    if (s_pageFunctionsSorted)
        return;
    std::sort(s_pageFunctions, s_pageFunctions + WEB_PAGE_FUNCTIONS, NameBefore);
    s_pageFunctionsSorted = true;
}

const WebPageFunction* WebPageFunctionFind(const char* name) {
    ASSERTMSG(s_pageFunctionsSorted, "s_pageFunctionsSorted");
    if (!name)
        return nullptr;
    // Only the name is compared; the other two members are filler.
    const WebPageFunction key = {name, nullptr, false};
    WebPageFunction* end = s_pageFunctions + WEB_PAGE_FUNCTIONS;
    const WebPageFunction* found = std::lower_bound(s_pageFunctions, end, key, NameBefore);
    // lower_bound gives the first entry not before name, which need not be equal: "GetStat" lands
    // on "GetStats", and "ZZZ" on end, which must not be read.
    if (found != end && std::strcmp(found->name, name) == 0)
        return found;
    return nullptr;
}

// Does not ask for a sorted table, so before start-up index 0 is the first row as written.
const WebPageFunction* WebPageFunctionGet(uint32_t index) {
    ASSERTMSG(index < WEB_PAGE_FUNCTIONS, "index < WEB_PAGE_FUNCTIONS");
    return &s_pageFunctions[index];
}
