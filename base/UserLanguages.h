#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vornik {

// The languages the user reads, most wanted first, as folder names of
// translations ("de_AT" then "de"), from the usual locale variables: the
// list in LANGUAGE, then the first set of LC_ALL, LC_MESSAGES and LANG.
// LANGUAGE counts only when that locale is not "C" or "POSIX", as for every
// translated program; English, the texts' own language, ends any search.
[[nodiscard]] std::vector<std::string> UserLanguages();

// The same from any source of variables (tests).
[[nodiscard]] std::vector<std::string>
UserLanguagesFrom(const std::function<std::string(const char*)>& variable);

} // namespace vornik
