#include "ProgramIcon.h"

QIcon ProgramIcon() {
    QIcon icon;
    // Each size at 1x and, from the theme's "@2" folders, at 2x for dense screens.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/" VELMORA_APP_ID ".png").arg(size));
        icon.addFile(QStringLiteral(":/icons/%1x%1@2/apps/" VELMORA_APP_ID ".png").arg(size));
    }
    return icon;
}
