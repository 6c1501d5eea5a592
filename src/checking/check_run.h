#pragma once

#include <QObject>

class Browser;
class RegistrarTable;
class SelectionWindow;

// The check run of the selection window: every second tick of the check
// timer it selects the next candidate and loads its whois page; each page
// that arrives sorts the selected candidate into the result lists. The run's
// state is the window's: the caption of its start/stop button, the selected
// candidate, the timer, the progress bar and the time-left label.
class CheckRun : public QObject
{
    Q_OBJECT
public:
    CheckRun(SelectionWindow &window, RegistrarTable &table, Browser &browser);

    void press();    // the start/stop button
    void tick();     // one interval of the check timer
    void classify(); // a page has arrived

    int tickCounter() const { return m_ticks; }
    void setBrowser(Browser &browser);
    void setTable(RegistrarTable &table) { m_table = &table; }
    RegistrarTable &table() const { return *m_table; }

    static QString idleCaption();
    static QString runningCaption();

private:
    void start();
    void stop();
    void load();

    SelectionWindow &m_window;
    RegistrarTable *m_table;
    Browser *m_browser;
    int m_ticks = 0;
};
