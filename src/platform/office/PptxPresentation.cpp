/*
 * Reads and edits a PresentationML deck held in an OpcPackage. Parts are parsed on first request
 * into pugixml documents cached in m_docs, and edits mark their part dirty. flush writes dirty
 * documents back into the package before a save, a snapshot, a copy or a structural change.
 * readStructure rebuilds m_slideParts from the presentation's sldIdLst and its slide
 * relationships, so slide indexes follow that list. copySlide gathers a slide together with the
 * parts it reaches, and pasteSlide writes them into a deck under fresh part names, rescaled to
 * that deck's slide size.
 */
#include "PptxPresentation.h"

#include "OoxmlXml.h"

#include <QRegularExpression>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace OoxmlXml;

namespace {

// Prefix shared by the relationship types this file writes; reading code compares only the last
// path piece through typeName.
const QString kRelBase = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString kSlideType = QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.slide+xml");

// The last path piece of a relationship type ("…/relationships/slideLayout" -> "slideLayout").
QString typeName(const QString &relType)
{
    // With no slash, lastIndexOf gives -1 and mid(0) returns the whole string.
    return relType.mid(relType.lastIndexOf(QLatin1Char('/')) + 1);
}

// Relationships that belong to the deck a slide sits in, not to the slide: a copy cannot take
// them along (its notes point back at the old slide, a link to another slide has no target).
bool staysWithDeck(const QString &relType)
{
    // Kinds are matched on the last piece of the type only, so the prefix before it plays no part
    // in the test.
    static const QStringList kinds{QStringLiteral("notesSlide"), QStringLiteral("slide"), QStringLiteral("slideMaster"),
                                   QStringLiteral("notesMaster"), QStringLiteral("handoutMaster"), QStringLiteral("theme"),
                                   QStringLiteral("comments"), QStringLiteral("commentAuthors")};
    return kinds.contains(typeName(relType));
}

// A child of a shape tree counts as a shape unless it is one of the tree's own property elements
// or its extension list; comments and other non-element nodes are skipped.
bool isShapeElement(const pugi::xml_node &n)
{
    if (n.type() != pugi::node_element)
        return false;
    return !is(n, "nvGrpSpPr") && !is(n, "grpSpPr") && !is(n, "extLst");
}

// A shape written inside mc:AlternateContent is the first element of its first choice.
pugi::xml_node shapeBody(pugi::xml_node n)
{
    // The result is the first element inside the first Choice or Fallback that holds one; a
    // wrapper with neither keeps the wrapper itself.
    if (!is(n, "AlternateContent"))
        return n;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (is(c, "Choice") || is(c, "Fallback"))
            for (pugi::xml_node s = c.first_child(); s; s = s.next_sibling())
                if (s.type() == pugi::node_element)
                    return s;
    return n;
}

// Only direct children of the tree are listed, so a group is one entry and its members are not.
// The indexes used by shape() and shapeCount() count this list.
QList<pugi::xml_node> shapeNodes(const pugi::xml_node &tree)
{
    QList<pugi::xml_node> out;
    for (pugi::xml_node n = tree.first_child(); n; n = n.next_sibling())
        if (isShapeElement(n))
            out << shapeBody(n);
    return out;
}

pugi::xml_node nameNode(const pugi::xml_node &shape)
{
    // The cNvPr element holds the shape's id, name and hidden flag, which all read and write
    // through this node.
    return descendant(shape, "cNvPr");
}

QString shapeName(const pugi::xml_node &shape)
{
    return QString::fromUtf8(nameNode(shape).attribute("name").value());
}

// A missing attribute reads as empty, so a shape is hidden only when the flag is "1" or "true".
bool shapeHidden(const pugi::xml_node &shape)
{
    const QString v = QString::fromUtf8(nameNode(shape).attribute("hidden").value());
    return v == QLatin1String("1") || v == QLatin1String("true");
}

// Declared ahead because describe needs it before its definition below.
QString bodyText(const pugi::xml_node &txBody);

// takesText is true only for a plain p:sp, the same rule writeText applies. hasText reports an
// existing text body, so a shape can take text while having none yet.
PptxPresentation::Shape describe(const pugi::xml_node &n)
{
    PptxPresentation::Shape s;
    s.name = shapeName(n);
    s.visible = !shapeHidden(n);
    s.takesText = is(n, "sp");
    const pugi::xml_node body = child(n, "txBody");
    s.hasText = bool(body);
    if (body)
        s.text = bodyText(body);
    return s;
}

// Runs and fields add their a:t text and a:br adds a newline; pPr, endParaRPr and other children
// add nothing. Runs "Ab", br, "c" give "Ab\nc".
QString paragraphText(const pugi::xml_node &p)
{
    QString out;
    for (pugi::xml_node c = p.first_child(); c; c = c.next_sibling()) {
        if (is(c, "r") || is(c, "fld"))
            out += QString::fromUtf8(child(c, "t").text().get());
        else if (is(c, "br"))
            out += QLatin1Char('\n');
    }
    return out;
}

// Paragraphs are joined by newlines, so paragraphs "x" and "" give "x\n". A null body, as readText
// passes for a shape without text, has no children and gives an empty string.
QString bodyText(const pugi::xml_node &txBody)
{
    QStringList paragraphs;
    for (pugi::xml_node p = txBody.first_child(); p; p = p.next_sibling())
        if (is(p, "p"))
            paragraphs << paragraphText(p);
    return paragraphs.join(QLatin1Char('\n'));
}

// Text as the XML can carry it: line ends unified, control characters other than tab dropped
// (a vertical tab is a line break in slide text).
QStringList linesOf(QString text)
{
    // "\r\n" is replaced first so that it becomes one break rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\v'), QLatin1Char('\n'));
    QString clean;
    clean.reserve(text.size());
    // Characters below 0x20 other than newline and tab, and U+FFFE and U+FFFF, are dropped because
    // an XML 1.0 document cannot hold them.
    for (const QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c.unicode() >= 0x20)
            if (c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                clean += c;
    // Empty pieces are kept: "a\n\nb" gives three lines with an empty middle one, and empty text
    // gives one empty line, so the body always receives at least one paragraph.
    return clean.split(QLatin1Char('\n'));
}

// Replaces every paragraph of a text body with one paragraph per line. It keeps the first
// paragraph's pPr, the first run properties found and the first endParaRPr, so new text looks like
// the old. bodyPr and lstStyle stay because only a:p children are removed.
void setBodyText(pugi::xml_node txBody, const QString &text)
{
    pugi::xml_node firstP = child(txBody, "p");
    pugi::xml_node pPr = firstP ? child(firstP, "pPr") : pugi::xml_node();
    pugi::xml_node rPr;
    pugi::xml_node endRPr;
    // The scan stops at the first run that has rPr; endParaRPr is taken from the first paragraph
    // seen up to then that has one.
    for (pugi::xml_node p = txBody.first_child(); p && !rPr; p = p.next_sibling()) {
        if (!is(p, "p"))
            continue;
        for (pugi::xml_node r = p.first_child(); r && !rPr; r = r.next_sibling())
            if (is(r, "r"))
                rPr = child(r, "rPr");
        if (!endRPr)
            endRPr = child(p, "endParaRPr");
    }
    // Keep copies of the formatting before the old paragraphs go.
    pugi::xml_document keep;
    // The formatting is copied into a separate document because the originals are deleted with
    // their paragraphs below.
    pugi::xml_node keptPPr = pPr ? keep.append_copy(pPr) : pugi::xml_node();
    pugi::xml_node keptRPr = rPr ? keep.append_copy(rPr) : pugi::xml_node();
    pugi::xml_node keptEnd = endRPr ? keep.append_copy(endRPr) : pugi::xml_node();
    // A box that never held text keeps its formatting in the paragraph end only.
    if (!keptRPr && keptEnd) {
        // The copy is renamed with its prefix kept, e.g. "a:endParaRPr" becomes "a:rPr", so runs
        // can use it.
        keptRPr = keep.append_copy(keptEnd);
        keptRPr.set_name(QByteArray(keptEnd.name()).replace("endParaRPr", "rPr").constData());
    }
    // The new paragraphs take the prefix of the old ones (else of the body's properties), read
    // from a copy of the name: the old paragraphs go first, and with them the memory of a name
    // that Pollix wrote itself.
    const pugi::xml_node original = firstP ? firstP : child(txBody, "bodyPr");
    // Only the qualified name is copied, no attributes or children; appendLike needs nothing more
    // from it.
    const pugi::xml_node reference = original ? keep.append_child(original.name()) : pugi::xml_node();

    // The next sibling is read before removing p, since a removed node no longer links to its
    // siblings.
    for (pugi::xml_node p = txBody.first_child(); p;) {
        pugi::xml_node next = p.next_sibling();
        if (is(p, "p"))
            txBody.remove_child(p);
        p = next;
    }
    for (const QString &line : linesOf(text)) {
        // With neither a paragraph nor bodyPr to copy a prefix from, paragraphs are written in the
        // DrawingML namespace under prefix "a".
        pugi::xml_node p = reference ? appendLike(txBody, reference, "p") : appendIn(txBody, kDrawingNs, "a", "p");
        if (keptPPr)
            p.append_copy(keptPPr);
        // An empty line gets no run at all, only its paragraph and end properties, which yields an
        // empty paragraph.
        if (!line.isEmpty()) {
            // The run and its text element take the paragraph's prefix, and the order pPr, r,
            // endParaRPr matches the schema.
            pugi::xml_node r = appendLike(p, p, "r");
            if (keptRPr)
                r.append_copy(keptRPr);
            appendLike(r, p, "t").text().set(line.toUtf8().constData());
        }
        // An empty line without kept end properties gets the run properties renamed to endParaRPr,
        // so the blank paragraph keeps the run formatting.
        if (keptEnd)
            p.append_copy(keptEnd);
        else if (keptRPr && line.isEmpty())
            p.append_copy(keptRPr).set_name(QByteArray(keptRPr.name()).replace("rPr", "endParaRPr").constData());
    }
}

// Returns the existing text body, else adds one holding bodyPr, lstStyle and one empty paragraph.
// Its name takes spPr's prefix, and it goes before extLst, which must stay last.
pugi::xml_node ensureTextBody(pugi::xml_node sp)
{
    pugi::xml_node body = child(sp, "txBody");
    if (body)
        return body;
    pugi::xml_node ext = child(sp, "extLst");
    const QByteArray name = QByteArray(child(sp, "spPr").name()).replace("spPr", "txBody");
    body = ext ? sp.insert_child_before(name.constData(), ext) : sp.append_child(name.constData());
    appendIn(body, kDrawingNs, "a", "bodyPr");
    appendIn(body, kDrawingNs, "a", "lstStyle");
    appendIn(body, kDrawingNs, "a", "p");
    return body;
}

// Builds the name pattern handed to uniquePartName: trailing digits of the base name become %1.
// "/ppt/media/image12.png" gives "/ppt/media/image%1.png"; "/ppt/a.b/name" has no extension, since
// its dot lies before the last slash, and gives "/ppt/a.b/name%1".
QString partPattern(const QString &partName)
{
    static const QRegularExpression digits(QStringLiteral("\\d+$"));
    const int slash = partName.lastIndexOf(QLatin1Char('/'));
    const int dot = partName.lastIndexOf(QLatin1Char('.'));
    const bool hasExt = dot > slash;
    QString base = partName.mid(slash + 1, (hasExt ? dot : partName.size()) - slash - 1);
    base.remove(digits);
    return partName.left(slash + 1) + base + QStringLiteral("%1") + (hasExt ? partName.mid(dot) : QString());
}

// A slide laid out for a slide of size `from` put on one of size `to` (EMU): every box is scaled
// alike in both directions (circles stay round) by as much as the tighter side allows and centred
// along the other, so that nothing on the slide stands past an edge. A box wholly beyond an edge
// (a template slide keeps its settings boxes beside the slide, out of the show) stays beyond it.
// Group children are mapped as their group's child box is, which keeps each group's transform.
// Text shrinks with its boxes, else it would no longer fit them; on a larger slide it fits as it is.
void fitToSlide(pugi::xml_node sld, const QSize &from, const QSize &to)
{
    // A non-positive size on either side, or equal sizes, leaves the slide untouched.
    if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0 || from == to)
        return;
    struct Axis
    {
        long long from, to;
        double shift;
    };
    // From 9144000 x 6858000 to 12192000 x 6858000 the scale is min(1.333, 1.0) = 1.0 and the
    // horizontal shift is (12192000 - 9144000) / 2 = 1524000. Boxes then move right by that much,
    // keep their size, and font sizes stay since the scale is not below 1.
    const double scale = std::min(double(to.width()) / from.width(), double(to.height()) / from.height());
    const Axis horizontal{from.width(), to.width(), (to.width() - from.width() * scale) / 2};
    const Axis vertical{from.height(), to.height(), (to.height() - from.height() * scale) / 2};
    // Scaled values are rounded to the nearest whole EMU.
    const auto scaled = [scale](double v) { return static_cast<long long>(std::llround(v * scale)); };
    // A box of the slide itself (not inside a group), along one axis.
    const auto placeBox = [&](long long at, long long length, const Axis &axis) {
        // A box starting at or past the far edge keeps its scaled distance beyond the new edge: at
        // = from + 500 gives to + scaled(500). A box ending at or before 0 is scaled but not
        // shifted; any other box is scaled and shifted.
        if (at >= axis.from)
            return axis.to + scaled(at - axis.from);
        if (at + length <= 0)
            return scaled(at);
        return scaled(at) + static_cast<long long>(std::llround(axis.shift));
    };
    // Nested offsets and each group's chOff both get the same scale and shift, so a child's
    // distance from its group's chOff is scaled just like the group's child box.
    const auto inGroup = [&](long long at, const Axis &axis) { return scaled(at) + static_cast<long long>(std::llround(axis.shift)); };

    const pugi::xml_node tree = child(child(sld, "cSld"), "spTree");
    const pugi::xml_node treeBox = child(child(tree, "grpSpPr"), "xfrm");
    // This selects every xfrm in the tree (shape, picture, group and graphic frame transforms);
    // the tree's own transform is skipped.
    for (const pugi::xpath_node &x : tree.select_nodes(".//*[local-name()='xfrm']")) {
        const pugi::xml_node box = x.node();
        if (box == treeBox)
            continue;
        // Inside a group when a group other than the one this box belongs to lies between it and the tree.
        bool nested = false;
        // A graphic frame holds its xfrm directly, while other shapes hold it inside spPr or
        // grpSpPr, so the owner is the grandparent there. Any grpSp between the owner and the tree
        // makes the box nested.
        const pugi::xml_node owner = is(box.parent(), "graphicFrame") ? box.parent() : box.parent().parent();
        for (pugi::xml_node up = owner.parent(); up && up != tree; up = up.parent())
            nested = nested || is(up, "grpSp");
        pugi::xml_node off = child(box, "off"), ext = child(box, "ext");
        pugi::xml_node chOff = child(box, "chOff"), chExt = child(box, "chExt");
        // The original extent is read before it is rewritten, because placeBox tests where the
        // unscaled box ends; a missing attribute reads as 0.
        const long long cx = ext.attribute("cx").as_llong(), cy = ext.attribute("cy").as_llong();
        if (off) {
            const long long x0 = off.attribute("x").as_llong(), y0 = off.attribute("y").as_llong();
            off.attribute("x").set_value(nested ? inGroup(x0, horizontal) : placeBox(x0, cx, horizontal));
            off.attribute("y").set_value(nested ? inGroup(y0, vertical) : placeBox(y0, cy, vertical));
        }
        if (ext) {
            ext.attribute("cx").set_value(scaled(cx));
            ext.attribute("cy").set_value(scaled(cy));
        }
        if (chOff) {
            chOff.attribute("x").set_value(inGroup(chOff.attribute("x").as_llong(), horizontal));
            chOff.attribute("y").set_value(inGroup(chOff.attribute("y").as_llong(), vertical));
        }
        if (chExt) {
            chExt.attribute("cx").set_value(scaled(chExt.attribute("cx").as_llong()));
            chExt.attribute("cy").set_value(scaled(chExt.attribute("cy").as_llong()));
        }
    }
    // Font sizes only shrink; a slide moved to a larger one keeps its text sizes.
    if (scale >= 1)
        return;
    constexpr long long kSmallestSize = 100; // hundredths of a point, the format's least
    // Only sz on rPr, defRPr and endParaRPr is scaled, other sz attributes stay. At scale 0.75,
    // 1800 becomes 1350, and 100 becomes 75, which is raised back to 100.
    for (const pugi::xpath_node &x : tree.select_nodes(".//*[@sz]")) {
        pugi::xml_node n = x.node();
        if (is(n, "rPr") || is(n, "defRPr") || is(n, "endParaRPr"))
            n.attribute("sz").set_value(std::max(kSmallestSize, scaled(n.attribute("sz").as_llong())));
    }
}

// ---- a new deck ----

const char *const kXmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Namespace declarations for prefixes a, r and p, inserted into the root element of each literal
// part below.
const char *const kNs = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                        "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
// An empty shape tree with id 1 and an all-zero group transform, shared by the new master, layout
// and blank slides.
const char *const kEmptyTree = "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
                               "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
                               "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr></p:spTree>";

// Prepends the XML declaration; the body is encoded as UTF-8 to match what the declaration states.
QByteArray xmlPart(const QString &body)
{
    return QByteArray(kXmlDecl) + body.toUtf8();
}

// Builds a theme from twelve scheme colours, one Arial font used for both major and minor fonts,
// the same placeholder fill repeated three times in each fill list, three line styles and three
// empty effect styles.
QByteArray themeXml()
{
    QString colours;
    const QList<std::pair<const char *, const char *>> scheme{
        {"dk1", "000000"}, {"lt1", "FFFFFF"}, {"dk2", "1F3864"}, {"lt2", "E7E6E6"}, {"accent1", "4472C4"}, {"accent2", "ED7D31"},
        {"accent3", "A5A5A5"}, {"accent4", "FFC000"}, {"accent5", "5B9BD5"}, {"accent6", "70AD47"}, {"hlink", "0563C1"},
        {"folHlink", "954F72"}};
    for (const auto &[name, rgb] : scheme)
        colours += QStringLiteral("<a:%1><a:srgbClr val=\"%2\"/></a:%1>").arg(QLatin1String(name), QLatin1String(rgb));
    const QString fill = QStringLiteral("<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>");
    QString lines;
    for (int w : {6350, 12700, 19050})
        lines += QStringLiteral("<a:ln w=\"%1\">%2</a:ln>").arg(w).arg(fill);
    const QString font = QStringLiteral("<a:latin typeface=\"Arial\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>");
    return xmlPart(QStringLiteral("<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Pollix\">"
                                  "<a:themeElements><a:clrScheme name=\"Pollix\">%1</a:clrScheme>"
                                  "<a:fontScheme name=\"Pollix\"><a:majorFont>%2</a:majorFont><a:minorFont>%2</a:minorFont></a:fontScheme>"
                                  "<a:fmtScheme name=\"Pollix\"><a:fillStyleLst>%3%3%3</a:fillStyleLst><a:lnStyleLst>%4</a:lnStyleLst>"
                                  "<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/>"
                                  "</a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>"
                                  "<a:bgFillStyleLst>%3%3%3</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>")
                       .arg(colours, font, fill, lines));
}

} // namespace

PptxPresentation::PptxPresentation() = default;
PptxPresentation::~PptxPresentation() = default;

// Builds a deck with one master, one blank layout, a theme and the property parts, then loads it
// through load so readStructure runs. The presentation has no sldIdLst, so the deck starts with no
// slides until pasteSlide creates the list.
std::unique_ptr<PptxPresentation> PptxPresentation::createBlank()
{
    const QString ns = QString::fromLatin1(kNs);
    const QString tree = QString::fromLatin1(kEmptyTree);
    const QString pml = QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.");
    OpcPackage pkg;
    // Default content types by extension; each part below is set together with its own content
    // type.
    pkg.setDefaultContentType(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    pkg.setDefaultContentType(QStringLiteral("xml"), QStringLiteral("application/xml"));
    pkg.setDefaultContentType(QStringLiteral("png"), QStringLiteral("image/png"));
    pkg.setDefaultContentType(QStringLiteral("jpeg"), QStringLiteral("image/jpeg"));

    // The slide size written here is what slideSize() returns for the new deck and what pasted
    // slides are fitted to.
    pkg.setPart(QStringLiteral("/ppt/presentation.xml"),
                xmlPart(QStringLiteral("<p:presentation %1 saveSubsetFonts=\"1\"><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/>"
                                       "</p:sldMasterIdLst><p:sldSz cx=\"12192000\" cy=\"6858000\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/>"
                                       "<p:defaultTextStyle><a:defPPr><a:defRPr lang=\"en-US\"/></a:defPPr></p:defaultTextStyle></p:presentation>")
                            .arg(ns)),
                pml + QStringLiteral("presentation.main+xml"));
    pkg.setPart(QStringLiteral("/ppt/slideMasters/slideMaster1.xml"),
                xmlPart(QStringLiteral("<p:sldMaster %1><p:cSld><p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg>%2</p:cSld>"
                                       "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\" "
                                       "accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" "
                                       "folHlink=\"folHlink\"/><p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/>"
                                       "</p:sldLayoutIdLst><p:txStyles><p:titleStyle><a:lvl1pPr><a:defRPr sz=\"4400\"/></a:lvl1pPr>"
                                       "</p:titleStyle><p:bodyStyle><a:lvl1pPr><a:defRPr sz=\"2800\"/></a:lvl1pPr></p:bodyStyle>"
                                       "<p:otherStyle><a:lvl1pPr><a:defRPr sz=\"1800\"/></a:lvl1pPr></p:otherStyle></p:txStyles></p:sldMaster>")
                            .arg(ns, tree)),
                pml + QStringLiteral("slideMaster+xml"));
    pkg.setPart(QStringLiteral("/ppt/slideLayouts/slideLayout1.xml"),
                xmlPart(QStringLiteral("<p:sldLayout %1 type=\"blank\" preserve=\"1\"><p:cSld name=\"Blank\">%2</p:cSld>"
                                       "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>")
                            .arg(ns, tree)),
                pml + QStringLiteral("slideLayout+xml"));
    pkg.setPart(QStringLiteral("/ppt/theme/theme1.xml"), themeXml(), QStringLiteral("application/vnd.openxmlformats-officedocument.theme+xml"));
    pkg.setPart(QStringLiteral("/ppt/presProps.xml"), xmlPart(QStringLiteral("<p:presentationPr %1/>").arg(ns)),
                pml + QStringLiteral("presProps+xml"));
    pkg.setPart(QStringLiteral("/ppt/viewProps.xml"),
                xmlPart(QStringLiteral("<p:viewPr %1><p:gridSpacing cx=\"76200\" cy=\"76200\"/></p:viewPr>").arg(ns)),
                pml + QStringLiteral("viewProps+xml"));
    pkg.setPart(QStringLiteral("/ppt/tableStyles.xml"),
                xmlPart(QStringLiteral("<a:tblStyleLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                                       "def=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\"/>")),
                QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.tableStyles+xml"));
    pkg.setPart(QStringLiteral("/docProps/app.xml"),
                xmlPart(QStringLiteral("<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
                                       "<Application>Pollix</Application></Properties>")),
                QStringLiteral("application/vnd.openxmlformats-officedocument.extended-properties+xml"));
    pkg.setPart(QStringLiteral("/docProps/core.xml"),
                xmlPart(QStringLiteral("<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                                       "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Pollix</dc:title></cp:coreProperties>")),
                QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));

    const QString pres = QStringLiteral("/ppt/presentation.xml");
    // Package-level relationships lead to the presentation and document properties; the ones after
    // them link the presentation, master, layout and theme to each other.
    pkg.addRelationship(QStringLiteral("/"), kRelBase + QStringLiteral("officeDocument"), pres);
    pkg.addRelationship(QStringLiteral("/"), QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
                        QStringLiteral("/docProps/core.xml"));
    pkg.addRelationship(QStringLiteral("/"), kRelBase + QStringLiteral("extended-properties"), QStringLiteral("/docProps/app.xml"));
    pkg.addRelationship(pres, kRelBase + QStringLiteral("slideMaster"), QStringLiteral("/ppt/slideMasters/slideMaster1.xml"));
    pkg.addRelationship(pres, kRelBase + QStringLiteral("theme"), QStringLiteral("/ppt/theme/theme1.xml"));
    pkg.addRelationship(pres, kRelBase + QStringLiteral("presProps"), QStringLiteral("/ppt/presProps.xml"));
    pkg.addRelationship(pres, kRelBase + QStringLiteral("viewProps"), QStringLiteral("/ppt/viewProps.xml"));
    pkg.addRelationship(pres, kRelBase + QStringLiteral("tableStyles"), QStringLiteral("/ppt/tableStyles.xml"));
    pkg.addRelationship(QStringLiteral("/ppt/slideMasters/slideMaster1.xml"), kRelBase + QStringLiteral("slideLayout"),
                        QStringLiteral("/ppt/slideLayouts/slideLayout1.xml"));
    pkg.addRelationship(QStringLiteral("/ppt/slideMasters/slideMaster1.xml"), kRelBase + QStringLiteral("theme"),
                        QStringLiteral("/ppt/theme/theme1.xml"));
    pkg.addRelationship(QStringLiteral("/ppt/slideLayouts/slideLayout1.xml"), kRelBase + QStringLiteral("slideMaster"),
                        QStringLiteral("/ppt/slideMasters/slideMaster1.xml"));

    auto deck = std::make_unique<PptxPresentation>();
    deck->load(pkg.toZip());
    return deck;
}

// Drops cached documents and pending edits without touching the package, so unflushed edits are
// lost; callers flush first when edits must survive.
void PptxPresentation::forget()
{
    m_docs.clear();
    m_dirty.clear();
    m_modified = false;
}

// Flushes first so the package in the snapshot holds every pending edit.
PptxPresentation::State PptxPresentation::state() const
{
    flush();
    return State{m_package, m_presentationPart, m_slideParts, m_modified};
}

// Cached documents belonged to the replaced package, so they are dropped and reparsed on demand.
void PptxPresentation::restore(const State &state)
{
    forget();
    m_package = state.package;
    m_presentationPart = state.presentationPart;
    m_slideParts = state.slideParts;
    m_modified = state.modified;
}

// readStructure runs only once the package has loaded.
bool PptxPresentation::load(const QByteArray &zipBytes, QString *errorText)
{
    forget();
    return m_package.load(zipBytes, errorText) && readStructure(errorText);
}

bool PptxPresentation::loadFile(const QString &path, QString *errorText)
{
    forget();
    return m_package.loadFile(path, errorText) && readStructure(errorText);
}

QByteArray PptxPresentation::toZip(QString *errorText) const
{
    flush();
    return m_package.toZip(errorText);
}

bool PptxPresentation::saveFile(const QString &path, QString *errorText) const
{
    flush();
    return m_package.saveFile(path, errorText);
}

// A part that fails to parse is not cached, so every call retries it and returns nullptr. A
// returned pointer stays valid while its entry remains in m_docs, which forget, deleteSlide and
// pasteSlide remove.
pugi::xml_document *PptxPresentation::xml(const QString &part) const
{
    auto it = m_docs.find(part);
    if (it != m_docs.end())
        return it.value().get();
    if (!m_package.hasPart(part))
        return nullptr;
    auto doc = std::make_shared<pugi::xml_document>();
    if (!parse(*doc, m_package.part(part)))
        return nullptr;
    m_docs.insert(part, doc);
    return doc.get();
}

void PptxPresentation::markDirty(const QString &part)
{
    m_dirty.insert(part);
    m_modified = true;
}

// Writes back only parts still cached and still in the package; a dirty name whose part was
// removed is simply dropped. Documents stay cached after writing.
void PptxPresentation::flush() const
{
    for (const QString &part : std::as_const(m_dirty)) {
        const auto it = m_docs.constFind(part);
        if (it != m_docs.cend() && m_package.hasPart(part))
            m_package.setPart(part, serialize(*it.value()));
    }
    m_dirty.clear();
}

// When several officeDocument relationships are listed, the last one becomes the presentation
// part.
bool PptxPresentation::readStructure(QString *errorText)
{
    auto fail = [&](const QString &why) {
        if (errorText)
            *errorText = why;
        m_slideParts.clear();
        return false;
    };
    m_presentationPart.clear();
    m_slideParts.clear();
    for (const OpcPackage::Relationship &r : m_package.relationships(QStringLiteral("/")))
        if (typeName(r.type) == QLatin1String("officeDocument") && !r.external)
            m_presentationPart = r.targetPart;
    pugi::xml_document *pres = xml(m_presentationPart);
    if (m_presentationPart.isEmpty() || !pres || !is(pres->document_element(), "presentation"))
        return fail(QStringLiteral("the file holds no presentation"));
    QHash<QString, QString> targets;
    // Maps relationship id to slide part so each sldId entry can be resolved through its r:id.
    for (const OpcPackage::Relationship &r : m_package.relationships(m_presentationPart))
        if (typeName(r.type) == QLatin1String("slide") && !r.external)
            targets.insert(r.id, r.targetPart);
    const pugi::xml_node list = child(pres->document_element(), "sldIdLst");
    // Slide order follows sldIdLst. One unresolved or unparseable entry fails the whole read and
    // empties the slide list; slides that are related but not listed are left out.
    for (pugi::xml_node s = list.first_child(); s; s = s.next_sibling()) {
        if (!is(s, "sldId"))
            continue;
        const QString part = targets.value(QString::fromUtf8(relationshipAttribute(s, "id").value()));
        if (part.isEmpty() || !xml(part))
            return fail(QStringLiteral("a slide of the presentation is missing or damaged"));
        m_slideParts << part;
    }
    return true;
}

QSize PptxPresentation::slideSize() const
{
    pugi::xml_document *pres = xml(m_presentationPart);
    const pugi::xml_node size = pres ? child(pres->document_element(), "sldSz") : pugi::xml_node();
    // Without a parseable presentation or an sldSz element, a fixed fallback size is returned.
    return size ? QSize(size.attribute("cx").as_int(), size.attribute("cy").as_int()) : QSize(9144000, 6858000);
}

pugi::xml_node PptxPresentation::spTree(int slide) const
{
    // An out-of-range index gives a null node, and shapeNodes of a null node is empty, so callers
    // see a slide with no shapes.
    pugi::xml_document *doc = (slide >= 0 && slide < m_slideParts.size()) ? xml(m_slideParts.at(slide)) : nullptr;
    if (!doc)
        return pugi::xml_node();
    return child(child(doc->document_element(), "cSld"), "spTree");
}

QList<PptxPresentation::Shape> PptxPresentation::shapes(int slide) const
{
    QList<Shape> out;
    for (const pugi::xml_node &n : shapeNodes(spTree(slide)))
        out << describe(n);
    return out;
}

int PptxPresentation::shapeCount(int slide) const
{
    return int(shapeNodes(spTree(slide)).size());
}

std::optional<PptxPresentation::Shape> PptxPresentation::shape(int slide, int index) const
{
    const QList<pugi::xml_node> nodes = shapeNodes(spTree(slide));
    if (index < 0 || index >= nodes.size())
        return std::nullopt;
    return describe(nodes.at(index));
}

// The first shape of that name wins. A shape without a text body and a missing name both give an
// empty string.
QString PptxPresentation::readText(int slide, const QString &name) const
{
    for (const pugi::xml_node &n : shapeNodes(spTree(slide)))
        if (shapeName(n) == name)
            return bodyText(child(n, "txBody"));
    return QString();
}

// Only the first shape of that name is tried: if it is not a plain shape, the call fails even when
// a later shape of that name would qualify.
bool PptxPresentation::writeText(int slide, const QString &name, const QString &text)
{
    for (const pugi::xml_node &n : shapeNodes(spTree(slide))) {
        if (shapeName(n) != name)
            continue;
        // Only a plain shape holds a text frame (a picture or a table of that name does not).
        if (!is(n, "sp"))
            return false;
        setBodyText(ensureTextBody(n), text);
        markDirty(m_slideParts.at(slide));
        return true;
    }
    return false;
}

// Returns how many shapes changed. Shapes already in the wanted state are skipped and not counted,
// and the slide is marked dirty once if any changed.
int PptxPresentation::setVisible(int slide, const std::function<bool(const QString &)> &byName, bool visible)
{
    int changed = 0;
    for (const pugi::xml_node &n : shapeNodes(spTree(slide))) {
        // shapeHidden(n) == !visible means the shape is already in the requested state.
        if (!byName(shapeName(n)) || shapeHidden(n) == !visible)
            continue;
        pugi::xml_node pr = nameNode(n);
        // Showing removes the attribute rather than writing "0"; hiding reuses an existing
        // attribute or adds one.
        if (visible)
            pr.remove_attribute("hidden");
        else if (pr.attribute("hidden"))
            pr.attribute("hidden").set_value("1");
        else
            pr.append_attribute("hidden") = "1";
        ++changed;
    }
    if (changed)
        markDirty(m_slideParts.at(slide));
    return changed;
}

// Adds a text box shape at the given EMU rectangle. Its id is one above the highest cNvPr id
// anywhere in the slide, groups included: ids 1, 2 and 5 give 6.
bool PptxPresentation::addTextShape(int slide, const QString &name, const QString &text, const QRect &emu, bool hidden)
{
    pugi::xml_node tree = spTree(slide);
    if (!tree)
        return false;
    int highest = 0;
    pugi::xml_document *doc = xml(m_slideParts.at(slide));
    // spTree succeeded above, so the slide document exists here.
    for (const pugi::xpath_node &x : doc->select_nodes("//*[local-name()='cNvPr']"))
        highest = qMax(highest, x.node().attribute("id").as_int());
    const pugi::xml_node reference = tree; // p: prefix of the shape tree
    pugi::xml_node ext = child(tree, "extLst");
    // "p:spTree" becomes "p:sp", so the new shape shares the tree's prefix.
    const QByteArray spName = QByteArray(tree.name()).replace("spTree", "sp");
    pugi::xml_node sp = ext ? tree.insert_child_before(spName.constData(), ext) : tree.append_child(spName.constData());
    pugi::xml_node nv = appendLike(sp, reference, "nvSpPr");
    pugi::xml_node pr = appendLike(nv, reference, "cNvPr");
    pr.append_attribute("id") = highest + 1;
    pr.append_attribute("name") = name.toUtf8().constData();
    if (hidden)
        pr.append_attribute("hidden") = "1";
    // txBox marks the shape as a text box; the elements follow schema order nvSpPr, spPr, txBody.
    appendLike(nv, reference, "cNvSpPr").append_attribute("txBox") = "1";
    appendLike(nv, reference, "nvPr");
    pugi::xml_node spPr = appendLike(sp, reference, "spPr");
    // The transform lives in the DrawingML namespace, and its offset, extent and geometry take the
    // transform's prefix.
    pugi::xml_node xfrm = appendIn(spPr, kDrawingNs, "a", "xfrm");
    pugi::xml_node off = appendLike(xfrm, xfrm, "off");
    off.append_attribute("x") = emu.x();
    off.append_attribute("y") = emu.y();
    pugi::xml_node extent = appendLike(xfrm, xfrm, "ext");
    extent.append_attribute("cx") = emu.width();
    extent.append_attribute("cy") = emu.height();
    pugi::xml_node geom = appendLike(spPr, xfrm, "prstGeom");
    geom.append_attribute("prst") = "rect";
    appendLike(geom, xfrm, "avLst");
    setBodyText(ensureTextBody(sp), text);
    markDirty(m_slideParts.at(slide));
    return true;
}

// Removes a slide: its list and section entries, custom show references, the presentation's
// relationship to it, the part itself and whatever the package can no longer reach. The slide list
// is then rebuilt.
bool PptxPresentation::deleteSlide(int slide, QString *errorText)
{
    if (slide < 0 || slide >= m_slideParts.size()) {
        if (errorText)
            *errorText = QStringLiteral("there is no slide %1").arg(slide + 1);
        return false;
    }
    // Pending edits reach the package before its relationships and parts are changed directly.
    flush();
    const QString part = m_slideParts.at(slide);
    pugi::xml_document *pres = xml(m_presentationPart);
    QString relId;
    for (const OpcPackage::Relationship &r : m_package.relationships(m_presentationPart))
        if (!r.external && r.targetPart == part)
            relId = r.id;
    // The slide's id also appears in section lists; a custom show names it by relationship.
    QString slideId;
    // The slide's numeric id is found through its relationship id, since section lists name slides
    // by that id.
    const pugi::xml_node list = child(pres->document_element(), "sldIdLst");
    for (pugi::xml_node s = list.first_child(); s; s = s.next_sibling())
        if (is(s, "sldId") && QString::fromUtf8(relationshipAttribute(s, "id").value()) == relId)
            slideId = QString::fromUtf8(s.attribute("id").value());
    const QByteArray idBytes = slideId.toUtf8();
    const QByteArray relBytes = relId.toUtf8();
    QList<pugi::xml_node> doomed;
    // Any sldId or sld element anywhere in the presentation part is a candidate, so section lists
    // and custom shows are covered along with the main list.
    for (const pugi::xpath_node &x : pres->select_nodes("//*[local-name()='sldId' or local-name()='sld']")) {
        const pugi::xml_node n = x.node();
        // An element matches by r:id when it names the same relationship, or, for sldId only, by
        // its numeric id; empty ids never match.
        const bool byRel = !relId.isEmpty() && std::strcmp(relationshipAttribute(n, "id").value(), relBytes.constData()) == 0;
        const bool byId = is(n, "sldId") && !slideId.isEmpty() && std::strcmp(n.attribute("id").value(), idBytes.constData()) == 0;
        if (byRel || byId)
            doomed << n;
    }
    // Nodes are removed only after the selection has been walked, so the walk never sees a changed
    // tree.
    for (pugi::xml_node n : doomed)
        n.parent().remove_child(n);
    markDirty(m_presentationPart);
    flush();
    if (!relId.isEmpty())
        m_package.removeRelationship(m_presentationPart, relId);
    m_package.removePart(part);
    // Parts the package reports as removed, plus the slide itself, leave the cache so no stale
    // document remains for a reused name.
    QStringList gone = m_package.removeUnreachableParts();
    gone << part;
    for (const QString &name : std::as_const(gone))
        m_docs.remove(name);
    m_modified = true;
    return readStructure(errorText);
}

// Lists each layout of each internal master as a pair of part name and cSld name. The name is
// empty when the layout is unnamed or cannot be parsed, and a layout linked from two masters
// appears twice.
QList<std::pair<QString, QString>> PptxPresentation::layouts() const
{
    QList<std::pair<QString, QString>> out;
    for (const OpcPackage::Relationship &m : m_package.relationships(m_presentationPart)) {
        if (typeName(m.type) != QLatin1String("slideMaster") || m.external)
            continue;
        for (const OpcPackage::Relationship &l : m_package.relationships(m.targetPart)) {
            if (typeName(l.type) != QLatin1String("slideLayout") || l.external || !m_package.hasPart(l.targetPart))
                continue;
            pugi::xml_document *doc = xml(l.targetPart);
            const QString name = doc ? QString::fromUtf8(child(doc->document_element(), "cSld").attribute("name").value()) : QString();
            out << std::make_pair(l.targetPart, name);
        }
    }
    return out;
}

// Picks a layout by name first, then by its type attribute, then the first layout of all; the
// result is empty only when there are no layouts. A layout named like the source wins even when
// its type differs.
QString PptxPresentation::matchLayout(const QString &name, const QString &type) const
{
    const QList<std::pair<QString, QString>> all = layouts();
    for (const auto &[part, layoutName] : all)
        if (!name.isEmpty() && layoutName == name)
            return part;
    for (const auto &[part, layoutName] : all) {
        pugi::xml_document *doc = xml(part);
        if (doc && !type.isEmpty() && QString::fromUtf8(doc->document_element().attribute("type").value()) == type)
            return part;
    }
    return all.isEmpty() ? QString() : all.first().first;
}

// Collects everything a paste needs without changing the deck: the slide XML, slide size, layout
// name, type and relationship id, external relationships, and the ids of dropped relationships.
// Each other internal relationship becomes a tree of dependent parts holding their data.
std::optional<PptxPresentation::SlideCopy> PptxPresentation::copySlide(int slide, QString *errorText) const
{
    if (slide < 0 || slide >= m_slideParts.size()) {
        if (errorText)
            *errorText = QStringLiteral("there is no slide %1").arg(slide + 1);
        return std::nullopt;
    }
    flush();
    const QString part = m_slideParts.at(slide);
    SlideCopy copy;
    copy.slideXml = m_package.part(part);
    copy.slideSize = slideSize();

    QSet<QString> visiting;
    // visiting holds only the current path, so it stops cycles while a part reached along two
    // paths is copied twice; pasting merges such duplicates through its placed map.
    std::function<SlideCopy::Dependent(const OpcPackage::Relationship &)> take = [&](const OpcPackage::Relationship &r) {
        SlideCopy::Dependent d;
        d.rel = r;
        d.partName = r.targetPart;
        d.contentType = m_package.contentType(r.targetPart);
        d.data = m_package.part(r.targetPart);
        visiting.insert(r.targetPart);
        for (const OpcPackage::Relationship &c : m_package.relationships(r.targetPart))
            if (!c.external && !staysWithDeck(c.type) && m_package.hasPart(c.targetPart) && !visiting.contains(c.targetPart))
                d.children << take(c);
        // The part leaves the path after its children, so siblings may reach it again.
        visiting.remove(r.targetPart);
        return d;
    };
    for (const OpcPackage::Relationship &r : m_package.relationships(part)) {
        if (r.external) {
            copy.external << r;
        } else if (typeName(r.type) == QLatin1String("slideLayout")) {
            copy.layoutRelId = r.id;
            if (pugi::xml_document *doc = xml(r.targetPart)) {
                copy.layoutName = QString::fromUtf8(child(doc->document_element(), "cSld").attribute("name").value());
                copy.layoutType = QString::fromUtf8(doc->document_element().attribute("type").value());
            }
        } else if (staysWithDeck(r.type) || !m_package.hasPart(r.targetPart)) {
            copy.droppedIds << r.id;
        } else {
            // The slide itself goes on the path so a dependent that relates back to the slide is
            // not copied.
            visiting.insert(part);
            copy.parts << take(r);
        }
    }
    return copy;
}

// Places one dependent part under a fresh name and relates it from sourcePart with its original
// id, so the r:id references in the copied XML still resolve. Fails when that id is already taken.
bool PptxPresentation::copyDependent(const SlideCopy::Dependent &dep, const QString &sourcePart, QHash<QString, QString> &placed)
{
    // placed maps old part names to new ones: a part reached a second time is only related again,
    // not stored twice.
    QString name = placed.value(dep.partName);
    if (name.isEmpty()) {
        name = m_package.uniquePartName(partPattern(dep.partName));
        // The mapping is recorded before children are placed, so a child relating back to this
        // part reuses it.
        placed.insert(dep.partName, name);
        m_package.setPart(name, dep.data, dep.contentType);
        for (const SlideCopy::Dependent &c : dep.children)
            if (!copyDependent(c, name, placed))
                return false;
    }
    OpcPackage::Relationship rel = dep.rel;
    rel.targetPart = name;
    return m_package.addRelationshipWithId(sourcePart, rel);
}

// Pastes a copied slide at the end of the deck: picks a layout, fits the slide to this deck's
// size, removes hyperlinks to dropped relationships, writes the slide and its dependents, then
// lists it in sldIdLst.
bool PptxPresentation::pasteSlide(const SlideCopy &copy, QString *errorText)
{
    auto fail = [&](const QString &why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    pugi::xml_document *pres = xml(m_presentationPart);
    if (!pres)
        return fail(QStringLiteral("no presentation is open"));
    const QString layout = matchLayout(copy.layoutName, copy.layoutType);
    if (layout.isEmpty())
        return fail(QStringLiteral("the presentation has no slide layout"));
    pugi::xml_document slideDoc;
    if (!parse(slideDoc, copy.slideXml) || !is(slideDoc.document_element(), "sld"))
        return fail(QStringLiteral("the copied slide is damaged"));
    // The slide is fitted in memory before it is written, so the part is stored once.
    fitToSlide(slideDoc.document_element(), copy.slideSize, slideSize());
    // Links to other slides of the old deck have no target here.
    if (!copy.droppedIds.isEmpty()) {
        // Links are collected first and removed afterwards, so the XPath result is not changed
        // while it is walked.
        QList<pugi::xml_node> links;
        for (const pugi::xpath_node &x : slideDoc.select_nodes("//*[local-name()='hlinkClick' or local-name()='hlinkMouseOver']"))
            if (copy.droppedIds.contains(QString::fromUtf8(relationshipAttribute(x.node(), "id").value())))
                links << x.node();
        for (pugi::xml_node n : links)
            n.parent().remove_child(n);
    }
    // Pending edits reach the package before parts and relationships are added directly.
    flush();
    const QString part = m_package.uniquePartName(QStringLiteral("/ppt/slides/slide%1.xml"));
    m_package.setPart(part, serialize(slideDoc), kSlideType);
    OpcPackage::Relationship layoutRel;
    // The layout relationship keeps the copied id, as the other relationships keep theirs;
    // "rIdLayout" is used only when the copy carries no id.
    layoutRel.id = copy.layoutRelId.isEmpty() ? QStringLiteral("rIdLayout") : copy.layoutRelId;
    layoutRel.type = kRelBase + QStringLiteral("slideLayout");
    layoutRel.targetPart = layout;
    if (!m_package.addRelationshipWithId(part, layoutRel))
        return fail(QStringLiteral("the copied slide's relationships clash"));
    QHash<QString, QString> placed;
    for (const SlideCopy::Dependent &d : copy.parts)
        if (!copyDependent(d, part, placed))
            return fail(QStringLiteral("the copied slide's relationships clash"));
    for (const OpcPackage::Relationship &r : copy.external)
        m_package.addRelationshipWithId(part, r);

    // The presentation gets a new relationship to the slide, and its id is what the new sldId
    // entry names.
    const QString relId = m_package.addRelationship(m_presentationPart, kRelBase + QStringLiteral("slide"), part);
    pugi::xml_node root = pres->document_element();
    pugi::xml_node list = child(root, "sldIdLst");
    if (!list) {
        // Schema order: after the master lists, before the slide size.
        pugi::xml_node after;
        // The new list goes after the last master list present, or first in the root when there is
        // none.
        for (const char *name : {"sldMasterIdLst", "notesMasterIdLst", "handoutMasterIdLst"})
            if (pugi::xml_node n = child(root, name))
                after = n;
        const QByteArray listName = QByteArray(root.name()).replace("presentation", "sldIdLst");
        list = after ? root.insert_child_after(listName.constData(), after) : root.prepend_child(listName.constData());
    }
    // Ids start above 255, so an empty list gives 256 and ids 256 and 300 give 301. Past
    // 2147483647, the lowest unused id from 256 up is taken, matching the range checkConsistency
    // allows.
    quint32 highest = 255;
    QSet<quint32> used;
    for (pugi::xml_node s = list.first_child(); s; s = s.next_sibling())
        if (is(s, "sldId")) {
            used.insert(s.attribute("id").as_uint());
            highest = qMax(highest, s.attribute("id").as_uint());
        }
    quint32 id = highest + 1;
    if (id > 2147483647u)
        for (id = 256; used.contains(id); ++id) {
        }
    pugi::xml_node s = appendLike(list, list, "sldId");
    s.append_attribute("id") = id;
    // The r:id attribute takes whatever prefix the list's scope binds to the relationships
    // namespace, with "r" as the wanted one.
    s.append_attribute((prefixFor(list, kRelationshipsNs, "r") + "id").constData()) = relId.toUtf8().constData();
    markDirty(m_presentationPart);
    flush();
    // Any cached document under that name is dropped so readStructure parses the part just
    // written.
    m_docs.remove(part);
    return readStructure(errorText);
}

// Checks the package first, then that slide ids lie within 256..2147483647 and are unique, that
// each entry names its own slide relationship, that every slide relationship is listed, and that
// no slide repeats a shape id.
bool PptxPresentation::checkConsistency(QString *errorText) const
{
    auto fail = [&](const QString &why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    flush();
    if (!m_package.checkConsistency(errorText))
        return false;
    pugi::xml_document *pres = xml(m_presentationPart);
    if (!pres)
        return fail(QStringLiteral("no presentation part"));
    QHash<QString, QString> slideRels;
    for (const OpcPackage::Relationship &r : m_package.relationships(m_presentationPart))
        if (typeName(r.type) == QLatin1String("slide"))
            slideRels.insert(r.id, r.targetPart);
    QSet<quint32> ids;
    QSet<QString> rels;
    for (pugi::xml_node s = child(pres->document_element(), "sldIdLst").first_child(); s; s = s.next_sibling()) {
        if (!is(s, "sldId"))
            continue;
        const quint32 id = s.attribute("id").as_uint();
        const QString rel = QString::fromUtf8(relationshipAttribute(s, "id").value());
        if (id < 256 || id > 2147483647u || ids.contains(id))
            return fail(QStringLiteral("slide id %1 is out of range or repeated").arg(id));
        if (!slideRels.contains(rel) || rels.contains(rel))
            return fail(QStringLiteral("slide list entry %1 names no slide of its own").arg(rel));
        ids.insert(id);
        rels.insert(rel);
    }
    // Every listed relationship is distinct and known, so equal counts mean no slide relationship
    // is left unlisted.
    if (rels.size() != slideRels.size())
        return fail(QStringLiteral("a slide is related to the presentation but not listed"));
    for (const QString &part : m_slideParts) {
        pugi::xml_document *doc = xml(part);
        if (!doc)
            return fail(QStringLiteral("%1 is damaged").arg(part));
        QSet<int> shapeIds;
        for (const pugi::xpath_node &x : doc->select_nodes("//*[local-name()='cNvPr']")) {
            // A cNvPr without an id reads as 0, so two such elements count as a repeat.
            const int id = x.node().attribute("id").as_int();
            if (shapeIds.contains(id))
                return fail(QStringLiteral("%1 repeats shape id %2").arg(part).arg(id));
            shapeIds.insert(id);
        }
    }
    return true;
}

// A SlideCopy holding only an empty slide, named when a name is given. Its layout name stays
// empty, so matchLayout picks by layoutType and then falls back to the first layout.
PptxPresentation::SlideCopy PptxPresentation::blankSlide(const QString &name, const QString &layoutType)
{
    pugi::xml_document doc;
    parse(doc, xmlPart(QStringLiteral("<p:sld %1><p:cSld>%2</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>")
                           .arg(QString::fromLatin1(kNs), QString::fromLatin1(kEmptyTree))));
    if (!name.isEmpty())
        child(doc.document_element(), "cSld").append_attribute("name") = name.toUtf8().constData();
    SlideCopy copy;
    copy.slideXml = serialize(doc);
    copy.layoutType = layoutType;
    copy.layoutRelId = QStringLiteral("rId1");
    return copy;
}

// Moves a slide's list entry and its m_slideParts entry in step; from [A,B,C,D], moving 0 to 2
// gives [B,C,A,D] in both. Only the presentation part is marked dirty, and nothing is flushed.
bool PptxPresentation::moveSlide(int from, int to)
{
    if (from < 0 || from >= m_slideParts.size() || to < 0 || to >= m_slideParts.size())
        return false;
    if (from == to)
        return true;
    pugi::xml_document *pres = xml(m_presentationPart);
    pugi::xml_node list = child(pres->document_element(), "sldIdLst");
    QList<pugi::xml_node> entries;
    for (pugi::xml_node s = list.first_child(); s; s = s.next_sibling())
        if (is(s, "sldId"))
            entries << s;
    // The count must match so list positions and slide indexes stay aligned before either is
    // moved.
    if (entries.size() != m_slideParts.size())
        return false;
    const pugi::xml_node moving = entries.at(from);
    // Moving later inserts after the target's entry and moving earlier inserts before it, which
    // mirrors QList::move.
    if (to > from)
        list.insert_move_after(moving, entries.at(to));
    else
        list.insert_move_before(moving, entries.at(to));
    markDirty(m_presentationPart);
    m_slideParts.move(from, to);
    return true;
}
