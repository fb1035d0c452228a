#pragma once

// What the small programs that call libZelkor.so from outside share (list-transactions,
// bench_call_loop): their addresses, read as zelkor-ctl reads its own.
namespace zelkor::test {

// Sets the reader's and the server's address for the library's calls. A typo ends the program
// with status 2 and the reason on standard error, before any call.
void SetAddressesOrExit(const char* reader, const char* server);

} // namespace zelkor::test
