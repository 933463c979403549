// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A PostgreSQL server of the test's own, made by pg_cluster.sh beside this file:
// a cluster in a temporary folder, a Unix socket there and no TCP, the school's
// tables and roles loaded, login roles lab, lab_add, teacher and postgres. Stopped
// and removed when the object goes, or when the test's process ends however it ends.
class PgCluster {
public:
    PgCluster() {
        folder_ = std::make_unique<QTemporaryDir>();
        folder_->setAutoRemove(false); // the script removes it, as the server's owner
        const QString pid = QString::number(QCoreApplication::applicationPid());
        run({QStringLiteral("start"), folder_->path(), pid});
        if (exitCode_ == 77)
            skipReason_ = output_.trimmed();
        started_ = exitCode_ == 0;
    }
    ~PgCluster() {
        if (folder_)
            run({QStringLiteral("stop"), folder_->path()});
    }
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    bool started() const { return started_; }
    // Not empty where PostgreSQL is not installed: the test skips with it.
    QString skipReason() const { return skipReason_; }
    // What the script said when it failed.
    QString output() const { return output_; }

    QString folder() const { return folder_->path(); }
    // A libpq connection string for a login role.
    QString connection(const QString& role) const {
        return QStringLiteral("host='%1' port=5432 dbname=velmora user=%2").arg(folder(), role);
    }

    bool stopServer() { return run({QStringLiteral("stop-server"), folder()}); }
    bool startServer() { return run({QStringLiteral("start-server"), folder()}); }

    // Runs SQL with psql as a role; the output in psqlOutput(). True when psql succeeded.
    // With `database`, in another database of the cluster; with `file`, runs
    // the file `sql` names.
    bool psql(const QString& role, const QString& sql,
              const QString& database = QStringLiteral("velmora"), bool file = false) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("psql"),
                {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                 QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                 QStringLiteral("-h"), folder(), QStringLiteral("-p"), QStringLiteral("5432"),
                 QStringLiteral("-U"), role, QStringLiteral("-d"), database,
                 file ? QStringLiteral("-f") : QStringLiteral("-c"), sql});
        p.waitForFinished(60000);
        psqlOutput_ = QString::fromUtf8(p.readAll()).trimmed();
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString psqlOutput() const { return psqlOutput_; }

    static QString script() {
        return QStringLiteral(VELMORA_SOURCE_DIR "/tests/support/pg_cluster.sh");
    }

private:
    bool run(const QStringList& arguments) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), QStringList{script()} + arguments);
        p.waitForFinished(120000);
        output_ = QString::fromUtf8(p.readAll());
        exitCode_ = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return exitCode_ == 0;
    }

    std::unique_ptr<QTemporaryDir> folder_;
    bool started_ = false;
    int exitCode_ = 0;
    QString output_, skipReason_, psqlOutput_;
};
