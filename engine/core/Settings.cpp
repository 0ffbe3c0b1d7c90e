#include "engine/core/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

Settings::Settings(std::string path, Log& log) : path_(std::move(path)), log_(log) { Load(); }

std::string Settings::DefaultPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return (fs::path(xdg) / "dropstrike" / "settings.json").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (fs::path(home) / ".local" / "share" / "dropstrike" / "settings.json").string();
  }
  return "dropstrike-settings.json";
}

void Settings::Reload() {
  values_.clear();
  Load();
}

void Settings::Load() {
  if (path_.empty()) return;
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::string problem;
  if (!in) {
    problem = std::string("cannot be read: ") + std::strerror(errno);
  } else {
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
      problem = "is not valid JSON";
    } else if (!j.is_object()) {
      problem = "must hold a JSON object of integers";
    } else {
      for (auto& [key, value] : j.items()) {
        if (!value.is_number_integer()) {
          problem = "key \"" + key + "\" must be an integer (got " + std::string(value.type_name()) + ")";
          values_.clear();
          break;
        }
        values_[key] = value.get<int>();
      }
    }
  }
  if (problem.empty()) return;
  in.close();
  std::string aside = path_ + ".damaged";
  fs::rename(path_, aside, ec);
  log_.Error("settings file " + path_ + " " + problem + "; using defaults" +
             (ec ? " (could not move it aside: " + ec.message() + ")" : "; the damaged file was kept as " + aside));
}

int Settings::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool Settings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Settings::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[std::string(key)] = value;
  Save();
}

void Settings::DeleteAll() {
  values_.clear();
  Save();
}

void Settings::Save() {
  if (path_.empty()) return;
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) j[k] = v;
  std::string text = j.dump(2) + "\n";
  std::string problem;
  std::error_code ec;
  fs::path target(path_);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string tmp = path_ + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem = std::strerror(errno);
  } else {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
      ssize_t n = ::write(fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        problem = std::strerror(errno);
        break;
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
    if (problem.empty() && ::fsync(fd) != 0) problem = std::strerror(errno);
    ::close(fd);
    if (problem.empty() && ::rename(tmp.c_str(), path_.c_str()) != 0) problem = std::strerror(errno);
    if (!problem.empty()) ::unlink(tmp.c_str());
  }
  if (!problem.empty()) {
    if (!reportedWriteFailure_) {
      log_.Error("settings file " + path_ + " cannot be written (" + problem + "); progress is kept in memory only");
      reportedWriteFailure_ = true;
    }
  } else {
    reportedWriteFailure_ = false;
  }
}

}  // namespace engine
