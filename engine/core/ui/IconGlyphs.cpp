// Glyph tables: JSON text -> IconGlyphs, with a JSON path on every problem.

#include "engine/core/ui/IconGlyphs.h"

#include <cctype>
#include <cstdio>

#include "engine/core/Utf8.h"
#include "engine/core/render/AssetJson.h"
#include "engine/core/ui/Font.h"

namespace engine {
namespace {

// The cast matters for UTF-8 bytes: a negative char passed to tolower is undefined behaviour.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Pads to at least four digits: 0x41 becomes U+0041.
std::string CodepointName(uint32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

// One character, or "U+" and hexadecimal digits; 0 when it is neither (reported).
uint32_t ReadSymbol(const assetjson::Json& j, const std::string& path, assetjson::Reader& r) {
  if (!j.is_string()) {
    r.Problem(path, std::string("must be a string: one character or \"U+hex\" (got ") + assetjson::TypeName(j) + ")");
    return 0;
  }
  const std::string text = j.get<std::string>();
  uint32_t cp = 0;
  // A lone "U" is not longer than two bytes, so it is read as a plain letter below; "U+" alone
  // goes there too and is refused as two characters.
  if (text.size() > 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+') {
    // Eight bytes leave at most six digits, so cp stays under 2^24 and cannot overflow.
    bool digits = text.size() <= 8;
    for (size_t i = 2; i < text.size() && digits; ++i) {
      const char c = Lower(text[i]);
      digits = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
      // Each digit shifts the value by one hexadecimal place: "2665" builds 0x2, 0x26, 0x266,
      // 0x2665.
      if (digits) cp = cp * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    if (!digits) {
      r.Problem(path, "must be one character or \"U+\" and up to six hexadecimal digits (got \"" + text + "\")");
      return 0;
    }
  } else {
    size_t i = 0;
    if (!text.empty()) cp = DecodeUtf8(text, i);
    // DecodeUtf8 advances i past what it read, so an i short of the end means more than one
    // character.
    if (text.empty() || i != text.size() || cp == kReplacementCodepoint) {
      r.Problem(path, "must be exactly one character or \"U+hex\" (got \"" + text + "\")");
      return 0;
    }
  }
  // Code point 0 fails this check as well, so "U+0" is reported and a returned 0 always has a
  // problem behind it.
  if (!AtlasBakes(cp)) {
    r.Problem(path, CodepointName(cp) +
                        " is not a symbol the interface font atlas bakes (Latin-1 or kSymbolCodepoints in "
                        "engine/core/ui/Font.h)");
    return 0;
  }
  return cp;
}

}  // namespace

// Plain substring search without word boundaries: "ice" is found in "Dice". An empty word matches
// any name, which is why the parser refuses one.
bool ContainsWord(std::string_view name, std::string_view word) {
  if (word.size() > name.size()) return false;
  for (size_t i = 0; i + word.size() <= name.size(); ++i) {
    bool match = true;
    for (size_t k = 0; k < word.size() && match; ++k) match = Lower(name[i + k]) == Lower(word[k]);
    if (match) return true;
  }
  return false;
}

uint32_t IconGlyphs::Find(std::string_view spriteName) const {
  for (const Word& w : words)
    if (ContainsWord(spriteName, w.word)) return w.codepoint;
  return fallback;
}

// Words are appended to out.words and checked against those already there, so out should start
// empty. On failure out may be partly filled. The name is left to the caller.
bool ParseIconGlyphs(std::string_view text, IconGlyphs& out, std::vector<AssetProblem>& problems) {
  // The list may already hold problems from elsewhere, so success means that it did not grow, not
  // that it is empty.
  const size_t before = problems.size();
  assetjson::Reader r(problems);
  assetjson::Json j;
  if (!r.Parse(text, j) || !r.ExpectObject(j, "")) return false;
  r.CheckKeys(j, "", {"words", "fallback"});
  if (!j.contains("fallback")) {
    r.Problem("/fallback", "is required: the symbol of an icon no word matches");
  } else {
    out.fallback = ReadSymbol(j["fallback"], "/fallback", r);
  }
  if (!j.contains("words")) {
    r.Problem("/words", "is required: [[word, symbol], ...]");
  } else if (!j["words"].is_array()) {
    r.Problem("/words",
              std::string("must be an array of [word, symbol] (got ") + assetjson::TypeName(j["words"]) + ")");
  } else {
    const assetjson::Json& words = j["words"];
    for (size_t i = 0; i < words.size(); ++i) {
      const std::string path = "/words/" + std::to_string(i);
      const assetjson::Json& e = words[i];
      if (!e.is_array() || e.size() != 2 || !e[0].is_string()) {
        r.Problem(path, "must be [word, symbol], e.g. [\"heart\", \"U+2665\"]");
        continue;
      }
      IconGlyphs::Word w;
      for (char c : e[0].get<std::string>()) w.word.push_back(Lower(c));
      if (w.word.empty()) {
        r.Problem(path + "/0", "must not be empty (it would match every icon)");
        continue;
      }
      bool shadowed = false;
      for (const IconGlyphs::Word& earlier : out.words) {
        // Any name containing "firerate" also contains "fire", so with "fire" first Find() would
        // stop there. A repeated word is caught the same way. Only accepted words are compared, as
        // rejected ones never reach out.words.
        if (ContainsWord(w.word, earlier.word)) {
          r.Problem(path + "/0", "\"" + w.word + "\" is never reached: the earlier word \"" + earlier.word +
                                     "\" matches every name it matches (put the longer word first)");
          shadowed = true;
          break;
        }
      }
      // Read even for a shadowed word, so that a bad symbol in the same entry is reported in the
      // same pass.
      w.codepoint = ReadSymbol(e[1], path + "/1", r);
      if (!shadowed && w.codepoint != 0) out.words.push_back(std::move(w));
    }
  }
  return problems.size() == before;
}

}  // namespace engine
