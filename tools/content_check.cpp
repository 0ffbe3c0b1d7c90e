// content_check: loads all of content/ and prints every problem; exits 1 when there are any.
//   content_check [CONTENT_DIR]          (default: $DS_CONTENT_DIR, or the content/ folder found
//                                         next to the executable or the working folder)
//   content_check --describe [FILE]      writes the content format reference (Markdown)

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/content/Content.h"
#include "tools/AllTypes.h"

int main(int argc, char** argv) {
  tools::RegisterAllTypes();
  if (argc >= 2 && std::strcmp(argv[1], "--describe") == 0) {
    if (argc < 3) {
      engine::DescribeContent(std::cout);
      return 0;
    }
    std::ofstream out(argv[2]);
    if (!out) {
      std::cerr << "content_check: cannot write " << argv[2] << "\n";
      return 2;
    }
    engine::DescribeContent(out);
    return out ? 0 : 2;
  }
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || argv[1][0] == '-')) {
    std::cout << "usage: content_check [CONTENT_DIR] | --describe [FILE]\n";
    return argv[1][1] == '-' && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
  }
  std::string dir = argc >= 2 ? argv[1] : engine::FindContentDir();
  return engine::CheckContent(dir, std::cout);
}
