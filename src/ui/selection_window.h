#pragma once

#include "common/zones.h"
#include "shell/menu_owner.h"

#include <QLabel>
#include <QWidget>

#include <functional>

class Browser;
class CheckEngine;
class HiddenTextField;
class RegistrarTable;
class ReleaseList;
class CheckSource;
class Clock;
class RunJournal;
class TimerClock;
class Workspace;
class ZoneField;
class NameListView;
class PictureButton;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QTimer;

// A caption that toggles the check box it stands for when clicked.
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// "Программа подбора доменных имён": the working window of the selection
// module. Its controls are its whole working state; every operation of the
// module reads and writes them.
class SelectionWindow : public QWidget, public MenuOwner
{
    Q_OBJECT
public:
    explicit SelectionWindow(Workspace *workspace, QWidget *parent = nullptr);
    ~SelectionWindow() override;

    QList<QAction *> menuBarActions() const override;

    // Operations of the window.
    void formList();
    void reset();
    void deleteSelected();
    void toggleAllZones();
    Zones::Marks zoneMarks() const;
    void setZoneMarks(const Zones::Marks &marks);
    void closeWindow();

    // Word-base choice: the watcher's step and "OK".
    void watcherTick();
    void chooseBase();
    // The word base's categories changed: the open choice shows them anew.
    void refreshBaseChoice();
    bool isWatching() const;

    // Names in from a text file, as they are or with the marked zones, and
    // a list out to one.
    void importNames(bool withZones);
    void appendImported(const QStringList &names); // at the end of the candidates
    void exportNames(NameListView *list, const QString &title);
    // The free, taken and failed names with their rating and the journal's
    // word on each, as a table for spreadsheets.
    void exportResults();

    // The report on the result lists (menu "Отчёт", and the end of a check run).
    void makeReport();

    // The check run and what it talks to; tests put their own in place.
    CheckEngine *checkRun() const { return m_run; }
    Clock &clock() const;
    // The registrar rows the run loads pages from, each in a browser of its
    // own (tests give fakes; by default each loads over the network).
    void setRegistrarTable(RegistrarTable *table, const std::function<Browser *()> &makeBrowser = {});
    // The registries and the DNS the run asks (tests point them at local
    // stand-ins); the window takes them as its children.
    void setRegistrySources(const QList<CheckSource *> &sources);
    // Takes up the saved settings for the next run: how names are checked, the paces.
    void applySettings();
    // A check run ended with these counts. Unless one of the program's
    // windows is active, a desktop notice says so; a click on it brings this
    // window forward.
    void runEnded(int free, int taken, int failed);

    // Working state, named as the program names it.
    QLineEdit *key1;
    QLineEdit *key2;
    QComboBox *Combo1;
    QListWidget *List3;
    ZoneField *otherZones; // "Другие зоны"
    NameListView *List1;
    NameListView *zanat;
    NameListView *svobod;
    NameListView *error;
    QCheckBox *Check1;
    QCheckBox *Check3;
    ClickLabel *Label11;
    ClickLabel *Label13;
    PictureButton *Command1;
    PictureButton *Command2;
    PictureButton *MagicButton1;
    PictureButton *MagicButton2;
    QLabel *podbor;
    QLabel *lkav;
    HiddenTextField *txt;
    HiddenTextField *textOtch;
    QGroupBox *Frame1;
    Browser *wb;
    QGroupBox *Frame3;
    QComboBox *Combo2;
    PictureButton *MagicButton3;
    QLineEdit *Text1;
    QLabel *Label14;
    QLabel *Label10;
    QLabel *Label9;
    QProgressBar *ProgressBar1;
    QTimer *Timer1;
    QTimer *timerPodbor;

    QAction *mnuImport;
    QAction *mnuBez;
    QAction *mnuS;
    QAction *mnuExport;
    QAction *mnuFree;
    QAction *mnuZanat;
    QAction *mnuOtsenka;
    QAction *mnuExportVar;
    QAction *mnuCsv;
    QAction *mnuExit;
    QAction *mnuBaze;
    QAction *mnuOtchet;
    QAction *mnuAbout;
    QAction *mnuHelp;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    QLabel *caption(const QString &text, QRect geometry);
    void keywordEntered(QLineEdit *box);
    void buildCheckRun();
    void offerAddresses(QMenu *menu, const QString &name, bool free) const;
    void showReleaseOrder();
    void offerInterruptedRun();
    void useSources();
    // The zones of the zone list and of "Другие зоны"; false after telling
    // the user of a zone that does not exist.
    bool zoneChoice(Zones::Choice *choice);
    void keepOtherZones();

    Workspace *m_hub;
    TimerClock *m_clock = nullptr;
    RunJournal *m_journal = nullptr;
    RegistrarTable *m_table = nullptr;
    QList<CheckSource *> m_pageSources;
    QList<CheckSource *> m_registrySources;
    CheckEngine *m_run = nullptr;
    class RunHost;
    RunHost *m_runHost = nullptr;
    QList<QAction *> m_menuBar;
    ReleaseList *m_releaseList = nullptr; // the taken names by release date, once asked for
};
