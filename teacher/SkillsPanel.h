// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Skills.h"

#include <QWidget>

class QLabel;
class QTableWidget;

// A pupil's or a class's skills: each skill's share right at the first try
// with its tries, in a narrow table; and the few sentences on the most
// frequent mistakes in a label of their own, which the window places where it
// is read first.
class SkillsPanel : public QWidget {
    Q_OBJECT

public:
    explicit SkillsPanel(const QString& title, QWidget* parent = nullptr);

    // forClass: the sentences say how many pupils, and whose example.
    void setTally(const skills::Tally& tally, bool forClass);
    void clear(const QString& why);
    // After setTally: each skill's change from another period's, in a column
    // of its own ("+5"), until the next setTally.
    void setComparison(const skills::Tally& before);

    QString sentencesText() const;
    QLabel* sentencesLabel() const { return sentences; }
    QTableWidget* table() const { return shares; }

    // The sentences and shares as lines of text, for the parents' sheet and the tests.
    static QStringList shareLines(const skills::Tally& tally);

private:
    QLabel* sentences;
    QTableWidget* shares;
    QList<int> shownRight;
    QList<int> shownTries;
};
