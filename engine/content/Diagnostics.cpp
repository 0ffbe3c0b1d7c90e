#include "engine/content/Diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace engine {

namespace {

// Content reaches a terminal through these lines: nothing from it may move the cursor, clear the
// screen or retitle the window, and a megabyte string must not make a megabyte line.
constexpr size_t kMaxQuoted = 80;   // a quoted piece of content longer than this is cut...
constexpr size_t kQuotedKept = 60;  // ...to this many bytes and "..."
constexpr size_t kMaxFileAndPath = 300;
constexpr size_t kMaxMessage = 1000;

// Length of the UTF-8 sequence at s[i], or 0 when it is not a valid one.
size_t SequenceLength(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return 0;
  }
  if (n == 2 && c < 0xc2) return 0;  // overlong
  return n;
}

// Control characters (C0, DEL and C1) written as \u00XX, bytes that are not UTF-8 as \xXX.
std::string Escaped(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  char buf[8];
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = SequenceLength(s, i);
    if (n == 0) {
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
      ++i;
      continue;
    }
    unsigned code = c;
    if (n == 2) code = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3fu);
    if ((n == 1 && (c < 0x20 || c == 0x7f)) || (n == 2 && code >= 0x80 && code <= 0x9f)) {
      std::snprintf(buf, sizeof buf, "\\u%04x", code);
      out += buf;
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
  return out;
}

// The first `max` bytes, never splitting a UTF-8 sequence, and "..." when something was cut.
std::string Cut(std::string_view s, size_t max) {
  if (s.size() <= max) return std::string(s);
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xc0) == 0x80) --end;
  return std::string(s.substr(0, end)) + "...";
}

bool OpensQuote(std::string_view s, size_t i) {
  return i == 0 || std::string_view(" ([{,:=").find(s[i - 1]) != std::string_view::npos;
}

bool ClosesQuote(std::string_view s, size_t i) {
  return i + 1 == s.size() || std::string_view(" )]},.;:?!").find(s[i + 1]) != std::string_view::npos;
}

// Shortens every long quoted piece of a message ("got \"zzzz...\"") and keeps the rest of it.
std::string CutQuotes(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    const size_t open = s.find('"', i);
    if (open == std::string_view::npos) break;
    if (!OpensQuote(s, open)) {
      out.append(s.substr(i, open + 1 - i));
      i = open + 1;
      continue;
    }
    size_t close = open + 1;
    while ((close = s.find('"', close)) != std::string_view::npos && !ClosesQuote(s, close)) ++close;
    if (close == std::string_view::npos) break;
    out.append(s.substr(i, open + 1 - i));
    std::string_view quoted = s.substr(open + 1, close - open - 1);
    out += quoted.size() > kMaxQuoted ? Cut(quoted, kQuotedKept) : std::string(quoted);
    out += '"';
    i = close + 1;
  }
  out.append(s.substr(std::min(i, s.size())));
  return out;
}

}  // namespace

std::string Diagnostic::ToString() const {
  std::string s = file;
  s += ": ";
  if (!path.empty()) {
    s += path;
    s += ": ";
  }
  s += message;
  return s;
}

void Diagnostics::Error(std::string file, std::string path, std::string message) {
  items_.push_back({Cut(Escaped(file), kMaxFileAndPath), Cut(Escaped(path), kMaxFileAndPath),
                    Cut(Escaped(CutQuotes(message)), kMaxMessage)});
}

void Diagnostics::Print(std::ostream& out) const {
  for (const Diagnostic& d : items_) out << d.ToString() << '\n';
}

}  // namespace engine
