// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QRect>

class QLabel;
class QPlainTextEdit;
class QWidget;

// Places and sizes are kept in twips, 15 to a logical pixel: fine enough that every
// place on the board, and every step the lesson moves an element by, is a whole number.
constexpr int twipsPerPixel = 15;
int toPixels(int twips);
// The same, unrounded, for drawing between pixels.
double toPixelsF(int twips);

// The window's own scale, 1 but where a scale factor below 1 is asked for:
// Qt cannot draw below a device-pixel ratio of 1 (it leaves most of a window
// unpainted and its texts at full size), so the window itself is laid out,
// lettered and pictured that much smaller, on a ratio of 1. Every place,
// size, font, line and picture here takes it.
double ownScale();
// A width in pixels (a line, a border) at the window's own scale, never under one.
int scaledPixels(int pixels);
// Before the application is made: takes a QT_SCALE_FACTOR below 1 from the
// environment as the window's own scale and asks Qt for 1 instead.
void takeScaleBelowOne();
// Once the application is made: its own font (the menus, the message boxes)
// at the window's own scale.
void scaleApplicationFont();

// Places a widget by twips and remembers the twips, so that moves by a few
// twips neither drift nor lose precision.
void setTwipsGeometry(QWidget& widget, int left, int top, int width, int height);
QRect twipsGeometry(const QWidget& widget);
void setTwipsLeft(QWidget& widget, int left);
void setTwipsTop(QWidget& widget, int top);
void setTwipsWidth(QWidget& widget, int width);

// A colour as one 32-bit value: 0x00BBGGRR for an RGB colour, 0x800000nn for a
// system colour, which takes the matching role of the application's palette (a
// fixed grey or white for the two roles Qt's palette lacks).
QColor colour(quint32 value);

namespace SystemColour {
constexpr quint32 ScrollBar = 0x80000000;
constexpr quint32 Window = 0x80000005;
constexpr quint32 WindowText = 0x80000008;
constexpr quint32 TitleBarText = 0x80000009;
constexpr quint32 Highlight = 0x8000000D;
constexpr quint32 ButtonFace = 0x8000000F;
constexpr quint32 ButtonShadow = 0x80000010;
constexpr quint32 ButtonText = 0x80000012;
} // namespace SystemColour

// The RGB colours the board and the window are drawn with, as &H00BBGGRR&.
namespace Colour {
constexpr quint32 Red = 0x000000FF;
constexpr quint32 DarkRed = 0x000000C0;
constexpr quint32 Maroon = 0x00000080;
constexpr quint32 Blue = 0x00FF0000;
constexpr quint32 Purple = 0x00C000C0;
constexpr quint32 Green = 0x00008000;
constexpr quint32 DarkGreen = 0x00004000;
} // namespace Colour

// High contrast, for low vision: every text colour of the board and the window
// darkened to 7:1 or more against the window's grey, and the partial products
// underlined, so that they are told from the quotient by more than their red.
// Off by default; colour() takes it into account from the moment it is set.
void setHighContrast(bool on);
bool highContrast();
// A colour as drawn with high contrast on, or back as drawn without it.
QColor highContrastOf(const QColor& normal);
QColor normalContrastOf(const QColor& high);
// Every widget under root, root too, drawn in the chosen contrast from now on.
void applyContrast(QWidget& root);
void underline(QWidget& widget, bool on);

// Fonts are sized in pixels at 96 dots per inch (12 pt is 16 px) so text keeps
// to its cells whatever the desktop reports. DejaVu Sans Condensed has the Greek
// letters and is narrow enough for each caption to fit the place the board gives it.
QFont sansFont(double points, bool bold);

// A multi-line text box in the given font on the button-face background, showing
// text whose lines end in CR LF. It has no scroll bars: the texts it is made for fit.
QPlainTextEdit* makeTextBox(QWidget* parent, const QString& text, QRect twips, const QFont& font);

// A fixed caption is drawn whole, never clipped: where a glyph reaches past an edge of
// the label (a tail below a short label, an accent left of it), the widget grows
// by as much to carry it and the caption stays where it stands. The place and
// size in twips are unchanged. For top-left aligned labels without a border
// whose caption never changes.
void carryOverhang(QLabel& label);

// Tightens the letter spacing of a one-line caption by the least that keeps its
// glyphs within `room` pixels from where the text starts; a caption that fits
// already is left as it is.
void narrowToFit(QLabel& label, int room);

// A picture file as QIcon::addFile takes it, decoded once for as many modes as show
// it: the file itself and, on a dense screen, its name@2x.png twin, each at a ratio
// of 1. For QIcon::addPixmap, through addPicture.
QList<QPixmap> pictureFiles(const QString& path);
void addPicture(QIcon& icon, const QList<QPixmap>& files, QIcon::Mode mode);

// A picture drawn for the screen's device-pixel ratio: above 1x it is made from
// the name@2x.png twin of the file, so a dense screen never shows it scaled up.
// Its logical size stays that of the 1x file.
QPixmap screenPicture(const QString& path);
