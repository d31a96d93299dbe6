#pragma once
// The demo's web pages: a trading post, a store and an account page of our
// own, served on loopback beside the demo's servers, and the settings lines
// that point the client's trading post and store at them.

#include <string>

namespace Road {

// Starts the page server on first use (it serves until the process ends)
// and gives the settings lines of its addresses; empty when it cannot listen.
std::string WebPagesSettings();
// The account page's address (for the content), empty when the server
// cannot listen.
std::u16string WebAccountPage();
// The page at the path, the item names of the demo filled in; empty for a
// path without one.
std::string WebPageBody(const std::string& path);

}  // namespace Road
