/*
 * Runs a ResetPeer by handing the work to a Python helper through files in a fresh temporary
 * folder. The constructor makes the folder, turns its path into a Unix path with Wine's kernel32
 * export, starts the helper with that path and waits for it to write a port file. Reset writes a
 * reset file and waits for a done file; the destructor calls Reset when a port was read, then
 * deletes the three files and the folder. Any failure in the constructor leaves port_ 0, which
 * Reset treats as nothing to do.
 */
#include "resetpeer.h"

#include "boxdriver.h"
#include "programs.h"

#include <cstdio>
#include <cstdlib>

namespace testkit {

namespace {

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The helper script is installed beside the test programs; Wine reaches the
// Unix side through drive Z: and starts Unix programs by their Z: path.
std::string UnixPath(const std::string& winPath)
{
    std::string s = winPath;
    // For example Z:\home\x\bin becomes /home/x/bin; the drive letter is dropped only for Z:.
    if (s.size() > 2 && (s[0] == 'Z' || s[0] == 'z') && s[1] == ':') s = s.substr(2);
    for (char& c : s) if (c == '\\') c = '/';
    return s;
}

} // namespace

ResetPeer::ResetPeer()
{
    char tmp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, tmp);
    char name[MAX_PATH] = {};
    // GetTempFileNameA creates an empty file with a unique name; deleting it frees that name for a
    // folder.
    GetTempFileNameA(tmp, "rst", 0, name);
    DeleteFileA(name);
    dir_ = name;
    // dir_ stays set even when this fails, so the destructor still tidies up; port_ stays 0.
    if (!CreateDirectoryA(dir_.c_str(), nullptr)) return;

    char full[MAX_PATH] = {};
    GetFullPathNameA(dir_.c_str(), MAX_PATH, full, nullptr);
    // The temporary folder is on drive C: of the prefix; give the helper its
    // Unix name through Wine's own mapping.
    char unixDir[MAX_PATH * 2] = {};
    typedef char*(__cdecl * ToUnix)(const WCHAR*);
    ToUnix toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    WCHAR wfull[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, full, -1, wfull, MAX_PATH);
    // Without that Wine export the constructor stops here with port_ 0.
    if (!toUnix) return;
    char* u = toUnix(wfull);
    if (!u) return;
    lstrcpynA(unixDir, u, sizeof unixDir);
    // The returned Unix name is released on the process heap after being copied.
    HeapFree(GetProcessHeap(), 0, u);

    std::string script = UnixPath(ProgramFolder()) + "/resetpeer.py";
    // The helper is started by its Z: path and gets the folder's Unix path as its one argument.
    std::string cmd = "Z:\\usr\\bin\\python3 " + script + " " + unixDir;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string line = cmd;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return;
    CloseHandle(pi.hThread);
    // Both handles close at once; the helper is reached only through the folder's files.
    CloseHandle(pi.hProcess);
    std::string portFile = dir_ + "\\port";
    if (!WaitUntil([&] { return FileExists(portFile); }, 30000)) return;
    FILE* f = std::fopen(portFile.c_str(), "r");
    if (!f) return;
    int port = 0;
    // A port file without a readable number leaves port_ 0.
    if (std::fscanf(f, "%d", &port) == 1) port_ = port;
    std::fclose(f);
}

bool ResetPeer::Reset(unsigned timeoutMs)
{
    if (dir_.empty() || port_ == 0) return false;
    // The reset file is written once; later calls only wait again for done.
    if (!reset_) {
        FILE* f = std::fopen((dir_ + "\\reset").c_str(), "w");
        if (f) std::fclose(f);
        reset_ = true;
    }
    std::string done = dir_ + "\\done";
    return WaitUntil([&] { return FileExists(done); }, timeoutMs);
}

ResetPeer::~ResetPeer()
{
    if (dir_.empty()) return;
    if (port_ != 0) Reset(5000);
    for (const char* f : {"\\port", "\\reset", "\\done"}) DeleteFileA((dir_ + f).c_str());
    RemoveDirectoryA(dir_.c_str());
}

} // namespace testkit
