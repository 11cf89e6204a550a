// Operations over all open documents.
#include "OpenDocuments.h"

#include <cstring>
#include <vector>

#include "CChildFrame.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CTavrelinDoc.h"
#include "CView.h"
#include "CWinApp.h"

// Visits documents in template order, then in each template's document order; with no application
// object it visits nothing.
void ForEachOpenDocument(const std::function<void(CDocument*)>& what)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // Gathered first: what is done may close documents.
    std::vector<CDocument*> documents;
    for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(t);
        for (POSITION d = docTemplate->GetFirstDocPosition(); d;)
            documents.push_back(docTemplate->GetNextDoc(d));
    }
    for (CDocument* doc : documents)
        what(doc);
}

// Saves through OnSaveDocument; a document that is unmodified or has no path counts as done. When
// every save succeeds, unsaved is left untouched.
bool SaveModifiedDocuments(CString* unsaved)
{
    bool all = true;
    ForEachOpenDocument([&](CDocument* doc) {
        // A document without a path has no file of its own to go to.
        if (!doc->IsModified() || doc->GetPathName().IsEmpty() || doc->OnSaveDocument(doc->GetPathName()))
            return;
        // all is still true only at the first failure, so later failures keep the first path.
        if (all && unsaved)
            *unsaved = doc->GetPathName();
        all = false;
    });
    return all;
}

void AutoSaveModifiedDocuments()
{
    ForEachOpenDocument([](CDocument* doc) {
        // Nobody is there to answer for a file changed outside: it waits for the user's word.
        auto* script = dynamic_cast<CTavrelinDoc*>(doc);
        // Checked before IsModified, so such a script is skipped even when modified; other
        // document types are never held back here.
        if (script && script->IsChangedOutside())
            return;
        if (doc->IsModified() && !doc->GetPathName().IsEmpty())
            doc->OnSaveDocument(doc->GetPathName());
    });
}

void RenameOpenDocument(const char* oldPath, const char* newPath)
{
    ForEachOpenDocument([&](CDocument* doc) {
        // The match is exact and letter-case sensitive, so "C:\\A.d" does not match "c:\\a.d";
        // FALSE keeps the rename out of the recent-file list.
        if (std::strcmp(doc->GetPathName(), oldPath) == 0)
            doc->SetPathName(newPath, FALSE);
    });
}

void CloseOpenDocument(const char* path)
{
    ForEachOpenDocument([&](CDocument* doc) {
        // Every matching document is closed, not only the first.
        if (std::strcmp(doc->GetPathName(), path) == 0)
            doc->OnCloseDocument();
    });
}

void ApplyTabColorsToAll()
{
    ForEachOpenDocument([](CDocument* doc) {
        for (POSITION v = doc->GetFirstViewPosition(); v;) {
            CView* view = doc->GetNextView(v);
            // Views whose parent frame is not a CChildFrame are skipped.
            if (auto* frame = dynamic_cast<CChildFrame*>(view->GetParentFrame())) {
                frame->ApplyTabColorRule();
                // Paints the new colour now rather than at the next paint message.
                frame->UpdateWindow();
            }
        }
    });
}
