/*
 * Holds the protocol's lookup tables and the text work on both sides of the link. Received text
 * goes through CutChunk, or through CompletePart and then CutCompletePart, which share HowToCut's
 * choice and CutAs's cutting. Outgoing commands are built from the form values with RealText and
 * IntText. Senders pass them through CommandRefusal before anything goes out.
 */
#include "protocol.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace wire {

namespace {

// Sized by its rows, so a row missing or left over fails to compile instead
// of reading as an empty keyword.
const KeywordInfo KEYWORDS[] = {
    {"ERRORMSG", 1, "EOK"},
    {"CLOSED", 1, "COK"},
    {"THEINFO", 3, nullptr},
    {"PAUSEYES", 1, nullptr},
    {"PAUSENO", 1, nullptr},
    {"ORDERMESSAGE", 2, "OMOK"},
    {"UPD", 1, "UPDOK"},
    {"FLUSH", 1, "FLUSHOK"},
    {"ORDER", ORDER_FIELDS, nullptr},
    {"ZERO", 1, nullptr},
    {"ORCLOSE", ORCLOSE_TYPE_FIELDS, nullptr},
    {"MMSGCLOSE", 2, "MMSGCLOSEOK"},
    {"MMSGOPEN", 2, "MMSGOPENOK"},
    {"MODDATA", MODDATA_FIELDS, nullptr},
};
static_assert(std::size(KEYWORDS) == KEYWORD_COUNT, "one row per Keyword, in its order");

// Split drops empty fields, so a text such as "~~" leaves nothing and adds no message. With
// dropFirstByte, "xUPD~5" gives the fields "UPD" and "5".
void AddFields(Vector<Vector<String>>& messages, const String& text, bool dropFirstByte)
{
    Vector<String> fields = Split(text, '~');
    if (fields.IsEmpty())
        return;
    if (dropFirstByte)
        fields[0] = fields[0].Mid(1);
    messages.Add(fields);
}

} // namespace

// Cell i shows field ROW_FIELDS[i], so the profit cell (8) reads field 10.
const int ROW_FIELDS[ROW_CELLS] = {1, 2, 3, 4, 5, 6, 7, 8, 10};

// Valid only for k below KEYWORD_COUNT: NOT_A_KEYWORD has to be tested for before this is called.
const KeywordInfo& Info(Keyword k) { return KEYWORDS[k]; }

// Linear scan in enum order, so the first exact match wins.
Keyword FindKeyword(const String& field0)
{
    for (int k = 0; k < KEYWORD_COUNT; ++k)
        if (field0 == KEYWORDS[k].text)
            return Keyword(k);
    return NOT_A_KEYWORD;
}

const OrderType ORDER_TYPES[ORDER_TYPE_COUNT] = {
    {"Buy", +1, nullptr},
    {"Sell", -1, nullptr},
    {"Buy Stop", +1, "BUYSTOP"},
    {"Buy Limit", +1, "BUYLIMIT"},
    {"Sell Stop", -1, "SELLSTOP"},
    {"Sell Limit", -1, "SELLLIMIT"},
};

namespace {

// Points into the static table, which lives as long as the program; nullptr for an unknown text.
const OrderType* FindOrderType(const String& text)
{
    for (const OrderType& t : ORDER_TYPES)
        if (text == t.text)
            return &t;
    return nullptr;
}

} // namespace

bool IsMarketType(const String& type)
{
    const OrderType* t = FindOrderType(type);
    return t && !t->pendingWord;
}

int OrderSide(const String& type)
{
    const OrderType* t = FindOrderType(type);
    return t ? t->side : 0;
}

namespace {

// How CutChunk reads a text (see protocol.h).
enum class Cut { AT_EVERY_PLUS, ONE_MESSAGE, NOTHING };

// A piece is a run of bytes without "+". "+A+B" has two "+" and two pieces, so it is cut at every
// "+". "xUPD~1" has no "+", so it is one message. "++" has no pieces, so nothing is cut.
Cut HowToCut(const char* text, int length)
{
    int plus = 0, pieces = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '+')
            ++plus;
        else if (i == 0 || text[i - 1] == '+')
            ++pieces;
    }
    if (plus < 2)
        return Cut::ONE_MESSAGE;
    if (pieces == 0)
        return Cut::NOTHING;
    return pieces > 1 ? Cut::AT_EVERY_PLUS : Cut::ONE_MESSAGE;
}

Vector<Vector<String>> CutAs(Cut how, const String& text)
{
    Vector<Vector<String>> messages;
    // Empty pieces are dropped by Split, so "+A++B" gives the two messages A and B.
    if (how == Cut::AT_EVERY_PLUS) {
        Vector<String> pieces = Split(text, '+');
        for (int i = 0; i < pieces.GetCount(); ++i)
            AddFields(messages, pieces[i], false);
    }
    else if (how == Cut::ONE_MESSAGE)
        AddFields(messages, text, true);
    return messages;
}

} // namespace

Vector<Vector<String>> CutChunk(const char* text)
{
    int length = int(strlen(text));
    return CutAs(HowToCut(text, length), String(text, length));
}

int CompletePart(const char* text, int length)
{
    // The loop stops before index 0, so a "+" in the first byte is never taken as the start of a
    // tail. Example: length 10 with the last "+" at byte 6 returns 6, and 4 bytes are carried.
    for (int i = length - 1; i > 0; --i)
        if (text[i] == '+')
            return i;
    return length;
}

Vector<Vector<String>> CutCompletePart(const char* text, int length, int part, bool carried)
{
    // HowToCut looks at all `length` bytes, but only the first `part` bytes are cut.
    return CutAs(carried ? Cut::AT_EVERY_PLUS : HowToCut(text, length), String(text, part));
}

double ReadReal(const char* text) { return Atof(text); }

// ---- Console to terminal ---------------------------------------------------

const char* const PAUSE = "PAUSE";
const char* const TOGGLEHUD = "TOGGLEHUD";
const char* const BUY = "BUY";
const char* const SELL = "SELL";

const char* const TOO_LONG_TEXT = "Command too long to send (over 511 characters).";
const char* const NOT_CONNECTED_TEXT = "Must be connected to MT4 to send orders or commands!";
const char* const HAS_BAR_TEXT =
    "The text holds a \"|\", which would split the command in two at the terminal. Nothing was sent.";

String RealText(double v) { return AsString(v); }
String IntText(int v) { return AsString(v); }

String SpeedCommand(int speed) { return "SPEED~" + IntText(speed); }
String CloseOrderCommand(const String& ticket) { return "CLOSEORDER~" + ticket; }
String ModRequestCommand(const String& ticket) { return "MODREQUEST~" + ticket; }

namespace {

// Breakeven and trailing stop of a new order: 0 when empty or negative.
String NonNegative(int v) { return IntText(IsNull(v) || v < 0 ? 0 : v); }

// An empty comment goes out as "[NULL]" rather than as nothing between two "~".
String CommentText(const String& comment) { return comment.IsEmpty() ? String("[NULL]") : comment; }

// Fields 3 to 9 of both new-order commands.
String OrderBody(const NewOrderFields& f)
{
    // Example: volume 0.1, both prices 0, an empty comment, a Null breakeven and a trailing stop
    // of 5 give "0.1~0~0~[NULL]~0~0~5".
    return RealText(f.volume) + "~" + RealText(f.stopLoss) + "~" + RealText(f.takeProfit) + "~" +
           CommentText(f.comment) + "~0~" + NonNegative(f.breakeven) + "~" + NonNegative(f.trailStop);
}

} // namespace

String InstantOrderCommand(const char* side, const NewOrderFields& f)
{
    // Null pips fields go out as empty texts after the last two "~".
    return String("NEWORDER~INSTANT~") + side + "~" + OrderBody(f) + "~" + IntText(f.slPips) + "~" +
           IntText(f.tpPips);
}

String PendingTypeWord(const String& entry)
{
    const OrderType* t = FindOrderType(entry);
    // Also empty for a market entry such as "Buy", which has no pendingWord.
    return t && t->pendingWord ? String(t->pendingWord) : String();
}

String PendingOrderCommand(const String& pendingType, const NewOrderFields& f, double pendPrice)
{
    return "NEWORDER~PEND~" + pendingType + "~" + OrderBody(f) + "~" + RealText(pendPrice) + "~" +
           IntText(f.slPips) + "~" + IntText(f.tpPips);
}

String ModOrderCommand(const String& ticket, double stopLoss, double takeProfit, const String& comment,
                       int trailStop, int breakeven)
{
    // Unlike the new-order commands, the comment goes out as it stands, and an empty one stays
    // empty.
    return "MODORDER~" + ticket + "~" + RealText(stopLoss) + "~" + RealText(takeProfit) + "~" + comment + "~" +
           IntText(trailStop) + "~" + IntText(breakeven);
}

const char* CommandRefusal(const String& command)
{
    // The length test comes first, so a text that is too long and also holds a "|" is reported as
    // too long.
    if (command.GetLength() > MAX_COMMAND)
        return TOO_LONG_TEXT;
    if (command.Find('|') >= 0)
        return HAS_BAR_TEXT;
    return nullptr;
}

} // namespace wire
