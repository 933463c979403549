// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordSettings.h"

#include "PostgresLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <memory>
#include <optional>

namespace {

const QString NotRecording =
    QStringLiteral(" Το πρόγραμμα διδάσκει χωρίς να κρατά το αρχείο της τάξης.");

QString envOr(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    // The XDG rules ignore relative paths.
    return value.isEmpty() || QDir::isRelativePath(value) ? fallback : value;
}

QString home() {
    return QDir::homePath();
}

// A value for a libpq connection string, quoted so that blanks, quotes and
// backslashes in it stay part of it.
QString conninfoValue(const QString& value) {
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A connection string as libpq reads it, written again as key='value' pairs (so a
// postgresql:// address works too), or a Greek reason why it cannot be used.
struct Conninfo {
    QString text;
    QString refusal;
};

// Qt's driver reads ';' as a separator of its own options.
QString semicolonRefusal(const QString& keyword) {
    return QStringLiteral("Η σύνδεση με τον PostgreSQL έχει «;» στην τιμή του %1, που δεν περνά "
                          "στον οδηγό της Qt.")
        .arg(keyword);
}

// A password in a connection string, found without libpq (which brings TLS, Kerberos and
// LDAP libraries, several mebibytes and milliseconds, before the first paint): the keywords of
// libpq's key=value form, read as libpq reads them, and the user information and parameters
// of a postgresql:// address. libpq reads the whole string again when the store is opened.
bool namesPassword(const QString& given) {
    const QString text = given.trimmed();
    if (text.startsWith(QLatin1String("postgresql://")) ||
        text.startsWith(QLatin1String("postgres://"))) {
        const qsizetype start = text.indexOf(QLatin1String("//")) + 2;
        const qsizetype end = [&] {
            const qsizetype slash = text.indexOf(QLatin1Char('/'), start);
            const qsizetype query = text.indexOf(QLatin1Char('?'), start);
            return slash < 0 ? (query < 0 ? text.size() : query)
                             : (query < 0 ? slash : std::min(slash, query));
        }();
        const QString authority = text.mid(start, end - start);
        const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
        if (at >= 0 && authority.left(at).contains(QLatin1Char(':')))
            return true;
        const qsizetype query = text.indexOf(QLatin1Char('?'));
        if (query >= 0)
            for (const QString& pair : text.mid(query + 1).split(QLatin1Char('&')))
                if (pair.section(QLatin1Char('='), 0, 0).trimmed() == QLatin1String("password"))
                    return true;
        return false;
    }
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skipBlanks = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    while (true) {
        skipBlanks();
        if (i >= n)
            return false;
        const qsizetype keyStart = i;
        while (i < n && text.at(i) != QLatin1Char('=') && !text.at(i).isSpace())
            ++i;
        const QString keyword = text.mid(keyStart, i - keyStart);
        skipBlanks();
        if (i >= n || text.at(i) != QLatin1Char('='))
            return false; // not libpq's form: libpq refuses it when the store is opened
        ++i;
        skipBlanks();
        if (keyword == QLatin1String("password"))
            return true;
        if (i < n && text.at(i) == QLatin1Char('\'')) {
            for (++i; i < n && text.at(i) != QLatin1Char('\''); ++i)
                if (text.at(i) == QLatin1Char('\\'))
                    ++i;
            ++i;
        } else {
            for (; i < n && !text.at(i).isSpace(); ++i)
                if (text.at(i) == QLatin1Char('\\'))
                    ++i;
        }
    }
}

const QString PasswordRefusal = QStringLiteral(
    "Η σύνδεση με τον PostgreSQL έχει κωδικό μέσα της· ο κωδικός μπαίνει στο pg_service.conf του "
    "υπολογιστή, στο ~/.pgpass ή στο αρχείο που ορίζει το PGPASSFILE, όχι στις ρυθμίσεις.");

// A service alone is one quoted value of our own making, so libpq, and the TLS
// and Kerberos libraries it brings, need not be loaded at start to read it.
Conninfo serviceConninfo(const QString& service) {
    Conninfo result;
    if (service.contains(QLatin1Char(';')))
        result.refusal = semicolonRefusal(QStringLiteral("service"));
    else
        result.text = QLatin1String("service=") + conninfoValue(service);
    return result;
}

// What one configuration file says; each value only where it says it.
struct FileValues {
    std::optional<QString> store, file, service, connection, pupilClass;
    std::optional<bool> addPupils;
};

std::optional<bool> readBool(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on") ||
        t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("off") ||
        t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// Text in UTF-8 without NUL bytes, as a configuration file is written; what is
// not (a binary, a file cut in the middle of a character) is not read at all.
bool isText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // said as unreadable by QSettings' status
    const QByteArray bytes = file.read(1 << 20);
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8(bytes));
    return !utf8.hasError();
}

// Reads one file; a file that is not there says nothing. Returns false, with a
// message, for a file that is there and cannot be read.
bool readFile(const QString& path, FileValues& values, QStringList& messages) {
    const QFileInfo info(path);
    if (!info.exists()) {
        // A link that leads nowhere (to a file gone, or round in a loop) is there all the same.
        if (info.isSymLink()) {
            messages << QStringLiteral("Το αρχείο ρυθμίσεων %1 δεν διαβάζεται: είναι συντόμευση "
                                       "που δεν οδηγεί σε αρχείο.")
                                .arg(path) +
                            NotRecording;
            return false;
        }
        return true;
    }
    if (!info.isFile() || !info.isReadable()) {
        messages << QStringLiteral("Το αρχείο ρυθμίσεων %1 δεν διαβάζεται.").arg(path) +
                        NotRecording;
        return false;
    }
    // Qt's INI reader takes anything, a program's binary too, without a word.
    if (!isText(path)) {
        messages << QStringLiteral("Το αρχείο ρυθμίσεων %1 δεν διαβάζεται: δεν είναι αρχείο "
                                   "κειμένου.")
                            .arg(path) +
                        NotRecording;
        return false;
    }
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        messages << QStringLiteral("Το αρχείο ρυθμίσεων %1 δεν διαβάζεται: δεν είναι αρχείο "
                                   "INI.")
                            .arg(path) +
                        NotRecording;
        return false;
    }
    settings.beginGroup(QStringLiteral("record"));
    auto text = [&](const char* key, std::optional<QString>& into) {
        const QString k = QLatin1String(key);
        if (!settings.contains(k))
            return;
        // INI reads an unquoted comma as a list; a value here is one text.
        const QVariant value = settings.value(k);
        into = (value.typeId() == QMetaType::QStringList
                    ? value.toStringList().join(QLatin1String(", "))
                    : value.toString())
                   .trimmed();
    };
    text("store", values.store);
    text("file", values.file);
    text("service", values.service);
    text("connection", values.connection);
    text("class", values.pupilClass);
    if (settings.contains(QStringLiteral("add_pupils"))) {
        values.addPupils = readBool(settings.value(QStringLiteral("add_pupils")).toString());
        if (!values.addPupils) {
            messages << QStringLiteral("Το αρχείο ρυθμίσεων %1: το add_pupils θέλει true ή "
                                       "false.")
                                .arg(path) +
                            NotRecording;
            return false;
        }
    }
    return true;
}

// Lays b over a: what b says wins.
void layOver(FileValues& a, const FileValues& b) {
    if (b.store || b.file || b.service || b.connection) {
        // A file that names a store names all of it: a user's file=... does not
        // pair with the school's service=...
        a.store = b.store;
        a.file = b.file;
        a.service = b.service;
        a.connection = b.connection;
    }
    if (b.pupilClass)
        a.pupilClass = b.pupilClass;
    if (b.addPupils)
        a.addPupils = b.addPupils;
}

bool readFiles(const QStringList& files, FileValues& values, QStringList& messages) {
    // Least important first, so that each file lays over those below it.
    bool ok = true;
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        FileValues one;
        if (readFile(*it, one, messages))
            layOver(values, one);
        else
            ok = false;
    }
    return ok;
}

} // namespace

QStringList recordConfigFiles() {
    QStringList files;
    files << envOr("XDG_CONFIG_HOME", home() + QLatin1String("/.config")) +
                 QLatin1String("/velmora/velmora.conf");
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!QDir::isRelativePath(dir))
            files << dir + QLatin1String("/velmora/velmora.conf");
    }
    return files;
}

QString defaultRecordFile() {
    return envOr("XDG_DATA_HOME", home() + QLatin1String("/.local/share")) +
           QLatin1String("/velmora/record.sqlite");
}

QString defaultOutboxFile() {
    return envOr("XDG_STATE_HOME", home() + QLatin1String("/.local/state")) +
           QLatin1String("/velmora/outbox.sqlite");
}

RecordSettings readRecordSettings(const RecordOptions& options) {
    QStringList files = recordConfigFiles();
    const QStringList user{files.takeFirst()};
    return readRecordSettings(user, files, options);
}

namespace {

RecordSettings readSettingsOf(const QStringList& userFiles, const QStringList& schoolFiles,
                              const RecordOptions& options) {
    RecordSettings settings;
    FileValues school, all;
    bool ok = readFiles(schoolFiles, school, settings.messages);
    all = school;
    ok = readFiles(userFiles, all, settings.messages) && ok;

    // The command line names a store for this run, over the files.
    if (!options.recordFile.isEmpty() && !options.recordService.isEmpty()) {
        settings.messages << QStringLiteral("Δόθηκαν και το --record και το --record-service· "
                                            "ένα από τα δύο.") +
                                 NotRecording;
        return settings;
    }
    if (!options.recordFile.isEmpty())
        layOver(all, FileValues{QStringLiteral("sqlite"), options.recordFile, {}, {}, {}, {}});
    if (!options.recordService.isEmpty())
        layOver(all,
                FileValues{QStringLiteral("postgresql"), {}, options.recordService, {}, {}, {}});
    if (!options.className.isEmpty())
        all.pupilClass = options.className.trimmed();
    if (!ok)
        return settings;

    QString store = all.store.value_or(QString()).toLower();
    if (store.isEmpty()) {
        if (all.service || all.connection)
            store = QStringLiteral("postgresql");
        else if (all.file || all.pupilClass)
            store = QStringLiteral("sqlite");
        else
            return settings; // nothing configured: off
    }
    if (store == QLatin1String("off"))
        return settings;

    settings.pupilClass = all.pupilClass.value_or(QString());
    settings.pupilName = options.pupilName;
    if (store == QLatin1String("sqlite")) {
        settings.store = RecordSettings::Store::Sqlite;
        const QString file = all.file.value_or(QString());
        settings.sqliteFile = file.isEmpty() ? defaultRecordFile() : QDir::cleanPath(file);
        settings.storeName = settings.sqliteFile;
        settings.addingPupilsAllowed = all.addPupils.value_or(true);
    } else if (store == QLatin1String("postgresql") || store == QLatin1String("postgres")) {
        const QString service = all.service.value_or(QString());
        const QString connection = all.connection.value_or(QString());
        if (service.isEmpty() == connection.isEmpty()) {
            settings.messages << QStringLiteral("Για αποθήκη PostgreSQL χρειάζεται ένα από τα "
                                                "service ή connection.") +
                                     NotRecording;
            return settings;
        }
        Conninfo conninfo;
        if (!service.isEmpty())
            conninfo = serviceConninfo(service);
        else if (namesPassword(connection))
            conninfo.refusal = PasswordRefusal;
        else if (connection.contains(QLatin1Char(';')))
            conninfo.refusal = semicolonRefusal(QStringLiteral("connection"));
        else
            conninfo.text = connection.trimmed();
        if (!conninfo.refusal.isEmpty()) {
            settings.messages << conninfo.refusal + NotRecording;
            return settings;
        }
        settings.store = RecordSettings::Store::Postgres;
        settings.postgresConnection = conninfo.text;
        settings.storeName = service.isEmpty() ? QStringLiteral("PostgreSQL")
                                               : QStringLiteral("PostgreSQL (%1)").arg(service);
        // The school's server takes new names only where the school says so; a
        // pupil's own file cannot.
        settings.addingPupilsAllowed = school.addPupils.value_or(false);
    } else {
        settings.messages << QStringLiteral("Οι ρυθμίσεις ορίζουν άγνωστη αποθήκη «%1»· "
                                            "γνωστές είναι οι sqlite, postgresql και off.")
                                     .arg(store) +
                                 NotRecording;
    }
    return settings;
}

// What the files held is quoted in the messages: a control character there (a
// NUL ended the message where it was printed) is shown as a replacement mark.
QString printable(QString text) {
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    return text;
}

} // namespace

RecordSettings readRecordSettings(const QStringList& userFiles, const QStringList& schoolFiles,
                                  const RecordOptions& options) {
    RecordSettings settings = readSettingsOf(userFiles, schoolFiles, options);
    for (QString& message : settings.messages)
        message = printable(message);
    return settings;
}

CheckedConnection checkedPostgresConnection(const QString& given) {
    CheckedConnection result;
    const PostgresCalls* pq = PostgresCalls::get();
    if (!pq) {
        // Without libpq the connection string cannot be read, nor the server reached.
        result.refusal = QStringLiteral("Λείπει η βιβλιοθήκη libpq του PostgreSQL: εγκαταστήστε "
                                        "το πακέτο libpq5.");
        result.details = QStringLiteral("dlopen libpq.so.5 failed");
        return result;
    }
    char* error = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(pq->PQconninfoFree)> options(
        pq->PQconninfoParse(given.toUtf8().constData(), &error), pq->PQconninfoFree);
    if (!options) {
        result.refusal =
            QStringLiteral("Η σύνδεση με τον PostgreSQL των ρυθμίσεων δεν διαβάζεται.");
        result.details = error ? QString::fromUtf8(error).trimmed() : QString();
        pq->PQfreemem(error);
        return result;
    }
    QStringList pairs;
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        if (!option->val)
            continue;
        const QString keyword = QString::fromUtf8(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (keyword == QLatin1String("password")) {
            // Every pupil's account can read the configuration: a password there is
            // a password for all of them.
            result.refusal = PasswordRefusal;
            return result;
        }
        if (value.contains(QLatin1Char(';'))) {
            result.refusal = semicolonRefusal(keyword);
            return result;
        }
        pairs << keyword + QLatin1Char('=') + conninfoValue(value);
    }
    result.text = pairs.join(QLatin1Char(' '));
    return result;
}
