/*
 * Starts one simterm.exe per SimRun with absolute log and stop-file paths, so they hold whatever
 * the terminal's working folder is; Stop and Exit reach that process only through the stop file
 * and its handle.
 */
#include "simrun.h"

#include "screenshot.h"

#include <fstream>

namespace testkit {

std::string FullPath(const std::string& path)
{
    char buf[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
    // A result of MAX_PATH or more means the buffer was too small; the input is then returned
    // unchanged.
    return n > 0 && n < sizeof buf ? std::string(buf, n) : path;
}

std::string Quote(const std::string& s)
{
    return "\"" + s + "\"";
}

SimRun::SimRun(const std::string& n, const std::string& args, const std::string& folder)
    : name(n), log(FullPath(ArtifactPath(n + ".log"))), stopFile(FullPath(ArtifactPath(n + ".stop")))
{
    // Files left by an earlier run of the same name are removed first, so the log starts empty and
    // no stop request is pending.
    DeleteFileA(log.Path().c_str());
    DeleteFileA(stopFile.c_str());
    proc = Process::Start(folder + "\\simterm.exe",
                          "--log " + Quote(log.Path()) + " --stop-file " + Quote(stopFile) + " " + args, folder);
}

void SimRun::Stop() const
{
    std::ofstream(stopFile).put('x');
}

long SimRun::Exit(DWORD timeoutMs) const
{
    DWORD code = 0;
    return proc.WaitExit(timeoutMs, &code) ? long(code) : -1;
}

} // namespace testkit
