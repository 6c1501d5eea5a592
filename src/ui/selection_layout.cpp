#include "ui/selection_window.h"

#include "checking/check_settings.h"
#include "common/name_list.h"
#include "common/workspace.h"
#include "common/zones.h"
#include "lists/list_files.h"
#include "selection/forming.h"
#include "shell/child_window.h"
#include "shell/picture_button.h"
#include "ui/name_list_view.h"
#include "ui/text_field.h"
#include "ui/zone_field.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>

using namespace Qt::StringLiterals;

// How the selection window is laid out, and what its menus hold.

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

    caption(u"Другие зоны :"_s, {410, 174, 194, 20});
    otherZones = new ZoneField(this);
    otherZones->setObjectName(u"otherZones"_s);
    otherZones->setGeometry(410, 196, 194, 22);
    otherZones->showZones(CheckSettings::load().otherZones);
    connect(otherZones, &QLineEdit::editingFinished, this, &SelectionWindow::keepOtherZones);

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
