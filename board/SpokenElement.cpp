// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpokenElement.h"

#include <QAccessibleWidget>

namespace {

// Gives Qt's accessibility layer an interface that reports the role stored in a SpokenElement,
// through a factory that matches on the class name and answers null for other classes.
QAccessibleInterface* spokenInterface(const QString& className, QObject* object) {
    if (className != QLatin1String(SpokenElement::staticMetaObject.className()))
        return nullptr;
    auto* element = static_cast<SpokenElement*>(object);
    return new QAccessibleWidget(element, element->role());
}

} // namespace

SpokenElement::SpokenElement(QWidget* parent, QAccessible::Role role, const QString& name)
    : QWidget(parent), spokenRole(role) {
    // A static local is initialised once, so the first element made registers the factory and
    // later ones don't repeat it.
    static const bool installed = [] {
        QAccessible::installFactory(spokenInterface);
        return true;
    }();
    Q_UNUSED(installed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(name);
}
