// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's view on a school's years of record (tools/make_class_record):
// the class table of one class, one pupil's chart and the start of a replay,
// each the median of several runs, on the store named.
//   teacher_bench --sqlite FILE | --postgres CONNECTION  [--runs N]
// Goals: the class table under 1 s, a pupil's chart under 0.3 s, the replay's
// start under 0.2 s, the class's skills over a year under 1 s.
#include "RecordStore.h"
#include "ReplayBoard.h"
#include "TeacherStore.h"
#include "WeeklyChart.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>

namespace {

// Needs at least one run. With an even number it takes the upper of the two middle times: index 2
// of both 4 and 5 sorted runs.
double medianMs(int runs, const std::function<void()>& work) {
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times << clock.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString sqlite, postgres;
    int runs = 5;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--sqlite"))
            sqlite = args[i + 1];
        else if (args[i] == QLatin1String("--postgres"))
            postgres = args[i + 1];
        else if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
    }
    RecordStore record(QStringLiteral("bench"));
    if (!(sqlite.isEmpty() ? record.openPostgres(postgres) : record.openSqlite(sqlite))) {
        std::fprintf(stderr, "teacher_bench: %s\n", qPrintable(record.errorMessage()));
        return 1;
    }
    TeacherStore store(record.database());
    QSqlQuery count(record.database());
    count.exec(
        QStringLiteral("SELECT (SELECT count(*) FROM exercise), (SELECT count(*) FROM step)"));
    count.next();
    // The last class in order that has a finished exercise (a class just
    // made, or one whose pupils only began, has nothing to chart or replay),
    // and its pupil with the most exercises.
    QString pupilClass;
    QList<PupilSummary> table;
    PupilSummary busiest;
    const QStringList classes = store.classes();
    for (auto name = classes.rbegin(); name != classes.rend() && pupilClass.isEmpty(); ++name) {
        table = store.classTable(*name, Period::all());
        for (const PupilSummary& pupil : table)
            if (pupil.finished > 0 && pupil.begun > busiest.begun) {
                busiest = pupil;
                pupilClass = *name;
            }
    }
    if (pupilClass.isEmpty()) {
        std::fprintf(stderr, "teacher_bench: no class of this store has a finished exercise\n");
        return 1;
    }
    const double tableMs =
        medianMs(runs, [&] { table = store.classTable(pupilClass, Period::all()); });
    QChartView view;
    view.resize(1100, 420);
    view.show();
    const double chartMs = medianMs(runs, [&] {
        QChart* old = view.chart();
        view.setChart(
            WeeklyChart::make(store.weeks(busiest.id, Period::all()), QStringLiteral("bench")));
        delete old;
        view.grab();
    });
    const double exercisesMs = medianMs(runs, [&] { store.exercises(busiest.id, Period::all()); });
    QSqlQuery longest(record.database());
    longest.prepare(QStringLiteral(
        "SELECT e.id FROM exercise e JOIN step s ON s.exercise_id = e.id WHERE e.pupil_id = ? "
        "AND e.finished GROUP BY e.id ORDER BY count(*) DESC LIMIT 1"));
    longest.addBindValue(busiest.id);
    longest.exec();
    longest.next();
    const QString exerciseId = longest.value(0).toString();
    ReplayBoard replay;
    replay.show();
    int steps = 0;
    const double replayMs = medianMs(runs, [&] {
        replay.load(store.exercise(exerciseId));
        replay.grab();
        steps = replay.stepCount();
    });
    // The class's skills over the year up to its last exercise.
    QDate lastDay;
    for (const PupilSummary& row : table)
        lastDay = std::max(lastDay, row.lastDay);
    const Period year{lastDay.addYears(-1).addDays(1), lastDay};
    int skillTries = 0;
    const double skillsMs = medianMs(runs, [&] {
        skillTries = 0;
        for (const skills::Tally::Share& s : store.skills(pupilClass, QString(), year).shares())
            skillTries += s.tries;
    });
    bool ended = false;
    QObject::connect(&replay, &ReplayBoard::exerciseEnded, [&ended] { ended = true; });
    replay.seek(replay.stepCount());

    std::printf("%s: %lld exercises, %lld steps; class %s (%lld pupils, %d exercises)\n",
                sqlite.isEmpty() ? "PostgreSQL" : "SQLite", count.value(0).toLongLong(),
                count.value(1).toLongLong(), qPrintable(pupilClass),
                static_cast<long long>(table.size()),
                std::accumulate(table.begin(), table.end(), 0,
                                [](int n, const PupilSummary& p) { return n + p.begun; }));
    std::printf("  class table, all days        %8.1f ms  (goal < 1000)\n", tableMs);
    std::printf("  a pupil's chart (%4d ex.)    %8.1f ms  (goal < 300)\n", busiest.begun, chartMs);
    std::printf("  a pupil's exercises list     %8.1f ms\n", exercisesMs);
    std::printf("  the class's skills, a year   %8.1f ms  (goal < 1000; %d tries)\n", skillsMs,
                skillTries);
    std::printf("  replay start (%2d steps)      %8.1f ms  (goal < 200)%s\n", steps, replayMs,
                ended ? "" : "  THE REPLAY DID NOT REACH THE END");
    return ended ? 0 : 1;
}
