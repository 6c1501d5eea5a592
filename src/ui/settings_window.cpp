#include "ui/settings_window.h"

#include "checking/check_settings.h"
#include "checking/registries.h"
#include "common/desktop.h"
#include "shell/child_window.h"
#include "shell/picture_button.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHostAddress>
#include <QLineEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kSettingsTitle = u"Настройки программы"_s;

QLabel *whiteLabel(const QString &text, QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(bold ? u"color: white; font-weight: bold;"_s : u"color: white;"_s);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A white, word-wrapped explanation under a setting.
void explainBelow(QVBoxLayout *layout, const QString &text, QWidget *parent)
{
    QLabel *label = whiteLabel(text, parent);
    label->setWordWrap(true);
    layout->addWidget(label);
}

QCheckBox *whiteCheck(const QString &name, const QString &caption, bool checked, QWidget *parent)
{
    auto *check = new QCheckBox(caption, parent);
    check->setObjectName(name);
    check->setStyleSheet(u"color: white; font-weight: bold;"_s);
    check->setChecked(checked);
    return check;
}

} // namespace

SettingsWindow::SettingsWindow(QWidget *parent)
    : QWidget(parent)
    , m_sources(Registries::infos(Registries::usedZones()))
{
    setObjectName(u"frmNastroiki"_s);
    setWindowTitle(kSettingsTitle);
    ChildWindow::setBackground(this);
    const CheckSettings settings = CheckSettings::load();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto *sourceRow = new QHBoxLayout;
    sourceRow->addWidget(whiteLabel(u"Проверка имён :"_s, this, true));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(u"Combo1"_s);
    Combo1->addItems(CheckSettings::modeCaptions());
    Combo1->setCurrentIndex(int(settings.mode));
    sourceRow->addWidget(Combo1, 1);
    layout->addLayout(sourceRow);

    explainBelow(layout,
        u"«Свободно» по умолчанию значит: страница регистратора сказала «свободно», и реестр зоны "
        u"подтвердил, что имя не зарегистрировано. «Только реестр» опрашивает реестры всех зон сразу, "
        u"каждый в своём темпе; «Только страница регистратора» верит одной странице регистратора: "
        u"её «свободно» или «занято» и есть ответ, реестр зоны не спрашивается."_s,
        this);

    // The DNS before the registries: a delegated name is taken at once.
    auto *dnsRow = new QHBoxLayout;
    Check1 = whiteCheck(u"Check1"_s, u"Сначала DNS"_s, settings.dnsFirst, this);
    dnsRow->addWidget(Check1);
    dnsRow->addSpacing(16);
    dnsRow->addWidget(whiteLabel(u"Сервер DNS :"_s, this));
    Text1 = new QLineEdit(settings.resolver, this);
    Text1->setObjectName(u"Text1"_s);
    Text1->setPlaceholderText(u"системный"_s);
    Text1->setMaxLength(64);
    dnsRow->addWidget(Text1, 1);
    layout->addLayout(dnsRow);
    explainBelow(layout,
        u"Имя с серверами имён в DNS занято сразу, без вопроса реестру. DNS никогда не делает имя "
        u"свободным: имя без делегирования проверяет реестр. Пустое поле: DNS-сервер системы."_s,
        this);
    connect(Check1, &QCheckBox::toggled, Text1, &QWidget::setEnabled);
    Text1->setEnabled(settings.dnsFirst);

    Check3 = whiteCheck(u"Check3"_s, u"Узнавать сроки занятых имён"_s, settings.askDates, this);
    layout->addWidget(Check3);
    explainBelow(layout,
        u"О занятом имени, которое решили DNS или страница регистратора, реестр спрашивается после "
        u"всех решающих вопросов: когда оплачено, когда освобождается. Итогов это не меняет; "
        u"в режиме «Только страница регистратора» реестр не спрашивается."_s,
        this);

    Check2 = whiteCheck(u"Check2"_s, u"Обновлять список зон"_s, settings.refreshZones, this);
    layout->addWidget(Check2);
    explainBelow(layout,
        u"Раз в неделю программа берёт у IANA (data.iana.org) свежий список адресов RDAP всех зон. "
        u"Без него работает список, пришедший с программой."_s,
        this);

    Frame1 = new QGroupBox(u"Реестры и их темп"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    Frame1->setStyleSheet(u"QGroupBox#Frame1 { color: white; font-weight: bold; border: 1px solid #7fa8dc;"
                          u" border-radius: 4px; margin-top: 10px; padding-top: 8px; }"
                          u" QGroupBox#Frame1::title { subcontrol-origin: margin; left: 8px; }"_s);
    // The registries of the zones the user works with; past a few, they scroll.
    auto *frameLayout = new QVBoxLayout(Frame1);
    auto *scroll = new QScrollArea(Frame1);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    auto *rows = new QWidget(scroll);
    scroll->setWidget(rows);
    frameLayout->addWidget(scroll);
    auto *grid = new QGridLayout(rows);
    grid->setHorizontalSpacing(12);
    grid->addWidget(whiteLabel(u"Реестр"_s, rows, true), 0, 0);
    grid->addWidget(whiteLabel(u"Опубликованный предел"_s, rows, true), 0, 1);
    grid->addWidget(whiteLabel(u"Запросов в минуту"_s, rows, true), 0, 2);
    int row = 1;
    for (const CheckSource::Info &info : std::as_const(m_sources)) {
        auto *name = whiteLabel(u"%1<br><small>%2</small>"_s.arg(info.title.toHtmlEscaped(),
                                                                 info.address.toHtmlEscaped()),
                                rows);
        name->setTextFormat(Qt::RichText);
        name->setWordWrap(true);
        grid->addWidget(name, row, 0);
        auto *limit = whiteLabel(info.publishedLimit, rows);
        limit->setWordWrap(true);
        grid->addWidget(limit, row, 1);
        auto *pace = new QSpinBox(rows);
        pace->setObjectName(u"pace:"_s + info.id);
        // Never above what the registry publishes.
        pace->setRange(1, int(std::floor(info.publishedPerSecond * 60 + 1e-9)));
        const double perSecond = settings.paces.value(info.id, info.defaultPerSecond);
        pace->setValue(int(std::lround(perSecond * 60)));
        grid->addWidget(pace, row, 2);
        paces.append(pace);
        ++row;
    }
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    scroll->setFixedHeight(std::min(rows->sizeHint().height(), 190));
    layout->addWidget(Frame1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    MagicButton1 = new PictureButton(u"Сохранить"_s, this);
    MagicButton1->setObjectName(u"MagicButton1"_s);
    MagicButton1->setFixedSize(110, 28);
    MagicButton2 = new PictureButton(u"Закрыть"_s, this);
    MagicButton2->setObjectName(u"MagicButton2"_s);
    MagicButton2->setFixedSize(110, 28);
    buttons->addWidget(MagicButton1);
    buttons->addWidget(MagicButton2);
    layout->addLayout(buttons);
    connect(MagicButton1, &PictureButton::clicked, this, [this] {
        if (save())
            closeWindow();
    });
    connect(MagicButton2, &PictureButton::clicked, this, &SettingsWindow::closeWindow);

    QMenu *file = ChildWindow::makeMenu(this, u"mnuFile"_s, u"Файл"_s);
    mnuExit = ChildWindow::addEntry(file, u"mnuExit"_s, u"Закрыть"_s);
    connect(mnuExit, &QAction::triggered, this, &SettingsWindow::closeWindow);
    m_menuBar = {file->menuAction()};
    setFixedSize(640, sizeHint().height());
}

QList<QAction *> SettingsWindow::menuBarActions() const
{
    return m_menuBar;
}

bool SettingsWindow::save()
{
    CheckSettings settings = CheckSettings::load();
    settings.mode = CheckSettings::Mode(Combo1->currentIndex());
    settings.dnsFirst = Check1->isChecked();
    settings.refreshZones = Check2->isChecked();
    settings.askDates = Check3->isChecked();
    const QString resolver = Text1->text().trimmed();
    if (!resolver.isEmpty() && QHostAddress(resolver).isNull()) {
        DesktopServices::current().showError(
            kSettingsTitle, u"«%1» — не адрес сервера DNS. Укажите адрес вида 192.0.2.53 или оставьте поле пустым."_s.arg(resolver));
        return false;
    }
    settings.resolver = resolver;
    for (int i = 0; i < paces.size(); ++i)
        settings.paces.insert(m_sources[i].id, paces[i]->value() / 60.0);
    QString error;
    if (settings.save(&error))
        return true;
    DesktopServices::current().showError(kSettingsTitle, error);
    return false;
}

void SettingsWindow::closeWindow()
{
    ChildWindow::close(this);
}

#include "moc_settings_window.cpp"
