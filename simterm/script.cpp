/*
 * Turns a script's text into a list of steps. ParseScript reads one line at a time, takes the
 * first word as the step's kind and the rest as its text or number, and stops at the first line it
 * cannot read; LoadScript reads a whole file and hands its bytes over.
 */
#include "script.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace simterm {

bool ParseScript(const std::string& content, std::vector<ScriptStep>& steps, std::string& error)
{
    std::istringstream in(content);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Every line counts, blank and comment lines too, so the number in an error matches the
        // line in the file.
        ++number;
        // The file is read in binary, so a Windows line end keeps its CR; dropping it here keeps
        // it out of numbers and texts.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        // Only a space ends the keyword: a tab after it stays part of the word, which then fails
        // as unknown.
        const size_t space = line.find(' ', start);
        const std::string word = line.substr(start, space == std::string::npos ? std::string::npos : space - start);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        ScriptStep step;
        bool numeric = false, ok = true;
        if (word == "command")
            step.kind = ScriptStep::Command;
        else if (word == "send")
            step.kind = ScriptStep::Send;
        else if (word == "price")
            step.kind = ScriptStep::Price, numeric = true;
        else if (word == "tick")
            step.kind = ScriptStep::Tick, numeric = true;
        else if (word == "sleep")
            step.kind = ScriptStep::Sleep, numeric = true;
        else
            ok = false;
        if (ok && numeric) {
            if (rest.empty() && step.kind == ScriptStep::Tick) {
                step.number = 1;
            } else {
                char* end = nullptr;
                step.number = std::strtod(rest.c_str(), &end);
                // strtod must use every byte, so "sleep 10ms" fails, as do negative values,
                // infinity, NaN and a price of zero.
                ok = !rest.empty() && *end == '\0' && std::isfinite(step.number) && step.number >= 0 &&
                     !(step.kind == ScriptStep::Price && step.number <= 0);
            }
        } else if (ok) {
            step.text = rest;
            ok = !rest.empty();
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        // Steps read before a failing line stay in steps.
        steps.push_back(step);
    }
    return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptStep>& steps, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read script " + path;
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return ParseScript(content.str(), steps, error);
}

} // namespace simterm
