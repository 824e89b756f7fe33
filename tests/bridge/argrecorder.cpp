// Stand-in for the programs the library starts. Beside itself it writes
// "<own file name>.<process id>.rec": its command line, its current folder
// and its process id, one per line. When "<own file name>.hold" lies beside
// it, it then waits (a minute at most) for "<own file name>.go" and writes
// "<own file name>.<process id>.done". Its exit code is 3, which a caller
// that waits for it must not take for a failure.
#include <windows.h>
#include <string>

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteAtOnce(const std::string& path, const std::string& text)
{
    std::string tmp = path + ".tmp";
    HANDLE f = CreateFileA(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
    MoveFileExA(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    char folder[4096] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    std::string pid = std::to_string(GetCurrentProcessId());
    std::string base = self;
    WriteAtOnce(base + "." + pid + ".rec", std::string(GetCommandLineA()) + "\n" + folder + "\n" + pid + "\n");
    if (Exists(base + ".hold")) {
        for (int i = 0; i < 6000 && !Exists(base + ".go"); i++) Sleep(10);
        WriteAtOnce(base + "." + pid + ".done", "done\n");
    }
    return 3;
}
