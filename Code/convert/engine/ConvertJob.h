#pragma once

#include "ConversionRecord.h"
#include "FileJob.h"
#include "SourceGathering.h"

#include <atomic>
#include <string>

// What every file of a korvalin-convert run shares.
struct TRunSettings {
    std::string ProgramFolder; // where evc.exe is, with its trailing separator
    std::string OutputFolder;
    TOptionSelection Options;
    // The trim asked for; empty for the source's start and end.
    std::string StartTime, EndTime;
    // What each entry of the record starts from: the host, the type and its
    // options in words, the programs' versions and the output folder.
    TConversionEntry Entry;
    bool Verify = false;          // outputs found done are read again, whatever their stamps
    bool RetryIncomplete = false; // an incomplete output is not done
};

// The reasons of a source found done, whose outcome is "skipped".
inline constexpr const char* AlreadyConverted = "already converted with the same settings";
inline constexpr const char* AlreadyIncomplete =
    "already converted with the same settings, incomplete";

// Whether a file's outcome tells that it was found done: nothing is recorded
// of it but the run's count.
bool IsAlreadyDone(const TFileOutcome& Outcome);

// Hears how the jobs of a run go; called on the jobs' own threads.
class IJobProgress {
public:
    virtual ~IJobProgress() = default;
    virtual void PassedOver(const TPassedOver& Item) = 0;
    virtual void Started(int Job, const TSource& Source, double Seconds) = 0;
    virtual void Position(int Job, double Seconds) = 0;
    virtual void Ended(int Job, const TConversionEntry& Entry) = 0;
};

// How a file of a run ended, as recorded; RecordError tells why the record
// could not take it, when it could not.
struct TJobEnd {
    TConversionEntry Entry;
    std::string RecordError;
};

// One job of a run: converts a source at a time, with its script and log in
// a folder of its own, so that jobs share nothing but the output folder and
// the record, and records what it is about to make and what became of it.
class TConvertJob {
public:
    // StopSignal is set once a signal stops the run.
    TConvertJob(int Number, const TRunSettings& Settings, TRecordIndex& Record,
                const std::string& JobFolder, const IDurationProber& Prober, IJobProgress& Progress,
                const std::atomic<int>& StopSignal);

    // Converts the source under a claim in the output folder, or leaves it
    // to the run that holds the claim. A source is not converted again when
    // the record shows an output made from a source of the same content with
    // the same settings, still unchanged in the output folder (where the
    // folder moved, at the same place in it); or as about to be made by a
    // run that was killed before it recorded the output, now there and whole.
    // An unchanged source and output, by their stamps, are not read again.
    // An earlier incomplete output is done too, unless asked to retry it, and
    // is then replaced. Ended through Control, the conversion leaves no
    // partial file behind.
    TJobEnd Convert(const TSource& Source, TRunControl& Control) const;

private:
    TConversionEntry Prepared(const TSource& Source, TPreparedFile& File) const;
    void Described(TConversionEntry& Entry) const;
    TConvertInputs InputsOf(const TSource& Source, const std::string& Path) const;
    std::string Readable(const std::string& Source) const;
    std::optional<std::string> OwnOutput(const TRecordIndex::TMade& Made, const TSource& Source,
                                         const TConversionEntry& Entry) const;
    bool TakeDone(const TRecordIndex::TMade& Made, const std::optional<std::string>& Output,
                  TConversionEntry& Entry) const;
    std::optional<std::string> Located(const TRecordIndex::TMade& Made) const;
    std::string ConvertClaimed(const TSource& Source, TPreparedFile& File, TConversionEntry& Entry,
                               TRunControl& Control) const;
    bool TakeMadeOutput(const TPreparedFile& File, TConversionEntry& Entry) const;
    void Run(const TSource& Source, const TPreparedFile& File, TConversionEntry& Entry,
             TRunControl& Control) const;
    std::string Append(const std::string& Line) const;

    const int Number;
    const TRunSettings& Settings;
    const std::string JobFolder;
    TRecordIndex& Record;
    const IDurationProber& Prober;
    const TFileJob Job;
    IJobProgress& Progress;
    const std::atomic<int>& StopSignal;
};
