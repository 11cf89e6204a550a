// Insert in game: the files a build job wrote, copied into the game's working folders.
// One process-wide instance, GetInsertManager.
#pragma once

#include <windows.h>

#include <string>

#include "CArray.h"
#include "CObject.h"
#include "CString.h"
#include "IdeServices.h"

class CInsertManager : public CObject {
public:
    // Made on the user-interface thread: the folder question is asked there.
    CInsertManager();
    ~CInsertManager() override;
    CInsertManager(const CInsertManager&) = delete;
    CInsertManager& operator=(const CInsertManager&) = delete;

    CString GetAt(int index) const { return m_arrFiles.GetAt(index); }
    // Index of the first name containing the text (case-sensitive), -1 when none.
    int FindFile(const char* text) const;

    // Copies every listed file of the kind (0 compiled scripts, 1 output-unit library,
    // 2 models) into the game and empties the list. Runs on the build worker; a missing game
    // folder is asked for on the user-interface thread. The copies are part of the thread's
    // job change, else of one of their own: all take their places or none does. A disk
    // without room for them is an error naming the file and nothing is copied; a file that
    // cannot be copied is an error naming it and why. False then, and when the question was
    // cancelled (said in the output): nothing more of the job is to go to the game.
    bool InsertFilesInGame(int kind);
    // Before any of a job's files is copied: the game's folder asked for where missing, then,
    // a file at a time, whether a game file a copy would replace (one with other bytes) is to
    // be replaced: Yes, Yes to all, No (that name dropped, its game file kept, said once all are
    // asked) or Cancel (every name dropped, said). False when none is to go.
    bool ChooseFilesForGame(zTGameFiles& kinds);

    // The game (a zTPlatform) whose folder receives the files: Platform, the other game when
    // converting models.
    static int GameForInsert(int platform, int buildMode);
    // The folders below the game root for a kind, e.g. "_work\data\Anims\".
    static CString TargetSubfolder(int kind);
    // A typed game folder as stored: a trailing backslash, nothing from "_work\" on.
    static CString NormaliseGameFolder(CString folder);
    // The path as shown in a line of at most limit characters: head, "\...", tail.
    static CString AbbreviatePath(const CString& path, int limit);
    // Zero-separated path lists ended by an extra zero, each folder + name, sized by content.
    static std::string BuildPathList(const CString& folder, const CStringArray& names);
    // The first target of the path lists that a disk of room free bytes, in clusters of the
    // size, cannot take (what each file adds to the one it replaces counts); empty when all fit.
    static CString FirstTargetWithoutRoom(const std::string& from, const std::string& to, ULONGLONG room,
                                          ULONGLONG cluster);

    CStringArray m_arrFiles;  // names relative to the source folder of their kind

private:
    // On the user-interface thread: CPathInGame for the game; the chosen folder stored and
    // saved. FALSE on Cancel.
    BOOL AskGameFolder(int game, const CString& oldFolder, CString& chosen);
    // The folder of the game that receives the files, asked for where missing; false (the list
    // emptied, said) when the question was cancelled.
    bool GameFolder(CString& folder);
    // On the user-interface thread: the question whether the game file is to be replaced.
    // IDYES, IDC_INSERT_YES_TO_ALL, IDNO or IDCANCEL.
    int AskReplace(const CString& gameFile);
    static LRESULT CALLBACK AskWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWndAsk = nullptr;  // message-only window of the user-interface thread
};

CInsertManager& GetInsertManager();
