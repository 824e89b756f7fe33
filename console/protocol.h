// The texts that travel between the console and the terminal: keywords,
// replies, field orders and number forms. Senders and the dispatcher both
// use this file, so each wire text is written down once.
#pragma once

#include "toolkit/Core.h"

using namespace Upp;

namespace wire {

// ---- Terminal to console ---------------------------------------------------

// The fourteen keywords, in the order in which the dispatcher tests them.
// minFields counts the keyword itself: a message with fewer fields than its
// keyword reads is ignored (no effect, no reply). Each keyword has a row in
// KEYWORDS (protocol.cpp) and a case in the dispatcher's switch; the build
// fails while either is missing.
enum Keyword {
    ERRORMSG, CLOSED, THEINFO, PAUSEYES, PAUSENO, ORDERMESSAGE, UPD, FLUSH,
    ORDER, ZERO, ORCLOSE, MMSGCLOSE, MMSGOPEN, MODDATA, KEYWORD_COUNT,
    NOT_A_KEYWORD = -1
};

struct KeywordInfo {
    const char* text;
    int minFields;
    const char* reply; // nullptr: not answered
};

const KeywordInfo& Info(Keyword k);

// Exact, case-sensitive match of field 0; NOT_A_KEYWORD for anything else
// (the bridge's greeting among them).
Keyword FindKeyword(const String& field0);

// "ORCLOSE" with a market type reads the whole order; with any other type
// only its field 3.
constexpr int ORDER_FIELDS = 11;
constexpr int ORCLOSE_TYPE_FIELDS = 4;

// "MODDATA": the order's thirteen texts in fields 1 to 13, then its pip size.
constexpr int MOD_TEXT_COUNT = 13;
constexpr int MOD_PIP_FIELD = 1 + MOD_TEXT_COUNT;
constexpr int MODDATA_FIELDS = MOD_PIP_FIELD + 1;

// The terminal's six order-type texts (exact, case-sensitive). A market type
// puts a row on the Open (or Closed) list; a pending type has a word of its
// own in the new-order command and stands in the new-order dialog's list, in
// this order.
struct OrderType {
    const char* text;        // "Buy", "Buy Stop", ...
    int side;                // +1 buy side, -1 sell side
    const char* pendingWord; // "BUYSTOP", ...; nullptr for a market type
};
constexpr int ORDER_TYPE_COUNT = 6;
extern const OrderType ORDER_TYPES[ORDER_TYPE_COUNT];

// A market order's type text: a row on the Open (or Closed) list.
bool IsMarketType(const String& type);
// +1 for a buy-side type, -1 for a sell-side one, 0 for any other text.
int OrderSide(const String& type);

// Cuts one received text into messages and each message into fields:
// - two or more "+": cut at every "+", empty pieces dropped; if that leaves
//   more than one piece, each piece is a message;
// - otherwise (or when the cut leaves exactly one piece) the whole text is one
//   message whose field 0 loses its first byte, whatever that byte is;
// - the cut leaving no piece gives no message.
// Fields are cut at "~" with empty fields dropped; nothing is trimmed. A
// message without any field is left out.
Vector<Vector<String>> CutChunk(const char* text);

// A receive that fills the buffer may end inside a message: the bytes from its
// last "+" (not its first byte) are carried to the front of the next receive.
// CompletePart gives the length of the part before them (length itself when
// there is no such "+").
int CompletePart(const char* text, int length);

// Cuts the first `part` bytes of a received text of `length` bytes:
// - a text that starts with a carried tail is cut at every "+": its first byte
//   is the tail's own "+", so there is no byte to lose, and a lone "+" after a
//   whole tail ("+ORDER~...~2.50" then "+") leaves the message as it was sent;
// - any other text is cut as CutChunk cuts the whole of it (the whole decides
//   between cutting at every "+" and one message), so the part before a tail
//   reads each of its messages as cutting the whole receive would.
// The tail itself is then read as a message of its own, even where the whole
// receive cut by itself reads one message: a full receive with a single "+"
// after its first byte ("xUPD~...+ERRORMSG") gives two messages where the same
// bytes cut whole give one. That reading is kept on purpose: in a well-formed
// stream every "+" leads a message.
Vector<Vector<String>> CutCompletePart(const char* text, int length, int part, bool carried);

// The nine cells of an order row: fields 1 to 8 and 10 (field 9 unused).
constexpr int ROW_CELLS = 9;
constexpr int PROFIT_CELL = 8;
extern const int ROW_FIELDS[ROW_CELLS];

// A terminal's number text read as msvcrt's atof reads it ("abc" is 0).
double ReadReal(const char* text);

// ---- Console to terminal ---------------------------------------------------

// Every command goes out as "|" + text; the text after "|" is at most this
// long. Longer commands are refused, never cut.
constexpr int MAX_COMMAND = 511;
constexpr char COMMAND_LEAD = '|';

extern const char* const PAUSE;
extern const char* const TOGGLEHUD;

String SpeedCommand(int speed);
String CloseOrderCommand(const String& ticket);
String ModRequestCommand(const String& ticket);

// The new-order form's values as the dialog reads them: Null (the toolkit's)
// where a field is empty or holds no valid number.
struct NewOrderFields {
    double volume = 0;
    double stopLoss = 0;
    double takeProfit = 0;
    String comment;
    int breakeven = 0;
    int trailStop = 0;
    int slPips = 0;
    int tpPips = 0;
};

// "BUY" or "SELL" for the instant command.
extern const char* const BUY;
extern const char* const SELL;
String InstantOrderCommand(const char* side, const NewOrderFields& f);

// The pending list's entry text ("Buy Stop", ...) as its command word
// ("BUYSTOP", ...); empty for no entry or an unknown one.
String PendingTypeWord(const String& entry);
String PendingOrderCommand(const String& pendingType, const NewOrderFields& f, double pendPrice);

// "MODORDER": the trailing stop comes before the breakeven.
String ModOrderCommand(const String& ticket, double stopLoss, double takeProfit,
                       const String& comment, int trailStop, int breakeven);

// Number forms on the wire: a real as msvcrt's "%.10g", an integer as "%d",
// Null as the empty text.
String RealText(double v);
String IntText(int v);

// Why a command cannot go out, or nullptr when it can: longer than
// MAX_COMMAND, or holding a "|" (the terminal would read two commands).
const char* CommandRefusal(const String& command);

extern const char* const TOO_LONG_TEXT;
extern const char* const HAS_BAR_TEXT;
// The prompt for a command given before the connection was made.
extern const char* const NOT_CONNECTED_TEXT;

} // namespace wire
