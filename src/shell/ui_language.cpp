// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ui_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdlib>
#include <memory>

#include "platform/profile_file.h"
#include "resources/string_table.h"

namespace {

// Works out which language the user wants and puts the matching Qt translators in force.
// InstallUserLanguage runs the whole path: RequestedLanguages orders the wishes, ChooseLanguage
// picks the first that can be served, and InstallLanguage swaps the translators and the hook of
// the string table. The translators sit in one static record, so each installation first undoes
// the one before.
const QString English = QStringLiteral("en");
const QString BuiltInDirectory = QStringLiteral(":/translations");

// QCoreApplication keeps only pointers to its translators, so this record owns them for as long as
// they are installed.
struct TInstalled {
  QString Code = QStringLiteral("en");
  std::unique_ptr<QTranslator> Program;
  std::unique_ptr<QTranslator> Qt;
};

TInstalled& Installed() {
  static TInstalled installed;
  return installed;
}

// "de_DE.UTF-8@euro" -> "de_DE"; "" for the C locale.
QString LocaleName(QString value) {
  value = value.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
  return value == QLatin1String("C") || value == QLatin1String("POSIX") ? QString() : value;
}

// The table texts through the installed translation; the bytes live until the next call.
const char* TranslateThroughQt(const char* context, const char* english) {
  static QByteArray text;
  const QString translated = QCoreApplication::translate(context, english);
  // Qt hands back the source text when it finds no translation, so an unchanged text is reported
  // as null.
  if (translated == QLatin1String(english)) return nullptr;
  text = translated.toUtf8();
  return text.constData();
}

}  // namespace

QStringList RequestedLanguages(const QString& explicitCode, const QString& settingsCode,
                               const std::function<QString(const char*)>& environment) {
  QStringList requested;
  for (const QString& code : {explicitCode.trimmed(), settingsCode.trimmed()})
    if (!code.isEmpty()) requested << code;
  QString locale;
  // The first variable that is set decides, even if it says "C": LC_ALL=C with LANG=de_DE ends
  // without a locale, and LANGUAGE is then not read.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = environment(variable);
    if (!locale.isEmpty()) break;
  }
  locale = LocaleName(locale);
  if (locale.isEmpty()) return requested;
  // LANGUAGE=de_AT:fr with LANG=de_DE.UTF-8 gives de_AT, fr, de_DE.
  for (const QString& code : environment("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts))
    requested << LocaleName(code);
  requested << locale;
  requested.removeAll(QString());
  return requested;
}

QStringList TranslatedLanguages() {
  QStringList codes;
  // The prefix has 7 characters and ".qm" has 3: "velkor_de.qm" is 12 long, so mid(7, 2) leaves
  // "de".
  for (const QString& file : QDir(BuiltInDirectory).entryList({QStringLiteral("velkor_*.qm")}, QDir::Files, QDir::Name))
    codes << file.mid(7, file.size() - 10);
  return codes;
}

QString ChooseLanguage(const QStringList& requested) {
  const QStringList available = TranslatedLanguages();
  for (const QString& code : requested) {
    // "de_AT" is served by "de_AT", else by "de".
    const QString full = code.section(QLatin1Char('.'), 0, 0).replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString language = full.section(QLatin1Char('_'), 0, 0).toLower();
    // English has to be tested apart from the list, as it needs no translation file; "en_GB" ahead
    // of "de" ends the search here.
    if (language == English) return English;
    if (available.contains(full)) return full;
    if (available.contains(language)) return language;
  }
  return English;
}

QString InstallLanguage(const QString& code) {
  TInstalled& installed = Installed();
  // Both leave the application before the resets below free them.
  for (auto* translator : {installed.Program.get(), installed.Qt.get()})
    if (translator) QCoreApplication::removeTranslator(translator);
  installed.Program.reset();
  installed.Qt.reset();
  // English is recorded first, so the early returns below leave a consistent state.
  installed.Code = English;
  SetTextTranslator(nullptr);
  if (code == English || !TranslatedLanguages().contains(code)) return English;

  auto program = std::make_unique<QTranslator>();
  if (!program->load(QStringLiteral("velkor_") + code, BuiltInDirectory)) return English;
  QCoreApplication::installTranslator(program.get());
  installed.Program = std::move(program);
  // Qt's own texts (the buttons of message boxes, the file dialog), where the system has them.
  auto qt = std::make_unique<QTranslator>();
  if (qt->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt.get());
    installed.Qt = std::move(qt);
  }
  installed.Code = code;
  SetTextTranslator(&TranslateThroughQt);
  return code;
}

QString CurrentLanguage() { return Installed().Code; }

QString InstallUserLanguage(const std::string& explicitCode) {
  const std::string stored = ReadProfileString(LanguageSection, LanguageKey, "", 32);
  // An unset variable makes getenv return null, which fromLocal8Bit turns into an empty string.
  const QStringList requested = RequestedLanguages(
      QString::fromStdString(explicitCode), QString::fromStdString(stored),
      [](const char* variable) { return QString::fromLocal8Bit(std::getenv(variable)); });
  return InstallLanguage(ChooseLanguage(requested));
}
