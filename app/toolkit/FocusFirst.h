#pragma once

#include <functional>

class QObject;
class QWidget;

// Makes the focus the first thing assistive technology hears of a line edit taking it. As the
// focus arrives, a line edit moves its cursor (to the mask's first position) or selects its text,
// and Qt tells of that before it tells of the focus; a screen reader then takes the focus as
// already announced and says nothing, or only the text. Here the cursor and selection news sent
// while the edit takes the focus are kept back (the screen reader asks for both when it hears of
// the focus); the editing itself is untouched.
void AnnounceFocusFirst(QWidget* widget);

// Runs `change` with the cursor and selection news that `object` sends kept back from assistive
// technology; everything else it sends goes on.
void WithoutCaretNews(QObject* object, const std::function<void()>& change);
