// Library entry, the settings-file dialog and the message-box exports.
#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>

#include "exports.h"
#include "recvstore.h"

namespace {

OPENFILENAMEA ofn;
char szFile[100];

// Room for the terminal folder and for the dialog's starting folder.
const size_t kFolderSize = 2048;

// The current folder, to put back after the dialog: MT4 and the console
// find their files by it. Null when it cannot be read; HeapFree it.
char* CurrentFolder()
{
    DWORD need = GetCurrentDirectoryA(0, nullptr);
    if (need == 0) return nullptr;
    char* folder = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, need + 1));
    if (!folder) return nullptr;
    DWORD got = GetCurrentDirectoryA(need + 1, folder);
    if (got == 0 || got > need) {
        HeapFree(GetProcessHeap(), 0, folder);
        return nullptr;
    }
    return folder;
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    // Only the receive storage that threads made is given back.
    if (reason == DLL_THREAD_DETACH)
        ostrel::ReleaseThreadRecvStorage();
    else if (reason == DLL_PROCESS_DETACH && reserved == nullptr)
        ostrel::ReleaseAllRecvStorage();
    return TRUE;
}

extern "C" {

const char* __stdcall openFileDlg(int folderChoice, const char* terminalFolder)
{
    szFile[0] = '\0';
    const char* given = terminalFolder ? terminalFolder : "";
    size_t len = strnlen(given, kFolderSize);
    if (len >= kFolderSize) return szFile;
    char terminal[kFolderSize] = {};
    memcpy(terminal, given, len);
    char start[kFolderSize] = {};
    int n = snprintf(start, sizeof start, folderChoice == 1 ? "%s\\tester\\files" : "%s\\experts\\files", terminal);
    if (n < 0 || static_cast<size_t>(n) >= kFolderSize) return szFile;

    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = sizeof szFile;
    ofn.lpstrFilter = "Settings File (*.qnmr)\0*.qnmr\0All (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrInitialDir = start;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;

    char* folder = CurrentFolder();
    BOOL chosen = GetOpenFileNameA(&ofn);
    if (folder) {
        SetCurrentDirectoryA(folder);
        HeapFree(GetProcessHeap(), 0, folder);
    }
    // A failed dialog (a path too long for the buffer) leaves other bytes there.
    if (!chosen) szFile[0] = '\0';
    return szFile;
}

int __stdcall MyMessageBox(const char* text)
{
    return MessageBoxA(nullptr, text, "Alert", MB_OK);
}

int __stdcall TestDLL(int value, int showFlag)
{
    if (showFlag == 1)
        MessageBoxA(nullptr, "The DLL Is Functioning Properly", "DLL Message", MB_OK);
    // Doubled without signed overflow: the result wraps.
    return static_cast<int>(static_cast<unsigned>(value) * 2u);
}

} // extern "C"
