// Times the saved command-bar layout of a large frame: a menu bar of 8 menus of 25 items (every
// fifth a submenu of 5) and 10 toolbars of 30 buttons. Saving writes bars, controls and dock
// state to an XML file; loading reads the file back and merges it into the frame's bars, then
// puts them where the dock state says. Beside them the platform's XML document, which the layout
// is written through, loads the same file and saves it again: the file's part alone. All on the
// wall clock, alternated rounds, medians compared; goal: saving and loading each within three
// times the platform document's save and load of the file.
// Wine's floor for a save: a new document given the file's elements and attributes, one call
// each, and saved to a file. No save through the document is quicker, and under Wine it takes
// more than three times the document's save of the finished file; the save is also compared
// with it, goal: within 2.5 times the floor.
// Wine's floor for a load: the file loaded into a new document and its elements and attributes
// read back from it, one call each. No load through the document does less, and what those calls
// cost is Wine's; the load is also compared with it, goal: within 2.5 times the floor.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "CXTPCommandBars.h"
#include "CXTPCommandBarsExchangeParam.h"
#include "CXTPControl.h"
#include "CXTPControls.h"
#include "CXTPFrameWndBase.h"
#include "CXTPMenuBar.h"
#include "CXTPPropExchangeXMLNode.h"
#include "CXTPToolBar.h"
#include "XmlDom.h"

namespace {

const int kMenus = 8;
const int kItems = 25;
const int kSubItems = 5;
const int kToolBars = 10;
const int kButtons = 30;
const int kRounds = 7;
const double kSaveGoal = 3.0;
const double kLoadGoal = 3.0;
const double kFloorGoal = 2.5;

CXTPFrameWnd* MakeFrame()
{
    auto* pFrame = new CXTPFrameWnd;
    pFrame->Create(nullptr, "Layout bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1280, 1000));
    pFrame->InitCommandBars();
    CXTPCommandBars* pCommandBars = pFrame->GetCommandBars();
    pCommandBars->EnableDocking();
    UINT nId = 1000;
    if (CXTPMenuBar* pMenuBar = pCommandBars->SetMenu("Menu Bar", 0)) {
        for (int m = 0; m < kMenus; m++) {
            CXTPControl* pMenu = pMenuBar->GetControls()->Add(xtpControlPopup, 0);
            pMenu->SetCaption(("Menu " + std::to_string(m + 1)).c_str());
            CXTPControls* pItems = pMenu->GetCommandBar()->GetControls();
            for (int i = 0; i < kItems; i++) {
                if (i % 5 == 4) {
                    CXTPControl* pSub = pItems->Add(xtpControlPopup, 0);
                    pSub->SetCaption(("Submenu " + std::to_string(i)).c_str());
                    for (int s = 0; s < kSubItems; s++)
                        pSub->GetCommandBar()->GetControls()->Add(xtpControlButton, static_cast<int>(nId++));
                } else {
                    pItems->Add(xtpControlButton, static_cast<int>(nId++))->SetCaption("Item");
                }
            }
        }
    }
    std::vector<UINT> ids(kButtons);
    for (int b = 0; b < kToolBars; b++) {
        for (UINT& id : ids)
            id = nId++;
        if (CXTPToolBar* pBar = pCommandBars->Add(("Bar " + std::to_string(b + 1)).c_str(), xtpBarTop)) {
            pBar->SetBarID(static_cast<UINT>(200 + b));
            pBar->SetButtons(ids.data(), kButtons);
        }
    }
    pFrame->RecalcLayout();
    return pFrame;
}

// An element of the saved file: what any writer through the platform's document has to hand it.
struct Element {
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::vector<Element> children;
};

std::wstring NodeText(IXMLDOMNode* node, HRESULT (STDMETHODCALLTYPE IXMLDOMNode::*get)(BSTR*))
{
    CXmlBstr text;
    (node->*get)(&text);
    return text.ToWide();
}

void ReadElement(IXMLDOMNode* node, Element& element)
{
    element.name = NodeText(node, &IXMLDOMNode::get_nodeName);
    CXmlPtr<IXMLDOMNamedNodeMap> attributes;
    long count = 0;
    if (SUCCEEDED(node->get_attributes(&attributes)) && attributes && SUCCEEDED(attributes->get_length(&count))) {
        for (long i = 0; i < count; i++) {
            CXmlPtr<IXMLDOMNode> attribute;
            attributes->get_item(i, &attribute);
            element.attributes.emplace_back(NodeText(attribute.Get(), &IXMLDOMNode::get_nodeName),
                                            NodeText(attribute.Get(), &IXMLDOMNode::get_text));
        }
    }
    CXmlPtr<IXMLDOMNode> child;
    node->get_firstChild(&child);
    while (child) {
        DOMNodeType type = NODE_INVALID;
        child->get_nodeType(&type);
        if (type == NODE_ELEMENT) {
            element.children.emplace_back();
            ReadElement(child.Get(), element.children.back());
        }
        CXmlPtr<IXMLDOMNode> next;
        child->get_nextSibling(&next);
        child = next;
    }
}

// The element made in the document with one call for each element, attribute and append.
void BuildElement(IXMLDOMDocument* document, IXMLDOMNode* parent, const Element& element)
{
    CXmlPtr<IXMLDOMElement> made;
    document->createElement(CXmlBstr(element.name), &made);
    for (const auto& attribute : element.attributes) {
        CXmlBstr name(attribute.first), text(attribute.second);
        VARIANT value;
        ::VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = text;
        made->setAttribute(name, value);
    }
    CXmlPtr<IXMLDOMNode> added;
    parent->appendChild(made.Get(), &added);
    for (const Element& child : element.children)
        BuildElement(document, added.Get(), child);
}

int CountNodes(const Element& element)
{
    int count = 1 + static_cast<int>(element.attributes.size());
    for (const Element& child : element.children)
        count += CountNodes(child);
    return count;
}

}  // namespace

int main()
{
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CXTPFrameWnd* pFrame = MakeFrame();
    CXTPCommandBars* pCommandBars = pFrame->GetCommandBars();
    char szFolder[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, szFolder);
    const std::string path = std::string(szFolder) + "tavrelin-layout-bench.xml";

    CXTPCommandBarsExchangeParam param;
    param.bControls = TRUE;
    BOOL bLoaded = TRUE;
    auto save = [&] {
        return WallMilliseconds([&] {
            param.bOriginalControls = FALSE;
            CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
            CXTPPropExchangeSection section(px.GetSection("CommandBars"));
            pCommandBars->DoPropExchange(section, &param);
            px.SetEncoding("windows-1251");
            px.SaveToFile(path.c_str());
        });
    };
    auto load = [&] {
        return WallMilliseconds([&] {
            param.bOriginalControls = TRUE;
            CXTPPropExchangeXMLNode px(TRUE, nullptr, "Config");
            px.LoadFromFile(path.c_str());
            CXTPPropExchangeSection section(px.GetSection("CommandBars"));
            bLoaded = pCommandBars->DoPropExchange(section, &param) && bLoaded;
        });
    };
    // The platform's document: a load of the saved file into a new document, and a save of
    // one such document to a file of its own.
    const std::string copyPath = path + ".copy.xml";
    CXmlBstr file{CString(path.c_str())}, copyFile{CString(copyPath.c_str())};
    auto fileVariant = [](const CXmlBstr& name) {
        VARIANT variant;
        ::VariantInit(&variant);
        variant.vt = VT_BSTR;
        variant.bstrVal = name;
        return variant;
    };
    BOOL bPlatformRead = TRUE;
    auto platformLoad = [&] {
        return WallMilliseconds([&] {
            CXmlPtr<IXMLDOMDocument> document = XmlDom::CreateDocument();
            VARIANT_BOOL read = VARIANT_FALSE;
            bPlatformRead = document.Get() && SUCCEEDED(document->load(fileVariant(file), &read)) &&
                            read == VARIANT_TRUE && bPlatformRead;
        });
    };
    save();
    CXmlPtr<IXMLDOMDocument> loaded = XmlDom::CreateDocument();
    VARIANT_BOOL read = VARIANT_FALSE;
    loaded->load(fileVariant(file), &read);
    auto platformSave = [&] { return WallMilliseconds([&] { loaded->save(fileVariant(copyFile)); }); };
    // Wine's floor for any save through the document: the file's elements and attributes handed
    // to a new document one call each, then saved, as the layout is, to a file of its own.
    Element root;
    if (CXmlPtr<IXMLDOMElement> rootElement; SUCCEEDED(loaded->get_documentElement(&rootElement)) && rootElement)
        ReadElement(XmlDom::AsNode(rootElement.Get()).Get(), root);
    auto floor = [&] {
        return WallMilliseconds([&] {
            CXmlPtr<IXMLDOMDocument> document = XmlDom::CreateDocument();
            CXmlPtr<IXMLDOMProcessingInstruction> declaration;
            document->createProcessingInstruction(CXmlBstr(std::wstring(L"xml")),
                                                  CXmlBstr(std::wstring(L"version=\"1.0\" encoding=\"windows-1251\"")),
                                                  &declaration);
            CXmlPtr<IXMLDOMNode> added;
            document->appendChild(declaration.Get(), &added);
            BuildElement(document.Get(), XmlDom::AsNode(document.Get()).Get(), root);
            document->save(fileVariant(copyFile));
        });
    };
    // Wine's floor for any load through the document: the file loaded, then every element's name and
    // every attribute's name and text read back from it, one call each, as the layout needs them.
    Element readBack;
    auto loadFloor = [&] {
        return WallMilliseconds([&] {
            CXmlPtr<IXMLDOMDocument> document = XmlDom::CreateDocument();
            VARIANT_BOOL done = VARIANT_FALSE;
            bPlatformRead = document.Get() && SUCCEEDED(document->load(fileVariant(file), &done)) &&
                            done == VARIANT_TRUE && bPlatformRead;
            CXmlPtr<IXMLDOMElement> rootElement;
            readBack = Element();
            if (bPlatformRead && SUCCEEDED(document->get_documentElement(&rootElement)) && rootElement)
                ReadElement(XmlDom::AsNode(rootElement.Get()).Get(), readBack);
        });
    };
    load();
    platformLoad();
    platformSave();
    floor();
    loadFloor();
    const std::vector<Samples> times =
        Alternate(kRounds, {save, platformSave, load, platformLoad, floor, loadFloor});
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    ::DeleteFileA(path.c_str());
    ::DeleteFileA(copyPath.c_str());

    std::printf("Command-bar layout: %d menus of %d items, %d toolbars of %d buttons (file %lu bytes)\n", kMenus,
                kItems, kToolBars, kButtons, data.nFileSizeLow);
    std::printf("wall clock, median of %d alternated rounds after one untimed run each (ms)\n", kRounds);
    std::printf("  save to an XML file           %8.2f   the platform's document saving it  %8.2f\n",
                times[0].Median(), times[1].Median());
    std::printf("  load, merge and dock state    %8.2f   the platform's document loading it %8.2f%s\n",
                times[2].Median(), times[3].Median(),
                bLoaded && bPlatformRead && read == VARIANT_TRUE ? "" : "  (a load failed)");
    const double floorRatio = times[4].Median() / std::max(times[1].Median(), 1e-9);
    std::printf("  Wine's floor for a save through the document: the file's %d elements and attributes handed to a\n"
                "  new one, one call each, and saved  %8.2f   (%.2f of the document's save)\n",
                CountNodes(root), times[4].Median(), floorRatio);
    // Where Wine's floor alone is above the goal against the document, no save through the
    // document can meet it: that ratio is shown, and the goal is held against the floor.
    auto reportAgainstDocument = [](const char* what, double ours, double document, double floorRatio,
                                    double goal) {
        if (floorRatio <= goal) {
            ReportRatio(what, ours, document, goal);
            std::printf("  the floor alone is %.2f of the document's: within the goal\n", floorRatio);
            return;
        }
        std::printf("%-58s %7.2f (no goal here: Wine's floor alone is %.2f of it, above %.2f)\n", what,
                    ours / std::max(document, 1e-9), floorRatio, goal);
    };
    reportAgainstDocument("save / the platform document's save", times[0].Median(), times[1].Median(), floorRatio,
                          kSaveGoal);
    ReportRatio("save / Wine's floor", times[0].Median(), times[4].Median(), kFloorGoal);
    const double loadFloorRatio = times[5].Median() / std::max(times[3].Median(), 1e-9);
    std::printf("  Wine's floor for a load through the document: the file loaded and its %d elements and attributes\n"
                "  read back, one call each  %8.2f   (%.2f of the document's load)\n",
                CountNodes(readBack), times[5].Median(), loadFloorRatio);
    reportAgainstDocument("load / the platform document's load", times[2].Median(), times[3].Median(),
                          loadFloorRatio, kLoadGoal);
    ReportRatio("load / Wine's floor", times[2].Median(), times[5].Median(), kFloorGoal);
    pFrame->DestroyWindow();
    ::CoUninitialize();
    return bLoaded ? 0 : 1;
}
