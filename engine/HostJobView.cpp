// The thread's job view.
#include "HostJobView.h"

namespace {

thread_local zCHostJobView* t_view = nullptr;
// A count rather than a flag, so nested bypasses keep the view hidden until the outermost one
// ends.
thread_local int t_bypass = 0;

} // namespace

zCHostJobView* zCHostJobView::Active()
{
    return t_bypass == 0 ? t_view : nullptr;
}

zCHostJobView* zCHostJobView::Install(zCHostJobView* view)
{
    // Returns the previous view so the caller can reinstall it afterwards.
    zCHostJobView* before = t_view;
    t_view = view;
    return before;
}

zCHostJobView::Bypass::Bypass()
{
    ++t_bypass;
}

zCHostJobView::Bypass::~Bypass()
{
    --t_bypass;
}
