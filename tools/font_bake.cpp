// font_bake REGULAR.ttf BOLD.ttf OUT.cpp
//
// Generates the interface font atlas (FontAtlas::Generate) and writes it, serialized, as a C++
// source defining engine::baked_font (engine/platform/render/BakedFontAtlas.h). The build runs it
// whenever the fonts or the generator change, so the game starts without baking glyphs.
// Exit status: 0 written, 1 a font could not be read or the output not written, 2 bad arguments.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/platform/render/FontAtlas.h"

namespace {

// A C++ string literal of `bytes`: printable ASCII as itself, the rest as three-digit octal
// escapes (never followed by a digit they could swallow), split into lines.
void WriteLiteral(std::ostream& out, std::span<const unsigned char> bytes) {
  constexpr size_t kPerLine = 96;
  out << '"';
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % kPerLine == 0) out << "\"\n    \"";
    const unsigned char c = bytes[i];
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"' && c != '?') {
      out << static_cast<char>(c);
    } else {
      const char escape[] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                             static_cast<char>('0' + (c & 7)), 0};
      out << escape;
    }
  }
  out << '"';
}

void WriteLiteral(std::ostream& out, std::string_view text) {
  WriteLiteral(out, {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: font_bake REGULAR.ttf BOLD.ttf OUT.cpp\n");
    return 2;
  }
  const std::string regular = argv[1], bold = argv[2];
  const std::filesystem::path outPath = argv[3];
  std::string error;
  const auto atlas = engine::FontAtlas::Generate(regular, bold, &error);
  if (!atlas) {
    std::fprintf(stderr, "font_bake: %s\n", error.c_str());
    return 1;
  }
  const std::vector<uint8_t> bytes = atlas->Serialize();

  // Written beside the target and renamed over it, so an interrupted run leaves no half file
  // that the build would take for finished.
  std::filesystem::path tmpPath = outPath;
  tmpPath += ".tmp";
  {
    std::ofstream out(tmpPath, std::ios::binary | std::ios::trunc);
    out << "// Written by tools/font_bake from the fonts named below; the build writes it again when they\n"
           "// or the generator change. Do not edit.\n"
           "#include \"engine/platform/render/BakedFontAtlas.h\"\n\n"
           "namespace engine::baked_font {\n\n"
           "const char kRegularSource[] = ";
    WriteLiteral(out, regular);
    out << ";\nconst char kBoldSource[] = ";
    WriteLiteral(out, bold);
    out << ";\nconst std::size_t kAtlasSize = " << bytes.size() << ";\n";
    out << "// " << atlas->Width() << " x " << atlas->Height() << " texels, metrics and kerning first.\n";
    out << "alignas(8) const unsigned char kAtlas[] =\n    ";
    WriteLiteral(out, bytes);
    out << ";\n\n}  // namespace engine::baked_font\n";
    out.close();
    if (!out) {
      std::fprintf(stderr, "font_bake: %s: cannot write the file\n", tmpPath.string().c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmpPath, outPath, ec);
  if (ec) {
    std::fprintf(stderr, "font_bake: %s: cannot replace the file: %s\n", outPath.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  return 0;
}
