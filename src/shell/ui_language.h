// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language of the window: which one the user asks for, and the Qt
// translators that put it in place. English is the written text of the tables
// and needs no translator; a language without a translation falls back to it.

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

// The languages the user asks for, best first, as a Linux desktop reads them:
// the explicit code (velkor --lang), the [Language] Code of the settings file,
// then LANGUAGE (a colon list), then the first of LC_ALL, LC_MESSAGES and LANG.
// As gettext does, LANGUAGE counts only while that locale is not "C"/"POSIX".
// `environment` reads a variable (empty when unset).
QStringList RequestedLanguages(const QString& explicitCode, const QString& settingsCode,
                               const std::function<QString(const char*)>& environment);

// The first of `requested` that has a translation ("de_DE.UTF-8" finds "de"),
// or "en" when an English one or none comes first.
QString ChooseLanguage(const QStringList& requested);

// The languages with a translation built into the program ("de", "fr", ...).
QStringList TranslatedLanguages();

// Installs the translation of `code` (from ChooseLanguage) into the running
// application, Qt's own dialog texts included, and routes the tables through
// it; "en" (or an unknown code) removes any and restores the written texts.
// Returns the language in force.
QString InstallLanguage(const QString& code);

// The language in force ("en" until InstallLanguage chose another).
QString CurrentLanguage();

// The settings file's own section for the language.
inline constexpr const char* LanguageSection = "Language";
inline constexpr const char* LanguageKey = "Code";

// Installs the language the user asks for; `explicitCode` is --lang's (may be empty).
QString InstallUserLanguage(const std::string& explicitCode);
