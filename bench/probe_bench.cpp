// How long probing a file's duration takes: 500 RealMedia files probed in
// process, beside an ffprobe process for 20 of them; then files whose header
// tells no length, as recordings of a live stream, of 30 s and of 10 minutes:
// their length is read near their end, at a cost that must not grow with
// their size.
//
//   build/bench/probe_bench
#include "BenchFiles.h"
#include "DurationProbe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

namespace {

double MedianMilliseconds(std::vector<double> Times) {
    std::sort(Times.begin(), Times.end());
    return Times[Times.size() / 2];
}

double MillisecondsSince(TClock::time_point Start) {
    return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

} // namespace

int main() {
    const fs::path Folder = FreshBenchFolder("korvalin-probe-bench");
    const std::vector<fs::path> Files = CopiesOfAClip(Folder, 500);
    if (Files.empty())
        return 1;

    const TMediaDurationProber Prober;
    std::vector<double> InProcess;
    for (const fs::path& File : Files) {
        const auto Start = TClock::now();
        if (Prober.ProbeDuration(File) != 30)
            return 1;
        InProcess.push_back(MillisecondsSince(Start));
    }
    std::vector<double> Processes;
    for (size_t I = 0; I < 20; ++I) {
        const auto Start = TClock::now();
        const std::string Probe = "ffprobe -v error -show_entries format=duration -of csv=p=0 '" +
                                  Files[I].string() + "' >/dev/null";
        if (std::system(Probe.c_str()) != 0)
            return 1;
        Processes.push_back(MillisecondsSince(Start));
    }
    std::printf("in process: median %.3f ms per file over %zu files\n",
                MedianMilliseconds(InProcess), InProcess.size());
    std::printf("ffprobe process: median %.1f ms per file over %zu files\n",
                MedianMilliseconds(Processes), Processes.size());
    for (const int Seconds : {30, 600}) {
        const fs::path Whole = Folder / ("whole" + std::to_string(Seconds) + ".rm");
        const fs::path Recording = Folder / ("recording" + std::to_string(Seconds) + ".rm");
        const std::string Patch = std::string(RM_PATCH) + " no-length '" + Whole.string() + "' '" +
                                  Recording.string() + "'";
        if (!MakeRealMediaClip(Whole, Seconds, "64x48") || std::system(Patch.c_str()) != 0)
            return 1;
        std::vector<double> Times;
        for (int I = 0; I < 200; ++I) {
            const auto Start = TClock::now();
            if (Prober.ProbeDuration(Recording) != Seconds)
                return 1;
            Times.push_back(MillisecondsSince(Start));
        }
        std::printf("no length in the header, %d s (%.1f MB): median %.3f ms per file\n", Seconds,
                    static_cast<double>(fs::file_size(Recording)) / 1e6, MedianMilliseconds(Times));
    }
    fs::remove_all(Folder);
    return 0;
}
