#pragma once

// zelkor-ctl's exit statuses, the one list of them: 0 success; 1 to kHighestResultStatus the
// result code of the first library call that failed; from 64 up the BSD convention's numbers.

// The highest status a result code is passed on as; one larger (the library never returns one)
// ends the run with this.
constexpr int kHighestResultStatus = 63;
// A usage error (EX_USAGE): nothing was sent.
constexpr int kUsageExitStatus = 64;
// The system could not give what it was asked (EX_OSERR): this computer's local time, or a
// watch for the requests to stop.
constexpr int kSystemFailedExitStatus = 71;
// A store that could not be opened or written within the time allowed (EX_IOERR).
constexpr int kStoreFailedExitStatus = 74;
