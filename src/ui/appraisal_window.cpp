#include "ui/appraisal_window.h"

#include "common/twips.h"

#include "appraisal/appraisal_page.h"
#include "common/desktop.h"
#include "common/name_list.h"
#include "ui/name_list_view.h"
#include "common/paths.h"
#include "ui/text_field.h"
#include "common/text_file.h"
#include "lists/list_files.h"
#include "shell/artwork.h"
#include "shell/child_window.h"
#include "common/workspace.h"
#include "shell/picture_button.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace Qt::StringLiterals;

AppraisalWindow::AppraisalWindow(Workspace *workspace, QWidget *parent)
    : QWidget(parent)
    , m_hub(workspace)
{
    setObjectName(u"frmOtsen"_s);
    setWindowTitle(u"Программа оценки доменных имён"_s);
    setFixedSize(fromTwips(5295), fromTwips(3825));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    Image2 = new QLabel(this);
    Image2->setObjectName(u"Image2"_s);
    Image2->setPixmap(Artwork::windowBackground());
    Image2->setScaledContents(true);
    Image2->setGeometry(0, 0, 353, 255);

    Label4 = new QLabel(u"Варианты :"_s, this);
    Label4->setObjectName(u"Label4"_s);
    Label4->setGeometry(twipsRect(120, 120, 3135, 255));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);

    List1 = new NameListView(this);
    List1->setObjectName(u"List1"_s);
    List1->setGeometry(twipsRect(120, 360, 5055, 2595));
    List1->acceptFiles(true);
    connect(List1, &NameListView::filesDropped, this, [this](const QStringList &paths) {
        List1->appendNames(ListFiles::readAndTell(paths, nullptr, NameList::kMaxEntries - List1->count()));
    });

    Label1 = new QLabel(u"Для добавления данных, сформируйте список в модуле \"Подбор доменных имён\". "
                        u"Затем через файл->экспорт экспортируйте список в этот модуль"_s,
                        this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setWordWrap(true);
    // 855 twips high would reach two pixels past the window's bottom edge.
    Label1->setGeometry(twipsRect(120, 3000, 3975, 825));

    MagicButton1 = new PictureButton(u"Оценить"_s, this);
    MagicButton1->setObjectName(u"MagicButton1"_s);
    MagicButton1->setGeometry(twipsRect(4200, 3240, 960, 360));
    connect(MagicButton1, &PictureButton::clicked, this, &AppraisalWindow::appraise);

    textOtch = new HiddenTextField(this);
    textOtch->setObjectName(u"textOtch"_s);

    QMenu *file = ChildWindow::makeMenu(this, u"mnuFile"_s, u"Файл"_s);
    mnuImport = ChildWindow::addEntry(file, u"mnuImport"_s, u"Импорт"_s);
    mnuClose = ChildWindow::addEntry(file, u"mnuClose"_s, u"Закрыть"_s);
    connect(mnuImport, &QAction::triggered, this, &AppraisalWindow::importNames);
    connect(mnuClose, &QAction::triggered, this, &AppraisalWindow::closeWindow);
    m_menuBar = {file->menuAction()};
}

QList<QAction *> AppraisalWindow::menuBarActions() const
{
    return m_menuBar;
}

void AppraisalWindow::appendNames(const QStringList &names)
{
    QStringList room = names;
    const int leftOut = NameList::applyCap(room, NameList::kMaxEntries - List1->count());
    List1->appendNames(room);
    NameList::tellLeftOut(windowTitle(), leftOut);
}

void AppraisalWindow::appraise()
{
    if (List1->count() == 0)
        return;
    textOtch->clear();
    // A head or tail that can't be read leaves the page without that part.
    const QByteArray page = AppraisalPage::build(TextFile::readBytes(Paths::headFile()).bytes,
                                                 TextFile::readBytes(Paths::tailFile()).bytes,
                                                 List1->names(), Paths::programFolder());
    textOtch->setPage(page);
    if (m_hub)
        m_hub->showReportPage(page, windowTitle());
}

void AppraisalWindow::importNames()
{
    List1->appendNames(ListFiles::askAndRead(nullptr, NameList::kMaxEntries - List1->count()));
}

void AppraisalWindow::closeWindow()
{
    ChildWindow::close(this);
}

#include "moc_appraisal_window.cpp"
