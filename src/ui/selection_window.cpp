#include "ui/selection_window.h"

#include "checking/check_engine.h"
#include "checking/clock.h"
#include "checking/network_browser.h"
#include "checking/page_source.h"
#include "checking/registrar_table.h"
#include "checking/registries.h"
#include "checking/run_journal.h"
#include "checking/zone_refresh.h"
#include "checking/zone_table.h"
#include "common/constants.h"
#include "common/desktop.h"
#include "common/notices.h"
#include "common/paths.h"
#include "lists/list_files.h"
#include "wordbase/wordbase_files.h"
#include "common/text_file.h"
#include "common/words.h"
#include "report/rating.h"
#include "report/report_page.h"
#include "ui/release_view.h"

#include <QDateTime>
#include <QDir>
#include "common/name_list.h"
#include "ui/category_box.h"
#include "ui/name_list_view.h"
#include "ui/text_field.h"
#include "ui/zone_field.h"
#include "selection/forming.h"
#include "common/workspace.h"
#include "shell/child_window.h"
#include "shell/picture_button.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPointer>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

// The window's side of the check run: forming before a start, and the report.
class SelectionWindow::RunHost final : public CheckEngine::Host
{
public:
    explicit RunHost(SelectionWindow &window)
        : m_window(window)
    {
    }
    void formFromKeyword() override
    {
        if (m_window.key1->text().isEmpty())
            return;
        m_window.formList();
        m_window.key1->clear();
    }
    bool reportWanted() const override { return !m_window.Check3->isChecked(); }
    void makeReport() override { m_window.makeReport(); }

private:
    SelectionWindow &m_window;
};

SelectionWindow::SelectionWindow(Workspace *workspace, QWidget *parent)
    : QWidget(parent)
    , m_hub(workspace)
{
    setObjectName(u"frmPodbor"_s);
    setWindowTitle(u"Программа подбора доменных имён"_s);
    setFixedSize(614, 472);
    ChildWindow::setBackground(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    buildControls();
    buildMenu();
    buildCheckRun();

    // Open: the standard method; everything else as built. The word-base
    // choice starts out watching the method list.
    Combo1->setCurrentIndex(0);
    // Choosing "до,после" starts the watcher again, even when it is already the
    // method shown; a change made by the program counts as a choice too.
    auto methodChosen = [this](int method) {
        if (method == Forming::BeforeAndAfter)
            Timer1->start();
        if (isWatching())
            watcherTick();
    };
    connect(Combo1, &QComboBox::currentIndexChanged, this, methodChosen);
    connect(Combo1, &QComboBox::activated, this, methodChosen);
    connect(Timer1, &QTimer::timeout, this, &SelectionWindow::watcherTick);
    connect(MagicButton3, &PictureButton::clicked, this, &SelectionWindow::chooseBase);
    connect(&WordBase::notifier(), &WordBase::Notifier::categoriesChanged, this,
            &SelectionWindow::refreshBaseChoice);
    Timer1->start();
    offerInterruptedRun();
}

SelectionWindow::~SelectionWindow()
{
    // The run goes first: it holds the clock, the journal and the lists the views show.
    delete m_run;
    qDeleteAll(m_pageSources);
    qDeleteAll(m_registrySources);
    delete m_journal;
    delete m_clock;
    delete m_runHost;
}

void SelectionWindow::buildCheckRun()
{
    m_clock = new TimerClock(*timerPodbor);
    m_journal = new RunJournal(Paths::journalFile());
    m_run = new CheckEngine(*m_clock, this);
    tellUser(*m_run);
    m_run->setJournal(m_journal);
    m_runHost = new RunHost(*this);
    m_run->setHost(m_runHost);
    setRegistrarTable(&RegistrarTable::shared());
    setRegistrySources(Registries::make(*m_clock, this));
    // The registries of the zones a run has names in, made as it starts.
    m_run->setSourceMaker(Registries::makeSet(*m_clock, this));
    // The program (not a test) asks for IANA's list of registries once a
    // week, a while after the window opens.
    if (qApp->property("tarvelin.refreshZones").toBool() && CheckSettings::load().refreshZones) {
        auto *refresh = new ZoneRefresh(QString::fromUtf16(Outside::kIanaRdapBootstrap), ZoneTable::downloadedPath(), this);
        QTimer::singleShot(30000, refresh, &ZoneRefresh::startIfDue);
    }
    connect(&CheckSettingsNotifier::instance(), &CheckSettingsNotifier::saved, this,
            &SelectionWindow::applySettings);

    using List = CheckEngine::List;
    for (auto [view, list] : {std::pair{List1, List::Candidates}, std::pair{zanat, List::Taken},
                              std::pair{svobod, List::Free}, std::pair{error, List::Failed}})
        view->share(m_run->model(list), m_run->selection(list));

    connect(Command1, &PictureButton::clicked, m_run, &CheckEngine::press);
    connect(timerPodbor, &QTimer::timeout, m_run, &CheckEngine::tick);
    connect(m_run, &CheckEngine::captionChanged, Command1, &PictureButton::setText);
    // While the run waits out a pause or has something to say, the label
    // takes the bar's room.
    auto showProgress = [this] {
        const bool waiting = m_run->waiting();
        const bool wide = waiting || Label10->fontMetrics().horizontalAdvance(m_run->label()) > 200;
        ProgressBar1->setMaximum(m_run->progressMaximum());
        ProgressBar1->setValue(m_run->progressValue());
        ProgressBar1->setVisible(m_run->progressShown() && !wide);
        Label10->setText(m_run->label());
        Label10->setVisible(m_run->labelShown());
        Label10->resize(wide ? ProgressBar1->geometry().right() - Label10->x() : 200, Label10->height());
    };
    connect(m_run, &CheckEngine::progressChanged, this, showProgress);
    connect(m_run, &CheckEngine::labelChanged, this, showProgress);
    connect(m_run, &CheckEngine::pageRead, this, [this] { txt->setText(m_run->lastMarkup()); });
    connect(m_run, &CheckEngine::runFinished, this, &SelectionWindow::runEnded);

    // The result lists offer their names' whois and registration pages; the
    // taken list its names in the order they free.
    for (NameListView *list : {zanat, svobod, error})
        list->setNameMenu([this, free = list == svobod, taken = list == zanat](QMenu *menu, const QString &name) {
            offerAddresses(menu, name, free);
            if (taken)
                menu->addAction(u"По дате освобождения"_s, this, &SelectionWindow::showReleaseOrder)
                    ->setObjectName(u"byRelease"_s);
        });
    zanat->setItemDelegate(new ReleaseMark(zanat));
    // Taken names' dates still come in after a run: the label says how many.
    connect(m_run, &CheckEngine::datesLeftChanged, this, [this](int left) {
        if (m_run->running())
            return;
        Label10->setText(u"Сроки занятых имён: осталось %1"_s.arg(left));
        Label10->setVisible(left > 0);
    });
    auto refresh = new QTimer(this);
    refresh->setSingleShot(true);
    refresh->setInterval(300);
    connect(refresh, &QTimer::timeout, this, [this] {
        if (m_releaseList && m_releaseList->isVisible())
            m_releaseList->fill(zanat->names(), m_run->takenDates());
    });
    connect(m_run, &CheckEngine::datesKnown, refresh, qOverload<>(&QTimer::start));
}

void SelectionWindow::showReleaseOrder()
{
    if (!m_releaseList)
        m_releaseList = new ReleaseList(this);
    m_releaseList->fill(zanat->names(), m_run->takenDates());
    m_releaseList->show();
    m_releaseList->raise();
}

void SelectionWindow::offerAddresses(QMenu *menu, const QString &name, bool free) const
{
    // The report's addresses, from the same table. The name goes in encoded,
    // so an entry holding "&" or "#" can't change the address.
    const RegistrarTable &table = *m_table;
    const QString part = QString::fromLatin1(QUrl::toPercentEncoding(name));
    auto offer = [menu](const QString &objectName, const QString &text, const QString &address) {
        QAction *action = menu->addAction(text, menu, [address] {
            DesktopServices::current().openUrl(QUrl(address));
        });
        action->setObjectName(objectName);
    };
    offer(u"openWhois"_s, u"Открыть WHOIS"_s, table.checkUrl(part));
    if (free)
        offer(u"register"_s, u"Зарегистрировать"_s, table.registrationUrl(part));
}

void SelectionWindow::runEnded(int free, int taken, int failed)
{
    // A run seen ending needs no word; one that ends behind other programs does.
    if (QGuiApplication::focusWindow())
        return;
    const Notices::Notice notice{
        u"Подбор доменных имён завершён"_s,
        u"Свободны: %1, заняты: %2, с ошибками: %3"_s.arg(free).arg(taken).arg(failed)};
    Notices::current().show(notice, [window = QPointer<SelectionWindow>(this)] {
        if (window)
            ChildWindow::bringForward(window);
    });
}

Clock &SelectionWindow::clock() const
{
    return *m_clock;
}

void SelectionWindow::setRegistrarTable(RegistrarTable *table, const std::function<Browser *()> &makeBrowser)
{
    m_table = table;
    // The report's registration and whois addresses come from its first
    // service unless one was chosen.
    if (table->currentRow() < 0)
        table->selectRow(0);
    qDeleteAll(m_pageSources);
    m_pageSources = PageSource::forTable(
        *table, makeBrowser ? makeBrowser : [] { return static_cast<Browser *>(new NetworkBrowser); }, *m_clock,
        this);
    wb = m_pageSources.isEmpty() ? nullptr : static_cast<PageSource *>(m_pageSources.first())->browser();
    if (wb)
        wb->setObjectName(u"wb"_s);
    useSources();
}

void SelectionWindow::setRegistrySources(const QList<CheckSource *> &sources)
{
    qDeleteAll(m_registrySources);
    m_registrySources = sources;
    // Registries given here are the only ones asked.
    m_run->setSourceMaker(nullptr);
    for (CheckSource *source : sources)
        source->setParent(this);
    useSources();
}

void SelectionWindow::useSources()
{
    m_run->setSources(m_pageSources + m_registrySources);
    applySettings();
}

void SelectionWindow::applySettings()
{
    m_run->setSettings(CheckSettings::load());
}

void SelectionWindow::offerInterruptedRun()
{
    if (!m_journal->setAside().isEmpty())
        DesktopServices::current().showInformation(
            windowTitle(), u"Журнал подбора не читался (%1). Он сохранён как %2, начат новый журнал."_s.arg(
                               m_journal->error(), QDir::toNativeSeparators(m_journal->setAside())));
    else if (!m_journal->isOpen())
        DesktopServices::current().showError(
            windowTitle(), u"Журнал подбора не открывается (%1). Подбор идёт, но после сбоя его нельзя будет "
                           u"продолжить."_s.arg(m_journal->error()));
    const std::optional<RunJournal::State> interrupted = m_run->interruptedRun();
    if (!interrupted)
        return;
    if (!DesktopServices::current().askYesNo(windowTitle(), u"Продолжить прерванный подбор?"_s)) {
        m_run->discardInterrupted(*interrupted);
        return;
    }
    const std::optional<int> leftOut = m_run->restore(*interrupted);
    if (!leftOut)
        DesktopServices::current().showInformation(
            windowTitle(), u"Этот подбор уже продолжает другая копия программы."_s);
    else if (*leftOut > 0)
        DesktopServices::current().showInformation(
            windowTitle(), u"Прерванный подбор продолжен, но %1 не поместились в списки и не восстановлены."_s.arg(
                               Words::count(*leftOut, u"имя"_s, u"имени"_s, u"имён"_s)));
}

QList<QAction *> SelectionWindow::menuBarActions() const
{
    return m_menuBar;
}

Zones::Marks SelectionWindow::zoneMarks() const
{
    Zones::Marks marks{};
    for (int i = 0; i < Zones::kCount; ++i)
        marks[size_t(i)] = List3->item(i)->isSelected();
    return marks;
}

void SelectionWindow::setZoneMarks(const Zones::Marks &marks)
{
    for (int i = 0; i < Zones::kCount; ++i)
        List3->item(i)->setSelected(marks[size_t(i)]);
}

void SelectionWindow::formList()
{
    Forming::Input input;
    input.key1 = key1->text();
    input.key2 = key2->text();
    input.method = Combo1->currentIndex();
    Zones::Choice zones;
    if (!zoneChoice(&zones))
        return;
    input.zones = zones.marks;
    input.otherZones = zones.others;
    input.lengthLimit = Text1->text();
    if (input.method != Forming::Standard && m_hub)
        input.baseWords = m_hub->baseWords();

    const Forming::Result result = Forming::formNames(input);
    NameList::tellTooLong(u"Подбор доменных имён"_s, result.tooLong);
    switch (result.outcome) {
    case Forming::Outcome::NoZone:
        return;
    case Forming::Outcome::MissingKeywords:
        DesktopServices::current().showError(u"Ошибка"_s, u"Не все поля заполнены"_s);
        return;
    case Forming::Outcome::BadLimit:
        DesktopServices::current().showError(
            u"Ошибка"_s,
            u"Кол-во символов должно быть целым числом от -32768 до 32767 (или пустым полем, "
            u"чтобы длина не ограничивалась)."_s);
        return;
    case Forming::Outcome::Formed:
        break;
    }

    if (!result.names.isEmpty())
        podbor->setText(result.names.constLast());
    QStringList list = List1->names();
    const int leftOut = Forming::appendToList(list, result.names);
    List1->setNames(list);
    if (input.method != Forming::Standard && m_hub)
        m_hub->selectLastBaseWord();
    NameList::tellLeftOut(u"Подбор доменных имён"_s, leftOut);
}

void SelectionWindow::reset()
{
    List1->clear();
    zanat->clear();
    svobod->clear();
    error->clear();
    textOtch->clear();
    Combo1->setCurrentIndex(0);
    setZoneMarks({});
    Text1->clear();
}

void SelectionWindow::deleteSelected()
{
    List1->removeAt(List1->selectedIndex());
}

void SelectionWindow::toggleAllZones()
{
    const bool ruMarked = List3->item(0)->isSelected();
    Zones::Marks marks{};
    marks.fill(!ruMarked);
    setZoneMarks(marks);
}

void SelectionWindow::makeReport()
{
    m_run->showIdleCaption();
    if (svobod->count() == 0 && Check1->isChecked())
        return;
    textOtch->clear();
    for (NameListView *list : {zanat, svobod, error}) {
        QStringList names = list->names();
        if (NameList::sweepBlanks(names) > 0)
            list->setNames(names);
    }

    // A head or tail that can't be read leaves the page without that part.
    ReportPage::Input input;
    input.head = TextFile::readBytes(Paths::headFile()).bytes;
    input.tail = TextFile::readBytes(Paths::tailFile()).bytes;
    input.taken = zanat->names();
    input.free = svobod->names();
    input.freeOnly = Check1->isChecked();
    input.dates = m_run->takenDates();
    input.programFolder = Paths::programFolder();
    const QByteArray page = ReportPage::build(input, *m_table);
    textOtch->setPage(page);
    if (m_hub)
        m_hub->showReportPage(page, u"Отчёт"_s);
}

bool SelectionWindow::isWatching() const
{
    return Timer1->isActive();
}

void SelectionWindow::watcherTick()
{
    const int method = Combo1->currentIndex();
    const bool baseMethod = method >= Forming::BeforeAndAfter && method <= Forming::After;
    if (Frame3->isHidden() && baseMethod) {
        Frame3->show();
        Frame3->raise();
        Combo2->clear();
        Text1->show();
        Label14->show();
        // A change cut short is finished first, and never from inside the listing.
        WordBase::recoverAndTell(u"База слов"_s);
        const TextFile::Read read = WordBase::categories();
        if (!read.ok)
            DesktopServices::current().showError(u"База слов"_s, read.error);
        CategoryBox::fill(Combo2, read.entries);
    }
    if (!Frame3->isHidden() && !baseMethod) {
        Frame3->hide();
        Text1->hide();
        Label14->hide();
    }
}

void SelectionWindow::refreshBaseChoice()
{
    // The list shown must match the word base, or "OK" would load another
    // category's words under the chosen name.
    if (Frame3->isHidden())
        return;
    const QString chosen = Combo2->currentText();
    CategoryBox::fill(Combo2, WordBase::categories().entries);
    Combo2->setCurrentIndex(chosen.isEmpty() ? -1 : Combo2->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void SelectionWindow::chooseBase()
{
    const int category = Combo2->currentIndex() < 0 ? -1 : Combo2->currentData().toInt();
    if (category < 0) {
        DesktopServices::current().showInformation(
            u"Выбор базы"_s, u"Выберите категорию базы слов в списке и нажмите «OK»."_s);
        return;
    }
    if (!m_hub || !m_hub->loadBaseCategory(category))
        return;
    Frame3->hide();
    Timer1->stop();
}

void SelectionWindow::closeWindow()
{
    ChildWindow::close(this);
}

void SelectionWindow::keywordEntered(QLineEdit *box)
{
    formList();
    box->clear();
}

bool SelectionWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == key1 || watched == key2)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            keywordEntered(static_cast<QLineEdit *>(watched));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_selection_window.cpp"
