// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckableMenuItems.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWindow>

namespace {

// Gives chosen menu actions an accessible interface that reports their tick state as the
// description. describeCheckableMenuItems marks the actions with the property named here and sends
// a description change at each toggle. When Qt then asks for an action's interface, the installed
// factory looks for that mark and wraps the action together with the menu that holds it. An
// unmarked action gets null from the factory, which leaves it to Qt's own handling.
const char* const describedProperty = "velmoraDescribedItem";

QString stateWords(const QAction& action) {
    return action.isChecked() ? QStringLiteral("επιλεγμένο") : QStringLiteral("μη επιλεγμένο");
}

// A menu item as Qt's own reads it, with the tick's state in its description.
class CheckableItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CheckableItem(QAction* action, QMenu* menu) : action(action), menu(menu) {}

    // Both pointers are QPointers, so this turns false by itself once the action or the menu is
    // destroyed. The methods that dereference them ask here first.
    bool isValid() const override { return action && menu; }
    QObject* object() const override { return action; }
    QWindow* window() const override { return menu ? menu->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(menu.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name:
            // Drops the mnemonic mark, so "&Open" is read as "Open".
            return QString(action->text()).remove(QLatin1Char('&'));
        case QAccessible::Description:
            return stateWords(*action);
        case QAccessible::Accelerator:
            return action->shortcut().toString(QKeySequence::NativeText);
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid() || !menu->isVisible())
            return QRect();
        // actionGeometry answers in the menu's coordinates, so only the corner is translated: an
        // item at (0, 24) in a menu at (300, 200) lies at (300, 224).
        const QRect inMenu = menu->actionGeometry(action);
        return QRect(menu->mapToGlobal(inMenu.topLeft()), inMenu.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.checkable = true;
        s.checked = action->isChecked();
        s.disabled = !action->isEnabled();
        s.focusable = true;
        s.invisible = !menu->isVisible();
        s.offscreen = s.invisible;
        // The highlighted item is the menu's active action; it holds no widget focus of its own
        // that could be asked for.
        if (menu->activeAction() == action) {
            s.focused = true;
            s.hotTracked = true;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (isValid() && action->isEnabled() && name == pressAction())
            action->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAction> action;
    QPointer<QMenu> menu;
};

// Qt tries a factory with each class name up the object's inheritance, so a subclass of QAction
// arrives here under "QAction" too. That name is also what makes the cast below valid.
QAccessibleInterface* checkableItem(const QString& className, QObject* object) {
    if (className != QLatin1String("QAction") || !object->property(describedProperty).toBool())
        return nullptr;
    auto* action = static_cast<QAction*>(object);
    // An action can sit in toolbars or several menus; the first menu found becomes its parent.
    for (QObject* owner : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            return new CheckableItem(action, menu);
    return nullptr;
}

} // namespace

void describeCheckableMenuItems(QMenu& menu) {
    // A static's initialiser runs once, so calls for further menus don't install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(checkableItem);
        return true;
    }();
    Q_UNUSED(installed);
    for (QAction* action : menu.actions()) {
        if (!action->isCheckable() || action->menu())
            continue;
        action->setProperty(describedProperty, true);
        // Each call connects anew, so a second call for the same menu would announce every change
        // twice.
        QObject::connect(action, &QAction::toggled, action, [action] {
            if (!QAccessible::isActive())
                return;
            QAccessibleEvent described(action, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&described);
        });
    }
}
