// The class view's tree control, and its pane window whose map opens a declaration on a
// double-click.
#pragma once

#include "CDockPaneWnd.h"
#include "CXTTreeCtrl.h"

class CClassViewPane;

// The tree control of the class view. The pane puts an item's children in only when they are
// first wanted: before the control is asked for an item's first child, the pane fills it.
class CTreeClass : public CXTTreeCtrl {
public:
    void SetPane(CClassViewPane* pPane) { m_pPane = pPane; }

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    CClassViewPane* m_pPane = nullptr;
};

// The class view's instantiation handles the double-click (CClassViewPane.cpp).
template <>
const MsgMap* CDockPaneWnd<CTreeClass>::GetThisMessageMap();
template <>
void CDockPaneWnd<CTreeClass>::OnLButtonDblClk(UINT nFlags, CPoint point);
