/*
 * Lets pugixml, which matches whole qualified names, handle Office XML by local name. Lookups
 * ignore any prefix before the last colon. New elements reuse the prefix the document already
 * binds to their namespace, and a prefix is declared on the document element only when no binding
 * is found. parse keeps the XML declaration and serialize writes compact UTF-8, so a part that is
 * read and written back keeps its own declaration.
 */
#include "OoxmlXml.h"

#include <cstring>
#include <sstream>

namespace OoxmlXml {

namespace {
// Text after the last colon: "p:sld" gives "sld", and a name with no colon comes back whole.
const char *afterColon(const char *name)
{
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// Text before the last colon: "r:id" gives "r"; empty when the name has no prefix.
QByteArray prefixOf(const char *name)
{
    const char *colon = std::strrchr(name, ':');
    return colon ? QByteArray(name, int(colon - name)) : QByteArray();
}
} // namespace

QString localName(const pugi::xml_node &node)
{
    return QString::fromUtf8(afterColon(node.name()));
}

QString localName(const pugi::xml_attribute &attribute)
{
    return QString::fromUtf8(afterColon(attribute.name()));
}

bool is(const pugi::xml_node &node, const char *local)
{
    // Only element nodes match, so text, comments and declarations never count as an element of
    // that name.
    return node.type() == pugi::node_element && std::strcmp(afterColon(node.name()), local) == 0;
}

pugi::xml_node child(const pugi::xml_node &node, const char *local)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (is(c, local))
            return c;
    return pugi::xml_node();
}

pugi::xml_node descendant(const pugi::xml_node &node, const char *local)
{
    // find_node searches the subtree below node depth first, so it returns the first match in
    // document order, or a null node.
    return node.find_node([local](const pugi::xml_node &n) { return is(n, local); });
}

pugi::xml_attribute relationshipAttribute(const pugi::xml_node &node, const char *local)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        // Unprefixed attributes are skipped. The first prefixed attribute with the right local
        // name decides the result.
        if (std::strcmp(afterColon(a.name()), local) != 0 || prefixOf(a.name()).isEmpty())
            continue;
        // The prefix must be bound to the relationships namespace (transitional or strict).
        const QByteArray xmlns = "xmlns:" + prefixOf(a.name());
        // The nearest declaration of the prefix wins, and its URI is only tested for containing
        // "relationships". When no ancestor declares the prefix, the attribute is accepted as it
        // is.
        for (pugi::xml_node n = node; n; n = n.parent()) {
            const pugi::xml_attribute decl = n.attribute(xmlns.constData());
            if (decl)
                return std::strstr(decl.value(), "relationships") ? a : pugi::xml_attribute();
        }
        return a;
    }
    return pugi::xml_attribute();
}

bool parse(pugi::xml_document &doc, const QByteArray &bytes)
{
    // parse_declaration keeps the <?xml?> node, so serialize writes back the document's own
    // declaration instead of the one pugixml would add.
    return doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_declaration)
               .status == pugi::status_ok;
}

void startDocument(pugi::xml_document &doc)
{
    doc.reset();
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
}

QByteArray serialize(const pugi::xml_document &doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

QByteArray prefixFor(pugi::xml_node node, const char *namespaceUri, const char *fallbackPrefix)
{
    // Walking upward makes the nearest declaration win. An attribute that merely has the URI as
    // its value is neither "xmlns" nor "xmlns:..." and is passed over.
    for (pugi::xml_node n = node; n; n = n.parent()) {
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            if (std::strcmp(a.value(), namespaceUri) != 0)
                continue;
            if (std::strcmp(a.name(), "xmlns") == 0)
                return QByteArray();
            if (std::strncmp(a.name(), "xmlns:", 6) == 0)
                return QByteArray(a.name() + 6) + ':';
        }
    }
    pugi::xml_node root;
    for (pugi::xml_node c = node.root().first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) {
            root = c;
            break;
        }
    // With no binding found, prefixFor(node, kDrawingNs, "a") adds xmlns:a to the document element
    // and returns "a:". An xmlns:a already there is left untouched.
    const QByteArray decl = QByteArray("xmlns:") + fallbackPrefix;
    if (!root.attribute(decl.constData()))
        root.append_attribute(decl.constData()) = namespaceUri;
    return QByteArray(fallbackPrefix) + ':';
}

pugi::xml_node appendLike(pugi::xml_node parent, const pugi::xml_node &reference, const char *local)
{
    // A reference "a:rPr" with local "t" gives "a:t"; an unprefixed reference gives an unprefixed
    // element.
    QByteArray prefix = prefixOf(reference.name());
    if (!prefix.isEmpty())
        prefix += ':';
    return parent.append_child((prefix + local).constData());
}

pugi::xml_node appendIn(pugi::xml_node parent, const char *namespaceUri, const char *fallbackPrefix, const char *local)
{
    return parent.append_child((prefixFor(parent, namespaceUri, fallbackPrefix) + local).constData());
}

} // namespace OoxmlXml
