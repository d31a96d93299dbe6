/*
 * Declares the functions that carry out what a page asks of the game, such as reading stats,
 * selling an item or setting a tab's address. They share one signature, so the page function table
 * can hold them side by side and the message handler can call whichever one the page named. None
 * returns a value: an answer, at once or later, reaches the page as a script call.
 */
#pragma once
// The page methods of the web browser bridge, one per entry of the page
// function table.

#include "Game/WebBrowser/WebPageFunctions.h"

void WebMethodGetInventory(const WebPageRequest& request);
void WebMethodGetStats(const WebPageRequest& request);
void WebMethodSellItem(const WebPageRequest& request);
void WebMethodRequestItemTooltip(const WebPageRequest& request);
void WebMethodCancelItemTooltip(const WebPageRequest& request);
void WebMethodRequestTextTooltip(const WebPageRequest& request);
void WebMethodCancelTextTooltip(const WebPageRequest& request);
void WebMethodRequestOpenDefaultBrowser(const WebPageRequest& request);
void WebMethodRegisterCurrencyNotify(const WebPageRequest& request);
void WebMethodRegisterInventoryNotify(const WebPageRequest& request);
void WebMethodErrorShowNetBasic(const WebPageRequest& request);
void WebMethodShowCharacter(const WebPageRequest& request);
void WebMethodHideCharacter(const WebPageRequest& request);
void WebMethodBuyKarmaItem(const WebPageRequest& request);
void WebMethodRequestEquipedItems(const WebPageRequest& request);
void WebMethodSetUrlForTab(const WebPageRequest& request);
void WebMethodGetListingPrice(const WebPageRequest& request);
