#include "OutputTags.h"

#include <cstdio>
#include <regex>

namespace evc {

// The -metadata arguments for what players show of the source's text: MP3
// and MP4 players show the author as the artist; every type's muxer writes
// the date in its own form (ID3v2 TDRC, MP4 \251day, the 3GP year).
std::vector<std::string> MetadataArguments(const TSourceTags& Tags, bool ThreeGpp) {
    const std::pair<const char*, const char*> Fields[] = {
        {"title", "title"},
        {"author", ThreeGpp ? "author" : "artist"},
        {"copyright", "copyright"},
        {"comment", "comment"}};
    std::vector<std::string> Args = {"-map_metadata", "-1"};
    for (const auto& [Source, Output] : Fields)
        if (const auto Text = Tags.find(Source); Text != Tags.end() && !Text->second.empty())
            Args.insert(Args.end(), {"-metadata", std::string(Output) + "=" + Text->second});
    if (const auto Date = Tags.find("creation date"); Date != Tags.end())
        if (const std::string Iso = IsoDate(Date->second); !Iso.empty())
            Args.insert(Args.end(), {"-metadata", "date=" + Iso});
    return Args;
}

std::string IsoDate(const std::string& RealMediaDate) {
    static const std::regex Date("\\s*([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})"
                                 "(\\s+([0-9]{1,2}):([0-9]{2}):([0-9]{2}))?\\s*");
    std::smatch Part;
    constexpr size_t LongestDate = 32; // no input makes the matching run deep
    if (RealMediaDate.size() > LongestDate || !std::regex_match(RealMediaDate, Part, Date))
        return {};
    const auto Number = [&](int Index) { return std::stoi(Part[Index].str()); };
    if (Number(1) < 1 || Number(1) > 12 || Number(2) < 1 || Number(2) > 31 ||
        (Part[4].matched && (Number(5) > 23 || Number(6) > 59 || Number(7) > 59)))
        return {};
    char Text[32];
    std::snprintf(Text, sizeof Text, "%04d-%02d-%02d", Number(3), Number(1), Number(2));
    std::string Iso = Text;
    if (Part[4].matched) {
        std::snprintf(Text, sizeof Text, "T%02d:%02d:%02d", Number(5), Number(6), Number(7));
        Iso += Text;
    }
    return Iso;
}

} // namespace evc
