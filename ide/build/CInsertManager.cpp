// Insert in game: the list of built files and their copy into the game's working folders.
#include "CInsertManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "BuildOptions.h"
#include "CPathInGame.h"
#include "CSolutionConfig.h"
#include "CTavrelinIdeServices.h"
#include "CWinApp.h"
#include "CXTPResourceManager.h"
#include "HostFileSystem.h"
#include "JobGlobals.h"
#include "ResourceIds.h"
#include "YesToAllMessageBox.h"
#include "zCJobChange.h"
#include "zERROR.h"
#include "zFileSystem.h"

namespace {
const char kAskClass[] = "TavrelinInsertAsk";
const UINT WM_ASK_GAME_FOLDER = WM_APP + 1;
const UINT WM_ASK_REPLACE = WM_APP + 2;

struct AskRequest {
    CInsertManager* manager;
    int game;
    CString oldFolder;
    CString chosen;
    BOOL ok = FALSE;
};

// The error of a copy into the target that the disk had no room for: counted, it refuses the
// job's end, so the game's other files and the project's stay as they were.
void ReportNoRoom(const CString& target, const CString& full)
{
    CString format, text, cause;
    XTPResourceManager()->LoadString(&format, IDS_INSERT_COPY_FAILED);
    text.Format(format, static_cast<const char*>(target));
    XTPResourceManager()->LoadString(&format, IDS_FILE_ERROR_NAMED_DISK_FULL);
    cause.Format(format, static_cast<const char*>(full));
    text += " " + cause;
    g_errorReporter.Report(zERR_ERROR, zSTRING(static_cast<const char*>(text)));
}

// An error naming the file and why, errno telling; false.
bool Refused(int operation, const std::string& path)
{
    ReportFileError(operation, zSTRING(path.c_str()), zERR_ERROR);
    return false;
}

// Every folder of the target's path below the game's folder, made where missing.
bool MakeFolders(const std::string& gameFolder, const std::string& target)
{
    for (std::size_t slash = target.find('\\', gameFolder.size()); slash != std::string::npos;
         slash = target.find('\\', slash + 1)) {
        const std::string folder = target.substr(0, slash);
        zTHostFileInfo info;
        if (HostGetInfo(folder, info) && info.isDirectory)
            continue;
        if (!HostMakeDir(folder))
            return Refused(zFILE_OP_CREATE, folder);
    }
    return true;
}

// Through the host functions: in a job the copy waits beside the target for the job's end,
// and reads the job's own new file. False after an error naming the file and why.
bool CopyIntoGame(const std::string& from, const std::string& to)
{
    std::FILE* source = HostOpenFile(from, "rb");
    if (!source)
        return Refused(zFILE_OP_OPEN, from);
    std::FILE* target = HostOpenFile(to, "wb");
    if (!target) {
        const int error = errno;
        std::fclose(source);
        errno = error;
        return Refused(zFILE_OP_CREATE, to);
    }
    char block[65536];
    bool copied = true;
    int operation = zFILE_OP_WRITE;
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, source);
        if (got == 0) {
            copied = !std::ferror(source);
            operation = zFILE_OP_READ;
            break;
        }
        if (std::fwrite(block, 1, got, target) != got) {
            copied = false;
            break;
        }
    }
    // Flushed and checked before the close: Wine's runtime answers fclose with success when
    // the last block it holds does not fit the disk, and the game would get a cut file.
    if (copied && std::fflush(target) != 0) {
        copied = false;
        operation = zFILE_OP_WRITE;
    }
    int error = errno;
    std::fclose(source);
    if (std::fclose(target) != 0 && copied) {
        copied = false;
        operation = zFILE_OP_WRITE;
        error = errno;
    }
    if (copied)
        return true;
    errno = operation == zFILE_OP_READ ? error : WriteFailureErrno(error, zSTRING(to.c_str()));
    return Refused(operation, operation == zFILE_OP_READ ? from : to);
}

bool FolderExists(const CString& folder)
{
    return !folder.IsEmpty() && ::GetFileAttributesA(folder) != INVALID_FILE_ATTRIBUTES;
}

// Whether the copy would replace a game file: a file stands at the target, in the job's view,
// with other bytes than the built one. The job's own file there, or the built file itself, has
// its bytes; a built file that cannot be read is the copy's error to name.
bool WouldReplace(const std::string& from, const std::string& to)
{
    zTHostFileInfo target, source;
    if (!HostGetInfo(to, target) || target.isDirectory || !HostGetInfo(from, source) || source.isDirectory)
        return false;
    if (target.size != source.size)
        return true;
    std::FILE* built = HostOpenFile(from, "rb");
    if (!built)
        return false;
    std::FILE* game = HostOpenFile(to, "rb");
    bool differ = game == nullptr;
    std::vector<char> builtBlock(65536), gameBlock(builtBlock.size());
    while (!differ) {
        const std::size_t got = std::fread(builtBlock.data(), 1, builtBlock.size(), built);
        differ = std::fread(gameBlock.data(), 1, gameBlock.size(), game) != got ||
                 std::memcmp(builtBlock.data(), gameBlock.data(), got) != 0;
        if (got < builtBlock.size())
            break;
    }
    std::fclose(built);
    if (game)
        std::fclose(game);
    return differ;
}

CString SourceFolder(int kind)
{
    CString source;
    if (kind == 0 || kind == 1)
        GetProjectFolder(source);
    else if (kind == 2)
        source = g_solutionConfig.Destination.c_str();
    return source;
}

void SayPlain(const CString& text)
{
    GetTavrelinIdeServices().AddBuildMessage(zMSG_PLAIN, nullptr, zSTRING(static_cast<const char*>(text)), -1, false);
}
}  // namespace

CInsertManager::CInsertManager()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = AskWndProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kAskClass;
    ::RegisterClassA(&wc);
    m_hWndAsk = ::CreateWindowExA(0, kAskClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

CInsertManager::~CInsertManager()
{
    if (m_hWndAsk)
        ::DestroyWindow(m_hWndAsk);
}

int CInsertManager::FindFile(const char* text) const
{
    for (int i = 0; i < m_arrFiles.GetSize(); ++i)
        if (std::strstr(m_arrFiles.GetAt(i), text))
            return i;
    return -1;
}

int CInsertManager::GameForInsert(int platform, int buildMode)
{
    const int game = platform == zPLATFORM_SECOND_GAME ? zPLATFORM_SECOND_GAME : zPLATFORM_FIRST_GAME;
    if (buildMode != zJOB_CONVERT_MODELS)
        return game;
    return game == zPLATFORM_FIRST_GAME ? zPLATFORM_SECOND_GAME : zPLATFORM_FIRST_GAME;
}

CString CInsertManager::TargetSubfolder(int kind)
{
    switch (kind) {
    case 0: return "_work\\data\\Scripts\\_compiled\\";
    case 1: return "_work\\data\\Scripts\\Content\\Cutscene\\";
    case 2: return "_work\\data\\Anims\\";
    default: return "_work\\data\\";
    }
}

CString CInsertManager::NormaliseGameFolder(CString folder)
{
    if (folder.IsEmpty())
        return folder;
    if (folder[folder.GetLength() - 1] != '\\')
        folder += '\\';
    // Only a whole folder named "_work" is cut: D:\My_work\data stays.
    const int work = ("\\" + folder).Find("\\_work\\");
    if (work >= 0)
        folder = folder.Left(work);
    return folder;
}

CString CInsertManager::AbbreviatePath(const CString& path, int limit)
{
    const int length = path.GetLength();
    if (length <= limit)
        return path;
    // A folder's trailing backslash does not end its name: the last part of a game folder as
    // stored ("...\Varnok\") is the folder itself, not nothing.
    const int nameEnd = length > 1 && path[length - 1] == '\\' ? length - 1 : length;
    const int lastSlash = path.Left(nameEnd).ReverseFind('\\');
    const CString last = path.Mid(lastSlash + 1);
    if (limit < last.GetLength())
        return CString();
    // The head: the drive, or the server and share of a network path, and the first folder.
    int start = 0;
    if (path.Left(2) == "\\\\") {
        start = path.Find('\\', 2);
        start = start < 0 ? length : path.Find('\\', start + 1);
    } else {
        start = path.Find('\\');
    }
    int headEnd = start < 0 ? -1 : path.Find('\\', start + 1);
    if (headEnd < 0 || headEnd >= lastSlash)
        headEnd = lastSlash;
    const CString head = path.Left(headEnd < 0 ? 0 : headEnd);
    if (limit < head.GetLength() + last.GetLength() + 5)
        return last;
    // The longest tail after the head, starting at a backslash, that fits beside "\...".
    int tailStart = lastSlash;
    for (int i = lastSlash - 1; i > headEnd; --i)
        if (path[i] == '\\' && head.GetLength() + 4 + (length - i) <= limit)
            tailStart = i;
    return head + "\\..." + path.Mid(tailStart);
}

std::string CInsertManager::BuildPathList(const CString& folder, const CStringArray& names)
{
    std::string list;
    for (int i = 0; i < names.GetSize(); ++i) {
        list += static_cast<const char*>(folder);
        list += static_cast<const char*>(names.GetAt(i));
        list += '\0';
    }
    list += '\0';
    return list;
}

CString CInsertManager::FirstTargetWithoutRoom(const std::string& from, const std::string& to, ULONGLONG room,
                                              ULONGLONG cluster)
{
    // Through the host functions: in a job a file it wrote counts as the job left it.
    const auto clusters = [cluster](const char* path) -> ULONGLONG {
        zTHostFileInfo info;
        if (!HostGetInfo(path, info))
            return 0;
        const ULONGLONG size = static_cast<ULONGLONG>(info.size);
        return cluster > 1 ? (size + cluster - 1) / cluster * cluster : size;
    };
    ULONGLONG needed = 0;
    for (const char *source = from.c_str(), *target = to.c_str(); *source && *target;
         source += std::strlen(source) + 1, target += std::strlen(target) + 1) {
        const ULONGLONG size = clusters(source);
        const ULONGLONG old = clusters(target);
        needed += size > old ? size - old : 0;
        if (needed > room)
            return target;
    }
    return CString();
}

LRESULT CALLBACK CInsertManager::AskWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ASK_GAME_FOLDER) {
        auto* request = reinterpret_cast<AskRequest*>(lParam);
        CWinApp* app = AfxGetApp();
        CPathInGame dialog(request->game, request->oldFolder, app ? app->GetMainWnd() : nullptr);
        request->ok = dialog.DoModal() == IDOK;
        if (request->ok)
            request->chosen = dialog.m_strNewFolder;
        return 0;
    }
    if (message == WM_ASK_REPLACE) {
        CString format, text, yes, yesToAll, no, cancel;
        XTPResourceManager()->LoadString(&format, IDS_INSERT_REPLACE_QUESTION);
        XTPResourceManager()->LoadString(&yes, IDS_INSERT_YES);
        XTPResourceManager()->LoadString(&yesToAll, IDS_INSERT_YES_TO_ALL);
        XTPResourceManager()->LoadString(&no, IDS_INSERT_NO);
        XTPResourceManager()->LoadString(&cancel, IDS_INSERT_CANCEL);
        text.Format(format, reinterpret_cast<const char*>(lParam));
        return YesToAllMessageBox(text, {yes, yesToAll, no, cancel});
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

BOOL CInsertManager::AskGameFolder(int game, const CString& oldFolder, CString& chosen)
{
    AskRequest request{this, game, oldFolder, CString()};
    // Sent, not called: the dialog runs on the thread that made the manager, the worker waits.
    ::SendMessageA(m_hWndAsk, WM_ASK_GAME_FOLDER, 0, reinterpret_cast<LPARAM>(&request));
    if (!request.ok)
        return FALSE;
    chosen = request.chosen;
    (game == zPLATFORM_SECOND_GAME ? g_solutionConfig.PathVarnok2 : g_solutionConfig.PathVarnok) = chosen;
    SaveBuildOptions();
    return TRUE;
}

int CInsertManager::AskReplace(const CString& gameFile)
{
    // Sent, as the folder's question: the box belongs to the main window's thread.
    return static_cast<int>(::SendMessageA(m_hWndAsk, WM_ASK_REPLACE, 0,
                                           reinterpret_cast<LPARAM>(static_cast<const char*>(gameFile))));
}

bool CInsertManager::GameFolder(CString& folder)
{
    const int game = GameForInsert(g_solutionConfig.Platform, g_solutionConfig.BuildMode);
    folder = game == zPLATFORM_SECOND_GAME ? g_solutionConfig.PathVarnok2 : g_solutionConfig.PathVarnok;
    if (FolderExists(folder) || AskGameFolder(game, folder, folder))
        return true;
    m_arrFiles.RemoveAll();
    CString text;
    XTPResourceManager()->LoadString(&text, IDS_INSERT_CANCELLED);
    SayPlain(text);
    return false;
}

bool CInsertManager::ChooseFilesForGame(zTGameFiles& kinds)
{
    const auto dropAll = [&kinds] {
        for (auto& kind : kinds)
            kind.second.clear();
    };
    if (std::all_of(kinds.begin(), kinds.end(), [](const auto& kind) { return kind.second.empty(); }))
        return true;
    CString gameFolder;
    if (!GameFolder(gameFolder)) {
        dropAll();
        return false;
    }
    bool replaceAll = false;
    std::vector<CString> kept;
    for (auto& kind : kinds) {
        const CString source = SourceFolder(kind.first), target = gameFolder + TargetSubfolder(kind.first);
        std::vector<zSTRING> chosen;
        for (const zSTRING& name : kind.second) {
            const CString gameFile = target + name.c_str();
            const int answer = replaceAll || !WouldReplace(static_cast<const char*>(source + name.c_str()),
                                                           static_cast<const char*>(gameFile))
                                   ? IDYES
                                   : AskReplace(gameFile);
            if (answer == IDCANCEL) {
                dropAll();
                CString text;
                XTPResourceManager()->LoadString(&text, IDS_INSERT_CANCELLED);
                SayPlain(text);
                return false;
            }
            if (answer == IDNO) {
                kept.push_back(gameFile);
                continue;
            }
            replaceAll = replaceAll || answer == IDC_INSERT_YES_TO_ALL;
            chosen.push_back(name);
        }
        kind.second.swap(chosen);
    }
    CString format, text;
    XTPResourceManager()->LoadString(&format, IDS_INSERT_KEPT);
    for (const CString& gameFile : kept) {
        text.Format(format, static_cast<const char*>(gameFile));
        SayPlain(text);
    }
    return true;
}

bool CInsertManager::InsertFilesInGame(int kind)
{
    if (m_arrFiles.GetSize() == 0)
        return true;
    CString gameFolder;
    if (!GameFolder(gameFolder))
        return false;

    const CString target = gameFolder + TargetSubfolder(kind);
    const CString source = SourceFolder(kind);

    const std::string from = BuildPathList(source, m_arrFiles);
    const std::string to = BuildPathList(target, m_arrFiles);
    // Nothing is copied onto a disk without room for every file.
    ULARGE_INTEGER room = {};
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    const CString rootFolder = FolderExists(target) ? target : gameFolder;
    if (::GetDiskFreeSpaceExA(rootFolder, &room, nullptr, nullptr)) {
        const ULONGLONG cluster =
            ::GetDiskFreeSpaceA(rootFolder, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)
                ? static_cast<ULONGLONG>(sectorsPerCluster) * bytesPerSector
                : 1;
        const CString full = FirstTargetWithoutRoom(from, to, room.QuadPart, cluster);
        if (!full.IsEmpty()) {
            ReportNoRoom(target, full);
            m_arrFiles.RemoveAll();
            return false;
        }
    }

    // The game's files are all older or all new: in a job the copies are part of its change,
    // else of one of their own.
    std::optional<zCJobChange> own;
    if (!zCJobChange::Active())
        own.emplace();
    const std::string gameRoot = static_cast<const char*>(gameFolder);
    bool copied = true;
    for (const char *fromPath = from.c_str(), *toPath = to.c_str(); copied && *fromPath && *toPath;
         fromPath += std::strlen(fromPath) + 1, toPath += std::strlen(toPath) + 1)
        copied = MakeFolders(gameRoot, toPath) && CopyIntoGame(fromPath, toPath);
    if (own)
        copied = own->Finish() && copied;
    m_arrFiles.RemoveAll();
    return copied;
}

CInsertManager& GetInsertManager()
{
    static CInsertManager manager;
    return manager;
}
