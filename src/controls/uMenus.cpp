#include "controls/uMenus.h"

#include "controls/uBaseForm.h"
#include "graphics/uQtText.h"

#include "controls/uAPI.h"
#include "files/uConfigFile.h"
#include "files/uDictionary.h"
#include "files/uFiles.h"
#include "graphics/uColor.h"
#include "graphics/uPictureFile.h"
#include "graphics/uRasterBitmap.h"
#include "numbers/uOutputFormat.h"

#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <vector>

namespace {

constexpr int PictureSize = 16;

// The codes of the keys other than letters, digits and function keys; the keypad's keys
// have codes of their own.
struct TKeyCode {
    int Key;
    int Code;
};
constexpr TKeyCode KeyCodes[] = {
    {Qt::Key_Backspace, 8},     {Qt::Key_Tab, 9},         {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},       {Qt::Key_Enter, 13},      {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},     {Qt::Key_Escape, 27},     {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},       {Qt::Key_PageDown, 34},   {Qt::Key_End, 35},
    {Qt::Key_Home, 36},         {Qt::Key_Left, 37},       {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},        {Qt::Key_Down, 40},       {Qt::Key_Select, 41},
    {Qt::Key_Printer, 42},      {Qt::Key_Execute, 43},    {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},       {Qt::Key_Delete, 46},     {Qt::Key_Help, 47},
    {Qt::Key_Menu, 93},         {Qt::Key_NumLock, 144},   {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},   {Qt::Key_Equal, 187},     {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},       {Qt::Key_Minus, 189},     {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191},       {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_BracketRight, 221},
    {Qt::Key_Apostrophe, 222}};
constexpr TKeyCode KeypadCodes[] = {{Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},
                                    {Qt::Key_Minus, 109},    {Qt::Key_Period, 110},
                                    {Qt::Key_Comma, 110},    {Qt::Key_Slash, 111}};

bool IsCapital(char16_t C) {
    return C >= u'A' && C <= u'Z';
}
bool IsSmall(char16_t C) {
    return C >= u'a' && C <= u'z';
}

// The caption as it reads: "&" marks the next letter, "&&" is an "&" of its own.
QString WithoutMarks(const QString& Caption) {
    QString R;
    for (qsizetype I = 0; I < Caption.size(); ++I) {
        if (Caption[I] != u'&') {
            R += Caption[I];
        } else if (I + 1 < Caption.size() && Caption[I + 1] == u'&') {
            R += u'&';
            ++I;
        }
    }
    return R;
}

// The drawing state every item shares: made on first use and kept for the run, so that
// drawing a menu allocates nothing but a larger item bitmap now and then.
struct TMenuBitmaps {
    TRasterBitmap Item;
    TRasterBitmap Picture;
    // A check mark in the menu text colour on a clear ground.
    QImage CheckMark;
};

TMenuBitmaps& Bitmaps() {
    // Never freed: the canvas of a bitmap holds fonts that must not outlive the application,
    // and the menus draw until the last window is gone.
    static TMenuBitmaps* Shared = [] {
        auto* B = new TMenuBitmaps;
        B->Picture.SetSize(PictureSize, PictureSize, clMenu);
        return B;
    }();
    return *Shared;
}

const QImage& CheckMark() {
    QImage& Mark = Bitmaps().CheckMark;
    if (Mark.isNull()) {
        Mark = QImage(11, 11, QImage::Format_ARGB32_Premultiplied);
        Mark.fill(Qt::transparent);
        QPainter P(&Mark);
        P.setRenderHint(QPainter::Antialiasing);
        P.setPen(QPen(ToQColor(clMenuText), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        QPainterPath Tick;
        Tick.moveTo(1.5, 5.5);
        Tick.lineTo(4.5, 8.5);
        Tick.lineTo(9.5, 2.5);
        P.drawPath(Tick);
    }
    return Mark;
}

// A picture file's colours with its holes: the holes of a loaded picture are its transparent
// colour, and a menu picture keeps them clear wherever it is drawn.
QImage PictureImage(const TRasterBitmap& Bitmap) {
    QImage Image;
    Bitmap.ToBitmap(Image, QImage::Format_ARGB32);
    const QRgb Hole = ToQColor(Bitmap.TransparentColor).rgb();
    for (int Y = 0; Y < Image.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < Image.width(); ++X) {
            const bool Clear = Bitmap.Transparent && (Line[X] | 0xFF000000) == (Hole | 0xFF000000);
            Line[X] = Clear ? 0 : (Line[X] | 0xFF000000);
        }
    }
    return Image;
}

// Shades a flat picture white-black-white-black over its area and keeps its holes holes.
void FadePicture(TRasterBitmap& Bitmap) {
    std::vector<bool> Holes;
    const std::uint32_t Hole = Bitmap.ColorToRGBStack(Bitmap.TransparentColor);
    if (Bitmap.Transparent)
        for (int Y = 0; Y < Bitmap.Height(); ++Y)
            for (int X = 0; X < Bitmap.Width(); ++X)
                Holes.push_back((Bitmap.GetPixelAddr(X, Y)->L() & 0xFFFFFF) == Hole);
    Bitmap.GenerateRGB(gfFade2x, {clWhite, clBlack, clWhite, clBlack}, ef06, nullptr);
    if (Holes.empty()) return;
    std::size_t I = 0;
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
        for (int X = 0; X < Bitmap.Width(); ++X, ++I)
            if (Holes[I]) *Bitmap.GetPixelAddr(X, Y) = TRGBA::FromL(Hole);
}

// Lays the menu colour over a picture at three quarters. Every hole turns into the same
// faded colour, which then is the one left out.
void FadeKeepingHoles(TRasterBitmap& Pic) {
    const std::uint32_t Hole = Pic.ColorToRGBStack(Pic.TransparentColor);
    PPixel AHole = nullptr;
    for (int Y = 0; Y < Pic.Height() && !AHole; ++Y)
        for (int X = 0; X < Pic.Width() && !AHole; ++X)
            if ((Pic.GetPixelAddr(X, Y)->L() & 0xFFFFFF) == Hole) AHole = Pic.GetPixelAddr(X, Y);
    Pic.Bar(clMenu, ef12);
    if (!AHole) return;
    const TColor Faded = AHole->L() & 0xFFFFFF;
    Pic.TransparentColor = Pic.ChangeRB ? Faded : SwapRBColor(Faded);
}

struct TItemColors {
    TColor Text;
    TColor Emboss;
};

TItemColors ItemColors(const TMenuItemLook& Item) {
    if (!Item.Enabled) return {clBtnShadow, clBtnHighlight};
    if (Item.Selected) return {clHighlightText, MixColors(clHighlightText, clHighlight)};
    return {clMenuText, MixColors(clMenuText, clMenu, 12288, 53248)};
}

// The picture column: the item's picture (faded when it cannot be chosen), else a radio
// circle or a check mark, and two sunken frames round a checked item's column. Returns the
// width the column takes.
int DrawPictureColumn(const TMenuItemLook& Item, TRasterBitmap& B, TColor TextColor) {
    const int H = B.Height();
    const int Y0 = (H - 18) / 2;
    int P = PictureSize;
    QPainter& Canvas = B.Canvas();
    if (!Item.Picture.isNull()) {
        TRasterBitmap& Pic = Bitmaps().Picture;
        // The picture is laid on the hole colour, which then is left out of the copy, so that
        // the item's shading shows round the picture.
        Pic.Bar(PictureHoleColor, ef16);
        Pic.Canvas().drawPixmap(0, 0, Item.Picture.pixmap(PictureSize, PictureSize));
        Pic.TransparentColor = PictureHoleColor;
        Pic.Transparent = true;
        if (!Item.Enabled) FadeKeepingHoles(Pic);
        B.Bmp(1, Y0 + 1, &Pic, ef16);
        P = Pic.Width();
    } else if (Item.Radio) {
        const QFont Saved = Canvas.font();
        QFont Mono(QStringLiteral("Courier New"));
        Mono.setFamilies({QStringLiteral("Courier New"), QStringLiteral("monospace")});
        Mono.setPixelSize(Saved.pixelSize() > 0 ? Saved.pixelSize() : QFontInfo(Saved).pixelSize());
        Canvas.setFont(Mono);
        const QString Mark = Item.Checked ? QStringLiteral("\u25CF") : QStringLiteral("\u25CB");
        const QFontMetrics M(Mono);
        const int X = (20 - M.horizontalAdvance(Mark)) / 2, Y = (H - M.height()) / 2;
        Canvas.setPen(ToQColor(TextColor));
        Canvas.drawText(X, Y + M.ascent(), Mark);
        Canvas.setFont(Saved);
    } else if (Item.Checked) {
        Canvas.drawImage(4, Y0 + 3, CheckMark());
    }
    if (Item.Checked) {
        B.Border(1, Y0 + 1, 17, Y0 + 17, clBtnShadow, clBtnHighlight, 1, ef06);
        B.Border(0, Y0, 18, Y0 + 18, clBtnShadow, clBtnHighlight, 1, ef16);
    }
    return P;
}

// The caption left, the short-cut text right, both on one line in Color within R.
void DrawTexts(QPainter& Canvas, const TMenuItemLook& Item, QRect R, TColor Color) {
    constexpr int Flags =
        Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextDontClip;
    Canvas.setPen(ToQColor(Color));
    Canvas.drawText(R, Flags | Qt::AlignLeft, Item.Caption);
    if (Item.ShortCut.isEmpty()) return;
    R.setRight(R.right() - 8);
    Canvas.drawText(R, Flags | Qt::AlignRight, Item.ShortCut);
}

// A small arrow at the right end of an item that opens a submenu.
void DrawSubMenuArrow(QPainter& Canvas, int W, int H, TColor Color) {
    const int X = W - 8, Y = H / 2;
    QPainterPath Arrow;
    Arrow.moveTo(X, Y - 3);
    Arrow.lineTo(X + 3, Y);
    Arrow.lineTo(X, Y + 3);
    Arrow.closeSubpath();
    Canvas.fillPath(Arrow, ToQColor(Color));
}

} // namespace

std::uint16_t KeyToShortCut(const QKeySequence& Keys) {
    if (Keys.isEmpty()) return 0;
    const QKeyCombination Combination = Keys[0];
    const Qt::KeyboardModifiers Mods = Combination.keyboardModifiers();
    if (Mods & Qt::MetaModifier) return 0;
    const int Key = Combination.key();
    int Code = 0;
    if ((Key >= Qt::Key_0 && Key <= Qt::Key_9) || (Key >= Qt::Key_A && Key <= Qt::Key_Z))
        Code = Key;
    else if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24)
        Code = 112 + (Key - Qt::Key_F1);
    else
        for (const TKeyCode& K : KeyCodes)
            if (K.Key == Key) Code = K.Code;
    if (Mods & Qt::KeypadModifier) {
        if (Key >= Qt::Key_0 && Key <= Qt::Key_9) Code = 96 + (Key - Qt::Key_0);
        for (const TKeyCode& K : KeypadCodes)
            if (K.Key == Key) Code = K.Code;
    }
    if (Code == 0) return 0;
    if (Mods & Qt::ShiftModifier) Code |= 0x2000;
    if (Mods & Qt::ControlModifier) Code |= 0x4000;
    if (Mods & Qt::AltModifier) Code |= 0x8000;
    return std::uint16_t(Code);
}

QString MenuShortCutText(const QKeySequence& Keys) {
    if (Keys.isEmpty()) return {};
    if (const std::uint16_t Code = KeyToShortCut(Keys)) return Q(ShortCutToText(Code));
    return Keys.toString(QKeySequence::NativeText);
}

bool MenuItemPicture(QIcon& Picture, std::u16string_view Name) {
    const std::u16string Folder = GraphDir + u"Images/";
    std::u16string Key(Name);
    std::u16string File;
    while (!Key.empty()) {
        if (FileExistsEx(Folder + Key + u".png")) {
            File = Folder + Key + u".png";
            break;
        }
        std::size_t Cut = Key.size();
        while (Cut > 0 && !IsCapital(Key[Cut - 1]))
            --Cut;
        if (Cut <= 1) return false;
        Key.resize(Cut - 1);
    }
    if (File.empty()) return false;
    TRasterBitmap Loaded;
    Loaded.LoadFromFile(File);
    if (Loaded.Empty()) return false;
    if (Loaded.ColorCount(16) < 16) FadePicture(Loaded);
    TRasterBitmap Small;
    Small.Resize(PictureSize, PictureSize, &Loaded, nullptr);
    if (Small.Empty()) return false;
    Picture = QIcon(QPixmap::fromImage(PictureImage(Small)));
    return true;
}

std::u16string MenuItemValueText(std::u16string_view Name, std::int64_t Value, bool AsTime,
                                 bool Ellipsis, bool SubItem) {
    const std::u16string Key = MenuItemKey(Name);
    std::u16string Readable;
    for (std::size_t I = 0; I < Key.size(); ++I) {
        if (I > 0 && IsCapital(Key[I]) && IsSmall(Key[I - 1])) Readable += u' ';
        Readable += Key[I];
    }
    // The caption is set anew whenever its value changes, so it is translated here.
    std::u16string Text = SubItem ? u"|- " : u"";
    Text += Translate(Readable);
    Text += u" (";
    Text +=
        AsTime ? MsToText(Value, tdSeconds, 3, false, ofDisplay) : NumToText(Value, 0, ofDisplay);
    Text += u")";
    if (Ellipsis) Text += u"...";
    return Text;
}

void MenuItemValueCaption(QAction* Item, std::int64_t Value, bool AsTime, bool Ellipsis,
                          bool SubItem) {
    if (!Item) return;
    Item->setText(Q(MenuItemValueText(U(Item->objectName()), Value, AsTime, Ellipsis, SubItem)));
}

void MenuMeasureItem(const TMenuItemLook& Item, const QFont& Font, int& Width, int& Height) {
    const QFontMetrics M(Font);
    Width = 22 + M.horizontalAdvance(WithoutMarks(Item.Caption));
    if (!Item.ShortCut.isEmpty()) Width += M.horizontalAdvance(Item.ShortCut) + 8;
    if (Item.SubItems) Width += 8;
    Height = Item.Separator ? 5 + 6 : 5 + M.height();
}

void MenuDrawItem(const TMenuItemLook& Item, QPainter& Canvas, const QRect& Rect) {
    const int W = Rect.width(), H = Rect.height();
    TRasterBitmap& B = Bitmaps().Item;
    B.SetSize(W, H, clMenu);
    if (B.Empty()) return;
    B.Bar(clMenu, ef16);
    QFont Font = Canvas.font();
    QPainter& C = B.Canvas();
    C.setBackgroundMode(Qt::TransparentMode);

    // Each item continues the shading where the one above it ends, so the items of one menu
    // show one run from 1.25 times the menu colour at the top to 0.75 times at the bottom.
    if (WindowBackgroundTexture) {
        std::uint32_t Top = 65536, Bottom = 65536;
        if (Item.Count > 0) {
            Top = std::uint32_t(81920 - (Item.Index * 32768) / Item.Count);
            Bottom = std::uint32_t(81920 - ((Item.Index + 1) * 32768) / Item.Count);
        }
        B.GenerateRGBEx(0, 0, W - 1, H - 1, gfFade2x,
                        {ColorMul(clMenu, 81920), ColorMul(clMenu, 49152), ColorMul(clMenu, Top),
                         ColorMul(clMenu, Bottom)},
                        ef16, 0, nullptr);
    }
    if (Item.Separator) {
        B.Line(0, 4, W - 1, 4, clBtnShadow, ef16);
        B.Line(0, 5, W - 1, 5, clBtnHighlight, ef16);
        B.DrawToDC(Canvas, Rect.left(), Rect.top());
        return;
    }
    const TItemColors Colors = ItemColors(Item);
    if (Item.Selected) {
        if (WindowBackgroundTexture) {
            const TColor Light = ColorMul(clHighlight, 87381), Dark = ColorMul(clHighlight, 43690);
            B.GenerateRGBEx(0, 0, W - 1, H - 1, gfFade2x, {Light, Dark, Light, Dark}, ef12, 0,
                            nullptr);
        } else {
            B.Bar(clHighlight, ef16);
        }
    }
    Font.setBold(Item.Default);
    C.setFont(Font);
    const int P = DrawPictureColumn(Item, B, Colors.Text);
    if (Item.SubItems) DrawSubMenuArrow(C, W, H, Colors.Text);

    // The emboss one pixel below the text's place, then the text one pixel left of it: the
    // emboss shows one pixel right of and below the text.
    const QRect TextRect(QPoint(P + 6, 0), QPoint(W - 2, H - 2));
    DrawTexts(C, Item, TextRect.translated(0, 1), Colors.Emboss);
    DrawTexts(C, Item, TextRect.translated(-1, 0), Colors.Text);
    B.DrawToDC(Canvas, Rect.left(), Rect.top());
}

namespace {

bool OwnerDrawn(const QStyleOptionMenuItem& Option) {
    switch (Option.menuItemType) {
    case QStyleOptionMenuItem::Normal:
    case QStyleOptionMenuItem::DefaultItem:
    case QStyleOptionMenuItem::Separator:
    case QStyleOptionMenuItem::SubMenu:
        return true;
    default:
        return false;
    }
}

// The item as the menu describes it. The menu writes the short cut after a tab in its own
// words; the program names it in its own.
TMenuItemLook LookOf(const QStyleOptionMenuItem& Option) {
    TMenuItemLook Item;
    Item.Separator = Option.menuItemType == QStyleOptionMenuItem::Separator;
    Item.Default = Option.menuItemType == QStyleOptionMenuItem::DefaultItem;
    Item.SubItems = Option.menuItemType == QStyleOptionMenuItem::SubMenu;
    const qsizetype Tab = Option.text.indexOf(u'\t');
    Item.Caption = Tab < 0 ? Option.text : Option.text.left(Tab);
    if (Tab >= 0) {
        const QString Keys = Option.text.mid(Tab + 1);
        const QKeySequence Sequence = QKeySequence::fromString(Keys, QKeySequence::NativeText);
        Item.ShortCut = Sequence.isEmpty() ? Keys : MenuShortCutText(Sequence);
    }
    Item.Picture = Option.icon;
    Item.Radio = Option.checkType == QStyleOptionMenuItem::Exclusive;
    Item.Checked = Option.checkType != QStyleOptionMenuItem::NotCheckable && Option.checked;
    Item.Selected = Option.state & QStyle::State_Selected;
    Item.Enabled = Option.state & QStyle::State_Enabled;
    return Item;
}

// The menus' look over the application's style: only the items and the panel behind them are
// the program's; everything else is left to the style below.
class TMenuStyle : public QProxyStyle {
  public:
    void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
        const auto* Menu = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
        if (Element != CE_MenuItem || !Menu || !OwnerDrawn(*Menu)) {
            QProxyStyle::drawControl(Element, Option, Painter, Widget);
            return;
        }
        TMenuItemLook Item = LookOf(*Menu);
        // The shading runs over the items of the whole menu, so the item's place in it counts.
        if (const auto* Owner = qobject_cast<const QMenu*>(Widget)) {
            const QList<QAction*> Actions = Owner->actions();
            Item.Count = int(Actions.size());
            for (int I = 0; I < Item.Count; ++I)
                if (Owner->actionGeometry(Actions[I]) == Menu->rect) {
                    Item.Index = I;
                    break;
                }
        }
        Painter->save();
        Painter->setFont(Menu->font);
        MenuDrawItem(Item, *Painter, Menu->rect);
        Painter->restore();
    }

    QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                           const QWidget* Widget) const override {
        const auto* Menu = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
        if (Type != CT_MenuItem || !Menu || !OwnerDrawn(*Menu))
            return QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
        const TMenuItemLook Item = LookOf(*Menu);
        int Width = 0, Height = 0;
        MenuMeasureItem(Item, Menu->font, Width, Height);
        // The menu adds the width of its widest short-cut text to its widest item; that is
        // taken off here, so the menu is as wide as its widest item measures.
        if (const qsizetype Tab = Menu->text.indexOf(u'\t'); Tab >= 0 && Widget)
            Width -= Widget->fontMetrics().horizontalAdvance(Menu->text.mid(Tab + 1));
        return {Width, Height};
    }

    int pixelMetric(PixelMetric Metric, const QStyleOption* Option,
                    const QWidget* Widget) const override {
        switch (Metric) {
        case PM_MenuHMargin:
        case PM_MenuVMargin:
            return 0;
        case PM_MenuPanelWidth:
            return 1;
        default:
            return QProxyStyle::pixelMetric(Metric, Option, Widget);
        }
    }

    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget) const override {
        if (Element == PE_PanelMenu || Element == PE_FrameMenu) {
            if (Element == PE_PanelMenu) Painter->fillRect(Option->rect, ToQColor(clMenu));
            Painter->setPen(ToQColor(clBtnShadow));
            Painter->setBrush(Qt::NoBrush);
            Painter->drawRect(Option->rect.adjusted(0, 0, -1, -1));
            return;
        }
        QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
    }
};

QStyle* MenuStyle() {
    // Shared by every menu for the run; a widget does not own the style it is given.
    static TMenuStyle* Style = new TMenuStyle;
    return Style;
}

// The picture of an item is found by the item's name, or by its submenu's name.
QString ItemName(const QAction* Item) {
    if (!Item->objectName().isEmpty() || !Item->menu()) return Item->objectName();
    return Item->menu()->objectName();
}

} // namespace

void MenuOwnerDraw(QMenu* Menu) {
    if (!Menu) return;
    Menu->setStyle(MenuStyle());
    std::vector<QPointer<QAction>> Items;
    for (QAction* Item : Menu->actions()) {
        if (!Item->isSeparator() && Item->icon().isNull()) Items.emplace_back(Item);
        if (QMenu* Sub = Item->menu()) MenuOwnerDraw(Sub);
    }
    if (Items.empty()) return;
    QObject::connect(
        Menu, &QMenu::aboutToShow, Menu,
        [Items] {
            for (QAction* Item : Items) {
                QIcon Picture;
                if (Item && Item->icon().isNull() &&
                    MenuItemPicture(Picture, MenuItemKey(U(ItemName(Item)))))
                    Item->setIcon(Picture);
            }
        },
        Qt::SingleShotConnection);
}

void MenuOwnerDraw(QMenuBar* Menu) {
    if (!Menu) return;
    for (QAction* Item : Menu->actions())
        if (QMenu* Sub = Item->menu()) MenuOwnerDraw(Sub);
    // The menu the bar opens for the entries it has no room for looks like the others.
    for (QMenu* Own : Menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        Own->setStyle(MenuStyle());
}
