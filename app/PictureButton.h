#pragma once

#include <QPixmap>
#include <QPushButton>

// A button that shows a picture, and a colour-inverted copy of it while it is
// pressed or disabled.
class PictureButton : public QPushButton {
    Q_OBJECT

public:
    PictureButton(const QPixmap& picture, const QPixmap& pressedPicture, QWidget* parent);

private:
    QIcon normalIcon;
    QIcon pressedIcon;
};
