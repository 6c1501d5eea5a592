#pragma once

#include "shell/menu_owner.h"

#include <QWidget>

class HiddenTextField;
class Workspace;
class NameListView;
class PictureButton;
class QAction;
class QLabel;

// "Программа оценки доменных имён": rates a list of names into a page shown
// in the report viewer, without any availability check.
class AppraisalWindow : public QWidget, public MenuOwner
{
    Q_OBJECT
public:
    explicit AppraisalWindow(Workspace *workspace, QWidget *parent = nullptr);

    QList<QAction *> menuBarActions() const override;

    void appendNames(const QStringList &names);
    void appraise();
    void importNames();
    void closeWindow();

    QLabel *Label4;
    NameListView *List1;
    QLabel *Label1;
    PictureButton *MagicButton1;
    HiddenTextField *textOtch;
    QLabel *Image2;
    QAction *mnuImport;
    QAction *mnuClose;

private:
    Workspace *m_hub;
    QList<QAction *> m_menuBar;
};
