#include "Commands.h"

#include <zelkor/ZelkorDll.h>

bool RunClear(ReaderConnection& reader, Output& output) {
    if (!reader.check("ClearTransactions", ClearTransactions(1))) {
        return false;
    }
    output.cleared();
    return true;
}
