// Chunks of terminal messages as the console's receive thread hands them to
// the dispatcher: valid messages, and the same mangled (cut at any byte,
// zero bytes, runs of "+" and "~", fields missing, bytes changed, chunks of
// the full 19,999 bytes). A fixed seed gives the same chunks every time.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bench {

// How the console reads one chunk: the text up to its first zero byte, cut
// into messages, each message into fields (field 0 the keyword).
std::vector<std::vector<std::string>> ReadChunk(const std::string& chunk);

// The replies (without "|") that the console owes for this chunk, in order:
// one per message whose keyword asks for one.
std::vector<std::string> ExpectedReplies(const std::string& chunk);

// The whole text the terminal should receive for these replies.
std::string ReplyStream(const std::vector<std::string>& replies);

class ChunkGenerator {
public:
    explicit ChunkGenerator(uint32_t seed) : rng_(seed) {}

    // The next chunk: at most 19,999 bytes, zero bytes possible. No message
    // in it opens a box or a dialog, so the dispatcher never waits for a user.
    std::string Next();

    // One well-formed message (with its "+").
    std::string Message();

private:
    std::string Candidate();
    std::string Stream(size_t atLeast);
    std::string Mangle(std::string text);
    std::string Order(const char* keyword);
    std::string Word();
    size_t Below(size_t n) { return n ? size_t(rng_() % n) : 0; }
    bool Chance(int percent) { return int(rng_() % 100) < percent; }

    std::mt19937 rng_;
};

} // namespace bench
