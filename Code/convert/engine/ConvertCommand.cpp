#include "ConvertCommand.h"

#include "AdvanceSystem.h"
#include "AppFunc.h"
#include "Clock.h"
#include "CommandSystem.h"
#include "ConvertPool.h"
#include "ConvertRequest.h"
#include "CustomProfiles.h"
#include "DurationProbe.h"
#include "Errors.h"
#include "Folders.h"
#include "OptionChoice.h"
#include "Processes.h"
#include "RunDisplay.h"
#include "SourceGathering.h"
#include "StrFunc.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The versions evc.exe gives for itself and for ffmpeg; EUsageError when it
// is missing or does not answer.
void ReadEncoderVersions(const std::string& Encoder, TConversionEntry& Entry) {
    std::string Text;
    TRunEnd End;
    if (!IsExecutableFile(Encoder) ||
        !RunConsoleCommand(
            "\"" + Encoder + "\" -version", [&](const std::string& Piece) { Text += Piece; },
            &End) ||
        End.ExitCode != 0)
        throw EUsageError("the encoder " + Encoder + " is missing or cannot run");
    std::vector<std::string> Lines;
    SplitText(Text, '\n', Lines);
    Entry.EncoderVersion = Lines.empty() ? "" : Trim(Lines[0]);
    Entry.FfmpegVersion = Lines.size() < 2 ? "" : Trim(Lines[1]);
}

std::string ProfileTupleOf(const TConvertRequest& Request, const TAppFolders& Folders) {
    if (Request.Profile.empty())
        return {};
    const TCustomProfileStore Profiles(Folders.ConfigFolder());
    if (std::string Tuple = Profiles.Value(Request.Profile); !Tuple.empty())
        return Tuple;
    std::string Saved;
    for (const std::string& Name : Profiles.Names())
        Saved += (Saved.empty() ? "" : ", ") + Name;
    throw EUsageError("no custom profile is named '" + Request.Profile + "' in " +
                      Folders.ConfigFolder() + (Saved.empty() ? "" : "; saved: " + Saved));
}

// Where the output of a listed file goes under the output folder: a path
// relative to the current folder, as "find ." lists them, keeps its folders;
// a full path, as a file named by itself, goes to the output folder itself.
std::string ListedWithin(const std::string& Path) {
    const fs::path Folder = fs::path(Path).lexically_normal().parent_path();
    if (Folder.is_absolute() || Folder.empty() || Folder == "." || *Folder.begin() == "..")
        return {};
    return CommandSafe((Folder / "").string());
}

TFoundSources SourcesOfRequest(const TConvertRequest& Request) {
    TFoundSources Found = SourcesOf(Request.Inputs, Request.Flat);
    if (Request.ListFile) {
        std::ifstream File;
        if (*Request.ListFile != "-") {
            File.open(*Request.ListFile, std::ios::binary);
            if (!File)
                throw EUsageError("cannot read the list " + *Request.ListFile);
        }
        for (std::string& Path : PathsOfList(*Request.ListFile == "-" ? std::cin : File,
                                             Request.NullSeparated ? '\0' : '\n'))
            Found.Sources.push_back({fs::absolute(Path).lexically_normal().string(),
                                     Request.Flat ? "" : ListedWithin(Path),
                                     {}});
    }
    NameOutputs(Found.Sources); // over the whole list, before a task picks its part
    Found.Sources = Picked(std::move(Found.Sources), Request.ListPick);
    DropRepeats(Found.Sources);
    // A stripe of a short list may hold nothing; that task has nothing to do.
    if (Found.Sources.empty() && Found.PassedOver.empty() && Request.ListPick.Chunks == 1)
        throw EUsageError("nothing to convert: no RealMedia file was named or found");
    return Found;
}

// Makes the output folder (ending with the separator) when it is missing.
void MakeOutputFolder(const std::string& Folder) {
    if (!MakeFolder(Folder))
        throw EUsageError("cannot make the output folder " + Folder);
}

// Refuses a record that cannot be written, and makes nothing: a record that
// exists must be a regular file of its own name (not a link, which would
// lead the lines elsewhere, nor a pipe or a device, which would hold or
// flood the run) and writable, and so must a new one's folder be, unless
// that is the output folder still to be made.
void RequireWritable(const std::string& RecordFile, const std::string& OutputFolder) {
    const fs::path Folder = fs::absolute(RecordFile).lexically_normal().parent_path() / "";
    std::error_code Error;
    switch (fs::symlink_status(RecordFile, Error).type()) {
    case fs::file_type::not_found:
    case fs::file_type::regular:
        break;
    case fs::file_type::symlink:
        throw EUsageError("cannot use the record " + RecordFile + ": it is a symbolic link");
    case fs::file_type::directory:
        throw EUsageError("cannot use the record " + RecordFile + ": it is a folder");
    default:
        throw EUsageError("cannot use the record " + RecordFile + ": it is not a regular file");
    }
    const bool Writable = fs::exists(RecordFile, Error) ? MayWrite(RecordFile)
                          : fs::exists(Folder, Error)   ? MayWrite(Folder)
                                                        : Folder == OutputFolder;
    if (!Writable)
        throw EUsageError("cannot write the record " + RecordFile);
}

// A folder of this run's own for the jobs' scripts, removed at the end.
class TWorkFolder {
public:
    TWorkFolder() try : Path(MakeTemporaryFolder()) {
    } catch (const std::runtime_error& Error) {
        throw EUsageError(Error.what());
    }
    ~TWorkFolder() {
        std::error_code Error;
        fs::remove_all(Path, Error);
    }
    std::string Path;
};

// Records what the search of folders passed over; the reason when the record
// could not take it.
std::string RecordPassedOver(const std::vector<TPassedOver>& PassedOver,
                             const TConversionEntry& Run, const std::string& RecordFile) {
    try {
        for (const TPassedOver& Item : PassedOver)
            AppendRecordLine(RecordFile, PassedOverLine(Run, Item.Path, Item.Reason));
        return {};
    } catch (const std::system_error& Error) {
        return Error.what();
    }
}

std::vector<std::pair<std::string, int>> CountsOf(const TRunTotals& Totals) {
    return {{"converted", Totals.Converted},
            {"already_done", Totals.Skipped},
            {"already_done_incomplete", Totals.SkippedIncomplete},
            {"incomplete", Totals.Incomplete},
            {"failed", Totals.Failed},
            {"stopped", Totals.Stopped},
            {"being_converted_by_another_run", Totals.LeftToOthers},
            {"passed_over", Totals.PassedOver}};
}

std::string Summary(const TRunTotals& Totals, const std::string& RecordFile) {
    const auto Some = [](int Count, const std::string& Words) {
        return Count ? ", " + std::to_string(Count) + Words : "";
    };
    return std::to_string(Totals.Converted) + " converted, " + std::to_string(Totals.Skipped) +
           " already done" +
           (Totals.SkippedIncomplete
                ? " (" + std::to_string(Totals.SkippedIncomplete) + " incomplete)"
                : "") +
           ", " + std::to_string(Totals.Incomplete) + " incomplete, " +
           std::to_string(Totals.Failed) + " failed" + Some(Totals.Stopped, " stopped") +
           Some(Totals.LeftToOthers, " being converted by another run") +
           Some(Totals.PassedOver, " passed over") +
           (Totals.RecordError.empty()
                ? "; recorded in " + RecordFile
                : "; the run ended as the record could not be written: " + Totals.RecordError);
}

} // namespace

int RunConvertCommand(const std::vector<std::string>& Arguments, std::ostream& Out,
                      std::ostream& Err, int TerminalColumns, const std::atomic<int>& StopSignal) {
    TRunSettings Settings;
    Settings.Entry.Run = NewIdentifier();
    Settings.Entry.Started = UtcTimeText();
    TConvertRequest Request;
    TFoundSources Found;
    std::string RecordFile;
    std::optional<TWorkFolder> Work;
    try {
        Request = ParseConvertArguments(Arguments);
        if (Request.ShowHelp) {
            Out << ConvertUsage();
            return 0;
        }
        const TAppFolders Folders = ChooseAppFolders(TAppFunc().AppFolder(), UserDataFolder());
        Settings.Entry.ConverterVersion = "korvalin-convert " KORVALIN_VERSION;
        ReadEncoderVersions(Folders.ProgramFile("evc.exe"), Settings.Entry);
        if (Request.ShowVersion) {
            Out << Settings.Entry.ConverterVersion << "\n"
                << Settings.Entry.EncoderVersion << "\n"
                << Settings.Entry.FfmpegVersion << "\n";
            return 0;
        }
        Settings.Options = SelectionOf(Request, ProfileTupleOf(Request, Folders));
        Found = SourcesOfRequest(Request);
        Settings.ProgramFolder = Folders.ProgramFolder;
        Settings.OutputFolder =
            (fs::absolute(Request.OutputFolder).lexically_normal() / "").string();
        RecordFile = Request.RecordFile.empty() ? Settings.OutputFolder + "korvalin-convert.jsonl"
                                                : Request.RecordFile;
        RequireWritable(RecordFile, Settings.OutputFolder);
        Work.emplace();
        MakeOutputFolder(Settings.OutputFolder); // the first of the user's files touched
    } catch (const EUsageError& Error) {
        Err << "korvalin-convert: " << Error.what() << "\nTry 'korvalin-convert --help'.\n";
        return 2;
    } catch (const EConvertError& Error) { // a stored profile that is not one
        Err << "korvalin-convert: the profile '" << Request.Profile
            << "' is damaged: " << Error.what() << "\n";
        return 2;
    }
    Settings.Verify = Request.Verify;
    Settings.RetryIncomplete = Request.RetryIncomplete;
    Settings.Entry.OutputFolder = Settings.OutputFolder;
    Settings.StartTime = Request.StartTime;
    Settings.EndTime = Request.EndTime;
    Settings.Entry.Host = HostName();
    Settings.Entry.User = UserName();
    Settings.Entry.Type = Request.TypeName;
    for (const TOptionField& Field : OptionFields())
        Settings.Entry.Options.emplace_back(Field.Name, EntryWord(Settings.Options.*Field.Field));
    if (!Request.TagEncoding.empty()) // the outputs' tags differ by it
        Settings.Entry.Options.emplace_back("tag-encoding", Request.TagEncoding);

    const int Jobs = Request.Jobs > 0
                         ? Request.Jobs
                         : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::string> Paths;
    for (const TSource& Source : Found.Sources)
        Paths.push_back(Source.Path);
    TRecordIndex Record(RecordFile, Paths);
    const TMediaDurationProber Prober;
    TRunTotals Totals;
    {
        const std::unique_ptr<IJobProgress> Display = MakeRunDisplay(
            Request.Progress, Out, TerminalColumns,
            std::min<int>(Jobs, static_cast<int>(Found.Sources.size())), Found.Sources.size());
        Totals.RecordError = RecordPassedOver(Found.PassedOver, Settings.Entry, RecordFile);
        for (const TPassedOver& Item : Found.PassedOver)
            Display->PassedOver(Item);
        if (Totals.RecordError.empty())
            Totals = TConvertPool(Settings, Record, Prober, *Display)
                         .Run(Found.Sources, Jobs, Work->Path, StopSignal);
        Totals.PassedOver = static_cast<int>(Found.PassedOver.size());
    }
    if (Totals.RecordError.empty())
        try {
            AppendRecordLine(RecordFile, RunSummaryLine(Settings.Entry, CountsOf(Totals)));
        } catch (const std::system_error& Error) {
            Totals.RecordError = Error.what();
        }
    if (Request.Progress != TProgressStyle::Json && Request.Progress != TProgressStyle::None)
        Out << Summary(Totals, RecordFile) << std::endl;
    if (StopSignal != 0)
        return 128 + StopSignal;
    return Totals.Failed + Totals.Incomplete + Totals.PassedOver > 0 || !Totals.RecordError.empty()
               ? 1
               : 0;
}
