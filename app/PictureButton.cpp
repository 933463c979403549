// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureButton.h"

#include <QImageReader>

PictureButton::PictureButton(const QString& picture, const QString& pressedPicture, QWidget* parent)
    : QPushButton(parent) {
    normalIcon.addFile(picture, QSize(), QIcon::Normal);
    normalIcon.addFile(picture, QSize(), QIcon::Active);
    normalIcon.addFile(pressedPicture, QSize(), QIcon::Disabled);
    pressedIcon.addFile(pressedPicture, QSize(), QIcon::Normal);
    pressedIcon.addFile(pressedPicture, QSize(), QIcon::Active);
    pressedIcon.addFile(pressedPicture, QSize(), QIcon::Disabled);
    setIcon(normalIcon);
    setIconSize(QImageReader(picture).size());
    connect(this, &QPushButton::pressed, this, [this] { setIcon(pressedIcon); });
    connect(this, &QPushButton::released, this, [this] { setIcon(normalIcon); });
}
