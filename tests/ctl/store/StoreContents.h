#pragma once

#include <optional>
#include <string>
#include <vector>

// What a store holds, read straight from the SQLite file or the PostgreSQL database with their
// own client libraries, not through the code under test.
namespace zelkor::storetest {

using Cell = std::optional<std::string>; // none for null
using Rows = std::vector<std::vector<Cell>>;

// The rows of `sql`, every value as text, from the target zelkor-ctl --store was given.
Rows Query(const std::string& target, const std::string& sql);
// Runs statements that return nothing.
void Execute(const std::string& target, const std::string& sql);

// The numbers stored for `reader`, in ascending order, repeats kept.
std::vector<long long> StoredNumbers(const std::string& target, const std::string& reader);
// 1 to n.
std::vector<long long> OneTo(long long n);

} // namespace zelkor::storetest
