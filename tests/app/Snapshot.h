// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LineShape.h"
#include "OutlineShape.h"
#include "Tutor.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>

// Everything a pupil could see or the lesson could read, one line each, so that
// a comparison names what changed.
namespace snapshot_detail {

// Writes the state of a tutor as a list of text lines, so that two moments can be compared as
// plain string lists. snapshot() goes in a fixed order through the lesson's fields, the widgets,
// the menus, the timers, the focus and the window's size, and the overloads of text() turn the
// values into strings. Widgets are known by their place in the search, so snapshots match only
// while the widget tree keeps its order.
inline QString text(qint16 v) {
    return QString::number(v);
}
// A string literal would land here too, since a pointer converts to bool before it converts to
// QString; pass a QString to get the text.
inline QString text(bool v) {
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
// 17 significant digits tell any two different doubles apart; 0.1 is written as
// 0.10000000000000001.
inline QString text(double v) {
    return QString::number(v, 'g', 17);
}
// The quotes make an empty text and spaces at its ends visible in a comparison.
inline QString text(const QString& v) {
    return QLatin1Char('"') + v + QLatin1Char('"');
}
// Keeps a value that was never set apart from 0. It calls the overload for double, which therefore
// has to be declared before it.
inline QString text(std::optional<double> v) {
    return v ? text(*v) : QStringLiteral("unset");
}

// Goes down into submenus, the path growing at each level, so that entries with the same text in
// different menus stay apart. A menu's own line comes before those of its entries.
inline void addMenu(QStringList& lines, const QString& path, const QList<QAction*>& actions) {
    for (QAction* a : actions) {
        const QString here = path + QLatin1Char('/') + a->text();
        lines << here + QStringLiteral(" checked=") + text(a->isChecked()) +
                     QStringLiteral(" enabled=") + text(a->isEnabled());
        if (a->menu())
            addMenu(lines, here, a->menu()->actions());
    }
}

} // namespace snapshot_detail

inline QStringList snapshot(Tutor& t) {
    using snapshot_detail::text;
    QStringList lines;
    const ExerciseState& s = t.state();
// The name is made from the field itself, so that label and value cannot drift apart. A field
// needs a type that one overload of text() takes without ambiguity.
#define VELMORA_FIELD(f) lines << QStringLiteral(#f "=") + text(s.f)
    VELMORA_FIELD(SoundPath);
    VELMORA_FIELD(Digit);
    VELMORA_FIELD(DivisorLen);
    // Written as a number directly: an int passed to text() would be ambiguous between qint16,
    // bool and double.
    lines << QStringLiteral("State=") + QString::number(int(s.State));
    VELMORA_FIELD(Divisor);
    VELMORA_FIELD(Quotient);
    VELMORA_FIELD(QDigit);
    VELMORA_FIELD(QuotientLen);
    VELMORA_FIELD(ProductLen);
    VELMORA_FIELD(Pos);
    VELMORA_FIELD(Col);
    VELMORA_FIELD(Typed);
    VELMORA_FIELD(MinusShift);
    VELMORA_FIELD(PartDividend);
    VELMORA_FIELD(Difference);
    VELMORA_FIELD(Dividend);
    VELMORA_FIELD(PauseDays);
    VELMORA_FIELD(FirstGroupShort);
    VELMORA_FIELD(PartText);
    VELMORA_FIELD(ZeroCount);
    VELMORA_FIELD(DivisorCursor);
    VELMORA_FIELD(Carry);
    VELMORA_FIELD(LineRight);
    VELMORA_FIELD(HelpIndex);
    VELMORA_FIELD(ProductText);
    VELMORA_FIELD(DifferenceText);
    VELMORA_FIELD(Product);
    VELMORA_FIELD(DifferenceLen);
#undef VELMORA_FIELD
    // These digits are counted from 1, not 0.
    for (int i = 1; i <= 6; ++i)
        lines << QStringLiteral("QuotientDigits(%1)=").arg(i) + text(s.QuotientDigits(i));
    for (int i = 1; i <= 3; ++i)
        lines << QStringLiteral("DivisorDigits(%1)=").arg(i) + text(s.DivisorDigits(i));

    // The two squares blink while a product is typed; their visibility then
    // depends only on when the snapshot is taken.
    QSet<const QWidget*> blinking;
    // Only the visibility of these nine squares is masked; their place, size and the rest are
    // still compared. A snapshot with the timer running also differs from one with it stopped, by
    // the word itself.
    if (t.ui().Timer2->isActive()) {
        for (int i = 1; i <= 3; ++i)
            blinking << &t.board().tetr_dhs(i);
        for (int i = 1; i <= 6; ++i)
            blinking << &t.board().tetr_phl(i);
    }
    // Finds children at every depth, including those Qt makes inside its own controls. One widget
    // more or less shifts the numbers of those after it, so a single change can show up as many
    // differing lines.
    const QList<QWidget*> widgets = t.window.centralWidget()->findChildren<QWidget*>();
    for (int i = 0; i < widgets.size(); ++i) {
        const QWidget* w = widgets[i];
        QString line =
            QStringLiteral("#%1 %2 ").arg(i).arg(QLatin1String(w->metaObject()->className()));
        // isHidden() and not isVisible(): the latter is false for every child while the main
        // window itself is hidden, whatever the child's own state.
        line += blinking.contains(w) ? QStringLiteral("blinking") : text(!w->isHidden());
        const QRect g = w->geometry();
        line += QStringLiteral(" %1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        line += QStringLiteral(" enabled=") + text(w->isEnabled());
        // The checks from here on are not exclusive: a widget gets the additions of each class it
        // matches, and one that matches none keeps the common part only.
        if (auto* label = qobject_cast<const QLabel*>(w))
            line += QStringLiteral(" frame=%1 background=%2 text=")
                        .arg(int(label->frameShape()))
                        .arg(label->palette().color(QPalette::Window).name()) +
                    text(label->text());
        if (auto* button = qobject_cast<const QAbstractButton*>(w))
            line += QStringLiteral(" checked=") + text(button->isChecked()) +
                    QStringLiteral(" text=") + text(button->text());
        if (auto* box = qobject_cast<const QLineEdit*>(w))
            line += QStringLiteral(" text=") + text(box->text());
        if (auto* box = qobject_cast<const QPlainTextEdit*>(w))
            line += QStringLiteral(" text=") + text(box->toPlainText());
        if (auto* frame = qobject_cast<const QGroupBox*>(w))
            line += QStringLiteral(" title=") + text(frame->title());
        if (auto* shape = qobject_cast<const OutlineShape*>(w))
            line += QStringLiteral(" border=") + shape->borderColour().name();
        if (auto* shape = qobject_cast<const LineShape*>(w))
            line += QStringLiteral(" x=%1..%2").arg(shape->x1()).arg(shape->x2());
        lines << line;
    }

    // The empty path makes the top entries begin with a slash.
    snapshot_detail::addMenu(lines, QString(), t.window.menuBar()->actions());
    // The interval is noted for a stopped timer too, so a changed setting shows before the timer
    // next runs.
    lines << QStringLiteral("Timer1 active=") + text(t.ui().Timer1->isActive()) +
                 QStringLiteral(" interval=") + QString::number(t.ui().Timer1->interval());
    lines << QStringLiteral("Timer2 active=") + text(t.ui().Timer2->isActive()) +
                 QStringLiteral(" interval=") + QString::number(t.ui().Timer2->interval());
    // This is the window's own focus widget, which is known even while the window is not the
    // active one. One outside the central widget's children is not in the list and is written as
    // #-1.
    QWidget* focus = t.window.focusWidget();
    lines << QStringLiteral("focus=") + (focus ? QStringLiteral("#%1").arg(widgets.indexOf(focus))
                                               : QStringLiteral("none"));
    lines << QStringLiteral("window size=%1x%2").arg(t.window.width()).arg(t.window.height());
    return lines;
}
