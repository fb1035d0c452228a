/*
 * Turns result codes into window text.
 */
#include "ResultCode.h"

#include <zelkor/ZelkorResultText.h>

QString ResultToStr(ResultCode code) {
    // The table's texts are all ASCII, which Latin-1 covers.
    return QString::fromLatin1(ZelkorResultText(code));
}
