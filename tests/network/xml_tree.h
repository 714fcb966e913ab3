#pragma once
// A document read back with Qt's XML parser into a small tree, so tests look at what a
// conforming reader sees rather than at the text.
#include <QByteArray>
#include <QXmlStreamReader>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kaltest {

struct XmlElement {
    std::string name;      // local name
    std::string nameSpace; // namespace URI
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<XmlElement> children;

    std::vector<const XmlElement*> all(const std::string& childName) const {
        std::vector<const XmlElement*> found;
        for (const XmlElement& c : children)
            if (c.name == childName) found.push_back(&c);
        return found;
    }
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

// The root element; a document that is not well-formed throws with the parser's message.
inline XmlElement parseXml(const std::string& bytes) {
    QXmlStreamReader reader(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    std::vector<XmlElement> open;
    XmlElement root;
    while (!reader.atEnd()) {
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
        case QXmlStreamReader::Characters:
            if (!open.empty()) open.back().text += reader.text().toString().toStdString();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        throw std::runtime_error("XML: " + reader.errorString().toStdString() + " in line " +
                                 std::to_string(reader.lineNumber()));
    return root;
}

} // namespace kaltest
