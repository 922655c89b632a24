/*
 * Runs a libmpv player for the preview, split between the owner's thread and a drawing thread of
 * its own. The owner reaches libmpv only through asynchronous calls. libmpv's wakeup callback
 * posts one Drain through the dispatcher, which reads every waiting event and follows a load
 * through its command reply, file start, load and track-list reply until Outcome tells the
 * listener. The render update callback wakes DrawLoop, which draws into a fresh buffer and leaves
 * the newest picture for one posted DeliverFrame. Generation, raised by Clear, ties replies and
 * pictures to their file, and posted calls hold TCore weakly.
 */
#include "MpvGraph.h"

#include "FileSystem.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Milliseconds to the seconds text of a seek command with three decimals: 1500 gives "1.500",
// 62005 gives "62.005".
std::string SecondsText(int64_t Milliseconds) {
    char Text[32];
    const double Seconds = static_cast<double>(Milliseconds) / 1000.0;
    const auto End = std::to_chars(Text, Text + sizeof Text, Seconds, std::chars_format::fixed, 3);
    return std::string(Text, End.ptr); // always with a point, whatever the locale
}

// 0 when the file has sound and picture, SoundAlone when only sound, 1 when
// only a picture, -1 when neither.
int RenderCode(const mpv_node& TrackList) {
    bool Audio = false, Video = false;
    if (TrackList.format == MPV_FORMAT_NODE_ARRAY) {
        for (int Index = 0; Index < TrackList.u.list->num; ++Index) {
            const mpv_node& Track = TrackList.u.list->values[Index];
            // Entries that are not maps carry no type and are passed over.
            if (Track.format != MPV_FORMAT_NODE_MAP)
                continue;
            std::string Type;
            bool CoverArt = false;
            for (int Key = 0; Key < Track.u.list->num; ++Key) {
                const std::string Name = Track.u.list->keys[Key];
                const mpv_node& Value = Track.u.list->values[Key];
                if (Name == "type" && Value.format == MPV_FORMAT_STRING)
                    Type = Value.u.string;
                else if (Name == "albumart" && Value.format == MPV_FORMAT_FLAG)
                    CoverArt = Value.u.flag != 0;
            }
            // A video track flagged as album art, such as the cover picture of a sound file, is
            // not counted as a picture, so such a file reports sound alone.
            Audio |= Type == "audio";
            Video |= Type == "video" && !CoverArt;
        }
    }
    // Other track types, such as subtitles, set neither flag, and a track list that is not an
    // array gives -1.
    return Audio && Video ? 0 : Audio ? IMediaGraphListener::SoundAlone : Video ? 1 : -1;
}

} // namespace

// Everything shared by the graph, its posted calls and the drawing thread; kept in a shared_ptr so
// that a posted call can find out through Self whether the graph still exists.
struct TMpvGraph::TCore {
    TCore(IOutputDispatcher& Dispatcher, IMediaGraphListener& Listener, std::string AudioOutput)
        : Dispatcher(Dispatcher), Listener(Listener), AudioOutput(std::move(AudioOutput)) {}

    IOutputDispatcher& Dispatcher;
    IMediaGraphListener& Listener;
    const std::string AudioOutput;
    // Set by the TMpvGraph constructor; posted calls capture it so that they never keep the core
    // alive.
    std::weak_ptr<TCore> Self;

    // Both stay null until Start succeeds and are null again after a failed Start; SetActive
    // starts the player only while Mpv is null.
    mpv_handle* Mpv = nullptr;
    mpv_render_context* Render = nullptr;

    // Owner's thread only.
    bool Active = false;
    bool Loading = false; // a file was handed over and its outcome is not known yet
    bool Loaded = false;
    // The playlist entry of the file handed over last, and of the one the
    // player started last: events count only while the two are the same.
    int64_t CurrentEntry = -1;
    int64_t StartedEntry = -1;
    double TimePos = 0;
    double Duration = 0;
    bool EndReached = false;

    // Frames drawn for an earlier file are dropped.
    std::atomic<uint64_t> Generation{1};
    // Set from the post of a Drain until it begins, so that a burst of wakeups posts a single
    // drain.
    std::atomic<bool> DrainPosted{false};
    // The newest picture waits here; one posted call takes whichever is newest.
    std::mutex FrameMutex;
    std::shared_ptr<const TVideoFrame> LatestFrame;
    uint64_t LatestFrameGeneration = 0;
    bool FramePosted = false;

    // The drawing thread and what it is asked to do.
    std::thread Drawer;
    std::mutex Mutex;
    std::condition_variable Wake;
    // UpdatePending comes from libmpv's update callback and from SetVideoSize; Redraw only from
    // SetVideoSize, to draw again at a new size when no new frame is due.
    bool UpdatePending = false;
    bool Redraw = false;
    bool Quitting = false;
    int TargetWidth = 0;
    int TargetHeight = 0;

    void Start();
    void Shutdown();
    void Command(std::initializer_list<const char*> Words, uint64_t ReplyId = 0);
    void SetPause(bool Paused);
    void PostDrain();
    void Drain();
    void Handle(const mpv_event& Event);
    void HandleProperty(const mpv_event_property& Property);
    void LoadReplied(const mpv_event& Event);
    void Outcome(int Code);
    bool OfCurrentFile() const { return CurrentEntry >= 0 && StartedEntry == CurrentEntry; }
    void DeliverFrame();
    void DrawLoop();
    void DrawFrame(int Width, int Height);
};

void TMpvGraph::TCore::Start() {
    Mpv = mpv_create();
    if (!Mpv)
        throw std::runtime_error("The media player cannot be created.");
    // Set before mpv_initialize: a software render output, no window, scripts, key bindings or
    // messages, and a player that opens files paused and keeps the last one open at its end.
    const std::pair<const char*, const char*> Options[] = {
        {"vo", "libmpv"},
        {"idle", "yes"},
        {"keep-open", "yes"},
        {"pause", "yes"},
        {"hwdec", "no"},
        {"audio-display", "no"},
        {"sub-auto", "no"},
        {"osc", "no"},
        {"input-default-bindings", "no"},
        {"ytdl", "no"},
        {"load-scripts", "no"},
        {"hr-seek", "yes"},
        {"terminal", "no"},
        {"msg-level", "all=no"},
        // Without a sound device the file plays on, silently: sound alone would
        // otherwise stand still.
        {"audio-fallback-to-null", "yes"},
    };
    for (const auto& [Name, Value] : Options)
        mpv_set_option_string(Mpv, Name, Value);
    if (!AudioOutput.empty())
        mpv_set_option_string(Mpv, "ao", AudioOutput.c_str());
    // The software render API draws into memory the caller provides, as DrawFrame does.
    char SoftwareApi[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param Params[] = {{MPV_RENDER_PARAM_API_TYPE, SoftwareApi},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    // On failure the handle is destroyed and both pointers are reset, so a later SetActive(true)
    // tries Start again; the drawing thread has not been started yet.
    if (mpv_initialize(Mpv) < 0 || mpv_render_context_create(&Render, Mpv, Params) < 0) {
        mpv_terminate_destroy(Mpv);
        Mpv = nullptr;
        Render = nullptr;
        throw std::runtime_error("The media player cannot be started.");
    }
    // The formats asked for here are the ones HandleProperty reads.
    mpv_observe_property(Mpv, 0, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(Mpv, 0, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(Mpv, 0, "eof-reached", MPV_FORMAT_FLAG);
    // Both calls come from libmpv's threads and must not call libmpv.
    mpv_set_wakeup_callback(
        Mpv, [](void* Context) { static_cast<TCore*>(Context)->PostDrain(); }, this);
    // Only sets a flag and wakes the drawer, which does the rendering on its own thread.
    mpv_render_context_set_update_callback(
        Render,
        [](void* Context) {
            auto* Core = static_cast<TCore*>(Context);
            const std::lock_guard Lock(Core->Mutex);
            Core->UpdatePending = true;
            Core->Wake.notify_one();
        },
        this);
    // Started last, once Render exists, since DrawLoop renders through it.
    Drawer = std::thread([this] { DrawLoop(); });
}

void TMpvGraph::TCore::Shutdown() {
    // Nothing to end when the player never started or failed to start.
    if (!Mpv)
        return;
    {
        const std::lock_guard Lock(Mutex);
        // Set under Mutex, so DrawLoop cannot miss it between checking its condition and going to
        // sleep.
        Quitting = true;
    }
    Wake.notify_one();
    // Joined before the render context is freed, since the drawer may be inside a render call;
    // libmpv also needs its render context freed before the handle is destroyed.
    Drawer.join();
    mpv_render_context_free(Render);
    mpv_terminate_destroy(Mpv);
    Mpv = nullptr;
}

void TMpvGraph::TCore::Command(std::initializer_list<const char*> Words, uint64_t ReplyId) {
    std::vector<const char*> Arguments(Words);
    // libmpv reads the argument list up to a null pointer.
    Arguments.push_back(nullptr);
    mpv_command_async(Mpv, ReplyId, Arguments.data());
}

void TMpvGraph::TCore::SetPause(bool Paused) {
    int Flag = Paused ? 1 : 0;
    // Reply id 0 never matches in Handle, since Generation starts at 1 and only grows.
    mpv_set_property_async(Mpv, 0, "pause", MPV_FORMAT_FLAG, &Flag);
}

void TMpvGraph::TCore::PostDrain() {
    if (DrainPosted.exchange(true))
        return; // one drain reads every event that is waiting
    // If the graph is destroyed before this runs, lock fails and nothing is read.
    Dispatcher.Post([Weak = Self] {
        if (const std::shared_ptr<TCore> Core = Weak.lock())
            Core->Drain();
    });
}

void TMpvGraph::TCore::Drain() {
    // Cleared before reading, so a wakeup that comes while events are being read posts a new drain
    // instead of being lost.
    DrainPosted = false;
    while (Mpv) {
        // A timeout of 0 returns at once; MPV_EVENT_NONE means the queue is empty.
        const mpv_event* Event = mpv_wait_event(Mpv, 0);
        if (Event->event_id == MPV_EVENT_NONE)
            break;
        Handle(*Event);
    }
}

void TMpvGraph::TCore::Handle(const mpv_event& Event) {
    switch (Event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        if (OfCurrentFile()) // not the left-overs of an earlier file
            HandleProperty(*static_cast<const mpv_event_property*>(Event.data));
        break;
    case MPV_EVENT_COMMAND_REPLY:
        // RenderFile passed Generation as the loadfile's reply id, so the reply of a file replaced
        // since carries an older number and is ignored.
        if (Loading && Event.reply_userdata == Generation)
            LoadReplied(Event);
        break;
    case MPV_EVENT_START_FILE:
        // Recorded for every file the player starts, so that OfCurrentFile can tell whether the
        // player has reached the file handed over.
        StartedEntry = static_cast<const mpv_event_start_file*>(Event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        if (Loading && OfCurrentFile())
            mpv_get_property_async(Mpv, Generation, "track-list", MPV_FORMAT_NODE);
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        if (!Loading || Event.reply_userdata != Generation)
            break;
        const auto& Property = *static_cast<const mpv_event_property*>(Event.data);
        // An error, or a track list in another format, counts as a failed load.
        Outcome(Event.error < 0 || Property.format != MPV_FORMAT_NODE
                    ? -1
                    : RenderCode(*static_cast<const mpv_node*>(Property.data)));
        break;
    }
    case MPV_EVENT_END_FILE: {
        const auto& End = *static_cast<const mpv_event_end_file*>(Event.data);
        // Only an error ending of the file handed over fails the load; other endings, such as the
        // stop sent by Clear, decide nothing.
        if (Loading && End.reason == MPV_END_FILE_REASON_ERROR &&
            End.playlist_entry_id == CurrentEntry)
            Outcome(-1);
        break;
    }
    default:
        break;
    }
}

void TMpvGraph::TCore::HandleProperty(const mpv_event_property& Property) {
    const std::string Name = Property.name;
    if (Name == "eof-reached") {
        // Kept until the next seek or file: with keep-open the player pauses
        // at the end, steps back to the last picture and stops saying so.
        if (Property.format == MPV_FORMAT_FLAG && *static_cast<const int*>(Property.data))
            EndReached = true;
        return;
    }
    // A property without a value arrives in another format and reads as 0.
    const double Value =
        Property.format == MPV_FORMAT_DOUBLE ? *static_cast<const double*>(Property.data) : 0;
    (Name == "time-pos" ? TimePos : Duration) = Value;
}

// The load command's reply names the playlist entry the file got.
void TMpvGraph::TCore::LoadReplied(const mpv_event& Event) {
    const auto* Result = static_cast<const mpv_event_command*>(Event.data);
    // An error, a missing result or a result that is not a map fails the load.
    if (Event.error < 0 || !Result || Result->result.format != MPV_FORMAT_NODE_MAP) {
        Outcome(-1);
        return;
    }
    const mpv_node_list& Values = *Result->result.u.list;
    for (int Index = 0; Index < Values.num; ++Index)
        if (std::string_view(Values.keys[Index]) == "playlist_entry_id" &&
            Values.values[Index].format == MPV_FORMAT_INT64)
            CurrentEntry = Values.values[Index].u.int64;
}

void TMpvGraph::TCore::Outcome(int Code) {
    // With Loading cleared, Handle ignores any later reply or error ending of this load.
    Loading = false;
    Loaded = Code >= 0;
    if (Loaded)
        Listener.Rendered(Code);
    else
        Listener.RenderFailed();
}

void TMpvGraph::TCore::DrawLoop() {
    std::unique_lock Lock(Mutex);
    for (;;) {
        // The predicate is checked under Mutex, so a wake sent before the wait begins is not lost;
        // Quitting wins over a pending update.
        Wake.wait(Lock, [this] { return UpdatePending || Quitting; });
        if (Quitting)
            return;
        UpdatePending = false;
        const bool Forced = std::exchange(Redraw, false);
        // The request is copied under the lock, and the lock is released while libmpv works, so
        // SetVideoSize and the update callback are never held up by a frame.
        const int Width = TargetWidth, Height = TargetHeight;
        Lock.unlock();
        // Called after each update callback; only the MPV_RENDER_UPDATE_FRAME flag asks for a new
        // picture.
        const bool NewFrame = mpv_render_context_update(Render) & MPV_RENDER_UPDATE_FRAME;
        // Nothing is drawn until SetVideoSize gives a positive size.
        if ((NewFrame || Forced) && Width > 0 && Height > 0)
            DrawFrame(Width, Height);
        Lock.lock();
    }
}

void TMpvGraph::TCore::DrawFrame(int Width, int Height) {
    // Read before rendering, so a Clear during the render marks this picture as belonging to the
    // earlier file.
    const uint64_t DrawnFor = Generation;
    // A fresh buffer each time, so a frame already handed to the listener is never written again.
    auto Frame = std::make_shared<TVideoFrame>();
    Frame->Width = Width;
    Frame->Height = Height;
    // rgb0 takes four bytes a pixel: 640 by 360 gives a stride of 2560 and 921600 bytes.
    Frame->Stride = static_cast<size_t>(Width) * 4;
    Frame->Pixels.resize(Frame->Stride * static_cast<size_t>(Height));
    int Size[2] = {Width, Height};
    char Format[] = "rgb0";
    mpv_render_param Params[] = {{MPV_RENDER_PARAM_SW_SIZE, Size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, Format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &Frame->Stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, Frame->Pixels.data()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    // A failed render keeps the previous picture and posts nothing.
    if (mpv_render_context_render(Render, Params) < 0)
        return;
    const std::lock_guard Lock(FrameMutex);
    LatestFrame = std::move(Frame);
    LatestFrameGeneration = DrawnFor;
    if (std::exchange(FramePosted, true))
        return; // the call already posted takes this newer picture
    // Posted only when no delivery is pending, so the owner's thread gets one call however many
    // pictures are drawn before it runs.
    Dispatcher.Post([Weak = Self] {
        if (const std::shared_ptr<TCore> Core = Weak.lock())
            Core->DeliverFrame();
    });
}

void TMpvGraph::TCore::DeliverFrame() {
    std::shared_ptr<const TVideoFrame> Frame;
    uint64_t DrawnFor = 0;
    {
        const std::lock_guard Lock(FrameMutex);
        // Cleared together with taking the picture, so the next DrawFrame posts again.
        FramePosted = false;
        Frame = std::move(LatestFrame);
        DrawnFor = LatestFrameGeneration;
    }
    // A picture drawn for an earlier generation, or arriving while no load has succeeded, never
    // reaches the listener.
    if (Frame && Generation == DrawnFor && Loaded)
        Listener.FrameReady(std::move(Frame));
}

TMpvGraph::TMpvGraph(IOutputDispatcher& Dispatcher, IMediaGraphListener& Listener,
                     std::string AudioOutput)
    : Core(std::make_shared<TCore>(Dispatcher, Listener, std::move(AudioOutput))) {
    // Set once the shared_ptr exists, which TCore's own constructor cannot do.
    Core->Self = Core;
}

TMpvGraph::~TMpvGraph() {
    // Stops the drawer and the player before Core is released; calls still waiting in the
    // dispatcher then find Self expired.
    Core->Shutdown();
}

bool TMpvGraph::Active() const {
    return Core->Active;
}

void TMpvGraph::SetActive(bool Active) {
    // The player starts on the first activation only, and if Start throws, Active keeps its old
    // value; deactivating leaves the player running but makes RenderFile, Play, Pause, Seek and
    // Stop refuse or do nothing.
    if (Active && !Core->Mpv)
        Core->Start();
    Core->Active = Active;
}

void TMpvGraph::Clear() {
    // Raised first, so frames and replies of the file before are ignored from here on.
    ++Core->Generation;
    Core->Loading = Core->Loaded = Core->EndReached = false;
    // OfCurrentFile stays false until the next load's reply names its playlist entry.
    Core->CurrentEntry = -1;
    Core->TimePos = Core->Duration = 0;
    // Before the first activation there is no player to stop.
    if (Core->Mpv)
        Core->Command({"stop"});
}

void TMpvGraph::RenderFile(const std::string& Path) {
    if (!Core->Active)
        throw std::runtime_error("The preview is not active.");
    // The player would wait for ever on a pipe or device, and play a folder.
    if (!IsRegularFile(Path))
        throw std::runtime_error("'" + Path + "' is not a regular file.");
    Clear();
    Core->Loading = true;
    // Sent before loadfile, so the file opens paused even after Play was used on the file before.
    Core->SetPause(true);
    Core->Command({"loadfile", Path.c_str(), "replace"}, Core->Generation);
}

void TMpvGraph::Play() {
    // Allowed while loading: the pause flag set now holds when the file opens.
    if (!Core->Active || !(Core->Loaded || Core->Loading))
        throw std::runtime_error("Nothing is loaded to play.");
    Core->SetPause(false);
}

void TMpvGraph::Pause() {
    if (!Core->Active || !(Core->Loaded || Core->Loading))
        throw std::runtime_error("Nothing is loaded to pause.");
    Core->SetPause(true);
}

void TMpvGraph::Stop() {
    // Only pauses: it neither throws nor unloads the file, so the position stays.
    if (Core->Active && Core->Mpv)
        Core->SetPause(true);
}

int64_t TMpvGraph::DurationMs() const {
    // Truncated: 12.3456 s gives 12345.
    return static_cast<int64_t>(Core->Duration * 1000);
}

int64_t TMpvGraph::CurrentPosition() const {
    if (Core->EndReached) // exactly the length, as the clock compares them
        return DurationMs() * 10000;
    // In units of 100 ns: 1.5 s gives 15000000.
    return static_cast<int64_t>(Core->TimePos * 1e7);
}

void TMpvGraph::Seek(int64_t Milliseconds) {
    if (!Core->Active || !Core->Loaded)
        throw std::runtime_error("Nothing is loaded to seek in.");
    Core->Command({"seek", SecondsText(Milliseconds).c_str(), "absolute+exact"});
    // Set at once, so CurrentPosition reads the new place before the player reports time-pos
    // again.
    Core->TimePos = static_cast<double>(Milliseconds) / 1000.0;
    Core->EndReached = false;
}

void TMpvGraph::SetVideoSize(int Width, int Height) {
    const std::lock_guard Lock(Core->Mutex);
    Core->TargetWidth = Width;
    Core->TargetHeight = Height;
    // Redraw makes the drawer draw the current picture at the new size without a new frame; if the
    // drawer is not running yet, the size waits here for it.
    Core->Redraw = Core->UpdatePending = true;
    Core->Wake.notify_one();
}
