/*
 * Ties five keyword tables to their rows in one table set. The getters hand out a table through
 * the set's Built, so a caller need not know whether start-up has run.
 */
#include "Engine/Controls/CtlTextTokens.h"

#include "Engine/Controls/CtlTextTokenRows.h"
#include "Services/TokenTable/TokenTableSet.h"

namespace {

TokenTable s_attr;
TokenTable s_align;
TokenTable s_class;
TokenTable s_symbol;
TokenTable s_tag;
// Constant-initialised like the set below, so a getter called during another file's static
// initialisation already finds the rows.
constinit const CTokenTableEntry s_rows[] = {
    {&s_attr, CTL_TEXT_ATTR_ROWS},
    {&s_align, CTL_TEXT_ALIGN_ROWS},
    {&s_class, CTL_TEXT_CLASS_ROWS},
    {&s_symbol, CTL_TEXT_SYMBOL_ROWS},
    {&s_tag, CTL_TEXT_TAG_ROWS},
};
constinit CTokenTableSet s_tables(s_rows);

TOKEN_TABLE_SET_STARTUP(STARTUP_ENGINE_CONTROLS, "Engine.Controls.CtlTextTokens", s_tables);

}  // namespace

const TokenTable* CtlTextGetAttrTable() {
    return s_tables.Built(&s_attr);
}
const TokenTable* CtlTextGetAlignTable() {
    return s_tables.Built(&s_align);
}
const TokenTable* CtlTextGetClassTable() {
    return s_tables.Built(&s_class);
}
const TokenTable* CtlTextGetSymbolTable() {
    return s_tables.Built(&s_symbol);
}
const TokenTable* CtlTextGetTagTable() {
    return s_tables.Built(&s_tag);
}
