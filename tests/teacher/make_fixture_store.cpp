// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the hand-worked fixture (FixtureStore.h) for the shell tests:
//   make_fixture_store FILE            a SQLite store
//   make_fixture_store --postgres CONN a PostgreSQL store, by libpq connection string
#include "FixtureStore.h"
#include "RecordStore.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    RecordStore store(QStringLiteral("fixture"));
    const bool opened = args.size() == 3 && args[1] == QLatin1String("--postgres")
                            ? store.openPostgres(args[2])
                        : args.size() == 2 ? store.openSqlite(args[1])
                                           : false;
    if (!opened || !fixture::write(store)) {
        std::fprintf(stderr, "make_fixture_store: %s\n", qPrintable(store.errorMessage()));
        return 1;
    }
    return 0;
}
