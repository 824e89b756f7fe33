// What a process costs, read from outside it. Under Wine the Win32 answers
// for another process are not kept up to date (its CPU times stand still and
// its private bytes read 0), so the figures come from the Unix side through
// drive Z:, where every Wine process shows its Windows command line.
#pragma once
#include <windows.h>

#include <string>

namespace bench {

// The Unix process id of the one process whose command line ends with
// tail (e.g. "BrevaneTester.exe 40123"); 0 when none is found.
int UnixPidOf(const std::string& tail);

// User plus system CPU time of that Unix process in milliseconds; -1 when
// it cannot be read. 0 stands for this process.
long long CpuMs(int unixPid);

// Its private resident memory (anonymous pages) in kilobytes; -1 when
// unknown.
long long PrivateKb(int unixPid);

// Whether that Unix process still runs (false once it is gone or a zombie,
// which has closed its files).
bool UnixRunning(int unixPid);

// The kernel's state of the loopback TCP socket from localPort to
// remotePort, as /proc/net/tcp numbers it (1 established, 4 FIN sent, 8 FIN
// received ...); 0 when there is no such socket.
int LoopbackTcpState(int localPort, int remotePort);

// Handles open in this process, counted by asking each possible value.
int OpenHandleCount();

} // namespace bench
