// Machine files: JSON text -> AnimatorControllerDesc, with a JSON path on every problem.

#include <nlohmann/json.hpp>

#include <initializer_list>

#include "engine/core/anim/AnimatorController.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Supplies the "(got ...)" part of the messages. nlohmann keeps signed, unsigned and floating
// numbers apart, but a file's author sees only "a number".
const char* TypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    default: return "a value";
  }
}

// Typed access to the keys of one JSON object at a time. A missing optional key leaves the
// caller's variable at the default it already had; a value of the wrong type does the same and
// adds a problem. Problems are collected rather than thrown, so a single pass can report many of
// them. It keeps a reference to the caller's vector, which must outlive it.
class Reader {
 public:
  explicit Reader(std::vector<AnimatorProblem>& problems) : problems_(problems) {}

  void Problem(const std::string& path, std::string message) { problems_.push_back({path, std::move(message)}); }
  // Compares with the count taken at construction, so problems already in the caller's vector do
  // not make this parse fail.
  bool Failed() const { return problems_.size() != start_; }

  // Callers go on to the keys only when this returns true: CheckKeys uses it.key(), which nlohmann
  // permits only for iterators over objects.
  bool ExpectObject(const Json& j, const std::string& path) {
    if (j.is_object()) return true;
    Problem(path, std::string("must be an object (got ") + TypeName(j) + ")");
    return false;
  }

  // Reports keys outside `known` (keys starting with "//" are comments).
  void CheckKeys(const Json& j, const std::string& path, std::initializer_list<const char*> known) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      // Searching backwards from position 0 can match only at the very front, so "//note" is
      // skipped while "a//b" is still checked.
      if (key.rfind("//", 0) == 0) continue;
      bool ok = false;
      for (const char* k : known) ok = ok || key == k;
      if (!ok) {
        std::string list;
        for (const char* k : known) {
          if (!list.empty()) list += ", ";
          list += k;
        }
        Problem(path + "/" + key, "unknown key (a typo?); expected one of: " + list);
      }
    }
  }

  // Paths grow by "/" and the key: "/states/2" with "clip" gives "/states/2/clip". The root's own
  // path is empty, so its keys come out as "/defaultState".
  void String(const Json& j, const std::string& path, const char* key, std::string& out, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
      if (required) Problem(path + "/" + key, "is required (a string)");
      return;
    }
    if (!it->is_string()) {
      Problem(path + "/" + key, std::string("must be a string (got ") + TypeName(*it) + ")");
      return;
    }
    out = it->get<std::string>();
  }

  // True only when a number was stored. That lets a caller tell "absent or unusable" from a value
  // that happens to equal the default, as ReadTransition does for exitTime.
  bool Float(const Json& j, const std::string& path, const char* key, float& out, bool required = false) {
    auto it = j.find(key);
    if (it == j.end()) {
      if (required) Problem(path + "/" + key, "is required (a number)");
      return false;
    }
    if (!it->is_number()) {
      Problem(path + "/" + key, std::string("must be a number (got ") + TypeName(*it) + ")");
      return false;
    }
    out = it->get<float>();
    return true;
  }

  void Bool(const Json& j, const std::string& path, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_boolean()) {
      Problem(path + "/" + key, std::string("must be a bool (got ") + TypeName(*it) + ")");
      return;
    }
    out = it->get<bool>();
  }

  // Null means either a missing key or a wrong type, and only the wrong type is reported here;
  // callers that require the array test contains() to report the missing key. The pointer refers
  // into j, so it lasts only as long as the parsed document.
  const Json* Array(const Json& j, const std::string& path, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    if (!it->is_array()) {
      Problem(path + "/" + key, std::string("must be an array (got ") + TypeName(*it) + ")");
      return nullptr;
    }
    return &*it;
  }

  void Vec2Value(const Json& j, const std::string& path, const char* key, Vec2& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // The order of the tests matters: the elements may be indexed only once the value is known to
    // be an array of exactly two.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
      Problem(path + "/" + key, std::string("must be an array of 2 numbers (got ") + TypeName(*it) + ")");
      return;
    }
    out = Vec2((*it)[0].get<float>(), (*it)[1].get<float>());
  }

 private:
  std::vector<AnimatorProblem>& problems_;
  // Must stay declared after problems_: members are initialised in declaration order, and this one
  // reads through that reference.
  size_t start_ = problems_.size();
};

// The type is settled before the default, because p.kind decides whether the default is read as a
// number, read as a bool or refused.
void ReadParameter(Reader& r, const Json& j, const std::string& at, AnimatorParameterDesc& p) {
  if (!r.ExpectObject(j, at)) return;
  r.CheckKeys(j, at, {"name", "type", "default"});
  r.String(j, at, "name", p.name, true);
  std::string type;
  r.String(j, at, "type", type, true);
  if (type == "trigger") {
    p.kind = AnimatorParameterKind::Trigger;
  } else if (type == "float") {
    p.kind = AnimatorParameterKind::Float;
  } else if (type == "bool") {
    p.kind = AnimatorParameterKind::Bool;
  } else if (j.contains("type") && j["type"].is_string()) {
    // Reached only for a string that names no kind. A missing or non-string type was already
    // reported by String() and would otherwise get a second problem. The contains() test also has
    // to precede j["type"], since operator[] on a const object requires the key to exist.
    r.Problem(at + "/type", "must be \"trigger\", \"float\" or \"bool\" (got \"" + type + "\")");
  }
  if (j.contains("default")) {
    if (p.kind == AnimatorParameterKind::Float) {
      r.Float(j, at, "default", p.defaultFloat);
    } else if (p.kind == AnimatorParameterKind::Bool) {
      r.Bool(j, at, "default", p.defaultBool);
    } else {
      r.Problem(at + "/default", "a trigger has no default (it starts cleared)");
    }
  }
}

// Checks shape and types only: the numbers are stored as given, without a range check, and clip or
// parameter names are not looked up.
void ReadState(Reader& r, const Json& j, const std::string& at, AnimatorStateDesc& s) {
  if (!r.ExpectObject(j, at)) return;
  r.CheckKeys(j, at, {"name", "clip", "length", "loop", "speed", "events", "blend"});
  r.String(j, at, "name", s.name, true);
  r.String(j, at, "clip", s.clip, false);
  r.Float(j, at, "length", s.length, true);
  r.Bool(j, at, "loop", s.loop);
  r.Float(j, at, "speed", s.speed);
  if (const Json* events = r.Array(j, at, "events")) {
    for (size_t i = 0; i < events->size(); ++i) {
      std::string eat = at + "/events/" + std::to_string(i);
      const Json& e = (*events)[i];
      AnimationEventDesc ev;
      if (r.ExpectObject(e, eat)) {
        r.CheckKeys(e, eat, {"function", "time"});
        r.String(e, eat, "function", ev.function, true);
        r.Float(e, eat, "time", ev.time, true);
      }
      // Added even when the element was malformed, so event i still corresponds to element i of
      // the JSON array. The blend clips and the conditions keep the same rule.
      s.events.push_back(std::move(ev));
    }
  }
  auto blend = j.find("blend");
  if (blend != j.end()) {
    std::string bat = at + "/blend";
    if (r.ExpectObject(*blend, bat)) {
      r.CheckKeys(*blend, bat, {"x", "y", "clips"});
      r.String(*blend, bat, "x", s.blendX, true);
      r.String(*blend, bat, "y", s.blendY, true);
      const Json* clips = r.Array(*blend, bat, "clips");
      // Array() has already reported a "clips" of the wrong type, so only a truly absent key is
      // reported here. An empty array is accepted.
      if (!clips && !blend->contains("clips")) r.Problem(bat + "/clips", "is required (an array of clips)");
      if (clips) {
        for (size_t i = 0; i < clips->size(); ++i) {
          std::string cat = bat + "/clips/" + std::to_string(i);
          const Json& c = (*clips)[i];
          BlendClipDesc clip;
          if (r.ExpectObject(c, cat)) {
            r.CheckKeys(c, cat, {"clip", "position"});
            r.String(c, cat, "clip", clip.clip, true);
            r.Vec2Value(c, cat, "position", clip.position);
          }
          s.blendClips.push_back(std::move(clip));
        }
      }
    }
  }
}

void ReadTransition(Reader& r, const Json& j, const std::string& at, AnimatorTransitionDesc& t) {
  if (!r.ExpectObject(j, at)) return;
  r.CheckKeys(j, at, {"from", "to", "trigger", "exitTime", "duration", "canTransitionToSelf", "conditions"});
  r.String(j, at, "from", t.from, false);
  r.String(j, at, "to", t.to, true);
  r.String(j, at, "trigger", t.trigger, false);
  // The presence of the key is the switch: "exitTime": 0 turns the exit time on with value 0,
  // while leaving the key out turns it off.
  t.hasExitTime = r.Float(j, at, "exitTime", t.exitTime);
  r.Float(j, at, "duration", t.duration);
  r.Bool(j, at, "canTransitionToSelf", t.canTransitionToSelf);
  if (const Json* conditions = r.Array(j, at, "conditions")) {
    for (size_t i = 0; i < conditions->size(); ++i) {
      std::string cat = at + "/conditions/" + std::to_string(i);
      const Json& c = (*conditions)[i];
      AnimatorConditionDesc cd;
      if (r.ExpectObject(c, cat)) {
        r.CheckKeys(c, cat, {"parameter", "op", "threshold"});
        r.String(c, cat, "parameter", cd.parameter, true);
        std::string op;
        r.String(c, cat, "op", op, true);
        // A new operator needs a row here and its name in the message below, which is written out
        // by hand.
        static const std::pair<const char*, AnimatorConditionOp> kOps[] = {
            {"greater", AnimatorConditionOp::Greater}, {"less", AnimatorConditionOp::Less},
            {"equals", AnimatorConditionOp::Equals},   {"notEqual", AnimatorConditionOp::NotEqual},
            {"true", AnimatorConditionOp::IsTrue},     {"false", AnimatorConditionOp::IsFalse}};
        bool found = false;
        for (auto& [name, value] : kOps) {
          if (op == name) {
            cd.op = value;
            found = true;
          }
        }
        // Limited to strings for the same reason as a parameter's type: String() has covered the
        // other cases. cd.op then keeps its default, and the added problem makes the whole parse
        // fail.
        if (!found && c.contains("op") && c["op"].is_string()) {
          r.Problem(
              cat + "/op",
              "must be \"greater\", \"less\", \"equals\", \"notEqual\", \"true\" or \"false\" (got \"" + op + "\")");
        }
        // Read for every operator and never required, so "true" and "false" conditions may simply
        // leave it out.
        r.Float(c, cat, "threshold", cd.threshold);
      }
      t.conditions.push_back(std::move(cd));
    }
  }
}

}  // namespace

// Returns true only if this call added no problem. On false, out may be partly filled and should
// not be used. Entries are appended to the lists in out, so pass a fresh description: the indices
// in the problem paths count the JSON elements and match the lists only if those started empty.
bool ParseAnimatorController(std::string_view jsonText, AnimatorControllerDesc& out,
                             std::vector<AnimatorProblem>& problems) {
  Json root = Json::parse(jsonText.begin(), jsonText.end(), nullptr, /*allow_exceptions=*/false,
                          /*ignore_comments=*/true);
  if (root.is_discarded()) {
    // Find where: parse again with exceptions only to read the position from the message.
    std::string message = "is not valid JSON";
    // Both parses must use the same comment setting, or this one could stop at a different place
    // from the first.
    try {
      Json ignored = Json::parse(jsonText.begin(), jsonText.end(), nullptr, true, true);
      (void)ignored;
    } catch (const Json::parse_error& e) {
      message += " (byte " + std::to_string(e.byte) + ")";
    }
    problems.push_back({"", message});
    return false;
  }
  Reader r(problems);
  if (!r.ExpectObject(root, "")) return false;
  r.CheckKeys(root, "", {"defaultState", "parameters", "states", "transitions"});
  r.String(root, "", "defaultState", out.defaultState, false);
  if (const Json* params = r.Array(root, "", "parameters")) {
    for (size_t i = 0; i < params->size(); ++i) {
      // The entry is created first and filled in place, so even a rejected element takes up its
      // index.
      out.parameters.emplace_back();
      ReadParameter(r, (*params)[i], "/parameters/" + std::to_string(i), out.parameters.back());
    }
  }
  const Json* states = r.Array(root, "", "states");
  if (!states && !root.contains("states")) r.Problem("/states", "is required (an array of states)");
  if (states) {
    for (size_t i = 0; i < states->size(); ++i) {
      out.states.emplace_back();
      ReadState(r, (*states)[i], "/states/" + std::to_string(i), out.states.back());
    }
  }
  if (const Json* transitions = r.Array(root, "", "transitions")) {
    for (size_t i = 0; i < transitions->size(); ++i) {
      out.transitions.emplace_back();
      ReadTransition(r, (*transitions)[i], "/transitions/" + std::to_string(i), out.transitions.back());
    }
  }
  return !r.Failed();
}

}  // namespace engine
