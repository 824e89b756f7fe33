/*
 * Converts between the console's text and the order book's types. Received text is cut by
 * SplitCommands into "|"-led commands and by SplitFields into "~" fields. The Parse functions then
 * turn those fields into OrderRequest, ModifyRequest, ticket or speed values, and report the first
 * bad field as an error. Outgoing messages are built by Message as "+KEYWORD~field~...", with
 * every field except the keyword passed through Field. ReplyTracker pairs each sent message that
 * expects an answer with the reply it owes, in the order sent.
 */
#include "protocol.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace simterm {

// Example: "ab|X~1||Y" gives stray "ab" and commands "X~1", "" and "Y"; text with no "|" is all
// stray and yields no commands.
std::vector<std::string> SplitCommands(const std::string& chunk, std::string* stray)
{
    std::vector<std::string> out;
    size_t bar = chunk.find('|');
    if (stray)
        *stray = chunk.substr(0, bar);
    while (bar != std::string::npos) {
        const size_t next = chunk.find('|', bar + 1);
        // The last command runs to the end of the text; a trailing "|" yields one empty command.
        out.push_back(chunk.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1));
        bar = next;
    }
    return out;
}

// Always returns at least one field: "" gives [""] and "A~~B" gives "A", "", "B".
std::vector<std::string> SplitFields(const std::string& command)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t tilde = command.find('~', start);
        out.push_back(command.substr(start, tilde == std::string::npos ? std::string::npos : tilde - start));
        if (tilde == std::string::npos)
            return out;
        start = tilde + 1;
    }
}

bool ReadReal(const std::string& field, double& value)
{
    if (field.empty()) {
        value = 0;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(field.c_str(), &end);
    // end equal to the start means no digits were read; a non-terminator at end means trailing
    // text, e.g. "1.5x".
    if (end == field.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ReadInt(const std::string& field, int& value)
{
    if (field.empty()) {
        value = 0;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(field.c_str(), &end, 10);
    // strtol returns long, which may be wider than int, so the range is checked before the
    // narrowing cast.
    if (end == field.c_str() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    value = int(v);
    return true;
}

namespace {

// Rejoins fields [from, to) with the "~" that SplitFields removed; from == to gives "".
std::string Join(const std::vector<std::string>& f, size_t from, size_t to)
{
    std::string s;
    for (size_t i = from; i < to; ++i) {
        if (i > from)
            s += '~';
        s += f[i];
    }
    return s;
}

std::string Comment(const std::string& text)
{
    // "[NULL]" is the dialog's word for no comment, the same word MsgModData sends for an empty
    // one.
    return text == "[NULL]" ? std::string() : text;
}

// Reads the named number fields; the first bad one becomes the error.
struct Reader {
    // Once set, later calls skip reading, so the error names the first bad field and later fields
    // keep their defaults.
    std::string error;
    void Real(const std::string& field, const char* name, double& v)
    {
        if (error.empty() && !ReadReal(field, v))
            error = std::string("Invalid ") + name + ": " + field;
    }
    void Int(const std::string& field, const char* name, int& v)
    {
        if (error.empty() && !ReadInt(field, v))
            error = std::string("Invalid ") + name + ": " + field;
    }
};

std::string Money(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string Keyword(const std::string& message)
{
    size_t start = message.empty() || message[0] != '+' ? 0 : 1;
    // Drops a leading "+" and keeps everything up to the first "~"; with no "~", find returns npos
    // and substr takes the rest, e.g. "+FLUSH" -> "FLUSH".
    return message.substr(start, message.find('~', start) - start);
}

} // namespace

bool ParseNewOrder(const std::vector<std::string>& f, OrderRequest& rq, std::string& error)
{
    // The request is reset first, so fields never read keep their defaults and not values from an
    // earlier call.
    rq = OrderRequest();
    const bool pend = f.size() > 1 && f[1] == "PEND";
    const bool instant = f.size() > 1 && f[1] == "INSTANT";
    // Fields before the comment are fixed at 0..5; the tail is counted from the end, so a comment
    // split by "~" is the span between them.
    const size_t tail = pend ? 6 : 5;  // fields after the comment
    // 7 + tail means at least one comment field; an instant order therefore has at least 12
    // fields, e.g. f[6] comment and f[7..11] tail.
    if ((!pend && !instant) || f.size() < 7 + tail) {
        error = "Malformed order command";
        return false;
    }
    if (instant) {
        if (f[2] == "BUY")
            rq.type = OrderType::Buy;
        else if (f[2] == "SELL")
            rq.type = OrderType::Sell;
        else {
            error = "Unknown order side: " + f[2];
            return false;
        }
    } else if (!PendingTypeFromWord(f[2], rq.type)) {
        error = f[2].empty() ? "No pending order type chosen" : "Unknown pending order type: " + f[2];
        return false;
    }
    const size_t n = f.size();
    // ReadReal would read an empty volume as 0, so the empty case is refused here with its own
    // message.
    if (f[3].empty()) {
        error = "Invalid volume: empty";
        return false;
    }
    Reader r;
    r.Real(f[3], "volume", rq.lots);
    r.Real(f[4], "stop loss", rq.slPrice);
    r.Real(f[5], "take profit", rq.tpPrice);
    // In an instant tail of five, breakeven is f[n-4] and trailing f[n-3]; a pending tail adds the
    // price at f[n-3] and moves them one back.
    r.Int(f[n - tail + 1], "breakeven", rq.breakevenPips);
    r.Int(f[n - tail + 2], "trailing stop", rq.trailPips);
    if (pend) {
        // ReadReal reads an empty field as 0, so an empty pending price is flagged explicitly, but
        // only when no earlier field has failed.
        if (f[n - 3].empty() && r.error.empty())
            r.error = "Invalid pending price: empty";
        r.Real(f[n - 3], "pending price", rq.pendingPrice);
    }
    r.Int(f[n - 2], "stop loss pips", rq.slPips);
    r.Int(f[n - 1], "take profit pips", rq.tpPips);
    rq.comment = Comment(Join(f, 6, n - tail));
    error = r.error;
    return error.empty();
}

bool ParseModOrder(const std::vector<std::string>& f, ModifyRequest& rq, std::string& error)
{
    rq = ModifyRequest();
    // Seven fields is the shortest form, one comment field between tp at f[3] and trailing at
    // f[n-2].
    if (f.size() < 7 || f[0] != "MODORDER") {
        error = "Malformed modify command";
        return false;
    }
    const size_t n = f.size();
    // Only the keyword and the ticket are passed, so ParseTicket's checks apply to f[1] alone.
    if (!ParseTicket({f[0], f[1]}, rq.ticket, error))
        return false;
    Reader r;
    r.Real(f[2], "stop loss", rq.sl);
    r.Real(f[3], "take profit", rq.tp);
    r.Int(f[n - 2], "trailing stop", rq.trailPips);
    r.Int(f[n - 1], "breakeven", rq.breakevenPips);
    rq.comment = Comment(Join(f, 4, n - 2));
    error = r.error;
    return error.empty();
}

bool ParseTicket(const std::vector<std::string>& f, int& ticket, std::string& error)
{
    // Empty, non-numeric, zero and negative tickets all give the same "Unknown order" error.
    if (f.size() < 2 || f[1].empty() || !ReadInt(f[1], ticket) || ticket <= 0) {
        error = "Unknown order: " + (f.size() < 2 ? std::string() : f[1]);
        return false;
    }
    return true;
}

bool ParseSpeed(const std::vector<std::string>& f, int& speed, std::string& error)
{
    int v = 0;
    // Exactly two fields are required, so "SPEED~5~x" is refused like an out-of-range value.
    if (f.size() != 2 || f[1].empty() || !ReadInt(f[1], v) || v < 1 || v > 20) {
        error = "Invalid speed: " + (f.size() < 2 ? std::string() : f[1]);
        return false;
    }
    speed = v;
    return true;
}

std::string Field(const std::string& text)
{
    std::string s;
    for (char c : text)
        s += (c == '~' || c == '+' || c == '\0') ? '_' : c;
    // Each forbidden character becomes "_" one for one, so lengths are kept; an empty text becomes
    // "-".
    return s.empty() ? "-" : s;
}

namespace {

std::string Message(std::initializer_list<std::string> fields)
{
    std::string s = "+";
    bool first = true;
    for (const std::string& f : fields) {
        if (!first)
            s += '~';
        // The first entry is the keyword and is not escaped; every other field goes through Field.
        s += first ? f : Field(f);
        first = false;
    }
    return s;
}

// The order lists show nine equal columns: the time of day fits one, a
// full date and time would be cut off.
std::string Clock(const std::string& time)
{
    // Takes the part after the last space, e.g. "2020.01.02 10:15" -> "10:15"; text without a
    // space is returned whole.
    const size_t space = time.rfind(' ');
    return space == std::string::npos ? time : time.substr(space + 1);
}

std::string Lots(double lots)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", lots);
    return buf;
}

} // namespace

std::string MsgTheInfo(const Market& market)
{
    return Message({"THEINFO", market.Settings().symbol, market.Settings().period});
}

std::string MsgOrder(const OrderBook& book, const Market& m, const Order& o)
{
    return Message({"ORDER", std::to_string(o.ticket), Clock(o.openTime), TypeText(o.type), Lots(o.lots),
                    m.PriceText(o.price), m.PriceText(o.sl), m.PriceText(o.tp), "0", o.comment,
                    Money(book.Profit(o))});
}

std::string MsgOrClose(const Market& m, const Order& o)
{
    return Message({"ORCLOSE", std::to_string(o.ticket), Clock(o.closeTime), TypeText(o.type), Lots(o.lots),
                    m.PriceText(o.price), m.PriceText(o.sl), m.PriceText(o.tp), "0", o.comment,
                    Money(o.profit)});
}

std::string MsgModData(const OrderBook& book, const Market& m, const Order& o)
{
    char pip[32];
    // %.10g prints the pip without trailing zeros, e.g. 0.0001 rather than 0.0001000000.
    std::snprintf(pip, sizeof pip, "%.10g", m.Pip());
    return Message({"MODDATA", m.Settings().symbol, m.PriceText(o.price), Lots(o.lots), TypeText(o.type),
                    m.PriceText(o.sl), std::to_string(book.PipsFrom(o, o.sl)), m.PriceText(o.tp),
                    std::to_string(book.PipsFrom(o, o.tp)), o.comment.empty() ? "[NULL]" : o.comment,
                    std::to_string(o.trailPips), std::to_string(o.breakevenPips), std::to_string(o.ticket),
                    Money(book.Profit(o)), pip});
}

std::string MsgOrderMessage(const std::string& text)
{
    return Message({"ORDERMESSAGE", text});
}

std::vector<std::string> MsgRefresh(const OrderBook& book, const Market& market)
{
    // "+FLUSH" comes first so the orders that follow replace the console's whole list.
    std::vector<std::string> out{"+FLUSH"};
    for (const Order& o : book.Live())
        out.push_back(MsgOrder(book, market, o));
    // Pending orders do not count, so a book holding only pending orders still gets "+ZERO".
    if (book.MarketCount() == 0)
        out.push_back("+ZERO");
    return out;
}

std::string ReplyTracker::ReplyFor(const std::string& message)
{
    static const struct { const char* message; const char* reply; } pairs[] = {
        {"ERRORMSG", "EOK"}, {"CLOSED", "COK"}, {"ORDERMESSAGE", "OMOK"}, {"UPD", "UPDOK"},
        {"FLUSH", "FLUSHOK"}, {"MMSGCLOSE", "MMSGCLOSEOK"}, {"MMSGOPEN", "MMSGOPENOK"},
    };
    const std::string key = Keyword(message);
    // Messages whose keyword is not listed, such as "ORDER", ask for no reply and return "".
    for (const auto& p : pairs)
        if (key == p.message)
            return p.reply;
    return std::string();
}

bool ReplyTracker::IsReply(const std::string& keyword)
{
    for (const char* r : {"EOK", "COK", "OMOK", "UPDOK", "FLUSHOK", "MMSGCLOSEOK", "MMSGOPENOK"})
        if (keyword == r)
            return true;
    return false;
}

// Only messages that ask for a reply add to the queue, so Owed counts unanswered ones.
void ReplyTracker::Sent(const std::string& message)
{
    const std::string reply = ReplyFor(message);
    if (!reply.empty())
        owed_.push_back(reply);
}

// The reply is searched for anywhere in the queue, not only at the front, so one late match can
// clear several owed replies.
bool ReplyTracker::Received(const std::string& keyword, std::string* problem)
{
    size_t at = 0;
    while (at < owed_.size() && owed_[at] != keyword)
        ++at;
    // An unexpected reply counts as one fault and leaves the queue untouched.
    if (at == owed_.size()) {
        ++faults_;
        if (problem)
            *problem = "reply " + keyword + " without a message that asks for it";
        return false;
    }
    // The front is read before the erase, so the message can name the reply that was due.
    const std::string due = owed_.front();
    // Removes the matched reply and every one owed before it. Skipping any adds a single fault,
    // however many were skipped.
    owed_.erase(owed_.begin(), owed_.begin() + long(at) + 1);
    if (at > 0) {
        // The replies owed before this one were skipped: count them lost.
        ++faults_;
        if (problem)
            *problem = "reply " + keyword + " where " + due + " was due";
        return false;
    }
    return true;
}

} // namespace simterm
