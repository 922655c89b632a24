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
    // options in words, and the programs' versions.
    TConversionEntry Entry;
};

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
    // the record shows its output as made from the same source with the same
    // settings and still unchanged, or as about to be made by a run that was
    // killed before it recorded the output, now there and whole. An earlier
    // output of that kind that came out incomplete is replaced. Ended through
    // Control, the conversion leaves no partial file behind.
    TJobEnd Convert(const TSource& Source, TRunControl& Control) const;

private:
    TConversionEntry Prepared(const TSource& Source, TPreparedFile& File) const;
    std::string ConvertClaimed(const TSource& Source, const TPreparedFile& File,
                               TConversionEntry& Entry, TRunControl& Control) const;
    bool TakeMadeOutput(const TPreparedFile& File, TConversionEntry& Entry) const;
    void Run(const TSource& Source, const TPreparedFile& File, TConversionEntry& Entry,
             TRunControl& Control) const;
    std::string Append(const std::string& Line) const;

    const int Number;
    const TRunSettings& Settings;
    TRecordIndex& Record;
    const IDurationProber& Prober;
    const TFileJob Job;
    IJobProgress& Progress;
    const std::atomic<int>& StopSignal;
};
