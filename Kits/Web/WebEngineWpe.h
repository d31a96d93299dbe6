#pragma once
// The page engine beneath the browser layer: WPE WebKit, rendering off screen
// into the shared-memory buffers of its fdo backend. Everything runs on the
// thread that calls the API's Update: it iterates the engine's main loop
// without blocking, and each shown window gets at most one frame an Update
// (a hidden or empty window gets none, so its page is not rendered).
//
// Pages talk to the host through two calls the engine gives the top
// document:
//   client.send(message, a, b)            -> IWindowDelegate::OnPageMessage
//   document "client-strings" event       <- IWindow::SendStrings (detail [a, b])
//   document "client-signal" event        <- IWindow::Signal
// and their console lines (and uncaught errors) reach OnConsoleMessage, cut
// to a bounded length. A frame reaches none of these, and a window the page
// opened loses its opener. A call that comes from a document other than the
// one committed last (one that has gone since) is dropped. The host's
// scripts (ExecuteScript, Signal, SendStrings) run in a task of their own,
// so with no click of the player's, and only while the document is of the
// origin committed when they were asked for.
// A document's address is reported committed when its load commits, or when
// it changes within the document; going back or forth in the history
// reports the address it goes to as a load on its way there.
// Only http, https, about, data and blob addresses are loaded.
//
// What a page sends is bounded, so that a page cannot hold the host's
// frame: a call longer than PAGE_MESSAGE_CHARS (its three strings) is
// dropped, and a window takes at most PAGE_MESSAGES_PER_UPDATE calls of at
// most PAGE_MESSAGE_CHARS_PER_UPDATE characters and CONSOLE_LINES_PER_UPDATE
// console lines an Update; the page's side holds back what is over, and
// what is dropped is logged once a kind and counted when the document goes.
// An Update also stops dispatching once its time is up.
// A hidden window's page gets no frames, and its timers (setTimeout,
// setInterval, in frames too) run about once a second until it is shown.
//
// A destroyed window calls its delegate no more; its engine objects go at
// the next Update (or Shutdown), never inside one of the engine's calls,
// since a destroy can come from any delegate callback.

#include "Kits/Web/WebLibrary.h"

namespace Web {

constexpr uint32_t PAGE_MESSAGE_CHARS = 1 << 16;
constexpr uint32_t PAGE_MESSAGES_PER_UPDATE = 16;
constexpr uint32_t PAGE_MESSAGE_CHARS_PER_UPDATE = 1 << 17;
constexpr uint32_t CONSOLE_LINES_PER_UPDATE = 16;

// The loader the client installs (WebLibrarySetLoader): the engine is linked
// in, so the library path is not used. The API object is the process's one;
// Initialise fails (0, logged) when the engine cannot start.
IBrowserApi* WebEngineWpeLoad(const wchar* libraryPath);

}  // namespace Web
