#pragma once

#include "ctl/store/StoredTransaction.h"

#include <zelkor/ZelkorDll.h>

#include <string>

// The row of one transaction as the library handed it over, from the reader at `reader` (its
// dotted address): the record's fields, the event's text as the audit list shows it, and the
// record's time in ISO 8601 when it names a real one.
StoredTransaction ToStoredTransaction(const std::string& reader, const TransactionRecord& record);
