// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool_language.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <climits>
#include <string>

#include "resources/string_table.h"

namespace {

constexpr const char* Domain = "velkor-analyze";
bool Enabled = false;

// The folder of the running program, from /proc; empty when unknown.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/'));
}

// The string table's texts (the engine's messages about sound files) share the catalogue.
const char* TranslateTable(const char*, const char* english) {
  const char* translated = dgettext(Domain, english);
  return translated == english ? nullptr : translated;
}

}  // namespace

void UseUserLanguage() {
  if (!std::setlocale(LC_MESSAGES, "")) return;
  const std::string folder = ProgramFolder();
  if (folder.empty()) return;
  bindtextdomain(Domain, (folder + "/" + VELKOR_LOCALE_FROM_BIN).c_str());
  bind_textdomain_codeset(Domain, "UTF-8");
  Enabled = true;
  SetTextTranslator(&TranslateTable);
}

const char* ToolTranslation(const char* english) {
  if (!Enabled || !english || !english[0]) return english;
  return dgettext(Domain, english);
}
