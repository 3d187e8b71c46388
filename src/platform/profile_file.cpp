// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/profile_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>


namespace {

// A settings file is a few kilobytes. Anything far larger, or with NUL bytes,
// is not one of ours: read it as empty and never rewrite it.
constexpr std::uintmax_t MaxProfileBytes = 1 << 20;

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Trim(const std::string& s) {
  size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  size_t end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

// The file's lines, or false when it exists but is not a usable settings file.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > MaxProfileBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (content.find('\0') != std::string::npos) return false;
  // Some editors start a UTF-8 file with a byte-order mark; it is not part of the first line.
  if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
  std::istringstream stream(content);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return true;
}

// Section name of a "[name]" line, or false.
bool SectionOf(const std::string& line, std::string& name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// Key and value of a "key=value" line, or false.
bool KeyOf(const std::string& line, std::string& key, std::string& value) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  return !key.empty() && key[0] != ';';
}

// Through the safe writer: a failed write leaves the file as it was. A
// linked settings file is rewritten where it lives (the link stays); one its
// owner made read-only is left as it is; a replaced file keeps its permissions.
TSaveOutcome ReplaceFile(const std::string& path, const std::vector<std::string>& lines) {
  std::filesystem::path target(path);
  std::error_code ec;
  if (std::filesystem::is_symlink(target, ec)) {
    std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
    if (ec) return {TSaveResult::CreateFailed, ec.value()};
    target = resolved;
  }
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string text;
  for (const std::string& line : lines) text.append(line).push_back('\n');
  return SaveBytesSafely(target.string(), text);
}

// Puts `key=value` into [section]: replaces the key, or inserts it after the
// section's last key, or appends the section.
void SetLine(std::vector<std::string>& lines, const std::string& section, const std::string& key,
             const std::string& value) {
  std::string newLine = key + "=" + value;
  bool inSection = false, sawSection = false;
  size_t insertAt = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name, k, v;
    if (SectionOf(lines[i], name)) {
      if (inSection) break;  // end of our section
      inSection = SameName(name, section);
      if (inSection) {
        sawSection = true;
        insertAt = i + 1;
      }
    } else if (inSection) {
      if (KeyOf(lines[i], k, v) && SameName(k, key)) {
        lines[i] = newLine;
        return;
      }
      if (!Trim(lines[i]).empty()) insertAt = i + 1;
    }
  }
  if (sawSection) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
  } else {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
    lines.push_back("[" + section + "]");
    lines.push_back(newLine);
  }
}

}  // namespace

std::string SettingsFilePath() {
  if (const char* ini = std::getenv("VELKOR_INI"); ini && *ini) return ini;
  std::string dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    dir = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = std::string(home) + "/.config";
  } else {
    dir = ".";
  }
  return dir + "/velkor.ini";
}

std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& defaultText,
                              size_t bufferChars, const std::string& path) {
  std::string result = defaultText;
  std::vector<std::string> lines;
  if (ReadLines(path, lines)) {
    bool inSection = false;
    for (const std::string& line : lines) {
      std::string name, k, v;
      if (SectionOf(line, name)) {
        inSection = SameName(name, section);
      } else if (inSection && KeyOf(line, k, v) && SameName(k, key)) {
        result = v;
        break;
      }
    }
  }
  if (bufferChars > 0 && result.size() > bufferChars - 1) result.resize(bufferChars - 1);
  return result;
}

bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& path) {
  return WriteProfileStrings({{section, key, value}}, path).Ok();
}

TSaveOutcome WriteProfileStrings(const std::vector<TProfileEntry>& entries, const std::string& path) {
  std::vector<std::string> lines;
  // Not one of ours (far too large, NUL bytes, no regular file): never rewritten.
  if (!ReadLines(path, lines)) return {TSaveResult::CreateFailed, EINVAL};
  for (const TProfileEntry& entry : entries) SetLine(lines, entry.Section, entry.Key, entry.Value);
  return ReplaceFile(path, lines);
}

int32_t ParseLeadingInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int32_t ReadProfileInt(const std::string& section, const std::string& key, const std::string& defaultText,
                       size_t bufferChars, const std::string& path) {
  return ParseLeadingInt(ReadProfileString(section, key, defaultText, bufferChars, path));
}
