// The texts the expert advisor exchanges with the console: cutting what
// mt4Recv returns into commands, reading their fields, and writing the
// terminal messages ("+KEYWORD~field~...").
#pragma once
#include "orderbook.h"

#include <deque>
#include <string>
#include <vector>

namespace simterm {

// Cuts one received text into its "|"-led commands, without the "|".
// Text before the first "|" is no command and goes to *stray.
std::vector<std::string> SplitCommands(const std::string& chunk, std::string* stray = nullptr);

// Fields separated by "~"; empty fields keep their place.
std::vector<std::string> SplitFields(const std::string& command);

// Readings of number fields: the whole field must be the number.
// An empty field reads as 0 (a cleared entry in the order dialog).
bool ReadReal(const std::string& field, double& value);
bool ReadInt(const std::string& field, int& value);

// "NEWORDER~INSTANT~..." or "NEWORDER~PEND~...". A comment holding "~"
// arrives as several fields; the fields after it are counted from the end,
// so it is put together again. "[NULL]" is the empty comment.
bool ParseNewOrder(const std::vector<std::string>& f, OrderRequest& rq, std::string& error);
// "MODORDER~ticket~sl~tp~comment~trailing~breakeven".
bool ParseModOrder(const std::vector<std::string>& f, ModifyRequest& rq, std::string& error);
// The ticket of "CLOSEORDER~t" or "MODREQUEST~t".
bool ParseTicket(const std::vector<std::string>& f, int& ticket, std::string& error);
// "SPEED~n", n from 1 to 20.
bool ParseSpeed(const std::vector<std::string>& f, int& speed, std::string& error);

// A field as the console can take it: no "~" or "+" (they would cut the
// message), no zero byte, never empty (the console drops empty fields and
// moves the later ones forward).
std::string Field(const std::string& text);

std::string MsgTheInfo(const Market& market);
std::string MsgOrder(const OrderBook& book, const Market& market, const Order& order);
std::string MsgOrClose(const Market& market, const Order& closed);
std::string MsgModData(const OrderBook& book, const Market& market, const Order& order);
std::string MsgOrderMessage(const std::string& text);
// "+FLUSH", one "+ORDER" per live order, and "+ZERO" when no market order
// is open (so the Open page's totals do not keep stale values).
std::vector<std::string> MsgRefresh(const OrderBook& book, const Market& market);

// The console answers some messages ("+FLUSH" with "FLUSHOK", ...), one
// reply per message, in the order it got them. This keeps the replies still
// owed and checks each one that comes in.
class ReplyTracker {
public:
    // The reply a message asks for, or "" when it asks for none.
    static std::string ReplyFor(const std::string& message);
    static bool IsReply(const std::string& keyword);

    void Sent(const std::string& message);
    // Takes a reply keyword; false (and *problem) when it was not the one due.
    bool Received(const std::string& keyword, std::string* problem);
    size_t Owed() const { return owed_.size(); }
    int Faults() const { return faults_; }

private:
    std::deque<std::string> owed_;
    int faults_ = 0;
};

} // namespace simterm
