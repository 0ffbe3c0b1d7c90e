#pragma once
// Record: a data record, a plain struct of designer values loaded from content/records/. Records
// are loaded once per run and shared by reference by every scene: a component field `T* stats`
// points at the one loaded record, and in-memory changes last until exit. The game makes working
// copies with the copy constructor and new, empty records with the default constructor (every
// field at its default); those belong to whoever made them.
//
//   struct PlayerStatsScriptable : engine::Record {
//     static void DescribeFields(engine::TypeBuilder<PlayerStatsScriptable>& r);
//     int health = 250;
//   };
//   // registered once by its module: engine::Types().RegisterRecord<PlayerStatsScriptable>();

#include <string>
#include <string_view>
#include <utility>

namespace engine {

template <class T>
class TypeBuilder;

class Record {
 public:
  Record() = default;
  Record(const Record&) = default;
  Record& operator=(const Record&) = default;
  virtual ~Record() = default;

  // The record's name in content (its file's stem or its "name" key); empty for records made in code.
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

}  // namespace engine
