// korvalin-convert as a script or a cluster runs it: the built program with
// the real encoder on generated RealMedia files.
#include "ChildProcess.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstring>
#include <map>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {

const std::string Media = KORVALIN_TEST_MEDIA;

// The record's lines of files with an outcome; the intentions before them
// with Started; the runs' summaries alone with Summaries.
std::vector<nlohmann::json> RecordOf(const std::string& File, bool Started = false,
                                     bool Summaries = false) {
    std::vector<nlohmann::json> Lines;
    std::ifstream Record(File);
    for (std::string Line; std::getline(Record, Line);)
        if (nlohmann::json Entry = nlohmann::json::parse(Line);
            (Entry["outcome"] == "summary") == Summaries &&
            (Started || Entry["outcome"] != "started"))
            Lines.push_back(std::move(Entry));
    return Lines;
}

// The names in a folder, but for the record's and the claims a killed run left.
std::vector<std::string> NamesIn(const std::string& Folder) {
    std::vector<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Folder))
        if (Entry.path().filename() != "korvalin-convert.jsonl" &&
            !Entry.path().filename().string().starts_with(".korvalin-claim-"))
            Names.push_back(Entry.path().filename());
    std::sort(Names.begin(), Names.end());
    return Names;
}

class ConvertProgram : public testing::Test {
protected:
    TChildResult Run(std::vector<std::string> Arguments,
                     const std::function<void(pid_t, const std::string&)>& OnOutput = {}) {
        Arguments.insert(Arguments.begin(), {KORVALIN_CONVERT, "-o", Out});
        // A killed run's private folder goes with the test's.
        return RunChild(Arguments, OnOutput, std::chrono::minutes(10), {"TMPDIR=" + Temp.Folder()});
    }
    TTempFolder Temp;
    const std::string Out = Temp.Path("out");
};

TEST_F(ConvertProgram, RefusesABadCommandLineWithoutTouchingAnything) {
    fs::create_directory(Temp.Path("empty"));
    const std::string Clip = Media + "three_seconds_rv20_ac3.rm";
    // Records that are not a regular file of their own: they would hold the
    // run, flood it, or lead its lines into another file.
    ASSERT_EQ(mkfifo(Temp.Path("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", Temp.Path("zero"));
    fs::create_symlink(Temp.Path("nowhere"), Temp.Path("dangling"));
    const std::string Elsewhere = Temp.Write("elsewhere.txt", "someone's\n");
    fs::create_symlink(Elsewhere, Temp.Path("link"));
    const auto Record = [&](const std::string& Name) {
        return std::vector<std::string>{"-t", "mp4", "--record", Temp.Path(Name), Clip};
    };
    struct TCase {
        std::vector<std::string> Arguments;
        int ExitCode;
        std::string Says;
    };
    for (const TCase& Case : std::initializer_list<TCase>{
             {{"-t", "mp4", "--size", "999x1", Clip}, 2, "may be one of: 128x96, 160x112"},
             {{"-t", "mp4", "--profile", "Nobody's", Clip}, 2, "no custom profile is named"},
             {{"-t", "mp4", Temp.Path("empty")}, 2, "nothing to convert"},
             {{"-t", "mp4", Temp.Path("missing.rm")}, 2, "does not exist"},
             {Record("fifo"), 2, "fifo: it is not a regular file"},
             {Record("zero"), 2, "zero: it is a symbolic link"},
             {Record("dangling"), 2, "dangling: it is a symbolic link"},
             {Record("link"), 2, "link: it is a symbolic link"},
             {Record("empty"), 2, "empty: it is a folder"},
             {{"--help"}, 0, "Usage: korvalin-convert --type TYPE"},
             {{"--version"}, 0, "evc.exe 1.8.0\nffmpeg version"},
         }) {
        const TChildResult Result = Run(Case.Arguments);
        EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Result.Output;
        EXPECT_THAT(Result.Output, HasSubstr(Case.Says));
        EXPECT_FALSE(fs::exists(Out)) << Case.Says;
    }
    EXPECT_EQ(Temp.Read("elsewhere.txt"), "someone's\n");
    for (const char* Option : {"--help", "--version"}) // the window's command answers too
        EXPECT_THAT(RunChild({KORVALIN_PROGRAM, Option}).Output, HasSubstr("orvalin"));
}

// An archive of nested folders with awkward names: outputs mirror the folders
// under names that do not depend on timing, everything the search passes
// over is recorded, and a moved archive is resumed by content, reading nothing.
TEST_F(ConvertProgram, AnArchiveIsMirroredAccountedForAndResumedByContent) {
    const std::string Clip = Media + "three_seconds_rv20_ac3.rm";
    const std::string Odd = "say \"hi\"\nthen \xff"; // a quote, a line break, not UTF-8
    for (const std::string& Name :
         std::vector<std::string>{"vol01/box9/tape91.rm", "vol02/box3/tape91.rm",
                                  "vol02/box3/TAPE91.rmvb", "odd/" + Odd + ".rm"}) {
        fs::create_directories(fs::path(Temp.Path("in/" + Name)).parent_path());
        fs::copy_file(Name.ends_with("rmvb") ? Media + "clip_rv10_ac3.rm" : Clip,
                      Temp.Path("in/" + Name));
    }
    fs::create_symlink(Temp.Path("in"), Temp.Path("in/odd/loop"));
    fs::create_symlink(Temp.Path("nowhere.rm"), Temp.Path("in/dangling.rm"));
    fs::create_symlink(Temp.Path("in/vol01/box9/tape91.rm"), Temp.Path("in/again.rm"));
    const std::vector<std::string> Args = {"-t", "mp3", "-q", "low", "-j", "3", Temp.Path("in")};
    const TChildResult First = Run(Args);
    EXPECT_EQ(First.ExitCode, 1) << First.Output;
    EXPECT_THAT(First.Output, HasSubstr("4 converted, 0 already done, 0 incomplete, 0 failed, "
                                        "2 passed over"));
    for (const std::string& Name :
         std::vector<std::string>{"vol01/box9/tape91.mp3", "vol02/box3/TAPE91.mp3",
                                  "vol02/box3/tape91_1.mp3", "odd/say _hi__then \xff.mp3"})
        EXPECT_GT(fs::file_size(Out + "/" + Name), 1000u) << Name;
    std::map<std::string, std::string> PassedOver;
    for (const nlohmann::json& Line : RecordOf(Out + "/korvalin-convert.jsonl"))
        if (Line["outcome"] == "passed over")
            PassedOver[fs::path(Line["source"]["path"]).filename()] = Line["reason"];
    EXPECT_THAT(PassedOver, testing::ElementsAre(testing::Pair("dangling.rm", "a link to nothing"),
                                                 testing::Pair("loop", HasSubstr("circles"))));

    fs::rename(Temp.Path("in"), Temp.Path("moved"));
    // A copy beside a converted file is converted to an output of its own.
    fs::copy_file(Temp.Path("moved/vol01/box9/tape91.rm"), Temp.Path("moved/vol01/box9/copy.rm"));
    const std::string Moved = Temp.Path("out2");
    fs::rename(Out, Moved);
    const std::string RecordFile = Moved + "/korvalin-convert.jsonl";
    const size_t Before = RecordOf(RecordFile).size();
    const TChildResult Resumed =
        RunChild({KORVALIN_CONVERT, "-o", Moved, "-t", "mp3", "-q", "low", Temp.Path("moved")});
    EXPECT_THAT(Resumed.Output, HasSubstr("1 converted, 4 already done"));
    EXPECT_TRUE(fs::exists(Moved + "/vol01/box9/copy.mp3"));
    EXPECT_EQ(RecordOf(RecordFile).size(), Before + 3) << "its two passed over and the copy";
    EXPECT_EQ(RecordOf(RecordFile, false, true).back()["already_done"], 4);

    // A list of paths relative to the current folder, as find lists them, mirrors them too.
    const TChildResult Listed = RunChild(
        {"/bin/sh", "-c", "cd \"$0\" && find . -name '*.rmvb' | \"$1\" -t mp3 -o \"$2\" --list -",
         Temp.Path("moved"), KORVALIN_CONVERT, Temp.Path("listed")});
    EXPECT_TRUE(fs::exists(Temp.Path("listed/vol02/box3/TAPE91.mp3"))) << Listed.Output;

    // A damaged source's incomplete output is final, unless asked to retry it.
    const std::vector<std::string> CutOff = {"-t", "mp3", "-q", "low",
                                             Media + "cutoff_rv10_ac3.rm"};
    EXPECT_EQ(Run(CutOff).ExitCode, 1);
    const nlohmann::json Incomplete = RecordOf(Out + "/korvalin-convert.jsonl").back();
    EXPECT_EQ(Incomplete["outcome"], "incomplete");
    EXPECT_EQ(Incomplete["source"]["seconds"], 60.011);
    const TChildResult Again = Run(CutOff);
    EXPECT_EQ(Again.ExitCode, 0);
    EXPECT_THAT(Again.Output, HasSubstr("0 converted, 1 already done (1 incomplete)"));
    std::vector<std::string> Retry = CutOff;
    Retry.push_back("--retry-incomplete");
    EXPECT_THAT(Run(Retry).Output, HasSubstr("0 already done, 1 incomplete"));

    // Every kind of line the two records hold keeps to the schema an archive ingests by.
    const char* Check = "import json, sys, jsonschema\n"
                        "check = jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))\n"
                        "for name in sys.argv[2:]:\n"
                        "    for line in open(name, 'rb'):\n"
                        "        for error in check.iter_errors(json.loads(line)):\n"
                        "            print(name, error.json_path, error.message)\n";
    const TChildResult Schema = RunChild({"/usr/bin/python3", "-c", Check, RECORD_SCHEMA,
                                          RecordFile, Out + "/korvalin-convert.jsonl"});
    EXPECT_EQ(Schema.ExitCode, 0);
    EXPECT_EQ(Schema.Output, "");
}

// Stopped, it ends its encoder and records the file; killed, its encoder
// sees it gone and ends by itself. Either way no partial file stays.
TEST_F(ConvertProgram, StoppedOrKilledItLeavesNoEncoderAndNoPartialFile) {
    for (const int Signal : {SIGTERM, SIGHUP, SIGKILL}) {
        fs::remove_all(Out);
        const TChildResult Result =
            Run({"-t", "mp4", "--progress", "json", Media + "long_rv10_ac3.rm"},
                [Signal](pid_t Program, const std::string& Output) {
                    if (Output.find("\"position\"") != std::string::npos)
                        kill(Program, Signal);
                });
        EXPECT_EQ(Result.ExitCode, 128 + Signal) << Result.Output;
        for (int Look = 0; Look < 40 && ProcessNames(Out); ++Look)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(ProcessNames(Out)) << "signal " << Signal;
        EXPECT_THAT(NamesIn(Out), testing::IsEmpty()) << "signal " << Signal;
        const std::vector<nlohmann::json> Record = RecordOf(Out + "/korvalin-convert.jsonl", true);
        ASSERT_FALSE(Record.empty());
        EXPECT_EQ(Record[0]["outcome"], "started") << "the intention comes before the encoder";
        EXPECT_EQ(Record.back()["outcome"], Signal == SIGKILL ? "started" : "stopped");
    }

    // The next run removes the folder the killed one left, and no living run's.
    const std::string Living =
        Temp.Path("korvalin-convert-" + std::to_string(getpid()) + "-abcdef");
    fs::create_directory(Living);
    EXPECT_EQ(Run({"-t", "mp3", Media + "three_seconds_rv20_ac3.rm"}).ExitCode, 0);
    std::vector<std::string> Folders;
    for (const auto& Entry : fs::directory_iterator(Temp.Folder()))
        if (Entry.path().filename().string().starts_with("korvalin-convert-"))
            Folders.push_back(Entry.path());
    EXPECT_THAT(Folders, testing::ElementsAre(Living));
}

// Killed the moment its output appears, before it could record it, a run
// leaves its intention; the rerun takes the whole output as converted and
// makes no second copy.
TEST_F(ConvertProgram, KilledAsItsOutputAppearsItsRerunMakesNoCopy) {
    const std::vector<std::string> Args = {"-t", "mp3", "--progress", "json",
                                           Media + "clip_rv10_ac3.rm"};
    std::atomic<pid_t> Program = 0;
    std::atomic<bool> Ended = false;
    std::thread Killer([&] { // looks far more often than the program's output comes
        while (!Ended && !(Program != 0 && fs::exists(Out + "/clip_rv10_ac3.mp3")))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (!Ended)
            kill(Program, SIGKILL);
    });
    const TChildResult First = Run(Args, [&](pid_t Pid, const std::string&) { Program = Pid; });
    Ended = true;
    Killer.join();
    ASSERT_EQ(First.ExitCode, 128 + SIGKILL) << First.Output;
    const TChildResult Again = Run(Args);
    EXPECT_EQ(Again.ExitCode, 0) << Again.Output;
    EXPECT_THAT(NamesIn(Out), testing::ElementsAre("clip_rv10_ac3.mp3"));
    const std::vector<nlohmann::json> Record = RecordOf(Out + "/korvalin-convert.jsonl");
    ASSERT_FALSE(Record.empty());
    EXPECT_THAT(std::string(Record.back()["outcome"]), testing::AnyOf("converted", "skipped"));
}

// Runs over the same sources into one folder at once share the work; a run
// whose record breaks midway ends there and says so.
TEST_F(ConvertProgram, RunsSideBySideConvertEachSourceOnce) {
    const std::vector<std::string> Sources = {
        Media + "three_seconds_rv20_ac3.rm", Media + "clip_rv10_ac3.rm", Media + "wide_rv20_ac3.rm",
        Media + "clip_rv20_ac3.rm"};
    std::vector<std::string> Args = {"-t", "3gp", "-q", "low", "-j", "1"};
    Args.insert(Args.end(), Sources.begin(), Sources.end());
    std::vector<std::thread> Runs;
    for (int Side = 0; Side < 3; ++Side)
        Runs.emplace_back([&] { EXPECT_EQ(Run(Args).ExitCode, 0); });
    for (std::thread& Side : Runs)
        Side.join();
    EXPECT_EQ(NamesIn(Out).size(), Sources.size()) << testing::PrintToString(NamesIn(Out));
    int Converted = 0;
    for (const nlohmann::json& Line : RecordOf(Out + "/korvalin-convert.jsonl"))
        Converted += Line["outcome"] == "converted";
    EXPECT_EQ(Converted, static_cast<int>(Sources.size()));

    fs::remove_all(Out);
    const std::string Record = Temp.Path("record.jsonl");
    Args.insert(Args.begin(), {"--record", Record});
    const TChildResult Broken = Run(Args, [&](pid_t, const std::string& Output) {
        if (Output.find("converted") != std::string::npos && !fs::is_directory(Record)) {
            fs::remove(Record); // as a disk that fills up refuses the next line
            fs::create_directory(Record);
        }
    });
    EXPECT_EQ(Broken.ExitCode, 1);
    EXPECT_THAT(Broken.Output, HasSubstr("the run ended as the record could not be written"));
    EXPECT_THAT(Broken.Output, Not(HasSubstr("recorded in")));
    EXPECT_EQ(NamesIn(Out).size(), 1u) << "no source converted after the record broke";
}

// A disk that fills up: ffmpeg may end with 0 when only its trailer could not
// be written, and yet no output that is not whole counts as converted.
TEST_F(ConvertProgram, ADiskThatFillsUpLeavesNothingCountedAsConverted) {
    const std::string Small = Temp.Path("small");
    fs::create_directory(Small);
    if (mount("tmpfs", Small.c_str(), "tmpfs", 0, "size=60k") != 0)
        GTEST_SKIP() << "no small disk can be mounted here: " << std::strerror(errno);
    const std::unique_ptr<const char, int (*)(const char*)> Mounted(Small.c_str(), umount);
    for (const char* Type : {"mp3", "mp4"}) {
        SCOPED_TRACE(Type);
        const TChildResult Result =
            RunChild({KORVALIN_CONVERT, "-t", Type, "-o", Small, "--record",
                      Temp.Path("record.jsonl"), Media + "clip_rv20_ac3.rm"});
        EXPECT_EQ(Result.ExitCode, 1) << Result.Output;
        const nlohmann::json Last = RecordOf(Temp.Path("record.jsonl")).back();
        EXPECT_EQ(Last["outcome"], "failed");
        EXPECT_THAT(Last["reason"].get<std::string>(), HasSubstr("No space left on device"));
    }
}

// One file a call, two calls at once, as GNU parallel spreads them over cores or machines.
TEST_F(ConvertProgram, RunsUnderGnuParallel) {
    const TChildResult Result =
        RunChild({"/usr/bin/parallel", "--will-cite", "-j", "2", "--joblog", Temp.Path("jobs"),
                  KORVALIN_CONVERT, "-t", "3gp", "-o", Out, "--progress", "none",
                  ":::", Media + "three_seconds_rv20_ac3.rm", Media + "clip_rv10_ac3.rm",
                  Media + "cutoff_rv10_ac3.rm"});
    EXPECT_EQ(Result.ExitCode, 1) << "parallel counts the one incomplete file: " << Result.Output;
    std::vector<std::string> Outcomes;
    for (const nlohmann::json& Line : RecordOf(Out + "/korvalin-convert.jsonl"))
        Outcomes.push_back(Line["outcome"]);
    std::sort(Outcomes.begin(), Outcomes.end());
    EXPECT_EQ(Outcomes, (std::vector<std::string>{"converted", "converted", "incomplete"}));
    for (const char* Name : {"three_seconds_rv20_ac3.3gp", "clip_rv10_ac3.3gp"})
        EXPECT_GT(fs::file_size(Out + "/" + Name), 1000u);
    EXPECT_THAT(Temp.Read("jobs"), HasSubstr("\t1\t0\t")) << "the job log keeps each exit code";
}

} // namespace
