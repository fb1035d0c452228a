#pragma once

// Blocks the calling thread for the given milliseconds; no events are processed meanwhile.
void SleepMs(int ms);
