// One file's conversion as the window's batch and as korvalin-convert make it,
// with the real encoder: both faces go through the same job, so they end the
// same way and tell it in the same words.
#include "BatchFixture.h"
#include "FileOutcome.h"
#include "Unit_Converting.h"
#include "ui_Unit_Converting.h"

#include <csignal>
#include <fstream>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// Prefix of the generated media; CopySource appends the case's file name to it directly, with no
// separator in between.
const std::string Media = KORVALIN_TEST_MEDIA;

// How a case disturbs the source, the cut or the run; None leaves the generated file as it is, so
// "cut off" and "damaged midway" rely on damage already present in their media.
enum class TStaging { None, Missing, EmptyCut, Unreadable, EncoderFails, Stopped, NameTaken };

// One row of the table below. The window's Reason only has to contain the row's Reason, while
// Outcome and Output must equal the row's; the command's three fields are compared with the
// window's, not with the row.
struct TFaceCase {
    const char* What;
    TStaging Staging;
    const char* Media;   // the generated file the source is a copy of
    const char* Outcome; // its word in the record
    const char* Reason;  // what the reason holds, with OUT for the face's output folder
    const char* Output;  // where the output is, with OUT for that folder; "" for none
    friend void PrintTo(const TFaceCase& Case, std::ostream* Out) { *Out << Case.What; }
};

// How a face left the file, its output folder written OUT.
struct TFaceOutcome {
    std::string Outcome, Reason, Output;
};

// Replaces every occurrence of Folder, so the two faces, each writing to its own folder, report
// the same text: with Folder "/t/window", "/t/window/clip.3gp" becomes "OUT/clip.3gp".
std::string WithOut(std::string Text, const std::string& Folder) {
    for (size_t At; (At = Text.find(Folder)) != std::string::npos;)
        Text.replace(At, Folder.size(), "OUT");
    return Text;
}

// Source and Record are the same paths for both faces of one test, so each face stages the source
// afresh before it runs.
class BothFaces : public Batch, public testing::WithParamInterface<TFaceCase> {
protected:
    // Overwrites any earlier copy, so the command face starts from the same bytes the window face
    // started from, whatever staging did to them.
    void CopySource() const {
        fs::create_directories(fs::path(Source).parent_path());
        fs::copy_file(Media + GetParam().Media, Source, fs::copy_options::overwrite_existing);
    }
    // The source as the case wants it when its conversion starts.
    void StageSource() const {
        // The copy comes first so Missing has a file to remove and Unreadable has one to truncate;
        // the 5000 'z' bytes make a file that exists but is not RealMedia.
        CopySource();
        if (GetParam().Staging == TStaging::Missing)
            fs::remove(Source);
        if (GetParam().Staging == TStaging::Unreadable)
            std::ofstream(Source, std::ios::trunc) << std::string(5000, 'z');
    }
    // EncoderFails sends both faces to /sys, where the output cannot be created, which gives the
    // "Cannot write" reason; every other case gets a folder of its own under Temp.
    std::string OutputFolder(const std::string& Name) const {
        return GetParam().Staging == TStaging::EncoderFails ? "/sys" : Temp.Path(Name);
    }

    TFaceOutcome InTheWindow() {
        const TStaging Staging = GetParam().Staging;
        const std::string Out = OutputFolder("window");
        Start();
        Main().edtOutputFolder->setText(QString::fromStdString(Out));
        // The file is listed while still intact; StageSource then removes or damages it, so those
        // failures come from the conversion, not from listing.
        CopySource();
        TSourceListView& List = *Main().dxTreeSourceFileInfo;
        CommonLib->AddSourceFiles(List, {QString::fromStdString(Source)});
        StageSource(); // what happened to it since it was listed
        // Start and end both at 00:00:06 leave an empty cut; the command face reaches the same cut
        // by passing --start alone.
        if (Staging == TStaging::EmptyCut) {
            TRowCells Row = List.Row(0);
            Row[StartTimeColumn] = Row[EndTimeColumn] = "00:00:06"; // the file's end
            List.SetRow(0, Row);
        }
        Dialogs.ConfirmAnswers = {true};
        Click(Main().btnConvert);
        // The output's name is taken only after Convert was clicked; the row must still end
        // converted, into clip_1.3gp, and this file must keep its content.
        if (Staging == TStaging::NameTaken) // in the pause before the encoder starts
            std::ofstream(Out + "/clip.3gp") << "another program's";
        // Waits up to 20 s for the converting form to show a status, so Stop lands in a conversion
        // that is running.
        if (Staging == TStaging::Stopped) {
            EXPECT_TRUE(
                QTest::qWaitFor([] { return !frmConverting->StatusText().isEmpty(); }, 20000));
            Click(frmConverting->ui->btnStop);
        }
        EXPECT_TRUE(WaitForTheEnd());
        // Read only after the end, from row 0, the only listed file.
        const TFileOutcome& Outcome = List.Rows().Outcome(0);
        if (Staging == TStaging::NameTaken) {
            EXPECT_EQ(Temp.Read("window/clip.3gp"), "another program's");
        }
        return {std::string(OutcomeWord(Outcome.Kind)), WithOut(Outcome.Reason, Out),
                WithOut(Outcome.Output, Out)};
    }

    TFaceOutcome FromTheCommand() const {
        const std::string Out = OutputFolder("command");
        StageSource();
        // A list of one file, the same source the window converted.
        const std::string List = Temp.Write("list.txt", Source + "\n");
        std::vector<std::string> Arguments = {
            KORVALIN_CONVERT, "-t",         "3gp",  "-o",     Out, "--record",
            Record,           "--progress", "json", "--list", List};
        if (GetParam().Staging == TStaging::EmptyCut)
            Arguments.insert(Arguments.end(), {"--start", "00:00:06"});
        // SIGTERM goes out once the child's progress output holds a "position" key, that is, while
        // the conversion runs; the whole run may take at most 2 minutes.
        const bool Stop = GetParam().Staging == TStaging::Stopped;
        RunChild(Arguments,
                 [Stop](pid_t Program, const std::string& Output) {
                     if (Stop && Output.find("\"position\"") != std::string::npos)
                         kill(Program, SIGTERM);
                 },
                 std::chrono::minutes(2), {"TMPDIR=" + Temp.Folder()});
        std::ifstream File(Record);
        std::string Line, Last; // the outcome, after the intention, before the run's summary
        // Last keeps the final line naming a source; if no line does, Last stays empty and parse
        // throws, which fails the test.
        while (std::getline(File, Line))
            if (Line.find("\"source\"") != std::string::npos)
                Last = Line;
        const nlohmann::json Entry = nlohmann::json::parse(Last);
        const nlohmann::json& Output = Entry.at("output");
        // A null output maps to "", the Output of the rows that keep nothing.
        return {Entry.at("outcome"), WithOut(Entry.at("reason"), Out),
                Output.is_null() ? "" : WithOut(Output.at("path"), Out)};
    }

    // Named clip, so the outputs are clip.3gp or clip_1.3gp.
    const std::string Source = Temp.Path("in/clip.rm");
    const std::string Record = Temp.Path("record.jsonl");
};

TEST_P(BothFaces, EndTheFileAlikeInTheSameWords) {
    // The window is checked against the row first; the command is then checked against the window,
    // so both faces must report the same words.
    const TFaceOutcome Window = InTheWindow();
    EXPECT_EQ(Window.Outcome, GetParam().Outcome);
    EXPECT_THAT(Window.Reason, testing::HasSubstr(GetParam().Reason));
    EXPECT_EQ(Window.Output, GetParam().Output);
    if (GetParam().Staging == TStaging::NameTaken) // the command has no pause to take it in
        return;
    const TFaceOutcome Command = FromTheCommand();
    EXPECT_EQ(Command.Outcome, Window.Outcome);
    EXPECT_EQ(Command.Reason, Window.Reason);
    EXPECT_EQ(Command.Output, Window.Output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BothFaces,
    testing::Values(
        TFaceCase{"converted", TStaging::None, "clip_rv20_ac3.rm", "converted", "", "OUT/clip.3gp"},
        TFaceCase{"missing", TStaging::Missing, "clip_rv20_ac3.rm", "failed",
                  "the file does not exist", ""},
        TFaceCase{"empty cut", TStaging::EmptyCut, "clip_rv20_ac3.rm", "failed",
                  "nothing to convert: the end time 00:00:06 is not after the start time "
                  "00:00:06",
                  ""},
        TFaceCase{"unreadable", TStaging::Unreadable, "clip_rv20_ac3.rm", "failed",
                  ": not a RealMedia file", ""},
        TFaceCase{"cut off", TStaging::None, "cutoff_rv10_ac3.rm", "incomplete",
                  "could be read: the source ends early or is damaged; what could be read is "
                  "kept in OUT/clip.3gp; ",
                  "OUT/clip.3gp"},
        TFaceCase{"damaged midway", TStaging::None, "damaged_rv10_ac3.rm", "incomplete",
                  "00:00:02 of the source could not be read (from 00:00:30 to 00:00:33); the "
                  "rest is kept in OUT/clip.3gp",
                  "OUT/clip.3gp"},
        TFaceCase{"encoder fails", TStaging::EncoderFails, "clip_rv20_ac3.rm", "failed",
                  "Cannot write 'OUT/clip.3gp'", ""},
        TFaceCase{"stopped", TStaging::Stopped, "long_rv10_ac3.rm", "stopped",
                  "stopped before the end; nothing was kept", ""},
        TFaceCase{"name taken meanwhile", TStaging::NameTaken, "clip_rv20_ac3.rm", "converted", "",
                  "OUT/clip_1.3gp"}),
    [](const testing::TestParamInfo<TFaceCase>& Info) {
        // gtest names may hold only letters, digits and underscores, so "empty cut" becomes
        // "emptycut".
        std::string Name = Info.param.What;
        std::erase(Name, ' ');
        return Name;
    });

} // namespace
