#pragma once

#include "checking/check_source.h"
#include "shell/menu_owner.h"

#include <QWidget>

class PictureButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QGroupBox;
class QSpinBox;

// "Настройки программы": how names are checked (the registrar's page, the
// zone's registry, or both) and how often each registry may be asked. Kept
// in an INI file beside the word base.
class SettingsWindow : public QWidget, public MenuOwner
{
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget *parent = nullptr);

    QList<QAction *> menuBarActions() const override;

    // Saves what the window shows; false when the file can't be written
    // (the user is told).
    bool save();
    void closeWindow();

    QComboBox *Combo1;                // the check source
    QCheckBox *Check1;                // "Сначала DNS"
    QCheckBox *Check2;                // "Обновлять список зон"
    QCheckBox *Check3;                // "Узнавать сроки занятых имён"
    QLineEdit *Text1;                 // the resolver's address, empty for the system's
    QGroupBox *Frame1;                // the registries
    QList<QSpinBox *> paces;          // questions a minute, one per registry, named "pace:<id>"
    PictureButton *MagicButton1;      // "Сохранить"
    PictureButton *MagicButton2;      // "Закрыть"
    QAction *mnuExit;

private:
    QList<CheckSource::Info> m_sources;
    QList<QAction *> m_menuBar;
};
