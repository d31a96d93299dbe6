#include "Tests/Road/RoadPeersWeb.h"

#include "Core/Platform/Common/Mem.h"

#include <cstring>
#include <memory>
#include <string>

#include "Tests/Demo/DemoIds.h"
#include "Tests/Demo/DemoTexts.h"
#include "Tests/Peers/HttpServer/HttpServer.h"

namespace Road {

namespace {

// What the trading post's tabs show: the browse tab at the base, the others
// under it.
const char TRADING_POST[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>Trading Post</title><style>
body { margin: 0; font: 15px sans-serif; background: #2b2118; color: #f0e2c0; }
header { background: #6b4a22; padding: 10px 16px; font-size: 22px; }
main { padding: 12px 16px; }
li { padding: 3px 0; }
.note { color: #b9a57c; }
</style></head><body>
<header id="title">Trading Post</header>
<main>
<p id="tab" class="note"></p>
<h3>Your bags</h3>
<ul id="items"><li class="note">Asking the game for your items...</li></ul>
<p class="note">No other traders are in the demo; what you list here stays yours.</p>
</main>
<script>
const names = ITEM_NAMES;
const tabs = {'/tp': 'Browse the listings', '/tp/sell': 'Sell an item', '/tp/me': 'My listings'};
document.getElementById('tab').textContent = tabs[location.pathname] || 'Trading Post';
function showItems(answer) {
  const list = document.getElementById('items');
  list.textContent = '';
  const items = (answer && answer.inventoryItems) || [];
  if (!items.length) list.innerHTML = '<li class="note">Your bags are empty.</li>';
  for (const item of items) {
    const row = document.createElement('li');
    const name = names[item.dataId] || 'Unknown item';
    row.textContent = item.count > 1 ? name + ' \u00d7 ' + item.count : name;
    list.appendChild(row);
  }
}
function onError(text) { document.getElementById('items').textContent = String(text); }
if (window.client)
  client.send('<m><name>GetInventory</name><onsuccess>showItems</onsuccess><onerror>onError</onerror></m>');
</script></body></html>
)HTML";

// The road test recognises this page by its header colour #24507a, and the trading post by
// #6b4a22, and wants more than 10000 pixels near it; a new colour or a much smaller band fails
// that test. Without window.client the script sends nothing and the level line stays empty.
const char STORE[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>Gem Store</title><style>
body { margin: 0; font: 15px sans-serif; background: #14202e; color: #dde8f5; }
header { background: #24507a; padding: 10px 16px; font-size: 22px; }
main { padding: 12px 16px; }
.offer { display: inline-block; width: 150px; margin: 6px; padding: 10px; background: #1f3550; }
.note { color: #90a8c2; }
</style></head><body>
<header>Gem Store</header>
<main>
<p id="who" class="note"></p>
<div class="offer">Traveller's Cloak<br><b>120 gems</b></div>
<div class="offer">Lantern of the Vale<br><b>80 gems</b></div>
<div class="offer">Bag Slot Expansion<br><b>200 gems</b></div>
<p class="note">The demo sells nothing: these offers only show the page.</p>
</main>
<script>
function showStats(stats) {
  document.getElementById('who').textContent = 'Level ' + stats.earnedLevel + ', ' + stats.gems + ' gems';
}
if (window.client)
  client.send('<m><name>GetStats</name><onsuccess>showStats</onsuccess></m>');
</script></body></html>
)HTML";

// Has no script, so it asks the game for nothing. The road test looks for "Your Account" in the
// reply.
const char ACCOUNT[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>Your Account</title><style>
body { margin: 0; font: 15px sans-serif; background: #1d2420; color: #e4ecd8; }
header { background: #3f5a34; padding: 10px 16px; font-size: 22px; }
main { padding: 12px 16px; }
td { padding: 3px 12px 3px 0; }
.note { color: #a9b89a; }
</style></head><body>
<header>Your Account</header>
<main>
<table>
<tr><td>E-mail</td><td>ann@example.test</td></tr>
<tr><td>Characters</td><td>on the game's character list</td></tr>
</table>
<p class="note">The demo keeps one account; nothing about it can be changed here.</p>
</main>
</body></html>
)HTML";

// The demo items' names by their data ids, as a script's object.
std::string ItemNamesScript() {
    std::string names = "{";
    const auto& texts = Demo::DemoTexts();
    for (uint32_t item = Demo::ITEM_SWORD; item <= Demo::ITEM_BAG; ++item) {
        // Item ids and name texts run in parallel: id 1105 is 5 past the sword's 1100, so its name
        // is the text 5 after the first. An id without a text is left out, and the page then shows
        // "Unknown item".
        const auto found = texts.find(Demo::TEXT_ITEM_NAME_FIRST + (item - Demo::ITEM_SWORD));
        if (found == texts.end())
            continue;
        // A size above 1 means an entry already follows the opening brace, so a comma is due.
        names += (names.size() > 1 ? ", " : "") + std::to_string(item) + ": '";
        // A quote or backslash would end or alter the single-quoted script string, so both become
        // spaces, as does each UTF-16 unit outside ASCII.
        for (const char16_t c : found->second)
            names += c < 0x80 && c != u'\'' && c != u'\\' ? static_cast<char>(c) : ' ';
        names += "'";
    }
    return names + "}";
}

Peers::HttpServerReply Page(const Peers::HttpServerRequest& request) {
    // For "GET /tp/sell?x=1 HTTP/1.1" start is 4 and the query mark is at 12, which gives
    // "/tp/sell". With no space at all, npos + 1 wraps to 0 and the text is read from its
    // beginning.
    const size_t start = request.head.find(' ') + 1;
    const std::string text = WebPageBody(request.head.substr(start, request.head.find_first_of(" ?", start) - start));
    Peers::HttpServerReply reply;
    if (text.empty()) {
        reply.bytes = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        return reply;
    }
    reply.bytes = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                  "Content-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text;
    return reply;
}

Peers::CHttpServer* Server() {
    // One server for the process, never destroyed: its thread outlives every
    // client's memory start and end, so it and its blocks live in the C heap.
    static Peers::CHttpServer* s_server = [] {
        // The switch covers just the construction; the earlier setting is put back right after it.
        const bool previous = MemSetGlobalNewToSystem(true);
        auto* server = new Peers::CHttpServer(Page);
        MemSetGlobalNewToSystem(previous);
        return server;
    }();
    // Listening is checked on each call, but a server that failed to listen is not built again.
    return s_server->IsListening() ? s_server : nullptr;
}

std::string Base() {
    const Peers::CHttpServer* server = Server();
    return server ? "http://127.0.0.1:" + std::to_string(server->GetPort()) : std::string();
}

}  // namespace

std::string WebPageBody(const std::string& path) {
    std::string text;
    // The slash in the prefix keeps a path such as "/tpx" from matching. All tabs share one text,
    // whose script picks the tab's words from location.pathname.
    if (path == "/tp" || path.rfind("/tp/", 0) == 0)
        text = TRADING_POST;
    else if (path == "/store" || path == "/exchange")
        text = STORE;
    else if (path == "/account")
        text = ACCOUNT;
    // Only the trading post holds this placeholder; the other pages and the empty text pass
    // through unchanged.
    if (const size_t at = text.find("ITEM_NAMES"); at != std::string::npos)
        text.replace(at, strlen("ITEM_NAMES"), ItemNamesScript());
    return text;
}

std::string WebPagesSettings() {
    const std::string base = Base();
    if (base.empty())
        return std::string();
    return "[Game.WebBrowser]\ntradingPost = " + base + "/tp\ncashShop = " + base + "/store\nexchange = " + base +
           "/exchange\n";
}

std::u16string WebAccountPage() {
    const std::string base = Base();
    const std::string page = base.empty() ? std::string() : base + "/account";
    // Widening byte by byte is enough because the address is plain ASCII.
    return std::u16string(page.begin(), page.end());
}

}  // namespace Road
