#pragma once
// A problem found in an asset file (content/models/, content/sounds/): its JSON path and what
// was expected. The asset loaders turn these into content diagnostics with the file's name.

#include <string>

namespace engine {

struct AssetProblem {
  std::string path;
  std::string message;
};

}  // namespace engine
