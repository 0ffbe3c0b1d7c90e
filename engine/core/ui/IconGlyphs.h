#pragma once
// Which symbol an icon sprite draws: the interface draws a sprite whose name contains "icon" as a
// symbol of its font, picked by a glyph table of content (content/glyphs/NAME.json):
//
//   {
//     "words": [["firerate", "⚡"], ["fire", "✹"], ["heart", "U+2665"]],
//     "fallback": "★"
//   }
//
// The first word found in the sprite's name (case does not matter) picks the symbol, so a longer
// word goes before a shorter one it contains ("firerate" before "fire"); a name no word matches
// draws the fallback. A symbol is one character, or "U+" and its hexadecimal code point, and must
// be one the font atlas bakes (Latin-1 or kSymbolCodepoints, Font.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/render/AssetProblem.h"

namespace engine {

struct IconGlyphs {
  struct Word {
    std::string word;  // lower case
    uint32_t codepoint = 0;
  };
  std::string name;
  std::vector<Word> words;
  uint32_t fallback = 0;

  // The symbol of a sprite name (any name: the caller decides which names are icons).
  uint32_t Find(std::string_view spriteName) const;
};

// True when `name` contains `word`, ignoring the case of ASCII letters.
bool ContainsWord(std::string_view name, std::string_view word);

// Reads a glyph table file. Returns false after appending every problem.
bool ParseIconGlyphs(std::string_view jsonText, IconGlyphs& out, std::vector<AssetProblem>& problems);

}  // namespace engine
