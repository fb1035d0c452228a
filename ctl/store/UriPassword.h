#pragma once

#include <string>

// Whether a postgresql:// (or postgres://) URI carries a password, in its user part
// ("user:secret@host") or as a parameter ("?password=secret", the key possibly %-encoded).
// A command line is readable by every local user (/proc/PID/cmdline), so such a URI is refused
// there; the password belongs in libpq's password file. Read as text, without libpq.
bool UriCarriesPassword(const std::string& uri);
