// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuTickStyle.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

// Paints the tick of a menu's checkable items in the item's own text colour. Other elements, and
// check boxes drawn for widgets that are not menus, go on to the base style unchanged.
void MenuTickStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (element != PE_IndicatorCheckBox || !qobject_cast<const QMenu*>(widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Left blank on purpose: the base style would draw an empty box here.
    if (!(option->state & State_On))
        return;
    const QRectF box = option->rect;
    const QPalette::ColorGroup group =
        option->state & State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QPalette::ColorRole role =
        option->state & State_Selected ? QPalette::HighlightedText : QPalette::Text;
    QPainterPath tick;
    // The corners are fractions of the box, so the tick scales with it: a 20 x 20 box at the
    // origin gives (3.6, 10.4), (8.4, 15.6), (16.8, 4.4).
    tick.moveTo(box.left() + box.width() * 0.18, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.78);
    tick.lineTo(box.left() + box.width() * 0.84, box.top() + box.height() * 0.22);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A 14 pixel box gives a 2 pixel line; below 10.5 pixels the width stays at 1.5.
    painter->setPen(QPen(option->palette.color(group, role), qMax(1.5, box.width() / 7.0),
                         Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(tick);
    painter->restore();
}
