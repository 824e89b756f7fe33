// The console's process-wide state: what more than one window or thread
// needs. Nothing of it is stored anywhere: every run starts from these values.
#include "BrevaneTester.h"

#include <deque>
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
std::deque<ModValues> modQueue; // one entry per dialog not yet built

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

void StoreModValues(const ModValues& v)
{
    std::lock_guard<std::mutex> hold(textLock);
    modSym = v.modSym;
    modPrice = v.modPrice;
    modVol = v.modVol;
    modType = v.modType;
    modSL = v.modSL;
    modSLINT = v.modSLINT;
    modTP = v.modTP;
    modTPINT = v.modTPINT;
    modComm = v.modComm;
    modTS = v.modTS;
    modBE = v.modBE;
    modTicket = v.modTicket;
    modProfit = v.modProfit;
    modDigits = v.modDigits;
    modQueue.push_back(v);
}

ModValues TakeModValues()
{
    std::lock_guard<std::mutex> hold(textLock);
    if (modQueue.empty()) { // a dialog built without a message: the latest values
        ModValues v;
        v.modSym = modSym;
        v.modPrice = modPrice;
        v.modVol = modVol;
        v.modType = modType;
        v.modSL = modSL;
        v.modSLINT = modSLINT;
        v.modTP = modTP;
        v.modTPINT = modTPINT;
        v.modComm = modComm;
        v.modTS = modTS;
        v.modBE = modBE;
        v.modTicket = modTicket;
        v.modProfit = modProfit;
        v.modDigits = modDigits;
        return v;
    }
    ModValues v = modQueue.front();
    modQueue.pop_front();
    return v;
}

void DropNewestModValues()
{
    std::lock_guard<std::mutex> hold(textLock);
    if (!modQueue.empty())
        modQueue.pop_back();
}
