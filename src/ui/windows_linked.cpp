// Linked into a program (the tests, the tools), the module windows need no
// module: they are there from its start.
#include "ui/windows_made.h"

namespace {

const bool linked = [] {
    static WindowsMade windows;
    ModuleWindows::link(&windows);
    return true;
}();

} // namespace
