// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoardDescription.h"

#include "Board.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Turns the visible state of the board's widgets into Greek sentences. The parts method walks the
// board in reading order and yields keyed pieces, describe joins them into one reading through
// text, and ending builds a closing sentence straight from the cells. Nothing is stored between
// calls, so the widgets are read as they stand. Visibility is judged by isHidden, a widget's own
// flag, which can be false even while a parent is off screen.
bool shown(const QWidget& widget) {
    return !widget.isHidden();
}

// The digits shown in cells first to last, by default all of them.
template <typename Cells>
QString shownDigits(const Cells& cells, int first = Cells::first, int last = Cells::last) {
    QString digits;
    // A hidden or blank cell adds nothing and leaves no gap, so 4, a hidden cell and 2 read as 42.
    for (int i = first; i <= last; ++i)
        if (shown(cells(i)))
            digits += cells(i).text().trimmed();
    return digits;
}

// Relies on a row's cells having consecutive indices from column 1 to the last column.
template <typename Grid> QString rowDigits(const Grid& grid, int row) {
    return shownDigits(grid, Board::cellIndex(row, 1), Board::cellIndex(row, Board::columns));
}

// espeak-ng's Greek voice says nothing for the comparison signs.
QString inWords(const QString& sign) {
    if (sign == QLatin1String(">"))
        return QStringLiteral("είναι μεγαλύτερο από");
    if (sign == QLatin1String("="))
        return QStringLiteral("είναι ίσο με");
    if (sign == QLatin1String("<"))
        return QStringLiteral("είναι μικρότερο από");
    // Other text, an empty label included, passes through unchanged.
    return sign;
}

} // namespace

QVector<BoardDescription::Part> BoardDescription::parts(const Board& board) {
    QVector<Part> parts;
    const auto add = [&parts](const QString& key, const QString& text,
                              const QString& told = QString()) {
        parts.append({key, text, told.isNull() ? text : told});
    };
    // Nothing is written before the first exercise, and reading would make the digits.
    if (!board.Lbl_D.isMade())
        return parts;
    const QString dividend = shownDigits(board.Lbl_D);
    const QString divisor = shownDigits(board.Lbl_di);
    if (dividend.isEmpty() && divisor.isEmpty())
        return parts;
    add(QStringLiteral("pair"),
        QStringLiteral("Διαιρετέος %1, διαιρέτης %2").arg(dividend, divisor));

    QString marked;
    for (int k = board.Lbl_D.first; k <= board.Lbl_D.last; ++k)
        if (shown(board.Lbl_tonos(k)) && shown(board.Lbl_D(k)))
            marked += board.Lbl_D(k).text().trimmed();
    if (!marked.isEmpty())
        add(QStringLiteral("marked"), QStringLiteral("Τονισμένα ψηφία %1").arg(marked));

    const QString quotient = shownDigits(board.Lbl_phl);
    if (!quotient.isEmpty())
        add(QStringLiteral("quotient"), QStringLiteral("Πηλίκο %1").arg(quotient));

    for (int r = 1; r <= Board::rows; ++r) {
        const QString product = rowDigits(board.Lbl_meriko, r);
        const QString difference = rowDigits(board.Lbl_diafora, r);
        const QString row = QString::number(r);
        if (!product.isEmpty())
            add(QStringLiteral("product ") + row, QStringLiteral("Γινόμενο %1").arg(product));
        if (!difference.isEmpty()) {
            add(QStringLiteral("difference ") + row, QStringLiteral("υπόλοιπο %1").arg(difference),
                QStringLiteral("Υπόλοιπο %1").arg(difference));
            parts.last().sameSentence = !product.isEmpty();
        }
    }
    if (shown(*board.Lbl_krat))
        add(QStringLiteral("carry"),
            QStringLiteral("Κρατούμενο %1").arg(board.Lbl_krat->text().trimmed()));

    // A step is told by its label alone, as the eye reads it.
    if (shown(*board.Fra_vhmata))
        for (int i = board.Label1.first; i <= board.Label1.last; ++i)
            if (Board::isHighlighted(board.Label1(i)))
                add(QStringLiteral("step"), QStringLiteral("Βήμα: %1").arg(board.Label1(i).text()),
                    board.Label1(i).text());

    // The circle round the quotient digit says it is wrong; the frame's title
    // says why, which the eye reads from the board.
    if (shown(*board.Cmd_back))
        add(QStringLiteral("mistake"),
            QStringLiteral("Λάθος ψηφίο στο πηλίκο: %1. Tab για Βοήθεια και Πίσω")
                .arg(board.Fra_sos->title()));
    if (shown(*board.Fra_sos))
        add(QStringLiteral("comparison"),
            QStringLiteral("%1 %2 %3. %4")
                .arg(board.Lbl_M->text().trimmed(), inWords(board.Label3->text()),
                     board.Lbl_Af->text().trimmed(), board.Lbl_vorshlag->text()));
    // The help in a few spoken sentences, without the words for the eye.
    for (int i = board.Txt_info.first; board.Txt_info.isMade() && i <= board.Txt_info.last; ++i)
        if (shown(board.Txt_info(i)))
            add(QStringLiteral("help"),
                QStringLiteral("%1: %2").arg(board.Lbl_info->text(), spokenHelp(i)));
    return parts;
}

QString BoardDescription::spokenHelp(int index) {
    return index == 0 ? QStringLiteral("Το υπόλοιπο πρέπει να είναι μικρότερο από το διαιρέτη. "
                                       "Αν δεν είναι, το πηλίκο είναι μικρό. Βρες πόσες φορές "
                                       "χωράει ο διαιρέτης στο υπόλοιπο και μεγάλωσε το πηλίκο.")
                      : QStringLiteral("Το πηλίκο είναι μεγάλο, και το γινόμενο βγήκε μεγαλύτερο "
                                       "από τον αριθμό που διαιρείς. Μίκρυνε το πηλίκο.");
}

QString BoardDescription::describe(const QVector<Part>& parts) {
    QStringList sentences;
    for (const Part& part : parts) {
        // A joining part with nothing before it starts a sentence of its own.
        if (part.sameSentence && !sentences.isEmpty())
            sentences.last() += QStringLiteral(", ") + part.text;
        else
            sentences << part.text;
    }
    return text(sentences);
}

// Sentences end with a full stop, unless they end with one already. The dots of
// a text that trails off are left out: a reader says each one.
QString BoardDescription::text(const QStringList& sentences) {
    QString text;
    for (QString sentence : sentences) {
        sentence.remove(QStringLiteral("…")).remove(QStringLiteral("..."));
        sentence = sentence.trimmed();
        if (sentence.isEmpty())
            continue;
        if (!text.isEmpty())
            text += text.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ");
        text += sentence;
    }
    return text;
}

// Call this only once the digits are made, since unlike parts it reads them without asking isMade.
QString BoardDescription::ending(const Board& board) {
    QString remainder;
    // Later rows overwrite earlier ones: with differences 5 in row 1 and 3 in row 2, the remainder
    // is 3.
    for (int r = 1; r <= Board::rows; ++r)
        if (const QString difference = rowDigits(board.Lbl_diafora, r); !difference.isEmpty())
            remainder = difference;
    return QStringLiteral("Η διαίρεση τελείωσε: %1 διά %2 κάνει %3, υπόλοιπο %4")
        .arg(shownDigits(board.Lbl_D), shownDigits(board.Lbl_di), shownDigits(board.Lbl_phl),
             remainder);
}
