// The playback controls that the main window and both dialogs carry: their
// Play/Pause button and speed slider command the replay alike from every
// window.
#include "BrevaneTester.h"

namespace {

// The slider's left end is the slowest replay, its right end the fastest.
constexpr int SLOWEST = 1;
constexpr int FASTEST = 20;
constexpr int FIRST_SPEED = 10;

} // namespace

// Setting the range and the value runs no action: building a window sends
// nothing.
void BindPlayback(SliderCtrl& slider, Callback speed, Button& play, Callback pause)
{
    slider <<= speed;
    slider.MinMax(SLOWEST, FASTEST);
    slider.SetData(FIRST_SPEED);
    play <<= pause;
}

void SendSpeed(const SliderCtrl& slider) { sendInfo(~wire::SpeedCommand(~slider)); }

void SendPause() { sendInfo(wire::PAUSE); }

const char* PlayCaption(bool paused) { return paused ? "Play" : "Pause"; }
