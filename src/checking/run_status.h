#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class CheckEngine;

// What a check run shows, beside the engine that runs it: the caption of
// its start/stop button, its progress bar and the label under the lists,
// and the one message a run that had trouble ends with. The engine says what
// happens; this puts it in the words a person reads, and the window (or the
// command line) shows them.
class RunStatus : public QObject
{
    Q_OBJECT
public:
    static QString idleCaption();    // "Подбор"
    static QString runningCaption(); // "Остановить подбор"
    static QString pagesGoneNotice();

    QString caption() const { return m_caption; }
    bool progressShown() const { return m_progressShown; }
    int progressMaximum() const { return m_progressMaximum; }
    int progressValue() const { return m_progressValue; }
    bool labelShown() const { return m_labelShown; }
    QString label() const { return m_label; }

    // A run of `names` names starts: the button stops it, the bar and the
    // label show; nothing said of an earlier run remains.
    void started(int names);
    // The run ended or was stopped.
    void stopped();
    // The report puts the button back to its idle caption.
    void showIdle() { setCaption(idleCaption()); }
    // A name of the run got its verdict or its reason.
    void nameSettled();
    // How long the run has left: a pause every page waits out (`pauseMs`,
    // -1 when none), else the seconds its slowest registry needs, else the
    // names still to settle at a page's pace.
    void timeLeft(qint64 pauseMs, double registrySeconds, int pending, bool byRegistry);
    // A source (or a zone of it) went out of service; the pages are all gone.
    void sourceOut(const QString &reason, bool pagesGone);
    void notice(const QString &text);
    // A result list is full: the run stopped, and the label says why.
    void listFull(const QString &list);

    // The message a run that had trouble ends with; empty when it had none.
    QString summary(int free, int taken, int failed, const QStringList &undecided) const;

signals:
    void captionChanged(const QString &caption);
    void progressChanged();
    void labelChanged();

private:
    void setCaption(const QString &caption);
    void setLabel(const QString &text);

    QString m_caption = idleCaption();
    bool m_progressShown = false;
    int m_progressMaximum = 100;
    int m_progressValue = 0;
    bool m_labelShown = false;
    QString m_label;
    QStringList m_notices; // shown in the label for the rest of the run
    QStringList m_reasons; // what went wrong in this run, for its end
    bool m_settledOne = false;
};

// Shows what a run has to tell the user (an empty list pressed, the summary
// of a run that had trouble) through the desktop services: the window's
// message boxes, the command line's standard error.
void tellUser(CheckEngine &engine);
