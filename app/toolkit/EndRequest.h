#pragma once

// Asks the program to end. It interrupts nothing: the running handler goes on to its end, and the
// request waits behind every other posted event. When picked up it ends the main event loop
// without closing any window; picked up inside a nested processEvents(), the main loop stops as
// soon as control is back in it.
void RequestEnd();
