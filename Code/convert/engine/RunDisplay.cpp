/*
 * Turns a run's progress events into one of four displays on a stream: nothing, one line per ended
 * file, one JSON object per event, or bars redrawn in place. MakeRunDisplay picks the display, and
 * the job code then calls PassedOver, Started, Position and Ended. The JSON and bar displays take
 * a mutex on every event, and the line display takes one on Ended. The bar display only records
 * state under its lock and leaves all writing to its own drawing thread, which its destructor
 * stops and joins.
 */
#include "RunDisplay.h"

#include "RunPace.h"
#include "SourceRows.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// Text for a terminal: a file name may hold any byte, and control characters
// would move the cursor or worse.
std::string Printable(std::string Text) {
    // Only ASCII control bytes and DEL are replaced; bytes of 0x80 and above pass, so UTF-8 names
    // stay readable.
    for (char& Byte : Text)
        if (static_cast<unsigned char>(Byte) < 0x20 || Byte == 0x7f)
            Byte = '?';
    return Text;
}

// The line that tells how a file ended: "converted  SOURCE -> OUTPUT", with
// the reason in parentheses when there is one.
std::string EndLine(std::string_view Word, const std::string& Source, const std::string& Output,
                    const std::string& Reason) {
    // The word is padded to a column of 11: "converted" (9 letters) gets 2 spaces, and a word of
    // 10 or more letters still gets one.
    std::string Line =
        std::string(Word) + std::string(11 - std::min<size_t>(Word.size(), 10), ' ') + Source;
    if (!Output.empty())
        Line += " -> " + Output;
    if (!Reason.empty())
        Line += " (" + Reason + ")";
    return Printable(Line);
}
std::string EndLine(const TConversionEntry& Entry) {
    return EndLine(OutcomeWord(Entry.Outcome.Kind), Entry.Source, Entry.Outcome.Output,
                   Entry.Outcome.Reason);
}
std::string EndLine(const TPassedOver& Item) {
    return EndLine(PassedOverWord, Item.Path, {}, Item.Reason);
}

class TSilentDisplay : public IJobProgress {
public:
    void PassedOver(const TPassedOver&) override {}
    void Started(int, const TSource&, double) override {}
    void Position(int, double) override {}
    void Ended(int, const TConversionEntry&) override {}
};

class TLineDisplay : public IJobProgress {
public:
    explicit TLineDisplay(std::ostream& Out) : Out(Out) {}
    void PassedOver(const TPassedOver& Item) override { Out << EndLine(Item) << std::endl; }
    void Started(int, const TSource&, double) override {}
    void Position(int, double) override {}
    void Ended(int, const TConversionEntry& Entry) override {
        const std::lock_guard Lock(Writing);
        Out << EndLine(Entry) << std::endl;
    }

private:
    std::ostream& Out;
    std::mutex Writing;
};

class TJsonDisplay : public IJobProgress {
public:
    explicit TJsonDisplay(std::ostream& Out) : Out(Out) {}
    void PassedOver(const TPassedOver& Item) override {
        const std::lock_guard Lock(Writing);
        Write({{"event", "ended"},
               {"file", Item.Path},
               {"outcome", PassedOverWord},
               {"reason", Item.Reason}});
    }
    void Started(int Job, const TSource& Source, double Seconds) override {
        const std::lock_guard Lock(Writing);
        // Remembers the job's file, length and start time, which Position events need, since they
        // bring only the job number and seconds.
        Jobs[Job] = {Source.Path, Seconds, Clock::now()};
        Write({{"event", "started"}, {"job", Job + 1}, {"file", Source.Path}, {"length", Seconds}});
    }
    void Position(int Job, double Seconds) override {
        const std::lock_guard Lock(Writing);
        const TJob& Running = Jobs[Job];
        const double Elapsed = std::chrono::duration<double>(Clock::now() - Running.Since).count();
        // speed is media seconds per clock second since Started: 30 s reached after 10 s gives 3.
        Write({{"event", "position"},
               {"job", Job + 1},
               {"file", Running.Source},
               {"position", Seconds},
               {"length", Running.Length},
               {"speed", Elapsed > 0 ? Seconds / Elapsed : 0}});
    }
    void Ended(int Job, const TConversionEntry& Entry) override {
        const std::lock_guard Lock(Writing);
        Write({{"event", "ended"},
               {"job", Job + 1},
               {"file", Entry.Source},
               {"outcome", OutcomeWord(Entry.Outcome.Kind)},
               {"output", Entry.Outcome.Output},
               {"reason", Entry.Outcome.Reason}});
    }

private:
    struct TJob {
        std::string Source;
        double Length = 0;
        Clock::time_point Since;
    };
    void Write(const nlohmann::json& Object) {
        // The replace error handler writes invalid UTF-8 in file names as replacement characters
        // instead of throwing; endl ends each object's line and flushes it.
        Out << Object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    }
    std::ostream& Out;
    std::mutex Writing;
    std::unordered_map<int, TJob> Jobs;
};

std::string Bar(double Fraction, int Width) {
    // Example: Fraction 0.5 and Width 24 give 12 '#' and 12 '-'; fractions outside 0..1 are
    // clamped, so the bar keeps its width.
    const int Filled = static_cast<int>(std::clamp(Fraction, 0.0, 1.0) * Width);
    return "[" + std::string(static_cast<size_t>(Filled), '#') +
           std::string(static_cast<size_t>(Width - Filled), '-') + "]";
}

std::string TimeOf(double Seconds) {
    return FormatDuration(static_cast<int64_t>(Seconds));
}

// The bars, redrawn in place at most ten times a second by a thread of their own.
class TBarDisplay : public IJobProgress {
public:
    // Jobs gets one slot per job number, indexed by the Job argument of each event.
    TBarDisplay(std::ostream& Out, size_t Columns, int JobCount, size_t Files)
        : Out(Out), Columns(Columns), Jobs(static_cast<size_t>(JobCount)), Files(Files),
          Drawer([this] { Draw(); }) {}
    // Finished is set under the lock so Draw cannot miss it between its check and its wait. Draw's
    // last pass then writes the pending end lines and the total bar, skipping the job bars, before
    // join returns.
    ~TBarDisplay() override {
        {
            const std::lock_guard Lock(State);
            Finished = true;
        }
        Wake.notify_one();
        Drawer.join();
    }
    void PassedOver(const TPassedOver& Item) override {
        const std::lock_guard Lock(State);
        EndedLines.push_back(EndLine(Item));
        Changed = true;
    }
    void Started(int Job, const TSource& Source, double Seconds) override {
        const std::lock_guard Lock(State);
        // The bar's name is the sub-folder within the search plus the file name, not the full
        // path.
        Jobs[static_cast<size_t>(Job)] = {
            Printable(Source.Within + std::filesystem::path(Source.Path).filename().string()),
            Seconds, 0, Clock::now(), true};
        // These two give the mean length that is assumed for files not begun yet.
        StartedSeconds += Seconds;
        ++StartedFiles;
        Changed = true;
    }
    void Position(int Job, double Seconds) override {
        const std::lock_guard Lock(State);
        Jobs[static_cast<size_t>(Job)].Position = Seconds;
        Changed = true;
    }
    void Ended(int Job, const TConversionEntry& Entry) override {
        const std::lock_guard Lock(State);
        TJob& Ending = Jobs[static_cast<size_t>(Job)];
        // Only an active job's last reported position counts as converted, so an Ended without a
        // Started adds nothing.
        DoneSeconds += Ending.Active ? Ending.Position : 0;
        Ending.Active = false;
        ++Done;
        EndedLines.push_back(EndLine(Entry));
        Changed = true;
    }

private:
    struct TJob {
        std::string Name;
        double Length = 0, Position = 0;
        Clock::time_point Since;
        bool Active = false;
    };
    // Waking every 100 ms holds redraws to ten a second; only the destructor notifies, so events
    // are drawn at the next timeout.
    void Draw() {
        std::unique_lock Lock(State);
        while (!Finished) {
            Wake.wait_for(Lock, std::chrono::milliseconds(100));
            if (Changed || Finished)
                DrawNow();
        }
    }
    void DrawNow() {
        // Back to the first bar, and away with the old bars and all below them.
        std::string Text = DrawnLines > 0 ? "\x1b[" + std::to_string(DrawnLines) + "F\x1b[J" : "";
        // Ended lines are written above the bars and then dropped, so they scroll up and stay
        // while the bars are redrawn below them.
        for (const std::string& Line : EndedLines)
            Text += Line + "\n";
        EndedLines.clear();
        // Fraction counts each ended file as a whole one and adds each active job's share;
        // Converted starts from the media seconds of ended jobs.
        double Fraction = static_cast<double>(Done), Converted = DoneSeconds, Remaining = 0;
        size_t Active = 0;
        DrawnLines = 0;
        for (size_t Number = 0; Number < Jobs.size() && !Finished; ++Number) {
            const TJob& Job = Jobs[Number];
            const double Part = Job.Active && Job.Length > 0 ? Job.Position / Job.Length : 0;
            const double Elapsed = std::chrono::duration<double>(Clock::now() - Job.Since).count();
            Fraction += Job.Active ? Part : 0;
            Converted += Job.Active ? Job.Position : 0;
            Remaining += Job.Active ? std::max(0.0, Job.Length - Job.Position) : 0;
            Active += Job.Active;
            std::string Line = std::to_string(Number + 1) + " " + Bar(Part, 24) + " ";
            if (Job.Active) {
                Line += TimeOf(Job.Position) + "/" + TimeOf(Job.Length) + " " +
                        Speed(Job.Position, Elapsed) + " ";
                Line += EndInSight(Job.Name, Line.size());
            }
            Text += FitLine(Line) + "\n";
            ++DrawnLines;
        }
        const double Elapsed = std::chrono::duration<double>(Clock::now() - Begun).count();
        // Share is files done over all files: 2 ended and one job half done out of 5 files gives
        // 2.5 / 5 = 0.5. With no files the bar stands full.
        const double Share = Files > 0 ? Fraction / static_cast<double>(Files) : 1;
        std::string Total = "  " + Bar(Share, 24) + " " + std::to_string(Done) + "/" +
                            std::to_string(Files) + " files " + Speed(Converted, Elapsed);
        // Files not begun yet are taken to last as long as those begun so far.
        if (StartedFiles > 0 && Files > Done + Active)
            Remaining += static_cast<double>(Files - Done - Active) * StartedSeconds /
                         static_cast<double>(StartedFiles);
        // Each pass feeds the running total to Pace, so its throughput follows the recent rate. By
        // now Remaining holds the active jobs' rest plus the unstarted files' guess: for 10 files
        // with 2 done, 2 active and 4 started of 240 s in all, that is 6 × 60 = 360 s.
        Pace.Note(Elapsed, Converted);
        // No time left is shown once Share reaches 1, or while Pace has no estimate yet.
        if (const std::optional<double> Left = Pace.SecondsLeft(Remaining); Left && Share < 1)
            Total += " left " + TimeOf(*Left);
        Text += FitLine(Total) + "\n";
        ++DrawnLines;
        Out << Text << std::flush;
        // Changed is cleared after writing, under the lock Draw holds, so an event that comes
        // meanwhile waits for the lock and sets it again.
        Changed = false;
    }
    // A bar's line cut to the terminal's width, at a character's start: a line
    // that wrapped would throw the redrawing off.
    std::string FitLine(std::string Line) const {
        // A line of Columns bytes or more is cut to at most Columns − 1 bytes, stepping back over
        // UTF-8 continuation bytes (10xxxxxx) so that no character is split.
        if (Line.size() < Columns)
            return Line;
        size_t End = Columns - 1;
        while (End > 0 && (static_cast<unsigned char>(Line[End]) & 0xC0) == 0x80)
            --End;
        Line.resize(End);
        return Line;
    }
    // A name that would not fit after Taken bytes of its line, cut at its
    // front: its end tells one file from another.
    std::string EndInSight(const std::string& Name, size_t Taken) const {
        constexpr std::string_view Cut = "…";
        // Room is what is left after Taken, the ellipsis's bytes and one spare column, and it is
        // at least 1: with Columns 80 and Taken 60, Room is 80 − 60 − 3 − 1 = 16.
        const size_t Room = Columns > Taken + Cut.size() + 1 ? Columns - Taken - Cut.size() - 1 : 1;
        if (Name.size() <= Room)
            return Name;
        // The kept tail starts Room bytes from the end and moves forward past continuation bytes,
        // so that it begins on a whole character.
        size_t Start = Name.size() - Room;
        while (Start < Name.size() && (static_cast<unsigned char>(Name[Start]) & 0xC0) == 0x80)
            ++Start;
        return std::string(Cut) + Name.substr(Start);
    }
    static std::string Speed(double MediaSeconds, double Elapsed) {
        // Speed is truncated to tenths: 95 media seconds in 40 s is 2.375, shown as 2.3x.
        const int Tenths = Elapsed > 0 ? static_cast<int>(MediaSeconds / Elapsed * 10) : 0;
        return std::to_string(Tenths / 10) + "." + std::to_string(Tenths % 10) + "x";
    }

    std::ostream& Out;
    const size_t Columns;
    std::mutex State;
    std::condition_variable Wake;
    std::vector<TJob> Jobs;
    std::vector<std::string> EndedLines;
    const size_t Files;
    size_t Done = 0, StartedFiles = 0;
    double DoneSeconds = 0, StartedSeconds = 0;
    TRunPace Pace;
    int DrawnLines = 0;
    bool Changed = true, Finished = false;
    const Clock::time_point Begun = Clock::now();
    std::thread Drawer; // last: it starts drawing at once
};

} // namespace

std::unique_ptr<IJobProgress> MakeRunDisplay(TProgressStyle Style, std::ostream& Out,
                                             int TerminalColumns, int Jobs, size_t Files) {
    // Bars asked for where no terminal tells its width are drawn for the usual 80 columns.
    const size_t Columns = TerminalColumns > 0 ? static_cast<size_t>(TerminalColumns) : 80;
    switch (Style) {
    case TProgressStyle::Auto:
        if (TerminalColumns > 0)
            return std::make_unique<TBarDisplay>(Out, Columns, Jobs, Files);
        return std::make_unique<TLineDisplay>(Out);
    case TProgressStyle::Bar:
        return std::make_unique<TBarDisplay>(Out, Columns, Jobs, Files);
    case TProgressStyle::Json:
        return std::make_unique<TJsonDisplay>(Out);
    case TProgressStyle::None:
        break;
    }
    return std::make_unique<TSilentDisplay>();
}
