#pragma once

#include "EncoderCommand.h"

#include <string>

namespace evc {

// The sound's filters on its way to the encoder: the output's rate and
// channels, the volume, a band and a ceiling that keep the decoded output
// below full scale. Sound whose packets carry no time (Untimed) is timed and
// cut by its samples.
std::string AudioFilter(const TEncodeOptions& Options, bool Untimed);

// The cut-off the coder is told: the band the sound was held to.
int SoundCutoffHz(const TEncodeOptions& Options);

} // namespace evc
