/*
 * Picks the installed alert context, else the store built on first use.
 */
#include "Game/Char/AlertContext.h"

#include "Game/Char/Alert.h"

namespace {

// Never deleted here, so it must outlive its installation.
Alert::IContext* s_installed;

}  // namespace

Alert::CContext* AlertModule() {
    static Alert::CContext s_module;
    return &s_module;
}

Alert::IContext* AlertContext() {
    return s_installed ? s_installed : AlertModule();
}

void AlertContextSet(Alert::IContext* context) {
    s_installed = context;
}
