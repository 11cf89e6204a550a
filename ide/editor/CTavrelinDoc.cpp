// CTavrelinDoc: the script document.
#include "CTavrelinDoc.h"

#include <algorithm>
#include <utility>

#include "CTavrelinView.h"
#include "EditorProjectHost.h"
#include "FileWatcher.h"

IMPLEMENT_DYNCREATE(CTavrelinDoc, CScintillaDoc)

namespace {

// The extension of a path without its dot; empty when its last part has none.
CString ExtensionOf(const CString& path)
{
    const int dot = path.ReverseFind('.');
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return dot > slash ? path.Mid(dot + 1) : CString();
}

}  // namespace

CTavrelinDoc::~CTavrelinDoc() { RemoveFileWatch(m_nWatchId); }

void CTavrelinDoc::SetPathName(const char* lpszPathName, BOOL bAddToMRU)
{
    RemoveFileWatch(m_nWatchId);
    m_nWatchId = 0;
    CScintillaDoc::SetPathName(lpszPathName, bAddToMRU);
    // The new name's title keeps the mark of unsaved changes (a script renamed while edited).
    if (IsModified())
        MarkTitle(TRUE);
    WatchFile();
}

void CTavrelinDoc::WatchFile() { m_nWatchId = AddFileWatch(GetPathName(), nullptr, this); }

void CTavrelinDoc::SetModifiedFlag(BOOL bModified)
{
    CScintillaDoc::SetModifiedFlag(bModified);
    MarkTitle(bModified);
}

void CTavrelinDoc::MarkTitle(BOOL bModified)
{
    CString title = GetTitle();
    const int mark = title.Find(" *");
    if (bModified && mark < 0)
        title += " *";
    else if (!bModified && mark >= 0)
        title = title.Left(mark) + title.Mid(mark + 2);
    else
        return;
    SetTitle(title);
}

BOOL CTavrelinDoc::IsChangedOutside() const { return IsFileChangedOutside(m_nWatchId); }

BOOL CTavrelinDoc::OnSaveDocument(const char* lpszPathName)
{
    // A change made outside is not written over without the user's word: its question comes
    // first. Yes takes the outside text instead of the save; No keeps the editor's and saves it,
    // unless the file was written again while the question was open: that write is asked about too.
    while (lpszPathName && GetPathName().CompareNoCase(lpszPathName) == 0 && IsChangedOutside()) {
        const int answer = AskAboutFileChange(m_nWatchId);
        if (answer == 0)
            return FALSE;  // its question is open: that answer decides
        if (answer == IDYES)
            return !IsModified();  // reloaded; a reload that failed keeps the text unsaved
    }
    // The watch goes on over the save with the time it leaves: no new thread per save.
    PauseFileWatch(m_nWatchId);
    const bool notReadBack = std::exchange(m_bNotReadBack, false);  // a save ends it, a failed one not
    const BOOL saved = CScintillaDoc::OnSaveDocument(lpszPathName);
    // Saved under another name (Save As), the watched file is as it was.
    ResumeFileWatch(m_nWatchId, saved && lpszPathName && GetPathName().CompareNoCase(lpszPathName) == 0);
    if (!saved) {
        m_bNotReadBack = notReadBack;
        return FALSE;
    }
    if (auto* script = dynamic_cast<CTavrelinView*>(GetView()))
        script->SetupLexer(lpszPathName);  // keyword lists too, when the lexer changed
    else if (CScintillaView* view = GetView())
        view->SetLexerForExtension(ExtensionOf(lpszPathName));
    if (EditorProjectHost* host = GetEditorProjectHost(); host && lpszPathName)
        host->FileSaved(lpszPathName);
    return TRUE;
}

BOOL CTavrelinDoc::ReloadFromDisk()
{
    if (GetPathName().IsEmpty())
        return FALSE;
    // The open marks the text saved only once it has read it: a file that cannot be opened (the
    // user is told) leaves the editor's text, changes and all, unsaved, and an undo back to the
    // save point does not make it saved: that text is no longer the file's. A read that fails
    // half-way has dropped the text (DeleteContents) and leaves nothing to keep.
    m_bNotReadBack = true;
    if (!CDocument::OnOpenDocument(GetPathName())) {
        if (m_bNotReadBack)
            SetModifiedFlag(TRUE);
        return FALSE;
    }
    FileWatchRead(m_nWatchId);
    UpdateAllViews(nullptr);
    return TRUE;
}

void CTavrelinDoc::DeleteContents()
{
    m_bNotReadBack = false;
    CScintillaDoc::DeleteContents();
}

bool CTavrelinDoc::IsFileGone() const
{
    const CString path = GetPathName();
    return !path.IsEmpty() && ::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES &&
           (::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND);
}

void CTavrelinDoc::SavePointReached()
{
    // The save point stands for the file's text when it was read or saved; with the file gone or
    // not read back, the text at that point exists nowhere else.
    if (m_bNotReadBack || IsFileGone())
        return;
    SetModifiedFlag(FALSE);
}

BOOL CTavrelinDoc::SaveModified()
{
    // A text whose file was removed outside exists nowhere else now: closing it asks, as for
    // changes, and Yes writes the file again.
    if (!IsModified() && IsFileGone())
        SetModifiedFlag(TRUE);
    return CScintillaDoc::SaveModified();
}
