/*
 * Checks the order of the function table, exact lookup by name, and the sort at start-up. Tests of
 * the fixture work on a table that is already sorted. The start-up test is a plain TEST, because
 * the fixture would sort the table before the unsorted state could be seen.
 */
#include "Game/WebBrowser/WebPageFunctions.h"

#include "Core/Basics/Str.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class WebPageFunctions : public testing::Test {
protected:
    // Runs before each test of the fixture; calls after the first return at once.
    void SetUp() override { WebPageFunctionsInit(); }
};

TEST_F(WebPageFunctions, SortedByPlainCharacterOrder) {
    // Upper-case letters sort before lower-case ones: "GetInventory" before
    // "GetListingPrice" before "GetStats", "RegisterCurrencyNotify" before
    // "RegisterInventoryNotify".
    const char* const sorted[WEB_PAGE_FUNCTIONS] = {
        "BuyKarmaItem",        "CancelItemTooltip",      "CancelTextTooltip",
        "ErrorShowNetBasic",   "GetInventory",           "GetListingPrice",
        "GetStats",            "HideCharacter",          "RegisterCurrencyNotify",
        "RegisterInventoryNotify", "RequestEquipedItems", "RequestItemTooltip",
        "RequestOpenDefaultBrowser", "RequestTextTooltip", "SellItem",
        "SetUrlForTab",        "ShowCharacter",
    };
    for (uint32_t i = 0; i < WEB_PAGE_FUNCTIONS; ++i) {
        EXPECT_STREQ(sorted[i], WebPageFunctionGet(i)->name) << i;
        // Compares pointers: the lookup must return the table's own entry, not just one with an
        // equal name.
        EXPECT_EQ(WebPageFunctionGet(i), WebPageFunctionFind(sorted[i]));
    }
    // A second sort changes nothing.
    WebPageFunctionsInit();
    EXPECT_STREQ("BuyKarmaItem", WebPageFunctionGet(0)->name);
}

TEST_F(WebPageFunctions, FindIsExact) {
    // Lower-case "g" sorts after every capital, so the search runs to the end of the table.
    EXPECT_EQ(nullptr, WebPageFunctionFind("getstats"));
    // The search stops at "GetStats", and only the final comparison turns it down. "GetStatsX" in
    // the same way stops at "HideCharacter".
    EXPECT_EQ(nullptr, WebPageFunctionFind("GetStat"));
    EXPECT_EQ(nullptr, WebPageFunctionFind("GetStatsX"));
    EXPECT_EQ(nullptr, WebPageFunctionFind(""));
    EXPECT_EQ(nullptr, WebPageFunctionFind("ZZZ"));
    EXPECT_EQ(nullptr, WebPageFunctionFind(nullptr));
}

// The program's start-up sorts the table before the browser may look a
// function up.
TEST(WebPageFunctionsStartupDeathTest, StartUpSortsTheTable) {
    // "GetInventory" is the first row as written, so finding it at index 0 shows an unsorted
    // table. WebPageFunctionGet is used because WebPageFunctionFind would assert here.
    TestSupport::ExpectStartUpBuilds([] { return !StrCmp(WebPageFunctionGet(0)->name, "GetInventory"); },
                                     [] {
                                         // May be null, hence the test of sell before its name is
                                         // read.
                                         const WebPageFunction* sell = WebPageFunctionFind("SellItem");
                                         return !StrCmp(WebPageFunctionGet(0)->name, "BuyKarmaItem") && sell &&
                                                !StrCmp(sell->name, "SellItem");
                                     });
}

}  // namespace
