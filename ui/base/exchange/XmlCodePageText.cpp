// XML text in an ANSI code page, with character references for the letters it lacks.
#include "XmlCodePageText.h"

#ifdef _WIN32

#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace {

// Where in the markup a character stands.
enum class Place {
    Text,        // character data: a reference may stand for it
    Tag,         // a tag's names: none may
    Value,       // an attribute value: a reference may
    Closed,      // a comment, processing instruction, CDATA section or declaration: none may
};

bool StartsWith(const std::wstring& text, size_t at, const wchar_t* prefix)
{
    return text.compare(at, std::wcslen(prefix), prefix) == 0;
}

// Whether the code page holds the character (a pair of surrogates is one) as it is.
bool Encode(const wchar_t* ch, int length, UINT codePage, std::string& bytes)
{
    char buffer[16];
    BOOL replaced = FALSE;
    const int written = ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, ch, length, buffer, sizeof buffer,
                                              nullptr, &replaced);
    if (written <= 0 || replaced)
        return false;
    bytes.append(buffer, static_cast<size_t>(written));
    return true;
}

}  // namespace

bool XmlCodePageHolds(UINT codePage, wchar_t ch)
{
    std::string bytes;
    return Encode(&ch, 1, codePage, bytes);
}

UINT XmlCodePageOfEncoding(const std::wstring& name)
{
    const wchar_t prefix[] = L"windows-";
    const size_t length = std::wcslen(prefix);
    if (name.size() <= length || name.size() > length + 5)
        return 0;
    for (size_t i = 0; i < length; ++i) {
        if (std::towlower(name[i]) != prefix[i])
            return 0;
    }
    UINT codePage = 0;
    for (size_t i = length; i < name.size(); ++i) {
        if (name[i] < L'0' || name[i] > L'9')
            return 0;
        codePage = codePage * 10 + static_cast<UINT>(name[i] - L'0');
    }
    // Only code pages of one or two bytes a character, whose bytes below 0x80 are ASCII.
    CPINFO info = {};
    if (codePage == CP_UTF8 || codePage == CP_UTF7 || !::IsValidCodePage(codePage) || !::GetCPInfo(codePage, &info) ||
        info.MaxCharSize > 2)
        return 0;
    return codePage;
}

std::wstring XmlDeclaredEncoding(const std::wstring& declaration)
{
    size_t at = declaration.find(L"encoding");
    while (at != std::wstring::npos) {
        size_t p = at + 8;
        while (p < declaration.size() && std::iswspace(declaration[p]))
            ++p;
        if (p < declaration.size() && declaration[p] == L'=') {
            ++p;
            while (p < declaration.size() && std::iswspace(declaration[p]))
                ++p;
            if (p < declaration.size() && (declaration[p] == L'"' || declaration[p] == L'\'')) {
                const size_t end = declaration.find(declaration[p], p + 1);
                if (end != std::wstring::npos)
                    return declaration.substr(p + 1, end - p - 1);
            }
        }
        at = declaration.find(L"encoding", at + 8);
    }
    return std::wstring();
}

bool XmlEncodeInCodePage(const std::wstring& xml, UINT codePage, std::string& bytes, wchar_t& lacking)
{
    bytes.clear();
    lacking = 0;
    if (xml.empty())
        return true;
    // Most texts hold only what the code page has: one conversion does.
    const int length = static_cast<int>(xml.size());
    BOOL replaced = FALSE;
    const int size = ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, xml.data(), length, nullptr, 0, nullptr,
                                           &replaced);
    if (size > 0 && !replaced) {
        bytes.resize(static_cast<size_t>(size));
        ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, xml.data(), length, &bytes[0], size, nullptr, nullptr);
        return true;
    }

    bytes.reserve(xml.size() + xml.size() / 4);
    Place place = Place::Text;
    wchar_t quote = 0;           // the quote that ends the attribute value
    const wchar_t* closing = L"";  // what ends the closed part
    for (size_t i = 0; i < xml.size(); ++i) {
        const wchar_t ch = xml[i];
        switch (place) {
        case Place::Text:
            if (ch == L'<') {
                if (StartsWith(xml, i, L"<!--")) {
                    place = Place::Closed;
                    closing = L"-->";
                } else if (StartsWith(xml, i, L"<![CDATA[")) {
                    place = Place::Closed;
                    closing = L"]]>";
                } else if (StartsWith(xml, i, L"<?")) {
                    place = Place::Closed;
                    closing = L"?>";
                } else if (StartsWith(xml, i, L"<!")) {
                    place = Place::Closed;
                    closing = L">";
                } else {
                    place = Place::Tag;
                }
            }
            break;
        case Place::Tag:
            if (ch == L'"' || ch == L'\'') {
                place = Place::Value;
                quote = ch;
            } else if (ch == L'>') {
                place = Place::Text;
            }
            break;
        case Place::Value:
            if (ch == quote)
                place = Place::Tag;
            break;
        case Place::Closed:
            if (StartsWith(xml, i, closing)) {
                const size_t rest = std::wcslen(closing) - 1;
                bytes.append(closing, closing + rest + 1);  // ASCII
                i += rest;
                place = Place::Text;
                continue;
            }
            break;
        }
        if (ch < 0x80) {
            bytes += static_cast<char>(ch);
            continue;
        }
        const bool pair = ch >= 0xD800 && ch <= 0xDBFF && i + 1 < xml.size() && xml[i + 1] >= 0xDC00 &&
                          xml[i + 1] <= 0xDFFF;
        const int units = pair ? 2 : 1;
        if (!Encode(&xml[i], units, codePage, bytes)) {
            // A lone surrogate has no number a reference could give.
            if ((place != Place::Text && place != Place::Value) || (!pair && ch >= 0xD800 && ch <= 0xDFFF)) {
                lacking = ch;
                return false;
            }
            const unsigned long code =
                pair ? 0x10000UL + ((static_cast<unsigned long>(ch) - 0xD800) << 10) + (xml[i + 1] - 0xDC00) : ch;
            char reference[16];
            std::snprintf(reference, sizeof reference, "&#%lu;", code);
            bytes += reference;
        }
        i += static_cast<size_t>(units - 1);
    }
    return true;
}

#endif
