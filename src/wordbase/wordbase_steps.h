#pragma once

#include "common/text_file.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// How the word base changes several files as one step: the new files are
// first written beside the old ones (name.next), then the step is committed
// by one atomic write of baze/pending.json, and only then do the new files
// take the old ones' places. A step that can't be written leaves the base as
// it stood; a committed step cut short is carried out again at the next use.
// A lock on baze/lock keeps two copies of the program from changing the
// base at once. For the word base files alone.
namespace WordBase::Steps {

// What a new file is called while it waits beside the old one.
extern const QString kStaged;

QString folder();
QString inFolder(const QString &name);
QString pendingFile();
QString wordFileName(int category);
QString listFileName();

// Whether a file ends in the middle of a line.
bool endsMidLine(const QString &path);
// Copies a file in pieces, `tail` added at its end; a missing file copies as an empty one.
bool writeCopy(const QString &from, const QString &to, const QByteArray &tail, QString *error);

// The one lock of the base's folder: a lock on the file baze/lock that the
// system lets go of when its holder ends, however it ends, so a kill never
// leaves the base locked. One held by a running copy is waited for, a little.
class FolderLock
{
public:
    FolderLock();
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool held(QString *error) const;
    bool busy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_held = false;
    bool m_busy = false;
};

// A step: the files whose new versions wait beside them, and those to go.
struct Step
{
    QStringList staged;
    QStringList removed;
    QString id;
};

// The committed step, or none when the file isn't a step this program wrote;
// `unreadable` says the file is there but couldn't be read.
std::optional<Step> readPending(QString *unreadable);

enum class Outcome { Nothing, Finished, Failed };

// Finishes a committed step and clears what an interrupted write left, under
// the lock its caller holds.
Outcome recoverLocked(QString *error);

// The step whose failure the user was last told of.
QString &toldStep();
// What the user is told of a step that could not be finished.
QString unfinished();

// Writes the new files of a step beside the old ones, then commits it and
// carries it out. `stage` writes the .next files it names in the step.
bool runStep(Step step, const std::function<bool(QString *)> &stage, QString *error);

} // namespace WordBase::Steps
