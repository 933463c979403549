// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassList.h"

#include "PupilName.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace {

// A class's list is a few dozen lines; a file much larger is not one.
constexpr qint64 MaxListBytes = 1 << 20;

// One CSV line's fields (RFC 4180 quotes, "" inside them).
QStringList csvFields(const QString& line, QChar separator) {
    // Walks the line once, with `quoted` telling whether a separator is text or ends a field:
    // "Α;Β";5 gives the two fields Α;Β and 5. The caller has already split the text into lines, so
    // a quote left open runs to the end of its line and not beyond.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"'))
                field += c, ++i;
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == separator) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no separator after it. An empty line therefore gives one empty field, and
    // the result is never an empty list.
    fields << field;
    return fields;
}

bool isNameHeading(const QString& cell) {
    // Composing the accents first makes a letter stored with a separate accent equal to the
    // single-character form in the literals.
    const QString c = cell.trimmed().normalized(QString::NormalizationForm_C).toLower();
    return c == QStringLiteral("όνομα") || c == QStringLiteral("ονοματεπώνυμο") ||
           c == QStringLiteral("ονοματεπωνυμο") || c == QStringLiteral("ονομα") ||
           c == QStringLiteral("μαθητής") || c == QStringLiteral("name");
}

// A refused line as the teacher may read it: its control characters shown as
// "�", never sent to the terminal or the window as they are.
QString shown(const QString& text) {
    QString out;
    for (QChar c : text.trimmed())
        out += c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
                   ? QChar(QChar::ReplacementCharacter)
                   : c;
    // Cut to 60 characters so that one long line cannot swamp the summary.
    return out.size() > 60 ? out.left(60) + QStringLiteral("…") : out;
}

} // namespace

ClassList parseClassList(const QByteArray& bytes, bool csv, const QStringList& existing) {
    ClassList list;
    // Stateless makes a sequence cut off at the end of the bytes an error instead of holding it
    // back for a further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // A zero byte is valid UTF-8 but does not occur in a text list, so it is refused as well.
    if (decoder.hasError() || text.contains(QChar(0))) {
        list.error = QStringLiteral("Το αρχείο δεν είναι κείμενο σε UTF-8: αποθηκεύστε το ως "
                                    "«Κείμενο Unicode (UTF-8)» ή «CSV UTF-8» και δοκιμάστε ξανά.");
        return list;
    }
    // A byte order mark left in place would become part of the first heading or name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The pairs must go first. Replacing a lone '\r' before them would turn each "\r\n" into two
    // line ends and throw off the line numbers reported to the teacher.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));

    QChar separator = QLatin1Char(',');
    int column = 0;
    int first = 0;
    if (csv) {
        for (const QString& line : lines)
            if (!line.trimmed().isEmpty()) {
                // Greek spreadsheets write ';' where the comma is the decimal sign.
                if (line.count(QLatin1Char(';')) > line.count(QLatin1Char(',')))
                    separator = QLatin1Char(';');
                // Only the first line that is not blank can be a heading. If none of its cells is
                // one, `column` and `first` stay 0 and the line is read as a pupil.
                const QStringList cells = csvFields(line, separator);
                for (qsizetype i = 0; i < cells.size(); ++i)
                    if (isNameHeading(cells[i])) {
                        column = static_cast<int>(i);
                        // The address gives the line's index because the loop runs over `lines`
                        // itself, not a copy; adding 1 starts the names after the heading.
                        first = static_cast<int>(&line - lines.constData()) + 1;
                        break;
                    }
                break;
            }
    }

    QSet<QString> inClass;
    for (const QString& name : existing)
        inClass.insert(name.normalized(QString::NormalizationForm_C));
    QHash<QString, int> seen; // name → its first line
    for (qsizetype i = first; i < lines.size(); ++i) {
        // Counted from 1 over all lines, blank ones and the heading included, to match what an
        // editor shows.
        const int lineNumber = static_cast<int>(i) + 1;
        QString cell = lines[i];
        if (csv) {
            const QStringList cells = csvFields(cell, separator);
            // A row too short to reach the name column is treated as blank and skipped without a
            // report.
            cell = column < cells.size() ? cells[column] : QString();
        }
        if (cell.trimmed().isEmpty())
            continue;
        const PupilNameCheck check = checkPupilName(cell);
        if (!check.accepted()) {
            list.left << ClassList::Left{lineNumber, cell, check.reason};
        } else if (seen.contains(check.name)) {
            list.left << ClassList::Left{
                lineNumber, cell,
                QStringLiteral("Το ίδιο όνομα είναι και στη γραμμή %1.").arg(seen[check.name])};
        } else if (inClass.contains(check.name)) {
            seen.insert(check.name, lineNumber);
            list.left << ClassList::Left{
                lineNumber, cell, QStringLiteral("Η τάξη έχει ήδη μαθητή με αυτό το όνομα.")};
        } else {
            seen.insert(check.name, lineNumber);
            list.names << check.name;
        }
    }
    // Reached with blank input or a heading alone. When every line was refused there is no error,
    // as `left` gives the reasons.
    if (list.names.isEmpty() && list.left.isEmpty())
        list.error = QStringLiteral("Το αρχείο δεν έχει κανένα όνομα.");
    return list;
}

ClassList readClassList(const QString& path, const QStringList& existing) {
    QFile file(path);
    ClassList list;
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        list.error = QStringLiteral("Το αρχείο «%1» δεν ανοίγει: %2")
                         .arg(path, QFileInfo(path).isDir() ? QStringLiteral("είναι φάκελος")
                                                            : file.errorString());
        return list;
    }
    // Asking for one byte over the limit tells a file of exactly 1048576 bytes, which is accepted,
    // from a larger one without loading the rest.
    const QByteArray bytes = file.read(MaxListBytes + 1);
    if (bytes.size() > MaxListBytes) {
        list.error =
            QStringLiteral("Το αρχείο «%1» είναι πολύ μεγάλο για κατάλογο τάξης.").arg(path);
        return list;
    }
    // Only the extension chooses the format; in any other file each whole line is one name.
    return parseClassList(bytes, path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive),
                          existing);
}

QString ClassList::summary(const QString& pupilClass) const {
    QString text;
    if (names.isEmpty())
        text = QStringLiteral("Κανένα όνομα του αρχείου δεν μπορεί να προστεθεί στην τάξη %1.\n")
                   .arg(pupilClass);
    else if (names.size() == 1)
        text = QStringLiteral("Θα προστεθεί 1 μαθητής στην τάξη %1:\n").arg(pupilClass);
    else
        text = QStringLiteral("Θα προστεθούν %1 μαθητές στην τάξη %2:\n")
                   .arg(names.size())
                   .arg(pupilClass);
    for (const QString& name : names)
        text += QStringLiteral("  %1\n").arg(name);
    if (!left.isEmpty()) {
        text +=
            left.size() == 1
                ? QStringLiteral("Δεν θα προστεθεί 1 γραμμή του αρχείου:\n")
                : QStringLiteral("Δεν θα προστεθούν %1 γραμμές του αρχείου:\n").arg(left.size());
        // The line number goes in first, and then both texts in a single call, so a "%3" inside
        // the refused line is shown as typed and not replaced by the reason.
        for (const Left& l : left)
            text +=
                QStringLiteral("  γραμμή %1: «%2» — %3\n").arg(l.line).arg(shown(l.text), l.reason);
    }
    return text;
}
