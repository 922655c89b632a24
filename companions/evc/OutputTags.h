#pragma once

#include "EncoderCommand.h"

#include <string>
#include <vector>

namespace evc {

// The -metadata arguments for what players show of the source's text (title,
// author, copyright, comment and creation date) in the form the output
// type's players read; 3GP's own boxes carry the author as such. The
// encoder's own properties are left out.
std::vector<std::string> MetadataArguments(const TSourceTags& Tags, bool ThreeGpp);

// The ISO 8601 form of a RealMedia date ("6/1/2006 16:13:37" gives
// "2006-06-01T16:13:37", "6/1/2006" gives "2006-06-01"); empty when the text
// is no such date.
std::string IsoDate(const std::string& RealMediaDate);

} // namespace evc
