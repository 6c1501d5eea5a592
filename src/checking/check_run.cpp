/*
 * Drives the selection window's check run through the window's own widgets. The start/stop button
 * starts or stops the run according to its caption. Each timer tick refreshes the time-left label
 * and, once the tick counter reaches two, selects the next candidate, steps the bar, advances the
 * registrar table and loads that candidate's check page. The browser's navigateComplete then calls
 * classify, which sorts the selected candidate by the page's markup. The run keeps only the tick
 * counter; all other state lives in the window.
 */
#include "checking/check_run.h"

#include "checking/browser.h"
#include "checking/classification.h"
#include "checking/registrar_table.h"
#include "checking/time_left.h"
#include "common/desktop.h"
#include "common/name_list_view.h"
#include "common/text_field.h"
#include "selection/selection_window.h"
#include "shell/picture_button.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A progress bar takes no maximum below its value or at its minimum, and no
// value above its maximum: such a change leaves it as it was.
void setMaximum(QProgressBar *bar, int maximum)
{
    if (maximum > bar->minimum() && maximum >= bar->value())
        bar->setMaximum(maximum);
}

void step(QProgressBar *bar)
{
    if (bar->value() + 1 <= bar->maximum())
        bar->setValue(bar->value() + 1);
}

} // namespace

// The window is the QObject parent, so the run is deleted with it; setBrowser makes the first
// connection to classify, with no earlier browser to disconnect.
CheckRun::CheckRun(SelectionWindow &window, RegistrarTable &table, Browser &browser)
    : QObject(&window)
    , m_window(window)
    , m_table(&table)
    , m_browser(nullptr)
{
    setBrowser(browser);
    connect(window.timerPodbor, &QTimer::timeout, this, &CheckRun::tick);
}

QString CheckRun::idleCaption() { return u"Подбор"_s; }
QString CheckRun::runningCaption() { return u"Остановить подбор"_s; }

void CheckRun::setBrowser(Browser &browser)
{
    if (m_browser)
        disconnect(m_browser, nullptr, this, nullptr);
    m_browser = &browser;
    connect(m_browser, &Browser::navigateComplete, this, &CheckRun::classify);
}

void CheckRun::press()
{
    // The caption is the only record of whether a run is going: any other caption does nothing.
    const QString caption = m_window.Command1->text();
    if (caption == idleCaption())
        start();
    else if (caption == runningCaption())
        stop();
}

void CheckRun::start()
{
    SelectionWindow &w = m_window;
    // The registrar table starts from its first row, since tick advances it one row per candidate.
    m_table->selectRow(0);
    // With no candidates, keyword 1 is formed into a list and then cleared, so a later start on an
    // empty list shows the error instead.
    if (w.List1->count() == 0 && !w.key1->text().isEmpty()) {
        w.formList();
        w.key1->clear();
    }
    const int n = w.List1->count();
    if (n == 0) {
        DesktopServices::current().showError(u"Error"_s, u"Вы не сформировали список доменных имён"_s);
        return;
    }
    w.ProgressBar1->show();
    w.Label10->show();
    // The bar counts moves after the first candidate: 5 candidates give a maximum of 4, reached
    // after four steps.
    setMaximum(w.ProgressBar1, n - 1);
    w.Label10->setText(TimeLeft::startText(n));
    w.timerPodbor->start();
    w.List1->select(0);
    load();
    w.Command1->setText(runningCaption());
}

void CheckRun::stop()
{
    SelectionWindow &w = m_window;
    w.ProgressBar1->hide();
    w.Label10->hide();
    w.timerPodbor->stop();
    w.Command1->setText(idleCaption());
}

void CheckRun::load()
{
    m_browser->navigate(m_table->checkUrl(m_window.List1->selectedText()));
}

void CheckRun::tick()
{
    SelectionWindow &w = m_window;
    const int n = w.List1->count();
    w.Label10->setText(TimeLeft::tickText(n));

    const int selected = w.List1->selectedIndex();
    // On the last candidate the timer stops, and the report is made unless Check3 is ticked.
    if (n == selected + 1) {
        w.timerPodbor->stop();
        if (!w.Check3->isChecked())
            w.makeReport();
        w.ProgressBar1->hide();
        w.Label10->hide();
        m_ticks = 0;
    }
    // After a reset the counter reads 1 on the next tick and 2 on the one after, so each page gets
    // two intervals to arrive before the next load.
    if (selected < n - 1 && m_ticks == 2) {
        w.List1->select(selected + 1);
        step(w.ProgressBar1);
        m_table->advance();
        load();
        m_ticks = 0;
    }
    ++m_ticks;
}

void CheckRun::classify()
{
    SelectionWindow &w = m_window;
    // The marks are read from the txt field's text using the current registrar's taken and free
    // markers.
    w.txt->setText(m_browser->markup());
    const Classification::Marks marks =
        Classification::findMarks(w.txt->text(), m_table->takenMarker(), m_table->freeMarker());

    // Classification::apply works on copies of the three lists and reports which ones changed, so
    // only those are written back.
    Classification::Lists lists{w.zanat->names(), w.svobod->names(), w.error->names()};
    const int selected = w.List1->selectedIndex();
    const Classification::Effect effect = Classification::apply(
        marks, w.List1->selectedText(), selected >= 0, w.timerPodbor->interval(), lists);

    // The effect may change the timer interval, which paces the ticks that follow.
    if (effect.interval != w.timerPodbor->interval())
        w.timerPodbor->setInterval(effect.interval);
    if (effect.removeCandidate)
        w.List1->removeAt(selected);
    if (effect.takenChanged)
        w.zanat->setNames(lists.taken);
    if (effect.freeChanged)
        w.svobod->setNames(lists.free);
    if (effect.failedChanged)
        w.error->setNames(lists.failed);
    w.zanat->selectLast();
    w.svobod->selectLast();
    w.error->selectLast();
}
