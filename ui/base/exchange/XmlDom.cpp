// The XML document calls: COM errors, string conversions, owned strings and node helpers.
#include "XmlDom.h"

#ifdef _WIN32

#include <oleauto.h>

#include <algorithm>
#include <cwchar>

// Passed to CoCreateInstance in CreateDocument and to QueryInterface in QueryDocument, AsElement
// and AsNode; each interface id must match the pointer type it is cast into there, or the calls
// hand back a pointer of the wrong interface.
const CLSID kXmlDocumentClassId = {0x2933BF90, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID kXmlDocumentInterfaceId = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID kXmlNodeInterfaceId = {0x2933BF80, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID kXmlElementInterfaceId = {0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// The message names what was being done, then the HRESULT in hexadecimal: E_POINTER while using a
// node gives "using a node (0x80004003)".
CString CXmlComError::GetErrorText() const
{
    CString text;
    text.Format("%s (0x%08lX)", static_cast<const char*>(m_strWhat), static_cast<unsigned long>(m_hr));
    return text;
}

// Every failure in these helpers leaves by this exception, so each caller must catch CXmlComError
// rather than test a result.
void XmlThrow(HRESULT hr, const char* what)
{
    throw CXmlComError(hr, what);
}

// Only failing codes throw; a success such as S_FALSE with an empty out value passes, which is why
// the helpers below test returned pointers for null themselves.
void XmlCheck(HRESULT hr, const char* what)
{
    if (FAILED(hr))
        XmlThrow(hr, what);
}

// Converts through CP_ACP; empty text gives empty text without calling the platform.
std::wstring XmlStringToWide(const CString& text)
{
    int length = text.GetLength();
    if (length == 0)
        return std::wstring();
    // Names and numbers are plain ASCII, which every ANSI code page keeps as it is; the
    // platform's conversion costs more than the rest of setting such a value.
    const char* bytes = text;
    // The cast to unsigned char matters: with a signed char, bytes from 0x80 up would be negative
    // and pass the test, skipping the conversion they need.
    if (std::all_of(bytes, bytes + length, [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        return std::wstring(bytes, bytes + length);
    int wideLength = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (wideLength <= 0)
        XmlThrow(E_INVALIDARG, "converting text to the document's characters");
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, length, &wide[0], wideLength);
    return wide;
}

// Converts through CP_ACP with no flags, so a letter the ANSI code page lacks comes back as a
// look-alike or the default character without any error.
CString XmlWideToString(const std::wstring& text)
{
    if (text.empty())
        return CString();
    int wideLength = static_cast<int>(text.size());
    int length = WideCharToMultiByte(CP_ACP, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        XmlThrow(E_INVALIDARG, "converting the document's characters to text");
    CString result;
    // The converted bytes carry no terminating null (the input length excludes it), so the length
    // is set explicitly on release.
    char* buffer = result.GetBuffer(length);
    WideCharToMultiByte(CP_ACP, 0, text.data(), wideLength, buffer, length, nullptr, nullptr);
    result.ReleaseBuffer(length);
    return result;
}

CXmlBstr::CXmlBstr(const CString& text) : CXmlBstr(XmlStringToWide(text)) {}

// The explicit length keeps embedded null characters; a null result here can only mean the
// allocation failed.
CXmlBstr::CXmlBstr(const std::wstring& text)
{
    m_bstr = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!m_bstr)
        XmlThrow(E_OUTOFMEMORY, "making a document string");
}

// SysFreeString does nothing for a null string, so a default or emptied object is fine to destroy.
CXmlBstr::~CXmlBstr()
{
    SysFreeString(m_bstr);
}

// The old string is freed before its address is handed out, so passing this to a get_ call as an
// out parameter does not leak; taking the address therefore discards the current contents and must
// not be used to read them.
BSTR* CXmlBstr::operator&()
{
    SysFreeString(m_bstr);
    m_bstr = nullptr;
    return &m_bstr;
}

// A null string counts as length 0.
int CXmlBstr::GetLength() const
{
    return static_cast<int>(SysStringLen(m_bstr));
}

// Built from the stored length, so embedded nulls survive; a null string gives empty text.
std::wstring CXmlBstr::ToWide() const
{
    return m_bstr ? std::wstring(m_bstr, SysStringLen(m_bstr)) : std::wstring();
}

CString CXmlBstr::ToString() const
{
    return XmlWideToString(ToWide());
}

namespace {

// A VARIANT holding one interface reference, for the calls that take a node that way.
class CXmlNodeVariant {
public:
    // The AddRef balances the Release that VariantClear performs in the destructor; a null node
    // leaves the variant VT_EMPTY.
    explicit CXmlNodeVariant(IXMLDOMNode* node)
    {
        VariantInit(&m_var);
        if (node) {
            node->AddRef();
            m_var.vt = VT_UNKNOWN;
            m_var.punkVal = node;
        }
    }
    ~CXmlNodeVariant() { VariantClear(&m_var); }
    CXmlNodeVariant(const CXmlNodeVariant&) = delete;
    CXmlNodeVariant& operator=(const CXmlNodeVariant&) = delete;

    VARIANT m_var;
};

// Lets walkers skip text, comments and processing instructions between elements.
bool IsElement(IXMLDOMNode* node)
{
    DOMNodeType type = NODE_INVALID;
    XmlCheck(node->get_nodeType(&type), "reading a node's type");
    return type == NODE_ELEMENT;
}

// The node as a document, or null when it is another kind of node.
CXmlPtr<IXMLDOMDocument> QueryDocument(IXMLDOMNode* node)
{
    if (!node)
        XmlThrow(E_POINTER, "finding a node's document");
    CXmlPtr<IXMLDOMDocument> document;
    HRESULT hr = node->QueryInterface(kXmlDocumentInterfaceId, reinterpret_cast<void**>(&document));
    if (hr != E_NOINTERFACE)
        XmlCheck(hr, "finding a node's document");
    return document;
}

// Among ASCII only letters and underscore start a name; every character from 0x80 up is accepted
// here, and createElement's own result still goes through XmlCheck.
bool IsNameStart(wchar_t ch)
{
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || ch == L'_' || ch >= 0x80;
}

// Adds digits, hyphen and period: "a2.b-c" passes, "2nd" fails at its first character, and a colon
// never passes.
bool IsNameChar(wchar_t ch)
{
    return IsNameStart(ch) || (ch >= L'0' && ch <= L'9') || ch == L'-' || ch == L'.';
}

void CheckName(const wchar_t* name)
{
    if (!XmlDom::IsValidName(name))
        XmlThrow(E_INVALIDARG, "naming a node: not a valid XML name");
}

// Null at the end of the siblings.
CXmlPtr<IXMLDOMNode> NextSibling(IXMLDOMNode* node)
{
    CXmlPtr<IXMLDOMNode> next;
    XmlCheck(node->get_nextSibling(&next), "walking the document");
    return next;
}

} // namespace

namespace XmlDom {

// Never returns null: a failed query and a null result both throw.
CXmlPtr<IXMLDOMElement> AsElement(IXMLDOMNode* node)
{
    if (!node)
        XmlThrow(E_POINTER, "using an element");
    CXmlPtr<IXMLDOMElement> element;
    XmlCheck(node->QueryInterface(kXmlElementInterfaceId, reinterpret_cast<void**>(&element)),
             "using a node as an element");
    if (!element)
        XmlThrow(E_POINTER, "using a node as an element");
    return element;
}

bool IsDocument(IXMLDOMNode* node)
{
    return static_cast<bool>(QueryDocument(node));
}

// A null name is refused; "Item1" passes, while "1Item" and "a:b" do not.
bool IsValidName(const wchar_t* name)
{
    // Colons are left out: a prefix nobody declared makes the file unreadable.
    if (!name || !IsNameStart(name[0]))
        return false;
    for (const wchar_t* p = name + 1; *p; ++p) {
        if (!IsNameChar(*p))
            return false;
    }
    return true;
}

// Failing to create the document gives null rather than throwing; only a failure while setting it
// up throws.
CXmlPtr<IXMLDOMDocument> CreateDocument()
{
    CXmlPtr<IXMLDOMDocument> document;
    HRESULT hr = CoCreateInstance(kXmlDocumentClassId, nullptr, CLSCTX_ALL, kXmlDocumentInterfaceId,
                                  reinterpret_cast<void**>(&document));
    if (FAILED(hr) || !document)
        return CXmlPtr<IXMLDOMDocument>();
    // Loads finish before load returns; blank text is a value like any other; a
    // settings file has no business reaching other files.
    XmlCheck(document->put_async(VARIANT_FALSE), "setting up a document");
    XmlCheck(document->put_preserveWhiteSpace(VARIANT_TRUE), "setting up a document");
    XmlCheck(document->put_resolveExternals(VARIANT_FALSE), "setting up a document");
    XmlCheck(document->put_validateOnParse(VARIANT_FALSE), "setting up a document");
    return document;
}

// A document node has no owner document, so the node is first tried as a document itself; any
// other node without an owner throws.
CXmlPtr<IXMLDOMDocument> GetDocumentOf(IXMLDOMNode* node)
{
    CXmlPtr<IXMLDOMDocument> document = QueryDocument(node);
    if (document)
        return document;
    XmlCheck(node->get_ownerDocument(&document), "finding a node's document");
    if (!document)
        XmlThrow(E_POINTER, "finding a node's document");
    return document;
}

CXmlPtr<IXMLDOMNode> AsNode(IUnknown* object)
{
    if (!object)
        XmlThrow(E_POINTER, "using a node");
    CXmlPtr<IXMLDOMNode> node;
    XmlCheck(object->QueryInterface(kXmlNodeInterfaceId, reinterpret_cast<void**>(&node)), "using a node");
    if (!node)
        XmlThrow(E_POINTER, "using a node");
    return node;
}

// With after null the search starts at the first child; otherwise at the sibling following after,
// so feeding back each result walks a run of same-named siblings in order. Names compare exactly,
// letter case included, and null comes back when the run ends.
CXmlPtr<IXMLDOMNode> FindChildElement(IXMLDOMNode* parent, const wchar_t* name, IXMLDOMNode* after)
{
    if (!parent)
        XmlThrow(E_POINTER, "looking up an element");
    CXmlPtr<IXMLDOMNode> node;
    if (after)
        node = NextSibling(after);
    else
        XmlCheck(parent->get_firstChild(&node), "walking the document");
    while (node) {
        if (IsElement(node.Get())) {
            CXmlBstr nodeName;
            XmlCheck(node->get_nodeName(&nodeName), "reading an element's name");
            if (std::wcscmp(nodeName.GetText(), name) == 0)
                return node;
        }
        node = NextSibling(node.Get());
    }
    return node;
}

// Only element children count: in "<s><a/> <b/></s>" the space between is a text node, kept
// because whitespace is preserved, and the count is 2.
DWORD CountChildElements(IXMLDOMNode* parent)
{
    if (!parent)
        XmlThrow(E_POINTER, "counting elements");
    DWORD count = 0;
    CXmlPtr<IXMLDOMNode> node;
    XmlCheck(parent->get_firstChild(&node), "walking the document");
    while (node) {
        if (IsElement(node.Get()))
            ++count;
        node = NextSibling(node.Get());
    }
    return count;
}

// Skips a declaration or comments before the root; an empty document gives null.
CXmlPtr<IXMLDOMNode> GetRootElement(IXMLDOMDocument* document)
{
    if (!document)
        XmlThrow(E_POINTER, "finding the root element");
    CXmlPtr<IXMLDOMNode> node;
    XmlCheck(document->get_firstChild(&node), "walking the document");
    while (node && !IsElement(node.Get()))
        node = NextSibling(node.Get());
    return node;
}

CXmlPtr<IXMLDOMNode> AppendElement(IXMLDOMDocument* document, IXMLDOMNode* parent, const wchar_t* name)
{
    if (!document || !parent)
        XmlThrow(E_POINTER, "adding an element");
    CheckName(name);
    // The platform would take a second root element and write a file nothing reads.
    if (IsDocument(parent) && GetRootElement(document))
        XmlThrow(E_UNEXPECTED, "adding an element: the document has its root element already");
    CXmlPtr<IXMLDOMElement> element;
    XmlCheck(document->createElement(CXmlBstr(std::wstring(name)), &element), "creating an element");
    if (!element)
        XmlThrow(E_POINTER, "creating an element");
    CXmlPtr<IXMLDOMNode> added;
    XmlCheck(parent->appendChild(element.Get(), &added), "adding an element");
    if (!added)
        XmlThrow(E_POINTER, "adding an element");
    return added;
}

// The new element takes the old one's place among its siblings but keeps only its name, so every
// attribute and child is dropped. The result is the new element, not the removed node replaceChild
// reports.
CXmlPtr<IXMLDOMNode> ReplaceWithEmptyElement(IXMLDOMDocument* document, IXMLDOMNode* parent, IXMLDOMNode* child)
{
    if (!document || !parent || !child)
        XmlThrow(E_POINTER, "emptying an element");
    std::wstring name = GetName(child);
    CXmlPtr<IXMLDOMElement> element;
    XmlCheck(document->createElement(CXmlBstr(name), &element), "creating an element");
    if (!element)
        XmlThrow(E_POINTER, "creating an element");
    CXmlPtr<IXMLDOMNode> replaced;
    XmlCheck(parent->replaceChild(element.Get(), child, &replaced), "emptying an element");
    return CXmlPtr<IXMLDOMNode>::Share(element.Get());
}

// An invalid name gives null, not an error, so lookups of any value name are safe to ask.
CXmlPtr<IXMLDOMNode> FindAttribute(IXMLDOMNode* element, const wchar_t* name)
{
    // No element holds such a name; the platform would call the question an error.
    if (!IsValidName(name))
        return CXmlPtr<IXMLDOMNode>();
    CXmlPtr<IXMLDOMAttribute> attribute;
    XmlCheck(AsElement(element)->getAttributeNode(CXmlBstr(std::wstring(name)), &attribute),
             "reading an attribute");
    if (!attribute)
        return CXmlPtr<IXMLDOMNode>();
    return CXmlPtr<IXMLDOMNode>::Share(attribute.Get());
}

// Yields (name, text) pairs in the order the attribute map gives them; a negative length reserves
// nothing and loops zero times.
std::vector<std::pair<std::wstring, std::wstring>> ReadAttributes(IXMLDOMNode* element)
{
    if (!element)
        XmlThrow(E_POINTER, "reading attributes");
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    CXmlPtr<IXMLDOMNamedNodeMap> map;
    XmlCheck(element->get_attributes(&map), "reading attributes");
    if (!map)
        return attributes;
    long count = 0;
    XmlCheck(map->get_length(&count), "reading attributes");
    attributes.reserve(static_cast<size_t>(std::max(count, 0L)));
    for (long i = 0; i < count; i++) {
        CXmlPtr<IXMLDOMNode> attribute;
        XmlCheck(map->get_item(i, &attribute), "reading an attribute");
        if (!attribute)
            XmlThrow(E_POINTER, "reading an attribute");
        attributes.emplace_back(GetName(attribute.Get()), GetText(attribute.Get()));
    }
    return attributes;
}

CXmlPtr<IXMLDOMNode> CreateAttribute(IXMLDOMDocument* document, IXMLDOMNode* element, const wchar_t* name)
{
    if (!document)
        XmlThrow(E_POINTER, "creating an attribute");
    CheckName(name);
    CXmlPtr<IXMLDOMElement> owner = AsElement(element);
    CXmlPtr<IXMLDOMAttribute> attribute;
    XmlCheck(document->createAttribute(CXmlBstr(std::wstring(name)), &attribute), "creating an attribute");
    if (!attribute)
        XmlThrow(E_POINTER, "creating an attribute");
    CXmlPtr<IXMLDOMAttribute> replaced;
    XmlCheck(owner->setAttributeNode(attribute.Get(), &replaced), "setting an attribute");
    // The element may hold a copy: text goes to the node it holds.
    CXmlPtr<IXMLDOMNode> set = FindAttribute(element, name);
    if (!set)
        XmlThrow(E_POINTER, "setting an attribute");
    return set;
}

// The name and the text are both checked before the platform sees them, with the same tests as
// CreateAttribute and SetText.
void SetAttribute(IXMLDOMElement* element, const wchar_t* name, const std::wstring& text)
{
    if (!element)
        XmlThrow(E_POINTER, "setting an attribute");
    CheckName(name);
    if (!IsValidText(text))
        XmlThrow(E_INVALIDARG, "setting a value: it holds characters XML cannot carry");
    CXmlBstr value(text);
    // The variant only borrows the string value owns and is never cleared: clearing it would free
    // that string a second time when value is destroyed.
    VARIANT var;
    VariantInit(&var);
    var.vt = VT_BSTR;
    var.bstrVal = value;
    XmlCheck(element->setAttribute(CXmlBstr(std::wstring(name)), var), "setting an attribute");
}

std::wstring GetText(IXMLDOMNode* node)
{
    if (!node)
        XmlThrow(E_POINTER, "reading a node's text");
    CXmlBstr text;
    XmlCheck(node->get_text(&text), "reading a node's text");
    return text.ToWide();
}

// Refuses control characters other than tab, newline and carriage return, U+FFFE and U+FFFF, and
// any surrogate not in a high-then-low pair; a valid pair is stepped over as one character.
bool IsValidText(const std::wstring& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t ch = text[i];
        if (ch < 0x20 && ch != L'\t' && ch != L'\n' && ch != L'\r')
            return false;
        if (ch == 0xFFFE || ch == 0xFFFF || (ch >= 0xDC00 && ch <= 0xDFFF))
            return false;
        if (ch >= 0xD800 && ch <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        }
    }
    return true;
}

// The same check as SetAttribute, applied to a node's text.
void SetText(IXMLDOMNode* node, const std::wstring& text)
{
    if (!node)
        XmlThrow(E_POINTER, "setting a node's text");
    // The platform would drop such characters or write a file that does not load.
    if (!IsValidText(text))
        XmlThrow(E_INVALIDARG, "setting a value: it holds characters XML cannot carry");
    XmlCheck(node->put_text(CXmlBstr(text)), "setting a node's text");
}

std::wstring GetName(IXMLDOMNode* node)
{
    if (!node)
        XmlThrow(E_POINTER, "reading a node's name");
    CXmlBstr name;
    XmlCheck(node->get_nodeName(&name), "reading a node's name");
    return name.ToWide();
}

// An existing declaration is kept as it is, so a later encoding given here does not change it; a
// new one always goes before every other node.
void InsertDeclaration(IXMLDOMDocument* document, const CString& encoding)
{
    if (!document)
        XmlThrow(E_POINTER, "writing the declaration");
    if (FindDeclaration(document))
        return;
    std::wstring data = L"version=\"1.0\" encoding=\"" + XmlStringToWide(encoding) + L"\"";
    CXmlPtr<IXMLDOMProcessingInstruction> declaration;
    XmlCheck(document->createProcessingInstruction(CXmlBstr(std::wstring(L"xml")), CXmlBstr(data), &declaration),
             "writing the declaration");
    if (!declaration)
        XmlThrow(E_POINTER, "writing the declaration");
    InsertFirst(document, declaration.Get());
}

// Only the first child is examined, matching where InsertDeclaration puts it.
CXmlPtr<IXMLDOMNode> FindDeclaration(IXMLDOMDocument* document)
{
    if (!document)
        XmlThrow(E_POINTER, "reading the declaration");
    CXmlPtr<IXMLDOMNode> first;
    XmlCheck(document->get_firstChild(&first), "reading the declaration");
    if (first && GetName(first.Get()) == L"xml")
        return first;
    return CXmlPtr<IXMLDOMNode>();
}

// Throws when the platform refuses, for instance when child is not a child of parent.
void RemoveChild(IXMLDOMNode* parent, IXMLDOMNode* child)
{
    if (!parent || !child)
        XmlThrow(E_POINTER, "removing a node");
    CXmlPtr<IXMLDOMNode> removed;
    XmlCheck(parent->removeChild(child, &removed), "removing a node");
}

// insertBefore takes its reference node as a VARIANT; an empty document takes the node by
// appendChild instead.
void InsertFirst(IXMLDOMDocument* document, IXMLDOMNode* node)
{
    if (!document || !node)
        XmlThrow(E_POINTER, "inserting a node");
    CXmlPtr<IXMLDOMNode> first;
    XmlCheck(document->get_firstChild(&first), "inserting a node");
    CXmlPtr<IXMLDOMNode> inserted;
    if (first) {
        CXmlNodeVariant before(first.Get());
        XmlCheck(document->insertBefore(node, before.m_var, &inserted), "inserting a node");
    } else {
        XmlCheck(document->appendChild(node, &inserted), "inserting a node");
    }
}

} // namespace XmlDom

#endif
