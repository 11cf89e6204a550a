// Operations over all open documents (of all document templates, in template and document
// order) that project and build commands use.
#pragma once

#include <functional>

#include "CString.h"

class CDocument;

void ForEachOpenDocument(const std::function<void(CDocument*)>& what);
// Every modified document with a path is saved to it (before a build, by project commands); a
// script whose file changed outside asks first (CTavrelinDoc::OnSaveDocument). False when one
// stays unsaved; the path of the first such goes to unsaved when given.
bool SaveModifiedDocuments(CString* unsaved = nullptr);
// The same for the autosave, which leaves a script whose file changed outside unanswered.
void AutoSaveModifiedDocuments();
// Every document whose path is exactly oldPath takes newPath (a script renamed).
void RenameOpenDocument(const char* oldPath, const char* newPath);
// Every document whose path is exactly path is closed (a script removed).
void CloseOpenDocument(const char* path);
// Every document's frame takes the tab-colour rule anew (after the tab colours changed).
void ApplyTabColorsToAll();
