#pragma once

#include "FileDigest.h"
#include "FileOutcome.h"
#include "FileSystem.h"
#include "MediaFacts.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// One file of a korvalin-convert run, as the record keeps it: what was
// converted from what, with which settings and programs, and how it ended.
struct TConversionEntry {
    std::string Run;            // the run's identifier, one for each invocation
    std::string Started, Ended; // UTC, as 2026-12-11T13:45:07.123Z
    std::string Host, User;
    std::string Source;
    std::optional<TFileDigest> SourceDigest;
    std::optional<TFileStamp> SourceStamp;
    double SourceSeconds = 0;
    TMediaFacts SourceFacts;
    // The source's text fields, decoded from CodePage (empty when all were
    // UTF-8), every one of them for provenance.
    std::map<std::string, std::string> SourceProperties;
    std::string SourceCodePage;
    std::string StartTime, EndTime; // the trim
    std::string Type;
    std::vector<std::pair<std::string, std::string>> Options;
    std::string Command;
    std::string Script;                       // the one line the command's script held
    std::vector<std::string> FfmpegArguments; // as the encoder ran ffmpeg
    std::string ConverterVersion, EncoderVersion, FfmpegVersion;
    std::string OutputFolder; // the run's, with its trailing separator
    TFileOutcome Outcome;     // with the output's path and the reason in words
    std::optional<TFileDigest> OutputDigest;
    std::optional<TFileStamp> OutputStamp;
    double OutputSeconds = 0;
    TMediaFacts OutputFacts;
};

// A new random identifier (a UUID, version 4) for a run or a line.
std::string NewIdentifier();

// The entry as one line of JSON, without the line feed.
std::string RecordLine(const TConversionEntry& Entry);

// The line a run writes before it starts the encoder, outcome "started": the
// entry as far as it is known, with the output it is about to make. A run
// that is killed leaves it without an outcome after it.
std::string IntentionLine(const TConversionEntry& Entry, const std::string& Output);

// The outcome of what a search of folders passed over.
inline constexpr std::string_view PassedOverWord = "passed over";

// The line for something a search of folders passed over in Run (its run,
// host and user), with why.
std::string PassedOverLine(const TConversionEntry& Run, const std::string& Path,
                           const std::string& Reason);

// The line that ends a run, outcome "summary": the run, when it began (Run's
// Started) and ended, and how many of its files ended how, those found done
// among them.
std::string RunSummaryLine(const TConversionEntry& Run,
                           const std::vector<std::pair<std::string, int>>& Counts);

// What tells one conversion's settings from another's: the type, the options
// and the trim.
std::string SettingsKey(const TConversionEntry& Entry);

// Appends one line to the record under an exclusive lock, so that runs side
// by side never interleave their lines; the file is made when missing.
// Throws std::system_error when it cannot be written.
void AppendRecordLine(const std::string& RecordFile, const std::string& Line);

// Calls EachLine with each whole line of the record from byte From on, and
// returns where the first line not yet whole starts. A record that is not a
// regular file of its own name is not read. Lines longer than a megabyte are
// passed over without being held.
uint64_t ReadRecordLines(const std::string& RecordFile, uint64_t From,
                         const std::function<void(std::string_view)>& EachLine);

// The outputs a record says were made: for each source's content, settings
// and output folder, the latest entry that left an output (converted or incomplete),
// found by the source's size and SHA-256 wherever the source is now, or
// quickly by its stamp; and the output a run set out to make and did not
// live to record. Lines that are not such entries, a line cut short say, are
// passed over. Safe to use from the jobs' threads at once.
class TRecordIndex {
public:
    // A SHA-256 in hexadecimal, kept in place: an archive's index holds
    // tens of thousands of them.
    using TSha256 = std::array<char, 64>;
    struct TMade {
        bool Complete = false; // false: made incomplete, or only intended
        size_t Settings = 0;   // the number of its settings among the record's
        uint64_t SourceSize = 0;
        TSha256 SourceSha256{}, OutputSha256{};
        std::optional<TFileStamp> SourceStamp, OutputStamp;
        std::string Source, Output;
        size_t WithinAt = 0; // where in Output its path under its run's output folder begins
        // That path, as "vol01/tape91.mp3"; empty when the record does not tell it.
        std::string OutputWithin() const { return WithinAt ? Output.substr(WithinAt) : ""; }
    };
    static bool SameSha256(const TSha256& Kept, std::string_view Sha256) {
        return Sha256 == std::string_view(Kept.data(), Kept.size());
    }
    // Reads the entries of sources of these paths or of their sizes alone;
    // nothing when the record does not exist yet. Other lines are passed over
    // unparsed, so that each task of a large job array reads the shared
    // record quickly.
    TRecordIndex(std::string RecordFile, const std::vector<std::string>& Sources);

    // Reads the lines that runs side by side appended since the last read.
    void ReadNewLines();
    // What was made from a source of this content into one of the folders, each
    // given under the output folder ("vol01/", empty for itself) or in full.
    std::optional<TMade> Find(uint64_t Size, std::string_view Sha256,
                              const std::vector<std::string>& Folders,
                              const std::string& Settings) const;
    // What was made from the very file of this stamp, unchanged since.
    std::optional<TMade> FindUnchanged(const TFileStamp& Stamp, const std::string& Settings) const;
    // The output the latest entry of the source and settings set out to make,
    // when no outcome followed it.
    std::optional<TMade> FindIntended(const std::string& Source, const std::string& Settings) const;
    const std::string& File() const { return RecordFile; }

private:
    using TKeys = std::unordered_map<size_t, size_t>; // a key's hash, and its entry
    void Take(std::string_view Line);
    void Keep(TMade Made, std::string_view Sha256);
    // The number a record's lines give these settings; called under the lock.
    std::optional<size_t> SettingsNumberOf(const std::string& Settings) const;
    std::optional<TMade> FindIn(const TKeys& Keys, const std::string& Key,
                                const std::string& Settings,
                                const std::function<bool(const TMade&)>& Matches) const;

    const std::string RecordFile;
    std::unordered_set<size_t> Wanted; // hashes of the sources' quoted paths
    std::unordered_set<uint64_t> Sizes;
    mutable std::mutex Lock;
    uint64_t ReadUpTo = 0;
    std::unordered_map<std::string, size_t> SettingsNumbers;
    // Each output once, found by hashes of its source's content and output
    // folder, and of its source's stamp: an archive's index holds tens of
    // thousands. What a hash leads to is checked against what was asked for.
    std::vector<TMade> Made;
    TKeys ByContent, ByStamp;
    std::unordered_map<std::string, TMade> Intended; // by the source's path and settings
};
