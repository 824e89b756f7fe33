// A window with every widget, built from the test layout file, counting the
// actions that reach each control.
#pragma once
#include "toolkit/CtrlLib.h"

// LAYOUTFILE names the layout that lay.h turns into WithAllWidgets, the base that holds price,
// pips and the other controls counted below.
#define LAYOUTFILE <tests/toolkit/widgets.lay>
#include "toolkit/lay.h"

#include <atomic>
#include <map>
#include <string>

// Each counted control's action adds one to actions under its name. Tests read actions[name] for
// one control, or TotalActions for all of them together.
struct AllWidgetsWindow : WithAllWidgets<Upp::TopWindow> {
    typedef AllWidgetsWindow CLASSNAME;
    std::map<std::string, int> actions;

    void Count(Upp::Ctrl& c, const char* name)
    {
        // The lambda keeps only the pointer name, so name must outlive the window. The string
        // literals passed below do.
        c <<= [this, name] { actions[name]++; };
    }

    AllWidgetsWindow()
    {
        Upp::Ctrl::InitWin32(nullptr);
        CtrlLayout(*this, "All Widgets");
        Count(price, "price");
        Count(pips, "pips");
        Count(signedPips, "signedPips");
        Count(comment, "comment");
        Count(kind, "kind");
        Count(speed, "speed");
        Count(buy, "buy");
        Count(list, "list");
        Count(readOnly, "readOnly");
    }

    int TotalActions() const
    {
        int n = 0;
        for (auto& a : actions) n += a.second;
        return n;
    }
};
