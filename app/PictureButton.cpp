// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureButton.h"

#include "Look.h"

// Swaps between two ready-made icons as the button goes down and up. Both are filled for the
// normal, active and disabled modes, so Qt need not derive a greyed picture.
PictureButton::PictureButton(const QString& picture, const QString& pressedPicture, QWidget* parent)
    : QPushButton(parent) {
    // Each file decoded once, though three modes of two icons show them.
    const QList<QPixmap> normal = pictureFiles(picture);
    const QList<QPixmap> pressed = pictureFiles(pressedPicture);
    addPicture(normalIcon, normal, QIcon::Normal);
    addPicture(normalIcon, normal, QIcon::Active);
    // Disabled, the button looks pressed.
    addPicture(normalIcon, pressed, QIcon::Disabled);
    addPicture(pressedIcon, pressed, QIcon::Normal);
    addPicture(pressedIcon, pressed, QIcon::Active);
    addPicture(pressedIcon, pressed, QIcon::Disabled);
    setIcon(normalIcon);
    // An empty list has no first picture to take the size from.
    if (!normal.isEmpty())
        setIconSize(normal.first().size() * ownScale());
    connect(this, &QPushButton::pressed, this, [this] { setIcon(pressedIcon); });
    connect(this, &QPushButton::released, this, [this] { setIcon(normalIcon); });
}
