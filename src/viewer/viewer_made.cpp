#include "viewer/viewer_made.h"

#include "viewer/report_viewer.h"

ReportWindow *ViewerMade::make()
{
    return new ReportViewer;
}

#include "moc_viewer_made.cpp"
