// The wire texts: how received text is cut into messages and fields, which
// keywords are known, and the exact command texts the console builds.
#include <winsock2.h> // before the toolkit brings windows.h

#include "BrevaneTester.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Messages = std::vector<std::vector<std::string>>;

Messages AsStd(const Vector<Vector<String>>& messages)
{
    Messages out;
    for (const auto& m : messages) {
        std::vector<std::string> fields;
        for (const auto& f : m)
            fields.push_back(f.ToStd());
        out.push_back(fields);
    }
    return out;
}

Messages Cut(const char* text) { return AsStd(wire::CutChunk(text)); }

struct CutCase {
    const char* text;
    Messages expected;
};

TEST(CutChunk, FollowsThePlusAndTildeRules)
{
    const CutCase cases[] = {
        {"+ORDER~1~t~Buy", {{"ORDER", "1", "t", "Buy"}}},
        // One message without "+": its first byte goes, whatever it is.
        {"PAUSEYES", {{"AUSEYES"}}},
        {"+Connected!! Your IP is 127.0.0.1 -- 7\r\n+THEINFO~EURUSD~H1",
         {{"Connected!! Your IP is 127.0.0.1 -- 7\r\n"}, {"THEINFO", "EURUSD", "H1"}}},
        // The cut leaves one piece: the whole text is one message.
        {"++PAUSEYES", {{"+PAUSEYES"}}},
        {"+THEINFO~EURUSD~H1+", {{"THEINFO", "EURUSD", "H1+"}}},
        {"+UPD+", {{"UPD+"}}},
        // Empty fields are dropped, so later fields move forward.
        {"+THEINFO~~EURUSD~H1", {{"THEINFO", "EURUSD", "H1"}}},
        {"+ORDERMESSAGE~Hello+World", {{"ORDERMESSAGE", "Hello"}, {"World"}}},
        {"+UPD\r\n", {{"UPD\r\n"}}},
        {"+a~b+c~~d+~e", {{"a", "b"}, {"c", "d"}, {"e"}}},
        // Blanks belong to their field.
        {"+ORDER~ 1 ~x", {{"ORDER", " 1 ", "x"}}},
        // Nothing to read at all.
        {"", {}},
        {"~~~", {}},
        {"++", {}},
        {"+++~~+", {{"++", "+"}}}, // one piece "~~": the whole text is the message
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cut(c.text), c.expected) << "text: " << c.text;
}

// A receive that fills the buffer: the part handed on now, the tail carried
// to the front of the next receive, and the messages of the part.
struct FullReceiveCase {
    const char* text;
    const char* carried;
    Messages handedOn;
    bool startsWithTail = false; // the text begins with the tail of the receive before
};

TEST(CutCompletePart, CarriesTheTailFromTheLastPlusAndCutsThePartAsTheWhole)
{
    const FullReceiveCase cases[] = {
        // Starting with "+": the last message may be cut short.
        {"+UPD+ORDER~7~t~Bu", "+ORDER~7~t~Bu", {{"UPD"}}},
        // Starting inside a message (the rest of a tail that did not fit):
        // the whole has many "+", so the part is cut at every "+" too and
        // keeps its first byte, and the message after it is not lost.
        {"ER~7~t~Buy+UPD+FLU", "+FLU", {{"ER", "7", "t", "Buy"}, {"UPD"}}},
        // No "+" at all: nothing is carried; one message without its first byte.
        {"PAUSEYES", "", {{"AUSEYES"}}},
        // One "+", first: nothing is carried.
        {"+THEINFO~EURUSD~H1", "", {{"THEINFO", "EURUSD", "H1"}}},
        // One "+", later: carried; the whole is one message, so the part
        // loses its first byte.
        {"xUPD~a+FLU", "+FLU", {{"UPD", "a"}}},
        // Many: everything before the last "+".
        {"+UPD+FLUSH+CLOSED+ZE", "+ZE", {{"UPD"}, {"FLUSH"}, {"CLOSED"}}},
        // Ending in "+": only that "+" is carried.
        {"+UPD+FLUSH+", "+", {{"UPD"}, {"FLUSH"}}},
        // The carried tail, now whole at the front of the next receive.
        {"+ORDER~7~t~Buy~1~2~3~4~5~6~0+UPD", "+UPD",
         {{"ORDER", "7", "t", "Buy", "1", "2", "3", "4", "5", "6", "0"}}},
        // A whole carried message and "++": its first byte is the tail's own
        // "+", so it is cut at every "+" and no "+" sticks to its last field...
        {"+ORDER~7~t~Buy~1~2~3~4~5~6~2.50++", "+",
         {{"ORDER", "7", "t", "Buy", "1", "2", "3", "4", "5", "6", "2.50"}}, true},
        // ...where the same bytes without a tail in front are one message.
        {"+ORDER~7~t~Buy~1~2~3~4~5~6~2.50++", "+",
         {{"ORDER", "7", "t", "Buy", "1", "2", "3", "4", "5", "6", "2.50+"}}},
    };
    for (const auto& c : cases) {
        int length = int(strlen(c.text));
        int part = wire::CompletePart(c.text, length);
        EXPECT_EQ(std::string(c.text + part), c.carried) << "text: " << c.text;
        EXPECT_EQ(AsStd(wire::CutCompletePart(c.text, length, part, c.startsWithTail)), c.handedOn)
            << "text: " << c.text;
    }
}

TEST(Keywords, MatchExactlyAndInTheirOrder)
{
    const char* names[] = {"ERRORMSG", "CLOSED", "THEINFO", "PAUSEYES", "PAUSENO", "ORDERMESSAGE", "UPD",
                           "FLUSH", "ORDER", "ZERO", "ORCLOSE", "MMSGCLOSE", "MMSGOPEN", "MODDATA"};
    static_assert(std::size(names) == wire::KEYWORD_COUNT, "a name for every keyword");
    for (int k = 0; k < wire::KEYWORD_COUNT; ++k)
        EXPECT_EQ(wire::FindKeyword(names[k]), wire::Keyword(k)) << names[k];
    for (const char* other : {"upd", "UPD ", "UPD\r\n", "ORDERS", "", "HELLO", "Connected!!"})
        EXPECT_EQ(wire::FindKeyword(other), wire::NOT_A_KEYWORD) << other;
}

// Each keyword's reply and minimum of fields: Keywords.RepliesAndMinimumFields
// (console_dispatcher_test), at the edge of each minimum with a live window.

TEST(Keywords, OnlyBuyAndSellAreMarketTypes)
{
    EXPECT_TRUE(wire::IsMarketType("Buy"));
    EXPECT_TRUE(wire::IsMarketType("Sell"));
    for (const char* t : {"buy", "Buy Limit", "Sell Stop", "Buy ", ""})
        EXPECT_FALSE(wire::IsMarketType(t)) << t;
}

TEST(Numbers, ReadLikeAtofAndWriteLikeMsvcrt)
{
    EXPECT_EQ(wire::ReadReal("12.5"), 12.5);
    EXPECT_EQ(wire::ReadReal("-20"), -20.0);
    EXPECT_EQ(wire::ReadReal("abc"), 0.0);
    EXPECT_EQ(wire::ReadReal(" 1.5abc"), 1.5);
    EXPECT_EQ(wire::RealText(0.01).ToStd(), "0.01");
    EXPECT_EQ(wire::RealText(1.25).ToStd(), "1.25");
    EXPECT_EQ(wire::RealText(0.00001).ToStd(), "1e-005");
    EXPECT_EQ(wire::RealText(12345678901.0).ToStd(), "1.23456789e+010");
    EXPECT_EQ(wire::RealText(Null).ToStd(), "");
    EXPECT_EQ(wire::IntText(7).ToStd(), "7");
    EXPECT_EQ(wire::IntText(Null).ToStd(), "");
}

TEST(CommandTexts, FixedAndSingleFieldTexts)
{
    EXPECT_STREQ(wire::PAUSE, "PAUSE");
    EXPECT_STREQ(wire::TOGGLEHUD, "TOGGLEHUD");
    EXPECT_EQ(wire::SpeedCommand(7).ToStd(), "SPEED~7");
    EXPECT_EQ(wire::SpeedCommand(20).ToStd(), "SPEED~20");
    // The ticket goes back exactly as the list holds it.
    EXPECT_EQ(wire::CloseOrderCommand(" 12 a&b ").ToStd(), "CLOSEORDER~ 12 a&b ");
    EXPECT_EQ(wire::ModRequestCommand("123").ToStd(), "MODREQUEST~123");
}

TEST(CommandTexts, NewOrderFieldOrders)
{
    wire::NewOrderFields first; // the first dialog's defaults
    first.volume = 0.1;
    EXPECT_EQ(wire::InstantOrderCommand(wire::BUY, first).ToStd(), "NEWORDER~INSTANT~BUY~0.1~0~0~[NULL]~0~0~0~0~0");
    EXPECT_EQ(wire::InstantOrderCommand(wire::SELL, first).ToStd(), "NEWORDER~INSTANT~SELL~0.1~0~0~[NULL]~0~0~0~0~0");

    wire::NewOrderFields f;
    f.volume = Null;
    f.stopLoss = 1.2345;
    f.takeProfit = 1.5;
    f.comment = " ";
    f.breakeven = 3;
    f.trailStop = 9;
    f.slPips = 5;
    f.tpPips = 6;
    // Breakeven before trailing stop; an empty volume keeps its place.
    EXPECT_EQ(wire::InstantOrderCommand(wire::BUY, f).ToStd(), "NEWORDER~INSTANT~BUY~~1.2345~1.5~ ~0~3~9~5~6");
    EXPECT_EQ(wire::PendingOrderCommand("SELLLIMIT", f, 1.25).ToStd(),
              "NEWORDER~PEND~SELLLIMIT~~1.2345~1.5~ ~0~3~9~1.25~5~6");
    EXPECT_EQ(wire::PendingOrderCommand("", first, Null).ToStd(), "NEWORDER~PEND~~0.1~0~0~[NULL]~0~0~0~~0~0");

    // Breakeven and trailing stop go out as 0 when empty or negative.
    f.breakeven = Null;
    f.trailStop = -4;
    f.comment = "a~b";
    f.volume = 0.00001;
    EXPECT_EQ(wire::InstantOrderCommand(wire::SELL, f).ToStd(), "NEWORDER~INSTANT~SELL~1e-005~1.2345~1.5~a~b~0~0~0~5~6");
}

TEST(CommandTexts, PendingTypeWords)
{
    EXPECT_EQ(wire::PendingTypeWord("Buy Stop").ToStd(), "BUYSTOP");
    EXPECT_EQ(wire::PendingTypeWord("Sell Stop").ToStd(), "SELLSTOP");
    EXPECT_EQ(wire::PendingTypeWord("Buy Limit").ToStd(), "BUYLIMIT");
    EXPECT_EQ(wire::PendingTypeWord("Sell Limit").ToStd(), "SELLLIMIT");
    EXPECT_EQ(wire::PendingTypeWord("").ToStd(), "");
    EXPECT_EQ(wire::PendingTypeWord("buy stop").ToStd(), "");
}

TEST(CommandTexts, ModOrderPutsTrailingStopBeforeBreakeven)
{
    EXPECT_EQ(wire::ModOrderCommand("T", 1.2341, 2, "", 7, 8).ToStd(), "MODORDER~T~1.2341~2~~7~8");
    EXPECT_EQ(wire::ModOrderCommand("77", Null, 0, "c", 0, 0).ToStd(), "MODORDER~77~~0~c~0~0");
    // Nothing is replaced: empty numbers stay empty fields.
    EXPECT_EQ(wire::ModOrderCommand("77", 1, 1, "c", Null, Null).ToStd(), "MODORDER~77~1~1~c~~");
}

TEST(CommandTexts, RefusesTooLongOrSplittingTexts)
{
    EXPECT_EQ(wire::CommandRefusal(String('x', 511)), nullptr);
    EXPECT_STREQ(wire::CommandRefusal(String('x', 512)), "Command too long to send (over 511 characters).");
    EXPECT_STREQ(wire::CommandRefusal("CLOSEORDER~12|PAUSE"), wire::HAS_BAR_TEXT);
    EXPECT_EQ(wire::CommandRefusal("NEWORDER~INSTANT~BUY~0.1~0~0~a~b~0~0~0~0~0"), nullptr);
}

TEST(Startup, PortReadsLikeAtoiAndSaturates)
{
    struct Case {
        const char* text;
        int port;
    };
    const Case cases[] = {
        {"8080", 8080},        {"8080abc", 8080},       {"+8080", 8080}, {"-5", -5},
        {"abc", 0},            {"0", 0},                {" \t42", 42},   {"- 5", 0},
        {"65535", 65535},      {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"2147483648", INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadPort(c.text), c.port) << c.text;
}

} // namespace
