// The toolbar's expand button and the items of its add-or-remove list.
#include "CXTPControlExpandButton.h"

#include "CFrameWnd.h"
#include "CXTPCommandBars.h"
#include "CXTPCommandBarsOptions.h"
#include "CXTPControls.h"
#include "CXTPPaintManager.h"
#include "CXTPHookManager.h"
#include "CXTPHoldRef.h"
#include "CXTPPopupBar.h"
#include "CXTPToolBar.h"

IMPLEMENT_DYNCREATE(CXTPControlExpandButton, CXTPControlPopup)
IMPLEMENT_DYNCREATE(CXTPControlToolBarToggle, CXTPControlButton)
IMPLEMENT_DYNCREATE(CXTPControlToolBarReset, CXTPControlButton)

CXTPControlExpandButton::CXTPControlExpandButton()
{
    m_controlType = xtpControlButtonPopup;
    m_dwFlags = 0x1C;
}

CSize CXTPControlExpandButton::GetSize(CDC* pDC)
{
    // The same DrawSpecialControl call measures with FALSE and paints with TRUE in Draw;
    // measurement always uses the docked kind of button.
    return GetPaintManager()->DrawSpecialControl(pDC, xtpButtonExpandToolbar, this, m_pParent, FALSE, nullptr);
}

void CXTPControlExpandButton::Draw(CDC* pDC)
{
    // A floating bar gets the floating kind of button; every other position gets the toolbar kind.
    const BOOL bFloating = m_pParent && m_pParent->GetPosition() == xtpBarFloating;
    GetPaintManager()->DrawSpecialControl(pDC, bFloating ? xtpButtonExpandFloating : xtpButtonExpandToolbar, this,
                                          m_pParent, TRUE, nullptr);
}

BOOL CXTPControlExpandButton::OnSetPopup(BOOL bPopup)
{
    // The menu is built only when opening, and only for a button on a toolbar; closing, or any
    // other parent, goes straight to the base class.
    if (bPopup && m_pParent && m_pParent->IsKindOf(RUNTIME_CLASS(CXTPToolBar))) {
        CXTPCommandBars* pCommandBars = m_pParent->GetCommandBars();
        CXTPPopupBar* pPopup = nullptr;
        // The site may supply the popup.
        if (CWnd* pSite = pCommandBars ? pCommandBars->GetSite() : nullptr) {
            // Zero-initialised, so pCommandBar stays null unless the site fills it in.
            XTP_CREATEBAR request = {};
            request.bExpandBar = TRUE;
            request.strCaption = m_pParent->GetTitle();
            if (pSite->GetSafeHwnd())
                pSite->SendMessage(WM_CMDBARS_CREATEBAR, 0, reinterpret_cast<LPARAM>(&request));
            if (request.pCommandBar && request.pCommandBar->IsKindOf(RUNTIME_CLASS(CXTPPopupBar)))
                pPopup = static_cast<CXTPPopupBar*>(request.pCommandBar);
            else if (request.pCommandBar)
                request.pCommandBar->InternalRelease();  // handed over, and of no use here
        }
        // With no site, no answer or an answer of another kind, a popup toolbar is made instead.
        if (!pPopup)
            pPopup = CXTPPopupToolBar::CreatePopupToolBar(pCommandBars);
        // The toolbar fills the menu on each opening, so it shows the buttons hidden at that
        // moment.
        static_cast<CXTPToolBar*>(m_pParent)->FillExpandPopup(pPopup);
        SetCommandBar(pPopup);
        // Balances the reference the popup came with, from the site or from CreatePopupToolBar.
        pPopup->InternalRelease();
    }
    return CXTPControlPopup::OnSetPopup(bPopup);
}

BOOL CXTPControlExpandButton::HasHiddenControls() const
{
    if (!m_pParent)
        return FALSE;
    for (int i = 0; i < m_pParent->GetControlCount(); i++) {
        // Only a control whose hide flags are exactly xtpHideWrap counts; one hidden for wrap and
        // another reason together does not.
        if (m_pParent->GetControl(i)->GetHideFlags() == xtpHideWrap)
            return TRUE;
    }
    return FALSE;
}

CXTPControlToolBarToggle::CXTPControlToolBarToggle()
{
    m_controlType = xtpControlButton;
    m_bCloseSubMenuOnClick = FALSE;
}

CXTPControlToolBarToggle::~CXTPControlToolBarToggle()
{
    SetTarget(nullptr);
}

void CXTPControlToolBarToggle::SetTarget(CXTPControl* pTarget)
{
    // The new target is referenced before the old one is released, so setting the same target
    // again cannot free it.
    if (pTarget)
        pTarget->InternalAddRef();
    if (m_pTarget)
        m_pTarget->InternalRelease();
    m_pTarget = pTarget;
    if (pTarget)
        SetChecked((pTarget->GetHideFlags() & xtpHideCustomize) == 0);
}

void CXTPControlToolBarToggle::Execute()
{
    CXTPCommandBar* pToolBar = m_pTarget ? m_pTarget->GetParent() : nullptr;
    if (!pToolBar)
        return;
    // Holds the target through the flag change and the relayouts that follow.
    CHoldRef holdTarget(m_pTarget);
    if (CXTPCommandBars* pCommandBars = pToolBar->GetCommandBars())
        pCommandBars->GetOptions()->m_bDirty = TRUE;
    // XOR flips only the customize bit: a target hidden by wrap and customize keeps only wrap, and
    // one hidden by wrap alone gains customize.
    m_pTarget->SetHideFlags(m_pTarget->GetHideFlags() ^ xtpHideCustomize);
    SetChecked((m_pTarget->GetHideFlags() & xtpHideCustomize) == 0);
    RedrawParent();
    // The bar is laid out again first, then the frame, so the frame sees the bar's new size.
    pToolBar->OnRecalcLayout();
    if (CXTPCommandBars* pCommandBars = pToolBar->GetCommandBars())
        pCommandBars->RecalcFrameLayout(FALSE);
}

CSize CXTPControlToolBarToggle::GetSize(CDC* pDC)
{
    if (!m_pParent || m_pParent->GetType() != xtpBarTypePopup)
        return CXTPControlButton::GetSize(pDC);
    return GetPaintManager()->DrawSpecialControl(pDC, xtpButtonHiddenControl, this, m_pParent, FALSE, nullptr);
}

void CXTPControlToolBarToggle::Draw(CDC* pDC)
{
    if (!m_pParent || m_pParent->GetType() != xtpBarTypePopup)
        CXTPControlButton::Draw(pDC);
    else
        GetPaintManager()->DrawSpecialControl(pDC, xtpButtonHiddenControl, this, m_pParent, TRUE, nullptr);
}

CXTPImageManagerIcon* CXTPControlToolBarToggle::GetImage(int nWidth) const
{
    if (!m_pTarget)
        return nullptr;
    const XTPControlType type = m_pTarget->GetType();
    // Only button-like targets lend their image; edit fields, combo boxes and other kinds give
    // null.
    const BOOL bButtonKind = type == xtpControlButton || type == xtpControlPopup || type == xtpControlButtonPopup ||
                             type == xtpControlSplitButtonPopup;
    return bButtonKind ? m_pTarget->GetImage(nWidth) : nullptr;
}

CXTPControlToolBarReset::CXTPControlToolBarReset()
{
    m_controlType = xtpControlButton;
}

void CXTPControlToolBarReset::Execute()
{
    // The tag holds the toolbar pointer. Tracking is cancelled before the reset, even when the tag
    // is empty.
    CXTPToolBar* pToolBar = reinterpret_cast<CXTPToolBar*>(GetTag());
    XTPHookManager()->CancelTracking();
    if (pToolBar)
        pToolBar->Reset();
}
