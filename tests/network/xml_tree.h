// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A document read back with Qt's XML parser (on Windows the system's own, XmlLite) into a small
// tree, so tests look at what a conforming reader sees rather than at the text.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shlwapi.h>
#include <xmllite.h>
#else
#include <QByteArray>
#include <QXmlStreamReader>
#endif

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kaltest {

// Turns the node stream of a pull parser into one tree of elements. A stack holds the elements
// still open: a start tag pushes one, its end tag pops it and moves it into its parent's children
// or, with the stack empty, makes it the root that parseXml returns. Each platform has its own
// parseXml, but both fill this same struct. Children are held by value, so the pointers and
// references that the queries hand out live only as long as the tree they came from.
struct XmlElement {
    std::string name;      // local name
    std::string nameSpace; // namespace URI
    // Keyed by local name alone, so of two attributes that differ only in their namespace the
    // later one stays.
    std::map<std::string, std::string> attributes;
    // Character data directly inside this element, joined across its children: with x before a
    // child and y after it, the text is xy. A child's own text stays with the child.
    std::string text;
    std::vector<XmlElement> children;

    // Looks at direct children only, in document order, and gives an empty list when none has the
    // name.
    std::vector<const XmlElement*> all(const std::string& childName) const {
        std::vector<const XmlElement*> found;
        for (const XmlElement& c : children)
            if (c.name == childName) found.push_back(&c);
        return found;
    }
    // Throws for no match as well as for several. The reference points into children, not into the
    // local list, so it stays valid after the return.
    const XmlElement& only(const std::string& childName) const {
        auto found = all(childName);
        if (found.size() != 1) throw std::runtime_error("not exactly one <" + childName + ">");
        return *found.front();
    }
    std::string attribute(const std::string& a) const {
        auto it = attributes.find(a);
        return it == attributes.end() ? "(none)" : it->second;
    }
};

#ifdef _WIN32
namespace xml_lite {

inline std::string narrow(const wchar_t* text, UINT length) {
    // WideCharToMultiByte reports a length of 0 as an error, so empty text is answered before it.
    if (length == 0) return {};
    // The first call has no buffer and only returns the number of UTF-8 bytes; the second fills a
    // string of just that size. With the length given, no terminator is counted.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr,
                        nullptr);
    return out;
}

// The getter is passed as a member pointer, so one helper serves names, namespaces and values. The
// characters belong to the reader and are lost once it moves on, hence the copy made at once.
template <typename Get> std::string text(IXmlReader* reader, Get get) {
    const wchar_t* value = nullptr;
    UINT length = 0;
    if (FAILED((reader->*get)(&value, &length))) return {};
    return narrow(value, length);
}

// The system's XML reader, from xmllite.dll (MinGW ships no import library for it).
inline HRESULT createReader(IXmlReader** reader) {
    using Create = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
    // Looked up on the first call and kept. The library is not freed, as the pointer would then
    // lead nowhere.
    static const auto create = reinterpret_cast<Create>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"xmllite.dll"), "CreateXmlReader")));
    if (!create) return E_NOTIMPL;
    return create(__uuidof(IXmlReader), reinterpret_cast<void**>(reader), nullptr);
}

// Owns one COM reference and gives it back on leaving the scope, also when parseXml throws. It
// must not be copied, or the same reference would be released twice.
template <typename T> struct Released {
    T* p = nullptr;
    ~Released() {
        if (p) p->Release();
    }
};

} // namespace xml_lite

// The root element; a document that is not well-formed throws with the parser's message.
inline XmlElement parseXml(const std::string& bytes) {
    using namespace xml_lite;
    Released<IStream> stream{SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                               static_cast<UINT>(bytes.size()))};
    Released<IXmlReader> reader;
    if (!stream.p || FAILED(createReader(&reader.p))) throw std::runtime_error("XML: no reader");
    // By default XmlLite refuses any document with a DOCTYPE; this setting lets it be read.
    reader.p->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Parse);
    if (FAILED(reader.p->SetInput(stream.p))) throw std::runtime_error("XML: no input");
    std::vector<XmlElement> open;
    XmlElement root;
    auto close = [&] {
        // Moved out before pop_back destroys the slot; after the pop, the back of the stack is the
        // parent.
        XmlElement e = std::move(open.back());
        open.pop_back();
        if (open.empty())
            root = std::move(e);
        else
            open.back().children.push_back(std::move(e));
    };
    XmlNodeType type{};
    HRESULT hr;
    // Read gives S_OK for each node, S_FALSE at the regular end and a failure code for a malformed
    // document, so FAILED after the loop tells the two endings apart.
    while ((hr = reader.p->Read(&type)) == S_OK) {
        switch (type) {
        case XmlNodeType_Element: {
            XmlElement e;
            e.name = text(reader.p, &IXmlReader::GetLocalName);
            e.nameSpace = text(reader.p, &IXmlReader::GetNamespaceUri);
            // Asked while the reader still stands on the element: the attribute loop moves it
            // away.
            const bool empty = reader.p->IsEmptyElement() != FALSE;
            for (HRESULT a = reader.p->MoveToFirstAttribute(); a == S_OK;
                 a = reader.p->MoveToNextAttribute()) {
                // Namespace declarations are no attributes, as for Qt's reader.
                if (text(reader.p, &IXmlReader::GetNamespaceUri) == "http://www.w3.org/2000/xmlns/")
                    continue;
                e.attributes[text(reader.p, &IXmlReader::GetLocalName)] =
                    text(reader.p, &IXmlReader::GetValue);
            }
            open.push_back(std::move(e));
            // XmlLite sends no end node for a self-closing element, so it is closed here;
            // otherwise the following siblings would become its children.
            if (empty) close();
            break;
        }
        case XmlNodeType_EndElement:
            close();
            break;
        case XmlNodeType_Text:
        case XmlNodeType_CDATA:
        case XmlNodeType_Whitespace:
            // Whitespace is also reported outside the root, where no element is open to take it.
            if (!open.empty()) open.back().text += text(reader.p, &IXmlReader::GetValue);
            break;
        default:
            break;
        }
    }
    if (FAILED(hr)) {
        UINT line = 0;
        reader.p->GetLineNumber(&line);
        throw std::runtime_error("XML: error " + std::to_string(static_cast<unsigned long>(hr)) +
                                 " in line " + std::to_string(line));
    }
    return root;
}
#else
// The root element; a document that is not well-formed throws with the parser's message.
inline XmlElement parseXml(const std::string& bytes) {
    QXmlStreamReader reader(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    std::vector<XmlElement> open;
    XmlElement root;
    while (!reader.atEnd()) {
        // A parse error yields a token that falls to the default case and makes atEnd true, so the
        // loop ends. Self-closing elements arrive as a start and an end, and need no case of their
        // own.
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlElement e;
            e.name = reader.name().toString().toStdString();
            e.nameSpace = reader.namespaceUri().toString().toStdString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                e.attributes[a.name().toString().toStdString()] =
                    a.value().toString().toStdString();
            open.push_back(std::move(e));
            break;
        }
        case QXmlStreamReader::EndElement: {
            XmlElement e = std::move(open.back());
            open.pop_back();
            if (open.empty())
                root = std::move(e);
            else
                open.back().children.push_back(std::move(e));
            break;
        }
        // Qt reports CDATA sections and whitespace under this token too.
        case QXmlStreamReader::Characters:
            if (!open.empty()) open.back().text += reader.text().toString().toStdString();
            break;
        default:
            break;
        }
    }
    // Checked before the return, so a partly read tree never reaches the caller.
    if (reader.hasError())
        throw std::runtime_error("XML: " + reader.errorString().toStdString() + " in line " +
                                 std::to_string(reader.lineNumber()));
    return root;
}
#endif

} // namespace kaltest
