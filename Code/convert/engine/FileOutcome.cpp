#include "FileOutcome.h"

#include <array>

namespace {

// In the order of the kinds.
constexpr std::array<std::string_view, 6> Words = {"none",   "converted", "incomplete",
                                                   "failed", "skipped",   "stopped"};

} // namespace

std::string_view OutcomeWord(TFileOutcome::TKind Kind) {
    return Words[static_cast<size_t>(Kind)];
}

std::optional<TFileOutcome::TKind> OutcomeKindOf(std::string_view Word) {
    for (size_t Kind = 0; Kind < Words.size(); ++Kind)
        if (Words[Kind] == Word)
            return static_cast<TFileOutcome::TKind>(Kind);
    return std::nullopt;
}
