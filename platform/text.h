#pragma once
// Text operations of the run time. Positions are 1-based byte positions; -1 means "not found".
// The searches walk a text character by character: a byte of 0x80 or above starts a two-byte
// character whose second byte is never compared, so a match never begins inside one.

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform {

std::int32_t TextLength(const Text& text);
// The first n bytes; the whole text when shorter; empty for n <= 0.
Text TextLeft(const Text& text, std::int32_t n);
// The last n bytes; the whole text when shorter; empty for n <= 0.
Text TextRight(const Text& text, std::int32_t n);
// n spaces; empty for n <= 0.
Text BlankText(std::int32_t n);

// First occurrence of sub at or after start (below 1 counts as 1). caseInsensitive folds A-Z only.
std::int32_t FindText(const Text& text, const Text& sub, std::int32_t start = 1,
                      bool caseInsensitive = false);
// Last occurrence of sub, found by the same character walk.
std::int32_t FindTextReverse(const Text& text, const Text& sub);
// Every occurrence of sub replaced, comparing bytes exactly.
Text ReplaceSubtext(const Text& text, const Text& sub, const Text& replacement);
// Parts between delimiters. Empty leading and inner parts are kept; the part after the last
// delimiter only when it is not empty. An empty text gives no parts.
std::vector<Text> SplitText(const Text& text, const Text& delimiter);

}  // namespace platform
