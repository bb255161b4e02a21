// The installed pattern-file readers.
#include "library/PatternDecoders.h"

namespace tesk {
namespace {

TPatternDecoders g_patternDecoders;

}  // namespace

void SetPatternDecoders(const TPatternDecoders& decoders) { g_patternDecoders = decoders; }
const TPatternDecoders& GetPatternDecoders() { return g_patternDecoders; }

}  // namespace tesk
