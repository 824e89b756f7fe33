// A scratch folder of one test, with copies of the built programs under the
// names the library starts, and the records that the stand-in program
// (argrecorder) leaves there.
#pragma once
#include <winsock2.h> // before windows.h, for tests that also use sockets
#include <windows.h>
#include <string>
#include <vector>

class Scratch {
public:
    Scratch();
    ~Scratch();
    const std::string& dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + "\\" + name; }

    // Copies a program of the build folder into the scratch folder as name
    // (which may hold a subfolder, created on demand).
    bool Put(const std::string& built, const std::string& name) const;
    // Creates an empty file.
    bool Touch(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::string dir_;
};

// What one run of the stand-in program recorded.
struct Record {
    std::string commandLine;
    std::string folder;
    DWORD pid = 0;
};

// Every run recorded so far by the stand-in at exePath.
std::vector<Record> Records(const std::string& exePath);

// Waits (guarded) until the stand-in at exePath has recorded count runs.
std::vector<Record> WaitForRecords(const std::string& exePath, size_t count = 1);

// Waits (guarded) until each recorded process has ended; false if one has not.
bool WaitEnded(const std::vector<Record>& runs);

// The parameter text of a command line: what follows the program (quoted or
// not) and the one blank after it.
std::string Parameters(const std::string& commandLine);

// The folder of the running test program.
std::string BuildBin();

// Same folder, spelled either way round (case, trailing backslash).
bool SameFolder(std::string a, std::string b);
