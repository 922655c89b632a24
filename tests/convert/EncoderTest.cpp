// evc.exe end to end: the command Korvalin builds, run on generated RealMedia
// files, must give files with exactly the options asked for and status text
// that Korvalin can read.
#include "AppFunc.h"
#include "ChildProcess.h"
#include "CommandLine.h"
#include "ConvertParameter.h"
#include "DurationProbe.h"
#include "EvcContract.h"
#include "FfmpegProcess.h"
#include "FileFunc.h"
#include "FileJob.h"
#include "MediaProbe.h"
#include "OutputFile.h"
#include "PresetSelection.h"
#include "ResourceLimit.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <set>
#include <thread>

using testing::HasSubstr;

namespace {

// File names are appended directly, so this prefix must end with a separator.
const std::string Media = KORVALIN_TEST_MEDIA;

// Elapsed seconds in a status text, read the way the progress window reads it.
double ElapsedSecondsOf(const std::string& Status, bool AudioOnly) {
    // Takes the field after the given count of '=' signs, cuts it at the first '.', so only whole
    // seconds remain, and gives -1 when the status has too few fields.
    const std::vector<std::string> Fields = SplitString(Status, '=');
    const size_t Field = AudioOnly ? 2 : 4;
    return Fields.size() > Field ? ExtractNumber(Fields[Field].substr(0, Fields[Field].find('.')))
                                 : -1;
}

class Encoder : public testing::Test {
protected:
    // Puts evc.exe, as a link to the built program, into a fresh app folder, where AppFunc looks
    // for the encoder; each test gets its own TTempFolder, so the link never already exists.
    Encoder() {
        std::filesystem::create_directory(App);
        std::filesystem::create_symlink(EVC_PROGRAM, App + "evc.exe");
    }

    // The command for the source with the type's preset at the given quality,
    // trimmed as the last of the rows says, or whole without one.
    std::string CommandFor(const std::string& Source, int OutputType, int Quality,
                           std::vector<TSourceRow> Rows) {
        // With no rows the whole source is converted, start and end left empty; with several only
        // the last one counts.
        const TSourceRow Row = Rows.empty() ? TSourceRow{Source, "", ""} : Rows.back();
        return CreateConvertParameter({Row, PresetSelection(OutputType, Quality), Temp.Path("out")},
                                      {AppFunc, FileFunc})
            .CommandLine;
    }
    // The output path is the command's last word; tests below read it here and replace it through
    // Args.back().
    std::string OutputPath(const std::string& Command) const {
        return SplitCommandLine(Command).back();
    }

    TTempFolder Temp;
    const std::string App = Temp.Path("app/");
    TAppFunc AppFunc{App};
    TFileFunc FileFunc;
};

struct TConversionCase {
    int OutputType, Quality;
    const char* Source;
    const char* Brand; // of the MP4 family, or the demuxer for MP3
    int Width, Height;
    double FrameRate;
    int SampleRate, Channels;
    friend void PrintTo(const TConversionCase& Case, std::ostream* Out) {
        *Out << "type " << Case.OutputType << " quality " << Case.Quality;
    }
};

// Runs each TConversionCase through a trimmed conversion and probes the result.
class Conversion : public Encoder, public testing::WithParamInterface<TConversionCase> {};

TEST_P(Conversion, OutputHasEveryPropertyTheCommandAskedFor) {
    const TConversionCase& Case = GetParam();
    const std::string Source = Media + Case.Source;
    // The trim from 1 to 4 seconds is why the duration is expected near 3.0.
    const std::string Command =
        CommandFor(Source, Case.OutputType, Case.Quality, {{Source, "00:00:01", "00:00:04"}});
    const TChildResult Run = RunChild(SplitCommandLine(Command));
    ASSERT_EQ(Run.ExitCode, 0) << Command << "\n" << Run.Output;

    const TMediaInfo Info = ProbeMedia(OutputPath(Command));
    ASSERT_TRUE(Info.Opened) << OutputPath(Command);
    EXPECT_NEAR(Info.Duration, 3.0, 0.5);
    EXPECT_EQ(Info.SampleRate, Case.SampleRate);
    EXPECT_EQ(Info.Channels, Case.Channels);
    // Type 4 is MP3: Brand then names the demuxer, and no video stream may be present.
    if (Case.OutputType == 4) {
        EXPECT_EQ(Info.Demuxer, Case.Brand);
        EXPECT_EQ(Info.AudioCodec, "mp3");
        EXPECT_EQ(Info.VideoCodec, "");
        return;
    }
    EXPECT_THAT(Info.Brand, testing::StartsWith(Case.Brand));
    EXPECT_EQ(Info.AudioCodec, "aac");
    EXPECT_EQ(Info.AudioProfile, "LC");
    // When either box is missing its find gives end(), so a file without moov ahead of mdat fails
    // the comparison.
    if (Case.OutputType == 5) { // for browsers: plain H.264, its index ahead of its data
        EXPECT_EQ(Info.VideoCodec, "h264");
        EXPECT_EQ(Info.PixelFormat, "yuv420p");
        EXPECT_EQ(Info.VideoProfile, "Main");
        EXPECT_LE(Info.VideoLevel, 31);
        const std::vector<std::string> Boxes = TopLevelBoxes(OutputPath(Command));
        EXPECT_LT(std::find(Boxes.begin(), Boxes.end(), "moov"),
                  std::find(Boxes.begin(), Boxes.end(), "mdat"))
            << testing::PrintToString(Boxes);
    } else {
        EXPECT_EQ(Info.VideoCodec, "mpeg4");
    }
    EXPECT_EQ(Info.Width, Case.Width);
    EXPECT_EQ(Info.Height, Case.Height);
    EXPECT_NEAR(Info.FrameRate, Case.FrameRate, 0.01);
}

// Fields: type, quality, source, brand or demuxer, width, height, frame rate, sample rate,
// channels.
INSTANTIATE_TEST_SUITE_P(
    EveryOutputType, Conversion,
    testing::Values(TConversionCase{0, 0, "clip_rv20_ac3.rm", "3gp", 176, 144, 11, 22050, 1},
                    TConversionCase{0, 4, "clip_rv10_ac3.rm", "3gp", 176, 144, 15, 48000, 2},
                    TConversionCase{1, 1, "clip_rv10_ac3.rm", "isom", 160, 112, 11, 22050, 1},
                    TConversionCase{1, 3, "clip_rv20_ac3.rm", "isom", 160, 112, 14.985, 22050, 1},
                    TConversionCase{2, 2, "clip_rv20_ac3.rm", "isom", 160, 112, 14.985, 44100, 2},
                    TConversionCase{2, 4, "clip_rv10_ac3.rm", "isom", 160, 112, 14.985, 48000, 2},
                    TConversionCase{3, 0, "clip_rv10_ac3.rm", "isom", 160, 112, 11, 22050, 1},
                    TConversionCase{3, 2, "clip_rv20_ac3.rm", "isom", 160, 112, 14.985, 22050, 1},
                    TConversionCase{4, 0, "clip_rv20_ac3.rm", "mp3", 0, 0, 0, 22050, 1},
                    TConversionCase{4, 4, "clip_rv10_ac3.rm", "mp3", 0, 0, 0, 48000, 2},
                    TConversionCase{5, 0, "clip_rv10_ac3.rm", "isom", 320, 240, 15, 22050, 1},
                    TConversionCase{5, 4, "clip_rv20_ac3.rm", "isom", 320, 240, 25, 48000, 2}));

TEST_F(Encoder, CommandWithEveryFallbackPieceStillConverts) {
    const std::string Source = Media + "clip_rv20_ac3.rm";
    // A default-constructed selection leaves every option to the fallback, which gives AVI with
    // MPEG-4 video and MP3 sound, as checked below.
    const std::string Command =
        CreateConvertParameter({{Source, "00:00:01", "00:00:04"}, {}, Temp.Path("out")},
                               {AppFunc, FileFunc})
            .CommandLine;
    const TChildResult Run = RunChild(SplitCommandLine(Command));
    ASSERT_EQ(Run.ExitCode, 0) << Command << "\n" << Run.Output;
    const TMediaInfo Info = ProbeMedia(OutputPath(Command));
    EXPECT_EQ(Info.Demuxer, "avi");
    EXPECT_EQ(Info.VideoCodec, "mpeg4");
    EXPECT_EQ(Info.AudioCodec, "mp3");
    EXPECT_EQ(Info.Width, 320);
    EXPECT_NEAR(Info.FrameRate, 25, 0.01);
    EXPECT_NEAR(Info.Duration, 3.0, 0.5);
}

class StatusText : public Encoder, public testing::WithParamInterface<int> {};

TEST_P(StatusText, ReportsIncreasingElapsedSeconds) {
    const bool AudioOnly = GetParam() == 4;
    // The long source plays 180 seconds, so the final status must reach time=180.
    const std::string Command = CommandFor(Media + "long_rv10_ac3.rm", GetParam(), 2, {});
    const TChildResult Run = RunChild(SplitCommandLine(Command));
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;

    // Status lines end with carriage returns; the first piece also carries the opening output, so
    // parsing starts at the second.
    const std::vector<std::string> Lines = SplitString(Run.Output, '\r');
    ASSERT_GE(Lines.size(), 2u) << "no status line before the end:\n" << Run.Output;
    std::vector<double> Seconds;
    for (size_t I = 1; I < Lines.size(); ++I) // the first piece holds the opening lines too
        Seconds.push_back(ElapsedSecondsOf(Lines[I], AudioOnly));
    EXPECT_THAT(Lines.front(), HasSubstr("Input #0"));
    EXPECT_THAT(Lines.back(), HasSubstr("time=180."));
    // Every status line but the last must move forward strictly; the last is checked separately.
    for (size_t I = 1; I + 1 < Seconds.size(); ++I)
        EXPECT_GT(Seconds[I], Seconds[I - 1]) << Run.Output;
    EXPECT_GE(Seconds.back(), Seconds[Seconds.size() - 2]); // the closing line may repeat it
    EXPECT_EQ(Seconds.back(), 180);
}

INSTANTIATE_TEST_SUITE_P(VideoAndAudioOnly, StatusText, testing::Values(0, 4));

TEST_F(Encoder, RefusesABadCommandBeforeStartingFfmpeg) {
    // A start equal to its end asks for zero seconds, which evc refuses before ffmpeg starts,
    // leaving no output.
    const std::string Command = CommandFor(Media + "clip_rv20_ac3.rm", 0, 2,
                                           {{Media + "clip_rv20_ac3.rm", "00:00:03", "00:00:03"}});
    const TChildResult Run = RunChild(SplitCommandLine(Command));
    EXPECT_NE(Run.ExitCode, 0);
    EXPECT_THAT(Run.Output, HasSubstr("at least 1"));
    EXPECT_FALSE(std::filesystem::exists(OutputPath(Command)));
}

TEST_F(Encoder, ScriptItCannotReadOrUnderstandIsAnError) {
    const std::string Command = CommandFor(Media + "clip_rv20_ac3.rm", 0, 2, {});
    std::vector<std::string> Args = SplitCommandLine(Command);
    // First a readable script in the app folder that lacks the expected source call, then no
    // script at all; each gives its own message.
    Temp.Write("app/VideoFile.avs", "Version()\r\n");
    TChildResult Run = RunChild(Args);
    EXPECT_NE(Run.ExitCode, 0);
    EXPECT_THAT(Run.Output, HasSubstr("is not a DirectShowSource"));
    std::filesystem::remove(App + "VideoFile.avs");
    Run = RunChild(Args);
    EXPECT_NE(Run.ExitCode, 0);
    EXPECT_THAT(Run.Output, HasSubstr("Cannot read the script"));
}

TEST_F(Encoder, FfmpegFailureIsReportedWithItsMessage) {
    // 5000 bytes of 'z' under a .rm name, which ffmpeg cannot demux.
    const std::string Command =
        CommandFor(Temp.Write("noise.rm", std::string(5000, 'z')), 1, 2, {});
    const TChildResult Run = RunChild(SplitCommandLine(Command));
    EXPECT_NE(Run.ExitCode, 0);
    // evc's own line says why, in ffmpeg's words.
    const size_t Said = Run.Output.rfind("evc: ");
    const std::string Last = Run.Output.substr(Said, Run.Output.find('\n', Said) - Said);
    EXPECT_THAT(Last, testing::StartsWith("evc: conversion failed (ffmpeg exit code"));
    EXPECT_THAT(Last, HasSubstr("Invalid data found"));
}

TEST_F(Encoder, AFolderThatTakesNoNewFileIsToldBeforeAnythingIsConverted) {
    std::vector<std::string> Args =
        SplitCommandLine(CommandFor(Media + "clip_rv20_ac3.rm", 0, 2, {}));
    // Files cannot be created in /sys, so the folder check fails before encoding.
    Args.back() = "/sys/korvalin.3gp"; // nobody, not even the superuser, makes files there
    const TChildResult Run = RunChild(Args);
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_THAT(Run.Output, HasSubstr("evc: Cannot write '/sys/korvalin.3gp': "));
    // No "frame=" status means ffmpeg never started.
    EXPECT_THAT(Run.Output, testing::Not(HasSubstr("frame="))) << "ffmpeg never ran";
}

TEST_F(Encoder, KilledEncoderTakesFfmpegWithItAndLeavesNoBrokenOutput) {
    const std::string Long = Media + "long_rv10_ac3.rm";
    const std::string Command = CommandFor(Long, 0, 4, {});
    // Filled once, on the first status piece; the encoder must have exactly one child, ffmpeg, at
    // that moment.
    std::vector<pid_t> Helpers;
    const TChildResult Run =
        RunChild(SplitCommandLine(Command), [&](pid_t Evc, const std::string& Piece) {
            if (Helpers.empty() && Piece.find("time=") != std::string::npos) {
                Helpers = ChildrenOf(Evc);
                kill(Evc, SIGKILL);
            }
        });
    EXPECT_EQ(Run.ExitCode, 128 + SIGKILL);
    ASSERT_EQ(Helpers.size(), 1u);
    // Waits up to 100 × 30 ms, three seconds, for the orphaned ffmpeg to end by itself.
    for (int Wait = 0; Wait < 100 && IsProcessAlive(Helpers[0]); ++Wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(IsProcessAlive(Helpers[0]));
    EXPECT_FALSE(std::filesystem::exists(OutputPath(Command)));

    // The next run that writes the same name clears the leftover away.
    const std::string Again = CommandFor(Long, 0, 4, {{Long, "00:00:00", "00:00:02"}});
    ASSERT_EQ(OutputPath(Again), OutputPath(Command));
    EXPECT_EQ(RunChild(SplitCommandLine(Again)).ExitCode, 0);
    EXPECT_TRUE(ProbeMedia(OutputPath(Again)).Opened);
    // No partial file of either run may remain in the output folder.
    for (const auto& Entry : std::filesystem::directory_iterator(Temp.Path("out")))
        EXPECT_FALSE(evc::IsPartialFileName(Entry.path().filename())) << Entry.path();
}

struct TEmptyCase {
    const char* Source;
    const char* Start; // of a trim to the source's end
    int OutputType;
    friend void PrintTo(const TEmptyCase& Case, std::ostream* Out) {
        *Out << Case.Source << " from " << (*Case.Start ? Case.Start : "the start");
    }
};

class NothingToConvert : public Encoder, public testing::WithParamInterface<TEmptyCase> {};

TEST_P(NothingToConvert, FailsAndLeavesNoFile) {
    const std::string Source = Media + GetParam().Source;
    std::vector<TSourceRow> Rows;
    // An empty Start means no rows, so the whole source is converted; otherwise it trims from
    // Start to 00:01:05.
    if (*GetParam().Start)
        Rows = {{Source, GetParam().Start, "00:01:05"}};
    const std::string Command = CommandFor(Source, GetParam().OutputType, 2, Rows);
    const TChildResult Run = RunChild(SplitCommandLine(Command));
    EXPECT_NE(Run.ExitCode, 0) << Run.Output;
    EXPECT_THAT(Run.Output, HasSubstr("nothing was converted"));
    EXPECT_THAT(Run.Output, testing::Not(HasSubstr("done")));
    // The folder stays empty: neither a finished output nor a partial file is left.
    EXPECT_TRUE(std::filesystem::is_empty(Temp.Path("out"))); // no output, no partial file
}

INSTANTIATE_TEST_SUITE_P(EmptySourcesAndLateStarts, NothingToConvert,
                         testing::Values(TEmptyCase{"empty_real144.ra", "", 0},
                                         TEmptyCase{"clip_rv20_ac3.rm", "00:01:00", 0},
                                         TEmptyCase{"clip_rv10_ac3.rm", "00:01:00", 4}));

// The numbers of the open descriptors, found without opening one.
std::set<int> OpenDescriptors() {
    // F_GETFD fails with EBADF for a closed number, so each of 0 to 4095 is probed without opening
    // anything.
    std::set<int> Open;
    for (int Fd = 0; Fd < 4096; ++Fd)
        if (fcntl(Fd, F_GETFD) != -1)
            Open.insert(Fd);
    return Open;
}

TEST(FfmpegProcess, SecondPipeThatCannotBeMadeLeavesNoDescriptorOpen) {
    const std::set<int> Before = OpenDescriptors();
    // Counts up until two free numbers lie below Limit: with 0, 1 and 2 open, 3 and 4 are free,
    // and Limit ends at 5, room for one pipe's two ends.
    int Limit = 0; // room for the first pipe only
    for (int Free = 0; Free < 2; ++Limit)
        Free += !Before.count(Limit);
    {
        // The limit holds only inside this block and is put back as it ends.
        TScopedResourceLimit FewDescriptors(RLIMIT_NOFILE, static_cast<rlim_t>(Limit));
        // The second pipe cannot be made, so RunFfmpeg gives 126 without running the command.
        EXPECT_EQ(evc::RunFfmpeg({"true"}, {}, {}, {}, 500).ExitCode, 126);
    }
    // The first pipe's two descriptors must be closed again after the failure.
    EXPECT_EQ(OpenDescriptors(), Before);
}

} // namespace

// The sound and the tags that each output type makes of a source with its
// default (normal) settings.
class DefaultSettings : public Encoder, public testing::WithParamInterface<int> {
protected:
    // Converts the source at the given volume in percent; returns the output.
    std::string Convert(const std::string& Source, const std::string& Volume) {
        // Finds the -vol option and sets the value after it; a missing -vol is reported but the
        // conversion still runs.
        std::vector<std::string> Args =
            SplitCommandLine(CommandFor(Media + Source, GetParam(), 2, {}));
        const auto Vol = std::find(Args.begin(), Args.end(), "-vol");
        EXPECT_NE(Vol, Args.end());
        if (Vol != Args.end())
            Vol[1] = Volume;
        // Naming the output after source and volume keeps each conversion in its own file, with
        // the type's extension.
        Args.back() = Temp.Path("out/" + Source + Volume) +
                      std::filesystem::path(Args.back()).extension().string();
        const TChildResult Run = RunChild(Args);
        EXPECT_EQ(Run.ExitCode, 0) << Run.Output;
        return Args.back();
    }
};

TEST_P(DefaultSettings, LoudSoundStaysBelowFullScaleAndQuietSoundIsLiftedExactly) {
    // Tones, and a full-scale square wave, whose edges the coders overshoot most.
    for (const char* Source : {"loud_rv20_ac3.rm", "square_ac3.rm"})
        for (const char* Volume : {"200", "500"}) {
            // At 200% and 500% no sample may reach full scale, yet the peak stays above 0.55.
            const TAudioLevels Loud = MeasureAudio(Convert(Source, Volume));
            ASSERT_GT(Loud.Samples, 0);
            EXPECT_EQ(Loud.FullScale, 0) << Source << Volume << "%, peak " << Loud.Peak;
            EXPECT_GT(Loud.Peak, 0.55); // limited near the ceiling, not lowered as a whole
        }

    // 100% against 200% of the same quiet source: doubling the amplitude is 20·log10(2) ≈ 6.02 dB.
    const double Kept = MeasureAudio(Convert("quiet_rv20_ac3.rm", "100")).Peak;
    const double Doubled = MeasureAudio(Convert("quiet_rv20_ac3.rm", "200")).Peak;
    EXPECT_NEAR(20 * std::log10(Doubled / Kept), 6.02, 0.3);
}

TEST_P(DefaultSettings, SourceTagsArriveInTheFormPlayersRead) {
    using testing::Pair;
    // ReadTagItems yields tag names with their values, checked per output type below.
    const auto Items = ReadTagItems(Convert("tagged_rv10_ac3.rm", "200"));
    const char *Title = "Tïtle 東京", *Author = "Ärtist 作者", *Copyright = "© 2001 Radio",
               *Comment = "Kommentar ü";
    // Type 0 (3GP) keeps its own tag names, type 4 (MP3) ID3 frames, the others MP4 item names.
    if (GetParam() == 0)
        EXPECT_THAT(Items, testing::IsSupersetOf({Pair("titl", Title), Pair("auth", Author),
                                                  Pair("cprt", Copyright), Pair("dscp", Comment)}));
    else if (GetParam() == 4)
        EXPECT_THAT(Items, testing::IsSupersetOf({Pair("TIT2", Title), Pair("TPE1", Author),
                                                  Pair("TCOP", Copyright), Pair("COMM", Comment)}));
    else
        EXPECT_THAT(Items, testing::IsSupersetOf({Pair("©nam", Title), Pair("©ART", Author),
                                                  Pair("cprt", Copyright), Pair("©cmt", Comment)}));
    // A TXXX frame would be a user-defined ID3 frame, which none of the types may write.
    EXPECT_FALSE(Items.contains("TXXX")) << "no private frames";

    // Text typed on Windows in its own code page arrives as its characters.
    const std::pair<const char*, const char*> Typed[] = {{"WINDOWS-1252", "Chanson d'été"},
                                                         {"GBK", "东京爱情故事"},
                                                         {"BIG5", "臺灣的歌曲"},
                                                         {"SHIFT_JIS", "東京の夜の歌"},
                                                         {"WINDOWS-1251", "Песня о Москве"}};
    // Each tags_<page>.rm source holds its title in that code page; the output must carry it as
    // the listed characters.
    for (const auto& [Page, Text] : Typed)
        EXPECT_THAT(ReadTagItems(Convert("tags_" + std::string(Page) + ".rm", "100")),
                    testing::Contains(Pair(GetParam() == 0   ? "titl"
                                           : GetParam() == 4 ? "TIT2"
                                                             : "©nam",
                                           Text)))
            << Page;

    // A source without tags gives none of them, not even empty ones.
    const auto Untagged = ReadTagItems(Convert("clip_rv20_ac3.rm", "200"));
    // Names of all three families are checked, so no type writes an empty tag of any of them.
    for (const char* Name :
         {"titl", "auth", "dscp", "TIT2", "TPE1", "COMM", "©nam", "©ART", "cprt"})
        EXPECT_FALSE(Untagged.contains(Name)) << Name;
}

INSTANTIATE_TEST_SUITE_P(EveryOutputType, DefaultSettings, testing::Values(0, 1, 2, 3, 4, 5));

// What evc tells of a source that is not whole.
TEST_F(Encoder, ASourceCutOffOrDamagedIsToldAndWhatCouldBeReadIsKept) {
    // Each source with the exit code evc must give and the start of its last evc line.
    struct TCase {
        const char* Source;
        int ExitCode;
        const char* LastWords;
    } const Cases[] = {
        {"cutoff_rv10_ac3.rm", evc::IncompleteExitCode,
         "evc: incomplete: the output holds 00:00:2"},
        // 20 kB of garbage mid-file: the decoders conceal the stretch it held.
        {"damaged_rv10_ac3.rm", evc::IncompleteExitCode,
         "evc: incomplete: 00:00:02 of the source could not be read (from 00:00:30 to "
         "00:00:33); the rest is in the output."},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Source);
        const std::string Command = CommandFor(Media + Case.Source, 1, 2, {});
        const TChildResult Run = RunChild(SplitCommandLine(Command));
        EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Run.Output;
        const std::string Last = Run.Output.substr(Run.Output.rfind("evc: "));
        EXPECT_THAT(Last, testing::StartsWith(Case.LastWords));
        // The count of skipped places: [2-9] or [1-9][0-9]+ matches two or more with the plural,
        // otherwise exactly one with the singular.
        EXPECT_THAT(Run.Output, testing::ContainsRegex("\nevc: ([1-9][0-9]+|[2-9]) damaged places "
                                                       "in the source were skipped\nevc: |"
                                                       "\nevc: 1 damaged place in the source "
                                                       "was skipped\nevc: "));
        // What could be read is kept: the output still opens.
        EXPECT_TRUE(ProbeMedia(OutputPath(Command)).Opened);
    }
}

// Files as real RealMedia encoders make them, through the job both faces
// run: what evc says of each and how long its output plays.
TEST_F(Encoder, FilesAsRealEncodersMakeThemComeOutWholeAndHonestly) {
    struct TCase {
        const char* Source;
        int OutputType, ExitCode;
        const char* LastWords;
        double LeastSeconds;
    } const Cases[] = {
        {"index_stream_rv10_ac3.rm", 1, 0, "evc: done", 3.9}, // no damage in an index
        {"no_length_ac3.rv", 4, 0, "evc: done", 5.9},         // a recording's header
        {"real144.ra", 4, 0, "evc: done", 5.55},    // and the fraction past its whole seconds
        {"realaudio1.ra", 4, 0, "evc: done", 5.55}, // RealAudio's own file
        {"picture_only_rv10.rm", 4, 1, "evc: the source has no sound to put in an MP3.", 0},
        // Each stream is held to the length converted, not the container alone.
        {"rv20_real144.rm", 1, evc::IncompleteExitCode,
         "evc: incomplete: the sound holds 00:00:00.07 of 00:00:05.", 4.9},
    };
    // The same TFileJob the window and the command-line program both use prepares each command,
    // with durations from the prober.
    const TMediaDurationProber Prober;
    const TFileJob Job(AppFunc.Folders(), Prober);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Source);
        const TPreparedFile File = Job.Prepare(
            {{Media + Case.Source, "", ""}, PresetSelection(Case.OutputType, 2), Temp.Path("out")});
        // Refused is only dereferenced for the message when it is set, that is, when the assertion
        // fails.
        ASSERT_FALSE(File.Refused) << File.Refused->Reason;
        const TChildResult Run = RunChild(SplitCommandLine(File.Command.CommandLine));
        EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Run.Output;
        // The last evc line must match whole, newline included, not only its start.
        EXPECT_EQ(Run.Output.substr(Run.Output.rfind("evc: ")), std::string(Case.LastWords) + "\n");
        EXPECT_THAT(Run.Output, testing::Not(HasSubstr("damaged")));
        // A LeastSeconds of 0 marks a case with no output to measure.
        if (Case.LeastSeconds > 0) {
            EXPECT_GE(ProbeMedia(File.Command.OutputFile).Duration, Case.LeastSeconds);
        }
    }
}

// A 16:9 picture in a 4:3 frame keeps its shape: black above and below.
TEST_F(Encoder, AWidePictureKeepsItsShapeInTheTypesFrame) {
    // Type 0 at normal quality frames the 16:9 source in 176×144.
    const std::string Command = CommandFor(Media + "wide_rv20_ac3.rm", 0, 2, {});
    const std::string Output = OutputPath(Command);
    ASSERT_EQ(RunChild(SplitCommandLine(Command)).ExitCode, 0);
    const TMediaInfo Info = ProbeMedia(Output);
    EXPECT_EQ(Info.Width, 176);
    EXPECT_EQ(Info.Height, 144);
    // What is not black, as the frame's 4:3 shows it.
    const std::string Crops = RunChild({"/bin/sh", "-c",
                                        "ffmpeg -hide_banner -i \"$0\" -vf "
                                        "cropdetect=limit=24:round=2:reset=1 -f null - 2>&1",
                                        Output})
                                  .Output;
    int Width = 0, Height = 0;
    ASSERT_NE(Crops.rfind("crop="), std::string::npos) << Crops;
    ASSERT_EQ(std::sscanf(Crops.c_str() + Crops.rfind("crop="), "crop=%d:%d", &Width, &Height), 2);
    // Each of the frame's pixels shows 4/3·144/176 ≈ 1.09 wide against its height, so a crop of
    // 176 wide and about 108 high gives 176·1.09/108 ≈ 16/9.
    EXPECT_NEAR(Width * (4.0 / 3 * 144 / 176) / Height, 16.0 / 9, 0.06);

    // H.264 from "Normal" up keeps the source's own picture.
    const std::string Keeping = CommandFor(Media + "wide_rv20_ac3.rm", 5, 2, {});
    // The source's own 640×360 at 10 fps comes through unscaled.
    ASSERT_EQ(RunChild(SplitCommandLine(Keeping)).ExitCode, 0);
    const TMediaInfo Source = ProbeMedia(OutputPath(Keeping));
    EXPECT_EQ(std::tie(Source.Width, Source.Height, Source.FrameRate),
              std::make_tuple(640, 360, 10.0));
}

TEST_F(Encoder, TwoRunsForOneNameGiveTwoWholeOutputsAndSweepOnlyWhatNoRunHolds) {
    const std::vector<std::string> Args =
        SplitCommandLine(CommandFor(Media + "clip_rv20_ac3.rm", 0, 2, {}));
    const std::string Output = Args.back();
    // The leftover of a killed run, and the partial file of one still going.
    const std::string Host = evc::PartialHostName(), Gone = "-999999999-";
    const std::string Stale =
        Temp.Write("out/.clip.evc-partial-" + Host + Gone + "0000dead.3gp", "");
    // Held for the whole test, standing for the partial file of a run still going.
    const evc::TPartialFile Live(Output);
    // What is not a killed run's own: another machine's on a shared folder,
    // another user's, one of another form.
    const std::vector<std::string> Others = {
        Temp.Write("out/.clip.evc-partial-othernode" + Gone + "0000beef.3gp", ""),
        Temp.Write("out/.theirs.evc-partial-" + Host + Gone + "0000cafe.3gp", ""),
        Temp.Write("out/.notes.evc-partial-123-deadbeef.txt", "")};
    // Only the superuser can give the file to another user, so the chown runs only then.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(Others[1].c_str(), 65534, 65534), 0);
    }

    // Both runs start together for the same output name, one in a thread, one here.
    TChildResult Runs[2];
    std::thread Other([&] { Runs[1] = RunChild(Args); });
    Runs[0] = RunChild(Args);
    Other.join();
    std::set<std::string> Outputs;
    for (const TChildResult& Run : Runs) {
        EXPECT_EQ(Run.ExitCode, 0) << Run.Output;
        // A run that found the name taken says where it wrote; without that line it wrote the name
        // asked for.
        const std::string Lead = std::string("evc: ") + evc::RenamedOutputLead;
        const size_t Said = Run.Output.find(Lead);
        Outputs.insert(Said == std::string::npos
                           ? Output
                           : Run.Output.substr(Said + Lead.size(),
                                               Run.Output.find('\n', Said) - Said - Lead.size()));
    }
    // Two distinct names: neither run overwrote the other's output.
    ASSERT_EQ(Outputs.size(), 2u) << "each run names the file it made";
    for (const std::string& Made : Outputs) {
        // Each file lies in the folder asked for, and each holds the whole source of about six
        // seconds.
        EXPECT_EQ(Made.substr(0, Made.rfind('/')), Output.substr(0, Output.rfind('/')));
        EXPECT_NEAR(ProbeMedia(Made).Duration, 6, 0.5) << Made;
    }
    // Only the killed run's leftover on this host is swept; the live partial and the others stay.
    EXPECT_FALSE(std::filesystem::exists(Stale));
    EXPECT_TRUE(std::filesystem::exists(Live.Path()));
    for (const std::string& Other : Others)
        EXPECT_TRUE(std::filesystem::exists(Other)) << Other;
}
