#pragma once

class TfrmMain;

// Gives every control of the wizard that takes the focus a name a screen reader can say, made of
// the words shown beside it; the fields of the two channels are told apart by their channel. No
// text on the screen changes.
void NameControlsForAccessibility(TfrmMain& window);
