// Linked into a program (some tests, the benchmarks), the report viewer
// needs no module.
#include "viewer/viewer_made.h"

namespace {

const bool linked = [] {
    static ViewerMade viewers;
    ReportViewerMaker::link(&viewers);
    return true;
}();

} // namespace
