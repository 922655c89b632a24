/*
 * Tests of the converter's command-line front: ParseConvertArguments turns an argument list into a
 * TConvertRequest or throws EUsageError with a reason, SelectionOf lays that request and a custom
 * profile string over the window's preset to give the encoder's option selection, and PathsOfList
 * with Picked read a list of paths and keep only those an index or a chunk selects. Each test
 * feeds in-memory input and checks results or messages by substring.
 */
#include "ConvertRequest.h"
#include "PresetSelection.h"
#include "SourceGathering.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using testing::HasSubstr;

namespace {

TEST(ConvertRequest, RefusesWhatCannotBeCarriedOut) {
    // Each case pairs an argument list with a fragment its error message must hold; "-tmp4 -j0"
    // shows that joined short options are read, since the failure named is the job count's, not
    // the type's.
    const std::pair<std::vector<std::string>, std::string> Cases[] = {
        {{"a.rm"}, "--type is missing"},
        {{"-t", "avi"}, "one of: 3gp, mp4, psp, ipod, mp3, h264"},
        {{"-t", "mp4", "--quality", "best"}, "one of: low, acceptable, normal, excellent, superb"},
        {{"-t", "mp4", "-q", "low", "--profile", "Mine"}, "cannot be given together"},
        {{"-t", "mp4", "--channels", "3"}, "--channels cannot be '3'; it may be one of: 1, 2"},
        {{"-t", "mp4", "--volume=510"}, "one of: 0, 25, 50"},
        {{"-t", "mp4", "--start", "1:00"}, "hh:mm:ss"},
        {{"-t", "mp4", "--start", "00:01:00", "--end", "00:00:59"}, "--end must come after"},
        {{"-t", "mp4", "--jobs", "0"}, "from 1 on"},
        {{"-t", "mp4", "--index", "2"}, "--index needs --list"},
        {{"-t", "mp4", "--list", "l", "--index", "2", "x.rm"}, "give no files"},
        {{"-t", "mp4", "--list", "l", "--chunk", "4/3"}, "K from 1 to N"},
        {{"-t", "mp4", "--list", "l", "--chunk", "4"}, "K from 1 to N"},
        {{"-t", "mp4", "--list", "l", "--chunk", "1/2", "--index", "1"},
         "cannot be given together"},
        {{"-t", "mp4", "-0", "x.rm"}, "--null needs --list"},
        {{"-t", "mp4", "--help=yes"}, "takes no value"},
        {{"-tmp4", "-j0"}, "from 1 on"},
        {{"-t", "mp4", "--output"}, "--output needs a value"},
        {{"-t", "mp4", "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-t", "mp4", "--tag-encoding", "KLINGON"}, "unknown code page 'KLINGON'"},
        {{"-t", "mp4", "--tag-encoding", "GBK\""},
         "unknown code page"}, // would end up in the command
        {{"-t", "mp4", "--tag-encoding", "GBK//IGNORE"}, "unknown code page"},
    };
    // If the parser accepts an argument list, ADD_FAILURE records it and the loop goes on; an
    // exception other than EUsageError escapes and fails the whole test.
    for (const auto& [Arguments, Reason] : Cases) {
        try {
            ParseConvertArguments(Arguments);
            ADD_FAILURE() << "accepted: " << testing::PrintToString(Arguments);
        } catch (const EUsageError& Error) {
            EXPECT_THAT(Error.what(), HasSubstr(Reason));
        }
    }
}

// The options sent to the encoder are the window's for the same type and
// quality, with a profile and single options laid over them in that order.
TEST(ConvertRequest, SelectsTheWindowsOptionsAndLaysChoicesOverThem) {
    // The "--" ends the options, so "-odd name.rm" is taken as an input despite its leading dash,
    // as the next line checks.
    const TConvertRequest Superb =
        ParseConvertArguments({"--type=psp", "-q", "superb", "--", "-odd name.rm"});
    EXPECT_EQ(Superb.Inputs, std::vector<std::string>{"-odd name.rm"});
    // psp is third in the type list and superb fifth in the quality list of the messages above,
    // hence 2 and 4 counted from zero.
    const TOptionSelection Expected = PresetSelection(2, 4);
    // An empty profile string lays nothing over the preset.
    const TOptionSelection Got = SelectionOf(Superb, "");
    // Only these six fields are compared, all in one expectation, so a mismatch prints both tuples
    // whole.
    EXPECT_EQ(std::tie(Got.OutputType, Got.VideoSize, Got.VideoBitrate, Got.AudioSample,
                       Got.AudioChannels, Got.AudioVolumeGain),
              std::tie(Expected.OutputType, Expected.VideoSize, Expected.VideoBitrate,
                       Expected.AudioSample, Expected.AudioChannels, Expected.AudioVolumeGain));

    const TConvertRequest Custom = ParseConvertArguments(
        {"-t", "mp3", "--profile", "Mine", "--channels", "2", "--volume", "150"});
    // The trailing comment gives what this profile string stands for; the single options at 381
    // are laid over it afterwards.
    const TOptionSelection Mixed = SelectionOf(Custom, "|||10||0"); // 320 kbit/s, 22050 Hz
    EXPECT_EQ(Mixed.AudioBitrate, "320");
    EXPECT_EQ(Mixed.AudioSample, "22050");
    EXPECT_EQ(Mixed.AudioChannels, "2 channels, Stereo");
    EXPECT_EQ(Mixed.AudioVolumeGain, "150");
    // Without -q the base is mp3 (4) at normal (2), and the profile leaves the video size as that
    // preset has it.
    EXPECT_EQ(Mixed.VideoSize, PresetSelection(4, 2).VideoSize); // untouched by the profile
}

TEST(ConvertRequest, ListsGiveThePathsAnIndexOrAChunkPicks) {
    // A CRLF line end, an empty line and a last line without a newline; the expected paths drop
    // the empty line and the carriage return.
    const std::string Lines = "/a/one.rm\r\n\n/b/two.rmvb\n/c/three.rm\n/d/four.rm";
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs; the newline inside the first path shows that
    // NUL-separated lists keep newlines as part of a name.
    const std::string Nul = "/a/one\nline.rm\0/b/two.rm\0"s;
    using TPaths = std::vector<std::string>;
    struct TCase {
        // A reference, so each case binds to Lines or Nul, which outlive the loop.
        const std::string& List;
        TListPick Pick;
        char Separator;
        TPaths Paths;
    };
    // Picks read as {index, K, N}: chunk K of N keeps every Nth path from the Kth, so 1/3 of four
    // paths gives the first and fourth, and 7/9 gives none.
    for (const TCase& Case : std::initializer_list<TCase>{
             {Lines, {}, '\n', {"/a/one.rm", "/b/two.rmvb", "/c/three.rm", "/d/four.rm"}},
             {Lines, {2, 1, 1}, '\n', {"/b/two.rmvb"}},
             {Lines, {{}, 2, 3}, '\n', {"/b/two.rmvb"}},
             {Lines, {{}, 1, 3}, '\n', {"/a/one.rm", "/d/four.rm"}},
             {Lines, {{}, 3, 9}, '\n', {"/c/three.rm"}},
             {Lines, {{}, 7, 9}, '\n', {}},
             {Nul, {}, '\0', {"/a/one\nline.rm", "/b/two.rm"}},
         }) {
        std::istringstream List(Case.List);
        EXPECT_EQ(Picked(PathsOfList(List, Case.Separator), Case.Pick), Case.Paths);
    }
    std::istringstream Past(Lines);
    // An index past the four paths is an error, where a chunk past the end is only empty.
    EXPECT_THROW(Picked(PathsOfList(Past), {5, 1, 1}), EUsageError);
}

} // namespace
