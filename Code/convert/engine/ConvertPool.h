#pragma once

#include "ConvertJob.h"

#include <atomic>
#include <string>
#include <vector>

class IDurationProber;

// How the files of a run ended.
struct TRunTotals {
    int Converted = 0, Skipped = 0, Incomplete = 0, Failed = 0, Stopped = 0;
    int SkippedIncomplete = 0; // of the skipped, done before with an incomplete output
    int LeftToOthers = 0;      // being converted by runs side by side
    int PassedOver = 0;        // found by the search of folders, and not converted
    // Why the record could not take a file, which ended the run.
    std::string RecordError;
};

// Converts a list of sources with a number of jobs at once, each on a thread
// of its own taking the next source when it is free, and appends each file's
// entry to the record as it ends. Runs side by side share only the output
// folder and the record. A record that cannot be written ends the run: no
// job takes a further source.
class TConvertPool {
public:
    TConvertPool(const TRunSettings& Settings, TRecordIndex& Record, const IDurationProber& Prober,
                 IJobProgress& Progress);

    // Returns when every source is done, or once StopSignal is set (by a
    // signal handler) and the running encoders have been ended. WorkFolder is
    // private to the run; each job makes its folder in it.
    TRunTotals Run(const std::vector<TSource>& Sources, int Jobs, const std::string& WorkFolder,
                   const std::atomic<int>& StopSignal);

private:
    const TRunSettings& Settings;
    TRecordIndex& Record;
    const IDurationProber& Prober;
    IJobProgress& Progress;
};
