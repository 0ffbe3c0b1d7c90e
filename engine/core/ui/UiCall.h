#pragma once
// Designer-wired calls: a button's content names operations to run on click ("the pause button
// calls EnableDisablePauseMenu(true) on the UIManager object"), written "Name" or "Name(argument)".
// Behaviours opt in by deriving from UiCallReceiver and listing their operations:
//
//   class UIManager : public engine::Component, public engine::UiCallReceiver {
//     bool OnUiCall(std::string_view operation, std::string_view argument) override {
//       return engine::CallUiOperation(this, operation, argument, {
//           {"OnUltiButtonClick", &UIManager::OnUltiButtonClick},
//           {"EnableDisablePauseMenu", &UIManager::EnableDisablePauseMenu}});  // takes a bool
//     }
//   };
//
// Dispatch rule: the call goes to the live behaviours of the target object that implement
// UiCallReceiver, in component order; the first one that knows the operation runs it and the
// search stops. When none does, the button logs a warning naming itself, the target and the
// operation. Operations take no argument, or one bool, int, float or string, written as text in
// the content ("true", "3", "0.5", "MainMenu"); an argument that does not read as the operation's
// type is a warning and the operation does not run.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class UiCallReceiver {
 public:
  virtual ~UiCallReceiver() = default;
  // Runs `operation` and returns true; false when this behaviour has no operation of that name.
  // A known operation whose argument does not parse returns true after logging its warning.
  virtual bool OnUiCall(std::string_view operation, std::string_view argument) = 0;
};

// Splits "Name(argument)" into its name and argument (spaces around either trimmed); "Name"
// alone has an empty argument. False for text that is neither (an unclosed bracket, no name).
bool SplitUiOperation(std::string_view text, std::string_view& name, std::string_view& argument);

namespace detail {
bool ParseUiArgument(std::string_view text, bool& out);
bool ParseUiArgument(std::string_view text, int& out);
bool ParseUiArgument(std::string_view text, float& out);
void WarnBadUiArgument(const Component& receiver, std::string_view operation, std::string_view argument,
                       const char* expected);
}  // namespace detail

// One entry of a receiver's operation table.
template <class T>
struct UiOperation {
  std::string_view name;
  void (T::*none)() = nullptr;
  void (T::*withBool)(bool) = nullptr;
  void (T::*withInt)(int) = nullptr;
  void (T::*withFloat)(float) = nullptr;
  void (T::*withString)(std::string_view) = nullptr;

  UiOperation(std::string_view n, void (T::*m)()) : name(n), none(m) {}
  UiOperation(std::string_view n, void (T::*m)(bool)) : name(n), withBool(m) {}
  UiOperation(std::string_view n, void (T::*m)(int)) : name(n), withInt(m) {}
  UiOperation(std::string_view n, void (T::*m)(float)) : name(n), withFloat(m) {}
  UiOperation(std::string_view n, void (T::*m)(std::string_view)) : name(n), withString(m) {}
};

// Runs the operation named `operation` from the table; false when the table has no such name.
template <class T>
bool CallUiOperation(T* self, std::string_view operation, std::string_view argument,
                     std::initializer_list<UiOperation<T>> table) {
  for (const UiOperation<T>& op : table) {
    if (op.name != operation) continue;
    if (op.none) {
      (self->*op.none)();
    } else if (op.withString) {
      (self->*op.withString)(argument);
    } else if (op.withBool) {
      bool v = false;
      if (detail::ParseUiArgument(argument, v)) {
        (self->*op.withBool)(v);
      } else {
        detail::WarnBadUiArgument(*self, operation, argument, "true or false");
      }
    } else if (op.withInt) {
      int v = 0;
      if (detail::ParseUiArgument(argument, v)) {
        (self->*op.withInt)(v);
      } else {
        detail::WarnBadUiArgument(*self, operation, argument, "an integer");
      }
    } else if (op.withFloat) {
      float v = 0.0f;
      if (detail::ParseUiArgument(argument, v)) {
        (self->*op.withFloat)(v);
      } else {
        detail::WarnBadUiArgument(*self, operation, argument, "a number");
      }
    }
    return true;
  }
  return false;
}

// Runs one designer-wired call, "Name" or "Name(argument)", on `target` (see the dispatch rule
// above); `caller` names the button in warnings.
void RunUiCall(GameObject* target, std::string_view operation, const Component& caller);

}  // namespace engine
