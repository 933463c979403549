// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoardDescription.h"

#include "Board.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

bool shown(const QWidget& widget) {
    return !widget.isHidden();
}

// The digits shown in cells first to last, by default all of them.
template <typename Cells>
QString shownDigits(const Cells& cells, int first = Cells::first, int last = Cells::last) {
    QString digits;
    for (int i = first; i <= last; ++i)
        if (shown(cells(i)))
            digits += cells(i).text().trimmed();
    return digits;
}

template <typename Grid> QString rowDigits(const Grid& grid, int row) {
    return shownDigits(grid, Board::cellIndex(row, 1), Board::cellIndex(row, Board::columns));
}

} // namespace

QStringList BoardDescription::parts(const Board& board) {
    QStringList parts;
    // Nothing is written before the first exercise, and reading would make the digits.
    if (!board.Lbl_D.isMade())
        return parts;
    const QString dividend = shownDigits(board.Lbl_D);
    const QString divisor = shownDigits(board.Lbl_di);
    if (dividend.isEmpty() && divisor.isEmpty())
        return parts;
    parts << QStringLiteral("Διαιρετέος %1, διαιρέτης %2").arg(dividend, divisor);

    QString marked;
    for (int k = board.Lbl_D.first; k <= board.Lbl_D.last; ++k)
        if (shown(board.Lbl_tonos(k)) && shown(board.Lbl_D(k)))
            marked += board.Lbl_D(k).text().trimmed();
    if (!marked.isEmpty())
        parts << QStringLiteral("Τονισμένα ψηφία %1").arg(marked);

    const QString quotient = shownDigits(board.Lbl_phl);
    if (!quotient.isEmpty())
        parts << QStringLiteral("Πηλίκο %1").arg(quotient);

    for (int r = 1; r <= Board::rows; ++r) {
        const QString product = rowDigits(board.Lbl_meriko, r);
        const QString difference = rowDigits(board.Lbl_diafora, r);
        QStringList row;
        if (!product.isEmpty())
            row << QStringLiteral("Γινόμενο %1").arg(product);
        if (!difference.isEmpty())
            row << QStringLiteral("υπόλοιπο %1").arg(difference);
        if (!row.isEmpty())
            parts << row.join(QStringLiteral(", "));
    }
    if (shown(*board.Lbl_krat))
        parts << QStringLiteral("Κρατούμενο %1").arg(board.Lbl_krat->text().trimmed());

    if (shown(*board.Fra_vhmata))
        for (int i = board.Label1.first; i <= board.Label1.last; ++i)
            if (Board::isHighlighted(board.Label1(i)))
                parts << QStringLiteral("Βήμα: %1").arg(board.Label1(i).text());

    // The circle round the quotient digit says it is wrong; the frame's title
    // says why, which the eye reads from the board.
    if (shown(*board.Cmd_back))
        parts << QStringLiteral("Λάθος ψηφίο στο πηλίκο: %1. Πίσω, ή Βοήθεια για να δεις γιατί")
                     .arg(board.Fra_sos->title());
    if (shown(*board.Fra_sos))
        parts << QStringLiteral("%1 %2 %3. %4")
                     .arg(board.Lbl_M->text().trimmed(), board.Label3->text(),
                          board.Lbl_Af->text().trimmed(), board.Lbl_vorshlag->text());
    for (int i = board.Txt_info.first; board.Txt_info.isMade() && i <= board.Txt_info.last; ++i)
        if (shown(board.Txt_info(i)))
            parts << QStringLiteral("%1: %2").arg(board.Lbl_info->text(),
                                                  board.Txt_info(i).toPlainText().simplified());
    return parts;
}

// Sentences end with a full stop, unless they end with one already.
QString BoardDescription::text(const QStringList& parts) {
    QString text;
    for (const QString& part : parts) {
        if (!text.isEmpty())
            text += text.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ");
        text += part;
    }
    return text;
}

QString BoardDescription::ending(const Board& board) {
    QString remainder;
    for (int r = 1; r <= Board::rows; ++r)
        if (const QString difference = rowDigits(board.Lbl_diafora, r); !difference.isEmpty())
            remainder = difference;
    return QStringLiteral("Η διαίρεση τελείωσε: %1 διά %2 κάνει %3, υπόλοιπο %4")
        .arg(shownDigits(board.Lbl_D), shownDigits(board.Lbl_di), shownDigits(board.Lbl_phl),
             remainder);
}
