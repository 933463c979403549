// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutboxReport.h"

#include "Outbox.h"
#include "RecordWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QTimer>
#include <cstdio>

namespace {

// Adds no line break, so each text brings its own; err() adds one, and the program's name in
// front.
void out(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

void err(const QString& text) {
    std::fputs(QStringLiteral("velmora: %1\n").arg(text).toLocal8Bit().constData(), stderr);
}

// "2027-01-03 09:15" from the outbox's UTC text, in the machine's time.
QString shownTime(const QString& utc) {
    const QDateTime t = QDateTime::fromString(utc, Qt::ISODateWithMs);
    // A text that is no ISO time is shown as it stands, so a damaged entry still gets its line in
    // the report.
    return t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : utc;
}

// Opens the file on a connection of its own for each count, so the answer is what the file holds
// now, whatever the writer did on its side. -1 means that the file could not be opened or counted.
int waitingFor(const QString& outboxFile, const QString& key) {
    Outbox outbox(QStringLiteral("velmora-outbox-count"));
    return outbox.open(outboxFile) ? outbox.count(key) : -1;
}

// The result serves as an exit code: 0 when nothing waits for the configured store any more, 1
// when the record is off or something is left.
int sendNow(const RecordSettings& settings, const QString& outboxFile) {
    if (!settings.on()) {
        err(QStringLiteral("Το αρχείο της τάξης είναι κλειστό στις ρυθμίσεις· δεν υπάρχει αποθήκη "
                           "για να σταλούν."));
        return 1;
    }
    RecordWriter::Options options;
    options.outboxFile = outboxFile;
    options.firstRetry = std::chrono::milliseconds(1000);
    RecordWriter writer(settings, options);
    const QString key = writer.storeKey();
    // Connected before start(), so that messages from the very beginning are shown too.
    QObject::connect(&writer, &RecordWriter::message, [](const QString& text) { err(text); });
    int left = waitingFor(outboxFile, key);
    // Only a true 0 ends here. A count that failed is -1 and goes on to the writer.
    if (left == 0) {
        out(QStringLiteral("Τίποτα δεν περιμένει για την αποθήκη %1.\n").arg(settings.storeName));
        return 0;
    }
    writer.start();
    // Until nothing waits, or nothing has gone for a while (a store that does not answer).
    QElapsedTimer still;
    still.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const int now = waitingFor(outboxFile, key);
        // Any change of the count starts the 5 seconds again. If 12 waiting become 9 after 4
        // seconds, the store has 5 more seconds from then; a long queue may therefore take as long
        // as it needs while it keeps moving.
        if (now != left) {
            left = now;
            still.restart();
        }
        if (left == 0 || still.elapsed() > 5000)
            QCoreApplication::quit();
    });
    poll.start(200);
    // Blocks until the timer above calls quit(), so the caller must already have made the
    // application object.
    QCoreApplication::exec();
    writer.finish();
    // Counted again because the number from the last poll may be out of date once finish() has
    // returned.
    left = waitingFor(outboxFile, key);
    if (left == 0) {
        out(QStringLiteral("Στάλθηκαν όλες στην αποθήκη %1.\n").arg(settings.storeName));
        return 0;
    }
    out(QStringLiteral("Δεν στάλθηκαν όλες: %1 περιμένουν ακόμη για την αποθήκη %2.\n")
            .arg(left)
            .arg(settings.storeName));
    return 1;
}

} // namespace

int answerOutbox(const RecordSettings& settings, const QString& outboxFile, bool send) {
    const QString configured = settings.on() ? RecordWriter::storeKeyOf(settings) : QString();
    out(QStringLiteral("Αρχείο αναμονής: %1\n").arg(outboxFile));
    // Listed before the outbox is opened: a file that this opening moves aside is told of by
    // notice() and not here as well. The Z at the end of the pattern leaves out the "-wal" files
    // kept beside the damaged ones.
    const QStringList damaged =
        QDir(QFileInfo(outboxFile).absolutePath())
            .entryList({QFileInfo(outboxFile).fileName() + QStringLiteral(".damaged-*Z")},
                       QDir::Files, QDir::Name);
    for (const QString& name : damaged)
        out(QStringLiteral("Φυλάχτηκε χαλασμένο: %1\n").arg(name));
    // Asked first because Outbox::open() makes a missing file, and a mere report should not leave
    // one behind.
    if (!QFileInfo::exists(outboxFile)) {
        out(QStringLiteral("Δεν υπάρχει ακόμη· τίποτα δεν περιμένει.\n"));
        return send ? sendNow(settings, outboxFile) : 0;
    }
    // Declared outside the block so that the list outlives the outbox, whose connection is closed
    // before sendNow() opens the file again.
    std::optional<QList<Outbox::Entry>> entries;
    {
        Outbox outbox(QStringLiteral("velmora-outbox-report"));
        if (!outbox.open(outboxFile)) {
            err(outbox.errorMessage());
            return 1;
        }
        if (!outbox.notice().isEmpty())
            err(outbox.notice());
        entries = outbox.entries();
        if (!entries) {
            err(outbox.errorMessage());
            return 1;
        }
    }
    // Store, then "class / name", then how many; the oldest of all.
    QMap<QString, QMap<QString, int>> waiting;
    QList<Outbox::Entry> aside;
    int underWay = 0;
    QString oldest;
    for (const Outbox::Entry& e : std::as_const(*entries)) {
        // Tested before underWay, so an entry that is both set aside and under way is listed once,
        // with its reason. Each entry ends up in just one of the three groups.
        if (!e.asideReason.isEmpty()) {
            aside << e;
            continue;
        }
        if (e.underWay) {
            ++underWay;
            continue;
        }
        const QString who = e.pupilClass.isEmpty()
                                ? e.pupilName
                                : QStringLiteral("%1 / %2").arg(e.pupilClass, e.pupilName);
        // A missing store or pupil is made with 0 by the map and then counted up.
        ++waiting[e.store][who];
        if (oldest.isEmpty() || e.queuedAt < oldest)
            oldest = e.queuedAt;
    }
    // With 3 and 2 exercises for one store and 1 for another, the total is 6. Those under way or
    // set aside are not in it.
    int total = 0;
    for (const auto& pupils : std::as_const(waiting))
        for (const int n : pupils)
            total += n;
    if (total == 0)
        out(QStringLiteral("Καμία άσκηση δεν περιμένει να σταλεί.\n"));
    else
        out(QStringLiteral("Περιμένουν %1 ασκήσεις· η παλαιότερη μπήκε %2.\n")
                .arg(total)
                .arg(shownTime(oldest)));
    for (auto store = waiting.cbegin(); store != waiting.cend(); ++store) {
        int n = 0;
        for (const int each : store.value())
            n += each;
        // The key and the note go in through one arg() call, so a percent sign inside a key is not
        // taken for a place to fill.
        out(QStringLiteral("  %1 για την αποθήκη %2%3\n")
                .arg(n)
                .arg(store.key(),
                     store.key() == configured
                         ? QStringLiteral(" (αυτή που ορίζουν οι ρυθμίσεις)")
                         : QStringLiteral(" (όχι αυτή που ορίζουν οι ρυθμίσεις· δεν στέλνονται "
                                          "αλλού)")));
        for (auto pupil = store.value().cbegin(); pupil != store.value().cend(); ++pupil)
            out(QStringLiteral("    %1: %2\n").arg(pupil.key()).arg(pupil.value()));
    }
    if (underWay > 0)
        out(QStringLiteral("Σε εξέλιξη: %1 (ενός προγράμματος που τρέχει, ή που σταμάτησε και "
                           "κλείνουν στην επόμενη εκκίνηση)\n")
                .arg(underWay));
    if (!aside.isEmpty()) {
        out(QStringLiteral("Παραμερισμένες, δεν στέλνονται: %1\n").arg(aside.size()));
        for (const Outbox::Entry& e : std::as_const(aside))
            out(QStringLiteral("  %1 / %2, %3: %4\n")
                    .arg(e.pupilClass, e.pupilName, shownTime(e.queuedAt), e.asideReason));
    }
    // The report shows the state before sending. With `send`, the exit code is that of sendNow(),
    // so exercises left waiting give 1.
    return send ? sendNow(settings, outboxFile) : 0;
}
