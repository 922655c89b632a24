#include "BatchDriver.h"
#include "DurationProbe.h"
#include "EvcContract.h"
#include "LogFile.h"
#include "TempFolder.h"
#include "UnreadableFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sys/stat.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Every source plays a minute, but for one whose name says it cannot be read.
class TFakeProber : public IDurationProber {
public:
    int32_t ProbeDuration(const std::string& Path) const override {
        return Path.find("unreadable") == std::string::npos ? 60 : 0;
    }
};

// The windows and the system as the driver sees them, with a clock that only
// moves when the test lets the pending timer elapse; sources are real files
// in the test's folder, and the "encoder" leaves its output unless told not to.
class TFakeHost : public IBatchHost {
public:
    explicit TFakeHost(const TTempFolder& Temp) : Temp(Temp) {}
    struct TRow {
        bool Checked;
        std::string Name; // of the file in the folder in/
    };
    std::vector<TRow> Rows;
    std::vector<std::string> Calls;
    int PendingTimer = -1;    // milliseconds, -1 when none
    long long Now = 0;        // milliseconds
    int EncoderLooksLeft = 0; // how many more looks find an encoder
    bool ShowFolder = false, Shutdown = false, Active = true;
    std::map<std::string, TRunEnd> RunEnds; // by name; started and 0 when not given
    std::set<std::string> NoOutput;         // names whose encoder writes nothing
    std::map<int, std::string> Marks;       // by row: "to OUTPUT" or "not: REASON"
    TBatchDriver* Driver = nullptr;

    int RowCount() const override { return static_cast<int>(Rows.size()); }
    bool RowChecked(int Row) const override { return Rows.at(static_cast<size_t>(Row)).Checked; }
    std::string RowSource(int Row) const override {
        return Temp.Path("in/" + Rows.at(static_cast<size_t>(Row)).Name);
    }
    TConvertInputs RequestOf(int Row) override {
        const std::string Source = RowSource(Row);
        const bool EmptyCut = Source.find("emptycut") != std::string::npos;
        TConvertInputs Request{
            {Source, "00:00:10", EmptyCut ? "00:00:10" : "00:01:00"}, {}, Temp.Path("out")};
        Request.Options.OutputType = 0;
        return Request;
    }
    void MarkRow(int Row, const TFileOutcome& Outcome) override {
        Marks[Row] = Outcome.Made() ? "to " + Outcome.Output : "not: " + Outcome.Reason;
    }
    void ClearMarksOfCheckedRows() override {
        std::erase_if(Marks, [this](const auto& Mark) {
            return Mark.first >= RowCount() || RowChecked(Mark.first);
        });
    }
    void ShowWarning(const std::string& Text) override { Calls.push_back("warn " + Text); }
    void ShowProgress() override { Calls.push_back("show"); }
    void HideProgress() override { Calls.push_back("hide"); }
    void StartRunner(const std::string&) override {
        Calls.push_back("run at " + std::to_string(Now));
        Running = Driver->Current();
    }
    void FreeRunner() override { Calls.push_back("free at " + std::to_string(Now)); }
    bool EncoderRunning() const override {
        if (EncoderLooksLeft == 0)
            return false;
        --const_cast<TFakeHost*>(this)->EncoderLooksLeft;
        return true;
    }
    bool ShowOutputDirectoryChecked() const override { return ShowFolder; }
    bool ShutdownChecked() const override { return Shutdown; }
    void OpenOutputFolder(const std::string& Folder) override { Calls.push_back("open " + Folder); }
    void PowerOffAndQuit() override { Calls.push_back("save settings and power off"); }
    bool ProgramWindowActive() const override { return Active; }
    void NotifyDesktop(const std::string& Text) override { Calls.push_back("notify " + Text); }
    void StartTimer(int Milliseconds) override { PendingTimer = Milliseconds; }
    void UnderwayChanged() override {
        const TPreparedFile* File = Driver->Underway();
        Calls.push_back(
            "underway " + (File ? File->Source.substr(File->Source.rfind('/') + 1) : "none") +
            " at " + std::to_string(Now) + ", " + std::to_string(Marks.size()) + " marked");
    }

    // Lets time pass until the driver waits for nothing; the runner reports its
    // end right after it starts, as a quick encoder would.
    void RunToEnd(const std::function<void()>& AtEachStep = {}) {
        while (PendingTimer >= 0) {
            Now += std::exchange(PendingTimer, -1);
            if (AtEachStep)
                AtEachStep();
            Driver->TimerElapsed();
            if (Running) {
                const std::string Name = Running->Source.substr(Running->Source.rfind('/') + 1);
                const TRunEnd End = RunEnds.contains(Name) ? RunEnds[Name] : TRunEnd{true, 0, {}};
                if (End.Started && End.ExitCode == 0 && !NoOutput.contains(Name))
                    std::ofstream(Running->Command.OutputFile) << "made";
                Running.reset();
                Driver->RunEnded(End);
            }
        }
    }
    std::vector<std::string> Only(const std::string& Prefix) const {
        std::vector<std::string> Found;
        for (const std::string& Call : Calls)
            if (Call.starts_with(Prefix))
                Found.push_back(Call);
        return Found;
    }
    // The log lines that begin with Prefix.
    std::vector<std::string> Logged(const std::string& Prefix) const {
        std::vector<std::string> Found;
        for (const std::string& Line : LogMessagesOf(Temp.Path("data/log.txt")))
            if (Line.starts_with(Prefix))
                Found.push_back(Line);
        return Found;
    }

private:
    const TTempFolder& Temp;
    std::optional<TPreparedFile> Running;
};

// A batch over sources in a folder of its own, with its job and host.
struct TBatchRig {
    TBatchRig() {
        for (const char* Folder : {"app", "data", "in", "out"})
            std::filesystem::create_directory(Temp.Path(Folder));
        Host.Driver = &Driver;
    }
    // The rows, each with its source made unless its name says it is gone; a
    // "pipe" is a named pipe.
    void Rows(std::initializer_list<TFakeHost::TRow> List) {
        Host.Rows = List;
        for (const TFakeHost::TRow& Row : List) {
            const std::string Path = In(Row.Name);
            if (Row.Name.starts_with("pipe"))
                mkfifo(Path.c_str(), 0600);
            else if (!Row.Name.starts_with("gone"))
                std::ofstream(Path) << "source";
        }
    }
    std::string In(const std::string& Name) const { return Temp.Path("in/" + Name); }
    std::string Out(const std::string& Name) const { return Temp.Path("out/" + Name); }

    TTempFolder Temp;
    TFakeProber Prober;
    TFileJob Job{TAppFolders(Temp.Path("app/"), Temp.Path("data/")), Prober};
    TFakeHost Host{Temp};
    TBatchDriver Driver{Host, Job};
};

class Batch : public testing::Test, public TBatchRig {};

TEST_F(Batch, CheckedRowsRunInTurnWithTheirPausesAndEndActions) {
    Rows({{true, "a.rm"}, {false, "b.rm"}, {true, "c.rm"}, {true, "d.rm"}});
    Host.ShowFolder = true;
    Host.EncoderLooksLeft = 2; // the first file's encoder is seen twice
    Driver.ConvertFileList();
    EXPECT_EQ(Driver.TotalCount(), 3);
    Host.RunToEnd();
    EXPECT_EQ(Driver.DoneCount(), 3);
    EXPECT_THAT(Host.Only("run"), ElementsAre("run at 2000", "run at 7200", "run at 12200"));
    EXPECT_THAT(Host.Only("free"), ElementsAre("free at 5200", "free at 10200", "free at 15200"));
    EXPECT_THAT(Host.Logged("parameter: "), testing::SizeIs(3));
    EXPECT_THAT(Host.Calls, testing::Contains("open " + Out("")));
    EXPECT_EQ(Host.Calls.back(), "hide");
    EXPECT_FALSE(Driver.Running());
}

// The journal hears of a file before its encoder starts, and of its mark as
// soon as its encoder is gone, not after the wait for the encoder to appear.
TEST_F(Batch, AFileIsToldBeforeItStartsAndMarkedAsSoonAsItsEncoderEnds) {
    Rows({{true, "a.rm"}, {true, "b.rm"}});
    Driver.ConvertFileList();
    Host.RunToEnd();
    EXPECT_THAT(Host.Only("underway"),
                ElementsAre("underway a.rm at 0, 0 marked", "underway none at 2000, 1 marked",
                            "underway b.rm at 5000, 1 marked", "underway none at 7000, 2 marked"));
}

TEST_F(Batch, StopDuringThePauseSkipsTheFileAndTheEndActionsOnce) {
    Rows({{true, "a.rm"}, {true, "b.rm"}});
    Host.ShowFolder = true;
    Driver.ConvertFileList();
    Driver.RequestStop(true);
    Driver.ConvertFileList(); // ignored: the stopped batch has not ended yet
    Host.RunToEnd();
    EXPECT_THAT(Host.Only("run"), IsEmpty());
    EXPECT_THAT(Host.Only("open"), IsEmpty());

    Host.Calls.clear();
    Driver.ConvertFileList(); // the next batch runs its end actions again
    Host.RunToEnd();
    EXPECT_THAT(Host.Only("run"), testing::SizeIs(2));
    EXPECT_THAT(Host.Only("open"), ElementsAre("open " + Out("")));
}

TEST_F(Batch, StopConfirmedAfterTheBatchEndedLeavesTheNextBatchAlone) {
    Rows({{true, "a.rm"}});
    Driver.ConvertFileList();
    Host.RunToEnd();
    Driver.RequestStop(true); // the question was still open when the last file ended
    Driver.ConvertFileList();
    Host.RunToEnd();
    EXPECT_THAT(Host.Only("run"), testing::SizeIs(2));
}

TEST_F(Batch, StopWhileEncodingEndsAfterThatFile) {
    for (const bool StopButton : {true, false}) {
        SCOPED_TRACE(StopButton ? "stop button" : "close box");
        Host.Calls.clear();
        Host.Now = 0;
        Rows({{true, "a.rm"}, {true, "b.rm"}});
        Host.ShowFolder = true;
        Host.EncoderLooksLeft = 5;
        Host.RunEnds["a.rm"] = {true, 137, {}}; // killed by the stop
        Driver.ConvertFileList();
        Host.RunToEnd([&] {
            if (Host.Now == 5200) {
                Driver.RequestStop(StopButton);
                if (!StopButton) // the list is usable again meanwhile: the row goes
                    Host.Rows.erase(Host.Rows.begin());
                for (int Row = 0; Row < 20; ++Row)
                    Host.Rows.push_back({true, "late" + std::to_string(Row) + ".rm"});
            }
        });
        EXPECT_THAT(Host.Only("run"), ElementsAre("run at 2000"));
        EXPECT_EQ(Driver.DoneCount(), 1);
        EXPECT_EQ(Host.Rows.size(), StopButton ? 22u : 21u);  // none added after the stop ran
        EXPECT_THAT(Host.Logged("Convert error"), IsEmpty()); // stopped is not failed
        // The stopped file is marked on its own row, and on no other once that is gone.
        const std::map<int, std::string> Marked = {
            {0, "not: stopped before the end; nothing was kept"}};
        EXPECT_EQ(Host.Marks, (StopButton ? Marked : std::map<int, std::string>()));
        // The close box leaves the end-of-batch actions to run.
        EXPECT_EQ(Host.Only("open").size(), StopButton ? 0u : 1u);
    }
}

TEST_F(Batch, AnUnrelatedEncoderMakesEveryFileWait) {
    Rows({{true, "a.rm"}, {true, "b.rm"}});
    Host.EncoderLooksLeft = 1000;
    Driver.ConvertFileList();
    Host.RunToEnd();
    EXPECT_THAT(Host.Only("free"), ElementsAre("free at 105000", "free at 110000"));
}

TEST_F(Batch, AnEncoderThatEndsBetweenTwoLooksFinishesItsFileAtOnce) {
    Rows({{true, "a.rm"}});
    Driver.ConvertFileList();
    Host.Now += std::exchange(Host.PendingTimer, -1);
    Driver.TimerElapsed(); // 2000 ms: the runner starts
    Host.EncoderLooksLeft = 1;
    Host.Now += std::exchange(Host.PendingTimer, -1);
    Driver.TimerElapsed(); // 5000 ms: the encoder is still there
    Host.Now += 40;
    Driver.RunEnded({true, 0, {}});
    EXPECT_THAT(Host.Only("free"), ElementsAre("free at 5040"));
    EXPECT_EQ(Driver.DoneCount(), 1);
}

TEST_F(Batch, EmptyListWarnsAndNothingElse) {
    Host.ShowFolder = Host.Shutdown = true;
    Driver.ConvertFileList();
    EXPECT_THAT(
        Host.Calls,
        ElementsAre("warn Please add media files you want to convert into the list.", "hide"));
}

TEST_F(Batch, ShutdownSavesTheSettingsAndPowersOffInsteadOfWarning) {
    Rows({{true, "a.rm"}});
    Host.NoOutput = {"a.rm"}; // would be a failure to report
    Host.Shutdown = true;
    Driver.ConvertFileList();
    Host.RunToEnd();
    EXPECT_EQ(Host.Calls.back(), "save settings and power off");
    EXPECT_THAT(Host.Only("warn"), IsEmpty());
}

TEST_F(Batch, FilesThatFailedAreLoggedAndNamedOnceAtTheEnd) {
    Rows({{true, "ok.rm"},
          {true, "nostart.rm"},
          {true, "exit.rm"},
          {true, "said.rm"},
          {true, "short.rm"},
          {true, "emptycut.rm"},
          {true, "none.rm"},
          {true, "un\"quotable.rm"},
          {true, "gone.rm"},
          {true, "pipe.rm"},
          {true, "unreadable.rm"}});
    Host.NoOutput = {"none.rm"};
    Host.RunEnds["nostart.rm"] = {false, 0, {}};
    Host.RunEnds["exit.rm"] = {true, 1, {}};
    Host.RunEnds["said.rm"] = {true, 1, "Cannot write 'said.3gp': Permission denied."};
    Host.RunEnds["short.rm"] = {true,
                                evc::IncompleteExitCode,
                                "incomplete: the output holds 00:00:20 of 00:00:50; the source "
                                "ends early or is damaged after 00:00:30.",
                                {"2 damaged places in the source were skipped",
                                 evc::RenamedOutputLead + Out("short_1.3gp")}};
    Driver.ConvertFileList();
    Host.RunToEnd();
    EXPECT_EQ(Driver.DoneCount(), 6); // a file counts as done whatever its encoder did
    EXPECT_THAT(Host.Logged("Convert error"), testing::SizeIs(10));
    EXPECT_THAT(Host.Logged("Convert note: " + In("short.rm") + " (2 damaged places"),
                testing::SizeIs(1));
    EXPECT_THAT(Host.Only("run"), testing::SizeIs(6));
    EXPECT_EQ(Host.Marks.size(), 11u) << "every row tells how it ended";
    EXPECT_EQ(Host.Marks[0], "to " + Out("ok.3gp"));
    EXPECT_EQ(Host.Marks[8], "not: the file does not exist");
    Host.Marks[0] = "left from before";
    Rows({{true, "ok.rm"}});
    Driver.ConvertFileList(); // a new batch starts with no mark
    EXPECT_THAT(Host.Marks, IsEmpty());
    EXPECT_THAT(Host.Only("warn"),
                ElementsAre("warn These files were not converted:\n" + In("nostart.rm") +
                            " (the encoder could not be started)\n" + In("exit.rm") +
                            " (the encoder ended with exit code 1)\n" + In("said.rm") +
                            " (Cannot write 'said.3gp': Permission denied.)\n" + In("short.rm") +
                            " (only 00:00:20 of 00:00:50 could be read: the source ends early or "
                            "is damaged; what could be read is kept in " +
                            Out("short_1.3gp") +
                            "; 2 damaged places in the source were skipped)\n" + In("emptycut.rm") +
                            " (nothing to convert: the end time 00:00:10 is not after the start "
                            "time 00:00:10)\n" +
                            In("none.rm") + " (the encoder left no output file)\n" +
                            In("un\"quotable.rm") + " (The file name \"" + In("un\"quotable.rm") +
                            "\" holds a double quote or a line break and cannot be converted.)\n" +
                            In("gone.rm") + " (the file does not exist)\n" + In("pipe.rm") +
                            " (it is not a regular file)\n" + In("unreadable.rm") + " (" +
                            UnreadableReason(In("unreadable.rm")) + ")"));
}

struct TNoticeCase {
    const char* What;
    bool Active, Shutdown, Fails;
    int StopAt;         // the batch's clock when the user stops it, 0 when never
    const char* Notice; // "" when none
};

TEST(BatchEnd, AnUnseenBatchThatEndsByItselfTellsTheDesktopOnce) {
    const TNoticeCase Cases[] = {
        {"all converted", false, false, false, 0, "notify Korvalin: 3 files converted"},
        {"one failed", false, false, true, 0, "notify Korvalin: 2 of 3 files converted"},
        {"the user looks at it", true, false, false, 0, ""},
        {"it powers off", false, true, false, 0, ""},
        {"stopped", false, false, false, 2000, ""},
    };
    for (const TNoticeCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        TBatchRig Rig;
        Rig.Rows({{true, "a.rm"}, {true, "b.rm"}, {true, "c.rm"}});
        TFakeHost& Host = Rig.Host;
        Host.Active = Case.Active;
        Host.Shutdown = Case.Shutdown;
        if (Case.Fails) // kept in part, but not converted
            Host.RunEnds["b.rm"] = {true, evc::IncompleteExitCode, {}};
        Rig.Driver.ConvertFileList();
        Host.RunToEnd([&] {
            if (Host.Now == Case.StopAt)
                Rig.Driver.RequestStop(false);
        });
        if (*Case.Notice)
            EXPECT_THAT(Host.Only("notify"), ElementsAre(Case.Notice));
        else
            EXPECT_THAT(Host.Only("notify"), IsEmpty());
    }
}

} // namespace
