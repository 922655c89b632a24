/*
 * Turns the source list into a line-based text journal and reads it back, finds the journal at
 * start, and merges kept rows into freshly probed ones. JournalText writes a header of signature
 * and version, then the converting, saved and closed lines, an optional intent line, one
 * tab-separated line per row, a row count, and a check digest of everything before it.
 * ReadJournalText walks the same order and also takes the former version, which has no saved,
 * closed, intent or check lines. FindJournal reads the file and, when anything throws, renames it
 * aside and returns a note instead. RestoredRow and WithIntendedOutput then settle each row's
 * check and mark.
 */
#include "ListJournal.h"

#include "DurationProbe.h"
#include "FileSystem.h"
#include "StrFunc.h"
#include "TimeTexts.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>

namespace {

// The signature ends in a tab, so the header line is the signature followed directly by the
// version.
const std::string Signature = "Korvalin list journal\t";
// 2 adds the time saved, the file being converted and the check.
const std::string Version = "2", FormerVersion = "1";
// A row's mark: none, a tick with the output, or a warning with the reason.
const char* const NoOutcomeWord = "none";
const char* const ConvertedWord = "converted";
const char* const NotConvertedWord = "not-converted";
// Far above any list's journal: a larger file is not read into memory.
constexpr int64_t LargestJournal = int64_t{256} << 20;

// Paths and reasons may hold any byte but a tab or a line break may not reach
// the file as it is: those and the backslash are written as escapes.
void AppendEscaped(std::string& Line, std::string_view Text) {
    // Escaping byte by byte keeps raw tabs as field separators and raw line feeds as line ends: a
    // path "a<TAB>b" is written as the four bytes a, backslash, t, b.
    for (const char Letter : Text) {
        switch (Letter) {
        case '\\':
            Line += "\\\\";
            break;
        case '\t':
            Line += "\\t";
            break;
        case '\n':
            Line += "\\n";
            break;
        case '\r':
            Line += "\\r";
            break;
        default:
            Line += Letter;
        }
    }
}

std::string Unescaped(std::string_view Field) {
    std::string Text;
    Text.reserve(Field.size());
    for (size_t Place = 0; Place < Field.size(); ++Place) {
        if (Field[Place] != '\\') {
            Text += Field[Place];
            continue;
        }
        // A backslash at the very end of a field reads as '\0', which falls to the default case
        // and throws.
        const char Escape = ++Place < Field.size() ? Field[Place] : '\0';
        switch (Escape) {
        case '\\':
            Text += '\\';
            break;
        case 't':
            Text += '\t';
            break;
        case 'n':
            Text += '\n';
            break;
        case 'r':
            Text += '\r';
            break;
        default:
            throw EUnreadableJournal("a row holds a broken escape");
        }
    }
    return Text;
}

std::vector<std::string_view> Fields(std::string_view Line) {
    std::vector<std::string_view> Split;
    for (size_t Start = 0;;) {
        const size_t Tab = Line.find('\t', Start);
        // When no tab is left, Tab is npos and substr takes the rest; "row\t1\t" splits into
        // "row", "1" and an empty field.
        Split.push_back(Line.substr(Start, Tab - Start));
        if (Tab == std::string_view::npos)
            return Split;
        Start = Tab + 1;
    }
}

std::string_view NextLine(std::string_view& Text) {
    const size_t End = Text.find('\n');
    // Every line, the check line included, must end in a line feed; text that ends without one is
    // taken as cut short.
    if (End == std::string_view::npos)
        throw EUnreadableJournal("it is cut short");
    const std::string_view Line = Text.substr(0, End);
    Text.remove_prefix(End + 1);
    return Line;
}

// The text with its line ends as written: a journal copied through a tool
// that ends lines CR LF reads the same. Every CR of a row is escaped.
std::string WithLineFeeds(const std::string& Text) {
    std::string Fed;
    Fed.reserve(Text.size());
    for (size_t Place = 0; Place < Text.size(); ++Place)
        if (Text[Place] != '\r' || Place + 1 >= Text.size() || Text[Place + 1] != '\n')
            Fed += Text[Place];
    return Fed;
}

uint64_t SizeOf(std::string_view Text) {
    uint64_t Size = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Size);
    // Rejects an empty field, a sign, trailing characters such as "12a", and a value too large for
    // 64 bits.
    if (Error != std::errc() || End != Text.data() + Text.size() || Text.empty())
        throw EUnreadableJournal("the file being converted is not in the journal's form");
    return Size;
}

TJournalIntent IntentOf(std::string_view Line) {
    const std::vector<std::string_view> Field = Fields(Line);
    if (Field.size() != 4 || Field[0] != "intent")
        throw EUnreadableJournal("the file being converted is not in the journal's form");
    // The file holds size, output, then source; the struct takes source, size, then output.
    return {Unescaped(Field[3]), SizeOf(Field[1]), Unescaped(Field[2])};
}

// A time as the list writes it; any other is not the list's.
std::string CheckedTime(std::string_view Text) {
    if (!IsListTime(Text))
        throw EUnreadableJournal("a row holds the time '" + std::string(Text) + "'");
    return std::string(Text);
}

TJournalRow RowOf(std::string_view Line) {
    const std::vector<std::string_view> Field = Fields(Line);
    // Seven fields: the word row, the check as 1 or 0, start, end, the mark word, the output or
    // reason, and the path last.
    if (Field.size() != 7 || Field[0] != "row" || (Field[1] != "1" && Field[1] != "0"))
        throw EUnreadableJournal("a row is not in the journal's form");
    TJournalRow Row{Unescaped(Field[6]), Field[1] == "1", CheckedTime(Field[2]),
                    CheckedTime(Field[3])};
    // An unknown mark word leaves Kind as None, and the test below rejects it because the word is
    // not NoOutcomeWord.
    if (Field[4] == ConvertedWord)
        Row.Outcome = {TFileOutcome::TKind::Converted, Unescaped(Field[5])};
    else if (Field[4] == NotConvertedWord)
        Row.Outcome = {TFileOutcome::TKind::Failed, {}, Unescaped(Field[5])};
    // An empty path, or one holding a raw NUL byte, is refused.
    if (Row.Path.empty() || Row.Path.find('\0') != std::string::npos ||
        (Row.Outcome.Kind == TFileOutcome::TKind::None && Field[4] != NoOutcomeWord))
        throw EUnreadableJournal("a row is not in the journal's form");
    return Row;
}

} // namespace

TListJournal JournalOf(const TSourceRowStore& Rows, bool Converting) {
    TListJournal Journal{Converting, {}};
    Journal.Rows.reserve(Rows.Count());
    for (size_t Index = 0; Index < Rows.Count(); ++Index) {
        const TRowCells& Cells = Rows.Row(Index);
        // The check column is stored as text; only "True" counts as checked.
        Journal.Rows.push_back({Cells[FileNameColumn], Cells[CheckStatusColumn] == "True",
                                Cells[StartTimeColumn], Cells[EndTimeColumn], Rows.Outcome(Index)});
    }
    return Journal;
}

std::string JournalText(const TListJournal& Journal) {
    std::string Text = Signature + Version + "\nconverting\t" +
                       (Journal.Converting ? "yes" : "no") + "\nsaved\t" + Journal.Saved +
                       "\nclosed\t" + (Journal.Closed ? "yes" : "no") + "\n";
    // About 96 bytes a row, a size guess to spare reallocations.
    Text.reserve(Text.size() + Journal.Rows.size() * 96);
    if (const std::optional<TJournalIntent>& Intent = Journal.Intent) {
        Text += "intent\t" + std::to_string(Intent->SourceSize) + '\t';
        AppendEscaped(Text, Intent->Output);
        Text += '\t';
        AppendEscaped(Text, Intent->Source);
        Text += '\n';
    }
    for (const TJournalRow& Row : Journal.Rows) {
        Text += Row.Checked ? "row\t1\t" : "row\t0\t";
        Text += Row.StartTime + '\t' + Row.EndTime + '\t';
        const TFileOutcome& Outcome = Row.Outcome;
        // Made decides between the converted and not-converted words; the next field then holds
        // the output for a made file and the reason otherwise.
        Text += Outcome.Kind == TFileOutcome::TKind::None ? NoOutcomeWord
                : Outcome.Made()                          ? ConvertedWord
                                                          : NotConvertedWord;
        Text += '\t';
        AppendEscaped(Text, Outcome.Made() ? Outcome.Output : Outcome.Reason);
        Text += '\t';
        AppendEscaped(Text, Row.Path);
        Text += '\n';
    }
    Text += "rows\t" + std::to_string(Journal.Rows.size()) + "\n";
    // The digest covers every byte up to and including the rows line; the check line itself is
    // appended after it.
    return Text + "check\t" + StableDigest(Text) + "\n";
}

TListJournal ReadJournalText(const std::string& Written) {
    // Only text holding a CR is copied with its line ends folded; otherwise Text refers to Written
    // directly.
    const bool Returns = Written.find('\r') != std::string::npos; // rare: copied only then
    const std::string Fed = Returns ? WithLineFeeds(Written) : std::string();
    const std::string& Text = Returns ? Fed : Written;
    std::string_view Rest = Text;
    const std::string_view Header = NextLine(Rest);
    if (!Header.starts_with(Signature))
        throw EUnreadableJournal("it is not a list journal");
    const std::string_view Form = Header.substr(Signature.size());
    if (Form != Version && Form != FormerVersion)
        throw EUnreadableJournal("it was written by another version of Korvalin (" +
                                 std::string(Form) + ")");
    // Only the current version has the saved and closed lines, the intent line and the check.
    const bool Checked = Form == Version;
    const std::string_view Converting = NextLine(Rest);
    if (Converting != "converting\tyes" && Converting != "converting\tno")
        throw EUnreadableJournal("it does not say whether a batch was running");
    TListJournal Journal{Converting.ends_with("yes"), {}};
    if (Checked) {
        const std::string_view Saved = NextLine(Rest);
        if (!Saved.starts_with("saved\t"))
            throw EUnreadableJournal("it does not say when it was saved");
        Journal.Saved = Saved.substr(6);
        const std::string_view Closed = NextLine(Rest);
        if (Closed != "closed\tyes" && Closed != "closed\tno")
            throw EUnreadableJournal("it does not say whether the program was closed");
        Journal.Closed = Closed.ends_with("yes");
    } else {
        Journal.Closed = true; // as the version before took it
    }
    std::string_view Line = NextLine(Rest);
    if (Checked && Line.starts_with("intent\t")) {
        Journal.Intent = IntentOf(Line);
        Line = NextLine(Rest);
    }
    // Rows are read until the rows line; a file that ends first makes NextLine throw.
    for (; !Line.starts_with("rows\t"); Line = NextLine(Rest))
        Journal.Rows.push_back(RowOf(Line));
    // The count closes the journal: a file cut short is never taken for a shorter list.
    if (Line.substr(5) != std::to_string(Journal.Rows.size()))
        throw EUnreadableJournal("its rows do not add up");
    if (Checked) {
        // Counted is the bytes consumed through the rows line, the same span JournalText digested;
        // it is taken from the LF-only text, so a CR LF copy checks the same.
        const size_t Counted = Text.size() - Rest.size();
        if (NextLine(Rest) != "check\t" + StableDigest(std::string_view(Text).substr(0, Counted)))
            throw EUnreadableJournal("its check does not match its content");
    }
    // Nothing may follow the check line, or the rows line in the former version.
    if (!Rest.empty())
        throw EUnreadableJournal("its rows do not add up");
    return Journal;
}

TFoundJournal FindJournal(const std::string& FileName, const std::string& SetAsideName) {
    std::error_code Missing;
    // symlink_status reports a link as present rather than following it; only a path that does not
    // exist means no journal and no note.
    if (std::filesystem::symlink_status(FileName, Missing).type() ==
        std::filesystem::file_type::not_found)
        return {};
    try {
        // LargestJournal is 256 << 20, that is 268,435,456 bytes.
        return {ReadJournalText(ReadOwnFile(FileName, LargestJournal)), {}};
    } catch (const std::exception& Unreadable) {
        std::error_code Failed;
        // Renaming moves the unreadable file out of the way so the next start does not meet it
        // again; a failed rename is reported in the note.
        std::filesystem::rename(FileName, SetAsideName, Failed);
        return {std::nullopt,
                Failed
                    ? "List journal " + FileName + " cannot be read, since " + Unreadable.what() +
                          ", nor set aside: " + Failed.message()
                    : "List journal set aside as " + SetAsideName + ", since " + Unreadable.what()};
    }
}

std::pair<TRowCells, TFileOutcome> RestoredRow(TRowCells Fresh, const TJournalRow& Kept,
                                               bool BatchInterrupted) {
    Fresh[StartTimeColumn] = Kept.StartTime;
    Fresh[EndTimeColumn] = Kept.EndTime;
    // CorrectEditedRow may move the kept trim to fit the file's current length, and comparing
    // before and after tells whether it did.
    CorrectEditedRow(Fresh, nullptr);
    // A trim that the file's new length has moved is not the one the mark tells of.
    const bool TrimKept =
        Fresh[StartTimeColumn] == Kept.StartTime && Fresh[EndTimeColumn] == Kept.EndTime;
    TFileOutcome Outcome = TrimKept ? Kept.Outcome : TFileOutcome();
    const bool Done = BatchInterrupted && Outcome.Made();
    // A checked row that an interrupted batch made comes back "False"; when no batch was
    // interrupted it stays "True".
    Fresh[CheckStatusColumn] = Kept.Checked && !Done ? "True" : "False";
    return {std::move(Fresh), std::move(Outcome)};
}

TJournalRow WithIntendedOutput(TJournalRow Kept, const TJournalIntent& Intent,
                               const IDurationProber& Prober) {
    std::error_code Unreadable;
    // The source counts as unchanged only by the same path, a regular file, and a size equal to
    // the recorded one; a size that cannot be read sets Unreadable and counts as changed.
    const bool SameSource =
        Kept.Path == Intent.Source && IsRegularFile(Intent.Source) &&
        std::filesystem::file_size(Intent.Source, Unreadable) == Intent.SourceSize && !Unreadable;
    // The cut in seconds: a start of 00:00:10 and an end of 00:01:40 give 90.
    const double Cut =
        static_cast<double>(SecondsOfTimeText(Kept.EndTime) - SecondsOfTimeText(Kept.StartTime));
    // Only a row without a mark gains one, and only when WholeOutputSeconds finds a regular output
    // file that holds the whole cut; a cut of 0 or less never qualifies.
    if (SameSource && Kept.Outcome.Kind == TFileOutcome::TKind::None &&
        WholeOutputSeconds(Prober, Intent.Output, Cut))
        Kept.Outcome = {TFileOutcome::TKind::Converted, Intent.Output};
    return Kept;
}
