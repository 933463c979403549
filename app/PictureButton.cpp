#include "PictureButton.h"

PictureButton::PictureButton(const QPixmap& picture, const QPixmap& pressedPicture, QWidget* parent)
    : QPushButton(parent) {
    normalIcon.addPixmap(picture, QIcon::Normal);
    normalIcon.addPixmap(picture, QIcon::Active);
    normalIcon.addPixmap(pressedPicture, QIcon::Disabled);
    pressedIcon.addPixmap(pressedPicture, QIcon::Normal);
    pressedIcon.addPixmap(pressedPicture, QIcon::Active);
    pressedIcon.addPixmap(pressedPicture, QIcon::Disabled);
    setIcon(normalIcon);
    setIconSize(picture.size());
    connect(this, &QPushButton::pressed, this, [this] { setIcon(pressedIcon); });
    connect(this, &QPushButton::released, this, [this] { setIcon(normalIcon); });
}
