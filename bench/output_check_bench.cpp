// What checking a finished output costs: an hour of MP4 and of MP3, made by
// ffmpeg as evc makes them, read back 200 times each by the check evc runs
// after every conversion, which reads the container's index, not the media.
//
//   build/bench/output_check_bench
#include "BenchFiles.h"
#include "OutputStreams.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace fs = std::filesystem;

int main() {
    const fs::path Folder = FreshBenchFolder("korvalin-output-check-bench");
    for (const char* Output : {"hour.mp4", "hour.mp3"}) {
        const fs::path File = Folder / Output;
        const std::string Make =
            std::string("ffmpeg -v error -f lavfi -i testsrc=size=176x144:"
                        "rate=15 -f lavfi -i sine=sample_rate=44100 -t 3600 ") +
            (File.extension() == ".mp3" ? "-vn -c:a libmp3lame"
                                        : "-c:v libx264 -preset ultrafast "
                                          "-c:a aac") +
            " '" + File.string() + "'";
        if (std::system(Make.c_str()) != 0)
            return 1;
        std::vector<double> Times;
        evc::TOutputStreams Streams;
        for (int Round = 0; Round < 200; ++Round) {
            const auto Start = std::chrono::steady_clock::now();
            Streams = evc::ReadOutputStreams(File.string());
            Times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
                    .count());
        }
        std::sort(Times.begin(), Times.end());
        std::printf("%s (%.0f MB): median %.2f ms, slowest %.2f ms; sound %.1f s, picture %.1f s\n",
                    Output, static_cast<double>(fs::file_size(File)) / 1e6, Times[Times.size() / 2],
                    Times.back(), Streams.SoundSeconds.value_or(-1),
                    Streams.PictureSeconds.value_or(-1));
    }
    fs::remove_all(Folder);
    return 0;
}
