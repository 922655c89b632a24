// How the window starts beside the journal of a very long list: writes a
// journal of N rows (2,200,000 when not given, about 255 MB), starts the
// windows offscreen, and prints the time until the question whether to
// restore the list comes (answered No) and the longest time the
// user-interface thread went without turning its event loop meanwhile.
//
//   build/bench/restore_bench [N]
#include "BenchFiles.h"
#include "BenchProgram.h"
#include "KorvalinApplication.h"
#include "ListJournal.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Answers No to the restore question and notes that it came.
class TAnsweringDialogs : public TQtUserDialogs {
public:
    using TQtUserDialogs::TQtUserDialogs;
    bool Confirm(const QString&) override {
        Asked = true;
        return false;
    }
    bool Asked = false;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TKorvalinApplication Application(argc, argv);
    const size_t Rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2200000;
    const fs::path Folder = FreshBenchFolder("korvalin-restore-bench");
    TListJournal Journal{true, {}, {}, "2026-12-13 16:20:05"};
    for (size_t Row = 0; Row < Rows; ++Row)
        Journal.Rows.push_back({"/archive/volume " + std::to_string(Row / 1000) +
                                    "/a recording of some length " + std::to_string(Row) + ".rm",
                                true,
                                "00:00:00",
                                "01:02:03",
                                {TFileOutcome::TKind::Converted, "/out/a recording.3gp"}});
    const std::string Text = JournalText(Journal);
    std::ofstream(TAppFolders(Folder.string() + "/").ListJournalFile()) << Text;
    Journal = {};

    TQuietSystem System;
    TAnsweringDialogs Dialogs(System, {});
    TEventLoopWatch Watch;
    const auto Start = std::chrono::steady_clock::now();
    const TBenchProgram Program(Folder, nullptr, &Dialogs);
    Watch.Start();
    while (!Dialogs.Asked)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double Asked =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    std::printf(
        "journal of %zu rows (%.0f MB): asked after %.2f s; longest event-loop gap %.1f ms\n", Rows,
        static_cast<double>(Text.size()) / 1e6, Asked, Watch.LongestGapMilliseconds());
    fs::remove_all(Folder);
    return 0;
}
