#include "OutputFile.h"

#include <regex>

namespace evc {
namespace {

constexpr const char* PartialMark = ".evc-partial";

} // namespace

std::string PartialFileName(const std::string& OutputFile, const std::string& Tag) {
    const size_t NameStart = OutputFile.rfind('/') + 1; // 0 when there is no folder
    const std::string Name = OutputFile.substr(NameStart);
    const size_t Dot = Name.rfind('.');
    const bool HasExtension = Dot != std::string::npos && Dot > 0;
    const std::string Base = HasExtension ? Name.substr(0, Dot) : Name;
    const std::string Extension = HasExtension ? Name.substr(Dot) : std::string();
    return OutputFile.substr(0, NameStart) + "." + Base + PartialMark + "-" + Tag + Extension;
}

std::optional<std::string> PartialFileHost(const std::string& Name) {
    static const std::regex Form(
        "\\..*\\.evc-partial-([A-Za-z0-9-]{1,32})-[0-9]{1,9}-[0-9a-f]{8}(\\.[^.]*)?");
    std::smatch Part;
    // The plain search first: a folder of thousands of outputs is swept at every run.
    if (Name.find(PartialMark) == std::string::npos || !std::regex_match(Name, Part, Form))
        return std::nullopt;
    return Part[1].str();
}

bool IsPartialFileName(const std::string& Name) {
    return PartialFileHost(Name).has_value();
}

} // namespace evc
