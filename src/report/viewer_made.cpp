#include "report/viewer_made.h"

#include "report/report_viewer.h"

ReportWindow *ViewerMade::make()
{
    return new ReportViewer;
}

#include "moc_viewer_made.cpp"
