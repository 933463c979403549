// SPDX-License-Identifier: GPL-3.0-or-later
#include "SkillsPanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Shows a skills tally as sentences in a label and as a table of first-try shares, one row for
// each skill. setTally fills both and keeps the raw counts behind each row; setComparison then
// adds a fourth column from those counts, so it has to come after setTally. The next setTally
// takes that column away again. This text is the tool tip of the sentences and part of each of the
// first three headings' tips.
const QString countsAll =
    QStringLiteral("Μετρούν όλες οι ασκήσεις της περιόδου, και όσες δεν τελείωσαν: κάθε πρώτη "
                   "προσπάθεια σε ένα ψηφίο πηλίκου, μια στήλη του γινομένου ή της διαφοράς.");

// Rounded to a whole number: 2 right of 3 tries gives 67. The tries must be above zero, since they
// divide.
QString percent(const skills::Tally::Share& s) {
    return QString::number(std::lround(100.0 * s.right / s.tries));
}

} // namespace

SkillsPanel::SkillsPanel(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Has no parent and is not put in the layout here, where only the table goes.
    sentences = new QLabel;
    sentences->setWordWrap(true);
    // Plain text keeps the line breaks setTally joins the sentences with, and shows any markup
    // characters as they are.
    sentences->setTextFormat(Qt::PlainText);
    sentences->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    sentences->setFocusPolicy(Qt::TabFocus);
    sentences->setAccessibleName(title);
    sentences->setToolTip(countsAll);
    shares = new QTableWidget(0, 3, this);
    shares->setHorizontalHeaderLabels(
        {QStringLiteral("Δεξιότητα"), QStringLiteral("Σωστά %"), QStringLiteral("Φορές")});
    const QStringList tips{countsAll,
                           QStringLiteral("Σωστά με την πρώτη προσπάθεια, στα εκατό. ") + countsAll,
                           QStringLiteral("Πόσες φορές χρειάστηκε η δεξιότητα. ") + countsAll};
    // The heading items exist only once setHorizontalHeaderLabels has made them, so the tips come
    // after it.
    for (int c = 0; c < 3; ++c)
        shares->horizontalHeaderItem(c)->setToolTip(tips[c]);
    shares->verticalHeader()->hide();
    shares->setEditTriggers(QAbstractItemView::NoEditTriggers);
    shares->setSelectionBehavior(QAbstractItemView::SelectRows);
    shares->setAlternatingRowColors(true);
    shares->setWordWrap(false);
    shares->setAccessibleName(QStringLiteral("Σωστά με την πρώτη ανά δεξιότητα"));
    shares->verticalHeader()->setDefaultSectionSize(shares->fontMetrics().height() + 6);
    shares->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    shares->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    shares->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // Measured in the table's own font, with a long skill name and sample numbers, so the width
    // follows the font size.
    shares->setMinimumWidth(shares->fontMetrics().horizontalAdvance(
                                QStringLiteral("Ψηφίο πηλίκου, τριψήφιος διαιρέτης 100 1000")) +
                            60);
    layout->addWidget(shares, 1);
    clear(QString());
}

// Leaves the columns and the kept counts alone; with no rows, setComparison finds nothing to fill.
void SkillsPanel::clear(const QString& why) {
    sentences->setText(why);
    shares->setRowCount(0);
}

// Goes through the rows setTally made, with shownRight and shownTries indexed by row. Skills are
// matched by the name in the first column, so the other period may list them in another order.
void SkillsPanel::setComparison(const skills::Tally& before) {
    shares->setColumnCount(4);
    shares->setHorizontalHeaderItem(3, new QTableWidgetItem(QStringLiteral("Αλλαγή")));
    shares->horizontalHeaderItem(3)->setToolTip(
        QStringLiteral("Η αλλαγή του «σωστά με την πρώτη» από την άλλη περίοδο, σε μονάδες "
                       "στα εκατό."));
    shares->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    const QList<skills::Tally::Share> then = before.shares();
    for (int r = 0; r < shares->rowCount(); ++r) {
        // Stays when the other period has no share for the skill.
        QString text = QStringLiteral("νέα");
        for (const skills::Tally::Share& s : then)
            if (skills::skillName(s.skill) == shares->item(r, 0)->text()) {
                // Subtracts the rounded percentages, so the change agrees with the figures on
                // show: 1 of 3 now and 1 of 6 before give 33 - 17 = 16, though the exact
                // difference of 16.67 would round to 17.
                const long change = std::lround(100.0 * shownRight[r] / shownTries[r]) -
                                    std::lround(100.0 * s.right / s.tries);
                text = change > 0   ? QStringLiteral("+%1").arg(change)
                       : change < 0 ? QStringLiteral("−%1").arg(-change)
                                    : QStringLiteral("0");
            }
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table takes over the item and deletes the one it replaces.
        shares->setItem(r, 3, item);
    }
}

void SkillsPanel::setTally(const skills::Tally& tally, bool forClass) {
    // Drops the column of an earlier comparison, whose changes would not fit the new rows.
    shares->setColumnCount(3);
    shownRight.clear();
    shownTries.clear();
    QStringList lines = forClass ? tally.classSentences() : tally.pupilSentences();
    // No sentences can mean two things, told apart here: no exercises counted, or none of the
    // mistakes repeated.
    if (lines.isEmpty())
        lines << (tally.exercises() == 0
                      ? QStringLiteral("Καμία άσκηση με βήματα στην περίοδο.")
                      : QStringLiteral("Κανένα λάθος δεν επαναλαμβάνεται στην περίοδο."));
    // Added below whatever the lines already say, so exercises left out are mentioned in either
    // case.
    if (tally.unreadable() > 0)
        lines << (tally.unreadable() == 1
                      ? QStringLiteral("1 άσκηση με βήματα που δε διαβάζονται δε μετρήθηκε.")
                      : QStringLiteral("%1 ασκήσεις με βήματα που δε διαβάζονται δε μετρήθηκαν.")
                            .arg(tally.unreadable()));
    sentences->setText(lines.join(QLatin1Char('\n')));
    const QList<skills::Tally::Share> list = tally.shares();
    shares->setRowCount(static_cast<int>(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        const skills::Tally::Share& s = list[r];
        // The counts are kept, not the percentage text, so setComparison can work from them; row r
        // of the table is entry r of both lists.
        shownRight << s.right;
        shownTries << s.tries;
        const QStringList cells{skills::skillName(s.skill), percent(s), QString::number(s.tries)};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            shares->setItem(r, c, item);
        }
    }
}

QString SkillsPanel::sentencesText() const {
    return sentences->text();
}

// Works from the tally alone, not from what the panel shows. It shares percent() with the table,
// so the same tally gives the same figures in both.
QStringList SkillsPanel::shareLines(const skills::Tally& tally) {
    QStringList lines;
    for (const skills::Tally::Share& s : tally.shares())
        lines << QStringLiteral("%1: %2% σωστά με την πρώτη (%3)")
                     .arg(skills::skillName(s.skill), percent(s),
                          s.tries == 1 ? QStringLiteral("1 προσπάθεια")
                                       : QStringLiteral("%1 προσπάθειες").arg(s.tries));
    return lines;
}
