/*
 * Implements the byte-position text operations on one character walk: NextChar steps one or two
 * bytes, MatchesAt compares bytes at an index, and FindFrom combines them into 0-based match
 * starts. FindText, FindTextReverse and SplitText build on FindFrom, and ToPosition turns its
 * result into a 1-based position or -1.
 */
#include "platform/text.h"

#include <algorithm>

namespace platform {
namespace {

bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool MatchesAt(const Text& text, std::size_t at, const Text& sub, bool caseInsensitive) {
  // Needs at <= text.size(); the unsigned subtraction then also rejects a sub longer than what is
  // left.
  if (text.size() - at < sub.size()) return false;
  for (std::size_t i = 0; i < sub.size(); ++i) {
    char a = text[at + i], b = sub[i];
    if (caseInsensitive ? FoldAscii(a) != FoldAscii(b) : a != b) return false;
  }
  return true;
}

// Index of the next character's first byte.
std::size_t NextChar(const Text& text, std::size_t at) {
  // A lead byte as the last byte gives an index past the end, so callers stop on at < size or
  // clamp.
  return IsLeadByte(text[at]) ? at + 2 : at + 1;
}

// 0-based start of the first match at or after `from`, walking from `walkFrom`; npos when none.
std::size_t FindFrom(const Text& text, const Text& sub, std::size_t from, bool caseInsensitive) {
  // An empty sub never matches, so FindText and FindTextReverse return -1 for it.
  if (sub.empty()) return Text::npos;
  for (std::size_t at = from; at < text.size(); at = NextChar(text, at)) {
    if (MatchesAt(text, at, sub, caseInsensitive)) return at;
  }
  return Text::npos;
}

std::int32_t ToPosition(std::size_t index) {
  return index == Text::npos ? -1 : static_cast<std::int32_t>(index + 1);
}

}  // namespace

std::int32_t TextLength(const Text& text) { return static_cast<std::int32_t>(text.size()); }

Text TextLeft(const Text& text, std::int32_t n) {
  if (n <= 0) return {};
  return text.substr(0, static_cast<std::size_t>(n));
}

Text TextRight(const Text& text, std::int32_t n) {
  if (n <= 0) return {};
  std::size_t take = std::min(text.size(), static_cast<std::size_t>(n));
  return text.substr(text.size() - take);
}

Text BlankText(std::int32_t n) { return n <= 0 ? Text{} : Text(static_cast<std::size_t>(n), ' '); }

std::int32_t FindText(const Text& text, const Text& sub, std::int32_t start,
                      bool caseInsensitive) {
  if (start < 1) start = 1;
  std::size_t from = static_cast<std::size_t>(start - 1);
  if (from >= text.size()) return -1;
  // The walk still begins at the first byte so that `start` inside a two-byte character does
  // not split it; a match must begin at or after `from`.
  std::size_t at = 0;
  while (at < from) at = NextChar(text, at);
  return ToPosition(FindFrom(text, sub, at, caseInsensitive));
}

std::int32_t FindTextReverse(const Text& text, const Text& sub) {
  std::size_t last = Text::npos;
  // Each search restarts one character after the last match, so overlapping matches count: "aa" in
  // "aaa" last matches at index 1, giving 2.
  for (std::size_t at = FindFrom(text, sub, 0, false); at != Text::npos;
       at = FindFrom(text, sub, NextChar(text, at), false)) {
    last = at;
  }
  return ToPosition(last);
}

Text ReplaceSubtext(const Text& text, const Text& sub, const Text& replacement) {
  if (sub.empty()) return text;
  Text out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    // Matches are taken left to right and skipped whole, so they never overlap.
    if (MatchesAt(text, at, sub, false)) {
      out += replacement;
      at += sub.size();
      continue;
    }
    // Clamped because a lead byte at the end would step past it.
    std::size_t next = std::min(NextChar(text, at), text.size());
    out.append(text, at, next - at);
    at = next;
  }
  return out;
}

std::vector<Text> SplitText(const Text& text, const Text& delimiter) {
  std::vector<Text> parts;
  if (text.empty()) return parts;
  if (delimiter.empty()) {
    parts.push_back(text);
    return parts;
  }
  std::size_t partStart = 0;
  // Each search starts just after the previous delimiter. Splitting "a,,b," by "," gives "a", ""
  // and "b", and the empty tail is dropped.
  for (std::size_t at = FindFrom(text, delimiter, 0, false); at != Text::npos;
       at = FindFrom(text, delimiter, partStart, false)) {
    parts.push_back(text.substr(partStart, at - partStart));
    partStart = at + delimiter.size();
  }
  if (partStart < text.size()) parts.push_back(text.substr(partStart));
  return parts;
}

}  // namespace platform
