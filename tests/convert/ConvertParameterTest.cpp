/*
 * Tests the building of the encoder command for one source row. CreateConvertParameter takes the
 * row, the chosen options and the output folder text. It writes a script into the data folder and
 * logs the output folder. It returns the command line with its pieces, trim values, script line
 * and output file. AssembleCommand is also checked on its own for codec forms no output type
 * holds, along with CutSecondsOf, RunSecondsOf, the output folder and name rules, and the refusal
 * of paths that cannot be quoted.
 */
#include "ConvertParameter.h"
#include "AppFunc.h"
#include "Errors.h"
#include "FileFunc.h"
#include "LogFile.h"
#include "PresetSelection.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using namespace std::string_literals;

namespace {

class CommandBuilder : public testing::Test {
protected:
    // Only app and data are made; the output folder is left for the builder to create.
    CommandBuilder() {
        std::filesystem::create_directory(Temp.Path("app"));
        std::filesystem::create_directory(Temp.Path("data"));
    }

    // Builds the command for Source with the given options and the row's times.
    std::string Build(const std::string& Source, const TOptionSelection& Options) {
        // Only the source name is set; the row's times stay as the fixture or the test left them.
        Row.SourceFileName = Source;
        Built = CreateConvertParameter({Row, Options, OutputFolderText}, {AppFunc, FileFunc});
        return Built.CommandLine;
    }

    std::vector<std::string> LogMessages() const { return LogMessagesOf(Data + "log.txt"); }

    TTempFolder Temp;
    const std::string App = Temp.Path("app/");   // what ships: the encoder
    const std::string Data = Temp.Path("data/"); // what is written: the script and the log
    const std::string Out = Temp.Path("out/");
    std::string OutputFolderText = Temp.Path("out");
    TSourceRow Row{"/films/clip.rmvb", "00:00:00", "00:02:00"};
    TAppFunc AppFunc{TAppFolders(App, Data)};
    TFileFunc FileFunc;
    TConvertCommand Built;
    // Both references point into Built, so each Build refreshes what they show.
    TConvertParameters& Params = Built.Pieces;
    const TTrimValues& TrimValues = Built.Trim;
};

TEST_F(CommandBuilder, ThreeGppNormalComesOutCharacterForCharacter) {
    // The input is the written script, not the source; -t 120 is the row's end minus its start,
    // 00:02:00 − 00:00:00 = 120 seconds.
    EXPECT_EQ(Build("/films/clip.rmvb", PresetSelection(0, 2)),
              App + "evc.exe -y -i \"" + Data +
                  "VideoFile.avs\" -vcodec mpeg4 -acodec aac -b 256 -s 176x144 -r 15 -aspect 4:3 "
                  "-ab 128 -vol 200 -ac 2 -ar 44100 -f 3gp -ss 00:00:00 -t 120 \"" +
                  Out + "clip.3gp\"");
    // The file line ends in CR LF, which ScriptLine holds without.
    EXPECT_EQ(Temp.Read("data/VideoFile.avs"),
              "DirectShowSource(\"/films/clip.rmvb\", fps=29.9700898503294, convertfps=true)\r\n");
    // On success the only log line is the output folder, with its trailing separator.
    EXPECT_THAT(LogMessages(), ElementsAre("Output directory " + Out));
    EXPECT_EQ(TrimValues.StartTime, "00:00:00");
    EXPECT_EQ(TrimValues.CutDuration, "120");
    EXPECT_EQ(Params.OutputFolder, Out);
    EXPECT_EQ(Params.OutputName, "clip");
    EXPECT_EQ(Params.OutputExt, ".3gp");
    EXPECT_EQ(Params.EncoderFile, App + "evc.exe");
    EXPECT_EQ(Params.SourceFile, "/films/clip.rmvb");
    EXPECT_EQ(Built.OutputFile, Out + "clip.3gp");
    EXPECT_EQ(Built.ScriptLine,
              "DirectShowSource(\"/films/clip.rmvb\", fps=29.9700898503294, convertfps=true)");
}

TEST_F(CommandBuilder, Mp3NormalCarriesOnlyAudioPieces) {
    // An audio-only type carries -vn and no video codec, size, bitrate, frame rate, aspect or
    // format piece.
    EXPECT_EQ(Build("/films/clip.rmvb", PresetSelection(4, 2)),
              App + "evc.exe -y -i \"" + Data +
                  "VideoFile.avs\" -acodec mp3 -vn -ab 128 -vol 200 -ac 2 -ar 44100 "
                  "-ss 00:00:00 -t 120 \"" +
                  Out + "clip.mp3\"");
    EXPECT_EQ(Params.VideoSizeParam, " -s 480x480"); // read, but not part of the command
}

TEST_F(CommandBuilder, NothingSelectedGivesEveryFallbackPiece) {
    // With nothing chosen each piece takes its fallback. The volume piece is a lone space, which
    // leaves two spaces after "-ab 64". There is no format piece.
    const std::string Command = Build("/films/clip.rmvb", TOptionSelection{});
    EXPECT_THAT(Command, HasSubstr("\" -vcodec xvid -acodec mp3 -b 512 -s 320x240 -r 25 "
                                   "-aspect 4:3 -ab 64  -ac 2 -ar 44100 -ss 00:00:00 -t 120 \"" +
                                   Out + "clip.avi\""));
    EXPECT_EQ(Params.VolumeParam, " ");
    EXPECT_EQ(Params.FormatParam, "");
}

TEST_F(CommandBuilder, ChannelEntryGivesItsFirstCharacterOnly) {
    // "1 channel, Mono" gives " -ac 1", and "6ch" gives " -ac 6".
    TOptionSelection Options = PresetSelection(1, 0);
    EXPECT_EQ(Options.AudioChannels, "1 channel, Mono");
    Build("/films/clip.rmvb", Options);
    EXPECT_EQ(Params.ChannelsParam, " -ac 1");
    Options.AudioChannels = "6ch";
    Build("/films/clip.rmvb", Options);
    EXPECT_EQ(Params.ChannelsParam, " -ac 6");
}

struct TDurationCase {
    const char* Start;
    const char* End;
    const char* Expected;
    friend void PrintTo(const TDurationCase& Case, std::ostream* Out) {
        *Out << Case.Start << " to " << Case.End;
    }
};

class CutDuration : public testing::TestWithParam<TDurationCase> {};

// to_string shows negative results as they are, so a reversed row gives "-30" rather than failing.
TEST_P(CutDuration, IsEndMinusStartInWholeSeconds) {
    EXPECT_EQ(std::to_string(CutSecondsOf({"/a.rm", GetParam().Start, GetParam().End})),
              GetParam().Expected);
}

// A row that ends at its source's end runs on to the source's true end.
TEST(RunSeconds, ReachTheTrueEndOnlyFromARowThatEndsAtTheSourcesEnd) {
    // With the length known, a row ending at its last whole second runs to the length rounded up,
    // less the start. With 18.197, 00:00:00 gives 19 and 00:00:05 gives 19 − 5 = 14. An end short
    // of that, or an unknown length of 0, keeps the row's whole seconds.
    const auto Run = [](const char* Start, const char* End, double Length) {
        return RunSecondsOf({{"/a.rm", Start, End}, {}, "", Length});
    };
    EXPECT_EQ(Run("00:00:00", "00:00:18", 18.197), 19);
    EXPECT_EQ(Run("00:00:05", "00:00:18", 18.197), 14);
    EXPECT_EQ(Run("00:00:00", "00:00:17", 18.197), 17); // trimmed: its whole seconds
    EXPECT_EQ(Run("00:00:00", "00:00:18", 18.0), 18);
    EXPECT_EQ(Run("00:00:00", "00:00:18", 0), 18); // length not known
}

// Traced: 00:03:05 − 00:01:30 = 185 − 90 = 95. An empty start, "1:30" and "aa:bb:cc" each count as
// 0, so the last gives 0 − 10 = −10. "00:00:" and the "$1E" form give 0. "100:00:01" gives 360001,
// and single-digit fields work: 65 − 5 = 60.
INSTANTIATE_TEST_SUITE_P(Times, CutDuration,
                         testing::Values(TDurationCase{"00:01:30", "00:03:05", "95"},
                                         TDurationCase{"00:01:30", "00:01:30", "0"},
                                         TDurationCase{"00:02:00", "00:01:30", "-30"},
                                         TDurationCase{"1:30", "00:00:40", "40"},
                                         TDurationCase{"", "01:00:00", "3600"},
                                         TDurationCase{"00:00:10", "aa:bb:cc", "-10"},
                                         TDurationCase{"00:00:00", "00:00:", "0"},
                                         TDurationCase{"00:00:00", "100:00:01", "360001"},
                                         TDurationCase{"0:0:5", "0:1:5", "60"},
                                         TDurationCase{"00:00:00", "00:00:$1E", "0"}));

TEST_F(CommandBuilder, TrimNeedsBothStartAndDuration) {
    // An empty start with a 00:00:30 end gives a duration of 30, but with no start the cut piece
    // is empty and the command carries no -ss or -t.
    Row = {"/films/clip.rmvb", "", "00:00:30"};
    Build("/films/clip.rmvb", PresetSelection(0, 2));
    EXPECT_EQ(TrimValues.CutDuration, "30");
    EXPECT_EQ(Params.CutParam, "");
}

TEST_F(CommandBuilder, OutputFolderWithOrWithoutSeparatorIsTheSameAndIsCreated) {
    // deep/er/out does not exist yet; every level is created, and with or without the trailing
    // separator the folder comes back with one.
    OutputFolderText = Temp.Path("deep/er/out/");
    Build("/films/clip.rmvb", PresetSelection(1, 2));
    EXPECT_EQ(Params.OutputFolder, Temp.Path("deep/er/out/"));
    EXPECT_TRUE(std::filesystem::is_directory(Params.OutputFolder));
    OutputFolderText = Temp.Path("deep/er/out");
    Build("/films/clip.rmvb", PresetSelection(1, 2));
    EXPECT_EQ(Params.OutputFolder, Temp.Path("deep/er/out/"));
}

TEST_F(CommandBuilder, UncreatableOutputFolderIsLoggedAndUsedAsIs) {
    // A plain file named blocker makes blocker/out impossible to create; the error is logged, and
    // the command still writes into that path.
    Temp.Write("blocker", "");
    OutputFolderText = Temp.Path("blocker/out");
    const std::string Command = Build("/films/clip.rmvb", PresetSelection(0, 2));
    EXPECT_THAT(LogMessages(),
                ElementsAre("Output directory error. ->" + Temp.Path("blocker/out/")));
    EXPECT_THAT(Command, HasSubstr("\"" + Temp.Path("blocker/out/clip.3gp") + "\""));
}

TEST_F(CommandBuilder, OutputNameSkipsEveryTakenBaseName) {
    // A taken base name counts whatever its extension: clip.3gp blocks clip.mp4, giving clip_1,
    // and then clip_1.mp4 gives clip_2.
    std::filesystem::create_directory(Out);
    Temp.Write("out/clip.3gp", "");
    EXPECT_THAT(Build("/films/clip.rmvb", PresetSelection(1, 2)), HasSubstr(Out + "clip_1.mp4\""));
    Temp.Write("out/clip_1.mp4", "");
    EXPECT_THAT(Build("/films/clip.rmvb", PresetSelection(1, 2)), HasSubstr(Out + "clip_2.mp4\""));
}

TEST_F(CommandBuilder, UnwritableScriptIsAnErrorAndLeavesNoPartialScript) {
    // A data folder that does not exist, then a read-only script, each throw EFCreateError; the
    // second must leave the old script's bytes as they were.
    AppFunc = TAppFunc(TAppFolders(App, Temp.Path("missing/")));
    EXPECT_THROW(Build("/films/clip.rmvb", PresetSelection(0, 2)), EFCreateError);
    AppFunc = TAppFunc(TAppFolders(App, Data));
    Temp.Write("data/VideoFile.avs", "previous\r\n");
    std::filesystem::permissions(Data + "VideoFile.avs", std::filesystem::perms::owner_read);
    EXPECT_THROW(Build("/films/clip.rmvb", PresetSelection(0, 2)), EFCreateError);
    EXPECT_EQ(Temp.Read("data/VideoFile.avs"), "previous\r\n");
}

TEST_F(CommandBuilder, PathThatCannotBeQuotedIsRefusedBeforeAnythingIsWritten) {
    for (const std::string& Source :
         {"/films/a\"b.rm"s, "/films/a\nb.rm"s, "/films/a\rb.rm"s, "/films/a\0b.rm"s}) {
        EXPECT_FALSE(IsSafeSourcePath(Source));
        EXPECT_THROW(Build(Source, PresetSelection(0, 2)), EUnsafeSourcePath);
    }
    // Each of the four paths is refused before the script is written.
    EXPECT_FALSE(Temp.Exists("data/VideoFile.avs"));
    // Apostrophes, spaces and parentheses are accepted.
    EXPECT_TRUE(IsSafeSourcePath("/films/it's a clip (1).rm"));
}

// The command forms for codec arguments that the output types do not hold.
class CommandForms : public CommandBuilder {
protected:
    // Every piece is filled by hand so AssembleCommand can be checked apart from
    // CreateConvertParameter; the volume piece is the lone space the fallback gives.
    CommandForms() {
        Params.EncoderFile = "/app/evc.exe";
        Params.OutputFolder = Out;
        Params.OutputName = "clip";
        Params.OutputExt = ".3gp";
        Params.VideoBitrateParam = " -b 40";
        Params.VideoSizeParam = " -s 176x144";
        Params.FramerateParam = " -r 11";
        Params.AspectParam = " -aspect 4:3";
        Params.AudioBitrateParam = " -ab 12";
        Params.VolumeParam = " ";
        Params.ChannelsParam = " -ac 2";
        Params.SampleParam = " -ar 44100";
        Params.FormatParam = " -f 3gp";
        Params.CutParam = " -ss 00:00:05 -t 10";
    }
    // AssembleCommand also fills OutputFile, which these tests do not check.
    std::string Assemble(const std::string& Codec, const std::string& Ext) {
        Params.CodecParam = Codec;
        Params.OutputExt = Ext;
        std::string OutputFile;
        return AssembleCommand(Params, {AppFunc, FileFunc}, OutputFile);
    }
};

TEST_F(CommandForms, AudioCodecForPhoneContainersUsesFixedNarrowbandAudio) {
    for (const char* Ext : {".3gp", ".3g2", ".amr"}) {
        // With amr_nb in these containers, size comes before bitrate, frame rate and aspect are
        // dropped, and the given -ac 2 -ar 44100 are replaced by one channel at 8000.
        EXPECT_EQ(Assemble(" -acodec amr_nb", Ext),
                  "/app/evc.exe -y -i \"" + Data +
                      "VideoFile.avs\" -acodec amr_nb -s 176x144 -b 40 -ab "
                      "12  -ac 1 -ar 8000 -f 3gp -ss 00:00:05 -t 10 \"" +
                      Out + "clip" + Ext + "\"");
    }
    // With mp3, even in an upper-case .3GP, the given channels and rate stay.
    EXPECT_THAT(Assemble(" -acodec mp3", ".3GP"), HasSubstr("-ab 12  -ac 2 -ar 44100 -f 3gp"));
}

TEST_F(CommandForms, TargetCarriesOnlyCodecAndTrim) {
    // A -target piece drops format, size, bitrate, rate, aspect and the audio pieces; only the
    // trim follows it.
    EXPECT_EQ(Assemble(" -target vcd", ".mpg"),
              "/app/evc.exe -y -i \"" + Data + "VideoFile.avs\" -target vcd -ss 00:00:05 -t 10 \"" +
                  Out + "clip.mpg\"");
}

TEST_F(CommandForms, UnknownCodecFormsNoCommandAndOnlyNoneIsLogged) {
    // " -Vcodec" with a capital is not a known form: the command is empty and no log file is made.
    EXPECT_EQ(Assemble(" -Vcodec mpeg4", ".mp4"), "");
    EXPECT_FALSE(Temp.Exists("data/log.txt"));
    // "  -none " also gives no command, and writes the failure line once.
    EXPECT_EQ(Assemble("  -none ", ".mp4"), "");
    EXPECT_THAT(LogMessages(), ElementsAre("Create convert parameter failure."));
}

} // namespace
