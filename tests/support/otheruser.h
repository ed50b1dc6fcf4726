#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <sys/types.h>

// Another user on the machine, for tests that run as root (as CI does): a
// child process that switches to uid and gid 'user' before it runs.
namespace otheruser {

constexpr uid_t owner = 65533;  // owns a shared word bank
constexpr uid_t reader = 65534; // may only read it

// Empty when this process may switch users (it runs as root), else why not.
QString unavailable();

struct Result {
    int exitCode = -1;
    QString out, err;
};

// robustness_child as a copy that every user may run.
QString childProgram();
// Runs it with args as user.
Result runChild(uid_t user, const QStringList &args);

// Sets up a process to start as user (groups dropped).
void startAs(QProcess &process, uid_t user);

// The files under dir (hidden ones included) that user owns.
QStringList filesOwnedBy(const QString &dir, uid_t user);

} // namespace otheruser
