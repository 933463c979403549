// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPushButton>

// A button that shows a picture, and a colour-inverted copy of it while it is
// pressed or disabled.
class PictureButton : public QPushButton {
    Q_OBJECT

public:
    // Picture files; each one's name@2x.png twin serves screens of ratio 2.
    PictureButton(const QString& picture, const QString& pressedPicture, QWidget* parent);

private:
    QIcon normalIcon;
    QIcon pressedIcon;
};
