/*
 * Generates and reads the text chunks fed to the console's connection. ChunkGenerator::Next draws
 * a Candidate (whole message streams, mangled streams, slices of streams, runs of separators, or a
 * full-size buffer), caps it at kChunkMax, and draws again until the chunk is non-empty and holds
 * no message that opens a box. ReadChunk splits a chunk into messages and their fields, and both
 * Interactive and ExpectedReplies rely on it. ReplyStream joins the expected replies into one
 * stream that a caller can wait for.
 */
#include "chunks.h"

#include <cstring>

namespace bench {

namespace {

const size_t kChunkMax = 19999;

// Empty pieces are dropped, so "+UPD++FLUSH" split on '+' gives {"UPD","FLUSH"}, and a text of
// separators alone gives nothing.
std::vector<std::string> SplitDroppingEmpty(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        std::string piece = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!piece.empty()) parts.push_back(piece);
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

struct Answer {
    const char* keyword;
    const char* reply;
};
// The messages that are answered without a user's hand.
const Answer kAnswered[] = {{"ERRORMSG", "EOK"}, {"CLOSED", "COK"}, {"UPD", "UPDOK"}, {"FLUSH", "FLUSHOK"}};
// Messages that open a box or a dialog: never generated.
const char* const kInteractive[] = {"ORDERMESSAGE", "MMSGCLOSE", "MMSGOPEN", "MODDATA"};

bool Interactive(const std::string& chunk)
{
    for (const auto& fields : ReadChunk(chunk))
        for (const char* k : kInteractive)
            if (fields[0] == k) return true;
    return false;
}

const char* const kTypes[] = {"Buy", "Sell", "Buy Stop", "Buy Limit", "Sell Stop", "Sell Limit", "buy", "BUY "};
const char* const kNearMisses[] = {"upd", "UPDX", "UPD\r\n", " UPD", "FLUSHOK", "ORDERS", "Connected!! Your IP is 127.0.0.1 -- 0\r\n",
                                   "ERRORMS", "CLOSE", "ZER0", "MODDATA2", "MMSGOPENX", "ORDERMESSAG"};

} // namespace

std::vector<std::vector<std::string>> ReadChunk(const std::string& chunk)
{
    std::string text(chunk.c_str()); // up to the first zero byte
    std::vector<std::vector<std::string>> messages;
    size_t plus = 0;
    for (char c : text) plus += c == '+';
    std::vector<std::string> pieces;
    // The text is split into messages only when it holds two or more '+'; a lone leading '+', as
    // in "+UPD", leaves a single message.
    if (plus >= 2) {
        pieces = SplitDroppingEmpty(text, '+');
        if (pieces.empty()) return messages;
    }
    // With only one non-empty piece, as in "+UPD+", the whole text takes the one-message path
    // below, which reads it as "UPD+".
    if (pieces.size() > 1) {
        for (const std::string& piece : pieces) {
            std::vector<std::string> fields = SplitDroppingEmpty(piece, '~');
            if (!fields.empty()) messages.push_back(fields);
        }
        return messages;
    }
    std::vector<std::string> fields = SplitDroppingEmpty(text, '~');
    if (fields.empty()) return messages;
    // Drops the first character of the first field, which is the leading '+' of a lone message; a
    // text without that '+' loses a letter instead, so "UPD" reads as "PD".
    fields[0].erase(0, 1);
    messages.push_back(fields);
    return messages;
}

std::vector<std::string> ExpectedReplies(const std::string& chunk)
{
    std::vector<std::string> replies;
    // Keywords must match exactly and are taken in message order, so "+CLOSED+UPD" yields
    // {"COK","UPDOK"}, and "+UPD~a~b" still counts as UPD.
    for (const auto& fields : ReadChunk(chunk))
        for (const Answer& a : kAnswered)
            if (fields[0] == a.keyword) replies.push_back(a.reply);
    return replies;
}

std::string ReplyStream(const std::vector<std::string>& replies)
{
    std::string s;
    // {"COK","UPDOK"} becomes "|COK|UPDOK", the stream that Exchange is given elsewhere in the
    // benchmark.
    for (const std::string& r : replies) s += "|" + r;
    return s;
}

std::string ChunkGenerator::Word()
{
    static const char letters[] = "abcXYZ0123456789.-_ ";
    std::string w;
    size_t n = 1 + Below(8);
    // sizeof letters - 1 leaves out the array's terminating zero, so only the listed characters
    // are drawn.
    for (size_t i = 0; i < n; ++i) w += letters[Below(sizeof letters - 1)];
    return w;
}

std::string ChunkGenerator::Order(const char* keyword)
{
    // Closed orders only accumulate: few of them carry a market type, so
    // the Closed list stays short over a long run.
    bool closed = std::strcmp(keyword, "ORCLOSE") == 0;
    const char* type = closed && !Chance(3) ? kTypes[2 + Below(4)] : kTypes[Below(8)];
    // The fields are the keyword, a ticket from 1000 up, a time, the type, a fixed lot and fixed
    // prices, a Word, and a profit built from Below(2000) - 1000 and a fractional part.
    std::string m = std::string("+") + keyword + "~" + std::to_string(1000 + Below(90000)) + "~2026.12.12 10:" +
                    std::to_string(10 + Below(50)) + "~" + type + "~0.1~1.2345~0~0~0~" + Word() + "~" +
                    std::to_string(int(Below(2000)) - 1000) + "." + std::to_string(Below(100));
    return m;
}

std::string ChunkGenerator::Message()
{
    // Two of the fourteen cases give ORDER, so plain orders come up twice as often as any other
    // message.
    switch (Below(14)) {
    case 0: return "+ERRORMSG";
    case 1: return "+CLOSED";
    case 2: return "+THEINFO~EURUSD~H" + std::to_string(1 + Below(4));
    case 3: return "+PAUSEYES";
    case 4: return "+PAUSENO";
    case 5: return "+UPD";
    case 6: return "+UPD~" + Word() + "~" + Word();
    case 7: return "+FLUSH";
    case 8:
    case 9: return Order("ORDER");
    case 10: return "+ZERO";
    case 11: return Order("ORCLOSE");
    // Near misses differ from keywords by case, spacing, one letter or a suffix, so exact keyword
    // matching passes over them.
    case 12: return "+" + std::string(kNearMisses[Below(sizeof kNearMisses / sizeof *kNearMisses)]);
    default: return "+Connected!! Your IP is 127.0.0.1 -- 0\r\n";
    }
}

std::string ChunkGenerator::Stream(size_t atLeast)
{
    std::string s;
    while (s.size() < atLeast) s += Message();
    return s;
}

std::string ChunkGenerator::Mangle(std::string text)
{
    size_t edits = 1 + Below(4);
    // The loop stops early once a cut has emptied the text; at may equal the size, which means an
    // insert at the very end.
    for (size_t e = 0; e < edits && !text.empty(); ++e) {
        size_t at = Below(text.size() + 1);
        switch (Below(6)) {
        case 0: text.insert(at, 1, '\0'); break;
        case 1: text.insert(at, 1 + Below(6), '+'); break;
        case 2: text.insert(at, 1 + Below(6), '~'); break;
        case 3: { // a field goes missing
            size_t from = text.find('~', at);
            if (from == std::string::npos) break;
            size_t to = text.find_first_of("~+", from + 1);
            text.erase(from, to == std::string::npos ? std::string::npos : to - from);
            break;
        }
        case 4:
            // The overwrite needs at < size, so at the end position this edit changes nothing.
            if (at < text.size()) text[at] = char(Below(256));
            break;
        default: // cut at any byte: keep the head or the tail
            text = Chance(50) ? text.substr(0, at) : text.substr(at);
            break;
        }
    }
    return text;
}

std::string ChunkGenerator::Candidate()
{
    switch (Below(10)) {
    case 0: // the whole buffer
        // A stream trimmed to exactly kChunkMax bytes, which usually ends in the middle of a
        // message.
        return Stream(kChunkMax).substr(0, kChunkMax);
    case 1: { // runs of the separators alone, or next to a message
        std::string run(1 + Below(40), Chance(50) ? '+' : '~');
        return Chance(50) ? run : run + Message() + run;
    }
    case 2:
    case 3:
        return Mangle(Stream(1 + Below(400)));
    case 4: { // a slice of a stream, cut at both ends
        std::string s = Stream(200 + Below(2000));
        size_t from = Below(s.size());
        // from is below the size, so the slice holds at least one byte and never runs past the end
        // of the stream.
        return s.substr(from, 1 + Below(s.size() - from));
    }
    default: // whole messages, one or many
        return Stream(1 + Below(600));
    }
}

std::string ChunkGenerator::Next()
{
    for (;;) {
        std::string chunk = Candidate();
        if (chunk.size() > kChunkMax) chunk.resize(kChunkMax);
        // A receive never hands on zero bytes.
        if (!chunk.empty() && !Interactive(chunk)) return chunk;
    }
}

} // namespace bench
