// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTrouble.h"

#include "PostgresLibrary.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSysInfo>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace StoreTrouble {

namespace {

using Options = QHash<QString, QString>;

// The values a connection string gives itself, as libpq reads it (loaded by now: Qt's driver
// has just tried it).
Options given(const QString& connection) {
    // An empty hash stands for three cases alike: libpq is not at hand, the string does not parse,
    // or it sets nothing. The caller then falls back to the service, the environment and the
    // defaults.
    Options values;
    const PostgresCalls* pq = PostgresCalls::get();
    if (!pq)
        return values;
    char* error = nullptr;
    // PQconninfoParse returns an array that libpq allocated, so libpq's own PQconninfoFree is the
    // deleter. After a parse error the pointer is null, the deleter is not run and the loop below
    // ends at once.
    std::unique_ptr<PQconninfoOption, decltype(pq->PQconninfoFree)> options(
        pq->PQconninfoParse(connection.toUtf8().constData(), &error), pq->PQconninfoFree);
    // The error text is also libpq's memory; it is null when the string parsed, which PQfreemem
    // accepts.
    pq->PQfreemem(error);
    // The array lists every keyword libpq knows and ends with a null keyword. A keyword the string
    // does not set has no value and is left out, so that a later source can fill it.
    for (const PQconninfoOption* o = options.get(); o && o->keyword; ++o)
        if (o->val && *o->val)
            values.insert(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    return values;
}

// The section [service] of a service file, as libpq reads one: key=value lines, '#' comments.
std::optional<Options> serviceSection(const QString& file, const QString& service) {
    // No value means that the file cannot be read or lacks the section; a section without any
    // lines gives an empty hash instead. connectionFailed needs the difference to tell an
    // undefined service from one that sets little.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    std::optional<Options> section;
    bool inside = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The next header after the wanted section ends the reading, so keys of other services
        // never mix in. The name must match the whole header: [school] is not found by "school2".
        if (line.startsWith(QLatin1Char('['))) {
            if (inside)
                break;
            inside = line == QLatin1Char('[') + service + QLatin1Char(']');
            if (inside)
                section = Options();
            continue;
        }
        // Only the first '=' separates key and value, so password=a=b keeps "a=b" as its value.
        if (inside)
            section->insert(line.section(QLatin1Char('='), 0, 0).trimmed(),
                            line.section(QLatin1Char('='), 1).trimmed());
    }
    return section;
}

// The login libpq takes when none is given: the account of the effective user id. USER serves only
// when the password database has no entry for it.
QString accountName() {
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString homeShort(const QString& path) {
    // The slash is part of the comparison, so with the home /home/pupil the path /home/pupil2/x
    // stays whole, while /home/pupil/.pg_service.conf becomes ~/.pg_service.conf.
    const QString home = QDir::homePath();
    return path.startsWith(home + QLatin1Char('/')) ? QLatin1Char('~') + path.mid(home.size())
                                                    : path;
}

} // namespace

QString driverPackage(const QString& driver) {
    if (driver == QLatin1String("QPSQL"))
        return QStringLiteral("libqt6sql6-psql");
    if (driver == QLatin1String("QSQLITE"))
        return QStringLiteral("libqt6sql6-sqlite");
    return QStringLiteral("libqt6sql6");
}

Words missingDriver(const QString& driver) {
    const QString what =
        driver == QLatin1String("QPSQL") ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
    const QStringList drivers = QSqlDatabase::drivers();
    // Both values go into one arg() call, which fills every %2 at once; the package name thus
    // appears in the advice and in the command.
    return {QStringLiteral("Λείπει ο οδηγός %1 της Qt: εγκαταστήστε το πακέτο %2 "
                           "(apt-get install %2).")
                .arg(what, driverPackage(driver)),
            QStringLiteral("no Qt SQL driver %1; Qt has: %2")
                .arg(driver, drivers.isEmpty() ? QStringLiteral("none")
                                               : drivers.join(QStringLiteral(", ")))};
}

QStringList serviceFiles() {
    const QString user = qEnvironmentVariable("PGSERVICEFILE");
    const QString sysconf = qEnvironmentVariable("PGSYSCONFDIR");
    // A variable that is set but empty counts as unset. The order matters to connectionFailed,
    // which stops at the first file that defines the service.
    return {user.isEmpty() ? QDir::homePath() + QStringLiteral("/.pg_service.conf") : user,
            (sysconf.isEmpty() ? QStringLiteral("/etc/postgresql-common") : sysconf) +
                QStringLiteral("/pg_service.conf")};
}

Words connectionFailed(const QString& connection, const QString& driverWords) {
    // The login is worked out again here from the same sources libpq uses, because the driver's
    // words need not name the server, the user or the database. The driver's words then only
    // choose which sentence is built from it.
    const Options values = given(connection);
    QString service = values.value(QStringLiteral("service"));
    if (service.isEmpty())
        service = qEnvironmentVariable("PGSERVICE");
    Options fromService;
    if (!service.isEmpty()) {
        // libpq takes the first file that defines the service.
        QStringList looked;
        bool found = false;
        for (const QString& file : serviceFiles()) {
            const std::optional<Options> section = serviceSection(file, service);
            // Every file tried is noted, with a mark when it does not exist, for the sentence that
            // says where the service was sought.
            looked << homeShort(file) +
                          (QFile::exists(file) ? QString() : QStringLiteral(" (δεν υπάρχει)"));
            if (section) {
                fromService = *section;
                found = true;
                break;
            }
        }
        // libpq gives up on an undefined service before it contacts any server, so a sentence
        // about a login or a host would mislead.
        if (!found)
            return {QStringLiteral("Η υπηρεσία «%1» των ρυθμίσεων δεν ορίζεται σε κανένα αρχείο "
                                   "υπηρεσιών του PostgreSQL· κοιτάχτηκαν τα %2.")
                        .arg(service, looked.join(QStringLiteral(" και "))),
                    driverWords};
    }
    // libpq's order: the string, the service, the environment, then its defaults.
    const auto value = [&](const char* keyword, const char* variable, const QString& fallback) {
        // An empty value counts as not given at each stage, and the search moves on to the next
        // source.
        const QString key = QLatin1String(keyword);
        QString v = values.value(key);
        if (v.isEmpty())
            v = fromService.value(key);
        if (v.isEmpty())
            v = qEnvironmentVariable(variable);
        return v.isEmpty() ? fallback : v;
    };
    // The user comes first because the database name falls back to it, as in libpq: user=tutor
    // without dbname means the database "tutor".
    const QString user = value("user", "PGUSER", accountName());
    QString host = value("host", "PGHOST", QString());
    // A server given only by hostaddr is still one on the network; without this step the sentence
    // would speak of a local socket.
    if (host.isEmpty())
        host = value("hostaddr", "PGHOSTADDR", QString());
    const QString port = value("port", "PGPORT", QStringLiteral("5432"));
    const QString database = value("dbname", "PGDATABASE", user);
    // A host that is empty or begins with '/' means a Unix socket and its directory, not a
    // machine. With neither host nor port given, the sentence names /var/run/postgresql and port
    // 5432.
    const QString server =
        host.isEmpty() || host.startsWith(QLatin1Char('/'))
            ? QStringLiteral("σε αυτόν τον υπολογιστή (υποδοχή %1, θύρα %2)")
                  .arg(host.isEmpty() ? QStringLiteral("/var/run/postgresql") : host, port)
            : QStringLiteral("στο %1:%2").arg(host, port);
    const QString machine = QSysInfo::machineHostName();
    // The leading space belongs to the text, so that without a service the sentences close up with
    // no gap.
    const QString where =
        service.isEmpty() ? QString() : QStringLiteral(" (υπηρεσία «%1»)").arg(service);
    QString sentence;
    // One multi-argument arg() fills each sentence, so a '%' followed by a digit in a user, host
    // or service name is not taken for a placeholder.
    if (driverWords.contains(QLatin1String("no password supplied")))
        sentence = QStringLiteral("Ο PostgreSQL %1 ζητά κωδικό για τον χρήστη «%2» και ο "
                                  "υπολογιστής «%3» δεν έχει%4: γράψτε τον ως password= στην "
                                  "υπηρεσία του pg_service.conf ή στο ~/.pgpass.")
                       .arg(server, user, machine, where);
    else if (driverWords.contains(QLatin1String("password authentication failed")))
        sentence = QStringLiteral("Ο PostgreSQL %1 δεν δέχτηκε τον κωδικό του χρήστη «%2» από "
                                  "τον υπολογιστή «%3»%4.")
                       .arg(server, user, machine, where);
    else if (driverWords.contains(QLatin1String("no pg_hba.conf entry")))
        sentence = QStringLiteral("Ο PostgreSQL %1 δεν αφήνει τον χρήστη «%2» να συνδεθεί από τον "
                                  "υπολογιστή «%3»%4: το pg_hba.conf του διακομιστή δεν έχει "
                                  "γραμμή γι' αυτόν.")
                       .arg(server, user, machine, where);
    else if (driverWords.contains(QLatin1String("role \"")) &&
             driverWords.contains(QLatin1String("does not exist")))
        sentence = QStringLiteral("Ο PostgreSQL %1 δεν έχει χρήστη «%2» (ζητήθηκε από τον "
                                  "υπολογιστή «%3»%4).")
                       .arg(server, user, machine, where);
    else if (driverWords.contains(QLatin1String("database \"")) &&
             driverWords.contains(QLatin1String("does not exist")))
        sentence = QStringLiteral("Ο PostgreSQL %1 δεν έχει βάση «%2» (ζητήθηκε από τον χρήστη "
                                  "«%3» στον υπολογιστή «%4»%5).")
                       .arg(server, database, user, machine, where);
    else
        sentence = QStringLiteral("Ο PostgreSQL %1 δεν δέχεται σύνδεση του χρήστη «%2» από τον "
                                  "υπολογιστή «%3»%4.")
                       .arg(server, user, machine, where);
    // The driver's words are passed on unchanged, whichever sentence was chosen.
    return {sentence, driverWords};
}

} // namespace StoreTrouble
