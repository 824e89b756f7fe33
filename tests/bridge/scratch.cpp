#include "scratch.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "boxdriver.h"

namespace {

// Deletes depth first, files and subfolders before the folder itself; failures are ignored.
void RemoveTree(const std::string& dir)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            std::string path = dir + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else DeleteFileA(path.c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

// Example: "C:\t\a.exe" gives "C:\t"; a path with no backslash gives the empty string.
std::string Folder(const std::string& path)
{
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

std::string BuildBin()
{
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    return Folder(self);
}

Scratch::Scratch()
{
    static int counter = 0;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    char longTemp[MAX_PATH] = {};
    // Expands a short (8.3) temp path to its long form; on failure the path is kept as given.
    if (GetLongPathNameA(temp, longTemp, MAX_PATH) == 0) lstrcpyA(longTemp, temp);
    std::string base = longTemp;
    if (!base.empty() && base.back() == '\\') base.pop_back();
    dir_ = base + "\\ostrel-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    // Clears a folder left by an earlier process that had the same id.
    RemoveTree(dir_);
    CreateDirectoryA(dir_.c_str(), nullptr);
}

Scratch::~Scratch() { RemoveTree(dir_); }

bool Scratch::Put(const std::string& built, const std::string& name) const
{
    std::string to = Path(name);
    // Creates only the immediate parent folder, so a name holds at most one subfolder level.
    CreateDirectoryA(Folder(to).c_str(), nullptr);
    return CopyFileA((BuildBin() + "\\" + built).c_str(), to.c_str(), FALSE) != 0;
}

bool Scratch::Touch(const std::string& name) const
{
    std::ofstream f(Path(name));
    return f.good();
}

bool Scratch::Exists(const std::string& name) const
{
    return GetFileAttributesA(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<Record> Records(const std::string& exePath)
{
    std::vector<Record> runs;
    WIN32_FIND_DATAA fd;
    // Matches names such as "rec.exe.4321.rec" next to the program.
    HANDLE h = FindFirstFileA((exePath + ".*.rec").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return runs;
    do {
        std::ifstream f(Folder(exePath) + "\\" + fd.cFileName);
        Record r;
        std::string pid;
        std::getline(f, r.commandLine);
        std::getline(f, r.folder);
        std::getline(f, pid);
        r.pid = static_cast<DWORD>(strtoul(pid.c_str(), nullptr, 10));
        // A record whose writer still holds it open (Wine's rename keeps the
        // file open a moment) is read on the next look.
        if (r.pid != 0) runs.push_back(r);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return runs;
}

std::vector<Record> WaitForRecords(const std::string& exePath, size_t count)
{
    std::vector<Record> runs;
    // Re-reads every file on each poll; on timeout it returns the last read, which may hold fewer
    // than count.
    testkit::WaitUntil([&] { return (runs = Records(exePath)).size() >= count; }, 60000);
    return runs;
}

bool WaitEnded(const std::vector<Record>& runs)
{
    bool all = true;
    for (const Record& r : runs) {
        HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, r.pid);
        if (!p) continue; // already gone
        // Waits up to 30 s for each process in turn.
        if (WaitForSingleObject(p, 30000) != WAIT_OBJECT_0) all = false;
        CloseHandle(p);
    }
    return all;
}

std::string Parameters(const std::string& commandLine)
{
    size_t end;
    if (!commandLine.empty() && commandLine[0] == '"') {
        end = commandLine.find('"', 1);
        end = end == std::string::npos ? commandLine.size() : end + 1;
    } else {
        end = commandLine.find(' ');
        if (end == std::string::npos) end = commandLine.size();
    }
    // Example: "\"C:\a b\rec.exe\" 8" ends past the closing quote and gives "8"; "rec.exe" alone
    // gives "".
    return end < commandLine.size() ? commandLine.substr(end + 1) : std::string();
}

bool SameFolder(std::string a, std::string b)
{
    for (std::string* s : {&a, &b})
        if (!s->empty() && s->back() == '\\') s->pop_back();
    // Compares without regard to case after one trailing backslash is dropped from each.
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}
