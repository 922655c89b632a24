#pragma once

#include "OutputStreams.h"

#include <optional>
#include <string>

namespace evc {

// How long the picture and the sound of an MP4 or 3GP file last, read from the
// headers of its index (each track's media header and handler) alone, without
// the sample tables that make up most of the index of a long file. Nothing
// when the file is not such a file or its boxes do not hold together.
std::optional<TOutputStreams> ReadMp4Index(const std::string& File);

} // namespace evc
