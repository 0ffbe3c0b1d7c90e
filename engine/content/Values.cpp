// JSON text to typed field values, with the problems of each value reported at its JSON path.

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/content/Loader.h"

namespace engine {

namespace {

// Makes text fit for a one-line message: control bytes, line breaks included, become '?'. The
// limit counts bytes and is tested only when another byte is waiting, so text of exactly maxLength
// bytes gets no dots, and a cut result is three bytes longer than the limit.
std::string Printable(std::string_view s, size_t maxLength) {
  std::string out;
  for (char ch : s) {
    if (out.size() >= maxLength) {
      out += "...";
      break;
    }
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the test for
    // control bytes; the cast keeps such bytes as they are.
    unsigned char c = static_cast<unsigned char>(ch);
    out += (c < 0x20 || c == 0x7f) ? '?' : ch;
  }
  return out;
}

std::string Number(double v) {
  char buf[64];
  // Whole numbers in full (a pool size of 2147483647 is not 2.14748365e+09); others to float precision.
  if (std::abs(v) < 9007199254740992.0 && v == std::floor(v)) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
  } else {
    // Infinity and NaN also land here, as neither passes the test above.
    std::snprintf(buf, sizeof buf, "%.9g", v);
  }
  return buf;
}

std::string Quote(std::string_view s) { return "\"" + Printable(s, 60) + "\""; }

// Caps the list so that messages stay readable: 15 names with a max of 12 give twelve names and ",
// ... (3 more)".
std::string ListNames(const std::vector<std::string>& names, size_t max = 12) {
  std::string s;
  for (size_t i = 0; i < names.size() && i < max; ++i) {
    if (i) s += ", ";
    s += names[i];
  }
  if (names.size() > max) s += ", ... (" + std::to_string(names.size() - max) + " more)";
  return s;
}

// The result starts with its own space and is empty when nothing is close, so callers append it
// without a check.
std::string DidYouMean(std::string_view got, const std::vector<std::string>& candidates) {
  std::string n = Nearest(got, candidates);
  return n.empty() ? std::string() : " (did you mean \"" + n + "\"?)";
}

// Falls back to the C++ name when the target type is not registered, so a message can still name
// it.
std::string TargetName(const ValueOps& ops) {
  if (const TypeDesc* d = Types().Find(ops.target)) return d->name;
  return CppName(ops.target);
}

}  // namespace

// Scans the text for depth first, then parses it. On failure it reports one error with an empty
// pointer, since no value has a path yet, leaves out as null and returns false.
bool ParseJsonText(const std::string& text, const std::string& file, Diagnostics& diag, Json& out) {
  // Content is never deeply nested; refusing absurd depths up front keeps every later step (the
  // parser's own copies of object members among them) shallow.
  constexpr int kMaxJsonDepth = 256;
  int depth = 0, line = 1;
  // Strings and comments are tracked because brackets inside them do not nest: "[[[" as a string
  // value adds no depth.
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') ++line;
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i) {
        if (text[i] == '\n') ++line;
      }
      // The loop stops on the closing star; this moves to the slash and the outer loop steps past
      // it. An unterminated comment just ends the scan.
      ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        diag.Error(file, "",
                   "invalid JSON: nested more than " + std::to_string(kMaxJsonDepth) + " levels deep at line " +
                       std::to_string(line));
        out = Json();
        return false;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Depth never drops below zero. Stray closing brackets are left for the parser to report.
      --depth;
    }
  }
  try {
    // The arguments are no callback, exceptions on, comments ignored. The scan above has to skip
    // comments for the same reason.
    out = Json::parse(text, nullptr, true, true);
    return true;
  } catch (const Json::exception& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." → keep what follows the tag.
    size_t close = what.find("] ");
    if (close != std::string::npos) what = what.substr(close + 2);
    diag.Error(file, "", "invalid JSON: " + Printable(what, 200));
  } catch (const std::exception& e) {
    diag.Error(file, "", std::string("invalid JSON: ") + Printable(e.what(), 200));
  }
  // A throwing parse never assigns out, so it would still hold whatever the caller passed in.
  out = Json();
  return false;
}

// Escapes the key as JSON Pointer requires, so a key with a slash does not read as two levels:
// base "/x" and key "a/b~c" give "/x/a~1b~0c".
std::string JoinPointer(const std::string& base, std::string_view key) {
  std::string s = base;
  s += '/';
  for (char c : key) {
    if (c == '~') {
      s += "~0";
    } else if (c == '/') {
      s += "~1";
    } else {
      s += c;
    }
  }
  return s;
}

std::string JoinPointer(const std::string& base, size_t index) { return base + "/" + std::to_string(index); }

// Finds the candidate with the fewest edits from got. The result is empty when none is close
// enough or when the best one equals got. On a tie the earlier candidate stays, because only a
// smaller distance replaces it.
std::string Nearest(std::string_view got, const std::vector<std::string>& candidates) {
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  std::string best;
  // With no usable candidate this stays above every limit, so the result is empty.
  size_t bestDistance = std::numeric_limits<size_t>::max();
  // The work grows with the product of both lengths, so long names are left out on either side.
  if (got.size() > 64) return best;
  for (const std::string& c : candidates) {
    if (c.size() > 64) continue;
    // Levenshtein distance; a difference of letter case alone costs nothing.
    std::vector<size_t> prev(c.size() + 1), cur(c.size() + 1);
    // Row zero: building the first j letters from nothing takes j insertions.
    for (size_t j = 0; j <= c.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= got.size(); ++i) {
      cur[0] = i;
      for (size_t j = 1; j <= c.size(); ++j) {
        size_t sub = prev[j - 1] + (lower(got[i - 1]) == lower(c[j - 1]) ? 0 : 1);
        cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, sub});
      }
      // After the swap prev holds the finished row, which is why the distance is read from prev
      // below. That also holds for an empty got, where the loop never runs.
      std::swap(prev, cur);
    }
    size_t d = prev[c.size()];
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  // Names of up to 8 bytes may differ by 2 edits, 9 bytes by 3, 12 bytes by 4. "helth" is one edit
  // from "health" and so finds it.
  size_t limit = std::max<size_t>(2, got.size() / 3);
  // The inequality is case-sensitive, so "Speed" still leads to "speed" although their distance is
  // 0.
  return bestDistance <= limit && best != got ? best : std::string();
}

// Goes by the first letter, not the sound.
std::string WithArticle(std::string_view noun) {
  bool vowel = !noun.empty() && std::string_view("AEIOUaeiou").find(noun[0]) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(noun);
}

std::string Summary(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    // Dumped as an integer because a double would round values above 2^53.
    case Json::value_t::number_unsigned: return j.dump();
    case Json::value_t::number_float: return Number(j.get<double>());
    case Json::value_t::string: return Quote(j.get_ref<const std::string&>());
    // Lists are described by size and objects not at all, so a large value cannot flood the
    // message.
    case Json::value_t::array: return j.empty() ? "an empty list" : "a list of " + std::to_string(j.size());
    case Json::value_t::object: return "an object";
    default: return "an unreadable value";
  }
}

// Walks the keys of the JSON, not the fields of the type, so a field that the JSON leaves out
// keeps the value it has in object. A bad key is reported and the rest are still read.
void Loader::ParseFields(const Json& obj, const TypeDesc& type, void* object, Where& w, const std::string& pointer,
                         const std::vector<std::string>& reserved) {
  if (!obj.is_object()) {
    Error(w.file, pointer, "expected an object (" + type.name + ") (got " + Summary(obj) + ")");
    return;
  }
  for (const auto& [key, value] : obj.items()) {
    // A key such as "//note" is a remark in the content and is skipped without an error.
    if (key.rfind("//", 0) == 0) continue;
    // Reserved keys belong to the caller, which passes their names so that they are not reported
    // as unknown.
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
    std::string p = JoinPointer(pointer, key);
    const FieldInfo* f = type.FindField(key);
    if (!f) {
      // A misspelt reserved key also ends up here, so those names count for the suggestion. The
      // fallback list further down shows only real fields.
      std::vector<std::string> names = reserved;
      for (const FieldInfo& fi : type.fields) names.push_back(fi.name);
      std::string hint = DidYouMean(key, names);
      if (hint.empty()) {
        std::vector<std::string> fieldNames;
        for (const FieldInfo& fi : type.fields) fieldNames.push_back(fi.name);
        hint = fieldNames.empty() ? " (" + type.name + " has no designer fields)"
                                  : " (" + type.name + " fields: " + ListNames(fieldNames) + ")";
      }
      Error(w.file, p, "unknown field " + Quote(key) + " of " + type.name + hint);
      continue;
    }
    // While the value is parsed, w.steps ends with this field; ParseRef records that path. Each
    // push needs its pop, or later fields would get a wrong path.
    w.steps.push_back({f, 0});
    ParseValue(value, *f->ops, *f, f->Address(object), w, p);
    w.steps.pop_back();
  }
}

// Checks come before the write, so a refused value leaves dst as it was. A list is the exception:
// it is emptied before its entries are read. List entries get the list's own field, so its min,
// max and hint apply to each entry.
void Loader::ParseValue(const Json& j, const ValueOps& ops, const FieldInfo& field, void* dst, Where& w,
                        const std::string& pointer) {
  auto fail = [&](const std::string& expected) {
    Error(w.file, pointer, "expected " + expected + " (got " + Summary(j) + ")");
  };
  // Both bounds are inclusive, and a bound that is not set is not tested. Reports the error
  // itself, so callers just return.
  auto checkRange = [&](double v) {
    if (field.min && v < *field.min) {
      Error(w.file, pointer, "must be >= " + Number(*field.min) + " (got " + Number(v) + ")");
      return false;
    }
    if (field.max && v > *field.max) {
      Error(w.file, pointer, "must be <= " + Number(*field.max) + " (got " + Number(v) + ")");
      return false;
    }
    return true;
  };
  // Returns false without reporting, so that each caller can name the shape it wants. It may have
  // filled part of out by then, which is why callers read into a local array and not into dst.
  auto readFloats = [&](size_t lo, size_t hi, float* out) {
    if (!j.is_array() || j.size() < lo || j.size() > hi) return false;
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return false;
      double d = j[i].get<double>();
      // Converting a double beyond the float range is undefined behaviour, so the size is tested
      // before the cast.
      if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
      out[i] = static_cast<float>(d);
    }
    return true;
  };
  const ProjectSettings& project = st_.project;

  switch (ops.kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) return fail("true or false");
      ops.setInt(dst, j.get<bool>() ? 1 : 0);
      return;

    case FieldKind::Int: {
      if (field.hint == FieldHint::LayerMask || field.hint == FieldHint::Layer) {
        std::vector<std::string> layerNames;
        for (const std::string& l : project.layers) {
          // Unnamed layer slots are no use as suggestions.
          if (!l.empty()) layerNames.push_back(l);
        }
        // Returns the layer's index, or a negative number after reporting the problem at the path
        // of that item.
        auto layerOf = [&](const Json& item, const std::string& p) -> int {
          if (!item.is_string()) {
            Error(w.file, p, "expected a layer name (got " + Summary(item) + ")");
            return -1;
          }
          const std::string& n = item.get_ref<const std::string&>();
          int index = project.LayerIndex(n);
          if (index < 0) Error(w.file, p, "unknown layer " + Quote(n) + DidYouMean(n, layerNames));
          return index;
        };
        if (field.hint == FieldHint::Layer) {
          int index = layerOf(j, pointer);
          if (index >= 0) ops.setInt(dst, index);
          return;
        }
        if (!j.is_string() && !j.is_array()) return fail("a layer name or a list of layer names");
        long long mask = 0;
        // One bad name keeps the whole mask from being stored, but the loop goes on so that every
        // bad name in the list is reported.
        bool ok = true;
        if (j.is_string()) {
          int index = layerOf(j, pointer);
          ok = index >= 0;
          if (ok) mask = 1ll << index;
        } else {
          for (size_t i = 0; i < j.size(); ++i) {
            int index = layerOf(j[i], JoinPointer(pointer, i));
            if (index < 0) {
              ok = false;
            } else {
              // Layers 0 and 3 give 1 | 8 = 9. An empty list gives 0.
              mask |= 1ll << index;
            }
          }
        }
        // Layer 31 gives 2147483648, too big for a 32-bit signed field. Going through int32_t
        // turns it into -2147483648, which has the same bits. Fields that can hold 0xffffffff take
        // the mask unchanged.
        if (ok) ops.setInt(dst, ops.maxInt < 0xffffffffll ? static_cast<long long>(static_cast<int32_t>(mask)) : mask);
        return;
      }
      long long v = 0;
      // Read as long long, 9223372036854775808 would turn negative and be reported as too small,
      // so it is caught while still unsigned.
      if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX)) {
        Error(w.file, pointer, "must be <= " + std::to_string(ops.maxInt) + " (got " + j.dump() + ")");
        return;
      } else if (j.is_number_integer()) {
        v = j.get<long long>();
      } else if (j.is_number_float() && std::isfinite(j.get<double>()) &&
                 j.get<double>() == std::floor(j.get<double>()) && std::fabs(j.get<double>()) < 9.0e18) {
        // A whole number written as 3.0 is accepted as 3, while 3.5 is refused. The 9.0e18 limit
        // keeps the cast within long long.
        v = static_cast<long long>(j.get<double>());
      } else {
        return fail("an integer");
      }
      // The limits of the C++ type come first, then those of the field, so setInt only sees
      // numbers the type can hold.
      if (v < ops.minInt) {
        Error(w.file, pointer, "must be >= " + std::to_string(ops.minInt) + " (got " + std::to_string(v) + ")");
        return;
      }
      if (v > ops.maxInt) {
        Error(w.file, pointer, "must be <= " + std::to_string(ops.maxInt) + " (got " + std::to_string(v) + ")");
        return;
      }
      if (!checkRange(static_cast<double>(v))) return;
      ops.setInt(dst, v);
      return;
    }

    case FieldKind::Float: {
      if (!j.is_number()) return fail("a number");
      double d = j.get<double>();
      if (!std::isfinite(d)) return fail("a finite number");
      // Only float fields have this limit; a double field takes any finite number.
      if (ops.type == typeid(float) && std::fabs(d) > std::numeric_limits<float>::max()) {
        Error(w.file, pointer, "too large for a float (got " + Number(d) + ")");
        return;
      }
      if (!checkRange(d)) return;
      ops.setFloat(dst, d);
      return;
    }

    case FieldKind::String: {
      if (!j.is_string()) return fail("a string");
      const std::string& s = j.get_ref<const std::string&>();
      // The field stays a plain string; the hint only demands that the project knows the name.
      if (field.hint == FieldHint::Tag && !project.HasTag(s)) {
        Error(w.file, pointer, "unknown tag " + Quote(s) + DidYouMean(s, project.tags));
        return;
      }
      if (field.hint == FieldHint::SceneName && project.SceneIndex(s) < 0) {
        Error(w.file, pointer, "no scene named " + Quote(s) + " in the build list" + DidYouMean(s, project.scenes));
        return;
      }
      *static_cast<std::string*>(dst) = s;
      return;
    }

    case FieldKind::Enum: {
      const EnumDesc* e = Types().FindEnum(ops.target);
      if (!e) return;  // reported once by the registry check
      // Gathered before the type check because both error messages list the names.
      std::vector<std::string> names;
      for (auto& [n, v] : e->values) names.push_back(n);
      if (!j.is_string()) return fail("one of " + ListNames(names, 24));
      const std::string& s = j.get_ref<const std::string&>();
      for (auto& [n, v] : e->values) {
        // The match is case-sensitive. A name with the wrong case is refused, but the message
        // suggests the right one.
        if (n == s) {
          ops.setInt(dst, v);
          return;
        }
      }
      Error(w.file, pointer,
            "expected one of " + ListNames(names, 24) + " (got " + Quote(s) + ")" + DidYouMean(s, names));
      return;
    }

    case FieldKind::Vec2: {
      float f[2];
      if (!readFloats(2, 2, f)) return fail("[x, y]");
      *static_cast<Vec2*>(dst) = Vec2(f[0], f[1]);
      return;
    }
    case FieldKind::Vec3: {
      float f[3];
      if (!readFloats(3, 3, f)) return fail("[x, y, z]");
      *static_cast<Vec3*>(dst) = Vec3(f[0], f[1], f[2]);
      return;
    }
    case FieldKind::Rotation: {
      float f[3];
      if (!readFloats(3, 3, f)) return fail("Euler degrees [x, y, z]");
      *static_cast<Quat*>(dst) = Euler(Vec3(f[0], f[1], f[2]));
      return;
    }
    case FieldKind::Color: {
      // Alpha starts at 1, which stays when the list has three numbers or the text has six digits.
      float f[4] = {0, 0, 0, 1};
      if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // Every digit is checked first because std::stoi throws on text that does not start with a
        // number and ignores trailing letters.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
                    return std::isxdigit(static_cast<unsigned char>(c));
                  });
        if (!ok) return fail("a colour [r, g, b], [r, g, b, a] or \"#rrggbb\" / \"#rrggbbaa\"");
        // "#ff8000" is read in pairs at offsets 1, 3 and 5, giving 1, about 0.502 and 0. The loop
        // stops at i = 3, as 7 < 7 fails; with nine characters that step reads alpha.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
          f[i] = static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
        }
      } else if (!readFloats(3, 4, f)) {
        return fail("a colour [r, g, b], [r, g, b, a] or \"#rrggbb\" / \"#rrggbbaa\"");
      }
      *static_cast<Vec4*>(dst) = Vec4(f[0], f[1], f[2], f[3]);
      return;
    }

    case FieldKind::List: {
      if (!j.is_array()) return fail("a list");
      // A wrong count is reported, but the entries are still read so that their own problems show
      // up in the same run.
      if (static_cast<long long>(j.size()) < field.minCount) {
        Error(w.file, pointer,
              "needs at least " + std::to_string(field.minCount) + " entries (got " + std::to_string(j.size()) + ")");
      }
      // A negative maxCount means no upper limit.
      if (field.maxCount >= 0 && static_cast<long long>(j.size()) > field.maxCount) {
        Error(w.file, pointer,
              "takes at most " + std::to_string(field.maxCount) + " entries (got " + std::to_string(j.size()) + ")");
      }
      // Done while w.steps still names the list itself, before any entry index is added. Without a
      // tree ParseRef records nothing, so there is nothing to clear.
      if (w.tree) ClearRefsUnder(*w.tree, w.node, w.component, w.steps);
      // Emptying the list first gives fresh entries. Otherwise a struct entry would keep old
      // values for the fields its JSON leaves out.
      ops.resize(dst, 0);
      ops.resize(dst, j.size());
      for (size_t i = 0; i < j.size(); ++i) {
        // An entry's step has no field, only its index, which tells it apart from the field steps
        // pushed by ParseFields.
        w.steps.push_back({nullptr, i});
        ParseValue(j[i], *ops.element, field, ops.at(dst, i), w, JoinPointer(pointer, i));
        w.steps.pop_back();
      }
      return;
    }

    case FieldKind::Struct: {
      const TypeDesc& s = Types().StructOf(ops);
      // Calls back into ParseFields with no reserved names. w.steps already ends with this field,
      // so nested fields extend the same path.
      ParseFields(j, s, dst, w, pointer, {});
      return;
    }

    case FieldKind::ObjectRef:
    // No dst is passed: a reference to an object is recorded for later and not written here.
    case FieldKind::ComponentRef: ParseRef(j, ops, field, w, pointer); return;

    case FieldKind::RecordRef:
    case FieldKind::TemplateRef:
    case FieldKind::AssetRef: ParseNamed(j, ops, field, dst, w, pointer); return;
  }
}

// Checks the form of the path and queues it in w.tree->pending without looking up the object.
// Whether the target exists or has the right type is not tested here.
void Loader::ParseRef(const Json& j, const ValueOps& ops, const FieldInfo& /*field*/, Where& w,
                      const std::string& pointer) {
  if (!w.tree) {
    Error(w.file, pointer, "references to objects belong to templates and scenes");
    return;
  }
  // Comes before the checks on the value, so null and an empty path also drop a reference recorded
  // earlier for this field.
  ClearRefsUnder(*w.tree, w.node, w.component, w.steps);
  if (j.is_null()) return;
  if (!j.is_string()) {
    std::string what = ops.kind == FieldKind::ObjectRef ? "an object path"
                                                        : "a path to " + WithArticle(TargetName(ops)) + " component";
    Error(w.file, pointer, "expected " + what + " (got " + Summary(j) + ")");
    return;
  }
  const std::string& s = j.get_ref<const std::string&>();
  if (s.empty()) return;
  // The entry keeps the address of ops, so that description has to outlive the pending list.
  w.tree->pending.push_back({w.node, w.component, w.steps, &ops, s, pointer});
}

// Looks the name up in st_ at once, so whatever a value names must already be there. Null and an
// empty name both store a null pointer; an unknown name is reported and leaves dst alone.
void Loader::ParseNamed(const Json& j, const ValueOps& ops, const FieldInfo& /*field*/, void* dst, Where& w,
                        const std::string& pointer) {
  const AssetKindDesc* kind = nullptr;
  std::string what;
  if (ops.kind == FieldKind::RecordRef) {
    what = "the name of " + WithArticle(TargetName(ops)) + " record";
  } else if (ops.kind == FieldKind::TemplateRef) {
    what = "a template name";
  } else {
    // Set only for assets. The code after the record and template branches relies on it, and both
    // of those branches return.
    kind = Types().FindAssetKind(ops.target);
    if (!kind) return;  // reported once by the registry check
    what = "the name of " + WithArticle(kind->name);
  }
  if (j.is_null()) {
    ops.setPtr(dst, nullptr);
    return;
  }
  if (!j.is_string()) {
    Error(w.file, pointer, "expected " + what + " (got " + Summary(j) + ")");
    return;
  }
  const std::string& name = j.get_ref<const std::string&>();
  if (name.empty()) {
    ops.setPtr(dst, nullptr);
    return;
  }
  if (ops.kind == FieldKind::RecordRef) {
    auto it = st_.records.find(name);
    if (it == st_.records.end()) {
      std::vector<std::string> names;
      for (auto& [n, r] : st_.records) names.push_back(n);
      Error(w.file, pointer, "no record named " + Quote(name) + DidYouMean(name, names));
      return;
    }
    const Record* r = it->second.record.get();
    // The name exists but the record may be of another type; the message then gives the type found
    // next to the one wanted.
    if (!ops.accepts(r)) {
      Error(w.file, pointer,
            "expected " + what + " (got " + Quote(name) + ", " +
                WithArticle(it->second.type ? it->second.type->name : "?") + ")");
      return;
    }
    // The field gets a bare pointer while st_.records keeps ownership, so the record must live as
    // long as the field uses it.
    ops.setPtr(dst, r);
    return;
  }
  if (ops.kind == FieldKind::TemplateRef) {
    auto it = st_.templates.find(name);
    if (it == st_.templates.end()) {
      std::vector<std::string> names;
      for (auto& [n, t] : st_.templates) names.push_back(n);
      Error(w.file, pointer, "no template named " + Quote(name) + DidYouMean(name, names));
      return;
    }
    ops.setPtr(dst, it->second.get());
    return;
  }
  auto& assets = st_.assets[kind->type];
  // Loaded assets are searched before built-in ones, so a loaded asset wins when both have the
  // same name.
  auto it = assets.find(name);
  if (it != assets.end()) {
    ops.setPtr(dst, it->second.get());
    return;
  }
  if (kind->builtin) {
    if (const void* a = kind->builtin(name)) {
      ops.setPtr(dst, a);
      return;
    }
  }
  // Suggestions come from the loaded assets only; built-in names can be looked up but are not
  // listed here.
  std::vector<std::string> names;
  for (auto& [n, a] : assets) names.push_back(n);
  Error(w.file, pointer, "no " + kind->name + " named " + Quote(name) + DidYouMean(name, names));
}

}  // namespace engine
