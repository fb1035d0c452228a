#pragma once

// Layout figures are given at 120 pixels per inch; Qt's logical pixels are at 96 and Qt scales
// them by the screen's density itself.
int Px(int designPixels);
