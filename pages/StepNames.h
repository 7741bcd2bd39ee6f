#pragma once

#include "config/ProfileData.h"

#include <string>

namespace vornik {

class KeyNames;
class MarkupDoc;

// What a user's change to the working profile is called in the undo and
// redo tooltips ("assign Macro 1 to F1"), told from the change itself: the
// key, link or lighting setting that differs between `before` and `after`.
// The texts come from section HISTORY of Strings.xml.
[[nodiscard]] std::u16string DescribeStep(const PROFILE_DATA& before, const PROFILE_DATA& after,
                                          MarkupDoc& strings, KeyNames& names);

// A text of Strings.xml with its %1 and %2 filled in.
[[nodiscard]] std::u16string FilledText(MarkupDoc& strings, std::u16string_view section,
                                        std::u16string_view key, std::u16string_view first = {},
                                        std::u16string_view second = {});
// The same of section HISTORY.
[[nodiscard]] std::u16string HistoryText(MarkupDoc& strings, std::u16string_view key,
                                         std::u16string_view first = {},
                                         std::u16string_view second = {});

} // namespace vornik
