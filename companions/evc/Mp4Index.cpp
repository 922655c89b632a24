/*
 * Reads how long an MP4 or 3GP file's picture and sound last by walking its box tree with a reader
 * that seeks to each header it needs, so the sample tables are never read. ReadMp4Index checks
 * that the file begins with an ftyp box, then finds moov and its mvhd for the movie's time scale.
 * For each trak it reads the handler kind and the length, taken from the edit list in that movie
 * scale, else from mdhd in the track's own scale. A track lacking either makes the whole result
 * nothing. Every read is bounded by the end of the enclosing box, and the walk stops at the first
 * box that does not hold together.
 */
#include "Mp4Index.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <utility>

namespace evc {

namespace {

// A box of the file: where its content lies and what it is.
struct TBox {
    std::string Type;
    uint64_t Content = 0, End = 0;
};

class TBoxReader {
public:
    // Opened at its end so that tellg gives the size; a file that cannot be opened has size 0, and
    // every read of it then fails.
    explicit TBoxReader(const std::string& File) : In(File, std::ios::binary | std::ios::ate) {
        Size = In ? static_cast<uint64_t>(In.tellg()) : 0;
    }
    uint64_t FileSize() const { return Size; }

    // The first box of Type among those from At to End.
    std::optional<TBox> Find(const std::string& Type, uint64_t At, uint64_t End) {
        // A box that cannot be read ends the search, so boxes after a broken one are never looked
        // at.
        while (const std::optional<TBox> Box = Read(At, End)) {
            if (Box->Type == Type)
                return Box;
            At = Box->End;
        }
        return std::nullopt;
    }
    // Every box of Type from At to End.
    template <typename TEach>
    void ForEach(const std::string& Type, uint64_t At, uint64_t End, TEach Each) {
        while (const std::optional<TBox> Box = Read(At, End)) {
            if (Box->Type == Type)
                Each(*Box);
            At = Box->End;
        }
    }
    // A big-endian number of Bytes bytes at At; nothing past End.
    std::optional<uint64_t> Number(uint64_t At, int Bytes, uint64_t End) {
        std::array<unsigned char, 8> Data{};
        // Bytes may be at most 8, the size of Data; a number reaching past End, or past the file's
        // end, is nothing.
        if (At + static_cast<uint64_t>(Bytes) > End || !ReadBytes(At, Data.data(), Bytes))
            return std::nullopt;
        uint64_t Value = 0;
        for (int Byte = 0; Byte < Bytes; ++Byte)
            Value = Value << 8 | Data[static_cast<size_t>(Byte)];
        return Value;
    }
    std::string Text(uint64_t At, uint64_t End) {
        std::array<char, 4> Data{};
        return At + 4 <= End && ReadBytes(At, Data.data(), 4) ? std::string(Data.data(), 4) : "";
    }

private:
    std::optional<TBox> Read(uint64_t At, uint64_t End) {
        const std::optional<uint64_t> Size32 = Number(At, 4, End);
        const std::string Type = Text(At + 4, End);
        if (!Size32 || Type.empty())
            return std::nullopt;
        // Header is the 8 bytes of size and type, or 16 when a 64-bit size follows them.
        uint64_t Header = 8, BoxSize = *Size32;
        if (BoxSize == 1) { // a 64-bit size follows the type
            const std::optional<uint64_t> Large = Number(At + 8, 8, End);
            if (!Large)
                return std::nullopt;
            BoxSize = *Large;
            Header = 16;
        } else if (BoxSize == 0) { // to the end of its parent
            BoxSize = End - At;
        }
        // A size below its own header, or one reaching past the parent, is no box: one of size 24
        // at 100 inside a parent ending at 120 overruns by 4 and stops the walk.
        if (BoxSize < Header || BoxSize > End - At)
            return std::nullopt;
        return TBox{Type, At + Header, At + BoxSize};
    }
    template <typename TByte> bool ReadBytes(uint64_t At, TByte* Data, int Count) {
        // A read that failed earlier leaves the stream failed, and seekg would then do nothing;
        // clear lets every read start afresh.
        In.clear();
        In.seekg(static_cast<std::streamoff>(At));
        return static_cast<bool>(In.read(reinterpret_cast<char*>(Data), Count));
    }

    std::ifstream In;
    uint64_t Size = 0;
};

// The time scale and duration a movie's or a track's media header gives, in
// its version's layout.
std::optional<std::pair<uint64_t, uint64_t>> ScaleAndDuration(TBoxReader& Reader,
                                                              const TBox& Header) {
    const std::optional<uint64_t> Version = Reader.Number(Header.Content, 1, Header.End);
    if (!Version)
        return std::nullopt;
    const int Width = *Version == 1 ? 8 : 4; // of the times and the duration
    // After the version and flags (4 bytes) come two times of Width bytes each: the scale is at
    // Content+12 in version 0 and at Content+20 in version 1, the duration just after it.
    const uint64_t Scale = Header.Content + 4 + 2 * static_cast<uint64_t>(Width);
    const std::optional<uint64_t> TimeScale = Reader.Number(Scale, 4, Header.End);
    const std::optional<uint64_t> Duration = Reader.Number(Scale + 4, Width, Header.End);
    // A zero scale is refused because callers divide by it.
    if (!TimeScale || !Duration || *TimeScale == 0)
        return std::nullopt;
    return std::pair(*TimeScale, *Duration);
}

// What a track presents by its edit list, in the movie's time scale: the
// encoder's priming samples at its start are not played. Nothing without one.
std::optional<uint64_t> EditedDuration(TBoxReader& Reader, const TBox& Track) {
    const std::optional<TBox> Edits = Reader.Find("edts", Track.Content, Track.End);
    const std::optional<TBox> List =
        Edits ? Reader.Find("elst", Edits->Content, Edits->End) : std::nullopt;
    const std::optional<uint64_t> Version =
        List ? Reader.Number(List->Content, 1, List->End) : std::nullopt;
    const std::optional<uint64_t> Count =
        List ? Reader.Number(List->Content + 4, 4, List->End) : std::nullopt;
    if (!Version || !Count || *Count == 0)
        return std::nullopt;
    const int Width = *Version == 1 ? 8 : 4;
    uint64_t Presented = 0;
    // Entries follow the version, flags and count (8 bytes); each holds a duration and a media
    // time of Width bytes and a 4-byte rate, so 12 bytes in version 0 and 20 in version 1.
    for (uint64_t Entry = 0, At = List->Content + 8; Entry < *Count;
         ++Entry, At += 2 * static_cast<uint64_t>(Width) + 4) {
        const std::optional<uint64_t> Duration = Reader.Number(At, Width, List->End);
        const std::optional<uint64_t> MediaTime = Reader.Number(At + Width, Width, List->End);
        if (!Duration || !MediaTime)
            return std::nullopt;
        // A media time of all ones marks an empty edit: entries of 1000 (empty) and 90000 present
        // 90000.
        const bool Empty = *MediaTime == (Width == 8 ? UINT64_MAX : UINT32_MAX); // a gap
        Presented += Empty ? 0 : *Duration;
    }
    return Presented;
}

// How long a track plays: as its edit list presents it, else its media's length.
std::optional<double> TrackSeconds(TBoxReader& Reader, const TBox& Track, const TBox& Media,
                                   uint64_t MovieScale) {
    // Edit durations are in the movie's scale, so they are divided by mvhd's scale, not mdhd's.
    if (const std::optional<uint64_t> Edited = EditedDuration(Reader, Track))
        return static_cast<double>(*Edited) / static_cast<double>(MovieScale);
    const std::optional<TBox> Header = Reader.Find("mdhd", Media.Content, Media.End);
    const auto Own = Header ? ScaleAndDuration(Reader, *Header) : std::nullopt;
    return Own ? std::optional(static_cast<double>(Own->second) / static_cast<double>(Own->first))
               : std::nullopt;
}

} // namespace

std::optional<TOutputStreams> ReadMp4Index(const std::string& File) {
    TBoxReader Reader(File);
    const uint64_t Size = Reader.FileSize();
    // The type of the first box lies at byte 4, after its size.
    if (Reader.Text(4, Size) != "ftyp")
        return std::nullopt;
    const std::optional<TBox> Movie = Reader.Find("moov", 0, Size);
    if (!Movie)
        return std::nullopt;
    const std::optional<TBox> MovieHeader = Reader.Find("mvhd", Movie->Content, Movie->End);
    const auto MovieTimes = MovieHeader ? ScaleAndDuration(Reader, *MovieHeader) : std::nullopt;
    if (!MovieTimes)
        return std::nullopt;
    TOutputStreams Streams{true, {}, {}};
    bool Whole = true;
    Reader.ForEach("trak", Movie->Content, Movie->End, [&](const TBox& Track) {
        const std::optional<TBox> Media = Reader.Find("mdia", Track.Content, Track.End);
        const std::optional<TBox> Handler =
            Media ? Reader.Find("hdlr", Media->Content, Media->End) : std::nullopt;
        const std::optional<double> Seconds =
            Media ? TrackSeconds(Reader, Track, *Media, MovieTimes->first) : std::nullopt;
        if (!Seconds || !Handler) {
            Whole = false;
            return;
        }
        // The handler type follows the version, flags and a 4-byte field, 8 bytes in.
        const std::string Kind = Reader.Text(Handler->Content + 8, Handler->End);
        // Only the first track of each kind counts; later ones and other kinds are passed over.
        if (Kind == "vide" && !Streams.PictureSeconds)
            Streams.PictureSeconds = Seconds;
        else if (Kind == "soun" && !Streams.SoundSeconds)
            Streams.SoundSeconds = Seconds;
    });
    return Whole ? std::optional(Streams) : std::nullopt;
}

} // namespace evc
