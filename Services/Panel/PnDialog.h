#pragma once
// The tool panels' own modal dialogs, made of panel controls: a message box
// (the text, then OK, or Yes and No) and a file chooser (a folder tree, the
// folder's files that match the filter, the file name, OK and Cancel).
//
// Control names a dialog's panel gives its controls: "ok", "yes", "no" and
// "cancel" for its buttons; the chooser's "tree", "files" and "name".

#include "Services/Panel/Panel.h"

#include <string>
#include <vector>

namespace NPanel {

// A message box owned by owner's window (owner may be null); true for OK
// or Yes.
bool DialogMessageBox(CRefObject* owner, const wchar* caption, const wchar* text, bool ask);
// A file chooser starting in folder (the current directory when empty)
// with field as the file name. On OK writes the chosen path (at most
// PANEL_PATH_CHARS characters) to answer and answers true. An open dialog
// accepts only a file that exists; a save dialog's extension is only told
// to the test hook (the caller appends it).
bool DialogChooseFile(CRefObject* owner, uint32_t kind, const wchar* title, const wchar* filter,
                      const wchar* folder, const wchar* field, const wchar* extension, wchar* answer);

// The patterns of a filter text: every "*..." word, split at ';', spaces
// and parentheses; "*" when it has none.
void DialogFilterPatterns(const wchar* filter, std::vector<std::u16string>* patterns);

}  // namespace NPanel
