#include "Kits/Web/WebLibrary.h"

namespace Web {

namespace {

BrowserLibraryLoader s_loader = nullptr;

}  // namespace

void WebLibrarySetLoader(BrowserLibraryLoader loader) {
    s_loader = loader;
}

IBrowserApi* WebLibraryLoad(const wchar* libraryPath) {
    return s_loader ? s_loader(libraryPath) : nullptr;
}

void WebLibraryUnload(IBrowserApi* api) {
    (void)api;  // the loader's object stays the loader's
}

}  // namespace Web
