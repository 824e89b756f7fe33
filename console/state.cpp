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

String ModValues::* const MOD_TEXTS[13] = {
    &ModValues::modSym, &ModValues::modPrice, &ModValues::modVol, &ModValues::modType, &ModValues::modSL,
    &ModValues::modSLINT, &ModValues::modTP, &ModValues::modTPINT, &ModValues::modComm, &ModValues::modTS,
    &ModValues::modBE, &ModValues::modTicket, &ModValues::modProfit,
};

namespace {

// The globals holding the latest message's texts, in the same order.
String* const MOD_GLOBALS[13] = {
    &modSym, &modPrice, &modVol, &modType, &modSL, &modSLINT, &modTP,
    &modTPINT, &modComm, &modTS, &modBE, &modTicket, &modProfit,
};

} // namespace

void StoreModValues(const ModValues& v)
{
    std::lock_guard<std::mutex> hold(textLock);
    for (int i = 0; i < 13; ++i)
        *MOD_GLOBALS[i] = v.*MOD_TEXTS[i];
    modDigits = v.modDigits;
    modQueue.push_back(v);
}

ModValues TakeModValues()
{
    std::lock_guard<std::mutex> hold(textLock);
    if (modQueue.empty()) { // a dialog built without a message: the latest values
        ModValues v;
        for (int i = 0; i < 13; ++i)
            v.*MOD_TEXTS[i] = *MOD_GLOBALS[i];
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
