// The dispatcher: applies each terminal message of a received text to the
// main window and the process-wide state, and answers the messages that ask
// for a reply. It runs on the receive thread.
#include "BrevaneTester.h"

using namespace wire;

namespace {

void Reply(Keyword k) { sendInfo(Info(k).reply); }

// The terminal's own texts, shown as they stand; the receive thread waits here
// until the user has read them, then answers.
void ShowAndReply(Keyword k, const String& text, const char* caption)
{
    ShowBox(~text, caption);
    Reply(k);
}

// Adds the profit cells of the rows appended since the last call, in row
// order: the same additions as summing every row anew, so the same total to
// the last bit, without reading a thousand rows after each of a thousand
// orders. Rows are only ever appended, or all cleared.
double SumProfits(ArrayCtrl& list, RunningSum& sum)
{
    int count = list.GetCount();
    if (count < sum.rows)
        sum = RunningSum(); // emptied since
    for (; sum.rows < count; ++sum.rows)
        sum.total += ReadReal(~AsString(list.Get(sum.rows, PROFIT_CELL)));
    return sum.total;
}

Color ProfitInk(double total) { return total < 0 ? Red() : Green(); }

bool ReadsEnough(Keyword k, const Vector<String>& f)
{
    if (f.GetCount() < Info(k).minFields)
        return false;
    // An "ORCLOSE" for a market order must also carry its whole row.
    return k != ORCLOSE || !IsMarketType(f[3]) || f.GetCount() >= ORDER_FIELDS;
}

} // namespace

void BrevaneTester::AddRow(ArrayCtrl& list, const Vector<String>& f)
{
    list.GoEnd();
    list.Add(f[ROW_FIELDS[0]], f[ROW_FIELDS[1]], f[ROW_FIELDS[2]], f[ROW_FIELDS[3]], f[ROW_FIELDS[4]],
             f[ROW_FIELDS[5]], f[ROW_FIELDS[6]], f[ROW_FIELDS[7]], f[ROW_FIELDS[8]]);
    list.GoEnd();
}

void BrevaneTester::ShowOpenTotals()
{
    double total = SumProfits(myOpenLayout.openOrders, openSum);
    myOpenLayout.accOrderProfit.SetText(~AsString(total));
    myOpenLayout.accOrderProfit.SetInk(ProfitInk(total));
    myOpenLayout.accOpenOrders.SetText(~AsString(myOpenLayout.openOrders.GetCount()));
}

void BrevaneTester::ShowClosedTotals()
{
    double total = SumProfits(myCloseLayout.closedOrders, closedSum);
    myCloseLayout.accOrderProfit.SetInk(ProfitInk(total));
    myCloseLayout.accOpenOrders.SetText(~AsString(myCloseLayout.closedOrders.GetCount()));
    myCloseLayout.accOrderProfit.SetText(~AsString(total));
}

void BrevaneTester::CheckCommands()
{
    ApplyMessages(CutChunk(g_CmdBuffer));
}

void BrevaneTester::ApplyMessages(const Vector<Vector<String>>& messages)
{
    for (int m = 0; m < messages.GetCount(); ++m) {
        const Vector<String>& f = messages[m];
        Keyword k = FindKeyword(f[0]);
        if (k == NOT_A_KEYWORD || !ReadsEnough(k, f))
            continue;
        switch (k) {
        case ERRORMSG:
        case CLOSED:
        case UPD:
            Reply(k);
            break;
        case THEINFO:
            SetChartInfo(f[1], f[2]);
            myOpenLayout.myOpenPair.SetText(~f[1]);
            myCloseLayout.myClosePair.SetText(~f[1]);
            myPendLayout.myPendPair.SetText(~f[1]);
            myOpenLayout.myOpenTime.SetText(~f[2]);
            myCloseLayout.myCloseTime.SetText(~f[2]);
            myPendLayout.myPendTime.SetText(~f[2]);
            break;
        case PAUSEYES:
            isPaused = true;
            btnPlay.SetLabel(PlayCaption(true));
            break;
        case PAUSENO:
            isPaused = false;
            btnPlay.SetLabel(PlayCaption(false));
            break;
        case ORDERMESSAGE:
        case MMSGCLOSE:
            ShowAndReply(k, f[1], "Response");
            break;
        case MMSGOPEN:
            ShowAndReply(k, f[1], "Error");
            break;
        case FLUSH:
            myOpenLayout.openOrders.Clear();
            openSum = RunningSum();
            myPendLayout.pendOrders.Clear();
            Reply(k);
            break;
        case ORDER:
            AddRow(IsMarketType(f[3]) ? myOpenLayout.openOrders : myPendLayout.pendOrders, f);
            ShowOpenTotals();
            break;
        case ZERO:
            myOpenLayout.accOrderProfit.SetText("N/A");
            myOpenLayout.accOrderProfit.SetInk(Red());
            myOpenLayout.accOpenOrders.SetText("N/A");
            break;
        case ORCLOSE:
            if (IsMarketType(f[3]))
                AddRow(myCloseLayout.closedOrders, f);
            ShowClosedTotals();
            break;
        case MODDATA: {
            ModValues v;
            for (int i = 0; i < MOD_TEXT_COUNT; ++i)
                v.*MOD_TEXTS[i].value = f[1 + i];
            v.modDigits = ReadReal(~f[MOD_PIP_FIELD]);
            StoreModValues(v);
            Modify_thread();
            break;
        }
        // No default: a keyword without a case here is a build error
        // (-Werror=switch).
        case NOT_A_KEYWORD:
        case KEYWORD_COUNT:
            break; // not keywords; skipped above
        }
    }
}
