#pragma once

#include <functional>

// The program's fixed pauses on the user-interface thread (after each poll, around a clear in
// the reader): at least `ms` milliseconds in which the program does nothing. The user's key
// presses and clicks wait and are handled after the pause, in their order, and no handler of the
// program runs inside it (RunOutsidePause). Events posted to the thread are delivered meanwhile,
// so that the pause answers assistive technology at once: calls over the accessibility bus come
// that way, and so do repaints. No timer fires and no window-system event is handled in it.
void SleepMs(int ms);

// Whether a pause runs now.
bool InPause();

// Runs `handler` at once, or, asked inside a pause, after the pause: from the event loop, in
// order with the user input that the pause held back. Every handler of the program that Qt may
// call during a pause (a click, a focus change, a close request) goes through here.
void RunOutsidePause(std::function<void()> handler);
