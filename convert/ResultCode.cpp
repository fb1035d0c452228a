#include "convert/ResultCode.h"

#include <zelkor/ZelkorResultText.h>

std::u16string ResultToStr(ResultCode code) {
    // The texts are ASCII, so each byte is one character.
    const char* text = ZelkorResultText(code);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}
