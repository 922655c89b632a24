#pragma once

#include "AdvanceSystem.h"
#include "AppFunc.h"
#include "ConvertParameter.h"
#include "FileOutcome.h"

#include <optional>
#include <string>

class IDurationProber;

// A file ready for its encoder: how long it plays, the trim it is converted
// with, and its command; or, with what was found out before, the outcome of
// a file that cannot be converted.
struct TPreparedFile {
    std::string Source;
    double SourceSeconds = 0;
    std::string StartTime, EndTime;
    TConvertCommand Command;
    std::optional<TFileOutcome> Refused;
};

// One file from its source to its outcome, the same for the window's batch and
// for korvalin-convert: the source is checked, its command built, the encoder
// run, the run judged and, after a stop, what the encoder was writing removed.
// Each face runs the encoder its own way between Prepare and Judge. What
// happens is logged through the folders' log.
class TFileJob {
public:
    TFileJob(const TAppFolders& Folders, const IDurationProber& Prober);

    // Checks that the source is a readable regular file with something to
    // convert between the trim's ends (an empty time is the source's start or
    // end, and so is an end past the source's), then writes its script and
    // builds its command with those ends: Check, then Build.
    TPreparedFile Prepare(const TConvertInputs& Request) const;
    TPreparedFile Check(const TConvertInputs& Request) const;
    // For a checked file that was not refused.
    void Build(const TConvertInputs& Request, TPreparedFile& File) const;

    // Judges how the file's encoder run ended. A run that failed once it was
    // asked to end (StopAsked), or that a signal ended, is Stopped, and what
    // encoders that no longer run were writing in the output folder is removed.
    TFileOutcome Judge(const TPreparedFile& File, const TRunEnd& End, bool StopAsked) const;

    // The outcome of a file that cannot be converted for Reason, logged.
    TFileOutcome Refuse(const std::string& Source, const std::string& Reason) const;

    // Removes what encoders that no longer run were writing in the file's
    // output folder; a finished output has its own name already and stays.
    void RemovePartialOutput(const TPreparedFile& File) const;

    // The seconds of the file that a piece of its encoder's output reports in
    // its latest status line.
    static std::optional<int> ReportedSecondsOf(const TPreparedFile& File, const std::string& Text);

private:
    void NoteFailure(const std::string& Source, const std::string& Reason) const;

    const TAppFunc App;
    const IDurationProber& Prober;
};
