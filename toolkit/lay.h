// Reads a layout file into classes. Include it once per layout file, after
// naming the file:
//
//     #define LAYOUTFILE <console/BrevaneTester.lay>
//     #include "toolkit/lay.h"
//
// For each LAYOUT(Name, width, height) ... END_LAYOUT it declares
//   struct Name__layid {};                          the empty tag
//   template <class T> struct WithName : T, Name__layid {
//       <one member per item, in file order>
//       static Upp::Size GetLayoutSize();           width x height, zoomed
//   };
//   template <class L> void InitLayout(Upp::Ctrl& parent, L& layout, Name__layid&);
// InitLayout applies each item's settings and adds it to parent in file order
// (which is the Tab order). It sets no values. CtrlLayout (CtrlLib.h) calls it.
//
// Items:
//   ITEM(Type, member, settings)   a named member
//   UNNAMED(Type, settings)        a member without a name of its own (one per
//                                  line of the file: its name comes from the line)
// "settings" is a chain of calls on the member: the widget's own settings
// first, the placement last, e.g.
//   ITEM(Label, accOrderProfit, SetLabel(t_("N/A")).SetFont(StdFont().Bold()).SetInk(SLtRed()).LeftPosZ(428, 80).TopPosZ(184, 17))
//   UNNAMED(Label, SetLabel(t_("Stop Loss")).HSizePosZ(28, 384).TopPosZ(84, 21))
//   UNNAMED(LabelBox, SetLabel(t_("  Extra Options  ")).HCenterPosZ(336, -6).TopPosZ(208, 88))
// Names inside "settings" are looked up in namespace Upp.
#ifndef LAYOUTFILE
#error "define LAYOUTFILE before including toolkit/lay.h"
#endif

#ifndef UPP_LAY_UNNAMED
#define UPP_LAY_CAT2(a, b) a##b
#define UPP_LAY_CAT(a, b) UPP_LAY_CAT2(a, b)
#define UPP_LAY_UNNAMED UPP_LAY_CAT(lay_item_, __LINE__)
#endif

// Pass 1: tags and layout classes.
#define LAYOUT(name, cx, cy)                                                     \
    struct name##__layid {};                                                     \
    template <class T>                                                           \
    struct With##name : public T, public name##__layid {                         \
        static ::Upp::Size GetLayoutSize() { return ::Upp::Ctrl::LayoutZoom(cx, cy); }
#define ITEM(cls, var, param) ::Upp::cls var;
#define UNNAMED(cls, param) ::Upp::cls UPP_LAY_UNNAMED;
#define END_LAYOUT };
#include LAYOUTFILE
#undef LAYOUT
#undef ITEM
#undef UNNAMED
#undef END_LAYOUT

// Pass 2: the functions that apply each layout.
#define LAYOUT(name, cx, cy)                                                     \
    template <class L>                                                           \
    inline void InitLayout(::Upp::Ctrl& parent, L& layout, name##__layid&)       \
    {                                                                            \
        using namespace ::Upp;                                                   \
        (void)parent;                                                            \
        (void)layout;
#define ITEM(cls, var, param) layout.var.param; parent.Add(layout.var);
#define UNNAMED(cls, param) layout.UPP_LAY_UNNAMED.param; parent.Add(layout.UPP_LAY_UNNAMED);
#define END_LAYOUT }
#include LAYOUTFILE
#undef LAYOUT
#undef ITEM
#undef UNNAMED
#undef END_LAYOUT

#undef LAYOUTFILE
