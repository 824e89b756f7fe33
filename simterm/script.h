// Scripted mode: steps the terminal runs once the console is connected,
// one a line ("#" starts a comment):
//   command TEXT   handle TEXT as if the console had sent "|TEXT"
//   send TEXT      send TEXT to the console as it stands
//   price X        put the bid at X and apply the orders' stops and triggers
//   tick [N]       run N ticks of the price walk now (default 1)
//   sleep MS       wait MS milliseconds
#pragma once
#include <string>
#include <vector>

namespace simterm {

struct ScriptStep {
    enum Kind { Command, Send, Price, Tick, Sleep } kind = Command;
    std::string text;
    double number = 0;
};

// False with "line N: ..." in *error for a step it cannot read.
bool ParseScript(const std::string& content, std::vector<ScriptStep>& steps, std::string& error);
bool LoadScript(const std::string& path, std::vector<ScriptStep>& steps, std::string& error);

} // namespace simterm
