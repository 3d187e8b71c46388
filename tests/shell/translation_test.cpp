// SPDX-License-Identifier: GPL-3.0-or-later
// The window in each language it is translated into, as a German or French
// user meets it: the language the desktop asks for, every table text
// translated with its printf conversions intact, no two mnemonics alike in a
// menu or dialog, every dialog text whole inside its control; and English
// exactly as written, to the pixel.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTranslator>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/profile_file.h"
#include "resources/accelerator_table.h"
#include "resources/dialog_templates.h"
#include "resources/menu_table.h"
#include "resources/string_table.h"
#include "dialogs/analysis_options_dialog.h"
#include "dialogs/channel_dialog.h"
#include "dialogs/device_dialog.h"
#include "dialogs/dialog_fixture.h"
#include "dialogs/display_dialog.h"
#include "dialogs/markers_dialog.h"
#include "dialogs/options_commands.h"
#include "dialogs/overlap_dialog.h"
#include "dialogs/scaling_dialog.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/smoothing_dialog.h"
#include "dialogs/speed_dialog.h"
#include "dialogs/trigger_dialog.h"
#include "shell/export_dialog.h"
#include "shell/help_window.h"
#include "shell/menu_builder.h"
#include "shell/ui_language.h"

namespace {

// The codes double as parts of resource names: "de" stands for velkor_de.qm and
// velkor_help_de.html, so a code added here makes the tests below demand both. English is left out
// because it is the source text, with no .qm to load.
const std::vector<QString> Translated = {QStringLiteral("de"), QStringLiteral("fr")};

// Every language the window shows, English first.
std::vector<QString> AllLanguages() {
  // English goes first so that loops over this list start from the written texts before a
  // translator is installed.
  std::vector<QString> all = {QStringLiteral("en")};
  all.insert(all.end(), Translated.begin(), Translated.end());
  return all;
}

// The printf conversions of a text, in order ("%ld", "%5.1f", "%%").
QStringList Conversions(const QString& text) {
  // Flags, width, precision and length are optional, so "%5.1f" matches as width 5, precision .1
  // and letter f, and "%%" through the final character class. A space is not among the flags: "50
  // % de" holds no conversion here.
  static const QRegularExpression conversion(QStringLiteral("%[-+#0]*\\d*(?:\\.\\d+)?(?:ll|l|h)?[diouxXeEfgGcs%]"));
  QStringList found;
  // Matching resumes after the end of the previous match, so "%%d" yields "%%" alone and not a
  // "%d" from its second half.
  for (auto it = conversion.globalMatch(text); it.hasNext();) found << it.next().captured();
  return found;
}

// The mnemonic letter of a text ("Da&tei" -> 'T'), or 0.
int Mnemonic(const QString& text) {
  // Qt answers with Alt plus the letter, or an empty sequence when the text marks none; key()
  // drops the Alt, leaving a plain Qt::Key value that can be compared with the accelerator
  // letters.
  const QKeySequence key = QKeySequence::mnemonic(text);
  return key.isEmpty() ? 0 : key[0].key();
}

// Every text of the tables with its translation context.
struct TTableText {
  // The context is part of the lookup key: the same English words under "Menu" and under "Dialog"
  // are two entries, each needing its own translation.
  const char* Context;
  const char* English;
};
// Gathers the string table, the menu table and the dialog templates into one list. Repeated texts
// stay repeated, and the entries point at the tables' own strings rather than copies.
std::vector<TTableText> TableTexts() {
  std::vector<TTableText> texts;
  for (const TStringEntry* e = StringTableBegin(); e != StringTableEnd(); ++e) texts.push_back({"StringTable", e->Text});
  // Entries with a null text have nothing to translate and are passed over.
  for (const TMenuEntry* e = MenuTableBegin(); e != MenuTableEnd(); ++e)
    if (e->Text) texts.push_back({"Menu", e->Text});
  auto addTemplate = [&](const TDialogTemplate& t) {
    texts.push_back({"Dialog", t.Caption});
    for (size_t i = 0; i < t.ControlCount; ++i) {
      const QString text = QString::fromUtf8(t.Controls[i].Text);
      // A control text that reads wholly as an integer is the same in any language, so "25" is
      // skipped while "25 dB" fails toInt and is kept. Empty texts are skipped as well.
      bool number = false;
      text.toInt(&number);
      if (!text.isEmpty() && !number) texts.push_back({"Dialog", t.Controls[i].Text});
    }
  };
  for (const TDialogTemplate* t = DialogTemplatesBegin(); t != DialogTemplatesEnd(); ++t) addTemplate(*t);
  addTemplate(*FindDialogTemplate("DIALOG_SETTINGS_LARGE"));
  return texts;
}

// Sets environment variables for the life of the object, restoring what was there.
class TScopedEnvironment {
 public:
  // The four locale variables are all put under control: a name missing from the values is unset,
  // so that the desktop running the tests cannot influence the result. Names outside these four
  // are ignored.
  explicit TScopedEnvironment(const std::map<std::string, std::string>& values) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = std::getenv(name);
      // An unset variable is saved as nullopt, not as an empty string, so that the destructor can
      // unset it again instead of leaving it set but empty.
      Saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
      auto wanted = values.find(name);
      if (wanted == values.end()) unsetenv(name);
      else setenv(name, wanted->second.c_str(), 1);
    }
  }
  ~TScopedEnvironment() {
    for (const auto& [name, value] : Saved) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> Saved;
};

// The environment is handed in as a function, so the cases run without touching the variables of
// the process.
TEST(LanguageChoice, FollowsTheCommandLineTheSettingsThenTheLocale) {
  struct TCase {
    const char* What;
    // Explicit is the command line's choice and Stored the settings key; an empty string in either
    // means that nothing was asked for there.
    QString Explicit, Stored;
    std::map<std::string, std::string> Environment;
    QString Expected;
  };
  // English counts as a language found, not as a failure to find one: "en_GB:de" stops at English,
  // whereas "it:de:fr" passes over Italian and takes German.
  const TCase cases[] = {
      {"LANG alone", "", "", {{"LANG", "de_DE.UTF-8"}}, "de"},
      {"a region and modifier of a translated language", "", "", {{"LANG", "de_AT.UTF-8@euro"}}, "de"},
      {"LC_MESSAGES before LANG", "", "", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr"},
      {"LC_ALL before LC_MESSAGES", "", "", {{"LC_ALL", "fr_CA.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, "fr"},
      {"LANGUAGE before the locale, first translated entry", "", "",
       {{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "it:de:fr"}}, "de"},
      {"English first in LANGUAGE", "", "", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_GB:de"}}, "en"},
      {"LANGUAGE is ignored under the C locale", "", "", {{"LANG", "C"}, {"LANGUAGE", "de"}}, "en"},
      {"LANGUAGE is ignored without any locale", "", "", {{"LANGUAGE", "fr"}}, "en"},
      {"C.UTF-8", "", "", {{"LANG", "C.UTF-8"}}, "en"},
      {"an untranslated language falls back to English", "", "", {{"LANG", "it_IT.UTF-8"}}, "en"},
      {"nothing set", "", "", {}, "en"},
      {"the settings key beats the locale", "", "de", {{"LANG", "fr_FR.UTF-8"}}, "de"},
      {"--lang beats the settings key", "fr", "de", {{"LANG", "de_DE.UTF-8"}}, "fr"},
      {"--lang en beats everything", "en", "de", {{"LANG", "fr_FR.UTF-8"}}, "en"},
      {"an unknown --lang lets the locale decide", "xx", "", {{"LANG", "fr_FR.UTF-8"}}, "fr"},
  };
  for (const TCase& c : cases) {
    // Plays the part of getenv for the case at hand; a variable the case does not list comes back
    // as a null QString.
    const auto environment = [&](const char* name) {
      auto found = c.Environment.find(name);
      return found == c.Environment.end() ? QString() : QString::fromStdString(found->second);
    };
    // The choice has two steps: RequestedLanguages puts the wishes in order of precedence, and
    // ChooseLanguage settles on one the program can show.
    EXPECT_EQ(ChooseLanguage(RequestedLanguages(c.Explicit, c.Stored, environment)), c.Expected) << c.What;
  }
}

class TLanguageTest : public TDialogTest {
 protected:
  // The installed language outlives a single test, so English is put back here. Being in the
  // destructor, this also happens when a failed ASSERT leaves the test early.
  ~TLanguageTest() override { InstallLanguage(QStringLiteral("en")); }
};

TEST_F(TLanguageTest, TheProgramInstallsTheLanguageAskedForAndEnglishRestoresTheWrittenTexts) {
  EXPECT_EQ(TranslatedLanguages(), QStringList({"de", "fr"}));
  // Only LANG is set, the other three being cleared, so German can come from nowhere else while
  // the command line argument is empty.
  TScopedEnvironment environment(std::map<std::string, std::string>{{"LANG", "de_DE.UTF-8"}});
  EXPECT_EQ(InstallUserLanguage(""), "de");
  EXPECT_STREQ(LoadResString(StrStopped), "Angehalten");
  EXPECT_EQ(CurrentLanguage(), "de");

  // LANG still asks for German; French can win now only through the stored key.
  ASSERT_TRUE(WriteProfileString(LanguageSection, LanguageKey, "fr"));
  EXPECT_EQ(InstallUserLanguage(""), "fr");
  EXPECT_STREQ(LoadResString(StrStopped), "Arrêté");
  // The help keywords stay the page's anchors.
  EXPECT_STREQ(EnglishResString(StrHelpSettings), "Settings");
  // The stored key still says "fr", so this shows the argument overriding it.
  EXPECT_EQ(InstallUserLanguage("de"), "de");
  EXPECT_STREQ(LoadResString(StrRunning), "Läuft...");

  // English works by having no translator at all rather than an English one, which is why each
  // string must come back exactly as the table holds it.
  EXPECT_EQ(InstallUserLanguage("en"), "en");
  EXPECT_FALSE(TextTranslatorSet());
  for (const TStringEntry* e = StringTableBegin(); e != StringTableEnd(); ++e) EXPECT_STREQ(LoadResString(e->Id), e->Text);
  // The "fr" stored above would still outrank the locale for a later reader of this profile, so
  // the key is blanked.
  ASSERT_TRUE(WriteProfileString(LanguageSection, LanguageKey, ""));
}

// Loads the .qm files into a local translator and never installs it, so the language of the
// process stays as it is and no fixture is needed to restore it.
TEST(Translations, EveryTableTextIsTranslatedWithItsConversionsAndOneMnemonic) {
  const std::vector<TTableText> texts = TableTexts();
  // Without this floor, an empty table walk would let the loops below pass having checked nothing.
  ASSERT_GT(texts.size(), 150u);
  for (const QString& language : Translated) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/translations/velkor_%1.qm").arg(language)));
    for (const TTableText& t : texts) {
      const QString english = QString::fromUtf8(t.English);
      // Asked directly, the translator returns an empty string for a missing entry; going through
      // the installed language could hide the gap behind English text.
      const QString translated = translator.translate(t.Context, t.English);
      ASSERT_FALSE(translated.isEmpty()) << language.toStdString() << ": no translation of " << t.Context << " \""
                                         << t.English << '"';
      // A conversion lost, added or reordered would read the wrong argument.
      EXPECT_EQ(Conversions(translated), Conversions(english)) << language.toStdString() << ": " << t.English;
      // Both directions count: a translation must neither lose the mnemonic nor gain one where
      // English has none. The letter itself may differ.
      const bool english_marked = Mnemonic(english) != 0;
      EXPECT_EQ(Mnemonic(translated) != 0, english_marked) << language.toStdString() << ": " << t.English;
      // Mnemonic() reports a single letter, so a stray second marker, as in "&Da&tei", would pass
      // the check above; here it counts 2 and fails.
      EXPECT_LE(translated.count(QRegularExpression(QStringLiteral("&(?!&)"))), 1) << translated.toStdString();
    }
  }
}

TEST_F(TLanguageTest, NoTwoMnemonicsAlikeInAMenuOrDialogInAnyLanguage) {
  std::set<int> acceleratorKeys;
  // Converts a table letter to the kind of value Mnemonic() returns: 'D' is 3 past 'A', giving
  // Qt::Key_A + 3, which is Qt::Key_D.
  for (const TAcceleratorEntry* e = AcceleratorTableBegin(); e != AcceleratorTableEnd(); ++e)
    acceleratorKeys.insert(Qt::Key_A + (e->Key - 'A'));
  std::vector<const TDialogTemplate*> templates;
  for (const TDialogTemplate* t = DialogTemplatesBegin(); t != DialogTemplatesEnd(); ++t) templates.push_back(t);
  templates.push_back(FindDialogTemplate("DIALOG_SETTINGS_LARGE"));

  for (const QString& language : AllLanguages()) {
    // The language has to be in place before the menu bar and dialogs are built below, since it is
    // their built texts that are compared.
    ASSERT_EQ(InstallLanguage(language), language);
    const std::string where = language.toStdString();
    QMenuBar bar;
    std::vector<QMenu*> menus;
    // The command handler does nothing: the menus are built to be read, not used.
    BuildMainMenu(&bar, [](int) {}, &menus);
    std::map<int, QString> titles;
    for (QMenu* menu : menus) {
      const int title = Mnemonic(menu->title());
      EXPECT_NE(title, 0) << where << ": " << menu->title().toStdString();
      // Alt+letter of a menu title would never reach the accelerator of the same letter.
      EXPECT_EQ(acceleratorKeys.count(title), 0u) << where << ": " << menu->title().toStdString();
      // emplace refuses a key already present and keeps the first text, so a clash fails here and
      // the message can still name both titles.
      EXPECT_TRUE(titles.emplace(title, menu->title()).second)
          << where << ": " << menu->title().toStdString() << " and " << titles[title].toStdString();
      // A fresh map for each menu: the same letter may serve in two different menus, but not twice
      // in one.
      std::map<int, QString> items;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        const int key = Mnemonic(action->text());
        EXPECT_NE(key, 0) << where << ": " << action->text().toStdString();
        EXPECT_TRUE(items.emplace(key, action->text()).second)
            << where << ", " << menu->title().toStdString() << ": " << action->text().toStdString() << " and "
            << items[key].toStdString();
      }
    }
    for (const TDialogTemplate* t : templates) {
      QDialog dialog;
      // Builds the bare template without its dialog class, so texts are checked as the template
      // gives them.
      BuildDialogControls(&dialog, *t, TDialogUnits{});
      std::map<int, QString> keys;
      for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
        if (auto* box = qobject_cast<QGroupBox*>(control)) text = box->title();
        if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
        // Unlike menu items, dialog controls may go without a mnemonic. Controls of other types
        // leave the text empty, and Mnemonic() then gives 0, which skips them.
        if (const int key = Mnemonic(text)) {
          EXPECT_TRUE(keys.emplace(key, text).second)
              << where << ", " << t->Name << ": " << text.toStdString() << " and " << keys[key].toStdString();
        }
      }
    }
  }
}

// Every template dialog as its command builds it, filled in as it opens.
struct TDialogMaker {
  // Serves only to name the dialog in failure messages; the geometry test takes its template from
  // the dialog itself.
  const char* Name;
  std::function<std::unique_ptr<TTemplateDialog>(TAnalyzer&)> Make;
};

// A dialog that shows the configuration alone and hands its edit to the one writer.
template <class Dialog>
std::unique_ptr<TTemplateDialog> Editing(TAnalyzer& a) {
  // With no parent widget, the returned pointer is the dialog's sole owner.
  return std::make_unique<Dialog>(nullptr, a.Settings, SettingsHandover(a.ReadModel, a.Commands));
}

class TDialogLayoutTest : public TLanguageTest {
 protected:
  // The makers capture nothing and receive the analyzer when called, so each test builds its
  // dialogs from its own fixture's state.
  std::vector<TDialogMaker> Makers() {
    return {
        {"DIALOG_SETTINGS",
         [](TAnalyzer& a) {
           // This dialog needs more than the settings: the rate limits of the current run and
           // whether a document is loaded.
           return std::make_unique<TSettingsDialog>(nullptr, a.Settings, RateLimits(a.ReadModel.Run()), a.Document.DocLoaded != 0,
                                                    SettingsHandover(a.ReadModel, a.Commands));
         }},
        {"DIALOG_SMOOTHING", Editing<TSmoothingDialog>},
        {"DIALOG_OVERLAP", Editing<TOverlapDialog>},
        {"DIALOG_SCALING", Editing<TScalingDialog>},
        {"DIALOG_MARKERS", Editing<TMarkersDialog>},
        {"DIALOG_TRIGGER", Editing<TTriggerDialog>},
        {"DIALOG_DEVICE",
         [](TAnalyzer& a) {
           return std::make_unique<TDeviceDialog>(
               nullptr, a.Settings, ListInputDevices(a.Sound, TDeviceDialog::MaxListedDevices), SettingsHandover(a.ReadModel, a.Commands));
         }},
        {"DIALOG_DISPLAY", Editing<TDisplayDialog>},
        {"DIALOG_CHANNEL", [](TAnalyzer& a) { return std::make_unique<TChannelDialog>(nullptr, a.Settings, 6); }},
        {"DIALOG_SPEED", Editing<TSpeedDialog>},
        {"DIALOG_EXPORT",
         [](TAnalyzer& a) { return std::make_unique<TExportDialog>(nullptr, a.Settings, QSize(640, 480), "spectrum.png"); }},
        {"DIALOG_ANALYSIS", Editing<TAnalysisOptionsDialog>},
    };
  }
};

// The width a control's text takes with what its style draws beside it.
int TextExtent(const QWidget* control) {
  // Check boxes and radio buttons are also QAbstractButtons, so they must be tested before the
  // general button case, which would leave out the indicator drawn beside their text.
  const QFontMetrics metrics = control->fontMetrics();
  // Mnemonic markers are not drawn as characters, so they must not add to the measured width:
  // "&Stop" is measured as "Stop".
  auto plain = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))); };
  if (auto* check = qobject_cast<const QCheckBox*>(control))
    return check->text().isEmpty() ? 0 : check->sizeHint().width();
  if (auto* radio = qobject_cast<const QRadioButton*>(control)) return radio->sizeHint().width();
  if (auto* button = qobject_cast<const QAbstractButton*>(control))
    return metrics.horizontalAdvance(plain(button->text())) + 6;
  if (auto* box = qobject_cast<const QGroupBox*>(control))
    return box->title().isEmpty() ? 0 : metrics.horizontalAdvance(box->title()) + 12;
  if (auto* combo = qobject_cast<const QComboBox*>(control)) {
    // The widest entry decides, not the current one, because any entry may be chosen. If it takes
    // 50 pixels the result is 66, the 16 allowing for what is drawn beside the text; an empty list
    // asks for nothing.
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    return widest == 0 ? 0 : widest + 16;
  }
  if (auto* label = qobject_cast<const QLabel*>(control)) {
    // A wrapping label can break between words, so its width need only hold the longest one.
    // Whether the resulting lines fit the height is checked separately by the layout test.
    if (!label->wordWrap()) return metrics.horizontalAdvance(label->text());
    int longestWord = 0;
    for (const QString& word : label->text().split(' ', Qt::SkipEmptyParts))
      longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
    return longestWord;
  }
  // Controls of other types make no claim on width, so the clipping check passes for them.
  return 0;
}

TEST_F(TDialogLayoutTest, InATranslatedLanguageEveryTextFitsAndNoControlsOverlap) {
  for (const QString& language : Translated) {
    ASSERT_EQ(InstallLanguage(language), language);
    for (const TDialogMaker& maker : Makers()) {
      const std::string where = language.toStdString() + ", " + maker.Name;
      std::unique_ptr<TTemplateDialog> dialog = maker.Make(Analyzer);
      // The controls are filled before fitting, so that FitToTexts sees the final texts, and
      // geometry is read only after both calls.
      dialog->SetupWindow();
      dialog->FitToTexts();
      const QRect inside(QPoint(0, 0), dialog->size());
      std::vector<QWidget*> controls;
      // A child that is a window of its own has a position unrelated to the dialog's client area,
      // so it is kept out of the comparison.
      for (QWidget* c : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!c->isWindow() && c->objectName() != "ServerNote") controls.push_back(c);
      ASSERT_FALSE(controls.empty()) << where;
      for (QWidget* c : controls) {
        const QRect r = c->geometry();
        EXPECT_TRUE(inside.contains(r)) << where << ": control " << c->objectName().toStdString() << " leaves the dialog";
        EXPECT_LE(TextExtent(c), r.width()) << where << ": text of " << c->objectName().toStdString() << " clipped";
        if (auto* label = qobject_cast<QLabel*>(c); label && label->wordWrap()) {
          // Lays the text out at the label's real width with ample height, which gives the height
          // the wrapped lines need: three lines of 15 pixels ask for 45 and fail in a label 30
          // high.
          const QRect lines = label->fontMetrics().boundingRect(QRect(0, 0, r.width(), 10000),
                                                                Qt::AlignHCenter | Qt::TextWordWrap, label->text());
          EXPECT_LE(lines.height(), r.height()) << where << ": wrapped text of " << c->objectName().toStdString();
        }
      }
      // Group boxes hold controls whole or not at all; other controls never meet.
      for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
          // Each pair is visited once, in either order, hence the containment test both ways. A
          // button at (10, 20) sized 40 x 14 lies whole in a 100 x 60 group box at the origin and
          // passes; moved to x = 80 it crosses the edge and fails. Two ordinary controls fail even
          // when one lies wholly inside the other.
          const QRect a = controls[i]->geometry(), b = controls[j]->geometry();
          const bool boxes = qobject_cast<QGroupBox*>(controls[i]) || qobject_cast<QGroupBox*>(controls[j]);
          const bool apart = !a.intersects(b);
          const bool nested = a.contains(b) || b.contains(a);
          EXPECT_TRUE(apart || (boxes && nested))
              << where << ": " << controls[i]->objectName().toStdString() << " and "
              << controls[j]->objectName().toStdString() << " overlap";
        }
    }
  }
}

// Runs the same fitting step as the translated test, to show that it moves and widens nothing when
// the texts are the written ones.
TEST_F(TDialogLayoutTest, InEnglishEveryDialogKeepsItsWrittenGeometry) {
  ASSERT_EQ(InstallLanguage("en"), "en");
  for (const TDialogMaker& maker : Makers()) {
    std::unique_ptr<TTemplateDialog> dialog = maker.Make(Analyzer);
    dialog->SetupWindow();
    dialog->FitToTexts();
    // Template and units come from the dialog itself, so the expected geometry follows whichever
    // template it was really built from.
    const TDialogTemplate& t = dialog->Template;
    const TDialogUnits& u = dialog->Units;
    // A dialog with a "ServerNote" child is excused from the size comparison, but its template
    // controls are still checked below.
    if (!dialog->findChild<QWidget*>("ServerNote")) {
      EXPECT_EQ(dialog->size(), QSize(u.X(t.W), u.Y(t.H))) << maker.Name;
    }
    for (size_t i = 0; i < t.ControlCount; ++i) {
      const TControlTemplate& c = t.Controls[i];
      if (c.Id == -1 || c.Kind == TControlKind::DropDownList) continue;
      if (c.Kind == TControlKind::AutoCheck && c.Text[0] == '\0') continue;
      // Position and size are converted separately: the expected width is u.X(c.W), not the
      // difference between two converted edges, which could differ by a pixel of rounding.
      EXPECT_EQ(dialog->Control(c.Id)->geometry(), QRect(u.X(c.X), u.Y(c.Y), u.X(c.W), u.Y(c.H)))
          << maker.Name << ", control " << c.Id;
    }
  }
}

// The anchors of a help page, which the dialogs' Help buttons and the Contents list name.
std::set<QString> Anchors(const QString& resource) {
  QFile page(resource);
  // A fatal ASSERT cannot be used in a function that returns a value. If the page does not open,
  // the result is an empty set, which the callers' checks then reject.
  EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << resource.toStdString();
  const QString html = QString::fromUtf8(page.readAll());
  std::set<QString> anchors;
  // Matches name only as the first attribute, in lower case and double quotes, so help pages must
  // write their anchors in that form. The set drops order and repeats.
  static const QRegularExpression anchor(QStringLiteral("<a name=\"([^\"]+)\""));
  for (auto it = anchor.globalMatch(html); it.hasNext();) anchors.insert(it.next().captured(1));
  return anchors;
}

TEST(HelpPages, EveryTranslatedPageHasTheEnglishPagesAnchorsAndEveryHelpKeyword) {
  const std::set<QString> english = Anchors(QStringLiteral(":/help/velkor_help.html"));
  // Guards the comparisons below, since two empty sets would be equal.
  ASSERT_GT(english.size(), 10u);
  for (const QString& language : Translated) {
    const QString resource = QStringLiteral(":/help/velkor_help_%1.html").arg(language);
    // Equality works both ways: an anchor missing from a translated page fails, and so does an
    // extra one.
    EXPECT_EQ(Anchors(resource), english) << resource.toStdString();
  }
  for (const TDialogTemplate* t = DialogTemplatesBegin(); t != DialogTemplatesEnd(); ++t)
    if (t->HelpString) {
      // The keyword is taken in English whatever language is installed, because the anchors keep
      // their English names on the translated pages too.
      EXPECT_EQ(english.count(QString::fromUtf8(EnglishResString(t->HelpString))), 1u) << t->Name;
    }
}

TEST_F(TLanguageTest, TheHelpWindowShowsThePageOfTheLanguage) {
  const std::pair<QString, QString> pages[] = {
      {"de", "Verarbeitungseinstellungen"}, {"fr", "Réglages du traitement"}, {"en", "Processing Settings dialog"}};
  for (const auto& [language, words] : pages) {
    ASSERT_EQ(InstallLanguage(language), language);
    QWidget owner;
    // The topic stays "Settings" in all three languages; only the page behind it changes.
    ShowHelpTopic(&owner, QStringLiteral("Settings"));
    // The browser is looked up among the owner's descendants, so the help window has to be created
    // beneath the widget passed in.
    auto* browser = owner.findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains(words)) << language.toStdString();
    // Closes the window and handles pending events before the owner goes out of scope, so that the
    // next language starts with a newly opened page.
    CloseHelpWindow();
    QApplication::processEvents();
  }
}

}  // namespace
