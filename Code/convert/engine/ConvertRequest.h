#pragma once

#include "ConvertParameter.h"
#include "SourceGathering.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A command line that cannot be carried out as it stands; its text says why.
class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TProgressStyle { Auto, Bar, Json, None };

// What korvalin-convert was asked to do.
struct TConvertRequest {
    bool ShowHelp = false;
    bool ShowVersion = false;
    int OutputType = -1;
    std::string TypeName; // as given: "mp4"
    int Quality = 2;      // normal
    std::string Profile;  // a custom profile's name; empty for the quality's preset
    // The options set one by one: name and command-line value, in their order.
    std::vector<std::pair<std::string, std::string>> Overrides;
    std::string StartTime, EndTime; // hh:mm:ss; empty: the source's start, its end
    std::string TagEncoding;        // a code page iconv knows; empty: found from the text
    std::string OutputFolder = ".";
    int Jobs = 0;           // 0: one per core
    std::string RecordFile; // empty: korvalin-convert.jsonl in the output folder
    TProgressStyle Progress = TProgressStyle::Auto;
    std::optional<std::string> ListFile; // "-" for standard input
    TListPick ListPick;
    bool NullSeparated = false;      // the list's paths end with NUL, not a line feed
    bool Flat = false;               // every output in the output folder itself, not mirrored
    bool Verify = false;             // outputs found done are read again, whatever their stamps
    bool RetryIncomplete = false;    // an incomplete output is converted again
    std::vector<std::string> Inputs; // files and folders
};

// Reads the arguments (without the program's name). Throws EUsageError for an
// unknown option, a missing or bad value, or a choice that contradicts another.
// Option values are checked against the Options dialog's lists.
TConvertRequest ParseConvertArguments(const std::vector<std::string>& Arguments);

// Applies the request's quality and option overrides to a selection made for
// its output type, with ProfileTuple (empty for none) between them.
TOptionSelection SelectionOf(const TConvertRequest& Request, const std::string& ProfileTuple);

// The usage text that --help prints.
std::string ConvertUsage();

// The output types' command-line words: "3gp, mp4, psp, ipod, mp3 or h264".
std::string TypeWords();
// What the types whose entry does not say it are for, one "word: purpose" each.
std::vector<std::string> TypePurposes();
