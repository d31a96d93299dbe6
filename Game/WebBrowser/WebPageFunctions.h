#pragma once
// The functions a web page in the game's browser may call by name: a table
// of {name, handler}, sorted by name at start-up for binary search.

#include "Core/Basics/Types.h"

constexpr uint32_t WEB_PAGE_FUNCTIONS = 17;

// Receives the call's parameters; the browser module supplies the bodies.
using WebPageHandler = void (*)(void* browser, const void* params);

struct WebPageFunction {
    const char* name;
    WebPageHandler handler;
};

// Sorts the table by name, in plain character order; at start-up.
void WebPageFunctionsInit();
// The entry of exactly that name (case counts), or null.
const WebPageFunction* WebPageFunctionFind(const char* name);
// Entry index (below WEB_PAGE_FUNCTIONS) of the table.
const WebPageFunction* WebPageFunctionGet(uint32_t index);
