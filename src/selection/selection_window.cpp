#include "selection/selection_window.h"

#include "checking/check_engine.h"
#include "checking/clock.h"
#include "checking/network_browser.h"
#include "checking/page_source.h"
#include "checking/registrar_table.h"
#include "checking/registries.h"
#include "checking/run_journal.h"
#include "common/desktop.h"
#include "common/notices.h"
#include "common/paths.h"
#include "lists/list_files.h"
#include "wordbase/wordbase_files.h"
#include "common/text_file.h"
#include "common/words.h"
#include "report/rating.h"
#include "report/report_page.h"

#include <QDateTime>
#include <QDir>
#include "common/name_list.h"
#include "ui/category_box.h"
#include "ui/name_list_view.h"
#include "ui/text_field.h"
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

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click is not a click of its own: the
    // first press has already toggled the option.
    event->accept();
}

namespace {

void toggle(QCheckBox *box)
{
    box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

NameListView *nameList(QWidget *parent, const QString &name, QRect geometry)
{
    auto *list = new NameListView(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    return list;
}

} // namespace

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
    m_run->setJournal(m_journal);
    m_runHost = new RunHost(*this);
    m_run->setHost(m_runHost);
    setRegistrarTable(&RegistrarTable::shared());
    setRegistrySources(Registries::make(*m_clock, this));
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

    // The result lists offer their names' whois and registration pages.
    for (NameListView *list : {zanat, svobod, error})
        list->setNameMenu([this, free = list == svobod](QMenu *menu, const QString &name) {
            offerAddresses(menu, name, free);
        });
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
    if (const int leftOut = m_run->restore(*interrupted); leftOut > 0)
        DesktopServices::current().showInformation(
            windowTitle(), u"Прерванный подбор продолжен, но %1 не поместились в списки и не восстановлены."_s.arg(
                               Words::count(leftOut, u"имя"_s, u"имени"_s, u"имён"_s)));
}

QLabel *SelectionWindow::caption(const QString &text, QRect geometry)
{
    auto *label = new QLabel(text, this);
    label->setGeometry(geometry);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

void SelectionWindow::buildControls()
{
    caption(u"Введите ключевое слово1 :"_s, {10, 10, 188, 20});
    key1 = new QLineEdit(this);
    key1->setObjectName(u"key1"_s);
    key1->setGeometry(200, 10, 196, 22);

    caption(u"Введите ключевое слово2 :"_s, {10, 38, 188, 20});
    key2 = new QLineEdit(this);
    key2->setObjectName(u"key2"_s);
    key2->setGeometry(200, 38, 196, 22);

    caption(u"Метод подбора :"_s, {10, 66, 188, 20});
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(u"Combo1"_s);
    Combo1->setGeometry(200, 66, 196, 22);
    Combo1->addItems({u"Стандартный подбор"_s, u"С учётом базы данных (до,после)"_s,
                      u"С учётом базы данных (до)"_s, u"С учётом базы данных (после)"_s});

    caption(u"Доменные зоны :"_s, {410, 10, 190, 20});
    List3 = new QListWidget(this);
    List3->setObjectName(u"List3"_s);
    List3->setGeometry(410, 32, 194, 136);
    List3->setSelectionMode(QAbstractItemView::MultiSelection);
    List3->addItems(Zones::captions());
    // A double-click is two clicks: the first has already toggled the item,
    // the second toggles it back; then all zones follow "RU".
    connect(List3, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        item->setSelected(!item->isSelected());
        toggleAllZones();
    });

    caption(u"Варианты :"_s, {10, 94, 120, 20});
    Label14 = new QLabel(u"Кол-во символов :"_s, this);
    Label14->setObjectName(u"Label14"_s);
    Label14->setGeometry(216, 94, 113, 20);
    Label14->hide();
    Text1 = new QLineEdit(this);
    Text1->setObjectName(u"Text1"_s);
    Text1->setGeometry(336, 93, 60, 21);
    Text1->hide();
    List1 = nameList(this, u"List1"_s, {10, 118, 386, 114});
    // Text files dropped here come in as "Импорт без добавления зон" brings them.
    List1->acceptFiles(true);
    connect(List1, &NameListView::filesDropped, this, [this](const QStringList &paths) {
        appendImported(ListFiles::readAndTell(paths, nullptr, NameList::kMaxEntries - List1->count()));
    });

    caption(u"Заняты :"_s, {10, 238, 200, 20});
    zanat = nameList(this, u"zanat"_s, {10, 258, 292, 104});
    caption(u"Свободны :"_s, {312, 238, 200, 20});
    svobod = nameList(this, u"svobod"_s, {312, 258, 292, 104});

    Check3 = new QCheckBox(this);
    Check3->setObjectName(u"Check3"_s);
    Check3->setGeometry(10, 368, 18, 18);
    Check3->setChecked(true);
    Label13 = new ClickLabel(u"Не выводить отчёт"_s, this);
    Label13->setObjectName(u"Label13"_s);
    Label13->setGeometry(32, 368, 260, 18);
    connect(Label13, &ClickLabel::clicked, this, [this] { toggle(Check3); });

    Check1 = new QCheckBox(this);
    Check1->setObjectName(u"Check1"_s);
    Check1->setGeometry(10, 388, 18, 18);
    Check1->setChecked(true);
    Label11 = new ClickLabel(u"Выводить только свободные доменные имена"_s, this);
    Label11->setObjectName(u"Label11"_s);
    Label11->setGeometry(32, 388, 400, 18);
    connect(Label11, &ClickLabel::clicked, this, [this] { toggle(Check1); });

    Command2 = new PictureButton(u"Формирование списка"_s, this);
    Command2->setObjectName(u"Command2"_s);
    Command2->setGeometry(10, 412, 170, 28);
    MagicButton2 = new PictureButton(u"Удалить"_s, this);
    MagicButton2->setObjectName(u"MagicButton2"_s);
    MagicButton2->setGeometry(188, 412, 100, 28);
    MagicButton1 = new PictureButton(u"Очистить"_s, this);
    MagicButton1->setObjectName(u"MagicButton1"_s);
    MagicButton1->setGeometry(296, 412, 100, 28);
    Command1 = new PictureButton(u"Подбор"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command1->setGeometry(404, 412, 200, 28);
    connect(Command2, &PictureButton::clicked, this, &SelectionWindow::formList);
    connect(MagicButton2, &PictureButton::clicked, this, &SelectionWindow::deleteSelected);
    connect(MagicButton1, &PictureButton::clicked, this, &SelectionWindow::reset);

    Label10 = new QLabel(u"10 минут"_s, this);
    Label10->setObjectName(u"Label10"_s);
    Label10->setGeometry(10, 446, 200, 20);
    Label10->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setGeometry(220, 448, 384, 16);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();

    // The frame of the word-base choice lies over the candidate list.
    Frame3 = new QGroupBox(u"Выбор базы"_s, this);
    Frame3->setObjectName(u"Frame3"_s);
    Frame3->setGeometry(72, 126, 489, 62);
    Frame3->setStyleSheet(u"QGroupBox#Frame3 { background: rgba(12, 30, 62, 240); color: white;"
                          u" border: 1px solid #7fa8dc; border-radius: 4px; margin-top: 0;"
                          u" padding-top: 20px; font-weight: bold; }"
                          u" QGroupBox#Frame3::title { subcontrol-origin: padding;"
                          u" subcontrol-position: top left; left: 10px; top: 4px; }"_s);
    Combo2 = new QComboBox(Frame3);
    Combo2->setObjectName(u"Combo2"_s);
    Combo2->setGeometry(12, 28, 418, 24);
    MagicButton3 = new PictureButton(u"OK"_s, Frame3);
    MagicButton3->setObjectName(u"MagicButton3"_s);
    MagicButton3->setGeometry(438, 28, 40, 24);
    Frame3->hide();

    // Working fields the user never sees.
    Label9 = new QLabel(u"С ошибками :"_s, this);
    Label9->setObjectName(u"Label9"_s);
    Label9->hide();
    error = nameList(this, u"error"_s, {0, 0, 10, 10});
    error->hide();
    podbor = new QLabel(this);
    podbor->setObjectName(u"podbor"_s);
    podbor->hide();
    lkav = new QLabel(u"\""_s, this);
    lkav->setObjectName(u"lkav"_s);
    lkav->hide();
    txt = new HiddenTextField(this);
    txt->setObjectName(u"txt"_s);
    textOtch = new HiddenTextField(this);
    textOtch->setObjectName(u"textOtch"_s);
    Frame1 = new QGroupBox(u"Просмотр"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    Frame1->hide();
    wb = nullptr; // the first registrar row's browser, once the run is built

    // The watcher runs while the choice is open; the method list's changes
    // drive it at once, its own ticks only catch up.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(250);
    timerPodbor = new QTimer(this);
    timerPodbor->setObjectName(u"timerPodbor"_s);
    timerPodbor->setInterval(900);

    key1->installEventFilter(this);
    key2->installEventFilter(this);
}

void SelectionWindow::buildMenu()
{
    QMenu *file = ChildWindow::makeMenu(this, u"mnuFile"_s, u"Файл"_s);
    QMenu *import = ChildWindow::makeMenu(this, u"mnuImport"_s, u"Импорт"_s);
    mnuImport = import->menuAction();
    mnuBez = ChildWindow::addEntry(import, u"mnuBez"_s, u"Без добавления доменной зоны"_s);
    mnuS = ChildWindow::addEntry(import, u"mnuS"_s, u"С добавлением доменной зоны"_s);
    connect(mnuBez, &QAction::triggered, this, [this] { importNames(false); });
    connect(mnuS, &QAction::triggered, this, [this] { importNames(true); });
    file->addMenu(import);
    QMenu *exportMenu = ChildWindow::makeMenu(this, u"mnuExport"_s, u"Экспорт"_s);
    mnuExport = exportMenu->menuAction();
    mnuFree = ChildWindow::addEntry(exportMenu, u"mnuFree"_s, u"Свободные имена"_s);
    mnuZanat = ChildWindow::addEntry(exportMenu, u"mnuZanat"_s, u"Занятые имена"_s);
    connect(mnuFree, &QAction::triggered, this, [this] { exportNames(svobod, u"Экспорт списков"_s); });
    connect(mnuZanat, &QAction::triggered, this, [this] { exportNames(zanat, u"Экспорт списков"_s); });
    mnuOtsenka = ChildWindow::addEntry(exportMenu, u"mnuOtsenka"_s, u"В модуль оценки доменных имён"_s);
    connect(mnuOtsenka, &QAction::triggered, this, [this] {
        if (m_hub)
            m_hub->handOff(List1->names());
    });
    mnuExportVar = ChildWindow::addEntry(exportMenu, u"mnuExportVar"_s, u"Оставшиеся варианты"_s);
    connect(mnuExportVar, &QAction::triggered, this,
            [this] { exportNames(List1, u"Экспорт оставшихся вариантов"_s); });
    mnuCsv = ChildWindow::addEntry(exportMenu, u"mnuCsv"_s, u"Результаты в CSV"_s);
    connect(mnuCsv, &QAction::triggered, this, &SelectionWindow::exportResults);
    file->addMenu(exportMenu);
    file->addSeparator();
    mnuExit = ChildWindow::addEntry(file, u"mnuExit"_s, u"Закрыть"_s);
    connect(mnuExit, &QAction::triggered, this, &SelectionWindow::closeWindow);

    QMenu *bases = ChildWindow::makeMenu(this, u"mnubaza"_s, u"Базы"_s);
    mnuBaze = ChildWindow::addEntry(bases, u"mnuBaze"_s, u"База слов"_s);
    connect(mnuBaze, &QAction::triggered, this, [this] {
        if (m_hub)
            m_hub->openWordBase();
    });

    mnuOtchet = new QAction(u"Отчёт"_s, this);
    mnuOtchet->setObjectName(u"mnuOtchet"_s);
    connect(mnuOtchet, &QAction::triggered, this, &SelectionWindow::makeReport);

    QMenu *help = ChildWindow::makeMenu(this, u"mnuSpr"_s, u"Справка"_s);
    mnuAbout = ChildWindow::addEntry(help, u"mnuAbout"_s, u"О программе"_s);
    connect(mnuAbout, &QAction::triggered, this, [this] {
        if (m_hub)
            m_hub->openAbout();
    });
    mnuHelp = ChildWindow::addEntry(help, u"mnuHelp"_s, u"Справка"_s);
    connect(mnuHelp, &QAction::triggered, this, [this] {
        if (m_hub)
            m_hub->openHelp();
    });

    m_menuBar = {file->menuAction(), bases->menuAction(), mnuOtchet, help->menuAction()};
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
    input.zones = zoneMarks();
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

void SelectionWindow::importNames(bool withZones)
{
    const Zones::Marks zones = zoneMarks();
    appendImported(ListFiles::askAndRead(withZones ? &zones : nullptr, NameList::kMaxEntries - List1->count()));
}

void SelectionWindow::appendImported(const QStringList &names)
{
    if (names.isEmpty())
        return;
    podbor->setText(names.constLast());
    List1->appendNames(names);
}

void SelectionWindow::exportNames(NameListView *list, const QString &title)
{
    if (list->count() == 0)
        return;
    const QString path = DesktopServices::current().askSaveFile(title, textFileFilter());
    if (path.isEmpty())
        return;
    QString failure;
    if (!ListFiles::writeNames(path, list->names(), &failure)) {
        DesktopServices::current().showError(title, failure);
        return;
    }
    list->selectLast();
}

void SelectionWindow::exportResults()
{
    const QString title = u"Экспорт результатов в CSV"_s;
    if (svobod->count() + zanat->count() + error->count() == 0)
        return;
    const QString path = DesktopServices::current().askSaveFile(
        title, u"Таблицы CSV (*.csv) (*.csv);;Все файлы (*.*) (*)"_s);
    if (path.isEmpty())
        return;
    // When, by whom and why, from the journal of the run that filed each name.
    RunJournal::Filed filed(*m_journal);
    QList<ListFiles::ResultRow> rows;
    using List = CheckEngine::List;
    const std::tuple<NameListView *, QString, List, Classification::Outcome> lists[] = {
        {svobod, u"Свободно"_s, List::Free, Classification::Outcome::Free},
        {zanat, u"Занято"_s, List::Taken, Classification::Outcome::Taken},
        {error, u"Ошибка"_s, List::Failed, Classification::Outcome::Failed}};
    for (const auto &[list, status, which, outcome] : lists) {
        const NameListModel *model = m_run->model(which);
        for (const QString &name : list->names()) {
            ListFiles::ResultRow row{name, status, Rating::rate(name).rating, {}, {}, {}};
            if (const RunJournal::Verdict *found = filed.of(name, outcome, model->filedBy(name))) {
                row.checkedAt = QDateTime::fromMSecsSinceEpoch(found->at).toString(u"yyyy-MM-dd HH:mm:ss"_s);
                row.source = found->source;
                row.reason = found->reason;
            }
            rows.append(row);
        }
    }
    QString failure;
    if (!TextFile::writeBytes(path, ListFiles::csv(rows), &failure))
        DesktopServices::current().showError(title, failure);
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
