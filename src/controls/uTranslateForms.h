#pragma once
// The program's windows, menus and controls in the chosen language: the captions, labels,
// button texts, list items, column captions and hints (tool tips) are passed through the
// dictionary (files/uDictionary.h) once each. A translated object is marked, so that walking a
// window again translates only what was added to it since; texts that a window changes while
// it runs are translated by the code that sets them.

#include <QStringList>

class QMenu;
class QObject;
class QWidget;

// The captions of every item of the menu (a menu bar too), submenus included.
void TranslateMenu(QWidget* Src);
// The texts of one object by its kind: a window goes to TranslateForm, a menu to
// TranslateMenu; the hint of any widget is translated too.
void TranslateComponent(QObject* Component);
// The window's caption, except the main window's (named "fMain", which keeps the program's
// title), then every object it holds, the windows it owns included.
void TranslateForm(QWidget* Form);
// Keeps the texts of the object and of everything it holds as they are now: for texts that
// are names (a language's, a file's) or that a message translated without its parameters.
void MarkTranslated(QObject* Object);

// Every text of the window and of what it holds that a translation would change, once each:
// the texts a language file must cover, as the windows show them.
QStringList ShownTexts(QWidget* Form);

// Translates every window of the application when it is first shown, and what was added to it
// when it is shown again, so that dialogs made on demand appear in the chosen language too.
void InstallFormTranslator();

// With at least one language file: appends the submenu "Language" to Menu, one radio item per
// language, English first, the locale's language marked "(Default)" and the chosen one
// checked. Choosing an item only changes the setting; the language changes at the next start.
void CreateLanguageMenu(QMenu* Menu);
