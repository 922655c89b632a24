// Makes from a RealMedia file that ffmpeg wrote one with what real encoders
// write and ffmpeg does not:
//   rm_patch no-length IN OUT     a header without a length, as a recording's
//   rm_patch index-stream IN OUT  an index naming a stream that has no media
//   rm_patch rv60 IN OUT          the picture named RealVideo 11 (RealMedia HD)
// or from ffmpeg's RealAudio 1 in RealMedia, the same sound in a RealAudio
// 1.0 file of its own kind, without packets:
//   rm_patch ra1 IN OUT
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

void PutBig32(std::string& Bytes, size_t At, uint32_t Value) {
    for (int I = 0; I < 4; ++I)
        Bytes[At + static_cast<size_t>(I)] = static_cast<char>(Value >> (24 - 8 * I) & 0xff);
}

// Every chunk with the name, by where it starts.
template <typename TAction> void EachChunk(std::string& Bytes, const char* Name, TAction Action) {
    for (size_t At = Bytes.find(Name); At != std::string::npos; At = Bytes.find(Name, At + 4))
        Action(At);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4)
        return 2;
    const std::string Mode = argv[1];
    std::ifstream In(argv[2], std::ios::binary);
    std::string Bytes{std::istreambuf_iterator<char>(In), {}};
    if (Mode == "no-length") { // PROP's duration and every stream's
        EachChunk(Bytes, "PROP", [&](size_t At) { PutBig32(Bytes, At + 30, 0); });
        EachChunk(Bytes, "MDPR", [&](size_t At) { PutBig32(Bytes, At + 36, 0); });
    } else if (Mode == "index-stream") { // PROP's index offset to an INDX for stream 2
        EachChunk(Bytes, "PROP", [&](size_t At) {
            PutBig32(Bytes, At + 38, static_cast<uint32_t>(Bytes.size()));
        });
        Bytes += std::string("INDX\0\0\0\x14\0\0\0\0\0\0\0\x02\0\0\0\0", 20);
    } else if (Mode == "ra1") { // version 3: 60,000 bytes a minute, "lpcJ" (14.4 kb/s coder)
        std::string Sound;
        for (size_t At = Bytes.find("DATA") + 18; At + 12 <= Bytes.size();) {
            const size_t Length = static_cast<unsigned char>(Bytes[At + 2]) << 8 |
                                  static_cast<unsigned char>(Bytes[At + 3]);
            if (Length < 12)
                break;
            Sound += Bytes.substr(At + 12, Length - 12);
            At += Length;
        }
        Bytes = std::string("\x2e\x72\x61\xfd\0\x03\0\x18\0\0\0\0\0\0\0\0"
                            "\xea\x60\0\0\0\0\0\0\0\0\0\x04lpcJ",
                            32) +
                Sound;
    } else if (Mode == "rv60") {
        EachChunk(Bytes, "VIDORV", [&](size_t At) { Bytes.replace(At + 6, 2, "60"); });
    } else {
        return 2;
    }
    std::ofstream(argv[3], std::ios::binary) << Bytes;
    return 0;
}
