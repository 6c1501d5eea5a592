#pragma once

#include "viewer/report_window.h"

// Makes report viewers: as the viewer's module hands them out, or as a
// program that links the viewer in (some tests) has them.
class ViewerMade : public QObject, public ReportViewerMaker
{
    Q_OBJECT
    Q_INTERFACES(ReportViewerMaker)
public:
    ReportWindow *make() override;
};
