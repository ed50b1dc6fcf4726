/*
 * Runs robustness_child as another user: a copy that every user may run is made once a process,
 * and each child drops its groups and takes that user's ids before the program starts.
 */
#include "support/otheruser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <grp.h>
#include <unistd.h>

namespace otheruser {

QString unavailable()
{
    return ::geteuid() == 0 ? QString() : QStringLiteral("switching to another user needs root");
}

void startAs(QProcess &process, uid_t user)
{
    process.setChildProcessModifier([user] {
        // The order is groups, then gid, then uid: once the uid stops being root, the other calls
        // would be refused. Exit code 126 marks a failed switch.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0
            || ::setresuid(user, user, user) != 0)
            ::_exit(126);
    });
}

QString childProgram()
{
    // The build folder may be closed to other users: run a copy from a
    // folder that everyone may enter.
    static QTemporaryDir copies;
    const QString copy = copies.filePath(QStringLiteral("robustness_child"));
    if (!QFile::exists(copy)) {
        // Opened so that every user can enter the folder and run the copy.
        QFile::setPermissions(copies.path(), QFileDevice::Permissions(0x7755));
        QFile::copy(qEnvironmentVariable("LANXI_BINARY_DIR") + QStringLiteral("/tests/robustness_child"), copy);
        QFile::setPermissions(copy, QFileDevice::Permissions(0x7755));
    }
    return copy;
}

Result runChild(uid_t user, const QStringList &args)
{
    const QString copy = childProgram();
    QProcess p;
    startAs(p, user);
    // A start folder that every user can enter.
    p.setWorkingDirectory(QStringLiteral("/"));
    p.start(copy, args);
    Result r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    // A crash, or a kill after the 60-second wait, gives -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QStringList filesOwnedBy(const QString &dir, uid_t user)
{
    QStringList owned;
    // Direct entries only, not subfolders.
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : entries) {
        if (f.ownerId() == user)
            owned << f.fileName();
    }
    return owned;
}

} // namespace otheruser
