// The loudest sample of every output after decoding: a full-scale square
// wave, a full-scale sine and loud speech-like noise, each converted by the
// real evc.exe to every output type, at every quality and at the volumes
// 100 % to 500 %. Prints, for each type and quality, the highest peak in dBFS
// over the signals and volumes and how many decoded samples reached full
// scale (16 bits), which must be none.
//
//   build/bench/clipping_bench
#include "AppFunc.h"
#include "ChildProcess.h"
#include "CommandLine.h"
#include "ConvertParameter.h"
#include "FileFunc.h"
#include "MediaProbe.h"
#include "PresetSelection.h"
#include "TempFolder.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// Ten seconds of each signal, in stereo AC-3 in RealMedia as the archives hold it.
const std::pair<const char*, const char*> Signals[] = {
    {"square", "aevalsrc=0.999*sgn(sin(2*PI*441*t))|0.999*sgn(sin(2*PI*441*t)):s=44100:d=10"},
    {"sine", "aevalsrc=0.999*sin(2*PI*997*t)|0.999*sin(2*PI*997*t):s=44100:d=10"},
    {"speech", "anoisesrc=c=pink:s=44100:d=10,bandpass=f=1000:width_type=o:w=3,"
               "volume='0.5*(1+sin(2*PI*4*t))':eval=frame,volume=24dB,alimiter=limit=0.99,"
               "aformat=channel_layouts=stereo"},
};

} // namespace

int main() {
    TTempFolder Temp;
    const std::string App = Temp.Path("app/");
    std::filesystem::create_directory(App);
    std::filesystem::create_symlink(EVC_PROGRAM, App + "evc.exe");
    TAppFunc AppFunc{App};
    TFileFunc Names;
    std::vector<std::string> Sources;
    for (const auto& [Name, Filter] : Signals) {
        Sources.push_back(Temp.Path(std::string(Name) + ".rm"));
        RunChild({"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", Filter, "-c:a",
                  "ac3", "-b:a", "448k", Sources.back()});
    }
    std::printf(
        "| Type | Quality | Highest peak (dBFS) | Samples at full scale |\n|---|---|---|---|\n");
    for (int Type = 0; Type < ConfigInfo::OutputTypeCount; ++Type)
        for (int Quality = 0; Quality < ConfigInfo::QualityCount; ++Quality) {
            double Peak = 0;
            long long Clipped = 0;
            for (const std::string& Source : Sources)
                for (const char* Volume : {"100", "200", "300", "400", "500"}) {
                    TOptionSelection Options = PresetSelection(Type, Quality);
                    Options.AudioVolumeGain = Volume;
                    const TConvertCommand Command = CreateConvertParameter(
                        {{Source, "", ""}, Options, Temp.Path("out")}, {AppFunc, Names});
                    RunChild(SplitCommandLine(Command.CommandLine));
                    const TAudioLevels Levels = MeasureAudio(Command.OutputFile);
                    Peak = std::max(Peak, Levels.Peak);
                    Clipped += Levels.FullScale;
                    std::filesystem::remove(Command.OutputFile);
                }
            std::printf(
                "| %s | %s | %.2f | %lld |\n",
                std::string(ConfigInfo::cstOutputTypes[static_cast<size_t>(Type)].Title).c_str(),
                std::string(ConfigInfo::cstQualities[static_cast<size_t>(Quality)]).c_str(),
                20 * std::log10(Peak), Clipped);
            std::fflush(stdout);
        }
}
