#include "engine/content/Diagnostics.h"

#include <ostream>

namespace engine {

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
  items_.push_back({std::move(file), std::move(path), std::move(message)});
}

void Diagnostics::Print(std::ostream& out) const {
  for (const Diagnostic& d : items_) out << d.ToString() << '\n';
}

}  // namespace engine
