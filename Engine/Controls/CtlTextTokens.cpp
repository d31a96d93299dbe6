#include "Engine/Controls/CtlTextTokens.h"

#include "Core/Common/Startup.h"
#include "Engine/Controls/CtlTextTokenRows.h"

#include <mutex>

namespace {

TokenTable s_attr;
TokenTable s_align;
TokenTable s_class;
TokenTable s_symbol;
TokenTable s_tag;
std::once_flag s_built;

void Build() {
    TokenTableInit(&s_attr, CTL_TEXT_ATTR_ROWS);
    TokenTableInit(&s_align, CTL_TEXT_ALIGN_ROWS);
    TokenTableInit(&s_class, CTL_TEXT_CLASS_ROWS);
    TokenTableInit(&s_symbol, CTL_TEXT_SYMBOL_ROWS);
    TokenTableInit(&s_tag, CTL_TEXT_TAG_ROWS);
}

void Free() {
    s_attr.Free();
    s_align.Free();
    s_class.Free();
    s_symbol.Free();
    s_tag.Free();
}

StartupExitFn Startup() {
    std::call_once(s_built, Build);
    return Free;
}

STARTUP_INIT(STARTUP_ENGINE_CONTROLS, "Engine.Controls.CtlTextTokens", Startup);

template <typename T>
const T* Built(const T* table) {
    std::call_once(s_built, Build);
    return table;
}

}  // namespace

const TokenTable* CtlTextGetAttrTable() {
    return Built(&s_attr);
}
const TokenTable* CtlTextGetAlignTable() {
    return Built(&s_align);
}
const TokenTable* CtlTextGetClassTable() {
    return Built(&s_class);
}
const TokenTable* CtlTextGetSymbolTable() {
    return Built(&s_symbol);
}
const TokenTable* CtlTextGetTagTable() {
    return Built(&s_tag);
}
