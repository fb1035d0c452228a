// One run of a program that lists a reader's transactions through libZelkor.so and ends, as the
// wizard's audit page does: DllStart, asks, DllStop. Prints "number event" for each transaction
// listed. Used by run-after-run.sh.
//   list-transactions READER-IP SERVER-IP MOST
// Lists at most MOST transactions, or until the reader has none left; the reader's port comes
// from ZELKOR_READER_PORT. Ends with 0, or 1 when a call fails.
#include "testsupport/LibraryProgram.h"
#include <zelkor/ZelkorDll.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: list-transactions READER-IP SERVER-IP MOST\n");
        return 2;
    }
    zelkor::test::SetAddressesOrExit(argv[1], argv[2]);
    const long most = std::strtol(argv[3], nullptr, 10);
    if (const uint32_t code = DllStart(1); code != 0) {
        std::fprintf(stderr, "DllStart: %u\n", code);
        return 1;
    }
    int status = 0;
    for (long listed = 0; listed < most;) {
        TransactionRecord record{};
        const uint32_t code = AskTransaction(1, &record);
        if (code != 0) {
            std::fprintf(stderr, "AskTransaction: %u\n", code);
            status = 1;
            break;
        }
        if (record.eventCode == 0) {
            break;
        }
        std::printf("%u %04X\n", static_cast<unsigned>(record.number),
                    static_cast<unsigned>(record.eventCode));
        ++listed;
    }
    DllStop();
    return status;
}
