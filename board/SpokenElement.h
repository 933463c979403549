// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QWidget>

// An element only a screen reader perceives: it paints nothing, takes neither
// mouse nor focus, and tells assistive technology the role it is given.
class SpokenElement : public QWidget {
    Q_OBJECT

public:
    SpokenElement(QWidget* parent, QAccessible::Role role, const QString& name);

    QAccessible::Role role() const { return spokenRole; }

private:
    QAccessible::Role spokenRole;
};
