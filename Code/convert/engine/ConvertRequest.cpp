/*
 * Parses the converter's command-line arguments into a TConvertRequest and builds its usage text.
 * TArgumentReader splits each argument into an option name and an attached value.
 * ParseConvertArguments matches the name, checks the value at once and throws EUsageError on the
 * first bad one; CheckCombination then refuses options that cannot go together. SelectionOf later
 * turns a parsed request into an option selection from the type, quality or profile, and then
 * applies the stored overrides. The type words come from the output-type table, so the parser,
 * TypeWords and the usage text all follow that table.
 */
#include "ConvertRequest.h"

#include "OptionChoice.h"
#include "TagText.h"
#include "TimeTexts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>

namespace {

// Built at compile time from the output-type table, so the position of a --type word is its entry
// index in ConfigInfo::cstOutputTypes.
constexpr auto TypeNames = [] {
    std::array<std::string_view, ConfigInfo::OutputTypeCount> Names;
    for (size_t Type = 0; Type < Names.size(); ++Type)
        Names[Type] = ConfigInfo::cstOutputTypes[Type].CommandWord;
    return Names;
}();
// Each word's position is the number stored in Request.Quality: low is 0, normal 2 and superb 4.
constexpr std::array<std::string_view, 5> QualityNames = {"low", "acceptable", "normal",
                                                          "excellent", "superb"};

template <size_t N>
int IndexOf(const std::array<std::string_view, N>& Names, const std::string& Value,
            const std::string& Option) {
    // The match is exact and case-sensitive.
    const auto Found = std::find(Names.begin(), Names.end(), Value);
    if (Found != Names.end())
        return static_cast<int>(Found - Names.begin());
    // Builds the list of allowed words for the message, for example "auto, bar, json, none".
    std::string Allowed;
    for (const std::string_view Name : Names)
        Allowed += (Allowed.empty() ? "" : ", ") + std::string(Name);
    throw EUsageError(Option + " cannot be '" + Value + "'; it may be one of: " + Allowed);
}

// Text laid into lines of at most Width characters, each after Indent.
std::string Wrapped(const std::string& Text, const std::string& Indent, size_t Width) {
    std::string Lines, Line;
    std::istringstream Words(Text);
    for (std::string Word; Words >> Word;) {
        // A word starts a new line only when the current line already holds something, so a word
        // longer than Width gets a line of its own and is never split.
        if (!Line.empty() && Line.size() + 1 + Word.size() > Width) {
            Lines += Indent + Line + "\n";
            Line.clear();
        }
        Line += (Line.empty() ? "" : " ") + Word;
    }
    // The last line is always added, so empty text still gives Indent followed by a line end.
    return Lines + Indent + Line + "\n";
}

long long PositiveNumber(const std::string& Value, const std::string& Option) {
    long long Number = 0;
    const auto [End, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), Number);
    // The whole text must be one number: "4x" fails on End, "0" and "-3" fail on Number < 1, and a
    // value beyond the range of long long fails on Error.
    if (Error != std::errc() || End != Value.data() + Value.size() || Number < 1)
        throw EUsageError(Option + " needs a whole number from 1 on, not '" + Value + "'");
    return Number;
}

std::string TimeText(const std::string& Value, const std::string& Option) {
    // Only the form is checked; the text is returned unchanged.
    if (!IsListTime(Value))
        throw EUsageError(Option + " needs a time as hh:mm:ss, not '" + Value + "'");
    return Value;
}

const TOptionField* OverrideField(const std::string& Name) {
    for (const TOptionField& Field : OptionFields())
        if ("--" + std::string(Field.Name) == Name)
            return &Field;
    return nullptr;
}

// Hands out the arguments one by one, and an option's value whether it came
// as "--name value", "--name=value", "-n value" or "-nvalue".
class TArgumentReader {
public:
    explicit TArgumentReader(const std::vector<std::string>& Arguments) : Arguments(Arguments) {}
    // False at the end. After "--", which it passes over, every argument is an input.
    bool Next(std::string& Argument) {
        // Only the first "--" ends the options; any later "--" is taken as an input.
        if (!Ended && Index < Arguments.size() && Arguments[Index] == "--") {
            Ended = true;
            ++Index;
        }
        if (Index == Arguments.size())
            return false;
        Argument = Arguments[Index++];
        Attached.reset();
        // Inputs are returned whole, so a file name holding '=' is not split.
        if (IsInput(Argument))
            return true;
        // Splits at the first '=', so "--profile=a=b" gives the value "a=b".
        if (const size_t Equals = Argument.find('=');
            Argument.starts_with("--") && Equals != std::string::npos) {
            Attached = Argument.substr(Equals + 1);
            Argument.resize(Equals);
        } else if (Argument.size() > 2 && Argument[0] == '-' && Argument[1] != '-') {
            Attached = Argument.substr(2); // -j4, as short options are written
            Argument.resize(2);
        }
        return true;
    }
    std::string Value(const std::string& Option) {
        // An attached value is handed out once and then cleared.
        if (Attached)
            return *std::exchange(Attached, std::nullopt);
        if (Index == Arguments.size())
            throw EUsageError(Option + " needs a value");
        // The next argument is taken as the value whatever it looks like, even one that starts
        // with a dash; the option's own check then judges it.
        return Arguments[Index++];
    }
    bool IsInput(const std::string& Argument) const {
        // A lone "-" counts as an input, not as an option.
        return Ended || Argument == "-" || !Argument.starts_with('-');
    }
    void RejectAttachedValue(const std::string& Option) const {
        if (Attached)
            throw EUsageError(Option + " takes no value");
    }

private:
    const std::vector<std::string>& Arguments;
    size_t Index = 0;
    bool Ended = false;
    std::optional<std::string> Attached;
};

void CheckCombination(const TConvertRequest& Request, bool QualityGiven) {
    // Help and version skip every check, including the one for a missing type.
    if (Request.ShowHelp || Request.ShowVersion)
        return;
    if (Request.OutputType < 0)
        throw EUsageError("--type is missing: " + TypeWords());
    if (QualityGiven && !Request.Profile.empty())
        throw EUsageError("--quality and --profile cannot be given together");
    const TListPick& Pick = Request.ListPick;
    // "--chunk 1/1" covers the whole list and is not a pick, so it needs no --list.
    const bool Picked = Pick.Index || Pick.Chunks > 1;
    if (Pick.Index && Pick.Chunks > 1)
        throw EUsageError("--index and --chunk cannot be given together");
    if (Picked && !Request.ListFile)
        throw EUsageError(std::string(Pick.Index ? "--index" : "--chunk") + " needs --list");
    if (Request.NullSeparated && !Request.ListFile)
        throw EUsageError("--null needs --list");
    if (Picked && !Request.Inputs.empty())
        throw EUsageError(std::string(Pick.Index ? "--index" : "--chunk") +
                          " picks from the list alone; give no files or folders with it");
    // The times are compared in seconds, so an end equal to the start is refused too.
    if (!Request.StartTime.empty() && !Request.EndTime.empty() &&
        SecondsOfTimeText(Request.EndTime) <= SecondsOfTimeText(Request.StartTime))
        throw EUsageError("--end must come after --start");
}

} // namespace

TConvertRequest ParseConvertArguments(const std::vector<std::string>& Arguments) {
    TConvertRequest Request;
    TArgumentReader Reader(Arguments);
    bool QualityGiven = false;
    std::string Argument;
    while (Reader.Next(Argument)) {
        if (Reader.IsInput(Argument)) {
            Request.Inputs.push_back(Argument);
        } else if (Argument == "-h" || Argument == "--help" || Argument == "--version") {
            Reader.RejectAttachedValue(Argument);
            (Argument == "--version" ? Request.ShowVersion : Request.ShowHelp) = true;
        } else if (Argument == "-t" || Argument == "--type") {
            Request.TypeName = Reader.Value(Argument);
            // An unknown word throws with the list of allowed type words.
            Request.OutputType = IndexOf(TypeNames, Request.TypeName, "--type");
        } else if (Argument == "-q" || Argument == "--quality") {
            // The last --quality given wins; QualityGiven is kept for the check against --profile.
            Request.Quality = IndexOf(QualityNames, Reader.Value(Argument), "--quality");
            QualityGiven = true;
        } else if (Argument == "--profile") {
            Request.Profile = Reader.Value(Argument);
        } else if (const TOptionField* Field = OverrideField(Argument)) {
            // The value is applied to a scratch selection only to check it and get its stored
            // form. The invalid_argument thrown by OverrideOption becomes a usage error, and the
            // request keeps the name with EntryWord's text of the field.
            TOptionSelection Check; // refused here, before anything is touched
            try {
                OverrideOption(Check, *Field, Reader.Value(Argument));
            } catch (const std::invalid_argument& Error) {
                throw EUsageError(Error.what());
            }
            Request.Overrides.emplace_back(Field->Name, EntryWord(Check.*Field->Field));
        } else if (Argument == "--tag-encoding") {
            Request.TagEncoding = Reader.Value(Argument);
            // The code page is checked at parse time, before any file is touched.
            if (!IsKnownCodePage(Request.TagEncoding))
                throw EUsageError("unknown code page '" + Request.TagEncoding +
                                  "' for --tag-encoding");
        } else if (Argument == "--start" || Argument == "--end") {
            (Argument == "--start" ? Request.StartTime : Request.EndTime) =
                TimeText(Reader.Value(Argument), Argument);
        } else if (Argument == "-o" || Argument == "--output") {
            Request.OutputFolder = Reader.Value(Argument);
        } else if (Argument == "-j" || Argument == "--jobs") {
            // Capped at 1024, so "-j5000" gives 1024 jobs without any message.
            Request.Jobs = static_cast<int>(
                std::min<long long>(PositiveNumber(Reader.Value(Argument), "--jobs"), 1024));
        } else if (Argument == "--record") {
            Request.RecordFile = Reader.Value(Argument);
        } else if (Argument == "--progress") {
            constexpr std::array<std::string_view, 4> Styles = {"auto", "bar", "json", "none"};
            // The index is cast straight to TProgressStyle, so the order of Styles must follow the
            // enum's: auto 0, bar 1, json 2, none 3.
            Request.Progress =
                static_cast<TProgressStyle>(IndexOf(Styles, Reader.Value(Argument), "--progress"));
        } else if (Argument == "--list") {
            Request.ListFile = Reader.Value(Argument);
        } else if (bool* Flag = Argument == "-0" || Argument == "--null" ? &Request.NullSeparated
                                : Argument == "--flat"                   ? &Request.Flat
                                : Argument == "--verify"                 ? &Request.Verify
                                : Argument == "--retry-incomplete"       ? &Request.RetryIncomplete
                                                                         : nullptr) {
            // Flags take no attached value; a name matching no flag gives nullptr and falls
            // through to the options below.
            Reader.RejectAttachedValue(Argument);
            *Flag = true;
        } else if (Argument == "--index") {
            Request.ListPick.Index = PositiveNumber(Reader.Value(Argument), "--index");
        } else if (Argument == "--chunk") {
            const std::string Value = Reader.Value(Argument);
            // "2/5" gives Chunk 2 of 5, and "6/5" is refused. "3" alone gives Chunks 0, which the
            // check below always refuses, and "/5" fails on its empty first number.
            const size_t Slash = Value.find('/');
            TListPick& Pick = Request.ListPick;
            Pick.Chunk = PositiveNumber(Value.substr(0, Slash), "--chunk");
            Pick.Chunks =
                Slash == std::string::npos ? 0 : PositiveNumber(Value.substr(Slash + 1), "--chunk");
            if (Pick.Chunk > Pick.Chunks)
                throw EUsageError("--chunk needs K/N with K from 1 to N, not '" + Value + "'");
        } else {
            throw EUsageError("unknown option '" + Argument + "'");
        }
    }
    // Combinations are checked only once every argument has been read, so the order of the options
    // does not matter.
    CheckCombination(Request, QualityGiven);
    return Request;
}

TOptionSelection SelectionOf(const TConvertRequest& Request, const std::string& ProfileTuple) {
    TOptionSelection Selection = SelectionFor(Request.OutputType, Request.Quality, ProfileTuple);
    for (const auto& [Name, Value] : Request.Overrides)
        OverrideOption(Selection, *OverrideField("--" + Name), Value);
    // Set last, over whatever the type, quality or profile selection held.
    Selection.TagEncoding = Request.TagEncoding;
    return Selection;
}

std::string TypeWords() {
    std::string Words;
    // With three types a, b and c this gives "a, b or c"; a single type gives its name alone.
    for (size_t Type = 0; Type < TypeNames.size(); ++Type)
        Words += std::string(Type == 0                     ? ""
                             : Type + 1 < TypeNames.size() ? ", "
                                                           : " or ") +
                 std::string(TypeNames[Type]);
    return Words;
}

std::vector<std::string> TypePurposes() {
    std::vector<std::string> Purposes;
    // Types with no purpose are left out of the help.
    for (const ConfigInfo::TOutputType& Type : ConfigInfo::cstOutputTypes)
        if (!Type.Purpose.empty())
            Purposes.push_back(std::string(Type.CommandWord) + ": " + std::string(Type.Purpose));
    return Purposes;
}

std::string ConvertUsage() {
    // The description column starts after 26 characters, the width of the "-t, --type TYPE"
    // lead-in.
    const std::string Column(26, ' ');
    std::string Types = "  -t, --type TYPE         " + TypeWords() + "\n";
    for (const std::string& Purpose : TypePurposes())
        Types += Wrapped(Purpose, Column, 52);
    // Apart from the type lines this is fixed text, so the option names here have to be kept in
    // step with the parser above by hand.
    return R"(Usage: korvalin-convert --type TYPE [OPTION]... [FILE | FOLDER]...
Converts RealMedia files (.rm, .rmvb, .ra, .rv) as Korvalin does, without a window.

)" + Types +
           R"(  -q, --quality Q         low, acceptable, normal (the default), excellent, superb
      --profile NAME      a custom profile saved in Korvalin's Options dialog,
                          applied over the type's normal quality
      --size WxH, --video-bitrate KBITS, --fps RATE, --aspect RATIO,
      --audio-bitrate KBITS, --sample-rate HZ, --channels 1|2, --volume PERCENT
                          set one option; the values are those of the Options dialog
      --tag-encoding NAME the code page of the sources' text fields, such as
                          WINDOWS-1252, GBK, BIG5, CP932 or WINDOWS-1251
                          (default: found from the text itself)
      --start hh:mm:ss    convert from this time on (default: the start)
      --end hh:mm:ss      convert up to this time (default: the end)
  -o, --output DIR        the output folder, made when missing (default: .)
      --flat              put every output in DIR itself; by default the
                          outputs of a folder's files mirror its sub-folders
  -j, --jobs N            files converted at once (default: one per core)
      --record FILE       the record, one JSON line a file
                          (default: DIR/korvalin-convert.jsonl)
      --progress STYLE    auto, bar, json or none (auto: bars on a terminal,
                          otherwise one line a file)
      --list FILE         convert the paths in FILE, one a line (- for standard input);
                          relative paths keep their folders under DIR
  -0, --null              the list's paths end with a NUL, as find -print0 writes them
      --index N           convert only the N-th path of the list (from 1)
      --chunk K/N         convert every N-th path of the list from the K-th on,
                          as task K of N does in a job array of any size
      --verify            read every source and output again to tell that they are
                          unchanged, rather than trust their size, time and identity
      --retry-incomplete  convert again a source whose output came out incomplete
  -h, --help              show this text
      --version           show the versions of korvalin-convert, evc.exe and ffmpeg

Folders are searched with their sub-folders for .rm, .rmvb, .ra and .rv files;
each output goes to the same sub-folder under DIR (vol01/box9/tape91.rm gives
DIR/vol01/box9/tape91.mp3). Links to folders are not followed. What the search
passes over (a folder that cannot be read, a link to a folder or to nothing)
is recorded with its reason. A file reached twice is converted once.
A file whose output the record shows as made from a source of the same content
with the same settings, and still there unchanged in DIR, is already done,
wherever the file is now; so is one whose output came out incomplete, unless
--retry-incomplete is given. A run records how many were already done in one
line. No other file is overwritten.

Exit status: 0 all converted or already done, 1 a file failed or came out
incomplete, or the search passed over what it could not read, 2 the command
line cannot be carried out, 129, 130 or 143 stopped by SIGHUP, SIGINT or SIGTERM.
)";
}
