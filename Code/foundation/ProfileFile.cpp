/*
 * Sets one key in a profile file and leaves every other byte as it was. The file is read whole,
 * cut into lines that keep their own endings, and copied line by line; in the first section with
 * the right name, the first line of the key is replaced. Without such a line, the entry goes after
 * the section's last non-blank line, or a new section is appended, using the ending style of the
 * first line. A file that cannot be read, a missing one included, or that cannot be written gives
 * EProfileWriteError.
 */
#include "ProfileFile.h"

#include "Errors.h"
#include "FileSystem.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Far beyond any profile file a user keeps: a larger file is not read.
constexpr int64_t LargestProfileFile = int64_t{16} << 20;

std::string_view Trimmed(std::string_view Text) {
    const size_t First = Text.find_first_not_of(" \t");
    if (First == std::string_view::npos)
        return {};
    return Text.substr(First, Text.find_last_not_of(" \t") - First + 1);
}

// The mark is ignored only when the first line is checked for a section, and it stays in the
// output.
std::string_view WithoutByteOrderMark(std::string_view Text) {
    constexpr std::string_view Mark = "\xEF\xBB\xBF";
    return Text.substr(0, Mark.size()) == Mark ? Text.substr(Mark.size()) : Text;
}

bool SameName(std::string_view A, std::string_view B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) ==
                      std::tolower(static_cast<unsigned char>(Y));
           });
}

// A line with its ending kept, so that unchanged lines go back as they came.
struct TLine {
    std::string_view Text;
    std::string_view Ending;
};

std::vector<TLine> SplitLines(std::string_view Content) {
    std::vector<TLine> Lines;
    while (!Content.empty()) {
        const size_t Break = Content.find('\n');
        const size_t End = Break == std::string_view::npos ? Content.size() : Break + 1;
        std::string_view Line = Content.substr(0, End);
        size_t EndingLength = Break == std::string_view::npos ? 0 : 1;
        // 'a\r\n' gives Text 'a' and Ending '\r\n'. A lone '\r' stays in Text, and a last line
        // without '\n' has an empty Ending.
        if (EndingLength == 1 && Line.size() > 1 && Line[Line.size() - 2] == '\r')
            EndingLength = 2;
        Lines.push_back(
            {Line.substr(0, Line.size() - EndingLength), Line.substr(Line.size() - EndingLength)});
        Content.remove_prefix(End);
    }
    return Lines;
}

// The section's name when the line is a section header.
std::optional<std::string_view> SectionOf(std::string_view Line) {
    const std::string_view Text = Trimmed(Line);
    if (Text.size() < 2 || Text.front() != '[')
        return std::nullopt;
    // Anything after the first ']' is ignored, so '[Main] ; note' names Main.
    const size_t Close = Text.find(']');
    if (Close == std::string_view::npos)
        return std::nullopt;
    return Trimmed(Text.substr(1, Close - 1));
}

bool IsKeyLine(std::string_view Line, std::string_view Key) {
    const size_t Equals = Line.find('=');
    return Equals != std::string_view::npos && SameName(Trimmed(Line.substr(0, Equals)), Key);
}

std::string ReadWhole(const std::string& FileName) {
    try {
        return ReadOwnFile(FileName, LargestProfileFile);
    } catch (const EFOpenError&) {
        throw EProfileWriteError(FileName);
    }
}

} // namespace

void WriteProfileString(const std::string& FileName, const std::string& Section,
                        const std::string& Key, const std::string& Value) {
    const std::string Content = ReadWhole(FileName);
    const std::vector<TLine> Lines = SplitLines(Content);
    // A bare LF on the first line picks LF for added lines; otherwise CR LF is used, also for an
    // empty file.
    const std::string_view NewLine =
        !Lines.empty() && Lines.front().Ending == "\n" ? std::string_view("\n") : "\r\n";
    const std::string Entry = Key + "=" + Value;

    bool InSection = false, SeenSection = false, Done = false;
    size_t LastLineOfSection = std::string::npos; // where a new key goes
    std::vector<std::string> Out;
    for (const TLine& Line : Lines) {
        const bool First = &Line == &Lines.front();
        if (const auto Name = SectionOf(First ? WithoutByteOrderMark(Line.Text) : Line.Text)) {
            // A later section of the same name counts as any other section, so its keys are never
            // changed.
            InSection = !SeenSection && SameName(*Name, Section); // the first one counts
            SeenSection |= InSection;
            if (InSection)
                LastLineOfSection = Out.size();
        } else if (InSection && IsKeyLine(Line.Text, Key)) {
            Out.push_back(Entry + std::string(Line.Ending));
            Done = true;
            // Leaving the section here keeps a second line with the same key as it was.
            InSection = false;
            continue;
        } else if (InSection && !Trimmed(Line.Text).empty()) {
            // Blank lines are not counted, so a new key goes before the blank lines that separate
            // this section from the next.
            LastLineOfSection = Out.size();
        }
        Out.push_back(std::string(Line.Text) + std::string(Line.Ending));
    }
    if (!Done) {
        const auto EndLine = [&](size_t Index) {
            if (!Out.empty() && Index < Out.size() && Out[Index].back() != '\n')
                Out[Index] += NewLine; // the file's last line had no ending
        };
        // With '[A]\r\nx=1', Key y and Value 2, LastLineOfSection is 1: 'x=1' gains '\r\n' and
        // 'y=2\r\n' follows it.
        if (LastLineOfSection != std::string::npos) {
            EndLine(LastLineOfSection);
            Out.insert(Out.begin() + static_cast<std::ptrdiff_t>(LastLineOfSection) + 1,
                       Entry + std::string(NewLine));
        } else {
            // For an empty file, Out.size() - 1 wraps round, and EndLine's checks then leave Out
            // alone.
            EndLine(Out.size() - 1);
            Out.push_back("[" + Section + "]" + std::string(NewLine));
            Out.push_back(Entry + std::string(NewLine));
        }
    }
    std::string Result;
    for (const std::string& Line : Out)
        Result += Line;
    try {
        ReplaceFileContent(FileName, Result);
    } catch (const std::exception&) {
        throw EProfileWriteError(FileName);
    }
}
