#include "wordbase/wordbase_steps.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace WordBase::Steps {


const QString kStaged = u".next"_s;

namespace {
// A step names at most a list and its word files: anything larger is not ours.
constexpr qint64 kLargestStep = 4 << 20;
// How long a change waits for another copy of the program to finish its own.
constexpr int kLockWait = 3000;

} // namespace

QString folder()
{
    return QFileInfo(Paths::categoryListFile()).path();
}

QString inFolder(const QString &name)
{
    return folder() + u'/' + name;
}

QString pendingFile()
{
    return inFolder(u"pending.json"_s);
}

QString wordFileName(int category)
{
    return QFileInfo(Paths::wordFile(category)).fileName();
}

QString listFileName()
{
    return QFileInfo(Paths::categoryListFile()).fileName();
}

namespace {

bool removeIfThere(const QString &path, QString *error)
{
    if (!QFileInfo::exists(path) || QFile::remove(path))
        return true;
    if (error)
        *error = u"Не удалось удалить файл «%1»."_s.arg(QDir::toNativeSeparators(path));
    return false;
}

// Replaces `to` with `from` in one step, as the system's rename does.
bool replaceWith(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = TextFile::writeError(to, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

} // namespace

// Whether a file ends in the middle of a line: it has something besides a
// byte-order mark, and its last byte is no line end.
bool endsMidLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    if (file.size() == 3 && file.peek(3) == "\xEF\xBB\xBF")
        return false;
    char last = 0;
    if (!file.seek(file.size() - 1) || !file.getChar(&last))
        return false;
    return last != '\n' && last != '\r';
}

// Copies a file in pieces, `tail` added at its end; a missing file copies as
// an empty one.
bool writeCopy(const QString &from, const QString &to, const QByteArray &tail, QString *error)
{
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) {
        if (error)
            *error = TextFile::writeError(to, target.errorString());
        return false;
    }
    if (QFileInfo::exists(from)) {
        QFile source(from);
        if (!source.open(QIODevice::ReadOnly)) {
            if (error)
                *error = TextFile::readError(from, source.errorString());
            return false;
        }
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 n = source.read(chunk.data(), chunk.size());
            if (n < 0) {
                if (error)
                    *error = TextFile::readError(from, source.errorString());
                return false;
            }
            if (n == 0)
                break;
            if (target.write(chunk.constData(), n) != n) {
                if (error)
                    *error = TextFile::writeError(to, target.errorString());
                return false;
            }
        }
    }
    if (target.write(tail) != tail.size() || !target.commit()) {
        if (error)
            *error = TextFile::writeError(to, target.errorString());
        return false;
    }
    return true;
}

FolderLock::FolderLock()
{
    m_fd = ::open(QFile::encodeName(inFolder(u"lock"_s)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return;
    for (int waited = 0;; waited += 20) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return;
        }
        if (errno != EWOULDBLOCK || waited >= kLockWait)
            break;
        QThread::msleep(20);
    }
    m_busy = errno == EWOULDBLOCK;
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // lets go of the lock
}

bool FolderLock::held(QString *error) const
{
    if (!m_held && error)
        *error = m_busy ? u"База слов сейчас изменяется другой копией программы. Повторите чуть позже."_s
                        : TextFile::writeError(inFolder(u"lock"_s), u"нет доступа к папке базы слов"_s);
    return m_held;
}

namespace {

// What an interrupted write left: the temporary files of atomic writes
// always, and the new files of a step that was never committed when no
// step is pending.
void sweepLitter(bool stepPending)
{
    static const QRegularExpression temporary(
        uR"(^(list\.txt|cat\d+\.txt|pending\.json)(\.next)?\.\w{6}$|\.deleted$)"_s);
    static const QRegularExpression staged(uR"(^(list\.txt|cat\d+\.txt)\.next$)"_s);
    const QStringList names = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (temporary.match(name).hasMatch() || (!stepPending && staged.match(name).hasMatch()))
            QFile::remove(inFolder(name));
}



QJsonObject toJson(const Step &step)
{
    return {{u"staged"_s, QJsonArray::fromStringList(step.staged)},
            {u"removed"_s, QJsonArray::fromStringList(step.removed)},
            {u"id"_s, step.id}};
}

bool ourName(const QString &name)
{
    static const QRegularExpression file(uR"(^(list\.txt|cat\d+\.txt)$)"_s);
    return file.match(name).hasMatch();
}

} // namespace

// The committed step, or none when the file isn't a step this program wrote;
// `unreadable` says the file is there but couldn't be read, which proves
// nothing about it.
std::optional<Step> readPending(QString *unreadable)
{
    QFile file(pendingFile());
    if (!file.open(QIODevice::ReadOnly)) {
        *unreadable = file.errorString();
        return std::nullopt;
    }
    if (file.size() > kLargestStep)
        return std::nullopt;
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *unreadable = file.errorString();
        return std::nullopt;
    }
    const QJsonObject json = QJsonDocument::fromJson(text).object();
    Step step;
    for (const QJsonValue &v : json.value(u"staged"_s).toArray())
        step.staged.append(v.toString());
    for (const QJsonValue &v : json.value(u"removed"_s).toArray())
        step.removed.append(v.toString());
    step.id = json.value(u"id"_s).toString();
    for (const QStringList *names : {&step.staged, &step.removed})
        for (const QString &name : *names)
            if (!ourName(name))
                return std::nullopt;
    if (step.id.isEmpty())
        return std::nullopt;
    return step;
}

namespace {

// Puts a committed step's new files in place; every part of it can be done
// again without harm, so a step cut short is simply carried out again.
bool carryOut(const Step &step, QString *error)
{
    for (const QString &name : step.staged) {
        const QString path = inFolder(name);
        if (QFileInfo::exists(path + kStaged) && !replaceWith(path + kStaged, path, error))
            return false;
    }
    for (const QString &name : step.removed)
        if (!removeIfThere(inFolder(name), error))
            return false;
    return removeIfThere(pendingFile(), error);
}


} // namespace

Outcome recoverLocked(QString *error)
{
    if (!QFileInfo::exists(pendingFile())) {
        sweepLitter(false);
        return Outcome::Nothing;
    }
    QString unreadable;
    const std::optional<Step> step = readPending(&unreadable);
    if (!unreadable.isEmpty()) {
        // A step that may be ours stays as it is, with what it staged, until
        // it can be read.
        if (error)
            *error = u"Не удалось прочитать %1: %2"_s.arg(QDir::toNativeSeparators(pendingFile()), unreadable);
        return Outcome::Failed;
    }
    if (!step) {
        // Not a step this program wrote: set aside, with whatever it staged.
        if (!removeIfThere(pendingFile(), error))
            return Outcome::Failed;
        sweepLitter(false);
        return Outcome::Nothing;
    }
    if (!carryOut(*step, error))
        return Outcome::Failed;
    sweepLitter(false);
    return Outcome::Finished;
}

// The step whose failure the user was last told of, so that trying it
// again at every use tells nothing new.
QString &toldStep()
{
    static QString id;
    return id;
}

QString unfinished()
{
    return u" Изменение будет закончено при следующем обращении к базе слов."_s;
}

// Writes the new files of a step beside the old ones, then commits it and
// carries it out. `stage` writes the .next files it names in the step.
bool runStep(Step step, const std::function<bool(QString *)> &stage, QString *error)
{
    step.id = QString::number(QRandomGenerator::global()->generate64(), 36);
    const auto dropStaged = [&step] {
        for (const QString &name : std::as_const(step.staged))
            QFile::remove(inFolder(name) + kStaged);
    };
    QString problem;
    if (!stage(&problem)) {
        dropStaged();
        if (error)
            *error = problem + u" База слов не изменена."_s;
        return false;
    }
    QSaveFile pending(pendingFile());
    const QByteArray json = QJsonDocument(toJson(step)).toJson(QJsonDocument::Compact);
    if (!pending.open(QIODevice::WriteOnly) || pending.write(json) != json.size() || !pending.commit()) {
        dropStaged();
        if (error)
            *error = TextFile::writeError(pendingFile(), pending.errorString()) + u" База слов не изменена."_s;
        return false;
    }
    // Committed: from here the base reads as the step leaves it.
    if (!carryOut(step, &problem)) {
        if (error)
            *error = problem + unfinished();
        toldStep() = step.id; // the caller tells it
        return false;
    }
    return true;
}

// The number of entries of the list as written: the number the next category gets.
} // namespace WordBase::Steps
