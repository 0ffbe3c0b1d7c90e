/*
 * Runs an operation written as text, such as Name or Name(argument), on a target object. RunUiCall
 * splits the text with SplitUiOperation and offers the name and argument to the target's
 * components in order, until one accepts. The ParseUiArgument overloads turn an argument into a
 * bool, int or float, and WarnBadUiArgument reports one that doesn't convert. Calls that can't be
 * carried out end in a logged warning that gives the object's path.
 */
#include "engine/core/ui/UiCall.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

std::string PathOf(const GameObject& o) {
  std::string path = o.name;
  // Prepends while climbing, so the path reads from the root down, as in Root/Panel/Button.
  for (const Transform* p = o.transform().Parent(); p; p = p->Parent()) path = p->gameObject().name + "/" + path;
  return path;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

namespace detail {

bool ParseUiArgument(std::string_view text, bool& out) {
  text = Trimmed(text);
  if (text == "true" || text == "1") {
    out = true;
    return true;
  }
  if (text == "false" || text == "0") {
    out = false;
    return true;
  }
  return false;
}

bool ParseUiArgument(std::string_view text, int& out) {
  text = Trimmed(text);
  // std::from_chars accepts a leading minus but not a plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be used up, so "12px" fails. out may already hold 12 by then, so callers
  // should read it only on true.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseUiArgument(std::string_view text, float& out) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // std::from_chars also reads "inf" and "nan"; the finite test refuses them.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(out);
}

void WarnBadUiArgument(const Component& receiver, std::string_view operation, std::string_view argument,
                       const char* expected) {
  receiver.log().Warning("'" + PathOf(receiver.gameObject()) + "': operation '" + std::string(operation) + "' needs " +
                         expected + " as its argument (got '" + std::string(argument) + "')");
}

}  // namespace detail

// name and argument are views into text, so they last no longer than it does. "Name" and "Name()"
// both give an empty argument.
bool SplitUiOperation(std::string_view text, std::string_view& name, std::string_view& argument) {
  text = Trimmed(text);
  const size_t open = text.find('(');
  if (open == std::string_view::npos) {
    name = text;
    argument = {};
    return !name.empty() && text.find(')') == std::string_view::npos;
  }
  if (text.back() != ')') return false;
  name = Trimmed(text.substr(0, open));
  // Runs from the first '(' to the final ')', so inner brackets stay in the argument: "Add(f(2))"
  // gives "f(2)". For "Add(5)" the length is 6 - 3 - 2 = 1.
  argument = Trimmed(text.substr(open + 1, text.size() - open - 2));
  return !name.empty();
}

void RunUiCall(GameObject* target, std::string_view operation, const Component& caller) {
  std::string_view name, argument;
  if (!SplitUiOperation(operation, name, argument)) {
    caller.log().Warning("Button '" + PathOf(caller.gameObject()) + "': '" + std::string(operation) +
                         "' is not an operation (write Name or Name(argument))");
    return;
  }
  if (!target) {
    caller.log().Warning("Button '" + PathOf(caller.gameObject()) + "': the call to '" + std::string(name) +
                         "' has no target object");
    return;
  }
  const auto components = target->Components();
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* receiver = dynamic_cast<UiCallReceiver*>(c)) {
      // A receiver that returns false passes the call on to the next component; the first true
      // ends the search, so component order matters when two know the same name.
      if (receiver->OnUiCall(name, argument)) return;
    }
  }
  caller.log().Warning("Button '" + PathOf(caller.gameObject()) + "': no live behaviour on '" + PathOf(*target) +
                       "' handles '" + std::string(name) + "'");
}

}  // namespace engine
