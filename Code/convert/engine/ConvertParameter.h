#pragma once

#include "TimeTexts.h"

#include <stdexcept>
#include <string>

class TAppFunc;
class TFileFunc;

// What the command builder reads of one source-list row: the full path and the
// start and end time texts (hh:mm:ss).
struct TSourceRow {
    std::string SourceFileName;
    std::string StartTime;
    std::string EndTime;
};

// The encoding options as the controls show them: the entry index of the output
// type (-1 when none is selected) and the selected text of each option list
// (empty when none is selected).
struct TOptionSelection {
    int OutputType = -1;
    std::string VideoSize, VideoBitrate, Framerate, Aspectratio;
    std::string AudioBitrate, AudioSample, AudioChannels, AudioVolumeGain;
    // The code page of the source's text fields; empty: found from the text.
    std::string TagEncoding;
};

// The pieces of the encoder command for the file being converted. Every ...Param
// is empty or starts with a blank, so the command is their plain concatenation.
struct TConvertParameters {
    std::string EncoderFile, SourceFile;
    std::string CodecParam, VideoBitrateParam, VideoSizeParam, FramerateParam, AspectParam;
    std::string AudioBitrateParam, VolumeParam, ChannelsParam, SampleParam, FormatParam, CutParam;
    std::string TagEncodingParam;
    std::string OutputFolder, OutputName, OutputExt;
};

// The trim range of the file being converted: its start time text and the
// length to convert in whole seconds.
struct TTrimValues {
    std::string StartTime;
    std::string CutDuration;
};

// What converting one file is given: its row as the list holds it (the
// custom profile already applied to the options), and the output folder as
// the user typed it. The file's job reads empty times as the source's start
// and end, and hands the builder both, with the source's true length.
struct TConvertInputs {
    TSourceRow Row;
    TOptionSelection Options;
    std::string OutputFolderText;
    double SourceSeconds = 0; // 0 when not known
    std::string OutputName{}; // without extension; empty: the source's base name
};

// One file's encoder command and what it is made of, so that nobody reads a
// command line again to find its parts.
struct TConvertCommand {
    // Empty when the output type's codec arguments form no command.
    std::string CommandLine;
    std::string ScriptLine; // the script's one line, without its line end
    std::string OutputFile; // the free name the command writes to
    TConvertParameters Pieces;
    TTrimValues Trim;
};

// The helpers the builder logs and names files through; the encoder and the
// script are found through the program's folders.
struct TConvertServices {
    const TAppFunc& App;
    TFileFunc& Names;
};

// A source path that cannot travel safely through the script and command line.
class EUnsafeSourcePath : public std::runtime_error {
public:
    explicit EUnsafeSourcePath(const std::string& Path);
};

// True when the path holds no double quote, line break or NUL.
bool IsSafeSourcePath(const std::string& Path);

// Builds the encoder command for one source file: works out the trim range,
// creates the output folder, writes the script and picks a free output name.
// The command line is empty when the output type's codec arguments form no
// command. Throws EFCreateError when the script cannot be written and
// EUnsafeSourcePath for a path it cannot quote.
TConvertCommand CreateConvertParameter(const TConvertInputs& Inputs,
                                       const TConvertServices& Services);

// The steps of CreateConvertParameter that stand on their own. AssembleCommand
// chooses the command form by the codec arguments and picks the free output
// name, which it returns in OutputFile. ReadOptionPieces fills the option pieces and the extension
// from a selection, each with its fallback when nothing is selected.
void ReadOptionPieces(const TOptionSelection& Options, TConvertParameters& Params);
// The command's forms: video and sound; sound for phones, always mono at
// 8000 Hz (PhoneAudioPieces); sound; a target preset; or no command.
enum class TCommandForm { Video, PhoneAudio, Audio, Target, None };
inline constexpr const char* PhoneAudioPieces = " -ac 1 -ar 8000";
TCommandForm CommandFormOf(const TConvertParameters& Params);
std::string AssembleCommand(const TConvertParameters& Params, const TConvertServices& Services,
                            std::string& OutputFile);
// End minus start of a row in whole seconds.
long long CutSecondsOf(const TSourceRow& Row);
// The whole seconds the encoder converts: the row's cut, or, for a row that
// ends at its source's end (the whole seconds the list shows), up to the
// source's true end, which the fraction of a second past them holds.
long long RunSecondsOf(const TConvertInputs& Inputs);
std::string GetOutputFolder(const std::string& FolderText, const TAppFunc& App);
