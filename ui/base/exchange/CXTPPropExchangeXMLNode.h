// The settings exchange over an XML document: one element per section, values as
// attributes of it (compact mode) or as child elements with text, and a file form
// laid out one element per line. A failure of the document never escapes: the call
// reports it by its result, and the first one of a tree is kept as its error text.
#pragma once

#ifdef _WIN32

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CXTPPropExchange.h"
#include "XmlDom.h"

class CFileException;

class CXTPPropExchangeXMLNode : public CXTPPropExchange {
    DECLARE_DYNAMIC(CXTPPropExchangeXMLNode)
public:
    // A null parent makes a root section; it creates its document on first use or
    // takes one from LoadFromFile.
    CXTPPropExchangeXMLNode(BOOL loading, IXMLDOMNode* parentNode, const char* sectionName);
    ~CXTPPropExchangeXMLNode() override;

    BOOL OnBeforeExchange() override;
    BOOL ExchangeProp(const char* name, VARTYPE type, void* value, const void* defaultValue = nullptr) override;
    // Never null: a section whose parent could not be prepared fails each exchange.
    CXTPPropExchange* GetSection(const char* name) override;
    void EmptySection() override;
    CXTPPropExchangeEnumerator* GetEnumerator(const char* prefix) override;
    BOOL AllowsDefaultValues() const override;
    BOOL AllowsBlobValues() const override;
    // A stored count cannot be above the child elements of the section.
    DWORD CheckLoadedCount(DWORD count) override;

    BOOL HasValue(const char* name);
    BOOL CreateDocument();
    // FALSE for a missing file, a directory or a file that does not parse; the
    // exchange then has no document, so a later exchange sees only defaults.
    BOOL LoadFromFile(const char* path);
    // The document goes to path, replacing the old file only once complete;
    // formatted lays the file out one element a line. A link whose target is missing, or that
    // leads back to itself, is refused. error, when given, gets the cause of a failure and the
    // files a failed write kept beside path.
    HRESULT SaveToFile(const char* path, BOOL formatted = TRUE, CFileException* error = nullptr);
    void SetEncoding(const char* encoding);

    // The first failure recorded anywhere in this tree of sections; empty when none.
    CString GetErrorText() const override;
    void RecordError(const CString& text) override;

    // Set before the first exchange of a saving root section; a loading root
    // section takes it from the file.
    BOOL m_bCompactMode = TRUE;

protected:
    friend class CXTPPropExchangeXMLNodeEnumerator;

    // The letters above ASCII that a tree has put into its document, in names and texts: a save
    // learns its code page only from the declaration, and the platform writes the document
    // itself whenever that code page holds them all.
    struct CWrittenLetters {
        std::set<wchar_t> letters;
        // The document holds text the tree did not put there (a loaded file, a parent handed in).
        bool bOthers = false;
    };

    CXTPPropExchangeXMLNode(BOOL loading, IXMLDOMNode* parentNode, const char* sectionName,
                            std::shared_ptr<CString> errorText, std::shared_ptr<CWrittenLetters> letters);

    // Runs body; a failure of the document is recorded and gives failed instead.
    template <class R, class F>
    R Guard(R failed, F body);
    // A child section of this tree under parent.
    CXTPPropExchangeXMLNode* CreateSection(const char* name, IXMLDOMNode* parent);
    // A section over an element that exists already (an item of a list).
    CXTPPropExchangeXMLNode* CreateItemSection(const char* name, IXMLDOMNode* element);
    CXmlPtr<IXMLDOMNode> FindValueNode(const wchar_t* name);
    // The stored text of a value; false when the section holds none of that name.
    bool FindValueText(const wchar_t* name, std::wstring& text);
    CXmlPtr<IXMLDOMNode> CreateValueNode(const wchar_t* name);
    BOOL PrepareSection();
    BOOL LoadProp(const char* name, VARTYPE type, void* value, const void* defaultValue);
    BOOL SaveProp(const char* name, VARTYPE type, void* value, const void* defaultValue);
    void RecordError(const CXmlComError& error);
    void NoteLetters(const std::wstring& text);
    // Whether the document may hold a letter the code page lacks, which only a reference keeps.
    BOOL MayHoldLettersLackedBy(UINT codePage) const;

    CXmlPtr<IXMLDOMDocument> m_pDocument;
    CXmlPtr<IXMLDOMNode> m_pParentNode;
    CXmlPtr<IXMLDOMNode> m_pSectionNode;
    // The section node's element interface, asked for once, not for every value.
    CXmlPtr<IXMLDOMElement> m_pSectionElement;
    IXMLDOMNode* m_pSectionElementOf = nullptr;
    // A loading section's attributes, read all at once on the first value asked: a section is
    // asked for many more values than it holds, each lookup in the document costing several
    // of its calls.
    std::vector<std::pair<std::wstring, std::wstring>> m_loadedValues;
    IXMLDOMNode* m_pLoadedValuesOf = nullptr;
    CString m_strSectionName;
    CString m_strEncoding = "UTF-8";
    std::shared_ptr<CString> m_pErrorText;
    std::shared_ptr<CWrittenLetters> m_pLetters;
};

// The items of an XML list: a run of sibling elements all named the prefix,
// without numbers or a count.
class CXTPPropExchangeXMLNodeEnumerator : public CXTPPropExchangeEnumerator {
public:
    CXTPPropExchangeXMLNodeEnumerator(CXTPPropExchangeXMLNode* container, const char* prefix);

    POSITION GetPosition(DWORD count = 0, BOOL compactCount = TRUE) override;
    CXTPPropExchange* GetNext(POSITION& pos) override;

protected:
    CXTPPropExchangeXMLNode* m_pXMLContainer;
    CXmlPtr<IXMLDOMNode> m_pCurrentItem;
};

#endif
