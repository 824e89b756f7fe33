// The console's process-wide state: what more than one window or thread
// needs. Nothing of it is stored anywhere: every run starts from these values.
#include "BrevaneTester.h"

#include <mutex>

int conn = 0;
std::atomic<bool> IsConnected{false};
int globalPort = 34234;
char g_CmdBuffer[20000];

std::atomic<bool> isPaused{false};
String gMyPair;
String gMyTime;
bool showHUD = true;

String modSym, modPrice, modVol, modType, modSL, modSLINT, modTP, modTPINT, modComm, modTS, modBE, modTicket,
    modProfit;
std::atomic<double> modDigits{0.0};
std::atomic<int> modifyThreads{0};

double myGVolume = 0.1;
double myGStopLoss = 0.0;
double myGTakeProfit = 0.0;
int myGIntSL = 0;
int myGIntTP = 0;
String myGComment = "";
int myGTrailStop = 0;
int myGBreakeven = 0;

namespace {

std::mutex textLock;

} // namespace

String CurrentPair()
{
    std::lock_guard<std::mutex> hold(textLock);
    return gMyPair;
}

void SetChartInfo(const String& pair, const String& period)
{
    std::lock_guard<std::mutex> hold(textLock);
    gMyPair = pair;
    gMyTime = period;
}
