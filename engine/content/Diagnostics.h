#pragma once
// Content problems, collected so that every one of them is reported at once.
// Each reads "file: /json/pointer: what was expected (got what)", e.g.
//   content/records/enemies.json: /entries/2/poolSize: must be >= 1 (got 0)
// What content puts into a diagnostic is made safe for a terminal as it is recorded: control
// characters are escaped (\u001b), long quoted pieces cut to 60 bytes and "...", and each part
// of the line kept short, whatever the loader that reported it quoted.

#include <iosfwd>
#include <string>
#include <vector>

namespace engine {

struct Diagnostic {
  std::string file;  // as shown: "content/records/enemies.json"
  std::string path;  // JSON pointer inside the file ("" for the whole file)
  std::string message;
  std::string ToString() const;
};

class Diagnostics {
 public:
  void Error(std::string file, std::string path, std::string message);
  const std::vector<Diagnostic>& All() const { return items_; }
  bool Empty() const { return items_.empty(); }
  size_t Count() const { return items_.size(); }
  // One line per problem.
  void Print(std::ostream& out) const;
  void Clear() { items_.clear(); }

 private:
  std::vector<Diagnostic> items_;
};

}  // namespace engine
