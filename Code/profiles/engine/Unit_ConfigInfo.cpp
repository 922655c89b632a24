/*
 * Reads the constant option lists by index: an option list ends in its default index in decimal,
 * which EntriesOf drops and DefaultIndexOf parses; an output type index out of range gives null or
 * no presets.
 */
#include "Unit_ConfigInfo.h"

#include <charconv>

namespace ConfigInfo {

const TOutputType* OutputTypeAt(int OutputType) {
    const bool Valid = OutputType >= 0 && OutputType < OutputTypeCount;
    return Valid ? &cstOutputTypes[static_cast<size_t>(OutputType)] : nullptr;
}

TTextList PresetsOfOutputType(int OutputType) {
    const TOutputType* Type = OutputTypeAt(OutputType);
    return Type ? TTextList(Type->Presets) : TTextList();
}

TTextList EntriesOf(TTextList OptionList) {
    return OptionList.empty() ? OptionList : OptionList.first(OptionList.size() - 1);
}

int DefaultIndexOf(TTextList OptionList) {
    int Index = 0;
    if (!OptionList.empty()) {
        const std::string_view Last = OptionList.back();
        // Index stays 0 when the last text is no number.
        std::from_chars(Last.data(), Last.data() + Last.size(), Index);
    }
    return Index;
}

} // namespace ConfigInfo
