// SPDX-License-Identifier: GPL-3.0-or-later
// Owns the X clipboard and the primary selection with one kind of offer, for the
// paste tests, until it is ended:
//   clipboard_owner text|image|urls|empty
// Says "ready" on standard output once both are owned.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

QMimeData* offer(const QString& kind) {
    auto* data = new QMimeData;
    if (kind == QLatin1String("text")) {
        data->setText(QStringLiteral("12 Γειά σου\n"));
    } else if (kind == QLatin1String("image")) {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::red);
        data->setImageData(picture);
    } else if (kind == QLatin1String("urls")) {
        data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a file.txt")),
                       QUrl(QStringLiteral("https://example.org/"))});
    }
    // "empty": an owner that offers nothing at all.
    return data;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString kind = QString::fromLocal8Bit(argv[1]);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(offer(kind), QClipboard::Clipboard);
    clipboard->setMimeData(offer(kind), QClipboard::Selection);
    QTimer::singleShot(0, [clipboard] {
        const bool owned = clipboard->ownsClipboard() && clipboard->ownsSelection();
        std::puts(owned ? "ready" : "not owned");
        std::fflush(stdout);
    });
    return app.exec();
}
