#pragma once
// The program's own look of its drop-down and pop-up menus. Every item is measured by one
// rule and drawn into an off-screen bitmap: a shading from light to dark that runs down the
// whole menu, a picture or check mark in a 16-pixel column, the caption embossed one pixel
// down and right, and the short-cut text right-aligned. Items without a picture get one from
// the "Images" folder of the graphics folder, found by the item's name. The menu bar itself
// keeps the toolkit's drawing; keyboard navigation and accelerators stay the toolkit's too.

#include <QIcon>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

class QAction;
class QFont;
class QKeySequence;
class QMenu;
class QMenuBar;
class QPainter;
class QRect;

// The short-cut code of the first key of Keys (see ShortCutToText), 0 when it has none or its
// key has no code in that table (a Meta combination, a key of another keyboard).
std::uint16_t KeyToShortCut(const QKeySequence& Keys);
// The text a menu shows beside an item with the short cut Keys: the program's own name of the
// key combination, or the toolkit's text for a key without a code; empty for none.
QString MenuShortCutText(const QKeySequence& Keys);

// Looks for the picture of Name in the "Images" folder: Name + ".png", then Name cut before
// its last capital letter, and so on ("SortByName" tries SortByName, SortBy, Sort; a name
// whose only capital starts it ends the search). A found picture of fewer than 16 colours is
// shaded first, so that a flat picture reads as a lit one; it is scaled to 16 by 16 pixels
// and becomes Picture. Missing or empty files leave Picture as it was; false then.
bool MenuItemPicture(QIcon& Picture, std::u16string_view Name);

// "|- " when SubItem, the name made readable (trailing digits gone, a blank before each
// capital that follows a small letter), " (", the value as a time of milliseconds when AsTime
// else as a whole number, ")", and "..." with Ellipsis: "ReopenLimit1" and 10 with Ellipsis
// give "Reopen Limit (10)...".
std::u16string MenuItemValueText(std::u16string_view Name, std::int64_t Value, bool AsTime,
                                 bool Ellipsis, bool SubItem);
// Sets the caption of Item from its name as MenuItemValueText does.
void MenuItemValueCaption(QAction* Item, std::int64_t Value, bool AsTime, bool Ellipsis,
                          bool SubItem);

// Everything the drawing of one menu item depends on.
struct TMenuItemLook {
    QString Caption;  // with its accelerator marks; "-" or Separator for a separator
    QString ShortCut; // the short-cut text, empty for none
    QIcon Picture;
    bool Separator = false;
    bool Default = false;  // drawn bold
    bool SubItems = false; // opens a submenu
    bool Radio = false;    // one of a group of which one is checked
    bool Checked = false;
    bool Selected = false;
    bool Enabled = true;
    int Index = 0; // the item's position in its menu, hidden items counted
    int Count = 0; // the number of items of the menu, hidden ones included
};

// Width: 22, the caption without its accelerator marks, the short-cut text and 8, and 8 for
// a submenu. Height: 5 plus the height of "Wg" in Font; 11 for a separator.
void MenuMeasureItem(const TMenuItemLook& Item, const QFont& Font, int& Width, int& Height);
// Draws Item into Rect of Canvas in Canvas's font. One shared bitmap serves every item of
// every menu, so this runs on the interface thread only.
void MenuDrawItem(const TMenuItemLook& Item, QPainter& Canvas, const QRect& Rect);

// Gives the menu and every submenu below it the program's look, and every item without a
// picture the picture of its name (MenuItemPicture of the name without its trailing digits).
// The pictures are read when the menu first opens, so that the start does not read them all.
// Run it once a menu is built: items added later are drawn alike but get no picture.
void MenuOwnerDraw(QMenu* Menu);
// The same for the drop-down menus of a menu bar; the bar keeps the toolkit's drawing.
void MenuOwnerDraw(QMenuBar* Menu);
