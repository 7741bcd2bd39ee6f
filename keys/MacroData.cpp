/*
 * Copies a key record's macro out and fills in the editor's defaults when the macro has no name.
 */
#include "keys/MacroData.h"

#include "base/Utf16.h"

namespace vornik {

MacroData MacroData::fromRecord(const KeyRecord& record) {
    MacroData macro;
    macro.name = std::u16string(fieldText(record.macroName));
    macro.repeat = record.macroRepeat;
    macro.events = record.events;
    return macro;
}

MacroData MacroData::withEditorDefaults() const {
    MacroData macro = *this;
    if (macro.name.empty()) {
        macro.name = u"Macro 1";
        // Repeat is reset only together with the name, so a named macro keeps its stored repeat.
        macro.repeat = 1;
    }
    return macro;
}

} // namespace vornik
